/*
 * Keeps trees of named components, tells others when one is freed, and keeps ordered lists of
 * owned items. An owner's list and each member's FOwner are two halves of one link, so they change
 * together in InsertComponent and RemoveComponent. Watching is also stored on both sides, which
 * lets either component die first. A dying component tells its watchers, frees what it owns and
 * only then leaves its owner. Changes to a collection end in Changed, which stays silent inside an
 * update bracket.
 */
#include "runtime/Classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "runtime/pulStrUtils.h"

TComponent::TComponent(TComponent* Owner) {
  if (Owner) Owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Does nothing more if a derived destructor has already called it.
  NotifyFree();
  // Owned components go first, the last created first.
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    FComponents.pop_back();
    // Without an owner the child neither notifies this component nor tries to take itself off the
    // list being emptied.
    C->FOwner = nullptr;
    delete C;
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* Component) {
  // Checked before anything changes, so a refused component is on no new list. An earlier owner is
  // not left here; SetOwner does that first.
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
    // A change of case alone finds the component itself, which is allowed: "main" may become
    // "Main".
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
  // Unnamed components are never found, so an owner can hold many of them.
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
  // The demangled text is allocated with malloc and has been copied by now; free accepts null.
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
  // Checked before leaving the old owner, so a refused move leaves the component where it was.
  if (Owner && !FName.empty() && Owner->FindComponent(FName))
    throw EComponentError("Компонент с именем " + FName + " уже существует");
  if (FOwner) FOwner->RemoveComponent(this);
  if (Owner) Owner->InsertComponent(this);
}

void TComponent::NotifyFree() {
  FComponentState |= csDestroying;
  if (FFreeNotified) return;
  // Set before the callbacks run, so a nested call returns at once and a pointer aimed here stays
  // null.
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
    // The link back goes before the call, so the watcher keeps no pointer to a component about to
    // vanish.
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
  // Stored on both sides, each at most once, so a repeated request changes nothing.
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
    // Its pointer list has already been emptied, so nobody would clear this pointer later.
    if (Component->FFreeNotified) FComponent = nullptr;  // already going away
    else Component->FPointers.push_back(this);
  }
}

// ---- collections ------------------------------------------------------------------------------

int32_t TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TCollection::~TCollection() {
  // An item that asks for its Index while being destroyed then gets -1 and does not search a list
  // that is going away.
  for (auto& Item : FItems) Item->FCollection = nullptr;
}

TCollectionItem* TCollection::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EComponentError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

TCollectionItem* TCollection::Add(std::unique_ptr<TCollectionItem> Item) {
  Item->FCollection = this;
  FItems.push_back(std::move(Item));
  Changed();
  return FItems.back().get();
}

void TCollection::Delete(int32_t Index) {
  Items(Index);  // checks the index
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

int32_t TCollection::IndexOf(const TCollectionItem* Item) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == Item) return static_cast<int32_t>(I);
  return -1;
}

void TCollection::EndUpdate() {
  // Begin, Begin, End, End counts 1, 2, 1, 0 and notifies once, at 0. An End without a Begin is
  // ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::SetOrder(std::vector<TCollectionItem*> Items) {
  if (Items.size() != FItems.size()) throw EComponentError("Новый порядок элементов не совпадает с коллекцией");
  std::vector<std::unique_ptr<TCollectionItem>> Ordered;
  Ordered.reserve(FItems.size());
  for (TCollectionItem* P : Items) {
    auto It = std::find_if(FItems.begin(), FItems.end(), [P](const auto& Own) { return Own.get() == P; });
    if (It == FItems.end() || !*It) throw EComponentError("Новый порядок элементов не совпадает с коллекцией");
    Ordered.push_back(std::move(*It));
  }
  FItems = std::move(Ordered);
  Changed();
}

void TCollection::Update(TCollectionItem* Item) {
  if (OnUpdate) OnUpdate(this, Item);
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}
