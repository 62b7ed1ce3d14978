// Latin names from Russian ones.
#include <gtest/gtest.h>

#include "connection/rotConnectionConfiguration.h"
#include "runtime/pulSysUtils.h"
#include "tourism/reference/vkcTransliteration.h"

TEST(Transliteration, NamesAndOtherCharacters) {
  // The Cyrillic cases give capitals whatever the input case, so "Щука" and "щУКА" both become
  // "SHCHUKA". Latin letters, digits, hyphens and spaces pass through unchanged.
  const std::pair<const char*, const char*> Cases[] = {
      {"Щука", "SHCHUKA"},      {"Юрьев", "IUREV"}, {"Подъячев", "PODIEIACHEV"}, {"Ёлкин", "ELKIN"},
      {"щУКА", "SHCHUKA"},      {"Smith-Jones 2", "Smith-Jones 2"}, {"", ""},    {"Цой Хан", "TSOI KHAN"},
      {"ЭЫЖЧШ", "EYZHCHSH"},    {"Анна-Мария", "ANNA-MARIIA"},
  };
  for (const auto& [Text, Latin] : Cases) EXPECT_EQ(TransliterateToLatin(Text), Latin) << Text;
}

TEST(Transliteration, RemotingKind) {
  RegisterTransliterationRemoting();
  bool Found = false;
  for (const auto& Info : RegisteredRemotingClasses())
    if (Info.GUID == TextToGUID("{8A373035-3DE1-4D9E-88F9-C28B084DFEF5}")) {
      Found = true;
      EXPECT_TRUE(Info.Flag1 && Info.Flag2);
      EXPECT_EQ(Info.Name, "Взаимодействие с ОР");
    }
  // The checks inside the loop run just for a matching entry, so Found is what catches a kind that
  // was not registered.
  EXPECT_TRUE(Found);
  // EXPECT checks do not stop the test, so the registration is undone even after one has failed.
  UnregisterTransliterationRemoting();
  for (const auto& Info : RegisteredRemotingClasses())
    EXPECT_NE(Info.GUID, TextToGUID("{8A373035-3DE1-4D9E-88F9-C28B084DFEF5}"));
}
