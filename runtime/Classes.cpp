#include "Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "pulStrUtils.h"

TComponent::TComponent(TComponent* Owner) {
  if (Owner) Owner->InsertComponent(this);
}

TComponent::~TComponent() {
  NotifyFree();
  // Owned components go first, the last created first.
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    FComponents.pop_back();
    C->FOwner = nullptr;
    delete C;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* Component) {
  if (!Component->FName.empty() && FindComponent(Component->FName))
    throw EComponentError("Компонент с именем " + Component->FName + " уже существует");
  FComponents.push_back(Component);
  Component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* Component) {
  auto It = std::find(FComponents.begin(), FComponents.end(), Component);
  if (It != FComponents.end()) FComponents.erase(It);
  Component->FOwner = nullptr;
}

void TComponent::SetName(const std::string& Name) {
  if (Name == FName) return;
  if (FOwner && !Name.empty()) {
    TComponent* Other = FOwner->FindComponent(Name);
    if (Other && Other != this) throw EComponentError("Компонент с именем " + Name + " уже существует");
  }
  FName = Name;
}

TComponent* TComponent::Components(int32_t Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EComponentError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(std::string_view Name) const {
  if (Name.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (AnsiSameText(C->FName, Name)) return C;
  return nullptr;
}

std::string TComponent::ClassName() const {
  const char* Mangled = typeid(*this).name();
  int Status = 0;
  char* Demangled = abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status);
  std::string Name = Status == 0 && Demangled ? Demangled : Mangled;
  std::free(Demangled);
  // The bare identifier, as the platform gives it: no namespace qualification.
  const size_t Colons = Name.rfind("::");
  return Colons == std::string::npos ? Name : Name.substr(Colons + 2);
}

void TComponent::SetComponentState(TComponentState Flags, bool On) {
  FComponentState = On ? (FComponentState | Flags) : (FComponentState & ~Flags);
}

void TComponent::SetOwner(TComponent* Owner) {
  if (Owner == FOwner) return;
  if (Owner && !FName.empty() && Owner->FindComponent(FName))
    throw EComponentError("Компонент с именем " + FName + " уже существует");
  if (FOwner) FOwner->RemoveComponent(this);
  if (Owner) Owner->InsertComponent(this);
}

void TComponent::NotifyFree() {
  FComponentState |= csDestroying;
  if (FFreeNotified) return;
  FFreeNotified = true;
  // Pointers first, so that a watcher's Notification sees its pointers already cleared.
  while (!FPointers.empty()) {
    TComponentPtrBase* P = FPointers.back();
    FPointers.pop_back();
    P->FComponent = nullptr;
  }
  while (!FFreeNotifies.empty()) {
    TComponent* C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& Back = C->FFreeNotifies;
    Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
    C->Notification(this, opRemove);
  }
  if (FOwner) FOwner->Notification(this, opRemove);
}

void TComponent::FreeNotification(TComponent* Component) {
  if (!Component || Component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Component) == FFreeNotifies.end())
    FFreeNotifies.push_back(Component);
  auto& Back = Component->FFreeNotifies;
  if (std::find(Back.begin(), Back.end(), this) == Back.end()) Back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* Component) {
  if (!Component) return;
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Component), FFreeNotifies.end());
  auto& Back = Component->FFreeNotifies;
  Back.erase(std::remove(Back.begin(), Back.end(), this), Back.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponentPtrBase::Reset(TComponent* Component) {
  if (Component == FComponent) return;
  if (FComponent) {
    auto& List = FComponent->FPointers;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
  FComponent = Component;
  if (Component) {
    if (Component->FFreeNotified) FComponent = nullptr;  // already going away
    else Component->FPointers.push_back(this);
  }
}
