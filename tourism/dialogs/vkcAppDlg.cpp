/*
 * Passes the owner on to the program's dialog, adding no behaviour.
 */
#include "tourism/dialogs/vkcAppDlg.h"

TvkcApplicationDialog::TvkcApplicationDialog(QWidget* Owner) : TgarApplicationDialog(Owner) {}
