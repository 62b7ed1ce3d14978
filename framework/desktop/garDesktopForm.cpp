/*
 * Builds the classic desktop window and keeps its tree, history and workspace in step. Selecting a
 * tree node closes the current frame, opens the one that belongs to the node's application item
 * and adds a bookmark to the history; shortcuts, folder frames, bookmarks and profiles reach this
 * path through SelectNode. Nodes and shortcuts hold plain pointers to application items, and
 * bookmarks hold plain pointers to nodes, so a node must be released from the history before it is
 * deleted. FSuppressTreeChanges mutes the selection handler while code rearranges the tree. One
 * desktop is the main one: it alone edits and saves favourites, and it passes that role on when it
 * closes.
 */
#include "framework/desktop/garDesktopClose.h"

#include "framework/desktop/bifDesktopTree.h"
#include "controls/pulUIText.h"
#include "framework/desktop/garDesktopForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/desktop/garAddShortcutDlg.h"
#include "framework/garAppEnvironment.h"
#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "framework/desktop/garDesktopProfile.h"
#include "framework/ui/garExctvFrame.h"
#include "framework/desktop/garFolderFrame.h"
#include "framework/garProfileManager.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulAboutDlg.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExcepts.h"
#include "controls/pulImageList.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSerialize.h"
#include "controls/pulShellUtils.h"
#include "framework/desktop/pulSideBar.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {

// The classic desktops in order of creation; the constructor adds a window and the destructor
// removes it. The list doesn't own them. CloseQuery searches it for another visible desktop.
std::vector<TgarDesktopForm*>& Live() {
  static std::vector<TgarDesktopForm*> List;
  return List;
}

// "Показывать недоступные объекты": whoever may read it may choose to see what he cannot open.
const TGUID ViewInaccessableID = StringToGUID("{2DDE3A52-ADB6-43B9-A504-918EA42488C1}");
// Node data: the application item, its image index, whether it is inaccessible.
constexpr int ItemRole = Qt::UserRole, ImageRole = Qt::UserRole + 1, InaccessibleRole = Qt::UserRole + 2;

// Two kinds can be hidden: a view item by its own flag or by a rule on its name, and a link by its
// flag. Other items count as shown. The tree builder asks before visiting a child, so a hidden
// item takes its whole subtree with it.
bool IsHiddenItem(const TgarApplicationItem* Item) {
  if (auto* V = dynamic_cast<const TgarApplicationViewTreeItem*>(Item)) return V->Hidden() || IsDesktopViewHiddenByRule(V->Name());
  if (auto* L = dynamic_cast<const TgarApplicationLink*>(Item)) return L->Hidden();
  return false;
}

// Decides what gets a node of its own. Other allowed items are mere containers whose children move
// up to the nearest node above.
bool IsViewItem(const TgarApplicationItem* Item) {
  return dynamic_cast<const TgarApplicationViewTreeItem*>(Item) || dynamic_cast<const TgarApplicationViewTree*>(Item);
}

// Only the item itself counts, not its parents.
bool IsInaccessible(const TgarApplicationItem* Item) { return Item->IsSecurityObject() && !Item->IsGranted(spView); }

// An index outside the list, such as the -1 of an item without an image, gives an empty icon
// rather than a failed lookup.
QIcon SmallIcon(int Index) {
  TpulImageList* L = DesktopImages()->ilSmallIcons;
  return Index >= 0 && Index < L->Count() ? QIcon(L->GetPixmap(Index)) : QIcon();
}

QIcon LargeIcon(int Index) {
  TpulImageList* L = DesktopImages()->ilLargeIcons;
  return Index >= 0 && Index < L->Count() ? QIcon(L->GetPixmap(Index)) : QIcon();
}

// The tree's nodes below Parent, from the application tree as the navigation bar visits it.
struct TTreeBuilder {
  // The state of the "hide inaccessible" action when the build starts; the finished tree must be
  // rebuilt when it changes.
  bool HideInaccessible;

  void VisitChildren(TgarApplicationItem* Item, QTreeWidgetItem* Parent) {
    for (int i = 0; i < Item->GetTreeChildCount(); ++i)
      if (TgarApplicationItem* C = Item->GetTreeChild(i); !IsHiddenItem(C)) Visit(C, Parent);
  }

  // Three cases: a link is replaced by what it points to, a view item becomes a node with its
  // children below it, and a container leaves no trace of its own but hands Parent on to its
  // children.
  void Visit(TgarApplicationItem* Item, QTreeWidgetItem* Parent) {
    if (auto* L = dynamic_cast<TgarApplicationLink*>(Item)) {
      // The target of a link is visited without the IsHiddenItem test of VisitChildren, so a link
      // that leads to a hidden link is stopped here. A link without a target adds nothing.
      if (L->Hidden() || !L->Link()) return;
      // Such a link stands for the target's children, which are put straight under Parent; the
      // target itself gets no node.
      if (L->LinkChildren()) {
        for (TgarApplicationItem* C : L->Link()->GetChildren())
          if (!IsHiddenItem(C)) Visit(C, Parent);
      } else {
        // The target appears here as well as at its own place, so one application item can have
        // several nodes. FindNode returns the first of them.
        Visit(L->Link(), Parent);
      }
      return;
    }
    if (IsViewItem(Item)) {
      const bool Inaccessible = IsInaccessible(Item);
      // Leaving here drops the subtree too: a child the user may open isn't shown below a parent
      // he may not.
      if (Inaccessible && HideInaccessible) return;
      auto* Node = new QTreeWidgetItem(Parent, QStringList(UIText(Item->Caption())));
      const int Image = Item->GetDefaultImageIndex();
      Node->setIcon(0, SmallIcon(Image));
      // The item is kept as a number made from its address and is not owned. The application tree
      // has to outlive the nodes; NodeItem turns the number back into a pointer.
      Node->setData(0, ItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(Item)));
      Node->setData(0, ImageRole, Image);
      Node->setData(0, InaccessibleRole, Inaccessible);
      Node->setToolTip(0, UIText(Item->Description().empty() ? Item->Caption() : Item->Description()));
      // A greyed node can still be selected; OpenItem checks the view right again before it makes
      // a frame.
      if (Inaccessible) Node->setForeground(0, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
      VisitChildren(Item, Node);
      return;
    }
    // The framework, trees and tree items may be containers. Another class here is a mistake in
    // the program's item tree, and the exception ends the build; BuildTree restores its flags and
    // passes it on.
    if (!dynamic_cast<TgarApplicationTreeItem*>(Item) && !dynamic_cast<TgarApplicationTree*>(Item) &&
        !dynamic_cast<TgarCustomApplicationFramework*>(Item))
      throw Exception(
          "Элементами списка приложений могут быть только наследники от TgarApplicationTreeItem или TgarApplicationTree");
    VisitChildren(Item, Parent);
  }
};

// clone copies a node with its data and its whole subtree, so the new nodes refer to the same
// application items. addChild hands them to the new parent.
void CopyChildren(const QTreeWidgetItem* From, QTreeWidgetItem* To) {
  for (int i = 0; i < From->childCount(); ++i) To->addChild(From->child(i)->clone());
}

// Walks up from the node and puts each parent's text in front. A node "Счета" under "Бухгалтерия"
// gives "Рабочий стол\Бухгалтерия\Счета", as the root is part of the path.
std::string NodePath(const QTreeWidgetItem* Node) {
  std::string Path;
  for (const QTreeWidgetItem* N = Node; N; N = N->parent())
    Path = N->text(0).toStdString() + (Path.empty() ? "" : "\\" + Path);
  return Path;
}

}  // namespace

// The caller gets a copy of the list, so it can go through it while windows open or close; the
// pointers in it are still the live windows.
std::vector<TgarDesktopForm*> GetClassicDesktops() { return Live(); }

bool ClassicDesktopChosen() {
  constexpr std::string_view Key = "Software\\Velmar\\voyadesk";
  // The machine's value serves as the default for the user's. With 1 for the machine and 0 for the
  // user the answer is no; with neither present it is no as well, and a value other than 1 counts
  // as no.
  const int32_t Machine = RegReadIntegerDef(HKEY_LOCAL_MACHINE, Key, "ClassicDesktop", 0);
  return RegReadIntegerDef(HKEY_CURRENT_USER, Key, "ClassicDesktop", Machine) == 1;
}

// ---- bookmarks ------------------------------------------------------------------------------------

void TgarDesktopBookmark::ReleaseObject(const void* Object) {
  // A bookmark can't outlive its node, so it deletes itself when that node is released. Its
  // members are gone after that, hence the immediate return.
  if (Object == FNode) {
    delete this;
    return;
  }
  TpulNavigationBookmark::ReleaseObject(Object);
}

void TgarDesktopBookmark::GetCaption(std::string& Text) { Text = NodePath(FNode); }

// Equality is by node, not by application item: two nodes that links made for the same item are
// different places in the history.
bool TgarDesktopBookmark::IsEqual(TpulNavigationBookmark* Other) {
  auto* B = dynamic_cast<TgarDesktopBookmark*>(Other);
  return B && B->FNode == FNode;
}

// Fails when the current frame refuses to close, since SelectNode then leaves the selection where
// it was.
bool TgarDesktopBookmark::GoTo() { return FDesktop->SelectNode(FNode); }

// ---- creation -------------------------------------------------------------------------------------

TgarDesktopForm::TgarDesktopForm(QWidget* Owner) : TgarApplicationForm(Owner) {
  setObjectName("garDesktopForm");
  setWindowTitle("Рабочий стол");
  resize(1000, 680);
  Live().push_back(this);
  FHistory = std::make_unique<TpulNavigationHistory>(10);

  auto* Root = new QVBoxLayout(this);
  Root->setContentsMargins(0, 0, 0, 0);
  Root->setSpacing(0);
  // The actions come before the widgets because the navigator buttons and the menus bind to them.
  // Their handlers use widgets that don't exist yet, which is fine as they read the members when
  // they run.
  CreateActions();

  // The navigator: back, forward, up and the applications-list button.
  pNavigator = new QWidget(this);
  pNavigator->setObjectName("pNavigator");
  pNavigator->setAttribute(Qt::WA_StyledBackground);
  pNavigator->setStyleSheet("#pNavigator{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:1 #dfe6f2);"
                            "border-bottom:1px solid #b7c3d8;}");
  auto* NL = new QHBoxLayout(pNavigator);
  NL->setContentsMargins(4, 2, 4, 2);
  NL->setSpacing(2);
  // Without an action the button stays plain and its click has to be connected separately, as for
  // the applications list below.
  auto NavButton = [this, NL](const char* Name, QAction* A) {
    auto* B = new QToolButton(pNavigator);
    B->setObjectName(Name);
    if (A) B->setDefaultAction(A);
    B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B->setAutoRaise(true);
    NL->addWidget(B);
    return B;
  };
  aBack->SetCaption("&Назад");
  aBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  aForward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  aUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  bBack = NavButton("bBack", aBack);
  bForward = NavButton("bForward", aForward);
  bForward->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bUp = NavButton("bUp", aUp);
  bUp->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // This spacer must stay directly before bApplicationItem: the splitter handler below finds it as
  // the layout item just ahead of that button and changes its width.
  NL->addSpacing(2);
  bApplicationItem = NavButton("bApplicationItem", nullptr);
  bApplicationItem->setText("Список приложений");
  bApplicationItem->setToolTip("Список приложений");
  bApplicationItem->setIcon(LargeIcon(3));
  bApplicationItem->setIconSize(QSize(24, 24));
  QFont BF = bApplicationItem->font();
  BF.setBold(true);
  bApplicationItem->setFont(BF);
  connect(bApplicationItem, &QToolButton::clicked, this, [this] { ApplicationsTemporary(true); });
  NL->addStretch(1);

  // Favourites, applications list, workspace.
  spMain = new QSplitter(Qt::Horizontal, this);
  spMain->setObjectName("spMain");
  spMain->setChildrenCollapsible(false);
  sbFavorites = new TpulSideBar(spMain);
  sbFavorites->setObjectName("sbFavorites");
  sbFavorites->SetImages(DesktopImages()->ilLargeIcons, DesktopImages()->ilSmallIcons);
  sbFavorites->setFont(font());
  // The shortcut's Tag is an application item. When this window's tree has no node for it, for
  // instance because inaccessible items are hidden, the click does nothing.
  sbFavorites->OnItemClick = [this](TpulSideBarItem* I) {
    if (QTreeWidgetItem* N = FindNode(static_cast<TgarApplicationItem*>(I->Tag))) SelectNode(N);
  };
  sbFavorites->OnContextPopup = [this](TpulSideBarGroup* G, TpulSideBarItem* I, const QPoint& At) {
    SideBarPopup(G, I, At);
  };
  sbFavorites->OnDrop = [this](const QMimeData* Data, int Index) { return DropOnSideBar(Data, Index); };
  SetScreenCursorImage(1041, QCursor(Qt::DragMoveCursor));  // the side bar's drag cursor

  pApplications = new QWidget(spMain);
  pApplications->setObjectName("pApplications");
  auto* AL = new QVBoxLayout(pApplications);
  AL->setContentsMargins(0, 0, 0, 0);
  AL->setSpacing(0);
  auto* Title = new QWidget(pApplications);
  auto* TL = new QHBoxLayout(Title);
  TL->setContentsMargins(4, 2, 2, 2);
  lApplications = new QLabel("Список приложений", Title);
  lApplications->setObjectName("lApplications");
  bCloseApplications = new QToolButton(Title);
  bCloseApplications->setObjectName("bCloseApplications");
  bCloseApplications->setAutoRaise(true);
  bCloseApplications->setIconSize(QSize(10, 10));
  bCloseApplications->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  // The button has two meanings, and ApplicationsTemporary switches its icon to match: on a list
  // opened for a moment it pins the list, on a pinned one it hides it.
  connect(bCloseApplications, &QToolButton::clicked, this, [this] {
    if (FApplicationsTemporary)
      ApplicationsTemporary(false);  // pinned
    else
      SetApplicationsVisible(false);
  });
  TL->addWidget(lApplications, 1);
  TL->addWidget(bCloseApplications);
  AL->addWidget(Title);
  tvApplications = new QTreeWidget(pApplications);
  tvApplications->setObjectName("tvApplications");
  tvApplications->setHeaderHidden(true);
  tvApplications->setIconSize(QSize(16, 16));
  tvApplications->setDragEnabled(true);
  tvApplications->setDragDropMode(QAbstractItemView::DragOnly);
  // The tree's own focus-out event is what eventFilter waits for to hide a temporary list.
  tvApplications->installEventFilter(this);
  tvApplications->viewport()->installEventFilter(this);
  tvApplications->setMouseTracking(IsShellSingleClick());  // hot tracking in single-click mode
  AL->addWidget(tvApplications, 1);
  // The root node is made once and stays as long as the window; rebuilding the tree replaces just
  // its children. Its item is zero, so NodeItem gives null and OpenItem shows the start-up frame.
  auto* Top = new QTreeWidgetItem(tvApplications, QStringList("Рабочий стол"));
  Top->setIcon(0, SmallIcon(3));
  Top->setData(0, ItemRole, QVariant::fromValue(quintptr(0)));
  Top->setData(0, ImageRole, 3);
  connect(tvApplications, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Now, QTreeWidgetItem* Before) {
            // Skips changes made by code that has muted the handler, and a return to the node that
            // is already open.
            if (FSuppressTreeChanges || Now == FSelected) return;
            // Changing: allowed only when the current frame closes.
            SetTemporaryCursor(crHourGlass);
            // The tree has already moved on when this runs, so a refusal means putting the old
            // node back. The flag keeps that step from entering this handler again.
            if (FSelected && !CloseCurrentFrame()) {
              FSuppressTreeChanges = true;
              tvApplications->setCurrentItem(Before ? Before : FSelected);
              FSuppressTreeChanges = false;
              return;
            }
            // Set before the frame is opened, so SelectNode reports success by comparing FSelected
            // even if opening the frame then fails.
            FSelected = Now;
            NodeChanged(Now);
          });

  auto* Right = new QWidget(spMain);
  auto* RL = new QVBoxLayout(Right);
  RL->setContentsMargins(0, 0, 0, 0);
  pWorkspace = new QWidget(Right);
  pWorkspace->setObjectName("pWorkspace");
  pWorkspace->setAutoFillBackground(true);
  FWorkspaceLayout = new QVBoxLayout(pWorkspace);
  FWorkspaceLayout->setContentsMargins(0, 0, 0, 0);
  RL->addWidget(pWorkspace);
  spMain->addWidget(sbFavorites);
  spMain->addWidget(pApplications);
  spMain->addWidget(Right);
  // The workspace is the third part and the one with a stretch factor, so it takes the extra width
  // when the window grows.
  spMain->setStretchFactor(2, 1);
  spMain->setSizes({150, 220, 600});
  spFavorites = spMain->handle(1);
  spFavorites->setObjectName("spFavorites");
  spApplications = spMain->handle(2);
  spApplications->setObjectName("spApplications");
  connect(spMain, &QSplitter::splitterMoved, this, [this] {
    // The list button follows the favourites' edge while it stays right of bUp.
    const int Edge = sbFavorites->isVisible() ? sbFavorites->width() : 0;
    // With bUp ending at 100, Min is 102; favourites 150 wide then give a spacer of 48 and the
    // list button starts near their edge. Hidden or narrow favourites leave the smallest gap, 2.
    const int Min = bUp->geometry().right() + 2;
    auto* NL = static_cast<QHBoxLayout*>(pNavigator->layout());
    NL->itemAt(NL->indexOf(bApplicationItem) - 1)->spacerItem()->changeSize(std::max(2, Edge - Min), 0);
    NL->invalidate();
  });

  // Comes after the widgets, because it attaches the context menu to tvApplications, and before
  // the layout below, which needs the controls of the menu and the status bar.
  CreateBars();
  Root->addWidget(MainMenu->Control(this));
  Root->addWidget(pNavigator);
  Root->addWidget(spMain, 1);
  Root->addWidget(StatusBar->Control(this));
  // The list starts hidden, in step with its unchecked action; its button is therefore enabled.
  pApplications->hide();
  bApplicationItem->setEnabled(true);

  // Caption, place, status texts.
  ShowDesktopTitlePlaceAndUser(this, bsServer, bsUser, GetLanguage());
  aLanguageHint->Update();
  FillProfileList();
  // Runs after the server and user panels have grown to their texts, since the hint gets the width
  // they leave.
  LayoutStatusBar();
}

TgarDesktopForm::~TgarDesktopForm() {
  // The window leaves the list first, so code that runs while the frame is destroyed no longer
  // finds it among the desktops.
  auto& L = Live();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  delete FCurrentFrame.data();  // it releases its bookmarks in the history
  FHistory.reset();              // bookmarks go before the tree's nodes
}

void TgarDesktopForm::CreateActions() {
  alDesktop = new TpulActionList(this);
  alDesktop->setObjectName("alDesktop");
  // A null Caption keeps the one that came with the template; where both are given, the caption
  // set last replaces the template's.
  auto Act = [this](const char* Name, const char* Caption, const char* Template = nullptr) {
    auto* A = new TpulAction(alDesktop);
    A->setObjectName(Name);
    if (Template) A->SetTemplate(Template);
    if (Caption) A->SetCaption(Caption);
    A->SetDisableIfNoHandler(false);
    return A;
  };
  // An auto-checking action flips its own state when used, so the panel handlers below read
  // isChecked as the state wanted.
  auto Check = [](TpulAction* A, bool On) {
    A->setCheckable(true);
    A->setChecked(On);
    A->SetAutoCheck(true);
    return A;
  };
  aShowHideFavorites = Check(Act("aShowHideFavorites", "Панель избранного"), true);
  aShowHideApplications = Check(Act("aShowHideApplications", "Список приложений"), false);
  aShowHideStatus = Check(Act("aShowHideStatus", "Строка состояния"), true);
  aSetProfile = Act("aSetProfile", "Доступные профили");
  aAIOpen = Act("aAIOpen", nullptr, "Standard\\File\\Open");
  aAIOpenInNewWindow = Act("aAIOpenInNewWindow", nullptr, "Standard\\File\\OpenInNewWindow");
  aAIAddShortcut = Act("aAIAddShortcut", "Добавить в избранное");
  aHideInaccessable = Check(Act("aHideInaccessable", "Скрыть недоступное"), false);
  aSBItemOpen = Act("aSBItemOpen", nullptr, "Standard\\File\\Open");
  aSBItemOpenInNewWindow = Act("aSBItemOpenInNewWindow", nullptr, "Standard\\File\\OpenInNewWindow");
  aSBItemDelete = Act("aSBItemDelete", "Удалить ярлык");
  aSBItemRename = Act("aSBItemRename", "Переименовать ярлык");
  aSBGroupAdd = Act("aSBGroupAdd", "Добавить группу");
  aSBGroupDelete = Act("aSBGroupDelete", "Удалить группу");
  aSBGroupRename = Act("aSBGroupRename", "Переименовать группу");
  aSBGroupAddItem = Act("aSBGroupAddItem", "Добавить ярлык к избранному...");
  aSBGroupHideFavorites = Act("aSBGroupHideFavorites", "Скрыть панель избранного");
  aSBGroupLargeIcons = Check(Act("aSBGroupLargeIcons", nullptr, "Standard\\View\\LargeIcons"), true);
  aSBGroupSmallIcons = Check(Act("aSBGroupSmallIcons", nullptr, "Standard\\View\\SmallIcons"), false);
  // These two show the icon size of the group that was clicked. SideBarPopup sets their checks
  // before the menu opens, so they must not flip by themselves.
  aSBGroupLargeIcons->SetAutoCheck(false);
  aSBGroupSmallIcons->SetAutoCheck(false);

  // Panels.
  aShowHideFavorites->OnExecute = [this](QObject*) { SetFavoritesVisible(aShowHideFavorites->isChecked()); };
  aShowHideApplications->OnExecute = [this](QObject*) {
    // A list shown through the menu is pinned; without this reset it would hide again at the next
    // loss of focus.
    FApplicationsTemporary = false;
    SetApplicationsVisible(aShowHideApplications->isChecked());
  };
  aShowHideStatus->OnExecute = [this](QObject*) { StatusBar->SetVisible(aShowHideStatus->isChecked()); };
  aHideInaccessable->OnExecute = [this](QObject*) { HideInaccessableChanged(); };

  // Navigation.
  aBack->OnUpdate = [this](QObject*) { aBack->setEnabled(!FHistory->IsFirst()); };
  aBack->OnExecute = [this](QObject*) { FHistory->Back(); };
  aForward->OnUpdate = [this](QObject*) { aForward->setEnabled(!FHistory->IsLast()); };
  aForward->OnExecute = [this](QObject*) { FHistory->Forward(); };
  // The root has no parent, so there is nowhere to go up from it.
  aUp->OnUpdate = [this](QObject*) {
    QTreeWidgetItem* N = tvApplications->currentItem();
    aUp->setEnabled(N && N->parent());
  };
  aUp->OnExecute = [this](QObject*) {
    if (QTreeWidgetItem* N = tvApplications->currentItem(); N && N->parent()) SelectNode(N->parent());
  };

  // The applications list.
  auto FolderList = [this]() -> QListWidget* {
    // The open command works on the entries of a folder frame while one is shown, unless the focus
    // is in the tree. Null means that the tree's current node is the target.
    auto* F = qobject_cast<TgarFolderFrame*>(FCurrentFrame.data());
    return F && !tvApplications->hasFocus() ? F->lvItems : nullptr;
  };
  aAIOpen->OnUpdate = [this, FolderList](QObject*) {
    QListWidget* L = FolderList();
    aAIOpen->setEnabled(L ? L->currentItem() != nullptr : tvApplications->currentItem() != nullptr);
  };
  aAIOpen->OnExecute = [this, FolderList](QObject*) {
    if (QListWidget* L = FolderList()) {
      static_cast<TgarFolderFrame*>(FCurrentFrame.data())->OpenEntry(L->currentItem());
      return;
    }
    // The node whose frame is open already is left alone.
    if (QTreeWidgetItem* N = tvApplications->currentItem(); N && N != FSelected) SelectNode(N);
  };
  aAIOpenInNewWindow->OnUpdate = [this](QObject*) { aAIOpenInNewWindow->setEnabled(tvApplications->currentItem()); };
  aAIOpenInNewWindow->OnExecute = [this](QObject*) {
    // Passing this window as the source makes the new one a secondary desktop, placed beside it
    // and filled from its favourites and, where possible, its tree.
    if (QTreeWidgetItem* N = tvApplications->currentItem()) OpenClassicDesktop(NodeItem(N), this);
  };
  aAIAddShortcut->OnUpdate = [this](QObject*) {
    aAIAddShortcut->setEnabled(FMainDesktop && sbFavorites->ActiveGroup() && tvApplications->currentItem());
  };
  aAIAddShortcut->OnExecute = [this](QObject*) {
    // The conditions of the update handler are tested again, as the action may run before its
    // enabled state has caught up with the window.
    if (!FMainDesktop || !sbFavorites->ActiveGroup() || !tvApplications->currentItem()) return;
    AddShortcut(sbFavorites->ActiveGroup(), tvApplications->currentItem());
    SetFavoritesVisible(true);
  };

  // Favourites: editing only on the main desktop.
  auto MainOnly = [this](TpulAction* A, bool Also = true) { A->setEnabled(FMainDesktop && Also); };
  // FPopupItem and FPopupGroup are set by SideBarPopup when the menu is asked for; the favourites'
  // menu handlers work on them and not on a selection.
  aSBItemOpen->OnUpdate = [this](QObject*) { aSBItemOpen->setEnabled(FPopupItem != nullptr); };
  aSBItemOpen->OnExecute = [this](QObject*) { sbFavorites->ClickItem(FPopupItem); };
  aSBItemOpenInNewWindow->OnUpdate = [this](QObject*) { aSBItemOpenInNewWindow->setEnabled(FPopupItem != nullptr); };
  aSBItemOpenInNewWindow->OnExecute = [this](QObject*) {
    if (FPopupItem) OpenClassicDesktop(static_cast<TgarApplicationItem*>(FPopupItem->Tag), this);
  };
  aSBItemDelete->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBItemDelete, FPopupItem); };
  aSBItemDelete->OnExecute = [this](QObject*) {
    if (!FMainDesktop || !FPopupItem) return;
    if (MessageFormPosHelp(Format("Удалить ярлык '%s' из избранного?", {FPopupItem->Caption}), mtConfirmation,
                           MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") != mrOk)
      return;
    TpulSideBarItem* Item = FPopupItem;
    // The member is cleared before the deletion, so no handler that runs later finds a pointer to
    // the deleted shortcut.
    FPopupItem = nullptr;
    Item->Group()->DeleteItem(Item);
  };
  aSBItemRename->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBItemRename, FPopupItem); };
  aSBItemRename->OnExecute = [this](QObject*) {
    if (!FMainDesktop || !FPopupItem) return;
    Variant Name(FPopupItem->Caption);
    // An empty name leaves the shortcut as it was. Caption is a plain field, so the bar must be
    // rebuilt to show the new text.
    if (InputValueQuery("Переименовать ярлык", "Наименование ярлыка:", Name) && !Name.AsString().empty()) {
      FPopupItem->Caption = Name.AsString();
      sbFavorites->Rebuild();
    }
  };
  aSBGroupAdd->OnUpdate = [MainOnly, this](QObject*) { MainOnly(aSBGroupAdd); };
  aSBGroupAdd->OnExecute = [this](QObject*) {
    if (!FMainDesktop) return;
    Variant Name(std::string("Новая группа"));
    if (!InputValueQuery("Добавить группу", "Наименование группы:", Name)) return;
    TpulSideBarGroup* G = sbFavorites->AddGroup();
    G->SetCaption(Name.AsString());
    sbFavorites->SetActiveGroup(G);
  };
  aSBGroupDelete->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBGroupDelete, FPopupGroup); };
  aSBGroupDelete->OnExecute = [this](QObject*) {
    if (!FMainDesktop || !FPopupGroup) return;
    if (MessageFormPosHelp(Format("Удалить группу '%s' вместе с ее ярлыками из избранного?", {FPopupGroup->Caption()}),
                           mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1, "") != mrOk)
      return;
    // Both pop-up pointers are cleared before the group goes, because the remembered shortcut may
    // be one of the group's own.
    TpulSideBarGroup* G = FPopupGroup;
    FPopupGroup = nullptr;
    FPopupItem = nullptr;
    sbFavorites->DeleteGroup(G);
  };
  aSBGroupRename->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBGroupRename, FPopupGroup); };
  aSBGroupRename->OnExecute = [this](QObject*) {
    if (!FMainDesktop || !FPopupGroup) return;
    Variant Name(FPopupGroup->Caption());
    if (InputValueQuery("Переименовать группу", "Наименование группы:", Name)) FPopupGroup->SetCaption(Name.AsString());
  };
  aSBGroupAddItem->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBGroupAddItem, FPopupGroup); };
  aSBGroupAddItem->OnExecute = [this](QObject*) {
    if (!FMainDesktop || !FPopupGroup) return;
    if (QTreeWidgetItem* N = ExecuteAddShortcutDialog(tvApplications)) AddShortcut(FPopupGroup, N);
  };
  aSBGroupHideFavorites->OnExecute = [this](QObject*) { SetFavoritesVisible(false); };
  aSBGroupLargeIcons->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBGroupLargeIcons, FPopupGroup); };
  aSBGroupLargeIcons->OnExecute = [this](QObject*) {
    // Icon type 0 is large and 1 is small; SideBarPopup compares with the same numbers, and the
    // profile stores them.
    if (FMainDesktop && FPopupGroup) FPopupGroup->SetIconType(0);
  };
  aSBGroupSmallIcons->OnUpdate = [this, MainOnly](QObject*) { MainOnly(aSBGroupSmallIcons, FPopupGroup); };
  aSBGroupSmallIcons->OnExecute = [this](QObject*) {
    if (FMainDesktop && FPopupGroup) FPopupGroup->SetIconType(1);
  };

  // The program and the profiles.
  aExit->OnExecute = [](QObject*) {
    // The question is asked here once: while the program ends, AskDesktopClose lets the windows
    // close without asking again.
    if (MessageFormPosHelp("Завершить работу программы?", mtConfirmation, MsgDlgButtons({mbOK, mbCancel}), 0, -1, -1,
                           "") == mrOk)
      TerminateApplication();
  };
  aAbout->OnExecute = [](QObject*) {
    // The program's version and the versions the suites publish.
    TpulApplicationVersionInfos AddOns;
    TpulApplicationVersionInfo Info;
    if (TgarCustomApplicationFramework* Fw = GetApplicationFramework()) {
      Fw->GetApplicationVersion(Info);
      Fw->GetPublishedVersions(Fw, AddOns);
    }
    ShowAboutDialog(Info, &AddOns);
  };
  aSetProfile->OnExecute = [this](QObject*) {
    TgarProfileManager* M = GetProfileManager();
    const int Index = bbProfileList->ItemIndex;
    // Nothing happens when no entry is chosen (-1), when the list is older than the manager's
    // profiles and the index lies outside them, or when the chosen profile is the current one.
    if (!M || Index < 0 || Index >= M->GetCount() || Index == M->CurrentIndex()) return;
    // The window and its frame write their state while the old profile is still current; after
    // SetCurrent the same calls would put it into the new one.
    SaveProfile(false);
    if (FCurrentFrame) FCurrentFrame->SaveProfile(false);
    M->SetCurrent(Index);
    FillProfileList();
  };
  aSaveProfile->OnExecute = [this](QObject*) {
    TgarProfileManager* M = GetProfileManager();
    if (!M) return;
    // The default profile in its "none" state has nothing to be saved under, so the user is asked
    // for a name instead.
    if (M->CurrentIndex() == M->DefaultIndex() && M->IsCurrentNone()) {
      SaveProfileAs();
      return;
    }
    // The window and the frame first write their sections, then the manager saves the whole
    // profile; in the opposite order the latest state would be left out.
    SaveProfile(false);
    if (FCurrentFrame) FCurrentFrame->SaveProfile(false);
    M->SaveCurrent();
  };
  aSaveProfileAs->OnExecute = [this](QObject*) { SaveProfileAs(); };
  aDeleteProfile->OnUpdate = [this](QObject*) {
    TgarProfileManager* M = GetProfileManager();
    aDeleteProfile->setEnabled(M && !M->IsCurrentNone());
  };
  aDeleteProfile->OnExecute = [this](QObject*) {
    if (TgarProfileManager* M = GetProfileManager(); M && !M->IsCurrentNone()) {
      // The manager moves to another current profile by itself, and the list is filled again
      // because both its entries and its index have changed.
      M->DeleteCurrent();
      FillProfileList();
    }
  };
}

void TgarDesktopForm::CreateBars() {
  auto Sub = [this](const char* Name, const char* Caption) {
    auto* S = new TpulBarSubItem(this, bmApplication);
    S->setObjectName(Name);
    S->SetCaption(Caption);
    return S;
  };
  auto Button = [this](const char* Name, QAction* A) {
    auto* B = new TpulBarButton(this, bmApplication);
    B->setObjectName(Name);
    B->SetAction(A);
    return B;
  };
  MainMenu = bmApplication->AddBar("MainMenu");
  bsiDocument = Sub("bsiDocument", "&Документ");
  bsiEdit = Sub("bsiEdit", "&Правка");
  bsiView = Sub("bsiView", "&Вид");
  bsiWindow = Sub("bsiWindow", "&Окно");
  bsiHelp = Sub("bsiHelp", "&Справка");
  bsiProfile = Sub("bsiProfile", "Профиль");
  // The document and edit buttons are looked up by name rather than made here. A name that isn't
  // found is passed over, so the menu just lacks that entry.
  for (const char* B : {"bbDocumentNew", "bbDocumentOpen", "bbDocumentEdit", "bbDocumentSave", "bbDocumentDelete",
                        "bbPrint", "bbPrintPreview"})
    if (TpulBarButton* Btn = BarButton(B)) bsiDocument->ItemLinks()->Add(Btn);
  bsiDocument->ItemLinks()->Add(Button("bbAIOpenInNewWindow", aAIOpenInNewWindow))->SetBeginGroup(true);
  bsiDocument->ItemLinks()->Add(Button("bbExit", aExit))->SetBeginGroup(true);
  for (const char* B : {"bbUndo", "bbCut", "bbCopy", "bbPaste", "bbDelete", "bbSelectAll"})
    if (TpulBarButton* Btn = BarButton(B)) bsiEdit->ItemLinks()->Add(Btn);
  // The button's name comes from the action's with its first letter replaced: aShowHideStatus
  // gives bbShowHideStatus.
  for (TpulAction* A : {aShowHideFavorites, aShowHideApplications, aShowHideStatus})
    bsiView->ItemLinks()->Add(Button(("bb" + A->objectName().mid(1)).toUtf8().constData(), A));
  bsiView->ItemLinks()->Add(Button("bbHideInaccessable", aHideInaccessable))->SetBeginGroup(true);
  bsiView->ItemLinks()->Add(Button("bbAIAddShortcut", aAIAddShortcut));
  bbSaveProfile = BarButton("bbSaveProfile");
  bbSaveProfileAs = BarButton("bbSaveProfileAs");
  bbDeleteProfile = BarButton("bbDeleteProfile");
  bbProfileList = new TpulBarListItem(this, bmApplication);
  bbProfileList->setObjectName("bbProfileList");
  bbProfileList->SetAction(aSetProfile);
  // A click on a profile in the list runs aSetProfile, which reads the chosen index back from this
  // item.
  bbProfileList->OnClick = [this](QObject*) { aSetProfile->Execute(); };
  for (TpulBarItem* I : std::initializer_list<TpulBarItem*>{bbSaveProfile, bbSaveProfileAs, bbDeleteProfile})
    if (I) bsiProfile->ItemLinks()->Add(I);
  bsiProfile->ItemLinks()->Add(bbProfileList)->SetBeginGroup(true);
  bsiHelp->ItemLinks()->Add(Button("bbAbout", aAbout));
  // The order here is the order in the menu bar. bsiService isn't made in this method, and it
  // starts hidden.
  for (TpulBarItem* I : std::initializer_list<TpulBarItem*>{bsiDocument, bsiEdit, bsiView, bsiService, bsiProfile,
                                                             bsiWindow, bsiHelp})
    MainMenu->ItemLinks()->Add(I);
  bsiService->SetVisible(false);

  StatusBar = bmApplication->AddBar("Status");
  bsHint = StatusBar->AddStatic(this, "bsHint", 500);
  bsUser = StatusBar->AddStatic(this, "bsUser", 160);
  bsServer = StatusBar->AddStatic(this, "bsServer", 200);
  bsLanguage = StatusBar->AddStatic(this, "bsLanguage", 40);
  bsLanguage->SetAction(aLanguageHint);

  // A null in the list starts a new group. For open, open in new window, null, add shortcut, the
  // divider stands before the third entry; the first entry gets none, as the menu is still empty
  // then.
  auto Popup = [this, Button](const char* Name, std::initializer_list<TpulAction*> Actions) {
    auto* P = new TpulBarPopupMenu(this, bmApplication);
    P->setObjectName(Name);
    bool First = true;
    for (TpulAction* A : Actions) {
      if (!A) {
        First = true;
        continue;
      }
      P->ItemLinks()->Add(Button(("bp" + A->objectName().mid(1)).toUtf8().constData(), A))->SetBeginGroup(
          First && P->ItemLinks()->Count() > 0);
      First = false;
    }
    return P;
  };
  bpmApplications = Popup("bpmApplications", {aAIOpen, aAIOpenInNewWindow, nullptr, aAIAddShortcut, nullptr,
                                              aHideInaccessable});
  bpmSideBarItem = Popup("bpmSideBarItem", {aSBItemOpen, aSBItemOpenInNewWindow, nullptr, aSBItemRename,
                                            aSBItemDelete});
  bpmSideBarGroup = Popup("bpmSideBarGroup", {aSBGroupAddItem, nullptr, aSBGroupAdd, aSBGroupRename, aSBGroupDelete,
                                              nullptr, aSBGroupLargeIcons, aSBGroupSmallIcons, nullptr,
                                              aSBGroupHideFavorites});
  // The tree must be told to send a signal for its context menu. The position arrives in the
  // viewport's coordinates, hence the mapping through the viewport.
  tvApplications->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tvApplications, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { bpmApplications->Popup(tvApplications->viewport()->mapToGlobal(At)); });
}

// Makes a desktop and decides its role from the windows present. The first becomes the main one
// and builds its own tree; a later one takes favourites, and the tree if it can, from a reference
// window: the source given, else a visible main desktop, else the first visible one.
TgarDesktopForm* OpenClassicDesktop(TgarApplicationItem* Item, TgarDesktopForm* SourceForm) {
  TgarDesktopForm* Form = TpulForm::Create<TgarDesktopForm>();
  try {
    TgarCustomApplicationFramework* Fw = GetApplicationFramework();
    TgarDesktopForm* Ref = SourceForm;
    if (!Ref) {
      for (TgarApplicationForm* F : GetApplicationForms(true))
        if (auto* D = dynamic_cast<TgarDesktopForm*>(F); D && D != Form && D->isVisible()) {
          if (D->IsMainDesktop()) {
            Ref = D;
            break;
          }
          if (!Ref) Ref = D;
        }
    }
    Form->FMainDesktop = !Ref;
    // The hiding of inaccessible items is read from the profile ahead of the rest, because the
    // tree is about to be built or copied by it. A profile without the setting leaves the action's
    // default.
    if (Fw && HasPrivileges(Fw, ViewInaccessableID, spView, spView)) {
      if (TgarProfileManager* M = GetProfileManager())
        if (TpulXMLNode Node = M->FindSection(Form->FMainDesktop ? "Desktop_Main" : "Desktop_Sub", false))
          Form->aHideInaccessable->setChecked(
              ReadDesktopProfile(Node, false).HideInaccessable.value_or(Form->aHideInaccessable->isChecked()));
    } else {
      // A user without the right gets no choice: the action disappears and stays checked.
      // LoadFromProfile looks at its visibility and leaves the setting alone too.
      Form->aHideInaccessable->setVisible(false);
      Form->aHideInaccessable->setChecked(true);
    }
    if (Ref) {
      if (SourceForm) {
        // The new window is shifted by the height of a title bar: with a source at 100,100 and a
        // bar of 30 it opens at 130,130, and the source's title stays in view.
        const int Caption = Form->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        Form->move(SourceForm->x() + Caption, SourceForm->y() + Caption);
      }
      Form->CopyFavoritesFrom(Ref);
      // The favourites begin shown, so the flip hides them in a secondary window. isVisibleTo is
      // needed because the window isn't on screen yet and isVisible would say no.
      Form->SetFavoritesVisible(!Form->sbFavorites->isVisibleTo(Form));  // toggled once
      // Copying is possible when both windows hide inaccessible items alike; otherwise the other
      // tree has too many or too few nodes and a new one is built.
      if (Form->aHideInaccessable->isChecked() == Ref->aHideInaccessable->isChecked())
        Form->CopyTreeFrom(Ref);
      else
        Form->BuildTree();
    } else {
      Form->BuildTree();
    }
    Form->show();
    if (Ref) {
      QTreeWidgetItem* Node = Item ? Form->FindNode(Item) : nullptr;
      // No item was asked for, or it has no node in this tree, for instance because it is hidden
      // as inaccessible; the root is opened instead.
      if (!Node) {
        Node = Form->RootNode();
        Node->setExpanded(true);
      }
      // The main desktop may have got its node from the profile by now, which is why the root is
      // chosen below just when nothing is selected.
      Form->SelectNode(Node);
    } else if (!Form->FSelected) {
      Form->SelectNode(Form->RootNode());
    }
    return Form;
  } catch (...) {
    // A window that fails half-way is deleted here, so that it doesn't remain in the list of
    // desktops; the caller gets the error.
    delete Form;
    throw;
  }
}

// ---- the applications tree ------------------------------------------------------------------------

QTreeWidgetItem* TgarDesktopForm::RootNode() const { return tvApplications->topLevelItem(0); }

// Null stands for two cases, no node and the root node, and callers treat both as "no application
// item".
TgarApplicationItem* TgarDesktopForm::NodeItem(const QTreeWidgetItem* Node) {
  return Node ? reinterpret_cast<TgarApplicationItem*>(Node->data(0, ItemRole).value<quintptr>()) : nullptr;
}

// Goes through the tree depth first without recursion. Children are pushed from last to first so
// that the first is taken next; an item with several nodes is therefore found at its topmost
// place.
QTreeWidgetItem* TgarDesktopForm::FindNode(const TgarApplicationItem* Item) const {
  if (!Item) return nullptr;
  std::vector<QTreeWidgetItem*> Stack{RootNode()};
  while (!Stack.empty()) {
    QTreeWidgetItem* N = Stack.back();
    Stack.pop_back();
    if (NodeItem(N) == Item) return N;
    for (int i = N->childCount() - 1; i >= 0; --i) Stack.push_back(N->child(i));
  }
  return nullptr;
}

void TgarDesktopForm::BuildTree() {
  // The earlier value is kept and restored, not simply reset: HideInaccessableChanged calls this
  // with the flag already set and needs it to stay so afterwards.
  const bool Was = FSuppressTreeChanges;
  FSuppressTreeChanges = true;
  tvApplications->setUpdatesEnabled(false);
  QTreeWidgetItem* Root = RootNode();
  // The nodes go: their bookmarks with them.
  std::vector<QTreeWidgetItem*> Stack;
  for (int i = 0; i < Root->childCount(); ++i) Stack.push_back(Root->child(i));
  while (!Stack.empty()) {
    QTreeWidgetItem* N = Stack.back();
    Stack.pop_back();
    // The history drops what refers to this node while the node still exists, and
    // TgarDesktopBookmark compares by its address. FSelected is cleared for the same reason.
    FHistory->ReleaseObject(N);
    if (N == FSelected) FSelected = nullptr;
    for (int i = 0; i < N->childCount(); ++i) Stack.push_back(N->child(i));
  }
  // The tree lets go of its current node before the nodes are deleted; the muted handler doesn't
  // take this for a choice of the user.
  tvApplications->setCurrentItem(nullptr);
  qDeleteAll(Root->takeChildren());
  try {
    if (TgarCustomApplicationFramework* Fw = GetApplicationFramework())
      TTreeBuilder{aHideInaccessable->isChecked()}.Visit(Fw, Root);
  } catch (...) {
    // A failed build leaves the nodes made so far, but the tree must draw and react to the user
    // again before the error goes on.
    tvApplications->setUpdatesEnabled(true);
    FSuppressTreeChanges = Was;
    throw;
  }
  Root->setExpanded(true);
  tvApplications->setUpdatesEnabled(true);
  FSuppressTreeChanges = Was;
}

// For a window just made. Nothing is released from the history here, unlike in BuildTree, so no
// bookmark or FSelected may refer to the nodes being replaced.
void TgarDesktopForm::CopyTreeFrom(TgarDesktopForm* Other) {
  const bool Was = FSuppressTreeChanges;
  FSuppressTreeChanges = true;
  qDeleteAll(RootNode()->takeChildren());
  CopyChildren(Other->RootNode(), RootNode());
  RootNode()->setExpanded(true);
  FSuppressTreeChanges = Was;
}

// Setting the current item runs the selection handler before the call returns, so FSelected
// already tells the result: it equals Node on success and is unchanged if the open frame refused
// to close.
bool TgarDesktopForm::SelectNode(QTreeWidgetItem* Node) {
  if (!Node) return false;
  if (Node == FSelected) return true;
  tvApplications->setCurrentItem(Node);
  return FSelected == Node;
}

// The bookmark comes last, so a node whose frame failed to open doesn't enter the history:
// OpenItem reports the failure itself and leaves with EAbort, which is passed over quietly here.
void TgarDesktopForm::NodeChanged(QTreeWidgetItem* Node) {
  if (!Node) return;
  try {
    ShowTitle(Node);
    UpdateApplicationItemButton(Node);
    OpenItem(Node);
    // The focus goes to the new frame, except when the user is moving through a pinned list: there
    // it stays in the tree, so that the arrow keys go on working.
    if (!isVisible() || !tvApplications->hasFocus() || !pApplications->isVisible() || FApplicationsTemporary)
      PostponeCall(this, [this] { FocusFrame(); }, this);
    auto* B = new TgarDesktopBookmark(this, Node);
    // When Init declines the bookmark nobody has taken it over, so it is deleted here.
    if (!B->Init(this, false)) delete B;
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

// The suite's title and icon are set first; in a secondary window the node's own then replace
// them, save at the root. FSuiteItem is left null when no suite stands above the node.
void TgarDesktopForm::ShowTitle(QTreeWidgetItem* Node) {
  // The title comes from the nearest suite above the node.
  QTreeWidgetItem* SuiteNode = nullptr;
  for (QTreeWidgetItem* N = Node; N && !SuiteNode; N = N->parent())
    if (dynamic_cast<TgarCustomApplicationSuite*>(NodeItem(N))) SuiteNode = N;
  FSuiteItem = SuiteNode ? NodeItem(SuiteNode) : nullptr;
  std::string AppTitle;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetApplicationTitle(AppTitle);
  if (SuiteNode) {
    setWindowTitle(UIText(Format("%s - %s", {std::string("Велмар"), SuiteNode->text(0).toStdString()})));
    QIcon Icon = ApplicationItemIcon(FSuiteItem);
    // The icon from the image list is the substitute when the suite brings none of its own.
    setWindowIcon(Icon.isNull() ? LargeIcon(SuiteNode->data(0, ImageRole).toInt()) : Icon);
  } else {
    setWindowTitle(UIText(AppTitle.empty() ? ApplicationTitle() : AppTitle));
    setWindowIcon(QApplication::windowIcon());
  }
  if (Node != RootNode() && !FMainDesktop) {
    setWindowTitle(Node->text(0));
    QIcon Icon = ApplicationItemIcon(NodeItem(Node));
    // Without an icon of the node's own, the one set from the suite or the program stays.
    if (!Icon.isNull()) setWindowIcon(Icon);
  }
}

void TgarDesktopForm::UpdateApplicationItemButton(QTreeWidgetItem* Node) {
  if (!Node || Node == RootNode()) {
    bApplicationItem->setIcon(LargeIcon(3));
    // The tool tip holds the button's original text, which is shown again at the root.
    bApplicationItem->setText(bApplicationItem->toolTip());
  } else {
    bApplicationItem->setIcon(LargeIcon(Node->data(0, ImageRole).toInt()));
    bApplicationItem->setText(Node->text(0));
  }
  bApplicationItem->adjustSize();
}

// Makes the frame for a node: the start-up frame for the root, the registered class for an
// executive item, a folder frame for the rest. FCurrentFrame is set as the very last step, so a
// failure leaves the workspace without a frame; the half-made one is deleted and Abort tells
// NodeChanged to stop.
void TgarDesktopForm::OpenItem(QTreeWidgetItem* Node) {
  TgarApplicationItem* Item = NodeItem(Node);
  FCurrentItem = Item;
  TgarCustomExecutiveFrame* Frame = nullptr;
  try {
    // The right is checked before a frame exists, so a refusal takes the same path as other
    // opening errors.
    if (Item) Item->CheckGranted(spView);
    if (!Item) {
      Frame = TpulCustomFrame::Create<TgarStartupFrame>(this);
    } else if (auto* E = dynamic_cast<TgarApplicationExecutive*>(Item)) {
      const std::string Class = E->ExecutiveFrame();
      auto Design = [](const std::string& Text) {
        return Exception(Format("Ошибка разработки прикладного приложения. %s", {Text}));
      };
      // The class name is plain text from the item, so three mistakes are told apart: an empty
      // name, an unregistered class, and a class of the wrong kind.
      if (Class.empty())
        throw Design(Format("Имя класса исполняющего фрейма (ExecutiveFrame)%s не может быть пустым", {Class}));
      if (!IsClassRegistered(Class))
        throw Design(Format("Класс исполняющего фрейма (ExecutiveFrame) %s не зарегистрирован", {Class}));
      // A view opened before the session's deferred loads ran finds their data.
      RunDeferredSessionLoads();
      QWidget* Created = CreateRegisteredClass<QWidget, QWidget>(Class, this);
      Frame = dynamic_cast<TgarExecutiveFrame*>(Created);
      if (!Frame) {
        // The object was made but isn't a TgarExecutiveFrame. Frame is null then and the handlers
        // below can't delete it, so it is deleted here.
        delete Created;
        throw Design(
            Format("Класс исполняющего фрейма (ExecutiveFrame) %s не является наследником класса TgarExecutiveFrame",
                   {Class}));
      }
      // The frame learns its item before LoadProfile and Open, which come further down.
      Frame->SetApplicationExecutive(E);
      Frame->SetPopupMenu(bpmDocument);
    } else {
      Frame = TpulCustomFrame::Create<TgarFolderFrame>(this);
    }
    if (auto* Folder = qobject_cast<TgarFolderFrame*>(Frame)) {
      Folder->SetTree(tvApplications, bpmApplications);
      // A folder frame doesn't open anything itself: its choice goes back through SelectNode,
      // which first closes the folder frame.
      Folder->OnSelectNode = [this](QTreeWidgetItem* N) { SelectNode(N); };
      Folder->SetNode(Node);
    }
    Frame->hide();
    Frame->setParent(pWorkspace);
    FWorkspaceLayout->addWidget(Frame);
    // While LoadFromProfile runs, the frame isn't asked here; that method lets the frame of a
    // visible window load its part at the end. Otherwise the profile is read before Open, so the
    // frame opens with its settings in place.
    if (!FLoadingProfile) Frame->LoadProfile();
    Frame->Open();
    pWorkspace->setPalette(Frame->palette());
    // The frame's own actions are joined to the window's bars. CloseCurrentFrame clears them
    // before the frame is deleted.
    if (auto* V = dynamic_cast<TgarExecutiveFrame*>(Frame)) {
      MergeViewActions(V->alView, true);
      MergeServiceActions(V->alService, true);
      UnmergeActionBarItems(this, V->alDocument, true);
    }
    // A language chosen in the frame closed last carries over to this one; when none was set, the
    // frame keeps its own default.
    if (FLastFrameLanguage) Frame->SetLanguage(FLastFrameLanguage);
    Frame->show();
    FCurrentFrame = Frame;
  } catch (const EAbort&) {
    delete Frame;
    FCurrentItem = nullptr;
    throw;
  } catch (...) {
    delete Frame;
    FCurrentItem = nullptr;
    const std::string Name = Item ? Item->GetDisplayName() : std::string("Рабочий стол");
    try {
      std::string Escaped;  // the name goes into the format as text
      // A name like "Скидка 5%" becomes "Скидка 5%%", which leaves the %s at the end as the one
      // place to fill, with the original message.
      for (char C : Name) Escaped += C == '%' ? std::string("%%") : std::string(1, C);
      // This throws again with the longer message, and the catch right below shows it to the user.
      ReraiseWithMessage(std::current_exception(), "Невозможно открыть исполняемый модуль '" + Escaped + "'.\r\n%s");
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    // With no earlier place to return to, the window falls back to the root. The step is posted
    // because the tree is still in the middle of a selection change; the root itself is excluded,
    // or its failure would repeat without end.
    if (FHistory->IsFirst() && Node != RootNode())
      PostponeCall(this, [this] { SelectNode(RootNode()); }, this);
    Abort();
  }
}

// True means that the workspace is free, also when it was empty before. On a refusal nothing has
// been taken apart and the frame goes on working, but its profile part has been saved already.
bool TgarDesktopForm::CloseCurrentFrame() {
  if (!FCurrentFrame) return true;
  TgarCustomExecutiveFrame* F = FCurrentFrame;
  // Skipped while a profile loads: the frame still shows the old layout, which would be written
  // over the new profile.
  if (!FLoadingProfile) F->SaveProfile(true);
  bool CanClose = false;
  try {
    // An exception from the frame is shown and counts as a refusal, since CanClose keeps its
    // false.
    CanClose = F->CanClose();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  if (!CanClose) {
    PostponeCall(this, [this] { FocusFrame(); }, this);
    return false;
  }
  FLastFrameLanguage = F->OwnLanguage();
  if (auto* V = dynamic_cast<TgarExecutiveFrame*>(F))
    for (TpulActionList* L : {V->alView, V->alService, V->alDocument}) ClearActionBarItems(L);
  F->hide();
  // The members are emptied before the deletion, so code that runs during it sees no current
  // frame.
  FCurrentFrame = nullptr;
  FCurrentItem = nullptr;
  delete F;
  return true;
}

void TgarDesktopForm::FocusFrame() {
  // The call is often posted, and the frame may have been closed in the meantime.
  if (!FCurrentFrame) return;
  ForceActionUpdate(FCurrentFrame);
  // The control that had the focus in the frame gets it back; if there is none or it can't take
  // it, the frame itself does.
  if (QWidget* W = FCurrentFrame->focusWidget(); W && ShowAndFocusControl(W)) return;
  FCurrentFrame->setFocus();
}

// Rebuilds the tree while the open frame stays as it is. The selection handler is muted until the
// end, because a normal change of node would close that frame.
void TgarDesktopForm::HideInaccessableChanged() {
  setUpdatesEnabled(false);
  FSuppressTreeChanges = true;
  TgarApplicationItem* Current = FCurrentItem;
  try {
    BuildTree();
  } catch (...) {
    FSuppressTreeChanges = false;
    setUpdatesEnabled(true);
    throw;
  }
  // The nodes are new, so the old place is looked up by its application item and not by a node.
  QTreeWidgetItem* Node = Current ? FindNode(Current) : nullptr;
  if (!Node) Node = RootNode();
  tvApplications->setCurrentItem(Node);
  // Set by hand, as the muted handler hasn't done it.
  FSelected = Node;
  FSuppressTreeChanges = false;
  // The bookmarks of the deleted nodes went with them, so the present place is entered anew.
  auto* B = new TgarDesktopBookmark(this, Node);
  if (!B->Init(this, false)) delete B;
  // The folder frame still holds a node of the old tree and must be given the new one.
  if (auto* Folder = qobject_cast<TgarFolderFrame*>(FCurrentFrame.data())) Folder->SetNode(Node);
  setUpdatesEnabled(true);
}

// ---- panels ---------------------------------------------------------------------------------------

void TgarDesktopForm::SetFavoritesVisible(bool Visible) {
  // The action's check is set along with the panel because the panel is also switched by a
  // profile, by adding a shortcut and by the favourites' own menu.
  aShowHideFavorites->setChecked(Visible);
  sbFavorites->setVisible(Visible);
}

// Keeps four things in step: the action's check, the panel, the list button, which is disabled
// while the list is shown, and the temporary flag, which ends when the list hides. A shown list
// takes the focus, so that its loss can be noticed.
void TgarDesktopForm::SetApplicationsVisible(bool Visible) {
  aShowHideApplications->setChecked(Visible);
  pApplications->setVisible(Visible);
  bApplicationItem->setEnabled(!Visible);
  if (!Visible) FApplicationsTemporary = false;
  if (Visible && isVisible()) tvApplications->setFocus();
}

// True shows the list until the focus leaves it; false pins a list that is already shown. The
// second case doesn't touch the panel, just the flag, the icon and the check.
void TgarDesktopForm::ApplicationsTemporary(bool Temporary) {
  FApplicationsTemporary = Temporary;
  bCloseApplications->setIcon(style()->standardIcon(Temporary ? QStyle::SP_TitleBarUnshadeButton
                                                              : QStyle::SP_TitleBarCloseButton));
  if (Temporary) SetApplicationsVisible(true);
  FApplicationsTemporary = Temporary;
  // SetApplicationsVisible has just checked the action; the check is taken back for a temporary
  // list, as it stands for a pinned one.
  aShowHideApplications->setChecked(!Temporary && pApplications->isVisible());
}

void TgarDesktopForm::LayoutStatusBar() {
  // A resize may arrive before CreateBars has made the status bar.
  if (!StatusBar || !StatusBar->Visible()) return;
  // The hint takes what the other panels leave: 1000 wide with panels of 160, 200 and 40 gives
  // 576. At 450 the rest would be 26, so the lower bound of 50 applies.
  const int W = width() - bsUser->Width() - bsServer->Width() - bsLanguage->Width() - 24;
  bsHint->SetWidth(std::max(50, W));
}

// ---- favourites -----------------------------------------------------------------------------------

TpulSideBarItem* TgarDesktopForm::AddShortcut(TpulSideBarGroup* Group, QTreeWidgetItem* Node) {
  // The root has no application item, so it can't become a shortcut; the result is null then, and
  // no entry is added.
  TgarApplicationItem* Item = NodeItem(Node);
  if (!Group || !Item) return nullptr;
  TpulSideBarItem* S = Group->AddItem();
  S->Caption = Node->text(0).toStdString();
  S->Hint = Item->Description().empty() ? Item->Caption() : Item->Description();
  S->LargeImage = S->SmallImage = Node->data(0, ImageRole).toInt();
  S->Disabled = Node->data(0, InaccessibleRole).toBool();
  // Overlay 0 marks a shortcut the user may not open, -1 means no overlay.
  S->LargeOverlay = S->SmallOverlay = S->Disabled ? 0 : -1;
  // The same item pointer as in the node's data. It stays good when the tree is rebuilt, which a
  // pointer to the node would not.
  S->Tag = Item;
  sbFavorites->Rebuild();
  return S;
}

// Copies groups and shortcuts one by one, so later changes in one window don't show in the other.
// The Tags point to the same application items, which both windows share.
void TgarDesktopForm::CopyFavoritesFrom(TgarDesktopForm* Other) {
  sbFavorites->ClearGroups();
  for (int g = 0; g < Other->sbFavorites->GroupCount(); ++g) {
    TpulSideBarGroup* From = Other->sbFavorites->Group(g);
    TpulSideBarGroup* To = sbFavorites->AddGroup();
    To->SetCaption(From->Caption());
    To->SetIconType(From->IconType());
    for (int i = 0; i < From->ItemCount(); ++i) {
      const TpulSideBarItem* F = From->Item(i);
      TpulSideBarItem* T = To->AddItem();
      T->Caption = F->Caption;
      T->Hint = F->Hint;
      T->LargeImage = F->LargeImage;
      T->SmallImage = F->SmallImage;
      T->LargeOverlay = F->LargeOverlay;
      T->SmallOverlay = F->SmallOverlay;
      T->Disabled = F->Disabled;
      T->Tag = F->Tag;
    }
    if (From == Other->sbFavorites->ActiveGroup()) sbFavorites->SetActiveGroup(To);
  }
  sbFavorites->Rebuild();
}

// Remembers what was clicked for the menu's handlers, then opens the menu of the shortcut or, on
// an empty spot, that of the group.
void TgarDesktopForm::SideBarPopup(TpulSideBarGroup* Group, TpulSideBarItem* Item, const QPoint& Global) {
  FPopupGroup = Group;
  FPopupItem = Item;
  if (Item) {
    bpmSideBarItem->Popup(Global);
  } else {
    // With no group under the pointer both checks are off, and the update handlers disable the
    // entries.
    aSBGroupLargeIcons->setChecked(Group && Group->IconType() == 0);
    aSBGroupSmallIcons->setChecked(Group && Group->IconType() == 1);
    bpmSideBarGroup->Popup(Global);
  }
}

bool TgarDesktopForm::DropOnSideBar(const QMimeData* Data, int Index) {
  if (!FMainDesktop || !sbFavorites->ActiveGroup()) return false;
  // What is dropped is the selection of the tree or of the current folder's list: the dropped
  // bytes themselves are never taken for a node.
  if (!Data->hasFormat("application/x-qabstractitemmodeldatalist")) return false;
  QTreeWidgetItem* Node = nullptr;
  auto* Folder = qobject_cast<TgarFolderFrame*>(FCurrentFrame.data());
  // The focus tells where the drag began: in the folder's list the entry's node is taken,
  // otherwise the tree's current node.
  if (Folder && Folder->lvItems->hasFocus())
    Node = Folder->EntryNode(Folder->lvItems->currentItem());
  else
    Node = tvApplications->currentItem();
  if (!Node || Node == RootNode()) return false;
  TpulSideBarItem* S = AddShortcut(sbFavorites->ActiveGroup(), Node);
  // The shortcut is added at the end and then moved to the drop position; a negative index leaves
  // it at the end.
  if (S && Index >= 0) sbFavorites->ActiveGroup()->MoveItem(S, Index);
  return S != nullptr;
}

// ---- profiles -------------------------------------------------------------------------------------

TpulXMLNode TgarDesktopForm::GetProfileNode(bool Create) {
  // Main and secondary desktops keep separate sections, so a secondary window doesn't overwrite
  // the favourites. Without a profile manager the node is empty.
  TgarProfileManager* M = GetProfileManager();
  return M ? M->FindSection(FMainDesktop ? "Desktop_Main" : "Desktop_Sub", Create) : TpulXMLNode();
}

void TgarDesktopForm::SaveToProfile(const TpulXMLNode& Node, bool Closing) {
  (void)Closing;
  if (FMainDesktop) SaveWindowPlacement(Node);
  TgarDesktopProfileData D;
  D.FavoritesVisible = aShowHideFavorites->isChecked();
  D.FavoritesWidth = sbFavorites->width();
  // A list that was open just for a moment is saved as hidden, so it doesn't come back pinned.
  D.ApplicationsVisible = pApplications->isVisible() && !FApplicationsTemporary;
  D.ApplicationsWidth = pApplications->width();
  D.HideInaccessable = aHideInaccessable->isChecked();
  if (FMainDesktop) {
    // The optional is filled even when there are no groups: an empty list is a saved state, while
    // an unset one, as in a secondary window, makes LoadFromProfile leave the favourites alone.
    D.Favorites.emplace();
    for (int g = 0; g < sbFavorites->GroupCount(); ++g) {
      TpulSideBarGroup* G = sbFavorites->Group(g);
      TgarDesktopFavoriteGroup Group{G->Caption(), G->IconType(), {}};
      for (int i = 0; i < G->ItemCount(); ++i)
        if (auto* Item = static_cast<TgarApplicationItem*>(G->Item(i)->Tag))
          // The shortcut's own caption, so that a renamed shortcut keeps its name.
          Group.Items.push_back({Item->ObjectGUID(), G->Item(i)->Caption});
      D.Favorites->push_back(std::move(Group));
    }
    if (TpulSideBarGroup* Active = sbFavorites->ActiveGroup()) D.ActiveGroup = Active->Caption();
    // When the window closes, its frame is gone and FCurrentItem is null; CloseQuery has put the
    // last item into FLastItem for this. At the root the null GUID is stored.
    TgarApplicationItem* Current = FCurrentItem ? FCurrentItem : FLastItem;
    D.CurrentAppItem = Current ? Current->ObjectGUID() : GUID_NULL;
  }
  WriteDesktopProfile(Node, FMainDesktop, D);
}

void TgarDesktopForm::LoadFromProfile(const TpulXMLNode& Node) {
  FLoadingProfile = true;
  // Resets the flag on every way out, exceptions included; a flag left set would stop frames from
  // loading and saving their profile parts.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FLoadingProfile};
  if (FMainDesktop) LoadWindowPlacement(Node);
  const TgarDesktopProfileData D = ReadDesktopProfile(Node, FMainDesktop);
  // A setting missing from the profile leaves the window as it is.
  if (D.FavoritesVisible) SetFavoritesVisible(*D.FavoritesVisible);
  if (D.ApplicationsVisible) SetApplicationsVisible(*D.ApplicationsVisible);
  // A hidden action means that the user may not choose, so the profile can't reveal inaccessible
  // items. The tree is rebuilt just when the value really changes.
  if (aHideInaccessable->isVisible() && D.HideInaccessable && *D.HideInaccessable != aHideInaccessable->isChecked()) {
    aHideInaccessable->setChecked(*D.HideInaccessable);
    HideInaccessableChanged();
  }
  TgarCustomApplicationFramework* Fw = GetApplicationFramework();
  if (FMainDesktop && D.Favorites) {
    sbFavorites->ClearGroups();
    for (const TgarDesktopFavoriteGroup& Group : *D.Favorites) {
      TpulSideBarGroup* G = sbFavorites->AddGroup();
      G->SetCaption(Group.Caption);
      G->SetIconType(Group.IconType);
      for (const TgarDesktopFavoriteItem& I : Group.Items) {
        // Shortcuts are stored by GUID, since item pointers mean nothing in another run of the
        // program.
        TgarApplicationItem* Item = Fw ? Fw->FindByObjectID(I.GUID) : nullptr;
        if (!Item) continue;  // the item is gone: its shortcut too
        TpulSideBarItem* S = G->AddItem();
        S->Caption = I.Caption.value_or(Item->Caption());
        S->Hint = Item->Description().empty() ? S->Caption : Item->Description();
        // Items without a tree node of their own get no image, given as -1.
        S->LargeImage = S->SmallImage = IsViewItem(Item) ? Item->GetDefaultImageIndex() : -1;
        S->Disabled = IsInaccessible(Item);
        S->LargeOverlay = S->SmallOverlay = S->Disabled ? 0 : -1;
        S->Tag = Item;
      }
    }
    // Clears the active group, then looks for the saved one by caption without regard to case. Of
    // two groups with the same caption the first wins, and if the group is gone none is active.
    sbFavorites->SetActiveGroup(nullptr);
    for (int g = 0; !D.ActiveGroup.empty() && g < sbFavorites->GroupCount(); ++g)
      if (AnsiSameText(sbFavorites->Group(g)->Caption(), D.ActiveGroup)) {
        sbFavorites->SetActiveGroup(sbFavorites->Group(g));
        break;
      }
  }
  // An item that no longer exists, or that has no node in this tree, leaves the selection as it
  // is.
  if (FMainDesktop && D.CurrentAppItem != GUID_NULL && Fw)
    if (TgarApplicationItem* Item = Fw->FindByObjectID(D.CurrentAppItem))
      if (QTreeWidgetItem* N = FindNode(Item)) SelectNode(N);
  // A profile switch while a frame is shown: the frame takes its own part too.
  if (isVisible() && FCurrentFrame) FCurrentFrame->LoadProfile();
}

// The list's positions are the manager's indexes, which aSetProfile relies on when it reads
// ItemIndex back. Without a manager the list is empty and the index is -1.
void TgarDesktopForm::FillProfileList() {
  bbProfileList->Items.clear();
  bbProfileList->ItemIndex = -1;
  if (TgarProfileManager* M = GetProfileManager()) {
    for (int i = 0; i < M->GetCount(); ++i) bbProfileList->Items.push_back({M->GetName(i), i});
    bbProfileList->ItemIndex = M->CurrentIndex();
  }
  bbProfileList->NotifyChanged();
}

// False tells that nothing was saved: no manager, the dialog cancelled, or a name of blanks, which
// gets its own message.
bool TgarDesktopForm::SaveProfileAs() {
  TgarProfileManager* M = GetProfileManager();
  if (!M) return false;
  Variant Name(M->NewProfileName());
  if (!InputValueQuery("Сохранить профиль", "Наименование профиля:", Name)) return false;
  if (Trim(Name.AsString()).empty()) {
    MessageFormPosHelp("Для сохранения профиля должно быть задано наименование", mtInformation, MsgDlgButtons({mbOK}),
                       0, -1, -1, "");
    return false;
  }
  // As in a plain save, the window and the frame write their state before the manager stores it
  // under the new name.
  SaveProfile(false);
  if (FCurrentFrame) FCurrentFrame->SaveProfile(false);
  M->SaveCurrentAs(Name.AsString());
  FillProfileList();
  MessageFormPosHelp(Format("Текущий профиль сохранен как \"%s\"", {Name.AsString()}), mtInformation,
                     MsgDlgButtons({mbOK}), 0, -1, -1, "");
  return true;
}

// ---- the form's protocol --------------------------------------------------------------------------

// (Asked already while the constructor builds the window.)
TpulBarItemLinks* TgarDesktopForm::GetWindowMenu() { return bsiWindow ? bsiWindow->ItemLinks() : nullptr; }
TpulBarItemLinks* TgarDesktopForm::GetViewMenu() { return bsiView ? bsiView->ItemLinks() : nullptr; }

// The frame on show decides the language, and the base class does when there is none; so the
// result can change with the selected node.
TpulLanguageId TgarDesktopForm::GetLanguage() {
  return FCurrentFrame ? FCurrentFrame->GetLanguage() : TgarApplicationForm::GetLanguage();
}

void TgarDesktopForm::LanguageChanged() {
  TgarApplicationForm::LanguageChanged();
  // The user's name is a text in several languages. Its new caption may have another length, so
  // the panel grows again and the hint is fitted after it.
  if (TgarCustomApplicationFramework* Fw = GetApplicationFramework())
    bsUser->SetCaption(WideToUtf8(GetMLText(Fw->UserName, GetLanguage(), false)));
  bsUser->GrowToCaption(UserPanelMaxWidth);
  LayoutStatusBar();
}

bool TgarDesktopForm::CloseQuery() {
  if (!TgarApplicationForm::CloseQuery()) return false;
  if (FClosing) return true;
  TgarDesktopForm* Other = FindOtherDesktop(Live(), static_cast<const TgarDesktopForm*>(this));
  // The user is asked before the frame is touched, so a cancelled question leaves the window as it
  // was.
  bool CanClose = AskDesktopClose(FMainDesktop, Other != nullptr);
  if (CanClose && FSelected) {
    // The current item is remembered; the frame closes with the selection.
    FLastItem = FCurrentItem;
    // The frame may still refuse, for instance by its own CanClose; the window then stays open
    // with that frame.
    if (!CloseCurrentFrame()) return false;
    // The tree's selection is emptied with the handler muted, since the frame is closed already
    // and no other should open.
    FSuppressTreeChanges = true;
    tvApplications->setCurrentItem(nullptr);
    FSuppressTreeChanges = false;
    FSelected = nullptr;
  }
  if (CanClose) {
    EndControlUpdate(this, true);
    // The main role passes to the other desktop, which from then on may edit and save the
    // favourites. If a secondary desktop closes, the other's role doesn't change.
    if (Other) Other->FMainDesktop = Other->FMainDesktop || FMainDesktop;
  }
  return CanClose;
}

// A pinned list gets the focus at once; the frame gets it later through the message queue, after
// the show event is done.
void TgarDesktopForm::showEvent(QShowEvent* e) {
  TgarApplicationForm::showEvent(e);
  if (pApplications->isVisible())
    tvApplications->setFocus();
  else
    PostponeCall(this, [this] { FocusFrame(); }, this);
}

bool TgarDesktopForm::event(QEvent* e) {
  // Status tips of menus and controls end up in the hint panel. True marks the event as handled,
  // so it doesn't travel further; before CreateBars has made the panel it goes to the base class.
  if (e->type() == QEvent::StatusTip && bsHint) {
    bsHint->SetCaption(CleanHintText(static_cast<QStatusTipEvent*>(e)->tip().toStdString()));
    return true;
  }
  if (e->type() == QEvent::Resize) LayoutStatusBar();
  return TgarApplicationForm::event(e);
}

bool TgarDesktopForm::eventFilter(QObject* Watched, QEvent* e) {
  if (Watched == tvApplications && e->type() == QEvent::FocusOut && FApplicationsTemporary) {
    // A list opened by its button hides again once the focus goes elsewhere.
    QWidget* Now = QApplication::focusWidget();
    // The close button is left out because it pins a temporary list: hiding the list when the
    // button takes the focus would spoil that click. The focus may also go to no widget at all,
    // which hides the list as well.
    if (Now != bCloseApplications && !pApplications->isAncestorOf(Now))
      PostponeCall(this, [this] {
        // Tested again, as by the time the posted call runs the list may have been pinned or the
        // focus may be back in the tree.
        if (FApplicationsTemporary && !tvApplications->hasFocus()) SetApplicationsVisible(false);
      }, this);
  }
  return TgarApplicationForm::eventFilter(Watched, e);
}
