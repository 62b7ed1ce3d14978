/*
 * Decides which actions apply to a search row by comparing contract and quota first and the stay's
 * dates second. FittingActionTypes runs ActionFitsRow over the actions of one room category and
 * gathers the distinct types.
 */
#include "availability/vkoHotelActions.h"

#include <algorithm>
#include <cmath>

namespace {

// No upper bound: 01.01.9999.
constexpr double FarFuture = 2958101;

double Day(double D) { return std::floor(D); }

}  // namespace

bool ActionFitsRow(const TvkoHotelAction& A, const TvkoActionRow& Row) {
  const bool RowFree = !Row.HotelContractId && !Row.HotelQuotaId;
  const bool ActionFree = !A.HotelContractId && !A.HotelQuotaId;
  if (!RowFree && !ActionFree) {
    if (A.HotelContractId != Row.HotelContractId) return false;
    if (A.HotelQuotaId && A.HotelQuotaId != Row.HotelQuotaId) return false;
  }
  // A row without a full stay is judged by contract and quota alone.
  if (!Row.BeginDate || !Row.EndDate) return true;
  // A required length also refuses a row that gives no Duration.
  if (A.VisitDuration && (!Row.Duration || *Row.Duration < *A.VisitDuration)) return false;
  const double Begin = Day(*Row.BeginDate), End = Day(*Row.EndDate);
  const double TripEnd = A.EndTripDate ? Day(*A.EndTripDate) : FarFuture;
  if (A.Overlapping) {
    const double TripBegin = A.BeginTripDate ? Day(*A.BeginTripDate) : -FarFuture;
    return Begin <= TripEnd && End >= TripBegin;
  }
  const double BeginLow = A.BeginTripDate ? Day(*A.BeginTripDate) : -FarFuture;
  const double BeginHigh = A.BeginTripDateTill ? Day(*A.BeginTripDateTill) : TripEnd;
  // Missing bounds fall back on others. With BeginTripDate 10, BeginTripDateTill 12 and
  // EndTripDate 20, a stay 11 to 15 fits, while 13 to 15 begins too late.
  const double EndLow = A.EndTripDateFrom ? Day(*A.EndTripDateFrom) : BeginLow;
  return Begin >= BeginLow && Begin <= BeginHigh && End >= EndLow && End <= TripEnd;
}

std::vector<int32_t> FittingActionTypes(const std::vector<TvkoHotelAction>& Actions, int32_t RoomCategoryId,
                                        const TvkoActionRow& Row, size_t Limit) {
  std::vector<int32_t> Types;
  for (const TvkoHotelAction& A : Actions) {
    if (Types.size() >= Limit) break;
    if (A.RoomCategoryId != RoomCategoryId || !ActionFitsRow(A, Row)) continue;
    if (std::find(Types.begin(), Types.end(), A.ActionTypeId) == Types.end()) Types.push_back(A.ActionTypeId);
  }
  return Types;
}
