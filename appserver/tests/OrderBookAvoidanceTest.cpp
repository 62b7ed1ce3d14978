// The annulment of an order book's orders on the stand-in: the penalty rows of a demo book at a
// fixed moment (prices of the demo list, the rules of each order kind), the penalty info bytes as
// the save carries them (malformed ones refused), and a save that annuls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "appserver/AppServerCore.h"
#include "appserver/OrderBookAvoidance.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulThrownText.h"

namespace {

struct TServer : TStandInServer {
  TServer() : TStandInServer("avoid") {}
  TAppServerDatabase& Db() { return Server->Database(); }
  Variant One(const std::string& Sql) { return Db().Query(Sql).Rows.at(0).at(0); }
};

std::string I32(int32_t V) {
  std::string S;
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF));
  return S;
}
std::string I64(int64_t V) { return I32(static_cast<int32_t>(V & 0xFFFFFFFF)) + I32(static_cast<int32_t>(V >> 32)); }

// One record with both penalties (amounts in units), then the order list.
std::string Info(std::initializer_list<std::string> Records, std::initializer_list<int32_t> Orders) {
  std::string Body;
  for (const auto& R : Records) Body += R;
  std::string Out = I32(static_cast<int32_t>(4 + Body.size())) + Body;
  for (int32_t N : Orders) Out += I32(N);
  return Out;
}
std::string Record(int32_t Order, uint8_t Flags, int64_t Supplier, int64_t Customer, int32_t Ref1, int32_t Ref2, int32_t Ref3) {
  std::string R = I32(Order) + std::string(1, static_cast<char>(Flags));
  if (Flags & 1) R += I64(Supplier * 10000) + I32(1);
  if (Flags & 2) R += I64(Customer * 10000) + I32(1);
  return R + I32(Ref1) + I32(Ref2) + I32(Ref3);
}

}  // namespace

TEST(OrderBookAvoidance, PenaltyInfoBytesAreReadAndMalformedOnesRefused) {
  std::vector<int32_t> Orders;
  const auto Records = ReadPenaltyInfo(Info({Record(1, 3, 1106, 3430, 3, 2, 3), Record(2, 2, 0, 300, 4, 1, 3)}, {1, 2}), Orders);
  ASSERT_EQ(Records.size(), 2u);
  EXPECT_EQ(Records[0].OrderNumber, 1);
  EXPECT_EQ(Records[0].SupplierAmount, Currency::FromInt(1106));
  EXPECT_EQ(Records[0].CustomerAmount, Currency::FromInt(3430));
  EXPECT_EQ(Records[0].Ref2, 2);
  EXPECT_EQ(Records[1].Flags, 2);
  EXPECT_EQ(Records[1].CustomerAmount, Currency::FromInt(300));
  EXPECT_EQ(Orders, (std::vector<int32_t>{1, 2}));
  // No penalty at all: the header and the order list.
  EXPECT_TRUE(ReadPenaltyInfo(Info({}, {5}), Orders).empty());
  EXPECT_EQ(Orders, (std::vector<int32_t>{5}));

  const std::string Good = Info({Record(1, 3, 1, 2, 3, 4, 5)}, {1});
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case Bad[] = {
      {"empty", ""},
      {"a short header", "\x04\x00"},
      {"a length past the end", I32(400) + Good.substr(4)},
      {"a length below the header", I32(2)},
      {"a cut record", Good.substr(0, 20)},
      {"no flags", Info({I32(1) + std::string(1, '\0') + I32(0) + I32(0) + I32(0)}, {})},
      {"unknown flags", Info({Record(1, 7, 1, 2, 3, 4, 5)}, {})},
      {"an order list of a cut number", Good + "\x01\x00"},
  };
  for (const Case& C : Bad) EXPECT_THROW(ReadPenaltyInfo(C.Bytes, Orders), Exception) << C.Name;
}

TEST(OrderBookAvoidance, PenaltyRowsOfADemoBook) {
  TServer S;
  // Book 1521 (Id 2) annulled on 15 December 2026 at noon UTC: its hotel stay (7 nights at 9800,
  // nominal 7900) begins on 9 July 2027, 206 days and a half later; its transfer that day at noon.
  const double Moment = 46371.5;
  Variant Texts;
  const Variant Rows = OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Variant::Null(), Variant(Moment), Texts);
  TpulClientDataSet D;
  D.SetData(Rows);
  D.Open();
  ASSERT_EQ(D.RecordCount(), 2);
  struct Case {
    int32_t OrderType, OrderNumber, Ref1, Ref2, Ref3, Before;
    int64_t Customer, Supplier;
  };
  const Case Cases[] = {
      // 5 % of the sale and 2 % of the nominal price within a year of the stay.
      {101, 1, 3, 2, 3, 206, 3430, 1106},
      // A fixed fee per tourist.
      {103, 2, 4, 1, 3, 207, 300, 200},
  };
  D.First();
  for (const Case& C : Cases) {
    EXPECT_EQ(D.FieldByName("OrderType")->AsInteger(), C.OrderType);
    EXPECT_EQ(D.FieldByName("OrderNumber")->AsInteger(), C.OrderNumber);
    EXPECT_EQ(D.FieldByName("OrderbookNumber")->AsInteger(), 1521);
    EXPECT_EQ(D.FieldByName("ReferenceId1")->AsInteger(), C.Ref1);
    EXPECT_EQ(D.FieldByName("ReferenceId2")->AsInteger(), C.Ref2);
    EXPECT_EQ(D.FieldByName("ReferenceId3")->AsInteger(), C.Ref3);
    EXPECT_EQ(D.FieldByName("BeforeVisitPeriod")->AsInteger(), C.Before) << C.OrderType;
    EXPECT_EQ(D.FieldByName("CustomerPenaltySum")->AsCurrency(), Currency::FromInt(C.Customer)) << C.OrderType;
    EXPECT_EQ(D.FieldByName("SupplierPenaltySum")->AsCurrency(), Currency::FromInt(C.Supplier)) << C.OrderType;
    EXPECT_EQ(D.FieldByName("CustomerPenaltyCurrencyId")->AsInteger(), 1);
    EXPECT_FALSE(D.FieldByName("SupplierNoPenalty")->AsBoolean());
    EXPECT_TRUE(D.FieldByName("CustomerExists")->AsBoolean());
    D.Next();
  }
  // Only the transfer; a week before it every kind's rule of seven days takes over (50 %, 30 %).
  const Variant Two = BufferToVarByteArray(I32(2).data(), 4);
  D.SetData(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Two, Variant(46572.0), Texts));
  D.Open();
  ASSERT_EQ(D.RecordCount(), 1);
  EXPECT_EQ(D.FieldByName("OrderType")->AsInteger(), 103);
  EXPECT_EQ(D.FieldByName("CustomerPenaltySum")->AsCurrency(), Currency::FromInt(500));
  EXPECT_EQ(D.FieldByName("SupplierPenaltySum")->AsCurrency(), Currency::FromInt(210));
  // A list of numbers that is no whole number of integers, or no book, is refused.
  EXPECT_THROW(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), BufferToVarByteArray("abc", 3), Variant(Moment), Texts),
               Exception);
  EXPECT_THROW(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant::Null(), Variant::Null(), Variant(Moment), Texts), Exception);
  EXPECT_THROW(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(999999), Variant::Null(), Variant(Moment), Texts), Exception);
}

// What the rows' descriptions need: a transfer's port, hotel and zone on each side, and the names typed
// by hand (a transfer's hotel, a room's placing) as texts of the text packet, one row a language.
TEST(OrderBookAvoidance, PenaltyRowsNameTheirEndpointsAndTypedNames) {
  TServer S;
  Variant Texts;
  TpulClientDataSet D;
  D.SetData(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Variant::Null(), Variant(46371.5), Texts));
  D.Open();
  ASSERT_TRUE(D.Locate("OrderType", Variant(103), 0));
  EXPECT_EQ(D.FieldByName("DeparturePortId")->AsInteger(), 1);
  EXPECT_EQ(D.FieldByName("ArrivalHotelId")->AsInteger(), 1);
  EXPECT_TRUE(D.FieldByName("ArrivalPortId")->IsNull());
  EXPECT_TRUE(D.FieldByName("DepartureHotelNameId")->IsNull());
  EXPECT_EQ(D.FieldByName("DepartureTransferZoneId")->AsInteger(), 1);
  EXPECT_EQ(D.FieldByName("ArrivalTransferZoneId")->AsInteger(), 2);
  // The same transfer to a guest house typed by hand, and the stay's room of a placing typed by hand.
  S.Db().ExecScript(
      "UPDATE vko_transferorder SET ArrivalHotelId = NULL, ArrivalHotelName_multilanguage = 'RUS=Гостевой дом «Ласточка»|EN=Swallow "
      "guest house' WHERE Id = 4;"
      "UPDATE vko_abodeorderroom SET RoomPlacingId = NULL, RoomPlacingName_multilanguage = 'Двое на диване' WHERE Id = 2;");
  D.SetData(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Variant::Null(), Variant(46371.5), Texts));
  D.Open();
  TpulClientDataSet T;
  T.SetData(Texts);
  T.Open();
  auto TextsOf = [&](const Variant& Id) {
    std::vector<std::string> Out;
    for (T.First(); !T.Eof(); T.Next())
      if (T.FieldByName("TextId")->AsInteger() == Id.AsInteger())
        Out.push_back(T.FieldByName("lang")->AsString() + ";" + T.FieldByName("text")->AsString());
    return Out;
  };
  struct Case {
    int32_t OrderType;
    const char* Field;
    std::vector<std::string> Texts;
  };
  const Case Cases[] = {
      {103, "ArrivalHotelNameId", {"RUS;Гостевой дом «Ласточка»", "EN;Swallow guest house"}},
      {101, "RoomPlacingNameId", {"RUS;Двое на диване"}},
  };
  for (const Case& C : Cases) {
    ASSERT_TRUE(D.Locate("OrderType", Variant(C.OrderType), 0)) << C.Field;
    ASSERT_FALSE(D.FieldByName(C.Field)->IsNull()) << C.Field;
    EXPECT_EQ(TextsOf(D.FieldByName(C.Field)->Value()), C.Texts) << C.Field;
  }
}

TEST(OrderBookAvoidance, ASaveOfOperationFourAnnulsTheOrdersOfItsPenaltyInfo) {
  TServer S;
  auto& Db = S.Db();
  std::lock_guard G(Db.Lock());
  Variant Owner;
  const std::string Bytes = Info({Record(1, 3, 1106, 3430, 3, 2, 3), Record(2, 3, 200, 300, 4, 1, 3),
                                  // A record naming a row of another order is left alone.
                                  Record(2, 2, 0, 999, 4, 2, 3)},
                                 {1, 2});
  AddNamedValue(Owner, "{E4F5D453-B203-489C-B09C-E47559EE154E}",
                VarArrayOf({Variant(std::string("2026-12-15T12:00:00")), BufferToVarByteArray(Bytes.data(), Bytes.size())}));
  // Without the operation the save annuls nothing.
  ApplyOrderBookAvoidance(Db, Variant(2), Owner);
  EXPECT_EQ(S.One("SELECT COALESCE(IsAvoided, 0) FROM vko_abodeorderroom WHERE Id = 2").AsInt64(), 0);
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 4 WHERE Id = 2");
  ApplyOrderBookAvoidance(Db, Variant(2), Owner);
  EXPECT_EQ(S.One("SELECT IsAvoided FROM vko_abodeorderroom WHERE Id = 2").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(S.One("SELECT AvoidanceDateTime FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), 46371.5);
  EXPECT_EQ(S.One("SELECT IsAvoided FROM vko_abodeorderpacket WHERE Id = 3").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(S.One("SELECT CustomerPenaltySum FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), 3430);
  EXPECT_DOUBLE_EQ(S.One("SELECT SupplierPenaltySum FROM vko_abodeorderroom WHERE Id = 2").AsDouble(), 1106);
  EXPECT_EQ(S.One("SELECT IsAvoided FROM vko_transferordertourist WHERE Id = 1").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(S.One("SELECT CustomerPenaltySum FROM vko_transferordertourist WHERE Id = 1").AsDouble(), 300);
  EXPECT_EQ(S.One("SELECT SeatQuantity FROM vko_transferorder WHERE Id = 4").AsInt64(), 0);
  // Every order annulled: the book is, and the list says so; the operation lived for this save only.
  EXPECT_EQ(S.One("SELECT IsAvoided FROM vko_orderbookstate WHERE OrderBookId = 2").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(S.One("SELECT AvoidDateTime FROM vko_orderbookstate WHERE OrderBookId = 2").AsDouble(), 46371.5);
  EXPECT_TRUE(S.One("SELECT OrderBookOperation FROM vko_orderbook WHERE Id = 2").IsNull());
  // Its paid invoice gives way to one of the customer's penalties, a penalty line per order; each
  // supplier's penalty is a supplier's penalty invoice. The book is not "Аннулировано без штрафа"
  // but invoiced for its penalties.
  EXPECT_EQ(S.One("SELECT DocumentStatus FROM vko_basedocument WHERE Id = 1").AsInt64(), 6);
  EXPECT_EQ(S.One("SELECT count(*) FROM vko_basedocument WHERE OrderBookId = 2 AND DocumentStatus <> 6").AsInt64(), 1);
  EXPECT_DOUBLE_EQ(S.One("SELECT Total FROM vko_basedocument WHERE OrderBookId = 2 AND DocumentStatus = 2 AND DocumentType = 1")
                       .AsDouble(),
                   3730);
  EXPECT_EQ(S.One("SELECT group_concat(OrderNumber || ':' || Worth || ':' || IsPenalty, ' ') FROM (SELECT i.* FROM "
                  "vko_basedocumentitem i JOIN vko_basedocument d ON d.Id = i.BaseDocumentId WHERE d.OrderBookId = 2 AND "
                  "d.DocumentStatus = 2 AND i.BaseDocumentItemId IS NULL ORDER BY i.NumberPosition)")
                .AsString(),
            "1:3430:1 2:300:1");
  EXPECT_EQ(S.One("SELECT group_concat(OrderNumber || ':' || Total, ' ') FROM (SELECT * FROM vko_supplierinvoice WHERE "
                  "OrderBookId = 2 AND IsPenalty = 1 AND DocumentStatus = 2 ORDER BY OrderNumber)")
                .AsString(),
            "1:1106 2:200");
  EXPECT_EQ(S.One("SELECT Status FROM vko_orderbook WHERE Id = 2").AsInt64(), 2);
  EXPECT_EQ(S.One("SELECT StatusWithCISAbsent FROM vko_orderbook WHERE Id = 2").AsInt64(), 2);
  // Annulled without a penalty: nothing is billed, and the book is "Аннулировано без штрафа".
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 4 WHERE Id = 1");
  Variant Free;
  const std::string NoPenalty = Info({}, {1, 2});
  AddNamedValue(Free, "{E4F5D453-B203-489C-B09C-E47559EE154E}",
                VarArrayOf({Variant(std::string("2026-12-15T12:00:00")), BufferToVarByteArray(NoPenalty.data(), NoPenalty.size())}));
  const int64_t Documents = S.One("SELECT count(*) FROM vko_basedocument").AsInt64();
  ApplyOrderBookAvoidance(Db, Variant(1), Free);
  EXPECT_EQ(S.One("SELECT count(*) FROM vko_basedocument").AsInt64(), Documents);
  EXPECT_EQ(S.One("SELECT count(*) FROM vko_supplierinvoice WHERE OrderBookId = 1 AND IsPenalty = 1").AsInt64(), 0);
  EXPECT_EQ(S.One("SELECT Status FROM vko_orderbook WHERE Id = 1").AsInt64(), 5);
  EXPECT_EQ(S.One("SELECT IsAvoided FROM vko_orderbookstate WHERE OrderBookId = 1").AsInt64(), 1);
  // Operation 4 without penalty info is refused (the save's transaction then undoes it).
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 4 WHERE Id = 1");
  EXPECT_THROW(ApplyOrderBookAvoidance(Db, Variant(1), Variant()), Exception);
}

TEST(OrderBookAvoidance, ASeatBookedFromAQuotaIsChargedByItsFare) {
  TServer S;
  // Book 1521 gets a flight back on trip 502, which the demo price list does not price: one seat
  // booked from the quota at its fare, one without a fare.
  S.Db().Execute("INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, OrderDateTime, TripId, "
                 "DepartureDateTime, ArrivalDateTime, DeparturePointId, ArrivalPointId, TransportClassId) "
                 "VALUES (90, 2, 7, 45, 46366.4, 502, 46582.6, 46582.7, 7, 11, 1)");
  S.Db().Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, Cost, CostCurrencyId) "
                 "VALUES (91, 90, 3, 1, 8500, 1), (92, 90, NULL, 1, NULL, NULL)");
  Variant Texts;
  const Variant Seven = BufferToVarByteArray(I32(7).data(), 4);
  TpulClientDataSet D;
  D.SetData(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Seven, Variant(46371.5), Texts));
  D.Open();
  ASSERT_EQ(D.RecordCount(), 2);
  struct Case {
    int32_t Seat;
    bool Priced;
    int64_t Cost, Customer, Supplier;
  };
  // Within a year of the flight the transport rule charges its fixed fees on a priced seat.
  const Case Cases[] = {{91, true, 8500, 1500, 1000}, {92, false, 0, 0, 0}};
  D.First();
  for (const Case& C : Cases) {
    EXPECT_EQ(D.FieldByName("OrderType")->AsInteger(), 102);
    EXPECT_EQ(D.FieldByName("ReferenceId2")->AsInteger(), C.Seat);
    EXPECT_EQ(!D.FieldByName("CustomerPenaltySum")->IsNull(), C.Priced) << C.Seat;
    if (C.Priced) {
      EXPECT_EQ(D.FieldByName("Cost")->AsCurrency(), Currency::FromInt(C.Cost));
      EXPECT_EQ(D.FieldByName("CustomerPenaltySum")->AsCurrency(), Currency::FromInt(C.Customer));
      EXPECT_EQ(D.FieldByName("SupplierPenaltySum")->AsCurrency(), Currency::FromInt(C.Supplier));
      EXPECT_EQ(D.FieldByName("CustomerPenaltyCurrencyId")->AsInteger(), 1);
    }
    D.Next();
  }
}

// A moment beyond the calendar, given or stored by a damaged save, is refused by its name before
// the penalty days are counted with it (they overflowed as day numbers); the last day still counts.
TEST(OrderBookAvoidance, AMomentBeyondTheCalendarIsRefusedByItsName) {
  TServer S;
  // Book 2 gets a seat, a service and a custom order beside its stay and transfer.
  S.Db().ExecScript(
      "INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, OrderDateTime, DepartureDateTime) "
      "VALUES (9101, 2, 91, 1, 46300, 46600.5);"
      "INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId) VALUES (9101, 9101, 3);"
      "INSERT INTO vko_serviceorder (Id, OrderBookId, OrderNumber, SupplierId, OrderDateTime) VALUES (9102, 2, 92, 1, 46300);"
      "INSERT INTO vko_serviceorderservice (Id, ServiceOrderId, BeginDate, EndDate, OrderAmount, TouristId) "
      "VALUES (9102, 9102, 46600, 46603, 1, 3);"
      "INSERT INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, OrderDateTime, BeginDate, EndDate) "
      "VALUES (9103, 2, 93, 1, 46300, 46600, 46601);");
  struct Case {
    const char *Table, *Column;
    int Id;
    const char* Refusal;
  };
  const Case Cases[] = {
      {"vko_abodeorder", "BeginDate", 3, "Дата «vko_abodeorder.BeginDate» вне календаря (до 31.12.9999)"},
      {"vko_abodeorder", "EndDate", 3, "Дата «vko_abodeorder.EndDate» вне календаря (до 31.12.9999)"},
      {"vko_abodeorder", "OrderDateTime", 3, "Дата «vko_abodeorder.OrderDateTime» вне календаря (до 31.12.9999)"},
      {"vko_transporder", "DepartureDateTime", 9101, "Дата «vko_transporder.DepartureDateTime» вне календаря (до 31.12.9999)"},
      {"vko_transferorder", "DepartureDateTime", 4, "Дата «vko_transferorder.DepartureDateTime» вне календаря (до 31.12.9999)"},
      {"vko_serviceorderservice", "BeginDate", 9102, "Дата «vko_serviceorderservice.BeginDate» вне календаря (до 31.12.9999)"},
      {"vko_serviceorderservice", "EndDate", 9102, "Дата «vko_serviceorderservice.EndDate» вне календаря (до 31.12.9999)"},
      {"vko_customorder", "BeginDate", 9103, "Дата «vko_customorder.BeginDate» вне календаря (до 31.12.9999)"},
  };
  Variant Texts;
  auto Rows = [&](const Variant& Moment) {
    TpulClientDataSet D;
    D.SetData(OrderBookAvoidancePenalties(S.Db(), nullptr, Variant(2), Variant::Null(), Moment, Texts));
    D.Open();
    return D.RecordCount();
  };
  ASSERT_EQ(Rows(Variant(46371.5)), 5);
  for (const Case& C : Cases)
    for (double Bad : {1e300, -1e300, 2958466.0, -700001.0}) {
      const std::string Where = std::string(" FROM ") + C.Table + " WHERE Id = " + std::to_string(C.Id);
      const Variant Kept = S.One("SELECT " + std::string(C.Column) + Where);
      char Value[32];
      std::snprintf(Value, sizeof Value, "%.17g", Bad);
      S.Db().Execute(std::string("UPDATE ") + C.Table + " SET " + C.Column + " = " + Value + " WHERE Id = " + std::to_string(C.Id));
      EXPECT_EQ(What([&] { Rows(Variant(46371.5)); }), C.Refusal) << C.Table << "." << C.Column << " " << Bad;
      S.Db().Execute(std::string("UPDATE ") + C.Table + " SET " + C.Column + " = :v WHERE Id = " + std::to_string(C.Id),
                     {{"v", Kept}});
    }
  // The moment itself: the last day of the calendar counts, a day after it is refused.
  EXPECT_EQ(Rows(Variant(TDateTime{2958465.5})), 5);
  for (double Bad : {2958466.0, 1e300, -1e300})
    EXPECT_EQ(What([&] { Rows(Variant(TDateTime{Bad})); }), "Момент аннуляции вне календаря (до 31.12.9999)") << Bad;
}
