// The checks an accommodation order passes before it is saved, without the box: the order's own
// rules in the order they are asked (the first refusal answered), a service line's checks before it
// is posted, and the costs a row paid at a nominal cost wants.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The initial and nominal costs of a row of an order paid at a nominal cost (a commission contract
// or an initial tariff, Applies): once either is given, both are wanted (the initial one only when
// initial costs are checked).
bool AbodeCommissionCostsComplete(bool Applies, bool ChecksInitialCost, bool HasInitialCost, bool HasNominalCost);

// A room as the save's checks see it.
struct TvkoAbodeRoomCheck {
  bool Avoided = false;
  bool HasPlacing = true;     // a placing's name or id
  bool CostsComplete = true;  // AbodeCommissionCostsComplete of the room
  bool HasPlaces = true;
  bool AllSeated = true;      // every place has its tourist
  std::string Text;           // how the room is named to the user
};
struct TvkoAbodeOrderCheck {
  bool Avoided = false;
  std::vector<TvkoAbodeRoomCheck> Rooms;
  // Added by the book for a hotel: its places may wait for their tourists.
  bool CreatedForHotel = false;
  // Made without contract: under a one-off contract or for a one-off supplier card.
  bool NonStandard = false;
  bool ContractChecked = true;  // "Договор" rather than "Разовый поставщик"
  Variant RoomCategoryId, BeginDate, EndDate, HotelQuotaId, OnceOnlyContractId, OnceOnlySupplierId;
};
enum class TvkoAbodeRefusalKind { None, Error, Warning, EmptyField };
struct TvkoAbodeRefusal {
  TvkoAbodeRefusalKind Kind = TvkoAbodeRefusalKind::None;
  std::string Text;
  std::string Field;  // the empty field of an EmptyField refusal
  bool Refused() const { return Kind != TvkoAbodeRefusalKind::None; }
};
// The save's rules of an order in their order, the first refusal answered (None: it may be saved).
TvkoAbodeRefusal ValidateOrderSave(const TvkoAbodeOrderCheck& C);

// A service line of a room or a tourist as its save checks it.
struct TvkoAbodeServiceLineCheck {
  Variant ServiceId, NonStandardServiceId, CurrentServiceId, BeginDate, EndDate, OrderAmount;
  const char* MissingCost = nullptr;  // the cost field wanted and empty (AbodeCommissionCostsComplete)
};
TvkoAbodeRefusal ValidateServiceLine(const TvkoAbodeServiceLineCheck& C);

// The most a non-standard line's amount may be for its service method over the line's days (dates
// as days since 30 Dec 1899): hours (4) and minutes (5) of the days less the part of the order's
// first day before its check-in and of its last day after its check-out; 24 for method 6, 1440 for
// method 7; no limit (the integer maximum) for the others.
int32_t NonStandardAmountMaximum(int32_t ServiceMethod, double LineBegin, double LineEnd, double OrderBegin, double OrderEnd);

// What an order's change means to the orders linked to it (transfers, service orders): they are
// concerned when places were added or removed, the hotel or the stay changed, or the tourists of
// the places differ from those seated when the edit began (one joined, left or moved out). Prices
// and services alone concern them not.
struct TvkoAbodeLinkedOrdersChange {
  bool PlacesAddedOrRemoved = false;
  bool StayChanged = false;  // hotel, begin or end
  std::set<int32_t> Remembered, Now;
};
bool AbodeLinkedOrdersConcerned(const TvkoAbodeLinkedOrdersChange& C);
