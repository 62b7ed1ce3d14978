// Hotel rooms booked from contract quotas: the call of the tour-operator module ("OrderBook") that
// lists what a hotel's quotas offer for a stay.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protAbodeReservation {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char Module[] = "OrderBook";

// Reading what the quotas offer needs the right to view order books.
inline constexpr TprotRight ReadRooms = protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument);

// What the hotel's quotas offer a room category over a stay: one row per quota, visit timetable
// and room placing of the quota's hotel set (HotelQuotaId, HotelQuotaShortName, DocNumber,
// HotelContractId, HotelSetId, HotelVisitTimetableId, VisitTimetableShortName, RoomPlacingId,
// FreeRooms, ByRequest, StopSale, ReservationLine, Cost: one room for the stay as the book's
// price calculation prices it, Null without a price, CurrencyId), as a data packet; a timetable of
// fixed stays only for a stay of its length; with an agency block (its
// block group) only the block's quota and category, no more rooms than the block has left, and
// lines that hold the rooms in the block. A block's choices are only for a buyer the block is for
// (the customer's touragency contract and subagency card, 0: none; an agency user's own agency):
// another buyer's are refused with "Блок турагентства недоступен покупателю заявки".
inline constexpr TprotArg QuotaChoicesArgs[] = {protLinkArg,
                                                {"HotelId", T::Integer},
                                                {"RoomCategoryId", T::Integer},
                                                {"BeginDate", T::DateTime},
                                                {"EndDate", T::DateTime},
                                                {"BlockId", T::Any},
                                                {"Choices", T::Any, Ref},
                                                {"TouragencyContractId", T::Any},
                                                {"SubagencyCardId", T::Any}};
inline constexpr TprotCall QuotaChoices{Module, 381, "AbodeQuotaChoices", TprotSession::Link, QuotaChoicesArgs, T::Any,
                                        ReadRooms};

// A booking in a block its buyer may not book in: call 320's result code, and the text of the
// refusal (381 raises it; the dialogs show it for the code).
inline constexpr int32_t BlockNotForBuyerCode = -10;
inline constexpr char BlockNotForBuyerText[] = "Блок турагентства недоступен покупателю заявки";

// The booking of a quota line's rooms (320) and the release of held bookings (367) are the board
// bookings of protAvailability: the server tells a quota line from an offer line by the line itself.

// Asked of the order book's data request before a remote order with a new supplier's number is
// saved: the value is an array of the book's number, the order's quota and the number; the answer
// under the same name is True when another order of the quota has that number, Null when none.
inline constexpr char SupplierOrderNumberCheck[] = "{E79E9C24-D597-4EC2-B58D-ABC21C514F59}";

}  // namespace protAbodeReservation
