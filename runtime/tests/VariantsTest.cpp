/*
 * Checks the helpers built on top of Variant: the rule for what counts as no value, conversions
 * with defaults, tolerant comparison, and byte arrays with their streams and files. The no-value
 * rule carries through the default and coalesce functions, which replace only such values. The
 * last tests cover a list that pairs names with variants and must keep each pair together while it
 * is moved, sorted or copied.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulUnicode.h"

namespace {

// The smallest object that gives a non-null interface pointer.
struct TIntf : IInterface {};

TEST(VarIsEmptyValue, TheNoValueRule) {
  Variant EmptyText = "";
  // Null interface pointers and the date -700000 count as no value, and a reference is judged by
  // what it refers to.
  const Variant NoValue[] = {Variant(), Variant::Null(), Variant(""), Variant(u""), Variant(TDateTime(-700000.0)),
                             Variant(std::shared_ptr<IInterface>()), Variant(std::shared_ptr<IDispatch>()),
                             Variant::ByRef(EmptyText)};
  for (const Variant& V : NoValue) EXPECT_TRUE(VarIsEmptyValue(V)) << VarTypeAsText(V.VarType());
  Variant ArrayOfNulls = VarArrayOf({Variant::Null(), Variant::Null()});
  // Zero, false, a single space and day 0.0 are real values. An array is one too, even with no
  // elements or with nothing but Nulls in it.
  const Variant Values[] = {Variant(" "), Variant(0), Variant(false), Variant(TDateTime(0.0)), Variant(0.0),
                            VarArrayCreate({0, -1}, varVariant), ArrayOfNulls,
                            Variant(std::shared_ptr<IInterface>(std::make_shared<TIntf>()))};
  for (const Variant& V : Values) EXPECT_FALSE(VarIsEmptyValue(V)) << VarTypeAsText(V.VarType());
}

TEST(VarToDef, DefaultsOnlyForNoValue) {
  EXPECT_EQ(VarToIntDef("", 5), 5);
  EXPECT_EQ(VarToIntDef(Variant::Null(), 5), 5);
  EXPECT_EQ(VarToIntDef("7", 5), 7);
  // The default stands in for a missing value, not for a bad one: text that cannot be converted
  // still raises.
  EXPECT_THROW(VarToIntDef("x", 5), EVariantTypeCastError);
  EXPECT_EQ(VarToIntOrZero(Variant()), 0);
  EXPECT_EQ(VarToInt64Def("12345678901", 0), 12345678901);
  EXPECT_EQ(VarToCurrDef(Variant::Null(), Currency::FromInt(3)), Currency::FromInt(3));
  EXPECT_EQ(VarToCurrOrZero(Variant(Currency::FromRaw(5))).Value, 5);
  EXPECT_DOUBLE_EQ(VarToFloatDef(Variant(Currency::FromRaw(12345)), 0), 1.2345);
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(""), 0.0);
  EXPECT_TRUE(VarToBoolDef("", true));
  EXPECT_FALSE(VarToBoolOrFalse(Variant::Null()));
  EXPECT_EQ(VarToDateOrNoDate(Variant::Null()), NoDate);
  // NoDate counts as no value, so the default 1.0 is returned.
  EXPECT_EQ(VarToDateDef(Variant(NoDate), TDateTime(1.0)), 1.0);
  EXPECT_EQ(VarToTextDef("", "x"), "x");
  // Zero is a value, so its text is returned and not the default.
  EXPECT_EQ(VarToTextDef(0, "x"), "0");
  const TGUID G = TextToGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  EXPECT_EQ(VarToGUIDDef("{00112233-4455-6677-8899-aabbccddeeff}", GUID_NULL), G);
  EXPECT_EQ(VarToGUIDOrNull(Variant::Null()), GUID_NULL);
  try {
    // The braces are required, though the case of the digits is free, as the lower-case text above
    // shows.
    VarToGUIDDef("00112233-4455-6677-8899-AABBCCDDEEFF", GUID_NULL);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'00112233-4455-6677-8899-AABBCCDDEEFF' - неверное значение GUID");
  }
  EXPECT_TRUE(VarIsGUIDText("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
  EXPECT_FALSE(VarIsGUIDText(Variant::Null()));
  // Values without a text are no GUID's text, not an error.
  EXPECT_FALSE(VarIsGUIDText(VarArrayOf({Variant(1)})));
  EXPECT_FALSE(VarIsGUIDText(GUIDToVarByteArray(TextToGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}"))));
}

TEST(VarSameValues, EmptyNullAndArrays) {
  EXPECT_TRUE(VarSameValues(Variant::Null(), Variant::Null()));
  // Stricter than the == operator, for which Empty equals zero: Empty and Null match neither each
  // other nor, for Empty, the number 0.
  EXPECT_FALSE(VarSameValues(Variant(), Variant::Null()));
  EXPECT_FALSE(VarSameValues(Variant::Null(), Variant()));
  EXPECT_FALSE(VarSameValues(Variant(0), Variant()));
  EXPECT_TRUE(VarSameValues(Variant(1), Variant("1")));
  EXPECT_FALSE(VarSameValues(Variant("abc"), Variant(1)));  // not comparable: not equal, no error
  // A and B run from 0 to 1 and C from 1 to 2. All get the values 1 and 2, so only the bounds set
  // C apart.
  Variant A = VarArrayCreate({0, 1}, varVariant), B = VarArrayCreate({0, 1}, varVariant),
          C = VarArrayCreate({1, 2}, varVariant);
  for (Variant* X : {&A, &B}) {
    X->PutElement(0, 1);
    X->PutElement(1, 2);
  }
  C.PutElement(1, 1);
  C.PutElement(2, 2);
  EXPECT_TRUE(VarSameValues(A, B));
  EXPECT_FALSE(VarSameValues(A, C));
  EXPECT_FALSE(VarSameValues(A, Variant(1)));
  // Two empty arrays with the same bounds are the same although their element types differ.
  EXPECT_TRUE(VarSameValues(VarArrayCreate({0, -1}, varVariant), VarArrayCreate({0, -1}, varByte)));
}

TEST(VariantLists, CoalesceFirstNotEmptyAppendAndItems) {
  // The integer 0 is a value, so it ends the search. When nothing qualifies, the result is Null
  // and not the last candidate.
  EXPECT_EQ(VarCoalesce({Variant::Null(), "", 0}).VarType(), varInteger);
  EXPECT_TRUE(VarCoalesce({Variant::Null(), "", u""}).IsNull());
  EXPECT_TRUE(VarCoalesce({}).IsNull());
  EXPECT_EQ(VarArrayFirstNotEmpty(VarArrayOf({"", Variant::Null(), "x"})).AsString(), "x");
  EXPECT_TRUE(VarArrayFirstNotEmpty(VarArrayOf({""})).IsNull());
  Variant A;
  // Appending to an Empty variant creates an array starting at index 0. Null is refused below, so
  // a variable must start as Empty to be filled this way.
  VarArrayAppend(A, 1);
  EXPECT_EQ(VarArrayLowBound(A, 1), 0);
  EXPECT_EQ(VarArrayHighBound(A, 1), 0);
  VarArrayAppend(A, "b");
  EXPECT_EQ(A.GetElement(1).AsString(), "b");
  Variant N = Variant::Null();
  EXPECT_THROW(VarArrayAppend(N, 1), EVariantInvalidArgError);
  Variant Bytes = VarArrayCreate({0, 0}, varByte);
  // "x" does not convert to a byte, and the failed call must not leave the array one element
  // longer.
  EXPECT_THROW(VarArrayAppend(Bytes, "x"), EVariantTypeCastError);
  EXPECT_EQ(VarArrayHighBound(Bytes, 1), 0);  // unchanged after the failed append
  TpulVariantDynArray Items;
  // Null gives no items, a single value gives one, and an array gives its elements. Earlier
  // contents of Items are replaced each time.
  VarToVariantArray(Variant::Null(), Items);
  EXPECT_TRUE(Items.empty());
  VarToVariantArray(5, Items);
  ASSERT_EQ(Items.size(), 1u);
  VarToVariantArray(A, Items);
  EXPECT_EQ(Items.size(), 2u);
}

TEST(VarByteArray, LayoutsAndRoundTrips) {
  TGUID G;
  const uint8_t Mem[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Copies raw memory into the fields, so on a little-endian machine bytes 00 01 02 03 make Data1
  // 0x03020100. The hex dump keeps memory order, while the braced text prints field values and
  // starts with 03020100.
  std::memcpy(&G.Data1, Mem, 4);
  std::memcpy(&G.Data2, Mem + 4, 2);
  std::memcpy(&G.Data3, Mem + 6, 2);
  std::memcpy(G.Data4, Mem + 8, 8);
  const Variant GA = GUIDToVarByteArray(G);
  EXPECT_TRUE(VarIsByteArray(GA));
  EXPECT_EQ(VarByteArrayToGUID(GA), G);
  EXPECT_EQ(VarByteArrayToHex(GA), "000102030405060708090A0B0C0D0E0F");
  EXPECT_EQ(GUIDToBracedString(G), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
  // A GUID needs 16 bytes, so 15 are refused.
  EXPECT_THROW(VarByteArrayToGUID(BufferToVarByteArray(Mem, 15)), EVariantInvalidArgError);
  EXPECT_EQ(VarByteArrayToHex(BufferToVarByteArray(nullptr, 0)), "");

  const Variant IA = IntegerArrayToVarByteArray({1, -1});
  // Each integer takes four bytes, lowest first, and -1 is four FF bytes.
  EXPECT_EQ(VarByteArrayToHex(IA), "01000000FFFFFFFF");
  std::vector<int32_t> Ints;
  // Six bytes hold one whole integer and two left over, which are dropped. The length is passed
  // explicitly because the literal contains zero bytes.
  VarByteArrayToIntegerArray(BufferToVarByteArray("\x05\0\0\0\x07\x08", 6), Ints);
  EXPECT_EQ(Ints, std::vector<int32_t>{5});
  VarByteArrayToIntegerArray(Variant::Null(), Ints);
  EXPECT_TRUE(Ints.empty());

  const Variant SA = StringToVarByteArray("Ёж");
  // Text is stored as Windows-1251, one byte per letter.
  EXPECT_EQ(VarByteArrayToHex(SA), "A8E6");
  EXPECT_EQ(VarByteArrayToString(SA), "Ёж");
  const Variant Empty = StringToVarByteArray("");
  EXPECT_EQ(VarArrayHighBound(Empty, 1), -1);
  uint8_t Out[4] = {};
  // The array has two bytes and the buffer four; the shorter array is accepted and the rest of the
  // buffer reads zero.
  VarByteArrayToBuffer(SA, Out, sizeof Out);
  EXPECT_EQ(Out[0], 0xA8);
  EXPECT_EQ(Out[2], 0);
  // A byte array must have exactly one dimension as well as byte elements.
  EXPECT_FALSE(VarIsByteArray(VarArrayCreate({0, 1, 0, 1}, varByte)));
  EXPECT_FALSE(VarIsByteArray(VarArrayCreate({0, 1}, varInteger)));
  EXPECT_THROW(VarByteArrayToHex(Variant(5)), EVariantInvalidArgError);
}

TEST(VarByteArray, StreamsAndFiles) {
  TpulMemoryStream S;
  S.WriteBuffer("abcdef", 6);
  // Writing left the position at the end, yet count 0 returns everything from the beginning.
  EXPECT_EQ(VarByteArrayToString(StreamToVarByteArray(S, 0)), "abcdef");  // from the end: whole stream
  S.SetPosition(2);
  // Reads from the current position: 2 plus 3 bytes ends at 5. Only one byte then remains, so
  // asking for 5 raises.
  EXPECT_EQ(VarByteArrayToString(StreamToVarByteArray(S, 3)), "cde");
  EXPECT_THROW(StreamToVarByteArray(S, 5), EReadError);
  TpulMemoryStream T;
  VarByteArrayToStream(StringToVarByteArray("xyz"), T);
  EXPECT_EQ(T.Size(), 3);
  const std::string File = ::testing::TempDir() + "/bytes.bin";
  VarByteArrayToFile(StringToVarByteArray("file"), File);
  std::ifstream F(File, std::ios::binary);
  std::string Read((std::istreambuf_iterator<char>(F)), {});
  EXPECT_EQ(Read, "file");
  EXPECT_THROW(VarByteArrayToFile(StringToVarByteArray("x"), "/nonexistent-dir/x"), EFCreateError);
}

TEST(ReadVariantStream, ReadsWithoutCopyAndRefusesWrites) {
  TpulReadVariantStream Null{Variant::Null()};
  EXPECT_EQ(Null.Size(), 0);
  EXPECT_THROW(Null.Write("a", 1), EStreamError);
  const Variant Data = StringToVarByteArray("hello");
  TpulReadVariantStream S(Data);
  EXPECT_EQ(S.Size(), 5);
  // The stream points straight at the array's storage, so opening a large value costs no copy.
  EXPECT_EQ(S.Memory(), VarArrayData(Data));
  char Buf[8] = {};
  // Asking for 8 bytes returns the 5 available. Buf starts zeroed, which supplies the terminator
  // for the comparison below.
  EXPECT_EQ(S.Read(Buf, 8), 5);
  EXPECT_STREQ(Buf, "hello");
  EXPECT_THROW(S.SetSize(1), EStreamError);
  EXPECT_THROW(TpulReadVariantStream(VarArrayOf({1})), EVariantInvalidArgError);
  EXPECT_THROW(TpulReadVariantStream(Variant(5)), EVariantInvalidArgError);
}

TEST(StringVariantList, SlotsOwnTheirValues) {
  TpulStringVariantList L;
  int Changes = 0;
  L.OnChange = [&](TpulStringVariantList*) { ++Changes; };
  const int32_t A = L.AddValue("a", 1);
  // Empty and Null are both stored and read back as different values.
  const int32_t B = L.AddValue("b", Variant());
  L.AddValue("c", Variant::Null());
  EXPECT_EQ(L.GetValue(A).AsInteger(), 1);
  EXPECT_TRUE(L.GetValue(B).IsEmpty());
  EXPECT_TRUE(L.GetValue(2).IsNull());
  // Storing Empty clears the value but keeps the name and its place.
  L.SetValue(A, Variant());
  EXPECT_TRUE(L.GetValue(A).IsEmpty());
  L.SetValue(A, "x");
  // The order a, b, c becomes b, c, a, and the value "x" travels with its name.
  L.Move(A, 2);
  EXPECT_EQ(L.Strings(2), "a");
  EXPECT_EQ(L.GetValue(2).AsString(), "x");
  EXPECT_EQ(L.IndexOf("A"), 2);
  TpulStringVariantList Copy;
  // Copies the values along with the names.
  Copy.AddStrings(L);
  EXPECT_EQ(Copy.Count(), 3);
  EXPECT_EQ(Copy.GetValue(2).AsString(), "x");
  L.Delete(0);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_THROW(L.GetValue(5), EpulError);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_GT(Changes, 0);
}

TEST(StringVariantList, SortedModeKeepsNamesInOrderWithTheirValues) {
  TpulStringVariantList L;
  L.AddValue("Рим", 3);
  L.AddValue("Вена", 1);
  // Lower case on purpose: without regard to case it belongs between Вена and Рим.
  L.AddValue("осло", 2);
  L.SetSorted(true);  // the values move with their names
  const std::vector<std::pair<std::string, int>> Sorted = {{"Вена", 1}, {"осло", 2}, {"Рим", 3}};
  for (int32_t I = 0; I < L.Count(); ++I) {
    EXPECT_EQ(L.Strings(I), Sorted[size_t(I)].first);
    EXPECT_EQ(L.GetValue(I).AsInteger(), Sorted[size_t(I)].second);
  }
  EXPECT_EQ(L.AddValue("Берген", 4), 0);  // in its place
  int32_t At = -1;
  EXPECT_TRUE(L.Find("ОСЛО", At));
  EXPECT_EQ(At, 2);
  // When the name is missing, At receives the place where it would be inserted: before Рим, at 3.
  EXPECT_FALSE(L.Find("Париж", At));
  EXPECT_EQ(At, 3);
  EXPECT_EQ(L.IndexOf("рим"), 3);
  // A name already there: ignored by default (AddValue replaces that item's value), refused with
  // dupError, added beside it with dupAccept.
  EXPECT_EQ(L.AddValue("вена", 10), 1);
  EXPECT_EQ(L.Count(), 4);
  EXPECT_EQ(L.GetValue(1).AsInteger(), 10);
  L.SetDuplicates(dupError);
  EXPECT_THROW(L.Add("ВЕНА"), EStringListError);
  L.SetDuplicates(dupAccept);
  L.Add("ВЕНА");
  EXPECT_EQ(L.Count(), 5);
  // Places are the list's to choose.
  EXPECT_THROW(L.Insert(0, "Афины"), EStringListError);
  EXPECT_THROW(L.SetStrings(0, "Афины"), EStringListError);
  EXPECT_THROW(L.Move(0, 1), EStringListError);
  // Case-sensitive, a name differing in case is another name; lower case sorts first.
  TpulStringVariantList C;
  C.SetCaseSensitive(true);
  // Letters are compared before case, giving а, б, Б. Plain code order would put Б first.
  C.SetSorted(true);
  C.Add("Б");
  C.Add("б");
  C.Add("а");
  EXPECT_EQ(C.Count(), 3);
  EXPECT_EQ(C.Strings(0), "а");
  EXPECT_EQ(C.Strings(1), "б");
  EXPECT_EQ(C.IndexOf("Б"), 2);
}

}  // namespace
