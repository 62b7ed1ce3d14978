// The change log's readers of a logged entry's delta as the server stores it: the logging switch
// entry (a length byte, a document name, one byte) and a delta packet whose first row names the
// record (its rows' change status read back from the engine). Bad input must give an empty text or
// an error, and never read past the bytes.
// links: framework clientdata engine runtime
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/garLogFuncs.h"
#include "clientdata/pulDBClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const Variant Bytes = VarArrayOfBytes(Data, Size);
  std::string Text, Name;
  bool Enabled;
  DecodeEnableLoggingDelta(Bytes, Name, Enabled);
  EnableLoggingDeltaIdentity("aux_TransactionLog_EnableLogging", Bytes, Text);
  try {
    TpulClientDataSet Packet;
    Packet.SetData(Bytes);
    GetLogRecordIdentity(&Packet, Text);
  } catch (const std::exception&) {
  }
  return 0;
}
