#include "boards/grid/garBlockPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "runtime/pulLargeBlocks.h"

namespace {
constexpr std::size_t BlockSize = 64 * 1024, Granule = 16, MaxSlot = 512, Classes = MaxSlot / Granule;
// Blocks are cut from regions of the process's large-block cache: huge pages where the system gives
// them (one fault for 2 MiB instead of 512), and a region given back is kept mapped for the next board.
constexpr std::size_t RegionSize = std::size_t(2) << 20;

struct TRegion {
  char* Base = nullptr;
  char* Bump = nullptr;  // never used blocks from here
  char* End = nullptr;
  void* FreeBlocks = nullptr;
  uint32_t Live = 0;
  TRegion* Next = nullptr;  // regions with room
  TRegion* Prev = nullptr;
  bool Listed = false;
};

struct TBlock {
  TRegion* Region = nullptr;
  TBlock* Prev = nullptr;
  TBlock* Next = nullptr;
  void* Free = nullptr;   // freed slots
  char* Bump = nullptr;   // never used slots from here
  char* End = nullptr;
  uint32_t Live = 0;
  uint32_t Class = 0;
  bool Listed = false;    // in its class's list of blocks with room
};
constexpr std::size_t HeaderSize = (sizeof(TBlock) + Granule - 1) / Granule * Granule;

// Boards live on the main thread, so the lock is almost never contended; a board paints a few slots
// a cell, and an uncontended mutex cost more than the slot itself. Another thread waits its turn.
class TSpinLock {
public:
  void lock() {
    while (FTaken.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { FTaken.clear(std::memory_order_release); }

private:
  std::atomic_flag FTaken = ATOMIC_FLAG_INIT;
};

struct TPool {
  TSpinLock Lock;
  TBlock* WithRoom[Classes] = {};
  TBlock* Spare[Classes] = {};
  TRegion* Regions = nullptr;  // with room for a block
  std::size_t InUse = 0, Held = 0;
};
TPool& Pool() {
  static TPool* P = new TPool;  // lives to the end: objects may be freed during static destruction
  return *P;
}

void Link(TPool& P, TBlock* B) {
  B->Prev = nullptr, B->Next = P.WithRoom[B->Class];
  if (B->Next) B->Next->Prev = B;
  P.WithRoom[B->Class] = B, B->Listed = true;
}
void Unlink(TPool& P, TBlock* B) {
  if (B->Prev) B->Prev->Next = B->Next;
  else P.WithRoom[B->Class] = B->Next;
  if (B->Next) B->Next->Prev = B->Prev;
  B->Prev = B->Next = nullptr, B->Listed = false;
}
void LinkRegion(TPool& P, TRegion* R) {
  R->Prev = nullptr, R->Next = P.Regions;
  if (R->Next) R->Next->Prev = R;
  P.Regions = R, R->Listed = true;
}
void UnlinkRegion(TPool& P, TRegion* R) {
  if (R->Prev) R->Prev->Next = R->Next;
  else P.Regions = R->Next;
  if (R->Next) R->Next->Prev = R->Prev;
  R->Prev = R->Next = nullptr, R->Listed = false;
}

void* NewBlockMemory(TPool& P, TRegion*& Owner) {
  TRegion* R = P.Regions;
  if (!R) {
    R = new TRegion;
    try {
      R->Base = static_cast<char*>(LargeBlockAlloc(RegionSize));
    } catch (...) {
      delete R;
      throw;
    }
    const auto Start = (reinterpret_cast<uintptr_t>(R->Base) + BlockSize - 1) & ~uintptr_t(BlockSize - 1);
    R->Bump = reinterpret_cast<char*>(Start);
    R->End = R->Bump + (reinterpret_cast<uintptr_t>(R->Base) + RegionSize - Start) / BlockSize * BlockSize;
    P.Held += RegionSize;
    LinkRegion(P, R);
  }
  void* Out;
  if (R->FreeBlocks) Out = R->FreeBlocks, R->FreeBlocks = *static_cast<void**>(R->FreeBlocks);
  else Out = R->Bump, R->Bump += BlockSize;
  ++R->Live;
  if (!R->FreeBlocks && R->Bump + BlockSize > R->End) UnlinkRegion(P, R);
  Owner = R;
  return Out;
}

void FreeBlockMemory(TPool& P, TBlock* B) {
  TRegion* R = B->Region;
  B->~TBlock();
  *reinterpret_cast<void**>(B) = R->FreeBlocks;
  R->FreeBlocks = B;
  if (!R->Listed) LinkRegion(P, R);
  if (--R->Live == 0) {
    UnlinkRegion(P, R);
    LargeBlockFree(R->Base, RegionSize);
    P.Held -= RegionSize;
    delete R;
  }
}

std::size_t ClassOf(std::size_t Size) { return (Size + Granule - 1) / Granule - 1; }
}  // namespace

void* garPoolAllocate(std::size_t Size) {
  if (Size == 0 || Size > MaxSlot) return ::operator new(Size);
  const std::size_t C = ClassOf(Size), Slot = (C + 1) * Granule;
  TPool& P = Pool();
  std::lock_guard<TSpinLock> G(P.Lock);
  TBlock* B = P.WithRoom[C];
  if (!B) {
    if (P.Spare[C]) B = P.Spare[C], P.Spare[C] = nullptr;
    else {
      TRegion* Region = nullptr;
      void* Mem = NewBlockMemory(P, Region);
      B = new (Mem) TBlock;
      B->Region = Region;
      B->Class = uint32_t(C);
      B->Bump = static_cast<char*>(Mem) + HeaderSize;
      B->End = static_cast<char*>(Mem) + BlockSize;
    }
    Link(P, B);
  }
  void* Out;
  if (B->Free) Out = B->Free, B->Free = *static_cast<void**>(B->Free);
  else Out = B->Bump, B->Bump += Slot;
  ++B->Live;
  P.InUse += Slot;
  if (!B->Free && B->Bump + Slot > B->End) Unlink(P, B);
  return Out;
}

void garPoolFree(void* Ptr, std::size_t Size) {
  if (!Ptr) return;
  if (Size == 0 || Size > MaxSlot) {
    ::operator delete(Ptr);
    return;
  }
  TPool& P = Pool();
  std::lock_guard<TSpinLock> G(P.Lock);
  auto* B = reinterpret_cast<TBlock*>(reinterpret_cast<uintptr_t>(Ptr) & ~uintptr_t(BlockSize - 1));
  *static_cast<void**>(Ptr) = B->Free;
  B->Free = Ptr;
  --B->Live;
  P.InUse -= (B->Class + 1) * Granule;
  if (!B->Listed) Link(P, B);
  if (B->Live == 0) {
    // One empty block per size is kept for the next board; the others go back to the heap.
    Unlink(P, B);
    if (!P.Spare[B->Class]) {
      B->Free = nullptr, B->Bump = reinterpret_cast<char*>(B) + HeaderSize;
      P.Spare[B->Class] = B;
    } else
      FreeBlockMemory(P, B);
  }
}

std::size_t garPoolBytesHeld() {
  TPool& P = Pool();
  std::lock_guard<TSpinLock> G(P.Lock);
  return P.Held;
}

std::size_t garPoolBytesInUse() {
  TPool& P = Pool();
  std::lock_guard<TSpinLock> G(P.Lock);
  return P.InUse;
}
