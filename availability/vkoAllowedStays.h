// On which days a stay that begins on a given day may end, for the reservation dialog that tests
// many end dates of one begin day: a bit per day of the board, rebuilt only when the begin day, the
// limit or the room category of the question changes.
#pragma once

#include <cstdint>
#include <vector>

class TvkoBooleanArrayManager {
public:
  int32_t Low() const { return FLow; }
  int32_t High() const { return FHigh; }
  // Ignored when High < Low; else resized to the range and cleared.
  void SetRange(int32_t Low, int32_t High);
  void Clear();
  // Outside the range nothing is marked.
  void Mark(int32_t N);
  bool IsMarked(int32_t N) const;

private:
  int32_t FLow = 0, FHigh = -1;
  std::vector<bool> FMarks;
};

// A board cell as the question needs it: its line, the line's room category, its first day and
// the day its stay really ends (its end with the hotel set's check-out time).
struct TvkoStayCell {
  int32_t LineId = 0, RoomCategoryId = 0;
  double BeginDate = 0, CorrectedEndDate = 0;
};

class TvkoIsAllowedEndDateOptimizer : public TvkoBooleanArrayManager {
public:
  // A stay may end at the corrected end of the cell of the room category where it begins, or of any
  // later cell of that line, until a cell of another line of the category begins on the begin day.
  bool IsAllowedEndDate(int32_t RoomCategoryId, const std::vector<TvkoStayCell>& Cells, double EndDate, double Limit,
                        double BeginDate);
  int32_t Rebuilds = 0;

private:
  bool FHasQuery = false;
  double FBeginDate = 0, FLimit = 0;
  int32_t FRoomCategoryId = 0;
};
