// The language lists of application forms: the session's languages with their codes, and a form
// whose language the server no longer offers going back to the default one.
#include <gtest/gtest.h>

#include "framework/ui/garAppEditFm.h"
#include "framework/garLanguageManager.h"

TEST(LanguageLists, AFormWhoseLanguageWentAwayFallsBackToTheDefault) {
  TgarLanguageManager M;
  SetLanguageManagerLookup([&] { return &M; });
  auto Fill = [](std::initializer_list<const char*> Codes) {
    TgarLanguageManager::BeginAvailableLanguages();
    for (const char* C : Codes) {
      Variant Names;
      SetMLText(Names, LanguageCodeToId("RUS"), std::u16string(u"Язык ") + QString(C).toStdU16String());
      TgarLanguageManager::RegisterAvailableLanguage(LanguageCodeToId(C), 0, 0, Names);
    }
    TgarLanguageManager::EndAvailableLanguages();
  };
  Fill({"RUS", "ENU"});
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  ASSERT_EQ(Form->bbDocumentLanguageList->Items.size(), 2u);
  EXPECT_EQ(Form->bbDocumentLanguageList->Items[1].Text, "Язык ENU");
  EXPECT_EQ(static_cast<TpulLanguageId>(Form->bbDocumentLanguageList->Items[1].Object), LanguageCodeToId("ENU"));
  int Overrides = 0;
  intptr_t Tag = -1;
  Form->aDocumentLanguageOverride->OnExecute = [&](QObject*) {
    ++Overrides;
    Tag = Form->aDocumentLanguageOverride->Tag();
  };
  M.SetLanguages(LanguageCodeToId("DEU"), 0, 0, Variant());
  Form->RefreshLanguageLists();  // German is not offered: back to the default language
  EXPECT_EQ(Overrides, 1);
  EXPECT_EQ(Tag, 0);
  M.SetLanguages(LanguageCodeToId("ENU"), 0, 0, Variant());
  RefreshAllLanguageLists();
  EXPECT_EQ(Overrides, 1);
  Form->Free();
  SetLanguageManagerLookup(nullptr);
}
