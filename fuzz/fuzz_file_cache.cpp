// A cache entry file as another process or a damaged disk left it: reading it gives its bytes or
// a miss (and drops the damaged file), never more than the stream holds.
// links: framework
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "framework/pulFileCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Folder = (FuzzScratchFolder("voya-fuzz-cache") / "cache").string();
  static TpulFileCache Cache(Folder, 1 << 24, clMax);
  const TGUID G = TextToGUID("{0F0F0F0F-0000-0000-0000-000000000001}");
  std::ofstream(Cache.EntryFileName(G, 1), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  std::string Bytes;
  Cache.LoadToString(G, 1, Bytes);
  Cache.Remove(G);
  return 0;
}
