/*
 * Checks the parts the engine is built from, without creating a store or a cursor. Error codes are
 * raised as exceptions and turned back into codes by EngineGuard. The memory stream and the packed
 * bit array are tried on memory of their own and on memory lent by the caller. Field descriptions
 * are converted to packet columns and back, with widths and decimals travelling beside them in a
 * TAttrInfos list. The BCD functions are checked through their text form, which leaves the inner
 * digits out of most expectations.
 */
#include "engine/AttrInfos.h"
#include "engine/oxBcd.h"
#include "engine/oxBits.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "engine/oxMemoryStream.h"
#include "runtime/pulStreams.h"  // both streams in one unit: one seek origin type

#include <gtest/gtest.h>

#include <cstring>
#include <new>

TEST(EngineErrors, CodesRaiseTheirClasses) {
  struct Case {
    DBResult Code;
    bool Navigation;
  } cases[] = {{8705, true}, {8706, true}, {8709, false}, {9729, false}};
  for (const auto& c : cases) {
    // Handlers are tried in order: 8705 and 8706 must stop at the first, while 8709 and 9729 must
    // pass it and reach the second.
    try {
      RaiseEngineCode(c.Code);
      FAIL();
    } catch (const EOXDBNavigation& e) {
      EXPECT_TRUE(c.Navigation) << c.Code;
      EXPECT_EQ(e.ErrorCode(), c.Code);
    } catch (const EOXDBError& e) {
      EXPECT_FALSE(c.Navigation) << c.Code;
      EXPECT_EQ(e.ErrorCode(), c.Code);
      EXPECT_STREQ(e.what(), "");
    }
  }
  EXPECT_NO_THROW(CheckEngineCode(0x10000));  // only the low 16 bits count
  EXPECT_THROW(CheckEngineCode(8710), EOXDBError);
}

TEST(EngineErrors, Texts) {
  EXPECT_STREQ(EngineErrorText(16389), "Mismatch in datapacket");
  EXPECT_STREQ(EngineErrorText(16397), "Special case: wrong order of updates for fly-away");
  // A code without a text of its own gets a general one, so callers need not handle a missing
  // text.
  EXPECT_STREQ(EngineErrorText(1), "No information available");
  std::string s;
  FormatEngineErrorText(8705, s);
  EXPECT_EQ(s, "Beginning of table");
}

TEST(EngineErrors, EveryFailureBecomesACode) {
  // The lambdas name their return type because a body that only throws would otherwise be deduced
  // as void.
  EXPECT_EQ(EngineGuard([]() -> DBResult { RaiseEngineCode(9729); }), 9729);
  EXPECT_EQ(EngineGuard([]() -> DBResult { throw std::bad_alloc(); }), 11016);
  EXPECT_EQ(EngineGuard([]() -> DBResult { throw EOXAssertionFailed("x"); }), 13057);
  EXPECT_EQ(EngineGuard([]() -> DBResult { throw EOXInvalidPointer("x"); }), 11017);
  // An exception of the general class, as a callback might throw, gets the same code as a failed
  // assertion.
  EXPECT_EQ(EngineGuard([]() -> DBResult { throw Exception("callback failed"); }), 13057);
  EXPECT_EQ(EngineGuard([]() -> DBResult { return 0; }), 0);
}

TEST(EngineMemoryStream, CapacityGrowsInBlocks) {
  ToxMemoryStream s;
  // Capacity is rounded up to whole blocks of 8192 bytes: 10 takes one block and 8193 takes two.
  s.SetCapacity(10);
  EXPECT_EQ(s.Capacity(), 8192);
  s.SetCapacity(8193);
  EXPECT_EQ(s.Capacity(), 16384);
  // Zero gives the memory up. The write below shows that the stream then allocates again by
  // itself.
  s.SetCapacity(0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Memory(), nullptr);
  char buf[3] = {1, 2, 3};
  EXPECT_EQ(s.Write(buf, 3), 3);
  EXPECT_EQ(s.Size(), 3);
  s.SetPosition(1);
  char out[5] = {};
  // From position 1 of 3 only two bytes are left, so the count returned is 2 and not the 5 asked
  // for.
  EXPECT_EQ(s.Read(out, 5), 2);
  EXPECT_EQ(out[0], 2);
  // One back from the end of three bytes is position 2.
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soEnd), 2);
  TpulMemoryStream runtimeStream;
  EXPECT_EQ(runtimeStream.Seek(0, TSeekOrigin::soEnd), 0);
}

TEST(EngineMemoryStream, BorrowedMemoryIsReadOnly) {
  uint8_t packet[4] = {9, 8, 7, 6};
  {
    // The inner block makes the stream end before the last check. The packet lives on the stack,
    // so the stream must not try to free it.
    ToxMemoryStream s(packet, 4);
    EXPECT_EQ(s.Write("ab", 2), 0);
    // A borrowed block keeps its size: the request is ignored without an error.
    s.SetSize(100);
    EXPECT_EQ(s.Size(), 4);
    uint8_t b = 0;
    EXPECT_EQ(s.Read(&b, 1), 1);
    EXPECT_EQ(b, 9);
  }
  EXPECT_EQ(packet[0], 9);  // neither written nor freed
}

TEST(EngineBits, PackedTwoBitFlags) {
  // The arguments are bits per element and number of elements: 2 x 5 = 10 bits need 2 bytes, 9 x 3
  // = 27 need 4. A single element of 20 bits gets 4 bytes, although 3 would hold it.
  EXPECT_EQ(ToxBits::AreaSize(2, 5), 2u);
  EXPECT_EQ(ToxBits::AreaSize(9, 3), 4u);
  EXPECT_EQ(ToxBits::AreaSize(20, 1), 4u);
  uint8_t area[2] = {0xFF, 0xFC};
  // Given an area, the object works on the caller's bytes in place, which is why the checks can
  // read the array itself.
  ToxBits bits(2, 5, area);
  EXPECT_EQ(bits.Get(0), 3u);
  // Element 4 starts at bit 4 x 2 = 8, the lowest bit of the second byte: 0xFC becomes 0xFD, and
  // its other six bits must stay.
  bits.Set(4, 1);
  EXPECT_EQ(area[0], 0xFF);
  EXPECT_EQ(area[1], 0xFD);  // only bits 0-1 of the second byte changed
  EXPECT_EQ(bits.Get(4), 1u);
  // Five elements have indexes 0 to 4. Widths of 0 and 32 bits are refused when the object is
  // made.
  EXPECT_THROW(bits.Get(5), Exception);
  EXPECT_THROW(ToxBits(0, 1), Exception);
  EXPECT_THROW(ToxBits(32, 1), Exception);
}

TEST(EngineBits, WideElementsRoundTrip) {
  ToxBits bits(13, 7);
  // Thirteen bits do not end on byte borders, so a wrong shift would spoil a neighbour; all seven
  // are written before any is read. The largest value is 1000 + 6 x 977 = 6862, below 8192, so the
  // mask changes none of them.
  for (uint32_t i = 0; i < 7; ++i) bits.Set(i, 1000 + i * 977);
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(bits.Get(i), (1000 + i * 977) & 0x1FFF);
}

namespace {
// The description starts zeroed, so whatever is not passed is 0.
DSFLDDesc Fld(const char* Name, int32_t Type, int32_t Units1 = 0, int32_t Units2 = 0, int32_t SubType = 0) {
  DSFLDDesc d{};
  SetDescName(d.szName, Name);
  d.iFldType = Type;
  d.iUnits1 = Units1;
  d.iUnits2 = Units2;
  d.iFldSubType = SubType;
  return d;
}
// Gives -1 when the parameter is absent, so it suits only parameters that cannot be -1 themselves.
// A parameter found must hold at least four bytes.
int32_t IntParam(const TAttrInfos& p, uint32_t Key, const char* Name) {
  int32_t i = p.Find(Key, Name);
  if (i < 0) return -1;
  int32_t v;
  std::memcpy(&v, p[i].Value.data(), 4);
  return v;
}
}  // namespace

TEST(EngineFieldTypes, StringPrefixWidthFollowsTheFieldWidth) {
  TAttrInfos params;
  DSDataPacketFldDesc col;
  // The size of the length prefix sits in the low part of the type word. It is 1 up to a width of
  // 254 and already 2 at 255.
  FieldDescToPacketDesc(Fld("S", fldZSTRING, 254), 1, col, params);
  EXPECT_EQ(col.iFieldType, 0x00490001u);
  FieldDescToPacketDesc(Fld("S", fldZSTRING, 255), 1, col, params);
  EXPECT_EQ(col.iFieldType, 0x00490002u);
  EXPECT_EQ(IntParam(params, 1, "WIDTH"), 255);  // replaced, not added
  EXPECT_EQ(params.Count(), 1u);
  EXPECT_TRUE(params[0].TypeWord & dsIncInDelta);
}

TEST(EngineFieldTypes, BcdColumn) {
  TAttrInfos params;
  DSDataPacketFldDesc col;
  FieldDescToPacketDesc(Fld("B", fldBCD, 15, 2), 3, col, params);
  EXPECT_EQ(TypeCodeOf(col.iFieldType), dsfldBCD);
  EXPECT_EQ(ValueSizeOf(col.iFieldType), 10u);
  EXPECT_EQ(IntParam(params, 3, "WIDTH"), 15);
  EXPECT_EQ(IntParam(params, 3, "DECIMALS"), 2);
  DSFLDDesc back;
  // The way back finds the width and decimals under the column number, so it has to be given the
  // same 3 and the same list.
  PacketDescToFieldDesc(col, 3, params, back);
  EXPECT_EQ(back.iFldType, int32_t(fldBCD));
  EXPECT_EQ(back.iUnits1, 15);
  EXPECT_EQ(back.iUnits2, 2);
}

TEST(EngineFieldTypes, RoundTripOfTypesAndSubtypes) {
  struct Case {
    DSFLDDesc F;
  } cases[] = {
      {Fld("I16", fldINT16, 2)},          {Fld("I32", fldINT32, 4, 0, fldstAUTOINC)},
      {Fld("I64", fldINT64, 8)},          {Fld("U16", fldUINT16, 2)},
      {Fld("U32", fldUINT32, 4)},         {Fld("U64", fldUINT64, 8)},
      {Fld("F", fldFLOAT, 8, 0, fldstMONEY)}, {Fld("D", fldDATE, 4)},
      {Fld("T", fldTIME, 4)},             {Fld("TS", fldTIMESTAMP, 8)},
      {Fld("BL", fldBOOL, 2)},            {Fld("M", fldBLOB, 0, 0, fldstMEMO)},
      {Fld("VB", fldVARBYTES, 300, 0, fldstBINARY)}, {Fld("BY", fldBYTES, 16)},
      {Fld("W", fldUNICODE, 40, 0, fldstGUID)},     {Fld("FB", fldFMTBCD, 20, 4)},
  };
  // Every case gets another column number and a fresh list, so that no width can be picked up from
  // the case before.
  uint32_t no = 1;
  for (const auto& c : cases) {
    TAttrInfos params;
    DSDataPacketFldDesc col;
    FieldDescToPacketDesc(c.F, no, col, params);
    DSFLDDesc back;
    PacketDescToFieldDesc(col, no, params, back);
    EXPECT_EQ(back.iFldType, c.F.iFldType) << c.F.szName;
    EXPECT_EQ(back.iFldSubType, c.F.iFldSubType) << c.F.szName;
    // Fixed-width types get their width from the store, not from the packet.
    bool sized = IsStringKind(c.F.iFldType) || IsBcdKind(c.F.iFldType) || c.F.iFldType == int32_t(fldBYTES) ||
                 c.F.iFldType == int32_t(fldVARBYTES) || c.F.iFldType == int32_t(fldBLOB);
    // For example, the INT16 goes in with 2 and comes back with 0, while the 300 of the VARBYTES
    // field must return unchanged.
    EXPECT_EQ(back.iUnits1, sized ? c.F.iUnits1 : 0) << c.F.szName;
    EXPECT_EQ(back.iUnits2, c.F.iUnits2) << c.F.szName;
    ++no;
  }
}

TEST(EngineFieldTypes, RefusedCodes) {
  TAttrInfos params;
  DSFLDDesc f;
  DSDataPacketFldDesc col{};
  struct Case {
    uint32_t Word;
    DBResult Code;
  } cases[] = {{0, 12289}, {MakeTypeWord(dsfldREF, 4), 12290}, {MakeTypeWord(dsfldSQLTIMESTAMP, 16), 12290},
               {MakeTypeWord(dsfldBYTES, 3) | dsVaryingFldType, 12289}};
  // Only the type word differs between the cases. The last one is a varying column whose size in
  // the type word is 3.
  for (const auto& c : cases) {
    col.iFieldType = c.Word;
    try {
      PacketDescToFieldDesc(col, 1, params, f);
      // Records the failure and goes on, so the remaining words are still tried.
      ADD_FAILURE() << c.Word;
    } catch (const EOXDBError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
    }
  }
  // Refusal works in the other direction too: this field type has no packet column.
  EXPECT_THROW(FieldDescToPacketDesc(Fld("X", fldDATETIME), 1, col, params), EOXDBError);
}

TEST(EngineParams, FindIsCaseSensitiveAndGetByIndex) {
  TAttrInfos p;
  int32_t v = 7;
  p.Add(0, "LCID", MakeTypeWord(dsfldINT, 4), 4, &v);
  // The same name under another key is a separate entry, not a replacement.
  p.Add(2, "LCID", MakeTypeWord(dsfldINT, 4), 4, &v);
  EXPECT_EQ(p.Find(0, "lcid"), -1);
  EXPECT_EQ(p.Find(0, "LCID"), 0);
  EXPECT_EQ(p.Find(2, "LCID"), 1);
  // The last argument is where the search starts. The only entry with key 0 is at index 0, so
  // starting from 1 misses it.
  EXPECT_EQ(p.Find(0, "LCID", 1), -1);
  const char* name = "LCID";
  uint32_t type, len;
  const void* val;
  EXPECT_EQ(p.Get(0, 2, name, type, len, val), 0);
  EXPECT_EQ(len, 4u);
  // Positions count from 1 here, and there are two entries. The name passed in does not help when
  // a position is given.
  EXPECT_EQ(p.Get(3, 0, name, type, len, val), 11522);
  name = nullptr;
  EXPECT_EQ(p.Get(2, 0, name, type, len, val), 0);
  EXPECT_STREQ(name, "LCID");
  // Removes the entry under key 0 only; the one under key 2 stays.
  p.Delete(0, "LCID");
  EXPECT_EQ(p.Count(), 1u);
}

TEST(EngineBcd, TextAndCompare) {
  EXPECT_EQ(BcdToStr(StrToBcd("-0012.500")), "-12.5");
  EXPECT_EQ(BcdToStr(NullBcd()), "0");
  EXPECT_LT(BcdCompare(StrToBcd("-3"), StrToBcd("2.5")), 0);
  // Values are compared by size, not digit by digit: 10 is greater although its first digit is
  // less than 9.
  EXPECT_GT(BcdCompare(StrToBcd("10"), StrToBcd("9.99")), 0);
  EXPECT_EQ(BcdCompare(StrToBcd("1.50"), StrToBcd("1.5")), 0);
  EXPECT_EQ(BcdToStr(BcdAdd(StrToBcd("1.25"), StrToBcd("-3.5"))), "-2.25");
  EXPECT_EQ(BcdToStr(BcdDivideByInt(StrToBcd("5"), 2)), "2.5");
  int64_t c;
  // A currency is a whole number of ten-thousandths: 12.3456 becomes 123456, and -5 is -0.0005.
  ASSERT_TRUE(BcdToCurrency(StrToBcd("12.3456"), c));
  EXPECT_EQ(c, 123456);
  EXPECT_EQ(BcdToStr(CurrencyToBcd(-5)), "-0.0005");
  // Carries that lengthen the digits, and fractions without integer digits.
  EXPECT_EQ(BcdToStr(BcdAdd(StrToBcd("99.95"), StrToBcd("0.05"))), "100");
  // The fifth decimal is rounded: 99999999.5 ten-thousandths become 100000000, a digit longer than
  // before.
  ASSERT_TRUE(BcdToCurrency(StrToBcd("9999.99995"), c));
  EXPECT_EQ(c, 100000000);
  EXPECT_EQ(BcdToStr(StrToBcd(".075")), "0.075");
}

TEST(EngineBcd, Normalisation) {
  TBcd out;
  // The last argument limits the number of digits. Precision becomes that limit, while the scale
  // stays at the one decimal the value has.
  NormalizeBcdValue(StrToBcd("12.5"), out, 6);
  EXPECT_EQ(out.Precision, 6);
  EXPECT_EQ(BcdScale(out), 1);
  EXPECT_EQ(BcdToStr(out), "12.5");
  // A limit of 0 does not overflow: the result is zero, held in one digit.
  NormalizeBcdValue(StrToBcd("12.5"), out, 0);
  EXPECT_EQ(out.Precision, 1);
  EXPECT_EQ(BcdToStr(out), "0");
  EXPECT_THROW(NormalizeBcdValue(StrToBcd("1"), out, -1), EBcdOverflowException);
  // That the call throws is settled by the check above; this block only looks at the text.
  try {
    NormalizeBcdValue(StrToBcd("1"), out, -1);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Переполнение BCD");
  }
  // Extra fractional digits are cut; integer digits are never cut.
  NormalizeBcdValue(StrToBcd("12.3456"), out, 4);
  // Cut, not rounded: four digits leave 12.34, where rounding would give 12.35.
  EXPECT_EQ(BcdToStr(out), "12.34");
  EXPECT_THROW(NormalizeBcdValue(StrToBcd("123456"), out, 4), EBcdOverflowException);
}
