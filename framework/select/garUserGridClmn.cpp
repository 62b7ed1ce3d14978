/*
 * Gives a grid column text, hint and button behaviour computed from its record instead of the raw
 * value. The grid calls the column's callbacks, which build a cell locator for CellDataOfLocator;
 * that fills one reused cell data object and lets the virtual GetCellData complete it, or set it
 * to null for a blank cell. In-place editing takes another road: a view watcher catches
 * OnInitEdit, asks the manager for the cover and has it hook the editor. Covers and watchers hold
 * plain pointers to columns, controllers and each other's manager, so the order in which things
 * are released matters throughout.
 */
#include "framework/select/garUserGridClmn.h"

#include <algorithm>

#include <QPointer>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulExceptions.h"

// A view's watcher: takes the view's init-edit handler and hooks the in-place editors of covered
// columns after the handler it replaced has run.
class TgarGridViewWatcher : public QObject {
public:
  // FPrevious is copied in the initializer list, before the body overwrites OnInitEdit. The new
  // handler captures this, so the destructor has to put the old one back while the view lives.
  TgarGridViewWatcher(TgarColumnsManager* Manager, TgarGridDBTableView* View)
      : FManager(Manager), FView(View), FController(View->DataController()), FPrevious(View->OnInitEdit) {
    View->OnInitEdit = [this](TgarGridDBTableView* Sender, const TgarGridColumn* Column, TgarCustomEdit* Edit,
                              int Record) {
      if (FPrevious) FPrevious(Sender, Column, Edit, Record);
      // Without an editor, or for a column that has no cover, the earlier handler's work stands
      // alone.
      if (!Edit) return;
      if (TgarGridColumnCover* C = FManager->FindCover(Sender, Column)) C->HookEditor(Edit, Sender->DataController(), Record);
    };
    // When destroyed is emitted only the QObject part of the view is left, so null is passed for
    // the view and the saved controller address serves for matching.
    connect(View, &QObject::destroyed, this, [this] { FManager->ViewFreed(nullptr, FController); });
  }
  ~TgarGridViewWatcher() override {
    // FView turns null by itself when the view dies, and then there is nothing to restore.
    if (FView) FView->OnInitEdit = FPrevious;
  }
  TgarGridDBTableView* View() const { return FView; }
  TgarGridDBDataController* Controller() const { return FController; }

private:
  TgarColumnsManager* FManager;
  QPointer<TgarGridDBTableView> FView;
  TgarGridDBDataController* FController;  // for matching only once the view is gone
  std::function<void(TgarGridDBTableView*, const TgarGridColumn*, TgarCustomEdit*, int)> FPrevious;
};

TgarCellLocator MakeCellLocator(const TgarGridDBDataController* DataController, int RecordIndex, int ItemIndex) {
  return {DataController, RecordIndex, ItemIndex};
}

// Back to a null controller and both indexes at -1, for which NamesRecord and NamesCell are false.
void ClearCellLocator(TgarCellLocator& Locator) { Locator = TgarCellLocator{}; }

// ---- cover ----------------------------------------------------------------------------------------------------

TgarGridColumnCover::TgarGridColumnCover(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                         TgarCellDataClass CellDataClass)
    : FController(Controller), FColumn(Column), FCellData(CellDataClass ? CellDataClass() : std::make_unique<TgarEmptyCellData>()),
      FEmptyCellData(std::make_unique<TgarEmptyCellData>()), FEditProperties(std::make_unique<TgarButtonEditProperties>()) {
  // Both objects live as long as the cover: FCellData is refilled for each request, FEmptyCellData
  // answers when GetCellData yields null. Without a factory FCellData is a TgarEmptyCellData too.
  FCellData->Cover = FEmptyCellData->Cover = this;
  // The cell is used through its button only: nobody types a GUID.
  FColumn->ShowEditButtons = true;
  FEditProperties->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The column gets a bare pointer to properties that the cover owns, so the destructor has to
  // take it back.
  FColumn->Properties = FEditProperties.get();
  // C may be a detail copy of the view: its columns stand where the pattern's do.
  FColumn->OnGetDisplayText = [this](const TgarGridDBDataController* C, int Record) {
    std::string Text;
    // ColumnIndex is asked at each call, so the locator follows the column if its place changes.
    // For row 5 of a detail copy and a column at place 2 it is {C, 5, 2}.
    GetDisplayText(MakeCellLocator(C, Record, ColumnIndex()), Text);
    return Text;
  };
  FColumn->OnGetHint = [this](const TgarGridDBDataController* C, int Record) {
    std::string Text;
    GetHint(MakeCellLocator(C, Record, ColumnIndex()), Text);
    return Text;
  };
}

// The editor is unhooked even for an orphan, since its handlers hold this cover. An orphan's
// column is already gone and must not be touched. A live column gets its callbacks cleared, as
// they capture this, and loses its properties only if they are still the cover's.
TgarGridColumnCover::~TgarGridColumnCover() {
  UnhookEditor();
  if (FOrphaned) return;
  FColumn->OnGetDisplayText = nullptr;
  FColumn->OnGetHint = nullptr;
  if (FColumn->Properties == FEditProperties.get()) FColumn->Properties = nullptr;
}

namespace {
// Remembers the hooked editor and its properties while both live.
class THookGuard : public QObject {
public:
  // The QPointer turns null when the editor is deleted, so a later unhook finds nothing to touch.
  explicit THookGuard(TgarCustomEdit* Edit) : Edit(Edit) {}
  QPointer<TgarCustomEdit> Edit;
};
}  // namespace

// One editor at a time: a previous hook is undone first. Edit and its properties are used
// unchecked, so both must exist.
void TgarGridColumnCover::HookEditor(TgarCustomEdit* Edit, const TgarGridDBDataController* Controller, int RecordIndex) {
  UnhookEditor();
  TgarEditProperties* P = Edit->Properties();
  P->SetReadOnly(true);
  const TgarCellLocator Locator = MakeCellLocator(Controller, RecordIndex, ColumnIndex());
  // The edit value is read when the button is pressed, while the controller and row are those of
  // the moment of hooking.
  P->OnButtonClick = [this, Edit, Controller, RecordIndex](QObject* Sender, int Index) {
    ButtonClick(Sender, Index, Edit->EditValue(), RecordIndex, Controller);
  };
  // The value passed in is ignored: the text comes from the record, so the editor shows what the
  // cell shows.
  if (auto* B = dynamic_cast<TgarButtonEditProperties*>(P))
    B->OnGetDisplayText = [this, Locator](const Variant&, std::string& Text) { GetDisplayText(Locator, Text); };
  std::string Hint;
  GetHint(Locator, Hint);
  Edit->setToolTip(QString::fromStdString(Hint));
  FHook = std::make_unique<THookGuard>(Edit);
  Edit->RefreshDisplay();
}

// The cast holds because HookEditor stores nothing but a THookGuard in FHook. Null means no hook,
// or an editor already deleted.
TgarCustomEdit* TgarGridColumnCover::HookedEditor() const {
  return FHook ? static_cast<THookGuard*>(FHook.get())->Edit.data() : nullptr;
}

// The editor is fetched before the reset, as HookedEditor reads FHook. Clearing the handlers keeps
// an editor that outlives the cover from calling into it.
void TgarGridColumnCover::UnhookEditor() {
  TgarCustomEdit* E = HookedEditor();
  FHook.reset();
  if (!E) return;
  E->Properties()->OnButtonClick = nullptr;
  if (auto* B = dynamic_cast<TgarButtonEditProperties*>(E->Properties())) B->OnGetDisplayText = nullptr;
}

int TgarGridColumnCover::ColumnIndex() const { return FController->IndexOfColumn(FColumn); }

// A bare value names no record here; TgarRecordKeyGridColumn overrides this to find one by key.
TgarCellLocator TgarGridColumnCover::LocateRecord(const Variant&) { return {}; }

// CellData comes in pointing at FCellData with its locator and value set. The handler may complete
// it, point it at another object or set it to null; without a handler it becomes null and the cell
// is blank.
void TgarGridColumnCover::GetCellData(TgarCustomCellData*& CellData) {
  if (OnGetCellData)
    OnGetCellData(CellData->Value, CellData);
  else
    CellData = nullptr;
}

// The place is looked up in the cover's own controller, but the value is read through the
// locator's. With the name column at place 4 and a locator on row 7 of a detail copy, the result
// is row 7, column 4 of that copy.
Variant TgarGridColumnCover::GetCellValueOfColumn(const TgarCellLocator& Locator, const TgarGridColumn* Column) const {
  return Column ? GetCellValueOf(Locator, FController->IndexOfColumn(Column)) : Variant::Null();
}

// Null for a locator without a record and for a place outside 0 to ColumnCount() - 1, so an
// ItemIndex of -1 gives Null too.
Variant TgarGridColumnCover::GetCellValueOf(const TgarCellLocator& Locator, int ItemIndex) const {
  if (!Locator.NamesRecord() || ItemIndex < 0 || ItemIndex >= Locator.DataController->ColumnCount())
    return Variant::Null();
  const TgarGridDBDataController* C = Locator.DataController;
  return C->GetValue(Locator.RecordIndex, C->Column(ItemIndex));
}

// FCellData is overwritten by the next request, so use the result at once and do not keep it. The
// fields are set before GetCellData because its overrides read them.
TgarCustomCellData* TgarGridColumnCover::CellDataOfLocator(const TgarCellLocator& Locator) {
  TgarCustomCellData* D = FCellData.get();
  D->Locator = Locator;
  D->Value = GetCellValue(Locator);
  D->Language = Language;
  GetCellData(D);
  return D ? D : FEmptyCellData.get();
}

// LocateRecord may supply the row; the column's place is filled in afterwards in either case. With
// the base LocateRecord and a column at place 2 the locator is {null, -1, 2}, so NamesCell stays
// false and GetCellData has only Value to work from.
TgarCustomCellData* TgarGridColumnCover::CellDataOfValue(const Variant& Value) {
  TgarCustomCellData* D = FCellData.get();
  D->Value = Value;
  D->Locator = LocateRecord(Value);
  D->Locator.ItemIndex = ColumnIndex();
  D->Language = Language;
  GetCellData(D);
  return D ? D : FEmptyCellData.get();
}

void TgarGridColumnCover::GetDisplayText(const TgarCellLocator& Locator, std::string& Text) {
  CellDataOfLocator(Locator)->GetDisplayText(Text);
}

void TgarGridColumnCover::GetHint(const TgarCellLocator& Locator, std::string& Text) {
  CellDataOfLocator(Locator)->GetHint(Text);
}

void TgarGridColumnCover::GetValueText(const Variant& Value, std::string& Text) {
  CellDataOfValue(Value)->GetEditText(Text);
}

// One cell data object serves both steps, its own ButtonClick first and then OnButtonClick. When
// GetCellData gave null it is FEmptyCellData, whose ButtonClick does nothing; OnButtonClick still
// runs and can tell by IsEmpty.
void TgarGridColumnCover::ButtonClick(QObject* Edit, int ButtonIndex, const Variant& EditValue, int RecordIndex,
                                      const TgarGridDBDataController* Controller) {
  if (!Controller) Controller = FController;
  TgarCustomCellData* D =
      UsesEditValue() ? CellDataOfValue(EditValue) : CellDataOfLocator(MakeCellLocator(Controller, RecordIndex, ColumnIndex()));
  D->ButtonClick(Edit, ButtonIndex);
  if (OnButtonClick) OnButtonClick(D, Edit, ButtonIndex);
}

// ---- key-bound and user columns --------------------------------------------------------------------------------

TgarRecordKeyGridColumn::TgarRecordKeyGridColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                                 bool ByRecordKey, TgarCellDataClass CellDataClass)
    : TgarGridColumnCover(Controller, Column, std::move(CellDataClass)), FByRecordKey(ByRecordKey) {
  if (!ByRecordKey) return;
  // The base part is complete by now, so this throw runs its destructor, which takes the callbacks
  // and properties off the column again.
  if (Controller->KeyFieldNames().empty()) throw EpulError("Invalid KeyField");
  Column->FieldName = Controller->KeyFieldNames();
}

// Only a column bound to the key holds values that can find a record. ItemIndex is left at -1
// because CellDataOfValue fills it in.
TgarCellLocator TgarRecordKeyGridColumn::LocateRecord(const Variant& Value) {
  if (!FByRecordKey) return {};
  return MakeCellLocator(DataController(), DataController()->FindRecordIndexByKey(Value), -1);
}

// The default is chosen here because the base would turn an empty factory into TgarEmptyCellData.
// A factory given to TgarDCUserColumn must make TgarGuidUserData or a class derived from it, as
// its GetCellData casts to that type unchecked.
TgarUserColumn::TgarUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                               TgarCellDataClass CellDataClass)
    : TgarRecordKeyGridColumn(Controller, Column, ByRecordKey,
                              CellDataClass ? std::move(CellDataClass)
                                            : TgarCellDataClass([] { return std::make_unique<TgarGuidUserData>(); })) {}

namespace {
// The column is never meant to be seen; it is there so that GetValue can read the field for a
// record.
TgarGridColumn* AddHiddenColumn(TgarGridDBDataController* C, const std::string& FieldName) {
  TgarGridColumn* Col = C->AddColumn(FieldName);
  Col->Visible = false;
  Col->Moving = false;
  return Col;
}
}  // namespace

TgarDCUserColumn::TgarDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                                   const std::string& GuidField, const std::string& NameField,
                                   const std::string& DescriptionField, TgarCellDataClass CellDataClass)
    : TgarUserColumn(Controller, Column, ByRecordKey, std::move(CellDataClass)) {
  // By record key the base has already bound Column to the key fields, so the GUID needs a hidden
  // column of its own and three are added in all. Otherwise Column itself holds the GUID and two
  // are added.
  if (ByRecordKey) {
    FGuidColumn = AddHiddenColumn(Controller, GuidField);
  } else {
    FGuidColumn = Column;
    if (Column->FieldName != GuidField) Column->FieldName = GuidField;
  }
  FNameColumn = AddHiddenColumn(Controller, NameField);
  FDescriptionColumn = AddHiddenColumn(Controller, DescriptionField);
}

void TgarDCUserColumn::GetCellData(TgarCustomCellData*& CellData) {
  // Without a full cell, as for a bare value in a column not bound to the key, the three fields
  // cannot be read; the base then asks OnGetCellData or gives null.
  if (!CellData->Locator.NamesCell()) return TgarUserColumn::GetCellData(CellData);
  auto* U = static_cast<TgarGuidUserData*>(CellData);
  const TgarCellLocator& L = CellData->Locator;
  SetUserInfoValues(GetCellValueOfColumn(L, FGuidColumn), GetCellValueOfColumn(L, FNameColumn),
                    GetCellValueOfColumn(L, FDescriptionColumn), U->UserInfo);
}

TgarEditValueLookupGridColumn::TgarEditValueLookupGridColumn(
    TgarGridDBDataController* Controller, TgarGridColumn* Column, TgarCellDataClass CellDataClass,
    std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> Handler)
    : TgarGridColumnCover(Controller, Column, std::move(CellDataClass)), FHandler(std::move(Handler)) {}

// Serves both roads: a button click brings the editor's current value, as UsesEditValue is true,
// while texts and hints of a cell bring the record's value. The constructor's handler takes
// precedence over OnGetCellData.
void TgarEditValueLookupGridColumn::GetCellData(TgarCustomCellData*& CellData) {
  if (FHandler)
    FHandler(CellData->Value, CellData);
  else
    TgarGridColumnCover::GetCellData(CellData);
}

// ---- manager ------------------------------------------------------------------------------------------------------

TgarColumnsManager::TgarColumnsManager() = default;

// Called for its order: members are destroyed in reverse of their declaration, which would free
// the covers before the watchers.
TgarColumnsManager::~TgarColumnsManager() { ClearCovers(); }

TgarGridColumnCover* TgarColumnsManager::AddCover(std::unique_ptr<TgarGridColumnCover> Cover) {
  // A controller whose parent is no table view gets no watcher, and its cover is just stored. A
  // view is watched once however many of its columns are covered, or its handlers would be chained
  // repeatedly.
  if (auto* View = qobject_cast<TgarGridDBTableView*>(Cover->DataController()->QObject::parent())) {
    const bool Watched = std::any_of(FWatchers.begin(), FWatchers.end(), [View](const auto& W) { return W->View() == View; });
    if (!Watched) FWatchers.push_back(std::make_unique<TgarGridViewWatcher>(this, View));
  }
  FCovers.push_back(std::move(Cover));
  // The vector holds pointers, so the returned address stays valid when the vector grows, until
  // that cover is freed.
  return FCovers.back().get();
}

// The views get their earlier handlers back first, so none is left asking for covers that are
// going.
void TgarColumnsManager::ClearCovers() {
  FWatchers.clear();
  FCovers.clear();
}

// Matches the column itself or, for a detail copy, its place: a copy's column at place 3 finds the
// pattern's cover whose ColumnIndex is 3. The test for Index >= 0 keeps a column that was not
// found from matching a cover whose own index is negative.
TgarGridColumnCover* TgarColumnsManager::FindCover(TgarGridDBTableView* View, const TgarGridColumn* Column) const {
  const TgarGridDBDataController* Pattern = View->PatternView()->DataController();
  const int Index = View->DataController()->IndexOfColumn(Column);
  for (const auto& C : FCovers)
    if (C->Column() == Column || (C->DataController() == Pattern && Index >= 0 && C->ColumnIndex() == Index))
      return C.get();
  return nullptr;
}

void TgarColumnsManager::ViewFreed(TgarGridDBTableView*, TgarGridDBDataController* Controller) {
  // The columns go with the view: their covers are freed without touching them, and the
  // view's handler is not put back.
  for (auto& C : FCovers)
    if (C->DataController() == Controller) C->Orphan();
  // Orphan had to be called before this, because the erase runs the cover destructors, which write
  // to FColumn unless FOrphaned is set.
  FCovers.erase(std::remove_if(FCovers.begin(), FCovers.end(),
                               [Controller](const auto& C) { return C->DataController() == Controller; }),
                FCovers.end());
  auto It = std::find_if(FWatchers.begin(), FWatchers.end(), [Controller](const auto& W) { return W->Controller() == Controller; });
  if (It != FWatchers.end()) {
    // Deleted later: the watcher's own signal is running.
    It->release()->deleteLater();
    // The release left a null pointer in this slot, so erasing it does not delete the watcher a
    // second time.
    FWatchers.erase(It);
  }
}

// Call this while the column still exists: the covers are not orphaned, so their destructors write
// to it. The view's watcher stays, and FindCover then gives null for the column.
void TgarColumnsManager::ColumnFreed(const TgarGridColumn* Column) {
  FCovers.erase(std::remove_if(FCovers.begin(), FCovers.end(), [Column](const auto& C) { return C->Column() == Column; }),
                FCovers.end());
}
