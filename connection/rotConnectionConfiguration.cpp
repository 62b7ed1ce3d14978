/*
 * Keeps the settings for reaching a server, moves them to and from an XML element, and holds a
 * locked process-wide list of remoting kinds. A configuration has either one property object or a
 * list of alternatives, and the presence of the list decides where a new object goes. Property
 * objects enter the configuration in their constructor and leave it in their destructor, so
 * creating or deleting one is enough to keep the ownership right. Setters report changed values
 * through the virtual Changed of the configuration. Reading accepts the sections of each kind,
 * while writing stores just the section of the current kind.
 */
#include "connection/rotConnectionConfiguration.h"

#include <algorithm>
#include <mutex>

#include "runtime/pulXmlValues.h"
#include "connection/rotLocalAddress.h"
#include "connection/rotSecurity.h"

namespace {

// The index is the connection type: it has to match the rotConnection constants, as ReadFromXML
// stores the index found here as the type. A further kind also needs the bounds in
// ConnectionTypeName and in that search loop raised.
const char* const Kinds[] = {"COM", "DCOM", "WEB", "SOCKET"};

bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
  // char can have, such as the bytes of Cyrillic text.
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// The host of a URL: after "://", cut at the first "/" or "?", without user information and port.
std::string UrlHost(const std::string& URL) {
  auto p = URL.find("://");
  std::string rest = p == std::string::npos ? URL : URL.substr(p + 3);
  rest = rest.substr(0, rest.find_first_of("/?"));
  auto at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest[0] == '[') return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

struct TRemotingRegistry {
  std::mutex Lock;
  std::vector<TrotRegisteredRemotingClassInfo> Items;
};

// A local static is built on the first call, under the language's own guard against concurrent
// first calls, so registrations made while other statics are still being initialised find a ready
// list.
TRemotingRegistry& Remoting() {
  static TRemotingRegistry r;
  return r;
}

} // namespace

const char* ConnectionTypeName(int Type) { return Type >= 0 && Type <= 3 ? Kinds[Type] : ""; }

// ---- properties -------------------------------------------------------------------------------------

TrotConnectionPropertiesConfiguration::TrotConnectionPropertiesConfiguration(TrotConnectionConfiguration& Configuration)
    : FConfiguration(Configuration) {
  // This throws if the configuration already has single properties and no list. The constructor
  // then fails, the destructor does not run, and the existing object stays in place.
  FConfiguration.AddProperties(this);
  // The defaults go through the setters, so the configuration hears of them.
  SetDefaults();
  // A setter is silent when the value does not differ, and the member initialisers already equal
  // the defaults, so the finished object is reported here explicitly.
  Changed();
}

TrotConnectionPropertiesConfiguration::~TrotConnectionPropertiesConfiguration() { FConfiguration.RemoveProperties(this); }

// Each differing field sends its own Changed, so one call can notify many times, and assigning an
// object to itself sends nothing. The connection type is not copied, since it belongs to the
// configuration.
void TrotConnectionPropertiesConfiguration::Assign(const TrotConnectionPropertiesConfiguration& Source) {
  SetTag(Source.FTag);
  SetComputerName(Source.FComputerName);
  SetHost(Source.FHost);
  SetPort(Source.FPort);
  SetSocketInterceptData(Source.FSocketInterceptData);
  SetURL(Source.FURL);
  SetUserName(Source.FUserName);
  SetPassword(Source.FPassword);
  SetDirectToNet(Source.FDirectToNet);
  SetIgnoreInvalidCerts(Source.FIgnoreInvalidCerts);
  SetUseCompression(Source.FUseCompression);
  SetConnectTimeout(Source.FConnectTimeout);
  SetSendTimeout(Source.FSendTimeout);
  SetReceiveTimeout(Source.FReceiveTimeout);
  SetWebInterceptData(Source.FWebInterceptData);
  SetUseProxy(Source.FUseProxy);
  SetProxyByPass(Source.FProxyByPass);
  SetProxy(Source.FProxy);
}

// Takes the section of the current connection type and ignores the others. The present values
// serve as fallbacks, so a proposal that leaves something out does not change it.
void TrotConnectionPropertiesConfiguration::ReadServerProposal(const TpulXMLNode& Element) {
  SetTag(ReadXMLString(Element, "Tag", "", true, FTag));
  switch (FConfiguration.ConnectionType()) {
  case rotConnectionDCOM:
    if (auto d = FindXMLChildElement(Element, "DCOM", "")) SetComputerName(ReadXMLString(d, "ComputerName", "", false, FComputerName));
    break;
  case rotConnectionWEB:
    if (auto w = FindXMLChildElement(Element, "Web", "")) {
      std::string url = ReadXMLString(w, "URL", "", false, FURL);
      auto scheme = [](const std::string& U) {
        auto p = U.find("://");
        std::string s = p == std::string::npos ? "" : U.substr(0, p);
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
      };
      std::string authority = url.substr(url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
      authority = authority.substr(0, authority.find_first_of("/?#"));
      bool web = scheme(url) == "http" || scheme(url) == "https";
      bool downgrade = scheme(FURL) == "https" && scheme(url) != "https";
      if (web && !downgrade && authority.find('@') == std::string::npos && !UrlHost(url).empty()) SetURL(url);
    }
    break;
  case rotConnectionSOCKET:
    if (auto k = FindXMLChildElement(Element, "Socket", "")) {
      SetHost(ReadXMLString(k, "Host", "", false, FHost));
      int port = ReadXMLInteger(k, "Port", "", false, FPort);
      // Ports outside 1 to 65535 are skipped, and the port in use stays.
      if (port > 0 && port < 65536) SetPort(port);
    }
    break;
  default: break;
  }
}

void TrotConnectionPropertiesConfiguration::Changed() { FConfiguration.Changed(true); }

// These values double as the meaning of an absent "Web" section in ReadFromXML and as what
// WriteToXML leaves out, so a changed default also changes how stored configurations are read.
void TrotConnectionPropertiesConfiguration::SetWebDefaults() {
  SetURL("");
  SetUserName("");
  SetPassword("");
  SetDirectToNet(false);
  SetIgnoreInvalidCerts(false);
  SetUseCompression(false);
  SetConnectTimeout(0);
  SetSendTimeout(0);
  SetReceiveTimeout(300000);
  SetWebInterceptData(true);
  SetUseProxy(false);
  SetProxyByPass("");
  SetProxy("");
}

void TrotConnectionPropertiesConfiguration::SetSocketDefaults() {
  SetHost("");
  SetPort(211);
  SetSocketInterceptData(true);
}

void TrotConnectionPropertiesConfiguration::SetDefaults() {
  SetTag("");
  SetComputerName("");
  SetSocketDefaults();
  SetWebDefaults();
}

// The answer depends on the address field of the current type; addresses filled in for other types
// play no part. COM has no remote host and gives false, while an unknown type counts as an
// internet connection.
bool TrotConnectionPropertiesConfiguration::IsInternetConnection() const {
  switch (FConfiguration.ConnectionType()) {
  case rotConnectionCOM: return false;
  case rotConnectionDCOM: return IsInternetHost(FComputerName);
  case rotConnectionWEB: return IsInternetHost(UrlHost(FURL));
  case rotConnectionSOCKET: return IsInternetHost(FHost);
  default: return true;
  }
}

// Sections are read whatever the connection type is, so the settings of several kinds can be held
// side by side. A section that is absent is reset to its defaults.
void TrotConnectionPropertiesConfiguration::ReadFromXML(const TpulXMLNode& Element) {
  SetTag(ReadXMLString(Element, "Tag", "", true, ""));
  if (auto d = FindXMLChildElement(Element, "DCOM", "")) SetComputerName(ReadXMLString(d, "ComputerName", "", false, FComputerName));
  else SetComputerName("");
  if (auto w = FindXMLChildElement(Element, "Web", "")) {
    SetURL(ReadXMLString(w, "URL", "", false, FURL));
    Variant login = ReadXMLBytes(w, "Login", "", false);
    // User name and password are stored as one packed byte block, the counterpart of PackLoginData
    // in WriteToXML. An empty or non-array result is not unpacked.
    if (VarIsArray(login) && VarArrayElementCount(login) > 0) {
      const auto* p = static_cast<const uint8_t*>(VarArrayData(login));
      std::string user, pass;
      UnpackLoginData(TBytes(p, p + VarArrayElementCount(login)), user, pass);
      SetUserName(user);
      SetPassword(pass);
    }
    SetDirectToNet(ReadXMLBoolean(w, "DirectToNet", "", false, FDirectToNet));
    SetIgnoreInvalidCerts(ReadXMLBoolean(w, "IgnoreInvalidCerts", "", false, FIgnoreInvalidCerts));
    SetUseCompression(ReadXMLBoolean(w, "UseCompression", "", false, FUseCompression));
    SetConnectTimeout(ReadXMLInteger(w, "ConnectTimeout", "", false, FConnectTimeout));
    SetSendTimeout(ReadXMLInteger(w, "SendTimeout", "", false, FSendTimeout));
    SetReceiveTimeout(ReadXMLInteger(w, "ReceiveTimeout", "", false, FReceiveTimeout));
    SetWebInterceptData(ReadXMLBoolean(w, "InterceptData", "", false, FWebInterceptData));
    SetUseProxy(ReadXMLBoolean(w, "UseProxy", "", false, FUseProxy));
    SetProxy(ReadXMLString(w, "Proxy", "", false, FProxy));
    SetProxyByPass(ReadXMLString(w, "ProxyByPass", "", false, FProxyByPass));
  } else {
    SetWebDefaults();
  }
  if (auto s = FindXMLChildElement(Element, "Socket", "")) {
    SetHost(ReadXMLString(s, "Host", "", false, FHost));
    SetPort(ReadXMLInteger(s, "Port", "", false, FPort));
    SetSocketInterceptData(ReadXMLBoolean(s, "InterceptData", "", false, FSocketInterceptData));
  } else {
    SetSocketDefaults();
  }
}

void TrotConnectionPropertiesConfiguration::WriteToXML(const TpulXMLNode& Element) const {
  TpulXMLNode e = Element;
  if (FTag.empty()) e.RemoveAttribute("Tag");
  else WriteXMLString(Element, "Tag", "", FTag, true);
  // Clearing before the switch removes the section of an earlier kind: after a change from WEB to
  // SOCKET no "Web" element remains. For COM nothing is added afterwards, so the element ends up
  // without children.
  ClearXMLChildNodes(Element);
  switch (FConfiguration.ConnectionType()) {
  case rotConnectionDCOM: {
    auto d = AddXMLChild(Element, "DCOM", "");
    AddXMLString(d, "ComputerName", "", FComputerName);
    break;
  }
  case rotConnectionWEB: {
    auto w = AddXMLChild(Element, "Web", "");
    AddXMLString(w, "URL", "", FURL);
    // The password is stored together with the user name, so without a user name neither is
    // written.
    if (!FUserName.empty()) {
      TBytes packed = PackLoginData(FUserName, FPassword);
      AddXMLBuffer(w, "Login", "", packed.data(), packed.size());
    }
    if (FDirectToNet) AddXMLBoolean(w, "DirectToNet", "", true);
    if (FIgnoreInvalidCerts) AddXMLBoolean(w, "IgnoreInvalidCerts", "", true);
    if (FUseCompression) AddXMLBoolean(w, "UseCompression", "", true);
    if (FConnectTimeout != 0) AddXMLInteger(w, "ConnectTimeout", "", FConnectTimeout);
    if (FSendTimeout != 0) AddXMLInteger(w, "SendTimeout", "", FSendTimeout);
    // The defaults are omitted, and a newly built object that reads the element has them already.
    // For that to hold, 300000 must be the same here, in SetWebDefaults and in the member
    // initialiser.
    if (FReceiveTimeout != 300000) AddXMLInteger(w, "ReceiveTimeout", "", FReceiveTimeout);
    if (!FWebInterceptData) AddXMLBoolean(w, "InterceptData", "", false);
    // Proxy settings are written while the proxy is in use; with FUseProxy off, the address and
    // the bypass list are not saved.
    if (FUseProxy) {
      AddXMLBoolean(w, "UseProxy", "", true);
      AddXMLString(w, "Proxy", "", FProxy);
      if (!FProxyByPass.empty()) AddXMLString(w, "ProxyByPass", "", FProxyByPass);
    }
    break;
  }
  case rotConnectionSOCKET: {
    auto s = AddXMLChild(Element, "Socket", "");
    AddXMLString(s, "Host", "", FHost);
    AddXMLInteger(s, "Port", "", FPort);
    if (!FSocketInterceptData) AddXMLBoolean(s, "InterceptData", "", false);
    break;
  }
  default: break;
  }
}

// ---- configuration -----------------------------------------------------------------------------------

TrotConnectionConfiguration::TrotConnectionConfiguration() {
  // The Changed calls made from here run this class's own empty version, since a derived part does
  // not exist yet during base construction.
  new TrotConnectionPropertiesConfiguration(*this); // taken by AddProperties
}

TrotConnectionConfiguration::~TrotConnectionConfiguration() {
  // Deleting an object makes it call RemoveProperties, which clears FProperties or shortens the
  // list; that is what ends the loop below. Overrides of Changed in a derived class are no longer
  // reached at this point.
  if (FProperties) FreeProperties(FProperties);
  while (FAlternatives && !FAlternatives->empty()) FreeProperties(FAlternatives->back());
}

void TrotConnectionConfiguration::AddProperties(TrotConnectionPropertiesConfiguration* Properties) {
  // The existence of the list decides, not its size: with an empty list the object is still
  // appended. Callers therefore create or drop the list before they construct an object.
  if (FAlternatives) {
    FAlternatives->push_back(Properties);
  } else {
    if (FProperties) throw Exception("Переменная TrotConnectionConfiguration.FProperties уже была инициализирована ранее");
    FProperties = Properties;
  }
  Changed(true);
}

// Runs from the destructor of the properties, so the pointer is merely compared and never
// followed.
void TrotConnectionConfiguration::RemoveProperties(TrotConnectionPropertiesConfiguration* Properties) {
  if (FProperties == Properties) FProperties = nullptr;
  else if (FAlternatives) std::erase(*FAlternatives, Properties);
  Changed(true);
}

void TrotConnectionConfiguration::FreeProperties(TrotConnectionPropertiesConfiguration* Properties) {
  delete Properties; // its destructor takes it out of the configuration
}

void TrotConnectionConfiguration::Initialize() {
  // Has to come before the new object: with single properties still present AddProperties would
  // throw, and with a list it would append instead.
  Clear();
  FConnectionType = rotConnectionWEB;
  FSync = true;
  new TrotConnectionPropertiesConfiguration(*this);
  Changed(true);
}

// Leaves neither single properties nor a list, so SingleProperties gives null until an object is
// created. The type and sync fields are set directly, so the notifications come just from the
// objects being freed.
void TrotConnectionConfiguration::Clear() {
  if (FProperties) FreeProperties(FProperties);
  while (FAlternatives && !FAlternatives->empty()) FreeProperties(FAlternatives->back());
  FAlternatives.reset();
  FConnectionType = 0;
  FSync = false;
}

// The property objects are not touched, so the values entered for the former type are still there
// when the type is set back.
void TrotConnectionConfiguration::SetConnectionType(int Value) {
  if (FConnectionType == Value) return;
  FConnectionType = Value;
  Changed(true);
}

void TrotConnectionConfiguration::SetSync(bool Value) {
  if (FSync == Value) return;
  FSync = Value;
  Changed(true);
}

// Reaches the list alone: single properties have no index, and without a list each index raises
// the exception.
TrotConnectionPropertiesConfiguration& TrotConnectionConfiguration::Properties(int Index) const {
  if (!FAlternatives || Index < 0 || Index >= static_cast<int>(FAlternatives->size()))
    throw Exception("Индекс списка вне границ (" + std::to_string(Index) + ")");
  return *(*FAlternatives)[static_cast<size_t>(Index)];
}

TrotConnectionPropertiesConfiguration& TrotConnectionConfiguration::AddAlternative() {
  // The single object is discarded with its values; MoveToAlternatives is the call that keeps it
  // as an alternative. The list must exist before the object is constructed, or it would become
  // the single one.
  if (FProperties) FreeProperties(FProperties);
  if (!FAlternatives) FAlternatives = std::make_unique<std::vector<TrotConnectionPropertiesConfiguration*>>();
  auto* p = new TrotConnectionPropertiesConfiguration(*this); // appended by AddProperties
  Changed(true);
  return *p;
}

// An existing single object is kept with its values. Alternatives are freed, not converted, and a
// new object with defaults takes their place; MoveFirstToSingle preserves the first one.
void TrotConnectionConfiguration::UseSingleProperties() {
  if (FAlternatives) {
    while (!FAlternatives->empty()) FreeProperties(FAlternatives->back());
    FAlternatives.reset();
    Changed(true);
  }
  if (!FProperties) new TrotConnectionPropertiesConfiguration(*this);
}

void TrotConnectionConfiguration::MoveToAlternatives() {
  if (!FAlternatives) FAlternatives = std::make_unique<std::vector<TrotConnectionPropertiesConfiguration*>>();
  if (FProperties) {
    // The same object changes its place without being rebuilt, so references to it stay valid. In
    // a new list it has index 0, where MoveFirstToSingle picks it up again.
    FAlternatives->push_back(FProperties);
    FProperties = nullptr;
  }
  Changed(true);
}

void TrotConnectionConfiguration::MoveFirstToSingle() {
  if (!FAlternatives || FAlternatives->empty()) {
    UseSingleProperties();
    return;
  }
  auto* first = FAlternatives->front();
  // Taken out of the list first, so that the loop that frees the rest does not delete it.
  FAlternatives->erase(FAlternatives->begin());
  while (!FAlternatives->empty()) FreeProperties(FAlternatives->back());
  FAlternatives.reset();
  FProperties = first;
  Changed(true);
}

// Drops the list itself as well, leaving HasAlternatives false. Single properties are not created
// here; UseSingleProperties does that.
void TrotConnectionConfiguration::ClearAlternatives() {
  if (FAlternatives)
    while (!FAlternatives->empty()) FreeProperties(FAlternatives->back());
  FAlternatives.reset();
  Changed(true);
}

void TrotConnectionConfiguration::RemoveAlternative(int Index) {
  if (!FAlternatives || Index < 0 || Index >= Count()) return;
  // The destructor erases the entry, so later alternatives move down by one index. The list stays
  // even when its last entry goes, and HasAlternatives remains true.
  FreeProperties((*FAlternatives)[static_cast<size_t>(Index)]);
}

// Frees from the end, so the kept entries retain their indexes: with five alternatives and Count
// 2, those at 4, 3 and 2 go. The parameter hides the method of the same name.
void TrotConnectionConfiguration::TrimAlternatives(size_t Count) {
  if (!FAlternatives || FAlternatives->size() <= Count) return;
  while (FAlternatives->size() > Count) FreeProperties(FAlternatives->back());
  Changed(true);
}

// For alternatives the first one decides for the whole list. With no properties at all the
// connection counts as an internet one.
bool TrotConnectionConfiguration::IsInternetConnection() const {
  if (FProperties) return FProperties->IsInternetConnection();
  if (FAlternatives && !FAlternatives->empty()) return FAlternatives->front()->IsInternetConnection();
  return true;
}

void TrotConnectionConfiguration::ReadFromXML(const TpulXMLNode& Element) {
  // A missing "Type" falls back to the current type's name. The type is checked before anything is
  // stored, so an unknown one raises the exception with the configuration unchanged.
  std::string type = ReadXMLString(Element, "Type", "", true, ConnectionTypeName(FConnectionType));
  if (type.empty()) throw Exception("Тип соединения с сервером не определен");
  int kind = -1;
  for (int i = 0; i < 4 && kind < 0; ++i)
    if (SameText(type, Kinds[i])) kind = i;
  if (kind < 0) throw Exception("Тип соединения с сервером '" + type + "' не поддерживается");
  SetConnectionType(kind);
  SetSync(ReadXMLBoolean(Element, "Sync", "", true, FSync));
  auto broker = FindXMLChildElement(Element, "ConnectionBroker", "");
  if (!broker) {
    UseSingleProperties();
    FProperties->ReadFromXML(Element);
    return;
  }
  // The old objects go first, then an empty list is set up, so a broker element without children
  // still yields a configuration with alternatives, their count being 0. Each child is read into a
  // new object, where values it lacks have their defaults.
  ClearAlternatives();
  if (FProperties) FreeProperties(FProperties);
  FAlternatives = std::make_unique<std::vector<TrotConnectionPropertiesConfiguration*>>();
  for (auto& child : broker.ChildElements()) AddAlternative().ReadFromXML(child);
}

void TrotConnectionConfiguration::WriteToXML(const TpulXMLNode& Element) const {
  WriteXMLString(Element, "Type", "", ConnectionTypeName(FConnectionType), true);
  WriteXMLBoolean(Element, "Sync", "", FSync, true);
  if (FProperties) {
    FProperties->WriteToXML(Element);
    return;
  }
  // In this form each "Connection" carries its own tag, so one left on the outer element by single
  // properties is removed. With neither properties nor a list an empty broker element is written.
  ClearXMLChildNodes(Element);
  TpulXMLNode e = Element;
  e.RemoveAttribute("Tag");
  auto broker = AddXMLChild(Element, "ConnectionBroker", "");
  if (FAlternatives)
    for (auto* a : *FAlternatives) a->WriteToXML(AddXMLChild(broker, "Connection", ""));
}

// ---- remoting kinds -------------------------------------------------------------------------------------

void RegisterRemotingClass(const TGUID& GUID, bool Flag1, bool Flag2, const std::string& Name) {
  auto& r = Remoting();
  std::lock_guard guard(r.Lock);
  // Finds the first entry not below GUID, which is both where a duplicate would be and where
  // insertion keeps the order. A second registration of the same GUID is ignored, so the first
  // flags and name stay.
  auto it = std::lower_bound(r.Items.begin(), r.Items.end(), GUID,
                             [](const TrotRegisteredRemotingClassInfo& I, const TGUID& G) { return I.GUID < G; });
  if (it != r.Items.end() && it->GUID == GUID) return;
  r.Items.insert(it, {GUID, Flag1, Flag2, Name});
}

void UnregisterRemotingClass(const TGUID& GUID) {
  auto& r = Remoting();
  std::lock_guard guard(r.Lock);
  std::erase_if(r.Items, [&](const TrotRegisteredRemotingClassInfo& I) { return I.GUID == GUID; });
}

std::vector<TrotRegisteredRemotingClassInfo> RegisteredRemotingClasses() {
  auto& r = Remoting();
  std::lock_guard guard(r.Lock);
  // The copy is made while the lock is still held, so callers can walk it without locking, and
  // later registrations do not show in it.
  return r.Items;
}
