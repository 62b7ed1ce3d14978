// Hotel availability against the real stand-in: the desktop's view, the board of a hotel for a
// period, a stay picked and booked through the reservation dialog (the stand-in holds the rooms and
// builds the order book, a new book's editor opens on it and saves it; a service chosen with the
// stay goes with it), and the offer search whose portions the polling thread brings in.
#include <functional>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>
#include <QTest>
#include <QTreeWidget>

#include "appserver/AppServerDatabase.h"
#include "appserver/tests/TestNested.h"
#include "availability/ui/tests/ClipboardOrdersTestKit.h"
#include "controls/grid/garGridDBTableView.h"
#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "tourism/common/vkoEnvironment.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "protocol/protAvailability.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "availability/vkoReservationDocument.h"
#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "controls/grid/garDropDownEdit.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "orders/transport/vkoAvoidConditionsDlg.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "boards/grid/garAbstractDateGrid.h"
#include "controls/pulFormRender.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoTouristProfilePages.h"
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/transport/vkoReservationInfoDlg.h"
#include "runtime/pulBase64.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/VoyaTestPaths.h"
#include "testkit/pulDialogAnswers.h"

namespace {

TvkoHotelAvailabilityViewFrame* OpenView(TClientOnStandIn& Client) {
  TbifDesktopForm* D = Client.Desktop();
  if (!D) return nullptr;
  TbifNavBarItem* Item = NavItem(D, "Наличие мест в отелях");
  if (!Item) return nullptr;
  Item->click();
  return dynamic_cast<TvkoHotelAvailabilityViewFrame*>(D->GetCurrentFrame());
}

void PickHotel(TvkoHotelAvailabilityViewFrame* View, int32_t HotelId) {
  for (int I = 0; I < View->cbHotel->count(); ++I)
    if (View->cbHotel->itemData(I).isValid() && View->cbHotel->itemData(I).toInt() == HotelId) View->cbHotel->setCurrentIndex(I);
}

// Week stays of a hotel starting within the dates, searched (a failed search fails the test).
void SearchWeekStays(TvkoHotelAvailabilityViewFrame* View, int32_t HotelId, const QDate& From, const QDate& Till) {
  PickHotel(View, HotelId);
  View->deBeginDate->setDate(From);
  View->deEndDate->setDate(Till);
  View->seNights->setValue(7);
  try {
    View->SearchOffers();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
}

// The search's last portion awaited and shown.
bool SearchShownToTheEnd(TvkoHotelAvailabilityViewFrame* View) {
  if (!WaitUntil([&] { return !View->Box->IsOfferPolling(); }, 60000)) return false;
  if (View->btShowNew->isEnabled()) QTest::mouseClick(View->btShowNew, Qt::LeftButton);
  return true;
}

TvkoOrderBookEditFrame* OpenEditor() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<TvkoOrderBookEditFrame*>(); E && W->isVisible()) return E;
  return nullptr;
}

// Hotel 1's board over 1 to 20 June 2027 (for the adults given; 0 keeps the view's own count);
// nullptr when it does not open (reported).
TvkoHotelReservationBoardDialog* OpenJuneBoard(TvkoHotelAvailabilityViewFrame* View, int Adults) {
  PickHotel(View, 1);
  View->deBeginDate->setDate(QDate(2027, 6, 1));
  View->deEndDate->setDate(QDate(2027, 6, 20));
  if (Adults) View->seAdults->setValue(Adults);
  try {
    View->OpenBoard();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  return View->Board;
}

// The board of hotel 1 over June 2027 for two adults, with the standard rooms of the season quota
// by free arrival picked for 5 to 12 June; nullptr when a step fails (reported).
TvkoHotelReservationBoardDialog* BoardWithAStandardWeek(TClientOnStandIn& Client, TvkoHotelAvailabilityViewFrame*& View) {
  View = OpenView(Client);
  if (!View) return nullptr;
  TvkoHotelReservationBoardDialog* Board = OpenJuneBoard(View, 2);
  if (!Board) return nullptr;
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
      if (VarToIntOrZero(View->Box->LineValue(H->RowId, "RoomCategoryId")) != 11 ||
          VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelVisitTimetableId")) != 1 ||
          VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelQuotaId")) != 7)
        continue;
      if (H->BeginDate == 46543) First = H;
      if (H->EndDate == 46550) Last = H;
    }
  if (!First || !Last) {
    ADD_FAILURE() << "the week of 5 to 12 June is not on the board";
    return nullptr;
  }
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  return Board;
}

// Tourist data that passes the VIP service rules.
constexpr char VIPProfile[] =
    "<TouristProfile><Person FirstNameLat=\"IVAN\" MiddleNameLat=\"PETROVICH\" LastNameLat=\"IVANOV\" Gender=\"MALE\" "
    "Birthday=\"1980-05-01\"/><DocumentList><Document Type=\"PASSPORT\" Number=\"4500123456\" Issued=\"2010-01-01\" "
    "IssueCountry=\"RUS\"/></DocumentList><ContactList><Contact Type=\"PHONE\" Address=\"79161234567\"/></ContactList>"
    "</TouristProfile>";

// The registry dialog's book: the first tour (and its point), agency 3, two named tourists.
// Books as the registry dialog's OK does: a thrown error and a modal form left unanswered fail the test.
bool BookReported(TvkoAbodeReservationRegistryDialog& D) {
  bool Ok = false;
  try {
    Ok = D.Book();
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  FailUnansweredModalForms();
  return Ok;
}

void FillRegistryBook(TvkoAbodeReservationRegistryDialog& D) {
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  if (E->Tours.Count() > 0) E->epTourId->SetEditValueAsTyped(Variant(E->Tours.Keys().front()), true);
  if (VarIsEmptyValue(E->TourPointId()) && E->TourPoints.Count() > 0)
    E->epTourpointid->SetEditValueAsTyped(Variant(E->TourPoints.Keys().front()), true);
  if (E->vkoOrderBookCustomerBox) {
    E->vkoOrderBookCustomerBox->rbTouragency->click();
    E->vkoOrderBookCustomerBox->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  }
  E->SetTouristData(0, "Петров Пётр", Variant::Null(), "");
  E->SetTouristData(1, "Петрова Анна", Variant::Null(), "");
}

// Saves the new book's editor (the log's warnings ignored); its number, Null when it failed.
Variant SaveNewBook(TvkoOrderBookEditFrame* Editor) {
  QApplication::processEvents();
  const Variant DocNumber = Editor->Book().BookFrame().GetDataSet()->FieldByName("DocNumber")->Value();
  std::vector<std::string> Told;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* Log = dynamic_cast<TvkcLogDialog*>(&F)) {
      Log->bIgnore->click();
      return;
    }
    AnswerModalFormYes(F, Told);
  });
  const bool Saved = Editor->Apply();
  FailUnansweredModalForms();
  EXPECT_TRUE(Saved) << ::testing::PrintToString(Told);
  return Saved ? DocNumber : Variant::Null();
}

}  // namespace

TEST(AvailabilityEndToEnd, AStayPickedOnTheHotelBoardIsBookedIntoANewBookWhoseEditorOpensAndSavesIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  TvkoHotelReservationBoardDialog* Board = OpenJuneBoard(View, 2);
  ASSERT_EQ(View->cbHotel->currentData().toInt(), 1);
  ASSERT_NE(Board, nullptr);
  ASSERT_TRUE(View->Box->Loaded);
  EXPECT_GE(Board->ResourceGridView->RowCount(), 3);
  // Standard rooms of the season quota by free arrival: 5 to 12 June (seven nights).
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  const double June5 = 46543, June12 = 46550;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
      const int32_t Line = H->RowId;
      if (VarToIntOrZero(View->Box->LineValue(Line, "RoomCategoryId")) != 11 ||
          VarToIntOrZero(View->Box->LineValue(Line, "HotelVisitTimetableId")) != 1 ||
          VarToIntOrZero(View->Box->LineValue(Line, "HotelQuotaId")) != 7)
        continue;
      if (H->BeginDate == June5) First = H;
      if (H->EndDate == June12) Last = H;
    }
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  const int32_t RoomsBefore = First->RoomQuantity;
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Board, "HotelReservationBoard").empty());
  Variant Booked, Tour, TourPoint;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    // No order book is open: the registry dialog, its header page with the light editor.
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsOffers) << "a board booking starts on the offers";
    // Seven days from the arrival at the check-in time to the departure at the check-out time, as
    // the offer's nights.
    EXPECT_EQ(D.teDaysCount->text().toStdString(), "7 суток");
    EXPECT_EQ(D.OfferCount(), 1);
    EXPECT_EQ(D.ChosenRooms(), 1);
    // The set's breakfast packet comes with the offer's places for the whole stay.
    EXPECT_EQ(D.MasterCellText(0, "gvMasterPackets"), "BB");
    // The footer: the set's breakfast is to be ordered for the whole stay (under the warning sign),
    // its no-seat ages and its special conditions.
    EXPECT_EQ(D.lFooter->text().toStdString(),
              "При оформлении заказа необходимо заказать пакет на весь период проживания; \n"
              "Разрешено бронирование на туриста без места (возраст 0 - 2 лет);\n"
              "Особые условия: Дети до 2 лет размещаются без места бесплатно");
    EXPECT_TRUE(D.iIcon->isVisibleTo(&D));
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationDialog").empty());
    // The hotel's name links to its site: a click with Ctrl opens it.
    {
      std::vector<std::string> Opened;
      const auto SavedOpen = OpenWebLinkHook();
      OpenWebLinkHook() = [&Opened](const std::string& Address) { Opened.push_back(Address); };
      EXPECT_TRUE(IsEditLinkStyle(D.infeHotelId));
      QWidget* Name = D.infeHotelId->InnerControl();
      QTest::mousePress(Name, Qt::LeftButton, Qt::ControlModifier, QPoint(6, Name->height() / 2));
      OpenWebLinkHook() = SavedOpen;
      EXPECT_EQ(Opened, std::vector<std::string>{"https://seastar.example"});
    }
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    EXPECT_EQ(E->TouristCount(), 2);
    EXPECT_EQ(E->BeginDate(), June5);
    // Another tour prices the stay again for it, the chosen room kept; the same tour does not.
    std::vector<Variant> SearchedTours;
    const auto Server = View->Box->CallServer;
    View->Box->CallServer = [&SearchedTours, Server](const TprotCall& C, std::vector<Variant>& A) {
      if (C.DispID == protAvailability::OfferSearchStart.DispID) SearchedTours.push_back(A[2]);
      Server(C, A);
    };
    const Variant BoardTour = E->TourId();
    // Without a tour the booking is refused and the header page shows.
    std::vector<std::string> Refusals;
    AnswerModalFormsYes(Refusals);
    E->SelectTour(Variant::Null());
    if (!VarIsEmptyValue(BoardTour)) {
      EXPECT_EQ(SearchedTours.size(), 1u);
      EXPECT_EQ(D.ChosenRooms(), 1);
    }
    SearchedTours.clear();
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    FailUnansweredModalForms();
    EXPECT_EQ(Refusals, std::vector<std::string>{std::string(RequiredValueText) + "."});
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsOrderBookParams);
    EXPECT_TRUE(D.isVisible());
    EXPECT_GT(E->Tours.Count(), 0) << "the hotel's tours are offered";
    const int32_t FirstTour = E->Tours.Count() > 0 ? E->Tours.Keys().front() : 0;
    E->epTourId->SetEditValueAsTyped(Variant(FirstTour), true);
    EXPECT_EQ(SearchedTours.size(), 1u);
    if (!SearchedTours.empty()) {
      EXPECT_EQ(VarToIntOrZero(SearchedTours[0]), FirstTour);
    }
    EXPECT_EQ(D.OfferCount(), 1);
    EXPECT_EQ(D.ChosenRooms(), 1);
    E->SelectTour(E->TourId());
    EXPECT_EQ(SearchedTours.size(), 1u);
    // Services ordered at this tour's prices: leaving the tour asks first. Kept, nothing is priced
    // again; dropped, the stay is priced for the tour chosen.
    {
      std::vector<std::string> Asked;
      bool Accept = false;
      D.Confirm = [&](const std::string& Q) {
        Asked.push_back(Q);
        return Accept;
      };
      const Variant Chosen = E->TourId();
      D.Services = std::make_unique<TvkoAdditionalServicesLoad>();
      E->SelectTour(Variant::Null());
      EXPECT_EQ(Asked, std::vector<std::string>{"Заказанные услуги будут отменены. Принять изменения?"});
      EXPECT_EQ(SearchedTours.size(), 1u);
      EXPECT_NE(D.Services, nullptr);
      Accept = true;
      E->SelectTour(Chosen);
      EXPECT_EQ(Asked.size(), 2u);
      EXPECT_EQ(SearchedTours.size(), 2u);
      EXPECT_EQ(D.Services, nullptr);
      EXPECT_EQ(D.ChosenRooms(), 1);
      D.Confirm = nullptr;
    }
    View->Box->CallServer = Server;
    if (VarIsEmptyValue(E->TourPointId()) && E->TourPoints.Count() > 0)
      E->epTourpointid->SetEditValueAsTyped(Variant(E->TourPoints.Keys().front()), true);
    Tour = E->TourId(), TourPoint = E->TourPointId();
    // The point is named as the tour names it.
    EXPECT_EQ(E->epTourpointid->EditingText(), "Проживание в Сочи");
    // The operator books for a touragency.
    EXPECT_NE(E->vkoOrderBookCustomerBox, nullptr);
    if (E->vkoOrderBookCustomerBox) {
      EXPECT_TRUE(E->pBuyer->isVisibleTo(&D));
      E->vkoOrderBookCustomerBox->rbTouragency->click();
      E->vkoOrderBookCustomerBox->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
      EXPECT_EQ(VarToIntOrZero(E->Header()->FieldByName("TouragencyId")->Value()), 3);
    }
    E->SetTouristData(0, "Петров Пётр", Variant::Null(), "");
    E->SetTouristData(1, "Петрова Анна", Variant::Null(), "");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationRegistryHeader").empty());
    // The buyer was sold the stay's quota at a tariff of his own: back on the offers' page the stay is
    // searched again in his prices, the chosen room kept.
    EXPECT_TRUE(D.ReloadNeeded);
    D.pcMain->setCurrentWidget(D.tsOffers);
    EXPECT_FALSE(D.ReloadNeeded);
    EXPECT_EQ(D.OfferCount(), 1);
    EXPECT_EQ(D.ChosenRooms(), 1);
    // "График платежей": the stand-in's schedule of the stay for the buyer, 30 % a month before the
    // check-in and everything two weeks before.
    int ScheduleRows = -1;
    double FirstPayDay = 0;
    D.RunPaymentSchedule = [&](TvkoPaymentScheduleDialog& S) {
      ScheduleRows = S.cdsPaymentSchedule.RecordCount();
      S.cdsPaymentSchedule.First();
      if (ScheduleRows > 0) FirstPayDay = S.cdsPaymentSchedule.FieldByName("PaymentScheduleDate")->AsFloat();
      S.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&S, "AbodeReservationPaymentSchedule").empty());
    };
    EXPECT_TRUE(D.lLabel->isVisibleTo(&D));
    QMetaObject::invokeMethod(D.lLabel, "linkActivated", Q_ARG(QString, "#"));
    EXPECT_EQ(ScheduleRows, 2);
    EXPECT_DOUBLE_EQ(FirstPayDay, June5 - 30 + 0.5);
    // "Условия аннуляции": the stand-in's hotel rules for the room, the last day's penalty its whole
    // price.
    std::vector<std::pair<double, Currency>> Penalties;
    D.RunAvoidConditions = [&](TvkoAvoidConditionsDialog& A) {
      // Read by record number: the dialog's grid follows the dataset's cursor.
      for (int32_t R = 1; R <= A.cdsAvoidConditions.RecordCount(); ++R) {
        const Variant Row = A.cdsAvoidConditions.GetRecordValues(R, "AvoidanceDate;PenaltySum");
        Penalties.emplace_back(Row.GetElement(0).AsDouble(), Row.GetElement(1).AsCurrency());
      }
      A.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&A, "AbodeReservationAvoidConditions").empty());
    };
    EXPECT_TRUE(D.lLabel2->isVisibleTo(&D));
    QMetaObject::invokeMethod(D.lLabel2, "linkActivated", Q_ARG(QString, "#"));
    EXPECT_EQ(Penalties.size(), 4u);
    if (Penalties.size() == 4) {
      EXPECT_DOUBLE_EQ(Penalties[1].first, June5 - 30);
      EXPECT_DOUBLE_EQ(Penalties[3].first, June5 - 1);
      Variant RoomCurrency;
      EXPECT_EQ(Penalties[3].second, D.ChosenCost(RoomCurrency).AsCurrency());
    }
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    bool Ok = false;
    int PriceChanges = 0;
    D.ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList>) { ++PriceChanges; };
    Ok = BookReported(D);
    EXPECT_TRUE(Said.empty()) << Said.front();
    EXPECT_EQ(PriceChanges, 0) << "the stand-in booked at the price the offer showed";
    Booked = D.BookedOrders;
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_FALSE(VarIsEmptyValue(Booked));
  ASSERT_FALSE(VarIsEmptyValue(Tour));
  // The booking built the book and held its room; the book opens in a new book's editor, not yet
  // stored.
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  QApplication::processEvents();
  ASSERT_TRUE(Editor->GetDataFrame()->IsEditing());
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  const Variant DocNumber = Header->FieldByName("DocNumber")->Value();
  ASSERT_GT(VarToIntOrZero(DocNumber), 0);
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TourId")->Value()), VarToIntOrZero(Tour));
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TouragencyId")->Value()), 3) << "the buyer chosen on the header page";
  EXPECT_EQ(Editor->vkoOrderBookCustomerBox->GetCustomerKind(), ckTouragency);
  EXPECT_EQ(static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).ReservationIdsOfKind(101).size(), 1u)
      << "the order's hold waits in the book";
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_TRUE(Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}}).Rows.empty());
  }
  // The order counts its rooms, as the box shows them.
  {
    TpulCustomDataFrame* Orders = GetAbodeOrderFrame(&Editor->Book().BookFrame());
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(VarToIntOrZero(Orders->GetDataSet()->FieldByName("RoomCount")->Value()), 1);
  }
  // The board's command stands in the box's command row beside the reservation, whole and apart.
  {
    QPushButton* Reserve = nullptr;
    QPushButton* BoardButton = nullptr;
    for (auto* B : Editor->findChildren<QPushButton*>("bReserve"))
      if (B->isVisible()) Reserve = B;
    for (auto* B : Editor->findChildren<QPushButton*>("bReservationBoard"))
      if (B->isVisible() && Reserve && B->parentWidget() == Reserve->parentWidget()) BoardButton = B;
    ASSERT_NE(Reserve, nullptr);
    ASSERT_NE(BoardButton, nullptr);
    EXPECT_FALSE(BoardButton->geometry().intersects(Reserve->geometry()));
    EXPECT_GE(BoardButton->width(), BoardButton->sizeHint().width());
    QWidget* Row = Reserve->parentWidget();
    EXPECT_GE(Row->height(), Row->layout()->heightForWidth(Row->width())) << "every line of the row is shown";
  }
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "BookedOrderBookEditor").empty());
  // The board was read again: the held room is gone from the stay's nights.
  bool Less = false;
  for (int32_t I = 0; I < Board->HotelGrid()->GetItemStorage()->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(Board->HotelGrid()->GetItemStorage()->GetItem(I)))
      if (H->BeginDate == June5 && VarToIntOrZero(View->Box->LineValue(H->RowId, "RoomCategoryId")) == 11 &&
          VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelVisitTimetableId")) == 1 &&
          VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelQuotaId")) == 7)
        Less = H->RoomQuantity == RoomsBefore - 1;
  EXPECT_TRUE(Less);
  // Saved in its editor, the book is stored with the header's tour and buyer, its hotel order
  // with the tour point and the hold.
  std::vector<std::string> Told;
  SetModalFormTestHook([&](TpulForm& F) {
    // The save's protocol of checks only warns: the save goes on.
    if (auto* Log = dynamic_cast<TvkcLogDialog*>(&F)) {
      Log->bIgnore->click();
      return;
    }
    AnswerModalFormYes(F, Told);
  });
  ASSERT_TRUE(Editor->Apply()) << ::testing::PrintToString(Told);
  FailUnansweredModalForms();
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Book =
        Db.Query("SELECT Id, TourId, TouragencyId, TouragencyContractId FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}});
    ASSERT_EQ(Book.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][1]), VarToIntOrZero(Tour));
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][2]), 3) << "the buyer chosen on the header page";
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][3]), 7) << "its contract";
    const auto Orders = Db.Query("SELECT o.TourPointId, (SELECT COUNT(*) FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id), "
                                 "(SELECT COUNT(*) FROM vko_abodeorderreservation x JOIN vko_abodereservation h ON "
                                 "h.Id = x.HotelReservationId AND h.Released = 0 WHERE x.AbodeOrderId = o.Id), o.RoomCount "
                                 "FROM vko_abodeorder o WHERE o.OrderBookId = :b",
                                 {{"b", Book.Rows[0][0]}});
    ASSERT_EQ(Orders.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][0]), VarToIntOrZero(TourPoint));
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][1]), 1);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][2]), 1) << "the order keeps its hold";
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][3]), 1) << "the order counts its rooms";
  }
  Editor->window()->close();
  Board->close();
}

TEST(AvailabilityEndToEnd, TheBoardTellsWhoBookedTheRoomsOfAPickedCell) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  TvkoHotelReservationBoardDialog* Board = OpenJuneBoard(View, 0);
  ASSERT_NE(Board, nullptr);
  ASSERT_TRUE(View->Box->Loaded);
  EXPECT_FALSE(Board->bReservationInfo->isEnabled()) << "no cell picked yet";
  // 5 June of the standard rooms by free arrival in the season quota: the Ivanovs' book 1520.
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  TvkcHotelDateIntervalItem* June5 = nullptr;
  for (int32_t I = 0; I < S->Count() && !June5; ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->BeginDate == 46543 &&
        VarToIntOrZero(View->Box->LineValue(H->RowId, "RoomCategoryId")) == 11 &&
        VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelVisitTimetableId")) == 1 &&
        VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelQuotaId")) == 7)
      June5 = H;
  ASSERT_NE(June5, nullptr);
  Board->HotelGrid()->SelectItemsAndRepaint(June5->Id, June5->Id);
  Board->CurrentItemChanged(June5);
  ASSERT_TRUE(Board->bReservationInfo->isVisible());
  ASSERT_TRUE(Board->bReservationInfo->isEnabled());
  QTest::mouseClick(Board->bReservationInfo, Qt::LeftButton);
  TvkoReservationInfoDialog* D = Board->ReservationInfoDialog();
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->isVisible());
  EXPECT_FALSE(D->isModal());
  EXPECT_EQ(D->windowTitle().toStdString(), "О бронировании: Морск.звезда, Стандарт, 05.06.2027-06.06.2027");
  EXPECT_EQ(D->lInfo->text().toStdString(), "Квота Квота сезона, График заезда: Свободный");
  // The row's hint: the quota's name and contract, then its timetable's description.
  const std::string RowHint = Board->lRowInfo->toolTip().toStdString();
  EXPECT_EQ(RowHint, "Квота сезона 2026/2027\r\nДоговор №ДГ-2027/01 от 05.10.2026\r\nЗаезд в любой день");
  EXPECT_EQ(D->lInfo->toolTip().toStdString(), RowHint);
  // The book's line: its owner, the room under "Бронь", the book under it as a link that opens it.
  const TvkoReservationInfoLine* Ivanovs = nullptr;
  for (const TvkoReservationInfoLine& L : D->Lines())
    for (const TvkoReservationInfoBook& B : L.Books)
      if (VarToIntOrZero(B.DocNumber) == 1520) Ivanovs = &L;
  ASSERT_NE(Ivanovs, nullptr);
  EXPECT_GE(VarToIntOrZero(Ivanovs->Quantities[1]), 1);
  EXPECT_FALSE(D->OwnerText(Ivanovs->AuthorId).empty());
  D->SetAgencyEdition(false);
  QTreeWidgetItem* Book = nullptr;
  for (int I = 0; I < D->grReservationInfo->topLevelItemCount() && !Book; ++I)
    for (int K = 0; K < D->grReservationInfo->topLevelItem(I)->childCount(); ++K)
      if (D->grReservationInfo->topLevelItem(I)->child(K)->text(0).startsWith("№ заявки 1520"))
        Book = D->grReservationInfo->topLevelItem(I)->child(K);
  ASSERT_NE(Book, nullptr);
  EXPECT_TRUE(Book->font(0).underline());
  EXPECT_FALSE(D->grReservationInfo->isColumnHidden(0)) << "the owner";
  std::vector<Variant> Opened;
  TvkoReservationInfoDialog::OpenOrderBookHook() = [&](const Variant& Id) { Opened.push_back(Id); };
  emit D->grReservationInfo->itemClicked(Book, 0);
  TvkoReservationInfoDialog::OpenOrderBookHook() = nullptr;
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Opened[0]), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "HotelReservationInfo").empty());
  // Asked again for the same cell: the same window.
  EXPECT_EQ(Board->ShowReservationInfo(), D);
  // A board in agency mode offers no reservation information.
  View->Box->AgencyMode = true;
  Board->CurrentItemChanged(June5);
  EXPECT_FALSE(Board->bReservationInfo->isVisibleTo(Board));
  EXPECT_EQ(Board->ShowReservationInfo(), nullptr);
  View->Box->AgencyMode = false;
  D->close();
  Board->close();
}

TEST(AvailabilityEndToEnd, TheBoardDrawsClosedPeriodsAndRefusesAStayTooShortForItsTimetable) {
  // The agency edition of the program: its board sells nothing through a stop-sale.
  ApplicationEnvironmentKindHook() = [] { return 1; };
  struct TBack {
    ~TBack() { ApplicationEnvironmentKindHook() = nullptr; }
  } Back;
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  PickHotel(View, 1);
  View->deBeginDate->setDate(QDate(2027, 2, 12));
  View->deEndDate->setDate(QDate(2027, 2, 28));
  try {
    View->OpenBoard();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  TvkoHotelReservationBoardDialog* Board = View->Board;
  ASSERT_NE(Board, nullptr);
  ASSERT_TRUE(View->Box->Loaded);
  // Sea-view rooms of the season quota are closed from the 20th to the 25th of February: one period
  // from the check-in of the first night to the check-out after the last, in the stop-sale colours.
  int32_t SeaView = -1;
  for (int32_t Row = 1; Row < 20 && SeaView < 0; ++Row)
    if (VarToIntOrZero(View->Box->LineValue(Row, "RoomCategoryId")) == 13 && VarToIntOrZero(View->Box->LineValue(Row, "HotelQuotaId")) == 7)
      SeaView = Row;
  ASSERT_GT(SeaView, 0);
  TgarMasterDateIntervalList* Closed = Board->HotelGrid()->GetDisabledIntervals().ByRow.ListOf(SeaView);
  ASSERT_NE(Closed, nullptr);
  const TgarADateInterval* Period = nullptr;
  for (int32_t I = 0; I < Closed->Count(); ++I) {
    TgarDrawStyle Style;
    Closed->GetItem(I)->GetDrawStyle(Style);
    if (Style.BrushColor == BoardStopSaleDrawStyle.BrushColor) Period = Closed->GetItem(I);
  }
  ASSERT_NE(Period, nullptr);
  EXPECT_NEAR(Period->GetBeginDate(), 46438 + 14.0 / 24, 1e-6);
  EXPECT_NEAR(Period->GetEndDate(), 46444 + 12.0 / 24, 1e-6);
  EXPECT_EQ(Period->GetCaption(), "") << "the agency edition sells nothing through a stop-sale";
  // Its nights cannot be picked.
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  int32_t Blocked = 0;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->RowId == SeaView && H->BeginDate >= 46438 &&
                                                                            H->BeginDate <= 46443)
      Blocked += S->DisabledIntervals.IsDisabled(*H, true) ? 1 : 0;
  EXPECT_EQ(Blocked, 6);
  Board->HotelGrid()->ScrollDateToLeft(46433);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Board, "HotelBoardStopSale").empty());
  // A single night of standard rooms where the timetable asks three or seven nights and more.
  TvkcHotelDateIntervalItem* Night = nullptr;
  for (int32_t I = 0; I < S->Count() && !Night; ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && H->BeginDate == 46445 &&
        VarToIntOrZero(View->Box->LineValue(H->RowId, "RoomCategoryId")) == 11 &&
        VarToIntOrZero(View->Box->LineValue(H->RowId, "HotelVisitTimetableId")) == 1)
      Night = H;
  ASSERT_NE(Night, nullptr);
  Board->HotelGrid()->SelectItemsAndRepaint(Night->Id, Night->Id);
  std::vector<std::string> Errors;
  AnswerModalFormsYes(Errors);
  Board->RunDialog = [&](TvkoAbodeReservationDialog&) {
    ADD_FAILURE() << "the dialog opened for a stay the timetable does not allow";
    return int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  FailUnansweredModalForms();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].rfind("Выбранная величина заезда (1 день),  не соответствует возможной длительности (дней): 3,7 и более", 0), 0u)
      << Errors[0];
  Board->close();
}

TEST(AvailabilityEndToEnd, TheOfferSearchBringsItsPortionsAndTheViewMergesThem) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  View->deBeginDate->setDate(QDate(2027, 6, 1));
  View->deEndDate->setDate(QDate(2027, 6, 10));
  View->seNights->setValue(7);
  View->Box->OfferPortionSize = 1;  // a hotel a portion: every demo hotel comes in a portion of its own
  View->Box->PollIntervalMs = 10;
  try {
    View->SearchOffers();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  const size_t FirstOffers = View->Box->Offers.size();
  EXPECT_GT(FirstOffers, 0u);
  ASSERT_TRUE(WaitUntil([&] { return View->lProgress->text().startsWith("Поиск завершён"); }, 60000))
      << View->lProgress->text().toStdString();
  EXPECT_TRUE(View->btShowNew->isEnabled());
  QTest::mouseClick(View->btShowNew, Qt::LeftButton);
  EXPECT_GT(View->Box->Offers.size(), FirstOffers);
  EXPECT_GE(View->gvSummary->rowCount(), 3);
  EXPECT_FALSE(View->Box->IsOfferPolling());
  EXPECT_TRUE(View->lProgress->text().endsWith("поиск завершён"));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelAvailabilityOffers").empty());
  // An offer opened from the list: its stay in the reservation dialog, priced as the search found it.
  int Dialogs = 0;
  View->RunDialog = [&](TvkoAbodeReservationDialog& D) {
    ++Dialogs;
    EXPECT_GE(D.OfferCount(), 1);
    EXPECT_NE(D.SearchPrices.Count(), 0);
    EXPECT_TRUE(D.IsMasterColumnHidden(TvkoAbodeReservationDialog::SearchPriceColumn)) << "the price did not change";
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->OpenOffer(0));
  EXPECT_EQ(Dialogs, 1);
}

// Old Town's contract asks for its guests' passport and contact data: an offer of it opened from the
// search, a room chosen, the header page warns that the tourists' data is needed.
TEST(AvailabilityEndToEnd, AnOfferWhoseHotelAsksForTheTouristsDataWarnsOnTheHeaderPage) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  SearchWeekStays(View, 3, QDate(2027, 6, 5), QDate(2027, 6, 5));
  ASSERT_TRUE(SearchShownToTheEnd(View));
  ASSERT_FALSE(View->Box->Offers.empty());
  int Dialogs = 0;
  View->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    ++Dialogs;
    auto* D = dynamic_cast<TvkoAbodeReservationRegistryDialog*>(&Base);
    EXPECT_NE(D, nullptr) << "no book is open: the dialog makes one";
    if (!D) return int(QDialog::Rejected);
    EXPECT_GE(D->OfferCount(), 1);
    D->pcMain->setCurrentWidget(D->tsOrderBookParams);
    D->show();
    QApplication::processEvents();
    // The offer opened comes with its room chosen: the warning stands while a room is.
    EXPECT_TRUE(D->lTouristProfiles->isVisible());
    for (int Row = 0; Row < D->OfferCount(); ++Row) D->SetRoomQuantity(Row, 0);
    EXPECT_FALSE(D->lTouristProfiles->isVisible());
    D->SetRoomQuantity(0, 1);
    EXPECT_TRUE(D->lTouristProfiles->isVisible());
    EXPECT_TRUE(D->iTouristProfiles->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "AvailabilityTouristDataWarning").empty());
    // Old Town is sold within the Kaliningrad tour.
    TvkoLightTour Kaliningrad{12, "Калининград", Variant::Null(), Variant::Null(), {{7, "Проживание в Калининграде"}}};
    Kaliningrad.DocumentStatus = Variant(2), Kaliningrad.SaleRuleId = Variant(3);
    D->SetTours({Kaliningrad}, Variant::Null(), Variant(7));
    // A click on the warning opens the tourists dialog, where each tourist's data is given.
    FillRegistryBook(*D);
    if (D->ChosenRooms() == 0) D->SetRoomQuantity(0, 1);
    int Asked = 0;
    TouristsEditDialogHook() = [&](TvkoOrderBookTouristsEditDialog& Dialog) {
      ++Asked;
      EXPECT_TRUE(Dialog.ProfilePages()->HasClasses());
      TvkoOrderBookCommonLightEditBox* E = D->vkoOrderBookCommonLightEditBox;
      // By row number: the grid puts the cursor back on its focused row after each post.
      for (int32_t Row = 0; Row < E->TouristCount(); ++Row) {
        E->TouristDataSet()->SetRecNo(Row + 1);
        EXPECT_TRUE(E->TouristFrame()->Edit());
        E->TouristDataSet()->FieldByName("ProfileData")->SetAsString(VIPProfile);
        EXPECT_TRUE(E->TouristFrame()->Apply());
      }
      Dialog.Finish(true);
      return true;
    };
    QTest::mouseClick(D->lTouristProfiles, Qt::LeftButton);
    EXPECT_EQ(Asked, 1);
    // The booking finds every tourist's data given: the dialog is not asked again.
    const bool Ok = BookReported(*D);
    TouristsEditDialogHook() = nullptr;
    EXPECT_EQ(Asked, 1);
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  EXPECT_TRUE(View->OpenOffer(0));
  EXPECT_EQ(Dialogs, 1);
}

// A promo code typed under the offers is priced by "Уточнить цены": the stay is searched within its
// action, the new prices shown beside those found before; the booking names the action and is booked
// at those prices. Another tour under which the action is not offered clears it, and the offers are
// priced without it again.
TEST(AvailabilityEndToEnd, APromoCodeUnderTheOffersPricesThemWithinItsActionAndTheBookingKeepsIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  SearchWeekStays(View, 1, QDate(2027, 6, 5), QDate(2027, 6, 5));
  ASSERT_TRUE(SearchShownToTheEnd(View));
  ASSERT_FALSE(View->Box->Offers.empty());
  int Dialogs = 0;
  View->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    ++Dialogs;
    auto* D = dynamic_cast<TvkoAbodeReservationRegistryDialog*>(&Base);
    EXPECT_NE(D, nullptr);
    if (!D || D->Offers.empty()) return int(QDialog::Rejected);
    TvkcPromoActionPrecisePriceBox* Box = D->vkcPromoActionPrecisePriceBox;
    D->show();
    QApplication::processEvents();
    EXPECT_TRUE(Box->isVisible());
    EXPECT_TRUE(Box->lPresizePrice->isVisible());
    EXPECT_EQ(D->PromoInForce.PromoActionId, 0);
    // Sochi's tour is the stay's.
    TvkoLightTour Sochi{10, "Сочи-море", Variant::Null(), Variant::Null(), {{1, "Проживание в Сочи"}}};
    Sochi.DocumentStatus = Variant(2);
    D->SetTours({Sochi}, Variant::Null(), Variant(1));
    const Currency Before = D->Offers[0].Cost.AsCurrency();
    const Currency Within = Currency::FromRaw(Before.Value - Before.Value / 20);  // the winter action's 5 %
    Box->EnterPromoCode("WINTER");
    EXPECT_EQ(VarToIntOrZero(Box->GetPromoActionId()), 5);
    EXPECT_EQ(D->PromoInForce.PromoActionId, 0) << "a choice comes into force with the prices";
    Box->PrecisePrice();
    EXPECT_EQ(D->PromoInForce.PromoActionId, 5);
    if (D->Offers.empty()) return int(QDialog::Rejected);
    EXPECT_TRUE(D->Offers[0].WithinPromoAction);
    EXPECT_EQ(D->Offers[0].Cost.AsCurrency(), Within);
    EXPECT_FALSE(D->IsMasterColumnHidden(TvkoAbodeReservationDialog::SearchPriceColumn)) << "the price found before shows";
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "AbodeReservationPromoPrices").empty());
    // Without a tour the server offers no action here: it is cleared and the stay priced without it.
    TvkcFindPromoActionHook& Find = FindPromoActionHook();
    struct TRestore {
      ~TRestore() { FindPromoActionHook() = nullptr; }
    } Restore;
    Find = [](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter& F) -> Variant {
      if (VarIsEmptyValue(F.TourId)) return Variant::Null();
      return !VarIsEmptyValue(Id) ? Id : Code == "WINTER" ? Variant(5) : Variant::Null();
    };
    TvkoOrderBookCommonLightEditBox* E = D->vkoOrderBookCommonLightEditBox;
    E->SelectTour(Variant::Null());
    EXPECT_TRUE(VarIsEmptyValue(Box->GetPromoActionId()));
    EXPECT_EQ(D->PromoInForce.PromoActionId, 0);
    if (D->Offers.empty()) return int(QDialog::Rejected);
    EXPECT_FALSE(D->Offers[0].WithinPromoAction);
    EXPECT_EQ(D->Offers[0].Cost.AsCurrency(), Before);
    // Back on the tour the action is typed and priced again, and booked.
    E->SelectTour(Variant(10));
    Box->EnterPromoCode("WINTER");
    Box->PrecisePrice();
    Find = nullptr;
    if (D->Offers.empty()) return int(QDialog::Rejected);
    EXPECT_EQ(D->Offers[0].Cost.AsCurrency(), Within);
    FillRegistryBook(*D);
    D->SetRoomQuantity(0, 1);
    int PriceChanges = 0;
    D->ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList>) { ++PriceChanges; };
    const bool Ok = BookReported(*D);
    EXPECT_TRUE(Ok);
    EXPECT_EQ(PriceChanges, 0) << "booked at the prices shown";
    if (Ok) {
      TpulClientDataSet Booked, Orders;
      Booked.SetData(D->BookedOrders);
      Booked.Open();
      auto* Field = dynamic_cast<TDataSetField*>(Booked.FindField("vko_AbodeOrder"));
      EXPECT_NE(Field, nullptr);
      if (Field) {
        Orders.SetDataSetField(Field);
        Orders.Open();
        EXPECT_EQ(Orders.RecordCount(), 1);
        EXPECT_EQ(VarToIntOrZero(Orders.FieldByName("PromoActionId")->Value()), 5);
        EXPECT_EQ(VarToTextDef(Orders.FieldByName("PromoCode")->Value(), ""), "WINTER");
      }
    }
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  EXPECT_TRUE(View->OpenOffer(0));
  EXPECT_EQ(Dialogs, 1);
}

// The tourists of a booking are seated on the places of the room placing each chosen offer names,
// by their ages: two grown-ups and a child take the main places and the child's extra bed; two
// grown-ups in two double rooms leave places empty, which the user is asked to accept; a third
// grown-up in a double room fits no place: a user who may seat tourists by hand may ignore it, the
// agency edition stops the booking there.
TEST(AvailabilityEndToEnd, TheTouristsAreSeatedByAgeOnThePlacesOfTheOffersRoomPlacings) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  const Variant Grown(TDateTime(29221)), Child(TDateTime(44562));  // 1 January 1980 and 2022
  struct TCase {
    int Adults;
    const char* ChildAges;
    int32_t Category, Rooms;
    bool AcceptEmpty;
    const char* Asked;  // the question or error of the seating; empty: none
    int32_t Edition;
    bool Booked;
    std::vector<int32_t> Types;  // the booked places' tourist types, in order
  } Cases[] = {
      {2, "5", 13, 1, true, "", 0, true, {1, 1, 5}},
      {2, "", 11, 2, false, PlacesLeftEmptyText, 0, false, {}},
      {2, "", 11, 2, true, PlacesLeftEmptyText, 0, true, {1, 1, 1, 1}},
      {3, "", 11, 1, true, TouristAgeMisfitText, 0, true, {1, 1}},
      {3, "", 11, 1, true, TouristAgeMisfitText, 1, false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Adults) + " " + C.ChildAges + " in " + std::to_string(C.Rooms) + " of " +
                 std::to_string(C.Category) + ", edition " + std::to_string(C.Edition));
    View->seAdults->setValue(C.Adults);
    View->eChildAges->setText(C.ChildAges);
    SearchWeekStays(View, 1, QDate(2027, 6, 5), QDate(2027, 6, 5));
    ASSERT_TRUE(SearchShownToTheEnd(View));
    int Row = -1;
    for (size_t I = 0; I < View->Box->Offers.size() && Row < 0; ++I)
      if (View->Box->Offers[I].RoomCategoryId == C.Category) Row = int(I);
    ASSERT_GE(Row, 0);
    std::vector<std::string> Asked, Said;
    Variant Booked;
    View->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
      auto* D = dynamic_cast<TvkoAbodeReservationRegistryDialog*>(&Base);
      if (!D || D->Offers.empty()) return int(QDialog::Rejected);
      FillRegistryBook(*D);
      TvkoOrderBookCommonLightEditBox* E = D->vkoOrderBookCommonLightEditBox;
      for (int32_t T = 0; T < E->TouristCount(); ++T)
        E->SetTouristData(T, "Турист " + std::to_string(T + 1), T < C.Adults ? Grown : Child, "");
      D->SetRoomQuantity(0, C.Rooms);
      D->Confirm = [&](const std::string& Q) {
        Asked.push_back(Q);
        return C.AcceptEmpty;
      };
      D->ShowPriceChanges = [](std::unique_ptr<TvkoPriceChangedOrderList>) {};
      AnswerModalFormsYes(Said);
      ApplicationEnvironmentKindHook() = [&C] { return C.Edition; };
      bool Ok = false;
      try {
        Ok = D->Book();
      } catch (const std::exception& X) {
        ADD_FAILURE() << X.what();
      }
      ApplicationEnvironmentKindHook() = nullptr;
      FailUnansweredModalForms();
      Booked = Ok ? D->BookedOrders : Variant::Null();
      return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    View->OpenOffer(Row);
    View->RunDialog = nullptr;
    std::vector<std::string> Questions = Asked;
    Questions.insert(Questions.end(), Said.begin(), Said.end());
    if (*C.Asked) {
      EXPECT_EQ(Questions, std::vector<std::string>{C.Asked});
    } else {
      EXPECT_TRUE(Questions.empty()) << Questions.front();
    }
    ASSERT_EQ(!VarIsEmptyValue(Booked), C.Booked);
    if (!C.Booked) continue;
    TpulClientDataSet Book;
    Book.SetData(Booked);
    Book.Open();
    auto Orders = Nested(Book, "vko_AbodeOrder");
    auto Rooms = Nested(*Orders, "vko_AbodeOrderRoom");
    EXPECT_EQ(Rooms->RecordCount(), C.Rooms);
    std::vector<int32_t> Types;
    for (Rooms->First(); !Rooms->Eof(); Rooms->Next()) {
      EXPECT_EQ(Rooms->FieldByName("RoomPlacingId")->AsInteger(), C.Category == 13 ? 23 : 21);
      auto Places = Nested(*Rooms, "vko_AbodeOrderPlace");
      for (Places->First(); !Places->Eof(); Places->Next())
        if (!Places->FieldByName("TouristId")->IsNull()) Types.push_back(Places->FieldByName("TouristTypeId")->AsInteger());
    }
    EXPECT_EQ(Types, C.Types);
  }
}

TEST(AvailabilityEndToEnd, APastedReservationDocumentPreviewsItsOrdersAndBooksThem) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  // Another system's document: a standard room of Морская звезда from the 5th of June, seven nights,
  // in the reservation namespace, without tourists (the server makes them).
  TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(46543)), Variant::Null(), Variant(1), 3, Variant(TDateTime(46550)));
  P.TouristAgeArray = TouristAgeArray(2, {});
  bool Changed = false;
  View->Box->Params->AssignIfChanged(P, Changed);
  std::string Line;
  for (const TvkoOfferRow& O : View->Box->SearchOffersForStay(46543, 46550))
    if (O.HotelQuotaId == 7 && O.RoomCategoryId == 11 && O.HotelVisitTimetableId == 1) Line = O.ReservationLine;
  ASSERT_FALSE(Line.empty());
  TvkoReservationDocumentInput In;
  In.Lines = {{Variant(1), 1}};
  In.FindOffer = [&](const Variant&, TvkoReservationOfferInfo& O) { return O.ReservationLine = Line, true; };
  bool Incomplete = false;
  std::string Text = ReservationDocumentText(BuildReservationDocument(In, Incomplete));
  Text.replace(Text.find("<ReservationData"), 16, "<ReservationData xmlns=\"urn:schemas-kdm-ru:vrs-reservationData\"");
  TvkoAbodeReservationRegistryClipboardDialog D(View);
  ASSERT_TRUE(D.LoadReservationText(Text));
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  EXPECT_TRUE(E->GeneratedTourists);
  EXPECT_EQ(D.ReservationKind, 1);
  TClipboardOrders Orders(D);
  ASSERT_EQ(Orders.Count(), 1);
  EXPECT_NE(Orders.Text(0).find("05.06.2027 - 12.06.2027"), std::string::npos) << Orders.Text(0);
  // The editor's period is the stay's.
  EXPECT_EQ(E->BeginDate(), 46543);
  EXPECT_EQ(E->EndDate(), 46550);
  ASSERT_EQ(E->TouristCount(), 2);
  EXPECT_EQ(E->TouristRef(1), "t2");
  E->SetTouristData(0, "Сидоров Иван", Variant::Null(), "");
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "ClipboardReservationRegistry").empty());
  Variant Opened;
  D.OnStartNewOrderBook = [&Opened](const TvkoOrderBookReservationData& Data, int32_t) { Opened = Data.OrderBookId; };
  ASSERT_TRUE(D.Book());
  EXPECT_FALSE(VarIsEmptyValue(D.ReservationData.OrderBookId));
  EXPECT_TRUE(VarSameValues(Opened, D.ReservationData.OrderBookId)) << "the new book opens";
  // Not XML, and XML without orders: refused with their messages.
  std::vector<std::string> Errors;
  AnswerModalFormsYes(Errors);
  TvkoAbodeReservationRegistryClipboardDialog Bad(View);
  EXPECT_FALSE(Bad.LoadReservationText("<ReservationData"));
  EXPECT_FALSE(Bad.LoadReservationText("<ReservationData><ReservationList/></ReservationData>"));
  FailUnansweredModalForms();
  // The message box ends a sentence with its full stop.
  EXPECT_EQ(Errors, (std::vector<std::string>{std::string(ReservationDataBadText) + ".", std::string(ReservationDataNoOrdersText) + "."}));
}

// A pasted package: the week at Морская звезда (its room not yet seated) with tour 10's insurance and
// the transfer from Adler, and with StayService the hotel's service 72 for the week (empty when the
// week's offer is not found).
static std::string PastedPackage(TvkoHotelAvailabilityViewFrame* View, bool StayService = false) {
  TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(46543)), Variant::Null(), Variant(1), 3, Variant(TDateTime(46550)));
  P.TouristAgeArray = TouristAgeArray(2, {});
  bool Changed = false;
  View->Box->Params->AssignIfChanged(P, Changed);
  std::string Line;
  for (const TvkoOfferRow& O : View->Box->SearchOffersForStay(46543, 46550))
    if (O.HotelQuotaId == 7 && O.RoomCategoryId == 11 && O.HotelVisitTimetableId == 1) Line = O.ReservationLine;
  if (Line.empty()) return {};
  auto Key = [](const std::string& K) {
    std::u16string Wide(size_t(Base64EncodedLength(int32_t(K.size()))), u'\0');
    Base64Encode(K.data(), int32_t(K.size()), Wide.data());
    return std::string(Wide.begin(), Wide.end());
  };
  const std::string Both = "<TouristList><Tourist TouristID=\"t1\"/><Tourist TouristID=\"t2\"/></TouristList>";
  return
      "<ReservationData xmlns=\"urn:schemas-kdm-ru:vrs-reservationData\" TourId=\"10\"><ReservationList><Reservation Line=\"" +
      Key(Line) +
      "\"/><ServiceReservationList>" +
      (StayService ? "<ServiceReservation Line=\"" + Key("S|72|7|11|46543|7") + "\" Amount=\"7\"/>" : std::string()) +
      "<ServiceReservation Line=\"" + Key("A|3|46543|46550") + "\" Amount=\"7\">" + Both + "</ServiceReservation><ServiceReservation Line=\"" +
      Key("T|601|1|3|1|" + std::to_string(int32_t((46543 + 0.5) * 24 + 0.5))) +
      "\"><Transfer Begin=\"2027-06-05T12:00:00.000\" TripNumber=\"SU 1120\" ForConnect=\"\" NameBoard=\"\"/>" + Both +
      "</ServiceReservation></ServiceReservationList></ReservationList><TouristList><Tourist TouristID=\"t1\"><FullName><MLText "
      "Lang=\"RUS\" Text=\"Петров Пётр\"/></FullName></Tourist><Tourist TouristID=\"t2\"><FullName><MLText Lang=\"RUS\" "
      "Text=\"Петрова Анна\"/></FullName></Tourist></TouristList></ReservationData>";
}

// The preview lists the stay, the service and the transfer; dropping the stay asks about its linked
// orders, which go, while the stay itself is kept (the last stay); the user takes them back and
// books the three.
TEST(AvailabilityEndToEnd, APastedPackageKeepsItsStayAndBooksTheOrdersTheUserKeeps) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  const std::string Text = PastedPackage(View);
  ASSERT_FALSE(Text.empty());
  TvkoAbodeReservationRegistryClipboardDialog D(View);
  ASSERT_TRUE(D.LoadReservationText(Text));
  TClipboardOrders Orders(D);
  ASSERT_EQ(Orders.Count(), 3);
  EXPECT_EQ(D.vkoOrderBookCommonLightEditBox->TouristName(1), "Петрова Анна");
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  // By their types: the stay, the transfer, the service.
  EXPECT_NE(Orders.Text(1).find("AER"), std::string::npos) << Orders.Text(1);
  // The transfer alone goes without a question and comes back.
  Orders.Click(1);
  EXPECT_FALSE(Orders.Ticked(1));
  Orders.Click(1);
  EXPECT_TRUE(Orders.Ticked(1));
  EXPECT_TRUE(Said.empty()) << Said.front();
  // The stay: its linked orders go when the user agrees, the stay stays.
  Orders.Click(0);
  EXPECT_EQ(Said, (std::vector<std::string>{std::string(LinkedOrdersCancelledText) + "\r\nПродолжить?",
                                            std::string(ReservationDataNoOrdersText) + "."}));
  EXPECT_TRUE(Orders.Ticked(0));
  EXPECT_FALSE(Orders.Ticked(1));
  EXPECT_FALSE(Orders.Ticked(2));
  // Services are ordered only with a kept stay: here it is kept.
  EXPECT_TRUE(D.CanOrderAdditionalServices());
  Said.clear();
  Orders.Click(1);
  Orders.Click(2);
  EXPECT_TRUE(Said.empty()) << Said.front();
  const std::string Total = D.TotalCostText();
  EXPECT_EQ(Total.rfind("Общая стоимость: ", 0), 0u) << Total;
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "ClipboardReservationPackage").empty());
  // The header page: the orders' period, the customer and the document's tourists.
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "ClipboardReservationOrderBook").empty());
  D.pcMain->setCurrentWidget(D.tsReservation);
  // With their birth dates the tourists are seated in the stay's room as the booking sends it.
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  E->SetTouristData(0, "Петров Пётр", Variant(TDateTime(29221)), "");
  E->SetTouristData(1, "Петрова Анна", Variant(TDateTime(29587)), "");
  std::string Sent;
  D.CallServer = [&Sent, Call = D.CallServer](const TprotCall& C, std::vector<Variant>& A) {
    if (C.DispID == 348 && !VarToBoolOrFalse(A[12])) Sent = VarToTextDef(A[9], "");
    Call(C, A);
  };
  Variant Opened;
  D.OnStartNewOrderBook = [&Opened](const TvkoOrderBookReservationData& Data, int32_t) { Opened = Data.OrderBookId; };
  ASSERT_TRUE(D.Book()) << ::testing::PrintToString(Said);
  const size_t Stay = Sent.find("<Reservation "), StayEnd = Sent.find("</Reservation>", Stay);
  ASSERT_NE(Stay, std::string::npos) << Sent;
  const std::string Room = Sent.substr(Stay, StayEnd - Stay);
  EXPECT_NE(Room.find("TouristID=\"t1\""), std::string::npos) << Room;
  EXPECT_NE(Room.find("TouristID=\"t2\""), std::string::npos) << Room;
  EXPECT_NE(Sent.find("BirthDate=\"1980-01-01"), std::string::npos) << "the tourists as edited";
  FailUnansweredModalForms();
  ASSERT_FALSE(VarIsEmptyValue(Opened));
  // The booked orders: the stay, the service and the transfer.
  TpulClientDataSet Booked;
  Booked.SetData(D.BookedOrders);
  Booked.Open();
  std::vector<int32_t> Types;
  for (Booked.First(); !Booked.Eof(); Booked.Next()) Types.push_back(Booked.FieldByName("OrderTypeid")->AsInteger());
  EXPECT_EQ(Types, (std::vector<int32_t>{1, 100, 3}));
}

// The transfer of a pasted package unticked (no services were chosen here): the server books the
// stay and the service, and no transfer.
TEST(AvailabilityEndToEnd, AnUntickedTransferOfAPastedPackageIsNotBooked) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  const std::string Text = PastedPackage(View, true);
  ASSERT_FALSE(Text.empty());
  TvkoAbodeReservationRegistryClipboardDialog D(View);
  ASSERT_TRUE(D.LoadReservationText(Text));
  TClipboardOrders Orders(D);
  ASSERT_EQ(Orders.Count(), 3);
  // The stay's own service is shown below it, for the room.
  {
    const int Stay = D.ShownOrderCell(0, "gvAllOrdersOrder").data(TgarGridDBDataController::RecordIndexRole).toInt();
    EXPECT_TRUE(D.gvAllOrders->IsMasterRecordExpanded(Stay));
    TgarGridDBTableView* Services = D.gvAllOrders->DetailViewOfRecord(Stay);
    ASSERT_NE(Services, nullptr);
    TgarGridDBDataController* S = Services->DataController();
    ASSERT_EQ(S->RecordCount(), 1);
    EXPECT_EQ(S->GetDisplayText(0, S->ColumnByName("gvAbodeServicesTouristIDREF")), "(На номер)");
    const std::string Service = S->GetDisplayText(0, S->ColumnByName("gvAbodeServicesServiceId"));
    EXPECT_FALSE(Service.empty());
    EXPECT_NE(Service, "72") << "the service's name";
    EXPECT_EQ(S->GetDisplayText(0, S->ColumnByName("gvAbodeServicesBeginDate")), "05.06.2027");
  }
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "ClipboardReservationStayServices").empty());
  ASSERT_EQ(D.Services, nullptr);
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  // By their types: the stay, the transfer, the service.
  EXPECT_NE(Orders.Text(1).find("AER"), std::string::npos) << Orders.Text(1);
  Orders.Click(1);
  EXPECT_FALSE(Orders.Ticked(1));
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  E->SetTouristData(0, "Петров Пётр", Variant(TDateTime(29221)), "");
  E->SetTouristData(1, "Петрова Анна", Variant(TDateTime(29587)), "");
  ASSERT_TRUE(D.Book()) << ::testing::PrintToString(Said);
  FailUnansweredModalForms();
  ASSERT_FALSE(VarIsEmptyValue(D.ReservationData.OrderBookId));
  TpulClientDataSet Booked;
  Booked.SetData(D.BookedOrders);
  Booked.Open();
  std::vector<int32_t> Types;
  for (Booked.First(); !Booked.Eof(); Booked.Next()) Types.push_back(Booked.FieldByName("OrderTypeid")->AsInteger());
  EXPECT_EQ(Types, (std::vector<int32_t>{1, 100}));
  // The book holds its service order and no transfer order.
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  const std::vector<TAppServerParam> Book = {{"b", D.ReservationData.OrderBookId}};
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_serviceorder WHERE OrderBookId = :b", Book).Rows[0][0]), 1);
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_transferorder WHERE OrderBookId = :b", Book).Rows[0][0]), 0);
}

namespace {
// Three offers of a week's search made into an availability request: refused without offers and
// without a customer, then sent for the customer Choose picks in the dialog. The request book's
// Id, Null when nothing was sent.
Variant RequestThreeOffers(TClientOnStandIn& Client, const std::function<void(TvkoOrderBookCustomerBox&)>& Choose,
                           const char* Render) {
  Variant Opened;
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  if (!View) return ADD_FAILURE() << "no view", Opened;
  SearchWeekStays(View, 1, QDate(2027, 6, 5), QDate(2027, 6, 6));
  if (View->gvOffers->rowCount() < 3) return ADD_FAILURE() << "fewer than three offers", Opened;
  // Nothing selected: refused.
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  View->gvOffers->clearSelection();
  EXPECT_FALSE(View->RequestAvailability());
  FailUnansweredModalForms();
  EXPECT_EQ(Said, std::vector<std::string>{"Выберите предложения для запроса наличия."});
  // Three offers with rooms left.
  View->gvOffers->setSelectionMode(QAbstractItemView::MultiSelection);
  int Picked = 0;
  for (int Row = 0; Row < View->gvOffers->rowCount() && Picked < 3; ++Row)
    if (View->gvOffers->item(Row, 5)->text().toInt() > 0) View->gvOffers->selectRow(Row), ++Picked;
  EXPECT_EQ(Picked, 3);
  View->OpenAvailabilityRequest = [&](const Variant& Id) { Opened = Id; };
  bool Ran = false;
  AvailabilityRequestDialogRunHook() = [&](TvkoAvailabilityRequestOfferListDialog& D) -> int {
    Ran = true;
    EXPECT_TRUE(D.epTourId->isReadOnly());
    EXPECT_FALSE(D.epTourId->text().isEmpty());
    EXPECT_FALSE(D.epTourpointid->text().isEmpty());
    EXPECT_EQ(D.deDateFrom->date(), QDate(2027, 6, 5));
    EXPECT_TRUE(D.deDateFrom->isReadOnly());
    EXPECT_EQ(D.gvOffers->rowCount(), 3);
    EXPECT_TRUE(D.bOK->isEnabled());
    // The third offer's link drops it with its row.
    auto* Link = D.gvOffers->cellWidget(2, 3);
    if (!Link) return ADD_FAILURE() << "no link", 0;
    QMetaObject::invokeMethod(Link, "linkActivated", Q_ARG(QString, "delete"));
    EXPECT_EQ(D.gvOffers->rowCount(), 2);
    EXPECT_EQ(D.OffersData().RecordCount(), 2);
    D.show();
    QApplication::processEvents();
    // Without a customer nothing is sent and the dialog stays.
    std::vector<std::string> Refusals;
    AnswerModalFormsYes(Refusals);
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    FailUnansweredModalForms();
    EXPECT_EQ(Refusals, std::vector<std::string>{std::string(ChooseCustomerText) + "."});
    EXPECT_TRUE(D.isVisible());
    EXPECT_TRUE(VarIsEmptyValue(D.Result));
    Choose(*D.vkoOrderBookCustomerBox);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, Render).empty());
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
    return int(D.result());
  };
  const bool Requested = View->RequestAvailability();
  AvailabilityRequestDialogRunHook() = nullptr;
  EXPECT_TRUE(Ran);
  EXPECT_TRUE(Requested);
  return Opened;
}
}  // namespace

// The request is sent for the customer chosen in the dialog, a touragency or a corporate client (the
// dialog read the customer's environment as a stored customer type, took the corporate client for a
// private person and asked for a customer again).
TEST(AvailabilityEndToEnd, SelectedOffersBecomeAnAvailabilityRequestOfTheChosenCustomer) {
  const struct {
    bool Corporate;
    int32_t Id;
    const char* Column;
    const char* Render;
  } Cases[] = {{false, 3, "TouragencyId", "AvailabilityRequestOfferList"},
               {true, 9, "CorporativeClientId", "AvailabilityRequestOfferListCorporate"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Column);
    TClientOnStandIn Client;
    ASSERT_TRUE(Client.Started());
    const Variant Opened = RequestThreeOffers(Client, [&C](TvkoOrderBookCustomerBox& Box) {
      (C.Corporate ? Box.rbCorporativeClient : Box.rbTouragency)->click();
      (C.Corporate ? Box.eCorporativeClientId : Box.eTouragencyId)->SetEditValueAsTyped(Variant(C.Id), true);
    }, C.Render);
    ASSERT_FALSE(VarIsEmptyValue(Opened));
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Book =
        Db.Query(std::string("SELECT Status, ") + C.Column + " FROM vko_orderbook WHERE Id = :b", {{"b", Opened}});
    ASSERT_EQ(Book.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][0]), 9) << "a book in the status of an availability request";
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][1]), C.Id);
    EXPECT_EQ(Db.Query("SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b", {{"b", Opened}}).Rows.size(), 2u)
        << "the two offers left";
  }
}

// The special conditions of what the search found: the summary marks all the category's action
// types, an offer those fitting its quota and stay (the early booking asks a week in the season's
// quota, the summer price is the summer block's); the hint of an offer's icons names the types and
// leads to their details.
TEST(AvailabilityEndToEnd, TheOffersShowTheirActionsAndTheHintLeadsToTheirDetails) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  View->resize(1100, 640);
  SearchWeekStays(View, 1, QDate(2027, 6, 5), QDate(2027, 6, 6));
  ASSERT_GT(View->gvOffers->rowCount(), 0);
  EXPECT_EQ(View->gvOffers->horizontalHeaderItem(TvkoHotelAvailabilityViewFrame::OfferActionsColumn)->text(), "Акции");
  auto TypesAt = [&](QTableWidget* G, int Row, int Column) {
    std::vector<int> Out;
    for (const QVariant& V : G->item(Row, Column)->data(Qt::UserRole).toList()) Out.push_back(V.toInt());
    return Out;
  };
  int Standard = -1, SummerBlock = -1, SeaViewSeason = -1;
  for (int Row = 0; Row < View->gvOffers->rowCount(); ++Row) {
    const TvkoOfferRow& O = View->Box->Offers[size_t(Row)];
    if (O.RoomCategoryId == 11 && O.HotelQuotaId == 7 && O.HotelVisitTimetableId == 1 && Standard < 0) Standard = Row;
    if (O.RoomCategoryId == 13 && O.HotelQuotaId == 10 && SummerBlock < 0) SummerBlock = Row;
    if (O.RoomCategoryId == 13 && O.HotelQuotaId == 7 && SeaViewSeason < 0) SeaViewSeason = Row;
  }
  ASSERT_GE(Standard, 0);
  ASSERT_GE(SummerBlock, 0);
  ASSERT_GE(SeaViewSeason, 0);
  const int Column = TvkoHotelAvailabilityViewFrame::OfferActionsColumn;
  EXPECT_EQ(TypesAt(View->gvOffers, Standard, Column), (std::vector<int>{4, 2})) << "early booking and the summer gift";
  EXPECT_EQ(TypesAt(View->gvOffers, SummerBlock, Column), (std::vector<int>{3})) << "the summer block's price";
  EXPECT_TRUE(TypesAt(View->gvOffers, SeaViewSeason, Column).empty()) << "the summer price is not the season quota's";
  // A stay shorter than the early booking's week keeps only the gift.
  TvkoActionRow Short;
  Short.HotelContractId = 1, Short.HotelQuotaId = 7, Short.BeginDate = 46543, Short.EndDate = 46549, Short.Duration = 6;
  EXPECT_EQ(View->ActionMarks.TypesOf(11, Short), (std::vector<int32_t>{2}));
  for (int Row = 0; Row < View->gvSummary->rowCount(); ++Row)
    if (View->Box->Summary.Rows()[size_t(Row)].RoomCategoryId == 11) {
      EXPECT_EQ(TypesAt(View->gvSummary, Row, TvkoHotelAvailabilityViewFrame::SummaryActionsColumn), (std::vector<int>{4, 2}));
    }
  // The hint of the standard offer's icons, then its details.
  ASSERT_TRUE(View->ShowActionHint(false, Standard));
  EXPECT_TRUE(View->ActionHint->isVisible());
  EXPECT_EQ(View->ActionHint->lCaption->text(), ActionHintCaption);
  EXPECT_EQ(View->ActionHint->lTypes->text(), " - Раннее\n - Подарок");
  EXPECT_FALSE(View->ShowActionHint(false, SeaViewSeason)) << "no hint without actions";
  EXPECT_FALSE(View->ActionHint->isVisible());
  ASSERT_TRUE(View->ShowActionHint(false, Standard));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelAvailabilityOfferActions").empty());
  EXPECT_FALSE(RenderWidgetToPng(View->ActionHint, "HotelActionHint").empty());
  int Shown = 0;
  View->RunActionDetails = [&](TvkoHotelActionDetailsDialog& D) {
    ++Shown;
    EXPECT_EQ(D.windowTitle().toStdString(), std::string(ActionDetailsCaption) + "Морск.звезда-Стандарт");
    EXPECT_EQ(D.gvHotelActionsDetail->rowCount(), 2);
    EXPECT_EQ(D.gvHotelActionsDetail->item(0, 0)->text(), "Раннее бронирование");
    EXPECT_EQ(D.gvHotelActionsDetail->item(0, 2)->text(), "10%");
    // The early booking is for any stay of a week or more: it names no trip dates.
    EXPECT_TRUE(D.gvHotelActionsDetail->item(0, 1)->text().endsWith("\nДля заездов: Продолжительностью от 7 суток"))
        << D.gvHotelActionsDetail->item(0, 1)->text().toStdString();
    EXPECT_EQ(D.gvHotelActionsDetail->item(1, 2)->text(), "Акция:\n Ужин в подарок");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "HotelActionDetails").empty());
    return int(QDialog::Accepted);
  };
  emit View->ActionHint->lLink->linkActivated("details");
  EXPECT_EQ(Shown, 1);
  EXPECT_FALSE(View->ActionHint->isVisible());
}

TEST(AvailabilityEndToEnd, TheParkingChosenWithABoardStayIsOfferedByTheStandInAndBookedWithTheRoom) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = nullptr;
  TvkoHotelReservationBoardDialog* Board = BoardWithAStandardWeek(Client, View);
  ASSERT_NE(Board, nullptr);
  Variant Booked;
  int Offered = 0;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    FillRegistryBook(D);
    // The services of the stay come from the stand-in; the parking per room is ticked.
    std::vector<std::string> Said;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Services = dynamic_cast<TvkoAdditionalServicesSelectDialog*>(&F);
      if (!Services) return (void)AnswerModalFormYes(F, Said);
      ++Offered;
      for (int Line : Services->ShownRecords(Services->gvAbodeServices))
        if (QString::fromStdString(Services->CellText(Services->gvAbodeServices, Line, "ServiceId")).contains("арковк"))
          Services->Tick(Services->gvAbodeServices, Line, true);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Services, "AdditionalServicesFromTheStandIn").empty());
      EXPECT_NE(Services->ceTotal->text().toStdString(), "Цена не найдена");
      Services->bOK->click();
    });
    QTest::mouseClick(D.bShowAdditionalServices, Qt::LeftButton);
    EXPECT_EQ(Offered, 1);
    EXPECT_TRUE(D.Services && D.Services->HasOrderedServices()) << ::testing::PrintToString(Said);
    bool Ok = false;
    std::unique_ptr<TvkoPriceChangedOrderList> Changes;
    D.ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList> List) { Changes = std::move(List); };
    Ok = BookReported(D);
    EXPECT_TRUE(Said.empty()) << Said.front();
    EXPECT_TRUE(D.ServicePrices && D.ServicePrices->AbodeServicesPrice.AsDouble() > 0) << "the parking's expected price";
    EXPECT_TRUE(Changes == nullptr) << "the hotel order's price holds the parking the user saw";
    Booked = D.BookedOrders;
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_FALSE(VarIsEmptyValue(Booked));
  // The new book's editor saves the order with its room's parking.
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  const Variant DocNumber = SaveNewBook(Editor);
  ASSERT_FALSE(VarIsEmptyValue(DocNumber));
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Parking = Db.Query("SELECT s.ServiceId, s.OrderAmount FROM vko_abodeorderroomservice s JOIN vko_abodeorder o ON "
                                  "o.Id = s.AbodeOrderId JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE b.DocNumber = :n",
                                  {{"n", DocNumber}});
    ASSERT_EQ(Parking.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Parking.Rows[0][0]), 72);
    EXPECT_EQ(VarToIntOrZero(Parking.Rows[0][1]), 7);
  }
  Editor->window()->close();
  Board->close();
}

// The airport transfer chosen with the stay: a change of the rooms asks first and drops the services
// chosen for the rooms as they were; the stand-in books the transfer as a transfer order of the new
// book, at the price it has when booked: the list of changed prices names it.
TEST(AvailabilityEndToEnd, AnAirportTransferChosenWithABoardStayIsBookedAsATransferOrderAtTheBookedPrice) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = nullptr;
  TvkoHotelReservationBoardDialog* Board = BoardWithAStandardWeek(Client, View);
  ASSERT_NE(Board, nullptr);
  const std::string DbPath = Client.Dir.path().toStdString() + "/appserver.db";
  Variant Booked;
  int Offered = 0;
  std::unique_ptr<TvkoPriceChangedOrderList> Changes;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    FillRegistryBook(D);
    int Row = 0;
    while (Row < D.OfferCount() && D.RoomQuantity(Row) == 0) ++Row;
    EXPECT_EQ(D.RoomQuantity(Row), 1);
    std::vector<std::string> Said;
    bool WithTransfer = false;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Services = dynamic_cast<TvkoAdditionalServicesSelectDialog*>(&F);
      if (!Services) return (void)AnswerModalFormYes(F, Said);
      ++Offered;
      if (WithTransfer) {
        // Met at Adler airport off flight SU 1120.
        std::vector<int> Lines = Services->ShownRecords(Services->gvTransfers);
        EXPECT_EQ(Lines.size(), 1u);
        if (Lines.empty()) return;
        EXPECT_TRUE(Services->Tick(Services->gvTransfers, Lines[0], true));
        EXPECT_TRUE(Services->SetCellText(Services->gvTransfers, Lines[0], "TripNumber", "SU 1120"));
        EXPECT_TRUE(Services->SetCellText(Services->gvTransfers, Lines[0], "ForConnect", "+7 900 111-22-33"));
      } else {
        auto TickParking = [&] {
          for (int Line : Services->ShownRecords(Services->gvAbodeServices))
            if (QString::fromStdString(Services->CellText(Services->gvAbodeServices, Line, "ServiceId")).contains("арковк"))
              Services->Tick(Services->gvAbodeServices, Line, true);
        };
        TickParking();
        EXPECT_TRUE(Services->Load()->HasOrderedServices());
        // The refresh command asks the stand-in again: the same offers, the choice lost.
        const size_t Offers = Services->ShownRecords(Services->gvAbodeServices).size();
        Services->actRefresh->trigger();
        EXPECT_FALSE(Services->Load()->HasOrderedServices());
        EXPECT_EQ(Services->ShownRecords(Services->gvAbodeServices).size(), Offers);
        TickParking();
      }
      QApplication::processEvents();
      Services->bOK->click();
    });
    QTest::mouseClick(D.bShowAdditionalServices, Qt::LeftButton);
    EXPECT_TRUE(D.Services && D.Services->HasOrderedServices()) << ::testing::PrintToString(Said);
    // Another room count drops the services once the user accepts it.
    std::vector<std::string> Asked;
    D.Confirm = [&](const std::string& Q) {
      Asked.push_back(Q);
      return true;
    };
    D.SetRoomQuantity(Row, 2);
    EXPECT_EQ(Asked, std::vector<std::string>{"Заказанные услуги будут отменены. Принять изменения?"});
    EXPECT_TRUE(D.Services == nullptr);
    D.SetRoomQuantity(Row, 1);
    EXPECT_EQ(Asked.size(), 1u) << "nothing chosen, nothing asked";
    // The transfer, chosen anew (the server is asked again); a refused change keeps it and the rooms.
    WithTransfer = true;
    QTest::mouseClick(D.bShowAdditionalServices, Qt::LeftButton);
    EXPECT_EQ(Offered, 2);
    EXPECT_TRUE(D.Services && D.Services->HasOrderedServices()) << ::testing::PrintToString(Said);
    D.Confirm = [&](const std::string& Q) {
      Asked.push_back(Q);
      return false;
    };
    D.SetRoomQuantity(Row, 2);
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(D.RoomQuantity(Row), 1);
    EXPECT_TRUE(D.Services != nullptr);
    D.Confirm = nullptr;
    // The transfer's price rises before the booking: 1100 a tourist (1045 for agency 3, whose
    // contract's price list takes 5 % off).
    {
      TAppServerDatabase Db(DbPath);
      std::lock_guard G(Db.Lock());
      Db.Execute("UPDATE vko_demoprice SET SalePrice = 1100 WHERE OrderType = 103 AND ObjectId = 601");
    }
    D.ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList> List) { Changes = std::move(List); };
    const bool Ok = BookReported(D);
    EXPECT_TRUE(Said.empty()) << Said.front();
    Booked = D.BookedOrders;
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_FALSE(VarIsEmptyValue(Booked));
  ASSERT_TRUE(Changes != nullptr);
  ASSERT_EQ(Changes->Count(), 1) << "only the transfer";
  EXPECT_EQ(Changes->Item(0)->GetServiceTypeId(), 3);
  EXPECT_EQ(Changes->Item(0)->OldPrice.AsCurrency(), Currency::FromInt(1900));
  EXPECT_EQ(Changes->Item(0)->NewPrice.AsCurrency(), Currency::FromInt(2090));
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  const Variant DocNumber = SaveNewBook(Editor);
  ASSERT_FALSE(VarIsEmptyValue(DocNumber));
  {
    TAppServerDatabase Db(DbPath);
    std::lock_guard G(Db.Lock());
    const auto Transfer = Db.Query(
        "SELECT t.TransferId, t.DeparturePortId, t.ArrivalHotelId, t.DepartureTripNumber, t.ForConnect, t.Cost, "
        "(SELECT COUNT(*) FROM vko_transferordertourist x WHERE x.TransferOrderId = t.Id) FROM vko_transferorder t "
        "JOIN vko_orderbook b ON b.Id = t.OrderBookId WHERE b.DocNumber = :n",
        {{"n", DocNumber}});
    ASSERT_EQ(Transfer.Rows.size(), 1u);
    const auto& T = Transfer.Rows[0];
    EXPECT_EQ(VarToIntOrZero(T[0]), 601);
    EXPECT_EQ(VarToIntOrZero(T[1]), 1);
    EXPECT_EQ(VarToIntOrZero(T[2]), 1);
    EXPECT_EQ(VarToStr(T[3]), "SU 1120");
    EXPECT_EQ(VarToStr(T[4]), "+7 900 111-22-33");
    EXPECT_EQ(T[5].AsCurrency(), Currency::FromInt(2090));
    EXPECT_EQ(VarToIntOrZero(T[6]), 2);
  }
  Editor->window()->close();
  Board->close();
}

// The offers of a stay name their quota (the "Квота" of the offers views and the reservation
// dialog), their room category's room type and the agency block they sell: the season's quota's
// standard rooms are of room type 1, and a search in the block of «Солнечный берег» offers its rooms.
TEST(AvailabilityEndToEnd, TheOffersOfAStayNameTheirQuotaRoomTypeAndBlock) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(46543)), Variant::Null(), Variant(1), 3, Variant(TDateTime(46550)));
  P.TouristAgeArray = TouristAgeArray(2, {});
  P.TouragencyId = Variant(3);
  bool Changed = false;
  View->Box->Params->AssignIfChanged(P, Changed);
  struct Case {
    Variant Block;
    int32_t BlockId;
  } Cases[] = {{Variant::Null(), 0}, {Variant(1), 1}};
  for (const Case& C : Cases) {
    int Found = 0;
    for (const TvkoOfferRow& O : View->Box->SearchOffersForStay(46543, 46550, Variant(1), C.Block)) {
      if (O.HotelQuotaId != 7 || O.RoomCategoryId != 11) continue;
      ++Found;
      EXPECT_EQ(O.QuotaName, "Квота сезона");
      EXPECT_EQ(O.RoomTypeId, 1);
      EXPECT_EQ(O.BlockId, C.BlockId);
    }
    EXPECT_GT(Found, 0) << C.BlockId;
  }
}

// The offers of a stay bring the packets their places take for the whole stay, read as the search
// answered them (the golden file; VOYA_UPDATE_GOLDEN=1 writes it).
TEST(AvailabilityEndToEnd, TheOffersOfAStayCarryThePacketsOfTheirPlaces) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  std::string Text;
  for (int32_t Hotel : {1, 3}) {
    TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(46543)), Variant::Null(), Variant(Hotel), 3, Variant(TDateTime(46550)));
    P.TouristAgeArray = TouristAgeArray(2, {5});
    bool Changed = false;
    View->Box->Params->AssignIfChanged(P, Changed);
    std::vector<TvkoOfferRow> Offers = View->Box->SearchOffersForStay(46543, 46550, Variant(Hotel));
    std::sort(Offers.begin(), Offers.end(), [](const TvkoOfferRow& A, const TvkoOfferRow& B) {
      return std::tie(A.HotelQuotaId, A.HotelVisitTimetableId, A.RoomCategoryId, A.RoomPlacingId) <
             std::tie(B.HotelQuotaId, B.HotelVisitTimetableId, B.RoomCategoryId, B.RoomPlacingId);
    });
    for (const TvkoOfferRow& O : Offers) {
      Text += "hotel " + std::to_string(O.HotelId) + " quota " + std::to_string(O.HotelQuotaId) + " timetable " +
              std::to_string(O.HotelVisitTimetableId) + " category " + std::to_string(O.RoomCategoryId) + " placing " +
              std::to_string(O.RoomPlacingId) + " nights " + std::to_string(O.Nights) + "\n";
      for (const TvkoOfferPlace& Place : O.Places) {
        Text += "  place " + std::to_string(Place.TouristTypeId) + "x" + std::to_string(Place.Quantity) +
                (Place.IsAdditional ? " additional" : "") + "\n";
        for (const TvkoOfferPlacePacket& K : Place.Packets)
          Text += "    packet " + std::to_string(K.AbodePacketId) + " " + FormatDateTime("dd.mm.yyyy", K.BeginDate) + " - " +
                  FormatDateTime("dd.mm.yyyy", K.EndDate) + " " + std::to_string(K.OrderAmount) + " days\n";
      }
    }
  }
  const std::string Path = std::string(VoyaSourceDir()) + "/availability/ui/tests/golden/offer-packets.txt";
  if (std::getenv("VOYA_UPDATE_GOLDEN")) {
    std::ofstream(Path, std::ios::binary) << Text;
    return;
  }
  std::ifstream In(Path, std::ios::binary);
  ASSERT_TRUE(In) << Path;
  std::stringstream Golden;
  Golden << In.rdbuf();
  EXPECT_EQ(Golden.str(), Text);
}

// An agency's block is offered (and so booked) from a hotel order only for a buyer it is for: for a
// book of another agency, or of a subagency whose card does not let it, the quota dialog hears the
// server's reason; for the block's own agency it offers the block's two rooms and the booked room
// is held in the block.
TEST(AvailabilityEndToEnd, AQuotaDialogOffersABlockOnlyToABuyerTheBlockIsFor) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAbodeReservationRequest Request;
  Request.HotelId = Variant(1), Request.RoomCategoryId = Variant(11), Request.HotelSetId = Variant(1);
  Request.BeginDate = 46540, Request.EndDate = 46544;
  Request.BeginDateTime = 46540 + 14.0 / 24, Request.EndDateTime = 46544 + 12.0 / 24;
  Request.HotelQuotaId = Variant(7), Request.HotelVisitTimetableId = Variant(1);
  Request.AbodeBlockGroupId = Variant(1), Request.BlockName = "Блок СБ";
  Request.HotelName = "Морская звезда", Request.RoomCategoryName = "Стандарт";
  struct Case {
    const char* Buyer;
    const char* Variables;
    bool May;
  } Cases[] = {{"another agency's contract", R"(TouragencyContractId="8")", false},
               {"a subagency's card without the leave", R"(TouragencyContractId="7" SubagencyCardId="2")", false},
               {"the block's agency", R"(TouragencyContractId="7")", true}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Board;
    TvkoAbodeQuotaReservationDialog D(Board, TvkoAbodeQuotaReservationDialog::RecordOf(Request), Board.CanReserveAfterStopSale());
    auto Buyer = std::make_shared<TvkoEnvironment>();
    Buyer->Load(TGUID{}, std::string("<Environment><Variables ") + C.Variables + "/></Environment>");
    D.Customer = Buyer;
    std::string Refused;
    bool Loaded = false;
    try {
      Loaded = D.LoadQuotaLines();
    } catch (const std::exception& E) {
      Refused = E.what();
    }
    if (!C.May) {
      EXPECT_FALSE(Loaded) << C.Buyer;
      EXPECT_NE(Refused.find("Блок турагентства недоступен покупателю заявки"), std::string::npos) << C.Buyer << ": " << Refused;
      continue;
    }
    ASSERT_TRUE(Loaded) << C.Buyer << ": " << Refused;
    EXPECT_EQ(D.teAvailibleRoomQuantity->text().toStdString(), "2");
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    if (D.ChosenRooms() == 0) D.SetRoomQuantity(0, 1);
    EXPECT_TRUE(D.Book()) << (Said.empty() ? "" : Said.back());
    FailUnansweredModalForms();
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodereservation WHERE TouragencyAbodeBlockId = 1 AND Released = 0").Rows[0][0].AsInt64(), 1);
  }
}

// The services of a pasted package chosen in the services dialog: priced in the buyer's currency;
// the parking ticked there is booked with the room beside the package's own service and transfer,
// each once.
TEST(AvailabilityEndToEnd, AServiceChosenForAPastedPackageIsPricedInTheBuyersCurrencyAndBooked) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelAvailabilityViewFrame* View = OpenView(Client);
  ASSERT_NE(View, nullptr);
  const std::string Text = PastedPackage(View);
  ASSERT_FALSE(Text.empty());
  TvkoAbodeReservationRegistryClipboardDialog D(View);
  ASSERT_TRUE(D.LoadReservationText(Text));
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  E->SetTouristData(0, "Петров Пётр", Variant(TDateTime(29221)), "");
  E->SetTouristData(1, "Петрова Анна", Variant(TDateTime(29587)), "");
  std::vector<std::string> Said;
  int Offered = 0;
  std::string Total;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Services = dynamic_cast<TvkoAdditionalServicesSelectDialog*>(&F);
    if (!Services) return (void)AnswerModalFormYes(F, Said);
    ++Offered;
    for (int Line : Services->ShownRecords(Services->gvAbodeServices))
      if (QString::fromStdString(Services->CellText(Services->gvAbodeServices, Line, "ServiceId")).contains("арковк"))
        Services->Tick(Services->gvAbodeServices, Line, true);
    Total = Services->ceTotal->text().toStdString();
    Services->bOK->click();
  });
  QTest::mouseClick(D.bShowAdditionalServices, Qt::LeftButton);
  EXPECT_EQ(Offered, 1);
  EXPECT_FALSE(Total.empty());
  // Priced in the buyer's currency: the session's, no box's buyer being chosen.
  TvkoCalcPriceCurrencyIdInfo Calc;
  D.GetCalcCurrencyInfo(Calc);
  EXPECT_FALSE(VarIsEmptyValue(Calc.CurrencyId));
  ASSERT_TRUE(D.Services && D.Services->HasOrderedServices()) << ::testing::PrintToString(Said);
  TClipboardOrders Orders(D);
  EXPECT_EQ(Orders.Count(), 3) << "the package's own orders stay";
  AnswerModalFormsYes(Said);
  ASSERT_TRUE(D.Book()) << ::testing::PrintToString(Said);
  FailUnansweredModalForms();
  ASSERT_FALSE(VarIsEmptyValue(D.ReservationData.OrderBookId));
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  const std::vector<TAppServerParam> Book = {{"b", D.ReservationData.OrderBookId}};
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_abodeorderroomservice s JOIN vko_abodeorder o ON o.Id = s.AbodeOrderId "
                                    "WHERE o.OrderBookId = :b AND s.ServiceId = 72",
                                    Book)
                               .Rows[0][0]),
            1)
      << "the parking";
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_serviceorder WHERE OrderBookId = :b", Book).Rows[0][0]), 1);
  EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_transferorder WHERE OrderBookId = :b", Book).Rows[0][0]), 1);
}
