#include "controls/pulApplication.h"

#include "controls/pulDialogs.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulThread.h"
#include "controls/pulVclUtils.h"

#include <QCoreApplication>

namespace {

struct TApplicationState {
  TApplicationExceptionEvent OnException;
  bool Terminated = false;
  bool TerminateQuery = false;
  TThreadExceptionProc PreviousThreadProc;
  bool Installed = false;
};

TApplicationState& State() {
  static TApplicationState state;
  return state;
}

void ShowApplicationException(const void* Sender, std::exception_ptr E) {
  try {
    if (State().OnException)
      State().OnException(Sender, E);
    else
      ShowExceptionMessage(E, "");
  } catch (...) {
    // The handler of last resort must not throw into the message loop.
  }
}

} // namespace

std::string ApplicationTitle() { return QCoreApplication::applicationName().toStdString(); }

void SetApplicationTitle(const std::string& Title) {
  QCoreApplication::setApplicationName(QString::fromStdString(Title));
}

void SetOnApplicationException(TApplicationExceptionEvent Handler) { State().OnException = std::move(Handler); }

void ApplicationHandleCurrentException() { ApplicationHandleException(nullptr, std::current_exception()); }

bool ApplicationTerminated() { return State().Terminated; }
void SetApplicationTerminated(bool Value) { State().Terminated = Value; }

bool QueryTerminateApplication() {
  auto& s = State();
  if (s.TerminateQuery) return false;  // a window asked meanwhile tried to end the program again
  s.TerminateQuery = true;
  bool Agreed = false;
  try {
    Agreed = CallTerminateProcs();
  } catch (...) {
    s.TerminateQuery = false;
    throw;
  }
  s.TerminateQuery = false;
  return Agreed;
}

bool TerminateApplication() {
  if (!QueryTerminateApplication()) return false;
  State().Terminated = true;
  QuitApplication();
  return true;
}

bool ApplicationTerminateQuery() { return State().TerminateQuery; }

void InstallApplication() {
  auto& s = State();
  if (s.Installed) return;
  s.Installed = true;
  SetApplicationExceptionHandler(ShowApplicationException);
  // Exceptions that end a worker thread reach the main thread's handler.
  s.PreviousThreadProc =
      SetThreadExceptionProc([](TpulThread* Thread, std::exception_ptr E) { HandleThreadException(Thread, E); });
}

void UninstallApplication() {
  auto& s = State();
  if (!s.Installed) return;
  s.Installed = false;
  SetThreadExceptionProc(std::move(s.PreviousThreadProc));
  SetApplicationExceptionHandler(nullptr);
}
