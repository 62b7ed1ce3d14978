// The shared container of the tourism popups that are panels below their editor: an OK/Cancel bar
// with a line for refusals (TvkcPopupBoxBase), and the editor that makes its panel on first need,
// fills it when it drops down and lets OK write the value only when the panel agrees (TvkcBoxEdit).
#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "controls/grid/garDropDownEdit.h"

class QGridLayout;
class QLabel;
class QPushButton;
class TvkcBoxEdit;

class TvkcPopupBoxBase : public QFrame {
  Q_OBJECT
public:
  explicit TvkcPopupBoxBase(QWidget* Parent = nullptr);
  QPushButton *bOK, *bCancel;
  QLabel* lMessage;
  std::string Message() const;
  // OK: Accept decides; the editor closes when it agrees.
  std::function<bool()> OnAccept;
  QPointer<TgarCustomDropDownEdit> Edit;
  // Fills the panel from the editor's value as it drops down.
  virtual void InitPopup(TgarCustomDropDownEdit* Edit) = 0;
  // OK pressed: checks the panel and writes its value into the editor; false keeps it open.
  virtual bool Accept(TvkcBoxEdit* Edit) = 0;

protected:
  void AddButtonBar(QGridLayout* Layout, int Row, int Columns);
  void Refuse(QWidget* Editor, const std::string& Text);
};

class TvkcBoxEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  TvkcBoxEdit(TgarCustomDropDownEditProperties* Properties, QWidget* Parent);
  void TakeValue(const Variant& Value) { SetEditValueAsTyped(Value, true); }
  TvkcPopupBoxBase* PopupBox();

protected:
  virtual TvkcPopupBoxBase* CreateBox() = 0;
  QWidget* PopupControl() override { return PopupBox(); }
  void PopupOpening() override { PopupBox()->InitPopup(this); }

private:
  QPointer<TvkcPopupBoxBase> FBox;
};
