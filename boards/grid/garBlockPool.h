// Small objects a board makes by the hundred thousand (items, cell painters, draw items) come from
// blocks of 64 KiB cut into slots of one size, the blocks from 2 MiB regions of the large-block
// cache; a region goes back to the cache when its last slot is freed. Loading a board makes and
// frees them in bulk, which a general-purpose heap handles slowly, and fresh pages cost a fault each.
#pragma once

#include <cstddef>

void* garPoolAllocate(std::size_t Size);
void garPoolFree(void* P, std::size_t Size);
// Bytes in slots handed out and not freed yet (tests and benchmarks).
std::size_t garPoolBytesInUse();
// Bytes of the regions the pool holds from the system (what a board's objects cost in memory).
std::size_t garPoolBytesHeld();

// Derive from it to make a class (and its descendants, the deleting destructor passes their size)
// use the pool. Classes larger than the largest slot use the heap as usual.
struct TgarPooled {
  static void* operator new(std::size_t Size) { return garPoolAllocate(Size); }
  static void operator delete(void* P, std::size_t Size) { garPoolFree(P, Size); }
};
