/*
 * Keeps one process-wide map from upper-cased class name to factory, with a mutex held around each
 * access. Registration fills it, and creation looks up the name, checks the base type and runs the
 * factory.
 */
#include "runtime/pulClassRegistry.h"

#include <map>
#include <mutex>

#include "runtime/pulStrUtils.h"

namespace {

struct TClassEntry {
  std::string Name;
  const std::type_info* Base;
  TpulClassFactory Factory;
};

struct TClassRegistryState {
  std::mutex Lock;
  std::map<std::string, TClassEntry> Entries;  // by upper-case name
};

TClassRegistryState& ClassRegistry() {
  // Built on the first call, so registrations made during static initialisation find it ready.
  static TClassRegistryState R;
  return R;
}

}  // namespace

void RegisterClassFactory(const std::string& Name, const std::type_info& Base, TpulClassFactory Factory) {
  auto& R = ClassRegistry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  R.Entries[AnsiUpperCase(Name)] = TClassEntry{Name, &Base, std::move(Factory)};
}

void UnregisterClassFactory(const std::string& Name) {
  auto& R = ClassRegistry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  R.Entries.erase(AnsiUpperCase(Name));
}

bool IsClassRegistered(const std::string& Name) { return !RegisteredClassName(Name).empty(); }

std::string RegisteredClassName(const std::string& Name) {
  auto& R = ClassRegistry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  auto It = R.Entries.find(AnsiUpperCase(Name));
  return It == R.Entries.end() ? std::string() : It->second.Name;
}

void* CreateRegisteredInstance(const std::string& Name, const std::type_info& Base, void* Owner) {
  TpulClassFactory Factory;
  {
    auto& R = ClassRegistry();
    std::lock_guard<std::mutex> Guard(R.Lock);
    auto It = R.Entries.find(AnsiUpperCase(Name));
    if (It == R.Entries.end() || *It->second.Base != Base) return nullptr;
    // The factory is copied out and run after the lock is released, because the mutex is not
    // recursive and a factory may itself use the registry.
    Factory = It->second.Factory;
  }
  return Factory(Owner);
}
