// A second client of the stand-in for end-to-end tests: its own session, as another program would
// open it, holding books as their editor holds them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerSession.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotGuid.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

struct TOtherClient {
  TgarConnectionBroker Broker;
  std::shared_ptr<IrotDispatch> Server;
  TrotLinkData Link;
  std::vector<TGUID> Locks;
  explicit TOtherClient(int Port) {
    RegisterConnectionPropertiesClasses();
    Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& P = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
    P.SetAddress("127.0.0.1");
    P.Port = Port;
    Broker.Open();
    Server = Broker.AppServerDispatch();
    Link = LogIn(*Server, "admin", TStandIn::Password);
  }
  // The book as its editor holds it (call 320, exclusively); Lock, if given, receives the lock.
  bool LockBook(int32_t BookId, TGUID* Lock = nullptr) {
    const std::string Key = "vko_orderbook:" + std::to_string(BookId);
    std::vector<Variant> Args = {WriteLinkData(Link), Variant(u""),
                                 VarArrayOf({VarArrayOf({Variant(Utf8ToWide(Key)), Variant(true), Variant(u"Заявка")})}),
                                 Variant(true), Variant::Null(), Variant()};
    const bool Locked = Server->Invoke(DISPID_LockResources, Args, {true, false, false, false, true, true}).AsBoolean();
    TGUID G{};
    if (Locked && rotVariantToGuid(Args[4], G)) {
      Locks.push_back(G);
      if (Lock) *Lock = G;
    }
    return Locked;
  }
  void Release(const TGUID& Lock) {
    std::vector<Variant> Args = {WriteLinkData(Link), rotGuidToVariant(Lock)};
    Server->Invoke(DISPID_ReleaseLocks, Args, {true, false});
    std::erase(Locks, Lock);
  }
  void ReleaseAll() {
    for (const TGUID& G : Locks) {
      std::vector<Variant> Args = {WriteLinkData(Link), rotGuidToVariant(G)};
      Server->Invoke(DISPID_ReleaseLocks, Args, {true, false});
    }
    Locks.clear();
  }
  // How many of the books this session can take by key now (and gives back at once).
  int LockableBooks(const std::vector<int32_t>& Ids) {
    std::vector<Variant> Keys;
    for (int32_t Id : Ids) Keys.push_back(Variant(Id));
    const TGUID G = rotNewGuid();
    std::vector<Variant> Args = {WriteLinkData(Link), Variant(u"vko_OrderBook_GetLockKeys"), Variant(u"vko_OrderBook"), VarArrayOf(Keys),
                                 Variant(true), Variant(false), rotGuidToVariant(G), Variant(), Variant()};
    const int Taken = Server->Invoke(DISPID_LockKeys, Args, {true, false, false, false, false, false, false, true, true}).AsInteger();
    std::vector<Variant> Release = {WriteLinkData(Link), rotGuidToVariant(G)};
    Server->Invoke(DISPID_ReleaseLocks, Release, {true, false});
    return Taken;
  }
  ~TOtherClient() {
    try {
      std::vector<Variant> Args = {WriteLinkData(Link)};
      Server->Invoke(DISPID_SessionClose, Args, {true});
    } catch (...) {
    }
  }
};

