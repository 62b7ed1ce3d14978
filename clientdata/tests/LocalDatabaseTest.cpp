// The local database: folders per server database and version, the description file, the
// compressed storage file, damaged files rebuilt from the server, the lock between programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <zlib.h>

#include "pulDBClient.h"
#include "pulDBUtils.h"
#include "pulLocalDB.h"
#include "pulSysUtils.h"
#include "pulVariants.h"

namespace fs = std::filesystem;

namespace {

const TGUID kServer = StringToGUID("{11111111-2222-3333-4444-555555555555}");
const TGUID kDatabase = StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
const TGUID kLocalId = StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}");

// A server answering with whatever the test put in Answers (by provider position).
class TTestLocalDatabase : public TpulLocalDatabase {
public:
  std::vector<TpulLocalProviderSynchros> Sent;
  TpulLocalProviderSynchros Answers;
  int32_t ServerStamp = 5;

protected:
  void SynchronizeWithServer(const std::string&, TGUID&, TpulLocalProviderSynchros& Items, int32_t& Stamp) override {
    Sent.push_back(Items);
    for (size_t I = 0; I < Items.size() && I < Answers.size(); ++I) {
      Items[I].Version = Answers[I].Version;
      Items[I].Reset = Answers[I].Reset;
      Items[I].Data = Answers[I].Data;
      Items[I].DeletedKeys = Answers[I].DeletedKeys;
    }
    Stamp = ServerStamp;
  }
};

Variant MakePacket(std::initializer_list<std::pair<int, const char*>> Rows) {
  TpulClientDataSet T;
  T.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  T.FieldDefs().Add("Name", ftString, 30);
  T.CreateDataSet();
  T.SetAutoAssignKeyValue(false);
  for (const auto& R : Rows) {
    T.Append();
    T.FieldByName("Id")->SetAsInteger(R.first);
    T.FieldByName("Name")->SetAsString(R.second);
    T.Post();
  }
  T.MergeChangeLog();
  return T.Data();
}

struct TLocalDb : ::testing::Test {
  std::string Folder;
  std::vector<std::string> Damaged;
  void SetUp() override {
    Folder = (fs::temp_directory_path() / ("voya-localdb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    fs::remove_all(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  void Setup(TTestLocalDatabase& Db, TpulClientDataSet& Ds, int32_t Version = 8) {
    Ds.SetProviderName("AS_Country_LookupEx");
    Db.SetLocalDatabaseID(kLocalId);
    Db.SetDataFolder(Folder);
    Db.AddDataSet(&Ds);
    Db.OnDamagedFile = [this](TpulLocalDatabase*, const std::string& F, const std::string&) { Damaged.push_back(F); };
    Db.SetSyncContext(kServer, kDatabase, Version, "srv", "База");
  }
  std::string DbFolder(int V) const { return Folder + "/" + GUIDToBracedString(kDatabase) + "." + std::to_string(V); }
};

}  // namespace

TEST_F(TLocalDb, FirstSyncStoresAndTheNextStartsFromTheCache) {
  {
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    Db.Answers.resize(1);
    Db.Answers[0].Version = 3;
    Db.Answers[0].Data = MakePacket({{1, "Италия"}, {2, "Норвегия"}});
    Db.Synchronize();
    EXPECT_EQ(Ds.RecordCount(), 2);
    EXPECT_TRUE(fs::exists(DbFolder(8) + "/" + GUIDToBracedString(kLocalId)));
    EXPECT_FALSE(fs::exists(DbFolder(8) + "/" + GUIDToBracedString(kLocalId) + ".tmp"));
  }
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Db.Answers.resize(1);
  Db.Answers[0].Version = 4;
  Db.Answers[0].Data = MakePacket({{2, "Норвегия-2"}, {3, "Австрия"}});
  Db.Answers[0].DeletedKeys = VarArrayOf({Variant(1)});
  Db.Synchronize();
  ASSERT_EQ(Db.Sent.size(), 1u);
  EXPECT_EQ(Db.Sent[0][0].Version, 3);  // the cached version goes to the server
  EXPECT_EQ(Ds.RecordCount(), 2);
  EXPECT_EQ(VarToStr(Ds.Lookup("Id", Variant(2), "Name")), "Норвегия-2");
  EXPECT_TRUE(Ds.Lookup("Id", Variant(1), "Name").IsNull());
  EXPECT_EQ(Ds.ChangeCount(), 0);
  EXPECT_TRUE(Damaged.empty());
}

TEST_F(TLocalDb, ResetFlagDropsTheCachedData) {
  {
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    Db.Answers.resize(1);
    Db.Answers[0].Data = MakePacket({{1, "Италия"}});
    Db.Synchronize();
  }
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Db.Answers.resize(1);
  Db.Answers[0].Reset = true;
  Db.Answers[0].Data = MakePacket({{5, "Чехия"}});
  Db.Synchronize();
  EXPECT_EQ(Ds.RecordCount(), 1);
  EXPECT_EQ(VarToStr(Ds.Lookup("Id", Variant(5), "Name")), "Чехия");
}

TEST_F(TLocalDb, DamagedStorageIsReportedAndRebuilt) {
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
  } Cases[] = {
      {"garbage", [](std::string& B) { B = "not a zlib stream at all"; }},
      {"truncated", [](std::string& B) { B.resize(B.size() / 2); }},
      {"bit flip", [](std::string& B) { B[B.size() / 2] = char(B[B.size() / 2] ^ 0x55); }},
  };
  for (const auto& C : Cases) {
    fs::remove_all(Folder);
    Damaged.clear();
    {
      TTestLocalDatabase Db;
      TpulClientDataSet Ds;
      Setup(Db, Ds);
      Db.Answers.resize(1);
      Db.Answers[0].Version = 9;
      Db.Answers[0].Data = MakePacket({{1, "Италия"}, {2, "Норвегия"}, {3, "Австрия"}});
      Db.Synchronize();
    }
    const std::string File = DbFolder(8) + "/" + GUIDToBracedString(kLocalId);
    std::string Bytes;
    {
      std::ifstream In(File, std::ios::binary);
      Bytes.assign(std::istreambuf_iterator<char>(In), {});
    }
    C.Damage(Bytes);
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;

    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    Db.Answers.resize(1);
    Db.Answers[0].Version = 9;
    Db.Answers[0].Data = MakePacket({{1, "Италия"}, {2, "Норвегия"}, {3, "Австрия"}});
    Db.Synchronize();
    if (Damaged.empty()) {
      // A flipped bit may still inflate; then the data must have come through intact or rebuilt.
      EXPECT_EQ(Ds.RecordCount(), 3) << C.Name;
      continue;
    }
    EXPECT_EQ(Damaged.front(), File) << C.Name;
    EXPECT_EQ(Db.Sent[0][0].Version, 0) << C.Name;  // asked for everything
    EXPECT_EQ(Ds.RecordCount(), 3) << C.Name;
  }
}

TEST_F(TLocalDb, ForeignSignatureIsIgnoredSilently) {
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  std::string Content(64, 'x');
  uLongf Size = compressBound(uLong(Content.size()));
  std::string Packed(Size, '\0');
  compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size, reinterpret_cast<const Bytef*>(Content.data()),
            uLong(Content.size()), 9);
  Packed.resize(Size);
  std::ofstream(DbFolder(8) + "/" + GUIDToBracedString(kLocalId), std::ios::binary) << Packed;
  Db.Synchronize();
  EXPECT_TRUE(Damaged.empty());
  EXPECT_EQ(Db.Sent[0][0].Version, 0);
}

TEST_F(TLocalDb, VersionChangeEmptiesAndRenamesTheFolder) {
  fs::create_directories(DbFolder(7) + "/sub");
  std::ofstream(DbFolder(7) + "/old.bin") << "x";
  std::ofstream(DbFolder(7) + "/sub/old.bin") << "y";
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds, 8);
  EXPECT_FALSE(fs::exists(DbFolder(7)));
  EXPECT_TRUE(fs::is_directory(DbFolder(8) + "/sub"));
  EXPECT_FALSE(fs::exists(DbFolder(8) + "/old.bin"));
  EXPECT_FALSE(fs::exists(DbFolder(8) + "/sub/old.bin"));
  EXPECT_TRUE(fs::exists(DbFolder(8) + "/database.xml"));

  // A folder whose version is not a number counts as version 1.
  fs::remove_all(Folder);
  const std::string Odd = Folder + "/" + GUIDToBracedString(kDatabase) + ".abc";
  fs::create_directories(Odd);
  std::ofstream(Odd + "/keep.bin") << "x";
  TTestLocalDatabase Db1;
  TpulClientDataSet Ds1;
  Setup(Db1, Ds1, 1);
  EXPECT_TRUE(fs::exists(DbFolder(1) + "/keep.bin"));
}

TEST_F(TLocalDb, DamagedDescriptionIsReportedAndWrittenAgain) {
  fs::create_directories(DbFolder(8));
  std::ofstream(DbFolder(8) + "/database.xml") << "<LocalDatabase><Datab";
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  ASSERT_EQ(Damaged.size(), 1u);
  std::ifstream In(DbFolder(8) + "/database.xml");
  const std::string Text((std::istreambuf_iterator<char>(In)), {});
  EXPECT_NE(Text.find("<DatabaseGUID>" + GUIDToBracedString(kDatabase) + "</DatabaseGUID>"), std::string::npos);
  EXPECT_NE(Text.find("<DatabaseVersion>8</DatabaseVersion>"), std::string::npos);
  EXPECT_NE(Text.find("<DatabaseName>База</DatabaseName>"), std::string::npos);
}

TEST_F(TLocalDb, AnotherProgramHoldingTheLockGivesTheBusyError) {
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  const std::string LockFile = Folder + "/LocalDB." + GUIDToBracedString(kDatabase) + ".lock";
  const int Fd = ::open(LockFile.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(Fd, 0);
  ASSERT_EQ(::flock(Fd, LOCK_EX), 0);
  Db.SetLockTimeout(100);
  try {
    Db.Synchronize();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Синхронизация локальной базы данных в данный момент проводится другим приложением");
  }
  ::close(Fd);
  Db.Synchronize();  // free again
}

TEST_F(TLocalDb, NoContextIsAnError) {
  TTestLocalDatabase Db;
  Db.SetLocalDatabaseID(kLocalId);
  Db.SetDataFolder(Folder);
  try {
    Db.Synchronize();
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Не назначены параметры синхронизируемой базы данных для локальной базы "
                                         "данных {95F5EA99-12AB-4F41-9608-43F4DBA144C8}"),
              std::string::npos);
  }
}
