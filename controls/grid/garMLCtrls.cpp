/*
 * Gives edit controls multi-language values: one Variant holds a text per language, and an editor
 * shows and changes the entry of its own language. That language comes from an override in the
 * properties, else from the nearest parent that supports languages, else from the current
 * language. A language change is broadcast in two rounds, before and after, so that typed text is
 * stored under the old language before the display moves to the new one. In the drop-down grid an
 * edited row goes to the data source, which holds the merged value as pending and then passes it
 * to the editor. The locale and language combo boxes build their items from the system locales and
 * from the cached language list. InitializeMLControls and FinalizeMLControls frame all this by
 * registering and removing the classes, the language hook and the change handler.
 */
#include "controls/grid/garMLCtrls.h"
#include "controls/pulUIText.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

#include <algorithm>
#include <map>
#include <optional>

#include "controls/grid/garEditorRegistry.h"
#include "framework/garLanguageManager.h"
#include "engine/oxCollation.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulBar.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindowsVersion.h"

namespace {
std::string S(const QString& T) { return T.toStdString(); }

// Event numbers of TpulCustomAction that the focused editor answers itself: evLanguage marks the
// editor's language in the bar lists, evLanguageOverride switches the editor to the language in
// the action's Tag.
enum : int { evLanguage = 37, evLanguageOverride = 38 };

// The language code of a text: at most its first three characters; empty gives 0.
TpulLanguageId CodeOfText(const std::string& Text) {
  // Longer text is cut, so "ENGLISH" is looked up as "ENG". The empty case is answered here
  // because 0 means "no language given" to the callers, which then go on to their next source.
  const std::string T = Text.substr(0, 3);
  return T.empty() ? 0 : LanguageCodeToId(T);
}

// The language of the control being worked on, set by TgarControlLanguageScope and read by the
// edit properties' GetDisplayText and by the UI language hook. Each thread has its own, so a scope
// has no effect on code in another thread.
thread_local std::optional<TpulLanguageId> ScopedLanguage;
}  // namespace

// ---- the language of a control ----------------------------------------------------------------------

QObject* GetLanguageParent(QObject* Object) {
  // Null ends the walk of FindMultiLanguageSupport, whose loop runs until this answers null.
  if (!Object) return nullptr;
  // A drop-down window continues at its editor, not at its own parent, so controls inside the
  // window take the language of the editor that opened it. This test has to come before the plain
  // widget case.
  if (auto* W = qobject_cast<TgarDropDownWindow*>(Object)) return W->Editor();
  if (auto* W = qobject_cast<QWidget*>(Object)) {
    if (QWidget* P = W->parentWidget()) return P;
  }
  return Object->parent();
}

// The search starts at Object itself and the nearest supporter wins, even when its GetLanguage
// then answers 0.
IgarMultiLanguageSupport* FindMultiLanguageSupport(QObject* Object) {
  for (QObject* O = Object; O; O = GetLanguageParent(O))
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(O)) return M;
  return nullptr;
}

// A nonzero Code is final. Otherwise the nearest supporter is asked, and its 0 means it sets no
// language, which leads to the current language and not to a supporter further up.
TpulLanguageId GetControlLanguage(QObject* Object, TpulLanguageId Code) {
  if (Code) return Code;
  if (IgarMultiLanguageSupport* M = FindMultiLanguageSupport(Object))
    if (const TpulLanguageId L = M->GetLanguage()) return L;
  return GetCurrentLanguage();
}

// Starts one level above Object, so an editor that works out its own language does not end up
// asking itself. Without a parent the current language is used.
TpulLanguageId GetParentControlLanguage(QObject* Object, TpulLanguageId Code) {
  if (Code) return Code;
  if (QObject* P = GetLanguageParent(Object)) return GetControlLanguage(P, 0);
  return GetCurrentLanguage();
}

// A Language of 0 leaves the running scope as it is. Scopes nest: with ENG outside and RUS inside,
// the inner one remembers ENG and gives it back when it ends, so they must end in the reverse
// order of their start.
TgarControlLanguageScope::TgarControlLanguageScope(TpulLanguageId Language)
    : FPrevious(ScopedLanguage.value_or(0)) {
  if (Language) ScopedLanguage = Language;
}

TgarControlLanguageScope::~TgarControlLanguageScope() {
  // FPrevious is 0 when no scope was running; the optional is then emptied rather than set to 0,
  // because its readers test whether it holds a value and would take 0 for a language.
  if (FPrevious)
    ScopedLanguage = FPrevious;
  else
    ScopedLanguage.reset();
}

// ---- the language list -------------------------------------------------------------------------------

namespace {
// HandlerAdded is kept apart from Built because the list is emptied and built again many times,
// while the change handler must be added to the manager just once.
struct TLanguageCache {
  bool Built = false;
  bool HandlerAdded = false;
  std::vector<std::pair<std::u16string, TpulLanguageId>> Entries;
};
TLanguageCache& LanguageCache() {
  static TLanguageCache C;
  return C;
}

// Which languages changed does not matter: the cached list is dropped and read again at the next
// request.
void LanguagesChanged(TpulLanguageId, TpulLanguageId, TpulLanguageId, TpulLanguageId) { ClearLanguageList(); }

// Builds the list on first use and after each ClearLanguageList. The result refers to the cache
// itself, so a caller must not hold it, or loop over it, across a language change, which empties
// it.
const std::vector<std::pair<std::u16string, TpulLanguageId>>& LanguageEntries() {
  TLanguageCache& C = LanguageCache();
  if (C.Built) return C.Entries;
  C.Entries.clear();
  // Without a language manager the result is empty and Built stays false, so a later call tries
  // again once a manager exists.
  if (TgarLanguageManager* M = GetLanguageManager()) {
    M->GetLanguageList(C.Entries);
    if (!C.HandlerAdded) {
      M->AddChangeHandler(&LanguagesChanged);
      C.HandlerAdded = true;
    }
    C.Built = true;
  }
  return C.Entries;
}

// With the code the entry reads like "English (ENG)", without it just "English".
std::string EntryText(const std::u16string& Name, TpulLanguageId Code, bool WithCode) {
  const std::string N = WideToUtf8(Name);
  return WithCode ? N + " (" + LanguageIdToCode(Code) + ")" : N;
}
}  // namespace

void FillLanguageList(TgarLanguageNameList& Strings, bool WithCodes) {
  Strings.clear();
  for (const auto& [Name, Code] : LanguageEntries()) Strings.emplace_back(EntryText(Name, Code, WithCodes), Code);
}

// A code that is not in the list gives an empty text.
std::string GetLanguageDisplayName(TpulLanguageId Code, bool WithCode) {
  for (const auto& [Name, C] : LanguageEntries())
    if (C == Code) return EntryText(Name, C, WithCode);
  return {};
}

// HandlerAdded is left alone: the handler is still with the manager, and clearing the flag here
// would add it a second time at the next build.
void ClearLanguageList() {
  TLanguageCache& C = LanguageCache();
  C.Built = false;
  C.Entries.clear();
}

// ---- language change broadcast ------------------------------------------------------------------------

namespace {
// Either procedure may be unset; RunHandlers skips those that are.
struct THandlers {
  TgarPropertiesLanguageProc Before, After;
};
struct TRegistries {
  std::vector<std::pair<const QMetaObject*, THandlers>> Classes;
  std::vector<std::pair<const TgarEditRepositoryItem*, THandlers>> Items;
  // Assigned before-change handlers of both lists: none means the properties need no visit.
  int BeforeCount = 0;
};
// Returns the pointer by reference so that EnsureRegistries can fill it and FinalizeMLControls can
// delete it and set it back to null. Code that only reads or removes must check for null first.
TRegistries*& Registries() {
  static TRegistries* R = nullptr;
  return R;
}
TRegistries& EnsureRegistries() {
  if (!Registries()) Registries() = new TRegistries;
  return *Registries();
}

// Takes out the entry of Key, if there is one, and keeps BeforeCount in step. The registries must
// exist, as the count is reached through them.
template <class K>
void Unregister(std::vector<std::pair<K, THandlers>>& L, K Key) {
  auto It = std::find_if(L.begin(), L.end(), [&](const auto& E) { return E.first == Key; });
  if (It == L.end()) return;
  if (It->second.Before) --Registries()->BeforeCount;
  L.erase(It);
}

// Registering a key again replaces its entry. The old one is removed first, so a key stands in the
// list once and the count stays right: a class that had a before-change procedure and is
// registered again without one brings BeforeCount from 1 to 0.
template <class K>
void Register(std::vector<std::pair<K, THandlers>>& L, K Key, TgarPropertiesLanguageProc Before,
              TgarPropertiesLanguageProc After) {
  Unregister(L, Key);
  if (Before) ++Registries()->BeforeCount;
  // Sorted by class or item, as the lookups walk them.
  auto It = std::lower_bound(L.begin(), L.end(), Key, [](const auto& E, K X) { return E.first < X; });
  L.insert(It, {Key, THandlers{std::move(Before), std::move(After)}});
}

// Calls the before-change or after-change procedures that apply to one properties object. The
// loops walk the registries directly, so a procedure must not register or unregister handlers
// while it runs.
void RunHandlers(TgarEditProperties* P, bool Before) {
  TRegistries* R = Registries();
  if (!P || !R) return;
  // The class's procedures (of the class and its ancestors), then the item's method.
  for (const auto& [Class, H] : R->Classes) {
    // A class entry also serves descendants, so one object can run several procedures. They run in
    // the order of the list, which is sorted by address, so none may rely on an ancestor's having
    // run before it.
    if (!P->metaObject()->inherits(Class)) continue;
    const auto& F = Before ? H.Before : H.After;
    if (F) F(P);
  }
  const TgarEditRepositoryItem* Item = P->RepositoryItem();
  if (!Item) return;
  for (const auto& [I, H] : R->Items) {
    if (I != Item) continue;
    const auto& F = Before ? H.Before : H.After;
    if (F) F(P);
  }
}

// Reaches children at every depth but not Container itself. The list is taken before the first
// call, so Call must not delete other widgets in it.
template <class F>
void ForEachChildControl(QWidget* Container, F&& Call) {
  for (QWidget* W : Container->findChildren<QWidget*>()) Call(W);
}
}  // namespace

void RegisterPropertiesLanguageHandlers(const QMetaObject* PropertiesClass, TgarPropertiesLanguageProc BeforeChange,
                                        TgarPropertiesLanguageProc AfterChange) {
  Register(EnsureRegistries().Classes, PropertiesClass, std::move(BeforeChange), std::move(AfterChange));
}

void UnregisterPropertiesLanguageHandlers(const QMetaObject* PropertiesClass) {
  if (Registries()) Unregister(Registries()->Classes, PropertiesClass);
}

void RegisterRepositoryItemLanguageHandlers(TgarEditRepositoryItem* Item, TgarPropertiesLanguageProc BeforeChange,
                                            TgarPropertiesLanguageProc AfterChange) {
  Register(EnsureRegistries().Items, static_cast<const TgarEditRepositoryItem*>(Item), std::move(BeforeChange),
           std::move(AfterChange));
}

void UnregisterRepositoryItemLanguageHandlers(TgarEditRepositoryItem* Item) {
  if (Registries()) Unregister(Registries()->Items, static_cast<const TgarEditRepositoryItem*>(Item));
}

// Must run while the old language is still in force; its counterpart runs after the switch.
void PropertiesLanguageChanging(TgarEditProperties* Properties) { RunHandlers(Properties, true); }
void PropertiesLanguageChanged(TgarEditProperties* Properties) { RunHandlers(Properties, false); }

// First round of the broadcast, to be sent before the language is switched: the editors store
// their typed text now, and InputValue files that text under whatever language is in force at that
// moment.
void NotifyLanguageChanging(QWidget* Container) {
  if (!Container) return;
  if (Registries() && Registries()->BeforeCount > 0)
    ForEachEditProperties(Container, [](TgarEditProperties* P) {
      PropertiesLanguageChanging(P);
      return false;
    });
  ForEachChildControl(Container, [](QWidget* W) {
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanging();
  });
}

// Second round, sent after the switch. Properties come first, so that controls redraw from
// properties whose after-change procedures have already run. Unlike the first round this one
// visits the properties every time, as after-change procedures are not counted.
void NotifyLanguageChanged(QWidget* Container) {
  if (!Container) return;
  ForEachEditProperties(Container, [](TgarEditProperties* P) {
    PropertiesLanguageChanged(P);
    return false;
  });
  ForEachChildControl(Container, [](QWidget* W) {
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanged();
    // A control may support both interfaces and then gets both calls, its language first.
    if (auto* L = dynamic_cast<IgarListRefreshNotify*>(W)) L->ListRefreshed();
  });
}

// ---- values ----------------------------------------------------------------------------------------------

std::string MultiLanguageDisplayText(const Variant& Value, TpulLanguageId Language, bool Exact) {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  try {
    // Exact asks for the entry of this very language; editors pass it while focused, so that a
    // text borrowed from another language is not taken for the one being edited.
    return WideToUtf8(GetMLText(Value, Language, Exact));
  } catch (const EVariantError&) {
    // Not a multi-language holder: shown as it stands.
    return VarToStr(Value);
  }
}

// Starts from the existing value and sets one language's text in it, so the result carries the
// other languages along. An Empty value starts as Null.
Variant MultiLanguageWithText(const Variant& Value, TpulLanguageId Language, const std::string& Text) {
  Variant V = Value.IsEmpty() ? Variant::Null() : Value;
  SetMLText(V, Language, Utf8ToWide(Text));
  std::string Bytes;
  MLVariantBytes(V, Bytes);
  // A holder left with no bytes becomes Null, so that a field without any text is stored as no
  // value.
  return Bytes.empty() ? Variant::Null() : V;
}

// ---- properties ------------------------------------------------------------------------------------------

TgarMultiLanguageEditProperties::TgarMultiLanguageEditProperties(QObject* Owner)
    : TgarCustomDropDownEditProperties(Owner) {
  SetEditingStyle(esEdit);
  SetImmediateDropDown(false);
  SetDropDownSizeable(true);
  SetDropDownRows(8);
  TgarEditButton B;
  B.Kind = bkEllipsis;
  SetButtons({B});
  // The ellipsis is the button that drops the languages down (no button of the down kind).
  SetDropDownButtonIndex(0);
}

void TgarMultiLanguageEditProperties::Assign(const TgarEditProperties& Source) {
  // A source of another class has no override to give, and the present one stays.
  if (auto* S = dynamic_cast<const TgarMultiLanguageEditProperties*>(&Source)) FLanguageOverride = S->FLanguageOverride;
  TgarCustomDropDownEditProperties::Assign(Source);
}

void TgarMultiLanguageEditProperties::SetLanguageOverride(const std::string& Code) {
  const TpulLanguageId V = CodeOfText(Code);
  // Codes are compared after conversion, so texts that give the same language do not raise
  // Changed. An empty code gives 0, which removes the override.
  if (V == FLanguageOverride) return;
  FLanguageOverride = V;
  Changed();
}

std::string TgarMultiLanguageEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  // The fixed override wins, then the scope of the control being worked on, then the language
  // found by walking up from the properties object. The scope matters for properties shared by
  // several controls, whose own parents do not lead to the control being shown.
  const TpulLanguageId L =
      FLanguageOverride ? FLanguageOverride
                        : ScopedLanguage ? *ScopedLanguage
                                         : GetControlLanguage(const_cast<TgarMultiLanguageEditProperties*>(this), 0);
  return MultiLanguageDisplayText(Value, L, Focused);
}

void TgarMultiLanguageMemoProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarMultiLanguageMemoProperties*>(&Source)) FLanguageOverride = S->FLanguageOverride;
  TgarMemoProperties::Assign(Source);
}

void TgarMultiLanguageMemoProperties::SetLanguageOverrideCode(TpulLanguageId Code) {
  if (Code == FLanguageOverride) return;
  FLanguageOverride = Code;
  Changed();
}

std::string TgarMultiLanguageMemoProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  // Two steps here: the override, then the language found through the properties' parents.
  const TpulLanguageId L =
      FLanguageOverride ? FLanguageOverride
                        : GetControlLanguage(const_cast<TgarMultiLanguageMemoProperties*>(this), 0);
  return MultiLanguageDisplayText(Value, L, Focused);
}

GAR_EDITOR_OF(TgarMultiLanguageEditProperties, TgarMultiLanguageEdit)
GAR_EDITOR_OF(TgarMultiLanguageMemoProperties, TgarMultiLanguageMemo)

// ---- the drop-down grid's data source ---------------------------------------------------------------------

TgarMultiLanguageEditDataSource::TgarMultiLanguageEditDataSource(TgarCustomMultiLanguageEdit* Editor)
    : QAbstractTableModel(Editor), FEditor(Editor) {
  // The captions carry the codes, and a row number is an index into this copy of the list.
  FillLanguageList(FLanguages, true);
}

// Drops an ApplyPending call still waiting, which would otherwise run on a deleted object.
TgarMultiLanguageEditDataSource::~TgarMultiLanguageEditDataSource() { CancelPostponedCall(this); }

int TgarMultiLanguageEditDataSource::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : int(FLanguages.size());
}

int TgarMultiLanguageEditDataSource::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 2; }

TpulLanguageId TgarMultiLanguageEditDataSource::LanguageOfRow(int Row) const {
  // 0 for a row outside the list.
  return Row >= 0 && Row < int(FLanguages.size()) ? FLanguages[size_t(Row)].second : 0;
}

// -1 for a language that is not listed; callers that need a row clamp it to the first one.
int TgarMultiLanguageEditDataSource::RowOfLanguage(TpulLanguageId Code) const {
  for (size_t I = 0; I < FLanguages.size(); ++I)
    if (FLanguages[I].second == Code) return int(I);
  return -1;
}

// The pending value comes first, so two rows edited before the editor is updated build on each
// other: the second edit starts from the value that already holds the first.
Variant TgarMultiLanguageEditDataSource::CurrentValue() const { return FHasPending ? FPending : FEditor->EditValue(); }

QVariant TgarMultiLanguageEditDataSource::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole && Role != Qt::ToolTipRole)) return {};
  const auto& [Caption, Code] = FLanguages[size_t(Index.row())];
  if (Index.column() == 0) return UIText(Caption);
  const Variant V = CurrentValue();
  if (V.IsNull() || V.IsEmpty()) return {};
  int Entry = -1;
  try {
    // A language without an entry shows an empty cell instead of a text from another language, so
    // the user sees which texts are missing.
    if (!FindMLTextEntryById(V, Code, Entry)) return {};  // no entry: Null
    return QString::fromStdU16String(GetMLText(V, Code, true));
  } catch (const EVariantError&) {
    // A value that is not a multi-language holder leaves the whole text column empty.
    return {};
  }
}

Qt::ItemFlags TgarMultiLanguageEditDataSource::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  // The name column can be neither selected nor edited; the grid's edit sends a request for it to
  // the text column.
  if (Index.column() == 0) return Qt::ItemIsEnabled;
  Qt::ItemFlags F = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Asked anew each time, so a change of the editor's right to modify takes effect while the grid
  // is open.
  if (!FEditor->GetProperties()->ReadOnly() && FEditor->CanModify()) F |= Qt::ItemIsEditable;
  return F;
}

// Merges the cell's text into the pending value. While the grid is open the editor is updated by a
// postponed call, after the cell editor has finished its own event; otherwise it is updated at
// once.
bool TgarMultiLanguageEditDataSource::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid() || Index.column() != 1 || Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
    return false;
  const std::string Text = FEditor->GetProperties()->CleanEditingText(S(Value.toString()));
  FPending = MultiLanguageWithText(CurrentValue(), LanguageOfRow(Index.row()), Text);
  FHasPending = true;
  emit dataChanged(Index, Index);
  if (FGridOpen)
    PostponeCall(this, [this] { ApplyPending(); }, this);
  else
    ApplyPending();
  return true;
}

void TgarMultiLanguageEditDataSource::ApplyPending() {
  // Makes a second call do nothing, which matters as both the postponed call and PopupClosing come
  // here.
  if (!FHasPending) return;
  const Variant V = FPending;
  // The pending state is cleared before the editor is set, so anything that reads CurrentValue
  // during the update gets the editor's value, and a nested call finds nothing to apply.
  FHasPending = false;
  FPending = Variant::Null();
  FEditor->SetEditValueAsTyped(V, false);
  Refresh();
}

void TgarMultiLanguageEditDataSource::Refresh() {
  // With no languages there is no last cell to name, so no signal is sent.
  if (!FLanguages.empty()) emit dataChanged(index(0, 0), index(int(FLanguages.size()) - 1, 1));
}

// ---- the drop-down grid -------------------------------------------------------------------------------------

TgarMultiLanguageEditGrid::TgarMultiLanguageEditGrid(TgarCustomMultiLanguageEdit* Editor,
                                                     TgarMultiLanguageEditDataSource* Source)
    : QTableView(Editor), FEditor(Editor) {
  setObjectName(QStringLiteral("MultiLanguageEditGrid"));
  setFrameShape(QFrame::NoFrame);
  setModel(Source);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  // With every trigger on, moving to a cell already opens it for typing.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  // Opens on the editor's language, or on the first row when that language is not listed:
  // RowOfLanguage gives -1 and max makes it 0.
  const int Row = std::max(0, Source->RowOfLanguage(Editor->GetMultiLanguageEditLanguage()));
  if (Source->rowCount() > 0) setCurrentIndex(Source->index(Row, 1));
}

bool TgarMultiLanguageEditGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  // The language column takes no focus: the text of the same row is edited.
  const QModelIndex Cell = Index.isValid() && Index.column() == 0 ? Index.sibling(Index.row(), 1) : Index;
  const bool Result = QTableView::edit(Cell, Trigger, Event);
  // The cell editor takes the editor's maximum length.
  if (Result && FEditor->GetProperties()->MaxLength() > 0)
    for (auto* E : viewport()->findChildren<QLineEdit*>()) E->setMaxLength(FEditor->GetProperties()->MaxLength());
  return Result;
}

// Stores the text of the open cell editor, found as the focused widget inside the viewport. The
// commit must come before the close, as closing alone discards the text. With no cell in editing
// nothing happens.
void TgarMultiLanguageEditGrid::AcceptCellEdit() {
  if (state() != QAbstractItemView::EditingState) return;
  QWidget* E = QApplication::focusWidget();
  if (E && viewport()->isAncestorOf(E)) {
    commitData(E);
    closeEditor(E, QAbstractItemDelegate::NoHint);
  }
}

void TgarMultiLanguageEditGrid::keyPressEvent(QKeyEvent* Event) {
  // Enter stores the cell and closes the drop-down as accepted. PopupClosing calls AcceptCellEdit
  // once more, which then finds no open cell. Alt+Enter is left to the table.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !(Event->modifiers() & Qt::AltModifier)) {
    AcceptCellEdit();
    FEditor->CloseUp(true);
    Event->accept();
    return;
  }
  QTableView::keyPressEvent(Event);
}

// ---- the multi-language edit ---------------------------------------------------------------------------------

TgarCustomMultiLanguageEdit::TgarCustomMultiLanguageEdit(QWidget* Parent)
    : TgarCustomDropDownEdit(new TgarMultiLanguageEditProperties, Parent),
      FSource(new TgarMultiLanguageEditDataSource(this)) {
  // Called here because FSource and the properties now exist, and because virtual calls made
  // inside the base constructor do not reach this class.
  PropertiesChanged();
}

// Postponed calls made with this editor as their owner, such as the grid's removal, must not run
// after it is gone.
TgarCustomMultiLanguageEdit::~TgarCustomMultiLanguageEdit() { CancelPostponedCall(this); }

// The properties' override wins. Otherwise the search begins above the editor, not at the editor
// itself.
TpulLanguageId TgarCustomMultiLanguageEdit::GetMultiLanguageEditLanguage() const {
  if (const TpulLanguageId L = GetProperties()->LanguageOverrideCode()) return L;
  return GetParentControlLanguage(const_cast<TgarCustomMultiLanguageEdit*>(this), 0);
}

std::string TgarCustomMultiLanguageEdit::TextOfValue(const Variant& Value, bool Focused) const {
  // While focused or dropped down only the language's own entry shows: the text typed is its text.
  return MultiLanguageDisplayText(Value, GetMultiLanguageEditLanguage(), Focused || !FGrid.isNull());
}

// Puts the typed text into the current value under the editor's present language. Whoever changes
// that language must therefore have the text stored first.
Variant TgarCustomMultiLanguageEdit::InputValue() {
  const std::string Text = Properties()->CleanEditingText(S(InnerEdit()->text()));
  return MultiLanguageWithText(EditValue(), GetMultiLanguageEditLanguage(), Text);
}

void TgarCustomMultiLanguageEdit::DisplayValue() {
  TgarCustomDropDownEdit::DisplayValue();
  // The charset of the language has no meaning for Unicode text; the font stays.
}

// Stores typed text that has not reached the value yet; without any typing it does nothing. The
// keyboard-action flag is taken back on both ways out, and a failed validation is passed on, which
// stops SetLanguage before it switches.
void TgarCustomMultiLanguageEdit::PostPending() {
  if (!ModifiedAfterEnter() && !EditModified()) return;
  SetKeyboardAction(true);
  try {
    ValidateEdit(true);
  } catch (...) {
    SetKeyboardAction(false);
    throw;
  }
  SetKeyboardAction(false);
}

// The grid is made for one opening and kept in FGrid until PopupClosed. Marking it open first
// makes setData postpone its updates from the start.
QWidget* TgarCustomMultiLanguageEdit::PopupControl() {
  if (FGrid) return FGrid;
  FSource->SetGridOpen(true);
  FGrid = new TgarMultiLanguageEditGrid(this, FSource);
  return FGrid;
}

void TgarCustomMultiLanguageEdit::PopupOpening() {
  // The value may have changed since the rows were last drawn.
  FSource->Refresh();
  if (FGrid && FSource->rowCount() > 0)
    FGrid->setCurrentIndex(FSource->index(std::max(0, FSource->RowOfLanguage(GetMultiLanguageEditLanguage())), 1));
}

QSize TgarCustomMultiLanguageEdit::PopupSize() {
  constexpr int MinWidth = 270;
  // A set DropDownWidth is used as it is; otherwise the drop-down is as wide as the editor but at
  // least 270, so a 100 wide editor still gets 270.
  const int W = GetProperties()->DropDownWidth() > 0 ? GetProperties()->DropDownWidth() : std::max(width(), MinWidth);
  // At most 8 rows show and the rest scroll. With rows 22 high, 3 languages give 3 * 22 + 6 = 72
  // and 12 languages give 8 * 22 + 6 = 182.
  const int Rows = std::min(FSource->rowCount(), 8);
  const int RowHeight = FGrid ? std::max(1, FGrid->verticalHeader()->defaultSectionSize()) : 22;
  return {W, Rows * RowHeight + 6};
}

void TgarCustomMultiLanguageEdit::PopupClosing(bool Accept) {
  // This has to come first: the commit goes through setData, which leaves the text pending for
  // ApplyPending below. Without Accept the cell still open is not committed, but rows committed
  // earlier are applied all the same.
  if (Accept && FGrid) FGrid->AcceptCellEdit();
  // Whatever the grid changed becomes the value now.
  FSource->SetGridOpen(false);
  // The postponed call is withdrawn because its work is done right here, before the drop-down is
  // gone.
  CancelPostponedCall(FSource, FSource);
  FSource->ApplyPending();
}

void TgarCustomMultiLanguageEdit::PopupClosed() {
  // The grid goes after the window closed, outside the window's own events.
  QPointer<TgarMultiLanguageEditGrid> G = FGrid;
  // Cleared before DisplayValue, since TextOfValue shows just the exact entry for as long as FGrid
  // is set.
  FGrid = nullptr;
  PostponeCall(this, [G] {
    // The guarded pointer is null if the grid was already deleted by the time this runs.
    if (G) delete G.data();
  });
  DisplayValue();
}

void TgarCustomMultiLanguageEdit::LanguageChanging() { PostPending(); }

// A broadcast change ends the editor's own override, so the editor follows its parents again. The
// properties' signals are held back while that happens, and DisplayValue redraws the text
// directly.
void TgarCustomMultiLanguageEdit::LanguageChanged() {
  {
    const QSignalBlocker Block(GetProperties());
    GetProperties()->SetLanguageOverride({});
  }
  DisplayValue();
}

void TgarCustomMultiLanguageEdit::SetLanguage(uint32_t Code) {
  // The typed text must be stored before the override changes, or InputValue would file it under
  // the new language.
  PostPending();
  {
    const QSignalBlocker Block(GetProperties());
    GetProperties()->SetLanguageOverride(LanguageIdToCode(Code));
  }
  DisplayValue();
}

namespace {
// Every bar list item linked to the action (a sub-item's first item counts) selects the entry of
// the language.
void SelectLanguageInActionLists(QAction* Action, TpulLanguageId Code) {
  // Climbs to the topmost owner of the action, so that bar items anywhere below it are found.
  QObject* Root = Action;
  while (Root->parent()) Root = Root->parent();
  for (TpulBarItem* Item : Root->findChildren<TpulBarItem*>()) {
    if (Item->Action() != Action) continue;
    auto* List = qobject_cast<TpulBarListItem*>(Item);
    if (!List)
      if (auto* Sub = qobject_cast<TpulBarSubItem*>(Item); Sub && Sub->ItemLinks()->Count() > 0)
        List = qobject_cast<TpulBarListItem*>((*Sub->ItemLinks())[0]->Item());
    if (!List) continue;
    // When the list lacks the language, no entry stays selected.
    List->ItemIndex = -1;
    for (size_t I = 0; I < List->Items.size(); ++I)
      if (TpulLanguageId(List->Items[I].Object) == Code) List->ItemIndex = int(I);
    List->NotifyChanged();
  }
}

int FocusedLanguageEvent(TgarCustomEdit* E, QAction* Action) {
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  // 0, for "not ours", also covers in-place editors of a grid and editors without the focus, so
  // the action works on the one editor the user is in.
  if (!A || E->IsInplace() || !IsControlFocusedIn(E->InnerControl(), false)) return 0;
  return A->Event() == evLanguage || A->Event() == evLanguageOverride ? A->Event() : 0;
}

template <class E>
bool UpdateLanguageAction(E* Editor, QAction* Action, bool& Handled) {
  switch (FocusedLanguageEvent(Editor, Action)) {
    // The language list is made visible when a multi-language editor has the focus.
    case evLanguage: Action->setVisible(true); return Handled = true;
    case evLanguageOverride: return Handled = true;
    default: return Handled = false;
  }
}

template <class E>
bool ExecuteLanguageAction(E* Editor, QAction* Action, bool& Handled) {
  // Handled means the action was meant for this editor, not that it succeeded: after an error it
  // stays true, so the base class does not try the same action again.
  Handled = false;
  const int Event = FocusedLanguageEvent(Editor, Action);
  if (!Event) return false;
  Handled = true;
  try {
    if (Event == evLanguage)
      SelectLanguageInActionLists(Action, Editor->GetMultiLanguageEditLanguage());
    else
      Editor->SetLanguage(TpulLanguageId(static_cast<TpulCustomAction*>(Action)->Tag()));
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  return true;
}
}  // namespace

bool TgarCustomMultiLanguageEdit::UpdateAction(QAction* Action) {
  bool Handled = false;
  UpdateLanguageAction(this, Action, Handled);
  // The base class is asked when the action is not a language one.
  return Handled || TgarCustomDropDownEdit::UpdateAction(Action);
}

bool TgarCustomMultiLanguageEdit::ExecuteAction(QAction* Action) {
  bool Handled = false;
  ExecuteLanguageAction(this, Action, Handled);
  return Handled || TgarCustomDropDownEdit::ExecuteAction(Action);
}

// ---- the multi-language memo ----------------------------------------------------------------------------

TgarCustomMultiLanguageMemo::TgarCustomMultiLanguageMemo(QWidget* Parent)
    : TgarMemo(new TgarMultiLanguageMemoProperties, Parent) {
  PropertiesChanged();
}

TpulLanguageId TgarCustomMultiLanguageMemo::GetMultiLanguageEditLanguage() const {
  if (const TpulLanguageId L = GetProperties()->LanguageOverrideCode()) return L;
  return GetParentControlLanguage(const_cast<TgarCustomMultiLanguageMemo*>(this), 0);
}

// Focused alone asks for the exact entry, as the memo has no language grid.
std::string TgarCustomMultiLanguageMemo::TextOfValue(const Variant& Value, bool Focused) const {
  return MultiLanguageDisplayText(Value, GetMultiLanguageEditLanguage(), Focused);
}

Variant TgarCustomMultiLanguageMemo::InputValue() {
  const std::string Text = Properties()->CleanEditingText(S(InnerMemo()->toPlainText()));
  return MultiLanguageWithText(EditValue(), GetMultiLanguageEditLanguage(), Text);
}

// Stores typed text while the old language still holds; SetLanguage calls it for the same reason.
void TgarCustomMultiLanguageMemo::LanguageChanging() {
  if (!ModifiedAfterEnter() && !EditModified()) return;
  SetKeyboardAction(true);
  ValidateEdit(false);
  SetKeyboardAction(false);
}

void TgarCustomMultiLanguageMemo::LanguageChanged() {
  {
    const QSignalBlocker Block(GetProperties());
    GetProperties()->SetLanguageOverrideCode(0);
  }
  DisplayValue();
}

void TgarCustomMultiLanguageMemo::SetLanguage(uint32_t Code) {
  LanguageChanging();
  {
    const QSignalBlocker Block(GetProperties());
    GetProperties()->SetLanguageOverrideCode(Code);
  }
  DisplayValue();
}

bool TgarCustomMultiLanguageMemo::UpdateAction(QAction* Action) {
  bool Handled = false;
  UpdateLanguageAction(this, Action, Handled);
  return Handled || TgarMemo::UpdateAction(Action);
}

bool TgarCustomMultiLanguageMemo::ExecuteAction(QAction* Action) {
  bool Handled = false;
  ExecuteLanguageAction(this, Action, Handled);
  return Handled || TgarMemo::ExecuteAction(Action);
}

// ---- locales ---------------------------------------------------------------------------------------------

namespace {
// The source that SystemLocales uses instead of the installed languages; an empty function means
// none.
std::function<std::vector<TgarSystemLocale>()>& LocalesOverride() {
  static std::function<std::vector<TgarSystemLocale>()> F;
  return F;
}

std::string Upper(const std::string& T) { return AnsiUpperCase(T); }

// The three-letter abbreviation packed in 32 bits, as the value of a locale.
Variant AbbreviationValue(const std::string& Abbreviation) { return Variant(Upper(Abbreviation)); }

// The locale of the program's own resources and whether a resource module exists for a locale.
bool IsUILocale(const TgarSystemLocale& L) {
  // Stands when the program file names no language, whether the lookup gives 0 or throws.
  std::string Own = "RUS";
  const std::string Program = GetProgramFileName();
  try {
    if (const TpulLanguageId Id = GetLocaleAbbreviation(Program)) Own = LanguageIdToCode(Id);
  } catch (...) {
    // The program's file carries no language: its texts are Russian.
  }
  // The first two letters decide, so "ENU" and "ENG" count as the same language and regional
  // variants of the program's own language pass.
  if (Upper(L.Abbreviation).substr(0, 2) == Upper(Own).substr(0, 2)) return true;
  return HasResourceModuleForLocale(L.LocaleId, Program);
}
}  // namespace

std::vector<TgarSystemLocale> SystemLocales() {
  if (LocalesOverride()) return LocalesOverride()();
  std::vector<TgarSystemLocale> L;
  for (const TpulLanguageInfo& I : GetInstalledLanguages()) L.push_back({I.LocaleId, I.Abbreviation, I.Name});
  return L;
}

// An empty Source brings back the installed languages. Combo boxes already built keep their items
// until RebuildItems runs again.
void SetSystemLocalesOverride(std::function<std::vector<TgarSystemLocale>()> Source) {
  LocalesOverride() = std::move(Source);
}

TgarCustomLocaleComboBoxProperties::TgarCustomLocaleComboBoxProperties(QObject* Owner)
    : TgarImageComboBoxProperties(Owner) {
  SetEditingStyle(esFixedList);
  // Runs this class's version even for a descendant, whose own part is not constructed yet;
  // TgarLanguageComboBoxProperties therefore rebuilds in its own constructor.
  RebuildItems();
}

void TgarCustomLocaleComboBoxProperties::Assign(const TgarEditProperties& Source) {
  TgarImageComboBoxProperties::Assign(Source);
  if (auto* S = dynamic_cast<const TgarCustomLocaleComboBoxProperties*>(&Source)) {
    // The fields are set directly, so copying does not rebuild the list.
    FEditValueType = S->FEditValueType;
    FUILocalesOnly = S->FUILocalesOnly;
    FAbbreviations = S->FAbbreviations;
  }
}

void TgarCustomLocaleComboBoxProperties::SetEditValueType(TgarLocaleComboBoxEditValueType V) {
  if (V == FEditValueType) return;
  FEditValueType = V;
  // The type decides what each item holds as its value, so all items are made again.
  RebuildItems();
}

void TgarCustomLocaleComboBoxProperties::SetUILocalesOnly(bool V) {
  if (V == FUILocalesOnly) return;
  FUILocalesOnly = V;
  RebuildItems();
}

void TgarCustomLocaleComboBoxProperties::RebuildItems() {
  std::vector<std::pair<TgarImageComboBoxItem, std::string>> Rows;
  for (const TgarSystemLocale& L : SystemLocales()) {
    if (FUILocalesOnly && !IsUILocale(L)) continue;
    TgarImageComboBoxItem It;
    It.Description = L.Name;
    It.Value = EditValueType() == levLocaleID ? Variant(int32_t(L.LocaleId)) : AbbreviationValue(L.Abbreviation);
    // The abbreviation travels with its item through the sort, which keeps the two lists parallel.
    Rows.emplace_back(std::move(It), Upper(L.Abbreviation));
  }
  std::stable_sort(Rows.begin(), Rows.end(), [](const auto& A, const auto& B) {
    return CompareStringSort(A.first.Description.data(), A.first.Description.size(), B.first.Description.data(),
                             B.first.Description.size(), true) < 0;
  });
  Items().clear();
  FAbbreviations.clear();
  for (auto& [It, Abbrev] : Rows) {
    Items().push_back(std::move(It));
    FAbbreviations.push_back(Abbrev);
  }
  Changed();
}

// An exact match anywhere in the list beats a match on two letters: "ENG" finds "ENU" when "ENG"
// itself is not listed. Case does not matter. A code shorter than two letters has no second try,
// and -1 means not found.
int TgarCustomLocaleComboBoxProperties::FindLocaleAbbreviation(const std::string& Code) const {
  const std::string C = Upper(Code);
  for (size_t I = 0; I < FAbbreviations.size(); ++I)
    if (FAbbreviations[I] == C) return int(I);
  if (C.size() < 2) return -1;
  for (size_t I = 0; I < FAbbreviations.size(); ++I)
    if (FAbbreviations[I].substr(0, 2) == C.substr(0, 2)) return int(I);
  return -1;
}

std::string TgarCustomLocaleComboBoxProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return {};
  if (EditValueType() == levAbbrevLangName) {
    const std::string Code = Trim(VarToStr(Value));
    const int I = FindLocaleAbbreviation(Code);
    if (I >= 0) return Items()[size_t(I)].Description;
    // An unknown code is shown in brackets, so the user sees that a value is there.
    return Code.empty() ? std::string() : "(" + Code + ")";
  }
  const int64_t Id = VarToInt64Def(Value, 0);
  for (const TgarImageComboBoxItem& It : Items())
    if (VarToInt64Def(It.Value, -1) == Id) return It.Description;
  // No item matched and the number is 0, which shows as nothing. Other unknown numbers show in
  // hexadecimal: 1033 gives "(0x409)".
  if (Id == 0) return {};
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "(0x%llx)", static_cast<unsigned long long>(Id));
  return Buf;
}

TgarLanguageComboBoxProperties::TgarLanguageComboBoxProperties(QObject* Owner)
    : TgarCustomLocaleComboBoxProperties(Owner) {
  // Set directly, since SetEditValueType would rebuild as well; the call below replaces the system
  // locales that the base constructor put in.
  FEditValueType = levAbbrevLangName;
  RebuildItems();
}

// Takes the rows from the language list and leaves them in its order. FAbbreviations is filled in
// step with the items, as FindLocaleAbbreviation needs.
void TgarLanguageComboBoxProperties::RebuildItems() {
  Items().clear();
  FAbbreviations.clear();
  TgarLanguageNameList L;
  FillLanguageList(L, true);
  for (const auto& [Text, Code] : L) {
    TgarImageComboBoxItem It;
    It.Description = Text;
    It.Value = AbbreviationValue(LanguageIdToCode(Code));
    Items().push_back(std::move(It));
    FAbbreviations.push_back(Upper(LanguageIdToCode(Code)));
  }
  Changed();
}

TgarCustomLocaleComboBox::TgarCustomLocaleComboBox(QWidget* Parent)
    : TgarCustomLocaleComboBox(new TgarCustomLocaleComboBoxProperties, Parent) {}

TgarCustomLocaleComboBox::TgarCustomLocaleComboBox(TgarCustomLocaleComboBoxProperties* Properties, QWidget* Parent)
    : TgarImageComboBox(Properties, Parent) {
  PropertiesChanged();
}

TgarLocaleComboBox::TgarLocaleComboBox(QWidget* Parent)
    : TgarCustomLocaleComboBox(new TgarLocaleComboBoxProperties, Parent) {}

TgarCustomLanguageComboBox::TgarCustomLanguageComboBox(QWidget* Parent)
    : TgarCustomLocaleComboBox(new TgarLanguageComboBoxProperties, Parent) {}

GAR_EDITOR_OF(TgarCustomLocaleComboBoxProperties, TgarCustomLocaleComboBox)
GAR_EDITOR_OF(TgarLocaleComboBoxProperties, TgarLocaleComboBox)
GAR_EDITOR_OF(TgarLanguageComboBoxProperties, TgarLanguageComboBox)

// ---- start-up ---------------------------------------------------------------------------------------------

void InitializeMLControls() {
  // A fixed code wins; a reader inside a control's scope gets that control's language; else
  // the current data language.
  SetUILanguageHook([](const void*, const std::string& Code) -> TpulLanguageId {
    // An empty code gives 0 here and so passes on to the scope.
    if (const TpulLanguageId C = CodeOfText(Code)) return C;
    if (ScopedLanguage) return *ScopedLanguage;
    return GetCurrentLanguage();
  });
  RegisterEditRepositoryItemClass<TgarEditRepositoryLocaleComboBoxItem>("TgarEditRepositoryLocaleComboBoxItem");
  RegisterEditRepositoryItemClass<TgarEditRepositoryLanguageComboBoxItem>("TgarEditRepositoryLanguageComboBoxItem");
  RegisterEditRepositoryItemClass<TgarEditRepositoryMultiLanguageEditItem>("TgarEditRepositoryMultiLanguageEditItem");
  RegisterEditRepositoryItemClass<TgarEditRepositoryMultiLanguageMemoItem>("TgarEditRepositoryMultiLanguageMemoItem");
  RegisterEditPropertiesClass<TgarLocaleComboBoxProperties>("TgarLocaleComboBoxProperties");
  RegisterEditPropertiesClass<TgarLanguageComboBoxProperties>("TgarLanguageComboBoxProperties");
  RegisterEditPropertiesClass<TgarMultiLanguageEditProperties>("TgarMultiLanguageEditProperties");
  RegisterEditPropertiesClass<TgarMultiLanguageMemoProperties>("TgarMultiLanguageMemoProperties");
}

void FinalizeMLControls() {
  // The pointer must become null as well: the Unregister functions and RunHandlers test it, so a
  // late call finds no registries instead of deleted ones.
  delete Registries();
  Registries() = nullptr;
  for (const char* P : {"TgarLocaleComboBoxProperties", "TgarLanguageComboBoxProperties",
                        "TgarMultiLanguageEditProperties", "TgarMultiLanguageMemoProperties"})
    UnregisterEditProperties(P);
  for (const char* I : {"TgarEditRepositoryLocaleComboBoxItem", "TgarEditRepositoryLanguageComboBoxItem",
                        "TgarEditRepositoryMultiLanguageEditItem", "TgarEditRepositoryMultiLanguageMemoItem"})
    UnregisterClassFactory(I);
  // The handler is taken back just when it was added, which happens at the first build of the
  // language list. The flag is then reset, so that a new start adds it again.
  if (TgarLanguageManager* M = GetLanguageManager(); M && LanguageCache().HandlerAdded)
    M->RemoveChangeHandler(&LanguagesChanged);
  LanguageCache().HandlerAdded = false;
  ClearLanguageList();
  SetUILanguageHook(nullptr);
}
