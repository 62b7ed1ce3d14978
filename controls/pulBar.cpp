/*
 * Fills QMenus and QToolBars from lists of item links and keeps them in step with the items. A
 * setter emits Changed; a bar with a widget answers by queuing one Rebuild, while menus are filled
 * from the links when they are about to open. A link is owned by its TpulBarItemLinks and also
 * recorded in its item's FLinks, so both sides must be edited together. A file-wide table pairs
 * actions with their items, and the action functions at the end work through it. Clicks on plain
 * entries and buttons go through SafeClick to the item's OnClick or, failing that, its action.
 */
#include "controls/pulBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"

namespace {

// Bar items by the action they are bound to, in the order they were bound.
std::vector<std::pair<QAction*, TpulBarItem*>>& ActionItems() {
  // The table holds raw pointers, so an entry must go before either side dies: ~TpulBarItem
  // removes those of the item, and the destroyed signal connected in SetAction removes those of
  // the action.
  static std::vector<std::pair<QAction*, TpulBarItem*>> M;
  return M;
}

void Unbind(QAction* Action, TpulBarItem* Item) {
  auto& M = ActionItems();
  M.erase(std::remove(M.begin(), M.end(), std::make_pair(Action, Item)), M.end());
}

// Every entry of an item (its action may be gone already) or of an action.
void UnbindItem(TpulBarItem* Item) {
  auto& M = ActionItems();
  M.erase(std::remove_if(M.begin(), M.end(), [&](const auto& E) { return E.second == Item; }), M.end());
}
// Takes a QObject because the destroyed signal arrives when the QAction part is already gone; the
// pointer is only compared, not dereferenced.
void UnbindAction(QObject* Action) {
  auto& M = ActionItems();
  M.erase(std::remove_if(M.begin(), M.end(), [&](const auto& E) { return E.first == Action; }), M.end());
}

// Null when there are no links or their container is none of the three types, so callers must cope
// without a manager.
TpulBarManager* ManagerOf(TpulBarItemLinks* Links) {
  QObject* C = Links ? Links->Container() : nullptr;
  if (auto* Bar = qobject_cast<TpulBar*>(C)) return Bar->Manager();
  if (auto* Item = qobject_cast<TpulBarItem*>(C)) return Item->Manager();
  if (auto* Popup = qobject_cast<TpulBarPopupMenu*>(C)) return Popup->Manager();
  return nullptr;
}

// Called from Qt slots, where an exception must not travel back through Qt's signal code; whatever
// the click throws ends here.
void SafeClick(TpulBarItem* Item) {
  try {
    Item->Click();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

// Declared ahead because AddLinkToMenu and FillMenu call each other for nested menus.
void FillMenu(QMenu* Menu, TpulBarItemLinks* Links);

// The order of the tests decides the form: a sub-item becomes a nested menu, a list item one entry
// per text, a drop-down button with a menu a nested menu, and anything else a single entry.
void AddLinkToMenu(QMenu* Menu, TpulBarItemLink* Link) {
  TpulBarItem* Item = Link->Item();
  const QString Caption = QString::fromStdString(Item->Caption());
  const QIcon Icon(Item->EffectiveImage());
  if (auto* Sub = qobject_cast<TpulBarSubItem*>(Item)) {
    QMenu* SubMenu = Menu->addMenu(Icon, Caption);
    SubMenu->setObjectName(QString::fromStdString(Item->Name()));
    SubMenu->setEnabled(Item->Enabled());
    FillMenu(SubMenu, Sub->ItemLinks());
    return;
  }
  if (auto* List = qobject_cast<TpulBarListItem*>(Item)) {
    // The entries go straight into the surrounding menu, without the list's own caption. With
    // ItemIndex at -1 no entry is checked.
    for (size_t I = 0; I < List->Items.size(); ++I) {
      QAction* A = Menu->addAction(QString::fromStdString(List->Items[I].Text));
      A->setCheckable(true);
      A->setChecked(static_cast<int>(I) == List->ItemIndex);
      // The list is the connection's context, so the connection ends with it. The index is
      // captured at build time, and ClickItem checks it again in case Items has shrunk since.
      QObject::connect(A, &QAction::triggered, List, [List, I] { List->ClickItem(static_cast<int>(I)); });
    }
    return;
  }
  auto* Button = qobject_cast<TpulBarButton*>(Item);
  // A drop-down button without a menu falls through and becomes a plain entry.
  if (Button && Button->ButtonStyle() == bsDropDown && Button->DropDownMenu()) {
    QMenu* SubMenu = Menu->addMenu(Icon, Caption);
    SubMenu->setObjectName(QString::fromStdString(Item->Name()));
    SubMenu->setEnabled(Item->Enabled());
    FillMenu(SubMenu, Button->DropDownMenu()->ItemLinks());
    return;
  }
  QAction* A = Menu->addAction(Icon, Caption);
  A->setObjectName(QString::fromStdString(Item->Name()));
  A->setEnabled(Item->Enabled() && !qobject_cast<TpulBarStatic*>(Item));
  A->setStatusTip(QString::fromStdString(Item->Hint()));
  // A button that is down gets a check mark even when its style is not bsChecked.
  if (Button && (Button->ButtonStyle() == bsChecked || Button->Down())) {
    A->setCheckable(true);
    A->setChecked(Button->Down());
  }
  QPointer<TpulBarItem> Guard(Item);
  QObject::connect(A, &QAction::triggered, Item, [Guard] {
    if (Guard) SafeClick(Guard);
  });
}

void FillMenu(QMenu* Menu, TpulBarItemLinks* Links) {
  // The menu is refilled from scratch, so QAction pointers taken from an earlier fill must not be
  // kept.
  Menu->clear();
  bool First = true;
  for (TpulBarItemLink* L : Links->Links()) {
    if (!L->Item()->Visible()) continue;
    // First is cleared only after a visible entry, so a menu never opens with a separator. Hidden
    // items are skipped before this test: with A, a hidden B that begins a group, and C, the menu
    // shows A and C with nothing between them.
    if (L->BeginGroup() && !First) Menu->addSeparator();
    AddLinkToMenu(Menu, L);
    First = false;
  }
}

}  // namespace

// ---- links ----------------------------------------------------------------------------------------

void TpulBarItemLink::SetBeginGroup(bool Value) {
  if (Value == FBeginGroup) return;
  FBeginGroup = Value;
  if (FOwner) FOwner->NotifyChanged();
}

// Zero-based position, found by a linear search; -1 for a link without an owner.
int TpulBarItemLink::Index() const {
  if (!FOwner) return -1;
  const auto Links = FOwner->Links();
  return static_cast<int>(std::find(Links.begin(), Links.end(), this) - Links.begin());
}

// A link directly on a bar counts when the bar has its widget and is visible. A link inside a
// sub-item counts when some link of that sub-item does, so the search climbs through nested
// sub-menus. Links in a popup menu give false.
bool TpulBarItemLink::HasBarControl() const {
  if (!FOwner) return false;
  QObject* C = FOwner->Container();
  if (auto* Bar = qobject_cast<TpulBar*>(C)) return Bar->HasControl() && Bar->Visible();
  if (auto* Sub = qobject_cast<TpulBarSubItem*>(C))
    for (TpulBarItemLink* L : Sub->Links())
      if (L->HasBarControl()) return true;
  return false;
}

TpulBarItemLinks::TpulBarItemLinks(QObject* Owner) : QObject(Owner) {}

// Takes the links out of their items' back lists before they are freed, otherwise the items would
// keep dangling pointers. The items are still alive here, since one that dies first removes its
// links through ItemGone.
TpulBarItemLinks::~TpulBarItemLinks() {
  for (auto& L : FLinks) {
    auto& Back = L->FItem->FLinks;
    Back.erase(std::remove(Back.begin(), Back.end(), L.get()), Back.end());
  }
}

// Returns a copy, so a caller's loop survives changes to the list, but the pointer to a link
// removed meanwhile is dead.
std::vector<TpulBarItemLink*> TpulBarItemLinks::Links() const {
  std::vector<TpulBarItemLink*> R;
  for (const auto& L : FLinks) R.push_back(L.get());
  return R;
}

TpulBarItemLink* TpulBarItemLinks::Add(TpulBarItem* Item) { return Insert(Count(), Item); }

// Item must not be null. The same item may be inserted more than once, and each call makes a
// separate link.
TpulBarItemLink* TpulBarItemLinks::Insert(int Index, TpulBarItem* Item) {
  auto Link = std::make_unique<TpulBarItemLink>();
  Link->FItem = Item;
  Link->FOwner = this;
  TpulBarItemLink* Raw = Link.get();
  // An index out of range is pulled to the nearest end: -5 inserts at the front, and anything
  // above Count() appends.
  Index = std::clamp(Index, 0, Count());
  FLinks.insert(FLinks.begin() + Index, std::move(Link));
  Item->FLinks.push_back(Raw);
  emit Changed();
  return Raw;
}

// Index counts in the list without the moved link. From A, B, C, moving A to 1 gives B, A, C;
// moving it to 3 is clamped to 2 and gives B, C, A. The link object itself survives, so pointers
// to it stay valid. A link of another list is ignored.
void TpulBarItemLinks::Move(TpulBarItemLink* Link, int Index) {
  auto It = std::find_if(FLinks.begin(), FLinks.end(), [&](const auto& L) { return L.get() == Link; });
  if (It == FLinks.end()) return;
  std::unique_ptr<TpulBarItemLink> Owned = std::move(*It);
  FLinks.erase(It);
  Index = std::clamp(Index, 0, Count());
  FLinks.insert(FLinks.begin() + Index, std::move(Owned));
  emit Changed();
}

void TpulBarItemLinks::Remove(TpulBarItemLink* Link) {
  auto It = std::find_if(FLinks.begin(), FLinks.end(), [&](const auto& L) { return L.get() == Link; });
  if (It == FLinks.end()) return;
  // The back list is cleaned first, because erasing the entry from FLinks frees the link and
  // leaves the caller's pointer dead.
  auto& Back = Link->FItem->FLinks;
  Back.erase(std::remove(Back.begin(), Back.end(), Link), Back.end());
  FLinks.erase(It);
  emit Changed();
}

// Emits Changed once for each link removed; a bar merges these into one rebuild.
void TpulBarItemLinks::Clear() {
  while (!FLinks.empty()) Remove(FLinks.back().get());
}

// Runs from the item's destructor, which has already emptied its own back list, so only this side
// is cleaned. Several links to the item still give a single Changed.
void TpulBarItemLinks::ItemGone(TpulBarItem* Item) {
  const size_t Before = FLinks.size();
  FLinks.erase(std::remove_if(FLinks.begin(), FLinks.end(), [&](const auto& L) { return L->FItem == Item; }),
               FLinks.end());
  if (FLinks.size() != Before) emit Changed();
}

// ---- items ----------------------------------------------------------------------------------------

TpulBarItem::TpulBarItem(QObject* Owner, TpulBarManager* Manager) : QObject(Owner), FManager(Manager) {
  if (Manager) Manager->FItems.push_back(this);
}

// The order matters: ItemGone frees the links, so their owners are collected beforehand, each once
// even if the item sits twice in the same list. Bars react to the resulting Changed with a queued
// rebuild, which does not run while the item is half destroyed.
TpulBarItem::~TpulBarItem() {
  UnbindItem(this);
  const std::vector<TpulBarItemLink*> Links = FLinks;
  std::vector<TpulBarItemLinks*> Owners;
  for (TpulBarItemLink* L : Links)
    if (std::find(Owners.begin(), Owners.end(), L->Owner()) == Owners.end()) Owners.push_back(L->Owner());
  FLinks.clear();
  for (TpulBarItemLinks* O : Owners) O->ItemGone(this);
  if (FManager) {
    auto& Items = FManager->FItems;
    Items.erase(std::remove(Items.begin(), Items.end(), this), Items.end());
  }
}

std::vector<TpulBarItemLink*> TpulBarItem::Links() const { return FLinks; }

std::string TpulBarItem::Caption() const { return FAction ? FAction->text().toStdString() : FCaption; }

// While an action is bound, Caption() returns the action's text; the value stored here shows again
// once the action is gone.
void TpulBarItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  emit Changed();
}

// A plain QAction without a tool tip of its own reports its text, so the hint may repeat the
// caption.
std::string TpulBarItem::Hint() const {
  if (auto* A = qobject_cast<TpulCustomAction*>(FAction.data())) return A->Hint();
  return FAction ? FAction->toolTip().toStdString() : FHint;
}

void TpulBarItem::SetHint(const std::string& Value) {
  FHint = Value;
  emit Changed();
}

bool TpulBarItem::Enabled() const { return FAction ? FAction->isEnabled() : FEnabled; }

void TpulBarItem::SetEnabled(bool Value) {
  // The new state is written to the action itself, so every other item bound to it changes as
  // well.
  if (FAction) FAction->setEnabled(Value);
  FEnabled = Value;
  emit Changed();
}

// An item switched off stays hidden whatever its action says; otherwise it follows its action.
bool TpulBarItem::Visible() const { return FVisible && (!FAction || FAction->isVisible()); }

void TpulBarItem::SetVisible(bool Value) {
  FVisible = Value;
  emit Changed();
}

void TpulBarItem::SetImageIndex(int Value) {
  FImageIndex = Value;
  emit Changed();
}

void TpulBarItem::SetGlyph(const QPixmap& Value) {
  FGlyph = Value;
  emit Changed();
}

// The item's own glyph wins, then the manager's image list when the index is not negative, then
// the action's icon at 16 by 16. A null pixmap means no image.
QPixmap TpulBarItem::EffectiveImage() const {
  if (!FGlyph.isNull()) return FGlyph;
  if (FManager && FManager->Images() && FImageIndex >= 0) return FManager->Images()->GetPixmap(FImageIndex);
  if (FAction && !FAction->icon().isNull()) return FAction->icon().pixmap(16, 16);
  return QPixmap();
}

// Rebinding drops the table entry and the change connection of the old action before the new ones
// are made, so the item no longer follows the old one. Setting the same action again does nothing
// and emits nothing.
void TpulBarItem::SetAction(QAction* Action) {
  if (Action == FAction) return;
  if (FAction) {
    Unbind(FAction, this);
    disconnect(FActionChanged);
  }
  FAction = Action;
  if (Action) {
    ActionItems().emplace_back(Action, this);
    FActionChanged = connect(Action, &QAction::changed, this, [this] { emit Changed(); });
    connect(Action, &QObject::destroyed, this, [](QObject* Gone) { UnbindAction(Gone); });
  }
  emit Changed();
}

// OnClick replaces the action rather than preceding it: with a handler set, the action does not
// run.
void TpulBarItem::Click() {
  if (OnClick) {
    OnClick(this);
    return;
  }
  if (auto* A = qobject_cast<TpulCustomAction*>(FAction.data())) A->Execute();
  else if (FAction) FAction->trigger();
}

void TpulBarButton::SetButtonStyle(TpulBarButtonStyle Value) {
  FButtonStyle = Value;
  emit Changed();
}

// A checkable action decides the state; the value from SetDown counts only when there is none.
bool TpulBarButton::Down() const {
  if (Action() && Action()->isCheckable()) return Action()->isChecked();
  return FDown;
}

void TpulBarButton::SetDown(bool Value) {
  FDown = Value;
  emit Changed();
}

void TpulBarButton::SetDropDownMenu(TpulBarPopupMenu* Value) {
  FDropDownMenu = Value;
  emit Changed();
}

// The counter goes up even when there is no menu to open. The menu appears at the mouse cursor,
// not at the button.
void TpulBarButton::DropDown() {
  ++FDropDownCount;
  if (FDropDownMenu) FDropDownMenu->Popup(QCursor::pos());
}

void TpulBarButton::Click() { TpulBarItem::Click(); }

TpulBarSubItem::TpulBarSubItem(QObject* Owner, TpulBarManager* Manager)
    : TpulBarItem(Owner, Manager), FItemLinks(new TpulBarItemLinks(this)) {
  // A change in the sub-item's list is passed on as a change of the sub-item, which is what a bar
  // showing it listens to.
  connect(FItemLinks, &TpulBarItemLinks::Changed, this, [this] { emit Changed(); });
}

// Out-of-range indexes are ignored. ItemIndex is set before OnClick runs, so the handler reads the
// new selection. A bound action is not run here.
void TpulBarListItem::ClickItem(int Index) {
  if (Index < 0 || Index >= static_cast<int>(Items.size())) return;
  ItemIndex = Index;
  emit Changed();
  if (OnClick) OnClick(this);
}

void TpulBarStatic::SetWidth(int Value) {
  FWidth = Value;
  emit Changed();
}

void TpulBarStatic::GrowToCaption(int MaxWidth) {
  // The label's margins (6 + 6) and a pixel either side for the frame.
  const int Need =
      QFontMetrics(QApplication::font("QLabel")).horizontalAdvance(QString::fromStdString(Caption())) + 14;
  // With a width of 100 and a need of 180, a MaxWidth of 150 gives 150, and a MaxWidth of 80
  // leaves 100. The panel never shrinks here, even when the caption gets shorter.
  if (Need > FWidth) SetWidth(std::min(Need, std::max(FWidth, MaxWidth)));
}

// ---- popup menus ----------------------------------------------------------------------------------

TpulBarPopupMenu::TpulBarPopupMenu(QObject* Owner, TpulBarManager* Manager)
    : QObject(Owner), FManager(Manager), FItemLinks(new TpulBarItemLinks(this)) {}

// The menu is created without a parent, so it has to be deleted here; a null pointer is harmless.
TpulBarPopupMenu::~TpulBarPopupMenu() { delete FMenu.data(); }

// The same QMenu is kept between calls and only its entries are replaced.
QMenu* TpulBarPopupMenu::BuildMenu() {
  if (!FMenu) {
    FMenu = new QMenu();
    FMenu->setObjectName(objectName());
  }
  FillMenu(FMenu, FItemLinks);
  return FMenu;
}

void TpulBarPopupMenu::Popup(const QPoint& Position) {
  // The steps build on each other: OnPopup may still change the links, then the custom actions
  // refresh their state, and only then are captions and enabled flags copied into the menu. Only
  // the directly linked actions are updated, not those inside sub-menus.
  if (OnPopup) OnPopup(this);
  for (TpulBarItemLink* L : FItemLinks->Links())
    if (auto* A = qobject_cast<TpulCustomAction*>(L->Item()->Action())) A->Update();
  BuildMenu()->popup(Position);
}

bool TpulBarPopupMenu::IsShowing() const { return FMenu && FMenu->isVisible(); }

void TpulBarPopupMenu::ClosePopup() {
  if (FMenu) FMenu->close();
}

// ---- bars -----------------------------------------------------------------------------------------

TpulBar::TpulBar(TpulBarManager* Manager, const std::string& Name)
    : QObject(Manager), FManager(Manager), FItemLinks(new TpulBarItemLinks(this)) {
  setObjectName(QString::fromStdString(Name));
  FCaption = Name;
  connect(FItemLinks, &TpulBarItemLinks::Changed, this, &TpulBar::ScheduleRebuild);
}

TpulBarStatic* TpulBar::AddStatic(QObject* Owner, const std::string& Name, int Width) {
  auto* S = new TpulBarStatic(Owner, FManager);
  S->setObjectName(QString::fromStdString(Name));
  S->SetWidth(Width);
  FItemLinks->Add(S);
  return S;
}

// Without a widget there is nothing to refresh, because Control() builds the current state when it
// creates one.
void TpulBar::ScheduleRebuild() {
  // Later: the change may come from a click on one of the buttons a rebuild replaces.
  if (FRebuildPending || !FControl) return;
  // Merges a burst of changes: ten setters called in a row lead to one Rebuild when the event loop
  // runs next. The bar is the context object, so the call is dropped if the bar dies first.
  FRebuildPending = true;
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before the rebuild, so that a change made during it can queue another.
    FRebuildPending = false;
    Rebuild();
  }, Qt::QueuedConnection);
}

void TpulBar::SetVisible(bool Value) {
  // Remembered even without a widget; Control() applies it on creation.
  FVisible = Value;
  if (FControl) FControl->setVisible(Value);
}

QToolBar* TpulBar::Control(QWidget* Parent) {
  // Parent matters only when the widget is created; later calls return the existing one whatever
  // they pass. If the widget was deleted from outside, the QPointer is null and a new one is made.
  if (!FControl) {
    FControl = new QToolBar(Parent);
    FControl->setObjectName(objectName());
    FControl->setMovable(false);
    FControl->setVisible(FVisible);
    Rebuild();
  }
  return FControl;
}

int TpulBar::Width() const { return FControl ? FControl->width() : 0; }

void TpulBar::Rebuild() {
  if (!FControl) return;
  FControl->clear();
  bool First = true;
  for (TpulBarItemLink* L : FItemLinks->Links()) {
    TpulBarItem* Item = L->Item();
    if (L->BeginGroup() && !First) FControl->addSeparator();
    First = false;
    // Connected before the visibility test, so a hidden item can bring the bar up to date when it
    // is shown. Each rebuild passes here again, and UniqueConnection keeps the connections from
    // piling up.
    connect(Item, &TpulBarItem::Changed, this, &TpulBar::ScheduleRebuild, Qt::UniqueConnection);
    if (!Item->Visible()) continue;
    if (auto* Static = qobject_cast<TpulBarStatic*>(Item)) {
      const QString Text = QString::fromStdString(Static->Caption());
      auto* Label = new QLabel(Text);
      Label->setObjectName(QString::fromStdString(Static->Name()));
      Label->setToolTip(QString::fromStdString(Static->Hint()));
      // Panels keep apart from their neighbours; a text wider than its panel ends in "…" and shows
      // whole as the panel's hint.
      Label->setContentsMargins(6, 0, 6, 0);
      // Width 0 leaves the label at its natural size with its full text. For a width of 100 the
      // margins leave 88 pixels, so a text of 120 is shortened to fit 88. An existing hint is not
      // replaced by the full text.
      if (Static->Width() > 0) {
        Label->setFixedWidth(Static->Width());
        const int Room = Static->Width() - 12;
        if (Label->fontMetrics().horizontalAdvance(Text) > Room) {
          Label->setText(Label->fontMetrics().elidedText(Text, Qt::ElideRight, Room));
          if (Static->Hint().empty()) Label->setToolTip(Text);
        }
      }
      FControl->addWidget(Label);
      continue;
    }
    auto* Button = new QToolButton;
    Button->setObjectName(QString::fromStdString(Item->Name()));
    Button->setText(QString::fromStdString(Item->Caption()));
    Button->setToolTip(QString::fromStdString(Item->Hint()));
    Button->setEnabled(Item->Enabled());
    const QPixmap Image = Item->EffectiveImage();
    if (!Image.isNull()) Button->setIcon(QIcon(Image));
    Button->setToolButtonStyle(Image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    QPointer<TpulBarItem> Guard(Item);
    if (qobject_cast<TpulBarSubItem*>(Item)) {
      auto* Menu = new QMenu(Button);
      // The menu stays empty until it is about to open, so it shows the links as they are then.
      // The guard covers an item deleted before the queued rebuild has removed its button.
      connect(Menu, &QMenu::aboutToShow, Menu, [Menu, Guard] {
        if (auto* S = qobject_cast<TpulBarSubItem*>(Guard.data())) FillMenu(Menu, S->ItemLinks());
      });
      Button->setMenu(Menu);
      // The whole button opens the menu, so no click handler is connected for a sub-item.
      Button->setPopupMode(QToolButton::InstantPopup);
    } else if (auto* B = qobject_cast<TpulBarButton*>(Item)) {
      // Here only the arrow opens the menu; the main part of the button still clicks the item. The
      // menu is looked up again on opening because it may have been exchanged.
      if (B->ButtonStyle() == bsDropDown && B->DropDownMenu()) {
        auto* Menu = new QMenu(Button);
        connect(Menu, &QMenu::aboutToShow, Menu, [Menu, Guard] {
          auto* BB = qobject_cast<TpulBarButton*>(Guard.data());
          if (BB && BB->DropDownMenu()) FillMenu(Menu, BB->DropDownMenu()->ItemLinks());
        });
        Button->setMenu(Menu);
        Button->setPopupMode(QToolButton::MenuButtonPopup);
      }
      if (B->ButtonStyle() == bsChecked || B->Down()) {
        // Has to come before setChecked, which a button that is not checkable ignores.
        Button->setCheckable(true);
        Button->setChecked(B->Down());
      }
      connect(Button, &QToolButton::clicked, Item, [Guard] {
        if (Guard) SafeClick(Guard);
      });
    } else {
      connect(Button, &QToolButton::clicked, Item, [Guard] {
        if (Guard) SafeClick(Guard);
      });
    }
    FControl->addWidget(Button);
  }
  // Lay the new buttons out now: a picture or a size taken before the next loop step sees them.
  if (FControl->layout()) FControl->layout()->activate();
}

TpulBarManager::TpulBarManager(QObject* Owner) : QObject(Owner) {}

// The destructor of a surviving item tests FManager before it edits FItems, so clearing it keeps
// that item away from the freed list.
TpulBarManager::~TpulBarManager() {
  // Items owned elsewhere outlive the manager only by accident; they forget it.
  for (TpulBarItem* I : FItems) I->FManager = nullptr;
}

std::vector<TpulBar*> TpulBarManager::Bars() const { return FBars; }

// The bar is a child of the manager and is freed with it. Names are not checked for duplicates;
// BarByName returns the bar added first.
TpulBar* TpulBarManager::AddBar(const std::string& Name) {
  auto* Bar = new TpulBar(this, Name);
  FBars.push_back(Bar);
  return Bar;
}

TpulBar* TpulBarManager::BarByName(const std::string& Name) const {
  for (TpulBar* B : FBars)
    if (AnsiSameText(B->Name(), Name)) return B;
  return nullptr;
}

std::vector<TpulBarItem*> TpulBarManager::Items() const { return FItems; }

// Returns the first match in order of creation, or null.
TpulBarItem* TpulBarManager::ItemByName(const std::string& Name) const {
  for (TpulBarItem* I : FItems)
    if (AnsiSameText(I->Name(), Name)) return I;
  return nullptr;
}

// ---- actions on bars ------------------------------------------------------------------------------

void ForEachBarItemOfAction(QAction* Action, const std::function<void(TpulBarItem*)>& Proc) {
  if (!Action) return;
  // The matches are copied first, because Proc may bind or unbind items and so change the table
  // during the loop. Proc must not delete another item of the same action, as the copy would still
  // hold it.
  std::vector<TpulBarItem*> Items;
  for (const auto& [A, I] : ActionItems())
    if (A == Action) Items.push_back(I);
  for (TpulBarItem* I : Items) Proc(I);
}

bool IsActionOnBarControl(QAction* Action) {
  bool On = false;
  ForEachBarItemOfAction(Action, [&](TpulBarItem* Item) {
    for (TpulBarItemLink* L : Item->Links())
      if (L->HasBarControl()) On = true;
  });
  return On;
}

// The first link must hold an enabled button. Without RequireGroupBreak it must also be the only
// link. With it, a lone link qualifies if it does not begin a group, and in a longer menu the
// second link must begin one: Print, separator, Setup gives Print, while Print and Setup in one
// group give null.
TpulBarItemLink* FindDropDownDefaultLink(TpulBarItemLinks* Links, bool RequireGroupBreak) {
  if (!Links || Links->Count() == 0) return nullptr;
  TpulBarItemLink* First = (*Links)[0];
  auto* Button = qobject_cast<TpulBarButton*>(First->Item());
  if (!Button || !Button->Enabled()) return nullptr;
  if (!RequireGroupBreak) return Links->Count() == 1 ? First : nullptr;
  if (Links->Count() == 1) return First->BeginGroup() ? nullptr : First;
  return (*Links)[1]->BeginGroup() ? First : nullptr;
}

namespace {
template <class Proc>
void ForEachDropDownButton(QAction* Action, Proc P) {
  ForEachBarItemOfAction(Action, [&](TpulBarItem* Item) {
    auto* B = qobject_cast<TpulBarButton*>(Item);
    if (B && B->ButtonStyle() == bsDropDown && B->DropDownMenu()) P(B);
  });
}
}  // namespace

void UpdateBarDropDownActions(QAction* Action, bool RequireGroupBreak) {
  ForEachDropDownButton(Action, [&](TpulBarButton* B) {
    TpulBarItemLinks* Links = B->DropDownMenu()->ItemLinks();
    const auto L = Links->Links();
    for (auto It = L.rbegin(); It != L.rend(); ++It)
      if (auto* A = qobject_cast<TpulCustomAction*>((*It)->Item()->Action())) A->Update();
    // Evaluated after the updates above, since those may change what is enabled. An empty menu
    // leaves Any false and disables the button.
    bool Any = false;
    for (TpulBarItemLink* Link : Links->Links()) Any = Any || Link->Item()->Enabled();
    if (auto* A = qobject_cast<TpulCustomAction*>(B->Action())) A->setEnabled(Any);
    else B->SetEnabled(Any);
    B->SetCloseSubMenuOnClick(FindDropDownDefaultLink(Links, RequireGroupBreak) != nullptr);
  });
}

void ExecuteBarDropDownDefault(QAction* Action, bool RequireGroupBreak) {
  ForEachDropDownButton(Action, [&](TpulBarButton* B) {
    if (TpulBarItemLink* Default = FindDropDownDefaultLink(B->DropDownMenu()->ItemLinks(), RequireGroupBreak)) {
      // The menu is closed before the default item runs, so it is not left open over whatever the
      // click shows. The click is made directly, so an exception reaches the caller.
      B->DropDownMenu()->ClosePopup();
      Default->Item()->Click();
    } else {
      B->DropDown();
    }
  });
}

namespace {
// Searches depth first and from the last link to the first, so of two matching sub-menus at one
// level the later one wins. The name compared is that of the sub-item's custom action; a sub-item
// without one never matches, but its content is still searched.
TpulBarItemLinks* FindCategoryLinks(TpulBarItemLinks* Links, const std::string& Category) {
  auto Named = [&](TpulBarItem* Item) {
    auto* A = qobject_cast<TpulCustomAction*>(Item ? Item->Action() : nullptr);
    return A && AnsiSameText(A->Name(), Category);
  };
  // Lets a caller pass the category's own sub-menu and get that same list back.
  if (auto* Owner = qobject_cast<TpulBarSubItem*>(Links->Container()); Owner && Named(Owner)) return Links;
  const auto L = Links->Links();
  for (auto It = L.rbegin(); It != L.rend(); ++It)
    if (auto* Sub = qobject_cast<TpulBarSubItem*>((*It)->Item())) {
      if (Named(Sub)) return Sub->ItemLinks();
      if (TpulBarItemLinks* Found = FindCategoryLinks(Sub->ItemLinks(), Category)) return Found;
    }
  return nullptr;
}
}  // namespace

TpulBarItemLink* AddActionBarItem(TpulBarItemLinks* ItemLinks, QAction* Action) {
  TpulBarManager* Manager = ManagerOf(ItemLinks);
  auto* Custom = qobject_cast<TpulCustomAction*>(Action);
  TpulActionList* List = Custom ? Custom->ActionList() : nullptr;
  bool IsSubMenu = false;
  if (List && Custom)
    for (QAction* Other : List->Actions())
      if (auto* O = qobject_cast<TpulCustomAction*>(Other); O && O != Custom && AnsiSameText(O->Category(), Custom->Name()))
        IsSubMenu = true;
  TpulBarItem* Item = nullptr;
  if (IsSubMenu) {
    // The action owns the new item, so the item is freed with it, and ClearActionBarItems finds it
    // among the action's children.
    auto* Sub = new TpulBarSubItem(Action, Manager);
    Sub->SetAllowCustomizing(false);
    if (Custom) Custom->SetDisableIfNoHandler(false);
    Item = Sub;
  } else {
    auto* Button = new TpulBarButton(Action, Manager);
    if (Custom && Custom->AutoCheck()) Button->SetButtonStyle(bsChecked);
    Item = Button;
  }
  Item->setObjectName(Action->objectName());
  Item->SetAction(Action);
  if (Custom && Custom->ImageIndex() >= 0) {
    // An image index means something only within its own list. If the action list's images are not
    // the manager's, the picture itself is copied into the glyph, which EffectiveImage prefers;
    // otherwise the index is enough.
    if (List && List->Images() && (!Manager || List->Images() != Manager->Images())) {
      Item->SetImageIndex(-1);
      Item->SetGlyph(List->Images()->GetPixmap(Custom->ImageIndex()));
    } else {
      Item->SetImageIndex(Custom->ImageIndex());
    }
  }
  // The category's sub-menu must already be there: if File was added first, Open with category
  // File lands inside it; if Open comes first, it stays in ItemLinks.
  TpulBarItemLinks* Target = ItemLinks;
  if (Custom && !Custom->Category().empty())
    if (TpulBarItemLinks* Found = FindCategoryLinks(ItemLinks, Custom->Category())) Target = Found;
  return Target->Add(Item);
}

void ClearActionBarItems(TpulActionList* ActionList) {
  if (!ActionList) return;
  // Deleting an item also takes its links off every bar and menu. findChildren returns a separate
  // list, so deleting during the loop does not disturb it. Items inside a deleted sub-menu lose
  // only their link there, as they belong to their own actions.
  for (QAction* A : ActionList->Actions())
    for (TpulBarItem* Item : A->findChildren<TpulBarItem*>(Qt::FindDirectChildrenOnly)) delete Item;
}
