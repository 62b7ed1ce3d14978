// The accommodation box in the order book editor over the stand-in in process: a new hotel order
// of a demo book built through its header (each change clearing what depends on it), a room of a
// placing of the hotel set with its places, tourists and necessary packets, and the book saved.
// The fixtures shared by the box's test files (AbodeOrderBox*Test.cpp).
#pragma once

#include <QApplication>
#include <QGridLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulProgressDlg.h"
#include "framework/garDBClient.h"
#include "controls/pulForms.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "boards/dialogs/vkcDateGridResourceFrm.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "protocol/protCheck.h"
#include <QSpinBox>
#include <QTableWidget>
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "framework/ui/garForms.h"
#include "orders/hotel/vkoHotelSetCardDlg.h"
#include "orders/hotel/vkoAbodeOrderBoard.h"
#include "runtime/pulFormat.h"
#include <map>
#include <optional>
#include "orders/hotel/vkoAbodeOrderReservationDlg.h"
#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"
#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/hotel/vkoAbodeOrderStopSale.h"
#include "framework/garCommonClientDm.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "orders/nonstandard/vkoAbodeNonstandardServiceFrm.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "protocol/protTourServices.h"
#include "testkit/OrderBoxTestKit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulApplication.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "controls/pulVclUtils.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcWebLinkEdit.h"
#include "tourism/common/vkcWebLinks.h"
#include <QTest>
#include "runtime/pulVariants.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulCodePage.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulGridTyping.h"
#include "tourism/common/vkcCommonLookups.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "orders/hotel/tests/HotelTestDays.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/boxes/vkoReservationResults.h"
#include "orders/model/vkoOrderDetailTexts.h"

struct TAbodeBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"abode_box"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  // The lines of the save's check protocols shown.
  std::vector<std::string> Protocols;
  // How message boxes are answered (the first button found), and the boards.
  std::vector<std::string> Answers{"OK", "Yes"};
  std::function<void(TvkcDateGridSelectionDialog&)> OnBoard;
  std::function<void(TvkcAbodeResourceTouristListDialog&)> OnTouristList;
  // A test's own answer to a form, before the fixture's (True: answered).
  std::function<bool(TpulForm&)> OnForm;
  int AvoidanceDialogs = 0;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  std::shared_ptr<IrotDispatch> Root, BookModule;
  TrotLinkData Link;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    // The tour-operator module's calls go to the stand-in as the logged-in administrator.
    Root = Server.Server->NewRoot();
    Link = LogIn(*Root, "admin", "admin");
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    BookModule = std::dynamic_pointer_cast<IrotDispatch>(Root->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      Args[0] = WriteLinkData(Link);
      BookModule->Invoke(Call.DispID, Args, protByRefFlags(Call));
    };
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
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    // The tourism layer's questions as the program asks them.
    ConfirmWarningHook() = [](const std::string& Text, int32_t) { return ConfirmWarning(Text); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    SetModalFormTestHook([this](TpulForm& F) {
      if (OnForm && OnForm(F)) return;
      if (PassOverSaveChecks(F, {.CancelWhenBlocked = true, .Protocols = &Protocols})) return;
      if (auto* Avoidance = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
        ++AvoidanceDialogs;
        Avoidance->resize(760, 500);
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(Avoidance, "AbodeOrderAvoidance").empty());
        return Avoidance->bOKClick();
      }
      if (auto* List = dynamic_cast<TvkcAbodeResourceTouristListDialog*>(&F)) {
        if (OnTouristList) return OnTouristList(*List);
        ADD_FAILURE() << "unexpected tourist list";
        return List->bCancel->click();
      }
      if (auto* Board = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
        if (OnBoard) return OnBoard(*Board);
        ADD_FAILURE() << "unexpected board";
        return Board->bCancel->click();
      }
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      for (const std::string& B : Answers)
        if (auto* Button = F.findChild<TpulButton*>(QString::fromStdString(B))) {
          Button->click();
          return;
        }
    });
  }
  void TearDown() override {
    // The forms a test closed go while the editor their frames were bound to still lives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Editor.reset();
    ConfirmWarningHook() = nullptr;
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    OrderBookModuleHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TvkoOrderBookAbodeOrderEditBox* OpenHotelBox() {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 101 && Editor->NavigateTo(A))
        return dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Editor->GetCurrentOrderBox());
    return nullptr;
  }
  // The book open in the editor, shown, on its hotel box (nil when the book does not open).
  TvkoOrderBookAbodeOrderEditBox* OpenBookBox(int32_t BookId) {
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    return OpenHotelBox();
  }
  // A new order without contract of book 1001 by a user who holds every right: hotel 1, standard
  // room, 11 to 15 January, set 1; the one-off contract or card is next.
  TvkoOrderBookAbodeOrderEditBox* NewOrderWithoutContract() {
    TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
    if (!Box) return nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    if (!Editor->AddNewOrder()) return nullptr;
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    Box->eIsNonStandard->click();
    Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
    return Box;
  }
  // A new hotel order of book 1001 in its box: hotel 1, standard room, From to Till January.
  TvkoOrderBookAbodeOrderEditBox* NewOrder(int From, int Till) {
    TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
    if (!Box || !Editor->AddNewOrder()) return nullptr;
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(From))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(Till))), true);
    return Box;
  }
  // A new hotel order of book 1001 to be booked from the quota: 20 to 24 January.
  TvkoOrderBookAbodeOrderEditBox* NewOrderToBook() { return NewOrder(20, 24); }
  // A new hotel order of book 1001 (11 to 15 January, set 1) with a double room: its first place
  // the book's adult, breakfast for the four nights.
  TvkoOrderBookAbodeOrderEditBox* NewOrderWithRoom() {
    TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
    if (!Box) return nullptr;
    Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
    std::string Error;
    EXPECT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
    return Box;
  }
  // What the box wrote is applied, as moving to another row in a grid would.
  void Settle() {
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    for (TpulCustomDataFrame* F : {Access->GetAbodeOrderPacketDataFrame(), Access->GetAbodeOrderTouristServiceDataFrame(),
                                   Access->GetAbodeOrderPlaceDataFrame(), Access->GetAbodeOrderRoomServiceDataFrame(),
                                   Access->GetAbodeOrderRoomDataFrame()})
      if (F->IsEditing()) {
        ASSERT_TRUE(F->Apply());
      }
  }
  // The book saved: "" when it was, else the refusal (raised, or the last message shown).
  std::string SaveRefusal() {
    Messages.clear();
    Protocols.clear();
    try {
      if (Editor->Apply()) return {};
    } catch (const std::exception& E) {
      return E.what();
    }
    if (!Messages.empty()) return Messages.back();
    std::string Checks;
    for (const std::string& P : Protocols) Checks += P + "\n";
    return Checks.empty() ? std::string("refused silently") : Checks;
  }
  // A packet board's runs: packet, first day (January), nights, cluster state, confirmation.
  struct TRun {
    int32_t Packet, FirstDay, Days, State;
    Variant Confirmed;
  };
  static std::unique_ptr<TgarCustomClientDataSet> PacketRuns(const std::vector<TRun>& List) {
    auto Runs = CreateAbodeClasterDataSet(0);
    for (const TRun& R : List) {
      Runs->Append();
      Runs->FieldByName("AbodePacketId")->SetAsInteger(R.Packet);
      Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Jan(R.FirstDay))));
      Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Jan(R.FirstDay + R.Days - 1))));
      Runs->FieldByName("OrderAmount")->SetAsInteger(R.Days);
      Runs->FieldByName("ClasterState")->SetAsInteger(R.State);
      Runs->FieldByName("IsConfirmed")->SetValue(R.Confirmed);
      Runs->Post();
    }
    return Runs;
  }
  using TPlaces = std::vector<std::tuple<int32_t, int32_t, std::vector<int32_t>>>;
  // The current room's places as (tourist type, tourist, packets; an annulled packet negative),
  // read on cursors of their own: moving the frames' cursors recalculates the order.
  TPlaces RoomPlaces() {
    Settle();
    TDataSet* Places = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderPlaceDataFrame()->GetDataSet();
    TPlaces Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) {
      std::vector<int32_t> Ids;
      TpulClientDataSet Rows;
      Rows.SetDataSetField(dynamic_cast<TDataSetField*>(Clone.FieldByName("vko_AbodeOrderPacket")));
      Rows.Open();
      for (Rows.First(); !Rows.Eof(); Rows.Next())
        Ids.push_back(VarToIntOrZero(Rows.FieldByName("AbodePacketId")->Value()) * (VarToBoolDef(Rows.FieldByName("IsAvoided")->Value(), false) ? -1 : 1));
      Rows.Close();
      Rows.SetDataSetField(nullptr);
      std::sort(Ids.begin(), Ids.end());
      Got.emplace_back(VarToIntOrZero(Clone.FieldByName("TouristTypeId")->Value()), VarToIntOrZero(Clone.FieldByName("TouristId")->Value()), Ids);
    }
    return Got;
  }
  int64_t Count(const std::string& Sql) { return Server.Server->Database().Query(Sql).Rows[0][0].AsInt64(); }
  // A hotel place without a tourist is an error of the save's checks: a new adult of the book takes
  // every place of the order's rooms still empty.
  void SeatAdultInEmptyPlaces() {
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
    ASSERT_TRUE(TouristFrame->New());
    TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванов Пётр");
    TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(1985, 3, 1))));
    ASSERT_TRUE(TouristFrame->Apply());
    const Variant Adult = TouristFrame->GetDataSet()->FieldByName("Id")->Value();
    TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
    TDataSet* Places = PlaceFrame->GetDataSet();
    TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    std::vector<Variant> RoomIds;
    {
      TpulClientDataSet Clone;
      Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
      for (Clone.First(); !Clone.Eof(); Clone.Next()) RoomIds.push_back(Clone.FieldByName("Id")->Value());
    }
    for (const Variant& RoomId : RoomIds) {
      // Seating a place edits its room: applied before another room is located.
      Settle();
      ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
      // The empty places, found on a cursor of their own: each apply moves the frame's.
      std::vector<Variant> Empty;
      {
        TpulClientDataSet Clone;
        Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
        for (Clone.First(); !Clone.Eof(); Clone.Next())
          if (Clone.FieldByName("TouristId")->Value().IsNull()) Empty.push_back(Clone.FieldByName("Id")->Value());
      }
      for (const Variant& Id : Empty) {
        ASSERT_TRUE(Places->Locate("Id", Id, 0));
        ASSERT_TRUE(PlaceFrame->Edit());
        Places->FieldByName("TouristId")->SetValue(Adult);
        ASSERT_TRUE(PlaceFrame->Apply());
      }
    }
  }
};

inline Variant Field(TDataSet* D, const char* Name) { return D->FieldByName(Name)->Value(); }

// The annulment of single rows as the program runs it: the annulment dialogs, the annulment's
// errors kept, every right granted (the administrator may annul orders of any supplier).
struct TAbodeRowAvoidTest : TAbodeBoxTest {
  std::vector<std::string> Errors;
  void SetUp() override {
    TAbodeBoxTest::SetUp();
    InitializeOrderBookAvoidanceDialogs();
    AvoidErrorHook() = [this](const std::string& Text) { Errors.push_back(Text); };
    OrderBookRightHook() = [](const std::string&) { return true; };
  }
  void TearDown() override {
    AvoidErrorHook() = nullptr;
    OrderBookRightHook() = nullptr;
    FinalizeOrderBookAvoidanceDialogs();
    TAbodeBoxTest::TearDown();
  }
  // The hotel order of a book in a fresh editor: book 1521's confirmed one by default (Id 2), book
  // 1520's new one (Id 1).
  TvkoOrderBookAbodeOrderEditBox* Open(int BookId = 2) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(BookId);
    if (!Box || !Box->LocateOrder(Variant(1))) return nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->OnMayEditPast = [] { return true; };
    return Box;
  }
  bool Locate(TpulCustomDataFrame* (IvkoOrderBookDataFrameAccess::*FrameOf)(), int Id) {
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    return ((*Access).*FrameOf)()->GetDataSet()->Locate("Id", Variant(Id), 0);
  }
  std::string LastError() const {
    return (Errors.empty() ? std::string() : Errors.back()) + (Messages.empty() ? std::string() : Messages.back());
  }
  // Annuls the row of the kind where the frames stand, through the annulment dialog.
  void Avoid(TvkoOrderBookAbodeOrderEditBox* Box, int32_t Kind) {
    Errors.clear();
    AvoidanceDialogs = 0;
    ASSERT_TRUE(Box->AvoidRow(Kind)) << LastError();
    EXPECT_EQ(AvoidanceDialogs, 1) << "the penalty is confirmed in the annulment dialog";
    // Annulled once: the row cannot be annulled again.
    EXPECT_FALSE(Box->CanAvoidRow(Kind));
  }
};

// A line written into a level of the current room or place, as the boards write them.
inline void AddLine(TpulCustomDataFrame* Lines, std::initializer_list<std::pair<const char*, Variant>> Values) {
  ASSERT_TRUE(Lines->New());
  for (const auto& [Name, Value] : Values) Lines->GetDataSet()->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(Lines->Apply());
}
