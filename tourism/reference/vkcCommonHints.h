// The multi-line texts that editors and grid cells show as the verbose hint of a reference record
// (a hotel, partner, tour, trip, service, bank, ...), read through the tourism lookups, with the
// geography path of a town, contract texts, check-combo texts and a transfer's meeting conditions.
//
// A hint routine takes the record's Id, a language code (empty: the current language) and the text
// it writes. A Null Id writes nothing; the routines marked "cleared" then empty the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

// ---- geography, places and placings ---------------------------------------------------------------

// Town, area, region and country of a geography record (Levels: its level), joined by ", ";
// WithISO adds the country's ISO code in brackets.
void GetGeographyPathText(const Variant& Id, int32_t Levels, const std::string& Language, std::string& Text, bool WithISO);
// "Основные места" / "Дополнительные места"; Null leaves the text.
void GetPlaceKindText(const Variant& IsAdditional, std::string& Text);
// Rows of TouristTypeId, IsAdditional, Quantity grouped by place kind; lines separated by CR.
void GetRoomTouristPlacingHint(TDataSet& DataSet, const std::string& Language, std::string& Text);
void GetRoomPlacingHint(const Variant& Value, const std::string& Language, std::string& Text);

// ---- hints of reference records ----------------------------------------------------------------------

void GetEventHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetTransportHint(const Variant& TransportClassId, const std::string& Language, std::string& Text);
void GetTransferHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetTranspCodeHint(const Variant& Value, const std::string& Language, bool WithCode, std::string& Text);
void GetTripSetHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetServiceShortHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
void GetServiceHint(const Variant& ServiceId, const Variant& ServiceSetId, const std::string& Language, std::string& Text);
// The insured amount of a service in its service set's list of services (the service set lookup's
// vkc_SSServiceList): its AmountAtRisk and AmountAtRiskCurrencyId; false when the set does not list
// the service or gives it no amount.
bool GetServiceSetAmountAtRisk(const Variant& ServiceSetId, const Variant& ServiceId, Variant& Amount, Variant& CurrencyId);
// Only when the partner, transport type, town and port lookups are there.
void GetTripHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetTripShortHint(const Variant& TripId, const Variant& DepartureTownId, const Variant& ArrivalTownId, std::string& Text,
                      const std::string& Language);
void GetRoomCategoryHint(const Variant& Value, const std::string& Language, TpulCustomClientDataSet* Lookup,
                         std::string& Text);
// Packets: the data packet (as text) of rows of AbodePacketId, BeginDate, EndDate.  Cleared.
void GetAbodePacketHint(const Variant& Packets, const std::string& Language, const std::string& NameField,
                        std::string& Text);
void GetTouristTypeHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetTariffHint(const Variant& Value, TpulCustomClientDataSet& Lookup, const std::string& Language, std::string& Text);
// Timetable: a timetable packet (as text). Mode 0 the full hint, 1 the validity part, 2 the day
// rule (or the validity part when there is none). The text is the starting part (not cleared).
void GetTimetableHint(const Variant& Timetable, const std::string& Language, int32_t Mode, std::string& Text);
void GetPersonHint(const Variant& Value, const std::string& Language, std::string& Text);   // cleared
void GetOrgHint(const Variant& Value, const std::string& Language, std::string& Text);      // cleared
void GetCurrencyRateHint(const Variant& ExchangeRuleId, const std::string& Language, std::string& Text);  // cleared
void GetConfirmNotRequiredText(const Variant& Value, std::string& Text);
void GetHotelHint(const Variant& Value, const std::string& Language, std::string& Text);    // cleared
void GetPartnerHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
void GetTransportItemHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
// A tour the lookup does not hold gives no text.
void GetTourHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetLegalFormHint(const Variant& Value, const std::string& Language, std::string& Text);        // cleared
void GetJuridicalPersonHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
void GetBankHint(const Variant& Value, const std::string& Language, std::string& Text);             // cleared
void GetBankAccountHint(TpulCustomClientDataSet& Lookup, const Variant& Value, const std::string& Language,
                        std::string& Text);  // cleared
void GetTaxHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
// Two multi-language values joined by "\r\n" (either alone when the other is empty).
void JoinTextLines(const Variant& Value1, const Variant& Value2, const std::string& Language, std::string& Text);
void GetPositionHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared
void GetBonusSchemeHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetBonusSchemeLevelHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetPriceListHint(const Variant& Value, const std::string& Language, std::string& Text);
void GetPromoActionHint(const Variant& Value, const std::string& Language, std::string& Text);       // cleared
void GetEVoucherWorkRuleHint(const Variant& Value, const std::string& Language, std::string& Text);  // cleared

// ---- contracts ------------------------------------------------------------------------------------------

// "Договор № <number> (<begin> - <end>)".
void FormatContractPeriodHint(const Variant& Number, const Variant& BeginDate, const Variant& EndDate, std::string& Text);
void GetContractHint(const Variant& Name, const Variant& Details, const Variant& DocNumber, std::string& Text,
                     const std::string& Separator, const std::string& Language, const Variant& DocDate,
                     const Variant& PartnerId);

// ---- check combos, meeting conditions, style notes -------------------------------------------------------

// One item of a check-combo box: its value (Tag), its description and short description.
struct TvkcCheckComboItem {
  int32_t Tag = 0;
  std::string Description, ShortDescription;
};
// The items whose values the value holds (consecutive 32-bit integers), in the items' order, each
// followed by the delimiter and a line break, the last separator taken off. StripPrefix shows the
// long part of "short (long)" descriptions; a description beginning with "~" (inactive) keeps
// the mark. With ShowFullNames the full descriptions.
void GetCheckComboBoxText(const std::vector<TvkcCheckComboItem>& Items, const std::string& Delimiter,
                          const Variant& Value, bool StripPrefix, std::string& Text,
                          const std::string& ExcludedDescription = std::string());
// The transfer's MeetingConditions with "%NAMEBOARD%" replaced, wrapped near 64 characters; empty
// for conditions without "%".
void GetTransferMeetingConditions(const Variant& TransferId, const std::string& NameBoard, const std::string& Language,
                                  std::string& Text);
// Appends to a cell hint the note of its content style: a line break, a rule of "-" (the note's
// length times 1.25), a line break and the note; nothing for an empty note.
void AppendStyleNote(std::string& Hint, const std::string& Note);
