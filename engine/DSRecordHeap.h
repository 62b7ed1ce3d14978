// The record buffers of one store: fixed-size slots carved from blocks that grow with the store
// (from a few kilobytes to 2 MiB each, the large ones from the process's large-block cache). A
// record is one bump of a pointer, a freed record's slot is reused by the next one, and a store
// that empties gives its blocks back whole, so that the next table loaded reuses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class TDSRecordHeap {
public:
  TDSRecordHeap() = default;
  ~TDSRecordHeap() { Release(); }
  TDSRecordHeap(const TDSRecordHeap&) = delete;
  TDSRecordHeap& operator=(const TDSRecordHeap&) = delete;
  TDSRecordHeap(TDSRecordHeap&& Other) noexcept { Swap(Other); }
  TDSRecordHeap& operator=(TDSRecordHeap&& Other) noexcept {
    Release();
    Swap(Other);
    return *this;
  }

  // Frees every block; records of RecordSize bytes come next.
  void Reset(uint32_t RecordSize);
  uint32_t RecordSize() const { return FRecordSize; }
  // A slot of RecordSize bytes, contents undefined; throws std::bad_alloc.
  uint8_t* Alloc() {
    ++FLive;
    if (FFree) {
      uint8_t* r = FFree;
      std::memcpy(&FFree, r, sizeof FFree);
      return r;
    }
    if (size_t(FEnd - FNext) < FSlot) {
      try {
        NewBlock();
      } catch (...) {
        --FLive;
        throw;
      }
    }
    uint8_t* r = FNext;
    FNext += FSlot;
    return r;
  }
  void Free(uint8_t* Record) {
    --FLive;
    std::memcpy(Record, &FFree, sizeof FFree);
    FFree = Record;
  }
  // Slots handed out and not freed.
  size_t Live() const { return FLive; }
  bool Owns(const uint8_t* Record) const;
private:
  void NewBlock();
  void Release();
  void Swap(TDSRecordHeap& Other) noexcept;

  struct TBlock {
    uint8_t* Data;
    size_t Size;
  };
  uint32_t FRecordSize = 0;
  size_t FSlot = 8;
  std::vector<TBlock> FBlocks;
  uint8_t* FNext = nullptr;
  uint8_t* FEnd = nullptr;
  uint8_t* FFree = nullptr;
  size_t FNextBlockSize = 0;
  size_t FLive = 0;
};
