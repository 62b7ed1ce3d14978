// The reference lookups of the tourism common data module, reached by their component names
// ("cdsCurrencyLookup", "cdsOrgLookup", ...), and the process-wide switches of the tourism layer.
//
// The tourism helpers take no data module: the module that owns the lookups registers each of
// them here when it is created and unregisters them when it goes, so that the helpers (and their
// tests, over small in-memory datasets) reach them by name.
//
//   RegisterVkcLookup("cdsCurrencyLookup", &Currencies);
//   TpulCustomClientDataSet& Currencies = VkcLookup("cdsCurrencyLookup");
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"

class TpulCustomClientDataSet;

// The error of the tourism layer's own checks (period and record validation, lookups).
class EvkcException : public Exception {
public:
  using Exception::Exception;
};

// Names compare without regard to case, like component names. A second registration of a name
// replaces the first; a null dataset unregisters it.
void RegisterVkcLookup(const std::string& Name, TpulCustomClientDataSet* DataSet);
void UnregisterVkcLookup(const std::string& Name);
// Forgets every lookup (the owning module's shutdown, tests).
void UnregisterAllVkcLookups();
// The lookup, or nullptr when none is registered under the name.
TpulCustomClientDataSet* FindVkcLookup(const std::string& Name);
// The lookup; raises EvkcException "vkcCommonData: справочник '%s' не найден" when it is missing.
TpulCustomClientDataSet& VkcLookup(const std::string& Name);
// The lookup opened when it was closed.
TpulCustomClientDataSet& VkcOpenLookup(const std::string& Name);

// The program's current data language (the language manager's, else the default "EN").
TpulLanguageId VkcCurrentLanguage();

// The display name of a language (the language manager's list, installed with it); the code
// itself while none is installed.
std::function<std::string(TpulLanguageId Language)>& LanguageDisplayNameHook();
std::string VkcLanguageDisplayName(TpulLanguageId Language);

// The warning box with OK and Cancel (DefaultButton 1 or 2), installed by the user interface;
// without it nothing can be confirmed.
std::function<bool(const std::string& Text, int32_t DefaultButton)>& ConfirmWarningHook();

// Switches that the agency edition sets at start-up: lists show only groups that are not
// internal; check combos, lookup lists and hints show full names instead of short codes; the
// tourism start-up warns a user who is no employee.
struct TvkcSwitches {
  bool HideInternalGroups = false;
  bool ShowFullNames = false;
  bool WarnUserWithoutEmployee = true;
};
TvkcSwitches& VkcSwitches();

class TpulCustomLocalDatabase;
// Hooks of the agency edition, called when the tourism common data module is created, before any
// cache is synchronised: they may change the partner, juridical person and bank lookups' provider,
// parameters or local database (none when the module reads an in-process server).
using TvkcLookupSetupHook = std::function<void(TpulCustomClientDataSet& Lookup, TpulCustomLocalDatabase* Cache)>;
struct TvkcLookupSetupHooks {
  TvkcLookupSetupHook Partner, JuridicalPerson, Bank;
};
TvkcLookupSetupHooks& VkcLookupSetupHooks();
// Hooks of the agency edition called with the lookup after the partner lookup opens or refreshes
// (before the partner contract loader reads the partners again) and after the juridical person
// and bank lookups refresh.
using TvkcLookupLoadedHook = std::function<void(TpulCustomClientDataSet& Lookup)>;
struct TvkcLookupLoadedHooks {
  TvkcLookupLoadedHook Partner, JuridicalPerson, Bank;
};
TvkcLookupLoadedHooks& VkcLookupLoadedHooks();
