// The session's three languages: the data language (multi-language values are shown and edited
// in it), the user-interface language (which resource texts the program shows) and the format
// language (numbers and dates). It knows the system's languages, keeps the list of languages the
// server offers, switches the thread's format locale and the resource modules when they change,
// and tells registered handlers. A language is a packed three-letter code ("RUS", "ENU"); 0 is
// the default (the system's).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

// Told after every change: the previous effective data language and the three as stored.
using TgarLanguageChangeHandler = void (*)(TpulLanguageId Previous, TpulLanguageId Language,
                                           TpulLanguageId UILanguage, TpulLanguageId FormatLanguage);

struct TgarAvailableLanguage {
  TpulLanguageId Code = 0, UILanguage = 0, FormatLanguage = 0;
  Variant Names;  // multi-language
};

class TgarLanguageManager {
public:
  TgarLanguageManager();
  ~TgarLanguageManager();
  TgarLanguageManager(const TgarLanguageManager&) = delete;
  TgarLanguageManager& operator=(const TgarLanguageManager&) = delete;

  TpulLanguageId Language() const { return FLanguage; }
  TpulLanguageId UILanguage() const { return FUILanguage; }
  TpulLanguageId FormatLanguage() const { return FFormatLanguage; }
  TpulLanguageId SystemLanguage() const { return FSystemLanguage; }
  TpulLanguageId SystemUILanguage() const { return FSystemUILanguage; }
  const std::u16string& LanguageName() const { return FLanguageName; }

  // The stored language, or the system's one when it is 0.
  TpulLanguageId GetLanguage() const { return FLanguage ? FLanguage : FSystemLanguage; }
  TpulLanguageId GetUILanguage() const { return FUILanguage ? FUILanguage : FSystemUILanguage; }
  TpulLanguageId GetFormatLanguage() const { return FFormatLanguage ? FFormatLanguage : FSystemLanguage; }

  void SetLanguages(TpulLanguageId Language, TpulLanguageId UILanguage, TpulLanguageId FormatLanguage,
                    const Variant& Names);
  void GetSystemLanguages(TpulLanguageId& Language, TpulLanguageId& UILanguage, TpulLanguageId& FormatLanguage,
                          std::string& Name) const;
  // The thread's format locale becomes that of GetFormatLanguage.
  void ApplyFormatLocale();
  // Fixes the UI language, detects the system languages again, applies the format locale and
  // reloads the program's format settings (start-up).
  void RefreshSystemLanguages();

  // A routine registered twice keeps its first place and is called once.
  void AddChangeHandler(TgarLanguageChangeHandler Handler);
  void RemoveChangeHandler(TgarLanguageChangeHandler Handler);

  // The server's languages: Begin locks and empties the list, End unlocks.
  static void BeginAvailableLanguages();
  static void RegisterAvailableLanguage(TpulLanguageId Code, TpulLanguageId UILanguage, TpulLanguageId FormatLanguage,
                                        const Variant& Names);
  static void EndAvailableLanguages();
  static std::vector<TgarAvailableLanguage> AvailableLanguages();
  // One line per available language: its name in the current data language, with its code.
  void GetLanguageList(std::vector<std::pair<std::u16string, TpulLanguageId>>& Strings) const;
  // Code 0 stands for the system language. An exact code (any case) wins; else, unless
  // ExactOnly, the first entry with the same first two letters, replaced by a later entry whose
  // code has only those two letters. On success Code becomes the entry's code.
  bool FindAvailableLanguage(TpulLanguageId& Code, bool ExactOnly, TpulLanguageId& UILanguage,
                             TpulLanguageId& FormatLanguage, Variant& Names) const;
  bool FindAvailableLanguageName(TpulLanguageId& Code, bool ExactOnly, TpulLanguageId& UILanguage,
                                 TpulLanguageId& FormatLanguage, std::u16string& Name) const;

  // Tests: the program's own resource language and the system language otherwise detected.
  static void SetDetectionOverride(std::function<TpulLanguageId()> SystemLanguage,
                                   std::function<TpulLanguageId()> ProgramLanguage);

private:
  void DetectSystemLanguages();
  TpulLanguageId FLanguage = 0;
  std::u16string FLanguageName;
  TpulLanguageId FUILanguage = 0;
  TpulLanguageId FFormatLanguage = 0;
  TpulLanguageId FSystemLanguage = 0;
  TpulLanguageId FSystemUILanguage = 0;
  std::vector<TgarLanguageChangeHandler> FHandlers;
};

// The thread's format locale (a packed language code; 0 until a language manager sets one).
TpulLanguageId ThreadFormatLanguage();
// Told on the main thread whenever the format locale is applied: the user interface's own locale
// (dates and numbers its editors show) follows it.
using TgarFormatLocaleHook = std::function<void(TpulLanguageId FormatLanguage)>;
TgarFormatLocaleHook& FormatLocaleHook();
// The locale identifier of a language code (0 when unknown).
uint32_t LanguageToLocale(TpulLanguageId Language);

// The language manager that applies (the session's), installed by the client application.
using TgarLanguageManagerLookup = std::function<TgarLanguageManager*()>;
void SetLanguageManagerLookup(TgarLanguageManagerLookup Lookup);
TgarLanguageManager* GetLanguageManager();
// The current data language: the language manager's, else the thread locale's.
TpulLanguageId GetCurrentLanguage();
// Installs GetCurrentLanguage as the program's data-language function (start-up), and removes it.
void InitializeLanguageManager();
void FinalizeLanguageManager();
