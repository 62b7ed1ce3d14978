// The client datasets' way to the application server's providers, and the worker threads that
// open connections and run server calls while the caller keeps its messages flowing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulThread.h"
#include "connection/rotWireVariant.h"

class TpulRemoteConnection;

// Dispatch identifiers of IAppServer.
enum : int32_t {
  DISPID_AS_ApplyUpdates = 20000000,
  DISPID_AS_GetRecords = 20000001,
  DISPID_AS_DataRequest = 20000002,
  DISPID_AS_GetProviderNames = 20000003,
  DISPID_AS_GetParams = 20000004,
  DISPID_AS_RowRequest = 20000005,
  DISPID_AS_Execute = 20000006,
};

// IAppServer over a late-bound dispatch; every call checks the connection first and tells it
// about the call.
class TpulDispatchAppServer : public IAppServer, public IrotDispatch {
public:
  TpulDispatchAppServer(TpulRemoteConnection* Connection, std::shared_ptr<IrotDispatch> Dispatch);
  std::shared_ptr<IrotDispatch> GetDispatch() const { return FDispatch; }
  // The connection goes: later calls fail with the not-connected message.
  void Detach();

  Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t MaxErrors,
                          int32_t& ErrorCount, Variant& OwnerData) override;
  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override;
  Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) override;
  Variant AS_GetProviderNames() override;
  Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) override;
  Variant AS_RowRequest(const std::string& ProviderName, const Variant& Row, int32_t RequestType,
                        Variant& OwnerData) override;
  void AS_Execute(const std::string& ProviderName, const std::string& CommandText, Variant& Params,
                  Variant& OwnerData) override;
  // Any other late-bound call, with the same connection check; its errors pass unchanged.
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override;

private:
  std::shared_ptr<IrotDispatch> Check();
  // Runs a forwarded call: a failure other than an OLE error or a silent abort becomes the call's
  // error result (EOleCallError).
  template <typename F> auto Forward(F&& Call) -> decltype(Call());
  std::mutex FLock;
  TpulRemoteConnection* FConnection;
  std::shared_ptr<IrotDispatch> FDispatch;
};

// A worker thread that carries a connection's server interface (kinds here need no marshalling:
// the interface is used directly). The connection does not go before the thread let go of it.
class TpulConnectionThread : public TpulThread {
public:
  // Takes the connection's server dispatch when it is connected. The most derived class (or the
  // caller) starts the thread: a base constructor cannot run a subclass's Execute yet.
  explicit TpulConnectionThread(TpulRemoteConnection* Connection);
  ~TpulConnectionThread() override;
  TpulRemoteConnection* Connection() const { return FConnection; }

protected:
  TpulRemoteConnection* FConnection;
  std::shared_ptr<IrotDispatch> FDispatch; // the server, for the worker
  std::shared_ptr<void> FToken;
};

// The base of threads that work with the server (polling threads derive from it).
class TpulCustomExecuteConnectionThread : public TpulConnectionThread {
public:
  using TpulConnectionThread::TpulConnectionThread;
  // Worker side: the server as IAppServer over the connection.
  std::shared_ptr<TpulDispatchAppServer> GetAppServer();
};

// Opens a connection: the connection's own connect step, in the worker. An error stays with the
// thread for the waiting caller; when nobody waits any more (Abandon), what was opened is closed
// again and the error is dropped.
class TpulOpenConnectionThread : public TpulConnectionThread {
public:
  explicit TpulOpenConnectionThread(TpulRemoteConnection* Connection) : TpulConnectionThread(Connection) {}
  ~TpulOpenConnectionThread() override { StopAndWait(); }
  // The worker's error, if any (for the caller, after the wait).
  std::exception_ptr Error() const;
  // The caller stopped waiting: the thread frees itself when done.
  void Abandon();

protected:
  void Execute() override;

private:
  mutable std::mutex FStateLock;
  std::exception_ptr FError;
  bool FAbandoned = false, FConnectDone = false;
};

// Runs one routine with the server.
class TpulExecuteConnectionThread : public TpulCustomExecuteConnectionThread {
public:
  using TpulExecuteRoutine = std::function<void(IAppServer& Server, void* UserData)>;
  TpulExecuteConnectionThread(TpulRemoteConnection* Connection, TpulExecuteRoutine Routine, void* UserData,
                              bool CreateSuspended);
  ~TpulExecuteConnectionThread() override { StopAndWait(); }

protected:
  void Execute() override;

private:
  TpulExecuteRoutine FRoutine;
  void* FUserData;
};

// IAppServer calls whose server or transport failed: the call's error result, with the message of
// the failure and the name of its class (as COM error information travels).
class EOleCallError : public EOleException {
public:
  EOleCallError(std::string Message, std::string SourceClass)
      : EOleException(std::move(Message), static_cast<int32_t>(0x80004005)), FSourceClass(std::move(SourceClass)) {}
  const std::string& SourceClass() const { return FSourceClass; }

private:
  std::string FSourceClass;
};

// Opens the connection's server link in a TpulOpenConnectionThread while the caller waits with
// messages flowing; the worker's error is raised again here with its own class. A stop through the
// wait filter raises EpulConnectionAppTerminated and leaves the worker to finish on its own (what
// it opened is closed again).
void OpenConnectionInThread(TpulRemoteConnection& Connection, const TpulWaitMessageEvent& Filter = {});
// Runs Work with the connection's IAppServer in a TpulExecuteConnectionThread, waiting without
// limit (the filter may stop the wait, as above); the worker's error is raised again here.
using TpulConnectionWork = std::function<void(IAppServer& Server)>;
void ExecuteInThread(TpulRemoteConnection& Connection, const TpulConnectionWork& Work,
                     const TpulWaitMessageEvent& Filter = {});
// Runs any work in a worker thread with the same wait rules (used by the broker's own steps).
void RunInWorkerThread(const std::function<void()>& Work, const TpulWaitMessageEvent& Filter = {});
