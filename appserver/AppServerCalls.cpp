#include "appserver/AppServerCalls.h"

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPrint.h"
#include "protocol/protCheck.h"
#include "appserver/AppServerRights.h"
#include "connection/rotInterchange.h"

void TAppServerCalls::Register(int32_t DispID, TAppServerCallKind Kind, int ArgCount, TAppServerCallHandler Handler) {
  if (!FCalls.emplace(DispID, TEntry{Kind, ArgCount, std::move(Handler)}).second)
    throw Exception("Метод сервера " + std::to_string(DispID) + " уже зарегистрирован");
}

void TAppServerCalls::Register(const TprotCall& Call, TAppServerCallHandler Handler) {
  const TAppServerCallKind Kind = Call.Session == TprotSession::None   ? TAppServerCallKind::Open
                                  : Call.Session == TprotSession::Link ? TAppServerCallKind::Link
                                                                       : TAppServerCallKind::LinkKeepAlive;
  Register(Call.DispID, Kind, static_cast<int>(Call.Args.size()), std::move(Handler));
  FCalls[Call.DispID].Descriptor = &Call;
}

const TprotCall* TAppServerCalls::Descriptor(int32_t DispID) const {
  auto it = FCalls.find(DispID);
  return it == FCalls.end() ? nullptr : it->second.Descriptor;
}

std::vector<int32_t> TAppServerCalls::DispIDs() const {
  std::vector<int32_t> out;
  for (const auto& [id, entry] : FCalls) out.push_back(id);
  return out;
}

bool TAppServerCalls::Invoke(TAppServer& Server, int32_t DispID, std::vector<Variant>& Args,
                             const TAppServerCallOrigin& Origin, Variant& Result, const std::vector<bool>* ByRef) const {
  auto it = FCalls.find(DispID);
  if (it == FCalls.end()) return false;
  const TEntry& e = it->second;
  if (e.ArgCount >= 0 && Args.size() != static_cast<size_t>(e.ArgCount))
    throw EOleSysError("Неверное число параметров", DISP_E_BADPARAMCOUNT);
  // Flags are compared only where the caller gave one per argument (a wire call always does).
  if (e.Descriptor) protCheckArguments(*e.Descriptor, Args, ByRef && ByRef->size() == Args.size() ? ByRef : nullptr);
  TAppServerCall call{Server, DispID, Args, nullptr, Origin.Internet, Origin.Address, Origin.LinkSessions};
  if (e.Kind == TAppServerCallKind::Open) {
    Result = e.Handler(call);
    return true;
  }
  if (Args.empty()) throw EOleSysError("Неверное число параметров", DISP_E_BADPARAMCOUNT);
  auto& sessions = Server.Sessions();
  TrotLinkData link;
  call.Session = sessions.CheckLink(Args[0], link, e.Kind == TAppServerCallKind::LinkKeepAlive);
  if (!call.Session) {
    // Only keep-alive calls get here without a session: they learn that it is lost.
    Args[0] = sessions.LostLinkData(link);
    Result = Variant();
    return true;
  }
  // Every call declares what it needs in its descriptor; a refusal answers as_AccessDenied.
  const TAppServerRight right = AppServerCallRight(e.Descriptor);
  CheckAppServerRight(call.Session.get(), right, right.Read);
  Result = e.Handler(call);
  Args[0] = sessions.AnswerLinkData(*call.Session, link, DispID);
  return true;
}

void RegisterAppServerCalls(TAppServerCalls& Calls) {
  RegisterSessionCalls(Calls);
  RegisterLockCalls(Calls);
  RegisterSyncCalls(Calls);
  RegisterUpdateCalls(Calls);
  RegisterPrintCalls(Calls);
}
