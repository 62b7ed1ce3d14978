// Maintained aggregates of a cursor: an expression evaluated over the group of records that share
// the leading key fields of the cursor's order with the current record, kept until the position
// leaves the group or the cursor's records change.
#pragma once

#include "engine/DSPackets.h"

class TDSCursor;

class TDSAggExprEvaluator : public TDSExprEvaluator {
public:
  TDSAggExprEvaluator(TDSCursor& Cursor, uint32_t Level);
  ~TDSAggExprEvaluator() override;

  TDSCursor& Cursor() const { return FCursor; }
  uint32_t Level() const { return FLevel; }
  // The value for the group of Position; -2: the result type and size with no record bound.
  // A failure gives a null value.
  const TExprValue& ComputeAggregate(int32_t Position);
  // Drops the cached value.
  void ResetAggregate();

protected:
  void First() override;
  void Next() override;
  bool Eof() override;

private:
  void GroupOf(int32_t Position, int32_t& GroupFirst, int32_t& GroupLast) const;
  void BindAt(int32_t Position);

  TDSCursor& FCursor;
  uint32_t FLevel;
  TExprValue FValue;
  bool FCached = false;
  int32_t FFirst = -1, FLast = -1, FIter = -1, FComputedAt = -1;
};
