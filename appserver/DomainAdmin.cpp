// Administration views: user accounts, roles, time zones, scheduled jobs, the objects whose
// changes are logged and the change log itself. Every provider is for administrators only.
#include "AppServerCatalog.h"
#include "AppServerSql.h"

TAppServerDomain AdminDomain() {
  TAppServerDomain d;
  d.Name = "Admin";
  d.Schema = SqlAdmin;
  d.DemoData = SqlAdminDemo;
  auto admin = [](TAppServerProvider p) {
    p.AdminOnly = true;
    return p;
  };
  d.Providers = {
      // The user accounts' list is the users domain's "AS_User_View".
      admin({"AS_Role_View", "as_role", "SELECT id, guid, shortname, name_multilanguage, externalowned FROM as_role ORDER BY id",
             {"id"}, false}),
      admin({"AS_Timezone_View", "as_timezone",
             "SELECT id, guid, name_multilanguage, utcoffset, hasdst FROM as_timezone ORDER BY utcoffset, id", {"id"}, false}),
      admin({"AS_Job_View", "as_schedjob", "SELECT id, name, schedule, active FROM as_schedjob ORDER BY id", {"id"}, false}),
      // Switched through the session's call, not by saves.
      admin({"AS_LogObject_View", "as_translog", "SELECT objectname, enabled FROM as_translog ORDER BY objectname",
             {"objectname"}, true}),
      // The log of one object (objectname), of one record of it (recordkey too), or all of it.
      admin({"AS_TransactionLog_View", "as_changelog",
             "SELECT id, objectname, recordkey, operation, changetime, username, changes, "
             "CASE operation WHEN 1 THEN 'Добавление' WHEN 2 THEN 'Изменение' ELSE 'Удаление' END AS operationname "
             "FROM as_changelog "
             "WHERE (:objectname IS NULL OR objectname = :objectname) AND (:recordkey IS NULL OR recordkey = :recordkey) "
             "ORDER BY id",
             {"id"}, true}),
  };
  return d;
}
