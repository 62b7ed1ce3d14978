// The timetable box over a timetable record, driven through its real choices: loading the kinds and
// weekday bits whatever the first day of the week, the choices' effects on each other, the checks
// with their messages, and the record written only by ApplyChanges.
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "controls/grid/garCustomEdit.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcTimetableBox.h"

namespace {

struct TTimetableRecord {
  TpulClientDataSet D, Seasons;
  TDataSource Source, SeasonSource;
  TTimetableRecord(int Type, int Mask) {
    for (const char* F : {"BeginDate", "EndDate"}) D.FieldDefs().Add(F, ftDateTime);
    for (const char* F : {"SeasonId", "EventId", "Type", "Mask"}) D.FieldDefs().Add(F, ftInteger);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("BeginDate")->SetAsDateTime(EncodeDate(2026, 6, 1));
    D.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2026, 8, 31));
    D.FieldByName("Type")->SetAsInteger(Type);
    D.FieldByName("Mask")->SetAsInteger(Mask);
    D.Post();
    Source.SetDataSet(&D);
    Seasons.FieldDefs().Add("Id", ftInteger);
    Seasons.FieldDefs().Add("Name", ftString, 40);
    Seasons.CreateDataSet();
    for (auto [Id, Name] : {std::pair{1, "Лето 2026"}, std::pair{2, "Зима 2026/2027"}}) {
      Seasons.Append();
      Seasons.FieldByName("Id")->SetAsInteger(Id);
      Seasons.FieldByName("Name")->SetAsString(Name);
      Seasons.Post();
    }
    SeasonSource.SetDataSet(&Seasons);
  }
};

struct TBoxFixture {
  TTimetableRecord R;
  TvkcTimetableBox Box;
  IvkcTimetableProvider Provider;
  std::vector<std::string> Missing;
  Variant Calendar = Variant(7), EventSet = Variant(3);
  TBoxFixture(int Type, int Mask, int FirstDay = 1) : R(Type, Mask) {
    Box.SetFirstDayOfWeek(FirstDay);
    Provider.GetCalendarId = [this] { return Calendar; };
    Provider.GetEventSetId = [this] { return EventSet; };
    Provider.ReportMissing = [this](const std::string& What) { Missing.push_back(What); };
    Box.Provider = &Provider;
    Box.BindToSource(&R.Source, "Type", true, &R.SeasonSource, &R.SeasonSource, [this] { return Calendar; },
                     [this] { return EventSet; }, true, true, "Mask");
    Box.resize(560, 330);
    Box.show();
    QApplication::processEvents();
    Box.BeginChange(1);
  }
  std::string Checked() const {
    std::string S;
    for (QCheckBox* C : Box.cbWeekDays) S += C->isChecked() ? '1' : '0';
    return S;
  }
  int Int(const char* Field) { return R.D.FieldByName(Field)->AsInteger(); }
};

}  // namespace

TEST(TourismTimetableBox, WeekdayBitsLoadWhateverTheFirstDayOfTheWeek) {
  struct Case {
    int Type, Mask, FirstDay;
    const char* Boxes;
    const char* FirstCaption;
  } Cases[] = {
      {4, 96, 1, "1000001", "понедельник"},  // Monday first: Monday the first box, Sunday the last
      {4, 96, 0, "1100000", "воскресенье"},  // Sunday first
      {4, 1 + 2, 1, "0000110", "понедельник"},
      {3, 0, 1, "0000000", "понедельник"},
  };
  for (const Case& C : Cases) {
    TBoxFixture F(C.Type, C.Mask, C.FirstDay);
    EXPECT_EQ(F.Checked(), C.Boxes) << C.Mask;
    EXPECT_EQ(F.Box.cbWeekDays[0]->text().toStdString(), C.FirstCaption);
    EXPECT_EQ(F.Box.rbWeek->isChecked(), C.Type == 4);
    EXPECT_EQ(F.Box.gfWeek->isEnabled(), C.Type == 4);
  }
}

TEST(TourismTimetableBox, KindsLoadIntoTheirChoices) {
  struct Case {
    int Type, Mask;
    const char* Choice;
    const char* SubChoice;
  } Cases[] = {
      {2, 0, "rbThisDate", ""},         {3, 0, "rbDay", "rbAllNumber"},  {3, 1, "rbDay", "rbEvenNumber"},
      {3, 2, "rbDay", "rbUnEvenNumber"}, {5, 0, "rbWorkDay", ""},         {6, 0, "rbRestDay", ""},
      {9, 0, "rbDay", "rbAllNumber"},
  };
  for (const Case& C : Cases) {
    TBoxFixture F(C.Type, C.Mask);
    EXPECT_TRUE(F.Box.findChild<QRadioButton*>(C.Choice)->isChecked()) << C.Type << "/" << C.Mask;
    if (*C.SubChoice) {
      EXPECT_TRUE(F.Box.findChild<QRadioButton*>(C.SubChoice)->isChecked()) << C.Type << "/" << C.Mask;
    }
    EXPECT_EQ(F.Box.vkcDateFromTillBox1->deDateTill->isEnabled(), C.Type != 2);
    EXPECT_TRUE(F.Box.rbDateCh->isChecked());
  }
}

TEST(TourismTimetableBox, ChoicesAreWrittenOnlyByApplyChangesAndCheckedFirst) {
  TBoxFixture F(3, 0);
  // Weekdays with none checked are refused.
  F.Box.rbWeek->click();
  EXPECT_EQ(F.R.D.State(), dsEdit);  // a click starts editing the record
  EXPECT_FALSE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "Сохранить нельзя: дни недели не отмечены!");
  // Monday and Friday.
  F.Box.cbWeekDays[0]->click();
  F.Box.cbWeekDays[4]->click();
  EXPECT_EQ(F.Int("Type"), 3);  // not yet written
  EXPECT_TRUE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "");
  ASSERT_TRUE(F.Box.ApplyChanges());
  EXPECT_EQ(F.Int("Type"), 4);
  EXPECT_EQ(F.Int("Mask"), 32 + 2);
  // Odd days.
  F.Box.rbDay->click();
  F.Box.rbUnEvenNumber->click();
  ASSERT_TRUE(F.Box.ApplyChanges());
  EXPECT_EQ(F.Int("Type"), 3);
  EXPECT_EQ(F.Int("Mask"), 2);
  EXPECT_FALSE(RenderWidgetToPng(&F.Box, "TourismTimetableBox").empty());
}

TEST(TourismTimetableBox, ASeasonReplacesTheGivenDateAndClearsThePeriodOnApply) {
  TBoxFixture F(2, 0);
  ASSERT_TRUE(F.Box.rbThisDate->isChecked());
  F.Box.rbSeasonCh->click();
  EXPECT_TRUE(F.Box.rbDay->isChecked());
  EXPECT_TRUE(F.Box.rbAllNumber->isChecked());
  EXPECT_FALSE(F.Box.rbThisDate->isEnabled());
  EXPECT_FALSE(F.Box.vkcDateFromTillBox1->deDateFrom->isEnabled());
  EXPECT_TRUE(F.Box.cbSeason->isEnabled());
  // No season yet: the season field may not be empty.
  EXPECT_FALSE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "Поле не может быть пустым");
  F.R.D.FieldByName("SeasonId")->SetAsInteger(1);
  EXPECT_TRUE(F.Box.GetValue(true));
  ASSERT_TRUE(F.Box.ApplyChanges());
  EXPECT_TRUE(F.R.D.FieldByName("BeginDate")->IsNull());
  EXPECT_TRUE(F.R.D.FieldByName("EndDate")->IsNull());
  EXPECT_EQ(F.Int("Type"), 3);
  // Back to the period: the given date may be chosen again.
  F.Box.rbDateCh->click();
  EXPECT_TRUE(F.Box.rbThisDate->isEnabled());
}

TEST(TourismTimetableBox, TheGivenDateIsOneDayAndAnEmptyBeginLeavesNoEnd) {
  TBoxFixture F(3, 0);
  F.R.D.Edit();
  F.Box.rbThisDate->click();
  EXPECT_TRUE(F.R.D.FieldByName("EndDate")->IsNull());  // the end of a record in edit is cleared and locked
  EXPECT_FALSE(F.Box.vkcDateFromTillBox1->deDateTill->isEnabled());
  F.R.D.FieldByName("BeginDate")->SetAsDateTime(TDateTime(EncodeDate(2026, 7, 4).Value + 0.75));
  F.Box.vkcDateFromTillBox1->deDateFrom->OnEditValueChanged(F.Box.vkcDateFromTillBox1->deDateFrom);
  EXPECT_EQ(F.R.D.FieldByName("EndDate")->AsDateTime().Value, EncodeDate(2026, 7, 4).Value);
  F.R.D.FieldByName("BeginDate")->Clear();
  F.Box.vkcDateFromTillBox1->deDateFrom->OnEditValueChanged(F.Box.vkcDateFromTillBox1->deDateFrom);
  EXPECT_TRUE(F.R.D.FieldByName("EndDate")->IsNull());
  EXPECT_FALSE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "Поле не может быть пустым");
}

// A given date typed into its editor: the end follows the typed date (it followed the begin field,
// which still held the old date when the editor's value changed, and the typed date was then
// refused as "Начальная дата больше конечной").
TEST(TourismTimetableBox, TheEndFollowsTheGivenDateAsItIsTyped) {
  TBoxFixture F(3, 0);
  F.R.D.Edit();
  F.Box.rbThisDate->click();
  auto* Begin = dynamic_cast<TgarCustomTextEdit*>(F.Box.vkcDateFromTillBox1->deDateFrom);
  ASSERT_NE(Begin, nullptr);
  Begin->InnerEdit()->selectAll();
  QTest::keyClicks(Begin->InnerEdit(), QString::fromUtf8("15.07.2026"));
  Begin->ValidateEdit(true);
  EXPECT_EQ(F.R.D.FieldByName("EndDate")->AsDateTime().Value, EncodeDate(2026, 7, 15).Value);
  EXPECT_TRUE(F.Box.GetValue(true)) << F.Box.Hint();
  EXPECT_EQ(F.R.D.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2026, 7, 15).Value);
}

TEST(TourismTimetableBox, CalendarsAndEventSetsOfTheDocument) {
  TBoxFixture F(3, 0);
  // Working days ask the document's calendar; a missing one is reported.
  F.Calendar = Variant::Null();
  F.Box.rbWorkDay->click();
  EXPECT_EQ(F.Missing, std::vector<std::string>{"календарь"});
  EXPECT_FALSE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "В головном документе не указан календарь. Выбор выходных и будних дней недопустим.");
  F.Calendar = Variant(7);
  EXPECT_TRUE(F.Box.GetValue(true));
  ASSERT_TRUE(F.Box.ApplyChanges());
  EXPECT_EQ(F.Int("Type"), 5);
  EXPECT_EQ(F.Int("Mask"), 0);
  // The event choice needs the document's event set.
  F.EventSet = Variant::Null();
  F.Box.rbEventCh->click();
  EXPECT_FALSE(F.Box.GetValue(true));
  EXPECT_EQ(F.Box.Hint(), "В головном документе не указан набор событий. Выбор событий недопустим.");
  // Without a provider among the parents the calendar cannot be asked.
  TBoxFixture G(3, 0);
  G.Box.Provider = nullptr;
  EXPECT_THROW(
      {
        G.Box.rbRestDay->setChecked(true);
        G.Box.findChild<QRadioButton*>("rbRestDay")->clicked(true);
      },
      EpulError);
}
