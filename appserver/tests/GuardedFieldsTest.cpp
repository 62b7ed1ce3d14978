// The book's guarded actions are the server's to allow: a save that confirms an order, takes a
// confirmation back, sets a cost, a penalty or a tariff is refused whole unless the session holds
// that action's right; a payment row saved with the book is a manual payment, its right's (money
// from a wallet comes through the payment calls only).
#include <gtest/gtest.h>

#include <functional>

#include "appserver/tests/TestNested.h"
#include "appserver/tests/TestUsers.h"
#include "runtime/pulVariants.h"

TEST(GuardedFields, ASaveSetsAGuardedFieldOnlyWithItsRight) {
  TFrontServer local("guarded_fields");
  auto& db = local.Server->Database();
  auto stored = [&](const std::string& Sql) {
    const auto R = db.Query(Sql);
    return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("-") : VarToStr(R.Rows[0][0]);
  };
  using TKeep = std::vector<std::unique_ptr<TpulClientDataSet>>;
  struct Case {
    const char* What;
    int32_t Book;
    std::function<void(TpulClientDataSet& Book, TKeep& Keep)> Change;
    const char* Stored;  // what must stay as it was when the save is refused
    const char* Setup;   // puts the stored row as the case needs it, before each user's try
    std::string Agency, Manager, Admin;
  };
  auto room = [](TpulClientDataSet& Book, TKeep& Keep) -> TpulClientDataSet& {
    Keep.push_back(Nested(Book, "vko_AbodeOrder"));
    Keep.push_back(Nested(*Keep.back(), "vko_AbodeOrderRoom"));
    return *Keep.back();
  };
  auto setRoom = [room](const char* Field, Variant Value) {
    return [=](TpulClientDataSet& Book, TKeep& Keep) {
      TpulClientDataSet& R = room(Book, Keep);
      R.Edit();
      R.FieldByName(Field)->SetValue(Value);
      R.Post();
    };
  };
  auto setBook = [](const char* Field, Variant Value) {
    return [=](TpulClientDataSet& Book, TKeep&) {
      Book.Edit();
      Book.FieldByName(Field)->SetValue(Value);
      Book.Post();
    };
  };
  auto addPayment = [](TpulClientDataSet& Book, TKeep& Keep) {
    Keep.push_back(Nested(Book, "vko_BaseDocument"));
    Keep.push_back(Nested(*Keep.back(), "vkc_Payment"));
    TpulClientDataSet& P = *Keep.back();
    P.Append();
    P.FieldByName("Id")->SetValue(Variant(-1));
    P.FieldByName("PayDate")->SetValue(Variant(46368.0));
    P.FieldByName("PayDocument")->SetAsString("п/п 999");
    P.FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(69600)));
    P.FieldByName("Fixed")->SetValue(Variant(true));
    P.Post();
  };
  // A seat of a transport order booked in quota 1 (fares 9 500 and 8 500 a seat).
  auto addSeat = [](double Cost) {
    return [Cost](TpulClientDataSet& Book, TKeep& Keep) {
      Keep.push_back(Nested(Book, "vko_TranspOrder"));
      Keep.push_back(Nested(*Keep.back(), "vko_TranspOrderSeat"));
      TpulClientDataSet& S = *Keep.back();
      S.Append();
      S.FieldByName("Id")->SetValue(Variant(-1));
      S.FieldByName("TouristTypeId")->SetValue(Variant(1));
      S.FieldByName("Cost")->SetValue(Variant(Currency::FromDouble(Cost)));
      S.FieldByName("CostCurrencyId")->SetValue(Variant(1));
      S.Post();
    };
  };
  // A room of a new stay in quota 7 (hotel 1, category 11, three nights): the quota sells it at
  // 32 400 for placing 21 (two places at 5 400 a night), the board at 16 200 for two adults.
  auto addRoom = [](double Cost) {
    return [Cost](TpulClientDataSet& Book, TKeep& Keep) {
      Keep.push_back(Nested(Book, "vko_AbodeOrder"));
      ASSERT_TRUE(Keep.back()->Locate("Id", Variant(9002), 0));
      Keep.push_back(Nested(*Keep.back(), "vko_AbodeOrderRoom"));
      TpulClientDataSet& R = *Keep.back();
      R.Append();
      R.FieldByName("Id")->SetValue(Variant(-1));
      R.FieldByName("RoomPlacingId")->SetValue(Variant(21));
      R.FieldByName("Cost")->SetValue(Variant(Currency::FromDouble(Cost)));
      R.FieldByName("CostCurrencyId")->SetValue(Variant(1));
      R.Post();
    };
  };
  const char* const quotaStay = "INSERT OR IGNORE INTO vko_abodeorder (Id, OrderBookId, OrderNumber, HotelId, RoomCategoryId, "
                                "HotelQuotaId, BeginDate, EndDate) VALUES (9002, 1, 8, 1, 11, 7, 46400, 46403)";
  const char* const quotaOrder = "INSERT OR IGNORE INTO vko_transporder (Id, OrderBookId, OrderNumber, TranspQuotaId, TripId) "
                                 "VALUES (9001, 1, 9, 1, 501)";
  const std::string denied = "as_AccessDenied";
  // Book 1520 (the agency's, which the manager may change too): its room awaits its confirmation.
  const Case cases[] = {
      {"confirms its room", 1, setRoom("IsConfirmed", Variant(true)), "SELECT IsConfirmed FROM vko_abodeorderroom WHERE Id = 1",
       "UPDATE vko_abodeorderroom SET IsConfirmed = 0 WHERE Id = 1", denied, "", ""},
      {"takes a room's confirmation back", 1, setRoom("IsConfirmed", Variant(false)),
       "SELECT IsConfirmed FROM vko_abodeorderroom WHERE Id = 1", "UPDATE vko_abodeorderroom SET IsConfirmed = 1 WHERE Id = 1",
       denied, denied, ""},
      {"prices its room at 1", 1, setRoom("Cost", Variant(Currency::FromInt(1))), "SELECT Cost FROM vko_abodeorderroom WHERE Id = 1",
       "UPDATE vko_abodeorderroom SET Cost = NULL, IsConfirmed = 0 WHERE Id = 1", denied, "", ""},
      {"sets a room's customer penalty", 1, setRoom("CustomerPenaltySum", Variant(Currency::FromInt(0))),
       "SELECT CustomerPenaltySum FROM vko_abodeorderroom WHERE Id = 1", "UPDATE vko_abodeorderroom SET CustomerPenaltySum = NULL WHERE Id = 1",
       denied, "", ""},
      {"changes the book's commission tariff", 1, setBook("CommissionTariffId", Variant(3)),
       "SELECT CommissionTariffId FROM vko_orderbook WHERE Id = 1", "UPDATE vko_orderbook SET CommissionTariffId = 1 WHERE Id = 1",
       denied, "", ""},
      // A seat booked at one of its quota's fares is priced by the server's own fare, not by hand.
      {"books a seat at its quota's fare", 1, addSeat(8500), "SELECT COUNT(*) FROM vko_transporderseat WHERE TranspOrderId = 9001",
       quotaOrder, "", "", ""},
      {"books a seat at a price of its own", 1, addSeat(1), "SELECT COUNT(*) FROM vko_transporderseat WHERE TranspOrderId = 9001",
       quotaOrder, denied, "", ""},
      {"books a new room at its quota line's price", 1, addRoom(32400),
       "SELECT COUNT(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 9002", quotaStay, "", "", ""},
      {"books a new room at its board's price", 1, addRoom(16200),
       "SELECT COUNT(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 9002", quotaStay, "", "", ""},
      {"books a new room at a price of its own", 1, addRoom(1),
       "SELECT COUNT(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 9002", quotaStay, denied, "", ""},
      // Book 1521's invoice, partly paid.
      // A payment typed into the invoice is a manual payment (the manager may not make one).
      {"records a payment it never made", 2, addPayment, "SELECT COUNT(*) FROM vkc_payment", nullptr, denied, denied, ""},
      // What the agency's own client sends goes through.
      {"changes its book's note", 1, setBook("Note", Variant("Поздний заезд")), nullptr, nullptr, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const auto& [alias, expected] : {std::pair<const char*, const std::string*>{"agency", &c.Agency},
                                          {"manager", &c.Manager}, {"admin", &c.Admin}}) {
      if (c.Setup) db.Execute(c.Setup);
      const std::string before = c.Stored ? stored(c.Stored) : "";
      TFrontUser user(local, alias);
      const std::string outcome = ServerErrorOf([&] {
        auto book = user.Open("vko_OrderBook_Edit", {{"Id", Variant(c.Book)}});
        TKeep keep;
        c.Change(*book, keep);
        if (book->ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
      });
      EXPECT_EQ(outcome, *expected) << alias;
      if (c.Stored && !expected->empty()) {
        EXPECT_EQ(stored(c.Stored), before) << alias;
      }
      if (c.Stored && expected->empty()) {
        EXPECT_NE(stored(c.Stored), before) << alias;
      }
    }
  }
}
