// The application object's services that the platform's TApplication gave the library: the
// title, the exception handler every caught-but-unhandled error goes to, and the terminated flag.
#pragma once

#include <exception>
#include <functional>
#include <string>

// The program's title (captions of custom message boxes and of exception messages).
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& Title);

// The application's exception handler: OnApplicationException when set, else the program's
// display of exceptions (ShowExceptionMessage). Never lets an exception escape.
using TApplicationExceptionEvent = std::function<void(std::exception_ptr E)>;
void SetOnApplicationException(TApplicationExceptionEvent Handler);
void ApplicationHandleException(std::exception_ptr E);
// Shorthand for use inside a catch block.
void ApplicationHandleCurrentException();

// Set while the program is closing; message boxes still show then (ShowExceptionMessage).
bool ApplicationTerminated();
void SetApplicationTerminated(bool Value);

// Hands an exception raised in a worker thread to the main thread's exception handler
// (a synchronised call; on the main thread directly).
void HandleThreadException(std::exception_ptr E);
