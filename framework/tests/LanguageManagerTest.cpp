// The language manager: effective languages from the system's, the server's language list and
// its look-up, change handlers and the thread that changes languages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/garLanguageManager.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindowsVersion.h"

namespace {

// Turns a code such as "RUS" into the numeric id the manager works with, so checks compare ids
// with ids.
TpulLanguageId L(const char* Code) { return LanguageCodeToId(Code); }

// Fixes both detectors, the one for the system's language and the one for the program's own user
// interface language, so results do not hang on the machine's locale. The override is static and
// outlives a manager, which is why TearDown takes it back.
struct TLanguages : ::testing::Test {
  void SetUp() override {
    TgarLanguageManager::SetDetectionOverride([] { return L("RUS"); }, [] { return L("RUS"); });
  }
  void TearDown() override { TgarLanguageManager::SetDetectionOverride(nullptr, nullptr); }
  // Registers the list between the Begin and End calls, in the order given. One code serves as
  // language, user interface language and format language alike, and its name is stored for
  // Russian, the system language of the fixture.
  static void Fill(std::initializer_list<const char*> Codes) {
    TgarLanguageManager::BeginAvailableLanguages();
    for (const char* C : Codes) {
      Variant Names;
      // The range constructor widens each char to a char16_t, which is right for ASCII codes such
      // as these: "DEU" gives "Язык DEU".
      SetMLText(Names, L("RUS"), u"Язык " + std::u16string(C, C + std::char_traits<char>::length(C)));
      TgarLanguageManager::RegisterAvailableLanguage(L(C), L(C), L(C), Names);
    }
    TgarLanguageManager::EndAvailableLanguages();
  }
};

// At namespace scope because CountChange is a plain function and can capture nothing; a test that
// counts has to set it to zero first.
int Calls = 0;
void CountChange(TpulLanguageId, TpulLanguageId, TpulLanguageId, TpulLanguageId) { ++Calls; }

}  // namespace

TEST_F(TLanguages, DefaultsAreTheSystemLanguages) {
  TgarLanguageManager M;
  EXPECT_EQ(M.GetLanguage(), L("RUS"));
  EXPECT_EQ(M.GetFormatLanguage(), L("RUS"));
  EXPECT_EQ(M.GetUILanguage(), L("RUS"));
  // A German system without German resources shows the program's own (Russian) texts.
  TgarLanguageManager::SetDetectionOverride([] { return L("DEU"); }, [] { return L("RUS"); });
  // The manager already exists, so it has to be told to ask the detectors again. The text and
  // format languages then follow DEU, while the user interface stays with RUS.
  M.RefreshSystemLanguages();
  EXPECT_EQ(M.GetLanguage(), L("DEU"));
  EXPECT_EQ(M.GetUILanguage(), L("RUS"));
  EXPECT_EQ(ThreadFormatLanguage(), L("DEU"));
}

// A locale that names no language (unset, C, POSIX) gives the program's own language.
TEST_F(TLanguages, ALocaleWithoutALanguageGivesTheProgramsOwn) {
  struct Case {
    const char* Lang;  // nullptr: unset
    const char* Expected;
  };
  // "C.UTF-8" shows that an encoding suffix does not turn C into a language, and "de_DE" that a
  // name without a suffix is understood as well.
  const Case Cases[] = {{nullptr, "RUS"}, {"", "RUS"}, {"C", "RUS"}, {"C.UTF-8", "RUS"}, {"POSIX", "RUS"},
                        {"en_US.UTF-8", "ENU"}, {"ru_RU.UTF-8", "RUS"}, {"de_DE", "DEU"}};
  std::map<std::string, std::string> Saved;
  // LC_ALL and LC_MESSAGES outrank LANG in the POSIX look-up, so they are cleared for the cases.
  // Saved holds just the variables that were set; the others stay unset at the end.
  for (const char* Var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* V = std::getenv(Var)) Saved[Var] = V;
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // A null first detector brings back the real reading of the environment, while the second keeps
  // the program's own language at RUS.
  TgarLanguageManager::SetDetectionOverride(nullptr, [] { return L("RUS"); });
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Lang ? C.Lang : "(unset)");
    if (C.Lang) ::setenv("LANG", C.Lang, 1);
    else ::unsetenv("LANG");
    // Made anew after LANG is set, so that no language is carried over from the case before.
    TgarLanguageManager M;
    EXPECT_EQ(LanguageIdToCode(M.GetLanguage()), C.Expected);
  }
  ::unsetenv("LANG");
  for (const auto& [Var, Value] : Saved) ::setenv(Var.c_str(), Value.c_str(), 1);
}

TEST_F(TLanguages, FindAvailableLanguage) {
  TgarLanguageManager M;
  Fill({"RUS", "ENU", "EN", "DEU"});
  struct Case {
    const char* Asked;
    bool ExactOnly;
    const char* Found;  // nullptr: not found
  };
  // Without an exact match the first two letters decide: DEA finds DEU through "DE", and FRA finds
  // nothing. ExactOnly shuts that path for ENG, but "enu" still finds ENU because case does not
  // count.
  const Case Cases[] = {
      {"ENG", false, "EN"},  // a later two-letter code replaces the first two-letter match
      {"ENG", true, nullptr},
      {"enu", true, "ENU"},
      {"DEA", false, "DEU"},
      {"FRA", false, nullptr},
  };
  for (const Case& C : Cases) {
    // Code goes both ways: the language asked for goes in and the one found comes back, so ENG
    // turns into EN.
    TpulLanguageId Code = L(C.Asked), UI = 0, Fmt = 0;
    Variant Names;
    const bool Found = M.FindAvailableLanguage(Code, C.ExactOnly, UI, Fmt, Names);
    EXPECT_EQ(Found, C.Found != nullptr) << C.Asked;
    if (Found) {
      EXPECT_EQ(LanguageIdToCode(Code), C.Found);
      EXPECT_EQ(UI, L(C.Found));
    }
  }
  TpulLanguageId Code = 0, UI = 0, Fmt = 0;  // 0 is the system language
  std::u16string Name;
  ASSERT_TRUE(M.FindAvailableLanguageName(Code, true, UI, Fmt, Name));
  EXPECT_EQ(Code, L("RUS"));
  EXPECT_EQ(Name, u"Язык RUS");
  std::vector<std::pair<std::u16string, TpulLanguageId>> List;
  M.GetLanguageList(List);
  // The list keeps the order of registration, so ENU, registered second, stands at index 1.
  ASSERT_EQ(List.size(), 4u);
  EXPECT_EQ(List[1].first, u"Язык ENU");
  EXPECT_EQ(List[1].second, L("ENU"));
}

TEST_F(TLanguages, HandlersAreCalledOncePerChangeWithTheStoredLanguages) {
  TgarLanguageManager M;
  Calls = 0;
  M.AddChangeHandler(CountChange);
  // Adding the same function again has no effect: the change below is counted once.
  M.AddChangeHandler(CountChange);
  // Static, because a lambda without captures can reach static storage but not the locals of the
  // test.
  static TpulLanguageId Seen[4];
  M.AddChangeHandler([](TpulLanguageId P, TpulLanguageId D, TpulLanguageId U, TpulLanguageId F) {
    Seen[0] = P, Seen[1] = D, Seen[2] = U, Seen[3] = F;
  });
  Variant Names;
  SetMLText(Names, L("ENU"), u"English");
  // ENU, 0 and DEU reach the handler unchanged as its last three values; the 0 is passed as stored
  // and not replaced by the effective language.
  M.SetLanguages(L("ENU"), 0, L("DEU"), Names);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Seen[0], L("RUS"));
  EXPECT_EQ(Seen[1], L("ENU"));
  EXPECT_EQ(Seen[2], 0u);
  EXPECT_EQ(Seen[3], L("DEU"));
  EXPECT_EQ(M.LanguageName(), u"English");
  EXPECT_EQ(ThreadFormatLanguage(), L("DEU"));
  M.RemoveChangeHandler(CountChange);
  // One removal was enough although the handler was added twice, so this change leaves the count
  // at 1.
  M.SetLanguages(0, 0, 0, Variant());
  EXPECT_EQ(Calls, 1);
}

TEST_F(TLanguages, AWorkerThreadChangesItsLocaleButNotTheResourceModules) {
  TgarLanguageManager M;
  const std::string Program = GetProgramFileName();
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("voya_intl_" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  // A resource module is found by name, the program's file name with the language code as its
  // extension, so a file of that name gives ResourceModule something to switch to.
  std::ofstream(Dir / (ExtractFileName(Program) + ".ENU")) << "resources";
  SetResourceModuleFolder(Dir.string());
  // Settles the resources on Russian first, so Before is a known starting point for both
  // comparisons.
  M.SetLanguages(0, L("RUS"), 0, Variant());
  const std::string Before = ResourceModule(Program);
  const TpulLanguageId MainLocale = ThreadFormatLanguage();
  TpulLanguageId WorkerLocale = 0;
  // The join comes before WorkerLocale is read, so the plain variable needs no lock.
  std::thread([&] {
    M.SetLanguages(0, L("ENU"), L("ENU"), Variant());
    WorkerLocale = ThreadFormatLanguage();
  }).join();
  EXPECT_EQ(WorkerLocale, L("ENU"));
  EXPECT_EQ(ThreadFormatLanguage(), MainLocale);
  EXPECT_EQ(ResourceModule(Program), Before);
  M.SetLanguages(0, L("ENU"), 0, Variant());  // on the main thread the resources switch
  EXPECT_NE(ResourceModule(Program), Before);
  std::filesystem::remove_all(Dir);
}

// The user interface's locale follows the format language: told on every change and on a refresh
// of the system's languages, from the main thread only (a worker's locale is its own).
TEST_F(TLanguages, TheFormatLocaleHookHearsTheMainThreadsFormatLanguage) {
  std::vector<TpulLanguageId> Told;
  FormatLocaleHook() = [&](TpulLanguageId F) { Told.push_back(F); };
  TgarLanguageManager M;
  M.SetLanguages(L("ENU"), 0, L("DEU"), Variant());
  std::thread([&] { M.SetLanguages(0, 0, L("ENU"), Variant()); }).join();
  M.SetLanguages(0, 0, 0, Variant());  // the system's again
  M.RefreshSystemLanguages();
  // The hook refers to Told, a local, and has to be cleared before the test ends.
  FormatLocaleHook() = nullptr;
  // DEU comes from the first change, RUS from the reset to the system's language and RUS again
  // from the refresh. The worker's ENU is missing because that change was made off the main
  // thread.
  EXPECT_EQ(Told, (std::vector<TpulLanguageId>{L("DEU"), L("RUS"), L("RUS")}));
  EXPECT_EQ(LanguageCodeToLocaleName(L("RUS")), "ru_RU");
  EXPECT_EQ(LanguageCodeToLocaleName(L("DEU")), "de_DE");
  EXPECT_EQ(LanguageCodeToLocaleName(L("XX")), "");
}
