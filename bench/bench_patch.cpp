// Applying a binary patch to a 50 MB program folder in which a few files changed, next to copying
// the folder (what an update without a patch would at least cost), measured in the same run.
// links: patchformat
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "updater/patch/pulPatchFolder.h"

namespace fs = std::filesystem;

namespace {

// A program folder: libraries of mixed, partly compressible bytes, Cyrillic resource texts, data.
void MakeFolder(const fs::path& Root, bool NewVersion) {
  std::mt19937 g(7);
  for (int i = 0; i < 24; ++i) {
    std::string data(2 * 1024 * 1024, '\0');
    for (size_t k = 0; k < data.size(); k += 4) {
      const uint32_t v = g();
      const uint32_t word = (v & 3) == 0 ? v : (v & 0xFF); // runs of small values, as in code
      std::memcpy(&data[k], &word, 4);
    }
    const fs::path file = Root / (i % 3 == 0 ? "lib" : "bin") / ("module" + std::to_string(i) + ".so");
    if (NewVersion && i % 8 == 1) {
      for (size_t k = 1000; k < data.size(); k += 100000) data.replace(k, 12, "новый код");
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << data;
  }
  std::string texts;
  for (int i = 0; i < 20000; ++i) texts += "Строка ресурса №" + std::to_string(i) + " — бронирование тура\n";
  if (NewVersion) texts += "Новая строка ресурса\n";
  std::ofstream(Root / "resources.txt", std::ios::binary) << texts;
}

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_ApplyPatchNextToCopy(benchmark::State& State) {
  const fs::path root = fs::temp_directory_path() / ("bench-patch-" + std::to_string(getpid()));
  fs::remove_all(root);
  MakeFolder(root / "old", false);
  MakeFolder(root / "new", true);
  const std::string patchFile = (root / "patch.rtp").string();
  {
    const std::string bytes = WritePatch(BuildFolderPatch((root / "old").string(), (root / "new").string()));
    std::ofstream(patchFile, std::ios::binary) << bytes;
    State.counters["patch_bytes"] = static_cast<double>(bytes.size());
  }
  double applyTotal = 0, copyTotal = 0;
  for (auto _ : State) {
    fs::remove_all(root / "app");
    fs::remove_all(root / "copy");
    fs::copy(root / "old", root / "app", fs::copy_options::recursive);

    auto start = std::chrono::steady_clock::now();
    fs::copy(root / "old", root / "copy", fs::copy_options::recursive);
    const double copy = Seconds(start);

    start = std::chrono::steady_clock::now();
    if (ApplyFolderPatch((root / "app").string(), patchFile, {}) != PatchOk) State.SkipWithError("patch failed");
    const double apply = Seconds(start);

    State.SetIterationTime(apply);
    applyTotal += apply;
    copyTotal += copy;
  }
  State.counters["copy_ms"] = benchmark::Counter(copyTotal * 1000, benchmark::Counter::kAvgIterations);
  State.counters["apply_vs_copy"] = copyTotal > 0 ? applyTotal / copyTotal : 0;
  fs::remove_all(root);
}
BENCHMARK(BM_ApplyPatchNextToCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
