// A packed array of small unsigned elements of 1 to 31 bits each (the null flags of packet rows),
// laid over someone else's memory or over its own.
#pragma once

#include <cstddef>
#include <cstdint>

class ToxBits {
public:
  // Own memory, zero-filled.
  ToxBits(uint32_t Width, uint32_t Count);
  // Borrowed memory of at least AreaSize(Width, Count) bytes; not freed with the set.
  ToxBits(uint32_t Width, uint32_t Count, void* Memory);
  ~ToxBits();
  ToxBits(const ToxBits&) = delete;
  ToxBits& operator=(const ToxBits&) = delete;

  static size_t AreaSize(uint32_t Width, uint32_t Count);

  uint32_t Get(uint32_t Index) const;
  void Set(uint32_t Index, uint32_t Value);
  // Lays the set over another area (borrowed) of the same width.
  void Attach(void* Memory, uint32_t Count);

  uint8_t* Memory() const { return FMemory; }
  uint32_t Count() const { return FCount; }
  uint32_t Width() const { return FWidth; }
  uint32_t Mask() const { return FMask; }
  size_t Size() const { return FSize; }
  bool Borrowed() const { return FBorrowed; }

private:
  uint8_t* FMemory = nullptr;
  uint32_t FCount = 0;
  uint32_t FWidth = 0;
  uint32_t FMask = 0;
  size_t FSize = 0;
  bool FBorrowed = false;
};
