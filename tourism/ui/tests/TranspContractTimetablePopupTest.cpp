// The transport contract's timetable popup over a block of places that runs on even days: the day
// choice and the given date only, and of the days only "Дни" (its three sub-choices stay
// disabled); a given date is refused when it is odd or outside the block's validity, and taken
// when it is one of the block's days.
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkoTranspContractTimetablePopup.h"

namespace {

struct TEmptyLookups {
  TpulClientDataSet Events, Seasons, Calendars;
  TEmptyLookups() {
    for (auto [Name, D] : {std::pair{"cdsEventLookup", &Events}, std::pair{"cdsSeasonLookup", &Seasons},
                           std::pair{"cdsCalendarLookup", &Calendars}}) {
      D->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
      D->FieldDefs().Add("BeginDate", ftDateTime);
      D->FieldDefs().Add("EndDate", ftDateTime);
      D->CreateDataSet();
      RegisterVkcLookup(Name, D);
    }
  }
  ~TEmptyLookups() {
    for (const char* Name : {"cdsEventLookup", "cdsSeasonLookup", "cdsCalendarLookup"}) UnregisterVkcLookup(Name);
  }
};

}  // namespace

TEST(TranspContractTimetablePopup, ABlockOfEvenDaysOffersItsDaysAndRefusesAnOddDate) {
  TEmptyLookups Lookups;
  TpulClientDataSet Block;
  for (const char* Name : {"Id", "SeasonId", "EventId", "Type", "Mask", "CalendarId"}) Block.FieldDefs().Add(Name, ftInteger);
  Block.FieldDefs().Add("BeginDate", ftDateTime);
  Block.FieldDefs().Add("EndDate", ftDateTime);
  Block.CreateDataSet();
  Block.Append();
  Block.FieldByName("Id")->SetAsInteger(1);
  Block.FieldByName("Type")->SetAsInteger(3);
  Block.FieldByName("Mask")->SetAsInteger(1);
  Block.FieldByName("BeginDate")->SetAsDateTime(EncodeDate(2027, 6, 1));
  Block.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2027, 9, 30));
  Block.Post();
  QWidget Form;
  auto* L = new QVBoxLayout(&Form);
  auto* Edit = new TvkoTranspContractTimetableEdit(&Form);
  L->addWidget(Edit);
  L->addStretch(1);
  Form.resize(620, 460);
  Form.show();
  QApplication::processEvents();
  // The owner gives the block through the editor's properties.
  static_cast<TvkoTranspContractTimetableEditProperties*>(Edit->Properties())->Block = &Block;
  TvkoTranspContractTimetablePopupBx* P = Edit->Box();
  Edit->DropDown();
  EXPECT_EQ(P->Block(), &Block);
  ASSERT_TRUE(Edit->DroppedDown());
  TvkcTimetableBox* T = P->vkcTimetableLookupBox;
  // The days only: the period, season and event are the block's; the given date stands under its choice.
  EXPECT_EQ(T->gfMain->title().toStdString(), "Расписание");
  for (QWidget* W : std::initializer_list<QWidget*>{T->rbDateCh, T->rbSeasonCh, T->rbEventCh, T->cbSeason, T->cbEvent,
                                                    T->vkcDateFromTillBox1->deDateTill})
    EXPECT_FALSE(W->isVisible()) << W->objectName().toStdString();
  TgarCustomEdit* Given = T->vkcDateFromTillBox1->deDateFrom;
  EXPECT_TRUE(Given->isVisible());
  EXPECT_GT(Given->mapTo(T, QPoint(0, 0)).y(), T->rbThisDate->mapTo(T, QPoint(0, 0)).y());
  EXPECT_LT(Given->mapTo(T, QPoint(0, 0)).y(), T->rbDay->mapTo(T, QPoint(0, 0)).y());
  EXPECT_TRUE(T->rbDay->isEnabled());
  for (QRadioButton* R : {T->rbWeek, T->rbWorkDay, T->rbRestDay, T->rbAllNumber, T->rbEvenNumber, T->rbUnEvenNumber})
    EXPECT_FALSE(R->isEnabled()) << R->objectName().toStdString();
  T->rbThisDate->click();
  EXPECT_TRUE(T->vkcDateFromTillBox1->deDateFrom->isEnabled());
  const struct {
    int Month, Day;
    const char* Refusal;
  } Dates[] = {{6, 3, "Указанная дата должна быть четным днем"},
               {10, 2, "Дата не входит в период действия блока мест"},
               {6, 4, ""}};
  for (const auto& D : Dates) {
    SCOPED_TRACE(D.Refusal);
    P->dsDateGrid()->FieldByName("BeginDate")->SetAsDateTime(EncodeDate(2027, D.Month, D.Day));
    P->bOK->click();
    EXPECT_EQ(Edit->DroppedDown(), *D.Refusal != 0);
    if (*D.Refusal) {
      EXPECT_EQ(T->Hint(), D.Refusal);
      if (D.Month == 6) {
        EXPECT_FALSE(RenderWidgetToPng(P, "TranspContractTimetablePopupRefused").empty());
      }
    }
  }
  TpulClientDataSet Written;
  Written.SetData(PacketTextToBytes(Edit->EditValue()));
  Written.First();
  EXPECT_EQ(Written.FieldByName("Type")->AsInteger(), 2);
  EXPECT_EQ(Written.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2027, 6, 4).Value);
}
