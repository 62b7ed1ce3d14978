/*
 * Carries a call to the order book module, either into an installed hook or over the open session
 * to the application server. The server path obtains the module object by name and then invokes
 * the method on it.
 */
#include "orders/model/vkoOrderBookModuleCall.h"

#include <memory>

#include "session/garDsnapSessionData.h"
#include "protocol/protCheck.h"
#include "protocol/protDescriptors.h"
#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulExceptions.h"

TvkoOrderBookModuleHook& OrderBookModuleHook() {
  static TvkoOrderBookModuleHook Hook;
  return Hook;
}

Variant CallOrderBookModule(const TprotCall& Call, std::vector<Variant>& Args) {
  // The hook is tested before the session, so it works without one.
  if (OrderBookModuleHook()) {
    OrderBookModuleHook()(Call, Args);
    return Variant();
  }
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session || !Session->IsOpen()) throw Exception("Сессия с сервером приложений не открыта");
  const std::vector<bool> ByRef = protByRefFlags(Call);
  Variant Result;
  Session->CallServer([&](IrotDispatch& Server, Variant& Link) {
    std::vector<Variant> Name = {Variant(Utf8ToWide(Call.Module)), Variant()};
    const Variant Module = Server.Invoke(DISPID_GetModule, Name, {false, true});
    auto Dispatch = std::dynamic_pointer_cast<IrotDispatch>(Module.AsInterface());
    if (!Dispatch) throw Exception("Модуль сервера приложений недоступен");
    // Args needs at least one element, because its first slot carries the link data there and
    // back.
    Args[0] = Link;
    Result = Dispatch->Invoke(Call.DispID, Args, ByRef);
    Link = Args[0];
  });
  return Result;
}
