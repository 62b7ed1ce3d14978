/*
 * Runs the real appserver against client connection brokers over three transports and checks what
 * a client sees of reads, refused calls, conflicting edits and a restart. Configure ties a broker
 * to one transport, after which the tests call providers through the server it hands out. Row
 * turns a data packet into values and Modify turns such a row into a delta. Both share Columns,
 * which nothing but Row's call of ReadPacketRows can fill, so a row must be read before a delta is
 * built.
 */
#include "testkit/VoyaTestPaths.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerPackets.h"
#include "testkit/AppServerProcess.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "appserver/tests/TestLogin.h"

namespace {

// The real appserver program on free loopback ports; Weight is its share of the clients, which
// its connection information also names.
struct TServerProcess : TAppServerProcess {
  explicit TServerProcess(std::string Database, const std::string& Weight = "1")
      : TAppServerProcess(std::move(Database),
                          {"--weight", Weight, "--connection-info", "<Connections weight=\"" + Weight + "\"/>"}) {}
};

std::string TempDatabase(const std::string& Name) {
  auto p = std::filesystem::temp_directory_path() / ("voya_e2e_" + Name + "_" + std::to_string(getpid()) + ".db");
  // A process id can come round again, so a file left under the same name is deleted first; remove
  // does not throw when there is none.
  std::filesystem::remove(p);
  return p.string();
}

// Server is null for "inproc", so only the socket and web branches may use it. Any kind other than
// those two ends in the in-process branch, the only one that needs Database here: a server process
// got its path on the command line.
void Configure(TgarConnectionBroker& Broker, const std::string& Kind, const TServerProcess* Server,
               const std::string& Database) {
  if (Kind == "socket") {
    Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    // The class name must be set first: the cast to a reference throws std::bad_cast if
    // Properties() holds another class.
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
    p.SetHost("localhost"); // a host name: blocks pass the interceptor
    p.Port = Server->SocketPort();
  } else if (Kind == "web") {
    Broker.SetPropertiesClassName("TgarWebConnectionProperties");
    auto& p = dynamic_cast<TgarWebConnectionProperties&>(*Broker.Properties());
    p.URL = "http://127.0.0.1:" + std::to_string(Server->HttpPort()) + "/appserver";
  } else {
    RegisterInprocServer(garAppServerClassID, std::string(VoyaBinaryDir()) + "/appserver/librotappserver.so", "--database " + Database);
    Broker.SetPropertiesClassName("TgarCOMConnectionProperties");
  }
  Broker.MinVersion = {3, 0, 60, 0};
  Broker.MaxVersion = {3, 0, 60, 99};
}

std::vector<TAppServerColumn> Columns;

// at() throws when the packet has too few rows; a negative Index becomes a huge size_t and throws
// as well.
std::vector<Variant> Row(const Variant& Packet, int Index) { return ReadPacketRows(Packet, Columns).at(static_cast<size_t>(Index)); }

// Old carries the whole row as it was read, while New has a value in Column only. B's later change
// of column 3 therefore sends no new name, but does send the name B once read.
Variant Modify(const std::vector<Variant>& Old, int Column, const Variant& Value) {
  TAppServerDeltaRow r;
  r.Kind = 8;
  r.Old = Old;
  r.New.assign(Old.size(), Variant());
  r.New[static_cast<size_t>(Column)] = Value;
  return MakeDeltaPacket(Columns, {r});
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(EndToEnd, ProvidersEditConflictAndRestart) {
  RegisterConnectionPropertiesClasses();
  const std::string kind = GetParam();
  std::string db = TempDatabase(kind);
  std::unique_ptr<TServerProcess> server;
  // For "inproc" the pointer stays null, which also skips the restart part at the end.
  if (kind != "inproc") server = std::make_unique<TServerProcess>(db);

  TgarConnectionBroker a, b;
  Configure(a, kind, server.get(), db);
  Configure(b, kind, server.get(), db);
  auto sa = a.GetServer();
  auto sb = b.GetServer();

  Variant names = sa->AS_GetProviderNames();
  bool found = false;
  for (int i = 0; i <= VarArrayHighBound(names, 1); ++i) found |= VarArrayGet(names, {i}).AsString() == "vkc_Hotel_View";
  EXPECT_TRUE(found);

  Variant params, owner;
  int32_t recs = 0;
  // Without a session the providers read and change nothing.
  EXPECT_THROW(sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner), EOleException);
  // Starting from -1 shows that a refused call leaves the error count untouched.
  int32_t refused = -1;
  EXPECT_THROW(sa->AS_ApplyUpdates("vkc_Hotel_View", Variant::Null(), 0, refused, owner), EOleException);
  EXPECT_EQ(refused, -1);
  TrotLinkData linkA = LogIn(*a.AppServerDispatch(), "admin", "admin");
  TrotLinkData linkB = LogIn(*b.AppServerDispatch(), "admin", "admin");
  // Each client has its own log-in, and its link data travels in the owner argument of its calls:
  // owner goes with sa, ownerB with sb.
  owner = OwnerDataWithLink(linkA);
  Variant ownerB = OwnerDataWithLink(linkB);
  Variant packet = sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner);
  ASSERT_EQ(recs, 27);  // the three demo hotels and the 24 of the availability world
  EXPECT_EQ(Row(packet, 0)[1].AsString(), "Морская звезда");

  // Parameters are bound: a quote in the value is data, not SQL.
  Variant byCity = VarArrayOf({VarArrayOf({Variant(u"city"), Variant(u"Сочи' OR '1'='1")})});
  sa->AS_GetRecords("vkc_Hotel_ByCity", -1, recs, 0, "", byCity, owner);
  EXPECT_EQ(recs, 0);
  // The same call with the plain city finds one hotel, so the zero above does not come from a
  // misnamed parameter.
  byCity = VarArrayOf({VarArrayOf({Variant(u"city"), Variant(u"Сочи")})});
  sa->AS_GetRecords("vkc_Hotel_ByCity", -1, recs, 0, "", byCity, owner);
  EXPECT_EQ(recs, 1);

  // A re-read by key fields returns that record only.
  Variant byKey = VarArrayOf({VarArrayOf({Variant(u"id"), Variant(2)})});
  Variant one = sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", byKey, owner);
  EXPECT_EQ(recs, 1);
  EXPECT_EQ(Row(one, 0)[0].AsInteger(), 2);

  // Both clients read row 1; A changes it first, B's change then conflicts.
  Variant packetB = sb->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, ownerB);
  // Both old rows are taken before either change is applied, so oldB still has the name that A is
  // about to replace.
  auto oldA = Row(packet, 0), oldB = Row(packetB, 0);
  int32_t errors = -1;
  Variant deltaA = Modify(oldA, 1, Variant(u"Морская звезда 2"));
  Variant result = sa->AS_ApplyUpdates("vkc_Hotel_View", deltaA, 0, errors, owner);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(result.IsNull());
  // A changed column 1 and B changes column 3, yet this must conflict: the old row B sends no
  // longer matches the stored one.
  Variant deltaB = Modify(oldB, 3, Variant(5));
  result = sb->AS_ApplyUpdates("vkc_Hotel_View", deltaB, -1, errors, ownerB);
  EXPECT_EQ(errors, 1);
  auto reconcile = ReadErrorPacket(result);
  // Asserted, because the next lines index the first entry.
  ASSERT_EQ(reconcile.size(), 1u);
  EXPECT_EQ(reconcile[0].RecordNo, 2);  // the delta's changed row, after the original one
  EXPECT_EQ(reconcile[0].Message, "Запись была изменена или удалена другим пользователем");
  packet = sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner);
  EXPECT_EQ(Row(packet, 0)[1].AsString(), "Морская звезда 2");
  // B's 5 was not stored: the column still has the 4 it had before.
  EXPECT_EQ(Row(packet, 0)[3].AsInteger(), 4);

  // Unknown providers are errors of the call, the link goes on.
  EXPECT_THROW(sa->AS_GetRecords("NoSuchProvider", -1, recs, 0, "", params, owner), EOleException);
  EXPECT_EQ(VarArrayElementCount(sa->AS_GetProviderNames()), VarArrayElementCount(names));

  if (server) {
    // After a restart the old link is gone; a new connect works and sees the saved data.
    server->Stop();
    // The process is down, so no provider can answer; unlike the other checks, this one accepts
    // any exception type.
    EXPECT_ANY_THROW(sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner));
    // Configure is not run again, so the restarted server has to be reachable on the port already
    // in the broker's properties.
    server->Start();
    // sa belongs to the lost connection, so the broker is closed and asked for a server again.
    a.Close();
    sa = a.GetServer();
    // The session did not survive the restart: a new log-in is needed.
    EXPECT_THROW(sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner), EOleException);
    owner = OwnerDataWithLink(LogIn(*a.AppServerDispatch(), "admin", "admin"));
    packet = sa->AS_GetRecords("vkc_Hotel_View", -1, recs, 0, "", params, owner);
    EXPECT_EQ(Row(packet, 0)[1].AsString(), "Морская звезда 2");
  }
  a.Close();
  b.Close();
  std::filesystem::remove(db);
}

// The kind also goes into the database name, so each of the three runs starts with a file of its
// own.
INSTANTIATE_TEST_SUITE_P(Kinds, EndToEnd, ::testing::Values("socket", "web", "inproc"));

TEST(EndToEndBroker, HeavierServerWins) {
  RegisterConnectionPropertiesClasses();
  std::string db1 = TempDatabase("light"), db2 = TempDatabase("heavy");
  TServerProcess light(db1, "1"), heavy(db2, "5");
  TgarConnectionBroker broker;
  broker.SetPropertiesClassName("TgarSocketConnectionProperties");
  // The order matters: light becomes index 0 and heavy index 1. Taking simply the first server
  // would give 0 below.
  for (auto* s : {&light, &heavy}) {
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(broker.AddBrokerProperties());
    p.SetAddress("127.0.0.1");
    p.Port = s->SocketPort();
  }
  broker.Open();
  EXPECT_EQ(broker.ConnectedIndex(), 1);
  // The text holds the weight given to the heavy process, so the answer comes from that server and
  // not just from the expected index.
  EXPECT_EQ(broker.ConnectInfo().AsString(), "<Connections weight=\"5\"/>");
  broker.Close();
  std::filesystem::remove(db1);
  std::filesystem::remove(db2);
}
