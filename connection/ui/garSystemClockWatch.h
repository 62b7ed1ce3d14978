// Tells when someone sets the system clock (the kernel cancels a timer armed for the wall clock),
// so that the session checks its clock against the server's again.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TgarSystemClockWatch : public QObject {
  Q_OBJECT
public:
  explicit TgarSystemClockWatch(std::function<void()> OnClockSet, QObject* Owner = nullptr);
  ~TgarSystemClockWatch() override;
  // False when the system offers no such timer (nothing is then reported).
  bool Watching() const { return FTimer >= 0; }

private:
  void Arm();
  void Fired();
  std::function<void()> FOnClockSet;
  int FTimer = -1;
  QSocketNotifier* FNotifier = nullptr;
};
