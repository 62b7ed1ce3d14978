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
inline constexpr char AbsoluteValue[] = "AbsoluteValue";
inline constexpr char AddValue[] = "AddValue";
inline constexpr char ArrivalPeriodBegin[] = "ArrivalPeriodBegin";
inline constexpr char ArrivalPeriodEnd[] = "ArrivalPeriodEnd";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char DeparturePeriodBegin[] = "DeparturePeriodBegin";
inline constexpr char DeparturePeriodEnd[] = "DeparturePeriodEnd";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char EventId[] = "EventId";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelRoomCategoryId[] = "HotelRoomCategoryId";
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char Id[] = "Id";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char Mask[] = "Mask";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char PercentValue[] = "PercentValue";
inline constexpr char RoomPlacingId[] = "RoomPlacingId";
inline constexpr char SeasonId[] = "SeasonId";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TariffId[] = "TariffId";
inline constexpr char TariffLineId[] = "TariffLineId";
inline constexpr char TariffType[] = "TariffType";
inline constexpr char TouristTypeId[] = "TouristTypeId";
inline constexpr char Type[] = "Type";
inline constexpr char VisitDuration[] = "VisitDuration";
}  // namespace Field

// The lines of a tariff (nested vkc_TariffLine): shown with the tariff, not changed in its card.
inline constexpr TprotField TariffLineFields[] = {
    {Field::Id, F::Integer, 0, ffKey},    {Field::TariffId, F::Integer},     {Field::HotelId, F::Integer},
    {Field::HotelRoomCategoryId, F::Integer}, {Field::RoomPlacingId, F::Integer}, {Field::TouristTypeId, F::Integer},
    {Field::Inactive, F::Boolean}};
inline constexpr TprotDataSet TariffLineSet{TariffLineFields};

// The rates of the tariff's lines (nested vkc_TariffLineRate, each naming its line): the period
// (dates, season or event, day rule), the check-in condition (least nights, arrival and departure
// windows) and the price (an absolute amount, an added amount or a percentage, with a currency).
inline constexpr TprotField TariffLineRateFields[] = {
    {Field::Id, F::Integer, 0, ffKey},     {Field::TariffId, F::Integer},          {Field::TariffLineId, F::Integer},
    {Field::BeginDate, F::DateTime},       {Field::EndDate, F::DateTime},          {Field::SeasonId, F::Integer},
    {Field::EventId, F::Integer},          {Field::Type, F::Integer},              {Field::Mask, F::Integer},
    {Field::VisitDuration, F::Integer},    {Field::ArrivalPeriodBegin, F::DateTime}, {Field::ArrivalPeriodEnd, F::DateTime},
    {Field::DeparturePeriodBegin, F::DateTime}, {Field::DeparturePeriodEnd, F::DateTime}, {Field::AbsoluteValue, F::Currency},
    {Field::AddValue, F::Currency},        {Field::PercentValue, F::Float},        {Field::CurrencyId, F::Integer}};
inline constexpr TprotDataSet TariffLineRateSet{TariffLineRateFields};

// One tariff (Id) with its lines and their rates, as its card shows it (CalendarId: the calendar
// of its service set, which working days and days off are counted by): read with the tariffs'
// view privilege, its rates changed with the edit privilege; tariffs are added and deleted by
// administrators only.
inline constexpr TprotParam TariffParams[] = {{Field::Id, F::Integer}};
inline constexpr TprotField TariffEditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},  {Field::ShortName, F::String, 20},   {Field::Name_multilanguage, F::MLText, 100},
    {Field::TariffType, F::Integer},    {Field::HotelId, F::Integer},        {Field::HotelSetId, F::Integer},
    {Field::SupplierId, F::Integer},    {Field::CurrencyId, F::Integer},     {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean}, {Field::CalendarId, F::Integer},     {Field::vkc_TariffLine, F::DataSet, 0, 0, &TariffLineSet},
    {Field::vkc_TariffLineRate, F::DataSet, 0, 0, &TariffLineRateSet}};
inline constexpr TprotProvider vkc_Tariff_Edit{
    "vkc_Tariff_Edit", Module, "vko_demotariff", TariffParams, {TariffEditFields}, 0,
    protChangeRight(adHotelTariff.Name, protRightView, protRightAdministrator, protRightEdit, protRightAdministrator)};

// The hotel tariffs (those of a hotel), as the reference book lists them.
inline constexpr TprotField HotelTariffViewFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::ShortName, F::String, 20}, {Field::Name_multilanguage, F::MLText, 100},
    {Field::TariffType, F::Integer},   {Field::HotelId, F::Integer},      {Field::HotelSetId, F::Integer},
    {Field::SupplierId, F::Integer},   {Field::Inactive, F::Boolean},     {Field::ExternalOwned, F::Boolean}};
inline constexpr TprotProvider vkc_HotelTariff_View{"vkc_HotelTariff_View", Module, "vko_demotariff", {},
                                                   {HotelTariffViewFields}, pfReadOnly,
                                                   protReadRight(adHotelTariff.Name, protRightView)};

}  // namespace protTariff
