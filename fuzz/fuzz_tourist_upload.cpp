// The tourist upload of the order book editor over any bytes: a file read as Windows-1251 lines,
// each checked before a tourist is taken: every tourist taken has a name and short passport data.
// links: orders_editor
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orders/editor/vkoTouristUpload.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> Errors;
  std::vector<TvkoUploadedTourist> Tourists;
  try {
    Tourists = ReadTouristUpload(Bytes, Errors);
  } catch (const Exception&) {
    return 0;
  }
  for (const TvkoUploadedTourist& T : Tourists)
    if (T.FullName.empty() || T.Passport.size() > 80) __builtin_trap();
  return 0;
}
