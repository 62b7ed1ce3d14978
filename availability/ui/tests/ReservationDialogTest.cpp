// The hotel reservation dialog's rules without a server: the stay's day count, the price texts'
// separators, and closing: refused once after a failed booking, Esc and "Закрыть" alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "availability/ui/vkoAbodeReservationDlg.h"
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
