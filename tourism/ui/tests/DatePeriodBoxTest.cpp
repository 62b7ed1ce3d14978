// The trip period box of list parameter pages driven through its real editors: the option kept as
// 1 (the begin date) or 2 (a period), the end date open only for a period, the labels, the option
// switched off clearing the dates, and the begin date required unless a period has its end.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulFormRender.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkoDatePeriodBox.h"

namespace {

struct TTripParams {
  TpulClientDataSet D;
  TDataSource Source;
  TTripParams() {
    D.FieldDefs().Add("BeginDate", ftDateTime);
    D.FieldDefs().Add("EndDate", ftDateTime);
    D.FieldDefs().Add("DatesOption", ftInteger);
    D.CreateDataSet();
    D.Append();
    D.Post();
    Source.SetDataSet(&D);
  }
  Variant Get(const char* F) { return D.FieldByName(F)->Value(); }
};

std::string Refusal(const std::function<void()>& Do) {
  try {
    Do();
  } catch (const std::exception& X) {
    return X.what();
  }
  return {};
}

}  // namespace

TEST(TripPeriodBox, TheOptionDecidesTheEndDateAndTheLabels) {
  TTripParams P;
  QWidget Host;
  Host.resize(420, 150);
  auto* Box = new TvkoDatePeriodBox(&Host);
  Box->setGeometry(4, 4, 400, 140);
  Box->Bind(&P.Source);
  Host.show();
  QApplication::processEvents();
  TgarCustomEdit* From = Box->vkcDateFromTillBox->deDateFrom;
  TgarCustomEdit* Till = Box->vkcDateFromTillBox->deDateTill;
  EXPECT_TRUE(Till->Properties()->ReadOnly());

  struct Case {
    int Index;
    int Option;
    const char* Label;
    bool TillReadOnly;
  } Cases[] = {{1, 2, "Дата с:", false}, {0, 1, "Дата:", true}, {1, 2, "Дата с:", false}};
  for (auto& C : Cases) {
    Box->rgDates->SetEditValueAsTyped(Variant(C.Index + 1), true);
    EXPECT_EQ(VarToIntDef(P.Get("DatesOption"), 0), C.Option) << C.Index;
    EXPECT_EQ(Box->vkcDateFromTillBox->lDateFrom->text().toStdString(), C.Label) << C.Index;
    EXPECT_EQ(Till->Properties()->ReadOnly(), C.TillReadOnly) << C.Index;
  }
  // A period with its end: no begin date needed; the first option drops the end.
  Till->SetEditValueAsTyped(Variant(EncodeDate(2026, 7, 10)), true);
  EXPECT_EQ(Refusal([&] { Box->CheckDateFromRequired(); }), "");
  EXPECT_FALSE(RenderWidgetToPng(&Host, "TripPeriodBoxPeriod").empty());
  Box->rgDates->SetEditValueAsTyped(Variant(1), true);
  EXPECT_TRUE(P.Get("EndDate").IsNull());
  EXPECT_EQ(Refusal([&] { Box->CheckDateFromRequired(); }), "Поле не может быть пустым");
  From->SetEditValueAsTyped(Variant(EncodeDate(2026, 7, 1)), true);
  EXPECT_EQ(Refusal([&] { Box->CheckDateFromRequired(); }), "");
  EXPECT_FALSE(RenderWidgetToPng(&Host, "TripPeriodBoxBegin").empty());

  // Without the option the dates and the option go, and both editors lock.
  Box->SetDatesOption(false);
  for (const char* F : {"BeginDate", "EndDate", "DatesOption"}) EXPECT_TRUE(P.Get(F).IsNull()) << F;
  EXPECT_TRUE(From->Properties()->ReadOnly());
  EXPECT_TRUE(Till->Properties()->ReadOnly());
  EXPECT_FALSE(Box->rgDates->isEnabled());
  Box->SetDatesOption(true);
  EXPECT_FALSE(From->Properties()->ReadOnly());
  EXPECT_TRUE(Box->rgDates->isEnabled());
}
