/*
 * Derives the multi-language mapping of an in-memory data set from its field names, adding a
 * "name=id field" line for each name that contains "multilanguage" in any letter case.
 */
#include "availability/ui/vkoMulClientDataSet.h"

#include "runtime/pulStrUtils.h"

void TvkoMulClientDataSet::GetMultiLanguageFields(std::vector<std::string>& Lines) {
  TpulClientDataSet::GetMultiLanguageFields(Lines);
  static const std::string Suffix = "_multilanguage";
  for (int I = 0; I < FieldDefs().Count(); ++I) {
    const std::string Name = FieldDefs()[I].Name();
    const std::string Lower = AnsiLowerCase(Name);
    if (Lower.find("multilanguage") == std::string::npos) continue;
    // A name without the suffix is paired with itself.
    std::string Companion = Name;
    if (const size_t At = Lower.find(Suffix); At != std::string::npos) Companion.replace(At, Suffix.size(), "Id");
    Lines.push_back(Name + "=" + Companion);
  }
}
