/*
 * Fixed-width values go on and off a stream byte by byte, least significant first, whatever the
 * machine's own byte order. Text and dates are built from the integer and word writers, so a
 * reader must take the parts back in the order they were written.
 */
#include "tourism/common/vkcStreamUtils.h"

#include "runtime/pulFormat.h"

void StreamWriteBuffer(TStream& Stream, const void* Buffer, int64_t Count) { Stream.WriteBuffer(Buffer, Count); }

void StreamReadBuffer(TStream& Stream, void* Buffer, int64_t Count) { Stream.ReadBuffer(Buffer, Count); }

namespace {

// Shifting the value instead of copying its memory is what fixes the byte order: the word 0x1234
// goes out as 34 12.
template <class T>
void WriteLittleEndian(TStream& Stream, T Value) {
  uint8_t Bytes[sizeof(T)];
  for (size_t I = 0; I < sizeof(T); ++I) Bytes[I] = static_cast<uint8_t>(static_cast<uint64_t>(Value) >> (8 * I));
  Stream.WriteBuffer(Bytes, sizeof(T));
}

}  // namespace

void StreamWriteByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }
void StreamWriteWord(TStream& Stream, uint16_t Value) { WriteLittleEndian(Stream, Value); }
void StreamWriteInteger(TStream& Stream, int32_t Value) { WriteLittleEndian(Stream, static_cast<uint32_t>(Value)); }
void StreamWriteInt64(TStream& Stream, int64_t Value) { WriteLittleEndian(Stream, static_cast<uint64_t>(Value)); }

int32_t StreamReadInteger(TStream& Stream) {
  uint8_t Bytes[4];
  Stream.ReadBuffer(Bytes, 4);
  // Each byte is widened to unsigned before its shift, so a high top byte is not shifted into the
  // sign of an int. FF FF FF FF reads back as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
                              static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24);
}

void StreamWriteWideString(TStream& Stream, const std::u16string& Text) {
  StreamWriteInteger(Stream, static_cast<int32_t>(Text.size() * 2));
  for (char16_t C : Text) WriteLittleEndian(Stream, static_cast<uint16_t>(C));
}

// Text is assigned only after all its bytes are read, so a refused length or a failed read leaves
// the caller's string as it was.
void StreamReadWideString(TStream& Stream, std::u16string& Text) {
  const int32_t Length = StreamReadInteger(Stream);
  // A length the stream cannot hold is refused before anything is allocated for it.
  if (Length < 0 || Length > Stream.Size() - Stream.Position()) throw EReadError(SReadError);
  std::string Bytes(static_cast<size_t>(Length), '\0');
  Stream.ReadBuffer(Bytes.data(), Length);
  // Two bytes make one code unit, so a length of 5 gives 2 units and the fifth byte is read but
  // dropped.
  Text.assign(static_cast<size_t>(Length) / 2, u'\0');
  for (size_t I = 0; I < Text.size(); ++I)
    Text[I] = static_cast<char16_t>(static_cast<uint8_t>(Bytes[2 * I]) | static_cast<uint8_t>(Bytes[2 * I + 1]) << 8);
}

void StreamWriteDateTime(TStream& Stream, TDateTime Value) {
  int Y, M, D, H, N, S, Ms;
  DecodeDate(Value, Y, M, D);
  DecodeTime(Value, H, N, S, Ms);
  for (int Part : {Y, M, D, H, N, S, Ms}) StreamWriteWord(Stream, static_cast<uint16_t>(Part));
}
