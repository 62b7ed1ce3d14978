// The transport contracts of the tour operator's reference book ("vkoReferenceBookRemoteData"): a
// contract with a carrier holds blocks of places (a trip and seat class for a period, with the
// trip's departure and arrival times, the days the block runs: Type 2 a given date, 3 every/even/
// odd day by Mask 0/1/2, 4 weekdays by the bits of Mask, 5 working days, 6 days off of its
// calendar; and how long a booking from it is held) and the seat quotas of each block (a number of
// places on the days of a timetable within what the block runs).
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protTranspContract {

inline constexpr char Module[] = "vkoReferenceBookRemoteData";

using F = TprotFieldType;

// Who reads and changes transport contracts (the document of the transport contract card).
inline constexpr TprotSecurityObject adTranspContract{"adTranspContract", "{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F21}",
                                                      "Договор по перевозке"};

// The client's sub-documents of a contract's blocks of places and seat quotas.
inline constexpr char asdTranspQuota[] = "{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F22}";
inline constexpr char asdSeatQuota[] = "{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F23}";

namespace Field {
inline constexpr char vko_TranspQuota[] = "vko_TranspQuota";
inline constexpr char vko_SeatQuota[] = "vko_SeatQuota";
inline constexpr char ArrivalDeltaDay[] = "ArrivalDeltaDay";
inline constexpr char ArrivalTime[] = "ArrivalTime";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char DepartureTime[] = "DepartureTime";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char EventId[] = "EventId";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char Id[] = "Id";
inline constexpr char Inactive[] = "Inactive";
inline constexpr char Mask[] = "Mask";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char SeasonId[] = "SeasonId";
inline constexpr char SeatQuantity[] = "SeatQuantity";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char TimeLimitMinutes[] = "TimeLimitMinutes";
inline constexpr char TranspContractId[] = "TranspContractId";
inline constexpr char TranspQuotaId[] = "TranspQuotaId";
inline constexpr char TransportClassId[] = "TransportClassId";
inline constexpr char TripId[] = "TripId";
inline constexpr char Type[] = "Type";
}  // namespace Field

// The blocks of places of a contract (nested vko_TranspQuota): the times and the hold of a
// booking (TimeLimitMinutes, -1 any) are changed in the card; the rest is shown.
inline constexpr TprotField TranspQuotaFields[] = {
    {Field::Id, F::Integer, 0, ffKey},      {Field::TranspContractId, F::Integer}, {Field::ShortName, F::String, 20},
    {Field::TripId, F::Integer},            {Field::TransportClassId, F::Integer}, {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},          {Field::SeatQuantity, F::Integer},     {Field::DepartureTime, F::DateTime},
    {Field::ArrivalTime, F::DateTime},      {Field::ArrivalDeltaDay, F::Integer},  {Field::Type, F::Integer},
    {Field::Mask, F::Integer},              {Field::SeasonId, F::Integer},         {Field::EventId, F::Integer},
    {Field::CalendarId, F::Integer},        {Field::TimeLimitMinutes, F::Integer}};
inline constexpr TprotDataSet TranspQuotaSet{TranspQuotaFields};

// The seat quotas of the blocks (nested vko_SeatQuota, each naming its block): the places on the
// days of a timetable (dates, season or event, day rule).
inline constexpr TprotField SeatQuotaFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::TranspContractId, F::Integer}, {Field::TranspQuotaId, F::Integer},
    {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},         {Field::SeasonId, F::Integer},
    {Field::EventId, F::Integer},      {Field::Type, F::Integer},             {Field::Mask, F::Integer},
    {Field::SeatQuantity, F::Integer}};
inline constexpr TprotDataSet SeatQuotaSet{SeatQuotaFields};

// One contract (Id) with its blocks and their seat quotas: read with the contracts' view
// privilege, its blocks' times and its seat quotas changed with the edit privilege; contracts are
// added and deleted by administrators only.
inline constexpr TprotParam TranspContractParams[] = {{Field::Id, F::Integer}};
inline constexpr TprotField TranspContractEditFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::DocNumber, F::String, 20}, {Field::DocDate, F::DateTime},
    {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},     {Field::SupplierId, F::Integer},
    {Field::Name_multilanguage, F::MLText, 100}, {Field::Inactive, F::Boolean}, {Field::ExternalOwned, F::Boolean},
    {Field::vko_TranspQuota, F::DataSet, 0, 0, &TranspQuotaSet},
    {Field::vko_SeatQuota, F::DataSet, 0, 0, &SeatQuotaSet}};
inline constexpr TprotProvider vko_TranspContract_Edit{
    "vko_TranspContract_Edit", Module, "vko_transpcontract", TranspContractParams, {TranspContractEditFields}, 0,
    protChangeRight(adTranspContract.Name, protRightView, protRightAdministrator, protRightEdit, protRightAdministrator)};

// The transport contracts, as the reference book lists them.
inline constexpr TprotField TranspContractViewFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::DocNumber, F::String, 20},  {Field::DocDate, F::DateTime},
    {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},      {Field::SupplierId, F::Integer},
    {Field::Name_multilanguage, F::MLText, 100}, {Field::Inactive, F::Boolean}};
inline constexpr TprotProvider vko_TranspContract_View{"vko_TranspContract_View", Module, "vko_transpcontract", {},
                                                      {TranspContractViewFields}, pfReadOnly,
                                                      protReadRight(adTranspContract.Name, protRightView)};

}  // namespace protTranspContract
