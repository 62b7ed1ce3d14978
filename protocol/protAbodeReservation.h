// Hotel rooms booked from contract quotas: the calls of the tour-operator module ("OrderBook") that
// list what a hotel's quotas offer for a stay, book rooms of a ReservationData document (the
// stand-in holds them on the quota) and release a held booking.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protAbodeReservation {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char Module[] = "OrderBook";

// Booking rooms is a change of an order book: employees and agency users with the right to add
// books; reading what the quotas offer needs the right to view them.
inline constexpr TprotRight BookRooms = protReadRight(protSecurity::adOrderBook.Name, protRightAdd, rfDocument);
inline constexpr TprotRight ReadRooms = protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument);

// What the hotel's quotas offer a room category over a stay: one row per quota, visit timetable
// and room placing of the quota's hotel set (HotelQuotaId, HotelQuotaShortName, DocNumber,
// HotelContractId, HotelSetId, HotelVisitTimetableId, VisitTimetableShortName, RoomPlacingId,
// FreeRooms, ByRequest, StopSale, ReservationLine), as a data packet.
inline constexpr TprotArg QuotaChoicesArgs[] = {protLinkArg,
                                                {"HotelId", T::Integer},
                                                {"RoomCategoryId", T::Integer},
                                                {"BeginDate", T::DateTime},
                                                {"EndDate", T::DateTime},
                                                {"Choices", T::Any, Ref}};
inline constexpr TprotCall QuotaChoices{Module, 381, "AbodeQuotaChoices", TprotSession::Link, QuotaChoicesArgs, T::Any,
                                        ReadRooms};

// Books the rooms of a ReservationData document: the customer's ids, the customer type, the
// document's text, the order number, the visit timetable, the two rights of the caller, whether the
// places lack tourists and the book's number; answers a result code (negative: refused), the
// booked packet (the hotel order with its rooms, places and reservations; the service orders booked
// with it) and the prices.
inline constexpr TprotArg ReserveArgs[] = {protLinkArg,
                                           {"EmployeeId", T::Integer},
                                           {"CorporativeClientContractId", T::Integer},
                                           {"ContractId", T::Integer},
                                           {"PhysicalPersonId", T::Integer},
                                           {"TouragencyContractId", T::Integer},
                                           {"SubagencyCardId", T::Integer},
                                           {"CustomerType", T::Integer},
                                           {"Document", T::Text},
                                           {"OrderNumber", T::Integer},
                                           {"HotelVisitTimetableId", T::Any},
                                           {"MayReserveAfterStopSale", T::Boolean},
                                           {"MayReserveExpired", T::Boolean},
                                           {"IncompletePlacing", T::Boolean},
                                           {"DocNumber", T::Integer},
                                           {"ResultCode", T::Any, Ref},
                                           {"BookedData", T::Any, Ref},
                                           {"Prices", T::Any, Ref}};
inline constexpr TprotCall Reserve{Module, 320, "AbodeReserve", TprotSession::Link, ReserveArgs, T::Any, BookRooms};

// Releases held bookings (their key: the reservation ids).
inline constexpr TprotArg CancelReservationArgs[] = {
    protLinkArg, {"Key", T::Any, Ref}, {"Release", T::Any, Ref}, {"Keep", T::Boolean}};
inline constexpr TprotCall CancelReservation{Module, 367, "AbodeCancelReservation", TprotSession::Link,
                                             CancelReservationArgs, T::Any, BookRooms};

}  // namespace protAbodeReservation
