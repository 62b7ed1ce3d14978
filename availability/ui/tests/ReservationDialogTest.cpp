// The hotel reservation dialog's rules without a server: the stay's day count, the price texts'
// separators, and closing: refused once after a failed booking, Esc and "Закрыть" alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "testkit/pulDialogAnswers.h"

TEST(ReservationDialog, StayDaysCountTheFirstAndTheLastDay) {
  struct Case {
    double Begin, End;
    const char* Text;
  } Cases[] = {{46539, 46539, "1 сутки"}, {46539, 46541, "3 суток"}, {46539, 46546, "8 суток"}, {46539, 46559, "21 сутки"}};
  for (const Case& C : Cases) EXPECT_EQ(StayDaysText(C.Begin, C.End), C.Text);
}

TEST(ReservationDialog, PriceTextsAreJoinedWithoutStraySeparators) {
  struct Case {
    std::vector<std::string> Parts;
    const char* Text;
  } Cases[] = {{{"100.00", "требует подтверждения"}, "100.00, требует подтверждения"},
               {{"", "требует подтверждения"}, "требует подтверждения"},
               {{"100.00", ""}, "100.00"},
               {{"", "", ""}, ""},
               {{"a", "", "b"}, "a, b"}};
  for (const Case& C : Cases) EXPECT_EQ(JoinPriceTexts(C.Parts), C.Text);
}

TEST(ReservationDialog, TheFirstCloseAfterAFailedBookingIsRefusedAndEscCloses) {
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R;
  R.HotelName = "Морская звезда", R.RoomCategoryName = "Стандарт", R.BeginDate = 46543, R.EndDate = 46550;
  std::vector<std::string> Messages;
  AnswerModalFormsYes(Messages);
  {
    TvkoAbodeReservationDialog D(Box, R);
    D.show();
    // A close without a booking attempt goes at once.
    QTest::keyClick(&D, Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
  }
  {
    TvkoAbodeReservationDialog D(Box, R);
    D.show();
    QTest::mouseClick(D.bOK, Qt::LeftButton);  // no rooms chosen: refused
    EXPECT_EQ(Messages, std::vector<std::string>{"Укажите количество номеров."});
    QTest::mouseClick(D.bCancel, Qt::LeftButton);
    EXPECT_TRUE(D.isVisible()) << "the first close after a failed booking is refused";
    QTest::keyClick(&D, Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
  }
  FailUnansweredModalForms();
}

TEST(ReservationDialog, ABookingThatFoundAnotherHotelPriceListsTheChange) {
  struct TRow {
    int32_t Type;
    double Cost;
    int32_t Currency;
  };
  auto Prices = [](const std::vector<TRow>& Rows) {
    TpulClientDataSet D;
    D.FieldDefs().Add("OrderNumber", ftInteger);
    D.FieldDefs().Add("OrderType", ftInteger);
    D.FieldDefs().Add("SaleCostValue", ftCurrency);
    D.FieldDefs().Add("CurrencyId", ftInteger);
    D.CreateDataSet();
    int32_t N = 0;
    for (const TRow& R : Rows) {
      D.Append();
      D.FieldByName("OrderNumber")->SetAsInteger(++N);
      D.FieldByName("OrderType")->SetAsInteger(R.Type);
      D.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromDouble(R.Cost)));
      D.FieldByName("CurrencyId")->SetAsInteger(R.Currency);
      D.Post();
    }
    return D.Data();
  };
  struct Case {
    const char* Name;
    std::vector<TRow> Rows;
    Variant Request;
    bool Changed;
  } Cases[] = {
      {"the same price", {{101, 1000, 1}}, Variant(Currency::FromInt(1000)), false},
      {"a higher price", {{101, 1200, 1}}, Variant(Currency::FromInt(1000)), true},
      {"two offers make two orders: their sum", {{101, 500, 1}, {101, 500, 1}}, Variant(Currency::FromInt(1000)), false},
      {"services do not count", {{101, 1000, 1}, {104, 300, 1}}, Variant(Currency::FromInt(1000)), false},
      {"no price was shown", {{101, 1000, 1}}, Variant::Null(), false},
      {"another currency is no comparison", {{101, 90, 2}}, Variant(Currency::FromInt(1000)), false},
  };
  for (const Case& C : Cases) {
    auto List = BookedHotelPriceChanges(Prices(C.Rows), C.Request, Variant(1), "Морская звезда, Стандарт", 46543.5);
    EXPECT_EQ(List != nullptr, C.Changed) << C.Name;
    if (!List) continue;
    ASSERT_EQ(List->Count(), 1);
    const TvkoCustomOrderPriceChangedItem* I = List->Item(0);
    EXPECT_EQ(I->GetServiceTypeId(), 1);
    EXPECT_EQ(I->OldPrice.AsCurrency(), Currency::FromInt(1000));
    EXPECT_EQ(I->NewPrice.AsCurrency(), Currency::FromInt(1200));
    EXPECT_EQ(I->GetDescription(), "Морская звезда, Стандарт");
  }
}
