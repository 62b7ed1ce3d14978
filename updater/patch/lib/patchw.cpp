// The binary patch library: the updater's one call, over the patch format of this project.
#include "updater/patch/pulPatchApi.h"
#include "updater/patch/pulPatchFolder.h"

#include <string>
#include <vector>

namespace {

// Its own small reading of the command line (the library links nothing of the program): blanks
// separate, double quotes group, a doubled quote is one quote.
std::vector<std::string> SplitArguments(const char* Text) {
  std::vector<std::string> out;
  std::string_view s = Text ? Text : "";
  size_t i = 0;
  while (true) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    std::string token;
    bool quoted = false;
    while (i < s.size() && (quoted || s[i] != ' ')) {
      if (s[i] == '"') {
        if (i + 1 < s.size() && s[i + 1] == '"') {
          token += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      token += s[i++];
    }
    out.push_back(std::move(token));
  }
  return out;
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint32_t RTPatchApply32(const char* CommandLine,
                                                                          TRTPatchCallback Callback,
                                                                          int32_t /*WaitFlag*/) {
  try {
    auto say = [Callback](uint32_t Id, const std::string& Text) {
      if (Callback) Callback(Id, Text.c_str());
    };
    const auto args = SplitArguments(CommandLine);
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
      say(PatchMsgError, "Неверная командная строка: нужны папка и файл обновления");
      return PatchErrorFile;
    }
    std::string folder = args[0];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return ApplyFolderPatch(folder, args[1], say);
  } catch (...) {
    return PatchErrorWrite;
  }
}
