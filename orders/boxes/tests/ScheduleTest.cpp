// Payment schedules: the explanation and the amounts of the dialog, and the stand-in's schedule of
// a reservation by its begin day and the customer's work rules.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <memory>
#include <gtest/gtest.h>

#include "testkit/OrderBookServerTest.h"
#include "appserver/OrderBoxCalls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "tourism/common/vkoEnvironment.h"
#include "runtime/pulBase64.h"
#include "orders/boxes/vkoPriceChangedDlg.h"

TEST(PaymentSchedule, ExplanationAndAmounts) {
  struct Case {
    bool Only, Rows, Sum;
    const char* Text;
  };
  const std::string First = "График платежей рассчитан только для добавляемого заказа.\r\n";
  const Case Cases[] = {
      {false, false, true, "На выбранные услуги не распространяется автоматическая аннуляция."},
      {false, true, false, "Невозможно рассчитать график платежей. Не найдена цена по выбранным по услугам."},
      {false, true, true, "Минимальный процент предоплаты должен быть внесен до даты платежа во избежание аннуляции заявки."},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(PaymentScheduleCaption(C.Only, C.Rows, C.Sum), C.Text);
    EXPECT_EQ(PaymentScheduleCaption(true, C.Rows, C.Sum), First + C.Text);
  }
  EXPECT_EQ(PaymentScheduleSumText(Variant::Null(), Variant(1000.0), Variant(1)), "Цена не найдена");
  EXPECT_EQ(PaymentScheduleSumText(Variant(30.0), Variant::Null(), Variant(1)), "Цена не найдена");
  EXPECT_EQ(PaymentScheduleSumText(Variant(30.0), Variant(1000.0), Variant(1)).rfind("300", 0), 0u);
}

TEST(PaymentSchedule, TheStandInsScheduleOfAReservation) {
  TStandInServer Server{"boxes_schedule"};
  auto& Db = Server.Server->Database();
  EXPECT_EQ(ReservationBeginDay("<Reservation OrderType=\"101\" BeginDate=\"2027-06-01\"/>"), 46539);
  EXPECT_FALSE(ReservationBeginDay("<Reservation OrderType=\"101\"/>").has_value());
  EXPECT_FALSE(ReservationBeginDay("<Reservation BeginDate=\"2027-13-01\"/>").has_value());
  // A hotel booking's rooms name their offer lines: the earliest check-in of them counts.
  auto Room = [](const std::string& Line) {
    return "<Reservation Line=\"" + Base64EncodeToString(Line.data(), Line.size()) + "\"/>";
  };
  EXPECT_EQ(ReservationBeginDay("<ReservationData><ReservationList>" + Room("ABODE|1|7|1|11|46545|7|2|0") +
                                Room("ABODE|1|7|1|11|46543|7|2|0") + "</ReservationList></ReservationData>"),
            46543);
  EXPECT_FALSE(ReservationBeginDay("<ReservationData><ReservationList>" + Room("TRIP|1|2") +
                                   "</ReservationList></ReservationData>").has_value());
  // A reservation half a year ahead: 30 % thirty days before, everything fourteen days before.
  TpulClientDataSet Rows;
  Rows.SetData(ReadPaymentSchedule(Db, {{"ReservationDataXML", Variant(u"<Reservation BeginDate=\"2027-06-01\"/>")}}));
  ASSERT_EQ(Rows.RecordCount(), 2);
  Rows.First();
  EXPECT_DOUBLE_EQ(Rows.FieldByName("PaymentScheduleDate")->AsFloat(), 46539 - 30 + 0.5);
  EXPECT_DOUBLE_EQ(Rows.FieldByName("PaymentSchedulePrepayPercent")->AsFloat(), 30);
  Rows.Next();
  EXPECT_DOUBLE_EQ(Rows.FieldByName("PaymentScheduleDate")->AsFloat(), 46539 - 14 + 0.5);
  EXPECT_DOUBLE_EQ(Rows.FieldByName("PaymentSchedulePrepayPercent")->AsFloat(), 100);
  // No begin day: no schedule (no automatic annulment).
  TpulClientDataSet None;
  None.SetData(ReadPaymentSchedule(Db, {{"ReservationDataXML", Variant(u"<Reservation/>")}}));
  EXPECT_EQ(None.RecordCount(), 0);

  // The dialog over that schedule, a price of 1000.
  PaymentScheduleHook() = [&Db](const TvkoPaymentScheduleParams& P) {
    return ReadPaymentSchedule(Db, {{"ReservationDataXML", Variant(P.ReservationDataXML)}});
  };
  {
    TvkoPaymentScheduleDialog D;
    TvkoPaymentScheduleParams P;
    P.ReservationDataXML = u"<Reservation BeginDate=\"2027-06-01\"/>";
    P.Sum = Variant(Currency::FromInt(1000));
    P.CurrencyId = Variant(1);
    D.LoadPaymentSchedule(P);
    EXPECT_EQ(D.lCaption->text().toStdString(),
              "Минимальный процент предоплаты должен быть внесен до даты платежа во избежание аннуляции заявки.");
    TgarGridDBDataController* C = D.gvPaymentSchedule->DataController();
    ASSERT_EQ(C->RecordCount(), 2);
    EXPECT_EQ(VarToStr(C->GetValue(0, D.gvPaymentSchedule->ColumnAtVisibleIndex(2))).rfind("300", 0), 0u);
    D.show();
    QApplication::processEvents();
    // At its own width the dialog shows every caption whole and every column inside the grid.
    const QFontMetrics Head(D.gvPaymentSchedule->header()->font());
    int Columns = 0;
    for (int I = 0; I < C->ColumnCount(); ++I) {
      const TgarGridColumn* Column = C->Column(I);
      EXPECT_GT(Column->Width, Head.horizontalAdvance(QString::fromStdString(Column->Caption))) << Column->Caption;
      Columns += Column->Width;
    }
    EXPECT_LE(Columns, D.gvPaymentSchedule->viewport()->width());
    EXPECT_FALSE(RenderWidgetToPng(&D, "PaymentScheduleDialog").empty());
  }
  PaymentScheduleHook() = nullptr;
}

TEST(PriceChanged, ADifferentPriceOfTheSameOrderIsShown) {
  EXPECT_EQ(PriceChangedCellText(Variant::Null(), Variant(1)), "Цена не найдена");
  EXPECT_EQ(PriceChangedCellText(Variant(Currency::FromInt(5400)), Variant(1)).rfind("5", 0), 0u);
  // Kinds in ascending order, each kind in the list's order.
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  const Variant Old(TDateTime(46370.5)), New(TDateTime(46371.5));
  List->Add(std::make_unique<TvkoOrderPriceChangedItem>(100, Old, New, Variant(1), Variant(Currency::FromInt(900)),
                                                        Variant(Currency::FromInt(1200)), "Экскурсия"));
  List->Add(std::make_unique<TvkoOrderPriceChangedItem>(1, Old, New, Variant(1), Variant::Null(),
                                                        Variant(Currency::FromInt(9800)), "Отель «Морской»"));
  List->Add(std::make_unique<TvkoOrderPriceChangedItem>(3, Old, New, Variant(1), Variant(Currency::FromInt(700)),
                                                        Variant(Currency::FromInt(1000)), "Трансфер из аэропорта"));
  EXPECT_EQ(List->Count(), 3);
  std::vector<std::string> Seen;
  std::string OldCell;
  PriceChangedDialogHook() = [&](TvkoPriceChangedDialog& D) {
    TgarGridDBDataController* C = D.gvOffer->DataController();
    for (int R = 0; R < C->RecordCount(); ++R)
      Seen.push_back(VarToStr(C->GetFieldValue(R, D.dsOrders.FieldByName("OrderDescription"))));
    OldCell = C->GetDisplayText(0, D.gvOffer->ColumnAtVisibleIndex(2));
    EXPECT_EQ(C->GetDisplayText(0, D.gvOffer->ColumnAtVisibleIndex(0)), "Отель «Морской»");
    // The kinds are the groups; the bands the description and the two prices, each above its date.
    EXPECT_EQ(D.gvOrdersOrderTypeId->GroupIndex, 0);
    EXPECT_EQ(D.gvOffer->BandCount(), 3);
    if (D.gvOffer->BandCount() > 1) {
      EXPECT_EQ(D.gvOffer->Band(1).Caption, "Старая цена");
    }
    const std::string NewCell = C->GetDisplayText(0, D.gvOffer->ColumnAtVisibleIndex(3));
    EXPECT_EQ(NewCell.rfind("9", 0), 0u) << NewCell;
    EXPECT_NE(NewCell.find("\n15.12.2026 12:00"), std::string::npos) << NewCell;
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "PriceChangedDialog").empty());
    return true;
  };
  EXPECT_TRUE(TvkoPriceChangedOrderList::Execute(std::move(List)));
  PriceChangedDialogHook() = nullptr;
  EXPECT_EQ(Seen, (std::vector<std::string>{"Отель «Морской»", "Трансфер из аэропорта", "Экскурсия"}));
  EXPECT_EQ(OldCell, "Цена не найдена\n14.12.2026 12:00");  // the hotel had no old price
}

namespace {
// A buyer's environment of one customer type, with its work rule and agency contract.
struct TBuyerEnvironment : TvkoEnvironment {
  int32_t Type = 0;
  int32_t GetCustomerType() override { return Type; }
  Variant GetWorkRuleId() override { return Variant(70); }
  Variant GetTouragencyContractId() override { return Variant(31); }
};
}  // namespace

// The schedule gets the work rule of the buyer's kind, by the environment's own numbering of its
// customer (1 touragency, 2 subagency, 3 corporate client, 4 private person): a corporate client's
// rule was sent as a private person's, a subagency's as a corporate client's.
TEST(PaymentSchedule, TheBuyersWorkRuleIsTheOneOfItsKind) {
  const struct {
    int32_t Type;
    bool Agency, Corporate, Person;
  } Cases[] = {{1, true, false, false}, {2, true, false, false}, {3, false, true, false}, {4, false, false, true},
               {0, false, false, false}};
  for (const auto& C : Cases) {
    auto Buyer = std::make_shared<TBuyerEnvironment>();
    Buyer->Type = C.Type;
    TvkoPaymentScheduleParams P;
    SetBuyerWorkRule(P, Buyer.get());
    EXPECT_EQ(VarToIntOrZero(P.TouragencyWorkRuleId), C.Agency ? 70 : 0) << C.Type;
    EXPECT_EQ(VarToIntOrZero(P.TouragencyContractId), C.Agency ? 31 : 0) << C.Type;
    EXPECT_EQ(VarToIntOrZero(P.CorporativeClientWorkRuleId), C.Corporate ? 70 : 0) << C.Type;
    EXPECT_EQ(VarToIntOrZero(P.PersonWorkRuleId), C.Person ? 70 : 0) << C.Type;
  }
  TvkoPaymentScheduleParams None;
  SetBuyerWorkRule(None, nullptr);
  EXPECT_TRUE(VarIsEmptyValue(None.TouragencyWorkRuleId));
}
