/*
 * Moves bytes between callers and a file descriptor or a block of memory behind one stream
 * interface. The base class builds exact transfers, copying and size queries from the virtual
 * Read, Write and Seek, so a descendant supplies these three and gets the rest. Memory streams
 * share a pointer, a size and a position; the writable one may start over a caller's block and
 * moves to its own malloc buffer before the first change. Its changes pass through the read-only
 * check first, then the private copy, then the resizing.
 */
#include "runtime/pulStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// Finds the size by seeking to the end, then puts the position back, so the caller's place in the
// stream is kept.
int64_t TStream::Size() {
  const int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
  const int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Pos, TSeekOrigin::soBeginning);
  return End;
}

void TStream::SetSize(int64_t) { throw EStreamError(SWriteError); }

// Read may deliver less than asked, so the loop goes on from Done until Count bytes have come. A
// return of zero or less raises, and by then part of Buffer may be filled.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count < 0) throw EReadError(SReadError);
  int64_t Done = 0;
  while (Done < Count) {
    const int64_t N = Read(static_cast<uint8_t*>(Buffer) + Done, Count - Done);
    if (N <= 0) throw EReadError(SReadError);
    Done += N;
  }
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0) throw EWriteError(SWriteError);
  int64_t Done = 0;
  while (Done < Count) {
    const int64_t N = Write(static_cast<const uint8_t*>(Buffer) + Done, Count - Done);
    if (N <= 0) throw EWriteError(SWriteError);
    Done += N;
  }
}

// A Count of 0 rewinds Source and takes its full size. If Source ends early, ReadBuffer raises
// after earlier blocks of up to 61440 bytes have already been written here.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  std::vector<uint8_t> Buf(static_cast<size_t>(std::min<int64_t>(Count, 61440)));
  int64_t Left = Count;
  while (Left > 0) {
    const int64_t N = std::min<int64_t>(Left, static_cast<int64_t>(Buf.size()));
    Source.ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Left -= N;
  }
  return Count;
}

// ---------------------------------------------------------------------------------------------
TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName) {
  // The create mode is compared as a whole value; for the others the low two bits select the
  // access.
  if (Mode == fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FHandle < 0)
      throw EFCreateError("Невозможно создать файл \"" + FileName + "\". " + std::strerror(errno));
    return;
  }
  const int Access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  FHandle = ::open(FileName.c_str(), Access | O_CLOEXEC);
  if (FHandle < 0) throw EFOpenError("Невозможно открыть файл \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  ssize_t N;
  // A signal can interrupt the call before any byte moves, so EINTR repeats it. Other errors
  // return 0, which ReadBuffer turns into an exception.
  do N = ::read(FHandle, Buffer, static_cast<size_t>(Count));
  while (N < 0 && errno == EINTR);
  return N < 0 ? 0 : N;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  ssize_t N;
  do N = ::write(FHandle, Buffer, static_cast<size_t>(Count));
  while (N < 0 && errno == EINTR);
  return N < 0 ? 0 : N;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t R = ::lseek(FHandle, Offset, Whence);
  return R < 0 ? -1 : R;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, NewSize) != 0) throw EStreamError(SWriteError);
  // ftruncate leaves the file offset where it was, so after a cut it is pulled back to the new
  // end.
  if (Position() > NewSize) Seek(NewSize, TSeekOrigin::soBeginning);
}

// ---------------------------------------------------------------------------------------------
int64_t TCustomMemoryStream::Read(void* Buffer, int64_t Count) {
  if (FPosition < 0 || Count <= 0) return 0;
  const int64_t N = std::min(Count, FSize - FPosition);
  if (N <= 0) return 0;
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

// The position is not clamped: it may pass the end or go below zero. Read then returns 0, and
// Write fills a gap past the end with zeros.
int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = FSize + Offset; break;
  }
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream& Stream) const {
  if (FSize) Stream.WriteBuffer(FMemory, FSize);
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, fmCreate);
  SaveToStream(F);
}

// ---------------------------------------------------------------------------------------------
TpulMemoryStream::TpulMemoryStream(void* Memory, int64_t Size, bool OwnsMemory) {
  if (Size < 0 || (!Memory && Size > 0)) throw EStreamError(SWriteError);
  SetPointer(Memory, Size);
  // The capacity starts as the exact size, without rounding; rounding begins with the first
  // SetCapacity.
  FCapacity = Size;
  if (OwnsMemory) FOwnBuffer = static_cast<uint8_t*>(Memory);
}

TpulMemoryStream::~TpulMemoryStream() { std::free(FOwnBuffer); }

// Small requests go to powers of two from 256, larger ones to multiples of 8192: 300 gives 512,
// 5000 gives 8192 and 9000 gives 16384.
int64_t TpulMemoryStream::RoundCapacity(int64_t N) {
  if (N <= 0) return 0;
  if (N <= 256) return 256;
  if (N > 8191) return (N + 8191) / 8192 * 8192;
  int64_t P = 256;
  while (P < N) P *= 2;
  return P;
}

void TpulMemoryStream::CheckWritable() const {
  if (FReadOnly) throw EStreamError(SWriteError);
}

void TpulMemoryStream::ReallocBuffer(int64_t NewCapacity) {
  if (NewCapacity == 0) {
    std::free(FOwnBuffer);
    FOwnBuffer = nullptr;
    return;
  }
  // On failure realloc keeps the old block valid, and FOwnBuffer is assigned only after the check,
  // so the stream still owns its data when this raises.
  void* P = std::realloc(FOwnBuffer, static_cast<size_t>(NewCapacity));
  if (!P) throw EStreamError("Недостаточно памяти для потока");
  FOwnBuffer = static_cast<uint8_t*>(P);
}

// Copies borrowed memory into a buffer of the stream's own and leaves the caller's block unfreed.
// It returns at once when the stream already works in its own buffer.
void TpulMemoryStream::MakeMemoryOwn() {
  if (FMemory == FOwnBuffer) return;
  uint8_t* Old = FMemory;
  // The caller's block is not ours to reallocate: start a fresh own buffer.
  std::free(FOwnBuffer);
  FOwnBuffer = nullptr;
  if (FSize > 0) {
    ReallocBuffer(FSize);
    std::memcpy(FOwnBuffer, Old, static_cast<size_t>(FSize));
  }
  FMemory = FOwnBuffer;
  FCapacity = FSize;
}

void TpulMemoryStream::SetCapacity(int64_t NewCapacity) {
  CheckWritable();
  if (NewCapacity < 0) throw EStreamError(SWriteError);
  MakeMemoryOwn();
  const int64_t Rounded = RoundCapacity(NewCapacity);
  if (Rounded != FCapacity) ReallocBuffer(Rounded);
  // ReallocBuffer may have moved or freed the block, so FMemory must be taken from FOwnBuffer
  // again.
  FMemory = FOwnBuffer;
  FCapacity = Rounded;
  if (FSize > FCapacity) FSize = FCapacity;
  if (FPosition > FSize) FPosition = FSize;
}

void TpulMemoryStream::SetSize(int64_t NewSize) {
  CheckWritable();
  if (NewSize < 0) throw EStreamError(SWriteError);
  const int64_t OldSize = FSize;
  const int64_t OldPosition = FPosition;
  SetCapacity(NewSize);
  // Bytes that a growing size uncovers read as zero, never as leftovers.
  if (NewSize > OldSize) std::memset(FMemory + OldSize, 0, static_cast<size_t>(NewSize - OldSize));
  FSize = NewSize;
  // The capacity step cut the position to the old size; a position inside the new size stays.
  FPosition = OldPosition > NewSize ? NewSize : OldPosition;
}

int64_t TpulMemoryStream::Write(const void* Buffer, int64_t Count) {
  CheckWritable();
  MakeMemoryOwn();
  if (FPosition < 0 || Count < 0) return 0;
  const int64_t Start = FPosition;
  const int64_t End = Start + Count;
  if (End <= 0) return 0;
  // Growing through SetSize zeroes the bytes between the old end and Start. It may also move the
  // block, so the address for the copy is formed afterwards.
  if (End > FSize) SetSize(End);
  std::memcpy(FMemory + Start, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

void TpulMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}
