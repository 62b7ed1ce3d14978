/*
 * Supplies the shared behaviour of the framework's controls: their look and feel, read-only
 * switching, list refreshing, popup menus, disabled colour and hints over drop-downs. Controls own
 * a look-and-feel object that follows one root object until its own values are assigned, and they
 * restyle themselves when it signals a change. Other parts register nested property sources and
 * list handlers in process-wide lists, which the property walk and the refresh functions consult.
 * InitializeFrameworkControls sets up the root look, the event filter and the handlers, and
 * FinalizeFrameworkControls takes down what was registered.
 */
#include "controls/grid/garCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>

#include <algorithm>
#include <map>

#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditorRegistry.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulRtlUtils.h"
#include "controls/pulVclUtils.h"

// ---- look and feel --------------------------------------------------------------------------------------

TgarLookAndFeel::TgarLookAndFeel(QObject* Owner) : QObject(Owner) {
  // Forwards the root's changes to this object's listeners as long as at least one of the two
  // values still comes from the root. With both assigned, a root change cannot alter the result
  // and is not passed on.
  if (TgarLookAndFeel* Root = RootLookAndFeel(); Root && Root != this)
    connect(Root, &TgarLookAndFeel::Changed, this, [this] {
      if (!FKindAssigned || !FNativeAssigned) emit Changed();
    });
}

// An assigned value wins, otherwise the root's is used. The test for Root being this object ends
// the recursion, as the root has nobody else to ask.
TgarLookAndFeelKind TgarLookAndFeel::Kind() const {
  TgarLookAndFeel* Root = RootLookAndFeel();
  return FKindAssigned || !Root || Root == this ? FKind : Root->Kind();
}

void TgarLookAndFeel::SetKind(TgarLookAndFeelKind V) {
  FKind = V;
  FKindAssigned = true;
  emit Changed();
}

bool TgarLookAndFeel::NativeStyle() const {
  TgarLookAndFeel* Root = RootLookAndFeel();
  return FNativeAssigned || !Root || Root == this ? FNative : Root->NativeStyle();
}

void TgarLookAndFeel::SetNativeStyle(bool V) {
  FNative = V;
  FNativeAssigned = true;
  emit Changed();
}

// Only the assigned marks are cleared; the stored values stay but are no longer read while there
// is a different root to follow.
void TgarLookAndFeel::Reset() {
  FKindAssigned = FNativeAssigned = false;
  emit Changed();
}

// Made on first use, without an owner. The TgarLookAndFeel constructor calls back in here, and
// Creating makes that inner call return null instead of starting a second root, so callers have to
// allow for null.
TgarLookAndFeel* RootLookAndFeel() {
  static TgarLookAndFeel* Root = nullptr;
  static bool Creating = false;
  if (!Root && !Creating) {
    // The root follows no other look and feel: while it is made, there is none to ask.
    Creating = true;
    Root = new TgarLookAndFeel(nullptr);
    Creating = false;
  }
  return Root;
}

void UpdateRootLookAndFeel() {
  if (!ThemeServicesEnabled()) SetVisualStyle(vsUltraFlat, true);
  TgarLookAndFeel* Root = RootLookAndFeel();
  static const TgarLookAndFeelKind Kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfStandard};
  const TpulVisualStyle Style = VisualStyle();
  // Signals are blocked around SetKind so that listeners hear one Changed, from SetNativeStyle,
  // when both values are already in place. Otherwise every control would restyle twice, the first
  // time with the new kind and the old native flag.
  Root->blockSignals(true);
  // The index is capped to stay inside the table: style 2 gives lfUltraFlat, while 3 and anything
  // above it give lfStandard.
  Root->SetKind(Kinds[std::min<int>(Style, 3)]);
  Root->blockSignals(false);
  Root->SetNativeStyle(Style == vsThemed);
}

namespace {
// Style setters of the wrappers: ignored while loading, refused otherwise.
void ReadOnlySetter(int Loading) {
  if (Loading == 0) RaiseReadOnlyProperty();
}
}  // namespace

TgarButton::TgarButton(QWidget* Owner) : TpulButton(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {
  connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });
  // Creating the look-and-feel object sends this button no signal, so the first style has to be
  // applied by hand.
  ApplyLookAndFeel();
}

void TgarButton::SetStyle(TpulButtonStyle) { ReadOnlySetter(FLoading); }

void TgarButton::ApplyLookAndFeel() {
  if (FLookAndFeel->NativeStyle()) {
    // The base setter is called by its qualified name, because this class's own SetStyle refuses
    // changes outside loading.
    TpulButton::SetStyle(bsXPTheme);
    return;
  }
  switch (FLookAndFeel->Kind()) {
    case lfFlat: TpulButton::SetStyle(bsFlat); break;
    case lfStandard: TpulButton::SetStyle(bsStandard); break;
    case lfUltraFlat: TpulButton::SetStyle(bsUltraFlat); break;
    case lfOffice11: TpulButton::SetStyle(bsXPTheme); break;
  }
}

// Generates the constructor, the refusing setters and the restyling of a wrapper whose base has
// SetFlat and SetUseXPTheme. In the native look the control is flat only if theme services are on;
// otherwise it is flat only for lfUltraFlat. The class must declare FLookAndFeel and have FLoading
// available.
#define GAR_FLAT_WRAPPER(Class, Base)                                                                 \
  Class::Class(QWidget* Owner) : Base(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {               \
    connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });           \
    ApplyLookAndFeel();                                                                               \
  }                                                                                                   \
  void Class::SetFlat(bool) { ReadOnlySetter(FLoading); }                                             \
  void Class::SetUseXPTheme(bool) { ReadOnlySetter(FLoading); }                                       \
  void Class::ApplyLookAndFeel() {                                                                    \
    if (FLookAndFeel->NativeStyle()) {                                                                \
      Base::SetUseXPTheme(true);                                                                      \
      Base::SetFlat(ThemeServicesEnabled());                                                          \
    } else {                                                                                          \
      Base::SetUseXPTheme(false);                                                                     \
      Base::SetFlat(FLookAndFeel->Kind() == lfUltraFlat);                                             \
    }                                                                                                 \
  }

GAR_FLAT_WRAPPER(TgarGroupBox, TpulGroupBox)
GAR_FLAT_WRAPPER(TgarGroupFrame, TpulGroupFrame)
GAR_FLAT_WRAPPER(TgarLabel, TpulLabel)

TgarSeparator::TgarSeparator(QWidget* Owner) : TpulBevel(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {
  TpulBevel::SetShape(bsTopLine);
  connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });
  ApplyLookAndFeel();
}

void TgarSeparator::SetStyle(TpulBevelStyle) { ReadOnlySetter(FLoading); }
void TgarSeparator::SetUseXPTheme(bool) { ReadOnlySetter(FLoading); }

// Keeps the separator a line: bsBox and bsSpacer are silently ignored and the current shape stays.
void TgarSeparator::SetShape(TpulBevelShape V) {
  if (V == bsBox || V == bsSpacer) return;
  TpulBevel::SetShape(V);
}

void TgarSeparator::ApplyLookAndFeel() {
  if (FLookAndFeel->NativeStyle()) {
    TpulBevel::SetUseXPTheme(true);
    TpulBevel::SetStyle(ThemeServicesEnabled() ? blFlat : blLowered);
  } else {
    TpulBevel::SetUseXPTheme(false);
    TpulBevel::SetStyle(FLookAndFeel->Kind() == lfUltraFlat ? blFlat : blLowered);
  }
}

namespace {
// Records the border in B and gives the view the matching Qt frame, so the two must be changed
// together. The native look and lfStandard get a sunken border without a bevel; the other kinds
// get a plain box, with bkTile for lfFlat and bkFlat for the rest.
void ApplyViewBorder(QFrame* View, TgarLookAndFeel* L, TgarViewBorder& B) {
  if (L->NativeStyle() || L->Kind() == lfStandard) {
    B.BorderStyle = bsSingle;
    B.BevelKind = bkNone;
    View->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  } else {
    B.BorderStyle = bsNone;
    B.BevelKind = L->Kind() == lfFlat ? bkTile : bkFlat;
    View->setFrameStyle(QFrame::Box | QFrame::Plain);
  }
}
}  // namespace

// Like the flat wrapper, but for views, which also restyle on a theme change. That handler is
// registered under the view's address and captures it, so the destructor has to unregister it or a
// later theme change would call a destroyed view.
#define GAR_VIEW_WRAPPER(Class, Base)                                                            \
  Class::Class(QWidget* Owner) : Base(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {          \
    connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });      \
    RegisterThemeChangeHandler(this, [this] { ApplyLookAndFeel(); });                            \
    ApplyLookAndFeel();                                                                          \
  }                                                                                              \
  Class::~Class() { UnregisterThemeChangeHandler(this); }                                        \
  void Class::SetBorderStyle(TgarBorderStyle) { ReadOnlySetter(FLoading); }                      \
  void Class::SetBevelKind(TgarBevelKind) { ReadOnlySetter(FLoading); }                          \
  void Class::ApplyLookAndFeel() { ApplyViewBorder(this, FLookAndFeel, FBorder); }

GAR_VIEW_WRAPPER(TgarTreeView, TpulTreeView)
GAR_VIEW_WRAPPER(TgarListView, TpulListView)

// ---- page and tab controls ------------------------------------------------------------------------------

namespace {
// Gives 5, the value for which the controls below switch document mode on, only for lfUltraFlat
// without the native style, and 1 in all other cases.
int TabStyleOf(TgarLookAndFeel* L) { return L->Kind() == lfUltraFlat && !L->NativeStyle() ? 5 : 1; }
}  // namespace

TgarPageControl::TgarPageControl(QWidget* Owner) : QTabWidget(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {
  tabBar()->setAttribute(Qt::WA_Hover, true);
  connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });
  // A starting value only: the look and feel is applied at the first show, or earlier if it
  // signals a change.
  SetStyle(5);
}

void TgarPageControl::SetStyle(int V) {
  FStyle = V;
  // The flat painter draws the tabs without the page's frame.
  setDocumentMode(V == 5);
}

void TgarPageControl::ApplyLookAndFeel() { SetStyle(TabStyleOf(FLookAndFeel)); }

// The look is applied at the first show only; after that the Changed signal keeps it current, and
// showing the control again does not override a style set meanwhile.
void TgarPageControl::showEvent(QShowEvent* Event) {
  if (!FShown) {
    FShown = true;
    ApplyLookAndFeel();
  }
  QTabWidget::showEvent(Event);
}

TgarTabSheet* TgarPageControl::AddPage(const std::string& Caption) {
  auto* Page = new TgarTabSheet(this);
  addTab(Page, QString::fromStdString(Caption));
  return Page;
}

TgarTabControl::TgarTabControl(QWidget* Owner) : QTabBar(Owner), FLookAndFeel(new TgarLookAndFeel(this)) {
  setAttribute(Qt::WA_Hover, true);
  connect(FLookAndFeel, &TgarLookAndFeel::Changed, this, [this] { ApplyLookAndFeel(); });
  SetStyle(5);
}

void TgarTabControl::SetStyle(int V) {
  FStyle = V;
  setDocumentMode(V == 5);
}

void TgarTabControl::ApplyLookAndFeel() { SetStyle(TabStyleOf(FLookAndFeel)); }

void TgarTabControl::showEvent(QShowEvent* Event) {
  if (!FShown) {
    FShown = true;
    ApplyLookAndFeel();
  }
  QTabBar::showEvent(Event);
}

TgarTabSheet::TgarTabSheet(QWidget* Owner) : QWidget(Owner) {}

QTabWidget* TgarTabSheet::PageControl() const {
  // A page lies in the tab widget's stack.
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* T = qobject_cast<QTabWidget*>(W)) return T;
  // Reached when no ancestor is a tab widget; MakeActive then does nothing.
  return nullptr;
}

void TgarTabSheet::MakeActive() {
  if (QTabWidget* T = PageControl()) T->setCurrentWidget(this);
}

// ---- routines -------------------------------------------------------------------------------------------

void SetEditorReadOnly(TgarCustomEdit* Editor, bool ReadOnly, bool ChangeButtons, bool DropDownButtonOnly) {
  if (!Editor) return;
  TgarEditProperties* P = Editor->Properties();
  // If the properties already have the wanted state, nothing else is touched either: colours,
  // focus policy and buttons stay as they are.
  if (P->ReadOnly() == ReadOnly) return;
  // The update is closed on both paths, normal and by exception, so that a throw in between cannot
  // leave the properties locked in an update.
  P->BeginUpdate();
  try {
    P->SetReadOnly(ReadOnly);
    // A read-only editor takes its parent's colour; an editable one the window colour.
    Editor->setAutoFillBackground(!ReadOnly);
    QPalette Pal = Editor->InnerControl()->palette();
    const QPalette Parent = Editor->parentWidget() ? Editor->parentWidget()->palette() : QApplication::palette();
    Pal.setColor(QPalette::Base, ReadOnly ? Parent.color(QPalette::Window) : QApplication::palette().color(QPalette::Base));
    Editor->InnerControl()->setPalette(Pal);
    // The editor and its inner control both get the policy, since either of them could otherwise
    // still take the focus by tab or click.
    Editor->setFocusPolicy(ReadOnly ? Qt::NoFocus : Qt::StrongFocus);
    Editor->InnerControl()->setFocusPolicy(ReadOnly ? Qt::NoFocus : Qt::StrongFocus);
    if (ChangeButtons) {
      auto& Buttons = P->ButtonsForUpdate();
      if (!DropDownButtonOnly) {
        // Visibility is set outright and not remembered, so making the editor editable again shows
        // all its buttons, including one that was hidden before.
        for (TgarEditButton& B : Buttons) B.Visible = !ReadOnly;
      } else if (P->IsDropDown()) {
        // With DropDownButtonOnly the other buttons keep their visibility, and an index outside
        // the list changes nothing.
        const int I = P->DropDownButtonIndex();
        if (I >= 0 && I < int(Buttons.size())) Buttons[size_t(I)].Visible = !ReadOnly;
      }
      P->Changed();
    }
  } catch (...) {
    P->EndUpdate();
    throw;
  }
  P->EndUpdate();
}

void SetEditorsButtonGlyph(const std::vector<TgarEditProperties*>& PropertiesList, int ButtonIndex, int ImageIndex) {
  const QPixmap Bitmap = CommonImages()->GetButtonBitmap(ImageIndex);
  for (TgarEditProperties* P : PropertiesList) {
    // Null entries and properties without a button at this index are skipped, so one call can
    // serve a mixed list.
    if (!P || ButtonIndex < 0 || ButtonIndex >= int(P->Buttons().size())) continue;
    TgarEditButton& B = P->ButtonsForUpdate()[size_t(ButtonIndex)];
    B.Kind = bkGlyph;
    B.Glyph = Bitmap.copy();
    P->Changed();
  }
}

// Accepts either an editor or its inner control. A child of an editor that is not its inner
// control gives null, as does a null argument.
TgarCustomEdit* GetControlEditor(QWidget* Control) {
  if (!Control) return nullptr;
  if (auto* E = qobject_cast<TgarCustomEdit*>(Control)) return E;
  // An inner control: the editor is its parent.
  if (auto* E = qobject_cast<TgarCustomEdit*>(Control->parentWidget()); E && E->InnerControl() == Control) return E;
  return nullptr;
}

// Tells whether Ctrl+Enter belongs to the editor: it must be the click key of a drop-down editor
// that has a visible default button other than the drop-down one. For example, with a hidden
// button, the drop-down button and a default button, the last two get places 0 and 1, and the
// result is true. If the drop-down button is itself the only default, the result is false.
bool EditorOwnsCtrlEnter(QWidget* Control) {
  TgarCustomEdit* E = GetControlEditor(Control);
  if (!E || !E->Properties()->IsDropDown()) return false;
  TgarEditProperties* P = E->Properties();
  if (P->ClickKey() != (int(Qt::ControlModifier) | int(Qt::Key_Return))) return false;
  const auto& Buttons = P->Buttons();
  // The drop-down button's place among the visible buttons.
  int Visible = -1, DropVisible = -1;
  for (size_t I = 0; I < Buttons.size(); ++I) {
    if (!Buttons[I].Visible) continue;
    ++Visible;
    if (int(I) == P->DropDownButtonIndex()) DropVisible = Visible;
  }
  Visible = -1;
  for (size_t I = 0; I < Buttons.size(); ++I) {
    if (!Buttons[I].Visible) continue;
    ++Visible;
    if (Buttons[I].Default && Visible != DropVisible) return true;
  }
  return false;
}

// The search starts at the control itself, so a tab sheet passed in is returned as its own parent
// sheet.
QWidget* GetParentTabSheet(QWidget* Control) {
  for (QWidget* W = Control; W; W = W->parentWidget())
    if (qobject_cast<TgarTabSheet*>(W)) return W;
  return nullptr;
}

// ---- properties walk ---------------------------------------------------------------------------------

namespace {
// A static inside a function, so the list exists by the time the first source registers, even if
// that happens during static initialisation.
std::vector<std::pair<const void*, TgarNestedPropertiesSource>>& NestedSources() {
  static std::vector<std::pair<const void*, TgarNestedPropertiesSource>> L;
  return L;
}

// The properties an object holds: a repository item's, an editor's, and what nested sources give.
void PropertiesOf(QObject* O, std::vector<TgarEditProperties*>& L) {
  if (auto* I = qobject_cast<TgarEditRepositoryItem*>(O)) L.push_back(I->Properties());
  if (auto* E = qobject_cast<TgarCustomEdit*>(O)) L.push_back(E->Properties());
  for (auto& [Tag, Source] : NestedSources()) Source(O, L);
}

TgarEditProperties* Visit(QObject* O, const TgarEditPropertiesCallback& Callback) {
  std::vector<TgarEditProperties*> L;
  PropertiesOf(O, L);
  // Sources append to L while it is being walked, which can move its storage, so the loop uses an
  // index and reads the size anew each time. Appended properties are visited in turn, so nesting
  // of any depth is covered. Duplicates are not filtered out, so a source must not lead back to
  // properties already in the list.
  for (size_t I = 0; I < L.size(); ++I) {
    if (Callback(L[I])) return L[I];
    // The nested properties of the lists of lookup properties.
    for (auto& [Tag, Source] : NestedSources()) Source(L[I], L);
  }
  return nullptr;
}

TgarEditProperties* Walk(QObject* Container, const TgarEditPropertiesCallback& Callback) {
  // Owned components first (non-widget children), then the child controls, each followed by
  // what it holds.
  for (QObject* C : Container->children())
    if (!C->isWidgetType() && !qobject_cast<TgarEditProperties*>(C))
      if (TgarEditProperties* P = Visit(C, Callback)) return P;
  for (QObject* C : Container->children()) {
    if (!C->isWidgetType()) continue;
    if (TgarEditProperties* P = Visit(C, Callback)) return P;
    // An editor's own children are not searched: its properties have just been visited, and what
    // lies inside are its inner controls.
    if (qobject_cast<TgarCustomEdit*>(C)) continue;
    if (TgarEditProperties* P = Walk(C, Callback)) return P;
  }
  return nullptr;
}
}  // namespace

// Registering a tag again replaces its source, so a tag has at most one entry. The replaced source
// loses its place and goes to the end of the order.
void RegisterNestedPropertiesSource(const void* Tag, TgarNestedPropertiesSource Source) {
  UnregisterNestedPropertiesSource(Tag);
  NestedSources().emplace_back(Tag, std::move(Source));
}

void UnregisterNestedPropertiesSource(const void* Tag) {
  auto& L = NestedSources();
  L.erase(std::remove_if(L.begin(), L.end(), [Tag](const auto& E) { return E.first == Tag; }), L.end());
}

// Callback returns true to stop the walk, and the properties it stopped at are the result. Null
// means that it never stopped, or that the container or callback was missing.
TgarEditProperties* ForEachEditProperties(QObject* Container, const TgarEditPropertiesCallback& Callback) {
  if (!Container || !Callback) return nullptr;
  return Walk(Container, Callback);
}

// ---- list handlers -----------------------------------------------------------------------------------

namespace {
// Kept sorted by the item's address.
std::vector<std::pair<const QObject*, TgarListHandler>>*& ListHandlers() {
  // A pointer, so that the list can be made by the first registration and deleted at shutdown;
  // null means that there are no handlers.
  static std::vector<std::pair<const QObject*, TgarListHandler>>* L = nullptr;
  return L;
}

// A binary search, which relies on the order the registration keeps. The result points into the
// vector, so a later registration or removal can invalidate it.
const TgarListHandler* FindListHandler(const QObject* Item) {
  auto* L = ListHandlers();
  if (!L || !Item) return nullptr;
  auto It = std::lower_bound(L->begin(), L->end(), Item, [](const auto& E, const QObject* K) { return E.first < K; });
  return It != L->end() && It->first == Item ? &It->second : nullptr;
}
}  // namespace

void RegisterEditRepositoryItemHandler(const QObject* Item, TgarListHandler Handler) {
  if (!ListHandlers()) ListHandlers() = new std::vector<std::pair<const QObject*, TgarListHandler>>;
  auto& L = *ListHandlers();
  // The lower bound is either the item's existing entry, whose handler is replaced, or the place
  // where inserting keeps the list sorted.
  auto It = std::lower_bound(L.begin(), L.end(), Item, [](const auto& E, const QObject* K) { return E.first < K; });
  if (It != L.end() && It->first == Item)
    It->second = std::move(Handler);
  else
    L.insert(It, {Item, std::move(Handler)});
}

// Does nothing for an unknown item or when the list is gone, so an item may unregister without
// checking whether it was registered.
void UnregisterEditRepositoryItemHandler(const QObject* Item) {
  auto* L = ListHandlers();
  if (!L) return;
  auto It = std::lower_bound(L->begin(), L->end(), Item, [](const auto& E, const QObject* K) { return E.first < K; });
  if (It != L->end() && It->first == Item) L->erase(It);
}

// Asks the same places as RefreshEditorList: the properties, then a handler for the editor, then
// one for its repository item. It changes nothing, so menus can use it to choose their kind.
bool CanRefreshEditorList(TgarCustomEdit* Editor) {
  if (!Editor) return false;
  if (auto* P = dynamic_cast<IgarListRefreshProperties*>(Editor->Properties()); P && P->CanRefreshList()) return true;
  return FindListHandler(Editor) || FindListHandler(Editor->RepositoryItem());
}

bool RefreshEditorList(TgarCustomEdit* Editor) {
  if (!Editor) return false;
  bool Done = false;
  if (auto* P = dynamic_cast<IgarListRefreshProperties*>(Editor->Properties())) Done = P->RefreshList();
  // Handlers are a fallback for properties that cannot refresh, or whose RefreshList returned
  // false. The editor's own handler takes precedence over that of its repository item, which may
  // serve several editors.
  if (!Done) {
    const TgarListHandler* H = FindListHandler(Editor);
    if (!H) H = FindListHandler(Editor->RepositoryItem());
    if (H) {
      (*H)(Editor);
      Done = true;
    }
  }
  // The editor is told only after a refresh that took place, whichever way it was done.
  if (Done)
    if (auto* N = dynamic_cast<IgarListRefreshNotify*>(Editor)) N->ListRefreshed();
  return Done;
}

// ---- popup menus ---------------------------------------------------------------------------------------

QWidget* ParentForInterfaces(QWidget* Control) {
  // A drop-down window counts as belonging to its editor, so a search for an interface goes on
  // from the editor and not from the window's widget parent.
  if (auto* Window = qobject_cast<TgarDropDownWindow*>(Control)) return Window->Editor();
  return Control->parentWidget();
}

TgarPopupMenuTrace& PopupMenuTrace() {
  static TgarPopupMenuTrace T;
  return T;
}

// Handled is set only when a provider supplies a menu and is otherwise left alone, so the caller's
// own handling can go on. A position of (-1, -1) means that none is given, and the control's
// centre is used.
void ShowEditorPopupMenu(QWidget* Control, TgarEditorPopupMenuKind MenuKind, QPoint MousePos, bool& Handled) {
  auto* Provider = FindControlInterface<IgarEditorPopupMenuProvider>(Control);
  TpulBarPopupMenu* Menu = Provider ? Provider->GetPopupMenu(int(MenuKind)) : nullptr;
  if (!Menu) return;
  if (MousePos == QPoint(-1, -1)) MousePos = Control->rect().center();
  const QPoint Global = Control->mapToGlobal(MousePos);
  Handled = true;
  // With the trace active, the menu and its global position are recorded and nothing is shown, yet
  // the request still counts as handled.
  if (PopupMenuTrace().Active) {
    PopupMenuTrace().LastMenu = Menu;
    PopupMenuTrace().LastPos = Global;
    return;
  }
  Menu->Popup(Global);
}

void ShowDropDownEditorPopupMenu(TgarCustomEdit* Editor, QPoint MousePos, bool& Handled) {
  ShowEditorPopupMenu(Editor, CanRefreshEditorList(Editor) ? pmkLookupEdit : pmkEdit, MousePos, Handled);
}

// ---- disabled colour, hint window ------------------------------------------------------------------

namespace {
// Holds an invalid colour until it is first computed, which is how DisabledControlColor knows to
// fill it. Its address also serves as the key of the theme handler registered at start-up.
QColor& DisabledColorSlot() {
  static QColor C;
  return C;
}
std::vector<QPointer<QWidget>>& OpenDropDowns() {
  // Kept in opening order. QPointer turns null when its widget is destroyed, so a window that was
  // never unregistered leaves an empty entry and not a dangling one.
  static std::vector<QPointer<QWidget>> L;
  return L;
}
}  // namespace

QColor DisabledControlColor() {
  if (!DisabledColorSlot().isValid()) UpdateDisabledControlColor();
  return DisabledColorSlot();
}

void UpdateDisabledControlColor() {
  // The themed disabled fill of an edit when the root look is native, else the button face.
  const QPalette P = QApplication::palette();
  DisabledColorSlot() = RootLookAndFeel()->NativeStyle() && ThemeServicesEnabled()
                            ? P.color(QPalette::Disabled, QPalette::Base)
                            : P.color(QPalette::Button);
}

void RegisterOpenDropDownWindow(QWidget* Window) {
  // Removing the window first moves a reopened one to the end: with A and B open, registering A
  // again gives B, A, and A counts as the last opened.
  UnregisterOpenDropDownWindow(Window);
  OpenDropDowns().push_back(Window);
}

void UnregisterOpenDropDownWindow(QWidget* Window) {
  auto& L = OpenDropDowns();
  // Entries of destroyed windows are cleared out on the same pass.
  L.erase(std::remove_if(L.begin(), L.end(), [Window](const QPointer<QWidget>& W) { return !W || W == Window; }),
          L.end());
}

QWidget* LastOpenDropDownWindow() {
  auto& L = OpenDropDowns();
  while (!L.empty() && !L.back()) L.pop_back();
  return L.empty() ? nullptr : L.back().data();
}

void TgarHintWindow::ActivateHint() {
  // A hint over a drop-down must not hide it: the window opened last comes to the top.
  if (QWidget* W = LastOpenDropDownWindow(); W && W->isVisible()) W->raise();
}

namespace {
// Installed on the application, so it sees tooltip events before the widgets they are meant for.
// It only raises the drop-down and passes the base result on, so the tooltip is still handled as
// usual.
class THintFilter : public QObject {
public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::ToolTip) TgarHintWindow::ActivateHint();
    return QObject::eventFilter(Watched, Event);
  }
};
THintFilter*& HintFilter() {
  static THintFilter* F = nullptr;
  return F;
}

// Run when a control inside a container has to be shown: a tab sheet is brought to the front
// first. Allowed becomes true whether or not the container is a tab sheet.
void ShowTabSheet(QWidget* Container, bool& Allowed) {
  if (auto* Sheet = qobject_cast<TgarTabSheet*>(Container)) Sheet->MakeActive();
  Allowed = true;
}
}  // namespace

// ---- start-up -----------------------------------------------------------------------------------------

void InitializeFrameworkControls() {
  // Without an application object there is nothing to filter, and the check on the existing filter
  // keeps a second call from installing another one.
  if (QCoreApplication::instance() && !HintFilter()) {
    HintFilter() = new THintFilter;
    QCoreApplication::instance()->installEventFilter(HintFilter());
  }
  // The root look comes before the disabled colour, which is computed from the root's native
  // style.
  UpdateRootLookAndFeel();
  RegisterShowControlHandler(TgarTabSheet::staticMetaObject, TShowControlHandler::Of(&ShowTabSheet));
  RegisterThemeChangeHandler(&DisabledColorSlot(), [] { UpdateDisabledControlColor(); });
  UpdateDisabledControlColor();
  RegisterEditorClasses();
  InitializeExtControls();
}

// Undoes the start-up, beginning with the extended controls that were initialised last. The keys
// and handlers passed here must be the ones used for registering, or the entries would stay
// behind.
void FinalizeFrameworkControls() {
  FinalizeExtControls();
  UnregisterEditorClasses();
  UnregisterThemeChangeHandler(&DisabledColorSlot());
  UnregisterShowControlHandler(TShowControlHandler::Of(&ShowTabSheet));
  if (HintFilter()) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(HintFilter());
    delete HintFilter();
    HintFilter() = nullptr;
  }
  delete ListHandlers();
  // Set back to null so that an item unregistering after this point finds no list and returns,
  // instead of searching freed memory.
  ListHandlers() = nullptr;
  FreeDefaultEditRepository();
}
