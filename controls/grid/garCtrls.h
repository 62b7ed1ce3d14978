// The framework's controls: the common controls and the editors in one set of classes that take
// their look from a look-and-feel object, hand the framework's standard action events to the
// focused editor, show the application form's context menus, and switch between editable and
// read-only in one call. Also the registry of list-refresh handlers of edit-repository items, the
// colour of disabled data controls, and the program's hint window.
#pragma once

#include <QColor>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/garCustomEdit.h"
#include "controls/pulComCtrls.h"
#include "controls/pulControls.h"

class QAction;
class QMenu;
class TgarImage;

// ---- look and feel ------------------------------------------------------------------------------------

enum TgarLookAndFeelKind : uint8_t { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };

// The look of a control: a kind and whether the system's native (themed) drawing is used. A
// change tells the control, which applies it to its own style properties.
class TgarLookAndFeel : public QObject {
  Q_OBJECT
public:
  explicit TgarLookAndFeel(QObject* Owner = nullptr);
  TgarLookAndFeelKind Kind() const;
  void SetKind(TgarLookAndFeelKind V);
  bool NativeStyle() const;
  void SetNativeStyle(bool V);
  // Unless assigned, kind and native style are the root look and feel's.
  bool KindAssigned() const { return FKindAssigned; }
  bool NativeStyleAssigned() const { return FNativeAssigned; }
  void Reset();

signals:
  void Changed();

private:
  TgarLookAndFeelKind FKind = lfStandard;
  bool FNative = false;
  bool FKindAssigned = false, FNativeAssigned = false;
};

// The editor library's root look and feel, which every control without its own settings follows.
TgarLookAndFeel* RootLookAndFeel();
// Makes the root look and feel match the common visual style (see the .cpp); the start-up calls it.
void UpdateRootLookAndFeel();

// The look-and-feel wrappers: their style properties follow the look and feel; setting one from
// code raises (while the control is loading or updating the setter does nothing).
class TgarButton : public TpulButton {
  Q_OBJECT
public:
  explicit TgarButton(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetStyle(TpulButtonStyle V);
  // Between BeginLoading and EndLoading the republished setters are ignored.
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FLoading = 0;
};

class TgarGroupBox : public TpulGroupBox {
  Q_OBJECT
public:
  explicit TgarGroupBox(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetFlat(bool V);
  void SetUseXPTheme(bool V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FLoading = 0;
};

class TgarGroupFrame : public TpulGroupFrame {
  Q_OBJECT
public:
  explicit TgarGroupFrame(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetFlat(bool V);
  void SetUseXPTheme(bool V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FLoading = 0;
};

class TgarLabel : public TpulLabel {
  Q_OBJECT
public:
  explicit TgarLabel(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetFlat(bool V);
  void SetUseXPTheme(bool V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FLoading = 0;
};

class TgarSeparator : public TpulBevel {
  Q_OBJECT
public:
  explicit TgarSeparator(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  void SetStyle(TpulBevelStyle V);
  void SetUseXPTheme(bool V);
  // Frames and single lines only: a box or a spacer keeps the previous shape.
  void SetShape(TpulBevelShape V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FLoading = 0;
};

enum TgarBorderStyle : uint8_t { bsNone, bsSingle };
enum TgarBevelKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };

// The border settings of the tree and list views, as the look and feel gives them.
struct TgarViewBorder {
  TgarBorderStyle BorderStyle = bsSingle;
  TgarBevelKind BevelKind = bkNone;
};

class TgarTreeView : public TpulTreeView {
  Q_OBJECT
public:
  explicit TgarTreeView(QWidget* Owner = nullptr);
  ~TgarTreeView() override;
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  const TgarViewBorder& Border() const { return FBorder; }
  void SetBorderStyle(TgarBorderStyle V);
  void SetBevelKind(TgarBevelKind V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  TgarViewBorder FBorder;
  int FLoading = 0;
};

class TgarListView : public TpulListView {
  Q_OBJECT
public:
  explicit TgarListView(QWidget* Owner = nullptr);
  ~TgarListView() override;
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  const TgarViewBorder& Border() const { return FBorder; }
  void SetBorderStyle(TgarBorderStyle V);
  void SetBevelKind(TgarBevelKind V);
  void BeginLoading() { ++FLoading; }
  void EndLoading() { --FLoading; }

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  TgarViewBorder FBorder;
  int FLoading = 0;
};

// A page of a page control; showing a control on it makes it the active page.
class TgarTabSheet : public QWidget {
  Q_OBJECT
public:
  explicit TgarTabSheet(QWidget* Owner = nullptr);
  QTabWidget* PageControl() const;
  void MakeActive();
};

// Page and tab controls: hot tracking on; tab style 5 (the flat painter) for the ultra-flat look
// without native style, else 1, fixed the first time they show and on every look change.
class TgarPageControl : public QTabWidget {
  Q_OBJECT
public:
  explicit TgarPageControl(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  int Style() const { return FStyle; }
  void SetStyle(int V);
  bool HotTrack() const { return true; }
  TgarTabSheet* AddPage(const std::string& Caption);

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FStyle = 5;
  bool FShown = false;
};

class TgarTabControl : public QTabBar {
  Q_OBJECT
public:
  explicit TgarTabControl(QWidget* Owner = nullptr);
  TgarLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  int Style() const { return FStyle; }
  void SetStyle(int V);
  bool HotTrack() const { return true; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ApplyLookAndFeel();
  TgarLookAndFeel* FLookAndFeel;
  int FStyle = 5;
  bool FShown = false;
};

// ---- interfaces ---------------------------------------------------------------------------------------

// IgarEditorPopupMenuProvider: the application form's (garAppForm.h).

class IgarRestoreDefaultHandler {
public:
  virtual ~IgarRestoreDefaultHandler() = default;
  virtual void UpdateRestoreDefault(TgarCustomEdit* Editor, QAction* Action) = 0;
  virtual void ExecuteRestoreDefault(TgarCustomEdit* Editor, QAction* Action) = 0;
};

class IgarListRefreshProperties {
public:
  virtual ~IgarListRefreshProperties() = default;
  virtual bool CanRefreshList() = 0;
  virtual bool RefreshList() = 0;
};

class IgarListRefreshNotify {
public:
  virtual ~IgarListRefreshNotify() = default;
  virtual void ListRefreshed() = 0;
};

// ---- routines -----------------------------------------------------------------------------------------

// Switches an editor between editable and read-only (nothing at all when it already is in the
// requested state): colour, tab stop and, with ChangeButtons, its buttons (all of them, or with
// DropDownButtonOnly only a drop-down editor's drop-down button).
void SetEditorReadOnly(TgarCustomEdit* Editor, bool ReadOnly, bool ChangeButtons = true, bool DropDownButtonOnly = false);
// Gives button ButtonIndex of each properties object the common button image ImageIndex.
void SetEditorsButtonGlyph(const std::vector<TgarEditProperties*>& PropertiesList, int ButtonIndex, int ImageIndex);
// The editor a control is or belongs to (its inner control); nullptr when none.
TgarCustomEdit* GetControlEditor(QWidget* Control);
// True when the control's editor is a drop-down editor that uses Ctrl+Enter itself: its click key
// is Ctrl+Enter and it has a default button other than its drop-down button.
bool EditorOwnsCtrlEnter(QWidget* Control);
// The nearest tab page among the control's parents (the control itself first), or nullptr.
QWidget* GetParentTabSheet(QWidget* Control);

// Every editor properties object of a container: its owned repository items, then its child
// controls (editors, grid columns), recursively, with the nested properties of lookup lists.
// The walk stops at the first properties for which Callback answers True, which is returned.
using TgarEditPropertiesCallback = std::function<bool(TgarEditProperties* Properties)>;
TgarEditProperties* ForEachEditProperties(QObject* Container, const TgarEditPropertiesCallback& Callback);
// Sources of nested properties (grid columns, lookup lists) that the walk asks as well.
using TgarNestedPropertiesSource = std::function<void(QObject* Object, std::vector<TgarEditProperties*>& List)>;
void RegisterNestedPropertiesSource(const void* Tag, TgarNestedPropertiesSource Source);
void UnregisterNestedPropertiesSource(const void* Tag);

// The registry of list handlers: a repository item (or an editor) and the method that reloads
// the list of an editor.
using TgarListHandler = std::function<void(TgarCustomEdit* Editor)>;
void RegisterEditRepositoryItemHandler(const QObject* Item, TgarListHandler Handler);
void UnregisterEditRepositoryItemHandler(const QObject* Item);
bool CanRefreshEditorList(TgarCustomEdit* Editor);
bool RefreshEditorList(TgarCustomEdit* Editor);

// The framework's editor actions (undo, cut, copy, paste, delete, select all, unselect, list
// refresh, restore default); True when handled. Only for the framework's actions while the
// editor has the focus.
bool UpdateEditorAction(TgarCustomEdit* Editor, QAction* Action);
bool ExecuteEditorAction(TgarCustomEdit* Editor, QAction* Action);
bool UpdateImageAction(TgarImage* Image, QAction* Action);
bool ExecuteImageAction(TgarImage* Image, QAction* Action);

// The first object from the control upward that is an I (a drop-down window continues at its
// editor).
QWidget* ParentForInterfaces(QWidget* Control);
template <class I>
I* FindControlInterface(QWidget* Control) {
  for (QWidget* W = Control; W; W = ParentForInterfaces(W))
    if (auto* X = dynamic_cast<I*>(W)) return X;
  return nullptr;
}

// Pops up the application form's menu of the kind at MousePos (client coordinates of Control;
// (-1, -1): the centre of the control). Handled becomes True when a menu showed.
void ShowEditorPopupMenu(QWidget* Control, TgarEditorPopupMenuKind MenuKind, QPoint MousePos, bool& Handled);
// The drop-down rule: the lookup menu when the editor's list can be refreshed, else the edit menu.
void ShowDropDownEditorPopupMenu(TgarCustomEdit* Editor, QPoint MousePos, bool& Handled);
// Tests: menus are not executed, the last one asked for is noted.
struct TgarPopupMenuTrace {
  bool Active = false;
  TpulBarPopupMenu* LastMenu = nullptr;
  QPoint LastPos;
};
TgarPopupMenuTrace& PopupMenuTrace();

// The fill colour of disabled grids, trees and containers.
QColor DisabledControlColor();
void UpdateDisabledControlColor();

// The program's hint window: before a hint shows, the drop-down window opened last is raised.
class TgarHintWindow {
public:
  static void ActivateHint();
};
// The drop-down windows of editors register here while they are open.
void RegisterOpenDropDownWindow(QWidget* Window);
void UnregisterOpenDropDownWindow(QWidget* Window);
QWidget* LastOpenDropDownWindow();

// The unit's start-up and exit.
void InitializeFrameworkControls();
void FinalizeFrameworkControls();
