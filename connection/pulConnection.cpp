/*
 * Opens and closes the link to an application server, and keeps the settings objects such links
 * are made from. SetConnected runs the events around a virtual DoConnect, which passes through
 * ConnectWithLogin to a step that builds a channel over a transport and stores the server's
 * dispatch; a non-null dispatch is what counts as connected. Properties objects choose the
 * connection class, copy their values into a new connection and can be cloned. Three tables, for
 * in-process servers, the log-in dialog and properties classes, are shared by the whole process,
 * each behind its own lock. Fill them before anything looks in them.
 */
#include "connection/pulConnection.h"
#include "runtime/pulStrUtils.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "runtime/pulCodePage.h"
#include "connection/pulInprocTransport.h"
#include "connection/pulWebTransport.h"
#include "connection/rotRemoteDispatch.h"

namespace {

struct TInprocEntry {
  std::string Path, Options, ProgID;
};

struct TInprocRegistry {
  std::mutex Lock;
  std::map<TGUID, TInprocEntry> Items;
};

// The table is made on first use, so a registration that runs during another file's static
// initialisation finds it ready.
TInprocRegistry& Inproc() {
  static TInprocRegistry r;
  return r;
}

struct TPropertiesRegistry {
  std::mutex Lock;
  std::map<std::string, TpulConnectionPropertiesFactory> Items; // lower-case names
};

TPropertiesRegistry& PropertiesClasses() {
  static TPropertiesRegistry r;
  return r;
}

[[noreturn]] void RaiseInvalidGuid(const std::string& Text) {
  throw Exception("'" + Text + "' не является допустимым значением GUID");
}

} // namespace

// ---- base --------------------------------------------------------------------------------------

void TpulRemoteConnection::SetConnected(bool Value) {
  if (Value == Connected()) return;
  if (Value) {
    if (BeforeConnect) BeforeConnect(this);
    DoConnect();
    if (AfterConnect) AfterConnect(this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(this);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(this);
  }
}

// Drops only the connection's own reference: whoever took AppServerDispatch() earlier still holds
// the interface.
void TpulRemoteConnection::DoDisconnect() { FAppServer.reset(); }

namespace {

struct TLoginDialogHook {
  std::mutex Lock;
  TpulRemoteLoginDialog Dialog;
};

TLoginDialogHook& LoginDialogHook() {
  static TLoginDialogHook h;
  return h;
}

} // namespace

// Replaces the dialog for later log-ins; an empty function removes it. A log-in already under way
// goes on with the copy it took.
void SetRemoteLoginDialog(TpulRemoteLoginDialog Dialog) {
  auto& h = LoginDialogHook();
  std::lock_guard guard(h.Lock);
  h.Dialog = std::move(Dialog);
}

// Without LoginPrompt this is just Connect. Otherwise the order is user name, dialog, connect,
// OnLogin. Connect itself takes no names, so OnLogin is where they are put to use, and an
// exception from it counts as a refusal.
void TpulRemoteConnection::ConnectWithLogin(const std::function<void()>& Connect) {
  if (!LoginPrompt) {
    Connect();
    return;
  }
  std::string username, password;
  if (OnGetUsername) OnGetUsername(this, username);
  TpulRemoteLoginDialog dialog;
  {
    auto& h = LoginDialogHook();
    std::lock_guard guard(h.Lock);
    // The dialog is copied under the lock and called after it is let go, since it may stay open
    // for as long as the user likes and may itself lead to SetRemoteLoginDialog, which takes the
    // same lock.
    dialog = h.Dialog;
  }
  if (dialog && !dialog(username, password)) Abort();
  Connect();
  if (!OnLogin) return;
  try {
    OnLogin(this, username, password);
  } catch (...) {
    // A refused log-in leaves nothing open.
    try {
      // DoDisconnect is called directly, so no disconnect events fire for a link whose
      // AfterConnect never ran. Its own errors are swallowed so that the throw below passes on the
      // refusal from OnLogin.
      DoDisconnect();
    } catch (...) {
    }
    throw;
  }
}

// Counts one worker in and returns a handle that counts it out when its last copy goes. Idle is
// reset on the step from 0 to 1 and set on the step from 1 to 0: with two tokens the count runs 1,
// 2, 1, 0 and only the last release sets it. Count and event change under one lock so that they
// cannot disagree.
std::shared_ptr<void> TpulRemoteConnection::WorkerToken() {
  auto w = FWorkers;
  {
    std::lock_guard guard(w->Lock);
    if (w->Count++ == 0) w->Idle.ResetEvent();
  }
  // A shared_ptr runs its deleter even for a null pointer, so the token needs no object. The
  // deleter holds the shared state, not the connection, so the lock and the event still exist
  // while the last token is being released.
  return std::shared_ptr<void>(nullptr, [w](void*) {
    std::lock_guard guard(w->Lock);
    if (--w->Count == 0) w->Idle.SetEvent();
  });
}

// There is no time limit: a token that is never let go holds the destructor here. The most derived
// destructors call it because a worker may still be using the members they are about to destroy.
void TpulRemoteConnection::WaitForWorkers() { WaitForHandleWithMessages(FWorkers->Idle, INFINITE); }

// ---- in-process registry ---------------------------------------------------------------------------

void RegisterInprocServer(const TGUID& ClassID, const std::string& LibraryPath, const std::string& Options,
                          const std::string& ProgID) {
  auto& r = Inproc();
  std::lock_guard guard(r.Lock);
  // Registering a class again replaces the path, options and ProgID together; an omitted ProgID
  // erases the earlier one.
  r.Items[ClassID] = {LibraryPath, Options, ProgID};
}

void UnregisterInprocServer(const TGUID& ClassID) {
  auto& r = Inproc();
  std::lock_guard guard(r.Lock);
  r.Items.erase(ClassID);
}

// The output arguments are written only when the class is found.
bool FindInprocServer(const TGUID& ClassID, std::string& LibraryPath, std::string& Options) {
  auto& r = Inproc();
  std::lock_guard guard(r.Lock);
  auto it = r.Items.find(ClassID);
  if (it == r.Items.end()) return false;
  LibraryPath = it->second.Path;
  Options = it->second.Options;
  return true;
}

// A class registered without a ProgID is answered like an unknown one.
bool FindInprocServerProgID(const TGUID& ClassID, std::string& ProgID) {
  auto& r = Inproc();
  std::lock_guard guard(r.Lock);
  auto it = r.Items.find(ClassID);
  if (it == r.Items.end() || it->second.ProgID.empty()) return false;
  ProgID = it->second.ProgID;
  return true;
}

// Compares without regard to ASCII case. The map is keyed by class identifier, so this is a walk
// through the entries, and if two classes share a ProgID the first in identifier order wins.
// Entries without a ProgID are skipped, so an empty name finds nothing.
bool FindInprocServerByProgID(const std::string& ProgID, TGUID& ClassID) {
  auto& r = Inproc();
  std::lock_guard guard(r.Lock);
  for (auto& [id, e] : r.Items)
    if (!e.ProgID.empty() && AsciiLowerCase(e.ProgID) == AsciiLowerCase(ProgID)) {
      ClassID = id;
      return true;
    }
  return false;
}

// ---- DCOM / in-process -------------------------------------------------------------------------

void TpulDCOMConnection::DoConnect() { ConnectWithLogin([this] { ConnectServer(); }); }

// ServerName counts only while ServerGUID is null, and the name found goes into a local copy,
// leaving the property as it was. The name is looked up before InprocServer is checked, so an
// unknown name is reported as such for both kinds. With neither name nor identifier the null
// identifier goes on to the registry lookup.
void TpulDCOMConnection::ConnectServer() {
  TGUID clsid = ServerGUID;
  if (clsid == GUID_NULL && !ServerName.empty() && !FindInprocServerByProgID(ServerName, clsid))
    throw Exception("Неверная строка класса: " + ServerName);
  if (!InprocServer) {
    // No remote object creation exists here: neither on another computer nor in a local server.
    throw Exception("DCOM не установлен");
  }
  std::string path, options;
  if (!FindInprocServer(clsid, path, options))
    throw Exception("Класс не зарегистрирован: " + rotGuidToText(clsid));
  auto channel = std::make_shared<TrotRemoteChannel>(std::make_shared<TpulInprocTransport>(path, options));
  // Both members are set only after Connect has returned, so a failed connect leaves the
  // connection closed.
  FAppServer = channel->Connect(clsid);
  FChannel = channel;
}

void TpulDCOMConnection::DoDisconnect() {
  // The interface is let go while its channel is still open. Connected() is also false from here
  // on, even if Close raises.
  FAppServer.reset();
  if (FChannel) FChannel->Close();
  FChannel.reset();
}

// ---- streamed ------------------------------------------------------------------------------------

void TpulStreamedConnection::DoConnect() { ConnectWithLogin([this] { OpenChannel(); }); }

// A null ServerGUID means the default server class; ServerName is not looked up here. An error
// from CreateTransport leaves before there is a channel to close.
void TpulStreamedConnection::OpenChannel() {
  auto channel = std::make_shared<TrotRemoteChannel>(CreateTransport());
  try {
    FAppServer = channel->Connect(ServerGUID == GUID_NULL ? rotAppServerClassID : ServerGUID);
  } catch (...) {
    channel->Close(); // the socket goes before the error passes on
    throw;
  }
  FChannel = channel;
}

void TpulStreamedConnection::DoDisconnect() {
  FAppServer.reset();
  if (FChannel) FChannel->Close();
  FChannel.reset();
}

// The settings are checked first, so an unusable one fails before a transport exists. The
// transport is returned unopened, unlike the web one. Its interceptor class is replaced only when
// one is set, otherwise the transport's default stands.
std::shared_ptr<IpulBlockTransport> TpulSocketConnection::CreateTransport() {
  if (SupportCallbacks) throw Exception("Должен быть установлен WinSock 2 для использования socket соединения");
  if (Address.empty() && Host.empty()) throw EpulSocketError("Не определен адрес");
  auto t = std::make_shared<TpulSocketTransport>(Host, Address, Port, HasInterceptor(), SkipsLocalInterceptor());
  if (HasInterceptor()) t->InterceptClassID = InterceptGUID;
  return t;
}

// TgarWebConnection reads this once, in its constructor, so a change reaches only connections made
// afterwards.
bool& GarWebUseWinHTTPDefault() {
  static bool value = false;
  return value;
}

void TpulWebConnection::SetURL(const std::string& Value) {
  // An open link belongs to the old URL, so it is closed, with its events, before the new one is
  // stored.
  Close();
  FURL = Value;
}

void TpulWebConnection::DoConnect() { ConnectWithLogin([this] { ConnectURL(); }); }

// With a broker, a URL already set is tried first without asking. Say "A" is set and fails: it is
// cleared, the broker offers "B", that fails too, and if it then offers "A" again the loop ends
// with B's error. After success the URL stays, so the next connect starts with it; after the
// broker runs out it is empty.
void TpulWebConnection::ConnectURL() {
  if (!ObjectBroker) {
    OpenChannel();
    return;
  }
  std::vector<std::string> tried;
  std::exception_ptr last;
  for (;;) {
    if (FURL.empty()) {
      std::string url = ServerGUID == GUID_NULL ? ObjectBroker->GetComputerForProgID(ServerName)
                                                : ObjectBroker->GetComputerForGUID(ServerGUID);
      // The list of tried URLs ends the loop when a broker keeps offering the same places. An
      // empty answer after a failure also passes on that failure; "Требуется URL" is raised only
      // when nothing has been tried.
      if (url.empty() || std::find(tried.begin(), tried.end(), url) != tried.end()) {
        if (last) std::rethrow_exception(last);
        throw Exception("Требуется URL");
      }
      FURL = url;
    }
    tried.push_back(FURL);
    try {
      OpenChannel();
      ObjectBroker->SetConnectStatus(FURL, true);
      return;
    } catch (...) {
      last = std::current_exception();
      // The broker is told before FURL is cleared, because the URL is the name it is told about.
      // The empty FURL then makes the next turn ask again.
      ObjectBroker->SetConnectStatus(FURL, false);
      FURL.clear();
    }
  }
}

std::shared_ptr<IpulBlockTransport> TpulWebConnection::CreateTransport() {
  // The settings are copied at each connect, so a change to a property of an open connection takes
  // effect at the next one.
  TpulWebSettings s;
  s.Agent = Agent;
  s.URL = FURL;
  s.UserName = UserName;
  s.Password = Password;
  s.Proxy = Proxy;
  s.ProxyByPass = ProxyByPass;
  s.DirectToNet = DirectToNet;
  s.IgnoreInvalidCerts = IgnoreInvalidCerts;
  s.UseCommpression = UseCommpression;
  s.ConnectTimeout = ConnectTimeout;
  s.SendTimeout = SendTimeout;
  s.ReceiveTimeout = ReceiveTimeout;
  s.UseWinHTTPIfPossible = FUseWinHTTPIfPossible;
  s.Intercept = HasInterceptor();
  if (HasInterceptor()) s.InterceptClassID = InterceptGUID;
  s.SkipLocalInterceptor = SkipsLocalInterceptor();
  std::shared_ptr<TpulWebTransport> t = TpulWebTransport::Create(s);
  t->Open(); // an empty or non-http URL fails the connect
  // A weak reference lets SetUseWinHTTPIfPossible look at the transport in use without prolonging
  // its life. It is set only once Open has succeeded.
  FTransport = t;
  return t;
}

// What counts is the kind in use, not the flag: the link is closed only if ChoosesWinHTTP now
// gives the other kind. If the flag becomes true but the choice still falls on the other
// transport, the two sides are equal and the link stays.
void TpulWebConnection::SetUseWinHTTPIfPossible(bool Value) {
  FUseWinHTTPIfPossible = Value;
  // A transport of the other kind goes with the link.
  if (auto t = FTransport.lock())
    if ((dynamic_cast<TpulWinHTTPWebTransport*>(t.get()) != nullptr) != TpulWebTransport::ChoosesWinHTTP(Value)) Close();
}

// ---- properties ----------------------------------------------------------------------------------

std::unique_ptr<TpulRemoteConnection> TpulConnectionProperties::CreateConnection() const {
  auto c = ConnectionClass().Create();
  ApplyTo(*c); // on failure the new connection goes with the unwinding
  return c;
}

std::string TpulDispatchConnectionProperties::ServerGUID() const {
  return FServerGUID == GUID_NULL ? std::string() : rotGuidToText(FServerGUID);
}

// Text that cannot be read raises before anything is changed. Empty text clears the identifier but
// leaves the name, and so does an identifier without a registered ProgID leave the earlier name.
void TpulDispatchConnectionProperties::SetServerGUID(const std::string& Value) {
  if (Value.empty()) {
    FServerGUID = TGUID{};
    return;
  }
  TGUID g;
  if (!rotTryTextToGuid(Value, g)) RaiseInvalidGuid(Value);
  FServerGUID = g;
  // A class registered with a ProgID gives its name.
  std::string progID;
  if (FindInprocServerProgID(g, progID)) FServerName = progID;
}

// The name decides the identifier: an unregistered name sets it to null, even if SetServerGUID had
// just given one. To hold an identifier together with an unregistered name, set the name first. An
// in-process connection looks the name up again when it connects.
void TpulDispatchConnectionProperties::SetServerName(const std::string& Value) {
  TGUID g{};
  FServerGUID = FindInprocServerByProgID(Value, g) ? g : TGUID{};
  FServerName = Value;
}

// Copies the fields directly, since the setters would look in the registry and could change the
// pair. Each level of Assign copies what Source shares with it, so web properties assigned from
// socket ones take the tag, server and interceptor and keep their own URL.
void TpulDispatchConnectionProperties::Assign(const TpulConnectionProperties& Source) {
  TpulConnectionProperties::Assign(Source);
  if (auto* s = dynamic_cast<const TpulDispatchConnectionProperties*>(&Source)) {
    FServerGUID = s->FServerGUID;
    FServerName = s->FServerName;
  }
}

// The two connection families declare these fields separately, with no common base that has them,
// hence the two casts. A connection of another kind is left unchanged.
void TpulDispatchConnectionProperties::ApplyDispatch(TpulRemoteConnection& Connection) const {
  if (auto* d = dynamic_cast<TpulDCOMConnection*>(&Connection)) {
    d->ServerName = FServerName;
    d->ServerGUID = FServerGUID;
  } else if (auto* s = dynamic_cast<TpulStreamedConnection*>(&Connection)) {
    s->ServerName = FServerName;
    s->ServerGUID = FServerGUID;
  }
}

// The in-process and DCOM properties make the same connection class; InprocServer, set by their
// ApplyTo, tells them apart.
TpulConnectionClass TpulCustomDCOMConnectionProperties::ConnectionClass() const {
  return {"TpulDCOMConnection", [] { return std::make_unique<TpulDCOMConnection>(); }};
}

void TpulCOMConnectionProperties::ApplyTo(TpulRemoteConnection& Connection) const {
  ApplyDispatch(Connection);
  // A reference cast raises std::bad_cast for a connection of the wrong kind.
  auto& c = dynamic_cast<TpulDCOMConnection&>(Connection);
  c.ComputerName.clear();
  c.InprocServer = true;
}

std::unique_ptr<TpulConnectionProperties> TpulCOMConnectionProperties::Clone() const {
  auto p = std::make_unique<TpulCOMConnectionProperties>();
  p->Assign(*this);
  return p;
}

void TpulDCOMConnectionProperties::ApplyTo(TpulRemoteConnection& Connection) const {
  ApplyDispatch(Connection);
  auto& c = dynamic_cast<TpulDCOMConnection&>(Connection);
  c.ComputerName = ComputerName;
  // With this false, ConnectServer ends in an error whatever the computer name is.
  c.InprocServer = false;
}

void TpulDCOMConnectionProperties::Assign(const TpulConnectionProperties& Source) {
  TpulCustomDCOMConnectionProperties::Assign(Source);
  if (auto* s = dynamic_cast<const TpulDCOMConnectionProperties*>(&Source)) ComputerName = s->ComputerName;
}

std::unique_ptr<TpulConnectionProperties> TpulDCOMConnectionProperties::Clone() const {
  auto p = std::make_unique<TpulDCOMConnectionProperties>();
  p->Assign(*this);
  return p;
}

std::string TpulStreamedConnectionProperties::InterceptGUID() const {
  return FInterceptGUID == GUID_NULL ? std::string() : rotGuidToText(FInterceptGUID);
}

// As with the server identifier, invalid text raises before any change, and empty text clears the
// identifier but not the name.
void TpulStreamedConnectionProperties::SetInterceptGUID(const std::string& Value) {
  if (Value.empty()) {
    FInterceptGUID = TGUID{};
    return;
  }
  TGUID g;
  if (!rotTryTextToGuid(Value, g)) RaiseInvalidGuid(Value);
  FInterceptGUID = g;
  // The only interceptor known by name is the system's own.
  if (g == garDataInterceptorClassID) FInterceptName = "rotDataInterceptor";
}

// Case is ignored in the comparison, but the name is kept as written. Any other name sets the
// identifier to null, and as HasInterceptor looks only at the identifier, this turns interception
// off.
void TpulStreamedConnectionProperties::SetInterceptName(const std::string& Value) {
  // The only interceptor known by name is the system's own.
  FInterceptGUID = AsciiLowerCase(Value) == "rotdatainterceptor" ? garDataInterceptorClassID : TGUID{};
  FInterceptName = Value;
}

void TpulStreamedConnectionProperties::Assign(const TpulConnectionProperties& Source) {
  TpulDispatchConnectionProperties::Assign(Source);
  if (auto* s = dynamic_cast<const TpulStreamedConnectionProperties*>(&Source)) {
    FInterceptGUID = s->FInterceptGUID;
    FInterceptName = s->FInterceptName;
  }
}

void TpulStreamedConnectionProperties::ApplyStreamed(TpulStreamedConnection& Connection) const {
  ApplyDispatch(Connection);
  Connection.InterceptName = FInterceptName;
  Connection.InterceptGUID = FInterceptGUID;
}

void TpulSocketConnectionProperties::SetAddress(const std::string& Value) {
  FAddress = Value;
  // Only a non-empty value clears the other one: setting Address to "" leaves Host in force. Both
  // may end up empty, which is reported at connect time.
  if (!Value.empty()) FHost.clear();
}

void TpulSocketConnectionProperties::SetHost(const std::string& Value) {
  FHost = Value;
  if (!Value.empty()) FAddress.clear();
}

TpulConnectionClass TpulSocketConnectionProperties::ConnectionClass() const {
  return {"TpulSocketConnection", [] { return std::make_unique<TpulSocketConnection>(); }};
}

void TpulSocketConnectionProperties::ApplyTo(TpulRemoteConnection& Connection) const {
  // The cast comes first, so a connection of the wrong kind raises before anything is written to
  // it.
  auto& c = dynamic_cast<TpulSocketConnection&>(Connection);
  ApplyStreamed(c);
  c.Address = FAddress;
  c.Host = FHost;
  c.Port = Port;
  c.SupportCallbacks = SupportCallbacks;
}

void TpulSocketConnectionProperties::Assign(const TpulConnectionProperties& Source) {
  TpulStreamedConnectionProperties::Assign(Source);
  if (auto* s = dynamic_cast<const TpulSocketConnectionProperties*>(&Source)) {
    FAddress = s->FAddress;
    FHost = s->FHost;
    Port = s->Port;
    SupportCallbacks = s->SupportCallbacks;
  }
}

std::unique_ptr<TpulConnectionProperties> TpulSocketConnectionProperties::Clone() const {
  auto p = std::make_unique<TpulSocketConnectionProperties>();
  p->Assign(*this);
  return p;
}

TpulConnectionClass TpulWebConnectionProperties::ConnectionClass() const {
  return {"TpulWebConnection", [] { return std::make_unique<TpulWebConnection>(); }};
}

void TpulWebConnectionProperties::ApplyTo(TpulRemoteConnection& Connection) const {
  auto& c = dynamic_cast<TpulWebConnection&>(Connection);
  c.Agent = Agent;
  // The properties hold these as UTF-16, the connection as UTF-8.
  c.UserName = WideToUtf8(UserName);
  c.Password = WideToUtf8(Password);
  // The setter closes a connection that is open, so applying properties to a live one ends its
  // link.
  c.SetURL(URL);
  c.DirectToNet = DirectToNet;
  c.IgnoreInvalidCerts = IgnoreInvalidCerts;
  c.UseCommpression = UseCommpression;
  c.ConnectTimeout = ConnectTimeout;
  c.SendTimeout = SendTimeout;
  c.ReceiveTimeout = ReceiveTimeout;
  c.Proxy = Proxy;
  c.ProxyByPass = ProxyByPass;
  ApplyStreamed(c);
}

void TpulWebConnectionProperties::Assign(const TpulConnectionProperties& Source) {
  TpulStreamedConnectionProperties::Assign(Source);
  if (auto* s = dynamic_cast<const TpulWebConnectionProperties*>(&Source)) {
    Agent = s->Agent;
    URL = s->URL;
    Proxy = s->Proxy;
    ProxyByPass = s->ProxyByPass;
    UserName = s->UserName;
    Password = s->Password;
    DirectToNet = s->DirectToNet;
    IgnoreInvalidCerts = s->IgnoreInvalidCerts;
    UseCommpression = s->UseCommpression;
    ConnectTimeout = s->ConnectTimeout;
    SendTimeout = s->SendTimeout;
    ReceiveTimeout = s->ReceiveTimeout;
  }
}

std::unique_ptr<TpulConnectionProperties> TpulWebConnectionProperties::Clone() const {
  auto p = std::make_unique<TpulWebConnectionProperties>();
  p->Assign(*this);
  return p;
}

// Each concrete class needs its own Clone: the inherited one would return an object of the base
// class, with that class's name. The constructor's default server class is overwritten by Assign,
// so a changed or null identifier is kept.
std::unique_ptr<TpulConnectionProperties> TgarCOMConnectionProperties::Clone() const {
  auto p = std::make_unique<TgarCOMConnectionProperties>();
  p->Assign(*this);
  return p;
}

std::unique_ptr<TpulConnectionProperties> TgarDCOMConnectionProperties::Clone() const {
  auto p = std::make_unique<TgarDCOMConnectionProperties>();
  p->Assign(*this);
  return p;
}

// This class differs in skipping the interceptor for local addresses. It derives from
// TpulSocketConnection, so the inherited ApplyTo accepts it.
TpulConnectionClass TgarSocketConnectionProperties::ConnectionClass() const {
  return {"TgarSocketConnection", [] { return std::make_unique<TgarSocketConnection>(); }};
}

std::unique_ptr<TpulConnectionProperties> TgarSocketConnectionProperties::Clone() const {
  auto p = std::make_unique<TgarSocketConnectionProperties>();
  p->Assign(*this);
  return p;
}

// The constructor of TgarWebConnectionProperties copies the title into Agent, so a title must be
// set before those properties are made.
std::string& GarApplicationTitle() {
  static std::string title = "voyadesk";
  return title;
}

TpulConnectionClass TgarWebConnectionProperties::ConnectionClass() const {
  return {"TgarWebConnection", [] { return std::make_unique<TgarWebConnection>(); }};
}

std::unique_ptr<TpulConnectionProperties> TgarWebConnectionProperties::Clone() const {
  auto p = std::make_unique<TgarWebConnectionProperties>();
  p->Assign(*this);
  return p;
}

// Names are kept in lower case, and a name registered again takes the new factory.
void RegisterConnectionPropertiesClass(const std::string& Name, TpulConnectionPropertiesFactory Factory) {
  auto& r = PropertiesClasses();
  std::lock_guard guard(r.Lock);
  r.Items[AsciiLowerCase(Name)] = std::move(Factory);
}

// Returns a copy, so the factory runs without the lock held. An unknown name gives an empty
// function, which must be tested first: calling it raises std::bad_function_call.
TpulConnectionPropertiesFactory FindConnectionPropertiesClass(const std::string& Name) {
  auto& r = PropertiesClasses();
  std::lock_guard guard(r.Lock);
  auto it = r.Items.find(AsciiLowerCase(Name));
  return it == r.Items.end() ? nullptr : it->second;
}

// Each name is the text its class returns from ClassName(), so a name saved from an object finds
// its factory again. Running this twice only replaces the entries.
void RegisterConnectionPropertiesClasses() {
  RegisterConnectionPropertiesClass("TpulCOMConnectionProperties", [] { return std::make_unique<TpulCOMConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TpulDCOMConnectionProperties", [] { return std::make_unique<TpulDCOMConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TpulSocketConnectionProperties", [] { return std::make_unique<TpulSocketConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TpulWebConnectionProperties", [] { return std::make_unique<TpulWebConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TgarCOMConnectionProperties", [] { return std::make_unique<TgarCOMConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TgarDCOMConnectionProperties", [] { return std::make_unique<TgarDCOMConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TgarSocketConnectionProperties", [] { return std::make_unique<TgarSocketConnectionProperties>(); });
  RegisterConnectionPropertiesClass("TgarWebConnectionProperties", [] { return std::make_unique<TgarWebConnectionProperties>(); });
}
