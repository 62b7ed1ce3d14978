// The base of the tourism modal dialogs the user may size: the program's sizeable dialog as it
// stands, under the name the tourism screens derive from.
#pragma once

#include "framework/ui/garAppDlg.h"

class TvkcApplicationSizeableDialog : public TgarApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkcApplicationSizeableDialog(QWidget* Owner = nullptr);
};
