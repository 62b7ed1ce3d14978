// A hotel order added to a demo book against the real stand-in over its socket: the accommodation
// box's header, rooms booked from the hotel's quota in the hotel reservation dialog (the stand-in
// holds them), the book's tourist seated, and the book saved with the order, its rooms and its
// reservation, as a logged-in user does in the running program; a remote order of an edited book
// saved and synchronised with the hotel's system; an order without contract made under a hotel's
// contract; a linked transfer named when the order's tourists change.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDBClient.h"
#include "contracts/vkoHotelContractEditFrm.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include <QTabBar>
#include <QTabWidget>
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "testkit/pulGridTyping.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"
#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcDateGridResourceFrm.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/nonstandard/vkoAbodeNonstandardServiceFrm.h"
#include "runtime/pulFormat.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBoxTestKit.h"
#include "tourism/common/vkcStartup.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

// The program's run with the hotel orders over the stand-in; modal questions answered "yes", the
// save's checks passed over.
struct THotelRun {
  TClientOnStandIn Client;
  std::vector<std::string> Shown;
  // A test's own answer to a form, before the run's (True: answered).
  std::function<bool(TpulForm&)> OnForm;
  THotelRun() {
    SetModalFormTestHook([this](TpulForm& F) {
      if ((OnForm && OnForm(F)) || PassOverSaveChecks(F) || AnswerModalFormYes(F, Shown)) return;
      ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
    });
  }
  ~THotelRun() {
    SetModalFormTestHook(nullptr);
    if (Client.App) Client.App->Stop();
  }
  std::string LastShown() const { return Shown.empty() ? std::string() : Shown.back(); }
  int64_t Count(const std::string& Sql) {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    return Db.Query(Sql).Rows[0][0].AsInt64();
  }
};

// The book's editor as the user opens it: shown and its first events run (null when it refuses).
std::unique_ptr<TvkoOrderBookEditFrame> OpenBook(int Id) {
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  if (!Editor->Edit(Variant(Id), false)) return nullptr;
  Editor->show();
  QApplication::processEvents();
  return Editor;
}

// The editor's page of hotel orders.
TvkoOrderBookAbodeOrderEditBox* HotelBox(TvkoOrderBookEditFrame& Editor) {
  TvkoOrderBookAbodeOrderEditBox* Box = nullptr;
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == 101 && Editor.NavigateTo(A)) Box = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Editor.GetCurrentOrderBox());
  return Box;
}

// A new hotel order of demo book 1001 with its header typed: Морская звезда, a standard room, from
// 20 January 2027 to the day given; nullptr when the order cannot be added.
TvkoOrderBookAbodeOrderEditBox* NewStayOrder(TvkoOrderBookEditFrame& Editor, double TillDay) {
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(Editor);
  EXPECT_NE(Box, nullptr);
  if (!Box || !Editor.AddNewOrder()) return nullptr;
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(46407.0)), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(TillDay)), true);
  return Box;
}

// Such an order, to 24 January 2027, with a room booked from the quota.
TvkoOrderBookAbodeOrderEditBox* BookARoom(TvkoOrderBookEditFrame& Editor, THotelRun& Run) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewStayOrder(Editor, 46411.0);
  if (!Box) return nullptr;
  int Rows = 0;
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    Rows = D.OfferCount();
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  Box->bReserve->click();
  EXPECT_GT(Rows, 0);
  EXPECT_EQ(Box->RoomCount(), 1) << Run.LastShown();
  return Box->RoomCount() == 1 ? Box : nullptr;
}

// A place without a tourist is an error of the save's checks: a second adult of the book takes
// the room's empty places.
void SeatAnAdultInEmptyPlaces(TvkoOrderBookEditFrame& Editor) {
  auto Access = GetOrderBookDataFrameAccess(Editor.BookInterface());
  TpulCustomDataFrame* Tourists = Access->GetTouristDataFrame();
  ASSERT_TRUE(Tourists->New());
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванов Пётр");
  Tourists->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(1985, 3, 1))));
  ASSERT_TRUE(Tourists->Apply());
  const Variant Adult = Tourists->GetDataSet()->FieldByName("Id")->Value();
  TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
  TDataSet* Places = PlaceFrame->GetDataSet();
  TDataSet* Rooms = RoomFrame->GetDataSet();
  // Room by room: the place frame shows the current room's places.
  std::vector<Variant> RoomIds;
  {
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(Rooms));
    for (Clone->First(); !Clone->Eof(); Clone->Next()) RoomIds.push_back(Clone->FieldByName("Id")->Value());
  }
  for (const Variant& RoomId : RoomIds) {
    if (RoomFrame->IsEditing()) {
      ASSERT_TRUE(RoomFrame->Apply());
    }
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    std::vector<Variant> Empty;
    {
      TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(Places));
      for (Clone->First(); !Clone->Eof(); Clone->Next())
        if (Clone->FieldByName("TouristId")->Value().IsNull()) Empty.push_back(Clone->FieldByName("Id")->Value());
    }
    for (const Variant& Id : Empty) {
      ASSERT_TRUE(Places->Locate("Id", Id, 0));
      ASSERT_TRUE(PlaceFrame->Edit());
      Places->FieldByName("TouristId")->SetValue(Adult);
      ASSERT_TRUE(PlaceFrame->Apply());
    }
  }
}

// Book BookId in the editor, on its hotel order OrderNumber (nil when any step fails).
TvkoOrderBookAbodeOrderEditBox* OpenHotelOrder(std::unique_ptr<TvkoOrderBookEditFrame>& Editor, int32_t BookId,
                                               int32_t OrderNumber = 1) {
  Editor = OpenBook(BookId);
  TvkoOrderBookAbodeOrderEditBox* Box = Editor ? HotelBox(*Editor) : nullptr;
  return Box && Box->LocateOrder(Variant(OrderNumber)) ? Box : nullptr;
}

const char* const HeldRooms = "SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE Released = 0";

}  // namespace

TEST(HotelOrderEndToEnd, AHotelOrderIsBookedFromTheQuotaAndSaved) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    TvkoOrderBookAbodeOrderEditBox* Box = BookARoom(*Editor, Run);
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировано");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndBooked").empty());
    SeatAnAdultInEmptyPlaces(*Editor);
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                      "JOIN vko_abodeorderplace p ON p.AbodeOrderRoomId = r.Id AND p.AbodeOrderId = o.Id "
                      "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND o.HotelId = 1 AND p.TouristId = 10001"),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderreservation v JOIN vko_abodeorder o ON o.Id = v.AbodeOrderId "
                      "JOIN vko_abodereservation h ON h.Id = v.HotelReservationId "
                      "WHERE o.OrderBookId = 1001 AND h.Released = 0 AND h.RoomQuantity = 1"),
            1);
  // The order keeps what the booking wrote on it: its rooms, the quota's name, the contract's number.
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder o JOIN vkc_hotelquota q ON q.Id = o.HotelQuotaId "
                      "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId WHERE o.OrderBookId = 1001 AND o.RoomCount = 1 "
                      "AND o.HotelQuotaShortName = q.ShortName AND o.DocNumber = c.DocNumber AND o.OrderAmount = 4"),
            1);
}

TEST(HotelOrderEndToEnd, CancellingTheBooksEditGivesTheHeldRoomBack) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  const int64_t Before = Run.Count(HeldRooms);
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    ASSERT_NE(BookARoom(*Editor, Run), nullptr);
    EXPECT_EQ(Run.Count(HeldRooms), Before + 1);
    Editor->GetDataFrame()->Cancel();
    EXPECT_FALSE(Editor->GetDataFrame()->IsEditing());
  }
  EXPECT_EQ(Run.Count(HeldRooms), Before);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelQuotaId = 7 AND BeginDate >= 46407"), 0);
}

TEST(HotelOrderEndToEnd, ARemoteOrderOfAnEditedBookIsSavedThenSynchronised) {
  // Book 2007's hotel order is booked through the hotel's own system and was changed since it was
  // sent; the user changes the book and synchronises the order from its box.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  auto Editor = OpenBook(1007);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->GetDataFrame()->Edit());
  Editor->GetDataFrame()->GetDataSet()->FieldByName("Note")->SetAsString("Поздний заезд");
  Box->UpdateReservedState();
  ASSERT_TRUE(Box->bSyncronize->isVisibleTo(Box)) << "the administrator may synchronise";
  ASSERT_TRUE(Box->bSyncronize->isEnabled());
  Box->bSyncronize->click();
  QApplication::processEvents();
  ASSERT_FALSE(Run.Shown.empty());
  EXPECT_EQ(Run.Shown.front(), "Перед выполнением синхронизации необходимо выполнить сохранение заявки. Продолжить?");
  EXPECT_EQ(Run.Shown.size(), 1u) << Run.LastShown();
  TvkoOrderBookAbodeOrderSyncronizeDialog* Protocol = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* D = qobject_cast<TvkoOrderBookAbodeOrderSyncronizeDialog*>(W); D && D->isVisible()) Protocol = D;
  ASSERT_NE(Protocol, nullptr);
  TgarGridDBDataController* Rows = Protocol->gvSyncronize->DataController();
  ASSERT_EQ(Rows->RecordCount(), 1);
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeOrderNumber), "2007/1");
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeOperation), "Изменение брони");
  EXPECT_EQ(Rows->GetDisplayText(0, Protocol->gvSyncronizeResult), "Бронь изменена");
  EXPECT_FALSE(RenderWidgetToPng(Protocol, "HotelOrderEndToEndSynchronised").empty());
  Protocol->close();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_orderbook b ON b.Id = o.OrderBookId "
                      "WHERE o.Id = 20007 AND b.Note = 'Поздний заезд' AND COALESCE(o.SentToSupplierChanged, 0) = 0"),
            1);
}

TEST(HotelOrderEndToEnd, ARoomIsAnnulledWithItsPenaltiesAndReadBack) {
  // Book 1521's confirmed hotel order: its room annulled from the box with everything in it, the
  // server's penalty confirmed in the annulment dialog, the book saved and read again.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  int Dialogs = 0;
  Run.OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F);
    if (!D) return false;
    ++Dialogs;
    D->resize(760, 500);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "HotelOrderEndToEndRoomAnnulment").empty());
    D->bOK->click();
    return true;
  };
  auto Editor = OpenBook(2);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bAvoidRoom->isVisibleTo(Box));
  ASSERT_TRUE(Box->bAvoidRoom->isEnabled()) << "the administrator may annul the room";
  Box->bAvoidRoom->click();
  ASSERT_EQ(Dialogs, 1) << Run.LastShown();
  EXPECT_FALSE(Box->bAvoidRoom->isEnabled()) << "annulled once";
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 2 AND IsAvoided = 1 AND CustomerPenaltySum > 0"), 1);
  const double Customer = [&] {
    TAppServerDatabase Db(Run.Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    return Db.Query("SELECT CustomerPenaltySum FROM vko_abodeorderroom WHERE Id = 2").Rows[0][0].AsDouble();
  }();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND COALESCE(IsAvoided, 0) = 0"), 0);
  // Read again: the room shows annulled with its penalty.
  Editor.reset();
  Editor = OpenBook(2);
  ASSERT_TRUE(Editor);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Access);
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Active());
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  EXPECT_TRUE(Rooms->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_DOUBLE_EQ(Rooms->FieldByName("CustomerPenaltySum")->AsFloat(), Customer);
}

TEST(HotelOrderEndToEnd, AServiceOutsideTheHotelSetIsDefinedInTheBooksSubDocumentAndSaved) {
  // A room of demo book 1001 booked from the quota; "Нестандартная услуга..." of the tourist level
  // asks first, then the book's sub-document defines the service for the book's first tourist; the
  // book is saved and read again.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  int Frames = 0;
  Run.OnForm = [&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoAbodeNonstandardServiceFrame*>();
    if (!Frame) return false;
    ++Frames;
    EXPECT_TRUE(Frame->WithOrder());
    TDataSet* S = Frame->ServiceRow();
    EXPECT_TRUE(Frame->GetDataFrame()->IsEditing());
    S->FieldByName("Name_multilanguage")->SetAsString("Поздний выезд");
    S->FieldByName("ServiceTypeId")->SetValue(Variant(101));
    S->FieldByName("ServiceMethod")->SetValue(Variant(1));
    Frame->eBeginDate->SetEditValue(Variant(TDateTime(46410.0)));  // 23 January 2027
    Frame->eEndDate->SetEditValue(Variant(TDateTime(46410.0)));
    Frame->eOrder->SetEditValue(Variant(1));
    F.resize(620, 560);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "HotelOrderEndToEndNonstandardService").empty());
    EXPECT_TRUE(Frame->Apply());
    F.SetModalResult(mrOk);
    return true;
  };
  auto Editor = OpenBook(1001);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = BookARoom(*Editor, Run);
  ASSERT_NE(Box, nullptr);
  SeatAnAdultInEmptyPlaces(*Editor);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bTouristNonstandardService->isEnabled());
  Run.Shown.clear();
  Box->bTouristNonstandardService->click();
  ASSERT_EQ(Frames, 1) << Run.LastShown();
  EXPECT_EQ(Run.Shown, std::vector<std::string>{"Нестандартная услуга будет требовать подтверждения. Продолжить?"});
  TDataSet* Lines = Access->GetAbodeOrderTouristServiceDataFrame()->GetDataSet();
  Variant Service;
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (!Lines->FieldByName("NonStandardServiceId")->IsNull()) Service = Lines->FieldByName("NonStandardServiceId")->Value();
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Service), "Поздний выезд");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndNonstandardLine").empty());
  // The line's "Услуга" cell drops down the book's services per person by type: this one.
  ASSERT_TRUE(Lines->Locate("NonStandardServiceId", Service, 0));
  QApplication::processEvents();
  Box->UpdateAvoidButtons();
  const auto& Cells = Box->LineColumns[0];
  ASSERT_TRUE(Cells.Service->Editing);
  TgarGridDBTableView& View = *Cells.View;
  const QModelIndex At = GridCell(View, View.FocusedRecordIndex(), Cells.Service);
  auto* Cell = OpenGridCellEditor<TgarExtLookupComboBox>(View, At);
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->EditValue(), Service);
  Cell->DropDown();
  QApplication::processEvents();
  TgarGridDBTableView* List = Cell->ListView();
  TgarGridDBDataController* C = List->DataController();
  EXPECT_EQ(ShownColumnCaptions(*List), (std::vector<std::string>{"Название", "Способ представления", "На человека"}));
  ASSERT_EQ(List->model()->rowCount(), 1);
  EXPECT_EQ(List->model()->index(0, 0).data().toString().toStdString(), "Тип услуги: Экскурсии (1)");
  EXPECT_EQ(List->FocusedRecordIndex(), C->FindRecordIndexByKey(Service));
  EXPECT_FALSE(RenderWidgetToPng(List->window(), "HotelOrderEndToEndNonstandardServiceList").empty());
  Cell->CloseUp(false);
  View.closePersistentEditor(At);
  QApplication::processEvents();
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  const char* const Saved =
      "SELECT count(*) FROM vko_abodeordertouristservice l JOIN vko_abodeorderplace p ON p.Id = l.AbodeOrderPlaceId "
      "JOIN vko_abodeorder o ON o.Id = p.AbodeOrderId JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
      "WHERE o.OrderBookId = 1001 AND p.TouristId = 10001 AND n.OrderBookId = 1001 AND n.Name_multilanguage LIKE '%Поздний выезд%' "
      "AND l.ServiceId IS NULL AND l.OrderAmount = 1 AND COALESCE(l.IsConfirmed, 0) = 0";
  EXPECT_EQ(Run.Count(Saved), 1);
  // Read again, the book has its service.
  Editor.reset();
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Services = Access->GetNonstandardServiceDataFrame()->GetDataSet();
  bool Found = false;
  for (Services->First(); !Services->Eof(); Services->Next())
    Found = Found || NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Services->FieldByName("Id")->Value()) == "Поздний выезд";
  EXPECT_TRUE(Found);
  Editor->GetDataFrame()->Cancel();
}

TEST(HotelOrderEndToEnd, TheQuotasButtonShowsItsContractOnTheQuota) {
  // Book 1521's hotel order was booked from the season's quota of «Горный воздух»: its button
  // opens the quota's contract, read-only, on the quota's tab.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 2);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->eHotelQuotaId->isVisibleTo(Box));
  EXPECT_EQ(VarToIntOrZero(Box->eHotelQuotaId->EditValue()), 8);
  EXPECT_EQ(Box->eHotelQuotaId->Properties()->GetDisplayText(Box->eHotelQuotaId->EditValue()), "Квота сезона");
  // With rooms only the contract's button stays.
  ASSERT_GE(Box->QuotaContractButton, 0);
  EXPECT_FALSE(Box->eHotelQuotaId->Properties()->Buttons()[0].Visible);
  EXPECT_TRUE(Box->eHotelQuotaId->Properties()->Buttons()[size_t(Box->QuotaContractButton)].Visible);
  EXPECT_EQ(Box->eContract->EditValue().IsNull() ? "" : VarToStr(Box->eContract->EditValue()), "ДГ-2027/02");
  EXPECT_EQ(Box->eContract->toolTip().toStdString(), "Договор №ДГ-2027/02 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46305)));
  Box->eHotelQuotaId->ClickButton(Box->QuotaContractButton);
  QApplication::processEvents();
  TvkoHotelContractEditFrame* Contract = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (!Contract && W->isVisible()) Contract = W->findChild<TvkoHotelContractEditFrame*>();
  ASSERT_NE(Contract, nullptr) << Run.LastShown();
  EXPECT_EQ(VarToStr(Contract->eDocNumber->EditValue()), "ДГ-2027/02");
  // Shown, not edited (the administrator might change its users).
  EXPECT_FALSE(Contract->DataFrame()->IsEditing());
  EXPECT_FALSE(Contract->eDocNumber->CanModify());
  EXPECT_EQ(Contract->pcContract->currentWidget(), Contract->tsQuots);
  ASSERT_GE(Contract->tcQuots->currentIndex(), 0);
  EXPECT_EQ(Contract->tcQuots->tabData(Contract->tcQuots->currentIndex()).toInt(), 8);
  EXPECT_EQ(VarToStr(Contract->eQuotaShortName->EditValue()), "Квота сезона");
  // No set of its own: the contract's.
  EXPECT_EQ(VarToStr(Contract->eQuotaHotelSetId->EditValue()), "Горный воздух 2027");
  // The quota's period in its period box, read-only.
  EXPECT_FALSE(VarIsEmptyValue(Contract->vkcDateFromTillBoxQuota->deDateFrom->EditValue()));
  EXPECT_FALSE(Contract->vkcDateFromTillBoxQuota->deDateTill->CanModify());
  QWidget* Form = Contract->window();
  Form->resize(760, 440);
  QApplication::processEvents();
  // The quota's tab stands beside its page, wide enough for its name.
  EXPECT_TRUE(Contract->tcQuots->isVisible());
  EXPECT_GE(Contract->tcQuots->width(), Contract->tcQuots->sizeHint().width());
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelOrderEndToEndQuotaContract").empty());
  Form->close();
  QApplication::processEvents();
}

// The header as the user fills it, each step offered by the order's board: the hotel's categories
// the board sells, the only quota of the stay taken with its texts and contract, the set's card for
// the stay; a new category clears the stay and the quota.
TEST(HotelOrderEndToEnd, TheHeaderCascadesFromTheHotelThroughTheBoardToTheQuota) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  // Book 1520, a stay of 2 to 6 June 2027 in Морская звезда.
  constexpr double Jun2 = 46540;
  auto Editor = OpenBook(1);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->OnInitPopup(Box->eRoomCategoryId);
  std::vector<int32_t> Categories;
  TDataSet* L = Box->RoomCategoryList();
  for (L->First(); !L->Eof(); L->Next()) Categories.push_back(VarToIntOrZero(L->FieldByName("Id")->Value()));
  std::sort(Categories.begin(), Categories.end());
  EXPECT_EQ(Categories, (std::vector<int32_t>{11, 13}));
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jun2)), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jun2 + 4)), true);
  // The season's quota alone sells the standard room then: the order takes it.
  EXPECT_EQ(VarToIntOrZero(Order->FieldByName("HotelQuotaId")->Value()), 7) << Run.LastShown();
  EXPECT_EQ(Order->FieldByName("HotelQuotaShortName")->AsString(), "Квота сезона");
  EXPECT_EQ(Order->FieldByName("DocNumber")->AsString(), "ДГ-2027/01");
  EXPECT_EQ(Box->eHotelQuotaId->Properties()->GetDisplayText(Box->eHotelQuotaId->EditValue()), "Квота сезона");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndHeader").empty());
  // Another category: a new stay and a new quota.
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(13), true);
  for (const char* F : {"BeginDate", "EndDate", "HotelQuotaId", "HotelQuotaShortName", "AbodeBlockGroupId"})
    EXPECT_TRUE(VarIsEmptyValue(Order->FieldByName(F)->Value())) << F;
  Editor->GetDataFrame()->Cancel();
}

// A document of the hotel order takes a file of at most 3 MB: a larger one is refused with its
// message and the document keeps none; one of exactly 3 MB is saved with the book.
TEST(HotelOrderEndToEnd, AFileOfAtMostThreeMegabytesIsAttachedToTheOrderAndSaved) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  const auto Root = std::filesystem::temp_directory_path() / ("voya_hotel_e2e_docs_" + std::to_string(getpid()));
  std::filesystem::create_directories(Root);
  const auto Large = Root / "scan.pdf", Fits = Root / "letter.pdf";
  std::ofstream(Large, std::ios::binary) << std::string(size_t(MaxAttachmentFileSize) + 1, 'x');
  std::ofstream(Fits, std::ios::binary) << std::string(size_t(MaxAttachmentFileSize), 'y');
  {
    std::unique_ptr<TvkoOrderBookEditFrame> Editor;
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 1);
    ASSERT_NE(Box, nullptr);
    TvkoOrderAttachmentsPage* Page = Box->pAttachments;
    ASSERT_NE(Page, nullptr);
    Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
    ASSERT_TRUE(Page->bAddDocument->isEnabled());
    Page->bAddDocument->click();
    ASSERT_TRUE(Page->Frame()->IsEditing());
    TDataSet* Docs = Page->Frame()->GetDataSet();
    Docs->FieldByName("TouristId")->SetValue(Variant(1));
    Docs->FieldByName("Name")->SetAsString("Подтверждение отеля");
    Page->OnChooseFile = [&] { return Large.string(); };
    EXPECT_FALSE(Page->ChooseAndAttachFile());
    EXPECT_EQ(Run.LastShown(), "Размер файла превышает предельно допустимый (3 Мб).");
    EXPECT_TRUE(Docs->FieldByName("FileFormat")->IsNull());
    Page->OnChooseFile = [&] { return Fits.string(); };
    ASSERT_TRUE(Page->ChooseAndAttachFile()) << Run.LastShown();
    EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "PDF");
    ASSERT_TRUE(Page->Frame()->Apply());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndDocuments").empty());
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  std::filesystem::remove_all(Root);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderattachmentfile WHERE AbodeOrderId = 1 AND Name = 'Подтверждение отеля' "
                      "AND FileFormat = 'PDF' AND length(FileData) = 3145728"),
            1);
}

// Two rooms booked from the quota, the book's tourist in the first and a new tourist in the second:
// in the transmigration dialog they exchange places, and the book is saved with each in the other's
// room.
TEST(HotelOrderEndToEnd, TwoTouristsExchangeRoomsInTheTransmigrationDialogAndAreSaved) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  constexpr int32_t BooksTourist = 10001;
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(46407.0)), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(46411.0)), true);
    Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
      D.SetRoomQuantity(0, 2);
      return D.Book();
    };
    Box->bReserve->click();
    ASSERT_EQ(Box->RoomCount(), 2) << Run.LastShown();
    // The second room's first place takes a tourist new to the book.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TpulCustomDataFrame* Tourists = Access->GetTouristDataFrame();
    ASSERT_TRUE(Tourists->New());
    Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Сидоров Олег");
    Tourists->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(1979, 5, 2))));
    ASSERT_TRUE(Tourists->Apply());
    const Variant Newcomer = Tourists->GetDataSet()->FieldByName("Id")->Value();
    TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
    TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
    Variant First, Second;
    {
      TvkoClone Rooms(*dynamic_cast<TpulCustomClientDataSet*>(RoomFrame->GetDataSet()));
      Rooms->First();
      First = Rooms->FieldByName("Id")->Value();
      Rooms->Last();
      Second = Rooms->FieldByName("Id")->Value();
    }
    ASSERT_TRUE(RoomFrame->GetDataSet()->Locate("Id", Second, 0));
    PlaceFrame->GetDataSet()->First();
    ASSERT_TRUE(PlaceFrame->Edit());
    PlaceFrame->GetDataSet()->FieldByName("TouristId")->SetValue(Newcomer);
    ASSERT_TRUE(PlaceFrame->Apply());
    QApplication::processEvents();
    ASSERT_TRUE(Box->ApplyPendingRows());
    // The room each stays in.
    auto RoomOf = [Box](const Variant& Tourist) {
      for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
        for (const TvkoTransmigrationPlace& P : R.Places)
          if (VarSameValues(P.TouristId, Tourist)) return R.RoomId;
      return Variant::Null();
    };
    ASSERT_TRUE(VarSameValues(RoomOf(Variant(BooksTourist)), First));
    ASSERT_TRUE(VarSameValues(RoomOf(Newcomer), Second));
    int Runs = 0;
    Run.OnForm = [&](TpulForm& F) {
      auto* D = dynamic_cast<TvkoOrderBookAbodeOrderTouristTransmigrationDialog*>(&F);
      if (!D) return false;
      ++Runs;
      // A tourist's place ticked on one side, found by the name its row shows.
      auto Tick = [&](bool Source, const Variant& Tourist) {
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          for (const TvkoTransmigrationPlace& P : R.Places)
            if (const QModelIndex Cell = D->PlaceCell(Source, R.RoomId, P.Id);
                Cell.isValid() && D->CellText(Cell.siblingAtColumn(3)) == Box->TouristName(Tourist)) {
              const bool Done = VarToBoolDef(D->CellTick(Cell), false) || D->ClickTick(Cell);
              QApplication::processEvents();
              return Done;
            }
        return false;
      };
      EXPECT_TRUE(Tick(true, Variant(BooksTourist)));
      EXPECT_TRUE(Tick(false, Newcomer));
      EXPECT_TRUE(D->bTransmigration->isEnabled());
      D->bTransmigration->click();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "HotelOrderEndToEndTransmigration").empty());
      D->bOK->click();
      return true;
    };
    // From the book's tourist's room.
    ASSERT_TRUE(RoomFrame->GetDataSet()->Locate("Id", First, 0));
    EXPECT_TRUE(Box->ExecuteTransmigration()) << Run.LastShown();
    Run.OnForm = nullptr;
    EXPECT_EQ(Runs, 1);
    QApplication::processEvents();
    EXPECT_TRUE(VarSameValues(RoomOf(Variant(BooksTourist)), Second));
    EXPECT_TRUE(VarSameValues(RoomOf(Newcomer), First));
    SeatAnAdultInEmptyPlaces(*Editor);
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  // Saved: the book's tourist in the later room, the newcomer in the earlier.
  const char* RoomOfTourist = "SELECT COALESCE(MAX(r.Id), 0) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r "
                              "ON r.Id = p.AbodeOrderRoomId JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                              "WHERE o.OrderBookId = 1001 AND o.BeginDate >= 46407 AND o.BeginDate < 46408 AND p.TouristId ";
  const std::string Newcomer = "(SELECT Id FROM vko_tourist WHERE OrderBookId = 1001 AND FullName_multilanguage LIKE '%Сидоров Олег%')";
  const int64_t OfBooksTourist = Run.Count(std::string(RoomOfTourist) + "= " + std::to_string(BooksTourist));
  const int64_t OfNewcomer = Run.Count(std::string(RoomOfTourist) + "= " + Newcomer);
  EXPECT_GT(OfNewcomer, 0);
  EXPECT_GT(OfBooksTourist, OfNewcomer);
}

// The place's packets picked on the packet board come back into the order: the board opens over
// the set's packets, the half board on request is taken after its question, and the book is saved
// with the breakfast's first night and the half board's three.
TEST(HotelOrderEndToEnd, PacketsPickedOnTheBoardAreMergedBackAfterTheirQuestionAndSaved) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    TvkoOrderBookAbodeOrderEditBox* Box = BookARoom(*Editor, Run);
    ASSERT_NE(Box, nullptr);
    int Boards = 0;
    Run.OnForm = [&](TpulForm& F) {
      auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F);
      if (!D) return false;
      ++Boards;
      EXPECT_EQ(D->windowTitle().toStdString(), "Выбор пакетов");
      EXPECT_EQ(D->Frame->Grid->View->RowCount(), 2) << "breakfast and half board";
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "HotelOrderEndToEndPacketBoard").empty());
      D->bOK->click();
      return true;
    };
    // On the book's tourist's place.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("TouristId", Variant(10001), 0));
    ASSERT_TRUE(Box->bPackets->isEnabled());
    Box->bPackets->click();
    QApplication::processEvents();
    Run.OnForm = nullptr;
    EXPECT_EQ(Boards, 1);
    // What the board hands back: the breakfast for the first night, the half board on request for
    // the other three.
    auto Runs = CreateAbodeClasterDataSet(0);
    const struct {
      int32_t Packet;
      double First;
      int32_t Days, State;
      Variant Confirmed;
    } Wanted[] = {{31, 46407, 1, 2, Variant::Null()}, {35, 46408, 3, 1, Variant(false)}};
    for (const auto& R : Wanted) {
      Runs->Append();
      Runs->FieldByName("AbodePacketId")->SetAsInteger(R.Packet);
      Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(R.First)));
      Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(R.First + R.Days - 1)));
      Runs->FieldByName("OrderAmount")->SetAsInteger(R.Days);
      Runs->FieldByName("ClasterState")->SetAsInteger(R.State);
      Runs->FieldByName("IsConfirmed")->SetValue(R.Confirmed);
      Runs->Post();
    }
    Run.Shown.clear();
    ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs)) << Run.LastShown();
    ASSERT_FALSE(Run.Shown.empty());
    EXPECT_EQ(Run.Shown.front(), "Заказ пакета HB требует подтверждения. Продолжить?");
    SeatAnAdultInEmptyPlaces(*Editor);
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  const std::string OfTheBooksTourist =
      "SELECT COALESCE(SUM(k.OrderAmount), 0) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
      "JOIN vko_abodeorder o ON o.Id = p.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.BeginDate >= 46407 AND o.BeginDate < 46408 "
      "AND p.TouristId = 10001 AND k.AbodePacketId = ";
  EXPECT_EQ(Run.Count(OfTheBooksTourist + "31"), 1);
  EXPECT_EQ(Run.Count(OfTheBooksTourist + "35"), 3);
}

// Without contract, the one-off supplier's button opens the card of the supplier the order names.
TEST(HotelOrderEndToEnd, TheOneOffSuppliersButtonOpensTheSuppliersCard) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  auto Editor = OpenBook(1001);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(46398.0)), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(46402.0)), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_EQ(VarToIntOrZero(Box->GetDataFrame()->GetDataSet()->FieldByName("OnceOnlySupplierId")->Value()), 1) << Run.LastShown();
  ASSERT_GE(Box->eOnceOnlySupplierId->Properties()->Buttons().size(), 2u);
  std::vector<QWidget*> Before;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible()) Before.push_back(W);
  Box->eOnceOnlySupplierId->ClickButton(1);
  QApplication::processEvents();
  QWidget* Card = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && std::find(Before.begin(), Before.end(), W) == Before.end()) Card = W;
  ASSERT_NE(Card, nullptr) << Run.LastShown();
  EXPECT_FALSE(RenderWidgetToPng(Card, "HotelOrderEndToEndOneOffSupplierCard").empty());
  Card->close();
  QApplication::processEvents();
  Editor->GetDataFrame()->Cancel();
}

// Without contract the hotel is the mode's own editor, whose first button opens the hotel's card.
TEST(HotelOrderEndToEnd, TheHotelWithoutContractOpensTheHotelsCard) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  auto Editor = OpenBook(1001);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  ASSERT_TRUE(Box->eNSHotelId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelId->isVisibleTo(Box));
  EXPECT_EQ(VarToIntOrZero(Box->eNSHotelId->EditValue()), 1);
  ASSERT_GE(Box->eNSHotelId->Properties()->Buttons().size(), 2u);
  std::vector<QWidget*> Before;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible()) Before.push_back(W);
  Box->eNSHotelId->ClickButton(1);
  QWidget* Card = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && W->isEnabled() && std::find(Before.begin(), Before.end(), W) == Before.end()) Card = W;
    return Card != nullptr;
  })) << Run.LastShown();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Card, "HotelOrderEndToEndHotelCardWithoutContract").empty());
  Card->close();
  QApplication::processEvents();
  Editor->GetDataFrame()->Cancel();
}

TEST(HotelOrderEndToEnd, TheOrdersPromoActionIsSavedWithItsCode) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    TvkoOrderBookAbodeOrderEditBox* Box = BookARoom(*Editor, Run);
    ASSERT_NE(Box, nullptr);
    Box->vkcPromoActionBox->EnterPromoCode("WINTER");
    ASSERT_EQ(VarToIntDef(Box->vkcPromoActionBox->GetPromoActionId(), 0), 5) << Run.LastShown();
    SeatAnAdultInEmptyPlaces(*Editor);
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelQuotaId = 7 "
                      "AND PromoActionId = 5 AND PromoCode = 'WINTER'"),
            1);
}

TEST(HotelOrderEndToEnd, ALinkedTransferIsNamedWhenAnotherTouristTakesTheHotelPlace) {
  // Book 1521's transfer meets the guest of its hotel order; another tourist takes his place, in the
  // hotel and in the transfer: the save names the transfer to agree the change with, and goes on.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  {
    TAppServerDatabase Db(Run.Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_transferorder SET LinkedArrivalAbodeOrderId = 3 WHERE Id = 4");
  }
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 2);
  ASSERT_NE(Box, nullptr);
  Box->OnMayEditPast = [] { return true; };
  const Variant Anna = AddBookTourist(*Editor, "Петрова Анна Олеговна", TDateTime(EncodeDate(1986, 5, 4)));
  ASSERT_FALSE(Anna.IsNull());
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_TRUE(GiveHotelPlace(*Editor, Variant(3), Anna)) << Run.LastShown();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  // The transfer is agreed: she goes to the hotel in his stead.
  ASSERT_TRUE(Access->GetTransferOrderDataFrame()->GetDataSet()->Locate("Id", Variant(4), 0));
  TpulCustomDataFrame* Riders = Access->GetTransferOrderTouristDataFrame();
  ASSERT_TRUE(Riders->GetDataSet()->Locate("TouristId", Variant(3), 0));
  ASSERT_TRUE(Riders->Edit());
  Riders->GetDataSet()->FieldByName("TouristId")->SetValue(Anna);
  ASSERT_TRUE(Riders->Apply());
  Run.Shown.clear();
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  EXPECT_EQ(std::count(Run.Shown.begin(), Run.Shown.end(),
                       "Заказ связан с заказом трансфера (№ 1521/2). Не забудьте согласовать изменения с данным заказом."),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_tourist t ON t.Id = p.TouristId WHERE p.Id = 3 "
                      "AND t.FullName_multilanguage LIKE '%Петрова Анна%'"),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_transferordertourist r JOIN vko_tourist t ON t.Id = r.TouristId "
                      "WHERE r.TransferOrderId = 4 AND t.FullName_multilanguage LIKE '%Петрова Анна%'"),
            1);
}

TEST(HotelOrderEndToEnd, AnOrderWithoutContractIsMadeUnderAHotelsContractAndSaved) {
  // Book 1001 takes a hotel order without contract: two rooms made by the box under Морская
  // звезда's contract, whose supplier and contracting parties the order takes, placed one after
  // the other, and saved; no quota holds them, so neither is reserved.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  {
    auto Editor = OpenBook(1001);
    ASSERT_TRUE(Editor);
    TvkoOrderBookAbodeOrderEditBox* Box = HotelBox(*Editor);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    Box->eIsNonStandard->click();
    ASSERT_TRUE(Box->pOnceOnly->isVisibleTo(Box)) << "the administrator may book without contract";
    Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(46398.0)), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(46402.0)), true);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
    Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
    Box->rbOnceOnlyContractId->click();
    Box->eOnceOnlyContractId->SetEditValueAsTyped(Variant(1), true);
    QApplication::processEvents();
    ASSERT_TRUE(Box->bReserve->isEnabled());
    Box->bReserve->click();
    QApplication::processEvents();
    ASSERT_EQ(Box->RoomCount(), 2) << Run.LastShown();
    // The rows the box made are applied, as leaving them would, before a place is seated.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    for (TpulCustomDataFrame* F : {Access->GetAbodeOrderPacketDataFrame(), Access->GetAbodeOrderTouristServiceDataFrame(),
                                   Access->GetAbodeOrderPlaceDataFrame(), Access->GetAbodeOrderRoomServiceDataFrame(),
                                   Access->GetAbodeOrderRoomDataFrame()})
      if (F->IsEditing()) {
        ASSERT_TRUE(F->Apply());
      }
    // The rooms wait for their placing; the one picked builds a room's places.
    TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    std::vector<Variant> RoomIds;
    {
      TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(Rooms));
      for (Clone->First(); !Clone->Eof(); Clone->Next()) RoomIds.push_back(Clone->FieldByName("Id")->Value());
    }
    ASSERT_EQ(RoomIds.size(), 2u);
    for (const Variant& RoomId : RoomIds) {
      ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
      std::string Error;
      ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << Run.LastShown();
      for (TpulCustomDataFrame* F : {Access->GetAbodeOrderPacketDataFrame(), Access->GetAbodeOrderTouristServiceDataFrame(),
                                     Access->GetAbodeOrderPlaceDataFrame(), Access->GetAbodeOrderRoomServiceDataFrame(),
                                     Access->GetAbodeOrderRoomDataFrame()})
        if (F->IsEditing()) {
          ASSERT_TRUE(F->Apply());
        }
    }
    SeatAnAdultInEmptyPlaces(*Editor);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndWithoutContract").empty());
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  }
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND OnceOnlyContractId = 1 "
                      "AND HotelQuotaId IS NULL AND SupplierId = 40 AND OrgJuridicalPersonId = 1 AND JuridicalPersonId = 40"),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                      "WHERE o.OrderBookId = 1001 AND o.OnceOnlyContractId = 1 AND r.RoomPlacingId = 21 AND r.IsReserved = 0"),
            2);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId "
                      "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.OnceOnlyContractId = 1 "
                      "AND p.TouristId IS NOT NULL"),
            4);
}

TEST(HotelOrderEndToEnd, AStoredRoomChangesItsPlacingAndIsSavedSo) {
  // Book 1541's second room (the mother, single) becomes a double room: she keeps her place, the
  // new place takes a tourist, nothing of the room needs an annulled copy, and the book is saved.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 41);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(4102), 0));
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << " " << Run.LastShown();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "HotelOrderEndToEndPlacingChanged").empty());
  SeatAnAdultInEmptyPlaces(*Editor);
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 4102 AND RoomPlacingId = 21 AND COALESCE(IsAvoided, 0) = 0"), 1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = 4102 AND TouristId IS NOT NULL"), 2);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = 4102 AND TouristId = 4102"), 1);
  // Neither the first room nor an annulled copy: the order keeps its two rooms.
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 4101"), 2);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 4101 AND RoomPlacingId = 22"), 1);
}

TEST(HotelOrderEndToEnd, AStoredRoomsTouristsAreSeatedByAgeForItsNewPlacingAndSavedSo) {
  // Book 1541's first room (the father, single, and his son of three without a place, whose
  // breakfast and resort fee the hotel confirmed) becomes a double room. The father takes the new
  // room's adult place by his age; in the accommodation dialog the user keeps the son without a
  // place with his breakfast, or lets him go. What the room loses stays in an annulled copy of the
  // room with the server's penalties: the son's resort fee, which the hotel's set does not sell
  // (another hotel's), and, when he goes, his place with his breakfast. A second adult takes the
  // empty place and the book is saved.
  const struct {
    const char* What;
    bool SonStays;
  } Cases[] = {{"the son stays without a place", true}, {"the son leaves the room", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    THotelRun Run;
    ASSERT_TRUE(Run.Client.Started());
    int Dialogs = 0, Annulments = 0;
    std::vector<std::pair<std::string, std::string>> Offered;  // tourist, age
    Run.OnForm = [&](TpulForm& F) {
      if (auto* A = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
        ++Annulments;
        A->bOK->click();
        return true;
      }
      auto* D = dynamic_cast<TvkoAbodeOrderTouristAccomodationDialog*>(&F);
      if (!D) return false;
      ++Dialogs;
      for (int R = 0; R < D->RowCount(); ++R) {
        const std::string Name = D->CellText(R, "qvPlaceTouristId");
        Offered.emplace_back(Name, D->CellText(R, "qvPlaceAge"));
        if (Name == "Сидоров Андрей Павлович" || (C.SonStays && Name == "Сидоров Михаил Андреевич")) {
          EXPECT_TRUE(D->SetTicked(R, true)) << Name;
        }
      }
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "HotelOrderEndToEndAccommodation").empty());
      D->bOK->click();
      return true;
    };
    std::unique_ptr<TvkoOrderBookEditFrame> Editor;
    TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 41);
    ASSERT_NE(Box, nullptr);
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->OnMayEditPast = [] { return true; };
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    ASSERT_TRUE(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    std::string Error;
    ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << " " << Run.LastShown();
    EXPECT_EQ(Dialogs, 1);
    // The dialog shows the room's tourists with their ages on the stay's first day.
    EXPECT_EQ(Offered, (std::vector<std::pair<std::string, std::string>>{{"Сидоров Андрей Павлович", "46"},
                                                                        {"Сидоров Михаил Андреевич", "3"}}));
    EXPECT_EQ(Annulments, 1);
    SeatAnAdultInEmptyPlaces(*Editor);
    ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 4101 AND RoomPlacingId = 21 AND COALESCE(IsAvoided, 0) = 0"), 1);
    // The father and the second adult on the adult places; the son without a place when he stays.
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = 4101 AND TouristTypeId = 1 "
                        "AND TouristId IS NOT NULL"),
              2);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = 4101 AND TouristId = 4101 AND TouristTypeId = 1"), 1);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = 4101 AND TouristId = 4103 AND TouristTypeId = 2"),
              C.SonStays ? 1 : 0);
    // The annulled copy of the room: the son's resort fee, annulled, and his place with his
    // breakfast when he left.
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 4101"), 3);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorderplace p ON p.AbodeOrderRoomId = r.Id "
                        "WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 AND p.TouristId = 4103"),
              1);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = "
                        "s.AbodeOrderPlaceId WHERE p.TouristId = 4103 AND s.ServiceId = 78"),
              1);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = "
                        "s.AbodeOrderPlaceId WHERE p.TouristId = 4103 AND s.ServiceId = 78 AND s.IsAvoided = 1"),
              1);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                        "WHERE p.AbodeOrderRoomId = 4101 AND p.TouristId = 4103 AND k.AbodePacketId = 31 AND COALESCE(k.IsAvoided, 0) = 0"),
              C.SonStays ? 1 : 0);
    // The room's annulment (its penalties) covers the breakfast of the place it keeps, and annuls it:
    // no live packet stays in an annulled room.
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                        "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                        "AND p.TouristId = 4103 AND k.AbodePacketId = 31"),
              C.SonStays ? 0 : 1);
    EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                        "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                        "AND p.TouristId = 4103 AND k.AbodePacketId = 31 AND k.IsAvoided = 1 AND k.AvoidanceDateTime IS NOT NULL"),
              C.SonStays ? 0 : 1);
  }
}

TEST(HotelOrderEndToEnd, AStoredTouristWithoutAPlaceIsAnnulledWithThePenaltiesAndSaved) {
  // Book 1541's son, without a place in his father's room, has lines the hotel confirmed: taken out
  // of the room he is annulled in a copy of it, the server's penalties confirmed in the annulment
  // dialog, and the book saved.
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  int Dialogs = 0;
  Run.OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F);
    if (!D) return false;
    ++Dialogs;
    D->bOK->click();
    return true;
  };
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  TvkoOrderBookAbodeOrderEditBox* Box = OpenHotelOrder(Editor, 41);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
  ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4102), 0));
  ASSERT_TRUE(Box->CanDeleteNoPlaceTourist());
  ASSERT_TRUE(Box->DeleteNoPlaceTourist()) << Run.LastShown();
  ASSERT_FALSE(Run.Shown.empty());
  EXPECT_EQ(Run.Shown.front(), "Данное место можно только аннулировать. Продолжить?");
  EXPECT_GE(Dialogs, 1);
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderplace WHERE Id = 4102"), 0);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorderplace p ON p.AbodeOrderRoomId = r.Id "
                      "WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 AND p.TouristId = 4103 AND p.TouristTypeId = 2"),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = "
                      "s.AbodeOrderPlaceId WHERE p.TouristId = 4103 AND s.ServiceId = 78 AND s.IsAvoided = 1"),
            1);
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                      "WHERE p.TouristId = 4103 AND COALESCE(k.IsAvoided, 0) = 0"),
            0);
}

// The quota dialog of a new order (Морская звезда, a standard room, 20 to 24 January 2027): the stay
// from the set's check-in to its check-out hour, the lines of the free-arrival timetable only (the
// weekly one offers seven nights), each room priced as the book prices it; one single room typed
// into its rooms cell instead of the double chosen at the start is booked and held.
TEST(HotelOrderEndToEnd, TheQuotaDialogShowsTheStaysHoursAndPricesAndBooksASingleRoomTypedIntoItsCell) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  auto Editor = OpenBook(1001);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = NewStayOrder(*Editor, 46411.0);
  ASSERT_NE(Box, nullptr);
  const int64_t Held = Run.Count(HeldRooms);
  bool Shown = false;
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    Shown = true;
    D.resize(900, 520);
    D.show();
    QApplication::processEvents();
    EXPECT_EQ(D.teTimeFrom->text().toStdString(), "20.01.2027 14:00");
    EXPECT_EQ(D.teTimeTill->text().toStdString(), "24.01.2027 12:00");
    // Days are counted from the check-in to the check-out moment: the four nights the rows price.
    EXPECT_EQ(D.teDaysCount->text().toStdString(), "4 суток");
    EXPECT_EQ(D.OfferCount(), 2);
    const std::pair<int32_t, const char*> Rows[] = {{21, "43 200,00 руб."}, {22, "21 600,00 руб."}};
    for (int R = 0; R < std::min<int>(D.OfferCount(), 2); ++R) {
      EXPECT_EQ(D.Lines[size_t(R)].HotelVisitTimetableId, 1) << R;
      EXPECT_EQ(D.Lines[size_t(R)].RoomPlacingId, Rows[R].first) << R;
      EXPECT_EQ(D.MasterCellText(R, TvkoAbodeReservationDialog::CostColumn), Rows[R].second) << R;
    }
    EXPECT_EQ(D.lTotal->text().toStdString(), "Итого: 43 200,00 руб., номеров: 1");
    if (D.OfferCount() < 2) return false;
    const TgarGridColumn* Rooms = D.MasterColumn(TvkoAbodeReservationDialog::RoomsColumn);
    EXPECT_TRUE(TypeIntoGridCell<TgarCustomEdit>(*D.gvMaster, GridCell(*D.gvMaster, 0, Rooms), "0"));
    EXPECT_TRUE(TypeIntoGridCell<TgarCustomEdit>(*D.gvMaster, GridCell(*D.gvMaster, 1, Rooms), "1"));
    EXPECT_EQ(D.RoomQuantity(0), 0);
    EXPECT_EQ(D.RoomQuantity(1), 1);
    EXPECT_EQ(D.lTotal->text().toStdString(), "Итого: 21 600,00 руб., номеров: 1");
    D.gvMaster->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "HotelOrderQuotaDialogPriced").empty());
    return D.Book();
  };
  Box->bReserve->click();
  Box->OnExecuteReservationDialog = nullptr;
  EXPECT_TRUE(Shown);
  ASSERT_EQ(Box->RoomCount(), 1) << Run.LastShown();
  EXPECT_EQ(Run.Count(HeldRooms), Held + 1);
  SeatAnAdultInEmptyPlaces(*Editor);
  ASSERT_TRUE(Editor->Apply()) << Run.LastShown();
  EXPECT_EQ(Run.Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                      "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND o.BeginDate >= 46407 AND r.RoomPlacingId = 22"),
            1);
}

// A week (20 to 27 January 2027) offers the weekly timetable's lines too: a room of each timetable
// is refused before anything is held, as one order takes one quota line; the weekly single room
// alone is booked.
TEST(HotelOrderEndToEnd, RoomsOfTwoTimetablesAreRefusedAsOneOrderAndOneOfThemAloneIsBooked) {
  THotelRun Run;
  ASSERT_TRUE(Run.Client.Started());
  auto Editor = OpenBook(1001);
  ASSERT_TRUE(Editor);
  TvkoOrderBookAbodeOrderEditBox* Box = NewStayOrder(*Editor, 46414.0);
  ASSERT_NE(Box, nullptr);
  const int64_t Held = Run.Count(HeldRooms);
  bool Shown = false;
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    Shown = true;
    EXPECT_EQ(D.OfferCount(), 4);
    int Weekly = -1;
    for (int R = 0; R < D.OfferCount(); ++R)
      if (D.Lines[size_t(R)].HotelVisitTimetableId == 2 && D.Lines[size_t(R)].RoomPlacingId == 22) Weekly = R;
    if (Weekly < 0 || D.RoomQuantity(0) != 1 || D.Lines[0].HotelVisitTimetableId != 1) {
      ADD_FAILURE() << "a weekly single line and a free-arrival room chosen at the start";
      return false;
    }
    D.SetRoomQuantity(Weekly, 1);
    EXPECT_FALSE(D.Book());
    EXPECT_EQ(Run.LastShown(), std::string(OneQuotaLinePerOrderText) + ".");
    EXPECT_EQ(Run.Count(HeldRooms), Held);
    D.SetRoomQuantity(0, 0);
    return D.Book();
  };
  Box->bReserve->click();
  Box->OnExecuteReservationDialog = nullptr;
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Box->RoomCount(), 1) << Run.LastShown();
  EXPECT_EQ(Run.Count(HeldRooms), Held + 1);
}
