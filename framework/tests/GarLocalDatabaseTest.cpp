// The framework's local database takes its server database and its exchange from the session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "framework/garCommonClientDm.h"
#include "framework/garDBClient.h"
#include "connection/pulConnection.h"
#include "connection/pulConnectionBroker.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulSysUtils.h"

// Runs the local database against two functions placed in SessionHooks() where a session would put
// its own: one gives the database its folder and synchronisation context, the other fills the
// provider items with data packets. Datasets join through SetLocalDatabase, and either Synchronize
// or the opening of a dataset starts the exchange. The hooks are shared state and capture a test's
// locals by reference, so a test that sets them assigns an empty TgarSessionHooks before it
// returns. Cache folders carry the process id, which keeps parallel runs apart.
TEST(GarLocalDatabase, ContextAndExchangeGoThroughTheSessionHooks) {
  const std::string Folder =
      (std::filesystem::temp_directory_path() / ("voya-garlocaldb-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(Folder);
  TpulClientDataSet Source;
  Source.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Source.CreateDataSet();
  Source.SetAutoAssignKeyValue(false);
  Source.Append();
  Source.FieldByName("Id")->SetAsInteger(7);
  Source.Post();
  // Folds the insert into the data, so the packet taken next carries row 7 as an existing record
  // and not as a pending change.
  Source.MergeChangeLog();
  const Variant Packet = Source.Data();

  TgarLocalDatabase Db;
  Db.SetLocalDatabaseID(CreateGUIDValue());
  TgarClientDataSet Jobs;
  Jobs.SetProviderName("AS_Job_LookupEx");
  Jobs.SetLocalDatabase(&Db);
  EXPECT_EQ(Db.DataSets().size(), 1u);

  // Without a session there is no server database to synchronise.
  EXPECT_THROW(Db.Synchronize(), EDatabaseError);
  // A dataset being designed does not ask its local database (and here has no provider either).
  Jobs.SetDesigning(true);
  // Written out as try and catch because the text of the message is checked too; ADD_FAILURE marks
  // an open that raised nothing.
  try {
    Jobs.Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Отсутствует поставщик данных или пакет данных"), std::string::npos);
  }
  Jobs.SetDesigning(false);

  std::vector<TrotLocalProviderSynchros> Sent;
  SessionHooks().LocalDatabaseContext = [&](TgarLocalDatabase* L) {
    L->SetDataFolder(Folder);
    L->SetSyncContext(CreateGUIDValue(), StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}"), 3, "srv", "db");
  };
  SessionHooks().LocalDatabaseExchange = [&](const std::string&, TGUID&, TrotLocalProviderSynchros& Items,
                                             int32_t& Stamp) {
    // Copied before the reply is written into Items, so Sent[0] keeps the request as the database
    // made it.
    Sent.push_back(Items);
    Items[0].SyncStamp = 11;  // the version
    Items[0].SyncKey = Packet;
    Stamp = 2;
  };
  Db.Synchronize();
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0][0].ProviderName, "AS_Job_LookupEx");
  // The earlier Open failed, so this one record can only have come from Packet, through the
  // exchange.
  EXPECT_EQ(Jobs.RecordCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(Db.StorageFileName()));
  SessionHooks() = TgarSessionHooks();
  std::filesystem::remove_all(Folder);
}

TEST(GarLocalDatabase, DatasetsShareTheBrokerOrTheChildConnection) {
  TgarConnectionBroker Broker;
  TgarChildConnection Child;
  Child.ChildName = "Бухгалтерия";
  TgarLocalDatabase Db;
  TgarClientDataSet A, B, C;
  A.SetConnectionBroker(&Broker);
  B.SetConnectionBroker(&Broker);
  C.SetChildConnection(&Child);
  A.SetLocalDatabase(&Db);
  // The check compares connections: A and B name one broker and are both accepted, while C hangs
  // on a child connection and is refused. The refused dataset is not listed, so the count stays at
  // 2.
  B.SetLocalDatabase(&Db);  // each has its own server interface, yet the same broker
  EXPECT_THROW(C.SetLocalDatabase(&Db), EDatabaseError);
  EXPECT_EQ(Db.DataSets().size(), 2u);

  const void *BrokerId = nullptr, *ChildId = nullptr;
  std::string Name;
  // For a dataset on a child connection the identity is the child's address and its ChildName,
  // with no broker.
  C.GetConnectionIdentity(BrokerId, ChildId, Name);
  EXPECT_EQ(BrokerId, nullptr);
  EXPECT_EQ(ChildId, &Child);
  EXPECT_EQ(Name, "Бухгалтерия");
}

TEST(GarLocalDatabase, TheSessionNamesNoDatabaseForTheMultithreadedMode) {
  TgarLocalDatabase Db;
  // A fixed id, because the expected message quotes it.
  Db.SetLocalDatabaseID(StringToGUID("{7E0C2A4B-9D13-4F6E-8A25-C1B3D5E7F901}"));
  Db.SetMultithreaded(true);
  TgarClientDataSet Jobs;
  Jobs.SetProviderName("AS_Job_LookupEx");
  Jobs.SetLocalDatabase(&Db);
  try {
    Jobs.Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Для потока локальной базы данных {7E0C2A4B-9D13-4F6E-8A25-C1B3D5E7F901} "
                                         "не определена удаленная база данных"),
              std::string::npos);
  }
  // The failed open must leave the dataset closed.
  EXPECT_FALSE(Jobs.Active());
  FinalizeLocalDatabases();
}

TEST(GarLocalDatabase, CommonClientDataOpensItsActiveLookupsFromTheCache) {
  const std::string Folder =
      (std::filesystem::temp_directory_path() / ("voya-garcommondm-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(Folder);
  TpulClientDataSet Jobs;
  Jobs.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Jobs.FieldDefs().Add("Name", ftString, 40);
  Jobs.FieldDefs().Add("Inactive", ftInteger);
  Jobs.CreateDataSet();
  Jobs.SetAutoAssignKeyValue(false);
  // The rows differ in Inactive, 0 for Id 1 and 1 for Id 2, so the full look-up shows two records
  // and the active one just "Гид".
  for (const auto& [Id, Name, Inactive] : {std::tuple{1, "Гид", 0}, std::tuple{2, "Водитель", 1}}) {
    Jobs.Append();
    Jobs.FieldByName("Id")->SetAsInteger(Id);
    Jobs.FieldByName("Name")->SetAsString(Name);
    Jobs.FieldByName("Inactive")->SetAsInteger(Inactive);
    Jobs.Post();
  }
  Jobs.MergeChangeLog();
  const Variant Packet = Jobs.Data();

  int Exchanges = 0;
  // The exchange hook reads this by reference, so changing it later changes the server's answer
  // without setting the hook again.
  bool SendData = true;
  SessionHooks().LocalDatabaseContext = [&](TgarLocalDatabase* L) {
    L->SetDataFolder(Folder);
    L->SetSyncContext(CreateGUIDValue(), StringToGUID("{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}"), 3, "srv", "db");
  };
  SessionHooks().LocalDatabaseExchange = [&](const std::string& ConnectionName, TGUID&,
                                             TrotLocalProviderSynchros& Items, int32_t&) {
    ++Exchanges;
    EXPECT_EQ(ConnectionName, "");  // the broker's own connection
    EXPECT_EQ(Items.size(), 5u);
    // The job provider alone is answered; the other four items go back as they came, which means
    // nothing new for them.
    for (auto& It : Items)
      if (It.ProviderName == "AS_Job_LookupEx" && SendData) {
        It.SyncStamp = 1;
        It.SyncKey = Packet;
      }
  };
  {
    RegisterConnectionPropertiesClasses();
    TgarCommonClientData Dm;
    Dm.dsJobActiveLookup.Open();  // the clone opens its reference dataset, which synchronises
    EXPECT_EQ(Exchanges, 1);
    EXPECT_EQ(Dm.dsJobLookup.RecordCount(), 2);
    EXPECT_EQ(Dm.dsJobActiveLookup.RecordCount(), 1);
    EXPECT_EQ(Dm.dsJobActiveLookup.FieldByName("Name")->AsString(), "Гид");
    EXPECT_EQ(Dm.dsJobLookup.AppServer(), nullptr);  // dropped after the open
  }
  SendData = false;  // the next session's server has nothing new
  {
    // A second module over the same folder. The first one is destroyed by now and this exchange
    // brings no packet, so the record can only come from what the first round stored on disk.
    // Removing the folder between the two blocks would break the test.
    TgarCommonClientData Dm;
    Dm.dsJobActiveLookup.Open();
    EXPECT_EQ(Exchanges, 2);
    EXPECT_EQ(Dm.dsJobActiveLookup.RecordCount(), 1);
  }
  SessionHooks() = TgarSessionHooks();
  std::filesystem::remove_all(Folder);
}
