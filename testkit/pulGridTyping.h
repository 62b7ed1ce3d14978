// Grid cells edited as a user edits them in widget tests: the cell's editor opened in place, the
// old text selected, the new one typed key by key (Cyrillic too) and taken with Enter.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"

// The editor of class TEditor that the cell opens in place, as a user's click on it does (null when
// it opens none of that class).
template <class TEditor>
TEditor* OpenGridCellEditor(TgarGridDBTableView& View, const QModelIndex& Cell) {
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  return qobject_cast<TEditor*>(View.CellEditor());
}

// False when the cell opened no visible editor of class TEditor (a read-only cell).
template <class TEditor>
bool TypeIntoGridCell(TgarGridDBTableView& View, const QModelIndex& Cell, const char* Text) {
  auto* Editor = OpenGridCellEditor<TEditor>(View, Cell);
  if (!Editor || !Editor->isVisible()) return false;
  QTest::keyClick(Editor->InnerControl(), Qt::Key_A, Qt::ControlModifier);
  for (QChar C : QString::fromUtf8(Text)) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(Editor->InnerControl(), &Press);
  }
  QTest::keyClick(Editor->InnerControl(), Qt::Key_Return);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

// A text put into a text editor as typed and taken (as on leaving it): the refusal's text, or
// empty when the editor took it.
inline std::string TypedTextRefusal(TgarCustomEdit* Editor, const char* Text) {
  auto* T = dynamic_cast<TgarCustomTextEdit*>(Editor);
  T->InnerEdit()->setText(QString::fromUtf8(Text));
  T->InnerEdit()->textEdited(T->InnerEdit()->text());
  try {
    Editor->ValidateEdit(true);
  } catch (const std::exception& X) {
    return X.what();
  }
  return {};
}

// The cell of a record and column of the view.
inline QModelIndex GridCell(TgarGridDBTableView& View, int Record, const TgarGridColumn* Column) {
  return View.DataController()->IndexOfRecord(Record, View.DataController()->IndexOfColumn(Column));
}

// The captions of the view's shown columns, in their order.
inline std::vector<std::string> ShownColumnCaptions(TgarGridDBTableView& View) {
  std::vector<std::string> Captions;
  TgarGridDBDataController* C = View.DataController();
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (!View.header()->isSectionHidden(I)) Captions.push_back(C->Column(I)->Caption);
  return Captions;
}
