#include "connection/ui/garSystemClockWatch.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

TgarSystemClockWatch::TgarSystemClockWatch(std::function<void()> OnClockSet, QObject* Owner)
    : QObject(Owner), FOnClockSet(std::move(OnClockSet)) {
  FTimer = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (FTimer < 0) return;
  Arm();
  FNotifier = new QSocketNotifier(FTimer, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { Fired(); });
}

TgarSystemClockWatch::~TgarSystemClockWatch() {
  delete FNotifier;
  if (FTimer >= 0) ::close(FTimer);
}

// Armed for the far future: it never expires, but setting the clock cancels it.
void TgarSystemClockWatch::Arm() {
  itimerspec spec{};
  spec.it_value.tv_sec = INT_MAX;
  timerfd_settime(FTimer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void TgarSystemClockWatch::Fired() {
  uint64_t expirations = 0;
  ssize_t r = ::read(FTimer, &expirations, sizeof expirations);
  if (r < 0 && errno == EAGAIN) return;
  Arm();
  if (r < 0 && errno == ECANCELED && FOnClockSet) FOnClockSet();
}
