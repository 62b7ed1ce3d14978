// The program's class registry: classes registered by name (frames, dialogs, data modules,
// application items) and created again from that name, as form resources and the application
// tree name them. Names are compared without regard to case. Each entry keeps the base type it
// was registered under, so a caller asking for another base finds nothing.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "runtime/pulExceptions.h"

using TpulClassFactory = std::function<void*(void* Owner)>;

class EClassNotFound : public Exception {
public:
  using Exception::Exception;
};

// Registers (or replaces) Name; the factory receives the owner as the base's owner pointer.
void RegisterClassFactory(const std::string& Name, const std::type_info& Base, TpulClassFactory Factory);
void UnregisterClassFactory(const std::string& Name);
bool IsClassRegistered(const std::string& Name);
// The registered spelling of Name; empty when not registered.
std::string RegisteredClassName(const std::string& Name);
// Creates an instance; nullptr when Name is not registered under Base.
void* CreateRegisteredInstance(const std::string& Name, const std::type_info& Base, void* Owner);

// T registered under Base; T's constructor takes the owner (OwnerT*).
template <class T, class Base, class OwnerT>
void RegisterClass(const std::string& Name) {
  RegisterClassFactory(Name, typeid(Base),
                       [](void* Owner) -> void* { return static_cast<Base*>(new T(static_cast<OwnerT*>(Owner))); });
}

template <class Base, class OwnerT>
Base* CreateRegisteredClass(const std::string& Name, OwnerT* Owner) {
  return static_cast<Base*>(CreateRegisteredInstance(Name, typeid(Base), static_cast<void*>(Owner)));
}
