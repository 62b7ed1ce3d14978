#include "orders/model/vkoReferenceBookItems.h"

#include "framework/garAppFramework.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "session/garClientApplication.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/zepEnvironment.h"

TvkoReferenceBookItemResolver& VkoReferenceBookItemResolver() { return OrderModelHooks().ReferenceBookItem; }

TgarApplicationItem* FindVkoReferenceBookItem(const std::string& Name) {
  const auto& Resolver = VkoReferenceBookItemResolver();
  return Resolver ? Resolver(Name) : nullptr;
}

bool IsVkoReferenceBookItem(const TgarApplicationItem* Item, const std::string& Name) {
  if (!Item) return false;
  if (TgarApplicationItem* Known = FindVkoReferenceBookItem(Name)) return Known == Item;
  return AnsiSameText(Item->Name(), Name);
}

std::string VkoReferenceBookCaption(const std::string& Name, const std::string& Default) {
  if (TgarApplicationItem* Item = FindVkoReferenceBookItem(Name); Item && !Item->Caption().empty()) return Item->Caption();
  return Default;
}

bool HasVkoReferenceBookPrivilege(const std::string& Name, uint32_t Privileges) {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  if (!Framework) return false;
  // A right asked by its object's identifier ("{76169F3B-…}") is the session's privilege on that
  // object, not an item of that name (none has one: only full access passed).
  if (TGUID ObjectID; !Name.empty() && Name.front() == '{' && TryTextToGUID(Name, ObjectID))
    return HasPrivileges(Framework, ObjectID, Privileges, 0);
  TgarApplicationItem* Item = FindVkoReferenceBookItem(Name);
  if (!Item) return Framework->FullAccess();
  return HasPrivileges(Framework, Item->ObjectGUID(), Privileges, 0);
}

std::function<int32_t()>& ApplicationEnvironmentKindHook() { return OrderModelHooks().ApplicationEnvironmentKind; }

int32_t GetApplicationEnvironmentKind() {
  const auto& Hook = ApplicationEnvironmentKindHook();
  if (Hook) return Hook();
  // One program serves the operator's employees and the agents: a logged-in agent works in the
  // agency edition. The session's loads tell who logged in; asked before them, they run first.
  RunDeferredSessionLoads();
  std::shared_ptr<TzepEnvironment> Agent = ZepEnvironment();
  return Agent->IsLoaded() && Agent->GetCustomerKind() != zakNone ? 1 : 0;
}

bool IsResponsibleListed(const Variant& EmployeeId, const Variant& OwnEmployeeId, const Variant& CurrentValue,
                         bool MayChooseOthers) {
  if (MayChooseOthers) return true;
  auto Same = [&](const Variant& Other) { return !VarIsEmptyValue(Other) && !VarIsEmptyValue(EmployeeId) && VarSameValues(EmployeeId, Other); };
  return Same(OwnEmployeeId) || Same(CurrentValue);
}
