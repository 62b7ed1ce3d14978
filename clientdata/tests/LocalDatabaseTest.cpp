// The local database: folders per server database and version, the description file, the
// compressed storage file, damaged files rebuilt from the server, the lock between programs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <zlib.h>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulLocalDB.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace fs = std::filesystem;

namespace {

const TGUID kServer = StringToGUID("{11111111-2222-3333-4444-555555555555}");
// This id appears in the folder name built by DbFolder and in the name of the lock file, while
// kLocalId names the storage file inside that folder.
const TGUID kDatabase = StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
const TGUID kLocalId = StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}");

// A server answering with whatever the test put in Answers (by provider position).
class TTestLocalDatabase : public TpulLocalDatabase {
public:
  // Runs first in every exchange, before the request is recorded, so a hook that throws adds
  // nothing to Sent and changes no item.
  std::function<void()> OnExchange;
  // One element per exchange, copied before the answers overwrite the items. Sent[0][0].Version is
  // therefore the version the local database offered, not the one it was given back.
  std::vector<TpulLocalProviderSynchros> Sent;
  // Stays in force until a test changes it: a second exchange gets the same answer again,
  // including Reset and DeletedKeys.
  TpulLocalProviderSynchros Answers;
  int32_t ServerStamp = 5;

  // The server's one answer: the data of Version.
  void Answer(int32_t Version, const Variant& Data) {
    // Starting from one blank entry drops any Reset flag or DeletedKeys left by an earlier answer.
    Answers.assign(1, {});
    Answers[0].Version = Version;
    Answers[0].Data = Data;
  }

protected:
  void SynchronizeWithServer(const std::string&, TGUID&, TpulLocalProviderSynchros& Items, int32_t& Stamp) override {
    if (OnExchange) OnExchange();
    Sent.push_back(Items);
    // Stops at the shorter list. An item without an answer goes back exactly as it came, so a test
    // that sets no Answers plays a server with nothing new.
    for (size_t I = 0; I < Items.size() && I < Answers.size(); ++I) {
      Items[I].Version = Answers[I].Version;
      Items[I].VersionDetail = Answers[I].VersionDetail;
      Items[I].Reset = Answers[I].Reset;
      Items[I].Data = Answers[I].Data;
      Items[I].DeletedKeys = Answers[I].DeletedKeys;
    }
    Stamp = ServerStamp;
  }
  std::unique_ptr<TpulLocalDatabase> CreateInstance() const override { return std::make_unique<TTestLocalDatabase>(); }
};

// The inflated storage file begins with these 16 bytes. Tests that build a file by hand write them
// first, and the layout test compares them with what the database wrote.
const uint8_t kSignatureBytes[16] = {0xDA, 0x93, 0xCC, 0x62, 0x80, 0x1E, 0x04, 0x47,
                                     0xB2, 0xFE, 0x45, 0x7F, 0x63, 0x98, 0x0E, 0x08};

// compressBound gives the worst-case length. compress2 then puts the real length into Size, and
// the resize cuts off the unused tail that would otherwise follow the stream.
std::string Deflated(const std::string& Content) {
  uLongf Size = compressBound(uLong(Content.size()));
  std::string Packed(Size, '\0');
  compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size, reinterpret_cast<const Bytef*>(Content.data()),
            uLong(Content.size()), 9);
  Packed.resize(Size);
  return Packed;
}

// Gets its packet by filling a throwaway dataset and taking its Data. Id is flagged as the key,
// and the values the tests put in DeletedKeys refer to it.
Variant MakePacket(std::initializer_list<std::pair<int, const char*>> Rows) {
  TpulClientDataSet T;
  T.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  T.FieldDefs().Add("Name", ftString, 30);
  T.CreateDataSet();
  // The rows bring their own Ids, which the tests look up later, so automatic key values are off
  // before the first Append.
  T.SetAutoAssignKeyValue(false);
  for (const auto& R : Rows) {
    T.Append();
    T.FieldByName("Id")->SetAsInteger(R.first);
    T.FieldByName("Name")->SetAsString(R.second);
    T.Post();
  }
  // Folds the appended rows into the base data, so the packet carries plain records rather than
  // pending inserts.
  T.MergeChangeLog();
  return T.Data();
}

struct TLocalDb : ::testing::Test {
  std::string Folder;
  std::vector<std::string> Damaged;
  void SetUp() override {
    // The process id and test name keep test processes running at the same time out of each
    // other's folders.
    Folder = (fs::temp_directory_path() / ("voya-localdb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    fs::remove_all(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  // The order matters: SetSyncContext comes last because it already works on the disk, renaming
  // folders and checking the description file. The id, the data folder and the damage handler must
  // be in place by then; the damaged description test expects its report as soon as Setup returns.
  void Setup(TTestLocalDatabase& Db, TpulClientDataSet& Ds, int32_t Version = 8) {
    Ds.SetProviderName("AS_Country_LookupEx");
    Db.SetLocalDatabaseID(kLocalId);
    Db.SetDataFolder(Folder);
    Ds.SetLocalDatabase(&Db);
    Db.OnDamagedFile = [this](TpulLocalDatabase*, const std::string& F, const std::string&) { Damaged.push_back(F); };
    Db.SetSyncContext(kServer, kDatabase, Version, "srv", "База");
  }
  // A first session that leaves Italy cached at version 3.
  void SeedCache() {
    // Both objects die at the end of the function, the dataset first, so a following session can
    // take over nothing but the files on disk.
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    Db.Answer(3, MakePacket({{1, "Италия"}}));
    Db.Synchronize();
  }
  std::string DbFolder(int V) const { return Folder + "/" + GUIDToBracedString(kDatabase) + "." + std::to_string(V); }
};

}  // namespace

TEST_F(TLocalDb, FirstSyncStoresAndTheNextStartsFromTheCache) {
  {
    // The inner block ends the first session; the second pair of objects below must get its
    // starting data from the file.
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    Db.Answer(3, MakePacket({{1, "Италия"}, {2, "Норвегия"}}));
    Db.Synchronize();
    EXPECT_EQ(Ds.RecordCount(), 2);
    EXPECT_TRUE(fs::exists(DbFolder(8) + "/" + GUIDToBracedString(kLocalId)));
    EXPECT_FALSE(fs::exists(DbFolder(8) + "/" + GUIDToBracedString(kLocalId) + ".tmp"));
  }
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  // Cached rows 1 and 2 meet changed row 2, new row 3 and deleted key 1, which leaves rows 2 and
  // 3. A count of two alone would not prove the merge, so the lookups below check both the
  // replaced name and the missing row.
  Db.Answer(4, MakePacket({{2, "Норвегия-2"}, {3, "Австрия"}}));
  Db.Answers[0].DeletedKeys = VarArrayOf({Variant(1)});
  Db.Synchronize();
  ASSERT_EQ(Db.Sent.size(), 1u);
  EXPECT_EQ(Db.Sent[0][0].Version, 3);  // the cached version goes to the server
  EXPECT_EQ(Ds.RecordCount(), 2);
  EXPECT_EQ(VarToStr(Ds.Lookup("Id", Variant(2), "Name")), "Норвегия-2");
  EXPECT_TRUE(Ds.Lookup("Id", Variant(1), "Name").IsNull());
  // Rows merged from the server must not look like edits of the user waiting to be sent back.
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
  // Without the flag the new row would join the cached one and give two records. With it, Id 1 is
  // dropped although DeletedKeys does not name it.
  Db.Answers[0].Reset = true;
  Db.Answers[0].Data = MakePacket({{5, "Чехия"}});
  Db.Synchronize();
  EXPECT_EQ(Ds.RecordCount(), 1);
  EXPECT_EQ(VarToStr(Ds.Lookup("Id", Variant(5), "Name")), "Чехия");
}

TEST_F(TLocalDb, DamagedStorageIsReportedAndRebuilt) {
  // The garbage does not start with a zlib header, the truncated stream has no proper end, and the
  // XOR with 0x55 inverts four bits of the middle byte, so that byte is certain to change.
  struct Case {
    const char* Name;
    std::function<void(std::string&)> Damage;
  } Cases[] = {
      {"garbage", [](std::string& B) { B = "not a zlib stream at all"; }},
      {"truncated", [](std::string& B) { B.resize(B.size() / 2); }},
      {"bit flip", [](std::string& B) { B[B.size() / 2] = char(B[B.size() / 2] ^ 0x55); }},
  };
  for (const auto& C : Cases) {
    // Each case starts from an empty folder and an empty report list, so nothing left by the
    // previous damage can affect it.
    fs::remove_all(Folder);
    Damaged.clear();
    {
      TTestLocalDatabase Db;
      TpulClientDataSet Ds;
      Setup(Db, Ds);
      Db.Answer(9, MakePacket({{1, "Италия"}, {2, "Норвегия"}, {3, "Австрия"}}));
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
    // The answer repeats the full set under the same version 9. Three records are then right on
    // both paths: merged by Id into an intact cache, or loaded from nothing after a rebuild.
    Db.Answer(9, MakePacket({{1, "Италия"}, {2, "Норвегия"}, {3, "Австрия"}}));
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
  // This inflates without error and is longer than the 40 bytes that precede the first entry, so
  // it is not merely too short. Its first 16 bytes differ from the signature.
  std::string Content(64, 'x');
  uLongf Size = compressBound(uLong(Content.size()));
  std::string Packed(Size, '\0');
  compress2(reinterpret_cast<Bytef*>(Packed.data()), &Size, reinterpret_cast<const Bytef*>(Content.data()),
            uLong(Content.size()), 9);
  Packed.resize(Size);
  // Written after Setup, which has created the folder, and before Synchronize, which reads the
  // file.
  std::ofstream(DbFolder(8) + "/" + GUIDToBracedString(kLocalId), std::ios::binary) << Packed;
  Db.Synchronize();
  EXPECT_TRUE(Damaged.empty());
  EXPECT_EQ(Db.Sent[0][0].Version, 0);
}

// Going from version 7 to 8 deletes files at every depth but keeps the subfolders, and the folder
// itself takes the new name. All of this happens inside Setup, without a Synchronize.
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
  // Read as version 1, this folder matches the requested version, so it is renamed without being
  // emptied: keep.bin survives here, while old.bin above did not.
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
  // The text breaks off inside a tag, so it cannot be parsed as XML.
  std::ofstream(DbFolder(8) + "/database.xml") << "<LocalDatabase><Datab";
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  ASSERT_EQ(Damaged.size(), 1u);
  // Read without any Synchronize in between, because setting the context is what writes the
  // description again.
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
  // An flock lock belongs to the open file description, not to the process. This descriptor
  // therefore shuts out another one opened on the same file here, just as a second program would.
  const int Fd = ::open(LockFile.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(Fd, 0);
  ASSERT_EQ(::flock(Fd, LOCK_EX), 0);
  // A small timeout keeps the test from waiting out the default one.
  Db.SetLockTimeout(100);
  try {
    Db.Synchronize();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Синхронизация локальной базы данных в данный момент проводится другим приложением");
  }
  ::close(Fd);
  // Closing the descriptor released the lock. The same object is used again to show that the
  // failed attempt left nothing behind that blocks a later one.
  Db.Synchronize();  // free again
}

TEST_F(TLocalDb, NoContextIsAnError) {
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Db.SetLocalDatabaseID(kLocalId);
  Db.SetDataFolder(Folder);
  Db.Synchronize();  // no datasets: nothing to do, not even a context to ask for
  Ds.SetProviderName("AS_Country_LookupEx");
  Ds.SetLocalDatabase(&Db);
  try {
    Db.Synchronize();
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    // The message names the local database by its own id, not the server database, which is what
    // is missing here. A substring search leaves room for other text around it.
    EXPECT_NE(std::string(E.what()).find("Не назначены параметры синхронизируемой базы данных для локальной базы "
                                         "данных {95F5EA99-12AB-4F41-9608-43F4DBA144C8}"),
              std::string::npos);
  }
  EXPECT_TRUE(Db.Sent.empty());
}

TEST_F(TLocalDb, SynchronizeRunsItsEventsWithTheControlsOff) {
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  std::vector<std::string> Log;
  // The flag is not yet set when this event runs and is already cleared when AfterSynchronize
  // runs; busy is seen only by the exchange between them.
  Db.BeforeSynchronize = [&](TpulCustomLocalDatabase* S) {
    Log.push_back(std::string("before:") + (S->Synchronizing() ? "busy" : "idle"));
  };
  Db.AfterSynchronize = [&](TpulCustomLocalDatabase* S) {
    Log.push_back(std::string("after:") + (S->Synchronizing() ? "busy" : "idle"));
  };
  Db.OnExchange = [&] {
    Log.push_back(std::string("exchange:") + (Db.Synchronizing() ? "busy" : "idle") +
                  (Ds.ControlsDisabled() ? ":off" : ":on"));
  };
  Setup(Db, Ds);
  Db.Synchronize();
  EXPECT_EQ(Log, (std::vector<std::string>{"before:idle", "exchange:busy:off", "after:idle"}));
  EXPECT_FALSE(Ds.ControlsDisabled());

  // A failure gives the controls back and clears the flag, without AfterSynchronize.
  Log.clear();
  // Replaces the logging hook, so the log of the failed run holds the before event alone.
  Db.OnExchange = [&] { throw Exception("сервер недоступен"); };
  EXPECT_THROW(Db.Synchronize(), Exception);
  EXPECT_EQ(Log, (std::vector<std::string>{"before:idle"}));
  EXPECT_FALSE(Db.Synchronizing());
  EXPECT_FALSE(Ds.ControlsDisabled());
}

TEST_F(TLocalDb, DatasetsOfOneDatabaseShareTheirConnection) {
  auto Server1 = std::make_shared<TpulLocalAppServer>();
  auto Server2 = std::make_shared<TpulLocalAppServer>();
  TpulClientDataSet A, B, C;
  A.SetAppServer(Server1);
  B.SetAppServer(Server1);
  C.SetAppServer(Server2);
  C.SetName("dsOther");
  {
    // Declared in an inner block so that it dies before the datasets, the reverse of the other
    // tests. Its destructor has to clear the pointer that A still holds.
    TTestLocalDatabase Db;
    A.SetLocalDatabase(&Db);
    B.SetLocalDatabase(&Db);
    try {
      C.SetLocalDatabase(&Db);
      ADD_FAILURE();
    } catch (const EDatabaseError& E) {
      EXPECT_NE(std::string(E.what()).find("Источники данных (DataSet), входящие в одну локальную базу, должны иметь "
                                           "одинаковые параметры соединения"),
                std::string::npos);
    }
    // A refused join leaves no trace: the dataset stays unbound and the list keeps the two earlier
    // members in their order of joining.
    EXPECT_EQ(C.LocalDatabase(), nullptr);
    EXPECT_EQ(Db.DataSets(), (std::vector<TpulCustomClientDataSet*>{&A, &B}));
    B.SetLocalDatabase(nullptr);
    EXPECT_EQ(Db.DataSets(), (std::vector<TpulCustomClientDataSet*>{&A}));
  }
  // A destroyed database leaves its datasets unbound.
  EXPECT_EQ(A.LocalDatabase(), nullptr);
}

TEST_F(TLocalDb, OpeningSynchronisesAndRefreshSynchronisesAgain) {
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Db.Answer(1, MakePacket({{1, "Италия"}, {2, "Норвегия"}}));
  Ds.Open();
  ASSERT_TRUE(Ds.Active());
  EXPECT_EQ(Db.Sent.size(), 1u);  // the open inside the synchronisation starts no second one
  EXPECT_EQ(Ds.RecordCount(), 2);

  int Before = 0, After = 0;
  Ds.BeforeRefresh = [&](TDataSet*) { ++Before; };
  Ds.AfterRefresh = [&](TDataSet*) { ++After; };
  // Row 2 is the one row that outlives the refresh below, which deletes 1 and adds 3. The current
  // record can therefore be checked afterwards.
  Ds.Locate("Id", Variant(2), 0);
  Db.Answers[0].Version = 2;
  Db.Answers[0].Data = MakePacket({{3, "Австрия"}});
  Db.Answers[0].DeletedKeys = VarArrayOf({Variant(1)});
  Ds.Refresh();
  EXPECT_EQ(Db.Sent.size(), 2u);
  EXPECT_EQ(Db.Sent[1][0].Version, 1);
  EXPECT_EQ(Before, 1);  // the dataset's own refresh, none from the synchronisation
  EXPECT_EQ(After, 1);
  EXPECT_EQ(Ds.RecordCount(), 2);
  EXPECT_EQ(Ds.FieldByName("Id")->AsInteger(), 2);  // the refresh keeps the record
  EXPECT_FALSE(Ds.Refreshing());

  // Another synchronisation tells an open dataset once around its changes.
  Db.Answers[0].Data = MakePacket({{4, "Чехия"}});
  // The previous answer's deleted key 1 has to be replaced, since the answers persist. Rows 2 and
  // 3 become 2 and 4.
  Db.Answers[0].DeletedKeys = VarArrayOf({Variant(3)});
  Db.Synchronize();
  EXPECT_EQ(Before, 2);
  EXPECT_EQ(After, 2);
  EXPECT_EQ(VarToStr(Ds.Lookup("Id", Variant(4), "Name")), "Чехия");
  EXPECT_TRUE(Ds.Lookup("Id", Variant(3), "Name").IsNull());
  EXPECT_EQ(Ds.ChangeCount(), 0);
}

TEST_F(TLocalDb, CachedDataTheDatasetCannotTakeIsDroppedAndAskedAgain) {
  // A well-formed storage file whose data block is not a data packet.
  const std::string Block = "this is no data packet";
  std::string Content(reinterpret_cast<const char*>(kSignatureBytes), 16);
  // Writes the low byte first whatever the machine's own byte order: 7 becomes 07 00 00 00.
  auto PutInt32 = [&](int32_t V) {
    for (int I = 0; I < 4; ++I) Content.push_back(char(uint8_t(uint32_t(V) >> (8 * I))));
  };
  Content.append(16, '\x11');  // storage GUID
  PutInt32(7);                 // stamp
  // The entry count. With 16 bytes of signature, 16 of GUID, the stamp and this count, the first
  // entry starts at byte 40.
  PutInt32(1);
  const std::string Name = "AS_Country_LookupEx";
  PutInt32(int32_t(Name.size()));
  Content += Name;
  // The length is passed explicitly because the literal contains zero bytes; without it the append
  // would stop after the first byte.
  Content.append("\x05\0\0\0\0\0\0\0", 8);  // version 5
  PutInt32(0);
  // The block starts after this field and the size field, 8 bytes still to be written. With the
  // 19-character name the content is 75 bytes long here, so the offset is 83.
  PutInt32(int32_t(Content.size() + 8));
  PutInt32(int32_t(Block.size()));
  Content += Block;
  // Setup has not run yet, so the folder is made here. Its version equals the one Setup passes,
  // which keeps the file from being emptied out as an old version.
  fs::create_directories(DbFolder(8));
  std::ofstream(DbFolder(8) + "/" + GUIDToBracedString(kLocalId), std::ios::binary) << Deflated(Content);

  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  // The same answer serves both exchanges: the first, which offers the cached version 5, and the
  // second, after the unusable block has been dropped.
  Db.Answer(6, MakePacket({{1, "Италия"}}));
  Db.Synchronize();
  ASSERT_EQ(Db.Sent.size(), 2u);
  EXPECT_EQ(Db.Sent[0][0].Version, 5);
  EXPECT_EQ(Db.Sent[1][0].Version, 0);  // everything asked again
  ASSERT_EQ(Damaged.size(), 1u);
  EXPECT_EQ(Ds.RecordCount(), 1);
}

TEST_F(TLocalDb, AWriteCutShortLeavesThePreviousFileReadable) {
  SeedCache();
  // What a write killed before its rename leaves behind.
  const std::string File = DbFolder(8) + "/" + GUIDToBracedString(kLocalId);
  std::ofstream(File + ".tmp", std::ios::binary) << "half of a new file";
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Db.Answer(4, MakePacket({{2, "Норвегия"}}));
  Db.Synchronize();
  EXPECT_TRUE(Damaged.empty());
  // Version 3 can come only from the finished file, so the leftover was not taken for the storage.
  // Row 1 from that file and row 2 from the answer make the two records.
  EXPECT_EQ(Db.Sent[0][0].Version, 3);
  EXPECT_EQ(Ds.RecordCount(), 2);
  EXPECT_FALSE(fs::exists(File + ".tmp"));
}

TEST_F(TLocalDb, EveryCutAndBadFieldOfTheContentIsSafe) {
  SeedCache();
  const std::string File = DbFolder(8) + "/" + GUIDToBracedString(kLocalId);
  std::string Packed;
  {
    std::ifstream In(File, std::ios::binary);
    Packed.assign(std::istreambuf_iterator<char>(In), {});
  }
  // On input this is the room available, on success the real length. uncompress fails if the
  // content does not fit, hence the check before the resize.
  uLongf Size = 1 << 20;
  std::string Content(Size, '\0');
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(Content.data()), &Size, reinterpret_cast<const Bytef*>(Packed.data()),
                       uLong(Packed.size())),
            Z_OK);
  Content.resize(Size);
  // The entry's fields: name length at 40, offset and size after the name.
  const size_t NameLen = std::string("AS_Country_LookupEx").size();
  // The 12 bytes skipped after the name are the 8-byte version and the 4-byte version detail. With
  // a 19-character name the offset is at 75 and the size at 79.
  const size_t OffsetAt = 40 + 4 + NameLen + 12, SizeAt = OffsetAt + 4;
  std::vector<std::string> Variants;
  // Starts with empty content. A step of 5 does not line up with the 4-byte fields, so cuts fall
  // inside fields as well as between them.
  for (size_t Cut = 0; Cut < Content.size(); Cut += 5) Variants.push_back(Content.substr(0, Cut));
  auto WithInt = [&](size_t At, uint32_t V) {
    std::string C = Content;
    for (int I = 0; I < 4; ++I) C[At + size_t(I)] = char(uint8_t(V >> (8 * I)));
    return C;
  };
  // As signed 32-bit numbers these are the largest, the smallest, -1 and zero. The largest is the
  // value that would overflow if an offset and a size were added in 32 bits.
  for (uint32_t V : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u}) {
    Variants.push_back(WithInt(40, V));       // name length
    Variants.push_back(WithInt(36, V));       // entry count
    Variants.push_back(WithInt(OffsetAt, V));
    Variants.push_back(WithInt(SizeAt, V));
  }
  for (const auto& C : Variants) {
    // The previous round stored its own file under this name, so it is overwritten completely
    // before the next database is set up.
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Deflated(C);
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    // The answer repeats the seeded row with the same Id, so one record is right whether a
    // variant's cache is used or discarded.
    Db.Answer(3, MakePacket({{1, "Италия"}}));
    ASSERT_NO_THROW(Db.Synchronize()) << C.size();
    EXPECT_EQ(Ds.RecordCount(), 1) << C.size();
  }
}

TEST_F(TLocalDb, TheFileLayoutAndEntriesNoDatasetUses) {
  // Reads and inflates the file anew at each call, since the test compares it after the first
  // session and again after the second.
  auto Content = [&] {
    std::ifstream In(DbFolder(8) + "/" + GUIDToBracedString(kLocalId), std::ios::binary);
    const std::string Packed((std::istreambuf_iterator<char>(In)), {});
    uLongf Size = 1 << 20;
    std::string C(Size, '\0');
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(C.data()), &Size, reinterpret_cast<const Bytef*>(Packed.data()),
                         uLong(Packed.size())),
              Z_OK);
    C.resize(Size);
    return C;
  };
  auto Int32At = [](const std::string& C, size_t At) {
    uint32_t V = 0;
    // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended and setting the
    // higher bits.
    for (int I = 0; I < 4; ++I) V |= uint32_t(uint8_t(C[At + size_t(I)])) << (8 * I);
    return int32_t(V);
  };
  {
    // Two datasets: the second one's provider goes out of use afterwards.
    TTestLocalDatabase Db;
    TpulClientDataSet Ds, Old;
    Old.SetProviderName("AS_Old_Lookup");
    Setup(Db, Ds);
    Old.SetLocalDatabase(&Db);
    Db.Answers.resize(2);
    // Needs more than 32 bits, so both halves are non-zero: 0x02030405 in the low one and 0x01 in
    // the high one. A version cut to 32 bits would show up here.
    Db.Answers[0].Version = 0x0102030405LL;
    Db.Answers[0].VersionDetail = 9;
    Db.Answers[0].Data = MakePacket({{1, "Италия"}});
    Db.Synchronize();
    const std::string C = Content();
    ASSERT_GE(C.size(), 40u);
    EXPECT_EQ(C.substr(0, 16), std::string(reinterpret_cast<const char*>(kSignatureBytes), 16));
    EXPECT_EQ(Int32At(C, 32), 5);  // the server's stamp
    EXPECT_EQ(Int32At(C, 36), 2);
    const std::string Name = "AS_Country_LookupEx", OldName = "AS_Old_Lookup";
    // An entry takes its name plus 24 bytes: length 4, version 8, detail 4, offset 4, size 4. The
    // first name has 19 characters, so the second entry starts at 83.
    const size_t First = 40, Second = First + 4 + Name.size() + 20;
    // All entries come before the first block. Names of 19 and 13 characters give 40 + 43 + 37 =
    // 120.
    const int32_t DataStart = int32_t(40 + Name.size() + 24 + OldName.size() + 24);
    EXPECT_EQ(Int32At(C, First), int32_t(Name.size()));
    EXPECT_EQ(C.substr(First + 4, Name.size()), Name);
    EXPECT_EQ(Int32At(C, First + 4 + Name.size()), 0x02030405);  // version, low half
    EXPECT_EQ(Int32At(C, First + 8 + Name.size()), 0x01);
    EXPECT_EQ(Int32At(C, First + 12 + Name.size()), 9);
    EXPECT_EQ(Int32At(C, First + 16 + Name.size()), DataStart);
    const int32_t Size = Int32At(C, First + 20 + Name.size());
    EXPECT_GT(Size, 0);
    // An entry without data still has its offset: where its block would begin.
    EXPECT_EQ(C.substr(Second + 4, OldName.size()), OldName);
    EXPECT_EQ(Int32At(C, Second + 16 + OldName.size()), DataStart + Size);
    EXPECT_EQ(Int32At(C, Second + 20 + OldName.size()), 0);
    // The file ends with the last block; nothing is written after it.
    EXPECT_EQ(C.size(), size_t(DataStart + Size));
  }
  TTestLocalDatabase Db;
  TpulClientDataSet Ds;
  Setup(Db, Ds);
  Db.Answer(7, MakePacket({{2, "Норвегия"}}));
  Db.Synchronize();
  // The version comes back with all its bits, along with the detail, so the server can tell
  // exactly which state the cache holds.
  EXPECT_EQ(Db.Sent[0][0].Version, 0x0102030405LL);
  EXPECT_EQ(Db.Sent[0][0].VersionDetail, 9);
  EXPECT_EQ(Ds.RecordCount(), 2);
  EXPECT_EQ(Int32At(Content(), 36), 1);  // the unused entry is gone
}

namespace {
// Content followed by Tail zero bytes, compressed the way a bomb would be: small on disk.
std::string DeflatedWithZeros(const std::string& Content, size_t Tail) {
  // Zeroed allocator fields make zlib use its default allocation functions.
  z_stream Z{};
  deflateInit(&Z, 1);
  std::string Out;
  std::vector<char> Buf(1 << 16);
  // Feeding the zeros in 1 MiB pieces avoids ever holding the whole tail in memory, which matters
  // because the caller measures peak memory.
  const std::string Zeros(1 << 20, '\0');
  auto Feed = [&](const std::string& In, int Flush) {
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
    Z.avail_in = uInt(In.size());
    // A completely filled buffer may mean that more output is waiting, so the loop goes on until
    // deflate leaves some room.
    do {
      Z.next_out = reinterpret_cast<Bytef*>(Buf.data());
      Z.avail_out = uInt(Buf.size());
      deflate(&Z, Flush);
      Out.append(Buf.data(), Buf.size() - Z.avail_out);
    } while (Z.avail_out == 0);
  };
  Feed(Content, Z_NO_FLUSH);
  // Subtracting the smaller of the two sizes handles a shorter last piece and keeps the unsigned
  // counter from wrapping below zero.
  for (size_t Left = Tail; Left > 0; Left -= std::min(Left, Zeros.size()))
    Feed(Zeros.substr(0, std::min(Left, Zeros.size())), Z_NO_FLUSH);
  // No input is left, but this call writes out what deflate still holds and the end of the stream.
  // Without it the file would count as truncated.
  Feed(std::string(), Z_FINISH);
  deflateEnd(&Z);
  return Out;
}

// The figure is in KiB on Linux. It is a high-water mark that does not fall when memory is freed,
// so a difference of two readings shows growth beyond the earlier peak.
long PeakResidentKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}
}  // namespace

TEST_F(TLocalDb, AStorageFileInflatesNoFurtherThanItsHeaderSays) {
  // A quarter of a gigabyte of zeros takes a few hundred kilobytes on disk. Behind a foreign
  // signature, and behind a header whose one block ends long before, none of it is inflated.
  const size_t Bomb = size_t(256) << 20;
  const Variant Packet = MakePacket({{1, "Италия"}});
  const std::string Block(static_cast<const char*>(VarByteArrayBytes(Packet).data()), VarByteArrayBytes(Packet).size());
  std::string Header(reinterpret_cast<const char*>(kSignatureBytes), 16);
  auto PutInt32 = [&](int32_t V) {
    for (int I = 0; I < 4; ++I) Header.push_back(char(uint8_t(uint32_t(V) >> (8 * I))));
  };
  Header.append(16, '\x11');
  PutInt32(7);
  PutInt32(1);
  const std::string Name = "AS_Country_LookupEx";
  PutInt32(int32_t(Name.size()));
  Header += Name;
  Header.append("\x03\0\0\0\0\0\0\0", 8);
  PutInt32(0);
  // As with the other handmade file, the 8 bytes are this field and the size field. The block
  // starts at 83, and the zeros after its end belong to no entry.
  PutInt32(int32_t(Header.size() + 8));
  PutInt32(int32_t(Block.size()));
  struct Case {
    const char* Name;
    std::string Content;
    int64_t SentVersion;
    int Records;
  } Cases[] = {{"foreign", std::string(), 0, 0}, {"header and one block", Header + Block, 3, 1}};
  for (const auto& C : Cases) {
    fs::remove_all(Folder);
    fs::create_directories(DbFolder(8));
    std::ofstream(DbFolder(8) + "/" + GUIDToBracedString(kLocalId), std::ios::binary) << DeflatedWithZeros(C.Content, Bomb);
    // Read after the file has been built, so the memory that took is already part of the mark.
    const long Before = PeakResidentKiB();
    TTestLocalDatabase Db;
    TpulClientDataSet Ds;
    Setup(Db, Ds);
    // The server sends no rows, so any record must come from the cached block: none behind the
    // foreign signature, one behind the valid header.
    Db.Answer(3, Variant());
    Db.Synchronize();
    // The limit is 64 MiB, a quarter of what the zeros alone would take if they were inflated into
    // memory.
    EXPECT_LT(PeakResidentKiB() - Before, 64 * 1024) << C.Name;
    EXPECT_TRUE(Damaged.empty()) << C.Name;
    EXPECT_EQ(Db.Sent[0][0].Version, C.SentVersion) << C.Name;
    // With neither cached nor sent data the dataset may stay closed, which counts as zero records.
    EXPECT_EQ(Ds.Active() ? Ds.RecordCount() : 0, C.Records) << C.Name;
  }
}
