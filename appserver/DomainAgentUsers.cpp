// The user accounts an agency tunes itself ("zepReferenceBookRemoteData"): those of its touragency
// contract, its subagency card or its personal card, with their roles and what the agency keeps of
// each (vko_user: whose account, the contact person, may tune users, may pay). Only a user of that
// contract or card who may tune users reads or changes them; a new account gets the agency kind's
// role only and belongs to the caller's own contract or card whatever the delta says; passwords
// never leave the server; every value is bound.
#include <mutex>
#include <string>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerLogin.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainTourism.h"
#include "appserver/DomainValues.h"
#include "AppServerSql.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "protocol/protZepReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

namespace Z = protZepReference;
namespace ZF = protZepReference::Field;

// One kind of agency: its provider, the vko_user column naming the contract or card, the column of
// the contact person (none for a personal card) and the role of its new users (none: it adds none).
struct TKind {
  const TprotProvider* Provider;
  const char* OwnerColumn;
  const char* ContactColumn;
  const char* RoleGuid;
};

const TKind Kinds[] = {
    {&Z::zep_TouragencyContractTuneUsers_View, ZF::TouragencyContractId, ZF::TouragencyContactId, Z::TouragencyUserRoleGuid},
    {&Z::zep_SubagencyCardTuneUsers_View, ZF::SubagencyCardId, ZF::SubagencyContactId, Z::SubagencyUserRoleGuid},
    {&Z::zep_PersonalCardTuneUsers_View, ZF::PersonalCardId, nullptr, nullptr},
};

void Deny() { throw Exception("as_AccessDenied"); }

std::string SessionGuid(const TAppServerSession& S) { return GUIDToBracedString(S.UserGUID); }

// The contract or card whose users the caller tunes: his own, when he may tune users. An
// administrator reads the one asked for.
Variant TunedOwner(TAppServerDatabase& Db, const TKind& Kind, const Variant& Asked) {
  const TAppServerSessionPtr S = CurrentCallSession();
  if (!S) Deny();
  if (S->AllPrivileges) return Asked;  // none asked: none listed
  const auto R = Db.Query(std::string("SELECT ") + Kind.OwnerColumn + ", COALESCE(CanTuneUser, 1) FROM vko_user WHERE UserGuid = :g",
                          {{"g", Variant(SessionGuid(*S))}});
  if (R.Rows.empty() || VarIsEmptyValue(R.Rows[0][0]) || !VarToBoolOrFalse(R.Rows[0][1])) Deny();
  if (!VarIsEmptyValue(Asked) && VarToInt64Def(Asked, 0) != VarToInt64Def(R.Rows[0][0], -1)) Deny();
  return R.Rows[0][0];
}

std::string AgencyValuesSql(const TKind& Kind) {
  std::string Columns = std::string("UserGuid, ") + Kind.OwnerColumn;
  if (Kind.ContactColumn) Columns += std::string(", ") + Kind.ContactColumn;
  return "SELECT " + Columns + ", CanTuneUser, CanWalletPayment FROM vko_user WHERE UserGuid = :g";
}

Variant ReadUsers(TAppServer& Server, const TKind& Kind, const std::vector<TAppServerParam>& Params) {
  TAppServerDatabase& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const Variant Owner = TunedOwner(Db, Kind, domain_values::Param(Params, Kind.OwnerColumn));
  const auto Users = Db.Query(
      std::string("SELECT u.guid, u.name AS name_multilanguage, u.alias, :kept AS passwordtext, u.name AS nameid, "
                  "CASE WHEN u.active = 0 THEN 1 ELSE 0 END AS disabled, "
                  "CASE WHEN u.internetforbidden = 0 THEN 1 ELSE 0 END AS internetaccess "
                  "FROM as_user u JOIN vko_user v ON v.UserGuid = u.guid WHERE v.") +
          Kind.OwnerColumn + " = :owner ORDER BY u.alias",
      {{"kept", Variant(std::string(Z::KeptPasswordText))}, {"owner", Owner}});
  const std::string Values = AgencyValuesSql(Kind);
  return WriteProviderPacket(FieldsOf(Kind.Provider->Rows), Kind.Provider->Table, Users,
                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               const Variant Guid = Master.Rows[Row][0];
                               if (AnsiSameText(Field.Name, ZF::AS_UserRole))
                                 return Db.Query("SELECT u.guid AS userguid, r.guid AS roleguid FROM as_user u "
                                                 "JOIN as_userrole ur ON ur.userid = u.id JOIN as_role r ON r.id = ur.roleid "
                                                 "WHERE u.guid = :g ORDER BY r.guid",
                                                 {{"g", Guid}});
                               if (AnsiSameText(Field.Name, ZF::vko_User)) return Db.Query(Values, {{"g", Guid}});
                               return TAppServerResultSet{};
                             });
}

// Saves the rows of a delta of users under the caller's own contract or card.
class TUserSaver {
public:
  TUserSaver(TAppServer& Server, const TKind& Kind, Variant Owner)
      : FServer(Server), FDb(Server.Database()), FKind(Kind), FOwner(std::move(Owner)) {}

  void SaveRow(TpulClientDataSet& Delta) {
    const uint8_t Attr = DeltaRowAttribute(Delta);
    const std::string Guid = VarToStr(Delta.FieldByName(ZF::guid)->Value());
    if (Attr & dsRecNew) {
      Insert(Delta, Guid);
      return;
    }
    const int64_t Id = OwnUser(Guid);
    if (Attr & dsRecDeleted) {
      // A personal card keeps its account(s); others lose the account with its roles.
      if (!FKind.RoleGuid) Deny();
      FDb.Execute("DELETE FROM vko_user WHERE UserGuid = :g", {{"g", Variant(Guid)}});
      FDb.Execute("DELETE FROM as_user WHERE id = :id", {{"id", Variant(static_cast<long long>(Id))}});
      return;
    }
    SaveNested(Delta, Guid);
    Delta.Next();
    if (Delta.Eof() || !(DeltaRowAttribute(Delta) & dsRecModified)) {
      Delta.Prior();
      return;
    }
    Update(Delta, Id, Guid);
    SaveNested(Delta, Guid);
  }

private:
  // The account of the caller's own contract or card; another is "changed by someone else".
  int64_t OwnUser(const std::string& Guid) {
    const auto R = FDb.Query(std::string("SELECT u.id FROM as_user u JOIN vko_user v ON v.UserGuid = u.guid WHERE u.guid = :g "
                                         "AND v.") + FKind.OwnerColumn + " = :owner",
                             {{"g", Variant(Guid)}, {"owner", FOwner}});
    if (R.Rows.empty()) throw Exception("Запись была изменена или удалена другим пользователем");
    return R.Rows[0][0].AsInt64();
  }

  static bool Given(TpulClientDataSet& Row, const char* Field) {
    TField* F = Row.FindField(Field);
    return F && !DeltaFieldIsBlank(Row, Field);
  }

  void CheckAlias(const std::string& Alias, int64_t Self) {
    if (Trim(Alias).empty()) throw Exception("Поле не может быть пустым");
    if (!FDb.Query("SELECT 1 FROM as_user WHERE upper(alias) = upper(:a) AND id <> :id",
                   {{"a", Variant(Alias)}, {"id", Variant(static_cast<long long>(Self))}})
             .Rows.empty())
      throw Exception("as_DuplicateUserAlias");
  }

  static std::string NameOf(TpulClientDataSet& Row) {
    std::string Name = RussianText(Row.FieldByName(ZF::name_multilanguage)->Value());
    if (Name.empty()) Name = VarToStr(Row.FieldByName(ZF::nameid)->Value());
    return Name;
  }

  static bool IsNewPassword(const std::string& Password) { return !Password.empty() && Password != Z::KeptPasswordText; }

  void Insert(TpulClientDataSet& Row, std::string Guid) {
    // A personal card's account is the card's own: no other is added to it.
    if (!FKind.RoleGuid) Deny();
    TGUID Parsed{};
    if (Guid.empty()) Guid = GUIDToBracedString(rotNewGuid());
    else if (!rotTryTextToGuid(Guid, Parsed)) throw Exception("Неверный идентификатор пользователя");
    else Guid = GUIDToBracedString(Parsed);
    const std::string Alias = Trim(VarToStr(Row.FieldByName(ZF::alias)->Value()));
    const std::string Password = VarToStr(Row.FieldByName(ZF::passwordtext)->Value());
    const std::string Name = NameOf(Row);
    CheckAlias(Alias, 0);
    if (Name.empty() || !IsNewPassword(Password)) throw Exception("Поле не может быть пустым");
    if (!FDb.Query("SELECT 1 FROM as_user WHERE guid = :g", {{"g", Variant(Guid)}}).Rows.empty())
      throw Exception("Неверный идентификатор пользователя");
    FDb.Execute("INSERT INTO as_user (guid, alias, name, active, internetforbidden, partnerid) VALUES "
                "(:g, :a, :n, :active, :forbidden, (SELECT partnerid FROM as_user WHERE guid = :caller))",
                {{"g", Variant(Guid)},
                 {"a", Variant(Alias)},
                 {"n", Variant(Name)},
                 {"active", Variant(VarToBoolOrFalse(Row.FieldByName(ZF::disabled)->Value()) ? 0 : 1)},
                 {"forbidden", Variant(Given(Row, ZF::internetaccess) && !VarToBoolOrFalse(Row.FieldByName(ZF::internetaccess)->Value()) ? 1 : 0)},
                 {"caller", Variant(CallerGuid())}});
    const int64_t Id = FDb.LastInsertRowId();
    FServer.Logins().SetPassword(Id, Alias, Password, false);
    FDb.Execute(std::string("INSERT INTO vko_user (UserGuid, ") + FKind.OwnerColumn + ", CanTuneUser, CanWalletPayment) VALUES (:g, :owner, 0, 0)",
                {{"g", Variant(Guid)}, {"owner", FOwner}});
    SaveNested(Row, Guid);
  }

  void Update(TpulClientDataSet& Row, int64_t Id, const std::string& Guid) {
    const auto Stored = FDb.Query("SELECT alias FROM as_user WHERE id = :id", {{"id", Variant(static_cast<long long>(Id))}});
    std::string Alias = VarToStr(Stored.Rows.at(0)[0]);
    const bool AliasChanged = Given(Row, ZF::alias);
    if (AliasChanged) {
      Alias = Trim(VarToStr(Row.FieldByName(ZF::alias)->Value()));
      CheckAlias(Alias, Id);
    }
    const std::string Password = Given(Row, ZF::passwordtext) ? VarToStr(Row.FieldByName(ZF::passwordtext)->Value()) : std::string();
    // The stored password is keyed to the log-in name: a new name needs a new password.
    if (AliasChanged && !IsNewPassword(Password)) throw Exception("При изменении логина необходимо задать новый пароль");
    std::vector<TAppServerParam> P = {{"id", Variant(static_cast<long long>(Id))}, {"a", Variant(Alias)}};
    std::string Sets = "alias = :a";
    if (Given(Row, ZF::name_multilanguage) || Given(Row, ZF::nameid)) {
      const std::string Name = NameOf(Row);
      if (Name.empty()) throw Exception("Поле не может быть пустым");
      Sets += ", name = :n";
      P.push_back({"n", Variant(Name)});
    }
    if (Given(Row, ZF::disabled)) {
      Sets += ", active = :active";
      P.push_back({"active", Variant(VarToBoolOrFalse(Row.FieldByName(ZF::disabled)->Value()) ? 0 : 1)});
    }
    if (Given(Row, ZF::internetaccess)) {
      Sets += ", internetforbidden = :forbidden";
      P.push_back({"forbidden", Variant(VarToBoolOrFalse(Row.FieldByName(ZF::internetaccess)->Value()) ? 0 : 1)});
    }
    FDb.Execute("UPDATE as_user SET " + Sets + " WHERE id = :id", P);
    if (IsNewPassword(Password)) FServer.Logins().SetPassword(Id, Alias, Password, false);
    (void)Guid;
  }

  std::string CallerGuid() const {
    const TAppServerSessionPtr S = CurrentCallSession();
    return S ? SessionGuid(*S) : std::string();
  }

  template <class F>
  static void ForNested(TpulClientDataSet& Delta, const char* Field, F&& Each) {
    auto* DataSetField = dynamic_cast<TDataSetField*>(Delta.FindField(Field));
    if (!DataSetField) return;
    TpulClientDataSet Rows;
    Rows.SetDataSetField(DataSetField);
    try {
      Rows.Open();
      for (Rows.First(); !Rows.Eof(); Rows.Next()) Each(Rows);
    } catch (...) {
      Rows.SetDataSetField(nullptr);
      throw;
    }
    Rows.SetDataSetField(nullptr);
  }

  void SaveNested(TpulClientDataSet& Delta, const std::string& Guid) {
    // Roles: the kind's own role is the only one an agency gives or takes.
    ForNested(Delta, ZF::AS_UserRole, [&](TpulClientDataSet& Rows) {
      const uint8_t Attr = DeltaRowAttribute(Rows);
      if (!(Attr & (dsRecNew | dsRecDeleted | dsRecModified))) return;
      TGUID Role{};
      if (!FKind.RoleGuid || !rotTryTextToGuid(VarToStr(Rows.FieldByName(ZF::roleguid)->Value()), Role) ||
          GUIDToBracedString(Role) != FKind.RoleGuid)
        Deny();
      const std::vector<TAppServerParam> P = {{"g", Variant(Guid)}, {"r", Variant(std::string(FKind.RoleGuid))}};
      if (Attr & dsRecNew)
        FDb.Execute("INSERT OR IGNORE INTO as_userrole (userid, roleid) SELECT u.id, r.id FROM as_user u, as_role r "
                    "WHERE u.guid = :g AND r.guid = :r", P);
      else if (Attr & dsRecDeleted)
        FDb.Execute("DELETE FROM as_userrole WHERE userid = (SELECT id FROM as_user WHERE guid = :g) "
                    "AND roleid = (SELECT id FROM as_role WHERE guid = :r)", P);
    });
    // The agency's own values of the account; whose account it is stays the caller's contract or card.
    ForNested(Delta, ZF::vko_User, [&](TpulClientDataSet& Rows) {
      const uint8_t Attr = DeltaRowAttribute(Rows);
      if (Attr & dsRecDeleted) Deny();
      if (!(Attr & (dsRecNew | dsRecModified))) return;
      FDb.Execute(std::string("INSERT OR IGNORE INTO vko_user (UserGuid, ") + FKind.OwnerColumn + ") VALUES (:g, :owner)",
                  {{"g", Variant(Guid)}, {"owner", FOwner}});
      for (const char* Column : {FKind.ContactColumn, ZF::CanTuneUser, ZF::CanWalletPayment}) {
        if (!Column || !Given(Rows, Column)) continue;
        Variant V = Rows.FieldByName(Column)->Value();
        if (Column == FKind.ContactColumn && !VarIsEmptyValue(V) && !ContactOfAgency(V)) Deny();
        FDb.Execute(std::string("UPDATE vko_user SET ") + Column + " = :v WHERE UserGuid = :g", {{"v", V}, {"g", Variant(Guid)}});
      }
    });
  }

  // A contact person of the caller's own agency (the partner of his account).
  bool ContactOfAgency(const Variant& ContactId) {
    return !FDb.Query("SELECT 1 FROM vkc_partnercontact c JOIN as_user u ON u.partnerid = c.PartnerId WHERE c.Id = :c AND u.guid = :g",
                      {{"c", ContactId}, {"g", Variant(CallerGuid())}})
                .Rows.empty() ||
           (CurrentCallSession() && CurrentCallSession()->AllPrivileges);
  }

  TAppServer& FServer;
  TAppServerDatabase& FDb;
  const TKind& FKind;
  Variant FOwner;
};

Variant ApplyUsers(TAppServer& Server, const TKind& Kind, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  TAppServerDatabase& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // An administrator has no contract of his own: he changes users through the administration.
  const TAppServerSessionPtr S = CurrentCallSession();
  if (!S || S->AllPrivileges) Deny();
  TUserSaver Saver(Server, Kind, TunedOwner(Db, Kind, Variant::Null()));
  ApplyDeltaInTransaction(Db, DeltaPacket, [&](TpulClientDataSet& Delta) { Saver.SaveRow(Delta); });
  return Variant::Null();
}

// The contact persons of the caller's own agency (any partner's for an administrator).
Variant ReadContacts(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  TAppServerDatabase& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const TAppServerSessionPtr S = CurrentCallSession();
  if (!S) Deny();
  const Variant Partner = domain_values::Param(Params, ZF::PartnerId);
  if (!S->AllPrivileges && VarToInt64Def(Partner, -1) != S->PartnerId) Deny();
  const auto Rows = Db.Query("SELECT Id, PartnerId, Name_multilanguage AS shortname, Name_multilanguage AS name_multilanguage, PositionId "
                             "FROM vkc_partnercontact WHERE PartnerId = :p ORDER BY Id",
                             {{"p", Partner}});
  const TprotProvider& P = Z::zep_PartnerContact_Load;
  auto Packet = Rows;
  // The short name is the Russian text of the name.
  for (auto& R : Packet.Rows) R[2] = Variant(RussianText(R[2]));
  return WriteProviderPacket(FieldsOf(P.Rows), P.Table, Packet);
}

}  // namespace

TAppServerDomain AgentReferenceBookDomain() {
  TAppServerDomain d;
  d.Name = Z::Module;
  d.Version = TourismModuleVersion;
  d.Schema = SqlAgentUsers;
  d.DemoData = SqlAgentUsersDemo;
  for (const TKind& Kind : Kinds) {
    TAppServerProvider P = DeclaredProvider(*Kind.Provider, "");
    P.Read = [&Kind](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return ReadUsers(Server, Kind, Params); };
    P.Apply = [&Kind](TAppServer& Server, const Variant& Delta, const Variant&, int32_t& ErrorCount) {
      return ApplyUsers(Server, Kind, Delta, ErrorCount);
    };
    d.Providers.push_back(std::move(P));
  }
  TAppServerProvider Contacts = DeclaredProvider(Z::zep_PartnerContact_Load, "");
  Contacts.Read = ReadContacts;
  d.Providers.push_back(std::move(Contacts));
  return d;
}
