/*
 * Ties the editor that chooses an organisation to the lookup editors whose lists depend on it. A
 * box chains itself onto its organisation editor's change handler; Init and InitWithCallback add a
 * control object per dependent editor, which chains onto that editor's handlers and, unless
 * filtering is off, swaps its drop-down for a filtered clone. When the user picks another
 * organisation, the box empties the dependents, filters their lists again and then reports through
 * OnChange. Handlers taken over are saved and given back, so hooking must wait until the editor
 * exists and unhooking must come while it still does.
 */
#include "tourism/boxes/vkcOrgLookupBoxes.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "runtime/pulRestore.h"

namespace {


// The value of an editor (its handlers run before the field takes it); Null when empty.
Variant EditorValue(TgarCustomEdit* E) {
  if (!E) return Variant::Null();
  const Variant V = E->EditValue();
  return VarIsEmptyValue(V) ? Variant::Null() : V;
}

// The result is null for a null dataset and for one of another class, so callers test it before
// use.
TpulCustomClientDataSet* ClientOf(TDataSet* D) { return dynamic_cast<TpulCustomClientDataSet*>(D); }

// Index follows the order of the field list that was asked for: with "Id;ParentId;RootOrgId", 1 is
// ParentId.
Variant At(const Variant& Values, int Index) { return VarArrayGet(Values, {Index}); }

}  // namespace

bool IsUserChange(TgarCustomEdit* Editor) {
  TField* F = Editor ? GetEditorField(Editor) : nullptr;
  // Without a bound field in an open dataset there is no record the value could have come from, so
  // the change counts as the user's.
  if (!F || !F->DataSet() || !F->DataSet()->Active()) return true;
  const Variant Field = F->Value(), Value = Editor->EditValue();
  if (VarIsEmptyValue(Field) && VarIsEmptyValue(Value)) return false;
  // The editor is ahead of its field only during a user's change. Field 5 and editor 7 give true;
  // field 5 and editor 5, as when a record is loaded, give false. When just one side is empty the
  // values differ without a comparison.
  return VarIsEmptyValue(Field) != VarIsEmptyValue(Value) || !VarSameValues(Field, Value);
}

// An exception becomes Null, which VkcIsOtherRootOrg reads as "not another organisation", so
// without an environment no question is asked and no row is greyed.
Variant VkcUserRootOrgId() {
  try {
    return VkcEnvironment()->GetRootOrgId();
  } catch (...) {
    return Variant::Null();
  }
}

bool VkcCanAccessFullOrgList() {
  try {
    return VkcEnvironment()->CanAccessFullOrgList();
  } catch (...) {
    // No reference-book module (no session): no privilege.
    return false;
  }
}

// Both sides must be known. With 10 as the employee's, 12 gives true, while 10 and Null give
// false.
bool VkcIsOtherRootOrg(const Variant& RootOrgId) {
  const Variant Own = VkcUserRootOrgId();
  return !VarIsEmptyValue(RootOrgId) && !VarIsEmptyValue(Own) && !VarSameValues(RootOrgId, Own);
}

// An unknown main organisation passes without a question, since VkcIsOtherRootOrg answers false
// for it.
bool VkcConfirmRootOrg(const Variant& RootOrgId) {
  if (!VkcIsOtherRootOrg(RootOrgId)) return true;
  // The tourism layer's warning box when the program installed one, else the plain one.
  if (const auto& Ask = ConfirmWarningHook()) return Ask(vkcOtherRootOrgQuestion, 1);
  return ConfirmWarning(vkcOtherRootOrgQuestion);
}

// ---- the tree cache ---------------------------------------------------------------------------------

void TvkcOrgTreeCache::Clear() {
  FLoaded = false;
  FNodes.clear();
  FMinId = 0;
}

void TvkcOrgTreeCache::Build(TDataSet& DataSet) {
  if (!DataSet.Active()) DataSet.Open();
  TField* Id = DataSet.FindField("Id");
  TField* Parent = DataSet.FindField("ParentId");
  TField* Root = DataSet.FindField("RootOrgId");
  // This return comes before Clear, so a cache built earlier keeps its contents; the returns
  // further down leave it empty.
  if (!Id || !Parent || !Root || DataSet.IsEmpty()) return;
  Clear();
  TpulCustomClientDataSet* C = ClientOf(&DataSet);
  std::vector<TNode> Rows;
  // Read through the store, so the dataset's own position and controls stay as they are.
  const int32_t Count = C ? C->RecordCount() : 0;
  for (int32_t I = 1; C && I <= Count; ++I) {
    const Variant V = C->GetRecordValues(I, "Id;ParentId;RootOrgId");
    // A row without an Id has no slot to go to. An empty ParentId is stored as 0, and that 0 is
    // what ends the walk in IsDescendant.
    if (VarIsEmptyValue(At(V, 0))) continue;
    Rows.push_back({VarToIntDef(At(V, 0), 0), VarToIntDef(At(V, 1), 0), VarToIntDef(At(V, 2), 0)});
  }
  if (Rows.empty()) return;
  int32_t Min = Rows[0].Id, Max = Rows[0].Id;
  for (const TNode& N : Rows) {
    Min = std::min(Min, N.Id);
    Max = std::max(Max, N.Id);
  }
  // The subtraction is done in 64 bits because the distance between two int32 Ids may not fit in
  // 32. Ids 100 to 65635 span 65535 and are accepted; 100 to 65636 are refused.
  if (int64_t(Max) - int64_t(Min) > 65535) return;
  // Ids 100 and 103 make four slots; those for 101 and 102 keep Id 0, which Node takes as a gap.
  // If an Id occurs twice, the later row wins.
  FNodes.assign(size_t(Max - Min + 1), TNode{});
  FMinId = Min;
  for (const TNode& N : Rows) FNodes[size_t(N.Id - Min)] = N;
  FLoaded = true;
}

// With FMinId 100 and four slots, Id 103 reads slot 3 and Id 104 gives nullptr. The pointer leads
// into FNodes, so it must not be kept across a Build or Clear.
const TvkcOrgTreeCache::TNode* TvkcOrgTreeCache::Node(int32_t Id) const {
  if (int64_t(Id) < FMinId || int64_t(Id) - FMinId >= int64_t(FNodes.size())) return nullptr;
  const TNode& N = FNodes[size_t(Id - FMinId)];
  return N.Id == 0 ? nullptr : &N;
}

// Climbs from OrgId through the parents. If 7 lies under 3 and 3 under 1, asking for 7 and
// ancestor 1 tests 7, 3 and 1 and answers true. The comparison comes before the node lookup, so an
// organisation counts as its own descendant even when the loaded cache lacks it.
bool TvkcOrgTreeCache::IsDescendant(const Variant& OrgId, int32_t AncestorId) const {
  if (!FLoaded || VarIsEmptyValue(OrgId)) return false;
  int32_t Id = VarToIntDef(OrgId, 0);
  // At most one step per node: a cycle ends the walk.
  for (size_t Steps = 0; Id != 0 && Steps <= FNodes.size(); ++Steps) {
    if (Id == AncestorId) return true;
    const TNode* N = Node(Id);
    if (!N) return false;
    Id = N->ParentId;
  }
  return false;
}

// ---- a dependent control ----------------------------------------------------------------------------

TvkcOrgDependedControl::TvkcOrgDependedControl(TvkcOrgLookupBox* Box, TgarDBLookupComboBox* Edit, TDataSet* OrgSource,
                                               const std::string& FieldName, bool NoFilter, TRootOrgCallback Callback)
    : FBox(Box), FEdit(Edit), FOrgSource(OrgSource), FFieldName(FieldName), FNoFilter(NoFilter),
      FCallback(std::move(Callback)) {
  // The new handlers capture this, so the object must stay at one address; copying is deleted and
  // the box holds it by unique_ptr. The old handlers are saved for chaining and for the
  // destructor.
  FPrevChanged = Edit->OnEditValueChanged;
  Edit->OnEditValueChanged = [this](TgarCustomEdit* Sender) { ValueChanged(Sender); };
  // The value that ValueChanged puts back if the user declines the first choice.
  FPrevValue = EditorValue(Edit);
  FPrevStyle = Edit->OnGetLookupStyle;
  Edit->OnGetLookupStyle = [this](const TgarGridDBDataController* C, int Record) { return RowStyle(C, Record); };
  // Without filtering, the confirmation question and the row style installed above still work.
  if (NoFilter) return;
  // The drop-down offers a filtered copy of what it offered.
  TgarLookupComboBoxProperties* P = Edit->GetProperties();
  FPrevDropDown = P->DropDownListSource();
  TDataSource* Offered = FPrevDropDown ? FPrevDropDown : P->ListSource();
  TpulCustomClientDataSet* Source = Offered ? ClientOf(Offered->DataSet()) : nullptr;
  if (!Source) return;
  if (!Source->Active()) Source->Open();
  FList = std::make_unique<TpulClientDataSet>();
  FList->CloneCursor(Source, true);
  FList->SetFiltered(true);
  // The filter sits on the clone, so Source itself is not narrowed for others who use it. A record
  // that arrives already refused stays refused.
  FList->SetOnFilterRecord([this](TDataSet* D, bool& Accept) { Accept = Accept && FilterRecord(*D); });
  FListSource = std::make_unique<TDataSource>();
  FListSource->SetDataSet(FList.get());
  P->SetDropDownListSource(FListSource.get());
}

TvkcOrgDependedControl::~TvkcOrgDependedControl() {
  // After Detach there is no editor left to receive the handlers.
  if (!FEdit) return;
  FEdit->OnEditValueChanged = FPrevChanged;
  FEdit->OnGetLookupStyle = FPrevStyle;
  // The editor must let go of FListSource here, because the source and its list are freed as
  // members right after this body.
  if (FListSource) FEdit->GetProperties()->SetDropDownListSource(FPrevDropDown);
}

void TvkcOrgDependedControl::Initialise() {
  if (FInitialised) return;
  // Set before the source is opened, so a call that comes back in during Open returns at once.
  FInitialised = true;
  if (!FOrgSource) return;
  if (!FOrgSource->Active()) FOrgSource->Open();
  FHasOrgField = FOrgSource->FindField(FFieldName) != nullptr;
  FHasRootOrgId = FOrgSource->FindField("RootOrgId") != nullptr;
  FHasRange = FOrgSource->FindField("MinRangeId") && FOrgSource->FindField("MaxRangeId") && FOrgSource->FindField("RangeId");
  TDataSource* Own = FEdit->GetProperties()->ListSource();
  // True when the organisation has to be looked up by Id in a separate source. If the editor
  // already lists FOrgSource, or the source lacks the field, OrgOfRecord reads the listed record
  // itself.
  FLookupThroughSource = FHasOrgField && (!Own || Own->DataSet() != FOrgSource);
}

// The answer false means the organisation cannot be determined, and FilterRecord then lets the
// record through. True with a Null OrgId means the record has none, and it is refused.
bool TvkcOrgDependedControl::OrgOfRecord(TDataSet& List, Variant& OrgId, Variant& MinRange, Variant& MaxRange) {
  MinRange = MaxRange = Variant::Null();
  if (!FLookupThroughSource) {
    TField* F = List.FindField(FFieldName);
    if (!F) return false;
    OrgId = F->Value();
    return true;
  }
  TpulCustomClientDataSet* Org = ClientOf(FOrgSource);
  TField* IdField = List.FindField("Id");
  if (!Org || !IdField) return false;
  Variant V;
  if (FHasRange) {
    if (!Org->LookupValues("Id", IdField->Value(), FFieldName + ";MinRangeId;MaxRangeId", 0, V)) {
      OrgId = Variant::Null();
      return true;
    }
    OrgId = At(V, 0);
    MinRange = At(V, 1);
    MaxRange = At(V, 2);
    return true;
  }
  if (!Org->LookupValues("Id", IdField->Value(), FFieldName, 0, V)) V = Variant::Null();
  OrgId = V;
  return true;
}

// The choice is tested before Initialise, so filtering does not open the organisation source while
// no organisation is chosen. In callback mode records are not narrowed at all.
bool TvkcOrgDependedControl::FilterRecord(TDataSet& List) {
  if (FNoFilter || VarIsEmptyValue(FBox->GetOrgId())) return true;
  if (FCallback) return true;
  Initialise();
  Variant OrgId, Min, Max;
  if (!OrgOfRecord(List, OrgId, Min, Max)) return true;
  if (!VarIsEmptyValue(Min) && !VarIsEmptyValue(Max) && !VarSameValues(Min, Max)) {
    // A range record: accepted when some record of its range is of the organisation.
    TpulCustomClientDataSet* Org = ClientOf(FOrgSource);
    // Min 4 and Max 6 try RangeId 4, 5 and 6 and stop at the first allowed organisation. Equal
    // bounds do not get here and are treated as a single record.
    const int32_t From = VarToIntDef(Min, 0), Till = VarToIntDef(Max, -1);
    for (int32_t R = From; Org && R <= Till; ++R) {
      Variant V;
      if (Org->LookupValues("RangeId", Variant(R), FFieldName, 0, V) && FBox->IsOrgAllowed(V)) return true;
    }
    return false;
  }
  return FBox->IsOrgAllowed(OrgId);
}

// Null means unknown, and callers then neither ask nor grey the row. A callback takes precedence
// over the organisation source.
Variant TvkcOrgDependedControl::RootOrgOf(const Variant& Id) {
  if (VarIsEmptyValue(Id)) return Variant::Null();
  if (FCallback) {
    Variant Root = Variant::Null();
    bool Flag = false;
    FCallback(FEdit, FBox, Root, Flag, Id);
    return Root;
  }
  Initialise();
  TpulCustomClientDataSet* Org = ClientOf(FOrgSource);
  Variant V;
  if (!Org || !FHasRootOrgId || !Org->LookupValues("Id", Id, "RootOrgId", 0, V)) return Variant::Null();
  return V;
}

const TgarContentStyle* TvkcOrgDependedControl::RowStyle(const TgarGridDBDataController* C, int Record) {
  Initialise();
  const TgarContentStyle* Own = nullptr;
  const Variant UserRoot = VkcUserRootOrgId();
  TDataSet* List = C->DataSet();
  if ((FHasRootOrgId || FCallback) && List && !VarIsEmptyValue(UserRoot)) {
    TField* RootField = List->FindField("RootOrgId");
    // The row's own RootOrgId is preferred; only a list without that field needs the lookup by
    // record key.
    const Variant Root = RootField ? C->GetFieldValue(Record, RootField) : RootOrgOf(C->GetRecordKey(Record));
    if (VkcIsOtherRootOrg(Root)) Own = &GarForeignStyle();
  }
  // The foreign style wins over the editor's earlier handler, which decides for the remaining
  // rows.
  return Own || !FPrevStyle ? Own : FPrevStyle(C, Record);
}

void TvkcOrgDependedControl::Refilter() {
  // Setting the same handler again is what starts the new filtering; FilterRecord reads the box's
  // current organisation on each call.
  if (FList && FList->Active()) FList->SetOnFilterRecord([this](TDataSet* D, bool& Accept) {
    Accept = Accept && FilterRecord(*D);
  });
}

void TvkcOrgDependedControl::ValueChanged(TgarCustomEdit* Sender) {
  const Variant Value = EditorValue(FEdit);
  Initialise();
  // The question is asked only while no organisation is chosen, for a non-empty value set by the
  // user, and when main organisations can be found out.
  if (IsUserChange(FEdit) && VarIsEmptyValue(FBox->GetOrgId()) && ((FHasOrgField && FHasRootOrgId) || FCallback) && !VarIsEmptyValue(Value)) {
    if (VkcIsOtherRootOrg(RootOrgOf(Value)) && !ConfirmWarning(vkcForeignCustomerQuestion)) {
      // Setting the value can run this handler again, which writes FPrevValue, so a copy is
      // passed. If 15 was shown and the user declines 20, 15 returns and the chained handler is
      // not told of 20.
      const Variant Previous = FPrevValue;
      FEdit->SetEditValueAsTyped(Previous, true);
      return;
    }
  }
  FPrevValue = Value;
  if (FPrevChanged) FPrevChanged(Sender);
}

// ---- the box ----------------------------------------------------------------------------------------

TvkcOrgLookupBox::TvkcOrgLookupBox(QWidget* Parent) : QWidget(Parent) {
  if (TvkcCommonData* Vkc = vkcCommonData())
    if (TgarClientDataSource* Orgs = Vkc->FindLookup("cdsOrgLookup")) {
      try {
        FTreeCache.Build(*Orgs);
      } catch (...) {
        FTreeCache.Clear();
      }
    }
}

// The controls go first, while the box they point to still has its members.
TvkcOrgLookupBox::~TvkcOrgLookupBox() { FDependents.clear(); }

// Called from a derived constructor after its editor is made; the base constructor cannot do it
// because GetOrgEdit is pure virtual there.
void TvkcOrgLookupBox::HookOrgEdit() {
  TgarCustomEdit* E = GetOrgEdit();
  if (!E) return;
  FPrevOrgChanged = E->OnEditValueChanged;
  E->OnEditValueChanged = [this](TgarCustomEdit* Sender) { OrgEditValueChanged(Sender); };
  FPrevOrg = EditorValue(E);
}

void TvkcOrgLookupBox::UnhookOrgEdit() {
  if (TgarCustomEdit* E = GetOrgEdit()) E->OnEditValueChanged = FPrevOrgChanged;
  FPrevOrgChanged = nullptr;
}

// An unbound editor gives false, so OrgEditValueChanged then neither clears dependents nor puts a
// value back.
bool TvkcOrgLookupBox::HostEditing() {
  TField* F = GetEditorField(GetOrgEdit());
  TDataSet* D = F ? F->DataSet() : nullptr;
  return D && (D->State() == dsEdit || D->State() == dsInsert);
}

Variant TvkcOrgLookupBox::GetOrgId() const { return EditorValue(const_cast<TvkcOrgLookupBox*>(this)->GetOrgEdit()); }

bool TvkcOrgLookupBox::IsOrgAccepted(const Variant& OrgId) { return VarIsEmptyValue(GetOrgId()) || IsOrgAllowed(OrgId); }

// The base rule is an exact match. Unlike IsOrgAccepted it answers false while nothing is chosen;
// a derived box may widen it, and FilterRecord follows.
bool TvkcOrgLookupBox::IsOrgAllowed(const Variant& OrgId) {
  const Variant Chosen = GetOrgId();
  return !VarIsEmptyValue(OrgId) && !VarIsEmptyValue(Chosen) && VarSameValues(OrgId, Chosen);
}

void TvkcOrgLookupBox::ClearDependents() {
  for (auto& D : FDependents)
    if (!VarIsEmptyValue(EditorValue(D->Edit()))) D->Edit()->SetEditValueAsTyped(Variant::Null(), true);
}

void TvkcOrgLookupBox::Changed() {
  // Lists are filtered before OnChange, so a listener finds them already matching the new
  // organisation.
  for (auto& D : FDependents) D->Refilter();
  if (OnChange) OnChange(this);
}

void TvkcOrgLookupBox::OrgEditValueChanged(TgarCustomEdit* Sender) {
  if (FRestoring) return;
  TgarCustomEdit* E = GetOrgEdit();
  const Variant Org = EditorValue(E);
  // Moving to another record also changes the editor, and must not empty the dependents of that
  // record.
  if (HostEditing() && IsUserChange(E)) {
    if (!VarIsEmptyValue(Org)) {
      ClearDependents();
    } else if (!VkcCanAccessFullOrgList()) {
      ShowError("Поле не может быть пустым");
      // Holds FRestoring true for this scope, so the change caused by putting the value back
      // returns at the top of this handler.
      const TpulRestoreValue Restoring(FRestoring, true);
      E->SetEditValueAsTyped(FPrevOrg, true);
    }
  }
  // Read again, because Org is out of date after a restore: with 10 before and a refused emptying,
  // Org is Null but the editor shows 10.
  FPrevOrg = EditorValue(E);
  if (FPrevOrgChanged) FPrevOrgChanged(Sender);
  Changed();
}

void TvkcOrgLookupBox::Init(TgarDBLookupComboBox* Edit, TDataSet* OrgSource, const std::string& FieldName,
                            bool NoFilter) {
  TgarCustomEdit* OrgEdit = GetOrgEdit();
  if (!Edit || isHidden() || !OrgEdit || OrgEdit->isHidden()) return;
  FDependents.push_back(std::make_unique<TvkcOrgDependedControl>(
      this, Edit, OrgSource, FieldName.empty() ? GetDefaultFieldName() : FieldName, NoFilter, nullptr));
  TvkcOrgDependedControl* Control = FDependents.back().get();
  // The raw pointer stays valid when FDependents grows, since the vector moves only the
  // unique_ptrs. With this as context, Qt drops the connection when the box is destroyed.
  connect(Edit, &QObject::destroyed, this, [this, Control] { DropDependent(Control); });
}

// Runs from the editor's QObject destructor, when its derived parts are already gone, so Detach
// must come before erase or the control's destructor would write to them.
void TvkcOrgLookupBox::DropDependent(TvkcOrgDependedControl* Control) {
  for (auto It = FDependents.begin(); It != FDependents.end(); ++It)
    if (It->get() == Control) {
      // The editor is gone: there is nothing to give back to it.
      Control->Detach();
      FDependents.erase(It);
      return;
    }
}

void TvkcOrgLookupBox::InitWithCallback(TgarDBLookupComboBox* Edit, bool NoFilter, const std::string& FieldName,
                                        TvkcOrgDependedControl::TRootOrgCallback Callback) {
  TgarCustomEdit* OrgEdit = GetOrgEdit();
  if (!Edit || isHidden() || !OrgEdit || OrgEdit->isHidden()) return;
  FDependents.push_back(std::make_unique<TvkcOrgDependedControl>(
      this, Edit, nullptr, FieldName.empty() ? GetDefaultFieldName() : FieldName, NoFilter, std::move(Callback)));
  TvkcOrgDependedControl* Control = FDependents.back().get();
  connect(Edit, &QObject::destroyed, this, [this, Control] { DropDependent(Control); });
}

// ---- the main organisation box ----------------------------------------------------------------------

TvkcRootOrgLookupBox::TvkcRootOrgLookupBox(QWidget* Parent) : TvkcOrgLookupBox(Parent) {
  setObjectName("vkcRootOrgLookupBox");
  lRootOrg = new QLabel("Главная организация:", this);
  lRootOrg->setObjectName("lRootOrg");
  eRootOrgId = RootOrgEditorHook() ? RootOrgEditorHook()(this) : nullptr;
  if (!eRootOrgId) {
    auto* Plain = new TgarDBLookupComboBox(this);
    if (TvkcCommonData* Vkc = vkcCommonData()) {
      TgarLookupComboBoxProperties* P = Plain->GetProperties();
      // The full list supplies the displayed name and the drop-down its own choices, so a value
      // absent from the drop-down can still show its name.
      if (TgarClientDataSource* Orgs = Vkc->FindLookup("cdsOrgLookup")) P->SetListSource(Orgs->DataSource());
      if (TgarClientDataSource* Roots = Vkc->FindLookup("cdsRootOrgActiveLookup")) P->SetDropDownListSource(Roots->DataSource());
      P->SetKeyFieldNames("Id");
      P->SetListFieldNames("ShortName");
    }
    eRootOrgId = Plain;
  }
  eRootOrgId->setObjectName("eRootOrgId");
  lRootOrg->setBuddy(eRootOrgId);
  // A user who may choose any main organisation sees the others in grey.
  eRootOrgId->OnGetLookupStyle = [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
    if (!VkcCanAccessFullOrgList()) return nullptr;
    const Variant Own = VkcUserRootOrgId(), Root = C->GetRecordKey(Record);
    return !VarIsEmptyValue(Own) && !VarIsEmptyValue(Root) && !VarSameValues(Own, Root) ? &GarForeignStyle() : nullptr;
  };
  // Virtual calls in this constructor reach this class's overrides, so the read-only rule is
  // applied too; the editor must already be set.
  HookOrgEdit();
  ArrangeControls();
}

TvkcRootOrgLookupBox::~TvkcRootOrgLookupBox() {
  // Has to happen here, while GetOrgEdit still answers, and before unbinding, so that a value
  // change caused by unbinding does not reach the box.
  UnhookOrgEdit();
  if (TgarDBEditDataBinding* B = RootOrgBinding()) B->SetDataSource(nullptr);
}

TgarDBEditDataBinding* TvkcRootOrgLookupBox::RootOrgBinding() const {
  auto* DB = dynamic_cast<IgarDBEditor*>(eRootOrgId);
  return DB ? DB->GetDataBinding() : nullptr;
}

// The box reads the hook once, in its constructor, so it must be set before the box is created.
TvkcRootOrgEditorHook& RootOrgEditorHook() {
  static TvkcRootOrgEditorHook Hook;
  return Hook;
}

TgarCustomEdit* TvkcRootOrgLookupBox::GetOrgEdit() { return eRootOrgId; }

void TvkcRootOrgLookupBox::HookOrgEdit() {
  TvkcOrgLookupBox::HookOrgEdit();
  // Only a user who may work with documents of other main organisations chooses another one.
  SetEditorReadOnly(eRootOrgId, !VkcCanAccessFullOrgList());
}

int TvkcRootOrgLookupBox::ArrangeControls() {
  const int W = std::max(width(), 120);
  const int LH = lRootOrg->sizeHint().height();
  lRootOrg->setGeometry(0, 0, W, LH);
  eRootOrgId->setGeometry(0, LH + 2, W, eRootOrgId->sizeHint().height());
  // bottom() is the last row inside the rectangle, hence the 1: a label 16 high and an editor 24
  // high put the editor at 18, its bottom at 41 and the answer at 42.
  return eRootOrgId->geometry().bottom() + 1;
}

void TvkcRootOrgLookupBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ArrangeControls();
}
