// Users as the client's user columns, user boxes and the administration read them: the user
// view (search by alias and name patterns, read-only) and the session look-up, which answers from
// the caller's own session the values the client's print look-up of the same name gives.
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerSession.h"
#include "AppServerSql.h"
#include "protocol/protAdmin.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"

namespace {

// The accounts' list of the administration and the user search: password hashes never leave
// the server. Every search value is bound; an absent one matches all. "_" and "%" are LIKE's own
// wildcards.
const char* const UserViewSql = R"SQL(
SELECT u.id, u.guid, u.alias, u.name, u.active, u.name AS name_multilanguage, c.description_multilanguage,
  CASE WHEN u.internetforbidden = 0 THEN 1 ELSE 0 END AS internetaccess,
  CASE WHEN u.active = 0 THEN 1 ELSE 0 END AS disabled,
  COALESCE(c.issystem, 0) AS issystem
FROM as_user u LEFT JOIN as_user_card c ON c.userid = u.id
WHERE (:guid IS NULL OR u.guid = :guid)
  AND (:UserAlias IS NULL OR u.alias LIKE :UserAlias)
  AND (:UserName IS NULL OR u.name LIKE :UserName)
  AND (:UserDisabled IS NULL OR (u.active = 0) = (:UserDisabled <> 0))
  AND (:InternetAccess IS NULL OR (u.internetforbidden = 0) = (:InternetAccess <> 0))
ORDER BY u.id
LIMIT CASE WHEN :RowCount > 0 THEN :RowCount ELSE -1 END
)SQL";

// What every logged-in user may see of the accounts, for picking a user in the user box: who
// they are and whether the account is closed, nothing of its rights (those columns stay Null).
const char* const UserNamesSql = R"SQL(
SELECT u.id, u.guid, u.alias, u.name, NULL AS active, u.name AS name_multilanguage, c.description_multilanguage,
  NULL AS internetaccess, CASE WHEN u.active = 0 THEN 1 ELSE 0 END AS disabled, NULL AS issystem
FROM as_user u LEFT JOIN as_user_card c ON c.userid = u.id
WHERE (:guid IS NULL OR u.guid = :guid)
  AND (:UserAlias IS NULL OR u.alias LIKE :UserAlias)
  AND (:UserName IS NULL OR u.name LIKE :UserName)
  AND (:UserDisabled IS NULL OR (u.active = 0) = (:UserDisabled <> 0))
ORDER BY u.id
LIMIT CASE WHEN :RowCount > 0 THEN :RowCount ELSE -1 END
)SQL";

// One row per session value; the values are bound, never written into the text.
const char* const SessionLookupSql = R"SQL(
SELECT 'UserName' AS keyname, :username AS value
UNION ALL SELECT 'UserGUID', :userguid
UNION ALL SELECT 'Language', :language
)SQL";

Variant ReadSessionLookup(TAppServer& Server, const std::vector<TAppServerParam>&) {
  const TAppServerSessionPtr S = CurrentCallSession();
  if (!S) throw Exception("Сессия не найдена");
  const std::string Language = S->Language ? LanguageIdToCode(static_cast<TpulLanguageId>(S->Language)) : std::string();
  auto Rows = Server.Database().Query(SessionLookupSql, {{"username", Variant(S->UserName)},
                                                         {"userguid", Variant(GUIDToBracedString(S->UserGUID))},
                                                         {"language", Language.empty() ? Variant::Null() : Variant(Language)}});
  return MakeDataPacket(Rows, *Server.Catalog().FindProvider(protAdmin::AS_Session_Lookup.Name));
}

}  // namespace

TAppServerDomain UsersDomain() {
  TAppServerDomain d;
  d.Name = "Users";
  d.Schema = SqlUsers;
  d.DemoData = SqlUsersDemo;
  // The administration's list for administrators; every other user reads the names only.
  TAppServerProvider Users = DeclaredProvider(protAdmin::AS_User_View, UserViewSql);
  Users.UserSelectSQL = UserNamesSql;
  TAppServerProvider Session = DeclaredProvider(protAdmin::AS_Session_Lookup, SessionLookupSql);
  Session.Read = ReadSessionLookup;
  d.Providers = {Users, Session};
  return d;
}
