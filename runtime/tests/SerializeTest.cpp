/*
 * Pins the byte layout of variants and of the primitive values, and checks that damaged or
 * unsupported data is refused. Most variant tests go through Write, which sizes a block, fills it
 * and returns it, and ReadAll, which reads it back; both require the cursor to stop exactly at the
 * end, so the size function, the writer and the reader must agree on each byte. Buffer failures
 * are expected as EpulSerializeError, stream failures as EReadError. The last test stands apart
 * and reads settings from a text file in registry export form.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The block is exactly as large as GetVariantBufferSize says: a writer that needs more runs out of
// room and raises, one that needs less leaves Pos short of End. A change to the encoding therefore
// has to be made in both functions.
Bytes Write(const Variant& V) {
  Bytes B(static_cast<size_t>(GetVariantBufferSize(V)));
  TpulWriteCursor C(B.data(), B.size());
  WriteVariantToBuffer(C, V);
  EXPECT_EQ(C.Pos, C.End) << "size and writer disagree";
  return B;
}

// The cursor points into B without owning it. A call such as ReadAll(Write(V)) works because the
// temporary block lives until the whole expression ends.
Variant ReadAll(const Bytes& B) {
  TpulReadCursor C(B.data(), B.size());
  Variant V = ReadVariantFromBuffer(C);
  EXPECT_EQ(C.Pos, C.End) << "reader stopped early";
  return V;
}

// Code is the variant type as four hexadecimal digits, array flag included: an array (2000) of
// varUnknown (000D) reads 200D.
std::string UnsupportedText(const char* Code) {
  return std::string("Запись / чтение вариантной переменной типа ") + Code + " не поддерживается";
}

TEST(VariantBuffer, ExactVectors) {
  struct Case {
    const char* Name;
    Variant V;
    Bytes Expected;
  };
  Variant Target = short(5);
  // Four different bytes make the byte order visible: the expected vector holds 4, 3, 2, 1, lowest
  // byte first. Target and Plain are referred to, not copied, so they must outlive the table.
  int32_t Plain = 0x01020304;
  Variant Block = VarArrayCreate({0, 2}, varByte);
  Block.PutElement(0, 7);
  Block.PutElement(1, 8);
  Block.PutElement(2, 9);
  // Each vector opens with a four-byte type tag. The byte array goes on with the dimension count
  // 1, the bounds 0 and 2, the byte count 3 and the data: 4 + 4 + 8 + 4 + 3 = 23 bytes. String
  // counts are in characters, so both forms of "Ая" say 2, followed by two bytes in Windows-1251
  // or four in UTF-16. A reference to a variant writes its own tag and then the target with its
  // tag, while a typed reference writes one tag with the flag set and then the value.
  const Case Cases[] = {
      {"Empty", Variant(), {0, 0, 0, 0}},
      {"Null", Variant::Null(), {1, 0, 0, 0}},
      {"Integer 1", Variant(1), {3, 0, 0, 0, 1, 0, 0, 0}},
      {"empty OleStr", Variant(u""), {8, 0, 0, 0, 0, 0, 0, 0}},
      {"reference to smallint 5", Variant::ByRef(Target), {0, 0x40, 0, 0, 2, 0, 0, 0, 5, 0}},
      {"by-ref integer", Variant::ByRefTo(varInteger, &Plain), {3, 0x40, 0, 0, 4, 3, 2, 1}},
      {"byte array 0..2", Block, {0x11, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 7, 8, 9}},
      {"ANSI string", Variant("Ая"), {0, 1, 0, 0, 2, 0, 0, 0, 0xC0, 0xFF}},
      {"OleStr", Variant(u"Ая"), {8, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x04, 0x4F, 0x04}},
      {"Boolean true", Variant(true), {0x0B, 0, 0, 0, 0xFF, 0xFF}},
      {"Currency", Variant(Currency::FromRaw(-2)), {6, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"ShortInt", Variant(static_cast<signed char>(-1)), {0x10, 0, 0, 0, 0xFF}},
      {"Double 1.0", Variant(1.0), {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Write(C.V), C.Expected) << C.Name;
    EXPECT_EQ(GetVariantBufferSize(C.V), static_cast<int32_t>(C.Expected.size())) << C.Name;
  }
}

TEST(VariantBuffer, ReadsBackKindAndValue) {
  // Mixes wide and ANSI strings, Null and an integer array of no elements. The empty array can be
  // written because integers go out as one block; an empty array of variants is refused, as
  // RejectedKinds shows.
  Variant Nested = VarArrayOf({1, VarArrayOf({u"x", "y", Variant::Null()}), VarArrayCreate({0, -1}, varInteger)});
  const Variant Values[] = {Variant(), Variant::Null(), Variant(u""), Variant(""), Variant("текст"),
                            Variant(u"wide"), Variant(short(-5)), Variant(123456), Variant(1.5f), Variant(2.25),
                            Variant(Currency::FromRaw(123)), Variant(TDateTime(45000.25)), Variant(false),
                            Variant(static_cast<unsigned char>(200)), Variant(static_cast<unsigned short>(60000)),
                            Variant(4000000000u), Variant::FromError(-5), Nested,
                            VarArrayCreate({0, -1}, varByte), StringToVarByteArray("abc")};
  for (const Variant& V : Values) {
    const Variant R = ReadAll(Write(V));
    EXPECT_EQ(R.VarType(), V.VarType()) << VarTypeAsText(V.VarType());
    // Arrays are compared by type only in this loop; the contents of Nested are checked element by
    // element below.
    if (!VarIsArray(V)) {
      EXPECT_TRUE(VarSameValues(R, V)) << VarToStr(V);
    }
  }
  const Variant R = ReadAll(Write(Nested));
  EXPECT_EQ(R.GetElement(1).GetElement(1).VarType(), varString);
  EXPECT_EQ(R.GetElement(1).GetElement(0).AsString(), "x");
  EXPECT_TRUE(R.GetElement(1).GetElement(2).IsNull());
  EXPECT_EQ(VarArrayHighBound(R.GetElement(2), 1), -1);
  // Bounds 3..2 also mean no elements, and they must come back as 3 and 2, not be reset to 0 and
  // -1.
  Variant Empty = ReadAll(Write(VarArrayCreate({3, 2}, varInteger)));
  EXPECT_EQ(VarArrayLowBound(Empty, 1), 3);
  EXPECT_EQ(VarArrayHighBound(Empty, 1), 2);
}

TEST(VariantBuffer, ReferencesReadBackAsPlainValues) {
  Variant Target = short(5);
  Variant Ref = Variant::ByRef(Target);
  Variant RefRef = Variant::ByRef(Ref);
  // Two reference tags come before the smallint: 4 + 4 + 6 = 14 bytes. Pointers can't be restored
  // from a buffer, so reading yields the final value under its plain type.
  EXPECT_EQ(Write(RefRef), (Bytes{0, 0x40, 0, 0, 0, 0x40, 0, 0, 2, 0, 0, 0, 5, 0}));
  const Variant R = ReadAll(Write(RefRef));
  EXPECT_EQ(R.VarType(), varSmallint);
  EXPECT_EQ(R.AsInteger(), 5);
  std::u16string Text = u"ref";
  EXPECT_EQ(ReadAll(Write(Variant::ByRefTo(varOleStr, &Text))).VarType(), varOleStr);
}

TEST(VariantBuffer, ElementOrderOfMultiDimensionalArrays) {
  // Same shape, two element orders: integers are written as one block in which the first index
  // runs fastest, variants one by one with the last index fastest. Each value spells its own
  // indices, 23 standing at (2,3), so the order can be read from the bytes.
  Variant Ints = VarArrayCreate({1, 2, 1, 3}, varInteger);
  Variant Vars = VarArrayCreate({1, 2, 1, 3}, varVariant);
  for (int I = 1; I <= 2; ++I)
    for (int J = 1; J <= 3; ++J) {
      Ints.PutElement({I, J}, I * 10 + J);
      Vars.PutElement({I, J}, static_cast<unsigned char>(I * 10 + J));
    }
  const Bytes BI = Write(Ints);
  // Tag, 2 dimensions, bounds, byte count 24, then (1,1) (2,1) (1,2) (2,2) (1,3) (2,3).
  ASSERT_EQ(BI.size(), 4u + 4 + 16 + 4 + 24);
  std::vector<int> Order;
  // Data starts at 4 + 4 + 16 + 4 = 28. The low byte of each integer is enough, since no value
  // exceeds 23.
  for (size_t K = 28; K < BI.size(); K += 4) Order.push_back(BI[K]);
  EXPECT_EQ(Order, (std::vector<int>{11, 21, 12, 22, 13, 23}));
  const Bytes BV = Write(Vars);
  Order.clear();
  // Arrays of variants carry no byte count, so the elements start at 24, each taking a four-byte
  // tag and one byte of value.
  for (size_t K = 24; K < BV.size(); K += 5) Order.push_back(BV[K + 4]);  // tag 17, then the byte
  EXPECT_EQ(Order, (std::vector<int>{11, 12, 13, 21, 22, 23}));
  const Variant R = ReadAll(BV);
  EXPECT_EQ(R.GetElement({2, 3}).AsInteger(), 23);
  EXPECT_TRUE(ReadAll(BI) == Ints);
}

TEST(VariantBuffer, RejectedKinds) {
  struct Case {
    Variant V;
    const char* Code;
  };
  const Case Cases[] = {
      {Variant(std::shared_ptr<IDispatch>()), "0009"},
      {Variant(std::shared_ptr<IInterface>()), "000D"},
      {Variant(int64_t(5)), "0014"},
      {VarArrayCreate({0, 1}, varUnknown), "200D"},
  };
  // The refusal must come from the size calculation, before a block is allocated. The two
  // interface variants hold null pointers and are refused all the same: the type decides, not the
  // content.
  for (const auto& C : Cases) {
    try {
      (void)GetVariantBufferSize(C.V);
      FAIL() << C.Code;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), UnsupportedText(C.Code));
    }
  }
  // Tags 9, 13 and a plain 12 are refused when read, with the code shown without the reference flag.
  for (Bytes B : {Bytes{9, 0, 0, 0}, Bytes{0x0D, 0x40, 0, 0}, Bytes{0x0C, 0, 0, 0}}) {
    TpulReadCursor C(B.data(), B.size());
    EXPECT_THROW(ReadVariantFromBuffer(C), EpulSerializeError);
    // A refused tag is not consumed; the cursor still stands at its first byte.
    EXPECT_EQ(C.Pos, B.data());
  }
  // An empty array of elements written one by one has no first element.
  EXPECT_THROW(GetVariantBufferSize(VarArrayCreate({0, -1}, varVariant)), EVariantBadIndexError);
}

TEST(VariantBuffer, TruncatedAndMalformedInputRaisesWithoutOverrun) {
  const Bytes Good = Write(VarArrayOf({1, "two", VarArrayCreate({0, 3}, varByte)}));
  // Tries each proper prefix, the empty one included. The array announces its three elements at
  // the start, so a cut at any point leaves something promised but absent.
  for (size_t N = 0; N < Good.size(); ++N) {
    // Copy into an exact-size heap block so that any overrun would be caught by the sanitizers.
    std::vector<uint8_t> Cut(Good.begin(), Good.begin() + static_cast<long>(N));
    TpulReadCursor C(Cut.data(), Cut.size());
    EXPECT_THROW(ReadVariantFromBuffer(C), EpulSerializeError) << N;
  }
  const Bytes Bad[] = {
      {0x08, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},                                  // huge string count
      {0x00, 0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},                                // negative length
      {0x11, 0x20, 0, 0, 0, 0, 0, 0},                                            // no dimensions
      {0x11, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 7, 8},  // byte count 2 for 3
      {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},        // 2^31 elements
      {0x03, 0x10, 0, 0, 1, 0, 0, 0},                                            // unknown flag
      {0x14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},                                   // Int64 has no encoding
  };
  // The exception type matters: a failed huge allocation would raise something else and fail the
  // test, so counts have to be refused before memory is requested for them.
  for (const Bytes& B : Bad) {
    TpulReadCursor C(B.data(), B.size());
    EXPECT_THROW(ReadVariantFromBuffer(C), EpulSerializeError);
  }
  // Arrays of variants nested deeper than the readers take are refused instead of exhausting
  // the stack.
  Bytes Deep;
  // Each 16-byte step is a valid one-element array of variants, bounds 0..0, whose element is the
  // next step; the four zero bytes after the loop are an Empty value. Only the depth is wrong with
  // this input.
  for (int I = 0; I < 100000; ++I) Deep.insert(Deep.end(), {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Deep.insert(Deep.end(), {0, 0, 0, 0});
  TpulReadCursor C(Deep.data(), Deep.size());
  EXPECT_THROW(ReadVariantFromBuffer(C), EpulSerializeError);
}

TEST(VariantBuffer, LongChainsOfReferencesAreFollowed) {
  // A chain of references is no nesting: a hundred thousand of them lead to the value.
  Bytes Chain;
  // Each link is a bare four-byte reference tag. Links must not count towards the nesting limit,
  // and following them must not use stack for each one.
  for (int I = 0; I < 100000; ++I) Chain.insert(Chain.end(), {0, 0x40, 0, 0});
  Chain.insert(Chain.end(), {3, 0, 0, 0, 7, 0, 0, 0});
  TpulReadCursor C(Chain.data(), Chain.size());
  const Variant V = ReadVariantFromBuffer(C);
  EXPECT_EQ(V.VarType(), varInteger);
  EXPECT_EQ(V.AsInteger(), 7);
  EXPECT_EQ(C.Pos, Chain.data() + Chain.size());
  // The writer follows a long chain the same way.
  std::vector<Variant> Links(1000);
  Links[0] = Variant(7);
  // The vector has its full size before the first reference is taken, because growing it would
  // move the elements that later links point to. 999 tags of 4 bytes and the 8-byte integer give
  // 4004 bytes.
  for (size_t I = 1; I < Links.size(); ++I) Links[I] = Variant::ByRef(Links[I - 1]);
  const Bytes B = Write(Links.back());
  EXPECT_EQ(B.size(), 4 * (Links.size() - 1) + 8);
  EXPECT_EQ(static_cast<size_t>(GetVariantBufferSize(Links.back())), B.size());
  EXPECT_EQ(ReadAll(B).AsInteger(), 7);
}

TEST(VariantBuffer, WriterRefusesArraysNestedTooDeep) {
  Variant V = Variant(1);
  for (int I = 0; I < 70; ++I) V = VarArrayOf({V});
  // The size function and the writer are tried separately, since a writer called without sizing
  // first needs its own depth check. The unary plus turns both lambdas into plain function
  // pointers, giving the list a single element type.
  for (auto Action : {+[](const Variant& X) { (void)GetVariantBufferSize(X); },
                      +[](const Variant& X) {
                        // Far more than the 70 * 16 + 8 = 1128 bytes the value would take, so the
                        // error can only come from the depth.
                        std::vector<uint8_t> B(100000);
                        TpulWriteCursor C(B.data(), B.size());
                        WriteVariantToBuffer(C, X);
                      }}) {
    try {
      Action(V);
      FAIL();
    } catch (const EpulSerializeError& E) {
      EXPECT_EQ(E.Message(), "Вариантная переменная содержит слишком глубоко вложенные массивы");
    }
  }
  // Sixty levels go through and come back whole.
  Variant W = Variant(1);
  for (int I = 0; I < 60; ++I) W = VarArrayOf({W});
  Variant R = ReadAll(Write(W));
  for (int I = 0; I < 60; ++I) R = R.GetElement(0);
  EXPECT_EQ(R.AsInteger(), 1);
}

TEST(VariantBuffer, WriterStaysInsideItsBlock) {
  uint8_t B[6];
  TpulWriteCursor C(B, sizeof B);
  // The value needs 4 + 8 = 12 bytes: the tag would fit into the six, the double would not. The
  // string below needs 4 + 13 and can't fit wherever the cursor stands.
  EXPECT_THROW(WriteVariantToBuffer(C, Variant(1.0)), EpulSerializeError);
  EXPECT_THROW(WriteAnsiStringToBuffer(C, "длинный текст"), EpulSerializeError);
}

TEST(BufferPrimitives, RoundTripAndLayout) {
  // The fields are chosen so that the 16 bytes in memory read 0 to 15 on a little-endian machine,
  // which lets the layout check below compare each byte with its index.
  const TGUID G = {0x03020100, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}};
  uint8_t Buf[128];
  TpulWriteCursor W(Buf, sizeof Buf);
  WriteBooleanToBuffer(W, true);
  WriteByteToBuffer(W, 0xAB);
  WriteInt16ToBuffer(W, -2);
  WriteInt32ToBuffer(W, 0x11223344);
  WriteInt64ToBuffer(W, -3);
  WriteCurrencyToBuffer(W, Currency::FromRaw(15000));
  WriteDoubleToBuffer(W, 0.5);
  WriteGUIDToBuffer(W, G);
  WriteAnsiStringToBuffer(W, "Ёж");
  WriteWideStringToBuffer(W, u"Ёж");
  const size_t Used = static_cast<size_t>(W.Pos - Buf);
  EXPECT_EQ(Used, 1u + 1 + 2 + 4 + 8 + 8 + 8 + 16 + 6 + 8);
  // The fields before the GUID take 1 + 1 + 2 + 4 + 8 + 8 + 8 = 32 bytes. The ANSI string's length
  // follows at 48 and its first character at 52.
  for (int I = 0; I < 16; ++I) EXPECT_EQ(Buf[32 + I], I);  // GUID bytes in memory order
  EXPECT_EQ(Buf[48], 2);
  EXPECT_EQ(Buf[52], 0xA8);  // Ё in Windows-1251
  TpulReadCursor R(Buf, Used);
  EXPECT_TRUE(ReadBooleanFromBuffer(R));
  EXPECT_EQ(ReadByteFromBuffer(R), 0xAB);
  EXPECT_EQ(ReadInt16FromBuffer(R), -2);
  EXPECT_EQ(ReadInt32FromBuffer(R), 0x11223344);
  EXPECT_EQ(ReadInt64FromBuffer(R), -3);
  EXPECT_EQ(ReadCurrencyFromBuffer(R).Value, 15000);
  EXPECT_EQ(ReadDoubleFromBuffer(R), 0.5);
  EXPECT_EQ(ReadGUIDFromBuffer(R), G);
  EXPECT_EQ(ReadAnsiStringFromBuffer(R), "Ёж");
  EXPECT_EQ(ReadWideStringFromBuffer(R), u"Ёж");
  EXPECT_EQ(R.Left(), 0u);
  // The reader was given Used bytes, not the whole of Buf, so it must raise here although the
  // array goes on.
  EXPECT_THROW(ReadInt32FromBuffer(R), EpulSerializeError);
  // A short string has a single length byte: 3 takes "abc" and leaves the 9 unread.
  const uint8_t Short[] = {3, 'a', 'b', 'c', 9};
  TpulReadCursor S(Short, sizeof Short);
  EXPECT_EQ(ReadShortStringFromBuffer(S), "abc");
  const uint8_t BadShort[] = {5, 'a'};
  TpulReadCursor T(BadShort, sizeof BadShort);
  EXPECT_THROW(ReadShortStringFromBuffer(T), EpulSerializeError);
  // After the failure the cursor is back on the length byte, which had to be read to find the text
  // too short.
  EXPECT_EQ(T.Pos, BadShort);
}

TEST(StreamPrimitives, RoundTripAndShortReads) {
  TpulMemoryStream S;
  WriteByteToStream(S, 1);
  WriteInt16ToStream(S, -2);
  WriteInt32ToStream(S, 3);
  WriteInt64ToStream(S, -4);
  WriteGUIDToStream(S, GUID_NULL);
  WriteAnsiStringToStream(S, "текст");
  EXPECT_EQ(S.Size(), 1 + 2 + 4 + 8 + 16 + 4 + 5);
  // Writing left the position at the end; going to 1 skips the leading byte and starts at the
  // 16-bit value.
  S.SetPosition(1);
  EXPECT_EQ(ReadInt16FromStream(S), -2);
  EXPECT_EQ(ReadInt32FromStream(S), 3);
  EXPECT_EQ(ReadInt64FromStream(S), -4);
  EXPECT_EQ(ReadGUIDFromStream(S), GUID_NULL);
  EXPECT_EQ(ReadAnsiStringFromStream(S), "текст");
  EXPECT_THROW(ReadInt32FromStream(S), EReadError);
  TpulMemoryStream Bad;
  // A length of a billion with nothing behind it must end as a read error, not as a failed
  // allocation.
  WriteInt32ToStream(Bad, 1000000000);
  Bad.SetPosition(0);
  EXPECT_THROW(ReadAnsiStringFromStream(Bad), EReadError);
}

TEST(SettingsLayer, ReadsValuesAndDefaults) {
  const std::string File = ::testing::TempDir() + "/registry-test.reg";
  {
    // The inner scope closes the file before the settings functions open it.
    TFileStream F(File, fmCreate);
    const std::string Text =
        "; settings\n"
        "[HKEY_CURRENT_USER\\Software\\Velmar\\voyadesk]\n"
        "\"Server\"=\"host \\\"main\\\"\"\n"
        "\"Port\"=dword:0000001e\n"
        "\"Folder\"=expand:\"%HOME%/x\"\n"
        "\"Blob\"=hex:01,02\n";
    F.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
  }
  SetRegistryFileName(HKEY_CURRENT_USER, File);
  // A leading backslash in the key and the case of the value name make no difference, and the
  // escaped quotes come back as plain ones.
  EXPECT_EQ(RegReadStringDef(HKEY_CURRENT_USER, "\\Software\\Velmar\\voyadesk", "server", "d"), "host \"main\"");
  // The dword is hexadecimal: 1e is 30.
  EXPECT_EQ(RegReadIntegerDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Port", 0), 30);
  EXPECT_EQ(RegReadStringDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Folder", ""), "%HOME%/x");
  // A missing value and a missing key both give the default; a value of the wrong type, as below,
  // raises instead of hiding behind it.
  EXPECT_EQ(RegReadIntegerDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Missing", 7), 7);
  EXPECT_EQ(RegReadIntegerDef(HKEY_CURRENT_USER, "Software\\Nothing", "Port", 7), 7);
  try {
    RegReadStringDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Port", "");
    FAIL();
  } catch (const EOSError& E) {
    EXPECT_EQ(E.ErrorCode, 13);
  }
  EXPECT_THROW(RegReadIntegerDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Blob", 0), EOSError);
  SetRegistryFileName(HKEY_CURRENT_USER, ::testing::TempDir() + "/absent.reg");
  EXPECT_EQ(RegReadStringDef(HKEY_CURRENT_USER, "Software\\Velmar\\voyadesk", "Server", "d"), "d");
  SetRegistryFileName(HKEY_CURRENT_USER, "");
}

}  // namespace
