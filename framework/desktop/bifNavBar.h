// The desktop's navigation bar: explorer-bar groups of link items. The main menu lists the views
// of the application item tree (one group per folder, one item per executive), the active menu
// the current view's actions, and the task bar one group per view the desktop holds without
// showing. TbifNavBarFrame is the left column of the desktop form.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "controls/pulForms.h"

class QAction;
class QVBoxLayout;
class TpulImageList;
class TpulActionList;
class TpulCustomAction;
class TgarApplicationItem;
class TbifNavBar;
class TbifNavBarGroup;

// One link of a group: a flat button with an image and a caption.
class TbifNavBarItem : public QPushButton {
  Q_OBJECT
public:
  TbifNavBarItem(TbifNavBar* Bar, QWidget* Parent);
  TbifNavBar* Bar() const { return FBar; }
  TbifNavBarGroup* Group() const { return FGroup; }
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The action a click runs (none: the item does nothing).
  QAction* Action() const { return FAction; }
  void SetAction(QAction* Action) { FAction = Action; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  // Indented sub-item (an action's tag above 0).
  void SetIndent(int Level);
  void UpdateImage();
  // The caption as drawn: cut with "…" when the column is narrower than the caption (the whole
  // caption is the item's hint).
  QString ShownCaption() const;
  // The width the item needs to show its whole caption.
  int CaptionWidth() const;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  friend class TbifNavBarGroup;
  void ItemClicked();
  TbifNavBar* FBar;
  TbifNavBarGroup* FGroup = nullptr;
  QPointer<QAction> FAction;
  int FImageIndex = -1;
  bool FSelected = false;
};

// A group: a header (caption, image, header style) above its links or a hosted control.
class TbifNavBarGroup : public QFrame {
  Q_OBJECT
public:
  TbifNavBarGroup(TbifNavBar* Bar, QWidget* Parent);
  TbifNavBar* Bar() const { return FBar; }
  std::string Caption() const;
  void SetCaption(const std::string& Value);
  // The caption as the header draws it: cut with "…" when the column is narrower (the whole
  // caption is then the header's hint).
  QString ShownCaption() const;
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  bool Expandable() const { return FExpandable; }
  void SetExpandable(bool Value);
  // 0 common, 1 warning, 2 strong warning.
  int HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int LinkCount() const { return static_cast<int>(FLinks.size()); }
  TbifNavBarItem* Link(int Index) const { return FLinks.at(static_cast<size_t>(Index)); }
  void AddLink(TbifNavBarItem* Item);
  void ClearLinks();
  int SelectedLinkIndex() const;
  void SetSelectedLinkIndex(int Index);
  // A control shown in place of the links (the main menu's inner bar).
  void SetControl(QWidget* Control);
  QPushButton* Header() const { return FHeader; }
  std::function<void(TbifNavBarGroup*)> OnHeaderClick;
  void UpdateImage();

private:
  void ApplyStyle();
  TbifNavBar* FBar;
  QPushButton* FHeader;
  QWidget* FBody;
  QVBoxLayout* FBodyLayout;
  std::vector<TbifNavBarItem*> FLinks;
  bool FExpanded = true, FExpandable = true;
  int FHeaderStyle = 0;
  int FImageIndex = -1;
};

// A bar of groups, top to bottom.
class TbifNavBar : public QFrame {
  Q_OBJECT
public:
  explicit TbifNavBar(QWidget* Parent);
  ~TbifNavBar() override;
  TpulImageList* SmallImages() const { return FSmallImages; }
  TpulImageList* LargeImages() const { return FLargeImages; }
  void SetSmallImages(TpulImageList* List);
  void SetLargeImages(TpulImageList* List);
  TbifNavBarGroup* AddGroup();
  TbifNavBarItem* AddItem();
  void DeleteGroup(TbifNavBarGroup* Group);
  void Clear();
  // Items that no group links any more go as well.
  void ClearItems();
  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  TbifNavBarGroup* Group(int Index) const { return FGroups.at(static_cast<size_t>(Index)); }
  const std::vector<TbifNavBarGroup*>& Groups() const { return FGroups; }
  const std::vector<TbifNavBarItem*>& Items() const { return FItems; }
  bool HasGroup(const TbifNavBarGroup* Group) const;
  void BeginUpdate();
  void EndUpdate();
  // The height the groups need.
  int GroupsHeight() const;
  std::function<void(TbifNavBarItem*)> OnLinkPress;

private:
  friend class TbifNavBarItem;
  friend class TbifNavBarGroup;
  void ItemGone(QObject* Item);
  QVBoxLayout* FLayout;
  QPointer<TpulImageList> FSmallImages, FLargeImages;
  std::vector<TbifNavBarGroup*> FGroups;
  std::vector<TbifNavBarItem*> FItems;
  int FUpdateCount = 0;
};

// How the desktop builds its menu, whatever draws it.
class IbifApplicationNavigator {
public:
  virtual ~IbifApplicationNavigator() = default;
  virtual void SetImages(TpulImageList* SmallImages, TpulImageList* LargeImages) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void Clear() = 0;
  virtual TbifNavBarGroup* AddGroup(bool Inaccessible, void* Object, bool& Created) = 0;
  virtual TbifNavBarItem* AddItem(TbifNavBarGroup* Group, bool Inaccessible, void* Object) = 0;
};

// Pairs of a bar component and the object bound to it, in insertion order.
class TbifControlObjectPairManager {
public:
  void Add(QObject* Component, void* Object) { FPairs.push_back({Component, Object}); }
  void Clear() { FPairs.clear(); }
  void* ObjectOf(const QObject* Component) const;
  QObject* ComponentOf(const void* Object) const;
  int Count() const { return static_cast<int>(FPairs.size()); }

private:
  struct TPair {
    QObject* Component;
    void* Object;
  };
  std::vector<TPair> FPairs;
};

class TbifNavBarFrame : public TpulFrame, public IbifApplicationNavigator {
  Q_OBJECT
public:
  explicit TbifNavBarFrame(QWidget* Owner = nullptr);

  TbifNavBar* nbMain;
  TbifNavBarGroup* nbgMainMenu;
  QWidget* nbgMainMenuControl;
  TbifNavBar* nbMenu;
  TbifNavBarGroup* nbgActiveMenu;
  TbifNavBar* nbTaskBar;

  // IbifApplicationNavigator
  void SetImages(TpulImageList* SmallImages, TpulImageList* LargeImages) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void Clear() override;
  TbifNavBarGroup* AddGroup(bool Inaccessible, void* Object, bool& Created) override;
  TbifNavBarItem* AddItem(TbifNavBarGroup* Group, bool Inaccessible, void* Object) override;

  TbifNavBarGroup* AddTaskGroup(const std::string& Caption, int ImageIndex, int HeaderStyle);
  void UpdateTaskGroup(TbifNavBarGroup* Group, const std::string& Caption, int ImageIndex, int HeaderStyle);
  void RemoveTaskGroup(TbifNavBarGroup* Group);
  TbifNavBarGroup* LastTaskGroup() const;
  void CollapseMainMenu();
  void ExpandMainMenu();
  void SetActiveMenu(TpulActionList* Actions);
  void ClearActiveMenu();
  void SetActiveMenuCaption(const std::string& Text);
  void* ObjectOfComponent(const QObject* Component) const { return FPairs.ObjectOf(Component); }
  void LayoutHeights();
  // The width that shows every link of the bars whole.
  int LinksWidth() const;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

public:
  // A click on a task group's header.
  std::function<void(TbifNavBarGroup*)> OnTaskGroupClick;

private:
  void nbMainLinkPress(TbifNavBarItem* Item);
  TbifControlObjectPairManager FPairs;
};

// Builds the menu from the application tree (the root: the session's framework). With
// HideInaccessible the items the user may not read are left out with their subtrees; otherwise
// they are listed without ClickAction. Executives whose frame class is a registered view get an
// item and a registered description.
void BuildApplicationNavigator(IbifApplicationNavigator* Navigator, TgarApplicationItem* Root, bool HideInaccessible,
                               QAction* ClickAction);
