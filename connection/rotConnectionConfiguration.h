// Connection configurations: the kind, synchronous calls, and one set of connection properties
// or a list of alternatives; read from and written to one XML element. Also the registry of
// remoting target kinds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

class TrotConnectionConfiguration;

enum : int { rotConnectionCOM = 0, rotConnectionDCOM = 1, rotConnectionWEB = 2, rotConnectionSOCKET = 3 };
// "COM", "DCOM", "WEB", "SOCKET".
const char* ConnectionTypeName(int Type);

// One set of connection properties. It belongs to its configuration from its construction (the
// constructor hands it over with AddProperties; the configuration frees it) and leaves it when it is
// destroyed (RemoveProperties).
class TrotConnectionPropertiesConfiguration {
public:
  explicit TrotConnectionPropertiesConfiguration(TrotConnectionConfiguration& Configuration);
  ~TrotConnectionPropertiesConfiguration();
  TrotConnectionPropertiesConfiguration(const TrotConnectionPropertiesConfiguration&) = delete;
  TrotConnectionPropertiesConfiguration& operator=(const TrotConnectionPropertiesConfiguration&) = delete;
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
  // Every value of Source (through the setters).
  void Assign(const TrotConnectionPropertiesConfiguration& Source);
  // What a server may propose for an alternative (its answer to the connect request): the label and
  // the address of the configuration's kind (web URL, socket host and port, DCOM computer). The
  // certificate checks, credentials, proxy and the other settings are the user's own and are never
  // taken from a server; a web address must be http or https without credentials in it, and an
  // https address is not replaced by a plain http one.
  void ReadServerProposal(const TpulXMLNode& Element);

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
  TrotConnectionPropertiesConfiguration* SingleProperties() const { return FProperties; }
  bool HasAlternatives() const { return FAlternatives != nullptr; }
  int Count() const { return FAlternatives ? static_cast<int>(FAlternatives->size()) : 0; }
  TrotConnectionPropertiesConfiguration& Properties(int Index) const;

  // Called by the properties' constructor: with a list of alternatives the object is appended to
  // it, else it becomes the single properties; a second single object raises "Переменная
  // TrotConnectionConfiguration.FProperties уже была инициализирована ранее" (the object is not taken).
  void AddProperties(TrotConnectionPropertiesConfiguration* Properties);
  // Called by the properties' destructor: the object leaves the configuration.
  void RemoveProperties(TrotConnectionPropertiesConfiguration* Properties);

  TrotConnectionPropertiesConfiguration& AddAlternative();
  void UseSingleProperties();
  void MoveToAlternatives();
  void MoveFirstToSingle();
  void ClearAlternatives();
  // Frees the alternatives from index Count on.
  void TrimAlternatives(size_t Count);
  // Frees the alternative at Index (nothing for an index out of range).
  void RemoveAlternative(int Index);
  bool IsInternetConnection() const;

  virtual void Changed(bool) {}
  virtual void Initialize();
  virtual void Clear();
  virtual void ReadFromXML(const TpulXMLNode& Element);
  virtual void WriteToXML(const TpulXMLNode& Element) const;

private:
  // Takes the object out of the configuration, then frees it.
  void FreeProperties(TrotConnectionPropertiesConfiguration* Properties);
  int FConnectionType = rotConnectionWEB;
  bool FSync = true;
  // Owned: freed through FreeProperties.
  TrotConnectionPropertiesConfiguration* FProperties = nullptr;
  std::unique_ptr<std::vector<TrotConnectionPropertiesConfiguration*>> FAlternatives;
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
