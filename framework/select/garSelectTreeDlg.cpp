/*
 * Shows the records of one dataset as a tree in which the user picks one record or marks several.
 * SetUpTree binds the tree to its data, and ApplyParams adds hidden columns for the marks and
 * hands their indexes to the level records. The space key and a click on a check box arrive
 * through eventFilter and end in UserSetMark, while the tree asks IsMarked for the state of each
 * check box. With a single level, the overrides that take a controller ignore it and answer for
 * the tree.
 */
#include "framework/select/garSelectTreeDlg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "controls/grid/garGridColumn.h"
#include "runtime/pulVariants.h"

TgarSelectTreeDialog::TgarSelectTreeDialog(QWidget* Owner) : TgarDBSelectDialog(Owner) {
  auto* Layout = new QVBoxLayout(ClientArea());
  Layout->setContentsMargins(0, 0, 0, 0);
  SelectTree = new TgarDataTree(ClientArea());
  SelectTree->setObjectName("SelectTree");
  SelectTree->SetEditing(false);
  SelectTree->SetDeleting(false);
  // A double click means OK here, so it must not open or close the node as well.
  SelectTree->OptionsBehavior.ExpandOnDblClick = false;
  Layout->addWidget(SelectTree);
  // Key presses arrive at the tree itself but mouse events at its viewport, so eventFilter has to
  // watch both.
  SelectTree->installEventFilter(this);
  SelectTree->viewport()->installEventFilter(this);
  connect(SelectTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) {
    // Picking one record: a double click on it is OK.
    if (MultiSelect() || SelectTree->DataController()->RecordIndexOf(Index) < 0) return;
    // Brings the enabled state up to date first, so that the test below judges the record just
    // clicked.
    aOK->Update();
    if (aOK->isEnabled()) aOK->Execute();
  });
  resize(306 + 2 * 10, 400);
}

TgarSelectTreeDialog::~TgarSelectTreeDialog() { SelectTree->removeEventFilter(this); }

void TgarSelectTreeDialog::SetUpTree(TDataSource* Source, const std::string& KeyField, const std::string& ParentField) {
  TgarTreeDBDataController* T = SelectTree->DataController();
  T->SetKeyField(KeyField);
  SelectTree->SetParentField(ParentField);
  SelectTree->SetDataSource(Source);
  // The mark is the node's check box.
  T->OnGetStateIndex = [this](int Record) {
    // Without a check box the answer is -1: in single-select mode, for a row with no record, and
    // until AddMarkColumns has run. Otherwise it is worked out anew at each call, so no copy of
    // the mark is kept here.
    if (!MultiSelect() || Record < 0 || !FMark) return -1;
    return IsMarked(Records(), Record) ? 1 : 0;
  };
}

void TgarSelectTreeDialog::AddMarkColumns() {
  // FMark doubles as the sign that the columns exist, so a repeated ApplyParams does not add them
  // twice.
  if (FMark) return;
  // The extra items after the shown columns: values the dialog keeps, read by index in the
  // records' controller.
  auto Unbound = [&](const char* Name) {
    TgarGridColumn* Col = SelectTree->AddColumn(std::string(), Name);
    const int Index = Records()->IndexOfColumn(Col);
    // The handler keeps its own copy of the index, so it relies on the column holding the same
    // place in the controller for as long as the tree lives.
    Col->OnGetUnboundValue = [this, Index](TDC* Sender, int Record) { return ReadItem(Sender, Record, Index); };
    Col->Visible = false;
    Col->Moving = false;
    return Col;
  };
  FMark = Unbound("clMarked");
  FState = Unbound("clState");
  FInitial = Unbound("clInitialMark");
  SelectTree->SyncHeader();
}

std::unique_ptr<TgarDBSelectDialogLevelRecord> TgarSelectTreeDialog::CreateLevelRecord(TDC* Controller) {
  return std::make_unique<TgarSelectTreeDialogLevelRecord>(Controller);
}

void TgarSelectTreeDialog::ApplyParams() {
  AddMarkColumns();
  SelectTree->SetMultiSelect(MultiSelect());
  TgarDBSelectDialog::ApplyParams();
  for (int L = 0; L < GetLevelCount(); ++L) {
    auto* R = dynamic_cast<TgarSelectTreeDialogLevelRecord*>(GetLevelRecord(L));
    if (!R) continue;
    // These are -1 in a new level record. The columns looked up here exist by now because
    // AddMarkColumns ran at the start.
    R->Mark = Records()->IndexOfColumn(FMark);
    R->State = Records()->IndexOfColumn(FState);
    R->Initial = Records()->IndexOfColumn(FInitial);
  }
}

void TgarSelectTreeDialog::LoadMarks(const Variant& Value) {
  // The nodes are those the dialog's filters let through.
  SelectTree->DataController()->Rebuild();
  SelectTree->expandAll();
  TgarDBSelectDialog::LoadMarks(Value);
}

void TgarSelectTreeDialog::showEvent(QShowEvent* Event) {
  TgarDBSelectDialog::showEvent(Event);
  // In multi-select mode only the marks show what is chosen.
  if (MultiSelect()) SelectTree->selectionModel()->clearSelection();
}

TgarSelectTreeDialog::TDC* TgarSelectTreeDialog::GetMasterDataController(TDC*, int* MasterRecord) {
  // Callers may leave MasterRecord out; those that pass it get -1, which is no record.
  if (MasterRecord) *MasterRecord = -1;
  return nullptr;
}

int TgarSelectTreeDialog::FocusedRecordOf(TDC*) { return SelectTree->FocusedRecordIndex(); }

bool TgarSelectTreeDialog::FocusRecordOf(TDC*, int Record) { return SelectTree->FocusRecord(Record, true); }

std::vector<int> TgarSelectTreeDialog::SelectedRecordsOf(TDC*) { return SelectTree->SelectedRecords(true); }

void TgarSelectTreeDialog::RefreshViews() { SelectTree->viewport()->update(); }

bool TgarSelectTreeDialog::CanClickMark(TDC*, int) { return true; }

void TgarSelectTreeDialog::ToggleFocusedMark() {
  const int R = SelectTree->FocusedRecordIndex();
  // Does nothing in single-select mode or when no record is focused.
  if (!MultiSelect() || R < 0) return;
  UserSetMark(Records(), R, !IsMarked(Records(), R));
  RefreshViews();
}

bool TgarSelectTreeDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (MultiSelect() && Watched == SelectTree && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
    ToggleFocusedMark();
    // The key is used up here, so the tree does not act on the space as well.
    return true;
  }
  if (MultiSelect() && Watched == SelectTree->viewport() && Event->type() == QEvent::MouseButtonRelease) {
    // A click on the node's check box (at the left of its first cell) toggles the mark.
    const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
    const QModelIndex Index = SelectTree->indexAt(At);
    const int R = SelectTree->DataController()->RecordIndexOf(Index);
    const QRect Cell = SelectTree->visualRect(Index);
    // The cell's left edge moves right with the node's depth, so the limit is counted from it.
    // With a cell starting at x 40, a release at 61 toggles the mark and one at 62 goes on to the
    // base class.
    if (R >= 0 && Index.column() == 0 && At.x() < Cell.left() + 22 && CanClickMark(Records(), R)) {
      UserSetMark(Records(), R, !IsMarked(Records(), R));
      RefreshViews();
      return true;
    }
  }
  return TgarDBSelectDialog::eventFilter(Watched, Event);
}
