// The select dialog of the services ordered with a hotel booking, driven through its grids (the lines
// and under each line the view of its tourists or rooms): ticking lines and rows, the prices and the total with "Цена не найдена", the route switch of the
// transfers, the typed cells it takes and refuses, and OK refusing a choice with the check's
// messages until it is mended.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/hotel/tests/ServiceOffersAnswer.h"
#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/pulGridTyping.h"
#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcGridStyles.h"

using namespace service_offers_answer;

namespace {

double InMay(int D, int H = 0, int M = 0) { return double(EncodeDate(2026, 5, D)) + (H * 60 + M) / 1440.0; }

// 501 per room, daily; 502 per tourist, daily; 503 per group; 504 per tourist, counted; 505 the
// breakfast that comes with the accommodation.
TvkoAdditionalServicesLoad::TServiceInfo ServicesOf(const Variant& Id) {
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
  TSelectDialog() : Load([](TgarClientDataSet&) {}, ServicesOf, false) {}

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
    A.Add(kAbode, {ServiceLine(1, 502, "A1", InMay(10), InMay(13), 3), {Priced(11, 1, 1001, 20), Priced(12, 1, 1002, 25), Unpriced(13, 1, 1003)}});
    // Per room: the room of the two grown-ups.
    TRow Room = Priced(21, 2, 0, 50);
    Room["RoomPlacingId"] = Variant(11);
    Room["TouristIdList"] = IntegerArrayToVarByteArray({1001, 1002});
    A.Add(kAbode, {ServiceLine(2, 501, "A2", InMay(10), InMay(13), 3), {Room}});
    // To the hotel and back, three tourists each.
    TLine To{TransferLine(3, 301, "T3", InMay(10, 9)), {Priced(31, 3, 1001, 40), Priced(32, 3, 1002, 40), Priced(33, 3, 1003, 40)}};
    To.Line["DeparturePortId"] = Variant(1);
    A.Add(kTransfer, To);
    TLine Back{TransferLine(4, 302, "T4", InMay(13, 10)), {Priced(41, 4, 1001, 40), Priced(42, 4, 1002, 40)}};
    Back.Line["TransferRoute"] = Variant(1);
    Back.Line["ArrivalPortId"] = Variant(1);
    A.Add(kTransfer, Back);
    // Insurance per tourist: the child without a place and a grown-up.
    A.Add(kAdditional, {ServiceLine(5, 504, "S5", InMay(11, 9), InMay(11, 10), 2), {Typed(Priced(51, 5, 1003, 15), 2), Priced(52, 5, 1001, 15)}});
    // The breakfast linked to the accommodation: its tourists come with it.
    TLine Breakfast{ServiceLine(6, 505, "S6", InMay(10), InMay(13), 1), {Priced(61, 6, 1001, 10)}};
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
    In.BeginDate = InMay(10, 14), In.EndDate = InMay(13, 12);
    In.CurrencyId = Variant(1);
    Dialog->Prepare(In);
    Dialog->resize(855, 624);
  }
  void TearDown() override {
    Dialog->Free();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    SetModalFormTestHook(nullptr);
  }

  // A line's record in its view (-1 when not shown), its cells and its rows' view.
  int Line(TgarGridDBTableView* V, int Order) { return Dialog->LineRecord(V, Order); }
  std::string Total() { return Dialog->ceTotal->text().toStdString(); }
  std::string Text(TgarGridDBTableView* V, int Record, const char* Key) { return Dialog->CellText(V, Record, Key); }
  TgarGridDBTableView* Rows(TgarGridDBTableView* V, int Order) { return Dialog->RowsView(V, Order); }
  // The record of a view's n-th shown row.
  int Row(TgarGridDBTableView* V, size_t N) {
    const std::vector<int> R = Dialog->ShownRecords(V);
    return N < R.size() ? R[N] : -1;
  }
  std::string Caption(TgarGridDBTableView* V, const char* Key) {
    TgarGridColumn* C = Dialog->ColumnOf(V, Key);
    return C ? C->Caption : std::string();
  }
  bool Shown(TgarGridDBTableView* V, const char* Key) {
    TgarGridColumn* C = Dialog->ColumnOf(V, Key);
    return C && C->Visible;
  }
  // The text of the group row a line stands under.
  std::string GroupOf(TgarGridDBTableView* V, int Record) {
    const QModelIndex I = V->DataController()->IndexOfRecord(Record);
    return I.parent().data().toString().toStdString();
  }
  // Each named cell of the line shows its text whole; the view scrolls sideways only when its
  // columns need more than its width.
  void ExpectTextsWhole(TgarGridDBTableView* V, int Record, std::initializer_list<const char*> Keys) {
    for (const char* Key : Keys) {
      const QString Shown = QString::fromStdString(Text(V, Record, Key));
      EXPECT_FALSE(Shown.isEmpty()) << Key;
      EXPECT_GE(Dialog->ColumnOf(V, Key)->Width, V->fontMetrics().horizontalAdvance(Shown) + 8) << Key << ": " << Shown.toStdString();
    }
    EXPECT_EQ(V->horizontalScrollBar()->maximum() > 0, V->header()->length() > V->viewport()->width());
  }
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
  // Three pages shown and a fourth kept hidden; nothing chosen costs nothing.
  ASSERT_EQ(Dialog->pcServices->count(), 4);
  for (int Page : {0, 1, 2}) EXPECT_TRUE(Dialog->pcServices->isTabVisible(Page)) << Page;
  EXPECT_EQ(Dialog->pcServices->widget(3)->objectName().toStdString(), "cxTabSheet1");
  EXPECT_FALSE(Dialog->pcServices->isTabVisible(3));
  // The line views read the load's lines through the dialog's sources.
  EXPECT_EQ(Dialog->gvAbodeServices->DataController()->DataSource(), Dialog->dsAbodeServices);
  EXPECT_EQ(Dialog->dsAbodeServices->DataSet(), &Load.AbodeServices());
  EXPECT_EQ(Dialog->gvTransfers->DataController()->DataSource(), Dialog->dsTransfers);
  EXPECT_EQ(Dialog->dsTransfers->DataSet(), &Load.TransferServices());
  EXPECT_EQ(Dialog->gvAdditionalServices->DataController()->DataSource(), Dialog->dsAdditionalServices);
  EXPECT_EQ(Dialog->dsAdditionalServices->DataSet(), &Load.AdditionalServices());
  EXPECT_EQ(Dialog->pcServices->tabText(0).toStdString(), "Услуги проживания");
  EXPECT_EQ(Total(), Money(0));
  TgarGridDBTableView* Abode = Dialog->gvAbodeServices;
  const int PerTourist = Line(Abode, 1), PerRoom = Line(Abode, 2);
  ASSERT_TRUE(PerTourist >= 0 && PerRoom >= 0);
  EXPECT_EQ(GroupOf(Abode, PerTourist), "Услуга на туриста");
  EXPECT_EQ(GroupOf(Abode, PerRoom), "Услуга на номер");
  EXPECT_EQ(Dialog->ShownRecords(Abode), (std::vector<int>{PerRoom, PerTourist})) << "per room first";
  EXPECT_EQ(Text(Abode, PerTourist, "ServiceId"), "Курортный сбор");
  EXPECT_EQ(Text(Abode, PerTourist, "Price"), "(Выберите туристов)");
  EXPECT_EQ(Text(Abode, PerRoom, "Price"), "(Выберите номер)");
  // A line per room shows its rooms, one per tourist its tourists.
  TgarGridDBTableView* Room = Rows(Abode, 2);
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Room->objectName().toStdString(), "gvAbodeServicesRoom");
  ASSERT_EQ(Dialog->ShownRecords(Room).size(), 1u);
  EXPECT_EQ(Text(Room, Row(Room, 0), "Number"), "(#1)");
  EXPECT_EQ(Text(Room, Row(Room, 0), "RoomPlacingId"), "DBL");
  EXPECT_EQ(Text(Room, Row(Room, 0), "Tourists"), "Иванов Иван,Иванова Мария");
  TgarGridDBTableView* Tourists = Rows(Abode, 1);
  ASSERT_NE(Tourists, nullptr);
  EXPECT_EQ(Tourists->objectName().toStdString(), "gvAbodeServicesTourist");
  ASSERT_EQ(Dialog->ShownRecords(Tourists).size(), 3u);
  EXPECT_EQ(Text(Tourists, Row(Tourists, 0), "Tourist"), "Иванов Иван");
  EXPECT_EQ(Text(Tourists, Row(Tourists, 0), "PassportData"), "4510 123456");
  EXPECT_EQ(Text(Tourists, Row(Tourists, 2), "Cost"), "Цена не найдена");

  // The room: its price counts.
  ASSERT_TRUE(Dialog->Tick(Abode, Line(Abode, 2), true));
  Room = Rows(Abode, 2);
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Dialog->TickState(Room, Row(Room, 0)), int(Qt::Checked));
  EXPECT_EQ(Text(Abode, Line(Abode, 2), "Price"), Money(50));
  EXPECT_EQ(Total(), Money(50));
  // The line per tourist with its tourist without a price: no price, no total.
  ASSERT_TRUE(Dialog->Tick(Abode, Line(Abode, 1), true));
  EXPECT_EQ(Text(Abode, Line(Abode, 1), "Price"), "Цена не найдена");
  EXPECT_EQ(Total(), "Цена не найдена");
  // In the common wrong-value style, italic red.
  EXPECT_EQ(Dialog->ceTotal->palette().color(QPalette::Text), QColor::fromRgba(VkcStyles().srWrong.TextColor));
  EXPECT_EQ(VkcStyles().srWrong.TextColor, 0xFFFF0000u);
  EXPECT_TRUE(Dialog->ceTotal->font().italic());
  // That tourist left out: partly ticked, the others' sum.
  Tourists = Rows(Abode, 1);
  ASSERT_NE(Tourists, nullptr);
  ASSERT_TRUE(Dialog->Tick(Tourists, Row(Tourists, 2), false));
  EXPECT_EQ(Dialog->TickState(Abode, Line(Abode, 1)), int(Qt::PartiallyChecked));
  EXPECT_EQ(Text(Abode, Line(Abode, 1), "Price"), Money(45));
  EXPECT_EQ(Total(), Money(95));
  EXPECT_FALSE(Dialog->ceTotal->font().italic()) << "a sum in the dialog's own style";
  // Every tourist unticked: the line goes unticked at cost 0; the line unticked itself: no cost.
  for (size_t N : {0u, 1u}) {
    Tourists = Rows(Abode, 1);
    ASSERT_NE(Tourists, nullptr);
    ASSERT_TRUE(Dialog->Tick(Tourists, Row(Tourists, N), false));
  }
  EXPECT_EQ(Dialog->TickState(Abode, Line(Abode, 1)), int(Qt::Unchecked));
  EXPECT_EQ(LineValue(Load.AbodeServices(), 1, "Cost").AsDouble(), 0);
  ASSERT_TRUE(Dialog->Tick(Abode, Line(Abode, 1), true));
  ASSERT_TRUE(Dialog->Tick(Abode, Line(Abode, 1), false));
  EXPECT_TRUE(VarIsEmptyValue(LineValue(Load.AbodeServices(), 1, "Cost")));
  EXPECT_EQ(Total(), Money(50));

  // Transfers: to the hotel first, the meeting point with its port.
  Dialog->pcServices->setCurrentIndex(1);
  TgarGridDBTableView* Transfers = Dialog->gvTransfers;
  const int To = Line(Transfers, 3);
  ASSERT_GE(To, 0);
  EXPECT_EQ(Line(Transfers, 4), -1) << "the way back is on the other route";
  EXPECT_TRUE(Shown(Transfers, "DeparturePointId"));
  EXPECT_FALSE(Shown(Transfers, "ArrivalPointId"));
  EXPECT_EQ(Caption(Transfers, "DeparturePointId"), "Пункт встречи");
  EXPECT_EQ(Text(Transfers, To, "DeparturePointId"), "Адлер, Аэропорт Сочи");
  // Two of three tourists: partly ticked, the transfer's price counted.
  for (size_t N : {0u, 1u}) {
    TgarGridDBTableView* T = Rows(Transfers, 3);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->objectName().toStdString(), "gvTransferTourist");
    ASSERT_TRUE(Dialog->Tick(T, Row(T, N), true));
  }
  EXPECT_EQ(Dialog->TickState(Transfers, Line(Transfers, 3)), int(Qt::PartiallyChecked));
  EXPECT_EQ(Total(), Money(90));
  // OK: a chosen transfer needs its contact.
  Dialog->bOK->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Поле не может быть пустым."});
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  EXPECT_EQ(Transfers->FocusedRecordIndex(), Line(Transfers, 3));
  ASSERT_NE(Transfers->FocusedColumn(), nullptr);
  EXPECT_EQ(Transfers->FocusedColumn()->Name, "gvTransfersForConnect");
  // Typed: the contact and trip go into the line; the hour moves within its day only.
  EXPECT_TRUE(Dialog->CanEditCell(Transfers, Line(Transfers, 3), "ForConnect"));
  EXPECT_FALSE(Dialog->CanEditCell(Transfers, Line(Transfers, 3), "TransferId"));
  EXPECT_TRUE(Dialog->SetCellText(Transfers, Line(Transfers, 3), "ForConnect", "+7 900 000-00-00"));
  EXPECT_EQ(LineValue(Load.TransferServices(), 3, "ForConnect").AsString(), "+7 900 000-00-00");
  EXPECT_TRUE(Dialog->SetCellText(Transfers, Line(Transfers, 3), "DepartureDateTime", "10.05.2026 18:30"));
  EXPECT_NEAR(LineValue(Load.TransferServices(), 3, "DepartureDateTime").AsDouble(), InMay(10, 18, 30), 1e-6);
  EXPECT_FALSE(Dialog->SetCellText(Transfers, Line(Transfers, 3), "DepartureDateTime", "11.05.2026 09:00"));
  EXPECT_NEAR(LineValue(Load.TransferServices(), 3, "DepartureDateTime").AsDouble(), InMay(10, 18, 30), 1e-6);
  EXPECT_EQ(Text(Transfers, Line(Transfers, 3), "DepartureDateTime"), FormatDateTimeText(false, TDateTime(InMay(10, 18, 30))))
      << "the refused hour gives way";
  Dialog->show();
  QApplication::processEvents();
  ExpectTextsWhole(Transfers, Line(Transfers, 3), {"TransferId", "DeparturePointId", "DepartureDateTime", "ForConnect", "Price"});
  // Scrolled back, the line's rows stand under it again.
  Transfers->horizontalScrollBar()->setValue(0);
  QApplication::processEvents();
  EXPECT_LT(Rows(Transfers, 3)->mapTo(Transfers->viewport(), QPoint()).x(),
            Transfers->visualRect(GridCell(*Transfers, Line(Transfers, 3), Dialog->ColumnOf(Transfers, "TransferId"))).right());
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectTransfers").empty());
  // The other route: the arrival point; the total waits for the next tick.
  Dialog->rbHotelPort->click();
  EXPECT_FALSE(Shown(Transfers, "DeparturePointId"));
  EXPECT_TRUE(Shown(Transfers, "ArrivalPointId"));
  EXPECT_EQ(Caption(Transfers, "ArrivalPointId"), "Пункт прибытия");
  ASSERT_GE(Line(Transfers, 4), 0);
  EXPECT_EQ(Line(Transfers, 3), -1);
  EXPECT_EQ(Total(), Money(90));
  Dialog->rbPortHotel->click();

  // Additional services: a service of the accommodation keeps its tourists.
  Dialog->pcServices->setCurrentIndex(2);
  TgarGridDBTableView* Extra = Dialog->gvAdditionalServices;
  const int Insurance = Line(Extra, 5), Breakfast = Line(Extra, 6);
  ASSERT_TRUE(Insurance >= 0 && Breakfast >= 0);
  EXPECT_EQ(GroupOf(Extra, Insurance), "(Индивидуальная)");
  EXPECT_EQ(GroupOf(Extra, Breakfast), "(На группу)");
  TgarGridDBTableView* Group = Rows(Extra, 6);
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->objectName().toStdString(), "gvAdditionalServicesTouristsGroup");
  EXPECT_FALSE(Shown(Group, "Cost")) << "a group's tourists show no cost";
  EXPECT_FALSE(Dialog->Tick(Group, Row(Group, 0), true)) << "the breakfast's tourists come with the stay";
  EXPECT_EQ(Text(Extra, Line(Extra, 5), "Price"), "(Выберите туристов)");
  TgarGridDBTableView* Insured = Rows(Extra, 5);
  ASSERT_NE(Insured, nullptr);
  EXPECT_EQ(Insured->objectName().toStdString(), "gvAdditionalServicesTourists");
  EXPECT_TRUE(Shown(Insured, "Cost"));
  EXPECT_EQ(Text(Insured, Row(Insured, 0), "TouristTypeId"), "Ребёнок без места");
  // Only the child without a place: refused.
  ASSERT_TRUE(Dialog->Tick(Insured, Row(Insured, 0), true));
  Messages.clear();
  Dialog->bOK->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Запрещено оформление заказа только на туриста без места."});
  EXPECT_EQ(Dialog->ModalResult(), mrNone);
  EXPECT_EQ(Extra->FocusedRecordIndex(), Line(Extra, 5));
  // With a grown-up it goes: two tourists at 15, twice.
  Insured = Rows(Extra, 5);
  ASSERT_NE(Insured, nullptr);
  ASSERT_TRUE(Dialog->Tick(Insured, Row(Insured, 1), true));
  EXPECT_EQ(Text(Extra, Line(Extra, 5), "Price"), Money(60));
  EXPECT_EQ(Total(), Money(150));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectExtra").empty());
  Dialog->pcServices->setCurrentIndex(0);
  Rows(Abode, 1);
  Rows(Abode, 2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectDialog").empty());
  Messages.clear();
  Dialog->bOK->click();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Dialog->ModalResult(), mrOk);
  EXPECT_FALSE(Dialog->ExtractLoad()) << "the kept load stays the caller's";
  EXPECT_TRUE(Load.HasOrderedServices());
}

TEST_F(TSelectDialog, TypedDatesStayWithinTheStayAndAmountsOfDailyServicesAreNotTyped) {
  TgarGridDBTableView* Abode = Dialog->gvAbodeServices;
  const int PerRoom = Line(Abode, 2);
  ASSERT_GE(PerRoom, 0);
  EXPECT_FALSE(Dialog->CanEditCell(Abode, PerRoom, "OrderAmount")) << "a daily service counts its days";
  TgarGridDBTableView* Room = Rows(Abode, 2);
  ASSERT_NE(Room, nullptr);
  EXPECT_FALSE(Dialog->CanEditCell(Room, Row(Room, 0), "Tourists"));
  EXPECT_TRUE(Dialog->SetCellText(Abode, Line(Abode, 2), "BeginDate", "11.05.2026"));
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "BeginDate").AsDouble(), InMay(11));
  EXPECT_FALSE(Dialog->SetCellText(Abode, Line(Abode, 2), "EndDate", "14.05.2026")) << "after the stay";
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "EndDate").AsDouble(), InMay(13));
  EXPECT_TRUE(Dialog->SetCellText(Abode, Line(Abode, 2), "EndDate", "13.05.2026"));
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "EndDate").AsDouble(), InMay(13));
  EXPECT_FALSE(Dialog->SetCellText(Abode, Line(Abode, 2), "BeginDate", "09.05.2026")) << "before the stay";
  EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "BeginDate").AsDouble(), InMay(11));
  EXPECT_EQ(Text(Abode, Line(Abode, 2), "BeginDate"), FormatDateText(TDateTime(InMay(11))));
  // A counted service takes a typed amount.
  TgarGridDBTableView* Extra = Dialog->gvAdditionalServices;
  ASSERT_GE(Line(Extra, 5), 0);
  EXPECT_TRUE(Dialog->CanEditCell(Extra, Line(Extra, 5), "OrderAmount"));
  EXPECT_TRUE(Dialog->SetCellText(Extra, Line(Extra, 5), "OrderAmount", "3"));
  EXPECT_EQ(VarToIntOrZero(LineValue(Load.AdditionalServices(), 5, "OrderAmount")), 3);
  EXPECT_FALSE(Dialog->SetCellText(Extra, Line(Extra, 5), "OrderAmount", "ноль"));
  EXPECT_EQ(VarToIntOrZero(LineValue(Load.AdditionalServices(), 5, "OrderAmount")), 3);
}

// The trip's information is typed in the multi-language editor, in the language shown; the
// transfer's hour and the services' dates in date editors, which keep to the rules of the day.
TEST_F(TSelectDialog, TripInfoAndDatesAreTypedInTheirOwnEditors) {
  Dialog->show();
  Dialog->pcServices->setCurrentIndex(1);
  QApplication::processEvents();
  TgarGridDBTableView* V = Dialog->gvTransfers;
  const int To = Line(V, 3);
  ASSERT_GE(To, 0);
  ASSERT_TRUE(TypeIntoGridCell<TgarMultiLanguageEdit>(*V, GridCell(*V, To, Dialog->ColumnOf(V, "TripInfo")), "SU 1124, терминал B"));
  const Variant Trip = LineValue(Load.TransferServices(), 3, "TripInfo_multilanguage");
  EXPECT_EQ(MultiLanguageDisplayText(Trip, GetControlLanguage(V), true), "SU 1124, терминал B");
  EXPECT_EQ(Text(V, Line(V, 3), "TripInfo"), "SU 1124, терминал B");
  // The hour moves within its day; another day is refused and the hour stays.
  struct Case {
    const char* Typed;
    double Kept;
  };
  for (const Case& K : {Case{"10.05.2026 18:30", InMay(10, 18, 30)}, Case{"11.05.2026 09:00", InMay(10, 18, 30)}}) {
    ASSERT_TRUE(TypeIntoGridCell<TgarDateEdit>(*V, GridCell(*V, Line(V, 3), Dialog->ColumnOf(V, "DepartureDateTime")), K.Typed))
        << K.Typed;
    EXPECT_NEAR(LineValue(Load.TransferServices(), 3, "DepartureDateTime").AsDouble(), K.Kept, 1e-6) << K.Typed;
  }
  EXPECT_EQ(Text(V, Line(V, 3), "DepartureDateTime"), FormatDateTimeText(false, TDateTime(InMay(10, 18, 30))));
  QApplication::processEvents();
  ExpectTextsWhole(V, Line(V, 3), {"TransferId", "DeparturePointId", "TripInfo", "DepartureDateTime", "Price"});
  EXPECT_FALSE(RenderWidgetToPng(Dialog, "AdditionalServicesSelectTripInfo").empty());
  // An additional service counted in pieces takes days too.
  Dialog->pcServices->setCurrentIndex(2);
  QApplication::processEvents();
  TgarGridDBTableView* Extra = Dialog->gvAdditionalServices;
  ASSERT_TRUE(Dialog->CanEditCell(Extra, Line(Extra, 5), "EndDate"));
  ASSERT_TRUE(Extra->isVisible());
  // The line made current first: its group is laid out anew as the record moves.
  Extra->setCurrentIndex(GridCell(*Extra, Line(Extra, 5), Dialog->ColumnOf(Extra, "EndDate")));
  ASSERT_TRUE(TypeIntoGridCell<TgarDateEdit>(*Extra, GridCell(*Extra, Line(Extra, 5), Dialog->ColumnOf(Extra, "EndDate")),
                                             "12.05.2026 11:30"));
  EXPECT_EQ(LineValue(Load.AdditionalServices(), 5, "EndDate").AsDouble(), InMay(12));
  // An accommodation service's dates are days, within the stay.
  Dialog->pcServices->setCurrentIndex(0);
  QApplication::processEvents();
  TgarGridDBTableView* Abode = Dialog->gvAbodeServices;
  for (const Case& K : {Case{"12.05.2026", InMay(12)}, Case{"15.05.2026", InMay(12)}}) {
    ASSERT_TRUE(TypeIntoGridCell<TgarDateEdit>(*Abode, GridCell(*Abode, Line(Abode, 2), Dialog->ColumnOf(Abode, "BeginDate")), K.Typed))
        << K.Typed;
    EXPECT_EQ(LineValue(Load.AbodeServices(), 2, "BeginDate").AsDouble(), K.Kept) << K.Typed;
  }
}

// The name board's hint reads the transfer's meeting conditions with the board put in; the insured
// amount of a service is the one its line's service set lists.
TEST_F(TSelectDialog, TheNameBoardHintsTheMeetingAndTheInsuredAmountComesFromTheServiceSet) {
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
  TgarGridDBTableView* Lines = Dialog->gvAdditionalServices;
  ASSERT_GE(Line(Lines, 5), 0);
  EXPECT_EQ(Text(Lines, Line(Lines, 5), "AmountAtRisk"), FormatMoneyText(Variant(Currency::FromInt(30000)), Variant(1), true, false));
  EXPECT_EQ(Text(Lines, Line(Lines, 6), "AmountAtRisk"), "") << "a line of no service set";
  TpulClientDataSet& Transfers = Load.TransferServices();
  ASSERT_TRUE(Transfers.Locate("OrderId", Variant(4), 0));
  Transfers.Edit();
  Transfers.FieldByName("Nameboard")->SetValue(Variant(std::string("IVANOV")));
  Transfers.Post();
  Dialog->rbHotelPort->setChecked(true);
  TgarGridDBTableView* V = Dialog->gvTransfers;
  const int Back = Line(V, 4);
  ASSERT_GE(Back, 0);
  TgarGridDBDataController* C = V->DataController();
  const QModelIndex Board = C->IndexOfRecord(Back, C->IndexOfColumn(Dialog->ColumnOf(V, "Nameboard")));
  EXPECT_EQ(C->data(Board, Qt::ToolTipRole).toString().trimmed().toStdString(), "Водитель с табличкой «IVANOV»");
  EXPECT_EQ(Text(V, Back, "Nameboard"), "IVANOV");
  // Its cell opens (for its button) where the meeting conditions ask for a board.
  EXPECT_TRUE(Dialog->CanEditCell(V, Back, "Nameboard"));
  Dialog->rbPortHotel->setChecked(true);
  EXPECT_FALSE(Dialog->CanEditCell(V, Line(V, 3), "Nameboard")) << "the way to the hotel asks for none";
}

TEST(ServiceChoiceRules, DatesWithinTheStayAndTransferHoursOnTheirDay) {
  struct TCase {
    double Date;
    bool Taken;
  };
  for (const TCase& C : {TCase{InMay(10), true}, {InMay(10, 8), true}, {InMay(13, 23, 59), true}, {InMay(9, 23, 59), false}, {InMay(14), false}})
    EXPECT_EQ(ServiceDateWithinStay(C.Date, InMay(10, 14), InMay(13, 12)), C.Taken) << C.Date;
  EXPECT_TRUE(TransferTimeKeepsDay(InMay(12, 9), InMay(12, 18, 30)));
  EXPECT_FALSE(TransferTimeKeepsDay(InMay(12, 9), InMay(13, 9)));
}
