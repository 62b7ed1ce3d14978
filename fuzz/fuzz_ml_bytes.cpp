// Multi-language value bytes as they come from a data packet: every reader must stay inside the
// value, and setting a language's text must make exactly that text readable again.
// links: runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/pulMultiLanguage.h"

namespace {

// Entries that follow each other exactly to the end of the value.
bool WellFormed(const std::string& B) {
  size_t at = 0;
  while (at + 8 <= B.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(B.data()) + at + 4;
    const int32_t n = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    if (n < 0 || B.size() - at - 8 < 2 * size_t(n)) return false;
    at += 8 + 2 * size_t(n);
  }
  return at == B.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 4) return 0;
  // The first four bytes pick the language asked for, the rest is the value.
  const TpulLanguageId lang = uint32_t(Data[0]) | uint32_t(Data[1]) << 8 | uint32_t(Data[2]) << 16 |
                              uint32_t(Data[3]) << 24;
  std::string bytes(reinterpret_cast<const char*>(Data) + 4, Size - 4);
  bytes.shrink_to_fit();

  MLGetTextBytes(bytes, lang, false);
  MLGetTextBytes(bytes, lang, true);
  int index = 0;
  MLFindEntryBytes(bytes, lang, index);
  MLFindEntryByIdBytes(bytes, lang, index);
  for (int i = -1; i < 4; ++i) {
    TpulLanguageId id = 0;
    std::u16string text;
    MLGetTextByIndexBytes(bytes, i, id, text);
  }
  if (MLCompareBytes(bytes, bytes, lang, false) != 0) std::abort();
  if (MLCompareBytes(bytes, bytes, lang, true) != 0) std::abort();

  // Setting a text must make it readable. (A value with broken trailing bytes is checked by
  // the unit tests; here only whole values are held to it.)
  if (!WellFormed(bytes)) {
    MLSetTextBytes(bytes, lang, u"x");
    return 0;
  }
  const std::u16string text = u"Текст";
  std::string changed = bytes;
  MLSetTextBytes(changed, lang, text);
  int at = -1;
  if (!MLFindEntryByIdBytes(changed, lang, at)) std::abort();
  TpulLanguageId id = 0;
  std::u16string got;
  if (!MLGetTextByIndexBytes(changed, at, id, got) || id != lang || got != text) std::abort();
  MLAppendTextBytes(changed, lang, u"!");
  if (!MLFindEntryByIdBytes(changed, lang, at) || !MLGetTextByIndexBytes(changed, at, id, got) ||
      got != text + u"!")
    std::abort();
  MLSetTextBytes(changed, lang, u"");
  return 0;
}
