/*
 * Runs a modal pick dialog in which the user takes one focused record or ticks many, on one or
 * more master and detail levels. Setup stores the callbacks and parameters, then, with
 * FInitializing set, applies parameters, opens the data and loads the marks. Marks, states and
 * initial marks live in FValues per canonical controller, and the grid's RecordFilter reads the
 * Loaded flags kept there. User changes go through SetMarked, which cascades to masters and
 * details. On OK, CloseQuery calls ApplySelection, which walks the levels and hands records to the
 * store virtuals; a false result or an exception there keeps the dialog open.
 */
#include "framework/select/garSelectDlg.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>

#include <algorithm>

#include "controls/grid/garGridDBTableView.h"
#include "controls/pulApplication.h"
#include "controls/pulCommImgs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulRestore.h"

namespace {

// Only Null and Empty count as missing, so a key of 0 is still a selection and a parameter chain
// ends at either of the two.
bool HasValue(const Variant& V) { return !V.IsNull() && !V.IsEmpty(); }

}  // namespace

// ---- chained parameters ---------------------------------------------------------------------------

Variant MakeSelectParam(const std::string& Name, const Variant& Value, const Variant& Rest) {
  // The third element is the rest of the chain, so parameters nest: Year=2024 followed by Mode=1
  // is ["Year", 2024, ["Mode", 1, Empty]].
  return VarArrayOf({Variant(Name), Value, Rest});
}

Variant MakeLastSelectParam(const std::string& Name, const Variant& Value) { return MakeSelectParam(Name, Value, Variant()); }

Variant MakeSelectObjectParam(const std::string& Name, const void* Object, const Variant& Rest) {
  // Only the address travels. Ownership stays with the caller, and the object must live as long as
  // the dialog may ask for it through GetParamObject.
  return MakeSelectParam(Name, Variant(int64_t(reinterpret_cast<intptr_t>(Object))), Rest);
}

Variant MakeLastSelectObjectParam(const std::string& Name, const void* Object) {
  return MakeSelectObjectParam(Name, Object, Variant());
}

// ---- the dialog -------------------------------------------------------------------------------------

TgarSelectDialog::TgarSelectDialog(QWidget* Owner) : TgarApplicationSizeableDialog(Owner) {
  setObjectName("garSelectDialog");
  resize(465, 328);
  setMinimumSize(290, 200);
  alDialog = new TpulActionList(this);
  alDialog->setObjectName("alDialog");
  aOK = new TpulAction(alDialog);
  aOK->setObjectName("aOK");
  aOK->SetCaption("ОК");
  // With sdoAllowEmpty the selection is not examined at all; otherwise OK follows HasSelection,
  // which is asked again at each action update.
  aOK->OnUpdate = [this](QObject*) { aOK->setEnabled(HasOption(sdoAllowEmpty) || HasSelection()); };
  aOK->OnExecute = [this](QObject*) { SetModalResult(mrOk); };
  aCancel = new TpulAction(alDialog);
  aCancel->setObjectName("aCancel");
  aCancel->SetCaption("Отмена");
  aCancel->SetShortCut("Esc");
  aCancel->OnExecute = [this](QObject*) { SetModalResult(mrCancel); };
  // bOK comes from the base dialog and is not bound to the action here, so its enabled state is
  // copied whenever aOK changes.
  connect(aOK, &QAction::changed, bOK, [this] { bOK->setEnabled(aOK->isEnabled()); });

  alSelect = new TpulActionList(this);
  alSelect->setObjectName("alSelect");
  aSelect = new TpulAction(alSelect);
  aSelect->setObjectName("aSelect");
  aSelect->SetCaption("Отметить");
  aSelect->SetHint("Отметить|Отметить выбранное");
  aSelect->SetImageIndex(1);
  aSelect->OnExecute = [this](QObject*) { SelectExecute(true); };
  aDeselect = new TpulAction(alSelect);
  aDeselect->setObjectName("aDeselect");
  aDeselect->SetCaption("Снять отметку");
  aDeselect->SetHint("Снять отметку|Снять отметку у выбранного");
  aDeselect->SetImageIndex(0);
  aDeselect->OnExecute = [this](QObject*) { SelectExecute(false); };

  auto MakeFlat = [this](TpulAction* A, const char* Name) {
    auto* B = new TpulButton(this);
    B->setObjectName(Name);
    B->setText(A->text());
    B->setToolTip(A->toolTip());
    B->SetStyle(bsFlat);
    B->SetImages(CommonImages()->CheckStates);
    B->SetImageIndex(A->ImageIndex());
    // The mark actions work on the focused level, so a click on the button should not take the
    // focus away from the grid.
    B->SetMouseFocus(false);
    // Room for the check image beside the caption.
    B->setMinimumWidth(B->fontMetrics().horizontalAdvance(B->text()) + 36);
    connect(B, &QPushButton::clicked, A, [A] { A->Execute(); });
    return B;
  };
  bSelect = MakeFlat(aSelect, "bSelect");
  bDeselect = MakeFlat(aDeselect, "bDeselect");
  // The mark buttons at the bottom left, before the centred OK and Cancel.
  ButtonRow()->insertWidget(0, bDeselect);
  // Inserting at 0 again pushes bDeselect one place to the right, so bSelect ends up first.
  ButtonRow()->insertWidget(0, bSelect);
}

TgarSelectDialog::~TgarSelectDialog() = default;

void TgarSelectDialog::DoCreate() { TgarApplicationSizeableDialog::DoCreate(); }

void TgarSelectDialog::WhileInitializing(const std::function<void()>& Work) {
  // The flag goes back when the scope ends, by return or by exception. While it is set, SetMarked
  // does not cascade and a nonzero state does not block a mark.
  const TpulRestoreValue Initializing(FInitializing, true);
  Work();
}

void TgarSelectDialog::Setup(const Variant& Value, bool MultiSelect, TgarSelectInitializeEvent AOnInitialize,
                             TgarSelectLoadFilterRecordEvent AOnLoadFilterRecord,
                             TgarSelectRecordLoadedEvent AOnRecordLoaded, const Variant& Params) {
  FMultiSelect = MultiSelect;
  // FMultiSelect must be set before this call, because the default GetSelectOptions chooses by it:
  // 3167 for many records, 2048 (sdoHideFlagged alone) for one.
  FOptions = GetSelectOptions();
  OnInitialize = std::move(AOnInitialize);
  OnLoadFilterRecord = std::move(AOnLoadFilterRecord);
  OnRecordLoaded = std::move(AOnRecordLoaded);
  SetTemporaryCursor(crHourGlass);
  SetParams(Params);
  // The order matters: ApplyParams installs the record filters before OpenData brings in records,
  // OnInitialize can still adjust the dialog before the data is opened, and LoadMarks needs the
  // opened records to put marks on.
  WhileInitializing([&] {
    ApplyParams();
    if (OnInitialize) OnInitialize(this);
    OpenData();
    LoadMarks(Value);
  });
  // WriteMark does not repaint while initializing, so the views are refreshed once here, after the
  // flag is back.
  RefreshViews();
  UpdateActionsOf(this);
}

// ---- parameters -------------------------------------------------------------------------------------

void TgarSelectDialog::SetParams(const Variant& Params) {
  // Parameters of an earlier call are dropped. If the chain proves malformed midway, the exception
  // leaves the parameters read up to that point in place.
  FParamNames.clear();
  FParamValues.clear();
  Variant Element = Params;
  while (HasValue(Element)) {
    // High minus low below 2 means fewer than three elements; bounds 0..1 give 1 and are refused,
    // 0..2 give 2 and pass. Further elements are ignored.
    if (!VarIsArray(Element) || VarArrayHighBound(Element, 1) - VarArrayLowBound(Element, 1) < 2)
      throw Exception("Неверный список параметров диалога выбора");
    const int32_t Low = VarArrayLowBound(Element, 1);
    const std::string Name = AnsiLowerCase(VarToStr(VarArrayGet(Element, {Low})));
    // Names are compared in lower case, so "Year" and "YEAR" in one chain are duplicates.
    if (IndexOfParam(Name) >= 0) throw Exception(Format("Повторяющиеся название параметра %s", {Variant(Name)}));
    FParamNames.push_back(Name);
    FParamValues.push_back(VarArrayGet(Element, {Low + 1}));
    Element = VarArrayGet(Element, {Low + 2});
  }
}

int TgarSelectDialog::IndexOfParam(const std::string& Name) const {
  const std::string Lower = AnsiLowerCase(Name);
  for (size_t I = 0; I < FParamNames.size(); ++I)
    if (FParamNames[I] == Lower) return int(I);
  return -1;
}

Variant TgarSelectDialog::GetParam(const std::string& Name) const {
  const int I = IndexOfParam(Name);
  // A parameter passed with the value Null looks the same as one not passed; HasParam tells them
  // apart.
  return I < 0 ? Variant::Null() : FParamValues[size_t(I)];
}

void* TgarSelectDialog::GetParamObject(const std::string& Name) const {
  const Variant V = GetParam(Name);
  // The integer is turned back into the address with no check of type or lifetime, so the caller
  // must cast to the type that was put in by MakeSelectObjectParam.
  return HasValue(V) ? reinterpret_cast<void*>(intptr_t(V.AsInt64())) : nullptr;
}

void TgarSelectDialog::ApplyParams() {
  if (FMultiSelect) {
    // The mark actions join the document-actions menu, which needs no handler of its own.
    UnmergeActionBarItems(this, alSelect, false);
    aDocumentActions->SetDisableIfNoHandler(false);
  } else {
    bSelect->hide();
    bDeselect->hide();
  }
  const QString Caption = windowTitle();
  // A title may carry two texts: "Pick one|Pick several" shows "Pick several" when many records
  // can be marked and "Pick one" otherwise. Parts after the second are ignored.
  if (Caption.contains('|')) {
    const QStringList Parts = Caption.split('|');
    setWindowTitle(FMultiSelect && Parts.size() > 1 ? Parts[1] : Parts[0]);
  }
  SetupDataControllers();
}

// ---- per-controller values --------------------------------------------------------------------------

TgarSelectDialog::TLevelValues& TgarSelectDialog::ValuesOf(TDC* Controller) { return FValues[CanonicalController(Controller)]; }

// Turns a column's position into its ID, the key of the stored values. The result is -1 for an
// absent item, such as the default item index of -1, and then ReadItem and StoreItem do nothing.
int TgarSelectDialog::ItemID(TDC* Controller, int ItemIndex) {
  TDC* C = CanonicalController(Controller);
  if (!C || ItemIndex < 0 || ItemIndex >= C->ColumnCount()) return -1;
  return C->Column(ItemIndex)->ID;
}

Variant TgarSelectDialog::ReadItem(TDC* Controller, int Record, int ItemIndex) {
  const int ID = ItemID(Controller, ItemIndex);
  // Null means there is no such item or record; an Empty value further down means the item exists
  // but nothing was stored for this record yet. The mark and state readers turn both into false or
  // 0.
  if (ID < 0 || Record < 0) return Variant::Null();
  const auto& Items = ValuesOf(Controller).Items;
  auto It = Items.find(ID);
  if (It == Items.end() || size_t(Record) >= It->second.size()) return Variant();
  return It->second[size_t(Record)];
}

void TgarSelectDialog::StoreItem(TDC* Controller, int Record, int ItemIndex, const Variant& Value) {
  const int ID = ItemID(Controller, ItemIndex);
  if (ID < 0 || Record < 0) return;
  auto& Values = ValuesOf(Controller).Items[ID];
  // The list grows to the controller's whole record count at once, so filling it record by record
  // does not resize each time: storing record 4 of 10 makes ten entries, and records 5 to 9 then
  // fit.
  if (size_t(Record) >= Values.size())
    Values.resize(std::max(size_t(Record) + 1, size_t(std::max(0, CanonicalController(Controller)->RecordCount()))));
  Values[size_t(Record)] = Value;
}

bool TgarSelectDialog::IsRecordLoaded(TDC* Controller, int Record) {
  const auto& L = ValuesOf(Controller).Loaded;
  // No flags means no load filter ran, so any index from 0 up passes, without an upper bound
  // check. With flags, a record past their end counts as not loaded until LoadRecords runs again.
  if (L.empty()) return Record >= 0;
  return Record >= 0 && size_t(Record) < L.size() && L[size_t(Record)];
}

bool TgarSelectDialog::NeedsLoadFilter(TDC*) { return static_cast<bool>(OnLoadFilterRecord); }

void TgarSelectDialog::LoadRecords(TDC* Controller) {
  TDC* C = CanonicalController(Controller);
  TLevelValues& V = ValuesOf(C);
  // Old flags are dropped first, so while the loop below runs IsRecordLoaded accepts the records,
  // and a level that no longer has a filter shows them all.
  V.Loaded.clear();
  const bool Filter = NeedsLoadFilter(C);
  // A markable level being initialized is left out here because LoadLevelMarks handles its states
  // and callbacks later, once the marks are known.
  const bool Load = (!IsMarkable(C) || !FInitializing) && (HasStateItem(C) || OnRecordLoaded);
  if (!Filter && !Load) return;
  const int Count = GetRecordCount(C);
  std::vector<char> Loaded(size_t(std::max(0, Count)), 1);
  for (int R = 0; R < Count; ++R) {
    bool Accept = true;
    if (Filter) DoLoadFilterRecord(C, R, Accept);
    Loaded[size_t(R)] = Accept;
    if (Accept) DoLoadRecord(C, R);
  }
  if (Filter) {
    // The flags must be in place before the rebuild, since the RecordFilter set by
    // SetupDataController consults them through IsRecordLoaded.
    ValuesOf(C).Loaded = std::move(Loaded);
    C->Rebuild();
  }
}

bool TgarSelectDialog::IsDetailLoaded(TDC* Controller, int Record) {
  const auto& L = ValuesOf(Controller).LoadedDetails;
  return std::binary_search(L.begin(), L.end(), Record);
}

void TgarSelectDialog::SetDetailLoaded(TDC* Controller, int Record) {
  auto& L = ValuesOf(Controller).LoadedDetails;
  // Keeps the list ascending and free of duplicates, as the binary search in IsDetailLoaded
  // requires: adding 7 to 2, 5, 9 puts it before 9, and adding 5 changes nothing.
  auto It = std::lower_bound(L.begin(), L.end(), Record);
  if (It == L.end() || *It != Record) L.insert(It, Record);
}

// ---- levels and records -------------------------------------------------------------------------------

QObject* TgarSelectDialog::GetDataControllerOwner(TDC* Controller) { return ViewOfController(Controller); }

int TgarSelectDialog::GetRecordCount(TDC* Controller) { return Controller ? Controller->RecordCount() : 0; }

bool TgarSelectDialog::IsRecordVisible(TDC* Controller, int Record) {
  return Controller && Controller->IndexOfRecord(Record).isValid();
}

int TgarSelectDialog::IndexOfDataController(TDC* Controller) {
  for (int I = 0; I < GetDataControllerCount(); ++I)
    if (GetDataController(I) == Controller) return I;
  return -1;
}

Variant TgarSelectDialog::GetFocusedKey() {
  TDC* C = GetFocusedDataController();
  int Record = C ? FocusedRecordOf(C) : -1;
  // A detail controller made for one master record is not among the dialog's own levels, so the
  // search climbs, taking the master record as the record at each step. The answer is then the key
  // of that master, not of the focused detail row.
  while (C && IndexOfDataController(C) < 0) {
    int MasterRecord = -1;
    C = GetMasterDataController(C, &MasterRecord);
    Record = MasterRecord;
  }
  if (!C || Record < 0) return Variant::Null();
  return C->GetRecordKey(Record);
}

// From itself is tried first, then its masters. Null when From is null or no level on the way up
// is markable.
TgarSelectDialog::TDC* TgarSelectDialog::FirstMarkableLevel(TDC* From) {
  for (TDC* C = From; C; C = GetMasterDataController(C))
    if (IsMarkable(C)) return C;
  return nullptr;
}

bool TgarSelectDialog::HasSelection() {
  if (!FMultiSelect) return HasValue(GetFocusedKey());
  // Looks at the focused level and its masters only. A mark under another master is normally still
  // noticed, because marking a detail also marks its markable master.
  for (TDC* C = FirstMarkableLevel(GetFocusedDataController()); C; C = FirstMarkableLevel(GetMasterDataController(C))) {
    const int Item = GetMarkItemIndex(C);
    auto It = ValuesOf(C).Items.find(ItemID(C, Item));
    if (It == ValuesOf(C).Items.end()) continue;
    const std::vector<Variant>& Marks = It->second;
    // A mark on a record the load filter refused does not count as a selection.
    for (size_t R = 0; R < Marks.size(); ++R)
      if (VarToBoolDef(Marks[R], false) && IsRecordLoaded(C, int(R))) return true;
  }
  return false;
}

bool TgarSelectDialog::LocateValue(TDC* Controller, const Variant& Value) {
  const int R = Controller->FindRecordIndexByKey(Value);
  // A record the load filter refused is not shown, so it is treated as not found.
  if (R < 0 || !IsRecordLoaded(Controller, R)) return false;
  return FocusRecordOf(Controller, R);
}

int TgarSelectDialog::FocusedRecordOf(TDC* Controller) {
  TgarGridDBTableView* V = ViewOfController(Controller);
  return V ? V->FocusedRecordIndex() : -1;
}

bool TgarSelectDialog::FocusRecordOf(TDC* Controller, int Record) {
  TgarGridDBTableView* V = ViewOfController(Controller);
  return V && V->FocusRecord(Record, true);
}

std::vector<int> TgarSelectDialog::SelectedRecordsOf(TDC* Controller) {
  TgarGridDBTableView* V = ViewOfController(Controller);
  return V ? V->SelectedRecords(true) : std::vector<int>();
}

void TgarSelectDialog::UnmarkHiddenRecords() {
  for (int I = 0; I < GetDataControllerCount(); ++I) UnmarkHiddenIn(GetDataController(I));
  RefreshViews();
}

void TgarSelectDialog::UnmarkHiddenIn(TDC* Controller) {
  if (IsMarkable(Controller)) {
    for (int R = 0; R < GetRecordCount(Controller); ++R) {
      // Spares marks the dialog opened with, so filtering cannot cancel a choice that was there
      // before; CanUnmarkHidden lets a concrete dialog spare more.
      if (!IsRecordLoaded(Controller, R) || !CanUnmarkHidden(Controller, R) || !IsMarked(Controller, R) ||
          IsInitialMark(Controller, R) || IsRecordVisible(Controller, R))
        continue;
      // Without the upward cascade: the master keeps its mark.
      ++FDownCascade;
      // The raised FDownCascade holds back only the step to the master. Details of the record
      // still lose their marks, because SetMarked checks FUpCascade for that direction. The
      // counter must be lowered on an exception too, or later marks would no longer reach their
      // masters.
      try {
        SetMarked(Controller, R, false);
      } catch (...) {
        --FDownCascade;
        throw;
      }
      --FDownCascade;
    }
  }
  // Only detail controllers that already exist are visited, for all master records including
  // hidden ones, so no detail data is loaded just to unmark it.
  for (int R = 0; R < GetRecordCount(Controller); ++R)
    for (int Rel = 0; Rel < GetDetailCount(Controller); ++Rel)
      if (IsDetailCreated(Controller, R, Rel)) UnmarkHiddenIn(GetDetailDataController(Controller, R, Rel));
}

// ---- marks --------------------------------------------------------------------------------------------

bool TgarSelectDialog::IsMarked(TDC* Controller, int Record) {
  return VarToBoolDef(ReadItem(Controller, Record, GetMarkItemIndex(Controller)), false);
}

void TgarSelectDialog::WriteMark(TDC* Controller, int Record, bool Marked) {
  const int Item = GetMarkItemIndex(Controller);
  StoreItem(Controller, Record, Item, Variant(Marked));
  TDC* C = CanonicalController(Controller);
  // The column belongs to the canonical controller, while the reordering is asked of the
  // controller of the view that shows it now.
  const TgarGridColumn* Column = Item >= 0 && Item < C->ColumnCount() ? C->Column(Item) : nullptr;
  // A mark the rows are sorted or grouped by puts them in order again.
  if (Column && (Column->SortOrder != soNone || Column->GroupIndex >= 0)) {
    if (TgarGridDBTableView* V = ViewOfController(C)) V->DataController()->ColumnsChanged();
  } else if (!FInitializing) {
    RefreshViews();
  }
}

bool TgarSelectDialog::IsInitialMark(TDC* Controller, int Record) {
  return VarToBoolDef(ReadItem(Controller, Record, GetInitialMarkItemIndex(Controller)), false);
}

void TgarSelectDialog::WriteInitialMark(TDC* Controller, int Record, bool Marked) {
  StoreItem(Controller, Record, GetInitialMarkItemIndex(Controller), Variant(Marked));
}

int TgarSelectDialog::GetState(TDC* Controller, int Record) {
  return VarToIntDef(ReadItem(Controller, Record, GetStateItemIndex(Controller)), 0);
}

void TgarSelectDialog::SetState(TDC* Controller, int Record, int State) {
  StoreItem(Controller, Record, GetStateItemIndex(Controller), Variant(State));
}

bool TgarSelectDialog::CanChangeMark(TDC* Controller, int Record, bool) {
  // Loading may mark a locked record, since its mark comes from the data; afterwards a nonzero
  // state refuses both marking and unmarking.
  return FInitializing || GetState(Controller, Record) == 0;
}

void TgarSelectDialog::CalcState(TDC* Controller, int, int& State, bool) {
  State = 0;
  int MasterRecord = -1;
  // Without sdoInheritMasterState, or on a top level, the state stays 0. The master's stored state
  // is read, so it must be computed before its details are loaded.
  TDC* M = InheritMasterState() ? GetMasterDataController(Controller, &MasterRecord) : nullptr;
  if (M && MasterRecord >= 0) State = GetState(M, MasterRecord);
}

bool TgarSelectDialog::IsRecordFlagged(TDC* Controller, int) {
  if (!HideFlaggedRecords()) return false;
  int MasterRecord = -1;
  TDC* M = GetMasterDataController(Controller, &MasterRecord);
  // The base has no flags of its own and only passes the question up, ending in false at the top.
  // A dialog that overrides this for a master level thereby flags the details beneath it as well.
  return M && MasterRecord >= 0 && IsRecordFlagged(M, MasterRecord);
}

// Writes one mark and spreads it. Climbing raises FUpCascade, so a master marked on the way does
// not mark its other details; descending raises FDownCascade, so details do not climb back.
// Marking detail 3 of master A marks A but not details 1 and 2, while marking A itself marks all
// its loaded details under sdoMarkDetails.
void TgarSelectDialog::SetMarked(TDC* Controller, int Record, bool Marked) {
  const bool Allowed = CanChangeMark(Controller, Record, Marked);
  if (Allowed) WriteMark(Controller, Record, Marked);
  // A refused change must not spread, and during loading each record gets its mark from the data,
  // which a cascade would overwrite.
  if (!Allowed || FInitializing) return;
  UpdateDetailExpansion(Controller, Record, Marked);
  if (FDownCascade == 0) {
    ++FUpCascade;
    try {
      UpdateMasterMark(Controller, Marked);
    } catch (...) {
      --FUpCascade;
      throw;
    }
    --FUpCascade;
  }
  if (FUpCascade == 0) {
    ++FDownCascade;
    try {
      UpdateDetailMarks(Controller, Record, Marked);
    } catch (...) {
      --FDownCascade;
      throw;
    }
    --FDownCascade;
  }
}

void TgarSelectDialog::UserSetMark(TDC* Controller, int Record, bool Marked) {
  // The grid may pass a view's detail copy, while marks are kept under the dialog's own
  // controller.
  TDC* C = CanonicalController(Controller);
  if (!FMultiSelect || !IsMarkable(C) || !IsRecordLoaded(C, Record)) return;
  SetMarked(C, Record, Marked);
  RefreshViews();
  UpdateActionsOf(this);
}

void TgarSelectDialog::UpdateMasterMark(TDC* DetailController, bool Marked) {
  int MasterRecord = -1;
  TDC* M = GetMasterDataController(DetailController, &MasterRecord);
  if (!M || MasterRecord < 0 || !IsMarkable(M)) return;
  // An already marked master ends the climb, as does a locked one, because SetMarked stops there
  // without cascading.
  if (Marked) {
    if (!IsMarked(M, MasterRecord)) SetMarked(M, MasterRecord, true);
    return;
  }
  if (!HasOption(sdoUnmarkMaster) || !IsMarked(M, MasterRecord)) return;
  // The master keeps its mark while any loaded record in any created markable detail is marked.
  // With two details marked, unmarking the first returns from this loop and unmarking the second
  // goes on to the master.
  for (int Rel = 0; Rel < GetDetailCount(M); ++Rel) {
    if (!IsDetailCreated(M, MasterRecord, Rel)) continue;
    TDC* D = GetDetailDataController(M, MasterRecord, Rel);
    if (!IsMarkable(D)) continue;
    for (int R = 0; R < GetRecordCount(D); ++R)
      if (IsRecordLoaded(D, R) && IsMarked(D, R)) return;
  }
  SetMarked(M, MasterRecord, false);
}

void TgarSelectDialog::UpdateDetailMarks(TDC* Controller, int Record, bool Marked) {
  for (int Rel = 0; Rel < GetDetailCount(Controller); ++Rel) {
    // The pattern and HasDetailData are asked first because GetDetailDataController creates a
    // missing controller, which is wasted on a level without marks or data.
    if (!IsMarkable(GetDetailPattern(Controller, Rel)) || !HasDetailData(Controller, Record, Rel)) continue;
    TDC* D = GetDetailDataController(Controller, Record, Rel);
    const bool Mark = Marked && HasOption(sdoMarkDetails);
    // Marks go down only with sdoMarkDetails, but unmarking goes down whatever the options,
    // provided the detail level reports a master.
    const bool Unmark = !Marked && HasMaster(D);
    if (!Mark && !Unmark) continue;
    for (int R = 0; R < GetRecordCount(D); ++R)
      if (IsRecordLoaded(D, R)) SetMarked(D, R, Marked);
  }
}

void TgarSelectDialog::UpdateDetailExpansion(TDC* Controller, int Record, bool Marked) {
  if (GetDetailCount(Controller) == 0) return;
  const bool Expand = Marked && HasOption(sdoExpandOnMark);
  const bool Collapse = !Marked && HasOption(sdoCollapseOnUnmark);
  if (!Expand && !Collapse) return;
  // At most one of the two flags is set here, so passing Expand is enough: true opens the details,
  // false closes them.
  if (TgarGridDBTableView* V = ViewOfController(Controller)) V->ExpandMasterRecord(Record, Expand);
}

void TgarSelectDialog::FocusMarkedRecord(TDC* Controller, int Record, bool Marked) {
  if (!Marked) return;
  TgarGridDBTableView* V = ViewOfController(Controller);
  if (!V) return;
  const int Focused = V->FocusedRecordIndex();
  // Records are offered in turn while marks load, and the topmost marked one should keep the
  // focus: with rows 3 and 7 marked, 3 takes it from an unmarked row, and 7 then leaves it there.
  if (Focused >= 0 && Focused != Record && IsMarked(Controller, Focused)) {
    const QModelIndex F = Controller->IndexOfRecord(Focused), R = Controller->IndexOfRecord(Record);
    // The focused marked record stays when it lies above this one (two shown rows of the top
    // lie in the order of their rows: the view need not look for them).
    const bool TopRows = F.isValid() && R.isValid() && !F.parent().isValid() && !R.parent().isValid() &&
                         !V->isRowHidden(F.row(), {}) && !V->isRowHidden(R.row(), {});
    // Row numbers are enough for two visible top rows; for nested rows the positions on screen are
    // compared instead.
    if (TopRows ? F.row() <= R.row() : F.isValid() && R.isValid() && V->visualRect(F).top() <= V->visualRect(R).top())
      return;
    // A record that is not shown does not take the focus from a marked one that is.
    if (F.isValid() && !R.isValid()) return;
  }
  V->FocusRecord(Record, true);
}

// ---- loading ------------------------------------------------------------------------------------------

void TgarSelectDialog::SetupDataControllers() {
  for (int I = 0; I < GetDataControllerCount(); ++I) SetupDataController(GetDataController(I));
}

void TgarSelectDialog::SetupDataController(TDC* Controller) {
  // The lambda holds the dialog's pointer, so the dialog must outlive any filtering by the
  // controller. The load filter is checked first, and DoFilterRecord sees only records that passed
  // it.
  Controller->RecordFilter = [this](TDC* Sender, int Record) {
    TDC* C = CanonicalController(Sender);
    if (!IsRecordLoaded(C, Record)) return false;
    bool Accept = true;
    DoFilterRecord(C, Record, Accept);
    return Accept;
  };
}

void TgarSelectDialog::DoLoadRecord(TDC* Controller, int Record) {
  // RecordLoaded for a markable level waits until LoadLevelMarks has written the mark, because
  // CalcState is given it.
  if (!(IsMarkable(Controller) && FInitializing)) RecordLoaded(Controller, Record);
}

void TgarSelectDialog::DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) {
  if (OnLoadFilterRecord) OnLoadFilterRecord(Controller, Record, Accept);
}

void TgarSelectDialog::DoFilterRecord(TDC*, int, bool& Accept) { Accept = true; }

void TgarSelectDialog::RecordLoaded(TDC* Controller, int Record) {
  if (HasStateItem(Controller)) {
    int State = 0;
    CalcState(Controller, Record, State, IsMarked(Controller, Record));
    SetState(Controller, Record, State);
  }
  // Called after the state is stored, so the callback can read it or replace it with SetState.
  if (OnRecordLoaded) OnRecordLoaded(this, Controller, Record);
}

void TgarSelectDialog::LoadMarks(const Variant& Value) {
  for (int I = 0; I < GetDataControllerCount(); ++I) {
    TDC* C = GetDataController(I);
    if (HasMaster(C)) continue;  // detail levels load through their master records
    TgarGridDBTableView* V = ViewOfController(C);
    if (HasOption(sdoMultiSelect)) {
      LoadLevelMarks(C);
      // Levels below are loaded now unless sdoPostponedDetails leaves them to DetailExpanded.
      if (GetDetailCount(C) > 0 && !HasOption(sdoPostponedDetails))
        for (int R = 0; R < GetRecordCount(C); ++R)
          if (IsRecordLoaded(C, R)) LoadDetailMarks(C, R);
      if (V && V->DataController()->rowCount() > 0) V->setCurrentIndex(V->DataController()->index(0, 0));
    } else {
      if (V) {
        V->CollapseAllRows();
        if (V->DataController()->rowCount() > 0) V->setCurrentIndex(V->DataController()->index(0, 0));
      }
      // An array is accepted as well, so a key of several fields can be located.
      if (HasValue(Value) || VarIsArray(Value)) LocateValue(C, Value);
    }
  }
}

void TgarSelectDialog::LoadLevelMarks(TDC* Controller) {
  if (TgarGridDBTableView* V = ViewOfController(Controller)) {
    V->CollapseAllRows();
    if (V->DataController()->rowCount() > 0) V->setCurrentIndex(V->DataController()->index(0, 0));
  }
  if (!IsMarkable(Controller)) return;
  // Every record's key asked of the store is slow for long lists: where the marked records can be
  // found from the store's side, the rest is unmarked at once.
  if (std::vector<int> Initial; FInitializing && !OnRecordLoaded && FindInitiallyMarkedRecords(Controller, Initial)) {
    LoadLevelMarksOf(Controller, Initial);
    return;
  }
  for (int R = 0; R < GetRecordCount(Controller); ++R) {
    if (!IsRecordLoaded(Controller, R)) continue;
    const Variant Key = Controller->GetRecordKey(R);
    const bool Initial = IsInitiallyMarked(Controller, Key);
    // The initial mark is kept apart from the current one, so UnmarkHiddenIn and LoadDetailMarks
    // can later tell what was marked at opening from what the user marked.
    WriteInitialMark(Controller, R, Initial);
    SetMarked(Controller, R, Initial);
    RecordLoaded(Controller, R);
    FocusMarkedRecord(Controller, R, Initial);
  }
}

void TgarSelectDialog::LoadLevelMarksOf(TDC* Controller, const std::vector<int>& Initial) {
  TDC* C = CanonicalController(Controller);
  const int Count = GetRecordCount(C);
  // What the loop over the records writes: no initial mark, no mark, the state (a record's state
  // is its master's, the same for all), for every record read; then the marked ones.
  int State = 0;
  const bool States = HasStateItem(C);
  // CalcState is asked once, for record 0 and unmarked, and the answer is used for the whole
  // level. An override whose result depends on the record or its mark does not fit this path.
  if (States) CalcState(C, 0, State, false);
  TLevelValues& Values = ValuesOf(C);
  auto Fill = [&](int Item, const Variant& Value) {
    const int ID = ItemID(C, Item);
    if (ID < 0) return;
    std::vector<Variant>& Items = Values.Items[ID];
    // Grows but does not shrink, so values already stored past Count survive.
    Items.resize(std::max(Items.size(), size_t(std::max(0, std::max(Count, C->RecordCount())))));
    const std::vector<char>& Loaded = Values.Loaded;
    for (int R = 0; R < Count; ++R)
      if (Loaded.empty() || (size_t(R) < Loaded.size() && Loaded[size_t(R)])) Items[size_t(R)] = Value;
  };
  Fill(GetInitialMarkItemIndex(C), Variant(false));
  Fill(GetMarkItemIndex(C), Variant(false));
  if (States) Fill(GetStateItemIndex(C), Variant(State));
  for (int R : Initial) {
    // The indices come from an override, so those out of range or refused by the load filter are
    // skipped.
    if (R < 0 || R >= Count || !IsRecordLoaded(C, R)) continue;
    WriteInitialMark(C, R, true);
    SetMarked(C, R, true);
  }
  // Focusing waits until the marks are written, because a mark column used for sorting can move
  // rows and FocusMarkedRecord compares their positions.
  for (int R : Initial)
    if (R >= 0 && R < Count && IsRecordLoaded(C, R)) FocusMarkedRecord(C, R, true);
}

void TgarSelectDialog::LoadDetailMarks(TDC* Controller, int Record) {
  // Recorded before the work, so a DetailExpanded call for the same record, while its details are
  // made or expanded below, returns at once instead of loading again.
  SetDetailLoaded(Controller, Record);
  bool Located = false;
  bool AnyRecords = false;
  for (int Rel = 0; Rel < GetDetailCount(Controller); ++Rel) {
    if (!IsMarkable(GetDetailPattern(Controller, Rel)) || !HasDetailData(Controller, Record, Rel)) continue;
    TDC* D = GetDetailDataController(Controller, Record, Rel);
    // The store must stand on the master for the details' initial marks; a master the user
    // marked (not stored yet, its details loaded late) has none to find.
    if (IsInitialMark(Controller, Record) && HasMaster(D) && !Located) {
      if (!LocateInStore(Controller, Record))
        throw Exception("Внутненняя ошибка. Не найдена мастер запись для подчиненного уровня диалога");
      Located = true;
    }
    if (GetRecordCount(D) == 0) continue;
    AnyRecords = true;
    LoadLevelMarks(D);
    if (GetDetailCount(D) > 0 && !HasOption(sdoPostponedDetails))
      for (int R = 0; R < GetRecordCount(D); ++R)
        if (IsRecordLoaded(D, R)) LoadDetailMarks(D, R);
  }
  if (HasOption(sdoSkipEmptyDetails) && !AnyRecords) return;
  // Under the default 3167 the details of a marked master open and others stay closed, since
  // sdoExpandMarkedDetails is in it and sdoExpandDetails is not. With postponed loading the mark
  // does not decide, because loading itself starts from an expansion.
  bool Expand = HasOption(sdoExpandDetails);
  if (!Expand && HasOption(sdoExpandMarkedDetails) && !HasOption(sdoPostponedDetails))
    Expand = IsMarked(Controller, Record);
  if (Expand)
    if (TgarGridDBTableView* V = ViewOfController(Controller)) V->ExpandMasterRecord(Record, true);
}

void TgarSelectDialog::DetailExpanded(TDC* Controller, int Record) {
  TDC* C = CanonicalController(Controller);
  if (!HasOption(sdoPostponedDetails) || IsDetailLoaded(C, Record)) return;
  // Details loaded late still count as initialization: their marks must not cascade, and locked
  // ones must accept the mark they come with.
  WhileInitializing([&] { LoadDetailMarks(C, Record); });
  RefreshViews();
}

bool TgarSelectDialog::IsInitiallyMarked(TDC* Controller, const Variant&) {
  int MasterRecord = -1;
  TDC* M = GetMasterDataController(Controller, &MasterRecord);
  // By default a detail record starts marked exactly when its master did, and a top-level record
  // starts unmarked. Dialogs with real stored marks override this.
  return M && MasterRecord >= 0 && IsInitialMark(M, MasterRecord);
}

// ---- applying -------------------------------------------------------------------------------------------

bool TgarSelectDialog::LocateInStore(TDC*, int) { return false; }
// These defaults report success without storing anything. As the base LocateInStore finds nothing,
// a marked record goes to AppendToStore and an unmarked one needs no deletion.
bool TgarSelectDialog::AppendToStore(TDC*, int) { return true; }
bool TgarSelectDialog::UpdateInStore(TDC*, int) { return true; }
bool TgarSelectDialog::DeleteFromStore(TDC*, int) { return true; }
bool TgarSelectDialog::PostStore(TDC*) { return true; }
void TgarSelectDialog::CancelStore(TDC*) {}

bool TgarSelectDialog::ApplySelection() {
  // The patterns of detail levels hold no records and so add nothing here; their records are
  // applied from ApplyRecord of each master. The first false ends the pass.
  if (HasOption(sdoMultiSelect)) {
    for (int I = 0; I < GetDataControllerCount(); ++I)
      if (!ApplyLevel(GetDataController(I))) return false;
    return true;
  }
  TDC* C = GetFocusedDataController();
  while (C && IndexOfDataController(C) < 0) C = GetMasterDataController(C);
  return !C || ApplyLevel(C);
}

bool TgarSelectDialog::ApplyLevel(TDC* Controller) {
  // Unmarked records are passed on too, since they may have to be deleted from the store.
  if (HasOption(sdoMultiSelect) && IsMarkable(Controller)) {
    for (int R = 0; R < GetRecordCount(Controller); ++R)
      if (IsRecordLoaded(Controller, R) && !ApplyRecord(Controller, R, IsMarked(Controller, R))) return false;
    return true;
  }
  const int R = FocusedRecordOf(Controller);
  // With no focused record there is nothing to store and that is a success; otherwise the focused
  // record is applied as if it were marked.
  return R < 0 || ApplyRecord(Controller, R, true);
}

bool TgarSelectDialog::ApplyRecord(TDC* Controller, int Record, bool Marked) {
  try {
    // The store is compared with the mark: marked and absent is appended, marked and present is
    // updated only if UpdateStoredRecords agrees, unmarked and present is deleted, unmarked and
    // absent is left alone.
    const bool InStore = LocateInStore(Controller, Record);
    bool Ok;
    if (!Marked)
      Ok = !InStore || DeleteFromStore(Controller, Record);
    else if (InStore)
      Ok = !UpdateStoredRecords(Controller, Record) || UpdateInStore(Controller, Record);
    else
      Ok = AppendToStore(Controller, Record);
    // Details that belong under the record in the same store go first, before it is posted.
    for (int Rel = 0; Ok && Rel < GetDetailCount(Controller); ++Rel) {
      // Only details already created are applied; one that was not created has had no marks
      // changed, and making it here would load data for nothing.
      if (!IsMarkable(GetDetailPattern(Controller, Rel)) || !IsDetailCreated(Controller, Record, Rel) ||
          !HasDetailData(Controller, Record, Rel))
        continue;
      TDC* D = GetDetailDataController(Controller, Record, Rel);
      // Details under an unmarked record are not applied in this loop.
      if (IsMarkable(D) && HasMaster(D) && Marked) Ok = ApplyLevel(D);
    }
    if (!Ok) {
      CancelStore(Controller);
      return false;
    }
    // Details without a master of their own in the dialog's sense follow only after a successful
    // post, and they are applied for unmarked records as well.
    Ok = PostStore(Controller);
    for (int Rel = 0; Ok && Rel < GetDetailCount(Controller); ++Rel) {
      if (!IsMarkable(GetDetailPattern(Controller, Rel)) || !IsDetailCreated(Controller, Record, Rel) ||
          !HasDetailData(Controller, Record, Rel))
        continue;
      TDC* D = GetDetailDataController(Controller, Record, Rel);
      if (IsMarkable(D) && !HasMaster(D)) Ok = ApplyLevel(D);
    }
    return Ok;
  } catch (...) {
    // Pending changes are cancelled before the exception travels on to CloseQuery, which decides
    // whether to show it.
    CancelStore(Controller);
    throw;
  }
}

bool TgarSelectDialog::CloseQuery() {
  if (!TgarApplicationSizeableDialog::CloseQuery()) return false;
  // Any other result, such as Cancel, closes without touching the store.
  if (ModalResult() != mrOk) return true;
  try {
    return ApplySelection();
  } catch (const EAbort&) {
    // EAbort is a silent stop: the dialog stays open with no message, whereas other exceptions are
    // shown first.
    return false;
  } catch (...) {
    ApplicationHandleCurrentException();
    return false;
  }
}

void TgarSelectDialog::SelectExecute(bool Marked) {
  if (!FMultiSelect) return;
  TDC* Focused = GetFocusedDataController();
  // If the focused level has no marks, the action applies to the selection in the nearest master
  // level that has them.
  TDC* C = FirstMarkableLevel(Focused);
  if (!C) return;
  // The selection of the view the user works in, or of the master level's view.
  for (int R : SelectedRecordsOf(C)) SetMarked(C, R, Marked);
  // SelectedRecordsOf returned a list of record indices by value, so rows reordered by the marks
  // did not disturb the loop. Locked records in the selection were passed over by SetMarked.
  RefreshViews();
  UpdateActionsOf(this);
}
