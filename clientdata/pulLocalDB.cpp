/*
 * Keeps a disk cache of provider packets for each server database and brings it and the attached
 * datasets up to date with the server. A synchronisation takes a file lock for the database, reads
 * the compressed storage file, sends the stored versions to the server, merges the answer into the
 * datasets and writes the file again when data or deleted keys came back. The current sync context
 * names the server database, so it must be set before the folder, lock and storage methods are
 * called. In multithreaded mode, local databases with the same id work through one shared instance
 * in a process-wide registry, whose datasets hold the packets in memory for each server database.
 * A worker thread repeats those synchronisations, and a shared instance's contexts and stored
 * packets are used under its Synchronizer lock.
 */
#include "clientdata/pulLocalDB.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <thread>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulThread.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace fs = std::filesystem;

namespace {

const char* const kSameConnection =
    "Источники данных (DataSet), входящие в одну локальную базу, должны иметь одинаковые параметры соединения";
// Raised when a retry without the cache fails too, and when a refresh finds that the
// synchronisation left its dataset closed.
const char* const kLoadFailed = "Не удалось загрузить данные локальной базы данных";

// Stands at the start of the inflated content, not of the file on disk, so it can be compared only
// once decompression has begun. Content that starts otherwise is read as an empty cache.
const uint8_t kSignature[16] = {0xDA, 0x93, 0xCC, 0x62, 0x80, 0x1E, 0x04, 0x47,
                                0xB2, 0xFE, 0x45, 0x7F, 0x63, 0x98, 0x0E, 0x08};

// The default argument reads errno at the call itself. Callers that clean up first must save the
// code and pass it, because close and unlink can change errno.
[[noreturn]] void RaiseLastOSError(int E = errno) { throw EOSError(std::strerror(E), E); }

// Tells that the storage content cannot be what WriteStorage produces. Its life ends in
// ReadStorage, which reports the file and goes on with an empty cache.
class EStorageFormat : public Exception {
public:
  using Exception::Exception;
};

// The three integer fields go out low byte first and Data4 as it stands, 16 bytes in all.
// TStorageReader::GUID is the exact reverse, so the two must change together.
void PutGUID(std::string& Out, const TGUID& G) {
  uint8_t B[16];
  for (int I = 0; I < 4; ++I) B[I] = uint8_t(G.Data1 >> (8 * I));
  for (int I = 0; I < 2; ++I) B[4 + I] = uint8_t(G.Data2 >> (8 * I));
  for (int I = 0; I < 2; ++I) B[6 + I] = uint8_t(G.Data3 >> (8 * I));
  std::memcpy(B + 8, G.Data4, 8);
  Out.append(reinterpret_cast<const char*>(B), 16);
}
// Writes sizeof(T) bytes, low byte first, whatever the byte order of the machine. An int32_t 300
// becomes 2C 01 00 00, and -1 becomes FF FF FF FF because the widening to 64 bits keeps the sign.
template <typename T>
void PutInt(std::string& Out, T V) {
  for (size_t I = 0; I < sizeof(T); ++I) Out.push_back(char(uint8_t(uint64_t(V) >> (8 * I))));
}
// Takes 4 bytes more than the text. WriteStorage counts on this when it works out where the blocks
// begin.
void PutString(std::string& Out, const std::string& S) {
  PutInt<int32_t>(Out, int32_t(S.size()));
  Out += S;
}

// Reads the content of the compressed storage file in order, inflating only as far as a read
// needs: a file never grows in memory beyond what its own header says it holds. Every read is
// checked against the end of the content.
class TStorageReader {
public:
  // Only a pointer to the compressed bytes is kept, so the string must outlive the reader.
  explicit TStorageReader(const std::string& Compressed) {
    if (inflateInit(&FZ) != Z_OK) throw EStorageFormat("zlib init failed");
    FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
    FZ.avail_in = uInt(Compressed.size());
  }
  ~TStorageReader() { inflateEnd(&FZ); }
  // A copy would share the inflate state, and both destructors would then release it.
  TStorageReader(const TStorageReader&) = delete;
  TStorageReader& operator=(const TStorageReader&) = delete;

  // Up to N bytes (fewer only at the end of the content).
  size_t ReadSome(void* Dest, size_t N) {
    auto* Out = static_cast<uint8_t*>(Dest);
    size_t Done = 0;
    while (Done < N) {
      if (FStart == FBuffer.size()) {
        // Fill may succeed without giving bytes, so the loop looks at the buffer again instead of
        // copying at once. False means the content has ended, and the read comes out short.
        if (!Fill()) break;
        continue;
      }
      const size_t Take = std::min(N - Done, FBuffer.size() - FStart);
      // Without a destination the bytes are inflated and counted but not copied, which is how Skip
      // moves forward.
      if (Out) std::memcpy(Out + Done, FBuffer.data() + FStart, Take);
      FStart += Take;
      Done += Take;
    }
    // Positions count inflated bytes, the same measure as the block offsets in the header.
    FPos += Done;
    return Done;
  }
  void Read(void* Dest, size_t N) {
    if (ReadSome(Dest, N) != N) throw EStorageFormat("storage file is truncated");
  }
  template <typename T>
  T Int() {
    // The bytes are joined unsigned and only the final conversion brings the sign back: FF FF FF
    // FF read as int32_t gives -1.
    uint8_t B[sizeof(T)];
    Read(B, sizeof(T));
    uint64_t V = 0;
    for (size_t I = 0; I < sizeof(T); ++I) V |= uint64_t(B[I]) << (8 * I);
    return T(V);
  }
  TGUID GUID() {
    uint8_t B[16];
    Read(B, 16);
    TGUID G;
    G.Data1 = uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
    G.Data2 = uint16_t(B[4] | B[5] << 8);
    G.Data3 = uint16_t(B[6] | B[7] << 8);
    std::memcpy(G.Data4, B + 8, 8);
    return G;
  }
  std::string String(size_t MaxLength) {
    // Both checks come before the allocation. The negative one must be first, since a negative
    // length turned into size_t would be an enormous number.
    const int32_t Len = Int<int32_t>();
    if (Len < 0) throw EStorageFormat("storage file has a negative length");
    if (size_t(Len) > MaxLength) throw EStorageFormat("storage file has a name longer than any provider's");
    std::string S(size_t(Len), '\0');
    Read(S.data(), S.size());
    return S;
  }
  // A block of Size bytes at Offset of the content (not before what was read already); the
  // bytes are taken as they arrive, so a block the file does not hold is never allocated whole.
  Variant Block(size_t Offset, size_t Size) {
    // The stream runs forward only, so blocks must be asked for in ascending order and must not
    // overlap. After a block at 100 of 50 bytes the position is 150, and a block said to start at
    // 140 is refused.
    if (Offset < FPos) throw EStorageFormat("storage file block lies outside the file");
    Skip(Offset - FPos);
    std::vector<uint8_t> Bytes;
    while (Bytes.size() < Size) {
      const size_t At = Bytes.size();
      // Grows by at most 1 MiB a step: 2500000 bytes are read as 1048576, 1048576 and 402848. A
      // false size thus fails on the first step the content cannot fill.
      Bytes.resize(At + std::min<size_t>(Size - At, 1 << 20));
      Read(Bytes.data() + At, Bytes.size() - At);
    }
    return BufferToVarByteArray(Bytes.data(), Bytes.size());
  }
  void Skip(size_t N) { Read(nullptr, N); }
  size_t Pos() const { return FPos; }

private:
  // Replaces the used-up buffer with the next inflated piece of up to 64 KiB. True means reading
  // can go on, even if this call gave no bytes; false comes only after the end of the stream.
  bool Fill() {
    if (FEnded) return false;
    FBuffer.resize(65536);
    FStart = 0;
    FZ.next_out = FBuffer.data();
    FZ.avail_out = uInt(FBuffer.size());
    const int Rc = inflate(&FZ, Z_NO_FLUSH);
    if (Rc != Z_OK && Rc != Z_STREAM_END) throw EStorageFormat("storage file is not a valid compressed stream");
    FBuffer.resize(FBuffer.size() - FZ.avail_out);
    // The last piece may arrive together with the end mark, so its bytes are still handed out
    // before the next call returns false. Input that runs out without that mark raises an
    // exception, here or through the return code above, so a cut file cannot keep the reader
    // looping.
    if (Rc == Z_STREAM_END) FEnded = true;
    else if (FBuffer.empty() && FZ.avail_in == 0) throw EStorageFormat("storage file is truncated");
    return !FBuffer.empty() || !FEnded;
  }
  z_stream FZ{};
  std::vector<uint8_t> FBuffer;
  size_t FStart = 0, FPos = 0;
  bool FEnded = false;
};

// What a storage file's header may declare: more providers, or longer names, than any
// application has are damage, not data.
constexpr int32_t kMaxStorageEntries = 65536;
constexpr size_t kMaxProviderNameLength = 1024;

// Levels without a case of their own get the strongest compression.
int ZLevel(TpulCompressionLevel L) {
  switch (L) {
    case clNone: return Z_NO_COMPRESSION;
    case clFastest: return Z_BEST_SPEED;
    case clDefault: return Z_DEFAULT_COMPRESSION;
    default: return Z_BEST_COMPRESSION;
  }
}

std::string Deflate(const std::string& In, int Level) {
  // compressBound gives the worst case for this input, so a single call is enough. Size goes in as
  // the room available and comes back as the bytes used, hence the resize below.
  uLongf Size = compressBound(uLong(In.size()));
  std::string Out(Size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(In.data()),
                uLong(In.size()), Level) != Z_OK)
    throw Exception("Ошибка сжатия локальной базы данных");
  Out.resize(Size);
  return Out;
}

// Writes the file whole or not at all: a temporary file beside it, flushed, then renamed over.
void WriteFileReplacing(const std::string& FileName, const std::string& Bytes) {
  // Being beside the target keeps the rename within one file system, where it replaces the old
  // file in one step. The name is fixed, so two writers of the same file must not overlap; both
  // callers hold the database lock.
  const std::string Temp = FileName + ".tmp";
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) RaiseLastOSError();
  size_t Done = 0;
  // write may take fewer bytes than offered or be interrupted by a signal before taking any, so
  // the loop goes on from what has been accepted.
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      const int E = errno;
      ::close(Fd);
      ::unlink(Temp.c_str());
      RaiseLastOSError(E);
    }
    Done += size_t(N);
  }
  // The content must be on disk before the rename. Otherwise a crash could leave the final name
  // pointing at data that was never written. An error reported only by close also keeps the old
  // file in place.
  if (::fsync(Fd) != 0 || ::close(Fd) != 0) {
    const int E = errno;
    ::unlink(Temp.c_str());
    RaiseLastOSError(E);
  }
  if (::rename(Temp.c_str(), FileName.c_str()) != 0) {
    const int E = errno;
    ::unlink(Temp.c_str());
    RaiseLastOSError(E);
  }
  // The rename itself reaches the disk with the folder.
  const std::string Folder = fs::path(FileName).parent_path().string();
  // A file name without a folder part means the current folder. Failing to open or flush the
  // folder is not an error, since the new file is already in place.
  const int Dir = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
}

// False when the file cannot be opened, which ReadStorage takes as having no cache yet.
bool ReadWholeFile(const std::string& FileName, std::string& Bytes) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return false;
  Bytes.assign(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// XDG_DATA_HOME counts only as an absolute path; an empty or relative value falls through to HOME,
// and without that to /tmp. With HOME=/home/u the base is /home/u/.local/share.
std::string DefaultLocalDatabaseFolder() {
  std::string Base;
  if (const char* X = std::getenv("XDG_DATA_HOME"); X && *X == '/') Base = X;
  else if (const char* H = std::getenv("HOME"); H && *H) Base = JoinPath(H, ".local/share");
  else Base = "/tmp";
  return JoinPath(Base, "Velmar/LocalDB");
}

// ---- the dataset side ------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetLocalDatabase(TpulCustomLocalDatabase* V) {
  if (V == FLocalDatabase) return;
  if (TpulCustomLocalDatabase* old = FLocalDatabase) {
    // The link is cleared before the old database is told, so the dataset no longer points to it
    // whatever happens in that call.
    FLocalDatabase = nullptr;
    old->UnregisterDataSet(this);
  }
  if (!V) return;
  // Set before registering, because registration may already work with the dataset. If it is
  // refused, the dataset ends up with no database at all; the former one is not restored.
  FLocalDatabase = V;
  try {
    V->RegisterDataSet(this);
  } catch (...) {
    FLocalDatabase = nullptr;
    throw;
  }
}

// Two datasets share a connection when both pointers are equal; the name is not compared there. In
// this class the application server alone is the identity, and there is no child connection.
void TpulCustomClientDataSet::GetConnectionIdentity(const void*& Broker, const void*& Child,
                                                    std::string& ChildName) const {
  Broker = FAppServer.get();
  Child = nullptr;
  ChildName.clear();
}

void TpulCustomClientDataSet::EmptyDataSet() {
  CheckActive();
  // The current record, the automatic key counter and the list of masters without details all
  // describe the old records, so they go together with the store.
  FOnRecord = -1;
  CheckEngineResult(FDSBase->Reset());
  FAutoKeyCounter = Variant();
  FMastersWithoutDetails.clear();
  Resync();
}

// True means the synchronisation has already opened the dataset; false lets the ordinary open go
// on. Nested datasets take their rows from their master and never open from here.
bool TpulCustomClientDataSet::OpenFromLocalDatabase() {
  if (!FLocalDatabase || DataSetField() || IsDesigning()) return false;
  if (FLocalDatabase->Multithreaded()) {
    // The database's data becomes the packet the ordinary open loads.
    if (FPendingData.IsEmpty() || FPendingData.IsNull()) {
      // Runs only when no packet is waiting yet, so data handed over earlier is not replaced by
      // the cached data.
      Variant data;
      FLocalDatabase->GetDataSetData(this, false, data);
      if (VarIsArray(data)) FPendingData = data;
    }
    return false;
  }
  // A synchronisation in progress is what opens us; otherwise one is run now.
  if (FLocalDatabase->Synchronizing()) return false;
  FLocalDatabase->Synchronize();
  return Active();
}

void TpulCustomClientDataSet::RefreshFromLocalDatabase() {
  if (FLocalDatabase->Multithreaded()) {
    // Asked before the store is emptied: a failure keeps the records.
    Variant data;
    FLocalDatabase->GetDataSetData(this, true, data);
    CheckEngineResult(FDSBase->Reset());
    if (VarIsArray(data)) CheckEngineResult(FDSBase->AppendData(data, true));
    // The database hands over the provider's whole packet, so nothing is left to fetch later.
    FProviderEOF = true;
  } else if (!FLocalDatabase->Synchronizing()) {
    FLocalDatabase->Synchronize();
    // Cached data the dataset could not take closes it; a refresh cannot go on from there.
    if (!Active()) DatabaseError(kLoadFailed, this);
  }
  FOnRecord = -1;
  FAutoKeyCounter = Variant();
}

// ---- TpulCustomLocalDatabase -----------------------------------------------------------------------

TpulCustomLocalDatabase::TpulCustomLocalDatabase() = default;

TpulCustomLocalDatabase::~TpulCustomLocalDatabase() {
  // The datasets may outlive the database. Without this they would later unregister from an object
  // that is gone.
  for (auto* d : FDataSets) d->FLocalDatabase = nullptr;
}

// Comparing with the first dataset is enough: each later one was compared with it on entry, so all
// in the list agree.
void TpulCustomLocalDatabase::RegisterDataSet(TpulCustomClientDataSet* DataSet) {
  if (!FDataSets.empty()) {
    const void *broker1 = nullptr, *child1 = nullptr, *broker2 = nullptr, *child2 = nullptr;
    std::string name1, name2;
    FDataSets.front()->GetConnectionIdentity(broker1, child1, name1);
    DataSet->GetConnectionIdentity(broker2, child2, name2);
    if (broker1 != broker2 || child1 != child2) DatabaseError(kSameConnection, DataSet);
  }
  // Joins the list before the multithreaded registration, which is why a failure there has to take
  // it out again.
  FDataSets.push_back(DataSet);
  if (!FMultithreaded) return;
  try {
    RegisterMultithreadedDataSet(DataSet);
  } catch (...) {
    UnregisterDataSet(DataSet);
    throw;
  }
}

void TpulCustomLocalDatabase::UnregisterDataSet(TpulCustomClientDataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}

// With a shared instance attached, the whole run takes place there and this object's own events
// and datasets are left out. Otherwise BeforeSynchronize comes before the controls are disabled
// and AfterSynchronize after they are enabled again; a failed run does not reach AfterSynchronize.
void TpulCustomLocalDatabase::Synchronize() {
  if (FDataSets.empty()) return;
  if (FSharedInstance) {
    SynchronizeThroughShared();
    return;
  }
  DoBeforeSynchronize();
  // While this is set, datasets opened by the run do not start a synchronisation of their own. The
  // enable step clears it on success and on failure.
  FSynchronizing = true;
  // A dataset that leaves the list meanwhile (destroyed by an event) is not touched again.
  const std::vector<TpulCustomClientDataSet*> disabled = FDataSets;
  for (auto* d : disabled) DisableDataSetControls(d, true);
  auto enable = [&] {
    for (auto* d : disabled)
      if (std::find(FDataSets.begin(), FDataSets.end(), d) != FDataSets.end()) EnableDataSetControls(d, true);
    FSynchronizing = false;
  };
  try {
    DoSynchronize();
  } catch (...) {
    enable();
    throw;
  }
  enable();
  DoAfterSynchronize();
}

void TpulCustomLocalDatabase::SynchronizeThroughShared() { FSharedInstance->SynchronizeShared(); }

void TpulCustomLocalDatabase::DoBeforeSynchronize() {
  if (BeforeSynchronize) BeforeSynchronize(this);
}

void TpulCustomLocalDatabase::DoAfterSynchronize() {
  if (AfterSynchronize) AfterSynchronize(this);
}

// ---- multithreaded mode: shared instances and their worker -------------------------------------

namespace {

// The data a shared instance's dataset keeps for one server database.
struct TpulMultithreadedData {
  TGUID DatabaseGUID;
  Variant Data;
};

// A dataset of a shared instance: one per provider, keeping the data of every server database
// after its last synchronisation.
class TpulMultithreadedDataSet : public TpulCustomClientDataSet {
public:
  // An empty Variant for a database without an entry. Callers test the result with VarIsArray, so
  // an entry stored without data looks the same to them.
  Variant StoredData(const TGUID& Database) const {
    for (const auto& d : FStored)
      if (d.DatabaseGUID == Database) return d.Data;
    return Variant();
  }
  // Keeps one entry per server database: a later run replaces the packet instead of adding
  // another.
  void Store(const TGUID& Database, const Variant& Data) {
    for (auto& d : FStored)
      if (d.DatabaseGUID == Database) {
        d.Data = Data;
        return;
      }
    FStored.push_back({Database, Data});
  }
  void Remove(const TGUID& Database) {
    FStored.erase(std::remove_if(FStored.begin(), FStored.end(), [&](const auto& d) { return d.DatabaseGUID == Database; }),
                  FStored.end());
  }

private:
  std::vector<TpulMultithreadedData> FStored;
};

// The length of a scheduling minute in milliseconds. Sync intervals and the pause between runs are
// multiples of it, so changing it speeds up or slows down the whole schedule.
std::atomic<uint32_t> GMinuteMs{60000};
// Counts FinalizeLocalDatabases calls: a shared instance of an earlier generation is gone.
std::atomic<uint32_t> GGeneration{0};

// Times here are counted in days, so 60000 ms gives 60000 / 86400000, or 1/1440 of a day.
double MinuteInDays() { return double(GMinuteMs.load()) / 86400000.0; }

// Main thread: the wait keeps serving the workers' synchronized calls, so a worker that holds the
// lock and waits for the main thread cannot deadlock with it. The user interface's input is not
// served here: a second open from a click would wait for the lock its own caller holds.
class TWriteLock {
public:
  // The mutex is not recursive: code that already holds it must not build another TWriteLock or
  // TReadLock on the same instance. This is why SynchronizeContext leaves the locking to its
  // caller.
  explicit TWriteLock(std::shared_mutex& M) : FM(M) {
    if (!IsMainThread()) FM.lock();
    else
      while (!FM.try_lock()) CheckSynchronize(5);
  }
  ~TWriteLock() { FM.unlock(); }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;

private:
  std::shared_mutex& FM;
};

class TReadLock {
public:
  explicit TReadLock(std::shared_mutex& M) : FM(M) {
    if (!IsMainThread()) FM.lock_shared();
    else
      while (!FM.try_lock_shared()) CheckSynchronize(5);
  }
  ~TReadLock() { FM.unlock_shared(); }
  TReadLock(const TReadLock&) = delete;
  TReadLock& operator=(const TReadLock&) = delete;

private:
  std::shared_mutex& FM;
};

struct TSharedRegistry;
std::atomic<TSharedRegistry*> GRegistry{nullptr};

}  // namespace

// Exists only in a shared instance, and a non-null FShared is how the methods recognise one. It
// owns the instance's datasets; ConnectionName stands in for the connection that those datasets do
// not have themselves.
struct TpulLocalDatabase::TSharedState {
  std::shared_mutex Synchronizer;
  std::string ConnectionName;
  std::vector<std::unique_ptr<TpulMultithreadedDataSet>> DataSets;
  // The caller holds Synchronizer, since registration can add to the list at the same time. The
  // pointer stays valid after unlocking because datasets leave the list only when the instance is
  // destroyed.
  TpulMultithreadedDataSet* Find(const std::string& ProviderName) const {
    for (const auto& d : DataSets)
      if (AnsiSameText(d->ProviderName(), ProviderName)) return d.get();
    return nullptr;
  }
};

// Synchronises the databases of the shared instances in the background: each one every
// MultithreadedSyncInterval minutes after its last synchronisation, at most once a minute a few of
// them; a database no dataset read for three runs is forgotten.
class TpulMultithreadedSynchronizeThread : public TpulTerminatingByEventThread {
public:
  explicit TpulMultithreadedSynchronizeThread(TSharedRegistry* Registry) : FRegistry(Registry) {}
  // The thread has to end before FWake and the other members it uses are destroyed.
  ~TpulMultithreadedSynchronizeThread() override { StopAndWait(); }
  void Terminate() override {
    TpulTerminatingByEventThread::Terminate();
    // Execute sleeps on FWake, so the base class's signal alone would not end a long or unlimited
    // wait.
    FWake.SetEvent();
  }
  void Wake() { FWake.SetEvent(); }

protected:
  void Execute() override;

private:
  std::vector<TpulLocalDatabase*> Instances() const;
  TSharedRegistry* FRegistry;
  TpulEvent FWake{false, false};
  // Start of the pause between runs; stays NoDate until a run has found a database due.
  TDateTime FLastRun = NoDate;
};

namespace {
// Lock guards only the list of instances. What is inside an instance is guarded by that instance's
// own Synchronizer.
struct TSharedRegistry {
  std::mutex Lock;
  std::vector<std::unique_ptr<TpulLocalDatabase>> Instances;
  std::unique_ptr<TpulMultithreadedSynchronizeThread> Thread;
};

TSharedRegistry& Registry() {
  InitializePointerOnce(GRegistry, [] {
    auto registry = std::make_unique<TSharedRegistry>();
    // The worker gets the registry directly, because it may start running before GRegistry has
    // been set.
    registry->Thread = std::make_unique<TpulMultithreadedSynchronizeThread>(registry.get());
    registry->Thread->Start();
    return registry.release();
  });
  return *GRegistry.load();
}

void WakeSyncThread() {
  // Does not create the registry: without one there is no worker to wake.
  if (WaitForInitializedPointer(GRegistry)) GRegistry.load()->Thread->Wake();
}
}  // namespace

// At least 1 ms. With a minute of zero, every database would be due again as soon as it was
// synchronised and the worker would never sleep.
void SetLocalDatabaseMinute(uint32_t Milliseconds) { GMinuteMs = std::max<uint32_t>(1, Milliseconds); }

void FinalizeLocalDatabases() {
  // Raised before anything is destroyed, so Shared() stops returning instances that are about to
  // go to the databases still pointing to them.
  ++GGeneration;
  FinalizePointerOnce(GRegistry, [](TSharedRegistry* Registry) {
    if (Registry->Thread->TerminateAndWait(1000, false) == STILL_ACTIVE) {
      // Still inside a synchronisation: it goes on using the instances, so they stay alive.
      (void)Registry->Thread.release();
      return;
    }
    // The worker goes first because it walks the instances through plain pointers.
    Registry->Thread.reset();
    while (!Registry->Instances.empty()) Registry->Instances.pop_back();
    delete Registry;
  });
}

// Copies the pointers so that the registry lock is not held while waiting for an instance's
// Synchronizer, which a long synchronisation may occupy. They stay valid because instances are
// destroyed only after this thread has ended.
std::vector<TpulLocalDatabase*> TpulMultithreadedSynchronizeThread::Instances() const {
  std::lock_guard guard(FRegistry->Lock);
  std::vector<TpulLocalDatabase*> list;
  for (const auto& i : FRegistry->Instances) list.push_back(i.get());
  return list;
}

// Each pass drops databases nobody reads, synchronises some of those due, and sleeps until the
// next one is due or a wake-up comes.
void TpulMultithreadedSynchronizeThread::Execute() {
  while (!Terminated()) {
    // Read anew in each pass, so a change through SetLocalDatabaseMinute takes effect from the
    // next one.
    const double minute = MinuteInDays();
    const std::vector<TpulLocalDatabase*> instances = Instances();
    const double now = NowUTC();
    for (auto* i : instances) {
      TWriteLock lock(i->FShared->Synchronizer);
      // Goes backwards because DropContext erases the entry and moves the later ones down.
      for (size_t k = i->FContexts.size(); k-- > 0;) {
        const auto& c = i->FContexts[k];
        // Each successful run adds one to SyncCounter and each read sets it to 0. Unread, it goes
        // 1, 2, 3 over three runs; at the next due time 3 > 2 holds and the context is dropped
        // instead of synchronised.
        if (c.NextSyncTime != NoDate && c.NextSyncTime <= now && c.SyncCounter.load() > 2) i->DropContext(k);
      }
    }
    if (FLastRun == NoDate || now >= FLastRun + minute) {
      struct TDue {
        TpulLocalDatabase* Instance;
        TpulDatabaseSyncContext Context;
      };
      // The contexts are copied because the read lock is released before they are used, and the
      // instance's list may move in memory meanwhile.
      std::vector<TDue> due;
      size_t total = 0;
      for (auto* i : instances) {
        TReadLock lock(i->FShared->Synchronizer);
        total += i->FContexts.size();
        for (const auto& c : i->FContexts)
          if (c.NextSyncTime != NoDate && c.NextSyncTime <= now) due.push_back({i, c});
      }
      // The longest overdue come first, so the limit below puts off only the more recent ones.
      std::stable_sort(due.begin(), due.end(),
                       [](const TDue& a, const TDue& b) { return a.Context.NextSyncTime < b.Context.NextSyncTime; });
      // At most a tenth of all known databases plus one in a run: 25 contexts allow 25 / 10 + 1 =
      // 3, and 5 allow 1.
      if (due.size() > total / 10 + 1) due.resize(total / 10 + 1);
      for (const auto& d : due) {
        if (Terminated()) break;
        // Kept until the lock is released, so the handler does not run while readers of this
        // instance are waiting.
        std::exception_ptr error;
        {
          TWriteLock lock(d.Instance->FShared->Synchronizer);
          try {
            d.Instance->SynchronizeContext(d.Context);
          } catch (...) {
            error = std::current_exception();
            // Tried again after the interval, not at once.
            const int32_t k = d.Instance->FindContext(d.Context.DatabaseGUID);
            if (k >= 0)
              d.Instance->FContexts[size_t(k)].NextSyncTime =
                  NowUTC() + d.Instance->MultithreadedSyncInterval() * minute;
          }
        }
        if (error) HandleThreadException(this, error);
      }
      // Moves only when something was due, so an idle pass does not hold back the next database.
      if (!due.empty()) FLastRun = NowUTC();
    }
    double earliest = NoDate;
    for (auto* i : instances) {
      TReadLock lock(i->FShared->Synchronizer);
      for (const auto& c : i->FContexts)
        if (c.NextSyncTime != NoDate && (earliest == NoDate || c.NextSyncTime < earliest)) earliest = c.NextSyncTime;
    }
    // With nothing scheduled, only Wake or Terminate ends the wait. Callers that synchronise
    // through a shared instance therefore wake the thread afterwards.
    uint32_t wait = INFINITE;
    if (earliest != NoDate) {
      double until = earliest;
      // Databases over the limit wait for the next minute. If one was due at 9:59 and the last run
      // ended at 10:00, the thread sleeps until 10:01 instead of spinning.
      if (FLastRun != NoDate && until < FLastRun + minute) until = FLastRun + minute;
      const double ms = (until - NowUTC()) * 86400000.0;
      // The extra millisecond makes up for cutting off the fraction, which would wake the thread
      // just before the time. The upper bound keeps a long wait from turning into INFINITE.
      wait = ms <= 0 ? 0 : uint32_t(std::min(ms + 1, double(INFINITE - 1)));
    }
    FWake.WaitFor(wait);
  }
}

// ---- TpulLocalDatabase ---------------------------------------------------------------------------

TpulDatabaseSyncContext& TpulDatabaseSyncContext::operator=(const TpulDatabaseSyncContext& Other) {
  // Written out because the atomic SyncCounter rules out a generated assignment. A new field has
  // to be added here, or copies of a context will lack it.
  ServerGUID = Other.ServerGUID;
  DatabaseGUID = Other.DatabaseGUID;
  DatabaseVersion = Other.DatabaseVersion;
  ServerName = Other.ServerName;
  DatabaseName = Other.DatabaseName;
  NextSyncTime = Other.NextSyncTime;
  SyncCounter.store(Other.SyncCounter.load());
  return *this;
}

// Owns the descriptor of the lock file. Closing it also gives up a lock still held; the file
// itself stays in the folder.
struct TpulLocalDatabase::TContextLock {
  std::string FileName;
  int Fd = -1;
  ~TContextLock() {
    if (Fd >= 0) ::close(Fd);
  }
};

// The storage file as held in memory during a run. The three vectors run parallel to the items,
// and an offset of -1 means that the provider has no cached block.
struct TpulLocalDatabase::TLocalDatabaseStorage {
  TGUID StorageGUID{};
  int32_t Stamp = 0;
  std::vector<int32_t> Offsets;
  std::vector<int32_t> Sizes;
  std::vector<Variant> Packets;
  void Init(size_t Count) {
    // A fresh identity goes with a zero stamp and no blocks. Reading an existing file replaces
    // both with the stored ones.
    StorageGUID = CreateGUIDValue();
    Stamp = 0;
    Offsets.assign(Count, -1);
    Sizes.assign(Count, 0);
    Packets.assign(Count, Variant());
  }
};

TpulLocalDatabase::TpulLocalDatabase() : FDataFolder(DefaultLocalDatabaseFolder()) {}

TpulLocalDatabase::~TpulLocalDatabase() {
  if (FShared) {
    // Its own datasets go first (last first), while the instance they unregister from still lives.
    while (!FShared->DataSets.empty()) FShared->DataSets.pop_back();
  }
}

TpulLocalDatabase* TpulLocalDatabase::Shared() const {
  // The generation is compared before the pointer is used, since after FinalizeLocalDatabases the
  // pointer may refer to a destroyed instance.
  if (FSharedGeneration != GGeneration.load()) return nullptr;
  return static_cast<TpulLocalDatabase*>(SharedInstance());
}

const TpulDatabaseSyncContext* TpulLocalDatabase::CurrentContext() const {
  return FCurrentContext < 0 ? nullptr : &FContexts[size_t(FCurrentContext)];
}

// Callers use the context right after this call, so it must not return.
void TpulLocalDatabase::NoContextError() const {
  DatabaseError("Не назначены параметры синхронизируемой базы данных для локальной базы данных " +
                GUIDToBracedString(FLocalDatabaseID));
}

int32_t TpulLocalDatabase::FindContext(const TGUID& DatabaseGUID) const {
  for (size_t i = 0; i < FContexts.size(); ++i)
    if (FContexts[i].DatabaseGUID == DatabaseGUID) return int32_t(i);
  return -1;
}

bool TpulLocalDatabase::KnowsDatabase(const TGUID& DatabaseGUID) const {
  // Only a shared instance is used by several threads, so any other one answers without a lock.
  if (!FShared) return FindContext(DatabaseGUID) >= 0;
  TReadLock lock(FShared->Synchronizer);
  return FindContext(DatabaseGUID) >= 0;
}

// FContexts and FLocks are parallel and must be erased together; erasing the lock entry closes its
// file. For a shared instance the caller holds the write lock, since the stored packets go as
// well. With context 3 current, dropping 1 makes it 2, and dropping 3 itself leaves none current.
void TpulLocalDatabase::DropContext(size_t Index) {
  const TGUID database = FContexts[Index].DatabaseGUID;
  if (FShared)
    for (auto& d : FShared->DataSets) d->Remove(database);
  FContexts.erase(FContexts.begin() + std::ptrdiff_t(Index));
  FLocks.erase(FLocks.begin() + std::ptrdiff_t(Index));
  if (FCurrentContext == int32_t(Index)) FCurrentContext = -1;
  else if (FCurrentContext > int32_t(Index)) --FCurrentContext;
}

void TpulLocalDatabase::SetSyncContext(const TGUID& ServerGUID, const TGUID& DatabaseGUID, int32_t DatabaseVersion,
                                       const std::string& ServerName, const std::string& DatabaseName) {
  // Nothing is current until the entry is complete, so a failure on the way cannot leave the
  // former database selected.
  FCurrentContext = -1;
  int32_t index = FindContext(DatabaseGUID);
  bool prepare = true;
  if (index >= 0) {
    auto& c = FContexts[size_t(index)];
    c.ServerGUID = ServerGUID;
    c.ServerName = ServerName;
    c.DatabaseName = DatabaseName;
    // A known database with the same version already has its folder. New names alone are kept in
    // memory and do not rewrite database.xml.
    prepare = c.DatabaseVersion != DatabaseVersion;
    c.DatabaseVersion = DatabaseVersion;
  } else {
    TpulDatabaseSyncContext c;
    c.ServerGUID = ServerGUID;
    c.DatabaseGUID = DatabaseGUID;
    c.DatabaseVersion = DatabaseVersion;
    c.ServerName = ServerName;
    c.DatabaseName = DatabaseName;
    FContexts.push_back(c);
    // An empty slot keeps the indexes equal; LockDatabase opens the file when it is first needed.
    FLocks.push_back(nullptr);
    index = int32_t(FContexts.size() - 1);
  }
  // Must come before the folder is prepared, because the folder and lock methods take the database
  // from here.
  FCurrentContext = index;
  if (!prepare) return;
  try {
    PrepareDatabaseFolder();
  } catch (...) {
    FContexts[size_t(index)].DatabaseVersion = 0;  // the next call prepares again
    throw;
  }
}

std::string TpulLocalDatabase::DatabaseFolder() const {
  const auto* c = CurrentContext();
  if (!c) NoContextError();
  // The version is part of the folder name: version 7 gives the GUID in braces followed by .7.
  return JoinPath(FDataFolder, GUIDToBracedString(c->DatabaseGUID) + "." + std::to_string(c->DatabaseVersion));
}

std::string TpulLocalDatabase::StorageFileName() const {
  // The database folder holds one file per local database id, so different local databases can
  // cache data of the same server database side by side.
  return JoinPath(DatabaseFolder(), GUIDToBracedString(FLocalDatabaseID));
}

// The lock covers one server database, whichever local database id asks. Its file lies beside the
// database folders, not inside, because those are renamed and emptied when the version changes.
void TpulLocalDatabase::LockDatabase() {
  const auto* c = CurrentContext();
  if (!c) NoContextError();
  auto& l = FLocks[size_t(FCurrentContext)];
  if (!l) {
    auto n = std::make_unique<TContextLock>();
    std::error_code ec;
    // An error here is not looked at: if the folder is missing, the open below fails and reports
    // it.
    fs::create_directories(FDataFolder, ec);
    n->FileName = JoinPath(FDataFolder, "LocalDB." + GUIDToBracedString(c->DatabaseGUID) + ".lock");
    n->Fd = ::open(n->FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (n->Fd < 0) RaiseLastOSError();
    // Stored only once the file is open, so after a failure the next call tries to open it again.
    l = std::move(n);
  }
  // Another program may hold it: keep serving the user interface while waiting.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FLockTimeout);
  // Tries without blocking so that the wait can end at the deadline. flock belongs to the opened
  // file, so two instances within this program exclude each other as well.
  while (::flock(l->Fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) RaiseLastOSError();
    if (std::chrono::steady_clock::now() >= deadline)
      throw Exception("Синхронизация локальной базы данных в данный момент проводится другим приложением");
    // A shared instance is held under its lock: the user interface could only ask for it again.
    if (IsMainThread() && !FShared) ProcessMessages(20);
    else if (IsMainThread()) CheckSynchronize(20);
    else std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TpulLocalDatabase::UnlockDatabase() {
  // The descriptor stays open for the next run. Without a context or an opened lock this does
  // nothing.
  if (FCurrentContext >= 0 && FLocks[size_t(FCurrentContext)]) ::flock(FLocks[size_t(FCurrentContext)]->Fd, LOCK_UN);
}

void TpulLocalDatabase::ReportDamaged(const std::string& FileName, const std::string& Reason) {
  if (OnDamagedFile) OnDamagedFile(this, FileName, Reason);
}

// Finds the folder kept for this database under any version, empties it if the version differs,
// gives it the current name and rewrites database.xml. The lock is held to the end, so another
// program cannot use the folder halfway through.
void TpulLocalDatabase::PrepareDatabaseFolder() {
  const auto* c = CurrentContext();
  if (!c) NoContextError();
  LockDatabase();
  struct TUnlock {
    TpulLocalDatabase* S;
    ~TUnlock() { S->UnlockDatabase(); }
  } unlock{this};
  const std::string guid = GUIDToBracedString(c->DatabaseGUID);
  const std::string target = DatabaseFolder();
  std::string found;
  std::error_code ec;
  if (fs::is_directory(FDataFolder, ec)) {
    std::vector<std::string> matches;
    for (const auto& e : fs::directory_iterator(FDataFolder, ec)) {
      const std::string name = e.path().filename().string();
      // The length check guarantees a character after the GUID, and the comparison includes the
      // dot, so a folder named by the GUID alone does not match.
      if (e.is_directory() && name.size() > guid.size() && AnsiSameText(name.substr(0, guid.size() + 1), guid + "."))
        matches.push_back(e.path().string());
    }
    // Directory iteration has no fixed order. Sorting makes the choice the same each time when
    // several folders match; the others are left as they are.
    std::sort(matches.begin(), matches.end());
    if (!matches.empty()) found = matches.front();
  }
  if (!found.empty()) {
    const std::string ext = fs::path(found).filename().string().substr(guid.size() + 1);
    // Stands for a suffix that is empty or not a whole number: .12 gives 12, while .12a leaves 1.
    int32_t cached = 1;
    char* end = nullptr;
    errno = 0;
    const long v = ext.empty() ? 0 : std::strtol(ext.c_str(), &end, 10);
    if (!ext.empty() && end && *end == '\0' && errno == 0) cached = int32_t(v);
    if (cached != c->DatabaseVersion) {
      // Files of another version go; the folders themselves stay.
      for (auto it = fs::recursive_directory_iterator(found); it != fs::recursive_directory_iterator(); ++it)
        if (!it->is_directory()) fs::remove(it->path());
    }
    // Runs after the old files are gone, so the new version's name never covers data of another
    // version.
    if (found != target) fs::rename(found, target);
  } else {
    fs::create_directories(target);
  }
  const std::string xmlName = JoinPath(target, "database.xml");
  TpulXMLDocument doc;
  // A readable document is updated, not replaced, so other values in it survive. One that cannot
  // be parsed is reported and started afresh.
  if (fs::exists(xmlName)) {
    try {
      doc = LoadXMLDocumentFromFile(xmlName, false);
      if (!doc.DocumentElement()) doc = TpulXMLDocument();
    } catch (const std::exception& e) {
      ReportDamaged(xmlName, e.what());
      doc = TpulXMLDocument();
    }
  }
  if (!doc) doc = CreateXMLDocument("LocalDatabase", "UTF-8");
  const TpulXMLNode root = doc.DocumentElement();
  WriteXMLGUID(root, "DatabaseGUID", "", c->DatabaseGUID);
  WriteXMLInteger(root, "DatabaseVersion", "", c->DatabaseVersion);
  WriteXMLString(root, "ServerName", "", c->ServerName);
  WriteXMLString(root, "DatabaseName", "", c->DatabaseName);
  WriteFileReplacing(xmlName, doc.XML());
}

// ---- storage ---------------------------------------------------------------------------------------

void TpulLocalDatabase::DiscardStorage(TLocalDatabaseStorage& Storage, TpulLocalProviderSynchros& Items) {
  std::error_code ec;
  fs::remove(StorageFileName(), ec);
  // Zero versions tell the server that nothing is held here. Provider names and parameter
  // signatures stay, since the next request needs them.
  for (auto& it : Items) {
    it.Version = 0;
    it.VersionDetail = 0;
    it.Reset = false;
    it.Data = Variant();
    it.DeletedKeys = Variant();
  }
  Storage.Init(Items.size());
}

void TpulLocalDatabase::ReadStorage(TLocalDatabaseStorage& Storage, TpulLocalProviderSynchros& Items) {
  // The inflated content is the signature, the storage GUID, the stamp, the entry count, one entry
  // per provider and then the packets. Without a file, Storage and Items stay as the caller
  // prepared them.
  const std::string fileName = StorageFileName();
  std::string raw;
  if (!ReadWholeFile(fileName, raw)) return;
  try {
    TStorageReader r(raw);
    uint8_t signature[16];
    if (r.ReadSome(signature, 16) != 16 || std::memcmp(signature, kSignature, 16) != 0) return;  // not ours: overwritten later
    Storage.StorageGUID = r.GUID();
    Storage.Stamp = r.Int<int32_t>();
    const int32_t count = r.Int<int32_t>();
    if (count < 0 || count > kMaxStorageEntries) throw EStorageFormat("storage file has an impossible entry count");
    for (int32_t i = 0; i < count; ++i) {
      const std::string name = r.String(kMaxProviderNameLength);
      const int64_t version = r.Int<int64_t>();
      const int32_t detail = r.Int<int32_t>();
      const int32_t offset = r.Int<int32_t>();
      const int32_t size = r.Int<int32_t>();
      // Entries are matched by name, so providers may have been added, removed or reordered since
      // the file was written. A provider without an entry keeps version 0 and offset -1; an entry
      // without a provider is passed over.
      for (size_t j = 0; j < Items.size(); ++j)
        if (AnsiSameText(Items[j].ProviderName, name)) {
          // Versions count only together with a packet. WriteStorage gives a provider without data
          // a size of 0, which comes back here as version 0, so the server is not told that data
          // is held.
          if (offset < 0 || size < 1) {
            Items[j].Version = 0;
            Items[j].VersionDetail = 0;
            Storage.Offsets[j] = -1;
            Storage.Sizes[j] = 0;
          } else {
            Items[j].Version = version;
            Items[j].VersionDetail = detail;
            Storage.Offsets[j] = offset;
            Storage.Sizes[j] = size;
          }
          break;
        }
    }
    // The blocks of the datasets in ascending offset order; the content is inflated up to the
    // end of the last of them and no further.
    std::vector<size_t> order;
    for (size_t j = 0; j < Items.size(); ++j)
      if (Storage.Offsets[j] >= 0) order.push_back(j);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Storage.Offsets[a] < Storage.Offsets[b]; });
    for (size_t j : order) Storage.Packets[j] = r.Block(size_t(Storage.Offsets[j]), size_t(Storage.Sizes[j]));
  } catch (const std::exception& e) {
    // Items read before the damage was met may already carry versions, so everything is reset, not
    // just the failing entry.
    ReportDamaged(fileName, e.what());
    DiscardStorage(Storage, Items);
  }
}

// Takes the packets from the datasets as they are after the merge, not from Storage.Packets, which
// still holds what was read at the start.
void TpulLocalDatabase::WriteStorage(const TLocalDatabaseStorage& Storage, const TpulLocalProviderSynchros& Items) {
  const std::string fileName = StorageFileName();
  try {
    const auto& dataSets = DataSets();
    const TGUID database = CurrentContext()->DatabaseGUID;
    std::vector<std::string> blocks(Items.size());
    for (size_t j = 0; j < Items.size() && j < dataSets.size(); ++j) {
      // A shared instance's datasets are already closed here, so their packets come from the
      // in-memory store. A dataset with neither gets an empty block.
      Variant packet;
      if (dataSets[j]->Active()) packet = dataSets[j]->Data();
      else if (auto* m = dynamic_cast<TpulMultithreadedDataSet*>(dataSets[j]); m && FShared) packet = m->StoredData(database);
      if (VarIsArray(packet)) blocks[j] = std::string(VarByteArrayBytes(packet));
    }
    std::string out(reinterpret_cast<const char*>(kSignature), 16);
    PutGUID(out, Storage.StorageGUID);
    PutInt<int32_t>(out, Storage.Stamp);
    PutInt<int32_t>(out, int32_t(Items.size()));
    size_t offset = out.size();
    // Blocks start after the whole header, so its size is needed first. An entry is the name plus
    // 24 bytes: 4 for its length, 8 and 4 for the versions, 4 for the offset and 4 for the size.
    // The fixed part is 40 bytes, so providers A and BC put the first block at 40 + 25 + 26 = 91;
    // if it has 100 bytes, the second starts at 191.
    for (const auto& it : Items) offset += it.ProviderName.size() + 24;
    for (size_t j = 0; j < Items.size(); ++j) {
      PutString(out, Items[j].ProviderName);
      PutInt<int64_t>(out, Items[j].Version);
      PutInt<int32_t>(out, Items[j].VersionDetail);
      PutInt<int32_t>(out, int32_t(offset));
      PutInt<int32_t>(out, int32_t(blocks[j].size()));
      offset += blocks[j].size();
    }
    for (const auto& b : blocks) out += b;
    std::error_code ec;
    fs::create_directories(fs::path(fileName).parent_path(), ec);
    WriteFileReplacing(fileName, Deflate(out, ZLevel(FCompressionLevel)));
  } catch (...) {
    std::error_code ec;
    // A failed write removes the earlier file too, so the next run starts from an empty cache.
    fs::remove(fileName, ec);
    throw;
  }
}

// ---- synchronisation -------------------------------------------------------------------------------

std::string TpulLocalDatabase::ConnectionName() const {
  // A broker gives an empty name and a child connection its own. A shared instance's datasets have
  // neither, so the name noted when the instance was made is used.
  if (!DataSets().empty()) {
    const void *broker = nullptr, *child = nullptr;
    std::string name;
    DataSets().front()->GetConnectionIdentity(broker, child, name);
    if (broker) return {};
    if (child) return name;
  }
  return FShared ? FShared->ConnectionName : std::string();
}

namespace {
// Removes, without change-log entries, the dataset's record of each key found.
template <typename TEach>
void DeleteKeysUnlogged(TpulCustomClientDataSet* DataSet, TEach ForEachKey) {
  // Without key fields no record can be identified, so nothing is removed. Keys that are not found
  // are passed over.
  if (GetKeyFieldNames(DataSet).empty()) return;
  ForEachKey([&](const Variant& Key) {
    if (DataSet->LocateByKey(Key, 0)) DataSet->DeleteRecordUnlogged();
  });
}
}  // namespace

void TpulLocalDatabase::DoSynchronize() {
  // One run under the file lock: read the cache, ask the server, then for each dataset load the
  // cached packet, put the sent records over it and remove the deleted keys. If a cached packet
  // cannot be loaded, the cache is dropped and the run is repeated once.
  if (!CurrentContext()) NoContextError();
  LockDatabase();
  struct TUnlock {
    TpulLocalDatabase* S;
    ~TUnlock() { S->UnlockDatabase(); }
  } unlock{this};
  // The items, the answers and the storage vectors all follow the order of this copy, so one index
  // serves them all.
  const std::vector<TpulCustomClientDataSet*> dataSets = DataSets();
  // A shared instance's datasets hold nothing between runs (a failed run may have left data of
  // another server database in them).
  if (FShared)
    for (auto* d : dataSets) d->Close();
  TpulLocalProviderSynchros items(dataSets.size());
  for (size_t j = 0; j < dataSets.size(); ++j) {
    items[j].ProviderName = dataSets[j]->ProviderName();
    if (dataSets[j]->Params().Count()) PackParamDescriptors(dataSets[j]->Params(), items[j].ParamSignature);
  }
  TLocalDatabaseStorage storage;
  // Sizes the vectors first, because ReadStorage fills them by index and may return without
  // touching them.
  storage.Init(items.size());
  ReadStorage(storage, items);
  const std::string connectionName = ConnectionName();

  for (int attempt = 0;; ++attempt) {
    // The copy carries names, versions and signatures to the server and brings the answer back in
    // place. Items itself takes over only the versions, so it stays usable for a retry.
    TpulLocalProviderSynchros answers = items;
    SynchronizeWithServer(connectionName, storage.StorageGUID, answers, storage.Stamp);
    if (answers.size() != items.size())
      DatabaseError("Сервер вернул неверный список синхронизации локальной базы данных");
    for (size_t j = 0; j < items.size(); ++j) {
      // The server no longer builds on the cached packet, so it must not be loaded under the new
      // data.
      if (answers[j].Reset) {
        storage.Offsets[j] = -1;
        storage.Sizes[j] = 0;
        storage.Packets[j] = Variant();
      }
      items[j].Version = answers[j].Version;
      items[j].VersionDetail = answers[j].VersionDetail;
    }
    bool mustWrite = false;
    std::string appendError;
    for (size_t j = 0; j < dataSets.size() && appendError.empty(); ++j) {
      TpulCustomClientDataSet* d = dataSets[j];
      const TpulLocalProviderSynchro& answer = answers[j];
      // BeforeRefresh once, before the first change of an open dataset that is not refreshing itself.
      bool notified = false;
      auto beginChange = [&] {
        if (notified || !d->Active() || d->Refreshing()) return;
        notified = true;
        if (d->BeforeRefresh) d->BeforeRefresh(d);
      };
      try {
        // The cached packet has to come first, because the server's answer holds only changes to
        // it.
        if (VarIsArray(storage.Packets[j])) {
          try {
            if (d->Active()) {
              beginChange();
              d->EmptyDataSet();
              d->AppendPacket(storage.Packets[j]);
            } else {
              d->SetData(storage.Packets[j]);
            }
          } catch (const std::exception& e) {
            // Only a failure of the cached packet is held back here for a retry. Errors while
            // applying the server's own data go to the caller.
            appendError = e.what();
            // An empty text would mean success to the checks that follow.
            if (appendError.empty()) appendError = "cached data could not be loaded";
          }
        }
        if (appendError.empty() && VarIsArray(answer.Data)) {
          if (d->Active()) {
            beginChange();
            // The records the server sent replace those with the same key.
            TpulClientDataSet sent;
            // Read through a separate dataset because the keys are needed before the packet is
            // appended. With keys 1, 2, 3 present and 2, 4 sent, record 2 is deleted first and the
            // result is 1, 3, 2, 4; without the deletion key 2 would be there twice.
            sent.SetData(answer.Data);
            const std::string keys = GetKeyFieldNames(d);
            DeleteKeysUnlogged(d, [&](const auto& Each) {
              for (sent.First(); !sent.Eof(); sent.Next()) Each(sent.FieldValues(keys));
            });
            d->AppendPacket(answer.Data);
          } else {
            d->SetData(answer.Data);
          }
          mustWrite = true;
        }
        if (appendError.empty() && VarIsArray(answer.DeletedKeys) && d->Active()) {
          // These removals are unlogged as well, so they are not taken for the user's own changes
          // and sent back to the server.
          beginChange();
          DeleteKeysUnlogged(d, [&](const auto& Each) {
            for (int32_t k = VarArrayLowBound(answer.DeletedKeys, 1); k <= VarArrayHighBound(answer.DeletedKeys, 1); ++k)
              Each(VarArrayGet(answer.DeletedKeys, {k}));
          });
          mustWrite = true;
        }
      } catch (...) {
        // Pairs with BeforeRefresh when applying fails too, so handlers that began something can
        // end it.
        if (notified && d->AfterRefresh) d->AfterRefresh(d);
        throw;
      }
      if (notified && d->AfterRefresh) d->AfterRefresh(d);
    }
    if (!appendError.empty()) {
      // Allows only one retry, which keeps the loop from running on.
      if (attempt > 0) DatabaseError(kLoadFailed);
      // A cached packet the datasets cannot take: drop the cache and ask for everything.
      ReportDamaged(StorageFileName(), appendError);
      // Closed datasets take the retry's data as whole packets instead of having it merged into
      // half-loaded records.
      for (auto* d : dataSets) d->Close();
      DiscardStorage(storage, items);
      continue;
    }
    const TGUID database = CurrentContext()->DatabaseGUID;
    if (FShared)
      for (auto* d : dataSets)
        if (auto* m = dynamic_cast<TpulMultithreadedDataSet*>(d)) {
          // Has to come before WriteStorage, which finds the dataset closed and reads the packet
          // from this store.
          m->Store(database, d->Active() ? d->Data() : Variant());
          d->Close();
        }
    if (mustWrite) WriteStorage(storage, items);
    if (FShared) {
      auto& c = FContexts[size_t(FCurrentContext)];
      // Reached only by a successful run. For a failed one the worker sets the next time itself
      // and the counter stays as it was.
      ++c.SyncCounter;
      c.NextSyncTime = NowUTC() + MultithreadedSyncInterval() * MinuteInDays();
    }
    break;
  }
}

// ---- multithreaded mode ------------------------------------------------------------------------------

void TpulLocalDatabase::GetThreadDatabase(TpulDatabaseSyncContext& Context) {
  // Uses the current context by default. Without one, the empty context's null GUID makes
  // ThreadDatabase raise an error.
  if (const auto* c = CurrentContext()) Context = *c;
  else Context = TpulDatabaseSyncContext();
}

void TpulLocalDatabase::RegisterMultithreadedDataSet(TpulCustomClientDataSet* DataSet) {
  // Datasets of this class belong to a shared instance already and must not be registered with one
  // again.
  if (dynamic_cast<TpulMultithreadedDataSet*>(DataSet)) return;
  const void *broker = nullptr, *child = nullptr;
  std::string childName;
  DataSet->GetConnectionIdentity(broker, child, childName);
  const std::string connectionName = broker ? std::string() : childName;
  TSharedRegistry& registry = Registry();
  TpulLocalDatabase* shared = nullptr;
  {
    // Held over both the search and the creation, so two threads cannot make two instances for the
    // same id.
    std::lock_guard guard(registry.Lock);
    for (const auto& i : registry.Instances)
      if (i->FLocalDatabaseID == FLocalDatabaseID) {
        shared = i.get();
        break;
      }
    if (shared && shared->FShared->ConnectionName != connectionName) DatabaseError(kSameConnection, DataSet);
    if (!shared) {
      // The settings come from the first database that registers. Later ones with the same id join
      // the instance as it is.
      std::unique_ptr<TpulLocalDatabase> made = CreateInstance();
      made->FLocalDatabaseID = FLocalDatabaseID;
      made->FCompressionLevel = FCompressionLevel;
      made->FMultithreadedSyncInterval = FMultithreadedSyncInterval;
      // Where the cache lies and how long it waits for another program are this machine's.
      made->FDataFolder = FDataFolder;
      made->FLockTimeout = FLockTimeout;
      made->OnDamagedFile = OnDamagedFile;  // called on the thread that synchronises
      // Must be in place before the instance enters the registry, because the worker uses it
      // without checking.
      made->FShared = std::make_unique<TSharedState>();
      made->FShared->ConnectionName = connectionName;
      shared = made.get();
      registry.Instances.push_back(std::move(made));
    }
  }
  SetSharedInstance(shared);
  // Noted together with the pointer, so that Shared() can tell later whether the instance still
  // exists.
  FSharedGeneration = GGeneration.load();
  TWriteLock lock(shared->FShared->Synchronizer);
  // One dataset per provider name serves every registrant, with the parameters of the first.
  if (shared->FShared->Find(DataSet->ProviderName())) return;
  auto m = std::make_unique<TpulMultithreadedDataSet>();
  m->SetProviderName(DataSet->ProviderName());
  m->Params() = DataSet->Params();
  // Registers a plain pointer in the shared database's list, while FShared owns the object.
  m->SetLocalDatabase(shared);
  shared->FShared->DataSets.push_back(std::move(m));
}

void TpulLocalDatabase::SynchronizeContext(const TpulDatabaseSyncContext& Context) {
  // The caller holds the instance's write lock. It covers the context switch as well as the run,
  // so no other thread can change the current database in between.
  SetSyncContext(Context.ServerGUID, Context.DatabaseGUID, Context.DatabaseVersion, Context.ServerName,
                 Context.DatabaseName);
  TpulCustomLocalDatabase::Synchronize();
}

void TpulLocalDatabase::SynchronizeShared() {
  if (!FShared) {
    TpulCustomLocalDatabase::Synchronize();
    return;
  }
  TWriteLock lock(FShared->Synchronizer);
  TpulCustomLocalDatabase::Synchronize();
}

void TpulLocalDatabase::ThreadDatabase(TpulDatabaseSyncContext& Context) {
  GetThreadDatabase(Context);
  if (IsNullGUID(Context.DatabaseGUID))
    DatabaseError("Для потока локальной базы данных " + GUIDToBracedString(FLocalDatabaseID) +
                  " не определена удаленная база данных");
}

void TpulLocalDatabase::SynchronizeThroughShared() {
  TpulDatabaseSyncContext context;
  // Settled before the shared instance is locked: the context belongs to the calling side, not to
  // the instance.
  ThreadDatabase(context);
  TpulLocalDatabase* shared = Shared();
  if (!shared)
    DatabaseError("Локальный источник данных (DataSet) " + GUIDToBracedString(FLocalDatabaseID) + "." +
                  DataSets().front()->ProviderName() + " не зарегистрирован");
  {
    TWriteLock lock(shared->FShared->Synchronizer);
    shared->SynchronizeContext(context);
    const int32_t k = shared->FindContext(context.DatabaseGUID);
    // Someone asked for this run, so it counts as use of the database and not as one of the unread
    // runs.
    if (k >= 0) shared->FContexts[size_t(k)].SyncCounter = 0;
  }
  // The worker may be sleeping without limit or towards a later time than the one just set. It is
  // woken after the lock is released, so it need not wait for it.
  WakeSyncThread();
}

// Without Refresh a stored packet is returned at once and the server is asked only if there is
// none; with Refresh a synchronisation always runs.
void TpulLocalDatabase::GetDataSetData(TpulCustomClientDataSet* DataSet, bool Refresh, Variant& Data) {
  Data = Variant();
  TpulDatabaseSyncContext context;
  ThreadDatabase(context);
  TpulLocalDatabase* shared = Shared();
  TpulMultithreadedDataSet* m = nullptr;
  if (shared) {
    TReadLock lock(shared->FShared->Synchronizer);
    m = shared->FShared->Find(DataSet->ProviderName());
  }
  if (!m)
    DatabaseError("Локальный источник данных (DataSet) " + GUIDToBracedString(FLocalDatabaseID) + "." +
                  DataSet->ProviderName() + " не зарегистрирован");
  const TGUID& database = context.DatabaseGUID;
  // A read tells the worker that the database is still in use.
  auto noteRead = [&] {
    const int32_t k = shared->FindContext(database);
    // Allowed under the read lock, because the counter is atomic and the list itself does not
    // change.
    if (k >= 0) shared->FContexts[size_t(k)].SyncCounter = 0;
  };
  bool synchronised = false;
  if (!Refresh) {
    TReadLock lock(shared->FShared->Synchronizer);
    Data = m->StoredData(database);
    if (VarIsArray(Data)) noteRead();
  }
  if (!VarIsArray(Data)) {
    TWriteLock lock(shared->FShared->Synchronizer);
    // Another thread may have synchronised this database between the two locks, so the store is
    // checked again before the server is asked.
    if (!Refresh) Data = m->StoredData(database);
    if (Refresh || !VarIsArray(Data)) {
      shared->SynchronizeContext(context);
      synchronised = true;
      Data = m->StoredData(database);
    }
    // Comes after the run, which has itself raised the counter by one.
    noteRead();
  }
  if (synchronised) WakeSyncThread();
}
