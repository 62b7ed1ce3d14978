// What the route's seat board offers a leg's editors: the days a direction has seats on, the trips
// of a day and the classes of a trip on it. The board provider's rows (a trip and class of one
// direction) and cells (a row's day) decide; the legs' date, trip and class editors ask them.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

struct TvkoTranspBoardLine {
  int32_t Id = 0, TripId = 0, ClassId = 0;
  bool IsBack = false;
};
struct TvkoTranspBoardDay {
  int32_t LineId = 0;
  double Date = 0;  // the day (its time of day is ignored)
};

class TvkoTranspLegChoices {
public:
  TvkoTranspLegChoices() = default;
  TvkoTranspLegChoices(std::vector<TvkoTranspBoardLine> Lines, std::vector<TvkoTranspBoardDay> Days);
  // Whether a board was read (a leg without one offers nothing and refuses nothing).
  bool IsLoaded() const { return FLoaded; }
  // Each answers false for an empty argument.
  bool IsDateAvailable(const Variant& Date, bool IsBack) const;
  bool IsTripDateAvailable(const Variant& TripId, const Variant& Date, bool IsBack) const;
  bool IsTripClassDateAvailable(const Variant& ClassId, const Variant& TripId, const Variant& Date, bool IsBack) const;
  // The trips of a direction with seats on the day, and the classes of a trip on it: each once, in
  // the board's order.
  std::vector<int32_t> Trips(const Variant& Date, bool IsBack) const;
  std::vector<int32_t> Classes(const Variant& TripId, const Variant& Date, bool IsBack) const;

private:
  std::vector<const TvkoTranspBoardLine*> LinesOn(const Variant& Date, bool IsBack) const;
  std::vector<TvkoTranspBoardLine> FLines;
  std::vector<TvkoTranspBoardDay> FDays;
  bool FLoaded = false;
};

// The choices of a board packet's open dataset (its "RBlines" and "RBcells").
TvkoTranspLegChoices ReadTranspLegChoices(TDataSet& Board);
