// The grid level: binds a view to a data frame and runs the document actions.
#include <QApplication>
#include <QHeaderView>
#include <QStackedWidget>

#include <algorithm>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridExport.h"
#include "controls/grid/garGridLayout.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {
using FrameState = TpulDataFrameState;
using A = TpulDataFrameAction;

}  // namespace

// Every level, however deep, is a QObject child of the grid itself and not of its parent level.
// The grid therefore frees all levels, and a recursive search for children below the grid's owner
// finds them. The constructor does not enter the level in any list; AddChildLevel does that for
// child levels.
TgarDataGridLevel::TgarDataGridLevel(TgarDataGrid* Grid, TgarDataGridLevel* ParentLevel)
    : QObject(Grid), FGrid(Grid), FParentLevel(ParentLevel) {}

// The handlers are registered under this level as key and some capture it, so they must go before
// the level does. The frame has to be alive here; if it dies earlier, SetDataFrame(nullptr) must
// have run first, which leaves nothing to remove.
TgarDataGridLevel::~TgarDataGridLevel() {
  if (FDataFrame) {
    FDataFrame->RemoveChangeHandler(this);
    FDataFrame->RemoveBeforeRefreshHandler(this);
    FDataFrame->RemoveAfterRefreshHandler(this);
  }
}

TgarDataGridLevel* TgarDataGridLevel::TopLevel() {
  TgarDataGridLevel* L = this;
  while (L->FParentLevel) L = L->FParentLevel;
  return L;
}

// The new level has neither view nor frame yet. The detail flag is set at once when this level has
// a view; otherwise SetView works it out later from FChildren.
TgarDataGridLevel* TgarDataGridLevel::AddChildLevel() {
  auto* L = new TgarDataGridLevel(FGrid, this);
  FChildren.push_back(L);
  if (FView) FView->DataController()->SetHasDetails(true);
  return L;
}

void TgarDataGridLevel::SetView(TgarGridDBTableView* V) {
  if (V == FView) return;
  // The old view's back link is cleared only if it still points here, because the view may already
  // have been given to another level. The old view is not deleted.
  if (FView && FView->FLevel == this) FView->FLevel = nullptr;
  FView = V;
  if (!V) return;
  // The back link is set before the grid is told about the view, since FindLevelView recognises a
  // level's views by it. A null view stops above, leaving the level without a view and the grid
  // not notified.
  V->FLevel = this;
  V->DataController()->ProviderHelperOf = [this]() -> IgarDataControlProviderHelper* { return this; };
  V->DataController()->SetHasDetails(!FChildren.empty());
  V->setParent(IsTopLevel() ? static_cast<QWidget*>(FGrid->FStack) : FGrid->FPatterns);
  FGrid->LevelViewChanged(this);
  // Only a synchronised level is bound to the frame here; otherwise the view keeps the data
  // source, keys and options it came with.
  if (IsSynchronised()) BindView();
}

// Walks from the focused view up through its masters. With levels A > B > C and the focus in a
// copy of C, B gets the copy of B that holds it; with the focus in A, B gets nullptr. Most
// operations below start from this result, so a detail level out of focus reports no records, no
// editing and no available actions.
TgarGridDBTableView* TgarDataGridLevel::FindLevelView() const {
  if (!FView) return nullptr;
  if (IsTopLevel()) return FView;
  for (TgarGridDBTableView* V = FGrid->FocusedView(); V; V = V->MasterView())
    if (V->Level() == this) return V;
  return nullptr;
}

// All conditions must hold: this is a detail level with a frame, the top frame processes a list of
// documents, and the focus is inside this level's current copy. The last one keeps an unfocused
// detail from sending its events to the top level.
bool TgarDataGridLevel::PassesDocumentEventsToTop() {
  if (IsTopLevel() || !FDataFrame) return false;
  TgarDataGridLevel* Top = TopLevel();
  auto* TopFrame = Top->DataFrame();
  if (!TopFrame || TopFrame->AutoProcessing() != dapDocumentList) return false;
  QWidget* Site = GetControl();
  return Site && IsControlFocusedIn(Site, true);
}

bool TgarDataGridLevel::UpdateFrameworkAction(QAction* Action) {
  // The level's own rules come first, so the top level is asked only about what this level did not
  // handle.
  if (UpdateDataControlAction(this, Action)) return true;
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  if (!A || !PassesDocumentEventsToTop()) return false;
  switch (A->Event()) {
    case 1001: case 1002: case 1003: case 1004: case 1014: case 1016:
      // A detail that shows documents of its own answered for itself above.
      if (GetDocumentKind() == 1) return false;
      return UpdateDataControlAction(TopLevel(), Action);
    default: return false;
  }
}

bool TgarDataGridLevel::ExecuteFrameworkAction(QAction* Action) {
  if (ExecuteDataControlAction(this, Action)) return true;
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  if (!A || !PassesDocumentEventsToTop()) return false;
  // An abort counts as handled and stays silent; any other exception is reported through the
  // application and counts as handled too. Neither leaves this forwarding block, so the caller
  // does not go on looking for another handler.
  try {
    switch (A->Event()) {
      case 1001: case 1002: case 1004: case 1014: case 1016:
        return ExecuteDataControlAction(TopLevel(), A->Event(), false);
      case 1003:
        // The detail's own document is opened if it can be edited in any mode; only otherwise is
        // the master's opened. The local variable A hides the file's alias A here, hence the
        // enum's full name.
        if (GetCurrentActionMode(TpulDataFrameAction::daEdit) != amNone)
          OpenCurrentDocument(true);
        else
          TopLevel()->OpenCurrentDocument(true);
        return true;
      default: return false;
    }
  } catch (const EAbort&) {
    return true;
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
}

void TgarDataGridLevel::SetSyncByDataFrame(bool V) {
  if (V == FSyncByDataFrame) return;
  FSyncByDataFrame = V;
  // Switching the flag on synchronises at once; switching it off undoes nothing, so the view, keys
  // and columns already taken stay.
  if (V) SyncWithDataFrame();
}

void TgarDataGridLevel::SetSyncStructByDataFrame(bool V) {
  if (V == FSyncStructByDataFrame) return;
  FSyncStructByDataFrame = V;
  if (V) SyncWithDataFrame();
}

// Handlers are removed from the old frame before the pointer is replaced, because afterwards the
// old frame can no longer be reached from here. Passing nullptr only releases the frame: view,
// caption and child levels remain.
void TgarDataGridLevel::SetDataFrame(TgarCustomDataFrame* V) {
  if (V == FDataFrame) return;
  if (FDataFrame) {
    FDataFrame->RemoveChangeHandler(this);
    FDataFrame->RemoveBeforeRefreshHandler(this);
    FDataFrame->RemoveAfterRefreshHandler(this);
  }
  FDataFrame = V;
  if (!V) return;
  SyncWithDataFrame();
  if (FCaption.empty()) FCaption = V->Caption();
  if (FSyncByDataFrame || FSyncStructByDataFrame)
    V->AddChangeHandler(this, [this](TpulCustomDataFrame*) { FrameChanged(); });
  // Only top levels bracket a refresh with saving and restoring the grid's state, as the state
  // belongs to the whole grid. The lambdas capture the grid, while the level serves as the key for
  // removing them. The two must be registered and removed together, or the grid's nesting count
  // would never return to zero.
  if (IsTopLevel()) {
    TgarDataGrid* G = FGrid;
    V->AddBeforeRefreshHandler(this, [G](TpulCustomDataFrame*) { G->BeginSaveState(); });
    V->AddAfterRefreshHandler(this, [G](TpulCustomDataFrame*) { G->EndSaveState(); });
  }
}

void TgarDataGridLevel::ReleaseDataFrames(QObject* Owner) {
  // The search is recursive, so child levels are reached directly and need no walk through
  // FChildren. Releasing a frame deletes no level, which keeps the found list valid during the
  // loop.
  for (TgarDataGridLevel* L : Owner->findChildren<TgarDataGridLevel*>()) L->SetDataFrame(nullptr);
}

void TgarDataGridLevel::FrameChanged() {
  // Changes of a frame with no data set or a closed one are ignored; columns and master keys can
  // be taken only from open data.
  if (FDataFrame && FDataFrame->DataSetIfAny() && FDataFrame->DataSetIfAny()->Active()) SyncWithDataFrame();
}

// Can run any number of times, as each frame change may call it: a view is created only when there
// is none, and a child level only for a detail frame no child shows yet. The level's own view
// comes before the children, because a child creating its view asks the parent's view for one of
// the same kind.
void TgarDataGridLevel::SyncWithDataFrame() {
  if (FCaption.empty() && FDataFrame) FCaption = FDataFrame->Caption();
  if (IsSynchronised()) {
    if (FAllowedNewDocuments.GetCount() == 0 && FDataFrame->ApplicationDocument())
      FAllowedNewDocuments.Add(FDataFrame->ApplicationDocument());
    if (!FView && FSyncStructByDataFrame) {
      // A child level's view is of its parent level's kind (a banded master, banded details).
      QWidget* Holder = IsTopLevel() ? static_cast<QWidget*>(FGrid->FStack) : FGrid->FPatterns;
      TgarGridDBTableView* V = !IsTopLevel() && FParentLevel->View() ? FParentLevel->View()->CreateSameKind(Holder)
                                                                      : new TgarGridDBTableView(Holder);
      if (!FDataFrame->Name().empty()) {
        // The names derive from the frame's: "dfOrders" gives "gvOrders" and "glOrders", while
        // "Orders", without the prefix, gives the same two. A name that is just "df" is kept
        // whole, so the rest is never empty.
        std::string Rest = FDataFrame->Name();
        if (Rest.size() > 2 && Rest.compare(0, 2, "df") == 0) Rest = Rest.substr(2);
        V->setObjectName(QString::fromStdString("gv" + Rest));
        setObjectName(QString::fromStdString("gl" + Rest));
      }
      SetView(V);
    }
    if (FView) BindView();
  }
  // Existing children are synchronised before new ones are added below; a new child synchronises
  // itself inside SetDataFrame, which also builds the levels of its own detail frames.
  for (size_t I = FChildren.size(); I-- > 0;) FChildren[I]->SyncWithDataFrame();
  if (FSyncStructByDataFrame && FDataFrame) {
    for (int I = 0; I < FDataFrame->GetDetailFrameCount(); ++I) {
      auto* Detail = dynamic_cast<TgarCustomDataFrame*>(FDataFrame->GetDetailFrame(I));
      if (!Detail) continue;
      // A child already given this frame by hand counts as showing it, so it is not doubled.
      const bool Shown = std::any_of(FChildren.begin(), FChildren.end(),
                                     [Detail](TgarDataGridLevel* C) { return C->DataFrame() == Detail; });
      if (!Shown) AddChildLevel()->SetDataFrame(Detail);
    }
  }
  if (FView) FView->DataController()->SetHasDetails(!FChildren.empty());
}

void TgarDataGridLevel::AssignKeyFieldsFromDataFrame() {
  if (!IsSynchronised() || !FView) return;
  TgarGridDBDataController* C = FView->DataController();
  // Key names already set are left alone; only empty ones are filled from the frame. The Taken
  // field keeps a copy of what came from the frame, apart from the names in use.
  if (C->KeyFieldNames().empty()) {
    std::string Names;
    FDataFrame->GetIdentityFieldNames(Names);
    C->TakenKeyFieldNames = Names;
    C->SetKeyFieldNames(Names);
  }
  // The master key is the identity of the parent level's frame and is read only while that frame's
  // data set is open. If it is closed, the names stay empty and the next synchronisation tries
  // again.
  if (C->MasterKeyFieldNames().empty() && FParentLevel && FParentLevel->FDataFrame) {
    TDataSet* MD = FParentLevel->FDataFrame->DataSetIfAny();
    if (MD && MD->Active()) {
      std::string Names;
      FParentLevel->FDataFrame->GetIdentityFieldNames(Names);
      C->TakenMasterKeyFieldNames = Names;
      C->SetMasterKeyFieldNames(Names);
    }
  }
}

// Needs both a view and a frame; callers check this. It runs on each synchronisation, so the four
// options below are overwritten every time and settings made by hand on a synchronised level do
// not last. The disabled inserting and deleting do not block document actions, because
// GetDocumentActionMode skips these options for a synchronised level.
void TgarDataGridLevel::BindView() {
  TgarGridDBTableView* V = FView;
  V->OptionsData.Editing = true;
  V->OptionsData.Inserting = V->OptionsData.Appending = V->OptionsData.Deleting = false;
  AssignKeyFieldsFromDataFrame();
  TgarGridDBDataController* C = V->DataController();
  // A refresh handler that is already set is kept. The one installed here lets OnDataRefresh take
  // over by setting Handled, and otherwise refreshes the frame; it returns true either way.
  if (!C->OnRefresh)
    C->OnRefresh = [this](TgarGridDBDataController*) {
      bool Handled = false;
      if (OnDataRefresh) OnDataRefresh(this, Handled);
      if (!Handled && FDataFrame) FDataFrame->Refresh();
      return true;
    };
  C->SetDataSource(FDataFrame->GetDataSource());
  // Columns are created only when none exist, so a designed set is never extended. With closed
  // data nothing can be created yet; the connection below does it once rows arrive.
  if (C->ColumnCount() == 0 && C->Active()) {
    C->CreateAllColumns();
    V->SyncHeader();
  }
  // The property marks the controller as connected. Without it each synchronisation would add
  // another connection. The view is the context object, so the connection ends when the view is
  // destroyed.
  if (!C->property("voyaAutoColumns").toBool()) {
    C->setProperty("voyaAutoColumns", true);
    connect(C, &TgarGridDBDataController::RowsRebuilt, V, [C, V] {
      if (C->ColumnCount() == 0 && C->Active()) {
        C->CreateAllColumns();
        V->SyncHeader();
      }
    });
  }
}

// ---- IgarDataControl --------------------------------------------------------------------------------

QWidget* TgarDataGridLevel::GetControl() { return FindLevelView(); }

TDataSource* TgarDataGridLevel::GetDataSource() {
  TgarGridDBTableView* V = FindLevelView();
  return V ? V->DataController()->DataSource() : nullptr;
}

int TgarDataGridLevel::GetRecordCount() {
  TgarGridDBTableView* V = FindLevelView();
  return V ? V->DataController()->FilteredRecordCount() : 0;
}

int TgarDataGridLevel::GetSelectedRecordCount() {
  TgarGridDBTableView* V = FindLevelView();
  return V ? int(V->SelectedRecords(false).size()) : 0;
}

// Child levels are asked through their view in the focused chain, so a detail copy outside that
// chain is not examined.
bool TgarDataGridLevel::IsAnyLevelEditing() {
  if (IsEditing()) return true;
  return std::any_of(FChildren.begin(), FChildren.end(), [](TgarDataGridLevel* C) { return C->IsAnyLevelEditing(); });
}

bool TgarDataGridLevel::CanRefresh() {
  // The check starts from the top level, so an edit anywhere in the focused chain blocks
  // refreshing, as does a root frame being edited. OnCanDataRefresh is asked only after both
  // checks pass: it can forbid a refresh but not force one.
  if (TopLevel()->IsAnyLevelEditing()) return false;
  if (FDataFrame && DataFrameEditing(static_cast<TgarCustomDataFrame*>(FDataFrame->GetRootFrame()))) return false;
  bool Allow = true;
  if (OnCanDataRefresh) OnCanDataRefresh(this, Allow);
  return Allow;
}

bool TgarDataGridLevel::GetMultiSelect() {
  TgarGridDBTableView* V = FindLevelView();
  return V && V->MultiSelect();
}

// Rows alone are not enough: there must also be something to expand, either grouping or child
// levels. A flat list of 50 rows answers false.
bool TgarDataGridLevel::HasRecords() {
  TgarGridDBTableView* V = FindLevelView();
  if (!V || V->DataController()->rowCount() == 0) return false;
  return V->DataController()->Grouped() || !FChildren.empty();
}

bool TgarDataGridLevel::CanSaveView() { return FView && FView->ProfileHelper()->CanSaveToProfile(); }
bool TgarDataGridLevel::CanRestoreView() { return FView && FView->ProfileHelper()->HasDefault(); }

bool TgarDataGridLevel::CanExport() {
  TgarGridDBTableView* V = FindLevelView();
  return V && V->DataController()->ColumnCount() > 0;
}

bool TgarDataGridLevel::IsEditing() {
  TgarGridDBTableView* V = FindLevelView();
  return V && V->DataController()->IsEditing();
}

// The frame's new and copy states count as inserting even when the controller reports a plain
// edit, but only while the view is in fact editing.
bool TgarDataGridLevel::IsInserting() {
  if (!IsEditing()) return false;
  return FindLevelView()->DataController()->IsInserting() ||
         (FDataFrame && (FDataFrame->State() == FrameState::dsNew || FDataFrame->State() == FrameState::dsCopy));
}

// Returns true when editing has ended or there was none, and false when the record is still being
// edited, for example after an abort during the post. Other exceptions pass on to the caller.
bool TgarDataGridLevel::PostEditing(bool Post) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return true;
  TgarGridDBDataController* C = V->DataController();
  if (!C->IsEditing()) return true;
  // The cell editor the view shows (the focus may be elsewhere: in another window, or nowhere).
  if (V->state() == TgarGridDBTableView::EditingState)
    if (QWidget* Editor = V->CellEditor(); Editor && V->isAncestorOf(Editor)) {
      // The text in the open cell editor must reach the record before Post, or the last typed
      // value would be lost. On cancel it is dropped instead.
      if (Post) V->commitData(Editor);
      V->closeEditor(Editor, Post ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    }
  // The flag must be reset on every way out, including the rethrow, or the provider would go on
  // believing that a frame post is running.
  C->Provider().SetInFramePost(true);
  try {
    if (Post)
      C->Post();
    else
      C->Cancel();
  } catch (const EAbort&) {
  } catch (...) {
    C->Provider().SetInFramePost(false);
    throw;
  }
  C->Provider().SetInFramePost(false);
  if (!C->IsEditing()) {
    // The index is read after the post and not remembered from before, so the focus follows the
    // current record even if its position has changed.
    const int Rec = C->CurrentRecordIndex();
    if (Rec >= 0) V->FocusRecord(Rec, true);
    return true;
  }
  return false;
}

// Parent before children. If a child fails, the levels posted before it stay posted; nothing is
// rolled back.
bool TgarDataGridLevel::PostAllLevels(bool Post) {
  if (IsEditing() && !PostEditing(Post)) return false;
  for (TgarDataGridLevel* C : FChildren)
    if (!C->PostAllLevels(Post)) return false;
  return true;
}

bool TgarDataGridLevel::CanDeleteSelection() {
  TgarGridDBTableView* V = FindLevelView();
  if (!V || IsEditing() || !V->MultiSelect()) return false;
  const std::vector<int> Selected = V->SelectedRecords(false);
  if (Selected.empty()) return false;
  // A selection that is just the focused row is left to the ordinary deletion of the current
  // record. With row 4 focused, {4} gives false, while {4, 5} gives true, and so does {7}.
  return !(Selected.size() == 1 && Selected[0] == V->FocusedRecordIndex());
}

TgarGridDBDataController* TgarDataGridLevel::ActionRecords() {
  TgarGridDBTableView* V = FindLevelView();
  return V ? V->DataController() : nullptr;
}

int TgarDataGridLevel::FocusedActionRecord() {
  TgarGridDBTableView* V = FindLevelView();
  return V ? V->FocusedRecordIndex() : -1;
}

uint8_t TgarDataGridLevel::GetDocumentKind() { return DocumentKindOf(GetCurrentDocument()); }

uint8_t TgarDataGridLevel::GetDocumentActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return amNone;
  if (!DocumentActionAllowed(FDataFrame, Document, Action, FAllowedNewDocuments)) return amNone;
  // The view's options matter only when the level is not synchronised and the record is edited in
  // place or has no document. Viewing needs a document in that case.
  if ((!Document || Document->DisplayMode() == dmInplace) && !IsSynchronised()) {
    const TgarGridTableOptionsData& O = V->OptionsData;
    bool Possible = true;
    switch (Action) {
      case A::daView: Possible = Document != nullptr; break;
      case A::daEdit: Possible = O.Editing; break;
      case A::daNew: case A::daCopy: Possible = O.Inserting || O.Appending; break;
      case A::daDelete: Possible = O.Deleting; break;
    }
    if (!Possible) return amNone;
  }
  return DocumentDisplayActionMode(Document, Action, bool(OnShowDocument));
}

uint8_t TgarDataGridLevel::GetCurrentActionMode(TpulDataFrameAction Action) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return amNone;
  // In an empty list only creating a new record can be possible.
  if (Action != A::daNew && V->DataController()->RecordCount() == 0) return amNone;
  TgarApplicationDocument* D;
  // While a record is being edited, a new-record request is judged by the focused record's
  // document instead. Deleting a multiple selection asks for the current document with a different
  // argument than the single-record cases.
  if (Action == A::daNew && !IsEditing())
    D = NewRecordDocument(nullptr);
  else if (Action == A::daDelete && CanDeleteSelection())
    D = CurrentRecordDocument(false);
  else if (V->FocusedRecordIndex() >= 0)
    D = CurrentRecordDocument(true);
  else
    return amNone;
  return GetDocumentActionMode(D, Action);
}

// Puts the root frame into editing before a detail record is changed. Nothing is needed when there
// is no frame, this frame is itself the root, or the root is already being edited.
bool TgarDataGridLevel::BeginTopDocument(TpulDataFrameAction Action) {
  if (!FDataFrame) return true;
  auto* Root = static_cast<TgarCustomDataFrame*>(FDataFrame->GetRootFrame());
  if (!Root || Root == FDataFrame || DataFrameEditing(Root)) return true;
  const bool Keyed = Action == A::daEdit || Action == A::daCopy || Action == A::daDelete;
  Variant Key;
  // The key is remembered before the root's Edit, which may reload the details. If the frame then
  // stands on another record, the user's row is gone and the action stops instead of hitting a
  // neighbour. A new record has no key to compare.
  if (Keyed) TpulCustomDataFrame::GetFrameIdentityValue(FDataFrame, Key);
  TgarGridDBTableView* V = FindLevelView();
  QPointer<QWidget> Focus = V;
  const bool HadFocus = V && V->hasFocus();
  if (!Root->Edit()) return false;
  if (HadFocus && Focus && !Focus->hasFocus() && Focus->isVisible()) Focus->setFocus();
  if (Keyed) {
    Variant Now;
    TpulCustomDataFrame::GetFrameIdentityValue(FDataFrame, Now);
    if (!VarSameValues(Now, Key)) {
      ShowWarning("Документ был удален пользователем с другой рабочей станции");
      return false;
    }
    // The view is looked up again, because the copy found before Edit may have been replaced.
    if (TgarGridDBTableView* W = FindLevelView()) {
      const int R = W->DataController()->CurrentRecordIndex();
      if (R >= 0) W->FocusRecord(R, true);
    }
  }
  return true;
}

bool TgarDataGridLevel::ConfirmCellEdit(const TgarGridColumn* Column) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V || (Column && Column->ShowEditButtons)) return true;
  TgarGridDBDataController* C = V->DataController();
  A Action = C->IsInserting() ? A::daNew : A::daEdit;
  if (FDataFrame && FDataFrame->State() == FrameState::dsNew) Action = A::daNew;
  if (FDataFrame && FDataFrame->State() == FrameState::dsCopy) Action = A::daCopy;
  if (!FDataFrame) return true;
  // A record whose document opens in its own window (a list) is changed there, never in the cell: no
  // edit starts and nothing is asked. Only an in-place row of a document not yet being edited asks.
  if (GetCurrentActionMode(Action) != amInplace) return false;
  if (IsTopLevel() || GetDocumentKind() == 1 ||
      DataFrameEditing(static_cast<TgarCustomDataFrame*>(FDataFrame->GetRootFrame())))
    return true;
  // Even after a yes this returns false: the cell edit asked for now is refused, and the posted
  // message starts the row edit at the next loop step.
  if (ConfirmWarning("Изменить строку документа?")) FGrid->PostGridMessage(TgarDataGrid::mcEditRow, this);
  return false;
}

bool TgarDataGridLevel::AppendDocumentRecord(TpulDataFrameAction Action, TgarApplicationDocument* Document) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return false;
  // A new record is shown and focused; a copy stays where the user is.
  if (Action == A::daNew) ShowAndFocusControl(V);
  TgarGridDBDataController* C = V->DataController();
  if (!AppendRecordFor(*C, Action, Document)) return false;
  // A focus that cannot be set does not make the append fail; the record exists by then, so the
  // result is true.
  if (Action == A::daNew) {
    const int R = C->CurrentRecordIndex();
    if (R >= 0 && V->FocusRecord(R, true) && V->OptionsBehavior.FocusFirstCellOnNewRecord) V->FocusFirstCell();
  }
  return true;
}

bool TgarDataGridLevel::DeleteDocumentRecord(TgarApplicationDocument* Document) {
  return DeleteThroughFrame(ActionRecords(), Document);
}

void TgarDataGridLevel::DeleteSelection() {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return;
  TgarGridDBDataController* C = V->DataController();
  std::vector<int> Records = V->SelectedRecords(true);
  if (Records.empty()) return;
  if (V->OptionsData.DeletingConfirmation &&
      !ConfirmWarning(Records.size() > 1 ? "Удалить все выбранные записи?" : "Удалить запись?"))
    return;
  // A single record is first made current and then deleted as the focused one; no record to focus
  // afterwards is worked out.
  if (Records.size() == 1) {
    C->LocateRecord(Records[0]);
    try {
      C->DeleteFocused();
    } catch (const EAbort&) {
    }
    return;
  }
  // The record to focus afterwards: upward from the focused one, then downward.
  int FocusAfter = -1;
  const int Focused = V->FocusedRecordIndex();
  // The binary search relies on Records being in ascending order.
  auto Listed = [&](int R) { return std::binary_search(Records.begin(), Records.end(), R); };
  if (Focused >= 0 && !Listed(Focused)) {
    FocusAfter = Focused;
  } else if (Focused >= 0) {
    // Walks the rows in displayed order, skipping group rows and rows about to be deleted. With
    // rows 0 to 5, {2, 3} selected and 3 focused, it settles on 1; with {0, 1} selected and 0
    // focused there is nothing above, so it takes 2. If all are selected, it stays -1.
    QModelIndex I = C->IndexOfRecord(Focused);
    for (QModelIndex U = V->indexAbove(I); U.isValid() && FocusAfter < 0; U = V->indexAbove(U))
      if (C->RowKind(U) == rkData && !Listed(C->RecordIndexOf(U))) FocusAfter = C->RecordIndexOf(U);
    for (QModelIndex D = V->indexBelow(I); D.isValid() && FocusAfter < 0; D = V->indexBelow(D))
      if (C->RowKind(D) == rkData && !Listed(C->RecordIndexOf(D))) FocusAfter = C->RecordIndexOf(D);
  }
  try {
    C->DeleteRecords(Records, FocusAfter);
  } catch (const EAbort&) {
  }
}

void TgarDataGridLevel::CopyToClipboard() {
  if (TgarGridDBTableView* V = FindLevelView()) V->CopySelectionToClipboard();
}
void TgarDataGridLevel::SelectAll() {
  if (TgarGridDBTableView* V = FindLevelView()) V->SelectAllRows();
}
void TgarDataGridLevel::ClearSelection() {
  if (TgarGridDBTableView* V = FindLevelView()) V->ClearRowSelection();
}
void TgarDataGridLevel::RefreshData() { FGrid->PostGridMessage(TgarDataGrid::mcRefresh, this); }

void TgarDataGridLevel::ExpandAll() {
  bool Handled = false;
  if (OnExpandAll) OnExpandAll(this, Handled);
  if (Handled) return;
  if (TgarGridDBTableView* V = FindLevelView()) V->ExpandAllRows();
}

void TgarDataGridLevel::CollapseAll() {
  if (TgarGridDBTableView* V = FindLevelView()) V->CollapseAllRows();
}

void TgarDataGridLevel::SaveView() {
  // Works on the pattern view, not on the focused detail copy, so saving a child level does not
  // depend on where the focus is.
  if (!FView) return;
  IgarProfileParent* P = FView->ProfileHelper()->ProfileParent();
  if (!P || !P->UsesProfile()) return;
  TpulXMLNode Node = P->GetProfileNode(true);
  if (Node) FView->ProfileHelper()->SaveToProfile(Node, false);
}

void TgarDataGridLevel::RestoreView() {
  if (FView) FView->ProfileHelper()->RestoreDefault();
}

void TgarDataGridLevel::ExportToFile(TgarExportFormat Format, const std::string& FileName) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V) return;
  // The focused row alone is no selection: a list whose rows can be picked for group commands
  // exports every row unless the user picked several.
  const bool SelectedOnly = V->MultiSelect() && V->SelectedRecords(true).size() > 1;
  ExportGridView(V, Format, FileName, SelectedOnly, FDataFrame ? FDataFrame->Caption() : std::string());
}

void TgarDataGridLevel::RefreshLevelData() {
  if (FView) {
    TgarGridDBDataController* C = FView->DataController();
    // Open data is refreshed through the controller. Closed data is opened instead, through the
    // frame if there is one, else directly on the data set.
    if (C->Active())
      C->Refresh();
    else if (FDataFrame)
      FDataFrame->Open();
    else if (TDataSet* D = C->DataSet())
      D->Open();
  }
}

// ---- parent context ------------------------------------------------------------------------------------

bool TgarDataGridLevel::GetParentObject(Variant& KeyValues) {
  TgarGridDBTableView* V = FindLevelView();
  if (!V || !V->DataController()->Active()) return false;
  const int R = V->FocusedRecordIndex();
  // On false KeyValues is left untouched, so the caller must not read it as an empty key.
  if (R < 0) return false;
  KeyValues = V->DataController()->GetRecordKey(R);
  return true;
}

void TgarDataGridLevel::DocumentCreated(QObject*, TgarApplicationDocument* Document) {
  // The handler receives this level as sender, not the object that reported the event; the other
  // document events do the same.
  if (OnFrameDocumentNew) OnFrameDocumentNew(this, Document);
}

void TgarDataGridLevel::DocumentCopied(QObject*, TgarApplicationDocument* Document) {
  if (OnFrameDocumentCopy) OnFrameDocumentCopy(this, Document);
}

void TgarDataGridLevel::DocumentSaved(QObject*, TgarApplicationDocument* Document, const Variant& KeyValues,
                                      bool IsNew) {
  if (TgarGridDBTableView* V = FindLevelView()) {
    const int R = V->DataController()->FindRecordIndexByKey(KeyValues);
    // A saved document missing from the view's records, such as one that does not match the
    // filter, leaves focus and selection alone; the event below still fires. When found, it
    // becomes the only selected row.
    if (R >= 0) {
      V->DataController()->LocateRecord(R);
      V->FocusRecord(R, true);
      V->ClearRowSelection();
      V->selectionModel()->select(V->DataController()->IndexOfRecord(R),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  if (OnFrameDocumentSaved) OnFrameDocumentSaved(this, Document, KeyValues, IsNew);
}

void TgarDataGridLevel::DocumentDeleted(QObject*, TgarApplicationDocument* Document, const Variant& KeyValues) {
  if (OnFrameDocumentDeleted) OnFrameDocumentDeleted(this, Document, KeyValues);
}

std::string TgarDataGridLevel::BuildHint() {
  std::string Hint;
  // Without a caption the counts are left out and the hint stays empty unless OnDataHint fills it.
  // The handler runs last, so it can extend or replace the text.
  if (!FCaption.empty()) {
    Hint = FCaption + " - " + SelectPluralForm(GetRecordCount(), "документ|документа|документов", true) + ", " +
           SelectPluralForm(GetSelectedRecordCount(), "отмечен|отмечено|отмечено", true);
  }
  if (OnDataHint) OnDataHint(this, Hint);
  return Hint;
}
