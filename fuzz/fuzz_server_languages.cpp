// The server's languages as the log-in answer and the languages call give them (codes, names, the
// interface and format languages, the number words), each list a variant as the wire carries it.
// A list that is read becomes the available languages: their names show in the language list,
// each is found by its code and speaks numbers in its words without a fault; a list that raises
// leaves the languages that were there before.
// links: session framework connection clientdata engine runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "connection/rotWireVariant.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulInWords.h"
#include "session/garServerLanguages.h"

namespace {

bool SameCodes(const std::vector<TgarAvailableLanguage>& A, const std::vector<TgarAvailableLanguage>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I].Code != B[I].Code || A[I].UILanguage != B[I].UILanguage || A[I].FormatLanguage != B[I].FormatLanguage)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Variant List;
  try {
    TrotWireReader Reader(Data, Size);
    Reader.SetMaxValues(1u << 16);
    List = Reader.ReadVariant();
  } catch (const Exception&) {
    return 0;  // the wire reader has its own target
  }
  const std::vector<TgarAvailableLanguage> Before = TgarLanguageManager::AvailableLanguages();
  try {
    ReadServerLanguages(List);
  } catch (const Exception&) {
    if (!SameCodes(Before, TgarLanguageManager::AvailableLanguages())) std::abort();
    return 0;
  }
  static TgarLanguageManager Manager;
  try {
    std::vector<std::pair<std::u16string, TpulLanguageId>> Names;
    Manager.GetLanguageList(Names);
  } catch (const Exception&) {
  }
  for (const TgarAvailableLanguage& L : TgarLanguageManager::AvailableLanguages()) {
    TpulLanguageId Code = L.Code, UI = 0, Format = 0;
    std::u16string Name;
    try {
      if (!Manager.FindAvailableLanguageName(Code, false, UI, Format, Name) && L.Code != 0) std::abort();
    } catch (const Exception&) {
    }
  }
  static const int64_t Numbers[] = {0, 7, 19, 42, 95, 100, 999, 1000, 2021, 1000000, 5000000000, 999999999999999};
  for (const TgarAvailableLanguage& L : TgarLanguageManager::AvailableLanguages())
    for (int64_t N : Numbers)
      for (TpulGrammaticalGender G : {TpulGrammaticalGender::Male, TpulGrammaticalGender::Female, TpulGrammaticalGender::Neuter}) {
        try {
          (void)NumberToWords(L.Code, G, N);
          (void)NumberToWords(L.Code, G, -N);
        } catch (const Exception&) {
        }
      }
  return 0;
}
