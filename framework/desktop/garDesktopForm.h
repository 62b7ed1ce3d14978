// The classic desktop: an explorer-like window with the application item tree on the left, a
// favourites side bar with groups of shortcuts, back/forward/up through a history, and a
// workspace showing one frame at a time (a folder's entries, the start frame for the root, or an
// executive's view). Its panels, favourites and current item live in the user's profile
// ("Desktop_Main" for the main window, "Desktop_Sub" for the others).
#pragma once

#include <QPointer>

#include "framework/ui/garAppForm.h"
#include "framework/pulNavHistory.h"

class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TgarApplicationItem;
class TgarCustomExecutiveFrame;
class TpulSideBar;
class TpulSideBarGroup;
class TpulSideBarItem;

class TgarDesktopForm : public TgarApplicationForm, public IpulNavigationBookmarkList {
  Q_OBJECT
public:
  explicit TgarDesktopForm(QWidget* Owner = nullptr);
  ~TgarDesktopForm() override;

  QSplitter* spMain;
  QWidget* pApplications;
  QLabel* lApplications;
  QToolButton* bCloseApplications;
  QTreeWidget* tvApplications;
  QWidget *spApplications, *spFavorites;  // the splitter handles beside the two panels
  TpulSideBar* sbFavorites;
  QWidget* pNavigator;
  QToolButton *bBack, *bForward, *bUp, *bApplicationItem;
  QWidget* pWorkspace;
  TpulBar *MainMenu = nullptr, *StatusBar = nullptr;
  TpulBarSubItem *bsiDocument = nullptr, *bsiEdit = nullptr, *bsiView = nullptr, *bsiWindow = nullptr,
                 *bsiHelp = nullptr, *bsiProfile = nullptr;
  TpulBarButton *bbSaveProfile, *bbSaveProfileAs, *bbDeleteProfile;
  TpulBarListItem* bbProfileList;
  TpulBarStatic *bsHint = nullptr, *bsUser = nullptr, *bsServer = nullptr, *bsLanguage = nullptr;
  TpulBarPopupMenu *bpmApplications, *bpmSideBarItem, *bpmSideBarGroup;
  TpulActionList* alDesktop;
  TpulAction *aShowHideFavorites, *aShowHideApplications, *aShowHideStatus, *aSetProfile, *aAIOpen,
      *aAIOpenInNewWindow, *aAIAddShortcut, *aHideInaccessable, *aSBItemOpen, *aSBItemOpenInNewWindow, *aSBItemDelete,
      *aSBItemRename, *aSBGroupAdd, *aSBGroupDelete, *aSBGroupRename, *aSBGroupAddItem, *aSBGroupHideFavorites,
      *aSBGroupLargeIcons, *aSBGroupSmallIcons;

  bool IsMainDesktop() const { return FMainDesktop; }
  TgarCustomExecutiveFrame* CurrentFrame() const { return FCurrentFrame; }
  TgarApplicationItem* CurrentItem() const { return FCurrentItem; }
  TpulNavigationHistory& History() { return *FHistory; }
  // The root node (the desktop itself) and the node of an item (nullptr when it has none).
  QTreeWidgetItem* RootNode() const;
  QTreeWidgetItem* FindNode(const TgarApplicationItem* Item) const;
  static TgarApplicationItem* NodeItem(const QTreeWidgetItem* Node);
  // The applications tree again from the session's application tree.
  void BuildTree();
  // Selects a node (its item opens); False when the current frame refused to close.
  bool SelectNode(QTreeWidgetItem* Node);
  // Closes the current frame; False when it refuses.
  bool CloseCurrentFrame();
  // Favourites: a shortcut of a tree node in Group.
  TpulSideBarItem* AddShortcut(TpulSideBarGroup* Group, QTreeWidgetItem* Node);
  // Applies the two panels' visibility (as their actions do).
  void SetFavoritesVisible(bool Visible);
  void SetApplicationsVisible(bool Visible);

  // IpulNavigationBookmarkList: handed to the history.
  // (No history while the window is being destroyed.)
  bool AddBookmark(TpulNavigationBookmark* Bookmark) override { return FHistory && FHistory->Add(Bookmark); }
  void RemoveBookmark(TpulNavigationBookmark* Bookmark) override {
    if (FHistory) FHistory->Remove(Bookmark);
  }
  void ReleaseObject(const void* Object) override {
    if (FHistory) FHistory->ReleaseObject(Object);
  }
  void DeleteSlaves(TpulNavigationBookmark* Master) override {
    if (FHistory) FHistory->DeleteSlaves(Master);
  }
  TpulNavigationBookmark* GetMasterBookmark() override { return FHistory ? FHistory->GetMasterBookmark() : nullptr; }

  // The application form's profile: "Desktop_Main" or "Desktop_Sub".
  bool UsesProfile() override { return true; }
  TpulXMLNode GetProfileNode(bool Create) override;
  void LoadFromProfile(const TpulXMLNode& Node) override;
  void SaveToProfile(const TpulXMLNode& Node, bool Closing) override;
  TpulBarItemLinks* GetWindowMenu() override;
  TpulBarItemLinks* GetViewMenu() override;
  TpulLanguageId GetLanguage() override;
  void LanguageChanged() override;
  bool CloseQuery() override;

protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  friend TgarDesktopForm* OpenClassicDesktop(TgarApplicationItem* Item, TgarDesktopForm* SourceForm);
  void CreateActions();
  void CreateBars();
  void NodeChanged(QTreeWidgetItem* Node);
  void OpenItem(QTreeWidgetItem* Node);
  void ShowTitle(QTreeWidgetItem* Node);
  void FocusFrame();
  void UpdateApplicationItemButton(QTreeWidgetItem* Node);
  void CopyFavoritesFrom(TgarDesktopForm* Other);
  void CopyTreeFrom(TgarDesktopForm* Other);
  void HideInaccessableChanged();
  void FillProfileList();
  bool SaveProfileAs();
  void SideBarPopup(TpulSideBarGroup* Group, TpulSideBarItem* Item, const QPoint& Global);
  bool DropOnSideBar(const class QMimeData* Data, int Index);
  void ApplicationsTemporary(bool Temporary);
  void LayoutStatusBar();
  bool FMainDesktop = false;
  TgarApplicationItem* FSuiteItem = nullptr;
  TgarApplicationItem* FLastItem = nullptr;  // current when the window last closed
  TgarApplicationItem* FCurrentItem = nullptr;
  bool FSuppressTreeChanges = false;
  bool FApplicationsTemporary = false;
  std::unique_ptr<TpulNavigationHistory> FHistory;
  TpulSideBarGroup* FPopupGroup = nullptr;
  TpulSideBarItem* FPopupItem = nullptr;
  QPointer<TgarCustomExecutiveFrame> FCurrentFrame;
  TpulLanguageId FLastFrameLanguage = 0;
  bool FLoadingProfile = false;
  QTreeWidgetItem* FSelected = nullptr;
  QVBoxLayout* FWorkspaceLayout = nullptr;
};

// A place of the classic desktop's history: a node of its applications tree.
class TgarDesktopBookmark : public TpulNavigationBookmark {
public:
  TgarDesktopBookmark(TgarDesktopForm* Desktop, QTreeWidgetItem* Node) : FDesktop(Desktop), FNode(Node) {}
  QTreeWidgetItem* Node() const { return FNode; }
  void ReleaseObject(const void* Object) override;
  void GetCaption(std::string& Text) override;
  bool IsEqual(TpulNavigationBookmark* Other) override;
  bool GoTo() override;
  std::string ClassName() const override { return "TgarDesktopBookmark"; }

private:
  TgarDesktopForm* FDesktop;
  QTreeWidgetItem* FNode;
};

// Opens a classic desktop (with Item selected when given); SourceForm: the window it comes from.
TgarDesktopForm* OpenClassicDesktop(TgarApplicationItem* Item, TgarDesktopForm* SourceForm);
// The live classic desktops in creation order.
std::vector<TgarDesktopForm*> GetClassicDesktops();
// The setting that makes the program's start show the classic desktop (Software\Velmar\voyadesk,
// "ClassicDesktop" = 1 in the settings layer, the user's before the machine's).
bool ClassicDesktopChosen();
