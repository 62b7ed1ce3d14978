#pragma once
// A table's column captions are read whole: each shown column is as wide as its caption.

#include <QHeaderView>
#include <QTableWidget>
#include <gtest/gtest.h>

inline void ExpectCaptionsFit(const QTableWidget& Grid) {
  const QFontMetrics Metrics = Grid.horizontalHeader()->fontMetrics();
  for (int C = 0; C < Grid.columnCount(); ++C) {
    const QTableWidgetItem* Caption = Grid.horizontalHeaderItem(C);
    if (Grid.isColumnHidden(C) || !Caption) continue;
    EXPECT_LE(Metrics.horizontalAdvance(Caption->text()) + 8, Grid.columnWidth(C))
        << Grid.objectName().toStdString() << ": " << Caption->text().toStdString();
  }
}
