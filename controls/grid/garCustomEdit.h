// The framework's editors: a value (EditValue, a Variant) shown and typed in an inner control,
// with the buttons its properties name. Typed input becomes the value when the editor posts it:
// on leaving the editor, on Enter, or at once for properties that post immediately. The editors
// take part in the framework's action routing (undo, cut, copy, paste, delete, select all, list
// refresh, restore default) and show the application form's context menus.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "framework/ui/garAppForm.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulForms.h"

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
#include <QMenu>
class QToolButton;

class TgarCustomEdit : public QWidget, public IpulActionTarget {
  Q_OBJECT
public:
  // The editor owns Properties (its own; nullptr is not allowed).
  TgarCustomEdit(TgarEditProperties* Properties, QWidget* Parent);
  ~TgarCustomEdit() override;

  TgarEditProperties* Properties() const { return FProperties; }
  // The properties in force (the editor's own: an editor bound to a repository item holds a copy).
  TgarEditProperties* ActiveProperties() const { return FProperties; }
  TgarEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  // The editor's properties become a copy of the item's, and follow the item's changes.
  void SetRepositoryItem(TgarEditRepositoryItem* Item);

  const Variant& EditValue() const { return FEditValue; }
  // A value set by code: shown, and the editor is not modified afterwards.
  void SetEditValue(const Variant& Value);
  // A value put in as if the user had typed it: the editor is modified; with Validate it is
  // posted (checked and made the value) at once.
  void SetEditValueAsTyped(const Variant& Value, bool Validate);
  // The shown text differs from the value (typed input not posted yet).
  bool EditModified() const { return FEditModified; }
  // The value was changed since the editor got the focus.
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  // Posts typed input: the text becomes the value after the properties' check. False when it
  // was refused (and RaiseOnError is off); the error is raised otherwise.
  bool ValidateEdit(bool RaiseOnError);
  // Gives typed input up: the value is shown again.
  void Reset();
  // Shows the value again (after the read-only state may have changed).
  void RefreshDisplay() { DisplayValue(); }
  // Whether the user may change the value (properties not read-only; bound editors also ask
  // their binding).
  virtual bool CanModify() const;
  // The editor or its inner control holds the focus.
  bool Focused() const;
  // Set while a framework action runs a command, so that the change counts as typed.
  bool KeyboardAction() const { return FKeyboardAction; }
  void SetKeyboardAction(bool V) { FKeyboardAction = V; }
  // An in-place editor of a grid (actions are left to the grid).
  bool IsInplace() const { return FInplace; }
  void SetInplace(bool V) { FInplace = V; }
  virtual TgarEditorPopupMenuKind ContextMenuKind() const { return pmkEdit; }
  // The editor's own menu, shown instead of the framework's.
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* V) { FPopupMenu = V; }
  // The control that takes the keyboard (the editor itself for editors without one).
  QWidget* InnerControl() const { return FInner ? FInner.data() : const_cast<TgarCustomEdit*>(this); }
  // The button widgets in the order of the properties' buttons.
  QAbstractButton* ButtonWidget(int Index) const;
  // Presses a button (the properties' OnButtonClick, then the editor's own handling).
  void ClickButton(int Index);
  // The width of the field the editor shows (0: none, or no text field): typing stops there, so that a
  // text too long for its field is not refused only when the record is saved.
  int FieldMaxLength() const { return FFieldMaxLength; }
  void SetFieldMaxLength(int V);
  // The length typing may reach: the smaller of the properties' MaxLength and the field's (0: no limit).
  int EffectiveMaxLength() const;
  // What the value is called in a refusal (a bound field's label), and whether typed text must fit the
  // single-byte code page (text values travel in it; a wide field's editor turns this off).
  void SetValueCaption(const std::string& V) { FValueCaption = V; }
  void SetRefuseNonAnsi(bool V) { FRefuseNonAnsi = V; }

  // Text operations of the framework's actions; editors without text answer nothing.
  virtual std::string EditingText() const;
  virtual int SelLength() const;
  virtual int CursorPosition() const;
  virtual void Undo();
  virtual void Cut();
  virtual void CopyToClipboard();
  virtual void Paste();
  virtual void ClearSelection();
  virtual void SelectAll();
  virtual void Deselect();
  // A Delete key press sent to the inner control.
  virtual void SendDeleteKey();

  std::function<void(TgarCustomEdit* Sender)> OnEditValueChanged, OnChange;
  std::function<void(TgarCustomEdit* Sender, int ButtonIndex)> OnButtonClick;

  // IpulActionTarget: the framework's editor actions (the multi-language and lookup editors
  // answer more).
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

signals:
  void EditValueChanged();

protected:
  // Shows the value: its editing text while the editor has the focus, else its display text.
  virtual void DisplayValue();
  // The value the typed input stands for (raises for input that is no value).
  virtual Variant InputValue();
  virtual void PropertiesChanged();
  // The button's own work (drop-downs open their window).
  virtual void DoButtonClick(int Index);
  virtual void EnterEditor();
  virtual void ExitEditor();
  // The value is about to change to NewValue (bound editors start editing their field); False
  // refuses the change.
  virtual bool CanChangeValue();
  // After the value changed by typing, posting or code.
  virtual void EditValueSet(bool ByUser);
  // Called by inner controls when the user changed their content.
  void InnerContentChanged();
  void SetInner(QWidget* Inner);
  QWidget* Inner() const { return FInner; }
  void ShowContextMenu(const QPoint& GlobalPos, bool& Handled);
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool FDisplaying = false;  // the editor itself writes the inner control
  int FFieldMaxLength = 0;
  std::string FValueCaption;
  bool FRefuseNonAnsi = true;
  // Raises, naming the value, for a character the code page cannot hold (it would come back as '?').
  void RefuseNonAnsiText(const std::string& Text) const;

private:
  friend class TgarCustomInnerTextEdit;
  friend class TgarCustomInnerMemo;
  void RebuildButtons();
  void RepositoryItemChanged();

  TgarEditProperties* FProperties;
  QPointer<TgarEditRepositoryItem> FRepositoryItem;
  QPointer<QWidget> FInner;
  QPointer<QMenu> FPopupMenu;
  QHBoxLayout* FLayout;
  std::vector<QToolButton*> FButtons;
  Variant FEditValue;
  bool FEditModified = false;
  bool FModifiedAfterEnter = false;
  bool FKeyboardAction = false;
  bool FInplace = false;
  bool FHadFocus = false;
};

// The inner controls of the editors: they hand their context menu to the editor.
class TgarCustomInnerTextEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TgarCustomInnerTextEdit(TgarCustomEdit* Editor);
  TgarCustomEdit* Editor() const { return FEditor; }

protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  TgarCustomEdit* FEditor;
};

class TgarCustomInnerMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TgarCustomInnerMemo(TgarCustomEdit* Editor);
  TgarCustomEdit* Editor() const { return FEditor; }

protected:
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  TgarCustomEdit* FEditor;
};

// ---- editors of typed text -------------------------------------------------------------------------

class TgarCustomTextEdit : public TgarCustomEdit {
  Q_OBJECT
public:
  TgarCustomTextEdit(TgarEditProperties* Properties, QWidget* Parent);
  TgarCustomInnerTextEdit* InnerEdit() const { return FEdit; }
  std::string EditingText() const override;
  int SelLength() const override;
  int CursorPosition() const override;
  void Undo() override;
  void Cut() override;
  void CopyToClipboard() override;
  void Paste() override;
  void ClearSelection() override;
  void SelectAll() override;
  void Deselect() override;
  void SendDeleteKey() override;

protected:
  void DisplayValue() override;
  Variant InputValue() override;
  void PropertiesChanged() override;
  // The text of the value while editing, and the value of a typed text.
  virtual std::string TextOfValue(const Variant& Value, bool Focused) const;
  virtual Variant ValueOfText(const std::string& Text) const;
  TgarCustomInnerTextEdit* FEdit;
};

class TgarTextEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarTextEdit(QWidget* Parent = nullptr);
  TgarTextEditProperties* GetProperties() const { return static_cast<TgarTextEditProperties*>(Properties()); }

protected:
  TgarTextEdit(TgarEditProperties* Properties, QWidget* Parent) : TgarCustomTextEdit(Properties, Parent) {}
};

class TgarMaskEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarMaskEdit(QWidget* Parent = nullptr);
  TgarMaskEditProperties* GetProperties() const { return static_cast<TgarMaskEditProperties*>(Properties()); }

protected:
  void PropertiesChanged() override;
  Variant ValueOfText(const std::string& Text) const override;
};

class TgarButtonEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarButtonEdit(QWidget* Parent = nullptr);
  TgarButtonEditProperties* GetProperties() const { return static_cast<TgarButtonEditProperties*>(Properties()); }

protected:
  TgarButtonEdit(TgarEditProperties* Properties, QWidget* Parent) : TgarCustomTextEdit(Properties, Parent) {}
};

class TgarSpinEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarSpinEdit(QWidget* Parent = nullptr);
  TgarSpinEditProperties* GetProperties() const { return static_cast<TgarSpinEditProperties*>(Properties()); }
  // One increment up (Steps > 0) or down.
  void Step(int Steps);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  Variant ValueOfText(const std::string& Text) const override;
  void PropertiesChanged() override;

private:
  QToolButton* FUp;
  QToolButton* FDown;
};

class TgarCurrencyEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarCurrencyEdit(QWidget* Parent = nullptr);
  TgarCurrencyEditProperties* GetProperties() const { return static_cast<TgarCurrencyEditProperties*>(Properties()); }

protected:
  Variant ValueOfText(const std::string& Text) const override;
};

class TgarTimeEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  explicit TgarTimeEdit(QWidget* Parent = nullptr);
  TgarTimeEditProperties* GetProperties() const { return static_cast<TgarTimeEditProperties*>(Properties()); }

protected:
  Variant ValueOfText(const std::string& Text) const override;
};

class TgarMemo : public TgarCustomEdit {
  Q_OBJECT
public:
  explicit TgarMemo(QWidget* Parent = nullptr);
  TgarMemoProperties* GetProperties() const { return static_cast<TgarMemoProperties*>(Properties()); }
  TgarCustomInnerMemo* InnerMemo() const { return FMemo; }
  std::string EditingText() const override;
  int SelLength() const override;
  int CursorPosition() const override;
  void Undo() override;
  void Cut() override;
  void CopyToClipboard() override;
  void Paste() override;
  void ClearSelection() override;
  void SelectAll() override;
  void Deselect() override;
  void SendDeleteKey() override;

protected:
  TgarMemo(TgarEditProperties* Properties, QWidget* Parent);
  void DisplayValue() override;
  Variant InputValue() override;
  void PropertiesChanged() override;
  virtual std::string TextOfValue(const Variant& Value, bool Focused) const;
  virtual Variant ValueOfText(const std::string& Text) const;
  void KeepWithinMaxLength();
  bool FTrimming = false;
  TgarCustomInnerMemo* FMemo;
};

// ---- editors without typed text ---------------------------------------------------------------------

class TgarCheckBox : public TgarCustomEdit {
  Q_OBJECT
public:
  explicit TgarCheckBox(QWidget* Parent = nullptr);
  TgarCheckBoxProperties* GetProperties() const { return static_cast<TgarCheckBoxProperties*>(Properties()); }
  QCheckBox* Box() const { return FBox; }
  // Turns to the next state as a click does.
  void Toggle();

protected:
  void DisplayValue() override;
  Variant InputValue() override;
  void PropertiesChanged() override;

private:
  QCheckBox* FBox;
};

class TgarRadioGroup : public TgarCustomEdit {
  Q_OBJECT
public:
  explicit TgarRadioGroup(QWidget* Parent = nullptr);
  TgarRadioGroupProperties* GetProperties() const { return static_cast<TgarRadioGroupProperties*>(Properties()); }
  int ItemIndex() const;
  void SetItemIndex(int Index);

protected:
  void DisplayValue() override;
  Variant InputValue() override;
  void PropertiesChanged() override;

private:
  std::vector<QAbstractButton*> FItems;
  QWidget* FPanel;
};

// A picture held in the value as the bytes of an image file (any format Qt reads).
class TgarImage : public TgarCustomEdit {
  Q_OBJECT
public:
  explicit TgarImage(QWidget* Parent = nullptr);
  TgarImageProperties* GetProperties() const { return static_cast<TgarImageProperties*>(Properties()); }
  TgarEditorPopupMenuKind ContextMenuKind() const override { return pmkImage; }
  bool HasPicture() const;
  // Pictures of icon files cannot be cut or copied.
  bool IsIcon() const;
  void CutPicture();
  void CopyPicture();
  void PastePicture();
  void DeletePicture();
  // Load and save through a file dialog; a given name is used instead of asking.
  void LoadFromFile(const std::string& FileName = {});
  void SaveToFile(const std::string& FileName = {});
  // The file dialog's answer for tests and scripts (empty: ask the user).
  static std::function<std::string(bool Save)>& FileNameHook();

  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

protected:
  void DisplayValue() override;
  Variant InputValue() override { return EditValue(); }
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  QLabel* FLabel;
};
