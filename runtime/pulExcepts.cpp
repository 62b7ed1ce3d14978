/*
 * Keeps a process-wide list of exception handlers, ordered with subclasses before their bases, and
 * offers exceptions to it. TpulExceptionClass supplies the class tests behind that order and the
 * match at dispatch. ReraiseWithMessage goes to the registry first and, when no handler takes the
 * exception, builds the wrapped text and throws. The list is guarded by a mutex, but handlers run
 * on a copy taken under it.
 */
#include "runtime/pulExcepts.h"

#include "runtime/pulExceptions.h"

#include <algorithm>
#include <mutex>
#include <vector>

bool TpulExceptionClass::operator==(const TpulExceptionClass& Other) const {
  if (!FType || !Other.FType) return FType == Other.FType;
  return *FType == *Other.FType;
}

bool TpulExceptionClass::InheritsFrom(const TpulExceptionClass& Base) const {
  if (!FType || !Base.FType) return false;
  if (*this == Base) return true;
  // Throws a null pointer of this class and asks whether Base's pointer handler catches it, which
  // settles inheritance without creating an exception object.
  return Base.FCatchesPointer(FThrowPointer);
}

void TpulExceptionClass::Raise(const std::string& Message) const {
  // FRaise is null for an empty class value and for a class that cannot be built from a string;
  // the line below covers both.
  if (FRaise) FRaise(Message);
  throw Exception(Message);
}

// Zero also stands for unrelated classes, so "equal" is not transitive: an X unrelated to both
// ties with a base and with its subclass, yet those two are ordered.
int CompareExceptionHandlerClasses(const TpulExceptionClass& A, const TpulExceptionClass& B) {
  if (A == B) return 0;
  if (A.InheritsFrom(B)) return -1;
  if (B.InheritsFrom(A)) return 1;
  return 0;
}

namespace {

struct THandlerEntry {
  TpulExceptionClass Class;
  TpulExceptionHandler Handler;
};

struct THandlerRegistry {
  std::mutex Lock;
  std::vector<THandlerEntry> Entries;
};

THandlerRegistry& HandlerRegistry() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static THandlerRegistry& registry = *new THandlerRegistry;
  return registry;
}

void Call(const TpulExceptionHandler& H, const std::exception& E, bool& Handled, const std::string& Fmt,
          bool FromReraise) {
  if (H.Code)
    H.Code(H.Data, E, Handled, Fmt, FromReraise);
  else if (H.Routine)
    H.Routine(E, Handled, Fmt, FromReraise);
}

// Trailing blanks, control characters and the marks ! - . : ; ? go before the text is wrapped.
std::string StripTrailingMarks(std::string Text) {
  static const std::string marks = "!-.:;?";
  while (!Text.empty()) {
    unsigned char c = static_cast<unsigned char>(Text.back());
    // The unsigned value keeps UTF-8 bytes above 0x7F, which a signed char would place below the
    // blank.
    if (c <= ' ' || marks.find(static_cast<char>(c)) != std::string::npos)
      Text.pop_back();
    else
      break;
  }
  return Text;
}

// "Error: %s (100%%)" with "No file" gives "Error: No file (100%)". A second %s and a lone % are
// copied as they stand; a format without %s leaves Text out.
std::string FormatWithText(const std::string& Format, const std::string& Text) {
  std::string result;
  bool used = false;
  for (size_t i = 0; i < Format.size(); ++i) {
    if (Format[i] == '%' && i + 1 < Format.size()) {
      if (Format[i + 1] == '%') {
        result += '%';
        ++i;
        continue;
      }
      if (Format[i + 1] == 's' && !used) {
        result += Text;
        used = true;
        ++i;
        continue;
      }
    }
    result += Format[i];
  }
  return result;
}

} // namespace

void RegisterExceptionHandler(const TpulExceptionClass& ExceptionClass, const TpulExceptionHandler& Handler) {
  if (!ExceptionClass) return;
  auto& r = HandlerRegistry();
  std::lock_guard guard(r.Lock);
  for (auto& e : r.Entries)
    if (e.Class == ExceptionClass) return;
  // Before the first entry of a base class, so that subclasses are offered an exception first.
  auto pos = std::find_if(r.Entries.begin(), r.Entries.end(),
                          [&](const THandlerEntry& e) { return ExceptionClass.InheritsFrom(e.Class); });
  // With Exception registered, EStreamError goes in front of it, and a later EReadError in front
  // of both. A class with no base in the list goes to the end.
  r.Entries.insert(pos, {ExceptionClass, Handler});
}

void RegisterExceptionHandlerProc(const TpulExceptionClass& ExceptionClass, TpulExceptionHandlerRoutine Routine) {
  RegisterExceptionHandler(ExceptionClass, {nullptr, nullptr, Routine});
}

// Entries match when code, data and routine are all equal. Data is a plain pointer, so an object
// must unregister before it is destroyed.
void UnregisterExceptionHandler(const TpulExceptionHandler& Handler) {
  auto& r = HandlerRegistry();
  std::lock_guard guard(r.Lock);
  std::erase_if(r.Entries, [&](const THandlerEntry& e) { return e.Handler == Handler; });
}

void UnregisterExceptionHandlerProc(TpulExceptionHandlerRoutine Routine) {
  UnregisterExceptionHandler({nullptr, nullptr, Routine});
}

void FinalizeExceptionHandlers() {
  auto& r = HandlerRegistry();
  std::lock_guard guard(r.Lock);
  r.Entries.clear();
}

bool HandleRegisteredException(std::exception_ptr E, bool FromReraise, const std::string& MessageFormat) {
  if (!E) return false;
  std::vector<THandlerEntry> entries;
  {
    auto& r = HandlerRegistry();
    std::lock_guard guard(r.Lock);
    // Handlers may register or unregister while they run, which would deadlock on this
    // non-recursive mutex if it were still held. A handler removed meanwhile can still be called
    // from the copy.
    entries = r.Entries;
  }
  if (entries.empty()) return false;
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& ex) {
    for (auto& e : entries) {
      if (!e.Class.IsInstance(ex)) continue;
      bool handled = false;
      // An exception thrown by a handler leaves the function, because the catch (...) below
      // belongs to the same try and does not cover this block.
      Call(e.Handler, ex, handled, MessageFormat, FromReraise);
      if (handled) return true;
    }
  } catch (...) {
  }
  return false;
}

std::string GetExceptionText(std::exception_ptr E) {
  if (!E) return {};
  try {
    std::rethrow_exception(E);
  } catch (const Exception& ex) {
    return ex.Message();
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
  }
  return "Unknown exception";
}

void ReraiseWithMessage(std::exception_ptr E, const std::string& MessageFormat,
                        const TpulExceptionClass& ExceptionClass) {
  if (!E) return;
  if (HandleRegisteredException(E, true, MessageFormat)) return;
  bool isAbort = false;
  Exception* own = nullptr;
  try {
    // Rethrown just to learn its class. EAbort has to be caught before its base Exception, or
    // aborts would get wrapped too.
    std::rethrow_exception(E);
  } catch (EAbort&) {
    isAbort = true;
  } catch (Exception& ex) {
    own = &ex; // the object stays alive: E holds it
  } catch (...) {
  }
  if (isAbort || (MessageFormat.empty() && !ExceptionClass)) std::rethrow_exception(E);
  // "Cannot save: %s" with the message "Disk full." gives "Cannot save: Disk full".
  std::string text = FormatWithText(MessageFormat, StripTrailingMarks(GetExceptionText(E)));
  if (ExceptionClass) ExceptionClass.Raise(text);
  if (own) {
    // The exception's own class: the same object goes on with the wrapped text.
    own->SetMessage(text);
    std::rethrow_exception(E);
  }
  // Reached for exceptions that do not derive from Exception; their original type is lost here.
  throw Exception(text);
}
