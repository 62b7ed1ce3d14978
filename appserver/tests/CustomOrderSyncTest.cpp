// The synchronisation of custom orders (call 311 of the order book module) over the socket: one
// protocol row per book named, by what the order is (unknown, not booked in a remote system,
// booked); a user who may only read books is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDBClient.h"
#include "connection/pulDispatchAppServer.h"
#include "protocol/protCheck.h"
#include "protocol/protTourServices.h"
#include "runtime/pulVariants.h"

namespace {

struct TBookUser {
  TFrontClient Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  TBookUser(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    const Variant M = Client.Server->Invoke(DISPID_GetModule, A, {false, true});
    Book = std::dynamic_pointer_cast<IrotDispatch>(M.AsInterface());
  }
  // The protocol rows (book, order, result, message) of a synchronisation.
  struct TRow {
    int32_t Book, Order, Result;
    std::string Message;
  };
  std::vector<TRow> Synchronize(const Variant& Books, int32_t Order) {
    std::vector<Variant> Args = {WriteLinkData(Link), Books, Variant(Order), Variant()};
    Book->Invoke(protTourServices::SynchronizeCustomOrder.DispID, Args, protByRefFlags(protTourServices::SynchronizeCustomOrder));
    std::vector<TRow> Rows;
    TpulClientDataSet P;
    P.SetData(Args[3]);
    for (P.First(); !P.Eof(); P.Next())
      Rows.push_back({P.FieldByName("OrderBookNumber")->AsInteger(), P.FieldByName("OrderNumber")->AsInteger(),
                      P.FieldByName("Result")->AsInteger(), P.FieldByName("Message")->AsString()});
    return Rows;
  }
};

}  // namespace

TEST(CustomOrderSync, OneProtocolRowPerBookByWhatTheOrderIs) {
  TFrontServer S("custom_order_sync");
  // Book 1602's custom order was booked in a remote supplier system.
  S.Server->Database().ExecScript("UPDATE vko_customorder SET RemotingInteractId = 1 WHERE Id = 3002;");
  TBookUser U(S, "admin");
  ASSERT_TRUE(U.Book);
  struct Case {
    const char* Name;
    Variant Books;
    int32_t Order;
    std::vector<int32_t> Results;
    std::string FirstMessage;
  };
  const Case Cases[] = {
      {"not booked remotely", VarArrayOf({Variant(1601)}), 1, {1}, "Заказ 1601/1 не забронирован в удаленной системе"},
      {"booked", VarArrayOf({Variant(1602)}), 1, {0}, "Заказ 1602/1 синхронизирован: изменений нет"},
      {"no such order", VarArrayOf({Variant(1601)}), 9, {2}, "Заказ 1601/9 не найден"},
      {"two books", VarArrayOf({Variant(1602), Variant(1601)}), 1, {0, 1}, "Заказ 1602/1 синхронизирован: изменений нет"},
      {"a single number", Variant(1601), 1, {1}, "Заказ 1601/1 не забронирован в удаленной системе"},
  };
  for (const Case& C : Cases) {
    const auto Rows = U.Synchronize(C.Books, C.Order);
    std::vector<int32_t> Results;
    for (const auto& R : Rows) Results.push_back(R.Result);
    EXPECT_EQ(Results, C.Results) << C.Name;
    ASSERT_FALSE(Rows.empty()) << C.Name;
    EXPECT_EQ(Rows[0].Message, C.FirstMessage) << C.Name;
    EXPECT_EQ(Rows[0].Order, C.Order) << C.Name;
  }
}

TEST(CustomOrderSync, AReaderIsRefused) {
  TFrontServer S("custom_order_sync_reader");
  TBookUser U(S, "reader");
  ASSERT_TRUE(U.Book);
  const std::string Error = ServerErrorOf([&] { U.Synchronize(VarArrayOf({Variant(1601)}), 1); });
  EXPECT_NE(Error.find("as_AccessDenied"), std::string::npos) << Error;
}
