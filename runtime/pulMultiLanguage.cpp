/*
 * Stores and reads values that carry one text per language, and maps language codes to locales and
 * format settings. WalkEntries is the one place that steps through the bytes: lookups, readers and
 * writers pass it a visitor and decide what to do with each entry. The Variant routines unpack a
 * holder into plain bytes, call the byte routine and, when changing a value, pack the result into
 * the same kind of string. Language codes resolve through a fixed locale table, and the settings
 * built from it are cached for the life of the process under a mutex.
 */
#include "runtime/pulMultiLanguage.h"

#include "runtime/pulCodePage.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <cstring>
#include <langinfo.h>
#include <locale>
#include <locale.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Four bytes of language id plus four of count. It is 64-bit so that the offset sums built on it
// are done in 64 bits too.
constexpr int64_t kHeader = 8;

// Puts the number together byte by byte, so neither host byte order nor alignment matters; the
// bytes 45 4E 00 00 read as 0x4E45. The unsigned pointer keeps bytes above 0x7F from being
// sign-extended. The caller must have checked that four bytes lie at Offset.
uint32_t ReadU32(const std::string& B, int64_t Offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(B.data()) + Offset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(std::string& B, int64_t Offset, uint32_t V) {
  for (int i = 0; i < 4; ++i) B[size_t(Offset + i)] = char((V >> (8 * i)) & 0xFF);
}

// One whole entry header found by a walk; Text* tells whether its text is whole too.
struct TLanguageEntry {
  int64_t Offset = 0;
  TpulLanguageId Id = 0;
  int32_t Count = 0;
  bool TextWhole = false;
};

// Walks the entries while a whole header lies within the value. An entry whose count is
// negative or runs past the end is reported (TextWhole false) and ends the walk: nothing
// after it can be located safely.
template <typename F>
void WalkEntries(const std::string& B, F&& Visit) {
  const int64_t size = int64_t(B.size());
  int64_t offset = 0;
  int index = 0;
  while (offset + kHeader <= size) {
    TLanguageEntry e;
    e.Offset = offset;
    e.Id = ReadU32(B, offset);
    e.Count = int32_t(ReadU32(B, offset + 4));
    // The sign is tested first and the length is computed in 64 bits, so a huge count cannot wrap
    // into range. In a 12-byte value a count of 2 at offset 0 ends at 8 + 4 = 12 and is whole; a
    // count of 3 would end at 14 and is not.
    e.TextWhole = e.Count >= 0 && offset + kHeader + 2 * int64_t(e.Count) <= size;
    // A visitor returns false to stop the walk. It runs before the check for a broken entry, so
    // visitors do see such an entry and must test TextWhole before reading its text.
    if (!Visit(index, e)) return;
    if (!e.TextWhole) return;
    offset += kHeader + 2 * int64_t(e.Count);
    ++index;
  }
}

// Needs an entry with TextWhole set: a negative count would become an enormous size, and a count
// past the end would read outside the value.
std::u16string EntryText(const std::string& B, const TLanguageEntry& E) {
  std::u16string text(size_t(E.Count), u'\0');
  const auto* p = reinterpret_cast<const unsigned char*>(B.data()) + E.Offset + kHeader;
  for (int32_t i = 0; i < E.Count; ++i) text[size_t(i)] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
  return text;
}

// Overwrites bytes in place and never grows the string, so the caller must have sized it for 2 *
// Text.size() bytes from Offset.
void WriteText(std::string& B, int64_t Offset, const std::u16string& Text) {
  for (size_t i = 0; i < Text.size(); ++i) {
    B[size_t(Offset) + 2 * i] = char(Text[i] & 0xFF);
    B[size_t(Offset) + 2 * i + 1] = char(Text[i] >> 8);
  }
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// The characters of an id (up to the first zero byte, at most three), as 3 chars + 0.
struct TCode {
  char C[4] = {0, 0, 0, 0};
  int Len = 0;
  // The id 0x00004E45 gives "EN" with Len 2. The highest byte of the id is not looked at, so ids
  // that differ only there yield the same code.
  explicit TCode(TpulLanguageId Id) {
    for (int i = 0; i < 3; ++i) {
      char ch = char((Id >> (8 * i)) & 0xFF);
      if (ch == 0) break;
      C[i] = ch;
      Len = i + 1;
    }
  }
};

// Agreement on the first N characters ignoring case; stops (agreeing) at a shared zero.
bool AgreeOn(const TCode& A, const TCode& B, int N) {
  // With N = 3, "EN" and "ENU" disagree, because a zero is compared with "U"; with N = 2 they
  // agree. A one-letter code agrees only with the same single letter, since its zero has to match
  // as well.
  for (int i = 0; i < N; ++i) {
    if (UpperAscii(A.C[i]) != UpperAscii(B.C[i])) return false;
    if (A.C[i] == 0) return true;
  }
  return true;
}

// The language-code lookup: exact-length match first, then the preferred candidate.
bool LookupEntry(const std::string& B, TpulLanguageId Lang, TLanguageEntry& Found, int& FoundIndex) {
  const TCode want(Lang);
  bool haveResult = false, haveCandidate = false;
  TLanguageEntry candidate;
  int candidateIndex = -1;
  WalkEntries(B, [&](int index, const TLanguageEntry& e) {
    const TCode code(e.Id);
    // The first two characters must agree whatever the length of the wanted code, so a fall-back
    // never crosses to a code that begins differently.
    if (!AgreeOn(want, code, 2)) return true;
    if (want.Len == 3) {
      if (AgreeOn(want, code, 3)) {
        Found = e, FoundIndex = index, haveResult = true;
        return false;
      }
      // For a three-letter code without an exact match, a shorter entry is preferred over a
      // sibling: asking for "ENU" among "ENG" and "EN" gives "EN" in either order. A sibling is
      // taken only while there is no candidate, whereas a later short entry replaces an earlier
      // one.
      if (code.Len < 3 || !haveCandidate) candidate = e, candidateIndex = index, haveCandidate = true;
    } else {
      if (code.Len == want.Len) {
        Found = e, FoundIndex = index, haveResult = true;
        return false;
      }
      // Reached when a two-letter code meets a three-letter entry: "EN" accepts the first of "ENG"
      // or "ENU", but the walk goes on because a plain "EN" may still follow.
      if (!haveCandidate) candidate = e, candidateIndex = index, haveCandidate = true;
    }
    return true;
  });
  if (haveResult) return true;
  if (haveCandidate) {
    Found = candidate, FoundIndex = candidateIndex;
    return true;
  }
  // Found is left as the caller passed it here; only the index tells that nothing matched. A true
  // result may still name an entry whose text is cut short, so callers that read text check
  // TextWhole.
  FoundIndex = -1;
  return false;
}

// Where the last entry that can be read whole ends: the start of any broken tail.
int64_t WholeEntriesEnd(const std::string& B) {
  int64_t end = 0;
  WalkEntries(B, [&](int, const TLanguageEntry& e) {
    // Each whole entry moves the end forward and a broken one leaves it alone: a 12-byte entry
    // followed by three stray bytes gives 12.
    if (e.TextWhole) end = e.Offset + kHeader + 2 * int64_t(e.Count);
    return true;
  });
  return end;
}

// Compares the full id, case included and without fall-backs, unlike LookupEntry. The writing
// routines rely on this: setting "ENU" must not overwrite an "EN" entry.
bool FindById(const std::string& B, TpulLanguageId LangId, TLanguageEntry& Found, int& FoundIndex) {
  bool found = false;
  FoundIndex = -1;
  WalkEntries(B, [&](int index, const TLanguageEntry& e) {
    if (e.Id != LangId) return true;
    Found = e, FoundIndex = index, found = true;
    return false;
  });
  return found;
}

// The entry a comparison or a reading uses: the language, then "EN", then the first entry.
bool ChooseEntry(const std::string& B, TpulLanguageId Lang, TLanguageEntry& E) {
  int index;
  if (LookupEntry(B, Lang, E, index) && E.TextWhole) return true;
  if (LookupEntry(B, DefaultLanguageId(), E, index) && E.TextWhole) return true;
  // E is overwritten with the first entry even if an earlier lookup filled it. With no entry at
  // all the visitor never runs and the result stays false, so E must not be used then.
  bool first = false;
  WalkEntries(B, [&](int, const TLanguageEntry& e) {
    E = e, first = e.TextWhole;
    return false;
  });
  return first;
}

}  // namespace

// ---- language ids -------------------------------------------------------------------

TpulLanguageId LanguageCodeToId(const std::string& Code) {
  // Blanks and control characters are cut from the end only: "EN " becomes "EN" and then 0x45 |
  // 0x4E << 8 = 0x4E45. Case is kept, so "en" gives another id, which LookupEntry treats as equal
  // but FindById does not.
  size_t len = Code.size();
  while (len > 0 && static_cast<unsigned char>(Code[len - 1]) <= 32) --len;
  // Zero stands for no language; an empty code and one longer than three characters both end here
  // instead of being shortened.
  if (len < 1 || len > 3) return 0;
  TpulLanguageId id = 0;
  for (size_t i = 0; i < len; ++i) id |= TpulLanguageId(static_cast<unsigned char>(Code[i])) << (8 * i);
  return id;
}

std::string LanguageIdToCode(TpulLanguageId Id) {
  const TCode code(Id);
  return std::string(code.C, size_t(code.Len));
}

TpulLanguageId DefaultLanguageId() { return 0x00004E45; }  // "EN"

// ---- byte-level operations -----------------------------------------------------------

std::u16string MLGetTextBytes(const std::string& Bytes, TpulLanguageId Lang, bool ExactOnly) {
  TLanguageEntry e;
  int index;
  bool found = LookupEntry(Bytes, Lang, e, index);
  // ExactOnly switches off the steps to "EN" and to the first entry, not the matching inside
  // LookupEntry: a request for "ENU" can still be answered by an "EN" entry.
  if (!found && !ExactOnly) found = LookupEntry(Bytes, DefaultLanguageId(), e, index);
  if (found && e.TextWhole) return EntryText(Bytes, e);
  if (ExactOnly) return {};
  std::u16string text;
  WalkEntries(Bytes, [&](int, const TLanguageEntry& first) {
    if (first.TextWhole) text = EntryText(Bytes, first);
    // Stops after the first entry, whether it could be read or not, so a value that starts with a
    // broken entry yields an empty text.
    return false;
  });
  return text;
}

// Text is cleared in any case, while LangId is written only on success. The false result past the
// last readable entry is what lets a caller count Index up from 0 until the call fails, as
// AppendMLTextValue does.
bool MLGetTextByIndexBytes(const std::string& Bytes, int Index, TpulLanguageId& LangId,
                           std::u16string& Text) {
  Text.clear();
  if (Index < 0) return false;
  bool found = false;
  WalkEntries(Bytes, [&](int index, const TLanguageEntry& e) {
    if (index < Index) return true;
    if (e.TextWhole) {
      LangId = e.Id;
      Text = EntryText(Bytes, e);
      found = true;
    }
    return false;
  });
  return found;
}

// An entry whose text is cut short is still reported with its index, although
// MLGetTextByIndexBytes returns false for that same index.
bool MLFindEntryByIdBytes(const std::string& Bytes, TpulLanguageId LangId, int& Index) {
  TLanguageEntry e;
  return FindById(Bytes, LangId, e, Index);
}

bool MLFindEntryBytes(const std::string& Bytes, TpulLanguageId Lang, int& Index) {
  TLanguageEntry e;
  return LookupEntry(Bytes, Lang, e, Index);
}

void MLSetTextBytes(std::string& Bytes, TpulLanguageId LangId, const std::u16string& Text) {
  const int64_t L = int64_t(Text.size());
  TLanguageEntry e;
  int index;
  if (FindById(Bytes, LangId, e, index) && !e.TextWhole) {
    // A broken entry (its text runs past the end): drop it and everything after it,
    // then go on as if the language had no entry.
    Bytes.resize(size_t(e.Offset));
    index = -1;
  }
  // FindById leaves -1 in index when nothing matched, so a missing entry and a dropped broken one
  // both skip this block and are appended below.
  if (index >= 0) {
    const int64_t O = e.Offset, N = e.Count;
    // A is the first byte after the old entry, where the next entry or the end of the value lies.
    const int64_t A = O + kHeader + 2 * N;
    // An entry is removed as a whole, header included, so the entries behind it close up and their
    // indexes drop by one.
    if (L == 0) {
      Bytes.erase(size_t(O), size_t(A - O));
      return;
    }
    if (L != N) {
      // The following entries are copied out before the resize, which would cut them off when the
      // text shrinks. Going from 2 to 5 units at offset 0, the tail starts at 12, the value is
      // resized to 18 and the tail is put back at 18. With equal lengths nothing moves.
      std::string tail = Bytes.substr(size_t(A));
      Bytes.resize(size_t(O + kHeader + 2 * L));
      Bytes += tail;
    }
    WriteU32(Bytes, O, LangId);
    WriteU32(Bytes, O + 4, uint32_t(L));
    WriteText(Bytes, O + kHeader, Text);
    return;
  }
  // Removing a language that has no entry changes nothing more; a broken entry of that language
  // has already been dropped above.
  if (L == 0) return;
  // A tail that cannot be read (a stray byte, half a header, an entry cut short) would hide the
  // new entry behind it from every reader: the new entry takes its place.
  Bytes.resize(size_t(WholeEntriesEnd(Bytes)));
  // Taken after the cut, so the new entry starts right behind the last whole one.
  const int64_t O = int64_t(Bytes.size());
  Bytes.resize(size_t(O + kHeader + 2 * L));
  WriteU32(Bytes, O, LangId);
  WriteU32(Bytes, O + 4, uint32_t(L));
  WriteText(Bytes, O + kHeader, Text);
}

void MLAppendTextBytes(std::string& Bytes, TpulLanguageId LangId, const std::u16string& Text) {
  if (Text.empty()) return;
  TLanguageEntry e;
  int index;
  // Only a whole entry has a text to extend. For a missing or broken one the plain set below does
  // the work, including the removal of the broken tail.
  if (FindById(Bytes, LangId, e, index) && e.TextWhole) {
    MLSetTextBytes(Bytes, LangId, EntryText(Bytes, e) + Text);
    return;
  }
  MLSetTextBytes(Bytes, LangId, Text);
}

namespace {

const std::locale& UserLocale() {
  // The user's locale; a bare "C" one knows no letters beyond ASCII, so a UTF-8 C locale
  // stands in for it then.
  static const std::locale loc = [] {
    // The empty name asks for the locale set in the environment. The choice is made once, at first
    // use, so later changes to the environment have no effect on comparisons.
    for (const char* name : {"", "C.UTF-8", "C.utf8"}) {
      try {
        // Construction throws when the named locale is not installed; the handler swallows that so
        // that the next name gets its turn.
        std::locale l(name);
        if (l.name() != "C" && l.name() != "POSIX") return l;
      } catch (const std::exception&) {
      }
    }
    return std::locale::classic();
  }();
  return loc;
}

// Turns UTF-16 into one wide character per code point, because the ctype and collate facets judge
// single wchar_t values and could not classify half a surrogate pair. Lowering maps one character
// to one, so it never changes the length.
std::wstring ToWide(const std::u16string& S, bool Lower) {
  std::wstring out;
  out.reserve(S.size());
  const auto& ctype = std::use_facet<std::ctype<wchar_t>>(UserLocale());
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i
      // skips the second half. A surrogate without its partner fails the test above and is passed
      // on unchanged.
      c = 0x10000 + ((c - 0xD800) << 10) + (S[i + 1] - 0xDC00);
      ++i;
    }
    wchar_t w = wchar_t(c);
    out.push_back(Lower ? ctype.tolower(w) : w);
  }
  return out;
}

}  // namespace

int MLCompareTexts(const std::u16string& A, const std::u16string& B, bool IgnoreCase) {
  const std::wstring a = ToWide(A, IgnoreCase), b = ToWide(B, IgnoreCase);
  // The facet belongs to the locale, so the reference is good only because UserLocale returns a
  // static object.
  const auto& coll = std::use_facet<std::collate<wchar_t>>(UserLocale());
  const int r = coll.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int MLCompareBytes(const std::string& A, const std::string& B, TpulLanguageId Lang, bool IgnoreCase) {
  // A value without bytes sorts before one with bytes, and two such values are equal. This is
  // settled before any text is chosen, so an empty value stays below a value whose chosen text is
  // empty.
  if (A.empty() || B.empty()) return A.empty() ? (B.empty() ? 0 : -1) : 1;
  TLanguageEntry ea, eb;
  // A value with bytes but no readable entry takes part as an empty text instead of raising an
  // error.
  const std::u16string ta = ChooseEntry(A, Lang, ea) ? EntryText(A, ea) : std::u16string();
  const std::u16string tb = ChooseEntry(B, Lang, eb) ? EntryText(B, eb) : std::u16string();
  return MLCompareTexts(ta, tb, IgnoreCase);
}

// ---- the Variant forms ----------------------------------------------------------------

namespace {

enum class THolder { None, Ansi, Wide };

// Also serves as the type check: callers use it for the exception alone where the kind does not
// matter. It looks at the type as it stands, so callers pass a dereferenced variant.
THolder HolderOf(const Variant& V) {
  switch (V.VarType()) {
    case varEmpty: case varNull: return THolder::None;
    case varString: return THolder::Ansi;
    case varOleStr: return THolder::Wide;
    default: throw EVariantBadVarTypeError();
  }
}

// Stores changed entry bytes back: no bytes make Null; a wide holder stays wide.
void StoreBytes(Variant& V, THolder Holder, std::string Bytes) {
  // Removing the last text therefore turns a string into Null, not into an empty string. A holder
  // that was Empty or Null has no string kind to keep and gets an ANSI string.
  if (Bytes.empty()) V = Variant::Null();
  else if (Holder == THolder::Wide) V = Variant(BytesToWide(Bytes));
  else V = Variant::FromAnsi(std::move(Bytes));
}

}  // namespace

void MLVariantBytes(const Variant& V, std::string& Bytes) {
  const Variant& v = V.Deref();
  switch (HolderOf(v)) {
    case THolder::None: Bytes.clear(); break;
    case THolder::Ansi: Bytes = v.RawAnsi(); break;
    case THolder::Wide: Bytes = WideToBytes(v.RawWide()); break;
  }
}

std::u16string GetMLText(const Variant& V, TpulLanguageId Lang, bool ExactOnly) {
  std::string b;
  MLVariantBytes(V, b);
  return MLGetTextBytes(b, Lang, ExactOnly);
}

bool GetMLTextByIndex(const Variant& V, int Index, TpulLanguageId& LangId, std::u16string& Text) {
  std::string b;
  MLVariantBytes(V, b);
  return MLGetTextByIndexBytes(b, Index, LangId, Text);
}

bool FindMLTextEntryById(const Variant& V, TpulLanguageId LangId, int& Index) {
  std::string b;
  MLVariantBytes(V, b);
  return MLFindEntryByIdBytes(b, LangId, Index);
}

bool FindMLTextEntry(const Variant& V, TpulLanguageId Lang, int& Index) {
  std::string b;
  MLVariantBytes(V, b);
  return MLFindEntryBytes(b, Lang, Index);
}

void SetMLText(Variant& V, TpulLanguageId LangId, const std::u16string& Text) {
  // The kind is noted before anything changes, since the bytes alone no longer tell whether they
  // came from an ANSI or a wide string.
  const THolder holder = HolderOf(V.Deref());
  std::string b;
  MLVariantBytes(V, b);
  const std::string before = b;
  MLSetTextBytes(b, LangId, Text);
  // An unchanged string is left untouched; without this test, clearing a language on an empty
  // string would turn it into Null.
  if (b == before && holder != THolder::None) return;
  if (b.empty() && holder == THolder::None) return;  // nothing set on a value with no entries
  StoreBytes(V, holder, std::move(b));
}

void AppendMLText(Variant& V, TpulLanguageId LangId, const std::u16string& Text) {
  if (Text.empty()) {
    // Called only for its exception, so a wrong holder type is reported even when there is nothing
    // to append.
    HolderOf(V.Deref());
    return;
  }
  const THolder holder = HolderOf(V.Deref());
  std::string b;
  MLVariantBytes(V, b);
  MLAppendTextBytes(b, LangId, Text);
  // Text is not empty here, so the value has at least one entry and StoreBytes cannot turn it into
  // Null.
  StoreBytes(V, holder, std::move(b));
}

void AppendMLTextValue(Variant& V, const Variant& Source, const std::u16string& Separator) {
  // Checks the target first: with a Source that has no entries the loop never runs, and a wrong
  // type in V would otherwise go unnoticed.
  HolderOf(V.Deref());
  std::string src;
  // The source bytes are copied before V changes, so the loop is not disturbed when V and Source
  // are the same variable.
  MLVariantBytes(Source, src);
  TpulLanguageId id = 0;
  std::u16string text;
  for (int i = 0; MLGetTextByIndexBytes(src, i, id, text); ++i) {
    int index;
    // The separator goes only between two texts of the same exact id. With "EN" = "a" in V, a
    // source of "EN" = "b" and "DE" = "c" and the separator ", ", V ends up with "a, b" and "c".
    if (!Separator.empty() && FindMLTextEntryById(V, id, index)) AppendMLText(V, id, Separator + text);
    else AppendMLText(V, id, text);
  }
}

// Compares bytes, not meaning: the same texts in another entry order count as different, while an
// ANSI and a wide string holding the same bytes count as equal.
bool SameMLText(const Variant& V1, const Variant& V2) {
  const Variant &a = V1.Deref(), &b = V2.Deref();
  const THolder ha = HolderOf(a), hb = HolderOf(b);
  // With at least one side free of entries only the types decide, so Empty differs from Null and
  // both differ from a string of no bytes.
  if (ha == THolder::None || hb == THolder::None) return a.VarType() == b.VarType();
  std::string ba, bb;
  MLVariantBytes(a, ba);
  MLVariantBytes(b, bb);
  return ba == bb;
}

int CompareMLText(const Variant& V1, const Variant& V2, TpulLanguageId Lang, bool IgnoreCase) {
  const Variant &a = V1.Deref(), &b = V2.Deref();
  // Both kinds are determined before any comparison, so a wrong type on either side raises
  // whatever the other side holds.
  const THolder ha = HolderOf(a), hb = HolderOf(b);
  if (ha != THolder::None && hb != THolder::None) {
    std::string ba, bb;
    MLVariantBytes(a, ba);
    MLVariantBytes(b, bb);
    return MLCompareBytes(ba, bb, Lang, IgnoreCase);
  }
  if (ha != THolder::None) return 1;
  if (hb != THolder::None) return -1;
  // Both hold no entries: Empty sorts before Null, so the order stays total.
  if (a.VarType() == b.VarType()) return 0;
  return a.VarType() == varEmpty ? -1 : 1;
}

void MLTextToOleVariant(const Variant& Source, Variant& Dest) {
  const Variant& s = Source.Deref();
  // Empty, Null and wide strings are copied as they are; only an ANSI string has its bytes
  // repacked into wide characters. Other types raise in HolderOf.
  if (HolderOf(s) != THolder::Ansi) {
    Dest = s;
    return;
  }
  Dest = Variant(BytesToWide(s.RawAnsi()));
}

// ---- languages and locales -----------------------------------------------------------

namespace {

// The locales this program knows: Windows locale id, abbreviated language name, POSIX
// locale, ANSI code page and the formats used when the POSIX locale is not installed.
struct TLocaleInfo {
  uint32_t LCID;
  const char* Abbrev;
  const char* Posix;
  // Zero marks a locale without an ANSI code page, such as hy_AM and ka_GE; LanguageCodeToCharset
  // then uses the system's.
  int CodePage;
  char Decimal, Thousand, DateSep;
  const char* ShortDate;
  const char* LongTime;
  const char* Currency;
};

// Row order does not matter, as code lookups go through the sorted list. Each LCID has to be
// unique, because LocaleByLCID returns the first match. The table lives as long as the program, so
// pointers to its rows stay valid.
const TLocaleInfo kLocales[] = {
    {0x0401, "ARA", "ar_SA", 1256, '.', ',', '/', "dd/mm/yy", "hh:nn:ss", "ر.س."},
    {0x0402, "BGR", "bg_BG", 1251, ',', ' ', '.', "d.m.yyyy", "h:nn:ss", "лв."},
    {0x0404, "CHT", "zh_TW", 950, '.', ',', '/', "yyyy/m/d", "h:nn:ss", "NT$"},
    {0x0804, "CHS", "zh_CN", 936, '.', ',', '/', "yyyy/m/d", "h:nn:ss", "¥"},
    {0x0405, "CSY", "cs_CZ", 1250, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "Kč"},
    {0x0406, "DAN", "da_DK", 1252, ',', '.', '-', "dd-mm-yyyy", "hh:nn:ss", "kr"},
    {0x0407, "DEU", "de_DE", 1252, ',', '.', '.', "dd.mm.yyyy", "hh:nn:ss", "€"},
    {0x0807, "DES", "de_CH", 1252, '.', '\'', '.', "dd.mm.yyyy", "hh:nn:ss", "CHF"},
    {0x0C07, "DEA", "de_AT", 1252, ',', '.', '.', "dd.mm.yyyy", "hh:nn:ss", "€"},
    {0x0408, "ELL", "el_GR", 1253, ',', '.', '/', "d/m/yyyy", "h:nn:ss", "€"},
    {0x0409, "ENU", "en_US", 1252, '.', ',', '/', "m/d/yyyy", "h:nn:ss", "$"},
    {0x0809, "ENG", "en_GB", 1252, '.', ',', '/', "dd/mm/yyyy", "hh:nn:ss", "£"},
    {0x0C09, "ENA", "en_AU", 1252, '.', ',', '/', "d/mm/yyyy", "h:nn:ss", "$"},
    {0x1009, "ENC", "en_CA", 1252, '.', ',', '/', "dd/mm/yyyy", "h:nn:ss", "$"},
    {0x0C0A, "ESN", "es_ES", 1252, ',', '.', '/', "dd/mm/yyyy", "h:nn:ss", "€"},
    {0x040B, "FIN", "fi_FI", 1252, ',', ' ', '.', "d.m.yyyy", "h:nn:ss", "€"},
    {0x040C, "FRA", "fr_FR", 1252, ',', ' ', '/', "dd/mm/yyyy", "hh:nn:ss", "€"},
    {0x040D, "HEB", "he_IL", 1255, '.', ',', '/', "dd/mm/yyyy", "hh:nn:ss", "₪"},
    {0x040E, "HUN", "hu_HU", 1250, ',', ' ', '.', "yyyy.mm.dd", "h:nn:ss", "Ft"},
    {0x0410, "ITA", "it_IT", 1252, ',', '.', '/', "dd/mm/yyyy", "h.nn.ss", "€"},
    {0x0411, "JPN", "ja_JP", 932, '.', ',', '/', "yyyy/mm/dd", "h:nn:ss", "¥"},
    {0x0412, "KOR", "ko_KR", 949, '.', ',', '-', "yyyy-mm-dd", "h:nn:ss", "₩"},
    {0x0413, "NLD", "nl_NL", 1252, ',', '.', '-', "d-m-yyyy", "h:nn:ss", "€"},
    {0x0414, "NOR", "nb_NO", 1252, ',', ' ', '.', "dd.mm.yyyy", "hh:nn:ss", "kr"},
    {0x0415, "PLK", "pl_PL", 1250, ',', ' ', '-', "yyyy-mm-dd", "hh:nn:ss", "zł"},
    {0x0416, "PTB", "pt_BR", 1252, ',', '.', '/', "dd/mm/yyyy", "h:nn:ss", "R$"},
    {0x0816, "PTG", "pt_PT", 1252, ',', ' ', '-', "dd-mm-yyyy", "h:nn:ss", "€"},
    {0x0418, "ROM", "ro_RO", 1250, ',', '.', '.', "dd.mm.yyyy", "h:nn:ss", "lei"},
    {0x0419, "RUS", "ru_RU", 1251, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "р."},
    {0x041A, "HRV", "hr_HR", 1250, ',', '.', '.', "d.m.yyyy", "h:nn:ss", "kn"},
    {0x041B, "SKY", "sk_SK", 1250, ',', ' ', '.', "d.m.yyyy", "h:nn:ss", "€"},
    {0x041D, "SVE", "sv_SE", 1252, ',', ' ', '-', "yyyy-mm-dd", "hh:nn:ss", "kr"},
    {0x041F, "TRK", "tr_TR", 1254, ',', '.', '.', "dd.mm.yyyy", "hh:nn:ss", "TL"},
    {0x0422, "UKR", "uk_UA", 1251, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "грн."},
    {0x0423, "BEL", "be_BY", 1251, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "р."},
    {0x0425, "ETI", "et_EE", 1257, ',', ' ', '.', "d.mm.yyyy", "h:nn:ss", "€"},
    {0x0426, "LVI", "lv_LV", 1257, ',', ' ', '.', "yyyy.mm.dd.", "h:nn:ss", "€"},
    {0x0427, "LTH", "lt_LT", 1257, ',', ' ', '.', "yyyy.mm.dd", "hh:nn:ss", "€"},
    {0x0428, "TAJ", "tg_TJ", 1251, ',', ' ', '.', "dd.mm.yy", "h:nn:ss", "т.р."},
    {0x042B, "HYE", "hy_AM", 0, '.', ',', '.', "dd.mm.yyyy", "h:nn:ss", "դր."},
    {0x042C, "AZE", "az_AZ", 1254, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "man."},
    {0x0437, "KAT", "ka_GE", 0, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "Lari"},
    {0x043F, "KKZ", "kk_KZ", 1251, ',', ' ', '.', "dd.mm.yyyy", "h:nn:ss", "Т"},
    {0x0440, "KYR", "ky_KG", 1251, ',', ' ', '.', "dd.mm.yy", "h:nn:ss", "сом"},
    {0x0443, "UZB", "uz_UZ", 1254, ',', ' ', '/', "dd/mm yyyy", "h:nn:ss", "su'm"},
};

// The table sorted by primary language, sublanguage and sort id, built once.
const std::vector<const TLocaleInfo*>& InstalledLanguages() {
  static const std::vector<const TLocaleInfo*> table = [] {
    std::vector<const TLocaleInfo*> t;
    for (const auto& l : kLocales) t.push_back(&l);
    auto key = [](const TLocaleInfo* l) {
      // The low 10 bits are the primary language, the next 6 the sublanguage and the next 4 the
      // sort id. 0x0C09 splits into 9 and 3, so it comes after 0x0409 (9, 1) and 0x0809 (9, 2),
      // although 0x040A lies between them as a plain number.
      return std::tuple(l->LCID & 0x3FF, (l->LCID >> 10) & 0x3F, (l->LCID >> 16) & 0xF);
    };
    std::sort(t.begin(), t.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    return t;
  }();
  return table;
}

const TLocaleInfo* LocaleByLCID(uint32_t LCID) {
  for (const auto& l : kLocales)
    if (l.LCID == LCID) return &l;
  return nullptr;
}

// The system's ANSI code page: the interface is Russian.
constexpr int kSystemAnsiCodePage = 1251;

uint8_t CodePageToCharset(int CodePage) {
  switch (CodePage) {
    case 1250: return 238;  // EASTEUROPE
    case 1251: return 204;  // RUSSIAN
    case 1252: return 0;    // ANSI
    case 1253: return 161;  // GREEK
    case 1254: return 162;  // TURKISH
    case 1255: return 177;  // HEBREW
    case 1256: return 178;  // ARABIC
    case 1257: return 186;  // BALTIC
    case 1258: return 163;  // VIETNAMESE
    case 874: return 222;   // THAI
    case 932: return 128;   // SHIFTJIS
    case 936: return 134;   // GB2312
    case 949: return 129;   // HANGEUL
    case 950: return 136;   // CHINESEBIG5
    default: return 1;      // DEFAULT
  }
}

// strftime-style pattern of the C library to the program's date/time pattern letters.
std::string FromStrftime(const char* Pattern) {
  std::string out;
  for (const char* p = Pattern; *p; ++p) {
    // A percent sign that ends the pattern has no letter to translate and is copied as it is.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    // E and O only ask for alternative forms of the conversion that follows, so "%Ey" is treated
    // as "%y".
    if (*p == 'E' || *p == 'O') ++p;
    switch (*p) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'b': case 'h': out += "mmm"; break;
      case 'B': out += "mmmm"; break;
      case 'Y': out += "yyyy"; break;
      case 'y': out += "yy"; break;
      case 'H': out += "hh"; break;
      case 'I': out += "h"; break;
      // Minutes are written "nn" because "mm" already means the month.
      case 'M': out += "nn"; break;
      case 'S': out += "ss"; break;
      case 'p': out += "AMPM"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'D': out += "mm/dd/yy"; break;
      case 'T': out += "hh:nn:ss"; break;
      case 'R': out += "hh:nn"; break;
      case '%': out += '%'; break;
      default: break;
    }
  }
  return out;
}

// Takes the first character that is not a letter: "dd.mm.yyyy" gives a point, and a pattern of
// letters only gives Default.
char FirstSeparator(const std::string& Pattern, char Default) {
  for (char c : Pattern)
    if (!std::isalpha(static_cast<unsigned char>(c))) return c;
  return Default;
}

TFormatSettings MakeFormatSettings(uint32_t LCID) {
  TFormatSettings fs;
  const TLocaleInfo* info = LocaleByLCID(LCID);
  // An unknown locale, including the 0 that LanguageCodeToLCID returns, gets the en_US row. That
  // row must stay in the table, since info is used below without another test.
  if (!info) info = LocaleByLCID(0x0409);
  fs.DecimalSeparator = info->Decimal;
  fs.ThousandSeparator = info->Thousand;
  fs.DateSeparator = info->DateSep;
  fs.ShortDateFormat = info->ShortDate;
  fs.LongTimeFormat = info->LongTime;
  // The table has no column for the time separator, so it is read from the pattern: "h.nn.ss" of
  // it_IT gives a point.
  fs.TimeSeparator = FirstSeparator(fs.LongTimeFormat, ':');
  // An installed POSIX locale knows better than the built-in table.
  const std::string name = std::string(info->Posix) + ".UTF-8";
  // Yields null when the locale is not installed, and the table's values then stand. The locale
  // object is used only through the _l calls, so the locale of the process is not changed.
  if (locale_t loc = newlocale(LC_ALL_MASK, name.c_str(), locale_t(0))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    // Only a one-byte string is taken. A separator that needs several bytes in UTF-8, such as a
    // no-break space, cannot be held in one char, and the table's value stays.
    if (radix && radix[0] && !radix[1]) fs.DecimalSeparator = radix[0];
    if (thousands && thousands[0] && !thousands[1]) fs.ThousandSeparator = thousands[0];
    if (const char* d = nl_langinfo_l(D_FMT, loc); d && *d) {
      fs.ShortDateFormat = FromStrftime(d);
      fs.DateSeparator = FirstSeparator(fs.ShortDateFormat, fs.DateSeparator);
    }
    if (const char* t = nl_langinfo_l(T_FMT, loc); t && *t) {
      fs.LongTimeFormat = FromStrftime(t);
      fs.TimeSeparator = FirstSeparator(fs.LongTimeFormat, fs.TimeSeparator);
    }
    // Must come after the last use of the strings above, as they belong to the locale object.
    freelocale(loc);
  }
  return fs;
}

struct TFormatCache {
  std::mutex Lock;
  // The settings sit behind pointers so that they keep their address when the vector grows;
  // references already handed out depend on that. Items are never removed.
  std::vector<std::pair<uint32_t, std::unique_ptr<TFormatSettings>>> Items;
};

TFormatCache& FormatCache() {
  static TFormatCache cache;
  return cache;
}

// The slot is built at first use, so a hook can be installed even while other static objects are
// being set up. Until then it holds an empty function, which must be tested before it is called.
TpulDataLanguageHook& DataHookSlot() {
  static TpulDataLanguageHook hook;
  return hook;
}

TpulUILanguageHook& UIHookSlot() {
  static TpulUILanguageHook hook;
  return hook;
}

}  // namespace

uint32_t LanguageCodeToLCID(TpulLanguageId Lang) {
  const TCode want(Lang);
  uint32_t result = 0;
  for (const TLocaleInfo* l : InstalledLanguages()) {
    const TCode code(LanguageCodeToId(l->Abbrev));
    if (AgreeOn(want, code, 2)) {
      // An exact three-letter match ends the search at once: "ENG" gives 0x0809, while "EN" and an
      // unknown "ENX" both give the first of the group, 0x0409.
      if (want.Len == 3 && AgreeOn(want, code, 3)) return l->LCID;
      if (!result) result = l->LCID;
    } else if (result) {
      // Rows that share two letters lie next to each other in the sorted list, so the first
      // mismatch after a hit ends the group. A new row must keep this true or it will not be
      // found.
      break;
    }
  }
  return result;
}

uint8_t LanguageCodeToCharset(TpulLanguageId Lang) {
  const TLocaleInfo* info = LocaleByLCID(LanguageCodeToLCID(Lang));
  // Covers both an unknown language and a locale with code page 0: "KAT" takes 1251 and so gets
  // charset 204.
  const int cp = info && info->CodePage ? info->CodePage : kSystemAnsiCodePage;
  return CodePageToCharset(cp);
}

std::string LanguageCodeToLocaleName(TpulLanguageId Lang) {
  const TLocaleInfo* info = LocaleByLCID(LanguageCodeToLCID(Lang));
  return info ? info->Posix : std::string();
}

const TFormatSettings& LanguageCodeToFormatSettings(TpulLanguageId Lang) {
  const uint32_t lcid = LanguageCodeToLCID(Lang);
  TFormatCache& cache = FormatCache();
  // Held while the settings are built as well, so two threads asking for the same new locale
  // cannot add it twice.
  std::lock_guard<std::mutex> guard(cache.Lock);
  // Keyed by locale and not by language id, so "EN" and "ENU" share one item. Unknown languages
  // share the item with key 0.
  for (const auto& [id, fs] : cache.Items)
    if (id == lcid) return *fs;
  cache.Items.emplace_back(lcid, std::make_unique<TFormatSettings>(MakeFormatSettings(lcid)));
  return *cache.Items.back().second;
}

void SetDataLanguageHook(TpulDataLanguageHook Hook) { DataHookSlot() = std::move(Hook); }
const TpulDataLanguageHook& DataLanguageHook() { return DataHookSlot(); }
void SetUILanguageHook(TpulUILanguageHook Hook) { UIHookSlot() = std::move(Hook); }
const TpulUILanguageHook& UILanguageHook() { return UIHookSlot(); }
