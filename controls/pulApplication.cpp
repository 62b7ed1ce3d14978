#include "controls/pulApplication.h"

#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulExcepts.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulThread.h"
#include "controls/pulVclUtils.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

struct TApplicationState {
  TApplicationExceptionEvent OnException;
  bool Terminated = false;
  bool TerminateQuery = false;
  TThreadExceptionProc PreviousThreadProc;
  bool Installed = false;
  bool Quiet = false;
  int Showing = 0;  // boxes of the handler now on the screen
  int Count = 0;
};

TApplicationState& State() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static TApplicationState& state = *new TApplicationState;
  return state;
}

void WriteException(std::exception_ptr E) {
  try {
    std::fprintf(stderr, "%s\n", GetExceptionText(E).c_str());
  } catch (...) {
    std::fprintf(stderr, "unknown exception\n");
  }
}

void ShowApplicationException(const void* Sender, std::exception_ptr E) {
  auto& s = State();
  ++s.Count;
  // One box at a time: an error raised by the box itself, or by an event its loop serves (a timer
  // that keeps failing), is written instead of stacking boxes without end.
  if (s.Quiet || s.Showing > 0 || !QCoreApplication::instance()) {
    WriteException(E);
    return;
  }
  ++s.Showing;
  try {
    if (s.OnException)
      s.OnException(Sender, E);
    else
      ShowExceptionMessage(E, "");
  } catch (...) {
    // The handler of last resort must not throw into the message loop.
    WriteException(std::current_exception());
  }
  --s.Showing;
}

} // namespace

TpulApplication::TpulApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TpulApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    HandleEventLoopException(Receiver, std::current_exception());
    // The event is done with: nothing else is to act on it.
    return true;
  }
}

void HandleEventLoopException(const void* Sender, std::exception_ptr E) {
  try {
    if (HasApplicationExceptionHandler())
      ApplicationHandleException(Sender, E);
    else
      try {
        std::rethrow_exception(E);
      } catch (const EAbort&) {
      } catch (...) {
        WriteException(E);
      }
  } catch (...) {
    WriteException(std::current_exception());
  }
}

void SetApplicationExceptionsQuiet(bool Quiet) { State().Quiet = Quiet; }
bool ApplicationExceptionsQuiet() { return State().Quiet; }
int ApplicationExceptionCount() { return State().Count; }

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
