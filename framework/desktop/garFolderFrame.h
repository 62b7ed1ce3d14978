// The classic desktop's own views: the folder frame lists the children of a folder or suite of
// the applications tree (opening an entry selects its node in the tree), and the start frame
// shows the children of the tree's root under a title band with the date and a calendar.
#pragma once

#include <QDate>
#include <QPointer>

#include <functional>

#include "framework/ui/garExctvFrame.h"

class QCalendarWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TgarApplicationItem;
class TpulBarPopupMenu;

class TgarFolderFrame : public TgarExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarFolderFrame(QWidget* Owner = nullptr);
  QListWidget* lvItems;
  QWidget* pTitle;
  QLabel* lTitle;
  QLabel* ibTitle;
  TpulAction *aLargeIcons, *aSmallIcons;

  // The tree whose node this frame lists, and the desktop's popup menu (both may go first).
  void SetTree(QTreeWidget* Tree, TpulBarPopupMenu* Popup);
  // The node listed (its item: nullptr for the root) and the list filled from its children.
  void SetNode(QTreeWidgetItem* Node);
  QTreeWidgetItem* Node() const { return FNode; }
  // The list again from the node's children, keeping the selected position.
  void FillList();
  // The title for an item (nullptr: the desktop's root).
  static std::string TitleFor(TgarApplicationItem* Item);
  // The tree node of an entry (nullptr when none).
  QTreeWidgetItem* EntryNode(QListWidgetItem* Entry) const;
  // Opens an entry: its node is selected in the tree at the next step of the main loop.
  void OpenEntry(QListWidgetItem* Entry);
  // Single click or double click, as the desktop's shell setting says.
  void ApplyClickMode();
  std::function<void(QTreeWidgetItem* Node)> OnSelectNode;

  void DoOpen() override;

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  void SetLargeIcons(bool Large);
  QPointer<QTreeWidget> FTree;
  QPointer<TpulBarPopupMenu> FPopup;
  QTreeWidgetItem* FNode = nullptr;
  bool FSingleClick = false;
};

class TgarStartupFrame : public TgarFolderFrame {
  Q_OBJECT
public:
  explicit TgarStartupFrame(QWidget* Owner = nullptr);
  ~TgarStartupFrame() override;
  QWidget* pCalendar;
  QLabel* lCalendar;
  QCalendarWidget* mcCalendar;
  QWidget* pTopTitle;
  QWidget* gbTitle;
  QLabel* lDate;
  QTimer* tDate;
  QLabel* AniLogo;
  // Today's date in the long date format, as the title band shows it.
  void ShowDate();
  void DoOpen() override;

private:
  QDate FShownDate;
};
