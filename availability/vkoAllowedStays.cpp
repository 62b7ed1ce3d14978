/*
 * Answers repeated end-date questions from a table of day marks. The first question, or one with
 * another begin date, limit or category, refills the table from the cells; others only look up a
 * mark. Dates are truncated to whole days.
 */
#include "availability/vkoAllowedStays.h"

#include <cmath>

void TvkoBooleanArrayManager::SetRange(int32_t Low, int32_t High) {
  if (High < Low) return;
  FLow = Low, FHigh = High;
  FMarks.assign(size_t(High - Low) + 1, false);
}

void TvkoBooleanArrayManager::Clear() { FMarks.assign(FMarks.size(), false); }

void TvkoBooleanArrayManager::Mark(int32_t N) {
  if (N >= FLow && N <= FHigh && !FMarks.empty()) FMarks[size_t(N - FLow)] = true;
}

bool TvkoBooleanArrayManager::IsMarked(int32_t N) const {
  return N >= FLow && N <= FHigh && !FMarks.empty() && FMarks[size_t(N - FLow)];
}

bool TvkoIsAllowedEndDateOptimizer::IsAllowedEndDate(int32_t RoomCategoryId, const std::vector<TvkoStayCell>& Cells,
                                                     double EndDate, double Limit, double BeginDate) {
  if (!FHasQuery || BeginDate != FBeginDate || Limit != FLimit || RoomCategoryId != FRoomCategoryId) {
    FHasQuery = true;
    FBeginDate = BeginDate, FLimit = Limit, FRoomCategoryId = RoomCategoryId;
    const int32_t Begin = int32_t(std::trunc(BeginDate));
    SetRange(Begin, int32_t(std::trunc(Limit)));
    ++Rebuilds;
    int32_t Line = 0;
    for (const TvkoStayCell& C : Cells) {
      if (C.LineId != Line) {
        if (C.RoomCategoryId != RoomCategoryId || int32_t(std::trunc(C.BeginDate)) != Begin) continue;
        Line = C.LineId;
      }
      Mark(int32_t(std::trunc(C.CorrectedEndDate)));
    }
  }
  return IsMarked(int32_t(std::trunc(EndDate)));
}
