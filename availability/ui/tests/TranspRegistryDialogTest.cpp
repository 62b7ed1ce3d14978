// The transport registry dialog's header page over given tours (the program logged in, its tour
// point box unloaded): the tours offered by product type (the board's, else transport tours of types
// 2 and 3), the board's route fixed, the given tour and point read-only, and the offers page first.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>
#include <mutex>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "orders/transport/vkoTranspReservationBoardLoadBx.h"
#include "appserver/AppServerDatabase.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "testkit/pulDialogAnswers.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "controls/pulFormRender.h"
#include <QApplication>

namespace {

std::vector<TvkoLightTour> Tours() {
  std::vector<TvkoLightTour> Out;
  // One tour a product type (0: the lookup gives none).
  for (int32_t Type : {1, 2, 3, 0}) {
    TvkoLightTour T;
    T.Id = 20 + Type, T.Name = "Тур " + std::to_string(Type), T.ProductType = Type;
    T.BeginDate = Variant::Null(), T.EndDate = Variant::Null();
    T.TourPoints = {{200 + Type, "Перелёт"}};
    Out.push_back(T);
  }
  return Out;
}

std::vector<int> Offered(const TvkoTranspReservationRegistryDialog& D) {
  std::vector<int> Ids;
  for (const int32_t Id : D.vkoOrderBookCommonLightEditBox->Tours.Keys()) Ids.push_back(Id);
  return Ids;
}

}  // namespace

TEST(TranspRegistryDialog, TheToursOfferedFollowTheBoardsProductType) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  struct TCase {
    Variant Remembered;
    std::vector<int> Offered;
  } Cases[] = {
      {Variant::Null(), {22, 23, 20}},  // transport tours (2, 3) and a tour of no known type
      {Variant(3), {23, 20}},
      {Variant(1), {21, 20}},
  };
  for (const TCase& C : Cases) {
    TvkoTranspReservationRegistryDialog D;
    TvkoTranspRegistryParams P;
    P.TourProductType = C.Remembered;
    D.LoadRegistryParams(P, Tours());
    EXPECT_EQ(Offered(D), C.Offered) << VarToIntOrZero(C.Remembered);
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsReservation) << "the offers first";
    EXPECT_TRUE(D.vkoOrderBookCommonLightEditBox->epTourId->isEnabled()) << "no tour given: the user chooses";
  }
}

TEST(TranspRegistryDialog, TheBoardsRouteTourAndPointAreFixed) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TvkoTranspReservationRegistryDialog D;
  TvkoTranspRegistryParams P;
  P.TourId = Variant(22), P.TourPointId = Variant(202);
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  D.LoadRegistryParams(P, Tours());
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  EXPECT_EQ(VarToIntOrZero(E->TourId()), 22);
  EXPECT_EQ(VarToIntOrZero(E->TourPointId()), 202);
  EXPECT_FALSE(E->epTourId->isEnabled());
  EXPECT_FALSE(E->epTourpointid->isEnabled());
  for (QComboBox* C : {D.epTransporttypeid, D.epDeparturePointId, D.epArrivalPointId}) EXPECT_FALSE(C->isEnabled());
  EXPECT_EQ(D.epTransporttypeid->currentData().toInt(), 1);
  EXPECT_EQ(D.epDeparturePointId->currentData().toInt(), 11);
  EXPECT_EQ(D.epArrivalPointId->currentData().toInt(), 7);
  EXPECT_FALSE(D.eIsaround->isEnabled());
  EXPECT_FALSE(D.eIsaround->isChecked()) << "no return trip";
  // The header goes with the booking.
  Variant Tour, Point;
  D.GetBookHeader(Tour, Point);
  EXPECT_EQ(VarToIntOrZero(Tour), 22);
  EXPECT_EQ(VarToIntOrZero(Point), 202);
}

// The header reads the board's route from the board box that runs the dialog; without a box that
// tells its load parameters the dialog is refused.
TEST(TranspRegistryDialog, TheHeaderTakesTheRouteFromTheBoardBox) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  {
    TvkoTranspReservationRegistryDialog D;
    try {
      D.LoadRegistryParams(static_cast<const IvkcResourceLoadBoxInfo*>(nullptr));
      ADD_FAILURE() << "no box";
    } catch (const std::exception& X) {
      EXPECT_STREQ(X.what(), "Не поддерживается интерфейс IvkcResourceLoadBoxInfo");
    }
  }
  TvkoTranspReservationBoardLoadBox Box;
  auto& P = Box.TranspParams();
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  P.RoundTrip = true;
  TvkoTranspReservationRegistryDialog D;
  D.LoadRegistryParams(&Box);
  EXPECT_EQ(D.epTransporttypeid->currentData().toInt(), 1);
  EXPECT_EQ(D.epDeparturePointId->currentData().toInt(), 11);
  EXPECT_EQ(D.epArrivalPointId->currentData().toInt(), 7);
  for (QComboBox* C : {D.epTransporttypeid, D.epDeparturePointId, D.epArrivalPointId}) EXPECT_FALSE(C->isEnabled());
  EXPECT_FALSE(D.eIsaround->isChecked()) << "a round trip only with a return trip";
}

// "Уточнить цены" needs the book's tour, "График платежей" its tour and tour point: each refuses
// without them on the header page, the empty editor focused.
TEST(TranspRegistryDialog, ThePriceAndScheduleLinksNeedTheBooksTourAndPoint) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TvkoTranspReservationRegistryDialog D;
  TvkoTranspRegistryParams P;
  P.TourProductType = Variant(2);
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  D.LoadRegistryParams(P, Tours());
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  auto Refusal = [&](void (TvkoTranspReservationRegistryDialog::*Step)()) {
    D.pcMain->setCurrentWidget(D.tsReservation);
    try {
      (D.*Step)();
    } catch (const std::exception& X) {
      EXPECT_EQ(D.pcMain->currentWidget(), D.tsOrderBookParams) << X.what();
      return std::string(X.what());
    }
    return std::string();
  };
  using R = TvkoTranspReservationRegistryDialog;
  EXPECT_TRUE(VarIsEmptyValue(E->TourId()));
  EXPECT_EQ(Refusal(&R::BeforePrecisePrices), RequiredValueText);
  EXPECT_EQ(Refusal(&R::BeforePaymentSchedule), RequiredValueText);
  // The tour taken gives its only point; without the point only the schedule is refused.
  E->SelectTour(Variant(22));
  EXPECT_EQ(VarToIntOrZero(E->TourPointId()), 202);
  EXPECT_EQ(Refusal(&R::BeforePrecisePrices), "");
  EXPECT_EQ(Refusal(&R::BeforePaymentSchedule), "");
  E->epTourpointid->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_EQ(Refusal(&R::BeforePrecisePrices), "");
  EXPECT_EQ(Refusal(&R::BeforePaymentSchedule), RequiredValueText);
}

// A new buyer is checked against the offers' quotas: a chosen quota its organisation does not sell
// refuses it; a quota of the offers without a tariff for it has the offers priced again.
TEST(TranspRegistryDialog, ANewBuyerIsRefusedWhenItsOrganisationDoesNotSellTheChosenQuota) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Sale = [&](const std::string& Sql) {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute(Sql);
  };
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TvkoTranspReservationRegistryDialog D;
  TvkoTripRecord Out, Ret;
  Out.TripId = 501, Out.Date = TDateTime(46575), Out.TransportClassId = 1, Out.CarrierId = 44;
  Ret.TripId = 502, Ret.Date = TDateTime(46582), Ret.TransportClassId = 1, Ret.CarrierId = 44;
  TvkoTranspCustomer C;
  C.CurrencyId = 1, C.ExchangeRuleId = 1, C.PriceListId = 1, C.DocNumber = 0;
  D.Load(Variant::Null(), 11, 7, Out, Ret, C);
  TvkoTranspRegistryParams P;
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7), P.RoundTrip = true;
  D.LoadRegistryParams(P, Tours());
  // Two adults' seats of the economy quota outbound (quota 1), none back.
  const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
  bool Chosen = false;
  for (size_t I = 0; I < Rows.size() && !Chosen; ++I)
    if (VarToIntOrZero(Rows[I]->TranspQuotaId) == 1 && VarToIntOrZero(Rows[I]->TouristTypeId) == 1 && VarIsEmptyValue(Rows[I]->BlockId)) {
      D.SetQuantity(false, int(I), 2);
      Chosen = true;
    }
  ASSERT_TRUE(Chosen);
  TvkoOrderBookCustomerBox* Box = D.vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
  ASSERT_NE(Box, nullptr);
  auto Buy = [&](int32_t Touragency) {
    Box->rbTouragency->click();
    Box->eTouragencyId->SetEditValueAsTyped(Variant(Touragency), true);
  };
  auto Refused = [&] {
    return std::find(Said.begin(), Said.end(), "Выбранные услуги по правилам продажи не доступны для данного покупателя.") != Said.end();
  };
  // Agency 4's contract is with the Sochi branch, whose sale of the economy seats is stopped here.
  Sale("UPDATE vko_demosaleavail SET Stopped = 1 WHERE ObjectKind = 4 AND ObjectId = 1 AND OrgId = 3");
  Buy(4);
  EXPECT_TRUE(Refused()) << ::testing::PrintToString(Said);
  Said.clear();
  // Agency 3 (the head office's) buys them at the price list, every quota of the offers on sale.
  Buy(3);
  EXPECT_FALSE(Refused()) << ::testing::PrintToString(Said);
  EXPECT_FALSE(D.ReloadPending);
  // The branch sells the economy seats again but not the return's (quota 2): agency 4 may buy
  // the chosen seats, and the offers are priced again on the next visit.
  Sale("UPDATE vko_demosaleavail SET Stopped = 0 WHERE ObjectKind = 4 AND ObjectId = 1 AND OrgId = 3");
  Sale("INSERT INTO vko_demosaleavail (Id, ObjectKind, ObjectId, OrgId, SaleTariffId, Stopped) VALUES (901, 4, 2, 3, NULL, 1)");
  Said.clear();
  Buy(4);
  EXPECT_FALSE(Refused()) << ::testing::PrintToString(Said);
  EXPECT_TRUE(D.ReloadPending);
  D.ReloadOffers();
  EXPECT_FALSE(D.ReloadPending);
  // The offers are read for the buyer chosen: agency 4 gets no seats of agency 3's block, agency 3
  // gets its own.
  auto HasBlock = [&] {
    const std::vector<TvkoTranspQuotaRow*> Shown = D.ShownRows(false);
    return std::any_of(Shown.begin(), Shown.end(), [](const TvkoTranspQuotaRow* R) { return !VarIsEmptyValue(R->BlockId); });
  };
  EXPECT_EQ(VarToIntOrZero(D.Customer().TouragencyId), 4);
  EXPECT_FALSE(HasBlock());
  Said.clear();
  Buy(3);
  // The offers for agency 3 cannot be read this time: none stand, and the next visit reads them.
  TranspQuotaListHook() = [](const std::vector<std::pair<std::string, Variant>>&) -> Variant {
    throw Exception("Сервер недоступен");
  };
  EXPECT_THROW(D.ReloadOffers(), std::exception);
  TranspQuotaListHook() = nullptr;
  EXPECT_FALSE(D.IsQuotaListOpen());
  EXPECT_TRUE(D.ShownRows(false).empty());
  D.ReloadOffers();
  EXPECT_TRUE(D.IsQuotaListOpen());
  EXPECT_EQ(VarToIntOrZero(D.Customer().TouragencyId), 3);
  EXPECT_TRUE(HasBlock()) << "agency 3's own block";
  FailUnansweredModalForms();
}

// September's economy seats to Sochi are paid at the airport: outside a book the dialog offers them,
// marked; chosen, they are sold to a private person only, and a touragency buyer is refused.
TEST(TranspRegistryDialog, SeatsPaidOnArrivalAreMarkedAndRefusedToAnAgencyBuyer) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TvkoTranspReservationRegistryDialog D;
  TvkoTripRecord Out;
  Out.TripId = 501, Out.Date = TDateTime(46637), Out.TransportClassId = 1, Out.CarrierId = 44;
  TvkoTranspCustomer C;
  C.CurrencyId = 1, C.ExchangeRuleId = 1, C.PriceListId = 1, C.DocNumber = 0;
  D.Load(Variant::Null(), 11, 7, Out, TvkoTripRecord(), C);
  TvkoTranspRegistryParams P;
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7), P.RoundTrip = false;
  D.LoadRegistryParams(P, Tours());
  const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
  int OnArrival = -1;
  for (size_t I = 0; I < Rows.size(); ++I)
    if (Rows[I]->OnArrivalPayment) OnArrival = int(I);
  ASSERT_GE(OnArrival, 0);
  EXPECT_EQ(VarToIntOrZero(Rows[size_t(OnArrival)]->TranspQuotaId), 9);
  const QTableWidgetItem* Mark = D.ThereGrid->item(OnArrival, 0);
  ASSERT_NE(Mark, nullptr);
  EXPECT_TRUE(Mark->text().startsWith(QString::fromUtf8("₽ "))) << Mark->text().toStdString();
  EXPECT_EQ(Mark->toolTip().toStdString(), "Оплата на месте");
  EXPECT_FALSE(D.HasOnArrivalPayment());
  D.SetQuantity(false, OnArrival, 1);
  EXPECT_TRUE(D.HasOnArrivalPayment());
  TvkoOrderBookCustomerBox* Box = D.vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
  ASSERT_NE(Box, nullptr);
  Said.clear();
  Box->rbTouragency->click();
  Box->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(Said[0].rfind(OnArrivalPaymentCustomerText, 0), 0u) << Said[0];
  // In a touragency's book the seats are not offered at all.
  TvkoTranspReservationDialog InBook;
  C.DocNumber = 1531, C.CustomerType = 1;
  InBook.Load(Variant::Null(), 11, 7, Out, TvkoTripRecord(), C);
  for (const TvkoTranspQuotaRow* R : InBook.ShownRows(false)) EXPECT_FALSE(R->OnArrivalPayment);
  EXPECT_FALSE(InBook.ShownRows(false).empty());
  // A private person's book is offered them.
  TvkoTranspReservationDialog Private;
  C.CustomerType = 3;
  Private.Load(Variant::Null(), 11, 7, Out, TvkoTripRecord(), C);
  const std::vector<TvkoTranspQuotaRow*> PrivateRows = Private.ShownRows(false);
  EXPECT_TRUE(std::any_of(PrivateRows.begin(), PrivateRows.end(), [](const TvkoTranspQuotaRow* R) { return R->OnArrivalPayment; }));
  FailUnansweredModalForms();
}

// The Kaliningrad charter's carrier wants its passengers' data: while its offer is the current one,
// the header page tells that the tourists' additional data is needed; a Sochi offer asks for none.
TEST(TranspRegistryDialog, AnOfferAskingForTheTouristsDataShowsTheFooterOnTheHeaderPage) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  struct TCase {
    int32_t Trip, To;
    bool Footer;
  };
  for (const TCase& C : {TCase{503, 9, true}, TCase{501, 7, false}}) {
    TvkoTranspReservationRegistryDialog D;
    TvkoTripRecord Out, Ret;
    Out.TripId = C.Trip, Out.Date = TDateTime(46592), Out.TransportClassId = 1, Out.CarrierId = 44;
    TvkoTranspCustomer Customer;
    Customer.CurrencyId = 1, Customer.ExchangeRuleId = 1, Customer.PriceListId = 1, Customer.DocNumber = 0;
    D.Load(Variant::Null(), 11, C.To, Out, Ret, Customer);
    TvkoTranspRegistryParams P;
    P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(C.To);
    D.LoadRegistryParams(P);
    ASSERT_FALSE(D.ShownRows(false).empty()) << C.Trip;
    D.ThereGrid->setCurrentCell(0, 0);
    EXPECT_FALSE(D.pFooter->isVisibleTo(&D)) << "the offers page";
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    EXPECT_EQ(D.pFooter->isVisibleTo(&D), C.Footer) << C.Trip;
    EXPECT_EQ(D.CurrentProfileClsids().size(), C.Footer ? 1u : 0u);
    if (C.Footer) {
      EXPECT_EQ(D.lFooter->text().toStdString(), "Необходимо заполнение дополнительных данных туристов");
      EXPECT_EQ(D.CurrentProfileClsids().front(), "{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}");
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&D, "TranspRegistryTouristDataFooter").empty());
    }
  }
}

// The header page is refused while a direction orders more tourists without a seat than adult
// seats: the offers page stays, with the error; a valid choice moves on. (The demo sells no infant
// fare: the row's tourist type is set as such a fare's would be.)
TEST(TranspRegistryDialog, MoreTouristsWithoutASeatThanAdultsKeepTheOffersPage) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TvkoTranspReservationRegistryDialog D;
  TvkoTripRecord Out;
  Out.TripId = 501, Out.Date = TDateTime(46592), Out.TransportClassId = 1, Out.CarrierId = 44;
  TvkoTranspCustomer C;
  C.CurrencyId = 1, C.ExchangeRuleId = 1, C.PriceListId = 1, C.DocNumber = 0;
  D.Load(Variant::Null(), 11, 7, Out, TvkoTripRecord(), C);
  TvkoTranspRegistryParams P;
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  D.LoadRegistryParams(P, Tours());
  const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
  ASSERT_FALSE(Rows.empty());
  Rows[0]->TouristTypeId = Variant(2);
  D.SetQuantity(false, 0, 1);
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  EXPECT_EQ(D.pcMain->currentWidget(), D.tsReservation) << "refused";
  ASSERT_EQ(Said.size(), 1u);
  // Shown as an error, with its full stop.
  EXPECT_EQ(Said[0], std::string(STranspNoSeatOverAdultSeats) + ".");
  Rows[0]->TouristTypeId = Variant(1);
  Said.clear();
  D.pcMain->setCurrentWidget(D.tsOrderBookParams);
  EXPECT_EQ(D.pcMain->currentWidget(), D.tsOrderBookParams);
  EXPECT_TRUE(Said.empty());
  EXPECT_EQ(D.vkoOrderBookCommonLightEditBox->TouristCount(), 1) << "the seats ordered";
  FailUnansweredModalForms();
}
