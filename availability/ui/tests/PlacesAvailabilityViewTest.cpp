// The tour's hotel places view: the trip start-date range box (its ends kept in order and within
// 50 days, its durations), the trip-date rule, the switch between the trip period and the start-date
// range with the controls below moving, the board's search parameters of both modes; and against the
// real stand-in, from the desktop: a tour's board holds only its hotels, a stay picked on it is booked
// into a new order book of the tour, whose editor opens.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <set>

#include "appserver/AppServerDatabase.h"
#include "availability/ui/tests/RegistryBookingTestKit.h"
#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"
#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "availability/ui/zepAbodeBlocksViewFrm.h"
#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"
#include "boards/grid/garAbstractDateGrid.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/bifDesktopTree.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protAvailability.h"
#include "protocol/protCustomerTypes.h"
#include "orders/model/vkoOrderKinds.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "framework/ui/garAppForm.h"
#include "tourism/ui/vkcDateFromTillBox.h"

namespace {

constexpr double June1 = 46539, June5 = 46543, June12 = 46550, July25 = 46593, July21 = 46589;
const Variant NullValue = Variant::Null();

Variant DayValue(double D) { return Variant(TDateTime(D)); }
double DayOf(const Variant& V) { return VarToDateOrNoDate(V).Value; }

}  // namespace

TEST(OrderBookPeriodBox, TheRangeKeepsItsEndsInOrderAndWithinFiftyDays) {
  TvkoOrderBookPeriodBox Box;
  int Changes = 0;
  Box.OnChanged = [&](QObject*) { ++Changes; };
  struct Case {
    Variant Begin, End;  // typed in this order (NullValue: left as it is)
    double ExpectedEnd;
  } Cases[] = {
      {DayValue(June1), DayValue(July25), July21},   // more than 50 days: begin + 50
      {DayValue(June12), DayValue(June5), June12},   // before the begin: the begin
      {DayValue(June1), DayValue(June12), June12},   // within: kept
  };
  for (const Case& C : Cases) {
    Box.Reset();
    Box.deBeginDate->SetEditValueAsTyped(C.Begin, true);
    Box.deEndDate->SetEditValueAsTyped(C.End, true);
    EXPECT_EQ(DayOf(Box.EndDate()), C.ExpectedEnd) << DayOf(C.End);
  }
  EXPECT_GT(Changes, 0);
  // An end cleared alone takes the begin typed next.
  Box.deEndDate->SetEditValueAsTyped(NullValue, true);
  Box.deBeginDate->SetEditValueAsTyped(DayValue(June5), true);
  EXPECT_EQ(DayOf(Box.EndDate()), June5);
  Box.Reset();
  EXPECT_TRUE(Box.BeginDate().IsNull());
  EXPECT_EQ(VarToIntDef(Box.MinDuration(), 0), 10);
  EXPECT_EQ(VarToIntDef(Box.MaxDuration(), 0), 14);
}

TEST(OrderBookPeriodBox, DurationsAreInOrderAndAtMostFiftyDaysApart) {
  TvkoOrderBookPeriodBox Box;
  struct Case {
    int Min, Max;
    const char* Error;
  } Cases[] = {{10, 14, nullptr}, {15, 14, DurationOrderText}, {1, 52, DurationSpreadText}, {1, 51, nullptr}, {7, 7, nullptr}};
  for (const Case& C : Cases) {
    Box.seMinDuration->SetEditValue(Variant(C.Min));
    Box.seMaxDuration->SetEditValue(Variant(C.Max));
    std::string Said;
    try {
      Box.CheckDurations();
    } catch (const EDatabaseError& E) {
      Said = E.what();
    }
    EXPECT_EQ(Said, C.Error ? C.Error : "") << C.Min << "-" << C.Max;
  }
  struct Text {
    Variant Days;
    const char* Shown;
  } Texts[] = {{Variant(1), "1 сутки"}, {Variant(3), "3 суток"}, {Variant(10), "10 суток"}, {Variant(21), "21 сутки"}, {NullValue, ""}};
  for (const Text& T : Texts) EXPECT_EQ(TvkoOrderBookPeriodBox::DurationText(T.Days), T.Shown);
}

TEST(PlacesAvailabilityView, TheTripDateRule) {
  // Tour valid from 1 June to 30 September 2027, no event or season.
  const Variant Tour = VarArrayOf({DayValue(June1), DayValue(46660), NullValue, NullValue});
  struct Case {
    bool TourChosen;
    bool IsBegin;
    double Date;
    Variant Begin;
    bool PastForbidden;
    bool EditorValid;  // the editor's own verdict
    bool Valid;
    const char* Text;
    Variant PutBack;
  } Cases[] = {
      {true, true, June5, NullValue, true, true, true, "", NullValue},
      {true, true, June1 - 3, NullValue, true, true, false, TourDateText, DayValue(June1)},
      {true, true, -700000, NullValue, true, true, true, "", NullValue},           // no date: no check
      {true, true, June5 - 400, NullValue, false, true, false, TourDateText, DayValue(June1)},
      {false, true, June1 - 400, NullValue, false, true, true, "", NullValue},      // past allowed, no tour
      {false, true, June1 - 400, NullValue, true, true, false, TourDateText, NullValue},  // before today
      {false, true, June5, NullValue, true, false, false, "", NullValue},           // the editor's own refusal stands
      {true, false, June12, DayValue(June5), true, true, true, "", NullValue},
      {true, false, June5 - 1, DayValue(June5), true, true, false, "", DayValue(June5)},  // an end before the begin
  };
  for (const Case& C : Cases) {
    TvkoTripDateCheck K;
    K.TourChosen = C.TourChosen;
    K.TourDates = Tour;
    K.FirstPeriodBegin = DayValue(June1);
    K.IsBegin = C.IsBegin;
    K.Begin = C.Begin;
    K.PastForbidden = C.PastForbidden;
    K.Today = June1 - 10;
    bool Valid = C.EditorValid;
    std::string Text;
    Variant PutBack = NullValue;
    CheckTripDate(K, C.Date, Valid, Text, PutBack);
    EXPECT_EQ(Valid, C.Valid) << C.Date;
    EXPECT_EQ(Text, C.Text) << C.Date;
    EXPECT_TRUE(VarSameValues(PutBack, C.PutBack)) << C.Date;
  }
}

// A trip date outside the tour is refused, and the begin of the tour's season period of today (the
// next one while today lies between two) is put back.
TEST(PlacesAvailabilityView, ADateOutsideTheTourPutsBackTheBeginOfItsSeasonPeriodOfToday) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAbodePlacesAvailabilityViewFrame View;
  View.DataFrameParams()->OpenParams();
  // «Сочи: море и горы» is sold in its season: 46174 to 46295 (two periods), then 46371 to 46660.
  struct Case {
    double Today, PutBack;
  } Cases[] = {{46200, 46174}, {46300, 46371}, {46400, 46371}};
  for (const Case& C : Cases) {
    View.Today = [Today = C.Today] { return Today; };
    SetParam(&View, "TourId", Variant::Null());
    SetParam(&View, "TourId", Variant(10));
    // The end date: no begin date to keep to, no past to refuse.
    TgarCustomEdit* E = View.vkcDateFromTillBx->deDateTill;
    Variant Value(TDateTime(46700));
    std::string Text;
    bool Error = false;
    E->Properties()->OnValidate(E, Value, Text, Error);
    EXPECT_TRUE(Error) << C.Today;
    EXPECT_EQ(Text, TourDateText) << C.Today;
    EXPECT_EQ(VarToDateOrNoDate(Value).Value, C.PutBack) << C.Today;
  }
}

TEST(PlacesAvailabilityView, TheStartDateRangeLiesOverThePeriodAndTheSearchTakesItsDates) {
  // The view reads its tours and hotels from the session's server.
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAbodePlacesAvailabilityViewFrame View;
  View.resize(900, 620);
  View.DataFrameParams()->OpenParams();
  View.show();
  QApplication::processEvents();
  // Period mode first, both switches on.
  EXPECT_TRUE(View.rbPeriod->isChecked());
  EXPECT_TRUE(View.cbNoZeroMode->isChecked());
  EXPECT_TRUE(View.cbWithByRequestMode->isChecked());
  EXPECT_TRUE(View.vkoOrderBookPeriodBox->isHidden());
  SetParam(&View, "HotelId", Variant(1));
  SetParam(&View, "BeginDate", DayValue(June1));
  SetParam(&View, "EndDate", DayValue(June12));
  View.cbNoZeroMode->setChecked(false);
  auto Params = [&View] {
    std::unique_ptr<TvkcResourceLoadBoxParams> P = View.GetLoadBoxParams();
    return std::unique_ptr<TvkoAbodeReservationLoadBoxParams>(dynamic_cast<TvkoAbodeReservationLoadBoxParams*>(P.release()));
  };
  auto P = Params();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->AdditionalDays, 3);
  EXPECT_EQ(DayOf(P->BeginDate), June1);
  EXPECT_EQ(DayOf(P->EndDate), June12);
  EXPECT_EQ(VarToIntOrZero(P->HotelId), 1);
  EXPECT_FALSE(P->NoZero);
  EXPECT_TRUE(P->WithByRequest);
  EXPECT_TRUE(VarIsEmptyValue(P->MinDuration));
  EXPECT_EQ(P->TouristAgeArray.size(), 8u) << "two adults";
  for (QLabel* L : {View.lHotelid, View.lTourpointid})
    EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString() << ": not clipped";
  EXPECT_LE(View.lHotelid->geometry().right(), View.epHotelid->x());
  // The customer box below the tourists, whole.
  EXPECT_TRUE(View.vkoOrderBookCustomerBox->isVisibleTo(&View));
  EXPECT_GE(View.vkoOrderBookCustomerBox->y(), View.vkcTouristTypesEditBox->geometry().bottom());
  EXPECT_GE(View.vkoOrderBookCustomerBox->height(), View.vkoOrderBookCustomerBox->sizeHint().height());
  EXPECT_FALSE(RenderWidgetToPng(&View, "PlacesAvailabilityParamsPeriod").empty());
  // The start-date range: shown over the period, the controls below moved down by the difference.
  const int HotelTop = View.epHotelid->y(), GroupHeight = View.gfPeriod->height();
  QTest::mouseClick(View.rbBeginDatePeriod, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(View.BeginDateMode());
  EXPECT_FALSE(View.vkoOrderBookPeriodBox->isHidden());
  EXPECT_TRUE(View.vkcDateFromTillBx->isHidden());
  const int Dy = View.vkoOrderBookPeriodBox->height() - View.vkcDateFromTillBx->height();
  EXPECT_GT(Dy, 0);
  EXPECT_EQ(View.epHotelid->y(), HotelTop + Dy);
  EXPECT_EQ(View.gfPeriod->height(), GroupHeight + Dy);
  EXPECT_TRUE(View.vkoOrderBookPeriodBox->BeginDate().IsNull()) << "the range shown starts empty";
  View.vkoOrderBookPeriodBox->deBeginDate->SetEditValueAsTyped(DayValue(June1), true);
  View.vkoOrderBookPeriodBox->deEndDate->SetEditValueAsTyped(DayValue(June5), true);
  P = Params();
  EXPECT_EQ(P->AdditionalDays, 0);
  EXPECT_EQ(DayOf(P->BeginDate), June1);
  EXPECT_EQ(DayOf(P->EndDate), June5) << "the last start: the stays' lengths are the durations'";
  EXPECT_EQ(VarToIntOrZero(P->MinDuration), 10);
  EXPECT_EQ(VarToIntOrZero(P->MaxDuration), 14);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&View, "PlacesAvailabilityParamsStartDates").empty());
  // Durations out of order keep the parameters.
  View.vkoOrderBookPeriodBox->seMinDuration->SetEditValue(Variant(15));
  EXPECT_THROW(View.ValidateParams(), EDatabaseError);
  // Back to the period: the controls return.
  QTest::mouseClick(View.rbPeriod, Qt::LeftButton);
  EXPECT_EQ(View.epHotelid->y(), HotelTop);
  EXPECT_EQ(View.gfPeriod->height(), GroupHeight);
  EXPECT_TRUE(View.DataFrameParams()->FieldByName("BeginDate")->IsNull()) << "the period shown again starts empty";
}

namespace {

// The view with the customer's organisation given (the Sochi branch, to which sale rule 3 does not sell).
class TSochiBranchView : public TvkoAbodePlacesAvailabilityViewFrame {
public:
  Variant GetCustomerOrgId() override { return Variant(3); }
};

}  // namespace

TEST(PlacesAvailabilityView, ACustomerKeepsOnlyATourItMayBuy) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TSochiBranchView View;
  View.DataFrameParams()->OpenParams();
  View.show();
  // The box writes the params: a touragency chosen is the search's customer.
  View.vkoOrderBookCustomerBox->rbTouragency->click();
  View.vkoOrderBookCustomerBox->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_EQ(VarToIntOrZero(View.DataFrameParams()->FieldByName("TouragencyId")->Value()), 3);
  EXPECT_EQ(View.GetCustomerInfo().Kind, ckTouragency);
  struct Case {
    int32_t Tour;
    bool Kept;
  } Cases[] = {{11, true}, {12, false}};  // 12 "Калининград" is sold under rule 3
  for (const Case& C : Cases) {
    SetParam(&View, "TourId", Variant(C.Tour));
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    View.CustomerChanged(TvkoCustomerInfo{});
    FailUnansweredModalForms();
    EXPECT_EQ(VarToIntOrZero(View.DataFrameParams()->FieldByName("TourId")->Value()), C.Kept ? C.Tour : 0) << C.Tour;
    EXPECT_EQ(Said, C.Kept ? std::vector<std::string>{} : std::vector<std::string>{"Тур недоступен для выбранного покупателя."}) << C.Tour;
  }
  // The tour editor offers the Sochi branch's customer only what it may buy; the operator's own
  // offices may buy both.
  EXPECT_TRUE(View.Tours.Holds(Variant(11)));
  EXPECT_FALSE(View.Tours.Holds(Variant(12)));
  TvkoAbodePlacesAvailabilityViewFrame Own;
  EXPECT_TRUE(Own.Tours.Holds(Variant(11)));
  EXPECT_TRUE(Own.Tours.Holds(Variant(12)));
}

namespace {

// "Наличие номеров проживания" (a card holder's "Бронирование проживания") opened from the desktop's
// menu: the desktop's frame then.
IbifExecutiveFrame* OpenHotelPlacesView(TClientOnStandIn& Client, const std::string& Caption = "Наличие номеров проживания") {
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = D ? NavItem(D, Caption) : nullptr;
  if (!Item) return nullptr;
  Item->click();
  return D->GetCurrentFrame();
}

// The hotel view without the search filters, by its class (the menu opens the extended one).
TvkoAbodePlacesAvailabilityViewFrame* OpenPlainHotelPlacesView(TClientOnStandIn& Client) {
  TbifDesktopForm* D = Client.Desktop();
  IbifExecutiveFrame* Page = nullptr;
  if (D) D->CreateExecutiveFrame("TvkoAbodePlacesAvailabilityViewFrame", Page, nullptr, nullptr);
  return Page ? dynamic_cast<TvkoAbodePlacesAvailabilityViewFrame*>(Page->GetFrame()) : nullptr;
}

// The board's items of the room category 12 that begin on 5 June and end on 12 June (null when the
// board lacks one).
std::pair<TvkcHotelDateIntervalItem*, TvkcHotelDateIntervalItem*> JuneStayItems(TvkoHotelReservationBoardDialog* Board,
                                                                                TvkoReservationBoardLoadBox* Box) {
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
      if (VarToIntOrZero(Box->LineValue(H->RowId, "RoomCategoryId")) != 12) continue;
      if (H->BeginDate == June5) First = H;
      if (H->EndDate == June12) Last = H;
    }
  return {First, Last};
}

// The extended hotel view of tour 11 from 1 June (stays up to the 20th), the buyer chosen by the
// given step, its board shown and loaded (null when it does not open or load).
TvkoAbodePlacesAvailabilityExViewFrame* OpenJuneBoardOfTour11(
    TClientOnStandIn& Client, const std::function<void(TvkoAbodePlacesAvailabilityExViewFrame*)>& ChooseBuyer) {
  auto* View = dynamic_cast<TvkoAbodePlacesAvailabilityExViewFrame*>(OpenHotelPlacesView(Client));
  if (!View) return nullptr;
  SetParam(View, "TourId", Variant(11));
  SetParam(View, "BeginDate", DayValue(June1));
  SetParam(View, "EndDate", DayValue(June12 + 8));
  ChooseBuyer(View);
  View->window()->resize(1200, 700);
  QApplication::processEvents();
  if (!View->SetActivePage(View->tsView) || !View->vkoHotelReservationBoardLoadBox->Loaded) return nullptr;
  return View;
}

TvkoOrderBookEditFrame* VisibleEditor() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<TvkoOrderBookEditFrame*>(); E && W->isVisible()) return E;
  return nullptr;
}

// Books the June stay of hotel 2 picked on the loaded board of View through its registry dialog (one room
// when none is chosen) and gives the editor of the new book that opens.
template <class TView>
void BookJuneStayFromBoard(TView* View, TvkoOrderBookEditFrame*& Editor) {
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  auto [First, Last] = JuneStayItems(View->Board, Box);
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  View->Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  bool Booked = false;
  View->Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    if (Dlg.ChosenRooms() == 0 && Dlg.OfferCount() > 0) Dlg.SetRoomQuantity(0, 1);
    Booked = BookFromRegistryDialog(Dlg, Variant(11), Variant(2));
    return Booked ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  // The search's wait window keeps the desktop disabled until it closes, as a user would see it.
  ASSERT_TRUE(WaitUntil([&] { return View->Board->bOK->isEnabled(); }));
  QTest::mouseClick(View->Board->bOK, Qt::LeftButton);
  ASSERT_TRUE(Booked);
  Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = VisibleEditor()) != nullptr; }, 30000));
}

}  // namespace

TEST(PlacesAvailabilityEndToEnd, ATourBoardHoldsItsHotelsAndAStayPickedOnItBuildsANewBookOfTheTourWhoseCancelGivesTheRoomUp) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = dynamic_cast<TvkoAbodePlacesAvailabilityViewFrame*>(OpenHotelPlacesView(Client));
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataFrameParams()->Active());
  // Without a tour every sellable hotel is offered, and the hotel is required.
  View->RebuildHotels();
  EXPECT_GE(View->Hotels.Count(), 3);
  auto* HotelLine = qobject_cast<QLineEdit*>(View->epHotelid->InnerControl());
  ASSERT_NE(HotelLine, nullptr);
  EXPECT_EQ(HotelLine->placeholderText(), "");
  // "Красная Поляна круглый год" (tour 11) sells "Горный воздух" (hotel 2) at its point 2.
  SetParam(View, "TourId", Variant(11));
  EXPECT_EQ(View->TourPoints.Count(), 1);
  EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("TourPointId")->Value()), 2) << "its only point taken";
  // The point is shown as the repository's tour point item shows it, from the tour's own list.
  EXPECT_TRUE(View->epTourpointid->GetProperties()->DropDownSizeable());
  EXPECT_FALSE(View->epTourpointid->EditingText().empty());
  View->RebuildHotels();
  EXPECT_EQ(HotelLine->placeholderText(), "(Все)") << "an empty hotel is all the tour's";
  EXPECT_EQ(View->Hotels.Count(), 1);
  EXPECT_TRUE(View->Hotels.Holds(Variant(2)));
  SetParam(View, "BeginDate", DayValue(June1));
  SetParam(View, "EndDate", DayValue(June12 + 8));
  // The search is for the touragency «Солнечный берег» (3): its prices.
  SetParam(View, "TouragencyId", Variant(3));
  EXPECT_EQ(VarToIntOrZero(View->GetCustomerInfo().TouragencyId), 3);
  View->window()->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "PlacesAvailabilityTourParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  // The tour's board: only its hotel.
  TvkoHotelReservationBoardDialog* Board = View->Board;
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  std::set<int32_t> BoardHotels;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)))
      BoardHotels.insert(VarToIntOrZero(Box->LineValue(H->RowId, "HotelId")));
  auto [First, Last] = JuneStayItems(Board, Box);
  EXPECT_EQ(BoardHotels, std::set<int32_t>{2});
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  // Once shown, the board keeps the rows something was placed on; a row with nothing of the search
  // is left out, and while a load runs every row passes.
  TvkcHotelReservationGrid* Grid = Board->HotelGrid();
  TgarBoardView* Rows = Board->ResourceGridView;
  ASSERT_GT(Rows->RowCount(), 0);
  for (int32_t R = 0; R < Rows->RowCount(); ++R) {
    const TgarRecordInfo* Info = Grid->GetRecordInfo(Rows->RowAt(R).Key, false);
    ASSERT_NE(Info, nullptr);
    EXPECT_TRUE(Info->Flags & 1) << "row " << Rows->RowAt(R).Key;
  }
  const int32_t Shown = Rows->RowCount(), Emptied = Rows->RowAt(0).Key;
  Grid->GetRecordInfo(Emptied, false)->Flags &= ~1;
  View->ApplyRowFilter();
  EXPECT_EQ(Rows->RowIndexOf(Emptied), -1);
  EXPECT_EQ(Rows->RowCount(), Shown - 1);
  View->BoardLoadStarting();
  View->ApplyRowFilter();
  EXPECT_NE(Rows->RowIndexOf(Emptied), -1) << "a loading board keeps every row";
  View->AfterBoardShown();
  EXPECT_EQ(Rows->RowCount(), Shown) << "the board's items placed again";
  std::tie(First, Last) = JuneStayItems(Board, Box);
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  // No hotel chosen: the rows stand under their hotel's caption, closed over a trip period.
  ASSERT_EQ(Rows->Groups().size(), 1u);
  EXPECT_FALSE(Rows->Groups()[0].Text.isEmpty());
  EXPECT_FALSE(Rows->Groups()[0].Expanded);
  EXPECT_FALSE(Rows->RowShown(0));
  Rows->SetAllGroupsExpanded(true);
  EXPECT_TRUE(Rows->RowShown(0));
  // The menu's view lists the room categories: the stay's category opened shows its board under its
  // row (the category's own load), where the stay is picked.
  {
    auto* Ex = dynamic_cast<TvkoAbodePlacesAvailabilityExViewFrame*>(View);
    ASSERT_NE(Ex, nullptr);
    TgarGridDBDataController* M = Ex->MasterGridView->DataController();
    const int Record = M->FindRecordIndexByKey(Variant(12));
    ASSERT_GE(Record, 0);
    Ex->MasterGridView->ExpandMasterRecord(Record, true);
    ASSERT_TRUE(WaitUntil([&] { return Ex->IsCategoryLoaded(Variant(12)); }));
    QApplication::processEvents();
    ASSERT_NE(Ex->CategoryBoardOf(Record), nullptr);
    EXPECT_GT(Ex->CategoryBoardOf(Record)->RowCount(), 0);
    std::tie(First, Last) = JuneStayItems(Board, Box);
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Last, nullptr);
  }
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "PlacesAvailabilityBoard").empty());
  Variant Booked, TourInDialog;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
    EXPECT_EQ(E->TouristCount(), 2);
    EXPECT_GT(Dlg.OfferCount(), 0) << "the stay's offers";
    if (Dlg.ChosenRooms() == 0) Dlg.SetRoomQuantity(0, 1);
    if (VarIsEmptyValue(E->TourId())) E->SelectTour(Variant(11));
    if (VarIsEmptyValue(E->TourPointId())) E->SelectTourPoint(Variant(2));
    TourInDialog = E->TourId();
    // The buyer is whom the search was for.
    EXPECT_NE(E->vkoOrderBookCustomerBox, nullptr);
    if (E->vkoOrderBookCustomerBox) {
      const TvkoCustomerInfo Buyer = E->vkoOrderBookCustomerBox->GetCustomerInfo();
      EXPECT_EQ(Buyer.Kind, ckTouragency);
      EXPECT_EQ(VarToIntOrZero(Buyer.TouragencyId), 3);
      EXPECT_TRUE(E->vkoOrderBookCustomerBox->rbTouragency->isChecked());
    }
    const bool Ok = BookWithTouristsNamed(Dlg, {"Соколов Иван", "Соколова Мария"});
    Booked = Dlg.BookedOrders;
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_FALSE(VarIsEmptyValue(Booked));
  EXPECT_EQ(VarToIntOrZero(TourInDialog), 11) << "the view's tour reaches the booking";
  // The book the booking built opens in a new book's editor: the search's customer buys, with its
  // contract; the hotel order is the tour point's.
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = VisibleEditor()) != nullptr; }, 30000));
  ASSERT_TRUE(Editor->GetDataFrame()->IsEditing());
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  const Variant DocNumber = Header->FieldByName("DocNumber")->Value();
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TourId")->Value()), 11);
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TouragencyId")->Value()), 3) << "the search's customer buys";
  EXPECT_NE(VarToIntOrZero(Header->FieldByName("TouragencyContractId")->Value()), 0) << "with its contract";
  TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Header, 101);
  ASSERT_NE(Orders, nullptr);
  ASSERT_EQ(Orders->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TourPointId")->Value()), 2);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("HotelId")->Value()), 2);
  const std::vector<Variant> Holds = static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).ReservationIdsOfKind(101);
  ASSERT_EQ(Holds.size(), 1u);
  auto Released = [&] {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    return VarToIntOrZero(Db.Query("SELECT Released FROM vko_abodereservation WHERE Id = :h", {{"h", Holds[0]}}).Rows.at(0)[0]);
  };
  EXPECT_EQ(Released(), 0) << "the room is held for the book";
  // Cancelled unsaved, the book is not stored and its room is given up.
  Editor->GetDataFrame()->Cancel();
  EXPECT_EQ(Released(), 1);
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_TRUE(Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}}).Rows.empty());
  }
  Editor->window()->close();
}

// A stay booked for a corporate client: the booking names the buyer by its stored customer type (a
// corporate client's, 2; its environment numbers it 3), and the new book's editor opens as the
// corporate client's.
TEST(PlacesAvailabilityEndToEnd, AStayBookedForACorporateClientNamesItsStoredTypeAndOpensItsBook) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfTour11(Client, [](auto* V) {
    V->vkoOrderBookCustomerBox->rbCorporativeClient->click();
    SetParam(V, "CorporativeClientId", Variant(9));
  });
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->GetCustomerInfo().Kind, ckCorporativeClient);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  TvkoHotelReservationBoardDialog* Board = View->Board;
  Board->ResourceGridView->SetAllGroupsExpanded(true);
  auto [First, Last] = JuneStayItems(Board, Box);
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  std::vector<int32_t> SentTypes;
  const auto Server = Box->CallServer;
  Box->CallServer = [&SentTypes, Server](const TprotCall& C, std::vector<Variant>& A) {
    if (C.DispID == protAvailability::AbodeReserve.DispID) SentTypes.push_back(VarToIntOrZero(A[7]));
    Server(C, A);
  };
  Variant Booked;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
    if (Dlg.ChosenRooms() == 0) Dlg.SetRoomQuantity(0, 1);
    if (VarIsEmptyValue(E->TourId())) E->SelectTour(Variant(11));
    if (VarIsEmptyValue(E->TourPointId())) E->SelectTourPoint(Variant(2));
    EXPECT_NE(E->vkoOrderBookCustomerBox, nullptr);
    if (E->vkoOrderBookCustomerBox) {
      const TvkoCustomerInfo Buyer = E->vkoOrderBookCustomerBox->GetCustomerInfo();
      EXPECT_EQ(Buyer.Kind, ckCorporativeClient);
      EXPECT_EQ(VarToIntOrZero(Buyer.CorporativeClientId), 9);
    }
    EXPECT_EQ(Dlg.GetCustomerType(), protCustomerType::CorporativeClient);
    const bool Ok = BookWithTouristsNamed(Dlg, {"Соколов Иван", "Соколова Мария"});
    Booked = Dlg.BookedOrders;
    return Ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  Box->CallServer = Server;
  ASSERT_FALSE(VarIsEmptyValue(Booked));
  EXPECT_EQ(SentTypes, std::vector<int32_t>{protCustomerType::CorporativeClient});
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = VisibleEditor()) != nullptr; }, 30000));
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("CorporativeClientId")->Value()), 9);
  EXPECT_EQ(Editor->vkoOrderBookCustomerBox->GetCustomerKind(), ckCorporativeClient);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "CorporateClientsBoardBook").empty());
  Editor->GetDataFrame()->Cancel();
  Editor->window()->close();
}

// A run of the board's reservations taken by the view: the registry dialog hands the board its
// header (tour, point, stay, buyer, the stay's hotel) and tourists, from which the view makes a new
// order book whose order for the hotel takes the results; an order that refuses them leaves no book
// open. Without a dialog's header, or on the plain hotel view, which makes no book, there is no run.
TEST(PlacesAvailabilityEndToEnd, ABoardsRunOfReservationsMakesANewBookOfTheDialogsHeaderAndTourists) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfTour11(Client, [](auto* V) { SetParam(V, "TouragencyId", Variant(3)); });
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  auto Result = [](int32_t OrderNumber) {
    return TvkoReservationResultsList{std::make_shared<TvkoReservationResults>(Variant(OrderNumber), false, NullValue)};
  };
  auto Refusal = [&](TvkoPlacesAvailabilityViewFrame& V, int32_t OrderNumber = 1) {
    try {
      V.ApplyReservationResults(Result(OrderNumber));
    } catch (const std::exception& X) {
      return std::string(X.what());
    }
    return std::string("taken");
  };
  EXPECT_EQ(Refusal(*View), OrderBookInfoErrorText) << "no dialog hands a header";

  TvkoHotelReservationBoardDialog* Board = View->Board;
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I));
        H && VarToIntOrZero(Box->LineValue(H->RowId, "RoomCategoryId")) == 12) {
      if (H->BeginDate == June5) First = H;
      if (H->EndDate == June12) Last = H;
    }
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  Board->ResourceGridView->SetAllGroupsExpanded(true);
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  bool Ran = false, Taken = false;
  double StayBegin = 0, StayEnd = 0;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    Ran = true;
    TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
    EXPECT_EQ(Box->Params->CommonInfo, E->GetCommonInfo());
    if (VarIsEmptyValue(E->TourPointId())) E->SelectTourPoint(Variant(2));
    E->SetTouristData(0, "Соколов Иван", NullValue, "");
    E->SetTouristData(1, "Соколова Мария", NullValue, "");
    StayBegin = E->BeginDate(), StayEnd = E->EndDate();
    // The new book holds no order 99: its order refuses the run, the book goes again.
    EXPECT_EQ(Refusal(*View, 99), "Не определен Id заказа или OrderNumber. Бронирование невозможно");
    EXPECT_TRUE(WaitUntil([] { return VisibleEditor() == nullptr; }, 30000)) << "the book made for the run is closed";
    // A run the new order takes (it holds none of its orders yet, so nothing to apply).
    try {
      Taken = View->ApplyReservationResults({});
    } catch (const std::exception& X) {
      ADD_FAILURE() << X.what();
    }
    return int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_TRUE(Ran);
  EXPECT_TRUE(Taken);
  EXPECT_EQ(Box->Params->CommonInfo, nullptr) << "the dialog took its header with it";
  TvkoOrderBookEditFrame* Editor = VisibleEditor();
  ASSERT_NE(Editor, nullptr);
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TourId")->Value()), 11);
  EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TouragencyId")->Value()), 3) << "the dialog's buyer";
  EXPECT_EQ(std::floor(DayOf(Header->FieldByName("BeginDate")->Value())), std::floor(StayBegin));
  EXPECT_EQ(std::floor(DayOf(Header->FieldByName("EndDate")->Value())), std::floor(StayEnd));
  TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Header, 101);
  ASSERT_NE(Orders, nullptr);
  ASSERT_EQ(Orders->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("HotelId")->Value()), 2) << "the stay's hotel";
  std::vector<std::string> Names;
  TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
    Names.push_back(WideToUtf8(GetMLText(Tourists->FieldByName("FullName_multilanguage")->Value(), DefaultLanguageId())));
  EXPECT_EQ(Names, (std::vector<std::string>{"Соколов Иван", "Соколова Мария"}));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "BoardRunNewBook").empty());
  Editor->GetDataFrame()->Cancel();
  Editor->window()->close();

  // The plain hotel view makes no book for a run.
  TvkoAbodePlacesAvailabilityViewFrame* Plain = OpenPlainHotelPlacesView(Client);
  ASSERT_NE(Plain, nullptr);
  TvkoOrderBookCommonLightEditBox Light;
  Light.InitCustomerBox(false);
  Plain->GetReservationLoadBox()->Params->CommonInfo = Light.GetCommonInfo();
  EXPECT_EQ(Refusal(*Plain), OrderBookNotCreatedText);
  Plain->GetReservationLoadBox()->Params->CommonInfo = nullptr;
}

// Offers picked one after another: a run of the board's reservations makes a new book from the
// dialog's header and tourists and keeps it, so that the next run with offers picked goes into the
// same book without filling it again, and the board's next booking is numbered after the kept
// book's order. Without picked offers each run makes a book of its own; a run's book released is
// no longer kept, and neither is one whose editor closed.
TEST(PlacesAvailabilityEndToEnd, RunsOfPickedOffersKeepTheirBookAndNumberTheNextOrderAfterIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfTour11(Client, [](auto* V) { SetParam(V, "TouragencyId", Variant(3)); });
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  TvkoHotelReservationBoardDialog* Board = View->Board;
  TgarDateIntervalItemStorage* S = Board->HotelGrid()->GetItemStorage();
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I));
        H && VarToIntOrZero(Box->LineValue(H->RowId, "RoomCategoryId")) == 12) {
      if (H->BeginDate == June5) First = H;
      if (H->EndDate == June12) Last = H;
    }
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  Board->ResourceGridView->SetAllGroupsExpanded(true);
  Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  auto Pick = [&](int64_t Offer) {
    View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(June5)), Offer, Variant(7), Variant(1), NullValue, Variant(11), Variant(2),
                                          1, 0, nullptr, -1, true);
  };
  auto Editors = [] {
    int N = 0;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->findChild<TvkoOrderBookEditFrame*>() && W->isVisible()) ++N;
    return N;
  };
  auto TouristNames = [] {
    std::vector<std::string> Names;
    TvkoOrderBookEditFrame* Editor = VisibleEditor();
    if (!Editor) return Names;
    TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
    for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
      Names.push_back(WideToUtf8(GetMLText(Tourists->FieldByName("FullName_multilanguage")->Value(), DefaultLanguageId())));
    return Names;
  };
  const std::vector<std::string> Named{"Соколов Иван", "Соколова Мария"};
  bool Ran = false;
  Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    Ran = true;
    TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
    if (VarIsEmptyValue(E->TourPointId())) E->SelectTourPoint(Variant(2));
    E->SetTouristData(0, Named[0], NullValue, "");
    E->SetTouristData(1, Named[1], NullValue, "");
    EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 1) << "nothing picked";
    // The first offer picked: a new book of the header and tourists takes its order 1, and is kept.
    Pick(1);
    EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 1) << "no book kept yet";
    try {
      EXPECT_TRUE(View->ApplyReservationResults({}));
    } catch (const std::exception& X) {
      ADD_FAILURE() << X.what();
    }
    std::shared_ptr<IvkoOrderBookEditing> Kept = View->CollectingOrderBook.lock();
    if (!Kept) {
      ADD_FAILURE() << "the run's book is kept";
      return int(QDialog::Rejected);
    }
    EXPECT_TRUE(View->OrderBookFilled);
    EXPECT_EQ(Editors(), 1);
    EXPECT_EQ(TouristNames(), Named);
    // The next offer: the kept book again, not filled again (its tourists stay).
    E->SetTouristData(0, "Петров Пётр", NullValue, "");
    Pick(2);
    std::shared_ptr<IvkoOrderBookEditing> Next = View->CreateOrderBook();
    EXPECT_EQ(Next, Kept);
    EXPECT_TRUE(View->OrderBookFilled);
    TDataSet *Header = nullptr, *Tourists = nullptr;
    TvkoOrderBookCommonLightEditBox* Editor = nullptr;
    View->GetOrderBookInfo(Header, Tourists, Editor);
    View->GetReservationParams(*Next, *Header, Tourists, Editor);
    EXPECT_EQ(TouristNames(), Named) << "the header filled the book once";
    EXPECT_EQ(Editors(), 1) << "no second book";
    // Without picked offers: a book of its own, filled from the header, and the kept one stays.
    View->ReserveManager->Clear();
    EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 1);
    std::shared_ptr<IvkoOrderBookEditing> Own = View->CreateOrderBook();
    if (!Own) {
      ADD_FAILURE() << "a book of its own";
      return int(QDialog::Rejected);
    }
    EXPECT_NE(Own, Kept);
    if (auto* Orders = dynamic_cast<IvkoOrderBookInterchange*>(Own.get())) {
      Variant Number(int32_t(0));
      Orders->GetTourPointOrderNumber(Number);
      EXPECT_TRUE(Number.IsNull()) << "a book without orders has no tour point order";
    } else {
      ADD_FAILURE() << "the book answers for its orders";
    }
    EXPECT_FALSE(View->OrderBookFilled);
    EXPECT_EQ(View->CollectingOrderBook.lock(), Kept);
    EXPECT_TRUE(WaitUntil([&] { return Editors() == 2; }, 30000));
    Own->CloseEditor();
    Own.reset();
    EXPECT_TRUE(WaitUntil([&] { return Editors() == 1; }, 30000));
    QApplication::processEvents();
    if (TvkoOrderBookEditFrame* Shown = VisibleEditor()) {
      EXPECT_FALSE(RenderWidgetToPng(Shown->window(), "PickedOffersKeptBook").empty());
    }
    // The kept book released (a run that failed): it is closed and no longer kept.
    Pick(1);
    View->ReleaseOrderBook(Kept.get());
    EXPECT_TRUE(View->CollectingOrderBook.expired() || View->CollectingOrderBook.lock() == nullptr);
    Next.reset();
    Kept.reset();
    EXPECT_TRUE(WaitUntil([&] { return Editors() == 0; }, 30000)) << "the released book is closed";
    EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 1);
    View->ReserveManager->Clear();
    return int(QDialog::Rejected);
  };
  QTest::mouseClick(Board->bOK, Qt::LeftButton);
  ASSERT_TRUE(Ran);
  // A kept book that stands on an order of its tour point: the next booking is numbered after it.
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  for (TpulAction* A : Editor->TourPointActions())
    if (A->Tag() == 101 && Editor->NavigateTo(A)) break;
  const Variant Focused = Editor->GetFocusedOrderNumber();
  ASSERT_GT(VarToIntOrZero(Focused), 0);
  std::shared_ptr<IvkoOrderBookEditing> Book = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_NE(Book, nullptr);
  View->CollectingOrderBook = Book;
  EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 1) << "nothing picked";
  Pick(1);
  EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), VarToIntOrZero(Focused) + 1);
  View->ReserveManager->Clear();
  View->CollectingOrderBook.reset();
  Book.reset();
  Editor->GetDataFrame()->Cancel();
}

// The tour's board without a chosen hotel stands its rows under their hotels' captions: all open
// over trip start dates, all closed over a trip period; with a hotel chosen it is not grouped.
TEST(PlacesAvailabilityEndToEnd, ATourBoardWithoutAChosenHotelGroupsItsRowsByHotel) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAbodePlacesAvailabilityViewFrame* View = OpenPlainHotelPlacesView(Client);
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(dynamic_cast<TvkoAbodePlacesAvailabilityExViewFrame*>(View), nullptr);
  View->window()->resize(1200, 700);
  struct Case {
    const char* Name;
    bool StartDates;
    int32_t HotelId;  // 0: none chosen
    bool Grouped, Open;
  };
  const Case Cases[] = {
      {"a trip period", false, 0, true, false},
      {"trip start dates", true, 0, true, true},
      {"a chosen hotel", false, 1, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(View->SetActivePage(View->tsParams));
    QAbstractButton* Mode = C.StartDates ? View->rbBeginDatePeriod : View->rbPeriod;
    PressBySpace(Mode);
    ASSERT_EQ(View->BeginDateMode(), C.StartDates)
        << "the mode button: enabled " << Mode->isEnabled() << ", visible " << Mode->isVisible() << ", modal "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "none")
        << ", popup " << (QApplication::activePopupWidget() ? "open" : "none");
    // «Сочи: море и горы» (tour 10) at its stay in Sochi (point 1).
    SetParam(View, "TourId", Variant(10));
    SetParam(View, "TourPointId", Variant(1));
    SetParam(View, "HotelId", C.HotelId ? Variant(C.HotelId) : Variant::Null());
    if (C.StartDates) {
      View->vkoOrderBookPeriodBox->deBeginDate->SetEditValueAsTyped(DayValue(June1), true);
      View->vkoOrderBookPeriodBox->deEndDate->SetEditValueAsTyped(DayValue(June5), true);
    } else {
      SetParam(View, "BeginDate", DayValue(June1));
      SetParam(View, "EndDate", DayValue(June12));
    }
    ASSERT_TRUE(View->SetActivePage(View->tsView));
    TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
    ASSERT_TRUE(Box->Loaded);
    TgarBoardView* Rows = View->Board->ResourceGridView;
    ASSERT_GT(Rows->RowCount(), 0);
    EXPECT_EQ(View->GetGroupExpandMode(), C.StartDates ? 1 : 2);
    if (!C.Grouped) {
      EXPECT_TRUE(Rows->GroupFieldName.empty());
      EXPECT_FALSE(Rows->HasGroups());
      EXPECT_TRUE(Rows->RowShown(0));
      continue;
    }
    EXPECT_EQ(Rows->GroupFieldName, "HotelId");
    EXPECT_EQ(Rows->GroupCaption, "Объект размещения");
    // One group a hotel, named after it, in the order of the names; each holds its hotel's rows.
    std::vector<std::string> Texts;
    for (const TgarBoardView::TGroup& G : Rows->Groups()) {
      Texts.push_back(G.Text.toStdString());
      EXPECT_EQ(G.Expanded, C.Open) << Texts.back();
      std::set<int32_t> Hotels;
      for (int32_t R = G.First; R <= G.Last; ++R) {
        Hotels.insert(VarToIntOrZero(Box->LineValue(Rows->RowAt(R).Key, "HotelId")));
        EXPECT_EQ(Rows->RowShown(R), C.Open);
      }
      EXPECT_EQ(Hotels.size(), 1u) << Texts.back();
    }
    // The hotels' names as their lookup shows them.
    EXPECT_EQ(Texts, (std::vector<std::string>{"Горн.воздух", "Морск.звезда"}));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(View, C.Open ? "PlacesAvailabilityGroupsOpen" : "PlacesAvailabilityGroupsClosed").empty());
  }
}

TEST(PlacesAvailabilityEndToEnd, AnAgencysUserGetsTheAgencysPageWhichSearchesForTheAgencyItself) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  auto* View = dynamic_cast<TzepAbodePlacesAvailabilityViewFrame*>(OpenHotelPlacesView(Client));
  ASSERT_NE(View, nullptr) << "the agency's page";
  EXPECT_EQ(View->GetSystemButtons(), 11);
  EXPECT_EQ(View->GetToolbarFlags(), 12);
  // The agent is the customer: no customer to choose, its own prices.
  EXPECT_FALSE(View->vkoOrderBookCustomerBox->isVisibleTo(View));
  EXPECT_EQ(View->GetCustomerInfo().Kind, ckNone);
  EXPECT_FALSE(View->ArePastDatesAllowed());
  EXPECT_TRUE(View->vkoHotelReservationBoardLoadBox->AgencyMode);
  EXPECT_FALSE(View->KeepOnLeave()) << "nothing stated yet";
  // The tool bar of the parameter page: clear and forward, not back.
  ASSERT_EQ(View->GetToolActions(), View->alTools);
  EXPECT_TRUE(View->aClearParams->isVisible());
  EXPECT_TRUE(View->aForward->isVisible());
  EXPECT_FALSE(View->aBack->isVisible());
  EXPECT_EQ(View->aForward->ShortCut(), "Alt+Right");
  EXPECT_EQ(View->aBack->ShortCut(), "Alt+Left");
  // The search filters of the hotel view: the hotels, the rooms by their seats alone, a price range.
  EXPECT_TRUE(View->vkcGetHotelListFrame->isVisibleTo(View));
  EXPECT_FALSE(View->vkcGetRoomTypeListFrame->ccbHotelTypeIds->isVisibleTo(View));
  EXPECT_TRUE(View->vkcGetRoomTypeListFrame->seBaseSeatQuantity->isVisibleTo(View));
  EXPECT_TRUE(View->vkcPriceRangeEditBox->isVisibleTo(View));
  SetParam(View, "TourId", Variant(11));
  EXPECT_TRUE(View->KeepOnLeave());
  SetParam(View, "BeginDate", DayValue(June1));
  SetParam(View, "EndDate", DayValue(June12 + 8));
  // "Вперед" waits for the hotel too.
  View->aForward->Update();
  EXPECT_FALSE(View->aForward->isEnabled()) << "no hotel yet";
  SetParam(View, "HotelId", Variant(2));
  View->aForward->Update();
  EXPECT_TRUE(View->aForward->isEnabled());
  View->window()->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyPlacesAvailabilityParams").empty());
  View->aForward->trigger();
  ASSERT_TRUE(View->ViewPageActive());
  ASSERT_TRUE(View->vkoHotelReservationBoardLoadBox->Loaded);
  EXPECT_GT(View->Board->HotelGrid()->GetItemStorage()->Count(), 0);
  EXPECT_FALSE(View->aForward->isVisible());
  EXPECT_FALSE(View->aClearParams->isVisible());
  ASSERT_TRUE(View->aBack->isVisible());
  View->aBack->Update();
  EXPECT_TRUE(View->aBack->isEnabled()) << "back is enabled exactly when forward is not";
  View->aBack->trigger();
  EXPECT_FALSE(View->ViewPageActive());
  EXPECT_TRUE(View->aForward->isVisible());
  // The seats under the hotels, the passengers 5 px above the seats' foot, the price range level
  // with them and the promo action 8 px above it; so in the start-date mode as well.
  for (QRadioButton* Mode : {View->rbBeginDatePeriod, View->rbPeriod}) {
    const QRect Rooms = View->vkcGetRoomTypeListFrame->geometry(), Passengers = View->vkcTouristTypesEditBox->geometry();
    EXPECT_GT(Rooms.top(), View->vkcGetHotelListFrame->geometry().bottom());
    EXPECT_EQ(Passengers.top(), Rooms.bottom() + 1 - 5);
    EXPECT_EQ(View->vkcPriceRangeEditBox->y(), Passengers.top());
    EXPECT_EQ(View->vkcPromoActionBox->geometry().bottom() + 1 + 8, Passengers.top());
    EXPECT_GT(View->vkcPromoActionBox->y(), View->cbWithByRequestMode->geometry().bottom());
    EXPECT_GT(Passengers.top(), View->gfPeriod->geometry().bottom());
    Mode->click();
  }
  // A board run's results go into a new book of the agency's editor.
  std::shared_ptr<IvkoOrderBookEditing> Book = View->CreateOrderBook();
  ASSERT_NE(Book, nullptr);
  EXPECT_NE(dynamic_cast<TzepOrderBookEditFrame*>(VisibleEditor()), nullptr) << "the agency's editor";
  View->ReleaseOrderBook(Book.get());
  EXPECT_TRUE(WaitUntil([] { return VisibleEditor() == nullptr; }, 30000)) << "released, the book is closed";
  // The registry dialog of the agency's bookings offers no buyer: the agency buys for itself.
  TvkoAbodeReservationDialogRecord Stay;
  Stay.HotelId = Variant(2), Stay.BeginDate = June1, Stay.EndDate = June1 + 7, Stay.Adults = 2;
  TvkoAbodeReservationRegistryDialog Registry(*View->vkoHotelReservationBoardLoadBox, Stay);
  EXPECT_TRUE(Registry.vkoOrderBookCommonLightEditBox->pBuyer->isHidden());
}

// An agent books a stay picked on its own board: the book the booking built opens in the agency's
// order book editor (not the operator's), the agent itself the buyer (an agency for itself, a
// private person under his personal card for the card's person); cancelled, nothing is stored.
TEST(PlacesAvailabilityEndToEnd, AnAgentsBookingOpensInTheAgencysOrderBookEditor) {
  struct Case {
    const char16_t* User;
    const char* View;
    int32_t Touragency, Card, Person;
  };
  const Case Cases[] = {{u"agency", "Наличие номеров проживания", 3, 0, 0}, {u"card", "Бронирование проживания", 0, 1, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.View);
    std::vector<std::string> Told;
    AnswerModalFormsYes(Told);
    TClientOnStandIn Client(C.User);
    FailUnansweredModalForms();
    ASSERT_TRUE(Client.Started());
    auto* View = dynamic_cast<TzepAbodePlacesAvailabilityViewFrame*>(OpenHotelPlacesView(Client, C.View));
    ASSERT_NE(View, nullptr) << "the agency's page";
    SetParam(View, "TourId", Variant(11));
    SetParam(View, "BeginDate", DayValue(June1));
    SetParam(View, "EndDate", DayValue(June12 + 8));
    SetParam(View, "HotelId", Variant(2));
    View->aForward->Update();
    View->aForward->trigger();
    ASSERT_TRUE(View->ViewPageActive());
    TvkoOrderBookEditFrame* Editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(BookJuneStayFromBoard(View, Editor));
    EXPECT_NE(dynamic_cast<TzepOrderBookEditFrame*>(Editor), nullptr) << "the agency's editor";
    EXPECT_TRUE(IsAgentClientFrame(Editor));
    ASSERT_TRUE(Editor->GetDataFrame()->IsEditing());
    TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
    EXPECT_EQ(VarToIntOrZero(Header->FieldByName("TouragencyId")->Value()), C.Touragency) << "the agency buys for itself";
    EXPECT_EQ(VarToIntOrZero(Header->FieldByName("PersonalCardId")->Value()), C.Card) << "the card holder under his card";
    if (C.Person) {
      EXPECT_EQ(VarToIntOrZero(Header->FieldByName("PersonId")->Value()), C.Person);
    }
    TpulCustomClientDataSet* Orders = GetOrderDataSetByType(*Header, 101);
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(Orders->RecordCount(), 1);
    const Variant DocNumber = Header->FieldByName("DocNumber")->Value();
    Editor->GetDataFrame()->Cancel();
    {
      TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
      std::lock_guard G(Db.Lock());
      EXPECT_TRUE(Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}}).Rows.empty());
    }
    Editor->window()->close();
  }
}

// "Блоки проживания": an agency that holds blocks finds the page on its desktop, gives the trip dates
// only, and the board shows its own blocks' rows alone; the operator's desktop has no such page.
TEST(PlacesAvailabilityEndToEnd, AnAgencyFindsItsOwnHotelBlocksForTheTripDates) {
  {
    TClientOnStandIn Operator;
    ASSERT_TRUE(Operator.Started());
    ASSERT_NE(Operator.Desktop(), nullptr);
    // Once the loads told who logged in, the menu follows (built again if it was built for another).
    RunDeferredSessionLoads();
    EXPECT_TRUE(WaitUntil([] { return !DesktopViewHiddenRulesChanged(); }));
    EXPECT_EQ(NavItem(Operator.Desktop(), "Блоки проживания"), nullptr) << "an agency's page";
  }
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  // The menu was built before the loads that tell who logged in; once they ran, the entry shows.
  RunDeferredSessionLoads();
  TbifNavBarItem* Item = nullptr;
  WaitUntil([&] { return (Item = NavItem(D, "Блоки проживания")) != nullptr; });
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TzepAbodeBlocksViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(View->GetCaption(), "Блоки проживания");
  EXPECT_TRUE(View->vkoHotelReservationBoardLoadBox->BlocksOnly);
  for (QWidget* Hidden : std::initializer_list<QWidget*>{View->epHotelid, View->epTourpointid, View->vkcTouristTypesEditBox,
                                                         View->vkoOrderBookCustomerBox, View->rbBeginDatePeriod,
                                                         View->vkcGetHotelListFrame, View->vkcGetRoomTypeListFrame,
                                                         View->vkcPriceRangeEditBox, View->vkcPromoActionBox,
                                                         View->ccbSalesChannels})
    EXPECT_FALSE(Hidden->isVisibleTo(View)) << Hidden->objectName().toStdString();
  View->aForward->Update();
  EXPECT_FALSE(View->aForward->isEnabled()) << "no dates yet";
  SetParam(View, "BeginDate", DayValue(June1));
  View->aForward->Update();
  EXPECT_FALSE(View->aForward->isEnabled()) << "the end date too";
  SetParam(View, "EndDate", DayValue(June12));
  View->aForward->Update();
  EXPECT_TRUE(View->aForward->isEnabled()) << "no tour or hotel needed";
  View->window()->resize(1100, 650);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyAbodeBlocksParams").empty());
  View->aForward->trigger();
  ASSERT_TRUE(View->ViewPageActive());
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  // The rows are those of the agency's blocks: the standard rooms of «Морская звезда» (two
  // timetables) and the room of «Горный воздух».
  std::multiset<std::pair<int32_t, int32_t>> Rows;
  TgarDateIntervalItemStorage* S = View->Board->HotelGrid()->GetItemStorage();
  std::set<int32_t> Seen;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)); H && Seen.insert(H->RowId).second)
      Rows.insert({VarToIntOrZero(Box->LineValue(H->RowId, "HotelId")), VarToIntOrZero(Box->LineValue(H->RowId, "HotelRsrvPartnerBlockId"))});
  EXPECT_EQ(Rows, (std::multiset<std::pair<int32_t, int32_t>>{{1, 1}, {1, 1}, {2, 2}}));
  // The agency's board keeps its rows ungrouped.
  EXPECT_FALSE(View->Board->ResourceGridView->HasGroups());
  {
    // Its rows name their block, right after the quota.
    const std::vector<TgarFixedColumn>& Columns = View->Board->ResourceGridView->FixedColumns;
    auto At = [&Columns](const std::string& Field) {
      return size_t(std::find_if(Columns.begin(), Columns.end(), [&](const TgarFixedColumn& C) { return C.FieldName == Field; }) -
                    Columns.begin());
    };
    ASSERT_LT(At("GroupBlockShortName"), Columns.size());
    EXPECT_EQ(Columns[At("GroupBlockShortName")].Caption.toStdString(), "Блок");
    EXPECT_EQ(At("GroupBlockShortName"), At("QuotaName") + 1);
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyAbodeBlocksBoard").empty());
  {
    // The standard rooms of «Морская звезда» opened: their lines with their block.
    TgarGridDBDataController* M = View->MasterGridView->DataController();
    int Standard = -1;
    for (int R = 0; R < M->RecordCount(); ++R)
      if (VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId"))) == 11) Standard = R;
    ASSERT_GE(Standard, 0);
    View->MasterGridView->ExpandMasterRecord(Standard, true);
    ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(11)); }));
    QApplication::processEvents();
    TgarBoardView* Lines = View->CategoryBoardOf(Standard);
    ASSERT_NE(Lines, nullptr);
    EXPECT_TRUE(std::any_of(Lines->FixedColumns.begin(), Lines->FixedColumns.end(),
                            [](const TgarFixedColumn& C) { return C.FieldName == "GroupBlockShortName"; }));
    EXPECT_FALSE(RenderWidgetToPng(View, "AgencyAbodeBlocksLines").empty());
  }
  // A stay in the block of «Морская звезда» (free arrival, 5 to 12 June) is booked as the block's:
  // the offers searched for it are the block's, and its order names the block.
  TvkcHotelDateIntervalItem *First = nullptr, *Last = nullptr;
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I));
        H && VarToIntOrZero(Box->LineValue(H->RowId, "HotelRsrvPartnerBlockId")) == 1 &&
        VarToIntOrZero(Box->LineValue(H->RowId, "HotelVisitTimetableId")) == 1) {
      if (H->BeginDate == June5) First = H;
      if (H->EndDate == June12) Last = H;
    }
  ASSERT_NE(First, nullptr);
  ASSERT_NE(Last, nullptr);
  View->Board->HotelGrid()->SelectItemsAndRepaint(First->Id, Last->Id);
  QApplication::processEvents();
  bool Booked = false;
  Variant BookedBook;  // the agency's new book, handed over for its editor to save
  View->Board->OpenBookedOrderBook = [](const Variant&, int32_t) {};
  View->Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    EXPECT_FALSE(Dlg.Offers.empty());
    for (const TvkoOfferRow& O : Dlg.Offers) EXPECT_EQ(O.ReservationLine.substr(O.ReservationLine.rfind('|')), "|1") << O.ReservationLine;
    if (Dlg.ChosenRooms() == 0 && Dlg.OfferCount() > 0) Dlg.SetRoomQuantity(0, 1);
    TvkoOrderBookCommonLightEditBox* E = Dlg.vkoOrderBookCommonLightEditBox;
    if (VarIsEmptyValue(E->TourId()) && E->Tours.Count() > 0) E->SelectTour(Variant(E->Tours.Keys().front()));
    const Variant Point = E->TourPoints.Count() > 0 ? Variant(E->TourPoints.Keys().front()) : Variant::Null();
    Booked = BookFromRegistryDialog(Dlg, E->TourId(), Point);
    BookedBook = Dlg.BookedOrders;
    return Booked ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  try {
    View->Board->ExecuteReservationDialog();
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  ASSERT_TRUE(Booked);
  TpulClientDataSet Book;
  Book.SetData(BookedBook);
  Book.Open();
  ASSERT_EQ(Book.RecordCount(), 1);
  auto* OrdersField = dynamic_cast<TDataSetField*>(Book.FindField("vko_AbodeOrder"));
  ASSERT_NE(OrdersField, nullptr);
  TpulClientDataSet Orders;
  Orders.SetDataSetField(OrdersField);
  Orders.Open();
  ASSERT_EQ(Orders.RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Orders.FieldByName("TouragencyAbodeBlockId")->Value()), 1);
}

// A stay booked on an agency's board opens a new book whose hotel order's page has the focus: the
// window's "Сохранить" saves the book (it saved only the order into the unsaved book, so the book
// stayed "[новый]", nothing was stored and its rooms stayed held), and the stored book keeps the
// rooms held for it.
TEST(PlacesAvailabilityEndToEnd, ABoardsNewBookIsSavedFromTheWindowWithTheFocusInItsHotelOrder) {
  std::vector<std::string> Told;
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  auto* View = dynamic_cast<TzepAbodePlacesAvailabilityViewFrame*>(OpenHotelPlacesView(Client, "Наличие номеров проживания"));
  ASSERT_NE(View, nullptr);
  SetParam(View, "TourId", Variant(11));
  SetParam(View, "BeginDate", DayValue(June1));
  SetParam(View, "EndDate", DayValue(June12 + 8));
  SetParam(View, "HotelId", Variant(2));
  View->aForward->Update();
  View->aForward->trigger();
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_NO_FATAL_FAILURE(BookJuneStayFromBoard(View, Editor));
  ASSERT_TRUE(WaitUntil([&] { return Editor->HasCurrentOrderBox(); }));
  const Variant DocNumber = Editor->Book().BookFrame().GetDataSet()->FieldByName("DocNumber")->Value();
  auto* Window = dynamic_cast<TgarApplicationForm*>(Editor->window());
  ASSERT_NE(Window, nullptr);
  Window->activateWindow();
  QApplication::setActiveWindow(Window);
  // The focus in the hotel order, its order in edit, as the user's click on its page left it.
  TvkoOrderBookServiceLinkBox* Hotel = Editor->GetCurrentOrderBox();
  ASSERT_NE(Hotel, nullptr);
  QWidget* Focused = nullptr;
  // A control of the box's own (a button, a grid), whose actions are the box's.
  auto FirstTarget = [](QWidget* W) -> QWidget* {
    for (; W; W = W->parentWidget())
      if (dynamic_cast<IpulActionTarget*>(W)) return W;
    return nullptr;
  };
  for (QWidget* W : Hotel->findChildren<QWidget*>())
    if (W->isVisible() && W->isEnabled() && W->focusPolicy() != Qt::NoFocus && FirstTarget(W) == Hotel) {
      Focused = W;
      break;
    }
  ASSERT_NE(Focused, nullptr);
  Focused->setFocus();
  QApplication::processEvents();
  Hotel->GetDataFrame()->Edit();
  SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Told); });
  Window->aDocumentSave->Update();
  ASSERT_TRUE(Window->aDocumentSave->isEnabled());
  Window->aDocumentSave->Execute();
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Editor->window()->windowTitle().toStdString().find("[новый]"), std::string::npos)
      << Editor->window()->windowTitle().toStdString();
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Stored = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}});
    ASSERT_EQ(Stored.Rows.size(), 1u) << "the book is stored under its number " << VarToStr(DocNumber);
    EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = :b", {{"b", Stored.Rows[0][0]}})
                                 .Rows[0][0]),
              1);
  }
  Editor->window()->close();
  SetModalFormTestHook(nullptr);
}
