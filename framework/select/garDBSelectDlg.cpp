/*
 * Runs a modal dialog for choosing dataset records: either many, whose marks are written into
 * store data frames, or a single key handed back to the caller. Each grid level has a level record
 * with its store, field names, flag and saved handlers, which the methods look up by controller.
 * Initialize queues these records before any controller is known, and SetupDataController claims
 * them in order. Loading filters the records and takes the initial marks from the store; applying
 * writes through the store methods, which work on the store's current record. The functions at the
 * end each wrap one run.
 */
#include "framework/select/garDBSelectDlg.h"
#include "controls/grid/garDocumentControl.h"

#include "controls/grid/garLookupComboBox.h"

#include <algorithm>
#include <unordered_set>

#include "framework/garDataFrame.h"
#include "controls/grid/garGridDBTableView.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

using A = TpulDataFrameAction;

bool IsValue(const Variant& V) { return !V.IsNull() && !V.IsEmpty(); }

// The value of a whole number (the usual key), false for any other variant.
bool WholeNumber(const Variant& V, int64_t& N) {
  switch (V.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      N = V.AsInt64();
      return true;
    default: return false;
  }
}

// Splits at semicolons, trims each name and drops empty ones: "ID; Name;;" gives "ID" and "Name".
std::vector<std::string> SplitNames(const std::string& Names) {
  std::vector<std::string> L;
  size_t At = 0;
  // The bound includes the length itself: after a trailing semicolon At equals the size, where
  // substr still legally returns an empty string and the loop then breaks.
  while (At <= Names.size()) {
    const size_t End = Names.find(';', At);
    std::string N = Trim(Names.substr(At, End == std::string::npos ? std::string::npos : End - At));
    if (!N.empty()) L.push_back(N);
    if (End == std::string::npos) break;
    At = End + 1;
  }
  return L;
}

}  // namespace

TgarDBSelectDialogStoreParam MakeDBSelectDialogStoreParam(TgarCustomDataFrame* DataFrame, const std::string& StoreKeyFields,
                                                          const std::string& StoreDataFields) {
  return {DataFrame, StoreKeyFields, StoreDataFields};
}

// The filter keys are ordered by CompareVariants and repeated keys are ignored, so a caller may
// pass the same key twice without effect.
TgarDBSelectDialog::TgarDBSelectDialog(QWidget* Owner)
    : TgarSelectDialog(Owner), FFilterKeys(CompareVariants, nullptr, nullptr, dupIgnore, true) {}

TgarDBSelectDialog::~TgarDBSelectDialog() = default;

// ---- levels -------------------------------------------------------------------------------------------

std::unique_ptr<TgarDBSelectDialogLevelRecord> TgarDBSelectDialog::CreateLevelRecord(TDC* Controller) {
  return std::make_unique<TgarDBSelectDialogLevelRecord>(Controller);
}

TgarDBSelectDialogLevelRecord* TgarDBSelectDialog::AddLevelRecord(TDC* Controller) {
  // The vector holds owning pointers, so the raw pointer returned stays valid while further levels
  // are added.
  FLevels.push_back(CreateLevelRecord(Controller));
  return FLevels.back().get();
}

// Level records hold pattern controllers, so the given controller is first mapped to its canonical
// one and then to its pattern. Records still waiting for a controller are passed over. Null means
// the level is unknown, and callers answer that with a neutral result such as no store or index
// -1.
TgarDBSelectDialogLevelRecord* TgarDBSelectDialog::FindLevelRecord(TDC* Controller) {
  if (!Controller) return nullptr;
  TDC* Pattern = GetPatternDataController(CanonicalController(Controller));
  for (const auto& L : FLevels)
    if (L->DataController && L->DataController == Pattern) return L.get();
  return nullptr;
}

TgarCustomDataFrame* TgarDBSelectDialog::GetStoreDataFrame(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  return L ? L->StoreDataFrame : nullptr;
}

int TgarDBSelectDialog::GetMarkItemIndex(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  return L ? L->MarkItemIndex() : -1;
}

int TgarDBSelectDialog::GetStateItemIndex(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  return L ? L->StateItemIndex() : -1;
}

int TgarDBSelectDialog::GetInitialMarkItemIndex(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  return L ? L->InitialMarkItemIndex() : -1;
}

// Supplies the view name for the error texts below; a controller without a view gives an empty
// name.
std::string TgarDBSelectDialog::LevelViewName(TDC* Controller) {
  TgarGridDBTableView* V = ViewOfController(Controller);
  return V ? V->objectName().toStdString() : std::string();
}

// ---- a run ----------------------------------------------------------------------------------------------

void TgarDBSelectDialog::Initialize(const Variant& Value, bool AMultiSelect, TgarSelectInitializeEvent AOnInitialize,
                                    TgarSelectLoadFilterRecordEvent AOnLoadFilterRecord,
                                    TgarSelectRecordLoadedEvent AOnRecordLoaded,
                                    const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                    const Variant& Params) {
  // Level records that already exist are kept, and StoreParams is then not read at all.
  if (FLevels.empty()) {
    // HighIndex is the index of the last store to use, not a count: 0 takes one store and -1 takes
    // none. The second test keeps it within the vector.
    for (int I = 0; I <= HighIndex && I < int(StoreParams.size()); ++I) {
      const TgarDBSelectDialogStoreParam& P = StoreParams[size_t(I)];
      // A store being edited is saved first: the dialog works on what is stored.
      if (DataFrameEditing(P.DataFrame) && !P.DataFrame->Apply()) SilentAbort();
      // Added without a controller; SetupDataController later gives these records to the
      // controllers in the order of StoreParams.
      TgarDBSelectDialogLevelRecord* L = AddLevelRecord(nullptr);
      L->StoreDataFrame = P.DataFrame;
      L->StoreKeyFields = P.StoreKeyFields;
      L->StoreDataFields = P.StoreDataFields;
    }
  }
  Setup(Value, AMultiSelect, std::move(AOnInitialize), std::move(AOnLoadFilterRecord), std::move(AOnRecordLoaded),
        Params);
}

void TgarDBSelectDialog::ApplyParams() {
  // A parameter that is not passed leaves its field as it was; only the key list below is rebuilt
  // on each call.
  TgarSelectDialog::ApplyParams();
  if (HasParam("DatasetParams")) FDatasetParams = VarToStr(GetParam("DatasetParams"));
  if (HasParam("DatasetParamValues")) FDatasetParamValues = GetParam("DatasetParamValues");
  if (HasParam("FilterArray")) FFilterArray = GetParam("FilterArray");
  FFilterKeys.Clear();
  // A single value is not put into the key list; PassesFilterArray compares it directly.
  if (VarIsArray(FFilterArray)) {
    // Both bounds are inclusive, hence the one added: bounds 0 and 4 make room for 5 keys.
    FFilterKeys.SetCapacity(VarArrayHighBound(FFilterArray, 1) - VarArrayLowBound(FFilterArray, 1) + 1);
    for (int32_t I = VarArrayLowBound(FFilterArray, 1); I <= VarArrayHighBound(FFilterArray, 1); ++I)
      FFilterKeys.Add(VarArrayGet(FFilterArray, {I}));
  }
}

void TgarDBSelectDialog::SetDatasetParams() {
  if (FDatasetParams.empty()) return;
  // The same names and values go to the dataset of each level that has one.
  for (const auto& L : FLevels)
    if (L->DataController && L->DataController->DataSet())
      ApplyDataSetParams(L->DataController->DataSet(), FDatasetParams, FDatasetParamValues);
}

void TgarDBSelectDialog::OpenData() {
  // The parameters have to be set before the datasets open, since a dataset that is already active
  // is not opened again below.
  SetDatasetParams();
  for (const auto& L : FLevels)
    if (TDataSet* D = L->DataController ? L->DataController->DataSet() : nullptr; D && !D->Active()) D->Open();
  // Only levels without a master are loaded here; detail levels are passed over.
  for (int I = 0; I < GetDataControllerCount(); ++I)
    if (TDC* C = GetDataController(I); !HasMaster(C)) LoadRecords(C);
}

void TgarDBSelectDialog::SetupDataController(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = nullptr;
  // Takes the first level record still without a controller, so stores and controllers pair up by
  // set-up order. With two stores and three controllers, the third finds none free and gets a new
  // record that has no store.
  for (const auto& R : FLevels)
    if (!R->DataController) {
      L = R.get();
      break;
    }
  if (L)
    L->DataController = Controller;
  else
    L = AddLevelRecord(Controller);
  // Kept before the base set-up runs, so that DoFilterRecord can still ask the filter the
  // controller came with.
  L->SavedFilterRecord = Controller->RecordFilter;
  GetFlagFieldName(Controller, L->FlagFieldName);
  // A default in place before GetFlagValue is asked, so the level has a flag value even if that
  // call leaves it alone.
  L->FlagValue = Variant(true);
  GetFlagValue(Controller, L->FlagValue);
  L->HideFlagged = HideFlaggedRecords();
  // The level record already carries its controller at this point, so lookups through
  // FindLevelRecord made during the base set-up succeed.
  TgarSelectDialog::SetupDataController(Controller);
  // The position is searched for because the record may be a claimed one in the middle or a new
  // one at the end.
  int Index = 0;
  for (size_t I = 0; I < FLevels.size(); ++I)
    if (FLevels[I].get() == L) Index = int(I);
  DataControllerSetUp(Controller, Index);
}

// By default a level has no flag field, and IsRecordFlagged then relies on the flag item alone.
void TgarDBSelectDialog::GetFlagFieldName(TDC*, std::string& Name) { Name.clear(); }

void TgarDBSelectDialog::GetFlagValue(TDC*, Variant& Value) { Value = Variant(true); }

// ---- reading records ---------------------------------------------------------------------------------------

bool TgarDBSelectDialog::NeedsLoadFilter(TDC* Controller) {
  if (TgarSelectDialog::NeedsLoadFilter(Controller)) return true;
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L) return false;
  if (L->SavedLoadFilterRecord || L->FlagItemIndex() >= 0 || !L->FlagFieldName.empty()) return true;
  // The filter array is not applied to detail levels, so for them only the hiding of flagged
  // records counts.
  if (HasMaster(Controller)) return HideFlaggedRecords();
  // An array counts even when it holds no keys: it then lets no record through, which is different
  // from having no filter.
  return IsValue(FFilterArray) || VarIsArray(FFilterArray);
}

void TgarDBSelectDialog::DoLoadRecord(TDC* Controller, int Record) {
  TgarSelectDialog::DoLoadRecord(Controller, Record);
  if (TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller); L && L->SavedLoadRecord)
    L->SavedLoadRecord(Controller, Record);
}

// The checks run from the general to the particular: base rule, filter array for levels without a
// master, flag, then the level's saved handler. That handler is called even for a record already
// refused, and it receives the decision so far.
void TgarDBSelectDialog::DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TgarSelectDialog::DoLoadFilterRecord(Controller, Record, Accept);
  if (Accept && !HasMaster(Controller)) Accept = PassesFilterArray(Controller, Record);
  // A flagged record is offered only when it is marked already (never to pick a single one).
  if (Accept && IsRecordFlagged(Controller, Record))
    Accept = MultiSelect() && IsRecordInitiallyMarked(Controller, Record);
  if (TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller); L && L->SavedLoadFilterRecord)
    L->SavedLoadFilterRecord(Controller, Record, Accept);
}

void TgarDBSelectDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TgarSelectDialog::DoFilterRecord(Controller, Record, Accept);
  // Unlike the saved load filter, this one is asked only about records still accepted, so it can
  // narrow the choice but not widen it.
  if (TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller); L && L->SavedFilterRecord && Accept)
    Accept = L->SavedFilterRecord(Controller, Record);
}

bool TgarDBSelectDialog::PassesFilterArray(TDC* Controller, int Record) {
  // No filter, or a single empty value, lets everything pass. The array test comes first so that
  // an array is not judged as an empty value.
  if (FFilterArray.IsEmpty() || (!VarIsArray(FFilterArray) && VarIsEmptyValue(FFilterArray))) return true;
  const Variant Key = Controller->GetRecordKey(Record);
  if (!VarIsArray(FFilterArray)) return VarSameValues(Key, FFilterArray);
  int32_t Index = -1;
  // With filter keys 3, 5 and 9, a record with key 5 passes and one with key 4 does not.
  return FFilterKeys.Find(Key, Index);
}

// For a detail level with hidden flagged records the base decides. Otherwise the flag is read from
// the level's flag item if that is a valid column, else from the flag field; with neither, no
// record is flagged.
bool TgarDBSelectDialog::IsRecordFlagged(TDC* Controller, int Record) {
  if (HideFlaggedRecords() && HasMaster(Controller)) return TgarSelectDialog::IsRecordFlagged(Controller, Record);
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L) return false;
  TDC* C = CanonicalController(Controller);
  Variant Value;
  if (const int Item = L->FlagItemIndex(); Item >= 0 && Item < C->ColumnCount())
    Value = C->GetValue(Record, C->Column(Item));
  else if (!L->FlagFieldName.empty() && C->DataSet())
    Value = C->GetFieldValue(Record, C->DataSet()->FindField(L->FlagFieldName));
  else
    return false;
  // An empty or null flag never counts as flagged, whatever the level's flag value is.
  return IsValue(Value) && VarSameValues(Value, L->FlagValue);
}

bool TgarDBSelectDialog::IsRecordInitiallyMarked(TDC* Controller, int Record) {
  if (!MultiSelect()) return false;
  // Before the level's marks are loaded the store decides; afterwards the kept initial mark.
  const Variant Kept = ReadItem(Controller, Record, GetInitialMarkItemIndex(Controller));
  if (!Kept.IsEmpty() && !Kept.IsNull()) return VarToBoolDef(Kept, false);
  return IsInitiallyMarked(Controller, Controller->GetRecordKey(Record));
}

// Looks the key up in the level's store. A missing, inactive or unsuitable store means not marked,
// not an error. A detail record must also pass the base check first.
bool TgarDBSelectDialog::IsInitiallyMarked(TDC* Controller, const Variant& Key) {
  if (HasMaster(Controller) && !TgarSelectDialog::IsInitiallyMarked(Controller, Key)) return false;
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L || !L->StoreDataFrame) return false;
  auto* Store = dynamic_cast<TpulCustomClientDataSet*>(L->StoreDataFrame->GetDataSet());
  if (!Store || !Store->Active()) return false;
  try {
    // The key has to fit StoreKeyFields in number and kind of fields; a database error is rethrown
    // with both field lists so that the mismatch can be found.
    return Store->RecordExists(L->StoreKeyFields, Key, 0);
  } catch (const EDatabaseError& E) {
    throw Exception(Format("Внутненняя ошибка. Рассогласование ключевых полей диалога и StoreDataFrame-а. "
                           "\r\nView.Name=%s,\r\nDataController.KeyFields=%s,\r\nStoreDataFrame.Name=%s,\r\n"
                           "StoreKeyFields=%s.\r\n%s",
                           {Variant(LevelViewName(Controller)), Variant(CanonicalController(Controller)->KeyFieldNames()),
                            Variant(L->StoreDataFrame->Name()), Variant(L->StoreKeyFields), Variant(E.Message())}));
  }
}

// Finds the marked records of a whole level in one pass over the store. True means Records is
// complete, even when empty; false means the caller must ask about the records one by one, and
// Records is then not to be used.
bool TgarDBSelectDialog::FindInitiallyMarkedRecords(TDC* Controller, std::vector<int>& Records) {
  Records.clear();
  TDC* C = CanonicalController(Controller);
  // A detail level's marks also depend on its master's: its few records are asked one by one.
  if (!C || HasMaster(C)) return false;
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(C);
  // Without a usable store IsInitiallyMarked would refuse each record, so the empty list is
  // already the full answer.
  if (!L || !L->StoreDataFrame) return true;
  auto* Store = dynamic_cast<TpulCustomClientDataSet*>(L->StoreDataFrame->GetDataSet());
  if (!Store || !Store->Active()) return true;
  // A store in the middle of an edit, or a controller without key fields, is left to the slower
  // way.
  if (Store->State() != dsBrowse || C->KeyFieldNames().empty()) return false;
  // The stored keys, read without moving the store; a record whose key is among them is asked of
  // the store as before, the others are not marked.
  TpulVariantList Stored(CompareVariants, nullptr, nullptr, dupIgnore, true);
  // Whole-number keys (most are) are looked up by their numbers.
  std::unordered_set<int64_t> Numbers;
  // Stays true only while each stored key is a whole number. With stored keys 4, 7 and a
  // floating-point 9, Numbers holds just 4 and 7, so a record key 9 would be missed there; the
  // search then goes through Stored and its comparison.
  bool AllNumbers = true;
  try {
    std::vector<TField*> Fields;
    Store->GetFieldList(Fields, L->StoreKeyFields);
    // Only fields of kind fkData are read from the stored values here; one field of another kind
    // in the key sends the whole level to the slower way.
    for (const TField* F : Fields)
      if (F->FieldKind() != fkData) return false;
    const int32_t Count = Store->RecordCount();
    for (int32_t SeqNo = 1; SeqNo <= Count; ++SeqNo) {
      const int32_t No = Store->RecNoToStoreRecNo(SeqNo);
      if (No < 1) return false;
      const Variant Key = Store->GetStoreRecordValues(No, Fields);
      int64_t N = 0;
      if (WholeNumber(Key, N))
        Numbers.insert(N);
      else
        AllNumbers = false;
      // Whole numbers are added here too, because a record key of another type is looked up in
      // this list even when all stored keys are numbers.
      Stored.Add(Key);
    }
  } catch (const EDatabaseError&) {
    return false;  // the records are asked one by one, which tells what does not fit
  }
  // An empty store marks nothing, so the record keys need not be fetched.
  if (Stored.Count() == 0) return true;
  const std::vector<Variant> Keys = C->RecordKeys();
  int32_t At = -1;
  for (int R = 0; R < int(Keys.size()); ++R) {
    const Variant& Key = Keys[size_t(R)];
    int64_t N = 0;
    const bool Candidate = AllNumbers && WholeNumber(Key, N) ? Numbers.count(N) > 0 : Stored.Find(Key, At);
    // The match so far only picks candidates; IsInitiallyMarked has the last word, so both ways
    // give the same marks. It stands last because it searches the store, which now happens only
    // for loaded candidates.
    if (Candidate && IsRecordLoaded(C, R) && IsInitiallyMarked(C, Key)) Records.push_back(R);
  }
  return true;
}

// ---- the store ----------------------------------------------------------------------------------------------

bool TgarDBSelectDialog::LocateInStore(TDC* Controller, int Record) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L || !L->StoreDataFrame) return true;
  TDataSet* D = L->StoreDataFrame->GetDataSet();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  return D->Locate(L->StoreKeyFields, CanonicalController(Controller)->GetRecordKey(Record), 0);
}

// Expects the store to be in an editing state already, which WriteToStore sees to. The key fields
// are filled from the record key, then each data field from the source field of the same name.
void TgarDBSelectDialog::CopyRecordToStore(TDC* Controller, int Record, TDataSet* StoreDataSet,
                                           const std::string& StoreKeyFields, const std::string& StoreDataFields) {
  TDC* C = CanonicalController(Controller);
  StoreDataSet->SetFieldValues(StoreKeyFields, C->GetRecordKey(Record));
  TDataSet* Source = C->DataSet();
  for (const std::string& Name : SplitNames(StoreDataFields)) {
    TField* From = Source ? Source->FindField(Name) : nullptr;
    // A grid column bound to this field name takes precedence over the dataset's own field.
    if (const TgarGridColumn* Column = C->ColumnByFieldName(Name); Column && Column->Field) From = Column->Field;
    StoreDataSet->FieldByName(Name)->SetAsVariant(C->GetFieldValue(Record, From));
  }
}

bool TgarDBSelectDialog::AppendToStore(TDC* Controller, int Record) { return WriteToStore(Controller, Record, true); }

bool TgarDBSelectDialog::UpdateInStore(TDC* Controller, int Record) { return WriteToStore(Controller, Record, false); }

// Starts a new store record or edits the current one and fills it, but does not save it; PostStore
// does that and CancelStore drops it. False means the store refused to start; a database error is
// rethrown with the view, store and field names.
bool TgarDBSelectDialog::WriteToStore(TDC* Controller, int Record, bool New) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L || !L->StoreDataFrame) return true;
  try {
    if (!(New ? L->StoreDataFrame->New() : L->StoreDataFrame->Edit())) return false;
    CopyRecordToStore(Controller, Record, L->StoreDataFrame->GetDataSet(), L->StoreKeyFields, L->StoreDataFields);
  } catch (const EDatabaseError& E) {
    throw Exception(Format("Внутненняя ошибка. Ошибка при записи данных в StoreDataFrame. \r\nView.Name=%s,\r\n"
                           "StoreDataFrame.Name=%s,\r\nStoreKeyFields=%s,\r\nStoreDataFields=%s.\r\n%s",
                           {Variant(LevelViewName(Controller)), Variant(L->StoreDataFrame->Name()),
                            Variant(L->StoreKeyFields), Variant(L->StoreDataFields), Variant(E.Message())}));
  }
  return true;
}

// The record number is not used: the store's current record is deleted, so the store has to be
// positioned on it beforehand.
bool TgarDBSelectDialog::DeleteFromStore(TDC* Controller, int) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (!L || !L->StoreDataFrame) return true;
  return L->StoreDataFrame->Delete();
}

bool TgarDBSelectDialog::PostStore(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  // With no edit under way there is nothing to save, which counts as success.
  if (!L || !L->StoreDataFrame || !DataFrameEditing(L->StoreDataFrame)) return true;
  return L->StoreDataFrame->Apply();
}

void TgarDBSelectDialog::CancelStore(TDC* Controller) {
  TgarDBSelectDialogLevelRecord* L = FindLevelRecord(Controller);
  if (L && L->StoreDataFrame) L->StoreDataFrame->Cancel();
}

bool TgarDBSelectDialog::ApplyRecord(TDC* Controller, int Record, bool Marked) {
  // A level without a store has nowhere to write its marks, so its records count as applied.
  if (!GetStoreDataFrame(Controller)) return true;
  return TgarSelectDialog::ApplyRecord(Controller, Record, Marked);
}

bool TgarDBSelectDialog::ApplyLevel(TDC* Controller) {
  TgarCustomDataFrame* Store = GetStoreDataFrame(Controller);
  if (!Store) return TgarSelectDialog::ApplyLevel(Controller);
  auto* Root = static_cast<TgarCustomDataFrame*>(Store->GetRootFrame());
  // When the store sits inside another frame, that root frame must be editing before the store
  // changes. If it refuses, the level fails before anything has been altered.
  if (Root && Root != Store && !DataFrameEditing(Root) && !Root->Edit()) return false;
  // The store may normally forbid adding or deleting; both are permitted for this run only. The
  // previous set must come back on the normal path and on an exception alike, so a return added
  // between here and the end has to restore it too.
  const TpulDataFrameActions Allowed = Store->AllowedActions();
  Store->SetAllowedActions(Allowed | ActionBit(A::daNew) | ActionBit(A::daDelete));
  // Paired with EnableFrameControlsAndNotify on both ways out.
  TpulCustomDataFrame::DisableFrameControls(Store);
  bool Ok = false;
  try {
    Ok = TgarSelectDialog::ApplyLevel(Controller);
  } catch (...) {
    Store->SetAllowedActions(Allowed);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Store);
    throw;
  }
  Store->SetAllowedActions(Allowed);
  TpulCustomDataFrame::EnableFrameControlsAndNotify(Store);
  return Ok;
}

void TgarDBSelectDialog::LoadDetailMarks(TDC* Controller, int Record) {
  // Saving the position is needed only when the level has both details and a store; otherwise the
  // base does the whole work.
  TgarCustomDataFrame* Store = GetDetailCount(Controller) > 0 ? GetStoreDataFrame(Controller) : nullptr;
  if (!Store) {
    TgarSelectDialog::LoadDetailMarks(Controller, Record);
    return;
  }
  // Locating master records moves the store: where it stood comes back afterwards.
  TpulCustomDataFrame::DisableFrameControls(Store);
  std::unique_ptr<TpulFrameTreeState> Saved = TpulCustomDataFrame::SaveFrameTreeState(Store, true);
  // The position is put back before the controls are enabled again, so that they come back with
  // the store where it stood. It runs once on either way out.
  auto Restore = [&] {
    if (Saved) TpulCustomDataFrame::RestoreFrameTreeState(Store, *Saved);
    Saved.reset();
    Store->EnableFrameControls();
  };
  try {
    TgarSelectDialog::LoadDetailMarks(Controller, Record);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// ---- the routines ----------------------------------------------------------------------------------------

namespace {

// One modal run of a dialog made by its class; the dialog is freed whatever happens.
template <class Prepare, class Done>
bool RunSelectDialog(const TgarDBSelectDialogClass& DialogClass, Prepare&& PrepareDialog, Done&& AfterOk) {
  // Made without an owner, so the smart pointer alone frees the dialog.
  std::unique_ptr<TgarDBSelectDialog> Dialog(DialogClass(nullptr));
  Dialog->DoCreate();
  PrepareDialog(*Dialog);
  const bool Ok = Dialog->ShowModal() == mrOk;
  // Runs while the dialog still exists, so the result can be read from it; after a cancel it is
  // not called and the caller's values stay unchanged.
  if (Ok) AfterOk(*Dialog);
  return Ok;
}

}  // namespace

bool ExecuteDBSelectDialogEx(const TgarDBSelectDialogClass& DialogClass,
                             const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                             TgarSelectInitializeEvent OnInitialize, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                             TgarSelectRecordLoadedEvent OnRecordLoaded, const Variant& Params) {
  return RunSelectDialog(
      DialogClass,
      [&](TgarDBSelectDialog& D) {
        // Capturing the arguments by reference is enough, because the lambda is called before this
        // function returns. There is no result to fetch after OK, since a multiple choice ends up
        // in the stores.
        D.Initialize(Variant(), true, OnInitialize, OnLoadFilterRecord, OnRecordLoaded, StoreParams, HighIndex, Params);
      },
      [](TgarDBSelectDialog&) {});
}

bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            const std::string& DatasetParams, const Variant& DatasetParamValues,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded, const Variant& Params) {
  // Both dataset settings are put in front of the caller's own parameters under the names that
  // ApplyParams looks for.
  const Variant Chain = MakeSelectParam("DatasetParams", Variant(DatasetParams),
                                        MakeSelectParam("DatasetParamValues", DatasetParamValues, Params));
  return ExecuteDBSelectDialogEx(DialogClass, StoreParams, HighIndex, std::move(OnInitialize),
                                 std::move(OnLoadFilterRecord), std::move(OnRecordLoaded), Chain);
}

bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            const std::string& DatasetParams, const Variant& DatasetParamValues,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded) {
  return ExecuteDBSelectDialogWithDatasetParams(DialogClass, StoreParams, HighIndex, DatasetParams, DatasetParamValues,
                                                std::move(OnInitialize), std::move(OnLoadFilterRecord),
                                                std::move(OnRecordLoaded), Variant());
}

bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded) {
  return ExecuteDBSelectDialogWithDatasetParams(DialogClass, StoreParams, HighIndex, std::string(), Variant::Null(),
                                                std::move(OnInitialize), std::move(OnLoadFilterRecord),
                                                std::move(OnRecordLoaded), Variant());
}

bool ExecuteDBSelectDialog(const TgarDBSelectDialogClass& DialogClass, TgarCustomDataFrame* DataFrame,
                           const std::string& StoreKeyFields, const std::string& StoreDataFields,
                           TgarSelectInitializeEvent OnInitialize, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                           TgarSelectRecordLoadedEvent OnRecordLoaded) {
  // One store, so the index of the last one is 0.
  return ExecuteDBSelectDialogWithDatasetParams(DialogClass,
                                                {MakeDBSelectDialogStoreParam(DataFrame, StoreKeyFields, StoreDataFields)},
                                                0, std::move(OnInitialize), std::move(OnLoadFilterRecord),
                                                std::move(OnRecordLoaded));
}

bool ExecuteSelectValueDialog(const TgarDBSelectDialogClass& DialogClass, Variant& Value, const Variant& Params,
                              TgarSelectLoadFilterRecordEvent OnLoadFilterRecord, TgarSelectInitializeEvent OnInitialize) {
  return RunSelectDialog(
      DialogClass,
      [&](TgarDBSelectDialog& D) {
        // A single choice: no stores and a last index of -1, so Initialize queues no level records
        // and nothing is written to a frame. The incoming Value is passed on as the starting value
        // and replaced by the focused key only after OK.
        D.Initialize(Value, false, OnInitialize, OnLoadFilterRecord, nullptr, {}, -1, Params);
      },
      [&](TgarDBSelectDialog& D) { Value = D.GetFocusedKey(); });
}

bool ExecuteFilteredSelectValueDialog(const TgarDBSelectDialogClass& DialogClass, Variant& Value, const Variant& Keys,
                                      TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                      TgarSelectInitializeEvent OnInitialize, const Variant& Params) {
  // The keys travel as the FilterArray parameter, which restricts the levels without a master to
  // these records.
  return ExecuteSelectValueDialog(DialogClass, Value, MakeSelectParam("FilterArray", Keys, Params),
                                  std::move(OnLoadFilterRecord), std::move(OnInitialize));
}

bool ExecuteLookupSelectDialog(const TgarDBSelectDialogClass& DialogClass, TgarCustomLookupComboBox* LookupEditor,
                               const Variant& Params, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                               TgarSelectInitializeEvent OnInitialize) {
  if (!LookupEditor) return false;
  // The records the drop-down would offer now.
  std::vector<Variant> Keys;
  // The list must be released on both ways out, and that happens before the dialog opens.
  LookupEditor->PrepareList();
  try {
    TgarGridDBDataController* C = LookupEditor->ListView()->DataController();
    for (int Row = 0; Row < C->rowCount(); ++Row) {
      // Rows are positions in the view, so each is translated to its record index; a row that
      // stands for no record gives a negative index and is skipped.
      const int R = C->RecordIndexOf(C->index(Row, 0));
      if (R >= 0) Keys.push_back(LookupEditor->ListKey(R));
    }
  } catch (...) {
    LookupEditor->ReleaseList();
    throw;
  }
  LookupEditor->ReleaseList();
  Variant Value = LookupEditor->EditValue();
  if (!ExecuteFilteredSelectValueDialog(DialogClass, Value, VarArrayOf(Keys), std::move(OnLoadFilterRecord),
                                        std::move(OnInitialize), Params))
    return false;
  // Reached only after OK, so a cancelled dialog leaves the editor's value alone.
  LookupEditor->SetEditValueAsTyped(Value, false);
  return true;
}

bool ExecuteLookupSelectDialogSimple(const TgarDBSelectDialogClass& DialogClass, TgarCustomLookupComboBox* LookupEditor,
                                     TgarSelectInitializeEvent OnInitialize) {
  return ExecuteLookupSelectDialog(DialogClass, LookupEditor, Variant(), nullptr, std::move(OnInitialize));
}
