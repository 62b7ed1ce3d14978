/*
 * Shows the children of one applications tree node as a list of icons and opens the entry the user
 * picks; the start frame builds on it with a date band and a calendar. The list is a copy of the
 * tree's current children, rebuilt by FillList when the node, the icon size or the open state
 * changes. It stays empty until both SetTree and SetNode have supplied their pointers. Opening an
 * entry does not load anything here: it asks the desktop, or the tree itself, to select the
 * matching node.
 */
#include "framework/desktop/garFolderFrame.h"
#include "controls/pulQtClock.h"
#include "controls/pulUIText.h"

#include <QActionGroup>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulBar.h"
#include "controls/pulCommImgs.h"
#include "controls/pulImageList.h"
#include "controls/pulShellUtils.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"

namespace {

// Tree nodes carry the item's address as an integer in the user role of column 0. A null node, or
// one without that data, gives nullptr.
TgarApplicationItem* NodeItem(QTreeWidgetItem* Node) {
  return Node ? reinterpret_cast<TgarApplicationItem*>(Node->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// The walk starts at Item itself, so a suite returns itself; nullptr means no suite lies on the
// path to the top.
TgarCustomApplicationSuite* NearestSuite(TgarApplicationItem* Item) {
  for (TgarApplicationItem* I = Item; I; I = I->ParentItem())
    if (auto* S = dynamic_cast<TgarCustomApplicationSuite*>(I)) return S;
  return nullptr;
}

}  // namespace

TgarFolderFrame::TgarFolderFrame(QWidget* Owner) : TgarExecutiveFrame(Owner) {
  setObjectName("garFolderFrame");
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  pTitle = new QWidget(this);
  pTitle->setObjectName("pTitle");
  auto* TL = new QHBoxLayout(pTitle);
  TL->setContentsMargins(6, 4, 6, 4);
  ibTitle = new QLabel(pTitle);
  ibTitle->setObjectName("ibTitle");
  TpulImageList* Large = DesktopImages()->ilLargeIcons;
  if (Large->Count() > 29) ibTitle->setPixmap(Large->GetPixmap(29));
  lTitle = new QLabel(pTitle);
  lTitle->setObjectName("lTitle");
  lTitle->setWordWrap(true);
  TL->addWidget(ibTitle);
  TL->addWidget(lTitle, 1);
  L->addWidget(pTitle);
  lvItems = new QListWidget(this);
  lvItems->setObjectName("lvItems");
  lvItems->setMouseTracking(true);
  // Entries stay in place; they can be dragged out (onto the favourites).
  lvItems->setMovement(QListView::Static);
  lvItems->setDragEnabled(true);
  lvItems->setDragDropMode(QAbstractItemView::DragOnly);
  lvItems->installEventFilter(this);
  lvItems->viewport()->installEventFilter(this);
  L->addWidget(lvItems, 1);

  aLargeIcons = new TpulAction(alView);
  aLargeIcons->setObjectName("aLargeIcons");
  aLargeIcons->SetTemplate("Standard\\View\\LargeIcons");
  aSmallIcons = new TpulAction(alView);
  aSmallIcons->setObjectName("aSmallIcons");
  aSmallIcons->SetTemplate("Standard\\View\\SmallIcons");
  for (TpulAction* A : {aLargeIcons, aSmallIcons}) {
    A->setCheckable(true);
    A->SetDisableIfNoHandler(false);
  }
  // The group is exclusive by default, so checking one action unchecks the other. FillList relies
  // on this, as it asks only aLargeIcons which size is in force.
  auto* Group = new QActionGroup(this);
  Group->addAction(aLargeIcons);
  Group->addAction(aSmallIcons);
  aLargeIcons->setChecked(true);
  aLargeIcons->OnExecute = [this](QObject*) { SetLargeIcons(true); };
  aSmallIcons->OnExecute = [this](QObject*) { SetLargeIcons(false); };
  // Must follow the creation of the list and both actions, because it uses all three and then
  // calls FillList.
  SetLargeIcons(true);

  // Both click signals stay connected and test FSingleClick when they fire, so ApplyClickMode can
  // switch the mode without reconnecting.
  connect(lvItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* I) {
    if (FSingleClick) OpenEntry(I);
  });
  connect(lvItems, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* I) {
    if (!FSingleClick) OpenEntry(I);
  });
  connect(lvItems, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* I) {
    // The list's hint: the selected item's description, else its caption.
    TgarApplicationItem* Item = NodeItem(EntryNode(I));
    const std::string Hint = !Item ? std::string() : !Item->Description().empty() ? Item->Description() : Item->Caption();
    lvItems->setStatusTip(UIText(Hint));
    lvItems->setToolTip(UIText(Hint));
  });
  ApplyClickMode();
}

// The matching action is checked before FillList runs, because FillList picks its image list from
// that check state. An invalid QSize as grid size turns the fixed grid off for small icons.
void TgarFolderFrame::SetLargeIcons(bool Large) {
  TpulImageList* Images = Large ? DesktopImages()->ilLargeIcons : DesktopImages()->ilSmallIcons;
  lvItems->setViewMode(Large ? QListView::IconMode : QListView::ListMode);
  lvItems->setIconSize(QSize(Images->Width(), Images->Width()));
  lvItems->setGridSize(Large ? QSize(110, 80) : QSize());
  lvItems->setWordWrap(Large);
  lvItems->setResizeMode(QListView::Adjust);
  lvItems->setMovement(QListView::Static);  // the view mode resets it
  (Large ? aLargeIcons : aSmallIcons)->setChecked(true);
  FillList();
}

void TgarFolderFrame::ApplyClickMode() {
  FSingleClick = IsShellSingleClick();
  lvItems->setCursor(FSingleClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
  lvItems->setStyleSheet(FSingleClick ? "QListWidget::item:hover{text-decoration:underline;}" : "");
}

// Only stores the pointers and does not refill the list, so call it before SetNode, which does.
void TgarFolderFrame::SetTree(QTreeWidget* Tree, TpulBarPopupMenu* Popup) {
  FTree = Tree;
  FPopup = Popup;
}

void TgarFolderFrame::SetNode(QTreeWidgetItem* Node) {
  FNode = Node;
  FillList();
}

void TgarFolderFrame::FillList() {
  if (!lvItems) return;
  // Clearing the list loses the current row, so its number is kept and clamped afterwards. With
  // row 5 remembered and 3 entries left, row 2 is selected; with no previous selection, -1 becomes
  // row 0. An empty list skips this, since the upper bound would be -1, below the lower one.
  const int Selected = lvItems->currentRow();
  lvItems->setUpdatesEnabled(false);
  lvItems->clear();
  const bool Large = aLargeIcons->isChecked();
  TpulImageList* Images = Large ? DesktopImages()->ilLargeIcons : DesktopImages()->ilSmallIcons;
  for (int i = 0; FNode && FTree && i < FNode->childCount(); ++i) {
    QTreeWidgetItem* Child = FNode->child(i);
    auto* E = new QListWidgetItem(Child->text(0), lvItems);
    // One image index serves both the large and the small list. An index outside the chosen list
    // leaves the entry without an icon.
    const int Image = Child->data(0, Qt::UserRole + 1).toInt();
    if (Image >= 0 && Image < Images->Count()) E->setIcon(QIcon(Images->GetPixmap(Image)));
    // The entry only points at the tree node and does not own it, so the list must be refilled
    // whenever the tree's nodes are replaced.
    E->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Child)));
    if (Child->data(0, Qt::UserRole + 2).toBool()) E->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  }
  if (lvItems->count() > 0) lvItems->setCurrentRow(std::clamp(Selected, 0, lvItems->count() - 1));
  lvItems->setUpdatesEnabled(true);
}

QTreeWidgetItem* TgarFolderFrame::EntryNode(QListWidgetItem* Entry) const {
  return Entry ? reinterpret_cast<QTreeWidgetItem*>(Entry->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void TgarFolderFrame::OpenEntry(QListWidgetItem* Entry) {
  QTreeWidgetItem* Node = EntryNode(Entry);
  if (!Node) return;
  // Not inside the list's own click: the selection closes this frame.
  QPointer<QTreeWidget> Tree = FTree;
  // The handler is copied, and the postponed call captures neither the frame nor its members,
  // because the frame may be gone by the time it runs. When set, the handler takes precedence over
  // changing the tree's selection directly.
  auto Select = OnSelectNode;
  PostponeCall(FTree, [Tree, Node, Select] {
    if (!Tree) return;
    if (Select)
      Select(Node);
    else
      Tree->setCurrentItem(Node);
  });
}

// The order of tests matters: a null item means the desktop root, and a description wins over the
// texts for suites and folders. A folder without a suite above it is titled with an empty name.
std::string TgarFolderFrame::TitleFor(TgarApplicationItem* Item) {
  if (!Item)
    return "Рабочий стол программы. Из списка представленного ниже выберите приложение для дальнейшей работы.";
  if (!Item->Description().empty())
    return Format("%s. Из списка представленного ниже выберите требуемый элемент для дальнейшей работы.",
                  {Item->Description()});
  if (dynamic_cast<TgarCustomApplicationSuite*>(Item)) return Format("Приложение '%s'", {Item->Caption()});
  if (dynamic_cast<TgarApplicationFolder*>(Item)) {
    TgarCustomApplicationSuite* Suite = NearestSuite(Item);
    return Format("Папка приложения '%s'", {Suite ? Suite->Caption() : std::string()});
  }
  return "<Неизвестный объект представления>";
}

void TgarFolderFrame::DoOpen() {
  // Title and list are brought up to date on each opening, before the base class's own opening
  // work.
  lTitle->setText(UIText(TitleFor(NodeItem(FNode))));
  FillList();
  TgarExecutiveFrame::DoOpen();
}

// Enter and the context menu are consumed here by returning true, so the list does not process
// them as well; other events go on to the base class. Enter without a current entry does nothing,
// as OpenEntry ignores null.
bool TgarFolderFrame::eventFilter(QObject* Watched, QEvent* e) {
  if (Watched == lvItems && e->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(e);
    if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
      OpenEntry(lvItems->currentItem());
      return true;
    }
  }
  if (Watched == lvItems && e->type() == QEvent::ContextMenu && FPopup) {
    // The desktop's menu with the two icon-size buttons for the time it is shown.
    auto* C = static_cast<QContextMenuEvent*>(e);
    QMenu* M = FPopup->BuildMenu();
    // Inserting before Sep yields large icons, small icons, separator, then the menu's own
    // actions. For an empty menu First is null, and the separator is simply appended.
    QAction* First = M->actions().isEmpty() ? nullptr : M->actions().first();
    QAction* Sep = M->insertSeparator(First);
    M->insertAction(Sep, aLargeIcons);
    M->insertAction(Sep, aSmallIcons);
    // The menu may outlive this frame, so its actions are touched on hiding only while the frame
    // still exists. The single-shot connection gives each showing one clean-up, and removal keeps
    // the additions from piling up should the same menu be shown again.
    QPointer<TgarFolderFrame> Self(this);
    connect(
        M, &QMenu::aboutToHide, M,
        [M, Self, Sep] {
          if (Self) {
            M->removeAction(Self->aLargeIcons);
            M->removeAction(Self->aSmallIcons);
          }
          M->removeAction(Sep);
        },
        Qt::SingleShotConnection);
    M->popup(C->globalPos());
    return true;
  }
  if (e->type() == QEvent::StyleChange || e->type() == QEvent::ApplicationPaletteChange) ApplyClickMode();
  return TgarExecutiveFrame::eventFilter(Watched, e);
}

// ---- start frame ----------------------------------------------------------------------------------

TgarStartupFrame::TgarStartupFrame(QWidget* Owner) : TgarFolderFrame(Owner) {
  setObjectName("garStartupFrame");
  // The cast holds because the base constructor, which has already run, installs a QVBoxLayout.
  auto* L = static_cast<QVBoxLayout*>(layout());
  pTopTitle = new QWidget(this);
  pTopTitle->setObjectName("pTopTitle");
  pTopTitle->setFixedHeight(56);
  auto* TL = new QHBoxLayout(pTopTitle);
  TL->setContentsMargins(0, 0, 0, 0);
  gbTitle = new QWidget(pTopTitle);
  gbTitle->setObjectName("gbTitle");
  gbTitle->setAttribute(Qt::WA_StyledBackground);
  // From navy to the band's colour (BGR 14452580).
  gbTitle->setStyleSheet("#gbTitle{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #000080,stop:1 #6485dc);}");
  auto* GL = new QHBoxLayout(gbTitle);
  GL->setContentsMargins(4, 0, 12, 0);
  AniLogo = new QLabel(gbTitle);
  AniLogo->setObjectName("AniLogo");
  if (CommonImages()->Logo->Count() > 0) AniLogo->setPixmap(CommonImages()->Logo->GetPixmap(0));
  lDate = new QLabel(gbTitle);
  lDate->setObjectName("lDate");
  QFont F = lDate->font();
  F.setBold(true);
  F.setPixelSize(16);
  lDate->setFont(F);
  lDate->setStyleSheet("color:white;");
  GL->addWidget(AniLogo, 0, Qt::AlignVCenter);
  GL->addStretch(1);
  GL->addWidget(lDate, 0, Qt::AlignVCenter);
  TL->addWidget(gbTitle);
  // Position 0 puts the band above the folder title that the base constructor added.
  L->insertWidget(0, pTopTitle);

  pCalendar = new QWidget(this);
  pCalendar->setObjectName("pCalendar");
  auto* CL = new QVBoxLayout(pCalendar);
  CL->setContentsMargins(4, 4, 4, 4);
  lCalendar = new QLabel("  Календарь", pCalendar);
  lCalendar->setObjectName("lCalendar");
  mcCalendar = new QCalendarWidget(pCalendar);
  mcCalendar->setObjectName("mcCalendar");
  mcCalendar->setGridVisible(false);
  mcCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  CL->addWidget(lCalendar);
  CL->addWidget(mcCalendar);
  CL->addStretch(1);
  // The list and the calendar side by side under the band.
  L->removeWidget(lvItems);
  // The list stays a child of the frame and only changes layout. Its stretch of 1 gives it the
  // spare width beside the calendar.
  auto* Row = new QHBoxLayout();
  Row->addWidget(lvItems, 1);
  Row->addWidget(pCalendar);
  L->addLayout(Row, 1);

  tDate = new QTimer(this);
  tDate->setObjectName("tDate");
  // One check a minute, so a new date appears within about 60 seconds of midnight while the frame
  // is open.
  tDate->setInterval(60000);
  connect(tDate, &QTimer::timeout, this, [this] { ShowDate(); });
  tDate->start();
}

TgarStartupFrame::~TgarStartupFrame() { tDate->stop(); }

void TgarStartupFrame::ShowDate() {
  const QDate Today = ClockCurrentDate();
  // Most ticks end here; the label is rewritten only when the day has changed.
  if (Today == FShownDate) return;
  FShownDate = Today;
  lDate->setText(QLocale(QLocale::Russian, QLocale::Russia).toString(Today, QLocale::LongFormat));
}

void TgarStartupFrame::DoOpen() {
  // Called directly so the date is right at once instead of after the first timer tick. The
  // calendar is set back to today on each opening, but the timer leaves it alone, so a day picked
  // meanwhile stays selected.
  ShowDate();
  mcCalendar->setSelectedDate(ClockCurrentDate());
  TgarFolderFrame::DoOpen();
}
