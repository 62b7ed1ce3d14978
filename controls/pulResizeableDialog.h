// A dialog that looks like a fixed one (dialog frame and caption) but can be resized by its frame,
// shows a size grip while it is not maximised and offers no minimise command.
#pragma once

#include "controls/pulForms.h"

class TpulResizeableDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TpulResizeableDialog(QWidget* Owner = nullptr);
  bool HasSizeGrip() const override { return true; }
};
