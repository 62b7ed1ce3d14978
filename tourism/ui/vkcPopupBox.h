// The bases of the tourism popups that are panels below their editor: an OK/Cancel bar with a line
// for refusals (TvkcApplicationPopupBox, kept centred by TvkcApplicationSizeablePopupBox), and the
// editor that makes its panel on first need, fills it when it drops down and lets OK write the value
// only when the panel agrees (TvkcBoxEdit).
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

// The OK/Cancel bar of a popup box ("ОК" the default button, "Отмена" not taking the focus on a
// click) with the line that shows a refusal.
class TvkcApplicationPopupBox : public QFrame {
  Q_OBJECT
public:
  explicit TvkcApplicationPopupBox(QWidget* Parent = nullptr);
  QPushButton *bOK, *bCancel;
  QLabel* lMessage;
  std::string Message() const;

protected:
  void Refuse(QWidget* Editor, const std::string& Text);
};

// The base of the tourism popup boxes: the bar kept centred below the panel, whatever its width,
// and the popup's protocol with its editor.
class TvkcApplicationSizeablePopupBox : public TvkcApplicationPopupBox {
  Q_OBJECT
public:
  explicit TvkcApplicationSizeablePopupBox(QWidget* Parent = nullptr);
  // OK: Accept decides; the editor closes when it agrees.
  std::function<bool()> OnAccept;
  QPointer<TgarCustomDropDownEdit> Edit;
  // Fills the panel from the editor's value as it drops down.
  virtual void InitPopup(TgarCustomDropDownEdit* Edit) = 0;
  // OK pressed: checks the panel and writes its value into the editor; false keeps it open.
  virtual bool Accept(TvkcBoxEdit* Edit) = 0;

protected:
  // The refusal line and the two buttons, centred, on the layout's rows Row and Row + 1.
  void AddButtonBar(QGridLayout* Layout, int Row, int Columns);
};

class TvkcBoxEdit : public TgarCustomDropDownEdit {
  Q_OBJECT
public:
  TvkcBoxEdit(TgarCustomDropDownEditProperties* Properties, QWidget* Parent);
  void TakeValue(const Variant& Value) { SetEditValueAsTyped(Value, true); }
  TvkcApplicationSizeablePopupBox* PopupBox();

protected:
  virtual TvkcApplicationSizeablePopupBox* CreateBox() = 0;
  QWidget* PopupControl() override { return PopupBox(); }
  void PopupOpening() override { PopupBox()->InitPopup(this); }

private:
  QPointer<TvkcApplicationSizeablePopupBox> FBox;
};
