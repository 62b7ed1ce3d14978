// Byte arrays the order book reads from the server: the service list of an order summary row and
// the read times of comments. The readers stay inside the bytes, raise their own errors for
// damaged input, and what they read is written back to bytes that read the same.
// links: orders_model
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "runtime/pulVariants.h"
#include "orders/model/vkoCommentReadTimes.h"
#include "orders/model/vkoOrderDetailTexts.h"

namespace {

void ServiceList(const Variant& Bytes, size_t Max) {
  bool More = false;
  std::vector<TvkoServiceListRecord> Records;
  try {
    Records = ReadServiceList(Bytes, Max, More);
  } catch (const EvkoServiceListError&) {
    return;
  }
  if (Records.size() > Max) std::abort();
  bool Again = false;
  const auto Back = ReadServiceList(WriteServiceList(Records), Records.size() + 1, Again);
  if (Again || Back.size() != Records.size()) std::abort();
  for (size_t I = 0; I < Back.size(); ++I)
    if (Back[I].Kind != Records[I].Kind || Back[I].ServiceId != Records[I].ServiceId ||
        Back[I].Quantity != Records[I].Quantity || Back[I].Name != Records[I].Name ||
        std::abs(Back[I].BeginDate.Value - Records[I].BeginDate.Value) > 1e-6 ||
        std::abs(Back[I].EndDate.Value - Records[I].EndDate.Value) > 1e-6)
      std::abort();
}

void ReadTimes(const Variant& Bytes) {
  TvkoCommentReadTimes Times;
  try {
    Times = ReadCommentReadTimes(Bytes);
  } catch (const EvkoCommentReadTimesError&) {
    return;
  }
  const TvkoCommentReadTimes Back = ReadCommentReadTimes(WriteCommentReadTimes(Times));
  if (Back.size() != Times.size()) std::abort();
  for (size_t I = 0; I < Back.size(); ++I)
    if (Back[I].first != Times[I].first || std::abs(Back[I].second.Value - Times[I].second.Value) > 1e-6) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  // The first byte picks the reader (and the service list's record limit).
  const Variant Bytes = BufferToVarByteArray(Data + 1, Size - 1);
  if (Data[0] & 1)
    ReadTimes(Bytes);
  else
    ServiceList(Bytes, Data[0] >> 1);
  return 0;
}
