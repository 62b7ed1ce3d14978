// Guessing passwords on the stand-in: the growing delay after failed log-ins, the password change
// call's session, throttle and policy, the stored key, profile names before the log-in, and what a
// failing statement tells the caller.
#include <gtest/gtest.h>

#include <atomic>

#include "appserver/AppServerLoginGuard.h"
#include "appserver/tests/TestFronts.h"
#include "connection/rotSecurity.h"

namespace {

Variant Packed(const std::string& User, const std::string& Password) {
  TBytes b = PackLoginData(User, Password);
  Variant v = VarArrayCreate({0, static_cast<int32_t>(b.size()) - 1}, varByte);
  TVarArrayLockGuard g(v);
  std::copy(b.begin(), b.end(), g.Bytes());
  return v;
}

bool Change(IrotDispatch& Server, const std::string& Alias, const std::string& Current, const std::string& New) {
  std::vector<Variant> args = {rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(Utf8ToWide(Alias)),
                               Packed(Alias, Current), Packed(Alias, New)};
  return Server.Invoke(DISPID_ChangeUserPassword, args, {}).AsBoolean();
}

int32_t OpenOn(IrotDispatch& Root, const std::string& Alias, const std::string& Password) {
  auto args = SessionOpenArgs(BuildLoginSecurity(Alias, Password));
  return Root.Invoke(DISPID_SessionOpen, args, SessionOpenByRef).AsInteger();
}

} // namespace

// After a few wrong passwords of an account from an address, attempts from there are not heard
// until a delay has passed, and the delay doubles with each further failure; the right password
// from another address is heard at once.
TEST(PasswordPolicy, FailedLogInsDelayTheNextAttempts) {
  TFrontServer local("pw_delay");
  std::atomic<int64_t> now{1000000};
  local.Server->Logins().Guard().SetClock([&] { return now.load(); });
  auto here = local.Server->NewRoot(false, "192.0.2.1"), there = local.Server->NewRoot(false, "192.0.2.2");
  for (int i = 0; i < 60; ++i) EXPECT_EQ(OpenOn(*here, "admin", "wrong"), SessionOpenBadUser);
  EXPECT_EQ(OpenOn(*here, "admin", "s3cret"), SessionOpenBadUser);
  EXPECT_EQ(OpenOn(*there, "admin", "s3cret"), SessionOpenOk);
  // Attempts within a delay are not heard, so they do not make it longer: 60 in a row cost a second.
  now += 999;
  EXPECT_EQ(OpenOn(*here, "admin", "s3cret"), SessionOpenBadUser);
  now += 1;
  EXPECT_EQ(OpenOn(*here, "admin", "s3cret"), SessionOpenOk);

  // The doubling, step by step: three failures are free, then 1 s, 2 s, 4 s.
  struct Step {
    int64_t Wait;     // ms the clock moves before the attempt
    const char* Password;
    int32_t Answer;
  } steps[] = {{0, "bad", SessionOpenBadUser},     {0, "bad", SessionOpenBadUser},   {0, "bad", SessionOpenBadUser},
               {0, "bad", SessionOpenBadUser},     {0, "s3cret", SessionOpenBadUser}, {999, "s3cret", SessionOpenBadUser},
               {1, "bad", SessionOpenBadUser},     {1999, "s3cret", SessionOpenBadUser}, {1, "bad", SessionOpenBadUser},
               {4000, "s3cret", SessionOpenOk},    {0, "bad", SessionOpenBadUser}};
  auto root = local.Server->NewRoot(false, "192.0.2.3");
  int k = 0;
  for (auto& s : steps) {
    SCOPED_TRACE(k++);
    now += s.Wait;
    EXPECT_EQ(OpenOn(*root, "manager", s.Password), s.Answer);
  }
}

// Over the real fronts (one loopback address) the same holds for both kinds of link.
TEST(PasswordPolicy, DelaysHoldOnBothFronts) {
  TFrontServer local("pw_fronts");
  std::atomic<int64_t> now{1000000};
  local.Server->Logins().Guard().SetClock([&] { return now.load(); });
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient c(local, web);
    const std::string alias = web ? "antalya" : "manager";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.Open(alias, "wrong"), SessionOpenBadUser);
    EXPECT_EQ(c.Open(alias, "s3cret"), SessionOpenBadUser);
    now += 2000;
    EXPECT_EQ(c.Open(alias, "s3cret"), SessionOpenOk);
  }
}

// Call 310 needs a session of the user on the link (or the restore's temporary password), counts
// its failures like log-ins, and takes no password the policy refuses.
TEST(PasswordPolicy, PasswordChangeNeedsASessionAndMeetsThePolicy) {
  TFrontServer local("pw_change", [](TAppServerOptions& O) { O.MinPasswordLength = 8; });
  std::atomic<int64_t> now{1000000};
  local.Server->Logins().Guard().SetClock([&] { return now.load(); });
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    const std::string alias = web ? "antalya" : "manager";
    TFrontClient stranger(local, web), owner(local, web);
    // Without a session the call tells nothing, right or wrong.
    EXPECT_EQ(ServerErrorOf([&] { Change(*stranger.Server, alias, "s3cret", "long-enough-1"); }), "as_SessionNotFound");
    TrotLinkData link;
    ASSERT_EQ(owner.Open(alias, "s3cret", &link), SessionOpenOk);
    struct Case {
      const char* New;
      std::string Error;
    } cases[] = {{"", "Пароль не может быть пустым"},
                 {"short", "Пароль должен содержать не менее 8 символов"},
                 {"пароль7", "Пароль должен содержать не менее 8 символов"},
                 {"пароль78", ""}};
    std::string current = "s3cret";
    for (auto& c : cases) {
      SCOPED_TRACE(c.New);
      EXPECT_EQ(ServerErrorOf([&] { EXPECT_TRUE(Change(*owner.Server, alias, current, c.New)); }), c.Error);
    }
    current = "пароль78";
    // Guessing the current password through the call is throttled like the log-in.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Change(*owner.Server, alias, "guess", "long-enough-2"));
    EXPECT_FALSE(Change(*owner.Server, alias, current, "long-enough-2"));
    now += 2000;
    EXPECT_TRUE(Change(*owner.Server, alias, current, "long-enough-2"));
    owner.Call(DISPID_SessionClose, link);
  }
}

// The stored record keeps the log-in hash the digest needs and a salted, stretched key of the
// password for the checks that get the password itself.
TEST(PasswordPolicy, TheStoredKeyIsSaltedAndStretched) {
  const std::string a = MakePasswordKey("s3cret"), b = MakePasswordKey("s3cret");
  EXPECT_NE(a, b); // salted
  EXPECT_EQ(a.rfind("pbkdf2-sha256$60000$", 0), 0u) << a;
  struct Case {
    std::string Stored, Password;
    bool Matches;
  } cases[] = {{a, "s3cret", true},        {a, "S3cret", false},   {b, "s3cret", true},
               {"", "s3cret", false},      {"pbkdf2-sha256$1$zz$00", "s3cret", false},
               {"md5$" + a, "s3cret", false}, {a.substr(0, a.size() - 2), "s3cret", false}};
  for (auto& c : cases) EXPECT_EQ(CheckPasswordKey(c.Stored, c.Password), c.Matches) << c.Stored;
  TFrontServer local("pw_key");
  auto user = local.Server->Logins().FindUser("admin");
  ASSERT_TRUE(user);
  EXPECT_TRUE(CheckPasswordKey(user->PasswordKey, "s3cret"));
  EXPECT_EQ(user->PasswordHash, MD5DigestToHex(ComputePasswordHash("admin", "s3cret")));
}

// Profile names are told only to a link that holds a session of their user.
TEST(PasswordPolicy, ProfileNamesAreNotListedBeforeTheLogIn) {
  TFrontServer local("pw_profiles");
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient owner(local, web), stranger(local, web);
    TrotLinkData link;
    ASSERT_EQ(owner.Open("admin", "s3cret", &link), SessionOpenOk);
    if (!web) owner.Call(DISPID_CreateProfile, link, {Variant(u"Мой профиль"), Variant(u"<Profile/>"), rotGuidToVariant(local.Server->Logins().FindUser("admin")->GUID)});
    auto names = [](IrotDispatch& S, const char16_t* Alias) {
      std::vector<Variant> args = {rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(Alias)};
      return VarArrayElementCount(S.Invoke(DISPID_GetUserProfileNames, args, {}));
    };
    EXPECT_EQ(names(*stranger.Server, u"admin"), 0u);
    EXPECT_EQ(names(*stranger.Server, u"nobody"), 0u);
    EXPECT_EQ(names(*owner.Server, u"admin"), 1u);
    owner.Call(DISPID_SessionClose, link);
  }
}

// A statement the database refuses is answered in the server's own words; SQLite's text stays in
// the server's log.
TEST(PasswordPolicy, DatabaseErrorsAreAnsweredInTheServersWords) {
  TFrontServer local("pw_errors");
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient c(local, web);
    TLinkedClientDataSet roles;
    ASSERT_EQ(c.Open("admin", "s3cret", &roles.Link), SessionOpenOk);
    roles.SetAppServer(c.Broker.GetServer());
    roles.SetProviderName("AS_Role_View");
    roles.Open();
    const std::string taken = roles.FieldByName("guid")->AsString();
    std::string message;
    roles.OnReconcileError = [&](TpulCustomClientDataSet*, const EReconcileError& E, TUpdateKind, TReconcileAction& Action) {
      message = E.what();
      Action = raCancel;
    };
    roles.Append();
    roles.FieldByName("id")->SetAsString(web ? "91" : "90");
    roles.FieldByName("guid")->SetAsString(taken); // the GUID is unique
    roles.FieldByName("shortname")->SetAsString("copy");
    roles.Post();
    EXPECT_EQ(roles.ApplyUpdates(-1), 1);
    EXPECT_EQ(message, "Изменение записи нарушает ограничения данных");
  }
}

// A leaked stored hash changes no password: the change call checks the password itself against
// the salted key, so the hash the digest log-in needs is no password there, on either front.
TEST(PasswordPolicy, TheStoredHashChangesNoPassword) {
  TFrontServer local("pw_hash");
  std::atomic<int64_t> now{1000000};
  local.Server->Logins().Guard().SetClock([&] { return now.load(); });
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    const std::string alias = web ? "antalya" : "manager";
    auto user = local.Server->Logins().FindUser(alias);
    ASSERT_TRUE(user);
    TFrontClient owner(local, web);
    TrotLinkData link;
    ASSERT_EQ(owner.Open(alias, "s3cret", &link), SessionOpenOk);
    EXPECT_FALSE(Change(*owner.Server, alias, user->PasswordHash, "long-enough-1"));
    now += 60000;
    EXPECT_TRUE(Change(*owner.Server, alias, "s3cret", "long-enough-1"));
    owner.Call(DISPID_SessionClose, link);
  }
}
