#include "updater/pulCabinet.h"

#include <cerrno>
#include <mspack.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool IsNameInsideFolder(std::string_view Name) {
  if (Name.empty() || Name.front() == '/' || Name.front() == '\\') return false;
  size_t start = 0;
  while (start <= Name.size()) {
    size_t end = Name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = Name.size();
    const std::string_view part = Name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return Name.find('\0') == std::string_view::npos;
}

namespace {

struct TCabinet {
  mscab_decompressor* Decompressor = nullptr;
  mscabd_cabinet* Cabinet = nullptr;
  ~TCabinet() {
    if (Cabinet) Decompressor->close(Decompressor, Cabinet);
    if (Decompressor) mspack_destroy_cab_decompressor(Decompressor);
  }
};

} // namespace

bool UnpackCabinet(const std::string& CabinetFile, const std::string& TargetFolder, std::string& Error) {
  int selftest = 0;
  MSPACK_SYS_SELFTEST(selftest);
  if (selftest != MSPACK_ERR_OK) {
    Error = "libmspack не подходит для этой системы";
    return false;
  }
  TCabinet cab;
  cab.Decompressor = mspack_create_cab_decompressor(nullptr);
  if (!cab.Decompressor) {
    Error = "Недостаточно памяти";
    return false;
  }
  cab.Cabinet = cab.Decompressor->open(cab.Decompressor, CabinetFile.c_str());
  if (!cab.Cabinet) {
    Error = "Файл " + CabinetFile + " не является архивом CAB (код " +
            std::to_string(cab.Decompressor->last_error(cab.Decompressor)) + ")";
    return false;
  }
  // Every name is checked before anything is written.
  std::vector<std::pair<mscabd_file*, std::string>> files;
  for (mscabd_file* f = cab.Cabinet->files; f; f = f->next) {
    std::string name = f->filename ? f->filename : "";
    if (!IsNameInsideFolder(name)) {
      Error = "Недопустимое имя файла в архиве: " + name;
      return false;
    }
    for (char& c : name)
      if (c == '\\') c = '/';
    files.emplace_back(f, std::move(name));
  }
  for (auto& [file, name] : files) {
    const std::string target = (TargetFolder.empty() ? std::string(".") : TargetFolder) + "/" + name;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      const std::string dir = TargetFolder + "/" + name.substr(0, slash);
      if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        Error = "Не удалось создать папку " + dir;
        return false;
      }
    }
    // The file is written anew, never through a link that stands in its place.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(target.c_str());
    const int rc = cab.Decompressor->extract(cab.Decompressor, file, target.c_str());
    if (rc != MSPACK_ERR_OK) {
      Error = "Не удалось извлечь " + name + " из архива (код " + std::to_string(rc) + ")";
      return false;
    }
  }
  return true;
}
