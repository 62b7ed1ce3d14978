/*
 * Works out which privileges a provider or call needs and tests a session against them.
 * AppServerProviderRight and AppServerCallRight turn a descriptor, or a fallback rule, into a
 * TAppServerRight; CheckAppServerRight takes that with a privilege mask, raises on refusal and
 * leaves the bit test to AppServerGranted. ReadAppServerUserRights supplies the other side: it
 * joins a user's roles from the database into one privilege list. The tests read only what the
 * session carries, never the role tables.
 */
#include "appserver/AppServerRights.h"

#include <algorithm>
#include <map>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "protocol/protDescriptors.h"
#include "runtime/pulStrUtils.h"
#include "connection/rotGuid.h"

namespace {

constexpr uint32_t Admin = AppServerRightAdministrator;

TAppServerRight R(std::string Object, uint32_t Read, uint32_t Insert, uint32_t Modify, uint32_t Delete, bool ReadOnly,
                  std::string Source) {
  TAppServerRight r;
  r.Object = std::move(Object);
  r.Read = Read;
  r.Insert = Insert;
  r.Modify = Modify;
  r.Delete = Delete;
  r.ReadOnly = ReadOnly;
  r.Source = std::move(Source);
  return r;
}

TAppServerRight FromDescriptor(const TprotRight& D) {
  TAppServerRight r = R(D.Object ? D.Object : "", D.Read, D.Insert, D.Modify, D.Delete, false, "descriptor");
  r.Document = D.Document();
  r.Owned = D.Owned();
  return r;
}

} // namespace

const TprotSecurityObject* FindAppServerSecurityObject(const std::string& Name) {
  return protSecurity::FindSecurityObject(Name);
}

// The first rule that fits wins: declaration, administrators only, lookup, read-only, then the
// default. An undeclared "Town_Lookup" matches in lower case and gets Read 0 with ReadOnly set. An
// AdminOnly lookup keeps the administrators' masks and still ends ReadOnly, because that flag is
// applied after the choice.
TAppServerRight AppServerProviderRight(const TAppServerProvider& Provider) {
  const std::string name = AsciiLowerCase(Provider.Name);
  const bool lookup = name.find("_lookup") != std::string::npos;
  const bool readOnly = Provider.ReadOnly || Provider.Tree || lookup;
  TAppServerRight r;
  if (Provider.Declared && Provider.Declared->Right.Declared()) r = FromDescriptor(Provider.Declared->Right);
  else if (Provider.AdminOnly) r = R("", Admin, Admin, Admin, Admin, false, "administration");
  // Lookups are read-only, whatever table they read.
  else if (lookup) r = R("", 0, 0, 0, 0, true, "lookup");
  else if (readOnly) r = R("", 0, 0, 0, 0, true, "read-only");
  // A provider that takes changes and declares none: every session reads it, only administrators
  // change it.
  else r = R("", 0, Admin, Admin, Admin, false, "");
  // A provider that cannot change anything never takes a change, whatever is declared.
  if (readOnly) r.ReadOnly = true;
  return r;
}

// Without a declaration the call falls to administrators, so a forgotten one closes the call
// instead of opening it. Only Read matters for a call, hence ReadOnly in both results.
TAppServerRight AppServerCallRight(const TprotCall* Descriptor) {
  if (!Descriptor || !Descriptor->Right.Declared()) return R("", Admin, 0, 0, 0, true, "");
  TAppServerRight r = FromDescriptor(Descriptor->Right);
  r.ReadOnly = true;
  return r;
}

// The order of the tests matters. The administrators' bit is refused before the empty object is
// let through, otherwise a right with no object and the Admin mask would be open to every session.
// A name that is not among the security objects is refused.
bool AppServerGranted(const TAppServerSession& Session, const std::string& Object, uint32_t Privileges) {
  if (Session.AllPrivileges) return true;
  if (Privileges & AppServerRightAdministrator) return false;
  if (Object.empty() || Privileges == 0) return true;
  const TprotSecurityObject* o = FindAppServerSecurityObject(Object);
  if (!o) return false;
  TGUID g{};
  rotTryTextToGuid(o->GUID, g);
  // All the asked bits must be held: rights 3 cover a request for 2, but not for 6, since 3 & 6 is
  // 2. The first entry for the object decides, so the list must hold one joined entry per object.
  for (auto& p : Session.Privileges)
    if (p.ObjectGUID == g) return (static_cast<uint32_t>(p.Rights) & Privileges) == Privileges;
  return false;
}

void CheckAppServerRight(const TAppServerSession* Session, const TAppServerRight& Right, uint32_t Privileges) {
  if (!Session) throw Exception("as_SessionNotFound");
  if (Session->AllPrivileges) return;
  // One of the three identities is enough, and it comes on top of the object's privileges. Owned
  // is not tested here; limiting rows to an agency is left to whoever reads them.
  if (Right.Document && !Session->Employee && !Session->PartnerId && !Session->PersonalCardId)
    throw Exception("as_AccessDenied");
  if (!AppServerGranted(*Session, Right.Object, Privileges)) throw Exception("as_AccessDenied");
}

TAppServerUserRights ReadAppServerUserRights(TAppServerDatabase& Db, int64_t UserId, const TGUID& UserGUID) {
  TAppServerUserRights out;
  const Variant id(static_cast<long long>(UserId));
  auto roles = Db.Query("SELECT MAX(r.allprivileges) FROM as_userrole u JOIN as_role r ON r.id = u.roleid WHERE u.userid = :id",
                        {{"id", id}});
  // MAX over no roles still gives one row, holding NULL, so the null test is what covers a user
  // without roles.
  out.AllPrivileges = !roles.Rows.empty() && !roles.Rows[0][0].IsNull() && roles.Rows[0][0].AsInteger() != 0;
  auto rows = Db.Query("SELECT p.objectguid, p.rights FROM as_userrole u JOIN as_roleprivilege p ON p.roleid = u.roleid "
                       "WHERE u.userid = :id ORDER BY p.objectguid",
                       {{"id", id}});
  for (auto& r : rows.Rows) {
    TGUID g{};
    if (!rotTryTextToGuid(r[0].AsString(), g)) continue;
    auto same = std::find_if(out.Privileges.begin(), out.Privileges.end(), [&](const TrotSecurityPrivilege& p) { return p.ObjectGUID == g; });
    // A role never grants the administrators' bit: all privileges are the role's own flag.
    const int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(r[1].AsInt64()) & 0x7FFFFFFFu);
    // Roles add up: one granting 1 and another granting 6 on the same object leave a single entry
    // with 7.
    if (same == out.Privileges.end()) out.Privileges.push_back({g, bits});
    else same->Rights |= bits;
  }
  // The server stores a right for every object it checks: an object no role grants is answered
  // with no privileges, so that the client's defaults never show what the server refuses.
  if (!out.AllPrivileges)
    for (const TprotSecurityObject* o : protSecurity::SecurityObjects()) {
      TGUID g{};
      if (!rotTryTextToGuid(o->GUID, g)) continue;
      // Only objects without an entry get the zero, so bits joined above are kept.
      if (std::none_of(out.Privileges.begin(), out.Privileges.end(), [&](const TrotSecurityPrivilege& p) { return p.ObjectGUID == g; }))
        out.Privileges.push_back({g, 0});
    }
  auto partner = Db.Query("SELECT partnerid, personalcardid FROM as_user WHERE id = :id", {{"id", id}});
  if (!partner.Rows.empty() && !partner.Rows[0][0].IsNull()) out.PartnerId = partner.Rows[0][0].AsInt64();
  // A card counts only while it is in work.
  if (!partner.Rows.empty() && !partner.Rows[0][1].IsNull() &&
      !Db.Query("SELECT 1 FROM vkc_personalcard WHERE Id = :c AND DocumentStatus = 2", {{"c", partner.Rows[0][1]}}).Rows.empty())
    out.PersonalCardId = partner.Rows[0][1].AsInt64();
  // Employees are matched by the user's GUID as text, not by the numeric id used above.
  out.Employee = !Db.Query("SELECT 1 FROM vkc_employee WHERE UserGUID = :guid AND Fired = 0",
                           {{"guid", Variant(rotGuidToText(UserGUID))}})
                      .Rows.empty();
  return out;
}
