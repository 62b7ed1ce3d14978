// A fuzz target's private scratch folder: made once per process under the temporary folder and
// removed, with what is in it, when the process ends (a replay in every test run left one behind).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline const std::filesystem::path& FuzzScratchFolder(const char* Name) {
  struct TScratch {
    std::filesystem::path Path;
    explicit TScratch(const char* Name) {
      std::string pattern = (std::filesystem::temp_directory_path() / (std::string(Name) + ".XXXXXX")).string();
      if (!mkdtemp(pattern.data())) std::abort();
      Path = pattern;
    }
    ~TScratch() {
      std::error_code e;
      std::filesystem::remove_all(Path, e);
    }
  };
  // Ask for it before the target's other statics, so that it goes after them.
  static const TScratch scratch(Name);
  return scratch.Path;
}
