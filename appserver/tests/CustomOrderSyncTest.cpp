// The synchronisation of remote orders (call 311 of the order book module) over the socket: a
// user who may only read books is refused; a remote hotel order changed since it was sent is
// changed in its remote system once, then reported in force.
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
  // The protocol rows (order, operation, result, remote interaction) of a synchronisation.
  struct TRow {
    std::string Order;
    int32_t Operation, Result;
    std::string Interaction;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> Synchronize(const Variant& Books, const Variant& Order) {
    std::vector<Variant> Args = {WriteLinkData(Link), Books, Order, Variant()};
    Book->Invoke(protTourServices::SynchronizeRemotingAbodeOrders.DispID, Args,
                 protByRefFlags(protTourServices::SynchronizeRemotingAbodeOrders));
    std::vector<TRow> Rows;
    TpulClientDataSet P;
    P.SetData(Args[3]);
    for (P.First(); !P.Eof(); P.Next())
      Rows.push_back({P.FieldByName("OrderNumber")->AsString(), P.FieldByName("OperationCode")->AsInteger(),
                      P.FieldByName("ResultCode")->AsInteger(), P.FieldByName("HotelQuotaShortName")->AsString()});
    return Rows;
  }
};

}  // namespace

TEST(CustomOrderSync, AReaderIsRefused) {
  TFrontServer S("custom_order_sync_reader");
  TBookUser U(S, "reader");
  ASSERT_TRUE(U.Book);
  const std::string Error = ServerErrorOf([&] { U.Synchronize(VarArrayOf({Variant(1601)}), Variant(1)); });
  EXPECT_NE(Error.find("as_AccessDenied"), std::string::npos) << Error;
}

TEST(CustomOrderSync, ARemoteHotelOrderIsChangedInItsRemoteSystemOnce) {
  TFrontServer S("remote_order_sync");
  TBookUser U(S, "admin");
  ASSERT_TRUE(U.Book);
  using TRows = std::vector<TBookUser::TRow>;
  // Book 2007's hotel order was changed since it was sent; book 2001 has no remote order. The
  // protocol names the order's quota.
  EXPECT_EQ(U.Synchronize(VarArrayOf({Variant(2001), Variant(2007)}), Variant::Null()),
            (TRows{{"2007/1", 20, 21, "Квота сети"}}));
  EXPECT_EQ(U.Synchronize(VarArrayOf({Variant(2007)}), Variant(1)), (TRows{{"2007/1", 0, 11, "Квота сети"}}))
      << "the change was sent";
  EXPECT_EQ(U.Synchronize(VarArrayOf({Variant(2007)}), Variant(2)), TRows{}) << "no such order";
}
