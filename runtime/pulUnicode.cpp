/*
 * Keeps lists of UTF-16 strings with attached object pointers, and provides the buffer, case,
 * comparison and mask routines that go with them. TWideStrings builds text, stream and search
 * operations out of a few basic ones such as Get, Insert and Delete; TWideStringList does the
 * storage, change notices and sorting. Compound changes run between BeginUpdate and EndUpdate, so
 * that listeners get one notice before and one after. In a sorted list, Find supplies both lookups
 * and insertion positions, and so depends on the order that CompareStrings defines.
 */
#include "runtime/pulUnicode.h"

#include "runtime/pulSysUtils.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <new>

const char* const SSortedListError = "Операция недопустима для отсортированного списка строк";

namespace {


// Case mapping by the full Unicode tables of the C.UTF-8 locale; the own table when it is missing.
locale_t Utf8Locale() {
  // Created once and kept for the life of the process. It is null when the locale does not exist,
  // which sends the callers to their own mapping.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char16_t ToUpper(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
  if (locale_t loc = Utf8Locale()) {
    auto u = towupper_l(static_cast<wint_t>(c), loc);
    // A result that does not fit one UTF-16 unit is dropped in favour of the original, so mapping
    // does not change a string's length.
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
  }
  // Cyrillic а to я lie 32 above their capitals and ѐ to џ lie 80 above: 0x451 becomes 0x401. In
  // the Latin range 0xF7 is the division sign and has no capital.
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

char16_t ToLower(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  if (locale_t loc = Utf8Locale()) {
    auto u = towlower_l(static_cast<wint_t>(c), loc);
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
  }
  return static_cast<char16_t>(pulFoldCase(c));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TWideStrings

void TWideStrings::Error(const char* Msg, int32_t Data) { throw EStringListError(Format(Msg, {Data})); }

// A list without object storage reports null here and ignores PutObject; a list that keeps objects
// must redefine both.
void* TWideStrings::GetObject(int32_t) const { return nullptr; }

// Each line gets a line break, the last one included: "a", "b" becomes "a\r\nb\r\n". SetTextStr
// reads that back as two lines, and a single empty string stays distinct from an empty list.
std::u16string TWideStrings::GetTextStr() const {
  std::u16string text;
  for (int32_t i = 0; i < GetCount(); ++i) {
    text += Get(i);
    text += u"\r\n";
  }
  return text;
}

// The caller owns the block and must release it with StrDisposeW. Text after an embedded zero
// character is not copied.
char16_t* TWideStrings::GetText() const { return StrNewW(GetTextStr().c_str()); }

void TWideStrings::Put(int32_t Index, const std::u16string& S) {
  // The object must be fetched before Delete, which drops it along with the string.
  void* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TWideStrings::PutObject(int32_t, void*) {}

void TWideStrings::SetTextStr(const std::u16string& Text) {
  BeginUpdate();
  try {
    Clear();
    size_t p = 0, n = Text.size();
    while (p < n) {
      size_t start = p;
      while (p < n && Text[p] != u'\r' && Text[p] != u'\n') ++p;
      Add(Text.substr(start, p - start));
      // CR LF counts as one break, a lone CR or LF as one as well. "a\n\nb" gives three lines with
      // an empty one in the middle, while a break at the very end adds no further line.
      if (p < n) p += (Text[p] == u'\r' && p + 1 < n && Text[p + 1] == u'\n') ? 2 : 1;
    }
  } catch (...) {
    // Without this an exception would leave the update count raised and the list silent from then
    // on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int32_t TWideStrings::CompareStrings(const std::u16string& S1, const std::u16string& S2) const {
  return WideCompareText(S1, S2);
}

int32_t TWideStrings::Add(const std::u16string& S) {
  int32_t i = GetCount();
  Insert(i, S);
  return i;
}

int32_t TWideStrings::AddObject(const std::u16string& S, void* Object) {
  int32_t i = Add(S);
  PutObject(i, Object);
  return i;
}

void TWideStrings::AddStrings(const TWideStrings& Strings) {
  BeginUpdate();
  try {
    for (int32_t i = 0; i < Strings.GetCount(); ++i) AddObject(Strings.Get(i), Strings.GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TWideStrings::Exchange(int32_t Index1, int32_t Index2) {
  BeginUpdate();
  try {
    // Both parts of the first item are saved up front, because Put and PutObject overwrite them
    // before the second item is filled.
    std::u16string s = Get(Index1);
    void* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int32_t TWideStrings::IndexOf(const std::u16string& S) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int32_t TWideStrings::IndexOfName(const std::u16string& Name) const {
  // Falls back to '=' without storing it, as this method is const; NameValueSeparator does store
  // it.
  char16_t sep = FSeparatorSet ? FNameValueSeparator : u'=';
  for (int32_t i = 0; i < GetCount(); ++i) {
    std::u16string s = Get(i);
    auto p = s.find(sep);
    // A line without the separator has no name and is skipped. A line that starts with it has an
    // empty name and matches an empty Name.
    if (p != std::u16string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int32_t TWideStrings::IndexOfObject(void* Object) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetObject(i) == Object) return i;
  return -1;
}

void TWideStrings::InsertObject(int32_t Index, const std::u16string& S, void* Object) {
  Insert(Index, S);
  PutObject(Index, Object);
}

void TWideStrings::LoadFromFile(const std::string& FileName) {
  std::ifstream f(FileName, std::ios::binary);
  if (!f) throw EFOpenError("Не могу открыть файл \"" + FileName + "\"");
  LoadFromStream(f);
}

void TWideStrings::LoadFromStream(std::istream& Stream) {
  // The whole stream is read before the list is touched.
  std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  BeginUpdate();
  try {
    if (bytes.size() < 2) {
      Clear();
    } else {
      auto b0 = static_cast<uint8_t>(bytes[0]), b1 = static_cast<uint8_t>(bytes[1]);
      bool bigEndian = b0 == 0xFE && b1 == 0xFF;
      // A byte order mark selects the order and is skipped. Without one the bytes are taken as
      // little-endian from the start.
      size_t start = ((b0 == 0xFF && b1 == 0xFE) || bigEndian) ? 2 : 0;
      std::u16string text;
      text.reserve((bytes.size() - start) / 2);
      // An odd byte at the end is ignored.
      for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<uint8_t>(bytes[i]), hi = static_cast<uint8_t>(bytes[i + 1]);
        // lo is the first byte of the pair, whichever order applies: 04 10 in big-endian and 10 04
        // in little-endian both give 0x0410.
        text.push_back(bigEndian ? static_cast<char16_t>((lo << 8) | hi) : static_cast<char16_t>((hi << 8) | lo));
      }
      SetTextStr(text);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TWideStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    std::u16string s = Get(CurIndex);
    void* o = GetObject(CurIndex);
    // NewIndex is the position after removal. Moving 0 to 2 in a, b, c, d leaves b, c, d and then
    // gives b, c, a, d.
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TWideStrings::SaveToFile(const std::string& FileName) const {
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  if (!f) throw EFCreateError("Не могу создать файл \"" + FileName + "\"");
  SaveToStream(f);
  if (!f) throw EWriteError("Ошибка записи в файл \"" + FileName + "\"");
}

void TWideStrings::SaveToStream(std::ostream& Stream) const {
  std::u16string text = GetTextStr();
  // Writes the little-endian mark that LoadFromStream recognizes. The bytes are split by hand, so
  // the file does not depend on the processor's byte order.
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TWideStrings::Assign(const TWideStrings& Source) {
  // Clear would otherwise empty the source before it is copied.
  if (&Source == this) return;
  BeginUpdate();
  try {
    Clear();
    FNameValueSeparator = Source.FNameValueSeparator;
    FSeparatorSet = Source.FSeparatorSet;
    AddStrings(Source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TWideStrings::BeginUpdate() {
  // SetUpdateState runs while the count is still 0, because TWideStringList sends its notice at
  // that count alone. EndUpdate mirrors this by lowering the count to 0 first. With two nested
  // pairs, the outer ones give the notices and the inner ones are silent.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TWideStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

// Compares strings exactly, case included, whatever CompareStrings does; objects are not compared.
bool TWideStrings::Equals(const TWideStrings& Other) const {
  if (GetCount() != Other.GetCount()) return false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (Get(i) != Other.Get(i)) return false;
  return true;
}

char16_t TWideStrings::NameValueSeparator() {
  if (!FSeparatorSet) {
    FNameValueSeparator = u'=';
    FSeparatorSet = true;
  }
  return FNameValueSeparator;
}

void TWideStrings::SetNameValueSeparator(char16_t C) {
  FNameValueSeparator = C;
  FSeparatorSet = true;
}

// ---------------------------------------------------------------------------------------------
// TWideStringList

TWideStringList::~TWideStringList() {
  // Detaches the listeners first, so that nothing done later in the destruction can call them with
  // a half-destroyed list.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TWideStringList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
}

void TWideStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TWideStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

std::u16string TWideStringList::Get(int32_t Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].String;
}

void* TWideStringList::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].Object;
}

void TWideStringList::Put(int32_t Index, const std::u16string& S) {
  // A replaced string could break the order that Find's binary search needs. Both checks come
  // before Changing, so a refused call sends no notice.
  if (FSorted) Error(SSortedListError, 0);
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].String = S;
  Changed();
}

void TWideStringList::PutObject(int32_t Index, void* Object) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].Object = Object;
  Changed();
}

void TWideStringList::SetCapacity(int32_t N) {
  // Capacity cannot go below the number of items. A smaller N asks the vector to shrink to its
  // contents, not to N: with 10 items and room for 64, N = 20 aims at 10.
  if (N < GetCount()) N = GetCount();
  if (static_cast<size_t>(N) > FList.capacity())
    FList.reserve(static_cast<size_t>(N));
  else if (static_cast<size_t>(N) < FList.capacity())
    FList.shrink_to_fit();
}

void TWideStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int32_t TWideStringList::CompareStrings(const std::u16string& S1, const std::u16string& S2) const {
  return FCaseSensitive ? WideCompareStr(S1, S2) : WideCompareText(S1, S2);
}

int32_t TWideStringList::AddObject(const std::u16string& S, void* Object) {
  int32_t i;
  if (!FSorted) {
    i = GetCount();
  } else if (Find(S, i)) {
    // Returns the index of the item already there; the Object passed in is not stored. FDuplicates
    // matters in sorted lists alone, since an unsorted one appends without searching.
    if (FDuplicates == dupIgnore) return i;
    if (FDuplicates == dupError) Error(SDuplicateString, 0);
  }
  InsertItem(i, S, Object);
  return i;
}

void TWideStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  FList.shrink_to_fit();
  Changed();
}

void TWideStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TWideStringList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

int32_t TWideStringList::IndexOf(const std::u16string& S) const {
  if (!FSorted) return TWideStrings::IndexOf(S);
  int32_t i;
  return Find(S, i) ? i : -1;
}

void TWideStringList::InsertObject(int32_t Index, const std::u16string& S, void* Object) {
  if (FSorted) Error(SSortedListError, 0);
  // Index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
  InsertItem(Index, S, Object);
}

void TWideStringList::Grow() {
  size_t cap = FList.capacity();
  // Small lists grow by fixed steps and larger ones by a quarter: 4, 8, 12, 28, 44, 60, 76, 95.
  size_t delta = cap > 64 ? cap / 4 : (cap > 8 ? 16 : 4);
  FList.reserve(cap + delta);
}

void TWideStringList::InsertItem(int32_t Index, const std::u16string& S, void* Object) {
  // Index is not checked here. AddObject calls this directly for a sorted list, with the position
  // from Find, which gets past the refusal in InsertObject.
  Changing();
  if (FList.size() == FList.capacity()) Grow();
  FList.insert(FList.begin() + Index, TWideStringItem{S, Object});
  Changed();
}

// Binary search over a list that must already be in CompareStrings order. On a miss Index is where
// S belongs: looking for "d" in "a", "c", "e" gives 2.
bool TWideStringList::Find(const std::u16string& S, int32_t& Index) const {
  bool result = false;
  int32_t lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    int32_t mid = static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1);
    int32_t c = CompareStrings(FList[static_cast<size_t>(mid)].String, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        result = true;
        // When duplicates are not accepted the first hit is final: lo = mid with hi = mid - 1 ends
        // the loop. With dupAccept the search goes on to the left and ends at the first of the
        // equal items.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return result;
}

void TWideStringList::Sort() {
  CustomSort([](TWideStringList& L, int32_t a, int32_t b) {
    return L.CompareStrings(L.FList[static_cast<size_t>(a)].String, L.FList[static_cast<size_t>(b)].String);
  });
}

void TWideStringList::CustomSort(const std::function<int32_t(TWideStringList&, int32_t, int32_t)>& Compare) {
  // A list marked sorted is left alone, so a foreign order cannot replace the one that Find
  // expects.
  if (FSorted || GetCount() < 2) return;
  Changing();
  QuickSort(0, GetCount() - 1, Compare);
  Changed();
}

void TWideStringList::QuickSort(int32_t L, int32_t R,
                                const std::function<int32_t(TWideStringList&, int32_t, int32_t)>& Compare) {
  int32_t i;
  do {
    i = L;
    int32_t j = R;
    int32_t p = static_cast<int32_t>((static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1);
    // The scans have no bounds check; they stop at the pivot or at items already swapped. Compare
    // must therefore be consistent and give 0 for an item against itself. It receives indexes, not
    // strings.
    do {
      while (Compare(*this, i, p) < 0) ++i;
      while (Compare(*this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(FList[static_cast<size_t>(i)], FList[static_cast<size_t>(j)]);
        // The pivot is known by its index, so when a swap moves it, p has to follow, or the rest
        // of the pass would compare against another item.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion and the right part by the next turn of the loop. Equal
    // items may change their relative order.
    if (L < j) QuickSort(L, j, Compare);
    L = i;
  } while (i < R);
}

void TWideStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The sort comes before the flag is set, because CustomSort returns at once on a list marked
  // sorted. Clearing the flag keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

// ---------------------------------------------------------------------------------------------
// Routines

int32_t StrLenW(const char16_t* P) {
  int32_t n = 0;
  if (P)
    while (P[n]) ++n;
  return n;
}

char16_t* StrMoveW(char16_t* Dest, const char16_t* Source, int32_t N) {
  // N counts characters, not bytes. memmove allows the two areas to overlap.
  if (N > 0) std::memmove(Dest, Source, static_cast<size_t>(N) * sizeof(char16_t));
  return Dest;
}

char16_t* StrAllocW(int32_t N) {
  if (N < 0) N = 0;
  // The block starts with a 4-byte size, and the returned pointer lies just behind it. For N = 5
  // the stored size is 14 and 16 bytes are allocated, zeroed, so the new buffer reads as an empty
  // string.
  size_t bytes = static_cast<size_t>(N) * 2 + 4;
  auto* block = static_cast<uint8_t*>(std::calloc(bytes + 2, 1));  // +2: room for a terminator
  if (!block) throw std::bad_alloc();
  auto size = static_cast<uint32_t>(bytes);
  std::memcpy(block, &size, 4);
  return reinterpret_cast<char16_t*>(block + 4);
}

char16_t* StrNewW(const char16_t* P) {
  if (!P) return nullptr;
  int32_t n = StrLenW(P);
  char16_t* r = StrAllocW(n + 1);
  // The extra character is the terminating zero.
  StrMoveW(r, P, n + 1);
  return r;
}

void StrDisposeW(char16_t* P) {
  // Steps back over the size prefix to the real start of the block, so P must come from StrAllocW
  // or StrNewW.
  if (P) std::free(reinterpret_cast<uint8_t*>(P) - 4);
}

void StrSwapByteOrder(char16_t* P) {
  if (!P) return;
  // A zero character is the same in both byte orders, so the end is found before or after
  // swapping. 0x0410 becomes 0x1004, and a second call restores it.
  for (; *P; ++P) *P = static_cast<char16_t>((*P << 8) | (*P >> 8));
}

std::u16string WideUpperCase9x(const std::u16string& S) {
  std::u16string r(S);
  for (auto& c : r) c = ToUpper(c);
  return r;
}

std::u16string WideLowerCase9x(const std::u16string& S) {
  std::u16string r(S);
  for (auto& c : r) c = ToLower(c);
  return r;
}

int32_t WideCompareText(const std::u16string& A, const std::u16string& B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    char32_t x = pulFoldCase(A[i]), y = pulFoldCase(B[i]);
    if (x != y) {
      // Ё sorts right after Е, as in the user's locale.
      auto w = [](char32_t c) { return c == 0x451 ? 0x435 * 2 + 1 : static_cast<int32_t>(c) * 2; };
      // Doubling the codes leaves a free slot between neighbours: е is 2154, ё takes 2155 and ж is
      // 2156.
      return w(x) < w(y) ? -1 : 1;
    }
  }
  // When one string is the beginning of the other, the shorter comes first.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int32_t WideCompareStr(const std::u16string& A, const std::u16string& B) {
  int32_t c = WideCompareText(A, B);
  // Case decides between strings that are otherwise equal, so a list in this order is also in
  // WideCompareText order. A result of 0 there means equal lengths, which keeps B[i] below within
  // range. "a" comes before "A" because the higher code goes first.
  if (c != 0) return c;
  // Equal but for case: lower case first, as the user's locale orders them.
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) return A[i] > B[i] ? -1 : 1;
  return 0;
}

namespace {

bool MatchFrom(const std::u16string& T, size_t ti, const std::u16string& M, size_t mi, char16_t AnyString,
               char16_t AnyChar, char16_t Escape) {
  while (mi < M.size()) {
    char16_t m = M[mi];
    bool escaped = false;
    // An Escape of 0 turns escaping off. An escape character at the very end of the mask stands
    // for itself.
    if (Escape != 0 && m == Escape && mi + 1 < M.size()) {
      ++mi;
      m = M[mi];
      escaped = true;
    }
    if (!escaped && m == AnyString) {
      if (mi + 1 == M.size()) return true;
      // Tries the rest of the mask at each remaining position. For "aab" against "*ab", with * as
      // AnyString, position 0 fails at the second "b" and position 1 matches.
      for (size_t k = ti; k < T.size(); ++k)
        if (MatchFrom(T, k, M, mi + 1, AnyString, AnyChar, Escape)) return true;
      return false;
    }
    if (ti >= T.size()) return false;
    // AnyChar takes exactly one UTF-16 unit. Other characters, and escaped wildcards, must be
    // equal, case included.
    if (escaped || m != AnyChar) {
      if (T[ti] != m) return false;
    }
    ++ti;
    ++mi;
  }
  // The mask has to cover the whole text: "ab" does not match "abc".
  return ti == T.size();
}

}  // namespace

bool WideMatchMask(const std::u16string& Text, const std::u16string& Mask, char16_t AnyString, char16_t AnyChar,
                   char16_t Escape) {
  return MatchFrom(Text, 0, Mask, 0, AnyString, AnyChar, Escape);
}
