// The synchronisation of custom orders (call 311 of the order book module) over the socket: a user
// who may only read books is refused.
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

TEST(CustomOrderSync, AReaderIsRefused) {
  TFrontServer S("custom_order_sync_reader");
  TBookUser U(S, "reader");
  ASSERT_TRUE(U.Book);
  const std::string Error = ServerErrorOf([&] { U.Synchronize(VarArrayOf({Variant(1601)}), 1); });
  EXPECT_NE(Error.find("as_AccessDenied"), std::string::npos) << Error;
}
