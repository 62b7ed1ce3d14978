/*
 * Shows a data set as a tree of records and runs document actions on them: opening, editing,
 * moving, deleting, exporting and storing the column layout. Settings come through the setters or,
 * for a synchronised tree, from its data frame by way of SyncWithDataFrame. A rebuild of the nodes
 * runs SaveExpansion before the old ones go and TreeRebuilt after, which finds its nodes again by
 * key because record indexes can change. Focus runs both ways: currentChanged carries the view's
 * focus to the records, while RecordMoved and FocusRecord bring the records' position back with
 * FMoving set so that it does not return as a new move. Event handlers that run document work
 * swallow EAbort as a silent cancel and pass other exceptions to
 * ApplicationHandleCurrentException.
 */
#include "controls/select/garDataTree.h"

#include <QContextMenuEvent>

#include "controls/grid/garCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "framework/ui/garForms.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "controls/pulForms.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"
#include "runtime/pulRestore.h"

namespace {
using S = TpulDataFrameState;
using A = TpulDataFrameAction;

// The input is read once and the entities go to a separate string, so the ampersand of an entity
// just written is not escaped again. Bytes of multi-byte UTF-8 characters match none of the cases
// and pass through unchanged. The apostrophe is left alone too, so the result fits element text
// and double-quoted attributes, but not single-quoted ones.
std::string XmlEscaped(const std::string& T) {
  std::string R;
  for (char C : T) switch (C) {
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '&': R += "&amp;"; break;
      case '"': R += "&quot;"; break;
      default: R += C;
    }
  return R;
}

}  // namespace

TgarDataTree::TgarDataTree(QWidget* Parent) : QTreeView(Parent), FController(new TgarTreeDBDataController(this)) {
  setModel(FController);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // mouseDoubleClickEvent decides about expanding, after it has tried to open the document; the
  // built-in expansion would act independently of that result.
  setExpandsOnDoubleClick(false);
  setTextElideMode(Qt::ElideRight);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  SetMultiSelect(true);
  TgarGridDBDataController* Records = FController->Records();
  Records->ProviderHelperOf = [this]() -> IgarDataControlProviderHelper* { return this; };
  // OnDataRefresh gets the first chance. The frame is refreshed only if the handler leaves Handled
  // false, and the lambda returns true either way.
  Records->OnRefresh = [this](TgarGridDBDataController*) {
    bool Handled = false;
    if (OnDataRefresh) OnDataRefresh(this, Handled);
    if (!Handled && FDataFrame) FDataFrame->Refresh();
    return true;
  };
  // The view loses its expansion on a model reset, so it has to be read while the old nodes still
  // exist. The controller's TreeRebuilt signal is the other half of the pair and puts it back.
  connect(FController, &QAbstractItemModel::modelAboutToBeReset, this, [this] { SaveExpansion(); });
  connect(FController, &TgarTreeDBDataController::TreeRebuilt, this, [this] { TreeRebuilt(); });
  connect(FController, &TgarTreeDBDataController::CurrentRecordMoved, this, [this](int R) { RecordMoved(R); });
  // A width dragged by the user is written back to the column, so that a later SyncHeader does not
  // undo it.
  connect(header(), &QHeaderView::sectionResized, this, [this](int L, int, int W) {
    if (L < FController->Records()->ColumnCount()) FController->Records()->Column(L)->Width = W;
  });
  connect(header(), &QHeaderView::sectionClicked, this, [this](int L) {
    if (L >= FController->Records()->ColumnCount()) return;
    TgarGridColumn* C = FController->Records()->Column(L);
    // An ascending column turns descending; any other state, unsorted included, becomes ascending.
    FController->SortBy(C, C->SortOrder == soAscending ? soDescending : soAscending);
  });
}

// The handlers given to the frames and the controller capture this tree. They are all withdrawn
// here, because those objects could otherwise still call into the tree while or after it is
// destroyed.
TgarDataTree::~TgarDataTree() {
  if (FDataFrame) {
    FDataFrame->RemoveChangeHandler(this);
    FRootFrame->RemoveBeforeRefreshHandler(this);
    FRootFrame->RemoveAfterRefreshHandler(this);
  }
  FController->Records()->ProviderHelperOf = nullptr;
  FController->Records()->OnRefresh = nullptr;
  FController->disconnect(this);
}

TgarGridColumn* TgarDataTree::AddColumn(const std::string& FieldName, const std::string& Name) {
  TgarGridColumn* C = FController->Records()->AddColumn(FieldName, Name);
  SyncHeader();
  return C;
}

// Carries Visible and Width from the columns to the header, so it must run after anything that
// changes them in code: AddColumn, RestoreLayout and a rebuild of the nodes call it.
void TgarDataTree::SyncHeader() {
  TgarGridDBDataController* R = FController->Records();
  for (int L = 0; L < R->ColumnCount(); ++L) {
    header()->setSectionHidden(L, !R->Column(L)->Visible);
    if (header()->sectionSize(L) != R->Column(L)->Width) header()->resizeSection(L, R->Column(L)->Width);
  }
  // The hierarchy is drawn in the first shown column (the key column is usually hidden).
  for (int V = 0; V < header()->count(); ++V)
    if (!header()->isSectionHidden(header()->logicalIndex(V))) {
      // The search goes by shown place, but setTreePosition takes a logical index. With the header
      // ordered 0, 2, 1 and column 0 hidden, the hierarchy moves to column 2. If all columns are
      // hidden the position stays as it was.
      if (treePosition() != header()->logicalIndex(V)) setTreePosition(header()->logicalIndex(V));
      break;
    }
}

void TgarDataTree::SetMultiSelect(bool V) {
  setSelectionMode(V ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// ---- the data frame ---------------------------------------------------------------------------------------

void TgarDataTree::CheckWritable() const {
  // A synchronised tree takes these from its frame.
  if (IsSynchronised() && !FSyncing) throw Exception("Свойство только для чтения");
}

// Raises for a synchronised tree unless the call comes from inside SyncWithDataFrame, which sets
// FSyncing first. The key field and the editing, deleting and inserting switches keep the same
// rule.
void TgarDataTree::SetDataSource(TDataSource* V) {
  CheckWritable();
  FController->SetDataSource(V);
}

void TgarDataTree::SetKeyField(const std::string& V) {
  CheckWritable();
  FController->SetKeyField(V);
}

// The options are kept in two places, here and in the controller, so they must be changed through
// this method. Unlike the neighbouring setters it is open to a synchronised tree as well, since
// synchronisation does not touch sorting.
void TgarDataTree::SetSortOptions(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText) {
  FOptionsData.AnsiSort = AnsiSort;
  FOptionsData.CaseInsensitive = CaseInsensitive;
  FOptionsData.SortByDisplayText = SortByDisplayText;
  FController->SetSortOptions(AnsiSort, CaseInsensitive, SortByDisplayText);
}

void TgarDataTree::SetEditing(bool V) {
  CheckWritable();
  FOptionsData.Editing = V;
}

void TgarDataTree::SetDeleting(bool V) {
  CheckWritable();
  FOptionsData.Deleting = V;
}

void TgarDataTree::SetInserting(bool V) {
  CheckWritable();
  FOptionsData.Inserting = V;
}

// Switching on takes the frame's settings at once. Switching off leaves the values already taken
// in place and only makes the setters writable again.
void TgarDataTree::SetSyncByDataFrame(bool V) {
  if (V == FSyncByDataFrame) return;
  FSyncByDataFrame = V;
  if (V) SyncWithDataFrame();
}

// The old frame is let go before the new one is stored, because the handlers sit on the old frame
// and its root. Passing null stops after that: the data source and key field stay as they are.
void TgarDataTree::SetDataFrame(TgarCustomDataFrame* V) {
  if (V == FDataFrame) return;
  if (FDataFrame) {
    FDataFrame->RemoveChangeHandler(this);
    FRootFrame->RemoveBeforeRefreshHandler(this);
    FRootFrame->RemoveAfterRefreshHandler(this);
  }
  FDataFrame = V;
  FRootFrame = nullptr;
  // The next rebuild counts as a first load, so expansion and focus from the previous frame's data
  // are not carried over, even with smart refresh.
  FFirstLoad = true;
  if (!V) return;
  // Runs before the change handler is added, so changes the frame reports during this first
  // synchronisation do not come back through FrameChanged.
  SyncWithDataFrame();
  V->AddChangeHandler(this, [this](TpulCustomDataFrame*) { FrameChanged(); });
  // While the root frame updates, the tree holds its updates.
  TpulCustomDataFrame* Root = FRootFrame = V->GetRootFrame();
  Root->AddBeforeRefreshHandler(this, [this](TpulCustomDataFrame*) {
    if (state() == QAbstractItemView::EditingState) closePersistentEditor(currentIndex());
    // Painting stays off until the after-refresh handler below turns it on again; the two handlers
    // must stay a pair.
    setUpdatesEnabled(false);
    FRefreshing = true;
  });
  Root->AddAfterRefreshHandler(this, [this](TpulCustomDataFrame*) {
    FRefreshing = false;
    setUpdatesEnabled(true);
  });
}

// A change is followed only when the data set is open. Columns can be created only from an active
// data set, so this is also how a tree attached to a closed frame gets them later.
void TgarDataTree::FrameChanged() {
  if (FDataFrame && FDataFrame->DataSetIfAny() && FDataFrame->DataSetIfAny()->Active()) SyncWithDataFrame();
}

void TgarDataTree::SyncWithDataFrame() {
  if (!IsSynchronised()) return;
  // While set, FSyncing opens the protected setters to this method and makes any TreeRebuilt fired
  // along the way a full reload.
  const TpulRestoreValue Syncing(FSyncing, true);
  // Filled only while empty, so a list set beforehand wins. The frame's own document comes first;
  // without one the list of the nearest executive frame among the parents is taken.
  if (FAllowedNewDocuments.GetCount() == 0) {
    if (TgarApplicationDocument* D = FDataFrame->ApplicationDocument()) {
      FAllowedNewDocuments.Add(D);
    } else {
      for (QWidget* W = parentWidget(); W; W = W->parentWidget())
        if (auto* E = dynamic_cast<TgarCustomExecutiveFrame*>(W)) {
          FAllowedNewDocuments.Assign(E->AllowedNewDocuments());
          break;
        }
    }
  }
  // In a synchronised tree GetDocumentActionMode does not read these three flags, so turning
  // inserting and deleting off does not forbid those actions. Editing is still read by edit(),
  // which opens the document before showing a cell editor.
  SetEditing(true);
  SetInserting(false);
  SetDeleting(false);
  std::string Names;
  FDataFrame->GetIdentityFieldNames(Names);
  SetKeyField(Names);
  // The parent field is derived from the key only if none was set: key field ID gives ParentID.
  // Both names are in place before the data source is assigned, so that the hierarchy can be built
  // from its records.
  if (!Names.empty() && FController->ParentField().empty()) SetParentField("Parent" + Names);
  SetDataSource(FDataFrame->GetDataSource());
  TgarGridDBDataController* R = FController->Records();
  // Columns that already exist are kept as they are. The automatic set is made once, on the first
  // synchronisation that finds the data active.
  if (R->ColumnCount() == 0 && R->Active()) {
    R->CreateAllColumns();
    // The key and parent of a record are the hierarchy, not something to read.
    for (int I = 0; I < R->ColumnCount(); ++I)
      if (AnsiSameText(R->Column(I)->FieldName, FController->ParentField()) ||
          AnsiSameText(R->Column(I)->FieldName, FController->KeyField()))
        R->Column(I)->Visible = false;
    // The nodes loaded before there was a column to show them: focus and expansion again.
    TreeRebuilt();
  }
}

// ---- rows -------------------------------------------------------------------------------------------------

void TgarDataTree::SetSmartRefresh(bool V) {
  // Nothing is rebuilt here; TreeRebuilt reads the flag the next time the nodes are renewed.
  FOptionsData.SmartRefresh = V;
}

// Keys are stored instead of record indexes, since the same record may have another index after
// the reset. Nodes without children are left out because they have no expansion to restore.
void TgarDataTree::SaveExpansion() {
  FExpandedKeys.clear();
  // The nodes are still the ones built before the records reset: named by their own keys.
  for (int R = 0; R < FController->NodeCount(); ++R)
    if (FController->HasChildren(R) && isExpanded(FController->IndexOfRecord(R)))
      FExpandedKeys.push_back(FController->NodeKey(R));
}

// Chooses one node to focus, restores or resets the expansion, and only then moves the records to
// match. A key left by a deletion beats the other choices, and if the tree is empty Focus stays
// invalid and the records are not touched.
void TgarDataTree::TreeRebuilt() {
  TgarGridDBDataController* Records = FController->Records();
  const int Current = Records->CurrentRecordIndex();
  // A full reload is the first load and a new synchronisation; with smart refresh a refresh of the
  // data (after a save too) only renews the nodes, so that the user's expansion stays, without it
  // every rebuild of the nodes is a full reload.
  const bool Full = FSyncing || FFirstLoad || !FOptionsData.SmartRefresh;
  QModelIndex Focus;
  if (Full) {
    // After a full reload: collapsed, the first node focused, a single top node opened one level.
    collapseAll();
    // Only top-level nodes are counted: one root with ten children is opened to show them, while
    // two roots stay closed.
    if (FController->rowCount() == 1) expand(FController->index(0, 0));
    if (FController->rowCount() > 0) Focus = FController->index(0, 0);
    // A record under edit keeps the focus even on a full reload; otherwise the view would show the
    // first node while the edit went on elsewhere.
    if (Current >= 0 && Records->IsEditing()) Focus = FController->IndexOfRecord(Current);
  } else {
    // The hierarchy changed under an edit, a move or a deletion: the user's expansion stays.
    for (const Variant& K : FExpandedKeys)
      if (const int R = FController->FindRecordIndexByKey(K); R >= 0) expand(FController->IndexOfRecord(R));
    Focus = FController->IndexOfRecord(Current);
  }
  // The keys serve one rebuild only, and a full reload throws them away unused.
  FExpandedKeys.clear();
  if (!FFocusAfterDelete.IsEmpty()) {
    const int R = FController->FindRecordIndexByKey(FFocusAfterDelete);
    // Cleared before use so that it acts once. DeleteDocumentRecord checks the same field
    // afterwards to see whether the focus has been dealt with here.
    FFocusAfterDelete = Variant();
    if (R >= 0) Focus = FController->IndexOfRecord(R);
  }
  if (Focus.isValid()) {
    for (QModelIndex P = Focus.parent(); P.isValid(); P = P.parent()) expand(P);
    // Keeps currentChanged from moving the records in the middle of the rebuild. They are moved
    // explicitly below, where a failure is reported without breaking off the rest of this method.
    FMoving = true;
    selectionModel()->setCurrentIndex(Focus, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FMoving = false;
    const int R = FController->RecordIndexOf(Focus);
    // If a full reload put the focus on record 0 while the records stood at 5, they are moved to
    // 0. During an edit they stay where they are, because leaving the record would interfere with
    // the edit.
    if (R != Current && !Records->IsEditing()) {
      try {
        Records->LocateRecord(R);
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    }
  }
  TDataSet* D = FController->DataSet();
  // As long as the data set is closed the tree remains in its first-load state, so the rebuild
  // that follows its opening is still a full one under smart refresh.
  FFirstLoad = !D || !D->Active();
  SyncHeader();
  UpdateHint();
}

void TgarDataTree::RecordMoved(int RecordIndex) {
  // A negative index means there is no current record, and the view then keeps the focus it has.
  if (RecordIndex >= 0) FocusRecord(RecordIndex, true);
}

// Changes only the view: the row becomes the sole selected one, its parents are opened and the
// focused column is kept. The records are not moved, so a caller that wants both calls
// LocateRecord first. Returns false, with nothing changed, if the record has no node.
bool TgarDataTree::FocusRecord(int RecordIndex, bool MakeVisible) {
  const int Col = currentIndex().isValid() ? currentIndex().column() : 0;
  const QModelIndex I = FController->IndexOfRecord(RecordIndex, Col);
  if (!I.isValid()) return false;
  for (QModelIndex P = I.parent(); P.isValid(); P = P.parent()) expand(P);
  FMoving = true;
  selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FMoving = false;
  if (MakeVisible) scrollTo(I);
  return true;
}

// Passes a focus change made by the user on to the records. That may post the record being left,
// so the records are checked afterwards, and where they really stand decides the final focus.
void TgarDataTree::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTreeView::currentChanged(Current, Previous);
  if (FMoving) return;
  const int Rec = FController->RecordIndexOf(Current);
  TgarGridDBDataController* R = FController->Records();
  // A move to another cell of the same row ends here, since the record does not change.
  if (Rec < 0 || Rec == R->CurrentRecordIndex()) return;
  try {
    R->FocusedRecordChanged(Rec);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  if (R->CurrentRecordIndex() != Rec && R->CurrentRecordIndex() >= 0) {
    // Refused (a post that failed): the focus stays on the edited record.
    FocusRecord(R->CurrentRecordIndex(), true);
    return;
  }
  UpdateHint();
}

void TgarDataTree::selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) {
  QTreeView::selectionChanged(Selected, Deselected);
  UpdateHint();
}

// Returns leaf records in ascending order, each once. If parent 2 has the leaves 4 and 5 and both
// 2 and 5 are selected, 4, 5, 5 are collected and 4, 5 returned. The focused node is used only
// when the selection gave nothing and the caller asked for it.
std::vector<int> TgarDataTree::SelectedRecords(bool IncludeFocused) const {
  std::vector<int> L;
  // A selected parent stands for the leaves of its subtree.
  for (const QModelIndex& I : selectionModel()->selectedRows()) FController->CollectLeaves(FController->RecordIndexOf(I), L);
  if (L.empty() && IncludeFocused && currentIndex().isValid())
    FController->CollectLeaves(FController->RecordIndexOf(currentIndex()), L);
  // std::unique drops only equal neighbours, so the list has to be sorted first.
  std::sort(L.begin(), L.end());
  L.erase(std::unique(L.begin(), L.end()), L.end());
  return L;
}

// Nodes with children are not counted. SelectedRecords counts in the same way, so the two numbers
// in the hint can be compared.
int TgarDataTree::GetRecordCount() { return FController->LeafCount(); }

int TgarDataTree::GetSelectedRecordCount() { return int(SelectedRecords(false).size()); }

// Rebuilds the status text, and must be called whenever the number of leaves or the selection
// changes. Without a frame, or with an empty caption, the text is emptied. Selecting one parent
// with three leaves counts as three.
void TgarDataTree::UpdateHint() {
  if (!FDataFrame || FDataFrame->Caption().empty()) {
    FHint.clear();
  } else {
    FHint = FDataFrame->Caption() + " - " + SelectPluralForm(GetRecordCount(), "документ|документа|документов", true) +
            ", " + SelectPluralForm(GetSelectedRecordCount(), "отмечен|отмечено|отмечено", true);
  }
  setStatusTip(QString::fromStdString(FHint));
}

// ---- the data-control protocol ------------------------------------------------------------------------------

bool TgarDataTree::IsInserting() {
  // The records and the frame can each hold a new document; either is enough, and a copy counts as
  // new.
  return FController->Records()->IsInserting() ||
         (FDataFrame && (FDataFrame->State() == S::dsNew || FDataFrame->State() == S::dsCopy));
}

bool TgarDataTree::CanRefresh() {
  // An edit in the tree or in the root frame rules out a refresh before the handler is asked, so
  // OnCanDataRefresh can only forbid one, not force it.
  if (IsEditing()) return false;
  if (FDataFrame && DataFrameEditing(FDataFrame->GetRootFrame())) return false;
  bool Allow = true;
  if (OnCanDataRefresh) OnCanDataRefresh(this, Allow);
  return Allow;
}

// Ends the current edit by saving or cancelling it. Returns true when no edit is left, which
// includes there having been none, and false when it is still open, as after a post stopped by
// EAbort. Other exceptions go on to the caller.
bool TgarDataTree::PostEditing(bool Post) {
  TgarGridDBDataController* R = FController->Records();
  if (!R->IsEditing()) return true;
  // The text in an open cell editor is not in the record yet, so it is committed before the post;
  // on a cancel the editor is closed with its content dropped. The editor is recognised as the
  // focused widget inside the tree.
  if (state() == QAbstractItemView::EditingState)
    if (QWidget* Editor = QApplication::focusWidget(); Editor && isAncestorOf(Editor)) {
      if (Post) commitData(Editor);
      closeEditor(Editor, Post ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
    }
  // The flag must come down on every way out: the catch below resets it before rethrowing, while
  // EAbort falls through to the normal reset.
  R->Provider().SetInFramePost(true);
  try {
    if (Post)
      R->Post();
    else
      R->Cancel();
  } catch (const EAbort&) {
  } catch (...) {
    R->Provider().SetInFramePost(false);
    throw;
  }
  R->Provider().SetInFramePost(false);
  // A swallowed EAbort shows only here, by the records still being in edit.
  if (R->IsEditing()) return false;
  if (R->CurrentRecordIndex() >= 0) FocusRecord(R->CurrentRecordIndex(), true);
  return true;
}

// Tells a real group deletion from deleting the focused record. One selected leaf that is also the
// focused node gives false; one with children, one that is not focused, or several rows give true.
// The focused index is taken at column 0 because selectedRows returns that column.
bool TgarDataTree::CanDeleteSelection() {
  if (IsEditing() || !MultiSelect()) return false;
  const QModelIndexList Rows = selectionModel()->selectedRows();
  if (Rows.empty()) return false;
  if (Rows.size() > 1) return true;
  return Rows.front() != currentIndex().siblingAtColumn(0) || FController->hasChildren(Rows.front());
}

TgarGridDBDataController* TgarDataTree::ActionRecords() { return FController->Records(); }

// The gates run in order: the general permission, then the tree's own switches, then the way the
// document is displayed. The switches count only for an unsynchronised tree and for no document or
// one edited in place; with Deleting off, such a delete gives amNone.
uint8_t TgarDataTree::GetDocumentActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action) {
  if (!DocumentActionAllowed(FDataFrame, Document, Action, FAllowedNewDocuments)) return amNone;
  if ((!Document || Document->DisplayMode() == dmInplace) && !IsSynchronised()) {
    bool Possible = true;
    switch (Action) {
      case A::daView: Possible = Document != nullptr; break;
      case A::daEdit: Possible = FOptionsData.Editing; break;
      case A::daNew: case A::daCopy: Possible = FOptionsData.Inserting; break;
      case A::daDelete: Possible = FOptionsData.Deleting; break;
    }
    if (!Possible) return amNone;
  }
  return DocumentDisplayActionMode(Document, Action, bool(OnShowDocument));
}

uint8_t TgarDataTree::GetCurrentActionMode(TpulDataFrameAction Action) {
  // Only creating a document makes sense without records, so every other action ends here when the
  // tree is empty.
  if (Action != A::daNew && (!FController->Records()->DataSet() || FController->RecordCount() == 0)) return amNone;
  TgarApplicationDocument* D;
  // During an edit daNew is judged by the focused record's document instead: edit() asks about
  // daNew for a record that is already being inserted.
  if (Action == A::daNew && !IsEditing())
    D = NewRecordDocument(nullptr);
  else if (Action == A::daDelete && CanDeleteSelection())
    D = CurrentRecordDocument(false);
  else if (FocusedRecordIndex() >= 0)
    D = CurrentRecordDocument(true);
  else
    return amNone;
  return GetDocumentActionMode(D, Action);
}

// Puts the root frame into edit before a document of a nested frame is changed. Returns true at
// once if there is nothing to do: no frame, no separate root, or a root already in edit.
bool TgarDataTree::BeginTopDocument(TpulDataFrameAction Action) {
  if (!FDataFrame) return true;
  auto* Root = static_cast<TgarCustomDataFrame*>(FDataFrame->GetRootFrame());
  if (!Root || Root == FDataFrame || DataFrameEditing(Root)) return true;
  const bool Keyed = Action == A::daEdit || Action == A::daCopy || Action == A::daDelete;
  // The key is noted before Root->Edit, which may renew the data and leave another record in
  // focus. If it was 12 and is 15 afterwards, the user is warned and the action stops. For daNew
  // the key does not matter and the check is skipped.
  const Variant Key = FocusedRecordIndex() >= 0 ? FController->GetRecordKey(FocusedRecordIndex()) : Variant::Null();
  if (state() == QAbstractItemView::EditingState) PostEditing(true);
  bool Done;
  // Painting is switched on again on both ways out; an exception that skipped it would leave the
  // tree frozen.
  setUpdatesEnabled(false);
  try {
    Done = Root->Edit();
  } catch (...) {
    setUpdatesEnabled(true);
    throw;
  }
  setUpdatesEnabled(true);
  if (!Done) return false;
  if (Keyed && !VarSameValues(Key, FocusedRecordIndex() >= 0 ? FController->GetRecordKey(FocusedRecordIndex())
                                                             : Variant::Null())) {
    ShowWarning("Документ был удален пользователем с другой рабочей станции");
    return false;
  }
  return true;
}

bool TgarDataTree::AppendDocumentRecord(TpulDataFrameAction Action, TgarApplicationDocument* Document) {
  ShowAndFocusControl(this);
  TgarGridDBDataController* R = FController->Records();
  if (!AppendRecordFor(*R, Action, Document)) return false;
  const int Rec = R->CurrentRecordIndex();
  if (Rec >= 0) FocusRecord(Rec, true);
  // Only the column changes here, so FMoving keeps the records out of it.
  if (OptionsBehavior.FocusFirstCellOnNewRecord && currentIndex().isValid())
    FMoving = true, setCurrentIndex(currentIndex().siblingAtColumn(0)), FMoving = false;
  return true;
}

bool TgarDataTree::DeleteDocumentRecord(TgarApplicationDocument* D) {
  // The focus goes to the next sibling, else the previous one, else the parent.
  const int Rec = FocusedRecordIndex();
  // Of the siblings 4, 7, 9, deleting 7 picks 9 and deleting 9 picks 7; an only child picks its
  // parent. A lone top node has none of these and leaves the key empty. The key is stored because
  // indexes may shift once the record is gone.
  if (Rec >= 0) {
    const int P = FController->ParentRecord(Rec);
    const std::vector<int>& Sib = FController->ChildRecords(P);
    const auto It = std::find(Sib.begin(), Sib.end(), Rec);
    int Next = -1;
    if (It != Sib.end() && It + 1 != Sib.end()) Next = *(It + 1);
    else if (It != Sib.end() && It != Sib.begin()) Next = *(It - 1);
    else Next = P;
    FFocusAfterDelete = Next >= 0 ? FController->GetRecordKey(Next) : Variant();
  }
  bool Done = false;
  try {
    Done = DeleteThroughFrame(FController->Records(), D);
  } catch (...) {
    // A key left over from a failed deletion would pull the focus away at the next rebuild.
    FFocusAfterDelete = Variant();
    throw;
  }
  // Still set only if no TreeRebuilt consumed it during the deletion. In that case the records and
  // the view are moved here.
  if (!FFocusAfterDelete.IsEmpty()) {
    const int F = FController->FindRecordIndexByKey(FFocusAfterDelete);
    FFocusAfterDelete = Variant();
    if (F >= 0) {
      FController->Records()->LocateRecord(F);
      FocusRecord(F, true);
    }
  }
  return Done;
}

// SelectedRecords returns only leaves, so the selected rows are added to include the parents. A
// single selected leaf appears in both lists; removing duplicates first makes the question below
// use the singular. With no selection the focused node supplies the records.
void TgarDataTree::DeleteSelection() {
  std::vector<int> Records = SelectedRecords(true);
  // A selected parent goes with its subtree: the parents themselves are deleted too.
  for (const QModelIndex& I : selectionModel()->selectedRows()) Records.push_back(FController->RecordIndexOf(I));
  std::sort(Records.begin(), Records.end());
  Records.erase(std::unique(Records.begin(), Records.end()), Records.end());
  Records.erase(std::remove(Records.begin(), Records.end(), -1), Records.end());
  if (Records.empty()) return;
  if (!ConfirmWarning(Records.size() > 1 ? "Удалить все выбранные записи?" : "Удалить запись?")) return;
  try {
    // EAbort ends the deletion quietly; other exceptions go to the caller, and keyPressEvent
    // reports them.
    FController->Records()->DeleteRecords(Records, -1);
  } catch (const EAbort&) {
  }
}

// Takes leaf records only, in record order and without their depth, unlike the text export. Cells
// follow the shown order of the columns and are parted by tabs.
void TgarDataTree::CopyToClipboard() {
  QStringList Lines;
  TgarGridDBDataController* R = FController->Records();
  for (int Rec : SelectedRecords(true)) {
    QStringList Cells;
    for (int V = 0; V < R->ColumnCount(); ++V) {
      const int L = header()->logicalIndex(V);
      if (L < 0 || header()->isSectionHidden(L)) continue;
      Cells << QString::fromStdString(R->GetDisplayText(Rec, R->Column(L)));
    }
    Lines << Cells.join('\t');
  }
  QApplication::clipboard()->setText(Lines.join("\r\n"));
}

void TgarDataTree::SelectAll() {
  if (MultiSelect()) selectAll();
}

// A closed frame or data set is opened instead of refreshed, since opening already loads the data.
// The frame is tried first because it may own the data set.
void TgarDataTree::RefreshData() {
  if (FDataFrame && !FDataFrame->GetActive()) {
    FDataFrame->Open();
    return;
  }
  TDataSet* D = FController->DataSet();
  if (D && !D->Active()) {
    D->Open();
    return;
  }
  FController->Records()->Refresh();
}

// Collects the shown columns in their visual order and the rows in tree order first, so the three
// formats differ only in how they write the same table.
std::string TgarDataTree::ExportToString(TgarExportFormat Format) const {
  TgarGridDBDataController* R = FController->Records();
  std::vector<int> Columns;
  for (int V = 0; V < R->ColumnCount(); ++V) {
    const int L = header()->logicalIndex(V);
    if (L >= 0 && !header()->isSectionHidden(L)) Columns.push_back(L);
  }
  // All nodes in tree order, or the selected ones (with their subtrees) when several may be.
  std::vector<std::pair<int, int>> Rows;  // record, depth
  std::vector<int> Chosen;
  if (MultiSelect()) {
    for (const QModelIndex& I : selectionModel()->selectedRows()) Chosen.push_back(FController->RecordIndexOf(I));
    // The walk below looks records up by binary search, which needs sorted input.
    std::sort(Chosen.begin(), Chosen.end());
  }
  // In tells that an ancestor was selected, which takes the whole subtree. With 1 and 2 under 0,
  // selecting 0 gives all three, while selecting 2 alone gives only 2, still at depth 1. Without a
  // selection every record is taken.
  std::function<void(int, int, bool)> Walk = [&](int Parent, int Depth, bool In) {
    for (int Rec : FController->ChildRecords(Parent)) {
      const bool Take = In || Chosen.empty() || std::binary_search(Chosen.begin(), Chosen.end(), Rec);
      if (Take) Rows.push_back({Rec, Depth});
      Walk(Rec, Depth + 1, Take && !Chosen.empty());
    }
  };
  Walk(-1, 0, false);
  std::ostringstream Out;
  switch (Format) {
    case efText:
      for (auto [Rec, Depth] : Rows) {
        // The depth becomes leading tabs: a node at depth 2 starts with two, so its cells stand
        // two columns further right than those of a top node.
        Out << std::string(size_t(Depth), '\t');
        for (size_t C = 0; C < Columns.size(); ++C)
          Out << (C ? "\t" : "") << R->GetDisplayText(Rec, R->Column(Columns[C]));
        Out << "\r\n";
      }
      break;
    case efXML:
      // The nodes are written side by side, not nested; the hierarchy is carried by the Level
      // attribute alone.
      Out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tree>\n";
      for (auto [Rec, Depth] : Rows) {
        Out << "  <Node Level=\"" << Depth << "\">";
        for (int C : Columns)
          Out << "<" << (R->Column(C)->FieldName.empty() ? "Column" : R->Column(C)->FieldName) << ">"
              << XmlEscaped(R->GetDisplayText(Rec, R->Column(C))) << "</"
              << (R->Column(C)->FieldName.empty() ? "Column" : R->Column(C)->FieldName) << ">";
        Out << "</Node>\n";
      }
      Out << "</Tree>\n";
      break;
    // Every format other than text and XML ends up here as HTML. Only the first cell is indented,
    // by 16 pixels a level, so depth 3 gives 48.
    default:
      Out << "<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\n<tr>";
      for (int C : Columns) Out << "<th>" << XmlEscaped(R->Column(C)->EffectiveCaption()) << "</th>";
      Out << "</tr>\n";
      for (auto [Rec, Depth] : Rows) {
        Out << "<tr>";
        for (size_t C = 0; C < Columns.size(); ++C)
          Out << "<td" << (C == 0 && Depth ? " style=\"padding-left:" + std::to_string(16 * Depth) + "px\"" : "")
              << ">" << XmlEscaped(R->GetDisplayText(Rec, R->Column(Columns[C]))) << "</td>";
        Out << "</tr>\n";
      }
      Out << "</table></body></html>\n";
      break;
  }
  return Out.str();
}

void TgarDataTree::ExportToFile(TgarExportFormat Format, const std::string& FileName) {
  // Binary mode keeps the line ends exactly as ExportToString wrote them.
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  const std::string S = ExportToString(Format);
  F.write(S.data(), std::streamsize(S.size()));
  // One check is enough for a failed open too, because a stream that did not open stays in its
  // failed state through the write.
  if (!F) throw EFCreateError("Не удается записать файл " + FileName);
}

// Changes the parent field of the record and posts it; a negative NewParentRecord means the top
// level. False means the move was refused. The walk up from the new parent catches cycles: moving
// 2 under 5, whose parent is 2, meets 2 on the second step.
bool TgarDataTree::MoveRecord(int RecordIndex, int NewParentRecord) {
  TgarGridDBDataController* R = FController->Records();
  TDataSet* D = R->DataSet();
  TField* Parent = D ? D->FindField(FController->ParentField()) : nullptr;
  if (!Parent || RecordIndex < 0 || RecordIndex == NewParentRecord) return false;
  // A node cannot go below itself.
  for (int P = NewParentRecord; P >= 0; P = FController->ParentRecord(P))
    if (P == RecordIndex) return false;
  // Read before any edit is ended or begun, while NewParentRecord still names the intended node.
  const Variant NewValue = NewParentRecord >= 0 ? FController->GetRecordKey(NewParentRecord) : FController->RootValue();
  TgarApplicationDocument* Doc = CurrentRecordDocument(false);
  if (GetDocumentActionMode(Doc, A::daEdit) == amNone) return false;
  if (FDataFrame && Doc == FDataFrame->ApplicationDocument() && !FDataFrame->IsActionAllowed(A::daEdit)) return false;
  if (IsEditing() && !PostEditing(true)) return false;
  // BeginTopDocument can renew the records and make RecordIndex stale, so the record is found
  // again by this key afterwards.
  const Variant Key = FController->GetRecordKey(RecordIndex);
  R->LocateRecord(RecordIndex);
  FocusRecord(RecordIndex, false);
  if (!BeginTopDocument(A::daEdit)) return false;
  const int Moved = R->FindRecordIndexByKey(Key);
  if (Moved < 0) return false;
  FocusRecord(Moved, false);
  if (!EditDocumentRecord(Doc)) return false;
  Parent->SetAsVariant(NewValue);
  return PostEditing(true);
}

void TgarDataTree::dropEvent(QDropEvent* Event) {
  // Dropping the tree on itself moves the dragged node under the node dropped on.
  if (Event->source() != this) {
    QTreeView::dropEvent(Event);
    return;
  }
  const QModelIndex Target = indexAt(Event->position().toPoint());
  // With drag focusing on, the focused node is by now the one under the mouse, so the record noted
  // by startDrag is preferred.
  const int Dragged = FDraggedRecord >= 0 ? FDraggedRecord : FocusedRecordIndex();
  // The move is done through the parent field, so the drag is told that nothing is to be removed
  // at the source.
  Event->setDropAction(Qt::IgnoreAction);
  Event->accept();
  try {
    // Empty space below the nodes gives an invalid target, and MoveRecord takes a negative parent
    // as the top level.
    MoveRecord(Dragged, FController->RecordIndexOf(Target));
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

// ---- parent context -----------------------------------------------------------------------------------------

bool TgarDataTree::GetParentObject(Variant& KeyValues) {
  const int R = FocusedRecordIndex();
  if (R < 0) {
    // The caller's variable is emptied, so a key from an earlier call cannot be taken for the
    // current one.
    KeyValues = Variant();
    return false;
  }
  KeyValues = FController->GetRecordKey(R);
  return true;
}

void TgarDataTree::DocumentCreated(QObject*, TgarApplicationDocument* Document) {
  if (OnFrameDocumentNew) OnFrameDocumentNew(this, Document);
}

void TgarDataTree::DocumentCopied(QObject*, TgarApplicationDocument* Document) {
  if (OnFrameDocumentCopy) OnFrameDocumentCopy(this, Document);
}

void TgarDataTree::DocumentSaved(QObject*, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew) {
  const int R = FController->FindRecordIndexByKey(KeyValues);
  // The focus moves before the event, so that the handler finds the saved document current. If the
  // key has no node the focus stays, but the event is still raised.
  if (R >= 0) {
    FController->Records()->LocateRecord(R);
    FocusRecord(R, true);
  }
  if (OnFrameDocumentSaved) OnFrameDocumentSaved(this, Document, KeyValues, IsNew);
}

void TgarDataTree::DocumentDeleted(QObject*, TgarApplicationDocument* Document, const Variant& KeyValues) {
  if (OnFrameDocumentDeleted) OnFrameDocumentDeleted(this, Document, KeyValues);
}

// ---- keys, mouse, focus --------------------------------------------------------------------------------------

bool TgarDataTree::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  // AllEditTriggers is what a programmatic edit call passes, so it counts as wanted whatever
  // triggers are configured.
  const bool Wanted = Trigger == AllEditTriggers || (Trigger & editTriggers());
  if (Wanted && state() != EditingState && (FController->flags(Index) & Qt::ItemIsEditable) && FDataFrame) {
    // Editing a cell starts only where the document is edited inside the tree.
    A Action = FController->Records()->IsInserting() ? A::daNew : A::daEdit;
    if (FDataFrame->State() == S::dsNew) Action = A::daNew;
    if (FDataFrame->State() == S::dsCopy) Action = A::daCopy;
    // Any other mode means the document is not edited inside the tree, so no cell editor may open.
    if (GetCurrentActionMode(Action) != amInplace) return false;
    if (FOptionsData.Editing && !IsEditing()) {
      try {
        // The document goes into edit before the cell editor appears, so that what is typed lands
        // in a record already under edit. If it does not open, the cell stays closed.
        if (!OpenCurrentDocument(true)) return false;
      } catch (const EAbort&) {
        return false;
      } catch (...) {
        ApplicationHandleCurrentException();
        return false;
      }
      // Opening the document may itself have started an editor; a second one must not be asked
      // for.
      if (state() == EditingState) return true;
    }
  }
  return QTreeView::edit(Index, Trigger, Event);
}

void TgarDataTree::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  // Enter on the numeric pad carries the keypad modifier and would otherwise fail the comparisons
  // with NoModifier.
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  try {
    // While a cell editor is open Escape belongs to it, so one press closes the editor and the
    // next cancels the record.
    if (Key == Qt::Key_Escape && state() != EditingState && IsEditing()) {
      PostEditing(false);
      Event->accept();
      return;
    }
    if (Key == Qt::Key_Insert && Mods == Qt::NoModifier) {
      // The key is accepted even if inserting is not possible, so it has no other effect in the
      // tree.
      if (GetCurrentActionMode(A::daNew) != amNone) NewDocument(nullptr);
      Event->accept();
      return;
    }
    // The tree list's own delete key: the selection (or the focused record) goes, as the
    // framework's delete action would take it.
    if (Key == Qt::Key_Delete && Mods == Qt::ControlModifier && state() != EditingState) {
      TgarActionState S;
      if (UpdateDataControlAction(this, evDelete, S, false) && S.Enabled) DeleteSelection();
      Event->accept();
      return;
    }
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && (Mods == Qt::NoModifier || Mods == Qt::AltModifier) &&
        state() != EditingState) {
      const bool Direct = Mods == Qt::AltModifier;
      // An empty result means there was nothing to open and the key goes on to the base class. A
      // false result still uses the key up, but no cell editor follows.
      if (const auto Opened = OpenCurrentDocumentIfPossible(Direct)) {
        // An edit inside the tree shows the focused cell's editor.
        if (*Opened && Direct && IsEditing() && currentIndex().isValid() &&
            (FController->flags(currentIndex()) & Qt::ItemIsEditable))
          QTreeView::edit(currentIndex(), AllEditTriggers, nullptr);
        Event->accept();
        return;
      }
    }
  } catch (const EAbort&) {
    Event->accept();
    return;
  } catch (...) {
    ApplicationHandleCurrentException();
    Event->accept();
    return;
  }
  QTreeView::keyPressEvent(Event);
}

void TgarDataTree::paintEvent(QPaintEvent* Event) {
  // The option is read at each paint, so a change to it needs no more than a repaint.
  setTextElideMode(OptionsView.CellEndEllipsis ? Qt::ElideRight : Qt::ElideNone);
  QTreeView::paintEvent(Event);
}

bool TgarDataTree::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    if (OptionsBehavior.CellHints)
      ShowCutCellHint(this, static_cast<QHelpEvent*>(Event));
    else
      QToolTip::hideText();
    // The event is consumed in both cases, so the view's own item tooltips do not appear.
    return true;
  }
  return QTreeView::viewportEvent(Event);
}

// The base class searches first. The deeper search starts only if that left the focus where it was
// and the options allow opening nodes.
void TgarDataTree::keyboardSearch(const QString& Search) {
  if (!OptionsBehavior.IncSearch) return;
  const QModelIndex Before = currentIndex();
  QTreeView::keyboardSearch(Search);
  if (!OptionsBehavior.ExpandOnIncSearch || Search.isEmpty() || currentIndex() != Before) return;
  // Not among the shown nodes: look inside the collapsed ones too, from the top, in the shown
  // columns from the left.
  QHeaderView* H = header();
  for (int V = 0; V < H->count(); ++V) {
    const int Column = H->logicalIndex(V);
    const QModelIndex Start = FController->index(0, Column);
    if (H->isSectionHidden(Column) || !Start.isValid()) continue;
    const QModelIndexList Found =
        FController->match(Start, Qt::DisplayRole, Search, 1, Qt::MatchStartsWith | Qt::MatchWrap | Qt::MatchRecursive);
    if (Found.isEmpty()) continue;
    // The focused cell itself is the match: this, not a failed search, is why the focus did not
    // move, so the remaining columns are not tried.
    if (Found.first() == Before) return;
    for (QModelIndex P = Found.first().parent(); P.isValid(); P = P.parent()) expand(P);
    // FMoving is not set, so currentChanged takes the records along to the node found.
    setCurrentIndex(Found.first());
    scrollTo(Found.first());
    return;
  }
}

// Gives the cell that Tab or Shift+Tab leads to, or an invalid index when the focus should leave
// the tree. With the columns shown as 0, 2, 1, Tab goes from 2 to 1, and from 1 to column 0 of the
// row below if FocusCellOnCycle is on. The last row has none below and gives an invalid index.
QModelIndex TgarDataTree::TabCell(bool Next) const {
  const QModelIndex Current = currentIndex();
  if (!Current.isValid()) return {};
  QHeaderView* H = header();
  // The shown columns in their visual order.
  std::vector<int> Columns;
  for (int V = 0; V < H->count(); ++V)
    if (const int L = H->logicalIndex(V); !H->isSectionHidden(L)) Columns.push_back(L);
  const auto At = std::find(Columns.begin(), Columns.end(), Current.column());
  if (At == Columns.end()) return {};
  if (Next && At + 1 != Columns.end()) return Current.siblingAtColumn(*(At + 1));
  if (!Next && At != Columns.begin()) return Current.siblingAtColumn(*(At - 1));
  if (!OptionsBehavior.FocusCellOnCycle) return {};
  const QModelIndex Row = Next ? indexBelow(Current.siblingAtColumn(0)) : indexAbove(Current.siblingAtColumn(0));
  if (!Row.isValid()) return {};
  return Row.siblingAtColumn(Next ? Columns.front() : Columns.back());
}

bool TgarDataTree::focusNextPrevChild(bool Next) {
  if (OptionsBehavior.GoToNextCellOnTab && hasFocus() && state() != EditingState) {
    if (const QModelIndex Cell = TabCell(Next); Cell.isValid()) {
      setCurrentIndex(Cell);
      scrollTo(Cell);
      return true;
    }
  }
  return QTreeView::focusNextPrevChild(Next);
}

// The caller owns the result, and null means there is nothing to drag. Cells that may not be
// dragged are left out; if none remain the current cell is used.
QMimeData* TgarDataTree::DragMimeData() const {
  QModelIndexList Dragged;
  for (const QModelIndex& I : selectedIndexes())
    if (FController->flags(I) & Qt::ItemIsDragEnabled) Dragged.push_back(I);
  if (Dragged.isEmpty() && currentIndex().isValid()) Dragged.push_back(currentIndex());
  if (Dragged.isEmpty()) return nullptr;
  QMimeData* Data = FController->mimeData(Dragged);
  if (!Data) Data = new QMimeData;
  if (OptionsBehavior.DragDropText) {
    // A line a node, its shown cells in their order.
    std::vector<QModelIndex> Rows;
    // The selection holds one index per cell, so a row with three columns comes up three times.
    // Comparing at column 0 keeps one line for each row, in the order first met.
    for (const QModelIndex& I : Dragged)
      if (std::none_of(Rows.begin(), Rows.end(), [&](const QModelIndex& R) { return R == I.siblingAtColumn(0); }))
        Rows.push_back(I.siblingAtColumn(0));
    QStringList Lines;
    for (const QModelIndex& R : Rows) {
      QStringList Cells;
      for (int V = 0; V < header()->count(); ++V)
        if (const int L = header()->logicalIndex(V); !header()->isSectionHidden(L))
          Cells << R.siblingAtColumn(L).data(Qt::DisplayRole).toString();
      Lines << Cells.join('\t');
    }
    Data->setText(Lines.join('\n'));
  }
  return Data;
}

void TgarDataTree::startDrag(Qt::DropActions Actions) {
  QMimeData* Data = DragMimeData();
  if (!Data) return;
  auto* Drag = new QDrag(this);
  // The drag object takes ownership of the data from here on.
  Drag->setMimeData(Data);
  // The dragged record, whatever node the drag focuses on its way.
  FDraggedRecord = FocusedRecordIndex();
  // Returns only when the drag is over, so FDraggedRecord holds for the whole drag, dropEvent
  // included, and is reset straight after.
  Drag->exec(Actions, defaultDropAction());
  FDraggedRecord = -1;
}

void TgarDataTree::dragMoveEvent(QDragMoveEvent* Event) {
  QTreeView::dragMoveEvent(Event);
  // The node under a drag becomes the focused one (a drag of this tree's own node keeps its
  // dragged record aside for the drop).
  if (!OptionsBehavior.DragFocusing) return;
  const QModelIndex Over = indexAt(Event->position().toPoint());
  // NoUpdate leaves the selection alone and moves only the focus. FMoving is not set, so the
  // records follow the node under the mouse.
  if (Over.isValid() && Over != currentIndex()) selectionModel()->setCurrentIndex(Over, QItemSelectionModel::NoUpdate);
}

void TgarDataTree::contextMenuEvent(QContextMenuEvent* Event) {
  Event->accept();
  // This value stays only for a menu opened from the keyboard with no current cell, when there is
  // no position to give.
  QPoint At(-1, -1);
  if (Event->reason() == QContextMenuEvent::Keyboard) {
    if (const QModelIndex I = currentIndex(); I.isValid()) {
      scrollTo(I);
      At = viewport()->mapTo(this, visualRect(I).center());
    }
  } else {
    At = Event->pos();
  }
  const uint8_t Kind = GetDocumentKind();
  bool Handled = false;
  ShowEditorPopupMenu(this, Kind == 1 ? pmkDocumentGrid : Kind == 2 ? pmkSubDocumentGrid : pmkGrid, At, Handled);
}

void TgarDataTree::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QModelIndex I = indexAt(Event->position().toPoint());
  if (Event->button() == Qt::LeftButton && I.isValid()) {
    const bool Direct = Event->modifiers() & Qt::AltModifier;
    bool Done = false;
    try {
      // Both an impossible opening and one that did not happen give false, and the double click is
      // then free to expand or collapse the node.
      Done = OpenCurrentDocumentIfPossible(Direct).value_or(false);
    } catch (const EAbort&) {
      return;
    } catch (...) {
      ApplicationHandleCurrentException();
      return;
    }
    // Children and expansion belong to column 0 in the view, so a click in another column is first
    // brought there.
    if (!Done && OptionsBehavior.ExpandOnDblClick && FController->hasChildren(I.siblingAtColumn(0)))
      setExpanded(I.siblingAtColumn(0), !isExpanded(I.siblingAtColumn(0)));
    Event->accept();
    return;
  }
  QTreeView::mouseDoubleClickEvent(Event);
}

// Leaving the tree ends an edit. It goes on if the focus moved to a child such as the cell editor,
// to a popup or to another window, or if ContinueEditingOnExit is set.
void TgarDataTree::focusOutEvent(QFocusEvent* Event) {
  QTreeView::focusOutEvent(Event);
  QWidget* Now = QApplication::focusWidget();
  if (Now && (Now == this || isAncestorOf(Now))) return;
  if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) return;
  if (!IsEditing() || FOptionsData.ContinueEditingOnExit) return;
  try {
    TDataSet* D = FController->DataSet();
    // A new record in which nothing was changed is cancelled instead of being saved empty,
    // provided CancelOnExit is on. One changed field is enough to have it posted.
    const bool CancelIt = FOptionsData.CancelOnExit && FController->Records()->IsInserting() && D && !D->Modified();
    PostEditing(!CancelIt);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarDataTree::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  // A disabled tree shows its content on the framework's disabled colour.
  if (!isEnabled()) Painter->fillRect(Option.rect, palette().color(QPalette::Disabled, QPalette::Window));
  QTreeView::drawRow(Painter, Option, Index);
}

void TgarDataTree::changeEvent(QEvent* Event) {
  QTreeView::changeEvent(Event);
  // drawRow paints the background by the enabled state, so the visible rows have to be drawn again
  // when it changes.
  if (Event->type() == QEvent::EnabledChange) viewport()->update();
}

void TgarDataTree::SetLanguage(uint32_t Code) {
  FLanguage = Code;
  LanguageChanged();
}

// ---- profile ----------------------------------------------------------------------------------------------------

IgarProfileParent* TgarDataTree::ProfileParent() const {
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* P = dynamic_cast<IgarProfileParent*>(W)) return P;
  return nullptr;
}

// The name is built from the inside out. Profile name P, object name Tree and the frames Inner
// within Outer give Outer.Inner.PTree. Unnamed frames are skipped and the profile parent adds no
// name. Without a profile parent the key is empty, and loading and saving then do nothing.
std::string TgarDataTree::ProfileKey() const {
  IgarProfileParent* Parent = ProfileParent();
  if (!Parent) return {};
  std::string Key = FProfileName + objectName().toStdString();
  for (QWidget* W = parentWidget(); W && dynamic_cast<IgarProfileParent*>(W) != Parent; W = W->parentWidget())
    if (dynamic_cast<TpulFrame*>(W) && !W->objectName().isEmpty()) Key = W->objectName().toStdString() + "." + Key;
  return Key;
}

bool TgarDataTree::CanSaveToProfile() {
  if (objectName().isEmpty() || OptionsView.PreventSaveToProfile) return false;
  IgarProfileParent* P = ProfileParent();
  return P && P->UsesProfile();
}

std::string TgarDataTree::SaveLayout() const {
  // One line per column: identifier, shown place, width, visibility, sort order.
  std::ostringstream S;
  TgarGridDBDataController* R = FController->Records();
  for (int L = 0; L < R->ColumnCount(); ++L) {
    const TgarGridColumn* C = R->Column(L);
    // Column ID 3, shown first, 120 wide and visible, writes 3 0 120 1 followed by its sort
    // number. RestoreLayout reads the five values in this order, so both must be changed together.
    S << C->ID << ' ' << header()->visualIndex(L) << ' ' << header()->sectionSize(L) << ' '
      << (header()->isSectionHidden(L) ? 0 : 1) << ' ' << int(C->SortOrder) << '\n';
  }
  return S.str();
}

void TgarDataTree::RestoreLayout(const std::string& Layout) {
  std::istringstream S(Layout);
  TgarGridDBDataController* R = FController->Records();
  struct TItem {
    int Logical, Visual;
  };
  std::vector<TItem> Order;
  int ID, Visual, Width, Shown, Sort;
  TgarGridColumn* Sorted = nullptr;
  TgarSortOrder SortOrder = soNone;
  // Reading ends at the first line that does not yield five numbers. A column whose ID no longer
  // exists is skipped, and a column missing from the text keeps its width and visibility.
  while (S >> ID >> Visual >> Width >> Shown >> Sort) {
    TgarGridColumn* C = R->ColumnByID(ID);
    if (!C) continue;
    const int L = R->IndexOfColumn(C);
    // A stored width of 0 becomes 8, so a shown column can still be grasped, and 9000 becomes
    // 4000.
    C->Width = std::clamp(Width, 8, 4000);
    C->Visible = Shown != 0;
    if (Sort == soAscending || Sort == soDescending) Sorted = C, SortOrder = TgarSortOrder(Sort);
    Order.push_back({L, Visual});
  }
  std::sort(Order.begin(), Order.end(), [](const TItem& X, const TItem& Y) { return X.Visual < Y.Visual; });
  for (size_t I = 0; I < Order.size(); ++I) {
    const int From = header()->visualIndex(Order[I].Logical);
    if (From >= 0 && From != int(I) && int(I) < R->ColumnCount()) header()->moveSection(From, int(I));
  }
  SyncHeader();
  // If no line holds a sort order this passes null and soNone, so the previous sorting does not
  // outlive the restored layout. If several do, the last one counts.
  FController->SortBy(Sorted, SortOrder);
}

void TgarDataTree::SaveToProfile(const TpulXMLNode& Node, bool Flag) {
  if (Flag || OptionsView.PreventSaveToProfile || !Node) return;
  const std::string Key = ProfileKey();
  if (Key.empty()) return;
  // The first save or load notes the layout as it stands, which gives RestoreDefault something to
  // return to.
  if (FDefaultLayout.empty()) SaveDefault();
  std::istringstream S(SaveLayout());
  // The entry stored under this key is removed first, so the new layout replaces it.
  SetXMLChildPresent(Node, Key, "", false, false);
  WriteXMLStream(Node, Key, "", 0, S);
}

void TgarDataTree::LoadFromProfile(const TpulXMLNode& Node) {
  if (OptionsView.PreventSaveToProfile || !Node) return;
  const std::string Key = ProfileKey();
  if (Key.empty()) return;
  // This has to come before the stored layout is applied, or the user's own layout would be taken
  // for the default.
  if (FDefaultLayout.empty()) SaveDefault();
  std::ostringstream S;
  ReadXMLStream(Node, Key, "", false, S);
  if (!S.str().empty()) RestoreLayout(S.str());
}

void TgarDataTree::SaveDefault() {
  if (OptionsView.PreventSaveToProfile || objectName().isEmpty()) return;
  FDefaultLayout = SaveLayout();
}

void TgarDataTree::RestoreDefault() {
  if (!HasDefault()) return;
  RestoreLayout(FDefaultLayout);
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  // The stored layout is removed as well; otherwise the next load would bring back what was just
  // reset.
  if (TpulXMLNode Node = P->GetProfileNode(false)) SetXMLChildPresent(Node, ProfileKey(), "", false, false);
}

void TgarDataTree::SaveView() {
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  if (TpulXMLNode Node = P->GetProfileNode(true)) SaveToProfile(Node, false);
}

void TgarDataTree::SetProfileName(const std::string& Name) {
  if (Name.empty() || AnsiSameText(Name, FProfileName) || objectName().isEmpty() || OptionsView.PreventSaveToProfile)
    return;
  // The present layout becomes the default even if one was noted before, and this happens before
  // the layout of the new name is applied.
  SaveDefault();
  IgarProfileParent* P = ProfileParent();
  if (!P) return;
  TpulXMLNode Node = P->GetProfileNode(false);
  if (!Node) return;
  // Set only once a profile node is at hand, so a failed call keeps the old name. It must precede
  // the load, because ProfileKey builds the name of the entry from it.
  FProfileName = Name;
  LoadFromProfile(Node);
}
