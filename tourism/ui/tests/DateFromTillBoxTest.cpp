// The date period boxes driven through their real editors over a record: a begin after the end
// clears the end, an end before the begin is refused, no date on or before 30.12.1899 is taken,
// and the special offers' box stores no begin date (Null) while it waits for the price lists.
#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/pulGridTyping.h"

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

struct TPeriodRecord {
  TpulClientDataSet D;
  TDataSource Source;
  TPeriodRecord() {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("BeginDate", ftDateTime);
    D.FieldDefs().Add("EndDate", ftDateTime);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("Id")->SetAsInteger(1);
    D.FieldByName("BeginDate")->SetAsDateTime(EncodeDate(2026, 6, 1));
    D.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2026, 6, 10));
    D.Post();
    Source.SetDataSet(&D);
  }
};

}  // namespace

TEST(TourismDateFromTillBox, TheBeginAndTheEndStayInOrder) {
  TPeriodRecord R;
  TvkcDateFromTillBox Box;
  Box.Bind(&R.Source, "BeginDate", "EndDate");
  Box.resize(360, 40);
  Box.show();
  QApplication::processEvents();
  R.D.Edit();
  EXPECT_EQ(Box.lDateFrom->text().toStdString(), "с:");
  // An end before the begin is refused; the record keeps its end.
  EXPECT_EQ(TypedTextRefusal(Box.deDateTill, "20.05.2026"), "Начальная дата больше конечной");
  EXPECT_EQ(R.D.FieldByName("EndDate")->AsDateTime().Value, EncodeDate(2026, 6, 10).Value);
  // A begin after the end is taken and clears the end.
  EXPECT_EQ(TypedTextRefusal(Box.deDateFrom, "15.06.2026"), "");
  EXPECT_EQ(R.D.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2026, 6, 15).Value);
  EXPECT_TRUE(R.D.FieldByName("EndDate")->IsNull());
  // No date on or before 30.12.1899.
  EXPECT_NE(TypedTextRefusal(Box.deDateFrom, "30.12.1899"), "");
  EXPECT_EQ(R.D.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2026, 6, 15).Value);
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourismDateFromTillBox").empty());
  // The order check of a reversed period.
  R.D.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2026, 6, 1));
  Box.deDateTill->SetEditValue(Variant(EncodeDate(2026, 6, 1)));
  try {
    Box.CheckOrder();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    EXPECT_STREQ(E.what(), "Начальная дата больше конечной");
  }
  R.D.Cancel();
}

TEST(TourismDateFromTillBox, ASpecialOfferWaitingForThePriceListsHasNoBeginDate) {
  TPeriodRecord R;
  TvkcPriceListSPODateFromTillBox Box;
  Box.Bind(&R.Source, "BeginDate", "EndDate");
  Box.show();
  QApplication::processEvents();
  Box.rbActiveAfterPriceListCalc->click();
  EXPECT_TRUE(R.D.FieldByName("BeginDate")->IsNull());
  EXPECT_TRUE(Box.deDateFrom->Properties()->ReadOnly());
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourismSPODateFromTillBox").empty());
  Box.rbActiveFromBeginDate->click();
  EXPECT_FALSE(R.D.FieldByName("BeginDate")->IsNull());
  EXPECT_GT(R.D.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2026, 1, 1).Value);
  EXPECT_FALSE(Box.deDateFrom->Properties()->ReadOnly());
  // Clearing the begin in the given-date mode stores Null, not 30.12.1899.
  EXPECT_EQ(TypedTextRefusal(Box.deDateFrom, ""), "");
  EXPECT_TRUE(R.D.FieldByName("BeginDate")->IsNull());
  R.D.Cancel();
}

namespace {

// A frame around the box that answers whether its dates are checked and refuses a date of its own.
struct TPeriodOwner : QWidget, IvkcDateFromTillCheckControl, IvkcDateFromTillValidator {
  bool Check = true;
  bool ShouldCheckDates() override { return Check; }
  void ValidateDate(TgarCustomEdit*, bool& Valid, Variant&, std::string& ErrorText, const Variant& NewDate) override {
    if (VarToDateOrNoDate(NewDate).Value == EncodeDate(2026, 6, 5).Value) {
      Valid = false;
      ErrorText = "Заезды 05.06.2026 не принимаются";
    }
  }
};

std::string Thrown(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

}  // namespace

// The order is checked when the data frame validates, unless the frame around says no; leaving the
// box with a reversed period is refused (not with NoExitCheck); the frame's own date rule refuses
// a date with its text.
TEST(TourismDateFromTillBox, TheOrderIsCheckedOnValidationAndOnLeavingTheBox) {
  TPeriodRecord R;
  TPeriodOwner Owner;
  auto* L = new QGridLayout(&Owner);
  auto* Box = new TvkcDateFromTillBox(&Owner);
  auto* Other = new QLineEdit(&Owner);
  L->addWidget(Box, 0, 0);
  L->addWidget(Other, 1, 0);
  Box->Bind(&R.Source, "BeginDate", "EndDate");
  int Checks = 0;
  Box->OnCheck = [&](TvkcDateFromTillBox* Sender) {
    EXPECT_EQ(Sender, Box);
    ++Checks;
  };
  std::vector<std::string> Shown;
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr E) { Shown.push_back(Thrown([&] { std::rethrow_exception(E); })); });
  Owner.show();
  Owner.activateWindow();
  QApplication::processEvents();
  R.D.Edit();
  EXPECT_EQ(Thrown([&] { Box->FrameNotify(); }), "");
  EXPECT_EQ(Checks, 1);
  R.D.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2026, 5, 20));
  QApplication::processEvents();
  EXPECT_EQ(Thrown([&] { Box->FrameNotify(); }), "Начальная дата больше конечной");
  Owner.Check = false;
  EXPECT_EQ(Thrown([&] { Box->FrameNotify(); }), "");
  EXPECT_EQ(Checks, 1);
  // A calendar opened over the box is no leaving.
  Shown.clear();
  Box->deDateFrom->setFocus();
  QApplication::processEvents();
  static_cast<TgarDateEdit*>(Box->deDateTill)->DropDown();
  QApplication::processEvents();
  static_cast<TgarDateEdit*>(Box->deDateTill)->CloseUp(false);
  QApplication::processEvents();
  EXPECT_EQ(Shown, std::vector<std::string>{});
  // Leaving the box.
  for (const bool NoExitCheck : {false, true}) {
    Shown.clear();
    Box->NoExitCheck = NoExitCheck;
    Box->deDateTill->setFocus();
    QApplication::processEvents();
    Other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Shown, NoExitCheck ? std::vector<std::string>{} : std::vector<std::string>{"Начальная дата больше конечной"});
  }
  R.D.FieldByName("EndDate")->SetAsDateTime(EncodeDate(2026, 6, 10));
  EXPECT_EQ(TypedTextRefusal(Box->deDateFrom, "05.06.2026"), "Заезды 05.06.2026 не принимаются");
  EXPECT_EQ(R.D.FieldByName("BeginDate")->AsDateTime().Value, EncodeDate(2026, 6, 1).Value);
  EXPECT_EQ(TypedTextRefusal(Box->deDateFrom, "04.06.2026"), "");
  R.D.Cancel();
  SetApplicationExceptionHandler(nullptr);
}

// A calendar opened on an empty end shows the begin's month; one opened on a date shows that date.
TEST(TourismDateFromTillBox, AnEmptyDatesCalendarOpensAtTheOtherDate) {
  TPeriodRecord R;
  TvkcDateFromTillBox Box;
  Box.Bind(&R.Source, "BeginDate", "EndDate");
  Box.show();
  QApplication::processEvents();
  R.D.Edit();
  R.D.FieldByName("BeginDate")->SetAsDateTime(EncodeDate(2031, 3, 14));
  R.D.FieldByName("EndDate")->Clear();
  QApplication::processEvents();
  auto* Till = static_cast<TgarDateEdit*>(Box.deDateTill);
  Till->DropDown();
  QApplication::processEvents();
  ASSERT_NE(Till->Calendar(), nullptr);
  EXPECT_EQ(Till->Calendar()->yearShown(), 2031);
  EXPECT_EQ(Till->Calendar()->monthShown(), 3);
  Till->CloseUp(false);
  auto* From = static_cast<TgarDateEdit*>(Box.deDateFrom);
  From->DropDown();
  QApplication::processEvents();
  EXPECT_EQ(From->Calendar()->selectedDate(), QDate(2031, 3, 14));
  From->CloseUp(false);
  R.D.Cancel();
}

// A period of moments: both dates show their time of day, the zone its name, and no zone the
// universal one.
TEST_F(TTourismUI, APeriodOfMomentsShowsItsTimesAndItsTimeZone) {
  TpulClientDataSet D;
  D.FieldDefs().Add("BeginDate", ftDateTime);
  D.FieldDefs().Add("EndDate", ftDateTime);
  D.FieldDefs().Add("TimeZoneGuid", ftString, 38);
  D.CreateDataSet();
  D.Append();
  D.FieldByName("BeginDate")->SetAsDateTime(TDateTime(EncodeDate(2027, 5, 1).Value + 14.5 / 24));
  D.FieldByName("EndDate")->SetAsDateTime(TDateTime(EncodeDate(2027, 5, 3).Value + 9.0 / 24));
  D.Post();
  TDataSource Source;
  Source.SetDataSet(&D);
  TvkcDateFromTillTimeZoneBox Box;
  Box.Bind(&Source, "BeginDate", "EndDate");
  Box.BindTimeZone(&Source, "TimeZoneGuid");
  Box.resize(420, 60);
  Box.show();
  QApplication::processEvents();
  EXPECT_EQ(Box.lTimeZone->text().toStdString(), "Часовой пояс");
  EXPECT_NE(Box.deDateFrom->EditingText().find("14:30"), std::string::npos) << Box.deDateFrom->EditingText();
  EXPECT_NE(Box.deDateTill->EditingText().find("09:00"), std::string::npos) << Box.deDateTill->EditingText();
  // Hours and minutes only.
  EXPECT_EQ(Box.deDateFrom->EditingText(), "01.05.2027 14:30");
  EXPECT_EQ(Box.deDateTill->EditingText(), "03.05.2027 09:00");
  EXPECT_EQ(Box.cbTimeZone->EditingText(), "(GMT)");
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourismDateFromTillNoTimeZone").empty());
  D.Edit();
  D.FieldByName("TimeZoneGuid")->SetAsString("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}");
  QApplication::processEvents();
  EXPECT_EQ(Box.cbTimeZone->EditingText(), "Москва");
  EXPECT_FALSE(RenderWidgetToPng(&Box, "TourismDateFromTillTimeZoneBox").empty());
  D.Cancel();
}
