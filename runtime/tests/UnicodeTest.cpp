/*
 * Checks the UTF-16 string lists and the wide string helpers. The list tests cover sorting,
 * duplicates, byte order on loading, line splitting and change events, reading the outcome back
 * through indexes, counts and text. ErrorText turns a list error into its message, and Bytes feeds
 * exact bytes to the loader.
 */
#include "runtime/pulUnicode.h"

#include "runtime/pulCodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Catches only EStringListError; another exception type escapes and fails the test. A call that
// raises nothing yields "(none)".
std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const EStringListError& e) {
    return e.Message();
  }
  return "(none)";
}

// Built byte by byte because the data holds zero bytes, at which a plain C string would end.
std::stringstream Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s.push_back(static_cast<char>(x));
  return std::stringstream(s);
}

}  // namespace

TEST(WideStringList, SortedDuplicatesAndCase) {
  TWideStringList L;
  L.SetSorted(true);
  L.Add(u"Привет");
  // By default a sorted list ignores case and duplicates, so Add returns the index of the item
  // already there.
  EXPECT_EQ(L.Add(u"ПРИВЕТ"), 0);
  EXPECT_EQ(L.Count(), 1);
  L.SetCaseSensitive(true);
  L.Add(u"ПРИВЕТ");
  EXPECT_EQ(L.Count(), 2);

  TWideStringList A;
  A.SetSorted(true);
  A.SetDuplicates(dupAccept);
  A.Add(u"b");
  A.Add(u"x");
  A.Add(u"x");
  // With duplicates accepted, the new item goes to the front of its equals: b, x, x takes it at 1.
  EXPECT_EQ(A.Add(u"x"), 1);
  A.SetDuplicates(dupError);
  EXPECT_EQ(ErrorText([&] { A.Add(u"B"); }), "Список строк не допускает дубликатов");
  EXPECT_EQ(ErrorText([&] { A.Insert(0, u"a"); }), "Операция недопустима для отсортированного списка строк");
  // The list holds b, x, x, x, so 4 is the first index past its end.
  EXPECT_EQ(ErrorText([&] { A.Get(4); }), "Индекс списка вышел за границы (4)");
  EXPECT_EQ(A.IndexOf(u"X"), 1);
}

TEST(WideStringList, StreamsAndText) {
  TWideStringList L;
  L.Add(u"А");
  L.Add(u"b");
  std::stringstream out;
  L.SaveToStream(out);
  EXPECT_EQ(out.str().substr(0, 2), "\xFF\xFE");
  TWideStringList R;
  R.LoadFromStream(out);
  EXPECT_TRUE(R.Equals(L));

  // The FE FF mark makes the loader swap each pair, so 00 0D 00 0A is a line break between A and
  // B. Without a mark, as below, the low byte comes first.
  auto be = Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42});
  R.LoadFromStream(be);
  ASSERT_EQ(R.Count(), 2);
  EXPECT_EQ(R[0], u"A");
  EXPECT_EQ(R[1], u"B");
  auto plain = Bytes({0x41, 0x00, 0x42, 0x00});
  R.LoadFromStream(plain);
  ASSERT_EQ(R.Count(), 1);
  EXPECT_EQ(R[0], u"AB");
  // Half a character is dropped, and the previous contents are replaced all the same.
  auto single = Bytes({0x41});
  R.LoadFromStream(single);
  EXPECT_EQ(R.Count(), 0);

  // The blank line stays as an item, while the final break adds none. Output uses CR LF after each
  // item, whatever the input had.
  R.SetText(u"a\r\n\r\nb\n");
  // The caller owns this buffer and must release it with StrDisposeW.
  char16_t* buffer = R.GetText();
  EXPECT_EQ(std::u16string(buffer), u"a\r\n\r\nb\r\n");
  StrDisposeW(buffer);
  EXPECT_EQ(R.Count(), 3);
  EXPECT_EQ(R.Text(), u"a\r\n\r\nb\r\n");
}

TEST(WideStringList, NamesEventsAndAssign) {
  TWideStringList L;
  L.Add(u"a=1");
  EXPECT_EQ(L.IndexOfName(u"a"), 0);
  L.SetNameValueSeparator(u':');
  EXPECT_EQ(L.IndexOfName(u"a"), -1);
  L.Add(u"b:2");
  TWideStringList C;
  C.Assign(L);
  // Assign brings the separator along; with the default one, "b" would not be found.
  EXPECT_EQ(C.IndexOfName(u"b"), 1);

  int changing = 0, changed = 0;
  C.OnChanging = [&](TWideStrings*) { ++changing; };
  C.OnChange = [&](TWideStrings*) { ++changed; };
  // The three additions inside the update pair are reported as one OnChanging and one OnChange.
  C.BeginUpdate();
  C.Add(u"x");
  C.Add(u"y");
  C.Add(u"z");
  C.EndUpdate();
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  // From a=1, b:2, x, y, z this gives b:2, x, y, z, a=1, so the exchange below puts x first.
  C.Move(0, 4);
  EXPECT_EQ(C[4], u"a=1");
  C.Exchange(0, 1);
  EXPECT_EQ(C[0], u"x");
}

TEST(WideStrings, MaskMatchAndRoutines) {
  struct Case { std::u16string text, mask; bool match; };
  // The star may match nothing, the question mark needs exactly one character, and the escape
  // makes the next mask character literal. Case counts.
  const Case cases[] = {{u"", u"*", true},          {u"anything", u"*", true}, {u"abc", u"a?c", true},
                        {u"ac", u"a?c", false},       {u"b", u"*b", true},       {u"", u"*b", false},
                        {u"urn:schemas-velmarsoft-ru:rot-RESTAccess", u"urn:schemas-velmarsoft-ru:rot-REST*", true},
                        {u"urn:x", u"urn:X", false}, {u"a*c", u"a\\*c", true},  {u"abc", u"a\\*c", false}};
  for (const auto& c : cases)
    EXPECT_EQ(WideMatchMask(c.text, c.mask, u'*', u'?', u'\\'), c.match) << WideToUtf8(c.mask);

  char16_t* p = StrNewW(u"Ab");
  EXPECT_EQ(StrLenW(p), 2);
  uint32_t size;
  // Four bytes before the text hold the block size, which includes the terminator and the size
  // field itself: 3 * 2 + 4 = 10.
  std::memcpy(&size, reinterpret_cast<uint8_t*>(p) - 4, 4);
  EXPECT_EQ(size, 3u * 2 + 4);
  StrSwapByteOrder(p);
  EXPECT_EQ(p[0], 0x4100);
  StrDisposeW(p);
  EXPECT_EQ(WideUpperCase9x(u"ёжik"), u"ЁЖIK");
  EXPECT_EQ(WideLowerCase9x(u"ЁЖIK"), u"ёжik");
  EXPECT_EQ(WideToUtf8(Utf8ToWide("Ж𝄞x")), "Ж𝄞x");
  // A lead byte without its continuation becomes the replacement character.
  EXPECT_EQ(Utf8ToWide("\xD0"), u"\uFFFD");
}
