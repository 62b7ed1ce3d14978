/*
 * Keeps one process-wide table from component name to dataset pointer, plus the switches and hooks
 * that other layers read or assign through references to static objects. A search goes through
 * FindVkcLookup, which first runs the session's deferred loads; VkcLookup turns a missing name
 * into an exception, and VkcOpenLookup also opens the dataset. The table does not own the
 * datasets, so each must be unregistered before it is destroyed.
 */
#include "tourism/common/vkcCommonLookups.h"

#include <map>

#include "session/garClientApplication.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulLists.h"

namespace {

struct TNameLess {
  bool operator()(const std::string& A, const std::string& B) const { return pulCompareTextIgnoreCase(A, B) < 0; }
};

// Built on first use, so a registration made during the static initialisation of another unit
// still finds a constructed map.
std::map<std::string, TpulCustomClientDataSet*, TNameLess>& Registry() {
  static std::map<std::string, TpulCustomClientDataSet*, TNameLess> Lookups;
  return Lookups;
}

}  // namespace

void RegisterVkcLookup(const std::string& Name, TpulCustomClientDataSet* DataSet) {
  // A null pointer is never stored, so nullptr from FindVkcLookup means that the name has no
  // entry.
  if (!DataSet) {
    UnregisterVkcLookup(Name);
    return;
  }
  Registry()[Name] = DataSet;
}

void UnregisterVkcLookup(const std::string& Name) { Registry().erase(Name); }

void UnregisterAllVkcLookups() { Registry().clear(); }

TpulCustomClientDataSet* FindVkcLookup(const std::string& Name) {
  // A lookup asked for before the session's deferred loads ran: they run now.
  RunDeferredSessionLoads();
  // Uses find because operator[] would leave a null entry behind for an unknown name.
  auto It = Registry().find(Name);
  return It == Registry().end() ? nullptr : It->second;
}

TpulCustomClientDataSet& VkcLookup(const std::string& Name) {
  if (TpulCustomClientDataSet* DataSet = FindVkcLookup(Name)) return *DataSet;
  throw EvkcException("vkcCommonData: справочник '" + Name + "' не найден");
}

TpulCustomClientDataSet& VkcOpenLookup(const std::string& Name) {
  TpulCustomClientDataSet& DataSet = VkcLookup(Name);
  if (!DataSet.Active()) DataSet.Open();
  return DataSet;
}

TvkcSwitches& VkcSwitches() {
  static TvkcSwitches Switches;
  return Switches;
}

TpulLanguageId VkcCurrentLanguage() {
  if (const auto& Hook = DataLanguageHook()) return Hook();
  return DefaultLanguageId();
}

std::function<std::string(TpulLanguageId Language)>& LanguageDisplayNameHook() {
  static std::function<std::string(TpulLanguageId Language)> Hook;
  return Hook;
}

std::string VkcLanguageDisplayName(TpulLanguageId Language) {
  if (const auto& Hook = LanguageDisplayNameHook()) return Hook(Language);
  return LanguageIdToCode(Language);
}

std::function<bool(const std::string& Text, int32_t DefaultButton)>& ConfirmWarningHook() {
  static std::function<bool(const std::string& Text, int32_t DefaultButton)> Hook;
  return Hook;
}

TvkcLookupSetupHooks& VkcLookupSetupHooks() {
  static TvkcLookupSetupHooks Hooks;
  return Hooks;
}

TvkcLookupLoadedHooks& VkcLookupLoadedHooks() {
  static TvkcLookupLoadedHooks Hooks;
  return Hooks;
}
