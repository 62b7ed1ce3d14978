// Tool bars and menus built from bar items: a bar manager owns items (buttons, drop-down
// buttons, sub-menus, list items and static texts); item links place an item on a bar, in a
// sub-menu or in a popup menu, optionally starting a group. Items bound to actions follow the
// action's caption, state and image and run it when clicked. Bars become QToolBars and menus
// QMenus when they are shown.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/pulMethod.h"

class QAction;
class QMenu;
class QToolButton;
class TpulBarManager;
class TpulBarItemLinks;
class TpulBarPopupMenu;
#include "controls/pulImageList.h"

class TpulBarItemLink {
public:
  class TpulBarItem* Item() const { return FItem; }
  TpulBarItemLinks* Owner() const { return FOwner; }
  bool BeginGroup() const { return FBeginGroup; }
  void SetBeginGroup(bool Value);
  int Index() const;
  // The link is placed on a tool bar (directly or inside a sub-menu that is).
  bool HasBarControl() const;

private:
  friend class TpulBarItemLinks;
  TpulBarItem* FItem = nullptr;
  TpulBarItemLinks* FOwner = nullptr;
  bool FBeginGroup = false;
};

// An ordered list of links: the content of a bar, a sub-menu or a popup menu.
class TpulBarItemLinks : public QObject {
  Q_OBJECT
public:
  explicit TpulBarItemLinks(QObject* Owner);
  ~TpulBarItemLinks() override;
  int Count() const { return static_cast<int>(FLinks.size()); }
  TpulBarItemLink* operator[](int Index) const { return FLinks[static_cast<size_t>(Index)].get(); }
  TpulBarItemLink* Add(TpulBarItem* Item);
  TpulBarItemLink* Insert(int Index, TpulBarItem* Item);
  void Move(TpulBarItemLink* Link, int Index);
  void Remove(TpulBarItemLink* Link);
  void Clear();
  // The bar, sub-item or popup menu the links belong to.
  QObject* Container() const { return parent(); }
  std::vector<TpulBarItemLink*> Links() const;
  void NotifyChanged() { emit Changed(); }

signals:
  void Changed();

private:
  friend class TpulBarItem;
  void ItemGone(TpulBarItem* Item);
  std::vector<std::unique_ptr<TpulBarItemLink>> FLinks;
};

class TpulBarItem : public QObject {
  Q_OBJECT
public:
  // Owned by Owner (an action, a form, another item); items are listed by their manager.
  TpulBarItem(QObject* Owner, TpulBarManager* Manager);
  ~TpulBarItem() override;
  TpulBarManager* Manager() const { return FManager; }
  std::string Name() const { return objectName().toStdString(); }

  std::string Caption() const;
  void SetCaption(const std::string& Value);
  std::string Hint() const;
  void SetHint(const std::string& Value);
  bool Enabled() const;
  void SetEnabled(bool Value);
  bool Visible() const;
  void SetVisible(bool Value);
  int Category() const { return FCategory; }
  void SetCategory(int Value) { FCategory = Value; }
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  QPixmap Glyph() const { return FGlyph; }
  void SetGlyph(const QPixmap& Value);
  QPixmap EffectiveImage() const;
  // Items bound to an action show its caption, hint, image and state and run it when clicked.
  QAction* Action() const { return FAction; }
  void SetAction(QAction* Action);
  std::vector<TpulBarItemLink*> Links() const;

  TNotifyEvent OnClick;
  // Runs OnClick, else the bound action.
  virtual void Click();
  void NotifyChanged() { emit Changed(); }

signals:
  void Changed();

private:
  friend class TpulBarItemLinks;
  friend class TpulBarManager;
  TpulBarManager* FManager;
  QPointer<QAction> FAction;
  QMetaObject::Connection FActionChanged;
  std::string FCaption, FHint;
  bool FEnabled = true, FVisible = true;
  int FCategory = 0;
  intptr_t FTag = 0;
  int FImageIndex = -1;
  QPixmap FGlyph;
  std::vector<TpulBarItemLink*> FLinks;
};

enum TpulBarButtonStyle : uint8_t { bsDefault, bsChecked, bsDropDown };

class TpulBarButton : public TpulBarItem {
  Q_OBJECT
public:
  using TpulBarItem::TpulBarItem;
  TpulBarButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TpulBarButtonStyle Value);
  bool Down() const;
  void SetDown(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  TpulBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TpulBarPopupMenu* Value);
  // A click on a drop-down button runs its default menu item instead of opening the menu.
  bool CloseSubMenuOnClick() const { return FCloseSubMenuOnClick; }
  void SetCloseSubMenuOnClick(bool Value) { FCloseSubMenuOnClick = Value; }
  // The drop-down opened (by a click or by code) since the last reset; tests read it.
  int DropDownCount() const { return FDropDownCount; }
  void DropDown();
  void Click() override;

private:
  TpulBarButtonStyle FButtonStyle = bsDefault;
  bool FDown = false;
  int FGroupIndex = 0;
  QPointer<TpulBarPopupMenu> FDropDownMenu;
  bool FCloseSubMenuOnClick = true;
  int FDropDownCount = 0;
};

class TpulBarSubItem : public TpulBarItem {
  Q_OBJECT
public:
  TpulBarSubItem(QObject* Owner, TpulBarManager* Manager);
  TpulBarItemLinks* ItemLinks() const { return FItemLinks; }
  bool AllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }

private:
  TpulBarItemLinks* FItemLinks;
  bool FAllowCustomizing = true;
};

// A list of texts in a menu; a click selects one (ItemIndex) and runs OnClick.
class TpulBarListItem : public TpulBarItem {
  Q_OBJECT
public:
  using TpulBarItem::TpulBarItem;
  struct TEntry {
    std::string Text;
    intptr_t Object;
  };
  std::vector<TEntry> Items;
  int ItemIndex = -1;
  // Selects entry Index as if clicked.
  void ClickItem(int Index);
};

// A text on a bar (status bar panels).
class TpulBarStatic : public TpulBarItem {
  Q_OBJECT
public:
  using TpulBarItem::TpulBarItem;
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // Widens the panel to its caption, never below its designed width nor above MaxWidth: a server
  // or user name is read whole while the window has room for it.
  void GrowToCaption(int MaxWidth);

private:
  int FWidth = 0;
};

class TpulBarPopupMenu : public QObject {
  Q_OBJECT
public:
  TpulBarPopupMenu(QObject* Owner, TpulBarManager* Manager);
  ~TpulBarPopupMenu() override;
  TpulBarManager* Manager() const { return FManager; }
  TpulBarItemLinks* ItemLinks() const { return FItemLinks; }
  // Builds the menu from the links and shows it at a global position (no blocking under tests).
  void Popup(const QPoint& Position);
  // The menu as it would show (built now).
  QMenu* BuildMenu();
  bool IsShowing() const;
  void ClosePopup();
  TNotifyEvent OnPopup;

private:
  TpulBarManager* FManager;
  TpulBarItemLinks* FItemLinks;
  QPointer<QMenu> FMenu;
};

// A bar: a tool bar, a menu bar or a status bar.
class TpulBar : public QObject {
  Q_OBJECT
public:
  TpulBar(TpulBarManager* Manager, const std::string& Name);
  TpulBarManager* Manager() const { return FManager; }
  std::string Name() const { return objectName().toStdString(); }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  TpulBarItemLinks* ItemLinks() const { return FItemLinks; }
  // Adds a static text (a status bar's panel) of Width pixels, owned by Owner.
  TpulBarStatic* AddStatic(QObject* Owner, const std::string& Name, int Width);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The tool bar widget that shows the bar (made on first use, parented by Parent).
  QToolBar* Control(QWidget* Parent = nullptr);
  bool HasControl() const { return FControl != nullptr; }
  // The bar's current width in pixels (its control's, else 0).
  int Width() const;
  void Rebuild();
  void ScheduleRebuild();

private:
  bool FRebuildPending = false;
  TpulBarManager* FManager;
  TpulBarItemLinks* FItemLinks;
  std::string FCaption;
  bool FVisible = true;
  QPointer<QToolBar> FControl;
};

class TpulBarManager : public QObject {
  Q_OBJECT
public:
  explicit TpulBarManager(QObject* Owner = nullptr);
  ~TpulBarManager() override;
  TpulImageList* Images() const { return FImages; }
  void SetImages(TpulImageList* Value) { FImages = Value; }
  std::vector<TpulBar*> Bars() const;
  TpulBar* AddBar(const std::string& Name);
  TpulBar* BarByName(const std::string& Name) const;
  std::vector<TpulBarItem*> Items() const;
  TpulBarItem* ItemByName(const std::string& Name) const;

private:
  friend class TpulBarItem;
  QPointer<TpulImageList> FImages;
  std::vector<TpulBarItem*> FItems;
  std::vector<TpulBar*> FBars;
};

// ---- actions on bars ------------------------------------------------------------------------------

// Calls Proc for every bar item bound to the action.
void ForEachBarItemOfAction(QAction* Action, const std::function<void(TpulBarItem*)>& Proc);
bool IsActionOnBarControl(QAction* Action);
// Drop-down buttons of the action: items' actions updated, the button's action enabled when an
// item is, and a click runs the default item when there is one.
void UpdateBarDropDownActions(QAction* Action, bool RequireGroupBreak);
// Runs the default item of each drop-down button of the action, else opens its menu.
void ExecuteBarDropDownDefault(QAction* Action, bool RequireGroupBreak);
// The default item of a drop-down menu: an enabled first button standing alone (see the rule).
TpulBarItemLink* FindDropDownDefaultLink(TpulBarItemLinks* ItemLinks, bool RequireGroupBreak);
// Puts the action on a bar or menu (a sub-menu when another action of its list has this one's
// name as category) and returns the new link.
TpulBarItemLink* AddActionBarItem(TpulBarItemLinks* ItemLinks, QAction* Action);
// Frees every bar item owned by an action of the list.
void ClearActionBarItems(class TpulActionList* ActionList);
