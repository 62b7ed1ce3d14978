// pulmkpatch: builds the binary patch that turns one version of the program folder into another.
//   pulmkpatch [-l LEVEL] OLD_FOLDER NEW_FOLDER PATCH_FILE
#include "pulPatchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  int level = 9;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-l") == 0) {
    level = std::atoi(argv[2]);
    first = 3;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: pulmkpatch [-l LEVEL] OLD_FOLDER NEW_FOLDER PATCH_FILE\n");
    return 2;
  }
  try {
    const TpulPatch patch = BuildFolderPatch(argv[first], argv[first + 1], level);
    const std::string bytes = WritePatch(patch);
    const std::string target = argv[first + 2];
    const std::string temp = target + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw EpulPatchError("Не удалось записать " + temp);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) throw EpulPatchError("Не удалось записать " + target);
    std::printf("%zu files changed, %zu bytes\n", patch.Entries.size(), bytes.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pulmkpatch: %s\n", e.what());
    return 1;
  }
}
