/*
 * Works out which data, interface and format languages apply and spreads a change of them through
 * the process. The constructor detects the system's languages, and a stored 0 falls back to them.
 * SetLanguages stores the three values, then applies the thread's format locale, switches the
 * resource modules, sends the settings message and calls the handlers, in that order. The list of
 * available languages is shared by the whole process under one lock; it is filled between
 * BeginAvailableLanguages and EndAvailableLanguages, and the Find methods search a copy of it.
 */
#include "framework/garLanguageManager.h"

#include <cstdlib>

#include <algorithm>
#include <mutex>

#include "runtime/pulFormat.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindows.h"
#include "runtime/pulWindowsVersion.h"

namespace {

constexpr uint32_t WM_SETTINGCHANGE = 0x001A;

// The mutex is recursive because RegisterAvailableLanguage locks it again while the same thread
// still holds it from BeginAvailableLanguages; a plain mutex does not allow that.
struct TAvailable {
  std::recursive_mutex Lock;
  std::vector<TgarAvailableLanguage> List;
};

TAvailable& Available() {
  static TAvailable A;
  return A;
}

// Each thread has its own value, so ApplyFormatLocale changes only the thread that calls it;
// another thread keeps 0 until it calls it too.
thread_local TpulLanguageId ThreadLocale = 0;

std::function<TpulLanguageId()>& SystemOverride() {
  static std::function<TpulLanguageId()> F;
  return F;
}
std::function<TpulLanguageId()>& ProgramOverride() {
  static std::function<TpulLanguageId()> F;
  return F;
}

// The language of the program's own resources (its version block); Russian when it has none.
TpulLanguageId ProgramResourceLanguage() {
  if (ProgramOverride()) return ProgramOverride()();
  try {
    return GetLocaleAbbreviation(GetProgramFileName());
  } catch (...) {
    return LanguageCodeToId("RUS");
  }
}

// Whether the locale settings name a language at all: unset, "C" and "POSIX" do not.
bool LocaleNamesALanguage() {
  // The first variable that is set and not empty decides alone. With LC_ALL=C.UTF-8 and
  // LANG=ru_RU.UTF-8 the name is cut at the dot to C and the answer is false; LANG is not looked
  // at.
  for (const char* Var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* V = std::getenv(Var);
    if (!V || !*V) continue;
    std::string Name = V;
    if (const size_t At = Name.find_first_of(".@"); At != std::string::npos) Name.resize(At);
    return !Name.empty() && Name != "C" && Name != "POSIX";
  }
  return false;
}

// A system whose locale names no language (a service's or a container's) gets the program's own
// language, not the C locale's English.
TpulLanguageId SystemLocaleLanguage() {
  if (SystemOverride()) return SystemOverride()();
  return LocaleNamesALanguage() ? GetThreadLocaleAbbreviation() : ProgramResourceLanguage();
}

bool SameFirstTwo(TpulLanguageId A, TpulLanguageId B) {
  const std::string CA = LanguageIdToCode(A), CB = LanguageIdToCode(B);
  return CA.size() >= 2 && CB.size() >= 2 && AnsiSameText(CA.substr(0, 2), CB.substr(0, 2));
}

bool SameCode(TpulLanguageId A, TpulLanguageId B) { return AnsiSameText(LanguageIdToCode(A), LanguageIdToCode(B)); }

TgarLanguageManagerLookup& Lookup() {
  static TgarLanguageManagerLookup L;
  return L;
}

}  // namespace

TpulLanguageId ThreadFormatLanguage() { return ThreadLocale; }

TgarFormatLocaleHook& FormatLocaleHook() {
  static TgarFormatLocaleHook H;
  return H;
}

uint32_t LanguageToLocale(TpulLanguageId Language) { return Language ? LanguageCodeToLCID(Language) : 0; }

TgarLanguageManager::TgarLanguageManager() {
  SetResourceModuleFolder(GetSiblingFileName(GetProgramFileName(), "Intl"));
  DetectSystemLanguages();
}

// The list is static, so destroying one manager empties it for the whole process; this waits while
// another thread is between Begin and End.
TgarLanguageManager::~TgarLanguageManager() {
  std::lock_guard<std::recursive_mutex> Guard(Available().Lock);
  Available().List.clear();
}

// The system language serves as UI language only when the program has texts for it: its own
// resources share the first two letters, or a resource module exists. With system ENU, program RUS
// and no module, FSystemUILanguage becomes RUS. A program override skips the module search,
// leaving just the comparison of letters.
void TgarLanguageManager::DetectSystemLanguages() {
  FSystemLanguage = SystemLocaleLanguage();
  const TpulLanguageId Program = ProgramResourceLanguage();
  bool Has = SameFirstTwo(Program, FSystemLanguage);
  if (!Has && !ProgramOverride()) {
    try {
      Has = HasResourceModuleForLanguage(FSystemLanguage, GetProgramFileName());
    } catch (...) {
      Has = false;
    }
  }
  FSystemUILanguage = Has ? FSystemLanguage : Program;
}

void TgarLanguageManager::SetLanguages(TpulLanguageId Language, TpulLanguageId UILanguage,
                                       TpulLanguageId FormatLanguage, const Variant& Names) {
  // Read before the fields change: once FLanguage is set, GetLanguage returns the new language,
  // which the name look-up below relies on.
  const TpulLanguageId Previous = GetLanguage();
  FLanguage = Language;
  FUILanguage = UILanguage;
  FFormatLanguage = FormatLanguage;
  FLanguageName = GetMLText(Names, GetLanguage(), false);
  ApplyFormatLocale();
  if (IsMainThread()) SwitchResourceModules(GetUILanguage());
  SendMessageToThreadWindows(WM_SETTINGCHANGE, 0, "intl");
  // The loop runs over a copy, so a handler may add or remove handlers, itself included, without
  // upsetting the iteration; such changes count from the next call.
  const std::vector<TgarLanguageChangeHandler> Handlers = FHandlers;
  for (TgarLanguageChangeHandler H : Handlers) H(Previous, FLanguage, FUILanguage, FFormatLanguage);
}

void TgarLanguageManager::GetSystemLanguages(TpulLanguageId& Language, TpulLanguageId& UILanguage,
                                             TpulLanguageId& FormatLanguage, std::string& Name) const {
  Language = FSystemLanguage;
  UILanguage = FSystemUILanguage;
  FormatLanguage = FSystemLanguage;
  Name.clear();
  const std::string Code = LanguageIdToCode(FSystemLanguage);
  for (const TpulLanguageInfo& L : GetInstalledLanguages())
    if (AnsiSameText(L.Abbreviation, Code)) {
      Name = L.Name;
      break;
    }
}

void TgarLanguageManager::ApplyFormatLocale() {
  ThreadLocale = GetFormatLanguage();
  if (IsMainThread() && FormatLocaleHook()) FormatLocaleHook()(ThreadLocale);
}

void TgarLanguageManager::RefreshSystemLanguages() {
  // Pins the UI language before detection can change its fallback. With 0 stored and a system UI
  // language of RUS, FUILanguage becomes RUS and stays so even if detection now finds ENU; a data
  // or format language of 0 does follow the new system language.
  FUILanguage = GetUILanguage();
  DetectSystemLanguages();
  ApplyFormatLocale();
  // The program's own settings stay; the locale's second reading follows the format language.
  if (IsMainThread()) ThreadLocaleFormatSettings() = LanguageCodeToFormatSettings(GetFormatLanguage());
}

void TgarLanguageManager::AddChangeHandler(TgarLanguageChangeHandler Handler) {
  if (Handler && std::find(FHandlers.begin(), FHandlers.end(), Handler) == FHandlers.end()) FHandlers.push_back(Handler);
}

void TgarLanguageManager::RemoveChangeHandler(TgarLanguageChangeHandler Handler) {
  FHandlers.erase(std::remove(FHandlers.begin(), FHandlers.end(), Handler), FHandlers.end());
}

// Returns with the mutex held. The same thread has to call EndAvailableLanguages on every path, or
// other threads block in AvailableLanguages and the Find methods.
void TgarLanguageManager::BeginAvailableLanguages() {
  Available().Lock.lock();
  Available().List.clear();
}

void TgarLanguageManager::RegisterAvailableLanguage(TpulLanguageId Code, TpulLanguageId UILanguage,
                                                    TpulLanguageId FormatLanguage, const Variant& Names) {
  std::lock_guard<std::recursive_mutex> Guard(Available().Lock);
  Available().List.push_back({Code, UILanguage, FormatLanguage, Names});
}

void TgarLanguageManager::EndAvailableLanguages() { Available().Lock.unlock(); }

std::vector<TgarAvailableLanguage> TgarLanguageManager::AvailableLanguages() {
  std::lock_guard<std::recursive_mutex> Guard(Available().Lock);
  return Available().List;
}

void TgarLanguageManager::GetLanguageList(std::vector<std::pair<std::u16string, TpulLanguageId>>& Strings) const {
  Strings.clear();
  for (const TgarAvailableLanguage& L : AvailableLanguages())
    Strings.emplace_back(GetMLText(L.Names, GetLanguage(), false), L.Code);
}

bool TgarLanguageManager::FindAvailableLanguage(TpulLanguageId& Code, bool ExactOnly, TpulLanguageId& UILanguage,
                                                TpulLanguageId& FormatLanguage, Variant& Names) const {
  const TpulLanguageId Wanted = Code ? Code : FSystemLanguage;
  const std::vector<TgarAvailableLanguage> List = AvailableLanguages();
  const TgarAvailableLanguage* Found = nullptr;
  for (const auto& L : List)
    if (SameCode(L.Code, Wanted)) {
      Found = &L;
      break;
    }
  if (!Found && !ExactOnly) {
    for (const auto& L : List) {
      if (!SameFirstTwo(L.Code, Wanted)) continue;
      // Wanted ENG with ENU and then EN in the list: ENU is taken first and EN replaces it. With
      // EN before ENU, EN stays, since ENU has three letters.
      if (!Found) Found = &L;
      else if (LanguageIdToCode(L.Code).size() == 2) Found = &L;
    }
  }
  // The parameters are untouched on failure, so Code keeps the caller's value, 0 included.
  if (!Found) return false;
  Code = Found->Code;
  UILanguage = Found->UILanguage;
  FormatLanguage = Found->FormatLanguage;
  Names = Found->Names;
  return true;
}

bool TgarLanguageManager::FindAvailableLanguageName(TpulLanguageId& Code, bool ExactOnly, TpulLanguageId& UILanguage,
                                                    TpulLanguageId& FormatLanguage, std::u16string& Name) const {
  Variant Names;
  if (!FindAvailableLanguage(Code, ExactOnly, UILanguage, FormatLanguage, Names)) return false;
  Name = GetMLText(Names, GetLanguage(), false);
  return true;
}

// Affects later detections only: an existing manager keeps its system languages until
// RefreshSystemLanguages. Empty functions bring back normal detection.
void TgarLanguageManager::SetDetectionOverride(std::function<TpulLanguageId()> SystemLanguage,
                                               std::function<TpulLanguageId()> ProgramLanguage) {
  SystemOverride() = std::move(SystemLanguage);
  ProgramOverride() = std::move(ProgramLanguage);
}

void SetLanguageManagerLookup(TgarLanguageManagerLookup L) { Lookup() = std::move(L); }

TgarLanguageManager* GetLanguageManager() { return Lookup() ? Lookup()() : nullptr; }

TpulLanguageId GetCurrentLanguage() {
  if (TgarLanguageManager* M = GetLanguageManager()) return M->GetLanguage();
  return GetThreadLocaleAbbreviation();
}

// The manager is looked up on each call of the hook, so one installed or replaced later is picked
// up.
void InitializeLanguageManager() { SetDataLanguageHook([] { return GetCurrentLanguage(); }); }

void FinalizeLanguageManager() { SetDataLanguageHook(nullptr); }
