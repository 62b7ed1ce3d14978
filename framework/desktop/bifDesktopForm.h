// The main window after log-in: the navigation bar on the left, one view at a time on the right
// (with its navigator strip, tool bars and system buttons), views left without closing kept in
// the task bar, the welcome page while the main desktop shows no view. Several desktops may be
// open; the first is the main one.
#pragma once

#include <QPointer>

#include <memory>

#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/ui/garAppForm.h"

class QLabel;
class QToolBar;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
class TbifWelcomeViewFrame;
class IbifNavigationMenuClient;

class TbifDesktopForm : public TgarApplicationForm, public IbifDesktop {
  Q_OBJECT
public:
  explicit TbifDesktopForm(QWidget* Owner = nullptr);
  ~TbifDesktopForm() override;

  QWidget* pApplications;
  TbifNavBarFrame* bifNavBarFrame;
  QWidget* pTool;
  TbifNavBar* nbTool;
  TbifNavBarGroup* nbToolGroup1;
  QWidget* pWorkspace;
  QWidget* pNavigator;
  QToolButton* bApplicationItem;
  QToolButton* bFrameInfo;
  QWidget* pToolBar;
  QWidget* pButtons;
  QWidget* pSysButtons;
  QToolBar* tbSysButtons;
  QToolButton *tbNewWindow, *tbHide, *tbApply, *tbClose;
  QLabel* lWorkspaceHint;
  TpulAction *aNewWindow, *aHide, *aApply, *aClose, *aHideInaccessable;
  TpulActionList* alMenuActions;
  TpulAction* aDoMenuItemClick;
  TpulBar *CustomToolBar, *DocumentToolBar, *StatusBar;
  TpulBarSubItem* bsiView;
  TpulBarStatic *bsHint, *bsUser, *bsServer, *bsLanguage;

  bool IsMainDesktop() const { return FMainDesktop; }
  TbifExecutiveFrameStorage* Storage() const { return FStorage.get(); }
  QWidget* WelcomeView() const { return FWelcomeView; }
  TpulBarItemLinks* GetViewMenu() override;

  // IbifDesktop
  void SetFrameInfoText(const std::string& Text, const TbifFrameImages& Images) override;
  void FrameClosing(IbifExecutiveFrame* Frame, bool& CanClose) override;
  void SetFrameMenu(TpulActionList* Actions, int SelectedIndex) override;
  void FocusNavBar() override;
  IbifExecutiveFrame* GetCurrentFrame() override { return FCurrentFrame; }
  bool ShowFrame(IbifExecutiveFrame* Frame) override;
  void CreateExecutiveFrame(const std::string& ClassName, IbifExecutiveFrame*& Frame, TbifCreateFrameCallback Callback,
                            void* Data) override;
  bool CloseFrame(IbifExecutiveFrame* Frame) override;
  bool UpdateFrameInfo(IbifExecutiveFrame* Frame, bool RefreshActions) override;
  void RefreshActions() override;
  void MergeFrameActions(int Kind, TpulActionList* Actions) override;
  TpulBarPopupMenu* GetDocumentPopupMenu() override { return bpmDocument; }
  TbifNavBarGroup* FindDocumentGroup(QWidget* EditFrame) override;

  void OpenExecutive(TgarApplicationExecutive* Executive);
  void NavBarItemClick(QObject* Item);
  // Builds the navigation bar from the session's application tree.
  void BuildNavBar();
  // The welcome view while nothing is open on the main desktop.
  void ShowWelcomeView();
  void RemoveWelcomeView();
  bool CloseQuery() override;

protected:
  void resizeEvent(QResizeEvent* e) override;
  // Status tips of actions and controls go to bsHint.
  bool event(QEvent* e) override;
  // Mouse moves over the navigation menu also reach a page that follows the menu.
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  friend TbifDesktopForm* CreateDesktop(IbifExecutiveFrame* Frame, TbifDesktopForm* SourceForm);
  bool LeaveCurrent();
  void ShowCurrent();
  void ClearCurrent();
  void SetCurrent(IbifExecutiveFrame* Frame);
  void MoveToTaskBar(IbifExecutiveFrame* Frame);
  void HideCurrent();
  bool CloseCurrent();
  void ShowLastTask();
  void MoveCurrentTo(TbifDesktopForm* Other);
  void UpdateSystemButtons();
  void UpdateToolBars();
  void ApplyToolbarFlags(uint16_t Flags);
  void FrameGone(QWidget* Frame);
  void TaskGroupClick(TbifNavBarGroup* Group);
  void LayoutStatusBar();
  // The navigation column's width for the window's width and the links it shows.
  void ApplyNavigationWidth();
  void PlaceFrame(QWidget* Frame);
  void WatchNavigationMouse(QWidget* W);
  IbifNavigationMenuClient* NavigationMenuClient();
  bool FMainDesktop = false;
  QPointer<QWidget> FWelcomeView;
  std::unique_ptr<TbifExecutiveFrameStorage> FStorage;
  IbifExecutiveFrame* FCurrentFrame = nullptr;
  QPointer<QWidget> FCurrentWidget;
  QVBoxLayout* FWorkspaceLayout = nullptr;
  QHBoxLayout* FButtonsLayout = nullptr;
};

// Creates and shows a desktop; with Frame and SourceForm the source's current view moves into it.
TbifDesktopForm* CreateDesktop(IbifExecutiveFrame* Frame, TbifDesktopForm* SourceForm);
// The live desktops, in creation order.
std::vector<TbifDesktopForm*> GetDesktopForms();
// The class name of the welcome view the main desktop shows ("TbifWelcomeViewFrame"; empty:
// none). The agent client puts its own subclass here.
std::string& WelcomeViewClassName();
