// The client's one connection to the application server: the broker opens an inner connection of
// the configured kind (or several alternatives at once and keeps the best), checks the server's
// version and offers the server as IAppServer; child connections reach the server's modules.
#pragma once

#include <memory>
#include <vector>

#include "connection/pulConnection.h"
#include "connection/pulDispatchAppServer.h"

// Dispatch identifiers of the broker's own server operations.
enum : int32_t {
  DISPID_GetServerVersion = 17000000,
  DISPID_GetModule = 17000002,
  DISPID_CheckVersion = 17000003,
  DISPID_ConnectRequest = 17000004,
};

struct TpulUpgradeProduct {
  std::string Name;
  TrotVersion Version;
};

class TpulChildConnection;

class TpulCustomConnection : public TpulRemoteConnection {
public:
  ~TpulCustomConnection() override;
  bool KeepConnection() const { return FKeepConnection; }
  void SetKeepConnection(bool Value);
  TrotVersion MinVersion, MaxVersion;
  bool UpgradeRequired = false;
  TpulNotifyEvent OnCheckUpgradePatch;
  TpulWaitMessageEvent WaitMessageFilter;

  // Connects and returns the server.
  std::shared_ptr<IAppServer> GetServer();
  std::shared_ptr<IAppServer> AppServer() const { return FDispatchAppServer; }

  virtual std::string FormatVersionError(const TrotVersion& Version) const;
  virtual TpulConnectionProperties* GetProperties() const = 0;
  // Disconnects when nothing holds the connection any more and it is not to be kept.
  virtual void DisconnectIfUnused();
  [[noreturn]] void RaiseVersionError(const TrotVersion& Version) const;
  virtual void DoCheckUpgradePatch();
  virtual void DoInvokeServer() = 0;
  // For the thread that runs the upgrade check: the server's dispatch.
  std::shared_ptr<IrotDispatch> GetUpgradeDispatch() const;

  // Clients that keep the connection open (client datasets with a server, child connections).
  void RegisterClient(TpulRemoteConnection* Client);
  void UnregisterClient(TpulRemoteConnection* Client);

protected:
  void SetServerDispatch(std::shared_ptr<IrotDispatch> Dispatch);
  void ClearServerDispatch();
  // Tells the clients that the connection went.
  void DisconnectClients();
  std::shared_ptr<TpulDispatchAppServer> FDispatchAppServer;
  std::vector<TpulRemoteConnection*> FClients;

private:
  bool FKeepConnection = true;
};

class TpulConnectionBroker : public TpulCustomConnection {
public:
  TpulConnectionBroker() = default;
  ~TpulConnectionBroker() override;
  std::string ClassName() const override { return "TpulConnectionBroker"; }
  bool Connected() const override;

  const std::string& PropertiesClassName() const { return FPropertiesClassName; }
  void SetPropertiesClassName(const std::string& Value);
  TpulConnectionProperties* Properties() const { return FProperties.get(); }
  void SetProperties(const TpulConnectionProperties* Value);
  TpulConnectionProperties* GetProperties() const override { return FProperties.get(); }

  // Alternatives tried at the same time.
  size_t BrokerPropertiesCount() const { return FBrokerProperties.size(); }
  TpulConnectionProperties& BrokerProperties(size_t Index) const { return *FBrokerProperties.at(Index); }
  TpulConnectionProperties& AddBrokerProperties();
  void ClearBrokerProperties() { FBrokerProperties.clear(); }

  int ConcurrentConnectTimeout = 3000;
  TpulNotifyEvent OnInvokeServer;
  // Given to the inner connection of a single connect when it is a dispatch connection.
  std::shared_ptr<IpulObjectBroker> ObjectBroker;
  int ConnectedIndex() const { return FConnectedIndex; }
  const Variant& ConnectInfo() const { return FConnectInfo; }
  TpulRemoteConnection* InnerConnection() const { return FInner.get(); }

  void SetUpgradeInfo(const std::string& ProductName, const TrotVersion& ProductVersion, int32_t Value);
  void ClearUpgradeInfo();
  std::vector<TpulUpgradeProduct> UpgradeProducts;

  void DoConnect() override;
  void DoDisconnect() override;
  void DoInvokeServer() override;
  void DisconnectIfUnused() override;

private:
  void ConnectConcurrently();
  void CheckVersion();
  void FreeInner();

  std::string FPropertiesClassName;
  std::unique_ptr<TpulConnectionProperties> FProperties;
  std::vector<std::unique_ptr<TpulConnectionProperties>> FBrokerProperties;
  std::unique_ptr<TpulRemoteConnection> FInner;
  int FConnectedIndex = -1;
  Variant FConnectInfo = Variant::Null();
  std::string FUpgradeProductName;
  TrotVersion FUpgradeProductVersion;
  int32_t FUpgradeValue = 0;
  bool FHasUpgradeInfo = false;
};

class TpulChildConnection : public TpulCustomConnection {
public:
  ~TpulChildConnection() override;
  std::string ClassName() const override { return "TpulChildConnection"; }
  std::string ChildName;
  TpulConnectionBroker* ParentConnection() const { return FParent; }
  void SetParentConnection(TpulConnectionBroker* Value);
  // The name of the program module of the owner's class ("?" without one).
  std::string OwnerModuleName = "?";
  TpulConnectionProperties* GetProperties() const override;
  void DoConnect() override;
  void DoDisconnect() override;
  void DoInvokeServer() override;

private:
  TpulConnectionBroker* FParent = nullptr;
};

// The framework's hooks: the wait filter every new broker and child takes, and the upgrade check
// that runs before OnCheckUpgradePatch.
using TgarWaitFilterProvider = std::function<TpulWaitMessageEvent()>;
void SetGarWaitFilterProvider(TgarWaitFilterProvider Provider);
using TgarUpgradeHook = std::function<void(TpulCustomConnection& Connection)>;
void SetGarUpgradeHook(TgarUpgradeHook Hook);

class TgarConnectionBroker : public TpulConnectionBroker {
public:
  TgarConnectionBroker();
  std::string ClassName() const override { return "TgarConnectionBroker"; }
  void DoCheckUpgradePatch() override;
};

class TgarChildConnection : public TpulChildConnection {
public:
  TgarChildConnection();
  std::string ClassName() const override { return "TgarChildConnection"; }
  void DoCheckUpgradePatch() override;
};
