// The server's answer of the comments' read times over any bytes: refused with its one message, or
// one read time per 18 bytes after the count, each unread or a real moment.
// links: orders_model
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orders/model/vkoOrderBookComments.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    const auto Times = ReadCommentReadTimeBytes(Bytes);
    if (Size != 4 + Times.size() * 18) std::abort();
    for (const TvkoCommentReadTime& T : Times)
      if (!T.ReadTime.IsNull() && T.ReadTime.AsDouble() < -700000) std::abort();
  } catch (const Exception& E) {
    if (std::string_view(E.what()) != "Неверный ответ сервера о прочтении примечаний") std::abort();
  }
  return 0;
}
