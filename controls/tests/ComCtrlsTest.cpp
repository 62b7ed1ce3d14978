/*
 * Drives the tree, list, tool bar, calendar and animation helpers with synthetic key, mouse and
 * context-menu events, then checks the callbacks and the resulting state. The checkbox handlers
 * receive the requested state by reference, so what they leave in it decides the outcome. The
 * context-menu state of the tree ends through the event loop, so those tests have to let events
 * run. Widgets are shown before events are sent or item rectangles are read.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulComCtrls.h"
#include "runtime/pulExceptions.h"
#include "controls/pulFormRender.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMovie>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends the event straight to the viewport, at the centre of the node. sendEvent returns after the
// event is handled, so the caller can check the context state at once. The tree must already be
// laid out, or the node has no usable rectangle.
void RightClick(TpulTreeView& tree, QTreeWidgetItem* node) {
  const QPoint pos = tree.visualItemRect(node).center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, pos, tree.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(tree.viewport(), &e);
}

} // namespace

// A right click selects the node for the duration of the menu only. The callback is set after the
// first setCurrentItem, so it records just the move to b and the return to a.
TEST(TreeView, ContextNodeFollowsTheMenuAndTheSelectionReturnsAfterIt) {
  TpulTreeView tree;
  tree.SetRightClickSelect(true);
  auto* a = tree.AddNode(nullptr, "Туры");
  auto* b = tree.AddNode(nullptr, "Отели");
  tree.setCurrentItem(a);
  tree.resize(200, 200);
  tree.show();
  std::vector<QTreeWidgetItem*> changes;
  tree.OnChangeCurrent = [&](QObject*, QTreeWidgetItem* node) { changes.push_back(node); };
  RightClick(tree, b);
  EXPECT_TRUE(tree.InContextMenu());
  EXPECT_EQ(tree.GetSelectedNode(), b);
  // The end of the context state is queued, so events have to run before the old selection is
  // back.
  ASSERT_TRUE(SpinUntil([&] { return !tree.InContextMenu(); }));
  EXPECT_EQ(tree.GetSelectedNode(), a);
  EXPECT_EQ(changes, (std::vector<QTreeWidgetItem*>{b, a}));
}

// Deleting the node must end the state at once, before any event runs; otherwise the tree would
// keep a pointer to a freed item.
TEST(TreeView, DeletingTheContextNodeEndsTheContextState) {
  TpulTreeView tree;
  tree.SetRightClickSelect(true);
  auto* a = tree.AddNode(nullptr, "Туры");
  auto* b = tree.AddNode(nullptr, "Отели");
  tree.setCurrentItem(a);
  tree.resize(200, 200);
  tree.show();
  RightClick(tree, b);
  ASSERT_TRUE(tree.InContextMenu());
  delete b;
  EXPECT_FALSE(tree.InContextMenu());
  EXPECT_EQ(tree.GetSelectedNode(), a);
  QApplication::processEvents(); // the queued end finds nothing to do
  EXPECT_EQ(tree.GetSelectedNode(), a);
}

// Clearing the reference cancels the click. The first press is vetoed and the node stays
// unchecked, so the second press asks for true again.
TEST(TreeView, CheckboxClickCanBeVetoedOrLetThrough) {
  TpulTreeView tree;
  tree.SetCheckboxes(true);
  auto* node = tree.AddNode(nullptr, "Москва");
  tree.AddNode(node, "Внуково");
  tree.setCurrentItem(node);
  tree.show();
  tree.setFocus();
  bool veto = true;
  int calls = 0;
  tree.OnClickCheckbox = [&](QObject*, QTreeWidgetItem* n, bool& checked) {
    ++calls;
    EXPECT_EQ(n, node);
    EXPECT_TRUE(checked); // the state the click asks for
    if (veto) checked = false;
  };
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tree.NodeChecked(node));
  veto = false;
  QTest::keyClick(&tree, Qt::Key_Space);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(tree.NodeChecked(node));
  EXPECT_EQ(GetTreeNodePath(&tree, node->child(0)), QString("Москва\\Внуково"));
  // A null node gives an empty path and no error.
  EXPECT_EQ(GetTreeNodePath(&tree, nullptr), QString());
}

TEST(TreeView, CreateNodeEventAndNodeColours) {
  TpulTreeView tree;
  QTreeWidgetItem* made = nullptr;
  // The handler supplies the item through the reference, and AddNode returns that same item.
  tree.OnCreateNode = [&](QObject*, QTreeWidgetItem*& node) { node = made = new QTreeWidgetItem; };
  auto* node = tree.AddNode(nullptr, "Цветной");
  EXPECT_EQ(node, made);
  tree.OnGetNodeColor = [](QObject*, QTreeWidgetItem*, QStyle::State, QColor&, QColor& background) {
    background = QColor(0, 200, 0);
  };
  tree.resize(200, 60);
  tree.show();
  QImage image = tree.viewport()->grab().toImage();
  const QRect r = tree.visualItemRect(node);
  // Sampled near the right edge, beyond the short caption, so that no letter covers the
  // background.
  EXPECT_EQ(image.pixelColor(r.right() - 2, r.center().y()).rgb(), QColor(0, 200, 0).rgb());
  EXPECT_FALSE(RenderWidgetToPng(&tree, "TpulTreeView").empty());
}

// The handler leaves the value alone, so each press takes effect and the next asks for the
// opposite: true, then false.
TEST(ListView, CheckboxClickReportsTheRequestedState) {
  TpulListView list;
  list.setColumnCount(2);
  list.SetCheckboxes(true);
  auto* item = list.AddItem({"Иванов", "Москва"});
  list.setCurrentItem(item);
  list.show();
  list.setFocus();
  std::vector<bool> reported;
  list.OnClickCheckbox = [&](QObject*, QTreeWidgetItem*, bool& checked) { reported.push_back(checked); };
  QTest::keyClick(&list, Qt::Key_Space);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_FALSE(list.ItemChecked(item));
}

// Three of four rows are selected. The image spans from the first to the third, and the hot spot
// is the mouse position relative to the top left corner of that area, not to the row under the
// mouse.
TEST(ListView, DragImageOfSeveralItemsCoversTheirUnion) {
  TpulListView list;
  list.resize(200, 200);
  std::vector<QTreeWidgetItem*> items;
  for (const char* name : {"Первый", "Второй", "Третий", "Четвёртый"}) items.push_back(list.AddItem({name}));
  list.show();
  for (int i = 0; i < 3; ++i) items[i]->setSelected(true);
  QPoint hotSpot;
  const QPoint pos = list.visualItemRect(items[1]).center();
  QPixmap image = list.CreateMultiDragImage(pos, hotSpot);
  const QRect area = list.visualItemRect(items[0]) | list.visualItemRect(items[2]);
  EXPECT_EQ(image.size(), area.size());
  EXPECT_EQ(hotSpot, pos - area.topLeft());
  EXPECT_TRUE(image.toImage().hasAlphaChannel());
}

TEST(ToolBar, EnterOnTheHotButtonRunsItsClick) {
  TpulToolBar bar;
  QAction* action = bar.addAction("Обновить");
  int runs = 0;
  QObject::connect(action, &QAction::triggered, [&] { ++runs; });
  bar.show();
  auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
  ASSERT_NE(button, nullptr);
  // The button is made focusable first, because the bar takes its hot button from the focus here.
  button->setFocusPolicy(Qt::TabFocus);
  bar.activateWindow();
  button->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(bar.HotButton(), button);
  QTest::keyClick(button, Qt::Key_Return);
  EXPECT_EQ(runs, 1);
}

TEST(MonthCalendar, SelectionChangeFiresOnChangeAndClicksDoNotTakeFocus) {
  TpulMonthCalendar calendar;
  int changes = 0;
  calendar.OnChange = [&](QObject*) { ++changes; };
  // Has to differ from the selected date, today by default, since selecting the same date again
  // signals nothing.
  calendar.setSelectedDate(QDate(2026, 12, 31));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(calendar.MouseFocus());
  // Tab focus alone lets the keyboard reach the calendar while a click leaves the focus where it
  // was.
  EXPECT_EQ(calendar.focusPolicy(), Qt::TabFocus);
  EXPECT_FALSE(RenderWidgetToPng(&calendar, "TpulMonthCalendar").empty());
}

TEST(Animation, MissingResourceRaises) {
  QMovie movie;
  EXPECT_THROW(LoadAnimationResource(&movie, ":/no/such.gif"), Exception);
  // The failed load must leave the movie without a file name.
  EXPECT_TRUE(movie.fileName().isEmpty());
}
