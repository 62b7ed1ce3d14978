/*
 * Checks the conversions between Variant and two byte forms: parameter values, which are a type
 * word with separate bytes, and field values stored inside a record buffer. Most tests convert a
 * value out and back and compare it with the original; the parameter tests also pin the exact type
 * words or bytes. The rest cover input that must be refused, where some calls throw EOXDBError and
 * others return false.
 */
#include "engine/tests/EngineTestUtil.h"
#include "runtime/Variant.h"
#include "engine/oxBcd.h"
#include "engine/oxVariantConv.h"
#include "runtime/pulVariants.h"

TEST(EngineValues, StringParameterBytes) {
  uint32_t type;
  std::vector<uint8_t> bytes;
  // The text is preceded by a two-byte length, low byte first, that counts the closing zero: "abc"
  // gives 4, then 61 62 63 00.
  VariantToParamValue(Variant("abc"), false, type, bytes);
  EXPECT_EQ(type, 0x00490002u);
  EXPECT_EQ(bytes, std::vector<uint8_t>({0x04, 0x00, 0x61, 0x62, 0x63, 0x00}));
  Variant back;
  ParamValueToVariant(type, uint32_t(bytes.size()), bytes.data(), back);
  EXPECT_EQ(back.AsString(), "abc");
  // Passing true as the second argument shows up as the top bit of the type word. True itself is
  // stored as 16 bits, all set.
  VariantToParamValue(Variant(true), true, type, bytes);
  EXPECT_EQ(type, 0x80030002u);
  EXPECT_EQ(bytes, std::vector<uint8_t>({0xFF, 0xFF}));
}

TEST(EngineValues, ScalarParametersRoundTrip) {
  // The low half of each type word is the value's size in bytes, the high half its kind. 60000
  // needs the unsigned kind, since the same 16 bits read as signed would give -5536.
  struct Case {
    Variant Value;
    uint32_t TypeWord;
  } cases[] = {
      {Variant(int16_t(-5)), 0x00010002}, {Variant(int32_t(70000)), 0x00010004},
      {Variant(2.5), 0x00040008},         {Variant(Currency::FromRaw(123456)), 0x00050008},
      {Variant(uint8_t(200)), 0x00020001}, {Variant(uint16_t(60000)), 0x00020002}, {Variant(int64_t(1) << 40), 0x00010008},
  };
  for (const auto& c : cases) {
    uint32_t type;
    std::vector<uint8_t> bytes;
    VariantToParamValue(c.Value, false, type, bytes);
    EXPECT_EQ(type, c.TypeWord);
    Variant back;
    ParamValueToVariant(type, uint32_t(bytes.size()), bytes.data(), back);
    EXPECT_TRUE(back == c.Value) << c.TypeWord;
  }
  uint32_t type;
  std::vector<uint8_t> bytes;
  // An empty Variant has no type to write into the type word, so it is refused rather than sent as
  // some default.
  EXPECT_THROW(VariantToParamValue(Variant(), false, type, bytes), EOXDBError);
}

TEST(EngineValues, DateParameterCountsMilliseconds) {
  uint32_t type;
  std::vector<uint8_t> bytes;
  VariantToParamValue(Variant(TDateTime(1.5)), false, type, bytes);  // 31 Dec 1899 12:00
  EXPECT_EQ(type, 0x00080008u);
  double ms;
  std::memcpy(&ms, bytes.data(), 8);
  // The value is a double counting milliseconds, with 1 Jan 0001 as day 1. 30 Dec 1899, day 0 of
  // TDateTime, is day 693594, so 1.5 becomes day 693595 plus 12 hours, or 43200000 ms.
  EXPECT_DOUBLE_EQ(ms, (693595.0) * 86400000.0 + 43200000.0);
  Variant back;
  ParamValueToVariant(type, 8, bytes.data(), back);
  EXPECT_DOUBLE_EQ(back.AsDateTime(), 1.5);
}

TEST(EngineValues, KeyFieldArrayParameter) {
  Variant keys = VarArrayCreate({0, 1}, varWord);
  keys.PutElement(0, Variant(uint16_t(1)));
  keys.PutElement(1, Variant(uint16_t(3)));
  TAttrInfos params;
  params.PutFromVariant(0, "PRIMARY_KEY", true, false, keys);
  ASSERT_EQ(params.Count(), 1u);
  // Compared with the plain uint16_t word 0x00020002, an array adds the bit 0x00800000. The bytes
  // hold a four-byte element count, then the elements of two bytes each: 2, then 1 and 3.
  EXPECT_EQ(params[0].TypeWord, 0x00820002u);
  EXPECT_EQ(params[0].Value, std::vector<uint8_t>({2, 0, 0, 0, 1, 0, 3, 0}));
  Variant back;
  params.GetAsVariant(0, "PRIMARY_KEY", true, back);
  ASSERT_TRUE(back.IsArray());
  EXPECT_EQ(back.GetElement(1).AsInteger(), 3);
  // The third argument decides what a missing name does: true throws, false resets the result to
  // empty, even though it still held the array read before.
  EXPECT_THROW(params.GetAsVariant(0, "UNIQUE_KEY", true, back), EOXDBError);
  params.GetAsVariant(0, "UNIQUE_KEY", false, back);
  EXPECT_TRUE(back.IsEmpty());
}

TEST(EngineValues, ShortParameterValuesAreRefused) {
  // That many two-byte elements would need 131070 bytes after the count, but the buffer ends with
  // the count itself. Trusting it would read past the end.
  uint8_t bytes[4] = {0xFF, 0xFF, 0, 0};  // claims 65535 elements
  Variant v;
  EXPECT_THROW(ParamValueToVariant(0x00820002, 4, bytes, v), EOXDBError);
  EXPECT_THROW(ParamValueToVariant(MakeTypeWord(dsfldBYTES, 4), 4, bytes, v), EOXDBError);
}

TEST(EngineValues, RecordValuesRoundTrip) {
  struct Case {
    DSFLDDesc Field;
    Variant Value;
  } cases[] = {
      {MakeField("S", fldZSTRING, 12), Variant("Привет")},
      {MakeField("I", fldINT32), Variant(int32_t(-42))},
      {MakeField("I16", fldINT16), Variant(int16_t(300))},
      {MakeField("U", fldUINT32), Variant(uint32_t(4000000000u))},
      {MakeField("B", fldBOOL), Variant(true)},
      {MakeField("F", fldFLOAT), Variant(3.25)},
      {MakeField("D", fldDATE), Variant(TDateTime(45000.0))},
      {MakeField("T", fldTIME), Variant(TDateTime(0.75))},
      {MakeField("TS", fldTIMESTAMP), Variant(TDateTime(45000.25))},
      {MakeField("L", fldINT64), Variant(int64_t(-1) << 40)},
      {MakeField("W", fldUNICODE, 20), Variant(std::u16string(u"Ёж"))},
  };
  // Each case gets a store with one field, so the field number is 1 throughout and the record
  // buffer is sized for that type alone.
  for (auto& c : cases) {
    auto s = TDSBase::New();
    ASSERT_EQ(s->Create(1, &c.Field, "V"), 0);
    std::vector<uint8_t> rec(s->RecordSize());
    ASSERT_TRUE(VariantToFieldValue(s->Field(1), c.Value, s->FieldValue(rec.data(), 1))) << c.Field.szName;
    Variant back;
    FieldValueToVariant(s->Field(1), s->FieldValue(rec.data(), 1), back);
    EXPECT_TRUE(back == c.Value) << c.Field.szName << ": " << back.AsString();
  }
}

TEST(EngineValues, BcdAndUnconvertibleValues) {
  auto s = TDSBase::New();
  DSFLDDesc f[] = {MakeField("B", fldBCD, 10, 2), MakeField("I", fldINT32), MakeField("BL", fldBLOB)};
  ASSERT_EQ(s->Create(3, f, "V"), 0);
  std::vector<uint8_t> rec(s->RecordSize());
  ASSERT_TRUE(VariantToFieldValue(s->Field(1), Variant("12.50"), s->FieldValue(rec.data(), 1)));
  Variant raw;
  FieldValueToVariant(s->Field(1), s->FieldValue(rec.data(), 1), raw);
  // A BCD field comes back as its raw 34-byte record carried in a string, not as a number, so it
  // has to be copied into a TBcd before printing. The text drops the trailing zero of 12.50.
  EXPECT_EQ(raw.RawAnsi().size(), 34u);
  TBcd b;
  std::memcpy(&b, raw.RawAnsi().data(), 34);
  EXPECT_EQ(BcdToStr(b), "12.5");
  EXPECT_TRUE(VariantToFieldValue(s->Field(1), raw, s->FieldValue(rec.data(), 1)));  // raw record taken as is
  // Text that is no number and a null are reported by false, leaving the caller to decide; a blob
  // field throws, whatever the value offered.
  EXPECT_FALSE(VariantToFieldValue(s->Field(2), Variant("not a number"), s->FieldValue(rec.data(), 2)));
  EXPECT_FALSE(VariantToFieldValue(s->Field(2), Variant::Null(), s->FieldValue(rec.data(), 2)));
  EXPECT_THROW(VariantToFieldValue(s->Field(3), Variant(1), s->FieldValue(rec.data(), 3)), EOXDBError);
  Variant a = CopyToByteArray("xyz", 3);
  EXPECT_EQ(a.VarType(), varArray | varByte);
  // The byte array counts from 0, so three bytes end at index 2.
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
}
