#include "appserver/AppServerLanguages.h"

#include "runtime/pulCodePage.h"
#include "runtime/pulInWords.h"
#include "runtime/pulMultiLanguage.h"

namespace {

struct TLanguage {
  const char* Code;
  const char16_t* Name;
  const TpulNumberWords& (*Words)();
};

const TLanguage Languages[] = {{"RUS", u"Русский", RussianNumberWords}, {"ENU", u"English", EnglishNumberWords}};

Variant Item(int64_t Number, const TpulWordForms& Forms) {
  return VarArrayOf({Variant(static_cast<int>(static_cast<uint32_t>(Number))),
                     Variant(static_cast<int>(static_cast<uint64_t>(Number) >> 32)), Variant(Utf8ToWide(Forms[0])),
                     Variant(Utf8ToWide(Forms[1])), Variant(Utf8ToWide(Forms[2]))});
}

// One item per word slot: units by their number, tens and hundreds by a multiple of ten or a
// hundred, powers of a thousand with their gender.
Variant NumberWordItems(const TpulNumberWords& W) {
  std::vector<Variant> items;
  for (int i = 0; i < 20; ++i) items.push_back(Item(i, W.Units[static_cast<size_t>(i)]));
  for (int i = 2; i <= 9; ++i) items.push_back(Item(i * 10, W.Tens[static_cast<size_t>(i)]));
  for (int i = 1; i <= 9; ++i) items.push_back(Item(i * 100, W.Hundreds[static_cast<size_t>(i)]));
  int64_t power = 1000;
  for (size_t k = 0; k < 4; ++k, power *= 1000) {
    Variant item = Item(power, W.ScaleNames[k]);
    std::vector<Variant> parts;
    for (int32_t j = 0; j <= VarArrayHighBound(item, 1); ++j) parts.push_back(VarArrayGet(item, {j}));
    parts.push_back(Variant(static_cast<int>(W.ScaleGenders[k])));
    items.push_back(VarArrayOf(parts));
  }
  return VarArrayOf(items);
}

} // namespace

Variant AppServerLanguageList() {
  std::vector<Variant> list;
  for (auto& l : Languages) {
    Variant code(static_cast<int>(LanguageCodeToId(l.Code)));
    Variant name, wire;
    SetMLText(name, LanguageCodeToId("RUS"), l.Name);
    // On the wire a multi-language value is a wide string holding its bytes.
    MLTextToOleVariant(name, wire);
    list.push_back(VarArrayOf({code, wire, code, code, NumberWordItems(l.Words())}));
  }
  return VarArrayOf(list);
}

bool IsAppServerLanguage(int32_t Code) {
  for (auto& l : Languages)
    if (static_cast<int32_t>(LanguageCodeToId(l.Code)) == Code) return true;
  return false;
}
