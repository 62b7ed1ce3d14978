// The seat reservation dialog and the annulment conditions dialog, driven offscreen through their
// real widgets against the stand-in on loopback (a real session over the socket front): the quota
// rows of a round trip with their fares, the choice refused under the rules, the annulment
// conditions of a choice, and a booking that holds the seats on the server and answers the booked
// orders.
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "testkit/pulDialogAnswers.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulDispatchAppServer.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/transport/vkoAvoidConditionsDlg.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "protocol/protCheck.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "protocol/protTransport.h"
#include "tourism/common/vkoEnvironment.h"

namespace {

constexpr double July7 = 46575, July14 = 46582;

struct TDialogTest : ::testing::Test {
  std::unique_ptr<TFrontServer> Server;
  std::unique_ptr<TFrontClient> Client;
  TrotLinkData Link;
  std::shared_ptr<IrotDispatch> Book;
  std::vector<std::string> Messages;
  std::function<void(TpulForm&)> Answer;
  void SetUp() override {
    Server = std::make_unique<TFrontServer>("transport_dialogs");
    Client = std::make_unique<TFrontClient>(*Server, false);
    ASSERT_EQ(Client->Open("admin", "s3cret", &Link), SessionOpenOk);
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    Book = std::dynamic_pointer_cast<IrotDispatch>(Client->Server->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      Args[0] = WriteLinkData(Link);
      Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
    };
    TranspQuotaListHook() = [this](const std::vector<std::pair<std::string, Variant>>& Params) {
      TLinkedClientDataSet D;
      D.Link = Link;
      D.SetAppServer(Client->Broker.GetServer());
      D.SetProviderName("vko_TranspRsrvSeatQuota_QuotaPriceList_Around");
      for (const auto& [Name, Value] : Params)
        D.Params().CreateParam(TranspQuotaListParamType(Name), Name, ptInput).SetValue(Value);
      D.Open();
      return D.Data();
    };
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override {
    OrderBookModuleHook() = nullptr;
    TranspQuotaListHook() = nullptr;
    FailUnansweredModalForms();
  }
  static TvkoTripRecord Trip(int32_t TripId, double Date) {
    TvkoTripRecord T;
    T.TripId = TripId;
    T.Date = TDateTime(Date);
    T.TransportClassId = 1;
    T.CarrierId = 44;
    return T;
  }
  static TvkoTranspCustomer Customer() {
    TvkoTranspCustomer C;
    C.CurrencyId = 1;
    C.ExchangeRuleId = 1;
    C.PriceListId = 1;
    C.DocNumber = 1531;
    return C;
  }
  void Load(TvkoTranspReservationDialog& D, bool RoundTrip) {
    D.Load(Variant::Null(), 11, 7, Trip(501, July7), RoundTrip ? Trip(502, July14) : TvkoTripRecord(), Customer());
    TvkoTranspRequestTourist A, B;
    A.Id = 103;
    SetMLText(A.FullName, LanguageCodeToId("ru"), u"Орлов Денис Андреевич");
    A.BirthDate = TDateTime(29800);
    B.Id = 104;
    SetMLText(B.FullName, LanguageCodeToId("ru"), u"Белова Ирина Юрьевна");
    D.Tourists = {A, B};
  }
  // Types a quantity into "Заказать мест" of a row, as the user does.
  static void Order(TvkoTranspReservationDialog& D, bool Back, int Row, int Quantity) {
    (Back ? D.BackGrid : D.ThereGrid)->item(Row, 9)->setText(QString::number(Quantity));
  }
};

}  // namespace

TEST_F(TDialogTest, RoundTripFaresAndTheChoiceRules) {
  TvkoTranspReservationDialog D;
  Load(D, true);
  D.show();
  QApplication::processEvents();
  EXPECT_TRUE(D.cbAround->isChecked());
  ASSERT_EQ(D.ThereGrid->rowCount(), 1);
  ASSERT_EQ(D.BackGrid->rowCount(), 1);
  EXPECT_EQ(D.ThereGrid->item(0, 3)->text().toStdString(), "Туда и обратно");
  EXPECT_EQ(D.ThereGrid->item(0, 8)->text().toStdString(), "14");
  EXPECT_NE(D.ThereGrid->item(0, 7)->text().toStdString().find("8"), std::string::npos);
  // No seats chosen: the hint, nothing booked.
  D.bOK->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Укажите количество бронируемых мест для выбранных типов туристов!");
  // Seats there only: the return still needs seats.
  Order(D, false, 0, 2);
  D.bOK->click();
  EXPECT_EQ(Messages.size(), 2u);
  EXPECT_TRUE(D.BookedOrderBook.IsEmpty());
  // One-way fares show the one-way rows.
  D.cbAround->setChecked(false);
  EXPECT_EQ(D.ThereGrid->item(0, 3)->text().toStdString(), "Туда");
  EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationDialog").empty());
}

TEST_F(TDialogTest, AnnulmentConditionsOfTheChoice) {
  TvkoTranspReservationDialog D;
  Load(D, false);
  Order(D, false, 0, 2);
  TvkoAvoidConditionsDialog* Shown = nullptr;
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unexpected message " << F.objectName().toStdString(); });
  QTimer::singleShot(0, [&] {
    Shown = qobject_cast<TvkoAvoidConditionsDialog*>(QApplication::activeModalWidget());
    if (!Shown) {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* C = qobject_cast<TvkoAvoidConditionsDialog*>(W); C && C->isVisible()) Shown = C;
    }
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->cdsAvoidConditions.RecordCount(), 3);  // 25 %, 50 % and 100 % of 2 × 9500
    EXPECT_EQ(Shown->lCaption->text().toStdString(),
              "Условия аннуляции рассчитаны только для добавляемого заказа.\n"
              "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.");
    EXPECT_FALSE(RenderWidgetToPng(Shown, "AvoidConditionsDialog").empty());
    Shown->bOK->click();
  });
  D.bAvoidConditions->click();
  EXPECT_NE(Shown, nullptr);
}

TEST_F(TDialogTest, ABookingHoldsTheSeatsAndAnswersTheOrders) {
  TvkoTranspReservationDialog D;
  Load(D, true);
  Order(D, false, 0, 2);
  Order(D, true, 0, 2);
  EXPECT_EQ(D.ThereGrid->item(0, 8)->text().toStdString(), "14");
  ASSERT_TRUE(D.Reserve()) << (Messages.empty() ? "" : Messages.back());
  TpulClientDataSet Packet;
  Packet.SetData(D.BookedOrderBook);
  TDataSet* Orders = GetTranspOrderDataSet(Packet);
  ASSERT_NE(Orders, nullptr);
  EXPECT_EQ(Orders->RecordCount(), 2);
  // The seats are held: a new look shows two fewer.
  TvkoTranspReservationDialog Again;
  Load(Again, true);
  EXPECT_EQ(Again.ThereGrid->item(0, 8)->text().toStdString(), "12");
  EXPECT_EQ(Again.BackGrid->item(0, 8)->text().toStdString(), "12");
}

// A booking for a customer the host names carries that customer's stored type: the environments
// number their customers as the customer kinds do (a subagency 2), the booking call as books store
// them (a subagency 4; 2 is a corporate client).
TEST_F(TDialogTest, ABookingForAHostsCustomerCarriesItsStoredCustomerType) {
  struct TKindEnvironment : TvkoEnvironment {
    int32_t Kind = 0;
    int32_t GetCustomerType() override { return Kind; }
  };
  struct THostedDialog : TvkoTranspReservationDialog {
    std::shared_ptr<TKindEnvironment> Env = std::make_shared<TKindEnvironment>();
    std::shared_ptr<IvkoEnvironment> GetBookingEnvironment() override { return Env; }
  };
  Variant Sent;
  OrderBookModuleHook() = [this, &Sent](const TprotCall& Call, std::vector<Variant>& Args) {
    // The booking's arguments are looked at and it is refused: nothing is held.
    if (Call.DispID == protTransport::ReserveTrip.DispID) {
      Sent = Args[7], Args[14] = Variant(-1);
      return;
    }
    Args[0] = WriteLinkData(Link);
    Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
  };
  const std::pair<int32_t, int32_t> Cases[] = {{1, 1}, {2, 4}, {3, 2}, {4, 3}};
  for (const auto& [Kind, Stored] : Cases) {
    THostedDialog D;
    D.Env->Kind = Kind;
    Load(D, false);
    Order(D, false, 0, 1);
    Sent = Variant();
    EXPECT_FALSE(D.Reserve());
    EXPECT_EQ(VarToIntOrZero(Sent), Stored) << Kind;
  }
}

// Trips searched within the club's promo action for a member: the booking's document names the
// action's code, the member and his code; the server sells the seats only to a confirmed member
// ("Нет разрешения на продажу" for a wrong code, nothing held).
TEST_F(TDialogTest, TheSearchsPromoActionGoesWithTheBooking) {
  PromoActionValuesHook() = [](const Variant& Id) {
    return std::vector<Variant>{Variant(3), Variant(VarToIntOrZero(Id) == 6 ? "CLUB" : ""), Variant(2), Variant::Null()};
  };
  const std::shared_ptr<void> Reset(nullptr, [](void*) { PromoActionValuesHook() = nullptr; });
  std::string Document;
  OrderBookModuleHook() = [this, &Document](const TprotCall& Call, std::vector<Variant>& Args) {
    if (Call.DispID == protTransport::ReserveTrip.DispID)
      for (const Variant& A : Args)
        if (const std::string T = VarToTextDef(A, ""); T.find("ReservationData") != std::string::npos) Document = T;
    Args[0] = WriteLinkData(Link);
    Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
  };
  struct {
    const char16_t* Code;
    bool Booked;
  } Cases[] = {{u"000000", false}, {u"583104", true}};
  for (const auto& C : Cases) {
    TvkoTripRecord Out = Trip(501, July7);
    Out.PromoVerification.PromoActionId = 6;
    Out.PromoVerification.MemberId = u"M-1001";
    Out.PromoVerification.VerificationCode = C.Code;
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 7, Out, TvkoTripRecord(), Customer());
    Order(D, false, 0, 1);
    Messages.clear();
    Document.clear();
    EXPECT_EQ(D.Reserve(), C.Booked) << (Messages.empty() ? "" : Messages.back());
    EXPECT_EQ(VarIsEmptyValue(D.BookedOrderBook), !C.Booked);
    if (!C.Booked) {
      EXPECT_EQ(Messages, std::vector<std::string>{"Нет разрешения на продажу."});
    }
    ASSERT_FALSE(Document.empty());
    const TpulXMLDocument Doc = LoadXMLDocumentFromText(Document, false);
    const TpulXMLNode Root = Doc.DocumentElement();
    EXPECT_EQ(Root.GetAttribute("PromoCode"), "CLUB");
    EXPECT_EQ(Root.GetAttribute("PromoMemberID"), "M-1001");
    EXPECT_EQ(Root.GetAttribute("PromoVerificationCode"), WideToUtf8(C.Code));
  }
}

// The Antalya charter is sold through the carrier's own booking system: a booking asks it for the
// seats and the fare first; its fare carries a fuel surcharge, so the user is asked whether to go
// on at the new cost, and the booking sends the remote prices.
TEST_F(TDialogTest, ARemoteCharterAsksItsSystemForTheSeatsAndTheFare) {
  TvkoTranspReservationDialog D;
  D.Load(Variant::Null(), 11, 13, Trip(504, July7), TvkoTripRecord(), Customer());
  ASSERT_EQ(D.ThereGrid->rowCount(), 1);
  const std::string Free = D.ThereGrid->item(0, 8)->text().toStdString();
  // More seats than the remote system has: refused before any booking.
  Order(D, false, 0, 31);
  EXPECT_FALSE(D.Reserve());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Недостаточно мест для бронирования в удаленной системе.");
  // Two seats at 15 500 each here, 16 200 there: the question names the new cost; a refusal books nothing.
  Order(D, false, 0, 2);
  Messages.clear();
  SetModalFormTestHook([this](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"Cancel", "No"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  });
  EXPECT_FALSE(D.Reserve());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("В процессе бронирования произошло изменение стоимости.", 0), 0u) << Messages[0];
  EXPECT_NE(Messages[0].find("Текущая стоимость составляет: 32"), std::string::npos) << Messages[0];
  EXPECT_NE(Messages[0].find("400"), std::string::npos) << Messages[0];
  EXPECT_TRUE(VarIsEmptyValue(D.BookedOrderBook));
  {
    TvkoTranspReservationDialog Again;
    Again.Load(Variant::Null(), 11, 13, Trip(504, July7), TvkoTripRecord(), Customer());
    EXPECT_EQ(Again.ThereGrid->item(0, 8)->text().toStdString(), Free);
  }
  // Accepted: booked with the remote fares at the accepted cost (no price change to show), and the
  // seats are held.
  AnswerModalFormsYes(Messages);
  int PriceChanges = 0;
  D.ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList>) { ++PriceChanges; };
  ASSERT_TRUE(D.Reserve()) << Messages.back();
  EXPECT_EQ(PriceChanges, 0);
  {
    TpulClientDataSet Booked;
    Booked.SetData(D.BookedPrices);
    Booked.Open();
    ASSERT_EQ(Booked.RecordCount(), 1);
    EXPECT_EQ(VarToCurrOrZero(Booked.FieldByName("SaleCostValue")->Value()), Currency::FromRaw(32400 * Currency::Scale));
  }
  EXPECT_FALSE(VarIsEmptyValue(D.BookedOrderBook));
  TpulClientDataSet Remote;
  Remote.SetData(D.RemotePrice);
  ASSERT_EQ(Remote.RecordCount(), 1);
  EXPECT_EQ(VarToCurrOrZero(Remote.FieldByName("Cost")->Value()), Currency::FromRaw(16200 * Currency::Scale));
  TvkoTranspReservationDialog Held;
  Held.Load(Variant::Null(), 11, 13, Trip(504, July7), TvkoTripRecord(), Customer());
  EXPECT_NE(Held.ThereGrid->item(0, 8)->text().toStdString(), Free);
}

// Chosen on the board, the Antalya charter's day is a remote one: the dialog asks the carrier's fares
// first and sells at them, so its booking asks no price question. Once another seller holds the
// carrier's last seats, a booking finds none there: the user is told, the dialog closes naming the
// outbound direction, and nothing is booked.
TEST_F(TDialogTest, ARemoteCharterIsSoldAtItsCarriersFareAndClosesOnceItsSeatsAreGone) {
  TvkoTripRecord Remote = Trip(504, July7);
  Remote.IsRemoting = true;
  TvkoTranspReservationDialog D;
  D.Load(Variant::Null(), 11, 13, Remote, TvkoTripRecord(), Customer());
  ASSERT_EQ(D.ThereGrid->rowCount(), 1);
  EXPECT_EQ(VarToCurrOrZero(D.ShownRows(false)[0]->SaleTariffValue), Currency::FromRaw(16200 * Currency::Scale));
  EXPECT_NE(D.ThereGrid->item(0, 7)->text().toStdString().find("200"), std::string::npos);
  Order(D, false, 0, 2);
  Messages.clear();
  ASSERT_TRUE(D.Reserve()) << ::testing::PrintToString(Messages);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_FALSE(VarIsEmptyValue(D.BookedOrderBook));
  EXPECT_EQ(D.CloseReason, TvkoTranspCloseReason::None);

  TvkoTranspReservationDialog Late;
  Late.Load(Variant::Null(), 11, 13, Remote, TvkoTripRecord(), Customer());
  ASSERT_EQ(Late.ThereGrid->rowCount(), 1);
  Order(Late, false, 0, 1);
  Server->Server->Database().Execute(
      "INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName) "
      "VALUES (6, :d, 1, 30, 'other')",
      {{"d", Variant(July7)}});
  Messages.clear();
  EXPECT_TRUE(Late.Reserve());
  EXPECT_EQ(Messages, std::vector<std::string>{"Нет мест в удаленной системе. Таблица мест будет обновлена."});
  EXPECT_EQ(Late.CloseReason, TvkoTranspCloseReason::NoRemoteSeatsOutbound);
  EXPECT_TRUE(VarIsEmptyValue(Late.BookedOrderBook));
  EXPECT_EQ(Late.ThereGrid->rowCount(), 0);
}

// A round-trip fare offered on a one-way booking: ordering it asks the user to go back for a return
// trip; agreeing closes the dialog for that (the view answers 2), and nothing is ordered.
TEST_F(TDialogTest, ARoundTripFareWithoutAReturnTripSendsTheUserBackForOne) {
  // The server lists the round-trip fares of the outbound trip beside its one-way ones.
  TranspQuotaListHook() = [this, Real = TranspQuotaListHook()](std::vector<std::pair<std::string, Variant>> Params) {
    for (auto& [Name, Value] : Params) {
      if (Name == "TripIdBack") Value = Variant(502);
      if (Name == "DateBack") Value = Variant(TDateTime(July14));
      if (Name == "TransportClassIdBack") Value = Variant(1);
    }
    return Real(Params);
  };
  TvkoTranspReservationDialog D;
  Load(D, false);
  D.show();
  QApplication::processEvents();
  const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
  const auto Round = std::find_if(Rows.begin(), Rows.end(), [](const TvkoTranspQuotaRow* R) { return R->IsRoundTrip; });
  ASSERT_NE(Round, Rows.end());
  Messages.clear();
  Order(D, false, int(Round - Rows.begin()), 1);
  // The message form ends the question with a full stop.
  EXPECT_EQ(Messages, std::vector<std::string>{"Заказ билетов данного типа невозможен! Необходимо выбрать рейс обратно."});
  EXPECT_EQ(D.CloseReason, TvkoTranspCloseReason::ChooseReturnTrip);
  EXPECT_EQ((*Round)->Quantity, 0);
  EXPECT_FALSE(D.isVisible());
}

// Business seats to Sochi on 1-10 October 2027 are sold as round trips only, flown back by the
// same carrier in the same class: a one-way choice without a return trip asks the user to go back
// for one; a return trip in another class is refused; with the same route back only the
// round-trip fare is taken. After 10 October the one-way fare is sold again.
TEST_F(TDialogTest, AQuotaSellingRoundTripsOnlyAsksForTheSameRouteBack) {
  constexpr double October2 = 46662, October6 = 46666, October12 = 46672;
  const std::string OtherCarrier =
      "Заказ билетов из данной квоты невозможен! Согласно условиям договора данной квоты, перевозчик у билетов туда и обратно "
      "должен совпадать.";
  const std::string GoBack =
      "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно (Перевозчик у билетов туда и "
      "обратно должен совпадать). Вернуться в форму наличия мест для заказа рейса обратно?";
  const std::string OnlyRoundTrip = "Согласно условиям договора данной квоты, возможно бронирование билетов только Туда и обратно.";
  auto Business = [](int32_t TripId, double Date) {
    TvkoTripRecord T = Trip(TripId, Date);
    T.TransportClassId = 2;
    return T;
  };
  auto RowOf = [](TvkoTranspReservationDialog& D, bool RoundTrip) {
    const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
    for (size_t I = 0; I < Rows.size(); ++I)
      if (Rows[I]->IsRoundTrip == RoundTrip && VarToIntOrZero(Rows[I]->TranspQuotaId) == 3 && VarIsEmptyValue(Rows[I]->BlockId))
        return int(I);
    return -1;
  };
  {
    // No return trip: back to the boards for one.
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 7, Business(501, October2), TvkoTripRecord(), Customer());
    D.show();
    QApplication::processEvents();
    const int One = RowOf(D, false);
    ASSERT_GE(One, 0);
    Messages.clear();
    Order(D, false, One, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{GoBack});
    EXPECT_EQ(D.CloseReason, TvkoTranspCloseReason::ChooseReturnTrip);
    EXPECT_EQ(D.ShownRows(false)[One]->Quantity, 0);
    EXPECT_FALSE(D.isVisible());
  }
  {
    // Back in economy: another route back.
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 7, Business(501, October2), Trip(502, October6), Customer());
    D.show();
    QApplication::processEvents();
    D.cbAround->setChecked(false);
    const int One = RowOf(D, false);
    ASSERT_GE(One, 0);
    Messages.clear();
    Order(D, false, One, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{OtherCarrier});
    EXPECT_EQ(D.CloseReason, TvkoTranspCloseReason::None);
    EXPECT_EQ(D.ShownRows(false)[One]->Quantity, 0);
    EXPECT_TRUE(D.isVisible());
  }
  {
    // Back in business by the same carrier: the round-trip fare only.
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 7, Business(501, October2), Business(502, October6), Customer());
    D.show();
    QApplication::processEvents();
    D.cbAround->setChecked(false);
    const int One = RowOf(D, false);
    ASSERT_GE(One, 0);
    Messages.clear();
    Order(D, false, One, 1);
    EXPECT_EQ(Messages, std::vector<std::string>{OnlyRoundTrip});
    EXPECT_EQ(D.ShownRows(false)[One]->Quantity, 0);
    D.cbAround->setChecked(true);
    const int Round = RowOf(D, true);
    ASSERT_GE(Round, 0);
    Messages.clear();
    Order(D, false, Round, 1);
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(D.ShownRows(false)[Round]->Quantity, 1);
  }
  {
    // After the quota's round-trip days.
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 7, Business(501, October12), TvkoTripRecord(), Customer());
    const int One = RowOf(D, false);
    ASSERT_GE(One, 0);
    Messages.clear();
    Order(D, false, One, 1);
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(D.ShownRows(false)[One]->Quantity, 1);
  }
}

// "График платежей" without seats chosen tells the user to choose them; "Уточнить цены" reads the
// offers again and keeps the seats chosen.
TEST_F(TDialogTest, TheScheduleNeedsSeatsAndThePricesAreReadAgainKeepingThem) {
  int Loads = 0;
  TranspQuotaListHook() = [&Loads, Real = TranspQuotaListHook()](const std::vector<std::pair<std::string, Variant>>& Params) {
    ++Loads;
    return Real(Params);
  };
  TvkoTranspReservationDialog D;
  Load(D, false);
  D.show();
  QApplication::processEvents();
  EXPECT_EQ(D.bPaymentSchedule->text().toStdString(), "График платежей");
  EXPECT_EQ(D.bPrecisePrices->text().toStdString(), "Уточнить цены");
  int Shown = 0;
  D.RunPaymentSchedule = [&](TvkoPaymentScheduleDialog&) { ++Shown; };
  Messages.clear();
  D.bPaymentSchedule->click();
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Messages.size(), 1u) << "no seats chosen";
  const int One = [&] {
    const std::vector<TvkoTranspQuotaRow*> Rows = D.ShownRows(false);
    for (size_t I = 0; I < Rows.size(); ++I)
      if (VarToIntOrZero(Rows[I]->TranspQuotaId) == 1 && VarIsEmptyValue(Rows[I]->BlockId) && !Rows[I]->IsRoundTrip) return int(I);
    return -1;
  }();
  ASSERT_GE(One, 0);
  Order(D, false, One, 2);
  const int Before = Loads;
  Messages.clear();
  D.bPrecisePrices->click();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Loads, Before + 1);
  EXPECT_TRUE(D.isVisible());
  EXPECT_EQ(D.ShownRows(false)[One]->Quantity, 2) << "the seats chosen stay";
}

// What a run answers its caller.
TEST(TranspReservationAnswer, BookedOrTheReasonItClosed) {
  const struct {
    bool Booked;
    TvkoTranspCloseReason Reason;
    int Answer;
  } Cases[] = {{true, TvkoTranspCloseReason::None, 1},
               {false, TvkoTranspCloseReason::None, 0},
               {false, TvkoTranspCloseReason::ChooseReturnTrip, 2},
               {false, TvkoTranspCloseReason::NoRemoteSeatsOutbound, 4},
               {false, TvkoTranspCloseReason::NoRemoteSeatsReturn, 5},
               {false, TvkoTranspCloseReason::NoRemoteSeatsBoth, 6}};
  for (const auto& C : Cases) EXPECT_EQ(TranspReservationAnswer(C.Booked, C.Reason), C.Answer) << C.Answer;
}

// The Kaliningrad charter sells a hand-luggage fare, one with baggage and a refundable one with
// baggage: the filter starts on the cheapest kind, a baggage kind shows its fares, "Только
// возвратные" the refundable ones, and a change of filter starts the choice over.
TEST_F(TDialogTest, TheFareFiltersShowTheFaresOfTheirKind) {
  TvkoTranspReservationDialog D;
  D.Load(Variant::Null(), 11, 9, Trip(503, July7), TvkoTripRecord(), Customer());
  D.show();
  QApplication::processEvents();
  ASSERT_TRUE(D.cbFilterFlagsThere->isVisible());
  EXPECT_TRUE(D.cbRefundableThere->isVisible());
  std::vector<std::string> Items;
  for (int I = 0; I < D.cbFilterFlagsThere->count(); ++I) Items.push_back(D.cbFilterFlagsThere->itemText(I).toStdString());
  EXPECT_EQ(Items, (std::vector<std::string>{"Самый дешевый", "С багажом", "С багажом", "Без багажа"}));
  auto Fares = [&] {
    std::vector<std::string> Out;
    for (int R = 0; R < D.ThereGrid->rowCount(); ++R)
      Out.push_back(D.ThereGrid->item(R, 4)->text().toStdString() + "/" + D.ThereGrid->item(R, 5)->text().toStdString());
    return Out;
  };
  struct Step {
    int Index;
    bool OnlyRefundable;
    std::vector<std::string> Fares;
    const char* Description;
  } Steps[] = {{0, false, {"Нет/Нет"}, "Без багажа"},
               {1, false, {"Да/Нет", "Да/Да"}, "С багажом"},
               {1, true, {"Да/Да"}, "С багажом"},
               {3, false, {"Нет/Нет"}, "Без багажа"}};
  for (const Step& S : Steps) {
    D.cbRefundableThere->setChecked(S.OnlyRefundable);
    D.cbFilterFlagsThere->setCurrentIndex(S.Index);
    EXPECT_EQ(Fares(), S.Fares) << S.Index << S.OnlyRefundable;
    EXPECT_EQ(D.lFilterDescriptionThere->text().toStdString(), S.Description) << S.Index;
    if (S.Index == 1 && !S.OnlyRefundable) {
      Order(D, false, 0, 1);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationDialogFilters").empty());
    }
  }
  // The seat chosen under "С багажом" is no longer chosen.
  for (const auto* R : D.ShownRows(false)) EXPECT_EQ(R->Quantity, 0);
  // The Sochi flight has one kind of fare: no filter to choose.
  TvkoTranspReservationDialog Sochi;
  Load(Sochi, false);
  Sochi.show();
  QApplication::processEvents();
  EXPECT_FALSE(Sochi.cbFilterFlagsThere->isVisible());
  EXPECT_EQ(Sochi.ThereGrid->rowCount(), 1);
}

// The Antalya charter's seats come from the carrier's system: until its fare is asked the outbound
// price is the quota's, drawn inactive with the hint that it is to be made precise; at the
// carrier's fare it is drawn as any other.
TEST_F(TDialogTest, ARemotePriceNotYetAskedOfTheCarrierIsDrawnInactive) {
  TvkoTripRecord Remote = Trip(504, July7);
  Remote.IsRemoting = true;
  struct Case {
    const char* Name;
    TvkoTripRecord Trip;
    std::string Hint;
    bool Italic;
  } Cases[] = {{"the quota's price", Trip(504, July7), "Цена требует уточнения", true}, {"the carrier's fare", Remote, "", false}};
  for (const Case& C : Cases) {
    TvkoTranspReservationDialog D;
    D.Load(Variant::Null(), 11, 13, C.Trip, TvkoTripRecord(), Customer());
    ASSERT_EQ(D.ThereGrid->rowCount(), 1) << C.Name;
    EXPECT_EQ(D.ShownRows(false)[0]->RemotingInaccuratePrice, C.Italic) << C.Name;
    QTableWidgetItem* Cost = D.ThereGrid->item(0, 7);
    EXPECT_EQ(Cost->toolTip().toStdString(), C.Hint) << C.Name;
    EXPECT_EQ(Cost->font().italic(), C.Italic) << C.Name;
    EXPECT_FALSE(D.ThereGrid->item(0, 6)->font().italic()) << C.Name;
  }
}
