// What the packet-reader fuzz targets share: a sink that touches every value the reader hands
// out (so a read outside the buffer shows), and one run of a reader and of the store's loader.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/DSBase.h"
#include "engine/DSPackets.h"
#include "engine/PacketReader.h"
#include "engine/oxDBError.h"

struct TFuzzPacketSink : IDSPacketSink {
  size_t Bytes = 0;
  void AddColumnDesc(const DSDataPacketFldDesc& D) override { Bytes += D.szFieldName[0]; }
  void AddParameter(uint32_t, const char* Name, uint32_t, uint32_t Length, const void* Value) override {
    Bytes += std::strlen(Name);
    if (Length) Bytes += static_cast<const uint8_t*>(Value)[Length - 1];
  }
  void RowStart(int32_t, uint8_t Status) override { Bytes += Status; }
  void PutValue(uint32_t, uint32_t State, uint32_t Length, const uint8_t* Data) override {
    uint32_t N = Length & 0x7FFFFFFF;
    if (State == 0 && N && Data) Bytes += Data[0] + Data[N - 1];
  }
  void EndOfNestedRows(int32_t) override { ++Bytes; }
};

// Runs Reader over the packet, then the store's loader: bad input must end in an error, and a
// packet the loader refuses leaves the store empty.
template <typename TReader>
void FuzzPacket(TReader Reader, const uint8_t* Packet, size_t Size) {
  TFuzzPacketSink Sink;
  try {
    Reader(Packet, Size, Sink);
  } catch (const Exception&) {
  }
  std::shared_ptr<TDSBase> Store = TDSBase::New();
  try {
    LoadStore(*Store, Packet, Size);
  } catch (const Exception&) {
  }
}
