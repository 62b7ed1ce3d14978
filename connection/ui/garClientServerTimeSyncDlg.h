// The clock dialog: shown when the local clock differs from the server's by more than allowed.
// This program cannot set the system clock; accepting the dialog makes the session work with the
// server's time instead (the difference is taken off wherever it compares or sends times).
#pragma once

#include <QLineEdit>
#include <QTimer>

#include <cstdint>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

class TgarClientServerTimeSynchronizationDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TgarClientServerTimeSynchronizationDialog(QWidget* Owner = nullptr);
  ~TgarClientServerTimeSynchronizationDialog() override;
  QLineEdit* eClientTime;
  QLineEdit* eServerTime;
  QLineEdit* eDiffTime;
  TpulButton* bOK;
  TpulButton* bCancel;
  QTimer* Timer;
  // Local minus server, milliseconds.
  int64_t Difference = 0;
  void TimerTimer();
  void bOKClick();
};

// The text of a clock difference: "+" or "-", then hours, minutes and seconds (with the days in
// front when it exceeds one day).
std::string FormatClockDifference(int64_t Milliseconds);

// True when the caller may go on: no dialog was needed, or the user accepted the server's time
// (Accepted then holds the difference the dialog showed last). A second check while the dialog is
// open updates it; a check within the allowed difference closes it as accepted.
// Told once per run of the program: the clock is not set here, the user should set it.
bool& ManualWarningShown();
bool ShowClockSynchronization(int64_t Allowed, int64_t Difference, int64_t& Accepted);
// The open clock dialog, or null.
TgarClientServerTimeSynchronizationDialog* CurrentClockDialog();
