// The order book annulment's pure part: its caption and order list, the call it makes, what an
// accepted or a declined confirmation leaves on the order book row, and the penalty info bytes as
// the stand-in reads them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appserver/OrderBookAvoidance.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/verify/vkoAvoidancePenaltyInfo.h"
#include "orders/verify/vkoOrderBookAvoidance.h"
#include "protocol/protDescriptors.h"
#include "protocol/protOrderBook.h"
#include "tourism/common/vkcMoneyValues.h"

// Only a list of exactly one number names the order, as book number, slash, order number; an empty
// list and a list of several both give the caption of the whole book. Packing writes four bytes
// per number, lowest byte first, so 258 (0x0102) becomes 02 01 00 00.
TEST(OrderBookAvoidance, CaptionsAndOrderLists) {
  struct Case {
    std::vector<int32_t> Numbers;
    const char* Caption;
    // An empty string here stands for a Null variant, not for an array of no bytes. The other
    // cases pass their length explicitly because the zero bytes would otherwise end the literal
    // early.
    std::string Bytes;
  };
  const Case Cases[] = {
      {{}, "Аннуляция заявки №A-12", ""},
      {{7}, "Аннуляция заказа №A-12/7", std::string("\x07\x00\x00\x00", 4)},
      {{7, 258}, "Аннуляция заявки №A-12", std::string("\x07\x00\x00\x00\x02\x01\x00\x00", 8)},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(OrderBookAvoidanceCaption(Variant(std::string("A-12")), C.Numbers), C.Caption);
    const Variant Packed = PackAvoidanceOrderNumbers(C.Numbers);
    if (C.Bytes.empty())
      EXPECT_TRUE(Packed.IsNull());
    else
      EXPECT_EQ(std::string(VarByteArrayBytes(Packed)), C.Bytes);
  }
}

namespace {

struct TAvoidance : ::testing::Test {
  TOrderBookFixture B;
  std::vector<std::vector<Variant>> Calls;
  void SetUp() override {
    B.Row(B.TransferOrders(), {{"Id", V(4)}, {"OrderNumber", V(2)}});
    B.Open();
    OrderBookNowHook() = [] { return TDateTime(46371.5); };
    // Stands in for the server. The arguments are copied before slots 6 and 7 are filled, so Calls
    // holds what was sent and not the answer.
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      ASSERT_EQ(Call.DispID, protOrderBook::OrderBookAvoidanceData.DispID);
      Calls.push_back(Args);
      Args[6] = Variant(std::string("rows"));
      Args[7] = Variant(std::string("texts"));
    };
  }
  // The hooks outlive the fixture and the module hook captures this, so both must be cleared
  // before the fixture is destroyed.
  void TearDown() override {
    OrderBookModuleHook() = nullptr;
    OrderBookNowHook() = nullptr;
  }
  Variant Book(const char* Field) { return B.Book().FieldByName(Field)->Value(); }
};

}  // namespace

// Both runs share one book row, and the declined one has to come first: its empty fields prove
// that nothing was written only while no accepted run has filled them.
TEST_F(TAvoidance, AnAcceptedAnnulmentMarksTheBookRowADeclinedOneLeavesIt) {
  TvkoOrderBookAvoidanceData Seen;
  auto Access = GetOrderBookDataFrameAccess(B.Tree);
  ASSERT_TRUE(Access);
  // Declined: nothing on the row.
  EXPECT_FALSE(ExecuteOrderBookAvoidance({2}, *Access, false, "RU", [&](const TvkoOrderBookAvoidanceData& D, std::string&) {
    Seen = D;
    return false;
  }));
  // The server is called even though the annulment is then declined, because the confirmation
  // shows the data that this call returns.
  ASSERT_EQ(Calls.size(), 1u);
  // The slot carries the inverse of the third parameter: false gives true here, and true in the
  // second run gives false.
  EXPECT_TRUE(Calls[0][1].AsBoolean());  // not the agency client
  EXPECT_EQ(Calls[0][2].AsInteger(), 1);
  EXPECT_EQ(std::string(VarByteArrayBytes(Calls[0][3])), std::string("\x02\x00\x00\x00", 4));
  EXPECT_DOUBLE_EQ(Calls[0][4].AsDouble(), 46371.5);
  EXPECT_FALSE(Calls[0][5].AsBoolean());
  EXPECT_EQ(Seen.Caption, "Аннуляция заказа №1520/2");
  EXPECT_EQ(VarToStr(Seen.PenaltyData), "rows");
  EXPECT_EQ(VarToStr(Seen.TextData), "texts");
  EXPECT_TRUE(VarIsEmptyValue(Book("OrderBookOperation")));
  EXPECT_TRUE(VarIsEmptyValue(Book("_PenaltyInfoData")));
  EXPECT_TRUE(VarIsEmptyValue(Book("_AvoidanceDateTime")));

  // Accepted: the operation, the bytes and the moment taken before the server was asked.
  OrderBookNowHook() = [] { return TDateTime(46371.75); };
  const std::string Bytes("\x08\x00\x00\x00\x02\x00\x00\x00", 8);
  EXPECT_TRUE(ExecuteOrderBookAvoidance({}, *Access, true, "RU", [&](const TvkoOrderBookAvoidanceData& D, std::string& Info) {
    Seen = D;
    // The clock moves on while the confirmation is open. The row must still get 46371.75, so a
    // moment read after the answer would fail the test.
    OrderBookNowHook() = [] { return TDateTime(46372.0); };
    Info = Bytes;
    return true;
  }));
  EXPECT_FALSE(Calls[1][1].AsBoolean());
  // An empty order list annuls the whole book and travels as Null.
  EXPECT_TRUE(Calls[1][3].IsNull());
  EXPECT_EQ(Seen.Caption, "Аннуляция заявки №1520");
  EXPECT_EQ(VarToIntOrZero(Book("OrderBookOperation")), 4);
  EXPECT_EQ(B.Book().FieldByName("_PenaltyInfoData")->AsString(), Bytes);
  EXPECT_DOUBLE_EQ(Book("_AvoidanceDateTime").AsDouble(), 46371.75);
}

TEST(OrderBookAvoidance, ThePenaltyInfoOfTheDialogIsWhatTheStandInReads) {
  TpulClientDataSet D;
  for (const char* N : {"OrderNumber", "OrderType", "ReferenceId1", "ReferenceId2", "ReferenceId3", "SupplierPenaltyCurrencyId",
                        "CustomerPenaltyCurrencyId"})
    D.FieldDefs().Add(N, ftInteger, 0);
  for (const char* N : {"SupplierPenaltySum", "CustomerPenaltySum"}) D.FieldDefs().Add(N, ftCurrency, 0);
  for (const char* N : {"SupplierValue", "RealSupplierValue", "CustomerValue", "RealCustomerValue"}) D.FieldDefs().Add(N, ftBlob, 0);
  D.CreateDataSet();
  // OrderType and ReferenceId3 stay unset, so the builder meets null fields in both rows.
  // ReferenceId1 is the order number plus 2, which gives 3 for order 1 and keeps it distinct from
  // ReferenceId2.
  auto Row = [&](int32_t Order, double Supplier, double Customer, int32_t Ref2, bool NullSupplier) {
    D.Append();
    D.FieldByName("OrderNumber")->SetAsInteger(Order);
    D.FieldByName("ReferenceId1")->SetAsInteger(Order + 2);
    D.FieldByName("ReferenceId2")->SetAsInteger(Ref2);
    D.FieldByName("SupplierPenaltySum")->SetValue(Money(Supplier));
    D.FieldByName("SupplierPenaltyCurrencyId")->SetAsInteger(1);
    D.FieldByName("CustomerPenaltySum")->SetValue(Money(Customer));
    D.FieldByName("CustomerPenaltyCurrencyId")->SetAsInteger(1);
    const Variant S = BuildAbsoluteMoneyValuePacket(Money(Supplier), Variant(1));
    const Variant C = BuildAbsoluteMoneyValuePacket(Money(Customer), Variant(1));
    D.FieldByName("SupplierValue")->SetValue(S);
    // The user nulled this supplier penalty: it goes as 0.
    D.FieldByName("RealSupplierValue")->SetValue(NullSupplier ? BuildAbsoluteMoneyValuePacket(Money(0), Variant(1)) : S);
    D.FieldByName("CustomerValue")->SetValue(C);
    D.FieldByName("RealCustomerValue")->SetValue(C);
    D.Post();
  };
  Row(1, 1106, 3430, 2, false);
  Row(2, 200, 300, 1, true);
  std::vector<int32_t> Orders;
  // Orders is an output, filled with the order numbers in row order.
  const auto Records = ReadPenaltyInfo(BuildAvoidancePenaltyInfo(D), Orders);
  ASSERT_EQ(Records.size(), 2u);
  EXPECT_EQ(Records[0].Flags, 3);
  EXPECT_EQ(Records[0].SupplierAmount, Currency::FromInt(1106));
  EXPECT_EQ(Records[0].CustomerAmount, Currency::FromInt(3430));
  EXPECT_EQ(Records[0].Ref1, 3);
  EXPECT_EQ(Records[0].Ref2, 2);
  // SupplierPenaltySum and SupplierValue of this row still hold 200, so the zero can only have
  // come from RealSupplierValue.
  EXPECT_EQ(Records[1].SupplierAmount, Currency());
  EXPECT_EQ(Records[1].CustomerAmount, Currency::FromInt(300));
  EXPECT_EQ(Orders, (std::vector<int32_t>{1, 2}));
}
