// The hotel contracts' module ("vkcHotelContractRemoteData"): the contracts of a hotel, its hotel
// sets with their check-in and check-out times, and the contract of a quota. The board's resource
// data (vkc_HotelContractResourceDataLoad), a packet of nested side tables the module builds itself,
// keeps its own field list.
#pragma once

#include "protocol/protDescriptors.h"

namespace protHotelContract {

inline constexpr char Module[] = "vkcHotelContractRemoteData";

using F = TprotFieldType;

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char Id[] = "Id";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelName[] = "HotelName";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char Name[] = "Name";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char CheckInTime[] = "CheckInTime";
inline constexpr char CheckOutTime[] = "CheckOutTime";
inline constexpr char HotelContractId[] = "HotelContractId";
inline constexpr char HotelQuotaId[] = "HotelQuotaId";
}  // namespace Field

// The contracts of one hotel (HotelId) or of all: the desktop's contract list.
inline constexpr TprotParam HotelParams[] = {{Field::HotelId, F::Integer}};
inline constexpr TprotField ContractFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer},   {Field::HotelName, F::String, 255},
    {Field::DocNumber, F::String, 30}, {Field::DocDate, F::DateTime},  {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::HotelSetId, F::Integer}, {Field::SupplierId, F::Integer},
    {Field::Name, F::String, 100}};
inline constexpr TprotProvider vkc_Hotel_HotelContract_Load{"vkc_Hotel_HotelContract_Load", Module, "vkc_hotelcontract",
                                                           HotelParams, {ContractFields}, pfReadOnly};

// The hotel sets of one hotel (HotelId) or of all, with the check-in and check-out times of their
// option without a date grid.
inline constexpr TprotField HotelSetFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer},      {Field::ShortName, F::String, 40},
    {Field::CalendarId, F::Integer},   {Field::CheckInTime, F::DateTime}, {Field::CheckOutTime, F::DateTime}};
inline constexpr TprotProvider vkc_HotelSet_LoadView{"vkc_HotelSet_LoadView", Module, "vkc_hotelset", HotelParams,
                                                    {HotelSetFields}, pfReadOnly};

// The contract of one quota (HotelQuotaId).
inline constexpr TprotParam QuotaParams[] = {{Field::HotelQuotaId, F::Integer}};
inline constexpr TprotField QuotaContractFields[] = {
    {Field::HotelContractId, F::Integer, 0, ffKey}, {Field::DocNumber, F::String, 30}, {Field::DocDate, F::DateTime},
    {Field::SupplierId, F::Integer},                {Field::HotelQuotaId, F::Integer}};
inline constexpr TprotProvider vko_HotelContract_GetByHotelQuota{"vko_HotelContract_GetByHotelQuota", Module,
                                                                "vkc_hotelcontract", QuotaParams, {QuotaContractFields},
                                                                pfReadOnly};

}  // namespace protHotelContract
