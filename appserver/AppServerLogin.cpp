/*
 * Checks log-ins and opens sessions, changes passwords and restores forgotten ones, with users,
 * nonces, restore tokens and outgoing messages kept in the server's SQLite database. CreateTables
 * has to run before the first log-in, because it also loads the horizon that the clock check
 * compares with. Open takes a request through the delay guard, the password check, the nonce store
 * and the account's restrictions before it creates a session and fills the answers. ChangePassword
 * and Open share the guard, so failures in one delay the other. A restore runs in two calls,
 * RequestRestore and then ConfirmRestore, and leaves a temporary password that both Open and
 * ChangePassword accept.
 */
#include "appserver/AppServerLogin.h"

#include <cmath>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerLanguages.h"
#include "appserver/AppServerRights.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotGuid.h"
#include "connection/rotText.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotSecurity.h"

namespace {

// Times in this code are doubles counted in days, so milliseconds are divided by this: a tolerance
// of 300000 ms becomes 300000 / 86400000, about 0.00347 days.
constexpr double MsPerDay = 86400000.0;

// Null and empty count as false and are tested first, so AsInteger only sees a real value; any
// number but 0 is true.
bool Flag(const Variant& V) { return !V.IsNull() && !V.IsEmpty() && V.AsInteger() != 0; }

// How long a restore request's token, and the temporary password it gives, may be used.
constexpr double RestoreTokenLifetimeDays = 1.0 / 24;
// Both lifetimes are in days because they are added to AppServerUtcNow: 1.0 / 24 gives the token
// one hour, and 1.0 gives the temporary password one day.
constexpr double TemporaryPasswordLifetimeDays = 1.0;

std::string UpperText(const std::string& T) { return WideToUtf8(UpperCaseUtf16(Utf8ToWide(T))); }

// The shared profile, if its row exists, comes first and is the only one sent with its text; the
// user's own profiles follow in order of name.
TrotUserProfiles UserProfiles(TAppServerDatabase& Db, int64_t UserId) {
  TrotUserProfiles out;
  auto shared = Db.Query("SELECT text FROM as_shared_profile WHERE id = 1");
  if (!shared.Rows.empty()) {
    TrotUserProfile p;
    p.ProfileGUID = AppServerSharedProfileGUID;
    p.ProfileText = VarToStr(shared.Rows[0][0]);
    out.push_back(p);
  }
  auto rows = Db.Query("SELECT guid, name, isdefault FROM as_profile WHERE userid = :user ORDER BY name",
                       {{"user", Variant(static_cast<long long>(UserId))}});
  for (auto& r : rows.Rows) {
    TrotUserProfile p;
    rotTryTextToGuid(VarToStr(r[0]), p.ProfileGUID);
    p.ProfileName = VarToStr(r[1]);
    p.ProfileFlag = Flag(r[2]); // the user's default; texts are loaded when first used
    out.push_back(p);
  }
  return out;
}

} // namespace

// Value is written only on success, as a count of days that can be compared directly with
// AppServerUtcNow.
bool ParseLoginCreated(const std::string& Text, double& Value) {
  TDateTime t;
  if (!TryXMLTextToDateTime(Text, t)) return false;
  Value = t.Value;
  return true;
}

TAppServerLogins::TAppServerLogins(TAppServer& Server) : FServer(Server) {}

// Can run at each start: existing tables, columns and state rows are left as they are. The as_user
// table must exist already, since this only adds columns to it. The database lock is held
// throughout, so no other holder of it sees a half-upgraded schema.
void TAppServerLogins::CreateTables() {
  auto& db = FServer.Database();
  std::lock_guard guard(db.Lock());
  db.ExecScript(R"SQL(
CREATE TABLE IF NOT EXISTS as_login_nonce (nonce TEXT PRIMARY KEY, expires REAL NOT NULL);
CREATE TABLE IF NOT EXISTS as_server_state (name TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS as_access_restriction (
  id INTEGER PRIMARY KEY CHECK (id = 1), active INTEGER NOT NULL DEFAULT 0, reason TEXT, begintime REAL,
  endtime REAL, timeleft INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS as_password_restore (
  userid INTEGER PRIMARY KEY, tokenhash TEXT NOT NULL DEFAULT '', tokenexpires REAL NOT NULL DEFAULT 0,
  temphash TEXT NOT NULL DEFAULT '', tempexpires REAL NOT NULL DEFAULT 0, tempkey TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS as_outbox (
  id INTEGER PRIMARY KEY, recipient TEXT NOT NULL, text TEXT NOT NULL, created REAL NOT NULL);
)SQL");
  // Columns of the users table that the log-in reads; an older database gets them added.
  auto info = db.Query("PRAGMA table_info(as_user)");
  // Column 1 of a table_info row is the column's name. The list was read before any column is
  // added, which is enough because each name is asked for once.
  auto has = [&](const std::string& Name) {
    for (auto& r : info.Rows)
      if (VarToStr(r[1]) == Name) return true;
    return false;
  };
  // SQLite adds a NOT NULL column to an existing table only with a default that is not null, so
  // each entry carries one.
  const char* columns[][2] = {{"internetforbidden", "INTEGER NOT NULL DEFAULT 0"},
                              {"mustchangepassword", "INTEGER NOT NULL DEFAULT 0"},
                              {"mayignorerestriction", "INTEGER NOT NULL DEFAULT 0"},
                              {"allprivileges", "INTEGER NOT NULL DEFAULT 0"},
                              {"contact", "TEXT NOT NULL DEFAULT ''"},
                              {"passwordkey", "TEXT NOT NULL DEFAULT ''"}};
  bool added = false;
  for (auto& c : columns)
    if (!has(c[0])) {
      db.ExecScript(std::string("ALTER TABLE as_user ADD COLUMN ") + c[0] + " " + c[1] + ";");
      added = true;
    }
  // The new columns start at 0, which would leave the administrator without rights after an
  // upgrade. It is done only when a column was really added, so later changes to that account
  // survive a restart.
  if (added) db.ExecScript("UPDATE as_user SET allprivileges = 1, mayignorerestriction = 1 WHERE alias = 'admin';");
  // CREATE TABLE IF NOT EXISTS does not touch a table that is already there, so one without
  // tempkey gets the column here.
  bool tempKey = false;
  for (auto& r : db.Query("PRAGMA table_info(as_password_restore)").Rows) tempKey = tempKey || VarToStr(r[1]) == "tempkey";
  if (!tempKey) db.ExecScript("ALTER TABLE as_password_restore ADD COLUMN tempkey TEXT NOT NULL DEFAULT '';");
  db.ExecScript("INSERT OR IGNORE INTO as_server_state (name, value) VALUES ('dataversion', 1);");
  // The horizon is stored once, when the row is first made; OR IGNORE keeps that moment on later
  // starts. Renewing it each time would refuse documents made just before a restart, although
  // their nonces are on record.
  db.Execute("INSERT OR IGNORE INTO as_server_state (name, value) VALUES ('noncehorizon', :now)",
             {{"now", Variant(AppServerUtcNow())}});
  FHorizon = db.Query("SELECT value FROM as_server_state WHERE name = 'noncehorizon'").Rows.at(0).at(0).AsDouble();
}

// The fields are read by position, so the SELECT list and the indexes below must change together.
// Closed accounts are returned too, and callers must test Active themselves. Alias comes back as
// stored, not as typed, which matters because password hashes are computed from it.
std::optional<TAppServerUser> TAppServerLogins::FindUser(const std::string& Alias) {
  auto rows = FServer.Database().Query(
      "SELECT id, guid, alias, name, passwordhash, active, internetforbidden, mustchangepassword, "
      "mayignorerestriction, allprivileges, contact, passwordkey FROM as_user WHERE upper(alias) = upper(:alias)",
      {{"alias", Variant(Alias)}});
  if (rows.Rows.empty()) return std::nullopt;
  auto& r = rows.Rows[0];
  TAppServerUser u;
  u.Id = r[0].AsInt64();
  rotTryTextToGuid(VarToStr(r[1]), u.GUID);
  u.Alias = VarToStr(r[2]);
  u.Name = VarToStr(r[3]);
  u.PasswordHash = VarToStr(r[4]);
  u.Active = Flag(r[5]);
  u.InternetForbidden = Flag(r[6]);
  u.MustChangePassword = Flag(r[7]);
  u.MayIgnoreRestriction = Flag(r[8]);
  u.AllPrivileges = Flag(r[9]);
  u.Contact = VarToStr(r[10]);
  u.PasswordKey = VarToStr(r[11]);
  return u;
}

// Stores two forms of the password: the hash, which Open checks digests against, and the key,
// which ChangePassword checks a plain password against. Both must be written together or the two
// calls would accept different passwords. Alias goes into the hash, so pass the stored spelling.
void TAppServerLogins::SetPassword(int64_t UserId, const std::string& Alias, const std::string& Password, bool MustChange) {
  FServer.Database().Execute(
      "UPDATE as_user SET passwordhash = :hash, passwordkey = :key, mustchangepassword = :must WHERE id = :id",
      {{"hash", Variant(MD5DigestToHex(ComputePasswordHash(Alias, Password)))},
       {"key", Variant(MakePasswordKey(Password))},
       {"must", Variant(MustChange ? 1 : 0)},
       {"id", Variant(static_cast<long long>(UserId))}});
  // Removing the row ends a temporary password and any token still waiting for confirmation.
  FServer.Database().Execute("DELETE FROM as_password_restore WHERE userid = :id", {{"id", Variant(static_cast<long long>(UserId))}});
}

// Only the active flag decides whether there is a restriction; the begin and end times are passed
// on for information, with 0 for one that is not set.
Variant TAppServerLogins::CurrentRestriction() {
  auto rows = FServer.Database().Query(
      "SELECT reason, begintime, endtime, timeleft FROM as_access_restriction WHERE id = 1 AND active <> 0");
  if (rows.Rows.empty()) return Variant::Null();
  auto& r = rows.Rows[0];
  TrotRestrictedAccessInfo info;
  info.ServerName = FServer.Options().ServerName;
  info.DatabaseName = FServer.Options().DatabaseName;
  Variant reason;
  SetMLText(reason, LanguageCodeToId("RUS"), Utf8ToWide(VarToStr(r[0])));
  info.Reason = reason;
  info.BeginTime = r[1].IsNull() ? 0 : r[1].AsDouble();
  info.EndTime = r[2].IsNull() ? 0 : r[2].AsDouble();
  info.TimeLeft = r[3].AsInteger();
  info.RestrictionTime = AppServerUtcNow();
  return WriteRestrictedAccessInfo(info);
}

// Employees are matched by the text form of the GUID, so vkc_employee must hold it just as
// rotGuidToText writes it.
bool TAppServerLogins::EmployeeFired(const TGUID& UserGUID) {
  auto rows = FServer.Database().Query("SELECT Fired FROM vkc_employee WHERE UserGUID = :guid",
                                       {{"guid", Variant(rotGuidToText(UserGUID))}});
  return !rows.Rows.empty() && Flag(rows.Rows[0][0]);
}

// The comparison and the update happen under one lock, so of two calls at once only one gets true.
// For a session opened without a restriction, the first call with Restricted true returns true, a
// second returns false, and a later call with false returns true again.
bool TAppServerLogins::RestrictionChanged(TAppServerSession& Session, bool Restricted) {
  std::lock_guard guard(FLock);
  if (Session.RestrictionSeen == Restricted) return false;
  Session.RestrictionSeen = Restricted;
  return true;
}

// The tolerance works both ways, for clocks that are ahead or behind, and its limit is included.
// As an example for the horizon, one set at 12:00:00.0004 still admits a document from that same
// millisecond, written as 12:00:00.000, because the comparison starts at 11:59:59.9994.
bool LoginCreatedInTime(double Created, double Now, double Tolerance, double Horizon) {
  // A document's creation time is written in whole milliseconds, so one made in the millisecond the
  // horizon was set reads as just before it: the horizon is compared a millisecond early.
  return std::abs(Now - Created) <= Tolerance && Created >= Horizon - 1.0 / MsPerDay;
}

// On false, Answer holds the code to return; on true it is left alone and the nonce is used up.
bool TAppServerLogins::TakeNonce(const std::string& Nonce, double Created, int32_t& Answer) {
  auto& db = FServer.Database();
  double now = AppServerUtcNow();
  double tolerance = static_cast<double>(FServer.Options().ClockToleranceMs) / MsPerDay;
  if (!LoginCreatedInTime(Created, now, tolerance, FHorizon)) {
    Answer = SessionOpenBadClock;
    return false;
  }
  // Held over the clean-up, the lookup and the insert, so the same nonce cannot be found absent by
  // two calls and accepted twice.
  std::lock_guard guard(db.Lock());
  // Rows may go once they expire, because the clock check refuses the document by then. With a
  // tolerance of 5 minutes, a document created at 12:00 keeps its row until 12:05, and after 12:05
  // it fails the check above.
  db.Execute("DELETE FROM as_login_nonce WHERE expires < :now", {{"now", Variant(now)}});
  // Kept until the document could no longer be accepted, across restarts of the server.
  if (!db.Query("SELECT 1 FROM as_login_nonce WHERE nonce = :nonce", {{"nonce", Variant(Nonce)}}).Rows.empty()) {
    Answer = SessionOpenBadUser;
    return false;
  }
  db.Execute("INSERT INTO as_login_nonce (nonce, expires) VALUES (:nonce, :expires)",
             {{"nonce", Variant(Nonce)}, {"expires", Variant(Created + tolerance)}});
  return true;
}

// Works by position on the call's arguments: 0 security document, 1 database, 2 wish to pass a
// restriction, 3 language, 5 client information, 6 timeout; 3 and 7 to 14 are answered. The order
// of the checks matters: reasons such as a closed account or a restriction are given only after
// the password and nonce have been accepted.
int32_t TAppServerLogins::Open(TAppServerCall& Call) {
  auto& args = Call.Args;
  // The answers are reset before any check, so an early return leaves no stale values. The
  // server's time is given even on refusal, which lets a client compare clocks after
  // SessionOpenBadClock.
  args[7] = Variant::Null();
  args[8] = Variant(TDateTime(AppServerUtcNow()));
  for (size_t i = 9; i < 15; ++i) args[i] = Variant::Null();
  const std::string security = args[0].IsNull() || args[0].IsEmpty() ? std::string() : args[0].AsString();
  std::string alias, nonce, createdText;
  try {
    ReadLoginSecurity(security, alias, nonce, createdText);
  } catch (const std::exception&) {
    return SessionOpenBadUser; // no security document
  }
  TGUID database{};
  // A missing database or a null GUID is accepted and leads to the one database served here; a
  // value that cannot be read as a GUID is refused as unknown.
  if (!args[1].IsNull() && !args[1].IsEmpty() && !rotVariantToGuid(args[1], database)) return SessionOpenUnknownDatabase;
  if (!(database == GUID_NULL) && !(database == AppServerDemoDatabaseGUID)) return SessionOpenUnknownDatabase;

  // While a delay after failed attempts runs, no attempt of the account at this address (or of
  // the address) is heard: it is answered as a wrong password, right or not.
  if (!FGuard.MayTry(alias, Call.Address)) return SessionOpenBadUser;
  auto user = FindUser(alias);
  std::string checkedAlias;
  // Only a digest of the stored hash is taken: a plain or hashed password document is refused.
  // A temporary password from a restore request also logs in, and must then be changed.
  if (!user || nonce.empty()) {
    // An unknown alias gets the same answer and counts as a failure just like a wrong password.
    FGuard.Failed(alias, Call.Address);
    return SessionOpenBadUser;
  }
  if (!VerifyLoginSecurity(security, user->PasswordHash, checkedAlias)) {
    // Tried only after the user's own password failed. An empty hash means that no temporary
    // password is valid, so it must be ruled out before verifying.
    std::string temporary = TemporaryHash(user->Id);
    if (temporary.empty() || !VerifyLoginSecurity(security, temporary, checkedAlias)) {
      FGuard.Failed(alias, Call.Address);
      return SessionOpenBadUser;
    }
    // Set only on this local copy, not in the table; it decides the answer at the end.
    user->MustChangePassword = true;
  }
  double created = 0;
  if (!ParseLoginCreated(createdText, created)) return SessionOpenBadUser;
  int32_t answer = SessionOpenOk;
  {
    // The nonce is taken only after the password was verified, so failed attempts add no rows.
    // FLock is taken first and the database lock inside TakeNonce; taking them in the opposite
    // order elsewhere could deadlock.
    std::lock_guard guard(FLock);
    if (!TakeNonce(nonce, created, answer)) return answer;
  }
  // Reported after the nonce check, so a repeated document does not count as a success with the
  // guard.
  FGuard.Succeeded(alias, Call.Address);
  // An employee who left may not log in any more than a closed account (told, like it, only to
  // the right password).
  if (!user->Active || EmployeeFired(user->GUID)) return SessionOpenClosed;
  if (user->InternetForbidden && Call.Internet) return SessionOpenInternetForbidden;
  Variant restriction = CurrentRestriction();
  // Answered even to a user who may pass the restriction. Passing needs both the caller's wish in
  // argument 2 and the user's right.
  args[7] = restriction;
  if (!restriction.IsNull() && !(args[2].AsBoolean() && user->MayIgnoreRestriction)) return SessionOpenRestricted;

  TrotClientInfo client;
  // Client information that is malformed does not stop the log-in.
  try {
    if (VarIsArray(args[5])) ReadClientInfo(args[5], client);
  } catch (const ErotInterchangeError&) {
  }
  int32_t language = args[3].IsNull() || args[3].IsEmpty() ? 0 : args[3].AsInteger();
  // A language the server does not offer is replaced by Russian, and the one chosen is answered in
  // argument 3.
  if (!IsAppServerLanguage(language)) language = static_cast<int32_t>(LanguageCodeToId("RUS"));
  // A client can shorten the session timeout but not lengthen it: with 600000 on the server, a
  // wish for 60000 gives 60000, and one for 900000 stays at 600000. Zero and negative wishes are
  // ignored.
  int64_t timeout = FServer.Options().SessionTimeoutMs;
  if (!args[6].IsNull() && !args[6].IsEmpty() && args[6].AsInteger() > 0)
    timeout = std::min<int64_t>(timeout, args[6].AsInteger());

  const TAppServerUserRights rights = ReadAppServerUserRights(FServer.Database(), user->Id, user->GUID);
  // Either source is enough: the flag in the users table or the rights read for the user.
  const bool all = user->AllPrivileges || rights.AllPrivileges;
  TAppServerSession fields;
  fields.Privileges = rights.Privileges;
  fields.PartnerId = rights.PartnerId;
  fields.PersonalCardId = rights.PersonalCardId;
  fields.Employee = rights.Employee;
  fields.UserId = user->Id;
  fields.UserGUID = user->GUID;
  fields.Alias = user->Alias;
  fields.UserName = user->Name;
  fields.AllPrivileges = all;
  fields.Internet = Call.Internet;
  fields.Address = Call.Address;
  fields.Link = Call.LinkSessions;
  fields.DatabaseGUID = AppServerDemoDatabaseGUID;
  fields.Language = language;
  fields.Client = client;
  fields.TimeoutMs = timeout;
  fields.RestrictionSeen = !restriction.IsNull();
  // The fields are moved into the new session, so do not read them after this; the id, GUID and
  // opening time are taken from the session returned.
  auto session = FServer.Sessions().Create(std::move(fields), FServer.Options().MaxSessionsPerUser,
                                           FServer.Options().MaxSessionsPerAddress);

  TrotSessionInfo info;
  info.SessionId = session->Id;
  info.SessionGUID = session->GUID;
  info.Database.DatabaseId = 1;
  info.Database.DatabaseGUID = AppServerDemoDatabaseGUID;
  info.Database.DatabaseVersion = 1;
  info.Database.DatabaseName = FServer.Options().DatabaseName;
  info.Database.DatabaseServer = "sqlite";
  info.Database.Subsystems = FServer.Catalog().Subsystems();
  info.User.UserGUID = user->GUID;
  Variant name;
  SetMLText(name, LanguageCodeToId("RUS"), Utf8ToWide(user->Name));
  info.User.UserName = name;
  info.User.UserData = Variant::Null();
  info.User.AllPrivileges = all;
  info.UserLanguage = language;
  info.SessionTime = session->OpenTime;

  TrotServerInfo server;
  server.ServerName = FServer.Options().ServerName;
  server.ServerUserName = "appserver";
  server.ServerTime = info.SessionTime;
  auto v = FServer.Options().Version;
  server.ServerVersion = {v.Major, v.Minor, v.Release, v.Build};
  server.ServerOSName = "Linux";

  args[3] = Variant(static_cast<int>(language));
  args[8] = Variant(TDateTime(AppServerUtcNow()));
  args[9] = WriteServerInfo(server);
  args[10] = WriteSessionInfo(info);
  // A user with all privileges gets an empty list, since the session information already carries
  // the AllPrivileges flag.
  args[11] = WriteSecurityPrivileges(all ? TrotSecurityPrivileges{} : rights.Privileges);
  args[12] = WriteUserProfiles(UserProfiles(FServer.Database(), user->Id));
  args[13] = Variant::Null();
  args[14] = AppServerLanguageList();
  // The session is open in both cases. A user who must change the password needs it, because
  // ChangePassword accepts the user's own password only over a link that holds a session.
  return user->MustChangePassword ? SessionOpenChangePassword : SessionOpenOk;
}

// Returns the message to show. An empty password is refused even when MinLength is 0.
std::string PasswordPolicyRefusal(const std::string& Password, size_t MinLength) {
  if (Password.empty()) return "Пароль не может быть пустым";
  size_t characters = 0;
  // Counts characters rather than bytes by skipping UTF-8 continuation bytes, which have the form
  // 10xxxxxx. "Пароль" takes 12 bytes but counts as 6, so it fails a minimum of 8.
  for (unsigned char c : Password) characters += (c & 0xC0) != 0x80;
  if (characters < MinLength) return "Пароль должен содержать не менее " + std::to_string(MinLength) + " символов";
  return {};
}

// Returns false when the credentials are not accepted, and raises when they are right but the link
// has no session of the user or the new password breaks the policy.
bool TAppServerLogins::ChangePassword(TAppServerCall& Call, const std::string& Alias, const Variant& Current,
                                      const Variant& New) {
  // Accepts only a one-dimensional byte array and turns an unpacking error into false, so
  // malformed input is an ordinary refusal.
  auto unpack = [](const Variant& V, std::string& User, std::string& Password) {
    if (V.VarType() != (varArray | varByte) || VarArrayDimCount(V) != 1) return false;
    auto* data = static_cast<const uint8_t*>(VarArrayData(V));
    TBytes bytes(data, data + VarArrayElementCount(V));
    try {
      UnpackLoginData(bytes, User, Password);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  };
  std::string currentUser, currentPassword, newUser, newPassword;
  if (!unpack(Current, currentUser, currentPassword) || !unpack(New, newUser, newPassword)) return false;
  if (!FGuard.MayTry(Alias, Call.Address)) return false;
  auto user = FindUser(Alias);
  // Both packed credentials must name this account, in any case of letters.
  if (!user || !user->Active || UpperText(currentUser) != UpperText(user->Alias) ||
      UpperText(newUser) != UpperText(user->Alias)) {
    FGuard.Failed(Alias, Call.Address);
    return false;
  }
  // The password itself came: it is checked against the stretched key (the log-in hash only where
  // an older database has no key yet).
  auto matches = [&](const std::string& Key, const std::string& Hash) {
    if (!Key.empty()) return CheckPasswordKey(Key, currentPassword);
    return !Hash.empty() && MD5DigestToHex(ComputePasswordHash(user->Alias, currentPassword)) == Hash;
  };
  const bool own = matches(user->PasswordKey, user->PasswordHash);
  // Looked up only when the user's own password did not match, so temporary is true just when the
  // restore's password was the one given.
  const bool temporary = !own && matches(TemporaryKey(user->Id), TemporaryHash(user->Id));
  if (!own && !temporary) {
    FGuard.Failed(Alias, Call.Address);
    return false;
  }
  // Without the restore's temporary password only a link that holds a session of the user may
  // change it: the current password alone is no licence to ask (and learn) what it is.
  if (!temporary && !(Call.LinkSessions && Call.LinkSessions->Has(user->Id))) throw Exception("as_SessionNotFound");
  // The policy is applied after the current password has been proved, so its message reaches only
  // a caller who knew it.
  const std::string refusal = PasswordPolicyRefusal(newPassword, FServer.Options().MinPasswordLength);
  if (!refusal.empty()) throw Exception(refusal);
  FGuard.Succeeded(Alias, Call.Address);
  // Passing false also clears the duty to change the password, and the restore row goes with it,
  // so the temporary password stops working.
  SetPassword(user->Id, user->Alias, newPassword, false);
  return true;
}

bool TAppServerLogins::RequestRestore(TAppServerCall& Call) {
  auto& args = Call.Args;
  // Arguments: database, alias, contact (by ref), two texts, two values, two texts and a number
  // (by ref, answered), language.
  auto user = FindUser(VarToStr(args[1]));
  std::string contact = VarToStr(args[2]);
  for (size_t i = 3; i <= 9; ++i) args[i] = Variant();
  // An account without a contact cannot be restored; without that test, an empty contact in the
  // request would match it.
  if (!user || !user->Active || user->Contact.empty() || UpperText(contact) != UpperText(user->Contact)) return false;
  // A one-time token that the confirmation must bring back; the server keeps only its hash.
  uint8_t raw[16];
  SystemRandomBytes(raw, sizeof raw);
  std::string token = EncodeBase64(raw, sizeof raw);
  double now = AppServerUtcNow();
  // There is one row per user, so a new request replaces the earlier token. The temporary
  // password's columns are not touched, and one already sent stays valid.
  FServer.Database().Execute(
      "INSERT INTO as_password_restore (userid, tokenhash, tokenexpires) VALUES (:user, :hash, :expires) "
      "ON CONFLICT (userid) DO UPDATE SET tokenhash = :hash, tokenexpires = :expires",
      {{"user", Variant(static_cast<long long>(user->Id))},
       {"hash", Variant(MD5DigestToHex(MD5Buffer(token.data(), token.size())))},
       {"expires", Variant(now + RestoreTokenLifetimeDays)}});
  args[3] = Variant(Utf8ToWide(user->Alias));
  args[4] = Variant(u"");
  // The plain token goes back in argument 5, where ConfirmRestore expects it.
  args[5] = Variant(Utf8ToWide(token));
  args[6] = Variant(TDateTime(now));
  args[7] = Variant(u"");
  args[8] = Variant(u"");
  args[9] = Variant(static_cast<int16_t>(0));
  return true;
}

bool TAppServerLogins::ConfirmRestore(TAppServerCall& Call) {
  auto& args = Call.Args;
  auto user = FindUser(VarToStr(args[1]));
  if (!user || !user->Active || user->Contact.empty() || UpperText(VarToStr(args[2])) != UpperText(user->Contact)) return false;
  std::string token = VarToStr(args[5]);
  auto& db = FServer.Database();
  // Covers the check of the token and its removal below, so two confirmations at once cannot both
  // use it.
  std::lock_guard guard(db.Lock());
  const Variant id(static_cast<long long>(user->Id));
  auto rows = db.Query("SELECT tokenhash, tokenexpires FROM as_password_restore WHERE userid = :user", {{"user", id}});
  // An empty hash means the token was already used. A token is still good at the exact moment it
  // expires.
  if (rows.Rows.empty() || VarToStr(rows.Rows[0][0]).empty() || rows.Rows[0][1].AsDouble() < AppServerUtcNow() ||
      VarToStr(rows.Rows[0][0]) != MD5DigestToHex(MD5Buffer(token.data(), token.size())))
    return false;
  // The temporary password works beside the user's own until one of them is changed, so that a
  // stranger who knows the contact cannot lock the user out.
  uint8_t raw[9];
  SystemRandomBytes(raw, sizeof raw);
  // Nine bytes divide evenly into groups of three, so the password is 12 Base64 characters without
  // padding.
  std::string temporary = EncodeBase64(raw, sizeof raw);
  // Clearing tokenhash makes the token work once. The hash serves the log-in and the key serves
  // ChangePassword, as with the user's own password.
  db.Execute("UPDATE as_password_restore SET tokenhash = '', temphash = :hash, tempkey = :key, tempexpires = :expires "
             "WHERE userid = :user",
             {{"hash", Variant(MD5DigestToHex(ComputePasswordHash(user->Alias, temporary)))},
              {"key", Variant(MakePasswordKey(temporary))},
              {"expires", Variant(AppServerUtcNow() + TemporaryPasswordLifetimeDays)},
              {"user", id}});
  db.Execute("INSERT INTO as_outbox (recipient, text, created) VALUES (:to, :text, :now)",
             {{"to", Variant(user->Contact)}, {"text", Variant("Временный пароль: " + temporary)},
              {"now", Variant(AppServerUtcNow())}});
  return true;
}

// A row that only RequestRestore has written has an empty temphash and is left out, so a request
// alone gives no password.
std::string TAppServerLogins::TemporaryHash(int64_t UserId) {
  auto rows = FServer.Database().Query(
      "SELECT temphash FROM as_password_restore WHERE userid = :user AND tempexpires >= :now AND temphash <> ''",
      {{"user", Variant(static_cast<long long>(UserId))}, {"now", Variant(AppServerUtcNow())}});
  return rows.Rows.empty() ? std::string() : VarToStr(rows.Rows[0][0]);
}

// Filters on temphash, not tempkey: a row may have a hash but no key, and then the empty result
// makes ChangePassword fall back to the hash.
std::string TAppServerLogins::TemporaryKey(int64_t UserId) {
  auto rows = FServer.Database().Query(
      "SELECT tempkey FROM as_password_restore WHERE userid = :user AND tempexpires >= :now AND temphash <> ''",
      {{"user", Variant(static_cast<long long>(UserId))}, {"now", Variant(AppServerUtcNow())}});
  return rows.Rows.empty() ? std::string() : VarToStr(rows.Rows[0][0]);
}
