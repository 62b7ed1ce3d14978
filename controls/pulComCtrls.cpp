/*
 * Builds tree and list views whose check boxes and colours can be steered by events, and adds a
 * keyboard-operable tool bar, a calendar and a movie loader. A user's toggle first runs through
 * Qt's delegate; the shared delegate detects it, undoes it and replays it through the view's
 * ClickCheckbox, where the event may change the outcome. While a context menu is pending, the tree
 * reports a separate context node in place of the current item. Both views keep their check states
 * in column 0 and write them under FApplyingCheck.
 */
#include "controls/pulComCtrls.h"

#include "runtime/pulExceptions.h"

#include <QActionEvent>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

// Intercepts the check-box toggles of the item views (click on the box, Space) so that the
// views' OnClickCheckbox can veto or force them, and paints the per-item colours.
class TpulCheckDelegate : public QStyledItemDelegate {
public:
  // Each view's constructor passes itself and leaves the other pointer null; the methods below
  // branch on that. The view is also the parent, so it deletes the delegate.
  TpulCheckDelegate(TpulTreeView* Tree, TpulListView* List, QObject* Parent)
      : QStyledItemDelegate(Parent), FTree(Tree), FList(List) {}

  bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const QVariant before = index.data(Qt::CheckStateRole);
    const bool result = QStyledItemDelegate::editorEvent(e, model, option, index);
    const QVariant after = index.data(Qt::CheckStateRole);
    if (result && before != after) {
      if (FTree && !FTree->FApplyingCheck) {
        QTreeWidgetItem* node = FTree->itemFromIndex(index.siblingAtColumn(0));
        // The undo is needed because ClickCheckbox proposes the negation of the stored state. For
        // an unchecked box Qt has already written checked; this writes unchecked back, so the
        // proposal is checked. Without it the proposal would be the opposite of the user's click.
        // Listeners to itemChanged can see these intermediate steps.
        FTree->SetNodeChecked(node, before.toInt() == Qt::Checked); // undo, then decide
        FTree->ClickCheckbox(node);
      } else if (FList && !FList->FApplyingCheck) {
        QTreeWidgetItem* item = FList->itemFromIndex(index.siblingAtColumn(0));
        FList->SetItemChecked(item, before.toInt() == Qt::Checked);
        FList->ClickCheckbox(item);
      }
    }
    return result;
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Both colours start out invalid, so an event that sets neither leaves the base class's option
    // as it is.
    QColor text, background;
    if (FTree && FTree->OnGetNodeColor) {
      QTreeWidgetItem* node = FTree->itemFromIndex(index.siblingAtColumn(0));
      FTree->OnGetNodeColor(FTree, node, option->state, text, background);
    } else if (FList) {
      QTreeWidgetItem* item = FList->itemFromIndex(index.siblingAtColumn(0));
      if (index.column() == 0 && FList->OnGetItemColor)
        FList->OnGetItemColor(FList, item, option->state, text, background);
      else if (index.column() != 0 && FList->OnGetSubItemColor)
        FList->OnGetSubItemColor(FList, item, index.column(), option->state, text, background);
    }
    // A selected item has the highlight colours; colours the event set override them.
    if (text.isValid()) {
      option->palette.setColor(QPalette::Text, text);
      option->palette.setColor(QPalette::HighlightedText, text);
    }
    if (background.isValid()) {
      option->backgroundBrush = background;
      option->palette.setColor(QPalette::Highlight, background);
    }
  }

private:
  TpulTreeView* FTree;
  TpulListView* FList;
};

// ================================================================ tree view

TpulTreeView::TpulTreeView(QWidget* Owner) : QTreeWidget(Owner) {
  setHeaderHidden(true);
  setItemDelegate(new TpulCheckDelegate(this, nullptr, this));
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { CurrentChanged(current); });
  // This signal comes while the items still exist, so NodesAboutToGo can map the indexes to nodes
  // and walk their parents.
  connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex& parent, int first, int last) { NodesAboutToGo(parent, first, last); });
}

QTreeWidgetItem* TpulTreeView::AddNode(QTreeWidgetItem* Parent, const QString& Text) {
  QTreeWidgetItem* node = nullptr;
  // The event may supply a node of a derived type through the reference. Text and check state are
  // set before insertion, so a plain new node raises no itemChanged in the tree.
  if (OnCreateNode) OnCreateNode(this, node);
  if (!node) node = new QTreeWidgetItem;
  node->setText(0, Text);
  if (FCheckboxes) {
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
  }
  if (Parent)
    Parent->addChild(node);
  else
    addTopLevelItem(node);
  return node;
}

void TpulTreeView::SetCheckboxes(bool Value) {
  if (FCheckboxes == Value) return;
  FCheckboxes = Value;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    QTreeWidgetItem* node = *it;
    if (Value) {
      node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
      if (!node->data(0, Qt::CheckStateRole).isValid()) node->setCheckState(0, Qt::Unchecked);
    } else {
      node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
      // Clearing the flag only stops the user from toggling; the box is drawn as long as the role
      // holds a value. The old states are lost, so switching on again starts from unchecked.
      node->setData(0, Qt::CheckStateRole, QVariant());
    }
  }
}

bool TpulTreeView::NodeChecked(const QTreeWidgetItem* Node) const {
  return Node && Node->checkState(0) == Qt::Checked;
}

// Does not ask OnClickCheckbox. The flag marks the change as the program's own, so editorEvent
// does not treat it as a user's toggle.
void TpulTreeView::SetNodeChecked(QTreeWidgetItem* Node, bool Checked) {
  if (!Node) return;
  FApplyingCheck = true;
  Node->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  FApplyingCheck = false;
}

// The event gets the proposed state by reference while the node still has the old one. For an
// unchecked node it starts as true; a handler that sets it to false vetoes the click. Node is used
// again after the event, so a handler must not delete it.
void TpulTreeView::ClickCheckbox(QTreeWidgetItem* Node) {
  if (!Node || !FCheckboxes) return;
  bool checked = !NodeChecked(Node);
  if (OnClickCheckbox) OnClickCheckbox(this, Node, checked);
  SetNodeChecked(Node, checked);
}

QTreeWidgetItem* TpulTreeView::GetSelectedNode() const { return FInContextMenu ? FContextNode : currentItem(); }

void TpulTreeView::CurrentChanged(QTreeWidgetItem* Current) {
  if (OnChangeCurrent) OnChangeCurrent(this, Current);
  if (OnChange) OnChange(this);
  FLastSelected = Current;
}

// With FRightClickSelect a mouse menu refers to the node under the pointer, or to null on empty
// space; a keyboard menu refers to the current item. The current item is not moved here: with A
// current and the menu on B, OnChangeCurrent reports B now and A again in EndContextMenu.
void TpulTreeView::contextMenuEvent(QContextMenuEvent* e) {
  QTreeWidgetItem* node = currentItem();
  if (FRightClickSelect && e->reason() == QContextMenuEvent::Mouse) node = itemAt(e->pos());
  FContextNode = node;
  FInContextMenu = true;
  if (currentItem() != FContextNode && OnChangeCurrent) OnChangeCurrent(this, FContextNode);
  QTreeWidget::contextMenuEvent(e);
  // The menu's own handling is over: the context state ends at the next loop step.
  QTimer::singleShot(0, this, [this] {
    // The state may already have ended through a removed node or a direct call. With this as the
    // timer's context, the call is dropped if the tree is destroyed first.
    if (FInContextMenu) EndContextMenu();
  });
}

void TpulTreeView::EndContextMenu() {
  // Must be read before the two fields are reset, because GetSelectedNode answers from them.
  // Outside the menu state it equals the current item, so an extra call raises no event.
  QTreeWidgetItem* noted = GetSelectedNode();
  FContextNode = nullptr;
  FInContextMenu = false;
  if (currentItem() != noted && OnChangeCurrent) OnChangeCurrent(this, currentItem());
}

// Removing a row takes its whole subtree along, so the walk goes up from each remembered node: if
// the menu is on a grandchild of the removed node, the walk reaches that node and the pointer is
// cleared before the items are deleted.
void TpulTreeView::NodesAboutToGo(const QModelIndex& Parent, int First, int Last) {
  for (int row = First; row <= Last; ++row) {
    QTreeWidgetItem* going = itemFromIndex(model()->index(row, 0, Parent));
    if (!going) continue;
    for (QTreeWidgetItem* n = FContextNode; n; n = n->parent())
      if (n == going) {
        FContextNode = nullptr; // the menu's node is gone: the context state ends now
        EndContextMenu();
        break;
      }
    for (QTreeWidgetItem* n = FLastSelected; n; n = n->parent())
      if (n == going) {
        FLastSelected = nullptr;
        break;
      }
  }
}

void TpulTreeView::keyPressEvent(QKeyEvent* e) { QTreeWidget::keyPressEvent(e); }

QString GetTreeNodePath(const QTreeWidget*, const QTreeWidgetItem* Node) {
  QStringList parts;
  // The walk runs from the node up to the root, hence prepend: C under B under A gives A\B\C. A
  // backslash inside a text is not escaped.
  for (const QTreeWidgetItem* n = Node; n; n = n->parent()) parts.prepend(n->text(0));
  return parts.join(u'\\');
}

// ================================================================ list view

TpulListView::TpulListView(QWidget* Owner) : QTreeWidget(Owner) {
  setRootIsDecorated(false);
  setItemDelegate(new TpulCheckDelegate(nullptr, this, this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QTreeWidgetItem* TpulListView::AddItem(const QStringList& Texts) {
  auto* item = new QTreeWidgetItem(Texts);
  if (FCheckboxes) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  addTopLevelItem(item);
  return item;
}

void TpulListView::SetCheckboxes(bool Value) {
  if (FCheckboxes == Value) return;
  FCheckboxes = Value;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    if (Value) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      if (!item->data(0, Qt::CheckStateRole).isValid()) item->setCheckState(0, Qt::Unchecked);
    } else {
      item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
      item->setData(0, Qt::CheckStateRole, QVariant());
    }
  }
}

bool TpulListView::ItemChecked(const QTreeWidgetItem* Item) const { return Item && Item->checkState(0) == Qt::Checked; }

void TpulListView::SetItemChecked(QTreeWidgetItem* Item, bool Checked) {
  if (!Item) return;
  FApplyingCheck = true;
  Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  FApplyingCheck = false;
}

void TpulListView::ClickCheckbox(QTreeWidgetItem* Item) {
  if (!Item || !FCheckboxes) return;
  bool checked = !ItemChecked(Item);
  if (OnClickCheckbox) OnClickCheckbox(this, Item, checked);
  SetItemChecked(Item, checked);
}

void TpulListView::keyPressEvent(QKeyEvent* e) { QTreeWidget::keyPressEvent(e); }

// visualItemRect yields viewport coordinates, so the rectangles are shifted by the corner of their
// union. Rows at y 20 and y 100, both 20 high, give an image 100 high with the second row drawn at
// y 80. For an empty area the result is a null pixmap and HotSpot stays as it was.
QPixmap TpulListView::CreateMultiDragImage(const QPoint& Pos, QPoint& HotSpot) const {
  const QList<QTreeWidgetItem*> items = selectedItems();
  QRect area;
  for (QTreeWidgetItem* item : items) area |= visualItemRect(item);
  if (area.isEmpty()) return QPixmap();
  QPixmap image(area.size());
  image.fill(Qt::transparent); // the transparent colour
  QPainter p(&image);
  for (QTreeWidgetItem* item : items) {
    const QRect r = visualItemRect(item).translated(-area.topLeft());
    const QIcon icon = item->icon(0);
    const int side = iconSize().isValid() ? iconSize().height() : 16;
    int x = r.left();
    if (!icon.isNull()) {
      p.drawPixmap(x, r.top() + (r.height() - side) / 2, icon.pixmap(side, side));
      x += side + 2;
    }
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               item->text(0));
  }
  p.end();
  HotSpot = Pos - area.topLeft();
  return image;
}

void TpulListView::startDrag(Qt::DropActions Actions) {
  if (selectedItems().size() <= 1) {
    QTreeWidget::startDrag(Actions);
    return;
  }
  QMimeData* data = model()->mimeData(selectedIndexes());
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  QPoint hotSpot;
  drag->setPixmap(CreateMultiDragImage(viewport()->mapFromGlobal(QCursor::pos()), hotSpot));
  drag->setHotSpot(hotSpot);
  drag->exec(Actions, defaultDropAction());
}

// ================================================================ tool bar

TpulToolBar::TpulToolBar(QWidget* Owner) : QToolBar(Owner) {}

void TpulToolBar::actionEvent(QActionEvent* e) {
  // The base class creates the action's button, so widgetForAction finds it only after this call.
  // The filter sits on the button because key presses go to the focused widget, not to the bar.
  QToolBar::actionEvent(e);
  if (e->type() == QEvent::ActionAdded)
    if (QWidget* w = widgetForAction(e->action())) w->installEventFilter(this);
}

QWidget* TpulToolBar::HotButton() const {
  for (QToolButton* b : findChildren<QToolButton*>())
    if (b->hasFocus() || b->underMouse()) return b;
  return nullptr;
}

// Return or Enter without Shift clicks the button; Alt+Down or F4 opens its menu. Handled keys
// return true and stop here, while others, such as F4 on a button without a menu, go on to the
// button.
bool TpulToolBar::eventFilter(QObject* Watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* button = qobject_cast<QToolButton*>(Watched);
    auto* key = static_cast<QKeyEvent*>(e);
    if (button) {
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
        button->click();
        return true;
      }
      if ((key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) || key->key() == Qt::Key_F4) {
        if (button->menu() || (button->defaultAction() && button->defaultAction()->menu())) {
          button->showMenu();
          return true;
        }
      }
    }
  }
  return QToolBar::eventFilter(Watched, e);
}

// ================================================================ month calendar

TpulMonthCalendar::TpulMonthCalendar(QWidget* Owner) : QCalendarWidget(Owner) {
  SetMouseFocus(false);
  connect(this, &QCalendarWidget::selectionChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

void TpulMonthCalendar::SetMouseFocus(bool Value) {
  FMouseFocus = Value;
  const Qt::FocusPolicy policy = Value ? Qt::StrongFocus : Qt::TabFocus;
  setFocusPolicy(policy);
  // A click lands on the calendar's inner table view, so setting the policy on the outer widget
  // alone would not keep the focus away.
  for (QTableView* view : findChildren<QTableView*>()) view->setFocusPolicy(policy);
}

void LoadAnimationResource(QMovie* Animation, const QString& Resource) {
  if (!Animation || Animation->fileName() == Resource) return;
  Animation->stop();
  Animation->setFileName(Resource);
  if (!Animation->isValid()) {
    // Without this reset fileName() would still equal Resource, and a second call with the same
    // name would return early instead of raising again.
    Animation->setFileName(QString());
    throw EpulError(("Ресурс " + Resource + " не найден").toStdString());
  }
}
