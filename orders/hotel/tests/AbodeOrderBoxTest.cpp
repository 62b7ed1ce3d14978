// The accommodation box in the order book editor over the stand-in in process: a new hotel order
// of a demo book built through its header (each change clearing what depends on it), a room of a
// placing of the hotel set with its places, tourists and necessary packets, and the book saved.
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
#include "orders/hotel/vkcHotelSetLoad.h"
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

namespace {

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

Variant Field(TDataSet* D, const char* Name) { return D->FieldByName(Name)->Value(); }

// Every text of the view's rows and every caption fits its column as shown.
void ExpectTextsFit(TgarGridDBTableView* V) {
  TgarGridDBDataController* Ctl = V->DataController();
  const QFontMetrics Cells(V->font()), Head(V->header()->font());
  for (int L = 0; L < Ctl->ColumnCount(); ++L) {
    TgarGridColumn* C = Ctl->Column(L);
    if (!C->Visible || V->header()->isSectionHidden(L)) continue;
    const int Shown = V->header()->sectionSize(L);
    EXPECT_GE(Shown, Head.horizontalAdvance(QString::fromStdString(C->EffectiveCaption()))) << C->EffectiveCaption();
    if (C->EditKind == ekCheck) continue;
    for (int R = 0; R < Ctl->RecordCount(); ++R) {
      const std::string Text = Ctl->GetDisplayText(R, C);
      EXPECT_GE(Shown, Cells.horizontalAdvance(QString::fromStdString(Text)) + 8) << C->EffectiveCaption() << ": " << Text;
    }
  }
}

}  // namespace

TEST_F(TAbodeBoxTest, AHotelOrderIsBuiltThroughItsHeaderAndRooms) {
  // Set 92 of the same hotel makes two packets necessary on the same days: its rooms cannot be booked.
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hotelset (Id, HotelId, ShortName) VALUES (92, 1, 'Ошибочный');"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (920, 92, 0.5, 0.5);"
      "INSERT INTO vkc_hsroomplacinglist (Id, HotelSetId, HotelRoomCategoryId, RoomPlacingId) VALUES (920, 92, 11, 21);"
      "INSERT INTO vkc_hsabodepacketlist (Id, HotelSetId, IsNecessary, AbodePacketId) VALUES (920, 92, 1, 31), (921, 92, 1, 35);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(0).toStdString(), "Проживание");
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  ASSERT_TRUE(Order->State() == dsInsert || Order->State() == dsEdit);
  EXPECT_TRUE(Field(Order, "HotelId").IsNull());

  // The header, step by step: each change clears what depends on it.
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(10))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(14))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelSetId")), 1);
  // The placings a room's cell offers for the stay.
  auto Offered = [&] {
    int N = 0;
    for (int Placing = 20; Placing < 30; ++Placing) N += Box->RoomPlacingOffered(Variant(Placing)) ? 1 : 0;
    return N;
  };
  ASSERT_EQ(Offered(), 2);  // the set's placings of the standard room
  EXPECT_TRUE(Box->bAddRoom->isEnabled());
  // A new from date clears the till date; a new till date the set; a new hotel the category.
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  EXPECT_TRUE(Field(Order, "EndDate").IsNull());
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  EXPECT_TRUE(Field(Order, "HotelSetId").IsNull());
  EXPECT_EQ(Offered(), 0);
  EXPECT_FALSE(Box->bAddRoom->isEnabled());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_EQ(Offered(), 2);

  // A room that fails half way (its places are applied, its packets refused) is taken back alone.
  std::string Error;
  Box->eHotelSetId->SetEditValueAsTyped(Variant(92), true);
  ASSERT_EQ(Offered(), 1);
  EXPECT_FALSE(Box->AddRoom(Variant(21), Error));
  EXPECT_NE(Error.find("На одну и ту же дату назначены несколько обязательных пакетов!"), std::string::npos) << Error;
  EXPECT_EQ(Box->RoomCount(), 0);
  // "Отправлено" waits for a room: before it the order has nothing to send to its hotel.
  EXPECT_FALSE(static_cast<TvkoOrderItemEditBox*>(Box)->CanChangeSentToSupplier());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_EQ(Offered(), 2);

  // The book gets an infant, who fits no place of the double room but may stay without a place.
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = TouristFrame->GetDataSet()->FieldByName("Id")->Value();

  // A double room: two main places, the book's tourists seated by age, breakfast necessary.
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  EXPECT_EQ(Box->RoomCount(), 1);
  EXPECT_TRUE(static_cast<TvkoOrderItemEditBox*>(Box)->CanChangeSentToSupplier());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);  // the set's check-in
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  EXPECT_EQ(Places->RecordCount(), 2);
  // The book's one tourist (an adult) takes the first place; no one is left for the second.
  {
    TpulClientDataSet Seats;
    Seats.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    Seats.First();
    EXPECT_EQ(VarToIntOrZero(Field(&Seats, "TouristId")), 10001);
    Seats.Next();
    EXPECT_TRUE(Field(&Seats, "TouristId").IsNull());
  }
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  ASSERT_GE(Packets->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "AbodePacketId")), 31);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "OrderAmount")), 4);
  // The places show their tourists by name, as the book's tourists list has them.
  const std::string Adult = [&] {
    TpulClientDataSet T;
    T.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetTouristDataFrame()->GetDataSet()), true);
    EXPECT_TRUE(T.Locate("Id", Variant(10001), 0));
    return T.FieldByName("FullName_multilanguage")->AsString();
  }();
  ASSERT_FALSE(Adult.empty());
  EXPECT_EQ(Box->TouristName(Variant(10001)), Adult);
  EXPECT_EQ(Box->TouristName(Variant(999999)), "");
  auto PlaceText = [&](int Row, const char* Field) {
    auto* Ctl = Box->gbvVko_abodeordertourist->DataController();
    return Ctl->GetDisplayText(Row, Ctl->ColumnByFieldName(Field));
  };
  ASSERT_EQ(Box->gbvVko_abodeordertourist->DataController()->RecordCount(), 2);
  EXPECT_EQ(PlaceText(0, "TouristId"), Adult);
  EXPECT_EQ(PlaceText(1, "TouristId"), "");
  // The header is frozen while the order has rooms.
  EXPECT_TRUE(Box->eHotelId->Properties()->ReadOnly());
  // The set allows children under 2 without a place.
  EXPECT_TRUE(Box->bAddTouristNP->isVisibleTo(Box));
  EXPECT_NE(Box->bAddTouristNP->toolTip().toStdString().find("Разрешено бронирование на туриста без места"), std::string::npos);
  // The infant without a place, with the breakfast of the room; nobody is left for a second one.
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  EXPECT_EQ(Places->RecordCount(), 3);
  EXPECT_TRUE(VarSameValues(Field(Places, "TouristId"), Infant));
  EXPECT_EQ(VarToIntOrZero(Field(Places, "TouristTypeId")), 2);
  // The place without a place reads as such, and shows its tourist.
  ASSERT_EQ(Box->gbvVko_abodeordertourist->DataController()->RecordCount(), 3);
  EXPECT_EQ(PlaceText(2, "IsAdditional"), "(Без места)");
  EXPECT_EQ(PlaceText(2, "TouristTypeId"), "Без места");
  EXPECT_EQ(PlaceText(2, "TouristId"), "Иванова Алиса");
  EXPECT_FALSE(Box->AddNoPlaceTourist(Error));
  EXPECT_EQ(Error, "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
  EXPECT_EQ(Places->RecordCount(), 3);
  // "Удалить туриста без места" stands for the infant's place only; in a new order his place goes
  // with its lines without a question, and he may be seated again.
  {
    Settle();
    Box->UpdateReservedState();
    EXPECT_TRUE(Box->bDeleteTouristNP->isVisibleTo(Box));
    ASSERT_TRUE(Places->Locate("TouristId", Infant, 0));
    Box->UpdateAvoidButtons();
    EXPECT_TRUE(Box->bDeleteTouristNP->isEnabled());
    Messages.clear();
    Box->bDeleteTouristNP->click();
    QApplication::processEvents();
    Settle();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(Places->RecordCount(), 2);
    EXPECT_FALSE(Places->Locate("TouristId", Infant, 0));
    Places->First();
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bDeleteTouristNP->isEnabled()) << "an adult's place is no tourist's without a place";
    EXPECT_FALSE(Box->DeleteNoPlaceTourist());
    EXPECT_EQ(Places->RecordCount(), 2);
    ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
    EXPECT_EQ(Places->RecordCount(), 3);
  }
  // A placing the set does not sell is refused, and the room booked before stays.
  EXPECT_FALSE(Box->AddRoom(Variant(23), Error));
  EXPECT_EQ(Error, "Вариант размещения не входит в набор услуг объекта размещения");
  EXPECT_EQ(Box->RoomCount(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderEditBox").empty());
  // The rooms and places show their texts whole, and the places all their columns without scrolling.
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(
                0, Box->gbvVko_abodeorderroom->DataController()->ColumnByFieldName("DesiredRoomNumber")),
            "1 (желательно)");
  const QModelIndex PlacingCell = GridCell(*Box->gbvVko_abodeorderroom, 0, Box->gbvVko_abodeorderroomCurrentRoomPlacing);
  EXPECT_EQ(PlacingCell.data().toString().toStdString(), "DBL");
  // The placing's name stands at the cell's left, in sight (as a number it stood past the view's edge).
  EXPECT_EQ(PlacingCell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
  ExpectTextsFit(Box->gbvVko_abodeorderroom);
  ExpectTextsFit(Box->gbvVko_abodeordertourist);
  EXPECT_EQ(Box->gbvVko_abodeordertourist->horizontalScrollBar()->maximum(), 0);

  // Saved: the order with its room, places and packets reach the server.
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCategoryId = 11"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 AND r.RoomPlacingId = 21"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId "
                  "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1"),
            3);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 AND k.AbodePacketId = 31 AND k.OrderAmount = 4"),
            3);
  // Every row of the new order names the order's own Id, not the key the client gave it.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId "
                  "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND p.AbodeOrderId = o.Id"),
            3);
}

// Book 1001 given a flight to the Sochi airport that no transfer serves: the first save of a new
// hotel order offers the transfer (asked once, after the save); declined, none is created.
TEST_F(TAbodeBoxTest, TheFirstSaveOfANewHotelOrderOffersTheTransferFromTheFlight) {
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute(
        "INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, DeparturePointId, ArrivalPointId, "
        "ArrivalPortId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId, TripId, TransportClassId, "
        "TQCalcRoundTripByDeparturePrice) VALUES (39001, 1001, 9, 43, 0, 11, 7, 1, 46300, 46300.375, 46300.5, 44, 501, 1, 0)");
    // Its seat (an order whose seats are all annulled, or that has none, counts as annulled).
    Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved) "
               "VALUES (39001, 39001, 10001, 1, 0, 0, 1)");
  }
  std::vector<std::string> Offers;
  OnForm = [&Offers](TpulForm& F) {
    auto* L = F.findChild<QLabel*>("Message");
    if (!L || !L->text().contains("трансфера?")) return false;
    Offers.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("Cancel")) B->click();
    return true;
  };
  const int64_t Transfers = Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1001");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  // The tour's transfer points offer a group transfer from the airport to the hotel.
  int Searches = 0;
  Box->OnFindOfferedTransfer = [&Searches](TDataSet&, TDataSet& Transp, bool& Group, bool& Individual, Variant& Direction) {
    ++Searches;
    EXPECT_EQ(Transp.FieldByName("Id")->AsInteger(), 39001);
    Group = true;
    Individual = false;
    Direction = Variant(int32_t(2));
    return true;
  };
  SeatAdultInEmptyPlaces();
  // Posted into the book as leaving it does: the book was stored before, so the server moves its
  // annulment date for the new order.
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(std::count(Messages.begin(), Messages.end(), "Дата аннуляции будет скорректирована после сохранения заявки."), 1);
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // The offer runs after the save's message.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  EXPECT_EQ(Searches, 1);
  EXPECT_EQ(Offers, std::vector<std::string>{"Создать заказ группового трансфера?"});
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1001"), Transfers);
}

// An availability request adds a hotel order through the book: the new order's box takes the hotel.
TEST_F(TAbodeBoxTest, ARequestAddsAHotelOrderForItsHotel) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  auto Editing = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_TRUE(Editing);
  IInterface* Added = nullptr;
  Editing->AddAbodeOrder(Variant(1), Added);
  EXPECT_EQ(Added, static_cast<IvkoOrderBookAbodeorderBox*>(Box));
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_TRUE(Order->State() == dsInsert || Order->State() == dsEdit);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  Editor->GetDataFrame()->Cancel();
}

TEST_F(TAbodeBoxTest, PacketsAndServicesAreChosenOnTheBoards) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  ASSERT_EQ(Packets->RecordCount(), 1);
  ASSERT_TRUE(Box->bPackets->isEnabled());

  // "Пакеты..." opens the board of the place's packets over the set: breakfast and half board, the
  // stored breakfast as the run it starts with; OK gives it back unchanged.
  int Boards = 0;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор пакетов");
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    EXPECT_EQ(G.View->RowCount(), 2);
    EXPECT_EQ(G.GetClasterStorage()->GetAllClasters().size(), 1u);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderPacketBoard").empty());
    D.bOK->click();
  };
  Box->bPackets->click();
  QApplication::processEvents();
  EXPECT_EQ(Boards, 1);
  ASSERT_EQ(Packets->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "AbodePacketId")), 31);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Packets, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);
  if (Packets->FindField("NeedHistoryLog")) {
    EXPECT_FALSE(VarToBoolDef(Field(Packets, "NeedHistoryLog"), true));
  }

  // The runs a board confirms replace the place's packets: breakfast shortened to two nights and
  // half board added on request for the last two. A "no" to the half board's question keeps
  // everything; a "yes" writes both and marks the order as knowingly unconfirmed.
  auto Runs = CreateAbodeClasterDataSet(0);
  struct Run {
    int32_t Packet, First, Days, State;
    Variant Confirmed;
  } Wanted[] = {{31, 11, 2, 2, Variant::Null()}, {35, 13, 2, 1, Variant(false)}};
  for (const Run& R : Wanted) {
    Runs->Append();
    Runs->FieldByName("AbodePacketId")->SetAsInteger(R.Packet);
    Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Jan(R.First))));
    Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Jan(R.First + R.Days - 1))));
    Runs->FieldByName("OrderAmount")->SetAsInteger(R.Days);
    Runs->FieldByName("ClasterState")->SetAsInteger(R.State);
    Runs->FieldByName("IsConfirmed")->SetValue(R.Confirmed);
    Runs->Post();
  }
  const struct {
    const char* Answer;
    bool Merged;
    int Lines;
  } Cases[] = {{"Cancel", false, 1}, {"OK", true, 2}};
  for (const auto& C : Cases) {
    Messages.clear();
    Answers = {C.Answer};
    EXPECT_EQ(Box->ApplyPacketBoardResult(*Runs), C.Merged) << C.Answer;
    ASSERT_EQ(Messages.size(), 1u) << C.Answer;
    EXPECT_EQ(Messages[0], "Заказ пакета HB требует подтверждения. Продолжить?");
    EXPECT_EQ(Packets->RecordCount(), C.Lines) << C.Answer;
  }
  Answers = {"OK", "Yes"};
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IgnoreValidateOnIsNeedConfirm"), false));
  std::vector<std::tuple<int32_t, int32_t, double>> Got;
  for (Packets->First(); !Packets->Eof(); Packets->Next())
    Got.emplace_back(VarToIntOrZero(Field(Packets, "AbodePacketId")), VarToIntOrZero(Field(Packets, "OrderAmount")),
                     std::round((VarToFloatOrZero(Field(Packets, "BeginDate")) - Jan(0)) * 24) / 24);
  using T = std::tuple<int32_t, int32_t, double>;
  EXPECT_EQ(Got, (std::vector<T>{{31, 2, 11 + 14.0 / 24}, {35, 2, 13 + 14.0 / 24}}));

  // Each packet brings the services the set puts in it as the place's tourist services, over its
  // days (whole days); the room's apply marks the stay's first-day service in the first packet (the
  // set's meals start with the dinner, so the breakfast) and its last-day one in the last packet.
  TDataSet* Services = Access->GetAbodeOrderTouristServiceDataFrame()->GetDataSet();
  auto PacketServices = [&] {
    // packet, service, first day, last day, amount, mark
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> Lines;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (!Field(Services, "AbodeOrderPacketId").IsNull())
        Lines.emplace_back(VarToIntOrZero(Field(Services, "AbodePacketId")), VarToIntOrZero(Field(Services, "ServiceId")),
                           int32_t(VarToFloatOrZero(Field(Services, "BeginDate")) - Jan(0)),
                           int32_t(VarToFloatOrZero(Field(Services, "EndDate")) - Jan(0)),
                           VarToIntOrZero(Field(Services, "OrderAmount")), VarToIntOrZero(Field(Services, "FirstLast")));
    std::sort(Lines.begin(), Lines.end());
    return Lines;
  };
  using S = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
  EXPECT_EQ(PacketServices(), (std::vector<S>{{31, 76, 11, 12, 2, 0}, {35, 76, 13, 14, 2, 0}, {35, 77, 13, 14, 2, 0}}));
  // The set makes the resort fee necessary for every tourist with a place: the place has it as a
  // typed line (service, first day, last day, amount, necessary), from the day after arrival since
  // the set's first-day services do not include it.
  auto TypedServices = [&] {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>> Lines;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (Field(Services, "AbodeOrderPacketId").IsNull())
        Lines.emplace_back(VarToIntOrZero(Field(Services, "ServiceId")), int32_t(VarToFloatOrZero(Field(Services, "BeginDate")) - Jan(0)),
                           int32_t(VarToFloatOrZero(Field(Services, "EndDate")) - Jan(0)), VarToIntOrZero(Field(Services, "OrderAmount")),
                           VarToBoolDef(Field(Services, "IsNecessary"), false));
    return Lines;
  };
  EXPECT_EQ(TypedServices(), (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>>{{75, 12, 14, 3, true}}));
  TpulCustomDataFrame* RoomRows = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(RoomRows->Edit());
  ASSERT_TRUE(RoomRows->Apply());
  EXPECT_EQ(PacketServices(), (std::vector<S>{{31, 76, 11, 12, 2, 1}, {35, 76, 13, 14, 2, 2}, {35, 77, 13, 14, 2, 0}}));

  // The tourist's services: the set's services for the adult's place, chosen on their board.
  ASSERT_TRUE(Box->bTouristServices->isEnabled());
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор услуг");
    EXPECT_GE(D.Frame->Grid->View->RowCount(), 1);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderServiceBoard").empty());
    D.bOK->click();
  };
  Box->bTouristServices->click();
  QApplication::processEvents();
  EXPECT_EQ(Boards, 2) << (Messages.empty() ? std::string() : Messages.back());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBoxWithPackets").empty());

  // Saved with its packets.
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorder o ON o.Id = p.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND k.AbodePacketId = 35 AND k.OrderAmount = 2"),
            1);
  // With their packets' services and marks.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorder o ON o.Id = s.AbodeOrderId "
                  "JOIN vko_abodeorderpacket k ON k.Id = s.AbodeOrderPacketId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND k.AbodePacketId = s.AbodePacketId AND ((s.AbodePacketId = 31 AND s.ServiceId = 76 AND s.FirstLast = 1) "
                  "OR (s.AbodePacketId = 35 AND s.ServiceId = 76 AND s.FirstLast = 2) "
                  "OR (s.AbodePacketId = 35 AND s.ServiceId = 77 AND s.FirstLast IS NULL))"),
            3);
}

// The box hosts a reservation variants grid as its owner: it keeps no variants, offers or lines of
// its own, leaves no request mode, shows prices in the book's currency, and books a variant picked
// there through its reservation board, starting on the variant's quota line.
TEST_F(TAbodeBoxTest, TheBoxAnswersAVariantsGridAsItsOwnerAndBooksTheVariantPicked) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  IvkoAbodeReservationDialogOwner* Owner = nullptr;
  ASSERT_TRUE(GetParentInterface(static_cast<QWidget*>(Box->gbvVko_abodeorderroom), Owner));
  EXPECT_EQ(dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Owner), Box);
  EXPECT_EQ(Owner->GetReserveManager(), nullptr);
  EXPECT_EQ(Owner->GetReservationVariants(), nullptr);
  EXPECT_EQ(Owner->GetTouristsPerRoom(), 0);
  EXPECT_FALSE(Owner->GetRequestMode());
  EXPECT_TRUE(Owner->ConfirmLeaveRequestMode(false));
  EXPECT_FALSE(Owner->ConfirmLeaveRequestMode(true));
  TvkoReservationVariantsGridInfo Info;
  Info.ShowAllOffers = false;
  Owner->GetGridInfo(Info);
  EXPECT_TRUE(Info.ShowAllOffers);
  EXPECT_FALSE(Info.SingleGridLines);
  Variant Currency, Rule;
  GetOrderBookExchangeRuleParam(Editor->BookInterface())->GetExchangeRuleParams(Currency, Rule);
  EXPECT_TRUE(VarSameValues(Info.CurrencyId, Currency)) << VarToStr(Info.CurrencyId);
  // The board is asked for the hotel's booking on the variant's line; it books nothing here.
  const TvkoAbodeReservationDialogRun Saved = AbodeReservationDialogHook();
  std::vector<TvkoAbodeReservationRequest> Asked;
  AbodeReservationDialogHook() = [&](TvkoOrderBookAbodeOrderEditBox&, const TvkoAbodeReservationRequest& R) {
    Asked.push_back(R);
    return Variant::Null();
  };
  TvkoAbodeVariantReservation Variant7;
  Variant7.HotelQuotaId = Variant(7);
  Variant7.HotelVisitTimetableId = Variant(3);
  Owner->MakeReservation(Variant7);
  AbodeReservationDialogHook() = Saved;
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelId), 1);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelQuotaId), 7);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelVisitTimetableId), 3);
  EXPECT_NEAR(Asked[0].BeginDate, Jan(20), 1e-6);
  EXPECT_EQ(Box->RoomCount(), 0);
}

namespace {

// The offers of an order structure's dataset as "placing: packets of each place" ("21: 31/7 31/7":
// placing 21, two places, each with packet 31 for seven days; "-" a place without packets).
std::vector<std::string> StructureOffers(TDataSet& Offers) {
  std::vector<std::string> Got;
  if (!Offers.Active()) return Got;
  TpulClientDataSet O;
  O.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(&Offers), true);
  for (O.First(); !O.Eof(); O.Next()) {
    std::string Line = VarToStr(O.FieldByName("RoomPlacingId")->Value()) + ":";
    EachNested(O, "vkc_ACTOfferPlace", [&](TDataSet& P) {
      std::string Packets;
      EachNested(P, "vkc_ACTOfferPacket", [&](TDataSet& K) {
        Packets += (Packets.empty() ? "" : "+") + VarToStr(K.FieldByName("AbodePacketId")->Value()) + "/" +
                   VarToStr(K.FieldByName("OrderAmount")->Value());
      });
      Line += " " + (Packets.empty() ? std::string("-") : Packets);
    });
    Got.push_back(Line);
  }
  std::sort(Got.begin(), Got.end());
  return Got;
}

}  // namespace

// The hotel reservation dialog's data as the box builds it: without offers, its hotel set's offers
// of the stay, one per placing of the category, each place with the set's necessary breakfast for
// the nights (the set's other packet is not necessary); with offers, the chosen ones (all with the
// record's flag, none without); a stay without a set has none.
TEST_F(TAbodeBoxTest, TheReservationDialogDataHoldsTheSetsOffersOfTheStayWithTheirPackets) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TvkoAbodeReservationDataRecord R;
  R.HotelSetId = Variant(1), R.RoomCategoryId = Variant(11);
  R.BeginDate = Jan(20), R.EndDate = Jan(24);
  TpulClientDataSet Target;
  EXPECT_TRUE(Box->BuildReservationDialogData(R, Target, nullptr, nullptr)) << "the set asks for a packet over the stay";
  const std::vector<std::string> SetOffers = StructureOffers(Target);
  EXPECT_EQ(SetOffers, (std::vector<std::string>{"21: 31/4 31/4", "22: 31/4"}));
  // The offers given: copied all with the record's flag, none without it.
  for (bool All : {true, false}) {
    SCOPED_TRACE(All ? "all offers" : "none chosen");
    R.AllOffers = All;
    TpulClientDataSet Copy;
    Box->BuildReservationDialogData(R, Copy, &Target, nullptr);
    EXPECT_EQ(StructureOffers(Copy), All ? SetOffers : std::vector<std::string>{});
  }
  // One placing asked for: its offer alone.
  R.AllOffers = false;
  R.RoomPlacingId = Variant(22);
  TpulClientDataSet One;
  Box->BuildReservationDialogData(R, One, nullptr, nullptr);
  EXPECT_EQ(StructureOffers(One), (std::vector<std::string>{"22: 31/4"}));
  R.HotelSetId = Variant::Null();
  TpulClientDataSet None;
  EXPECT_FALSE(Box->BuildReservationDialogData(R, None, nullptr, nullptr));
  EXPECT_EQ(StructureOffers(None), std::vector<std::string>{});
}

TEST_F(TAbodeBoxTest, RoomsAreBookedFromTheHotelsQuotaAndHeldUntilReleased) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
  EXPECT_TRUE(Box->CanCancelOrderEdit()) << "a new order's header alone may be cancelled";
  auto Holds = [&](const char* Where) {
    return Count(std::string("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE HotelQuotaId = 7 AND ") + Where);
  };

  // The dialog offers the quota's lines (visit timetable and placing) with the rooms left; two
  // double rooms are booked from the free arrival.
  int Dialogs = 0;
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    ++Dialogs;
    EXPECT_NE(D.windowTitle().toStdString().find("Стоимость и оформление заказа: "), std::string::npos);
    // The two placings of the standard room on the free arrival; the weekly timetable offers only
    // its seven nights.
    EXPECT_EQ(D.OfferCount(), 2);
    EXPECT_EQ(D.MasterCellText(0, "gvMasterHotelQuotaName").rfind("Квота сезона", 0), 0u);
    EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "5");
    EXPECT_EQ(D.MasterCellText(0, "gvMasterReservationKind"), "Из квоты");
    EXPECT_FALSE(D.gvTourists->isVisible()) << "the book's tourists are seated after the booking";
    EXPECT_EQ(D.RoomQuantity(0), 1) << "one room on the first line to start with";
    // The dialog's data: the box's offers of its quota's set for the stay, with their breakfast.
    EXPECT_EQ(StructureOffers(*D.DlgData->Structure), (std::vector<std::string>{"21: 31/4 31/4", "22: 31/4"}));
    D.SetRoomQuantity(0, 9);
    EXPECT_EQ(D.RoomQuantity(0), 5) << "more rooms than left, and the free arrival books nothing by request";
    D.SetRoomQuantity(0, 2);
    EXPECT_EQ(D.ChosenRooms(), 2);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationDialog").empty());
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Dialogs, 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  EXPECT_EQ(Box->RoomCount(), 2);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), 7);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelSetId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(20) + 14.0 / 24, 1e-6);
  EXPECT_EQ(Holds("Released = 0"), 2) << "the stand-in holds the rooms";
  // The book's one tourist has the first place; the set's breakfast on every place.
  {
    TpulClientDataSet Rooms;
    Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()), true);
    int Seated = 0, Places = 0;
    for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) {
      TpulClientDataSet P;
      P.SetDataSetField(dynamic_cast<TDataSetField*>(Rooms.FieldByName("vko_AbodeOrderPlace")));
      P.Open();
      for (P.First(); !P.Eof(); P.Next()) {
        ++Places;
        if (!P.FieldByName("TouristId")->IsNull()) ++Seated;
      }
      P.Close();
      P.SetDataSetField(nullptr);
    }
    EXPECT_EQ(Places, 4);
    EXPECT_EQ(Seated, 1) << "a tourist is seated once in the order";
  }
  EXPECT_EQ(VarToIntOrZero(Field(Access->GetAbodeOrderPacketDataFrame()->GetDataSet(), "AbodePacketId")), 31);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировано");
  EXPECT_TRUE(Box->eHotelId->Properties()->ReadOnly());
  EXPECT_FALSE(Box->CanCancelOrderEdit()) << "an edit that booked rooms is not cancelled";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBookedFromQuota").empty());

  // Pressed again while the order is new: the booking is released and the rooms go.
  ASSERT_TRUE(Box->ReserveFromQuota());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_EQ(Holds("Released = 0"), 0);
  EXPECT_EQ(Holds("Released = 1"), 2);
  EXPECT_FALSE(Box->eHotelId->Properties()->ReadOnly());

  // Booked again (one room) and saved: the order keeps its quota, room and reservation.
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Holds("Released = 0"), 1);
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND r.RoomPlacingId = 21"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderreservation v JOIN vko_abodeorder o ON o.Id = v.AbodeOrderId "
                  "JOIN vko_abodereservation h ON h.Id = v.HotelReservationId WHERE o.OrderBookId = 1001 AND h.Released = 0"),
            1);
  EXPECT_EQ(Holds("Released = 0"), 1) << "a saved booking stays held";
}

// A room booked from the quota is reserved: a placing change that needs no confirmation leaves it
// needing none, and the saved room stays reserved.
TEST_F(TAbodeBoxTest, ARoomBookedFromTheQuotaStaysReservedAndNeedsNoConfirmationAfterAPlacingChange) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_EQ(Box->RoomCount(), 1);
  EXPECT_TRUE(VarToBoolDef(Field(Rooms, "IsReserved"), false));
  EXPECT_TRUE(Field(Rooms, "IsConfirmed").IsNull()) << "a room from the quota needs no confirmation";
  {
    // The double room's second place is empty: the single room takes the book's adult alone.
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    auto* Places = Access->GetAbodeOrderPlaceDataFrame();
    Places->GetDataSet()->Last();
    ASSERT_TRUE(Places->Delete());
  }
  Settle();
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(22), Error)) << Error;
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 22);
  EXPECT_TRUE(Field(Rooms, "IsConfirmed").IsNull()) << "the single room of the quota needs no confirmation either";
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND r.IsReserved = 1 AND r.IsConfirmed IS NULL"),
            1);
}

// A quota exchanged with the hotel's own system: the booked order is a remote order with the
// hotel's number; released while the order is new (the button pressed again, or the order's edit
// cancelled), the booking is cancelled in the hotel's system too.
TEST_F(TAbodeBoxTest, ARemoteBookingReleasedByTheBoxIsCancelledInTheHotelsSystem) {
  Server.Server->Database().Execute(
      "UPDATE vkc_hotelquota SET ActiveRemoting = 1, RemotingGuid = '{6A0D3B71-2C8E-4F19-B5A4-7D6E5F4A3B01}' WHERE Id = 7");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  const char* const Cancelled = "SELECT count(*) FROM vko_abodereservation WHERE RemoteCancelled = 1 AND Released = 1";
  for (const bool ByCancel : {false, true}) {
    SCOPED_TRACE(ByCancel ? "the order's edit cancelled" : "the button pressed again");
    ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
    EXPECT_TRUE(Box->IsRemoteOrder());
    EXPECT_TRUE(VarToBoolDef(Field(Order, "ActiveRemoting"), false));
    // The hotel's system took the booking: the order is with the supplier, marked by the box.
    EXPECT_TRUE(VarToBoolDef(Field(Order, "SentToSupplier"), false));
    EXPECT_TRUE(VarToBoolDef(Field(Order, "SentToSupplierChanged"), false));
    EXPECT_TRUE(Box->CanChangeRemoteOrder()) << "the marking is over";
    EXPECT_EQ(Box->GetResendToSupplierText(), "Изменения, сделанные в заказе %s/%s будут синхронизированы с поставщиком");
    const std::string Number = VarToStr(Field(Order, "SupplierOrderNumber"));
    EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE Released = 0 AND RemoteCancelled = 0 AND "
                    "SupplierOrderNumber = '" + Number + "' AND RemotingInteractId = " +
                    std::to_string(VarToIntOrZero(Field(Order, "RemotingInteractId")))),
              1);
    const int64_t Before = Count(Cancelled);
    if (ByCancel) {
      Box->CancelOrderEdit();
    } else {
      ASSERT_TRUE(Box->ReserveFromQuota());
      EXPECT_EQ(Box->RoomCount(), 0);
      EXPECT_FALSE(Box->IsRemoteOrder()) << "the order stands for no booking there any more";
      EXPECT_FALSE(VarToBoolDef(Field(Order, "SentToSupplier"), true)) << "nor is it with the supplier";
      EXPECT_NE(Box->GetResendToSupplierText(), "Изменения, сделанные в заказе %s/%s будут синхронизированы с поставщиком");
    }
    EXPECT_EQ(Count(Cancelled), Before + 1);
    EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE RemoteCancelled = 1 AND SupplierOrderNumber = '" + Number + "'"),
              1);
  }
}

TEST_F(TAbodeBoxTest, ABookingThatCannotBeWrittenLeavesNoRoomAndNoHold) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  // The place frame refuses the third place: the first room is written whole, the second half.
  TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  int Applied = 0;
  PlaceFrame->OnValidate = [&](TpulCustomDataFrame*, TDataSet*, bool& Valid) { Valid = ++Applied < 3; };
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 2);
    return D.Book();
  };
  EXPECT_THROW(Box->ReserveFromQuota(), std::exception);
  PlaceFrame->OnValidate = nullptr;
  EXPECT_EQ(Applied, 3);
  EXPECT_EQ(Box->RoomCount(), 0) << "the rooms written before the failure are taken back";
  auto* Tree = dynamic_cast<TvkoOrderBookFrameTree*>(Access.get());
  ASSERT_NE(Tree, nullptr);
  EXPECT_TRUE(Tree->Frame(dfnAbodeOrderReservation)->GetDataSet()->IsEmpty());
  EXPECT_TRUE(Field(Order, "HotelQuotaId").IsNull()) << "the order's header is as the booking found it";
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
  EXPECT_FALSE(Box->eHotelId->Properties()->ReadOnly());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE Released = 0"), 0) << "the server's hold is released";
  EXPECT_EQ(Count("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE Released = 1"), 2);
  // The order books again as if nothing had happened.
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Box->RoomCount(), 2);
  EXPECT_EQ(Count("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE Released = 0"), 2);
}

TEST_F(TAbodeBoxTest, RoomsBeyondWhatIsLeftAreBookedByRequest) {
  // The New Year's stop sale of the standard rooms books on request only.
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(13))), true);
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "0");
    EXPECT_EQ(D.MasterCellText(0, "gvMasterReservationKind"), "Из квоты, сверх — по запросу");
    EXPECT_EQ(D.RoomQuantity(0), 1) << "rooms by request may be asked for where none is left";
    return D.Book();
  };
  Messages.clear();
  ASSERT_TRUE(Box->ReserveFromQuota());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().rfind("Недостаточно номеров для бронирования. Номера будут забронированы \"По запросу\"", 0), 0u);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Room = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  EXPECT_FALSE(VarToBoolDef(Field(Room, "IsConfirmed"), true)) << "a room by request waits for its confirmation";
  EXPECT_EQ(Count("SELECT RoomQuantityByRequest FROM vko_abodereservation WHERE Released = 0"), 1);
  // Applied with its confirmation waived, the room booked by request still waits for it.
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(Rooms->Edit());
  Room->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  ASSERT_TRUE(Rooms->Apply());
  EXPECT_EQ(Field(Room, "IsConfirmed"), Variant(false));
}

TEST_F(TAbodeBoxTest, AStoredHotelOrderIsAnnulledWithItsPenalties) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const Variant Id = Field(Order, "Id");
  ASSERT_FALSE(Id.IsNull());
  ASSERT_GT(Box->RoomCount(), 0);
  EXPECT_FALSE(Box->IsNewOrder());
  Box->OnHasRight = [](const std::string&) { return true; };  // the administrator's rights
  // The annulment dialog shows the server's penalties; OK, then "yes" to the save.
  ASSERT_TRUE(Box->AvoidOrder()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(AvoidanceDialogs, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = " + VarToStr(Id) + " AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_GT(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = " + VarToStr(Id) + " AND IsAvoided = 1"), 0);

  // Zeroing one side's penalties leaves the other side's: on the rooms and on every line below.
  ASSERT_TRUE(Box->LocateOrder(Field(Order, "OrderNumber")));
  Box->OnMayEditPast = [] { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto Sums = [&](const char* Side) {
    Settle();
    double Total = 0;
    TpulClientDataSet Rooms;
    Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()), true);
    for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) Total += VarToFloatOrZero(Field(&Rooms, (std::string(Side) + "PenaltySum").c_str()));
    return Total;
  };
  // The rooms' penalties as the user may type them: 100 for the customer, 60 for the supplier.
  {
    Settle();
    ASSERT_TRUE(Box->GetDataFrame()->Edit());
    TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
    TDataSet* Rooms = RoomFrame->GetDataSet();
    std::vector<Variant> Ids;
    {
      TpulClientDataSet Clone;
      Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
      for (Clone.First(); !Clone.Eof(); Clone.Next()) Ids.push_back(Field(&Clone, "Id"));
    }
    for (const Variant& RoomId : Ids) {
      ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
      ASSERT_TRUE(RoomFrame->Edit());
      Rooms->FieldByName("CustomerPenaltySum")->SetAsFloat(100);
      Rooms->FieldByName("SupplierPenaltySum")->SetAsFloat(60);
      ASSERT_TRUE(RoomFrame->Apply());
    }
  }
  const double Customer = Sums("Customer"), Supplier = Sums("Supplier");
  ASSERT_GT(Customer, 0);
  ASSERT_GT(Supplier, 0);
  const struct {
    const char* Side;
    double Customer, Supplier;
  } Cases[] = {{"Supplier", Customer, 0}, {"Customer", 0, 0}};
  for (const auto& C : Cases) {
    Box->ClearOrderPenalties(C.Side);
    EXPECT_EQ(Sums("Customer"), C.Customer) << C.Side;
    EXPECT_EQ(Sums("Supplier"), C.Supplier) << C.Side;
  }
}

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

// A stored tourist without a place whose lines are confirmed may only be annulled: declined,
// nothing changes; agreed, an annulled copy of his room is to keep his place, and when the
// annulment is refused (here the server prices no penalty for a line never saved) the copy goes
// and he keeps his place.
TEST_F(TAbodeRowAvoidTest, AStoredTouristWithoutAPlaceWithConfirmedLinesMayOnlyBeAnnulled) {
  // Book 1001's stored order, not invoiced.
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_FALSE(Box->IsNewOrder());
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet* Places = PlaceFrame->GetDataSet();
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  Places->First();
  const Variant Tourist = Field(Places, "TouristId"), RoomId = Field(Rooms, "Id");
  ASSERT_FALSE(Tourist.IsNull());
  // The tourist's place taken as one without a place.
  ASSERT_TRUE(PlaceFrame->Edit());
  Places->FieldByName("TouristTypeId")->SetValue(Variant(2));
  Places->FieldByName("IsAdditional")->SetValue(Variant::Null());
  ASSERT_TRUE(PlaceFrame->Apply());
  // A service of his that the hotel confirmed.
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Field(Box->GetDataFrame()->GetDataSet(), "BeginDate")},
                             {"EndDate", Field(Box->GetDataFrame()->GetDataSet(), "BeginDate")}, {"OrderAmount", Variant(1)},
                             {"IsAvoided", Variant(false)}, {"IsConfirmed", Variant(true)}})
    ServiceFrame->GetDataSet()->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  Settle();
  ASSERT_TRUE(Box->CanDeleteNoPlaceTourist());
  auto RoomRows = [&] {
    std::vector<std::pair<Variant, bool>> Got;  // id, annulled
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(Rooms));
    for (Clone->First(); !Clone->Eof(); Clone->Next())
      Got.emplace_back(Clone->FieldByName("Id")->Value(), VarToBoolDef(Clone->FieldByName("IsAvoided")->Value(), false));
    return Got;
  };
  ASSERT_EQ(RoomRows().size(), 1u);
  Answers = {"Cancel"};
  Messages.clear();
  EXPECT_FALSE(Box->DeleteNoPlaceTourist());
  EXPECT_EQ(Messages, std::vector<std::string>{"Данное место можно только аннулировать. Продолжить?"});
  EXPECT_EQ(RoomRows().size(), 1u);
  ASSERT_TRUE(Places->Locate("TouristId", Tourist, 0));
  Answers = {"OK", "Yes"};
  Messages.clear();
  Errors.clear();
  EXPECT_FALSE(Box->DeleteNoPlaceTourist());
  EXPECT_EQ(Errors, std::vector<std::string>{"Невозможно рассчитать сумму штрафа за аннулирование."});
  Settle();
  ASSERT_EQ(RoomRows().size(), 1u) << "the copy went";
  ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
  EXPECT_TRUE(Places->Locate("TouristId", Tourist, 0));
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsAvoided"), false));
}

// Book 1521's confirmed hotel order (one room, its tourist's place with half board, parking for
// the room and the resort fee for the tourist): each row annulled on its own, priced by the server,
// confirmed in the annulment dialog and saved.
TEST_F(TAbodeRowAvoidTest, RowsOfAStoredOrderAreAnnulledOneByOneWithTheirPenalties) {
  struct Case {
    const char* Name;
    int32_t Kind;
    QPushButton* TvkoOrderBookAbodeOrderEditBox::*Button;
    // The row annulled: its frame and Id, with the place it belongs to (0: none).
    TpulCustomDataFrame* (IvkoOrderBookDataFrameAccess::*FrameOf)();
    int Place, Row;
    const char* Annulled;
  };
  const Case Cases[] = {
      {"tourist service", TvkoOrderBookAbodeOrderEditBox::akTouristService,
       &TvkoOrderBookAbodeOrderEditBox::bAvoidTouristService, &IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame,
       3, 1,
       "SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND ServiceId = 78 AND IsAvoided = 1 "
       "AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum > 0 AND SupplierPenaltySum > 0"},
      {"room service", TvkoOrderBookAbodeOrderEditBox::akRoomService, &TvkoOrderBookAbodeOrderEditBox::bAvoidRoomService,
       &IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomServiceDataFrame, 0, 1,
       "SELECT count(*) FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND ServiceId = 79 AND IsAvoided = 1 "
       "AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum > 0 AND SupplierPenaltySum > 0"},
      {"packet", TvkoOrderBookAbodeOrderEditBox::akPacket, &TvkoOrderBookAbodeOrderEditBox::bAvoidPacket,
       &IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3, 3,
       // Confirmed, and inside the place's price: annulled without a penalty.
       "SELECT count(*) FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND AbodePacketId = 32 AND IsAvoided = 1 "
       "AND IsConfirmed = 1 AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum = 0 AND SupplierPenaltySum = 0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookAbodeOrderEditBox* Box = Open();
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
    if (C.Place) {
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, C.Place));
    }
    ASSERT_TRUE(Locate(C.FrameOf, C.Row));
    Box->UpdateAvoidButtons();
    EXPECT_TRUE((Box->*C.Button)->isEnabled());
    Avoid(Box, C.Kind);
    if (&C == &Cases[0]) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRowAnnulled").empty());
    }
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
    EXPECT_EQ(Count(C.Annulled), 1);
  }
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  // Without the right the penalty commands are not shown.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookCustomerPenalty"; };
  Box->UpdateAvoidButtons();
  EXPECT_FALSE(Box->aAvoidOrderPlaceCustomerPenalty->isVisible());
  EXPECT_TRUE(Box->aAvoidOrderPlaceSupplierPenalty->isVisible());
}

// "Детали..." of book 1521's order booked from its quota: the order's contract, quota, rooms and
// stay over its reservation row (from the quota, its visit timetable, days and rooms); no block
// column for an order outside an agency block.
TEST_F(TAbodeRowAvoidTest, TheReservationDetailsShowTheOrderOverItsReservationRows) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->bReservationsInfo->isVisible());
  EXPECT_EQ(Box->bReservationsInfo->toolTip().toStdString(), "Детали бронирования");
  int Shown = 0;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAbodeOrderReservationDialog*>(&F);
    if (!D) return false;
    ++Shown;
    EXPECT_EQ(D->windowTitle().toStdString(), "Детали бронирования");
    auto* Order = D->gvAbodeOrder->DataController();
    auto* Rows = D->gvAbodeOrderReservation->DataController();
    EXPECT_EQ(Order->FilteredRecordCount(), 1);
    const int O = Order->FindRecordIndexByKey(Variant(3));
    EXPECT_GE(O, 0);
    if (O >= 0) {
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderDocNumber).rfind("Договор №", 0), 0u);
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderHotelQuotaShortName), "Квота сезона");
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderRoomCount), "1");
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderOrderAmount), "7");
    }
    EXPECT_FALSE(D->gvAbodeOrderGroupBlockShortName->Visible) << "no agency block";
    EXPECT_TRUE(D->gvAbodeOrderReservationTimetable->Visible);
    EXPECT_EQ(Rows->RecordCount(), 1);
    if (Rows->RecordCount() == 1) {
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvAbodeOrderReservationTimetable), "Свободный");
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvAbodeOrderReservationRoomCount), "1");
      EXPECT_TRUE(VarToBoolDef(Rows->GetValue(0, D->gvAbodeOrderReservationIsReserved), false));
      EXPECT_TRUE(D->gvAbodeOrderReservationIsReserved->OnGetHint);
      if (D->gvAbodeOrderReservationIsReserved->OnGetHint) {
        EXPECT_EQ(D->gvAbodeOrderReservationIsReserved->OnGetHint(Rows, 0), "Из квоты");
      }
    }
    EXPECT_EQ(D->bOK->text().toStdString(), "Закрыть");
    EXPECT_FALSE(D->bCancel->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderReservationDetails").empty());
    D->bOK->click();
    return true;
  };
  Box->bReservationsInfo->click();
  EXPECT_EQ(Shown, 1);
  OnForm = nullptr;
  // The rooms a row holds: those from the quota, else those by request.
  EXPECT_EQ(ReservedRoomCount(Variant(2), Variant(1)), 2);
  EXPECT_EQ(ReservedRoomCount(Variant(0), Variant(3)), 3);
  EXPECT_EQ(ReservedRoomCount(Variant::Null(), Variant::Null()), 0);
}

// The agency edition annuls no room of an order whose customer invoice stands at state 7 or 8: the
// refusal is shown and the room stays; the operator's edition annuls it.
TEST_F(TAbodeRowAvoidTest, TheAgencyEditionRefusesToAnnulARoomOfAnOrderInvoicedToItsCustomer) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  struct TKind {
    ~TKind() { ApplicationEnvironmentKindHook() = nullptr; }
  } RestoreKind;
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TpulCustomDataFrame* SummaryFrame = Access->GetAllOrderDataFrame();
  TDataSet* Summary = SummaryFrame->GetDataSet();
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  const struct {
    int32_t Kind, InvoiceState;
    bool Annulled;
  } Cases[] = {{1, 7, false}, {1, 8, false}, {0, 7, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE((C.Kind == 1 ? "agency, state " : "operator, state ") + std::to_string(C.InvoiceState));
    ApplicationEnvironmentKindHook() = [Kind = C.Kind] { return Kind; };
    ASSERT_TRUE(Summary->Locate("OrderNumber", Number, 0));
    ASSERT_TRUE(SummaryFrame->Edit());
    Summary->FieldByName("CustomerInvoiceStatus")->SetAsInteger(C.InvoiceState);
    ASSERT_TRUE(SummaryFrame->Apply());
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
    Messages.clear();
    Errors.clear();
    bool Annulled = false;
    try {
      Annulled = Box->AnnulRoom(true, Variant(true));
    } catch (const EAbort&) {
    }
    EXPECT_EQ(Annulled, C.Annulled);
    EXPECT_EQ(LastError().find("После выписки счета аннуляция невозможна. Обратитесь к туроператору") != std::string::npos,
              !C.Annulled)
        << LastError();
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
    EXPECT_EQ(VarToBoolDef(Field(Rooms, "IsAvoided"), false), C.Annulled);
  }
}

// The room of book 1521's order annulled whole after its packet and its tourist's service were
// annulled on their own: everything in it ends annulled, the rows annulled before keep their
// penalties, and the save writes the room's.
TEST_F(TAbodeRowAvoidTest, AWholeRoomIsAnnulledAfterRowsOfItWere) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame, 1));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akTouristService);
  // Back on the room, as a click on its row applies what was edited below it.
  Settle();
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bAvoidRoom->isVisible());
  ASSERT_TRUE(Box->bAvoidRoom->isEnabled());
  EXPECT_TRUE(Box->bTransmigration->isEnabled());
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akRoom);
  QApplication::processEvents();
  // The order's one room annulled: nobody is left to move.
  EXPECT_FALSE(Box->bTransmigration->isEnabled());
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAnnulled").empty());
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 2 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL "
                  "AND CustomerPenaltySum > 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND ServiceId = 78 AND "
                  "CustomerPenaltySum > 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1"), 1);
}

// A room annulled for a deletion: book 1521's invoiced order annuls every row of the room with its
// penalty (the room itself marked), whether the deletion asks it or the formal annulment does;
// book 1520's room, neither confirmed nor invoiced, is annulled formally without a penalty, and a
// room priced per room loses its packets (deleted: nothing confirmed) and their services.
TEST_F(TAbodeRowAvoidTest, ARoomThatMayOnlyBeAnnulledIsAnnulledForItsDeletion) {
  const struct {
    const char* Name;
    int Book, Room;
    bool PerRoom, ByDeletion;
    int Dialogs;
    std::vector<const char*> Saved;
  } Cases[] = {
      // Not saved: the next case annuls the same room.
      {"confirmed, deleted", 2, 2, false, true, 1, {}},
      {"invoiced, formal", 2, 2, false, false, 3,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 2 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL",
        "SELECT count(*) = 1 FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1 AND "
        "CustomerPenaltySum > 0",
        "SELECT count(*) = 1 FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND IsAvoided = 1 AND CustomerPenaltySum > 0",
        "SELECT count(*) = 1 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1"}},
      {"new, formal", 1, 1, false, false, 0,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 1 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL AND "
        "COALESCE(CustomerPenaltySum, 0) = 0",
        // Its places' breakfasts, which need no penalty, go with it (left live they were priced and sent).
        "SELECT count(*) = 2 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2) AND IsAvoided = 1 AND "
        "AvoidanceDateTime IS NOT NULL AND COALESCE(CustomerPenaltySum, 0) = 0",
        "SELECT count(*) = 0 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2) AND COALESCE(IsAvoided, 0) = 0"}},
      {"new, per room", 1, 1, true, false, 0,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 1 AND IsAvoided = 1",
        "SELECT count(*) = 0 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2)"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Server.Server->Database().Execute("UPDATE vko_abodeorderroom SET IsAvoided = 0, AvoidanceDateTime = NULL, PricePerRoom = " +
                                      std::to_string(C.PerRoom) + " WHERE Id = " + std::to_string(C.Room));
    // The room's packets live again too: the next case annuls the same room.
    Server.Server->Database().Execute("UPDATE vko_abodeorderpacket SET IsAvoided = 0, AvoidanceDateTime = NULL WHERE "
                                      "AbodeOrderPlaceId IN (SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderRoomId = " +
                                      std::to_string(C.Room) + ")");
    TvkoOrderBookAbodeOrderEditBox* Box = Open(C.Book);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, C.Room));
    AvoidanceDialogs = 0;
    Messages.clear();
    Errors.clear();
    if (C.ByDeletion) {
      ASSERT_TRUE(Box->DeleteRoom()) << LastError();
      EXPECT_EQ(Messages, std::vector<std::string>{"Данный номер можно только аннулировать. Продолжить?"});
    } else {
      ASSERT_TRUE(Box->AnnulRoom(C.Book == 1, Variant(false))) << LastError();
    }
    EXPECT_EQ(AvoidanceDialogs, C.Dialogs);
    EXPECT_FALSE(Box->CanAvoidRow(TvkoOrderBookAbodeOrderEditBox::akRoom));
    EXPECT_EQ(Field(GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet(), "IsAvoided"),
              Variant(true));
    if (C.PerRoom) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAnnulledFormally").empty());
    }
    if (C.Saved.empty()) continue;
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
    for (const char* Sql : C.Saved) EXPECT_EQ(Count(Sql), 1) << Sql;
  }
}

// The penalty columns of book 1520's room annulled formally (without a penalty): typed on the
// annulled room only, by who holds the side's right; a penalty typed where there was none drops the
// order's penalty schedule of its side, and its plain sum follows.
TEST_F(TAbodeRowAvoidTest, APenaltyTypedOnAnAnnulledRowDropsTheOrdersScheduleOfItsSide) {
  const struct {
    const char* Name;
    bool Customer;
    const char* Sum;
    int CustomerSchedule, SupplierSchedule;
  } Cases[] = {{"customer", true, "CustomerPenaltySum", 0, 6}, {"supplier", false, "SupplierPenaltySum", 5, 0}};
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET CustomerPenaltyScheduleId = 5, SupplierPenaltyScheduleId = 6 WHERE Id = 1");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookAbodeOrderEditBox* Box = Open(1);
    ASSERT_NE(Box, nullptr);
    const auto& Rooms = Box->PenaltyColumns[0];
    const auto& Packets = Box->PenaltyColumns[1];
    ASSERT_EQ(Rooms.View, Box->gbvVko_abodeorderroom);
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Rooms.Customer->Editing) << "a room not annulled";
    ASSERT_TRUE(Box->AnnulRoom(true, Variant(false))) << LastError();
    Box->UpdateAvoidButtons();
    EXPECT_TRUE(Rooms.Customer->Editing);
    EXPECT_TRUE(Rooms.Supplier->Editing);
    // Its places' packets went with it (annulled too), so their penalty may be typed as well.
    EXPECT_TRUE(Packets.Supplier->Editing) << "its packets are annulled with it";
    // The side's right withheld: its column is not typed in.
    Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookSupplierPenalty"; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Rooms.Supplier->Editing);
    EXPECT_TRUE(Rooms.Customer->Editing);
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->UpdateAvoidButtons();
    // The user types 1500 roubles in the cell, and the popup closes.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
    ASSERT_TRUE(RoomFrame->Edit());
    TvkcPriceEdit Cell;
    Cell.Properties()->Assign(*(C.Customer ? Rooms.Customer : Rooms.Supplier)->Properties);
    const Variant Typed = BuildAbsoluteMoneyValuePacket(Variant(Currency::FromDouble(1500)), Variant(1));
    Cell.SetEditValueAsTyped(Typed, true);
    RoomFrame->GetDataSet()->FieldByName(C.Customer ? "CustomerPenaltyValue" : "SupplierPenaltyValue")->SetValue(Typed);
    Cell.GetProperties()->OnDonePopup(&Cell);
    ASSERT_TRUE(RoomFrame->Apply());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    EXPECT_EQ(VarToIntOrZero(Field(Order, "CustomerPenaltyScheduleId")), C.CustomerSchedule);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierPenaltyScheduleId")), C.SupplierSchedule);
    EXPECT_EQ(VarToFloatOrZero(Field(RoomFrame->GetDataSet(), C.Sum)), 1500.0);
    if (C.Customer) {
      // The penalty columns stand at the rooms' right end, shown with the annulled services.
      Box->SetShowAvoided(true);
      Rooms.View->horizontalScrollBar()->setValue(Rooms.View->horizontalScrollBar()->maximum());
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Rooms.View, "AbodeOrderRoomPenaltyTyped").empty());
    }
  }
}

// The supplier penalty of a packet of book 1521's invoiced order, typed after the packet was
// annulled: the editor refuses the change of an invoiced order (told once), the cell shows the
// row's value again and the order keeps its supplier penalty schedule.
TEST_F(TAbodeRowAvoidTest, APacketsSupplierPenaltyRefusedOnAnInvoicedOrderGoesBackToTheRowsValue) {
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET SupplierPenaltyScheduleId = 6 WHERE OrderBookId = 2");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  Box->UpdateAvoidButtons();
  const auto& Packets = Box->PenaltyColumns[1];
  ASSERT_EQ(Packets.View, Box->gbvVko_abodeorderpacket);
  ASSERT_TRUE(Packets.Supplier->Editing) << "an annulled packet's penalty is typed";
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* PacketFrame = Access->GetAbodeOrderPacketDataFrame();
  ASSERT_TRUE(PacketFrame->Edit());
  const Variant Before = Field(PacketFrame->GetDataSet(), "SupplierPenaltyValue");
  TvkcPriceEdit Cell;
  Cell.Properties()->Assign(*Packets.Supplier->Properties);
  Messages.clear();
  Answers = {"OK"};
  Cell.SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(Currency::FromDouble(700)), Variant(1)), true);
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Messages, std::vector<std::string>{"По заказу выставлен счёт, изменение услуг невозможно."});
  Variant Shown, ShownCurrency, Held, HeldCurrency;
  GetMoneyValueAbsolute(Cell.EditValue(), Shown, ShownCurrency);
  GetMoneyValueAbsolute(Before, Held, HeldCurrency);
  EXPECT_NE(VarToFloatOrZero(Shown), 700.0) << "the typed penalty is not kept";
  EXPECT_EQ(VarToFloatOrZero(Shown), VarToFloatOrZero(Held)) << "the cell shows the row's value again";
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "SupplierPenaltyScheduleId")), 6);
  PacketFrame->Cancel();
}

// A room's and a packet's confirmation show as a box, none while the row needs no confirmation,
// whose hint then says so.
TEST_F(TAbodeRowAvoidTest, ARoomOrPacketThatNeedsNoConfirmationShowsNoBox) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const struct {
    const char* Level;
    TgarGridDBTableView* View;
    TpulCustomDataFrame* Frame;
  } Levels[] = {{"room", Box->gbvVko_abodeorderroom, Access->GetAbodeOrderRoomDataFrame()},
                {"packet", Box->gbvVko_abodeorderpacket, Access->GetAbodeOrderPacketDataFrame()}};
  const struct {
    Variant Value;
    QVariant State;
    const char* Hint;
  } Cases[] = {{Variant(true), Qt::Checked, ""}, {Variant(false), Qt::Unchecked, ""}, {Variant::Null(), QVariant(), "Не требует подтверждения."}};
  for (const auto& L : Levels) {
    SCOPED_TRACE(L.Level);
    TgarGridColumn* Confirmed = L.View->DataController()->ColumnByFieldName("IsConfirmed");
    ASSERT_NE(Confirmed, nullptr);
    for (const auto& C : Cases) {
      ASSERT_TRUE(L.Frame->Edit());
      L.Frame->GetDataSet()->FieldByName("IsConfirmed")->SetValue(C.Value);
      const QModelIndex Cell = GridCell(*L.View, L.View->FocusedRecordIndex(), Confirmed);
      EXPECT_EQ(Cell.data(Qt::CheckStateRole), C.State) << VarToStr(C.Value);
      if (*C.Hint) {
        EXPECT_EQ(Cell.data(Qt::ToolTipRole).toString().toStdString(), C.Hint);
      }
      L.Frame->Cancel();
    }
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomConfirmation").empty());
}

// The annulment and penalty bands show only with the editor's annulled services; the penalties
// never in the agency edition.
TEST_F(TAbodeRowAvoidTest, TheAnnulmentAndPenaltyBandsShowWithTheAnnulledServices) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  auto* Packets = dynamic_cast<TgarGridDBBandedTableView*>(Box->gbvVko_abodeorderpacket);
  ASSERT_NE(Packets, nullptr);
  ASSERT_EQ(Packets->BandCount(), 3);
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  Box->SetShowAvoided(false);
  EXPECT_FALSE(Packets->Band(1).Visible);
  EXPECT_FALSE(Packets->Band(2).Visible);
  // The annulled packet's row hides with the annulled services and shows again with them.
  TgarGridDBDataController* PacketRows = Packets->DataController();
  ASSERT_GT(PacketRows->RecordCount(), 0);
  EXPECT_EQ(PacketRows->FilteredRecordCount(), PacketRows->RecordCount() - 1);
  Box->SetShowAvoided(true);
  EXPECT_EQ(PacketRows->FilteredRecordCount(), PacketRows->RecordCount());
  for (TgarGridDBTableView* V : {Box->gbvVko_abodeorderroom, Box->gbvVko_abodeorderpacket, Box->gbvVko_abodeordertouristservice,
                                 Box->gbvVko_abodeorderroomservice}) {
    auto* B = dynamic_cast<TgarGridDBBandedTableView*>(V);
    ASSERT_NE(B, nullptr) << V->objectName().toStdString();
    EXPECT_TRUE(B->Band(1).Visible && B->Band(2).Visible) << V->objectName().toStdString();
    EXPECT_EQ(B->ColumnBand(V->DataController()->ColumnByFieldName("AvoidanceDateTime")), 1);
    EXPECT_EQ(B->ColumnBand(V->DataController()->ColumnByFieldName("SupplierPenaltyValue")), 2);
  }
  Packets->horizontalScrollBar()->setValue(Packets->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderAnnulledBands").empty());
  ApplicationEnvironmentKindHook() = [] { return 1; };
  Box->SetShowAvoided(true);
  ApplicationEnvironmentKindHook() = nullptr;
  EXPECT_TRUE(Packets->Band(1).Visible);
  EXPECT_FALSE(Packets->Band(2).Visible) << "no penalties in the agency edition";
}

// A line written into a level of the current room or place, as the boards write them.
void AddLine(TpulCustomDataFrame* Lines, std::initializer_list<std::pair<const char*, Variant>> Values) {
  ASSERT_TRUE(Lines->New());
  for (const auto& [Name, Value] : Values) Lines->GetDataSet()->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(Lines->Apply());
}

// The dates, amount and confirmation of a service line typed in its cells: a date takes its day
// with the set's hours for the methods that carry them, a daily line's amount follows its dates, a
// date outside the order's days is refused, and every edit makes the line wait for its
// confirmation again; the tick stamps the moment.
TEST_F(TAbodeRowAvoidTest, AServiceLinesCellsAreTypedWithTheSetsHours) {
  const TDateTime Now(Jan(2) + 0.25);
  OrderBookNowHook() = [Now] { return Now; };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *Rooms = Access->GetAbodeOrderRoomServiceDataFrame(), *Tourists = Access->GetAbodeOrderTouristServiceDataFrame();
  const Variant Confirmed(TDateTime(Jan(1)));
  // Parking by the 24 hours for the room, the resort fee by the day for the tourist; both confirmed.
  AddLine(Rooms, {{"ServiceId", Variant(72)}, {"BeginDate", Variant(TDateTime(Jan(11) + 14.0 / 24))},
                  {"EndDate", Variant(TDateTime(Jan(15) + 0.5))}, {"OrderAmount", Variant(4)}, {"IsConfirmed", Variant(true)},
                  {"ConfirmationDateTime", Confirmed}, {"IsAvoided", Variant(false)}});
  AddLine(Tourists, {{"ServiceId", Variant(75)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                     {"OrderAmount", Variant(5)}, {"IsConfirmed", Variant(true)}, {"ConfirmationDateTime", Confirmed},
                     {"IsAvoided", Variant(false)}});
  Settle();
  Box->UpdateAvoidButtons();
  const auto& RoomCells = Box->LineColumns[1];
  const auto& TouristCells = Box->LineColumns[0];
  ASSERT_EQ(RoomCells.View, Box->gbvVko_abodeorderroomservice);
  EXPECT_TRUE(RoomCells.EndDate->Editing);
  EXPECT_FALSE(RoomCells.Service->Editing) << "a line of the set keeps its service";
  EXPECT_FALSE(RoomCells.OrderAmount->Editing) << "the set's line takes its amount from the board";
  TvkcHotelSetLoad& L = Box->HotelSetLoader();
  ASSERT_LT(L.GetCheckOutTime(Jan(14)), 1.0);
  const struct {
    const char* Name;
    const TvkoOrderBookAbodeOrderEditBox::TLineColumns* Cells;
    TpulCustomDataFrame* Lines;
    TgarGridColumn* TvkoOrderBookAbodeOrderEditBox::TLineColumns::*Column;
    const char* Typed;
    const char* Field;
    double Written;
    int32_t Amount;
  } Cases[] = {
      {"the room's parking leaves a day earlier at the check-out hour", &RoomCells, Rooms,
       &TvkoOrderBookAbodeOrderEditBox::TLineColumns::EndDate, "14.01.2027", "EndDate", Jan(14) + L.GetCheckOutTime(Jan(14)),
       4 - int32_t(L.GetCheckOutTime(Jan(14)))},
      {"the tourist's fee starts a day later", &TouristCells, Tourists, &TvkoOrderBookAbodeOrderEditBox::TLineColumns::BeginDate,
       "12.01.2027", "BeginDate", Jan(12), 4},
      {"a day outside the stay is refused", &TouristCells, Tourists, &TvkoOrderBookAbodeOrderEditBox::TLineColumns::EndDate,
       "20.01.2027", "EndDate", Jan(15), 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    QApplication::processEvents();
    TgarGridDBTableView& View = *C.Cells->View;
    ASSERT_TRUE(TypeIntoGridCell<TgarDateEdit>(View, GridCell(View, 0, C.Cells->*C.Column), C.Typed));
    // The line is written once the editor has closed, and applied as leaving it would.
    QApplication::processEvents();
    Settle();
    TDataSet* Line = C.Lines->GetDataSet();
    EXPECT_NEAR(VarToFloatOrZero(Field(Line, C.Field)), C.Written, 1e-6);
    EXPECT_EQ(VarToIntOrZero(Field(Line, "OrderAmount")), C.Amount);
    EXPECT_EQ(Field(Line, "IsConfirmed"), Variant(false));
  }
  // Every edit withdrew the confirmation; the tick gives it back with the moment, and takes it away.
  TDataSet* Fee = Tourists->GetDataSet();
  EXPECT_TRUE(Field(Fee, "ConfirmationDateTime").IsNull());
  ASSERT_TRUE(Box->ConfirmServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, true));
  EXPECT_EQ(Field(Fee, "IsConfirmed"), Variant(true));
  EXPECT_NEAR(VarToFloatOrZero(Field(Fee, "ConfirmationDateTime")), Now.Value, 1e-9);
  ASSERT_TRUE(Box->ConfirmServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, false));
  EXPECT_TRUE(Field(Fee, "ConfirmationDateTime").IsNull());
  ASSERT_TRUE(Box->EditServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, "OrderAmount", Variant(3)));
  EXPECT_EQ(VarToIntOrZero(Field(Fee, "OrderAmount")), 3);
  Settle();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderServiceLinesTyped").empty());
  OrderBookNowHook() = nullptr;
}

// A service line that needs no confirmation (its IsConfirmed empty) shows no box and takes no tick;
// one that waits for its confirmation shows an empty box.
TEST_F(TAbodeRowAvoidTest, AServiceLineThatNeedsNoConfirmationShowsNoBoxToTick) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomServiceDataFrame();
  for (const Variant& Confirmed : {Variant::Null(), Variant(false)})
    AddLine(Rooms, {{"ServiceId", Variant(72)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                    {"OrderAmount", Variant(4)}, {"IsConfirmed", Confirmed}, {"IsAvoided", Variant(false)}});
  Settle();
  QApplication::processEvents();
  const auto& Cells = Box->LineColumns[1];
  ASSERT_EQ(Cells.View, Box->gbvVko_abodeorderroomservice);
  TgarGridDBTableView& View = *Cells.View;
  TDataSet* Lines = Rooms->GetDataSet();
  bool Seen[2] = {false, false};
  for (int R = 0; R < View.DataController()->RecordCount(); ++R) {
    View.DataController()->LocateRecord(R);
    Box->UpdateLineColumns();
    const bool Needed = !Field(Lines, "IsConfirmed").IsNull();
    const QModelIndex Cell = GridCell(View, R, Cells.IsConfirmed);
    SCOPED_TRACE(Needed ? "waits for its confirmation" : "needs none");
    EXPECT_EQ(Cell.data(Qt::CheckStateRole).isValid(), Needed);
    EXPECT_EQ(bool(Cell.flags() & Qt::ItemIsUserCheckable), Needed);
    Seen[Needed] = true;
  }
  EXPECT_TRUE(Seen[0] && Seen[1]);
}

// The order's hotel is a link to its site: a plain click arms it, the next one opens the site.
TEST_F(TAbodeBoxTest, TheOrdersHotelOpensItsSiteFromItsLinkedName) {
  std::vector<std::string> Opened;
  auto SavedOpen = OpenWebLinkHook();
  OpenWebLinkHook() = [&](const std::string& Address) { Opened.push_back(Address); };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(IsEditLinkStyle(Box->eHotelId));
  QWidget* Text = Box->eHotelId->InnerControl();
  WebLinkEditEnterExit(Box->eHotelId);
  for (size_t Expected : {size_t(0), size_t(1)}) {
    QTest::mousePress(Text, Qt::LeftButton, Qt::NoModifier, QPoint(6, Text->height() / 2));
    EXPECT_EQ(Opened.size(), Expected);
  }
  EXPECT_EQ(Opened.back(), "https://seastar.example");
  OpenWebLinkHook() = SavedOpen;
}

// Deleting a packet or service line: a necessary one is refused in the agency edition and asked
// about elsewhere (an invoiced order's necessary service stays, annulled now); a line that may be
// annulled, on a book with a customer, is annulled instead after the question; else the line goes
// while it may still be changed, a packet with its services.
TEST_F(TAbodeRowAvoidTest, ALineIsDeletedAnnulledOrKeptByTheDeletionRules) {
  const TDateTime Now(Jan(3) + 0.5);
  OrderBookNowHook() = [Now] { return Now; };
  enum TOutcome { Kept, Deleted, AnnulledInPlace, AnnulledWithPenalty };
  const struct {
    const char* Name;
    int Book;  // 0: a new order of book 1001 with a room, its necessary breakfast and the resort fee
    int32_t Kind;
    int Row;
    bool Agency;
    const char* Answer;
    const char* Sql;
    std::vector<std::string> Asked;
    TOutcome Outcome;
  } Cases[] = {
      {"a necessary packet in the agency edition", 0, TvkoOrderBookAbodeOrderEditBox::bkPackets, 0, true, "OK", "",
       {"Удаление обязательного пакета невозможно."}, Kept},
      {"a new packet goes with its services", 0, TvkoOrderBookAbodeOrderEditBox::bkPackets, 0, false, "OK", "", {}, Deleted},
      {"a necessary service in the agency edition", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, true, "OK", "",
       {"Удаление обязательной услуги невозможно."}, Kept},
      {"a necessary service kept", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, false, "Cancel", "",
       {"Вы действительно хотите удалить обязательную услугу."}, Kept},
      {"a necessary service of a new order", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, false, "OK", "",
       {"Вы действительно хотите удалить обязательную услугу."}, Deleted},
      {"a stored packet may only be annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkPackets, 3, false, "OK", "",
       {"Данный пакет можно только аннулировать. Продолжить?"}, AnnulledWithPenalty},
      {"a stored packet not annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkPackets, 3, false, "Cancel", "",
       {"Данный пакет можно только аннулировать. Продолжить?"}, Kept},
      {"a stored room service may only be annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false, "OK", "",
       {"Данную услугу можно только аннулировать. Продолжить?"}, AnnulledWithPenalty},
      {"a necessary service of an invoiced order", 2, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 1, false, "OK",
       "UPDATE vkc_hsservicelist SET IsNecessary = 1 WHERE Id = 4",
       {"Вы действительно хотите удалить обязательную услугу."}, AnnulledInPlace},
      {"a stored room service of a book without a customer", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false, "OK",
       "UPDATE vko_orderbook SET TouragencyId = NULL WHERE Id = 2", {}, Deleted},
      {"a saved annulled service keeps its annulment and penalty", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false,
       "OK",
       "UPDATE vko_abodeorderroomservice SET IsAvoided = 1, AvoidanceDateTime = 46400, CustomerPenaltySum = 500, "
       "CustomerPenaltyCurrencyId = 1 WHERE Id = 1",
       {}, Kept},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (*C.Sql) Server.Server->Database().Execute(C.Sql);
    TvkoOrderBookAbodeOrderEditBox* Box = nullptr;
    auto Access = [this] { return GetOrderBookDataFrameAccess(Editor->BookInterface()); };
    TpulCustomDataFrame* (IvkoOrderBookDataFrameAccess::*FrameOf)() =
        C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets           ? &IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame
        : C.Kind == TvkoOrderBookAbodeOrderEditBox::bkTouristServices ? &IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame
                                                                       : &IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomServiceDataFrame;
    if (C.Book == 0) {
      Editor = std::make_unique<TvkoOrderBookEditFrame>();
      Editor->resize(1280, 820);
      Box = NewOrderWithRoom();
      ASSERT_NE(Box, nullptr);
      Box->OnHasRight = [](const std::string&) { return true; };
      // The breakfast's service on the place, and the set's necessary resort fee.
      TpulCustomDataFrame* Packets = Access()->GetAbodeOrderPacketDataFrame();
      ASSERT_EQ(Packets->GetDataSet()->RecordCount(), 1);
      const Variant PacketId = Field(Packets->GetDataSet(), "Id");
      TpulCustomDataFrame* Services = Access()->GetAbodeOrderTouristServiceDataFrame();
      AddLine(Services, {{"ServiceId", Variant(76)}, {"AbodeOrderPacketId", PacketId}, {"BeginDate", Variant(TDateTime(Jan(12)))},
                         {"EndDate", Variant(TDateTime(Jan(15)))}, {"OrderAmount", Variant(4)}, {"IsAvoided", Variant(false)}});
      AddLine(Services, {{"ServiceId", Variant(75)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                         {"OrderAmount", Variant(5)}, {"IsAvoided", Variant(false)}});
      Settle();
      if (C.Kind == TvkoOrderBookAbodeOrderEditBox::bkTouristServices) {
        ASSERT_TRUE(Services->GetDataSet()->Locate("ServiceId", Variant(75), 0));
      }
    } else {
      Box = Open(C.Book);
      ASSERT_NE(Box, nullptr);
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
      ASSERT_TRUE(Locate(FrameOf, C.Row));
    }
    TDataSet* Lines = (*Access().*FrameOf)()->GetDataSet();
    const char* ItemField = C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets ? "AbodePacketId" : "ServiceId";
    const Variant ItemId = Field(Lines, ItemField);
    const int Before = Lines->RecordCount();
    Messages.clear();
    Errors.clear();
    AvoidanceDialogs = 0;
    Answers = {C.Answer};
    if (C.Agency) ApplicationEnvironmentKindHook() = [] { return 1; };
    const bool Gone = Box->DeleteLine(C.Kind);
    ApplicationEnvironmentKindHook() = nullptr;
    Answers = {"OK", "Yes"};
    // A queued annulment runs from the message loop.
    QApplication::processEvents();
    if (C.Book) {
      // Editing the order read its rows again.
      Settle();
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
      Lines = (*Access().*FrameOf)()->GetDataSet();
    }
    EXPECT_EQ(Messages, C.Asked);
    EXPECT_EQ(Gone, C.Outcome == Deleted || C.Outcome == AnnulledInPlace ||
                        (C.Outcome == AnnulledWithPenalty && C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets));
    EXPECT_EQ(AvoidanceDialogs, C.Outcome == AnnulledWithPenalty ? 1 : 0) << LastError();
    EXPECT_EQ(Lines->RecordCount(), C.Outcome == Deleted ? Before - 1 : Before);
    if (C.Outcome != Deleted) {
      // An annulment with its penalty writes the line again, annulled.
      ASSERT_TRUE(Lines->Locate(ItemField, ItemId, 0));
      EXPECT_EQ(VarToBoolDef(Field(Lines, "IsAvoided"), false), C.Outcome != Kept || std::string(C.Sql).find("IsAvoided") != std::string::npos);
      if (C.Outcome == AnnulledInPlace) {
        EXPECT_NEAR(VarToFloatOrZero(Field(Lines, "AvoidanceDateTime")), Now.Value, 1e-9);
      }
    } else if (C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets) {
      EXPECT_FALSE(Access()->GetAbodeOrderTouristServiceDataFrame()->GetDataSet()->Locate("ServiceId", Variant(76), 0))
          << "the packet's service went with it";
    }
    if (&C == &Cases[5]) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderLineDeletedAsAnnulment").empty());
    }
  }
  OrderBookNowHook() = nullptr;
}

TEST_F(TAbodeBoxTest, TheBoardsTouristListGivesTheRunsToTheTickedPlaces) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Settle();
  Places->First();
  const Variant First = Field(Places, "Id");
  Places->Next();
  const Variant Second = Field(Places, "Id");
  // The packets of a place as (packet, nights) pairs.
  auto PacketsOf = [&](const Variant& Place) {
    Settle();
    std::vector<std::pair<int32_t, int32_t>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    EXPECT_TRUE(Clone.Locate("Id", Place, 0));
    TpulClientDataSet Rows;
    Rows.SetDataSetField(dynamic_cast<TDataSetField*>(Clone.FieldByName("vko_AbodeOrderPacket")));
    Rows.Open();
    for (Rows.First(); !Rows.Eof(); Rows.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Rows, "AbodePacketId")), VarToIntOrZero(Field(&Rows, "OrderAmount")));
    Rows.Close();
    Rows.SetDataSetField(nullptr);
    std::sort(Got.begin(), Got.end());
    return Got;
  };
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  ASSERT_EQ(PacketsOf(Second), (Pairs{{31, 4}}));
  SeatAdultInEmptyPlaces();

  // The first place alone gets breakfast for two nights and half board for the last two.
  auto Runs = CreateAbodeClasterDataSet(0);
  for (auto [Packet, FirstDay, Days] : {std::tuple{31, 11, 2}, {35, 13, 2}}) {
    Runs->Append();
    Runs->FieldByName("AbodePacketId")->SetAsInteger(Packet);
    Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Jan(FirstDay))));
    Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Jan(FirstDay + Days - 1))));
    Runs->FieldByName("OrderAmount")->SetAsInteger(Days);
    Runs->FieldByName("ClasterState")->SetAsInteger(2);
    Runs->Post();
  }
  Settle();
  ASSERT_TRUE(Places->Locate("Id", First, 0));
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  EXPECT_EQ(PacketsOf(First), (Pairs{{31, 2}, {35, 2}}));
  EXPECT_EQ(PacketsOf(Second), (Pairs{{31, 4}})) << "no rooms dataset: the current place only";

  // "Пакеты..." on the first place: the board's "Список туристов" lists the room's places, checked
  // against the hotel set; the second place ticked takes the board's runs as well.
  Settle();
  ASSERT_TRUE(Places->Locate("Id", First, 0));
  int Lists = 0;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    auto* Frame = dynamic_cast<TvkcDateGridAbodeResourceFrame*>(D.Frame);
    ASSERT_NE(Frame, nullptr);
    EXPECT_TRUE(Frame->pTourists->isVisibleTo(&D)) << "the box answers the hotel set's checks";
    OnTouristList = [&](TvkcAbodeResourceTouristListDialog& D) {
      TvkcAbodeResourceTouristListDialog* List = &D;
      ++Lists;
      QTreeWidgetItem* Own = List->PlaceItem(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id"), First);
      QTreeWidgetItem* Other = List->PlaceItem(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id"), Second);
      ASSERT_NE(Own, nullptr);
      ASSERT_NE(Other, nullptr);
      EXPECT_EQ(Own->checkState(0), Qt::Checked);
      EXPECT_FALSE(List->IsWrong(Other)) << "the set sells both packets to the second place";
      List->resize(640, 300);
      Other->setCheckState(0, Qt::Checked);
      QApplication::processEvents();
      EXPECT_EQ(Other->checkState(0), Qt::Checked);
      // What the runs replace on the second place is listed for the user to agree.
      ASSERT_FALSE(Messages.empty());
      EXPECT_EQ(Messages.back().rfind("Будут удалены пакеты:", 0), 0u) << Messages.back();
      EXPECT_FALSE(RenderWidgetToPng(List, "AbodeOrderBoardTouristList").empty());
      List->bOK->click();
    };
    Frame->bTouristList->click();
    EXPECT_EQ(Frame->eRoomPlaceEdit->text().toStdString(), "Иванов Пётр") << "the label names the ticked place";
    D.bOK->click();
  };
  Box->bPackets->click();
  QApplication::processEvents();
  EXPECT_EQ(Lists, 1);
  EXPECT_EQ(PacketsOf(First), (Pairs{{31, 2}, {35, 2}}));
  EXPECT_EQ(PacketsOf(Second), (Pairs{{31, 2}, {35, 2}})) << "the ticked place took the runs";
}

TEST_F(TAbodeBoxTest, ARoomChangesItsPlacing) {
  // Half board (the set's packet list 2) is sold only with the single placing of the standard room.
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (90, 'P', 2, 'R', 11, 22);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  // A single room: the book's adult with breakfast, and half board for the last three nights.
  ASSERT_TRUE(Box->AddRoom(Variant(22), Error)) << Error;
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  auto Runs = PacketRuns({{31, 11, 4, 0, Variant::Null()}, {35, 12, 3, 1, Variant(false)}});
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  const Variant RoomId = Field(Rooms, "Id");
  // The rooms as (placing, annulled), read on a cursor of its own.
  auto RoomsNow = [&] {
    std::vector<std::pair<int32_t, bool>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), VarToBoolDef(Field(&Clone, "IsAvoided"), false));
    return Got;
  };
  using TRooms = std::vector<std::pair<int32_t, bool>>;
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31, 35}}}));

  // The placing the room has, or none, changes nothing; the double room cannot take the half
  // board, which waits for its confirmation: the user is asked before it goes, and a "no" keeps
  // the room as it was.
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(22), Error));
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant::Null(), Error));
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(23), Error));
  EXPECT_EQ(Error, "Вариант размещения не входит в набор услуг объекта размещения");
  const std::string Question = "Будут удалены услуги и пакеты:\n\rПакеты: \n\r  HB - " +
                               GetReferenceRecordDisplayName(*FindVkcLookup("cdsTouristTypeLookup"), Variant(1),
                                                             VkcCurrentLanguage(), true, "Name_MultiLanguage") +
                               ": " + Box->TouristName(Variant(10001)) + "\n\rПродолжить?";
  const struct {
    const char* Answer;
    bool Changed;
    TPlaces Places;
  } Cases[] = {{"Cancel", false, {{1, 10001, {31, 35}}}}, {"OK", true, {{1, 10001, {31}}, {1, 0, {31}}}}};
  for (const auto& C : Cases) {
    Messages.clear();
    Answers = {C.Answer};
    EXPECT_EQ(Box->ChangeRoomPlacing(Variant(21), Error), C.Changed) << C.Answer << " " << Error;
    ASSERT_EQ(Messages.size(), 1u) << C.Answer;
    EXPECT_EQ(Messages[0], Question);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), C.Changed ? 21 : 22) << C.Answer;
    EXPECT_EQ(RoomPlaces(), C.Places) << C.Answer;
    EXPECT_EQ(RoomsNow(), (TRooms{{C.Changed ? 21 : 22, false}})) << "nothing to annul: " << C.Answer;
  }
  Answers = {"OK", "Yes"};
  // A place without a tourist stops a change.
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(22), Error));
  EXPECT_EQ(Error, "В номере \"" + FormatDesiredRoomText(Field(Rooms, "DesiredRoomNumber"), Variant(1)) +
                       "\" указаны не все туристы");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingChanged").empty());

  // Saved as a single room with half board; the stored order's change keeps what the double room
  // cannot take in an annulled copy of the room.
  Settle();
  Places->Last();
  {
    // Removed as the box removes places: the user may not remove a place of the set's placing.
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->Delete());
  }
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(22), Error)) << Error;
  Runs->First();
  Runs->Next();
  Runs->Edit();
  Runs->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  Runs->Post();
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31, 35}}}));
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_TRUE(Box->LocateOrder(Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber")));
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  Settle();
  ASSERT_TRUE(Rooms->Locate("RoomPlacingId", Variant(22), 0));
  Messages.clear();
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error;
  EXPECT_TRUE(Messages.empty()) << "a stored order asks nothing: " << Messages.front();
  EXPECT_EQ(RoomsNow(), (TRooms{{21, false}, {22, true}}));
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(true), 0));
  EXPECT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {-35}}})) << "the copy keeps the half board, annulled";
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(false), 0));
  EXPECT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31}}, {1, 0, {31}}}));
}

// A double room of the superior category priced per room whose two adults hold different packets
// (breakfast; breakfast and half board) changes to the placing with an extra bed: the room's
// packets are settled on the packet board, which starts with the first place's breakfast. Its
// Cancel keeps the room; its OK gives every place the breakfast, and the half board that waited
// for its confirmation goes after the user agrees.
TEST_F(TAbodeBoxTest, APlacingPricedPerRoomSettlesThePlacesDifferentPacketsOnTheBoard) {
  Server.Server->Database().Execute("UPDATE vkc_hsroomplacinglist SET PricePerRoom = 1 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 13");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  // The superior room: its stay typed again after the category (a new category clears it).
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(13), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  SeatAdultInEmptyPlaces();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  Settle();
  Places->Last();
  const int32_t Second = VarToIntOrZero(Field(Places, "TouristId"));
  {
    auto Runs = PacketRuns({{31, 11, 4, 0, Variant::Null()}, {35, 12, 3, 1, Variant(false)}});
    ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  }
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31}}, {1, Second, {31, 35}}}));

  int Boards = 0;
  std::string Choice;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор пакетов");
    EXPECT_EQ(D.Frame->Grid->GetClasterStorage()->GetAllClasters().size(), 1u) << "the first place's breakfast";
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderRoomPacketBoard").empty());
    (Choice == "OK" ? D.bOK : D.bCancel)->click();
  };
  for (const char* C : {"Cancel", "OK"}) {
    SCOPED_TRACE(C);
    Choice = C;
    Boards = 0;
    Messages.clear();
    const bool Changed = Box->ChangeRoomPlacing(Variant(23), Error);
    EXPECT_EQ(Changed, Choice == "OK") << Error;
    EXPECT_EQ(Boards, 1);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), Changed ? 23 : 21);
    const TPlaces Now = RoomPlaces();
    ASSERT_GE(Now.size(), 2u);
    EXPECT_EQ(std::vector(Now.begin(), Now.begin() + 2),
              Changed ? (TPlaces{{1, 10001, {31}}, {1, Second, {31}}}) : (TPlaces{{1, 10001, {31}}, {1, Second, {31, 35}}}));
    EXPECT_EQ(Messages.size(), Changed ? 1u : 0u) << "the half board's removal is asked about";
  }
  OnBoard = nullptr;
}

// The spa is sold only with the half board: typed for a place, it stays while the place keeps the
// half board and goes with it; the resort fee the set makes necessary stays throughout.
TEST_F(TAbodeBoxTest, AServiceSoldOnlyWithAPacketGoesWithThePacket) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*PacketRuns({{31, 11, 2, 2, Variant::Null()}, {35, 13, 2, 1, Variant(false)}})));
  Settle();
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  TDataSet* Services = ServiceFrame->GetDataSet();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Variant(TDateTime(Jan(13)))}, {"EndDate", Variant(TDateTime(Jan(13)))},
                             {"OrderAmount", Variant(1)}, {"IsAvoided", Variant(false)}})
    Services->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  auto Typed = [&] {
    Settle();
    std::vector<int32_t> Ids;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (Field(Services, "AbodeOrderPacketId").IsNull()) Ids.push_back(VarToIntOrZero(Field(Services, "ServiceId")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  ASSERT_EQ(Typed(), (std::vector<int32_t>{73, 75}));
  const struct {
    const char* Name;
    std::vector<TRun> Runs;
    std::vector<int32_t> Typed;
  } Cases[] = {{"half board kept", {{31, 11, 2, 0, Variant::Null()}, {35, 13, 2, 0, Variant(false)}}, {73, 75}},
               {"half board gone", {{31, 11, 4, 2, Variant::Null()}}, {75}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Runs = PacketRuns(C.Runs);
    ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
    EXPECT_EQ(Typed(), C.Typed);
  }
}

// "Добавить номер" makes a room without a placing; the placing first picked in its cell builds its
// places, which then take the book's tourists picked in their "Турист" cells.
TEST_F(TAbodeBoxTest, ARoomAddedWithoutAPlacingGetsItsPlacesFromTheFirstPlacingPicked) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bAddRoom->isEnabled());
  Box->bAddRoom->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 1) << (Messages.empty() ? std::string() : Messages.back());
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  EXPECT_EQ(Places->RecordCount(), 0);
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "");
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  TgarGridDBTableView& RoomView = *Box->gbvVko_abodeorderroom;
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(RoomView, GridCell(RoomView, 0, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                   WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 21) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_EQ(Places->RecordCount(), 2);
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "DBL");
  // The first place takes the book's adult.
  Places->First();
  ASSERT_TRUE(Field(Places, "TouristId").IsNull());
  TgarGridDBTableView& PlaceView = *Box->gbvVko_abodeordertourist;
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(PlaceView, GridCell(PlaceView, 0, Box->gbvVko_abodeordertouristTourist),
                                                   Box->TouristName(Variant(10001)).c_str()));
  QApplication::processEvents();
  Settle();
  Places->First();
  EXPECT_EQ(VarToIntOrZero(Field(Places, "TouristId")), 10001);
  EXPECT_TRUE(VarToBoolDef(Field(Places, "IsMain"), false));
  EXPECT_EQ(PlaceView.DataController()->GetDisplayText(0, Box->gbvVko_abodeordertouristTourist), Box->TouristName(Variant(10001)));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAddedThenPlaced").empty());
}

// Two rooms added without a placing are placed one after the other: each room's pick builds that
// room's places, the second is not judged by the first room's empty places.
TEST_F(TAbodeBoxTest, TwoRoomsAddedWithoutAPlacingArePlacedInTurn) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  for (int I = 0; I < 2; ++I) {
    ASSERT_TRUE(Box->bAddRoom->isEnabled());
    Box->bAddRoom->click();
    QApplication::processEvents();
    Settle();
  }
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  TgarGridDBTableView& RoomView = *Box->gbvVko_abodeorderroom;
  for (int Row = 0; Row < 2; ++Row) {
    Messages.clear();
    ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(RoomView, GridCell(RoomView, Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                     WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
    QApplication::processEvents();
    Settle();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(RoomView.DataController()->GetDisplayText(Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "DBL") << Row;
  }
  // Each room holds its own two places.
  TpulClientDataSet Clone;
  Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
  int Seen = 0;
  for (Clone.First(); !Clone.Eof(); Clone.Next(), ++Seen) {
    EXPECT_EQ(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), 21) << Seen;
    int Places = 0;
    EachNested(Clone, "vko_AbodeOrderPlace", [&](TDataSet&) { ++Places; });
    EXPECT_EQ(Places, 2) << Seen;
  }
  EXPECT_EQ(Seen, 2);
}

// Results of a board run handed to the hotel box are refused (its bookings come as a booking
// packet), and nothing was applied, so nothing is taken back: the order keeps its rooms.
TEST_F(TAbodeBoxTest, BoardResultsHandedToTheBoxAreRefusedAndTheRoomsStay) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  if (Box->GetDataFrame()->IsEditing()) {
    ASSERT_TRUE(Box->GetDataFrame()->Apply());
  }
  ASSERT_EQ(Box->RoomCount(), 1);
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  EXPECT_FALSE(Box->ApplyReservationResults({std::make_shared<TvkoReservationResults>(Number, true, Variant(75))}));
  EXPECT_EQ(Box->RoomCount(), 1);
  EXPECT_FALSE(Box->ApplyingBoardResults) << "lowered once the results are refused";
  // Taken back on purpose (a new order's booking released), every room goes.
  EXPECT_TRUE(Box->DeleteAllRooms());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
}

// Taking a reservation back deletes every room with the book's calculated fields suspended: they
// are computed once, when the last room has gone, and the order then reads as having nothing to
// confirm.
TEST_F(TAbodeBoxTest, EveryRoomGoesWithTheBooksCalculationSuspendedUntilTheLast) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  Settle();
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto* Book = dynamic_cast<TpulCustomClientDataSet*>(Access->GetOrderBookDataFrame()->GetDataSet());
  ASSERT_NE(Book, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // Rooms made without contract wait for their confirmation.
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IsNeedConfirm"), false));
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  std::vector<bool> Suspended;
  const auto RoomDelete = Rooms->BeforeDelete;
  Rooms->BeforeDelete = [&](TDataSet* D) {
    Suspended.push_back(Book->IsCalcFieldsUpdating());
    if (RoomDelete) RoomDelete(D);
  };
  // Pressed again, the new order's reservation is taken back.
  Box->bReserve->click();
  QApplication::processEvents();
  Rooms->BeforeDelete = RoomDelete;
  EXPECT_EQ(Suspended, (std::vector<bool>{true, true}));
  EXPECT_FALSE(Book->IsCalcFieldsUpdating());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_FALSE(VarToBoolDef(Field(Order, "IsNeedConfirm"), false));
}

// A tourist chosen for a second place of his room: that place is not his main one and loses his
// services (the set's breakfast stays: the set prices every place by it); freed again, it is a main
// place and takes the set's necessary services back. A tourist too young for the place is refused.
TEST_F(TAbodeBoxTest, ATouristChosenForASecondPlaceLeavesItsServicesToHisMainPlace) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  TDataSet* Services = Access->GetAbodeOrderTouristServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Places->First();
  const Variant First = Field(Places, "Id"), Adult = Field(Places, "TouristId");
  ASSERT_FALSE(Adult.IsNull());
  Places->Next();
  const Variant Second = Field(Places, "Id");
  ASSERT_TRUE(Field(Places, "TouristId").IsNull());
  // The place's lines: those of its packets, and the others (the set's necessary ones).
  auto Lines = [&](bool OfPackets) {
    int N = 0;
    for (Services->First(); !Services->Eof(); Services->Next())
      N += Field(Services, "AbodeOrderPacketId").IsNull() != OfPackets ? 1 : 0;
    return N;
  };
  const int NecessaryLines = Lines(false), PacketLines = Lines(true);  // no necessary line yet
  // A service typed for the free place.
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Variant(TDateTime(Jan(13)))}, {"EndDate", Variant(TDateTime(Jan(13)))},
                             {"OrderAmount", Variant(1)}, {"IsAvoided", Variant(false)}})
    Services->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  Settle();
  ASSERT_EQ(Lines(false), NecessaryLines + 1);
  auto IsMain = [&](const Variant& Place) {
    EXPECT_TRUE(Places->Locate("Id", Place, 0));
    return VarToBoolDef(Field(Places, "IsMain"), false);
  };
  const struct {
    const char* Name;
    Variant Tourist;
    bool SecondMain;
    bool Services;
  } Cases[] = {{"the first place's tourist", Adult, false, false}, {"nobody", Variant::Null(), true, true}};
  // Picked in the place's "Турист" cell.
  TgarGridDBTableView& View = *Box->gbvVko_abodeordertourist;
  ASSERT_NE(Box->gbvVko_abodeordertouristTourist, nullptr);
  EXPECT_TRUE(View.header()->isSectionHidden(View.DataController()->IndexOfColumn(View.DataController()->ColumnByFieldName("TouristId"))));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    QApplication::processEvents();
    if (C.Tourist.IsNull()) {
      ASSERT_TRUE(Box->ChooseTourist(C.Tourist));
    } else {
      ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(View, GridCell(View, 1, Box->gbvVko_abodeordertouristTourist),
                                                       Box->TouristName(C.Tourist).c_str()));
      QApplication::processEvents();
    }
    Settle();
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    EXPECT_TRUE(VarSameValues(Field(Places, "TouristId"), C.Tourist));
    EXPECT_TRUE(IsMain(First));
    EXPECT_EQ(IsMain(Second), C.SecondMain);
    // The typed line is gone in either case; a main place has the set's necessary lines.
    int Necessary = 0;
    for (Services->First(); !Services->Eof(); Services->Next())
      Necessary += Field(Services, "AbodeOrderPacketId").IsNull() && VarToBoolDef(Field(Services, "IsNecessary"), false) ? 1 : 0;
    EXPECT_EQ(Lines(false), Necessary);
    EXPECT_EQ(Necessary > 0, C.Services);
    EXPECT_EQ(Lines(true), PacketLines);
    EXPECT_GE(Packets->RecordCount(), 1);
    // A place that is not the main one shows why it has no tourist services.
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    QApplication::processEvents();
    EXPECT_EQ(Box->gvEmpty->isVisibleTo(Box), !C.SecondMain);
    EXPECT_EQ(Box->gbvVko_abodeordertouristservice->isVisibleTo(Box), C.SecondMain);
    if (!C.SecondMain) {
      EXPECT_EQ(Box->gvEmpty->DataController()->GetDisplayText(0, Box->gvEmptyDescription),
                "Услуги туриста определены только для главного места");
      // The places with the lines beside them, in a window wide enough for the text.
      Editor->resize(1600, 820);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Box->gvEmpty->parentWidget()->parentWidget(), "AbodeOrderSecondPlaceOfATourist").empty());
      Editor->resize(1280, 820);
    }
  }
  // A place lists every tourist type; a place without a seat lists its own type alone.
  ASSERT_TRUE(Places->Locate("Id", Second, 0));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(1)));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(2)));
  ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->Edit());
  Places->FieldByName("TouristTypeId")->SetValue(Variant(2));
  EXPECT_FALSE(Box->PlaceTouristTypeOffered(Variant(1)));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(2)));
  Access->GetAbodeOrderPlaceDataFrame()->Cancel();
  // An infant fits no adult place: refused, told so, and the place stays free.
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = TouristFrame->GetDataSet()->FieldByName("Id")->Value();
  ASSERT_TRUE(Places->Locate("Id", Second, 0));
  // The operator's list offers him (and refuses him once chosen); the agency's list offers only
  // the tourists the place fits.
  EXPECT_TRUE(Box->TouristOffered(Infant));
  EXPECT_TRUE(Box->IsTouristTypeMismatch(Infant, Variant(TDateTime(EncodeDate(2026, 6, 1)))));
  {
    ApplicationEnvironmentKindHook() = [] { return 1; };
    EXPECT_FALSE(Box->TouristOffered(Infant));
    EXPECT_TRUE(Box->TouristOffered(Adult)) << "an adult may take a second place of a room without an additional one";
    ApplicationEnvironmentKindHook() = nullptr;
  }
  Messages.clear();
  Answers = {"Cancel"};
  EXPECT_FALSE(Box->ChooseTourist(Infant));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages.back(), "Турист по возрасту не может быть выбран на данное место.");
  EXPECT_TRUE(Field(Places, "TouristId").IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderTouristChosen").empty());
}

// A packet's confirmation ticked in a room priced per room goes, once the user agrees, to the same
// packet of every place that waits for it; declined, the packet waits again. In a room priced per
// place only the place's packet is confirmed.
struct TPacketConfirmationCase {
  const char* Name;
  bool PerRoom;
  const char* Answer;
  std::vector<bool> Confirmed;  // the breakfast of each place after the tick
  bool Asked;
};
struct TAbodePacketConfirmationTest : TAbodeBoxTest, ::testing::WithParamInterface<TPacketConfirmationCase> {};

TEST_P(TAbodePacketConfirmationTest, ATickedPacketIsConfirmedAlikeInTheRoomPricedPerRoom) {
  const TPacketConfirmationCase& C = GetParam();
  Server.Server->Database().Execute("UPDATE vkc_hsabodepacketlist SET IsNeedConfirm = 1 WHERE Id = 1");
  Server.Server->Database().Execute(C.PerRoom ? "UPDATE vkc_hsroomplacinglist SET PricePerRoom = 1 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 11"
                                              : "UPDATE vkc_hsroomplacinglist SET PricePerRoom = 0 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 11");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  // The breakfast of each place: confirmed, and since when.
  auto Breakfasts = [&] {
    Settle();
    std::vector<std::pair<Variant, Variant>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) {
      TpulClientDataSet Rows;
      Rows.SetDataSetField(dynamic_cast<TDataSetField*>(Clone.FieldByName("vko_AbodeOrderPacket")));
      Rows.Open();
      for (Rows.First(); !Rows.Eof(); Rows.Next())
        if (VarToIntOrZero(Rows.FieldByName("AbodePacketId")->Value()) == 31)
          Got.emplace_back(Rows.FieldByName("IsConfirmed")->Value(), Rows.FieldByName("ConfirmationDateTime")->Value());
      Rows.Close();
      Rows.SetDataSetField(nullptr);
    }
    return Got;
  };
  const auto Before = Breakfasts();
  ASSERT_EQ(Before.size(), 2u);
  for (const auto& [Confirmed, When] : Before) {
    EXPECT_FALSE(VarToBoolDef(Confirmed, true)) << "the set asks for the breakfast's confirmation";
  }
  Places->First();
  Packets->First();
  Messages.clear();
  Answers = {C.Answer};
  ASSERT_TRUE(Box->ConfirmPacket(true));
  // The equal packets follow from the message loop.
  QApplication::processEvents();
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Messages, C.Asked ? std::vector<std::string>{"Пакет будет подтвержден у всех туристов номера. Продолжить?"}
                              : std::vector<std::string>{});
  const auto After = Breakfasts();
  ASSERT_EQ(After.size(), C.Confirmed.size());
  for (size_t I = 0; I < After.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(VarToBoolDef(After[I].first, false), C.Confirmed[I]);
    EXPECT_EQ(After[I].second.IsNull(), !C.Confirmed[I]) << "confirmed since the tick";
  }
  // A packet that needs no confirmation has no box to tick.
  Server.Server->Database().Execute("UPDATE vkc_hsabodepacketlist SET IsNeedConfirm = 0 WHERE Id = 1");
  ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->Edit());
  Packets->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->Apply());
  EXPECT_FALSE(Box->ConfirmPacket(true));
}

INSTANTIATE_TEST_SUITE_P(Rooms, TAbodePacketConfirmationTest,
                         ::testing::Values(TPacketConfirmationCase{"PerRoomAgreed", true, "OK", {true, true}, true},
                                           TPacketConfirmationCase{"PerRoomDeclined", true, "Cancel", {false, false}, true},
                                           TPacketConfirmationCase{"PerPlace", false, "OK", {true, false}, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Book 1521's confirmed single room, before the hotel order was invoiced, becomes a double once
// the resort fee is sold with the single placing only: the stored order keeps the fee in a copy of
// the room, annulled through the annulment dialog with the server's penalties, and the parking
// moves with the room. Cancelling the annulment dialog leaves the room as it was.
TEST_F(TAbodeRowAvoidTest, AStoredRoomsPlacingChangeAnnulsWhatTheRoomLosesWithItsPenalties) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (91, 'S', 4, 'R', 12, 22);"
      "DELETE FROM vko_basedocumentitem WHERE AbodeOrderId = 3; DELETE FROM vko_supplierinvoice WHERE AbodeOrderId = 3;");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  using TRooms = std::vector<std::pair<int32_t, bool>>;
  auto RoomsNow = [&] {
    Settle();
    TRooms Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), VarToBoolDef(Field(&Clone, "IsAvoided"), false));
    return Got;
  };
  bool Accept = false;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F);
    if (!D || Accept) return false;
    ++AvoidanceDialogs;
    D->SetModalResult(mrCancel);
    return true;
  };
  const struct {
    bool Accept;
    TRooms Rooms;
  } Cases[] = {{false, {{22, false}}}, {true, {{21, false}, {22, true}}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Accept ? "accepted" : "cancelled");
    Accept = C.Accept;
    AvoidanceDialogs = 0;
    ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
    std::string Error;
    EXPECT_EQ(Box->ChangeRoomPlacing(Variant(21), Error), C.Accept) << Error << LastError();
    EXPECT_EQ(AvoidanceDialogs, 1);
    EXPECT_EQ(RoomsNow(), C.Rooms);
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingCopyAnnulled").empty());
  SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 3 AND RoomPlacingId = 21 AND IsAvoided = 0"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice s JOIN vko_abodeorderroom r ON r.Id = s.AbodeOrderRoomId "
                  "WHERE r.AbodeOrderId = 3 AND r.RoomPlacingId = 21 AND s.ServiceId = 79 AND s.IsAvoided = 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderroom r ON r.Id = s.AbodeOrderRoomId "
                  "WHERE r.AbodeOrderId = 3 AND r.RoomPlacingId = 22 AND r.IsAvoided = 1 AND s.ServiceId = 78 "
                  "AND s.IsAvoided = 1 AND s.AvoidanceDateTime IS NOT NULL AND s.CustomerPenaltySum > 0"),
            1);
}

// Book 1521's room switched to a non-standard placing, then given the double placing: what it
// loses is kept in an annulled copy, and the copy reads as the non-standard placing it was, in
// Russian, also once saved.
TEST_F(TAbodeRowAvoidTest, ARoomLeavesANonStandardPlacingForAPlacingOfTheSet) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (91, 'S', 4, 'R', 12, 22);"
      "DELETE FROM vko_basedocumentitem WHERE AbodeOrderId = 3; DELETE FROM vko_supplierinvoice WHERE AbodeOrderId = 3;");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << LastError();
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(true), 0));
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), LanguageCodeToId("RU"))),
            "Нестандартный вариант размещения");
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 21);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacingCopy").empty());
  SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 3 AND IsAvoided = 1 AND RoomPlacingId IS NULL "
                  "AND RoomPlacingName_multilanguage LIKE '%Нестандартный вариант размещения%'"),
            1);
}

// The texts and marks of the rows as the views draw them: a service line's amount with its
// method's unit word, a packet's days and first day with its hour, and a tourist who holds two
// places of a room, his main place bold and the other greyed.
TEST_F(TAbodeRowAvoidTest, RowsReadTheirAmountsInUnitsAndATouristOnTwoPlacesHasHisMainOneMarked) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Text = [](TgarGridDBTableView* View, const char* Name, int Row) {
    auto* Ctl = View->DataController();
    for (int I = 0; I < Ctl->ColumnCount(); ++I)
      if (TgarGridColumn* C = Ctl->Column(I); C->FieldName == Name || C->Name == View->objectName().toStdString() + Name)
        return Ctl->GetDisplayText(Row, C);
    return std::string("no column ") + Name;
  };
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  QApplication::processEvents();
  const struct {
    TgarGridDBTableView* View;
    const char* Column;
    std::string Text;
  } Cases[] = {
      {Box->gbvVko_abodeorderroomservice, "OrderAmount", "7 суток"},    // parking, by the day and night
      {Box->gbvVko_abodeordertouristservice, "OrderAmount", "7 дней"},  // the resort fee, by the day
      {Box->gbvVko_abodeorderpacket, "OrderAmount", "7 дней"},
      {Box->gbvVko_abodeorderpacket, "BeginDate", FormatDateTimeText(false, TDateTime(46578))},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(C.View, C.Column, 0), C.Text) << C.View->objectName().toStdString() << " " << C.Column;

  // Book 1520's room: its second place given to the first tourist too.
  Box = Open(1);
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  TpulCustomDataFrame* Places = Access->GetAbodeOrderPlaceDataFrame();
  ASSERT_TRUE(Places->GetDataSet()->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Places->Edit());
  Places->GetDataSet()->FieldByName("TouristId")->SetValue(Variant(1));
  ASSERT_TRUE(Places->Apply());
  QApplication::processEvents();
  auto* Ctl = Box->gbvVko_abodeordertourist->DataController();
  TgarGridColumn* Type = nullptr;
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    if (Ctl->Column(I)->FieldName == "TouristTypeId") Type = Ctl->Column(I);
  ASSERT_NE(Type, nullptr);
  ASSERT_EQ(Ctl->RecordCount(), 2);
  for (int R = 0; R < 2; ++R) {
    const bool Main = VarToBoolDef(Ctl->GetFieldValue(R, Places->GetDataSet()->FieldByName("IsMain")), false);
    SCOPED_TRACE(Main ? "main place" : "other place");
    const TgarContentStyle* Style = Type->OnGetContentStyle(Ctl, R, Type);
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(Style->Bold, Main);
    EXPECT_EQ(Style == &VkcStyles().srParentDefault, !Main);
  }
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderTouristOnTwoPlaces").empty());
}

// The service views show their lines' prices: an empty one comes from the tariff ("(По тарифу)")
// until the room leaves the set's placings. Tourist services are grouped by their service type; a
// place's tourist is named with his age over the stay; the price page describes the order.
TEST_F(TAbodeRowAvoidTest, ServiceLinesShowTheirPricesAndTouristServicesGroupByServiceType) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Column = [](TgarGridDBTableView* View, const char* Name) -> TgarGridColumn* {
    auto* Ctl = View->DataController();
    for (int I = 0; I < Ctl->ColumnCount(); ++I)
      if (TgarGridColumn* C = Ctl->Column(I); C->FieldName == Name || C->Name == View->objectName().toStdString() + Name) return C;
    return nullptr;
  };
  auto Text = [&](TgarGridDBTableView* View, const char* Name) {
    TgarGridColumn* C = Column(View, Name);
    return C ? View->DataController()->GetDisplayText(0, C) : std::string("no column ") + Name;
  };
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  QApplication::processEvents();
  // The resort fee's service type, as the lookups name it.
  const Variant FeeType = FindVkcLookup("cdsServiceLookup")->Lookup("Id", Variant(78), "ServiceTypeId");
  const std::string FeeTypeName =
      GetReferenceRecordDisplayName(*FindVkcLookup("cdsServiceTypeLookup"), FeeType, VkcCurrentLanguage(), true, "Name_MultiLanguage");
  ASSERT_FALSE(FeeTypeName.empty());
  const struct {
    TgarGridDBTableView* View;
    const char* Column;
    std::string Text;
  } Cases[] = {
      {Box->gbvVko_abodeorderroomservice, "CostValue", "(По тарифу)"},
      {Box->gbvVko_abodeorderroomservice, "CommissionValue", "(По тарифу)"},
      {Box->gbvVko_abodeordertouristservice, "CostValue", "(По тарифу)"},
      {Box->gbvVko_abodeordertouristservice, "GroupField", FeeTypeName},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(C.View, C.Column), C.Text) << C.View->objectName().toStdString() << " " << C.Column;
  EXPECT_EQ(Box->gbvVko_abodeordertouristservice->DataController()->GroupColumnCount(), 1);
  // The fee goes into the voucher once ticked; a packet's service shows no box and groups under
  // its packet.
  TgarGridColumn* Voucher = Column(Box->gbvVko_abodeordertouristservice, "IncludeToVoucher");
  ASSERT_NE(Voucher, nullptr);
  auto* ServiceCtl = Box->gbvVko_abodeordertouristservice->DataController();
  EXPECT_EQ(VarToStr(Voucher->OnGetUnboundValue(ServiceCtl, 0)), "False");
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  ASSERT_NE(ServiceCtl->DataSet()->FindField("IncludeToVoucher"), nullptr);
  Voucher->OnSetUnboundValue(ServiceCtl, 0, Variant(true));
  QApplication::processEvents();
  EXPECT_EQ(VarToStr(Voucher->OnGetUnboundValue(ServiceCtl, 0)), "True");
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Services = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(Services->Edit());
  Services->GetDataSet()->FieldByName("AbodeOrderPacketId")->SetValue(Variant(3));
  ASSERT_TRUE(Services->Apply());
  QApplication::processEvents();
  EXPECT_TRUE(Voucher->OnGetUnboundValue(ServiceCtl, 0).IsNull());
  EXPECT_EQ(Text(Box->gbvVko_abodeordertouristservice, "GroupField").rfind("Пакет (", 0), 0u)
      << Text(Box->gbvVko_abodeordertouristservice, "GroupField");
  TgarGridColumn* Tourist = Column(Box->gbvVko_abodeordertourist, "TouristId");
  ASSERT_NE(Tourist, nullptr);
  const std::string Hint = Tourist->OnGetHint(Box->gbvVko_abodeordertourist->DataController(), 0);
  EXPECT_NE(Hint.find(" (Возраст: "), std::string::npos) << Hint;
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(Box->GetOrderDescriptionText(), GetAbodeOrderDetailText(true, *Order, VkcCurrentLanguage()));
  EXPECT_FALSE(Box->GetOrderDescriptionText().empty());
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderServicePrices").empty());
  // A room of a non-standard placing is priced by hand: its services' empty prices stay empty.
  Answers = {"OK", "Yes"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  QApplication::processEvents();
  EXPECT_EQ(Text(Box->gbvVko_abodeorderroomservice, "CostValue"), "");
}

// A room switched to a non-standard placing by a click on its column: after the question it keeps
// its placing's name for the user to change, loses the placing, its per-room price and its
// confirmation, and the order is let through its confirmation check; switched back it has no
// placing until one is chosen. Without the right, or declined, nothing changes.
TEST_F(TAbodeBoxTest, ARoomIsSwitchedToANonStandardPlacingNamedAsItsPlacingWas) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TgarGridDBTableView* View = Box->gbvVko_abodeorderroom;
  ASSERT_NE(Box->gbvVko_abodeorderroomIsNonStandardRoomPlacing, nullptr);
  auto PlacingText = [&] { return View->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing); };
  // The placing as the column shows it, and its name in the user's language, which a non-standard
  // room keeps as its own.
  const std::string PlacingName = PlacingText();
  ASSERT_FALSE(PlacingName.empty());
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  const std::string OwnName = WideToUtf8(GetMLText(Names, VkcCurrentLanguage()));
  ASSERT_FALSE(OwnName.empty());
  auto Click = [&] {
    const QModelIndex Cell = View->model()->index(0, View->VisibleIndexOf(Box->gbvVko_abodeorderroomIsNonStandardRoomPlacing));
    emit View->clicked(Cell);
    QApplication::processEvents();
    Settle();
  };
  const std::string Question = "Нестандартный вариант размещения будет требовать подтверждения. Продолжить?";
  const struct {
    const char* Name;
    bool Right;
    const char* Answer;
    bool NonStandard;
  } Cases[] = {{"without the right", false, "OK", false}, {"declined", true, "Cancel", false}, {"accepted", true, "OK", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoAbodeOrderNonStandardService"; };
    Answers = {C.Answer};
    Messages.clear();
    Click();
    EXPECT_EQ(Messages, C.Right ? std::vector<std::string>{Question} : std::vector<std::string>{});
    EXPECT_EQ(VarToBoolDef(Field(Rooms, "IsNonStandardRoomPlacing"), false), C.NonStandard);
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), C.NonStandard ? 0 : 21);
    EXPECT_EQ(PlacingText(), C.NonStandard ? OwnName : PlacingName);
  }
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), VkcCurrentLanguage())), OwnName);
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "PricePerRoom"), true));
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsConfirmed"), true));
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IgnoreValidateOnIsNeedConfirm"), false));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacing").empty());
  // The non-standard room's second place is typed as an additional one for a child.
  {
    TgarGridDBTableView& Places = *Box->gbvVko_abodeordertourist;
    TDataSet* PlaceRows = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
    auto* Ctl = Places.DataController();
    const struct {
      const char* Field;
      Variant Value;
    } Cells[] = {{"IsAdditional", Variant(true)}, {"TouristTypeId", Variant(5)}};
    for (const auto& C : Cells) {
      SCOPED_TRACE(C.Field);
      const QModelIndex Cell = GridCell(Places, 1, Ctl->ColumnByFieldName(C.Field));
      Places.setCurrentIndex(Cell);
      static_cast<QAbstractItemView&>(Places).edit(Cell);
      auto* CellEditor = dynamic_cast<TgarCustomEdit*>(Places.CellEditor());
      ASSERT_NE(CellEditor, nullptr) << "the cell opens its editor";
      CellEditor->SetEditValueAsTyped(C.Value, true);
      QTest::keyClick(Places.CellEditor(), Qt::Key_Return);
      QApplication::processEvents();
      Settle();
      EXPECT_TRUE(VarSameValues(PlaceRows->FieldByName(C.Field)->Value(), C.Value));
    }
    EXPECT_EQ(Ctl->GetDisplayText(1, Ctl->ColumnByFieldName("IsAdditional")), "Дополнительное");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlaceTyped").empty());
    // Places are added by hand, of tourist type 1: a main one, then an additional one.
    Box->UpdateAvoidButtons();
    ASSERT_TRUE(Box->bAddPlaceNonStandardMain->isEnabled());
    ASSERT_TRUE(Box->bAddPlaceNonStandardAdditional->isEnabled());
    for (auto [Button, Additional] : {std::pair{Box->bAddPlaceNonStandardMain, false}, {Box->bAddPlaceNonStandardAdditional, true}}) {
      const int Before = PlaceRows->RecordCount();
      Button->click();
      QApplication::processEvents();
      Settle();
      ASSERT_EQ(PlaceRows->RecordCount(), Before + 1) << Button->text().toStdString();
      PlaceRows->Last();
      EXPECT_EQ(VarToIntOrZero(Field(PlaceRows, "TouristTypeId")), 1);
      EXPECT_EQ(VarToBoolDef(Field(PlaceRows, "IsAdditional"), !Additional), Additional);
      EXPECT_TRUE(VarToBoolDef(Field(PlaceRows, "IsMain"), false));
      EXPECT_TRUE(VarSameValues(Field(PlaceRows, "AbodeOrderRoomId"), Field(Rooms, "Id")));
    }
    EXPECT_EQ(Ctl->GetDisplayText(3, Ctl->ColumnByFieldName("IsAdditional")), "Дополнительное");
    // Without the right the commands stay disabled; the agency edition has none.
    Box->OnHasRight = [](const std::string& Right) { return Right != "asoAbodeOrderNonStandardService"; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bAddPlaceNonStandardMain->isEnabled());
    EXPECT_FALSE(Box->AddNonStandardPlace(false));
    ApplicationEnvironmentKindHook() = [] { return 1; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bAddPlaceNonStandardMain->isVisibleTo(Box));
    ApplicationEnvironmentKindHook() = nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->UpdateAvoidButtons();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacesAdded").empty());
  }
  // Back: no question, no placing and no name.
  Messages.clear();
  Click();
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsNonStandardRoomPlacing"), false));
  EXPECT_TRUE(VarIsEmptyValue(Field(Rooms, "RoomPlacingId")));
  EXPECT_TRUE(VarIsEmptyValue(Field(Rooms, "RoomPlacingName_multilanguage")));
  EXPECT_EQ(PlacingText(), "");
}

// The room's "Вариант размещения" cell edits what the room has: a standard room drops down the
// placings its order's set allows for the stay and the one picked runs the placing change; a
// non-standard room types its placing's name; a room not told either way edits nothing.
TEST_F(TAbodeBoxTest, ARoomsPlacingCellPicksAPlacingOfTheSetOrNamesANonStandardOne) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TgarGridDBTableView& View = *Box->gbvVko_abodeorderroom;
  TgarGridColumn* Cell = Box->gbvVko_abodeorderroomCurrentRoomPlacing;
  ASSERT_NE(Cell, nullptr);
  auto* Ctl = View.DataController();
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    if (Ctl->Column(I)->FieldName == "RoomPlacingId" || Ctl->Column(I)->FieldName == "RoomPlacingName_multilanguage") {
      EXPECT_TRUE(View.header()->isSectionHidden(I)) << Ctl->Column(I)->FieldName;
    }
  auto NameOf = [](int Placing) {
    Variant Names;
    EXPECT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(Placing), "Name_MultiLanguage", 0, Names));
    return WideToUtf8(GetMLText(Names, VkcCurrentLanguage()));
  };
  // The cell reads as the placing's column did: the placing's display name.
  auto DisplayOf = [](int Placing) {
    return GetReferenceRecordDisplayName(*FindVkcLookup("cdsRoomPlacingLookup"), Variant(Placing), VkcCurrentLanguage(), true,
                                         "Name_MultiLanguage");
  };
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), DisplayOf(21));
  // The drop-down: the set's placings of the standard room (the lookup holds others).
  View.setCurrentIndex(GridCell(View, 0, Cell));
  static_cast<QAbstractItemView&>(View).edit(GridCell(View, 0, Cell));
  auto* Pick = qobject_cast<TgarLookupComboBox*>(View.CellEditor());
  ASSERT_NE(Pick, nullptr);
  EXPECT_EQ(Pick->EditValue(), Variant(21));
  Pick->DropDown();
  std::vector<int> Offered;
  auto* List = Pick->ListView()->DataController();
  for (int R = 0; R < List->RecordCount(); ++R)
    if (!List->RecordFilter || List->RecordFilter(List, R))
      Offered.push_back(VarToIntOrZero(List->GetFieldValue(R, List->DataSet()->FindField("Id"))));
  std::sort(Offered.begin(), Offered.end());
  EXPECT_EQ(Offered, (std::vector<int>{21, 22}));
  EXPECT_GT(List->RecordCount(), 2);
  Pick->CloseUp(false);
  View.closePersistentEditor(GridCell(View, 0, Cell));
  QApplication::processEvents();
  // The single room picked: the change runs (the double room's empty place goes with it).
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    auto* Places = Access->GetAbodeOrderPlaceDataFrame();
    Places->GetDataSet()->Last();
    ASSERT_TRUE(Places->Delete());
  }
  Settle();
  Answers = {"OK", "OK", "OK"};
  Messages.clear();
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(View, GridCell(View, 0, Cell), NameOf(22).c_str()));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 22) << (Messages.empty() ? "" : Messages.back());
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), DisplayOf(22));
  // Made non-standard: the cell types the placing's name.
  Box->OnHasRight = [](const std::string&) { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(TypeIntoGridCell<TgarMultiLanguageEdit>(View, GridCell(View, 0, Cell), "Номер с видом на море"));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), VkcCurrentLanguage())), "Номер с видом на море");
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), "Номер с видом на море");
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingCell").empty());
  // A room not told standard or not opens no editor.
  Access->GetAbodeOrderRoomDataFrame()->Edit();
  Rooms->FieldByName("IsNonStandardRoomPlacing")->SetValue(Variant::Null());
  EXPECT_FALSE(Ctl->flags(GridCell(View, 0, Cell)) & Qt::ItemIsEditable);
  Access->GetAbodeOrderRoomDataFrame()->Cancel();
}

// The tourist accommodation dialog for a new placing of two adults' places and a child's extra
// bed: each tick seats the ticked tourists again over the new places in their order (a child ticked
// first still takes the extra bed), a tourist who fits no free place is refused and unticked with
// the places as they were (or, for who may seat by hand, seated after the question), tourists
// without a place are listed within the room's capacity, and one without a birth date fits only a
// type without age limits.
TEST_F(TAbodeBoxTest, TheAccommodationDialogSeatsTheTickedTouristsByAge) {
  const std::map<int, std::pair<const char*, Variant>> Tourists = {
      {1, {"Взрослый Первый", Variant(TDateTime(EncodeDate(1980, 3, 1)))}},
      {2, {"Взрослый Второй", Variant(TDateTime(EncodeDate(1982, 3, 1)))}},
      {3, {"Взрослый Третий", Variant(TDateTime(EncodeDate(1985, 3, 1)))}},
      {4, {"Ребёнок", Variant(TDateTime(EncodeDate(2019, 3, 1)))}},
      {5, {"Младенец", Variant(TDateTime(EncodeDate(2026, 3, 1)))}},
      {6, {"Без даты рождения", Variant::Null()}}};
  for (bool Manual : {false, true}) {
    SCOPED_TRACE(Manual ? "seating by hand" : "by age only");
    std::vector<TvkoAccomodationPlace> New = {
        {Variant::Null(), Variant(99), Variant(1), false}, {Variant::Null(), Variant(99), Variant(1), false},
        {Variant::Null(), Variant(99), Variant(5), true}};
    std::vector<Variant> NoPlace = {Variant(77)};
    TvkoTouristAccomodation A;
    for (int T = 1; T <= 6; ++T) A.OldPlaces.push_back({Variant(T), Variant(T), Variant(T == 5 ? 2 : T == 4 ? 5 : 1), T == 4, true});
    A.NewPlaces = &New;
    A.NoPlaceTourists = &NoPlace;
    A.OldRoomPlacingId = Variant::Null();
    A.NewRoomPlacingId = Variant(23);
    A.AgeMethod = Variant(1);
    A.FirstDate = Variant(TDateTime(Jan(11)));
    A.SecondDate = Variant(TDateTime(Jan(15)));
    A.BirthDateOf = [&](const Variant& Id) { return Tourists.at(VarToIntOrZero(Id)).second; };
    A.TouristNameOf = [&](const Variant& Id) { return std::string(Tourists.at(VarToIntOrZero(Id)).first); };
    A.PlacingNameOf = [](const Variant& Id) { return "Вариант " + VarToStr(Id); };
    A.TouristTypes = FindVkcLookup("cdsTouristTypeLookup");
    A.MaySettleManually = Manual;
    auto* D = TpulForm::Create<TvkoAbodeOrderTouristAccomodationDialog>();
    D->Setup(A);
    EXPECT_TRUE(NoPlace.empty()) << "the list starts empty";
    EXPECT_EQ(D->eOldRoomPlacingId->text().toStdString(), "Нестандартный вариант размещения");
    ASSERT_EQ(D->RowCount(), 6);
    EXPECT_FALSE(D->IsTouristValid(5)) << "no birth date: the adult's type has age limits";
    EXPECT_TRUE(D->IsTouristValid(4)) << "without a place";
    const struct {
      int Row;
      bool Tick, Taken;
      std::vector<int> Seated;  // the new places' tourists (0: none)
      std::vector<int> Listed;
      std::vector<std::string> Told;
    } Steps[] = {
        {3, true, true, {0, 0, 4}, {}, {}},
        {0, true, true, {1, 0, 4}, {}, {}},
        {1, true, true, {1, 2, 4}, {}, {}},
        {2, true, false, {1, 2, 4}, {}, {"Выбранные туристы не могут быть размещены в номере с новым вариантом размещения."}},
        {4, true, true, {1, 2, 4}, {5}, {}},
        {0, false, false, {0, 2, 4}, {5}, {}},
        // Seated again: the second adult takes the first place, the one without a birth date only by hand.
        {5, true, Manual, {Manual ? 2 : 0, Manual ? 6 : 2, 4}, {5},
         Manual ? std::vector<std::string>{"Турист по возрасту не может быть выбран на данное место."}
                : std::vector<std::string>{"Выбранные туристы не могут быть размещены в номере с новым вариантом размещения."}},
    };
    Answers = {"Ignore", "OK"};
    for (const auto& S : Steps) {
      SCOPED_TRACE(std::string(Tourists.at(S.Row + 1).first) + (S.Tick ? " ticked" : " unticked"));
      Messages.clear();
      D->SetTicked(S.Row, S.Tick);
      EXPECT_EQ(D->IsTicked(S.Row), S.Tick && S.Taken);
      std::vector<int> Seated;
      for (const auto& P : New) Seated.push_back(VarToIntOrZero(P.TouristId));
      EXPECT_EQ(Seated, S.Seated);
      std::vector<int> Listed;
      for (const Variant& Id : NoPlace) Listed.push_back(VarToIntOrZero(Id));
      EXPECT_EQ(Listed, S.Listed);
      EXPECT_EQ(Messages, S.Told);
    }
    Answers = {"OK", "Yes"};
    if (Manual) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTouristAccomodation").empty());
    }
    delete D;
  }
}

// A double room of an adult, a second adult and an infant without a place changes to a single
// room: the second adult and the infant are seated in the accommodation dialog; its Cancel keeps
// the room as it was.
TEST_F(TAbodeBoxTest, TheRoomsTouristsAreSeatedForANewPlacingInTheAccommodationDialog) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  SeatAdultInEmptyPlaces();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = Field(TouristFrame->GetDataSet(), "Id");
  std::string Error;
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  Settle();
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  int Dialogs = 0;
  std::string Choice;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoAbodeOrderTouristAccomodationDialog*>(&F);
    if (!D) return false;
    ++Dialogs;
    EXPECT_EQ(D->windowTitle().toStdString(), "Выбор туристов для нового варианта размещения");
    if (Choice == "Cancel") {
      D->bCancel->click();
      return true;
    }
    // The second adult and the infant stay.
    for (int R = 0; R < D->RowCount(); ++R) {
      const std::string Name = D->CellText(R, "qvPlaceTouristId");
      if (Name == "Иванов Пётр" || Name == "Иванова Алиса") {
        EXPECT_TRUE(D->SetTicked(R, true)) << Name;
      }
    }
    D->bOK->click();
    return true;
  };
  for (const char* C : {"Cancel", "OK"}) {
    SCOPED_TRACE(C);
    Choice = C;
    Dialogs = 0;
    const bool Changed = Box->ChangeRoomPlacing(Variant(22), Error);
    EXPECT_EQ(Changed, Choice == "OK") << Error;
    EXPECT_EQ(Dialogs, 1);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), Changed ? 22 : 21);
  }
  // The single room's place is the second adult's, the infant keeps hers without a place.
  std::vector<std::pair<int32_t, std::string>> Got;
  TpulClientDataSet Clone;
  Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()), true);
  for (Clone.First(); !Clone.Eof(); Clone.Next())
    Got.emplace_back(VarToIntOrZero(Field(&Clone, "TouristTypeId")), Box->TouristName(Field(&Clone, "TouristId")));
  EXPECT_EQ(Got, (std::vector<std::pair<int32_t, std::string>>{{1, "Иванов Пётр"}, {2, Box->TouristName(Infant)}}));
  OnForm = nullptr;
}

TEST_F(TAbodeBoxTest, TouristsMoveBetweenTheRoomsOfTheBooksHotelOrders) {
  // Two orders of the same set and stay: a double room (the book's adult and an infant without a
  // place) and a single room of a second adult.
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  auto NewTourist = [&](const char* Name, int Year) {
    EXPECT_TRUE(TouristFrame->New());
    TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString(Name);
    TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(Year, 6, 1))));
    EXPECT_TRUE(TouristFrame->Apply());
    return TouristFrame->GetDataSet()->FieldByName("Id")->Value();
  };
  const Variant Infant = NewTourist("Иванова Алиса", 2026);
  std::string Error;
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  const Variant Second = NewTourist("Петров Олег", 1980);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const Variant OrderA = Field(Order, "OrderNumber");
  // The double room's second place is taken before the order is left (a place may not wait).
  SeatAdultInEmptyPlaces();
  const Variant Third = [&] {
    TpulClientDataSet T;
    T.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(TouristFrame->GetDataSet()), true);
    for (T.First(); !T.Eof(); T.Next())
      if (Box->TouristName(T.FieldByName("Id")->Value()) == "Иванов Пётр") return T.FieldByName("Id")->Value();
    ADD_FAILURE() << "the tourist seated in the empty place";
    return Variant::Null();
  }();
  Settle();
  ASSERT_TRUE(Box->ApplyPendingRows());
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(Box->AddRoom(Variant(22), Error)) << Error;
  const Variant OrderB = Field(Order, "OrderNumber");
  ASSERT_FALSE(VarSameValues(OrderA, OrderB));
  // The single room is Petrov's (the book's first adult is seated in the first order already).
  {
    Settle();
    TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
    ASSERT_TRUE(PlaceFrame->Edit());
    PlaceFrame->GetDataSet()->FieldByName("TouristId")->SetValue(Second);
    ASSERT_TRUE(PlaceFrame->Apply());
    ASSERT_TRUE(Box->ApplyPendingRows());
  }
  // Who stays in which order: (order number, tourist type, tourist) of every place with a tourist.
  auto Who = [&] {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Got;
    for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
      for (const TvkoTransmigrationPlace& P : R.Places)
        Got.emplace_back(VarToIntOrZero(R.OrderNumber), VarToIntOrZero(P.TouristTypeId), VarToIntOrZero(P.TouristId));
    std::sort(Got.begin(), Got.end());
    return Got;
  };
  using TWho = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
  const int32_t A = VarToIntOrZero(OrderA), B = VarToIntOrZero(OrderB), Adult = 10001;
  const int32_t I = VarToIntOrZero(Infant), P = VarToIntOrZero(Second), T = VarToIntOrZero(Third);
  Settle();
  // The second order's single room holds the first tourist not seated yet: Petrov.
  ASSERT_EQ(Who(), (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}}));

  // On the first order's adult: the second order's adult may change places with him; the infant
  // (without a place) moves into the single room. Cancel gives everything back.
  ASSERT_TRUE(Box->LocateOrder(OrderA));
  Settle();
  struct Step {
    bool Exchange;
    TWho After;
  };
  const Step Steps[] = {{true, {{A, 1, P}, {A, 1, T}, {A, 2, I}, {B, 1, Adult}}},
                        {false, {{A, 1, P}, {A, 1, T}, {B, 1, Adult}, {B, 2, I}}}};
  for (const char* Close : {"Cancel", "OK"}) {
    int Runs = 0;
    OnForm = [&](TpulForm& F) {
      auto* D = dynamic_cast<TvkoOrderBookAbodeOrderTouristTransmigrationDialog*>(&F);
      if (!D) return false;
      ++Runs;
      EXPECT_EQ(D->windowTitle().toStdString(), "Переселение туристов");
      [&] {
      // The rows a tourist's place and an order's room are on, as the dialog shows them.
      auto PlaceOf = [&](bool Source, int32_t Tourist) {
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          for (const TvkoTransmigrationPlace& Pl : R.Places)
            if (VarToIntOrZero(Pl.TouristId) == Tourist && Pl.IsMain && D->PlaceCell(Source, R.RoomId, Pl.Id).isValid())
              return D->PlaceCell(Source, R.RoomId, Pl.Id);
        return QModelIndex();
      };
      auto RoomOfOrder = [&](int32_t Number) {
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          if (VarToIntOrZero(R.OrderNumber) == Number) return D->RoomCell(false, R.RoomId);
        return QModelIndex();
      };
      auto Click = [&](const QModelIndex& Cell) {
        const bool Done = D->ClickTick(Cell);
        QApplication::processEvents();
        return Done;
      };
      if (std::string(Close) == "Cancel") {
        // Opened on the adult: he is the source; the other order's adult may change places with
        // him, but the other order's room takes no tick (only a tourist without a place moves in).
        EXPECT_EQ(D->CellTick(PlaceOf(true, Adult)), Variant(true));
        EXPECT_EQ(D->CellTick(PlaceOf(false, P)), Variant(false));
        EXPECT_TRUE(VarIsEmptyValue(D->CellTick(RoomOfOrder(B))));
        EXPECT_FALSE(D->bTransmigration->isEnabled());
        // The infant without a place exchanges with nobody: the adult's place offers no tick,
        // the other order's room does.
        ASSERT_TRUE(Click(PlaceOf(true, Adult)));
        ASSERT_TRUE(Click(PlaceOf(true, I)));
        EXPECT_TRUE(VarIsEmptyValue(D->CellTick(PlaceOf(false, P))));
        EXPECT_EQ(D->CellTick(RoomOfOrder(B)), Variant(false));
        EXPECT_FALSE(Click(PlaceOf(false, P)));
        ASSERT_TRUE(Click(PlaceOf(true, I)));
        // Only the services change places: both tourists stay where they were.
        ASSERT_TRUE(Click(PlaceOf(true, Adult)));
        ASSERT_TRUE(Click(PlaceOf(false, P)));
        D->eServiceOnly->setChecked(true);
        ASSERT_TRUE(D->bTransmigration->isEnabled());
        D->bTransmigration->click();
        QApplication::processEvents();
        EXPECT_EQ(Who(), (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}})) << "services only";
        D->eServiceOnly->setChecked(false);
      }
      for (const Step& S : Steps) {
        const QModelIndex Source = PlaceOf(true, S.Exchange ? Adult : I);
        ASSERT_TRUE(Source.isValid());
        EXPECT_EQ(D->CellText(Source.siblingAtColumn(3)), Box->TouristName(Variant(S.Exchange ? Adult : I)));
        if (!VarToBoolDef(D->CellTick(Source), false)) {
          ASSERT_TRUE(D->ClickTick(Source));
        }
        QApplication::processEvents();
        QModelIndex Target;
        if (!S.Exchange) {
          for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
            if (VarToIntOrZero(R.OrderNumber) == B) Target = D->RoomCell(false, R.RoomId);
          ASSERT_TRUE(Target.isValid());
          EXPECT_NE(D->CellText(Target.siblingAtColumn(1)).find("/" + std::to_string(B)), std::string::npos);
        } else {
          Target = PlaceOf(false, P);
          ASSERT_TRUE(Target.isValid());
          EXPECT_EQ(D->CellText(Target.siblingAtColumn(3)), Box->TouristName(Variant(P)));
        }
        ASSERT_TRUE(Target.model()->flags(Target) & Qt::ItemIsUserCheckable) << "the target may be ticked";
        ASSERT_TRUE(D->ClickTick(Target));
        QApplication::processEvents();
        ASSERT_TRUE(D->bTransmigration->isEnabled());
        if (S.Exchange) {
          QApplication::processEvents();
          EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTransmigrationDialog").empty());
        }
        D->bTransmigration->click();
        EXPECT_EQ(Who(), S.After) << (S.Exchange ? "exchange" : "into a room");
        // Every tourist service the move left names a service: a place's packet row moves as
        // packets, never as a service without one.
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          for (const TvkoTransmigrationPlace& Pl : R.Places)
            for (const TvkoTransmigrationService& Line : Pl.Services) {
              if (Line.Packet) continue;
              auto Of = [&](const char* Name) {
                auto It = Line.Row.find(Name);
                return It == Line.Row.end() ? Variant::Null() : It->second;
              };
              EXPECT_FALSE(VarIsEmptyValue(Of("ServiceId")) && VarIsEmptyValue(Of("NonStandardServiceId")))
                  << (S.Exchange ? "exchange" : "into a room") << ": tourist " << VarToIntOrZero(Pl.TouristId);
            }
        // The infant moved into the single room with his packets as packets.
        if (!S.Exchange) {
          int PacketRows = 0;
          for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
            for (const TvkoTransmigrationPlace& Pl : R.Places)
              if (VarToIntOrZero(Pl.TouristId) == I)
                for (const TvkoTransmigrationService& Line : Pl.Services) PacketRows += Line.Packet ? 1 : 0;
          EXPECT_EQ(PacketRows, 1);
        }
      }
      }();
      (std::string(Close) == "OK" ? D->bOK : D->bCancel)->click();
      return true;
    };
    Messages.clear();
    EXPECT_EQ(Box->ExecuteTransmigration(), std::string(Close) == "OK") << Close;
    EXPECT_EQ(Runs, 1);
    // The order the dialog was opened on is current again, also after a move into the other order's room.
    EXPECT_TRUE(VarSameValues(Field(Order, "OrderNumber"), OrderA)) << Close;
    Settle();
    EXPECT_EQ(Who(), std::string(Close) == "OK" ? Steps[1].After : (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}})) << Close;
    Settle();
    ASSERT_TRUE(Box->ApplyPendingRows());
    ASSERT_TRUE(Box->LocateOrder(OrderA));
  }
  OnForm = nullptr;
}

// Without contract the header's hotel, room category and room count are the mode's own editors in
// the places of the contract ones: any hotel, its change clearing the category and the set, the category list
// then offering the new hotel's active categories. Unticking brings back the contract editors.
TEST_F(TAbodeBoxTest, TheHotelWithoutContractIsItsOwnEditor) {
  // The common data's active categories: the category lookup without the retired ones.
  auto Active = std::make_unique<TpulClientDataSet>();
  Active->CloneCursor(FindVkcLookup("cdsHotelRoomCategoryLookup"), true);
  Active->SetFilter("Inactive = 0");
  Active->SetFiltered(true);
  RegisterVkcLookup("cdsHotelRoomCategoryActiveLookup", Active.get());
  Lookups.emplace_back("cdsHotelRoomCategoryActiveLookup", std::move(Active));
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto* Grid = qobject_cast<QGridLayout*>(Box->gbTop->layout());
  ASSERT_NE(Grid, nullptr);
  auto Cell = [&](QWidget* W) {
    int Row = -1, Column = -1, Rows = 0, Columns = 0;
    Grid->getItemPosition(Grid->indexOf(W), &Row, &Column, &Rows, &Columns);
    return std::vector<int>{Row, Column, Rows, Columns};
  };
  EXPECT_EQ(Cell(Box->eNSHotelId), Cell(Box->eHotelId));
  EXPECT_EQ(Cell(Box->eNSRoomCategoryId), Cell(Box->eRoomCategoryId));
  EXPECT_EQ(Cell(Box->eNSRoomCount), Cell(Box->eRoomCount));
  EXPECT_EQ(Cell(Box->eNSOrderAmount), Cell(Box->eOrderAmount));
  EXPECT_TRUE(Box->eNSOrderAmount->isVisibleTo(Box));
  EXPECT_FALSE(Box->eOrderAmount->isVisibleTo(Box));
  EXPECT_TRUE(Box->eNSOrderAmount->Properties()->ReadOnly());
  EXPECT_TRUE(Box->eNSHotelId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelId->isVisibleTo(Box));
  EXPECT_TRUE(Box->eNSRoomCategoryId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eRoomCategoryId->isVisibleTo(Box));
  EXPECT_EQ(VarToIntOrZero(Box->eNSRoomCategoryId->EditValue()), 11);
  EXPECT_EQ(Box->HotelEditor(), Box->eNSHotelId);
  EXPECT_EQ(VarToIntOrZero(Box->eNSHotelId->EditValue()), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box->gbTop, "AbodeOrderHeaderWithoutContract").empty());
  // Another hotel: the category and the set go; the list offers hotel 2's active category only.
  ASSERT_FALSE(Field(Order, "HotelSetId").IsNull());
  Box->eNSHotelId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 2);
  EXPECT_TRUE(Field(Order, "RoomCategoryId").IsNull());
  EXPECT_TRUE(Field(Order, "HotelSetId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Box->eHotelId->EditValue()), 2) << "both editors show the order's hotel";
  Box->eNSRoomCategoryId->OnInitPopup(Box->eNSRoomCategoryId);
  std::vector<int> Offered;
  TDataSet* Categories = Box->eNSRoomCategoryId->GetProperties()->DropDownListSource()->DataSet();
  for (Categories->First(); !Categories->Eof(); Categories->Next()) Offered.push_back(VarToIntOrZero(Field(Categories, "Id")));
  EXPECT_EQ(Offered, std::vector<int>{12});
  // Unticked: the contract editors are back, without a hotel but with the category chosen.
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(12), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "RoomCategoryId")), 12);
  Box->eIsNonStandard->click();
  EXPECT_TRUE(Box->eHotelId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSHotelId->isVisibleTo(Box));
  EXPECT_TRUE(Box->eRoomCategoryId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSRoomCategoryId->isVisibleTo(Box));
  EXPECT_TRUE(Field(Order, "HotelId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "RoomCategoryId")), 12);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box->gbTop, "AbodeOrderHeaderUnderContract").empty());
  Box->GetDataFrame()->Cancel();
}

TEST_F(TAbodeBoxTest, RoomsAreBookedWithoutAContract) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };  // the administrator's rights
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->UpdateReservedState();
  ASSERT_TRUE(Box->eIsNonStandard->isEnabled());
  EXPECT_FALSE(Box->eOnceOnlySupplierId->isVisibleTo(Box));
  // "Не по договору" keeps the hotel and clears the room category.
  Box->eIsNonStandard->click();
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IsNonStandard"), false));
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  EXPECT_TRUE(Field(Order, "RoomCategoryId").IsNull());
  EXPECT_TRUE(Box->eOnceOnlySupplierId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSRoomCount->Properties()->ReadOnly()) << "the rooms to make are counted by the user";
  EXPECT_TRUE(Box->eNSRoomCount->isVisibleTo(Box));
  EXPECT_FALSE(Box->eRoomCount->isVisibleTo(Box));
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  // Without the room count and the one-off supplier no room can be made.
  QApplication::processEvents();
  EXPECT_FALSE(Box->bReserve->isEnabled());
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  EXPECT_TRUE(Box->rbOnceOnlyContractId->isChecked()) << "a contract of the hotel is the first choice";
  EXPECT_TRUE(Box->eOnceOnlySupplierId->Properties()->ReadOnly());
  Box->rbOnceOnlySupplierId->click();
  EXPECT_TRUE(Box->eOnceOnlyContractId->Properties()->ReadOnly());
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  // Two rooms, no quota; the stay carries the set's hours: in at 14:00 on the 11th, out at
  // noon on the 15th, which leaves five nights by the rule of rooms made without contract.
  EXPECT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "EndDate")), Jan(15) + 0.5, 1e-6);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 5);
  EXPECT_EQ(VarToIntOrZero(Box->eNSOrderAmount->EditValue()), 5) << "the mode shows its nights";
  EXPECT_TRUE(Field(Order, "HotelQuotaId").IsNull());
  EXPECT_FALSE(Box->eIsNonStandard->isEnabled()) << "the mode is fixed while the order has rooms";
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировано");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContract").empty());
  // Pressed again while the order is new: the rooms go; then they are made again.
  Box->bReserve->click();
  EXPECT_EQ(Box->RoomCount(), 0);
  Box->bReserve->click();
  EXPECT_EQ(Box->RoomCount(), 2);
  // The rooms wait for their placing: the first one picked in a room's "Вариант размещения" cell
  // builds its places, room after room; none holds a quota, so none is reserved.
  {
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* RoomRows = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    TDataSet* PlaceRows = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
    Settle();
    RoomRows->First();
    EXPECT_TRUE(Field(RoomRows, "RoomPlacingId").IsNull());
    EXPECT_FALSE(VarToBoolDef(Field(RoomRows, "IsNonStandardRoomPlacing"), true));
    EXPECT_EQ(PlaceRows->RecordCount(), 0);
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next()) {
      ASSERT_FALSE(Field(RoomRows, "IsReserved").IsNull());
      EXPECT_FALSE(VarToBoolDef(Field(RoomRows, "IsReserved"), true));
    }
    Variant Names;
    ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
    TgarGridDBTableView& Rooms = *Box->gbvVko_abodeorderroom;
    Answers = {"OK", "OK", "OK"};
    for (int Row = 0; Row < 2; ++Row) {
      Messages.clear();
      ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(Rooms, GridCell(Rooms, Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                       WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
      QApplication::processEvents();
      Settle();
      EXPECT_TRUE(Messages.empty()) << Messages.front();
      EXPECT_EQ(PlaceRows->RecordCount(), 2) << Row;
    }
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next())
      EXPECT_EQ(VarToIntOrZero(Field(RoomRows, "RoomPlacingId")), 21) << (Messages.empty() ? std::string() : Messages.back());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContractPlacingPicked").empty());
  }

  // No tariff prices these rooms: their cost and the supplier's nominal cost are typed in the room
  // rows.
  TgarGridDBTableView* View = Box->gbvVko_abodeorderroom;
  ASSERT_TRUE(Box->gbvVko_abodeorderroomNominalCostValue->Visible) << "the one-off supplier is paid a nominal cost";
  ASSERT_TRUE(Box->gbvVko_abodeorderroomInitialCostValue->Visible) << "a card under a commission contract wants initial costs";
  auto Type = [&](int Row, TgarGridColumn* Column, const char* Text) {
    // Standing on the row rebuilds the rows: the cell's index is taken again.
    View->setCurrentIndex(GridCell(*View, Row, Column));
    EXPECT_TRUE(TypeIntoGridCell<TvkcPriceEdit>(*View, GridCell(*View, Row, Column), Text)) << Column->FieldName;
  };
  // Typing edits the room through its frame, and going on to the next row applies it.
  for (int Row = 0; Row < 2; ++Row) {
    Type(Row, Box->gbvVko_abodeorderroomCostValue, "12000 руб.");
    Type(Row, Box->gbvVko_abodeorderroomNominalCostValue, "10000 руб.");
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContractPriced").empty());
  // The typed values are the rooms' plain sums and currencies.
  Settle();
  TpulClientDataSet Rooms;
  Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(
                        GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet()),
                    true);
  for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) {
    EXPECT_EQ(VarToFloatOrZero(Field(&Rooms, "Cost")), 12000);
    EXPECT_EQ(VarToFloatOrZero(Field(&Rooms, "NominalCost")), 10000);
    EXPECT_EQ(VarToIntOrZero(Field(&Rooms, "CostCurrencyId")), 1);
    EXPECT_EQ(VarToIntOrZero(Field(&Rooms, "NominalCurrencyId")), 1);
  }
  // Under a commission contract a nominal cost wants its initial cost: the save refuses the rooms
  // without one, and takes them once it is typed.
  SeatAdultInEmptyPlaces();
  Messages.clear();
  Protocols.clear();
  auto Why = [&] {
    std::string S;
    for (const std::string& M : Messages) S += M + "\n";
    for (const std::string& P : Protocols) S += P + "\n";
    return S;
  };
  EXPECT_EQ(SaveRefusal(), "Невозможно сохранить заказ проживание. Не указаны исходная или номинальная стоимость.");
  for (int Row = 0; Row < 2; ++Row) Type(Row, Box->gbvVko_abodeorderroomInitialCostValue, "11000 руб.");
  Settle();
  Messages.clear();
  Protocols.clear();
  ASSERT_TRUE(Editor->Apply()) << Why();
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId IS NULL AND r.Cost = 12000 AND r.CostCurrencyId = 1 "
                  "AND r.NominalCost = 10000 AND r.NominalCurrencyId = 1 AND r.InitialCost = 11000 AND r.InitialCurrencyId = 1 "
                  "AND r.IsReserved = 0 AND r.RoomPlacingId = 21"),
            2);
}

// An order without contract made under one of the hotel's contracts: the list offers the contracts
// of the order's set by number and date, the contract's supplier becomes the order's (a card chosen
// before goes), and the rooms are made and saved with the contract.
TEST_F(TAbodeBoxTest, RoomsAreBookedUnderAOneOffContractOfTheHotel) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  ASSERT_TRUE(Box->pOnceOnly->isVisibleTo(Box));
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  // Without a set no contract is offered.
  auto Offered = [&] {
    std::vector<int32_t> Ids;
    TDataSet* L = Box->eOnceOnlyContractId->GetProperties()->DropDownListSource()->DataSet();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "HotelContractId")));
    return Ids;
  };
  EXPECT_TRUE(Offered().empty());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(1), true);
  // The season contracts and the agency network's have the set.
  EXPECT_EQ(Offered(), (std::vector<int32_t>{1, 31, 34}));
  // A card chosen first; the contract then takes its place.
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(4), true);
  ASSERT_EQ(VarToIntOrZero(Field(Order, "OnceOnlySupplierId")), 4);
  Box->rbOnceOnlyContractId->click();
  EXPECT_FALSE(Box->eOnceOnlyContractId->Properties()->ReadOnly());
  EXPECT_TRUE(Box->eOnceOnlySupplierId->Properties()->ReadOnly());
  Box->eOnceOnlyContractId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OnceOnlyContractId")), 1);
  EXPECT_TRUE(Field(Order, "OnceOnlySupplierId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 40) << "the contract's supplier";
  EXPECT_TRUE(Field(Order, "OrgId").IsNull());
  // The contracting parties are the contract's, and its supplier is not paid on commission.
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrgJuridicalPersonId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "JuridicalPersonId")), 40);
  EXPECT_FALSE(VarToBoolDef(Field(Order, "CommissionContract"), true));
  EXPECT_EQ(Box->eOnceOnlyContractId->GetProperties()->GetDisplayText(Variant(1)), "№ДГ-2027/01 от " + FormatDateText(Variant(TDateTime(46300))));
  // Its hint: the number and the period of the contract.
  EXPECT_EQ(Box->eOnceOnlyContractId->toolTip().toStdString(), "Договор № ДГ-2027/01 (" + FormatDateText(Variant(TDateTime(46327))) +
                                                                  " - " + FormatDateText(Variant(TDateTime(46691))) + ")");
  EXPECT_TRUE(Box->ShowsNominalCost()) << "a contract's supplier is paid a nominal cost";
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 1) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 40) << "no card overwrote the contract's supplier";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderOneOffContract").empty());
  // The commands keep every line they wrap onto under the rows of the mode.
  EXPECT_GE(Box->pRoomCommands->height(), Box->pRoomCommands->layout()->heightForWidth(Box->pRoomCommands->width()));
  // The room made waits for its placing, which builds its places.
  Settle();
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error;
  SeatAdultInEmptyPlaces();
  Messages.clear();
  Protocols.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back())
                               << (Protocols.empty() ? std::string() : Protocols.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND OnceOnlyContractId = 1 "
                  "AND OnceOnlySupplierId IS NULL AND SupplierId = 40 AND HotelQuotaId IS NULL AND OrgJuridicalPersonId = 1 "
                  "AND JuridicalPersonId = 40 AND CommissionContract = 0"),
            1);
}

// The save's rules are asked when the order is posted to be saved, never on the box's own applies
// on the way: an order applied before its first room, or with a place waiting for its tourist, is
// refused with the rule's reason and the book is not saved.
TEST_F(TAbodeBoxTest, AnUnfinishedOrderIsRefusedByTheSavesRules) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(Box->ApplyPendingRows()) << "the box's own apply of an order without rooms";
  EXPECT_EQ(SaveRefusal(), "Невозможно сохранить заказ проживание. Забронируйте хотя бы один номер.");
  // A double room for the book's one adult: its second place waits for a tourist.
  ASSERT_TRUE(Box->GetDataFrame()->IsEditing() || Box->GetDataFrame()->Edit());
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  EXPECT_EQ(SaveRefusal(), "В номере \"1 (желательно)\" указаны не все туристы");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCategoryId = 11"), 0);
  SeatAdultInEmptyPlaces();
  EXPECT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCount = 1"), 1);
}

// An order the book added for a hotel (an availability request) may be left with a place waiting
// for its tourist; the order added after it may not.
TEST_F(TAbodeBoxTest, OnlyTheOrderAddedForAHotelMayKeepItsPlacesWaiting) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  auto Editing = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_TRUE(Editing);
  std::string Error;
  auto AddDoubleRoom = [&] {
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
    return Box->AddRoom(Variant(21), Error);
  };
  IInterface* Added = nullptr;
  Editing->AddAbodeOrder(Variant(1), Added);
  ASSERT_EQ(Added, static_cast<IvkoOrderBookAbodeorderBox*>(Box));
  ASSERT_TRUE(AddDoubleRoom()) << Error;
  // Leaving it for a new order posts it: its empty place passes.
  bool Left = false;
  try {
    Left = Editor->AddNewOrder();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  ASSERT_TRUE(Left);
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(AddDoubleRoom()) << Error;
  EXPECT_EQ(SaveRefusal(), "В номере \"1 (желательно)\" указаны не все туристы");
}

// "№ покупателя:" is typed only under its right, and the customer's number is saved with the order.
TEST_F(TAbodeBoxTest, TheCustomersOrderNumberIsTypedUnderItsRight) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->eCustomerOrderNumber->toolTip().toStdString(), "Номер заказа покупателя");
  for (const bool Right : {false, true}) {
    Box->OnHasRight = [Right](const std::string& Name) { return Name != "asoCustomerOrderNumber" || Right; };
    Box->UpdateReservedState();
    EXPECT_EQ(Box->eCustomerOrderNumber->Properties()->ReadOnly(), !Right);
  }
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  Box->eCustomerOrderNumber->SetEditValueAsTyped(Variant("ПК-77/3"), true);
  EXPECT_EQ(VarToStr(Field(Box->GetDataFrame()->GetDataSet(), "CustomerOrderNumber")), "ПК-77/3");
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND CustomerOrderNumber = 'ПК-77/3'"), 1);
}

// The one-off supplier changes while the order has rooms. A card that names a partner keeps the
// rooms' nominal and initial costs; a card of the operator's own organisation keeps no nominal
// cost, so every room loses both, a room without places included.
TEST_F(TAbodeBoxTest, AnotherOneOffSupplierClearsTheNominalAndInitialCostsOfEveryRoom) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  Box->bReserve->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_FALSE(Box->eOnceOnlySupplierId->Properties()->ReadOnly()) << "the supplier may change while the order has rooms";
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *RoomFrame = Access->GetAbodeOrderRoomDataFrame(), *PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet *Rooms = RoomFrame->GetDataSet(), *Places = PlaceFrame->GetDataSet();
  std::vector<Variant> Ids;
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) Ids.push_back(Field(&Clone, "Id"));
  }
  // Both rooms priced; the first one (walked first) then loses its places.
  for (const Variant& Id : Ids) {
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Id, 0));
    ASSERT_TRUE(RoomFrame->Edit());
    Rooms->SetFieldValues("Cost;CostCurrencyId;NominalCost;NominalCurrencyId;InitialCost;InitialCurrencyId",
                          VarArrayOf({Variant(12000), Variant(1), Variant(10000), Variant(1), Variant(9000), Variant(1)}));
    ASSERT_TRUE(RoomFrame->Apply());
  }
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Ids[0], 0));
  {
    // As the box removes places (the user may not remove a place of the set's placing).
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    while (!Places->IsEmpty()) ASSERT_TRUE(PlaceFrame->Delete());
  }
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Ids[1], 0));
  auto Sum = [&](const char* Name) {
    Settle();
    double Total = 0;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) Total += VarToFloatOrZero(Field(&Clone, Name));
    return Total;
  };
  ASSERT_EQ(Sum("NominalCost"), 20000);
  ASSERT_EQ(Sum("InitialCost"), 18000);
  const struct {
    int Card, Supplier;
    bool Nominal;
    double NominalCost, InitialCost;
  } Cases[] = {{4, 42, true, 20000, 18000},  // a partner: the nominal cost stays the order's
               {2, 3, false, 0, 0}};         // the operator's own organisation: none
  for (const auto& C : Cases) {
    Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(C.Card), true);
    QApplication::processEvents();
    EXPECT_EQ(VarToIntOrZero(Field(Order, "OnceOnlySupplierId")), C.Card);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), C.Supplier) << C.Card;
    EXPECT_EQ(Box->ShowsNominalCost(), C.Nominal) << C.Card;
    EXPECT_EQ(Box->gbvVko_abodeorderroomNominalCostValue->Visible, C.Nominal) << C.Card;
    EXPECT_EQ(Sum("NominalCost"), C.NominalCost) << C.Card;
    EXPECT_EQ(Sum("InitialCost"), C.InitialCost) << C.Card;
    EXPECT_EQ(Sum("Cost"), 24000) << "the customer's cost stays";
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "Id")), VarToIntOrZero(Ids[1])) << "the current room stays";
  }
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      for (const char* Name : {"NominalCostValue", "NominalCurrencyId", "InitialCostValue", "InitialCurrencyId"})
        EXPECT_TRUE(Field(&Clone, Name).IsNull()) << Name;
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderOneOffSupplierChanged").empty());
}

TEST_F(TAbodeBoxTest, RemoteOrdersAreSynchronisedThroughTheirBoxAndTheProtocolShown) {
  // Call 311 as the boxes make it, recorded on its way to the stand-in.
  std::vector<std::vector<Variant>> Calls;
  OrderBookModuleHook() = [this, &Calls, Forward = OrderBookModuleHook()](const TprotCall& Call, std::vector<Variant>& Args) {
    if (Call.DispID == protTourServices::SynchronizeRemotingAbodeOrders.DispID) Calls.push_back(Args);
    Forward(Call, Args);
  };
  auto Protocol = []() -> TvkoOrderBookAbodeOrderSyncronizeDialog* {
    TvkoOrderBookAbodeOrderSyncronizeDialog* Found = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<TvkoOrderBookAbodeOrderSyncronizeDialog*>(W); D && D->isVisible()) Found = D;
    return Found;
  };
  // The box's synchronisation button as the administrator sees it (the box is asked for anew: the
  // book is read again after each synchronisation).
  auto Button = [this](const char* Name) -> QPushButton* {
    auto* Box = dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
    if (!Box) return nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    if (auto* Hotel = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Box)) Hotel->UpdateReservedState();
    if (auto* Custom = dynamic_cast<TvkoOrderBookCustomOrderEditBox*>(Box)) Custom->RefreshOrderView();
    return Box->findChild<QPushButton*>(Name);
  };
  struct Round {
    const char *Operation, *Result;
  };
  struct Case {
    const char* Name;
    int32_t BookId, BookNumber;
    TvkoOrderItemEditBox* (*Open)(TvkoOrderBookEditFrame&);
    // The button, and what makes the order one booked here.
    const char *Button, *Unlink;
    // A change typed before the synchronisation, in the book's row or the order's (the book is
    // saved first, asked once), and the count of stored rows that show it saved and synchronised.
    bool InBook;
    const char *ChangedField, *Changed, *Saved;
    std::vector<Round> Rounds;
    const char* Render;
    // What the protocol names the order by: its quota, else its remote system.
    const char* Quota;
  };
  const Case Cases[] = {
      // Book 2007's hotel order was changed since it was sent: the first synchronisation changes the
      // remote booking, the second (the book saved and read again) finds it in force.
      {"hotel", 1007, 2007, [](TvkoOrderBookEditFrame& E) -> TvkoOrderItemEditBox* {
         return OpenOrderBox<TvkoOrderBookAbodeOrderEditBox>(E, 101);
       }, "bSyncronize", "UPDATE vko_abodeorder SET RemotingGuid = NULL WHERE Id = 20007", true, "Note", "Поздний заезд",
       "SELECT count(*) FROM vko_abodeorder o JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE o.Id = 20007 AND "
       "b.Note = 'Поздний заезд' AND COALESCE(o.SentToSupplierChanged, 0) = 0",
       {{"Изменение брони", "Бронь изменена"}, {"", "Забронировано"}}, "AbodeOrderSyncronizeDialog", "Квота сети"},
      // Book 1530's yacht trip was booked in the yacht club's system.
      {"custom", 21, 1530, [](TvkoOrderBookEditFrame& E) -> TvkoOrderItemEditBox* {
         return OpenOrderBox<TvkoOrderBookCustomOrderEditBox>(E, 105);
       }, "bSynchronize", "UPDATE vko_customorder SET RemotingInteractId = NULL WHERE Id = 101", false, "SupplierOrderNumber", "YC-2027-118",
       "SELECT count(*) FROM vko_customorder WHERE Id = 101 AND SupplierOrderNumber = 'YC-2027-118'",
       {{"", "Забронировано"}}, "CustomOrderSyncronizeDialog", "Взаимодействие 3"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Calls.clear();
    // Both books in the same editor, one after the other: the second one is read with its own
    // orders, though the first one is still open after its synchronisation.
    ASSERT_TRUE(Editor->Edit(Variant(C.BookId), false));
    EXPECT_EQ(VarToIntOrZero(Editor->GetDataFrame()->GetDataSet()->FieldByName("Id")->Value()), C.BookId);
    Editor->show();
    QApplication::processEvents();
    {
      TvkoOrderItemEditBox* Box = C.Open(*Editor);
      ASSERT_NE(Box, nullptr);
      ASSERT_TRUE(Box->LocateOrder(Variant(1)));
      TpulCustomDataFrame* Frame = C.InBook ? Editor->GetDataFrame() : Box->GetDataFrame();
      ASSERT_TRUE(Frame->Edit());
      Frame->GetDataSet()->FieldByName(C.ChangedField)->SetAsString(C.Changed);
    }
    for (const Round& R : C.Rounds) {
      Messages.clear();
      QPushButton* B = Button(C.Button);
      ASSERT_NE(B, nullptr);
      EXPECT_TRUE(B->isVisibleTo(B->parentWidget()));
      ASSERT_TRUE(B->isEnabled());
      B->click();
      QApplication::processEvents();
      if (&R == &C.Rounds.front()) {
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.front(), "Перед выполнением синхронизации необходимо выполнить сохранение заявки. Продолжить?");
      } else {
        EXPECT_TRUE(Messages.empty()) << Messages.front() << ": a saved book is not saved again";
      }
      TvkoOrderBookAbodeOrderSyncronizeDialog* D = Protocol();
      ASSERT_NE(D, nullptr) << (Messages.empty() ? std::string() : Messages.back());
      TgarGridDBDataController* Rows = D->gvSyncronize->DataController();
      ASSERT_EQ(Rows->RecordCount(), 1);
      const std::string Order = std::to_string(C.BookNumber) + "/1";
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeOrderNumber), Order);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeOperation), R.Operation);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeResult), R.Result);
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvSyncronizeHotelQuotaShortName), C.Quota);
      EXPECT_FALSE(D->lOrderIsEmpty->isVisible());
      if (&R == &C.Rounds.front()) {
        EXPECT_FALSE(RenderWidgetToPng(D, C.Render).empty());
      }
      D->bOK->click();
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(Protocol(), nullptr) << "closing frees the protocol";
    }
    EXPECT_EQ(Count(C.Saved), 1);
    // One call per round: the book's number in a one-element array and the order's number.
    ASSERT_EQ(Calls.size(), C.Rounds.size());
    EXPECT_EQ(VarToIntOrZero(VarArrayGet(Calls[0][1], {0})), C.BookNumber);
    EXPECT_EQ(VarToIntOrZero(Calls[0][2]), 1);
    // An order that is not a remote one has nothing to synchronise.
    Server.Server->Database().ExecScript(C.Unlink);
    Editor->ReadBookAgain(Variant(C.BookId));
    QPushButton* B = Button(C.Button);
    ASSERT_NE(B, nullptr);
    EXPECT_FALSE(B->isEnabled());
    B->click();
    EXPECT_EQ(Calls.size(), C.Rounds.size());
  }
}

TEST_F(TAbodeBoxTest, DocumentsOfTheOrderNameItsSeatedTouristsAndKeepTheirFiles) {
  // Book 1520's hotel order keeps the hotel's letter for its first tourist; a third tourist of the
  // book has no place in it.
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, TouristTypeId) VALUES (9001, 1, 'Сидоров Олег', 1);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  std::string Refused;
  Box->OnHasRight = [&](const std::string& Right) { return Right != Refused; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  TvkoOrderAttachmentsPage* Page = Box->pAttachments;
  ASSERT_NE(Page, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  TDataSet* Docs = Page->Frame()->GetDataSet();
  ASSERT_EQ(Docs->RecordCount(), 1);
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "Гарантийное письмо отеля");
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "TXT");
  std::vector<int32_t> Offered;
  for (Page->dsTourists.First(); !Page->dsTourists.Eof(); Page->dsTourists.Next())
    Offered.push_back(Page->dsTourists.FieldByName("Id")->AsInteger());
  EXPECT_EQ(Offered, (std::vector<int32_t>{1, 2})) << "only the tourists seated in the order's rooms";
  // A file's bytes are kept as they are.
  const auto Root = std::filesystem::temp_directory_path() / ("voya_abode_docs_" + std::to_string(getpid()));
  std::filesystem::create_directories(Root);
  const auto Scan = Root / "voucher.jpg";
  std::string Bytes = "\xff\xd8\xff\xe0";
  Bytes += '\0';
  Bytes += "JFIF\xc0\xe9";
  std::ofstream(Scan, std::ios::binary) << Bytes;
  Page->bAddDocument->click();
  ASSERT_TRUE(Page->Frame()->IsEditing());
  Docs->FieldByName("TouristId")->SetValue(Variant(1));
  Page->OnChooseFile = [&] { return Scan.string(); };
  ASSERT_TRUE(Page->ChooseAndAttachFile());
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "JPG");
  Docs->FieldByName("Name")->SetAsString("Ваучер");
  ASSERT_TRUE(Page->Frame()->Apply());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderDocuments").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Saved = Server.Server->Database().Query(
      "SELECT TouristId, FileFormat, FileData FROM vko_abodeorderattachmentfile WHERE AbodeOrderId = 1 AND Name = 'Ваучер'");
  ASSERT_EQ(Saved.Rows.size(), 1u);
  EXPECT_EQ(Saved.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(Saved.Rows[0][1].AsString(), "JPG");
  const Variant Blob = Saved.Rows[0][2];
  EXPECT_EQ(Blob.IsArray() ? std::string(VarByteArrayBytes(Blob)) : Blob.RawAnsi(), Bytes);
  std::filesystem::remove_all(Root);
  // Without the right documents are only viewed.
  Refused = "asoOrderBookAbodeFileEdit";
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [&](const std::string& Right) { return Right != Refused; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_NE(Box->pAttachments, nullptr);
  EXPECT_FALSE(Box->pAttachments->bAddDocument->isEnabled());
  EXPECT_FALSE(Box->pAttachments->bAttachFile->isEnabled());
  EXPECT_TRUE(Box->pAttachments->bOpenFile->isEnabled());
}

TEST_F(TAbodeBoxTest, ARemoteOrdersNewSupplierNumberIsRefusedWhenAnotherOrderOfTheQuotaHasIt) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // Book 2007's remote order was booked under "HB-77120" from the same quota.
  const Variant Quota = Field(Order, "HotelQuotaId");
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET HotelQuotaId = :q WHERE Id = 20007", {{"q", Quota}});
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  struct Case {
    bool Active;
    const char *Number, *Message;
  };
  for (const Case& C : {Case{true, "HB-77120", "Заказ с № поставщика HB-77120 уже существует"}, Case{true, "HB-77121", ""},
                        Case{false, "HB-77120", ""}}) {
    Order->FieldByName("ActiveRemoting")->SetValue(Variant(C.Active));
    Order->FieldByName("SupplierOrderNumber")->SetAsString(C.Number);
    std::string Message;
    EXPECT_EQ(Box->ValidateOrder(Message), !*C.Message) << C.Number << " " << C.Active;
    EXPECT_EQ(Message, C.Message) << C.Number << " " << C.Active;
  }
}

TEST(AbodeOrderSyncronize, CodesReadAsTheirTextsAndAnEmptyProtocolSaysSo) {
  struct Case {
    int32_t Code;
    const char *Operation, *Result;
  };
  for (const Case& C : {Case{0, "", "Получен некорректный результат"}, Case{10, "Создание брони", "10"},
                        Case{20, "Изменение брони", "20"}, Case{30, "Отмена брони", "30"}, Case{-10, "-10", "Заявка заблокирована"},
                        Case{11, "11", "Забронировано"}, Case{12, "12", "Забронировано, требует подтверждения"},
                        Case{13, "13", "Заказано по запросу"}, Case{14, "14", "Недостаточно бронируемого ресурса"},
                        Case{15, "15", "Неудачное бронирование"}, Case{21, "21", "Бронь изменена"},
                        Case{22, "22", "Бронь не найдена"}, Case{32, "32", "Бронь не найдена"},
                        Case{23, "23", "Бронь аннулирована"}, Case{33, "33", "Бронь аннулирована"},
                        Case{24, "24", "Неудачное изменение брони"}, Case{31, "31", "Бронь отменена"},
                        Case{34, "34", "Неудачная отмена брони"}, Case{99, "99", "99"}}) {
    EXPECT_EQ(SyncOperationText(C.Code), C.Operation) << C.Code;
    EXPECT_EQ(SyncResultText(C.Code), C.Result) << C.Code;
  }
  EXPECT_EQ(SyncErrorText("Нет связи с отелем"), "Нет связи с отелем");
  TpulClientDataSet Empty;
  TvkoOrderBookAbodeOrderSyncronizeDialog* D = ShowAbodeOrderSyncronizeDialog(&Empty);
  ASSERT_NE(D, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(D->lOrderIsEmpty->isVisible());
  EXPECT_FALSE(D->gvSyncronize->isVisible());
  EXPECT_EQ(D->windowTitle().toStdString(), "Протокол синхронизации заказов");
  EXPECT_EQ(D->bOK->text().toStdString(), "Закрыть");
  EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderSyncronizeEmpty").empty());
  D->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Book 2007's remote hotel order opened in its box with the book in edit: every command the box
// offers runs without a conversion error ("Не могу преобразовать вариант ...").
TEST_F(TAbodeRowAvoidTest, ARemoteOrdersCommandsRunWithoutAConversionError) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(1007);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->GetDataFrame()->Edit());
  Box->UpdateReservedState();
  Box->UpdateAvoidButtons();
  std::vector<std::string> Clicked;
  for (QPushButton* B : Box->findChildren<QPushButton*>()) {
    const std::string Name = B->objectName().toStdString();
    // The synchronisation has its own end-to-end test; the tourist list is the book's.
    if (!B->isVisibleTo(Box) || !B->isEnabled() || Name == "bSyncronize" || Name == "aTouristList") continue;
    Clicked.push_back(Name);
    Messages.clear();
    Errors.clear();
    B->click();
    QApplication::processEvents();
    for (const std::string& M : Messages) EXPECT_EQ(M.find("Не могу преобразовать"), std::string::npos) << Name << ": " << M;
    for (const std::string& M : Errors) EXPECT_EQ(M.find("Не могу преобразовать"), std::string::npos) << Name << ": " << M;
    if (Editor->GetCurrentOrderBox() != Box) break;
  }
  EXPECT_FALSE(Clicked.empty());
}


// A service outside the hotel set: "Нестандартная услуга..." asks first (such a line waits for its
// confirmation), then the book's sub-document of a non-standard service defines it. On the tourist
// level it goes to the current place's tourist and to the other tourist ticked in the frame's
// tree, on the room level to the room; the lines name the book's service and are saved with it.
// Declined or cancelled, nothing is added.
TEST_F(TAbodeBoxTest, ServicesOutsideTheHotelSetAreDefinedInTheBooksSubDocument) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  SeatAdultInEmptyPlaces();
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *Places = Access->GetAbodeOrderPlaceDataFrame(), *TouristLines = Access->GetAbodeOrderTouristServiceDataFrame(),
                      *RoomLines = Access->GetAbodeOrderRoomServiceDataFrame();
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bTouristNonstandardService->isEnabled());
  ASSERT_TRUE(Box->bRoomNonstandardService->isEnabled());
  int Shown = 0;
  std::function<void(TvkoAbodeNonstandardServiceFrame&, TpulForm&)> Fill;
  OnForm = [&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoAbodeNonstandardServiceFrame*>();
    if (!Frame) return false;
    ++Shown;
    Fill(*Frame, F);
    return true;
  };
  auto Define = [](TvkoAbodeNonstandardServiceFrame& Frame, const char* Name) {
    TDataSet* S = Frame.ServiceRow();
    ASSERT_NE(S, nullptr);
    S->FieldByName("Name_multilanguage")->SetAsString(Name);
    S->FieldByName("ServiceTypeId")->SetValue(Variant(101));
    S->FieldByName("ServiceMethod")->SetValue(Variant(1));
    Frame.eBeginDate->SetEditValue(Variant(TDateTime(Jan(12))));
    Frame.eEndDate->SetEditValue(Variant(TDateTime(Jan(12))));
    Frame.eOrder->SetEditValue(Variant(1));
  };
  // Declined at the question: the sub-document does not open.
  Answers = {"Cancel"};
  Messages.clear();
  Box->bTouristNonstandardService->click();
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Messages, std::vector<std::string>{"Нестандартная услуга будет требовать подтверждения. Продолжить?"});
  // The sub-document cancelled: no line.
  auto CountOf = [](TpulCustomDataFrame* Lines, const Variant& Service) {
    int N = 0;
    TpulClientDataSet C;
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Lines->GetDataSet()), true);
    for (C.First(); !C.Eof(); C.Next())
      if (VarSameValues(C.FieldByName("NonStandardServiceId")->Value(), Service)) ++N;
    return N;
  };
  const int Before = TouristLines->GetDataSet()->RecordCount();
  Fill = [](TvkoAbodeNonstandardServiceFrame&, TpulForm& F) { F.SetModalResult(mrCancel); };
  EXPECT_FALSE(Box->AddNonstandardService(TvkoOrderBookAbodeOrderEditBox::bkTouristServices));
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(TouristLines->GetDataSet()->RecordCount(), Before);
  // Defined for the current tourist and the other one ticked.
  Variant LateCheckOut;
  // The card's pick lists come from the session's common data module, which this fixture does not
  // start: the service type's list is the fixture's own lookup of the stand-in's types.
  TDataSource ServiceTypes;
  ServiceTypes.SetDataSet(FindVkcLookup("cdsServiceTypeLookup"));
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    auto* TypeList = dynamic_cast<TgarLookupComboBoxProperties*>(Frame.eServicetypeid->Properties());
    ASSERT_NE(TypeList, nullptr);
    if (!TypeList->ListSource()) TypeList->SetListSource(&ServiceTypes);
    EXPECT_TRUE(Frame.WithOrder());
    ASSERT_EQ(Frame.RoomTourists().size(), 1u);
    const auto& Room = Frame.RoomTourists()[0];
    ASSERT_EQ(Room.Tourists.size(), 2u);
    for (const auto& T : Room.Tourists) {
      EXPECT_EQ(T.IsMain, VarToIntOrZero(T.TouristId) == 10001) << T.Name;
      if (!T.IsMain) {
        ASSERT_TRUE(Frame.SetChecked(Room.RoomId, T.PlaceId, true));
      }
    }
    Define(Frame, "Поздний выезд");
    F.resize(620, 560);
    QApplication::processEvents();
    EXPECT_EQ(TypeList->GetDisplayText(Frame.ServiceRow()->FieldByName("ServiceTypeId")->Value()), "Экскурсии");
    EXPECT_FALSE(RenderWidgetToPng(&F, "AbodeOrderNonstandardServiceFrame").empty());
    ASSERT_TRUE(Frame.Apply());
    LateCheckOut = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrOk);
  };
  Box->bTouristNonstandardService->click();
  EXPECT_EQ(Shown, 2);
  ASSERT_FALSE(VarIsEmptyValue(LateCheckOut));
  int Lines = 0;
  {
    TpulClientDataSet P;
    P.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places->GetDataSet()), true);
    for (P.First(); !P.Eof(); P.Next()) {
      ASSERT_TRUE(Places->GetDataSet()->Locate("Id", P.FieldByName("Id")->Value(), 0));
      Lines += CountOf(TouristLines, LateCheckOut);
    }
  }
  EXPECT_EQ(Lines, 2) << "one line for each tourist, once";
  EXPECT_TRUE(VarToBoolDef(Field(Box->GetDataFrame()->GetDataSet(), "IgnoreValidateOnIsNeedConfirm"), false));
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  ASSERT_TRUE(TouristLines->GetDataSet()->Locate("NonStandardServiceId", LateCheckOut, 0));
  EXPECT_TRUE(Field(TouristLines->GetDataSet(), "ServiceId").IsNull());
  EXPECT_FALSE(VarToBoolDef(Field(TouristLines->GetDataSet(), "IsConfirmed"), true)) << "it waits for its confirmation";
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), LateCheckOut), "Поздний выезд");
  // The room's service.
  Variant Cot;
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    ASSERT_EQ(Frame.RoomTourists().size(), 1u);
    EXPECT_TRUE(Frame.RoomTourists()[0].IsMain);
    EXPECT_TRUE(Frame.RoomTourists()[0].Tourists.empty()) << "a service for the room";
    Define(Frame, "Детская кроватка");
    ASSERT_TRUE(Frame.Apply());
    Cot = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrOk);
  };
  Box->bRoomNonstandardService->click();
  EXPECT_EQ(Shown, 3);
  EXPECT_EQ(CountOf(RoomLines, Cot), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonstandardServiceLines").empty());
  // Saved with the book: the lines name the book's own services.
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "WHERE n.OrderBookId = 1001 AND n.Name_multilanguage LIKE '%Поздний выезд%' AND l.ServiceId IS NULL"),
            2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "WHERE n.OrderBookId = 1001 AND n.Name_multilanguage LIKE '%Детская кроватка%'"),
            1);
  // A stored non-standard line takes another of the book's services picked in its "Услуга" cell,
  // losing the period and amount of the old one; emptied, the cell is refused (a stored line keeps
  // a service). A line of the hotel set has no such choice.
  // The saved services have the server's keys now.
  auto IdOf = [&](const char* Name) {
    TpulClientDataSet C;
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetNonstandardServiceDataFrame()->GetDataSet()), true);
    for (C.First(); !C.Eof(); C.Next())
      if (NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), C.FieldByName("Id")->Value()) == Name)
        return C.FieldByName("Id")->Value();
    return Variant::Null();
  };
  LateCheckOut = IdOf("Поздний выезд");
  Cot = IdOf("Детская кроватка");
  ASSERT_FALSE(VarIsEmptyValue(Cot));
  // One more of the book's services per person, not ordered yet.
  TpulCustomDataFrame* BookServices = Access->GetNonstandardServiceDataFrame();
  ASSERT_TRUE(BookServices->New());
  BookServices->GetDataSet()->FieldByName("Name_multilanguage")->SetAsString("Ранний заезд");
  BookServices->GetDataSet()->FieldByName("ServiceTypeId")->SetValue(Variant(101));
  BookServices->GetDataSet()->FieldByName("ServiceMethod")->SetValue(Variant(1));
  BookServices->GetDataSet()->FieldByName("IsIndividual")->SetValue(Variant(true));
  ASSERT_TRUE(BookServices->Apply());
  const Variant Early = BookServices->GetDataSet()->FieldByName("Id")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Early));
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  ASSERT_TRUE(TouristLines->GetDataSet()->Locate("NonStandardServiceId", LateCheckOut, 0));
  Settle();
  QApplication::processEvents();
  Box->UpdateAvoidButtons();
  const auto& Cells = Box->LineColumns[0];
  ASSERT_EQ(Cells.View, Box->gbvVko_abodeordertouristservice);
  ASSERT_TRUE(Cells.Service->Editing);
  TgarGridDBTableView& View = *Cells.View;
  const QModelIndex Cell = GridCell(View, View.FocusedRecordIndex(), Cells.Service);
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  auto* Pick = qobject_cast<TgarExtLookupComboBox*>(View.CellEditor());
  ASSERT_NE(Pick, nullptr);
  EXPECT_EQ(Pick->EditValue(), LateCheckOut);
  EXPECT_EQ(Pick->Properties()->GetDisplayText(Pick->EditValue()), "Поздний выезд");
  // A tourist's line is offered the book's services per person, not the room's cot.
  auto Offered = [](TgarExtLookupComboBox* Cell) {
    Cell->DropDown();
    QApplication::processEvents();
    TgarGridDBDataController* List = Cell->ListView()->DataController();
    std::set<int64_t> Keys;
    for (int R = 0; R < List->RecordCount(); ++R)
      if (!List->RecordFilter || List->RecordFilter(List, R)) Keys.insert(List->GetRecordKey(R).AsInt64());
    Cell->CloseUp(false);
    return Keys;
  };
  EXPECT_EQ(Offered(Pick), (std::set<int64_t>{LateCheckOut.AsInt64(), Early.AsInt64()}));
  // Typed: the list is searched by its names.
  QTest::keyClick(Pick->InnerControl(), Qt::Key_A, Qt::ControlModifier);
  for (QChar Ch : QString::fromUtf8("Ранний заезд")) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(Pick->InnerControl(), &Press);
  }
  QTest::keyClick(Pick->InnerControl(), Qt::Key_Return);
  // The line is written once the editor has closed.
  QApplication::processEvents();
  QApplication::processEvents();
  Settle();
  TDataSet* Line = TouristLines->GetDataSet();
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  EXPECT_EQ(Field(Line, "CurrentServiceId"), Early);
  for (const char* Gone : {"BeginDate", "EndDate", "OrderAmount"}) EXPECT_TRUE(Field(Line, Gone).IsNull()) << Gone;
  EXPECT_FALSE(Box->ChooseNonstandardService(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, Variant::Null()));
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonstandardServicePicked").empty());
  // A room's line is offered the others: the cot.
  {
    ASSERT_TRUE(RoomLines->GetDataSet()->Locate("NonStandardServiceId", Cot, 0));
    Settle();
    Box->UpdateAvoidButtons();
    const auto& RoomCells = Box->LineColumns[1];
    ASSERT_EQ(RoomCells.View, Box->gbvVko_abodeorderroomservice);
    ASSERT_TRUE(RoomCells.Service->Editing);
    TgarGridDBTableView& RoomView = *RoomCells.View;
    const QModelIndex At = GridCell(RoomView, RoomView.FocusedRecordIndex(), RoomCells.Service);
    RoomView.setCurrentIndex(At);
    static_cast<QAbstractItemView&>(RoomView).edit(At);
    auto* RoomPick = qobject_cast<TgarExtLookupComboBox*>(RoomView.CellEditor());
    ASSERT_NE(RoomPick, nullptr);
    EXPECT_EQ(RoomPick->EditValue(), Cot);
    EXPECT_EQ(Offered(RoomPick), (std::set<int64_t>{Cot.AsInt64()}));
    RoomView.closePersistentEditor(At);
    QApplication::processEvents();
  }

  // The cell's button. On the chosen service it opens the service's sub-document on it: cancelled,
  // nothing changes; renamed and saved, the line shows the new name.
  auto OpenCell = [&]() -> TgarExtLookupComboBox* {
    Settle();
    Box->UpdateAvoidButtons();
    return OpenGridCellEditor<TgarExtLookupComboBox>(View, GridCell(View, View.FocusedRecordIndex(), Cells.Service));
  };
  auto Press = [&](TgarExtLookupComboBox* Cell) {
    ASSERT_NE(Cell, nullptr);
    ASSERT_EQ(Cell->Properties()->Buttons().size(), 2u) << "the list and the service's own button";
    Cell->ClickButton(1);
    // The sub-document opens once the click has returned.
    QApplication::processEvents();
    QApplication::processEvents();
  };
  Variant Opened;
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    Opened = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrCancel);
  };
  Press(OpenCell());
  EXPECT_EQ(Shown, 4);
  EXPECT_EQ(Opened, Early) << "the line's own service";
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Early), "Ранний заезд");
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    EXPECT_FALSE(Frame.WithOrder()) << "the service alone: its lines stand";
    EXPECT_FALSE(Frame.eName_multilanguage->Properties()->ReadOnly()) << "not invoiced: the name may change";
    Frame.ServiceRow()->FieldByName("Name_multilanguage")->SetAsString("Ранний заезд с завтраком");
    F.resize(620, 560);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "AbodeOrderNonstandardServiceOpened").empty());
    ASSERT_TRUE(Frame.Apply());
    F.SetModalResult(mrOk);
  };
  const int LinesBefore = TouristLines->GetDataSet()->RecordCount();
  Press(OpenCell());
  EXPECT_EQ(Shown, 5);
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Early), "Ранний заезд с завтраком");
  EXPECT_EQ(TouristLines->GetDataSet()->RecordCount(), LinesBefore) << "no line added";
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Cells.Service), "Ранний заезд с завтраком");
  // Emptied, the button defines a new service as the level's command does: first the question.
  TgarExtLookupComboBox* Emptied = OpenCell();
  ASSERT_NE(Emptied, nullptr);
  Emptied->SetEditValue(Variant::Null());
  Answers = {"Cancel"};
  Messages.clear();
  Press(Emptied);
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Shown, 5);
  EXPECT_EQ(Messages, std::vector<std::string>{"Нестандартная услуга будет требовать подтверждения. Продолжить?"});
}

// The order book list's group synchronisation: each selected book is read; the numbers of those
// with an active remote order go to the server once, in one call for all their remote orders; the
// protocol is shown and the progress hidden. Without such a book nothing is called and the window
// says that nothing was found.
TEST_F(TAbodeBoxTest, TheBooksSelectedInAListAreSynchronisedInOneCall) {
  std::vector<std::vector<Variant>> Calls;
  OrderBookModuleHook() = [&Calls, Forward = OrderBookModuleHook()](const TprotCall& Call, std::vector<Variant>& Args) {
    if (Call.DispID == protTourServices::SynchronizeRemotingAbodeOrders.DispID) Calls.push_back(Args);
    Forward(Call, Args);
  };
  TgarClientDataSource Books;
  Books.SetAppServer(Server.Providers);
  Books.SetProviderName("vko_OrderBook_Edit");
  Books.Params().CreateParam(ftInteger, "Id", ptInput);
  Books.Params().CreateParam(ftInteger, "DocumentStatusLoadMode", ptInput).SetValue(Variant(0));
  TpulProgressDialog Progress;
  // A list of the books (book 1007, number 2007, has the remote hotel order), every row selected.
  auto Synchronize = [&](std::initializer_list<int> Ids) {
    TpulClientDataSet List;
    List.FieldDefs().Add("Id", ftInteger);
    List.CreateDataSet();
    for (int Id : Ids) {
      List.Append();
      List.FieldByName("Id")->SetValue(Variant(Id));
      List.Post();
    }
    TDataSource Source;
    Source.SetDataSet(&List);
    TgarGridDBTableView Grid;
    Grid.SetMultiSelect(true);
    // A row is selected across its columns: a grid without columns would select nothing.
    Grid.AddColumn("Id");
    Grid.DataController()->SetDataSource(&Source);
    Grid.SelectAllRows();
    TvkoOrderBookAbodeOrderSyncronizeDialog* Dialog = SynchronizeRemotingAbodeOrders(Grid, "Id", Books, Progress);
    Grid.DataController()->SetDataSource(nullptr);
    return Dialog;
  };
  TvkoOrderBookAbodeOrderSyncronizeDialog* Dialog = Synchronize({1007, 1001, 1007});
  ASSERT_NE(Dialog, nullptr);
  EXPECT_FALSE(Progress.IsShowing());
  ASSERT_EQ(Calls.size(), 1u);
  ASSERT_TRUE(VarIsArray(Calls[0][1]));
  ASSERT_EQ(VarArrayElementCount(Calls[0][1]), 1);
  EXPECT_EQ(VarToIntOrZero(VarArrayGet(Calls[0][1], {VarArrayLowBound(Calls[0][1], 1)})), 2007) << "the book's number, once";
  EXPECT_TRUE(Calls[0][2].IsNull()) << "every remote order of the books";
  TgarGridDBDataController* Rows = Dialog->gvSyncronize->DataController();
  ASSERT_EQ(Rows->RecordCount(), 1);
  EXPECT_EQ(Rows->GetDisplayText(0, Dialog->gvSyncronizeOrderNumber), "2007/1");
  EXPECT_EQ(Rows->GetDisplayText(0, Dialog->gvSyncronizeResult), "Бронь изменена");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "OrderBookListSynchronised").empty());
  Dialog->close();
  // A book without a remote order: no call.
  Dialog = Synchronize({1001});
  ASSERT_NE(Dialog, nullptr);
  EXPECT_EQ(Calls.size(), 1u);
  EXPECT_TRUE(Dialog->lOrderIsEmpty->isVisibleTo(Dialog));
  EXPECT_FALSE(Dialog->gvSyncronize->isVisibleTo(Dialog));
  Dialog->close();
}

// The frames offer the user what the rules allow: a new order's room goes only with its booking, a
// placing of the set keeps its places while a non-standard one takes and loses places for who may
// add non-standard services, and an annulled order takes no new rows at all; the box's own
// rebuilding of rows passes.
TEST_F(TAbodeBoxTest, TheFramesOfferTheUserWhatTheRulesAllow) {
  using A = TpulDataFrameAction;
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  TpulCustomDataFrame* Places = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_FALSE(Rooms->IsActionAllowed(A::daDelete)) << "a new order's room";
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_TRUE(Rooms->IsActionAllowed(A::daDelete));
    EXPECT_TRUE(Places->IsActionAllowed(A::daNew));
  }
  EXPECT_FALSE(Box->BulkRoomChange || Box->NoPlaceTouristChange || Box->ServicesUpdating);
  const struct {
    const char* Name;
    bool NonStandard, Right, Allowed;
  } Cases[] = {{"a placing of the set", false, true, false},
               {"a non-standard placing", true, true, true},
               {"a non-standard placing without the right", true, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OnHasRight = [](const std::string&) { return true; };
    if (VarToBoolDef(Field(Rooms->GetDataSet(), "IsNonStandardRoomPlacing"), false) != C.NonStandard) {
      ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
      Settle();
    }
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoAbodeOrderNonStandardService"; };
    EXPECT_EQ(Places->IsActionAllowed(A::daNew), C.Allowed);
    EXPECT_EQ(Places->IsActionAllowed(A::daDelete), C.Allowed);
    EXPECT_EQ(Rooms->IsActionAllowed(A::daEdit), C.Right || !C.NonStandard);
    // Only a non-standard room's places change their kind and type.
    EXPECT_EQ(Box->PlaceCellEditable("TouristTypeId", Box->gbvVko_abodeordertourist->DataController(), 0), C.NonStandard);
  }
  // Annulled: nothing new, not even for the box.
  Order->FieldByName("IsAvoided")->SetValue(Variant(true));
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_FALSE(Places->IsActionAllowed(A::daNew));
    EXPECT_FALSE(Box->AbodeDataFrameCheckAction(A::daDelete));
    EXPECT_TRUE(Box->AbodeDataFrameCheckAction(A::daEdit));
  }
  Order->FieldByName("IsAvoided")->SetValue(Variant(false));
}

// Book 1521's room is priced: its lines are changed, added and deleted only by who may change
// costs (never in the agency edition), and the refusal of its placing says why; a packet's service
// goes only with its packet; a line's confirmation is ticked only where it is awaited, by who may.
TEST_F(TAbodeRowAvoidTest, APricedRoomsLinesChangeOnlyForWhoMayChangeCosts) {
  using A = TpulDataFrameAction;
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristServices = Access->GetAbodeOrderTouristServiceDataFrame();
  TpulCustomDataFrame* RoomServices = Access->GetAbodeOrderRoomServiceDataFrame();
  ASSERT_FALSE(VarIsEmptyValue(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "CostValue")));
  const struct {
    const char* Name;
    bool Agent, Right, Allowed;
    std::vector<std::string> Told;
  } Cases[] = {{"the operator who may change costs", false, true, true, {}},
               {"the operator who may not", false, false, false, {"Недостаточно привилегий для выполнения требуемой операции."}},
               {"the agency", true, true, false, {"Для получения более подробной информации обратитесь в компанию туроператор."}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ApplicationEnvironmentKindHook() = [&C] { return C.Agent ? 1 : 0; };
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoOrderBookChangeCost"; };
    // The agency may not edit a confirmed order at all (the order's own rule, asked first).
    if (!C.Agent) {
      EXPECT_EQ(TouristServices->IsActionAllowed(A::daEdit), C.Allowed);
      EXPECT_EQ(RoomServices->IsActionAllowed(A::daDelete), C.Allowed);
    }
    Messages.clear();
    EXPECT_EQ(Box->CanChangePricedRoom(true), C.Allowed);
    EXPECT_EQ(Messages, C.Told);
    ApplicationEnvironmentKindHook() = nullptr;
  }
  Box->OnHasRight = [](const std::string&) { return true; };
  // The resort fee made a service of the half-board packet.
  ASSERT_TRUE(TouristServices->Edit());
  TouristServices->GetDataSet()->FieldByName("AbodeOrderPacketId")->SetValue(Variant(3));
  ASSERT_TRUE(TouristServices->Apply());
  EXPECT_FALSE(TouristServices->IsActionAllowed(A::daDelete));
  EXPECT_FALSE(TouristServices->IsActionAllowed(A::daEdit));
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_TRUE(TouristServices->IsActionAllowed(A::daDelete)) << "with its packet";
  }
  // The parking needs no confirmation until the hotel is asked for one.
  auto* Parking = Box->gbvVko_abodeorderroomservice->DataController();
  EXPECT_FALSE(Box->LineConfirmationEditable(Parking, 0));
  ASSERT_TRUE(RoomServices->Edit());
  RoomServices->GetDataSet()->FieldByName("IsConfirmed")->SetValue(Variant(false));
  ASSERT_TRUE(RoomServices->Apply());
  const struct {
    const char* Name;
    bool Agent, Right, Editable;
  } Confirmations[] = {{"by who may", false, true, true}, {"without the right", false, false, false}, {"in the agency", true, true, false}};
  for (const auto& C : Confirmations) {
    SCOPED_TRACE(C.Name);
    ApplicationEnvironmentKindHook() = [&C] { return C.Agent ? 1 : 0; };
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoOrderBookAllowConfirmedStatusChange"; };
    EXPECT_EQ(Box->LineConfirmationEditable(Parking, 0), C.Editable);
    ApplicationEnvironmentKindHook() = nullptr;
  }
}

// An order booked in an agency block takes no promo action (told, the box shows none); outside a
// block the club's action is the order's with the member it was checked for.
TEST_F(TAbodeBoxTest, AnOrderOfAnAgencyBlockTakesNoPromoAction) {
  // The actions of the stand-in as the tourism lookup and the server's search give them.
  auto Values = [this](const Variant& Id) {
    std::vector<Variant> V(4, Variant::Null());
    const auto Rows = Server.Server->Database().Query(
        "SELECT VerificationMethod, PromoCode, DiscountTariffId, CommissionTariffId FROM vkc_promoaction WHERE Id = :i",
        {{"i", Variant(VarIsEmptyValue(Id) ? 0 : VarToIntOrZero(Id))}});
    if (!Rows.Rows.empty())
      for (size_t I = 0; I < 4; ++I) V[I] = Rows.Rows[0][I];
    return V;
  };
  struct TResetHooks {
    ~TResetHooks() {
      PromoActionValuesHook() = nullptr;
      FindPromoActionHook() = nullptr;
    }
  } Reset;
  PromoActionValuesHook() = Values;
  FindPromoActionHook() = [this](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter&) -> Variant {
    if (!VarIsEmptyValue(Id)) return Id;
    const auto Rows = Server.Server->Database().Query("SELECT Id FROM vkc_promoaction WHERE PromoCode = :c", {{"c", Variant(Code)}});
    return Rows.Rows.empty() ? Variant() : Rows.Rows[0][0];
  };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Box->OnVerifyMember = [](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                           TvkcPromoActionMemberVerificationInfo& Result) {
    Result = Info;
    Result.MemberId = u"M-1001";
    Result.VerificationCode = u"583104";
    return true;
  };
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // In an agency block: refused, the order keeps no action.
  Order->FieldByName("TouragencyAbodeBlockId")->SetValue(Variant(1));
  Messages.clear();
  Box->vkcPromoActionBox->EnterPromoCode("WINTER");
  EXPECT_EQ(Messages, std::vector<std::string>{"Промоакция не может быть применена для заказа из блока турагентства."});
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "PromoActionId")));
  EXPECT_TRUE(VarIsEmptyValue(Box->vkcPromoActionBox->GetPromoActionId()));
  // Outside a block the action is the order's, with the member it was checked for.
  Order->FieldByName("TouragencyAbodeBlockId")->Clear();
  Box->vkcPromoActionBox->EnterPromoCode("CLUB");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "PromoActionId")), 6);
  EXPECT_EQ(WideToUtf8(Box->MemberVerificationInfo.MemberId), "M-1001");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPromoAction").empty());
}

// An order without contract is made under a contract of the hotel that has the order's set, or
// that sells the set through one of its quotas.
TEST_F(TAbodeBoxTest, AOneOffContractIsOfferedForItsSetOrASetOfItsQuotas) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hotelset (Id, HotelId, ShortName) VALUES (92, 1, 'Другой набор');"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (920, 92, 0.5, 0.5);"
      "INSERT INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId) VALUES "
      "(4, 1, 'ДГ-2027/04', 46300, 46327, 46691, 92, 40), (5, 1, 'ДГ-2027/05', 46300, 46327, 46691, 92, 40);"
      "INSERT INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, HotelSetId) VALUES "
      "(11, 4, 'Квота основного набора', 46327, 46691, 1);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  auto Offered = [&] {
    std::vector<int32_t> Ids;
    TDataSet* L = Box->eOnceOnlyContractId->GetProperties()->DropDownListSource()->DataSet();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "HotelContractId")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  const struct {
    int32_t Set;
    std::vector<int32_t> Contracts;
  } Cases[] = {{1, {1, 4, 31, 34}}, {92, {4, 5}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Set);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(C.Set), true);
    EXPECT_EQ(Offered(), C.Contracts);
  }
}

// Book 1521's transfer meets its hotel order's tourist: a change of the order's prices leaves it
// alone, a change of the order's tourists names it when the order is left (and the save goes on).
TEST_F(TAbodeRowAvoidTest, ALinkedTransferIsNamedWhenTheOrdersTouristsChange) {
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_transferorder SET LinkedArrivalAbodeOrderId = 3 WHERE Id = 4");
  }
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const std::string Linked = "Заказ связан с заказом трансфера (№ 1521/2). Не забудьте согласовать изменения с данным заказом.";
  auto Told = [this, &Linked] { return std::count(Messages.begin(), Messages.end(), Linked); };
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(Rooms->Edit());
  Rooms->GetDataSet()->FieldByName("Cost")->SetValue(Variant(70000.0));
  ASSERT_TRUE(Rooms->Apply());
  Messages.clear();
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << LastError();
  EXPECT_EQ(Told(), 0) << "prices are the order's own";
  // Another tourist takes the place of the transfer's.
  const Variant Anna = AddBookTourist(*Editor, "Петрова Анна Олеговна", TDateTime(EncodeDate(1986, 5, 4)));
  ASSERT_FALSE(Anna.IsNull());
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_TRUE(GiveHotelPlace(*Editor, Variant(3), Anna));
  Messages.clear();
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << LastError();
  EXPECT_EQ(Told(), 1) << LastError();
  // Nor does the order go while the transfer is linked to it.
  Messages.clear();
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  EXPECT_FALSE(Box->DeleteOrder());
  EXPECT_EQ(Messages, std::vector<std::string>{"Нельзя удалить заказ, связанный с заказом трансфера (№ 1521/2)."});
  EXPECT_TRUE(Box->LocateOrder(Variant(1)));
}

// A new order deleted from the book gives back the rooms it held on the quota.
TEST_F(TAbodeBoxTest, ADeletedNewOrderGivesBackItsHeldRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  const char* Held = "SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE HotelQuotaId = 7 AND Released = 0";
  const int64_t Before = Count(Held);
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_EQ(Count(Held), Before + 1);
  ASSERT_TRUE(Box->DeleteOrder());
  EXPECT_EQ(Count(Held), Before);
  EXPECT_FALSE(Box->HasStoredReservation());
}

// The price box follows the order: without contract, or for who sees nominal costs, it shows the
// initial and nominal tariffs; its nominal tariff column needs that right; the supplier's penalty
// and the discount tariff columns are the contract's.
TEST_F(TAbodeBoxTest, ThePriceBoxFollowsTheOrdersModeAndTheNominalRight) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  ASSERT_NE(Price, nullptr);
  auto Shown = [Price](const char* Field) {
    TgarGridColumn* C = Price->gvCost->DataController()->ColumnByFieldName(Field);
    return C && C->Visible;
  };
  const struct {
    bool NonStandard, Nominal;
    bool Tariffs, NominalColumn, ContractColumns;
  } Cases[] = {{false, false, false, false, true},
               {false, true, true, true, true},
               {true, false, true, false, false},
               {true, true, true, true, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.NonStandard ? "without contract" : "under contract") + (C.Nominal ? ", nominal right" : ""));
    const bool Nominal = C.Nominal;
    Box->OnHasRight = [Nominal](const std::string& Right) { return Right != "asoOrderNominalCost" || Nominal; };
    if (Box->eIsNonStandard->isChecked() != C.NonStandard) Box->eIsNonStandard->click();
    Box->UpdateReservedState();
    ASSERT_EQ(Box->eIsNonStandard->isChecked(), C.NonStandard);
    EXPECT_EQ(Price->eNominalTariffId->isVisibleTo(Price), C.Tariffs);
    EXPECT_EQ(Price->eInitialTariffId->isVisibleTo(Price), C.Tariffs);
    EXPECT_EQ(Shown("NominalTariffValue"), C.NominalColumn);
    EXPECT_EQ(Shown("SupplierPenaltyValue"), C.ContractColumns);
    EXPECT_EQ(Shown("DiscountTariffValue"), C.ContractColumns);
    // Without contract the commission controls are left as they are.
    EXPECT_EQ(Price->NonContractOrder, C.NonStandard);
  }
}

// A stored order whose rooms were booked without a quota is an order without contract: only who may
// make such orders acts on it; a new order is anyone's to start.
TEST_F(TAbodeBoxTest, AnOrderWithoutContractIsActedOnOnlyByWhoMayMakeOne) {
  using A = TpulDataFrameAction;
  Server.Server->Database().ExecScript("UPDATE vko_abodeorder SET HotelQuotaId = NULL WHERE Id = 20002");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1002);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->IsNonStandardOrder());
  TpulCustomDataFrame* Order = Box->GetDataFrame();
  for (const bool Right : {false, true}) {
    SCOPED_TRACE(Right ? "with the right" : "without the right");
    Box->OnHasRight = [Right](const std::string& R) { return Right || R != "asoNonStandardAbodeOrderCreate"; };
    EXPECT_EQ(Order->IsActionAllowed(A::daDelete), Right);
    EXPECT_EQ(Order->IsActionAllowed(A::daView), Right);
    EXPECT_TRUE(Order->IsActionAllowed(A::daNew));
  }
}

// A date typed in the header past the stay is checked against the book's tour (tour 10, summer
// 2026), one within it under contract against the stays of the board: refused by the board, the
// editor takes the book's begin again.
TEST_F(TAbodeBoxTest, AHeaderDateOutsideTheToursPeriodOrTheBoardsStaysIsRefused) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Book = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetOrderBookDataFrame()->GetDataSet();
  const double BookBegin = std::floor(Field(Book, "BeginDate").AsDouble());
  auto Type = [](TgarDBDateEdit* E, const char* Text) -> std::string {
    E->InnerEdit()->setText(QString::fromUtf8(Text));
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    try {
      E->ValidateEdit(true);
    } catch (const std::exception& X) {
      return X.what();
    }
    return {};
  };
  struct TAsked {
    Variant Category, Begin, End;
    bool CheckEnd = true;
  } Asked;
  const struct {
    const char* Name;
    const char* Typed;
    bool Board, Allowed;
    std::string Error;
    double Begin;
  } Cases[] = {{"past the stay, outside the tour", "05.11.2027", false, false, "Введенная дата не соответствует периоду действия тура",
                Jan(11)},
               {"a stay the board refuses", "12.01.2027", true, false, "Введенная дата не входит в период действия договора", BookBegin},
               {"a stay the board sells", "12.01.2027", true, true, "", Jan(12)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Asked = TAsked{};
    Box->OnIsStayAllowed = nullptr;
    if (C.Board)
      Box->OnIsStayAllowed = [&Asked, Allowed = C.Allowed](const Variant& Category, const Variant& Begin, bool CheckEnd,
                                                           const Variant& End) {
        Asked = {Category, Begin, End, CheckEnd};
        return Allowed;
      };
    EXPECT_EQ(Type(Box->deDateFrom, C.Typed), C.Error);
    EXPECT_EQ(std::floor(Field(Order, "BeginDate").AsDouble()), C.Begin);
    EXPECT_EQ(std::floor(VarToDateOrNoDate(Box->deDateFrom->EditValue()).Value), C.Begin);
    if (C.Board) {
      EXPECT_EQ(VarToIntOrZero(Asked.Category), 11);
      EXPECT_EQ(Asked.Begin.AsDouble(), Jan(12));
      EXPECT_EQ(Asked.End.AsDouble(), Jan(15));
      EXPECT_FALSE(Asked.CheckEnd);
    }
    if (C.Board && !C.Allowed) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderHeaderDateRefused").empty());
    }
  }
  Box->OnIsStayAllowed = nullptr;
}

// The set list opens only for a hotel ("Поле не может быть пустым" on the hotel otherwise) and offers
// the hotel's sets once the stay has both dates; a set is named (as the reference names it) only
// while the order has its hotel.
TEST_F(TAbodeBoxTest, TheSetListNeedsAHotelAndOffersItsSetsForAStayWithBothDates) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  auto Open = [Box]() -> std::string {
    try {
      Box->eHotelSetId->DropDown();
    } catch (const std::exception& E) {
      return E.what();
    }
    return {};
  };
  // The list as it was open (read on a cursor of its own).
  auto Offered = [Box] {
    std::vector<int32_t> Ids;
    TpulClientDataSet L;
    L.CloneCursor(Box->eHotelSetId->GetProperties()->DropDownListSource()->DataSet(), false);
    Box->eHotelSetId->CloseUp(false);
    for (L.First(); !L.Eof(); L.Next()) Ids.push_back(VarToIntOrZero(Field(&L, "Id")));
    return Ids;
  };
  EXPECT_EQ(Open(), "Поле не может быть пустым");
  EXPECT_FALSE(Box->eHotelSetId->DroppedDown());
  // A set is named only while the order names its hotel.
  EXPECT_EQ(Box->eHotelSetId->GetProperties()->GetDisplayText(Variant(1)), "");
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Box->eHotelSetId->GetProperties()->GetDisplayText(Variant(1)), "Морская звезда 2027");
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  EXPECT_EQ(Open(), "");
  EXPECT_TRUE(Offered().empty()) << "no till date yet";
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  EXPECT_EQ(Open(), "");
  const std::vector<int32_t> Sets = Offered();
  ASSERT_FALSE(Sets.empty());
  for (int32_t Set : Sets)
    EXPECT_EQ(VarToIntOrZero(Server.Server->Database().Query("SELECT HotelId FROM vkc_hotelset WHERE Id = :s", {{"s", Variant(Set)}})
                                 .Rows.at(0).at(0)), 1);
  Box->GetDataFrame()->Cancel();
}

// A day picked in the calendar past the order's end is checked against the board as well, where the
// same day typed is checked against the book's tour alone (tour 10 does not sell January): the board
// refuses the picked day and the book's begin is put back; the typed one keeps the order's begin.
TEST_F(TAbodeBoxTest, AHeaderDatePickedInTheCalendarIsCheckedAgainstTheBoard) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Book = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetOrderBookDataFrame()->GetDataSet();
  const double BookBegin = std::floor(Field(Book, "BeginDate").AsDouble());
  int Asked = 0;
  Box->OnIsStayAllowed = [&Asked](const Variant&, const Variant&, bool, const Variant&) {
    ++Asked;
    return false;
  };
  std::vector<std::string> Told;
  SetOnApplicationException([&Told](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      Told.push_back(X.what());
    }
  });
  const struct {
    const char* Name;
    bool Picked;
    int Asked;
    std::vector<std::string> Told;
    double Begin;
  } Cases[] = {{"typed: the tour's", false, 0, {"Введенная дата не соответствует периоду действия тура"}, Jan(11)},
               {"picked: the board's", true, 1, {"Введенная дата не входит в период действия договора"}, BookBegin}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Asked = 0;
    Told.clear();
    if (C.Picked) {
      Box->deDateFrom->DropDown();
      ASSERT_TRUE(Box->deDateFrom->DroppedDown());
      Box->deDateFrom->Calendar()->setSelectedDate(QDate(2027, 1, 20));
      Box->deDateFrom->CloseUp(true);
    } else {
      Box->deDateFrom->InnerEdit()->setText("20.01.2027");
      Box->deDateFrom->InnerEdit()->textEdited(Box->deDateFrom->InnerEdit()->text());
      try {
        Box->deDateFrom->ValidateEdit(true);
      } catch (const std::exception& X) {
        Told.push_back(X.what());
      }
    }
    EXPECT_EQ(Asked, C.Asked);
    EXPECT_EQ(Told, C.Told);
    EXPECT_EQ(std::floor(Field(Order, "BeginDate").AsDouble()), C.Begin);
  }
  SetOnApplicationException(nullptr);
  Box->OnIsStayAllowed = nullptr;
}

// A stored order's promo actions are searched for its contract (found among the hotel's contracts by
// the order's contract number: book 1001's order holds the agency network's quota), its quota and the
// contract's supplier.
TEST_F(TAbodeBoxTest, AStoredOrdersPromoActionsAreSearchedForItsContract) {
  struct TResetHook {
    ~TResetHook() { FindPromoActionHook() = nullptr; }
  } Reset;
  TvkcPromoActionFilter Searched;
  FindPromoActionHook() = [&Searched](const Variant&, const std::string&, const TvkcPromoActionFilter& F) -> Variant {
    Searched = F;
    return Variant();
  };
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->vkcPromoActionBox->EnterPromoCode("WINTER");
  EXPECT_EQ(VarToIntOrZero(Searched.HotelId), 1);
  EXPECT_EQ(VarToIntOrZero(Searched.HotelContractId), 31);
  EXPECT_EQ(VarToIntOrZero(Searched.HotelQuotaId), 31);
  EXPECT_EQ(VarToIntOrZero(Searched.SupplierId), 40);
}

namespace {

// A board as the order's host keeps it: its quotas, the quotas that sell each category over any
// stay, and the quota's contract and supplier.
struct TQuotaBoard : IvkoAbodeOrderBoard {
  TpulClientDataSet Quotas, BlockGroups;
  std::map<int32_t, std::vector<int32_t>> Selling;  // category → quotas
  std::map<int32_t, std::vector<int32_t>> Blocks;   // quota → its block groups
  bool HasData = true;
  TQuotaBoard() {
    Quotas.FieldDefs().Add("HotelQuotaId", ftInteger);
    Quotas.FieldDefs().Add("HotelQuotaShortName", ftString, 40);
    Quotas.FieldDefs().Add("DocNumber", ftString, 30);
    Quotas.CreateDataSet();
    // The board lists a quota once per line: the season's quota twice.
    for (auto [Id, Name] : {std::pair{7, "Квота сезона"}, {10, "Летний блок"}, {7, "Квота сезона"}}) {
      Quotas.Append();
      Quotas.FieldByName("HotelQuotaId")->SetValue(Variant(Id));
      Quotas.FieldByName("HotelQuotaShortName")->SetValue(Variant(Name));
      Quotas.FieldByName("DocNumber")->SetValue(Variant("ДГ-2027/01"));
      Quotas.Post();
    }
    Selling = {{11, {7}}, {13, {7, 10}}};
    BlockGroups.FieldDefs().Add("GroupBlockId", ftInteger);
    BlockGroups.FieldDefs().Add("ShortName", ftString, 20);
    // The board's multi-language texts come packed.
    BlockGroups.FieldDefs().Add("Name_multilanguage", ftBlob);
    BlockGroups.FieldDefs().Add("Description_multilanguage", ftBlob);
    BlockGroups.CreateDataSet();
    auto Packed = [](const std::u16string& Text) {
      Variant V;
      SetMLText(V, LanguageCodeToId("RUS"), Text);
      return V;
    };
    for (auto [Id, Name, Title] : {std::tuple{71, "Блок А", u"Блок агентства А"}, {72, "Блок Б", u"Блок агентства Б"},
                                   {73, "Блок В", u"Блок агентства В"}}) {
      BlockGroups.Append();
      BlockGroups.FieldByName("GroupBlockId")->SetValue(Variant(Id));
      BlockGroups.FieldByName("ShortName")->SetValue(Variant(Name));
      BlockGroups.FieldByName("Name_multilanguage")->SetValue(Packed(Title));
      BlockGroups.FieldByName("Description_multilanguage")->SetValue(Packed(u"Номера агентства"));
      BlockGroups.Post();
    }
    // The season's quota holds one agency block, the summer block two (73 sells in no quota).
    Blocks = {{7, {71}}, {10, {71, 72}}};
  }
  bool Reload() override { return HasData; }
  // The categories it sells rooms of: those of its quotas unless told.
  std::optional<std::vector<int32_t>> Categories;
  bool IsRoomCategoryAllowed(const Variant& Category) override {
    if (Categories) return std::find(Categories->begin(), Categories->end(), VarToIntOrZero(Category)) != Categories->end();
    return Selling.count(VarToIntOrZero(Category)) > 0;
  }
  bool IsStayAllowed(const Variant&, const Variant&, bool, const Variant&) override { return true; }
  bool IsQuotaAllowed(const Variant& Category, const Variant& Begin, const Variant& Quota, const Variant& End) override {
    // Asked for whole days.
    EXPECT_EQ(Begin.AsDouble(), std::floor(Begin.AsDouble()));
    EXPECT_EQ(End.AsDouble(), std::floor(End.AsDouble()));
    const auto& Q = Selling[VarToIntOrZero(Category)];
    return std::find(Q.begin(), Q.end(), VarToIntOrZero(Quota)) != Q.end();
  }
  Variant GetCorrectedEndDate(const Variant&, const Variant& End) override { return End; }
  std::vector<int32_t> GetAllowedBlockGroups(const Variant& Quota, const Variant& Category, const Variant& End,
                                             const Variant& Begin) override {
    EXPECT_EQ(Begin.AsDouble(), std::floor(Begin.AsDouble()));
    EXPECT_EQ(End.AsDouble(), std::floor(End.AsDouble()));
    EXPECT_FALSE(VarIsEmptyValue(Category));
    return Blocks[VarToIntOrZero(Quota)];
  }
  TDataSet* GetHotelQuotaDataSource() override { return HasData ? &Quotas : nullptr; }
  TDataSet* GetAbodeBlockGroupDataSource() override { return HasData ? &BlockGroups : nullptr; }
  void Clear() override { HasData = false; }
  Variant GetQuotaSupplierId(const Variant&) override { return Variant(41); }
  Variant GetHotelContractText(const Variant&) override { return VarArrayOf({Variant("ДГ-2027/01"), Variant(TDateTime(46300))}); }
};

}  // namespace

// Under contract the quota list is the board's quotas that sell the order's category over its stay,
// each once; the till date takes the only one (none of two), and a quota chosen brings its name,
// contract number and supplier from the board; without a board nothing is offered.
TEST_F(TAbodeBoxTest, TheQuotasOfferedAreTheBoardsForTheStayAndTheTillDateTakesTheOnlyOne) {
  auto Board = std::make_shared<TQuotaBoard>();
  const struct {
    const char* Name;
    int32_t Category;
    bool Board;
    std::vector<int32_t> Offered;
    int32_t Taken;
  } Cases[] = {{"one quota sells the standard room", 11, true, {7}, 7},
               {"two sell the sea view", 13, true, {7, 10}, 0},
               {"no board", 11, false, {}, 0}};
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OrderBoard = C.Board ? Board : nullptr;
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(C.Category), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), C.Taken);
    EXPECT_EQ(VarToStr(Field(Order, "HotelQuotaShortName")), C.Taken ? "Квота сезона" : "");
    EXPECT_EQ(VarToStr(Field(Order, "DocNumber")), C.Taken ? "ДГ-2027/01" : "");
    // The list as it opens.
    Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
    std::vector<int32_t> Offered;
    TDataSet* L = Box->QuotaList();
    for (L->First(); !L->Eof(); L->Next()) Offered.push_back(VarToIntOrZero(Field(L, "HotelQuotaId")));
    EXPECT_EQ(Offered, C.Offered);
  }
  // Of two, the user chooses: the summer block's texts and the board's supplier; the nights go.
  Box->OrderBoard = Board;
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(13), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
  ASSERT_TRUE(VarIsEmptyValue(Field(Order, "HotelQuotaId")));
  Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(10), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), 10);
  EXPECT_EQ(VarToStr(Field(Order, "HotelQuotaShortName")), "Летний блок");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 41);
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "OrderAmount")));
  EXPECT_EQ(Box->eHotelQuotaId->Properties()->GetDisplayText(Box->eHotelQuotaId->EditValue()), "Летний блок");
  const std::string Contract = "Договор №ДГ-2027/01 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46300));
  EXPECT_EQ(Box->GetContractText(Variant(10)), Contract);
  EXPECT_EQ(Box->eHotelQuotaId->toolTip().toStdString(), Contract);
  EXPECT_EQ(Box->eContract->toolTip().toStdString(), Contract);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderQuotaChosen").empty());
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
}

// The block group follows the quota: the only block group the board sells of the quota over the
// stay is taken with its texts, of two none until the user picks one, and without any (or without a
// quota, or once the order has rooms) the editor is read-only.
TEST_F(TAbodeBoxTest, TheBlockGroupIsTheOnlyOneTheBoardSellsOfTheQuota) {
  auto Board = std::make_shared<TQuotaBoard>();
  Board->Blocks[7] = {71};
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->OrderBoard = Board;
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  auto Offered = [Box] {
    Box->eGroupBlockId->OnInitPopup(Box->eGroupBlockId);
    std::vector<int32_t> Ids;
    TDataSet* L = Box->GroupBlockList();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "GroupBlockId")));
    return Ids;
  };
  auto Stay = [Box](int32_t Category) {
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(Category), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
  };
  const struct {
    const char* Name;
    int32_t Category, Quota;  // Quota 0: the one the till date takes
    std::vector<int32_t> Offered;
    int32_t Taken;
  } Cases[] = {{"the season's quota: its one block", 11, 0, {71}, 71},
               {"the summer block: two blocks, none taken", 13, 10, {71, 72}, 0},
               {"a quota of no block", 13, 7, {}, 0}};
  Board->Blocks[7] = {71};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Quota == 7 && C.Category == 13) Board->Blocks[7] = {};
    Stay(C.Category);
    if (C.Quota) {
      Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
      Box->eHotelQuotaId->SetEditValueAsTyped(Variant(C.Quota), true);
    }
    ASSERT_FALSE(VarIsEmptyValue(Field(Order, "HotelQuotaId")));
    EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), C.Taken);
    EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), C.Taken ? "Блок А" : "");
    EXPECT_EQ(Field(Order, "GBName_multilanguage").IsNull() ? std::string() : Order->FieldByName("GBName_multilanguage")->AsString(),
              C.Taken ? "Блок агентства А" : "");
    EXPECT_EQ(Box->eGroupBlockId->Properties()->ReadOnly(), C.Offered.empty());
    EXPECT_EQ(Offered(), C.Offered);
  }
  // Of two the user picks one: its texts come; another quota takes its own again.
  Board->Blocks[7] = {71};
  Stay(13);
  Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(10), true);
  ASSERT_TRUE(VarIsEmptyValue(Field(Order, "AbodeBlockGroupId")));
  Box->eGroupBlockId->OnInitPopup(Box->eGroupBlockId);
  Box->eGroupBlockId->SetEditValueAsTyped(Variant(72), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), 72);
  EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), "Блок Б");
  EXPECT_EQ(Order->FieldByName("GBDescription_multilanguage")->AsString(), "Номера агентства");
  EXPECT_EQ(Box->eGroupBlockId->Properties()->GetDisplayText(Box->eGroupBlockId->EditValue()), "Блок Б");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBlockGroupChosen").empty());
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(7), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), 71);
  EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), "Блок А");
  // A new room category clears the block group with the quota; the editor is read-only then.
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "AbodeBlockGroupId")));
  EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly());
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
  // Shown, not edited: a category shown puts the block editor to rest as well.
  Box->eGroupBlockId->Properties()->SetReadOnly(false);
  Box->eRoomCategoryId->SetEditValue(Variant(13));
  EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly());
}

// The room category list as it opens: under contract the hotel's categories the board sells (none
// while it holds no data), without contract the hotel's active ones; none without a hotel.
TEST_F(TAbodeBoxTest, TheRoomCategoryListOffersWhatTheBoardSellsOrTheHotelsActiveCategories) {
  // The common active lookup: the categories not retired.
  TpulClientDataSet Active;
  Active.CloneCursor(FindVkcLookup("cdsHotelRoomCategoryLookup"), true);
  Active.SetFilter("Inactive = 0");
  Active.SetFiltered(true);
  RegisterVkcLookup("cdsHotelRoomCategoryActiveLookup", &Active);
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsHotelRoomCategoryActiveLookup"); }
  } Unregister;
  auto Board = std::make_shared<TQuotaBoard>();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->OrderBoard = Board;
  auto Offered = [Box] {
    Box->eRoomCategoryId->OnInitPopup(Box->eRoomCategoryId);
    std::vector<int32_t> Ids;
    TDataSet* L = Box->RoomCategoryList();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "Id")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  EXPECT_EQ(Offered(), std::vector<int32_t>{}) << "no hotel";
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Offered(), (std::vector<int32_t>{11, 13}));
  Board->Categories = std::vector<int32_t>{13};
  EXPECT_EQ(Offered(), std::vector<int32_t>{13}) << "the board sells the sea view only";
  Board->HasData = false;
  EXPECT_EQ(Offered(), std::vector<int32_t>{}) << "a board without data sells none";
  // Without contract: the hotel's categories in use, the old building's left out.
  Box->eIsNonStandard->click();
  Box->eHotelId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(Offered(), std::vector<int32_t>{12});
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
}

// The set's ellipsis shows the card of the order's set as it holds for the stay: its hours, how
// ages are taken, the tourists it accepts without a place and its packets. Without both dates it
// shows nothing.
TEST_F(TAbodeBoxTest, TheHotelSetsEllipsisShowsTheSetsCardForTheStay) {
  // Read in Russian; the program's own language comes back after (the next tests read in it).
  struct TRestore {
    TpulDataLanguageHook Saved = DataLanguageHook();
    ~TRestore() { SetDataLanguageHook(Saved); }
  } Restore;
  SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  std::map<std::string, std::string> Shown;
  std::vector<std::string> Packets;
  int Cards = 0;
  OnForm = [&](TpulForm& F) {
    auto* Card = dynamic_cast<TvkoHotelSetCardDialog*>(&F);
    if (!Card) return false;
    ++Cards;
    for (QLabel* L : {Card->lCodeValue, Card->lNameValue, Card->lHotelValue, Card->lCheckInValue, Card->lCheckOutValue,
                      Card->lAgeMethodValue, Card->lNoSeatValue})
      Shown[L->objectName().toStdString()] = L->text().toStdString();
    // The packets as the card's grid shows them.
    TgarGridDBDataController* Rows = Card->gvPackets->DataController();
    for (int R = 0; R < Rows->RecordCount(); ++R)
      Packets.push_back(Rows->GetDisplayText(R, Card->gvPacketsShortName) + " " + Rows->GetDisplayText(R, Card->gvPacketsName));
    EXPECT_EQ(Card->windowTitle().toStdString(), "Набор услуг");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Card, "AbodeOrderHotelSetCard").empty());
    Card->bOK->click();
    return true;
  };
  TgarEditProperties* P = Box->eHotelSetId->Properties();
  ASSERT_GE(Box->HotelSetCardButton, 0);
  P->OnButtonClick(Box->eHotelSetId, Box->HotelSetCardButton);
  ASSERT_EQ(Cards, 1);
  EXPECT_EQ(Shown["lCodeValue"], "Морская звезда 2027");
  EXPECT_EQ(Shown["lNameValue"], "Морская звезда, сезон 2027");
  EXPECT_EQ(Shown["lCheckInValue"], "14:00");
  EXPECT_EQ(Shown["lCheckOutValue"], "12:00");
  EXPECT_EQ(Shown["lAgeMethodValue"], "На начало поездки");
  EXPECT_EQ(Shown["lNoSeatValue"], "от 0 до 2 лет");
  EXPECT_FALSE(Shown["lHotelValue"].empty());
  EXPECT_EQ(Packets, (std::vector<std::string>{"BB Завтрак", "HB Полупансион"}));
  // Without the till date the card waits for the stay.
  Box->deDateTill->SetEditValueAsTyped(Variant(), true);
  EXPECT_FALSE(Box->OpenHotelSetCard());
  EXPECT_EQ(Cards, 1);
  OnForm = nullptr;
  Box->GetDataFrame()->Cancel();
  // The card's own texts.
  EXPECT_EQ(HotelSetCheckOutText(1.5), "12:00 (на следующий день)");
  EXPECT_EQ(NoSeatAgeText(Variant(0), Variant()), "не принимаются");
  EXPECT_EQ(TouristAgeMethodText(Variant(3)), "В год поездки");
}

// Under contract a booked order's set came with its reservation (book 1541's order, set 1): it shows
// in eHotelSetIdDocEdit, read-only, without a list, its one button opening the set's read-only
// card; the set's own editor is for the mode without contract. Without the right to edit contracts
// from the order, neither the set nor its label shows.
TEST_F(TAbodeRowAvoidTest, ABookedOrdersSetShowsReadOnlyWithItsCard) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->UpdateReservedState();
  TgarDBLookupComboBox* Set = Box->eHotelSetIdDocEdit;
  ASSERT_NE(Set, nullptr);
  EXPECT_TRUE(Set->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelSetId->isVisibleTo(Box));
  EXPECT_TRUE(Set->Properties()->ReadOnly());
  EXPECT_EQ(Set->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(VarToIntOrZero(Set->EditValue()), 1);
  const std::vector<TgarEditButton> Buttons = Set->Properties()->Buttons();
  ASSERT_GE(Box->HotelSetDocCardButton, 0);
  for (size_t I = 0; I < Buttons.size(); ++I)
    EXPECT_EQ(Buttons[I].Visible, int(I) == Box->HotelSetDocCardButton) << "button " << I;
  int Cards = 0;
  std::string Code;
  OnForm = [&](TpulForm& F) {
    auto* Card = dynamic_cast<TvkoHotelSetCardDialog*>(&F);
    if (!Card) return false;
    ++Cards;
    Code = Card->lCodeValue->text().toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Card, "AbodeOrderBookedSetCard").empty());
    Card->bOK->click();
    return true;
  };
  Set->ClickButton(Box->HotelSetDocCardButton);
  OnForm = nullptr;
  EXPECT_EQ(Cards, 1);
  EXPECT_FALSE(Code.empty());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBookedSet").empty());
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookEditHotelContractFromAbodeOrder"; };
  Box->UpdateReservedState();
  EXPECT_FALSE(Set->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelSetId->isVisibleTo(Box));
  EXPECT_FALSE(Box->gbTop->findChild<QLabel*>("lHotelSetId")->isVisibleTo(Box));
}

// The one-off supplier's editor is a linked editor: the card its button opens hands the supplier
// card back to it (a plain editor's card would open nothing).
TEST_F(TAbodeBoxTest, TheOneOffSupplierIsALinkedEditor) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  EXPECT_NE(dynamic_cast<IgarLinkedEditor*>(Box->eOnceOnlySupplierId), nullptr);
  EXPECT_NE(dynamic_cast<IgarLinkedEditor*>(Box->eNSHotelId), nullptr);
  Box->GetDataFrame()->Cancel();
}

// A promo action taken while the order is edited gives it the nominal tariff of the action's first
// hotel row that fits the order's contract and quota (the club's rows in Морская звезда: tariff 31
// for contract 1's quota 7, 32 for the hotel's other contracts); no row fitting, the order keeps its own.
TEST_F(TAbodeBoxTest, APromoActionTakenGivesTheOrderTheNominalTariffOfItsContract) {
  struct TResetHook {
    ~TResetHook() { FindPromoActionHook() = nullptr; }
  } Reset;
  FindPromoActionHook() = [this](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter&) -> Variant {
    if (!VarIsEmptyValue(Id)) return Id;
    const auto Rows = Server.Server->Database().Query("SELECT Id FROM vkc_promoaction WHERE PromoCode = :c", {{"c", Variant(Code)}});
    return Rows.Rows.empty() ? Variant() : Rows.Rows[0][0];
  };
  // The actions with their hotel rows as the session's common lookup holds them.
  TpulClientDataSet Actions;
  Actions.SetAppServer(Server.Providers);
  Actions.SetProviderName("vkc_PromoAction_Lookup");
  RegisterVkcLookup("cdsPromoActionLookup", &Actions);
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsPromoActionLookup"); }
  } Unregister;
  const std::string FirstContract =
      VarToStr(Server.Server->Database().Query("SELECT DocNumber FROM vkc_hotelcontract WHERE Id = 1").Rows[0][0]);
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Box->OnVerifyMember = [](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                           TvkcPromoActionMemberVerificationInfo& Result) {
    Result = Info;
    Result.MemberId = u"M-1001";
    Result.VerificationCode = u"583104";
    return true;
  };
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const std::string OwnContract = VarToStr(Field(Order, "DocNumber"));
  struct TCase {
    const char* Name;
    std::string Contract;
    int32_t Quota;
    bool OnlyFirstRow;  // the hotel's catch-all row removed
    int32_t Tariff;  // 0: the order's own (5) kept
  };
  const TCase Cases[] = {
      {"the network's contract: the hotel's row", OwnContract, 31, false, 32},
      {"contract 1, quota 7: its own row first", FirstContract, 7, false, 31},
      {"contract 1, another quota: the hotel's row", FirstContract, 31, false, 32},
      {"no row fits", OwnContract, 31, true, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.OnlyFirstRow) Server.Server->Database().Execute("DELETE FROM vkc_hotelpromoaction WHERE Id = 2");
    if (Actions.Active()) Actions.Close();
    Actions.Open();
    if (Box->GetDataFrame()->IsEditing()) Box->GetDataFrame()->Cancel();
    Box->vkcPromoActionBox->ClearPromoAction();
    ASSERT_TRUE(Box->GetDataFrame()->Edit());
    Order->FieldByName("DocNumber")->SetValue(Variant(C.Contract));
    Order->FieldByName("HotelQuotaId")->SetValue(Variant(C.Quota));
    Order->FieldByName("NominalTariffId")->SetValue(Variant(5));
    Box->vkcPromoActionBox->EnterPromoCode("CLUB");
    EXPECT_EQ(VarToIntOrZero(Box->vkcPromoActionBox->GetPromoActionId()), 6);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "NominalTariffId")), C.Tariff ? C.Tariff : 5);
  }
  Box->GetDataFrame()->Cancel();
}

TEST_F(TAbodeBoxTest, APlaceOfANonStandardRoomDeletedByTheUserLeavesItsAnnulledCopy) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto* Rooms = dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  ASSERT_TRUE(Box->AddNonStandardPlace(true));
  Settle();
  TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
  // Rows of the rooms: (linked to, annulled, places with their tourists), read on a clone.
  struct TRoomRow {
    Variant Link;
    bool Annulled;
    std::vector<Variant> Tourists;
  };
  auto RoomRows = [&] {
    std::vector<TRoomRow> Got;
    TpulClientDataSet R;
    R.CloneCursor(Rooms, true);
    for (R.First(); !R.Eof(); R.Next()) {
      if (!VarSameValues(Field(&R, "Id"), RoomId) && !VarSameValues(Field(&R, "AbodeOrderRoomLinkId"), RoomId)) continue;
      TRoomRow Row{Field(&R, "AbodeOrderRoomLinkId"), VarToBoolDef(Field(&R, "IsAvoided"), false), {}};
      TpulClientDataSet P;
      P.SetDataSetField(dynamic_cast<TDataSetField*>(R.FieldByName("vko_AbodeOrderPlace")));
      P.Open();
      for (P.First(); !P.Eof(); P.Next()) Row.Tourists.push_back(Field(&P, "TouristId"));
      P.Close();
      P.SetDataSetField(nullptr);
      Got.push_back(std::move(Row));
    }
    return Got;
  };
  auto PressCtrlDelete = [&](int Record) {
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    View->FocusRecord(Record, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(View->hasFocus());
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  const int Before = int(RoomRows().front().Tourists.size());
  ASSERT_GE(Before, 3);
  // Without the right the place stays and nothing is copied.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoAbodeOrderNonStandardService"; };
  PressCtrlDelete(0);
  ASSERT_EQ(RoomRows().size(), 1u);
  EXPECT_EQ(int(RoomRows().front().Tourists.size()), Before);
  // With it the place (the book's adult on it) goes; an annulled copy of the room keeps it.
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
  Places->First();
  const Variant Adult = Field(Places, "TouristId");
  ASSERT_FALSE(VarIsEmptyValue(Adult));
  // While the copy is made and the place deleted the rooms view stands still: its controls are
  // off, it lists the one room it showed.
  const int ShownRooms = Box->gbvVko_abodeorderroom->DataController()->RecordCount();
  std::vector<std::pair<bool, int>> Seen;
  const auto PlaceDelete = Places->BeforeDelete;
  Places->BeforeDelete = [&](TDataSet* D) {
    Seen.push_back({Rooms->ControlsDisabled(), Box->gbvVko_abodeorderroom->DataController()->RecordCount()});
    if (PlaceDelete) PlaceDelete(D);
  };
  PressCtrlDelete(0);
  Places->BeforeDelete = PlaceDelete;
  EXPECT_EQ(Seen, (std::vector<std::pair<bool, int>>{{true, ShownRooms}}));
  EXPECT_FALSE(Rooms->ControlsDisabled());
  std::vector<TRoomRow> Got = RoomRows();
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(int(Got[0].Tourists.size()), Before - 1);
  EXPECT_FALSE(Got[0].Annulled);
  EXPECT_TRUE(VarSameValues(Got[1].Link, RoomId));
  EXPECT_TRUE(Got[1].Annulled);
  ASSERT_EQ(Got[1].Tourists.size(), 1u);
  EXPECT_TRUE(VarSameValues(Got[1].Tourists[0], Adult));
  // A second place goes into the same copy.
  PressCtrlDelete(0);
  Got = RoomRows();
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(int(Got[0].Tourists.size()), Before - 2);
  EXPECT_EQ(Got[1].Tourists.size(), 2u);
  // The box's own deletion of a place passes its handler.
  bool Allow = true;
  Box->BulkRoomChange = true;
  Box->dfVko_abodeorderplaceDelete(Allow);
  Box->BulkRoomChange = false;
  EXPECT_TRUE(Allow);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlaceDeleted").empty());
}

TEST_F(TAbodeBoxTest, ATransmigrationSourceOnTwoPlacesShowsTheSecondPlacesEmptyServiceLevelAndTicks) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  TDataSet* Places = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Places->First();
  const Variant Main = Field(Places, "Id"), Adult = Field(Places, "TouristId");
  Places->Next();
  // The adult takes the double room's second place too: it is not his main place.
  ASSERT_TRUE(Box->ChooseTourist(Adult));
  Settle();
  ASSERT_TRUE(Box->ApplyPendingRows());
  ASSERT_TRUE(Places->Locate("Id", Main, 0));
  const std::string NoServices = "Услуги туриста определены только для главного места";
  int Runs = 0;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAbodeOrderTouristTransmigrationDialog*>(&F);
    if (!D) return false;
    ++Runs;
    [&] {
      QApplication::processEvents();
      // One room on the source side: the box's current one, with its two places.
      ASSERT_EQ(D->gvAbodeOderFrom->DataController()->rowCount(), 1);
      const Variant RoomId = Field(GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id");
      TgarGridDBTableView* Room = D->PlaceView(true, RoomId);
      ASSERT_NE(Room, nullptr);
      ASSERT_EQ(Room->DataController()->RecordCount(), 2);
      const QModelIndex First = Room->DataController()->IndexOfRecord(0), Second = Room->DataController()->IndexOfRecord(1);
      // The main place is the source, ticked; the second one shows one row instead of services.
      EXPECT_EQ(D->CellTick(First), Variant(true));
      EXPECT_FALSE(Second.model()->flags(Second) & Qt::ItemIsUserCheckable);
      // The views are made again whenever the ticks change: each is asked for afresh.
      const Variant SecondId = GridFieldValue(Room->DataController(), 1, "Id");
      auto InfoView = [&] { return D->ServiceView(true, RoomId, SecondId); };
      ASSERT_NE(InfoView(), nullptr);
      EXPECT_EQ(InfoView()->PatternView(), D->gvEmptyFrom);
      ASSERT_EQ(InfoView()->DataController()->RecordCount(), 1);
      const QModelIndex Info = InfoView()->DataController()->IndexOfRecord(0);
      EXPECT_EQ(D->CellText(Info), NoServices);
      // The one line spans its view.
      EXPECT_EQ(InfoView()->DataController()->ColumnCount(), 1);
      EXPECT_FALSE(Info.model()->flags(Info) & Qt::ItemIsUserCheckable);
      // Unticked and ticked again, the info row stays as it is.
      for (bool S : {false, true}) {
        TgarGridDBTableView* Places = D->PlaceView(true, RoomId);
        ASSERT_TRUE(D->ClickTick(Places->DataController()->IndexOfRecord(0)));
        QApplication::processEvents();
        EXPECT_EQ(D->CellTick(D->PlaceView(true, RoomId)->DataController()->IndexOfRecord(0)), Variant(S));
        const QModelIndex Line = InfoView()->DataController()->IndexOfRecord(0);
        EXPECT_FALSE(Line.model()->flags(Line) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(Line.data(Qt::CheckStateRole).isValid());
      }
      EXPECT_FALSE(D->bTransmigration->isEnabled());
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTransmigrationSecondPlace").empty());
    }();
    D->bCancel->click();
    return true;
  };
  EXPECT_FALSE(Box->ExecuteTransmigration());
  EXPECT_EQ(Runs, 1);
  OnForm = nullptr;
}

namespace {

// Drags the handle between the splitter's first two widgets by Dy pixels, as the mouse does.
void DragSplitter(QSplitter* S, int Dy) {
  QSplitterHandle* H = S->handle(1);
  const QPointF From(H->width() / 2.0, H->height() / 2.0), To = From + QPointF(0, Dy);
  QMouseEvent Press(QEvent::MouseButtonPress, From, H->mapToGlobal(From), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Press);
  QMouseEvent Move(QEvent::MouseMove, To, H->mapToGlobal(To), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Move);
  QMouseEvent Release(QEvent::MouseButtonRelease, To, H->mapToGlobal(To), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Release);
}

}  // namespace

// Under the rooms the order shows its special conditions (changed only with their right), the
// customer's wishes, the order date and, for an agency's book, the bonus mark; the header above
// the rooms gives its height to them, never grows beyond what it needs and takes it again when
// opened.
TEST_F(TAbodeBoxTest, TheOrdersConditionsWishesAndDateStandUnderTheRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookAbodeOrderSpecConditions"; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  QApplication::processEvents();
  ASSERT_TRUE(Box->pnlWishes->isVisibleTo(Box));
  EXPECT_EQ(Box->eSpecConditions_multilanguage->InnerEdit()->text().toStdString(), "Поздний выезд до 18:00 по гарантийному письму");
  EXPECT_TRUE(Box->eSpecConditions_multilanguage->Properties()->ReadOnly());
  EXPECT_EQ(Box->eOrderWishes_multilanguage->InnerEdit()->text().toStdString(), "Номер с видом на море, детская кроватка");
  EXPECT_FALSE(Box->eOrderWishes_multilanguage->Properties()->ReadOnly());
  EXPECT_EQ(Box->eOrderDateTime->parentWidget(), Box->pnlWishes);
  auto* DateLabel = Box->pnlWishes->findChild<QLabel*>("lOrderDateTime");
  ASSERT_NE(DateLabel, nullptr);
  EXPECT_TRUE(DateLabel->isVisibleTo(Box));
  // Book 1520 is an agency's: its order counts in the bonus programmes.
  EXPECT_TRUE(Box->eIncludeBonusProgram->isVisibleTo(Box));
  EXPECT_TRUE(Box->eIncludeBonusProgram->Box()->isChecked());
  for (const char* Label : {"Особые условия:", "Пожелания:", "Дата заказа:"}) {
    bool Found = false;
    for (QLabel* L : Box->pnlWishes->findChildren<QLabel*>()) Found = Found || L->text() == QString::fromUtf8(Label);
    EXPECT_TRUE(Found) << Label;
  }
  // Tall enough to show the box whole, the panel under the rooms included.
  Editor->resize(1280, 1250);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWishesPanel").empty());

  // The header: dragged down it stays as high as it needs; dragged up to nothing the rooms take its
  // place; opened again it has its height back.
  QSplitter* S = Box->spBetweenLine;
  ASSERT_EQ(S->widget(0), Box->gbTop);
  const int Header = S->sizes()[0];
  ASSERT_GT(Header, 0);
  EXPECT_LE(Header, std::max(Box->SplitterTop, Box->gbTop->minimumSizeHint().height()));
  DragSplitter(S, 150);
  EXPECT_EQ(S->sizes()[0], Header);
  DragSplitter(S, -Header - 50);
  EXPECT_EQ(S->sizes()[0], 0);
  DragSplitter(S, Header * 2 / 3);
  EXPECT_EQ(S->sizes()[0], Header);

  // The wishes typed are the order's and saved with the book.
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  TgarDBMultiLanguageEdit* Wishes = Box->eOrderWishes_multilanguage;
  Wishes->InnerEdit()->setText(QStringLiteral("Тихий номер"));
  Wishes->InnerEdit()->textEdited(Wishes->InnerEdit()->text());
  ASSERT_TRUE(Wishes->ValidateEdit(true));
  EXPECT_EQ(SaveRefusal(), "");
  auto Rows = Server.Server->Database().Query("SELECT OrderWishes_multilanguage FROM vko_abodeorder WHERE Id = 1");
  ASSERT_EQ(Rows.Rows.size(), 1u);
  EXPECT_EQ(WideToUtf8(GetMLText(MLTextFromReadable(VarToStr(Rows.Rows[0][0])), DefaultLanguageId())), "Тихий номер");
}

// Book 1541's stored order of two rooms: its documents offer the three tourists of both rooms, the
// tourist without a place included.
TEST_F(TAbodeRowAvoidTest, AStoredOrderOfTwoRoomsOpensWithTheTouristsOfBothRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->RoomCount(), 2);
  std::vector<int32_t> Offered;
  TpulClientDataSet& Tourists = Box->pAttachments->dsTourists;
  for (Tourists.First(); !Tourists.Eof(); Tourists.Next()) Offered.push_back(Tourists.FieldByName("Id")->AsInteger());
  std::sort(Offered.begin(), Offered.end());
  EXPECT_EQ(Offered, (std::vector<int32_t>{4101, 4102, 4103}));
}

namespace {

// The rooms of the book's hotel orders as (room id, annulled, every place's tourist with its lines
// as "packet/annulled" and "service/annulled"), read on cursors of their own.
struct TRoomCopyRow {
  int32_t Id;
  bool Annulled;
  std::vector<std::pair<int32_t, std::vector<std::string>>> Places;
};
std::vector<TRoomCopyRow> RoomCopyRows(TDataSet* Rooms) {
  std::vector<TRoomCopyRow> Got;
  TpulClientDataSet R;
  R.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
  for (R.First(); !R.Eof(); R.Next()) {
    TRoomCopyRow Row{VarToIntOrZero(R.FieldByName("Id")->Value()), VarToBoolDef(R.FieldByName("IsAvoided")->Value(), false), {}};
    EachNested(R, "vko_AbodeOrderPlace", [&](TDataSet& P) {
      std::vector<std::string> Lines;
      EachNested(P, "vko_AbodeOrderPacket", [&](TDataSet& L) {
        Lines.push_back("packet " + VarToStr(L.FieldByName("AbodePacketId")->Value()) +
                        (VarToBoolDef(L.FieldByName("IsAvoided")->Value(), false) ? "/annulled" : ""));
      });
      EachNested(P, "vko_AbodeOrderTouristService", [&](TDataSet& L) {
        Lines.push_back("service " + VarToStr(L.FieldByName("ServiceId")->Value()) +
                        (VarToBoolDef(L.FieldByName("IsAvoided")->Value(), false) ? "/annulled" : ""));
      });
      std::sort(Lines.begin(), Lines.end());
      Row.Places.emplace_back(VarToIntOrZero(P.FieldByName("TouristId")->Value()), Lines);
    });
    std::sort(Row.Places.begin(), Row.Places.end());
    Got.push_back(std::move(Row));
  }
  return Got;
}

}  // namespace

// Book 1541's son is a tourist without a place whose breakfast and resort fee the hotel confirmed:
// "Удалить туриста без места" may only annul him. Agreed, his place leaves the room and stays, with
// his lines, in an annulled copy of the room, annulled through the server with their penalties
// (the annulment dialog shown); the book is saved so.
TEST_F(TAbodeRowAvoidTest, AStoredTouristWithoutAPlaceIsAnnulledInACopyOfHisRoom) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  ASSERT_TRUE(Places->Locate("Id", Variant(4102), 0));
  ASSERT_TRUE(Box->CanDeleteNoPlaceTourist());
  Answers = {"OK", "Yes"};
  Messages.clear();
  Errors.clear();
  AvoidanceDialogs = 0;
  ASSERT_TRUE(Box->DeleteNoPlaceTourist()) << LastError();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.front(), "Данное место можно только аннулировать. Продолжить?");
  EXPECT_GE(AvoidanceDialogs, 1);
  Settle();
  const std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 3u);
  using TPlaces = std::vector<std::pair<int32_t, std::vector<std::string>>>;
  EXPECT_EQ(Got[0].Id, 4101);
  EXPECT_FALSE(Got[0].Annulled);
  EXPECT_EQ(Got[0].Places, (TPlaces{{4101, {"packet 31"}}}));
  EXPECT_EQ(Got[1].Id, 4102);
  EXPECT_FALSE(Got[1].Annulled);
  // The copy: the son with his breakfast and his resort fee, all annulled.
  EXPECT_TRUE(Got[2].Annulled);
  EXPECT_EQ(Got[2].Places, (TPlaces{{4103, {"packet 31/annulled", "service 78/annulled"}}}));
  ASSERT_EQ(SaveRefusal(), "");
  auto& Db = Server.Server->Database();
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeorderplace WHERE Id = 4102").Rows[0][0].AsInt64(), 0);
  auto Copy = Db.Query("SELECT r.IsAvoided, r.AbodeOrderId FROM vko_abodeorderroom r JOIN vko_abodeorderplace p "
                       "ON p.AbodeOrderRoomId = r.Id WHERE p.TouristId = 4103");
  ASSERT_EQ(Copy.Rows.size(), 1u);
  EXPECT_EQ(Copy.Rows[0][0].AsInt64(), 1);
  EXPECT_EQ(Copy.Rows[0][1].AsInt64(), 4101);
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = "
                     "s.AbodeOrderPlaceId WHERE p.TouristId = 4103 AND s.ServiceId = 78 AND s.IsAvoided = 1")
                .Rows[0][0]
                .AsInt64(),
            1);
}

// Book 1541's first room (the father with his breakfast, his son of three without a place with his
// breakfast and resort fee) annulled three ways: a placing change the son leaves (his place goes
// into an annulled copy of the room), the room annulled as it is, and the room annulled after the
// father's breakfast was annulled alone. A room's annulment annuls the packets of its places (a
// live breakfast in an annulled room was priced and sent), a packet annulled before keeps its own
// annulment, and the other room keeps its rows; the book is saved so.
namespace {
enum TRoomAnnulRoad { PlacingChange, RoomAnnulled, PacketFirst };
using TAnnulledPlaces = std::vector<std::pair<int32_t, std::vector<std::string>>>;
struct TRoomPacketCase {
  const char* Name;
  TRoomAnnulRoad Road;
  std::vector<std::pair<bool, TAnnulledPlaces>> Rooms;  // every room's annulment and places, in the rooms' order
};
const TRoomPacketCase RoomPacketCases[] = {
    {"PlacingChangeTheSonLeaves",
     PlacingChange,
     // The new placing's places take the set's necessary breakfast and services.
     {{false, {{0, {"packet 31", "service 75", "service 76"}}, {4101, {"packet 31", "service 75", "service 76"}}}},
      {false, {{4102, {}}}},
      {true, {{4103, {"packet 31/annulled", "service 78/annulled"}}}}}},
    {"RoomAnnulled",
     RoomAnnulled,
     {{true, {{4101, {"packet 31/annulled"}}, {4103, {"packet 31/annulled", "service 78/annulled"}}}}, {false, {{4102, {}}}}}},
    {"RoomAnnulledAfterAPacketAlone",
     PacketFirst,
     {{true, {{4101, {"packet 31/annulled"}}, {4103, {"packet 31/annulled", "service 78/annulled"}}}}, {false, {{4102, {}}}}}},
};
void PrintTo(const TRoomPacketCase& C, std::ostream* Out) { *Out << C.Name; }
struct TRoomPacketAnnulTest : TAbodeRowAvoidTest, testing::WithParamInterface<TRoomPacketCase> {};
}  // namespace

TEST_P(TRoomPacketAnnulTest, ARoomsAnnulmentAnnulsThePacketsOfItsPlacesOnly) {
  const TRoomPacketCase& C = GetParam();
  OnForm = [](TpulForm& F) {
    auto* D = dynamic_cast<TvkoAbodeOrderTouristAccomodationDialog*>(&F);
    if (!D) return false;
    // The father stays, the son goes.
    for (int R = 0; R < D->RowCount(); ++R)
      D->SetTicked(R, D->CellText(R, "qvPlaceTouristId") == "Сидоров Андрей Павлович");
    D->bOK->click();
    return true;
  };
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  Variant PacketMoment;
  if (C.Road == PacketFirst) {
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
    TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
    ASSERT_TRUE(Packets->Locate("IsAvoided", Variant(true), 0));
    PacketMoment = Field(Packets, "AvoidanceDateTime");
    ASSERT_FALSE(VarIsEmptyValue(PacketMoment));
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  }
  if (C.Road == PlacingChange) {
    std::string Error;
    Errors.clear();
    ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << LastError();
  } else {
    Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akRoom);
  }
  Settle();
  std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), C.Rooms.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    SCOPED_TRACE(Got[I].Id);
    EXPECT_EQ(Got[I].Annulled, C.Rooms[I].first);
    EXPECT_EQ(Got[I].Places, C.Rooms[I].second);
  }
  if (C.Road == PacketFirst) {
    // The breakfast annulled alone keeps its moment: the room did not annul it again.
    TpulClientDataSet Packets;
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    Packets.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderPacketDataFrame()->GetDataSet()), true);
    ASSERT_EQ(Packets.RecordCount(), 1);
    Packets.First();
    EXPECT_TRUE(VarSameValues(Field(&Packets, "AvoidanceDateTime"), PacketMoment));
  }
  if (C.Road == PlacingChange) SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // Stored so: no live packet in an annulled room, nothing of the other room annulled.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                  "AND COALESCE(k.IsAvoided, 0) = 0"),
            0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                  "AND k.IsAvoided = 1 AND k.AbodePacketId = 31"),
            C.Road == PlacingChange ? 1 : 2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 4102 AND COALESCE(IsAvoided, 0) = 0"), 1);
  OnForm = nullptr;
}
INSTANTIATE_TEST_SUITE_P(Book1541, TRoomPacketAnnulTest, testing::ValuesIn(RoomPacketCases),
                         [](const testing::TestParamInfo<TRoomPacketCase>& I) { return std::string(I.param.Name); });

// A second place deleted from a stored non-standard room goes into the room's copy the server
// knows, annulled already by the first deletion: the lines of the place it takes now are annulled
// through the server with their penalties (annulling the room again left them live and answered
// success), and the book is saved so. Located again after the first save, the order opens at once
// (its documents' tourist list walked its rooms for ever).
TEST_F(TAbodeRowAvoidTest, APlaceDeletedIntoAStoredAnnulledCopyHasItsLinesAnnulled) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Box->AddNonStandardPlace(false));
  Settle();
  SeatAdultInEmptyPlaces();
  Settle();
  ASSERT_EQ(SaveRefusal(), "");
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
  auto PressCtrlDelete = [&] {
    ASSERT_TRUE(Box->LocateOrder(Number));
    View->FocusRecord(0, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  AvoidanceDialogs = 0;
  PressCtrlDelete();
  std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 2u);
  ASSERT_TRUE(Got[1].Annulled);
  ASSERT_EQ(Got[1].Places.size(), 1u);
  EXPECT_EQ(AvoidanceDialogs, 0) << "a copy the server does not know is annulled as it is written";
  ASSERT_EQ(SaveRefusal(), "");
  Errors.clear();
  PressCtrlDelete();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(AvoidanceDialogs, 1);
  Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Places.size(), 1u);
  ASSERT_EQ(Got[1].Places.size(), 2u);
  for (const auto& [Tourist, Lines] : Got[1].Places)
    for (const std::string& L : Lines) EXPECT_NE(L.find("/annulled"), std::string::npos) << Tourist << ": " << L;
  ASSERT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Server.Server->Database()
                .Query("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                       "WHERE p.AbodeOrderRoomId = " + std::to_string(Got[1].Id) + " AND COALESCE(k.IsAvoided, 0) = 0")
                .Rows[0][0]
                .AsInt64(),
            0);
}

// Book 1541's second room (the mother, single; confirmed by the hotel) changes after the sale
// stopped: its quota books by request after its stop sale, and the stay begins within the period.
// A packet added on the board or a new placing makes the hotel confirm the room again: the user is
// asked once, and a "no" changes nothing. While a board's reservation results are applied to the
// box nobody is asked; a room that waits for its confirmation already, or a change before the
// period, is not asked about. The first room is never touched.
TEST_F(TAbodeRowAvoidTest, ARoomChangedAfterTheStopSaleWaitsForTheHotelsConfirmationAgain) {
  const int32_t Within = 24 * 365, Before = 24;
  enum TRoad { Packets, Placing };
  const Variant Yes(true), No(false);
  const struct {
    const char* What;
    TRoad Road;
    int32_t Period;
    Variant Stored;  // the room's confirmation as stored
    bool BoardResults;
    std::vector<std::string> Answer;
    bool Asked, Changed;
    Variant Confirmed;  // the room's confirmation afterwards
  } Cases[] = {
      {"packet, before the period", Packets, Before, Yes, false, {"OK", "Yes"}, false, true, Yes},
      {"packet, within, no", Packets, Within, Yes, false, {"Cancel"}, true, false, Yes},
      {"packet, within, yes", Packets, Within, Yes, false, {"OK", "Yes"}, true, true, No},
      {"packet, within, board results", Packets, Within, Yes, true, {"OK", "Yes"}, false, true, No},
      {"packet, within, waits already", Packets, Within, No, false, {"OK", "Yes"}, false, true, No},
      {"placing, within, no", Placing, Within, Yes, false, {"Cancel"}, true, false, Yes},
      {"placing, within, yes", Placing, Within, Yes, false, {"OK", "Yes"}, true, true, No},
      {"placing, within, board results", Placing, Within, Yes, true, {"OK", "Yes"}, false, true, No},
  };
  const double Begin = 46560;  // 22 June 2027, seven nights
  // The stay begins at the hotel's time: Sochi's zone (Moscow's, the country's).
  TpulClientDataSet Towns;
  Towns.FieldDefs().Add("Id", ftInteger);
  Towns.FieldDefs().Add("ShortName", ftString, 20);
  Towns.FieldDefs().Add("Name_MultiLanguage", ftWideString, 100);
  Towns.FieldDefs().Add("TownId", ftInteger);
  Towns.FieldDefs().Add("TimeZone", ftWideString, 38);
  Towns.FieldDefs().Add("ParentTimeZone", ftWideString, 38);
  Towns.CreateDataSet();
  Towns.FieldByName("Id")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  Towns.Append();
  Towns.FieldByName("Id")->SetValue(Variant(8));
  Towns.FieldByName("ShortName")->SetValue(Variant("Сочи"));
  Towns.FieldByName("Name_MultiLanguage")->SetValue(Variant("RUS=Сочи|EN=Sochi"));
  Towns.FieldByName("TownId")->SetValue(Variant(8));
  Towns.FieldByName("ParentTimeZone")->SetValue(Variant("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}"));
  Towns.Post();
  RegisterVkcLookup("cdsTownLookup", &Towns);
  // The session's time zones: Moscow's, three hours east of UTC.
  TgarCommonClientData Common;
  TgarClientDataSource& Zones = Common.dsTimezoneLookup;
  Zones.SetLocalDatabase(nullptr);
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  Zones.FieldDefs().Add("as_timezonedst", ftDataSet).ChildDefs().Add("beginyear", ftInteger);
  Zones.CreateDataSet();
  Zones.SetAutoAssignKeyValue(false);
  Zones.Append();
  Zones.FieldByName("Id")->SetAsString("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}");
  Zones.FieldByName("bias")->SetAsInteger(-180);
  Zones.Post();
  auto WasCommon = SessionHooks().CommonClientData;
  SessionHooks().CommonClientData = [&Common] { return &Common; };
  struct TUnregister {
    std::function<TgarCommonClientData*()> Was;
    ~TUnregister() {
      UnregisterVkcLookup("cdsTownLookup");
      SessionHooks().CommonClientData = Was;
    }
  } Unregister{WasCommon};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    auto& Db = Server.Server->Database();
    Db.Execute("UPDATE vko_abodeorder SET ByRequestAfterStopSale = 1, StopSalePeriod = :h WHERE Id = 4101",
               {{"h", Variant(C.Period)}});
    Db.Execute("UPDATE vko_abodeorderroom SET IsConfirmed = :c WHERE Id = 4102", {{"c", C.Stored}});
    TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
    ASSERT_NE(Box, nullptr);
    Settle();
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(4102), 0));
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4103), 0));
    Messages.clear();
    Answers = C.Answer;
    Box->ApplyingBoardResults = C.BoardResults;
    bool Done = false;
    std::string Error;
    if (C.Road == Packets) {
      // Breakfast for the seven nights, added on the board.
      auto Runs = CreateAbodeClasterDataSet(0);
      Runs->Append();
      Runs->FieldByName("AbodePacketId")->SetAsInteger(31);
      Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Begin)));
      Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Begin + 6)));
      Runs->FieldByName("OrderAmount")->SetAsInteger(7);
      Runs->FieldByName("ClasterState")->SetAsInteger(1);
      Runs->Post();
      Done = Box->ApplyPacketBoardResult(*Runs);
    } else {
      Done = Box->ChangeRoomPlacing(Variant(21), Error);
    }
    Box->ApplyingBoardResults = false;
    EXPECT_EQ(Done, C.Changed) << Error;
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), std::string(StopSaleReconfirmationText)), C.Asked ? 1 : 0);
    Answers = {"OK", "Yes"};
    Settle();
    // The rooms as (id, placing, confirmation, the mother's packets), on a cursor of their own.
    TpulClientDataSet R;
    R.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    ASSERT_TRUE(R.Locate("Id", Variant(4101), 0));
    EXPECT_TRUE(VarToBoolDef(Field(&R, "IsConfirmed"), false)) << "the first room stays confirmed";
    ASSERT_TRUE(R.Locate("Id", Variant(4102), 0));
    EXPECT_EQ(VarToIntOrZero(Field(&R, "RoomPlacingId")), C.Road == Placing && C.Changed ? 21 : 22);
    const Variant Confirmed = Field(&R, "IsConfirmed");
    EXPECT_FALSE(VarIsEmptyValue(Confirmed));
    EXPECT_EQ(VarToBoolDef(Confirmed, true), VarToBoolDef(C.Confirmed, true));
    if (!VarToBoolDef(C.Confirmed, true) && VarToBoolDef(C.Stored, false)) {
      EXPECT_TRUE(VarIsEmptyValue(Field(&R, "ConfirmationDateTime")));
      // The merge marks the order as knowingly unconfirmed.
      if (C.Road == Packets) {
        EXPECT_TRUE(VarToBoolDef(Field(Box->GetDataFrame()->GetDataSet(), "IgnoreValidateOnIsNeedConfirm"), false));
      }
    }
    // The mother's breakfasts.
    int Breakfasts = 0;
    EachNested(R, "vko_AbodeOrderPlace", [&](TDataSet& P) {
      if (VarToIntOrZero(Field(&P, "TouristId")) != 4102) return;
      EachNested(P, "vko_AbodeOrderPacket", [&](TDataSet& L) { Breakfasts += VarToIntOrZero(Field(&L, "AbodePacketId")) == 31; });
    });
    // Added on the board, or necessary for her place of the new placing.
    EXPECT_EQ(Breakfasts, C.Changed ? 1 : 0);
  }
}

// The copy a place of a stored non-standard room is deleted into names the room it copies, and is
// stored so: the book opened again finds it, and the next place deleted goes into the same copy
// (a second copy was made, the link being known only to the editor that made it).
TEST_F(TAbodeRowAvoidTest, AStoredRoomsAnnulledCopyIsFoundAgainAfterTheBookIsOpenedAgain) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Box->AddNonStandardPlace(false));
  Settle();
  SeatAdultInEmptyPlaces();
  Settle();
  ASSERT_EQ(SaveRefusal(), "");
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  auto PressCtrlDelete = [&] {
    ASSERT_TRUE(Box->LocateOrder(Number));
    TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
    View->FocusRecord(0, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  PressCtrlDelete();
  ASSERT_EQ(SaveRefusal(), "");
  auto& Db = Server.Server->Database();
  const auto Stored = Db.Query("SELECT r.Id, c.Id FROM vko_abodeorderroom r JOIN vko_abodeorderroom c ON c.AbodeOrderRoomLinkId = r.Id "
                               "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.OrderNumber = :n "
                               "AND c.IsAvoided = 1 AND COALESCE(r.IsAvoided, 0) = 0",
                               {{"n", Number}});
  ASSERT_EQ(Stored.Rows.size(), 1u) << "the copy names the room's stored key";
  const int64_t CopyId = Stored.Rows[0][1].AsInt64();

  // A fresh editor reads the book from the server.
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Errors.clear();
  AvoidanceDialogs = 0;
  PressCtrlDelete();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const std::vector<TRoomCopyRow> Got = RoomCopyRows(Access->GetAbodeOrderRoomDataFrame()->GetDataSet());
  ASSERT_EQ(Got.size(), 2u) << "no second copy";
  EXPECT_EQ(Got[0].Places.size(), 1u);
  EXPECT_EQ(Got[1].Id, CopyId);
  ASSERT_EQ(Got[1].Places.size(), 2u);
  ASSERT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = :c", {{"c", Variant(CopyId)}}).Rows[0][0].AsInt64(),
            2);
}
