/*
 * Computes how closed date intervals relate (fractions, spans, contact, overlap) and keeps
 * intervals in lists and keyed containers. The predicates come in two strictnesses: the Intersect
 * ones count a shared endpoint, the Overlap ones do not. Lists hold raw pointers and delete them
 * only when created as owning, so a collected result goes into a borrowing list and is valid only
 * while the source keeps its intervals. Lookups answer null or -1 for a missing entry, and removal
 * builds on that.
 */
#include "boards/grid/garDateIntervals.h"

#include <algorithm>

double IntervalLength(const TgarADateInterval& I) { return I.GetEndDate() - I.GetBeginDate(); }

TgarDate IntervalMiddle(const TgarADateInterval& I) {
  return I.GetBeginDate() + (I.GetEndDate() - I.GetBeginDate()) / 2;
}

// Not clamped: in 10..12, date 11 gives 0.5 and 13 gives 1.5. An empty interval gives 0, which
// avoids the division by zero.
double DateFraction(const TgarADateInterval& I, TgarDate Date) {
  const double L = I.GetEndDate() - I.GetBeginDate();
  return L > 0 ? (Date - I.GetBeginDate()) / L : 0;
}

std::pair<double, double> IntervalFractions(const TgarADateInterval& I, TgarDate From, TgarDate To) {
  const double L = I.GetEndDate() - I.GetBeginDate();
  if (L <= 0) return {0, 0};
  return {(From - I.GetBeginDate()) / L, (To - I.GetBeginDate()) / L};
}

// Each end is clamped on one side only, so the item must touch the column: for column 10..11, item
// 9..10.5 gives 0 to 0.5, but item 12..13 gives From 2.
TgarSpan SpanInColumn(const TgarADateInterval& Column, const TgarADateInterval& Item) {
  TgarSpan S;
  S.From = Item.GetBeginDate() < Column.GetBeginDate() ? 0 : DateFraction(Column, Item.GetBeginDate());
  S.To = Item.GetEndDate() > Column.GetEndDate() ? 1 : DateFraction(Column, Item.GetEndDate());
  return S;
}

bool ContainsDate(const TgarADateInterval& I, TgarDate Date) {
  return I.GetBeginDate() <= Date && Date <= I.GetEndDate();
}

bool IntervalsIntersect(const TgarADateInterval& A, const TgarADateInterval& B) {
  return B.GetEndDate() >= A.GetBeginDate() && B.GetBeginDate() <= A.GetEndDate();
}

bool IntersectsPeriod(const TgarADateInterval& I, TgarDate From, TgarDate To) {
  return I.GetBeginDate() <= To && I.GetEndDate() >= From;
}

// Strict comparisons: 1..2 and 2..3 intersect but do not overlap.
bool IntervalsOverlap(const TgarADateInterval& A, const TgarADateInterval& B) {
  return B.GetEndDate() > A.GetBeginDate() && B.GetBeginDate() < A.GetEndDate();
}

bool OverlapsPeriod(const TgarADateInterval& I, TgarDate From, TgarDate To) {
  return I.GetBeginDate() < To && I.GetEndDate() > From;
}

// Sum of both lengths minus the stretch covering both: 1..4 and 3..6 give 3 + 3 - 5 = 1. Disjoint
// intervals give minus the gap between them.
double OverlapLength(const TgarADateInterval& A, const TgarADateInterval& B) {
  return (A.GetEndDate() - A.GetBeginDate()) + (B.GetEndDate() - B.GetBeginDate()) -
         (std::max(A.GetEndDate(), B.GetEndDate()) - std::min(A.GetBeginDate(), B.GetBeginDate()));
}

// ---- lists --------------------------------------------------------------------------------------

TgarADateInterval* TgarADateIntervalList::GetItem(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : nullptr;
}

int32_t TgarADateIntervalList::IndexOf(const TgarADateInterval* Interval) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I] == Interval) return int32_t(I);
  return -1;
}

// An index of -1 is ignored, which makes Remove of an absent interval harmless. Later items move
// down by one.
void TgarADateIntervalList::Delete(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  TgarADateInterval* I = FItems[size_t(Index)];
  FItems.erase(FItems.begin() + Index);
  if (FOwnsItems) delete I;
}

void TgarADateIntervalList::RemoveAll(const TgarADateIntervalList* Other) {
  if (!Other) return;
  for (int32_t I = 0; I < Other->Count(); ++I) Remove(Other->GetItem(I));
}

void TgarADateIntervalList::Clear() {
  if (FOwnsItems)
    for (TgarADateInterval* I : FItems) delete I;
  FItems.clear();
}

bool TgarADateIntervalList::AnyContains(TgarDate Date) const {
  for (TgarADateInterval* I : FItems)
    if (I && ContainsDate(*I, Date)) return true;
  return false;
}

// Appends to what Target already holds, without checking for duplicates; null entries are skipped.
void TgarADateIntervalList::CollectIntersecting(const TgarADateInterval& Period, TgarADateIntervalList& Target) const {
  // An owning target would make a second owner of each interval.
  if (Target.OwnsItems()) return;
  for (TgarADateInterval* I : FItems)
    if (I && IntervalsIntersect(Period, *I)) Target.Add(I);
}

TgarMasterDateIntervalList* TgarMasterDateIntervalListStorage::FindList(int32_t MasterId) const {
  for (const auto& L : FLists)
    if (L->MasterId == MasterId) return L.get();
  return nullptr;
}

TgarMasterDateIntervalList* TgarMasterDateIntervalListStorage::GetList(int32_t MasterId) {
  if (TgarMasterDateIntervalList* L = FindList(MasterId)) return L;
  // Lists are held by pointer, so one handed out earlier stays at its address when the vector
  // grows.
  FLists.push_back(std::make_unique<TgarMasterDateIntervalList>(MasterId, ListsOwnItems()));
  return FLists.back().get();
}

TgarMasterDateIntervalList* TgarMasterDateIntervalListStorage::ListAt(int32_t Index) const {
  return Index >= 0 && Index < ListCount() ? FLists[size_t(Index)].get() : nullptr;
}

// ---- direct array -------------------------------------------------------------------------------

int32_t TgarDirectObjectAccessArray::Grow(int32_t N) {
  if (N > 0) FItems.resize(FItems.size() + size_t(N));
  return Count();
}

void TgarDirectObjectAccessArray::SetItem(int32_t Index, std::unique_ptr<TgarObject> Object) {
  if (Index < 0) throw EgarBoardError("Некорректный индекс элемента массива!");
  // Slots skipped over by a higher index stay null.
  if (Index >= Count()) FItems.resize(size_t(Index) + 1);
  // An occupied slot is never replaced; on the throw the array keeps its object and the passed one
  // is destroyed.
  if (FItems[size_t(Index)]) throw EgarBoardError("Элемент массива уже занят!");
  FItems[size_t(Index)] = std::move(Object);
}

void TgarDirectObjectAccessArray::CollectIntersectingAt(int32_t Index, const TgarADateInterval& Period,
                                                        TgarADateIntervalList& Target) const {
  // The cast goes across to an unrelated base, so it needs the run-time type; an empty slot or
  // another kind of object adds nothing.
  if (auto* L = dynamic_cast<TgarADateIntervalList*>(GetItem(Index))) L->CollectIntersecting(Period, Target);
}
