// Administration views of the server's data languages, remote systems and REST subsystems. Every
// provider is for administrators only.
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"

TAppServerDomain AdminSystemsDomain() {
  TAppServerDomain d;
  d.Name = "AdminSystems";
  d.Schema = SqlAdminSystems;
  d.DemoData = SqlAdminSystemsDemo;
  auto admin = [](TAppServerProvider p) {
    p.AdminOnly = true;
    return p;
  };
  d.Providers = {
      admin({"AS_Language_View", "as_language",
             "SELECT id, guid, code, name_multilanguage, active FROM as_language ORDER BY id", {"id"}, false}),
      admin({"AS_Remoting_View", "as_remoting",
             "SELECT id, guid, shortname, name, active, allowincoming, allowoutgoing FROM as_remoting ORDER BY id", {"id"},
             false}),
      admin({"AS_RESTTarget_View", "as_resttarget", "SELECT id, guid, name, url, active FROM as_resttarget ORDER BY id",
             {"id"}, false}),
  };
  return d;
}
