/*
 * Writes the visible widgets of the program's windows as lines of tab-separated fields.
 * ScreenItemsText starts a TItemWriter for a window, and AddWidget walks down the widget tree from
 * there, appending a line for each widget on view and further lines for tabs, menu actions and the
 * cells of item views. The writer carries the text and the window's id through the whole walk.
 * Positions are mapped from widget or viewport coordinates to the screen as each line is added.
 */
#include "framework/desktop/bifScreenItems.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>

namespace {

// Tabs and line breaks separate fields and items in the output, so one left inside a text would
// shift the fields after it. Each becomes one space, so "\r\n" gives two.
QString Flat(QString S) {
  S.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
  return S;
}

struct TItemWriter {
  QString Text;
  QString Window;
  // Must be set before the first Add, which copies it into each line.
  void Add(const char* Kind, const QRect& Global, const QString& Class, const QString& Name, const QString& Shown,
           const QString& Flags) {
    Text += QString::fromLatin1(Kind) + '\t' + QString::number(Global.x()) + '\t' + QString::number(Global.y()) + '\t' +
            QString::number(Global.width()) + '\t' + QString::number(Global.height()) + '\t' + Class + '\t' + Flat(Name) +
            '\t' + Flat(Shown) + '\t' + Window + '\t' + Flags + '\n';
  }
  static QRect OnScreen(const QWidget* W, const QRect& Local) { return QRect(W->mapToGlobal(Local.topLeft()), Local.size()); }
};

// The text a person reads on the widget (its accessible name when it shows none).
QString ShownText(const QWidget* W) {
  if (const auto* B = qobject_cast<const QAbstractButton*>(W)) return B->text().remove('&');
  if (const auto* L = qobject_cast<const QLabel*>(W)) return L->text().remove('&');
  if (const auto* E = qobject_cast<const QLineEdit*>(W)) return E->text();
  if (const auto* C = qobject_cast<const QComboBox*>(W)) return C->currentText();
  if (const auto* G = qobject_cast<const QGroupBox*>(W)) return G->title().remove('&');
  if (const auto* T = qobject_cast<const QPlainTextEdit*>(W)) return T->toPlainText();
  if (const auto* T = qobject_cast<const QTextEdit*>(W)) return T->toPlainText();
  if (W->isWindow()) return W->windowTitle();
  return W->accessibleName();
}

// The flags are joined by commas, as in "disabled,checked"; the field is empty when none applies.
QString Flags(const QWidget* W) {
  QStringList F;
  if (W == QApplication::focusWidget()) F << "focus";
  if (!W->isEnabled()) F << "disabled";
  if (const auto* B = qobject_cast<const QAbstractButton*>(W); B && B->isChecked()) F << "checked";
  return F.join(',');
}

// The header sections and the cells a list or grid shows in its viewport (the rows of a tree's
// expanded branches too).
void AddView(TItemWriter& Out, const QAbstractItemView* V) {
  const QAbstractItemModel* M = V->model();
  if (!M) return;
  const QWidget* Port = V->viewport();
  const QRect Seen = Port->rect();
  if (const auto* T = qobject_cast<const QTreeView*>(V); T && !T->isHeaderHidden()) {
    const QHeaderView* H = T->header();
    for (int C = 0; C < M->columnCount(V->rootIndex()); ++C) {
      if (H->isSectionHidden(C)) continue;
      // The section is placed in the header viewport's coordinates, so its left edge is negative
      // when scrolled partly out. Unlike the cells below, it is not clipped: a section at -30 with
      // width 100 is written whole.
      const QRect R(H->sectionViewportPosition(C), 0, H->sectionSize(C), H->height());
      if (!R.intersects(H->viewport()->rect())) continue;
      Out.Add("header", Out.OnScreen(H->viewport(), R), "QHeaderView", QString::number(C),
              M->headerData(C, Qt::Horizontal).toString(), {});
    }
  }
  // Walks the rows from the top of the viewport down while they are on view.
  QModelIndex Row = V->indexAt(QPoint(1, 1));
  // The corner may hit no item, so the middle of the top edge is tried next, then the first row of
  // the model.
  if (!Row.isValid()) Row = V->indexAt(QPoint(Seen.width() / 2, 1));
  if (!Row.isValid()) Row = M->index(0, 0, V->rootIndex());
  const auto* Tree = qobject_cast<const QTreeView*>(V);
  // At most 500 rows are written for one view, however many are on view.
  for (int Count = 0; Row.isValid() && Count < 500; ++Count) {
    const QRect RowRect = V->visualRect(Row);
    if (RowRect.top() > Seen.bottom()) break;
    // The columns are counted under the row's own parent, as a branch may have a different number
    // of them.
    for (int C = 0; C < M->columnCount(Row.parent()); ++C) {
      const QModelIndex Cell = M->index(Row.row(), C, Row.parent());
      // Clipped to the viewport, so the centre of the written rectangle is a point on view; a cell
      // wholly outside comes out empty and is skipped.
      const QRect R = V->visualRect(Cell).intersected(Seen);
      if (R.isEmpty()) continue;
      // The row number counts within the parent. In a tree the first child of any branch is "0,0",
      // just like the first top-level row.
      Out.Add("cell", Out.OnScreen(Port, R), "cell", QString::number(Row.row()) + ',' + QString::number(C),
              Cell.data(Qt::DisplayRole).toString(), V->currentIndex() == Cell ? "current" : QString());
    }
    // indexBelow steps into expanded branches and back out of them; other views go to the next
    // sibling. Past the last row the index is invalid, which ends the loop.
    const QModelIndex Next = Tree ? Tree->indexBelow(Row) : M->index(Row.row() + 1, 0, Row.parent());
    if (Next == Row) break;
    Row = Next;
  }
}

// Whether some of the widget lies inside its parents' bounds (a scroll area's content out of view
// does not). Not visibleRegion(): that leaves out a widget its own opaque children cover.
bool OnView(const QWidget* W) {
  // R is moved into each parent's coordinates in turn and cut to its bounds. A widget 20 high at y
  // 250 in a parent 200 high leaves nothing, so the answer is false.
  QRect R = W->rect();
  for (const QWidget* P = W; !P->isWindow() && P->parentWidget(); P = P->parentWidget()) {
    R = R.translated(P->pos()).intersected(P->parentWidget()->rect());
    if (R.isEmpty()) return false;
  }
  return true;
}

void AddWidget(TItemWriter& Out, QWidget* W) {
  // Returning here leaves out the children as well.
  if (!W->isVisible() || !OnView(W)) return;
  Out.Add("widget", Out.OnScreen(W, W->rect()), QString::fromLatin1(W->metaObject()->className()), W->objectName(),
          ShownText(W), Flags(W));
  if (const auto* T = qobject_cast<const QTabBar*>(W))
    for (int I = 0; I < T->count(); ++I)
      if (T->isTabVisible(I))
        Out.Add("tab", Out.OnScreen(W, T->tabRect(I)), "tab", QString::number(I), T->tabText(I).remove('&'),
                I == T->currentIndex() ? "current" : QString());
  if (const auto* M = qobject_cast<const QMenu*>(W))
    for (QAction* A : M->actions())
      if (A->isVisible() && !A->isSeparator())
        Out.Add("action", Out.OnScreen(W, M->actionGeometry(A)), "action", A->objectName(), A->text().remove('&'),
                A->isEnabled() ? QString() : QStringLiteral("disabled"));
  if (const auto* B = qobject_cast<const QMenuBar*>(W))
    for (QAction* A : B->actions())
      if (A->isVisible() && !A->isSeparator())
        Out.Add("action", Out.OnScreen(W, B->actionGeometry(A)), "action", A->objectName(), A->text().remove('&'),
                A->isEnabled() ? QString() : QStringLiteral("disabled"));
  if (const auto* V = qobject_cast<const QAbstractItemView*>(W)) AddView(Out, V);
  // Child windows are skipped because the walk over the top-level widgets writes them under their
  // own window id.
  for (QObject* C : W->children())
    if (auto* Child = qobject_cast<QWidget*>(C); Child && !Child->isWindow()) AddWidget(Out, Child);
}

}  // namespace

std::string ScreenItemsText(QWidget* Window) {
  TItemWriter Out;
  // effectiveWinId reads the id without creating a native window, which winId would do.
  Out.Window = QString::number(Window->effectiveWinId());
  AddWidget(Out, Window);
  return Out.Text.toStdString();
}

std::string ScreenItemsText() {
  std::string Text;
  // A window without a native counterpart yet has no id to write, so it is left out.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->testAttribute(Qt::WA_WState_Created)) Text += ScreenItemsText(W);
  return Text;
}
