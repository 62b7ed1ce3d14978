// The editor's command for the necessary services its hotel orders lack (the "Исправить" of the
// save's check): book 1520's hotel order on a set that makes a resort fee necessary for every day
// lacks it; the hotel orders' dialog lists it, and on OK it is written into the order as a
// necessary service of the main place's tourist over the stay, after which nothing is missing.
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <chrono>

#include "controls/pulFormRender.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoOrderBookAbodeOrderNecessaryServiceDlg.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookRootFrame.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/OrderBoxTestKit.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// Set 90 of hotel 1: the standard room's placing 21, the resort fee (service 75) necessary.
const char* SetSql = R"SQL(
INSERT INTO vkc_hotelset (Id, HotelId, ShortName, Name_multilanguage, CalendarId) VALUES (90, 1, 'Тест 90', NULL, NULL);
INSERT INTO vkc_hotelsetrules (HotelSetId, NoSeatAge, InitialAge, TouristAgeMethod) VALUES (90, 2, 0, 1);
INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (900, 90, 0.5, 0.5);
INSERT INTO vkc_hotelsetoptionrules (HotelSetOptionId, IsPacketNecessary) VALUES (900, 0);
INSERT INTO vkc_hsroomplacinglist (Id, HotelSetId, HotelRoomCategoryId, RoomPlacingId) VALUES (900, 90, 11, 21);
INSERT INTO vkc_hsabodepacketlist (Id, HotelSetId, IsNecessary, AbodePacketId) VALUES (900, 90, 0, 31);
INSERT INTO vkc_hsservicelist (Id, HotelSetId, IsNecessary, ServiceId) VALUES (900, 90, 1, 75);
UPDATE vko_abodeorder SET HotelSetId = 90 WHERE Id = 1;
)SQL";

struct AbodeNecessaryServices : ::testing::Test {
  TAdministratorEmployee Employee;
  TStandInServer Server{"abode_necessary"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    // The set has to be in the database before the lookups and the editor read from it.
    Server.Server->Database().ExecScript(SetSql);
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // others convert to it.
    for (auto [Name, Provider] : {std::pair{"cdsHotelLookup", "vkc_Hotel_LookupEx"},
                                  {"cdsHotelRoomCategoryLookup", "vkc_HotelRoomCategory_LookupEx"},
                                  {"cdsRoomPlacingLookup", "vkc_RoomPlacing_LookupEx"},
                                  {"cdsServiceLookup", "vkc_Service_LookupEx"},
                                  {"cdsTouristTypeLookup", "vkc_TouristType_LookupEx"},
                                  {"cdsAbodePacketLookup", "vkc_AbodePacket_LookupEx"},
                                  {"cdsOnceOnlySupplierCardLookup", "vkc_OnceOnlySupplierCard_Lookup"},
                                  {"cdsCurrencyLookup", "vkc_Currency_Lookup"},
                                  {"cdsServiceTypeLookup", "vkc_ServiceType_LookupEx"},
                                  {"cdsPartnerLookup", "vkc_Partner_LookupEx"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      // The registry gets the raw pointer. Moving the unique_ptr into Lookups changes the owner
      // but not the dataset's address, so the pointer stays valid.
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
  }
  void TearDown() override {
    // The editor goes first, while the lookups it may use are still registered; the datasets
    // themselves live until the fixture is destroyed.
    Editor.reset();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    // The hook from SetUp captures the fixture, so it is replaced by one that captures nothing and
    // fails the test on any later modal form.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  // The book is passed as both sides of the comparison, so the result tells what the book lacks by
  // its own sets. Callers check for null.
  std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> Missing() {
    return BuildNecessaryServicesDiff(Editor->BookInterface(), Editor->BookInterface(), "RUS");
  }
};

// The dialog the command shows, answered once it is up (OK), its rows kept.
void AcceptDialogWhenShown(std::vector<std::string>& Rows) {
  // Bounds the polling: at one try every 20 ms the timer gives up after 8 seconds and leaves Rows
  // empty, which the test then reports.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  auto* Poll = new QTimer;
  // Rows is captured by reference, so the caller's vector has to outlive the polling; the deadline
  // is copied because this function returns at once.
  QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, &Rows, Deadline] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = dynamic_cast<TvkoOrderBookAbodeOrderNecessaryServiceDialog*>(W); D && D->isVisible()) {
        // The rows are read and the picture is taken before accept closes the dialog.
        for (int I = 0; I < D->gOrders->topLevelItemCount(); ++I)
          Rows.push_back(D->gOrders->topLevelItem(I)->text(TvkoOrderBookNecessaryServiceDialog::colText).toStdString());
        RenderWidgetToPng(D, "AbodeNecessaryServicesDialog");
        D->accept();
        // The timer is inside its own signal here, so it is deleted later rather than at once; the
        // return keeps a second dialog from being answered.
        Poll->deleteLater();
        return;
      }
    if (std::chrono::steady_clock::now() > Deadline) Poll->deleteLater();
  });
  Poll->start(20);
}

}  // namespace

// Checks the fee three times: missing before the command, written as a necessary line after it,
// and no longer missing for tourist 1 at the end.
TEST_F(AbodeNecessaryServices, TheMissingResortFeeIsChosenAndWrittenIntoTheHotelOrder) {
  auto* Box = OpenDemoBookBox<TvkoOrderBookAbodeOrderEditBox>(*Editor, Variant(1), 101);
  ASSERT_NE(Box, nullptr);
  const auto Before = Missing();
  ASSERT_NE(Before, nullptr);
  bool Fee = false;
  for (int32_t I = 0; I < Before->GetCount(); ++I) Fee = Fee || VarToIntOrZero(Before->GetItem(I).GetValue("ServiceId")) == 75;
  // Without this the final check for no missing fee could pass although the command had done
  // nothing.
  ASSERT_TRUE(Fee);
  std::vector<std::string> Rows;
  // Started before the command, since the dialog has to be answered while the command is still
  // running.
  AcceptDialogWhenShown(Rows);
  // The check's "Исправить" reaches the command through the book's navigation.
  auto Navigation = std::dynamic_pointer_cast<IvkoOrderBookNavigation>(Editor->BookInterface());
  ASSERT_NE(Navigation, nullptr);
  Navigation->ShowAbodeNecessaryServices(nullptr);
  ASSERT_FALSE(Rows.empty());
  // Searching with rfind from position 0 can match only at the start, so this is a prefix test;
  // the number that follows is left open.
  EXPECT_EQ(Rows[0].rfind("Заказ 1520/1, номер ", 0), 0u) << Rows[0];
  // The order's main place now has the fee over the stay, as a necessary line.
  TpulCustomDataFrame* Services = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_NE(Services, nullptr);
  TpulCustomClientDataSet* Lines = GetAbodeOrderTouristServiceDataSet(*GetAbodeOrderDataSet(*Editor->Book().BookFrame().GetDataSet()));
  ASSERT_NE(Lines, nullptr);
  bool Written = false;
  {
    // The walk moves a clone of the lines, not the dataset the editor works with.
    TvkoClone C(*Lines);
    for (C->First(); !C->Eof(); C->Next())
      if (VarToIntOrZero(C->FieldByName("ServiceId")->Value()) == 75) {
        Written = true;
        // Checked for each line with the fee, so a second one without the flag would fail as well.
        EXPECT_TRUE(VarToBoolOrFalse(C->FieldByName("IsNecessary")->Value()));
      }
  }
  EXPECT_TRUE(Written);
  const auto After = Missing();
  int32_t FeesLeft = 0;
  // A null result counts as nothing missing.
  for (int32_t I = 0; After && I < After->GetCount(); ++I)
    for (int32_t T : After->GetItem(I).Tourists())
      FeesLeft += VarToIntOrZero(After->GetItem(I).GetValue("ServiceId")) == 75 && T == 1;
  EXPECT_EQ(FeesLeft, 0);
  // The message is built only when the check fails, so front is not called on an empty list.
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}
