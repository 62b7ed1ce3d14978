/*
 * Keeps one heap block with a size, a capacity and a position. Read and Write work at the position
 * and move it forward, and Write grows the block through SetCapacity. FReadOnly also decides
 * ownership: over borrowed memory the members that would write, resize or free do nothing.
 */
#include "engine/oxMemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

ToxMemoryStream::ToxMemoryStream(const void* Memory, int64_t Size)
    : FMemory(static_cast<uint8_t*>(const_cast<void*>(Memory))),
      FSize(Size < 0 ? 0 : Size),
      FCapacity(Size < 0 ? 0 : Size),
      FReadOnly(true) {}

ToxMemoryStream::~ToxMemoryStream() {
  if (!FReadOnly) std::free(FMemory);
}

void ToxMemoryStream::SetCapacity(int64_t NewCapacity) {
  if (FReadOnly) return;
  if (NewCapacity <= 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  // Rounds up to whole blocks: 1 gives 8192, 8193 gives 16384.
  int64_t rounded = (NewCapacity + MemoryDelta - 1) / MemoryDelta * MemoryDelta;
  if (rounded == FCapacity) return;
  void* p = std::realloc(FMemory, static_cast<size_t>(rounded));
  // A failed realloc leaves the old block valid, and the fields still describe it when the
  // exception leaves.
  if (!p) throw std::bad_alloc();
  FMemory = static_cast<uint8_t*>(p);
  FCapacity = rounded;
}

void ToxMemoryStream::SetSize(int64_t NewSize) {
  if (FReadOnly || NewSize < 0) return;
  int64_t old = FSize;
  if (NewSize > FCapacity) SetCapacity(NewSize);
  else if (NewSize == 0) SetCapacity(0);
  FSize = NewSize;
  // Bytes gained by growing read as zero, even where the block still holds older data: shrinking
  // to a size above 0 keeps the block as it is.
  if (NewSize > old) std::memset(FMemory + old, 0, static_cast<size_t>(NewSize - old));
  if (FPosition > NewSize) FPosition = NewSize;
}

void ToxMemoryStream::Clear() {
  if (FReadOnly) return;
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

int64_t ToxMemoryStream::Read(void* Buffer, int64_t Count) {
  // Seek can leave the position beyond the end; a read there returns 0.
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t n = FSize - FPosition;
  if (n > Count) n = Count;
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t ToxMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (FReadOnly || Count <= 0 || FPosition < 0) return 0;
  int64_t end = FPosition + Count;
  if (end > FSize) {
    if (end > FCapacity) SetCapacity(end);
    FSize = end;
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

int64_t ToxMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + Offset; break;
  }
  // The position is held at 0 from below but has no upper limit, so Read has to check it against
  // the size.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}
