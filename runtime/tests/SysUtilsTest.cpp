/*
 * Checks the system helpers (GUID text, command line, paths, files, rounding, ticks, memory), then
 * text formatting and sorting. Most cases are literal pairs of input and result; the file tests
 * build a real folder tree under the test temp folder and take it down through the functions being
 * tested. The command line is process-wide state, so its test sets it again before each group of
 * checks that reads it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "runtime/Classes.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"

namespace {

TEST(GUIDText, FormatAndParse) {
  TGUID G;
  // The bytes are copied in memory order. On a little-endian machine bytes 0 to 3 make Data1
  // 0x03020100, so the first three groups read backwards, while the bytes of Data4 keep their
  // order.
  const uint8_t Mem[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::memcpy(&G.Data1, Mem, 4);
  std::memcpy(&G.Data2, Mem + 4, 2);
  std::memcpy(&G.Data3, Mem + 6, 2);
  std::memcpy(G.Data4, Mem + 8, 8);
  const std::string Text = "{03020100-0504-0706-0809-0A0B0C0D0E0F}";
  EXPECT_EQ(GUIDToBracedString(G), Text);
  TGUID R;
  EXPECT_TRUE(TryTextToGUID("{03020100-0504-0706-0809-0a0b0c0d0e0f}", R));
  EXPECT_EQ(R, G);
  // In turn: no braces, a digit short, a digit too many, a blank in place of a digit, a letter
  // outside hex, no text.
  for (const char* Bad : {"03020100-0504-0706-0809-0A0B0C0D0E0F", "{03020100-0504-0706-0809-0A0B0C0D0E0}",
                          "{03020100-0504-0706-0809-0A0B0C0D0E0F0}", "{03020100-0504-0706-0809-0A0B0C0 0E0F}",
                          "{03020100-0504-0706-0809-0A0B0C0D0E0G}", ""})
    EXPECT_FALSE(TryTextToGUID(Bad, R)) << Bad;
  EXPECT_EQ(FormatGUID(G, "", "", ""), "030201000504070608090A0B0C0D0E0F");
  // Parsing takes the same three extra arguments as formatting, and they must match for the text
  // to be read back.
  EXPECT_TRUE(TryParseGUID("030201000504070608090A0B0C0D0E0F", R, "", "", ""));
  EXPECT_EQ(R, G);
  EXPECT_THROW(TextToGUID("nonsense"), EConvertError);
  EXPECT_TRUE(IsNullGUID(GUID_NULL));
  const TGUID New = CreateGUIDValue();
  EXPECT_FALSE(IsNullGUID(New));
  EXPECT_NE(New, CreateGUIDValue());
}

TEST(GUIDText, CompareOrdersByDataFields) {
  TGUID A{}, B{};
  // Data1 decides first: 2 against 1 outweighs the large Data2 of B.
  A.Data1 = 2;
  B.Data1 = 1;
  B.Data2 = 0xFFFF;
  EXPECT_EQ(CompareGUID(A, B), 1);
  EXPECT_EQ(CompareGUID(B, A), -1);
  EXPECT_TRUE(SameGUID(A, A));
  B = A;
  // Bytes compare as unsigned: 0x80 is 128 and makes B the greater, where a signed -128 would make
  // it the smaller.
  B.Data4[7] = 0x80;
  EXPECT_EQ(CompareGUID(A, B), -1);
}

TEST(CommandLine, TokenRulesAndNamedValues) {
  SetCommandLine("prog.exe \"C:\\Program Files\\x\" connection=abc");
  // The program name is parameter 0 and is not counted.
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "C:\\Program Files\\x");
  // The name before '=' matches without regard to case, Cyrillic included, as the last check of
  // this test shows.
  EXPECT_EQ(GetCommandLineParamValue("CONNECTION"), "abc");
  EXPECT_EQ(GetCommandLineParamValue("setcontext"), "");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_FALSE(ParamStr(0).empty());
  // Quotes may open and close inside a token, so text after a closing quote still belongs to it. A
  // doubled quote gives one literal quote.
  EXPECT_EQ(ParseCommandLine("p \"x y\"z a\"\"b"), (std::vector<std::string>{"p", "x yz", "a\"b"}));
  // An unclosed quote runs to the end of the line.
  EXPECT_EQ(ParseCommandLine("p \"open"), (std::vector<std::string>{"p", "open"}));
  const char* Argv[] = {"prog", "Контекст=один"};
  SetCommandLineArgs(2, Argv);
  EXPECT_EQ(GetCommandLineParamValue("контекст"), "один");
}

TEST(Paths, JoinSplitAndURLHosts) {
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  // Exactly one separator joins the parts, whichever side brings it; with an empty side none is
  // added.
  EXPECT_EQ(JoinPath("/a", "/b"), "/a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("a", ""), "a");
  EXPECT_EQ(GetSiblingFileName("/x/y/file.txt", "other.txt"), "/x/y/other.txt");
  EXPECT_EQ(ReplaceFolderOfFile("/x/y/file.txt", "/z"), "/z/file.txt");
  // A dot in a folder name starts no extension, and of several extensions only the last is
  // removed.
  EXPECT_EQ(ExtractFileNameOnly("/dir.old/file"), "file");
  EXPECT_EQ(ExtractFileNameOnly("/dir/file.tar.gz"), "file.tar");
  EXPECT_TRUE(IsValidFileName("отчёт 2024.pdf"));
  EXPECT_FALSE(IsValidFileName("a/b"));
  EXPECT_EQ(ReplaceInvalidFileNameChars("a:b?c"), "a b c");
  EXPECT_EQ(ExtractURLHost("https://user:pw@host.example.com:8443/path/x?q=1"), "host.example.com");
  EXPECT_EQ(ExtractURLHost("host.example.com/path"), "host.example.com");
  // Without a scheme the colon still starts a port and does not mark "host" as a scheme.
  EXPECT_EQ(ExtractURLHost("host:211"), "host");
  const std::string Tmp = CreateUniqueTempFileName("", "");
  EXPECT_EQ(Tmp.substr(Tmp.size() - 4), ".tmp");
  EXPECT_EQ(Tmp.find(GetTempFolder() + "/{"), 0u);
  EXPECT_GT(GetDiskFreeBytes(GetTempFolder()), 0);
  // Failure is -1, so it cannot be taken for a full disk with 0 bytes free.
  EXPECT_EQ(GetDiskFreeBytes("/nonexistent-dir"), -1);
}

TEST(Files, DatesAndDeletion) {
  // A new GUID in the name keeps runs apart; mkdir fails on an existing folder, and ASSERT then
  // stops the test.
  const std::string Root = ::testing::TempDir() + "/tree-" + GUIDToBracedString(CreateGUIDValue());
  ASSERT_EQ(mkdir(Root.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((Root + "/sub").c_str(), 0755), 0);
  // The temporary stream is destroyed at the end of the statement, so the file is closed before
  // the checks look at it.
  std::ofstream(Root + "/a.log") << "x";
  std::ofstream(Root + "/b.txt") << "x";
  std::ofstream(Root + "/sub/c.log") << "x";
  // A folder gives NoDate just as a missing file does, so NoDate alone does not prove that a path
  // is free.
  EXPECT_EQ(GetFileDate(Root), NoDate);
  EXPECT_EQ(GetFileDate(Root + "/none"), NoDate);
  EXPECT_GT(GetFileDate(Root + "/a.log"), 45000.0);
  EXPECT_LT(std::abs(GetFileDateTime(Root + "/a.log") - GetFileDate(Root + "/a.log")), 1.0);  // within a day
  EXPECT_EQ(GetFileDateTime(Root), NoDate);
  EXPECT_TRUE(DeleteFilesByMask(Root + "/*.log"));
  EXPECT_EQ(GetFileDate(Root + "/a.log"), NoDate);
  EXPECT_NE(GetFileDate(Root + "/b.txt"), NoDate);
  // With false the tree loses its files at every level but keeps its folders; with true the root
  // goes as well.
  EXPECT_TRUE(DeleteFolderTree(Root, false));
  struct stat St{};
  EXPECT_EQ(stat((Root + "/sub").c_str(), &St), 0);  // folders stay
  EXPECT_EQ(GetFileDate(Root + "/sub/c.log"), NoDate);
  EXPECT_TRUE(DeleteFolderTree(Root, true));
  EXPECT_NE(stat(Root.c_str(), &St), 0);
}

TEST(Rounding, HalvesAwayFromZero) {
  // The raw value counts ten-thousandths and the digit is a power of ten: 123450 is 12.345, which
  // at -2 becomes 12.35, or 123500.
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(123450), -2).Value, 123500);
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(-123450), -2).Value, -123500);
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(1234567), 0).Value, 1230000);
  // Digit 1 rounds to tens: 125 lies halfway and goes up to 130.
  EXPECT_EQ(RoundCurrency(Currency::FromRaw(1250000), 1).Value, 1300000);
  EXPECT_EQ(RoundFloatTo(-2.5L, 0), -3.0L);
  EXPECT_EQ(RoundFloatTo(2.5L, 0), 3.0L);
  EXPECT_EQ(RoundFloatTo(1250.0L, 2), 1300.0L);
  EXPECT_EQ(SimpleRoundTo(-2.5, 0), -3.0);
  // The default digit is hundredths. The comparison allows a tiny error because neither 1.235 nor
  // 1.24 is exact in binary.
  EXPECT_DOUBLE_EQ(SimpleRoundTo(1.235), 1.24);
}

TEST(Ticks, WrapAround) {
  EXPECT_EQ(TicksBetween(4294967295u, 0), 0u);
  EXPECT_EQ(TicksBetween(10, 15), 5u);
  // Across the wrap the result is the rest up to 4294967295 plus the new value: 5 + 5 = 10. Plain
  // unsigned subtraction would give 11 here, and 1 in the first case.
  EXPECT_EQ(TicksBetween(4294967290u, 5), 10u);
  int Calls = 0;
  // A true answer ends the wait long before the 10000 ticks, right after the third call.
  WaitTicks(10000, [&] { return ++Calls == 3; });
  EXPECT_EQ(Calls, 3);
}

TEST(Memory, SwapAndFind) {
  // The sizes cover an empty swap, a whole four-byte block and odd remainders. Bytes beyond Size
  // must stay as they were.
  for (size_t Size : {0u, 3u, 4u, 7u}) {
    char A[8] = "aaaaaaa", B[8] = "bbbbbbb";
    SwapMemory(A, B, Size);
    EXPECT_EQ(std::string(A), std::string(Size, 'b') + std::string(7 - Size, 'a'));
    EXPECT_EQ(std::string(B), std::string(Size, 'a') + std::string(7 - Size, 'b'));
  }
  const int32_t V[] = {4, 5, 5};
  // Of equal values the first index is returned.
  EXPECT_EQ(FindIntegerIndex(V, 3, 5), 1);
  EXPECT_EQ(FindIntegerIndex(V, 0, 4), -1);
  EXPECT_EQ(IntToHexDigits(255, 4), "00FF");
  // The first argument is the high half: 1 * 2^32 + 2.
  EXPECT_EQ(MakeInt64(1, 2), 0x100000002);
  std::atomic<int64_t> Target{5};
  int64_t Source = 7;
  // Source receives the old target value, so both variables change.
  AtomicExchangeValue(Source, Target);
  EXPECT_EQ(Source, 5);
  EXPECT_EQ(Target.load(), 7);
}

TEST(UserAndComputer, NamesAreAvailable) {
  EXPECT_FALSE(GetUserNameText().empty());
  EXPECT_EQ(GetQualifiedUserName(), GetUserNameText());
  // The computer name is the short one, without a domain part.
  EXPECT_EQ(GetComputerNameText().find('.'), std::string::npos);
  EXPECT_FALSE(GetComputerDNSName().empty());
}

}  // namespace

namespace {

TEST(Format, SpecifiersOverVariants) {
  TFormatSettings FS = TFormatSettings::Russian();
  // Fixes the separator that the %n case expects; the decimal comma comes from the Russian
  // settings.
  FS.ThousandSeparator = ' ';
  struct Case {
    const char* Pattern;
    std::initializer_list<Variant> Args;
    const char* Text;
  };
  // A precision pads integers with zeros but cuts strings, counting characters. An index such as
  // %1:s picks its argument, and * takes the width from the list. 1.005 gives 1,00 because its
  // double lies just below the half.
  const Case Cases[] = {
      {"%s: %s", {"Заказ", "сохранён"}, "Заказ: сохранён"},
      {"%d|%5d|%-5d|%.3d", {7, 42, 42, 5}, "7|   42|42   |005"},
      {"%x %.4x", {255, 255}, "FF 00FF"},
      {"%.2f", {1.005}, "1,00"},
      {"%n", {1234567.891}, "1 234 567,89"},
      {"%g", {0.5}, "0,5"},
      {"%e", {12345.678}, "1,23456780000000E+004"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%*d", {4, 7}, "   7"},
      {"%.3s", {"абвгд"}, "абв"},
      {"100%%", {}, "100%"},
      {"%d", {int64_t(-12345678901)}, "-12345678901"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Format(C.Pattern, C.Args, FS), C.Text) << C.Pattern;
  // A wrong argument type, a missing argument and an unknown specifier all raise the same error
  // class.
  EXPECT_THROW(Format("%d", {"x"}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"x"}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  const std::string Long(5000, 'x');
  EXPECT_EQ(Format("%s!", {Long}).size(), 5001u);
  EXPECT_EQ(WideFormat(u"%s=%d", {u"ключ", 5}), u"ключ=5");
}

TEST(QuickSort, SortsWithThePivotRule) {
  std::vector<int> Values = {5, 3, 9, 1, 5, 7, 2, 8, 0, 6};
  std::vector<void*> Items;
  // Items points into Values, so Values must not grow or be reordered while the pointers are in
  // use.
  for (int& V : Values) Items.push_back(&V);
  // Subtraction is a valid comparison only because these values are small; values far apart could
  // overflow int.
  SortItems(Items.data(), static_cast<int32_t>(Items.size()),
            [](void* A, void* B) { return *static_cast<int*>(A) - *static_cast<int*>(B); });
  std::vector<int> Sorted;
  for (void* P : Items) Sorted.push_back(*static_cast<int*>(P));
  EXPECT_EQ(Sorted, (std::vector<int>{0, 1, 2, 3, 5, 5, 6, 7, 8, 9}));
  SortItems(Items.data(), 0, [](void*, void*) { return 0; });
}

TEST(QuickSort, SortsACollectionAndTellsItOnce) {
  struct TTextItem : TCollectionItem {
    explicit TTextItem(std::string T) : Text(std::move(T)) {}
    std::string Text;
  };
  TCollection Items;
  for (const char* T : {"Рим", "вена", "Осло", "Берген"}) Items.Add(std::make_unique<TTextItem>(T));
  int Notices = 0;
  // Attached after the items are added, so only sorting is counted. A null item means that the
  // collection as a whole changed.
  Items.OnUpdate = [&](TCollection*, TCollectionItem* Item) {
    EXPECT_EQ(Item, nullptr);
    ++Notices;
  };
  auto ByText = [](TCollectionItem* A, TCollectionItem* B) {
    return AnsiCompareText(static_cast<TTextItem*>(A)->Text, static_cast<TTextItem*>(B)->Text);
  };
  SortCollection(Items, ByText);
  EXPECT_EQ(Notices, 1);
  std::vector<std::string> Sorted;
  for (int32_t I = 0; I < Items.Count(); ++I) {
    Sorted.push_back(static_cast<TTextItem*>(Items.Items(I))->Text);
    // Each item's own index must follow its new place.
    EXPECT_EQ(Items.Items(I)->Index(), I);
  }
  EXPECT_EQ(Sorted, (std::vector<std::string>{"Берген", "вена", "Осло", "Рим"}));
  // Inside an update bracket the notice waits for its end.
  Items.BeginUpdate();
  // The negated comparison reverses the order, so the last check of item 0 shows that the sort
  // took place inside the bracket.
  SortCollection(Items, [&](TCollectionItem* A, TCollectionItem* B) { return -ByText(A, B); });
  EXPECT_EQ(Notices, 1);
  Items.EndUpdate();
  EXPECT_EQ(Notices, 2);
  EXPECT_EQ(static_cast<TTextItem*>(Items.Items(0))->Text, "Рим");
  TCollection Empty;
  SortCollection(Empty, ByText);
}

}  // namespace
