#pragma once
// Texts read whole: a table's column captions, a grid's cell texts.

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/pulFormRender.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"

inline void ExpectCaptionsFit(const QTableWidget& Grid) {
  const QFontMetrics Metrics = Grid.horizontalHeader()->fontMetrics();
  for (int C = 0; C < Grid.columnCount(); ++C) {
    const QTableWidgetItem* Caption = Grid.horizontalHeaderItem(C);
    if (Grid.isColumnHidden(C) || !Caption) continue;
    EXPECT_LE(Metrics.horizontalAdvance(Caption->text()) + 8, Grid.columnWidth(C))
        << Grid.objectName().toStdString() << ": " << Caption->text().toStdString();
  }
}

// A read-only editor shows its whole text.
inline void ExpectTextFits(const QLineEdit& Edit) {
  // The frame and the text margins the style keeps inside the editor.
  const int Room = Edit.width() - 2 * Edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &Edit) - 4;
  EXPECT_LE(Edit.fontMetrics().horizontalAdvance(Edit.text()), Room) << Edit.objectName().toStdString() << ": " << Edit.text().toStdString();
}

// No label, button or editor shown under Root got less room than it needs.
inline void ExpectNothingCrushed(QWidget& Root) {
  for (const std::string& Line : CrushedWidgets(Root)) ADD_FAILURE() << Line;
}

// Every text a grid shows fits its column, but for the columns (by field) whose width is capped.
inline void ExpectTextsFitTheirColumns(TgarGridDBTableView& View, const std::set<std::string>& Capped = {}) {
  TgarGridDBDataController* C = View.DataController();
  const QFontMetrics Metrics(View.font());
  // The room a cell's picture or colour mark takes before its text.
  const int Mark =
      (View.iconSize().isValid() ? View.iconSize().width() : View.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &View)) + 4;
  for (int Record = 0; Record < C->RecordCount(); ++Record)
    for (int I = 0; I < C->ColumnCount(); ++I) {
      TgarGridColumn* Column = C->Column(I);
      if (!Column->Visible || Capped.count(Column->FieldName)) continue;
      const QString Text = QString::fromStdString(C->GetDisplayText(Record, Column));
      const bool Decorated = C->data(C->index(Record, I), Qt::DecorationRole).isValid();
      EXPECT_LE(Metrics.horizontalAdvance(Text) + 8 + (Decorated ? Mark : 0), Column->Width)
          << Column->FieldName << " " << Text.toStdString();
    }
}
