/*
 * Holds one link to an application server, lets child connections share it, and checks that the
 * server's version suits the client. A broker with a single property set connects directly; one
 * with a list of them races one thread per entry and keeps the link whose server reports the
 * highest weight. Children register with their broker as clients, open it on demand and obtain a
 * named module through its dispatch. The broker's link closes once no client is connected, unless
 * it is told to keep it. Connecting publishes the server dispatch before the version check, which
 * calls through it, and a failure at any step undoes the connection before the error reaches the
 * caller.
 */
#include "connection/pulConnectionBroker.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "runtime/pulCodePage.h"
#include "runtime/pulMainThread.h"

namespace {

// Each argument fills the first %s still left, so arguments go in reading order. Surplus arguments
// are dropped and surplus %s stay in the text.
std::string Fmt(std::string Pattern, std::initializer_list<std::string> Args) {
  for (const auto& a : Args) {
    auto p = Pattern.find("%s");
    if (p == std::string::npos) break;
    Pattern.replace(p, 2, a);
  }
  return Pattern;
}

std::string VersionText(const TrotVersion& V) { return V.IsZero() ? "?.?.?.?" : V.Text(); }

// A bound of zero is not set and does not limit: a client that sends only its upgrade identity
// (no bounds) must still connect to any server version.
bool InRange(const TrotVersion& V, const TrotVersion& Min, const TrotVersion& Max) {
  return (Min.IsZero() || V.Packed() >= Min.Packed()) && (Max.IsZero() || V.Packed() <= Max.Packed());
}

// The connect request: the server's connection information and its weight for this link.
Variant ConnectRequest(IrotDispatch& Server, int Kind, const std::u16string& Tag, double& Weight) {
  std::vector<Variant> a = {Variant(Kind), Variant(Tag), Variant(0.0)};
  Variant r = Server.Invoke(DISPID_ConnectRequest, a, {false, false, true});
  // Only the third argument is passed by reference, so the server's weight comes back in a[2]. A
  // server that leaves it empty or null counts as weight 0.
  Weight = a[2].IsEmpty() || a[2].IsNull() ? 0.0 : a[2].AsDouble();
  return r;
}

TgarWaitFilterProvider& WaitFilterProvider() {
  // A function-local static is built on first use, so the provider can be set from another static
  // initialiser whatever the order.
  static TgarWaitFilterProvider p;
  return p;
}

TgarUpgradeHook& UpgradeHook() {
  static TgarUpgradeHook h;
  return h;
}

// ---- concurrent connect ----------------------------------------------------------------------------

struct TSlot {
  // Owned here until the broker takes the winner, abandon() collects a reported slot, or the
  // thread takes its own back as an orphan.
  std::unique_ptr<TpulRemoteConnection> Connection;
  std::u16string Tag;
  int Kind = 0;
  bool Reported = false, Success = false;
  double Weight = 0;
  Variant Result;
  std::exception_ptr Error;
};

// State shared by the connecting broker and its slot threads. Each holds a shared_ptr, so a slow
// thread can still finish after the broker has stopped waiting. Slots and Abandoned are touched
// under Lock once the threads have started.
struct TController {
  std::mutex Lock;
  std::vector<TSlot> Slots;
  bool Abandoned = false;
  size_t ReportedCount = 0;
  TpulEvent FirstOrAll{true, false}; // the first success, or every slot reported
  TpulEvent All{true, false};
};

class TSlotThread : public TpulThread {
public:
  TSlotThread(std::shared_ptr<TController> Controller, size_t Index)
      : TpulThread(true), FController(std::move(Controller)), FIndex(Index) {}

protected:
  void Execute() override {
    TpulRemoteConnection* connection;
    int kind;
    std::u16string tag;
    {
      std::lock_guard guard(FController->Lock);
      auto& slot = FController->Slots[FIndex];
      // The raw pointer stays valid without the lock: others move a slot's connection out only
      // after it has reported, and this thread reports last.
      connection = slot.Connection.get();
      kind = slot.Kind;
      tag = slot.Tag;
    }
    bool success = false;
    double weight = 0;
    Variant result = Variant::Null();
    std::exception_ptr error;
    try {
      connection->DoConnect();
      success = true;
      // A failed request does not fail the connection: the link is up, so the slot still counts as
      // a success, with weight 0 and a null result.
      try {
        result = ConnectRequest(*connection->AppServerDispatch(), kind, tag, weight);
      } catch (...) {
        weight = 0;
        result = Variant::Null();
      }
    } catch (...) {
      error = std::current_exception();
    }
    std::unique_ptr<TpulRemoteConnection> orphan;
    {
      std::lock_guard guard(FController->Lock);
      auto& c = *FController;
      auto& slot = c.Slots[FIndex];
      // Abandoned and Reported are tested and set under one lock, so each connection has exactly
      // one party to close it: this thread if the broker gave up first, the broker otherwise.
      if (c.Abandoned) {
        orphan = std::move(slot.Connection); // nobody waits any more: this slot frees its own connection
      } else {
        slot.Reported = true;
        slot.Success = success;
        slot.Weight = weight;
        slot.Result = result;
        slot.Error = error;
      }
      ++c.ReportedCount;
      if (success) c.FirstOrAll.SetEvent();
      // The last thread to report wakes both waits, so a round in which every slot failed does not
      // leave the broker waiting for a success.
      if (c.ReportedCount == c.Slots.size()) {
        c.FirstOrAll.SetEvent();
        c.All.SetEvent();
      }
    }
    // Closing happens outside the lock so that a slow Close does not hold up the other slots.
    if (orphan) {
      try {
        orphan->Close();
      } catch (...) {
      }
    }
  }

private:
  std::shared_ptr<TController> FController;
  size_t FIndex;
};

} // namespace

// ---- TpulCustomConnection ----------------------------------------------------------------------------

TpulCustomConnection::~TpulCustomConnection() = default;

// Switching the flag off takes effect at once: a link with no connected client is dropped here,
// not at the next client's close.
void TpulCustomConnection::SetKeepConnection(bool Value) {
  if (FKeepConnection == Value) return;
  FKeepConnection = Value;
  if (!Value) DisconnectIfUnused();
}

// Connects on demand, so asking for the server may block or throw as a connect does.
std::shared_ptr<IAppServer> TpulCustomConnection::GetServer() {
  SetConnected(true);
  return FDispatchAppServer;
}

std::string TpulCustomConnection::FormatVersionError(const TrotVersion& Version) const {
  return Fmt("Версия %s сервера приложений не поддерживается подсистемой клиента сервера приложений для рабочего "
             "стола. Текущая версия поддерживает версии с %s по %s.",
             {VersionText(Version), MinVersion.Text(), MaxVersion.Text()});
}

void TpulCustomConnection::RaiseVersionError(const TrotVersion& Version) const {
  throw Exception(FormatVersionError(Version));
}

void TpulCustomConnection::DoCheckUpgradePatch() {
  if (OnCheckUpgradePatch) OnCheckUpgradePatch(this);
}

std::shared_ptr<IrotDispatch> TpulCustomConnection::GetUpgradeDispatch() const { return FAppServer; }

void TpulCustomConnection::DisconnectIfUnused() {
  if (!Connected() || FKeepConnection) return;
  for (auto* c : FClients)
    if (c->Connected()) return;
  SetConnected(false);
}

void TpulCustomConnection::RegisterClient(TpulRemoteConnection* Client) {
  if (std::find(FClients.begin(), FClients.end(), Client) == FClients.end()) FClients.push_back(Client);
}

void TpulCustomConnection::UnregisterClient(TpulRemoteConnection* Client) {
  // Erase first, so that the departing client no longer counts as a user when the link is tested.
  std::erase(FClients, Client);
  DisconnectIfUnused();
}

void TpulCustomConnection::SetServerDispatch(std::shared_ptr<IrotDispatch> Dispatch) {
  // Copy before the move below, which leaves Dispatch empty.
  FAppServer = Dispatch;
  FDispatchAppServer = std::make_shared<TpulDispatchAppServer>(this, std::move(Dispatch));
}

void TpulCustomConnection::ClearServerDispatch() {
  // Callers may still hold the shared pointer handed out by GetServer, so the wrapper is detached
  // before this reference to it is released.
  if (FDispatchAppServer) FDispatchAppServer->Detach();
  FDispatchAppServer.reset();
  FAppServer.reset();
}

void TpulCustomConnection::DisconnectClients() {
  // Work on a copy, because closing a client can change the registration list. An error from one
  // client is reported to the application and the rest are still closed.
  auto clients = FClients;
  for (auto* c : clients) {
    try {
      c->Close();
    } catch (...) {
      ApplicationHandleException(this, std::current_exception());
    }
  }
}

// ---- TpulConnectionBroker ------------------------------------------------------------------------------

TpulConnectionBroker::~TpulConnectionBroker() {
  WaitForWorkers();
  // SetParentConnection(nullptr) unregisters the child and so erases it from FClients; iterating
  // over the list itself would break.
  auto clients = FClients;
  for (auto* c : clients)
    if (auto* child = dynamic_cast<TpulChildConnection*>(c)) child->SetParentConnection(nullptr);
  try {
    DoDisconnect();
  } catch (...) {
  }
}

bool TpulConnectionBroker::Connected() const { return FInner && FInner->Connected() && FDispatchAppServer; }

void TpulConnectionBroker::SetPropertiesClassName(const std::string& Value) {
  if (Value.empty()) {
    FreeInner();
    FProperties.reset();
    FBrokerProperties.clear();
    FPropertiesClassName.clear();
    return;
  }
  auto factory = FindConnectionPropertiesClass(Value);
  // Thrown before anything is changed, so an unknown class name leaves the current properties and
  // link intact.
  if (!factory) throw Exception(Fmt("Класс %s не найден", {Value}));
  auto created = factory();
  // Choosing the class already in use keeps its settings and the open link; the object just
  // created is discarded.
  if (FProperties && FProperties->ClassName() == created->ClassName()) return;
  FreeInner();
  FBrokerProperties.clear();
  FProperties = std::move(created);
  FPropertiesClassName = FProperties->ClassName();
}

void TpulConnectionBroker::SetProperties(const TpulConnectionProperties* Value) {
  if (!Value) {
    FreeInner();
    FProperties.reset();
    FPropertiesClassName.clear();
    return;
  }
  if (!FProperties) {
    FProperties = Value->Clone();
    FPropertiesClassName = FProperties->ClassName();
  } else {
    // Assigning into the existing object keeps its address, so pointers obtained from Properties()
    // stay valid.
    FProperties->Assign(*Value);
  }
}

// Needs the main properties to be set first, as they decide the class of the entry. Once the list
// has an entry, DoConnect takes the concurrent path.
TpulConnectionProperties& TpulConnectionBroker::AddBrokerProperties() {
  if (!FProperties) throw Exception(Fmt("Класс %s не найден", {""}));
  auto factory = FindConnectionPropertiesClass(FPropertiesClassName);
  FBrokerProperties.push_back(factory ? factory() : FProperties->Clone());
  return *FBrokerProperties.back();
}

void TpulConnectionBroker::SetUpgradeInfo(const std::string& ProductName, const TrotVersion& ProductVersion,
                                          int32_t Value) {
  FUpgradeProductName = ProductName;
  FUpgradeProductVersion = ProductVersion;
  FUpgradeValue = Value;
  FHasUpgradeInfo = true;
  // Setting the single upgrade identity discards the product list.
  UpgradeProducts.clear();
}

void TpulConnectionBroker::ClearUpgradeInfo() {
  FUpgradeProductName.clear();
  FUpgradeProductVersion = {};
  FUpgradeValue = 0;
  FHasUpgradeInfo = false;
  UpgradeProducts.clear();
}

void TpulConnectionBroker::FreeInner() {
  if (FDispatchAppServer) FDispatchAppServer->Detach();
  FDispatchAppServer.reset();
  FAppServer.reset();
  FInner.reset();
}

void TpulConnectionBroker::DoConnect() {
  UpgradeRequired = false;
  FConnectedIndex = -1;
  FConnectInfo = Variant::Null();
  try {
    if (!FProperties) throw Exception("Требуется Connection перед открытием");
    if (FBrokerProperties.empty()) {
      // An existing inner connection is reused on reconnect, but the properties are applied again
      // each time so that changes take effect.
      if (!FInner) FInner = FProperties->CreateConnection();
      FProperties->ApplyTo(*FInner);
      FInner->LoginPrompt = LoginPrompt;
      FInner->OnGetUsername = OnGetUsername;
      FInner->OnLogin = OnLogin;
      if (auto* dispatch = dynamic_cast<TpulStreamedConnection*>(FInner.get())) dispatch->ObjectBroker = ObjectBroker;
      FInner->DoConnect();
      try {
        double weight = 0;
        FConnectInfo = ConnectRequest(*FInner->AppServerDispatch(), FProperties->ConnectionKind(), FProperties->Tag, weight);
      } catch (...) {
        FConnectInfo = Variant::Null();
      }
    } else {
      ConnectConcurrently();
    }
    // Must precede CheckVersion, which invokes through FAppServer.
    SetServerDispatch(FInner->AppServerDispatch());
    CheckVersion();
  } catch (...) {
    // An error during clean-up is swallowed so that the rethrow below delivers the original cause.
    try {
      DoDisconnect();
    } catch (...) {
    }
    throw;
  }
}

void TpulConnectionBroker::ConnectConcurrently() {
  auto started = std::chrono::steady_clock::now();
  auto c = std::make_shared<TController>();
  c->Slots.resize(FBrokerProperties.size());
  for (size_t i = 0; i < FBrokerProperties.size(); ++i) {
    auto conn = FProperties->CreateConnection();
    FBrokerProperties[i]->ApplyTo(*conn);
    conn->LoginPrompt = LoginPrompt;
    conn->OnGetUsername = OnGetUsername;
    conn->OnLogin = OnLogin;
    c->Slots[i].Connection = std::move(conn);
    c->Slots[i].Tag = FBrokerProperties[i]->Tag;
    c->Slots[i].Kind = FBrokerProperties[i]->ConnectionKind();
  }
  // Takes over the connections of reported slots and leaves the others to their threads, which see
  // Abandoned. It also runs after a normal finish to close the losers; the winner has been moved
  // out by then and its slot holds null.
  auto abandon = [&] {
    std::vector<std::unique_ptr<TpulRemoteConnection>> done;
    {
      std::lock_guard guard(c->Lock);
      c->Abandoned = true;
      for (auto& s : c->Slots)
        if (s.Reported) done.push_back(std::move(s.Connection));
    }
    for (auto& d : done) {
      try {
        if (d) d->Close();
      } catch (...) {
      }
    }
  };
  {
    // Holding the lock keeps every new thread at its first step until all have been started.
    std::lock_guard guard(c->Lock);
    for (size_t i = 0; i < c->Slots.size(); ++i) {
      auto* t = new TSlotThread(c, i);
      t->SetFreeOnTerminate(true);
      t->Start();
    }
  }
  // The first wait has no time limit and handles messages meanwhile. Any outcome other than the
  // event being set ends the attempt as an application shutdown.
  if (WaitForHandleWithMessages(c->FirstOrAll, INFINITE, WaitMessageFilter) != WAIT_OBJECT_0) {
    abandon();
    throw EpulConnectionAppTerminated();
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  // Gives slower servers a chance to win on weight. The limit runs from the start: with 3000 ms
  // and a first success at 1200, up to 1800 ms remain; a first success at 3500 gets no further
  // wait. Running out of time is normal here and the choice is made among those that have
  // reported.
  if (elapsed < ConcurrentConnectTimeout && !c->All.IsSet()) {
    if (WaitForHandleWithMessages(c->All, static_cast<uint32_t>(ConcurrentConnectTimeout - elapsed), WaitMessageFilter) ==
        WAIT_ABANDONED) {
      abandon();
      throw EpulConnectionAppTerminated();
    }
  }
  int winner = -1;
  std::exception_ptr firstError;
  bool anyReported = false;
  std::unique_ptr<TpulRemoteConnection> won;
  Variant info;
  {
    std::lock_guard guard(c->Lock);
    static thread_local std::mt19937 coin(std::random_device{}());
    for (size_t i = 0; i < c->Slots.size(); ++i) {
      auto& s = c->Slots[i];
      if (!s.Reported) continue;
      anyReported = true;
      if (!s.Success) {
        // The error kept is that of the lowest slot index, not the earliest in time.
        if (!firstError) firstError = s.Error;
        continue;
      }
      // The highest weight wins and a tie is settled by a coin toss, which spreads clients over
      // equal servers. For weights 1, 5, 5 slot 1 replaces slot 0, then slot 2 replaces slot 1
      // half of the time.
      if (winner < 0 || s.Weight > c->Slots[winner].Weight ||
          (s.Weight == c->Slots[winner].Weight && (coin() & 1)))
        winner = static_cast<int>(i);
    }
    if (winner >= 0) {
      // Moved out before abandon() runs, which would otherwise close the winner with the rest.
      won = std::move(c->Slots[winner].Connection);
      info = c->Slots[winner].Result;
    }
  }
  abandon();
  if (winner < 0) {
    if (!anyReported) throw Exception("Неожиданный сбой");
    if (firstError) std::rethrow_exception(firstError);
    throw Exception("Неожиданный сбой");
  }
  FInner = std::move(won);
  FConnectedIndex = winner;
  FConnectInfo = info;
}

void TpulConnectionBroker::CheckVersion() {
  // With no bounds and no upgrade identity there is nothing to ask, so the server is not called.
  if (MinVersion.IsZero() && MaxVersion.IsZero() && FUpgradeProductName.empty() && UpgradeProducts.empty()) return;
  bool upgradeCheck = false;
  Variant serverVersion;
  try {
    Variant products;
    if (!UpgradeProducts.empty()) {
      std::vector<Variant> items;
      for (auto& p : UpgradeProducts) items.push_back(VarArrayOf({Variant(Utf8ToWide(p.Name)), p.Version.ToVariant()}));
      products = VarArrayOf(items);
    }
    std::vector<Variant> a = {MinVersion.ToVariant(), MaxVersion.ToVariant(), Variant(), products,
                              Variant(Utf8ToWide(FUpgradeProductName)), FUpgradeProductVersion.ToVariant(),
                              Variant(static_cast<int>(FUpgradeValue))};
    // Only the third argument is by reference and brings back the server's version. A false result
    // asks for an upgrade check; it does not by itself refuse the connection.
    Variant r = FAppServer->Invoke(DISPID_CheckVersion, a, {false, false, true, false, false, false, false});
    upgradeCheck = !r.AsBoolean();
    serverVersion = a[2];
  } catch (const EOleSysError& e) {
    // A server lacking this method is asked for its version alone, and one lacking both counts as
    // version zero. That is refused if MinVersion is set, with the version shown as ?.?.?.?. Other
    // errors are passed on.
    if (e.ErrorCode() != DISP_E_MEMBERNOTFOUND) throw;
    try {
      std::vector<Variant> none;
      serverVersion = FAppServer->Invoke(DISPID_GetServerVersion, none, {});
    } catch (const EOleSysError& e2) {
      if (e2.ErrorCode() != DISP_E_MEMBERNOTFOUND) throw;
      serverVersion = TrotVersion{}.ToVariant();
    }
  }
  auto runUpgradeCheck = [&] { DoCheckUpgradePatch(); };
  // Null means the server gave no version to compare, so the bounds are not applied.
  if (serverVersion.IsNull()) {
    if (upgradeCheck) runUpgradeCheck();
    return;
  }
  TrotVersion v;
  if (!TrotVersion::FromVariant(serverVersion, v)) v = {};
  if (InRange(v, MinVersion, MaxVersion)) {
    if (upgradeCheck) runUpgradeCheck();
    return;
  }
  UpgradeRequired = true;
  // The upgrade check runs only if the server is not older than the minimum. With bounds 3.0 to
  // 4.0, server 5.0 may trigger it, while 2.0 goes straight to the error. Either way the
  // connection fails, and UpgradeRequired stays true for the caller to read.
  if (upgradeCheck && v.Packed() >= MinVersion.Packed()) runUpgradeCheck();
  RaiseVersionError(v);
}

void TpulConnectionBroker::DoDisconnect() {
  // Clients close first, while the dispatch and the link beneath them still exist.
  DisconnectClients();
  ClearServerDispatch();
  if (FInner) {
    try {
      FInner->Close();
    } catch (...) {
      // The link is gone either way; the application hears why it went badly.
      ApplicationHandleException(this, std::current_exception());
    }
  }
}

void TpulConnectionBroker::DoInvokeServer() {
  if (OnInvokeServer) OnInvokeServer(this);
}

void TpulConnectionBroker::DisconnectIfUnused() {
  for (auto* c : FClients)
    if (dynamic_cast<TpulChildConnection*>(c) && c->Connected()) return;
  TpulCustomConnection::DisconnectIfUnused();
}

// ---- TpulChildConnection ----------------------------------------------------------------------------------

TpulChildConnection::~TpulChildConnection() {
  WaitForWorkers();
  SetParentConnection(nullptr);
}

void TpulChildConnection::SetParentConnection(TpulConnectionBroker* Value) {
  if (FParent == Value) return;
  if (FParent) {
    // Drop the module dispatch before unregistering, since losing its last client can make the
    // parent disconnect.
    ClearServerDispatch();
    FParent->UnregisterClient(this);
  }
  FParent = Value;
  if (FParent) FParent->RegisterClient(this);
}

TpulConnectionProperties* TpulChildConnection::GetProperties() const { return FParent ? FParent->Properties() : nullptr; }

void TpulChildConnection::DoConnect() {
  UpgradeRequired = false;
  if (!FParent) throw Exception("ParentConnection не присвоено");
  if (ChildName.empty()) throw Exception("ChildName не может быть пустым");
  FParent->Open();
  std::vector<Variant> a = {Variant(Utf8ToWide(ChildName)), Variant()};
  auto server = FParent->AppServer();
  auto dispatch = std::dynamic_pointer_cast<TpulDispatchAppServer>(server);
  // The second argument is by reference and receives the module's version.
  Variant module = dispatch->Invoke(DISPID_GetModule, a, {false, true});
  std::shared_ptr<IrotDispatch> moduleDispatch;
  if (module.VarType() == varDispatch) moduleDispatch = std::dynamic_pointer_cast<IrotDispatch>(module.AsInterface());
  // An empty version marks the module as unknown to the server, whereas null means a known module
  // without a version, which skips the range check below.
  if (!moduleDispatch || a[1].IsEmpty())
    throw Exception(Fmt("Модуль сервера приложений '%s' не зарегистрирован на сервере приложений", {ChildName}));
  TrotVersion v;
  // An unreadable version is let through here, unlike in the broker, where it counts as zero. The
  // check comes before SetServerDispatch, so a refused module is never published.
  if (!a[1].IsNull() && (!MinVersion.IsZero() || !MaxVersion.IsZero()) && TrotVersion::FromVariant(a[1], v) &&
      !InRange(v, MinVersion, MaxVersion)) {
    UpgradeRequired = true;
    if (v.Packed() >= MinVersion.Packed()) FParent->DoCheckUpgradePatch();
    throw Exception(Fmt("Версия %s модуля сервера приложений '%s' не поддерживается клиентским модулем прикладного "
                        "приложения '%s'. Текущая версия поддерживает версии с %s по %s.",
                        {VersionText(v), ChildName, OwnerModuleName, MinVersion.Text(), MaxVersion.Text()}));
  }
  SetServerDispatch(moduleDispatch);
}

void TpulChildConnection::DoDisconnect() {
  ClearServerDispatch();
  // This child may have been the last user, in which case the parent's link closes too.
  if (FParent) FParent->DisconnectIfUnused();
}

void TpulChildConnection::DoInvokeServer() {
  if (FParent) FParent->DoInvokeServer();
}

// ---- framework subclasses ------------------------------------------------------------------------------------

void SetGarWaitFilterProvider(TgarWaitFilterProvider Provider) { WaitFilterProvider() = std::move(Provider); }
// The hook is looked up at each upgrade check, so a new one affects existing connections. The wait
// filter provider is asked only in the constructors and must be set before they run.
void SetGarUpgradeHook(TgarUpgradeHook Hook) { UpgradeHook() = std::move(Hook); }

TgarConnectionBroker::TgarConnectionBroker() {
  if (WaitFilterProvider()) WaitMessageFilter = WaitFilterProvider()();
}

void TgarConnectionBroker::DoCheckUpgradePatch() {
  // The global hook runs before the connection's own OnCheckUpgradePatch handler; an exception
  // from it skips that handler.
  if (UpgradeHook()) UpgradeHook()(*this);
  TpulConnectionBroker::DoCheckUpgradePatch();
}

TgarChildConnection::TgarChildConnection() {
  if (WaitFilterProvider()) WaitMessageFilter = WaitFilterProvider()();
}

void TgarChildConnection::DoCheckUpgradePatch() {
  if (UpgradeHook()) UpgradeHook()(*this);
  TpulChildConnection::DoCheckUpgradePatch();
}
