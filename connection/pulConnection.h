// Connections to the application server: the common base, the four connection kinds and their
// properties classes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulThread.h"
#include "connection/rotGuid.h"
#include "connection/rotWireVariant.h"

class TrotRemoteChannel;
class IpulBlockTransport;
class TpulWebTransport;

// The silent abort raised when the wait for the server was stopped (the program is closing).
class EpulConnectionAppTerminated : public EAbort {
public:
  EpulConnectionAppTerminated() : EAbort() {}
};

class TpulRemoteConnection;
using TpulNotifyEvent = std::function<void(TpulRemoteConnection* Sender)>;
using TpulGetUsernameEvent = std::function<void(TpulRemoteConnection* Sender, std::string& Username)>;
using TpulLoginEvent =
    std::function<void(TpulRemoteConnection* Sender, const std::string& Username, const std::string& Password)>;

// The log-in dialog of connections with LoginPrompt: gets the user name known so far, answers false
// when the user cancels. The user interface installs it; with none installed nobody is asked and the
// connection goes on with that user name and an empty password.
using TpulRemoteLoginDialog = std::function<bool(std::string& Username, std::string& Password)>;
void SetRemoteLoginDialog(TpulRemoteLoginDialog Dialog);

// An object broker: names where a server class is reached (for web connections, the URL) and hears
// how each attempt went, so that it can offer another place next time.
class IpulObjectBroker {
public:
  virtual ~IpulObjectBroker() = default;
  virtual std::string GetComputerForGUID(const TGUID& ClassID) = 0;
  virtual std::string GetComputerForProgID(const std::string& ProgID) = 0;
  virtual void SetConnectStatus(const std::string& ComputerName, bool Success) = 0;
};

// The common base of every connection: open or closed, and the server's dispatch when open.
class TpulRemoteConnection {
public:
  TpulRemoteConnection() = default;
  virtual ~TpulRemoteConnection() = default;
  TpulRemoteConnection(const TpulRemoteConnection&) = delete;
  TpulRemoteConnection& operator=(const TpulRemoteConnection&) = delete;

  virtual bool Connected() const { return FAppServer != nullptr; }
  void SetConnected(bool Value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  // The server object's late-bound interface; null while closed.
  std::shared_ptr<IrotDispatch> AppServerDispatch() const { return FAppServer; }
  void SetAppServerDispatch(std::shared_ptr<IrotDispatch> Value) { FAppServer = std::move(Value); }
  virtual std::string ClassName() const = 0;

  // The connect step alone (no events): used by the worker threads.
  virtual void DoConnect() = 0;
  virtual void DoDisconnect();

  TpulNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
  // Held by every worker thread that uses the connection: the connection does not go before the
  // last worker let go of it (workers are never killed; they end on their own).
  std::shared_ptr<void> WorkerToken();
  // Log-in settings the broker copies into its inner connections. With LoginPrompt the dispatch kinds
  // (in-process, socket, web) ask OnGetUsername and the log-in dialog before they connect and tell
  // OnLogin both names once connected; a cancelled dialog is a silent abort.
  bool LoginPrompt = false;
  TpulGetUsernameEvent OnGetUsername;
  TpulLoginEvent OnLogin;
  // Held by a worker for the whole of its open (and of closing again what an abandoned open made),
  // so that a later open waits for an earlier one that nobody waits for any more.
  std::mutex& OpenLock() { return *FOpenLock; }

protected:
  // The most derived destructor calls this before its members go.
  void WaitForWorkers();
  // The connect step of the dispatch kinds, with the log-in around it.
  void ConnectWithLogin(const std::function<void()>& Connect);
  std::shared_ptr<IrotDispatch> FAppServer;

private:
  struct TWorkers {
    std::mutex Lock;
    int Count = 0;
    TpulEvent Idle{true, true};
  };
  std::shared_ptr<TWorkers> FWorkers = std::make_shared<TWorkers>();
  std::shared_ptr<std::mutex> FOpenLock = std::make_shared<std::mutex>();
};

// In-process servers: class identifier -> shared library (and its start options), in place of
// the COM registry.
void RegisterInprocServer(const TGUID& ClassID, const std::string& LibraryPath, const std::string& Options = "",
                          const std::string& ProgID = "");
bool FindInprocServerByProgID(const std::string& ProgID, TGUID& ClassID);
bool FindInprocServerProgID(const TGUID& ClassID, std::string& ProgID);
void UnregisterInprocServer(const TGUID& ClassID);
bool FindInprocServer(const TGUID& ClassID, std::string& LibraryPath, std::string& Options);

// DCOM and in-process COM. There is no DCOM on this platform: only in-process servers connect.
class TpulDCOMConnection : public TpulRemoteConnection {
public:
  ~TpulDCOMConnection() override { WaitForWorkers(); }
  std::string ClassName() const override { return "TpulDCOMConnection"; }
  void DoConnect() override;
  void DoDisconnect() override;
  TGUID ServerGUID{};
  std::string ServerName;
  std::string ComputerName;
  bool InprocServer = false;

private:
  void ConnectServer();
  std::shared_ptr<TrotRemoteChannel> FChannel;
};

// Connections that stream data blocks (socket, web).
class TpulStreamedConnection : public TpulRemoteConnection {
public:
  void DoConnect() override;
  void DoDisconnect() override;
  TGUID ServerGUID{};
  std::string ServerName;
  TGUID InterceptGUID{};
  std::string InterceptName;
  bool HasInterceptor() const { return !(InterceptGUID == GUID_NULL); }
  // Where the connection kinds that take one ask for their address (web: the URL).
  std::shared_ptr<IpulObjectBroker> ObjectBroker;

protected:
  virtual std::shared_ptr<IpulBlockTransport> CreateTransport() = 0;
  // Opens the channel over a new transport (the connect step without the log-in).
  void OpenChannel();
  std::shared_ptr<TrotRemoteChannel> FChannel;
};

class TpulSocketConnection : public TpulStreamedConnection {
public:
  ~TpulSocketConnection() override { WaitForWorkers(); }
  std::string ClassName() const override { return "TpulSocketConnection"; }
  std::string Address, Host;
  int Port = 211;
  bool SupportCallbacks = false;

protected:
  std::shared_ptr<IpulBlockTransport> CreateTransport() override;
  // The framework's connection skips the interceptor for numeric addresses of this computer.
  virtual bool SkipsLocalInterceptor() const { return false; }
};

class TgarSocketConnection : public TpulSocketConnection {
public:
  std::string ClassName() const override { return "TgarSocketConnection"; }

protected:
  bool SkipsLocalInterceptor() const override { return true; }
};

class TpulWebConnection : public TpulStreamedConnection {
public:
  ~TpulWebConnection() override { WaitForWorkers(); }
  std::string ClassName() const override { return "TpulWebConnection"; }
  std::string Agent = "DataSnap";
  std::string UserName, Password;
  std::string Proxy, ProxyByPass;
  bool DirectToNet = false;
  // Certificates are checked unless a setting says otherwise.
  bool IgnoreInvalidCerts = false;
  bool UseCommpression = false;
  int ConnectTimeout = 0, SendTimeout = 0, ReceiveTimeout = 0;
  bool UseWinHTTPIfPossible() const { return FUseWinHTTPIfPossible; }
  // A transport of the other kind is dropped with the link.
  void SetUseWinHTTPIfPossible(bool Value);
  const std::string& URL() const { return FURL; }
  // Disconnects first, always.
  void SetURL(const std::string& Value);
  // With an ObjectBroker: while URL is empty asks it for one (by server class identifier, else by
  // server name), tries it, tells it how that went, and after a failure clears URL and asks again;
  // an empty answer ends with "Требуется URL", a URL offered twice with the last failure.
  void DoConnect() override;

protected:
  std::shared_ptr<IpulBlockTransport> CreateTransport() override;
  virtual bool SkipsLocalInterceptor() const { return false; }
  void ConnectURL();
  std::string FURL;
  bool FUseWinHTTPIfPossible = false;
  std::weak_ptr<TpulWebTransport> FTransport;
};

// Process-wide default of the framework's web connections' WinHTTP choice.
bool& GarWebUseWinHTTPDefault();

class TgarWebConnection : public TpulWebConnection {
public:
  TgarWebConnection() { FUseWinHTTPIfPossible = GarWebUseWinHTTPDefault(); }
  std::string ClassName() const override { return "TgarWebConnection"; }

protected:
  bool SkipsLocalInterceptor() const override { return true; }
};

// ---- Properties classes ----------------------------------------------------------------------

// A connection component class: its name and how to make one.
struct TpulConnectionClass {
  std::string Name;
  std::function<std::unique_ptr<TpulRemoteConnection>()> Create;
};

class TpulConnectionProperties {
public:
  virtual ~TpulConnectionProperties() = default;
  virtual std::string ClassName() const = 0;
  std::u16string Tag;
  // The connection component class of this kind.
  virtual TpulConnectionClass ConnectionClass() const = 0;
  virtual void ApplyTo(TpulRemoteConnection& Connection) const = 0;
  virtual bool NeedsMarshalling() const { return false; }
  virtual int ConnectionKind() const = 0;
  // Creates a connection of the kind and applies the properties to it.
  std::unique_ptr<TpulRemoteConnection> CreateConnection() const;
  virtual void Assign(const TpulConnectionProperties& Source) { Tag = Source.Tag; }
  virtual std::unique_ptr<TpulConnectionProperties> Clone() const = 0;
};

class TpulDispatchConnectionProperties : public TpulConnectionProperties {
public:
  // Braced GUID text; empty for the null GUID. Setting an invalid text raises.
  std::string ServerGUID() const;
  void SetServerGUID(const std::string& Value);
  const std::string& ServerName() const { return FServerName; }
  void SetServerName(const std::string& Value);
  TGUID ServerClassID() const { return FServerGUID; }
  void Assign(const TpulConnectionProperties& Source) override;

protected:
  void ApplyDispatch(TpulRemoteConnection& Connection) const;
  TGUID FServerGUID{};
  std::string FServerName;
};

class TpulCustomDCOMConnectionProperties : public TpulDispatchConnectionProperties {
public:
  TpulConnectionClass ConnectionClass() const override;
};

class TpulCOMConnectionProperties : public TpulCustomDCOMConnectionProperties {
public:
  std::string ClassName() const override { return "TpulCOMConnectionProperties"; }
  void ApplyTo(TpulRemoteConnection& Connection) const override;
  int ConnectionKind() const override { return 0; }
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

class TpulDCOMConnectionProperties : public TpulCustomDCOMConnectionProperties {
public:
  std::string ClassName() const override { return "TpulDCOMConnectionProperties"; }
  std::string ComputerName;
  void ApplyTo(TpulRemoteConnection& Connection) const override;
  bool NeedsMarshalling() const override { return true; }
  int ConnectionKind() const override { return 1; }
  void Assign(const TpulConnectionProperties& Source) override;
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

class TpulStreamedConnectionProperties : public TpulDispatchConnectionProperties {
public:
  std::string InterceptGUID() const;
  void SetInterceptGUID(const std::string& Value);
  const std::string& InterceptName() const { return FInterceptName; }
  void SetInterceptName(const std::string& Value);
  void Assign(const TpulConnectionProperties& Source) override;

protected:
  void ApplyStreamed(TpulStreamedConnection& Connection) const;
  TGUID FInterceptGUID{};
  std::string FInterceptName;
};

class TpulSocketConnectionProperties : public TpulStreamedConnectionProperties {
public:
  std::string ClassName() const override { return "TpulSocketConnectionProperties"; }
  const std::string& Address() const { return FAddress; }
  const std::string& Host() const { return FHost; }
  // Address and Host exclude each other: a non-empty one clears the other.
  void SetAddress(const std::string& Value);
  void SetHost(const std::string& Value);
  int Port = 211;
  bool SupportCallbacks = false;
  TpulConnectionClass ConnectionClass() const override;
  void ApplyTo(TpulRemoteConnection& Connection) const override;
  int ConnectionKind() const override { return 3; }
  void Assign(const TpulConnectionProperties& Source) override;
  std::unique_ptr<TpulConnectionProperties> Clone() const override;

private:
  std::string FAddress, FHost;
};

class TpulWebConnectionProperties : public TpulStreamedConnectionProperties {
public:
  std::string ClassName() const override { return "TpulWebConnectionProperties"; }
  std::string Agent, URL, Proxy, ProxyByPass;
  std::u16string UserName, Password;
  bool DirectToNet = false;
  // Certificates are checked by default.
  bool IgnoreInvalidCerts = false;
  bool UseCommpression = false;
  int ConnectTimeout = 0, SendTimeout = 0, ReceiveTimeout = 0;
  TpulConnectionClass ConnectionClass() const override;
  void ApplyTo(TpulRemoteConnection& Connection) const override;
  int ConnectionKind() const override { return 2; }
  void Assign(const TpulConnectionProperties& Source) override;
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

// The framework's properties: the application server's class identifier, and the interceptor flag.
inline constexpr TGUID garAppServerClassID = {0x841D6DB7, 0x5196, 0x4056, {0x84, 0x5F, 0x87, 0xF3, 0xA8, 0xA4, 0xB5, 0x3B}};
inline constexpr TGUID garDataInterceptorClassID = {0xABF39903, 0xFBB1, 0x46DE, {0xB2, 0x40, 0x17, 0x36, 0x11, 0xCB, 0x5A, 0x70}};

class TgarCOMConnectionProperties : public TpulCOMConnectionProperties {
public:
  TgarCOMConnectionProperties() { FServerGUID = garAppServerClassID; }
  std::string ClassName() const override { return "TgarCOMConnectionProperties"; }
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

class TgarDCOMConnectionProperties : public TpulDCOMConnectionProperties {
public:
  TgarDCOMConnectionProperties() { FServerGUID = garAppServerClassID; }
  std::string ClassName() const override { return "TgarDCOMConnectionProperties"; }
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

class TgarSocketConnectionProperties : public TpulSocketConnectionProperties {
public:
  TgarSocketConnectionProperties() {
    FServerGUID = garAppServerClassID;
    SetInterceptData(true);
  }
  std::string ClassName() const override { return "TgarSocketConnectionProperties"; }
  bool InterceptData() const { return !(FInterceptGUID == GUID_NULL); }
  void SetInterceptData(bool Value) { FInterceptGUID = Value ? garDataInterceptorClassID : TGUID{}; }
  TpulConnectionClass ConnectionClass() const override;
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

// The application's title, given to web connections as their agent.
std::string& GarApplicationTitle();

class TgarWebConnectionProperties : public TpulWebConnectionProperties {
public:
  TgarWebConnectionProperties() {
    FServerGUID = garAppServerClassID;
    SetInterceptData(false);
    Agent = GarApplicationTitle();
  }
  std::string ClassName() const override { return "TgarWebConnectionProperties"; }
  bool InterceptData() const { return !(FInterceptGUID == GUID_NULL); }
  void SetInterceptData(bool Value) { FInterceptGUID = Value ? garDataInterceptorClassID : TGUID{}; }
  TpulConnectionClass ConnectionClass() const override;
  std::unique_ptr<TpulConnectionProperties> Clone() const override;
};

// Properties classes by name (case-insensitive), filled at start-up.
using TpulConnectionPropertiesFactory = std::function<std::unique_ptr<TpulConnectionProperties>()>;
void RegisterConnectionPropertiesClass(const std::string& Name, TpulConnectionPropertiesFactory Factory);
TpulConnectionPropertiesFactory FindConnectionPropertiesClass(const std::string& Name);
void RegisterConnectionPropertiesClasses();
