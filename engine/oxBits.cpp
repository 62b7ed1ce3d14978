/*
 * Stores elements back to back in a byte area, lowest bits first, so that an element may straddle
 * bytes. The constructors and Attach set the area and its size, and Get and Set work out bit
 * positions from the index and width. Only memory the object allocated itself is freed.
 */
#include "engine/oxBits.h"

#include "runtime/pulExceptions.h"

#include <cstring>

namespace {

void CheckWidth(uint32_t Width) {
  // The limit keeps the mask shift within 32 bits, and an element plus its offset within the
  // 64-bit window used by Get and Set.
  if (Width < 1 || Width > 31) throw Exception("Invalid bit set element width");
}

}  // namespace

size_t ToxBits::AreaSize(uint32_t Width, uint32_t Count) {
  // The area is rounded up to whole units of 8, 16 or 32 bits by width: three 12-bit elements take
  // 36 bits, rounded to 48, so 6 bytes.
  uint64_t unit = Width <= 8 ? 8 : Width <= 16 ? 16 : 32;
  uint64_t bits = uint64_t(Count) * Width;
  return static_cast<size_t>((bits + unit - 1) / unit * unit / 8);
}

ToxBits::ToxBits(uint32_t Width, uint32_t Count) {
  CheckWidth(Width);
  FWidth = Width;
  FMask = (1u << Width) - 1;
  FCount = Count;
  FSize = AreaSize(Width, Count);
  FMemory = new uint8_t[FSize ? FSize : 1]();
}

ToxBits::ToxBits(uint32_t Width, uint32_t Count, void* Memory) {
  CheckWidth(Width);
  FWidth = Width;
  FMask = (1u << Width) - 1;
  FCount = Count;
  FSize = AreaSize(Width, Count);
  FMemory = static_cast<uint8_t*>(Memory);
  FBorrowed = true;
}

ToxBits::~ToxBits() {
  if (!FBorrowed) delete[] FMemory;
}

void ToxBits::Attach(void* Memory, uint32_t Count) {
  // Owned memory is released with its contents; width and mask stay as constructed.
  if (!FBorrowed) delete[] FMemory;
  FMemory = static_cast<uint8_t*>(Memory);
  FBorrowed = true;
  FCount = Count;
  FSize = AreaSize(FWidth, Count);
}

// Elements are read and written byte by byte over exactly the bytes that hold their bits, so no
// access reaches past the area.
uint32_t ToxBits::Get(uint32_t Index) const {
  if (Index >= FCount) throw Exception("Bit set index out of range");
  uint64_t first = uint64_t(Index) * FWidth;
  uint64_t last = first + FWidth - 1;
  uint64_t value = 0;
  // With width 3, index 2 covers bits 6 to 8, so bytes 0 and 1 are joined and shifted right by 6.
  for (uint64_t b = first / 8, k = 0; b <= last / 8; ++b, ++k) value |= uint64_t(FMemory[b]) << (8 * k);
  return static_cast<uint32_t>((value >> (first % 8)) & FMask);
}

void ToxBits::Set(uint32_t Index, uint32_t Value) {
  if (Index >= FCount) throw Exception("Bit set index out of range");
  uint64_t first = uint64_t(Index) * FWidth;
  uint64_t last = first + FWidth - 1;
  uint64_t value = 0;
  uint64_t lo = first / 8, hi = last / 8;
  for (uint64_t b = lo, k = 0; b <= hi; ++b, ++k) value |= uint64_t(FMemory[b]) << (8 * k);
  uint64_t shift = first % 8;
  // Excess bits of Value are dropped, and neighbours sharing these bytes keep their bits.
  value = (value & ~(uint64_t(FMask) << shift)) | (uint64_t(Value & FMask) << shift);
  for (uint64_t b = lo, k = 0; b <= hi; ++b, ++k) FMemory[b] = static_cast<uint8_t>(value >> (8 * k));
}
