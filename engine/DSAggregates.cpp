/*
 * Computes an expression over the run of view records that share the leading key fields of the
 * current one. ComputeAggregate finds the run with GroupOf and stores its ends in FFirst and
 * FLast; aggregate functions inside Evaluate then walk it through First, Next and Eof, which bind
 * one record at a time. The result stays in FValue until the position leaves the run or
 * ResetAggregate is called.
 */
#include "engine/DSAggregates.h"

#include "engine/DSBase.h"
#include "engine/DSCursor.h"

TDSAggExprEvaluator::TDSAggExprEvaluator(TDSCursor& Cursor, uint32_t Level)
    : TDSExprEvaluator(*Cursor.Store()), FCursor(Cursor), FLevel(Level) {}

TDSAggExprEvaluator::~TDSAggExprEvaluator() { ResetAggregate(); }

void TDSAggExprEvaluator::ResetAggregate() {
  FCached = false;
  FValue.SetNull();
}

void TDSAggExprEvaluator::GroupOf(int32_t Position, int32_t& GroupFirst, int32_t& GroupLast) const {
  const auto& view = FCursor.View();
  GroupFirst = GroupLast = -1;
  if (view.empty() || Position < 0 || Position >= int32_t(view.size())) return;
  if (FLevel == 0 || !FCursor.Indexed()) {
    GroupFirst = 0;
    GroupLast = int32_t(view.size()) - 1;
    return;
  }
  const TDSBase& s = *FCursor.Store();
  const auto& recs = s.Records();
  const uint8_t* cur = recs[view[Position]];
  GroupFirst = GroupLast = Position;
  // With keys A A B B B and position 3 this goes down to 2 and the next loop up to 4. Both stop at
  // the first different key, so the view must be in index order.
  while (GroupFirst > 0 &&
         s.CompareRecords(&FCursor.Index(), FLevel, recs[view[GroupFirst - 1]], cur, false, false) == 0)
    --GroupFirst;
  while (GroupLast + 1 < int32_t(view.size()) &&
         s.CompareRecords(&FCursor.Index(), FLevel, recs[view[GroupLast + 1]], cur, false, false) == 0)
    ++GroupLast;
}

void TDSAggExprEvaluator::BindAt(int32_t Position) {
  const auto& view = FCursor.View();
  Bind(Position >= 0 && Position < int32_t(view.size()) ? FCursor.Store()->Records()[view[Position]] : nullptr);
}

void TDSAggExprEvaluator::First() {
  FIter = FFirst;
  BindAt(FIter);
}

void TDSAggExprEvaluator::Next() {
  if (FIter < 0) return;
  ++FIter;
  if (FIter <= FLast) BindAt(FIter);
}

bool TDSAggExprEvaluator::Eof() { return FIter < 0 || FIter > FLast; }

const TExprValue& TDSAggExprEvaluator::ComputeAggregate(int32_t Position) {
  try {
    if (Position == -2) {
      FCached = false;
      FFirst = FLast = -1;
      Bind(nullptr);
      FValue = Evaluate();
      return FValue;
    }
    int32_t first, last;
    GroupOf(Position, first, last);
    if (!FCached || first < 0 || Position < FFirst || Position > FLast) {
      FFirst = first;
      FLast = last;
      FComputedAt = Position;
      FValue = Evaluate();
      FCached = true;
    }
  } catch (...) {
    // The null keeps the type and size of the last value; with FCached false the next call
    // evaluates again.
    FValue.SetNull(FValue.FieldType, FValue.Size);
    FCached = false;
  }
  return FValue;
}
