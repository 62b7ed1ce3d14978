// The platform's non-visual component: a named object with an owner that owns and frees the
// components created with it as their owner. Data modules, datasets, connections and other
// non-visual parts derive from it; the visual side keeps Qt's object tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pulExceptions.h"

class EComponentError : public Exception {
public:
  using Exception::Exception;
};

// Component state flags.
using TComponentState = uint32_t;
inline constexpr TComponentState csLoading = 0x0001;
inline constexpr TComponentState csReading = 0x0002;
inline constexpr TComponentState csWriting = 0x0004;
inline constexpr TComponentState csDestroying = 0x0008;
inline constexpr TComponentState csDesigning = 0x0010;
inline constexpr TComponentState csAncestor = 0x0020;
inline constexpr TComponentState csUpdating = 0x0040;
inline constexpr TComponentState csFixups = 0x0080;
inline constexpr TComponentState csFreeNotification = 0x0100;
inline constexpr TComponentState csInline = 0x0200;
inline constexpr TComponentState csDesignInstance = 0x0400;

class TComponent;

// A pointer to a component that becomes null when the component is freed (the platform's free
// notification, for holders that are not components themselves).
class TComponentPtrBase {
public:
  TComponentPtrBase() = default;
  TComponentPtrBase(const TComponentPtrBase& Other) = delete;
  TComponentPtrBase& operator=(const TComponentPtrBase&) = delete;
  ~TComponentPtrBase() { Reset(nullptr); }

protected:
  void Reset(TComponent* Component);
  TComponent* FComponent = nullptr;

private:
  friend class TComponent;
};

template <class T>
class TComponentPtr : public TComponentPtrBase {
public:
  TComponentPtr() = default;
  explicit TComponentPtr(T* Component) { Reset(Component); }
  TComponentPtr(const TComponentPtr& Other) : TComponentPtrBase() { Reset(Other.get()); }
  TComponentPtr& operator=(const TComponentPtr& Other) {
    Reset(Other.get());
    return *this;
  }
  TComponentPtr& operator=(T* Component) {
    Reset(Component);
    return *this;
  }
  T* get() const { return static_cast<T*>(FComponent); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return FComponent != nullptr; }
};

enum TOperation : uint8_t { opInsert, opRemove };

class TComponent {
public:
  // With an owner the component is owned: the owner frees it when the owner is destroyed.
  explicit TComponent(TComponent* Owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return FName; }
  // Names are unique among an owner's components, without regard to case.
  void SetName(const std::string& Name);
  TComponent* Owner() const { return FOwner; }
  int32_t ComponentCount() const { return static_cast<int32_t>(FComponents.size()); }
  TComponent* Components(int32_t Index) const;
  TComponent* FindComponent(std::string_view Name) const;
  // The class name as written in the source ("TgarGridDBTableView").
  virtual std::string ClassName() const;
  TComponentState ComponentState() const { return FComponentState; }
  void SetComponentState(TComponentState Flags, bool On);
  // Moves the component to another owner (nullptr: no owner; the caller then owns it).
  void SetOwner(TComponent* Owner);

  // Asks Component to be told (Notification with opRemove) when this component is freed, and
  // this one when Component is freed; RemoveFreeNotification takes the request back.
  void FreeNotification(TComponent* Component);
  void RemoveFreeNotification(TComponent* Component);
  // Told when a component this one watches (or owns) is freed; the component is still whole as
  // far as its TComponent part goes, so only compare it or read its name.
  virtual void Notification(TComponent* Component, TOperation Operation);
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }

protected:
  // Derived destructors that must tell watchers while they are still whole call this first.
  void NotifyFree();

private:
  friend class TComponentPtrBase;
  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component);
  std::string FName;
  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::vector<TComponentPtrBase*> FPointers;
  TComponentState FComponentState = 0;
  bool FFreeNotified = false;
};

// The platform's collection: an ordered list of items it owns (image combo items, check combo
// items, columns), told of changes in one notice per update bracket.
class TCollection;

class TCollectionItem {
public:
  TCollectionItem() = default;
  virtual ~TCollectionItem() = default;
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;
  TCollection* Collection() const { return FCollection; }
  // The item's position in its collection; -1 without one.
  int32_t Index() const;

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

class TCollection {
public:
  TCollection() = default;
  virtual ~TCollection();
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TCollectionItem* Items(int32_t Index) const;
  // Takes the item over and puts it at the end.
  TCollectionItem* Add(std::unique_ptr<TCollectionItem> Item);
  void Delete(int32_t Index);
  void Clear();
  int32_t IndexOf(const TCollectionItem* Item) const;
  void BeginUpdate() { ++FUpdateCount; }
  // The last end of nested brackets sends one change notice.
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }
  // The items in a new order (a permutation of the present ones).
  void SetOrder(std::vector<TCollectionItem*> Items);

  // Told of a change: the item, or nullptr for the collection as a whole.
  std::function<void(TCollection* Sender, TCollectionItem* Item)> OnUpdate;

protected:
  virtual void Update(TCollectionItem* Item);
  void Changed();

private:
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int32_t FUpdateCount = 0;
};
