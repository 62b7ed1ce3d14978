// Texts built from reference records and small codes: person names, tourist type lists, abode
// packets, hotel lists (groups and hotels), room categories, tours, price kinds, the texts of
// empty order grid cells, the continue question and the messages of the hotel contract and quota
// server errors. Lookups: "cdsTouristTypeLookup", "cdsServiceLookup", "cdsAbodePacketLookup",
// "cdsGroupHotelLookup", "cdsHotelLookup", "cdsHotelRoomCategoryLookup", "cdsRoomTypeLookup",
// "cdsTourLookup", "cdsTransferLookup".
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulVariantList;

// Last name; with it the first name; then the middle name when there is one (each in the language).
std::string FormatPersonFullName(TpulLanguageId Language, TDataSet& DataSet);
// The names of the tourist types of the list, joined by ", ".
std::string JoinListNames(const TpulVariantList& Ids, TpulLanguageId Language);
// Prefix in front of every item of the comma text.
void PrefixListItems(const std::string& Prefix, std::string& CommaText);
// The comma text of a list (items with blanks, commas or quotes in double quotes).
std::string MakeCommaText(const std::vector<std::string>& Items);
// FormatServiceMethodQuantity with the service's ServiceMethod.
std::string FormatServiceQuantity(int32_t Quantity, const Variant& ServiceId, bool WithNumber);
// The names of the packets of a packet value (records with AbodePacketId), "* " in front when more
// than one packet occurs.
std::string FormatAbodePacketNames(const Variant& PacketValue, TpulLanguageId Language, const std::string& NameField);
// A hotel list value (integers: the group count n, n group ids (positive: with the subgroups),
// then hotel ids): "(Необязательно)" for [-1], "(Обязательно)" for another one-element value, else
// the groups and the hotels outside them. Names in the language (UseLanguage) or display texts.
// A value that is not a complete list is taken as empty.
std::string FormatHotelListText(const Variant& Value, TpulLanguageId Language, bool UseLanguage);
std::string FormatHotelListDisplayText(const Variant& Value);
std::string FormatHotelListLanguageText(const Variant& Value, TpulLanguageId Language);
// The category's display name, after its room type's when it has one.
std::u16string FormatRoomTypeText(const Variant& CategoryId, TpulLanguageId Language,
                                  TpulCustomClientDataSet* CategoryDataSet = nullptr);
std::string GetTourDisplayName(const Variant& TourId, TpulLanguageId Language);
std::string GetPriceKindCaption(int32_t Kind);
// The code (column 0) and name (column 1) cells of a room category in a drop-down list: after its
// room type. An own record's code follows the type's display text (its code); a name, or an outside
// owner's record (shown by its name), follows the type's name in the language.
std::string RoomCategoryListCellText(int Column, const std::string& CellText, const Variant& CategoryName,
                                     bool ExternalOwned, const Variant& RoomTypeId, TpulLanguageId Language);
// The code cell of an accommodation packet in a drop-down list: an outside owner's packet by its name.
std::string AbodePacketListCodeText(const std::string& CellText, const Variant& PacketName, bool ExternalOwned,
                                    TpulLanguageId Language);

// Texts of empty cells of order grids (Text changes only when the cell's value is empty).
void GetTransferCellText(const Variant& CellValue, const Variant& TransferId, std::string& Text);
void GetServiceCellText(const Variant& CellValue, const Variant& ServiceId, std::string& Text);
void GetHotelRoomCategoryCellText(const Variant& CellValue, std::string& Text);
// The message of a hotel contract or quota server error code; empty for other codes.
std::string GetHotelContractErrorText(int32_t Code);
// Text and "Продолжить?" (directly after a final line break or blank, else after a line break
// (NewLine) or a blank).
std::string ContinueQuestionText(const std::string& Text, bool NewLine);
// Asks the question in the OK/Cancel warning box (default button the second); true for OK.
bool ConfirmContinue(const std::string& Text, bool NewLine);
