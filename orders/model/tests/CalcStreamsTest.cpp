// The calculation request header and the three line streams, byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"

namespace {

// Reads numbers at given offsets of a packed stream. The bytes are copied into Data, so the reader
// stays valid after the temporary variant it was built from is gone.
struct TBytes {
  std::string Data;
  explicit TBytes(const Variant& V) : Data(VarByteArrayBytes(V)) {}
  template <class T>
  T At(size_t Offset) const {
    T Value{};
    EXPECT_LE(Offset + sizeof(T), Data.size());
    // A stream that is too short fails the expectation above and yields zero, without reading past
    // the end. The copy also allows offsets such as 26, which are not aligned for a 32-bit value.
    if (Offset + sizeof(T) <= Data.size()) std::memcpy(&Value, Data.data() + Offset, sizeof(T));
    return Value;
  }
  int32_t I32(size_t O) const { return At<int32_t>(O); }
  int16_t I16(size_t O) const { return At<int16_t>(O); }
  int64_t I64(size_t O) const { return At<int64_t>(O); }
};

// Offsets of the line stream's values.
enum : size_t {
  // The values follow each other without padding. The date-time at 12 takes seven 16-bit numbers,
  // 14 bytes, so the next value starts at 26. The list has gaps where a value is not checked here.
  oNumberLine = 0, oGroupLineId = 4, oAlwaysZero = 8, oBeginDateTime = 12, oBeginDate = 26, oEndDate = 30, oAmount = 34,
  oIsConfirmed = 42, oLineCalcFlag = 44, oCalcByFirstDayPrice = 48, oHotelId = 52, oIsAdditional = 72, oAbodePacketId = 76,
  oCarrierId = 80, oDirectTripLinkId = 88, oRefundable = 116, oTimelimit = 118, oTransferId = 132, oTourId = 164,
  oCost = 168, oCostCurrencyId = 176, oCommissionPercent = 180, oCommission = 188, oCommissionCurrencyId = 196,
  oTimeZone = 200, oIsAvoided = 216, oCustomerPenalty = 218, oCustomerPenaltyCurrencyId = 226, oTaxSchemeId = 230,
  oIsPacketLine = 234
};

TvkoOrderLineRecord Line(int32_t Number) {
  TvkoOrderLineRecord L;
  L.DataSetFieldName = "vko_AbodeOrderRoom";
  L.NumberLine = V(Number);
  L.GroupLineId = V(Number * 10);
  L.LineId = V(Number * 100);
  L.LineSubId = Null();
  // These are set to null explicitly because a new variant is empty, which is a different state;
  // the tests need to see what a null value turns into.
  for (Variant* Nullable : {&L.CalcByFirstDayPrice, &L.IsAdditional, &L.DirectTripLinkId, &L.HotelId, &L.CarrierId,
                            &L.CommissionPercent, &L.IsConfirmed, &L.Refundable, &L.IsAvoided, &L.CustomerPenaltySum,
                            &L.SupplierPenaltySum, &L.TourId})
    *Nullable = Null();
  return L;
}

}  // namespace

TEST(CalcRequestHeader, PackAndUnpack) {
  // The parameters are untouched, so all 27 elements must arrive as empty. Packing may not turn
  // them into null, as the header keeps the two states apart.
  TvkoOrderCalcParams Fresh{};
  const Variant Packed = PackOrderCalcParams(Fresh);
  ASSERT_EQ(VarArrayElementCount(Packed), 27u);
  for (int I = 0; I < 27; ++I) {
    EXPECT_TRUE(VarArrayGet(Packed, {I}).IsEmpty()) << I;
    EXPECT_FALSE(VarArrayGet(Packed, {I}).IsNull()) << I;
  }
  TvkoOrderCalcParams P{};
  // Null does not survive the round trip: the date comes back as -700000, the value for no date,
  // and the order type as 0. The id passes unchanged.
  P[cpBeginDate] = Null();
  P[cpOrderType] = Null();
  P[cpId] = V(5);
  TvkoOrderCalcParams Back{};
  UnpackOrderCalcParams(PackOrderCalcParams(P), Back);
  EXPECT_DOUBLE_EQ(Back[cpBeginDate].AsDateTime().Value, -700000);
  EXPECT_EQ(Back[cpOrderType].AsInteger(), 0);
  EXPECT_EQ(Back[cpId].AsInteger(), 5);
  // Both a list of the wrong length and a value that is no array at all are refused with an
  // exception.
  EXPECT_ANY_THROW(UnpackOrderCalcParams(VarArrayOf({V(1), V(2)}), Back));
  EXPECT_ANY_THROW(UnpackOrderCalcParams(V(1), Back));
}

TEST(CalcLineStreams, OneLineByteByByte) {
  TvkoOrderLineRecord L = Line(3);
  L.BeginDateTime = Variant(TDateTime(D(2024, 5, 10).AsDateTime().Value + 0.5));
  L.BeginDate = D(2024, 5, 10);
  L.EndDate = D(2024, 5, 12);
  L.Amount = V(2);
  L.IsConfirmed = B(true);
  L.LineCalcFlag = B(true);
  L.CalcByFirstDayPrice = B(false);
  L.Cost = Money(10.005);
  L.CostCurrencyId = V(1);
  L.CommissionSum = Money(12.5);
  L.CommissionCurrencyId = V(7);
  L.IsPacketLine = B(true);
  TpulClientDataSet Currencies;
  Currencies.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Currencies.FieldDefs().Add("DigitsAfterDecimal", ftInteger);
  Currencies.CreateDataSet();
  // The two currencies keep different numbers of decimals, 2 and 4, so a sum rounded by the wrong
  // currency would show.
  TOrderBookFixture::Add(Currencies, {{"Id", V(1)}, {"DigitsAfterDecimal", V(2)}});
  TOrderBookFixture::Add(Currencies, {{"Id", V(7)}, {"DigitsAfterDecimal", V(4)}});

  const TBytes S(BuildLineStream({L}, nullptr, &Currencies));
  ASSERT_EQ(S.Data.size(), 238u);
  EXPECT_EQ(S.I32(oNumberLine), 3);
  EXPECT_EQ(S.I32(oGroupLineId), 30);
  EXPECT_EQ(S.I32(oAlwaysZero), 0);
  // Year, month, day, hour, minute, second, millisecond.
  EXPECT_EQ(S.I16(oBeginDateTime), 2024);
  EXPECT_EQ(S.I16(oBeginDateTime + 2), 5);
  EXPECT_EQ(S.I16(oBeginDateTime + 4), 10);
  // The half day added to the begin date arrives as hour 12.
  EXPECT_EQ(S.I16(oBeginDateTime + 6), 12);
  EXPECT_EQ(S.I32(oBeginDate), int32_t(D(2024, 5, 10).AsDateTime().Value));
  EXPECT_EQ(S.I32(oEndDate), int32_t(D(2024, 5, 12).AsDateTime().Value));
  EXPECT_EQ(S.I32(oAmount), 2);
  EXPECT_EQ(S.I16(oIsConfirmed), 1);
  EXPECT_EQ(S.I32(oLineCalcFlag), 1);
  EXPECT_EQ(S.I32(oCalcByFirstDayPrice), 0);
  EXPECT_EQ(S.I32(oHotelId), 0);
  // What null becomes depends on the field. This flag and the direct trip link send -1, which
  // keeps null apart from 0, while the hotel and the carrier simply send 0.
  EXPECT_EQ(S.I32(oIsAdditional), -1);
  EXPECT_EQ(S.I32(oDirectTripLinkId), -1);
  EXPECT_EQ(S.I32(oCarrierId), 0);
  EXPECT_EQ(S.I16(oRefundable), -1);
  EXPECT_EQ(S.I16(oTimelimit), 1899);  // an empty date-time is 30 December 1899
  EXPECT_EQ(S.I16(oTimelimit + 4), 30);
  EXPECT_EQ(S.I32(oTourId), 0);
  // Money is sent as a 64-bit integer in ten-thousandths, so 10.01 becomes 100100.
  EXPECT_EQ(S.I64(oCost), 100100);  // 10.005 rounded to 10.01
  EXPECT_EQ(S.I32(oCostCurrencyId), 1);
  // A null percent is sent as -10000, and the commission given as a sum then goes out unchanged:
  // 12.5 as 125000, in its own currency 7.
  EXPECT_EQ(S.I64(oCommissionPercent), -10000);
  EXPECT_EQ(S.I64(oCommission), 125000);
  EXPECT_EQ(S.I32(oCommissionCurrencyId), 7);
  for (size_t I = 0; I < 16; ++I) EXPECT_EQ(S.Data[oTimeZone + I], 0);
  EXPECT_EQ(S.I16(oIsAvoided), -1);
  EXPECT_EQ(S.I64(oCustomerPenalty), 0);
  EXPECT_EQ(S.I32(oTaxSchemeId), 0);
  EXPECT_EQ(S.I32(oIsPacketLine), 1);

  // A percent of 0 sends 0 and a commission of 0 in the cost's currency; 12.5 per cent of 10.01.
  L.CommissionPercent = Variant(0.0);
  L.CalcByFirstDayPrice = B(true);
  L.IsAdditional = B(false);
  L.DirectTripLinkId = V(4);
  const TBytes Zero(BuildLineStream({L}, nullptr, &Currencies));
  EXPECT_EQ(Zero.I64(oCommissionPercent), 0);
  EXPECT_EQ(Zero.I64(oCommission), 0);
  EXPECT_EQ(Zero.I32(oCommissionCurrencyId), 1);
  EXPECT_EQ(Zero.I32(oCalcByFirstDayPrice), 1);
  EXPECT_EQ(Zero.I32(oIsAdditional), 0);
  EXPECT_EQ(Zero.I32(oDirectTripLinkId), 4);
  L.CommissionPercent = Variant(12.5);
  const TBytes Percent(BuildLineStream({L}, nullptr, &Currencies));
  // The percent has a much finer scale than money: 12.5 is multiplied by ten to the tenth.
  EXPECT_EQ(Percent.I64(oCommissionPercent), 125000000000LL);
  // The rounding follows the two decimals of the cost's currency; with the four decimals of
  // currency 7 the result would be 1.2513, sent as 12513.
  EXPECT_EQ(Percent.I64(oCommission), 12500);  // 1.25125 rounded to 1.25

  // No lines give no bytes at all, so the stream has no header or end mark.
  EXPECT_EQ(VarByteArrayBytes(BuildLineStream({}, nullptr, nullptr)).size(), 0u);
}

TEST(CalcLineStreams, CostAndKeyStreams) {
  TvkoOrderLineRecord L = Line(2);
  L.InitialCost = Money(1.5);
  L.InitialCurrencyId = V(3);
  L.NominalCost = Money(2);
  // A null currency is sent as 0 while its sum is still written, as the values at offsets 16 and
  // 24 show.
  L.NominalCurrencyId = Null();
  L.SupplierPenaltySum = Money(0.25);
  L.SupplierPenaltyCurrencyId = V(3);
  L.KeyText = Variant(std::string("Ключ"));
  L.LineFlags = V(6);
  const TBytes C(BuildLineCostStream({L}, nullptr, nullptr));
  // A line takes 4 bytes for its number and three times 12 for a sum with its currency, 40 in all.
  ASSERT_EQ(C.Data.size(), 40u);
  EXPECT_EQ(C.I32(0), 2);
  EXPECT_EQ(C.I64(4), 15000);
  EXPECT_EQ(C.I32(12), 3);
  EXPECT_EQ(C.I64(16), 20000);
  EXPECT_EQ(C.I32(24), 0);
  EXPECT_EQ(C.I64(28), 2500);
  EXPECT_EQ(C.I32(36), 3);
  const TBytes K(BuildLineKeyStream({L}));
  ASSERT_EQ(K.Data.size(), 4u + 4u + 8u + 4u);
  EXPECT_EQ(K.I32(0), 2);
  EXPECT_EQ(K.I32(4), 8);  // bytes of four UTF-16 characters
  EXPECT_EQ(K.I16(8), 0x041A);
  // The flags follow the text directly, so their offset depends on it: 8 bytes before the text
  // plus 8 of text give 16.
  EXPECT_EQ(K.I32(16), 6);
  L.KeyText = Null();
  // A null key is written as length 0 with no text after it, so the line shrinks to 12 bytes.
  EXPECT_EQ(TBytes(BuildLineKeyStream({L})).I32(4), 0);
}

TEST(CalcLineStreams, CancelledServicesChooseTheLines) {
  // Each line stands for one case: a customer penalty, a supplier penalty, a line no record names,
  // and a matched line without any penalty.
  TvkoOrderLineRecord WithCustomerPenalty = Line(1), WithSupplierPenalty = Line(2), Unmatched = Line(3), Open = Line(4);
  WithCustomerPenalty.CustomerPenaltySum = Money(5);
  WithSupplierPenalty.SupplierPenaltySum = Money(5);
  Unmatched.DataSetFieldName = "vko_AbodeOrderPacket";
  Open.BeginDate = D(2024, 5, 1);
  const TvkoOrderLineArray Lines = {WithCustomerPenalty, WithSupplierPenalty, Unmatched, Open};
  auto Record = [](int32_t Key) {
    TvkoAvoidService R;
    // The upper case name must still match "vko_AbodeOrderRoom", so the comparison ignores case.
    // The second key of 99 does not prevent a match either, as the lines have a null LineSubId.
    R.DataSetFieldName = "VKO_ABODEORDERROOM";
    R.LineKey = V(Key);
    R.SecondKey = V(99);
    R.BeginDate = Null();
    R.EndDate = Null();
    return R;
  };
  TvkoAvoidServiceList List = {Record(100), Record(200), Record(400)};
  List[2].BeginDate = D(2024, 5, 3);
  const TBytes S(BuildLineStream(Lines, &List, nullptr));
  ASSERT_EQ(S.Data.size(), 2u * 238u);
  EXPECT_EQ(S.I32(0), 2);
  EXPECT_EQ(S.I32(238), 4);
  // The begin date of the record, 3 May, replaces the line's own 1 May.
  EXPECT_EQ(S.I32(238 + oBeginDate), int32_t(D(2024, 5, 3).AsDateTime().Value));
  // Building the stream also writes the number of the matched line back into each record,
  // including the one whose line was left out. The list is therefore an output as well as an
  // input.
  EXPECT_EQ(List[0].NumberLine, 1);
  EXPECT_EQ(List[1].NumberLine, 2);
  EXPECT_EQ(List[2].NumberLine, 4);
  const TBytes C(BuildLineCostStream(Lines, &List, nullptr));
  ASSERT_EQ(C.Data.size(), 2u * 40u);
  EXPECT_EQ(C.I32(0), 1);
  EXPECT_EQ(C.I32(40), 4);
  // Every line is in the key stream.
  const TBytes K(BuildLineKeyStream(Lines));
  EXPECT_EQ(K.Data.size(), 4u * 12u);
}

TEST(CalcLineInfo, LinesByNumber) {
  // Starts as an empty variant; the first AddCalcLineInfo creates the list. The entries may hold
  // different counts of values, here two and one.
  Variant Info;
  AddCalcLineInfo(Info, V(7), {V(1), Variant(std::string("a"))});
  AddCalcLineInfo(Info, V(9), {V(2)});
  Variant Values;
  ASSERT_TRUE(FindCalcLineInfo(Info, V(9), Values));
  EXPECT_FALSE(FindCalcLineInfo(Info, V(8), Values));
  const auto Missing = GetServiceCalcLineInfo(Info, V(8));
  // An unknown number gives four nulls and not an empty list, so the elements can be read without
  // checking first whether the line was found.
  ASSERT_EQ(Missing.size(), 4u);
  for (const Variant& M : Missing) EXPECT_TRUE(VarIsNull(M));
}
