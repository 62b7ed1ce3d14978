// Streams: the platform's stream base, a file stream, and TpulMemoryStream, a memory stream
// that can work over the caller's memory and takes a private copy only when first changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/pulExceptions.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The platform's abstract stream. Read and Write move what they can and return the count;
// ReadBuffer and WriteBuffer demand the exact count and raise EReadError / EWriteError.
class TStream {
public:
  virtual ~TStream() = default;
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, TSeekOrigin::soBeginning); }
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source at its position (0: the whole of Source from its start).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// Texts of the stream errors.
inline constexpr const char* SReadError = "Ошибка чтения потока";
inline constexpr const char* SWriteError = "Ошибка записи потока";

// Opening modes of TFileStream.
inline constexpr uint16_t fmCreate = 0xFF00;
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;

class TFileStream : public TStream {
public:
  // fmCreate creates or replaces the file (EFCreateError), the others open it (EFOpenError).
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

// The platform's memory stream base: memory, size and position; reading and seeking.
class TCustomMemoryStream : public TStream {
public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream& Stream) const;
  void SaveToFile(const std::string& FileName) const;

protected:
  void SetPointer(void* Memory, int64_t Size) { FMemory = static_cast<uint8_t*>(Memory); FSize = Size; }
  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

class TpulMemoryStream : public TCustomMemoryStream {
public:
  TpulMemoryStream() = default;
  // Works over Memory (Size bytes). With OwnsMemory the block, which must come from malloc,
  // becomes the stream's own; otherwise it stays the caller's and is never changed or freed.
  TpulMemoryStream(void* Memory, int64_t Size, bool OwnsMemory = false);
  ~TpulMemoryStream() override;
  TpulMemoryStream(const TpulMemoryStream&) = delete;
  TpulMemoryStream& operator=(const TpulMemoryStream&) = delete;

  int64_t Write(const void* Buffer, int64_t Count) override;
  void SetSize(int64_t NewSize) override;
  void SetCapacity(int64_t NewCapacity);
  int64_t Capacity() const { return FCapacity; }
  void Clear();
  bool ReadOnly() const { return FReadOnly; }
  bool OwnsMemory() const { return FMemory != nullptr && FMemory == FOwnBuffer; }

  // The capacity a request rounds to (0 stays 0).
  static int64_t RoundCapacity(int64_t NewCapacity);

protected:
  virtual void ReallocBuffer(int64_t NewCapacity);
  virtual void MakeMemoryOwn();
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  void CheckWritable() const;

  uint8_t* FOwnBuffer = nullptr;
  int64_t FCapacity = 0;
  bool FReadOnly = false;
};
