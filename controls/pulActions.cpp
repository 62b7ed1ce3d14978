/*
 * Implements commands that menus, buttons and keys can share, a registry of templates describing
 * them, and the periodic refresh of their state. Updating or executing a command offers it to its
 * list, then to the application-wide handler, then to its own handler, and, if it has a non-zero
 * event number, to the target form. Templates are registered by path and by event, and an action
 * that is given either one copies its properties from the matching description. The registry and
 * the idle timer are shared by the whole process, and templates must be registered before actions
 * refer to them.
 */
#include "controls/pulActions.h"

#include <QApplication>
#include <QKeySequence>
#include <QTimer>

#include <map>

#include "controls/pulApplication.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "controls/pulVclUtils.h"

// ---- action lists ---------------------------------------------------------------------------------

TpulActionList::TpulActionList(QObject* Owner) : QObject(Owner) {}

// Null and already listed actions are ignored, so an action can be added repeatedly without
// changing its place.
void TpulActionList::AddAction(QAction* Action) {
  if (!Action) return;
  for (const auto& A : FOrder)
    if (A == Action) return;
  FOrder.emplace_back(Action);
}

// Returns the actions in the order they were added. Entries whose pointer has become null are
// skipped here, not removed from FOrder.
std::vector<QAction*> TpulActionList::Actions() const {
  std::vector<QAction*> Result;
  for (const auto& A : FOrder)
    if (A) Result.push_back(A.data());
  return Result;
}

// Returned by reference so that the program can assign its handler through the call. The static is
// created on first use and stays empty until someone sets it.
TActionEvent& ApplicationActionUpdate() {
  static TActionEvent E;
  return E;
}

TActionEvent& ApplicationActionExecute() {
  static TActionEvent E;
  return E;
}

namespace {

// An event with no handler counts as not handled. Handled starts as false, so a handler that wants
// to stop the search must set it to true.
bool Ask(const TActionEvent& Event, QAction* Action) {
  if (!Event) return false;
  bool Handled = false;
  Event(Action, Handled);
  return Handled;
}

// Splits at the first bar: "Вставить|Вставить из буфера обмена" gives "Вставить" here and the rest
// in LongHint. Without a bar both functions return the whole text.
std::string ShortHint(const std::string& Hint) {
  const size_t Bar = Hint.find('|');
  return Bar == std::string::npos ? Hint : Hint.substr(0, Bar);
}

std::string LongHint(const std::string& Hint) {
  const size_t Bar = Hint.find('|');
  return Bar == std::string::npos ? Hint : Hint.substr(Bar + 1);
}

}  // namespace

// ---- TpulCustomAction -----------------------------------------------------------------------------

TpulCustomAction::TpulCustomAction(QObject* Owner) : QAction(Owner) {
  // An action created with a list as its owner joins that list by itself; with another owner it
  // has no list, and the list steps of Update and Execute are passed over.
  if (auto* List = qobject_cast<TpulActionList*>(Owner)) List->AddAction(this);
  connect(this, &QAction::triggered, this, &TpulCustomAction::TriggeredByQt);
}

// The list is found through the QObject parent each time and is not stored, so null is a normal
// result.
TpulActionList* TpulCustomAction::ActionList() const { return qobject_cast<TpulActionList*>(parent()); }

// Only stores the number. TpulAction::SetEvent adds the search for a matching template.
void TpulCustomAction::SetEvent(int Value) { FEvent = Value; }

void TpulCustomAction::SetTemplate(const std::string& Path) { FTemplate = Path; }

// The full text is kept in FHint because templates are compared with it unsplit; Qt receives the
// two halves.
void TpulCustomAction::SetHint(const std::string& Value) {
  FHint = Value;
  setToolTip(QString::fromStdString(ShortHint(Value)));
  setStatusTip(QString::fromStdString(LongHint(Value)));
}

// The index is stored even when no icon can be shown. A negative index or a missing list gives an
// empty icon, which also clears an earlier one.
void TpulCustomAction::SetImageIndex(int Value) {
  FImageIndex = Value;
  TpulActionList* List = ActionList();
  // Drawn from the list when first shown: most actions made at start-up never show theirs.
  setIcon(List && Value >= 0 ? ImageListIcon(List->Images(), Value) : QIcon());
}

void TpulCustomAction::SetAutoCheck(bool Value) {
  FAutoCheck = Value;
  // A checked action stays checkable when auto-check is turned off, since Qt does not report an
  // action that is not checkable as checked.
  setCheckable(Value || isChecked());
}

void TpulCustomAction::SetChecked(bool Value) {
  // Qt shows a checked state only on a checkable action, so this must precede setChecked. When
  // unchecked, an action without auto-check becomes plain again, and Qt no longer toggles it on a
  // click.
  if (Value) setCheckable(true);
  setChecked(Value);
  if (!Value && !FAutoCheck) setCheckable(false);
}

// Gives the first key of the Qt list in Qt's portable spelling, which may differ from the text
// that was set: "ctrl+z" comes back as "Ctrl+Z".
std::string TpulCustomAction::ShortCut() const { return shortcut().toString().toStdString(); }

// setShortcuts replaces the whole list, so the secondary keys are added again each time, after the
// main one. With "Ctrl+C" and secondary lines "Ctrl+Ins", a blank and "F8", the action gets three
// keys; the blank line is dropped.
void TpulCustomAction::SetShortCut(const std::string& Value) {
  QList<QKeySequence> Keys;
  if (!Value.empty()) Keys.append(QKeySequence(QString::fromStdString(Value)));
  for (const QString& Line : QString::fromStdString(FSecondaryShortCuts).split('\n'))
    if (!Line.trimmed().isEmpty()) Keys.append(QKeySequence(Line.trimmed()));
  setShortcuts(Keys);
}

void TpulCustomAction::SetSecondaryShortCuts(const std::string& Value) {
  const std::string Main = ShortCut();
  FSecondaryShortCuts = Value;
  SetShortCut(Main);
}

QWidget* ActionTargetForm(QAction* Action) {
  // The active form; popup menus and other windows that are no forms do not count.
  if (auto* Active = qobject_cast<TpulForm*>(QApplication::activeWindow()); Active && Active->isVisible()) return Active;
  // Without a visible active form, for example while a popup menu is the active window, the form
  // that owns the action is used.
  return GetOwnerForm(Action);
}

// Hands the action to the target form. No form and a form that declines give the same false, so
// the caller goes on as unhandled.
bool TpulCustomAction::SendUpdateToFocusedControl() {
  auto* Form = dynamic_cast<TpulForm*>(ActionTargetForm(this));
  return Form && Form->UpdateAction(this);
}

bool TpulCustomAction::SendToFocusedControl() {
  auto* Form = dynamic_cast<TpulForm*>(ActionTargetForm(this));
  return Form && Form->ExecuteAction(this);
}

// Returns true as soon as someone answers, and later candidates are not asked. Actions with an
// event number differ from the others in two ways: the form is asked as well, and an unanswered
// action may be disabled.
bool TpulCustomAction::Update() {
  TpulActionList* List = ActionList();
  if (FEvent == 0) {
    // The platform's own update: the list, the application, then the handler.
    if (List && Ask(List->OnUpdate, this)) return true;
    if (Ask(ApplicationActionUpdate(), this)) return true;
    if (OnUpdate) {
      OnUpdate(this);
      return true;
    }
    return false;
  }
  if ((List && Ask(List->OnUpdate, this)) || Ask(ApplicationActionUpdate(), this)) return true;
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  if (SendUpdateToFocusedControl()) return true;
  // Nobody answered. An action with its own OnExecute can still run and keeps its state; another
  // one is greyed out if FDisableIfNoHandler is set. This method does not enable it again, which
  // is left to whoever answers a later update.
  if (!OnExecute && FDisableIfNoHandler) setEnabled(false);
  return false;
}

// Returns true if a handler took the command; a suspended list, a nested call or a disabled action
// gives false.
bool TpulCustomAction::Execute() {
  TpulActionList* List = ActionList();
  if (List && List->Suspended()) return false;
  // Stops recursion when a handler run from here executes the same action again.
  if (FExecuting) return false;
  FExecuting = true;
  // Clears the flag on every way out, exceptions included; otherwise one throwing handler would
  // block the action for good.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } Reset{FExecuting};
  // Brings the enabled state up to date before it is tested, because the last idle refresh may be
  // out of date.
  Update();
  // Toggles before the handlers run, so they see the new state. A checked action in a non-zero
  // group is not unchecked by executing it again, as with a radio button; with group 0 it simply
  // switches between on and off.
  if (isEnabled() && FAutoCheck && !(isChecked() && FGroupIndex != 0)) SetChecked(!isChecked());
  if (!isEnabled()) return false;
  if ((List && Ask(List->OnExecute, this)) || Ask(ApplicationActionExecute(), this)) return true;
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  if (FEvent != 0) return SendToFocusedControl();
  return false;
}

void TpulCustomAction::TriggeredByQt() {
  // Qt toggled a checkable action already; the auto-check rule is ours, so undo its toggle.
  if (isCheckable()) {
    // Signals are blocked so that taking back Qt's toggle does not emit toggled again. For an
    // unchecked auto-check action, Qt sets it, this clears it, and Execute sets it once by its own
    // rule.
    const QSignalBlocker Block(this);
    setChecked(!isChecked());
  }
  // This runs inside Qt's signal delivery, which exceptions must not pass through, so they go to
  // the application's handler here.
  try {
    Execute();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

// ---- template registry ----------------------------------------------------------------------------

namespace {

// ModuleClass records who registered the description, so that UnregisterActionTemplates can remove
// a module's entries together.
struct TRegistered {
  TpulActionDesc Desc;
  std::string ModuleClass;
};

// ByEvent refers to keys of ByPath, so an entry there must not outlive its path. Templates with
// event 0 are found in ByPath only. Map nodes do not move, so a pointer to a description stays
// valid until that entry is erased.
struct TRegistry {
  std::map<std::string, TRegistered> ByPath;  // upper-case path
  std::map<int, std::string> ByEvent;         // event -> upper-case path
};

// Outlives every module that unregisters its templates, however late that runs.
TRegistry& Registry() {
  static TRegistry& R = *new TRegistry;
  return R;
}

}  // namespace

void RegisterActionDescription(const TpulActionDesc& Desc, const std::string& ModuleClass) {
  auto& R = Registry();
  // Paths are compared without regard to case: "standard\edit\copy" and "Standard\Edit\Copy" are
  // the same template, and the second registration throws.
  const std::string Key = AnsiUpperCase(Desc.Path);
  if (R.ByPath.count(Key))
    throw Exception(Format("Идентификатор акции '%s' уже зарегистрирован", {Variant(Desc.Path)}));
  R.ByPath[Key] = TRegistered{Desc, ModuleClass};
  // Event 0 means no number and may be shared by many templates; a non-zero event belongs to a
  // single path.
  if (Desc.Event != 0) {
    auto It = R.ByEvent.find(Desc.Event);
    if (It != R.ByEvent.end())
      throw Exception(Format("Событие %d уже присвоено акции '%s'",
                             {Variant(Desc.Event), Variant(R.ByPath[It->second].Desc.Path)}));
    R.ByEvent[Desc.Event] = Key;
  }
}

// Creates the module only to read its templates. The descriptions are copied, so nothing in the
// registry refers to the module after it is deleted on return. Create must return a non-null
// object and gives up its ownership.
void RegisterActionTemplates(const std::string& ModuleClass, const std::function<QObject*()>& Create) {
  std::unique_ptr<QObject> Module(Create());
  // The search covers all levels, so templates inside an action list of the module are found too.
  // Those without a path have no key and are skipped.
  for (auto* T : Module->findChildren<TpulActionTemplate*>())
    if (!T->Path().empty()) RegisterActionDescription(T->Description(), ModuleClass);
}

void UnregisterActionTemplates(const std::string& ModuleClass) {
  auto& R = Registry();
  for (auto It = R.ByPath.begin(); It != R.ByPath.end();) {
    if (It->second.ModuleClass == ModuleClass) {
      if (It->second.Desc.Event != 0) {
        // The event entry goes first, while the path is still there to compare with, and only if
        // it points to this very path; an event held by another template stays.
        auto E = R.ByEvent.find(It->second.Desc.Event);
        if (E != R.ByEvent.end() && E->second == It->first) R.ByEvent.erase(E);
      }
      // erase returns the next entry, since the erased iterator can no longer be advanced.
      It = R.ByPath.erase(It);
    } else {
      ++It;
    }
  }
}

// The result points into the registry, is null for an unknown path, and must not be kept beyond
// the unregistering of its module.
const TpulActionDesc* FindActionTemplate(const std::string& Path) {
  auto& R = Registry();
  auto It = R.ByPath.find(AnsiUpperCase(Path));
  return It == R.ByPath.end() ? nullptr : &It->second.Desc;
}

const TpulActionDesc* FindActionTemplateByEvent(int Event) {
  auto& R = Registry();
  auto It = R.ByEvent.find(Event);
  // The index operator would insert an empty entry for a missing key, so this relies on ByEvent
  // naming only registered paths.
  return It == R.ByEvent.end() ? nullptr : &R.ByPath[It->second].Desc;
}

// With several matches, the action added first wins. Event 0 would match the first action that has
// no event.
TpulCustomAction* FindActionByEvent(TpulActionList* List, int Event) {
  if (!List) return nullptr;
  for (QAction* A : List->Actions())
    if (auto* C = qobject_cast<TpulCustomAction*>(A); C && C->Event() == Event) return C;
  return nullptr;
}

// Takes a snapshot by value, which stays usable after the template object is gone. The main key is
// already in Qt's spelling, as it comes through ShortCut.
TpulActionDesc TpulActionTemplate::Description() const {
  TpulActionDesc D;
  D.Path = FPath;
  D.Event = Event();
  D.Name = Name();
  D.Category = Category();
  D.Caption = Caption();
  D.AutoCheck = AutoCheck();
  D.Checked = isChecked();
  D.Enabled = isEnabled();
  D.GroupIndex = GroupIndex();
  D.HelpType = HelpType();
  D.HelpContext = HelpContext();
  D.HelpKeyword = HelpKeyword();
  D.Hint = Hint();
  D.ImageIndex = ImageIndex();
  D.ShortCut = ShortCut();
  D.SecondaryShortCuts = SecondaryShortCuts();
  D.Visible = isVisible();
  D.Tag = Tag();
  return D;
}

// ---- TpulAction -----------------------------------------------------------------------------------

void TpulAction::ApplyDescription(const TpulActionDesc& D) {
  // A category chosen for the action beforehand is kept; the template only fills an empty one.
  if (Category().empty()) SetCategory(D.Category);
  SetCaption(D.Caption);
  SetAutoCheck(D.AutoCheck);
  SetChecked(D.Checked);
  setEnabled(D.Enabled);
  SetGroupIndex(D.GroupIndex);
  SetHelpType(D.HelpType);
  SetHelpContext(D.HelpContext);
  SetHelpKeyword(D.HelpKeyword);
  SetHint(D.Hint);
  SetImageIndex(D.ImageIndex);
  // The secondary keys go first: SetShortCut then builds the final list from the template's main
  // key and these, whatever main key the action had before.
  SetSecondaryShortCuts(D.SecondaryShortCuts);
  SetShortCut(D.ShortCut);
  setVisible(D.Visible);
  SetTag(D.Tag);
}

// Copies the template's properties over the action's own. An empty path only drops the link and
// leaves the properties as they are. The event number is not among the copied values.
void TpulAction::SetTemplate(const std::string& Path) {
  if (Path == Template()) return;
  TpulCustomAction::SetTemplate(Path);
  if (Path.empty()) return;
  const TpulActionDesc* D = FindActionTemplate(Path);
  if (!D) throw Exception(Format("Не найден шаблон акции с идентификатором '%s'", {Variant(Path)}));
  ApplyDescription(*D);
}

// An event given to an action without a template also selects the template registered for it. With
// the standard templates registered, event 3 brings the caption "Копировать" and Ctrl+C. A
// template already chosen is left alone, and an event without a template is just stored.
void TpulAction::SetEvent(int Value) {
  if (Value == Event()) return;
  TpulCustomAction::SetEvent(Value);
  if (Value != 0 && Template().empty())
    if (const TpulActionDesc* D = FindActionTemplateByEvent(Value)) {
      // The base method stores the path without a second lookup; the description is already at
      // hand.
      TpulCustomAction::SetTemplate(D->Path);
      ApplyDescription(*D);
    }
}

// True if the action still equals its template in every compared property. Without a template, or
// with one no longer registered, it is false. The template's key passes through QKeySequence so
// that a difference in spelling alone does not count.
bool TpulAction::Default() const {
  if (Template().empty()) return false;
  const TpulActionDesc* D = FindActionTemplate(Template());
  if (!D) return false;
  return Event() == D->Event && Category() == D->Category && Caption() == D->Caption && AutoCheck() == D->AutoCheck &&
         isChecked() == D->Checked && isEnabled() == D->Enabled && GroupIndex() == D->GroupIndex &&
         HelpType() == D->HelpType && HelpContext() == D->HelpContext && HelpKeyword() == D->HelpKeyword &&
         Hint() == D->Hint && ImageIndex() == D->ImageIndex && ShortCut() == QKeySequence(QString::fromStdString(D->ShortCut)).toString().toStdString() &&
         SecondaryShortCuts() == D->SecondaryShortCuts && isVisible() == D->Visible && Tag() == D->Tag;
}

// Returns the action to its template; false does nothing, as there is no other state to switch to.
void TpulAction::SetDefault(bool Value) {
  if (!Value || Template().empty()) return;
  const TpulActionDesc* D = FindActionTemplate(Template());
  if (!D) return;
  TpulCustomAction::SetEvent(0);
  SetEvent(D->Event);
  // Set explicitly because ApplyDescription does not replace a category that is already filled.
  SetCategory(D->Category);
  ApplyDescription(*D);
}

// Tells whether a property has to be saved, that is, whether it differs from the template. Without
// a known template everything except "Template" is saved, and so is a property name not listed
// here.
bool TpulAction::IsStored(const std::string& Property) const {
  const TpulActionDesc* D = Template().empty() ? nullptr : FindActionTemplate(Template());
  // The path is left out when the event alone leads back to it: with event 3 and its own template,
  // SetEvent finds the path again. A template with event 0 has no such way back, so its path is
  // saved.
  if (Property == "Template") return !(Template().empty() && Event() == 0) && !(D && Event() != 0 && Event() == D->Event);
  if (!D) return true;
  if (Property == "Caption") return Caption() != D->Caption;
  if (Property == "Category") return Category() != D->Category;
  if (Property == "Hint") return Hint() != D->Hint;
  if (Property == "ImageIndex") return ImageIndex() != D->ImageIndex;
  if (Property == "ShortCut") return ShortCut() != QKeySequence(QString::fromStdString(D->ShortCut)).toString().toStdString();
  if (Property == "SecondaryShortCuts") return SecondaryShortCuts() != D->SecondaryShortCuts;
  if (Property == "AutoCheck") return AutoCheck() != D->AutoCheck;
  if (Property == "Checked") return isChecked() != D->Checked;
  if (Property == "Enabled") return isEnabled() != D->Enabled;
  if (Property == "Visible") return isVisible() != D->Visible;
  if (Property == "GroupIndex") return GroupIndex() != D->GroupIndex;
  if (Property == "HelpContext") return HelpContext() != D->HelpContext;
  if (Property == "HelpKeyword") return HelpKeyword() != D->HelpKeyword;
  if (Property == "HelpType") return HelpType() != D->HelpType;
  return true;
}

// ---- standard templates ---------------------------------------------------------------------------

namespace {

struct TStandard {
  int Event;
  const char* Path;
  const char* Name;
  const char* Category;
  const char* Caption;
  const char* Hint;
  int Image;
  const char* ShortCut;
};

// Rows with event 0 can be found by path only. Non-zero events and paths must be unique, or
// registration throws; gaps in the numbering do no harm. Image -1 gives no icon, and an empty key
// text gives no main shortcut.
const TStandard StandardTemplates[] = {
    {1, "Standard\\Edit\\Undo", "aUndo", "Edit", "Отменить изменение",
     "Отменить изменение|Отменить последнее выполенное изменение", 9, "Ctrl+Z"},
    {2, "Standard\\Edit\\Cut", "aCut", "Edit", "Вырезать", "Вырезать|Удалить выделенное и поместить его в буфер обмена",
     10, "Ctrl+X"},
    {3, "Standard\\Edit\\Copy", "aCopy", "Edit", "Копировать", "Копировать|Копировать выделенное в буфер обмена", 11,
     "Ctrl+C"},
    {4, "Standard\\Edit\\Paste", "aPaste", "Edit", "Вставить", "Вставить|Вставить из буфера обмена", 12, "Ctrl+V"},
    {5, "Standard\\Edit\\Delete", "aDelete", "Edit", "Удалить", "Удалить|Удалить выделенное", 4, "Del"},
    {6, "Standard\\View\\Refresh", "aRefresh", "View", "Обновить", "Обновить|Обновить текущее представление данных", 6,
     "F5"},
    {7, "Standard\\File\\Print", "aPrint", "File", "Печать...", "Печать|Печать на текущем принтере", 7, "Ctrl+P"},
    {8, "Standard\\File\\PrintPreview", "aPrintPreview", "File", "Предварительный просмотр",
     "Предварительный просмотр|Предварительный просмотр перед печатью", 8, ""},
    {9, "Standard\\Edit\\Search", "aSearch", "Edit", "Найти...", "Найти|Найти указанный фрагмент", 13, "Ctrl+F"},
    {10, "Standard\\Edit\\SearchAgain", "aSearchAgain", "Edit", "Найти следующий",
     "Найти следующий|Найти следующий фрагмент", 14, "F3"},
    {11, "Standard\\File\\Exit", "aExit", "File", "Выход", "Выход|Выход из программы", 18, "Ctrl+F4"},
    {12, "Standard\\Edit\\SelectAll", "aSelectAll", "Edit", "Отметить все", "Отметить все", 19, "Ctrl+A"},
    {13, "Standard\\Edit\\UnselectAll", "aUnselectAll", "Edit", "Отменить отметку", "Отменить отметку", -1,
     "Ctrl+Alt+A"},
    {14, "Standard\\Edit\\Replace", "aSearchReplace", "Edit", "Заменить...",
     "Заменить|Найти и заменить указанный фрагмент", 15, "Ctrl+R"},
    {15, "Standard\\Edit\\Rename", "aRename", "Edit", "Переименовать", "Переименовать|Переименовать текущий элемент",
     20, "F2"},
    {16, "Standard\\Window\\Next", "aWindowNext", "Window", "Следующее", "Следующее|Следующее окно", 16, "Ctrl+F6"},
    {17, "Standard\\Window\\Previous", "aWindowPrevious", "Window", "Предыдущее", "Предыдущее|Предыдущее окно", 17,
     "Ctrl+Shift+F6"},
    {18, "Standard\\View\\Forward", "aForward", "View", "Вперед", "Вперед|Переход к следующему элементу", 21,
     "Alt+Right"},
    {19, "Standard\\View\\Back", "aBack", "View", "Назад", "Назад|Переход к предыдущему элементу", 22, "Alt+Left"},
    {20, "Standard\\Edit\\MoveUp", "aMoveUp", "Edit", "Вверх", "Вверх|Переместить вверх", 23, "Ctrl+Up"},
    {21, "Standard\\Edit\\MoveDown", "aMoveDown", "Edit", "Вниз", "Вниз|Переместить вниз", 24, "Ctrl+Down"},
    {22, "Standard\\View\\Up", "aUp", "View", "На один уровень вверх",
     "На один уровень вверх|Переход на один уровень вверх", 25, ""},
    {23, "Standard\\View\\LargeIcons", "aLargeIcons", "View", "Крупные значки",
     "Крупные значки|Отображение объектов с использованием крупных значков", 26, ""},
    {24, "Standard\\View\\SmallIcons", "aSmallIcons", "View", "Мелкие значки",
     "Мелкие значки|Отображение объектов с использованием мелких значков", 27, ""},
    {25, "Standard\\File\\Open", "aOpen", "File", "Открыть", "Открыть|Открыть выбранный объект", 1, ""},
    {26, "Standard\\File\\OpenInNewWindow", "aOpenInNewWindow", "File", "Открыть в новом окне",
     "Открыть в новом окне|Открыть выбранный объект в новом окне", -1, ""},
    {27, "Standard\\Edit\\LoadFromFile", "aLoadFromFile", "Edit", "Загрузить из файла...",
     "Загрузить из файла|Загрузить объект из файла", 37, ""},
    {28, "Standard\\Edit\\SaveToFile", "aSaveToFile", "Edit", "Сохранить в файле...",
     "Сохранить в файле|Сохранить объект в файле", 38, ""},
    {29, "Standard\\Edit\\NewObject", "aNewObject", "Edit", "Новый объект...", "Новый объект|Создать новый объект", 35,
     ""},
    {30, "Standard\\Edit\\Properties", "aProperties", "Edit", "Свойства...",
     "Свойства|Открыть диалог просмотра/изменения свойств объекта", 36, "Alt+Return"},
    {31, "Standard\\View\\ExpandAll", "aExpandAll", "View", "Развернуть все",
     "Развернуть все|Развернуть все узлы \"дерева\"", 42, ""},
    {32, "Standard\\View\\CollapseAll", "aCollapseAll", "View", "Свернуть все",
     "Свернуть все|Свернуть все узлы \"дерева\"", 43, ""},
    {33, "Standard\\File\\ExportExcel", "aExportExcel", "File", "Сохранить в файл Excel",
     "Сохранить в Excel|Записать данные в Excel-файл", 47, ""},
    {34, "Standard\\File\\ExportHTML", "aExportHTML", "File", "Сохранить в файл HTML",
     "Сохранить в HTML|Записать данные в HTML-файл", 45, ""},
    {35, "Standard\\File\\ExportText", "aExportText", "File", "Сохранить в текстовый файл",
     "Сохранить в текст|Записать данные в текстовый файл", 44, ""},
    {36, "Standard\\File\\ExportXML", "aExportXML", "File", "Сохранить в файл XML",
     "Сохранить в XML|Записать данные в XML-файл", 46, ""},
    {37, "Standard\\View\\Language", "aLanguage", "View", "Язык", "Язык|Выбор языка отображения данных", 51, ""},
    {39, "Standard\\View\\RefreshList", "aRefreshList", "View", "Обновить список", "Обновить|Обновить данные списка", 6,
     "Ctrl+F5"},
    {40, "Standard\\Edit\\ClearParams", "aClearParams", "Edit", "Очистить параметры",
     "Очистить параметры|Вернуть исходные значения параметров отбора", 58, "Ctrl+Alt+R"},
    {41, "Standard\\View\\SaveView", "aSaveView", "View", "Сохранить вид",
     "Сохранить вид|Сохранить вид представления данных", 71, ""},
    {42, "Standard\\View\\RestoreView", "aRestoreView", "View", "Вид по умолчанию",
     "Вид по умолчанию|Восстановить вид представления данных по умолчанию", 72, ""},
    {0, "Standard\\Edit\\New", "aNew", "Edit", "Создать", "Создать|Создать новый элемент", 0, "Ins"},
    {0, "Standard\\Help\\About", "aAbout", "Help", "О программе...",
     "О программе|Информация о версии и разработчиках программы", -1, ""},
};

}  // namespace

// Turns the table into template objects owned by alStandard, which this object owns, so deleting
// it frees them all. RegisterActionTemplates can reach them there through its search of all
// levels.
TpulCommonActions::TpulCommonActions(QObject* Owner) : QObject(Owner) {
  setObjectName("TpulCommonActions");
  alStandard = new TpulActionList(this);
  alStandard->setObjectName("alStandard");
  for (const TStandard& S : StandardTemplates) {
    auto* T = new TpulActionTemplate(alStandard);
    T->setObjectName(S.Name);
    T->SetPath(S.Path);
    T->SetEvent(S.Event);
    T->SetCategory(S.Category);
    T->SetCaption(S.Caption);
    T->SetHint(S.Hint);
    T->SetImageIndex(S.Image);
    T->SetShortCut(S.ShortCut);
  }
}

void UpdateActionsOf(QObject* Root) {
  if (!Root) return;
  for (auto* A : Root->findChildren<TpulCustomAction*>()) {
    // Templates only describe commands and have no state to refresh.
    if (qobject_cast<TpulActionTemplate*>(A)) continue;
    // Caught for each action separately, so a failing handler is reported and the remaining
    // actions are still updated.
    try {
      A->Update();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  }
}

namespace {
// Returns a reference to the pointer so that installing and uninstalling can both change it; null
// means that no timer is installed.
QTimer*& IdleTimer() {
  static QTimer* T = nullptr;
  return T;
}
}  // namespace

// A second call does nothing, so the first interval stays in force. The application object must
// already exist, because it becomes the timer's owner.
void InstallActionIdleUpdates(int IntervalMs) {
  if (IdleTimer()) return;
  IdleTimer() = new QTimer(qApp);
  IdleTimer()->setInterval(IntervalMs);
  QObject::connect(IdleTimer(), &QTimer::timeout, [] {
    // The program is idle: the shown windows' commands take their current state.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible() && qobject_cast<TpulForm*>(W)) UpdateActionsOf(W);
  });
  IdleTimer()->start();
}

// Harmless when nothing is installed, since deleting null does nothing. Clearing the pointer lets
// the updates be installed again. Call it while the application object exists, as that object
// deletes the timer with itself.
void UninstallActionIdleUpdates() {
  delete IdleTimer();
  IdleTimer() = nullptr;
}
