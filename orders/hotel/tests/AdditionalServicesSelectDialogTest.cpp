// The select dialog of the services ordered with a hotel booking, driven through its trees: ticking
// lines and rows, the prices and the total with "Цена не найдена", the route switch of the
// transfers, the typed cells it takes and refuses, and OK refusing a choice with the check's
// messages until it is mended.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/hotel/tests/ServiceOffersAnswer.h"
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcGridStyles.h"

using namespace service_offers_answer;

namespace {

double May(int D, int H = 0, int M = 0) { return double(EncodeDate(2026, 5, D)) + (H * 60 + M) / 1440.0; }

// 501 per room, daily; 502 per tourist, daily; 503 per group; 504 per tourist, counted; 505 the
// breakfast that comes with the accommodation.
TvkoAdditionalServicesLoad::TServiceInfo Services(const Variant& Id) {
  switch (VarToIntOrZero(Id)) {
    case 501: return {false, Variant(2)};
    case 502: return {true, Variant(2)};
    case 503: return {false, Variant(3)};
    case 504: return {true, Variant(1)};
    default: return {false, Variant(1)};
  }
}

TRow Typed(TRow Row, int Type) {
  Row["TouristTypeId"] = Variant(Type);
  return Row;
}

std::string Money(double V) { return FormatMoneyText(Variant(V), Variant(1), false, false); }

struct TSelectDialog : ::testing::Test {
  TSelectDialog() : Load([](TgarClientDataSet&) {}, Services, false) {}

  void SetUp() override {
    for (auto [Name, Rows] : std::vector<std::pair<const char*, std::vector<std::pair<int, const char*>>>>{
             {"cdsServiceLookup", {{501, "Парковка"}, {502, "Курортный сбор"}, {503, "Экскурсия в дендрарий"},
                                   {504, "Страховка"}, {505, "Завтрак"}}},
             {"cdsTouristTypeLookup", {{1, "Взрослый"}, {2, "Ребёнок без места"}}},
             {"cdsTransferLookup", {{301, "Аэропорт - отель"}, {302, "Отель - аэропорт"}}},
             {"cdsTownLookup", {{7, "Адлер"}, {8, "Сочи"}}},
             {"cdsPortLookup", {{1, "Аэропорт Сочи"}}},
             {"cdsRoomPlacingLookup", {{11, "DBL"}}},
             {"cdsCurrencyLookup", {{1, "руб."}}}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInWhere);  // looked up by its key
      L->FieldDefs().Add("Name", ftString, 100);
      L->FieldDefs().Add("ShortName", ftString, 100);
      L->FieldDefs().Add("DisplayDigitsAfterDecimal", ftInteger);  // the currencies'
      L->FieldDefs().Add("ISOCode", ftString, 3);
      L->CreateDataSet();
      for (auto [Id, Text] : Rows) {
        L->Append();
        L->FieldByName("Id")->SetValue(Variant(Id));
        L->FieldByName("ShortName")->SetValue(Variant(std::string(Text)));
        L->FieldByName("DisplayDigitsAfterDecimal")->SetValue(Variant(2));
        L->Post();
      }
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }

    TAnswer A;
    // Per tourist: two priced, one without a price.
    A.Add(kAbode, {ServiceLine(1, 502, "A1", May(10), May(13), 3), {Priced(11, 1, 1001, 20), Priced(12, 1, 1002, 25), Unpriced(13, 1, 1003)}});
    // Per room: the room of the two grown-ups.
    TRow Room = Priced(21, 2, 0, 50);
    Room["RoomPlacingId"] = Variant(11);
    Room["TouristIdList"] = IntegerArrayToVarByteArray({1001, 1002});
    A.Add(kAbode, {ServiceLine(2, 501, "A2", May(10), May(13), 3), {Room}});
    // To the hotel and back, three tourists each.
    TLine To{TransferLine(3, 301, "T3", May(10, 9)), {Priced(31, 3, 1001, 40), Priced(32, 3, 1002, 40), Priced(33, 3, 1003, 40)}};
    To.Line["DeparturePortId"] = Variant(1);
    A.Add(kTransfer, To);
    TLine Back{TransferLine(4, 302, "T4", May(13, 10)), {Priced(41, 4, 1001, 40), Priced(42, 4, 1002, 40)}};
    Back.Line["TransferRoute"] = Variant(1);
    Back.Line["ArrivalPortId"] = Variant(1);
    A.Add(kTransfer, Back);
    // Insurance per tourist: the child without a place and a grown-up.
    A.Add(kAdditional, {ServiceLine(5, 504, "S5", May(11, 9), May(11, 10), 2), {Typed(Priced(51, 5, 1003, 15), 2), Priced(52, 5, 1001, 15)}});
    // The breakfast linked to the accommodation: its tourists come with it.
    TLine Breakfast{ServiceLine(6, 505, "S6", May(10), May(13), 1), {Priced(61, 6, 1001, 10)}};
    Breakfast.Line["IsAbodeLinked"] = Variant(true);
    A.Add(kAdditional, Breakfast);
    Load.Fill(A.Root);

    SetModalFormTestHook([this](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    });
    Dialog = TpulForm::Create<TvkoAdditionalServicesSelectDialog>();
    TvkoAdditionalServicesPrepare In;
    for (auto [Id, Name] : std::vector<std::pair<int, const char16_t*>>{{1001, u"Иванов Иван"}, {1002, u"Иванова Мария"}, {1003, u"Иванов Пётр"}}) {
      TvkoServiceTourist T;
      T.Id = Id;
      SetMLText(T.FullName, LanguageCodeToId("RUS"), Name);
      T.PassportData = "4510 123456";
      T.BirthDate = Variant(TDateTime(EncodeDate(Id == 1003 ? 2024 : 1980, 3, 1)));
      In.Tourists.push_back(T);
    }
    In.Kept = &Load;
    In.BeginDate = May(10, 14), In.EndDate = May(13, 12);
    In.CurrencyId = Variant(1);
    Dialog->Prepare(In);
    Dialog->resize(855, 624);
  }
  void TearDown() override {
    Dialog->Free();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    SetModalFormTestHook(nullptr);
  }

  QTreeWidgetItem* Line(QTreeWidget* Tree, int Order) {
    for (QTreeWidgetItem* I : Dialog->LineItems(Tree))
      if (I->data(0, Qt::UserRole + 3).toInt() == Order) return I;
    return nullptr;
  }
  std::string Total() { return Dialog->ceTotal->text().toStdString(); }
  std::string Text(QTreeWidgetItem* I, int Column) { return I->text(Column).toStdString(); }
  Variant LineValue(TpulClientDataSet& Lines, int Order, const char* Field) {
    EXPECT_TRUE(Lines.Locate("OrderId", Variant(Order), 0));
    return Lines.FieldByName(Field)->Value();
  }

  TvkoAdditionalServicesLoad Load;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  std::vector<std::string> Messages;
  TvkoAdditionalServicesSelectDialog* Dialog = nullptr;
};

}  // namespace

TEST_F(TSelectDialog, TicksMakeThePricesAndTheTotalAndOkRefusesUntilTheChoiceIsMended) {
  using D = TvkoAdditionalServicesSelectDialog;
  // Three pages; nothing chosen costs nothing.
  ASSERT_EQ(Dialog->pcServices->count(), 3);
  EXPECT_EQ(Dialog->pcServices->tabText(0).toStdString(), "Услуги проживания");
  EXPECT_EQ(Total(), Money(0));
  QTreeWidgetItem* PerTourist = Line(Dialog->dgAbodeServices, 1);
  QTreeWidgetItem* PerRoom = Line(Dialog->dgAbodeServices, 2);
  ASSERT_TRUE(PerTourist && PerRoom);
  EXPECT_EQ(PerTourist->parent()->text(0).toStdString(), "Услуга на туриста");
  EXPECT_EQ(PerRoom->parent()->text(0).toStdString(), "Услуга на номер");
  EXPECT_EQ(Text(PerTourist, D::acService), "Курортный сбор");
  EXPECT_EQ(Text(PerTourist, D::acPrice), "(Выберите туристов)");
  EXPECT_EQ(Text(PerRoom, D::acPrice), "(Выберите номер)");
  ASSERT_EQ(PerRoom->childCount(), 1);
  EXPECT_EQ(Text(PerRoom->child(0), 1), "(#1)");
  EXPECT_EQ(Text(PerRoom->child(0), 2), "DBL");
  EXPECT_EQ(Text(PerRoom->child(0), 3), "Иванов Иван,Иванова Мария");
  ASSERT_EQ(PerTourist->childCount(), 3);
  EXPECT_EQ(Text(PerTourist->child(2), D::acPrice), "Цена не найдена");

  // The room: its price counts.
  PerRoom->setCheckState(0, Qt::Checked);
  EXPECT_EQ(PerRoom->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(Text(PerRoom, D::acPrice), Money(50));
  EXPECT_EQ(Total(), Money(50));
  // The line per tourist with its tourist without a price: no price, no total.
  PerTourist->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Text(PerTourist, D::acPrice), "Цена не найдена");
  EXPECT_EQ(Total(), "Цена не найдена");
  // In the common wrong-value style, italic red.
  EXPECT_EQ(Dialog->ceTotal->palette().color(QPalette::Text), QColor::fromRgba(VkcStyles().srWrong.TextColor));
  EXPECT_EQ(VkcStyles().srWrong.TextColor, 0xFFFF0000u);
  EXPECT_TRUE(Dialog->ceTotal->font().italic());
  // That tourist left out: partly ticked, the others' sum.
  PerTourist->child(2)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(PerTourist->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(Text(PerTourist, D::acPrice), Money(45));
  EXPECT_EQ(Total(), Money(95));
  EXPECT_FALSE(Dialog->ceTotal->font().italic()) << "a sum in the dialog's own style";
  // Every tourist unticked: the line goes unticked at cost 0; the line unticked itself: no cost.
  PerTourist->child(0)->setCheckState(0, Qt::Unchecked);
  PerTourist->child(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(PerTourist->checkState(0), Qt::Unchecked);
  EXPECT_EQ(LineValue(Load.AbodeServices(), 1, "Cost").AsDouble(), 0);
  PerTourist->setCheckState(0, Qt::Checked);
  PerTourist->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(VarIsEmptyValue(LineValue(Load.AbodeServices(), 1, "Cost")));
  EXPECT_EQ(Total(), Money(50));

  // Transfers: to the hotel first, the meeting point with its port.
  Dialog->pcServices->setCurrentIndex(1);
  QTreeWidgetItem* To = Line(Dialog->dgTransfers, 3);
  ASSERT_NE(To, nullptr);
  EXPECT_EQ(Line(Dialog->dgTransfers, 4), nullptr) << "the way back is on the other route";
  EXPECT_EQ(Dialog->dgTransfers->headerItem()->text(D::tcPoint).toStdString(), "Пункт встречи");
  EXPECT_EQ(Text(To, D::tcPoint), "Адлер, Аэропорт Сочи");
  // Two of three tourists: partly ticked, the transfer's price counted.
  To->child(0)->setCheckState(0, Qt::Checked);
  To->child(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(To->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(Total(), Money(90));
  // OK: a chosen transfer needs its contact.
  Dialog->bOK->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Поле не может быть пустым."});
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  EXPECT_EQ(Dialog->dgTransfers->currentItem(), To);
  EXPECT_EQ(Dialog->dgTransfers->currentColumn(), int(D::tcForConnect));
  // Typed: the contact and trip go into the line; the hour moves within its day only.
  EXPECT_TRUE(Dialog->CanEditCell(To, D::tcForConnect));
  EXPECT_FALSE(Dialog->CanEditCell(To, D::tcTransfer));
  To->setText(D::tcForConnect, "+7 900 000-00-00");
  EXPECT_EQ(Load.TransferServices().FieldByName("ForConnect")->AsString(), "+7 900 000-00-00");
  To->setText(D::tcDateTime, "10.05.2026 18:30");
  EXPECT_NEAR(LineValue(Load.TransferServices(), 3, "DepartureDateTime").AsDouble(), May(10, 18, 30), 1e-6);
  To->setText(D::tcDateTime, "11.05.2026 09:00");
  EXPECT_NEAR(LineValue(Load.TransferServices(), 3, "DepartureDateTime").AsDouble(), May(10, 18, 30), 1e-6);
  EXPECT_EQ(Text(To, D::tcDateTime), FormatDateTimeText(false, TDateTime(May(10, 18, 30)))) << "the refused hour gives way";
  Dialog->show();
  QApplication::processEvents();
  EXPECT_EQ(Dialog->dgTransfers->horizontalScrollBar()->maximum(), 0) << "no sideways scroll at the normal width";
  EXPECT_GT(Dialog->dgTransfers->columnWidth(D::tcTransfer), Dialog->dgTransfers->columnWidth(D::tcPrice) / 2)
      << "the transfer keeps its share of the width";
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectTransfers").empty());
  // The other route: the arrival point; the total waits for the next tick.
  Dialog->rbHotelPort->click();
  EXPECT_EQ(Dialog->dgTransfers->headerItem()->text(D::tcPoint).toStdString(), "Пункт прибытия");
  ASSERT_NE(Line(Dialog->dgTransfers, 4), nullptr);
  EXPECT_EQ(Line(Dialog->dgTransfers, 3), nullptr);
  EXPECT_EQ(Total(), Money(90));
  Dialog->rbPortHotel->click();

  // Additional services: a service of the accommodation keeps its tourists.
  Dialog->pcServices->setCurrentIndex(2);
  QTreeWidgetItem* Insurance = Line(Dialog->dgAdditionalServices, 5);
  QTreeWidgetItem* Breakfast = Line(Dialog->dgAdditionalServices, 6);
  ASSERT_TRUE(Insurance && Breakfast);
  EXPECT_EQ(Insurance->parent()->text(0).toStdString(), "(Индивидуальная)");
  EXPECT_EQ(Breakfast->parent()->text(0).toStdString(), "(На группу)");
  EXPECT_FALSE(Breakfast->child(0)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(Text(Insurance, D::xcPrice), "(Выберите туристов)");
  EXPECT_EQ(Text(Insurance->child(0), 2), "Ребёнок без места");
  // Only the child without a place: refused.
  Insurance->child(0)->setCheckState(0, Qt::Checked);
  Messages.clear();
  Dialog->bOK->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Запрещено оформление заказа только на туриста без места."});
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  EXPECT_EQ(Dialog->dgAdditionalServices->currentItem(), Insurance);
  // With a grown-up it goes: two tourists at 15, twice.
  Insurance->child(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Text(Insurance, D::xcPrice), Money(60));
  EXPECT_EQ(Total(), Money(150));
  Dialog->pcServices->setCurrentIndex(0);
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectDialog").empty());
  Messages.clear();
  Dialog->bOK->click();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Dialog->ModalResult(), mrOk);
  EXPECT_FALSE(Dialog->ExtractLoad()) << "the kept load stays the caller's";
  EXPECT_TRUE(Load.HasOrderedServices());
}

TEST_F(TSelectDialog, TypedDatesStayWithinTheStayAndAmountsOfDailyServicesAreNotTyped) {
  using D = TvkoAdditionalServicesSelectDialog;
  QTreeWidgetItem* PerRoom = Line(Dialog->dgAbodeServices, 2);
  ASSERT_NE(PerRoom, nullptr);
  EXPECT_FALSE(Dialog->CanEditCell(PerRoom, D::acOrder)) << "a daily service counts its days";
  EXPECT_FALSE(Dialog->CanEditCell(PerRoom->child(0), D::acBegin));
  PerRoom->setText(D::acBegin, "11.05.2026");
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "BeginDate").AsDouble(), May(11));
  PerRoom->setText(D::acEnd, "14.05.2026");
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "EndDate").AsDouble(), May(13)) << "after the stay";
  PerRoom->setText(D::acEnd, "13.05.2026");
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "EndDate").AsDouble(), May(13));
  PerRoom->setText(D::acBegin, "09.05.2026");
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "BeginDate").AsDouble(), May(11)) << "before the stay";
  // A counted service takes a typed amount.
  QTreeWidgetItem* Insurance = Line(Dialog->dgAdditionalServices, 5);
  ASSERT_NE(Insurance, nullptr);
  EXPECT_TRUE(Dialog->CanEditCell(Insurance, D::xcOrder));
  Insurance->setText(D::xcOrder, "3");
  EXPECT_EQ(VarToIntOrZero(LineValue(Load.AdditionalServices(), 5, "OrderAmount")), 3);
  Insurance->setText(D::xcOrder, "ноль");
  EXPECT_EQ(VarToIntOrZero(LineValue(Load.AdditionalServices(), 5, "OrderAmount")), 3);
}

// The name board's hint reads the transfer's meeting conditions with the board put in; the insured
// amount of a service is the one its line's service set lists.
TEST_F(TSelectDialog, TheNameBoardHintsTheMeetingAndTheInsuredAmountComesFromTheServiceSet) {
  using D = TvkoAdditionalServicesSelectDialog;
  TTourismTables T;
  T.Make("cdsTransferLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}, {"Individual", ftBoolean}, {"MeetingConditions", ftBlob}})
      .Add({Variant(302), Variant("Отель - аэропорт"), Variant(true), ML({{"RU", "Водитель с табличкой «%NAMEBOARD%»"}})});
  T.Make("cdsServiceSetLookup", {{"Id", ftInteger},
                                 {"vkc_SSServiceList", ftDataSet, 0,
                                  {{"ServiceSetId", ftInteger}, {"ServiceId", ftInteger}, {"AmountAtRisk", ftBCD, 4},
                                   {"AmountAtRiskCurrencyId", ftInteger}}}})
      .Add({Variant(7)})
      .AddDetail("vkc_SSServiceList", {Variant(7), Variant(504), Variant(Currency::FromInt(30000)), Variant(1)});
  TpulClientDataSet& Extra = Load.AdditionalServices();
  ASSERT_TRUE(Extra.Locate("OrderId", Variant(5), 0));
  Extra.Edit();
  Extra.FieldByName("ServiceSetId")->SetValue(Variant(7));
  Extra.Post();
  QTreeWidgetItem* Insurance = Line(Dialog->dgAdditionalServices, 5);
  ASSERT_NE(Insurance, nullptr);
  Insurance->setText(D::xcOrder, "2");  // the line is shown again
  EXPECT_EQ(Text(Insurance, D::xcAmountAtRisk), FormatMoneyText(Variant(Currency::FromInt(30000)), Variant(1), true, false));
  EXPECT_EQ(Text(Line(Dialog->dgAdditionalServices, 6), D::xcAmountAtRisk), "") << "a line of no service set";
  TpulClientDataSet& Transfers = Load.TransferServices();
  ASSERT_TRUE(Transfers.Locate("OrderId", Variant(4), 0));
  Transfers.Edit();
  Transfers.FieldByName("Nameboard")->SetValue(Variant(std::string("IVANOV")));
  Transfers.Post();
  Dialog->rbHotelPort->setChecked(true);
  QTreeWidgetItem* Back = Line(Dialog->dgTransfers, 4);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->toolTip(D::tcNameboard).trimmed().toStdString(), "Водитель с табличкой «IVANOV»");
}

TEST(ServiceChoiceRules, DatesWithinTheStayAndTransferHoursOnTheirDay) {
  struct TCase {
    double Date;
    bool Taken;
  };
  for (const TCase& C : {TCase{May(10), true}, {May(10, 8), true}, {May(13, 23, 59), true}, {May(9, 23, 59), false}, {May(14), false}})
    EXPECT_EQ(ServiceDateWithinStay(C.Date, May(10, 14), May(13, 12)), C.Taken) << C.Date;
  EXPECT_TRUE(TransferTimeKeepsDay(May(12, 9), May(12, 18, 30)));
  EXPECT_FALSE(TransferTimeKeepsDay(May(12, 9), May(13, 9)));
}
