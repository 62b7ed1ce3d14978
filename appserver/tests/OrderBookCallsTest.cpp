// The order book calls of the stand-in: pricing lines, penalties, balances, comment read times,
// the e-voucher gateway and the invoice operation lists, with malformed input refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/tests/TestCalcLines.h"

namespace {

Variant Header(int32_t OrderType, int32_t Id, const std::string& Lines) {
  std::vector<Variant> Slots(27);
  Slots[0] = Variant(Id);
  Slots[3] = Variant(OrderType);
  Slots[11] = BufferToVarByteArray(Lines.data(), Lines.size());
  return VarArrayOf(Slots);
}

struct TBookCallsServer : TStandInServer {
  TBookCallsServer() : TStandInServer("obcalls") {}
  TAppServerDatabase& Db() { return Server->Database(); }
};

const TDemoPriceLookup Prices = [](int32_t Type, int32_t Id) -> std::optional<TDemoPrice> {
  if (Type == 101 && Id == 1) return TDemoPrice{1, Currency::FromInt(4300), Currency::FromInt(5400), true};
  if (Type == 104 && Id == 70) return TDemoPrice{1, Currency::FromInt(900), Currency::FromInt(1200), true};
  if (Type == 104 && Id == 71) return TDemoPrice{1, Currency::FromInt(2000), Currency::FromInt(2500), false};
  return std::nullopt;
};
const std::vector<TDemoPenaltyRule> Rules = {{30, 10, 5}, {1, 100, 100}, {7, 50, 30}};

}  // namespace

TEST(OrderBookPricing, LinesArePricedByKindAndPeriod) {
  struct Case {
    const char* What;
    int32_t OrderType;
    TOrderCalcLine Line;
    bool Priced;
    int64_t Sale;
  };
  const Case Cases[] = {
      {"a place of seven nights", 101, {1, 100, 106, 0, 1}, true, 7 * 5400},
      {"its packet is inside the place", 101, {2, 100, 106, 0, 1, 0, 0, 0, 0, 31, true}, false, 0},
      {"a daily service, two days, two of it", 104, {3, 100, 101, 2, 0, 0, 0, 70}, true, 4 * 1200},
      {"a service by the unit", 104, {4, 100, 110, 3, 0, 0, 0, 71}, true, 3 * 2500},
      {"a service of a hotel order", 101, {5, 100, 100, 1, 1, 0, 0, 70}, true, 1200},
      {"no price", 104, {6, 100, 100, 1, 0, 0, 0, 99}, false, 0},
  };
  for (const Case& C : Cases) {
    const TOrderCalcLineResult R = PriceOrderCalcLine(C.OrderType, C.Line, Prices, Rules, 0);
    EXPECT_EQ(R.Priced, C.Priced) << C.What;
    EXPECT_EQ(R.Sale, Currency::FromInt(C.Sale)) << C.What;
    if (R.Priced) {
      EXPECT_EQ(R.Commission, Currency::FromInt(C.Sale / 10)) << C.What;
    }
  }
}

TEST(OrderBookPricing, CancelledLinesPayTheRuleOfTheDaysLeft) {
  struct Case {
    int32_t Today;
    int64_t Customer, Supplier;
  };
  // A place of 7 nights from day 100: sale 37800, nominal 30100.
  const Case Cases[] = {{50, 0, 0}, {75, 3780, 1505}, {95, 18900, 9030}, {100, 37800, 30100}, {104, 37800, 30100}};
  for (const Case& C : Cases) {
    TOrderCalcLine L{1, 100, 106, 0, 1};
    L.IsAvoided = 1;
    const TOrderCalcLineResult R = PriceOrderCalcLine(101, L, Prices, Rules, C.Today);
    EXPECT_TRUE(R.Penalty);
    EXPECT_EQ(R.CustomerPenalty, Currency::FromInt(C.Customer)) << C.Today;
    EXPECT_EQ(R.SupplierPenalty, Currency::FromInt(C.Supplier)) << C.Today;
    // Its packet, annulled alone, is inside the place's price: a penalty of nothing in its currency.
    TOrderCalcLine Packet{2, 100, 106, 0, 1, 0, 0, 0, 0, 31, true, 1};
    const TOrderCalcLineResult P = PriceOrderCalcLine(101, Packet, Prices, Rules, C.Today);
    EXPECT_TRUE(P.Priced && P.Penalty);
    EXPECT_EQ(P.CurrencyId, 1);
    EXPECT_EQ(P.Sale, Currency());
    EXPECT_EQ(P.CustomerPenalty, Currency());
    EXPECT_EQ(P.SupplierPenalty, Currency());
  }
}

TEST(OrderBookPricing, MalformedRequestsAreRefused) {
  EXPECT_TRUE(ReadOrderCalcRequests(Variant::Null()).empty());
  EXPECT_THROW(ReadOrderCalcLines(std::string(OrderCalcLineSize + 1, '\0')), EOrderCalcRequestError);
  EXPECT_THROW(ReadOrderCalcRequests(Variant(5)), EOrderCalcRequestError);
  EXPECT_THROW(ReadOrderCalcRequests(VarArrayOf({VarArrayOf({Variant(1), Variant(2)})})), EOrderCalcRequestError);
  std::vector<Variant> Slots(27);
  Slots[11] = Variant(std::string("text"));
  EXPECT_THROW(ReadOrderCalcRequests(VarArrayOf({VarArrayOf(Slots)})), EOrderCalcRequestError);
  const auto Read = ReadOrderCalcRequests(VarArrayOf({Header(101, 7, CalcLine(0, 100, 106, 0, 1, 0) + CalcLine(1, 100, 106, 0, 1, 0))}));
  ASSERT_EQ(Read.size(), 1u);
  EXPECT_EQ(Read[0].Lines.size(), 2u);
  EXPECT_EQ(Read[0].Lines[1].NumberLine, 1);
}

TEST(OrderBookCalls, PricesAnswerOrderTotalsAndLineResults) {
  TBookCallsServer S;
  // Two places of hotel 1 and a cancelled service a year ahead (no penalty yet); an order without prices.
  const Variant Requests = VarArrayOf({Header(101, 7, CalcLine(0, 100, 106, 0, 1, 0) + CalcLine(1, 100, 106, 0, 1, 0) +
                                                         CalcLine(2, 100, 106, 0, 1, 0, 0, true)),
                                       Header(104, 8, CalcLine(3, 100000, 100000, 1, 0, 99))});
  const Variant Answer = CalculateOrderPrices(S.Db(), Requests, 0);
  TpulClientDataSet Totals, Lines;
  Totals.SetData(VarArrayGet(Answer, {0}));
  Lines.SetData(VarArrayGet(Answer, {1}));
  ASSERT_EQ(Totals.RecordCount(), 2);
  ASSERT_TRUE(Totals.Locate("OrderId", Variant(7), 0));
  EXPECT_EQ(Totals.FieldByName("Cost")->Value().AsCurrency(), Currency::FromInt(2 * 7 * 5400));
  EXPECT_EQ(Totals.FieldByName("NominalCost")->Value().AsCurrency(), Currency::FromInt(2 * 7 * 4300));
  EXPECT_TRUE(Totals.FieldByName("CustomerPenaltyValue")->IsNull());
  ASSERT_TRUE(Totals.Locate("OrderId", Variant(8), 0));
  EXPECT_TRUE(Totals.FieldByName("Cost")->IsNull());
  EXPECT_TRUE(Totals.FieldByName("IsSaleNoPrice")->AsBoolean());
  // The packet line answers nothing; the unpriced line says so.
  EXPECT_EQ(Lines.RecordCount(), 3);
  EXPECT_FALSE(Lines.Locate("NumberLine", Variant(2), 0));
  ASSERT_TRUE(Lines.Locate("NumberLine", Variant(3), 0));
  EXPECT_TRUE(Lines.FieldByName("IsCustomerNoPrice")->AsBoolean());
}

TEST(OrderBookCalls, ALineResultCarriesTheValuesThatNameItsLine) {
  TBookCallsServer S;
  std::string Place = CalcLine(0, 100, 106, 7, 1, 0);
  std::string Service = CalcLine(1, 100, 101, 2, 0, 70);
  auto Int = [](std::string& B, size_t At, int32_t V) { std::memcpy(B.data() + At, &V, 4); };
  Int(Place, 60, 11);   // room category
  Int(Place, 64, 3);    // placing
  Int(Place, 72, 0);    // a main place
  Int(Service, 144, 5);  // service set
  Int(Service, 160, 1);  // tourist type
  Int(Service, 72, -1);  // no place
  const Variant Answer =
      CalculateOrderPrices(S.Db(), VarArrayOf({Header(101, 7, Place), Header(104, 8, Service)}), 0);
  TpulClientDataSet Lines;
  Lines.SetData(VarArrayGet(Answer, {1}));
  ASSERT_TRUE(Lines.Locate("NumberLine", Variant(0), 0));
  EXPECT_EQ(Lines.FieldByName("HotelId")->AsInteger(), 1);
  EXPECT_EQ(Lines.FieldByName("RoomCategoryId")->AsInteger(), 11);
  EXPECT_EQ(Lines.FieldByName("RoomPlacingId")->AsInteger(), 3);
  EXPECT_FALSE(Lines.FieldByName("IsAdditional")->IsNull());
  EXPECT_FALSE(Lines.FieldByName("IsAdditional")->AsBoolean());
  EXPECT_EQ(Lines.FieldByName("BeginDate")->AsFloat(), 100);
  EXPECT_EQ(Lines.FieldByName("EndDate")->AsFloat(), 106);
  EXPECT_EQ(Lines.FieldByName("OrderAmount")->AsInteger(), 7);
  EXPECT_TRUE(Lines.FieldByName("ServiceId")->IsNull());
  EXPECT_TRUE(Lines.FieldByName("IsRoundTrip")->IsNull());
  ASSERT_TRUE(Lines.Locate("NumberLine", Variant(1), 0));
  EXPECT_EQ(Lines.FieldByName("OrderType")->AsInteger(), 104);
  EXPECT_EQ(Lines.FieldByName("ServiceId")->AsInteger(), 70);
  EXPECT_EQ(Lines.FieldByName("ServiceSetId")->AsInteger(), 5);
  EXPECT_EQ(Lines.FieldByName("TouristTypeId")->AsInteger(), 1);
  EXPECT_TRUE(Lines.FieldByName("HotelId")->IsNull());
  EXPECT_TRUE(Lines.FieldByName("IsAdditional")->IsNull());
}

TEST(OrderBookCalls, BalanceCommentsAndGateway) {
  TBookCallsServer S;
  const Variant Balance = CustomerBalance(S.Db(), Variant::Null(), Variant(3));
  ASSERT_EQ(VarArrayElementCount(Balance), 6u);
  EXPECT_EQ(VarArrayGet(Balance, {0}).AsCurrency(), Currency::FromInt(48600));
  EXPECT_EQ(VarArrayGet(Balance, {5}).AsInteger(), 1);
  EXPECT_TRUE(VarArrayGet(CustomerBalance(S.Db(), Variant::Null(), Variant(77)), {0}).IsNull());
  // An agency user reads its own agency's wallet only; an employee reads any.
  TAppServerSession Agency;
  Agency.PartnerId = 3;
  TAppServerSession Employee;
  Employee.Employee = true;
  EXPECT_EQ(VarArrayGet(CustomerBalance(S.Db(), Variant::Null(), Variant(3), &Agency), {0}).AsCurrency(), Currency::FromInt(48600));
  EXPECT_THROW(CustomerBalance(S.Db(), Variant::Null(), Variant(4), &Agency), Exception);
  EXPECT_EQ(VarArrayGet(CustomerBalance(S.Db(), Variant::Null(), Variant(4), &Employee), {5}).AsInteger(), 1);
  // The network «Приморье» shares wallet 30: its agencies (50 and 51) reach it besides an employee;
  // an agency outside the network is refused as such, a network agency another agency's wallet.
  struct TCase {
    int64_t Agency;
    int32_t Wallet;
    const char* Refusal;
  };
  for (const TCase& C : {TCase{51, 30, nullptr}, TCase{50, 30, nullptr}, TCase{0, 30, nullptr},
                         TCase{3, 30, "vkc_Wallet_ForbiddenNetwork_Error"}, TCase{51, 3, "as_AccessDenied"}}) {
    TAppServerSession User;
    User.PartnerId = C.Agency;
    User.Employee = C.Agency == 0;
    try {
      const Variant Figures = CustomerBalance(S.Db(), Variant::Null(), Variant(C.Wallet), &User);
      EXPECT_EQ(C.Refusal, nullptr) << C.Agency << " reached " << C.Wallet;
      EXPECT_EQ(VarArrayGet(Figures, {3}).AsCurrency(), Currency::FromInt(C.Wallet == 30 ? 17000 : 2000)) << C.Agency;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), C.Refusal ? C.Refusal : "") << C.Agency << " refused " << C.Wallet;
    }
  }

  // Comments 1 and 2 read at 13 Dec 2026 10:30 UTC; a comment that does not exist is left out.
  const double Time = 46369.4375;
  const Variant Answer = SetCommentsReadTime(S.Db(), IntegerArrayToVarByteArray({1, 2, 99}), Variant(Time));
  const std::string_view B = VarByteArrayBytes(Answer);
  ASSERT_EQ(B.size(), 4u + 2 * 18);
  int32_t Count = 0, Id = 0;
  uint16_t Words[7];
  std::memcpy(&Count, B.data(), 4);
  std::memcpy(&Id, B.data() + 22, 4);
  std::memcpy(Words, B.data() + 26, 14);
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Id, 2);
  EXPECT_EQ(std::vector<uint16_t>(Words, Words + 7), (std::vector<uint16_t>{2026, 12, 13, 10, 30, 0, 0}));
  EXPECT_THROW(SetCommentsReadTime(S.Db(), BufferToVarByteArray("abc", 3), Variant(Time)), Exception);
  // Unread again.
  SetCommentsReadTime(S.Db(), IntegerArrayToVarByteArray({1}), Variant::Null());
  EXPECT_TRUE(S.Db().Query("SELECT ReadTime FROM vko_orderbookcomment WHERE Id = 1").Rows[0][0].IsNull());

  int32_t Code = -1;
  EXPECT_FALSE(EVoucherGatewayOfBook(S.Db(), Variant(1), Code).IsNull());
  EXPECT_EQ(Code, 0);
  EXPECT_TRUE(EVoucherGatewayOfBook(S.Db(), Variant(3), Code).IsNull());
  EXPECT_EQ(Code, 1);
  EXPECT_FALSE(EVoucherGatewayOfHotels(S.Db(), {Variant::Null(), Variant(2)}, Code).IsNull());
}

TEST(OrderBookCalls, InvoiceOperationListsAreChecked) {
  std::string Date;
  const Variant Empty = Variant::Null();
  auto Value = [&](const Variant& First) {
    return VarArrayOf({Variant(true), First, Empty, Empty, Empty, Empty, Empty, Variant(std::string("01.05.2027"))});
  };
  const auto Lists = ReadInvoiceOperations(Value(IntegerArrayToVarByteArray({1520, 2, 1, 2})), Date);
  ASSERT_EQ(Lists.size(), 6u);
  EXPECT_EQ(Lists[0].BookNumber, 1520);
  EXPECT_EQ(Lists[0].OrderNumbers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Date, "01.05.2027");
  for (const Variant& Bad : {IntegerArrayToVarByteArray({1520, 3, 1, 2}), IntegerArrayToVarByteArray({1520}),
                             IntegerArrayToVarByteArray({1520, -1}), BufferToVarByteArray("abcdef", 6)})
    EXPECT_THROW(ReadInvoiceOperations(Value(Bad), Date), Exception);
  EXPECT_THROW(ReadInvoiceOperations(VarArrayOf({Variant(true)}), Date), Exception);
}

// A private person's invoice from the Sochi branch: the seller is the juridical person of the
// branch's rule with private persons, paid to the branch's rouble account of it; a transfer no price was stored
// for is billed at the server's price of its seated tourists (the annulled seat pays nothing).
TEST(OrderBookCalls, APrivatePersonsInvoiceNamesTheRulesSellerAndBillsTheTransfer) {
  TBookCallsServer S;
  TAppServerDatabase& Db = S.Db();
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, OrgId, PersonId, PersonWorkRuleId, CurrencyId) "
             "VALUES (9001, 9001, 3, 1300, 2, 1)");
  Db.Execute("INSERT INTO vko_transferorder (Id, OrderBookId, OrderNumber, SupplierId, TransferId, DepartureDateTime, "
             "SeatQuantity) VALUES (9001, 9001, 1, 42, 601, 46772.5, 3)");
  Db.Execute("INSERT INTO vko_transferordertourist (Id, TransferOrderId, TouristId, IsAvoided) VALUES "
             "(9001, 9001, 1, 0), (9002, 9001, 2, NULL), (9003, 9001, 3, 1)");
  const Variant Empty = Variant::Null();
  ApplyInvoiceOperations(Db, Variant(9001), VarArrayOf({Variant(true), IntegerArrayToVarByteArray({9001, 1, 1}), Empty,
                                                        Empty, Empty, Empty, Empty, Empty}));
  const auto Doc = Db.Query("SELECT JuridicalPersonId, BankAccountId, Total, PersonId FROM vko_basedocument WHERE OrderBookId = 9001");
  ASSERT_EQ(Doc.Rows.size(), 1u);
  EXPECT_EQ(Doc.Rows[0][0].AsInt64(), 2);
  EXPECT_EQ(Doc.Rows[0][1].AsInt64(), 8);
  EXPECT_DOUBLE_EQ(Doc.Rows[0][2].AsDouble(), 2000.0);
  EXPECT_EQ(Doc.Rows[0][3].AsInt64(), 1300);
}

// A trip's seats no price was stored for are billed at the server's price (trip 501: 9 500,00 a
// seat; the annulled seat pays nothing), their services too (service 71: 2 500,00), a seat priced by
// hand at its own cost; the return leg sold at the departure price bills nothing of its own.
TEST(OrderBookCalls, ATripIsInvoicedAtItsSeatsAndServicesPrice) {
  TBookCallsServer S;
  TAppServerDatabase& Db = S.Db();
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, OrgId, PersonId, PersonWorkRuleId, CurrencyId) "
             "VALUES (9002, 9002, 3, 1300, 2, 1)");
  Db.Execute("INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, TripId, DepartureDate, BackTranspOrderId, "
             "TQCalcRoundTripByDeparturePrice) VALUES (9101, 9002, 1, 501, 46772, 9102, 1), "
             "(9102, 9002, 2, 501, 46779, NULL, NULL)");
  Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, IsAvoided) VALUES "
             "(9101, 9101, 1, 0), (9102, 9101, 2, NULL), (9103, 9101, 3, 1), (9104, 9102, 1, 0)");
  Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, Cost) VALUES (9105, 9101, 4, 7000)");
  Db.Execute("INSERT INTO vko_transporderservice (Id, TranspOrderSeatId, ServiceId, OrderAmount, IsAvoided) VALUES "
             "(9101, 9101, 71, 1, 0), (9102, 9103, 71, 1, 0)");
  const Variant Empty = Variant::Null();
  ApplyInvoiceOperations(Db, Variant(9002), VarArrayOf({Variant(true), IntegerArrayToVarByteArray({9002, 2, 1, 2}), Empty,
                                                        Empty, Empty, Empty, Empty, Empty}));
  const auto Lines = Db.Query("SELECT i.TranspOrderId, i.Worth FROM vko_basedocumentitem i JOIN vko_basedocument d "
                              "ON d.Id = i.BaseDocumentId WHERE d.OrderBookId = 9002 AND i.BaseDocumentItemId IS NULL "
                              "ORDER BY i.NumberPosition");
  ASSERT_EQ(Lines.Rows.size(), 2u);
  EXPECT_EQ(Lines.Rows[0][0].AsInt64(), 9101);
  EXPECT_DOUBLE_EQ(Lines.Rows[0][1].AsDouble(), 2 * 9500.0 + 2500.0 + 7000.0);
  EXPECT_DOUBLE_EQ(Lines.Rows[1][1].AsDouble(), 0.0);
  EXPECT_DOUBLE_EQ(Db.Query("SELECT Total FROM vko_basedocument WHERE OrderBookId = 9002").Rows[0][0].AsDouble(), 28500.0);
  // Without the departure price the return leg bills its own seat.
  Db.Execute("UPDATE vko_transporder SET TQCalcRoundTripByDeparturePrice = 0 WHERE Id = 9101");
  Db.Execute("DELETE FROM vko_basedocumentitem WHERE BaseDocumentId IN (SELECT Id FROM vko_basedocument WHERE OrderBookId = 9002)");
  Db.Execute("DELETE FROM vko_basedocument WHERE OrderBookId = 9002");
  ApplyInvoiceOperations(Db, Variant(9002), VarArrayOf({Variant(true), IntegerArrayToVarByteArray({9002, 1, 2}), Empty,
                                                        Empty, Empty, Empty, Empty, Empty}));
  EXPECT_DOUBLE_EQ(Db.Query("SELECT Total FROM vko_basedocument WHERE OrderBookId = 9002").Rows[0][0].AsDouble(), 9500.0);
}

TEST(OrderBookCalls, TheEditorsLoadersAnswerTariffsAccountsAndContacts) {
  TBookCallsServer S;
  auto Load = [&](const std::string& Provider, std::vector<std::pair<std::string, Variant>> Params) {
    std::vector<Variant> List;
    for (auto& [Name, Value] : Params) List.push_back(VarArrayOf({Variant(Name), Value}));
    Variant Packed = VarArrayOf(List);
    int32_t Recs = 0;
    std::vector<TAppServerColumn> Columns;
    auto Rows = ReadPacketRows(S.Server->GetRecords(Provider, -1, Recs, 0, Packed), Columns);
    std::vector<int64_t> Ids;
    for (auto& R : Rows) Ids.push_back(R[0].AsInt64());
    return Ids;
  };
  // The book's own tariffs, or those a reload names.
  EXPECT_EQ(Load("vko_OrderBook_TariffLoad", {{"OrderBookId", Variant(1)}}), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(Load("vko_OrderBook_TariffLoad", {{"OrderBookId", Variant(1)}, {"TariffIdArray", IntegerArrayToVarByteArray({3, 4})}}),
            (std::vector<int64_t>{3, 4}));
  EXPECT_TRUE(Load("vko_OrderBook_TariffLoad", {{"OrderBookId", Variant(99)}}).empty());
  // The organisation's accounts and the buyer's, whose juridical person the book's contract names.
  EXPECT_EQ(Load("vko_OrderBook_BankAccount_Load", {{"OrderBookId", Variant(1)}, {"OrderBookIdArray", Variant::Null()}}),
            (std::vector<int64_t>{1, 2, 5}));
  EXPECT_EQ(Load("vko_OrderBook_TouragencyContactLoad", {{"TouragencyNetworkId", Variant::Null()},
                                                         {"TouragencyContractId", Variant(7)},
                                                         {"SubagencyCardId", Variant::Null()}}),
            (std::vector<int64_t>{1}));
}

TEST(OrderBookCalls, ABooksStatusFollowsItsInvoiceAndItsPayments) {
  TBookCallsServer S;
  auto Status = [&] {
    const auto R = S.Db().Query("SELECT Status, StatusWithCISAbsent FROM vko_orderbook WHERE Id = 21");
    return std::make_pair(VarToIntOrZero(R.Rows[0][0]), VarToIntOrZero(R.Rows[0][1]));
  };
  auto Document = [&](int32_t DocumentStatus) {
    S.Db().Execute("UPDATE vko_basedocument SET DocumentStatus = :s WHERE Id = 101", {{"s", Variant(DocumentStatus)}});
    RecomputeOrderBookStatus(S.Db(), Variant(21));
    return Status();
  };
  // Book 1530's yacht trip stands on invoice 101.
  S.Db().Execute("UPDATE vko_orderbook SET Status = 1, StatusWithCISAbsent = NULL WHERE Id = 21");
  EXPECT_EQ(Document(2), std::make_pair(2, 2));  // issued: "Выписан счёт"
  EXPECT_EQ(Document(3), std::make_pair(3, 3));  // paid in part: "Предоплачено"
  EXPECT_EQ(Document(5), std::make_pair(4, 4));  // paid: "Оплачено"
  // A second order with no invoice yet: paid in part, and shown as such with orders uninvoiced.
  S.Db().Execute("INSERT INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, IsAvoided, Cost) "
                 "VALUES (102, 21, 2, 41, 0, 500)");
  EXPECT_EQ(Document(5), std::make_pair(3, 13));
  // Once that order is annulled without a penalty it needs no invoice.
  S.Db().Execute("UPDATE vko_customorder SET IsAvoided = 1 WHERE Id = 102");
  EXPECT_EQ(Document(5), std::make_pair(4, 4));
  // With a penalty it needs one again.
  S.Db().Execute("UPDATE vko_customorder SET CustomerPenaltySum = 100 WHERE Id = 102");
  EXPECT_EQ(Document(5), std::make_pair(3, 13));
  S.Db().Execute("DELETE FROM vko_customorder WHERE Id = 102");
  // Its invoice annulled, the book falls back to an invoiced one, not to a booking.
  EXPECT_EQ(Document(6), std::make_pair(2, 12));
  // An annulled book keeps the status of its annulment.
  S.Db().Execute("UPDATE vko_orderbook SET Status = 5, StatusWithCISAbsent = 5 WHERE Id = 21");
  EXPECT_EQ(Document(2), std::make_pair(5, 5));
}
