// Small dialogs of the order book editor: the rate date of an invoice made on a date.
#pragma once

#include "framework/ui/garAppDlg.h"
#include "runtime/Variant.h"

class QLabel;
class TgarDateEdit;

// "Выбор даты курса": a day up to today; OK only with a date.
class TvkoSelectDateDialog : public TgarApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoSelectDateDialog(QWidget* Owner = nullptr);
  QLabel* lDate;
  TgarDateEdit* eDate;
  void bOKClick();
};

// Whether the rate date may be that day (days after today are refused).
bool IsRateDateAllowed(TDateTime Date, TDateTime Today);
// Asks the rate date: the date, Null when cancelled.
Variant ChooseRateDate();
