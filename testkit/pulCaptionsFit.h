#pragma once
// Texts read whole: a table's column captions, a grid's cell texts.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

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

// No label, button or editor shown under Root got less room than it needs (give or take a pixel
// of frame): a layout squeezed
// below its minimum paints its rows over one another.
inline void ExpectNothingCrushed(QWidget& Root) {
  for (QWidget* W : Root.findChildren<QWidget*>()) {
    if (!W->isVisibleTo(&Root)) continue;
    auto* Label = qobject_cast<QLabel*>(W);
    auto* Button = qobject_cast<QAbstractButton*>(W);
    // Captioned buttons and labels, and editors (not the parts inside them: a spin's arrows are
    // half-height by design, and an editor's own buttons go with it).
    const bool Leaf = (Button && !Button->text().isEmpty()) || qobject_cast<QComboBox*>(W) || qobject_cast<QLineEdit*>(W) ||
                      (Label && !Label->text().isEmpty() && !Label->wordWrap());
    if (!Leaf || qobject_cast<QLineEdit*>(W->parentWidget()) || qobject_cast<QAbstractSpinBox*>(W->parentWidget())) continue;
    const QSize Need = W->minimumSizeHint();
    const std::string What = W->objectName().toStdString() + " " + (Label ? Label->text() : Button ? Button->text() : QString()).toStdString();
    EXPECT_GE(W->height() + 2, Need.height()) << What;
    if (Label || Button) {
      EXPECT_GE(W->width() + 2, Need.width()) << What;
    }
  }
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
