// fuzz_seeds FOLDER: writes the seed files of every fuzz target under FOLDER (fuzz/corpus).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/seeds/FuzzSeeds.h"
#include "runtime/pulExceptions.h"

namespace {
// Root that both WriteSeed overloads rely on; main sets it before calling any writer.
std::filesystem::path Folder;
}

// Creates the target's folder on demand and replaces a seed of the same name, so a rerun refreshes
// the corpus but leaves files that are no longer written.
void WriteSeed(const std::string& Target, const std::string& Name, const TSeedBytes& Bytes) {
  auto dir = Folder / Target;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / Name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Copies by the string's length, so embedded zero bytes survive.
void WriteSeed(const std::string& Target, const std::string& Name, const std::string& Text) {
  WriteSeed(Target, Name, TSeedBytes(Text.begin(), Text.end()));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  Folder = argv[1];
  // An exception stops the remaining writers and gives exit code 1; seeds already written stay.
  try {
    WriteEngineSeeds();
    WriteRuntimeSeeds();
    WriteConnectionSeeds();
    WriteServerSeeds();
    WriteFrameworkSeeds();
    WriteTourismSeeds();
    WriteSelectSeeds();
    WriteReportSeeds();
    WriteAvailabilitySeeds();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
