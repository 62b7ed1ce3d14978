// The program's commands: Qt actions that may carry a framework event number (an action with an
// event needs no handler: it is offered to its action list, the application and then the focused
// control of the active form, which recognise the number) and may name a registered template
// ("Standard\Edit\Undo") from which they take caption, category, hint, image and short cuts.
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "controls/pulForms.h"

#include "controls/pulImageList.h"
class TpulCustomAction;

// A list of actions (the platform's action list): its actions are its children in creation order.
class TpulActionList : public QObject {
  Q_OBJECT
public:
  explicit TpulActionList(QObject* Owner = nullptr);
  TpulImageList* Images() const { return FImages; }
  void SetImages(TpulImageList* Value) { FImages = Value; }
  // Actions in creation order.
  std::vector<QAction*> Actions() const;
  int ActionCount() const { return static_cast<int>(Actions().size()); }
  bool Suspended() const { return FSuspended; }
  void SetSuspended(bool Value) { FSuspended = Value; }
  // The list's routines, asked first (Handled starts False).
  TActionEvent OnUpdate;
  TActionEvent OnExecute;
  void AddAction(QAction* Action);

private:
  QPointer<TpulImageList> FImages;
  std::vector<QPointer<QAction>> FOrder;
  bool FSuspended = false;
};

// The application's routines for every action (asked after the action list's).
TActionEvent& ApplicationActionUpdate();
TActionEvent& ApplicationActionExecute();

class TpulCustomAction : public QAction {
  Q_OBJECT
public:
  // With an action list as owner the action joins that list.
  explicit TpulCustomAction(QObject* Owner = nullptr);

  int Event() const { return FEvent; }
  virtual void SetEvent(int Value);
  const std::string& Template() const { return FTemplate; }
  virtual void SetTemplate(const std::string& Path);
  TpulActionList* ActionList() const;

  std::string Name() const { return objectName().toStdString(); }
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& Value) { setText(QString::fromStdString(Value)); }
  const std::string& Category() const { return FCategory; }
  void SetCategory(const std::string& Value) { FCategory = Value; }
  // "short|long" as the platform keeps it; the short part is the tool tip, the long the status tip.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  void SetChecked(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  int HelpType() const { return FHelpType; }
  void SetHelpType(int Value) { FHelpType = Value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  const std::string& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const std::string& Value) { FHelpKeyword = Value; }
  // Short cuts as text ("Ctrl+Z"); the secondary ones one per line.
  std::string ShortCut() const;
  void SetShortCut(const std::string& Value);
  const std::string& SecondaryShortCuts() const { return FSecondaryShortCuts; }
  void SetSecondaryShortCuts(const std::string& Value);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  // Switched on by the constructor: an action that nothing handles is disabled by its update.
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }

  // The action's own handlers (the platform's OnUpdate/OnExecute).
  TNotifyEvent OnUpdate;
  TNotifyEvent OnExecute;

  // The platform's update: True when something handled it (see the routing in the .cpp).
  bool Update();
  // Runs the action; True when something handled it.
  bool Execute();
  // The application-level requests: the active form offers the action to its focused control,
  // itself and its visible controls. True when one handled it.
  bool SendUpdateToFocusedControl();
  bool SendToFocusedControl();

private:
  void TriggeredByQt();
  int FEvent = 0;
  std::string FTemplate, FCategory, FHint, FHelpKeyword, FSecondaryShortCuts;
  int FImageIndex = -1;
  bool FAutoCheck = false;
  int FGroupIndex = 0;
  int FHelpType = 0;
  int FHelpContext = 0;
  intptr_t FTag = 0;
  bool FDisableIfNoHandler = true;
  bool FExecuting = false;
};

// The form that receives an action's application-level requests: the active window, else the
// form that owns the action.
QWidget* ActionTargetForm(QAction* Action);

// One registered template.
struct TpulActionDesc {
  std::string Path;
  int Event = 0;
  std::string Name, Category, Caption;
  bool AutoCheck = false, Checked = false, Enabled = true;
  int GroupIndex = 0;
  int HelpType = 0, HelpContext = 0;
  std::string HelpKeyword, Hint;
  int ImageIndex = -1;
  std::string ShortCut, SecondaryShortCuts;
  bool Visible = true;
  intptr_t Tag = 0;
};

class TpulAction : public TpulCustomAction {
  Q_OBJECT
public:
  using TpulCustomAction::TpulCustomAction;
  void SetTemplate(const std::string& Path) override;
  void SetEvent(int Value) override;
  // True when the action has a template and every value equals the template's; setting True
  // copies them all.
  bool Default() const;
  void SetDefault(bool Value);
  // Whether a property would be written with the form (no template, or it differs from it).
  bool IsStored(const std::string& Property) const;

private:
  void ApplyDescription(const TpulActionDesc& Desc);
};

// A template component of a data module.
class TpulActionTemplate : public TpulCustomAction {
  Q_OBJECT
public:
  using TpulCustomAction::TpulCustomAction;
  const std::string& Path() const { return FPath; }
  void SetPath(const std::string& Value) { FPath = Value; }
  TpulActionDesc Description() const;

private:
  std::string FPath;
};

// The program-wide template registry.
// Creates an instance of the module (a QObject whose children include templates), registers
// every template with a path, in order, and frees the instance; errors propagate.
void RegisterActionTemplates(const std::string& ModuleClass, const std::function<QObject*()>& Create);
template <class T>
void RegisterActionTemplates() {
  RegisterActionTemplates(T::staticMetaObject.className(), [] { return static_cast<QObject*>(new T()); });
}
void UnregisterActionTemplates(const std::string& ModuleClass);
template <class T>
void UnregisterActionTemplates() {
  UnregisterActionTemplates(T::staticMetaObject.className());
}
// Case-insensitive by path; by event for templates with an event.
const TpulActionDesc* FindActionTemplate(const std::string& Path);
const TpulActionDesc* FindActionTemplateByEvent(int Event);
void RegisterActionDescription(const TpulActionDesc& Desc, const std::string& ModuleClass);

// The first TpulCustomAction of the list with that event; nullptr when none.
TpulCustomAction* FindActionByEvent(TpulActionList* List, int Event);

// The standard templates ("Standard\Edit\Undo" ...), action list alStandard.
class TpulCommonActions : public QObject {
  Q_OBJECT
public:
  explicit TpulCommonActions(QObject* Owner = nullptr);
  TpulActionList* alStandard;
};

// Updates every TpulCustomAction owned by Root (a form or frame): menus and bars call it before
// they show the actions; the visual library also runs it while the program is idle.
void UpdateActionsOf(QObject* Root);
// Updates the actions of every shown form while the program is idle (every IntervalMs).
void InstallActionIdleUpdates(int IntervalMs = 250);
void UninstallActionIdleUpdates();
