/*
 * Passes the owner to the program's sizeable dialog, adding no behaviour.
 */
#include "tourism/dialogs/vkcAppSizeableDlg.h"

TvkcApplicationSizeableDialog::TvkcApplicationSizeableDialog(QWidget* Owner) : TgarApplicationSizeableDialog(Owner) {}
