// The application object's services that the platform's TApplication gave the library: the
// title, the display of exceptions that reach the application's exception handler (the runtime's
// ApplicationHandleException, pulMainThread.h), and the terminated flag.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

// The program's application object. Whatever an event handler, a slot, a timer, a queued call or a
// paint throws is caught at the event that raised it and handed to the application's exception
// handler (ApplicationHandleException): the error is shown, and the loop goes on with every window
// as it was. Nothing thrown there leaves the event loop.
class TpulApplication : public QApplication {
public:
  TpulApplication(int& argc, char** argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Hands an exception that reached the event loop to the application's handler; without one (a
// tool) or while errors are quiet, its text goes to the standard error.
void HandleEventLoopException(const void* Sender, std::exception_ptr E);

// The program's title (captions of custom message boxes and of exception messages).
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& Title);

// Replaces the display of exceptions that reach the application's handler (default:
// ShowExceptionMessage); empty restores the default.
using TApplicationExceptionEvent = std::function<void(const void* Sender, std::exception_ptr E)>;
void SetOnApplicationException(TApplicationExceptionEvent Handler);
// Hands the exception being handled to the application's handler (use inside a catch block).
void ApplicationHandleCurrentException();

// Quiet: exceptions that reach the application's handler are written to the standard error and
// no box is shown (the display is gone, the program is ending at once).
void SetApplicationExceptionsQuiet(bool Quiet);
bool ApplicationExceptionsQuiet();
// How many exceptions the application's handler has taken so far (shown or written).
int ApplicationExceptionCount();

// Set while the program is closing; message boxes still show then (ShowExceptionMessage).
bool ApplicationTerminated();
void SetApplicationTerminated(bool Value);

// Asks every terminate procedure (pulSysUtils.h) whether the program may end now; True when all
// agree.
bool QueryTerminateApplication();
// Ends the program's main loop once every terminate procedure agrees; one that refuses keeps the
// program running. True when the end was queued.
bool TerminateApplication();
// True while the terminate procedures are asked: the program's end is already decided, so windows
// asked now only ask about what they hold (unsaved documents).
bool ApplicationTerminateQuery();

// Installs the application's exception handler and the worker-thread exception route.
void InstallApplication();
void UninstallApplication();
