// The local database: reference tables cached on disk per server database, synchronised with
// the server by version. One folder per server database ("{GUID}.<version>") holds
// "database.xml" and one zlib-compressed storage file per local database component; a file
// lock per server database keeps two programs from synchronising the same cache at once.
//
//   Countries.SetLocalDatabase(&Db);  Db.SetDataFolder(DefaultLocalDatabaseFolder());
//   Db.SetSyncContext(Server, Database, 8, "srv", "db");  Db.Synchronize();
//
// In multithreaded mode the datasets of every component with one LocalDatabaseID are served by one
// shared instance: a worker thread keeps its databases up to date every MultithreadedSyncInterval
// minutes, and a dataset takes the data of its thread's server database when it opens or refreshes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

// The cache folder: $XDG_DATA_HOME (else ~/.local/share) joined with "Velmar/LocalDB".
std::string DefaultLocalDatabaseFolder();

enum TpulCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

// One server database met by this component.
struct TpulDatabaseSyncContext {
  TGUID ServerGUID{};
  TGUID DatabaseGUID{};
  int32_t DatabaseVersion = 0;
  std::string ServerName, DatabaseName;
  TDateTime NextSyncTime = NoDate;
  // Background synchronisations since a dataset last read this database (readers reset it
  // concurrently, under the shared lock).
  std::atomic<int32_t> SyncCounter{0};

  TpulDatabaseSyncContext() = default;
  TpulDatabaseSyncContext(const TpulDatabaseSyncContext& Other) { *this = Other; }
  TpulDatabaseSyncContext& operator=(const TpulDatabaseSyncContext& Other);
};

// One dataset in one synchronisation; crosses to the server and back.
struct TpulLocalProviderSynchro {
  std::string ProviderName;
  Variant ParamSignature;  // byte array (Empty for none)
  int64_t Version = 0;
  int32_t VersionDetail = 0;
  bool Reset = false;
  Variant Data;         // data packet (byte array) or Empty
  Variant DeletedKeys;  // array of key values or Empty
};
using TpulLocalProviderSynchros = std::vector<TpulLocalProviderSynchro>;

class TpulCustomLocalDatabase;
using TpulLocalDatabaseNotifyEvent = std::function<void(TpulCustomLocalDatabase* Sender)>;

// The base of a local database: the client datasets bound to it (one connection for all of them)
// and the synchronisation with its events; the storage is the descendants'.
class TpulCustomLocalDatabase {
public:
  TpulCustomLocalDatabase();
  // Datasets still bound forget this database.
  virtual ~TpulCustomLocalDatabase();
  TpulCustomLocalDatabase(const TpulCustomLocalDatabase&) = delete;
  TpulCustomLocalDatabase& operator=(const TpulCustomLocalDatabase&) = delete;

  // Datasets are loaded and synchronised by a worker thread.
  bool Multithreaded() const { return FMultithreaded; }
  void SetMultithreaded(bool V) { FMultithreaded = V; }

  // Datasets join through TpulCustomClientDataSet::SetLocalDatabase. All of them must reach their
  // server through the same connection objects.
  void RegisterDataSet(TpulCustomClientDataSet* DataSet);
  void UnregisterDataSet(TpulCustomClientDataSet* DataSet);
  const std::vector<TpulCustomClientDataSet*>& DataSets() const { return FDataSets; }

  // True during Synchronize: a dataset opening meanwhile takes what it gets and starts no
  // synchronisation of its own.
  bool Synchronizing() const { return FSynchronizing; }
  // Nothing without datasets; with a shared instance that one synchronises instead. Otherwise
  // BeforeSynchronize, the work with the datasets' controls off, AfterSynchronize (on success).
  void Synchronize();
  TpulLocalDatabaseNotifyEvent BeforeSynchronize, AfterSynchronize;

  // A dataset joins a multithreaded database.
  virtual void RegisterMultithreadedDataSet(TpulCustomClientDataSet* DataSet) = 0;
  // The packet of a dataset of a multithreaded database (Refresh False on open, True on refresh).
  virtual void GetDataSetData(TpulCustomClientDataSet* DataSet, bool Refresh, Variant& Data) = 0;
  // The synchronisation a shared instance runs on behalf of the databases that share it.
  virtual void SynchronizeShared() = 0;

protected:
  virtual void DoBeforeSynchronize();
  virtual void DoAfterSynchronize();
  virtual void DoSynchronize() = 0;
  // Synchronize of a database that has a shared instance: the shared instance's SynchronizeShared.
  virtual void SynchronizeThroughShared();
  TpulCustomLocalDatabase* SharedInstance() const { return FSharedInstance; }
  void SetSharedInstance(TpulCustomLocalDatabase* V) { FSharedInstance = V; }

private:
  bool FMultithreaded = false;
  std::vector<TpulCustomClientDataSet*> FDataSets;
  bool FSynchronizing = false;
  TpulCustomLocalDatabase* FSharedInstance = nullptr;
};

class TpulLocalDatabase : public TpulCustomLocalDatabase {
public:
  TpulLocalDatabase();
  ~TpulLocalDatabase() override;

  const TGUID& LocalDatabaseID() const { return FLocalDatabaseID; }
  void SetLocalDatabaseID(const TGUID& V) { FLocalDatabaseID = V; }
  TpulCompressionLevel CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(TpulCompressionLevel V) { FCompressionLevel = V; }
  const std::string& DataFolder() const { return FDataFolder; }
  void SetDataFolder(const std::string& V) { FDataFolder = V; }
  int32_t MultithreadedSyncInterval() const { return FMultithreadedSyncInterval; }
  void SetMultithreadedSyncInterval(int32_t V) { FMultithreadedSyncInterval = V; }
  // How long a synchronisation waits for another program's (ms).
  uint32_t LockTimeout() const { return FLockTimeout; }
  void SetLockTimeout(uint32_t V) { FLockTimeout = V; }

  void SetSyncContext(const TGUID& ServerGUID, const TGUID& DatabaseGUID, int32_t DatabaseVersion,
                      const std::string& ServerName, const std::string& DatabaseName);
  const TpulDatabaseSyncContext* CurrentContext() const;
  void PrepareDatabaseFolder();
  // The folder of the current context and the storage file in it.
  std::string DatabaseFolder() const;
  std::string StorageFileName() const;

  void LockDatabase();
  void UnlockDatabase();

  // A damaged file that was dropped to be rebuilt from the server (file name, reason). A shared
  // instance takes the handler of the database that made it and calls it on its own thread.
  std::function<void(TpulLocalDatabase* Sender, const std::string& FileName, const std::string& Reason)>
      OnDamagedFile;

  void RegisterMultithreadedDataSet(TpulCustomClientDataSet* DataSet) override;
  void GetDataSetData(TpulCustomClientDataSet* DataSet, bool Refresh, Variant& Data) override;
  void SynchronizeShared() override;
  // The instance that synchronises for this multithreaded one (nullptr until a dataset joins, and
  // again once FinalizeLocalDatabases freed it).
  TpulLocalDatabase* Shared() const;
  bool IsSharedInstance() const { return FShared != nullptr; }
  // Whether the server database is known here (a shared instance forgets those nobody reads).
  bool KnowsDatabase(const TGUID& DatabaseGUID) const;

protected:
  void DoSynchronize() override;
  // The shared instance synchronises the server database of the calling thread (not the one it
  // happened to synchronise last).
  void SynchronizeThroughShared() override;
  // The exchange with the server: Items go out with the cached versions and come back with
  // the server's answer; Stamp and StorageGUID go both ways.
  virtual void SynchronizeWithServer(const std::string& ConnectionName, TGUID& StorageGUID,
                                     TpulLocalProviderSynchros& Items, int32_t& Stamp) = 0;
  // A new component of the same class: the instance shared by the multithreaded ones.
  virtual std::unique_ptr<TpulLocalDatabase> CreateInstance() const = 0;
  // The server database of the calling thread for the multithreaded mode; a null DatabaseGUID
  // when there is none. Here: the current context, when one was set.
  virtual void GetThreadDatabase(TpulDatabaseSyncContext& Context);
  void ReportDamaged(const std::string& FileName, const std::string& Reason);

private:
  struct TContextLock;
  struct TLocalDatabaseStorage;
  struct TSharedState;
  friend class TpulMultithreadedSynchronizeThread;
  void ReadStorage(TLocalDatabaseStorage& Storage, TpulLocalProviderSynchros& Items);
  void WriteStorage(const TLocalDatabaseStorage& Storage, const TpulLocalProviderSynchros& Items);
  void DiscardStorage(TLocalDatabaseStorage& Storage, TpulLocalProviderSynchros& Items);
  std::string ConnectionName() const;
  [[noreturn]] void NoContextError() const;
  // Shared instance, under its write lock: the context made current and synchronised.
  void SynchronizeContext(const TpulDatabaseSyncContext& Context);
  int32_t FindContext(const TGUID& DatabaseGUID) const;
  // The calling thread's server database; raises when there is none.
  void ThreadDatabase(TpulDatabaseSyncContext& Context);
  void DropContext(size_t Index);

  TGUID FLocalDatabaseID{};
  TpulCompressionLevel FCompressionLevel = clMax;
  std::string FDataFolder;
  int32_t FMultithreadedSyncInterval = 10;
  uint32_t FLockTimeout = 60000;
  std::vector<TpulDatabaseSyncContext> FContexts;
  int32_t FCurrentContext = -1;
  std::vector<std::unique_ptr<TContextLock>> FLocks;  // by context index
  std::unique_ptr<TSharedState> FShared;               // only in a shared instance
  uint32_t FSharedGeneration = 0;                      // of the shared instances SharedInstance belongs to
};

// Stops the background synchronisation and frees the shared instances (at the program's end;
// the next multithreaded registration starts afresh).
void FinalizeLocalDatabases();
// The length of the background thread's minute (tests shorten it); 60000 ms by default.
void SetLocalDatabaseMinute(uint32_t Milliseconds);
