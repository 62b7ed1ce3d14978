#include "pulDispatchAppServer.h"

#include "pulCodePage.h"
#include "pulConnection.h"
#include "pulConnectionBroker.h"

namespace {

// Texts travel as wide strings.
Variant WideArg(const std::string& S) { return Variant(Utf8ToWide(S)); }

// One piece of work on a worker thread; the state outlives an abandoned wait.
struct TWorkState {
  TpulEvent Done{true, false};
  std::exception_ptr Error;
  std::function<void()> Work;
};

class TWorkThread : public TpulThread {
public:
  explicit TWorkThread(std::shared_ptr<TWorkState> State) : TpulThread(true), FState(std::move(State)) {}
  ~TWorkThread() override { StopAndWait(); }

protected:
  void Execute() override {
    try {
      FState->Work();
    } catch (...) {
      FState->Error = std::current_exception();
    }
    FState->Done.SetEvent();
  }

private:
  std::shared_ptr<TWorkState> FState;
};

} // namespace

TpulDispatchAppServer::TpulDispatchAppServer(TpulRemoteConnection* Connection, std::shared_ptr<IrotDispatch> Dispatch)
    : FConnection(Connection), FDispatch(std::move(Dispatch)) {}

void TpulDispatchAppServer::Detach() {
  std::lock_guard guard(FLock);
  FConnection = nullptr;
  FDispatch.reset();
}

std::shared_ptr<IrotDispatch> TpulDispatchAppServer::Check() {
  TpulRemoteConnection* c;
  std::shared_ptr<IrotDispatch> d;
  {
    std::lock_guard guard(FLock);
    c = FConnection;
    d = FDispatch;
  }
  if (!c || !d || !c->Connected()) throw Exception("Соединение с сервером приложений не установлено");
  if (auto* custom = dynamic_cast<TpulCustomConnection*>(c)) custom->DoInvokeServer();
  return d;
}

Variant TpulDispatchAppServer::Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) {
  return Check()->Invoke(DispID, Args, ByRef);
}

Variant TpulDispatchAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta,
                                               int32_t MaxErrors, int32_t& ErrorCount, Variant& OwnerData) {
  std::vector<Variant> a = {WideArg(ProviderName), Delta, Variant(static_cast<int>(MaxErrors)), Variant(0), OwnerData};
  Variant r = Check()->Invoke(DISPID_AS_ApplyUpdates, a, {false, false, false, true, true});
  ErrorCount = a[3].IsEmpty() || a[3].IsNull() ? 0 : a[3].AsInteger();
  OwnerData = a[4];
  return r;
}

Variant TpulDispatchAppServer::AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut,
                                             int32_t Options, const std::string& CommandText, Variant& Params,
                                             Variant& OwnerData) {
  std::vector<Variant> a = {WideArg(ProviderName), Variant(static_cast<int>(Count)), Variant(0),
                            Variant(static_cast<int>(Options)), WideArg(CommandText), Params, OwnerData};
  Variant r = Check()->Invoke(DISPID_AS_GetRecords, a, {false, false, true, false, false, true, true});
  RecsOut = a[2].IsEmpty() || a[2].IsNull() ? 0 : a[2].AsInteger();
  Params = a[5];
  OwnerData = a[6];
  return r;
}

Variant TpulDispatchAppServer::AS_DataRequest(const std::string& ProviderName, const Variant& Data) {
  std::vector<Variant> a = {WideArg(ProviderName), Data};
  return Check()->Invoke(DISPID_AS_DataRequest, a, {false, false});
}

Variant TpulDispatchAppServer::AS_GetProviderNames() {
  std::vector<Variant> a;
  return Check()->Invoke(DISPID_AS_GetProviderNames, a, {});
}

Variant TpulDispatchAppServer::AS_GetParams(const std::string& ProviderName, Variant& OwnerData) {
  std::vector<Variant> a = {WideArg(ProviderName), OwnerData};
  Variant r = Check()->Invoke(DISPID_AS_GetParams, a, {false, true});
  OwnerData = a[1];
  return r;
}

Variant TpulDispatchAppServer::AS_RowRequest(const std::string& ProviderName, const Variant& Row,
                                             int32_t RequestType, Variant& OwnerData) {
  std::vector<Variant> a = {WideArg(ProviderName), Row, Variant(static_cast<int>(RequestType)), OwnerData};
  Variant r = Check()->Invoke(DISPID_AS_RowRequest, a, {false, false, false, true});
  OwnerData = a[3];
  return r;
}

void TpulDispatchAppServer::AS_Execute(const std::string& ProviderName, const std::string& CommandText,
                                       Variant& Params, Variant& OwnerData) {
  std::vector<Variant> a = {WideArg(ProviderName), WideArg(CommandText), Params, OwnerData};
  Check()->Invoke(DISPID_AS_Execute, a, {false, false, true, true});
  Params = a[2];
  OwnerData = a[3];
}

void RunInWorkerThread(const std::function<void()>& Work, const TpulWaitMessageEvent& Filter) {
  auto state = std::make_shared<TWorkState>();
  state->Work = Work;
  auto thread = std::make_unique<TWorkThread>(state);
  thread->Start();
  int32_t rc = WaitForHandleWithMessages(state->Done, INFINITE, Filter);
  if (rc != WAIT_OBJECT_0) {
    // The caller gives up; the worker finishes on its own and frees itself.
    thread->SetFreeOnTerminate(true);
    thread.release()->TerminateAndWait(0);
    throw EpulConnectionAppTerminated();
  }
  thread.reset();
  if (state->Error) std::rethrow_exception(state->Error);
}

void OpenConnectionInThread(TpulRemoteConnection& Connection, const TpulWaitMessageEvent& Filter) {
  if (Connection.Connected()) return;
  if (Connection.BeforeConnect) Connection.BeforeConnect(&Connection);
  TpulRemoteConnection* c = &Connection;
  RunInWorkerThread([c, keep = Connection.WorkerToken()] { c->DoConnect(); }, Filter);
  if (Connection.AfterConnect) Connection.AfterConnect(&Connection);
}

void ExecuteInThread(TpulRemoteConnection& Connection, const TpulConnectionWork& Work, const TpulWaitMessageEvent& Filter) {
  auto dispatch = Connection.AppServerDispatch();
  auto server = std::make_shared<TpulDispatchAppServer>(&Connection, dispatch);
  RunInWorkerThread([server, Work, keep = Connection.WorkerToken()] { Work(*server); }, Filter);
}

TpulConnectionThread::TpulConnectionThread(TpulRemoteConnection* Connection)
    : TpulThread(true), FConnection(Connection) {
  if (FConnection) {
    FToken = FConnection->WorkerToken();
    if (FConnection->Connected()) FDispatch = FConnection->AppServerDispatch();
  }
}

TpulConnectionThread::~TpulConnectionThread() = default;

std::shared_ptr<TpulDispatchAppServer> TpulCustomExecuteConnectionThread::GetAppServer() {
  return std::make_shared<TpulDispatchAppServer>(FConnection, FDispatch);
}

TpulExecuteConnectionThread::TpulExecuteConnectionThread(TpulRemoteConnection* Connection, TpulExecuteRoutine Routine,
                                                         void* UserData, bool CreateSuspended)
    : TpulCustomExecuteConnectionThread(Connection), FRoutine(std::move(Routine)), FUserData(UserData) {
  if (!CreateSuspended) Start();
}

void TpulExecuteConnectionThread::Execute() {
  auto server = GetAppServer();
  FRoutine(*server, FUserData);
}
