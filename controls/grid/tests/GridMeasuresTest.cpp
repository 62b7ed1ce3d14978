// A grid rebuilt after a change of its data measures no caption and no cell text it measured
// before, and measures again what a new text, font or wrapping width changes.
#include <QApplication>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

#include "controls/grid/garGridMeasures.h"
#include "controls/grid/tests/GridFixture.h"

TEST(GridMeasures, AHeadersCaptionsAreMeasuredOnceAndAsAPlainHeaderMeasuresThem) {
  QStandardItemModel Model(2, 3);
  Model.setHorizontalHeaderLabels({"Гостиница", "Номер", "Дата заезда"});
  QHeaderView Plain(Qt::Horizontal);
  Plain.setModel(&Model);
  TgarGridHeaderView Header(nullptr);
  Header.setModel(&Model);
  EXPECT_EQ(Header.sizeHint(), Plain.sizeHint());
  const int Measured = Header.Measured();
  EXPECT_EQ(Measured, 3);
  // A reset of the model forgets the header's own size; the captions are not measured again.
  Model.setRowCount(5);
  Model.setHorizontalHeaderLabels({"Гостиница", "Номер", "Дата заезда"});
  Header.reset();
  Plain.reset();
  EXPECT_EQ(Header.sizeHint(), Plain.sizeHint());
  EXPECT_EQ(Header.Measured(), Measured);
  // A new caption is measured, and so is every caption in another font.
  Model.setHorizontalHeaderLabels({"Гостиница", "Номер", "Дата заезда\nи выезда"});
  Header.reset();
  Plain.reset();
  EXPECT_EQ(Header.sizeHint(), Plain.sizeHint());
  EXPECT_EQ(Header.Measured(), Measured + 1);
  QFont Big = Header.font();
  Big.setPointSize(Big.pointSize() + 6);
  Header.setFont(Big);
  Plain.setFont(Big);
  EXPECT_EQ(Header.sizeHint(), Plain.sizeHint());
  EXPECT_EQ(Header.Measured(), Measured + 4);
}

TEST(GridMeasures, ACellsSizeKeyHoldsTheWidthOnlyOfAWrappedText) {
  QStyleOptionViewItem Option;
  Option.text = "Двухместный номер";
  Option.features = QStyleOptionViewItem::HasDisplay;
  Option.rect = QRect(0, 0, 80, 20);
  const TgarMeasureKey Key = ItemSizeKey(Option);
  Option.rect.setWidth(300);
  EXPECT_TRUE(ItemSizeKey(Option) == Key) << "an unwrapped text is as wide whatever its cell";
  Option.features |= QStyleOptionViewItem::WrapText;
  const TgarMeasureKey Wrapped = ItemSizeKey(Option);
  EXPECT_FALSE(Wrapped == Key);
  Option.rect.setWidth(80);
  EXPECT_FALSE(ItemSizeKey(Option) == Wrapped) << "a wrapped text takes lines by its width";
  Option.rect.setWidth(300);
  Option.font.setBold(true);
  EXPECT_FALSE(ItemSizeKey(Option) == Wrapped);
}

TEST_F(TGridFixture, AGridRebuiltAfterAChangeOfItsDataMeasuresNoTextAgain) {
  OpenGrid();
  auto* Header = dynamic_cast<TgarGridHeaderView*>(View()->header());
  ASSERT_NE(Header, nullptr);
  const QSize Shown = Header->sizeHint();
  const int Measured = Header->Measured();
  EXPECT_GT(Measured, 0);
  // Each change cycle of the list rebuilds its rows and lays them out again.
  int Rebuilt = 0;
  const auto Counting = QObject::connect(Ctl(), &TgarGridDBDataController::RowsRebuilt, [&] { ++Rebuilt; });
  for (int I = 0; I < 5; ++I) {
    Orders()->DisableControls();
    Orders()->First();
    Orders()->Last();
    Orders()->EnableControls();
    QApplication::processEvents();
  }
  QObject::disconnect(Counting);
  EXPECT_GE(Rebuilt, 5);
  EXPECT_EQ(Header->sizeHint(), Shown);
  EXPECT_EQ(Header->Measured(), Measured);
  EXPECT_EQ(View()->header()->count(), Ctl()->ColumnCount());
}
