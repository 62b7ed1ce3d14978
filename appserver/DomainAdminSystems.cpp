// Administration views of the server's data languages, remote systems and REST subsystems (for
// administrators only), and the lookups of remote systems and notice macros every session reads.
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"
#include "protocol/protAdmin.h"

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
      // Read by every session: its local database keeps them with the time zones, so a session
      // without them could not read its time zones either.
      DeclaredProvider(protAdmin::AS_Remoting_Lookup,
                       "SELECT guid, shortname, name, remotingclsid AS RemotingClsId, outgoingversion, active, allowincoming, "
                       "allowoutgoing FROM as_remoting ORDER BY id"),
  };
  TAppServerProvider Macros = DeclaredProvider(protAdmin::AS_NoticeMacro_LookupEx, "");
  Macros.Tree = std::make_shared<const TAppServerTreeQuery>(TAppServerTreeQuery{
      "SELECT id, guid, macroname_multilanguage, description_multilanguage, inactive AS Inactive FROM as_noticemacro "
      "ORDER BY id",
      {"guid"},
      {{"AS_NoticeEventMacro",
        "SELECT m.guid AS macroguid, e.noticeeventguid FROM as_noticeeventmacro e JOIN as_noticemacro m ON m.id = e.macroid "
        "WHERE e.macroid = :MasterId ORDER BY e.noticeeventguid",
        {}}},
      {{"guid", "VARCHAR(38)"}, {"Inactive", "BOOLEAN"}}});
  d.Providers.push_back(std::move(Macros));
  return d;
}
