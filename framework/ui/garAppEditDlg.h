// The modal edit form: the frame above a separator and the OK, Cancel and Apply buttons.
#pragma once

#include "framework/ui/garEdForm.h"
#include "controls/pulControls.h"

class TgarApplicationEditDialog : public TgarEditForm {
  Q_OBJECT
public:
  explicit TgarApplicationEditDialog(QWidget* Owner = nullptr);
  bool HasTaskbarButton() const override { return false; }
  bool HasSizeGrip() const override { return true; }
  bool IsModalEditForm() const override { return true; }
  TpulButton* bOK;
  TpulButton* bCancel;
  TpulButton* bApply;
  TpulBevel* bButtons;
  void bApplyClick();

protected:
  QWidget* FrameHost() override { return FFrameArea; }
  void keyPressEvent(QKeyEvent* e) override;

private:
  QWidget* FFrameArea;
};
