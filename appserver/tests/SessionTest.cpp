/*
 * Runs the application server inside the test process and talks to it through the client's
 * connection broker, over a local socket or HTTP. A log-in document opens a session, whose id and
 * GUID then travel as link data in the later calls; messages from the server come back the same
 * way. The tests check the answers on the client's side and look straight into the server's
 * sessions, locks and database on the other. The server object is declared before its clients, so
 * that it outlives them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerLogin.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulXmlUtils.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotSecurity.h"
#include "appserver/tests/TestLogin.h"

namespace {

// The process id keeps test programs running at the same time apart. The same name gives the same
// path again within one process, which the restart test relies on.
std::string DatabaseFile(const std::string& Name) {
  auto p = std::filesystem::temp_directory_path() / ("voya_session_" + Name + "_" + std::to_string(getpid()) + ".db");
  return p.string();
}

// The stand-in in this process with a socket and a web front; Keep leaves the file for a restart.
struct TLocalServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front, Http;
  // Fresh deletes a file left under the same name, so tests sharing the default name do not see
  // each other's data. With Fresh false the server opens what an earlier one left there.
  explicit TLocalServer(const std::string& Name = "main", int64_t TimeoutMs = 900000, bool Fresh = true) {
    File = DatabaseFile(Name);
    if (Fresh) std::filesystem::remove(File);
    TAppServerOptions o;
    o.DatabaseFile = File;
    o.AdminPassword = "s3cret";
    o.SessionTimeoutMs = TimeoutMs;
    Server = std::make_unique<TAppServer>(o);
    // The handler reaches Server through this object whenever a block arrives, so Server is
    // created before either front starts.
    auto handler = [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); };
    // The two fronts share one handler but make their links differently, which lets the server
    // answer a web client otherwise than a socket client.
    Front = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Socket, handler, TAppServer::NewLink);
    // Port 0 lets the system choose a free port; TClient asks the front for the number it got.
    Front->Start("127.0.0.1", 0);
    Http = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Http, handler, TAppServer::NewWebLink);
    Http->Start("127.0.0.1", 0);
  }
  // The fronts go first, because their handler calls into Server. The database file is left on
  // disk.
  ~TLocalServer() {
    Http.reset();
    Front.reset();
    Server.reset();
  }
  // A user with a password and flags set by column.
  void AddUser(const std::string& Alias, const std::string& Password, const std::string& Flags = "") {
    // The row is inserted with an empty hash and the password is set afterwards through the
    // server's own log-in code, which needs the new row's id. That way the stored hash is the kind
    // the server itself checks.
    auto& db = Server->Database();
    db.Execute("INSERT INTO as_user (guid, alias, name, passwordhash) VALUES (:guid, :alias, :name, '')",
               {{"guid", Variant(rotGuidToText(rotNewGuid()))}, {"alias", Variant(Alias)}, {"name", Variant("Пользователь " + Alias)}});
    auto user = Server->Logins().FindUser(Alias);
    Server->Logins().SetPassword(user->Id, Alias, Password, false);
    // Flags is the text of a SET clause, such as "active = 0". It is applied last, so it stands
    // whatever setting the password wrote to the row.
    if (!Flags.empty()) db.Execute("UPDATE as_user SET " + Flags + " WHERE id = :id", {{"id", Variant(static_cast<long long>(user->Id))}});
  }
  // The restriction is the single row with id 1. The first call inserts it with its reason and
  // 600000 ms left; later calls change only whether it is active.
  void Restrict(bool On) {
    Server->Database().Execute(
        "INSERT INTO as_access_restriction (id, active, reason, timeleft) VALUES (1, :on, 'Обновление базы', 600000) "
        "ON CONFLICT (id) DO UPDATE SET active = :on",
        {{"on", Variant(On ? 1 : 0)}});
  }
};

struct TClient {
  TgarConnectionBroker Broker;
  std::shared_ptr<IrotDispatch> Server;
  TClient(const TLocalServer& S, bool Web = false) {
    // The classes are registered before SetPropertiesClassName picks one by its name.
    RegisterConnectionPropertiesClasses();
    if (Web) {
      // The cast is to a reference, so a broker that made another class of properties throws here
      // instead of going on with a wrong address.
      Broker.SetPropertiesClassName("TgarWebConnectionProperties");
      dynamic_cast<TgarWebConnectionProperties&>(*Broker.Properties()).URL =
          "http://127.0.0.1:" + std::to_string(S.Http->Port()) + "/";
    } else {
      Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
      auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
      p.SetAddress("127.0.0.1");
      p.Port = S.Front->Port();
    }
    Broker.Open();
    Server = Broker.AppServerDispatch();
  }
  // Returns the answer code and keeps no session: a test that needs one takes its id and GUID from
  // the session info in element 10 of Out. The refusal codes come back as values, not as
  // exceptions.
  int32_t Open(const std::string& Security, std::vector<Variant>* Out = nullptr, bool Ignore = false) {
    auto args = SessionOpenArgs(Security, Ignore);
    int32_t r = Server->Invoke(DISPID_SessionOpen, args, SessionOpenByRef).AsInteger();
    // Copied after the call, because the by-reference results are written into the same vector
    // that carried the arguments.
    if (Out) *Out = args;
    return r;
  }
  // A link-data call; the link data that comes back is returned in Link.
  Variant Call(int32_t DispID, TrotLinkData& Link, std::vector<Variant> Rest = {}, std::vector<bool> ByRef = {}) {
    // The link data takes the first place, so every element of Rest moves up by one in the call
    // and in Last: Rest's index 3 is read back as Last[4].
    std::vector<Variant> args = {WriteLinkData(Link)};
    for (auto& v : Rest) args.push_back(v);
    std::vector<bool> byRef = {true};
    byRef.insert(byRef.end(), ByRef.begin(), ByRef.end());
    // ByRef speaks of Rest alone and may be shorter than it; the places left over are passed by
    // value.
    byRef.resize(args.size(), false);
    Variant r = Server->Invoke(DispID, args, byRef);
    // Reached only when the call did not throw, so after a refusal Last still holds the results of
    // the call before it.
    Last = args;
    TrotLinkData back;
    ReadLinkData(args[0], back);
    // Only the messages are taken over, and they replace the earlier ones, so HasMessage tells of
    // the latest call. The session's id and GUID stay as the caller set them, which lets a test go
    // on using the link of a closed session.
    Link.Messages = back.Messages;
    return r;
  }
  std::vector<Variant> Last;
};

bool HasMessage(const TrotLinkData& L, const TGUID& Kind) {
  for (auto& m : L.Messages)
    if (m.KindGUID == Kind) return true;
  return false;
}

// Gives the text of a refusal by the server, or "" when the call went through. Other kinds of
// exception pass on and fail the test, so a broken test is not taken for a refusal.
std::string ServerError(const std::function<void()>& F) {
  try {
    F();
  } catch (const EOleException& e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST(Sessions, OpenPingCloseAndRefusals) {
  TLocalServer local;
  TClient c(local);
  EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "wrong")), SessionOpenBadUser);
  EXPECT_EQ(c.Open(BuildLoginSecurity("nobody", "s3cret")), SessionOpenBadUser);

  // The alias is written in capitals, while the user is found as "admin" elsewhere: letter case
  // does not matter in it.
  std::string security = BuildLoginSecurity("ADMIN", "s3cret");
  std::vector<Variant> out;
  ASSERT_EQ(c.Open(security, &out), SessionOpenOk);
  // The same document again is a replay.
  EXPECT_EQ(c.Open(security), SessionOpenBadUser);
  TrotSessionInfo info;
  ReadSessionInfo(out[10], info);
  EXPECT_GT(info.SessionId, 0);
  EXPECT_EQ(info.Database.DatabaseGUID, AppServerDemoDatabaseGUID);
  EXPECT_EQ(WideToUtf8(GetMLText(info.User.UserName, LanguageCodeToId("RUS"))), "Администратор");
  TrotServerInfo si;
  ReadServerInfo(out[9], si);
  EXPECT_EQ(si.ServerVersion.Release, 60);
  EXPECT_EQ(VarArrayElementCount(out[14]), 2u);
  // Four log-ins were tried so far, and the three refused ones left no session behind.
  EXPECT_EQ(local.Server->Sessions().Count(), 1u);
  // A plain password document is not taken by the server.
  std::string plain = std::string("<Security xmlns=\"") + RESTAccessNamespace +
                      "\" UserAlias=\"admin\"><PlainPassword>s3cret</PlainPassword></Security>";
  EXPECT_EQ(c.Open(plain), SessionOpenBadUser);

  // The id and the GUID together name the session in the calls that follow.
  TrotLinkData link;
  link.SessionId = info.SessionId;
  link.SessionGUID = info.SessionGUID;
  c.Call(DISPID_Ping, link);
  EXPECT_TRUE(HasMessage(link, NotifyServerTime));
  EXPECT_FALSE(HasMessage(link, NotifySessionLost));

  c.Call(DISPID_SessionClose, link);
  EXPECT_EQ(local.Server->Sessions().Count(), 0u);
  // A ping of the closed session learns that it is lost; other calls are refused.
  c.Call(DISPID_Ping, link);
  EXPECT_TRUE(HasMessage(link, NotifySessionLost));
  EXPECT_EQ(ServerError([&] { c.Call(DISPID_LoadProfile, link, {rotGuidToVariant(AppServerSharedProfileGUID)}); }),
            "as_SessionNotFound");
  // Asked without link data and after the session was closed: the server's time needs no session.
  std::vector<Variant> none;
  EXPECT_EQ(c.Server->Invoke(DISPID_GetServerTime, none, {}).VarType(), varDate);
}

TEST(Sessions, IdentifiersAreRandom) {
  TLocalServer local;
  TClient c(local);
  std::vector<int32_t> ids;
  for (int i = 0; i < 3; ++i) {
    std::vector<Variant> out;
    ASSERT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret"), &out), SessionOpenOk);
    TrotSessionInfo info;
    ReadSessionInfo(out[10], info);
    ids.push_back(info.SessionId);
  }
  // Not a sequence a peer could guess from its own.
  EXPECT_FALSE(ids[1] == ids[0] + 1 && ids[2] == ids[1] + 1);
}

TEST(Sessions, AnswerCodesOfTheUsersTable) {
  TLocalServer local;
  local.AddUser("closed", "pw", "active = 0");
  local.AddUser("roamer", "pw", "internetforbidden = 1");
  local.AddUser("fresh", "pw", "mustchangepassword = 1");
  // Both clients reach the same server and users, so the different answers for "roamer" come from
  // the way in alone.
  TClient socket(local), web(local, true);
  struct Case {
    TClient* Client;
    std::string Alias, Password;
    int32_t Expected;
  } cases[] = {{&socket, "closed", "pw", SessionOpenClosed},
               {&socket, "closed", "bad", SessionOpenBadUser}, // a wrong password tells nothing of the account
               {&web, "roamer", "pw", SessionOpenInternetForbidden},
               {&socket, "roamer", "pw", SessionOpenOk},
               {&socket, "fresh", "pw", SessionOpenChangePassword}};
  // A new document is built for each case, because one used before would be refused as a replay,
  // whatever the user's flags.
  for (auto& k : cases) EXPECT_EQ(k.Client->Open(BuildLoginSecurity(k.Alias, k.Password)), k.Expected) << k.Alias;
}

TEST(Sessions, ClockAndReplayAcrossRestart) {
  std::string security;
  {
    // Named, so that the second server finds the same file. The inner scope shuts the first server
    // down before the second opens the database.
    TLocalServer local("clock");
    TClient c(local);
    // Two hours off either way: the server refuses the clock.
    EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret", 7200000)), SessionOpenBadClock);
    EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret", -7200000)), SessionOpenBadClock);
    // A document made before this database kept its nonces is refused as well.
    EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret", 60000)), SessionOpenBadClock);
    // Kept outside the scope, to be presented again to the second server.
    security = BuildLoginSecurity("admin", "s3cret");
    EXPECT_EQ(c.Open(security), SessionOpenOk);
  }
  // After a restart the captured document is still known.
  TLocalServer again("clock", 900000, false);
  TClient c(again);
  // The answer is the one for a replay, not for a bad clock: the document is still recent enough,
  // and what refuses it is the record of its use kept in the file.
  EXPECT_EQ(c.Open(security), SessionOpenBadUser);
  // A new document for the same user is taken, so the refusal above was about the document and not
  // the account.
  EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret")), SessionOpenOk);
  // Removed while the server still has it open, which POSIX systems allow.
  std::filesystem::remove(again.File);
}

// A document made in the very millisecond the database's nonce store began reads, in its whole
// milliseconds, as just before it; it is taken. One a full millisecond older, or off the clock, is not.
TEST(Sessions, ADocumentOfTheHorizonsMillisecondIsTaken) {
  // Times are counted in days, so Ms is one millisecond as part of a day and the tolerance is 15
  // minutes. The horizon lies 0.4 ms into its millisecond.
  const double Ms = 1.0 / 86400000.0, Horizon = 46384.5 + 0.4 * Ms, Tolerance = 900000 * Ms;
  const double Made = 46384.5;  // the horizon's millisecond, written whole
  EXPECT_TRUE(LoginCreatedInTime(Made, Horizon, Tolerance, Horizon));
  // Traced from the horizon: Made lies 0.4 ms before it and is taken, as is a document made 5 ms
  // later. One made 1.5 ms before Made lies 1.9 ms short of the horizon and is refused, and one
  // dated 30 minutes ahead is beyond the 15 minutes of tolerance.
  EXPECT_TRUE(LoginCreatedInTime(Made + 5 * Ms, Horizon + 5 * Ms, Tolerance, Horizon));
  EXPECT_FALSE(LoginCreatedInTime(Made - 1.5 * Ms, Horizon, Tolerance, Horizon));
  EXPECT_FALSE(LoginCreatedInTime(Made + 2 * Tolerance, Horizon, Tolerance, Horizon));
}

TEST(Sessions, TimeOutLosesTheSession) {
  // The time-outs run on the test's clock: only its steps count, however slowly this thread runs.
  std::atomic<double> now{AppServerUtcNow()};
  TLocalServer local("timeout", 600);
  // The clock is read through a reference to now, which is declared before the server and so
  // outlives it. It is atomic because the server may read it on its own threads while the test
  // moves it on.
  local.Server->Sessions().SetClock([&] { return now.load(); });
  // The read and the write are two steps, which is enough because this thread is the only one that
  // writes.
  auto pass = [&](int Ms) { now = now + Ms / 86400000.0; };
  TClient c(local);
  TrotLinkData link = LogIn(*c.Server, "admin", "s3cret");
  // Calls within the time-out keep it alive, longer than one time-out in all.
  for (int i = 0; i < 4; ++i) {
    // Each step of 500 ms stays under the time-out of 600 ms, and the four make 2000 ms, so the
    // session lives on only if a ping starts its time anew.
    pass(500);
    c.Call(DISPID_Ping, link);
    EXPECT_FALSE(HasMessage(link, NotifySessionLost));
  }
  // Counted from the last ping: 601 ms is just past the time-out.
  pass(601);
  c.Call(DISPID_Ping, link);
  EXPECT_TRUE(HasMessage(link, NotifySessionLost));
  // The expired session is gone from the server's list, not merely reported as lost.
  EXPECT_EQ(local.Server->Sessions().Count(), 0u);
}

TEST(Sessions, RestrictionRefusesAndNotifies) {
  TLocalServer local;
  local.AddUser("clerk", "pw");
  TClient c(local);
  // This session is opened before the restriction begins, so that it can hear of it below.
  TrotLinkData link = LogIn(*c.Server, "clerk", "pw");
  local.Restrict(true);
  std::vector<Variant> out;
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "pw"), &out), SessionOpenRestricted);
  TrotRestrictedAccessInfo info;
  // Element 7 of the answer carries the reason and the time left, which match what Restrict
  // stored.
  ReadRestrictedAccessInfo(out[7], info);
  EXPECT_EQ(info.TimeLeft, 600000);
  EXPECT_EQ(WideToUtf8(GetMLText(info.Reason, LanguageCodeToId("RUS"))), "Обновление базы");
  // Only a user allowed to ignore the restriction gets in by asking to.
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "pw"), nullptr, true), SessionOpenRestricted);
  EXPECT_EQ(c.Open(BuildLoginSecurity("admin", "s3cret"), nullptr, true), SessionOpenOk);
  // The open session hears of it once, and of its end.
  c.Call(DISPID_Ping, link);
  ASSERT_TRUE(HasMessage(link, NotifyAccessRestriction));
  c.Call(DISPID_Ping, link);
  EXPECT_FALSE(HasMessage(link, NotifyAccessRestriction));
  local.Restrict(false);
  c.Call(DISPID_Ping, link);
  ASSERT_TRUE(HasMessage(link, NotifyAccessRestriction));
  for (auto& m : link.Messages)
    if (m.KindGUID == NotifyAccessRestriction) {
      // The beginning and the end come as the same kind of message; empty data is what marks the
      // end.
      EXPECT_TRUE(m.Data.IsNull());
    }
}

TEST(Sessions, LocksConflictBetweenSessionsAndGoWithTheSession) {
  TLocalServer local;
  local.AddUser("other", "pw");
  TClient a(local), b(local);
  TrotLinkData la = LogIn(*a.Server, "admin", "s3cret"), lb = LogIn(*b.Server, "other", "pw");
  // The key names the table and the value 7. LockKeys below is given the table and the bare value
  // and has to meet this same lock.
  std::string key = FormatNamedValueKey("vkc_Tariff", Variant(7));
  // The flags are for Rest, whose last two places are results: the lock comes back in Last[4] and
  // the blockers in Last[5].
  std::vector<bool> byRef = {false, false, false, true, true};
  EXPECT_TRUE(a.Call(DISPID_LockRecords, la, {Variant(u""), Variant(Utf8ToWide(key)), Variant(true), Variant::Null(), Variant()}, byRef).AsBoolean());
  Variant lockA = a.Last[4];
  // The first lock was asked for as exclusive, so even this request for a shared one is refused.
  EXPECT_FALSE(b.Call(DISPID_LockRecords, lb, {Variant(u""), Variant(Utf8ToWide(key)), Variant(false), Variant::Null(), Variant()}, byRef).AsBoolean());
  TrotBlockedInfo blocked;
  ReadBlockedInfo(b.Last[5], blocked);
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0].Resource, key);
  ASSERT_EQ(blocked[0].Blockers.size(), 1u);
  EXPECT_TRUE(blocked[0].Blockers[0].Exclusive);
  EXPECT_EQ(blocked[0].Blockers[0].UserName, "Администратор");
  // Keys: the free ones are taken, the held one is reported.
  Variant keys = VarArrayOf({Variant(7), Variant(8)});
  EXPECT_EQ(b.Call(DISPID_LockKeys, lb, {Variant(u"p"), Variant(u"vkc_Tariff"), keys, Variant(false), Variant(false), Variant::Null(), Variant(), Variant()},
                   {false, false, false, false, false, false, true, true}).AsInteger(), 1);
  // Rest's index 6 lists the keys that were taken. Key 7 is held by the other session, so the list
  // begins with 8.
  EXPECT_EQ(VarArrayGet(b.Last[7], {0}).AsInteger(), 8);
  a.Call(DISPID_ReleaseLocks, la, {lockA});
  EXPECT_TRUE(b.Call(DISPID_LockRecords, lb, {Variant(u""), Variant(Utf8ToWide(key)), Variant(false), Variant::Null(), Variant()}, byRef).AsBoolean());
  // Both locks belong to the second session now: record 7, taken after the release, and key 8.
  // Closing that session frees them without a call to release either.
  EXPECT_EQ(local.Server->Locks().Count(), 2u);
  b.Call(DISPID_SessionClose, lb);
  EXPECT_EQ(local.Server->Locks().Count(), 0u);
}

TEST(Sessions, ProfilesRoundTripPerUser) {
  TLocalServer local;
  local.AddUser("other", "pw");
  TClient a(local), b(local);
  TrotLinkData la = LogIn(*a.Server, "admin", "s3cret"), lb = LogIn(*b.Server, "other", "pw");
  auto admin = local.Server->Logins().FindUser("admin");
  // The last argument is the GUID of the user who is to own the profile, and the answer is the
  // GUID of the new profile, used by the calls below.
  Variant guid = a.Call(DISPID_CreateProfile, la, {Variant(u"Мой"), Variant(u"<Profile/>"), rotGuidToVariant(admin->GUID)});
  a.Call(DISPID_SaveProfile, la, {guid, Variant(u"Мой"), Variant(u"<Profile><A/></Profile>")});
  a.Call(DISPID_SetDefaultProfile, la, {guid});
  EXPECT_EQ(a.Call(DISPID_LoadProfile, la, {guid}).AsString(), "<Profile><A/></Profile>");
  a.Call(DISPID_SaveSharedProfile, la, {Variant(u"<Profile><S/></Profile>")});
  // Another user neither reads nor changes it, and writes no shared profile.
  EXPECT_EQ(ServerError([&] { b.Call(DISPID_LoadProfile, lb, {guid}); }), "as_ProfileNotFound");
  // The answer is "not found" and not "denied", so another user is not told that the profile
  // exists.
  EXPECT_EQ(ServerError([&] { b.Call(DISPID_DeleteProfile, lb, {guid}); }), "as_ProfileNotFound");
  EXPECT_EQ(ServerError([&] { b.Call(DISPID_SaveSharedProfile, lb, {Variant(u"x")}); }), "as_AccessDenied");
  EXPECT_EQ(ServerError([&] { b.Call(DISPID_CreateProfile, lb, {Variant(u"x"), Variant(u""), rotGuidToVariant(admin->GUID)}); }),
            "as_AccessDenied");
  // The names before log-in, the list with the shared profile at log-in.
  std::vector<Variant> names = {rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(u"admin")};
  Variant list = a.Server->Invoke(DISPID_GetUserProfileNames, names, {});
  // Only the user's own profile is named before log-in; the shared one joins the list at log-in,
  // where it comes first.
  ASSERT_EQ(VarArrayElementCount(list), 1u);
  EXPECT_EQ(VarArrayGet(VarArrayGet(list, {0}), {1}).AsString(), "Мой");
  std::vector<Variant> out;
  ASSERT_EQ(a.Open(BuildLoginSecurity("admin", "s3cret"), &out), SessionOpenOk);
  TrotUserProfiles profiles;
  ReadUserProfiles(out[12], profiles);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].ProfileGUID, AppServerSharedProfileGUID);
  EXPECT_EQ(profiles[0].ProfileText, "<Profile><S/></Profile>");
  EXPECT_EQ(profiles[1].ProfileName, "Мой");
  EXPECT_TRUE(profiles[1].ProfileFlag);
}

TEST(Sessions, PasswordChangeAndRestore) {
  TLocalServer local;
  local.AddUser("clerk", "old", "contact = 'clerk@example.org'");
  TClient c(local);
  // The byte array's upper bound is inclusive, hence the size less one. The guard gives direct
  // access to the array's bytes for the copy.
  auto packed = [](const std::string& User, const std::string& Password) {
    TBytes b = PackLoginData(User, Password);
    Variant v = VarArrayCreate({0, static_cast<int32_t>(b.size()) - 1}, varByte);
    TVarArrayLockGuard g(v);
    std::copy(b.begin(), b.end(), g.Bytes());
    return v;
  };
  // Neither the arguments nor the call carry link data, so the server can know the session only by
  // the connection. A wrong current password answers false, while a missing session is an error.
  auto change = [&](const std::string& Current, const std::string& New) {
    std::vector<Variant> args = {rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(u"clerk"), packed("clerk", Current),
                                 packed("clerk", New)};
    return c.Server->Invoke(DISPID_ChangeUserPassword, args, {}).AsBoolean();
  };
  EXPECT_FALSE(change("wrong", "new-pass"));
  // The current password alone changes nothing: the link must hold a session of the user.
  EXPECT_EQ(ServerError([&] { change("old", "new-pass"); }), "as_SessionNotFound");
  // Opened on the same connection, which is what lets the change below go through with the same
  // current password that was refused just before.
  ASSERT_EQ(c.Open(BuildLoginSecurity("clerk", "old")), SessionOpenOk);
  EXPECT_TRUE(change("old", "new-pass"));
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "old")), SessionOpenBadUser);
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "new-pass")), SessionOpenOk);

  // The contact at index 2 and the seven places after it are passed by reference, and the server
  // fills them with what the confirmation needs. The language at index 10 is input only.
  auto request = [&](const std::string& Contact, std::vector<Variant>& Args) {
    Args = {rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(u"clerk"), Variant(Utf8ToWide(Contact)), Variant(), Variant(),
            Variant(), Variant(), Variant(), Variant(), Variant(), Variant(static_cast<int>(LanguageCodeToId("RUS")))};
    return c.Server->Invoke(DISPID_RequestPasswordRestore, Args,
                            {false, false, true, true, true, true, true, true, true, true, false})
        .AsBoolean();
  };
  std::vector<Variant> args;
  EXPECT_FALSE(request("someone@example.org", args));
  // The contact is stored in small letters, so this also shows that letter case does not matter in
  // it.
  ASSERT_TRUE(request("CLERK@example.org", args));
  // The first ten values are handed back as the server left them; the language is not part of the
  // confirmation.
  std::vector<Variant> confirm(args.begin(), args.begin() + 10);
  ASSERT_TRUE(c.Server->Invoke(DISPID_RestorePassword, confirm, {}).AsBoolean());
  // The token works once.
  EXPECT_FALSE(c.Server->Invoke(DISPID_RestorePassword, confirm, {}).AsBoolean());
  // The server puts its mail into a table, where the test reads it. One row shows that the
  // repeated confirmation sent no second password.
  auto mail = local.Server->Database().Query("SELECT text FROM as_outbox WHERE recipient = 'clerk@example.org'");
  ASSERT_EQ(mail.Rows.size(), 1u);
  std::string text = mail.Rows[0][0].AsString();
  // The password is what follows the first ": " up to the end of the text, so a change in the
  // mail's wording can break this step.
  std::string temporary = text.substr(text.find(": ") + 2);
  // The temporary password logs in and must be changed; the user's own still works meanwhile.
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", temporary)), SessionOpenChangePassword);
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "new-pass")), SessionOpenOk);
  // The temporary password serves as the current one here, and it stops working once the new one
  // is set.
  EXPECT_TRUE(change(temporary, "newer-pass"));
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", temporary)), SessionOpenBadUser);
  EXPECT_EQ(c.Open(BuildLoginSecurity("clerk", "newer-pass")), SessionOpenOk);
}

TEST(Sessions, TransactionLogSwitchNeedsAnAdministrator) {
  TLocalServer local;
  local.AddUser("clerk", "pw");
  TClient c(local);
  // Two sessions share one connection, so the calls below are told apart by their link data alone.
  TrotLinkData admin = LogIn(*c.Server, "admin", "s3cret"), clerk = LogIn(*c.Server, "clerk", "pw");
  // The log is off for this table to begin with. The clerk may ask about the switch, though not
  // set it.
  EXPECT_FALSE(c.Call(DISPID_IsTransactionLogEnabled, clerk, {Variant(u"vkc_Tariff"), Variant(false)}).AsBoolean());
  EXPECT_EQ(ServerError([&] { c.Call(DISPID_SetTransactionLogEnabled, clerk, {Variant(u"vkc_Tariff"), Variant(false), Variant(u"x"), Variant(true)}); }),
            "as_AccessDenied");
  c.Call(DISPID_SetTransactionLogEnabled, admin, {Variant(u"vkc_Tariff"), Variant(false), Variant(u"Тарифы"), Variant(true)});
  // Asked through the clerk's session after the administrator set it: the switch belongs to the
  // table on the server, not to the session that changed it.
  EXPECT_TRUE(c.Call(DISPID_IsTransactionLogEnabled, clerk, {Variant(u"vkc_Tariff"), Variant(false)}).AsBoolean());
}
