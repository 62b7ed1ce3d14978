#include "pulApplication.h"

#include "pulDialogs.h"
#include "pulMainThread.h"

#include <QCoreApplication>

namespace {

struct TApplicationState {
  TApplicationExceptionEvent OnException;
  bool Terminated = false;
};

TApplicationState& State() {
  static TApplicationState state;
  return state;
}

} // namespace

std::string ApplicationTitle() {
  return QCoreApplication::applicationName().toStdString();
}

void SetApplicationTitle(const std::string& Title) {
  QCoreApplication::setApplicationName(QString::fromStdString(Title));
}

void SetOnApplicationException(TApplicationExceptionEvent Handler) { State().OnException = std::move(Handler); }

void ApplicationHandleException(std::exception_ptr E) {
  if (!E) return;
  try {
    if (State().OnException)
      State().OnException(E);
    else
      ShowExceptionMessage(E, "");
  } catch (...) {
    // The handler of last resort must not throw into the message loop.
  }
}

void ApplicationHandleCurrentException() { ApplicationHandleException(std::current_exception()); }

bool ApplicationTerminated() { return State().Terminated; }
void SetApplicationTerminated(bool Value) { State().Terminated = Value; }

void HandleThreadException(std::exception_ptr E) {
  if (IsMainThread())
    ApplicationHandleException(E);
  else
    Synchronize([E] { ApplicationHandleException(E); });
}
