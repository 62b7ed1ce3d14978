// Sessions of the stand-in server: log-in with the digest security document, link data checks,
// close, ping, the database list, the language list and the server's clock.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Variant.h"
#include "rotInterchange.h"

class TAppServer;

// Session dispatch identifiers the stand-in answers.
enum : int32_t {
  DISPID_GetLanguages = 302,
  DISPID_SessionOpen = 305,
  DISPID_SessionClose = 306,
  DISPID_GetDatabases = 307,
  DISPID_Ping = 309,
  DISPID_GetServerTime = 319,
};

// Answer codes of the session-open call.
enum : int32_t { SessionOpenOk = 0, SessionOpenBadUser = -1 };

class TAppServerSessions {
public:
  explicit TAppServerSessions(TAppServer& Server) : FServer(Server) {}
  // Handles a session call; false when DispID is not one of them.
  bool Invoke(int32_t DispID, std::vector<Variant>& Args, Variant& Result);
  // Checks the link data of a call (first argument) and gives it back with its messages cleared;
  // an unknown session raises the server error identifier as_SessionNotFound.
  TrotLinkData CheckLink(const Variant& Link);
  size_t Count();

private:
  int32_t Open(std::vector<Variant>& Args);
  TAppServer& FServer;
  std::mutex FLock;
  struct TSession {
    TGUID SessionGUID{};
    TGUID UserGUID{};
    std::string Alias;
  };
  std::map<int32_t, TSession> FSessions;
  // Nonces of accepted log-ins with their time: a digest document is taken once, and only fresh.
  std::map<std::string, double> FNonces;
  int32_t FNextId = 1;
};

// The demo database's identity.
inline constexpr TGUID AppServerDemoDatabaseGUID = {0x95F5EA99, 0x12AB, 0x4F41, {0x96, 0x08, 0x43, 0xF4, 0xDB, 0xA1, 0x44, 0xC8}};
