#include "appserver/AppServerCore.h"
#include "appserver/AppServerChangeLog.h"
#include "appserver/AppServerDemoDates.h"
#include "appserver/AppServerFieldValues.h"
#include "appserver/AppServerPrint.h"
#include "appserver/AppServerRights.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protCheck.h"

#include "appserver/AppServerPackets.h"
#include "protocol/protNewKeys.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "connection/rotGuid.h"
#include "connection/rotSecurity.h"

namespace {

struct TLink : TAppServerLink {
  TrotServerObjectTable Objects;
  // The sessions opened through the link that still live: a closed or lost session gives the
  // link's place and large requests up again.
  std::shared_ptr<TAppServerLinkSessions> Sessions = std::make_shared<TAppServerLinkSessions>();
  bool HasSession() const override { return Sessions->Any(); }
  bool Internet = false;
};

// Values one request may make: few before a session (the log-in needs a few dozen), and no more
// than a session's work needs after (data packets travel as byte arrays, one value each).
constexpr uint64_t MaxValuesWithoutSession = 4096;
constexpr uint64_t MaxValuesWithSession = 1u << 20;

std::string Quoted(const std::string& Identifier) {
  std::string out = "\"";
  for (char c : Identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Tables that a database of an earlier build already holds take the columns that the domain's
// schema added since (without constraints; the demo data of a new domain fills them).
void AddMissingColumns(TAppServerDatabase& Db, const std::string& Schema) {
  TAppServerDatabase fresh(":memory:");
  fresh.ExecScript(Schema);
  for (auto& table : fresh.Query("SELECT name FROM sqlite_master WHERE type = 'table'").Rows) {
    const std::string name = table[0].AsString();
    auto present = Db.Query("PRAGMA table_info(" + Quoted(name) + ")").Rows;
    if (present.empty()) continue;
    for (auto& column : fresh.Query("PRAGMA table_info(" + Quoted(name) + ")").Rows) {
      bool found = false;
      for (auto& p : present) found = found || AnsiSameText(p[1].AsString(), column[1].AsString());
      if (!found)
        Db.ExecScript("ALTER TABLE " + Quoted(name) + " ADD COLUMN " + Quoted(column[1].AsString()) + " " +
                      column[2].AsString() + ";");
    }
  }
}

[[noreturn]] void NotFound() { throw EOleSysError("Метод сервера не найден", DISP_E_MEMBERNOTFOUND); }

void NeedArgs(const std::vector<Variant>& Args, size_t N) {
  if (Args.size() != N) throw EOleSysError("Неверное число параметров", DISP_E_BADPARAMCOUNT);
}

// Parameters of provider calls: [[name, value, ...], ...].
std::vector<TAppServerParam> ReadParams(const Variant& Params) {
  std::vector<TAppServerParam> out;
  if (!VarIsArray(Params) || VarArrayDimCount(Params) != 1) return out;
  for (int32_t i = VarArrayLowBound(Params, 1); i <= VarArrayHighBound(Params, 1); ++i) {
    Variant p = VarArrayGet(Params, {i});
    if (!VarIsArray(p) || VarArrayDimCount(p) != 1 || VarArrayElementCount(p) < 2) continue;
    int32_t lo = VarArrayLowBound(p, 1);
    Variant name = VarArrayGet(p, {lo});
    if (!VarIsStr(name)) continue;
    out.push_back({name.AsString(), VarArrayGet(p, {lo + 1})});
  }
  return out;
}

// The IAppServer calls, answered for the providers of one domain or of all.
class TProviderObject : public IrotDispatch {
public:
  TProviderObject(TAppServer& Server, const TAppServerDomain* Domain, TAppServerCallOrigin Origin)
      : FServer(Server), FDomain(Domain), FOrigin(std::move(Origin)) {}

  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override {
    const TAppServerSessionPtr session = CheckSession(DispID, Args);
    const TAppServerCallSessionScope Caller(session);
    switch (DispID) {
    case DISPID_AS_ApplyUpdates: {
      NeedArgs(Args, 5);
      int32_t errors = 0;
      Variant r = FServer.ApplyUpdates(Name(Args[0]), Args[1], Args[2].AsInteger(), errors, Args[4], session.get());
      Args[3] = Variant(static_cast<int>(errors));
      CompleteSave(Args[4]);
      return r;
    }
    case DISPID_AS_GetRecords: {
      NeedArgs(Args, 7);
      int32_t recs = 0;
      Variant r = FServer.GetRecords(Name(Args[0]), Args[1].AsInteger(), recs, Args[3].AsInteger(), Args[5], session.get());
      Args[2] = Variant(static_cast<int>(recs));
      return r;
    }
    case DISPID_AS_DataRequest:
      NeedArgs(Args, 2);
      return FServer.DataRequest(Name(Args[0]), Args[1], session.get());
    case DISPID_AS_GetProviderNames: {
      std::vector<Variant> names;
      for (auto& n : FServer.Catalog().ProviderNames(FDomain)) names.push_back(Variant(Utf8ToWide(n)));
      return VarArrayOf(names);
    }
    case DISPID_AS_GetParams:
      NeedArgs(Args, 2);
      return FServer.GetParams(Name(Args[0]), session.get());
    case DISPID_AS_RowRequest:
      NeedArgs(Args, 4);
      return FServer.RowRequest(Name(Args[0]), Args[1], Args[2].AsInteger(), session.get());
    case DISPID_AS_Execute:
      NeedArgs(Args, 4);
      FServer.ExecuteProvider(Name(Args[0]), Args[1].AsString(), Args[2], session.get());
      return Variant();
    default:
      return Other(DispID, Args, ByRef);
    }
  }

protected:
  // A module answers the calls its domain registered; the session of a link call is checked by
  // the module's table as by the root's.
  virtual Variant Other(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) {
    Variant result;
    const TAppServerCalls* calls = FServer.ModuleCalls(FDomain);
    if (calls && calls->Invoke(FServer, DispID, Args, FOrigin, result, &ByRef)) return result;
    NotFound();
  }
  // Provider calls read and change data: each carries the caller's session in its OwnerData (a
  // data request in its data), and is refused without a valid one. The provider names are the
  // server's catalogue, not data, and are listed to anyone connected.
  TAppServerSessionPtr CheckSession(int32_t DispID, const std::vector<Variant>& Args) {
    int owner = -1;
    switch (DispID) {
    case DISPID_AS_ApplyUpdates: owner = 4; break;
    case DISPID_AS_GetRecords: owner = 6; break;
    case DISPID_AS_DataRequest: owner = 1; break;
    case DISPID_AS_GetParams: owner = 1; break;
    case DISPID_AS_RowRequest: owner = 3; break;
    case DISPID_AS_Execute: owner = 3; break;
    default: return nullptr;
    }
    if (Args.size() <= static_cast<size_t>(owner)) throw EOleSysError("Неверное число параметров", DISP_E_BADPARAMCOUNT);
    return FServer.Sessions().CheckOwnerData(Args[static_cast<size_t>(owner)]);
  }
  // A save runs in one transaction here, so when it comes back it is complete: the link data goes
  // back without the save's tag. Echoing the tag would tell the client its save is unfinished, and
  // it would then refuse every further edit of the record ("Повторите сохранение").
  static void CompleteSave(Variant& OwnerData) {
    if (FindNamedValue(OwnerData, AppServerLinkDataKey) < 0) return;
    TrotLinkData Link;
    ReadLinkData(GetNamedValue(OwnerData, AppServerLinkDataKey), Link);
    if (IsNullGUID(Link.RequestGUID)) return;
    Link.RequestGUID = GUID_NULL;
    SetNamedValue(OwnerData, AppServerLinkDataKey, WriteLinkData(Link));
  }
  std::string Name(const Variant& V) {
    std::string n = V.AsString();
    if (FDomain) {
      bool mine = false;
      for (auto& p : FDomain->Providers)
        if (p.Name == n) mine = true;
      if (!mine) throw Exception("Провайдер " + n + " не найден");
    }
    return n;
  }
  TAppServer& FServer;
  const TAppServerDomain* FDomain;
  TAppServerCallOrigin FOrigin;
};

class TRootObject : public TProviderObject {
public:
  TRootObject(TAppServer& Server, TAppServerCallOrigin Origin) : TProviderObject(Server, nullptr, std::move(Origin)) {}

protected:
  Variant Other(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override {
    const auto& o = FServer.Options();
    switch (DispID) {
    case DISPID_GetServerVersion: return o.Version.ToVariant();
    case DISPID_GetModule: {
      NeedArgs(Args, 2);
      const TAppServerDomain* d = FServer.Catalog().FindDomain(Args[0].AsString());
      if (!d) {
        Args[1] = Variant();
        return Variant();
      }
      Args[1] = d->Version.ToVariant();
      return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TProviderObject>(FServer, d, FOrigin)));
    }
    case DISPID_CheckVersion:
      NeedArgs(Args, 7);
      Args[2] = o.Version.ToVariant();
      return Variant(AnswerVersionCheck(FServer, Args[3], Args[4], Args[5]));
    case DISPID_ConnectRequest:
      NeedArgs(Args, 3);
      Args[2] = Variant(o.Weight);
      return o.ConnectionInfo.empty() ? Variant::Null() : Variant(Utf8ToWide(o.ConnectionInfo));
    default: {
      Variant result;
      if (FServer.Calls().Invoke(FServer, DispID, Args, FOrigin, result, &ByRef)) return result;
      NotFound();
    }
    }
  }
};

} // namespace

TAppServer::TAppServer(TAppServerOptions Options) : FOptions(std::move(Options)) {
  FSessions = std::make_unique<TAppServerSessions>(*this);
  FLogins = std::make_unique<TAppServerLogins>(*this);
  FLocks = std::make_unique<TAppServerLocks>(FOptions.MaxLockKeysPerSession, FOptions.MaxLockKeysPerCall);
  // A session's locks go with it, whatever ended it.
  FSessions->AddEndHandler([this](const TAppServerSession& S) { FLocks->ReleaseSession(S.Id); });
  RegisterAppServerDomains(FCatalog);
  RegisterAppServerCalls(FCalls);
  for (auto& d : FCatalog.Domains())
    if (d.RegisterCalls) {
      FModuleCalls[&d].SetModule(d.Name);
      d.RegisterCalls(FModuleCalls[&d]);
    }
  FDatabase = std::make_unique<TAppServerDatabase>(FOptions.DatabaseFile);
  CreateDatabase();
  FLogins->CreateTables();
  {
    std::lock_guard guard(FDatabase->Lock());
    CreateSessionTables(*FDatabase);
    CreatePrintTables(*FDatabase);
  }
  // Every answer to a session tells it when the administrator's restriction came or went.
  FSessions->AddAnswerHandler([this](TAppServerSession& S, std::vector<TrotReceivedMessage>& Messages) {
    Variant restriction = FLogins->CurrentRestriction();
    if (FLogins->RestrictionChanged(S, !restriction.IsNull())) {
      TrotReceivedMessage m;
      m.MessageGUID = rotNewGuid();
      m.KindGUID = NotifyAccessRestriction;
      m.Data = restriction;
      Messages.push_back(m);
    }
  });
}

TAppServer::~TAppServer() = default;

void TAppServer::CreateDatabase() {
  auto& db = *FDatabase;
  std::lock_guard guard(db.Lock());
  db.ExecScript("CREATE TABLE IF NOT EXISTS as_demo_domain (name TEXT PRIMARY KEY);");
  // A new database gets all its demo data and the move of its dates in one transaction; an older
  // one that gains a domain moves the rows that domain's demo data adds.
  const bool Fresh = db.Query("SELECT name FROM as_demo_domain", {}, 1).Rows.empty();
  if (Fresh) db.Begin();
  try {
    // A database made before its demo dates moved keeps them where they were written.
    const int32_t ShiftDays = DatabaseDemoShiftDays(db, Fresh ? DemoShiftDays(TodayUTC()) : 0);
    for (auto& d : FCatalog.Domains()) {
      if (!Fresh) db.Begin();
      try {
        AddMissingColumns(db, d.Schema);
        db.ExecScript(d.Schema);
        if (db.Query("SELECT name FROM as_demo_domain WHERE name = :name", {{"name", Variant(d.Name)}}).Rows.empty()) {
          TDemoRows Before;
          if (!Fresh && ShiftDays) Before = DemoRowsOf(db);
          db.ExecScript(d.DemoData);
          if (!Fresh) ShiftDemoDates(db, ShiftDays, &Before);
          // The demo users log in with the administrator's password setting.
          for (auto& user : db.Query("SELECT id, alias FROM as_user WHERE passwordhash = ''").Rows)
            db.Execute("UPDATE as_user SET passwordhash = :hash, passwordkey = :key WHERE id = :id",
                       {{"hash", Variant(MD5DigestToHex(ComputePasswordHash(user[1].AsString(), FOptions.AdminPassword)))},
                        {"key", Variant(MakePasswordKey(FOptions.AdminPassword))},
                        {"id", user[0]}});
          db.Execute("INSERT INTO as_demo_domain (name) VALUES (:name)", {{"name", Variant(d.Name)}});
        }
        if (!Fresh) db.Commit();
      } catch (...) {
        if (!Fresh) db.Rollback();
        throw;
      }
    }
    if (Fresh) {
      ShiftDemoDates(db, ShiftDays);
      db.Commit();
    }
  } catch (...) {
    if (Fresh) db.Rollback();
    throw;
  }
}

int64_t TAppServer::DataVersion() {
  auto rows = FDatabase->Query("SELECT value FROM as_server_state WHERE name = 'dataversion'");
  return rows.Rows.empty() ? 0 : rows.Rows[0][0].AsInt64();
}

std::shared_ptr<IrotDispatch> TAppServer::NewRoot(bool Internet, const std::string& Address) {
  return std::make_shared<TRootObject>(*this, TAppServerCallOrigin{Internet, Address, nullptr});
}

std::unique_ptr<TAppServerLink> TAppServer::NewLink() { return std::make_unique<TLink>(); }

std::unique_ptr<TAppServerLink> TAppServer::NewWebLink() {
  auto link = std::make_unique<TLink>();
  link->Internet = true;
  return link;
}

std::optional<TpulDataBlock> TAppServer::HandleBlock(const TpulDataBlock& Request, TAppServerLink& Link) {
  auto& link = static_cast<TLink&>(Link);
  // Every front's connections wait here for a place to run.
  const TAppServerRunScope Run(FRunSlots);
  return HandleServerBlock(
      Request, link.Objects,
      [this, &link] { return std::make_shared<TRootObject>(*this, TAppServerCallOrigin{link.Internet, link.Address, link.Sessions}); },
      link.HasSession() ? MaxValuesWithSession : MaxValuesWithoutSession);
}

const TAppServerCalls* TAppServer::ModuleCalls(const TAppServerDomain* Domain) const {
  auto it = FModuleCalls.find(Domain);
  return it == FModuleCalls.end() ? nullptr : &it->second;
}

const TAppServerProvider& TAppServer::Provider(const std::string& Name) const {
  const TAppServerProvider* p = FCatalog.FindProvider(Name);
  if (!p) throw Exception("Провайдер " + Name + " не найден");
  return *p;
}

const TAppServerProvider& TAppServer::Provider(const std::string& Name, const TAppServerSession* Session,
                                              bool Reading) const {
  const TAppServerProvider& p = Provider(Name);
  const TAppServerRight right = AppServerProviderRight(p);
  // No session: the server's own work (its tools and tests call in-process); never the
  // administrators' providers. Calls from a link always carry a checked session.
  if (!Session) {
    if (p.AdminOnly) throw Exception("as_AccessDenied");
    return p;
  }
  if (p.SelfChecked) return p;
  // An administrators' provider with a reduced query answers every session that reads it.
  if (Reading && Session && !p.UserSelectSQL.empty() && !AppServerGranted(*Session, right.Object, right.Read)) return p;
  CheckAppServerRight(Session, right, Reading ? right.Read : 0);
  return p;
}

void TAppServer::CheckOwnBook(const TAppServerSession* Session, const TAppServerProvider& P,
                              const std::vector<TAppServerParam>& Params) {
  if (!Session || Session->AllPrivileges || !AppServerProviderRight(P).Owned) return;
  // The book a read names must be one the session reaches: its agency's for an agency user, one
  // its access rules open for an employee.
  for (const auto& prm : Params) {
    const bool names = AnsiSameText(prm.Name, "OrderBookId") || (AnsiSameText(prm.Name, "Id") && AnsiSameText(P.Name, "vko_OrderBook_Edit"));
    if (names) CheckOrderBookAccess(*FDatabase, *Session, prm.Value, true);
  }
}

// A date parameter far beyond the calendar (a damaged request) is refused by its name before a
// read counts days with it.
static void CheckDateParams(const TAppServerProvider& P, const std::vector<TAppServerParam>& Params) {
  if (!P.Declared) return;
  for (const TprotParam& D : P.Declared->Params)
    if (D.Type == TprotFieldType::DateTime)
      for (const auto& prm : Params)
        if (AnsiSameText(prm.Name, D.Name) && VarIsNumeric(prm.Value) &&
            !protDateInCalendar(prm.Value))
          throw Exception(std::string("Параметр «") + D.Name + "» вне календаря (до 31.12.9999)");
}

Variant TAppServer::GetRecords(const std::string& Name, int32_t Count, int32_t& RecsOut, int32_t Options,
                               Variant& Params, const TAppServerSession* Session) {
  const auto& p = Provider(Name, Session, true);
  // Metadata only: no rows.
  int maxRows = (Options & 1) && Count == 0 ? 0 : Count;
  auto params = ReadParams(Params);
  CheckDateParams(p, params);
  CheckOwnBook(Session, p, params);
  if (p.Tree)
    return ReadTreePacket(*FDatabase, *p.Tree, params, maxRows < 0 ? -1 : maxRows, RecsOut,
                          p.Declared ? &p.Declared->Rows : nullptr, p.Declared ? p.TableName : std::string());
  if (p.Read || p.ReadForSession) {
    Variant packet = p.ReadForSession ? p.ReadForSession(*this, params, Session) : p.Read(*this, params);
    RecsOut = 1;  // the one book, whole
    return packet;
  }
  // A re-read of one record sends parameters named like the key fields: they select that record.
  std::string sql = p.UserSelectSQL.empty() || (Session && Session->AllPrivileges) ? p.SelectSQL : p.UserSelectSQL, where;
  auto lower = [](std::string t) {
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (size_t k = 0; k < p.KeyFields.size(); ++k) {
    const std::string& key = p.KeyFields[k];
    if (lower(sql).find(":" + lower(key)) != std::string::npos) continue;
    for (auto& prm : params)
      if (lower(prm.Name) == lower(key)) {
        where += (where.empty() ? " WHERE " : " AND ") + Quoted(key) + " IS :k" + std::to_string(k);
        params.push_back({"k" + std::to_string(k), prm.Value});
        break;
      }
  }
  if (!where.empty()) sql = "SELECT * FROM (" + sql + ")" + where;
  auto rs = FDatabase->Query(sql, params, maxRows < 0 ? -1 : maxRows);
  RecsOut = static_cast<int32_t>(rs.Rows.size());
  return MakeDataPacket(rs, p);
}

Variant TAppServer::ApplyUpdates(const std::string& Name, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                                 Variant& OwnerData, const TAppServerSession* Session) {
  const Variant Asked = GetNamedValue(OwnerData, AppServerApplyAnswerKey);
  // The client's own parameters never come back as if they were the answer.
  if (!Asked.IsEmpty()) SetNamedValue(OwnerData, AppServerApplyAnswerKey, Variant());
  Variant Result = ApplyDelta(Name, Delta, MaxErrors, ErrorCount, OwnerData, Session);
  if (!Asked.IsEmpty() && ErrorCount == 0) AnswerNewDocument(Name, Asked, Result, OwnerData, Session);
  return Result;
}

// A new document saved: its packet as read now and its key, so that the client keeps the server's
// record and the lists that show it read that one record (not the whole list). Only the key the
// save gave the provider's own table names it; a document read by no key parameter gets nothing.
void TAppServer::AnswerNewDocument(const std::string& Name, const Variant& Asked, const Variant& Result, Variant& OwnerData,
                                   const TAppServerSession* Session) {
  const TAppServerProvider& P = Provider(Name, Session);
  if (P.KeyFields.size() != 1 || !VarIsArray(Asked) || VarArrayDimCount(Asked) != 1) return;
  std::vector<TprotNewKey> Keys;
  if (!ReadNewKeysAnswer(Result, Keys)) return;
  const TprotNewKey* Saved = nullptr;
  for (const TprotNewKey& K : Keys)
    if (AnsiSameText(K.Table, P.TableName)) {
      if (Saved) return;  // more than one new document: none is the saved one
      Saved = &K;
    }
  if (!Saved) return;
  const Variant Key(static_cast<long long>(Saved->Key));
  // The document's parameters as the client has them, its key parameter naming the new record.
  Variant Params = Asked;
  bool Named = false;
  for (int32_t I = VarArrayLowBound(Params, 1); I <= VarArrayHighBound(Params, 1); ++I) {
    Variant Param = VarArrayGet(Params, {I});
    if (!VarIsArray(Param) || VarArrayDimCount(Param) != 1 || VarArrayElementCount(Param) < 2) continue;
    const int32_t Low = VarArrayLowBound(Param, 1);
    const Variant ParamName = VarArrayGet(Param, {Low});
    if (!VarIsStr(ParamName) || !AnsiSameText(ParamName.AsString(), P.KeyFields[0])) continue;
    VarArrayPut(Param, Key, {Low + 1});
    VarArrayPut(Params, Param, {I});
    Named = true;
  }
  if (!Named) return;
  Variant Packet;
  try {
    int32_t Records = 0;
    Packet = GetRecords(Name, -1, Records, 0, Params, Session);
  } catch (const std::exception&) {
    // The save stands; the client, told nothing, reads its lists again as after any new record.
    return;
  }
  if (!VarIsArray(Packet)) return;
  SetNamedValue(OwnerData, AppServerApplyAnswerKey, VarArrayOf({Variant::Null(), Packet, Key}));
}

Variant TAppServer::ApplyDelta(const std::string& Name, const Variant& Delta, int32_t MaxErrors, int32_t& ErrorCount,
                               Variant& OwnerData, const TAppServerSession* Session) {
  const auto& p = Provider(Name, Session);
  const TAppServerRight right = AppServerProviderRight(p);
  if (right.ReadOnly) throw Exception("Провайдер " + Name + " не допускает изменений");
  // No value beyond its declared field is stored, whoever saves the rows.
  if (p.Declared) CheckSavedValues(Delta, p.Declared->Rows);
  // A provider its domain saves checks the rows it is given itself (ownership of the books).
  if (p.Apply) return p.Apply(*this, Delta, OwnerData, ErrorCount);
  auto& db = *FDatabase;
  std::lock_guard guard(db.Lock());
  auto columns = db.Query(p.SelectSQL, {}, 0).Columns;
  auto rows = ReadDeltaPacket(Delta, columns);
  ReadableMLValues(ProviderFields(p, {columns, {}}), columns, rows);
  // Each kind of change needs its privilege of the provider's object.
  if (Session)
    for (auto& r : rows)
      CheckAppServerRight(Session, right, r.Kind == 4 ? right.Insert : r.Kind == 2 ? right.Delete : right.Modify);
  // Rows of an order book (its comments, ...) are changed only on a book the session may change:
  // the book a row belongs to, and the book a changed row is moved to.
  if (Session && right.Owned)
    for (size_t k = 0; k < columns.size(); ++k)
      if (AnsiSameText(columns[k].Name, "OrderBookId"))
        for (auto& r : rows) {
          if (r.Kind != 4) CheckOrderBookAccess(db, *Session, r.Old[k], false);
          if (r.Kind != 2 && !r.New[k].IsEmpty()) CheckOrderBookAccess(db, *Session, r.New[k], false);
        }
  std::vector<TAppServerReconcileError> errors;
  TAppServerChangeLog log(db, p.Name, Session);
  db.Begin();
  try {
    for (size_t i = 0; i < rows.size(); ++i) {
      auto& r = rows[i];
      std::string sql;
      std::vector<TAppServerParam> params;
      // The old row must still be as the client read it: every column compared (IS also matches NULLs).
      auto whereOld = [&] {
        std::string w;
        for (size_t k = 0; k < columns.size(); ++k) {
          w += (w.empty() ? " WHERE " : " AND ") + Quoted(columns[k].Name) + " IS :o" + std::to_string(k);
          params.push_back({"o" + std::to_string(k), r.Old[k]});
        }
        return w;
      };
      if (r.Kind == 4) {
        std::string names, values;
        for (size_t k = 0; k < columns.size(); ++k) {
          if (r.New[k].IsEmpty()) continue;
          names += (names.empty() ? "" : ", ") + Quoted(columns[k].Name);
          values += (values.empty() ? ":n" : ", :n") + std::to_string(k);
          params.push_back({"n" + std::to_string(k), r.New[k]});
        }
        sql = "INSERT INTO " + Quoted(p.TableName) + " (" + names + ") VALUES (" + values + ")";
      } else if (r.Kind == 8) {
        std::string sets;
        for (size_t k = 0; k < columns.size(); ++k) {
          if (r.New[k].IsEmpty()) continue;
          sets += (sets.empty() ? "" : ", ") + Quoted(columns[k].Name) + " = :n" + std::to_string(k);
          params.push_back({"n" + std::to_string(k), r.New[k]});
        }
        if (sets.empty()) continue;
        sql = "UPDATE " + Quoted(p.TableName) + " SET " + sets + whereOld();
      } else {
        sql = "DELETE FROM " + Quoted(p.TableName) + whereOld();
      }
      try {
        if (db.Execute(sql, params) == 0)
          errors.push_back({r.RecordNo, "Запись была изменена или удалена другим пользователем", 1});
        else
          log.Write(columns, p.KeyFields, r, r.Kind == 4 ? db.LastInsertRowId() : 0);
      } catch (const EAppServerDatabaseError& e) {
        // The row's own error in words; SQLite's text stays in the server's log.
        errors.push_back({r.RecordNo,
                          std::string(e.what()) == "as_Forbidden" ? "Изменение записи нарушает ограничения данных"
                                                                  : "Неверные значения полей записи",
                          2});
      }
      if (MaxErrors >= 0 && static_cast<int32_t>(errors.size()) > MaxErrors) break;
    }
    if (MaxErrors >= 0 && static_cast<int32_t>(errors.size()) > MaxErrors) {
      db.Rollback();
    } else {
      db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
      db.Commit();
    }
  } catch (...) {
    db.Rollback();
    throw;
  }
  ErrorCount = static_cast<int32_t>(errors.size());
  return errors.empty() ? Variant::Null() : MakeErrorPacket(errors, columns);
}

Variant TAppServer::DataRequest(const std::string& Name, const Variant& Data, const TAppServerSession* Session) {
  const TAppServerProvider& p = Provider(Name, Session, true);
  if (p.BeforeDataRequest) p.BeforeDataRequest(*this, Data, Session);
  if (p.DataRequest) return p.DataRequest(*this, Data);
  return Data; // the stand-in's other providers answer a data request with what they got
}

Variant TAppServer::GetParams(const std::string& Name, const TAppServerSession* Session) {
  Provider(Name, Session, true);
  return Variant::Null();
}

Variant TAppServer::RowRequest(const std::string& Name, const Variant&, int32_t, const TAppServerSession* Session) {
  Provider(Name, Session, true);
  return Variant::Null();
}

void TAppServer::ExecuteProvider(const std::string& Name, const std::string&, Variant&, const TAppServerSession* Session) {
  // Executing is a change: only who may change the provider's rows may run its command.
  const TAppServerProvider& p = Provider(Name, Session);
  const TAppServerRight right = AppServerProviderRight(p);
  if (right.ReadOnly) throw Exception("Провайдер " + Name + " не допускает изменений");
  if (Session) CheckAppServerRight(Session, right, right.Modify);
}
