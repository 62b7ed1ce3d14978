#include "connection/pulDispatchAppServer.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "runtime/pulCodePage.h"
#include "connection/pulConnection.h"
#include "connection/pulConnectionBroker.h"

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

namespace {

std::string ClassNameOf(const std::exception& E) {
  const char* mangled = typeid(E).name();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out;
}

} // namespace

template <typename F> auto TpulDispatchAppServer::Forward(F&& Call) -> decltype(Call()) {
  try {
    return Call();
  } catch (const EAbort&) {
    throw;
  } catch (const EOleException&) {
    throw;
  } catch (const EOleSysError&) {
    throw;
  } catch (const std::exception& e) {
    throw EOleCallError(e.what(), ClassNameOf(e));
  }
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
  // Passed on as it is, after the connection check.
  return Check()->Invoke(DispID, Args, ByRef);
}

Variant TpulDispatchAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta,
                                               int32_t MaxErrors, int32_t& ErrorCount, Variant& OwnerData) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), Delta, Variant(static_cast<int>(MaxErrors)), Variant(0), OwnerData};
    Variant r = Check()->Invoke(DISPID_AS_ApplyUpdates, a, {false, false, false, true, true});
    ErrorCount = a[3].IsEmpty() || a[3].IsNull() ? 0 : a[3].AsInteger();
    OwnerData = a[4];
    return r;
  });
}

Variant TpulDispatchAppServer::AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut,
                                             int32_t Options, const std::string& CommandText, Variant& Params,
                                             Variant& OwnerData) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), Variant(static_cast<int>(Count)), Variant(0),
                              Variant(static_cast<int>(Options)), WideArg(CommandText), Params, OwnerData};
    Variant r = Check()->Invoke(DISPID_AS_GetRecords, a, {false, false, true, false, false, true, true});
    RecsOut = a[2].IsEmpty() || a[2].IsNull() ? 0 : a[2].AsInteger();
    Params = a[5];
    OwnerData = a[6];
    return r;
  });
}

Variant TpulDispatchAppServer::AS_DataRequest(const std::string& ProviderName, const Variant& Data) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), Data};
    return Check()->Invoke(DISPID_AS_DataRequest, a, {false, false});
  });
}

Variant TpulDispatchAppServer::AS_GetProviderNames() {
  return Forward([&] {
    std::vector<Variant> a;
    return Check()->Invoke(DISPID_AS_GetProviderNames, a, {});
  });
}

Variant TpulDispatchAppServer::AS_GetParams(const std::string& ProviderName, Variant& OwnerData) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), OwnerData};
    Variant r = Check()->Invoke(DISPID_AS_GetParams, a, {false, true});
    OwnerData = a[1];
    return r;
  });
}

Variant TpulDispatchAppServer::AS_RowRequest(const std::string& ProviderName, const Variant& Row,
                                             int32_t RequestType, Variant& OwnerData) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), Row, Variant(static_cast<int>(RequestType)), OwnerData};
    Variant r = Check()->Invoke(DISPID_AS_RowRequest, a, {false, false, false, true});
    OwnerData = a[3];
    return r;
  });
}

void TpulDispatchAppServer::AS_Execute(const std::string& ProviderName, const std::string& CommandText,
                                       Variant& Params, Variant& OwnerData) {
  return Forward([&] {
    std::vector<Variant> a = {WideArg(ProviderName), WideArg(CommandText), Params, OwnerData};
    Check()->Invoke(DISPID_AS_Execute, a, {false, false, true, true});
    Params = a[2];
    OwnerData = a[3];
  });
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
  auto thread = std::make_unique<TpulOpenConnectionThread>(&Connection);
  thread->Start();
  if (WaitForHandleWithMessages(*thread->Handle(), INFINITE, Filter) != WAIT_OBJECT_0) {
    // The caller gives up; the worker finishes on its own, frees itself and closes what it opened.
    thread->Abandon();
    thread.release()->TerminateAndWait(0);
    throw EpulConnectionAppTerminated();
  }
  std::exception_ptr error = thread->Error();
  thread.reset();
  if (error) std::rethrow_exception(error);
  if (Connection.AfterConnect) Connection.AfterConnect(&Connection);
}

void ExecuteInThread(TpulRemoteConnection& Connection, const TpulConnectionWork& Work, const TpulWaitMessageEvent& Filter) {
  // The error stays with the caller's state: an abandoned worker reports to nobody.
  auto error = std::make_shared<std::exception_ptr>();
  auto thread = std::make_unique<TpulExecuteConnectionThread>(
      &Connection,
      [Work, error](IAppServer& Server, void*) {
        try {
          Work(Server);
        } catch (...) {
          *error = std::current_exception();
        }
      },
      nullptr, true);
  thread->Start();
  if (WaitForHandleWithMessages(*thread->Handle(), INFINITE, Filter) != WAIT_OBJECT_0) {
    thread->SetFreeOnTerminate(true);
    thread.release()->TerminateAndWait(0);
    throw EpulConnectionAppTerminated();
  }
  thread.reset();
  if (*error) std::rethrow_exception(*error);
}

void TpulOpenConnectionThread::Execute() {
  std::lock_guard open(FConnection->OpenLock());
  std::exception_ptr error;
  try {
    if (!FConnection->Connected()) FConnection->DoConnect();
  } catch (...) {
    error = std::current_exception();
  }
  bool abandoned;
  {
    std::lock_guard guard(FStateLock);
    abandoned = FAbandoned;
    FError = error;
    FConnectDone = true;
  }
  if (abandoned && !error) {
    try {
      FConnection->DoDisconnect();
    } catch (...) {
    }
  }
}

std::exception_ptr TpulOpenConnectionThread::Error() const {
  std::lock_guard guard(FStateLock);
  return FError;
}

void TpulOpenConnectionThread::Abandon() {
  bool opened;
  {
    std::lock_guard guard(FStateLock);
    FAbandoned = true;
    opened = FConnectDone && !FError; // else the worker closes it when it is done
  }
  // Connected already: nobody will use the link.
  if (opened) {
    try {
      std::lock_guard open(FConnection->OpenLock());
      FConnection->DoDisconnect();
    } catch (...) {
    }
  }
  SetFreeOnTerminate(true);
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
