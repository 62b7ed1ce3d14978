/*
 * Keeps the dated items of a row-by-date board in slots indexed by item Id, and serves selection,
 * disabled periods, editing and cell painting from them. TgarAbstractReservationData::Load takes a
 * rows dataset and an items dataset; the storage then either builds every item at once or notes
 * only the keys and reads an item when it is first asked for. Items reach the grid through their
 * Storage pointer, so an item without one answers with neutral values. Edits are made on a
 * separate copy, and Post writes them back and passes the old and new state to the grid.
 */
#include "boards/grid/garRBModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBColumns.h"
#include "boards/grid/garAbstractDateGrid.h"

// A field of another type counts as missing, so callers get null for a text or floating-point key
// just as for an absent one.
TField* FindIntegerField(TDataSet* DataSet, const std::string& Name) {
  if (!DataSet) return nullptr;
  TField* F = DataSet->FindField(Name);
  if (!F) return nullptr;
  switch (F->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return F;
    default: return nullptr;
  }
}

// ---- items --------------------------------------------------------------------------------------

bool TgarDateIntervalItem::IsSelected() const { return Storage && Storage->IsItemSelected(*this); }
bool TgarDateIntervalItem::IsCurrent() const { return Storage && Storage->CurrentIndex == Id; }
bool TgarDateIntervalItem::IsDisabled() const { return Storage && Storage->IsItemDisabled(*this); }

bool TgarDateIntervalItem::IsEqual(const TgarDateIntervalItem& O) const {
  // Ids are left out of the comparison: two items with different Ids are equal when row, begin and
  // end agree.
  return RowId == O.RowId && GetBeginDate() == O.GetBeginDate() && GetEndDate() == O.GetEndDate();
}

bool TgarDateIntervalItem::IsEditing() const { return Storage && Storage->Editor->EditedItem == this; }

bool TgarDateIntervalItem::IsAttached() const { return Storage && Storage->GetGrid(); }
TgarAbstractDateGrid* TgarDateIntervalItem::Grid() const { return Storage ? Storage->GetGrid() : nullptr; }

TgarRect TgarDateIntervalItem::GetBounds() const {
  if (!IsAttached()) return NoRect;
  // The grid gives the full row height, and GetHeights cuts out the item's share of it as
  // fractions. With Top 10 and Bottom 29 the height is 20, so a share of 0 to 0.5 gives Top 10 and
  // Bottom 20. Both edges count from the old top, which is saved before R is changed.
  TgarRect R = Grid()->GetIntervalBounds(RowId, GetBeginDate(), GetEndDate());
  const TgarSpan H = GetHeights();
  const int32_t Top = R.Top, Height = R.Bottom - R.Top + 1;
  R.Bottom = Top + int32_t(std::trunc(Height * H.To));
  R.Top = Top + int32_t(std::trunc(Height * H.From));
  return R;
}

TgarRecordInfo* TgarDateIntervalItem::GetRecordInfo() const {
  return IsAttached() ? Grid()->GetRecordInfo(RowId, true) : nullptr;
}

void TgarDateIntervalItem::Invalidate() const {
  if (IsAttached()) Grid()->InvalidateItem(this);
}

void TgarDateIntervalItem::SetZOrder(int32_t Value) {
  // A negative value is ignored rather than stored, and an unchanged one causes no repaint.
  if (Value < 0 || Value == ZOrder) return;
  ZOrder = Value;
  Invalidate();
}

// The end of the row is known from IsGroupEnd, which the full load or MakeItem sets; the row of
// the item found is not compared. Empty slots are stepped over, as Ids may have gaps.
TgarDateIntervalItem* TgarDateIntervalItem::NextInGroup() const {
  if (IsGroupEnd || !Storage) return nullptr;
  for (int32_t I = Id + 1; I < Storage->Count(); ++I)
    if (TgarDateIntervalItem* N = Storage->GetItem(I)) return N;
  return nullptr;
}

// There is no flag for the start of a row, so the nearest lower item is looked up and its row
// compared. If row 7 has Ids 3 and 5 and slot 4 is empty, the item before 5 is 3, and the item
// before 3 is null when the next lower one is of another row.
TgarDateIntervalItem* TgarDateIntervalItem::PrevInRow() const {
  if (!Storage) return nullptr;
  for (int32_t I = Id - 1; I >= 0; --I)
    if (TgarDateIntervalItem* P = Storage->GetItem(I)) return P->RowId == RowId ? P : nullptr;
  return nullptr;
}

// Only the items before this one are tested; whether this item is itself disabled does not change
// the answer.
bool TgarDateIntervalItem::IsFirstEnabledInRow() const {
  for (TgarDateIntervalItem* P = PrevInRow(); P; P = P->PrevInRow())
    if (!P->IsDisabled()) return false;
  return true;
}

// ---- disabled periods ---------------------------------------------------------------------------

bool TgarDisabledDateIntervalItems::HitsItem(const TgarDateIntervalItem* Item, const TgarADateInterval* I) const {
  return Item && I && IntervalsIntersect(*Item, *I);
}

void TgarDisabledDateIntervalItems::AddRowInterval(int32_t RowId, TgarADateInterval* Interval) {
  // The interval is owned from the first line on, so it is freed when the row has no list. Lists
  // are made by LoadRowLists, which must therefore run before intervals are added.
  std::unique_ptr<TgarADateInterval> Owned(Interval);
  if (TgarMasterDateIntervalList* L = ByRow.ListOf(RowId)) L->Add(Owned.release());
}

// Periods common to all rows are tested first, then those of the item's own row. An interval
// captioned "E" counts only with IncludeMarked; IsItemDisabled passes false, so such a period does
// not disable an item there.
bool TgarDisabledDateIntervalItems::IsDisabled(const TgarDateIntervalItem& Item, bool IncludeMarked) const {
  auto Hits = [&](const TgarADateIntervalList* L) {
    if (!L) return false;
    for (int32_t I = 0; I < L->Count(); ++I) {
      const TgarADateInterval* D = L->GetItem(I);
      if (!IncludeMarked && D && D->GetCaption() == "E") continue;
      if (HitsItem(&Item, D)) return true;
    }
    return false;
  };
  return Hits(&Common) || Hits(ByRow.ListOf(Item.RowId));
}

std::unique_ptr<TgarADateIntervalList> TgarDisabledDateIntervalItems::CollectForCell(const TgarADateInterval& Column,
                                                                                    int32_t RowId) const {
  auto L = std::make_unique<TgarADateIntervalList>(false);
  Common.CollectIntersecting(Column, *L);
  if (const TgarMasterDateIntervalList* R = ByRow.ListOf(RowId)) R->CollectIntersecting(Column, *L);
  return L;
}

// A quick test without dates: false means no period can touch the row, while true only means that
// the dates still have to be compared.
bool TgarDisabledDateIntervalItems::MayHitRow(int32_t RowId) const {
  if (Common.Count() > 0) return true;
  const TgarMasterDateIntervalList* R = ByRow.ListOf(RowId);
  return R && R->Count() > 0;
}

void TgarDisabledDateIntervalItems::LoadRowLists(TDataSet* Rows, TField* IdField) {
  // Earlier row lists and their intervals are dropped, and each row with an Id starts with an
  // empty list. Common is left as it is. The walk leaves the dataset at its end.
  ByRow.Clear();
  ByRow.Grow(Rows->RecordCount() + 1);
  for (Rows->First(); !Rows->Eof(); Rows->Next())
    if (!IdField->IsNull()) {
      const int32_t Id = IdField->AsInteger();
      ByRow.SetItem(Id, std::make_unique<TgarRecordIntervalList>(Id));
    }
}

// ---- multi-selection ----------------------------------------------------------------------------

bool TgarRBSelection::Merge(const TgarRBSelection* Other) {
  // Selections of different rows, or ones that do not meet, are refused and this selection keeps
  // its dates.
  if (!Other || Other->MasterId != MasterId || !IntervalsIntersect(*this, *Other)) return false;
  BeginDate = std::min(BeginDate, Other->BeginDate);
  EndDate = std::max(EndDate, Other->EndDate);
  return true;
}

// Adds a period to a row's selections and joins it with those it meets, so that they become one.
// With 1 to 5 and 8 to 12 selected, adding 4 to 9 leaves a single selection from 1 to 12.
void TgarMultiSelectionManager::AddSelection(int32_t MasterId, TgarDate Begin, TgarDate End) {
  auto* S = new TgarRBSelection;
  S->MasterId = MasterId, S->BeginDate = Begin, S->EndDate = End;
  TgarMasterDateIntervalList* L = GetList(MasterId);
  // The selections met are gathered first, because removing them during the walk would shift the
  // indexes of the list.
  std::vector<TgarRBSelection*> Hit;
  for (int32_t I = 0; I < L->Count(); ++I)
    if (auto* O = dynamic_cast<TgarRBSelection*>(L->GetItem(I)); O && IntervalsIntersect(*S, *O)) Hit.push_back(O);
  if (!Hit.empty()) {
    bool All = true;
    // Merge stands before All in the expression so that it runs for every hit, even after one has
    // failed.
    for (TgarRBSelection* O : Hit) All = S->Merge(O) && All;
    if (All)
      for (TgarRBSelection* O : Hit) L->Remove(O);
  }
  L->Add(S);
}

bool TgarMultiSelectionManager::IsSelected(const TgarDateIntervalItem& Item) const {
  const TgarMasterDateIntervalList* L = FindList(Item.RowId);
  // An item counts as selected when its middle lies in a selection, so one that is merely touched
  // at its edge does not.
  return L && L->AnyContains(IntervalMiddle(Item));
}

// ---- storage ------------------------------------------------------------------------------------

TgarDateIntervalItemStorage::TgarDateIntervalItemStorage(TgarAbstractReservationData* Owner)
    : ReservationData(Owner), Editor(std::make_unique<TgarStorageEditor>(this)) {}
TgarDateIntervalItemStorage::~TgarDateIntervalItemStorage() {
  // The source dataset holds a listener that captures this storage, so it has to be taken off
  // before the storage goes away.
  DropOnDemand();
  Editor->EditedItem = nullptr;
  Editor->Copy.reset();
}

void TgarDateIntervalItemStorage::Clear() {
  // EditedItem points at an item owned by FItems and must be let go before the slots are emptied.
  Editor->EditedItem = nullptr;
  Editor->Copy.reset();
  FItems.clear();
  DropOnDemand();
}

void TgarDateIntervalItemStorage::DropOnDemand() {
  // FSource is null in a storage loaded in full, and also once the dataset has been destroyed, so
  // there may be no listener to remove.
  if (FSource) FSource->RemoveDestroyListener(this);
  FMade.Clear(), FRecordRuns.clear(), FRowIds.clear();
  FSource = nullptr, FIdField = FMasterField = nullptr;
  FFields.Clear();
}

// Ownership passes to the caller and the slot stays behind empty, so Count() and the Ids of the
// other items do not change.
std::unique_ptr<TgarDateIntervalItem> TgarDateIntervalItemStorage::Extract(int32_t Id) {
  if (Id < 0 || Id >= Count()) return nullptr;
  Settle(Id);
  return FItems.release(size_t(Id));
}

bool TgarDateIntervalItemStorage::IsGroupEnd(const TgarDateIntervalItem* Item, const TgarDateIntervalItem* Next) const {
  return !Next || Next->RowId != Item->RowId;
}

std::unique_ptr<TgarDateIntervalItem> TgarDateIntervalItemStorage::NewItem(int32_t Id, int32_t RowId) {
  auto I = CreateItem(Id, RowId);
  I->Storage = this;
  return I;
}

void TgarDateIntervalItemStorage::SelectionChanged(TgarDateIntervalItem* First, TgarDateIntervalItem* Last) {
  if (OnSelectionChange) OnSelectionChange(First, Last);
}

bool TgarDateIntervalItemStorage::CanSelectItems(int32_t First, int32_t Last) {
  // Both ends are included. An empty slot does not stand in the way, but a single disabled item
  // refuses the whole range.
  for (int32_t I = First; I <= Last; ++I)
    if (TgarDateIntervalItem* It = GetItem(I); It && It->IsDisabled()) return false;
  return true;
}

bool TgarDateIntervalItemStorage::IsItemDisabled(const TgarDateIntervalItem& Item) const {
  // False leaves periods captioned "E" out, so items under them can still be selected.
  return DisabledIntervals.IsDisabled(Item, false);
}

void TgarDateIntervalItemStorage::DeleteItem(int32_t Id) {
  if (Id < 0 || Id >= Count()) return;
  Settle(Id);
  FItems.reset(size_t(Id));
}

// The Id is the slot index, so the slots grow to reach it: Id 250 in a storage of 101 slots makes
// 251. A negative or taken Id throws, and the refused item is freed with the parameter.
TgarDateIntervalItem* TgarDateIntervalItemStorage::Put(std::unique_ptr<TgarDateIntervalItem> Item) {
  const int32_t Id = Item->Id;
  if (Id < 0) throw EgarBoardError("Некорректный идентификатор DateIntervalItem.Id");
  if (Id >= Count()) FItems.resize(size_t(Id) + 1);
  Settle(Id);
  if (FItems.get(size_t(Id))) throw EgarBoardError("Ошибка ключа DateIntervalItem.Id");
  FItems.reset(size_t(Id), std::move(Item));
  return FItems.get(size_t(Id));
}

void TgarDateIntervalItemStorage::LoadFromDataSet(TDataSet* Items) {
  TField* IdF = GetIdField(Items);
  TField* MasterF = GetMasterIdField(Items);
  if (!IdF || !MasterF) throw EgarBoardError("Не найдены поля Id или MasterId");
  TgarDataSetFieldList Fields;
  CreateFieldList(Items, Fields);
  // On-demand loading is tried only on an empty storage. When LoadOnDemand returns false it has
  // changed no member of the storage, so the full load below can start as if it had not been
  // tried.
  if (MakeOnDemand && FItems.empty() && CanMakeOnDemand(Fields) && LoadOnDemand(Items, IdF, MasterF)) {
    // ReadItem needs the field list long after this call, so the storage keeps it.
    FFields = std::move(Fields);
    return;
  }
  // A first guess that suits dense Ids: 100 records in an empty storage give 101 slots, enough for
  // Ids 0 to 100. Put makes room for higher ones, and unused slots stay null.
  FItems.resize(FItems.size() + size_t(Items->RecordCount()) + 1);
  for (Items->First(); !Items->Eof(); Items->Next()) {
    // Records without a key are passed over silently, as are items whose IsValid is false below.
    if (IdF->IsNull() || MasterF->IsNull()) continue;
    auto Item = NewItem(IdF->AsInteger(), MasterF->AsInteger());
    Item->LoadFromFields(Fields);
    if (Item->IsValid()) Put(std::move(Item));
  }
  // Group ends need the following item, so they are set in a second pass, in Id order and not in
  // record order. For Ids 2 and 3 in row 1 and Id 5 in row 4, items 3 and 5 become ends.
  TgarDateIntervalItem* Prev = nullptr;
  for (size_t I = 0; I < FItems.size(); ++I) {
    TgarDateIntervalItem* P = FItems.get(I);
    if (!P) continue;
    if (Prev) Prev->IsGroupEnd = IsGroupEnd(Prev, P);
    Prev = P;
  }
  if (Prev) Prev->IsGroupEnd = IsGroupEnd(Prev, nullptr);
}

std::vector<TgarDateIntervalItem*> TgarDateIntervalItemStorage::ItemsOfRow(int32_t RowId) const {
  std::vector<TgarDateIntervalItem*> L;
  if (RowId < 0) return L;
  // An item not read yet is of the row its record is.
  const TgarIdRuns* Own = IsOnDemand() ? RowItemIds(RowId) : nullptr;
  // Ids still unread and not listed for this row are skipped without calling GetItem, so asking
  // for one row does not read the records of the others. Items already read are judged by their
  // current RowId.
  for (int32_t Id = 0; Id < Count(); ++Id) {
    if (size_t(Id) < FMade.size() && FMade[size_t(Id)] == msUnread && (!Own || !Own->Contains(Id)))
      continue;
    if (TgarDateIntervalItem* P = GetItem(Id); P && P->RowId == RowId) L.push_back(P);
  }
  return L;
}

namespace {
// From this size up zero arrays are mapped pages of their own.
constexpr size_t ZeroMappedBytes = size_t(256) << 10;
}  // namespace

// ---- slots --------------------------------------------------------------------------------------

void* garZeroAllocate(size_t Bytes) {
  void* P = nullptr;
  // Both ways return zeroed memory. The limit is 262144 bytes: a request of that size is mapped,
  // one of 262143 comes from calloc.
  if (Bytes >= ZeroMappedBytes) {
    P = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping is not a null pointer, so it is turned into one for the common check below.
    if (P == MAP_FAILED) P = nullptr;
  } else
    P = std::calloc(1, Bytes);
  if (!P) throw std::bad_alloc();
  return P;
}

// Bytes must be the size given to garZeroAllocate, since it alone decides whether the block is
// unmapped or freed.
void garZeroFree(void* P, size_t Bytes) {
  if (!P) return;
  if (Bytes >= ZeroMappedBytes) munmap(P, Bytes);
  else std::free(P);
}

// Shrinking frees the items past N but keeps the array. Growing at least doubles it, so adding
// rising Ids one by one does not copy the slots each time: from 100 slots, a request for 101 makes
// room for 200 while the size becomes 101.
void TgarItemSlots::resize(size_t N) {
  for (size_t I = N; I < FSize; ++I) reset(I);
  if (N > FSlots.size()) {
    TgarZeroArray<TgarDateIntervalItem*> Bigger;
    Bigger.Reset(std::max(N, FSlots.size() * 2));
    for (size_t I = 0; I < FSize; ++I) Bigger[I] = FSlots[I];
    // The old slots are handed over, not freed with their items.
    std::swap(Bigger, FSlots);
  }
  FSize = N;
}

void TgarItemSlots::reset(size_t I, std::unique_ptr<TgarDateIntervalItem> P) {
  // The old item is held until the end of the function, so the slot already has its new value when
  // the old item is destroyed.
  std::unique_ptr<TgarDateIntervalItem> Old(FSlots[I]);
  FSlots[I] = P.release();
}

std::unique_ptr<TgarDateIntervalItem> TgarItemSlots::release(size_t I) {
  std::unique_ptr<TgarDateIntervalItem> P(FSlots[I]);
  FSlots[I] = nullptr;
  return P;
}

// Finds the last run that starts at or before K. With runs starting at positions 0 and 3 and first
// Ids 10 and 20, position 4 gives 20 + (4 - 3) = 21. K must be below size(), and the list must not
// be empty, or the step back would leave the array.
int32_t TgarIdRuns::operator[](size_t K) const {
  auto It = std::upper_bound(FRuns.begin(), FRuns.end(), K, [](size_t V, const TRun& R) { return V < R.Start; });
  --It;
  return It->FirstId + int32_t(K - It->Start);
}

bool TgarIdRuns::Contains(int32_t Id) const {
  auto It = std::upper_bound(FRuns.begin(), FRuns.end(), Id, [](int32_t V, const TRun& R) { return V < R.FirstId; });
  if (It == FRuns.begin()) return false;
  // A run does not store its length; it ends where the next one starts, or at FCount for the last.
  // For first Ids 10 and 20 at positions 0 and 3, Id 12 is inside (2 < 3) and Id 15 is not (5 < 3
  // fails). The halving needs first Ids in ascending order.
  const size_t End = It == FRuns.end() ? FCount : It->Start;
  --It;
  return size_t(Id - It->FirstId) < End - It->Start;
}

// Record numbers start at 1, so 0 means that no record has this Id. A run of 3 Ids from 10,
// beginning at record 5, gives record 7 for Id 12 and 0 for Id 13.
int32_t TgarDateIntervalItemStorage::RecordOf(int32_t Id) const {
  auto It = std::upper_bound(FRecordRuns.begin(), FRecordRuns.end(), Id,
                             [](int32_t V, const TRecordRun& R) { return V < R.FirstId; });
  if (It == FRecordRuns.begin()) return 0;
  --It;
  return Id - It->FirstId < It->Count ? It->FirstRecNo + (Id - It->FirstId) : 0;
}

// Notes where each Id's record is without building an item. Results are gathered in locals and
// moved into the members after the last check, so a false return leaves the storage as it was.
bool TgarDateIntervalItemStorage::LoadOnDemand(TDataSet* Items, TField* IdF, TField* MasterF) {
  // One pass over the keys only: each Id once, and the records of each row in their order.
  const int32_t N = Items->RecordCount();
  if (N <= 0) return false;
  // Ids past this are far apart: the load that makes every item takes them.
  const int64_t Most = int64_t(N) * 4 + 1024;
  std::vector<TRecordRun> Runs;
  std::unordered_map<int32_t, TgarIdRuns> Rows;
  int32_t Top = -1, LastRow = -1;
  TgarIdRuns* Row = nullptr;
  bool Refused = false;
  // A refusal returns false and also sets Refused, because the record walk below looks at the flag
  // and not at the result.
  auto Take = [&](int32_t RecNo, int32_t Id, int32_t Master) {
    // A bad key is refused by the load that makes every item, with its message.
    if (Id < 0 || Id >= Most) return !(Refused = true);
    // A run goes on only while Id and record number both rise by one, which lets RecordOf find a
    // record by subtraction. Ids 10, 11, 20 in records 1 to 3 give two runs: two Ids from 10 at
    // record 1, and one Id from 20 at record 3. A record skipped for a null key breaks the run
    // too.
    if (!Runs.empty() && Id == Runs.back().FirstId + Runs.back().Count &&
        RecNo == Runs.back().FirstRecNo + Runs.back().Count)
      ++Runs.back().Count;
    else
      Runs.push_back({Id, 1, RecNo});
    Top = std::max(Top, Id);
    // Records of one row often follow each other, so the map is searched only when the row
    // changes. The pointer stays valid as the map grows, since unordered_map does not move its
    // elements.
    if (!Row || Master != LastRow) Row = &Rows[Master], LastRow = Master;
    // Ids ascend along a row: the layout finds a row's items by halving over them.
    if (!Row->empty() && Row->back() >= Id) return !(Refused = true);
    Row->push_back(Id);
    return true;
  };
  // The keys straight from the store when the dataset keeps them so; else a walk of the records.
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Items);
  // V follows the order of the fields: Id first, then row. A null in either gives true without
  // calling Take, so that record is skipped and not refused.
  const bool Read = Client && ReadIntegerColumns(*Client, {IdF, MasterF}, [&](int32_t RecNo, const int32_t* V, uint32_t Nulls) {
    return Nulls || Take(RecNo, V[0], V[1]);
  });
  // If a key was already refused, the loop below ends at its first test, as Refused is still set.
  if (!Read) {
    int32_t RecNo = 0;
    for (Items->First(); !Items->Eof() && !Refused; Items->Next()) {
      ++RecNo;
      if (!IdF->IsNull() && !MasterF->IsNull()) Take(RecNo, IdF->AsInteger(), MasterF->AsInteger());
    }
  }
  // Top stays -1 when no record had both keys; the full load then deals with the dataset.
  if (Refused || Top < 0) return false;
  // A repeated Id (runs that meet) is refused by the full load too.
  std::sort(Runs.begin(), Runs.end(), [](const TRecordRun& A, const TRecordRun& B) { return A.FirstId < B.FirstId; });
  // Sorted runs need comparing only with their neighbour: three Ids from 10 end before 13, so a
  // run starting at 12 overlaps and is refused, while one starting at 13 is not. RecordOf relies
  // on the same order.
  for (size_t I = 1; I < Runs.size(); ++I)
    if (Runs[I - 1].FirstId + Runs[I - 1].Count > Runs[I].FirstId) return false;
  // A later read has no load to fail with a message, so one row that cannot promise its reads
  // sends the whole dataset to the full load.
  for (const auto& [Key, Ids] : Rows)
    if (!RowReadsCannotFail(Key)) return false;
  FRecordRuns = std::move(Runs);
  FRowIds = std::move(Rows);
  FMade.Reset(size_t(Top) + 1);
  // Count() covers every Id from now on, although the slots are still null; a null slot is final
  // only once its state is no longer msUnread.
  FItems.resize(size_t(Top) + 1);
  FSource = Items, FIdField = IdF, FMasterField = MasterF;
  // Items not made yet are not made once their records are gone (the board shows them no more).
  Items->AddDestroyListener(this, [this](TDataSet*) { FSource = nullptr; });
  return true;
}

// Reads one item from its record at most once. An Id goes from msUnread to msRead here and to
// msMade in MakeItem, which also sets its group end.
TgarDateIntervalItem* TgarDateIntervalItemStorage::ReadItem(int32_t Id) {
  if (Id < 0 || Id >= Count()) return nullptr;
  if (size_t(Id) >= FMade.size() || FMade[size_t(Id)] != msUnread) return FItems.get(size_t(Id));
  // Marked before the attempt, so an item that is missing, invalid or fails to load is not tried
  // again, and later calls return the null slot.
  FMade[size_t(Id)] = msRead;
  const int32_t RecNo = RecordOf(Id);
  if (!RecNo || !FSource || !FSource->Active() || RecNo > FSource->RecordCount()) return nullptr;
  // This moves the source dataset to the item's record and does not move it back, so code walking
  // that dataset must not ask for unread items on the way.
  FSource->SetRecNo(RecNo);
  // The records are the load's as long as the board shows them (a new load starts the storage again).
  if (FIdField->IsNull() || FIdField->AsInteger() != Id || FMasterField->IsNull()) return nullptr;
  auto Item = NewItem(Id, FMasterField->AsInteger());
  try {
    Item->LoadFromFields(FFields);
  } catch (const std::exception& E) {
    // The storage said its reads cannot fail; should one, the item is left out and told of.
    std::fprintf(stderr, "voyadesk: board item %d not read: %s\n", Id, E.what());
    return nullptr;
  }
  if (!Item->IsValid()) return nullptr;
  FItems.reset(size_t(Id), std::move(Item));
  return FItems.get(size_t(Id));
}

// Completes an item on first use, from a const method because callers only see a lookup. Id must
// lie within FMade, which is indexed here without a check.
TgarDateIntervalItem* TgarDateIntervalItemStorage::MakeItem(int32_t Id) const {
  auto* Self = const_cast<TgarDateIntervalItemStorage*>(this);
  TgarDateIntervalItem* Item = Self->ReadItem(Id);
  // The group end is already set for this Id, so its neighbours are not searched again.
  if (FMade[size_t(Id)] == msMade) return Item;
  Self->FMade[size_t(Id)] = msMade;
  if (!Item) return nullptr;
  // As the load that makes every item: the group ends where the next item says.
  TgarDateIntervalItem* Next = nullptr;
  // The next item is only read, not made: making it would look for its own next item, and so on
  // through the whole storage. If Id 6 has no item, making Id 5 goes on to 7 and compares the rows
  // of 5 and 7.
  for (int32_t N = Id + 1; N < Count() && !Next; ++N) Next = Self->ReadItem(N);
  Item->IsGroupEnd = IsGroupEnd(Item, Next);
  return Item;
}

std::vector<TgarDateIntervalItem*> TgarDateIntervalItemStorage::ItemsBetween(const TgarDateIntervalItem* First,
                                                                             const TgarDateIntervalItem* Last) const {
  std::vector<TgarDateIntervalItem*> L;
  // The range runs over Ids with both ends included and does not stop at a row's end; if First
  // comes after Last, the list is empty.
  if (!First || !Last) return L;
  for (int32_t I = First->Id; I <= Last->Id; ++I)
    if (TgarDateIntervalItem* It = GetItem(I)) L.push_back(It);
  return L;
}

std::vector<TgarDateIntervalItem*> TgarDateIntervalItemStorage::ItemsIntersecting(const TgarDateIntervalItem& Item) const {
  std::vector<TgarDateIntervalItem*> L;
  if (IsOnDemand()) {
    // The items made so far (edited ones among them) and, of those not made, each row's near ones.
    std::vector<int32_t> Ids;
    // Items already read are all candidates, since their dates may no longer be those of the
    // record and the halving in RowItemsNear cannot be relied on to find them.
    for (int32_t Id = 0; Id < Count(); ++Id)
      if (size_t(Id) >= FMade.size() || FMade[size_t(Id)] != msUnread) Ids.push_back(Id);
    std::vector<TgarDateIntervalItem*> Near;
    for (const auto& [RowId, Own] : FRowIds) RowItemsNear(RowId, Item.GetBeginDate(), Item.GetEndDate(), Near);
    for (TgarDateIntervalItem* P : Near) Ids.push_back(P->Id);
    // An item can come from both sources, so repeats are removed. Sorting also gives the ascending
    // Id order that the walk over all slots below produces.
    std::sort(Ids.begin(), Ids.end());
    Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
    // The Ids so far are only candidates, because RowItemsNear also returns neighbours outside the
    // period; this test decides.
    for (int32_t Id : Ids)
      if (TgarDateIntervalItem* P = GetItem(Id); P && IntervalsIntersect(Item, *P)) L.push_back(P);
    return L;
  }
  for (size_t I = 0; I < FItems.size(); ++I)
    if (TgarDateIntervalItem* P = FItems.get(I); P && IntervalsIntersect(Item, *P)) L.push_back(P);
  return L;
}

// Appends a row's items around a period while reading few of the others. It halves over the row's
// Ids, so it needs ends and begins to rise with the Ids within a row.
void TgarDateIntervalItemStorage::RowItemsNear(int32_t RowId, TgarDate From, TgarDate To,
                                               std::vector<TgarDateIntervalItem*>& Out) const {
  const TgarIdRuns* Ids = RowItemIds(RowId);
  if (!Ids || Ids->empty()) return;
  size_t Lo = 0, Hi = Ids->size();
  while (Lo < Hi) {
    const size_t Mid = Lo + (Hi - Lo) / 2;
    const TgarDateIntervalItem* I = GetItem((*Ids)[Mid]);
    // A null item moves the upper limit down, so the scan may start too early but does not skip an
    // item because of it.
    if (I && I->GetEndDate() < From) Lo = Mid + 1;
    else Hi = Mid;
  }
  // Starts one item before the first that ends at or after From, and stops after the first that
  // begins past To. For items 1-3, 4-6, 7-9 and 10-12 and the period 7 to 8, the halving finds
  // 7-9, and the result is 4-6, 7-9 and 10-12.
  for (size_t K = Lo > 0 ? Lo - 1 : 0; K < Ids->size(); ++K) {
    TgarDateIntervalItem* I = GetItem((*Ids)[K]);
    if (!I) continue;
    Out.push_back(I);
    if (I->GetBeginDate() > To) break;
  }
}

// An index of -1 means nothing is selected. No one is notified here; ClearSelection does that.
void TgarDateIntervalItemStorage::ResetSelection() {
  CurrentIndex = SelFirstIndex = SelLastIndex = SelRowId = -1;
  SelBeginDate = SelEndDate = 0;
}

bool TgarDateIntervalItemStorage::ClearSelection() {
  // Kept because the reset erases it and the grid has to be told which row lost the selection.
  const int32_t OldRow = SelRowId;
  ResetSelection();
  if (OldRow != -1)
    if (TgarAbstractDateGrid* G = GetGrid()) G->SelectedRowChanged(OldRow, -1);
  SelectionChanged(nullptr, nullptr);
  return true;
}

// Selects a range of Ids within one row. Every check comes before the first assignment, so a false
// return leaves the former selection in place and Changed false. CurrentIndex is not touched.
bool TgarDateIntervalItemStorage::SelectItems(int32_t First, int32_t Last, bool& Changed) {
  Changed = false;
  if (Last < First || !CanSelectItems(First, Last)) return false;
  TgarDateIntervalItem* F = GetItem(First);
  TgarDateIntervalItem* L = GetItem(Last);
  if (!F || !L || F->RowId != L->RowId) return false;
  if (OnCanSelectItems) {
    bool Allow = true;
    OnCanSelectItems(F, L, Allow);
    if (!Allow) return false;
  }
  // Compared before the indexes are overwritten; afterwards the difference would be lost.
  Changed = First != SelFirstIndex || Last != SelLastIndex;
  const int32_t OldRow = SelRowId;
  SelFirstIndex = First, SelLastIndex = Last;
  SelBeginDate = F->GetBeginDate(), SelEndDate = L->GetEndDate();
  SelRowId = F->RowId;
  TgarAbstractDateGrid* G = GetGrid();
  // The grid is told after all selection fields are set, so it finds the new state if it asks the
  // storage.
  if (OldRow != SelRowId && G) G->SelectedRowChanged(OldRow, SelRowId);
  SelectionChanged(F, L);
  // Choosing the same range again adds nothing to the multi-selection.
  if (Changed && G && G->MultiSelect) G->MultiSelection->AddSelection(SelRowId, SelBeginDate, SelEndDate);
  return true;
}

bool TgarDateIntervalItemStorage::IsItemSelected(const TgarDateIntervalItem& Item) const {
  // With nothing selected both limits are -1, and without the last test an item with Id -1 would
  // count as selected.
  if (Item.Id >= SelFirstIndex && Item.Id <= SelLastIndex && SelFirstIndex >= 0) return true;
  const TgarAbstractDateGrid* G = GetGrid();
  return G && G->MultiSelect && G->MultiSelection->IsSelected(Item);
}

TgarAbstractDateGrid* TgarDateIntervalItemStorage::GetGrid() {
  // The grid is remembered on first use; the const version below does the same lookup without
  // storing it.
  if (!FGrid && ReservationData) FGrid = ReservationData->Grid;
  return FGrid;
}
TgarAbstractDateGrid* TgarDateIntervalItemStorage::GetGrid() const {
  return FGrid ? FGrid : ReservationData ? ReservationData->Grid : nullptr;
}

// ---- loading ------------------------------------------------------------------------------------

void TgarReservationBoardParams::Assign(const TgarReservationBoardParams* Source) {
  if (!Source) return;
  // Checked before either date is copied, so a refused period leaves the old one whole. Equal
  // dates are accepted.
  if (Source->EndDate - Source->BeginDate < 0) throw EgarBoardError("Начальная дата больше конечной!");
  BeginDate = Source->BeginDate;
  EndDate = Source->EndDate;
}

// Reads nothing by itself; GetRecordInfo calls it with the dataset standing on the row's record.
void TgarRecordInfo::Load(TDataSet*) {}

TgarRecordInfo* TgarRecordInfoList::GetRecordInfo(int32_t RowId, bool CreateIfMissing) {
  if (auto* R = static_cast<TgarRecordInfo*>(GetItem(RowId))) return R;
  if (!CreateIfMissing || RowId < 0 || !Grid) return nullptr;
  TgarAbstractReservationData* Data = Grid->ReservationData.get();
  // Locate moves the current record, so an info is created only while the rows are being browsed,
  // not during an edit or insert.
  if (!Data || !Data->HasActiveRows() || Data->RowsDataSet->State() != dsBrowse) return nullptr;
  TDataSet* Rows = Data->RowsDataSet;
  TField* IdF = Data->Items->GetIdField(Rows);
  if (!IdF) return nullptr;
  Rows->DisableControls();
  // Controls are enabled again on every way out, including an exception from Locate or Load.
  struct TEnable {
    TDataSet* D;
    ~TEnable() { D->EnableControls(); }
  } Enable{Rows};
  // A row not found is not remembered, so the next call searches again. After a hit the dataset
  // stays on that row.
  if (!Rows->Locate(IdF->FieldName(), Variant(RowId), {})) return nullptr;
  auto Info = Grid->GetRecordInfoClass()(RowId, Grid);
  Info->Load(Rows);
  TgarRecordInfo* Raw = Info.get();
  SetItem(RowId, std::move(Info));
  return Raw;
}

void TgarRecordInfoList::ClearCells() {
  for (int32_t I = 0; I < Count(); ++I)
    if (auto* R = dynamic_cast<TgarRecordInfo*>(GetItem(I))) R->Cells.clear();
}

void TgarAbstractReservationData::Clear() {
  if (Items) Items->Clear();
  RowsDataSet = nullptr;
  Loaded = false;
}

bool TgarAbstractReservationData::HasActiveRows() const { return RowsDataSet && RowsDataSet->Active(); }

void TgarAbstractReservationData::Load(const TgarDataSetArray& DataSets) {
  Loaded = false;
  if (DataSets.size() < 2 || !DataSets[0] || !DataSets[1] || !DataSets[0]->Active() || !DataSets[1]->Active())
    throw EgarBoardError("Таблицы с данными для шахматки не существуют или не активны!");
  // Set before the items are loaded, because GetRecordInfo reaches the rows through this member.
  RowsDataSet = DataSets[0];
  try {
    Grid->LoadRecordInfos(DataSets[0], Grid->GetRecordInfoClass());
    Items->LoadFromDataSet(DataSets[1]);
    TField* IdF = Items->GetIdField(DataSets[0]);
    if (!IdF) throw EgarBoardError("Не найдены поля Id или MasterId");
    // The row lists start empty here, so a row's own disabled periods have to be added after the
    // load.
    Items->DisabledIntervals.LoadRowLists(DataSets[0], IdF);
  } catch (const std::exception& E) {
    // A load that fails halfway leaves no items and no rows dataset behind, so the board does not
    // show part of the data.
    Loaded = false;
    RowsDataSet = nullptr;
    Items->Clear();
    // The board's message takes the place of the cause, which goes to the program's error output.
    std::fprintf(stderr, "voyadesk: board data not loaded: %s\n", E.what());
    throw EgarBoardError("Ошибка загрузки данных в массив TDateIntervalItemList");
  }
  Loaded = true;
}

// ---- painters -----------------------------------------------------------------------------------

TgarRect TgarDateCellPainter::ItemRect(const TgarADateInterval& Item) const {
  // Only Left and Right are worked out; Top and Bottom keep the values of NoRect and are for the
  // caller to set.
  TgarRect Out = NoRect;
  auto XOf = [&](TgarDate D) {
    TgarRect Col;
    TgarDateColumnInfo* Info = Grid->GetColumnInfoAtDate(Col, D);
    // The date becomes a share of its column's width, or of the day when there is no column info.
    // A column from 100 to 140 and a share of 0.25 give 110.
    const double F = Info ? DateFraction(*Info, D) : D - std::floor(D);
    return Col.Left + int32_t(std::lround((Col.Right - Col.Left) * F));
  };
  Out.Left = XOf(Item.GetBeginDate());
  // An item running past the board is cut at the board's end; the begin is not cut here.
  Out.Right = XOf(std::min(Item.GetEndDate(), Grid->GetBoardEndDate()));
  return Out;
}

std::unique_ptr<TgarCaptionRect> TgarDateCellPainter::CreateCaptionItem(const TgarDateIntervalItem& Item,
                                                                        std::unique_ptr<TgarCaptionRect> D) const {
  // A caller may bring its own caption object; otherwise the grid's CaptionClass makes it, or a
  // plain one is used.
  if (!D) D = Grid->CaptionClass ? Grid->CaptionClass() : std::make_unique<TgarCaptionRect>();
  FillCaptionItem(Item, *D);
  return D;
}

void TgarDateCellPainter::FillCaptionItem(const TgarDateIntervalItem& Item, TgarCaptionRect& D) const {
  // Disabled wins over selected, and the item's own style is used only when neither holds.
  if (Item.IsDisabled()) D.Style = DisabledDrawStyle;
  else if (Item.IsSelected()) D.Style = SelectedDrawStyle;
  else Item.GetDrawStyle(D.Style);
  const TgarRect R = ItemRect(Item);
  D.Bounds.Left = R.Left, D.Bounds.Right = R.Right;
  D.Caption = Item.GetCaption();
  D.BorderFlags = bfLeft | bfTop | bfRight | bfBottom;
  D.Focused = Item.IsCurrent();
}

TgarDateCellPainter* TgarDateCellPainter::NextCell() const {
  // Steps one Quantum from the beginning of this column, not from an item's date. A painter
  // without a column has no neighbours.
  return ColumnInfo ? Grid->GetCellPainterAt(RowId, ColumnInfo->GetBeginDate() + Grid->Quantum) : nullptr;
}
TgarDateCellPainter* TgarDateCellPainter::PrevCell() const {
  return ColumnInfo ? Grid->GetCellPainterAt(RowId, ColumnInfo->GetBeginDate() - Grid->Quantum) : nullptr;
}

int32_t TgarDateCellPainter::FindItemIdByDay(int32_t Z, TgarDate Date) const {
  for (int32_t I = 0; I < GetItemCount(); ++I)
    if (TgarDateIntervalItem* It = GetItem(I);
        It && It->ZOrder == Z && std::floor(It->GetBeginDate()) == std::floor(Date))
      return It->Id;
  return -1;
}

int32_t TgarDateCellPainter::FindLastItemIdByDay(int32_t Z, TgarDate Date) const {
  // Searches from the back and compares the end day, so it finds the last item that ends on that
  // day.
  for (int32_t I = GetItemCount() - 1; I >= 0; --I)
    if (TgarDateIntervalItem* It = GetItem(I); It && It->ZOrder == Z && std::floor(It->GetEndDate()) == std::floor(Date))
      return It->Id;
  return -1;
}

void TgarListCellPainter::RemoveItem(int32_t Id) {
  Items.RemoveIf([Id](TgarDateIntervalItem* I) { return I->Id == Id; });
}

std::unique_ptr<TgarDrawCellInfo> TgarListCellPainter::CreateDrawCellInfo() {
  if (Items.empty()) return nullptr;
  auto Info = std::make_unique<TgarDrawCellInfo>();
  for (TgarDateIntervalItem* I : Items) Info->Add(CreateCaptionItem(*I));
  return Info;
}

int32_t TgarDateCellPainterContainer::Add(std::unique_ptr<TgarDateCellPainter> P) {
  // The count before the insertion is the new painter's position, and this is the number by which
  // the cell store refers to it.
  P->Index = Count();
  FList.push_back(std::move(P));
  return Count() - 1;
}

void TgarDateCellPainterContainer::Clear() {
  if (Grid && Grid->RecordInfos) Grid->RecordInfos->ClearCells();
  // The cell store holds indexes into this list: they go with it.
  if (Grid) Grid->ResetCellValues(), Grid->ForgetLaidOutCells();
  FList.clear();
}

void TgarDateColumnInfoList::Put(std::unique_ptr<TgarDateColumnInfo> Info) {
  if (!Info) return;
  const int32_t I = Info->ColumnIndex;
  // The column index is the slot, as with items in the storage: gaps stay null, and a negative or
  // taken index throws.
  if (I < 0) throw EgarBoardError("Некорректный идентификатор столбца");
  if (I >= Count()) FItems.resize(size_t(I) + 1);
  if (FItems[size_t(I)]) throw EgarBoardError("Ошибка ключа DateColumnInfo.Id");
  FItems[size_t(I)] = std::move(Info);
}

std::unique_ptr<TgarDrawCellInfo> TgarDisabledDateIntervalItemsPainter::CreateDrawCellInfo() {
  if (!Intervals) return nullptr;
  auto Info = std::make_unique<TgarDrawCellInfo>();
  // A scratch painter gives the intervals' extents in the painted column.
  struct TExtent : TgarDateCellPainter {
    using TgarDateCellPainter::TgarDateCellPainter;
    // These overrides only make the type complete; ItemRect uses the grid and none of them.
    void AddItem(TgarDateIntervalItem*) override {}
    TgarDateIntervalItem* GetItem(int32_t) const override { return nullptr; }
    int32_t GetItemCount() const override { return 0; }
    std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override { return nullptr; }
  } Extent(Grid);
  for (int32_t I = 0; I < Intervals->Count(); ++I) {
    const TgarADateInterval* D = Intervals->GetItem(I);
    auto* B = Info->AddNew<TgarFillCellBlending>();
    D->GetDrawStyle(B->Style);
    // The top byte of the brush colour serves as opacity: 0x80FF0000 gives 0x80, which is 128.
    B->Alpha = uint8_t(B->Style.BrushColor >> 24);
    B->SpanFromBounds = true;
    B->Bounds = Extent.ItemRect(*D);
  }
  // The list is used up by one call, so a second call returns null until Intervals is set again.
  Intervals.reset();
  return Info;
}

TgarDateGridAreaItemList::TgarDateGridAreaItemList(TgarAbstractDateGrid* G) : Grid(G) {
  FrameItem.UseBounds = true;
  FrameItem.FramePenStyle = psDot;
  FrameItem.Style.PenColor = 0x00008000;
  FrameItem.Style.PenWidth = 1;
}

int32_t TgarDateGridAreaItemList::AddArea(int32_t FirstRowId, int32_t LastRowId, TgarDate Begin, TgarDate End) {
  FAreas.push_back({FirstRowId, LastRowId, Begin, End});
  Grid->InvalidateRect(Grid->AreaRect(FAreas.back()));
  return Count() - 1;
}

// Later areas move down by one, so indexes returned by AddArea change: after deleting 1, the area
// that was 2 is 1. An index out of range is ignored.
void TgarDateGridAreaItemList::DeleteArea(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  // The rectangle is taken while the area still exists, as it has to be repainted after the
  // removal.
  const TgarRect R = Grid->AreaRect(FAreas[size_t(Index)]);
  FAreas.erase(FAreas.begin() + Index);
  Grid->InvalidateRect(R);
}

void TgarDateGridAreaItemList::DrawAreas(int32_t RowId, TgarCanvas& Canvas, const TgarRect& Cell, const TgarRect& Local,
                                         TgarDate Begin, TgarDate End) {
  const TgarDateInterval Column(DefaultDrawStyle, Begin, End, {});
  for (const auto& A : FAreas) {
    if (A.FirstRowId > RowId || RowId > A.LastRowId) continue;
    const TgarDateInterval Period(DefaultDrawStyle, A.BeginDate, A.EndDate, {});
    // An area that only touches the column's edge has an overlap of zero and is not drawn in it.
    if (OverlapLength(Period, Column) <= 0) continue;
    const TgarRect R = Grid->AreaRect(A);
    // The area is given in grid coordinates, but drawing happens in those of the cell: a left edge
    // of 300 in a cell starting at 250 becomes 50. The height comes from the cell, so the frame
    // spans it fully.
    FrameItem.Bounds = {R.Left - Cell.Left, Local.Top, R.Right - Cell.Left, Local.Bottom};
    FrameItem.Draw(Canvas, Local);
  }
}

// ---- storage editor -----------------------------------------------------------------------------

bool TgarStorageEditor::IsStored(const TgarDateIntervalItem* Item) const {
  // The pointer is compared, not just the Id, so the working copy of an item does not pass as
  // stored.
  return Item && Storage->GetItem(Item->Id) == Item;
}

void TgarStorageEditor::UpdateCells(TgarDateIntervalItem* New, TgarDateIntervalItem* Old) {
  // A null Old means an insertion and a null New a deletion; with both set, the item has changed.
  if (TgarAbstractDateGrid* G = Storage->GetGrid()) G->ApplyChange(New, Old);
}

void TgarStorageEditor::EnsureIdle() {
  if (!IsEditing()) return;
  // An open change is dropped only if DiscardAllowed is set; otherwise the new operation stops
  // here and the copy is kept.
  if (!DiscardAllowed) throw EgarBoardError("Нельзя редактировать кэш не пуст");
  Cancel();
}

void TgarStorageEditor::BeginInsert(int32_t Id, int32_t RowId, const TgarDateIntervalItem* Prototype) {
  EnsureIdle();
  std::unique_ptr<TgarDateIntervalItem> New = Prototype ? Prototype->NewInstance(Id, RowId) : nullptr;
  if (!New) New = Storage->NewItem(Id, RowId);
  New->Storage = Storage;
  Copy = std::move(New);
  // A copy without an EditedItem marks an insertion. The storage is not touched yet, so a taken Id
  // shows up only in Post.
  EditedItem = nullptr;
}

bool TgarStorageEditor::BeginEdit(TgarDateIntervalItem* Item) {
  // Runs before the item is checked, so an open change may be discarded even when this method then
  // returns false.
  EnsureIdle();
  if (!IsStored(Item) || !Item->CanEdit()) return false;
  std::unique_ptr<TgarDateIntervalItem> New = Item->NewInstance(Item->Id, Item->RowId);
  // NewInstance may give null, and the storage's own kind of item is used instead.
  if (!New) New = Storage->NewItem(Item->Id, Item->RowId);
  New->Storage = Storage;
  New->Assign(*Item);
  Copy = std::move(New);
  EditedItem = Item;
  Item->Invalidate();
  return true;
}

void TgarStorageEditor::Cancel() {
  if (EditedItem) {
    TgarDateIntervalItem* Was = EditedItem;
    // Cleared before the repaint, so the item no longer reports that it is being edited.
    EditedItem = nullptr;
    Was->Invalidate();
  }
  Copy.reset();
}

void TgarStorageEditor::Post() {
  if (!Copy) return;
  if (!EditedItem) {
    // Put takes the item by value, so Copy is empty afterwards even if the Id is refused with an
    // exception.
    TgarDateIntervalItem* Put = Storage->Put(std::move(Copy));
    UpdateCells(Put, nullptr);
    return;
  }
  // Ends the edit on every way out, but only after the grid has been updated below.
  struct TDone {
    TgarStorageEditor* E;
    ~TDone() { E->Copy.reset(), E->EditedItem = nullptr; }
  } Done{this};
  TgarDateIntervalItem* Edited = EditedItem;
  // The stored object is changed in place so that pointers to it stay valid; the backup keeps its
  // old values for the grid to compare.
  std::unique_ptr<TgarDateIntervalItem> Backup = Edited->NewInstance(Edited->Id, Edited->RowId);
  if (!Backup) Backup = Storage->NewItem(Edited->Id, Edited->RowId);
  Backup->Storage = Storage;
  Backup->Assign(*Edited);
  // When Assign returns false the cells are left as they are and the item is only repainted.
  if (Edited->Assign(*Copy)) UpdateCells(Edited, Backup.get());
  else Edited->Invalidate();
}

bool TgarStorageEditor::DeleteItem(TgarDateIntervalItem* Item) {
  if (!IsStored(Item) || !Item->CanEdit()) return false;
  // Cancelled while the item still exists, otherwise EditedItem would point at a freed object.
  if (EditedItem == Item) Cancel();
  // The item is out of the storage but alive while the grid updates, and is freed on return. The
  // caller must not use Item after a true result.
  std::unique_ptr<TgarDateIntervalItem> Owned = Storage->Extract(Item->Id);
  UpdateCells(nullptr, Owned.get());
  return true;
}

bool TgarStorageEditor::CommitThroughDBEditor() {
  if (!DBEditor) throw EgarBoardError("Не устанвлен интерфейс DBEditor");
  bool Accepted = true;
  DBEditor->ValidateChange(EditedItem, Copy.get(), Accepted);
  // A refused change stays open, so it can be corrected and committed again.
  if (!Accepted) return false;
  // Taken before Post, which clears both EditedItem and Copy. For an insertion the pointer stays
  // good, because Put moves the ownership and not the object.
  TgarDateIntervalItem* Target = EditedItem ? EditedItem : Copy.get();
  Post();
  DBEditor->ChangeApplied(Target);
  return true;
}
