/*
 * Turns Russian text into Latin capitals by position: a character's Cyrillic capital is looked up
 * in the alphabet string and the table entry at the same index is appended. The work is done in
 * UTF-16, where each of these letters is one unit. Registration and removal of the remoting class
 * share one GUID.
 */
#include "tourism/reference/vkcTransliteration.h"

#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotConnectionConfiguration.h"

const char16_t* const TransliterationAlphabet = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ";

// Entry n belongs to letter n of the alphabet, so both must change together: Щ stands at 26 and
// gives SHCH.
const char* const TransliterationTable[33] = {"A",  "B",  "V",  "G",  "D",    "E", "E", "ZH", "Z", "I",  "I",
                                              "K",  "L",  "M",  "N",  "O",    "P", "R", "S",  "T", "U",  "F",
                                              "KH", "TS", "CH", "SH", "SHCH", "",  "Y", "IE", "E", "IU", "IA"};

namespace {

char16_t UpperCyrillic(char16_t C) {
  if (C >= u'а' && C <= u'я') return static_cast<char16_t>(C - (u'а' - u'А'));
  // Ё lies outside the А to Я block, so the subtraction above cannot reach it.
  if (C == u'ё') return u'Ё';
  return C;
}

const TGUID& RemotingGUID() {
  static const TGUID Guid = TextToGUID("{8A373035-3DE1-4D9E-88F9-C28B084DFEF5}");
  return Guid;
}

}  // namespace

std::string TransliterateToLatin(const std::string& Text) {
  const std::u16string Alphabet(TransliterationAlphabet);
  std::u16string Source = Utf8ToWide(Text), Result;
  for (char16_t C : Source) {
    const size_t Position = Alphabet.find(UpperCyrillic(C));
    // "Щукин-2" becomes "SHCHUKIN-2": the hyphen and digit are not found and pass through.
    if (Position == std::u16string::npos)
      Result += C;
    else
      Result += Utf8ToWide(TransliterationTable[Position]);
  }
  return WideToUtf8(Result);
}

void RegisterTransliterationRemoting() { RegisterRemotingClass(RemotingGUID(), true, true, "Взаимодействие с ОР"); }

void UnregisterTransliterationRemoting() { UnregisterRemotingClass(RemotingGUID()); }
