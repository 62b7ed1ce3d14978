// The side bar of the classic desktop: groups of shortcuts, one group open at a time. A group
// shows its shortcuts with large or small icons; a shortcut carries a caption, a hint, an image
// and a tag (the application item it opens). Clicks, context clicks and drops are events; the
// desktop decides what they do.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVBoxLayout;
class TpulImageList;
class TpulSideBar;
class TpulSideBarGroup;

class TpulSideBarItem {
public:
  std::string Caption;
  std::string Hint;
  int LargeImage = -1, SmallImage = -1;
  int LargeOverlay = -1, SmallOverlay = -1;
  bool Disabled = false;  // the look of an item that cannot be opened
  void* Tag = nullptr;
  TpulSideBarGroup* Group() const { return FGroup; }

private:
  friend class TpulSideBarGroup;
  TpulSideBarGroup* FGroup = nullptr;
};

class TpulSideBarGroup {
public:
  explicit TpulSideBarGroup(TpulSideBar* Bar) : FBar(Bar) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // 0 large icons, 1 small icons.
  int IconType() const { return FIconType; }
  void SetIconType(int Value);
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TpulSideBarItem* Item(int Index) const { return FItems[static_cast<size_t>(Index)].get(); }
  TpulSideBarItem* AddItem();
  void DeleteItem(TpulSideBarItem* Item);
  int IndexOf(const TpulSideBarItem* Item) const;
  void MoveItem(TpulSideBarItem* Item, int Index);

private:
  TpulSideBar* FBar;
  std::string FCaption;
  int FIconType = 0;
  std::vector<std::unique_ptr<TpulSideBarItem>> FItems;
};

class TpulSideBar : public QWidget {
  Q_OBJECT
public:
  explicit TpulSideBar(QWidget* Parent = nullptr);
  ~TpulSideBar() override;
  void SetImages(TpulImageList* Large, TpulImageList* Small);

  int GroupCount() const { return static_cast<int>(FGroups.size()); }
  TpulSideBarGroup* Group(int Index) const { return FGroups[static_cast<size_t>(Index)].get(); }
  TpulSideBarGroup* AddGroup();
  void DeleteGroup(TpulSideBarGroup* Group);
  void ClearGroups();
  int IndexOfGroup(const TpulSideBarGroup* Group) const;
  // The open group (nullptr without groups).
  TpulSideBarGroup* ActiveGroup() const { return FActive; }
  void SetActiveGroup(TpulSideBarGroup* Group);
  // The shortcut of the open group at Point (in the side bar's coordinates), nullptr when none.
  TpulSideBarItem* ItemAt(const QPoint& Point) const;
  // The group whose header lies at Point, nullptr when none.
  TpulSideBarGroup* GroupHeaderAt(const QPoint& Point) const;
  // Runs OnItemClick as if the shortcut was clicked.
  void ClickItem(TpulSideBarItem* Item);
  // Redraws after changes of groups or shortcuts.
  void Rebuild();
  // The list of the open group's shortcuts.
  QListWidget* ItemList() const { return FList; }

  std::function<void(TpulSideBarItem* Item)> OnItemClick;
  // A context click: the group whose header or list was hit, the shortcut (or nullptr), screen point.
  std::function<void(TpulSideBarGroup* Group, TpulSideBarItem* Item, const QPoint& Global)> OnContextPopup;
  // Data dropped onto the open group (before Index, -1 at the end); the handler takes it or not.
  std::function<bool(const class QMimeData* Data, int Index)> OnDrop;
  // Mime type of a shortcut dragged within the bar.
  static const char* ItemMimeType();

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  void Fill();
  std::vector<std::unique_ptr<TpulSideBarGroup>> FGroups;
  std::vector<QToolButton*> FHeaders;
  TpulSideBarGroup* FActive = nullptr;
  QVBoxLayout* FLayout;
  QListWidget* FList;
  TpulImageList *FLarge = nullptr, *FSmall = nullptr;
  bool FFilling = false;
  QPoint FPressedAt;
  TpulSideBarItem* FPressed = nullptr;  // the shortcut a drag may start from
};
