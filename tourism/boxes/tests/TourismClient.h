// The client application with the tourism layer started, its cache in a private folder; and the
// geography key of a place (its id and level).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "runtime/Variant.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcStartup.h"

struct TTourismClient {
  std::string CacheFolder;
  explicit TTourismClient(const std::string& Name) {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_" + Name + "_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
  }
  ~TTourismClient() {
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

inline Variant Geo(int32_t Id, int32_t Level) { return Variant(int64_t(Id) + int64_t(Level) * 10000000000LL); }
