// The restricted-access window: the administrator restricts access to the database. Shown modally
// at log-in (the user may choose to work on) and modelessly while working (counting down to the
// program's end unless the user may and does choose to work on).
#pragma once

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "connection/rotInterchange.h"

class TgarRestrictedAccessForm : public TpulForm {
  Q_OBJECT
public:
  explicit TgarRestrictedAccessForm(bool Modal, QWidget* Owner = nullptr);
  ~TgarRestrictedAccessForm() override;
  void Fill(const TrotRestrictedAccessInfo& Info, bool MayIgnore);
  bool Modal() const { return FModal; }
  // The remaining time as the form shows it ("10 минут", "59 секунд").
  QString RemainingText() const;

  QLabel* iWarning;
  TpulLabel* lRestrictedAccess;
  QPlainTextEdit* mReason;
  QDateTimeEdit* eBeginTime;
  QDateTimeEdit* eEndTime;
  QLineEdit* eAutoTerminate;
  QCheckBox* cbIgnore;
  TpulButton* bOK;
  QTimer* Timer;

  void TimerTimer();
  void cbIgnoreClick();
  void bOKClick();
  // The milliseconds since filling (a test can move time on).
  std::function<int64_t()> Elapsed;

protected:
  void changeEvent(QEvent* e) override;

private:
  QString FCaptionFormat;
  bool FModal;
  int64_t FTimeToTerminate = 0;
  int64_t FStart = 0;
  bool FFirstTick = false;
};

// How the program ends when a restriction's time runs out: through the close queries of its
// windows (no edit is lost silently); the start-up may install its own.
using TgarSessionQuitHook = std::function<void()>;
void SetSessionQuitHook(TgarSessionQuitHook Hook);
void QuitSessionApplication();

// True when the caller may go on. Restricted and no form open: a new form (modal: True exactly
// when the user chose to work on; modeless: shown, True). Restricted with a form open: filled
// again. Lifted: an open form closes (a modal one as "work on").
bool ShowRestrictedAccessForm(bool Modal, bool Restricted, const TrotRestrictedAccessInfo& Info, bool MayIgnore);
TgarRestrictedAccessForm* CurrentRestrictedAccessForm();
