#include "runtime/pulRtlUtils.h"

std::string MakeUniqueComponentName(const TComponent* Owner, const std::string& BaseName) {
  if (!Owner || !Owner->FindComponent(BaseName)) return BaseName;
  for (int32_t N = 2;; ++N) {
    std::string Name = BaseName + std::to_string(N);
    if (!Owner->FindComponent(Name)) return Name;
  }
}

std::string MakeDefaultComponentName(const TComponent* Component) {
  const std::string Class = Component->ClassName();
  return MakeUniqueComponentName(Component->Owner(), (Class.empty() ? Class : Class.substr(1)) + "1");
}

std::string GetComponentDisplayName(const TComponent* Component, bool WithOwner) {
  std::string Name = Component->Name().empty() ? Component->ClassName() : Component->Name();
  if (WithOwner && Component->Owner() && !(Component->ComponentState() & csDesignInstance)) {
    const std::string OwnerClass = Component->Owner()->ClassName();
    Name = (OwnerClass.empty() ? OwnerClass : OwnerClass.substr(1)) + "." + Name;
  }
  return Name;
}

bool SplitAtFirstDot(std::string_view Text, std::string& Head, std::string& Tail) {
  const size_t Dot = Text.find('.');
  if (Dot == std::string_view::npos) {
    Head.clear();
    Tail = std::string(Text);
    return false;
  }
  Head = std::string(Text.substr(0, Dot));
  Tail = std::string(Text.substr(Dot + 1));
  return true;
}

bool IsOwnedBy(const TComponent* Component, const TComponent* Owner) {
  for (const TComponent* C = Component; C; C = C->Owner())
    if (C == Owner) return true;
  return false;
}

std::string GetComponentReference(const TComponent* Root, const TComponent* Component) {
  if (!Component) return std::string();
  const TComponent* R = Root ? Root->Owner() : nullptr;
  if (Component->Owner() == R) return Component->Name();
  if (Component == R) return "Owner";
  const TComponent* Owner = Component->Owner();
  if (!Component->Name().empty() && Owner && !Owner->Name().empty()) {
    if (IsOwnedBy(Owner, R)) return GetComponentReference(Root, Owner) + "." + Component->Name();
    return Owner->Name() + "." + Component->Name();
  }
  if (!Component->Name().empty()) return Component->Name() + ".Owner";
  return std::string();
}

void RaiseNotImplemented() { throw Exception("Возможность не реализована"); }
void RaiseNotSupported() { throw Exception("Возможность не поддерживается"); }
void RaiseInvalidParameterValue() { throw Exception("Неверное значение параметра"); }
void RaiseReadOnlyProperty() { throw Exception("Свойство только для чтения"); }

TpulDesignHooks& DesignHooks() {
  static TpulDesignHooks Hooks;
  return Hooks;
}

TComponent* FindGlobalComponentByName(const std::string& GlobalName) {
  return DesignHooks().FindGlobalComponent ? DesignHooks().FindGlobalComponent(GlobalName) : nullptr;
}

bool IsGlobalComponentName(const std::string& GlobalName) {
  return DesignHooks().IsGlobalName ? DesignHooks().IsGlobalName(GlobalName) : false;
}

bool ReportDesignDiagnostic(const std::string& Text) {
  return DesignHooks().ReportDiagnostic ? DesignHooks().ReportDiagnostic(Text) : false;
}

bool CheckNilComponentProperty(const TComponent* Component, const TComponent* Property, const std::string& PropertyName) {
  if (!Component || !Property) return true;
  const TComponentState S = Component->ComponentState();
  if (!(S & csDesigning) || (S & (csLoading | csDestroying | csFixups))) return true;
  if (Property->ComponentState() & csDestroying) return true;
  return ReportDesignDiagnostic(GetComponentDisplayName(Component, true) + "." + PropertyName + " := nil !!?");
}
