// The annulment of order details over small books: the line set, the run's codes, and what the
// write-back leaves of service orders, transfer tourists and transport seats with the penalties
// the server answered (each line's penalty told apart by its number), the confirmation seen, and
// the faults of the old annulment mended (a common service of a single-service annulment, a
// tourist without a seat, a service that cannot be marked); the second environment annuls despite
// its refusal and an unpriceable line elsewhere is told and annulled without its penalty.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "appserver/OrderBookPricing.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "protocol/protDescriptors.h"
#include "protocol/protOrderBook.h"
#include "tourism/common/vkcMoneyValues.h"

namespace {

// The server's answer to a penalty request: every line priced, its customer penalty 100 × its
// number and its supplier penalty 50 × its number, in currency 1; lines named in NoPrice unpriced.
Variant PenaltyAnswer(const Variant& Requests, const std::vector<int32_t>& NoPrice) {
  TpulClientDataSet Lines;
  Lines.FieldDefs().Add("NumberLine", ftInteger, 0);
  Lines.FieldDefs().Add("CurrencyId", ftInteger, 0);
  Lines.FieldDefs().Add("CustomerPenaltyValue", ftCurrency, 0);
  Lines.FieldDefs().Add("SupplierPenaltyValue", ftCurrency, 0);
  Lines.FieldDefs().Add("IsCustomerNoPrice", ftInteger, 0);
  Lines.CreateDataSet();
  for (const TOrderCalcRequest& R : ReadOrderCalcRequests(Requests))
    for (const TOrderCalcLine& L : R.Lines) {
      Lines.Append();
      Lines.FieldByName("NumberLine")->SetAsInteger(L.NumberLine);
      bool Unpriced = false;
      for (int32_t N : NoPrice) Unpriced = Unpriced || N == L.NumberLine;
      if (Unpriced) {
        Lines.FieldByName("IsCustomerNoPrice")->SetAsInteger(2);
      } else {
        Lines.FieldByName("CurrencyId")->SetAsInteger(1);
        Lines.FieldByName("CustomerPenaltyValue")->SetValue(Variant(Currency::FromInt(100 * L.NumberLine)));
        Lines.FieldByName("SupplierPenaltyValue")->SetValue(Variant(Currency::FromInt(50 * L.NumberLine)));
      }
      Lines.Post();
    }
  Lines.MergeChangeLog();
  return VarArrayOf({Variant::Null(), Lines.Data()});
}

double Amount(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return -1;
  Variant A, C;
  GetMoneyValueAbsolute(Packet, A, C);
  return A.AsDouble();
}

struct TDetailBook {
  TOrderBookFixture B{{{"CurrencyId", V(1)}, {"TouragencyId", V(3)}}};
  std::vector<std::string> Errors;
  std::vector<int32_t> Confirmed;  // how many lines each confirmation showed
  std::vector<int32_t> NoPrice;
  bool Answer = true;
  TDetailBook() {
    OrderBookNowHook() = [] { return TDateTime(46371.5); };
    OrderBookRightHook() = [](const std::string&) { return true; };
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      ASSERT_EQ(Call.DispID, protOrderBook::CalculatePrices.DispID);
      Args[3] = PenaltyAnswer(Args[1], NoPrice);
    };
    AvoidErrorHook() = [this](const std::string& Text) { Errors.push_back(Text); };
    AvoidConfirmDialogHook() = [this](TpulClientDataSet& Lines, const std::string&, const Variant&, const Variant&, TDateTime,
                                      TpulCustomClientDataSet*) {
      Confirmed.push_back(Lines.RecordCount());
      return Answer;
    };
  }
  ~TDetailBook() {
    OrderBookModuleHook() = nullptr;
    AvoidErrorHook() = nullptr;
    AvoidConfirmDialogHook() = nullptr;
    OrderBookRightHook() = nullptr;
    OrderBookNowHook() = nullptr;
    ApplicationEnvironmentKindHook() = nullptr;
  }
  // A service order with the given services (Id, individual) and two tourists.
  void ServiceBook(std::initializer_list<std::pair<int32_t, bool>> Services) {
    B.Row(B.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(3)}, {"SupplierId", V(41)}, {"ServiceSetId", V(5)},
                              {"TouristQuantity", V(2)}});
    for (auto [Id, Individual] : Services)
      B.Row(B.Services(), {{"Id", V(Id)}, {"ServiceId", V(70)}, {"BeginDate", D(2027, 7, 10)}, {"EndDate", D(2027, 7, 11)},
                           {"OrderAmount", V(2)}, {"IsConfirmed", ::B(true)}, {"IsIndividual", ::B(Individual)}});
    B.Row(B.ServiceTourists(), {{"Id", V(1)}, {"TouristId", V(11)}, {"TouristTypeId", V(1)}});
    B.Row(B.ServiceTourists(), {{"Id", V(2)}, {"TouristId", V(12)}, {"TouristTypeId", V(1)}});
    B.Open();
  }
  TpulCustomClientDataSet& Tourists() { return B.Client(dfnServiceOrderTourist); }
  TpulCustomClientDataSet& Voided() { return B.Client(dfnServiceOrderVoidedService); }
  // The voided services of each tourist row: service id → customer penalty.
  std::map<int32_t, std::vector<double>> VoidedByTourist() {
    std::map<int32_t, std::vector<double>> Out;
    TvkoClone T(Tourists());
    for (T->First(); !T->Eof(); T->Next()) {
      auto& List = Out[T->FieldByName("Id")->AsInteger()];
      TpulCustomClientDataSet* V = GetNestedDataSet(*T, dfnServiceOrderVoidedService);
      for (V->First(); !V->Eof(); V->Next()) List.push_back(V->FieldByName("CustomerPenaltySum")->AsFloat());
    }
    return Out;
  }
};

struct TDetailAvoidance : ::testing::Test, TDetailBook {};

}  // namespace

TEST(OrderAvoidanceLines, TheLineSetAndItsNumbering) {
  auto Lines = CreateAvoidLines();
  EXPECT_EQ(Lines->Fields().Count(), 109);
  EXPECT_EQ(Lines->Fields()[0]->FieldName(), "NonStandardPriceLine");
  EXPECT_EQ(Lines->Fields()[108]->FieldName(), "CustomerCurrencyId");
  // Three lines: the next one appended is number 4, also as a copy.
  TvkoServiceOrderAvoidParam P;
  P.CurrencyId = V(1);
  TpulClientDataSet Source;
  Source.FieldDefs().Add("id", ftInteger, 0);
  Source.CreateDataSet();
  Source.Append();
  Source.FieldByName("id")->SetAsInteger(77);
  Source.Post();
  for (int I = 0; I < 3; ++I) {
    Lines->Append();
    FillAvoidLineCommon(Source, *Lines, P);
    Lines->Post();
  }
  Lines->Append();
  FillAvoidLineCommon(Source, *Lines, P);
  EXPECT_EQ(Lines->FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(Lines->FieldByName("DocumentId")->AsInteger(), 77);
  EXPECT_TRUE(Lines->FieldByName("AvoidNow")->AsBoolean());
  EXPECT_EQ(Lines->FieldByName("CustomerCurrencyId")->AsInteger(), 1);
  Lines->Post();
  DuplicateAvoidLine(*Lines);
  EXPECT_EQ(Lines->FieldByName("Id")->AsInteger(), 5);
  EXPECT_EQ(Lines->FieldByName("DocumentId")->AsInteger(), 77);
}

TEST_F(TDetailAvoidance, AWholeServiceOrderWithACommonServiceLeavesItUnderTheFirstTourist) {
  ServiceBook({{31, false}});
  ASSERT_TRUE(AvoidServiceOrder(B.Tree->GetServiceOrderDataFrame(), true, nullptr));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Confirmed, (std::vector<int32_t>{1}));
  // The second tourist (without voided services) is gone, the service removed, the first annulled.
  EXPECT_EQ(Tourists().RecordCount(), 1);
  EXPECT_TRUE(B.Client(dfnServiceOrderService).IsEmpty());
  TvkoClone T(Tourists());
  T->First();
  EXPECT_EQ(T->FieldByName("Id")->AsInteger(), 1);
  EXPECT_TRUE(T->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_EQ(VoidedByTourist(), (std::map<int32_t, std::vector<double>>{{1, {100}}}));
  EXPECT_EQ(B.Client(dfnServiceOrder).FieldByName("TouristQuantity")->AsInteger(), 0);
}

TEST_F(TDetailAvoidance, AnIndividualServiceIsAnnulledForEveryTourist) {
  ServiceBook({{31, true}});
  ASSERT_TRUE(AvoidServiceOrder(B.Tree->GetServiceOrderDataFrame(), true, nullptr));
  EXPECT_EQ(Confirmed, (std::vector<int32_t>{2}));
  EXPECT_EQ(Tourists().RecordCount(), 2);
  // Line 1 for the first tourist, its copy 2 for the second.
  EXPECT_EQ(VoidedByTourist(), (std::map<int32_t, std::vector<double>>{{1, {100}}, {2, {200}}}));
}

TEST_F(TDetailAvoidance, OneCommonServiceIsWrittenUnderTheFirstTouristNotLost) {
  ServiceBook({{31, false}, {32, false}});
  TpulCustomDataFrame* Services = B.Tree->GetServiceOrderServiceDataFrame();
  ASSERT_TRUE(Services->GetDataSet()->Locate("Id", V(32), 0));
  ASSERT_TRUE(AvoidServiceOrderService(Services, true, nullptr, nullptr));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  // The annulled service is gone from the order; its penalty stays with the first tourist.
  EXPECT_EQ(B.Client(dfnServiceOrderService).RecordCount(), 1);
  EXPECT_EQ(VoidedByTourist(), (std::map<int32_t, std::vector<double>>{{1, {100}}, {2, {}}}));
  TvkoClone T(Tourists());
  T->First();
  EXPECT_FALSE(T->FieldByName("IsAvoided")->AsBoolean());
}

TEST_F(TDetailAvoidance, RefusalsWriteNothing) {
  struct Case {
    const char* Name;
    int32_t Environment;
    std::vector<int32_t> NoPrice;
    bool Answer;
    std::vector<std::string> Errors;
  };
  const Case Cases[] = {
      {"the agency edition", 1, {}, true, {SvkoAvoidOperatorOnly}},
      // The second environment stops on a penalty the server cannot give.
      {"the second environment, an unpriced line", 2, {1}, true, {SvkoAvoidCannotCalc}},
      {"the user cancels", 0, {}, false, {}},
  };
  for (const Case& C : Cases) {
    TDetailBook T;
    T.ServiceBook({{31, false}});
    ApplicationEnvironmentKindHook() = [E = C.Environment] { return E; };
    T.NoPrice = C.NoPrice;
    T.Answer = C.Answer;
    EXPECT_FALSE(AvoidServiceOrder(T.B.Tree->GetServiceOrderDataFrame(), true, nullptr)) << C.Name;
    EXPECT_EQ(T.Errors, C.Errors) << C.Name;
    EXPECT_EQ(T.Tourists().RecordCount(), 2) << C.Name;
    EXPECT_EQ(T.B.Client(dfnServiceOrderService).RecordCount(), 1) << C.Name;
    EXPECT_TRUE(T.Voided().IsEmpty()) << C.Name;
  }
}

// The second environment answers the refusal but annuls all the same; elsewhere a penalty the
// server cannot give is told and the annulment goes on, the line keeping the penalty it had (none).
TEST_F(TDetailAvoidance, TheSecondEnvironmentAnnulsDespiteItsRefusalAndAnUnpricedLineGoesOn) {
  struct Case {
    const char* Name;
    int32_t Environment;
    std::vector<int32_t> NoPrice;
    bool Answer;
    std::vector<std::string> Errors;
    std::map<int32_t, std::vector<double>> Voided;
  };
  const Case Cases[] = {
      {"the second environment", 2, {}, false, {SvkoAvoidOperatorOnly}, {{1, {100}}}},
      {"an unpriced line", 0, {1}, true, {SvkoAvoidCannotCalc}, {{1, {0}}}},
  };
  for (const Case& C : Cases) {
    TDetailBook T;
    T.ServiceBook({{31, false}});
    ApplicationEnvironmentKindHook() = [E = C.Environment] { return E; };
    T.NoPrice = C.NoPrice;
    EXPECT_EQ(AvoidServiceOrder(T.B.Tree->GetServiceOrderDataFrame(), true, nullptr), C.Answer) << C.Name;
    EXPECT_EQ(T.Errors, C.Errors) << C.Name;
    EXPECT_EQ(T.Confirmed, (std::vector<int32_t>{1})) << C.Name;
    EXPECT_TRUE(T.B.Client(dfnServiceOrderService).IsEmpty()) << C.Name;
    EXPECT_EQ(T.VoidedByTourist(), C.Voided) << C.Name;
  }
}

TEST_F(TDetailAvoidance, ATransferTouristWithoutASeatLeavesTheSeatCount) {
  B.Row(B.TransferOrders(), {{"Id", V(4)}, {"OrderNumber", V(2)}, {"SupplierId", V(42)}, {"TransferId", V(601)},
                             {"DepartureDateTime", D(2027, 7, 9)}, {"SeatQuantity", V(2)}});
  B.Row(B.TransferTourists(), {{"Id", V(1)}, {"TouristId", V(11)}, {"TouristTypeId", V(1)}, {"IsConfirmed", ::B(true)}});
  B.Row(B.TransferTourists(), {{"Id", V(2)}, {"TouristId", V(12)}, {"TouristTypeId", V(2)}, {"IsConfirmed", ::B(true)}});
  B.Row(B.TransferTourists(), {{"Id", V(3)}, {"TouristId", V(13)}, {"TouristTypeId", V(1)}, {"IsConfirmed", ::B(true)}});
  B.Open();
  TpulCustomDataFrame* Frame = B.Tree->GetTransferOrderTouristDataFrame();
  TDataSet& T = *Frame->GetDataSet();
  TDataSet& Order = *B.Tree->GetTransferOrderDataFrame()->GetDataSet();
  struct Case {
    int32_t Tourist, Seats;
  };
  // The tourist without a seat keeps 2; then each seated tourist takes one.
  const Case Cases[] = {{2, 2}, {1, 1}, {3, 0}};
  for (const Case& C : Cases) {
    ASSERT_TRUE(T.Locate("Id", V(C.Tourist), 0));
    ASSERT_TRUE(AvoidTransferOrderPlaces(Frame, true, nullptr)) << C.Tourist;
    ASSERT_TRUE(T.Locate("Id", V(C.Tourist), 0));
    EXPECT_TRUE(T.FieldByName("IsAvoided")->AsBoolean());
    EXPECT_DOUBLE_EQ(T.FieldByName("CustomerPenaltySum")->AsFloat(), 100);
    EXPECT_DOUBLE_EQ(T.FieldByName("SupplierPenaltySum")->AsFloat(), 50);
    EXPECT_EQ(Order.FieldByName("SeatQuantity")->AsInteger(), C.Seats) << C.Tourist;
  }
}

TEST_F(TDetailAvoidance, ASeatIsAnnulledWithItsServicesAndItsPenalty) {
  B.Row(B.TranspOrders(), {{"Id", V(5)}, {"OrderNumber", V(1)}, {"SupplierId", V(43)}, {"TripId", V(501)},
                           {"DepartureDateTime", D(2027, 7, 9)}, {"ArrivalDateTime", D(2027, 7, 9)}});
  B.Row(B.Seats(), {{"Id", V(1)}, {"TouristId", V(11)}, {"TouristTypeId", V(1)}, {"IsConfirmed", ::B(true)}});
  B.Row(B.SeatServices(), {{"Id", V(7)}, {"ServiceId", V(71)}, {"OrderAmount", V(1)}, {"IsConfirmed", ::B(true)}});
  B.Open();
  TpulCustomDataFrame* Seats = B.Tree->GetTranspOrderSeatDataFrame();
  ASSERT_TRUE(AvoidTripOrderSeat(Seats, true, nullptr, nullptr));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Confirmed, (std::vector<int32_t>{2}));
  TDataSet& Seat = *Seats->GetDataSet();
  EXPECT_TRUE(Seat.FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Seat.FieldByName("CustomerPenaltySum")->AsFloat(), 100);
  TDataSet& Service = *B.Tree->GetTranspOrderServiceDataFrame()->GetDataSet();
  EXPECT_TRUE(Service.FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Service.FieldByName("CustomerPenaltySum")->AsFloat(), 200);
  EXPECT_DOUBLE_EQ(Amount(Service.FieldByName("CustomerPenaltyValue")->Value()), 200);
}

TEST(OrderAvoidanceLines, PacketPeriodsOfAStay) {
  TpulClientDataSet Packets;
  Packets.FieldDefs().Add("AbodePacketId", ftInteger, 0);
  Packets.FieldDefs().Add("BeginDate", ftDateTime, 0);
  Packets.FieldDefs().Add("OrderAmount", ftInteger, 0);
  Packets.FieldDefs().Add("IsAvoided", ftBoolean, 0);
  Packets.CreateDataSet();
  auto Add = [&](int32_t Id, int32_t Begin, int32_t Amount, bool Avoided) {
    Packets.Append();
    Packets.FieldByName("AbodePacketId")->SetAsInteger(Id);
    Packets.FieldByName("BeginDate")->SetValue(Variant(TDateTime(Begin)));
    Packets.FieldByName("OrderAmount")->SetAsInteger(Amount);
    Packets.FieldByName("IsAvoided")->SetAsBoolean(Avoided);
    Packets.Post();
  };
  // Seven nights from day 100; a live packet on nights 3 to 5, an annulled one on the first.
  Add(31, 102, 3, false);
  Add(32, 100, 1, true);
  const auto Periods = GetAbodePacketPeriods(Packets, 100, 7);
  ASSERT_EQ(Periods.size(), 3u);
  EXPECT_EQ(Periods[0].first, (std::pair<int32_t, int32_t>{100, 101}));
  EXPECT_TRUE(Periods[0].second.IsNull());
  EXPECT_EQ(Periods[1].first, (std::pair<int32_t, int32_t>{102, 104}));
  EXPECT_EQ(Periods[1].second.AsInteger(), 31);
  EXPECT_EQ(Periods[2].first, (std::pair<int32_t, int32_t>{105, 106}));
}

TEST_F(TDetailAvoidance, ARoomIsAnnulledWithItsPlacesAndServices) {
  B.Row(B.AbodeOrders(), {{"Id", V(3)}, {"OrderNumber", V(1)}, {"SupplierId", V(40)}, {"HotelId", V(2)},
                          {"BeginDate", D(2027, 7, 9)}, {"EndDate", D(2027, 7, 16)}, {"OrderAmount", V(7)}});
  B.Row(B.Rooms(), {{"Id", V(2)}, {"IsConfirmed", ::B(true)}, {"PricePerRoom", ::B(false)}, {"RoomPlacingId", V(22)}});
  B.Row(B.RoomServices(), {{"Id", V(9)}, {"ServiceId", V(70)}, {"BeginDate", D(2027, 7, 10)}, {"EndDate", D(2027, 7, 11)},
                           {"OrderAmount", V(2)}, {"IsConfirmed", ::B(true)}});
  B.Row(B.Places(), {{"Id", V(3)}, {"AbodeOrderRoomId", V(2)}, {"TouristId", V(11)}, {"TouristTypeId", V(1)}});
  B.Row(B.Places(), {{"Id", V(4)}, {"AbodeOrderRoomId", V(2)}, {"TouristId", V(12)}, {"TouristTypeId", V(1)}});
  B.Open();
  TpulCustomDataFrame* Rooms = B.Tree->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(AvoidAbodeOrderRoom(Rooms, true, nullptr));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  // The room's line, its service's and one period line per place (no packets: the whole stay).
  EXPECT_EQ(Confirmed, (std::vector<int32_t>{4}));
  TDataSet& Room = *Rooms->GetDataSet();
  EXPECT_TRUE(Room.FieldByName("IsAvoided")->AsBoolean());
  // The room carries the sum of its places' penalties (lines 3 and 4).
  EXPECT_DOUBLE_EQ(Room.FieldByName("CustomerPenaltySum")->AsFloat(), 700);
  TDataSet& Services = *B.Tree->GetAbodeOrderRoomServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Services.RecordCount(), 1);
  Services.First();
  // The service came back as its annulled copy with the penalty of its line (2).
  EXPECT_TRUE(Services.FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Services.FieldByName("CustomerPenaltySum")->AsFloat(), 200);
}

// A place's daily service lines cut along its packet: the first piece of a cut keeps the costs,
// later pieces cost 0; a packet that runs to the end of the stay keeps the check-out day; every
// piece names the packet that covers it.
TEST(OrderAvoidanceLines, ServiceLinesAreCutAlongThePlacesPackets) {
  struct TPiece {
    int32_t Begin, End, Amount;
    bool Costs;      // the piece keeps its cost
    int32_t Packet;  // 0: no packet covers it
  };
  struct Case {
    const char* Name;
    int32_t PacketBegin, PacketNights, StayEnd;
    int32_t LineBegin, LineEnd;
    std::vector<TPiece> Pieces;
  };
  const Case Cases[] = {
      {"a line from the packet's first day", 4, 3, 11, 4, 10, {{4, 6, 3, true, 31}, {7, 10, 4, false, 0}}},
      {"a line up to the packet's last day", 4, 3, 11, 1, 6, {{1, 3, 3, false, 0}, {4, 6, 3, true, 31}}},
      {"a line across the whole packet", 4, 3, 11, 1, 10, {{1, 3, 3, false, 0}, {4, 6, 3, false, 31}, {7, 10, 4, false, 0}}},
      {"a line inside the packet", 4, 3, 11, 5, 6, {{5, 6, 2, true, 31}}},
      {"a packet to the end of the stay", 5, 3, 8, 1, 8, {{1, 4, 4, false, 0}, {5, 8, 4, true, 31}}},
  };
  for (const Case& C : Cases) {
    TpulClientDataSet Packets;
    Packets.FieldDefs().Add("AbodePacketId", ftInteger, 0);
    Packets.FieldDefs().Add("BeginDate", ftDateTime, 0);
    Packets.FieldDefs().Add("OrderAmount", ftInteger, 0);
    Packets.FieldDefs().Add("IsAvoided", ftBoolean, 0);
    Packets.CreateDataSet();
    Packets.Append();
    Packets.FieldByName("AbodePacketId")->SetAsInteger(31);
    Packets.FieldByName("BeginDate")->SetValue(Variant(TDateTime(C.PacketBegin)));
    Packets.FieldByName("OrderAmount")->SetAsInteger(C.PacketNights);
    Packets.FieldByName("IsAvoided")->SetAsBoolean(false);
    Packets.Post();
    auto Lines = CreateAvoidLines();
    // The place's line, and a line of another place that stays whole.
    for (int32_t Place : {7, 8}) {
      Lines->Append();
      Lines->FieldByName("Id")->SetAsInteger(Place - 6);
      Lines->FieldByName("PlaceId")->SetAsInteger(Place);
      Lines->FieldByName("RoomId")->SetAsInteger(3);
      Lines->FieldByName("ServiceMethod")->SetAsInteger(2);
      Lines->FieldByName("BeginDate")->SetValue(Variant(TDateTime(C.LineBegin)));
      Lines->FieldByName("EndDate")->SetValue(Variant(TDateTime(C.LineEnd)));
      Lines->FieldByName("OrderAmount")->SetAsInteger(C.LineEnd - C.LineBegin + 1);
      StoreAbsoluteMoneyValueBlob(Lines->FieldByName("CostValue"), Money(1000), V(1), true);
      Lines->Post();
    }
    SplitLinesByPackets(V(7), V(3), Variant(false), TDateTime(C.StayEnd), *Lines, &Packets);
    std::vector<TPiece> Got;
    int32_t Others = 0;
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
      if (Lines->FieldByName("PlaceId")->AsInteger() != 7) {
        ++Others;
        EXPECT_EQ(Lines->FieldByName("EndDate")->AsDateTime().Value, C.LineEnd) << C.Name;
        continue;
      }
      Variant Amount, Currency;
      GetMoneyValueBlobAbsolute(Lines->FieldByName("CostValue"), Amount, Currency);
      EXPECT_EQ(VarToIntOrZero(Currency), 1) << C.Name;
      Got.push_back({static_cast<int32_t>(Lines->FieldByName("BeginDate")->AsDateTime().Value),
                     static_cast<int32_t>(Lines->FieldByName("EndDate")->AsDateTime().Value),
                     Lines->FieldByName("OrderAmount")->AsInteger(), Amount.AsDouble() != 0.0,
                     VarToIntOrZero(Lines->FieldByName("AbodePacketId")->Value())});
    }
    EXPECT_EQ(Others, 1) << C.Name;
    std::sort(Got.begin(), Got.end(), [](const TPiece& A, const TPiece& B) { return A.Begin < B.Begin; });
    ASSERT_EQ(Got.size(), C.Pieces.size()) << C.Name;
    for (size_t I = 0; I < Got.size(); ++I) {
      EXPECT_EQ(Got[I].Begin, C.Pieces[I].Begin) << C.Name << " " << I;
      EXPECT_EQ(Got[I].End, C.Pieces[I].End) << C.Name << " " << I;
      EXPECT_EQ(Got[I].Amount, C.Pieces[I].Amount) << C.Name << " " << I;
      EXPECT_EQ(Got[I].Costs, C.Pieces[I].Costs) << C.Name << " " << I;
      EXPECT_EQ(Got[I].Packet, C.Pieces[I].Packet) << C.Name << " " << I;
    }
  }
}

// One hotel order, two rooms, three places, two packets: each packet annulled on its own sends
// one line, which names that packet (its document), its own place and room and the order it
// belongs to, whichever room and place the frames stood on before.
TEST_F(TDetailAvoidance, EachPacketsAnnulmentLineNamesThePacketItsPlaceRoomAndOrder) {
  B.Row(B.AbodeOrders(), {{"Id", V(3)}, {"OrderNumber", V(1)}, {"SupplierId", V(40)}, {"HotelId", V(2)},
                          {"BeginDate", D(2027, 7, 9)}, {"EndDate", D(2027, 7, 16)}, {"OrderAmount", V(7)}});
  B.Row(B.Rooms(), {{"Id", V(2)}, {"IsConfirmed", ::B(true)}, {"PricePerRoom", ::B(false)}, {"RoomPlacingId", V(22)}});
  B.Row(B.Places(), {{"Id", V(3)}, {"AbodeOrderRoomId", V(2)}, {"TouristId", V(11)}, {"TouristTypeId", V(1)}});
  B.Row(B.Packets(), {{"Id", V(7)}, {"AbodePacketId", V(31)}, {"BeginDate", D(2027, 7, 9)}, {"OrderAmount", V(7)},
                      {"IsConfirmed", ::B(true)}, {"IsAvoided", ::B(false)}});
  B.Row(B.Places(), {{"Id", V(4)}, {"AbodeOrderRoomId", V(2)}, {"TouristId", V(12)}, {"TouristTypeId", V(1)}});
  B.Row(B.Rooms(), {{"Id", V(5)}, {"IsConfirmed", ::B(true)}, {"PricePerRoom", ::B(false)}, {"RoomPlacingId", V(21)}});
  B.Row(B.Places(), {{"Id", V(6)}, {"AbodeOrderRoomId", V(5)}, {"TouristId", V(13)}, {"TouristTypeId", V(1)}});
  B.Row(B.Packets(), {{"Id", V(8)}, {"AbodePacketId", V(32)}, {"BeginDate", D(2027, 7, 9)}, {"OrderAmount", V(7)},
                      {"IsConfirmed", ::B(true)}, {"IsAvoided", ::B(false)}});
  B.Open();
  struct TLine {
    Variant Document, Order, Place, Room, Packet;
  };
  std::vector<TLine> Sent;
  AvoidConfirmDialogHook() = [&](TpulClientDataSet& Lines, const std::string&, const Variant&, const Variant&, TDateTime,
                                 TpulCustomClientDataSet*) {
    for (Lines.First(); !Lines.Eof(); Lines.Next())
      Sent.push_back({Lines.FieldByName("DocumentId")->Value(), Lines.FieldByName("OrderId")->Value(),
                      Lines.FieldByName("PlaceId")->Value(), Lines.FieldByName("RoomId")->Value(),
                      Lines.FieldByName("AbodePacketId")->Value()});
    return true;
  };
  struct Case {
    int32_t Room, Place, Packet, AbodePacket;
  };
  // The second room's packet first: the frames stood on the first room's rows.
  const Case Cases[] = {{5, 6, 8, 32}, {2, 3, 7, 31}};
  TpulCustomDataFrame* Packets = B.Tree->GetAbodeOrderPacketDataFrame();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Packet);
    Sent.clear();
    // The last annulment's rows applied, as moving to another row does.
    for (TpulCustomDataFrame* F : {Packets, B.Tree->GetAbodeOrderPlaceDataFrame(), B.Tree->GetAbodeOrderRoomDataFrame()})
      if (F->IsEditing()) {
        ASSERT_TRUE(F->Apply());
      }
    ASSERT_TRUE(B.Tree->GetAbodeOrderRoomDataFrame()->GetDataSet()->Locate("Id", V(C.Room), 0));
    ASSERT_TRUE(B.Tree->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", V(C.Place), 0));
    ASSERT_TRUE(Packets->GetDataSet()->Locate("Id", V(C.Packet), 0));
    ASSERT_TRUE(AvoidAbodeOrderPacket(Packets, true, nullptr));
    ASSERT_TRUE(Errors.empty()) << Errors.front();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Sent[0].Document), C.Packet);
    EXPECT_EQ(VarToIntOrZero(Sent[0].Order), 3);
    EXPECT_EQ(VarToIntOrZero(Sent[0].Place), C.Place);
    EXPECT_EQ(VarToIntOrZero(Sent[0].Room), C.Room);
    EXPECT_EQ(VarToIntOrZero(Sent[0].Packet), C.AbodePacket);
  }
}
