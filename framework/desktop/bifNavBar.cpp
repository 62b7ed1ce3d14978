/*
 * Draws a column of foldable groups of links and fills its menu from a tree of application items.
 * BuildApplicationNavigator walks the tree and asks the frame, through IbifApplicationNavigator,
 * for a group per folder and an item per executive, and FPairs remembers which object each
 * component stands for. A click goes from the item to its bar's OnLinkPress, which moves the
 * highlight, and then to the item's action. A bar lists its items in FItems while groups merely
 * link them, so links are dropped before items are deleted. Icons come from the bar's small image
 * list and are remade when that list changes.
 */
#include "framework/desktop/bifNavBar.h"

#include "framework/desktop/bifDesktopTree.h"

#include <QAction>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/desktop/bifExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulActions.h"
#include "controls/pulImageList.h"
#include "controls/pulVclUtils.h"

namespace {

// Windows colour values (0x00BBGGRR) as the header styles give them.
QColor WinColor(uint32_t Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

// Styles 1 and 2 replace the blue defaults; other values keep them. WinColor takes red from the
// lowest byte: 14474495 is 0xDCDCFF, so red 255, green 220, blue 220, a light pink.
QString HeaderSheet(int Style) {
  QColor A("#3d6fb6"), B("#6b9be0"), Text("white");
  if (Style == 1) {
    A = WinColor(14474495);
    B = WinColor(16766970);
    Text = QColor("#7a1010");
  } else if (Style == 2) {
    A = WinColor(11579647);
    B = WinColor(16750066);
    Text = QColor("#600000");
  }
  return QString("QPushButton{border:none;border-top-left-radius:5px;border-top-right-radius:5px;"
                 "padding:5px 8px;font-family:Tahoma,'DejaVu Sans';font-size:11px;font-weight:bold;"
                 "text-align:left;color:%1;background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 %2,stop:1 %3);}"
                 "QPushButton:hover{color:%4;}")
      .arg(Text.name(), A.name(), B.name(), Style ? "#000000" : "#dde8ff");
}

// A group's header: a caption wider than the column is cut with "…" like the items' (the button
// itself clipped it mid-letter), and the whole caption is then its hint.
class TNavBarGroupHeader : public QPushButton {
public:
  explicit TNavBarGroupHeader(QWidget* Parent) : QPushButton(Parent) {}
  // The room is what the style sheet's padding leaves, less the icon and a 4-pixel gap: 100 pixels
  // with a 16-pixel icon leave 80 for text. The lower bound of 0 covers a header narrower than its
  // icon.
  QString ShownText() const {
    QStyleOptionButton O;
    initStyleOption(&O);
    const QRect Room = style()->subElementRect(QStyle::SE_PushButtonContents, &O, this);
    const int Icon = icon().isNull() ? 0 : iconSize().width() + 4;
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, Room.width() - Icon));
  }
  // Depends on caption and width, so both SetCaption of the group and resizeEvent call it.
  void UpdateHint() { setToolTip(ShownText() == text() ? QString() : text()); }

protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter P(this);
    QStyleOptionButton O;
    initStyleOption(&O);
    // Just the option's copy is cut. text() stays whole, which Caption(), the hint and LinksWidth
    // rely on.
    O.text = ShownText();
    P.drawControl(QStyle::CE_PushButton, O);
  }
  void resizeEvent(QResizeEvent* Event) override {
    QPushButton::resizeEvent(Event);
    UpdateHint();
  }
};

}  // namespace

// ---- items ----------------------------------------------------------------------------------------

TbifNavBarItem::TbifNavBarItem(TbifNavBar* Bar, QWidget* Parent) : QPushButton(Parent), FBar(Bar) {
  setFlat(true);
  setCursor(Qt::PointingHandCursor);
  // A caption wider than the column is cut rather than widening the bar.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // ShownCaption and CaptionWidth reckon with this width plus a 4-pixel gap, 20 pixels for an item
  // with an image.
  setIconSize(QSize(16, 16));
  connect(this, &QPushButton::clicked, this, &TbifNavBarItem::ItemClicked);
}

void TbifNavBarItem::SetCaption(const std::string& Value) {
  setText(QString::fromStdString(Value));
  // Unlike a group's header, an item has its hint even when the caption fits.
  setToolTip(text());
}

namespace {
// Shared by painting and both measurements, so that what is measured is what is drawn. The pressed
// state is added by hand because initFrom does not set it.
QStyleOptionButton ItemOption(const TbifNavBarItem* Item) {
  QStyleOptionButton O;
  O.initFrom(Item);
  O.features = QStyleOptionButton::Flat;
  O.icon = Item->icon();
  O.iconSize = Item->iconSize();
  O.text = Item->text();
  // The contents rectangle, not the full one: this is how the margin set by SetIndent moves the
  // icon and caption to the right.
  O.rect = Item->contentsRect();
  if (Item->isDown()) O.state |= QStyle::State_Sunken;
  return O;
}
}  // namespace

QString TbifNavBarItem::ShownCaption() const {
  const QStyleOptionButton O = ItemOption(this);
  // The option's rectangle already excludes the indent, so an indented caption is cut earlier than
  // one at level 0.
  const QRect Room = style()->subElementRect(QStyle::SE_PushButtonContents, &O, this);
  const int Icon = icon().isNull() ? 0 : iconSize().width() + 4;
  return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, Room.width() - Icon));
}

// Padding is whatever the item's width loses to indent and style, so the result does not hang on
// how wide the column is now. With 169 of 200 pixels left as room, padding is 31; a 120-pixel
// caption with an image then needs 120 + 20 + 31 + 2 = 173.
int TbifNavBarItem::CaptionWidth() const {
  QStyleOptionButton O = ItemOption(this);
  const QRect Room = style()->subElementRect(QStyle::SE_PushButtonContents, &O, this);
  const int Padding = width() - Room.width();
  return fontMetrics().horizontalAdvance(text()) + (icon().isNull() ? 0 : iconSize().width() + 4) + Padding + 2;
}

void TbifNavBarItem::paintEvent(QPaintEvent*) {
  QStylePainter P(this);
  QStyleOptionButton O = ItemOption(this);
  O.text = ShownCaption();
  P.drawControl(QStyle::CE_PushButton, O);
}

void TbifNavBarItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdateImage();
}

// The index is kept apart from the icon so that the icon can be remade when the bar gets another
// list. No list, a negative index or one past the end gives an empty icon.
void TbifNavBarItem::UpdateImage() {
  TpulImageList* L = FBar ? FBar->SmallImages() : nullptr;
  setIcon(L && FImageIndex >= 0 && FImageIndex < L->Count() ? QIcon(L->GetPixmap(FImageIndex)) : QIcon());
}

// Bold text is usually wider, and the measuring methods use the current font, so selecting an item
// can change both its cut and its CaptionWidth.
void TbifNavBarItem::SetSelected(bool Value) {
  FSelected = Value;
  QFont F = font();
  F.setBold(Value);
  F.setUnderline(Value);
  setFont(F);
}

void TbifNavBarItem::SetIndent(int Level) {
  // Each level is 15 pixels on the left; level 0 removes the indent.
  setContentsMargins(Level * 15, 0, 0, 0);
}

void TbifNavBarItem::ItemClicked() {
  // The bar is told first, so the highlight has moved before the action runs, and it is told even
  // when the item has no action.
  if (FBar && FBar->OnLinkPress) FBar->OnLinkPress(this);
  if (!FAction) return;
  // The action's handler asks which navigation item fired it.
  FAction->setProperty("bifSender", QVariant::fromValue<QObject*>(this));
  if (auto* A = qobject_cast<TpulCustomAction*>(FAction.data()))
    A->Execute();
  else
    FAction->trigger();
  // The property holds for this one run, so a later trigger from elsewhere does not find an old
  // item. FAction is a QPointer and turns null if the handler destroyed the action.
  if (FAction) FAction->setProperty("bifSender", QVariant());
}

// ---- groups ---------------------------------------------------------------------------------------

TbifNavBarGroup::TbifNavBarGroup(TbifNavBar* Bar, QWidget* Parent) : QFrame(Parent), FBar(Bar) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  // FHeader is declared as a plain QPushButton, but SetCaption and ShownCaption cast it to this
  // class; creating another type here would break them.
  FHeader = new TNavBarGroupHeader(this);
  FHeader->setObjectName("Header");
  FHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  FHeader->setCursor(Qt::PointingHandCursor);
  L->addWidget(FHeader);
  FBody = new QWidget(this);
  // The style sheets here and in SetControl select by this name, which keeps the border and
  // background off the widgets inside the body.
  FBody->setObjectName("Body");
  FBody->setAttribute(Qt::WA_StyledBackground);
  FBody->setStyleSheet("#Body{background:#eef3fb;border:1px solid #b9cbe8;border-top:none;}");
  FBodyLayout = new QVBoxLayout(FBody);
  FBodyLayout->setContentsMargins(2, 4, 2, 6);
  FBodyLayout->setSpacing(0);
  L->addWidget(FBody);
  // A handler replaces folding altogether: with OnHeaderClick set, a click does not touch
  // FExpanded, whatever FExpandable says.
  connect(FHeader, &QPushButton::clicked, this, [this] {
    if (OnHeaderClick) {
      OnHeaderClick(this);
      return;
    }
    if (FExpandable) SetExpanded(!FExpanded);
  });
  ApplyStyle();
  // Needs the body and its layout to exist. The group counts as expanded from the start, but its
  // empty body stays hidden until something is added.
  SetExpanded(true);
}

std::string TbifNavBarGroup::Caption() const { return FHeader->text().toStdString(); }

void TbifNavBarGroup::SetCaption(const std::string& Value) {
  FHeader->setText(QString::fromStdString(Value));
  // The hint shows a caption the header cannot hold.
  static_cast<TNavBarGroupHeader*>(FHeader)->UpdateHint();
}

QString TbifNavBarGroup::ShownCaption() const { return static_cast<const TNavBarGroupHeader*>(FHeader)->ShownText(); }

// FExpanded keeps the wanted state while the body shows only if it also has content. That is why
// AddLink, ClearLinks and SetControl call this again with the unchanged flag after altering the
// content.
void TbifNavBarGroup::SetExpanded(bool Value) {
  FExpanded = Value;
  FBody->setVisible(Value && (FBodyLayout->count() > 0));
  if (FBar) FBar->updateGeometry();
}

void TbifNavBarGroup::SetExpandable(bool Value) { FExpandable = Value; }

void TbifNavBarGroup::SetHeaderStyle(int Value) {
  FHeaderStyle = Value;
  ApplyStyle();
}

void TbifNavBarGroup::ApplyStyle() { FHeader->setStyleSheet(HeaderSheet(FHeaderStyle)); }

void TbifNavBarGroup::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdateImage();
}

void TbifNavBarGroup::UpdateImage() {
  TpulImageList* L = FBar ? FBar->SmallImages() : nullptr;
  FHeader->setIcon(L && FImageIndex >= 0 && FImageIndex < L->Count() ? QIcon(L->GetPixmap(FImageIndex)) : QIcon());
}

// The item must not be linked in another group still: nothing here takes it out of that group's
// FLinks.
void TbifNavBarGroup::AddLink(TbifNavBarItem* Item) {
  Item->FGroup = this;
  Item->setParent(FBody);
  FBodyLayout->addWidget(Item);
  FLinks.push_back(Item);
  // AddItem created the item hidden.
  Item->show();
  SetExpanded(FExpanded);
}

// Unlinks without deleting. The items stay hidden children of the body and stay in the bar's
// FItems, until ClearItems deletes them or the group is destroyed with them.
void TbifNavBarGroup::ClearLinks() {
  for (TbifNavBarItem* I : FLinks) {
    FBodyLayout->removeWidget(I);
    I->FGroup = nullptr;
    I->hide();
  }
  FLinks.clear();
  SetExpanded(FExpanded);
}

int TbifNavBarGroup::SelectedLinkIndex() const {
  for (size_t i = 0; i < FLinks.size(); ++i)
    if (FLinks[i]->Selected()) return static_cast<int>(i);
  return -1;
}

// Selects one link and clears the rest: index 1 of three links gives false, true, false. An index
// that matches none, such as -1, clears the whole group.
void TbifNavBarGroup::SetSelectedLinkIndex(int Index) {
  for (size_t i = 0; i < FLinks.size(); ++i) FLinks[i]->SetSelected(static_cast<int>(i) == Index);
}

// The control counts as layout content, so SetExpanded shows the body although FLinks is empty.
// Border, background and margins go, leaving the look to the control.
void TbifNavBarGroup::SetControl(QWidget* Control) {
  Control->setParent(FBody);
  FBodyLayout->addWidget(Control);
  FBody->setStyleSheet("#Body{background:transparent;border:none;}");
  FBodyLayout->setContentsMargins(0, 0, 0, 0);
  SetExpanded(FExpanded);
}

// ---- bar ------------------------------------------------------------------------------------------

TbifNavBar::TbifNavBar(QWidget* Parent) : QFrame(Parent) {
  // The links' look, read once for all of them rather than once per link.
  setStyleSheet("TbifNavBarItem{border:none;text-align:left;padding:3px 6px 3px 10px;color:#1c3f7a;"
                "background:transparent;}"
                "TbifNavBarItem:hover{color:#3b78d8;text-decoration:underline;}"
                "TbifNavBarItem:disabled{color:#8a8a8a;}");
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(8, 8, 8, 8);
  FLayout->setSpacing(10);
  // The stretch takes the spare height and keeps the groups at the top. It must remain the last
  // entry, since AddGroup inserts just before it.
  FLayout->addStretch(1);
}

void TbifNavBar::SetSmallImages(TpulImageList* List) {
  // Stored before the loops because UpdateImage reads the list back from the bar. A null list
  // clears the icons.
  FSmallImages = List;
  for (TbifNavBarItem* I : FItems) I->UpdateImage();
  for (TbifNavBarGroup* G : FGroups) G->UpdateImage();
}

void TbifNavBar::SetLargeImages(TpulImageList* List) { FLargeImages = List; }

TbifNavBarGroup* TbifNavBar::AddGroup() {
  auto* G = new TbifNavBarGroup(this, this);
  // With two groups and the stretch, count() is 3 and the new group goes to index 2, still above
  // the stretch.
  FLayout->insertWidget(FLayout->count() - 1, G);
  FGroups.push_back(G);
  G->show();
  return G;
}

// The items are freed with the bar's widget, when this part of the bar is gone: they no longer
// report their end to it.
TbifNavBar::~TbifNavBar() {
  for (TbifNavBarItem* I : FItems) disconnect(I, &QObject::destroyed, this, nullptr);
}

TbifNavBarItem* TbifNavBar::AddItem() {
  auto* I = new TbifNavBarItem(this, this);
  // Until AddLink puts it into a group the item is a loose child of the bar, outside the layout,
  // and must not show there.
  I->hide();
  FItems.push_back(I);
  connect(I, &QObject::destroyed, this, &TbifNavBar::ItemGone);
  return I;
}

// When destroyed is emitted the item's own part is already gone, so the pointer serves for
// comparison alone and must not be followed.
void TbifNavBar::ItemGone(QObject* Item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), static_cast<TbifNavBarItem*>(Item)), FItems.end());
}

void TbifNavBar::DeleteGroup(TbifNavBarGroup* Group) {
  auto It = std::find(FGroups.begin(), FGroups.end(), Group);
  // A group this bar does not list, or one already deleted from it, is left alone.
  if (It == FGroups.end()) return;
  FGroups.erase(It);
  Group->ClearLinks();
  Group->hide();
  // Deletion waits for the event loop, because the call may come from the group's own header
  // click. Taking the parent away removes the group from the bar's layout at once. Items still in
  // its body are destroyed with it, and ItemGone then strikes them from FItems.
  Group->deleteLater();
  Group->setParent(nullptr);
}

void TbifNavBar::ClearItems() {
  // Groups drop their links first, or FLinks would keep pointers to deleted items.
  for (TbifNavBarGroup* G : FGroups) G->ClearLinks();
  // The loop runs over a copy with FItems already emptied, and each item is disconnected before
  // its deletion, so ItemGone does not alter a list in use.
  const std::vector<TbifNavBarItem*> Items = FItems;
  FItems.clear();
  for (TbifNavBarItem* I : Items) {
    disconnect(I, nullptr, this, nullptr);
    delete I;
  }
}

void TbifNavBar::Clear() {
  ClearItems();
  while (!FGroups.empty()) DeleteGroup(FGroups.back());
}

// The pointer is compared and not followed, so callers can ask about a group before they touch it.
bool TbifNavBar::HasGroup(const TbifNavBarGroup* Group) const {
  return std::find(FGroups.begin(), FGroups.end(), Group) != FGroups.end();
}

void TbifNavBar::BeginUpdate() {
  // Calls nest: after two BeginUpdate calls, the first EndUpdate leaves painting off and the
  // second turns it on.
  if (FUpdateCount++ == 0) setUpdatesEnabled(false);
}

void TbifNavBar::EndUpdate() {
  // A surplus EndUpdate is ignored and does not drive the count below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    setUpdatesEnabled(true);
    updateGeometry();
  }
}

// Reads positions from the last layout, so it is 0 without visible groups. bottom() is y + height
// - 1: a lowest group at 6 with height 30 gives 35. isVisibleTo still counts groups when the bar
// itself is not on screen.
int TbifNavBar::GroupsHeight() const {
  int Bottom = 0;
  for (TbifNavBarGroup* G : FGroups)
    if (G->isVisibleTo(this)) Bottom = std::max(Bottom, G->geometry().bottom());
  return Bottom;
}

// ---- object pairs ---------------------------------------------------------------------------------

void* TbifControlObjectPairManager::ObjectOf(const QObject* Component) const {
  // Linear search; an unknown component gives null.
  for (const TPair& P : FPairs)
    if (P.Component == Component) return P.Object;
  return nullptr;
}

QObject* TbifControlObjectPairManager::ComponentOf(const void* Object) const {
  // The earliest pair wins. An executive reached twice through links has two items, and this finds
  // the first, while ObjectOf answers for both.
  for (const TPair& P : FPairs)
    if (P.Object == Object) return P.Component;
  return nullptr;
}

// ---- frame ----------------------------------------------------------------------------------------

TbifNavBarFrame::TbifNavBarFrame(QWidget* Owner) : TpulFrame(Owner) {
  setObjectName("bifNavBarFrame");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("TbifNavBarFrame{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #7ba2e7,stop:1 #6375d6);}"
                "TbifNavBar{background:transparent;}");
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  auto* Scroll = new QScrollArea(this);
  // The inner bar follows the width of the view, and with no horizontal scrolling a long caption
  // is cut, not scrolled to.
  Scroll->setWidgetResizable(true);
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Scroll->setStyleSheet("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}");
  // nbMain scrolls and holds two groups: nbgMainMenu, which hosts the nested bar nbMenu, and
  // nbgActiveMenu. nbTaskBar is placed below the scroll area and so stays in view.
  nbMain = new TbifNavBar(Scroll);
  nbMain->setObjectName("nbMain");
  Scroll->setWidget(nbMain);
  L->addWidget(Scroll, 1);

  nbgMainMenu = nbMain->AddGroup();
  nbgMainMenu->setObjectName("nbgMainMenu");
  nbgMainMenu->SetCaption("Меню");
  nbgMainMenuControl = new QWidget(nbgMainMenu);
  nbgMainMenuControl->setObjectName("nbgMainMenuControl");
  auto* CL = new QVBoxLayout(nbgMainMenuControl);
  CL->setContentsMargins(0, 0, 0, 0);
  nbMenu = new TbifNavBar(nbgMainMenuControl);
  nbMenu->setObjectName("nbMenu");
  static_cast<QVBoxLayout*>(nbMenu->layout())->setContentsMargins(0, 6, 0, 0);
  CL->addWidget(nbMenu);
  nbgMainMenu->SetControl(nbgMainMenuControl);
  nbgMainMenu->Header()->hide();  // the folders' own groups carry the headers

  nbgActiveMenu = nbMain->AddGroup();
  nbgActiveMenu->setObjectName("nbgActiveMenu");
  // Stays hidden until SetActiveMenu finds actions to list.
  nbgActiveMenu->hide();

  nbTaskBar = new TbifNavBar(this);
  nbTaskBar->setObjectName("nbTaskBar");
  L->addWidget(nbTaskBar);
  nbTaskBar->hide();

  // A group that opens or closes changes the menu's height: the column follows at once.
  nbMenu->installEventFilter(this);
  nbMain->OnLinkPress = [this](TbifNavBarItem* I) { nbMainLinkPress(I); };
  nbMenu->OnLinkPress = [this](TbifNavBarItem* I) { nbMainLinkPress(I); };
}

// Clears the other groups just in the bar that owns the pressed group. Pressing a link of the
// active menu therefore leaves the selection in nbMenu as it was.
void TbifNavBarFrame::nbMainLinkPress(TbifNavBarItem* Item) {
  TbifNavBarGroup* G = Item->Group();
  if (!G) return;
  // One item of a bar is highlighted: the one pressed last, whatever its group.
  for (TbifNavBar* Bar : {nbMenu, nbMain}) {
    bool Owns = false;
    for (int g = 0; g < Bar->GroupCount(); ++g) Owns = Owns || Bar->Group(g) == G;
    if (!Owns) continue;
    for (int g = 0; g < Bar->GroupCount(); ++g)
      if (Bar->Group(g) != G) Bar->Group(g)->SetSelectedLinkIndex(-1);
  }
  for (int i = 0; i < G->LinkCount(); ++i)
    if (G->Link(i) == Item) G->SetSelectedLinkIndex(i);
}

void TbifNavBarFrame::SetImages(TpulImageList* SmallImages, TpulImageList* LargeImages) {
  // The menu has one list per size, shared with the task bar. The first list given is taken, null
  // is skipped, the same list again changes nothing, and a different one throws.
  auto Apply = [this](TpulImageList* List, TpulImageList* Current, bool Small) {
    if (!List) return;
    if (!Current) {
      if (Small) {
        nbMenu->SetSmallImages(List);
        nbTaskBar->SetSmallImages(List);
      } else {
        nbMenu->SetLargeImages(List);
        nbTaskBar->SetLargeImages(List);
      }
    } else if (Current != List) {
      throw Exception("Различные ImageList для пунктов меню!");
    }
  };
  Apply(SmallImages, nbMenu->SmallImages(), true);
  Apply(LargeImages, nbMenu->LargeImages(), false);
}

void TbifNavBarFrame::BeginUpdate() { nbMenu->BeginUpdate(); }
void TbifNavBarFrame::EndUpdate() { nbMenu->EndUpdate(); }

void TbifNavBarFrame::Clear() {
  // The pairs point at the groups and items deleted next, so they go first.
  FPairs.Clear();
  nbMenu->Clear();
  // A menu built again takes the image lists of the modules it then shows (another user's desktop
  // shows other modules).
  nbMenu->SetSmallImages(nullptr);
  nbMenu->SetLargeImages(nullptr);
}

// Returns the group already bound to Object or makes one; Created tells the caller whether the new
// group still needs its caption and image. An object bound to something other than a group throws.
TbifNavBarGroup* TbifNavBarFrame::AddGroup(bool, void* Object, bool& Created) {
  Created = false;
  if (QObject* C = FPairs.ComponentOf(Object)) {
    if (auto* G = qobject_cast<TbifNavBarGroup*>(C)) return G;
    throw Exception("Невозможно добавить группу! Объект уже привязан к элементу!");
  }
  TbifNavBarGroup* G = nbMenu->AddGroup();
  FPairs.Add(G, Object);
  Created = true;
  return G;
}

TbifNavBarItem* TbifNavBarFrame::AddItem(TbifNavBarGroup* Group, bool, void* Object) {
  // Checked before the item is made, so a refused call leaves no unlinked item in the bar.
  if (!nbMenu->HasGroup(Group)) throw Exception("Невозможно добавить элемент! Не найдена группа!");
  TbifNavBarItem* I = nbMenu->AddItem();
  Group->AddLink(I);
  FPairs.Add(I, Object);
  return I;
}

TbifNavBarGroup* TbifNavBarFrame::AddTaskGroup(const std::string& Caption, int ImageIndex, int HeaderStyle) {
  nbTaskBar->BeginUpdate();
  TbifNavBarGroup* G = nbTaskBar->AddGroup();
  // Makes a header click report the group instead of folding it.
  G->OnHeaderClick = [this](TbifNavBarGroup* Group) {
    if (OnTaskGroupClick) OnTaskGroupClick(Group);
  };
  UpdateTaskGroup(G, Caption, ImageIndex, HeaderStyle);
  nbTaskBar->EndUpdate();
  nbTaskBar->show();
  return G;
}

void TbifNavBarFrame::UpdateTaskGroup(TbifNavBarGroup* Group, const std::string& Caption, int ImageIndex,
                                      int HeaderStyle) {
  // A group that is no longer in the task bar is ignored.
  if (!nbTaskBar->HasGroup(Group)) return;
  Group->SetCaption(Caption);
  Group->SetExpanded(false);
  Group->SetExpandable(false);
  Group->SetImageIndex(ImageIndex);
  // A style outside 0 to 2, such as -1, keeps the current one.
  if (HeaderStyle >= 0 && HeaderStyle <= 2) Group->SetHeaderStyle(HeaderStyle);
}

void TbifNavBarFrame::RemoveTaskGroup(TbifNavBarGroup* Group) {
  if (!Group) return;
  nbTaskBar->DeleteGroup(Group);
  // DeleteGroup takes the group off the list at once, though the widget dies later, so the count
  // is already right and the bar hides with its last group.
  nbTaskBar->setVisible(nbTaskBar->GroupCount() > 0);
}

TbifNavBarGroup* TbifNavBarFrame::LastTaskGroup() const {
  return nbTaskBar->GroupCount() ? nbTaskBar->Groups().back() : nullptr;
}

void TbifNavBarFrame::CollapseMainMenu() { nbgMainMenu->SetExpanded(false); }
void TbifNavBarFrame::ExpandMainMenu() { nbgMainMenu->SetExpanded(true); }

void TbifNavBarFrame::SetActiveMenu(TpulActionList* Actions) {
  nbMain->BeginUpdate();
  // Old links go before the new list is examined. Without actions the group is left empty, but its
  // caption and visibility do not change; ClearActiveMenu resets those.
  nbgActiveMenu->ClearLinks();
  nbMain->ClearItems();
  if (HasActions(Actions)) {
    nbMain->SetSmallImages(Actions->Images());
    for (QAction* A : Actions->Actions()) {
      TbifNavBarItem* I = nbMain->AddItem();
      I->SetCaption(A->text().toStdString());
      I->SetAction(A);
      if (auto* C = qobject_cast<TpulCustomAction*>(A)) {
        I->SetImageIndex(C->ImageIndex());
        // Any positive tag gives a single level: 1 and 3 both indent by 15 pixels.
        if (C->Tag() > 0) I->SetIndent(1);
      }
      // The enabled state is copied at this moment, not bound to the action.
      I->setEnabled(A->isEnabled());
      nbgActiveMenu->AddLink(I);
    }
    nbgActiveMenu->SetExpanded(true);
    nbgActiveMenu->show();
  }
  nbMain->EndUpdate();
}

void TbifNavBarFrame::ClearActiveMenu() {
  nbMain->BeginUpdate();
  nbgActiveMenu->SetCaption(std::string());
  nbgActiveMenu->ClearLinks();
  nbMain->ClearItems();
  nbgActiveMenu->hide();
  nbMain->EndUpdate();
}

void TbifNavBarFrame::SetActiveMenuCaption(const std::string& Text) {
  // A caption given while the group is hidden is dropped, so SetActiveMenu has to show the group
  // first.
  if (nbgActiveMenu->isVisibleTo(this)) nbgActiveMenu->SetCaption(Text);
}

bool TbifNavBarFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // The filter sees the event before nbMenu does, when the groups still have their old positions.
  // The heights are therefore worked out in a postponed call, and the event goes on as usual.
  if (Watched == nbMenu && Event->type() == QEvent::LayoutRequest)
    PostponeCall(this, [this] { LayoutHeights(); }, &nbgMainMenuControl);
  return TpulFrame::eventFilter(Watched, Event);
}

// Takes the widest need over the items and visible headers of all bars. The left offset is doubled
// to allow an equal margin on the right: an item needing 173 pixels at offset 19 asks for 211.
int TbifNavBarFrame::LinksWidth() const {
  int W = 0;
  for (const TbifNavBarItem* I : findChildren<TbifNavBarItem*>()) {
    const int Left = I->mapTo(this, QPoint(0, 0)).x();
    W = std::max(W, I->CaptionWidth() + 2 * std::max(0, Left));
  }
  // The groups' headers: caption, image and the header's padding.
  for (const TbifNavBarGroup* G : findChildren<TbifNavBarGroup*>()) {
    const QPushButton* H = G->Header();
    // A hidden header, such as that of nbgMainMenu, takes no room.
    if (H->isHidden()) continue;
    const int Left = H->mapTo(this, QPoint(0, 0)).x();
    // A 100-pixel caption with an image at offset 8 asks for 100 + 20 + 28 + 16 = 164.
    W = std::max(W, H->fontMetrics().horizontalAdvance(H->text()) + (H->icon().isNull() ? 0 : 20) + 28 +
                        2 * std::max(0, Left));
  }
  return W;
}

void TbifNavBarFrame::LayoutHeights() {
  // The menu's full height as its groups lay out now (an expanded group with all its links), not
  // as they were squeezed by an earlier, smaller minimum.
  const int Wanted = std::max(nbMenu->GroupsHeight(), nbMenu->sizeHint().height()) + 5;
  const int Now = nbgMainMenuControl->minimumHeight();
  // A new minimum sets off another layout, so a difference of one pixel is let pass: at 305 now, a
  // wanted 306 changes nothing and 307 is applied.
  if (Now != Wanted && std::abs(Now - Wanted) != 1) nbgMainMenuControl->setMinimumHeight(Wanted);
  // The task bar lies outside the scroll area and gets its height directly; without groups it is
  // hidden and needs none.
  if (nbTaskBar->GroupCount()) nbTaskBar->setFixedHeight(nbTaskBar->sizeHint().height() + 10);
}

// ---- building the menu ----------------------------------------------------------------------------

namespace {

// Judges the item alone; items that are not security objects pass.
bool PassesAccess(const TgarApplicationItem* Item) { return !Item->IsSecurityObject() || Item->IsGranted(spView); }

// One refused ancestor is enough to deny an item. For the target of a link the climb follows the
// target's own parents, not those of the link.
bool IsAccessible(const TgarApplicationItem* Item) {
  for (const TgarApplicationItem* I = Item; I; I = I->ParentItem())
    if (!PassesAccess(I)) return false;
  return true;
}

// View tree items can be hidden by their flag or by a rule on their name, links by their flag
// alone; other types count as visible.
bool IsHiddenItem(const TgarApplicationItem* Item) {
  if (auto* V = dynamic_cast<const TgarApplicationViewTreeItem*>(Item)) return V->Hidden() || IsDesktopViewHiddenByRule(V->Name());
  if (auto* L = dynamic_cast<const TgarApplicationLink*>(Item)) return L->Hidden();
  return false;
}

// Index 0 is used for the small list and 1 for the large one. No adapter gives null, which
// SetImages skips.
TpulImageList* AdapterList(TgarCustomImageAdapter* Adapter, int Index) {
  return Adapter ? Adapter->GetImages(Index) : nullptr;
}

// Carries the settings of one depth-first walk. Visit decides by the item's dynamic type and
// VisitChildren takes it a level down, passing over hidden children with their subtrees.
struct TBuilder {
  IbifApplicationNavigator* Nav;
  bool HideInaccessible;
  QAction* ClickAction;

  void VisitChildren(TgarApplicationItem* Item) {
    for (int i = 0; i < Item->GetTreeChildCount(); ++i) {
      TgarApplicationItem* C = Item->GetTreeChild(i);
      if (!IsHiddenItem(C)) Visit(C);
    }
  }

  void AddExecutive(TgarApplicationExecutive* E, TgarApplicationFolder* Folder, bool Accessible) {
    bool Created = false;
    TbifNavBarGroup* G = Nav->AddGroup(!IsAccessible(Folder), Folder, Created);
    // Later executives of the same folder get the existing group, so its caption, image and state
    // are set once. The tag of the first executive thus decides whether the group starts expanded.
    if (Created) {
      G->SetCaption(Folder->Caption());
      TgarCustomImageAdapter* FA = Folder->ImageAdapter();
      Nav->SetImages(AdapterList(FA, 0), AdapterList(FA, 1));
      G->SetImageIndex(FA ? FA->ImageIndex() : -1);
      G->SetExpanded(E->Tag() < 0);
    }
    TbifNavBarItem* I = Nav->AddItem(G, !Accessible, E);
    // An inaccessible executive is listed, but disabled and without an action.
    if (Accessible) I->SetAction(ClickAction);
    I->setEnabled(Accessible);
    I->SetCaption(E->Caption());
    TgarCustomImageAdapter* A = E->HasImageAdapter() || E->ImageAdapter() ? E->ImageAdapter() : nullptr;
    Nav->SetImages(AdapterList(A, 0), AdapterList(A, 1));
    I->SetImageIndex(A ? A->ImageIndex() : -1);
    TbifAppExecutiveInfo Info;
    Info.Caption = E->Caption();
    Info.SmallImages = AdapterList(A, 0);
    Info.LargeImages = AdapterList(A, 1);
    Info.ImageIndex = A ? A->ImageIndex() : -1;
    // Registered for inaccessible executives as well, as long as they are listed.
    RegisterAppExecutiveInfo(E->ExecutiveFrame(), Info);
  }

  void Visit(TgarApplicationItem* Item) {
    if (auto* L = dynamic_cast<TgarApplicationLink*>(Item)) {
      // Hidden is tested again because a link reached as the target of another link has not passed
      // through IsHiddenItem.
      if (L->Hidden() || !L->Link()) return;
      // A link stands for its target: either the target's children appear in its place, or the
      // target itself is visited.
      if (L->LinkChildren()) {
        for (TgarApplicationItem* C : L->Link()->GetChildren())
          if (!IsHiddenItem(C)) Visit(C);
      } else {
        Visit(L->Link());
      }
      return;
    }
    const bool ViewItem = dynamic_cast<TgarApplicationViewTreeItem*>(Item) || dynamic_cast<TgarApplicationViewTree*>(Item);
    if (ViewItem) {
      const bool Accessible = IsAccessible(Item);
      // Returning here drops the whole subtree, not just this item.
      if (!Accessible && HideInaccessible) return;
      // An item is made just for an executive directly under a folder whose frame class is a
      // desktop view. Whatever the outcome, the children are visited.
      if (auto* E = dynamic_cast<TgarApplicationExecutive*>(Item))
        if (auto* F = dynamic_cast<TgarApplicationFolder*>(E->ParentItem()))
          if (IsDesktopViewClass(E->ExecutiveFrame())) AddExecutive(E, F, Accessible);
      VisitChildren(Item);
      return;
    }
    // Trees, tree items and the framework are plain containers to pass through; another type ends
    // the build with an exception.
    if (!dynamic_cast<TgarApplicationTreeItem*>(Item) && !dynamic_cast<TgarApplicationTree*>(Item) &&
        !dynamic_cast<TgarCustomApplicationFramework*>(Item))
      throw Exception(
          "Элементами списка приложений могут быть только наследники от TgarApplicationTreeItem или TgarApplicationTree");
    VisitChildren(Item);
  }
};

}  // namespace

void BuildApplicationNavigator(IbifApplicationNavigator* Navigator, TgarApplicationItem* Root, bool HideInaccessible,
                               QAction* ClickAction) {
  Navigator->BeginUpdate();
  try {
    // Clearing comes first, so a null Root leaves an empty menu.
    Navigator->Clear();
    if (Root) TBuilder{Navigator, HideInaccessible, ClickAction}.Visit(Root);
  } catch (...) {
    // Without this a failed build would leave the update count raised and the menu unpainted.
    // Groups added before the failure remain.
    Navigator->EndUpdate();
    throw;
  }
  Navigator->EndUpdate();
}
