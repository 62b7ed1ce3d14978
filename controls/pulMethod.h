// Method values: an object and one of its member functions (or a plain routine), comparable like
// the platform's method pointers, so that queued calls and registered handlers can be found and
// removed again by the same method.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

template <class Sig>
class TpulMethod;

template <class R, class... A>
class TpulMethod<R(A...)> {
public:
  TpulMethod() = default;

  // Obj's member function; when Obj is a QObject the method dies with it (see Component()).
  template <class T>
  static TpulMethod Of(T* Obj, R (T::*Member)(A...)) {
    static_assert(sizeof(Member) <= sizeof(FCode), "member pointer too large");
    TpulMethod m;
    m.FObject = Obj;
    std::memcpy(m.FCode.data(), &Member, sizeof(Member));
    m.FCall = [Obj, Member](A... args) -> R { return (Obj->*Member)(std::forward<A>(args)...); };
    if constexpr (std::is_base_of_v<QObject, T>) {
      m.FComponent = Obj;
      m.FTracked = true;
    }
    return m;
  }

  // A plain routine: the method's object is empty.
  static TpulMethod Of(R (*Proc)(A...)) {
    TpulMethod m;
    std::memcpy(m.FCode.data(), &Proc, sizeof(Proc));
    m.FCall = Proc;
    return m;
  }

  // Any callable, identified by Tag (and Context, which it dies with when given).
  static TpulMethod Bind(QObject* Context, const void* Tag, std::function<R(A...)> Call) {
    TpulMethod m;
    m.FObject = Context;
    std::memcpy(m.FCode.data(), &Tag, sizeof(Tag));
    m.FCall = std::move(Call);
    if (Context) {
      m.FComponent = Context;
      m.FTracked = true;
    }
    return m;
  }

  explicit operator bool() const { return static_cast<bool>(FCall); }
  R operator()(A... args) const { return FCall(std::forward<A>(args)...); }

  // Same code and same object, like the platform's method comparison.
  bool SameMethod(const TpulMethod& Other) const { return FObject == Other.FObject && FCode == Other.FCode; }
  const void* Object() const { return FObject; }
  // True when the method's object was a QObject that has since been freed.
  bool IsDead() const { return FTracked && FComponent.isNull(); }
  QObject* Component() const { return FComponent.data(); }

private:
  const void* FObject = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> FCode{};
  std::function<R(A...)> FCall;
  QPointer<QObject> FComponent;
  bool FTracked = false;
};

// The platform's notify event: the method receives the sender.
using TNotifyMethod = TpulMethod<void(QObject* Sender)>;

// The platform's notify event as an event property (OnCreate, OnChange, ...).
using TNotifyEvent = std::function<void(QObject* Sender)>;
