// The engine's memory stream: capacity grows in whole blocks of 8,192 bytes; a stream laid over
// borrowed memory is read-only and never reallocates or frees it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/pulStreams.h"  // TSeekOrigin

class ToxMemoryStream {
public:
  static constexpr int64_t MemoryDelta = 8192;

  ToxMemoryStream() = default;
  ToxMemoryStream(const void* Memory, int64_t Size);  // read-only over borrowed memory
  ~ToxMemoryStream();
  ToxMemoryStream(const ToxMemoryStream&) = delete;
  ToxMemoryStream& operator=(const ToxMemoryStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count);
  int64_t Write(const void* Buffer, int64_t Count);  // 0 when read-only
  int64_t Seek(int64_t Offset, TSeekOrigin Origin);
  void SetSize(int64_t NewSize);                     // ignored when read-only
  void Clear();

  uint8_t* Memory() const { return FMemory; }
  int64_t Size() const { return FSize; }
  int64_t Position() const { return FPosition; }
  void SetPosition(int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  int64_t Capacity() const { return FCapacity; }
  void SetCapacity(int64_t NewCapacity);
  bool ReadOnly() const { return FReadOnly; }

private:
  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  int64_t FCapacity = 0;
  bool FReadOnly = false;
};
