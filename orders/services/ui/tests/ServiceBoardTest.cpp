// The service board of a service order: the moments of a run by the service's method and check
// times, the rule of services that are not ordered together, the stop-sale rights, and the board
// itself over the stand-in's demo book (its period panel, its groups, the conflict question).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include <QPushButton>
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/services/ui/vkoDateGridServiceFrm.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/OrderBoxTestKit.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// Moments are day counts with the time of day as a fraction, so one minute is 1/1440 and noon is
// 0.5.
constexpr double Minute = 1.0 / 1440.0;
constexpr double D1 = 46541.0, D2 = 46542.0;  // 3 and 4 June 2027

// Moments are sums of binary fractions such as 14/24, so they are compared within 1e-7 of a day,
// under a hundredth of a second. A result one minute off (about 0.0007) still fails.
bool Near(double A, double B) { return std::fabs(A - B) < 1e-7; }

}  // namespace

TEST(ServiceBoardRules, ARunBecomesMomentsByTheServicesMethodAndCheckTimes) {
  struct Case {
    const char* Name;
    int32_t Method;
    // Fractions of a day: 14/24 is check-in at 14:00. An Out of 0 stands for a stay without a
    // check-out time.
    double In, Out;
    bool AdditionalDay;
    // 0 leaves the end uncut. In the last case the end would be 23:59 on D2, and a board ending at
    // noon on D2 pulls it back to D2 + 0.5.
    double BoardEnd;
    double Begin, End;
  };
  const double H14 = 14.0 / 24, H12 = 12.0 / 24;
  // By method 3 a run goes from check-in on its first day to check-out on its last: D1 14:00 to D2
  // 12:00. With the additional day it ends a day later and a minute short of check-out, at 11:59.
  // Without a check-out it lasts to 23:59 of D2. By method 1 the check times are ignored and whole
  // days are taken, from 0:00 to 23:59.
  const Case Cases[] = {
      {"24 hours", 3, H14, H12, false, 0, D1 + H14, D2 + H12},
      {"24 hours, additional day", 3, H14, H12, true, 0, D1 + H14, D2 + 1 + 11.0 / 24 + 59 * Minute},
      {"24 hours without check-out", 3, H14, 0, false, 0, D1 + H14, D2 + 1 - Minute},
      {"by day", 1, H14, H12, false, 0, D1, D2 + 1 - Minute},
      {"by day, cut at the board's end", 1, 0, 0, false, D2 + 0.5, D1, D2 + 0.5},
  };
  for (const Case& C : Cases) {
    // Begin and End go in as whole days and are rewritten in place by AdjustServicePeriod, so each
    // case starts from fresh copies.
    double Begin = D1, End = D2;
    AdjustServicePeriod(C.Method, C.In, C.Out, C.AdditionalDay, C.BoardEnd, Begin, End);
    EXPECT_TRUE(Near(Begin, C.Begin)) << C.Name << ": " << Begin;
    EXPECT_TRUE(Near(End, C.End)) << C.Name << ": " << End;
  }
}

TEST(ServiceBoardRules, ServicesOfOtherSetsGroupsOrWithAVoucherPrefixAreNotOrderedTogether) {
  struct Row {
    // Variants, because a service may have no group at all, and Null has to stay distinct from a
    // group's number.
    Variant Set, Group;
    const char* Prefix;
  };
  struct Case {
    const char* Name;
    Row Existing, New;
    bool Conflict;
  };
  // A Null group agrees with any group: 2 against Null is no conflict, while 2 against 3 is one. A
  // voucher prefix on either side is a conflict even within one set, so both directions are
  // listed.
  const Variant N = Variant::Null();
  const Case Cases[] = {
      {"same set, no groups", {Variant(5), N, ""}, {Variant(5), N, ""}, false},
      {"same set, same group", {Variant(5), Variant(2), ""}, {Variant(5), Variant(2), ""}, false},
      {"same set, one group", {Variant(5), Variant(2), ""}, {Variant(5), N, ""}, false},
      {"other set", {Variant(5), N, ""}, {Variant(6), N, ""}, true},
      {"other group", {Variant(5), Variant(2), ""}, {Variant(5), Variant(3), ""}, true},
      {"new with a prefix", {Variant(5), N, ""}, {Variant(5), N, "EX-"}, true},
      {"existing with a prefix", {Variant(5), N, "EX-"}, {Variant(5), N, ""}, true},
  };
  for (const Case& C : Cases) {
    TvkoServiceRecordInfo E(1, nullptr), W(2, nullptr);
    E.ServiceSetId = C.Existing.Set, E.ServiceSetGroupId = C.Existing.Group, E.VoucherNumberPrefix = C.Existing.Prefix;
    W.ServiceSetId = C.New.Set, W.ServiceSetGroupId = C.New.Group, W.VoucherNumberPrefix = C.New.Prefix;
    EXPECT_EQ(ServiceClastersConflict(E, W), C.Conflict) << C.Name;
  }
}

TEST(ServiceBoardRules, AnAgencyUserNeverGetsStopSaleRights) {
  struct Case {
    bool Agency, StopSale, Expired;
    // A sum of two flags: 1 for the stop-sale right and 2 for the expired one, so both give 3. For
    // an agency user the result is 0 whatever the flags are.
    int32_t Rights;
  };
  const Case Cases[] = {{true, true, true, 0},   {true, false, false, 0}, {false, false, false, 0},
                        {false, true, false, 1}, {false, false, true, 2}, {false, true, true, 3}};
  for (const Case& C : Cases)
    EXPECT_EQ(GetServiceStopSaleRights(C.Agency, C.StopSale, C.Expired), C.Rights)
        << C.Agency << C.StopSale << C.Expired;
}

namespace {

// Runs the real editor against an in-process server. The tests put their checks in the modal form
// hook, which is called while OrderServicesOnBoard has its dialog open. The hooks and the lookup
// registry are global, so what SetUp installs TearDown has to take away.
struct TServiceBoardTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"service_board"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  // Owns the lookup data sets, each beside the name it is registered under, which TearDown needs
  // to unregister it.
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    // Only the first entry spells out std::pair: the list's element type is deduced from it, and
    // the bare braces after it convert to that type.
    for (auto [Name, Provider] : {std::pair{"cdsHotelLookup", "vkc_Hotel_LookupEx"},
                                  {"cdsServiceLookup", "vkc_Service_LookupEx"},
                                  {"cdsServiceSetLookup", "vkc_ServiceSet_LookupEx"},
                                  {"cdsTouristTypeLookup", "vkc_TouristType_LookupEx"},
                                  {"cdsPartnerLookup", "vkc_Partner_LookupEx"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      // The registry gets a bare pointer. Moving the unique_ptr into Lookups afterwards does not
      // move the data set, so the pointer stays valid until the fixture is destroyed.
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
  }
  void TearDown() override {
    // The editor goes first, while its lookups are still registered; the names go next, before the
    // data sets they point to are destroyed with the fixture.
    Editor.reset();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    // The hook of a test holds references to that test's locals, which are gone by now. Its
    // replacement also turns a form nobody expects into a failure.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
};

}  // namespace

TEST_F(TServiceBoardTest, TheBoardShowsItsPeriodAndGroupsAndAsksBeforeDroppingServicesOfAnotherSet) {
  auto* Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(*Editor, Variant(1), 104);  // book 1520
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  // The board's checks live inside the hook and would be silently skipped if no dialog opened;
  // this flag proves that they ran.
  bool Shown = false;
  std::vector<std::string> Questions;
  SetModalFormTestHook([&](TpulForm& F) {
    // An ASSERT inside the hook returns from the lambda only; the test body goes on after it.
    auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F);
    ASSERT_NE(D, nullptr) << F.objectName().toStdString();
    auto* Frame = dynamic_cast<TvkoDateGridServiceFrame*>(D->Frame);
    ASSERT_NE(Frame, nullptr);
    Shown = true;
    // The trip's period, read-only, widened by a day on each side.
    EXPECT_EQ(Frame->eBeginDate->text().toStdString(), "01.06.2027");
    EXPECT_TRUE(Frame->eBeginDate->isReadOnly());
    EXPECT_EQ(Frame->seAdditionalDays->value(), 1);
    EXPECT_EQ(Frame->eGroup->itemText(0).toStdString(), "(Все)");
    // The groups of the services offered, by the names the packet gives them.
    std::vector<std::string> GroupNames;
    // Starts at 1 because item 0 is "(Все)", not a group.
    for (int I = 1; I < Frame->eGroup->count(); ++I) GroupNames.push_back(Frame->eGroup->itemText(I).toStdString());
    EXPECT_EQ(GroupNames, (std::vector<std::string>{"Экскурсии", "Питание", "Страховка"}));
    TvkoServiceGrid* G = Frame->ServiceGrid();
    auto* Storage = dynamic_cast<TvkoServiceClasterItemStorage*>(G->GetClasterStorage());
    ASSERT_NE(Storage, nullptr);
    // The rows by service: the arboretum (set 5) and the insurance (set 6).
    int32_t Arboretum = -1, Insurance = -1;
    // Row keys count from 1, and a row without service information is skipped. A service that is
    // not found leaves its key at -1, which the checks below catch.
    for (int32_t Key = 1; Key <= G->View->RowCount(); ++Key)
      if (TvkoServiceRecordInfo* I = G->GetRowInfo(Key)) {
        if (I->ServiceId == 70) Arboretum = Key;
        if (I->ServiceId == 71) Insurance = Key;
      }
    ASSERT_GT(Arboretum, 0);
    ASSERT_GT(Insurance, 0);
    EXPECT_TRUE(VarSameValues(G->GetRowInfo(Arboretum)->ServiceSetId, Variant(5)));
    // Places a run from the first to the last cell of the row between D1 and D2. The emptiness
    // test must come first, since front() and back() need at least one cell.
    auto Add = [&](int32_t Row) {
      TvkcCellList Cells = Storage->CellsUnder(Row, D1, D2);
      return !Cells.empty() && Storage->AddClasterAndNotify(Cells.front(), Cells.back());
    };
    ASSERT_TRUE(Add(Arboretum));
    // Refused: the arboretum stays alone.
    Storage->OnConfirmConflict = [&](const std::string& Text) {
      Questions.push_back(Text);
      return false;
    };
    EXPECT_FALSE(Add(Insurance));
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0],
              "Заказ услуг с префиксом № ваучера более одной на заказ, услуг из разных наборов услуг или групп невозможен. "
              "Продолжить?");
    EXPECT_EQ(Storage->GetRowClasters(Arboretum).size(), 1u);
    EXPECT_TRUE(Storage->GetRowClasters(Insurance).empty());
    // Accepted: the arboretum goes, the insurance comes.
    Storage->OnConfirmConflict = [](const std::string&) { return true; };
    EXPECT_TRUE(Add(Insurance));
    EXPECT_TRUE(Storage->GetRowClasters(Arboretum).empty());
    EXPECT_EQ(Storage->GetRowClasters(Insurance).size(), 1u);
    // "Обновить" with a widening of two days keeps the chosen run.
    Frame->seAdditionalDays->setValue(2);
    Frame->RefreshPeriod();
    EXPECT_EQ(Frame->seAdditionalDays->value(), 2);
    // The storage is fetched again through the frame, since the pointers taken above date from
    // before the refresh.
    EXPECT_EQ(Frame->ServiceGrid()->GetClasterStorage()->GetAllClasters().size(), 1u);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "ServiceBoardFrame").empty());
    // OK closes the dialog and lets OrderServicesOnBoard return true with the run that is left.
    D->bOK->click();
  });
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  EXPECT_TRUE(Shown);
  // The order's line is the insurance, with its service set.
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Lines->RecordCount(), 1);
  EXPECT_EQ(Lines->FieldByName("ServiceId")->AsInteger(), 71);
}

// The days of a service's stop-sale are refused on the board to a user without the right to order
// after it ("Бронирование после остановки продаж"), and open to one with it; a service sold by
// request after its stop-sale stays open to both (its places wait for the supplier).
TEST_F(TServiceBoardTest, TheDaysOfAStopSaleAreRefusedWithoutTheRight) {
  // The arboretum's and the yacht cruise's sales stop 300 days before them: June 2027 is in stop-sale.
  Server.Server->Database().ExecScript("UPDATE vkc_servicesale SET ServiceStopSalePeriod = 7200 WHERE Id IN (1, 2);");
  // The period of 7200 is in hours: 7200 / 24 = 300 days.
  for (bool Right : {false, true}) {
    // Grants this one right and no other, so the board's rights are 1 and not 3. Right is captured
    // by value, as the hook outlives the pass of the loop.
    TvkoDateGridServiceFrame::RightHook() = [Right](const std::string& Name) {
      return Right && Name == "asoOrderBookStopSalseOrder";
    };
    // A new editor for each pass, made after the right hook is set, so that nothing of the
    // previous pass's board is left in it.
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    auto* Box = OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(*Editor, Variant(1), 104);  // book 1520
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    bool Shown = false;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F);
      ASSERT_NE(D, nullptr) << F.objectName().toStdString();
      auto* Frame = dynamic_cast<TvkoDateGridServiceFrame*>(D->Frame);
      ASSERT_NE(Frame, nullptr);
      Shown = true;
      TvkoServiceGrid* G = Frame->ServiceGrid();
      EXPECT_EQ(G->StopSaleRights, Right ? 1 : 0);
      auto* Storage = dynamic_cast<TvkoServiceClasterItemStorage*>(G->GetClasterStorage());
      ASSERT_NE(Storage, nullptr);
      int32_t Arboretum = -1, Yacht = -1;
      for (int32_t Key = 1; Key <= G->View->RowCount(); ++Key)
        if (TvkoServiceRecordInfo* I = G->GetRowInfo(Key)) {
          if (I->ServiceId == 70) Arboretum = Key;
          if (I->ServiceId == 180) Yacht = Key;
        }
      ASSERT_GT(Arboretum, 0);
      ASSERT_GT(Yacht, 0);
      auto Add = [&](int32_t Row, double Begin, double End) {
        TvkcCellList Cells = Storage->CellsUnder(Row, Begin, End);
        return !Cells.empty() && Storage->AddClasterAndNotify(Cells.front(), Cells.back());
      };
      // The same two days are tried in both passes: the run is placed exactly when the user has
      // the right.
      EXPECT_EQ(Add(Arboretum, D1, D2), Right) << Right;
      Storage->OnConfirmConflict = [](const std::string&) { return true; };  // both sold with a voucher prefix
      EXPECT_TRUE(Add(Yacht, 46543.0, 46544.0)) << Right;  // 5 and 6 June, its window
      QApplication::processEvents();
      if (!Right) {
        EXPECT_FALSE(RenderWidgetToPng(D, "ServiceBoardStopSale").empty());
      }
      D->bCancel->click();
    });
    // The result is not checked: the hook leaves the board by Cancel, and what matters was tested
    // inside it.
    Box->OrderServicesOnBoard();
    EXPECT_TRUE(Shown) << Right;
    Editor->CancelCurrentOrder();
  }
  // This hook is global and TearDown does not clear it, so the test does.
  TvkoDateGridServiceFrame::RightHook() = nullptr;
}
