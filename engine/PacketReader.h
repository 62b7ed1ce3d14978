// Reading data packets, binary or XML (told apart by their first bytes). The reader checks every
// count, length and tag against the end of the packet and reports what it finds to a sink in
// packet order; the store's loader is one such sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DSIntf.h"

class Variant;

class IDSPacketSink {
public:
  virtual ~IDSPacketSink() = default;
  virtual void AddColumnDesc(const DSDataPacketFldDesc& Desc) = 0;
  // Area 0: the column described last; 1: the dataset or nested table being described. An empty
  // name is the end-of-columns marker of a nested table.
  virtual void AddParameter(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) = 0;
  // Level: 0 top, else the nested-table column index + 1 (in the flattened column list).
  virtual void RowStart(int32_t Level, uint8_t Status) = 0;
  // One value slot of the current row, in column order. State 0: Data holds Length bytes (for
  // varying columns without prefix; BCD as given in the packet; blobs: Length may carry the
  // not-fetched top bit and then no data). Non-zero states carry no data.
  virtual void PutValue(uint32_t Column, uint32_t State, uint32_t Length, const uint8_t* Data) = 0;
  virtual void EndOfNestedRows(int32_t Level) = 0;
};

struct TDSPacketReadOptions {
  // Columns to read rows by when the packet carries none (a packet written after a reset).
  const std::vector<DSDataPacketFldDesc>* KnownColumns = nullptr;
  uint32_t MaxNesting = 32;
};

// Reads the packet; failures raise EOXDBError (16389 mismatch, 16387 rows without columns,
// 12289/12290 refused types), never read outside [Data, Data + Size).
void ReadDataPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options = {});
void ReadBinaryPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options = {});
void ReadXMLPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options = {});

// The byte count of a packet held in a one-dimensional byte array: its upper bound + 1.
int32_t SafeArrayByteCount(const Variant& Packet);
// The bytes of a packet array, checked: one dimension of bytes; Size is the number of elements
// the array really holds (an array whose lower bound is not 0 is never over-read).
void PacketBytes(const Variant& Packet, const uint8_t*& Data, size_t& Size);
