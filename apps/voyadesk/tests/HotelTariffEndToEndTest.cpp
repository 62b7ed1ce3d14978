// A hotel tariff's rates edited in their popups against the real stand-in on loopback: the list
// "Тарифы объектов размещения" opens tariff «МЗ-2027» of «Морская звезда» in its card, whose
// lines show the rates of the line chosen. In the sea-view room's rates the check-in popup
// refuses a departure window before the arrival window and takes a longer stay, the period popup
// refuses events (the tariff's service set has no event set) and weekdays without a day and takes
// the weekends, Escape keeps a value, and the price popup refuses an empty amount and takes a
// new one; saved, the stand-in holds the rates' fields and the card reads them again.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <mutex>
#include <string>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDBClient.h"
#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulVariants.h"
#include "tariffs/vkcHotelTariffEditFrm.h"
#include "testkit/CardListTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/pulGridTyping.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/ui/vkcTimetableBox.h"
#include "tourism/ui/vkcTimetablePopup.h"
#include "tourism/ui/vkcVisitPopup.h"

namespace {

constexpr char List[] = "Тарифы объектов размещения";

std::string Stored(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  const auto R = Db.Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("<none>") : VarToStr(R.Rows[0][0]);
}

// The grid record of the rate of that Id (-1: not shown).
int RateRecord(TvkcHotelTariffEditFrame& Card, int32_t Id) {
  TgarGridDBDataController* C = Card.gvLineRate->DataController();
  TField* Key = Card.dfVkc_tarifflinerate->GetDataSet()->FieldByName("Id");
  for (int R = 0; R < C->RecordCount(); ++R)
    if (C->IndexOfRecord(R).isValid() && VarToIntDef(C->GetFieldValue(R, Key), 0) == Id) return R;
  return -1;
}

// The in-place editor of a rate's cell, dropped down.
template <class TEditor>
TEditor* DropDownCell(TvkcHotelTariffEditFrame& Card, int32_t Rate, TgarGridColumn* Column) {
  const int Record = RateRecord(Card, Rate);
  EXPECT_GE(Record, 0) << Rate;
  if (Record < 0) return nullptr;
  TgarGridDBTableView& View = *Card.gvLineRate;
  const QModelIndex Cell = GridCell(View, Record, Column);
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  auto* Editor = qobject_cast<TEditor*>(View.CellEditor());
  EXPECT_NE(Editor, nullptr) << Column->Caption;
  if (!Editor) return nullptr;
  Editor->DropDown();
  EXPECT_TRUE(Editor->DroppedDown()) << Column->Caption;
  return Editor;
}

// The cell's value taken into the record, as leaving the cell takes it.
void TakeCell(TgarCustomEdit* Editor) {
  QTest::keyClick(Editor->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Type(QLineEdit* Edit, const char* Text) {
  Edit->selectAll();
  QTest::keyClicks(Edit, QString::fromUtf8(Text));
}

}  // namespace

TEST(HotelTariffEndToEnd, RatesAreEditedInTheirPopupsAndSaved) {
  TDialogScript Script;  // any message box would be unanswered
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  auto* Card = OpenFromList<TvkcHotelTariffEditFrame>(D, List, "Id", Variant(41));
  ASSERT_NE(Card, nullptr);
  QWidget* Form = Card->window();
  Form->resize(1100, 640);
  ASSERT_TRUE(Card->RatesEditable()) << "the administrator may change tariffs";
  EXPECT_EQ(Card->eShortName->EditValue().AsString(), "МЗ-2027");
  EXPECT_FALSE(Card->eShortName->CanModify());
  ASSERT_TRUE(Card->DataFrame()->Edit());
  // Three lines; the sea-view room's line shows its two rates.
  TDataSet* Lines = Card->dfVkc_tariffline->GetDataSet();
  EXPECT_EQ(Lines->RecordCount(), 3);
  ASSERT_TRUE(Lines->Locate("Id", Variant(4103), 0));
  EXPECT_GE(RateRecord(*Card, 6), 0);
  EXPECT_GE(RateRecord(*Card, 7), 0);
  EXPECT_EQ(RateRecord(*Card, 1), -1) << "a rate of another line";
  ExpectTextsFitTheirColumns(*Card->gvLineRate);
  ExpectTextsFitTheirColumns(*Card->gvAbodeLine);
  TgarGridDBDataController* C = Card->gvLineRate->DataController();
  EXPECT_EQ(C->GetDisplayText(RateRecord(*Card, 7), Card->gvLineRateVisitValue), "(Любой)");

  // The check-in: a departure window before the arrival window is refused, a longer stay taken.
  auto* Visit = DropDownCell<TvkcVisitEdit>(*Card, 6, Card->gvLineRateVisitValue);
  ASSERT_NE(Visit, nullptr);
  TvkcVisitPopupBox* VB = Visit->Box();
  EXPECT_TRUE(VB->rbVisitParams->isChecked());
  EXPECT_EQ(VB->seVisitDuration->text(), "7");
  QLineEdit* DepartureFrom = static_cast<TgarDateEdit*>(VB->DepartureDateFromTillBox->deDateFrom)->InnerEdit();
  const Variant VisitBefore = Visit->EditValue();
  const Variant DepartureBefore = VB->DepartureDateFromTillBox->deDateFrom->EditValue();
  Type(DepartureFrom, "30.06.2027");
  VB->bOK->click();
  EXPECT_TRUE(Visit->DroppedDown());
  EXPECT_EQ(VB->Message(), "Даты в секции \"Окончание заезда\" не могут быть меньше, чем в секции \"Начало заезда\"");
  EXPECT_FALSE(RenderWidgetToPng(VB, "HotelTariffVisitPopupRefused").empty());
  // Escape leaves the visit as it was.
  QTest::keyClick(VB->seVisitDuration, Qt::Key_Escape);
  EXPECT_FALSE(Visit->DroppedDown());
  EXPECT_TRUE(VarSameValues(Visit->EditValue(), VisitBefore));
  Visit->DropDown();
  ASSERT_TRUE(Visit->DroppedDown());
  EXPECT_TRUE(VarSameValues(VB->DepartureDateFromTillBox->deDateFrom->EditValue(), DepartureBefore));
  EXPECT_NE(DepartureFrom->text(), QString::fromUtf8("30.06.2027")) << "the refused text is gone";
  Type(DepartureFrom, "08.07.2027");
  Type(VB->seVisitDuration, "10");
  VB->bOK->click();
  EXPECT_FALSE(Visit->DroppedDown());
  TakeCell(Visit);

  // A period typed into its cell: the first half of July, every day.
  ASSERT_TRUE(TypeIntoGridCell<TvkcTimetableEdit>(*Card->gvLineRate, GridCell(*Card->gvLineRate, RateRecord(*Card, 6),
                                                                              Card->gvLineRateDateGridValue),
                                                  "01.07.2027 - 15.07.2027"));

  // The period of the sea-view room's autumn days off becomes the weekends.
  auto* Period = DropDownCell<TvkcTimetableEdit>(*Card, 7, Card->gvLineRateDateGridValue);
  ASSERT_NE(Period, nullptr);
  TvkcTimetablePopupBox* PB = Period->Box();
  TvkcTimetableBox* T = PB->vkcTimetableLookupBox;
  EXPECT_TRUE(T->rbDateCh->isChecked());
  EXPECT_TRUE(T->rbRestDay->isChecked()) << "the days off of the set's calendar";
  T->rbEventCh->click();
  EXPECT_EQ(T->Hint(), "В головном документе не указан набор событий. Выбор событий недопустим.");
  EXPECT_TRUE(T->rbDateCh->isChecked());
  T->rbWeek->click();
  PB->bOK->click();
  EXPECT_TRUE(Period->DroppedDown());
  EXPECT_EQ(T->Hint(), "Сохранить нельзя: дни недели не отмечены!");
  EXPECT_FALSE(RenderWidgetToPng(PB, "HotelTariffPeriodPopupRefused").empty());
  for (QCheckBox* Day : T->cbWeekDays)
    if (Day->text().toLower() == QString::fromUtf8("суббота") || Day->text().toLower() == QString::fromUtf8("воскресенье"))
      Day->click();
  PB->bOK->click();
  EXPECT_FALSE(Period->DroppedDown());
  TakeCell(Period);

  // Escape leaves the price as it was; the panel refuses an empty amount and takes a new one.
  auto* Price = DropDownCell<TvkcPriceEdit>(*Card, 7, Card->gvLineRatePriceValue);
  ASSERT_NE(Price, nullptr);
  const Variant Before = Price->EditValue();
  QTest::keyClick(Price->Box()->eAbsoluteValue, Qt::Key_Escape);
  EXPECT_FALSE(Price->DroppedDown());
  EXPECT_TRUE(VarSameValues(Price->EditValue(), Before));
  Price->DropDown();
  TvkcPriceExPopupBox* Box = Price->Box();
  EXPECT_TRUE(Box->rbAbsoluteValue->isChecked());
  Box->eAbsoluteValue->clear();
  QTest::keyClick(Box->eAbsoluteValue, Qt::Key_Backspace);
  Box->bOK->click();
  EXPECT_TRUE(Price->DroppedDown());
  EXPECT_EQ(Box->Message(), "Должно быть введено числовое значение");
  EXPECT_FALSE(RenderWidgetToPng(Box, "HotelTariffPricePopupRefused").empty());
  Type(Box->eAbsoluteValue, "9100");
  Box->bOK->click();
  EXPECT_FALSE(Price->DroppedDown());
  // The card remembers the kind chosen: the next new price opens with it.
  EXPECT_TRUE(Card->HasLastKind(Price));
  EXPECT_EQ(Card->GetPriceKind(Price), 1);
  TakeCell(Price);

  Card->gvLineRate->SyncHeader();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelTariffRatesEdited").empty());
  if (Card->dfVkc_tarifflinerate->IsEditing()) {
    ASSERT_TRUE(Card->dfVkc_tarifflinerate->Apply());
  }
  ASSERT_TRUE(Card->DataFrame()->Apply());
  EXPECT_EQ(Stored(Client, "SELECT VisitDuration || ' ' || DeparturePeriodBegin || ' ' || BeginDate || '-' || EndDate || ' ' || Type "
                           "FROM vkc_tarifflinerate WHERE Id = 6"),
            "10 46576 46569-46583 3");
  EXPECT_EQ(Stored(Client, "SELECT Type || '/' || Mask || ' ' || CAST(AbsoluteValue AS INTEGER) || ' ' || CurrencyId "
                           "FROM vkc_tarifflinerate WHERE Id = 7"),
            "4/65 9100 1");
  EXPECT_EQ(Stored(Client, "SELECT CAST(AbsoluteValue AS INTEGER) FROM vkc_tarifflinerate WHERE Id = 1"), "5400")
      << "the other rates as they were";
  CloseCard(Card);

  // Opened again, the card reads what was saved.
  Card = OpenFromList<TvkcHotelTariffEditFrame>(D, List, "Id", Variant(41));
  ASSERT_NE(Card, nullptr);
  ASSERT_TRUE(Card->dfVkc_tariffline->GetDataSet()->Locate("Id", Variant(4103), 0));
  C = Card->gvLineRate->DataController();
  const int Record = RateRecord(*Card, 6);
  ASSERT_GE(Record, 0);
  EXPECT_NE(C->GetDisplayText(Record, Card->gvLineRateVisitValue).find("10"), std::string::npos);
  EXPECT_TRUE(Script.Seen.empty());
  CloseCard(Card);
}

// The reader sees the rates and changes none of them.
TEST(HotelTariffEndToEnd, AReaderSeesTheRatesWithoutChangingThem) {
  TDialogScript Script;
  TClientOnStandIn Client(u"reader");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  ASSERT_TRUE(OpenEditFrameByName("TvkcHotelTariffEditFrame", Variant(41), false, true, true, false, nullptr, {}));
  TvkcHotelTariffEditFrame* Card = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && (Card = W->findChild<TvkcHotelTariffEditFrame*>()) != nullptr) return Card->DataSet()->Active();
    return false;
  }));
  EXPECT_FALSE(Card->RatesEditable());
  EXPECT_FALSE(Card->gvLineRate->OptionsData.Inserting);
  EXPECT_EQ(Card->dfVkc_tarifflinerate->AllowedActions(), TpulDataFrameActions(0));
  EXPECT_EQ(Card->dfVkc_tariffline->GetDataSet()->RecordCount(), 3);
  CloseCard(Card);
}
