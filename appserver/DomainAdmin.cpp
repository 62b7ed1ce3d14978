// Administration views: user accounts, roles, time zones, scheduled jobs, the objects whose
// changes are logged and the change log itself. Every provider is for administrators only (its
// descriptor says so).
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"
#include "protocol/protAdmin.h"

TAppServerDomain AdminDomain() {
  TAppServerDomain d;
  d.Name = "Admin";
  d.Schema = SqlAdmin;
  d.DemoData = SqlAdminDemo;
  using namespace protAdmin;
  d.Providers = {
      // The user accounts' list is the users domain's "AS_User_View".
      DeclaredProvider(AS_Role_View, "SELECT id, guid, shortname, name_multilanguage, externalowned FROM as_role ORDER BY id"),
      DeclaredProvider(AS_Timezone_View,
                       "SELECT id, guid, name_multilanguage, utcoffset, hasdst FROM as_timezone ORDER BY utcoffset, id"),
      DeclaredProvider(AS_Job_View, "SELECT id, name, schedule, active FROM as_schedjob ORDER BY id"),
      DeclaredProvider(AS_LogObject_View, "SELECT objectname, enabled FROM as_translog ORDER BY objectname"),
      DeclaredProvider(AS_TransactionLog_View,
                       "SELECT id, objectname, recordkey, operation, changetime, username, changes, "
                       "CASE operation WHEN 1 THEN 'Добавление' WHEN 2 THEN 'Изменение' ELSE 'Удаление' END AS operationname "
                       "FROM as_changelog "
                       "WHERE (:objectname IS NULL OR objectname = :objectname) AND (:recordkey IS NULL OR recordkey = :recordkey) "
                       "ORDER BY id"),
  };
  // The time-zone reference every session reads (orders' local times to UTC): a zone is keyed by
  // its GUID, its bias counts as the zone records do (UTC = local time + bias), its
  // daylight-saving rules nested by their first year.
  TAppServerProvider Zones = DeclaredProvider(AS_Timezone_LookupEx, "");
  Zones.Tree = std::make_shared<const TAppServerTreeQuery>(TAppServerTreeQuery{
      "SELECT id, '' || guid AS guid, name_multilanguage, -utcoffset AS bias, 0 AS Inactive FROM as_timezone "
      "ORDER BY utcoffset, id",
      {"guid"},
      {{"as_timezonedst",
        "SELECT beginyear, standarddate, standardmonth, standardweek, standardday, standardtime, standardbias, "
        "daylightdate, daylightmonth, daylightweek, daylightday, daylighttime, daylightbias FROM as_timezonedst "
        "WHERE timezoneid = :MasterId ORDER BY beginyear",
        {}}},
      {{"guid", "VARCHAR(38)"}, {"bias", "INTEGER"}, {"Inactive", "BOOLEAN"}}});
  d.Providers.push_back(std::move(Zones));
  return d;
}
