/*
 * Implements growable lists over one engine, TpulList: a block of FCapacity places whose first
 * FCount are live, with searching, sorting and range editing written once on top of hooks such as
 * PutItem, FinalizeItems, MoveItems and CompareItems. The object, string, record and variant lists
 * replace hooks to add ownership, reference counts, inline records or constructed variants.
 * Comparisons go through KeyOf and CompareKeys, which prefer the routines in the sort options to
 * CompareItems. Derived destructors call DestroyItems themselves, because their hooks are out of
 * reach once the base destructor runs. Growing or shrinking replaces the block, so addresses into
 * it do not last.
 */
#include "runtime/pulLists.h"

#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <typeinfo>
#include <vector>

const char* const SListIndexError = "Индекс списка вышел за границы (%d)";
const char* const SListCountError = "Счетчик списка вышел за границы (%d)";
const char* const SListCapacityError = "Размер списка вышел за границы (%d)";
const char* const SDuplicateString = "Список строк не допускает дубликатов";
const char* const SFeatureNotSupported = "Возможность не поддерживается";

namespace {


// The growth step for a wanted capacity: 4 up to 8, 16 up to 64, else a quarter rounded up to 4.
int32_t GrowDelta(int32_t V) {
  // V is rounded down to a multiple of 4 first: 20 gives 16, and 100 gives 25 rounded up to 28.
  int32_t r = V & ~3;
  if (r <= 8) return 4;
  if (r <= 64) return 16;
  return ((r / 4) + 3) & ~3;
}

// Compares instead of subtracting, so values far apart cannot overflow into the wrong sign.
template <class T> int32_t Sign(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TpulList

TpulList::TpulList() = default;

TpulList::TpulList(TpulListCompare Compare, TpulListGetKey GetKey, void* UserData, TDuplicates Duplicates,
                   bool Sorted)
    : FSortOptions(std::make_unique<TpulListSortOptions>()) {
  FSortOptions->Compare = Compare;
  FSortOptions->GetKey = GetKey;
  FSortOptions->UserData = UserData;
  FSortOptions->Duplicates = Duplicates;
  FSortOptions->Sorted = Sorted;
}

TpulList::~TpulList() { DestroyItems(); }

void TpulList::DestroyItems() {
  // After a derived destructor has cleared the list both fields are zero, so the repeated call
  // from the base destructor does nothing.
  if (FItems || FCount) Clear();
}

// Data takes the place of %d in Msg.
void TpulList::Error(const char* Msg, int32_t Data) { throw EListError(Format(Msg, {Data})); }

void TpulList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= FCount) Error(SListIndexError, Index);
}

void* TpulList::AllocateBlock(int32_t Capacity) {
  size_t bytes = ItemsSize(Capacity);
  // Zeroed memory makes places not yet filled read as null items. At least one byte is requested
  // so that null can only mean failure.
  void* p = std::calloc(bytes ? bytes : 1, 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// Items move as plain bytes and whatever they own moves with them, so the old block is freed
// afterwards without finalizing its items.
void TpulList::RelocateBlock(void* NewBlock, void* OldBlock, int32_t N) {
  if (N > 0) std::memcpy(NewBlock, OldBlock, ItemsSize(N));
}

void TpulList::FreeBlock(void* Block, int32_t) { std::free(Block); }

// Resizes by allocating a new block, moving the live items over and freeing the old block. A
// capacity below FCount first drops the items at the end. The new block is allocated before the
// old one is touched, so a failed allocation leaves the remaining items in place.
void TpulList::SetCapacity(int32_t N) {
  if (N == FCapacity) return;
  if (N < 0 || N > MaxListSize) Error(SListCapacityError, N);
  if (N < FCount) {
    FinalizeItems(N, FCount - N);
    FCount = N;
  }
  uint8_t* block = nullptr;
  if (N > 0) {
    block = static_cast<uint8_t*>(AllocateBlock(N));
    if (FItems) RelocateBlock(block, FItems, FCount);
  }
  // FreeBlock needs the old capacity, by which the variant list destroys its places, so FCapacity
  // changes only afterwards.
  if (FItems) FreeBlock(FItems, FCapacity);
  FItems = block;
  FCapacity = N;
}

void TpulList::Grow(int32_t Wanted) {
  // A negative Wanted asks for one place more than the current capacity.
  int32_t v = Wanted < 0 ? FCapacity + 1 : Wanted;
  // With capacity 12, Grow(-1) wants 13 and gets 12 + 16 = 28. The sum is made in 64 bits so that
  // it cannot overflow near the limit.
  int64_t cap = static_cast<int64_t>(v & ~3) + GrowDelta(v);
  // Near the limit the step is cut to MaxListSize; a wanted size above the limit is passed on, and
  // SetCapacity raises for it.
  if (cap > MaxListSize) cap = std::max<int64_t>(v, MaxListSize);
  SetCapacity(static_cast<int32_t>(cap));
}

// Gives memory back only when the spare room exceeds one growth step, so alternating adds and
// deletes do not reallocate each time. With 20 items a capacity of 36 stays, while 40 is cut to
// 20. An empty list frees its block.
void TpulList::Shrink() {
  if (FCount == 0) {
    SetCapacity(0);
  } else if (FCapacity > (FCount & ~3) + GrowDelta(FCount)) {
    SetCapacity((FCount + 3) & ~3);
  }
}

void TpulList::SetCount(int32_t N) {
  if (N == FCount) return;
  if (N < 0 || N > MaxListSize) Error(SListCountError, N);
  if (N > FCapacity) Grow(N);
  // New places are initialized and dropped ones finalized while FCount still has its old value.
  // The capacity is not reduced here.
  if (N > FCount)
    InitItems(FCount, N - FCount);
  else
    FinalizeItems(N, FCount - N);
  FCount = N;
}

void* TpulList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return *reinterpret_cast<void**>(PlaceAddress(Index));
}

void TpulList::SetItem(int32_t Index, void* Item) {
  CheckIndex(Index);
  // Storing the item already there: releasing it first would lose it.
  if (GetItem(Index) == Item) return;
  FinalizeItems(Index, 1);
  PutItem(Index, Item);
}

void** TpulList::ItemsPointer() const { return reinterpret_cast<void**>(FItems); }

void TpulList::SetSorted(bool Value) {
  if (GetSorted() == Value) return;
  // The items are put in order before the flag is set, because binary search relies on it.
  // Switching sorting off leaves the order as it is.
  if (Value) Sort();
  GetSortOptions()->Sorted = Value;
}

TpulListSortOptions* TpulList::GetSortOptions() {
  if (!FSortOptions) FSortOptions = std::make_unique<TpulListSortOptions>();
  return FSortOptions.get();
}

// Without a GetKey routine an item is its own key. For record and variant lists that key is an
// address inside the block, which is stale as soon as items move.
const void* TpulList::KeyOf(const void* Item) const {
  if (FSortOptions && FSortOptions->GetKey) return FSortOptions->GetKey(Item, FSortOptions->UserData);
  return Item;
}

// The item's key is the left argument and the sought key the right one; FindFrom depends on this
// when it reads the sign.
int32_t TpulList::CompareKeys(const void* ItemKey, const void* Key) const {
  if (FSortOptions && FSortOptions->Compare) return FSortOptions->Compare(ItemKey, Key, FSortOptions->UserData);
  return CompareItems(ItemKey, Key, FSortOptions ? FSortOptions->UserData : nullptr);
}

int32_t TpulList::CompareWithKey(int32_t Index, const void* Key) const {
  return CompareKeys(KeyOf(GetItem(Index)), Key);
}

// Returns the index at which the item stands. A sorted list chooses the place itself, and under
// dupIgnore an equal key makes it return the index of the item already there without storing the
// new one.
int32_t TpulList::Add(void* Item) {
  if (!GetSorted()) {
    if (FCount == FCapacity) Grow(-1);
    PutItem(FCount, Item);
    return FCount++;
  }
  const void* key = KeyOf(Item);
  int32_t i;
  if (Find(key, i)) {
    switch (FSortOptions->Duplicates) {
      case dupIgnore:
        return i;
      // Steps past all equal keys, so items with equal keys keep the order in which they were
      // added.
      case dupAccept:
        while (i < FCount && CompareWithKey(i, key) == 0) ++i;
        break;
      case dupError:
        Error(SDuplicateString, 0);
    }
  }
  Insert(i, Item);
  return i;
}

void TpulList::AddList(const IpulList& List) {
  int32_t n = List.GetCount();
  if (GetSorted()) {
    // ConvertItem lets an owning object list store a clone rather than the other list's pointer.
    for (int32_t i = 0; i < n; ++i) Add(ConvertItem(List.GetItem(i)));
    return;
  }
  if (n == 0) return;
  if (FCount + n >= FCapacity) Grow(FCount + n);
  // Memory() is read after Grow, so a list can be added to itself although its block was just
  // replaced. FCount rises last, so a clone that throws leaves the count unchanged.
  InsertItemBlock(FCount, n, List.Memory());
  FCount += n;
}

void TpulList::AddItems(std::span<void* const> Items) {
  if (GetSorted()) {
    for (void* item : Items) Add(item);
    return;
  }
  int32_t n = static_cast<int32_t>(Items.size());
  if (n == 0) return;
  if (FCount + n >= FCapacity) Grow(FCount + n);
  for (int32_t i = 0; i < n; ++i) PutItem(FCount + i, Items[i]);
  FCount += n;
}

void TpulList::Assign(const IpulList& List) {
  // Assigning a list to itself would finalize the items before they are copied.
  if (&List == static_cast<const IpulList*>(this)) return;
  // The old items go first, then the source's capacity and items are taken. The items come through
  // InsertItemBlock, so a derived list clones, shares or copies them in its own way.
  FinalizeItems(0, FCount);
  FCount = 0;
  SetCapacity(List.GetCapacity());
  int32_t n = List.GetCount();
  if (n > 0) {
    InsertItemBlock(0, n, List.Memory());
    FCount = n;
  }
  // Routines, duplicate rule and sorted flag come along. When the source has no options, this list
  // keeps its own.
  if (List.HasSortOptions()) {
    auto* other = const_cast<IpulList&>(List).GetSortOptions();
    *GetSortOptions() = *other;
  }
}

void TpulList::Clear() {
  FinalizeItems(0, FCount);
  // Set before SetCapacity, which would otherwise finalize the same items a second time.
  FCount = 0;
  SetCapacity(0);
}

// Keeps the first item of each set of equal keys. Both branches work from the end, so a deletion
// does not shift the items still to be examined.
void TpulList::RemoveDuplicates() {
  if (GetSorted()) {
    int32_t b = FCount - 1;
    while (b > 0) {
      const void* key = KeyOf(GetItem(b));
      int32_t a = b - 1;
      while (a >= 0 && CompareWithKey(a, key) == 0) --a;
      // Equal keys are neighbours here, standing at a + 1 to b. For keys 1 2 2 2 3 with b = 3, a
      // stops at 0 and DeleteRange(2, 2) leaves 1 2 3.
      if (b - a - 1 > 0) DeleteRange(a + 2, b - a - 1);
      b = a;
    }
    return;
  }
  for (int32_t i = 0; i < FCount; ++i) {
    const void* key = KeyOf(GetItem(i));
    int32_t j = FCount - 1;
    while (j > i) {
      // A run of equal items is deleted in one call, which saves moving the tail once per item.
      // For 5 7 5 5 and i = 0, j goes from 3 back to 2 and both are deleted together.
      if (CompareWithKey(j, key) == 0) {
        int32_t hi = j;
        while (j - 1 > i && CompareWithKey(j - 1, key) == 0) --j;
        DeleteRange(j, hi - j + 1);
        key = KeyOf(GetItem(i));  // the block may have moved
      }
      --j;
    }
  }
}

std::unique_ptr<TpulList> TpulList::CloneList() const {
  // NewList supplies a list of the derived class, so Assign uses the matching hooks.
  auto list = NewList();
  list->Assign(*this);
  return list;
}

// N is cut to the items that follow Index. Index must be that of an existing item, so on an empty
// list even N = 0 raises.
std::unique_ptr<TpulList> TpulList::CopyRangeList(int32_t Index, int32_t N) const {
  CheckIndex(Index);
  if (N < 0) Error(SListCountError, N);
  N = std::min(N, FCount - Index);
  auto list = NewList();
  list->SetCapacity(FCapacity);
  // Goes through the new list's hook, so owned objects are cloned and strings gain a reference.
  if (N > 0) list->InsertItemBlock(0, N, PlaceAddress(Index));
  list->FCount = N;
  // A stretch of a sorted list is itself sorted, so the sorted flag can be copied with the other
  // options.
  if (FSortOptions) *list->GetSortOptions() = *FSortOptions;
  return list;
}

// Removes and finalizes up to N items. With 10 items, DeleteRange(2, 3) moves places 5 to 9 down
// to 2 to 6 and leaves 7 items.
void TpulList::DeleteRange(int32_t Index, int32_t N) {
  CheckIndex(Index);
  if (N < 0) Error(SListCountError, N);
  N = std::min(N, FCount - Index);
  FinalizeItems(Index, N);
  // MoveItems works out the length of the tail from FCount, so the count is lowered only after the
  // move.
  if (Index + N < FCount) MoveItems(Index + N, Index);
  FCount -= N;
  Shrink();
}

// Index must already be checked here; Extract, for one, does so through GetItem.
void TpulList::Delete(int32_t Index) {
  FinalizeItems(Index, 1);
  if (Index + 1 < FCount) MoveItems(Index + 1, Index);
  --FCount;
  Shrink();
}

bool TpulList::Equals(const IpulList& List) const {
  if (List.GetCount() != FCount) return false;
  // With a compare or key routine, lists are equal when their keys are equal one by one. Without
  // either, the stored bytes must match, which for a list of pointers means the very same
  // pointers.
  if (FSortOptions && (FSortOptions->Compare || FSortOptions->GetKey)) {
    for (int32_t i = 0; i < FCount; ++i)
      if (CompareWithKey(i, KeyOf(List.GetItem(i))) != 0) return false;
    return true;
  }
  if (FCount == 0) return true;
  return std::memcmp(FItems, List.Memory(), ItemsSize(FCount)) == 0;
}

bool TpulList::ItemEquals(int32_t Index, const void* Key) const { return CompareWithKey(Index, Key) == 0; }

void TpulList::Exchange(int32_t Index1, int32_t Index2, int32_t N) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  // Different ranges may not overlap: places 0 and 2 with N = 3 share place 2 and raise. Equal
  // indexes are accepted and change nothing.
  if (N < 0 || (Index1 < Index2 && Index2 < Index1 + N) || (Index2 < Index1 && Index1 < Index2 + N) ||
      Index1 + N > FCount || Index2 + N > FCount)
    Error(SListCountError, N);
  if (N == 1)
    ExchangeItems(Index1, Index2);
  else if (N > 1 && Index1 != Index2)
    ExchangeItemRanges(Index1, Index2, N);
}

void* TpulList::Extract(int32_t Index) {
  void* item = GetItem(Index);
  Delete(Index);
  return item;
}

// Searches behind Index; -1 on entry covers the whole list. On a miss, Index becomes the insertion
// place in a sorted list and FCount in an unsorted one, which is what Add relies on. In 1 3 3 5
// with dupAccept, key 3 gives true with Index 1, and key 4 gives false with Index 3.
bool TpulList::FindFrom(const void* Key, int32_t& Index) const {
  bool result = false;
  if (GetSorted()) {
    int32_t lo = Index + 1, hi = FCount - 1;
    while (hi >= lo) {
      // The sum is unsigned because two large indexes could overflow a signed one.
      int32_t mid = static_cast<int32_t>((static_cast<uint32_t>(lo) + static_cast<uint32_t>(hi)) >> 1);
      int32_t c = CompareWithKey(mid, Key);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          result = true;
          // With duplicates accepted the search goes on to the left for the first equal item.
          // Otherwise the hit is final: lo = mid now exceeds hi and the loop ends.
          if (FSortOptions->Duplicates != dupAccept) lo = mid;
        }
      }
    }
    Index = lo;
    return result;
  }
  // An Index below -1 starts at the first item.
  for (int32_t i = std::max(Index + 1, 0); i < FCount; ++i)
    if (CompareWithKey(i, Key) == 0) {
      Index = i;
      return true;
    }
  Index = FCount;
  return false;
}

bool TpulList::Find(const void* Key, int32_t& Index) const {
  Index = -1;
  return FindFrom(Key, Index);
}

void* TpulList::FindItem(const void* Key) const {
  int32_t i;
  return Find(Key, i) ? GetItem(i) : nullptr;
}

void* TpulList::FindFirstThat(const TpulListTest& Test) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i) {
    void* item = *reinterpret_cast<void**>(PlaceAddress(i));
    if (Test(item)) return item;
  }
  return nullptr;
}

// The count is taken once but the address is computed afresh for each item. Items appended by
// Action are therefore not visited, and Action must not remove items.
void TpulList::ForEach(const TpulListAction& Action) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i) Action(*reinterpret_cast<void**>(PlaceAddress(i)));
}

void* TpulList::FindLastThat(const TpulListTest& Test) const {
  for (int32_t i = FCount - 1; i >= 0; --i) {
    void* item = *reinterpret_cast<void**>(PlaceAddress(i));
    if (Test(item)) return item;
  }
  return nullptr;
}

// Looks for the same stored pointer, not for an equal key.
int32_t TpulList::IndexOfItem(void* Item, int32_t StartIndex) const {
  for (int32_t i = std::max(StartIndex, 0); i < FCount; ++i)
    if (*reinterpret_cast<void**>(PlaceAddress(i)) == Item) return i;
  return -1;
}

// A sorted list searches by key. With dupAccept several items may share the key, so the search for
// this very pointer goes on from the first of them; otherwise the index of the equal key is
// returned, even if another pointer stands there.
int32_t TpulList::IndexOf(void* Item) const {
  if (!GetSorted()) return IndexOfItem(Item, 0);
  int32_t i;
  if (!Find(KeyOf(Item), i)) return -1;
  if (FSortOptions->Duplicates == dupAccept) return IndexOfItem(Item, i);
  return i;
}

// Index may equal FCount, which appends. The place is taken as given, even in a sorted list, so
// the caller must choose one that keeps the order.
void TpulList::Insert(int32_t Index, void* Item) {
  if (Index < 0 || Index > FCount) Error(SListIndexError, Index);
  if (FCount == FCapacity) Grow(-1);
  // The tail must move while FCount still has the old count. The gap keeps old bytes, which
  // PutItem overwrites without releasing anything, as their owner is now the moved copy.
  if (Index < FCount) MoveItems(Index, Index + 1);
  PutItem(Index, Item);
  ++FCount;
}

void TpulList::InsertList(int32_t Index, const IpulList& List) {
  if (Index < 0 || Index > FCount) Error(SListIndexError, Index);
  int32_t n = List.GetCount();
  if (n == 0) return;
  if (FCount + n >= FCapacity) Grow(FCount + n);
  if (Index < FCount) MoveItems(Index, Index + n);
  // The gap may still hold the bytes of items that moved up. Clearing it leaves each of them with
  // a single owner.
  InitItems(Index, n);
  InsertItemBlock(Index, n, List.Memory());
  FCount += n;
}

void TpulList::InsertItems(int32_t Index, std::span<void* const> Items) {
  if (Index < 0 || Index > FCount) Error(SListIndexError, Index);
  int32_t n = static_cast<int32_t>(Items.size());
  if (n == 0) return;
  // Room for all the items is made at once, so the tail moves only one time.
  if (FCount + n >= FCapacity) Grow(FCount + n);
  if (Index < FCount) MoveItems(Index, Index + n);
  InitItems(Index, n);
  for (int32_t i = 0; i < n; ++i) PutItem(Index + i, Items[i]);
  FCount += n;
}

// ToIndex is where the first moved item stands afterwards. Moving two items of ABCDEF from 0 to 2
// rotates places 0 to 3 and gives CDABEF; moving two from 4 to 0 gives EFABCD. A target inside the
// moved range raises.
void TpulList::MoveRange(int32_t FromIndex, int32_t ToIndex, int32_t N) {
  if (FromIndex == ToIndex) return;
  CheckIndex(FromIndex);
  CheckIndex(ToIndex);
  if (N < 0) Error(SListCountError, N);
  if (FromIndex < ToIndex) {
    if (ToIndex < FromIndex + N || ToIndex + N > FCount) Error(SListCountError, N);
    if (N > 0) RotateItems(FromIndex, FromIndex + N, ToIndex + N);
  } else {
    if (FromIndex < ToIndex + N || FromIndex + N > FCount) Error(SListCountError, N);
    if (N > 0) RotateItems(ToIndex, FromIndex, FromIndex + N);
  }
}

void TpulList::RotateItems(int32_t First, int32_t Middle, int32_t Last) {
  // Rotates single bytes. The distances are whole numbers of items, so each item arrives in one
  // piece.
  std::rotate(PlaceAddress(First), PlaceAddress(Middle), PlaceAddress(Last));
}

// Deletes null items from the end towards the start, a whole run per call, so the indexes still to
// be visited stay valid.
void TpulList::Pack() {
  int32_t i = FCount - 1;
  while (i >= 0) {
    if (*reinterpret_cast<void**>(PlaceAddress(i)) == nullptr) {
      int32_t hi = i;
      while (i > 0 && *reinterpret_cast<void**>(PlaceAddress(i - 1)) == nullptr) --i;
      DeleteRange(i, hi - i + 1);
    }
    --i;
  }
}

int32_t TpulList::Remove(void* Item) {
  int32_t i = IndexOf(Item);
  // DeleteRange finalizes the item, so a list that owns its objects frees it here.
  if (i >= 0) DeleteRange(i, 1);
  return i;
}

// Returns the index at which the first removed item stood, or -1. With dupAccept the whole run of
// equal keys starting there goes; otherwise one item does.
int32_t TpulList::RemoveKey(const void* Key) {
  int32_t i;
  if (!Find(Key, i)) return -1;
  if (FSortOptions && FSortOptions->Duplicates == dupAccept) {
    int32_t n = 0;
    while (i + n < FCount && CompareWithKey(i + n, Key) == 0) ++n;
    DeleteRange(i, n);
  } else {
    DeleteRange(i, 1);
  }
  return i;
}

void TpulList::Sort() {
  if (FCount > 0) QuickSort(0, FCount - 1);
}

// Partitions around the middle key, recurses into the left part and loops on the right one. Equal
// keys may change their order. For 3 1 2 the pivot 1 is swapped to the front, giving 1 3 2, and
// the next pass sorts the last two.
void TpulList::QuickSort(int32_t L, int32_t R) {
  int32_t i;
  do {
    i = L;
    int32_t j = R;
    int32_t p = static_cast<int32_t>((static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1);
    const void* pivot = KeyOf(GetItem(p));
    do {
      while (CompareWithKey(i, pivot) < 0) ++i;
      while (CompareWithKey(j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j) ExchangeItems(i, j);
        // Keys of inline lists are element addresses: follow the pivot to its new place.
        if (p == i) {
          p = j;
          pivot = KeyOf(GetItem(p));
        } else if (p == j) {
          p = i;
          pivot = KeyOf(GetItem(p));
        }
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) QuickSort(L, j);
    L = i;
  } while (i < R);
}

void* TpulList::Pop() {
  // An empty list raises with -1 as the reported index.
  if (FCount == 0) Error(SListIndexError, -1);
  return Extract(FCount - 1);
}

void* TpulList::Peek() const {
  if (FCount == 0) Error(SListIndexError, -1);
  return GetItem(FCount - 1);
}

void TpulList::InitItems(int32_t Index, int32_t N) {
  if (N > 0) std::memset(PlaceAddress(Index), 0, ItemsSize(N));
}

// Plain pointers own nothing; lists with something to release replace this.
void TpulList::FinalizeItems(int32_t, int32_t) {}

// Moves everything from FromIndex to the end, so FCount must still be the count before the change
// and the capacity must already suffice.
void TpulList::MoveItems(int32_t FromIndex, int32_t ToIndex) {
  if (FromIndex == ToIndex) return;
  std::memmove(PlaceAddress(ToIndex), PlaceAddress(FromIndex), ItemsSize(FCount - FromIndex));
}

void TpulList::ExchangeItems(int32_t Index1, int32_t Index2) {
  std::swap(*reinterpret_cast<void**>(PlaceAddress(Index1)), *reinterpret_cast<void**>(PlaceAddress(Index2)));
}

void TpulList::ExchangeItemRanges(int32_t Index1, int32_t Index2, int32_t N) {
  for (int32_t k = 0; k < N; ++k) ExchangeItems(Index1 + k, Index2 + k);
}

void TpulList::PutItem(int32_t Index, void* Item) { *reinterpret_cast<void**>(PlaceAddress(Index)) = Item; }

void TpulList::CopyItems(int32_t Index, int32_t N, const void* Source) {
  // memmove rather than memcpy, since Source may lie in this list's own block.
  if (N > 0) std::memmove(PlaceAddress(Index), Source, ItemsSize(N));
}

// Called when an item of another list is to be stored here; a list that must not share the item
// replaces it.
void* TpulList::ConvertItem(void* Item) { return Item; }

void TpulList::InsertItemBlock(int32_t Index, int32_t N, const void* Source) { CopyItems(Index, N, Source); }

std::unique_ptr<TpulList> TpulList::NewList() const { return std::make_unique<TpulList>(); }

int32_t TpulList::CompareItems(const void* ItemKey, const void* Key, void* UserData) const {
  return ComparePointers(ItemKey, Key, UserData);
}

// ---------------------------------------------------------------------------------------------
// TpulObjectList

std::string TpulObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangled name is a malloc buffer that has to be freed. If demangling fails, the mangled
  // name is returned.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // Class names carry no scope, as the platform's do.
  if (name.find('<') == std::string::npos) {
    // Names with template arguments are left whole, because the last "::" could belong to an
    // argument.
    auto p = name.rfind("::");
    if (p != std::string::npos) name.erase(0, p + 2);
  }
  return name;
}

TpulObjectList::TpulObjectList(bool OwnsObjects, TpulCloneObject CloneRoutine)
    : FOwnsObjects(OwnsObjects), FCloneRoutine(CloneRoutine) {}

TpulObjectList::TpulObjectList(bool OwnsObjects, TpulListCompare Compare, TpulListGetKey GetKey, void* UserData,
                               TDuplicates Duplicates, bool Sorted, TpulCloneObject CloneRoutine)
    : TpulList(Compare, GetKey, UserData, Duplicates, Sorted), FOwnsObjects(OwnsObjects),
      FCloneRoutine(CloneRoutine) {}

std::unique_ptr<TpulObjectList> TpulObjectList::CreateSorted(bool OwnsObjects, TpulListCompare Compare,
                                                             TpulListGetKey GetKey, void* UserData,
                                                             TDuplicates Duplicates, bool Sorted,
                                                             TpulCloneObject CloneRoutine) {
  return std::make_unique<TpulObjectList>(OwnsObjects, Compare, GetKey, UserData, Duplicates, Sorted, CloneRoutine);
}

// Has to happen here: in the base destructor FinalizeItems is TpulList's empty one, and the owned
// objects would stay allocated.
TpulObjectList::~TpulObjectList() { DestroyItems(); }

// The pointer is let go only when the list really stored this object. If dupIgnore returned the
// index of another one, or Add threw, the unique_ptr frees it.
int32_t TpulObjectList::AddObject(std::unique_ptr<TpulObject> Object) {
  int32_t i = Add(Object.get());
  if (i >= 0 && i < FCount && GetItem(i) == Object.get()) Object.release();
  return i;
}

void TpulObjectList::FinalizeItems(int32_t Index, int32_t N) {
  if (!FOwnsObjects) return;
  for (int32_t i = Index; i < Index + N; ++i) {
    auto*& place = *reinterpret_cast<void**>(PlaceAddress(i));
    delete static_cast<TpulObject*>(place);
    // A cleared place can be finalized again without a second delete.
    place = nullptr;
  }
}

// Two owning lists must not hold the same object, as both would delete it, so copying needs a
// clone routine. Without one it raises, naming the object's class.
void* TpulObjectList::ConvertItem(void* Item) {
  if (!FOwnsObjects) return Item;
  auto* obj = static_cast<TpulObject*>(Item);
  if (!FCloneRoutine) {
    std::string name = obj ? obj->ClassName() : "nil";
    std::string msg = "Не могу значение " + name + " присвоить " + name;
    throw EConvertError(msg);
  }
  return FCloneRoutine(obj);
}

void TpulObjectList::InsertItemBlock(int32_t Index, int32_t N, const void* Source) {
  if (!FOwnsObjects) {
    TpulList::InsertItemBlock(Index, N, Source);
    return;
  }
  // Copies made before a failing clone are freed: the list keeps no uncounted object.
  auto* src = static_cast<void* const*>(Source);
  std::vector<void*> copies;
  // With the room reserved, push_back cannot fail after a clone has been made and so lose it.
  copies.reserve(static_cast<size_t>(N));
  try {
    for (int32_t i = 0; i < N; ++i) copies.push_back(ConvertItem(src[i]));
  } catch (...) {
    for (void* c : copies) delete static_cast<TpulObject*>(c);
    throw;
  }
  // Places are written only when every clone exists. PutItem just overwrites, so the places must
  // not hold objects still owned.
  for (int32_t i = 0; i < N; ++i) PutItem(Index + i, copies[static_cast<size_t>(i)]);
}

std::unique_ptr<TpulList> TpulObjectList::NewList() const {
  // Ownership and clone routine pass to the new list, so a clone of an owning list owns its own
  // objects.
  return std::make_unique<TpulObjectList>(FOwnsObjects, FCloneRoutine);
}

// Index must be valid. DeleteRange, unlike this, frees the object of an owning list.
void TpulObjectList::Delete(int32_t Index) {
  // The object leaves the list without being freed.
  if (Index + 1 < FCount) MoveItems(Index + 1, Index);
  --FCount;
  Shrink();
}

// ---------------------------------------------------------------------------------------------
// TpulStringList: an item is the address of the string inside a reference-counted holder.

namespace {

// The count lies directly before the string, so an item can be the string's own address. The
// alignment keeps the string behind the header properly aligned.
struct alignas(std::string) StringHeader {
  std::atomic<int32_t> Refs;
};

// The new string starts with one reference, which belongs to the caller.
std::string* NewSharedString(const std::string& S) {
  void* mem = ::operator new(sizeof(StringHeader) + sizeof(std::string));
  new (mem) StringHeader{{1}};
  return new (static_cast<char*>(mem) + sizeof(StringHeader)) std::string(S);
}

// Valid only for strings from NewSharedString. IndexOf passes the address of an ordinary string,
// but merely as a key, never to be counted.
StringHeader* HeaderOf(const std::string* S) {
  return reinterpret_cast<StringHeader*>(reinterpret_cast<char*>(const_cast<std::string*>(S)) - sizeof(StringHeader));
}

void AddRefString(const std::string* S) {
  // Relaxed order is enough, since whoever adds a reference already relies on an existing one.
  if (S) HeaderOf(S)->Refs.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseString(std::string* S) {
  if (!S) return;
  StringHeader* h = HeaderOf(S);
  // fetch_sub returns the value before the change, so 1 marks the last holder. The acquire-release
  // order makes the other threads' work on the string visible before it is destroyed.
  if (h->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    S->~basic_string();
    h->~StringHeader();
    ::operator delete(h);
  }
}

// Holds one reference of a new shared string while it is handed to the list.
struct StringRef {
  std::string* S;
  // The count goes 1 on creation, 2 when PutItem stores the string, and back to 1 when this object
  // ends. If the list ignores the string or throws, the count reaches 0 and it is freed.
  explicit StringRef(const std::string& Text) : S(NewSharedString(Text)) {}
  ~StringRef() { ReleaseString(S); }
  StringRef(const StringRef&) = delete;
  StringRef& operator=(const StringRef&) = delete;
};

const std::string& StringAt(const void* Item) {
  // Null items, such as those added by SetCount, read as empty text. The string is static so that
  // a reference to it stays valid.
  static const std::string empty;
  return Item ? *static_cast<const std::string*>(Item) : empty;
}

}  // namespace

// Releases the references while this class's FinalizeItems still applies.
TpulStringList::~TpulStringList() { DestroyItems(); }

void TpulStringList::FinalizeItems(int32_t Index, int32_t N) {
  for (int32_t i = Index; i < Index + N; ++i) {
    auto*& place = *reinterpret_cast<void**>(PlaceAddress(i));
    ReleaseString(static_cast<std::string*>(place));
    place = nullptr;
  }
}

// Takes a reference for the list but does not release what the place held; SetItem finalizes it
// beforehand.
void TpulStringList::PutItem(int32_t Index, void* Item) {
  AddRefString(static_cast<std::string*>(Item));
  *reinterpret_cast<void**>(PlaceAddress(Index)) = Item;
}

// The new items share the strings of the source by reference count; no text is copied.
void TpulStringList::CopyItems(int32_t Index, int32_t N, const void* Source) {
  auto* src = static_cast<void* const*>(Source);
  for (int32_t i = 0; i < N; ++i) PutItem(Index + i, src[i]);
}

std::unique_ptr<TpulList> TpulStringList::NewList() const { return std::make_unique<TpulStringList>(); }

int32_t TpulStringList::CompareItems(const void* ItemKey, const void* Key, void* UserData) const {
  return AnsiCompareTextItems(ItemKey, Key, UserData);
}

std::string TpulStringList::GetString(int32_t Index) const { return StringAt(GetItem(Index)); }

// The reference lasts only as long as something holds the shared string; GetString returns a copy
// instead.
const std::string& TpulStringList::operator[](int32_t Index) const { return StringAt(GetItem(Index)); }

void TpulStringList::SetString(int32_t Index, const std::string& S) {
  StringRef ref(S);
  SetItem(Index, ref.S);
}

int32_t TpulStringList::Add(const std::string& S) {
  StringRef ref(S);
  return TpulList::Add(ref.S);
}

void TpulStringList::AddStrings(std::initializer_list<std::string> Items) {
  for (const auto& s : Items) Add(s);
}

std::string TpulStringList::ExtractString(int32_t Index) {
  // The text is copied first, because Delete may release the last reference to it.
  std::string s = GetString(Index);
  Delete(Index);
  return s;
}

int32_t TpulStringList::IndexOf(const std::string& S) const {
  int32_t i;
  // The address of S stands in for an item, so a GetKey routine sees it just as it sees stored
  // strings.
  return TpulList::Find(KeyOf(&S), i) ? i : -1;
}

void TpulStringList::Insert(int32_t Index, const std::string& S) {
  StringRef ref(S);
  TpulList::Insert(Index, ref.S);
}

int32_t TpulStringList::Remove(const std::string& S) {
  int32_t i = IndexOf(S);
  if (i >= 0) DeleteRange(i, 1);
  return i;
}

std::unique_ptr<TpulStringList> TpulStringList::CloneStrings() const {
  auto list = std::make_unique<TpulStringList>();
  list->Assign(*this);
  return list;
}

// Every item is followed by a line break, the last one included. SetText adds no empty item for a
// final break, so an unsorted list of strings without line breaks comes back unchanged.
std::string TpulStringList::GetText() const {
  std::string text;
  for (int32_t i = 0; i < FCount; ++i) {
    text += StringAt(*reinterpret_cast<void**>(PlaceAddress(i)));
    text += "\r\n";
  }
  return text;
}

void TpulStringList::SetText(const std::string& S) {
  // SetCount keeps the block for the new lines; the Shrink at the end gives back what they do not
  // need.
  if (FCount > 0) SetCount(0);
  size_t p = 0, n = S.size();
  while (p < n) {
    size_t start = p;
    while (p < n && S[p] != '\r' && S[p] != '\n') ++p;
    Add(S.substr(start, p - start));
    if (p < n) {
      // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", an empty
      // string and "b".
      if (S[p] == '\r' && p + 1 < n && S[p + 1] == '\n')
        p += 2;
      else
        ++p;
    }
  }
  Shrink();
}

void TpulStringList::SaveToStream(std::ostream& Stream) const {
  std::string text = GetText();
  Stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TpulStringList::LoadFromStream(std::istream& Stream) {
  std::string text((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  SetText(text);
}

void TpulStringList::SaveToFile(const std::string& FileName) const {
  // Binary mode keeps the line breaks written by GetText unchanged.
  std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
  if (!f) throw EFCreateError("Не могу создать файл \"" + FileName + "\"");
  SaveToStream(f);
  if (!f) throw EWriteError("Ошибка записи в файл \"" + FileName + "\"");
}

void TpulStringList::LoadFromFile(const std::string& FileName) {
  std::ifstream f(FileName, std::ios::binary);
  if (!f) throw EFOpenError("Не могу открыть файл \"" + FileName + "\"");
  LoadFromStream(f);
}

// ---------------------------------------------------------------------------------------------
// TpulRecordList

TpulRecordList::TpulRecordList(int32_t ElementSize) : FElementSize(ElementSize > 0 ? ElementSize : 4) {}

// An element size of zero or less is replaced by 4.
TpulRecordList::TpulRecordList(int32_t ElementSize, TpulListCompare Compare, TpulListGetKey GetKey,
                               void* UserData, TDuplicates Duplicates, bool Sorted)
    : TpulList(Compare, GetKey, UserData, Duplicates, Sorted), FElementSize(ElementSize > 0 ? ElementSize : 4) {}

std::unique_ptr<TpulRecordList> TpulRecordList::CreateSorted(int32_t ElementSize, TpulListCompare Compare,
                                                             TpulListGetKey GetKey, void* UserData,
                                                             TDuplicates Duplicates, bool Sorted) {
  return std::make_unique<TpulRecordList>(ElementSize, Compare, GetKey, UserData, Duplicates, Sorted);
}

// FElementSize is still alive here, and the block's addresses are worked out from it.
TpulRecordList::~TpulRecordList() { DestroyItems(); }

// Item may point to a record of this very list. Growing would free that memory and shifting would
// change it, so such a record is copied aside first; PutItem then copies its bytes into the list.
int32_t TpulRecordList::Add(void* Item) {
  if (!InBlock(Item)) return TpulList::Add(Item);
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(Item), static_cast<const uint8_t*>(Item) + FElementSize);
  return TpulList::Add(copy.data());
}

void TpulRecordList::Insert(int32_t Index, void* Item) {
  if (!InBlock(Item)) return TpulList::Insert(Index, Item);
  // Opening the gap would move the source record, or replace its block, before it is read.
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(Item), static_cast<const uint8_t*>(Item) + FElementSize);
  TpulList::Insert(Index, copy.data());
}

void TpulRecordList::SetItem(int32_t Index, void* Item) {
  if (!InBlock(Item)) return TpulList::SetItem(Index, Item);
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(Item), static_cast<const uint8_t*>(Item) + FElementSize);
  TpulList::SetItem(Index, copy.data());
}

// Records lie in the block itself, so there is no array of pointers to hand out.
void** TpulRecordList::ItemsPointer() const { throw EListError(SFeatureNotSupported); }

void TpulRecordList::Pack() { throw EListError(SFeatureNotSupported); }

// Returns the record's address within the block, good only until items move or the capacity
// changes.
void* TpulRecordList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return PlaceAddress(Index);
}

void* TpulRecordList::FindFirstThat(const TpulListTest& Test) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i)
    if (Test(PlaceAddress(i))) return PlaceAddress(i);
  return nullptr;
}

void TpulRecordList::ForEach(const TpulListAction& Action) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i) Action(PlaceAddress(i));
}

void* TpulRecordList::FindLastThat(const TpulListTest& Test) const {
  for (int32_t i = FCount - 1; i >= 0; --i)
    if (Test(PlaceAddress(i))) return PlaceAddress(i);
  return nullptr;
}

void TpulRecordList::InitItems(int32_t Index, int32_t N) {
  if (N > 0) std::memset(PlaceAddress(Index), 0, ItemsSize(N));
}

void TpulRecordList::MoveItems(int32_t FromIndex, int32_t ToIndex) {
  if (FromIndex != ToIndex) std::memmove(PlaceAddress(ToIndex), PlaceAddress(FromIndex), ItemsSize(FCount - FromIndex));
}

// Swaps byte by byte, as the record size is known only at run time.
void TpulRecordList::ExchangeItems(int32_t Index1, int32_t Index2) {
  std::swap_ranges(PlaceAddress(Index1), PlaceAddress(Index1) + FElementSize, PlaceAddress(Index2));
}

void TpulRecordList::ExchangeItemRanges(int32_t Index1, int32_t Index2, int32_t N) {
  for (int32_t k = 0; k < N; ++k) ExchangeItems(Index1 + k, Index2 + k);
}

// A null Item stores a record of zeros.
void TpulRecordList::PutItem(int32_t Index, void* Item) {
  if (Item)
    std::memmove(PlaceAddress(Index), Item, static_cast<size_t>(FElementSize));
  else
    std::memset(PlaceAddress(Index), 0, static_cast<size_t>(FElementSize));
}

void TpulRecordList::CopyItems(int32_t Index, int32_t N, const void* Source) {
  if (N > 0) std::memmove(PlaceAddress(Index), Source, ItemsSize(N));
}

std::unique_ptr<TpulList> TpulRecordList::NewList() const { return std::make_unique<TpulRecordList>(FElementSize); }

// Compares 4-byte words as unsigned numbers, then the bytes left over: a record of 6 bytes is one
// word and two bytes. The order serves searching and need not follow the meaning of the fields.
// memcpy reads the words without requiring alignment.
int32_t TpulRecordList::CompareItems(const void* ItemKey, const void* Key, void*) const {
  auto* a = static_cast<const uint8_t*>(ItemKey);
  auto* b = static_cast<const uint8_t*>(Key);
  int32_t words = FElementSize / 4;
  for (int32_t w = 0; w < words; ++w) {
    uint32_t x, y;
    std::memcpy(&x, a + 4 * w, 4);
    std::memcpy(&y, b + 4 * w, 4);
    if (x != y) return x < y ? -1 : 1;
  }
  for (int32_t i = words * 4; i < FElementSize; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Compare routines

int32_t CompareIntegers(const void* A, const void* B, void*) {
  return static_cast<int32_t>(static_cast<uint32_t>(ItemToInt(A)) - static_cast<uint32_t>(ItemToInt(B)));
}

int32_t CompareLeadingIntegers(const void* A, const void* B, void*) {
  int32_t x, y;
  std::memcpy(&x, A, 4);
  std::memcpy(&y, B, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}

// Orders by address, which finds the same pointer again but says nothing of the objects' contents.
int32_t ComparePointers(const void* A, const void* B, void*) {
  return Sign(reinterpret_cast<uintptr_t>(A), reinterpret_cast<uintptr_t>(B));
}

// A and B are addresses of records that begin with an unsigned 32-bit number.
int32_t CompareLeadingCardinals(const void* A, const void* B, void*) {
  uint32_t x, y;
  std::memcpy(&x, A, 4);
  std::memcpy(&y, B, 4);
  return Sign(x, y);
}

int32_t CompareInt64Values(const void* A, const void* B, void*) {
  int64_t x, y;
  std::memcpy(&x, A, 8);
  std::memcpy(&y, B, 8);
  return Sign(x, y);
}

// Ignores case for the Latin letters a to z only; other bytes, such as UTF-8 Cyrillic, compare by
// their unsigned values. When one text begins the other, the shorter comes first: "ab" before
// "ABC".
int32_t CompareTextItems(const void* A, const void* B, void*) {
  const std::string& a = StringAt(A);
  const std::string& b = StringAt(B);
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
  }
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

int32_t AnsiCompareTextItems(const void* A, const void* B, void*) {
  return pulCompareTextIgnoreCase(StringAt(A), StringAt(B));
}

int32_t CompareDoubles(const void* A, const void* B, void*) {
  double x, y;
  std::memcpy(&x, A, 8);
  std::memcpy(&y, B, 8);
  if (x > y) return 1;
  if (x < y) return -1;
  return 0;
}

// Compares one 32-bit field, two 16-bit fields and then eight single bytes, all unsigned. The
// fields are read as numbers in the machine's byte order, so on a little-endian machine the result
// can differ from memcmp.
int32_t CompareGUIDItems(const void* A, const void* B, void*) {
  auto* a = static_cast<const uint8_t*>(A);
  auto* b = static_cast<const uint8_t*>(B);
  uint32_t d1a, d1b;
  std::memcpy(&d1a, a, 4);
  std::memcpy(&d1b, b, 4);
  if (d1a != d1b) return d1a < d1b ? -1 : 1;
  for (int off = 4; off < 8; off += 2) {
    uint16_t x, y;
    std::memcpy(&x, a + off, 2);
    std::memcpy(&y, b + off, 2);
    if (x != y) return x < y ? -1 : 1;
  }
  for (int i = 8; i < 16; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Case-insensitive text order


char32_t pulFoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign and has no small form; adding 32 would turn it into the
  // division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;      // Latin-1 capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                  // А..Я
  // This row lies 80 below its small letters: Ё, 0x401, becomes ё, 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;                  // Ѐ..Џ (Ё among them)
  return c;
}

int32_t pulCompareTextIgnoreCase(const std::string& A, const std::string& B) { return AnsiCompareText(A, B); }

// ---------------------------------------------------------------------------------------------
// TpulVariantList: every place of the block holds a constructed variant (Empty beyond Count).

TpulVariantList::~TpulVariantList() { DestroyItems(); }

// Constructs a variant in every place, not just the live ones, so that any place can be assigned
// to, cleared or destroyed.
void* TpulVariantList::AllocateBlock(int32_t Capacity) {
  void* p = std::malloc(ItemsSize(Capacity));
  if (!p) throw std::bad_alloc();
  auto* v = static_cast<Variant*>(p);
  for (int32_t i = 0; i < Capacity; ++i) new (v + i) Variant();
  return p;
}

// The old places stay constructed after the move; FreeBlock destroys them.
void TpulVariantList::RelocateBlock(void* NewBlock, void* OldBlock, int32_t N) {
  auto* d = static_cast<Variant*>(NewBlock);
  auto* s = static_cast<Variant*>(OldBlock);
  for (int32_t i = 0; i < N; ++i) d[i] = std::move(s[i]);
}

// Capacity must be the one the block was allocated with, since places beyond the count hold
// variants too.
void TpulVariantList::FreeBlock(void* Block, int32_t Capacity) {
  auto* v = static_cast<Variant*>(Block);
  for (int32_t i = 0; i < Capacity; ++i) v[i].~Variant();
  std::free(Block);
}

// A variant inside this list's block would be moved away by growing or shifting, so it is copied
// first.
int32_t TpulVariantList::Add(void* Item) {
  if (!InBlock(Item)) return TpulList::Add(Item);
  Variant copy = *static_cast<const Variant*>(Item);
  return TpulList::Add(&copy);
}

void TpulVariantList::Insert(int32_t Index, void* Item) {
  if (!InBlock(Item)) return TpulList::Insert(Index, Item);
  Variant copy = *static_cast<const Variant*>(Item);
  TpulList::Insert(Index, &copy);
}

void TpulVariantList::SetItem(int32_t Index, void* Item) {
  if (!InBlock(Item)) return TpulList::SetItem(Index, Item);
  // TpulList::SetItem clears the target place before storing, so a source within the block is
  // first taken out of its way.
  Variant copy = *static_cast<const Variant*>(Item);
  TpulList::SetItem(Index, &copy);
}

// Clears the variants instead of zeroing bytes, so that values still held are released.
void TpulVariantList::InitItems(int32_t Index, int32_t N) {
  for (int32_t i = Index; i < Index + N; ++i) At(i).Clear();
}

void TpulVariantList::FinalizeItems(int32_t Index, int32_t N) {
  for (int32_t i = Index; i < Index + N; ++i) At(i).Clear();
}

void TpulVariantList::MoveItems(int32_t FromIndex, int32_t ToIndex) {
  int32_t n = FCount - FromIndex;
  if (FromIndex == ToIndex || n <= 0) return;
  // Moving down starts with the first item and moving up with the last, so no value is overwritten
  // before it has been moved.
  if (ToIndex < FromIndex) {
    for (int32_t k = 0; k < n; ++k) At(ToIndex + k) = std::move(At(FromIndex + k));
  } else {
    for (int32_t k = n - 1; k >= 0; --k) At(ToIndex + k) = std::move(At(FromIndex + k));
  }
  // Places left behind hold no live value.
  int32_t lo = ToIndex < FromIndex ? std::max(ToIndex + n, FromIndex) : FromIndex;
  // Inserting at 1 among 5 items moves 1 to 4 up by one and clears place 1. Moving 3 and 4 down to
  // 1 clears places 3 and 4.
  int32_t hi = ToIndex < FromIndex ? FromIndex + n : std::min(ToIndex, FromIndex + n);
  for (int32_t i = lo; i < hi; ++i) At(i).Clear();
}

void TpulVariantList::ExchangeItems(int32_t Index1, int32_t Index2) { At(Index1).Swap(At(Index2)); }

// A null Item stores Empty.
void TpulVariantList::PutItem(int32_t Index, void* Item) {
  if (Item)
    At(Index) = *static_cast<const Variant*>(Item);
  else
    At(Index).Clear();
}

void TpulVariantList::CopyItems(int32_t Index, int32_t N, const void* Source) {
  auto* s = static_cast<const Variant*>(Source);
  for (int32_t i = 0; i < N; ++i) At(Index + i) = s[i];
}

std::unique_ptr<TpulList> TpulVariantList::NewList() const { return std::make_unique<TpulVariantList>(); }

int32_t TpulVariantList::CompareItems(const void* ItemKey, const void* Key, void* UserData) const {
  return CompareVariants(ItemKey, Key, UserData);
}

// Rotates whole variants through their own moves rather than the bytes they consist of.
void TpulVariantList::RotateItems(int32_t First, int32_t Middle, int32_t Last) {
  auto* v = reinterpret_cast<Variant*>(FItems);
  std::rotate(v + First, v + Middle, v + Last);
}

void* TpulVariantList::GetItem(int32_t Index) const {
  CheckIndex(Index);
  return &At(Index);
}

Variant TpulVariantList::GetValue(int32_t Index) const { return *static_cast<const Variant*>(GetItem(Index)); }

void* TpulVariantList::FindFirstThat(const TpulListTest& Test) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i)
    if (Test(&At(i))) return &At(i);
  return nullptr;
}

void TpulVariantList::ForEach(const TpulListAction& Action) const {
  int32_t n = FCount;
  for (int32_t i = 0; i < n; ++i) Action(&At(i));
}

void* TpulVariantList::FindLastThat(const TpulListTest& Test) const {
  for (int32_t i = FCount - 1; i >= 0; --i)
    if (Test(&At(i))) return &At(i);
  return nullptr;
}

// Unless a routine is set, the other list's memory is read as variants, so List must be a variant
// list.
bool TpulVariantList::Equals(const IpulList& List) const {
  if (List.GetCount() != FCount) return false;
  if (FSortOptions && (FSortOptions->Compare || FSortOptions->GetKey)) return TpulList::Equals(List);
  // Without a routine the stored records must be the same: kind and value or shared reference.
  auto* other = static_cast<const Variant*>(List.Memory());
  for (int32_t i = 0; i < FCount; ++i)
    if (At(i).VarType() != other[i].VarType() || At(i).RawInt64() != other[i].RawInt64()) return false;
  return true;
}

Variant TpulVariantList::GetAsArray() const {
  // An empty list asks for the bounds 0 to -1.
  Variant a = VarArrayCreate({0, FCount - 1}, varVariant);
  for (int32_t i = 0; i < FCount; ++i) a.PutElement(i, At(i));
  return a;
}

void TpulVariantList::SetAsArray(const Variant& V) {
  const Variant& a = V.Deref();
  if (!a.IsArray() || VarArrayDimCount(a) != 1) throw EVariantInvalidArgError("Неверное значение параметра");
  int32_t lo = VarArrayLowBound(a, 1), hi = VarArrayHighBound(a, 1);
  // Going through zero clears the old values, so every place starts out Empty before it is filled.
  SetCount(0);
  SetCount(hi - lo + 1);
  // The array's low bound is shifted to 0: bounds 3 to 5 fill places 0 to 2.
  for (int32_t i = lo; i <= hi; ++i) At(i - lo) = a.GetElement(i);
}

void TpulVariantList::AddValues(std::initializer_list<Variant> Values) {
  for (const auto& v : Values) Add(v);
}

Variant TpulVariantList::ExtractValue(int32_t Index) {
  // Copied before Delete clears the place.
  Variant v = GetValue(Index);
  Delete(Index);
  return v;
}

int32_t TpulVariantList::IndexOf(const Variant& V) const {
  int32_t i;
  return TpulList::Find(KeyOf(&V), i) ? i : -1;
}

// An array is not stored as one value but spread: an array of three inserted at 2 fills places 2,
// 3 and 4 in its own order. Other values go to the overload that copes with a source inside the
// list.
void TpulVariantList::Insert(int32_t Index, const Variant& V) {
  const Variant& a = V.Deref();
  if (!a.IsArray()) {
    Insert(Index, static_cast<void*>(const_cast<Variant*>(&V)));
    return;
  }
  int32_t lo = VarArrayLowBound(a, 1), hi = VarArrayHighBound(a, 1);
  for (int32_t i = lo; i <= hi; ++i) {
    Variant e = a.GetElement(i);
    TpulList::Insert(Index + (i - lo), &e);
  }
}

void TpulVariantList::InsertValues(int32_t Index, std::initializer_list<Variant> Values) {
  int32_t k = 0;
  for (const auto& v : Values) {
    int32_t before = FCount;
    Insert(Index + k, v);
    // The step is the real growth of the list, since an array value may add several items.
    k += FCount - before;
  }
}

int32_t TpulVariantList::Remove(const Variant& V) {
  int32_t i = IndexOf(V);
  if (i >= 0) DeleteRange(i, 1);
  return i;
}

// Bit 1 of Flags removes Null values and bit 2 Empty ones; 3 removes both. Runs are deleted from
// the end, so the indexes still to be visited remain valid.
void TpulVariantList::PackValues(uint32_t Flags) {
  auto packed = [&](const Variant& v) {
    return ((Flags & 1) && v.IsNull()) || ((Flags & 2) && v.IsEmpty());
  };
  int32_t i = FCount - 1;
  while (i >= 0) {
    if (packed(At(i))) {
      int32_t hi = i;
      while (i > 0 && packed(At(i - 1))) --i;
      DeleteRange(i, hi - i + 1);
    }
    --i;
  }
}

std::unique_ptr<TpulVariantList> TpulVariantList::CloneValues() const {
  auto list = std::make_unique<TpulVariantList>();
  list->Assign(*this);
  return list;
}

// Gives an order over mixed values: Empty comes first, then Null, then everything else. References
// are followed before comparing.
int32_t CompareVariants(const void* A, const void* B, void*) {
  const Variant& a = static_cast<const Variant*>(A)->Deref();
  const Variant& b = static_cast<const Variant*>(B)->Deref();
  if (a.IsEmpty()) return b.IsEmpty() ? 0 : -1;
  if (a.IsNull()) return b.IsNull() ? 0 : -1;
  if (b.IsEmpty() || b.IsNull()) return 1;
  // Arrays with the same bounds are compared element by element, nested arrays included, and the
  // first difference decides: (1, 2) comes before (1, 3). Other pairs are left to VarCompareValue.
  if (a.IsArray() && b.IsArray() && VarArrayLowBound(a, 1) == VarArrayLowBound(b, 1) &&
      VarArrayHighBound(a, 1) == VarArrayHighBound(b, 1)) {
    for (int32_t i = VarArrayLowBound(a, 1); i <= VarArrayHighBound(a, 1); ++i) {
      Variant x = a.GetElement(i), y = b.GetElement(i);
      int32_t c = CompareVariants(&x, &y, nullptr);
      if (c != 0) return c;
    }
    return 0;
  }
  int c = VarCompareValue(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
