// The root of every exception the system raises, and the silent abort.
#pragma once

#include <exception>
#include <string>

// The platform's Exception: a message in UTF-8. Every module derives its own classes from it
// (EpulXMLParseError, EOXDBError, ...), so one catch (const Exception&) sees them all.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }

private:
  std::string FMessage;
};

// The library's own errors share one base so callers can tell them from the platform's.
class EpulError : public Exception {
public:
  using Exception::Exception;
};

// The silent abort: handlers pass it on without showing a message.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// The platform's common error classes.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
class ERangeError : public Exception {
public:
  using Exception::Exception;
};
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
// Input that breaks a binary layout (a truncated or malformed buffer).
class EpulFormatError : public EpulError {
public:
  using EpulError::EpulError;
};

[[noreturn]] void Abort();
