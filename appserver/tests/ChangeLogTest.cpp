// The change log of the stand-in: saves of a logged object write who changed which record how;
// the administration providers answer administrators only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "connection/pulDispatchAppServer.h"

namespace {

struct TChangeLog : ::testing::Test {
  std::string File = (std::filesystem::temp_directory_path() / ("voya_changelog_" + std::to_string(getpid()) + ".db")).string();
  std::unique_ptr<TAppServer> Server;
  std::shared_ptr<IrotDispatch> Root;
  TrotLinkData Admin, Clerk;

  void SetUp() override {
    std::filesystem::remove(File);
    TAppServerOptions o;
    o.DatabaseFile = File;
    o.AdminPassword = "s3cret";
    Server = std::make_unique<TAppServer>(o);
    auto& db = Server->Database();
    db.Execute("INSERT INTO as_user (guid, alias, name) VALUES ('{11111111-2222-3333-4444-555555555555}', 'clerk', 'Клерк')");
    Server->Logins().SetPassword(Server->Logins().FindUser("clerk")->Id, "clerk", "pw", false);
    Root = Server->NewRoot();
    Admin = LogIn(*Root, "admin", "s3cret");
    Clerk = LogIn(*Root, "clerk", "pw");
  }
  void TearDown() override {
    Root.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
  void SetLog(const std::string& Object, bool On) {
    std::vector<Variant> a = {WriteLinkData(Admin), Variant(Utf8ToWide(Object)), Variant(false), Variant(u"Роли"), Variant(On)};
    Root->Invoke(DISPID_SetTransactionLogEnabled, a, {true, false, false, false, false});
  }
  Variant Read(const std::string& Provider, const TrotLinkData& Link, Variant Params = Variant::Null()) {
    std::vector<Variant> a = {Variant(Utf8ToWide(Provider)), Variant(-1), Variant(0), Variant(0), Variant(u""), Params,
                              OwnerDataWithLink(Link)};
    return Root->Invoke(DISPID_AS_GetRecords, a, {false, false, true, false, false, true, true});
  }
  int32_t Apply(const std::string& Provider, const Variant& Delta, const TrotLinkData& Link) {
    std::vector<Variant> a = {Variant(Utf8ToWide(Provider)), Delta, Variant(-1), Variant(0), OwnerDataWithLink(Link)};
    Variant errors = Root->Invoke(DISPID_AS_ApplyUpdates, a, {false, false, false, true, true});
    return VarIsArray(errors) ? 1 : a[3].AsInteger();
  }
  std::vector<std::vector<Variant>> Rows(const Variant& Packet, std::vector<TAppServerColumn>& Columns) {
    return ReadPacketRows(Packet, Columns);
  }
};

Variant Param(const std::string& Name, const Variant& Value) { return VarArrayOf({Variant(Utf8ToWide(Name)), Value}); }

// A multi-language value as the client's multi-language field sends it: the blob of its bytes.
Variant MLBlob(const std::string& Readable) {
  std::string Bytes;
  MLVariantBytes(MLTextFromReadable(Readable), Bytes);
  return BufferToVarByteArray(Bytes.data(), Bytes.size());
}

} // namespace

TEST_F(TChangeLog, SavesOfALoggedObjectWriteWhoChangedWhichRecordHow) {
  std::vector<TAppServerColumn> cols;
  auto roles = Rows(Read("AS_Role_View", Admin), cols);
  ASSERT_EQ(roles.size(), 6u); // administrator, manager, agent, read-only, an agency's and a subagency's user
  // Not logged yet: a save leaves no trace.
  TAppServerDeltaRow m{8, roles[1], std::vector<Variant>(cols.size())};
  m.New[3] = MLBlob("Старший менеджер");
  ASSERT_EQ(Apply("AS_Role_View", MakeDeltaPacket(cols, {m}), Admin), 0);
  std::vector<TAppServerColumn> logCols;
  EXPECT_TRUE(Rows(Read("AS_TransactionLog_View", Admin), logCols).empty());

  // The switch takes any spelling of the provider's name.
  SetLog("as_role_view", true);
  roles = Rows(Read("AS_Role_View", Admin), cols);
  TAppServerDeltaRow m2{8, roles[1], std::vector<Variant>(cols.size())};
  m2.New[3] = MLBlob("Менеджер'); DROP TABLE as_role; --");
  TAppServerDeltaRow ins{4, {}, {Variant(), Variant(u"{6F1B0A13-2C3D-4E5F-8091-A2B3C4D5E6F7}"), Variant(u"guide"),
                                 MLBlob("Гид"), Variant(0)}};
  TAppServerDeltaRow del{2, roles[2], {}};
  ASSERT_EQ(Apply("AS_Role_View", MakeDeltaPacket(cols, {m2, ins, del}), Admin), 0);

  auto all = Rows(Read("AS_TransactionLog_View", Admin, VarArrayOf({Param("objectname", Variant(u"AS_Role_View"))})), logCols);
  ASSERT_EQ(all.size(), 3u);
  // id, objectname, recordkey, operation, changetime, username, changes
  EXPECT_EQ(all[0][2].AsString(), "2");
  EXPECT_EQ(all[0][3].AsInteger(), 2);
  EXPECT_EQ(all[0][5].AsString(), "Администратор");
  EXPECT_EQ(all[0][6].AsString(), "name_multilanguage: Старший менеджер -> Менеджер'); DROP TABLE as_role; --");
  EXPECT_EQ(all[0][4].AsString().size(), 19u);
  EXPECT_EQ(all[1][2].AsString(), "7");  // the key the database chose
  EXPECT_EQ(all[1][3].AsInteger(), 1);
  EXPECT_NE(all[1][6].AsString().find("shortname: guide"), std::string::npos);
  EXPECT_EQ(all[2][2].AsString(), "3");
  EXPECT_EQ(all[2][3].AsInteger(), 3);
  EXPECT_NE(all[2][6].AsString().find("name_multilanguage: Агент"), std::string::npos);

  // One record's log.
  auto one = Rows(Read("AS_TransactionLog_View", Admin,
                       VarArrayOf({Param("objectname", Variant(u"AS_Role_View")), Param("recordkey", Variant(u"2"))})),
                  logCols);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][3].AsInteger(), 2);
  EXPECT_EQ(Rows(Read("AS_Role_View", Admin), cols).size(), 6u);  // the text was a value, the table stands

  // Switched off: saves are not logged any more.
  SetLog("AS_Role_View", false);
  roles = Rows(Read("AS_Role_View", Admin), cols);
  TAppServerDeltaRow m3{8, roles[0], std::vector<Variant>(cols.size())};
  m3.New[2] = Variant(u"root");
  ASSERT_EQ(Apply("AS_Role_View", MakeDeltaPacket(cols, {m3}), Admin), 0);
  EXPECT_EQ(Rows(Read("AS_TransactionLog_View", Admin), logCols).size(), 3u);
}

TEST_F(TChangeLog, AdministrationProvidersRefuseOtherUsersAndCallsWithoutASession) {
  for (const char* p : {"AS_Role_View", "AS_Timezone_View", "AS_Job_View", "AS_LogObject_View", "AS_TransactionLog_View",
                        "AS_Language_View", "AS_Remoting_View", "AS_RESTTarget_View"}) {
    EXPECT_THROW(Read(p, Clerk), Exception) << p;  // as_AccessDenied
    EXPECT_NO_THROW(Read(p, Admin)) << p;
  }
  std::vector<TAppServerColumn> cols;
  auto users = Rows(Read("AS_User_View", Admin), cols);
  auto Names = [](const std::vector<TAppServerColumn>& Columns) {
    std::vector<std::string> List;
    for (auto& c : Columns) List.push_back(c.Name);
    return List;
  };
  EXPECT_EQ(Names(cols), (std::vector<std::string>{"id", "guid", "alias", "name", "active", "name_multilanguage",
                                                   "description_multilanguage", "internetaccess", "disabled", "issystem"}));
  // Any other user picks users from their names only: nothing of their rights, and no changes.
  std::vector<TAppServerColumn> clerkCols;
  auto named = Rows(Read("AS_User_View", Clerk), clerkCols);
  EXPECT_EQ(named.size(), users.size());
  // The same fields as the administrator's, those of the rights left Null.
  EXPECT_EQ(Names(clerkCols), Names(cols));
  for (const auto& Row : named)
    for (size_t Rights : {4u, 7u, 9u}) {
      EXPECT_TRUE(Row[Rights].IsNull()) << clerkCols[Rights].Name;
    }
  auto one = Rows(Read("AS_User_View", Clerk, VarArrayOf({Param("UserAlias", Variant(u"adm%"))})), clerkCols);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][2].AsString(), "admin");
  EXPECT_THROW(Apply("AS_User_View", MakeDeltaPacket(clerkCols, {}), Clerk), Exception);
  // The administrator and the clerk among the demo database's users.
  std::vector<std::string> aliases;
  for (auto& u : users) aliases.push_back(u[2].AsString());
  EXPECT_NE(std::find(aliases.begin(), aliases.end(), "admin"), aliases.end());
  EXPECT_NE(std::find(aliases.begin(), aliases.end(), "clerk"), aliases.end());
  for (auto& c : cols) EXPECT_NE(c.Name, "passwordhash");
  // The clerk may still read the common lists.
  EXPECT_NO_THROW(Read("AS_Role_LookupEx", Clerk));
  int32_t recs = 0;
  Variant params;
  EXPECT_THROW(Server->GetRecords("AS_User_View", -1, recs, 0, params), Exception);
}

// Every session reads the time zones (orders' local times go to UTC through them): keyed by the
// zone's GUID, the bias counted as UTC minus local time; a call without a session gets nothing.
TEST_F(TChangeLog, EverySessionReadsTheTimeZonesByTheirGuid) {
  TpulClientDataSet Zones;
  Zones.SetData(Read("AS_Timezone_LookupEx", Clerk));
  struct Case {
    const char* Guid;
    int32_t Bias, Rules;
  };
  for (const Case& C : {Case{"{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}", -180, 0}, Case{"{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A04}", -60, 1}}) {
    ASSERT_TRUE(Zones.Locate("guid", Variant(C.Guid), 0)) << C.Guid;
    EXPECT_EQ(Zones.FieldByName("bias")->AsInteger(), C.Bias) << C.Guid;
    TpulClientDataSet Rules;
    Rules.SetDataSetDataSet(&Zones);
    Rules.SetDataSetFieldName("as_timezonedst");
    Rules.Open();
    EXPECT_EQ(Rules.RecordCount(), C.Rules) << C.Guid;
    if (C.Rules) {
      EXPECT_EQ(Rules.FieldByName("daylightbias")->AsInteger(), -60);
    }
  }
  EXPECT_THROW(Read("AS_Timezone_LookupEx", TrotLinkData{}), std::exception);
}

// The session's other lookups that its local database keeps with the time zones: a clerk reads the
// remote systems (inactive ones too) and the notice macros with the events each serves; a call
// without a session gets nothing.
TEST_F(TChangeLog, EverySessionReadsTheRemoteSystemsAndTheNoticeMacros) {
  TpulClientDataSet Systems;
  Systems.SetData(Read("AS_Remoting_Lookup", Clerk));
  EXPECT_EQ(Systems.RecordCount(), 3);
  ASSERT_TRUE(Systems.Locate("guid", Variant("{7B1D8F42-3C5E-4D7F-9021-4B3C2D1E0F03}"), 0));
  EXPECT_FALSE(Systems.FieldByName("active")->AsBoolean());
  EXPECT_EQ(Systems.FieldByName("outgoingversion")->AsInteger(), 1);
  TpulClientDataSet Macros;
  Macros.SetData(Read("AS_NoticeMacro_LookupEx", Clerk));
  EXPECT_EQ(Macros.RecordCount(), 3);
  ASSERT_TRUE(Macros.Locate("guid", Variant("{9D3F0164-5E70-4F91-B243-6D5E4F3A2001}"), 0));
  TpulClientDataSet Events;
  Events.SetDataSetDataSet(&Macros);
  Events.SetDataSetFieldName("AS_NoticeEventMacro");
  Events.Open();
  ASSERT_EQ(Events.RecordCount(), 1);
  EXPECT_EQ(Events.FieldByName("macroguid")->AsString(), "{9D3F0164-5E70-4F91-B243-6D5E4F3A2001}");
  for (const char* Provider : {"AS_Remoting_Lookup", "AS_NoticeMacro_LookupEx"})
    EXPECT_THROW(Read(Provider, TrotLinkData{}), std::exception) << Provider;
}
