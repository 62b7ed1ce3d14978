// What the program installs for the order book model at its start: rights from the session's
// privileges by the items' names, the security object of an object kind, the suppliers' tourist
// profiles answering the seat check; and the user's calendar day for "started" and "annulment
// today" (instants compare in UTC, days in the user's zone).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "testkit/OrderBookServerTest.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoOrderStatusTexts.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "orders/model/vkoReferenceBookItems.h"

namespace {

// The model started, a clock and a zone 12 hours east of UTC injected (Kamchatka: its midnight is
// noon in UTC).
struct TStartedModel {
  TDateTime Now = 0;
  TStartedModel() {
    InitializeOrderBookModel();
    OrderBookNowHook() = [this] { return Now; };
    TTimeZoneInformation East;
    East.Bias = -12 * 60;
    UserLocalTimeHook() = [East](TDateTime Utc) { return UTCToLocalByZone(East, Utc); };
  }
  ~TStartedModel() {
    UserLocalTimeHook() = nullptr;
    OrderBookNowHook() = nullptr;
    FinalizeOrderBookModel();
  }
};

// A framework with the order book's security objects, as a session declares them.
struct TFramework {
  TgarCustomApplicationFramework Fw;
  TComponent Owner;
  std::map<std::string, TgarApplicationSecurityObject*> Objects;
  TFramework() {
    auto* Root = new TgarApplicationExecutive(&Owner);
    Root->SetName("aeOrderBooks");
    int N = 0;
    for (const char* Name : {"asoOrderBookManualSettlingTourist", "asoOrderBookAllowConfirmedStatusChange",
                             "asoOrderBookStopSalseOrder", "asoOrderBookChangeCost", "asoOrderBookBackdating"}) {
      auto* S = new TgarApplicationSecurityObject(&Owner);
      S->SetName(Name);
      S->SetObjectID("{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5F0" + std::to_string(++N) + "}");
      S->SetDefaultPrivileges(0);  // restricted: only what a role grants
      S->SetParentItem(Root);
      Objects[Name] = S;
    }
    Root->AttachToTree(&Fw, nullptr);
    SetApplicationFrameworkAccessor([this] { return &Fw; });
  }
  ~TFramework() { SetApplicationFrameworkAccessor(nullptr); }
  void Grant(const char* Name, TgarSecurityPrivileges Privileges) { Fw.AddPrivileges(Objects.at(Name)->ObjectGUID(), Privileges); }
};

}  // namespace

TEST(ModelStartup, RightsComeFromTheSessionsPrivilegesOnTheNamedObjects) {
  TStartedModel Model;
  TFramework F;
  F.Grant("asoOrderBookChangeCost", 1);
  F.Grant("asoOrderBookAllowConfirmedStatusChange", 1);
  F.Grant("asoOrderBookStopSalseOrder", 0);
  struct Case {
    bool (*Check)(bool);
    bool Refuse, Expected;
  };
  const Case Cases[] = {
      {&CheckChangeCostRight, false, true},
      {&CheckChangeCostRight, true, false},  // refused without asking
      {&CheckConfirmedStatusChangeRight, false, true},
      {&CheckStopSaleOrderRight, false, false},           // an entry without the bit
      {&CheckManualSettlingTouristRight, false, false},  // no entry at all
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Check(C.Refuse), C.Expected);
  // Full access (the administrator) holds them all.
  F.Fw.SetFullAccess(true);
  EXPECT_TRUE(CheckManualSettlingTouristRight(false));
  EXPECT_TRUE(CheckStopSaleOrderRight(false));
}

TEST(ModelStartup, ATouristOfAStartedOrderChangesWithTheRightOfItsObjectKind) {
  TStandInServer S("model_started");
  TStartedModel Model;
  TFramework F;
  auto Book = std::make_shared<TvkoOrderBookFrameTree>();
  Book->SetAppServer(S.Providers);
  ASSERT_TRUE(Book->Open(Variant(22)));  // the flight leaves on 46590
  TpulCustomDataFrame* Root = Book->GetOrderBookDataFrame();
  struct Case {
    TDateTime Now;
    bool Granted;
    Variant Tourist;
    bool Expected;
  };
  const Case Cases[] = {
      {46589.5, false, Variant(103), true},  // not started yet: always
      {46591.5, false, Variant(103), false},  // started: the right decides
      {46591.5, true, Variant(103), true},
      {46591.5, false, Variant(105), true},  // a tourist of another book takes part in nothing
      {46591.5, false, Variant::Null(), true},
  };
  for (const Case& C : Cases) {
    Model.Now = C.Now;
    F.Fw.ClearPrivileges();
    if (C.Granted) F.Grant("asoOrderBookBackdating", 1);
    EXPECT_EQ(CanChangeTouristInStartedOrders(Root, C.Tourist, okStartedOrderTourist), C.Expected)
        << C.Now << " " << C.Granted;
  }
  // A kind nobody registered has no security object: refused.
  Model.Now = 46591.5;
  F.Grant("asoOrderBookBackdating", 1);
  EXPECT_FALSE(CanChangeTouristInStartedOrders(Root, Variant(103), 200));
}

TEST(ModelStartup, TheSeatCheckAsksTheSuppliersProfile) {
  TStandInServer S("model_seats");
  TStartedModel Model;
  auto Book = std::make_shared<TvkoOrderBookFrameTree>();
  Book->SetAppServer(S.Providers);
  ASSERT_TRUE(Book->Open(Variant(22)));
  Variant Reserved, Ticketed;
  // The outbound order's supplier keeps profiles; the seat is reserved: the tourist is locked.
  EXPECT_TRUE(CheckTouristTransportSeats(Book->GetOrderBookDataFrame(), Variant(103), Reserved, Ticketed));
  EXPECT_TRUE(VarSameValues(Reserved, Variant(true)));
  EXPECT_TRUE(VarSameValues(Ticketed, Variant(false)));
  EXPECT_FALSE(CheckTouristTransportSeats(Book->GetOrderBookDataFrame(), Variant(105), Reserved, Ticketed));
}

TEST(ModelStartup, TodayIsTheUsersCalendarDay) {
  TStartedModel Model;
  // 46570.5 is noon UTC of 2 July 2027, the first moment of 3 July in the user's zone.
  const Variant Deadline(46570.5), AnnulmentDay(TDateTime(46571));
  struct Case {
    TDateTime NowUtc;
    bool DeadlineDayReached, AnnulmentDayReached;
    TvkoAutoAvoidStyle Style;
  };
  const Case Cases[] = {
      // 21:36 of 2 July for the user (09:36 UTC): the deadline's day (3 July) has not come.
      {46570.4, false, false, aasNone},
      // 23:59 of 2 July for the user: still not.
      {46570.4999, false, false, aasNone},
      // 00:00 of 3 July for the user, noon UTC: the deadline has passed and its day has come.
      {46570.5, true, true, aasAutoAvoidToday},
      // 02:24 of 3 July: annulment today.
      {46570.6, true, true, aasAutoAvoidToday},
  };
  for (const Case& C : Cases) {
    Model.Now = C.NowUtc;
    EXPECT_EQ(IsAutoAvoidDateReached(Deadline, Variant::Null()), C.DeadlineDayReached) << C.NowUtc;
    EXPECT_EQ(IsAutoAvoidDateReached(Variant::Null(), AnnulmentDay), C.AnnulmentDayReached) << C.NowUtc;
    TvkoAutoAvoidStyle Style = aasNone;
    GetAutoAvoidStyle(false, Variant::Null(), AnnulmentDay, Style);
    EXPECT_EQ(Style, C.Style) << C.NowUtc;
  }
  // The deadline itself is an instant: passed at noon UTC, whatever the day.
  Model.Now = 46570.4999;
  TvkoAutoAvoidStyle Style = aasNone;
  GetAutoAvoidStyle(false, Deadline, Variant::Null(), Style);
  EXPECT_EQ(Style, aasNone);
  Model.Now = 46570.5;
  GetAutoAvoidStyle(false, Deadline, Variant::Null(), Style);
  EXPECT_EQ(Style, aasAutoAvoid);
  GetAutoAvoidDayStyle(Deadline, Variant::Null(), Style, 46570.49);
  EXPECT_EQ(Style, aasNone);
  GetAutoAvoidDayStyle(Deadline, Variant::Null(), Style, 46570.51);
  EXPECT_EQ(Style, aasAutoAvoid);
}

TEST(ModelStartup, AnOrderStartsOnTheUsersDay) {
  TStandInServer S("model_day");
  TStartedModel Model;
  auto Book = std::make_shared<TvkoOrderBookFrameTree>();
  Book->SetAppServer(S.Providers);
  ASSERT_TRUE(Book->Open(Variant(23)));  // the stay begins on 46600
  TpulCustomDataFrame* Orders = Book->GetAbodeOrderDataFrame();
  struct Case {
    TDateTime NowUtc;
    bool Started;
  };
  // Noon UTC of the first day is the user's next midnight: from then on the stay has begun.
  for (const Case& C : {Case{46600.4, false}, Case{46600.49, false}, Case{46600.5, true}, Case{46601.2, true}}) {
    Model.Now = C.NowUtc;
    EXPECT_EQ(IsOrderStarted(Orders, otAbode), C.Started) << C.NowUtc;
  }
}

// The model's services are the members of its one hooks structure: the older accessors name them.
TEST(ModelStartup, TheServicesAreMembersOfOneHooksStructure) {
  TvkoOrderModelHooks& H = OrderModelHooks();
  const std::pair<const void*, const void*> Same[] = {
      {&VkoReferenceBookItemResolver(), &H.ReferenceBookItem},
      {&ObjectKindSecurityObjectHook(), &H.ObjectKindSecurityObject},
      {&TouristProfileSeatAnswerHook(), &H.TouristProfileSeatAnswer},
      {&ApplicationEnvironmentKindHook(), &H.ApplicationEnvironmentKind},
      {&OrderBookNowHook(), &H.Now},
      {&UserLocalTimeHook(), &H.UserLocalTime},
  };
  for (const auto& [Accessor, Member] : Same) EXPECT_EQ(Accessor, Member);
  // Started, the program's services are installed; finished, they are gone.
  InitializeOrderBookModel();
  EXPECT_TRUE(H.ReferenceBookItem && H.ObjectKindSecurityObject && H.TouristProfileSeatAnswer);
  FinalizeOrderBookModel();
  EXPECT_FALSE(H.ReferenceBookItem || H.ObjectKindSecurityObject || H.TouristProfileSeatAnswer);
}

// A right asked by its security object's identifier is the session's privilege on that object
// (the annulment of other suppliers' orders); full access holds it too.
TEST(ModelStartup, ARightAskedByItsIdentifierIsThePrivilegeOnThatObject) {
  TStartedModel Model;
  TFramework F;
  const char* Avoid = "{76169F3B-6B1B-4019-9364-FB578A385994}";
  struct Case {
    TgarSecurityPrivileges Granted;
    bool Full, Expected;
  };
  const Case Cases[] = {{0, false, false}, {1, false, true}, {2, false, false}, {3, false, true}, {0, true, true}};
  for (const Case& C : Cases) {
    F.Fw.ClearPrivileges();
    F.Fw.SetFullAccess(C.Full);
    if (C.Granted) F.Fw.AddPrivileges(TextToGUID(Avoid), C.Granted);
    EXPECT_EQ(HasVkoReferenceBookPrivilege(Avoid, 1), C.Expected) << C.Granted << " " << C.Full;
  }
  // A right of another object does not count, and a name keeps its item's rule.
  F.Fw.SetFullAccess(false);
  F.Fw.ClearPrivileges();
  F.Fw.AddPrivileges(TextToGUID("{76169F3B-6B1B-4019-9364-FB578A385995}"), 1);
  EXPECT_FALSE(HasVkoReferenceBookPrivilege(Avoid, 1));
  F.Grant("asoOrderBookChangeCost", 1);
  EXPECT_TRUE(HasVkoReferenceBookPrivilege("asoOrderBookChangeCost", 1));
  EXPECT_FALSE(HasVkoReferenceBookPrivilege("asoOrderBookBackdating", 1));
}
