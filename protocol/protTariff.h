// The hotel tariffs of the tourism reference book ("vkcReferenceBookRemoteData"): a tariff with its
// lines (what it prices: a hotel's room category and placing, a tourist type) and the rates of its
// lines (a price for a period and, for accommodation, a check-in condition). The period of a rate is
// kept with the rate: a plain period (BeginDate, EndDate; Type 3, Mask 0) or a day rule of a date
// grid (Type 2 a given date, 3 every/even/odd day by Mask 0/1/2, 4 weekdays by the bits of Mask, 5
// working days, 6 days off) within dates, a season or an event.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protTariff {

inline constexpr char Module[] = "vkcReferenceBookRemoteData";

using F = TprotFieldType;

// Who reads and changes hotel tariffs (the document of the hotel tariff card).
inline constexpr TprotSecurityObject adHotelTariff{"adHotelTariff", "{7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E31}",
                                                   "Тариф объекта размещения"};

// The client's sub-documents of a tariff's lines and their rates (no security objects of their own).
inline constexpr char asdHotelTariffLine[] = "{7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E32}";
inline constexpr char asdHotelTariffLineRate[] = "{7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E33}";

namespace Field {
inline constexpr char vkc_TariffLine[] = "vkc_TariffLine";
inline constexpr char vkc_TariffLineRate[] = "vkc_TariffLineRate";
}  // namespace Field

// The lines of a tariff (nested vkc_TariffLine): shown with the tariff, not changed in its card.
inline constexpr TprotField TariffLineFields[] = {
    {"Id", F::Integer, 0, ffKey},    {"TariffId", F::Integer},     {"HotelId", F::Integer},
    {"HotelRoomCategoryId", F::Integer}, {"RoomPlacingId", F::Integer}, {"TouristTypeId", F::Integer},
    {"Inactive", F::Boolean}};
inline constexpr TprotDataSet TariffLineSet{TariffLineFields};

// The rates of the tariff's lines (nested vkc_TariffLineRate, each naming its line): the period
// (dates, season or event, day rule), the check-in condition (least nights, arrival and departure
// windows) and the price (an absolute amount, an added amount or a percentage, with a currency).
inline constexpr TprotField TariffLineRateFields[] = {
    {"Id", F::Integer, 0, ffKey},     {"TariffId", F::Integer},          {"TariffLineId", F::Integer},
    {"BeginDate", F::DateTime},       {"EndDate", F::DateTime},          {"SeasonId", F::Integer},
    {"EventId", F::Integer},          {"Type", F::Integer},              {"Mask", F::Integer},
    {"VisitDuration", F::Integer},    {"ArrivalPeriodBegin", F::DateTime}, {"ArrivalPeriodEnd", F::DateTime},
    {"DeparturePeriodBegin", F::DateTime}, {"DeparturePeriodEnd", F::DateTime}, {"AbsoluteValue", F::Currency},
    {"AddValue", F::Currency},        {"PercentValue", F::Float},        {"CurrencyId", F::Integer}};
inline constexpr TprotDataSet TariffLineRateSet{TariffLineRateFields};

// One tariff (Id) with its lines and their rates, as its card shows it (CalendarId: the calendar
// of its service set, which working days and days off are counted by): read with the tariffs'
// view privilege, its rates changed with the edit privilege; tariffs are added and deleted by
// administrators only.
inline constexpr TprotParam TariffParams[] = {{"Id", F::Integer}};
inline constexpr TprotField TariffEditFields[] = {
    {"Id", F::Integer, 0, ffKey},  {"ShortName", F::String, 20},   {"Name_multilanguage", F::MLText, 100},
    {"TariffType", F::Integer},    {"HotelId", F::Integer},        {"HotelSetId", F::Integer},
    {"SupplierId", F::Integer},    {"CurrencyId", F::Integer},     {"Inactive", F::Boolean},
    {"ExternalOwned", F::Boolean}, {"CalendarId", F::Integer},     {Field::vkc_TariffLine, F::DataSet, 0, 0, &TariffLineSet},
    {Field::vkc_TariffLineRate, F::DataSet, 0, 0, &TariffLineRateSet}};
inline constexpr TprotProvider vkc_Tariff_Edit{
    "vkc_Tariff_Edit", Module, "vko_demotariff", TariffParams, {TariffEditFields}, 0,
    protChangeRight(adHotelTariff.Name, protRightView, protRightAdministrator, protRightEdit, protRightAdministrator)};

// The hotel tariffs (those of a hotel), as the reference book lists them.
inline constexpr TprotField HotelTariffViewFields[] = {
    {"Id", F::Integer, 0, ffKey}, {"ShortName", F::String, 20}, {"Name_multilanguage", F::MLText, 100},
    {"TariffType", F::Integer},   {"HotelId", F::Integer},      {"HotelSetId", F::Integer},
    {"SupplierId", F::Integer},   {"Inactive", F::Boolean},     {"ExternalOwned", F::Boolean}};
inline constexpr TprotProvider vkc_HotelTariff_View{"vkc_HotelTariff_View", Module, "vko_demotariff", {},
                                                   {HotelTariffViewFields}, pfReadOnly,
                                                   protReadRight(adHotelTariff.Name, protRightView)};

}  // namespace protTariff
