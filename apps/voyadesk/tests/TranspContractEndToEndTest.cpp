// A transport contract's blocks and seat quotas edited in their popups against the real stand-in on
// loopback: the list "Договоры по перевозке" opens contract «ТК-17/2027» in its card. The Sochi
// economy block's arrival is typed and refused without a time, then set in its popup to the next
// day; its booking hold is set in its popup (any, then Escape, then two and a half hours). The
// business block flies on even days: its seat quota's timetable popup offers only "Дни" and
// refuses an odd given date. Saved, the stand-in holds the fields and the card reads them again.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <mutex>
#include <string>
#include <type_traits>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDBClient.h"
#include "connection/ui/tests/DialogAnswers.h"
#include "contracts/vkoTranspContractEditFrm.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulVariants.h"
#include "testkit/CardListTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "testkit/pulGridTyping.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcTimePopups.h"
#include "tourism/ui/vkcTimetableBox.h"
#include "tourism/ui/vkoTranspContractTimetablePopup.h"

namespace {

constexpr char ContractList[] = "Договоры по перевозке";

std::string StoredContract(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  const auto R = Db.Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("<none>") : VarToStr(R.Rows[0][0]);
}

// The grid record of the row of that Id (-1: not shown).
int RecordOf(TgarGridDBTableView& View, TDataSet* D, int32_t Id) {
  TgarGridDBDataController* C = View.DataController();
  TField* Key = D->FieldByName("Id");
  for (int R = 0; R < C->RecordCount(); ++R)
    if (C->IndexOfRecord(R).isValid() && VarToIntDef(C->GetFieldValue(R, Key), 0) == Id) return R;
  return -1;
}

// The in-place editor of a cell, opened (and dropped down when asked).
template <class TEditor>
TEditor* OpenCell(TgarGridDBTableView& View, TDataSet* D, int32_t Id, TgarGridColumn* Column, bool DropDown = true) {
  const int Record = RecordOf(View, D, Id);
  EXPECT_GE(Record, 0) << Id;
  if (Record < 0) return nullptr;
  const QModelIndex Cell = GridCell(View, Record, Column);
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  auto* Editor = qobject_cast<TEditor*>(View.CellEditor());
  EXPECT_NE(Editor, nullptr) << Column->Caption;
  if constexpr (std::is_base_of_v<TgarCustomDropDownEdit, TEditor>)
    if (Editor && DropDown) {
      Editor->DropDown();
      EXPECT_TRUE(Editor->DroppedDown()) << Column->Caption;
    }
  return Editor;
}

// The cell's value taken into the record, as leaving the cell takes it.
void TakeContractCell(TgarCustomEdit* Editor) {
  QTest::keyClick(Editor->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A date typed into a date editor and taken, as on leaving it.
void TypeDate(TgarCustomEdit* Edit, const char* Text) {
  auto* T = dynamic_cast<TgarCustomTextEdit*>(Edit);
  ASSERT_NE(T, nullptr);
  T->InnerEdit()->selectAll();
  QTest::keyClicks(T->InnerEdit(), QString::fromUtf8(Text));
  Edit->ValidateEdit(true);
  QApplication::processEvents();
}

std::string CellText(TgarGridDBTableView& View, TDataSet* D, int32_t Id, TgarGridColumn* Column) {
  return View.DataController()->GetDisplayText(RecordOf(View, D, Id), Column);
}

}  // namespace

TEST(TranspContractEndToEnd, BlocksAndSeatQuotasAreEditedInTheirPopupsAndSaved) {
  TDialogScript Script;  // any message box would be unanswered
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  auto* Card = OpenFromList<TvkoTranspContractEditFrame>(D, ContractList, "Id", Variant(1));
  ASSERT_NE(Card, nullptr);
  QWidget* Form = Card->window();
  Form->resize(1200, 660);
  ASSERT_TRUE(Card->Editable()) << "the administrator may change transport contracts";
  EXPECT_EQ(Card->eDocNumber->EditValue().AsString(), "ТК-17/2027");
  EXPECT_FALSE(Card->eDocNumber->CanModify());
  ASSERT_TRUE(Card->DataFrame()->Edit());
  TDataSet* Blocks = Card->dfTranspQuota->GetDataSet();
  TDataSet* Seats = Card->dfSeatQuota->GetDataSet();
  TgarGridDBTableView& BlockView = *Card->gvTranspQuota;
  TgarGridDBTableView& SeatView = *Card->gvSeatQuota;
  EXPECT_EQ(Blocks->RecordCount(), 7);
  EXPECT_EQ(CellText(BlockView, Blocks, 1, Card->gvTranspQuotaArrivalValue), "12:00");
  EXPECT_EQ(CellText(BlockView, Blocks, 1, Card->gvTranspQuotaTimeLimitMinutes), "1 д. 00:00");
  EXPECT_EQ(CellText(BlockView, Blocks, 3, Card->gvTranspQuotaTimeLimitMinutes), "(Любой)");
  ExpectTextsFitTheirColumns(BlockView);

  // The arrival: a day's difference typed without a time is refused and changes nothing; the popup
  // sets the next day's 01:10.
  Script.Answers = {{"MessageForm", {}, {}, "OK", nullptr}};
  TypeIntoGridCell<TvkcTripTimeEdit>(BlockView, GridCell(BlockView, RecordOf(BlockView, Blocks, 1), Card->gvTranspQuotaArrivalValue),
                                     "+1");
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_EQ(Script.Seen[0], "MessageForm: Поле \"Прибытие\": Неверное время.");
  // The refused text stays in its cell to be mended; the user gives it up with Escape.
  if (QWidget* Refused = BlockView.CellEditor())
    QTest::keyClick(qobject_cast<TgarCustomEdit*>(Refused) ? qobject_cast<TgarCustomEdit*>(Refused)->InnerControl() : Refused,
                    Qt::Key_Escape);
  auto* Arrival = OpenCell<TvkcTripTimeEdit>(BlockView, Blocks, 1, Card->gvTranspQuotaArrivalValue);
  ASSERT_NE(Arrival, nullptr);
  ASSERT_TRUE(Arrival->DroppedDown());
  TvkcTripTimePopupBox* TB = Arrival->Box();
  EXPECT_EQ(TB->eTime->time(), QTime(12, 0));
  TB->eTime->setTime(QTime(1, 10));
  TB->eDelta->setValue(1);
  EXPECT_FALSE(RenderWidgetToPng(TB, "TranspContractArrivalPopup").empty());
  TB->bOK->click();
  EXPECT_FALSE(Arrival->DroppedDown());
  TakeContractCell(Arrival);
  EXPECT_EQ(CellText(BlockView, Blocks, 1, Card->gvTranspQuotaArrivalValue), "01:10 +1");

  // The booking hold: "any" disables the days, hours and minutes; Escape keeps the day; OK takes 2:30.
  auto* Hold = OpenCell<TvkcMinuteEdit>(BlockView, Blocks, 1, Card->gvTranspQuotaTimeLimitMinutes);
  ASSERT_NE(Hold, nullptr);
  TvkcMinutePopupBox* MB = Hold->Box();
  EXPECT_EQ(MB->seDays->value(), 1);
  EXPECT_FALSE(MB->cbAny->isChecked());
  MB->cbAny->click();
  EXPECT_FALSE(MB->seDays->isEnabled());
  QTest::keyClick(MB->cbAny, Qt::Key_Escape);
  EXPECT_FALSE(Hold->DroppedDown());
  EXPECT_EQ(VarToIntDef(Hold->EditValue(), 0), 1440);
  Hold->DropDown();
  ASSERT_TRUE(Hold->DroppedDown());
  EXPECT_FALSE(MB->cbAny->isChecked());
  MB->seDays->setValue(0);
  MB->seHour->setValue(2);
  MB->seMinute->setValue(30);
  EXPECT_FALSE(RenderWidgetToPng(MB, "TranspContractTimeLimitPopup").empty());
  MB->bOK->click();
  EXPECT_FALSE(Hold->DroppedDown());
  TakeContractCell(Hold);
  EXPECT_EQ(CellText(BlockView, Blocks, 1, Card->gvTranspQuotaTimeLimitMinutes), "02:30");
  if (Card->dfTranspQuota->IsEditing()) {
    ASSERT_TRUE(Card->dfTranspQuota->Apply());
  }

  // The business seats to Sochi fly on even days: their seat quota's timetable popup offers only
  // "Дни", and a given odd date is refused.
  ASSERT_TRUE(Blocks->Locate("Id", Variant(3), 0));
  EXPECT_GE(RecordOf(SeatView, Seats, 3), 0);
  EXPECT_EQ(RecordOf(SeatView, Seats, 1), -1) << "a seat quota of another block";
  auto* Timetable = OpenCell<TvkoTranspContractTimetableEdit>(SeatView, Seats, 3, Card->gvSeatQuotaDateGridValue);
  ASSERT_NE(Timetable, nullptr);
  TvkoTranspContractTimetablePopupBx* PB = Timetable->Box();
  TvkcTimetableBox* T = PB->vkcTimetableLookupBox;
  EXPECT_TRUE(T->rbDay->isEnabled());
  for (QRadioButton* R : {T->rbWeek, T->rbWorkDay, T->rbRestDay, T->rbAllNumber, T->rbEvenNumber, T->rbUnEvenNumber})
    EXPECT_FALSE(R->isEnabled()) << R->objectName().toStdString();
  T->rbThisDate->click();
  TypeDate(T->vkcDateFromTillBox1->deDateFrom, "03.06.2027");
  PB->bOK->click();
  EXPECT_TRUE(Timetable->DroppedDown());
  EXPECT_EQ(T->Hint(), "Указанная дата должна быть четным днем");
  EXPECT_FALSE(RenderWidgetToPng(PB, "TranspContractSeatTimetableRefused").empty());
  TypeDate(T->vkcDateFromTillBox1->deDateFrom, "04.06.2027");
  PB->bOK->click();
  EXPECT_FALSE(Timetable->DroppedDown());
  TakeContractCell(Timetable);
  ASSERT_TRUE(TypeIntoGridCell<TgarSpinEdit>(SeatView, GridCell(SeatView, RecordOf(SeatView, Seats, 3), Card->gvSeatQuotaSeatQuantity),
                                             "8"));

  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Form, "TranspContractBlocksEdited").empty());
  for (TpulCustomDataFrame* F : {static_cast<TpulCustomDataFrame*>(Card->dfTranspQuota), static_cast<TpulCustomDataFrame*>(Card->dfSeatQuota)})
    if (F->IsEditing()) {
      ASSERT_TRUE(F->Apply());
    }
  ASSERT_TRUE(Card->DataFrame()->Apply());
  EXPECT_EQ(StoredContract(Client, "SELECT CAST(ROUND(ArrivalTime * 1440) AS INTEGER) || ' ' || ArrivalDeltaDay || ' ' || TimeLimitMinutes "
                           "FROM vko_transpquota WHERE Id = 1"),
            "70 1 150");
  EXPECT_EQ(StoredContract(Client, "SELECT Type || '/' || Mask || ' ' || BeginDate || ' ' || SeatQuantity FROM vko_seatquota WHERE Id = 3"),
            "2/0 46542 8");
  EXPECT_EQ(StoredContract(Client, "SELECT TimeLimitMinutes FROM vko_transpquota WHERE Id = 2"), "1440") << "the other blocks as they were";
  CloseCard(Card);

  // Opened again, the card reads what was saved.
  Card = OpenFromList<TvkoTranspContractEditFrame>(D, ContractList, "Id", Variant(1));
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(CellText(*Card->gvTranspQuota, Card->dfTranspQuota->GetDataSet(), 1, Card->gvTranspQuotaArrivalValue), "01:10 +1");
  EXPECT_EQ(Script.Seen.size(), 1u) << "no message but the refusal";
  CloseCard(Card);
}

// The reader sees the blocks and changes none of them.
TEST(TranspContractEndToEnd, AReaderSeesTheBlocksWithoutChangingThem) {
  TDialogScript Script;
  TClientOnStandIn Client(u"reader");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  auto* Card = OpenFromList<TvkoTranspContractEditFrame>(D, ContractList, "Id", Variant(3));
  ASSERT_NE(Card, nullptr);
  EXPECT_FALSE(Card->Editable());
  EXPECT_FALSE(Card->gvSeatQuota->OptionsData.Inserting);
  EXPECT_EQ(Card->dfSeatQuota->AllowedActions(), TpulDataFrameActions(0));
  EXPECT_EQ(Card->dfTranspQuota->GetDataSet()->RecordCount(), 1);
  EXPECT_EQ(CellText(*Card->gvTranspQuota, Card->dfTranspQuota->GetDataSet(), 6, Card->gvTranspQuotaTimeLimitMinutes), "03:00");
  CloseCard(Card);
}
