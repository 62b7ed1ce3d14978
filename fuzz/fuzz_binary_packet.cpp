// Feeds arbitrary bytes to the binary packet reader; it must refuse bad input with an engine
// error and never read outside the buffer.
// links: engine runtime
#include <cstdint>
#include <cstring>
#include <vector>

#include "DSWriter.h"
#include "DSBase.h"
#include "DSPackets.h"
#include "PacketReader.h"
#include "oxDBError.h"

namespace {

struct TSink : IDSPacketSink {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<uint8_t> Copy(Data, Data + Size);  // exact bounds for the address sanitizer
  TSink Sink;
  try {
    ReadBinaryPacket(Copy.data(), Copy.size(), Sink);
  } catch (const EOXDBError&) {
  } catch (const Exception&) {
  }
  // The store's loader on the same bytes: a packet it refuses leaves the store empty.
  std::shared_ptr<TDSBase> Store = TDSBase::New();
  try {
    LoadStore(*Store, Copy.data(), Copy.size());
  } catch (const EOXDBError&) {
  } catch (const Exception&) {
  }
  return 0;
}
