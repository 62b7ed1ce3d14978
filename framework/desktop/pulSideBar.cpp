/*
 * Keeps groups and shortcuts as plain owned objects and draws them with one header button per
 * group and a single list that the groups share. Changes go to these objects first and then
 * through Rebuild, which makes the headers anew, puts the list under the open group's header and
 * has Fill load it. Row i of the list stands for item i of the open group, and header i for group
 * i; hit tests, clicks and drags rest on these two matches. Context, drag and drop events are
 * caught by an event filter.
 */
#include "framework/desktop/pulSideBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/pulImageList.h"

// ---- groups ---------------------------------------------------------------------------------------

void TpulSideBarGroup::SetCaption(const std::string& Value) {
  FCaption = Value;
  FBar->Rebuild();
}

void TpulSideBarGroup::SetIconType(int Value) {
  // Out-of-range values are pulled to the nearest kind: 7 becomes 1, -3 becomes 0.
  FIconType = std::clamp(Value, 0, 1);
  FBar->Rebuild();
}

// The group owns the new item and the pointer stays valid until DeleteItem or the end of the
// group. The bar is not redrawn here, so the caller fills in the fields and then calls Rebuild.
TpulSideBarItem* TpulSideBarGroup::AddItem() {
  FItems.push_back(std::make_unique<TpulSideBarItem>());
  FItems.back()->FGroup = this;
  return FItems.back().get();
}

void TpulSideBarGroup::DeleteItem(TpulSideBarItem* Item) {
  std::erase_if(FItems, [Item](const auto& P) { return P.get() == Item; });
  FBar->Rebuild();
}

int TpulSideBarGroup::IndexOf(const TpulSideBarItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

// Index is the position the item has after the move, because it is applied once the item is taken
// out. In A, B, C, moving A to 2 leaves B, C, and inserting at 2 gives B, C, A. A negative or too
// large Index means the end.
void TpulSideBarGroup::MoveItem(TpulSideBarItem* Item, int Index) {
  const int From = IndexOf(Item);
  if (From < 0) return;
  // The pointer is held outside the vector during the erase, so the item itself survives and its
  // address does not change.
  auto Held = std::move(FItems[static_cast<size_t>(From)]);
  FItems.erase(FItems.begin() + From);
  Index = Index < 0 || Index > ItemCount() ? ItemCount() : Index;
  FItems.insert(FItems.begin() + Index, std::move(Held));
  FBar->Rebuild();
}

// ---- bar ------------------------------------------------------------------------------------------

const char* TpulSideBar::ItemMimeType() { return "application/x-voyadesk-sidebar-item"; }

TpulSideBar::TpulSideBar(QWidget* Parent) : QWidget(Parent) {
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(1);
  FList = new QListWidget(this);
  FList->setObjectName("lvSideBarItems");
  FList->setViewMode(QListView::IconMode);
  FList->setMovement(QListView::Static);
  FList->setResizeMode(QListView::Adjust);
  FList->setFlow(QListView::TopToBottom);
  FList->setWrapping(false);
  FList->setWordWrap(true);
  FList->setMouseTracking(true);
  // Has to follow setMovement(Static), which switches drops off on the viewport. Drag and mouse
  // events arrive at the viewport rather than at the list, hence the filter on it as well.
  FList->viewport()->setAcceptDrops(true);
  FList->viewport()->installEventFilter(this);
  FList->setContextMenuPolicy(Qt::DefaultContextMenu);
  FList->installEventFilter(this);
  FLayout->addWidget(FList, 1);
  connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* I) {
    if (!FActive || FFilling) return;
    const int Index = FList->row(I);
    // The row is checked against the group, since items may have been added or removed in it
    // without a redraw yet.
    if (Index >= 0 && Index < FActive->ItemCount()) ClickItem(FActive->Item(Index));
  });
}

TpulSideBar::~TpulSideBar() = default;

void TpulSideBar::SetImages(TpulImageList* Large, TpulImageList* Small) {
  FLarge = Large;
  FSmall = Small;
  Rebuild();
}

TpulSideBarGroup* TpulSideBar::AddGroup() {
  FGroups.push_back(std::make_unique<TpulSideBarGroup>(this));
  // The first group opens by itself; later ones stay closed until SetActiveGroup.
  if (!FActive) FActive = FGroups.back().get();
  Rebuild();
  return FGroups.back().get();
}

void TpulSideBar::DeleteGroup(TpulSideBarGroup* Group) {
  const int Index = IndexOfGroup(Group);
  if (Index < 0) return;
  FGroups.erase(FGroups.begin() + Index);
  // The group before the deleted one opens, or the new first one: deleting B of A, B, C opens A,
  // deleting A opens B. If another group was open, it stays open.
  if (FActive == Group) FActive = FGroups.empty() ? nullptr : FGroups[static_cast<size_t>(std::max(0, Index - 1))].get();
  Rebuild();
}

void TpulSideBar::ClearGroups() {
  FGroups.clear();
  FActive = nullptr;
  Rebuild();
}

int TpulSideBar::IndexOfGroup(const TpulSideBarGroup* Group) const {
  for (size_t i = 0; i < FGroups.size(); ++i)
    if (FGroups[i].get() == Group) return static_cast<int>(i);
  return -1;
}

void TpulSideBar::SetActiveGroup(TpulSideBarGroup* Group) {
  // Compares addresses only, so a pointer to a group already deleted is ignored without being
  // read. nullptr is accepted and closes all groups.
  if (Group && IndexOfGroup(Group) < 0) return;
  FActive = Group;
  Rebuild();
}

TpulSideBarItem* TpulSideBar::ItemAt(const QPoint& Point) const {
  if (!FActive) return nullptr;
  const QPoint InList = FList->viewport()->mapFrom(this, Point);
  QListWidgetItem* I = FList->itemAt(InList);
  const int Index = I ? FList->row(I) : -1;
  return Index >= 0 && Index < FActive->ItemCount() ? FActive->Item(Index) : nullptr;
}

TpulSideBarGroup* TpulSideBar::GroupHeaderAt(const QPoint& Point) const {
  // Header geometry is in the bar's coordinates, as Point is. FHeaders matches FGroups by index
  // because a change to the groups ends in Rebuild.
  for (size_t i = 0; i < FHeaders.size(); ++i)
    if (FHeaders[i]->geometry().contains(Point)) return FGroups[i].get();
  return nullptr;
}

void TpulSideBar::ClickItem(TpulSideBarItem* Item) {
  if (Item && OnItemClick) OnItemClick(Item);
}

void TpulSideBar::Rebuild() {
  // Headers of the groups in order; the open group's list follows its header.
  while (QLayoutItem* Old = FLayout->takeAt(0)) delete Old;
  for (QToolButton* H : FHeaders) {
    // Deletion waits for the event loop, so the old header is hidden at once to keep it from
    // showing beside its successor.
    H->hide();
    H->deleteLater();  // a header may be the sender of the click that rebuilds
  }
  FHeaders.clear();
  for (size_t i = 0; i < FGroups.size(); ++i) {
    TpulSideBarGroup* G = FGroups[i].get();
    auto* H = new QToolButton(this);
    H->setObjectName(QString("sbGroup%1").arg(i));
    H->setText(QString::fromStdString(G->Caption()));
    H->setCheckable(true);
    H->setChecked(G == FActive);
    H->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    H->setStyleSheet("QToolButton{font-weight:bold;padding:4px;border:1px solid #9aa9c6;background:#dce4f2;}"
                     "QToolButton:checked{background:#b9c9e6;}");
    H->installEventFilter(this);
    connect(H, &QToolButton::clicked, this, [this, G] { SetActiveGroup(G); });
    FLayout->addWidget(H);
    if (G == FActive) FLayout->addWidget(FList, 1);
    FHeaders.push_back(H);
  }
  if (!FActive) {
    FLayout->addWidget(FList, 1);
    // With no group open the list is hidden, and the stretch keeps the headers at the top.
    FLayout->addStretch(1);
  }
  FList->setVisible(FActive != nullptr);
  Fill();
}

void TpulSideBar::Fill() {
  FFilling = true;
  // The pressed item may be deleted or belong to a group now closed, so a drag must not start from
  // it after a refill.
  FPressed = nullptr;
  FList->clear();
  if (FActive) {
    const bool Large = FActive->IconType() == 0;
    TpulImageList* Images = Large ? FLarge : FSmall;
    FList->setViewMode(Large ? QListView::IconMode : QListView::ListMode);
    // Without an image list, the icon side falls back to 32 or 16 pixels.
    const int Side = Images ? Images->Width() : (Large ? 32 : 16);
    FList->setIconSize(QSize(Side, Side));
    for (int i = 0; i < FActive->ItemCount(); ++i) {
      TpulSideBarItem* S = FActive->Item(i);
      auto* I = new QListWidgetItem(QString::fromStdString(S->Caption), FList);
      const int Image = Large ? S->LargeImage : S->SmallImage;
      if (Images && Image >= 0 && Image < Images->Count()) I->setIcon(QIcon(Images->GetPixmap(Image)));
      I->setToolTip(QString::fromStdString(S->Hint));
      I->setStatusTip(QString::fromStdString(S->Hint));
      // Changes the colour only; the entry stays clickable and OnItemClick still runs for it.
      if (S->Disabled) I->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      if (Large) I->setTextAlignment(Qt::AlignHCenter);
    }
  }
  FFilling = false;
}

bool TpulSideBar::eventFilter(QObject* Watched, QEvent* e) {
  if (e->type() == QEvent::ContextMenu && OnContextPopup) {
    auto* C = static_cast<QContextMenuEvent*>(e);
    auto* W = static_cast<QWidget*>(Watched);
    const QPoint Local = mapFromGlobal(C->globalPos());
    TpulSideBarGroup* G = GroupHeaderAt(Local);
    // A hit on a header reports its group and no item; elsewhere the open group is reported, which
    // is nullptr when none is open.
    TpulSideBarItem* I = G ? nullptr : ItemAt(Local);
    OnContextPopup(G ? G : FActive, I, W->mapToGlobal(C->pos()));
    return true;
  }
  if (Watched == FList->viewport()) {
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* M = static_cast<QMouseEvent*>(e);
      FPressedAt = M->position().toPoint();
      // The press is only noted and passes on to the list, so ordinary clicks keep working.
      FPressed = M->button() == Qt::LeftButton ? ItemAt(FList->viewport()->mapTo(this, FPressedAt)) : nullptr;
      break;
    }
    case QEvent::MouseMove: {
      auto* M = static_cast<QMouseEvent*>(e);
      // The distance is the sum of both axes: with a threshold of 10, a move by 6 and 5 starts a
      // drag.
      if (FPressed && (M->buttons() & Qt::LeftButton) &&
          (M->position().toPoint() - FPressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        auto* Data = new QMimeData;
        Data->setData(ItemMimeType(), QByteArray::number(FActive->IndexOf(FPressed)));
        auto* Drag = new QDrag(this);
        Drag->setMimeData(Data);
        // Cleared before exec, which runs its own event loop until the drop; the drop may refill
        // the list meanwhile.
        FPressed = nullptr;
        Drag->exec(Qt::MoveAction | Qt::CopyAction);
        return true;
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* D = static_cast<QDropEvent*>(e);
      // While a group is open any data is let in; whether it is taken is decided at the drop.
      if (FActive) D->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* D = static_cast<QDropEvent*>(e);
      if (!FActive) return true;
      QListWidgetItem* At = FList->itemAt(D->position().toPoint());
      // Read before MoveItem, whose Rebuild deletes the list's entries. A drop on empty space
      // gives -1, the end.
      const int Index = At ? FList->row(At) : -1;
      if (D->mimeData()->hasFormat(ItemMimeType())) {
        const int From = D->mimeData()->data(ItemMimeType()).toInt();
        if (From >= 0 && From < FActive->ItemCount()) FActive->MoveItem(FActive->Item(From), Index);
        D->acceptProposedAction();
      } else if (OnDrop && OnDrop(D->mimeData(), Index)) {
        D->acceptProposedAction();
      }
      return true;
    }
    default:
      break;
    }
  }
  return QWidget::eventFilter(Watched, e);
}
