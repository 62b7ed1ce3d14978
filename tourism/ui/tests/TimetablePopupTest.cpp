// The timetable popup driven through its real editor: a value without a timetable opens a new row
// with the period, OK writes the packet only when the box's checks pass, Escape keeps the value,
// and the choices that need the document's event set or calendar are refused without them.
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "testkit/pulGridTyping.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/ui/vkcTimetablePopup.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garDBCtrls.h"
#include "tourism/common/vkcCommonLookups.h"
#include <mutex>
#include <set>
#include "tourism/common/vkcValuePackets.h"

namespace {

struct TTimetableForm {
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  TvkcTimetableEdit* Edit;
  TTimetableForm() {
    auto* L = new QVBoxLayout(Form.get());
    Edit = new TvkcTimetableEdit(Form.get());
    L->addWidget(Edit);
    L->addStretch(1);
    Form->resize(620, 460);
    Form->show();
    QApplication::processEvents();
  }
  TvkcTimetableEditProperties* Props() { return static_cast<TvkcTimetableEditProperties*>(Edit->Properties()); }
};

// A timetable packet of one record.
Variant Packet(int Type, int Mask, TDateTime Begin, TDateTime End) {
  TpulClientDataSet D;
  CreateTimeTableDataSet(D);
  D.Append();
  D.FieldByName("BeginDate")->SetAsDateTime(Begin);
  D.FieldByName("EndDate")->SetAsDateTime(End);
  D.FieldByName("Type")->SetAsInteger(Type);
  D.FieldByName("Mask")->SetAsInteger(Mask);
  D.Post();
  return BuildTimeTablePacket(D);
}

}  // namespace

TEST(TourismTimetablePopup, ANewTimetableIsCheckedBeforeOKWritesIt) {
  TTimetableForm F;
  F.Props()->EventSetId = Variant(1);
  F.Props()->CalendarId = Variant(2);
  EXPECT_EQ(F.Edit->Properties()->GetDisplayText(Variant(), false), "(Все)");
  F.Edit->DropDown();
  ASSERT_TRUE(F.Edit->DroppedDown());
  TvkcTimetablePopupBox* B = F.Edit->Box();
  TvkcTimetableBox* T = B->vkcTimetableLookupBox;
  EXPECT_TRUE(T->rbDateCh->isChecked());
  EXPECT_TRUE(T->rbDay->isChecked());
  EXPECT_EQ(B->dsDateGrid()->State(), dsInsert);  // a new row for a value without a timetable
  // Weekdays without a day are refused; with Saturday and Sunday they are written.
  T->rbWeek->click();
  B->bOK->click();
  EXPECT_TRUE(F.Edit->DroppedDown());
  EXPECT_EQ(T->Hint(), "Сохранить нельзя: дни недели не отмечены!");
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismTimetablePopup").empty());
  T->cbWeekDays[5]->click();
  T->cbWeekDays[6]->click();
  B->bOK->click();
  EXPECT_FALSE(F.Edit->DroppedDown());
  TpulClientDataSet Written;
  Written.SetData(PacketTextToBytes(F.Edit->EditValue()));
  Written.First();
  EXPECT_TRUE(Written.FieldByName("TimeTableExists")->AsBoolean());
  EXPECT_EQ(Written.FieldByName("Type")->AsInteger(), 4);
  EXPECT_EQ(Written.FieldByName("Mask")->AsInteger(), 64 + 1);
  EXPECT_NE(F.Edit->EditingText(), "");
  EXPECT_FALSE(F.Edit->toolTip().isEmpty());  // the timetable's hint
  // Escape keeps the value.
  const Variant Kept = F.Edit->EditValue();
  F.Edit->DropDown();
  T->rbWorkDay->click();
  QTest::keyClick(T->rbWorkDay, Qt::Key_Escape);
  EXPECT_FALSE(F.Edit->DroppedDown());
  EXPECT_TRUE(VarSameValues(F.Edit->EditValue(), Kept));
}

TEST(TourismTimetablePopup, AStoredTimetableOpensWithItsChoices) {
  TTimetableForm F;
  F.Props()->EventSetId = Variant(1);
  F.Props()->CalendarId = Variant(2);
  F.Edit->TakeValue(Packet(3, 1, EncodeDate(2026, 6, 1), EncodeDate(2026, 8, 31)));
  F.Edit->DropDown();
  TvkcTimetableBox* T = F.Edit->Box()->vkcTimetableLookupBox;
  EXPECT_TRUE(T->rbDay->isChecked());
  EXPECT_TRUE(T->rbEvenNumber->isChecked());
  EXPECT_EQ(T->vkcDateFromTillBox1->FromField()->AsDateTime().Value, EncodeDate(2026, 6, 1).Value);
  T->rbUnEvenNumber->click();
  F.Edit->Box()->bOK->click();
  TpulClientDataSet Written;
  Written.SetData(PacketTextToBytes(F.Edit->EditValue()));
  Written.First();
  EXPECT_EQ(Written.FieldByName("Mask")->AsInteger(), 2);
  EXPECT_EQ(Written.FieldByName("EndDate")->AsDateTime().Value, EncodeDate(2026, 8, 31).Value);
}

TEST(TourismTimetablePopup, ChoicesThatNeedTheDocumentsIdsAreRefusedWithoutThem) {
  TTimetableForm F;  // no event set, no calendar
  F.Edit->DropDown();
  TvkcTimetablePopupBox* B = F.Edit->Box();
  TvkcTimetableBox* T = B->vkcTimetableLookupBox;
  T->rbSeasonCh->click();
  T->rbEventCh->click();
  EXPECT_TRUE(T->rbSeasonCh->isChecked());  // back to the last source chosen
  EXPECT_EQ(T->Hint(), "В головном документе не указан набор событий. Выбор событий недопустим.");
  T->rbRestDay->click();
  EXPECT_TRUE(T->rbDay->isChecked());
  EXPECT_EQ(T->Hint(), "В головном документе не указан календарь. Выбор выходных и будних дней недопустим.");
  B->bCancel->click();
  EXPECT_FALSE(F.Edit->DroppedDown());
}

// A period typed into the editor is a timetable of every day of it; the text the editor shows keeps
// the value, a text that is no period is refused with the parser's message (the value kept), and an
// empty text leaves no timetable.
TEST(TourismTimetablePopup, APeriodTypedBecomesATimetableOfEveryDay) {
  TTimetableForm F;
  EXPECT_EQ(TypedTextRefusal(F.Edit, "01.06.2027 - 15.06.2027"), "");
  TpulClientDataSet Written;
  Written.SetData(PacketTextToBytes(F.Edit->EditValue()));
  Written.First();
  EXPECT_TRUE(Written.FieldByName("TimeTableExists")->AsBoolean());
  EXPECT_EQ(Written.FieldByName("Type")->AsInteger(), 3);
  EXPECT_EQ(Written.FieldByName("Mask")->AsInteger(), 0);
  EXPECT_EQ(Written.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2027, 6, 1).Value);
  EXPECT_EQ(Written.FieldByName("EndDate")->AsDateTime().Value, EncodeDate(2027, 6, 15).Value);
  const Variant Typed = F.Edit->EditValue();
  EXPECT_EQ(TypedTextRefusal(F.Edit, F.Edit->Properties()->GetDisplayText(Typed, false).c_str()), "");
  EXPECT_TRUE(VarSameValues(F.Edit->EditValue(), Typed));
  std::string Error;
  Variant B, E, T, M, S, Ev;
  ASSERT_FALSE(ParseDatePeriodText("с понедельника", Error, B, E, T, M, S, Ev));
  EXPECT_EQ(TypedTextRefusal(F.Edit, "с понедельника"), Error);
  EXPECT_TRUE(VarSameValues(F.Edit->EditValue(), Typed));
  EXPECT_EQ(TypedTextRefusal(F.Edit, ""), "");
  EXPECT_TRUE(VarIsEmptyValue(F.Edit->EditValue()));
  EXPECT_EQ(F.Edit->Properties()->GetDisplayText(F.Edit->EditValue(), false), "(Все)");
}

// An editor made from the properties (a grid cell's) knows the document's ids and the lists: the
// days off of the document's calendar are offered, events refused without an event set.
TEST(TourismTimetablePopup, AnEditorMadeFromThePropertiesKnowsTheDocumentsIds) {
  TvkcTimetableEditProperties P;
  P.CalendarId = Variant(1);
  P.EventSetId = Variant();
  QWidget Form;
  auto* L = new QVBoxLayout(&Form);
  auto* E = dynamic_cast<TvkcTimetableEdit*>(P.CreateEditor(&Form));
  ASSERT_NE(E, nullptr);
  L->addWidget(E);
  Form.resize(620, 460);
  Form.show();
  QApplication::processEvents();
  auto* Own = static_cast<TvkcTimetableEditProperties*>(E->Properties());
  EXPECT_EQ(VarToIntDef(Own->CalendarId, 0), 1);
  E->DropDown();
  TvkcTimetableBox* T = E->Box()->vkcTimetableLookupBox;
  T->rbRestDay->click();
  EXPECT_TRUE(T->rbRestDay->isChecked()) << "the calendar is known";
  T->rbEventCh->click();
  EXPECT_EQ(T->Hint(), "В головном документе не указан набор событий. Выбор событий недопустим.");
  E->CloseUp(false);
}

// A document without an event set of its own (0) lets its timetable be any event, picked in the
// all-events editor; a document's event set offers its own events in their list instead.
TEST_F(TTourismUI, ADocumentWithoutAnEventSetOffersEveryEventAndOneWithASetItsOwn) {
  TvkcReferenceViewsModule Module;
  TTimetableForm F;
  F.Props()->EventSetId = Variant(0);
  F.Props()->CalendarId = Variant(2);
  F.Edit->DropDown();
  ASSERT_TRUE(F.Edit->DroppedDown());
  TvkcTimetablePopupBox* B = F.Edit->Box();
  TvkcTimetableBox* T = B->vkcTimetableLookupBox;
  EXPECT_TRUE(T->gbBox->isVisible());
  EXPECT_TRUE(T->cbEventSetEventId->isVisible());
  EXPECT_FALSE(T->cbEvent->isVisible());
  ASSERT_NE(T->cbEventSetEventId->RepositoryItem(), nullptr);
  EXPECT_EQ(T->cbEventSetEventId->RepositoryItem()->objectName().toStdString(), "erEventExtLookup");
  // The event is a choice here: no refusal, the editor enabled, the event taken.
  T->rbEventCh->click();
  EXPECT_TRUE(T->rbEventCh->isChecked());
  EXPECT_EQ(T->Hint(), "");
  EXPECT_TRUE(T->cbEventSetEventId->isEnabled());
  T->cbEventSetEventId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntDef(B->dsDateGrid()->FieldByName("EventId")->Value(), 0), 2);
  EXPECT_FALSE(T->cbEventSetEventId->EditingText().empty());
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismTimetablePopupAllEvents").empty());
  B->bOK->click();
  EXPECT_FALSE(F.Edit->DroppedDown());
  TpulClientDataSet Written;
  Written.SetData(PacketTextToBytes(F.Edit->EditValue()));
  Written.First();
  EXPECT_EQ(Written.FieldByName("EventId")->AsInteger(), 2);
  EXPECT_TRUE(Written.FieldByName("BeginDate")->IsNull());
  // A document's event set: its events' list, the all-events editor away; the list offers the
  // set's events in use only (an event of another set and a retired one are not).
  {
    TAppServerDatabase& Db = Server->Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("INSERT INTO vkc_eventset (Id, ShortName, Name_MultiLanguage) VALUES (92, 'Спорт', 'RUS=Спорт')");
    Db.Execute("INSERT INTO vkc_event (Id, EventSetId, ShortName, Name_MultiLanguage, BeginDate, EndDate, Inactive) VALUES "
               "(91, 92, 'Регата', 'RUS=Регата', 46200, 46205, 0), (93, 1, 'Старый', 'RUS=Прежний фестиваль', 46200, 46205, 1)");
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
  }
  VkcLookup("cdsEventLookup").Refresh();
  F.Props()->Events = vkcCommonData()->FindLookup("cdsEventLookup")->DataSource();
  F.Props()->EventSetId = Variant(1);
  F.Edit->DropDown();
  EXPECT_TRUE(T->cbEvent->isVisible());
  EXPECT_FALSE(T->cbEventSetEventId->isVisible());
  EXPECT_TRUE(T->rbEventCh->isChecked());
  auto* Events = static_cast<TgarDBLookupComboBox*>(T->cbEvent);
  Events->ReleaseList();  // as the drop-down opens
  Events->PrepareList();
  std::set<int> Offered;
  TgarGridDBDataController* List = Events->ListView()->DataController();
  for (int R = 0; R < List->RecordCount(); ++R)
    if (!List->RecordFilter || List->RecordFilter(List, R)) Offered.insert(VarToIntDef(Events->ListKey(R), 0));
  EXPECT_EQ(Offered, (std::set<int>{1, 2, 3}));
  QTest::keyClick(T->rbEventCh, Qt::Key_Escape);
  EXPECT_FALSE(F.Edit->DroppedDown());
  {
    TAppServerDatabase& Db = Server->Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("DELETE FROM vkc_event WHERE Id IN (91, 93)");
    Db.Execute("DELETE FROM vkc_eventset WHERE Id = 92");
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
  }
  VkcLookup("cdsEventLookup").Refresh();
}
