// Values written into memory streams that travel to the server (price and annulment request
// lines), all little-endian. Reads past the end raise the stream read error.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulStreams.h"

void StreamWriteBuffer(TStream& Stream, const void* Buffer, int64_t Count);
void StreamReadBuffer(TStream& Stream, void* Buffer, int64_t Count);
void StreamWriteByte(TStream& Stream, uint8_t Value);
void StreamWriteWord(TStream& Stream, uint16_t Value);
void StreamWriteInteger(TStream& Stream, int32_t Value);
int32_t StreamReadInteger(TStream& Stream);
void StreamWriteInt64(TStream& Stream, int64_t Value);
// A 32-bit length in bytes, then the UTF-16 code units (no terminator).
void StreamWriteWideString(TStream& Stream, const std::u16string& Text);
void StreamReadWideString(TStream& Stream, std::u16string& Text);
// Seven 16-bit words: year, month, day, hour, minute, second, milliseconds.
void StreamWriteDateTime(TStream& Stream, TDateTime Value);
