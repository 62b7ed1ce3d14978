// The booking of a remote transport order in its carrier's own system, as the stand-in plays that
// system: the editor asks for an offer (a data request of the book), takes it with a save of the
// book or withdraws it.
//
//   offer:   {7EC1482C-...} = [DocNumber, order number, at minimum price]  →  [old price, its currency,
//            new price, its currency, token]
//   booked:  the book's save with OrderBookOperation 3 and {7EC1482C-...} = [order number, token]
//   cancel:  {27319DCC-...} = [token, DocNumber, order number]
#pragma once

#include <string>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"

struct TAppServerSession;

inline const char* const RemoteBookingKey = "{7EC1482C-8C64-4045-9771-BF91D4028D04}";
inline const char* const RemoteBookingCancelKey = "{27319DCC-40F7-4C0B-97A7-55A429E048D9}";

// The carrier's offer for the order: the prices of its unannulled seats (those of the return leg too)
// as they stand and at the carrier's fare of each leg's trip and class. A fare under the tariff
// criteria is taken first; with none, "vko_TranspProvider_FlightTariff_NotFound" unless AtMinimumPrice,
// which takes the cheapest fare the carrier has. The offer is kept under its token for the session's
// user. Refused: an order not remote ("vko_RemotingUndefined"), annulled or booked there already
// ("vko_MakeTranspReservation_Error"), without seats ("vko_MakeTranspReservation_InvalidTouristCount"),
// a book the session may not change ("as_AccessDenied").
Variant RemoteBookingOffer(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Request);
// Withdraws the offer of that token, book and order (an unknown or taken one is left as it is).
void CancelRemoteBookingOffer(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Request);
// Inside the book's save, after its rows are stored: books the offer the save names when the book's
// OrderBookOperation has bits 1 and 2. Every unannulled seat of the order and its return leg gets the
// carrier's reservation number and the offer's fare, the order its time limit (three days before
// departure); the operation is taken off the book. An offer that is not open for this book and
// order is refused ("vko_MakeTranspReservation_Error"), undoing the save.
void ApplyRemoteBooking(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData);
// The release of remote seat bookings a request names (the list of [interaction, reservation
// number] pairs of a deleted order, or of a cancelled edit): their booked offers are released.
// Offers of books the session may not change are left as they are; more than 1000 pairs are refused.
inline const char* const RemoteSeatsReleaseKey = "{07D4AF6B-2E42-4E50-A9FC-221EFDBAE763}";
void ReleaseRemoteBookings(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& List);
// The carrier's reservation number of an offer: "RB" and the offer's number in four digits.
std::string RemoteBookingReservationNumber(int64_t OfferId);
