/*
 * Three containers for working out free dates and services. The first keeps free date ranges
 * sorted by their begin and cuts busy periods out of them, so its bounds must be set before
 * anything is excluded. The second is a sorted list of service ids. The third stores services by
 * position, filled from a data set, and searches them from its marked first or last position,
 * partly against the second.
 */
#include "tourism/common/vkcCommonClientClasses.h"

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulVariants.h"

// ---- free date ranges ----------------------------------------------------------------------

void TvkcEmptyDateRecordList::SetBeginDate(TDateTime Date) {
  FBeginDate = Date;
  // As soon as both bounds are non-zero the list becomes one whole range, so setting a bound later
  // throws away the cuts made so far.
  if (FBeginDate != 0 && FEndDate != 0) FRanges.assign(1, TvkcDateRecord{FBeginDate, FEndDate});
}

void TvkcEmptyDateRecordList::SetEndDate(TDateTime Date) {
  FEndDate = Date;
  if (FBeginDate != 0 && FEndDate != 0) FRanges.assign(1, TvkcDateRecord{FBeginDate, FEndDate});
}

void TvkcEmptyDateRecordList::Clear() {
  FBeginDate = 0;
  FEndDate = 0;
  FRanges.clear();
}

int32_t TvkcEmptyDateRecordList::Add(const TvkcDateRecord& Range, bool OnlyIfAbsent) {
  auto It = std::lower_bound(FRanges.begin(), FRanges.end(), Range.BeginDate.Value,
                             [](const TvkcDateRecord& R, double Begin) { return R.BeginDate.Value < Begin; });
  // Only the begin is compared: a range with the same begin but another end is not inserted, and
  // the index of the present one is returned.
  if (OnlyIfAbsent && It != FRanges.end() && It->BeginDate.Value == Range.BeginDate.Value)
    return static_cast<int32_t>(It - FRanges.begin());
  It = FRanges.insert(It, Range);
  return static_cast<int32_t>(It - FRanges.begin());
}

void TvkcEmptyDateRecordList::Delete(int32_t Index, int32_t Count) {
  if (Index < 0 || Count <= 0 || Index >= GetCount()) return;
  // A count past the end is cut down: index 2 with count 10 in a list of 5 removes the last three.
  const int32_t Last = std::min(GetCount(), Index + Count);
  FRanges.erase(FRanges.begin() + Index, FRanges.begin() + Last);
}

bool TvkcEmptyDateRecordList::Initialize(const Variant& Begin, const Variant& End) {
  FRanges.clear();
  if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) return false;
  SetBeginDate(VarToDateOrNoDate(Begin));
  SetEndDate(VarToDateOrNoDate(End));
  return true;
}

bool TvkcEmptyDateRecordList::ExcludePeriod(TDateTime BusyBegin, TDateTime BusyEnd) {
  // Whole days with both ends busy: free 1 to 10 with 4 to 6 busy leaves 1 to 3 and 7 to 10.
  return Exclude(BusyBegin, BusyEnd, false);
}

bool TvkcEmptyDateRecordList::ExcludeDayPeriod(TDateTime BusyBegin, TDateTime BusyEnd) {
  double End = BusyEnd;
  // Busy 4 to 6 becomes 4 to 7 here, so free 1 to 10 leaves 1 to 4 and 7 to 10, the pieces
  // touching the busy time.
  if (End == std::trunc(End)) End += 1;  // a plain date: the busy time runs to the end of that day
  return Exclude(BusyBegin, End, true);
}

bool TvkcEmptyDateRecordList::Exclude(TDateTime BusyBegin, TDateTime BusyEnd, bool Moments) {
  const double B0 = BusyBegin, E0 = BusyEnd;
  bool Met = false;
  // Every range present at the start is examined once; the pieces put in its place are not
  // examined again (a moment piece still touches the busy period at its cut end).
  const std::vector<TvkcDateRecord> Originals = FRanges;
  for (const TvkcDateRecord& R : Originals) {
    const double B = R.BeginDate, E = R.EndDate;
    // Ranges that merely touch the busy period count as met, which also decides the return value.
    if (!(E0 >= B && B0 <= E)) continue;
    Met = true;
    auto It = std::find(FRanges.begin(), FRanges.end(), R);
    if (It != FRanges.end()) FRanges.erase(It);
    const double Step = Moments ? 0 : 1;
    auto AddPiece = [&](double PieceBegin, double PieceEnd) {
      if (PieceBegin == NoDate.Value) return;
      // A piece of one day has equal ends and is kept when counting days; with moments equal ends
      // mean no time at all, so it is dropped.
      if (Moments ? !(PieceBegin < PieceEnd) : PieceBegin > PieceEnd) return;
      Add(TvkcDateRecord{PieceBegin, PieceEnd}, true);
    };
    // A busy period that begins before the range leaves no left piece, and one that ends after it
    // no right piece; if it covers the range, nothing is put back.
    if (B0 >= B && B0 <= E) AddPiece(B, B0 - Step);
    if (E0 >= B && E0 <= E) AddPiece(E0 + Step, E);
  }
  return Met;
}

// ---- service list ------------------------------------------------------------------------------

void TvkcServiceList::Add(const Variant& ServiceId) {
  if (VarIsEmptyValue(ServiceId)) return;
  const int32_t Id = VarToIntOrZero(ServiceId);
  auto It = std::lower_bound(FIds.begin(), FIds.end(), Id);
  // Inserted in order because IndexOf searches by halves. An id added twice is stored twice.
  FIds.insert(It, Id);
}

int32_t TvkcServiceList::IndexOf(int32_t Id) const {
  auto It = std::lower_bound(FIds.begin(), FIds.end(), Id);
  return It != FIds.end() && *It == Id ? static_cast<int32_t>(It - FIds.begin()) : -1;
}

// ---- service sequence of a hotel set option ----------------------------------------------------

namespace {

bool Holds(const TvkcServiceSequenceItem& Item, const Variant& ServiceId) {
  return Item.NumberPosition >= 0 && VarSameValues(Item.ServiceId, ServiceId);
}

}  // namespace

void TvkcHotelSetOptionServiceSequence::Clear() {
  FItems.clear();
  FFirstIndex = -1;
  FLastIndex = -1;
}

void TvkcHotelSetOptionServiceSequence::SetCount(int32_t Count) {
  if (Count < 0 || Count == this->Count()) return;
  FItems.resize(static_cast<size_t>(Count));
}

void TvkcHotelSetOptionServiceSequence::LoadFromDataSet(TDataSet* DataSet) {
  // Returns before Clear, so a missing or closed data set leaves the earlier contents in place.
  if (!DataSet || !DataSet->Active()) return;
  Clear();
  DataSet->First();
  // The record count is only a first size; positions may have gaps and run past it, and AddRecord
  // then grows the list.
  SetCount(DataSet->RecordCount());
  for (; !DataSet->Eof(); DataSet->Next()) AddRecord(DataSet);
}

void TvkcHotelSetOptionServiceSequence::AddRecord(TDataSet* DataSet) {
  const Variant PositionValue = DataSet->FieldByName("NumberPosition")->Value();
  const Variant ServiceId = DataSet->FieldByName("ServiceId")->Value();
  const Variant FirstLast = DataSet->FieldByName("FirstLast")->Value();
  if (VarIsEmptyValue(PositionValue)) return;
  const int32_t Position = VarToIntOrZero(PositionValue);
  if (Position < 0) return;
  // Grows with a quarter to spare, so that rising positions do not resize every time: position 8
  // in a list of 5 gives 8 + 2 + 1 = 11 slots.
  if (Position >= Count()) SetCount(Position + Position / 4 + 1);
  TvkcServiceSequenceItem& Item = FItems[static_cast<size_t>(Position)];
  Item.NumberPosition = Position;
  Item.ServiceId = ServiceId;
  Item.FirstLast = FirstLast;
  // 1 marks the first position, 2 the last and 3 both at once. If several records carry a mark,
  // the one read last decides.
  switch (VarToIntDef(FirstLast, 0)) {
    case 3:
      FFirstIndex = Position;
      FLastIndex = Position;
      break;
    case 1:
      FFirstIndex = Position;
      break;
    case 2:
      FLastIndex = Position;
      break;
    default:
      break;
  }
}

Variant TvkcHotelSetOptionServiceSequence::FindBoundaryService(const TvkcServiceList& Services, bool FromEnd) const {
  int32_t Index = FromEnd ? FLastIndex : FFirstIndex;
  if (Index < 0) return Variant::Null();
  const int32_t Step = FromEnd ? -1 : 1;
  // Walks from the marked position to the end of the list, or down to 0 with FromEnd, and does not
  // stop at the opposite mark. Unfilled slots are passed over.
  for (; Index >= 0 && Index < Count(); Index += Step) {
    const TvkcServiceSequenceItem& Item = FItems[static_cast<size_t>(Index)];
    if (Item.NumberPosition < 0 || VarIsEmptyValue(Item.ServiceId)) continue;
    if (Services.IndexOf(VarToIntOrZero(Item.ServiceId)) >= 0) return Item.ServiceId;
  }
  return Variant::Null();
}

bool TvkcHotelSetOptionServiceSequence::ContainsFromFirst(const Variant& ServiceId) const {
  if (FFirstIndex < 0 || FFirstIndex >= Count()) return false;
  for (int32_t I = FFirstIndex; I < Count(); ++I)
    if (Holds(FItems[static_cast<size_t>(I)], ServiceId)) return true;
  return false;
}

bool TvkcHotelSetOptionServiceSequence::ContainsUpToLast(const Variant& ServiceId) const {
  if (FLastIndex < 0) return false;
  // SetCount can shrink the list without moving FLastIndex, so the start is held within the
  // present size.
  for (int32_t I = std::min(FLastIndex, Count() - 1); I >= 0; --I)
    if (Holds(FItems[static_cast<size_t>(I)], ServiceId)) return true;
  return false;
}
