/*
 * Shows a tree of dataset-bound levels in one grid and supplies the record controllers that the
 * base select dialog works on. Each level has a pattern controller, the one of its grid view; for
 * a detail level the dialog also builds and owns one controller per master record, made on first
 * request and kept until the dialog is destroyed. The grid's own detail views carry separate
 * controllers, so incoming controllers are first translated to the dialog's canonical ones, which
 * keeps marks and filters in one place. Levels and flag columns have to be set up before
 * ApplyParams, which resolves their column indexes.
 */
#include "framework/select/garGridSelectDlg.h"

#include <QVBoxLayout>

#include <algorithm>

#include "runtime/pulVariants.h"

TgarGridSelectDialog::TgarGridSelectDialog(QWidget* Owner) : TgarDBSelectDialog(Owner) {
  auto* Layout = new QVBoxLayout(ClientArea());
  Layout->setContentsMargins(0, 0, 0, 0);
  Grid = new TgarDataGrid(ClientArea());
  Grid->setObjectName("Grid");
  Layout->addWidget(Grid);
}

TgarGridSelectDialog::~TgarGridSelectDialog() {
  // The detail controllers go first: they read the grid's controllers as their masters.
  FDetailOf.clear();
  // FDetailOf holds plain pointers to the entries owned here, which is why it is emptied first.
  FDetails.clear();
}

// Adds a level under Master, or a top level when Master is null or was not added through this
// method. An empty Name gives the view a numbered one: the first level added becomes gvLevel1, the
// second gvLevel2.
TgarDataGridLevel* TgarGridSelectDialog::AddSelectLevel(TDataSource* Source, const std::string& KeyFieldNames,
                                                        TgarDataGridLevel* Master, const std::string& Name) {
  TLevelInfo* MasterInfo = nullptr;
  for (const auto& I : FLevels)
    if (I->Level == Master) MasterInfo = I.get();
  TgarDataGridLevel* L = MasterInfo ? Master->AddChildLevel() : Grid->AddLevel();
  auto* V = new TgarGridDBTableView(Grid);
  V->setObjectName(QString::fromStdString(Name.empty() ? "gvLevel" + std::to_string(FLevels.size() + 1) : Name));
  L->SetView(V);
  V->SetMultiSelect(true);
  TDC* C = V->DataController();
  C->SetKeyFieldNames(KeyFieldNames);
  auto Info = std::make_unique<TLevelInfo>();
  Info->Level = L;
  Info->Pattern = C;
  Info->Master = MasterInfo;
  // The plain pointer stays valid while FLevels grows, because the vector owns each info through a
  // unique_ptr and moves just the pointers.
  if (MasterInfo) MasterInfo->Children.push_back(Info.get());
  // The extra items: values the dialog keeps, read by index in the level's canonical controllers.
  auto Unbound = [&](const char* ColumnName, bool Visible) {
    TgarGridColumn* Col = V->AddColumn(std::string(), ColumnName);
    const int Index = C->IndexOfColumn(Col);
    // The index is captured once, at creation, so this column must keep its position in the
    // pattern; ReadItem would otherwise be asked for another item.
    Col->OnGetUnboundValue = [this, Index](TDC* Sender, int Record) {
      return ReadItem(CanonicalController(Sender), Record, Index);
    };
    Col->Visible = Visible;
    Col->Moving = false;
    return Col;
  };
  Info->Mark = Unbound("clMarked", true);
  Info->Mark->EditKind = ekCheck;
  Info->Mark->Width = 24;
  // A click in a detail view arrives with that view's controller as Sender, not with the dialog's
  // canonical one.
  Info->Mark->OnSetUnboundValue = [this](TDC* Sender, int Record, const Variant& Value) {
    UserSetMark(Sender, Record, VarToBoolDef(Value, false));
  };
  Info->State = Unbound("clState", false);
  Info->Initial = Unbound("clInitialMark", false);
  Info->Initial->EditKind = ekCheck;
  V->SyncHeader();
  C->SetDataSource(Source);
  FLevels.push_back(std::move(Info));
  return L;
}

TgarGridColumn* TgarGridSelectDialog::MarkColumn(TgarDataGridLevel* Level) const {
  for (const auto& I : FLevels)
    if (I->Level == Level) return I->Mark;
  return nullptr;
}

// Takes effect through ApplyParams, which copies the column's index into the level record; a level
// that is not in FLevels is ignored.
void TgarGridSelectDialog::SetFlagColumn(TgarDataGridLevel* Level, TgarGridColumn* Column) {
  for (const auto& I : FLevels)
    if (I->Level == Level) I->Flag = Column;
}

void TgarGridSelectDialog::ApplyParams() {
  for (const auto& I : FLevels) {
    TgarGridDBTableView* V = I->Level->View();
    I->Mark->Visible = MultiSelect();
    // The first column also holds the rows' expand buttons when the level has details.
    I->Mark->Width = 24 + (I->Children.empty() ? 0 : V->indentation());
    // The lists are only read: the mark is the one cell the user changes.
    for (int K = 0; K < I->Pattern->ColumnCount(); ++K)
      if (TgarGridColumn* Col = I->Pattern->Column(K); Col != I->Mark) Col->Editing = false;
    V->SyncHeader();
    HookView(V);
  }
  TgarDBSelectDialog::ApplyParams();
  // Level records are matched to grid levels by their pattern controller, and one without a match
  // keeps its indexes untouched. Indexes taken from the pattern also hold for the detail
  // controllers, since Detail adds the columns in the same order.
  for (int L = 0; L < GetLevelCount(); ++L) {
    auto* R = dynamic_cast<TgarGridSelectDialogLevelRecord*>(GetLevelRecord(L));
    TLevelInfo* I = R ? InfoOfPattern(R->DataController) : nullptr;
    if (!I) continue;
    R->Mark = I->Pattern->IndexOfColumn(I->Mark);
    R->State = I->Pattern->IndexOfColumn(I->State);
    R->Initial = I->Pattern->IndexOfColumn(I->Initial);
    R->Flag = I->Flag ? I->Pattern->IndexOfColumn(I->Flag) : -1;
  }
}

std::unique_ptr<TgarDBSelectDialogLevelRecord> TgarGridSelectDialog::CreateLevelRecord(TDC* Controller) {
  return std::make_unique<TgarGridSelectDialogLevelRecord>(Controller);
}

// ---- controllers ----------------------------------------------------------------------------------------

TgarGridSelectDialog::TLevelInfo* TgarGridSelectDialog::InfoOfPattern(TDC* Pattern) const {
  for (const auto& I : FLevels)
    if (I->Pattern == Pattern) return I.get();
  return nullptr;
}

// Null for pattern controllers and for the controllers of the grid's detail views, as FDetailOf
// lists just those made by Detail.
TgarGridSelectDialog::TDetail* TgarGridSelectDialog::DetailOf(TDC* Canonical) const {
  auto It = FDetailOf.find(Canonical);
  return It == FDetailOf.end() ? nullptr : It->second;
}

// Expects a canonical controller: for a grid detail view's own controller it finds nothing and
// returns null.
TgarGridSelectDialog::TLevelInfo* TgarGridSelectDialog::InfoOf(TDC* Canonical) const {
  if (TDetail* D = DetailOf(Canonical)) return D->Level;
  return InfoOfPattern(Canonical);
}

// Translates a controller to the one the dialog keeps its state for. Patterns and the dialog's own
// details come back unchanged; a detail view's controller is resolved by first resolving its
// master view, so a third-level view climbs two steps before its own detail is looked up. The
// lookup may create and load that detail, and yields null if the master record index is out of
// range.
TgarGridSelectDialog::TDC* TgarGridSelectDialog::CanonicalController(TDC* Controller) {
  if (!Controller || InfoOfPattern(Controller) || DetailOf(Controller)) return Controller;
  // A view's detail copy stands for the dialog's controller of the same master record.
  auto* V = qobject_cast<TgarGridDBTableView*>(Controller->QObject::parent());
  if (!V || !V->IsDetail() || !V->MasterView()) return Controller;
  TDC* Master = CanonicalController(V->MasterView()->DataController());
  TLevelInfo* MasterInfo = InfoOf(Master);
  if (!MasterInfo) return Controller;
  for (size_t Rel = 0; Rel < MasterInfo->Children.size(); ++Rel)
    if (MasterInfo->Children[Rel]->Level == V->Level())
      return Detail(Master, Controller->MasterRecordIndex(), int(Rel), true);
  return Controller;
}

// One filter serves both the dialog's detail controllers and the grid's detail views. Because
// Sender is made canonical first, both get the same answer for a record, and a record that was not
// loaded is refused before DoFilterRecord sees it.
std::function<bool(TgarGridSelectDialog::TDC*, int)> TgarGridSelectDialog::RecordFilterHook() {
  return [this](TDC* Sender, int Record) {
    TDC* C = CanonicalController(Sender);
    if (!IsRecordLoaded(C, Record)) return false;
    bool Accept = true;
    DoFilterRecord(C, Record, Accept);
    return Accept;
  };
}

// Finds the controller for one master record and child level, where Relation is the index into the
// master level's Children. With Create false a missing detail gives null; with Create true null
// means an unknown master, or a relation or record out of range.
TgarGridSelectDialog::TDC* TgarGridSelectDialog::Detail(TDC* Master, int Record, int Relation, bool Create) {
  Master = CanonicalController(Master);
  const TDetailKey Key{Master, Record, Relation};
  if (auto It = FDetails.find(Key); It != FDetails.end()) return It->second->Controller.get();
  TLevelInfo* MasterInfo = InfoOf(Master);
  if (!Create || !MasterInfo || Relation < 0 || Relation >= int(MasterInfo->Children.size()) || Record < 0 ||
      Record >= Master->RecordCount())
    return nullptr;
  TLevelInfo* Info = MasterInfo->Children[size_t(Relation)];
  auto D = std::make_unique<TDetail>();
  D->Controller = std::make_unique<TDC>();
  D->Master = Master;
  D->MasterRecord = Record;
  D->Level = Info;
  TDC* C = D->Controller.get();
  // The pattern's columns in the pattern's own order: the items keep their indexes.
  for (int I = 0; I < Info->Pattern->ColumnCount(); ++I) {
    const TgarGridColumn* S = Info->Pattern->Column(I);
    C->AddColumn(S->FieldName, S->Name, S->ID)->AssignSettings(*S);
  }
  C->SetKeyFieldNames(Info->Pattern->KeyFieldNames());
  C->SetHasDetails(!Info->Children.empty());
  C->RecordFilter = RecordFilterHook();
  TDetail* Raw = D.get();
  // Both maps are filled before the data source is attached and the records are loaded. The record
  // filter can then already recognise this controller as canonical, and a nested request for the
  // same key finds it instead of building a second one.
  FDetailOf[C] = Raw;
  FDetails[Key] = std::move(D);
  C->SetDetailOf(Master, Record);
  C->SetDataSource(Info->Pattern->DataSource());
  LoadRecords(C);
  return C;
}

int TgarGridSelectDialog::GetDetailCount(TDC* Controller) {
  TLevelInfo* I = InfoOf(CanonicalController(Controller));
  return I ? int(I->Children.size()) : 0;
}

TgarGridSelectDialog::TDC* TgarGridSelectDialog::GetDetailPattern(TDC* Controller, int Relation) {
  TLevelInfo* I = InfoOf(CanonicalController(Controller));
  return I && Relation >= 0 && Relation < int(I->Children.size()) ? I->Children[size_t(Relation)]->Pattern : nullptr;
}

TgarGridSelectDialog::TDC* TgarGridSelectDialog::GetDetailDataController(TDC* Controller, int Record, int Relation) {
  TDC* C = CanonicalController(Controller);
  // A detail asked for before its master's row was first expanded brings its marks with it.
  if (HasOption(sdoPostponedDetails) && !IsDetailLoaded(C, Record))
    WhileInitializing([&] { LoadDetailMarks(C, Record); });
  return Detail(C, Record, Relation, true);
}

// Create is false here, so asking does not bring the detail into being.
bool TgarGridSelectDialog::IsDetailCreated(TDC* Controller, int Record, int Relation) {
  return Detail(Controller, Record, Relation, false) != nullptr;
}

// For a dialog detail this gives the owning controller and record. For the pattern of a detail
// level it gives the master's pattern with MasterRecord -1, as no particular record is meant; a
// top level gives null.
TgarGridSelectDialog::TDC* TgarGridSelectDialog::GetMasterDataController(TDC* Controller, int* MasterRecord) {
  TDC* C = CanonicalController(Controller);
  if (MasterRecord) *MasterRecord = -1;
  if (TDetail* D = DetailOf(C)) {
    if (MasterRecord) *MasterRecord = D->MasterRecord;
    return D->Master;
  }
  TLevelInfo* I = InfoOfPattern(C);
  return I && I->Master ? I->Master->Pattern : nullptr;
}

int TgarGridSelectDialog::GetRecordCount(TDC* Controller) {
  TDC* C = CanonicalController(Controller);
  // A detail level's records are counted in its per-master controllers, so its pattern reports 0
  // whatever rows it holds itself.
  if (TLevelInfo* I = InfoOfPattern(C); I && I->Master) return 0;  // the pattern of a detail level
  return C ? C->RecordCount() : 0;
}

// Creates and loads the detail if needed, then looks for a loaded record: a detail with three
// records of which none was loaded counts as empty.
bool TgarGridSelectDialog::HasDetailData(TDC* Controller, int Record, int Relation) {
  TDC* D = Detail(Controller, Record, Relation, true);
  if (!D) return false;
  for (int R = 0; R < D->RecordCount(); ++R)
    if (IsRecordLoaded(D, R)) return true;
  return false;
}

bool TgarGridSelectDialog::HasMaster(TDC* Controller) {
  TDC* C = CanonicalController(Controller);
  if (DetailOf(C)) return true;
  TLevelInfo* I = InfoOfPattern(C);
  return I && I->Master;
}

TgarGridSelectDialog::TDC* TgarGridSelectDialog::GetPatternDataController(TDC* Controller) {
  TDC* C = CanonicalController(Controller);
  if (TDetail* D = DetailOf(C)) return D->Level->Pattern;
  return C;
}

// Climbs to the top level's view and comes back down through the detail view of each master
// record. The pattern of a detail level gives null, because it does not stand for one master
// record's rows.
TgarGridDBTableView* TgarGridSelectDialog::ViewOfController(TDC* Controller) {
  TDC* C = CanonicalController(Controller);
  if (TDetail* D = DetailOf(C)) {
    TgarGridDBTableView* MasterView = ViewOfController(D->Master);
    return MasterView ? MasterView->DetailViewOfRecord(D->MasterRecord, D->Level->Level) : nullptr;
  }
  TLevelInfo* I = InfoOfPattern(C);
  return I && !I->Master ? I->Level->View() : nullptr;
}

TgarGridSelectDialog::TDC* TgarGridSelectDialog::GetFocusedDataController() {
  TgarGridDBTableView* V = Grid->FocusedView();
  // Without a focused view the first level added stands in; it is necessarily a top level, since
  // no master existed when it was added.
  if (!V && !FLevels.empty()) V = FLevels.front()->Level->View();
  return V ? CanonicalController(V->DataController()) : nullptr;
}

void TgarGridSelectDialog::RefreshViews() {
  // findChildren searches recursively, so detail views nested inside the grid are repainted too;
  // the controllers are not rebuilt.
  for (TgarGridDBTableView* V : Grid->findChildren<TgarGridDBTableView*>()) V->viewport()->update();
}

// ---- views --------------------------------------------------------------------------------------------------

void TgarGridSelectDialog::HookView(TgarGridDBTableView* View) {
  // ApplyParams and ViewExpanded may pass the same view repeatedly. The set keeps the signals from
  // being connected twice, which would run OK twice for one double click.
  if (!FHooked.insert(View).second) return;
  connect(View, &QObject::destroyed, this, [this, View] { FHooked.erase(View); });
  connect(View, &QTreeView::expanded, this, [this, View](const QModelIndex& I) { ViewExpanded(View, I); });
  connect(View, &QAbstractItemView::doubleClicked, this, [this, View](const QModelIndex& I) {
    // Picking one record: a double click on it is OK.
    if (MultiSelect() || View->DataController()->RowKind(I) != rkData) return;
    // The action's enabled state is refreshed first so that the test below reflects the record
    // just clicked.
    aOK->Update();
    if (aOK->isEnabled()) aOK->Execute();
  });
  if (View->IsDetail()) {
    View->DataController()->RecordFilter = RecordFilterHook();
    // The view's controller already exists when the filter is attached, so it is rebuilt to apply
    // the filter to its rows.
    View->DataController()->Rebuild();
  }
}

void TgarGridSelectDialog::ViewExpanded(TgarGridDBTableView* View, const QModelIndex& Index) {
  const int Record = View->DataController()->RecordIndexOf(Index);
  if (Record < 0) return;
  // Expanding a row can bring new detail views. Hooking them here gives them the filter and their
  // own expanded handler, which in turn hooks the next level down.
  for (TgarGridDBTableView* D : View->DetailViews()) HookView(D);
  DetailExpanded(CanonicalController(View->DataController()), Record);
}
