/*
 * Drives a client session against a test application server through log-in, clock differences,
 * password change, pings, loss and reconnection, record locks and stored profiles, and checks the
 * number words read from language tables. A server test starts a server, gives its port to a
 * client, queues names and passwords in Logins and opens the session. The test session takes the
 * queued log-ins in turn and records errors, dialogs and lock texts for the test to compare. The
 * local clock hook and the language tables are shared by the whole program, so a test that depends
 * on them sets them itself.
 */
#include <gtest/gtest.h>
#include "testkit/pulThrownText.h"

#include <atomic>
#include <thread>

#include "testkit/SessionTestKit.h"
#include "framework/garDBClient.h"
#include "framework/garLanguageManager.h"
#include "framework/garProfileManager.h"
#include "session/garServerLanguages.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulInWords.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulXmlValues.h"

namespace {

// Shifts the client's local clock for as long as the object lives; a positive value puts it ahead
// of real time.
struct TSkew {
  explicit TSkew(int64_t Ms) {
    // The clock value is in days and a day has 86400000 ms, so 30 minutes, 1800000 ms, add about
    // 0.0208. The time is read anew at each call, so the shifted clock keeps running.
    TgarDsnapSessionData::LocalClockHook() = [Ms] { return NowUTC().Value + static_cast<double>(Ms) / 86400000.0; };
  }
  // Without this the shift would leak into the tests that follow.
  ~TSkew() { TgarDsnapSessionData::LocalClockHook() = nullptr; }
};

} // namespace

TEST(DsnapSession, LogsInWithTheRightPassword) {
  TTestServer server("good");
  TClient client(server.Port);
  auto& s = client.Session();
  std::vector<Variant> noArgs;
  // A call before Open must fail with a clear text and not try to log in by itself.
  EXPECT_EQ(What([&] { s.CallServer(DISPID_rotPing, noArgs, {}); }),
            "Соединение с сервером приложений не установлено");
  s.Logins = {{"admin", "s3cret"}};
  client.App.Session->Open();
  ASSERT_TRUE(s.IsOpen());
  EXPECT_EQ(s.LoginCalls, 1);
  EXPECT_TRUE(s.GetActive());
  EXPECT_EQ(s.SessionInfo().Database.DatabaseGUID, AppServerDemoDatabaseGUID);
  // The framework knows the user, the languages are the server's, numbers speak them.
  auto* common = client.App.Session->Find<TgarCommonSessionData>();
  EXPECT_EQ(WideToUtf8(GetMLText(common->ApplicationFramework()->UserName, LanguageCodeToId("RUS"))), "Администратор");
  EXPECT_EQ(TgarLanguageManager::AvailableLanguages().size(), 2u);
  EXPECT_EQ(s.Language(), s.SessionInfo().UserLanguage);
  // The words come from the server's language table, so this fails if the log-in did not load it.
  EXPECT_EQ(NumberToWords(LanguageCodeToId("RUS"), TpulGrammaticalGender::Male, 21), "двадцать один");
  EXPECT_EQ(server.Server->Sessions().Count(), 1u);
  client.App.Session->Close();
  EXPECT_FALSE(s.IsOpen());
  EXPECT_FALSE(s.IsConnected());
  // Closing must end the session on the server as well, not just drop the connection.
  EXPECT_EQ(server.Server->Sessions().Count(), 0u);
}

TEST(DsnapSession, ThreeWrongPasswordsEndTheStart) {
  TTestServer server("wrong");
  TClient client(server.Port);
  auto& s = client.Session();
  // The fourth pair is right on purpose: if the limit of three did not hold, the session would
  // open with it.
  s.Logins = {{"admin", "a"}, {"admin", "b"}, {"admin", "c"}, {"admin", "s3cret"}};
  EXPECT_THROW(client.App.Session->Open(), EAbort);
  EXPECT_EQ(s.OpenErrors, (std::vector<int32_t>{-1, -1, -1}));
  EXPECT_EQ(s.LoginCalls, 3);
  EXPECT_FALSE(s.IsOpen());
}

TEST(DsnapSession, RestrictionAnswersDoNotCountAsTries) {
  TTestServer server("restricted");
  server.Restrict(true);
  TClient client(server.Port);
  auto& s = client.Session();
  // Wrong, then the restriction (the user works on), then wrong, then right: in.
  s.Logins = {{"admin", "a"}, {"admin", "s3cret"}, {"admin", "b"}, {"admin", "s3cret"}};
  client.App.Session->Open();
  EXPECT_TRUE(s.IsOpen());
  // Only the wrong passwords are reported as open errors; the restriction goes through its own
  // call, counted in RestrictedCalls.
  EXPECT_EQ(s.OpenErrors, (std::vector<int32_t>{-1, -1}));
  EXPECT_GE(s.RestrictedCalls, 1);
}

TEST(DsnapSession, WorkingOnDespiteARestrictionCarriesTheFlag) {
  TTestServer server("ignore");
  server.Restrict(true);
  server.AddUser("clerk", "pw");
  {
    // The inner block destroys this client before the next is made, as a program can hold only one
    // application object.
    TClient client(server.Port);
    auto& s = client.Session();
    s.Logins = {{"admin", "s3cret"}};
    client.App.Session->Open();
    EXPECT_TRUE(s.IsOpen());
    // The second call carried the flag, without a second log-in.
    EXPECT_EQ(s.LoginCalls, 1);
    EXPECT_EQ(s.RestrictedCalls, 1);
  }
  // A user who may not ignore it is told so and the start ends.
  TClient client(server.Port);
  auto& s = client.Session();
  s.Logins = {{"clerk", "pw"}};
  EXPECT_THROW(client.App.Session->Open(), EAbort);
  // The refusal has its own code, -4, and ends the start at once, unlike -1, after which another
  // log-in is asked for.
  EXPECT_EQ(s.OpenErrors, (std::vector<int32_t>{-4}));
}

TEST(DsnapSession, ARefusedClockIsWorkedAround) {
  // Half an hour ahead is corrected without a question; two hours behind brings up one dialog.
  // Both cost a second log-in.
  struct Case {
    int64_t Skew;
    size_t Dialogs;
  } cases[] = {{30 * 60000, 0}, {-2 * 3600000, 1}};
  for (auto& c : cases) {
    TTestServer server("clock");
    TClient client(server.Port);
    auto& s = client.Session();
    TSkew skew(c.Skew);
    // The server refuses the clock once; the log-in is asked again and then taken.
    s.Logins = {{"admin", "s3cret"}, {"admin", "s3cret"}};
    client.App.Session->Open();
    EXPECT_TRUE(s.IsOpen()) << c.Skew;
    EXPECT_EQ(s.ClockDialogs.size(), c.Dialogs) << c.Skew;
    EXPECT_EQ(s.LoginCalls, 2);
    // What the session sends and compares now follows the server.
    EXPECT_NEAR(static_cast<double>(s.ServerClockOffset()), static_cast<double>(c.Skew), 5000);
    // The shifted clock is still 1800000 or 7200000 ms away from real time, so the check can pass
    // only by allowing for the offset the session has remembered.
    s.SetAllowedClockDifference(300000);
    EXPECT_TRUE(s.CheckClock(NowUTC().Value, TgarDsnapSessionData::LocalUTCNow()));
  }
}

TEST(DsnapSession, CancelledClockDialogEndsTheStart) {
  TTestServer server("clockno");
  TClient client(server.Port);
  auto& s = client.Session();
  TSkew skew(2 * 3600000);
  s.ClockAnswer = false;
  // The second log-in is left queued, so the abort comes from the answer to the dialog and not
  // from running out of log-ins.
  s.Logins = {{"admin", "s3cret"}, {"admin", "s3cret"}};
  EXPECT_THROW(client.App.Session->Open(), EAbort);
}

TEST(DsnapSession, PasswordToChangeThenIn) {
  TTestServer server("change");
  server.AddUser("fresh", "temp", "mustchangepassword = 1");
  TClient client(server.Port);
  auto& s = client.Session();
  // The user logs in with the temporary password; the session then changes it to NewPassword and
  // keeps the new one as its own.
  s.Logins = {{"fresh", "temp"}};
  s.NewPassword = "own-password";
  client.App.Session->Open();
  EXPECT_TRUE(s.IsOpen());
  EXPECT_EQ(s.Password(), "own-password");
  EXPECT_EQ(server.Server->Logins().FindUser("fresh")->MustChangePassword, false);
}

TEST(DsnapSession, PingKeepsTheSessionPastItsTimeOut) {
  // The server's time-outs run on the test's clock, which steps on between pings: a loaded
  // machine may make a ping late, but never a step of the clock long.
  std::atomic<double> now{AppServerUtcNow()};
  std::atomic<int> answers{0};
  TTestServer server("ping", 700);
  server.Server->Sessions().SetClock([&] { return now.load(); });
  server.Server->Sessions().AddAnswerHandler([&](TAppServerSession&, std::vector<TrotReceivedMessage>&) { ++answers; });
  TClient client(server.Port);
  auto& s = client.Session();
  s.PingInterval = 50;
  s.Logins = {{"admin", "s3cret"}};
  client.App.Session->Open();
  // Four steps of 500 ms make 2000 ms. One step stays under the 700 ms time-out, but two without a
  // ping between them make 1000 ms and would end the session.
  for (int i = 0; i < 4; ++i) {
    now = now + 500 / 86400000.0;
    // Two more answers: the second call surely reached the server after the step.
    const int seen = answers;
    ASSERT_TRUE(ServeUntil([&] { return answers >= seen + 2; }, 60000));
  }
  // Two seconds of the server's clock, near three time-outs, have passed.
  std::vector<Variant> args = {Variant(u"vkc_Tariff"), Variant(false)};
  // An ordinary call needs a living session, so its success shows that the pings renewed it.
  EXPECT_NO_THROW(s.CallServer(DISPID_rotIsTransactionLogEnabled, args, {}));
  EXPECT_TRUE(client.App.Shown.empty());
}

TEST(DsnapSession, ALostSessionIsToldAndANewLogInWorks) {
  TTestServer server("lost");
  TClient client(server.Port);
  auto& s = client.Session();
  // Short intervals, so that the loss is noticed soon after the restart.
  s.PingInterval = 100;
  s.PingRetryInterval = 50;
  s.Logins = {{"admin", "s3cret"}, {"admin", "s3cret"}};
  client.App.Session->Open();
  // An edit made before the loss.
  TgarCustomClientDataSet hotels;
  hotels.SetConnectionBroker(&s.GetConnection());
  hotels.SetProviderName("vkc_Hotel_View");
  hotels.Open();
  hotels.Edit();
  hotels.FieldByName("name")->SetAsString("Звезда после перезапуска");
  hotels.Post();

  // The restarted server no longer knows the client's session, and the next ping that gets through
  // is told so.
  server.Stop();
  server.Start();
  ASSERT_TRUE(ServeUntil([&] { return !s.IsOpen(); }, 60000));
  bool told = false;
  // Other messages may have been shown as well, so the text is searched for in all of them.
  for (auto& m : client.App.Shown) told = told || m.find("Сеанс клиента не зарегистрирован") != std::string::npos;
  EXPECT_TRUE(told);
  // Uses the second queued log-in.
  s.Reconnect();
  ASSERT_TRUE(s.IsOpen());
  // The edit was kept in the dataset on the client, so it outlives the lost session and is sent
  // through the new one; 0 means no record failed.
  EXPECT_EQ(hotels.ApplyUpdates(0), 0);
  // A second dataset reads the row from the server, since hotels would show its own edited copy in
  // any case.
  TgarCustomClientDataSet check;
  check.SetConnectionBroker(&s.GetConnection());
  check.SetProviderName("vkc_Hotel_View");
  check.Open();
  EXPECT_EQ(check.FieldByName("name")->AsString(), "Звезда после перезапуска");
}

TEST(DsnapSession, ALockOfOneSessionIsRefusedToAnotherWithItsHolder) {
  TTestServer server("locks");
  server.AddUser("other", "pw");
  TClient client(server.Port);
  auto& a = client.Session();
  a.Logins = {{"admin", "s3cret"}};
  client.App.Session->Open();
  TgarCustomClientSession second(&client.App, true);
  // The session data is there as soon as the session is made, so the log-in can be set before
  // Open.
  auto& b = *second.Find<TTestSession>();
  b.Logins = {{"other", "pw"}};
  second.Open();
  std::string key = FormatNamedValueKey("vkc_Tariff", Variant(7));
  TGUID lockA{}, lockB{};
  ASSERT_TRUE(a.LockRecords(key, true, lockA, "Тариф 7"));
  EXPECT_FALSE(IsNullGUID(lockA));
  b.BlockedRetries = 1;
  EXPECT_FALSE(b.LockRecords(key, false, lockB, "Тариф 7"));
  // One retry means two attempts, and each one leaves its own text.
  ASSERT_EQ(b.BlockedTexts.size(), 2u); // asked again after the retry
  EXPECT_EQ(b.BlockedTexts[0].substr(0, b.BlockedTexts[0].find("\r\n")), "Документ 'Тариф 7' блокирован.");
  EXPECT_NE(b.BlockedTexts[0].find("  Монопольно блокирован пользователем Администратор ("), std::string::npos);
  // A refused lock must leave the GUID null, so the caller has nothing to release.
  EXPECT_TRUE(IsNullGUID(lockB));
  a.ReleaseLocks(lockA);
  EXPECT_TRUE(b.LockRecords(key, false, lockB, "Тариф 7"));
  // Keys: the held ones are reported, the others handed out.
  Variant lockable;
  TrotBlockedInfo blocked;
  // The second session now holds key 7, even though not exclusively, so of 7 and 8 only 8 is
  // handed out and 7 ends up in blocked.
  EXPECT_EQ(a.LockKeys("vkc_Tariff", VarArrayOf({Variant(7), Variant(8)}), lockable, blocked, "vko_OrderBook_GetLockKeys",
                       rotNewGuid()),
            1);
  EXPECT_EQ(VarArrayGet(lockable, {0}).AsInteger(), 8);
  EXPECT_EQ(blocked.size(), 1u);
  second.Close();
}

TEST(DsnapSession, ProfilesAndLanguagesRoundTrip) {
  TTestServer server("profiles");
  {
    TClient client(server.Port);
    auto& s = client.Session();
    s.Logins = {{"admin", "s3cret"}};
    client.App.Session->Open();
    auto* profiles = client.App.Session->Find<TgarCommonSessionData>()->ProfileManager();
    // Changes the profile in memory only; nothing is stored until SaveUserProfile.
    WriteXMLInteger(profiles->FindSection("TMyFrame", true), "Left", "", 10, false);
    profiles->SaveUserProfile(); // the changed none profile becomes "Профиль 1" on the server
    EXPECT_EQ(profiles->GetCount(), 2);
    TgarGUIDList names;
    s.GetUserProfileNames("admin", names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Name, "Профиль 1");
    TgarLanguageList languages;
    s.GetServerLanguages(languages);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[1].Name, "English");
    client.App.Session->Close();
  }
  TClient client(server.Port);
  auto& s = client.Session();
  s.Logins = {{"admin", "s3cret"}};
  client.App.Session->Open();
  auto* profiles = client.App.Session->Find<TgarCommonSessionData>()->ProfileManager();
  ASSERT_EQ(profiles->GetCount(), 2);
  EXPECT_EQ(profiles->CurrentIndex(), 1); // the user's default
  // This client has written nothing, so the 10 can only have come from the server.
  EXPECT_EQ(ReadXMLInteger(profiles->FindSection("TMyFrame", false), "Left", "", false, 0), 10);
}

TEST(DsnapSession, FormatsBlockedInfo) {
  TrotBlockedInfo info(1);
  info[0].Resource = "vkc_Tariff:7";
  TrotBlockerInfo a, b;
  a.Exclusive = true;
  a.UserName = "Иванов";
  a.ComputerName = "pc1";
  a.ApplicationName = "voyadesk";
  b.UserName = "Петров";
  b.ComputerName = "pc2";
  b.ApplicationName = "voyadesk";
  info[0].Blockers = {a, b};
  // The kind of object sets the first word and its ending: "Папка ... блокирована" here, "Документ
  // ... блокирован" for a document. Each blocker gets its own line, and only the exclusive one is
  // marked "Монопольно".
  EXPECT_EQ(TgarDsnapSessionData::FormatBlockedInfo(info, "Папка 1", bmkFolder),
            "Папка 'Папка 1' блокирована.\r\nОбъект блокировки 'vkc_Tariff:7': \r\n"
            "  Монопольно блокирован пользователем Иванов (pc1, voyadesk)\r\n  Блокирован пользователем Петров (pc2, voyadesk)");
  // With nothing blocked there is no heading either.
  EXPECT_EQ(TgarDsnapSessionData::FormatBlockedInfo({}, "x", bmkDocument), "");
}

TEST(DsnapSession, NumberWordsTakeTheirSlots) {
  TTestServer server("words");
  TClient client(server.Port);
  auto& s = client.Session();
  auto item = [](int64_t N, const char* W, int Gender = -1) {
    // The number travels as two 32-bit halves, low first; 1000000 becomes 1000000 and 0. The same
    // word fills all three forms, so the tests see no change of ending.
    std::vector<Variant> v = {Variant(static_cast<int>(static_cast<uint32_t>(N))), Variant(static_cast<int>(N >> 32)),
                              Variant(Utf8ToWide(W)), Variant(Utf8ToWide(W)), Variant(Utf8ToWide(W))};
    // The gender is an optional sixth element; without it the item has five.
    if (Gender >= 0) v.push_back(Variant(Gender));
    return VarArrayOf(v);
  };
  Variant words = VarArrayOf({item(3, "три"), item(95, "тысяча"), item(1000000, "миллион", 0), item(40, "сорок")});
  Variant list = VarArrayOf({VarArrayOf({Variant(static_cast<int>(LanguageCodeToId("TST"))), Variant(u"Test"),
                                         Variant(0), Variant(0), words})});
  s.ReadLanguages(list);
  // 95 lands on the thousands (log base 1000 rounds to 1), a million on the millions.
  EXPECT_EQ(NumberToWords(LanguageCodeToId("TST"), TpulGrammaticalGender::Male, 3043), "три тысяча сорок три");
  // 3000000 is 3 times a million, so the word for 3 is followed by the million's word and the
  // empty lower groups add nothing.
  EXPECT_EQ(NumberToWords(LanguageCodeToId("TST"), TpulGrammaticalGender::Male, 3000000), "три миллион");
}

TEST(DsnapSession, AThousandsGenderBeyondTheThreeIsRefusedAndChangesNothing) {
  const Variant Tst(static_cast<int>(LanguageCodeToId("TST"))), Tsu(static_cast<int>(LanguageCodeToId("TSU")));
  auto item = [](int N, const char16_t* W, int Gender) {
    return VarArrayOf({Variant(N), Variant(0), Variant(W), Variant(W), Variant(W), Variant(Gender)});
  };
  // The language code also fills the two number fields after the name, as this test does not look
  // at them.
  auto language = [&](const Variant& Code, int Gender) {
    return VarArrayOf({Code, Variant(u"Test"), Code, Code, VarArrayOf({item(3, u"три", 0), item(1000, u"тысяча", Gender)})});
  };
  auto codes = [] {
    std::vector<TpulLanguageId> Codes;
    for (const TgarAvailableLanguage& L : TgarLanguageManager::AvailableLanguages()) Codes.push_back(L.Code);
    return Codes;
  };
  // Genders 0 to 2 are taken, and an empty Refusal means that nothing was thrown. Both -1 and 255
  // are tried because they would be the same value once cut to a byte, and each must be reported
  // as it was sent.
  struct Case {
    int Gender;
    const char* Refusal;
  } Cases[] = {{0, ""}, {1, ""}, {2, ""},
               {3, "Язык 'TST': недопустимый род числительного 1000: 3"},
               {-1, "Язык 'TST': недопустимый род числительного 1000: -1"},
               {255, "Язык 'TST': недопустимый род числительного 1000: 255"}};
  for (const Case& C : Cases) {
    // Puts the table back to TST alone before each case, since a successful read replaces the
    // whole list and the case before may have left TSU in it.
    ReadServerLanguages(VarArrayOf({language(Tst, 0)}));
    // A damaged item after a sound language: neither is taken, the words stay as they were.
    EXPECT_EQ(What([&] { ReadServerLanguages(VarArrayOf({language(Tsu, 0), language(Tst, C.Gender)})); }), C.Refusal)
        << C.Gender;
    if (*C.Refusal) {
      // TSU was sound and came first, yet it must be missing: the list is checked as a whole
      // before any of it takes effect.
      EXPECT_EQ(codes(), std::vector<TpulLanguageId>{LanguageCodeToId("TST")}) << C.Gender;
    } else {
      EXPECT_EQ(codes(), (std::vector<TpulLanguageId>{LanguageCodeToId("TSU"), LanguageCodeToId("TST")})) << C.Gender;
    }
    // Holds either way: after a refusal the old words remain, and after a success the new table
    // has the same ones.
    EXPECT_EQ(NumberToWords(LanguageCodeToId("TST"), TpulGrammaticalGender::Male, 3000), "три тысяча") << C.Gender;
  }
}
