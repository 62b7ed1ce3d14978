// Component helpers (unique and default names, display names, references between components),
// the standard "not implemented" family of errors, and the design-environment hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/Classes.h"

std::string MakeUniqueComponentName(const TComponent* Owner, const std::string& BaseName);
// The class name without its first letter, "1", made unique among the owner's components.
std::string MakeDefaultComponentName(const TComponent* Component);
// The name (the class name when unnamed); WithOwner puts "Owner." in front ("%s.%s").
std::string GetComponentDisplayName(const TComponent* Component, bool WithOwner);
bool SplitAtFirstDot(std::string_view Text, std::string& Head, std::string& Tail);
bool IsOwnedBy(const TComponent* Component, const TComponent* Owner);
// The name of Component as seen from the owner of Root ("Frame.Button", "Owner", ...).
std::string GetComponentReference(const TComponent* Root, const TComponent* Component);

[[noreturn]] void RaiseNotImplemented();          // "Возможность не реализована"
[[noreturn]] void RaiseNotSupported();            // "Возможность не поддерживается"
[[noreturn]] void RaiseInvalidParameterValue();   // "Неверное значение параметра"
[[noreturn]] void RaiseReadOnlyProperty();        // "Свойство только для чтения"

// Hooks that only a design environment installs; the program installs none.
struct TpulDesignHooks {
  std::function<TComponent*(const std::string& GlobalName)> FindGlobalComponent;
  std::function<bool(const std::string& GlobalName)> IsGlobalName;
  std::function<bool(const std::string& Text)> ReportDiagnostic;
};
TpulDesignHooks& DesignHooks();
TComponent* FindGlobalComponentByName(const std::string& GlobalName);  // nullptr without a hook
bool IsGlobalComponentName(const std::string& GlobalName);             // false without a hook
bool ReportDesignDiagnostic(const std::string& Text);                  // false without a hook

// True, unless Component is being designed (not loading, destroying or fixing up) and Property
// refers to a component that is not being destroyed: then the diagnostic "%s.%s := nil !!?"
// is reported and its answer returned.
bool CheckNilComponentProperty(const TComponent* Component, const TComponent* Property,
                               const std::string& PropertyName);

// The names other subsystems use for the same routines.
inline std::string DefaultComponentName(const TComponent* Component) { return MakeDefaultComponentName(Component); }
[[noreturn]] inline void RaiseUnexpectedFailure() { RaiseInvalidParameterValue(); }
