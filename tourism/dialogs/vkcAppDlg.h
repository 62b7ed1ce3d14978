// The base of the tourism modal dialogs of a fixed size: the program's dialog as it stands, under
// the name the tourism screens derive from.
#pragma once

#include "framework/ui/garAppDlg.h"

class TvkcApplicationDialog : public TgarApplicationDialog {
  Q_OBJECT
public:
  explicit TvkcApplicationDialog(QWidget* Owner = nullptr);
};
