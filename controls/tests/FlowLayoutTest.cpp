/*
 * Gives a flow layout three fixed-size items and checks where they land: side by side while the
 * width allows, then on further lines, each item centred in the height of its line. The fixture
 * sets the margins to 0, so the expected numbers come from the item sizes and the gap of 6 alone.
 */
#include "controls/pulFlowLayout.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Three items of 100, 120 and 80 pixels, 6 apart, with a stretch (ignored) among them.
struct TFlow : ::testing::Test {
  QWidget Host;
  TpulFlowLayout* Flow = new TpulFlowLayout(&Host, 6);
  QWidget* Items[3];
  void SetUp() override {
    Flow->setContentsMargins(0, 0, 0, 0);
    const int Widths[] = {100, 120, 80};
    for (int I = 0; I < 3; ++I) {
      Items[I] = new QWidget(&Host);
      Items[I]->setFixedSize(Widths[I], I == 1 ? 30 : 20);
      Flow->addWidget(Items[I]);
      // The stretch takes index 1, so the items sit at 0, 2 and 3 although it takes no room on the
      // line.
      if (I == 0) Flow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    }
  }
};

TEST_F(TFlow, ItemsStayOnOneLineWhileTheyFit) {
  // 100 + 6 + 120 + 6 + 80 = 312, and the tallest item gives 30.
  EXPECT_EQ(Flow->sizeHint(), QSize(312, 30));
  EXPECT_EQ(Flow->heightForWidth(312), 30);
  Flow->setGeometry(QRect(0, 0, 400, 30));
  EXPECT_EQ(Items[0]->geometry(), QRect(0, 5, 100, 20));  // centred on the line
  EXPECT_EQ(Items[1]->geometry(), QRect(106, 0, 120, 30));
  EXPECT_EQ(Items[2]->geometry(), QRect(232, 5, 80, 20));
}

TEST_F(TFlow, AnItemThatNoLongerFitsStartsTheNextLine) {
  // One pixel short of 312, so the third item moves down: a line of 30, the gap, a line of 20.
  EXPECT_EQ(Flow->heightForWidth(311), 30 + 6 + 20);
  Flow->setGeometry(QRect(10, 10, 250, 56));
  EXPECT_EQ(Items[1]->geometry(), QRect(116, 10, 120, 30));
  EXPECT_EQ(Items[2]->geometry(), QRect(10, 46, 80, 20));
  // One item a line when only the widest fits.
  EXPECT_EQ(Flow->heightForWidth(120), 20 + 6 + 30 + 6 + 20);
  EXPECT_EQ(Flow->minimumSize(), QSize(120, 30));
}

TEST_F(TFlow, HiddenItemsTakeNoPlace) {
  Items[1]->hide();
  // Without the middle item and its gap, 100 + 6 + 80 = 186 fits in 190.
  EXPECT_EQ(Flow->heightForWidth(190), 20);
}

TEST_F(TFlow, AWidgetInsertedBesideAnotherTakesItsPlaceInTheRow) {
  auto* Added = new QWidget;
  Added->setFixedSize(50, 20);
  ASSERT_EQ(Flow->indexOf(Items[0]), 0);
  Flow->insertWidget(Flow->indexOf(Items[0]) + 1, Added);
  EXPECT_EQ(Added->parentWidget(), &Host);
  EXPECT_EQ(Flow->indexOf(Added), 1);
  // Was 3; the inserted widget moves it on by one.
  EXPECT_EQ(Flow->indexOf(Items[2]), 4);
  Flow->setGeometry(QRect(0, 0, 400, 30));
  EXPECT_EQ(Added->geometry(), QRect(106, 5, 50, 20));
  EXPECT_EQ(Items[1]->geometry(), QRect(162, 0, 120, 30));
}

}  // namespace
