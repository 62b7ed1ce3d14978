// The session calls of the stand-in: log-in and close, ping, the lists the log-in dialog shows,
// the server's clock, passwords, user profiles and the transaction-log switch.
#include <cstdio>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerLanguages.h"
#include "protocol/protSession.h"
#include "runtime/pulCodePage.h"
#include "connection/rotGuid.h"

namespace {

using K = TAppServerCallKind;

// int64_t is a plain long on some platforms; the cast fixes which Variant constructor is used.
Variant Id(int64_t V) { return Variant(static_cast<long long>(V)); }

// Raises on a value that does not convert, so the handlers below never query with a half-read
// GUID.
TGUID Guid(const Variant& V) {
  TGUID g{};
  if (!rotVariantToGuid(V, g)) throw Exception("Неверное значение параметра");
  return g;
}

[[noreturn]] void AccessDenied() { throw Exception("as_AccessDenied"); }

// A profile of the session's user; raises when the GUID names none of them.
void CheckOwnProfile(TAppServer& Server, const TAppServerSession& S, const TGUID& Profile) {
  // GUID and owner are tested in one query, so another user's profile and one that does not exist
  // give the same error.
  if (Server.Database()
          .Query("SELECT 1 FROM as_profile WHERE guid = :guid AND userid = :user",
                 {{"guid", Variant(rotGuidToText(Profile))}, {"user", Id(S.UserId)}})
          .Rows.empty())
    throw Exception("as_ProfileNotFound");
}

Variant LoadProfile(TAppServerCall& C) {
  TGUID g = Guid(C.Args[1]);
  auto& db = C.Server.Database();
  // The shared profile has a fixed GUID and a table of its own, so it is tested before the search
  // among the user's rows. While nobody has saved it, the answer is an empty text, not an error.
  if (g == AppServerSharedProfileGUID) {
    auto rows = db.Query("SELECT text FROM as_shared_profile WHERE id = 1");
    return Variant(Utf8ToWide(rows.Rows.empty() ? std::string() : VarToStr(rows.Rows[0][0])));
  }
  // The owner is part of the condition, which is why this handler does without CheckOwnProfile.
  auto rows = db.Query("SELECT text FROM as_profile WHERE guid = :guid AND userid = :user",
                       {{"guid", Variant(rotGuidToText(g))}, {"user", Id(C.Session->UserId)}});
  if (rows.Rows.empty()) throw Exception("as_ProfileNotFound");
  return Variant(Utf8ToWide(VarToStr(rows.Rows[0][0])));
}

Variant SaveProfile(TAppServerCall& C) {
  TGUID g = Guid(C.Args[1]);
  // Must come before the UPDATE, whose condition names the GUID alone: this check is all that
  // keeps a user out of other users' profiles. The shared profile's GUID gets no special treatment
  // here; SaveSharedProfile writes that text.
  CheckOwnProfile(C.Server, *C.Session, g);
  C.Server.Database().Execute("UPDATE as_profile SET name = :name, text = :text WHERE guid = :guid",
                              {{"name", Variant(VarToStr(C.Args[2]))}, {"text", Variant(VarToStr(C.Args[3]))},
                               {"guid", Variant(rotGuidToText(g))}});
  return Variant();
}

Variant CreateProfile(TAppServerCall& C) {
  // The user's GUID the client sends must be the session's own.
  if (!(Guid(C.Args[3]) == C.Session->UserGUID)) AccessDenied();
  // The server draws the GUID and returns it, and the client uses it in later profile calls. The
  // row is filed under the session's user id and starts with isdefault 0, so creating a profile
  // leaves the current default in place.
  TGUID g = rotNewGuid();
  C.Server.Database().Execute(
      "INSERT INTO as_profile (guid, userid, name, text, isdefault) VALUES (:guid, :user, :name, :text, 0)",
      {{"guid", Variant(rotGuidToText(g))}, {"user", Id(C.Session->UserId)}, {"name", Variant(VarToStr(C.Args[1]))},
       {"text", Variant(VarToStr(C.Args[2]))}});
  return rotGuidToVariant(g);
}

Variant DeleteProfile(TAppServerCall& C) {
  TGUID g = Guid(C.Args[1]);
  // The DELETE below goes by GUID alone, so the ownership test has to pass first.
  CheckOwnProfile(C.Server, *C.Session, g);
  C.Server.Database().Execute("DELETE FROM as_profile WHERE guid = :guid", {{"guid", Variant(rotGuidToText(g))}});
  return Variant();
}

Variant SetDefaultProfile(TAppServerCall& C) {
  TGUID g = Guid(C.Args[1]);
  // Without this check a GUID that is not the user's would match no row below, and the update
  // would clear the default flag on all of the user's profiles.
  CheckOwnProfile(C.Server, *C.Session, g);
  auto& db = C.Server.Database();
  std::lock_guard guard(db.Lock());
  // One statement sets and clears: the comparison gives 1 for the chosen profile and 0 for the
  // user's others. With profiles A, B and C, choosing B writes 0, 1, 0, so two defaults cannot
  // remain.
  db.Execute("UPDATE as_profile SET isdefault = (guid = :guid) WHERE userid = :user",
             {{"guid", Variant(rotGuidToText(g))}, {"user", Id(C.Session->UserId)}});
  return Variant();
}

Variant SaveSharedProfile(TAppServerCall& C) {
  // Every user reads the shared profile; only an administrator writes it (the rights table).
  C.Server.Database().Execute(
      "INSERT INTO as_shared_profile (id, text) VALUES (1, :text) ON CONFLICT (id) DO UPDATE SET text = :text",
      {{"text", Variant(VarToStr(C.Args[1]))}});
  return Variant();
}

Variant UserProfileNames(TAppServerCall& C) {
  // The result may be null for an unknown name. That case, a link without sessions and a link
  // without a session of this user all end in the same empty list, so the answer does not tell
  // them apart.
  auto user = C.Server.Logins().FindUser(VarToStr(C.Args[1]));
  std::vector<Variant> list;
  // A user's profile names are the user's: only a link that holds a session of that user learns
  // them (before the log-in nobody does, and nobody learns which aliases exist).
  if (user && C.LinkSessions && C.LinkSessions->Has(user->Id)) {
    auto rows = C.Server.Database().Query("SELECT guid, name FROM as_profile WHERE userid = :user ORDER BY name",
                                          {{"user", Id(user->Id)}});
    // Each item is a pair of GUID and name, in name order; the stored UTF-8 name is widened for
    // the client.
    for (auto& r : rows.Rows) {
      TGUID g{};
      rotTryTextToGuid(VarToStr(r[0]), g);
      list.push_back(VarArrayOf({rotGuidToVariant(g), Variant(Utf8ToWide(VarToStr(r[1])))}));
    }
  }
  return VarArrayOf(list);
}

// The logged object: a provider is kept under the catalogue's spelling of its name, which the
// saves write the log under.
std::string LogObjectName(TAppServerCall& C) {
  const std::string Name = VarToStr(C.Args[1]);
  // A name the catalogue does not know is kept as the client sent it. Reading and setting the
  // switch both go through here, so they agree on the key.
  const TAppServerProvider* P = C.Server.Catalog().FindProvider(Name);
  return P ? P->Name : Name;
}

Variant IsTransactionLogEnabled(TAppServerCall& C) {
  auto rows = C.Server.Database().Query("SELECT enabled FROM as_translog WHERE objectname = :name",
                                        {{"name", Variant(LogObjectName(C))}});
  // An object without a row counts as switched off, so the table needs rows only for objects that
  // were set at some time.
  return Variant(!rows.Rows.empty() && rows.Rows[0][0].AsInteger() != 0);
}

Variant SetTransactionLogEnabled(TAppServerCall& C) {
  // Arguments: object name, flag, the caller's value, enabled (the right is the rights table's).
  C.Server.Database().Execute(
      "INSERT INTO as_translog (objectname, enabled) VALUES (:name, :enabled) "
      "ON CONFLICT (objectname) DO UPDATE SET enabled = :enabled",
      {{"name", Variant(LogObjectName(C))}, {"enabled", Variant(C.Args[4].AsBoolean() ? 1 : 0)}});
  return Variant();
}

} // namespace

// Binds each session call's descriptor to its handler. Short answers are written in place;
// password work goes to the logins object, and profile and log calls to the functions above.
// Handlers read their own arguments from index 1 on, so a change in a call's argument order must
// be made in its handler too.
void RegisterSessionCalls(TAppServerCalls& Calls) {
  Calls.Register(protSession::SessionOpen, [](TAppServerCall& C) {
                   // The login's result is both the answer and the traced code, so a refusal such
                   // as SessionOpenBadUser reaches the client as a number, not as an exception.
                   // The trace line carries the code but no user name.
                   const int Code = static_cast<int>(C.Server.Logins().Open(C));
                   if (C.Server.Options().TraceSessions)
                     std::fprintf(stderr, "appserver: call 305 answered %d%s\n", Code, Code == SessionOpenOk ? ", session opened" : "");
                   return Variant(Code);
                 });
  Calls.Register(protSession::SessionClose, [](TAppServerCall& C) {
    if (C.Server.Options().TraceSessions) std::fprintf(stderr, "appserver: call 306 closes a session\n");
    // Close also runs the end handlers, so whatever is tied to the session is released before the
    // call is answered.
    C.Server.Sessions().Close(C.Session->Id);
    return Variant();
  });
  // The handler has nothing to return: the server time that goes with a ping is added to the link
  // data by AnswerLinkData.
  Calls.Register(protSession::Ping, [](TAppServerCall&) { return Variant(); });
  Calls.Register(protSession::GetLanguages, [](TAppServerCall&) { return AppServerLanguageList(); });
  Calls.Register(protSession::GetConnectionContext, [](TAppServerCall& C) {
    return Variant(Utf8ToWide(C.Server.Options().ConnectionContext));
  });
  Calls.Register(protSession::GetDatabases, [](TAppServerCall& C) {
    // The demo database, and one that this server knows but has not activated (no GUID).
    return VarArrayOf({VarArrayOf({rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(Utf8ToWide(C.Server.Options().DatabaseName))}),
                       VarArrayOf({rotGuidToVariant(GUID_NULL), Variant(u"Архив")})});
  });
  Calls.Register(protSession::GetUserProfileNames, UserProfileNames);
  Calls.Register(protSession::GetServerTime, [](TAppServerCall&) { return Variant(TDateTime(AppServerUtcNow())); });
  // The user name is turned into text here, while the two password arguments are handed on as the
  // variants received.
  Calls.Register(protSession::ChangeUserPassword, [](TAppServerCall& C) {
    return Variant(C.Server.Logins().ChangePassword(C, VarToStr(C.Args[1]), C.Args[2], C.Args[3]));
  });
  Calls.Register(protSession::RequestPasswordRestore, [](TAppServerCall& C) { return Variant(C.Server.Logins().RequestRestore(C)); });
  Calls.Register(protSession::RestorePassword, [](TAppServerCall& C) { return Variant(C.Server.Logins().ConfirmRestore(C)); });
  Calls.Register(protSession::LoadProfile, LoadProfile);
  Calls.Register(protSession::SaveProfile, SaveProfile);
  Calls.Register(protSession::CreateProfile, CreateProfile);
  Calls.Register(protSession::DeleteProfile, DeleteProfile);
  Calls.Register(protSession::SetDefaultProfile, SetDefaultProfile);
  Calls.Register(protSession::SaveSharedProfile, SaveSharedProfile);
  Calls.Register(protSession::IsTransactionLogEnabled, IsTransactionLogEnabled);
  Calls.Register(protSession::SetTransactionLogEnabled, SetTransactionLogEnabled);
}

void CreateSessionTables(TAppServerDatabase& Db) {
  // IF NOT EXISTS lets this run on a database that already has the tables and keeps their rows,
  // but a column added here would not appear in an existing table. The keys carry rules the
  // handlers rely on: the ON CONFLICT clauses need the primary keys on id and objectname, the
  // CHECK holds the shared profile to one row, and the unique guid makes an UPDATE or DELETE by
  // GUID touch one profile at most.
  Db.ExecScript(R"SQL(
CREATE TABLE IF NOT EXISTS as_profile (
  guid TEXT PRIMARY KEY, userid INTEGER NOT NULL, name TEXT NOT NULL, text TEXT NOT NULL DEFAULT '',
  isdefault INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS as_shared_profile (id INTEGER PRIMARY KEY CHECK (id = 1), text TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS as_translog (objectname TEXT PRIMARY KEY, enabled INTEGER NOT NULL DEFAULT 0);
)SQL");
}
