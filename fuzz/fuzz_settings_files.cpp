// The files read beside the program: the read-only settings (.reg layout) and a program file's
// version block (.version). The first byte picks the reader, the rest is the file.
// links: runtime
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVerInfo.h"

namespace {

// The folder is made on the first call and its name kept in a static, so all inputs of one process
// share the same paths, each overwriting the file of the one before.
const std::string& Folder() {
  static const std::string F = FuzzScratchFolder("voya-fuzz-settings").string();
  return F;
}

// Truncating keeps the tail of a longer earlier input out of a shorter one. The stream is a
// temporary that closes at the end of the statement, so the bytes are in the file before a reader
// opens it.
void Write(const std::string& File, const uint8_t* Data, size_t Size) {
  std::ofstream(File, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                 static_cast<std::streamsize>(Size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  // Only the lowest bit counts: 3 goes to the version block, 2 to the settings.
  if (Data[0] & 1) {
    const std::string program = Folder() + "/program";
    // The program file is a single byte, made once; the input goes into the .version file beside
    // it.
    if (!std::filesystem::exists(program)) std::ofstream(program).put('\x7f');
    Write(program + ".version", Data + 1, Size - 1);
    try {
      TpulVersionInfo info(program);
      if (info.HasVersionInfo()) {
        info.FileVersionMajor();
        info.TranslationText();
        info.GetFileDescription();
        info.GetProductVersion();
      }
    } catch (const Exception&) {
    }
    return 0;
  }
  const std::string file = Folder() + "/registry.reg";
  Write(file, Data + 1, Size - 1);
  SetRegistryFileName(HKEY_CURRENT_USER, file);
  try {
    HKEY key;
    for (const char* path : {"Software\\Velmar\\voyadesk", "Software\\Velmar\\voyadesk\\Sub", ""})
      if (RegOpenKeyForRead(HKEY_CURRENT_USER, path, key)) {
        RegReadString(key, "Name", "");
        RegReadInteger(key, "Count", 0);
        RegReadString(key, "Path", "");
        RegReadString(key, "", "");
      }
  } catch (const Exception&) {
  }
  // Reached after a refused file too, so this input's file name does not stay set for the next.
  SetRegistryFileName(HKEY_CURRENT_USER, "");
  return 0;
}
