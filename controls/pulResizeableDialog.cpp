#include "controls/pulResizeableDialog.h"

TpulResizeableDialog::TpulResizeableDialog(QWidget* Owner) : TpulForm(Owner) {
  resize(392, 266);
  // A dialog's frame with a maximise box; the window manager's minimise command is left out.
  setWindowFlags((windowFlags() & ~Qt::WindowMinimizeButtonHint) | Qt::Dialog | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
}
