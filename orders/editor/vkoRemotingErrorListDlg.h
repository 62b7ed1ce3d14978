// The errors the remote supplier systems reported for a save: one row per order, grouped by the
// action (annulment or change), with the order's numbers here and there and the remote text.
#pragma once

#include "tourism/dialogs/vkcAppSizeableDlg.h"

class QLabel;
class QTreeWidget;
class TvkoRemotingErrorItemList;

class TvkoRemotingErrorListDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoRemotingErrorListDialog(QWidget* Owner = nullptr);
  QLabel* lIcon;
  QLabel* lWarning;
  QLabel* lAdvice;
  QTreeWidget* gvData;
  // Fills the rows from the list.
  void SetErrors(const TvkoRemotingErrorItemList& List);
};

// Shows the errors modally; True when closed with OK.
bool ShowRemotingErrorsDialog(const TvkoRemotingErrorItemList& List);
