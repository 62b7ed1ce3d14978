/*
 * Lays clusters, runs over the day cells of a row, on a date board and lets the user add, stretch
 * and delete them. Cells and clusters share one item storage, while the cluster storage keeps a
 * further list per row; adding, deleting and rolling back must update both and then the lanes that
 * stack overlapping clusters. A selection goes through the storage's editor, whose working copy
 * becomes the new cluster or the new period of an existing one, and a finished change is announced
 * through OnChanged. Groups of changes can be wrapped in one save point, which may cover a client
 * data set as well.
 */
#include "boards/clusters/vkcClasterDateGrid.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"

namespace {
TvkcClasterDateGridItem* AsCell(TgarDateIntervalItem* I) { return dynamic_cast<TvkcClasterDateGridItem*>(I); }
TvkcClasterItem* AsClaster(TgarDateIntervalItem* I) { return dynamic_cast<TvkcClasterItem*>(I); }
// Cuts a span to the column: -0.25 to 0.5 becomes 0 to 0.5.
TgarSpan Clamp(double From, double To) { return {std::clamp(From, 0.0, 1.0), std::clamp(To, 0.0, 1.0)}; }
}  // namespace

// ---- cells ---------------------------------------------------------------------------------------

void TvkcClasterDateGridItem::GetDrawStyle(TgarDrawStyle& S) const {
  S = DefaultDrawStyle;
  S.BrushColor = 0x00FFFFFF;
  S.PenColor = 0x00808080;
}

void TvkcClasterDateGridItem::LoadFromFields(const TgarDataSetFieldList& F) {
  // The positions are those of CreateFieldList: first the begin, then the end. A data set lacking
  // either field stops the load.
  if (!F[0] || !F[1]) throw EgarBoardError("Не найдены поля BeginDate или EndDate");
  SetPeriod(F[0]->AsDateTime(), F[1]->AsDateTime());
  LoadRowValues(F[0]->DataSet());
}

std::string TvkcClasterDateGridItem::GetHintText() const { return IsSelected() ? GetEditHint() : std::string(); }

std::unique_ptr<TgarDateIntervalItem> TvkcClasterDateGridItem::NewInstance(int32_t Id, int32_t RowId) const {
  return std::make_unique<TvkcClasterDateGridItem>(Id, RowId);
}

// Tells on which side Other adjoins this cell: 1 before it, 2 after it, 0 neither. Only cells of
// the same row and ZOrder count, and the gap must be longer than nothing and shorter than a day. A
// cell that ends at noon and one that starts at 14:00 have a gap of about 0.083 and adjoin; two
// that touch exactly have no gap to fill and give 0.
int32_t TvkcClasterDateGridItem::GetAdjacency(const TvkcClasterDateGridItem* Other) const {
  if (!Other || Other->RowId != RowId || Other->ZOrder != ZOrder) return 0;
  const double After = Other->GetBeginDate() - GetEndDate();
  if (After > 0 && After < 1) return 2;
  const double Before = GetBeginDate() - Other->GetEndDate();
  if (Before > 0 && Before < 1) return 1;
  return 0;
}

std::unique_ptr<TgarDrawItem> TvkcClasterDateGridItem::CreateDrawItem() const {
  // A selected cell drops its own style, heights and caption and becomes a plain bordered block in
  // the selection style, so the selection looks the same over any cell.
  if (IsSelected()) {
    auto D = std::make_unique<TgarCaptionRect>();
    D->Style = SelectedDrawStyle;
    D->BorderFlags = bfLeft | bfTop | bfRight | bfBottom;
    return D;
  }
  auto D = std::make_unique<TgarGradCaptionRect>();
  GetDrawStyle(D->Style);
  D->Heights = GetHeights();
  D->FrameColor = clNoColor;
  D->Caption = GetCaption();
  return D;
}

std::unique_ptr<TgarDrawItem> TvkcClasterDateGridItem::CreateEditDrawItem() const {
  auto D = std::make_unique<TgarCaptionRect>();
  GetDrawStyle(D->Style);
  D->Caption = GetCaption();
  return D;
}

// ---- clusters ------------------------------------------------------------------------------------

TvkcClasterItemStorage* TvkcClasterItem::ClasterStorage() const {
  // Null for a cluster not yet attached to this kind of storage; callers have to test for it.
  auto* S = dynamic_cast<TvkcClasterDateGridItemStorage*>(Storage);
  return S && S->ClasterGrid ? S->ClasterGrid->GetClasterStorage() : nullptr;
}

std::unique_ptr<TgarDateIntervalItem> TvkcClasterItem::NewInstance(int32_t Id, int32_t RowId) const {
  return std::make_unique<TvkcClasterItem>(Id, RowId);
}

void TvkcClasterItem::GetDrawStyle(TgarDrawStyle& S) const {
  S = SelectedDrawStyle;
  if (IsEditing()) S.BrushColor = 0x00FFFFFF, S.PenColor = 0x00FF0000;
  else S.BrushColor = 0x00FFF9F3, S.PenColor = 0;
  S.FontColor = 0;
}

TgarSpan TvkcClasterItem::GetHeights() const {
  int32_t N = 1;
  if (auto* S = dynamic_cast<TvkcClasterDateGridItemStorage*>(Storage); S && S->ClasterGrid)
    if (TvkcClasterDateGridRecordInfo* R = S->ClasterGrid->GetRowInfo(RowId)) N = R->Lanes();
  // A single lane takes the row from 5 to 95 percent. With more lanes the margin is 5 percent of a
  // lane: lane 2 of 2 runs from (1 + 0.05) / 2 = 0.525 to (2 - 0.05) / 2 = 0.975.
  if (N <= 1) return {0.05, 0.95};
  const double L = LaneOrOne();
  return {((L - 1) + 0.05) / N, (L - 0.05) / N};
}

bool TvkcClasterItem::CanEdit() const {
  // A rollback has to remove and restore clusters whose flags forbid editing, so the flags are
  // passed over while it runs.
  if (TvkcClasterItemStorage* S = ClasterStorage(); S && S->RollbackInProgress) return true;
  return GetEditFlags() != 0;
}

bool TvkcClasterItem::Assign(const TgarDateIntervalItem& Other) {
  // Compared before SetPeriod overwrites the period. Only a different period counts as a change;
  // lane and state are copied without showing in the result.
  const bool Changed = Other.GetBeginDate() != GetBeginDate() || Other.GetEndDate() != GetEndDate();
  ZOrder = Other.ZOrder;
  if (auto* C = dynamic_cast<const TvkcClasterItem*>(&Other)) {
    // The values the other one's SetPeriod received (day values on boards that show moments).
    SetPeriod(C->GetStoredPeriod().Begin, C->GetStoredPeriod().End);
    // Lane and state travel with the period, which lets a rollback restore the row's stacking and
    // the saved or unsaved mark of each cluster.
    Lane = C->Lane;
    State = C->State;
  }
  return Changed;
}

std::unique_ptr<TgarDrawItem> TvkcClasterItem::CreateDrawItem() const {
  auto D = std::make_unique<TgarGradCaptionRect>();
  GetDrawStyle(D->Style);
  D->Heights = GetHeights();
  D->FrameColor = 0;
  D->Caption = GetCaption();
  return D;
}

std::unique_ptr<TgarDrawItem> TvkcClasterItem::CreateEditDrawItem() const {
  auto D = std::make_unique<TgarHVCaptionRect>();
  // Partly transparent, so the cells beneath the dragged period still show through.
  D->Alpha = 200;
  D->FramePenStyle = psDot;
  D->Heights = GetHeights();
  D->Style = SelectedDrawStyle;
  D->Style.BrushColor = 0x003399FF;
  D->Caption = GetCaption();
  return D;
}

bool TvkcClasterItem::ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells) {
  if (Cells.empty()) return false;
  // The cells must come in date order, as only the first and the last are read. Their stored
  // values are used, not the shown ones, because SetPeriod expects unadjusted input.
  SetPeriod(Cells.front()->GetStoredPeriod().Begin, Cells.back()->GetStoredPeriod().End);
  return true;
}

// ---- the board's storage and data ------------------------------------------------------------------

TvkcClasterDateGridItemStorage::TvkcClasterDateGridItemStorage(TgarAbstractReservationData* Owner,
                                                               TvkcClasterDateGrid* Grid)
    : TgarDateIntervalItemStorage(Owner), ClasterGrid(Grid) {}

void TvkcClasterDateGridItemStorage::CreateFieldList(TDataSet* D, TgarDataSetFieldList& F) {
  F.Add(D->FindField("BeginDate"));
  F.Add(D->FindField("EndDate"));
}

// The sign of Id picks the kind: a negative one asks for a cluster, anything else for a cell with
// that id. With 40 items present the next cluster gets index 40.
std::unique_ptr<TgarDateIntervalItem> TvkcClasterDateGridItemStorage::CreateItem(int32_t Id, int32_t RowId) {
  // Indexes only grow: a cluster never takes the index of a deleted one, which a save point may
  // still want back.
  if (Id < 0) return ClasterGrid->CreateClasterItem(Count(), RowId);
  return ClasterGrid->CreateGridItem(Id, RowId);
}

bool TvkcClasterDateGridItemStorage::CanSelectItems(int32_t First, int32_t Last) {
  // Until the cluster storage is hooked in as the editor's DB editor nothing limits a selection.
  // After that it may only cover cells on which a cluster could lie.
  if (!Editor->HasDBEditor()) return true;
  return ClasterGrid->GetClasterStorage()->IsValidCellRange(GetItem(First), GetItem(Last));
}

void TvkcClasterDateGridItemStorage::SelectionChanged(TgarDateIntervalItem* A, TgarDateIntervalItem* B) {
  TgarDateIntervalItemStorage::SelectionChanged(A, B);
  // During an edit the working copy follows the selection, which is how dragging stretches a
  // cluster. Moving the selection to another row gives up the edit, since a cluster does not
  // change rows.
  if (A && B && Editor->IsEditing()) {
    if (A->RowId != Editor->Copy->RowId) Editor->Cancel();
    else if (auto* Copy = AsCell(Editor->Copy.get()); Copy && AsCell(A) && AsCell(B))
      Copy->SetPeriod(AsCell(A)->GetStoredPeriod().Begin, AsCell(B)->GetStoredPeriod().End);
  }
  // Comes after the copy has been updated. A cleared selection ends the edit inside this call.
  if (Editor->HasDBEditor()) ClasterGrid->GetClasterStorage()->CellRangeChanged(A, B);
}

TvkcClasterDateGridData::TvkcClasterDateGridData(TvkcClasterDateGrid* Grid)
    : TgarAbstractReservationData(Grid), ClasterGrid(Grid) {}

void TvkcClasterDateGridData::Clear() {
  TgarAbstractReservationData::Clear();
  // The clusters went with the items: the storage's lists and save point would point at nothing.
  if (TvkcClasterItemStorage* S = ClasterGrid->ExistingClasterStorage()) S->ItemsCleared();
}

std::unique_ptr<TgarDateIntervalItemStorage> TvkcClasterDateGridData::CreateItemStorage() {
  return std::make_unique<TvkcClasterDateGridItemStorage>(this, ClasterGrid);
}

// ---- notices -------------------------------------------------------------------------------------

bool TvkcChangedInfoHandler::PostNotice(std::unique_ptr<TvkcChangedInfo> Info) {
  // While locked, notices are dropped, not queued.
  if (Locked) return false;
  const bool Some = Info && Info->GetKind() != 0;
  // There is one slot only: a notice that was not fired yet is replaced by the newer one. The
  // result tells whether the new notice reports a change at all.
  Pending = std::move(Info);
  return Some;
}

void TvkcChangedInfoHandler::FireNotice() {
  if (Locked || !Pending) return;
  // The slot is emptied before the handler runs, so a handler that changes the board and posts its
  // own notice does not destroy the one still being read.
  std::unique_ptr<TvkcChangedInfo> Info = std::move(Pending);
  Storage->ApplyChangedInfo(*Info);
}

// ---- the cluster storage ---------------------------------------------------------------------------

TvkcClasterItemStorage::TvkcClasterItemStorage(TvkcClasterDateGrid* Grid) : Grid(Grid) {}
TvkcClasterItemStorage::~TvkcClasterItemStorage() = default;

TgarDateIntervalItemStorage& TvkcClasterItemStorage::Items() const { return *Grid->GetItemStorage(); }
TgarStorageEditor& TvkcClasterItemStorage::Editor() const { return *Items().Editor; }

void TvkcClasterItemStorage::RemoveFromRow(TvkcClasterItem* C) {
  if (TgarMasterDateIntervalList* L = FindList(C->RowId)) L->Remove(C);
}

void TvkcClasterItemStorage::ValidateChange(TgarDateIntervalItem*, TgarDateIntervalItem*, bool& Accepted) {
  Accepted = true;
}

bool TvkcClasterItemStorage::CanFollow(const TvkcClasterDateGridItem* Prev, const TvkcClasterDateGridItem* Next) const {
  // Neighbouring cells of one cluster must share a ZOrder. Null counts as a match, so the first
  // cell of a range needs no special case.
  return !Prev || !Next || Prev->ZOrder == Next->ZOrder;
}

bool TvkcClasterItemStorage::CheckCells(const TvkcCellList& Cells) const {
  // An empty range is not valid. CellsBetween returns one for reversed or mixed-row input, so such
  // selections are refused here without tests of their own.
  if (Cells.empty()) return false;
  const TvkcClasterDateGridItem* Prev = nullptr;
  for (const TvkcClasterDateGridItem* C : Cells) {
    if (!C || C->IsDisabled() || !CanFollow(Prev, C)) return false;
    Prev = C;
  }
  return true;
}

void TvkcClasterItemStorage::ApplyChangedInfo(const TvkcChangedInfo& Info) {
  if (Info.GetKind() != 0 && OnChanged) OnChanged(this, Info);
}

TvkcCellList TvkcClasterItemStorage::CellsBetween(TvkcClasterDateGridItem* First, TvkcClasterDateGridItem* Last) const {
  TvkcCellList L;
  // Relies on the ids of a row's cells rising with their dates. A missing end, two different rows
  // or a reversed pair give an empty list.
  if (!First || !Last || First->RowId != Last->RowId || First->Id > Last->Id) return L;
  for (TgarDateIntervalItem* I : Items().ItemsBetween(First, Last)) L.push_back(AsCell(I));
  return L;
}

TvkcCellList TvkcClasterItemStorage::CellsUnder(int32_t RowId, TgarDate Begin, TgarDate End) const {
  // Turns a period into the cells it touches: the first cell on the begin day to the last cell on
  // the end day. If either day has no painter for this row the list is empty, and callers take
  // that as no valid place.
  TgarDateCellPainter* PB = Grid->GetCellPainterAt(RowId, Begin);
  TgarDateCellPainter* PE = Grid->GetCellPainterAt(RowId, End);
  if (!PB || !PE) return {};
  return CellsBetween(AsCell(Items().GetItem(PB->FindItemIdByDay(0, Begin))),
                      AsCell(Items().GetItem(PE->FindLastItemIdByDay(0, End))));
}

TvkcClasterItem* TvkcClasterItemStorage::AddClaster(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell) {
  // Null means the cluster was refused and nothing was added. The checks run before an insert is
  // opened, so a refusal up to that point leaves the editor untouched.
  if (!FirstCell || !LastCell || FirstCell->RowId != LastCell->RowId) return nullptr;
  const TvkcCellList Cells = CellsBetween(FirstCell, LastCell);
  if (Cells.empty() || !CheckCellList(Cells)) return nullptr;
  const int32_t Row = FirstCell->RowId;
  if (!CanAddClaster(Row, Cells.front()->Begin, Cells.back()->End)) return nullptr;
  TgarStorageEditor& E = Editor();
  TvkcClasterItem* Result = nullptr;
  try {
    // The editor's copy is the future cluster itself: the commit puts that same object into the
    // item storage, so New can still be used afterwards.
    E.BeginInsert(-1, Row);
    auto* New = AsClaster(E.Copy.get());
    if (New && CanEditClaster(New) && New->ApplyCells(Cells) && E.CommitThroughDBEditor()) {
      // The selection may be cleared only after the commit. While the insert is open an empty
      // selection would cancel it by way of CellRangeChanged.
      Grid->SelectItem(-1, false);
      // The item storage knows the cluster now, but finding, lanes and saving work from the row
      // lists, so it has to go in there as well.
      AddToRow(New);
      UpdateLanes(Row);
      AfterClasterPosted(New);
      // State 2 marks a cluster added on the board. PostEdit leaves that mark in place, so a later
      // edit does not turn a new cluster into a merely changed one.
      New->State = 2;
      Result = New;
    }
  } catch (...) {
    // Only an insert left open is cancelled; an edit of an existing cluster has an EditedItem and
    // is not touched. The same test follows below for an insert refused without an exception.
    if (E.IsEditing() && !E.EditedItem) E.Cancel();
    throw;
  }
  if (E.IsEditing() && !E.EditedItem) E.Cancel();
  return Result;
}

bool TvkcClasterItemStorage::AddClasterAndNotify(TvkcClasterDateGridItem* FirstCell, TvkcClasterDateGridItem* LastCell) {
  // Permission is tested here, under action 1, and not in AddClaster, so code that calls
  // AddClaster directly neither asks for it nor sends a notice. Action 2 stands for changing and 3
  // for deleting.
  if (!IsActionAllowed(1)) return false;
  TvkcClasterItem* C = AddClaster(FirstCell, LastCell);
  if (C) NotifyItem(C);
  return C != nullptr;
}

void TvkcClasterItemStorage::AddClasterByIndex(int32_t First, int32_t Last) {
  AddClasterAndNotify(AsCell(Items().GetItem(First)), AsCell(Items().GetItem(Last)));
}

void TvkcClasterItemStorage::BeginEditClaster(TvkcClasterItem* C) {
  if (!C || !C->CanBeginEdit() || !Editor().BeginEdit(C)) return;
  // The cells under the cluster become the selection, so the user goes on with the ordinary
  // selection keys and mouse.
  const TvkcCellList Cells = CellsUnder(C->RowId, C->Begin, C->End);
  if (Cells.empty()) return;
  if (Grid->SelectItemsAndRepaint(Cells.front()->Id, Cells.back()->Id)) {
    // Anchor and cursor are placed on the cluster's two ends; the next stretching then starts from
    // its real extent and not from the last click.
    Grid->Anchor = Cells.front()->Id;
    Grid->Cursor = Cells.back()->Id;
  }
}

bool TvkcClasterItemStorage::PostEdit() {
  // Only a forbidden change closes the edit. The refusals further down return false and leave it
  // open, so the user can pick another period.
  if (!IsActionAllowed(2)) {
    CancelEdit();
    return false;
  }
  TgarStorageEditor& E = Editor();
  auto* Copy = AsClaster(E.Copy.get());
  if (!Copy) return false;
  // An insert has no edited item yet, so the copy itself is the cluster to be posted. Otherwise
  // the copy holds the proposed values and EditedItem the current ones.
  const bool Insert = E.EditedItem == nullptr;
  TvkcClasterItem* Edited = Insert ? Copy : AsClaster(E.EditedItem);
  if (!Edited) return false;
  const int32_t Row = Copy->RowId;
  // The cells are looked up again from the copy's period, and ApplyCells then fits the copy to
  // their edges, as a drag may have left it somewhere in between.
  const TvkcCellList Cells = CellsUnder(Row, Copy->Begin, Copy->End);
  if (!CanEditClaster(Copy) || !CheckCellList(Cells) || !Copy->ApplyCells(Cells)) return false;
  // The current cluster compares itself with the proposed copy and can still refuse, before
  // anything is stored.
  if (!Edited->CanChange(*Copy)) return false;
  if (!E.CommitThroughDBEditor()) return false;
  if (Insert) AddToRow(Edited);
  // Needed for a plain change too, since a new period can create or remove an overlap with other
  // clusters of the row.
  UpdateLanes(Row);
  Grid->SelectItem(-1, false);
  AfterClasterPosted(Edited);
  if (Edited->State != 2) Edited->State = 3;
  NotifyItem(Edited);
  return true;
}

void TvkcClasterItemStorage::CancelEdit() {
  // The editor goes first. If the selection were cleared while the edit was open, CellRangeChanged
  // would call this method again.
  Editor().Cancel();
  if (Grid->HasSelectedItem()) Grid->SelectItem(-1, false);
}

bool TvkcClasterItemStorage::DeleteClaster(TvkcClasterItem* C) {
  if (!IsActionAllowed(3) || !C || !C->CanDelete()) return false;
  // Makes sure that the storage still holds this very object under its id, not another item that
  // has taken the place.
  if (Items().GetItem(C->Id) != C || !C->CanEdit()) return false;
  // Kept aside because C must not be read once the item has been deleted.
  const int32_t Row = C->RowId;
  // Leaves the row list before the item is deleted, so the list never points at a destroyed
  // cluster. If the editor refuses, the cluster goes back into the list.
  RemoveFromRow(C);
  if (!Editor().DeleteItem(C)) {
    AddToRow(C);
    return false;
  }
  UpdateLanes(Row);
  NotifyRow(Row);
  return true;
}

bool TvkcClasterItemStorage::DeleteEditedClaster() {
  TvkcClasterItem* C = GetEditedClaster();
  if (!C) return false;
  // The edit is closed before the delete, as the editor would otherwise still hold the cluster. It
  // stays closed even if the delete is refused.
  Editor().Cancel();
  const bool Deleted = DeleteClaster(C);
  if (Deleted) Grid->SelectItem(-1, false);
  return Deleted;
}

bool TvkcClasterItemStorage::DeleteClasters(const TvkcClasterList& List) {
  // Stops at the first refusal and returns true for it; false means that the whole list was
  // deleted. Clusters deleted before the refusal stay deleted unless the caller holds a save
  // point.
  for (TvkcClasterItem* C : List)
    if (!DeleteClaster(C)) return true;
  return false;
}

TvkcClasterItem* TvkcClasterItemStorage::GetEditedClaster() const { return AsClaster(Editor().EditingItem()); }
TvkcClasterItem* TvkcClasterItemStorage::GetEditCopy() const { return AsClaster(Editor().Copy.get()); }

// Shortens the range from its end until it is valid; the start never moves. With cells 10 to 14
// and 13 disabled it tries 10-14, then 10-13, and adds 10-12. If cell 10 itself is not usable
// nothing is added.
bool TvkcClasterItemStorage::AddLargestClaster(int32_t FirstIndex, int32_t LastIndex, bool& Whole) {
  for (;;) {
    auto* F = AsCell(Items().GetItem(FirstIndex));
    auto* L = AsCell(Items().GetItem(LastIndex));
    if (IsValidClasterCells(F, L)) return AddClasterAndNotify(F, L);
    // Whole is only ever lowered here, so the caller has to set it to true beforehand.
    Whole = false;
    if (FirstIndex >= LastIndex) return false;
    --LastIndex;
  }
}

// ---- finding ---------------------------------------------------------------------------------------

TvkcClasterList TvkcClasterItemStorage::GetRowClasters(int32_t RowKey) const {
  // Returns a list of its own, so callers such as the rollback can delete clusters while they walk
  // through it.
  TvkcClasterList Out;
  if (TgarMasterDateIntervalList* L = FindList(RowKey))
    for (int32_t I = 0; I < L->Count(); ++I) Out.push_back(static_cast<TvkcClasterItem*>(L->GetItem(I)));
  return Out;
}

void TvkcClasterItemStorage::ForEachClaster(const std::function<void(TvkcClasterItem*)>& Callback) const {
  if (!Callback) return;
  // Walks the live row lists, so the callback must not add or remove clusters; collect them with
  // FindClasters first for that.
  for (int32_t R = 0; R < ListCount(); ++R) {
    TgarMasterDateIntervalList* L = ListAt(R);
    for (int32_t I = 0; I < L->Count(); ++I) Callback(static_cast<TvkcClasterItem*>(L->GetItem(I)));
  }
}

TvkcClasterList TvkcClasterItemStorage::GetAllClasters() const { return FindClasters(nullptr); }

TvkcClasterList TvkcClasterItemStorage::FindClasters(const std::function<bool(TvkcClasterItem*)>& Filter) const {
  TvkcClasterList Out;
  ForEachClaster([&](TvkcClasterItem* C) {
    // An empty filter takes every cluster.
    if (!Filter || Filter(C)) Out.push_back(C);
  });
  return Out;
}

TvkcClasterList TvkcClasterItemStorage::FindOverlapping(const TvkcClasterItem* Claster) const {
  if (!Claster) return {};
  // Looks through all rows, not just the cluster's own. Exclusion goes by id, so an edit copy that
  // shares its original's id does not count the original as an overlap.
  return FindClasters([&](TvkcClasterItem* C) { return C->Id != Claster->Id && IntervalsOverlap(*C, *Claster); });
}

TvkcClasterList& TvkcClasterItemStorage::FindInPeriod(bool ExcludeEdited, TvkcClasterList& List, TgarDate Begin,
                                                      TgarDate End, bool Unique) const {
  // The cluster under edit can be left out, so that its old period does not block its own move.
  TvkcClasterItem* Edited = ExcludeEdited ? GetEditedClaster() : nullptr;
  ForEachClaster([&](TvkcClasterItem* C) {
    if (!OverlapsPeriod(*C, Begin, End) || (Edited && C == Edited)) return;
    // List is added to, not cleared. Unique lets a caller gather several periods into one list
    // without listing a cluster that spans two of them twice.
    if (Unique && std::find(List.begin(), List.end(), C) != List.end()) return;
    List.push_back(C);
  });
  return List;
}

bool TvkcClasterItemStorage::AnyInPeriod(bool ExcludeEdited, TgarDate Begin, TgarDate End) const {
  TvkcClasterList L;
  return !FindInPeriod(ExcludeEdited, L, Begin, End, false).empty();
}

// ---- cell ranges ------------------------------------------------------------------------------------

bool TvkcClasterItemStorage::IsValidCellRange(TgarDateIntervalItem* First, TgarDateIntervalItem* Last) {
  return CheckCells(CellsBetween(AsCell(First), AsCell(Last)));
}

void TvkcClasterItemStorage::CellRangeChanged(TgarDateIntervalItem* First, TgarDateIntervalItem* Last) {
  // A cleared selection leaves an edit without cells, so the edit ends with it. The IsEditing test
  // keeps CancelEdit from being called again once the edit is closed.
  if ((!First || !Last) && Editor().IsEditing()) CancelEdit();
  AfterCellRangeChanged(AsCell(First), AsCell(Last));
}

bool TvkcClasterItemStorage::IsValidClasterCells(TvkcClasterDateGridItem* First, TvkcClasterDateGridItem* Last) {
  const TvkcCellList Cells = CellsBetween(First, Last);
  return !Cells.empty() && CheckCellList(Cells);
}

// ---- lanes -------------------------------------------------------------------------------------------

void TvkcClasterItemStorage::UpdateLanes(int32_t RowKey) {
  // Each cluster takes the lowest lane in which it overlaps nothing. With A on days 1-3, B on 2-5
  // and C on 4-6, A gets lane 1, B lane 2, and C goes back to lane 1, so the row needs two. The
  // outcome depends on the order of the row list.
  std::vector<std::vector<TvkcClasterItem*>> Lanes;
  for (TvkcClasterItem* C : GetRowClasters(RowKey)) {
    size_t L = 0;
    for (; L < Lanes.size(); ++L)
      if (std::none_of(Lanes[L].begin(), Lanes[L].end(), [C](TvkcClasterItem* O) { return IntervalsOverlap(*O, *C); }))
        break;
    if (L == Lanes.size()) Lanes.emplace_back();
    Lanes[L].push_back(C);
    C->Lane = int32_t(L) + 1;
  }
  if (auto* Info = dynamic_cast<TvkcClasterDateGridRecordInfo*>(Grid->GetRecordInfo(RowKey, true))) {
    // A row without clusters still has one lane, as the count multiplies the row's height.
    const int32_t Count = std::max<int32_t>(1, int32_t(Lanes.size()));
    // A new layout is costly and needed only when the number of lanes changes. During
    // UpdateAllLanes it is merely noted and done once at the end.
    if (Info->LaneCount != Count) {
      Info->LaneCount = Count;
      if (!FLayoutDeferred) Grid->LayoutChanged();
      else FLayoutPending = true;
    }
  }
  // Repaints even when the count stays the same, since clusters may have changed places between
  // lanes.
  Grid->InvalidateRow(RowKey);
}

void TvkcClasterItemStorage::UpdateAllLanes(int32_t HighestRowKey) {
  Grid->BeginUpdate();
  FLayoutDeferred = true;
  // The guard also runs when an exception passes through; otherwise the grid would stay locked in
  // its update and later layout changes would only be noted.
  struct TEnd {
    TvkcClasterItemStorage* S;
    ~TEnd() {
      S->FLayoutDeferred = false;
      if (S->FLayoutPending) S->FLayoutPending = false, S->Grid->LayoutChanged();
      S->Grid->EndUpdate();
    }
  } End{this};
  // Visits each row key from 0 up, with or without clusters. A highest key of -1, as after an
  // empty load, does nothing.
  for (int32_t K = 0; K <= HighestRowKey; ++K) UpdateLanes(K);
}

// ---- loading and saving -------------------------------------------------------------------------------

void TvkcClasterItemStorage::LoadClasters(TDataSet* DataSet, IvkcClasterMasterLocator& RowLocator) {
  // Loading uses the editor for every record, so an edit in progress has to be closed first.
  // Clusters already on the board are not removed here.
  CancelEdit();
  if (!DataSet || !DataSet->Active()) throw EgarBoardError("Некорректный DataSet для списка кластеров");
  // A throwaway cluster, made only to ask its class for the key field and the field map.
  const std::unique_ptr<TvkcClasterItem> Proto = Grid->CreateClasterItem(-1, -1);
  const std::string KeyName = Proto->GetKeyFieldName();
  TField* KeyField = KeyName.empty() ? nullptr : DataSet->FindField(KeyName);
  if (!KeyField) throw EgarBoardError("Не найдено ключевое поле кластера");
  TgarStorageEditor& E = Editor();
  int32_t Highest = -1;
  try {
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
      int32_t Row = RowLocator.RowOfRecord(KeyName, DataSet);
      // The locator may know the row of a record directly. If it does not, the row is found
      // through the cluster's field map, or through the key field when the map is empty.
      if (Row < 0) {
        const std::vector<std::string> Map = Proto->GetMasterFieldMap();
        Row = Map.empty() ? RowLocator.RowOfKeyField(KeyField) : RowLocator.RowOfFieldMap(DataSet, Map);
      }
      // A record with no row ends the load with an exception instead of being dropped silently.
      if (Row < 0) throw EgarBoardError("Не найден мастер для кластера");
      // The insert comes before reading, because a cluster may need its row while it reads:
      // service runs look up their row record there.
      E.BeginInsert(-1, Row);
      auto* C = AsClaster(E.Copy.get());
      if (!C) throw EgarBoardError("Не найден мастер для кластера");
      C->ReadFromDataSet(DataSet);
      // A record the commit refuses is skipped and loading goes on with the next.
      if (E.CommitThroughDBEditor()) AddToRow(C);
      else E.Cancel();
      Highest = std::max(Highest, Row);
    }
  } catch (...) {
    if (E.IsEditing() && !E.EditedItem) E.Cancel();
    // Clusters loaded before the failure stay on the board, so they still need lanes before the
    // exception moves on.
    UpdateAllLanes(Highest);
    throw;
  }
  UpdateAllLanes(Highest);
  NotifyAll();
}

void TvkcClasterItemStorage::SaveClasters(TDataSet* DataSet, IvkcClasterMasterLocator& RowKeys) {
  CancelEdit();
  if (!DataSet || !DataSet->Active()) throw EgarBoardError("Некорректный DataSet для списка кластеров");
  const std::string KeyName = Grid->CreateClasterItem(-1, -1)->GetKeyFieldName();
  for (int32_t R = 0; R < ListCount(); ++R) {
    TgarMasterDateIntervalList* L = ListAt(R);
    Variant Value = Variant::Null();
    // The row's key is resolved once and written into each of its records. A row list without a
    // key stops the saving, and records posted for earlier rows remain.
    RowKeys.RowKeyValue(KeyName, L->MasterId, Value);
    if (Value.IsNull() || Value.IsEmpty()) throw EgarBoardError("Не найден мастер для кластера");
    for (int32_t I = 0; I < L->Count(); ++I) {
      // Records are only appended; what the data set already holds is neither changed nor removed.
      DataSet->Append();
      DataSet->FieldByName(KeyName)->SetAsVariant(Value);
      static_cast<TvkcClasterItem*>(L->GetItem(I))->WriteToDataSet(DataSet);
      DataSet->Post();
    }
  }
}

// ---- save point ----------------------------------------------------------------------------------

void TvkcClasterItemStorage::SetSavePoint(const Variant& MasterId) {
  // One save point at a time: a second one would overwrite the copies that the first still needs.
  if (SavePoint.IsSet) throw EgarBoardError("Вложенность SavePoint не поддерживается");
  SavePoint.MasterId = MasterId;
  SavePoint.Copies.clear();
  const TvkcClasterList Scope =
      MasterId.IsNull() || MasterId.IsEmpty() ? GetAllClasters() : GetRowClasters(MasterId.AsInteger());
  for (TvkcClasterItem* C : Scope) {
    std::unique_ptr<TgarDateIntervalItem> Copy = C->NewInstance(C->Id, C->RowId);
    // Set before Assign, because clusters reach their grid through the storage when the period is
    // fitted, as service runs do in AdjustPeriod.
    Copy->Storage = C->Storage;
    Copy->Assign(*C);
    SavePoint.Copies.push_back(std::move(Copy));
  }
  // Raised last, so an exception during copying does not leave half a save point that a rollback
  // would take for a full one.
  SavePoint.IsSet = true;
}

void TvkcClasterItemStorage::RollbackToSavePoint() {
  if (!SavePoint.IsSet) return;
  // Whatever happens, the copies and both flags are cleared on the way out. A failed rollback can
  // therefore not be tried again, but the next save point can be set.
  struct TFinally {
    TvkcClasterItemStorage* S;
    ~TFinally() {
      S->SavePoint.Copies.clear();
      S->SavePoint.IsSet = false;
      S->RollbackInProgress = false;
    }
  } Finally{this};
  // Lets CanEdit pass clusters that are otherwise read-only; without it the deletions below would
  // stop at the first of them.
  RollbackInProgress = true;
  const bool All = SavePoint.MasterId.IsNull() || SavePoint.MasterId.IsEmpty();
  const int32_t Key = All ? -1 : SavePoint.MasterId.AsInteger();
  TgarStorageEditor& E = Editor();
  // The kept clusters come back over the current ones; an edit in progress would hold one of them.
  CancelEdit();
  // Everything in scope goes, clusters added since the save point included, and the kept set is
  // then built from nothing.
  for (TvkcClasterItem* C : All ? GetAllClasters() : GetRowClasters(Key)) {
    if (Items().GetItem(C->Id) != C || !C->CanEdit()) throw EgarBoardError("Cant rollback! Claster read only");
    RemoveFromRow(C);
    if (!E.DeleteItem(C)) throw EgarBoardError("Cant rollback! Claster read only");
  }
  std::vector<int32_t> Rows;
  for (const auto& Kept : SavePoint.Copies) {
    try {
      // The cluster returns under its old id. That id is not negative, and CreateItem would make a
      // cell from it, so a ready cluster object is handed to BeginInsert.
      const std::unique_ptr<TvkcClasterItem> Proto = Grid->CreateClasterItem(Kept->Id, Kept->RowId);
      E.BeginInsert(Kept->Id, Kept->RowId, Proto.get());
      E.Copy->Assign(*Kept);
      // The address is taken before posting, when the copy is still held by the editor.
      TgarDateIntervalItem* Put = E.Copy.get();
      E.Post();
      AddToRow(AsClaster(Put));
    } catch (const EgarBoardError&) {
      if (E.IsEditing()) E.Cancel();
      throw EgarBoardError("Cant rollback! Cant append claster");
    }
    if (std::find(Rows.begin(), Rows.end(), Kept->RowId) == Rows.end()) Rows.push_back(Kept->RowId);
  }
  // The lanes come back with the clusters; the rows' lane counts follow them (a row that had
  // gained a lane since the save point would stay too tall).
  auto Refit = [&](int32_t Row) {
    // Counts lanes from the restored Lane values without assigning them anew, so the stacking is
    // the one the save point saw. The result tells whether the row's count changed.
    auto* Info = dynamic_cast<TvkcClasterDateGridRecordInfo*>(Grid->GetRecordInfo(Row, false));
    if (!Info) return false;
    int32_t N = 1;
    for (TvkcClasterItem* C : GetRowClasters(Row)) N = std::max(N, C->LaneOrOne());
    const bool Changed = Info->LaneCount != N;
    Info->LaneCount = N;
    return Changed;
  };
  bool Relayout = false;
  // Each row is visited, those left without clusters too, so that their count drops back to 1.
  // Refit stands to the left of || because it must run for each row, even after one has already
  // asked for a layout.
  if (All)
    for (int32_t R = 0; R < Grid->RecordInfos->Count(); ++R) Relayout = Refit(R) || Relayout;
  else
    Relayout = Refit(Key);
  if (Relayout) Grid->LayoutChanged();
  Grid->InvalidateView();
  if (All) NotifyAll();
  else NotifyRow(Key);
}

void TvkcClasterItemStorage::ItemsCleared() {
  // Copies go along with the row lists, and IsSet is lowered, so a rollback called later does
  // nothing instead of putting old clusters among new cells.
  TgarMasterDateIntervalListStorage::Clear();
  SavePoint.Copies.clear();
  SavePoint.IsSet = false;
  RollbackInProgress = false;
}

void TvkcClasterItemStorage::ReleaseSavePoint() {
  // Drops the copies only; the clusters on the board stay as they are now.
  SavePoint.Copies.clear();
  SavePoint.IsSet = false;
}

void TvkcClasterItemStorage::NotifyAll() {
  // Posting and firing go together, so a locked handler loses this notice for good.
  Notices.PostNotice(std::make_unique<TvkcAllChagedInfo>());
  Notices.FireNotice();
}
void TvkcClasterItemStorage::NotifyRow(int32_t RowKey) {
  Notices.PostNotice(std::make_unique<TvkcMasterIdItemsChagedInfo>(RowKey));
  Notices.FireNotice();
}
void TvkcClasterItemStorage::NotifyItem(TvkcClasterItem* C) {
  // The notice carries the cluster's pointer, so it has to be sent while the cluster is still on
  // the board; a deletion reports its row instead.
  Notices.PostNotice(std::make_unique<TvkcItemChangedInfo>(C));
  Notices.FireNotice();
}

// ---- the save point guard ---------------------------------------------------------------------------

TvkcClasterSavePoint::TvkcClasterSavePoint(TvkcClasterItemStorage& Storage, const Variant& MasterId, TDataSet* Carrier)
    : FStorage(Storage), FCarrier(Carrier) {
  // The data set's point is remembered only for a client data set. If SetSavePoint then raises
  // because another point is set, the destructor does not run, and the outer save point is left
  // alone.
  if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(Carrier)) FCarrierPoint = C->SavePoint();
  FStorage.SetSavePoint(MasterId);
}

TvkcClasterSavePoint::~TvkcClasterSavePoint() {
  // Leaving the scope without Commit or Rollback, for instance through an exception, rolls back.
  if (FDone) return;
  try {
    Rollback();
  } catch (...) {
    // A destructor may be running for an exception already; the storage's flags are down again.
  }
}

void TvkcClasterSavePoint::Commit() {
  if (FDone) return;
  // Marked before the release, so the destructor can no longer undo a committed change.
  FDone = true;
  FStorage.ReleaseSavePoint();
}

void TvkcClasterSavePoint::Rollback() {
  if (FDone) return;
  // Set before the work starts: if the rollback throws, the destructor does not start it a second
  // time.
  FDone = true;
  if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(FCarrier); C && FCarrierPoint >= 0) {
    // A record still being edited or inserted is dropped first, so that it is not posted into the
    // restored data.
    if (C->State() != dsBrowse) C->Cancel();
    C->SetSavePoint(FCarrierPoint);
  }
  // The board follows the data set, because its rollback sends notices and their handlers should
  // find the data already restored.
  FStorage.RollbackToSavePoint();
}

// ---- painters ----------------------------------------------------------------------------------------

std::unique_ptr<TgarDrawCellInfo> TvkcClasterDateCellPainter::CreateDrawCellInfo() {
  if (Items.empty()) return nullptr;
  auto Info = std::make_unique<TgarDrawCellInfo>();
  Info->Inset = 0;
  // Stands for this painter's stretch of time, and the gaps below are measured as fractions of it.
  const TgarDateInterval Cell(DefaultDrawStyle, BeginDate, EndDate, {});
  TgarDateIntervalItemStorage* S = Grid->GetItemStorage();
  auto Join = [&](TgarDate From, TgarDate To, const TgarDateIntervalItem* A, const TgarDateIntervalItem* B) {
    const auto [F, T] = IntervalFractions(Cell, From, To);
    // The gap lies wholly outside this column. For a column of one day, a gap from noon to 14:00
    // gives 0.5 to about 0.583 and is drawn; in the next column it falls below 0 and is left out.
    if (T <= 0 || F >= 1) return;
    auto* D = Info->AddNew<TgarFillCell>();
    D->Style = SelectedDrawStyle;
    // The link has the selection colour only when both neighbours are selected, so a selection's
    // outer edge does not seem to reach into the next cell.
    if (!(A->IsSelected() && B->IsSelected())) D->Style.BrushColor = 0x00F0F0F0;
    D->BorderFlags = bfTop | bfBottom;
    D->Span = Clamp(F, T);
  };
  // The links are added before the items, so that cells and clusters are drawn over them. Both
  // neighbours are asked, found by id, because either may belong to another column whose painter
  // does not hold this cell.
  for (TgarDateIntervalItem* I : Items) {
    auto* C = AsCell(I);
    if (!C || C->IsClaster()) continue;
    if (auto* P = AsCell(S->GetItem(C->Id - 1)); P && !P->IsClaster() && C->GetAdjacency(P) == 1)
      Join(P->GetEndDate(), C->GetBeginDate(), P, C);
    if (auto* N = AsCell(S->GetItem(C->Id + 1)); N && !N->IsClaster() && C->GetAdjacency(N) == 2)
      Join(C->GetEndDate(), N->GetBeginDate(), C, N);
  }
  for (TgarDateIntervalItem* I : Items) {
    auto* C = AsCell(I);
    if (!C) continue;
    std::unique_ptr<TgarDrawItem> D = C->CreateDrawItem();
    // An item may choose to draw nothing; its additional draw items are skipped with it.
    if (!D) continue;
    const TgarRect R = ItemRect(*C);
    D->Bounds.Left = R.Left, D->Bounds.Right = R.Right;
    // Copied out before the move, since D is empty afterwards and AddDrawItems still needs the
    // bounds.
    const TgarRect Bounds = D->Bounds;
    Info->Add(std::move(D));
    C->AddDrawItems(*Info, Bounds);
  }
  return Info;
}

std::unique_ptr<TgarDrawCellInfo> TvkcClasterDateColumnPainter::CreateDrawCellInfo() {
  std::unique_ptr<TgarDrawCellInfo> Info = TgarCalendarDateColumnPainter::CreateDrawCellInfo();
  TgarCalendarDateGrid* G = Info_->Grid;
  if (G->HasSelectedItem()) {
    const TgarPeriod P = G->GetSelectionRange();
    // Marks the selected days in the column header as well, and only in columns that the selection
    // crosses.
    if (IntersectsPeriod(*Info_, P.Begin, P.End)) {
      const TgarDateInterval Sel(SelectedDrawStyle, P.Begin, P.End, {});
      // A light wash laid over the finished header, thin enough to leave the date readable.
      auto* W = Info->AddNew<TgarFillCellBlending>();
      W->SpanFromBounds = false;
      W->Span = SpanInColumn(*Info_, Sel);
      W->Style = SelectedDrawStyle;
      W->Alpha = 40;
    }
  }
  return Info;
}

// ---- legend -----------------------------------------------------------------------------------------

void TvkcLegendManager::AddLegend(const TgarDrawStyle& Style, const std::string& Caption) {
  auto L = std::make_unique<TvkcLegend>();
  L->Style = Style;
  L->Caption = Caption;
  L->Manager = this;
  Legends.push_back(std::move(L));
  if (Panel) Panel->update();
}

TgarRect TvkcLegendManager::PaintLegends(TgarCanvas& Canvas, int32_t X, int32_t Y) {
  int32_t Widest = 0;
  for (const auto& L : Legends) {
    const int32_t H = Canvas.TextHeight(L->Caption);
    // Measured over all entries, since the widest caption sets the width of the returned area.
    Widest = std::max(Widest, Canvas.TextWidth(L->Caption) + SwatchWidth + 8);
    TgarGradientFillRect Swatch;
    Swatch.Style = L->Style;
    Swatch.EdgeFactor = 2.0;
    const TgarRect R{X, Y, X + SwatchWidth, Y + H};
    Swatch.Bounds = R;
    Swatch.Draw(Canvas, R);
    Canvas.TextRect({X + SwatchWidth + 4, Y, X + SwatchWidth + 4 + Canvas.TextWidth(L->Caption) + 2, Y + H},
                    X + SwatchWidth + 4, Y, L->Caption);
    Y += H + 4;
  }
  return {0, 0, X + Widest + 8, Y + 4};
}

void TvkcLegendManager::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (Panel) Panel->setVisible(Value);
}

// ---- the grid ----------------------------------------------------------------------------------------

TvkcClasterDateGrid::~TvkcClasterDateGrid() {
  // The editor holds a plain pointer to the cluster storage, while the item storage outlives this
  // destructor. The pointer is cleared before the storage is freed, so the remaining teardown
  // cannot call into it.
  if (ReservationData && ReservationData->Items) ReservationData->Items->Editor->DBEditor = nullptr;
  FClasterStorage.reset();
}

std::unique_ptr<TvkcClasterDateGridItem> TvkcClasterDateGrid::CreateGridItem(int32_t Id, int32_t RowId) {
  return std::make_unique<TvkcClasterDateGridItem>(Id, RowId);
}

std::unique_ptr<TvkcClasterItem> TvkcClasterDateGrid::CreateClasterItem(int32_t Id, int32_t RowId) {
  return std::make_unique<TvkcClasterItem>(Id, RowId);
}

std::unique_ptr<TvkcClasterItemStorage> TvkcClasterDateGrid::CreateClasterStorage() {
  return std::make_unique<TvkcClasterItemStorage>(this);
}

TvkcClasterItemStorage* TvkcClasterDateGrid::GetClasterStorage() {
  // Created on first use, not in a constructor, where the virtual CreateClasterStorage would not
  // reach a derived board. Only from this moment does the editor ask the cluster storage about
  // changes and selections.
  if (!FClasterStorage) {
    FClasterStorage = CreateClasterStorage();
    GetItemStorage()->Editor->DBEditor = FClasterStorage.get();
  }
  return FClasterStorage.get();
}

bool TvkcClasterDateGrid::ApplySelection() {
  TgarDateIntervalItem* First = GetSelectedItem();
  // With no selection, or a row below 1, there is nothing to apply, and that counts as success.
  if (!First || First->RowId < 1) return true;
  TvkcClasterItemStorage* S = GetClasterStorage();
  // The same command finishes an open edit or, without one, makes a new cluster from the selected
  // cells.
  if (GetItemStorage()->Editor->IsEditing()) return S->PostEdit();
  return S->AddClasterAndNotify(AsCell(First), AsCell(GetLastSelectedItem()));
}

void TvkcClasterDateGrid::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  InvalidateView();
}

bool TvkcClasterDateGrid::HasEditedClaster() { return GetClasterStorage()->GetEditedClaster() != nullptr; }

TvkcClasterDateGridRecordInfo* TvkcClasterDateGrid::GetRowInfo(int32_t RowKey) const {
  return dynamic_cast<TvkcClasterDateGridRecordInfo*>(GetRecordInfo(RowKey, false));
}

int32_t TvkcClasterDateGrid::GetRowWeight(int32_t RecordIndex) const {
  int32_t H = DefaultRowHeight();
  if (RecordIndex >= 0 && RecordIndex < View->RowCount()) {
    const int32_t Key = View->RowAt(RecordIndex).Key;
    // A row's height is the default times its lanes, so 20 pixels and three lanes give 60. Rows
    // with a negative key keep the default.
    if (Key >= 0) const_cast<TvkcClasterDateGrid*>(this)->AdjustRowHeight(Key, H);
  }
  return H;
}

void TvkcClasterDateGrid::LayoutChanged() { SetRowHeight(DefaultRowHeight()); }

void TvkcClasterDateGrid::SetMouseCursor(int32_t C) {
  FMouseCursor = C;
  if (C == crSizeWE) View->viewport()->setCursor(Qt::SizeHorCursor);
  else View->viewport()->unsetCursor();
}

std::unique_ptr<TgarDateColumnInfo> TvkcClasterDateGrid::CreateColumnInfo(TgarDate Date) {
  auto Info = std::make_unique<TvkcClasterDateColumnInfo>(this, Date);
  Info->Init();
  Info->IsRestDay = IsRestDay(Date);
  if (Info->IsRestDay) SetRestDayColumn(ColumnOfDate(Date));
  return Info;
}

TgarRecordInfoFactory TvkcClasterDateGrid::GetRecordInfoClass() const {
  // A factory set on the grid is preferred. It has to build records of this cluster class, or
  // GetRowInfo finds none and rows are treated as having one lane.
  if (RecordInfoClass) return RecordInfoClass;
  return [](int32_t RowId, TgarAbstractDateGrid* G) {
    return std::make_unique<TvkcClasterDateGridRecordInfo>(RowId, G);
  };
}

void TvkcClasterDateGrid::InvalidateSelectionChange(const TgarPeriod& New, const TgarPeriod& Old) {
  // Repaints a little past the end, by a tenth of a quantum, so that the border there is covered
  // too.
  const double Tenth = Quantum / 10;
  auto Stretch = [&](TgarDate A, TgarDate B) { InvalidateDateRange(std::min(A, B), std::max(A, B) + Tenth); };
  // With one end unchanged only the strip between the old and new position of the other is
  // repainted: going from days 10-12 to 10-15 touches 12 to 15. If both ends moved, both ranges
  // are repainted whole.
  if (New.Begin == Old.Begin) Stretch(New.End, Old.End);
  else if (New.End == Old.End) Stretch(New.Begin, Old.Begin);
  else {
    Stretch(Old.Begin, Old.End);
    Stretch(New.Begin, New.End);
  }
}

void TvkcClasterDateGrid::DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell,
                                         const TgarRect& Local, int32_t CellValue, int32_t RowId) {
  // The calendar's rest-day hatching is not drawn on cluster boards.
  TgarDateQuantumGrid::DrawCellExtras(Canvas, Column, Cell, Local, CellValue, RowId);
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  // Painting does not create the cluster storage; without one there can be no edit copy to draw.
  if (TvkcClasterItem* Copy = FClasterStorage ? FClasterStorage->GetEditCopy() : nullptr;
      Copy && Info && Copy->RowId == RowId && IntervalsIntersect(*Info, *Copy)) {
    std::unique_ptr<TgarDrawItem> D = Copy->CreateEditDrawItem();
    // The end is held at the board's end, so a cluster that goes on beyond it still has bounds.
    const TgarRect R = GetIntervalBounds(RowId, Copy->GetBeginDate(), std::min(Copy->GetEndDate(), GetBoardEndDate()));
    // Bounds are turned from board to cell coordinates: a left edge at 300 in a cell starting at
    // 280 becomes 20. Each column draws the whole shape this way and shows its own slice.
    D->Bounds.Left = R.Left - Cell.Left, D->Bounds.Right = R.Right - Cell.Left;
    D->Draw(Canvas, Local);
  }
  // Laid on after the contents, so the wash also dims the edit copy; the time line comes later and
  // keeps its full colour.
  if (FReadOnly) BlendRect(Canvas, {Local.Left, Local.Top, Local.Right + 1, Local.Bottom + 1}, ReadOnlyWashColor, 200);
  if (ShowsNowMark() && Info && CalendarTools)
    DrawTimeLine(Canvas, Info, 0x000000FF, psSolid, 2,
                 CalendarTools->GetRowNowDateTime(RowId) + CalendarTools->GetRowStopSalePeriod(RowId), Local);
}

void TvkcClasterDateGrid::AdjustRowHeight(int32_t RowId, int32_t& Height) {
  // Raises the height in place; a row without a record or with one lane is left as it is.
  if (TvkcClasterDateGridRecordInfo* R = GetRowInfo(RowId); R && R->Lanes() > 1) Height *= R->Lanes();
}

void TvkcClasterDateGrid::ItemMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y,
                                        const std::vector<TgarDateIntervalItem*>& Items) {
  // A press on the selection's edge starts a resize and not a new selection. Cursor goes to the
  // edge that was grabbed, the first index in mode 1 and the last otherwise, and the drag moves
  // that end.
  if (GetMouseCursor() == crSizeWE && HasSelectedItem()) {
    const TgarRect R = GetCellBounds(GetItemStorage()->SelRowId, GetSelectionRange().Begin);
    // The drag is tied to the middle of the selected row, so moving the mouse up or down does not
    // lead it into another row.
    DragY = (R.Top + R.Bottom) / 2;
    SetAnchorFromSelection(ResizeMode == 1);
    Cursor = ResizeMode == 1 ? GetItemStorage()->SelFirstIndex : GetItemStorage()->SelLastIndex;
    DragTicks = 0;
    DragTimer.start();
    return;
  }
  TgarDateIntervalItem* Top = SelectTopItem(Items);
  // Clusters lie above the cells by ZOrder. Holding Ctrl lets the click through to the cells
  // beneath, for instance to begin a selection under an existing cluster.
  if (!Top || Top->ZOrder <= 0 || (Shift & Qt::ControlModifier)) {
    // A right click on cells changes nothing, so the selection it was meant for is still there.
    if (Button == Qt::RightButton) return;
    std::vector<TgarDateIntervalItem*> Cells;
    // Only the cells are passed on, so the base class never selects a cluster as if it were a
    // cell.
    for (TgarDateIntervalItem* I : Items)
      if (I->ZOrder <= 0) Cells.push_back(I);
    TgarCalendarDateGrid::ItemMouseDown(Button, Shift, X, Y, Cells);
    return;
  }
  if (auto* C = AsClaster(Top)) GetClasterStorage()->BeginEditClaster(C);
}

void TvkcClasterDateGrid::CellMouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  TgarCalendarDateGrid::CellMouseMove(Shift, X, Y);
  AllowAnyButton = true;
  uint8_t Mode = 0;
  if (HasSelectedItem()) {
    const TgarPeriod P = GetSelectionRange();
    // Four pixels to either side of an edge count as a hit. In a very narrow selection both edges
    // can match, and the begin then wins.
    if (std::abs(X - DateToX(P.Begin)) <= 4) Mode = 1;
    else if (std::abs(X - DateToX(P.End)) <= 4) Mode = 2;
  }
  // The cursor is touched only when the mode changes, not on each mouse move.
  if (Mode != ResizeMode) {
    ResizeMode = Mode;
    SetMouseCursor(Mode ? crSizeWE : 0);
  }
}

void TvkcClasterDateGrid::CellKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (FReadOnly) return;  // a read-only board swallows every key
  TgarCalendarDateGrid::CellKeyDown(Key, Shift);
  // The base class has handled the key by now. Escape gives up the edit and the selection, while
  // Delete acts only on a cluster under edit, so it cannot remove one that was not opened first.
  if (Key == Qt::Key_Escape) GetClasterStorage()->CancelEdit();
  else if (Key == Qt::Key_Delete && HasEditedClaster()) GetClasterStorage()->DeleteEditedClaster();
}
