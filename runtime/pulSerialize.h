// The flat little-endian layout in which simple values, strings, GUIDs and whole variants are
// packed into a memory block (most often a variant byte array) and read back; shared with the
// application server. Plus the primitives for streams, and the read-only settings readers.
//
// Every cursor knows the end of its block: a writer that would pass it, or a reader that meets
// a count, length or tag that would run past it, raises EpulSerializeError and touches nothing
// beyond the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStreams.h"

// A truncated or malformed block.
class EpulSerializeError : public EpulFormatError {
public:
  using EpulFormatError::EpulFormatError;
};

struct TpulWriteCursor {
  uint8_t* Pos = nullptr;
  uint8_t* End = nullptr;
  TpulWriteCursor() = default;
  TpulWriteCursor(void* Buffer, size_t Size)
      : Pos(static_cast<uint8_t*>(Buffer)), End(static_cast<uint8_t*>(Buffer) + Size) {}
  size_t Left() const { return static_cast<size_t>(End - Pos); }
};

struct TpulReadCursor {
  const uint8_t* Pos = nullptr;
  const uint8_t* End = nullptr;
  TpulReadCursor() = default;
  TpulReadCursor(const void* Buffer, size_t Size)
      : Pos(static_cast<const uint8_t*>(Buffer)), End(static_cast<const uint8_t*>(Buffer) + Size) {}
  explicit TpulReadCursor(std::string_view Bytes) : TpulReadCursor(Bytes.data(), Bytes.size()) {}
  size_t Left() const { return static_cast<size_t>(End - Pos); }
};

// Variants.
int32_t GetVariantBufferSize(const Variant& Value);
int32_t GetVariantArrayBufferSize(const Variant& Value);
void WriteVariantToBuffer(TpulWriteCursor& Cursor, const Variant& Value);
void ReadVariantFromBuffer(TpulReadCursor& Cursor, Variant& Value);
Variant ReadVariantFromBuffer(TpulReadCursor& Cursor);
// Arrays alone: the writer writes the array's tag first; the reader continues after a tag
// already read (the array flag set). Arrays of variants may hold arrays 64 levels deep; chains
// of references may be as long as the block.
void WriteVariantArrayToBuffer(TpulWriteCursor& Cursor, const Variant& Value);
void ReadVariantArrayFromBuffer(TpulReadCursor& Cursor, uint32_t Tag, Variant& Value);

// Simple values at a cursor.
void WriteBooleanToBuffer(TpulWriteCursor& Cursor, bool Value);
void WriteByteToBuffer(TpulWriteCursor& Cursor, uint8_t Value);
void WriteInt16ToBuffer(TpulWriteCursor& Cursor, int16_t Value);
void WriteInt32ToBuffer(TpulWriteCursor& Cursor, int32_t Value);
void WriteInt64ToBuffer(TpulWriteCursor& Cursor, int64_t Value);
void WriteCurrencyToBuffer(TpulWriteCursor& Cursor, Currency Value);
void WriteDoubleToBuffer(TpulWriteCursor& Cursor, double Value);
void WriteGUIDToBuffer(TpulWriteCursor& Cursor, const TGUID& Value);
// Text given in UTF-8, written as its Windows-1251 bytes with a 32-bit byte count.
void WriteAnsiStringToBuffer(TpulWriteCursor& Cursor, std::string_view Utf8);
// ANSI bytes as they stand.
void WriteAnsiBytesToBuffer(TpulWriteCursor& Cursor, std::string_view Ansi);
void WriteWideStringToBuffer(TpulWriteCursor& Cursor, std::u16string_view Value);
void WriteBytesToBuffer(TpulWriteCursor& Cursor, const void* Source, size_t Count);

bool ReadBooleanFromBuffer(TpulReadCursor& Cursor);
uint8_t ReadByteFromBuffer(TpulReadCursor& Cursor);
int16_t ReadInt16FromBuffer(TpulReadCursor& Cursor);
int32_t ReadInt32FromBuffer(TpulReadCursor& Cursor);
int64_t ReadInt64FromBuffer(TpulReadCursor& Cursor);
Currency ReadCurrencyFromBuffer(TpulReadCursor& Cursor);
double ReadDoubleFromBuffer(TpulReadCursor& Cursor);
TGUID ReadGUIDFromBuffer(TpulReadCursor& Cursor);
std::string ReadAnsiStringFromBuffer(TpulReadCursor& Cursor);  // UTF-8
std::string ReadAnsiBytesFromBuffer(TpulReadCursor& Cursor);   // the bytes as they stand
std::u16string ReadWideStringFromBuffer(TpulReadCursor& Cursor);
// A length byte and that many bytes (ANSI), returned as UTF-8.
std::string ReadShortStringFromBuffer(TpulReadCursor& Cursor);
void ReadBytesFromBuffer(TpulReadCursor& Cursor, void* Destination, size_t Count);

// Sizes of the string encodings (count included).
int32_t GetAnsiStringBufferSize(std::string_view Utf8);
int32_t GetWideStringBufferSize(std::u16string_view Value);

// Stream primitives (exact counts; the stream's read or write error otherwise).
void WriteByteToStream(TStream& Stream, uint8_t Value);
void WriteInt16ToStream(TStream& Stream, int16_t Value);
void WriteInt32ToStream(TStream& Stream, int32_t Value);
void WriteInt64ToStream(TStream& Stream, int64_t Value);
void WriteGUIDToStream(TStream& Stream, const TGUID& Value);
void WriteAnsiStringToStream(TStream& Stream, std::string_view Utf8);
int16_t ReadInt16FromStream(TStream& Stream);
int32_t ReadInt32FromStream(TStream& Stream);
int64_t ReadInt64FromStream(TStream& Stream);
TGUID ReadGUIDFromStream(TStream& Stream);
std::string ReadAnsiStringFromStream(TStream& Stream);  // UTF-8

// ---------------------------------------------------------------------------------------------
// Read-only settings in place of the registry. Each root is a text file in the layout of a
// registry export:
//   [Software\Velmar\voyadesk]
//   "Name"="text"            "Count"=dword:0000001e          "Path"=expand:"%HOME%/x"
// HKEY_CURRENT_USER is $XDG_CONFIG_HOME/voyadesk/registry.reg (~/.config/...),
// HKEY_LOCAL_MACHINE is the first voyadesk/registry.reg of $XDG_CONFIG_DIRS (/etc/xdg).
// A missing file or key reads as absent, so callers get their defaults.
class EOSError : public Exception {
public:
  EOSError(const std::string& Message, int32_t ErrorCode) : Exception(Message), ErrorCode(ErrorCode) {}
  int32_t ErrorCode;
};

enum class HKEY_ROOT { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS };
using enum HKEY_ROOT;

class TpulRegistryKey;
using HKEY = std::shared_ptr<const TpulRegistryKey>;

// The file behind a root (tests and installers may point it elsewhere; "" restores the default).
void SetRegistryFileName(HKEY_ROOT Root, const std::string& FileName);
std::string GetRegistryFileName(HKEY_ROOT Root);

bool RegOpenKeyForRead(HKEY_ROOT Root, std::string_view Path, HKEY& Key);
int32_t RegReadInteger(const HKEY& Key, std::string_view Name, int32_t Default);
int32_t RegReadIntegerDef(HKEY_ROOT Root, std::string_view Path, std::string_view Name, int32_t Default);
std::string RegReadString(const HKEY& Key, std::string_view Name, const std::string& Default);
std::string RegReadStringDef(HKEY_ROOT Root, std::string_view Path, std::string_view Name,
                             const std::string& Default);
