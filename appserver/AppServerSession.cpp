#include "AppServerSession.h"

#include <chrono>
#include <cmath>

#include "AppServerCore.h"
#include "pulCodePage.h"
#include "pulXmlUtils.h"
#include "pulXmlValues.h"
#include "rotGuid.h"
#include "rotLoginSecurity.h"

namespace {

void Need(const std::vector<Variant>& Args, size_t N) {
  if (Args.size() != N) throw EOleSysError("Неверное число параметров", DISP_E_BADPARAMCOUNT);
}

double UtcNow() {
  using namespace std::chrono;
  double ms = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  return 25569.0 + ms / 86400000.0;
}

int32_t LanguageCode(const char* Code) {
  int32_t v = 0;
  for (int i = 0; i < 3 && Code[i]; ++i) v |= static_cast<int32_t>(static_cast<unsigned char>(Code[i])) << (8 * i);
  return v;
}

Variant Languages() {
  return VarArrayOf({VarArrayOf({Variant(static_cast<int>(LanguageCode("RUS"))), Variant(u"Русский"),
                                 Variant(static_cast<int>(LanguageCode("RUS"))), Variant(static_cast<int>(LanguageCode("RUS"))),
                                 Variant::Null()}),
                     VarArrayOf({Variant(static_cast<int>(LanguageCode("ENU"))), Variant(u"English"),
                                 Variant(static_cast<int>(LanguageCode("ENU"))), Variant(static_cast<int>(LanguageCode("ENU"))),
                                 Variant::Null()})});
}

} // namespace

size_t TAppServerSessions::Count() {
  std::lock_guard guard(FLock);
  return FSessions.size();
}

TrotLinkData TAppServerSessions::CheckLink(const Variant& Link) {
  TrotLinkData link;
  try {
    ReadLinkData(Link, link);
  } catch (const ErotInterchangeError&) {
    throw Exception("as_InvalidSessionID");
  }
  std::lock_guard guard(FLock);
  auto it = FSessions.find(link.SessionId);
  if (it == FSessions.end() || !(it->second.SessionGUID == link.SessionGUID)) throw Exception("as_SessionNotFound");
  link.AppliedTags.clear();
  link.Messages.clear();
  return link;
}

int32_t TAppServerSessions::Open(std::vector<Variant>& Args) {
  Need(Args, 15);
  InitializeLoginSecurity();
  std::string security = Args[0].AsString();
  std::string alias;
  VerifyLoginSecurity(security, "", alias); // reads the alias (and proves the document well formed)
  auto& db = FServer.Database();
  auto rows = db.Query("SELECT guid, passwordhash, name FROM as_user WHERE upper(alias) = upper(:alias) AND active <> 0",
                       {{"alias", Variant(alias)}});
  if (rows.Rows.empty()) return SessionOpenBadUser;
  std::string stored = rows.Rows[0][1].AsString();
  std::string checkedAlias;
  if (!VerifyLoginSecurity(security, stored, checkedAlias)) return SessionOpenBadUser;
  {
    // Replays of a recorded document are refused: it must be from the last hour and not seen before.
    auto doc = RESTAccessEntity().LoadDocument(Variant(Utf8ToWide(security)), true);
    auto digest = FindXMLChildElement(doc.DocumentElement(), "DigestPassword", RESTAccessNamespace);
    std::string nonce = ReadXMLString(digest, "Nonce", "", true, "");
    TDateTime created;
    double now = UtcNow();
    if (!TryXMLTextToDateTime(ReadXMLString(digest, "Created", "", true, ""), created) ||
        std::abs(now - created.Value) > 1.0 / 24)
      return SessionOpenBadUser;
    std::lock_guard guard(FLock);
    std::erase_if(FNonces, [&](const auto& e) { return now - e.second > 1.0 / 24; });
    if (!FNonces.emplace(nonce, now).second) return SessionOpenBadUser;
  }
  TGUID userGuid{};
  rotTryTextToGuid(rows.Rows[0][0].AsString(), userGuid);

  TrotSessionInfo info;
  TGUID sessionGuid = rotNewGuid();
  {
    std::lock_guard guard(FLock);
    info.SessionId = FNextId++;
    FSessions[info.SessionId] = {sessionGuid, userGuid, alias};
  }
  info.SessionGUID = sessionGuid;
  info.Database.DatabaseId = 1;
  info.Database.DatabaseGUID = AppServerDemoDatabaseGUID;
  info.Database.DatabaseVersion = 1;
  info.Database.DatabaseName = "Демонстрационная база";
  info.Database.DatabaseServer = "sqlite";
  info.User.UserGUID = userGuid;
  info.User.UserName = Variant(Utf8ToWide(rows.Rows[0][2].AsString()));
  info.User.UserData = Variant::Null();
  info.User.AllPrivileges = true;
  info.UserLanguage = LanguageCode("RUS");
  info.SessionTime = UtcNow();

  TrotServerInfo server;
  server.ServerName = "appserver";
  server.ServerUserName = "appserver";
  server.ServerTime = info.SessionTime;
  auto v = FServer.Options().Version;
  server.ServerVersion = {v.Major, v.Minor, v.Release, v.Build};
  server.ServerOSName = "Linux";

  Args[7] = Variant::Null();
  Args[8] = Variant(TDateTime(UtcNow()));
  Args[9] = WriteServerInfo(server);
  Args[10] = WriteSessionInfo(info);
  Args[11] = WriteSecurityPrivileges({});
  Args[12] = WriteUserProfiles({});
  Args[13] = Variant::Null();
  Args[14] = Languages();
  return SessionOpenOk;
}

bool TAppServerSessions::Invoke(int32_t DispID, std::vector<Variant>& Args, Variant& Result) {
  switch (DispID) {
  case DISPID_SessionOpen:
    Result = Variant(static_cast<int>(Open(Args)));
    return true;
  case DISPID_SessionClose: {
    Need(Args, 1);
    TrotLinkData link = CheckLink(Args[0]);
    {
      std::lock_guard guard(FLock);
      FSessions.erase(link.SessionId);
    }
    Args[0] = WriteLinkData(link);
    Result = Variant();
    return true;
  }
  case DISPID_Ping:
    Need(Args, 1);
    Args[0] = WriteLinkData(CheckLink(Args[0]));
    Result = Variant();
    return true;
  case DISPID_GetDatabases:
    Result = VarArrayOf({VarArrayOf({rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(u"Демонстрационная база")})});
    return true;
  case DISPID_GetLanguages:
    Result = Languages();
    return true;
  case DISPID_GetServerTime:
    Result = Variant(TDateTime(UtcNow()));
    return true;
  default:
    return false;
  }
}
