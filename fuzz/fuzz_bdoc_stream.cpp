// Documents kept in records (".bdoc" containers) as they come from the server or a file: reading
// one either gives exactly the bytes its header counts or refuses it with the format's error, and
// what was read writes back to the same container.
// links: framework_select controls_select
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/select/garOleCtrls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Stream(reinterpret_cast<const char*>(Data), Size);
  std::string Document;
  try {
    Document = ReadBDocDocument(Stream);
  } catch (const EgarBDocError&) {
    return 0;
  }
  if (Document.size() > Size - BDocHeaderSize) std::abort();
  // The version is kept only as 1; the rest of the header and the document stay as they were.
  const std::string Again = MakeBDocStream(Document);
  if (ReadBDocDocument(Again) != Document || Again.compare(8, std::string::npos, Stream, 8, Again.size() - 8) != 0)
    std::abort();
  return 0;
}
