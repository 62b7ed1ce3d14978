// Connection configurations: the kind, synchronous calls, and one set of connection properties
// or a list of alternatives; read from and written to one XML element. Also the registry of
// remoting target kinds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Variant.h"
#include "pulXmlUtils.h"

class TrotConnectionConfiguration;

enum : int { rotConnectionCOM = 0, rotConnectionDCOM = 1, rotConnectionWEB = 2, rotConnectionSOCKET = 3 };
// "COM", "DCOM", "WEB", "SOCKET".
const char* ConnectionTypeName(int Type);

class TrotConnectionPropertiesConfiguration {
public:
  explicit TrotConnectionPropertiesConfiguration(TrotConnectionConfiguration& Configuration);
  TrotConnectionConfiguration& Configuration() const { return FConfiguration; }

#define ROT_PROP(Type, Name)                                                                                             \
  const Type& Name() const { return F##Name; }                                                                         \
  void Set##Name(const Type& Value) {                                                                                   \
    if (F##Name == Value) return;                                                                                       \
    F##Name = Value;                                                                                                    \
    Changed();                                                                                                          \
  }
  ROT_PROP(std::string, Tag)
  ROT_PROP(std::string, ComputerName)
  ROT_PROP(std::string, Host)
  ROT_PROP(int, Port)
  ROT_PROP(bool, SocketInterceptData)
  ROT_PROP(std::string, URL)
  ROT_PROP(std::string, UserName)
  ROT_PROP(std::string, Password)
  ROT_PROP(bool, DirectToNet)
  ROT_PROP(bool, IgnoreInvalidCerts)
  ROT_PROP(bool, UseCompression)
  ROT_PROP(int, ConnectTimeout)
  ROT_PROP(int, SendTimeout)
  ROT_PROP(int, ReceiveTimeout)
  ROT_PROP(bool, WebInterceptData)
  ROT_PROP(bool, UseProxy)
  ROT_PROP(std::string, ProxyByPass)
  ROT_PROP(std::string, Proxy)
#undef ROT_PROP

  void SetDefaults();
  void SetWebDefaults();
  void SetSocketDefaults();
  bool IsInternetConnection() const;
  void ReadFromXML(const TpulXMLNode& Element);
  void WriteToXML(const TpulXMLNode& Element) const;

private:
  void Changed();
  TrotConnectionConfiguration& FConfiguration;
  std::string FTag, FComputerName, FHost;
  int FPort = 211;
  bool FSocketInterceptData = true;
  std::string FURL, FUserName, FPassword;
  bool FDirectToNet = false;
  // Certificates are checked unless a configuration turns this on for a known host.
  bool FIgnoreInvalidCerts = false;
  bool FUseCompression = false;
  int FConnectTimeout = 0, FSendTimeout = 0, FReceiveTimeout = 300000;
  bool FWebInterceptData = true, FUseProxy = false;
  std::string FProxyByPass, FProxy;
};

class TrotConnectionConfiguration {
public:
  TrotConnectionConfiguration();
  virtual ~TrotConnectionConfiguration();

  int ConnectionType() const { return FConnectionType; }
  void SetConnectionType(int Value);
  bool Sync() const { return FSync; }
  void SetSync(bool Value);
  // The single properties; null when the configuration holds alternatives.
  TrotConnectionPropertiesConfiguration* SingleProperties() const { return FProperties.get(); }
  bool HasAlternatives() const { return FAlternatives != nullptr; }
  int Count() const { return FAlternatives ? static_cast<int>(FAlternatives->size()) : 0; }
  TrotConnectionPropertiesConfiguration& Properties(int Index) const;

  TrotConnectionPropertiesConfiguration& AddAlternative();
  void UseSingleProperties();
  void MoveToAlternatives();
  void MoveFirstToSingle();
  void ClearAlternatives();
  // Frees the alternatives from index Count on.
  void TrimAlternatives(size_t Count);
  bool IsInternetConnection() const;

  virtual void Changed(bool) {}
  virtual void Initialize();
  virtual void Clear();
  virtual void ReadFromXML(const TpulXMLNode& Element);
  virtual void WriteToXML(const TpulXMLNode& Element) const;

private:
  int FConnectionType = rotConnectionWEB;
  bool FSync = true;
  std::unique_ptr<TrotConnectionPropertiesConfiguration> FProperties;
  std::unique_ptr<std::vector<std::unique_ptr<TrotConnectionPropertiesConfiguration>>> FAlternatives;
};

struct TrotRegisteredRemotingClassInfo {
  TGUID GUID{};
  bool Flag1 = false, Flag2 = false;
  std::string Name;
};
void RegisterRemotingClass(const TGUID& GUID, bool Flag1, bool Flag2, const std::string& Name);
void UnregisterRemotingClass(const TGUID& GUID);
// The registered kinds, sorted by GUID.
std::vector<TrotRegisteredRemotingClassInfo> RegisteredRemotingClasses();
