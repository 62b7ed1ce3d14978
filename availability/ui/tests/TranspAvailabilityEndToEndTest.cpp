// The transport seats of a route through the real client against the real stand-in, logged in as
// the demo agency: "Наличие мест перевозки" shows the seat boards of Moscow - Sochi over a period
// of late July 2027, both ways, where a trip of each direction is picked; on a date it finds the
// round trips' offers, tells that the week holds cheaper ones (the summer sale's seats), and the
// price dynamics dialog takes the sale's days, after which the view searches them and focuses the
// cheaper offer. The trips picked on the boards are booked both ways into a new order book, whose
// editor opens.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

#include "controls/grid/garDBCtrls.h"
#include "controls/select/garLookupTree.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "appserver/AppServerDatabase.h"
#include "framework/garAutoRefresh.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoTranspOfferPriceDynamicDlg.h"
#include "boards/grid/garRBDrawing.h"
#include "orders/transport/vkoTranspSeatGrid.h"
#include "availability/ui/vkoTranspPlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "orders/transport/vkoTranspTripDetailDlg.h"
#include "orders/transport/vkoTranspSeatGrid.h"
#include "boards/grid/garDateQuantumGrid.h"
#include <QScrollBar>
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/common/zepEnvironment.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"

namespace {

TvkoTranspPlacesAvailabilityViewFrame* OpenTransportView(TClientOnStandIn& Client, const char* Caption) {
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = D ? NavItem(D, Caption) : nullptr;
  if (!Item) return nullptr;
  Item->click();
  return dynamic_cast<TvkoTranspPlacesAvailabilityViewFrame*>(D->GetCurrentFrame());
}

QDate Day(int Serial) { return QDate(1899, 12, 30).addDays(Serial); }
Variant Date(double Serial) { return Variant(TDateTime(Serial)); }
double DayOf(const Variant& V) { return std::floor(VarToDateOrNoDate(V).Value); }

TvkoOrderBookEditFrame* OpenEditor() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<TvkoOrderBookEditFrame*>(); E && W->isVisible()) return E;
  return nullptr;
}

// Orders N adult seats on the first row of a direction that sells them from the quota itself.
bool OrderAdults(TvkoTranspReservationDialog& D, bool Back, int N) {
  const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(Back);
  for (size_t I = 0; I < Rows.size(); ++I)
    if (VarToIntOrZero(Rows[I]->TouristTypeId) == 1 && VarIsEmptyValue(Rows[I]->BlockId)) {
      D.SetQuantity(Back, int(I), N);
      return true;
    }
  return false;
}
int64_t Amount(const Variant& V) { return VarToCurrOrZero(V).Value / Currency::Scale; }

}  // namespace

// The demo agency's client on the real stand-in with the transport view opened from its desktop,
// modal forms answered yes (their texts kept in Told). The tests of the view's parts alone open
// nothing.
class TranspAvailabilityEndToEnd : public ::testing::Test {
protected:
  void TearDown() override { FailUnansweredModalForms(); }

  // The client of User started and the view opened from its desktop entry at the given size; false
  // when a step failed.
  bool OpenView(int Width, int Height, const char16_t* User = u"agency", const char* Caption = "Наличие мест перевозки") {
    AnswerModalFormsYes(Told);
    Client = std::make_unique<TClientOnStandIn>(User);
    if (!Client->Started()) return false;
    View = OpenTransportView(*Client, Caption);
    if (!View) return false;
    // The desktop's window: its navigation bar beside the view.
    View->window()->resize(Width + 240, Height + 60);
    QApplication::processEvents();
    return true;
  }
  // A route stated on the parameter page: the transport type, then its points (each offered by
  // the one before).
  void ChooseRoute(int Type, int From, int To) {
    for (auto [Name, Id, List] : {std::tuple{"TransportTypeId", Type, &View->TransportTypes},
                                  std::tuple{"DeparturePointId", From, &View->DeparturePoints},
                                  std::tuple{"ArrivalPointId", To, &View->ArrivalPoints}}) {
      ASSERT_TRUE(List->Holds(Variant(Id))) << Name << " " << Id;
      SetParam(View, Name, Variant(Id));
    }
  }
  // Air (1) from Moscow (11) to Sochi (7).
  void ChooseMoscowSochi() { ChooseRoute(1, 11, 7); }
  // The seat boards of Moscow - Sochi from 20 to 31 July 2027, both ways, of the tour "Сочи: море и
  // горы" (10), shown as the user moves to the view page.
  void ShowJulyBoards() {
    SetParam(View, "TourId", Variant(10));
    ChooseMoscowSochi();
    SetParam(View, "BeginDate", Date(46588));
    SetParam(View, "EndDate", Date(46599));
    SetParam(View, "IsAround", Variant(true));
    ASSERT_TRUE(View->SetActivePage(View->tsView)) << ::testing::PrintToString(Told);
  }
  // The first day from FromDay on with seats to pick in a direction's board, picked; -1 when none.
  int PickDay(bool Back, int FromDay) {
    for (int Line = 0; Line < View->Board->RowCount(Back); ++Line)
      for (int D = FromDay; D < View->Board->DayCount(); ++D)
        if (View->Board->Choose(Back, Line, D)) return D;
    return -1;
  }

  std::vector<std::string> Told;
  std::unique_ptr<TClientOnStandIn> Client;
  TvkoTranspPlacesAvailabilityViewFrame* View = nullptr;
};

// September's economy seats to Sochi are paid at the airport: the one-way offers on such a day carry
// the on-arrival mark and its hint, the return trip's columns stay hidden, and so do the time limits
// (no offer of the day is a remote trip's).
TEST_F(TranspAvailabilityEndToEnd, SeatsPaidOnArrivalAreMarkedAmongTheOffers) {
  ASSERT_TRUE(OpenView(1100, 700));
  FailUnansweredModalForms();
  View->rbTranspTableView->setChecked(true);
  ChooseMoscowSochi();
  SetParam(View, "IsAround", Variant(false));
  SetParam(View, "BeginDate", Date(46637));
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(1);
  View->Search();
  QTableWidget* G = View->Cache->gvOffer;
  ASSERT_GT(View->Cache->OfferCount(), 1);
  int Marked = 0, MarkColumn = -1, LimitColumn = -1;
  for (int C = 0; C < G->columnCount(); ++C) {
    if (G->horizontalHeaderItem(C)->text() == QString::fromUtf8("₽")) MarkColumn = C;
    if (G->horizontalHeaderItem(C)->text() == QString::fromUtf8("Срок бронирования")) LimitColumn = C;
    const QString Header = G->horizontalHeaderItem(C)->text();
    if (Header.endsWith(QString::fromUtf8("обратно"))) {
      EXPECT_TRUE(G->isColumnHidden(C)) << Header.toStdString();
    }
  }
  ASSERT_GE(MarkColumn, 0);
  ASSERT_GE(LimitColumn, 0);
  EXPECT_TRUE(G->isColumnHidden(LimitColumn));
  for (int R = 0; R < G->rowCount(); ++R)
    if (const QTableWidgetItem* I = G->item(R, MarkColumn); I && I->text() == QString::fromUtf8("₽")) {
      ++Marked;
      EXPECT_EQ(I->toolTip().toStdString(), "Оплата на месте");
    }
  // One quota of the day is paid on arrival, the others are paid to the operator.
  EXPECT_EQ(Marked, 1);
  EXPECT_LT(Marked, G->rowCount());
  G->setCurrentCell(0, 0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityViewOnArrival").empty());
}

TEST_F(TranspAvailabilityEndToEnd, TheWeeksCheaperPricesRetargetTheSearch) {
  ASSERT_TRUE(OpenView(1100, 700));
  FailUnansweredModalForms();
  EXPECT_NE(dynamic_cast<TzepTranspPlacesAvailabilityViewFrame*>(View), nullptr) << "the agency's page";
  // The offers on a date.
  View->rbTranspTableView->setChecked(true);
  EXPECT_FALSE(View->Cache->isHidden());
  EXPECT_TRUE(View->Board->isHidden());
  EXPECT_EQ(View->vkcDateFromTillBx->lDateFrom->text(), "Дата отправления:");
  // Air from Moscow to Sochi, there on 24 July 2027 and back on 27 July, two adults; the offers
  // show as the user moves to the view page.
  SetParam(View, "TourId", Variant(10));
  ChooseMoscowSochi();
  SetParam(View, "IsAround", Variant(true));
  SetParam(View, "BeginDate", Date(46592));
  SetParam(View, "EndDate", Date(46595));
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(2);
  ASSERT_TRUE(View->SetActivePage(View->tsView)) << ::testing::PrintToString(Told);
  ASSERT_GT(View->Cache->OfferCount(), 0);
  EXPECT_EQ(Amount(View->Cache->GetMinCost()), 34000);
  // The sale's days make a round trip at 28 000 that week.
  EXPECT_EQ(Amount(View->CheaperPrice()), 28000);
  EXPECT_TRUE(View->pCheaperOfferFound->isVisibleTo(View));
  EXPECT_TRUE(View->lCheaperOfferFound->text().startsWith(
      "В недельном диапазоне найдены более дешёвые предложения перевозки. Минимальная цена от 28"));
  View->Cache->gvOffer->setCurrentCell(0, 0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityView").empty());

  // The dynamics: the offer's round trip chosen at start, the cheapest pair taken instead.
  View->RunDialog = [](TvkoTranspOfferPriceDynamicDialog& D) {
    EXPECT_EQ(D.pcTrips->currentWidget(), D.tsRoudTrips);
    EXPECT_TRUE(D.Selection().RoundTripChosen);
    EXPECT_EQ(std::floor(D.Selection().OutboundDate), 46592);
    EXPECT_EQ(std::floor(D.Selection().ReturnDate), 46595);
    EXPECT_EQ(D.GetTotalCost().Value / Currency::Scale, 34000);
    EXPECT_EQ(D.dgTourists->rowCount(), 1);
    EXPECT_EQ(D.dgTourists->item(0, 1)->text(), "2");
    EXPECT_TRUE(D.lThere->text().startsWith("Туда: Рейс SU1136")) << D.lThere->text().toStdString();
    EXPECT_TRUE(D.lBack->text().startsWith("Обратно: Рейс SU1137")) << D.lBack->text().toStdString();
    // The one-way lists: a return before the chosen outbound day cannot be ticked once one-way.
    EXPECT_EQ(D.TripCount(TvkoDynamicsList::Outbound), 7);
    EXPECT_EQ(D.TripCount(TvkoDynamicsList::Return), 7);
    // Round trips cheapest first: 22 (or 23) July out, 26 July back.
    EXPECT_TRUE(D.SelectTrip(TvkoDynamicsList::Round, 0, true));
    EXPECT_EQ(std::floor(D.Selection().OutboundDate), 46590);
    EXPECT_EQ(std::floor(D.Selection().ReturnDate), 46594);
    EXPECT_EQ(D.GetTotalCost().Value / Currency::Scale, 28000);
    EXPECT_TRUE(D.lTotalCost->text().startsWith("Общая стоимость: 28")) << D.lTotalCost->text().toStdString();
    EXPECT_TRUE(D.bOK->isEnabled());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspPriceDynamicsRound").empty());
    D.pcTrips->setCurrentWidget(D.tsOneWayTrips);
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspPriceDynamicsOneWay").empty());
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(View->ShowPriceDynamics());
  EXPECT_EQ(DayOf(View->Param("BeginDate")), 46590);
  EXPECT_EQ(DayOf(View->Param("EndDate")), 46594);
  EXPECT_TRUE(View->IsRoundTrip());
  EXPECT_EQ(Amount(View->Cache->SelectedOfferValue("Cost")), 28000);
  EXPECT_DOUBLE_EQ(std::floor(View->Cache->SelectedOfferValue("BackDepartureDatetime").AsDouble()), 46594);
  // Now the cheapest of the week: no cheaper price told.
  EXPECT_FALSE(View->pCheaperOfferFound->isVisibleTo(View));

  // A one-way search's dynamics: no return list and no round trips, a lower dialog; a return
  // chosen alone turns the route round.
  SetParam(View, "IsAround", Variant(false));
  EXPECT_TRUE(View->Param("EndDate").IsNull()) << "a one-way offer has no return date";
  EXPECT_TRUE(View->vkcDateFromTillBx->deDateTill->Properties()->ReadOnly());
  SetParam(View, "BeginDate", Date(46592));
  View->Search();
  ASSERT_GT(View->Cache->OfferCount(), 0);
  EXPECT_EQ(Amount(View->CheaperPrice()), 15800);
  View->Cache->gvOffer->setCurrentCell(0, 0);
  View->RunDialog = [](TvkoTranspOfferPriceDynamicDialog& D) {
    EXPECT_FALSE(D.pnlBack->isVisibleTo(&D));
    EXPECT_FALSE(D.lBack->isVisibleTo(&D));
    EXPECT_EQ(D.height(), 435);
    EXPECT_TRUE(D.Selection().IsOnlyOutboundSelected());
    // The sale's day (second card) instead.
    EXPECT_TRUE(D.SelectTrip(TvkoDynamicsList::Outbound, 1, true));
    EXPECT_EQ(D.GetTotalCost().Value / Currency::Scale, 15800);
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(View->ShowPriceDynamics());
  EXPECT_EQ(DayOf(View->Param("BeginDate")), 46590);
  EXPECT_FALSE(View->IsRoundTrip());
  EXPECT_EQ(Amount(View->Cache->SelectedOfferValue("Cost")), 15800);
}

TEST_F(TranspAvailabilityEndToEnd, ThePeriodsSeatBoardsShowBothWaysAndATripIsPickedInEach) {
  ASSERT_TRUE(OpenView(1200, 760));
  // The seats over a period are the view's first presentation.
  EXPECT_TRUE(View->rbTranspAvailabilityView->isChecked());
  EXPECT_FALSE(View->Board->isHidden());
  EXPECT_TRUE(View->Cache->isHidden());
  EXPECT_FALSE(View->vkcTouristTypesEditBox->isVisibleTo(View));
  EXPECT_EQ(View->vkcDateFromTillBx->lDateFrom->text(), "Дата с:");
  ShowJulyBoards();
  EXPECT_TRUE(View->Board->cbTurnAround->isChecked());
  ASSERT_TRUE(Told.empty()) << Told.front();
  EXPECT_EQ(View->OfferSearchKey().size(), 38u) << "the search's key";
  ASSERT_GT(View->Board->RowCount(false), 0);
  ASSERT_GT(View->Board->RowCount(true), 0);
  // The twelve days searched and the default three days either side.
  EXPECT_EQ(View->Board->DayCount(), 18);
  EXPECT_DOUBLE_EQ(View->BoardBegin(), 46585);
  EXPECT_EQ(View->eBeginDate->date(), Day(46588));
  EXPECT_EQ(View->eEndDate->date(), Day(46599));
  EXPECT_EQ(View->seAdditionalDays->value(), 3);
  EXPECT_EQ(View->Board->lThere->text().left(12), "Рейсы туда: ");
  EXPECT_TRUE(View->Board->lBack->text().startsWith("Рейсы обратно: "));
  // The first day of each direction with seats to pick.
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  TvkoTripRecord Out, Ret;
  // A round trip without its return is not booked.
  EXPECT_FALSE(View->ChosenTrips(Out, Ret));
  ASSERT_EQ(Told.size(), 1u);
  EXPECT_EQ(Told[0], "Выберите рейс обратно!");
  Told.clear();
  ASSERT_GE(PickDay(true, There + 1), 0);
  ASSERT_TRUE(View->ChosenTrips(Out, Ret));
  EXPECT_TRUE(Told.empty());
  EXPECT_EQ(Out.SearchToken, View->OfferSearchKey());
  EXPECT_DOUBLE_EQ(std::floor(Out.Date.AsDouble()), 46585 + There);
  EXPECT_GT(Ret.Date.AsDouble(), Out.Date.AsDouble());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityPeriodView").empty());
  // One way (the view page's own box): only the outbound trip.
  View->Board->cbTurnAround->setChecked(false);
  EXPECT_FALSE(View->IsRoundTrip());
  EXPECT_FALSE(View->Board->gBack->isVisibleTo(View));
  ASSERT_TRUE(View->ChosenTrips(Out, Ret));
  EXPECT_FALSE(Ret.IsValid());
  // Without prices for the customer the boards are not searched.
  auto Unpriced = std::make_shared<TzepEnvironment>();
  Unpriced->Load(TGUID{}, R"(<Environment><Variables TouragencyId="3"/></Environment>)");
  std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
  SetVkoEnvironment(Unpriced);
  EXPECT_THROW(View->SearchBoards(), std::exception);
  SetVkoEnvironment(Own);
}

// Without a tour the outbound trip picked keeps the return board to the trips paired with it (the
// tour points' outbound and return trips); a double click on a cell shows its trip's stops that day;
// a round trip's boards scroll their days together.
TEST_F(TranspAvailabilityEndToEnd, TheOutboundTripPickedKeepsTheReturnBoardToItsPairs) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseMoscowSochi();
  SetParam(View, "BeginDate", Date(46588));
  SetParam(View, "EndDate", Date(46648));
  SetParam(View, "IsAround", Variant(true));
  // No tour: the page is shown as it stands (moving there asks for a tour).
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  QApplication::processEvents();
  ASSERT_TRUE(Told.empty()) << Told.front();
  const int32_t Returns = View->Board->gBack->RowCount();
  ASSERT_GT(Returns, 0);
  EXPECT_TRUE(View->ReturnFilterTripId().IsNull());
  // The user clicks the first outbound day with seats.
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  TgarBoardView* Out = View->Board->gThere;
  int32_t Line = 0;
  while (Line < View->Board->RowCount(false) && !View->Board->Choose(false, Line, There)) ++Line;
  ASSERT_LT(Line, Out->RowCount());
  EXPECT_TRUE(View->ReturnFilterTripId().IsNull()) << "not picked by the user yet";
  QTest::mouseClick(Out->viewport(), Qt::LeftButton, {},
                    QPoint(Out->ColumnLeft(There) + Out->ColumnWidth / 2, Out->RowTop(Line) + Out->RowHeight(Line) / 2));
  ASSERT_TRUE(View->Board->Chosen(false).IsValid());
  EXPECT_EQ(VarToIntOrZero(View->ReturnFilterTripId()), 501);
  EXPECT_TRUE(View->cdsTourPointBackTrip->IsLoaded());
  // SU1137 flies back as the pair of SU1136: its lines stay.
  EXPECT_EQ(View->Board->gBack->RowCount(), Returns);
  for (int32_t R = 0; R < Returns; ++R) EXPECT_TRUE(View->Board->gBack->RowAt(R).Texts.at(0).startsWith("SU1137"));
  // The picked cell's trip on its day.
  int Stops = -1;
  View->RunTripDetails = [&](TvkoTranspReservationBoardTripDetailDialog& D) {
    Stops = D.Grid->rowCount();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspTripDetails").empty());
  };
  ASSERT_TRUE(View->ShowTripDetails(false));
  EXPECT_GT(Stops, 0);
  EXPECT_FALSE(View->ShowTripDetails(true)) << "no return day picked";
  // The days of both boards move together.
  View->Board->gThere->horizontalScrollBar()->setValue(View->Board->gThere->horizontalScrollBar()->maximum());
  EXPECT_GT(View->Board->gThere->LeftPos(), 0);
  EXPECT_EQ(View->Board->gBack->LeftPos(), View->Board->gThere->LeftPos());
}

TEST_F(TranspAvailabilityEndToEnd, BothLegsPickedOnTheBoardsAreBookedIntoANewBookWhoseEditorOpens) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  ASSERT_GE(PickDay(true, There + 1), 0);
  EXPECT_TRUE(View->Board->bReserve->isVisibleTo(View));
  // The view's wait window keeps the desktop disabled a moment after its data came.
  ASSERT_TRUE(WaitUntil([&] { return View->window()->isEnabled(); }));
  EXPECT_TRUE(View->Board->bReserve->isEnabled());
  int Handed = 0;
  View->OpenBookedBook = [&, Open = View->OpenBookedBook](const Variant& Packet, int32_t CustomerType) {
    ++Handed;
    Open(Packet, CustomerType);
  };
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    // The offers first, the header page beside them.
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsReservation);
    EXPECT_EQ(D.pcMain->tabText(0), "Оформление заказа");
    EXPECT_EQ(D.pcMain->tabText(1), "Стоимость заказа >>");
    EXPECT_TRUE(D.cbAround->isChecked()) << "the round trip's fares";
    EXPECT_TRUE(OrderAdults(D, false, 2));
    EXPECT_TRUE(OrderAdults(D, true, 2));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationRegistryOffers").empty());
    // The header: the board's route fixed, the tour carrying both trips taken with its point, the
    // trips' days, a row per seat ordered.
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    EXPECT_EQ(D.epTransporttypeid->currentData().toInt(), 1);
    EXPECT_FALSE(D.epTransporttypeid->isEnabled());
    EXPECT_EQ(D.epDeparturePointId->currentData().toInt(), 11);
    EXPECT_EQ(D.epArrivalPointId->currentData().toInt(), 7);
    EXPECT_TRUE(D.eIsaround->isChecked());
    EXPECT_EQ(VarToIntOrZero(E->TourId()), 10) << "Сочи: море и горы carries trips 501 and 502";
    EXPECT_EQ(E->Tours.Keys(), std::vector<int32_t>{10}) << "only that tour";
    EXPECT_EQ(VarToIntOrZero(E->TourPointId()), 4);
    EXPECT_EQ(E->TourPoints.Keys(), std::vector<int32_t>{4}) << "the flight's point only";
    EXPECT_EQ(E->epTourpointid->EditingText(), "Перелёт Москва - Сочи");
    EXPECT_EQ(E->deDateFrom->date(), Day(46585 + There));
    EXPECT_TRUE(E->deDateFrom->isReadOnly());
    EXPECT_EQ(E->seTouristcount->value(), 2);
    EXPECT_FALSE(E->pBuyer->isVisibleTo(&D)) << "the agency books for itself";
    // Without a tour point the booking is refused on the header page.
    E->epTourpointid->SetEditValueAsTyped(Variant::Null(), true);
    D.pcMain->setCurrentWidget(D.tsReservation);
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_NE(D.result(), int(QDialog::Accepted));
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsOrderBookParams);
    EXPECT_EQ(Told.size(), 1u);
    if (!Told.empty()) {
      EXPECT_EQ(Told[0].rfind(RequiredValueText, 0), 0u) << Told[0];
    }
    Told.clear();
    E->epTourpointid->SetEditValueAsTyped(Variant(4), true);
    // Their birth dates given in the header go with them (the book's checks want adults' ages).
    E->SetTouristData(0, "Сидоров Илья", Variant(EncodeDate(1980, 3, 15)), "");
    E->SetTouristData(1, "Сидорова Ольга", Variant(EncodeDate(1982, 7, 20)), "");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationRegistryHeader").empty());
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_TRUE(Told.empty()) << Told.front();
    return D.result();
  };
  QTest::mouseClick(View->Board->bReserve, Qt::LeftButton);
  FailUnansweredModalForms();
  ASSERT_EQ(Handed, 1);
  // The booked book opens in a new book's editor, not yet stored: the seats are held for it.
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  QApplication::processEvents();
  ASSERT_TRUE(Editor->GetDataFrame()->IsEditing());
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  const Variant DocNumber = Header->FieldByName("DocNumber")->Value();
  ASSERT_GT(VarToIntOrZero(DocNumber), 0);
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TourId")->Value()), 10);
  EXPECT_EQ(Editor->vkoOrderBookCustomerBox->GetCustomerKind(), ckTouragency) << "the agency's own book";
  EXPECT_EQ(static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).ReservationIdsOfKind(102).size(), 2u)
      << "each leg's hold waits in the book";
  {
    TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_TRUE(Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}}).Rows.empty());
  }
  // In the low window the legs keep their information's height (scrolled), not squeezed captions.
  if (auto* Trip = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox()))
    for (auto* Leg : {Trip->vkoOrderBookTranspOrderLinkEditBoxNotBack, Trip->vkoOrderBookTranspOrderLinkEditBoxBack})
      EXPECT_GE(Leg->gfTop->height(), Leg->gfTop->minimumSizeHint().height());
  else
    ADD_FAILURE() << "the flight's box is not the current one";
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "TranspBookedOrderBookEditor").empty());
  // Saved in its editor, the book is stored with its orders, seats and tourists.
  std::vector<std::string> Checks;
  SetModalFormTestHook([&](TpulForm& F) {
    // The save's protocol of checks only warns (the tour's insurance is not ordered): the save goes on.
    if (auto* Log = dynamic_cast<TvkcLogDialog*>(&F)) {
      for (auto* V : Log->findChildren<QAbstractItemView*>())
        for (int R = 0; V->model() && R < V->model()->rowCount(); ++R)
          for (int C = 0; C < V->model()->columnCount(); ++C) Checks.push_back(V->model()->index(R, C).data().toString().toStdString());
      Log->bIgnore->click();
      return;
    }
    AnswerModalFormYes(F, Told);
  });
  Told.clear();
  ASSERT_TRUE(Editor->Apply()) << ::testing::PrintToString(Told);
  FailUnansweredModalForms();
  for (const std::string& T : Checks) EXPECT_EQ(T.find("не участвует ни в одном заказе"), std::string::npos) << T;
  {
    TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Saved = Db.Query("SELECT Id, TourId, TouragencyId, Status FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}});
    ASSERT_EQ(Saved.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Saved.Rows[0][1]), 10);
    EXPECT_EQ(VarToIntOrZero(Saved.Rows[0][2]), 3) << "the agency's own book";
    EXPECT_EQ(VarToIntOrZero(Saved.Rows[0][3]), 1);
    const std::vector<TAppServerParam> B = {{"b", Saved.Rows[0][0]}};
    const auto Orders = Db.Query("SELECT TripId, TourPointId, (SELECT COUNT(*) FROM vko_transporderseat s WHERE s.TranspOrderId = o.Id "
                                 "AND s.TouristId IS NOT NULL) FROM vko_transporder o WHERE OrderBookId = :b ORDER BY OrderNumber", B);
    ASSERT_EQ(Orders.Rows.size(), 2u);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][0]), 501);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[1][0]), 502);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][1]), 4);
    EXPECT_EQ(VarToIntOrZero(Orders.Rows[0][2]), 2) << "both tourists seated";
    const auto Names = Db.Query("SELECT FullName_multilanguage, BirthDate FROM vko_tourist WHERE OrderBookId = :b ORDER BY Id", B);
    ASSERT_EQ(Names.Rows.size(), 2u);
    EXPECT_NE(VarToStr(Names.Rows[0][0]).find("Сидоров Илья"), std::string::npos);
    EXPECT_DOUBLE_EQ(VarToFloatOrZero(Names.Rows[0][1]), 29295.0) << "15.03.1980";
  }
  Editor->window()->close();
}

// The view hosts the transport board box: the boards shown are the box's, loaded for the search
// stated with its +/- days, and the box asks the view as its owner for the order numbers, the round
// trip and the customer.
TEST_F(TranspAvailabilityEndToEnd, TheViewHostsTheBoardBoxThatLoadsTheBoardsAndAsksTheViewAsItsOwner) {
  ASSERT_TRUE(OpenView(1200, 760));
  EXPECT_EQ(View->GetReservationLoadBox(), View->BoardBox.get());
  EXPECT_FALSE(View->BoardBox->Loaded);
  ShowJulyBoards();
  TvkoTranspReservationBoardLoadBox& Box = *View->BoardBox;
  EXPECT_TRUE(Box.Loaded);
  EXPECT_EQ(Box.Board, View->Board);
  EXPECT_EQ(Box.Owner, static_cast<IvkoTranspReservationBoardOwner*>(View));
  const TvkoTranspReservationLoadBoxParams& P = Box.TranspParams();
  EXPECT_EQ(VarToIntOrZero(P.TourId), 10);
  EXPECT_EQ(VarToIntOrZero(P.TransportTypeId), 1);
  EXPECT_EQ(VarToIntOrZero(P.DeparturePointId), 11);
  EXPECT_EQ(VarToIntOrZero(P.ArrivalPointId), 7);
  EXPECT_EQ(P.AdditionalDays, 3);
  EXPECT_TRUE(P.RoundTrip);
  EXPECT_FALSE(P.TableView);
  EXPECT_TRUE(VarIsEmptyValue(P.BaggageValue)) << "the boards ask no baggage";
  EXPECT_FALSE(VarIsEmptyValue(P.PriceListId));
  EXPECT_DOUBLE_EQ(View->BoardBegin(), 46588 - 3);
  EXPECT_EQ(View->Board->DayCount(), 46599 - 46588 + 1 + 2 * 3);
  Variant Trip;
  std::string Text;
  EXPECT_FALSE(Box.GetTripOfMasterRow(Variant(-1), Trip, Text));
  ASSERT_GT(View->Board->RowCount(false), 0);
  // The owner's answers.
  IvkoTranspReservationBoardOwner& Owner = *View;
  EXPECT_EQ(Owner.GetOrderNumber(false), 1);
  EXPECT_EQ(Owner.GetOrderNumber(true), 2);
  EXPECT_TRUE(Owner.IsRoundTripAllowed());
  EXPECT_TRUE(Owner.IsTurnAround());
  TvkoCustomerData C;
  Owner.GetCustomerData(C);
  EXPECT_EQ(C.Customer.Kind, ckTouragency) << "the agency buys for itself";
  EXPECT_FALSE(VarIsEmptyValue(C.Customer.TouragencyId));
  EXPECT_FALSE(VarIsEmptyValue(C.PriceInfo.Currency.CurrencyId));
  // The round trip is written only while its editor may be changed.
  View->eIsaround->setEnabled(false);
  Owner.SetIsAround(false);
  EXPECT_TRUE(Owner.IsTurnAround());
  View->eIsaround->setEnabled(true);
  Owner.SetIsAround(false);
  EXPECT_FALSE(Owner.IsTurnAround());
}

// The June action (8) sells trips of June only: moving the trip dates to July clears it from the
// search, as the server no longer finds it for them.
TEST_F(TranspAvailabilityEndToEnd, ANewPeriodClearsAPromoActionTheServerNoLongerFindsForIt) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseMoscowSochi();
  SetParam(View, "BeginDate", Date(46545));
  SetParam(View, "EndDate", Date(46550));
  int Asked = 0;
  FindPromoActionHook() = [&](const Variant& Id, const std::string&, const TvkcPromoActionFilter& F) -> Variant {
    ++Asked;
    const double Begin = VarToDateOrNoDate(F.BeginDate).Value, End = VarToDateOrNoDate(F.EndDate).Value;
    return Begin >= 46539 && End <= 46568 ? Id : Variant::Null();
  };
  const std::shared_ptr<void> Reset(nullptr, [](void*) { FindPromoActionHook() = nullptr; });
  SetParam(View, "PromoActionId", Variant(8));
  EXPECT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()), 8);
  SetParam(View, "EndDate", Date(46560));
  EXPECT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()), 8) << "still June";
  const int Before = Asked;
  SetParam(View, "EndDate", Date(46592));
  EXPECT_GT(Asked, Before);
  EXPECT_TRUE(VarIsEmptyValue(View->vkcPromoActionBox->GetPromoActionId())) << "July is not the action's";
  EXPECT_TRUE(Told.empty()) << Told.front();
}

// "График платежей" of the seats picked on the boards: the server's schedule counts from the
// outbound day (30 and 14 days before it), its amounts of the seats' price.
TEST_F(TranspAvailabilityEndToEnd, ThePaymentScheduleOfTheSeatsPickedCountsFromTheOutboundDay) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  ASSERT_GE(PickDay(true, There + 1), 0);
  int Shown = 0;
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_TRUE(OrderAdults(D, false, 2));
    EXPECT_TRUE(OrderAdults(D, true, 2));
    D.RunPaymentSchedule = [&](TvkoPaymentScheduleDialog& S) {
      ++Shown;
      EXPECT_EQ(S.cdsPaymentSchedule.RecordCount(), 2);
      S.cdsPaymentSchedule.First();
      EXPECT_DOUBLE_EQ(DayOf(S.cdsPaymentSchedule.FieldByName("PaymentScheduleDate")->Value()), DayOf(D.OutboundTrip().Date) - 30);
      S.resize(520, 300);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&S, "TranspPaymentSchedule").empty());
    };
    D.bPaymentSchedule->click();
    EXPECT_TRUE(Told.empty()) << Told.front();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_EQ(Shown, 1);
}

// A card holder books both legs from his own page for his card's person: the book opens in the
// agency's editor under his card, his person the buyer.
TEST_F(TranspAvailabilityEndToEnd, ACardHolderBooksBothLegsForHisCardsPerson) {
  ASSERT_TRUE(OpenView(1200, 760, u"card", "Бронирование перевозки"));
  ASSERT_NE(dynamic_cast<TzepTranspPlacesAvailabilityViewFrame*>(View), nullptr) << "the agency's page";
  ShowJulyBoards();
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  ASSERT_GE(PickDay(true, There + 1), 0);
  ASSERT_TRUE(WaitUntil([&] { return View->window()->isEnabled(); }));
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_TRUE(OrderAdults(D, false, 1));
    EXPECT_TRUE(OrderAdults(D, true, 1));
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    EXPECT_TRUE(E->vkoOrderBookCustomerBox->PrivatePersonOnly) << "a card holder buys as a private person";
    EXPECT_EQ(VarToIntOrZero(E->vkoOrderBookCustomerBox->GetCustomerInfo().PhysicalPersonId), 1) << "his card's person";
    E->SetTouristData(0, "Картов Пётр", Variant(EncodeDate(1975, 5, 5)), "");
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_TRUE(Told.empty()) << Told.front();
    return D.result();
  };
  QTest::mouseClick(View->Board->bReserve, Qt::LeftButton);
  FailUnansweredModalForms();
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  EXPECT_TRUE(IsAgentClientFrame(Editor)) << "the agency's editor";
  ASSERT_TRUE(Editor->GetDataFrame()->IsEditing());
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("PersonalCardId")->Value()), 1) << "under his card";
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("PersonId")->Value()), 1);
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TouragencyId")->Value()), 0);
  EXPECT_EQ(static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).ReservationIdsOfKind(102).size(), 2u) << "both legs held";
  Editor->GetDataFrame()->Cancel();
  Editor->window()->close();
}

TEST_F(TranspAvailabilityEndToEnd, TheAgencysPageAndASubagencyWithoutItsOwnersBlocks) {
  struct TCase {
    const char* Variables;
    bool TouragencySent;
  };
  // The views are made in the agency's session, under the environments of the cases.
  ASSERT_TRUE(OpenView(1100, 700));
  const TCase Cases[] = {
      {R"(TouragencyId="3" ReservationOrgId="2")", true},
      {R"(TouragencyId="3" SubagencyId="8" ReservationOrgId="2" SubagencyAllowReserveInOwnerBlocks="0")", false},
      {R"(TouragencyId="3" SubagencyId="7" ReservationOrgId="2" SubagencyAllowReserveInOwnerBlocks="1")", true},
  };
  for (const TCase& C : Cases) {
    auto Env = std::make_shared<TzepEnvironment>();
    Env->Load(TGUID{}, std::string("<Environment><Variables ") + C.Variables + "/></Environment>");
    SetVkoEnvironment(Env);
    TzepTranspPlacesAvailabilityViewFrame View;
    EXPECT_EQ(View.GetToolbarFlags(), 12);
    EXPECT_EQ(View.GetSystemButtons(), 11);
    EXPECT_FALSE(View.KeepOnLeave()) << "no route chosen";
    EXPECT_EQ(VarIsEmptyValue(View.Cache->OnGetParams().TouragencyId), !C.TouragencySent) << C.Variables;
    // A customer without prices cannot search.
    try {
      View.Search();
      ADD_FAILURE() << "searched without prices";
    } catch (const std::exception& E) {
      EXPECT_STREQ(E.what(), TranspPricingSettingsText);
    }
  }
  // With prices the route is asked for first.
  auto Priced = std::make_shared<TzepEnvironment>();
  Priced->Load(TGUID{}, R"(<Environment><Variables TouragencyId="3" PriceListId="1" ExchangeRuleId="1" CurrencyId="1"/></Environment>)");
  SetVkoEnvironment(Priced);
  TzepTranspPlacesAvailabilityViewFrame View;
  try {
    View.Search();
    ADD_FAILURE() << "searched without a route";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), RequiredValueText);
  }
  SetVkoEnvironment(ZepEnvironment());
}

// The parameter page states the route: a departure's only arrival is taken, the ports of each
// town and the classes of the transport type are offered, and a tour keeps the types to its points.
// On a date a one-way trip has no return date, and more than 100 passengers are refused.
TEST_F(TranspAvailabilityEndToEnd, TheParameterPageStatesTheRouteWithItsPortsAndSeatClass) {
  ASSERT_TRUE(OpenView(1200, 760));
  FailUnansweredModalForms();
  EXPECT_EQ(View->GetServiceTypeId(), 2);
  EXPECT_EQ(VarToIntOrZero(View->Param("TourProductType")), 2);
  EXPECT_FALSE(View->IsRoundTrip());
  auto* Agent = dynamic_cast<TzepTranspPlacesAvailabilityViewFrame*>(View);
  ASSERT_NE(Agent, nullptr);
  EXPECT_FALSE(Agent->KeepOnLeave()) << "nothing stated yet";
  EXPECT_FALSE(Agent->IsForwardAllowed());
  EXPECT_TRUE(Agent->aForward->isVisible());
  EXPECT_FALSE(Agent->aBack->isVisible());
  // Only what is sold: air travel (the train is closed), tours that carry transport.
  EXPECT_EQ(View->TransportTypes.Count(), 1);
  EXPECT_TRUE(View->Tours.Holds(Variant(10)));
  EXPECT_FALSE(View->Tours.Holds(Variant(11))) << "a tour of stays only";
  ChooseRoute(1, 7, 11);
  // Sochi's only arrival is Moscow.
  SetParam(View, "ArrivalPointId", Variant::Null());
  SetParam(View, "DeparturePointId", Variant(11));
  EXPECT_TRUE(View->Param("ArrivalPointId").IsNull()) << "Moscow flies to three towns";
  SetParam(View, "DeparturePointId", Variant(7));
  EXPECT_EQ(VarToIntOrZero(View->Param("ArrivalPointId")), 11);
  // Moscow's airports of the type (Domodedovo is closed), Sochi's airport, the type's open classes.
  EXPECT_EQ(View->DeparturePorts.Count(), 1);
  EXPECT_TRUE(View->DeparturePorts.Holds(Variant(1)));
  EXPECT_EQ(View->ArrivalPorts.Count(), 1);
  EXPECT_TRUE(View->ArrivalPorts.Holds(Variant(3)));
  EXPECT_EQ(View->TransportClasses.Count(), 2);
  SetParam(View, "DeparturePortId", Variant(1));
  SetParam(View, "TransportClassId", Variant(2));
  // Another type: the towns, ports and classes of air travel go.
  SetParam(View, "TransportTypeId", Variant(2));
  for (const char* F : {"DeparturePointId", "ArrivalPointId", "DeparturePortId", "TransportClassId"})
    EXPECT_TRUE(View->Param(F).IsNull()) << F;
  SetParam(View, "TransportTypeId", Variant(1));
  // A tour: its flight point, and air travel only.
  SetParam(View, "TourId", Variant(10));
  EXPECT_EQ(VarToIntOrZero(View->Param("TourPointId")), 4);
  EXPECT_TRUE(View->TransportTypes.Holds(Variant(1)));
  EXPECT_EQ(View->TransportTypes.Count(), 1);
  EXPECT_EQ(View->DeparturePoints.Count(), 1) << "the tour flies from Moscow";
  ChooseMoscowSochi();
  SetParam(View, "BeginDate", Date(46592));
  EXPECT_FALSE(Agent->IsForwardAllowed()) << "the period's end is missing";
  SetParam(View, "EndDate", Date(46595));
  EXPECT_TRUE(Agent->IsForwardAllowed());
  EXPECT_TRUE(Agent->KeepOnLeave());
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityParams").empty());
  // On a date without the return the end date is cleared and locked.
  View->rbTranspTableView->setChecked(true);
  EXPECT_TRUE(View->Param("EndDate").IsNull());
  EXPECT_TRUE(View->vkcDateFromTillBx->deDateTill->Properties()->ReadOnly());
  EXPECT_EQ(View->vkcDateFromTillBx->lDateTill->text(), "Дата отправления обратно:");
  EXPECT_TRUE(View->gfBaggage->isVisibleTo(View));
  struct TCase {
    int Adults, Children;
    bool Passes;
  };
  for (const TCase& C : {TCase{60, 41, false}, TCase{60, 40, true}}) {
    View->vkcTouristTypesEditBox->seAdultQuantity->setValue(C.Adults);
    View->vkcTouristTypesEditBox->seChildQuantity->setValue(C.Children);
    std::string Ages;
    for (int I = 0; I < C.Children; ++I) Ages += (I ? "," : "") + std::string("7");
    View->vkcTouristTypesEditBox->teChildAges->setText(QString::fromStdString(Ages));
    try {
      View->ValidateParams();
      EXPECT_TRUE(C.Passes) << C.Adults << "+" << C.Children;
    } catch (const std::exception& E) {
      EXPECT_FALSE(C.Passes) << E.what();
      EXPECT_STREQ(E.what(), "Количество пассажиров не может превышать 100");
    }
  }
  Told.clear();
}

// The baggage boxes on a date: the Kaliningrad charter sells a hand-luggage fare (7 800) and fares
// with baggage (9 300 and up); what the boxes say narrows the offers of two adults.
TEST_F(TranspAvailabilityEndToEnd, TheBaggageBoxesNarrowTheOffersOnADate) {
  ASSERT_TRUE(OpenView(1200, 700));
  FailUnansweredModalForms();
  EXPECT_FALSE(View->gfBaggage->isVisibleTo(View)) << "the seats over a period carry no baggage";
  View->rbTranspTableView->setChecked(true);
  EXPECT_TRUE(View->gfBaggage->isVisibleTo(View));
  ChooseRoute(1, 11, 9);
  SetParam(View, "BeginDate", Date(46592));
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(2);
  struct TCase {
    QCheckBox* Box;
    int PlaceCount;
    int64_t MinCost;
  };
  const TCase Cases[] = {
      {nullptr, 1, 15600},
      {View->cbWithoutBaggageOnly, 1, 15600},
      {View->cbWithBaggageOnly, 1, 18600},
      {View->cbWithBaggagePlaces, 2, 18600},
  };
  for (const TCase& C : Cases) {
    for (QCheckBox* B : {View->cbWithBaggageOnly, View->cbWithoutBaggageOnly, View->cbWithBaggagePlaces}) B->setChecked(B == C.Box);
    View->eBaggagePlaceCount->setValue(C.PlaceCount);
    View->Search();
    const std::string Name = C.Box ? C.Box->objectName().toStdString() : "none";
    ASSERT_GT(View->Cache->OfferCount(), 0) << Name;
    EXPECT_EQ(Amount(View->Cache->GetMinCost()), C.MinCost) << Name;
    for (int R = 0; C.Box && R < View->Cache->OfferCount(); ++R) {
      View->Cache->gvOffer->setCurrentCell(R, 0);
      const int64_t Cost = Amount(View->Cache->SelectedOfferValue("Cost"));
      EXPECT_EQ(Cost == 15600, C.Box == View->cbWithoutBaggageOnly) << Name << " " << Cost;
    }
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityBaggage").empty());
}

TEST_F(TranspAvailabilityEndToEnd, TheBaggageBoxesExcludeEachOtherAndGiveTheBaggageValue) {
  ASSERT_TRUE(OpenView(1100, 700));
  TvkoTranspPlacesAvailabilityViewFrame& View = *this->View;
  View.rbTranspTableView->setChecked(true);
  EXPECT_FALSE(View.eBaggagePlaceCount->isEnabledTo(View.gfBaggage));
  View.cbWithBaggageOnly->setChecked(true);
  View.cbWithBaggagePlaces->setChecked(true);
  EXPECT_FALSE(View.cbWithBaggageOnly->isChecked());
  EXPECT_TRUE(View.eBaggagePlaceCount->isEnabledTo(View.gfBaggage));
  EXPECT_EQ(View.eBaggagePlaceCount->value(), 1);
  View.cbWithoutBaggageOnly->setChecked(true);
  EXPECT_FALSE(View.cbWithBaggagePlaces->isChecked());
  EXPECT_FALSE(View.eBaggagePlaceCount->isEnabledTo(View.gfBaggage));
  EXPECT_EQ(View.BaggageValue(), Variant(int32_t(0)));

  struct TCase {
    TvkoTranspBaggageChoice Choice;
    Variant Value;
  };
  auto Choice = [](bool Table, bool With, bool Without, bool Places) {
    TvkoTranspBaggageChoice C;
    C.TableView = Table, C.WithBaggageOnly = With, C.WithoutBaggageOnly = Without, C.WithBaggagePlaces = Places;
    C.PlaceCount = 2, C.Passengers = 3;
    return C;
  };
  const TCase Cases[] = {
      {Choice(false, true, false, false), Variant::Null()},
      {Choice(true, false, false, false), Variant::Null()},
      {Choice(true, true, false, false), Variant(int32_t(3))},
      {Choice(true, false, true, false), Variant(int32_t(0))},
      {Choice(true, false, false, true), Variant(int32_t(2))},
  };
  for (const TCase& C : Cases) {
    const Variant V = TranspBaggageValue(C.Choice);
    EXPECT_EQ(V.IsNull(), C.Value.IsNull());
    EXPECT_EQ(VarToIntOrZero(V), VarToIntOrZero(C.Value));
  }
}

TEST_F(TranspAvailabilityEndToEnd, ThePassengersBox) {
  TvkcTouristTypesEditBox Box;
  EXPECT_EQ(Box.GetTouristCount(), 1);
  EXPECT_FALSE(Box.teChildAges->isEnabled()) << "no children, no ages";
  Box.seAdultQuantity->setValue(2);
  Box.seChildQuantity->setValue(2);
  EXPECT_TRUE(Box.teChildAges->isEnabled());
  Box.teChildAges->setText("3 7");
  EXPECT_THROW(Box.CheckValues(), std::exception);
  Box.teChildAges->setText("3, 7");
  EXPECT_NO_THROW(Box.CheckValues());
  EXPECT_EQ(Box.GetTouristAges(), (std::vector<int32_t>{3, 7, -1, -1}));
  EXPECT_EQ(VarByteArrayBytes(Box.GetTouristAgeArray()), std::string_view("\x03\0\0\0\x07\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 16));
  EXPECT_EQ(Box.GetTouristCount(), 4);
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TouristTypesEditBox").empty());
  // Back to no children: the ages go.
  Box.seChildQuantity->setValue(0);
  EXPECT_TRUE(Box.teChildAges->text().isEmpty());
  Box.ClearValues();
  EXPECT_EQ(Box.GetTouristAges(), (std::vector<int32_t>{-1}));
}

// The seat class and the ports stated on the parameter page narrow what is searched: over a period
// the boards keep the class's lines, on a date the offers keep the class's seats, and a port no
// trip leaves from finds nothing. The passengers go as their ages (children's, then one -1 per
// adult).
TEST_F(TranspAvailabilityEndToEnd, TheSeatClassAndPortsNarrowTheBoardsAndTheOffers) {
  ASSERT_TRUE(OpenView(1200, 760));
  FailUnansweredModalForms();
  SetParam(View, "TourId", Variant(10));
  ChooseMoscowSochi();
  SetParam(View, "BeginDate", Date(46588));
  SetParam(View, "EndDate", Date(46599));
  auto BoardClasses = [this] {
    std::set<int32_t> Classes;
    TDataSet* Lines = GetNestedDataSet(View->Board->cdsBoard, "RBlines");
    for (Lines->First(); !Lines->Eof(); Lines->Next()) Classes.insert(VarToIntOrZero(Lines->FieldByName("TransportClassId")->Value()));
    return Classes;
  };
  View->SearchBoards();
  EXPECT_EQ(BoardClasses(), (std::set<int32_t>{1, 2}));
  SetParam(View, "TransportClassId", Variant(2));
  SetParam(View, "DeparturePortId", Variant(3));
  View->SearchBoards();
  EXPECT_EQ(BoardClasses(), (std::set<int32_t>{2})) << "business only";
  // Domodedovo (closed) has no flights: the editor would not offer it.
  SetParam(View, "DeparturePortId", Variant(7));
  View->SearchBoards();
  EXPECT_EQ(View->Board->RowCount(false), 0);
  EXPECT_TRUE(Told.empty()) << Told.front();

  View->rbTranspTableView->setChecked(true);
  SetParam(View, "DeparturePortId", Variant(3));
  SetParam(View, "TransportClassId", Variant::Null());
  SetParam(View, "BeginDate", Date(46592));
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(1);
  View->vkcTouristTypesEditBox->seChildQuantity->setValue(2);
  View->vkcTouristTypesEditBox->teChildAges->setText("5, 9");
  View->Search();
  const std::string Xml = View->Cache->SearchParamsXml();
  EXPECT_NE(Xml.find("Adults=\"1\""), std::string::npos) << Xml;
  EXPECT_NE(Xml.find("Children=\"2\""), std::string::npos) << Xml;
  EXPECT_NE(Xml.find("DeparturePortId=\"3\""), std::string::npos) << Xml;
  std::set<int32_t> Classes;
  for (int R = 0; R < View->Cache->OfferCount(); ++R) {
    View->Cache->gvOffer->setCurrentCell(R, 0);
    Classes.insert(VarToIntOrZero(View->Cache->SelectedOfferValue("TransportClassId")));
  }
  EXPECT_EQ(Classes, (std::set<int32_t>{1, 2}));
  SetParam(View, "TransportClassId", Variant(1));
  View->Search();
  ASSERT_GT(View->Cache->OfferCount(), 0);
  for (int R = 0; R < View->Cache->OfferCount(); ++R) {
    View->Cache->gvOffer->setCurrentCell(R, 0);
    EXPECT_EQ(VarToIntOrZero(View->Cache->SelectedOfferValue("TransportClassId")), 1);
    // Three passengers at the economy fare (no child fare on the route).
    EXPECT_EQ(Amount(View->Cache->SelectedOfferValue("Cost")) % 3, 0);
  }
  SetParam(View, "DeparturePortId", Variant(7));
  View->Search();
  EXPECT_EQ(View->Cache->OfferCount(), 0);
  EXPECT_TRUE(Told.empty()) << Told.front();
}

// With a tour (which moving to the view page asks for) the outbound trip picked leaves the return
// board as it stands: its trips are the tour's points' own.
TEST_F(TranspAvailabilityEndToEnd, WithATourTheOutboundTripPickedLeavesTheReturnBoardWhole) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  const int32_t Returns = View->Board->gBack->RowCount();
  ASSERT_GT(Returns, 0);
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  // The return grid is filtered only while no tour is chosen.
  View->OutboundTripChanged(View->Board->Chosen(false).TripId);
  EXPECT_TRUE(View->ReturnFilterTripId().IsNull());
  EXPECT_EQ(View->Board->gBack->RowCount(), Returns);
}

// The boards draw their seats as picture bars (caption style 3): the view loaded the board
// pictures, a seat on sale is the grey picture, one without seats the red one, the picked one the
// selection's.
TEST_F(TranspAvailabilityEndToEnd, TheSeatsAreBarsOfTheBoardPicturesOfTheirState) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  for (const int Picture : {1, 2, 4}) EXPECT_NE(qAlpha(PatternBitmap(Picture).pixel(16, 16)), 0) << "picture " << Picture;
  // The scale stands at the boards' own; the period shown is not typed into.
  EXPECT_EQ(View->tbDateColumnWidth->value(), View->Board->Grid(false).ColumnWidth);
  EXPECT_EQ(View->tbRowHeight->value(), std::max(17, View->Board->Grid(false).DefaultRowHeight()));
  for (const QDateEdit* E : {View->eBeginDate, View->eEndDate}) EXPECT_TRUE(E->isReadOnly());
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  for (const bool Back : {false, true}) {
    TvkoTranspReservationGrid& G = View->Board->Grid(Back);
    ASSERT_TRUE(G.CaptionClass);
    std::unique_ptr<TgarCaptionRect> Caption = G.CaptionClass();
    EXPECT_NE(dynamic_cast<TgarSizeblePictureRect*>(Caption.get()), nullptr) << Back;
    int OnSale = 0;
    for (int32_t I = 0; I < G.GetItemStorage()->Count(); ++I) {
      const auto* Seat = dynamic_cast<const TvkoTranspSeatItem*>(G.GetItemStorage()->GetItem(I));
      if (!Seat) continue;
      TgarDrawStyle S;
      Seat->GetDrawStyle(S);
      if (Seat->IsSelected()) {
        EXPECT_EQ(S.Bitmap, &PatternBitmap(2)) << Back;
      } else if (S.BrushColor == 0x808080) {
        EXPECT_EQ(S.Bitmap, &PatternBitmap(1)) << Back;
        ++OnSale;
      } else if (S.BrushColor == 0x0000FF) {
        EXPECT_EQ(S.Bitmap, &PatternBitmap(4)) << Back;
      }
    }
    EXPECT_GT(OnSale, 0) << Back;
  }
}

// The Antalya charter's seats are sold through its carrier's system: when another seller took its
// last seats while the user chose, the seat dialog tells that the boards will be read again and
// closes; the view then shows the day's seats as they are and picks that day again.
TEST_F(TranspAvailabilityEndToEnd, ACarrierWithoutSeatsLeftHasTheBoardsReadAgain) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseRoute(1, 11, 13);
  constexpr double July7 = 46575;
  SetParam(View, "BeginDate", Date(July7));
  SetParam(View, "EndDate", Date(July7 + 6));
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  ASSERT_EQ(View->Board->RowCount(false), 1);
  const int Day7 = int(July7 - View->BoardBegin());
  ASSERT_TRUE(View->Board->Choose(false, 0, Day7));
  ASSERT_TRUE(View->Board->Chosen(false).IsRemoting);
  const std::string Before = View->Board->CellText(false, 0, Day7);
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_TRUE(OrderAdults(D, false, 1));
    {
      // Another seller takes the charter's seats of the day.
      TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
      std::lock_guard G(Db.Lock());
      Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName) "
                 "VALUES (6, :d, 1, 30, 'other')",
                 {{"d", Variant(July7)}});
    }
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    return D.result();
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_EQ(Told, std::vector<std::string>{"Нет мест в удаленной системе. Таблица мест будет обновлена."});
  EXPECT_NE(View->Board->CellText(false, 0, Day7), Before) << "the day's seats read again";
  Told.clear();
}

// A charter whose seats another seller took before the dialog opened: the user is told, the dialog
// is not shown, and the boards are read again.
TEST_F(TranspAvailabilityEndToEnd, ACarrierWithoutSeatsAtOpeningShowsNoSeatDialog) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseRoute(1, 11, 13);
  constexpr double July7 = 46575;
  SetParam(View, "BeginDate", Date(July7));
  SetParam(View, "EndDate", Date(July7 + 6));
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  const int Day7 = int(July7 - View->BoardBegin());
  ASSERT_TRUE(View->Board->Choose(false, 0, Day7));
  ASSERT_TRUE(View->Board->Chosen(false).IsRemoting);
  {
    TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName) "
               "VALUES (6, :d, 1, 30, 'other')",
               {{"d", Variant(July7)}});
  }
  bool Shown = false;
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog&) {
    Shown = true;
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_FALSE(Shown);
  EXPECT_EQ(Told, std::vector<std::string>{"Нет мест в удаленной системе. Таблица мест будет обновлена."});
  EXPECT_TRUE(View->Board->Chosen(false).IsValid()) << "the day picked is chosen again";
  Told.clear();
}

// The seat dialog closed for a return trip (its fare needs one): the one-way search becomes a
// round trip, its return board shown for the user to pick the return.
TEST_F(TranspAvailabilityEndToEnd, AFareNeedingAReturnTripSwitchesTheRoundTripOn) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseRoute(1, 11, 7);
  SetParam(View, "BeginDate", Date(46575));
  SetParam(View, "EndDate", Date(46575 + 6));
  ASSERT_FALSE(View->IsRoundTrip());
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  ASSERT_TRUE(View->Board->Choose(false, 0, int(46575 - View->BoardBegin())));
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    D.CloseReason = TvkoTranspCloseReason::ChooseReturnTrip;
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_TRUE(View->IsRoundTrip());
  EXPECT_TRUE(View->Board->cbTurnAround->isChecked());
  EXPECT_TRUE(Told.empty()) << Told.front();
}

// While the seat dialog runs, the book's tourists under the Sochi flights' age rules (no seat
// below 2 years): an infant of one travels without a seat, an adult with one.
TEST_F(TranspAvailabilityEndToEnd, TheTouristsWithoutASeatAreCountedByTheTripSetsAges) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseMoscowSochi();
  constexpr double July7 = 46575;
  SetParam(View, "BeginDate", Date(July7));
  SetParam(View, "EndDate", Date(July7 + 6));
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  ASSERT_TRUE(View->Board->Choose(false, 0, int(July7 - View->BoardBegin())));
  EXPECT_EQ(View->GetNoSeatTouristCount(Variant(1)), 0) << "no booking runs";
  int Counted = -1, Unset = -1;
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_TRUE(OrderAdults(D, false, 2));
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    E->SetTouristData(0, "Сидоров Илья", Variant(EncodeDate(1980, 3, 15)), "");
    E->SetTouristData(1, "Сидорова Анна", Variant(EncodeDate(2026, 6, 1)), "");
    Counted = View->GetNoSeatTouristCount(Variant(1));
    Unset = View->GetNoSeatTouristCount(Variant::Null());
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_EQ(Counted, 1);
  EXPECT_EQ(Unset, 0);
  EXPECT_EQ(View->GetNoSeatTouristCount(Variant(1)), 0) << "the booking is over";
}

// The promo action of the search goes with both trips of a round trip to the seat dialog.
TEST_F(TranspAvailabilityEndToEnd, TheSearchsPromoActionGoesWithBothTrips) {
  ASSERT_TRUE(OpenView(1200, 760));
  ChooseMoscowSochi();
  SetParam(View, "IsAround", Variant(true));
  SetParam(View, "BeginDate", Date(46575));
  SetParam(View, "EndDate", Date(46582));
  SetParam(View, "PromoActionId", Variant(5));
  ASSERT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()), 5);
  View->pcParamView->setCurrentWidget(View->tsView);
  View->SearchBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  ASSERT_TRUE(View->Board->Choose(false, 0, int(46575 - View->BoardBegin())));
  ASSERT_TRUE(View->Board->Choose(true, 0, int(46582 - View->BoardBegin())));
  int Seen = 0;
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    ++Seen;
    EXPECT_TRUE(D.HasReturnTrip());
    EXPECT_EQ(D.OutboundTrip().PromoVerification.PromoActionId, 5);
    EXPECT_EQ(D.ReturnTrip().PromoVerification.PromoActionId, 5);
    EXPECT_TRUE(VarIsEmptyValue(D.OutboundTrip().BaggageFilter)) << "the boards ask no baggage";
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(View->Reserve());
  EXPECT_EQ(Seen, 1);
  EXPECT_TRUE(Told.empty()) << Told.front();
}

// Seats sold within the winter action (5, "WINTER") keep it on both orders of the book they made:
// in the new book's editor, stored with the save, and read again by an editor of the saved book.
TEST_F(TranspAvailabilityEndToEnd, ThePromoActionOfABookingStaysOnItsOrdersAfterTheSave) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  SetParam(View, "PromoActionId", Variant(5));
  ASSERT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()), 5);
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  ASSERT_GE(PickDay(true, There + 1), 0);
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_TRUE(OrderAdults(D, false, 2));
    EXPECT_TRUE(OrderAdults(D, true, 2));
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    E->epTourpointid->SetEditValueAsTyped(Variant(4), true);
    E->SetTouristData(0, "Сидоров Илья", Variant(EncodeDate(1980, 3, 15)), "");
    E->SetTouristData(1, "Сидорова Ольга", Variant(EncodeDate(1982, 7, 20)), "");
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_TRUE(Told.empty()) << Told.front();
    return D.result();
  };
  ASSERT_TRUE(View->Reserve()) << ::testing::PrintToString(Told);
  FailUnansweredModalForms();
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  // Each leg's promo, as the orders of an editor's book hold it.
  auto PromoOfLegs = [](TvkoOrderBookEditFrame& E) {
    std::vector<std::tuple<int, std::string, bool>> Out;
    TDataSet* Orders = GetTranspOrderDataSetOfFrame(&E.Book().BookFrame());
    if (!Orders) return Out;
    for (Orders->First(); !Orders->Eof(); Orders->Next())
      Out.emplace_back(VarToIntOrZero(Orders->FieldByName("PromoActionId")->Value()),
                       VarToTextDef(Orders->FieldByName("PromoCode")->Value(), ""),
                       VarIsEmptyValue(Orders->FieldByName("MemberId")->Value()));
    return Out;
  };
  const std::vector<std::tuple<int, std::string, bool>> Winter(2, {5, "WINTER", true});  // the action asks no member
  EXPECT_EQ(PromoOfLegs(*Editor), Winter);
  const Variant DocNumber = Editor->Book().BookFrame().GetDataSet()->FieldByName("DocNumber")->Value();
  std::vector<std::string> Checks;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* Log = dynamic_cast<TvkcLogDialog*>(&F)) {
      for (auto* V : Log->findChildren<QAbstractItemView*>())
        for (int R = 0; V->model() && R < V->model()->rowCount(); ++R)
          for (int C = 0; C < V->model()->columnCount(); ++C) Checks.push_back(V->model()->index(R, C).data().toString().toStdString());
      Log->bIgnore->click();
      return;
    }
    AnswerModalFormYes(F, Told);
  });
  ASSERT_TRUE(Editor->Apply()) << ::testing::PrintToString(Told) << ::testing::PrintToString(Checks);
  FailUnansweredModalForms();
  Variant BookId;
  {
    TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Saved = Db.Query("SELECT o.OrderBookId, o.PromoActionId, o.PromoCode, o.MemberId FROM vko_transporder o "
                                "JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE b.DocNumber = :n ORDER BY o.OrderNumber",
                                {{"n", DocNumber}});
    ASSERT_EQ(Saved.Rows.size(), 2u);
    for (const auto& R : Saved.Rows) {
      EXPECT_EQ(VarToIntOrZero(R[1]), 5);
      EXPECT_EQ(VarToTextDef(R[2], ""), "WINTER");
      EXPECT_TRUE(VarIsEmptyValue(R[3]));
    }
    BookId = Saved.Rows[0][0];
  }
  Editor->window()->close();
  auto Again = std::make_unique<TzepOrderBookEditFrame>();
  ASSERT_TRUE(Again->Edit(BookId, false));
  EXPECT_EQ(PromoOfLegs(*Again), Winter);
  Again->Close();
}

// The seat dialog's promo boxes start with the search's action (the return box shows the outbound
// one's and is not edited); the two links stand right of the outbound box's "Уточнить цены". The
// user drops the action in the outbound box: the booking's orders go without it.
TEST_F(TranspAvailabilityEndToEnd, TheSeatDialogsPromoBoxDecidesTheActionOfTheBooking) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  SetParam(View, "PromoActionId", Variant(5));
  ASSERT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()), 5);
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  ASSERT_GE(PickDay(true, There + 1), 0);
  int Seen = 0;
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    ++Seen;
    TvkcPromoActionPrecisePriceBox *Out = D.vkcPromoActionPrecisePriceBoxThere, *Back = D.vkcPromoActionPrecisePriceBoxBack;
    D.show();
    QApplication::processEvents();
    EXPECT_TRUE(Out->isVisible());
    EXPECT_TRUE(Back->isVisible());
    EXPECT_EQ(VarToIntOrZero(Out->GetPromoActionId()), 5);
    EXPECT_EQ(VarToIntOrZero(Back->GetPromoActionId()), 5);
    EXPECT_TRUE(Back->EditorsReadOnly());
    EXPECT_EQ(D.BookingPromo().PromoActionId, 5);
    const QRect Link = Out->lPresizePrice->geometry().translated(Out->mapTo(&D, QPoint()));
    const QRect Schedule = D.bPaymentSchedule->geometry().translated(D.bPaymentSchedule->parentWidget()->mapTo(&D, QPoint()));
    const QRect Terms = D.bAvoidConditions->geometry().translated(D.bAvoidConditions->parentWidget()->mapTo(&D, QPoint()));
    EXPECT_GE(Schedule.left(), Link.right() + 8);
    EXPECT_GE(Terms.left(), Schedule.right() + 16);
    EXPECT_EQ(Schedule.center().y() / 8, Link.center().y() / 8) << "one row";
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspSeatDialogPromoBoxes").empty());
    // Dropped outbound, dropped on the return leg too.
    Out->ClearPromoAction();
    EXPECT_TRUE(VarIsEmptyValue(Back->GetPromoActionId()));
    EXPECT_EQ(D.BookingPromo().PromoActionId, 0);
    EXPECT_TRUE(OrderAdults(D, false, 2));
    EXPECT_TRUE(OrderAdults(D, true, 2));
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    E->epTourpointid->SetEditValueAsTyped(Variant(4), true);
    E->SetTouristData(0, "Сидоров Илья", Variant(EncodeDate(1980, 3, 15)), "");
    E->SetTouristData(1, "Сидорова Ольга", Variant(EncodeDate(1982, 7, 20)), "");
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_TRUE(Told.empty()) << Told.front();
    return D.result();
  };
  ASSERT_TRUE(View->Reserve()) << ::testing::PrintToString(Told);
  EXPECT_EQ(Seen, 1);
  FailUnansweredModalForms();
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenEditor()) != nullptr; }, 30000));
  TDataSet* Orders = GetTranspOrderDataSetOfFrame(&Editor->Book().BookFrame());
  ASSERT_NE(Orders, nullptr);
  int Legs = 0;
  for (Orders->First(); !Orders->Eof(); Orders->Next(), ++Legs) {
    EXPECT_TRUE(VarIsEmptyValue(Orders->FieldByName("PromoActionId")->Value()) ||
                VarToIntOrZero(Orders->FieldByName("PromoActionId")->Value()) == 0);
    EXPECT_TRUE(VarToTextDef(Orders->FieldByName("PromoCode")->Value(), "").empty());
  }
  EXPECT_EQ(Legs, 2);
  Editor->GetDataFrame()->Cancel();
  Editor->window()->close();
}

// The points drop down the geography: only the countries, regions and areas that hold a town of
// the routes offered, and such towns; a country is not taken, a town is.
TEST_F(TranspAvailabilityEndToEnd, ThePointsDropDownTheGeographyOfTheRoutesOffered) {
  ASSERT_TRUE(OpenView(1200, 760));
  FailUnansweredModalForms();
  SetParam(View, "TransportTypeId", Variant(1));
  auto Shown = [](TgarCustomTreeLookupEdit* E) {
    E->DropDown();
    TgarLookupTreeList* T = E->TreeList();
    TgarTreeDBDataController* C = T->DataController();
    std::set<int64_t> Keys;
    std::function<void(int)> Walk = [&](int Parent) {
      const QModelIndex PI = Parent < 0 ? QModelIndex() : C->IndexOfRecord(Parent);
      const std::vector<int>& Children = C->ChildRecords(Parent);
      for (size_t Row = 0; Row < Children.size(); ++Row) {
        if (T->isRowHidden(int(Row), PI)) continue;
        Keys.insert(VarToInt64Def(C->GetRecordKey(Children[Row]), -1));
        Walk(Children[Row]);
      }
    };
    Walk(-1);
    return Keys;
  };
  constexpr int64_t Country = 10000000000LL, Region = 20000000000LL, Town = 40000000000LL;
  const std::set<int64_t> From = Shown(View->epDeparturePointId);
  View->epDeparturePointId->CloseUp(false);
  EXPECT_TRUE(From.count(Town + 11) && From.count(Region + 3) && From.count(Country + 1)) << "Moscow, its region, Russia";
  EXPECT_FALSE(From.count(Country + 2)) << "nothing flies from Turkey";
  EXPECT_FALSE(From.count(Town + 15)) << "nor from Krasnodar";
  EXPECT_TRUE(Shown(View->epArrivalPointId).empty()) << "no departure yet";
  View->epArrivalPointId->CloseUp(false);
  // A country is refused, Moscow taken.
  View->epDeparturePointId->DropDown();
  View->epDeparturePointId->NodeClicked(View->epDeparturePointId->TreeList()->DataController()->FindRecordIndexByKey(
      Variant(int64_t(Country + 1))));
  EXPECT_TRUE(View->Param("DeparturePointId").IsNull());
  View->epDeparturePointId->NodeClicked(View->epDeparturePointId->TreeList()->DataController()->FindRecordIndexByKey(
      Variant(int64_t(Town + 11))));
  EXPECT_EQ(VarToIntOrZero(View->Param("DeparturePointId")), 11);
  const std::set<int64_t> To = Shown(View->epArrivalPointId);
  EXPECT_TRUE(To.count(Town + 13) && To.count(Country + 2) && To.count(Town + 9) && To.count(Town + 7));
  EXPECT_FALSE(To.count(Region + 3)) << "Moscow flies not to Moscow";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View->epArrivalPointId->TreeList(), "TranspAvailabilityArrivalTree").empty());
  View->epArrivalPointId->CloseUp(false);
}

// On a date the offer chosen is booked: "Просмотр стоимости и оформление заказа" opens the seat
// dialog of a new book over the offer's trip, the tour searched for fixed on its header page.
TEST_F(TranspAvailabilityEndToEnd, TheOfferChosenOnADateIsBookedIntoANewBook) {
  ASSERT_TRUE(OpenView(1200, 760));
  View->rbTranspTableView->setChecked(true);
  SetParam(View, "TourId", Variant(10));
  ChooseMoscowSochi();
  SetParam(View, "IsAround", Variant(false));
  SetParam(View, "BeginDate", Date(46592));
  View->vkcTouristTypesEditBox->seAdultQuantity->setValue(1);
  ASSERT_TRUE(View->SetActivePage(View->tsView)) << ::testing::PrintToString(Told);
  ASSERT_TRUE(View->bOffersReservation->isVisibleTo(View));
  ASSERT_GT(View->Cache->OfferCount(), 0);
  View->Cache->gvOffer->setCurrentCell(-1, -1);
  EXPECT_FALSE(View->bOffersReservation->isEnabled()) << "no offer chosen";
  View->Cache->gvOffer->setCurrentCell(0, 0);
  EXPECT_TRUE(View->bOffersReservation->isEnabled());
  const int Searches = View->Cache->SearchCount();
  int Handed = 0;
  View->OpenBookedBook = [&](const Variant& Packet, int32_t) {
    ++Handed;
    EXPECT_FALSE(VarIsEmptyValue(Packet));
  };
  View->RunReservationDialog = [&](TvkoTranspReservationRegistryDialog& D) {
    EXPECT_EQ(VarToIntOrZero(D.OutboundTrip().TripId), 501);
    EXPECT_FALSE(D.HasReturnTrip());
    EXPECT_FALSE(D.OutboundTrip().SearchToken.empty()) << "the offer search's token";
    EXPECT_TRUE(VarIsEmptyValue(D.OutboundTrip().BaggageFilter)) << "no baggage asked for";
    EXPECT_EQ(D.OutboundTrip().PromoVerification.PromoActionId, 0) << "no promo action";
    if (D.ShownRows(false).empty()) {
      ADD_FAILURE() << "no seats offered";
      return 0;
    }
    D.SetQuantity(false, 0, 1);
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    EXPECT_EQ(VarToIntOrZero(E->TourId()), 10);
    EXPECT_FALSE(E->epTourId->isEnabled()) << "the tour searched for";
    E->SetTouristData(0, "Сидоров Илья", Variant(EncodeDate(1980, 3, 15)), "");
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    EXPECT_TRUE(Told.empty()) << Told.front();
    return D.result();
  };
  QTest::mouseClick(View->bOffersReservation, Qt::LeftButton);
  FailUnansweredModalForms();
  EXPECT_EQ(Handed, 1);
  EXPECT_GT(View->Cache->SearchCount(), Searches) << "the offers read again";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityOffersBooked").empty());
}

// A tour saved elsewhere reaches the view by the auto-refresh tag "vkc_Tour" (in any case): the tour
// points are read again, a tour still selling transport stays, one that no longer does is cleared
// with its point and leaves the tour list.
TEST_F(TranspAvailabilityEndToEnd, ATourThatNoLongerSellsTransportIsClearedWhenToursAreSavedElsewhere) {
  ASSERT_TRUE(OpenView(1100, 700));
  SetParam(View, "TourId", Variant(10));
  ASSERT_EQ(VarToIntOrZero(View->Param("TourPointId")), 4) << "its only transport point taken";
  Variant Keys = Variant::Null();
  BroadcastAutoRefresh(nullptr, "vkc_Tour", Keys, arkModified, false);
  EXPECT_EQ(VarToIntOrZero(View->Param("TourId")), 10) << "still sold";
  EXPECT_EQ(VarToIntOrZero(View->Param("TourPointId")), 4);
  {
    // The tour's flight point becomes an excursion point: the tour sells no transport now.
    TAppServerDatabase Db(Client->Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vkc_tourpoint SET ServiceTypeId = 100 WHERE Id = 4", {});
  }
  BroadcastAutoRefresh(nullptr, "VKC_TOUR", Keys, arkModified, false);
  EXPECT_TRUE(View->Param("TourId").IsNull());
  EXPECT_TRUE(View->Param("TourPointId").IsNull());
  EXPECT_FALSE(View->Tours.Holds(Variant(10)));
  EXPECT_TRUE(Told.empty()) << Told.front();
}

// "Обновить" reads the boards again through the board box with the "+/- дней" typed: a new search
// key, the days searched unchanged, the box's days and the boards' width follow. Coming back to the
// view page with the search unchanged reads nothing; a cell picked names its board row.
TEST_F(TranspAvailabilityEndToEnd, TheRefreshButtonReadsTheBoardsAgainThroughTheBoxWithThePlusMinusDays) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  const std::string First = View->OfferSearchKey();
  ASSERT_EQ(First.size(), 38u);
  EXPECT_EQ(View->BoardBox->GetAdditionalDays(), 3);
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  ASSERT_TRUE(View->SetActivePage(View->tsView)) << ::testing::PrintToString(Told);
  EXPECT_EQ(View->OfferSearchKey(), First) << "the same search is not read again";
  EXPECT_EQ(View->Board->DayCount(), 18);
  View->seAdditionalDays->setValue(1);
  QTest::mouseClick(View->btRefresh, Qt::LeftButton);
  ASSERT_TRUE(Told.empty()) << Told.front();
  EXPECT_EQ(View->BoardBox->GetAdditionalDays(), 1);
  EXPECT_EQ(View->Board->DayCount(), 14);
  EXPECT_DOUBLE_EQ(View->BoardBegin(), 46587);
  EXPECT_EQ(View->eBeginDate->date(), Day(46588));
  EXPECT_EQ(View->eEndDate->date(), Day(46599));
  EXPECT_EQ(View->seAdditionalDays->value(), 1);
  EXPECT_EQ(View->OfferSearchKey().size(), 38u);
  EXPECT_NE(View->OfferSearchKey(), First) << "a new search key for the boards read again";
  // The boards' grids know their direction.
  EXPECT_FALSE(View->Board->Grid(false).IsReturnGrid);
  EXPECT_TRUE(View->Board->Grid(true).IsReturnGrid);
  EXPECT_EQ(View->MasterRecordId, -1);
  // The user clicks the first outbound day with seats.
  const int There = PickDay(false, 0);
  ASSERT_GE(There, 0);
  TgarBoardView* Out = View->Board->gThere;
  int32_t Line = 0;
  while (Line < View->Board->RowCount(false) && !View->Board->Choose(false, Line, There)) ++Line;
  ASSERT_LT(Line, Out->RowCount());
  QTest::mouseClick(Out->viewport(), Qt::LeftButton, {},
                    QPoint(Out->ColumnLeft(There) + Out->ColumnWidth / 2, Out->RowTop(Line) + Out->RowHeight(Line) / 2));
  const TgarDateIntervalItem* Picked = View->Board->Grid(false).GetSelectedItem();
  ASSERT_NE(Picked, nullptr);
  EXPECT_EQ(View->MasterRecordId, Picked->RowId);
  // The row picked is an outbound one, but a tour is chosen: the return board is not filtered.
  EXPECT_TRUE(View->ReturnFilterTripId().IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityRefreshedPlusMinusDays").empty());
  // Without the box's data access the view has nothing to read the board from.
  IgarDataProviderTools* Tools = View->DataProviderTools;
  View->DataProviderTools = nullptr;
  try {
    View->GetDataProviderTools();
    ADD_FAILURE() << "no data provider tools";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Не установлен интерфейс IgarDataProviderTools");
  }
  View->DataProviderTools = Tools;
}

// Over a period the boards show the +/- days around the days searched: "Обновить" reads them with
// the days typed; the scale widens the days and heightens the rows of both boards.
TEST_F(TranspAvailabilityEndToEnd, TheBoardsPlusMinusDaysAndScale) {
  ASSERT_TRUE(OpenView(1200, 760));
  ShowJulyBoards();
  ASSERT_TRUE(Told.empty()) << Told.front();
  EXPECT_TRUE(View->pPeriod->isVisibleTo(View));
  EXPECT_EQ(View->Board->DayCount(), 18);
  View->seAdditionalDays->setValue(0);
  QTest::mouseClick(View->btRefresh, Qt::LeftButton);
  EXPECT_EQ(View->Board->DayCount(), 12);
  EXPECT_DOUBLE_EQ(View->BoardBegin(), 46588);
  View->seAdditionalDays->setValue(5);
  QTest::mouseClick(View->btRefresh, Qt::LeftButton);
  EXPECT_EQ(View->Board->DayCount(), 22);
  View->tbDateColumnWidth->setValue(40);
  View->tbRowHeight->setValue(30);
  for (TgarBoardView* B : {View->Board->gThere, View->Board->gBack}) {
    EXPECT_EQ(B->ColumnWidth, 40);
    ASSERT_GT(B->RowCount(), 0);
    EXPECT_EQ(B->RowHeight(0), 30);
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TranspAvailabilityBoardsScaled").empty());
  // The offers on a date have no period bar.
  View->rbTranspTableView->setChecked(true);
  EXPECT_FALSE(View->pPeriod->isVisibleTo(View));
}
