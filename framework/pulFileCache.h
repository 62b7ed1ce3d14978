// A small persistent cache of byte objects on disk, keyed by a GUID and a version: one zlib
// stream per entry in a cache folder, the whole cache held under a byte budget by removing the
// least recently written or read entries first. Several processes may share the folder: writes,
// removals and trimming are serialised by a lock file named after the folder; a file is written
// under a hidden name and renamed into place, so a reader never sees a half-written entry.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "runtime/Variant.h"
#include "clientdata/pulLocalDB.h"  // TpulCompressionLevel: one definition shared with the local database
#include "runtime/pulSysUtils.h"

class TpulFileCache {
public:
  // Takes the lock, creates the folder and trims a cache that is over budget.
  TpulFileCache(const std::string& Directory, int64_t MaxSize, TpulCompressionLevel CompressionLevel);
  ~TpulFileCache();
  TpulFileCache(const TpulFileCache&) = delete;
  TpulFileCache& operator=(const TpulFileCache&) = delete;

  const std::string& Directory() const { return FDirectory; }
  int64_t MaxSize() const { return FMaxSize; }
  // The lock file of the folder: named after its path in the user's private runtime folder
  // ($XDG_RUNTIME_DIR), else ".lock" in the cache folder itself.
  std::string LockFileName() const;
  // Waits at most LockTimeout ms (serving the user interface on the main thread).
  bool Lock();
  void Unlock();
  bool Locked() const { return FLockFd >= 0; }
  uint32_t LockTimeout = 1000;

  // Room for Size more bytes, oldest entries removed first; True when the budget is met.
  bool ReserveSpace(int64_t Size);
  // Decompresses the entry into Data; a miss or a damaged file gives False (a damaged file is
  // dropped). A read makes the entry the most recently used.
  bool LoadToString(const TGUID& GUID, int32_t Version, std::string& Data);
  bool LoadToStream(const TGUID& GUID, int32_t Version, std::iostream& Stream);
  // A variant byte array, Null on any failure or miss.
  void LoadToVariant(const TGUID& GUID, int32_t Version, Variant& Data);
  // Stores the bytes as the entry's only version (older ones go first, even when it then does
  // not fit).
  void SaveString(const TGUID& GUID, int32_t Version, const std::string& Data);
  void SaveStream(const TGUID& GUID, int32_t Version, std::iostream& Stream);
  // A variant byte array (Empty or Null: an empty entry).
  void SaveVariant(const TGUID& GUID, int32_t Version, const Variant& Data);
  void Remove(const TGUID& GUID);

  std::string EntryFileName(const TGUID& GUID, int32_t Version) const;
  // The free space of the folder's volume (tests replace it).
  std::function<int64_t(const std::string& Folder)> FreeSpace;

private:
  bool DeleteGUIDFiles(const std::string& GUIDText);
  std::string FDirectory;
  int64_t FMaxSize;
  TpulCompressionLevel FCompressionLevel;
  int FLockFd = -1;
};

// The program's cache: the data folder's "Velmar/Cache", 16 MiB, maximum compression.
void CacheLoad(const TGUID& GUID, int32_t Version, Variant& Data);
void CacheSave(const TGUID& GUID, int32_t Version, const Variant& Data);
void CacheRemove(const TGUID& GUID);
// Tests and start-up: the program's cache folder and budget (before first use), and its end.
void SetProgramCache(const std::string& Directory, int64_t MaxSize);
void FinalizeProgramCache();
