/*
 * Stores compressed data on disk, one file per GUID and version, and discards the least recently
 * used entries when room runs out. Saving and removing happen under a file lock shared between
 * processes; loading takes no lock, because finished files appear by rename and an open file stays
 * readable after it is replaced. Failures turn into misses or skipped saves, so callers must be
 * able to get the data elsewhere. The functions at the end share one cache that is built on first
 * use.
 */
#include "framework/pulFileCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/garAppEnvironment.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"

namespace fs = std::filesystem;

namespace {

// Size of the working buffers only; entries may be larger.
constexpr size_t BlockSize = 61440;

int ZlibLevel(TpulCompressionLevel Level) {
  switch (Level) {
    case clNone: return Z_NO_COMPRESSION;
    case clFastest: return Z_BEST_SPEED;
    case clDefault: return Z_DEFAULT_COMPRESSION;
    case clMax: return Z_BEST_COMPRESSION;
  }
  return Z_DEFAULT_COMPRESSION;
}

// The GUID between the first "{" and the first "}" of a file name, when it parses.
bool EntryGUIDText(const std::string& Name, std::string& GUIDText) {
  const size_t Open = Name.find('{');
  const size_t Close = Name.find('}');
  // The brace must come first, which keeps the lock file and partial files, whose names start with
  // a dot, from counting as entries.
  if (Open != 0 || Close == std::string::npos || Close < Open) return false;
  if (Name.find('.', Close) == std::string::npos) return false;
  GUIDText = Name.substr(Open, Close - Open + 1);
  TGUID G;
  return TryTextToGUID(GUIDText, G);
}

// A single write may accept fewer bytes than offered or be interrupted by a signal, so it goes on
// until nothing is left. Size 0 succeeds at once.
bool WriteAll(int Fd, const unsigned char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::write(Fd, Data, Size);
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += N;
    Size -= static_cast<size_t>(N);
  }
  return true;
}

bool Deflate(int Fd, const std::string& Data, int Level) {
  z_stream Z{};
  if (deflateInit(&Z, Level) != Z_OK) return false;
  std::vector<unsigned char> Out(BlockSize);
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  Z.avail_in = static_cast<uInt>(Data.size());
  int Result = Z_OK;
  do {
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
    // All input is handed over at once, so every call asks to finish; Z_OK only means that the
    // output buffer filled up and another round is needed. Empty data still yields a complete
    // stream, so an empty entry differs from a missing one.
    Result = deflate(&Z, Z_FINISH);
    if (Result == Z_STREAM_ERROR || !WriteAll(Fd, Out.data(), Out.size() - Z.avail_out)) {
      deflateEnd(&Z);
      return false;
    }
  } while (Result != Z_STREAM_END);
  deflateEnd(&Z);
  return true;
}

bool Inflate(int Fd, std::string& Data) {
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) return false;
  std::vector<unsigned char> In(BlockSize), Out(BlockSize);
  Data.clear();
  int Result = Z_OK;
  while (Result != Z_STREAM_END) {
    const ssize_t N = ::read(Fd, In.data(), In.size());
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;  // the stream ended early
    Z.next_in = In.data();
    Z.avail_in = static_cast<uInt>(N);
    // One block of input may expand to many blocks of output, so the buffer is emptied repeatedly
    // before the next read.
    while (Z.avail_in > 0 && Result != Z_STREAM_END) {
      Z.next_out = Out.data();
      Z.avail_out = static_cast<uInt>(Out.size());
      Result = inflate(&Z, Z_NO_FLUSH);
      if (Result != Z_OK && Result != Z_STREAM_END) {
        inflateEnd(&Z);
        return false;
      }
      Data.append(reinterpret_cast<char*>(Out.data()), Out.size() - Z.avail_out);
    }
  }
  inflateEnd(&Z);
  // Only a stream that reached its end, where zlib also checks the checksum, counts as good. On
  // failure Data may hold a part, which LoadToString clears.
  return Result == Z_STREAM_END;
}

}  // namespace

TpulFileCache::TpulFileCache(const std::string& Directory, int64_t MaxSize, TpulCompressionLevel CompressionLevel)
    : FDirectory(Directory), FMaxSize(MaxSize), FCompressionLevel(CompressionLevel) {
  while (FDirectory.size() > 1 && FDirectory.back() == '/') FDirectory.pop_back();
  FreeSpace = [](const std::string& Folder) { return GetFolderFreeSpace(Folder); };
  std::error_code E;
  // An error is not reported: if the folder cannot be made, later opens fail and the cache simply
  // never hits.
  fs::create_directories(FDirectory, E);
  if (Lock()) {
    // Size 0 asks for no new room; it only trims what earlier runs left down to the present limit.
    ReserveSpace(0);
    Unlock();
  }
}

TpulFileCache::~TpulFileCache() { Unlock(); }

// The folder's path is part of the lock's name, so processes sharing a cache folder meet on one
// lock: "/var/c" contributes "_var_c".
std::string TpulFileCache::LockFileName() const {
  std::string Name = FDirectory;
  std::replace(Name.begin(), Name.end(), '/', '_');
  std::replace(Name.begin(), Name.end(), ':', '_');
  std::replace(Name.begin(), Name.end(), '\\', '_');
  // The user's own runtime folder (a folder other users can neither read nor fill with a file of
  // that name); without one, a hidden file in the cache folder itself, which is the user's too.
  struct stat S {};
  const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
  if (Runtime && *Runtime == '/' && ::stat(Runtime, &S) == 0 && S_ISDIR(S.st_mode) && S.st_uid == ::getuid() &&
      (S.st_mode & 077) == 0)
    return JoinPath(Runtime, "voyadesk-cache" + Name + ".lock");
  return JoinPath(FDirectory, ".lock");
}

bool TpulFileCache::Lock() {
  // The lock is not counted: a second Lock succeeds at once, but the first Unlock releases it. A
  // method that locks must therefore not be called in the middle of another's locked section.
  if (FLockFd >= 0) return true;
  // Close-on-exec keeps a child program from inheriting the descriptor and with it the lock.
  const int Fd = ::open(LockFileName().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) return false;
  // The steady clock keeps the wait right when the system time is changed.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockTimeout);
  while (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= Deadline) {
      ::close(Fd);
      return false;
    }
    // The main thread handles messages while it waits, so the windows stay alive; other program
    // code may therefore run inside this call.
    if (IsMainThread()) ProcessMessages(10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Stored only once the lock is held, so FLockFd >= 0 means locked.
  FLockFd = Fd;
  return true;
}

void TpulFileCache::Unlock() {
  if (FLockFd < 0) return;
  ::flock(FLockFd, LOCK_UN);
  ::close(FLockFd);
  FLockFd = -1;
}

std::string TpulFileCache::EntryFileName(const TGUID& GUID, int32_t Version) const {
  return JoinPath(FDirectory, GUIDToBracedString(GUID) + "." + std::to_string(Version));
}

// Removes every version of one GUID. A file that has already vanished counts as deleted, and so
// does a folder that cannot be opened; false means that some file remained.
bool TpulFileCache::DeleteGUIDFiles(const std::string& GUIDText) {
  bool All = true;
  DIR* D = ::opendir(FDirectory.c_str());
  if (!D) return true;
  const std::string Prefix = GUIDText + ".";
  while (dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (Name.compare(0, Prefix.size(), Prefix) != 0) continue;
    const std::string Path = JoinPath(FDirectory, Name);
    ::chmod(Path.c_str(), 0644);  // a read-only file goes too
    if (::unlink(Path.c_str()) != 0 && errno != ENOENT) All = false;
  }
  ::closedir(D);
  return All;
}

// Makes room for Size bytes, oldest entries first. The callers hold the lock, so no other process
// saves or evicts during the count.
bool TpulFileCache::ReserveSpace(int64_t Size) {
  // Any exception counts as no room, so trouble with the cache does not reach the code that saves.
  try {
    const int64_t Free = FreeSpace ? FreeSpace(FDirectory) : -1;
    // The tighter of the two limits wins. With a maximum of 100, 500 free, 70 used and 50 wanted,
    // 120 is too much; dropping an oldest entry of 30 leaves 40 + 50 = 90, which fits.
    const int64_t Budget = std::min(FMaxSize, Free);
    struct TEntry {
      std::string GUIDText;
      struct timespec Time;
      int64_t Size;
    };
    std::vector<TEntry> Entries;
    int64_t Used = 0;
    if (DIR* D = ::opendir(FDirectory.c_str())) {
      while (dirent* E = ::readdir(D)) {
        const std::string Name = E->d_name;
        std::string GUIDText;
        if (Name.empty() || Name[0] == '.' || !EntryGUIDText(Name, GUIDText)) continue;
        struct stat S {};
        if (::stat(JoinPath(FDirectory, Name).c_str(), &S) != 0 || !S_ISREG(S.st_mode)) continue;
        Entries.push_back({GUIDText, S.st_mtim, static_cast<int64_t>(S.st_size)});
        Used += S.st_size;
      }
      ::closedir(D);
    }
    if (Size + Used <= Budget) return true;
    // LoadToString renews the modification time on each hit, so the oldest time marks the least
    // recently used entry.
    std::sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
      return A.Time.tv_sec != B.Time.tv_sec ? A.Time.tv_sec < B.Time.tv_sec : A.Time.tv_nsec < B.Time.tv_nsec;
    });
    for (const TEntry& E : Entries) {
      // If a GUID has several versions, the first deletion removes them all; later turns find
      // nothing, succeed, and subtract their own sizes, so Used stays correct.
      if (DeleteGUIDFiles(E.GUIDText)) Used -= E.Size;
      if (Size + Used <= Budget) return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool TpulFileCache::LoadToString(const TGUID& GUID, int32_t Version, std::string& Data) {
  const std::string Path = EntryFileName(GUID, Version);
  // The open descriptor keeps the same file even if another process renames a new one over it, so
  // a reader sees one whole entry.
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (Fd < 0) return false;
  const bool Ok = Inflate(Fd, Data);
  if (Ok) {
    ::futimens(Fd, nullptr);  // now the most recently used
  } else if (Lock()) {
    // A damaged entry is dropped (when it is still the file that was read), so it is fetched again.
    struct stat Read {}, Now {};
    // Another process may have replaced the entry before the lock was gained. Fd is still open
    // here, so the inode number of the file that was read cannot have been reused.
    if (::fstat(Fd, &Read) == 0 && ::stat(Path.c_str(), &Now) == 0 && Read.st_ino == Now.st_ino)
      ::unlink(Path.c_str());
    Unlock();
  }
  ::close(Fd);
  if (!Ok) Data.clear();
  return Ok;
}

bool TpulFileCache::LoadToStream(const TGUID& GUID, int32_t Version, std::iostream& Stream) {
  std::string Data;
  if (!LoadToString(GUID, Version, Data)) return false;
  // A stream in a failed state ignores seeks and writes, so its flags are cleared first. It is
  // left at the start, ready for reading.
  Stream.clear();
  Stream.seekp(0);
  Stream.write(Data.data(), static_cast<std::streamsize>(Data.size()));
  Stream.seekg(0);
  return static_cast<bool>(Stream);
}

void TpulFileCache::LoadToVariant(const TGUID& GUID, int32_t Version, Variant& Data) {
  std::string Bytes;
  if (LoadToString(GUID, Version, Bytes)) Data = BufferToVarByteArray(Bytes.data(), Bytes.size());
  else Data = Variant::Null();
}

void TpulFileCache::SaveString(const TGUID& GUID, int32_t Version, const std::string& Data) {
  if (!Lock()) return;
  // Releases the lock on every way out, including an exception.
  struct TUnlock {
    TpulFileCache* C;
    ~TUnlock() { C->Unlock(); }
  } Unlocker{this};
  const std::string GUIDText = GUIDToBracedString(GUID);
  // Goes before the reservation so that the space of older versions counts as free. If the save
  // then fails, the GUID has no entry and the next load is a miss.
  DeleteGUIDFiles(GUIDText);
  // Data.size() is the length before compression, so the reservation usually asks for more than
  // the file will take.
  if (!ReserveSpace(static_cast<int64_t>(Data.size()))) return;
  const std::string Final = EntryFileName(GUID, Version);
  // Lies in the cache folder because a rename replaces its target in one step only within a file
  // system; the leading dot hides it from the size count.
  const std::string Partial = JoinPath(FDirectory, "." + GUIDText + "." + std::to_string(Version) + ".partial");
  const int Fd = ::open(Partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) return;
  const bool Ok = Deflate(Fd, Data, ZlibLevel(FCompressionLevel));
  // Some file systems report a failed write only at close, so its result decides as well.
  const bool Closed = ::close(Fd) == 0;
  if (!Ok || !Closed || ::rename(Partial.c_str(), Final.c_str()) != 0) ::unlink(Partial.c_str());
}

void TpulFileCache::SaveStream(const TGUID& GUID, int32_t Version, std::iostream& Stream) {
  // The whole stream is saved, whatever its position, and the caller's position is restored
  // afterwards.
  const auto Position = Stream.tellg();
  Stream.seekg(0);
  std::string Data((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  Stream.clear();
  Stream.seekg(Position);
  SaveString(GUID, Version, Data);
}

void TpulFileCache::SaveVariant(const TGUID& GUID, int32_t Version, const Variant& Data) {
  // Empty and Null are stored as an entry of no bytes, so a later load is a hit rather than a
  // miss.
  const std::string Bytes = VarIsEmpty(Data) || VarIsNull(Data) ? std::string() : std::string(VarByteArrayBytes(Data));
  SaveString(GUID, Version, Bytes);
}

void TpulFileCache::Remove(const TGUID& GUID) {
  if (!Lock()) return;
  DeleteGUIDFiles(GUIDToBracedString(GUID));
  Unlock();
}

// ---- the program's cache --------------------------------------------------------------------------

namespace {

struct TProgramCache {
  std::mutex Lock;
  std::unique_ptr<TpulFileCache> Cache;
  std::string Directory;
  int64_t MaxSize = 16777216;
};

TProgramCache& Program() {
  static TProgramCache P;
  return P;
}

// The mutex covers creation and settings, not the use of the result. The reference is valid until
// SetProgramCache or FinalizeProgramCache, so neither may run while another thread is using the
// cache.
TpulFileCache& ProgramCache() {
  auto& P = Program();
  std::lock_guard<std::mutex> Guard(P.Lock);
  if (!P.Cache) {
    std::string Folder = P.Directory;
    // A folder given through SetProgramCache is used as it is; otherwise the installed
    // environment, or a default one when none is installed, names the data folder.
    if (Folder.empty()) {
      if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetDataFolder(Folder);
      else TbifApplicationEnvironment().GetDataFolder(Folder);
      Folder = JoinPath(Folder, "Velmar/Cache");
    }
    P.Cache = std::make_unique<TpulFileCache>(Folder, P.MaxSize, clMax);
  }
  return *P.Cache;
}

}  // namespace

void CacheLoad(const TGUID& GUID, int32_t Version, Variant& Data) { ProgramCache().LoadToVariant(GUID, Version, Data); }

void CacheSave(const TGUID& GUID, int32_t Version, const Variant& Data) {
  ProgramCache().SaveVariant(GUID, Version, Data);
}

void CacheRemove(const TGUID& GUID) { ProgramCache().Remove(GUID); }

void SetProgramCache(const std::string& Directory, int64_t MaxSize) {
  auto& P = Program();
  std::lock_guard<std::mutex> Guard(P.Lock);
  // Drops only the object: the files stay on disk, and the next use builds a cache with the new
  // settings.
  P.Cache.reset();
  P.Directory = Directory;
  P.MaxSize = MaxSize;
}

// Closes the cache but keeps the settings, so a later load or save would build it again.
void FinalizeProgramCache() {
  auto& P = Program();
  std::lock_guard<std::mutex> Guard(P.Lock);
  P.Cache.reset();
}
