// Calculation requests built from the book: the service rule, and the line numbers of a book's
// requests.
#include <cstring>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderKinds.h"

namespace {

// The NumberLine of every line of a line key stream.
std::vector<int32_t> KeyStreamNumbers(const Variant& Stream) {
  // The view points into the bytes of Stream and copies nothing, so it may be used only while that
  // variant lives.
  const std::string_view B = VarByteArrayBytes(Stream);
  std::vector<int32_t> Numbers;
  size_t At = 0;
  auto Int = [&] {
    int32_t V = 0;
    // Copying the bytes avoids a misaligned read, as a line may start at any offset after a key
    // text of varying length.
    std::memcpy(&V, B.data() + At, 4);
    At += 4;
    return V;
  };
  // Twelve bytes make the shortest line: number, text length and flags with an empty text.
  while (At + 12 <= B.size()) {
    Numbers.push_back(Int());
    // Int first moves past the length itself, then the text is skipped. With a length of 8 read at
    // offset 4, At goes to 8 and then to 16, where the flags stand.
    At += size_t(Int());  // the key text
    Int();                // the flags
  }
  return Numbers;
}

}  // namespace

TEST(CalcRequests, TheServiceRule) {
  TpulClientDataSet Row;
  Row.FieldDefs().Add("ServiceId", ftInteger);
  Row.FieldDefs().Add("NonstandardServiceId", ftInteger);
  Row.FieldDefs().Add("BeginDate", ftDateTime);
  Row.FieldDefs().Add("EndDate", ftDateTime);
  Row.FieldDefs().Add("OrderAmount", ftInteger);
  Row.CreateDataSet();
  // The service starts at noon. The half day must be gone from the resulting begin date, which is
  // compared with the plain 10 May.
  TOrderBookFixture::Add(Row, {{"ServiceId", V(70)}, {"BeginDate", Variant(TDateTime(D(2024, 5, 10).AsDateTime().Value + 0.5))},
                               {"EndDate", D(2024, 5, 20)}, {"OrderAmount", V(3)}});
  TpulClientDataSet Services;
  Services.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Services.FieldDefs().Add("ServiceMethod", ftInteger);
  Services.CreateDataSet();
  TOrderBookFixture::Add(Services, {{"Id", V(70)}, {"ServiceMethod", V(2)}});
  Variant Begin, End, Amount;
  // Method 2 turns the quantity into a period: 3 from 10 May gives 10 to 12 May, both days
  // counted, and the amount becomes 1. The service's own end of 20 May is not used.
  ApplyServiceRule(Row, &Services, nullptr, Begin, End, Amount);
  EXPECT_TRUE(VarSameValues(Begin, D(2024, 5, 10)));
  EXPECT_TRUE(VarSameValues(End, D(2024, 5, 12)));
  EXPECT_EQ(Amount.AsInteger(), 1);
  // Another method keeps the service's own end and quantity.
  Services.Edit();
  Services.FieldByName("ServiceMethod")->SetValue(V(1));
  Services.Post();
  ApplyServiceRule(Row, &Services, nullptr, Begin, End, Amount);
  EXPECT_TRUE(VarSameValues(End, D(2024, 5, 20)));
  EXPECT_EQ(Amount.AsInteger(), 3);
}

TEST(CalcRequests, LineNumbersRunOnAcrossTheOrdersOfABook) {
  TOrderBookFixture B({{"CurrencyId", V(1)}});
  for (int32_t Order = 1; Order <= 2; ++Order) {
    B.Row(B.ServiceOrders(), {{"Id", V(Order)}, {"OrderNumber", V(Order)}});
    for (int32_t Service = 1; Service <= 2; ++Service)
      B.Row(B.Services(), {{"Id", V(Order * 10 + Service)}, {"ServiceId", V(70)}, {"BeginDate", D(2024, 5, 10)},
                           {"EndDate", D(2024, 5, 12)}, {"OrderAmount", V(1)}, {"IsAvoided", Variant(false)}});
    B.Row(B.ServiceTourists(), {{"Id", V(Order)}, {"TouristId", V(Order)}, {"IsAvoided", Variant(false)}});
  }
  B.Open();
  TvkoCalcLookups Lookups;
  Variant LineInfo;
  // Returns one packed request per priced order and fills LineInfo on the way; a single LineInfo
  // covers the lines of both orders.
  const Variant Requests = BuildOrderBookCalcRequests(Lookups, B.Book(), V(1), Null(), Null(), Null(), nullptr, LineInfo);
  ASSERT_TRUE(VarIsArray(Requests));
  ASSERT_EQ(VarArrayElementCount(Requests), 2u);
  std::vector<int32_t> All;
  for (int I = 0; I < 2; ++I) {
    TvkoOrderCalcParams P{};
    UnpackOrderCalcParams(VarArrayGet(Requests, {I}), P);
    EXPECT_EQ(P[cpOrderType].AsInteger(), otService);
    const std::vector<int32_t> Numbers = KeyStreamNumbers(P[cpLineKeyData]);
    // Stops the test here if there are no lines, because front and back may not be called on an
    // empty vector.
    ASSERT_FALSE(Numbers.empty());
    if (!All.empty()) {
      // The second request continues where the first ended. LineInfo is searched by line number
      // alone, so numbers that restarted with each order would be ambiguous.
      EXPECT_EQ(Numbers.front(), All.back() + 1);
    }
    All.insert(All.end(), Numbers.begin(), Numbers.end());
  }
  EXPECT_EQ(All.front(), 0);  // the running number starts at 0
  Variant Values;
  // The last number belongs to the second order, which shows that the lines of later orders are
  // added to the same LineInfo.
  EXPECT_TRUE(FindCalcLineInfo(LineInfo, V(All.back()), Values));
}

TEST(CalcRequests, ABookWithoutOrdersAsksNothing) {
  TOrderBookFixture B;
  B.Open();
  Variant LineInfo;
  // A book with nothing to price gives null and not an array of length zero, so callers must test
  // for null before counting elements.
  EXPECT_TRUE(VarIsNull(BuildOrderBookCalcRequests(TvkoCalcLookups{}, B.Book(), V(1), Null(), Null(), Null(), nullptr, LineInfo)));
}

TEST(CalcRequests, ASkippedTransportOrderLeavesNoEmptyElement) {
  // A transport order without a tour point is not priced: the array holds only the orders taken.
  TOrderBookFixture B({{"CurrencyId", V(1)}});
  B.Row(B.TranspOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  B.Open();
  Variant LineInfo;
  // The book does have an order, but the only one is skipped, and the result is the same null as
  // for an empty book.
  EXPECT_TRUE(VarIsNull(BuildOrderBookCalcRequests(TvkoCalcLookups{}, B.Book(), V(1), Null(), Null(), Null(), nullptr, LineInfo)));
  TOrderBookFixture C({{"CurrencyId", V(1)}});
  C.Row(C.TranspOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  C.Row(C.ServiceOrders(), {{"Id", V(2)}, {"OrderNumber", V(2)}});
  C.Open();
  const Variant Requests = BuildOrderBookCalcRequests(TvkoCalcLookups{}, C.Book(), V(1), Null(), Null(), Null(), nullptr, LineInfo);
  // The skipped order comes first, yet the service order is element 0. An element's index is
  // therefore not the position of its order in the book.
  ASSERT_EQ(VarArrayElementCount(Requests), 1u);
  TvkoOrderCalcParams P{};
  UnpackOrderCalcParams(VarArrayGet(Requests, {0}), P);
  EXPECT_EQ(P[cpOrderType].AsInteger(), otService);
}
