/*
 * Turns codes, ids and dates of the order book into short texts for the user. Captions come from
 * small static maps, while names go through ReferenceNameText or GetReferenceDisplayText, which
 * read the tourism lookups by id. The longer trip and route texts are put together from these
 * smaller ones, so a change in FormatDateText or ReferenceNameText shows up in several of them. An
 * empty key value mostly gives an empty string. FormatServerDateText stands apart: its text is
 * meant for the server and does not follow the user's format settings.
 */
#include "orders/model/vkoOrderBookTexts.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "framework/garReferenceLookup.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulUnicode.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A code without an entry gives an empty string, not an error: document status 4, for example, is
// absent from its map and shows nothing.
std::string CaptionOf(const std::map<int32_t, const char*>& Items, int32_t Value) {
  auto It = Items.find(Value);
  return It == Items.end() ? std::string() : std::string(It->second);
}

// The lookup helpers return UTF-16; wrapping the text in a Variant lets VarToStr do the conversion
// to the byte string used here.
std::string Utf8(const std::u16string& Text) { return VarToStr(Variant(Text)); }

}  // namespace

std::string GetOrderBookStatusText(const Variant& Status) {
  const int32_t Value = VarToIntOrZero(Status);
  // Codes 9 and 10 are answered here, before the shared caption function is asked, so their texts
  // win over whatever it has for them.
  if (Value == 9) return "Запрос наличия";
  if (Value == 10) return "Отмена запроса наличия";
  return GetOrderBookStatusCaption(Value);
}

std::string GetTransactionSchemeText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  // The map is static: it is built on the first call that gets here and reused afterwards. The
  // other caption functions with a map work the same way.
  static const std::map<int32_t, const char*> Items = {{1, "Проводная"}, {2, "Не проводная"}};
  return CaptionOf(Items, VarToIntOrZero(Value));
}

std::string GetSupplierPaymentSchemeText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  static const std::map<int32_t, const char*> Items = {
      {1, "По счетам поставщику"}, {2, "По договору поставщику"}, {3, "Возврат комиссии"}};
  return CaptionOf(Items, VarToIntOrZero(Value));
}

std::string GetBaseDocumentStatusText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  static const std::map<int32_t, const char*> Items = {
      {1, "Черновик"},     {2, "К исполнению"}, {3, "Предоплачено"},
      {5, "Оплачено"},     {6, "Аннулировано"}, {7, "К исполнению (достаточно средств в кошельке)"},
      {8, "Предоплачено и закрыто"}, {9, "Оплачено и закрыто"}};
  return CaptionOf(Items, VarToIntOrZero(Value));
}

std::string GetBaseDocumentTypeText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  static const std::map<int32_t, const char*> Items = {
      {1, "Счет покупателю"}, {2, "Счет субагентству"}, {3, "Счет покупателю (прочий)"}, {4, "Счет (прочий)"}};
  return CaptionOf(Items, VarToIntOrZero(Value));
}

std::string GetPriceCalcErrorText(const Variant& ErrorCode) {
  // The sign of the code is dropped, so -2 and 2 both give the text for a price that was not
  // found. Zero and unlisted codes give an empty string.
  switch (std::abs(VarToIntOrZero(ErrorCode))) {
  case 1: return "Ошибка расчета!";
  case 2: return "Цена не найдена";
  case 3: return "Дублирование цены";
  case 4: return "Цена не задана";
  default: return {};
  }
}

std::string FormatExchangeRateNotFound(const Variant& FirstCurrencyId, const Variant& SecondCurrencyId,
                                       const Variant& ExchangeRuleId) {
  // Looks up one name for the message; the two currencies and the exchange rule differ just in the
  // lookup that is passed by name.
  auto Name = [](const char* Lookup, const Variant& Id) {
    std::u16string Text;
    GetReferenceDisplayText(&VkcLookup(Lookup), Id, true, "shortname", "externalowned", "name_multilanguage", Text);
    return Utf8(Text);
  };
  return "Не найден курс валюты " + Name("cdsCurrencyLookup", FirstCurrencyId) + " / " +
         Name("cdsCurrencyLookup", SecondCurrencyId) + " правила конвертации " +
         Name("cdsExchangeRuleLookup", ExchangeRuleId);
}

std::string GetLookupDisplayText(const Variant& Key, TpulCustomClientDataSet& Lookup) {
  if (Key.IsNull() || Key.IsEmpty()) return {};
  // The lookup is opened on demand and stays open for later calls.
  if (!Lookup.Active()) Lookup.Open();
  std::u16string Text;
  // Lookups differ in their name column: the multilingual one is taken when the dataset has it,
  // otherwise the plain Name.
  const char* NameField = Lookup.FindField("name_multilanguage") ? "name_multilanguage" : "Name";
  GetReferenceDisplayText(&Lookup, Key, true, "shortname", "externalowned", NameField, Text);
  return Trim(Utf8(Text));
}

std::string GetTripNumberText(const Variant& TripId) {
  // No trip, or no trip lookup in this session (a process without the tourism reference data).
  TpulCustomClientDataSet* Trips = VarIsEmptyValue(TripId) ? nullptr : FindVkcLookup("cdsTripLookup");
  if (!Trips) return {};
  if (!Trips->Active()) Trips->Open();
  Variant Number;
  // A trip id that the lookup does not know gives an empty text, the same as no trip.
  if (!Trips->LookupValues(BookField::Id, TripId, BookField::Number, 0, Number)) return {};
  return VarToStr(Number);
}

std::string ReferenceNameText(const char* Lookup, const Variant& Id, bool DisplayNames, TpulLanguageId Language,
                              const char* NameField) {
  // The empty id is handled before VkcOpenLookup, so a missing reference does not open a dataset.
  if (VarIsEmptyValue(Id)) return {};
  TpulCustomClientDataSet& DataSet = VkcOpenLookup(Lookup);
  // The two branches return different kinds of name: the record's display name, or its name in the
  // language with "shortname" passed as the further field.
  if (DisplayNames) return GetReferenceRecordDisplayName(DataSet, Id, Language, true, NameField);
  std::u16string Text;
  GetReferenceName(&DataSet, Id, Language, false, NameField, "shortname", Text);
  return Utf8(Text);
}

std::string FormatDateText(const Variant& Date) {
  if (VarIsEmptyValue(Date)) return {};
  // The format follows the user's settings, so this text suits the screen; FormatServerDateText
  // writes the fixed form.
  return FormatDateTime(FormatSettings().ShortDateFormat, Date.AsDateTime());
}

std::string FormatTimeText(const Variant& DateTime) {
  if (VarIsEmptyValue(DateTime)) return {};
  // In this format notation "nn" means minutes, because "mm" stands for the month: 14:05 comes out
  // as "14:05".
  return FormatDateTime("hh:nn", DateTime.AsDateTime());
}

std::string FormatDateTimeText(const Variant& DateTime, bool WithTime) {
  if (!WithTime) return FormatDateText(DateTime);
  // Both parts come from the same value, so an empty value gives two empty parts to join.
  return JoinNonEmpty(FormatDateText(DateTime), FormatTimeText(DateTime), " ");
}

// Arrival comes before departure in this parameter list, the reverse of FormatTripRouteText. Both
// are Variants, so the compiler does not notice swapped arguments.
std::string FormatTripScheduleText(const Variant& TripId, const Variant& ArrivalDateTime, const Variant& DepartureDateTime,
                                   bool DisplayNames, TpulLanguageId Language) {
  if (VarIsEmptyValue(TripId)) return {};
  Variant Trip;
  // One lookup fetches three fields; elements 0, 1 and 2 below follow the order of this field list
  // and must change together with it.
  if (!VkcOpenLookup("cdsTripLookup").LookupValues(BookField::Id, TripId, "CarrierId;DepartureTownId;ArrivalTownId", 0, Trip))
    return {};
  std::string Text = ReferenceNameText("cdsPartnerLookup", Trip.GetElement(0), DisplayNames, Language, "Name") + ", " +
                     ReferenceNameText("cdsTownLookup", Trip.GetElement(1), DisplayNames, Language, "Name_MultiLanguage") +
                     " - " +
                     ReferenceNameText("cdsTownLookup", Trip.GetElement(2), DisplayNames, Language, "Name_MultiLanguage") +
                     ".";
  // The two times are added independently, so one may appear without the other, departure first.
  if (!VarIsEmptyValue(DepartureDateTime)) Text += " Время отправления: " + DateTimeToStr(DepartureDateTime.AsDateTime());
  if (!VarIsEmptyValue(ArrivalDateTime)) Text += " Время прибытия: " + DateTimeToStr(ArrivalDateTime.AsDateTime());
  return Text;
}

std::string FormatTripRouteText(const Variant& CarrierId, const Variant& DeparturePortId, const Variant& ArrivalPortId,
                                const Variant& DepartureDateTime, const Variant& ArrivalDateTime, bool DisplayNames,
                                TpulLanguageId Language) {
  // The carrier decides whether there is a text at all; ports without an id just leave their names
  // empty.
  if (VarIsEmptyValue(CarrierId)) return {};
  return FormatTripTimesText(ReferenceNameText("cdsPartnerLookup", CarrierId, DisplayNames, Language, "Name"),
                             ReferenceNameText("cdsPortLookup", DeparturePortId, DisplayNames, Language, "Name_MultiLanguage"),
                             ReferenceNameText("cdsPortLookup", ArrivalPortId, DisplayNames, Language, "Name_MultiLanguage"),
                             DepartureDateTime, ArrivalDateTime);
}

std::string FormatTripTimesText(const std::string& Carrier, const std::string& DeparturePort,
                                const std::string& ArrivalPort, const Variant& DepartureDateTime,
                                const Variant& ArrivalDateTime) {
  std::string DepartureTime, ArrivalTime;
  // Times are worked out when both moments are known; with one missing, the result is the plain
  // route.
  const bool Both = !VarIsEmptyValue(DepartureDateTime) && !VarIsEmptyValue(ArrivalDateTime);
  if (Both) {
    const double Departure = DepartureDateTime.AsDateTime(), Arrival = ArrivalDateTime.AsDateTime();
    // The fraction of a date-time is its time of day, so a whole number is taken as a date without
    // a time. A departure at exactly midnight therefore leads to the route without times.
    auto HasTime = [](double V) { return V != std::trunc(V); };
    if (HasTime(Departure)) DepartureTime = FormatTimeText(DepartureDateTime);
    if (HasTime(Arrival)) ArrivalTime = FormatTimeText(ArrivalDateTime);
    // Whole days between the dates (a day-of-year difference would be -364 over New Year).
    const int64_t Days = static_cast<int64_t>(std::floor(Arrival)) - static_cast<int64_t>(std::floor(Departure));
    // Leaving on 31 December at 22:30 and arriving on 1 January at 01:15 gives Days = 1 and "01:15
    // +1". The plus is written by hand, while to_string supplies the minus for negative numbers.
    if (Days > 0) ArrivalTime += " +" + std::to_string(Days);
    if (Days < 0) ArrivalTime += " " + std::to_string(Days);
  }
  if (!DepartureTime.empty() && !ArrivalTime.empty())
    return Carrier + ", " + DeparturePort + " (" + DepartureTime + ") - " + ArrivalPort + " (" + ArrivalTime + ")";
  return Carrier + ", " + DeparturePort + " - " + ArrivalPort;
}

std::string FormatRouteText(const Variant& DepartureTownId, const Variant& DeparturePortId, const Variant& ArrivalTownId,
                            const Variant& ArrivalPortId, TpulLanguageId Language) {
  // Builds one end of the route as "Town(Port)"; the brackets are left out when there is no port
  // id.
  auto Side = [&](const Variant& Town, const Variant& Port) {
    std::string Text = ReferenceNameText("cdsTownLookup", Town, true, Language, "Name_MultiLanguage");
    if (!VarIsEmptyValue(Port)) Text += "(" + ReferenceNameText("cdsPortLookup", Port, true, Language, "Name_MultiLanguage") + ")";
    return Text;
  };
  return Side(DepartureTownId, DeparturePortId) + " -> " + Side(ArrivalTownId, ArrivalPortId);
}

std::string FormatTransportTripText(const Variant& CarrierId, const Variant& TripId, const Variant& DepartureTownId,
                                    const Variant& DeparturePortId, const Variant& ArrivalTownId,
                                    const Variant& ArrivalPortId, const Variant& TransportClassId, const Variant& Date,
                                    bool WithTime, TpulLanguageId Language) {
  // The date brings its own trailing comma, so a missing date leaves no empty place between the
  // carrier and the route.
  std::string DateText = VarIsEmptyValue(Date) ? std::string() : FormatDateTimeText(Date, WithTime) + ", ";
  return GetTripNumberText(TripId) + ", " + ReferenceNameText("cdsPartnerLookup", CarrierId, true, Language, "Name") +
         ", " + DateText + FormatRouteText(DepartureTownId, DeparturePortId, ArrivalTownId, ArrivalPortId, Language) +
         ", " + ReferenceNameText("cdsTransportClassLookup", TransportClassId, true, Language, "Name_MultiLanguage");
}

namespace {

std::string NoPlaceText(const Variant& AgeFrom, const Variant& AgeTo, const Variant& PlaceCount) {
  std::string Text = "Разрешено бронирование на туриста без места (возраст " + FormatAgeRangeText(AgeFrom, AgeTo) + ")";
  // The three word forms are the Russian plurals for 1, 2 to 4, and 5 or more; their order in the
  // string is what SelectPluralForm chooses by.
  if (!VarIsEmptyValue(PlaceCount)) Text += " - " + SelectPluralForm(VarToIntOrZero(PlaceCount), "место|места|мест", true);
  return Text;
}

}  // namespace

std::string FormatNoPlaceBookingAgeText(const Variant& AgeFrom, const Variant& AgeTo, const Variant& PlaceCount) {
  // An upper age is required here, whereas FormatNoPlaceBookingText accepts either bound. With a
  // lower age of 2 and no upper age this returns an empty string and the other function returns
  // the text.
  if (VarIsEmptyValue(AgeTo)) return {};
  return NoPlaceText(AgeFrom, AgeTo, PlaceCount);
}

std::string FormatNoPlaceBookingText(const Variant& AgeFrom, const Variant& AgeTo, const Variant& PlaceCount) {
  if (VarIsEmptyValue(AgeFrom) && VarIsEmptyValue(AgeTo)) return {};
  return NoPlaceText(AgeFrom, AgeTo, PlaceCount);
}

bool IsTouristTypeFitForAge(const Variant& BirthDate, const Variant& TouristTypeId, const Variant& BeginDate,
                            int32_t AgeMethod, const Variant& EndDate) {
  // The called function takes the end date before the age method, the reverse of this function's
  // parameters.
  return IsTouristTypeValidForAge(BirthDate, TouristTypeId, BeginDate, EndDate, AgeMethod,
                                  VkcOpenLookup("cdsTouristTypeLookup"));
}

std::string FormatServerDateText(const Variant& Value, bool OmitMidnight) {
  if (VarIsEmptyValue(Value)) return {};
  // Rounded to the second first, so that 23:59:59.9995 becomes the next day's midnight.
  const double Seconds = std::round(Value.AsDouble() * 86400.0);
  // Back in days the value lies on a whole second: 45000.5 becomes 3888043200 seconds and decodes
  // to 2023-03-15, 12:00:00.
  const TDateTime T(Seconds / 86400.0);
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDate(T, Y, M, D);
  DecodeTime(T, H, N, S, Ms);
  // The longer form takes 19 characters and a terminator, which fits in 32 bytes.
  char B[32];
  // Midnight is tested on the rounded parts, so a value rounded up to the next day is also written
  // as a date alone.
  if (OmitMidnight && H == 0 && N == 0 && S == 0)
    std::snprintf(B, sizeof B, "%04d-%02d-%02d", Y, M, D);
  else
    std::snprintf(B, sizeof B, "%04d-%02d-%02dT%02d:%02d:%02d", Y, M, D, H, N, S);
  return B;
}
