// The tour operator's reference-book items the order book library names: application documents,
// sub-documents and security objects of the reference-book data module ("adOrderBook",
// "asdAbodeOrder", "asoOrderBookChangeCost", ...). The module installs a resolver while it exists;
// the library asks it by component name and compares the items it gets by identity.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TgarApplicationItem;
class Variant;

using TvkoReferenceBookItemResolver = std::function<TgarApplicationItem*(const std::string& Name)>;
TvkoReferenceBookItemResolver& VkoReferenceBookItemResolver();
// The item of that name, nullptr when no module is installed or it has no such item.
TgarApplicationItem* FindVkoReferenceBookItem(const std::string& Name);
// Whether Item is the module's item of that name (a module without such an item: Item's own
// component name decides, so that items made outside the module still match by name).
bool IsVkoReferenceBookItem(const TgarApplicationItem* Item, const std::string& Name);
// The item's caption, else the given default.
std::string VkoReferenceBookCaption(const std::string& Name, const std::string& Default);
// Whether the logged-in user holds the privilege bits on the named security object (the
// framework's privileges; no default privileges). Without a framework there is no user: False.
bool HasVkoReferenceBookPrivilege(const std::string& Name, uint32_t Privileges);
// Whether a responsible editor lists the employee: the user's own employee, the one chosen
// already, or anyone for a user who may make another employee responsible.
bool IsResponsibleListed(const Variant& EmployeeId, const Variant& OwnEmployeeId, const Variant& CurrentValue,
                         bool MayChooseOthers);

// The kind of the application environment: 1 in the agency edition (an agent is logged in), else 0;
// a hook, when set, answers instead.
std::function<int32_t()>& ApplicationEnvironmentKindHook();
int32_t GetApplicationEnvironmentKind();
