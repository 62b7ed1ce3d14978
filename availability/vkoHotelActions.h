// The special conditions (actions) of hotel rooms that the hotel search marks with icons: which
// actions apply to a row of the search (a room category, a board row of a contract's quota, or an
// offer with its stay), and the distinct action types a cell shows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One action as the search's actions carry it. Dates are whole days (day numbers); a missing one
// is empty.
struct TvkoHotelAction {
  int32_t RoomCategoryId = 0, ActionTypeId = 0;
  std::optional<int32_t> HotelContractId, HotelQuotaId;
  std::optional<double> BeginTripDate, BeginTripDateTill, EndTripDateFrom, EndTripDate;
  bool Overlapping = false;
  std::optional<int32_t> VisitDuration;
};

// What a row gives: a room category row none of these, a board row its contract and quota, an offer
// also its stay and its length in nights.
struct TvkoActionRow {
  std::optional<int32_t> HotelContractId, HotelQuotaId;
  std::optional<double> BeginDate, EndDate;
  std::optional<int32_t> Duration;
};

// Whether the action applies to the row (its room category aside): contract and quota agree (either
// side without both is no restriction; an action without a quota takes every quota of its contract);
// with a stay, its length reaches the action's VisitDuration and its dates lie in the action's trip
// windows (or, for an overlapping action, the stay shares a day with its trip period).
bool ActionFitsRow(const TvkoHotelAction& Action, const TvkoActionRow& Row);

// The distinct types of the room category's actions that fit the row, in the actions' order, at
// most Limit of them (a cell has room for four icons).
std::vector<int32_t> FittingActionTypes(const std::vector<TvkoHotelAction>& Actions, int32_t RoomCategoryId,
                                        const TvkoActionRow& Row, size_t Limit = 4);
