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

// Installs the application's exception handler and the worker-thread exception route.
void InstallApplication();
void UninstallApplication();
