#include "appserver/AppServerRights.h"

#include <algorithm>
#include <map>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "runtime/pulStrUtils.h"
#include "connection/rotGuid.h"

namespace {

constexpr uint32_t View = AppServerRightView, Edit = AppServerRightEdit, Add = AppServerRightAdd,
                   Delete = AppServerRightDelete, Admin = AppServerRightAdministrator;

// The objects: the framework's administration objects and the tourism module's price view carry
// the GUIDs the client declares; the order book, person and reference-book objects are the
// stand-in's own until the client's modules declare theirs.
const std::vector<TAppServerSecurityObject> Objects = {
    {"aeUser", "{AB3BD7B1-52CC-461C-8A91-5243AC5AED5A}", "Пользователи"},
    {"aeRole", "{4D8508D5-7A51-46B3-8601-07C717BB9C3D}", "Роли"},
    {"aeTimezone", "{4E54B19C-C3DA-4184-B98B-7041B7527E3C}", "Часовые пояса"},
    {"aeJob", "{40DBEB42-E45D-48D2-8819-24D853E3C181}", "Задания"},
    {"asLogObject", "{843DF32B-58EC-4149-AA77-FBF21A67284D}", "Изменение списка журналируемых объектов"},
    {"asLogView", "{3116E562-350F-48E9-B3A1-5F4D390327C0}", "Просмотр журнала изменений"},
    {"asChangeReportTemplate", "{0FC161B4-8281-4EE1-BC18-197E2AEBEC39}", "Изменение шаблонов отчетов"},
    {"asChangePassword", "{D8436888-2734-4584-B783-AD1B8FB6F1BB}", "Пользователь может изменять пароль"},
    {"asoPriceView", "{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}", "Просмотр стоимости"},
    {"adOrderBook", "{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E01}", "Заявки"},
    {"adPerson", "{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E02}", "Физические лица"},
    {"adReferenceBook", "{7C1D2E30-5A41-4B6F-9E80-1A2B3C4D5E03}", "Изменение справочников"},
};

TAppServerRight R(std::string Object, uint32_t Read, uint32_t Insert, uint32_t Modify, uint32_t Delete, bool ReadOnly = false,
                  bool Document = false, bool Owned = false) {
  TAppServerRight r;
  r.Object = std::move(Object);
  r.Read = Read;
  r.Insert = Insert;
  r.Modify = Modify;
  r.Delete = Delete;
  r.ReadOnly = ReadOnly;
  r.Document = Document;
  r.Owned = Owned;
  return r;
}
TAppServerRight ReadOnlyOf(std::string Object, uint32_t Read, bool Document = false, bool Owned = false) {
  return R(std::move(Object), Read, 0, 0, 0, true, Document, Owned);
}

// ---- the rights table: every provider and call that needs more than a session ------------------
const std::map<std::string, TAppServerRight>& ProviderTable() {
  static const std::map<std::string, TAppServerRight> Table = {
      // Order books: the tour operator's employees by their roles; agency users their own agency's.
      {"vko_orderbook_edit", R("adOrderBook", View, Add, Edit, Delete, false, true, true)},
      {"vko_orderbookcomment_edit", R("adOrderBook", View, Edit, Edit, Edit, false, true, true)},
      {"vko_orderbookhistory_loaddetailex", ReadOnlyOf("adOrderBook", View, true, true)},
      {"vko_orderbookhistoryparam_load", ReadOnlyOf("adOrderBook", View, true, true)},
      {"vko_orderbook_bankaccount_load", ReadOnlyOf("adOrderBook", View, true, true)},
      {"vko_orderbook_tariffload", ReadOnlyOf("adOrderBook", View, true, true)},
      {"vko_orderbook_touragencycontactload", ReadOnlyOf("adOrderBook", View, true)},
      // Who signs a book's invoices and with which print form: what printing a book's invoice reads.
      {"vkc_printrequisites_load", ReadOnlyOf("adOrderBook", View)},
      // Persons with their passports, phones and e-mails.
      {"vkc_personsearch_view", ReadOnlyOf("adPerson", View, true)},
      // Reference books every session reads and the reference-book editors change.
      {"vkc_hotel_view", R("adReferenceBook", 0, Add, Edit, Delete)},
      // Administration (every other session reads the user names only: the provider's reduced query).
      {"as_user_view", R("aeUser", View, Add, Edit, Delete)},
      {"as_role_view", R("aeRole", View, Add, Edit, Delete)},
      {"as_timezone_view", R("aeTimezone", View, Add, Edit, Delete)},
      {"as_job_view", R("aeJob", View, Add, Edit, Delete)},
      {"as_logobject_view", ReadOnlyOf("asLogObject", View)},
      {"as_transactionlog_view", ReadOnlyOf("asLogView", View)},
      {"as_session_lookup", ReadOnlyOf("", 0)},
  };
  return Table;
}

// Calls by module ("" the session's root object) and dispatch identifier. Calls that take no
// session (the log-in and what its dialog asks before it) are declared as needing nothing.
const std::map<std::pair<std::string, int32_t>, TAppServerRight>& CallTable() {
  static const std::map<std::pair<std::string, int32_t>, TAppServerRight> Table = [] {
    std::map<std::pair<std::string, int32_t>, TAppServerRight> t;
    auto any = ReadOnlyOf("", 0);
    // The session: log-in, close, ping, lists, clock, passwords, profiles of one's own, locks, sync.
    for (int32_t id : {302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 317, 319, 320, 333, 336,
                       338, 339, 340})
      t[{"", id}] = any;
    t[{"", 318}] = ReadOnlyOf("", Admin);                      // the profile every user shares
    t[{"", 337}] = ReadOnlyOf("asLogObject", View);            // the change log's switch
    // The print store: every session reads it; its forms are changed with the template right.
    t[{"", 323}] = any;
    t[{"", 324}] = any;
    for (int32_t id = 325; id <= 332; ++id) t[{"", id}] = ReadOnlyOf("asChangeReportTemplate", View);
    // The order book module: prices, balances, comment read times, e-voucher gateways.
    for (int32_t id : {302, 318, 355, 356}) t[{"orderbook", id}] = ReadOnlyOf("adOrderBook", View, true);
    t[{"orderbook", 309}] = ReadOnlyOf("adOrderBook", Edit, true);
    t[{"orderbook", 310}] = any; // the customer's environment document
    // The tourism common module: person ids, access rules, rates, welcome page, promo actions.
    for (int32_t id : {302, 303, 306, 308, 315}) t[{"vkccommonremotedata", id}] = any;
    return t;
  }();
  return Table;
}

std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

} // namespace

const std::vector<TAppServerSecurityObject>& AppServerSecurityObjects() { return Objects; }

const TAppServerSecurityObject* FindAppServerSecurityObject(const std::string& Name) {
  for (auto& o : Objects)
    if (AnsiSameText(o.Name, Name)) return &o;
  return nullptr;
}

TAppServerRight AppServerProviderRight(const TAppServerProvider& Provider) {
  const std::string name = Lower(Provider.Name);
  auto it = ProviderTable().find(name);
  TAppServerRight r;
  if (it != ProviderTable().end()) {
    r = it->second;
    r.Source = Provider.Name;
  } else if (Provider.AdminOnly) {
    r = R("", Admin, Admin, Admin, Admin);
    r.Source = "administration";
  } else if (name.find("_lookup") != std::string::npos) {
    // Lookups are read-only, whatever table they read.
    r = ReadOnlyOf("", 0);
    r.Source = "lookup";
  } else if (Provider.ReadOnly || Provider.Tree) {
    r = ReadOnlyOf("", 0);
    r.Source = "read-only";
  } else {
    // A provider that takes changes and is not in the table: every session reads it, only
    // administrators change it.
    r = R("", 0, Admin, Admin, Admin);
    r.Source = "";
  }
  // A provider that cannot change anything never takes a change, whatever is declared.
  if (Provider.ReadOnly || Provider.Tree || name.find("_lookup") != std::string::npos) r.ReadOnly = true;
  return r;
}

TAppServerRight AppServerCallRight(const std::string& Module, int32_t DispID) {
  auto it = CallTable().find({Lower(Module), DispID});
  if (it == CallTable().end()) return ReadOnlyOf("", Admin);
  TAppServerRight r = it->second;
  r.Source = (Module.empty() ? std::string("session") : Module) + " " + std::to_string(DispID);
  return r;
}

bool AppServerGranted(const TAppServerSession& Session, const std::string& Object, uint32_t Privileges) {
  if (Session.AllPrivileges) return true;
  if (Privileges & AppServerRightAdministrator) return false;
  if (Object.empty() || Privileges == 0) return true;
  const TAppServerSecurityObject* o = FindAppServerSecurityObject(Object);
  if (!o) return false;
  TGUID g{};
  rotTryTextToGuid(o->GUID, g);
  for (auto& p : Session.Privileges)
    if (p.ObjectGUID == g) return (static_cast<uint32_t>(p.Rights) & Privileges) == Privileges;
  return false;
}

void CheckAppServerRight(const TAppServerSession* Session, const TAppServerRight& Right, uint32_t Privileges) {
  if (!Session) throw Exception("as_SessionNotFound");
  if (Session->AllPrivileges) return;
  if (Right.Document && !Session->Employee && !Session->PartnerId) throw Exception("as_AccessDenied");
  if (!AppServerGranted(*Session, Right.Object, Privileges)) throw Exception("as_AccessDenied");
}

TAppServerUserRights ReadAppServerUserRights(TAppServerDatabase& Db, int64_t UserId, const TGUID& UserGUID) {
  TAppServerUserRights out;
  const Variant id(static_cast<long long>(UserId));
  auto roles = Db.Query("SELECT MAX(r.allprivileges) FROM as_userrole u JOIN as_role r ON r.id = u.roleid WHERE u.userid = :id",
                        {{"id", id}});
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
    if (same == out.Privileges.end()) out.Privileges.push_back({g, bits});
    else same->Rights |= bits;
  }
  auto partner = Db.Query("SELECT partnerid FROM as_user WHERE id = :id", {{"id", id}});
  if (!partner.Rows.empty() && !partner.Rows[0][0].IsNull()) out.PartnerId = partner.Rows[0][0].AsInt64();
  out.Employee = !Db.Query("SELECT 1 FROM vkc_employee WHERE UserGUID = :guid AND Fired = 0",
                           {{"guid", Variant(rotGuidToText(UserGUID))}})
                      .Rows.empty();
  return out;
}
