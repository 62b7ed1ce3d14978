// The trip-time, minute and visit popups driven through the real editors: typed trip times and their
// refusals, the panels with OK and Escape.
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcTimePopups.h"
#include "tourism/ui/vkcVisitPopup.h"
#include "tourism/common/vkcVisitText.h"

namespace {

// Shows one editor of type E on a plain widget for a test to drive. Edit is a raw pointer owned by
// Form through Qt parenting, so it lives exactly as long as the fixture and must not be deleted
// separately.
template <class E>
struct TPopupForm {
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  E* Edit;
  TPopupForm() {
    auto* L = new QVBoxLayout(Form.get());
    Edit = new E(Form.get());
    L->addWidget(Edit);
    L->addStretch(1);
    Form->resize(300, 240);
    Form->show();
    // Delivers the pending show and layout events, so the editor has its real geometry before a
    // test drops its panel down.
    QApplication::processEvents();
  }
};

// Typed into a date editor as a user types it.
void TypeDate(TgarCustomEdit* E, const char* Text) {
  // The cast is unchecked: callers may pass only editors that really are TgarDateEdit, although
  // the date boxes expose them as TgarCustomEdit.
  QLineEdit* Inner = static_cast<TgarDateEdit*>(E)->InnerEdit();
  Inner->setText(QString::fromUtf8(Text));
  // QLineEdit emits textEdited only for user input, not for setText, so the signal is raised by
  // hand to make the editor take the text as typed.
  Inner->textEdited(Inner->text());
}

}  // namespace

// An empty Message marks an entry that must be accepted. "+1" has a day shift but no time and is
// refused for the time, while "23:40 +x" has a good time and is refused for the day difference.
TEST(TourismTripTimePopup, TypedTimesAndTheirRefusals) {
  const struct {
    const char* Typed;
    const char* Message;
    const char* Shown;
  } Cases[] = {{"23:40 +1", "", "23:40 +1"},
               {"07:05", "", "07:05"},
               {"+1", "Неверное время", ""},
               {"23:40 -1", "Неверное время", ""},
               {"23:40 +x", "Неверная разница в сутках", ""}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    // A new editor for each case, so neither a refused text nor an accepted value reaches the next
    // one.
    TPopupForm<TvkcTripTimeEdit> F;
    F.Edit->InnerEdit()->setText(QString::fromUtf8(C.Typed));
    F.Edit->InnerEdit()->textEdited(F.Edit->InnerEdit()->text());
    std::string Message;
    try {
      // A refusal arrives as an exception. Message stays empty when nothing is thrown, so the one
      // comparison below covers both outcomes.
      F.Edit->ValidateEdit(true);
    } catch (const std::exception& X) {
      Message = X.what();
    }
    EXPECT_EQ(Message, C.Message);
    if (!*C.Message) {
      EXPECT_EQ(FormatTimeDeltaText(F.Edit->EditValue()), C.Shown);
    }
  }
}

TEST(TourismTripTimePopup, ThePanelWritesOnlyWithOK) {
  TPopupForm<TvkcTripTimeEdit> F;
  // An empty value opens at midnight of the same day; OK stores those zeros.
  F.Edit->DropDown();
  ASSERT_TRUE(F.Edit->DroppedDown());
  // The same box is used through all the openings below, so what was set in it before an Escape
  // must not be taken for the stored value.
  TvkcTripTimePopupBox* B = F.Edit->Box();
  EXPECT_EQ(B->eTime->time(), QTime(0, 0));
  B->bOK->click();
  EXPECT_FALSE(F.Edit->DroppedDown());
  EXPECT_EQ(FormatTimeDeltaText(F.Edit->EditValue()), "00:00");
  F.Edit->DropDown();
  B->eTime->setTime(QTime(23, 40));
  B->eDelta->setValue(1);
  EXPECT_EQ(B->eDelta->text().toStdString(), "+1");
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismTripTimePopup").empty());
  // Escape drops the 23:40 and +1 set above, and the value remains the 00:00 stored by the earlier
  // OK. The next opening enters the same figures and ends with OK, so only the way of closing
  // differs.
  QTest::keyClick(B->eTime, Qt::Key_Escape);
  EXPECT_FALSE(F.Edit->DroppedDown());
  EXPECT_EQ(FormatTimeDeltaText(F.Edit->EditValue()), "00:00");
  F.Edit->DropDown();
  B->eTime->setTime(QTime(23, 40));
  B->eDelta->setValue(1);
  B->bOK->click();
  EXPECT_EQ(F.Edit->EditingText(), "23:40 +1");
}

TEST(TourismMinutePopup, DaysHoursAndMinutesOrAny) {
  TPopupForm<TvkcMinuteEdit> F;
  // The value is a count of minutes: 1505 = 1 * 1440 + 1 * 60 + 5 opens as 1 day, 1 hour, 5
  // minutes. Both -1 and Null open as "any", with zeros in the spin boxes.
  const struct {
    Variant Value;
    bool Any;
    int Days, Hours, Minutes;
  } Opens[] = {{Variant(1505), false, 1, 1, 5}, {Variant(-1), true, 0, 0, 0}, {Variant::Null(), true, 0, 0, 0}, {Variant(59), false, 0, 0, 59}};
  TvkcMinutePopupBox* B = F.Edit->Box();
  for (const auto& C : Opens) {
    SCOPED_TRACE(VarToStr(C.Value));
    F.Edit->SetEditValue(C.Value);
    F.Edit->DropDown();
    ASSERT_TRUE(F.Edit->DroppedDown());
    EXPECT_EQ(B->cbAny->isChecked(), C.Any);
    EXPECT_EQ(B->seDays->isEnabled(), !C.Any);
    EXPECT_EQ(B->seDays->value(), C.Days);
    EXPECT_EQ(B->seHour->value(), C.Hours);
    EXPECT_EQ(B->seMinute->value(), C.Minutes);
    B->bCancel->click();
    EXPECT_FALSE(F.Edit->DroppedDown());
    // Null and -1 look alike in the panel, so the value itself is compared to show that Cancel
    // wrote nothing.
    EXPECT_TRUE(VarSameValues(F.Edit->EditValue(), C.Value));
  }
  F.Edit->SetEditValue(Variant(-1));
  EXPECT_EQ(F.Edit->EditingText(), "(Любой)");
  F.Edit->DropDown();
  B->cbAny->setChecked(false);
  B->seDays->setValue(2);
  B->seHour->setValue(3);
  B->seMinute->setValue(15);
  EXPECT_FALSE(RenderWidgetToPng(B, "TourismMinutePopup").empty());
  B->bOK->click();
  // 2880 + 180 + 15 = 3075 minutes, shown as "2 д. 03:15".
  EXPECT_EQ(VarToIntDef(F.Edit->EditValue(), 0), 2 * 1440 + 3 * 60 + 15);
  EXPECT_EQ(F.Edit->EditingText(), "2 д. 03:15");
  F.Edit->DropDown();
  // The spin boxes are not reset here; the checked box alone decides that -1 is stored.
  B->cbAny->setChecked(true);
  B->bOK->click();
  EXPECT_EQ(VarToIntDef(F.Edit->EditValue(), 0), -1);
}

TEST(TourismVisitPopup, TypedVisitsAndTheirRefusals) {
  TPopupForm<TvkcVisitEdit> F;
  EXPECT_EQ(F.Edit->EditingText(), "(Любой)");
  // Types a visit and returns the refusal's message, or an empty string when it is accepted. The
  // calls share one editor, so each starts from the value the previous step left.
  auto Type = [&](const char* Text) {
    F.Edit->InnerEdit()->setText(QString::fromUtf8(Text));
    F.Edit->InnerEdit()->textEdited(F.Edit->InnerEdit()->text());
    try {
      F.Edit->ValidateEdit(true);
    } catch (const std::exception& X) {
      return std::string(X.what());
    }
    return std::string();
  };
  // Typing into an empty visit leaves it empty.
  EXPECT_EQ(Type("заезд 01.06.2020 - 10.06.2020; от 7 суток"), "Значение за пределами диапазона.");
  EXPECT_TRUE(F.Edit->EditValue().IsNull());
  // A packet with only a duration of 3 is enough to make the visit non-empty. The text refused
  // above is now accepted, and its 7 replaces the 3.
  F.Edit->SetEditValue(BuildVisitPacket(Variant(3), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()));
  EXPECT_EQ(Type("заезд 01.06.2020 - 10.06.2020; от 7 суток"), "");
  EXPECT_EQ(FormatVisitText(F.Edit->EditValue()), "заезд 01.06.2020 - 10.06.2020; от 7 суток");
  // Without the duration the visit is refused; the value stays.
  EXPECT_EQ(Type("заезд 01.06.2020 - 10.06.2020"), "Значение за пределами диапазона.");
  EXPECT_EQ(FormatVisitText(F.Edit->EditValue()), "заезд 01.06.2020 - 10.06.2020; от 7 суток");
}

TEST(TourismVisitPopup, ThePanelChecksTheStayBeforeOK) {
  TPopupForm<TvkcVisitEdit> F;
  F.Form->resize(620, 300);
  F.Edit->DropDown();
  ASSERT_TRUE(F.Edit->DroppedDown());
  TvkcVisitPopupBox* B = F.Edit->Box();
  EXPECT_TRUE(B->rbAnyVisit->isChecked());
  EXPECT_FALSE(B->seVisitDuration->isEnabled());
  // Clicked as a user would, because the duration editor is disabled while "any visit" is chosen.
  B->rbVisitParams->click();
  // The rows share one open panel: a refused OK leaves it open for the next row. The accepted row
  // must stay last, since its OK closes the panel. In the row before it each period is in order by
  // itself, but the departure of 01.06 to 15.06 begins before the arrival's 10.06 and is refused
  // across the sections.
  const struct {
    const char* Duration;
    const char* ArrivalFrom;
    const char* ArrivalTill;
    const char* DepartureFrom;
    const char* DepartureTill;
    const char* Message;
  } Cases[] = {
      {"", "", "", "", "", "Должно быть введено числовое значение"},
      {"0", "", "", "", "", "Неверное числовое значение"},
      {"7", "", "10.06.2020", "", "", "Укажите даты заезда"},
      {"7", "1 июня", "10.06.2020", "", "", "Значение - не дата"},
      {"7", "10.06.2020", "01.06.2020", "", "", "Начальная дата больше конечной"},
      {"7", "10.06.2020", "20.06.2020", "01.06.2020", "15.06.2020",
       "Даты в секции \"Окончание заезда\" не могут быть меньше, чем в секции \"Начало заезда\""},
      {"7", "01.06.2020", "10.06.2020", "", "", ""},
  };
  TvkcDateFromTillBox* Arrival = B->ArrivalDateFromTillBox;
  TvkcDateFromTillBox* Departure = B->DepartureDateFromTillBox;
  EXPECT_EQ(Arrival->lDateFrom->text(), QString::fromUtf8("От:"));
  EXPECT_EQ(Departure->lDateTill->text(), QString::fromUtf8("До:"));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Message);
    B->seVisitDuration->setText(QString::fromUtf8(C.Duration));
    B->seVisitDuration->textEdited(B->seVisitDuration->text());
    const std::pair<TgarCustomEdit*, const char*> Dates[] = {{Arrival->deDateFrom, C.ArrivalFrom},
                                                             {Arrival->deDateTill, C.ArrivalTill},
                                                             {Departure->deDateFrom, C.DepartureFrom},
                                                             {Departure->deDateTill, C.DepartureTill}};
    // Empties the period fields before typing, so no date of the previous row survives. The last
    // row, for one, has no departure but follows a row that had both departure dates.
    for (const char* Name : {"ArrivalPeriodBegin", "ArrivalPeriodEnd", "DeparturePeriodBegin", "DeparturePeriodEnd"})
      B->dsVisit()->FieldByName(Name)->Clear();
    for (auto [E, Text] : Dates) TypeDate(E, Text);
    B->bOK->click();
    EXPECT_EQ(B->Message(), C.Message);
    // The panel must remain open exactly when a message is expected.
    EXPECT_EQ(F.Edit->DroppedDown(), *C.Message != 0);
    if (std::string(C.Message) == "Начальная дата больше конечной") {
      EXPECT_FALSE(RenderWidgetToPng(B, "TourismVisitPopup").empty());
    }
  }
  EXPECT_EQ(F.Edit->EditingText(), "заезд 01.06.2020 - 10.06.2020; от 7 суток");
  // A stored visit whose arrival period is reversed is refused at OK; Cancel keeps it.
  const Variant Good = F.Edit->EditValue();
  // Set directly as a value instead of being typed, the reversed period meets a different check,
  // with another message than the typed 10.06 to 01.06 above.
  const Variant Reversed = BuildVisitPacket(Variant(7), Variant(EncodeDate(2020, 6, 10)), Variant(EncodeDate(2020, 6, 1)),
                                            Variant::Null(), Variant::Null());
  F.Edit->SetEditValue(Reversed);
  F.Edit->DropDown();
  B->bOK->click();
  EXPECT_EQ(B->Message(), "Дата по не может быть меньше даты с");
  EXPECT_TRUE(F.Edit->DroppedDown());
  B->bCancel->click();
  EXPECT_FALSE(F.Edit->DroppedDown());
  EXPECT_TRUE(VarSameValues(F.Edit->EditValue(), Reversed));
  // Puts the accepted visit back, so that the Escape below has something to keep.
  F.Edit->SetEditValue(Good);
  // "Любой заезд" and OK: no visit; Escape before it keeps the visit.
  F.Edit->DropDown();
  B->rbAnyVisit->click();
  // The choice of "any visit" lives only in the panel until OK, so the editor still shows the
  // stored visit.
  QTest::keyClick(B->rbAnyVisit, Qt::Key_Escape);
  EXPECT_EQ(F.Edit->EditingText(), "заезд 01.06.2020 - 10.06.2020; от 7 суток");
  F.Edit->DropDown();
  B->rbAnyVisit->click();
  B->bOK->click();
  EXPECT_TRUE(F.Edit->EditValue().IsNull());
  EXPECT_EQ(F.Edit->EditingText(), "(Любой)");
}

TEST(TourismVisitPopup, AnEndLeftEmptyTakesTheBegin) {
  TPopupForm<TvkcVisitEdit> F;
  // With a duration already stored the panel opens on the visit's parameters, and the duration
  // need not be typed.
  F.Edit->SetEditValue(BuildVisitPacket(Variant(3), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()));
  F.Edit->DropDown();
  ASSERT_TRUE(F.Edit->DroppedDown());
  TvkcVisitPopupBox* B = F.Edit->Box();
  EXPECT_TRUE(B->rbVisitParams->isChecked());
  // Only the arrival's begin is typed; its end stays empty on purpose.
  TypeDate(B->ArrivalDateFromTillBox->deDateFrom, "05.06.2020");
  TypeDate(B->DepartureDateFromTillBox->deDateFrom, "12.06.2020");
  TypeDate(B->DepartureDateFromTillBox->deDateTill, "14.06.2020");
  B->bOK->click();
  EXPECT_EQ(B->Message(), "");
  EXPECT_FALSE(F.Edit->DroppedDown());
  // The arrival, 05.06 to 05.06 after OK, is written as a single date, while the departure with
  // two different ends is written as a range. The 3 comes from the packet set at the start.
  EXPECT_EQ(FormatVisitText(F.Edit->EditValue()), "заезд 05.06.2020; выезд 12.06.2020 - 14.06.2020; от 3 суток");
}
