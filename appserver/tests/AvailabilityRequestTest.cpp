// Availability requests on the stand-in over its socket front with real sessions: the list of
// requests with their orders (an agency's own only, cancelled ones on demand, by number), one
// request with its orders, rooms and places, and its save: the sent marks and comments of the
// delta, the annulments, confirmations and withdrawn confirmations of the extra values (guarded
// actions checked), a request cancelled once all its orders are annulled, and deleted only then.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"

namespace {

namespace PA = protAvailability;

struct TRequestUser {
  TFrontClient Client;
  TrotLinkData Link;
  TRequestUser(const TFrontServer& S, const std::string& Alias) : Client(S, false) {
    EXPECT_EQ(Client.Open(Alias, "s3cret", &Link), SessionOpenOk) << Alias;
  }
  std::unique_ptr<TLinkedClientDataSet> Open(const TprotProvider& P, const std::vector<std::pair<const char*, Variant>>& Params) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(P.Name);
    for (const auto& [Name, Value] : Params) {
      const bool Flag = std::string(Name).rfind("Is", 0) == 0;
      D->Params().CreateParam(Flag ? ftBoolean : std::string(Name) == "DocNumbers" ? ftString : ftInteger, Name, ptInput)
          .SetValue(Value);
    }
    D->Open();
    return D;
  }
  std::unique_ptr<TLinkedClientDataSet> Request(int32_t Id) { return Open(PA::vko_AvailabilityRequest_Edit, {{"Id", Variant(Id)}}); }
};

std::set<int32_t> Numbers(TDataSet& D) {
  std::set<int32_t> Out;
  for (D.First(); !D.Eof(); D.Next()) Out.insert(D.FieldByName("DocNumber")->AsInteger());
  return Out;
}

Variant Ids(std::vector<int32_t> V) { return IntegerArrayToVarByteArray(V); }

// The rooms' marks of a request's order, as the database keeps them.
std::pair<int, int> Marks(TFrontServer& S, int32_t OrderId) {
  std::lock_guard G(S.Server->Database().Lock());
  const auto R = S.Server->Database().Query("SELECT MIN(COALESCE(IsConfirmed, 0)), MIN(COALESCE(IsAvoided, 0)) FROM vko_abodeorderroom "
                                            "WHERE AbodeOrderId = :o",
                                            {{"o", Variant(OrderId)}});
  return {VarToIntOrZero(R.Rows[0][0]), VarToIntOrZero(R.Rows[0][1])};
}

// Saves a request with the extra values (name, value) beside its delta. As the editor does, the
// marks go with a change of the orders' own copy ("Confirmed", which the server does not read).
void Save(TLinkedClientDataSet& D, std::vector<std::pair<const char*, Variant>> Values) {
  auto Orders = Nested(D, "vko_AbodeOrder");
  Orders->First();
  Orders->Edit();
  Orders->FieldByName("Confirmed")->SetValue(Variant(!Orders->FieldByName("Confirmed")->AsBoolean()));
  Orders->Post();
  D.BeforeApplyUpdates = [Values](TDataSet*, Variant& OwnerData) {
    for (const auto& [Name, Value] : Values) AddNamedValue(OwnerData, Name, Value);
  };
  if (D.ApplyUpdates(0) != 0) throw Exception("the save failed");
}

bool Applies(TLinkedClientDataSet& D) {
  try {
    return D.ApplyUpdates(0) == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TEST(AvailabilityRequest, TheListShowsTheRequestsWithTheirOrdersAndAnAgencyItsOwnOnly) {
  TFrontServer S("avail_request_list");
  TRequestUser Agency(S, "agency"), Admin(S, "admin");
  struct Case {
    const char* What;
    TRequestUser* User;
    std::vector<std::pair<const char*, Variant>> Params;
    std::set<int32_t> Has, HasNot;
  };
  const Case Cases[] = {
      {"open requests of the agency", &Agency, {{"TourId", Variant(10)}}, {1901}, {1903, 1904, 1902}},
      {"cancelled ones too", &Agency, {{"TourId", Variant(10)}, {"IsExistsAvoided", Variant(true)}}, {1901, 1903}, {1904}},
      {"by number, whatever the other parameters", &Agency, {{"DocNumbers", Variant("1901; 1903,1904")}, {"TourId", Variant(12)}},
       {1901, 1903}, {1902, 1904}},
      {"by hotel", &Agency, {{"HotelId", Variant(3)}}, {1902}, {1901}},
      {"another agency's for the administrator", &Admin, {{"DocNumbers", Variant("1904")}}, {1904}, {}},
      {"only unconfirmed", &Agency, {{"DocNumbers", Variant("1901 1902")}, {"IsNotConfirmed", Variant(true)}}, {1901, 1902}, {}},
      {"only not sent", &Admin, {{"DocNumbers", Variant("1903 1902")}, {"IsNotSentToSupplier", Variant(true)}}, {1902}, {1903}},
  };
  for (const Case& C : Cases) {
    auto D = C.User->Open(PA::vko_AvailabilityRequest_View, C.Params);
    const std::set<int32_t> Got = Numbers(*D);
    for (int32_t N : C.Has) EXPECT_EQ(Got.count(N), 1u) << C.What << ": " << N;
    for (int32_t N : C.HasNot) EXPECT_EQ(Got.count(N), 0u) << C.What << ": " << N;
    for (D->First(); !D->Eof(); D->Next()) EXPECT_TRUE(D->FieldByName("Status")->AsInteger() == 9 || D->FieldByName("Status")->AsInteger() == 10);
  }
  // The orders of 1901: the first sent and confirmed, the second neither.
  auto D = Agency.Open(PA::vko_AvailabilityRequest_View, {{"DocNumbers", Variant("1901")}});
  ASSERT_EQ(D->RecordCount(), 1);
  auto Orders = Nested(*D, "vko_AbodeOrder");
  ASSERT_EQ(Orders->RecordCount(), 2);
  Orders->First();
  EXPECT_TRUE(Orders->FieldByName("IsConfirmed")->AsBoolean());
  EXPECT_TRUE(Orders->FieldByName("IsSentToSupplier")->AsBoolean());
  EXPECT_EQ(Orders->FieldByName("RoomCount")->AsInteger(), 1);
  Orders->Next();
  EXPECT_FALSE(Orders->FieldByName("IsConfirmed")->AsBoolean());
  EXPECT_FALSE(Orders->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_EQ(Orders->FieldByName("RoomCategoryId")->AsInteger(), 13);
  // A user that is neither employee nor agency lists nothing.
  TRequestUser Nobody(S, "noemployee");
  EXPECT_THROW(Nobody.Open(PA::vko_AvailabilityRequest_View, {}), std::exception);
}

TEST(AvailabilityRequest, ARequestReadsWithItsOrdersRoomsAndPlaces) {
  TFrontServer S("avail_request_read");
  TRequestUser Agency(S, "agency");
  auto D = Agency.Request(81);
  ASSERT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("DocNumber")->AsInteger(), 1901);
  EXPECT_EQ(D->FieldByName("TourPointId")->AsInteger(), 1);
  EXPECT_EQ(D->FieldByName("ContractDocNumber")->AsString(), "ТА-2026/07");
  auto Orders = Nested(*D, "vko_AbodeOrder");
  ASSERT_EQ(Orders->RecordCount(), 2);
  Orders->First();
  EXPECT_EQ(Orders->FieldByName("OrderNumber")->AsInteger(), 1);
  EXPECT_TRUE(Orders->FieldByName("IsConfirmedOrder")->AsBoolean());
  EXPECT_TRUE(Orders->FieldByName("Confirmed")->AsBoolean());
  EXPECT_EQ(Orders->FieldByName("PlaceCount")->AsInteger(), 2);
  EXPECT_EQ(Orders->FieldByName("MaxNoPlaceCountRoomId")->AsInteger(), 81);
  EXPECT_EQ(Orders->FieldByName("CalendarId")->AsInteger(), 1);
  EXPECT_NE(Orders->FieldByName("OrderWishes_multilanguage")->AsString().find("верхнем"), std::string::npos);
  Orders->Next();
  auto Rooms = Nested(*Orders, "vko_AbodeOrderRoom");
  ASSERT_EQ(Rooms->RecordCount(), 1);
  auto Places = Nested(*Rooms, "vkc_ACTOfferPlace");
  ASSERT_EQ(Places->RecordCount(), 1);
  EXPECT_EQ(Places->FieldByName("TouristAge")->AsInteger(), 7);  // born in June 2020, the stay in September 2027
  // Another agency's request, and an order book that is no request, are not read.
  EXPECT_THROW(Agency.Request(84), std::exception);
  EXPECT_EQ(Agency.Request(1)->RecordCount(), 0);
}

TEST(AvailabilityRequest, ASaveMarksTheOrdersAsItsExtraValuesSayAndAFullyAnnulledRequestIsCancelled) {
  TFrontServer S("avail_request_save");
  TRequestUser Manager(S, "manager"), Agency(S, "agency"), Admin(S, "admin");
  // The manager may confirm orders, not withdraw a confirmation.
  EXPECT_THROW(Save(*Manager.Request(81), {{PA::RequestValue::ConfirmOrders, Ids({2})}, {PA::RequestValue::WithdrawOrders, Ids({1})}}),
               std::exception);
  {
    // The sent mark comes with the delta, the confirmation with the extra values.
    auto D = Manager.Request(81);
    auto Orders = Nested(*D, "vko_AbodeOrder");
    Orders->Last();
    Orders->Edit();
    Orders->FieldByName("SentToSupplier")->SetValue(Variant(true));
    Orders->Post();
    Save(*D, {{PA::RequestValue::ConfirmOrders, Ids({2})}, {PA::RequestValue::EmployeeId, Variant(2)}});
  }
  EXPECT_EQ(Marks(S, 81), std::make_pair(1, 0));
  {
    // The first order changed only its copy of the confirmation: its sent mark and comment stay.
    std::lock_guard G(S.Server->Database().Lock());
    EXPECT_EQ(VarToIntOrZero(S.Server->Database().Query("SELECT SentToSupplier FROM vko_abodeorder WHERE Id = 81").Rows[0][0]), 1);
    EXPECT_EQ(VarToStr(S.Server->Database().Query("SELECT Wishes_multilanguage FROM vko_requestorderwish WHERE AbodeOrderId = 81").Rows[0][0]),
              "Номер на верхнем этаже");
  }
  Save(*Admin.Request(81), {{PA::RequestValue::WithdrawOrders, Ids({1})}});
  EXPECT_EQ(Marks(S, 81), std::make_pair(0, 0));
  EXPECT_EQ(Marks(S, 82), std::make_pair(1, 0));
  {
    std::lock_guard G(S.Server->Database().Lock());
    EXPECT_EQ(VarToIntOrZero(S.Server->Database().Query("SELECT SentToSupplier FROM vko_abodeorder WHERE Id = 82").Rows[0][0]), 1);
  }
  {
    // The sent mark is the operator's: an agency's change of it is refused.
    auto D = Agency.Request(82);
    auto Orders = Nested(*D, "vko_AbodeOrder");
    Orders->First();
    Orders->Edit();
    Orders->FieldByName("SentToSupplier")->SetValue(Variant(true));
    Orders->Post();
    EXPECT_FALSE(Applies(*D));
    std::lock_guard G(S.Server->Database().Lock());
    EXPECT_EQ(VarToIntOrZero(S.Server->Database().Query("SELECT SentToSupplier FROM vko_abodeorder WHERE Id = 83").Rows[0][0]), 0);
  }
  // An agency user confirms nothing; a list that is no list of integers is refused; nothing is lost.
  EXPECT_THROW(Save(*Agency.Request(82), {{PA::RequestValue::ConfirmOrders, Ids({1})}}), std::exception);
  EXPECT_THROW(Save(*Agency.Request(82), {{PA::RequestValue::AnnulOrders, VarArrayOfBytes("abc", 3)}}), std::exception);
  EXPECT_THROW(Save(*Agency.Request(82), {{PA::RequestValue::AnnulOrders, Ids({7})}}), std::exception);
  EXPECT_EQ(Marks(S, 83), std::make_pair(0, 0));
  // The request cannot be deleted while an order stands; annulling the last one cancels it.
  {
    auto L = Agency.Open(PA::vko_AvailabilityRequest_View, {{"DocNumbers", Variant("1902")}});
    ASSERT_EQ(L->RecordCount(), 1);
    L->Delete();
    EXPECT_FALSE(Applies(*L));
  }
  Save(*Agency.Request(82), {{PA::RequestValue::AnnulOrders, Ids({1})}});
  EXPECT_EQ(Marks(S, 83), std::make_pair(0, 1));
  auto Cancelled = Agency.Request(82);
  EXPECT_EQ(Cancelled->FieldByName("Status")->AsInteger(), 10);
  // Deleting needs the privilege: the agency's role has none, the administrator deletes it.
  auto Refused = Agency.Open(PA::vko_AvailabilityRequest_View, {{"DocNumbers", Variant("1902")}, {"IsExistsAvoided", Variant(true)}});
  ASSERT_EQ(Refused->RecordCount(), 1);
  Refused->Delete();
  EXPECT_FALSE(Applies(*Refused));
  auto L = Admin.Open(PA::vko_AvailabilityRequest_View, {{"DocNumbers", Variant("1902")}});
  ASSERT_EQ(L->RecordCount(), 1);
  L->Delete();
  EXPECT_TRUE(Applies(*L));
  EXPECT_EQ(Agency.Request(82)->RecordCount(), 0);
  // Another agency's request is not deleted through the list.
  auto Other = Agency.Open(PA::vko_AvailabilityRequest_View, {{"DocNumbers", Variant("1904")}});
  EXPECT_EQ(Other->RecordCount(), 0);
}
