// The rights model's tables and the demo's roles, privileges and users (see AppServerRights.h);
// registered after the domains whose users and employees it names.
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"

TAppServerDomain RightsDomain() {
  TAppServerDomain d;
  d.Name = "Rights";
  d.Schema = SqlRights;
  d.DemoData = SqlRightsDemo;
  return d;
}
