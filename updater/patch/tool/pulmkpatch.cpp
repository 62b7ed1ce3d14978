// pulmkpatch: builds the binary patch that turns one version of the program folder into another,
// and with -t the list of the new files' times that goes with it ("patch.tz").
//   pulmkpatch [-l LEVEL] [-t TIMES_FILE] OLD_FOLDER NEW_FOLDER PATCH_FILE
#include "updater/patch/pulPatchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Written beside the target and renamed into place: a reader never meets half a file.
void WriteResultFile(const std::string& Target, const std::string& Bytes) {
  const std::string temp = Target + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out.flush()) throw EpulPatchError("Не удалось записать " + temp);
  }
  if (std::rename(temp.c_str(), Target.c_str()) != 0) throw EpulPatchError("Не удалось записать " + Target);
}

} // namespace

int main(int argc, char** argv) {
  int level = 9;
  std::string timesFile;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (std::strcmp(argv[first], "-l") == 0) level = std::atoi(argv[first + 1]);
    else if (std::strcmp(argv[first], "-t") == 0) timesFile = argv[first + 1];
    else break;
    first += 2;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: pulmkpatch [-l LEVEL] [-t TIMES_FILE] OLD_FOLDER NEW_FOLDER PATCH_FILE\n");
    return 2;
  }
  try {
    const TpulPatch patch = BuildFolderPatch(argv[first], argv[first + 1], level);
    const std::string bytes = WritePatch(patch);
    WriteResultFile(argv[first + 2], bytes);
    if (!timesFile.empty()) WriteResultFile(timesFile, PatchFileTimes(patch, argv[first + 1]));
    std::printf("%zu files changed, %zu bytes\n", patch.Entries.size(), bytes.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pulmkpatch: %s\n", e.what());
    return 1;
  }
}
