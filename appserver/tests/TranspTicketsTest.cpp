// The tickets of a remote transport order on the stand-in: a save that asks for the issue gives
// every reserved seat a number and its ticket file, a download fetches the files of numbered seats,
// the issue answers the reservation numbers it ticketed, and the refusals (an order not remote, a seat without reservation, tickets all issued).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "appserver/AppServerCore.h"
#include "appserver/TranspTickets.h"
#include "connection/rotInterchange.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"

namespace {

struct TServer : TStandInServer {
  TServer() : TStandInServer("tickets") {}
  TAppServerDatabase& Db() { return Server->Database(); }
  Variant One(const std::string& Sql) { return Db().Query(Sql).Rows.at(0).at(0); }
  // Demo book 2007 (Id 1007): its flight 30007 is booked at the carrier's system as "PNR7QX".
  Variant Ask(int32_t Bits, int32_t Issue, int32_t Download) {
    Db().Execute("UPDATE vko_orderbook SET OrderBookOperation = :b WHERE Id = 1007", {{"b", Variant(Bits)}});
    Variant Owner;
    AddNamedValue(Owner, TicketIssueKey, Variant(Issue));
    AddNamedValue(Owner, TicketDownloadKey, Variant(Download));
    return ApplyTicketOperations(Db(), Variant(1007), Owner);
  }
  int64_t Count(const std::string& Where) {
    return One("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId = 30007 AND " + Where).AsInt64();
  }
};

std::string Refusal(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

}  // namespace

TEST(TranspTickets, ASaveIssuesARemoteOrdersTicketsThenDownloadsTheMissingFiles) {
  TServer S;
  const int64_t Seats = S.Count("1");
  ASSERT_GT(Seats, 0);
  ASSERT_EQ(S.Count("TicketNumber IS NULL"), Seats);
  // Without the operation bit the numbers ask for nothing.
  S.Ask(0, 2, 0);
  EXPECT_EQ(S.Count("TicketNumber IS NULL"), Seats);
  // The issue answers the reservation numbers it ticketed, each once, and its status.
  const Variant Answer = S.Ask(2, 2, 0);
  ASSERT_TRUE(VarIsArray(Answer));
  EXPECT_EQ(std::string(VarByteArrayBytes(VarArrayGet(Answer, {0}))), std::string("\x06\0\0\0PNR7QX", 10));
  EXPECT_EQ(VarToStr(VarArrayGet(Answer, {1})), "ISSUED");
  EXPECT_EQ(S.Count("TicketNumber = '555-2007-' || Id AND TicketFormat = 'TXT' AND TicketData IS NOT NULL"), Seats);
  const std::string File(VarByteArrayBytes(S.One("SELECT TicketData FROM vko_transporderseat WHERE TranspOrderId = 30007 ORDER BY Id")));
  EXPECT_NE(File.find("Электронный билет № 555-2007-"), std::string::npos) << File;
  EXPECT_NE(File.find("Бронь: PNR7QX"), std::string::npos) << File;
  EXPECT_TRUE(S.One("SELECT OrderBookOperation FROM vko_orderbook WHERE Id = 1007").IsNull());
  // A seat numbered elsewhere (the group ticket preparation) has no file: the download brings it.
  S.Db().Execute("UPDATE vko_transporderseat SET TicketData = NULL, TicketFormat = NULL WHERE TranspOrderId = 30007");
  EXPECT_TRUE(S.Ask(8, 0, 2).IsEmpty());
  EXPECT_EQ(S.Count("TicketData IS NOT NULL AND TicketFormat = 'TXT'"), Seats);
  struct Case {
    const char* Name;
    const char* Setup;
    int32_t Order;
    const char* Error;
  } Cases[] = {
      {"tickets all issued", "", 2, "vko_TranspOrder_IssueTickets_AllTicketsIssued"},
      {"a seat without reservation",
       "UPDATE vko_transporderseat SET TicketNumber = NULL, ReservationNumber = NULL WHERE TranspOrderId = 30007", 2,
       "vko_TranspOrder_IssueTickets_ReservationMissing"},
      {"an order not remote", "UPDATE vko_transporder SET IsRemoting = 0 WHERE Id = 30007", 2,
       "vko_TranspOrder_IssueTickets_RemotingNotActive"},
      {"an order of another book", "", 99, "vko_TranspOrder_IssueTickets_RemotingNotActive"},
  };
  for (const Case& C : Cases) {
    if (*C.Setup) S.Db().Execute(C.Setup);
    EXPECT_EQ(Refusal([&] { S.Ask(2, C.Order, 0); }), C.Error) << C.Name;
  }
}
