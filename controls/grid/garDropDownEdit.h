// Editors with a drop-down window: a calendar, a list of texts or of images and texts, a
// calculator, or any control the form names. The window opens by the drop-down button, Alt+Down
// or F4 (and by typing when the properties ask for it) and hands its choice back when it closes
// with Enter or a click; Escape closes it without a choice.
#pragma once

#include <QFrame>
#include <QPointer>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"

#include <QCalendarWidget>
#include <QListWidget>
class QSizeGrip;
class TgarCustomDropDownEdit;

// The window of a drop-down; it reports its closing to its editor.
class TgarDropDownWindow : public QFrame {
  Q_OBJECT
public:
  explicit TgarDropDownWindow(TgarCustomDropDownEdit* Editor);
  TgarCustomDropDownEdit* Editor() const { return FEditor; }
  void SetContent(QWidget* Content, bool Sizeable);
  QWidget* Content() const { return FContent; }

protected:
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TgarCustomDropDownEdit* FEditor;
  QPointer<QWidget> FContent;
  QSizeGrip* FGrip = nullptr;
};

class TgarCustomDropDownEdit : public TgarCustomTextEdit {
  Q_OBJECT
public:
  TgarCustomDropDownEdit(TgarCustomDropDownEditProperties* Properties, QWidget* Parent);
  ~TgarCustomDropDownEdit() override;
  TgarCustomDropDownEditProperties* DropDownProperties() const {
    return static_cast<TgarCustomDropDownEditProperties*>(Properties());
  }
  bool DroppedDown() const;
  void DropDown();
  // Closes the window; Accept hands its choice to the editor first.
  void CloseUp(bool Accept);
  TgarDropDownWindow* PopupWindow() const { return FWindow; }

  std::function<void(TgarCustomDropDownEdit* Sender)> OnInitPopup, OnCloseUp;

protected:
  // The control the window shows (made on first use, owned by the window or the editor).
  virtual QWidget* PopupControl() = 0;
  // Before the window shows: fill the control from the value.
  virtual void PopupOpening() {}
  // The window is about to hand its value back (Accept) or was closed without a choice.
  virtual void PopupClosing(bool Accept) { (void)Accept; }
  // After the window is gone (for work that must wait for that, the control is still there).
  virtual void PopupClosed() {}
  virtual QSize PopupSize();
  void DoButtonClick(int Index) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void ExitEditor() override;

private:
  friend class TgarDropDownWindow;
  void WindowHidden();
  TgarDropDownWindow* FWindow = nullptr;
  bool FClosing = false;
  bool FResending = false;  // a typed key on its way to the inner edit
};

// ---- the drop-down editors -------------------------------------------------------------------------------

class TgarDateEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TgarDateEdit(QWidget* Parent = nullptr);
  TgarDateEditProperties* GetProperties() const { return static_cast<TgarDateEditProperties*>(Properties()); }
  QCalendarWidget* Calendar() const { return FCalendar; }

protected:
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  Variant ValueOfText(const std::string& Text) const override;

private:
  QPointer<QCalendarWidget> FCalendar;
};

// A list of texts; the value is the text.
class TgarComboBox : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TgarComboBox(QWidget* Parent = nullptr);
  TgarComboBoxProperties* GetProperties() const { return static_cast<TgarComboBoxProperties*>(Properties()); }
  QListWidget* List() const { return FList; }
  int ItemIndex() const;
  void SetItemIndex(int Index);

protected:
  TgarComboBox(TgarCustomDropDownEditProperties* Properties, QWidget* Parent);
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  void keyPressEvent(QKeyEvent* Event) override;
  // The texts the list shows.
  virtual std::vector<std::string> ListItems() const;

private:
  QPointer<QListWidget> FList;
};

class TgarMRUEdit : public TgarComboBox {
  Q_OBJECT
public:
  explicit TgarMRUEdit(QWidget* Parent = nullptr);
  TgarMRUEditProperties* GetProperties() const { return static_cast<TgarMRUEditProperties*>(Properties()); }

protected:
  void EditValueSet(bool ByUser) override;
};

// A list of images and texts; the value is the chosen item's value.
class TgarImageComboBox : public TgarCustomDropDownEdit, public IgarListRefreshNotify {
  Q_OBJECT
public:
  explicit TgarImageComboBox(QWidget* Parent = nullptr);
  TgarImageComboBoxProperties* GetProperties() const { return static_cast<TgarImageComboBoxProperties*>(Properties()); }
  QListWidget* List() const { return FList; }
  // The items the open list shows (the properties' items while it is closed).
  const std::vector<TgarImageComboBoxItem>& ShownItems() const;
  void ListRefreshed() override;

protected:
  TgarImageComboBox(TgarCustomDropDownEditProperties* Properties, QWidget* Parent);
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  void PopupClosed() override;
  Variant ValueOfText(const std::string& Text) const override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void ApplyDropDownFilter();
  void FillList();
  QPointer<QListWidget> FList;
  // The full list while the drop-down is open and filtered.
  std::vector<TgarImageComboBoxItem> FFullItems;
  // What the filter left in the properties while the window is open.
  std::vector<TgarImageComboBoxItem> FShownItems;
  bool FFiltered = false;
};

class TgarCalcEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TgarCalcEdit(QWidget* Parent = nullptr);
  TgarCalcEditProperties* GetProperties() const { return static_cast<TgarCalcEditProperties*>(Properties()); }

protected:
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool Accept) override;
  Variant ValueOfText(const std::string& Text) const override;

private:
  QPointer<QWidget> FCalculator;
};

class TgarPopupEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  explicit TgarPopupEdit(QWidget* Parent = nullptr);
  TgarPopupEditProperties* GetProperties() const { return static_cast<TgarPopupEditProperties*>(Properties()); }

protected:
  QWidget* PopupControl() override;
  void PopupClosed() override;

private:
  QPointer<QWidget> FShown;
  QPointer<QWidget> FFormerParent;
};

// The calculator of the calc editor: digits, the four operations, equals, clear.
class TgarCalculator : public QWidget {
  Q_OBJECT
public:
  explicit TgarCalculator(QWidget* Parent = nullptr);
  double Value() const { return FValue; }
  void SetValue(double V);
  // Presses one key: "0".."9", ",", "+", "-", "*", "/", "=", "C".
  void Press(const QString& Key);
  QString DisplayText() const;

signals:
  void Accepted();

private:
  void Show();
  double FValue = 0, FOperand = 0;
  QChar FOperation;
  QString FEntry;
  bool FFresh = true;
  class QLineEdit* FDisplay;
};
