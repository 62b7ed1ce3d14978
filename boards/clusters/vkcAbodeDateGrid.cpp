/*
 * Turns ranges of dated cells into ordered runs, checks them against minimum period, maximum
 * period and step, and tracks how far each row is ordered. Cells and runs keep their plain days
 * beside the period adjusted by the host's DatetimeTools: the rules count the plain days, while
 * texts and saving take the adjusted times. Filling a row and computing its state both work on a
 * day map from which the cells under existing runs are erased. Changes arrive in ApplyChangedInfo,
 * which refreshes the row state behind the check box. DatetimeTools must be assigned before a
 * grid's cells or runs get their periods.
 */
#include "boards/clusters/vkcClusterFields_p.h"
#include "boards/clusters/vkcAbodeDateGrid.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>

#include "clientdata/DB.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulRestore.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcNameTexts.h"

namespace {
using vkc_cluster_fields::FieldValue;
using vkc_cluster_fields::SetField;
using vkc_cluster_fields::Given;
using vkc_cluster_fields::Day;
const char* const DaysWords = "сутки|суток|суток";
const char* const EnterToFinish = "Для завершения нажмите Enter";

// A missing dataset, a missing field and a null all read as false, so records of a shorter layout
// can be loaded with the same code.
bool FieldFlag(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() && F->AsBoolean();
}

// Climbs from the item through its storage to the grid. Null for an item outside such a storage or
// on another kind of grid; the callers here then go without the host's tools.
TvkcAbodeDateGrid* GridOf(const TgarDateIntervalItem* I) {
  auto* S = I ? dynamic_cast<TvkcClasterDateGridItemStorage*>(I->Storage) : nullptr;
  return S ? dynamic_cast<TvkcAbodeDateGrid*>(S->ClasterGrid) : nullptr;
}

using TAbodeCells = std::vector<TvkcAbodeDateGridItem*>;
// Collects the abode cells in their given order and clears AllAbode if a cell of another type was
// left out. An empty list leaves AllAbode true, so emptiness has to be checked separately.
TAbodeCells AbodeCells(const TvkcCellList& Cells, bool& AllAbode) {
  TAbodeCells Out;
  AllAbode = true;
  for (TvkcClasterDateGridItem* C : Cells) {
    auto* A = dynamic_cast<TvkcAbodeDateGridItem*>(C);
    if (!A) AllAbode = false;
    else Out.push_back(A);
  }
  return Out;
}

// The minimum period of S reaches beyond C.
bool MinPeriodExceeds(const TvkcAbodeDateGridItem* C, const TvkcAbodeDateGridItem* S) {
  // S must be in the same row and begin no later than C. With S on day 10 and a minimum of 3 the
  // period ends on day 12 (3 + 10 - 1): a cell ending on day 11 gives true, one ending on day 12
  // false.
  if (!S || !C || S->RowId != C->RowId || S->DayBegin > C->DayBegin || !Given(S->MinOrderPeriod)) return false;
  const int32_t Min = VarToIntOrZero(S->MinOrderPeriod);
  return Min > 0 && Min + S->DayBegin - 1 > C->DayEnd;
}

// Null when there is no next cell or it has another type; the loops below end on that.
TvkcAbodeDateGridItem* NextCell(const TvkcAbodeDateGridItem* C) {
  return C ? dynamic_cast<TvkcAbodeDateGridItem*>(C->NextInGroup()) : nullptr;
}

std::string DaysText(int32_t N) { return SelectPluralForm(N, DaysWords, true); }
}  // namespace

// ---- the dotted frame ----------------------------------------------------------------------------

void TvkcRectDrawItem::Draw(TgarCanvas& Canvas, const TgarRect& CellRect) {
  // Height comes from the drawn cell, left and right from the Bounds set in AddDrawItems. All four
  // sides then move in by 2, inside Bounds itself, which the lines below are drawn from.
  Bounds.Top = CellRect.Top;
  Bounds.Bottom = CellRect.Bottom - 1;
  Bounds.Left += 2, Bounds.Top += 2, Bounds.Right -= 2, Bounds.Bottom -= 2;
  TgarCanvasState Keep(Canvas);
  Canvas.PenColor = Style.PenColor;
  Canvas.PenStyle = FramePenStyle;
  Canvas.PenWidth = Style.PenWidth;
  Canvas.MoveTo(Bounds.Left, Bounds.Top);
  Canvas.LineTo(Bounds.Right - 1, Bounds.Top);
  Canvas.LineTo(Bounds.Right - 1, Bounds.Bottom - 1);
  Canvas.LineTo(Bounds.Left, Bounds.Bottom - 1);
  Canvas.LineTo(Bounds.Left, Bounds.Top);
}

bool TvkcRectDrawItem::AddKey(TgarCellKey& Key, int32_t OriginLeft) const {
  // An exact type test, not a cast: a derived item may draw more than this key describes, so it is
  // refused a key here and must supply its own.
  if (typeid(*this) != typeid(TvkcRectDrawItem)) return false;
  AddRectKey(Key, OriginLeft);
  Key.Add(Bounds, OriginLeft);  // the frame always follows the bounds
  return true;
}

// ---- cells ---------------------------------------------------------------------------------------

TvkcAbodeDateGrid* TvkcAbodeDateGridItem::AbodeGrid() const { return GridOf(this); }

// The mark is not stored in the cell but looked up in the storage's warning list, so whoever
// changes that list has to invalidate the cells concerned.
bool TvkcAbodeDateGridItem::IsMarked() const {
  TvkcAbodeDateGrid* G = AbodeGrid();
  return G && G->IsMarkedCell(this);
}

void TvkcAbodeDateGridItem::GetDrawStyle(TgarDrawStyle& S) const {
  const bool Marked = IsMarked();
  S.BrushColor = Marked ? 0x00E0E0FF : 0x00FFFFFF;
  S.PenColor = Marked ? clHighlight : 0x00808080;
  S.PenWidth = 1;
  S.FontColor = 0;
}

void TvkcAbodeDateGridItem::AddDrawItems(TgarDrawCellInfo& Info, const TgarRect& Bounds) const {
  // Unmarked cells add nothing; the frame exists only for cells in the warning list.
  if (!IsMarked()) return;
  auto* R = static_cast<TvkcRectDrawItem*>(Info.Add(std::make_unique<TvkcRectDrawItem>()));
  R->UseBounds = true;
  R->Bounds = Bounds;
  R->Style.PenColor = clHighlight;
  R->Style.PenWidth = 1;
  R->FramePenStyle = psDot;
}

// The limits stay variants so that an absent limit can be told from 0; for the maximum the two
// differ, see CheckMaxOrderPeriod. The cut-off is strict: a maximum of exactly 50000 is kept.
void TvkcAbodeDateGridItem::LoadRowValues(TDataSet* D) {
  MinOrderPeriod = FieldValue(D, "MinOrderPeriod");
  MaxOrderPeriod = FieldValue(D, "MaxOrderPeriod");
  // Above 50000 days the server means "no maximum".
  if (Given(MaxOrderPeriod) && VarToIntOrZero(MaxOrderPeriod) > 50000) MaxOrderPeriod = Variant();
  MinOrderAmount = FieldValue(D, "MinOrderAmount");
  OrderStep = FieldValue(D, "OrderStep");
  IsNecessary = FieldFlag(D, "IsNecessary");
  IsNeedConfirm = FieldFlag(D, "IsNeedConfirm");
  OrderFixedDate = FieldFlag(D, "OrderFixedDate");
}

// Without a grid the dates stay as they are. With a grid that has no DatetimeTools this throws.
void TvkcAbodeDateGridItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  if (TvkcAbodeDateGrid* G = AbodeGrid()) G->GetDatetimeTools().AdjustPeriod(Begin, End);
}

void TvkcAbodeDateGridItem::SetPeriod(TgarDate B, TgarDate E) {
  // The plain days are stored first because AdjustPeriod changes B and E in place. The order rules
  // and the day map use DayBegin and DayEnd and would count adjusted times if the lines were
  // swapped.
  DayBegin = B, DayEnd = E;
  AdjustPeriod(B, E);
  TvkcClasterDateGridItem::SetPeriod(B, E);
}

std::string TvkcAbodeDateGridItem::GetEditHint() const {
  TvkcAbodeDateGrid* G = AbodeGrid();
  if (!G) return {};
  auto* First = dynamic_cast<TvkcAbodeDateGridItem*>(G->GetSelectedItem());
  auto* Last = dynamic_cast<TvkcAbodeDateGridItem*>(G->GetLastSelectedItem());
  // Both ends must be abode cells, otherwise there is no hint at all.
  if (!First || !Last) return {};
  const TgarPeriod P = G->GetSelectionRange();
  // The dates shown come from the selection range, the count from plain days with both ends
  // included: day 5 to day 7 gives 3.
  const std::string Text = FormatDateTimeText(false, P.Begin) + " - " + FormatDateTimeText(false, P.End) + " (" +
                           DaysText(Day(Last->DayEnd) - Day(First->DayBegin) + 1) + ")";
  return Text.empty() ? Text : Text + "\n" + EnterToFinish;
}

std::unique_ptr<TgarDateIntervalItem> TvkcAbodeDateGridItem::NewInstance(int32_t Id, int32_t RowId) const {
  return std::make_unique<TvkcAbodeDateGridItem>(Id, RowId);
}

bool TvkcAbodeDateGridItem::Assign(const TgarDateIntervalItem& Other) {
  const auto* O = dynamic_cast<const TvkcAbodeDateGridItem*>(&Other);
  if (!O) return false;
  // Compared before SetPeriod overwrites the days. The result tells of a moved period alone;
  // different limits are copied without being reported.
  const bool Changed = O->DayBegin != DayBegin || O->DayEnd != DayEnd;
  MinOrderPeriod = O->MinOrderPeriod, MinOrderAmount = O->MinOrderAmount, OrderStep = O->OrderStep;
  MaxOrderPeriod = O->MaxOrderPeriod;
  IsNeedConfirm = O->IsNeedConfirm, IsNecessary = O->IsNecessary, OrderFixedDate = O->OrderFixedDate;
  // Takes the other cell's plain days, not its adjusted period, so the adjustment is applied once
  // and by this cell's own grid.
  SetPeriod(O->DayBegin, O->DayEnd);
  return Changed;
}

// ---- clusters ------------------------------------------------------------------------------------

uint8_t TvkcAbodeClasterItem::ReadClasterState(const Variant& V) {
  // Stored values and states are shifted by one: 1 becomes state 2, 2 becomes state 3, and empty,
  // 0 or an unknown value becomes state 1.
  if (VarIsEmptyValue(V)) return 1;
  switch (VarToIntOrZero(V)) {
    case 1: return 2;
    case 2: return 3;
    default: return 1;
  }
}

// Inverse of ReadClasterState for states 2 and 3; all others are written as 0. An empty value
// therefore comes back as 0, which reads as state 1 again.
int32_t TvkcAbodeClasterItem::WriteClasterState(uint8_t State) { return State == 2 ? 1 : State == 3 ? 2 : 0; }

TvkcAbodeDateGrid* TvkcAbodeClasterItem::AbodeGrid() const { return GridOf(this); }
// Null outside an abode grid. CanChange and CanDelete then allow the step without asking the user.
TvkcAbodeClasterItemStorage* TvkcAbodeClasterItem::AbodeStorage() const {
  TvkcAbodeDateGrid* G = AbodeGrid();
  return G ? G->GetAbodeStorage() : nullptr;
}

// IsConfirmed has three values: unset, false and true. Unset and false both give false here, but
// GetDrawStyle paints them differently.
bool TvkcAbodeClasterItem::IsConfirmedTrue() const { return Given(IsConfirmed) && IsConfirmed.AsBoolean(); }
bool TvkcAbodeClasterItem::IsNecessaryTrue() const { return Given(IsNecessary) && IsNecessary.AsBoolean(); }
// Counts both ends on the plain days: day 5 to day 7 is 3.
int32_t TvkcAbodeClasterItem::DayCount() const { return Day(DayEnd) - Day(DayBegin) + 1; }

void TvkcAbodeClasterItem::GetDrawStyle(TgarDrawStyle& S) const {
  auto Set = [&](TColor Brush, TColor Pen, uint8_t Width, TColor Font) {
    S.BrushColor = Brush, S.PenColor = Pen, S.PenWidth = Width, S.FontColor = Font;
  };
  // The first match wins, so an error hides the editing look, editing hides the obligatory look,
  // and the confirmation colours appear only when none of these holds. AbodeClasterLegendStyle
  // repeats the last four colour sets; change them together.
  if (ErrorState < 0) Set(0x000000FF, 0, 1, 0);
  else if (IsEditing()) Set(0x00FFFFFF, 0x00808080, 3, 0);
  else if (IsNecessaryTrue()) Set(0x002599FF, 0x0000FFFF, 3, 0);
  else if (!Given(IsConfirmed)) Set(0x00AEF8A8, 0x00FFFFFF, 3, 0);
  else if (IsConfirmed.AsBoolean()) Set(0x00B0792F, 0x00FFFFFF, 2, 0x00FFFFFF);
  else Set(0x00FFAAAA, 0x00F0FFF5, 3, 0);
}

bool TvkcAbodeClasterItem::Assign(const TgarDateIntervalItem& Other) {
  // The result is the base class's verdict. Changes in the fields copied below are not reported
  // through it.
  const bool Changed = TvkcClasterItem::Assign(Other);
  if (const auto* O = dynamic_cast<const TvkcAbodeClasterItem*>(&Other)) {
    IsConfirmed = O->IsConfirmed;
    IsJustConfirmed = O->IsJustConfirmed;
    ConfirmationDateTime = O->ConfirmationDateTime;
    IsNecessary = O->IsNecessary;
    // Kept too, so that a cluster put back by a rollback is as read-only and as faulty as it was
    // (the edits never change either: an edit copy is assigned from the cluster it goes back to).
    ReadOnly = O->ReadOnly;
    ErrorState = O->ErrorState;
  }
  return Changed;
}

void TvkcAbodeClasterItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  if (TvkcAbodeDateGrid* G = AbodeGrid()) G->GetDatetimeTools().AdjustPeriod(Begin, End);
}

void TvkcAbodeClasterItem::SetPeriod(TgarDate B, TgarDate E) {
  // As for cells, the plain days are kept before the host's adjustment; DayCount, IsReduction and
  // the day map depend on them.
  DayBegin = B, DayEnd = E;
  AdjustPeriod(B, E);
  TvkcClasterItem::SetPeriod(B, E);
}

// Asks at most one question of its own. A run confirmed earlier leads to the annulment question,
// and its answer is final, so the invoice question is not reached for it.
bool TvkcAbodeClasterItem::CanChange(const TvkcClasterItem& NewItem) const {
  if (!TvkcClasterItem::CanChange(NewItem)) return false;
  TvkcAbodeClasterItemStorage* S = AbodeStorage();
  if (!S) return true;
  if (IsConfirmedTrue() && !IsJustConfirmed) return S->ConfirmAnnulment();
  // State 1 is what ReadClasterState gives for stored 0 or empty. Only a reduction asks here; a
  // run that keeps or extends its days passes.
  if (State == 1 && S->AbodeGrid->GetDatetimeTools().IsInvoiced() && IsReduction(NewItem))
    return S->ConfirmInvoicedReduction();
  return true;
}

bool TvkcAbodeClasterItem::CanDelete() const {
  if (!TvkcClasterItem::CanDelete()) return false;
  TvkcAbodeClasterItemStorage* S = AbodeStorage();
  if (!S) return true;
  // Kind is a variable because AskDeleteQuestion takes it by reference and overwrites it with the
  // outcome.
  int32_t Kind = S->DeleteWarningKind(*this);
  bool Allowed = true;
  // Inside a whole-row removal the row's question was asked once; obligatory runs still ask each.
  if (!S->Notices.Locked || Kind == 2) Allowed = S->AskDeleteQuestion(Kind);
  // Asked after the first question was agreed to. ConfirmInvoicedReduction remembers a yes, so
  // removing several runs does not repeat it.
  if (Allowed && State == 1 && S->AbodeGrid->GetDatetimeTools().IsInvoiced()) Allowed = S->ConfirmInvoicedReduction();
  return Allowed;
}

// Read-only blocks everything, even for an obligatory run. An obligatory run can be edited but not
// resized, which CanApplyCells turns into a demand for the same days.
uint8_t TvkcAbodeClasterItem::GetEditFlags() const {
  if (ReadOnly) return 0;
  if (IsNecessaryTrue()) return cefEditable;
  return cefEditable | cefResizable;
}

bool TvkcAbodeClasterItem::ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells) {
  if (!TvkcClasterItem::ApplyCells(Cells)) return false;
  // Confirmation belongs to the cells, so it is worked out anew after the base class has taken
  // them: a single cell that needs confirmation makes it false, otherwise it stays unset.
  IsConfirmed = Variant();
  for (TvkcClasterDateGridItem* C : Cells)
    if (auto* A = dynamic_cast<TvkcAbodeDateGridItem*>(C); A && A->IsNeedConfirm) IsConfirmed = Variant(false);
  return true;
}

bool TvkcAbodeClasterItem::CanApplyCells(const TvkcCellList& Cells) const {
  if (Cells.empty()) return false;
  // A run that can't be resized accepts only its own days: one over days 5 to 7 takes a selection
  // from 5 to 7 and refuses 5 to 8.
  if (GetEditFlags() & cefResizable) return true;
  auto* F = dynamic_cast<TvkcAbodeDateGridItem*>(Cells.front());
  auto* L = dynamic_cast<TvkcAbodeDateGridItem*>(Cells.back());
  return F && L && F->DayBegin == DayBegin && L->DayEnd == DayEnd;
}

// True as soon as one end moves inwards, even if the run gets longer: going from days 5 to 7 to
// days 6 to 9 gives up day 5 and counts as a reduction.
bool TvkcAbodeClasterItem::IsReduction(const TvkcClasterItem& NewItem) const {
  const TgarPeriod N = NewItem.GetStoredPeriod();
  return N.Begin > DayBegin || N.End < DayEnd;
}

// The length comes from OrderAmount, and EndDate is not read. A begin on day 5 at 14:00 is cut to
// day 5, and with an amount of 3 the end is day 7. A missing amount or one below 1 gives a one-day
// run with ErrorState -1, which GetDrawStyle paints first.
void TvkcAbodeClasterItem::GetDayPeriod(TDataSet* D, TgarDate& Begin, TgarDate& End) {
  const Variant B = FieldValue(D, "BeginDate");
  Begin = Given(B) ? std::trunc(B.AsDateTime()) : 0;
  const Variant Amount = FieldValue(D, "OrderAmount");
  if (Given(Amount) && VarToIntOrZero(Amount) >= 1) End = Begin + VarToIntOrZero(Amount) - 1;
  else End = Begin, ErrorState = -1;
}

// The dates are written with the adjusted times, the amount from the plain days. GetDayPeriod cuts
// the time off again, so an adjustment within the first day does not shift the run on reloading.
void TvkcAbodeClasterItem::WriteDayPeriod(TDataSet* D) const {
  SetField(D, "BeginDate", Variant(TDateTime(GetBeginDate())));
  SetField(D, "EndDate", Variant(TDateTime(GetEndDate())));
  SetField(D, "OrderAmount", Variant(DayCount()));
}

void TvkcAbodeClasterItem::ReadFromDataSet(TDataSet* D) {
  TgarDate B = 0, E = 0;
  // Gives plain days, possibly setting ErrorState on the way; SetPeriod then stores them and
  // applies the host's times.
  GetDayPeriod(D, B, E);
  SetPeriod(B, E);
  ConfirmationDateTime = FieldValue(D, "ConfirmationDateTime");
  IsConfirmed = FieldValue(D, "IsConfirmed");
  IsNecessary = FieldValue(D, "IsNecessary");
  IsJustConfirmed = FieldFlag(D, "IsJustConfirmed");
  ReadOnly = FieldFlag(D, "ReadOnly");
  State = ReadClasterState(FieldValue(D, "ClasterState"));
}

// IsJustConfirmed and ReadOnly are read from the record but not written back.
void TvkcAbodeClasterItem::WriteToDataSet(TDataSet* D) const {
  WriteDayPeriod(D);
  SetField(D, "ConfirmationDateTime", ConfirmationDateTime);
  // Unset is written as null and not as false, so the three values of the confirmation survive
  // saving and loading.
  SetField(D, "IsConfirmed", Given(IsConfirmed) ? IsConfirmed : Variant::Null());
  SetField(D, "IsNecessary", Given(IsNecessary) ? IsNecessary : Variant::Null());
  SetField(D, "ClasterState", Variant(WriteClasterState(State)));
}

std::string TvkcAbodeClasterItem::GetPeriodText() const {
  return "с " + FormatDateTimeText(false, GetBeginDate()) + " по " + FormatDateTimeText(false, GetEndDate()) + " (" +
         DaysText(DayCount()) + ")";
}

std::unique_ptr<TgarDateIntervalItem> TvkcAbodeClasterItem::NewInstance(int32_t Id, int32_t RowId) const {
  return std::make_unique<TvkcAbodeClasterItem>(Id, RowId);
}

// The same colours as in GetDrawStyle: 0 is confirmed, 1 awaiting confirmation, 2 without
// confirmation, and the remaining kinds get the obligatory look.
TgarDrawStyle AbodeClasterLegendStyle(int32_t Kind) {
  TgarDrawStyle S = SelectedDrawStyle;
  auto Set = [&](TColor Brush, TColor Pen, uint8_t Width, TColor Font) {
    S.BrushColor = Brush, S.PenColor = Pen, S.PenWidth = Width, S.FontColor = Font;
  };
  switch (Kind) {
    case 0: Set(0x00B0792F, 0x00FFFFFF, 2, 0x00FFFFFF); break;
    case 1: Set(0x00FFAAAA, 0x00F0FFF5, 3, 0); break;
    case 2: Set(0x00AEF8A8, 0x00FFFFFF, 3, 0); break;
    default: Set(0x002599FF, 0x0000FFFF, 3, 0); break;
  }
  return S;
}

// ---- the day map ----------------------------------------------------------------------------------

void TvkcIntervalListTool::LoadCells(const std::vector<TvkcAbodeDateGridItem*>& RowCells) {
  // Builds one entry per day from the first cell's begin to the last cell's end, holding the index
  // of the cell on that day or -1. The cells must come in date order, since front and back set the
  // bounds.
  Cells = RowCells;
  Days.clear();
  Runs.clear();
  // An empty row leaves Row and FirstDay untouched, which is why BuildDayMap sets Row itself
  // afterwards.
  if (Cells.empty()) return;
  Row = Cells.front()->RowId;
  FirstDay = Day(Cells.front()->DayBegin);
  // First cell from day 10, last cell to day 16: 7 entries, with day 10 at index 0.
  const int32_t N = Day(Cells.back()->DayEnd) - FirstDay + 1;
  if (N <= 0) return;
  Days.assign(size_t(N), -1);
  for (size_t I = 0; I < Cells.size(); ++I) {
    const TvkcAbodeDateGridItem* C = Cells[I];
    // Days of disabled cells stay at -1, so they are neither filled by BuildRuns nor reported by
    // HasUncovered.
    if (C->IsDisabled()) continue;
    const int32_t B = Day(C->DayBegin) - FirstDay, E = Day(C->DayEnd) - FirstDay;
    // A cell that reaches outside the bounds taken from front and back is left out; its days would
    // index past the vector.
    if (B < 0 || E >= N || B > E) continue;
    // Where two cells share a day, the later one in the list takes it.
    for (int32_t D = B; D <= E; ++D) Days[size_t(D)] = int32_t(I);
  }
}

// Erases whole cells, not single days: a run over days 1 and 2 of a cell that spans days 0 to 3
// clears all four, because a cell can't be ordered a second time for the rest. A run that reaches
// outside the map clears nothing.
void TvkcIntervalListTool::ClearCoveredCells(const TvkcAbodeClasterItem& Claster) {
  const int32_t N = int32_t(Days.size());
  const int32_t B = Day(Claster.DayBegin) - FirstDay, E = Day(Claster.DayEnd) - FirstDay;
  if (B < 0 || E >= N || B > E) return;
  for (int32_t D = B; D <= E; ++D) {
    const int32_t I = Days[size_t(D)];
    if (I < 0) continue;
    const TvkcAbodeDateGridItem* C = Cells[size_t(I)];
    // The bounds are clamped to the map, and the index is compared again because another cell may
    // own some of these days.
    for (int32_t X = std::max(0, Day(C->DayBegin) - FirstDay); X <= std::min(N - 1, Day(C->DayEnd) - FirstDay); ++X)
      if (Days[size_t(X)] == I) Days[size_t(X)] = -1;
  }
}

// Joins neighbouring free days into the longest possible stretches and stores each as the Ids of
// its first and last cell. Entries 0, 0, -1, 2, 3 give two runs: cell 0 alone, and cells 2 to 3.
void TvkcIntervalListTool::BuildRuns() {
  Runs.clear();
  const int32_t N = int32_t(Days.size());
  for (int32_t D = 0; D < N;) {
    if (Days[size_t(D)] < 0) {
      ++D;
      continue;
    }
    int32_t E = D;
    while (E + 1 < N && Days[size_t(E + 1)] >= 0) ++E;
    Runs.emplace_back(Cells[size_t(Days[size_t(D)])]->Id, Cells[size_t(Days[size_t(E)])]->Id);
    D = E + 1;
  }
}

// Meaningful after the runs were cleared from the map: an entry of 0 or more is then a day that
// can still be ordered.
bool TvkcIntervalListTool::HasUncovered() const {
  return std::any_of(Days.begin(), Days.end(), [](int32_t I) { return I >= 0; });
}

// ---- warning marks ---------------------------------------------------------------------------------

bool TvkcAbodeWarningCellInfo::IsMarked(const TvkcAbodeDateGridItem* Cell) const {
  // While Clear runs, the cells are still in the list but already answer as unmarked, so an
  // Invalidate that asks them gets the new look.
  return !Clearing && std::find(Cells.begin(), Cells.end(), Cell) != Cells.end();
}

// The cells are invalidated before the list is emptied, as the list is the only record of which
// ones carried the frame. Clearing bridges the time in between.
void TvkcAbodeWarningCellInfo::Clear() {
  Clearing = true;
  for (TvkcAbodeDateGridItem* C : Cells) C->Invalidate();
  Cells.clear();
  Clearing = false;
}

// Marks the cells after the selection that must still be added to meet the rules: first the
// minimum period, and once that is met, the step. Without both ends it only removes the old marks.
void TvkcAbodeWarningCellInfo::UpdateMarks(TvkcAbodeDateGridItem* First, TvkcAbodeDateGridItem* Last) {
  Clear();
  if (!First || !Last) return;
  // The cell that satisfies Stop is marked as well, being the first valid end. If none does, the
  // marks run on to the last cell.
  auto MarkFollowing = [&](const std::function<bool(TvkcAbodeDateGridItem*)>& Stop) {
    for (TvkcAbodeDateGridItem* C = NextCell(Last); C; C = NextCell(C)) {
      Cells.push_back(C);
      if (Stop(C)) break;
    }
  };
  if (MinPeriodExceeds(Last, First)) {
    // Example with one-day cells: First on day 10 with a minimum of 4 and Last on day 11 marks
    // days 12 and 13, since 4 + 10 - 1 = 13.
    MarkFollowing([&](TvkcAbodeDateGridItem* C) { return !MinPeriodExceeds(C, First); });
  } else {
    // M moves to the cell in which the minimum period ends, or stays on First when there is no
    // minimum.
    TvkcAbodeDateGridItem* M = First;
    const int32_t Min = VarToIntOrZero(First->MinOrderPeriod);
    if (Min > 0)
      while (M && MinPeriodExceeds(M, First)) M = NextCell(M);
    // A selection that ends where the minimum period ends needs no more days.
    if (!(M && M == Last && M != First)) {
      // Steps are counted from the cell after the minimum period, or from First itself without a
      // minimum.
      TvkcAbodeDateGridItem* Start = M && Min != 0 ? NextCell(M) : M;
      TvkcAbodeDateGridItem* Anchor = Start;
      // Follows the same anchor rule as CheckOrderStep: a fixed-date cell drops the anchor and the
      // next cell with a step becomes the new one. Comparing Ids relies on them growing along the
      // row.
      for (TvkcAbodeDateGridItem* C = Start; C && C->Id < Last->Id; C = NextCell(C)) {
        if (C->OrderFixedDate) Anchor = nullptr;
        else if (!Anchor && Given(C->OrderStep)) Anchor = C;
      }
      // Example: anchor on day 13, step 2. Ending on day 13 makes 1 day, not a full step, so day
      // 14 is marked, where the count reaches 2.
      if (Anchor && Anchor->Id <= Last->Id && !StepOK(*Last, *Anchor))
        MarkFollowing([&](TvkcAbodeDateGridItem* C) { return StepOK(*C, *Anchor); });
    }
  }
  // Invalidated after the list is complete, so that IsMarked already answers true when the cells
  // are drawn.
  for (TvkcAbodeDateGridItem* C : Cells) C->Invalidate();
}

// ---- the rules ---------------------------------------------------------------------------------------

bool StepOK(const TvkcAbodeDateGridItem& C, const TvkcAbodeDateGridItem& A) {
  // No step on the anchor, or none on the cell itself, means nothing to check. A step of 0 or less
  // also passes, which keeps the division below from using 0.
  if (!Given(A.OrderStep) || !C.HasOrderStep()) return true;
  const int32_t Step = VarToIntOrZero(A.OrderStep);
  if (Step <= 0) return true;
  // The anchor counts as day 1 of the step. With an anchor on day 10 and a step of 3, cells
  // beginning on days 12 and 15 pass (3 and 6 days), day 13 does not (4).
  return (Day(C.DayBegin) - Day(A.DayBegin) + 1) % Step == 0;
}

// The first cell's minimum rules the whole range. An absent minimum counts as 0 and passes; an
// empty list fails.
bool CheckMinOrderPeriod(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show) {
  const bool Ok = !Cells.empty() && Cells.back()->DayEnd - Cells.front()->DayBegin + 1 >=
                                         VarToIntOrZero(Cells.front()->MinOrderPeriod);
  if (!Ok && Show) ShowError("Заказ не соответствует минимальному сроку заказа");
  return Ok;
}

bool CheckMaxOrderPeriod(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show) {
  bool Ok = !Cells.empty();
  if (Ok) {
    const Variant& Max = Cells.front()->MaxOrderPeriod;
    // Absent means no limit. A maximum given as 0 is a real limit and refuses every range of a day
    // or more.
    const double Limit = Given(Max) ? VarToIntOrZero(Max) : double(INT32_MAX);
    Ok = Cells.back()->DayEnd - Cells.front()->DayBegin + 1 <= Limit;
  }
  if (!Ok && Show) ShowError("Заказ не соответствует максимальному сроку заказа");
  return Ok;
}

bool CheckOrderStep(const std::vector<TvkcAbodeDateGridItem*>& Cells, bool Show) {
  if (Cells.empty()) return false;
  const TvkcAbodeDateGridItem& First = *Cells.front();
  // The first cell decides whether steps matter at all: with none there, or a step of 1 or less,
  // the later cells are not looked at.
  if (!Given(First.OrderStep) || VarToIntOrZero(First.OrderStep) <= 1) return true;
  size_t Start = 0;
  if (Given(First.MinOrderPeriod) && VarToIntOrZero(First.MinOrderPeriod) > 0) {
    const int32_t Min = VarToIntOrZero(First.MinOrderPeriod);
    bool Found = false;
    // Looks for the cell in which the minimum period ends; the steps begin after it. For one-day
    // cells from day 10 and a minimum of 3, that is index 2 (day 12), so Start is 3.
    for (size_t I = 0; I < Cells.size(); ++I)
      if (!(Min + First.DayBegin - 1 > Cells[I]->DayEnd)) {
        Start = I + 1;
        Found = true;
        break;
      }
    if (!Found) {
      // The range is shorter than the minimum period, so it gets that message and not the one
      // about the step.
      if (Show) ShowError("Заказ не соответствует минимальному сроку заказа");
      return false;
    }
  }
  // A range that ends with the minimum period has no steps to count.
  if (Start == Cells.size()) return true;
  // Overwritten along the way, so the last cell that sets it decides. With the anchor on day 13
  // and a step of 2 it runs false for 13, true for 14, false for 15. It stays false if no cell
  // sets it.
  bool Verdict = false;
  const TvkcAbodeDateGridItem* Anchor = nullptr;
  for (size_t I = Start; I < Cells.size(); ++I) {
    const TvkcAbodeDateGridItem* C = Cells[I];
    // A fixed-date cell is a valid end by itself and breaks the count; the next cell with a step
    // starts a new one.
    if (C->OrderFixedDate) Anchor = nullptr, Verdict = true;
    else if (Anchor) Verdict = StepOK(*C, *Anchor);
    else if (Given(C->OrderStep)) Anchor = C, Verdict = StepOK(*C, *C);
  }
  if (!Verdict && Show) ShowError("Заказ не соответствует шагу заказа");
  return Verdict;
}

// ---- the storage -------------------------------------------------------------------------------------

TvkcAbodeClasterItemStorage::TvkcAbodeClasterItemStorage(TvkcAbodeDateGrid* Grid)
    : TvkcClasterItemStorage(Grid), AbodeGrid(Grid) {}
// The list is emptied directly and not through Clear, which would call Invalidate on every cell
// still in it.
TvkcAbodeClasterItemStorage::~TvkcAbodeClasterItemStorage() { WarningCells.Cells.clear(); }

void TvkcAbodeClasterItemStorage::ItemsCleared() {
  // The list holds plain pointers to cells. It is dropped before the base class does its part, and
  // without touching the cells.
  WarningCells.Cells.clear();
  TvkcClasterItemStorage::ItemsCleared();
}

bool TvkcAbodeClasterItemStorage::CanFollow(const TvkcClasterDateGridItem* Prev, const TvkcClasterDateGridItem* Next) const {
  if (!TvkcClasterItemStorage::CanFollow(Prev, Next)) return false;
  auto* P = dynamic_cast<const TvkcAbodeDateGridItem*>(Prev);
  auto* N = dynamic_cast<const TvkcAbodeDateGridItem*>(Next);
  // Allows no gap between cells: after a cell ending on day 7 the next may begin on day 8
  // (difference 1) but not on day 9. Pairs with another cell type are left to the base class's
  // answer.
  return !P || !N || N->DayBegin - P->DayEnd <= 1;
}

// Shows no message and tests the maximum alone. A range that is too short or off the step can
// still be extended into a valid one, so those rules wait for CheckCellList.
bool TvkcAbodeClasterItemStorage::CheckCells(const TvkcCellList& Cells) const {
  if (!TvkcClasterItemStorage::CheckCells(Cells)) return false;
  bool AllAbode = false;
  const TAbodeCells A = AbodeCells(Cells, AllAbode);
  if (!AllAbode) return false;
  // While a run is being edited, the range must also suit it; an obligatory or read-only run
  // accepts only its own days.
  if (auto* Edited = dynamic_cast<TvkcAbodeClasterItem*>(GetEditedClaster()); Edited && !Edited->CanApplyCells(Cells))
    return false;
  return CheckMaxOrderPeriod(A, false);
}

bool TvkcAbodeClasterItemStorage::CheckCellList(const TvkcCellList& Cells) {
  if (!TvkcClasterItemStorage::CheckCellList(Cells)) return false;
  bool AllAbode = false;
  const TAbodeCells A = AbodeCells(Cells, AllAbode);
  // The chain stops at the first broken rule, so the user sees one message at most, and none while
  // Silent is set.
  return AllAbode && CheckMinOrderPeriod(A, !Silent) && CheckOrderStep(A, !Silent) && CheckMaxOrderPeriod(A, !Silent);
}

void TvkcAbodeClasterItemStorage::AfterCellRangeChanged(TvkcClasterDateGridItem* F, TvkcClasterDateGridItem* L) {
  // A null end, or one of another cell type, reaches UpdateMarks as null and just clears the
  // marks.
  WarningCells.UpdateMarks(dynamic_cast<TvkcAbodeDateGridItem*>(F), dynamic_cast<TvkcAbodeDateGridItem*>(L));
}

// Row states are brought up to date before the base class passes the notice on, so a listener that
// looks at them sees the new ones. The casts rely on the kind number matching the notice's class.
void TvkcAbodeClasterItemStorage::ApplyChangedInfo(const TvkcChangedInfo& Info) {
  switch (Info.GetKind()) {
    case 1:
      for (int32_t I = 0; I < ListCount(); ++I)
        if (ListAt(I)->Count() > 0) UpdateRowOrderState(ListAt(I)->MasterId);
      break;
    case 2: UpdateRowOrderState(static_cast<const TvkcMasterIdItemsChagedInfo&>(Info).MasterId); break;
    case 3:
      if (TvkcClasterItem* C = static_cast<const TvkcItemChangedInfo&>(Info).Item) UpdateRowOrderState(C->RowId);
      break;
    default: break;
  }
  TvkcClasterItemStorage::ApplyChangedInfo(Info);
}

bool TvkcAbodeClasterItemStorage::ConfirmAnnulment() { return ConfirmContinue("Услуга будет аннулирована.", false); }

// Keeps the order of the item storage, which the day map depends on for its first and last day.
std::vector<TvkcAbodeDateGridItem*> TvkcAbodeClasterItemStorage::RowCells(int32_t RowKey) const {
  std::vector<TvkcAbodeDateGridItem*> Out;
  for (TgarDateIntervalItem* I : Grid->GetItemStorage()->ItemsOfRow(RowKey))
    if (auto* C = dynamic_cast<TvkcAbodeDateGridItem*>(I)) Out.push_back(C);
  return Out;
}

void TvkcAbodeClasterItemStorage::BuildDayMap(int32_t RowKey, TvkcIntervalListTool& Tool) const {
  Tool.LoadCells(RowCells(RowKey));
  // Set after loading, because LoadCells leaves Row alone when there are no cells, and
  // MarkClasteredCells looks up the runs by it.
  Tool.Row = RowKey;
}

void TvkcAbodeClasterItemStorage::MarkClasteredCells(TvkcIntervalListTool& Tool) {
  for (TvkcClasterItem* C : GetRowClasters(Tool.Row))
    if (auto* A = dynamic_cast<TvkcAbodeClasterItem*>(C)) Tool.ClearCoveredCells(*A);
}

bool TvkcAbodeClasterItemStorage::FillRow(int32_t RowKey) {
  if (RowKey < 0) return false;
  // The save point covers this row and is committed only on success, so runs already added do not
  // stand when a later one fails or the user declines a partial fill.
  TvkcClasterSavePoint Guard(*this, Variant(RowKey));
  const bool Ok = FillRowCells(RowKey);
  if (Ok) Guard.Commit();
  return Ok;
}

bool TvkcAbodeClasterItemStorage::FillRowCells(int32_t RowKey) {
  TvkcIntervalListTool Tool;
  BuildDayMap(RowKey, Tool);
  MarkClasteredCells(Tool);
  Tool.BuildRuns();
  // Nothing left to order counts as a failure, not as an empty success.
  if (Tool.Runs.empty()) return false;
  bool Whole = true, AllOrdered = true;
  {
    // Silent holds back the rule messages during the attempts; the user gets one question at the
    // end instead.
    TpulRestoreValue<bool> Quiet(Silent, true);
    // One row-wide notice stands for all the runs added: it is posted before the lock is taken and
    // fired after the lock's scope has closed. Keep this order.
    Notices.PostNotice(std::make_unique<TvkcAbodeMasterIdItemsChagedInfo>(RowKey));
    {
      TvkcNoticeLock Lock(Notices);
      for (const auto& [First, Last] : Tool.Runs)
        if (!AddLargestClaster(First, Last, Whole)) {
          AllOrdered = false;
          break;
        }
    }
    Notices.FireNotice();
  }
  if (!AllOrdered) return false;
  // Whole is passed to each AddLargestClaster call. If it is still true the row is done; otherwise
  // the user has to accept the partial result, and a no makes FillRow skip the commit.
  if (Whole) return true;
  return ConfirmContinue(GetPartialFillText(), false);
}

void TvkcAbodeClasterItemStorage::RemoveRowClasters(int32_t RowKey) {
  // A copy of the list, taken before the deletions begin.
  const TvkcClasterList List = GetRowClasters(RowKey);
  int32_t Kind = 0;
  for (TvkcClasterItem* C : List)
    if (auto* A = dynamic_cast<TvkcAbodeClasterItem*>(C)) {
      const int32_t K = DeleteWarningKind(*A);
      // The first read-only or confirmed run sets the question for the whole row. Obligatory runs,
      // kind 2, are passed over here because CanDelete asks about each of them even under the
      // lock.
      if (K == 1 || K == 3) {
        Kind = K;
        break;
      }
    }
  // Asked before a single run is removed. A read-only run makes this false without a question, so
  // the whole row stays.
  if (!AskDeleteQuestion(Kind)) return;
  Notices.PostNotice(std::make_unique<TvkcAbodeMasterIdItemsChagedInfo>(RowKey));
  {
    // Under the lock CanDelete skips the question already asked above.
    TvkcNoticeLock Lock(Notices);
    DeleteClasters(List);
  }
  Notices.FireNotice();
}

// Low byte: 0 nothing ordered, 1 partly, 2 fully; 0x100 is added when a run is obligatory. A full
// row with an obligatory run gives 0x102, so compare the state only after masking with 0xFF.
uint16_t TvkcAbodeClasterItemStorage::GetRowOrderState(int32_t RowKey) {
  const TvkcClasterList Clasters = GetRowClasters(RowKey);
  TvkcIntervalListTool Tool;
  BuildDayMap(RowKey, Tool);
  if (Tool.Cells.empty() || Clasters.empty()) return 0;
  bool Necessary = false;
  for (TvkcClasterItem* C : Clasters)
    if (auto* A = dynamic_cast<TvkcAbodeClasterItem*>(C)) {
      Tool.ClearCoveredCells(*A);
      Necessary = Necessary || A->IsNecessaryTrue();
    }
  return uint16_t((Tool.HasUncovered() ? 1 : 2) | (Necessary ? 0x100 : 0));
}

void TvkcAbodeClasterItemStorage::UpdateRowOrderState(int32_t RowKey) {
  // Rows without abode information have no state to keep and are passed over.
  TvkcAbodeRecordInfo* Info = AbodeGrid->GetAbodeRowInfo(RowKey);
  if (!Info) return;
  Info->RowOrderState = GetRowOrderState(RowKey);
  // The host receives the low byte alone; the obligatory flag stays in Info, where GetDrawColors
  // reads it.
  AbodeGrid->GetControlTools().SetRowOrderState(RowKey, Info->RowOrderState & 0xFF);
  // Shown through the grid: a change goes with a new paint stamp, so no cell is copied as it was.
  AbodeGrid->InvalidateView();
}

void TvkcAbodeClasterItemStorage::UpdateAllRowOrderStates() {
  for (int32_t K = 0; K < Grid->RecordInfos->Count(); ++K)
    if (AbodeGrid->GetAbodeRowInfo(K)) UpdateRowOrderState(K);
}

bool TvkcAbodeClasterItemStorage::ConfirmInvoicedReduction() {
  // A yes is remembered in the storage and not asked again. A no is not remembered, so the next
  // reduction asks anew.
  if (InvoicedReductionAgreed) return true;
  if (ConfirmContinue("Заявка в статусе выписан счет. Уменьшение величины заказа приведет к аннуляции.", false))
    InvoicedReductionAgreed = true;
  return InvoicedReductionAgreed;
}

// The order is a ranking: a run that is read-only and obligatory gives 1, which AskDeleteQuestion
// refuses outright. A confirmation made just now gives no warning.
int32_t TvkcAbodeClasterItemStorage::DeleteWarningKind(const TvkcAbodeClasterItem& C) const {
  if (C.ReadOnly) return 1;
  if (C.IsNecessaryTrue()) return 2;
  if (C.IsConfirmedTrue() && !C.IsJustConfirmed) return 3;
  return 0;
}

// Kind is both input and result. Kinds 2 and 3 become 0 after a yes or when there is no question
// text, and 1 after a no. Kind 1 is refused without asking, kind 0 passes.
bool TvkcAbodeClasterItemStorage::AskDeleteQuestion(int32_t& Kind) {
  if (Kind == 2 || Kind == 3) {
    const std::string Text = GetDeleteQuestion(Kind);
    Kind = Text.empty() || ConfirmContinue(Text, false) ? 0 : 1;
  }
  return Kind == 0;
}

// ---- the grid --------------------------------------------------------------------------------------------

IvkcAbodeDatetimeTools& TvkcAbodeDateGrid::GetDatetimeTools() const {
  // Throws instead of returning null, so callers can use the reference without a check.
  if (!DatetimeTools) throw Exception("Не присвоен интерфейс IvkcAbodeDatetimeTools");
  return *DatetimeTools;
}

IvkcAbodeDateGridControl& TvkcAbodeDateGrid::GetControlTools() const {
  // The object assigned as DatetimeTools must implement this interface as well. An unassigned
  // pointer and an object without it end in the same exception.
  auto* C = dynamic_cast<IvkcAbodeDateGridControl*>(DatetimeTools.get());
  if (!C) throw Exception("Не присвоен интерфейс IvkcAbodeDatetimeTools");
  return *C;
}

// Null when the row has no information or its information is of another class; the callers treat
// such rows as having no order state.
TvkcAbodeRecordInfo* TvkcAbodeDateGrid::GetAbodeRowInfo(int32_t RowKey) const {
  return dynamic_cast<TvkcAbodeRecordInfo*>(GetRecordInfo(RowKey, false));
}

void TvkcAbodeDateGrid::RowHeaderClick(TvkcAbodeRecordInfo* Info) {
  if (!Info) return;
  // A full row is emptied; an empty or partly ordered one is filled with what is still free. The
  // mask matters, since a full row with an obligatory run holds 0x102.
  if ((Info->RowOrderState & 0xFF) == 2) GetAbodeStorage()->RemoveRowClasters(Info->RowId);
  else GetAbodeStorage()->FillRow(Info->RowId);
}

bool TvkcAbodeDateGrid::HasPartlyOrderedRow() const {
  for (int32_t K = 0; K < RecordInfos->Count(); ++K)
    if (TvkcAbodeRecordInfo* I = GetAbodeRowInfo(K); I && (I->RowOrderState & 0xFF) == 1) return true;
  return false;
}

uint16_t TvkcAbodeDateGrid::GetRowOrderStateOf(int32_t RowKey) const {
  TvkcAbodeRecordInfo* I = GetAbodeRowInfo(RowKey);
  return I ? I->RowOrderState : 0;
}

// The base class sets the style first, so the colour and bold type of a row with an obligatory run
// win over it. Indexes outside the view's rows keep the base style.
void TvkcAbodeDateGrid::GetDrawColors(int32_t RowIndex, int32_t Column, TgarDrawStyle& Style) const {
  TvkcClasterDateGrid::GetDrawColors(RowIndex, Column, Style);
  if (RowIndex < 0 || RowIndex >= View->RowCount()) return;
  if (GetRowOrderStateOf(View->RowAt(RowIndex).Key) & 0x100) Style.BrushColor = NotDeletedRowColor, Style.FontStyle |= fsBold;
}

bool TvkcAbodeDateGrid::IsMarkedCell(const TvkcAbodeDateGridItem* Cell) const {
  // The const_cast is there because the storage is reached through a call that is not const.
  // Without an abode storage no cell is marked.
  auto* S = dynamic_cast<TvkcAbodeClasterItemStorage*>(const_cast<TvkcAbodeDateGrid*>(this)->GetClasterStorage());
  return S && S->WarningCells.IsMarked(Cell);
}

std::unique_ptr<TvkcClasterDateGridItem> TvkcAbodeDateGrid::CreateGridItem(int32_t Id, int32_t RowId) {
  return std::make_unique<TvkcAbodeDateGridItem>(Id, RowId);
}

std::unique_ptr<TvkcClasterItem> TvkcAbodeDateGrid::CreateClasterItem(int32_t Id, int32_t RowId) {
  return std::make_unique<TvkcAbodeClasterItem>(Id, RowId);
}

std::unique_ptr<TvkcClasterItemStorage> TvkcAbodeDateGrid::CreateClasterStorage() {
  return std::make_unique<TvkcAbodeClasterItemStorage>(this);
}

// An assigned RecordInfoClass takes precedence. It has to create TvkcAbodeRecordInfo or a class
// derived from it, otherwise GetAbodeRowInfo finds nothing and the rows lose state and check box
// reaction.
TgarRecordInfoFactory TvkcAbodeDateGrid::GetRecordInfoClass() const {
  if (RecordInfoClass) return RecordInfoClass;
  return [](int32_t RowId, TgarAbstractDateGrid* G) { return std::make_unique<TvkcAbodeRecordInfo>(RowId, G); };
}

TgarRect TvkcAbodeDateGrid::GetSelectionRect(const TgarSelectionState& State) const {
  TgarDateIntervalItem* F = GetItemStorage()->GetItem(State.First);
  TgarDateIntervalItem* L = GetItemStorage()->GetItem(State.Last);
  // Empty when either end is missing. The rectangle lies in the first cell's row, from its begin
  // to the end of the last cell.
  if (!F || !L) return {};
  return GetIntervalBounds(F->RowId, F->GetBeginDate(), L->GetEndDate());
}

void TvkcAbodeDateGrid::CellMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X, int32_t Y) {
  if (ReadOnly()) return;  // a read-only board swallows presses too
  TvkcClasterDateGrid::CellMouseDown(Button, Shift, X, Y);
  // The base class handles the press first. It counts as a click on the check box only if no item
  // is selected afterwards and X lies inside the first fixed column.
  if (HasSelectedItem() || !CheckColumn || View->FixedColumns.empty() || X >= View->FixedColumns[0].Width) return;
  const int32_t Row = GetRowKeyAt(X, Y);
  if (Row >= 0) RowHeaderClick(GetAbodeRowInfo(Row));
}

void TvkcAbodeDateGrid::DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex,
                                      int32_t Column) {
  if (!CheckColumn || Column != 0) {
    TvkcClasterDateGrid::DrawFixedCell(P, R, Text, RowIndex, Column);
    return;
  }
  // Called with an empty text, so the check column keeps the normal cell background and the box is
  // drawn over it.
  TvkcClasterDateGrid::DrawFixedCell(P, R, QString(), RowIndex, Column);
  const int32_t State = GetRowOrderStateOf(View->RowAt(RowIndex).Key) & 0xFF;
  // The side is the smaller cell dimension less 4, held between 5 and 11: an 18 by 22 cell gives
  // 14, cut to 11; a height of 12 gives 8.
  const int32_t S = std::min(11, std::max(5, std::min(R.width(), R.height()) - 4));
  // Centred across the cell but at most 3 pixels below its top, so in a tall row the box stays at
  // the upper edge.
  const QRect Box(R.left() + (R.width() - S) / 2, R.top() + std::min(3, (R.height() - S) / 2), S, S);
  P.save();
  P.fillRect(Box, Qt::white);
  P.setPen(QColor(0x80, 0x80, 0x80));
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height; the
  // -1 keeps the outline within the filled box.
  P.drawRect(Box.adjusted(0, 0, -1, -1));
  // A grey square marks a partly ordered row and a check mark a full one; state 0 leaves the box
  // empty.
  if (State == 1) P.fillRect(Box.adjusted(3, 3, -3, -3), QColor(0x80, 0x80, 0x80));
  if (State == 2) {
    P.setPen(QPen(Qt::black, 2));
    P.drawLine(Box.left() + 2, Box.center().y(), Box.center().x() - 1, Box.bottom() - 3);
    P.drawLine(Box.center().x() - 1, Box.bottom() - 3, Box.right() - 2, Box.top() + 2);
  }
  P.restore();
}
