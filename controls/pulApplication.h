// The application object's services that the platform's TApplication gave the library: the
// title, the display of exceptions that reach the application's exception handler (the runtime's
// ApplicationHandleException, pulMainThread.h), and the terminated flag.
#pragma once

#include <exception>
#include <functional>
#include <string>

// The program's title (captions of custom message boxes and of exception messages).
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& Title);

// Replaces the display of exceptions that reach the application's handler (default:
// ShowExceptionMessage); empty restores the default.
using TApplicationExceptionEvent = std::function<void(const void* Sender, std::exception_ptr E)>;
void SetOnApplicationException(TApplicationExceptionEvent Handler);
// Hands the exception being handled to the application's handler (use inside a catch block).
void ApplicationHandleCurrentException();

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
