// The local database: reference tables cached on disk per server database, synchronised with
// the server by version. One folder per server database ("{GUID}.<version>") holds
// "database.xml" and one zlib-compressed storage file per local database component; a file
// lock per server database keeps two programs from synchronising the same cache at once.
//
//   TpulLocalDatabase Db;  Db.AddDataSet(&Countries);  Db.SetDataFolder(DefaultLocalDatabaseFolder());
//   Db.SetSyncContext(Server, Database, 8, "srv", "db");  Db.Synchronize();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Variant.h"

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
  int32_t SyncCounter = 0;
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

class TpulLocalDatabase {
public:
  TpulLocalDatabase();
  virtual ~TpulLocalDatabase();
  TpulLocalDatabase(const TpulLocalDatabase&) = delete;
  TpulLocalDatabase& operator=(const TpulLocalDatabase&) = delete;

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
  // The connection name sent to the server (empty for the broker's own connection).
  std::string ConnectionName;

  // Datasets of one local database share their connection.
  void AddDataSet(TpulCustomClientDataSet* DataSet);
  void RemoveDataSet(TpulCustomClientDataSet* DataSet);
  const std::vector<TpulCustomClientDataSet*>& DataSets() const { return FDataSets; }

  void SetSyncContext(const TGUID& ServerGUID, const TGUID& DatabaseGUID, int32_t DatabaseVersion,
                      const std::string& ServerName, const std::string& DatabaseName);
  const TpulDatabaseSyncContext* CurrentContext() const;
  void PrepareDatabaseFolder();
  // The folder of the current context and the storage file in it.
  std::string DatabaseFolder() const;
  std::string StorageFileName() const;

  void LockDatabase();
  void UnlockDatabase();

  // BeforeSynchronize, the synchronisation with the datasets' controls off, AfterSynchronize.
  void Synchronize();
  std::function<void(TpulLocalDatabase* Sender)> BeforeSynchronize, AfterSynchronize;
  // A damaged file that was dropped to be rebuilt from the server (file name, reason).
  std::function<void(TpulLocalDatabase* Sender, const std::string& FileName, const std::string& Reason)>
      OnDamagedFile;

protected:
  virtual void DoBeforeSynchronize();
  virtual void DoSynchronize();
  // The exchange with the server: Items go out with the cached versions and come back with
  // the server's answer; Stamp and StorageGUID go both ways.
  virtual void SynchronizeWithServer(const std::string& ConnectionName, TGUID& StorageGUID,
                                     TpulLocalProviderSynchros& Items, int32_t& Stamp) = 0;
  void ReportDamaged(const std::string& FileName, const std::string& Reason);

private:
  struct TContextLock;
  struct TStorage;
  void ReadStorage(TStorage& Storage, TpulLocalProviderSynchros& Items);
  void WriteStorage(const TStorage& Storage, const TpulLocalProviderSynchros& Items);
  [[noreturn]] void NoContextError() const;

  TGUID FLocalDatabaseID{};
  TpulCompressionLevel FCompressionLevel = clMax;
  std::string FDataFolder;
  int32_t FMultithreadedSyncInterval = 10;
  uint32_t FLockTimeout = 60000;
  std::vector<TpulDatabaseSyncContext> FContexts;
  int32_t FCurrentContext = -1;
  std::vector<std::unique_ptr<TContextLock>> FLocks;  // by context index
  std::vector<TpulCustomClientDataSet*> FDataSets;
};
