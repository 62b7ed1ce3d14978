// Bookings of hotel rooms from a contract quota line (a hotel order's own booking, held on the quota
// until its book is saved) beside the board's offer bookings: both come through the same booking
// (320) and release (367) calls, which hand a quota line's document and a hold's ids here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/pulVariants.h"

struct TAppServerCall;
class TAppServerDatabase;

// The rooms taken from contract quotas, a sub-select of (HotelQuotaId, RoomCategoryId, BeginDay,
// EndDay, Rooms) over whole days (EndDay the day the stay ends): the quota bookings, the saved hotel
// orders' rooms, the board's bookings and the holds not released; every board and booking reads
// the rooms left through it.
std::string QuotaRoomsTakenSql();
// The rooms an agency's block has left night by night from day Begin (Days nights, at most its
// Rooms): less the rooms of the orders booked in it and of its holds whose book is not saved yet.
std::vector<int32_t> BlockRoomsLeft(TAppServerDatabase& Db, int32_t BlockId, int32_t Rooms, double Begin, size_t Days);
// The networks a touragency works in (its contracts in work), a query over the parameter :a.
const char* NetworksOfTouragencySql();
// Whether a booking for the buyer may take rooms of an agency's block: the block is the buyer's
// touragency's own, and a subagency buyer (its card given) books in it only where its card of that
// touragency lets it book in its touragency's blocks; another touragency's block shared with a
// network is for the touragencies of that network (not for their subagencies). Called under the
// database lock.
bool MayBookInBlock(TAppServerDatabase& Db, int32_t BlockId, const Variant& TouragencyId, const Variant& SubagencyCardId);
// A new room of a hotel order as a save names it: the order's quota, hotel, room category, stay (the
// day it ends: the check-out) and promo action, and the room's placing.
struct TQuotaRoom {
  Variant QuotaId, HotelId, CategoryId, PlacingId, PromoActionId, BeginDate, EndDate;
};
// Whether Cost (in CurrencyId, 0: any) is a price the server gives such a room: a quota line's (its
// placing's places over the nights) or a board offer's (the room for some guests, less the order's
// promo action). A quota that does not sell the hotel's category gives none. Called under the
// database's lock.
bool IsQuotaRoomPrice(TAppServerDatabase& Db, const TQuotaRoom& Room, Currency Cost, int32_t CurrencyId);
// The board's prices of a room of a hotel's category for Nights, for any guests up to
// MaxBoardRoomGuests (children at the board's age), less PromoPercent: whether Cost is one of them.
inline constexpr int32_t MaxBoardRoomGuests = 8;
bool IsBoardRoomPrice(TAppServerDatabase& Db, int32_t HotelId, int32_t CategoryId, int32_t Nights,
                      const std::optional<double>& PromoPercent, Currency Cost, int32_t CurrencyId);
// Whether a reservation document books quota lines (its first reservation's line is a quota line).
bool IsQuotaReservationDocument(const std::string& Text);
// Whether the key of a release names held quota bookings (a list of hold ids, not an order's id).
bool IsQuotaReservationKey(const Variant& Key);
// The booking call's answer for a quota line document: the result code, the booked order packet.
void ReserveQuotaRooms(TAppServerCall& C);
// The release call's answer for held quota bookings: the count released.
void ReleaseQuotaRooms(TAppServerCall& C);
