// The client datasets' way to the application server's providers, and the worker threads that
// open connections and run server calls while the caller keeps its messages flowing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Variant.h"
#include "pulDBClient.h"
#include "pulThread.h"
#include "rotWireVariant.h"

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
  // Any other late-bound call, with the same connection check.
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override;

private:
  std::shared_ptr<IrotDispatch> Check();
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

// Opens the connection's server link in a worker thread while the caller waits with messages
// flowing; a stop through the wait filter raises EpulConnectionAppTerminated and leaves the
// worker to finish on its own (what it opened is closed again).
void OpenConnectionInThread(TpulRemoteConnection& Connection, const TpulWaitMessageEvent& Filter = {});
// Runs Work with the connection's IAppServer in a worker thread, waiting without limit.
using TpulConnectionWork = std::function<void(IAppServer& Server)>;
void ExecuteInThread(TpulRemoteConnection& Connection, const TpulConnectionWork& Work,
                     const TpulWaitMessageEvent& Filter = {});
// Runs any work in a worker thread with the same wait rules (used by the broker's own steps).
void RunInWorkerThread(const std::function<void()>& Work, const TpulWaitMessageEvent& Filter = {});
