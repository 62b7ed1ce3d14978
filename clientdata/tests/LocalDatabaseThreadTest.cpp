// The multithreaded local database: datasets of every component with one identity are served by
// a shared instance; a worker keeps its databases fresh and forgets those nobody reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulLocalDB.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace fs = std::filesystem;

namespace {

const TGUID kThreadServer = StringToGUID("{11111111-2222-3333-4444-555555555555}");
const TGUID kThreadDatabase = StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
const TGUID kThreadLocalId = StringToGUID("{3C6A1F0E-5B2D-4E8A-9F71-0D2C4B6A8E13}");

Variant OneRowPacket(const std::string& Name) {
  TpulClientDataSet T;
  T.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  T.FieldDefs().Add("Name", ftString, 30);
  T.CreateDataSet();
  T.SetAutoAssignKeyValue(false);
  T.Append();
  T.FieldByName("Id")->SetAsInteger(1);
  T.FieldByName("Name")->SetAsString(Name);
  T.Post();
  T.MergeChangeLog();
  return T.Data();
}

// The server: every exchange answers version n and the row {1, "v<n>"}.
struct TServer {
  std::mutex Lock;
  int Calls = 0, WorkerCalls = 0;
  int LastMainCall = 0;  // the number of the last exchange made on the main thread
  std::vector<int64_t> SentVersions;
  int CallsNow() {
    std::lock_guard G(Lock);
    return Calls;
  }
};

class TMtDatabase : public TpulLocalDatabase {
public:
  std::shared_ptr<TServer> Server = std::make_shared<TServer>();

protected:
  void SynchronizeWithServer(const std::string&, TGUID&, TpulLocalProviderSynchros& Items, int32_t& Stamp) override {
    std::lock_guard G(Server->Lock);
    const int N = ++Server->Calls;
    if (!IsMainThread()) ++Server->WorkerCalls;
    else Server->LastMainCall = N;
    for (auto& It : Items) {
      Server->SentVersions.push_back(It.Version);
      It.Version = N;
      It.Data = OneRowPacket("v" + std::to_string(N));
    }
    Stamp = N;
  }
  std::unique_ptr<TpulLocalDatabase> CreateInstance() const override {
    auto Made = std::make_unique<TMtDatabase>();
    Made->Server = Server;
    return Made;
  }
};

// A dataset that reaches its server through a named child connection.
class TChildDataSet : public TpulClientDataSet {
public:
  void GetConnectionIdentity(const void*& Broker, const void*& Child, std::string& ChildName) const override {
    Broker = nullptr;
    Child = this;
    ChildName = "Бухгалтерия";
  }
};

struct TMtLocalDb : ::testing::Test {
  std::string Folder;
  void SetUp() override {
    Folder = (fs::temp_directory_path() / ("voya-mtlocaldb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    fs::remove_all(Folder);
    SetLocalDatabaseMinute(60000);
  }
  void TearDown() override {
    FinalizeLocalDatabases();
    SetLocalDatabaseMinute(60000);
    fs::remove_all(Folder);
  }
  void Setup(TMtDatabase& Db, TpulCustomClientDataSet& Ds, bool WithContext = true) {
    Db.SetMultithreaded(true);
    Db.SetLocalDatabaseID(kThreadLocalId);
    Db.SetDataFolder(Folder);
    if (WithContext) Db.SetSyncContext(kThreadServer, kThreadDatabase, 8, "srv", "db");
    Ds.SetProviderName("AS_Country_LookupEx");
    Ds.SetLocalDatabase(&Db);
  }
  std::string StorageFile() const {
    return Folder + "/" + GUIDToBracedString(kThreadDatabase) + ".8/" + GUIDToBracedString(kThreadLocalId);
  }
};

std::string NameOf(TDataSet& Ds) { return Ds.FieldByName("Name")->AsString(); }

}  // namespace

TEST_F(TMtLocalDb, DatasetsTakeTheSharedInstancesData) {
  TMtDatabase Db1, Db2;
  Db2.Server = Db1.Server;
  TpulClientDataSet Ds1, Ds2;
  Setup(Db1, Ds1);
  Setup(Db2, Ds2);
  ASSERT_NE(Db1.Shared(), nullptr);
  EXPECT_EQ(Db1.Shared(), Db2.Shared());  // one shared instance per identity

  Ds1.Open();
  EXPECT_EQ(Db1.Server->CallsNow(), 1);
  EXPECT_EQ(NameOf(Ds1), "v1");
  EXPECT_TRUE(fs::exists(StorageFile()));
  Ds2.Open();  // the data is there already
  EXPECT_EQ(Db1.Server->CallsNow(), 1);
  EXPECT_EQ(NameOf(Ds2), "v1");

  Ds1.Refresh();  // a refresh always asks the server
  EXPECT_EQ(Db1.Server->CallsNow(), 2);
  EXPECT_EQ(NameOf(Ds1), "v2");
  EXPECT_EQ(Db1.Server->SentVersions.back(), 1);  // from the cache file
  EXPECT_EQ(NameOf(Ds2), "v1");
  Ds2.Close();
  Ds2.Open();
  EXPECT_EQ(NameOf(Ds2), "v2");
  EXPECT_EQ(Db1.Server->CallsNow(), 2);
  EXPECT_EQ(Db1.Server->WorkerCalls, 0);
}

TEST_F(TMtLocalDb, SynchronizeWorksOnTheCallersServerDatabase) {
  const TGUID kOther = StringToGUID("{5D4C3B2A-1F0E-4D9C-8B7A-695847362514}");
  TMtDatabase Db1, Db2;
  Db2.Server = Db1.Server;
  TpulClientDataSet Ds1, Ds2;
  Setup(Db1, Ds1);
  Setup(Db2, Ds2, false);
  Db2.SetSyncContext(kThreadServer, kOther, 2, "srv", "другая");
  Ds1.Open();
  Ds2.Open();  // the shared instance now stands on the other database
  EXPECT_EQ(NameOf(Ds1), "v1");
  EXPECT_EQ(NameOf(Ds2), "v2");
  Db1.Synchronize();
  EXPECT_EQ(Db1.Server->CallsNow(), 3);
  Ds1.Close();
  Ds1.Open();
  Ds2.Close();
  Ds2.Open();
  EXPECT_EQ(NameOf(Ds1), "v3");
  EXPECT_EQ(NameOf(Ds2), "v2");
  EXPECT_TRUE(fs::exists(Folder + "/" + GUIDToBracedString(kOther) + ".2/" + GUIDToBracedString(kThreadLocalId)));
}

TEST_F(TMtLocalDb, MissingDatabaseProviderOrConnectionAreErrors) {
  {
    TMtDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds, false);
    try {
      Ds.Open();
      ADD_FAILURE();
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string(E.what()).find("Для потока локальной базы данных " + GUIDToBracedString(kThreadLocalId) +
                                           " не определена удаленная база данных"),
                std::string::npos);
    }
    EXPECT_FALSE(Ds.Active());
  }
  {
    // Joined before the mode was switched on: the shared instance does not know the provider.
    TMtDatabase Db;
    TpulClientDataSet Ds;
    Ds.SetProviderName("AS_Job_LookupEx");
    Ds.SetLocalDatabase(&Db);
    Db.SetLocalDatabaseID(kThreadLocalId);
    Db.SetDataFolder(Folder);
    Db.SetSyncContext(kThreadServer, kThreadDatabase, 8, "srv", "db");
    Db.SetMultithreaded(true);
    try {
      Ds.Open();
      ADD_FAILURE();
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string(E.what()).find("Локальный источник данных (DataSet) " + GUIDToBracedString(kThreadLocalId) +
                                           ".AS_Job_LookupEx не зарегистрирован"),
                std::string::npos);
    }
  }
  {
    // Two components of one identity whose datasets use other connections.
    TMtDatabase Db1, Db2;
    TpulClientDataSet Ds1;
    TChildDataSet Ds2;
    Setup(Db1, Ds1);
    EXPECT_THROW(Setup(Db2, Ds2), EDatabaseError);
    EXPECT_EQ(Ds2.LocalDatabase(), nullptr);
    EXPECT_TRUE(Db2.DataSets().empty());
  }
  {
    // The shared instances freed under a living component: it knows they are gone.
    TMtDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    FinalizeLocalDatabases();
    EXPECT_EQ(Db.Shared(), nullptr);
    EXPECT_THROW(Ds.Open(), EDatabaseError);
    EXPECT_THROW(Db.Synchronize(), EDatabaseError);
    Ds.SetLocalDatabase(nullptr);
    Ds.SetLocalDatabase(&Db);  // joining again makes a new one
    Ds.Open();
    EXPECT_EQ(NameOf(Ds), "v1");
  }
}

TEST_F(TMtLocalDb, DamagedStorageAndBusyLockOnTheSharedPath) {
  std::vector<std::string> Damaged;
  {
    TMtDatabase Db;
    TpulClientDataSet Ds;
    Db.OnDamagedFile = [&](TpulLocalDatabase*, const std::string& F, const std::string&) { Damaged.push_back(F); };
    Setup(Db, Ds);
    fs::create_directories(fs::path(StorageFile()).parent_path());
    std::ofstream(StorageFile(), std::ios::binary) << "garbage, not a compressed stream";
    Ds.Open();
    ASSERT_EQ(Damaged.size(), 1u);
    EXPECT_EQ(Damaged[0], StorageFile());
    EXPECT_EQ(Db.Server->SentVersions.back(), 0);
    EXPECT_EQ(NameOf(Ds), "v1");
  }
  FinalizeLocalDatabases();
  {
    TMtDatabase Db;
    TpulClientDataSet Ds;
    Db.SetLockTimeout(100);
    Setup(Db, Ds);
    const std::string LockFile = Folder + "/LocalDB." + GUIDToBracedString(kThreadDatabase) + ".lock";
    const int Fd = ::open(LockFile.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::flock(Fd, LOCK_EX), 0);
    try {
      Ds.Open();
      ADD_FAILURE();
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Синхронизация локальной базы данных в данный момент проводится другим приложением");
    }
    ::close(Fd);
    Ds.Open();
    EXPECT_EQ(NameOf(Ds), "v1");
  }
}

TEST_F(TMtLocalDb, TheWorkerKeepsReadDatabasesFreshAndForgetsUnreadOnes) {
  SetLocalDatabaseMinute(20);
  TMtDatabase Db;
  Db.SetMultithreadedSyncInterval(1);
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Ds.Open();
  // The open asked the server once, on the main thread. The worker's first run may already have
  // followed (20 ms later: a loaded machine can hold the main thread that long), so the main
  // thread's calls are counted, not all.
  {
    std::lock_guard G(Db.Server->Lock);
    ASSERT_EQ(Db.Server->Calls - Db.Server->WorkerCalls, 1);
    EXPECT_EQ(Db.Server->LastMainCall, 1);
  }
  EXPECT_EQ(NameOf(Ds), "v1");

  // Background runs follow, then stop: three runs without a read forget the database. Waited for
  // as a condition: a loaded machine runs the worker late, never early.
  TpulLocalDatabase* Shared = Db.Shared();
  ASSERT_NE(Shared, nullptr);
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Shared->KnowsDatabase(kThreadDatabase) && std::chrono::steady_clock::now() < Deadline) CheckSynchronize(5);
  ASSERT_FALSE(Shared->KnowsDatabase(kThreadDatabase));
  const int Calls = Db.Server->CallsNow();
  EXPECT_GE(Calls, 4);
  EXPECT_LE(Calls, 6);
  {
    std::lock_guard G(Db.Server->Lock);
    EXPECT_EQ(Db.Server->WorkerCalls, Calls - 1);
  }
  // Forgotten: the next open asks the server again, on the main thread, right after the
  // forgotten runs (the worker may run again once the open has made the database known anew).
  Ds.Close();
  Ds.Open();
  {
    std::lock_guard G(Db.Server->Lock);
    EXPECT_EQ(Db.Server->Calls - Db.Server->WorkerCalls, 2);
    EXPECT_EQ(Db.Server->LastMainCall, Calls + 1);
  }
  EXPECT_EQ(NameOf(Ds), "v" + std::to_string(Calls + 1));
}
