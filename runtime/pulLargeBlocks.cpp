/*
 * Serves large allocations from one process-wide cache of mmap blocks grouped by size class, with
 * plain malloc below LargeBlockMinSize. Allocation and release round the size to the same class,
 * so the size passed on release must lead to the class the block was made with. The shared state
 * sits in TCache behind its mutex. Blocks to drop are collected under that lock and unmapped after
 * it is let go, so slow system calls do not hold up other threads.
 */
#include "runtime/pulLargeBlocks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t HugePage = size_t(2) << 20;

using TClock = std::chrono::steady_clock;

struct TKept {
  void* Block;
  TClock::time_point Since;
};

struct TCache {
  std::mutex Lock;
  std::map<size_t, std::vector<TKept>> Free;  // by size class, most recently kept last
  size_t Kept = 0;
  size_t MaxKept = 0;
  TClock::duration Retention = std::chrono::seconds(30);

  TCache() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    // When the system does not report its memory, 512 MiB is taken as the quarter.
    size_t quarter = pages > 0 && size > 0 ? size_t(pages) * size_t(size) / 4 : size_t(512) << 20;
    MaxKept = std::min(quarter, size_t(2) << 30);
  }
};

TCache& Cache() {
  static TCache* cache = new TCache();  // never destroyed: blocks may come back during exit
  return *cache;
}

// Size classes: powers of two up to 2 MiB, then whole multiples of 2 MiB.
size_t SizeClass(size_t Size) {
  // 3 MiB becomes 4 MiB, while an exact multiple such as 4 MiB stays as it is.
  if (Size >= HugePage) return (Size + HugePage - 1) & ~(HugePage - 1);
  // Doubles from 256 KiB: a request of 300 KiB gets 512 KiB.
  size_t c = LargeBlockMinSize;
  while (c < Size) c <<= 1;
  return c;
}

void* MapBlock(size_t Class) {
  if (Class < HugePage) {
    void* p = mmap(nullptr, Class, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  // Aligned to 2 MiB, so that the whole block can lie on huge pages.
  size_t span = Class + HugePage;
  // mmap promises only page alignment, so 2 MiB more than needed is mapped. An aligned start then
  // lies inside, and the head and tail around it are unmapped. What remains is exactly Class
  // bytes, which one munmap of that size releases later.
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw), aligned = (start + HugePage - 1) & ~(HugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  size_t tail = start + span - (aligned + Class);
  if (tail) munmap(reinterpret_cast<void*>(aligned + Class), tail);
  void* p = reinterpret_cast<void*>(aligned);
  madvise(p, Class, MADV_HUGEPAGE);
  return p;
}

// Blocks kept too long, or beyond the limit (oldest first), go back to the system. Called with the
// lock held; returns them for unmapping outside it.
void Expire(TCache& C, std::vector<std::pair<void*, size_t>>& Out) {
  const auto now = TClock::now();
  for (auto& entry : C.Free) {
    // A named copy: the lambda below may not capture a structured binding under clang 14.
    const size_t cls = entry.first;
    auto& list = entry.second;
    // remove_if keeps the order of the survivors, so the front of a list stays its oldest block,
    // which the limit loop below relies on.
    auto keep = std::remove_if(list.begin(), list.end(), [&](const TKept& k) {
      if (now - k.Since < C.Retention) return false;
      Out.emplace_back(k.Block, cls);
      C.Kept -= cls;
      return true;
    });
    list.erase(keep, list.end());
  }
  while (C.Kept > C.MaxKept) {
    auto oldest = C.Free.end();
    for (auto it = C.Free.begin(); it != C.Free.end(); ++it)
      if (!it->second.empty() && (oldest == C.Free.end() || it->second.front().Since < oldest->second.front().Since))
        oldest = it;
    if (oldest == C.Free.end()) break;
    Out.emplace_back(oldest->second.front().Block, oldest->first);
    C.Kept -= oldest->first;
    oldest->second.erase(oldest->second.begin());
  }
}

void Unmap(const std::vector<std::pair<void*, size_t>>& Blocks) {
  for (const auto& [p, size] : Blocks) munmap(p, size);
}

}  // namespace

void* LargeBlockAlloc(size_t Size) {
  if (Size < LargeBlockMinSize) {
    // malloc(0) may return null, which would look like a failure, so one byte is asked for.
    void* p = std::malloc(Size ? Size : 1);
    if (!p) throw std::bad_alloc();
    return p;
  }
  const size_t cls = SizeClass(Size);
  TCache& c = Cache();
  std::vector<std::pair<void*, size_t>> expired;
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> guard(c.Lock);
    auto it = c.Free.find(cls);
    if (it != c.Free.end() && !it->second.empty()) {
      // The newest block is reused first; older ones stay at the front and can age out.
      block = it->second.back().Block;
      it->second.pop_back();
      c.Kept -= cls;
    }
    // Runs after the block is taken, so the block about to be returned cannot be expired with the
    // rest.
    Expire(c, expired);
  }
  Unmap(expired);
  if (!block) block = MapBlock(cls);
  if (!block) throw std::bad_alloc();
  return block;
}

void LargeBlockFree(void* Block, size_t Size) noexcept {
  if (!Block) return;
  if (Size < LargeBlockMinSize) {
    std::free(Block);
    return;
  }
  const size_t cls = SizeClass(Size);
  TCache& c = Cache();
  std::vector<std::pair<void*, size_t>> expired;
  try {
    std::lock_guard<std::mutex> guard(c.Lock);
    c.Free[cls].push_back({Block, TClock::now()});
    c.Kept += cls;
    Expire(c, expired);
  } catch (...) {
    expired.emplace_back(Block, cls);  // no room to keep it: it goes back at once
  }
  Unmap(expired);
}

void LargeBlockTrim() noexcept {
  TCache& c = Cache();
  std::vector<std::pair<void*, size_t>> all;
  {
    std::lock_guard<std::mutex> guard(c.Lock);
    for (auto& [cls, list] : c.Free)
      for (const TKept& k : list) all.emplace_back(k.Block, cls);
    c.Free.clear();
    c.Kept = 0;
  }
  Unmap(all);
}

void SetLargeBlockRetention(size_t MaxBytes, double Seconds) noexcept {
  TCache& c = Cache();
  std::vector<std::pair<void*, size_t>> expired;
  {
    std::lock_guard<std::mutex> guard(c.Lock);
    // The new limits take effect at once: with MaxBytes 0 the call to Expire empties the cache.
    c.MaxKept = MaxBytes;
    c.Retention = std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(Seconds));
    Expire(c, expired);
  }
  Unmap(expired);
}

size_t LargeBlockKeptBytes() noexcept {
  TCache& c = Cache();
  std::lock_guard<std::mutex> guard(c.Lock);
  return c.Kept;
}
