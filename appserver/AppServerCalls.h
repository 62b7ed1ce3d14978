// The calls of the server's session interface by dispatch identifier. Every file of the stand-in
// that answers calls registers them here (RegisterAppServerCalls lists the files); the session of
// a call is checked once, by the table, before any handler that needs one runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"

class TAppServer;
struct TAppServerSession;
class TAppServerLinkSessions;
using TAppServerSessionPtr = std::shared_ptr<TAppServerSession>;

// What a call needs before its handler runs.
enum class TAppServerCallKind {
  // No session: the log-in itself and what the log-in dialog asks before it (languages, databases,
  // profiles of a user, the server's clock, password change and restore).
  Open,
  // The first argument is the session's link data: the table checks it (an unknown or expired
  // session is refused with as_SessionNotFound), and writes it back after the handler with the
  // notifications that wait for the session.
  Link,
  // As Link, but an unknown or expired session is answered, without running the handler, by link
  // data that carries the "session lost" notification (ping and close: the client learns of the
  // loss from the answer it reads anyway).
  LinkKeepAlive,
};

// One call as the handler sees it.
struct TAppServerCall {
  TAppServer& Server;
  int32_t DispID;
  // As the client sent them (the link data already taken by the table for link calls); a handler
  // sets the by-reference ones it answers.
  std::vector<Variant>& Args;
  // The caller's checked session for link calls; null for open calls.
  TAppServerSessionPtr Session;
  // The connection came through the server's web front (an Internet link).
  bool Internet = false;
  // The peer's address (empty for links no front made) and the sessions of the link the call
  // came through: a session the call opens counts there while it lives.
  std::string Address = {};
  std::shared_ptr<TAppServerLinkSessions> LinkSessions = {};
};

// Where calls come from: the front's kind, the peer, the link's sessions.
struct TAppServerCallOrigin {
  bool Internet = false;
  std::string Address;
  std::shared_ptr<TAppServerLinkSessions> LinkSessions;
};

using TAppServerCallHandler = std::function<Variant(TAppServerCall& Call)>;

class TAppServerCalls {
public:
  // A call of the shared contract (protocol/): its descriptor gives the dispatch identifier, the
  // session it needs and its arguments, which are checked before the handler runs (a call whose
  // arguments do not match is refused with the descriptor's words). Registering an identifier
  // twice raises.
  void Register(const TprotCall& Call, TAppServerCallHandler Handler);
  // A call not declared in the contract yet. ArgCount counts every argument, the link data
  // included; -1 takes any count.
  void Register(int32_t DispID, TAppServerCallKind Kind, int ArgCount, TAppServerCallHandler Handler);
  bool Contains(int32_t DispID) const { return FCalls.count(DispID) != 0; }
  // The descriptor of a registered call; nullptr when it has none or is not registered.
  const TprotCall* Descriptor(int32_t DispID) const;
  std::vector<int32_t> DispIDs() const;
  // Runs the call; false when no file registered DispID. Errors of the call raise. ByRef: the
  // by-reference flag of each argument as the call came (checked against the descriptor).
  bool Invoke(TAppServer& Server, int32_t DispID, std::vector<Variant>& Args, const TAppServerCallOrigin& Origin,
              Variant& Result, const std::vector<bool>* ByRef = nullptr) const;
  // The module the calls belong to ("" the session's root object): their rights are declared under it.
  void SetModule(std::string Module) { FModule = std::move(Module); }
  const std::string& Module() const { return FModule; }

private:
  struct TEntry {
    TAppServerCallKind Kind;
    int ArgCount;
    TAppServerCallHandler Handler;
    const TprotCall* Descriptor = nullptr;
  };
  std::map<int32_t, TEntry> FCalls;
  std::string FModule;
};

// Every file's registration; a new file of calls adds its line to this function.
void RegisterAppServerCalls(TAppServerCalls& Calls);
// The session calls: log-in, close, ping, languages, databases, profiles, passwords, clock.
void RegisterSessionCalls(TAppServerCalls& Calls);
// Locks of records, resources and keys.
void RegisterLockCalls(TAppServerCalls& Calls);
// The local database's synchronisation.
void RegisterSyncCalls(TAppServerCalls& Calls);
// The update packages offered to clients found out of date.
void RegisterUpdateCalls(TAppServerCalls& Calls);
// The version and upgrade check's answer for the programs a client names (its product name and
// version, and its list of further products): false when the update folder holds a newer package
// for one of them, so that the client asks for it.
bool AnswerVersionCheck(const TAppServer& Server, const Variant& Products, const Variant& ProductName,
                        const Variant& ProductVersion);
