// The exception handler registry: a module registers a handler for a class of exceptions, and every
// exception of that class (or of a subclass) that reaches the application's exception handler or
// ReraiseWithMessage is offered to it first. Handlers of subclasses are tried before those of
// their bases.
#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

// An exception class as a value: can tell whether an exception is of this class, whether the class
// inherits from another, and raise a new exception of the class with a message.
class TpulExceptionClass {
public:
  TpulExceptionClass() = default;

  // T must derive from std::exception; Raise needs T to be constructible from a std::string.
  template <class T>
  static TpulExceptionClass Of() {
    TpulExceptionClass c;
    c.FType = &typeid(T);
    c.FIsInstance = [](const std::exception& E) { return dynamic_cast<const T*>(&E) != nullptr; };
    c.FThrowPointer = [] { throw static_cast<T*>(nullptr); };
    c.FCatchesPointer = [](void (*Thrower)()) {
      // A handler for T* catches a thrown pointer to any public subclass of T.
      try {
        Thrower();
      } catch (T*) {
        return true;
      } catch (...) {
      }
      return false;
    };
    if constexpr (std::is_constructible_v<T, std::string>)
      c.FRaise = [](const std::string& Message) { throw T(Message); };
    return c;
  }

  explicit operator bool() const { return FType != nullptr; }
  bool operator==(const TpulExceptionClass& Other) const;
  const char* Name() const { return FType ? FType->name() : ""; }
  bool IsInstance(const std::exception& E) const { return FType && FIsInstance(E); }
  // True when this class is Base or one of its subclasses.
  bool InheritsFrom(const TpulExceptionClass& Base) const;
  // Raises a new exception of this class; a class without a text constructor raises Exception.
  [[noreturn]] void Raise(const std::string& Message) const;

private:
  const std::type_info* FType = nullptr;
  bool (*FIsInstance)(const std::exception&) = nullptr;
  void (*FThrowPointer)() = nullptr;
  bool (*FCatchesPointer)(void (*)()) = nullptr;
  void (*FRaise)(const std::string&) = nullptr;
};

// A handler bound to an object (Data may be null for a plain routine). Handled is false on entry;
// MessageFormat is what the caller intends to wrap the exception in (empty from the application's
// handler); FromReraise is true when ReraiseWithMessage asks.
using TpulExceptionHandlerCode = void (*)(void* Data, const std::exception& E, bool& Handled,
                                          const std::string& MessageFormat, bool FromReraise);
using TpulExceptionHandlerRoutine = void (*)(const std::exception& E, bool& Handled,
                                             const std::string& MessageFormat, bool FromReraise);

struct TpulExceptionHandler {
  TpulExceptionHandlerCode Code = nullptr;
  void* Data = nullptr;
  TpulExceptionHandlerRoutine Routine = nullptr; // set instead of Code for a plain routine

  bool operator==(const TpulExceptionHandler&) const = default;

  // A handler calling Object->*Method.
  template <auto Method, class C>
  static TpulExceptionHandler OfMethod(C* Object) {
    return {[](void* D, const std::exception& E, bool& Handled, const std::string& Fmt, bool FromReraise) {
              (static_cast<C*>(D)->*Method)(E, Handled, Fmt, FromReraise);
            },
            Object, nullptr};
  }
};

// Orders classes so that a subclass comes before its bases; unrelated classes compare equal.
int CompareExceptionHandlerClasses(const TpulExceptionClass& A, const TpulExceptionClass& B);

// A second registration for the same class is ignored (the first handler stays).
void RegisterExceptionHandler(const TpulExceptionClass& ExceptionClass, const TpulExceptionHandler& Handler);
void RegisterExceptionHandlerProc(const TpulExceptionClass& ExceptionClass, TpulExceptionHandlerRoutine Routine);
// Removes every registration of Handler, whatever its class.
void UnregisterExceptionHandler(const TpulExceptionHandler& Handler);
void UnregisterExceptionHandlerProc(TpulExceptionHandlerRoutine Routine);
// Empties the registry (at program exit).
void FinalizeExceptionHandlers();

// Offers E to the handlers registered for its class, most derived first, until one sets Handled.
// A handler that raises passes its exception to the caller.
bool HandleRegisteredException(std::exception_ptr E, bool FromReraise = false,
                               const std::string& MessageFormat = {});

// The message of an exception; for objects that are not std::exception a fixed description.
std::string GetExceptionText(std::exception_ptr E);

// Offers E to the registry; when no handler takes it, raises it again with its message wrapped in
// MessageFormat (its one "%s" gets E's message without trailing marks), as an exception of
// ExceptionClass, else of E's own class (for Exception and its subclasses), else of Exception.
// An abort, or a call without format and without class, raises E itself. Returns normally only
// when a registered handler handled E.
void ReraiseWithMessage(std::exception_ptr E, const std::string& MessageFormat,
                        const TpulExceptionClass& ExceptionClass = {});
