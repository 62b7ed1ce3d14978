// Large blocks of memory (tables, record lists, packets) that the process keeps for reuse.
//
// Memory fresh from the system costs a page fault per page when first touched, which for a table
// of a million rows is most of the time it takes to load it. A block given back here is kept,
// already mapped and touched, and handed out again to the next request of its size class: a table
// loaded after another one was closed costs no page faults. Kept blocks go back to the system when
// the kept total passes its limit (the oldest first) or when they have not been asked for during
// the retention time (checked whenever blocks come and go). Blocks of 2 MiB and more lie on huge
// pages where the system offers them. Requests below LargeBlockMinSize are plain heap blocks.
// Every function may be called from any thread.
#pragma once

#include <cstddef>
#include <new>

constexpr size_t LargeBlockMinSize = size_t(256) << 10;

// A block of at least Size bytes (contents undefined); throws std::bad_alloc.
void* LargeBlockAlloc(size_t Size);
// Gives back a block of LargeBlockAlloc with the Size it was asked for.
void LargeBlockFree(void* Block, size_t Size) noexcept;
// Returns every kept block to the system.
void LargeBlockTrim() noexcept;
// How much may be kept and for how long (defaults: a quarter of the memory, at most 2 GiB; 30 s).
void SetLargeBlockRetention(size_t MaxBytes, double Seconds) noexcept;
size_t LargeBlockKeptBytes() noexcept;

class Variant;
// A byte array variant (bounds 0..Size-1) taking over Block, a block of LargeBlockAlloc(Capacity)
// whose first Size bytes are its elements, instead of copying them (a finished packet). The block
// is the array's afterwards, or freed when the array cannot be made.
Variant VarArrayAdoptBytes(void* Block, size_t Capacity, size_t Size);

// A standard allocator over the large-block cache, for containers that grow large.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() noexcept = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}
  T* allocate(size_t N) {
    if (N > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(LargeBlockAlloc(N * sizeof(T)));
  }
  void deallocate(T* P, size_t N) noexcept { LargeBlockFree(P, N * sizeof(T)); }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept { return true; }
};
