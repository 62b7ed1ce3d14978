// The program's plain dialog bases: OK and Cancel under a separator, the data language of the
// window they were opened over, hidden (not freed) when closed.
#pragma once

#include "framework/ui/garAppForm.h"
#include "controls/pulControls.h"

class QHBoxLayout;

class TgarApplicationDialog : public TgarApplicationForm {
  Q_OBJECT
public:
  explicit TgarApplicationDialog(QWidget* Owner = nullptr);
  bool HasTaskbarButton() const override { return false; }
  TCloseAction GetCloseAction() override { return caHide; }
  TpulLanguageId GetLanguage() override { return FLanguage; }
  TpulBevel* bButtons;
  TpulButton* bOK;
  TpulButton* bCancel;
  // The dialog's content area (above the buttons).
  QWidget* ClientArea() const { return FClientArea; }

protected:
  void changeEvent(QEvent* e) override;
  QHBoxLayout* ButtonRow() const { return FButtonRow; }

private:
  TpulLanguageId CurrentLanguage();
  TpulLanguageId FLanguage = 0;
  QWidget* FClientArea;
  QHBoxLayout* FButtonRow;
};

class TgarApplicationSizeableDialog : public TgarApplicationDialog {
  Q_OBJECT
public:
  explicit TgarApplicationSizeableDialog(QWidget* Owner = nullptr);
  bool HasSizeGrip() const override { return true; }
  virtual bool CanMinimize() const { return false; }
  void DoCreate() override;

protected:
  void resizeEvent(QResizeEvent* e) override;
  // Keeps OK and Cancel centred as a pair.
  void CenterButtons();
};
