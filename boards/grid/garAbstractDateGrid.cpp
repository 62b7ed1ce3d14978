/*
 * Loads a reservation board's columns, rows and items, lays the items into date cells, moves the
 * selection and draws each date cell. LoadBoard resets the old state, reads the data, builds the
 * columns and then has the items placed, either at once by BuildCells or block by block when
 * FindCell first reads a row. Selection goes through SelectItem, which repaints the former and the
 * new run. Drawing goes from DrawDateCell to ComposeDateCell, which reuses kept pictures where it
 * can, and CopyToRaster puts the pixels into the target that BeginRasterTarget accepted. Init has
 * to run before any of this, as the other methods use its objects without checking them.
 */
#include "boards/grid/garAbstractDateGrid.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clientdata/DB.h"

TgarAbstractDateGrid::TgarAbstractDateGrid() : CellImages(std::make_unique<TgarCellImageCache>()) {
  CaptionClass = [] { return std::make_unique<TgarCaptionRect>(); };
}

void TgarAbstractDateGrid::Init() {
  InitializeBoardDrawing();
  CellPainters = std::make_unique<TgarDateCellPainterContainer>(this);
  BoardParams = CreateBoardParams();
  ReservationData = CreateReservationData();
  ReservationData->Init();
  ColumnInfos = std::make_unique<TgarDateColumnInfoList>();
  Intervals = std::make_unique<TgarADateIntervalList>(true);
  RecordInfos = std::make_unique<TgarRecordInfoList>();
  RecordInfos->Grid = this;
  Areas = std::make_unique<TgarDateGridAreaItemList>(this);
  MultiSelection = std::make_unique<TgarMultiSelectionManager>();
  DisabledPainter = std::make_unique<TgarDisabledDateIntervalItemsPainter>(this);
  InitDefaults();
}

TgarAbstractDateGrid::~TgarAbstractDateGrid() = default;

// A RecordInfoClass set from outside wins; without one, rows get the plain TgarRecordInfo.
TgarRecordInfoFactory TgarAbstractDateGrid::GetRecordInfoClass() const {
  if (RecordInfoClass) return RecordInfoClass;
  return [](int32_t RowId, TgarAbstractDateGrid* G) { return std::make_unique<TgarRecordInfo>(RowId, G); };
}

// ---- loading ------------------------------------------------------------------------------------

void TgarAbstractDateGrid::LoadBoard(const TgarReservationBoardParams& Params, const TgarDataSetArray& DataSets) {
  GetItemStorage()->ClearSelection();
  // Decided here because ResetBoard empties ColumnInfos and Assign overwrites the former dates.
  // Loading the same period twice keeps the headers; moving either end by a day rebuilds them.
  const bool KeepColumns = Params.BeginDate == BoardParams->BeginDate && Params.EndDate == BoardParams->EndDate &&
                           ColumnInfos->Count() > 0;
  ResetBoard(KeepColumns);
  try {
    // OnBeforeLoad therefore sees the new parameters while the old data is already gone and the
    // new not yet read.
    BoardParams->Assign(&Params);
    if (OnBeforeLoad) OnBeforeLoad(this);
    ReservationData->Load(DataSets);
    Prepare();
    SetRowDataSet(ReservationData->RowsDataSet);
    BeginUpdate();
    try {
      BuildColumns(KeepColumns, BoardParams->BeginDate, BoardParams->EndDate);
      // With items suspended the board shows its columns and no cells; RebuildItems can run
      // PaintItems later.
      if (ItemsSuspended) CellPainters->Clear();
      else PaintItems();
      SetupColumns();
    } catch (...) {
      // BeginUpdate and EndUpdate must stay paired, also when building fails.
      EndUpdate();
      throw;
    }
    EndUpdate();
    if (OnAfterLoad) OnAfterLoad(this);
  } catch (...) {
    // A failed load, including an exception from OnAfterLoad, leaves an empty board. As
    // ColumnInfos is then empty too, the next load builds its headers again even for the same
    // period.
    ResetBoard(false);
    throw;
  }
}

// KeepColumns spares the date headers alone. The column infos go in either case, and BuildColumns
// makes them anew.
void TgarAbstractDateGrid::ResetBoard(bool KeepColumns) {
  GetItemStorage()->ResetSelection();
  CellPainters->Clear();
  ColumnInfos->Clear();
  if (!KeepColumns) ClearDateColumns();
  ReservationData->Clear();
  RecordInfos->Clear();
  UnbindRowDataSet();
  MultiSelection->Clear();
}

void TgarAbstractDateGrid::BuildColumns(bool KeepColumns, TgarDate Begin, TgarDate End) {
  // Checked before anything is cleared here. Equal dates are allowed and give one column.
  if (Begin > End) throw EgarBoardError("Начальная дата больше конечной!");
  CellPainters->Clear();
  ColumnInfos->Clear();
  if (!KeepColumns) {
    ClearDateColumns();
    // The end date is included: with a Quantum of 1, the 1st to the 3rd gives three headers.
    for (TgarDate D = Begin; D <= End; D += Quantum) BuildDateHeader(D);
  }
  // The column infos follow the board's own first and last date, read after the headers are built,
  // not the Begin and End passed in.
  const TgarDate BoardBegin = GetBoardBeginDate(), BoardEnd = GetBoardEndDate();
  const int32_t N = int32_t(std::trunc((BoardEnd - BoardBegin) / Quantum));
  int32_t C = GetFirstDateColumnIndex();
  ColumnInfos->Grow(N + std::max(C, 0));
  for (TgarDate D = BoardBegin; D <= BoardEnd; D += Quantum) {
    auto Info = CreateColumnInfo(D);
    // A column ends one millisecond before the next begins, so the inclusive comparisons on both
    // ends elsewhere cannot match two columns for one moment.
    Info->ColumnIndex = C, Info->BeginDate = D, Info->EndDate = D + Quantum - OneMillisecond;
    ColumnInfos->Put(std::move(Info));
    ++C;
  }
  FixRowHeaderBands();
}

void TgarAbstractDateGrid::RebuildItems() {
  BeginUpdate();
  try {
    PaintItems();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Makes one info per row with an Id, through the given factory; rows with a null Id are skipped.
// The dataset is left past its last row, as its former position is not kept.
void TgarAbstractDateGrid::LoadRecordInfos(TDataSet* Rows, const TgarRecordInfoFactory& Class) {
  TField* IdF = GetItemStorage()->GetIdField(Rows);
  if (!IdF) throw EgarBoardError("Не найдены поля Id или MasterId");
  RecordInfos->Clear();
  RecordInfos->Grow(Rows->RecordCount() + 1);
  Rows->DisableControls();
  // The destructor enables the controls again even when the factory or Load throws.
  struct TEnable {
    TDataSet* D;
    ~TEnable() { D->EnableControls(); }
  } Enable{Rows};
  for (Rows->First(); !Rows->Eof(); Rows->Next()) {
    if (IdF->IsNull()) continue;
    const int32_t Id = IdF->AsInteger();
    auto Info = Class(Id, this);
    Info->Load(Rows);
    RecordInfos->SetItem(Id, std::move(Info));
  }
}

// Places the storage's items in one of two ways. An on-demand storage gets no cells here, just the
// flag that makes EnsureCellsLaidOut work later; otherwise cells are made for all items now.
// ItemPlaced is told at most once a row in the first way and once an item in the second.
void TgarAbstractDateGrid::BuildCells() {
  CellPainters->Clear();
  TgarDateIntervalItemStorage* S = GetItemStorage();
  if (S->IsOnDemand()) {
    // The cells are laid out where read; the rows hear of their items now.
    FCellsOnDemand = true;
    const bool ReadsItem = ItemPlacedReadsItem();
    for (const auto& [RowId, Ids] : S->RowsWithItems()) {
      // When ItemPlaced does not read the item, null is passed, which saves fetching one from the
      // storage for each row.
      if (!ReadsItem && !Ids.empty()) ItemPlaced(GetRecordInfo(RowId, true), nullptr);
      // Otherwise the first Id of the row that yields an item serves, and the rest are not
      // fetched.
      for (size_t K = 0; ReadsItem && K < Ids.size(); ++K)
        if (TgarDateIntervalItem* Item = S->GetItem(Ids[K])) {
          ItemPlaced(GetRecordInfo(RowId, true), Item);
          break;
        }
    }
    return;
  }
  // The cells the items will cover, at most one a row and column: the list is sized once (a board
  // of a season has a hundred thousand of them, and every regrowth copies and touches fresh pages).
  {
    const TgarDate B = GetBoardBeginDate(), E = GetBoardEndDate();
    size_t Covered = 0;
    for (int32_t I = 0; I < S->Count(); ++I)
      if (const TgarDateIntervalItem* Item = S->GetItem(I)) {
        const TgarDate From = std::max(B, Item->GetBeginDate()), To = std::min(E, Item->GetEndDate());
        // The 2 covers the part columns at both ends. With a Quantum of 1, an item from 1.6 to 3.5
        // spans 1.9, which truncates to 1 and gives 3: columns 1, 2 and 3.
        if (From <= To) Covered += size_t((To - From) / Quantum) + 2;
      }
    // Items sharing a cell are counted more than once above, so rows times columns caps the
    // estimate.
    const size_t Most = size_t(std::max(1, RecordInfos->Count())) * size_t(std::max(1, ColumnInfos->Count()));
    CellPainters->Reserve(std::min(Covered, Most) + 16);
  }
  int32_t LastRow = -1;
  TgarRecordInfo* Info = nullptr;
  for (int32_t I = 0; I < S->Count(); ++I) {
    TgarDateIntervalItem* Item = S->GetItem(I);
    if (!Item) continue;
    AddItemToCells(Item);
    // The row's info is looked up again only when the row changes from one item to the next.
    if (Item->RowId != LastRow || !Info) Info = GetRecordInfo(Item->RowId, true), LastRow = Item->RowId;
    ItemPlaced(Info, Item);
  }
}

// A Kind outside 1 to 4 gives the same caption as the constructor sets.
void TgarAbstractDateGrid::SetCaptionStyle(int32_t Kind) {
  switch (Kind) {
    case 1: CaptionClass = [] { return std::make_unique<TgarCaptionRoundRect>(); }; break;
    case 2: CaptionClass = [] { return std::make_unique<TgarNonFlatBorderCaptionRect>(); }; break;
    case 3: CaptionClass = [] { return std::make_unique<TgarSizeblePictureRect>(); }; break;
    case 4: CaptionClass = [] { return std::make_unique<TgarGradCaptionRect>(); }; break;
    default: CaptionClass = [] { return std::make_unique<TgarCaptionRect>(); };
  }
  InvalidateView();
}

// Returns the cell of a row that holds the date, or null when the row is negative, the date is off
// the board or no item lies there. It is declared const, yet on an on-demand board it may lay out
// the block it reads.
TgarDateCellPainter* TgarAbstractDateGrid::FindCell(int32_t RowId, TgarDate Date) const {
  if (RowId < 0 || Date < GetBoardBeginDate() || Date > GetBoardEndDate()) return nullptr;
  EnsureCellsLaidOut(RowId, Date);
  // The cell store answers in one read; a row the store does not show is searched in its list.
  bool Known = false;
  const int32_t Value = FindCellValue(RowId, Date, Known);
  if (Known) {
    // A known negative value means an empty cell, so the row's list need not be searched.
    if (Value < 0) return nullptr;
    TgarDateCellPainter* P = GetPainterByValue(Value);
    // The painter is taken only if its row and period fit; if not, the search in the row's own
    // list decides.
    if (P && P->RowId == RowId && P->BeginDate <= Date && Date <= P->EndDate) return P;
  }
  TgarRecordInfo* Info = GetRecordInfo(RowId, false);
  if (!Info) return nullptr;
  for (TgarDateCellPainter* P : Info->Cells)
    if (P->BeginDate <= Date && Date <= P->EndDate) return P;
  return nullptr;
}

// With a Quantum of 1 and a board beginning at 100, the date 102.6 gives 102 up to one millisecond
// before 103.
TgarPeriod TgarAbstractDateGrid::QuantumPeriodOf(TgarDate Date) const {
  const TgarDate B = GetBoardBeginDate() + std::trunc((Date - GetBoardBeginDate()) / Quantum) * Quantum;
  return {B, B + Quantum - OneMillisecond};
}

std::vector<TgarDateIntervalItem*> TgarAbstractDateGrid::ItemsAtPoint(int32_t X, int32_t Y) const {
  std::vector<TgarDateIntervalItem*> L;
  int32_t Column = -1;
  double FX = 0, FY = 0;
  const int32_t Value = HitTestCell(X, Y, Column, FX, FY);
  TgarDateCellPainter* P = Value >= 0 ? GetPainterByValue(Value) : nullptr;
  if (!P) return L;
  // FX is the share of the column's width left of the point: halfway across, with a Quantum of 1,
  // means noon of that day.
  const TgarDate D = GetColumnDate(Column) + FX * Quantum;
  // A cell can hold one item that ends in the morning and another that begins in the afternoon, so
  // each is tested against the exact moment and the height.
  for (int32_t I = 0; I < P->GetItemCount(); ++I)
    if (TgarDateIntervalItem* It = P->GetItem(I); It && ContainsDate(*It, D) && It->CoversHeight(FY)) L.push_back(It);
  return L;
}

// ---- selection ----------------------------------------------------------------------------------

int32_t TgarAbstractDateGrid::GetSelectedItemRowId() const {
  TgarDateIntervalItem* I = GetSelectedItem();
  return I ? I->RowId : -1;
}

// The anchor is the fixed end of later extended selections in SelectItem.
void TgarAbstractDateGrid::SetAnchorFromSelection(bool UseLast) {
  Anchor = UseLast ? GetItemStorage()->SelLastIndex : GetItemStorage()->SelFirstIndex;
}

TgarSelectionState TgarAbstractDateGrid::SelectionState() const {
  const TgarDateIntervalItemStorage* S = GetItemStorage();
  return {S->SelFirstIndex, S->SelLastIndex, S->SelBeginDate, S->SelEndDate};
}

// Selects one item, or with Extend the run from Anchor to it, then makes it current and visible. A
// negative Id without Extend clears the selection.
void TgarAbstractDateGrid::SelectItem(int32_t Id, bool Extend) {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  if (Id == Cursor && Id >= 0 && Id == S->CurrentIndex) return;
  if (Id < 0 && !Extend) {
    // Copied before the storage changes, since the repaint needs the former run as well as the new
    // one.
    const TgarSelectionState Old = SelectionState();
    Cursor = -1;
    S->ClearSelection();
    RepaintSelectionChange(SelectionState(), Old);
    return;
  }
  TgarDateIntervalItem* Item = S->GetItem(Id);
  if (!Item) return;
  if (!Extend) {
    // When the storage refuses the selection, Anchor, Cursor and the current item stay as they
    // were.
    if (!SelectItemsAndRepaint(Id, Id)) return;
    Anchor = Id;
  } else if (!SelectItemsAndRepaint(Anchor, Id))
    return;
  Cursor = Id;
  S->SetCurrent(Id);
  MakeItemVisible(Item);
}

// False means that the storage refused the run. A run that is already selected returns true
// without a repaint.
bool TgarAbstractDateGrid::SelectItemsAndRepaint(int32_t A, int32_t B) {
  // Extending may cross the anchor: with Anchor 5, going to 8 selects 5 to 8, and going on to 3
  // selects 3 to 5.
  if (A > B) std::swap(A, B);
  const TgarSelectionState Old = SelectionState();
  bool Changed = false;
  if (!GetItemStorage()->SelectItems(A, B, Changed)) return false;
  if (Changed) RepaintSelectionChange(SelectionState(), Old);
  return true;
}

// Runs from the left of the first item's first cell to the right of the last item's last cell. A
// missing item or two different rows give NoRect.
TgarRect TgarAbstractDateGrid::SelectionRect(const TgarDateIntervalItem* First, const TgarDateIntervalItem* Last) const {
  if (!First || !Last || First->RowId != Last->RowId) return NoRect;
  TgarRect R = GetCellBounds(First->RowId, First->GetBeginDate());
  R.Right = GetCellBounds(Last->RowId, Last->GetEndDate()).Right;
  return R;
}

TgarRect TgarAbstractDateGrid::GetSelectionRect(const TgarSelectionState& State) const {
  return SelectionRect(GetItemStorage()->GetItem(State.First), GetItemStorage()->GetItem(State.Last));
}

void TgarAbstractDateGrid::RepaintSelectionChange(const TgarSelectionState& New, const TgarSelectionState& Old) {
  for (const TgarSelectionState* St : {&Old, &New}) {
    const TgarRect R = GetSelectionRect(*St);
    // Without a usable rectangle the whole row of the run's first item is repainted, if there is
    // such an item.
    if (R.Width() < 1 || R.Height() < 1) {
      if (TgarDateIntervalItem* F = GetItemStorage()->GetItem(St->First)) InvalidateRow(F->RowId);
    } else
      InvalidateRect(R);
  }
  // The columns at the ends of both periods are repainted as well, beyond the selected cells
  // themselves.
  InvalidateSelectionChange({New.Begin, New.End}, {Old.Begin, Old.End});
  TgarDateIntervalItemStorage* S = GetItemStorage();
  SelectionItemsChanged(S->GetItem(New.First), S->GetItem(New.Last), S->GetItem(Old.First), S->GetItem(Old.Last));
}

void TgarAbstractDateGrid::InvalidateSelectionChange(const TgarPeriod& New, const TgarPeriod& Old) {
  for (TgarDate D : {Old.Begin, Old.End, New.Begin, New.End}) {
    const TgarRect R = GetColumnBounds(D);
    if (!R.IsEmpty()) InvalidateRect(R);
  }
}

// With Last set, the search runs from the row's end. It gives -1 for a negative row or one without
// enabled items, so callers may pass on the result of GetNextRowId unchecked.
int32_t TgarAbstractDateGrid::FirstEnabledOfRow(int32_t RowId, bool Last) const {
  if (RowId < 0) return -1;
  const auto Items = GetItemStorage()->ItemsOfRow(RowId);
  if (Last) {
    for (auto It = Items.rbegin(); It != Items.rend(); ++It)
      if (!(*It)->IsDisabled()) return (*It)->Id;
  } else
    for (TgarDateIntervalItem* I : Items)
      if (!I->IsDisabled()) return I->Id;
  return -1;
}

// Finds the enabled item of the row with the largest overlap, at least Start; of equals the first
// one stays. With a very low Start an item without overlap qualifies too: of -3 and -1, the -1
// wins.
int32_t TgarAbstractDateGrid::BestOverlapInRow(int32_t RowId, const TgarDateIntervalItem& Current, double Start) const {
  double Best = Start;
  int32_t Id = -1;
  for (TgarDateIntervalItem* I : GetItemStorage()->ItemsOfRow(RowId)) {
    if (I->IsDisabled()) continue;
    const double L = OverlapLength(Current, *I);
    if (L > Best || (Id < 0 && L >= Best)) Best = L, Id = I->Id;
  }
  return Id;
}

// Gives the Id to go to. Left, right, up and down return Cursor when there is nowhere to go, while
// the other moves can return -1, which clears the selection in SelectItem when not extending.
int32_t TgarAbstractDateGrid::MoveTarget(TgarMoveKind Kind) const {
  TgarDateIntervalItemStorage* S = GetItemStorage();
  TgarDateIntervalItem* Cur = S->GetItem(Cursor);
  switch (Kind) {
    case mkLeft: case mkRight: {
      if (!Cur) return Cursor;
      const bool Left = Kind == mkLeft;
      // Left from the first enabled item goes to the last enabled one of the row above; right from
      // the group's end goes to the first enabled one of the row below.
      if (Left ? Cur->IsFirstEnabledInRow() : Cur->IsGroupEnd) {
        const int32_t Row = GetNextRowId(Cur->RowId, Left ? mkUp : mkDown);
        const int32_t T = FirstEnabledOfRow(Row, Left);
        return T >= 0 ? T : Cursor;
      }
      // Neighbours in a row have consecutive Ids. A disabled neighbour is not jumped over: the
      // cursor stays.
      const int32_t T = Cursor + (Left ? -1 : 1);
      TgarDateIntervalItem* I = S->GetItem(T);
      return I && !I->IsDisabled() ? T : Cursor;
    }
    case mkUp: case mkDown: {
      if (!Cur) return Cursor;
      // Rows further up (down) are searched past rows without an overlapping enabled item.
      for (int32_t Row = GetNextRowId(Cur->RowId, Kind); Row >= 0; Row = GetNextRowId(Row, Kind)) {
        double Best = 0;
        int32_t Id = -1;
        for (TgarDateIntervalItem* I : S->ItemsIntersecting(*Cur)) {
          if (I->RowId != Row || I->IsDisabled()) continue;
          const double L = OverlapLength(*Cur, *I);
          // A negative length means no overlap. A length of zero still counts as long as no other
          // item was found in the row.
          if (L < 0) continue;
          if (Id < 0 || L > Best) Best = L, Id = I->Id;
        }
        if (Id >= 0) return Id;
      }
      return Cursor;
    }
    case mkHome: case mkEnd: return Cur ? FirstEnabledOfRow(Cur->RowId, Kind == mkEnd) : -1;
    case mkFirst: case mkLast: {
      // These two moves work without a current item: -1 is then passed as the starting row.
      const int32_t Row = GetNextRowId(Cur ? Cur->RowId : -1, Kind);
      return FirstEnabledOfRow(Row, Kind == mkLast);
    }
    case mkPageUp: case mkPageDown: {
      if (!Cur) return -1;
      const int32_t Row = GetNextRowId(Cur->RowId, Kind);
      // The very low start lets a page move land on the nearest enabled item even if none overlaps
      // the current one.
      return Row < 0 ? -1 : BestOverlapInRow(Row, *Cur, -999999.0);
    }
  }
  return Cursor;
}

void TgarAbstractDateGrid::MoveSelection(TgarMoveKind Kind, bool Extend) {
  int32_t Target = MoveTarget(Kind);
  if (CustomMoves) Target = CustomMove(GetCursorItem(), Kind);
  // Without Extend a negative target goes on to SelectItem and clears the selection; when
  // extending, the run is kept.
  if (Target < 0 && Extend) return;
  SelectItem(Target, Extend);
}

// ---- cells --------------------------------------------------------------------------------------

int32_t TgarAbstractDateGrid::DateColumnCount() const {
  // Both ends count: with a Quantum of 1, the 1st to the 30th gives 29 + 1 = 30 columns.
  return int32_t(std::trunc((GetBoardEndDate() - GetBoardBeginDate()) / Quantum)) + 1;
}

// Expects the start of a column. Rounding absorbs the small error of repeated additions, so
// 2.9999999 gives 3, but a time from the middle of a column on would give the next one.
int32_t TgarAbstractDateGrid::DateColumnOf(TgarDate QuantumStart) const {
  return int32_t(std::lround((QuantumStart - GetBoardBeginDate()) / Quantum));
}

// A board with its cells made at once counts as laid out everywhere. A row without an entry in
// FLaidOut has no block done yet.
bool TgarAbstractDateGrid::BlockLaidOut(int32_t RowId, int32_t Column) const {
  if (!FCellsOnDemand) return true;
  auto It = FLaidOut.find(RowId);
  const size_t Block = size_t(Column / CellBlockDays);
  return It != FLaidOut.end() && Block < It->second.size() && It->second[Block];
}

void TgarAbstractDateGrid::EnsureCellsLaidOut(int32_t RowId, TgarDate Date) const {
  // Earlier dates must stop here, because truncation goes towards zero: half a day before the
  // board would become column 0. Later dates are cut off by the overload below.
  if (!FCellsOnDemand || Date < GetBoardBeginDate()) return;
  const int32_t C = int32_t(std::trunc((Date - GetBoardBeginDate()) / Quantum));
  EnsureCellsLaidOut(RowId, C, C);
}

void TgarAbstractDateGrid::EnsureCellsLaidOut(int32_t RowId, int32_t FirstColumn, int32_t LastColumn) const {
  if (!FCellsOnDemand) return;
  const int32_t N = DateColumnCount();
  FirstColumn = std::max(0, FirstColumn), LastColumn = std::min(N - 1, LastColumn);
  // Rows without items get no entry in FLaidOut.
  if (FirstColumn > LastColumn || !GetItemStorage()->RowItemIds(RowId)) return;
  auto* Self = const_cast<TgarAbstractDateGrid*>(this);
  // This reference is used again after LayOutBlock, and nested layouts may add other rows
  // meanwhile, so FLaidOut has to be a container whose references survive insertion.
  std::vector<bool>& Done = Self->FLaidOut[RowId];
  // Rounded up so that a short last block counts: 100 columns in blocks of 30 give 129 / 30 = 4
  // blocks.
  if (Done.empty()) Done.assign(size_t((N + CellBlockDays - 1) / CellBlockDays), false);
  for (int32_t B = FirstColumn / CellBlockDays; B <= LastColumn / CellBlockDays; ++B)
    if (!Done[size_t(B)]) {
      // Marked first: the layout reads its own cells.
      Done[size_t(B)] = true;
      // Nested layouts (a cell reading its neighbour's) are of the same kind.
      struct TRaised {
        bool& Flag;
        bool Was;
        ~TRaised() { Flag = Was; }
      } Raised{Self->FLayingOut, Self->FLayingOut};
      // The guard puts back the former value, not false, so the end of a nested layout does not
      // lower the flag for the outer one.
      Self->FLayingOut = true;
      Self->LayOutBlock(RowId, B);
    }
}

void TgarAbstractDateGrid::LayOutBlock(int32_t RowId, int32_t Block) {
  const TgarDateIntervalItemStorage* S = GetItemStorage();
  // With blocks of 30 columns, block 2 covers columns 60 to 89, and on a board of 70 columns 60 to
  // 69.
  const int32_t First = Block * CellBlockDays, Last = std::min(DateColumnCount(), First + CellBlockDays) - 1;
  const TgarDate From = GetBoardBeginDate() + First * Quantum, To = GetBoardBeginDate() + (Last + 1) * Quantum;
  std::vector<TgarDateIntervalItem*> Items;
  S->RowItemsNear(RowId, From, To, Items);
  PlaceItemsInCells(Items, First, Last);
}

void TgarAbstractDateGrid::PlaceItemsInCells(const std::vector<TgarDateIntervalItem*>& Items, int32_t FirstColumn,
                                             int32_t LastColumn) {
  for (TgarDateIntervalItem* I : Items) AddItemToCells(I, FirstColumn, LastColumn);
}

void TgarAbstractDateGrid::AddItemToCells(TgarDateIntervalItem* Item) {
  AddItemToCells(Item, 0, DateColumnCount() - 1);
}

// Adds the item to the cell of each column it touches, making missing cells. The column limits
// matter only on an on-demand board, where they keep a layout within its own block.
void TgarAbstractDateGrid::AddItemToCells(TgarDateIntervalItem* Item, int32_t FirstColumn, int32_t LastColumn) {
  const TgarDate B = GetBoardBeginDate(), E = GetBoardEndDate();
  // Starts at the column holding the item's begin. An item that began 2.5 columns before the board
  // starts two columns early; those are skipped, and it enters at column 0.
  for (TgarDate Q = B + std::trunc((Item->GetBeginDate() - B) / Quantum) * Quantum; Q <= Item->GetEndDate();
       Q += Quantum) {
    if (Q < B || Q > E) continue;
    if (FCellsOnDemand) {
      // Blocks not laid out take the item from the storage when they are.
      const int32_t C = DateColumnOf(Q);
      if (C < FirstColumn || C > LastColumn || !BlockLaidOut(Item->RowId, C)) continue;
    }
    // Consecutive items of a row share a cell (a stay ends in the cell where the next begins): the
    // cell last added to is asked first.
    TgarDateCellPainter* P = GetPainterByValue(FLastCellIndex);
    // FindCell asks for the layout again, but this block is already marked done, so that call
    // returns at once.
    if (!P || P->RowId != Item->RowId || Q < P->BeginDate || Q > P->EndDate) P = FindCell(Item->RowId, Q);
    if (!P) {
      auto New = CreateCellPainter();
      New->RowId = Item->RowId;
      const TgarPeriod Period = QuantumPeriodOf(Q);
      New->BeginDate = Period.Begin, New->EndDate = Period.End;
      P = New.get();
      // The container takes over the painter; the row's list and P keep plain pointers to it.
      const int32_t Index = CellPainters->Add(std::move(New));
      if (FLayingOut) ++FCellsMadeByLayout;
      if (TgarRecordInfo* Info = GetRecordInfo(Item->RowId, true)) {
        // A row's cells are most often one a column: room for them all at the first.
        if (Info->Cells.empty()) Info->Cells.reserve(size_t(std::max(1, ColumnInfos->Count())));
        Info->Cells.push_back(P);
      }
      // Records the index for the row and column, which lets FindCell answer without searching the
      // row's list.
      SetCellValue(Item->RowId, Index, Q);
    }
    P->AddItem(Item);
    FLastCellIndex = P->Index;
  }
}

// Walks the same columns as AddItemToCells, so the item must still have the row and dates it was
// added with. A cell that loses its last item is not removed here.
void TgarAbstractDateGrid::RemoveItemFromCells(TgarDateIntervalItem* Item) {
  const TgarDate B = GetBoardBeginDate(), E = GetBoardEndDate();
  for (TgarDate Q = B + std::trunc((Item->GetBeginDate() - B) / Quantum) * Quantum; Q <= Item->GetEndDate();
       Q += Quantum) {
    // A block not laid out has no cells to change and takes its items from the storage later.
    if (Q < B || Q > E || !BlockLaidOut(Item->RowId, DateColumnOf(Q))) continue;
    if (TgarDateCellPainter* P = GetCellPainterAt(Item->RowId, Q)) P->RemoveItem(Item->Id);
  }
}

// New alone is an insertion, Old alone a deletion, both together a change. Old must carry the
// former row and dates, from which its cells are found.
void TgarAbstractDateGrid::ApplyChange(TgarDateIntervalItem* New, TgarDateIntervalItem* Old) {
  if (New && !Old) {
    AddItemToCells(New);
    InvalidateItem(New);
  } else if (Old && !New) {
    RemoveItemFromCells(Old);
    InvalidateItem(Old);
  } else if (New && Old) {
    if (!New->IsEqual(*Old)) {
      // Removal goes by Id and so comes first: after adding, it would take the new item out of the
      // cells that both versions share.
      RemoveItemFromCells(Old);
      AddItemToCells(New);
      InvalidateItem(Old);
    }
    InvalidateItem(New);
  }
}

void TgarAbstractDateGrid::InvalidateItem(const TgarDateIntervalItem* Item) {
  if (Item) InvalidateRect(GetIntervalBounds(Item->RowId, Item->GetBeginDate(), Item->GetEndDate()));
}

void TgarAbstractDateGrid::InvalidateCell(int32_t RowId, TgarDate Date) { InvalidateRect(GetCellBounds(RowId, Date)); }

// Repaints a strip of full height between two dates. An edge outside the client area falls back to
// the client's own edge, so a range beginning left of the view is repainted from its left side.
void TgarAbstractDateGrid::InvalidateDateRange(TgarDate Begin, TgarDate End) {
  if (Begin <= 0) return;
  TgarRect R = GetClientBounds();
  const int32_t XB = DateToX(Begin), XE = DateToX(End);
  if (XB >= R.Left && XB < R.Right) R.Left = XB;
  if (XE >= R.Left && XE < R.Right) R.Right = XE;
  InvalidateRect(R);
}

TgarRect TgarAbstractDateGrid::AreaRect(const TgarDateGridAreaItem& A) const {
  if (A.FirstRowId != A.LastRowId) return NoRect;
  return GetIntervalBounds(A.FirstRowId, A.BeginDate, A.EndDate);
}

// ---- painting -----------------------------------------------------------------------------------

void TgarAbstractDateGrid::PaintSelection(TgarCanvas& Canvas, const TgarRect& Local, const TgarRect& Cell) {
  TgarFillCellBlending W;
  W.Alpha = 85;
  W.SpanFromBounds = true;
  const TgarPeriod P = GetSelectionRange();
  TgarRect B = GetIntervalBounds(GetItemStorage()->SelRowId, P.Begin, P.End);
  // Shifts the whole selection into the cell's coordinates: with the cell at 300 and the selection
  // from 240, Left becomes -60. The wash can thus run on from cell to cell.
  B.Left -= Cell.Left, B.Right -= Cell.Left, B.Top -= Cell.Top, B.Bottom -= Cell.Top;
  W.Bounds = B;
  W.Style = DisabledDrawStyle;
  W.Draw(Canvas, Local);
}

namespace {
// A row of pixels with the alpha byte set, four at a time.
void CopyOpaque(uint32_t* To, const uint32_t* From, int32_t N) {
  using TFour = uint32_t __attribute__((vector_size(16)));
  int32_t X = 0;
  for (; X + 4 <= N; X += 4) {
    TFour V;
    // Copied through memcpy because the pixel pointers need not be aligned to 16 bytes. Ten pixels
    // take two rounds of four, and the last loop does the other two.
    std::memcpy(&V, From + X, sizeof V);
    V |= 0xFF000000u;
    std::memcpy(To + X, &V, sizeof V);
  }
  for (; X < N; ++X) To[X] = From[X] | 0xFF000000u;
}
}  // namespace

// Produces the picture of a cell's items and marks. True means that it is already on the target
// and nothing is left to do; false means that it stands in Canvas and the caller must draw its
// extras and copy it out.
bool TgarAbstractDateGrid::ComposeDateCell(TgarCanvas& Canvas, TgarDateColumnInfo* Info, const TgarRect& Cell,
                                           int32_t CellValue, int32_t RowId, TgarCellTicket* Ticket, bool Bare) {
  const int32_t W = Cell.Right - Cell.Left + 1, H = Cell.Bottom - Cell.Top + 1;
  const TgarRect Local{0, 0, W - 1, H - 1};
  if (Ticket && CellImages &&
      (CellImages->Generation() != FTicketGeneration || Canvas.ForceQtDrawing != FTicketForceQt)) {
    // The kept cells started again (or are drawn another way): no ticket of before holds.
    FTicketGeneration = CellImages->Generation(), FTicketForceQt = Canvas.ForceQtDrawing;
    // Tickets are valid by comparing their stamp with PaintStamp, so a new stamp voids all earlier
    // ones at once.
    BumpPaintStamp();
  }
  // A ticket of the current stamp skips building the lists and the key. If its entry cannot be
  // restored, the full way follows.
  if (Ticket && CellImages && Ticket->Stamp == PaintStamp && CellImages->RestoreEntry(Ticket->Entry, Canvas)) return false;
  // The cell's items and its column's marks: copied when a cell drew the same lists before.
  std::unique_ptr<TgarDrawCellInfo> Items, Marks;
  if (TgarDateCellPainter* P = CellValue >= 0 ? GetPainterByValue(CellValue) : nullptr) {
    P->ColumnInfo = Info;
    Items = P->CreateDrawCellInfo();
  }
  // The column's painter serves all rows, so the row must be set before its marks are read.
  Info->Painter->RowId = RowId;
  Marks = Info->Painter->CreateDrawCellInfo();
  // One key per thread is used again for each cell, hence the Clear.
  static thread_local TgarCellKey Key;
  Key.Clear();
  // Width and height take separate halves of the number, so 20 by 30 and 30 by 20 differ.
  Key.Add((uint64_t(uint32_t(W)) << 32) | uint32_t(H));
  Key.Add(BoardDrawingGeneration() * 2 + uint64_t(Canvas.ForceQtDrawing));
  // Tells the lists apart: 2 for items alone, 1 for marks alone, 3 for both.
  Key.Add((uint64_t(bool(Items)) << 1) | uint64_t(bool(Marks)));
  // If either list cannot be put into the key, the cell is drawn each time and never stored.
  const bool Keyed = CellImages && (!Items || Items->AddKey(Key, Cell.Left)) && (!Marks || Marks->AddKey(Key, Cell.Left));
  uint32_t Entry = TgarCellImageCache::NoEntry;
  if (Keyed && Bare && FRaster.Image) {
    // Kept before and nothing to draw over it: from the kept cells straight onto the target.
    Entry = CellImages->Find(Key, W, H);
    if (const uint32_t* Pixels = Entry == TgarCellImageCache::NoEntry ? nullptr : CellImages->EntryPixels(Entry, W, H)) {
      if (Ticket) *Ticket = TgarCellTicket{PaintStamp, Entry};
      CopyToRaster(reinterpret_cast<const uchar*>(Pixels), qsizetype(W) * 4, Cell.Left, Cell.Top, W, H);
      return true;
    }
  }
  if (!Keyed || !CellImages->Restore(Key, Canvas, &Entry)) {
    Canvas.FillRect({0, 0, W, H});
    // Items come first and the column's marks over them.
    if (Items) TgarCellPainter::DrawList(Canvas, *Items, Local, Cell);
    if (Marks) TgarCellPainter::DrawList(Canvas, *Marks, Local, Cell);
    if (Keyed) Entry = CellImages->Store(Key, Canvas);
  }
  if (Ticket) {
    // Storing may have started the kept cells again: the ticket is of the stamp that follows.
    if (CellImages && CellImages->Generation() != FTicketGeneration) {
      FTicketGeneration = CellImages->Generation();
      BumpPaintStamp();
    }
    *Ticket = Entry == TgarCellImageCache::NoEntry ? TgarCellTicket{} : TgarCellTicket{PaintStamp, Entry};
  }
  return false;
}

// Composes a cell ahead of drawing and notes it in the ticket, so that a later DrawDateCell can
// take the kept picture. Without a ticket, or with one of the current stamp, there is nothing to
// do.
void TgarAbstractDateGrid::PrepareDateCell(int32_t Column, const TgarRect& Cell, int32_t CellValue, int32_t RowId,
                                           TgarCellTicket* Ticket) {
  const int32_t W = Cell.Right - Cell.Left + 1, H = Cell.Bottom - Cell.Top + 1;
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  const int32_t First = GetFirstDateColumnIndex();
  if (!Ticket || W <= 0 || H <= 0 || First < 0 || Column < First || !Info || !CellImages || Ticket->Stamp == PaintStamp) return;
  ComposeDateCell(CellCanvas(W, H), Info, Cell, CellValue, RowId, Ticket);
}

// Draws one cell: the composed picture, then disabled intervals, areas, extras and the selection
// wash. These later layers are drawn after the picture was stored, so they never enter the kept
// cells and need no part in the key.
void TgarAbstractDateGrid::DrawDateCell(QPainter& Target, int32_t Column, const TgarRect& Cell, int32_t CellValue,
                                        int32_t RowId, TgarCellTicket* Ticket) {
  const int32_t W = Cell.Right - Cell.Left + 1, H = Cell.Bottom - Cell.Top + 1;
  if (W <= 0 || H <= 0) return;
  TgarCanvas& Canvas = CellCanvas(W, H);
  QImage& Buffer = CellBuffer();
  const TgarRect Local{0, 0, W - 1, H - 1};
  TgarDateColumnInfo* Info = GetColumnInfo(Column);
  const int32_t First = GetFirstDateColumnIndex();
  if (First < 0 || Column < First || !Info) return;
  // The wash shows the selection while the grid lacks the focus, and only in the selected row.
  const bool Unfocused = !IsFocused() && HasSelectedItem() && RowId == GetItemStorage()->SelRowId;
  // Nothing is drawn over a bare cell: a kept picture of it goes straight onto the view, without
  // the cell buffer between (washes, areas and extras ask for the buffer).
  const bool Bare = FRaster.Image && CellImages && !Unfocused && Areas->Count() == 0 &&
                    !GetDisabledIntervals().MayHitRow(RowId) && !HasCellExtras(Column, RowId);
  // The shortest way: a valid ticket on a bare cell copies the kept pixels without building any
  // list.
  if (Bare && Ticket && Ticket->Stamp == PaintStamp && CellImages->Generation() == FTicketGeneration &&
      Canvas.ForceQtDrawing == FTicketForceQt)
    if (const uint32_t* Pixels = CellImages->EntryPixels(Ticket->Entry, W, H)) {
      CopyToRaster(reinterpret_cast<const uchar*>(Pixels), qsizetype(W) * 4, Cell.Left, Cell.Top, W, H);
      return;
    }
  if (ComposeDateCell(Canvas, Info, Cell, CellValue, RowId, Ticket, Bare)) return;
  if (GetDisabledIntervals().MayHitRow(RowId)) {
    DisabledPainter->Intervals = GetDisabledIntervals().CollectForCell(*Info, RowId);
    DisabledPainter->ColumnInfo = Info;
    DisabledPainter->Paint(Canvas, Local, Cell);
    // The painter is shared by all cells, so this cell's intervals are dropped after use.
    DisabledPainter->Intervals.reset();
  }
  if (Areas->Count() > 0) Areas->DrawAreas(RowId, Canvas, Cell, Local, Info->BeginDate, Info->EndDate);
  DrawCellExtras(Canvas, Column, Cell, Local, CellValue, RowId);
  if (Unfocused) {
    const TgarPeriod P = GetSelectionRange();
    if (IntersectsPeriod(*Info, P.Begin, P.End)) PaintSelection(Canvas, Local, Cell);
  }
  // The copy ignores the alpha byte, as a bit-block transfer does.
  if (CopyToRaster(Buffer, Cell.Left, Cell.Top, W, H)) return;
  // Reached when there is no raster target: the alpha bytes are set in the buffer itself, so that
  // QPainter paints it opaque.
  for (int32_t Y = 0; Y < H; ++Y) {
    // scanLine() would detach shared image data and copy it; going through constScanLine writes in
    // place.
    auto* L = reinterpret_cast<uint32_t*>(const_cast<uchar*>(static_cast<const QImage&>(Buffer).constScanLine(Y)));
    for (int32_t X = 0; X < W; ++X) L[X] |= 0xFF000000u;
  }
  Target.drawImage(Cell.Left, Cell.Top, Buffer, 0, 0, W, H);
}

bool TgarAbstractDateGrid::CopyToRaster(const QImage& Source, int32_t Left, int32_t Top, int32_t W, int32_t H) {
  return CopyToRaster(Source.constBits(), Source.bytesPerLine(), Left, Top, W, H);
}

// False means that there is no raster target and the caller must paint another way. A cell wholly
// outside the clip returns true, as nothing of it is to be drawn.
bool TgarAbstractDateGrid::CopyToRaster(const uchar* SourceBits, qsizetype SourceStride, int32_t Left, int32_t Top,
                                        int32_t W, int32_t H) {
  if (!FRaster.Image) return false;
  // Straight into the target's pixels within its clip: opaque pixels read the same in the 32-bit
  // formats the target may have.
  const int32_t DX = Left + FRaster.OffsetX, DY = Top + FRaster.OffsetY;
  // All edges are inclusive. A cell 30 wide at 90 with the clip ending at 99 gives 90 to 99, ten
  // pixels.
  const int32_t X0 = std::max(DX, FRaster.Left), X1 = std::min(DX + W - 1, FRaster.Right);
  const int32_t Y0 = std::max(DY, FRaster.Top), Y1 = std::min(DY + H - 1, FRaster.Bottom);
  if (X0 > X1 || Y0 > Y1) return true;
  uchar* Bits = FRaster.Image->bits();
  const qsizetype Stride = FRaster.Image->bytesPerLine();
  for (int32_t Y = Y0; Y <= Y1; ++Y) {
    // The source is entered as far in as the clip cuts off: with the cell at 90 and the clip from
    // 100, its first ten pixels are skipped.
    const auto* From = reinterpret_cast<const uint32_t*>(SourceBits + SourceStride * (Y - DY)) + (X0 - DX);
    auto* To = reinterpret_cast<uint32_t*>(Bits + Stride * Y) + X0;
    CopyOpaque(To, From, X1 - X0 + 1);
  }
  return true;
}

// Checks whether cells may be written straight into the painter's image, and keeps its pointer,
// offset and clip. The pointer belongs to this painter's device, so the check has to be made anew
// for each painting. False leaves the way through drawImage.
bool TgarAbstractDateGrid::BeginRasterTarget(QPainter& Target) {
  // Emptied first, so each refusal below leaves no target of an earlier painting.
  FRaster = TRasterTarget();
  QPaintEngine* Engine = Target.paintEngine();
  if (!Engine || Engine->type() != QPaintEngine::Raster) return false;
  auto* Image = dynamic_cast<QImage*>(Engine->paintDevice());
  // With another pixel ratio, the cell's coordinates would not be the image's pixels.
  if (!Image || Image->isNull() || Image->devicePixelRatio() != 1.0) return false;
  const QImage::Format F = Image->format();
  if (F != QImage::Format_RGB32 && F != QImage::Format_ARGB32 && F != QImage::Format_ARGB32_Premultiplied) return false;
  // Plain copying equals painting only at full opacity and in the source-over mode.
  if (Target.opacity() != 1.0 || Target.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  const QTransform T = Target.deviceTransform();
  // Only a shift by whole pixels can be copied; a shift of 10.5, any scaling or a rotation is
  // refused.
  if (T.type() > QTransform::TxTranslate || T.dx() != std::floor(T.dx()) || T.dy() != std::floor(T.dy())) return false;
  QRect Allowed = Image->rect();
  if (Target.hasClipping()) {
    const QRegion Clip = Target.clipRegion();
    // CopyToRaster clips to a single rectangle, so a clip of several parts is refused.
    if (Clip.rectCount() != 1) return false;
    Allowed &= T.mapRect(Clip.boundingRect());
  }
  // What the paint event may touch (the region to repaint; empty: everything).
  const QRegion System = Engine->systemClip();
  if (!System.isEmpty()) {
    if (System.rectCount() != 1) return false;
    // The system clip is already in device coordinates and, unlike the painter's own clip, is not
    // mapped.
    Allowed &= System.boundingRect();
  }
  if (Allowed.isEmpty()) return false;
  FRaster.Image = Image;
  FRaster.OffsetX = int32_t(T.dx()), FRaster.OffsetY = int32_t(T.dy());
  // QRect's right and bottom are inclusive, a width of 100 from 0 giving 99, which is what
  // CopyToRaster expects.
  FRaster.Left = Allowed.left(), FRaster.Top = Allowed.top(), FRaster.Right = Allowed.right(), FRaster.Bottom = Allowed.bottom();
  return true;
}
