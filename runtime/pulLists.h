// The general list of the library: a growable block of items kept in insertion or key order,
// found by binary search, reachable as a list, a stack and a queue. The typed lists
// (objects, shared strings, inline records) change only the virtual item operations.
#pragma once

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

// The platform's list error: every index, count, capacity and duplicates error of the lists.
class EListError : public Exception {
public:
  using Exception::Exception;
};

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// Keys and items are pointer-sized values; the meaning is the list's (an integer, an object,
// the address of a string, record or variant).
using TpulListCompare = int32_t (*)(const void* ItemKey, const void* Key, void* UserData);
using TpulListGetKey = const void* (*)(const void* Item, void* UserData);
using TpulListTest = std::function<bool(void* Item)>;
using TpulListAction = std::function<void(void* Item)>;

struct TpulListSortOptions {
  TpulListCompare Compare = nullptr;
  TpulListGetKey GetKey = nullptr;
  void* UserData = nullptr;
  TDuplicates Duplicates = dupIgnore;
  bool Sorted = false;
};

// Texts of the list errors.
extern const char* const SListIndexError;      // "Индекс списка вышел за границы (%d)"
extern const char* const SListCountError;      // "Счетчик списка вышел за границы (%d)"
extern const char* const SListCapacityError;   // "Размер списка вышел за границы (%d)"
extern const char* const SDuplicateString;     // "Список строк не допускает дубликатов"
extern const char* const SFeatureNotSupported; // "Возможность не поддерживается"

// Integers carried as item values.
inline void* IntToItem(int32_t Value) { return reinterpret_cast<void*>(static_cast<intptr_t>(Value)); }
inline int32_t ItemToInt(const void* Item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Item)); }

class IpulList {
public:
  virtual ~IpulList() = default;
  virtual int32_t GetCapacity() const = 0;
  virtual void SetCapacity(int32_t N) = 0;
  virtual int32_t GetCount() const = 0;
  virtual void SetCount(int32_t N) = 0;
  virtual void* GetItem(int32_t Index) const = 0;
  virtual void SetItem(int32_t Index, void* Item) = 0;
  virtual void** ItemsPointer() const = 0;
  virtual void* Memory() const = 0;
  virtual bool GetSorted() const = 0;
  virtual void SetSorted(bool Value) = 0;
  virtual bool HasSortOptions() const = 0;
  virtual TpulListSortOptions* GetSortOptions() = 0;
  virtual int32_t Add(void* Item) = 0;
  virtual void AddList(const IpulList& List) = 0;
  virtual void AddItems(std::span<void* const> Items) = 0;
  virtual void Assign(const IpulList& List) = 0;
  virtual void Clear() = 0;
  virtual void RemoveDuplicates() = 0;
  virtual std::shared_ptr<IpulList> Clone() const = 0;
  virtual std::shared_ptr<IpulList> CopyRange(int32_t Index, int32_t N) const = 0;
  virtual void DeleteRange(int32_t Index, int32_t N) = 0;
  virtual bool Equals(const IpulList& List) const = 0;
  virtual bool ItemEquals(int32_t Index, const void* Key) const = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2, int32_t N = 1) = 0;
  virtual void* Extract(int32_t Index) = 0;
  virtual bool FindFrom(const void* Key, int32_t& Index) const = 0;
  virtual bool Find(const void* Key, int32_t& Index) const = 0;
  virtual void* FindItem(const void* Key) const = 0;
  virtual void* First() const = 0;
  virtual void* FindFirstThat(const TpulListTest& Test) const = 0;
  virtual void ForEach(const TpulListAction& Action) const = 0;
  virtual int32_t IndexOf(void* Item) const = 0;
  virtual void Insert(int32_t Index, void* Item) = 0;
  virtual void InsertList(int32_t Index, const IpulList& List) = 0;
  virtual void InsertItems(int32_t Index, std::span<void* const> Items) = 0;
  virtual void* Last() const = 0;
  virtual void* FindLastThat(const TpulListTest& Test) const = 0;
  virtual void MoveRange(int32_t FromIndex, int32_t ToIndex, int32_t N) = 0;
  virtual void Pack() = 0;
  virtual int32_t Remove(void* Item) = 0;
  virtual int32_t RemoveKey(const void* Key) = 0;
  virtual void Sort() = 0;
};

// Last in, first out at the end of the list.
class IpulStack {
public:
  virtual ~IpulStack() = default;
  virtual void Push(void* Item) = 0;
  virtual void* Pop() = 0;
  virtual void* Peek() const = 0;
};

// In at the front, out at the end.
class IpulQueue {
public:
  virtual ~IpulQueue() = default;
  virtual void Enqueue(void* Item) = 0;
  virtual void* Dequeue() = 0;
  virtual void* Peek() const = 0;
};

class TpulList : public IpulQueue, public IpulStack, public IpulList {
public:
  TpulList();
  TpulList(TpulListCompare Compare, TpulListGetKey GetKey, void* UserData, TDuplicates Duplicates, bool Sorted);
  ~TpulList() override;
  TpulList(const TpulList&) = delete;
  TpulList& operator=(const TpulList&) = delete;

  static constexpr int32_t MaxListSize = 0x1FFFFFFF;

  // IpulList
  int32_t GetCapacity() const override { return FCapacity; }
  void SetCapacity(int32_t N) override;
  int32_t GetCount() const override { return FCount; }
  int32_t Count() const { return FCount; }
  void SetCount(int32_t N) override;
  void* GetItem(int32_t Index) const override;
  void SetItem(int32_t Index, void* Item) override;
  void** ItemsPointer() const override;
  void* Memory() const override { return FItems; }
  bool GetSorted() const override { return FSortOptions && FSortOptions->Sorted; }
  void SetSorted(bool Value) override;
  bool HasSortOptions() const override { return FSortOptions != nullptr; }
  TpulListSortOptions* GetSortOptions() override;
  const TpulListSortOptions* SortOptions() const { return FSortOptions.get(); }
  int32_t Add(void* Item) override;
  void AddList(const IpulList& List) override;
  void AddItems(std::span<void* const> Items) override;
  void AddItems(std::initializer_list<void*> Items) { AddItems(std::span<void* const>(Items.begin(), Items.size())); }
  void Assign(const IpulList& List) override;
  void Clear() override;
  void RemoveDuplicates() override;
  std::shared_ptr<IpulList> Clone() const override { return CloneList(); }
  std::shared_ptr<IpulList> CopyRange(int32_t Index, int32_t N) const override { return CopyRangeList(Index, N); }
  std::unique_ptr<TpulList> CloneList() const;
  std::unique_ptr<TpulList> CopyRangeList(int32_t Index, int32_t N) const;
  void DeleteRange(int32_t Index, int32_t N) override;
  bool Equals(const IpulList& List) const override;
  bool ItemEquals(int32_t Index, const void* Key) const override;
  void Exchange(int32_t Index1, int32_t Index2, int32_t N = 1) override;
  void* Extract(int32_t Index) override;
  bool FindFrom(const void* Key, int32_t& Index) const override;
  bool Find(const void* Key, int32_t& Index) const override;
  void* FindItem(const void* Key) const override;
  void* First() const override { return GetItem(0); }
  void* FindFirstThat(const TpulListTest& Test) const override;
  void ForEach(const TpulListAction& Action) const override;
  int32_t IndexOf(void* Item) const override;
  void Insert(int32_t Index, void* Item) override;
  void InsertList(int32_t Index, const IpulList& List) override;
  void InsertItems(int32_t Index, std::span<void* const> Items) override;
  void InsertItems(int32_t Index, std::initializer_list<void*> Items) {
    InsertItems(Index, std::span<void* const>(Items.begin(), Items.size()));
  }
  void* Last() const override { return GetItem(FCount - 1); }
  void* FindLastThat(const TpulListTest& Test) const override;
  void MoveRange(int32_t FromIndex, int32_t ToIndex, int32_t N) override;
  void Pack() override;
  int32_t Remove(void* Item) override;
  int32_t RemoveKey(const void* Key) override;
  void Sort() override;

  // IpulStack, IpulQueue
  void Push(void* Item) override { Insert(FCount, Item); }
  void* Pop() override;
  void* Peek() const override;
  void Enqueue(void* Item) override { Insert(0, Item); }
  void* Dequeue() override { return Pop(); }

  // Raises EListError with Msg, "%d" filled with Data.
  [[noreturn]] static void Error(const char* Msg, int32_t Data);

protected:
  bool InBlock(const void* Item) const {
    auto* p = static_cast<const uint8_t*>(Item);
    return FItems && p >= FItems && p < FItems + ItemsSize(FCapacity);
  }
  // The virtual item operations the typed lists change.
  virtual void InitItems(int32_t Index, int32_t N);
  virtual void FinalizeItems(int32_t Index, int32_t N);
  virtual void MoveItems(int32_t FromIndex, int32_t ToIndex);
  virtual void ExchangeItems(int32_t Index1, int32_t Index2);
  virtual void ExchangeItemRanges(int32_t Index1, int32_t Index2, int32_t N);
  virtual void PutItem(int32_t Index, void* Item);
  virtual void CopyItems(int32_t Index, int32_t N, const void* Source);
  virtual void* ConvertItem(void* Item);
  virtual void InsertItemBlock(int32_t Index, int32_t N, const void* Source);
  virtual int32_t IndexOfItem(void* Item, int32_t StartIndex) const;
  virtual std::unique_ptr<TpulList> NewList() const;
  virtual size_t ItemsSize(int32_t N) const { return sizeof(void*) * static_cast<size_t>(N); }
  virtual void Delete(int32_t Index);
  virtual int32_t CompareItems(const void* ItemKey, const void* Key, void* UserData) const;
  // Places the items First..Last-1 so that Middle comes first (MoveRange); raw bytes by default.
  virtual void RotateItems(int32_t First, int32_t Middle, int32_t Last);
  // Block management: lists of live objects construct every place of their block.
  virtual void* AllocateBlock(int32_t Capacity);
  virtual void RelocateBlock(void* NewBlock, void* OldBlock, int32_t N);
  virtual void FreeBlock(void* Block, int32_t Capacity);

  uint8_t* PlaceAddress(int32_t Index) const { return FItems + ItemsSize(1) * static_cast<size_t>(Index); }
  const void* KeyOf(const void* Item) const;
  int32_t CompareWithKey(int32_t Index, const void* Key) const;
  int32_t CompareKeys(const void* ItemKey, const void* Key) const;
  void CheckIndex(int32_t Index) const;
  void Grow(int32_t Wanted);
  void Shrink();
  void QuickSort(int32_t L, int32_t R);
  // Destructors of derived classes call this so that their own FinalizeItems runs.
  void DestroyItems();

  uint8_t* FItems = nullptr;
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  std::unique_ptr<TpulListSortOptions> FSortOptions;
};

// The root of objects kept by object lists: a virtual destructor and the class name.
class TpulObject {
public:
  virtual ~TpulObject() = default;
  std::string ClassName() const;
};
using TpulCloneObject = TpulObject* (*)(TpulObject* Source);

class TpulObjectList : public TpulList {
public:
  explicit TpulObjectList(bool OwnsObjects = true, TpulCloneObject CloneRoutine = nullptr);
  TpulObjectList(bool OwnsObjects, TpulListCompare Compare, TpulListGetKey GetKey, void* UserData,
                 TDuplicates Duplicates, bool Sorted, TpulCloneObject CloneRoutine = nullptr);
  static std::unique_ptr<TpulObjectList> CreateSorted(bool OwnsObjects, TpulListCompare Compare,
                                                      TpulListGetKey GetKey, void* UserData,
                                                      TDuplicates Duplicates, bool Sorted,
                                                      TpulCloneObject CloneRoutine = nullptr);
  ~TpulObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  TpulCloneObject CloneRoutine() const { return FCloneRoutine; }

  TpulObject* Objects(int32_t Index) const { return static_cast<TpulObject*>(GetItem(Index)); }
  // Adds an object the caller owns: the list takes it only when it stores it (a dupIgnore
  // list that already holds an equal key hands it back freed).
  int32_t AddObject(std::unique_ptr<TpulObject> Object);
  using TpulList::Add;

protected:
  void FinalizeItems(int32_t Index, int32_t N) override;
  void* ConvertItem(void* Item) override;
  void InsertItemBlock(int32_t Index, int32_t N, const void* Source) override;
  std::unique_ptr<TpulList> NewList() const override;
  void Delete(int32_t Index) override;

private:
  bool FOwnsObjects;
  TpulCloneObject FCloneRoutine;
};

// Strings shared by reference: an item is the address of a std::string in a reference-counted
// holder; keys of a string list are addresses of std::string.
class TpulStringList : public TpulList {
public:
  using TpulList::TpulList;
  ~TpulStringList() override;

  std::string GetString(int32_t Index) const;
  void SetString(int32_t Index, const std::string& S);
  const std::string& operator[](int32_t Index) const;
  std::string GetText() const;
  void SetText(const std::string& S);
  int32_t Add(const std::string& S);
  void AddStrings(std::initializer_list<std::string> Items);
  std::string ExtractString(int32_t Index);
  std::string FirstString() const { return GetString(0); }
  std::string LastString() const { return GetString(FCount - 1); }
  int32_t IndexOf(const std::string& S) const;
  void Insert(int32_t Index, const std::string& S);
  int32_t Remove(const std::string& S);
  bool Find(const std::string& Key, int32_t& Index) const { return TpulList::Find(&Key, Index); }
  std::unique_ptr<TpulStringList> CloneStrings() const;

  // The persist interface: the text as bytes (UTF-8 as held).
  void SaveToStream(std::ostream& Stream) const;
  void LoadFromStream(std::istream& Stream);
  void SaveToFile(const std::string& FileName) const;
  void LoadFromFile(const std::string& FileName);

  using TpulList::Add;
  using TpulList::Find;
  using TpulList::IndexOf;
  using TpulList::Insert;
  using TpulList::Remove;

protected:
  void FinalizeItems(int32_t Index, int32_t N) override;
  void PutItem(int32_t Index, void* Item) override;
  void CopyItems(int32_t Index, int32_t N, const void* Source) override;
  std::unique_ptr<TpulList> NewList() const override;
  int32_t CompareItems(const void* ItemKey, const void* Key, void* UserData) const override;
};

// Fixed-size records kept inline in the block; items are record addresses.
class TpulRecordList : public TpulList {
public:
  explicit TpulRecordList(int32_t ElementSize = 4);
  TpulRecordList(int32_t ElementSize, TpulListCompare Compare, TpulListGetKey GetKey, void* UserData,
                 TDuplicates Duplicates, bool Sorted);
  static std::unique_ptr<TpulRecordList> CreateSorted(int32_t ElementSize, TpulListCompare Compare,
                                                      TpulListGetKey GetKey, void* UserData,
                                                      TDuplicates Duplicates, bool Sorted);
  ~TpulRecordList() override;

  int32_t ElementSize() const { return FElementSize; }
  // A record taken from this list's own block is copied first: the block may move.
  int32_t Add(void* Item) override;
  void Insert(int32_t Index, void* Item) override;
  void SetItem(int32_t Index, void* Item) override;
  void** ItemsPointer() const override;
  void* GetItem(int32_t Index) const override;
  void* FindFirstThat(const TpulListTest& Test) const override;
  void ForEach(const TpulListAction& Action) const override;
  void* FindLastThat(const TpulListTest& Test) const override;
  void Pack() override;

protected:
  void InitItems(int32_t Index, int32_t N) override;
  void MoveItems(int32_t FromIndex, int32_t ToIndex) override;
  void ExchangeItems(int32_t Index1, int32_t Index2) override;
  void ExchangeItemRanges(int32_t Index1, int32_t Index2, int32_t N) override;
  void PutItem(int32_t Index, void* Item) override;
  void CopyItems(int32_t Index, int32_t N, const void* Source) override;
  std::unique_ptr<TpulList> NewList() const override;
  size_t ItemsSize(int32_t N) const override { return static_cast<size_t>(FElementSize) * static_cast<size_t>(N); }
  int32_t CompareItems(const void* ItemKey, const void* Key, void* UserData) const override;

private:
  int32_t FElementSize;
};

// Variants kept inline in the block; items are element addresses (const Variant*).
class TpulVariantList : public TpulList {
public:
  using TpulList::TpulList;
  ~TpulVariantList() override;

  Variant GetValue(int32_t Index) const;
  void SetValue(int32_t Index, const Variant& V) { SetItem(Index, const_cast<Variant*>(&V)); }
  const Variant& operator[](int32_t Index) const { return *static_cast<const Variant*>(GetItem(Index)); }
  Variant* Values() const { return reinterpret_cast<Variant*>(FItems); }
  // A one-dimensional variant array 0..Count-1 of copies, and back from any 1-D array.
  Variant GetAsArray() const;
  void SetAsArray(const Variant& V);
  int32_t Add(const Variant& V) { return Add(static_cast<void*>(const_cast<Variant*>(&V))); }
  // A value taken from this list's own block is copied first: the block may move.
  int32_t Add(void* Item) override;
  void Insert(int32_t Index, void* Item) override;
  void SetItem(int32_t Index, void* Item) override;
  void AddValues(std::initializer_list<Variant> Values);
  void Assign(const IpulList& List) override { TpulList::Assign(List); }
  Variant ExtractValue(int32_t Index);
  Variant FirstValue() const { return GetValue(0); }
  Variant LastValue() const { return GetValue(FCount - 1); }
  int32_t IndexOf(const Variant& V) const;
  // An array value is spread: its elements go in one after another.
  void Insert(int32_t Index, const Variant& V);
  void InsertValues(int32_t Index, std::initializer_list<Variant> Values);
  int32_t Remove(const Variant& V);
  bool Find(const Variant& Key, int32_t& Index) const { return TpulList::Find(&Key, Index); }
  // Deletes Null values (Flags bit 1) and Empty values (bit 2), run by run from the end.
  void PackValues(uint32_t Flags);
  std::unique_ptr<TpulVariantList> CloneValues() const;

  bool Equals(const IpulList& List) const override;
  void* GetItem(int32_t Index) const override;
  void* FindFirstThat(const TpulListTest& Test) const override;
  void ForEach(const TpulListAction& Action) const override;
  void* FindLastThat(const TpulListTest& Test) const override;
  void Pack() override { PackValues(1); }

  using TpulList::Add;
  using TpulList::Find;
  using TpulList::IndexOf;
  using TpulList::Insert;
  using TpulList::Remove;

protected:
  void InitItems(int32_t Index, int32_t N) override;
  void FinalizeItems(int32_t Index, int32_t N) override;
  void MoveItems(int32_t FromIndex, int32_t ToIndex) override;
  void ExchangeItems(int32_t Index1, int32_t Index2) override;
  void PutItem(int32_t Index, void* Item) override;
  void CopyItems(int32_t Index, int32_t N, const void* Source) override;
  std::unique_ptr<TpulList> NewList() const override;
  size_t ItemsSize(int32_t N) const override { return sizeof(Variant) * static_cast<size_t>(N); }
  int32_t CompareItems(const void* ItemKey, const void* Key, void* UserData) const override;
  void RotateItems(int32_t First, int32_t Middle, int32_t Last) override;
  void* AllocateBlock(int32_t Capacity) override;
  void RelocateBlock(void* NewBlock, void* OldBlock, int32_t N) override;
  void FreeBlock(void* Block, int32_t Capacity) override;

private:
  Variant& At(int32_t Index) const { return reinterpret_cast<Variant*>(FItems)[Index]; }
};

// Ready compare routines for common key kinds.
int32_t CompareIntegers(const void* A, const void* B, void* UserData);
int32_t CompareLeadingIntegers(const void* A, const void* B, void* UserData);
int32_t ComparePointers(const void* A, const void* B, void* UserData);
int32_t CompareLeadingCardinals(const void* A, const void* B, void* UserData);
int32_t CompareInt64Values(const void* A, const void* B, void* UserData);
int32_t CompareTextItems(const void* A, const void* B, void* UserData);      // const std::string*
int32_t AnsiCompareTextItems(const void* A, const void* B, void* UserData);  // const std::string*
int32_t CompareDoubles(const void* A, const void* B, void* UserData);
int32_t CompareGUIDItems(const void* A, const void* B, void* UserData);      // 16-byte GUID records
// Empty and Null before every value, arrays of equal bounds element by element (const Variant*).
int32_t CompareVariants(const void* A, const void* B, void* UserData);

// Case-insensitive comparison of UTF-8 texts by the user's letters (Latin and Cyrillic):
// negative, 0 or positive.
int32_t pulCompareTextIgnoreCase(const std::string& A, const std::string& B);
// The lower-case partner of a letter (Latin, Latin-1, Cyrillic); other characters unchanged.
char32_t pulFoldCase(char32_t C);
