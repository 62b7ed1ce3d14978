#include "tourism/common/vkcEnvironment.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "session/garClientApplication.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

Variant KeyLookup(const std::string& LookupName, const Variant& Key, const std::string& Field) {
  if (VarIsEmptyValue(Key)) return Variant::Null();
  TpulCustomClientDataSet* Lookup = FindVkcLookup(LookupName);
  if (!Lookup) return Variant::Null();
  if (!Lookup->Active()) Lookup->Open();
  Variant Value;
  if (!Lookup->LookupValues(KeyFieldsMarker, Key, Field, 0, Value)) return Variant::Null();
  return Value;
}

}  // namespace

// ---- the employee's environment -----------------------------------------------------------

void TvkcEnvironment::Clear() { FOrgId = Variant::Null(); }

Variant TvkcEnvironment::GetEmployeeId() {
  const Variant Value = GetVariable("EmployeeId");
  if (!VarIsEmptyValue(Value)) return Value;
  TpulCustomClientDataSet* Employees = FindVkcLookup("cdsEmployeeActiveLookup");
  if (!Employees) return Variant::Null();
  if (!Employees->Active()) Employees->Open();
  Variant Id;
  if (!Employees->LookupValues("UserGUID", Variant(GUIDToBracedString(GetUserGUID())), "Id", loCaseInsensitive, Id))
    return Variant::Null();
  return Id;
}

Variant TvkcEnvironment::GetOrgId() {
  Variant Value;
  if (TryGetVariable("OrgId", Value)) return Value;
  if (VarIsEmptyValue(FOrgId)) FOrgId = KeyLookup("cdsEmployeeLookup", GetEmployeeId(), "OrgId");
  return FOrgId;
}

Variant TvkcEnvironment::OrgValue(const std::string& Attribute, const std::string& Field) {
  const Variant Value = GetVariable(Attribute);
  if (!VarIsEmptyValue(Value)) return Value;
  return KeyLookup("cdsOrgLookup", GetOrgId(), Field);
}

Variant TvkcEnvironment::GetExchangeRuleId() { return OrgValue("ExchangeRuleId", "ExchangeRuleId"); }
Variant TvkcEnvironment::GetRootOrgId() { return OrgValue("RootOrgId", "RootOrgId"); }
Variant TvkcEnvironment::GetParentOrgId() { return OrgValue("ParentOrgId", "ParentId"); }
Variant TvkcEnvironment::GetDefaultCurrencyId() { return OrgValue("DefaultCurrencyId", "DefaultCurrencyId"); }
Variant TvkcEnvironment::GetDefaultPricelistId() { return OrgValue("DefaultPricelistId", "DefaultPricelistId"); }

std::function<bool()>& CanAccessFullOrgListHook() {
  static std::function<bool()> Hook;
  return Hook;
}

bool TvkcEnvironment::CanAccessFullOrgList() {
  if (!CanAccessFullOrgListHook())
    throw Exception("PermanentComponent класса 'TvkcReferenceBookData' не найден");
  return CanAccessFullOrgListHook()();
}

// ---- the access rules --------------------------------------------------------------------------

TvkcEmployeeAccessRuleHelper::TvkcEmployeeAccessRuleHelper() {
  FRules.SetName("EmployeeAccessRules");
  FRules.FieldDefs().Add("Id", ftInteger, 0, true).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  FRules.FieldDefs().Add("DocumentType", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  FRules.FieldDefs().Add("AllowModify", ftBoolean, 0, true);
  FRules.SetIndexFieldNames("Id;DocumentType");
  FRules.CreateDataSet();
  FRules.SetLogChanges(false);
}

bool TvkcEmployeeAccessRuleHelper::FindRule(const Variant& Id, const Variant& DocumentType, bool& AllowModify) {
  Variant Value;
  if (!FRules.LookupValues("Id;DocumentType", VarArrayOf({Id, DocumentType}), "AllowModify", 0, Value)) return false;
  AllowModify = VarToBoolOrFalse(Value);
  return true;
}

void TvkcEmployeeAccessRuleHelper::AddRule(const Variant& Id, const Variant& DocumentType,
                                           const Variant& AllowModify) {
  const bool Allow = AllowModify.IsNull() ? false : AllowModify.AsBoolean();
  bool Stored = false;
  if (FindRule(Id, DocumentType, Stored)) {
    if (Allow && !Stored && FRules.Locate("Id;DocumentType", VarArrayOf({Id, DocumentType}), 0)) {
      FRules.Edit();
      FRules.FieldByName("AllowModify")->SetAsBoolean(true);
      FRules.Post();
    }
    return;
  }
  FRules.Append();
  FRules.FieldByName("Id")->SetValue(Id);
  FRules.FieldByName("DocumentType")->SetValue(DocumentType.IsNull() ? Variant::Null() : DocumentType);
  FRules.FieldByName("AllowModify")->SetAsBoolean(Allow);
  FRules.Post();
}

namespace {

struct TPair {
  Variant Id, Parent;
};

// The Id and a second field of every record of the lookup, read on a clone so that the shared
// lookup keeps its position and filter; false when the clone cannot be opened.
bool ReadPairs(const std::string& LookupName, const std::string& SecondField, std::vector<TPair>& Pairs) {
  TpulCustomClientDataSet* Lookup = FindVkcLookup(LookupName);
  if (!Lookup) return false;
  if (!Lookup->Active()) Lookup->Open();
  TpulClientDataSet Clone;
  Clone.CloneCursor(Lookup, true);
  if (!Clone.Active()) return false;
  for (Clone.First(); !Clone.Eof(); Clone.Next())
    Pairs.push_back({Clone.FieldByName("Id")->Value(), Clone.FieldByName(SecondField)->Value()});
  return true;
}

// The organisation and every organisation below it, breadth-first. An organisation already
// collected is not walked again, so a tree that loops back on itself still ends.
std::vector<int32_t> CollectOrgSubtree(int32_t OrgId, const std::vector<TPair>& Orgs) {
  std::vector<int32_t> List{OrgId};
  std::set<int32_t> Seen{OrgId};
  for (size_t I = 0; I < List.size(); ++I)
    for (const TPair& Org : Orgs)
      if (!VarIsEmptyValue(Org.Parent) && !VarIsEmptyValue(Org.Id) && VarToIntOrZero(Org.Parent) == List[I]) {
        const int32_t Child = VarToIntOrZero(Org.Id);
        if (Seen.insert(Child).second) List.push_back(Child);
      }
  return List;
}

}  // namespace

void TvkcEmployeeAccessRuleHelper::Load(const Variant& Rows) {
  std::vector<TPair> Employees, Orgs;
  const bool Active = ReadPairs("cdsEmployeeLookup", "OrgId", Employees) && ReadPairs("cdsOrgLookup", "ParentId", Orgs);
  FRules.DisableControls();
  struct TEnable {
    TpulClientDataSet& Rules;
    ~TEnable() { Rules.EnableControls(); }
  } Enable{FRules};
  FRules.First();
  while (!FRules.IsEmpty()) FRules.Delete();
  if (!Active || VarIsEmptyValue(Rows)) return;
  if (!VarIsArray(Rows)) throw EvkcException("Неверный формат правил доступа сотрудников");
  const int32_t Low = VarArrayLowBound(Rows, 1), High = VarArrayHighBound(Rows, 1);
  for (int32_t I = Low; I <= High; ++I) {
    const Variant Row = VarArrayGet(Rows, {I});
    if (!VarIsArray(Row) || VarArrayDimCount(Row) != 1 ||
        VarArrayHighBound(Row, 1) - VarArrayLowBound(Row, 1) + 1 < 5)
      throw EvkcException("Неверный формат правил доступа сотрудников");
    const int32_t L = VarArrayLowBound(Row, 1);
    const Variant OrgId = VarArrayGet(Row, {L}), EmployeeId = VarArrayGet(Row, {L + 1});
    const Variant DocumentType = VarArrayGet(Row, {L + 2}), AllowModify = VarArrayGet(Row, {L + 4});
    if (OrgId.IsNull()) {
      for (const TPair& Employee : Employees) AddRule(Employee.Id, DocumentType, AllowModify);
    } else if (EmployeeId.IsNull()) {
      const std::vector<int32_t> Subtree = CollectOrgSubtree(VarToIntOrZero(OrgId), Orgs);
      for (const TPair& Employee : Employees)
        if (!VarIsEmptyValue(Employee.Parent) &&
            std::find(Subtree.begin(), Subtree.end(), VarToIntOrZero(Employee.Parent)) != Subtree.end())
          AddRule(Employee.Id, DocumentType, AllowModify);
    } else {
      AddRule(EmployeeId, DocumentType, AllowModify);
    }
  }
}

bool TvkcEmployeeAccessRuleHelper::CanAccess(const Variant& ResponsibleId, int32_t DocumentType, bool ReadAccess) {
  if (!VarIsEmptyValue(ResponsibleId) && VarSameValues(ResponsibleId, VkcEnvironment()->GetEmployeeId())) return true;
  if (VarIsEmptyValue(ResponsibleId)) return false;  // no rule has an empty Id
  bool AllowModify = false;
  if (FindRule(ResponsibleId, Variant(DocumentType), AllowModify) || FindRule(ResponsibleId, Variant::Null(), AllowModify))
    return ReadAccess || AllowModify;
  return false;
}

// ---- the process-wide objects --------------------------------------------------------------------

namespace {

std::unique_ptr<TvkcEnvironment>& EnvironmentHolder() {
  static std::unique_ptr<TvkcEnvironment> Holder;
  return Holder;
}

std::unique_ptr<TvkcEmployeeAccessRuleHelper>& RulesHolder() {
  static std::unique_ptr<TvkcEmployeeAccessRuleHelper> Holder;
  return Holder;
}

}  // namespace

TvkcEnvironment* VkcEnvironment() {
  RunDeferredSessionLoads();  // the employee's environment is loaded by one of them
  auto& Holder = EnvironmentHolder();
  if (!Holder) Holder = std::make_unique<TvkcEnvironment>();
  return Holder.get();
}

TvkcEmployeeAccessRuleHelper* EmployeeAccessRules() {
  auto& Holder = RulesHolder();
  if (!Holder) Holder = std::make_unique<TvkcEmployeeAccessRuleHelper>();
  return Holder.get();
}

void FinalizeVkcEnvironment() {
  RulesHolder().reset();
  EnvironmentHolder().reset();
}

void LoadEmployeeAccessRules(const Variant& Rows) { EmployeeAccessRules()->Load(Rows); }

bool CanAccessEmployeeDocuments(const Variant& ResponsibleId, int32_t DocumentType, bool ReadAccess) {
  return EmployeeAccessRules()->CanAccess(ResponsibleId, DocumentType, ReadAccess);
}
