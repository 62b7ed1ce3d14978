/*
 * Builds a patch by comparing two folder trees, and applies one to a folder in phases. Building
 * maps each tree to relative names, hashes both sides and stores a delta for what differs.
 * Applying keeps one TStep per entry: it first checks the folder without touching it, then writes
 * new contents to temporary siblings, then renames old files aside and new ones in. The flags of a
 * TStep record how far it got, and Rollback undoes that much when a later step throws. EFileError
 * separates an unreadable patch file from a damaged one.
 */
#include "updater/patch/pulPatchFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class EFileError : public EpulPatchError {
public:
  using EpulPatchError::EpulPatchError;
};

std::string ErrorText(const std::string& What, const std::string& Name, int Code) {
  return What + " " + Name + ": " + std::strerror(Code);
}

// The whole of a regular file; a symbolic link or anything else is refused.
std::string ReadWholeFile(const std::string& Path, const std::string& Name) {
  const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw EFileError(ErrorText("Не удалось открыть файл", Name, errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw EFileError("Не является файлом: " + Name);
  }
  std::string data(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 before the expected size means the file became shorter meanwhile; errno is not
    // set then, so EIO stands in. The code is saved before close, which may overwrite errno.
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      close(fd);
      throw EFileError(ErrorText("Не удалось прочитать файл", Name, e));
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return data;
}

// Creates Path afresh: O_EXCL after the unlink ensures that the data goes into a new file. It
// stays 0600 while being filled; fchmod sets Mode at the end, unaffected by the umask, so 0755
// arrives as 0755.
void WriteNewFile(const std::string& Path, std::string_view Data, uint32_t Mode) {
  unlink(Path.c_str()); // a leftover of an interrupted run
  const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw EFileError(ErrorText("Не удалось создать файл", Path, errno));
  size_t done = 0;
  while (done < Data.size()) {
    const ssize_t n = write(fd, Data.data() + done, Data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = n < 0 ? errno : EIO;
      close(fd);
      throw EFileError(ErrorText("Не удалось записать файл", Path, e));
    }
    done += static_cast<size_t>(n);
  }
  const bool ok = fchmod(fd, Mode & 07777) == 0;
  const int e = errno;
  if (close(fd) != 0 || !ok) throw EFileError(ErrorText("Не удалось записать файл", Path, ok ? errno : e));
}

// Regular files under Root, by relative name, in byte order.
void ListFiles(const std::string& Root, const std::string& Prefix, std::map<std::string, std::string>& Files) {
  const std::string folder = Prefix.empty() ? Root : Root + "/" + Prefix;
  DIR* d = opendir(folder.c_str());
  if (!d) throw EpulPatchError(ErrorText("Не удалось открыть папку", folder, errno));
  // Names are collected first and the folder closed before descending, so that nested levels do
  // not each hold a descriptor open. Empty folders leave no trace, as only regular files are
  // recorded.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const auto& name : names) {
    const std::string rel = Prefix.empty() ? name : Prefix + "/" + name;
    const std::string path = Root + "/" + rel;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw EpulPatchError(ErrorText("Не удалось прочитать", path, errno));
    if (S_ISDIR(st.st_mode))
      ListFiles(Root, rel, Files);
    else if (S_ISREG(st.st_mode))
      Files[rel] = path;
    else
      throw EpulPatchError("Не является файлом или папкой: " + path);
  }
}

uint32_t FileMode(const std::string& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
}

// A neighbour in the same folder, so that the later rename need not cross file systems:
// app/lib/x.so with .pulpatch-new gives app/lib/.x.so.pulpatch-new. Without a slash rfind returns
// npos, npos + 1 wraps to 0 and the whole Path counts as the name.
std::string SiblingName(const std::string& Path, const char* Suffix) {
  const size_t slash = Path.rfind('/');
  return Path.substr(0, slash + 1) + "." + Path.substr(slash + 1) + Suffix;
}

// One entry's progress through ApplyFolderPatch. Entry points into the patch's vector, which must
// not change while steps exist. Written is set before the temporary file is created, BackedUp and
// Placed only after their rename succeeded; Rollback relies on that.
struct TStep {
  const TpulPatchEntry* Entry = nullptr;
  std::string Path, Temp, Backup;
  bool Written = false, BackedUp = false, Placed = false;
};

bool HasOld(const TpulPatchEntry& E) { return E.Operation != TpulPatchOperation::poAdd; }
bool HasNew(const TpulPatchEntry& E) { return E.Operation != TpulPatchOperation::poDelete; }

// Undoes the steps last to first. An added file in place is unlinked; for a replaced one, renaming
// the backup overwrites the new file; a deleted one just gets its backup back. A temporary file is
// removed only if it was not yet renamed. Folders go last, innermost first, since rmdir removes
// only empty ones.
void Rollback(std::vector<TStep>& Steps, const std::vector<std::string>& CreatedFolders) {
  for (auto it = Steps.rbegin(); it != Steps.rend(); ++it) {
    if (it->Placed && !it->BackedUp) unlink(it->Path.c_str());
    if (it->BackedUp) rename(it->Backup.c_str(), it->Path.c_str());
    if (it->Written && !it->Placed) unlink(it->Temp.c_str());
  }
  for (auto it = CreatedFolders.rbegin(); it != CreatedFolders.rend(); ++it) rmdir(it->c_str());
}

} // namespace

TpulPatch BuildFolderPatch(const std::string& OldFolder, const std::string& NewFolder, int Level) {
  std::map<std::string, std::string> oldFiles, newFiles;
  ListFiles(OldFolder, "", oldFiles);
  ListFiles(NewFolder, "", newFiles);
  TpulPatch patch;
  auto add = [&](TpulPatchOperation Op, const std::string& Name) {
    TpulPatchEntry e;
    e.Operation = Op;
    e.Name = Name;
    std::string oldData, newData;
    if (HasOld(e)) {
      oldData = ReadWholeFile(oldFiles.at(Name), Name);
      e.OldSize = oldData.size();
      e.OldHash = Sha256(oldData);
    }
    if (HasNew(e)) {
      newData = ReadWholeFile(newFiles.at(Name), Name);
      if (newData.size() > PatchMaxFileSize) throw EpulPatchError("Файл слишком велик: " + Name);
      e.NewSize = newData.size();
      e.NewHash = Sha256(newData);
      e.Mode = FileMode(newFiles.at(Name));
      // A change of permission bits alone still makes an entry: equal hashes with 0644 turned into
      // 0755 do not return here.
      if (Op == TpulPatchOperation::poReplace && e.NewHash == e.OldHash && e.Mode == FileMode(oldFiles.at(Name)))
        return; // unchanged
      e.Data = EncodeDelta(oldData, newData, Level);
    } else {
      e.Mode = 0;
    }
    patch.Entries.push_back(std::move(e));
  };
  // Adds and replaces come first in name order, deletions after them; the applier handles entries
  // in this order.
  for (const auto& [name, path] : newFiles)
    add(oldFiles.count(name) ? TpulPatchOperation::poReplace : TpulPatchOperation::poAdd, name);
  for (const auto& [name, path] : oldFiles)
    if (!newFiles.count(name)) add(TpulPatchOperation::poDelete, name);
  return patch;
}

uint32_t ApplyFolderPatch(const std::string& Folder, const std::string& PatchFile, const TpulPatchMessageProc& Message) {
  auto say = [&](uint32_t Id, const std::string& Text) {
    if (Message) Message(Id, Text);
  };
  TpulPatch patch;
  try {
    patch = ReadPatch(ReadWholeFile(PatchFile, PatchFile));
  } catch (const EFileError& e) {
    // This handler stands before the one for the base class, which would otherwise take an
    // unreadable file for a format error.
    say(PatchMsgError, e.what());
    return PatchErrorFile;
  } catch (const EpulPatchError& e) {
    say(PatchMsgError, e.what());
    return PatchErrorFormat;
  }

  std::vector<TStep> steps;
  for (const auto& e : patch.Entries) {
    TStep s;
    s.Entry = &e;
    s.Path = Folder + "/" + e.Name;
    s.Temp = SiblingName(s.Path, ".pulpatch-new");
    s.Backup = SiblingName(s.Path, ".pulpatch-old");
    steps.push_back(std::move(s));
  }

  // 1. The folder must hold exactly the version the patch was made from.
  for (const auto& s : steps) {
    const auto& e = *s.Entry;
    if (HasOld(e)) {
      std::string data;
      try {
        data = ReadWholeFile(s.Path, e.Name);
      } catch (const EpulPatchError& x) {
        say(PatchMsgError, x.what());
        return PatchErrorMismatch;
      }
      if (data.size() != e.OldSize || Sha256(data) != e.OldHash) {
        say(PatchMsgError, "Файл " + e.Name + " отличается от исходной версии");
        return PatchErrorMismatch;
      }
    } else {
      struct stat st {};
      if (lstat(s.Path.c_str(), &st) == 0) {
        say(PatchMsgError, "Файл " + e.Name + " уже существует");
        return PatchErrorMismatch;
      }
    }
  }
  say(PatchMsgInfo, "Проверено файлов: " + std::to_string(steps.size()));

  // 2. New contents beside their places, each checked; 3. all put in place at once.
  std::vector<std::string> createdFolders;
  // Stays PatchOk unless the patch's own data proves bad; the handler below turns PatchOk into
  // PatchErrorWrite for other failures.
  uint32_t result = PatchOk;
  try {
    size_t done = 0;
    for (auto& s : steps) {
      const auto& e = *s.Entry;
      if (HasNew(e)) {
        std::string old = e.Operation == TpulPatchOperation::poReplace ? ReadWholeFile(s.Path, e.Name) : std::string();
        std::string data;
        try {
          data = DecodeDelta(old, e.Data, e.NewSize);
        } catch (const EpulPatchError& x) {
          result = PatchErrorFormat;
          throw EpulPatchError(e.Name + ": " + x.what());
        }
        // Decoding can succeed with wrong bytes of the right length; the hash catches that before
        // anything is renamed.
        if (Sha256(data) != e.NewHash) {
          result = PatchErrorFormat;
          throw EpulPatchError("Контрольная сумма нового файла " + e.Name + " не совпадает");
        }
        // Folders of new files, outermost first.
        for (size_t slash = e.Name.find('/'); slash != std::string::npos; slash = e.Name.find('/', slash + 1)) {
          // For plugins/sub/extra.so this tries plugins, then plugins/sub. Only folders made here
          // are remembered, so Rollback leaves those that already existed alone.
          const std::string dir = Folder + "/" + e.Name.substr(0, slash);
          if (mkdir(dir.c_str(), 0755) == 0)
            createdFolders.push_back(dir);
          else if (errno != EEXIST)
            throw EFileError(ErrorText("Не удалось создать папку", dir, errno));
        }
        // Set first, so that a file left half written by a throwing WriteNewFile is removed by
        // Rollback.
        s.Written = true;
        WriteNewFile(s.Temp, data, e.Mode);
      }
      say(PatchMsgProgress, std::to_string(++done * 100 / (steps.empty() ? 1 : steps.size())));
    }
    // From here only renames remain. The old file moves aside before the new one takes its name,
    // so it can come back until the backups are unlinked.
    for (auto& s : steps) {
      if (HasOld(*s.Entry)) {
        if (rename(s.Path.c_str(), s.Backup.c_str()) != 0) throw EFileError(ErrorText("Не удалось переименовать", s.Path, errno));
        s.BackedUp = true;
      }
      if (HasNew(*s.Entry)) {
        if (rename(s.Temp.c_str(), s.Path.c_str()) != 0) throw EFileError(ErrorText("Не удалось переименовать", s.Temp, errno));
        s.Placed = true;
      }
    }
  } catch (const std::exception& x) {
    Rollback(steps, createdFolders);
    say(PatchMsgError, x.what());
    return result != PatchOk ? result : PatchErrorWrite;
  }
  for (const auto& s : steps) {
    if (s.BackedUp) unlink(s.Backup.c_str());
    const char* what = s.Entry->Operation == TpulPatchOperation::poAdd       ? "Добавлен файл "
                       : s.Entry->Operation == TpulPatchOperation::poReplace ? "Обновлён файл "
                                                                              : "Удалён файл ";
    say(PatchMsgInfo, what + s.Entry->Name);
  }
  return PatchOk;
}

// Reads the times from the disk, not from Patch, so NewFolder must still hold the files under the
// entries' names; a missing one throws. Unchanged files have no entry and therefore no line.
// Milliseconds are cut, not rounded.
std::string PatchFileTimes(const TpulPatch& Patch, const std::string& NewFolder) {
  std::string out;
  for (const auto& e : Patch.Entries) {
    if (e.Operation == TpulPatchOperation::poDelete) continue;
    const std::string path = NewFolder + "/" + e.Name;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) throw EFileError(ErrorText("Не удалось прочитать время файла", e.Name, errno));
    struct tm utc {};
    gmtime_r(&st.st_mtim.tv_sec, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1000000));
    out += e.Name + "=" + text + "\r\n";
  }
  return out;
}
