// The program's variants of the common controls: a tree view and a list view with vetoable
// check-box clicks, per-item colours and (tree) a "current" node that follows context menus;
// a tool bar usable from the keyboard; a month calendar that does not take the focus on click.
#pragma once

#include "controls/pulMethod.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

class QMovie;

// Colours an event leaves invalid keep the control's own.
using TpulTVCreateNodeEvent = std::function<void(QObject* Sender, QTreeWidgetItem*& Node)>;
using TpulTVChangeCurrentEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Node)>;
using TpulTVClickCheckboxEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Node, bool& Checked)>;
using TpulTVGetNodeColorEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Node, QStyle::State State,
                                                   QColor& TextColor, QColor& BackgroundColor)>;
using TpulLVClickCheckboxEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Item, bool& Checked)>;
using TpulLVGetItemColorEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Item, QStyle::State State,
                                                   QColor& TextColor, QColor& BackgroundColor)>;
using TpulLVGetSubItemColorEvent = std::function<void(QObject* Sender, QTreeWidgetItem* Item, int SubItem,
                                                      QStyle::State State, QColor& TextColor,
                                                      QColor& BackgroundColor)>;

class TpulTreeView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TpulTreeView(QWidget* Owner = nullptr);

  bool Checkboxes() const { return FCheckboxes; }
  // Gives every node a check box (unchecked unless set) or takes them away.
  void SetCheckboxes(bool Value);
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }

  // A new node from OnCreateNode, else a plain one; added under Parent (top level when null).
  QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, const QString& Text);
  bool NodeChecked(const QTreeWidgetItem* Node) const;
  void SetNodeChecked(QTreeWidgetItem* Node, bool Checked);

  // The node a pending context menu refers to, else the selected node.
  QTreeWidgetItem* GetSelectedNode() const;
  bool InContextMenu() const { return FInContextMenu; }
  // Ends the context-menu state (done by itself after the menu).
  void EndContextMenu();

  TpulTVCreateNodeEvent OnCreateNode;
  TpulTVChangeCurrentEvent OnChangeCurrent;
  TpulTVClickCheckboxEvent OnClickCheckbox;
  TpulTVGetNodeColorEvent OnGetNodeColor;
  TNotifyEvent OnChange;

  // Runs the check-box click of Node as a click on its box or Space would.
  void ClickCheckbox(QTreeWidgetItem* Node);

protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void NodesAboutToGo(const QModelIndex& Parent, int First, int Last);
  void CurrentChanged(QTreeWidgetItem* Current);
  bool FCheckboxes = false;
  bool FRightClickSelect = false;
  bool FInContextMenu = false;
  QTreeWidgetItem* FContextNode = nullptr;
  QTreeWidgetItem* FLastSelected = nullptr;
  bool FApplyingCheck = false;
  friend class TpulCheckDelegate;
};

class TpulListView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TpulListView(QWidget* Owner = nullptr);

  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  QTreeWidgetItem* AddItem(const QStringList& Texts);
  bool ItemChecked(const QTreeWidgetItem* Item) const;
  void SetItemChecked(QTreeWidgetItem* Item, bool Checked);
  void ClickCheckbox(QTreeWidgetItem* Item);

  // The drag picture of the selected items: their rectangles' union, transparent where nothing
  // is drawn, each item's icon and caption in place; HotSpot is Pos relative to its corner.
  QPixmap CreateMultiDragImage(const QPoint& Pos, QPoint& HotSpot) const;

  TpulLVClickCheckboxEvent OnClickCheckbox;
  TpulLVGetItemColorEvent OnGetItemColor;
  TpulLVGetSubItemColorEvent OnGetSubItemColor;

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void startDrag(Qt::DropActions Actions) override;

private:
  bool FCheckboxes = false;
  bool FApplyingCheck = false;
  friend class TpulCheckDelegate;
};

// The path of a node: the texts from the root down, joined with "\" (empty for no node).
QString GetTreeNodePath(const QTreeWidget* TreeView, const QTreeWidgetItem* Node);

class TpulToolBar : public QToolBar {
  Q_OBJECT
public:
  explicit TpulToolBar(QWidget* Owner = nullptr);
  // The button under the mouse or with the keyboard focus.
  QWidget* HotButton() const;

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;
  void actionEvent(QActionEvent* e) override;
};

class TpulMonthCalendar : public QCalendarWidget {
  Q_OBJECT
public:
  explicit TpulMonthCalendar(QWidget* Owner = nullptr);
  bool MouseFocus() const { return FMouseFocus; }
  void SetMouseFocus(bool Value);
  TNotifyEvent OnChange;

private:
  bool FMouseFocus = false;
};

// Points an animation at a resource (a Qt resource or file path of an animated image): when it
// is not that one already, it is stopped and reopened; a resource that cannot be opened raises.
void LoadAnimationResource(QMovie* Animation, const QString& Resource);
