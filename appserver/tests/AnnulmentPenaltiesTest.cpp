// The penalties of an annulment are the server's: a save that annuls carries the penalty info its
// dialog built from call 315's rows; a session without the penalty rights saves only the server's
// own amounts (a changed amount, a penalty left out, a row of another book or a moment of another
// day refuse the whole save and change nothing), while the operator's manager, who holds them, may
// change them. A book not invoiced yet is annulled only with the annulling right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "appserver/tests/TestUsers.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

const char* const AvoidanceKey = "{E4F5D453-B203-489C-B09C-E47559EE154E}";

std::string I32(int32_t V) {
  std::string S;
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * I)) & 0xFF));
  return S;
}
std::string I64(int64_t V) { return I32(static_cast<int32_t>(V & 0xFFFFFFFF)) + I32(static_cast<int32_t>(V >> 32)); }

// One penalty row of call 315's answer as the dialog sends it on.
struct TPenalty {
  int32_t Order = 0, Ref1 = 0, Ref2 = 0, Ref3 = 0;
  Currency Supplier, Customer;
  int32_t SupplierCurrency = 0, CustomerCurrency = 0;
};

// The penalty info bytes: a side is sent when it charges something, as the dialog sends the
// calculated amounts; then the orders.
std::string Info(const std::vector<TPenalty>& Rows, const std::vector<int32_t>& Orders) {
  std::string Body;
  for (const TPenalty& P : Rows) {
    const uint8_t Flags = (P.Supplier > Currency() ? 1 : 0) | (P.Customer > Currency() ? 2 : 0);
    if (!Flags) continue;
    Body += I32(P.Order) + std::string(1, static_cast<char>(Flags));
    if (Flags & 1) Body += I64(P.Supplier.Value) + I32(P.SupplierCurrency);
    if (Flags & 2) Body += I64(P.Customer.Value) + I32(P.CustomerCurrency);
    Body += I32(P.Ref1) + I32(P.Ref2) + I32(P.Ref3);
  }
  std::string Out = I32(static_cast<int32_t>(4 + Body.size())) + Body;
  for (int32_t N : Orders) Out += I32(N);
  return Out;
}

std::string Iso(double Moment) {
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDate(TDateTime(Moment), Y, M, D);
  DecodeTime(TDateTime(Moment), H, N, S, Ms);
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d", Y, M, D, H, N, S);
  return Text;
}

// A book dataset whose save carries the annulment's extra value.
class TAnnulledBook : public TCardDataSet {
public:
  Variant Annulment;
  void WrapOwnerData(Variant& OwnerData) override {
    AddNamedValue(OwnerData, AvoidanceKey, Annulment);
    TCardDataSet::WrapOwnerData(OwnerData);
  }
};

}  // namespace

TEST(AnnulmentPenalties, ASaveStoresTheServersPenaltiesUnlessTheSessionMayChangeThem) {
  TFrontServer local("annulment_penalties");
  auto& db = local.Server->Database();
  const double now = NowUTC().Value, today = std::floor(now);
  // Book 1520's stay (hotel 1, two places) moved to begin in twenty days: within the 30 days of
  // the first rule (the customer 10 % of the sale, the supplier 5 % of the nominal).
  const std::vector<std::string> reset = {
      "UPDATE vko_abodeorder SET BeginDate = " + std::to_string(today + 20) + ", EndDate = " + std::to_string(today + 27) +
          " WHERE Id = 1",
      "UPDATE vko_abodeorderroom SET IsAvoided = 0, AvoidanceDateTime = NULL, CustomerPenaltySum = NULL, "
      "CustomerPenaltyCurrencyId = NULL, SupplierPenaltySum = NULL, SupplierPenaltyCurrencyId = NULL WHERE AbodeOrderId = 1",
      "UPDATE vko_abodeorderpacket SET IsAvoided = 0, AvoidanceDateTime = NULL WHERE AbodeOrderPlaceId IN (1, 2)",
      "UPDATE vko_orderbook SET OrderBookOperation = NULL, Status = 2 WHERE Id = 1",
      "DELETE FROM vko_orderbookstate WHERE OrderBookId = 1"};
  const char* const stored = "SELECT COALESCE(IsAvoided, 0) || ':' || COALESCE(CustomerPenaltySum, '-') || ':' || "
                             "COALESCE(SupplierPenaltySum, '-') FROM vko_abodeorderroom WHERE Id = 1";
  auto storedRoom = [&] { return VarToStr(db.Query(stored).Rows.at(0).at(0)); };
  using TChange = std::function<void(std::vector<TPenalty>&, double& Moment)>;
  struct Case {
    const char* What;
    TChange Change;
    std::string Agency, Manager;
    const char* Saved;  // the room as the accepted save leaves it
    int32_t Status = 2;  // the book's: invoiced, which whoever may change the book annuls
  };
  const std::string denied = "as_AccessDenied";
  const Case cases[] = {
      {"the server's penalties", [](std::vector<TPenalty>&, double&) {}, "", "", "1:7560:3010"},
      {"a customer penalty of 1",
       [](std::vector<TPenalty>& P, double&) { P.at(0).Customer = Currency::FromInt(1); }, denied, "", "1:3781:3010"},
      {"a supplier penalty taken off", [](std::vector<TPenalty>& P, double&) { P.at(1).Supplier = Currency(); }, denied, "",
       "1:7560:1505"},
      {"a penalty left out", [](std::vector<TPenalty>& P, double&) { P.pop_back(); }, denied, "", "1:3780:1505"},
      {"a row of another book", [](std::vector<TPenalty>& P, double&) { P.at(0).Ref2 = 2; }, denied, "", "1:3780:1505"},
      // A moment of the day before (the penalties a day further from the stay) is none the client
      // asks for.
      {"a moment of two days ago", [](std::vector<TPenalty>&, double& Moment) { Moment -= 2; }, denied, "",
       "1:7560:3010"},
      // A book not invoiced yet is annulled only with the annulling right.
      {"a book not invoiced yet", [](std::vector<TPenalty>&, double&) {}, denied, "", "1:7560:3010", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const auto& [alias, expected] : {std::pair<const char*, const std::string*>{"agency", &c.Agency},
                                          {"manager", &c.Manager}}) {
      for (const std::string& sql : reset) db.Execute(sql);
      db.Execute("UPDATE vko_orderbook SET Status = :s WHERE Id = 1", {{"s", Variant(c.Status)}});
      TFrontUser user(local, alias);
      // The rows the annulment dialog is given for the book's order 1 at the moment.
      double moment = now;
      const std::string numbers = I32(1);
      user.CallModule(protOrderBook::Module, protOrderBook::OrderBookAvoidanceData.DispID,
                      {Variant(false), Variant(1), BufferToVarByteArray(numbers.data(), numbers.size()), Variant(TDateTime(now)),
                       Variant(false), Variant(), Variant()},
                      {6, 7});
      TpulClientDataSet rows;
      rows.SetData(user.Answer.at(6));
      rows.Open();
      std::vector<TPenalty> penalties;
      for (rows.First(); !rows.Eof(); rows.Next()) {
        TPenalty p;
        p.Order = rows.FieldByName("OrderNumber")->AsInteger();
        p.Ref1 = rows.FieldByName("ReferenceId1")->AsInteger();
        p.Ref2 = rows.FieldByName("ReferenceId2")->AsInteger();
        p.Ref3 = rows.FieldByName("ReferenceId3")->AsInteger();
        p.Customer = rows.FieldByName("CustomerPenaltySum")->AsCurrency();
        p.CustomerCurrency = rows.FieldByName("CustomerPenaltyCurrencyId")->AsInteger();
        p.Supplier = rows.FieldByName("SupplierPenaltySum")->AsCurrency();
        p.SupplierCurrency = rows.FieldByName("SupplierPenaltyCurrencyId")->AsInteger();
        penalties.push_back(p);
      }
      // Two places at 5 400 (nominal 4 300) for seven nights.
      ASSERT_EQ(penalties.size(), 2u) << alias;
      EXPECT_EQ(penalties[0].Customer, Currency::FromInt(3780)) << alias;
      EXPECT_EQ(penalties[0].Supplier, Currency::FromInt(1505)) << alias;
      c.Change(penalties, moment);
      const std::string info = Info(penalties, {1});
      const std::string before = storedRoom();
      const std::string outcome = ServerErrorOf([&] {
        TAnnulledBook book;
        book.Link = user.Link;
        book.SetAppServer(user.Client.Broker.GetServer());
        book.SetProviderName("vko_OrderBook_Edit");
        book.Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(1));
        book.Open();
        book.Annulment = VarArrayOf({Variant(Iso(moment)), BufferToVarByteArray(info.data(), info.size())});
        book.Edit();
        book.FieldByName("OrderBookOperation")->SetValue(Variant(4));
        book.Post();
        if (book.ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
      });
      EXPECT_EQ(outcome, *expected) << alias;
      if (expected->empty()) {
        EXPECT_EQ(storedRoom(), c.Saved) << alias;
      } else {
        EXPECT_EQ(storedRoom(), before) << alias << ": nothing changes";
      }
    }
  }
}
