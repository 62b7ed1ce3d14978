// Scans arbitrary text to the end: malformed input must give the scanner's error, nothing else.
// links: runtime
#include "runtime/pulSimpleScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  try {
    TpulSimpleScanner s(text, (Data[0] & 1) != 0, (Data[0] & 2) != 0);
    for (int guard = 0; s.Token() != sstEOF && guard < 100000; ++guard) {
      s.GetTokenText();
      s.GetBlankText();
      if (s.Token() == sstFloat) s.GetTokenFloat();
      if (s.Token() == sstDate) s.GetTokenDate();
      s.NextToken();
    }
  } catch (const EpulSimpleScannerError&) {
  }
  return 0;
}
