/*
 * Builds the desktop window and switches its working frames: one at a time is current in the
 * workspace, while the others wait hidden behind task groups in the navigation column. Opening or
 * activating a frame first leaves the current one, then SetCurrent, PlaceFrame and ShowCurrent put
 * the new one on display and refill menus, bars and captions; ClearCurrent takes that display
 * state back. The frames live in the form's storage, from which a frame can move to another
 * desktop. A list of live forms lets a closing main desktop pass on its role. The welcome view
 * stands outside the storage and goes before a new frame opens.
 */
#include "framework/desktop/garDesktopClose.h"
#include "controls/pulUIText.h"
#include "framework/desktop/bifDesktopForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStatusTipEvent>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "framework/desktop/bifBrowserView.h"
#include "framework/desktop/bifExecEditFrame.h"
#include "framework/garAppEnvironment.h"
#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"
#include "controls/pulImageList.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStartTrace.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {

// The constructor appends to this list and the destructor erases from it, so the pointers in it
// belong to existing forms, in order of creation.
std::vector<TbifDesktopForm*>& LiveDesktops() {
  static std::vector<TbifDesktopForm*> List;
  return List;
}

// "Показывать недоступные объекты": without its read privilege the desktop hides what the user
// may not open.
const TGUID ViewInaccessableID = StringToGUID("{2DDE3A52-ADB6-43B9-A504-918EA42488C1}");

int TextWidth(QWidget* W, const QString& Text) { return W->fontMetrics().horizontalAdvance(Text); }

}  // namespace

// Returns a reference, so a caller can put another class name in place before the first desktop is
// created.
std::string& WelcomeViewClassName() {
  static std::string Name = "TbifWelcomeViewFrame";
  return Name;
}

// The result is a copy: forms may be created or closed while a caller walks it, but a pointer in
// it outlives its form.
std::vector<TbifDesktopForm*> GetDesktopForms() { return LiveDesktops(); }

// ---- creation -------------------------------------------------------------------------------------

TbifDesktopForm::TbifDesktopForm(QWidget* Owner) : TgarApplicationForm(Owner) {
  setObjectName("bifDesktopForm");
  setWindowTitle("Рабочее место турагенства");
  resize(1016, 642);  // its restored size: a desktop shows maximised
  LiveDesktops().push_back(this);
  FStorage = std::make_unique<TbifExecutiveFrameStorage>(this);
  // The storage reports a lost frame here, so that the form drops its pointers and the task group
  // that still names it.
  FStorage->OnFrameGone = [this](QWidget* F) { FrameGone(F); };

  auto* Root = new QVBoxLayout(this);
  Root->setContentsMargins(0, 0, 0, 0);
  Root->setSpacing(0);
  auto* Body = new QHBoxLayout();
  Body->setSpacing(0);
  Root->addLayout(Body, 1);

  // Left column: the navigation bar and the new-window link under it.
  pApplications = new QWidget(this);
  pApplications->setObjectName("pApplications");
  pApplications->setFixedWidth(169);
  auto* AL = new QVBoxLayout(pApplications);
  AL->setContentsMargins(0, 0, 0, 0);
  AL->setSpacing(0);
  bifNavBarFrame = TpulCustomFrame::Create<TbifNavBarFrame>(pApplications);
  AL->addWidget(bifNavBarFrame, 1);
  pTool = new QWidget(pApplications);
  pTool->setObjectName("pTool");
  pTool->setAttribute(Qt::WA_StyledBackground);
  pTool->setStyleSheet("#pTool{background:#6375d6;}");
  auto* TL = new QVBoxLayout(pTool);
  TL->setContentsMargins(0, 0, 0, 0);
  nbTool = new TbifNavBar(pTool);
  nbTool->setObjectName("nbTool");
  nbToolGroup1 = nbTool->AddGroup();
  nbToolGroup1->setObjectName("nbToolGroup1");
  nbToolGroup1->SetCaption("Новое окно");
  QFont F = nbToolGroup1->Header()->font();
  F.setBold(true);
  F.setUnderline(true);
  nbToolGroup1->Header()->setFont(F);
  // No frame is passed, so the new desktop takes nothing over and the current view stays in this
  // window.
  nbToolGroup1->OnHeaderClick = [this](TbifNavBarGroup*) { CreateDesktop(nullptr, this); };
  TL->addWidget(nbTool);
  AL->addWidget(pTool);
  Body->addWidget(pApplications);

  // Right: navigator strip, tool bars, the view.
  pWorkspace = new QWidget(this);
  pWorkspace->setObjectName("pWorkspace");
  pWorkspace->setAttribute(Qt::WA_StyledBackground);
  pWorkspace->setStyleSheet("#pWorkspace{background:#f4f6fa;}");
  FWorkspaceLayout = new QVBoxLayout(pWorkspace);
  FWorkspaceLayout->setContentsMargins(0, 0, 0, 0);
  FWorkspaceLayout->setSpacing(0);
  Body->addWidget(pWorkspace, 1);

  pNavigator = new QWidget(pWorkspace);
  pNavigator->setObjectName("pNavigator");
  pNavigator->setFixedHeight(29);
  pNavigator->setAttribute(Qt::WA_StyledBackground);
  pNavigator->setStyleSheet("#pNavigator{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:1 #dfe6f2);"
                            "border-bottom:1px solid #b7c3d8;}"
                            "QToolButton{border:none;font-weight:bold;color:#1c3f7a;padding:2px 6px;}");
  auto* NL = new QHBoxLayout(pNavigator);
  NL->setContentsMargins(4, 0, 4, 0);
  bApplicationItem = new QToolButton(pNavigator);
  bApplicationItem->setObjectName("bApplicationItem");
  bApplicationItem->setText("Список приложений");
  bApplicationItem->setToolTip("Список приложений");
  bApplicationItem->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bApplicationItem->setIconSize(QSize(24, 24));
  bApplicationItem->setEnabled(false);
  bFrameInfo = new QToolButton(pNavigator);
  bFrameInfo->setObjectName("bFrameInfo");
  bFrameInfo->setText("Осталось");
  bFrameInfo->setToolTip("Осталось");
  bFrameInfo->setEnabled(false);
  bFrameInfo->hide();
  NL->addWidget(bApplicationItem);
  NL->addStretch(1);
  NL->addWidget(bFrameInfo);
  FWorkspaceLayout->addWidget(pNavigator);

  pToolBar = new QWidget(pWorkspace);
  pToolBar->setObjectName("pToolBar");
  pToolBar->setFixedHeight(35);
  pToolBar->setAttribute(Qt::WA_StyledBackground);
  pToolBar->setStyleSheet("#pToolBar{background:#eef1f6;border-bottom:1px solid #c9d2e0;}");
  auto* BL = new QHBoxLayout(pToolBar);
  BL->setContentsMargins(2, 0, 2, 0);
  BL->setSpacing(0);
  pButtons = new QWidget(pToolBar);
  pButtons->setObjectName("pButtons");
  auto* PL = new QHBoxLayout(pButtons);
  PL->setContentsMargins(0, 0, 0, 0);
  PL->setSpacing(0);
  BL->addWidget(pButtons, 1);
  pSysButtons = new QWidget(pToolBar);
  pSysButtons->setObjectName("pSysButtons");
  auto* SL = new QHBoxLayout(pSysButtons);
  SL->setContentsMargins(3, 0, 3, 0);
  tbSysButtons = new QToolBar(pSysButtons);
  tbSysButtons->setObjectName("tbSysButtons");
  tbSysButtons->setIconSize(QSize(16, 16));
  SL->addWidget(tbSysButtons);
  BL->addWidget(pSysButtons);
  FWorkspaceLayout->addWidget(pToolBar);
  pToolBar->hide();

  lWorkspaceHint = new QLabel("Выберите пункт меню", pWorkspace);
  lWorkspaceHint->setObjectName("lWorkspaceHint");
  lWorkspaceHint->setAlignment(Qt::AlignCenter);
  lWorkspaceHint->setStyleSheet("color:#8090a8;font-size:14px;");
  FWorkspaceLayout->addWidget(lWorkspaceHint, 1);

  // Actions.
  auto Act = [](TpulActionList* List, const char* Name, const char* Caption, const char* Hint, int Image) {
    auto* A = new TpulAction(List);
    A->setObjectName(Name);
    A->SetCaption(Caption);
    if (Hint) A->SetHint(Hint);
    A->SetImageIndex(Image);
    A->SetDisableIfNoHandler(false);
    return A;
  };
  aNewWindow = Act(alApplication, "aNewWindow", "В отдельном окне", "Открыть в новом окне", 53);
  aHide = Act(alApplication, "aHide", "Свернуть", nullptr, 54);
  aApply = Act(alApplication, "aApply", "Применить", "Применить и закрыть", 55);
  aClose = Act(alApplication, "aClose", "Закрыть", nullptr, 56);
  aHideInaccessable = Act(alApplication, "aHideInaccessable", "Скрыть недоступное", nullptr, -1);
  aHideInaccessable->SetAutoCheck(true);
  alMenuActions = new TpulActionList(this);
  alMenuActions->setObjectName("alMenuActions");
  aDoMenuItemClick = Act(alMenuActions, "aDoMenuItemClick", "", nullptr, -1);

  // Here the current frame is passed and moves to the new window; without a current frame an empty
  // desktop opens.
  aNewWindow->OnExecute = [this](QObject*) { CreateDesktop(FCurrentFrame, this); };
  aHide->OnExecute = [this](QObject*) { HideCurrent(); };
  // The last waiting task comes forward only after a close that succeeded; a refusal leaves the
  // view where it is.
  aClose->OnExecute = [this](QObject*) {
    if (CloseCurrent()) ShowLastTask();
  };
  // The order of the tests matters: the view is closed only after Apply returned True, so a failed
  // Apply keeps it open.
  aApply->OnExecute = [this](QObject*) {
    if (FCurrentFrame && FCurrentFrame->Apply() && CloseCurrent()) ShowLastTask();
  };
  // Enabled only while the current frame hosts an edit frame that is being edited; a frame without
  // that interface leaves the action disabled.
  aApply->OnUpdate = [this](QObject*) {
    auto* Host = FCurrentFrame ? dynamic_cast<IbifEditFrameHost*>(FCurrentFrame) : nullptr;
    aApply->setEnabled(Host && Host->IsEditing());
  };
  // The menu links share this one action, so the clicked link has to travel in its bifSender
  // property; without a sender the click does nothing.
  aDoMenuItemClick->OnExecute = [this](QObject*) {
    if (auto* Sender = aDoMenuItemClick->property("bifSender").value<QObject*>()) NavBarItemClick(Sender);
  };
  // The system buttons carry their captions beside the window-frame pictures of the style.
  const QIcon SysIcons[4] = {style()->standardIcon(QStyle::SP_TitleBarNormalButton),
                             style()->standardIcon(QStyle::SP_TitleBarMinButton),
                             style()->standardIcon(QStyle::SP_DialogApplyButton),
                             style()->standardIcon(QStyle::SP_DialogCloseButton)};
  // QToolBar makes the button itself inside addAction, so the button can be named and styled only
  // afterwards, through widgetForAction.
  auto SysButton = [this](TpulAction* A, const char* Name, const QIcon& Icon) {
    tbSysButtons->addAction(A);
    auto* B = qobject_cast<QToolButton*>(tbSysButtons->widgetForAction(A));
    B->setObjectName(Name);
    A->setIcon(Icon);
    B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return B;
  };
  tbNewWindow = SysButton(aNewWindow, "tbNewWindow", SysIcons[0]);
  tbHide = SysButton(aHide, "tbHide", SysIcons[1]);
  tbApply = SysButton(aApply, "tbApply", SysIcons[2]);
  tbClose = SysButton(aClose, "tbClose", SysIcons[3]);

  // Bars: the view's own tool bar and the document bar items, then the status bar.
  CustomToolBar = bmApplication->AddBar("CustomToolBar");
  DocumentToolBar = bmApplication->AddBar("DocumentToolBar");
  bsiView = new TpulBarSubItem(this, bmApplication);
  bsiView->setObjectName("bsiView");
  bsiView->SetCaption("&Вид");
  bsiView->SetVisible(false);
  // The order of the names is the order of the buttons on the bar; a name for which BarButton
  // finds nothing is passed over.
  for (const char* B : {"bbDocumentNew", "bbDocumentOpen", "bbDocumentEdit", "bbDocumentSave", "bbDocumentCancel",
                        "bbDocumentDelete", "bbDocumentActions", "bbRefresh", "bbDocumentNewSub", "bbDocumentOpenSub",
                        "bbDocumentEditSub", "bbDocumentSaveSub", "bbDocumentCancelSub", "bbDocumentDeleteSub",
                        "bbCut", "bbCopy", "bbPaste", "bbPrint"})
    if (TpulBarButton* Btn = BarButton(B)) DocumentToolBar->ItemLinks()->Add(Btn);
  DocumentToolBar->ItemLinks()->Add(bsiService)->SetBeginGroup(true);
  DocumentToolBar->ItemLinks()->Add(bsiView);
  // The bars' buttons are made when the tool bar strip first shows (the first screen hides it).
  FButtonsLayout = PL;
  // The stretch keeps the buttons to the left: eventFilter later inserts the two bars before it,
  // at positions 0 and 1.
  PL->addStretch(1);
  pToolBar->installEventFilter(this);
  bsiService->SetVisible(false);

  StatusBar = bmApplication->AddBar("Status");
  bsHint = StatusBar->AddStatic(this, "bsHint", 500);
  bsUser = StatusBar->AddStatic(this, "bsUser", 160);
  bsServer = StatusBar->AddStatic(this, "bsServer", 200);
  bsLanguage = StatusBar->AddStatic(this, "bsLanguage", 40);
  bsLanguage->SetAction(aLanguageHint);
  Root->addWidget(StatusBar->Control(this));

  // What the form shows when created.
  ShowDesktopTitlePlaceAndUser(this, bsServer, bsUser, GetLanguage());
  aLanguageHint->Update();
  bifNavBarFrame->OnTaskGroupClick = [this](TbifNavBarGroup* G) { TaskGroupClick(G); };
  WatchNavigationMouse(bifNavBarFrame->nbMain);
  LayoutStatusBar();
}

// The form leaves the live list first, so nobody finds it during the teardown. The current pointer
// is dropped before the storage that holds its frame. The storage is reset in this body because
// the child widgets still exist here, and its OnFrameGone callback reaches the navigation bar.
TbifDesktopForm::~TbifDesktopForm() {
  auto& L = LiveDesktops();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  FCurrentFrame = nullptr;
  FStorage.reset();
}

TpulBarItemLinks* TbifDesktopForm::GetViewMenu() { return bsiView->ItemLinks(); }

// Looks for a reference desktop: the source form, else a visible main desktop, else the first
// visible one. If there is none, the new form becomes the main desktop. Frame only says whether to
// move a view; what moves is the current frame of the reference form. On an exception the
// half-built form is freed and the error goes on to the caller.
TbifDesktopForm* CreateDesktop(IbifExecutiveFrame* Frame, TbifDesktopForm* SourceForm) {
  TbifDesktopForm* Form = TpulForm::Create<TbifDesktopForm>();
  StartTraceStamp("desktop form");
  try {
    // Has to run before BuildNavBar, which reads the check state. The action is hidden as well, so
    // the user cannot switch the hiding off.
    if (!HasPrivileges(GetApplicationFramework(), ViewInaccessableID, spView, spView)) {
      Form->aHideInaccessable->setChecked(true);
      Form->aHideInaccessable->setVisible(false);
    }
    TbifDesktopForm* Ref = SourceForm;
    if (!Ref) {
      for (TgarApplicationForm* A : GetApplicationForms(true)) {
        auto* D = dynamic_cast<TbifDesktopForm*>(A);
        // The new form must not be taken as its own reference, or it would never become the main
        // desktop.
        if (!D || D == Form || !D->isVisible()) continue;
        if (D->IsMainDesktop()) {
          Ref = D;
          break;
        }
        // Only a fallback: the search goes on, because a main desktop later in the list is
        // preferred.
        if (!Ref) Ref = D;
      }
    }
    if (!Ref) Form->FMainDesktop = true;
    if (SourceForm) {
      // One title bar height to the right and down: a source at (100, 80) and a bar of 30 pixels
      // give (130, 110).
      const int Caption = Form->style()->pixelMetric(QStyle::PM_TitleBarHeight);
      Form->move(SourceForm->pos() + QPoint(Caption, Caption));
    }
    Form->BuildNavBar();
    StartTraceStamp("navigation bar");
    // Set as the window is shown: set in the constructor, the state did not outlive the building of the desktop.
    Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    Form->show();
    // Paints at once instead of waiting for the event loop, so the user sees the desktop before a
    // view is built or moved into it.
    Form->repaint();
    StartTraceStamp("desktop painted");
    if (Ref && Frame) Ref->MoveCurrentTo(Form);
    // Further windows get no welcome view; without a frame they show the hint label.
    if (Form->FMainDesktop && !Form->FCurrentFrame) Form->ShowWelcomeView();
  } catch (...) {
    Form->Free();
    throw;
  }
  return Form;
}

namespace {
// Its address, not its value, is passed to PostponeCall as the key of the call.
const char NavigationWidthCall = 0;  // the postponed fitting of the navigation column, once
}  // namespace

void TbifDesktopForm::BuildNavBar() {
  BuildApplicationNavigator(bifNavBarFrame, GetApplicationFramework(), aHideInaccessable->isChecked(),
                            aDoMenuItemClick);
  bifNavBarFrame->LayoutHeights();
  PostponeCall(this, [this] { ApplyNavigationWidth(); }, &NavigationWidthCall);
}

// ---- welcome view ---------------------------------------------------------------------------------

void TbifDesktopForm::ShowWelcomeView() {
  const std::string& ClassName = WelcomeViewClassName();
  // With an empty or unregistered class name there is no welcome view, and the hint label stays on
  // the screen.
  if (ClassName.empty() || !IsClassRegistered(ClassName)) return;
  QWidget* View = CreateRegisteredClass<QWidget, QWidget>(ClassName, this);
  if (!View) return;
  try {
    // DoCreate is the counterpart of BeforeDestruction in RemoveWelcomeView; a view that is not
    // such a frame goes without both.
    if (auto* F = dynamic_cast<TpulCustomFrame*>(View)) F->DoCreate();
    lWorkspaceHint->hide();
    PlaceFrame(View);
    if (auto* W = dynamic_cast<IbifWelcomeView*>(View)) {
      // The tool bar strip is hidden at the home page and shown on other pages. The handler is set
      // before GoHome, so it is in place for the first navigation too.
      W->SetNavigationEvent([this](bool AtHome) { pToolBar->setVisible(!AtHome); });
      W->SetPageURL(GetWelcomePageURL());
      CustomToolBar->ItemLinks()->Clear();
      if (TpulActionList* Tools = W->ToolActions())
        for (QAction* A : Tools->Actions())
          if (A->isVisible()) AddActionBarItem(CustomToolBar->ItemLinks(), A);
      CustomToolBar->Rebuild();
      // 8 is bit 3 alone: the custom bar with the view's own tools shows, and the document buttons
      // governed by the flags are hidden.
      ApplyToolbarFlags(8);
      W->GoHome();
    }
    pNavigator->hide();
    pSysButtons->hide();
    View->show();
    // Recorded last, so that after an exception, when the view is deleted, the member does not
    // point at it.
    FWelcomeView = View;
  } catch (...) {
    delete View;
    throw;
  }
}

// Does nothing without a welcome view, so callers need not ask first. The member is cleared before
// the widget is destroyed; code that runs during the teardown therefore already finds no welcome
// view.
void TbifDesktopForm::RemoveWelcomeView() {
  if (!FWelcomeView) return;
  QWidget* W = FWelcomeView;
  FWelcomeView = nullptr;
  W->hide();
  FWorkspaceLayout->removeWidget(W);
  // Must come before the delete, while the derived part of the frame still exists.
  if (auto* F = dynamic_cast<TpulCustomFrame*>(W)) F->BeforeDestruction();
  delete W;
  pSysButtons->show();
  pNavigator->show();
  CustomToolBar->ItemLinks()->Clear();
}

// ---- frames ---------------------------------------------------------------------------------------

void TbifDesktopForm::PlaceFrame(QWidget* Frame) {
  // Both steps are skipped when already done, so the method can be repeated for the same frame. Qt
  // hides a widget when its parent changes, so the frame has to be shown afterwards.
  if (Frame->parentWidget() != pWorkspace) Frame->setParent(pWorkspace);
  if (FWorkspaceLayout->indexOf(Frame) < 0) FWorkspaceLayout->addWidget(Frame, 1);
}

// The interface pointer and the widget pointer change together here. The hint label appears only
// when there is neither a frame nor a welcome view.
void TbifDesktopForm::SetCurrent(IbifExecutiveFrame* Frame) {
  FCurrentFrame = Frame;
  FCurrentWidget = Frame ? Frame->GetFrame() : nullptr;
  lWorkspaceHint->setVisible(!Frame && !FWelcomeView);
}

// Needs a current frame, as the pointer is used without a test: SetCurrent and PlaceFrame come
// first. The document, service and view actions are merged only for a TgarExecutiveFrame; other
// frames are shown without them.
void TbifDesktopForm::ShowCurrent() {
  QWidget* W = FCurrentFrame->GetFrame();
  W->show();
  UpdateActionsOf(W);
  if (auto* F = dynamic_cast<TgarCustomFrame*>(W)) F->ShowAndFocus();
  if (auto* E = dynamic_cast<TgarExecutiveFrame*>(W)) {
    MergeFrameActions(0, E->alDocument);
    MergeFrameActions(1, E->alService);
    MergeFrameActions(2, E->alView);
  }
  SetFrameMenu(FCurrentFrame->GetMenuActions(), -1);
  UpdateFrameInfo(FCurrentFrame, true);
  // Shown last: the first Show event makes the bars' controls in eventFilter, and by then their
  // links and flags are set.
  pToolBar->show();
}

// Takes the current view off the display but neither hides, closes nor deletes its widget; that is
// the caller's part. The widget may be gone already, hence the test before the cast. The
// navigation column goes back to the main menu.
void TbifDesktopForm::ClearCurrent() {
  if (auto* E = FCurrentWidget ? dynamic_cast<TgarExecutiveFrame*>(FCurrentWidget.data()) : nullptr) {
    ClearActionBarItems(E->alDocument);
    ClearActionBarItems(E->alService);
    ClearActionBarItems(E->alView);
  }
  SetCurrent(nullptr);
  bifNavBarFrame->ClearActiveMenu();
  bifNavBarFrame->ExpandMainMenu();
  pToolBar->hide();
  bApplicationItem->setText(QString());
  bApplicationItem->setIcon(QIcon());
  bApplicationItem->hide();
  bFrameInfo->hide();
  bsiService->SetVisible(false);
}

// Links frame and group in both directions: the frame keeps its group, and the group's bifFrame
// property names the frame's widget, by which FrameGone finds the group when the widget is lost.
void TbifDesktopForm::MoveToTaskBar(IbifExecutiveFrame* Frame) {
  TbifExctvFrameInfo Info;
  Frame->GetFrameInfo(Info);
  TbifNavBarGroup* G = bifNavBarFrame->AddTaskGroup(Info.Caption, Info.Images.ImageIndex, Info.HeaderStyle);
  G->setProperty("bifFrame", QVariant::fromValue<QObject*>(Frame->GetFrame()));
  Frame->SetTaskGroup(G);
  Frame->GetFrame()->hide();
}

// The frame goes to the task bar first, because ClearCurrent drops the pointer to it.
void TbifDesktopForm::HideCurrent() {
  if (!FCurrentFrame) return;
  MoveToTaskBar(FCurrentFrame);
  ClearCurrent();
}

// True means that the workspace is free, also when nothing was current. A refusal by the storage
// returns before ClearCurrent.
bool TbifDesktopForm::CloseCurrent() {
  if (!FCurrentFrame) return true;
  if (!FStorage->CloseFrame(FCurrentFrame)) return false;
  ClearCurrent();
  return true;
}

// Makes room for another view: a frame with KeepOnLeave moves to the task bar, any other is closed
// and may refuse. On False the callers give up the switch.
bool TbifDesktopForm::LeaveCurrent() {
  if (!FCurrentFrame) return true;
  if (FCurrentFrame->KeepOnLeave()) {
    HideCurrent();
    return true;
  }
  return CloseCurrent();
}

// Acts only on a free workspace, so it can be called after any close without pushing a current
// view aside.
void TbifDesktopForm::ShowLastTask() {
  if (FCurrentFrame) return;
  if (TbifNavBarGroup* G = bifNavBarFrame->LastTaskGroup())
    if (IbifExecutiveFrame* F = FStorage->FindFrameByTaskGroup(G)) ShowFrame(F);
}

// Postponed because ShowFrame removes the very group whose click is still being handled. The
// QPointer becomes null if the group is deleted in the meantime, and the call then does nothing.
void TbifDesktopForm::TaskGroupClick(TbifNavBarGroup* Group) {
  QPointer<TbifNavBarGroup> G = Group;
  PostponeCall(this, [this, G] {
    if (!G) return;
    if (IbifExecutiveFrame* F = FStorage->FindFrameByTaskGroup(G)) ShowFrame(F);
  });
}

// Never refuses; it only detaches the frame from the form: the display if the frame is current,
// and its task group, which the frame must then forget.
void TbifDesktopForm::FrameClosing(IbifExecutiveFrame* Frame, bool& CanClose) {
  CanClose = true;
  if (Frame == FCurrentFrame) ClearCurrent();
  if (TbifNavBarGroup* G = Frame->GetTaskGroup()) bifNavBarFrame->RemoveTaskGroup(G);
  Frame->SetTaskGroup(nullptr);
}

void TbifDesktopForm::FrameGone(QWidget* Frame) {
  // A current frame whose widget pointer has already become null counts as gone too.
  if (FCurrentWidget == Frame || (FCurrentFrame && !FCurrentWidget)) {
    FCurrentFrame = nullptr;
    ClearCurrent();
  }
  // A group whose property reads null has lost its widget and is removed as well. The loop stops
  // after one removal, since that changes the groups being walked.
  for (TbifNavBarGroup* G : bifNavBarFrame->nbTaskBar->Groups())
    if (G->property("bifFrame").value<QObject*>() == Frame || !G->property("bifFrame").value<QObject*>()) {
      bifNavBarFrame->RemoveTaskGroup(G);
      break;
    }
}

// Activates a frame of this form's storage and raises for a foreign one. True only if the frame
// has become current by this call: False when it already was, or when the current view refused to
// leave and the frame waits in the task bar instead.
bool TbifDesktopForm::ShowFrame(IbifExecutiveFrame* Frame) {
  bFrameInfo->hide();
  if (FStorage->IndexOfFrame(Frame) < 0) throw Exception("Невозможно активировать! Фрейм не найден в хранилище!");
  if (Frame == FCurrentFrame) return false;
  TbifNavBarGroup* Group = Frame->GetTaskGroup();
  // The frame's group counts only while the task bar still has it; otherwise MoveToTaskBar makes a
  // new one.
  if (Group && !bifNavBarFrame->nbTaskBar->HasGroup(Group)) Group = nullptr;
  if (!LeaveCurrent()) {
    if (!Group) MoveToTaskBar(Frame);
    return false;
  }
  SetCurrent(Frame);
  PlaceFrame(Frame->GetFrame());
  ShowCurrent();
  // The group is removed only after the frame is on display, so an exception on the way leaves the
  // group in place.
  if (Group) bifNavBarFrame->RemoveTaskGroup(Group);
  Frame->SetTaskGroup(nullptr);
  return true;
}

// Opens a new frame and returns it in Frame, which stays null when the current view refuses to
// leave or an exception passes. The callback runs when the frame is placed but not yet opened, the
// moment to hand it its data.
void TbifDesktopForm::CreateExecutiveFrame(const std::string& ClassName, IbifExecutiveFrame*& Frame,
                                           TbifCreateFrameCallback Callback, void* Data) {
  Frame = nullptr;
  // A view opened before the session's deferred loads ran finds their data.
  RunDeferredSessionLoads();
  RemoveWelcomeView();
  if (!LeaveCurrent()) return;
  IbifExecutiveFrame* New = FStorage->CreateFrame(ClassName);
  // Set before Open, so that calls the frame makes to the desktop while opening already find it
  // current.
  SetCurrent(New);
  try {
    QWidget* W = New->GetFrame();
    PlaceFrame(W);
    if (Callback) Callback(Data, New);
    if (auto* E = dynamic_cast<TgarCustomExecutiveFrame*>(W)) E->Open();
    ShowCurrent();
  } catch (...) {
    // Closing the frame may already have cleared the display, hence the comparison before clearing
    // it here.
    FStorage->CloseFrame(New);
    if (FCurrentFrame == New) ClearCurrent();
    throw;
  }
  Frame = New;
}

// False for a frame of another form or one that refuses to close. A waiting frame closes without
// touching the current view; after the current one the last task comes forward.
bool TbifDesktopForm::CloseFrame(IbifExecutiveFrame* Frame) {
  if (FStorage->IndexOfFrame(Frame) < 0) return false;
  if (!FStorage->CloseFrame(Frame)) return false;
  if (!FCurrentFrame) ShowLastTask();
  return true;
}

// Hands the current frame over without closing it: its widget changes parent and the other form's
// storage takes the frame. If a step raises, the frame is placed and shown here again before the
// error goes on.
void TbifDesktopForm::MoveCurrentTo(TbifDesktopForm* Other) {
  if (!FCurrentFrame || !Other) return;
  IbifExecutiveFrame* F = FCurrentFrame;
  QWidget* W = F->GetFrame();
  // Comes first, because ClearCurrent removes the action items of the frame that is still current
  // here.
  ClearCurrent();
  try {
    W->hide();
    FWorkspaceLayout->removeWidget(W);
    Other->RemoveWelcomeView();
    Other->PlaceFrame(W);
    FStorage->MoveFrameTo(F, Other->FStorage.get());
    Other->SetCurrent(F);
    Other->ShowCurrent();
  } catch (...) {
    PlaceFrame(W);
    SetCurrent(F);
    ShowCurrent();
    throw;
  }
  // The workspace here is empty now, so the last waiting task fills it.
  ShowLastTask();
}

// ---- frame info, menus and bars -------------------------------------------------------------------

void TbifDesktopForm::SetFrameInfoText(const std::string& Text, const TbifFrameImages& Images) {
  bFrameInfo->setVisible(!Text.empty());
  bFrameInfo->setText(UIText(Text));
  TpulImageList* L = Images.LargeImages;
  // An index below 0 or past the end of the list, or no list at all, gives an empty icon.
  bFrameInfo->setIcon(L && Images.ImageIndex >= 0 && Images.ImageIndex < L->Count()
                          ? QIcon(L->GetPixmap(Images.ImageIndex))
                          : QIcon());
  bFrameInfo->setFixedWidth(TextWidth(bFrameInfo, bFrameInfo->text()) + 16 + 5);
}

void TbifDesktopForm::SetFrameMenu(TpulActionList* Actions, int SelectedIndex) {
  // A view without menu actions leaves the navigation column as it is, with the main menu open.
  if (!HasActions(Actions)) return;
  bifNavBarFrame->CollapseMainMenu();
  bifNavBarFrame->SetActiveMenu(Actions);
  if (FCurrentFrame) {
    if (IbifNavigationMenuClient* C = NavigationMenuClient()) C->SetNavigationMenuGroup(bifNavBarFrame->nbgActiveMenu);
    bifNavBarFrame->SetActiveMenuCaption(FCurrentFrame->GetCaption());
    bifNavBarFrame->nbgActiveMenu->SetSelectedLinkIndex(SelectedIndex);
  }
}

void TbifDesktopForm::FocusNavBar() {
  if (bifNavBarFrame->isEnabled() && bifNavBarFrame->isVisible()) bifNavBarFrame->setFocus();
}

// Reads the frame's caption, hint and picture anew and writes them where the frame is seen: in the
// navigator strip if it is current, in its task group if it has one. A frame outside this form's
// storage is ignored.
bool TbifDesktopForm::UpdateFrameInfo(IbifExecutiveFrame* Frame, bool RefreshActions_) {
  if (!Frame || FStorage->IndexOfFrame(Frame) < 0) return false;
  TbifExctvFrameInfo Info;
  Frame->GetFrameInfo(Info);
  if (Frame == FCurrentFrame) {
    bApplicationItem->setText(UIText(Info.Caption));
    TpulImageList* L = bifNavBarFrame->nbMenu->LargeImages() ? bifNavBarFrame->nbMenu->LargeImages()
                                                                 : bifNavBarFrame->nbMenu->SmallImages();
    bApplicationItem->setIcon(L && Info.Images.ImageIndex >= 0 && Info.Images.ImageIndex < L->Count()
                                  ? QIcon(L->GetPixmap(Info.Images.ImageIndex))
                                  : QIcon());
    bApplicationItem->setVisible(!Info.Caption.empty() || Info.Images.ImageIndex >= 0);
    bApplicationItem->setFixedWidth(TextWidth(bApplicationItem, bApplicationItem->text()) + 40 + 5);
    bFrameInfo->setText(UIText(Info.Hint));
    bFrameInfo->setVisible(!Info.Hint.empty());
    bifNavBarFrame->SetActiveMenuCaption(Info.Caption);
  }
  if (TbifNavBarGroup* G = Frame->GetTaskGroup())
    bifNavBarFrame->UpdateTaskGroup(G, Info.Caption, Info.Images.ImageIndex, Info.HeaderStyle);
  if (Frame == FCurrentFrame && RefreshActions_) RefreshActions();
  return false;
}

void TbifDesktopForm::RefreshActions() {
  UpdateSystemButtons();
  UpdateToolBars();
}

void TbifDesktopForm::UpdateSystemButtons() {
  // A bit mask, one bit for each button; no current frame counts as 0 and hides all four.
  const uint8_t B = FCurrentFrame ? FCurrentFrame->GetSystemButtons() : 0;
  aNewWindow->setVisible(B & sbNewWindow);
  aHide->setVisible(B & sbHide);
  aApply->setVisible(B & sbApply);
  aClose->setVisible(B & sbClose);
  // The strip takes the width its visible buttons need.
  tbSysButtons->adjustSize();
  pSysButtons->setVisible(true);
}

// The links are cleared first, so nothing of the former view remains. Tool actions that are
// invisible at this moment get no button until the next refresh.
void TbifDesktopForm::UpdateToolBars() {
  CustomToolBar->ItemLinks()->Clear();
  if (FCurrentFrame) {
    if (TpulActionList* Tools = FCurrentFrame->GetToolActions())
      for (QAction* A : Tools->Actions())
        if (A->isVisible()) AddActionBarItem(CustomToolBar->ItemLinks(), A);
  }
  CustomToolBar->Rebuild();
  ApplyToolbarFlags(FCurrentFrame ? FCurrentFrame->GetToolbarFlags() : 0);
}

// Later calls override earlier ones, so their order decides. For example 0x90 (bits 4 and 7): bit
// 4 shows New, Save and Cancel, then New is hidden again, and bit 7 adds Open, Edit, Delete,
// Actions and Refresh, with Print following; the custom bar, which needs bit 3, stays hidden.
void TbifDesktopForm::ApplyToolbarFlags(uint16_t Flags) {
  auto Bit = [Flags](int N) { return (Flags & (1u << N)) != 0; };
  auto Show = [this](std::initializer_list<const char*> Names, bool Visible) {
    for (const char* N : Names)
      if (TpulBarButton* B = BarButton(N)) B->SetVisible(Visible);
  };
  CustomToolBar->SetVisible(false);
  CustomToolBar->SetVisible(Bit(3));
  DocumentToolBar->SetVisible(true);
  Show({"bbDocumentNew", "bbDocumentOpen", "bbDocumentEdit", "bbDocumentSave", "bbDocumentCancel", "bbDocumentDelete",
        "bbDocumentActions", "bbRefresh"},
       Bit(0));
  Show({"bbDocumentNew", "bbDocumentSave", "bbDocumentCancel"}, Bit(4));
  Show({"bbCut", "bbCopy", "bbPaste"}, Bit(2));
  Show({"bbDocumentNewSub", "bbDocumentOpenSub", "bbDocumentEditSub", "bbDocumentSaveSub", "bbDocumentCancelSub",
        "bbDocumentDeleteSub"},
       Bit(1));
  // Hides New whatever bits 0 and 4 said; only bit 6 brings it back.
  Show({"bbDocumentNew"}, false);
  Show({"bbDocumentOpen"}, Bit(5));
  if (Bit(6)) Show({"bbDocumentNew"}, true);
  Show({"bbDocumentOpen", "bbDocumentEdit", "bbDocumentDelete", "bbDocumentActions", "bbRefresh"}, Bit(7));
  // Bit 8 only adds: it shows the button when bit 7 is not set, and never hides it.
  if (Bit(8)) Show({"bbDocumentActions"}, true);
  Show({"bbPrint"}, Bit(0) || Bit(7));
  DocumentToolBar->Rebuild();
}

// Kind 0 fills the popup of document actions, 1 the service menu, 2 the view menu; other values
// are ignored. For kind 0 a null list just empties the popup.
void TbifDesktopForm::MergeFrameActions(int Kind, TpulActionList* Actions) {
  switch (Kind) {
    case 0:
      bpmDocumentActions->ItemLinks()->Clear();
      if (Actions)
        for (QAction* A : Actions->Actions())
          if (TpulBarItemLink* L = AddActionBarItem(bpmDocumentActions->ItemLinks(), A)) L->Item()->SetCategory(0);
      break;
    case 1:
      MergeServiceActions(Actions, false);
      break;
    case 2:
      MergeViewActions(Actions, false);
      bsiView->SetVisible(bsiView->ItemLinks()->Count() > 0);
      break;
    default:
      break;
  }
}

// Finds the document page that holds this edit frame. A page without a task group is not waiting
// in the task bar, so the active menu group stands for it. Null if no stored page holds the frame.
TbifNavBarGroup* TbifDesktopForm::FindDocumentGroup(QWidget* EditFrame) {
  for (int i = 0; i < FStorage->Count(); ++i)
    if (auto* Page = dynamic_cast<TbifExecutiveEditFrame*>(FStorage->Frames(i)))
      if (Page->EditFrame() == EditFrame)
        return Page->GetTaskGroup() ? Page->GetTaskGroup() : bifNavBarFrame->nbgActiveMenu;
  return nullptr;
}

// ---- navigation -----------------------------------------------------------------------------------

void TbifDesktopForm::NavBarItemClick(QObject* Item) {
  // The cast is unchecked, so the objects behind the links have to be application items. A null
  // object, or an item that is no executive, opens nothing.
  auto* Obj = static_cast<TgarApplicationItem*>(bifNavBarFrame->ObjectOfComponent(Item));
  if (auto* E = dynamic_cast<TgarApplicationExecutive*>(Obj)) OpenExecutive(E);
}

// Keeps to one frame for each class in a desktop: if the storage already holds one, it is
// activated instead of creating a second.
void TbifDesktopForm::OpenExecutive(TgarApplicationExecutive* Executive) {
  if (!Executive) return;
  if (IbifExecutiveFrame* Held = FStorage->FindFrameByClassName(RegisteredClassName(Executive->ExecutiveFrame()))) {
    ShowFrame(Held);
    return;
  }
  IbifExecutiveFrame* New = nullptr;
  CreateExecutiveFrame(Executive->ExecutiveFrame(), New,
                       [Executive](void*, IbifExecutiveFrame* F) {
                         // Runs before the frame opens; a frame that already has its executive
                         // keeps it.
                         if (auto* E = dynamic_cast<TgarCustomExecutiveFrame*>(F->GetFrame()))
                           if (!E->ApplicationExecutive()) E->SetApplicationExecutive(Executive);
                       },
                       nullptr);
}

// ---- closing and layout ---------------------------------------------------------------------------

bool TbifDesktopForm::CloseQuery() {
  if (!TgarApplicationForm::CloseQuery()) return false;
  // With FClosing set, neither the question to the user nor the closing of the frames is repeated.
  if (FClosing) return true;
  TbifDesktopForm* Other = FindOtherDesktop(LiveDesktops(), static_cast<const TbifDesktopForm*>(this));
  bool CanClose = AskDesktopClose(FMainDesktop, Other != nullptr);
  if (CanClose) {
    // A frame that refuses to close keeps the whole desktop open.
    CanClose = FStorage->CloseAllFrames();
    if (CanClose) {
      // The main role passes to another desktop before this one goes; the "or" keeps the role if
      // the other already has it.
      if (Other) Other->FMainDesktop = Other->FMainDesktop || FMainDesktop;
      EndControlUpdate(this, true);
    }
  }
  return CanClose;
}

// Null unless the current frame is a document page whose edit frame implements the interface. A
// dynamic_cast of a null pointer gives null, so no current frame needs no test of its own.
IbifNavigationMenuClient* TbifDesktopForm::NavigationMenuClient() {
  auto* Page = dynamic_cast<TbifExecutiveEditFrame*>(FCurrentFrame);
  return Page ? dynamic_cast<IbifNavigationMenuClient*>(Page->EditFrame()) : nullptr;
}

// Without mouse tracking Qt reports moves only while a button is held. Each child gets its own
// mouse events, so the filter goes on all descendants; installing it again on the same widget does
// not double it.
void TbifDesktopForm::WatchNavigationMouse(QWidget* W) {
  // Items come and go with the menu: every new child is watched too.
  W->setMouseTracking(true);
  W->installEventFilter(this);
  for (QWidget* C : W->findChildren<QWidget*>()) {
    C->setMouseTracking(true);
    C->installEventFilter(this);
  }
}

// Watches the tool bar strip, whose first Show makes the bar controls, and the navigation widgets,
// whose new children are watched and whose mouse moves are passed on to the current document. It
// consumes nothing itself; the base class decides the result.
bool TbifDesktopForm::eventFilter(QObject* Watched, QEvent* e) {
  if (Watched == pToolBar) {
    if (e->type() == QEvent::Show && !DocumentToolBar->HasControl()) {
      FButtonsLayout->insertWidget(0, DocumentToolBar->Control(pButtons));
      FButtonsLayout->insertWidget(1, CustomToolBar->Control(pButtons));
    }
  } else if (e->type() == QEvent::ChildAdded) {
    // ChildAdded can arrive while the child is still being constructed, so the code relies on
    // nothing beyond its being a QWidget.
    if (QObject* C = static_cast<QChildEvent*>(e)->child(); C && C->isWidgetType())
      WatchNavigationMouse(static_cast<QWidget*>(C));
  } else if (e->type() == QEvent::MouseMove && Watched->isWidgetType()) {
    if (IbifNavigationMenuClient* Client = NavigationMenuClient())
      if (QWidget* Target = Client->GetNavigationMouseControl()) {
        auto* M = static_cast<QMouseEvent*>(e);
        // The two widgets have different origins, so the position goes through screen coordinates:
        // a cursor at (300, 200) over a target whose origin is at (220, 100) becomes (80, 100).
        const QPointF At = Target->mapFromGlobal(M->globalPosition());
        QMouseEvent Moved(QEvent::MouseMove, At, M->scenePosition(), M->globalPosition(), M->button(), M->buttons(),
                          M->modifiers());
        // QWidget declares event as protected but QObject has it public, hence the cast. The
        // direct call also passes by the event filters of the target.
        static_cast<QObject*>(Target)->event(&Moved);
      }
  }
  return TgarApplicationForm::eventFilter(Watched, e);
}

// Qt sends status tips up the parent chain; returning True ends the way here, with the text in the
// hint panel. An empty tip clears the panel.
bool TbifDesktopForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    bsHint->SetCaption(CleanHintText(static_cast<QStatusTipEvent*>(e)->tip().toStdString()));
    return true;
  }
  return TgarApplicationForm::event(e);
}

void TbifDesktopForm::resizeEvent(QResizeEvent* e) {
  TgarApplicationForm::resizeEvent(e);
  ApplyNavigationWidth();
  LayoutStatusBar();
  // Postponed so that the heights are computed after the layouts have given the navigation column
  // its new size.
  PostponeCall(this, [this] { bifNavBarFrame->LayoutHeights(); }, this);
}

void TbifDesktopForm::ApplyNavigationWidth() {
  // 169 pixels in a narrow window, 220 in a wide one; a narrow column still shows its links whole
  // when the system's font needs more room (up to the wide width).
  const int Narrow = std::clamp(bifNavBarFrame->LinksWidth(), 169, 220);
  // A window of 810 pixels still counts as narrow: links that need 190 get 190 there and 220 from
  // 811 on, while links that need 150 get 169.
  pApplications->setFixedWidth(width() <= 810 ? Narrow : 220);
}

void TbifDesktopForm::LayoutStatusBar() {
  if (!StatusBar->Visible()) return;
  // The hint panel takes what the others leave: with panels of 160, 200 and 40 in a window of 1016
  // that is 1016 - 400 - 24 = 592. Below a width of 474 the minimum of 50 applies.
  const int W = width() - bsUser->Width() - bsServer->Width() - bsLanguage->Width() - 24;
  bsHint->SetWidth(std::max(50, W));
}
