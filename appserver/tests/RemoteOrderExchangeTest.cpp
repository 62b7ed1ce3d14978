// The hotels' own systems on the stand-in: a save that annuls or changes a hotel order booked in
// such a system sends it on, and the system's refusal comes back with the save's answer; the
// save itself stands.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "appserver/DomainOrderBook.h"
#include "appserver/RemoteOrderExchange.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/tests/TestNested.h"

namespace {

// Demo book 1535 (Id 26): its hotel order 2601 is booked in the hotel's system as "HB-80415", which
// refuses its annulment and any change.
struct TServer : TStandInServer {
  TServer() : TStandInServer("remote_orders") {}
  TAppServerDatabase& Db() { return Server->Database(); }
  // The rows answered, each as "kind|number|remote number|GUID|refusal".
  std::vector<std::string> Sent(const std::vector<int64_t>& Annulled, const std::set<int64_t>& Changed) {
    std::vector<std::string> Out;
    const Variant Rows = SendRemoteOrderChanges(Db(), Annulled, Changed);
    if (VarIsEmptyValue(Rows)) return Out;
    for (int32_t I = VarArrayLowBound(Rows, 1); I <= VarArrayHighBound(Rows, 1); ++I) {
      const Variant R = VarArrayGet(Rows, {I});
      std::string Text = VarToStr(VarArrayGet(R, {0}));
      for (int32_t K : {1, 2, 3, 5}) {
        Text += "|";
        Text += VarToStr(VarArrayGet(R, {K}));
      }
      Out.push_back(Text);
    }
    return Out;
  }
};

const std::string Guid = "{9B2E4C61-3A7F-4D08-B5C2-7E1F0A6D3B15}";

}  // namespace

TEST(RemoteOrderExchange, TheHotelSystemsRefusalsOfAnnulmentsAndChangesAreAnswered) {
  TServer S;
  const std::string Annulment = "0|1535/1|HB-80415|" + Guid + "|vka_AvoidanceOnArrivalDayNotAllowed_Error";
  const std::string Change = "1|1535/1|HB-80415|" + Guid + "|vka_ModifyReservationProhibited_Error";
  struct Case {
    const char* Name;
    std::vector<int64_t> Annulled;
    std::set<int64_t> Changed;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"an annulment", {2601}, {}, {Annulment}},
      {"a change", {}, {2601}, {Change}},
      {"an order annulled and changed is annulled", {2601}, {2601}, {Annulment}},
      {"a remote order its system accepts", {20007}, {20007}, {}},
      {"an order booked here", {3}, {3}, {}},
      {"nothing", {}, {}, {}},
  };
  for (const Case& C : Cases) EXPECT_EQ(S.Sent(C.Annulled, C.Changed), C.Expected) << C.Name;
  // An order whose exchange is off is not sent at all.
  S.Db().Execute("UPDATE vko_abodeorder SET ActiveRemoting = 0 WHERE Id = 2601");
  EXPECT_TRUE(S.Sent({2601}, {2601}).empty());
}

// A change of a row under the remote order (its room) is the order's change: the save stores it
// and answers the refusal under the remote errors' key.
TEST(RemoteOrderExchange, ASaveChangingTheRemoteOrdersRoomAnswersTheRefusal) {
  TServer S;
  const TAppServerProvider* Edit = S.Server->Catalog().FindProvider("vko_OrderBook_Edit");
  ASSERT_NE(Edit, nullptr);
  auto Save = [&](const std::function<void(TpulClientDataSet&)>& Change) {
    TpulClientDataSet Book;
    Book.SetData(ReadOrderBook(S.Db(), {{"Id", Variant(26)}}, Edit->Declared ? &Edit->Declared->Rows : nullptr));
    Book.Open();
    Change(Book);
    Variant OwnerData;
    int32_t Errors = 0;
    SaveOrderBook(S.Db(), Book.Delta(), OwnerData, Errors);
    EXPECT_EQ(Errors, 0);
    return GetNamedValue(OwnerData, RemoteErrorsKey);
  };
  const Variant Refused = Save([](TpulClientDataSet& Book) {
    auto Orders = Nested(Book, "vko_AbodeOrder");
    auto Rooms = Nested(*Orders, "vko_AbodeOrderRoom");
    Rooms->Edit();
    Rooms->FieldByName("Cost")->SetValue(Variant(39000.0));
    Rooms->Post();
  });
  ASSERT_TRUE(VarIsArray(Refused));
  ASSERT_EQ(VarArrayHighBound(Refused, 1) - VarArrayLowBound(Refused, 1), 0);
  const Variant Row = VarArrayGet(Refused, {VarArrayLowBound(Refused, 1)});
  EXPECT_EQ(VarToIntOrZero(VarArrayGet(Row, {0})), 1);
  EXPECT_EQ(VarToStr(VarArrayGet(Row, {5})), "vka_ModifyReservationProhibited_Error");
  EXPECT_DOUBLE_EQ(S.Db().Query("SELECT Cost FROM vko_abodeorderroom WHERE Id = 2601").Rows.at(0).at(0).AsDouble(), 39000.0);
  // A change of the book alone sends nothing.
  EXPECT_TRUE(VarIsEmptyValue(Save([](TpulClientDataSet& Book) {
    Book.Edit();
    Book.FieldByName("Note")->SetAsString("Позвонить клиенту");
    Book.Post();
  })));
}
