/*
 * Keeps the configured application-server connections as one section of the XML configuration, and
 * carries an entry's settings to the broker before connecting and back afterwards. Each entry
 * points back to its list, so a changed setting marks the section modified; an entry that leaves
 * the list loses that pointer and can live on with whoever shares it. Reading adds an entry,
 * resets it and only then reads its element, because the reset looks at its place in the list.
 * Uniqueness of names and the single default entry are kept by the entry and the list together.
 * Nothing here takes the list's lock itself: callers bracket their work with it.
 */
#include "connection/garConnectionList.h"

#include <shared_mutex>

#include "runtime/pulCodePage.h"
#include "connection/pulConnectionBroker.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotText.h"

namespace {

const char* const NewConnectionName = "Новое соединение";

std::shared_mutex& ListLock() {
  static std::shared_mutex lock;
  return lock;
}

// Compares upper-cased UTF-16 forms, so "Main" and "MAIN" count as one connection for the
// duplicate check, the search and the choice of a new name.
bool SameConnectionName(const std::string& A, const std::string& B) {
  return UpperCaseUtf16(Utf8ToWide(A)) == UpperCaseUtf16(Utf8ToWide(B));
}

// Replaces the first "%s" only, and the pattern must contain one: otherwise find gives npos and
// replace throws std::out_of_range. The inserted text is not scanned again, so a "%s" inside a
// connection name stays as it is.
std::string Fmt1(const std::string& Pattern, const std::string& Arg) {
  std::string s = Pattern;
  s.replace(s.find("%s"), 2, Arg);
  return s;
}

// The class named here must be, or derive from, the type FillBroker casts to for the same kind; a
// mismatch ends in std::bad_cast there. A new kind needs a case in this switch and in both fill
// functions.
const char* PropertiesClassFor(int Kind) {
  switch (Kind) {
  case rotConnectionCOM: return "TgarCOMConnectionProperties";
  case rotConnectionDCOM: return "TgarDCOMConnectionProperties";
  case rotConnectionWEB: return "TgarWebConnectionProperties";
  case rotConnectionSOCKET: return "TgarSocketConnectionProperties";
  default: throw Exception("Возможность не реализована");
  }
}

void FillBroker(const TrotConnectionPropertiesConfiguration& From, int Kind, TpulConnectionProperties& To) {
  To.Tag = Utf8ToWide(From.Tag());
  switch (Kind) {
  case rotConnectionCOM: break;
  case rotConnectionDCOM: dynamic_cast<TpulDCOMConnectionProperties&>(To).ComputerName = From.ComputerName(); break;
  case rotConnectionWEB: {
    auto& w = dynamic_cast<TgarWebConnectionProperties&>(To);
    w.URL = From.URL();
    w.DirectToNet = From.DirectToNet();
    w.IgnoreInvalidCerts = From.IgnoreInvalidCerts();
    w.UseCommpression = From.UseCompression();
    w.ConnectTimeout = From.ConnectTimeout();
    w.SendTimeout = From.SendTimeout();
    w.ReceiveTimeout = From.ReceiveTimeout();
    w.SetInterceptData(From.WebInterceptData());
    // An empty proxy text is how "no proxy" reaches the broker side. FillFromBroker relies on it
    // when it derives the flag back from whether the text is empty.
    w.Proxy = From.UseProxy() ? From.Proxy() : std::string();
    w.ProxyByPass = From.UseProxy() ? From.ProxyByPass() : std::string();
    w.UserName = Utf8ToWide(From.UserName());
    w.Password = Utf8ToWide(From.Password());
    break;
  }
  case rotConnectionSOCKET: {
    auto& s = dynamic_cast<TgarSocketConnectionProperties&>(To);
    s.SetHost(From.Host());
    s.Port = From.Port();
    s.SetInterceptData(From.SocketInterceptData());
    break;
  }
  default: throw Exception("Возможность не реализована");
  }
}

// The reverse of FillBroker, but with pointer casts: properties of an unexpected class do not
// throw, they only leave everything except the tag unchanged.
void FillFromBroker(const TpulConnectionProperties& From, int Kind, TrotConnectionPropertiesConfiguration& To) {
  To.SetTag(WideToUtf8(From.Tag));
  switch (Kind) {
  case rotConnectionCOM: break;
  case rotConnectionDCOM:
    if (auto* d = dynamic_cast<const TpulDCOMConnectionProperties*>(&From)) To.SetComputerName(d->ComputerName);
    break;
  case rotConnectionWEB:
    if (auto* w = dynamic_cast<const TgarWebConnectionProperties*>(&From)) {
      To.SetURL(w->URL);
      To.SetDirectToNet(w->DirectToNet);
      To.SetIgnoreInvalidCerts(w->IgnoreInvalidCerts);
      To.SetUseCompression(w->UseCommpression);
      To.SetConnectTimeout(w->ConnectTimeout);
      To.SetSendTimeout(w->SendTimeout);
      To.SetReceiveTimeout(w->ReceiveTimeout);
      To.SetWebInterceptData(w->InterceptData());
      To.SetUseProxy(!w->Proxy.empty());
      To.SetProxy(w->Proxy);
      To.SetProxyByPass(w->ProxyByPass);
      To.SetUserName(WideToUtf8(w->UserName));
      To.SetPassword(WideToUtf8(w->Password));
    }
    break;
  case rotConnectionSOCKET:
    if (auto* s = dynamic_cast<const TgarSocketConnectionProperties*>(&From)) {
      // The host name wins; the address is taken only when there is no host name, so a connection
      // configured by address keeps a usable target.
      To.SetHost(s->Host().empty() ? s->Address() : s->Host());
      To.SetPort(s->Port);
      To.SetSocketInterceptData(s->InterceptData());
    }
    break;
  default: throw Exception("Возможность не реализована");
  }
}

} // namespace

// ---- one entry ------------------------------------------------------------------------------------------

TgarConnectionConfiguration::TgarConnectionConfiguration(TgarConnectionListConfigurationData* Section)
    : FSection(Section) {}

// Passes on only true: one entry can't clear the section's modified flag, since another entry may
// have set it. A detached entry has no section and marks nothing.
void TgarConnectionConfiguration::Changed(bool Value) {
  if (Value && FSection) FSection->SetModified(true);
}

void TgarConnectionConfiguration::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  Changed(true);
}

void TgarConnectionConfiguration::SetID(const TGUID& Value) {
  if (FID == Value) return;
  FID = Value;
  Changed(true);
}

void TgarConnectionConfiguration::SetDatabaseName(const std::string& Value) {
  if (FDatabaseName == Value) return;
  FDatabaseName = Value;
  Changed(true);
}

void TgarConnectionConfiguration::SetDatabaseGUID(const TGUID& Value) {
  if (FDatabaseGUID == Value) return;
  FDatabaseGUID = Value;
  Changed(true);
}

// Inside a list the flag moves rather than just changes, so that one entry keeps holding it.
// Without a section it is a plain field.
void TgarConnectionConfiguration::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (!FSection) {
    FDefault = Value;
    return;
  }
  if (Value) {
    FSection->MakeDefault(this);
  } else {
    FDefault = false;
    // Giving up the flag hands it to the first entry. With A (default) and B in the list,
    // A.SetDefault(false) therefore leaves A the default, while the same call on a default B moves
    // the flag to A.
    if (FSection->Count() > 0) FSection->MakeDefault(&FSection->Items(0));
  }
  Changed(true);
}

// The entry must already be in its list when this runs: it is the default only if it is found at
// index 0, and its name is chosen against the other entries. The flag is written directly, so no
// other entry loses its own.
void TgarConnectionConfiguration::Reset() {
  Initialize();
  SingleProperties()->SetDefaults();
  // The entry itself is left out of the search, so resetting one that already bears the plain new
  // name does not push it on to number 2.
  FName = FSection ? FSection->UniqueNewName(this) : NewConnectionName;
  FDefault = FSection && FSection->Count() > 0 && &FSection->Items(0) == this;
  FID = TGUID{};
  FDatabaseName.clear();
  FDatabaseGUID = TGUID{};
  Changed(true);
}

// Name and ID are compared with the other entries before they are stored, so a rejected value
// leaves the old one in place. The exceptions go to the caller; nothing is caught here.
void TgarConnectionConfiguration::ReadEntry(const TpulXMLNode& Element, bool DefaultHandling) {
  ReadFromXML(Element);
  std::string name = ReadXMLString(Element, "Name", "", true, FName);
  if (name.empty()) throw EgarConfigurationError("Название соединения с сервером приложений не может быть пустым");
  if (FSection)
    for (int i = 0; i < FSection->Count(); ++i) {
      auto& other = FSection->Items(i);
      if (&other != this && SameConnectionName(other.Name(), name))
        throw EgarConfigurationError(Fmt1("Соединение с сервером приложений '%s' уже существует", name));
    }
  SetName(name);
  TGUID id = ReadXMLGUID(Element, "ID", "", true, GUID_NULL);
  // A null GUID means the entry has no ID. It skips the duplicate check, so several entries may be
  // without one, and the ID held so far stays.
  if (!(id == GUID_NULL)) {
    if (FSection)
      for (int i = 0; i < FSection->Count(); ++i) {
        auto& other = FSection->Items(i);
        if (&other != this && other.ID() == id)
          throw EgarConfigurationError(Fmt1("Соединение с сервером приложений '%s' уже существует", rotGuidToText(id)));
      }
    SetID(id);
  }
  // SetDefault takes the flag from the other entries, so if the first and third elements are both
  // marked, the third ends up the default. An element marked false changes nothing.
  if (DefaultHandling && ReadXMLBoolean(Element, "Default", "", true, FDefault)) SetDefault(true);
  if (auto db = FindXMLChildElement(Element, "Database", "")) {
    SetDatabaseName(ReadXMLString(db, "Name", "", true, FDatabaseName));
    SetDatabaseGUID(ReadXMLGUID(db, "GUID", "", true, FDatabaseGUID));
  }
}

void TgarConnectionConfiguration::WriteEntry(const TpulXMLNode& Element) const {
  TpulXMLNode e = Element;
  WriteXMLString(e, "Name", "", FName, true);
  // The absence of an attribute stands for a null ID or a false flag, so a leftover from an
  // earlier write has to be removed, not just skipped.
  if (FID == GUID_NULL) e.RemoveAttribute("ID");
  else WriteXMLString(e, "ID", "", rotGuidToText(FID, true), true);
  if (FDefault) WriteXMLBoolean(e, "Default", "", true, true);
  else e.RemoveAttribute("Default");
  WriteToXML(e); // the base empties the element's children first
  // The database is written only when it has a GUID; a name alone is not stored. The child has to
  // be added after WriteToXML, which would otherwise remove it.
  if (!(FDatabaseGUID == GUID_NULL)) {
    auto db = AddXMLChild(e, "Database", "");
    WriteXMLString(db, "Name", "", FDatabaseName, true);
    WriteXMLString(db, "GUID", "", rotGuidToText(FDatabaseGUID, true), true);
  }
}

// ---- the section ------------------------------------------------------------------------------------------

TgarConnectionListConfigurationData::~TgarConnectionListConfigurationData() { DetachAll(); }

// The back pointers are cleared before the list lets go, because a session may still share an
// entry; its next setter would otherwise reach a list that no longer holds it or no longer exists.
void TgarConnectionListConfigurationData::DetachAll() {
  for (auto& c : FItems) c->FSection = nullptr;
  FItems.clear();
}

std::shared_ptr<TgarConnectionConfiguration>
TgarConnectionListConfigurationData::Shared(const TgarConnectionConfiguration* Configuration) const {
  for (auto& c : FItems)
    if (c.get() == Configuration) return c;
  return nullptr;
}

// The reference survives additions to the list, since the vector moves only the shared pointers.
// It ends with the entry's last owner.
TgarConnectionConfiguration& TgarConnectionListConfigurationData::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception("Индекс списка вне границ (" + std::to_string(Index) + ")");
  return *FItems[static_cast<size_t>(Index)];
}

// Takes ownership and sets the back pointer, whatever section the entry was built for. Neither the
// name nor the default flag is checked here; that is left to Reset and ReadEntry.
TgarConnectionConfiguration& TgarConnectionListConfigurationData::Add(std::unique_ptr<TgarConnectionConfiguration> C) {
  C->FSection = this;
  FItems.push_back(std::move(C));
  SetModified(true);
  return *FItems.back();
}

void TgarConnectionListConfigurationData::Remove(TgarConnectionConfiguration* Configuration) {
  // Read before the erase, which may free the entry. If the default leaves A, B, C and it was A, B
  // takes the flag.
  bool wasDefault = Configuration && Configuration->Default();
  std::erase_if(FItems, [&](const auto& p) {
    if (p.get() != Configuration) return false;
    p->FSection = nullptr;
    return true;
  });
  if (wasDefault && !FItems.empty()) FItems.front()->FDefault = true;
  SetModified(true);
}

// An edit, so it marks the section for saving; Clear below empties the list without doing so.
void TgarConnectionListConfigurationData::ClearList() {
  DetachAll();
  SetModified(true);
}

TgarConnectionConfiguration* TgarConnectionListConfigurationData::GetDefault() const {
  for (auto& c : FItems)
    if (c->Default()) return c.get();
  return nullptr;
}

// Entries without an ID hold the null GUID, so searching for that value returns the first of them
// rather than null.
TgarConnectionConfiguration* TgarConnectionListConfigurationData::FindByID(const TGUID& ID) const {
  for (auto& c : FItems)
    if (c->ID() == ID) return c.get();
  return nullptr;
}

TgarConnectionConfiguration* TgarConnectionListConfigurationData::FindByName(const std::string& Name) const {
  for (auto& c : FItems)
    if (SameConnectionName(c->Name(), Name)) return c.get();
  return nullptr;
}

std::string TgarConnectionListConfigurationData::UniqueNewName(const TgarConnectionConfiguration* Except) const {
  auto taken = [&](const std::string& N) {
    for (auto& c : FItems)
      if (c.get() != Except && SameConnectionName(c->Name(), N)) return true;
    return false;
  };
  if (!taken(NewConnectionName)) return NewConnectionName;
  // Takes the lowest free number, so gaps are filled: with the plain name and number 3 taken, the
  // result is number 2. The list is finite, so the loop ends.
  for (int n = 2;; ++n) {
    std::string name = std::string(NewConnectionName) + " " + std::to_string(n);
    if (!taken(name)) return name;
  }
}

// One pass both sets and clears the flag. A pointer that is not in the list, or null, leaves no
// entry as the default.
void TgarConnectionListConfigurationData::MakeDefault(TgarConnectionConfiguration* Configuration) {
  for (auto& c : FItems) c->FDefault = c.get() == Configuration;
  SetModified(true);
}

TgarConnectionConfiguration& TgarConnectionListConfigurationData::NewConfiguration() {
  auto& c = Add(std::make_unique<TgarConnectionConfiguration>(this));
  c.Reset();
  return c;
}

// Each Begin needs the matching End on the same thread. std::shared_mutex is neither recursive nor
// upgradable, so a thread that holds it in either mode must not call BeginRead or BeginWrite
// again.
void TgarConnectionListConfigurationData::BeginRead() { ListLock().lock_shared(); }
void TgarConnectionListConfigurationData::EndRead() { ListLock().unlock_shared(); }
void TgarConnectionListConfigurationData::BeginWrite() { ListLock().lock(); }
void TgarConnectionListConfigurationData::EndWrite() { ListLock().unlock(); }

void TgarConnectionListConfigurationData::Clear() { DetachAll(); }

void TgarConnectionListConfigurationData::ReadFromXML(const TpulXMLDocument& Document) {
  DetachAll();
  auto list = FindSection(Document, "ConnectionList");
  if (!list) return;
  for (auto& child : list.ChildElements()) {
    auto& c = Add(std::make_unique<TgarConnectionConfiguration>(this));
    c.Reset();
    // Reset marks the first entry as the default. Clearing that lets the file alone decide, and
    // lets the check after the loop notice that no entry was marked.
    c.FDefault = false;
    c.ReadEntry(child, true);
  }
  // A missing default is repaired with the first entry and reported through HandleError instead of
  // thrown, so the entries already read stay in use.
  if (!FItems.empty() && !GetDefault()) {
    FItems.front()->FDefault = true;
    HandleError(false, std::make_exception_ptr(
                           EgarConfigurationError("Не определено соединение с сервером приложений по умолчанию")));
  }
}

void TgarConnectionListConfigurationData::WriteToXML(TpulXMLDocument& Document) {
  auto list = SectionElement(Document, "ConnectionList");
  // The section is rebuilt from nothing, so entries removed from the list vanish from the document
  // too.
  ClearXMLChildNodes(list);
  RemoveXMLAttributes(list);
  for (auto& c : FItems) c->WriteEntry(AddXMLChild(list, "Connection", ""));
}

TgarConnectionListConfigurationData& GetConnectionList() {
  return GlobalConfiguration().GetData<TgarConnectionListConfigurationData>();
}

// Every call appends another section. GetConnectionList finds the newest and
// FinalizeConnectionList removes the newest, so the two calls must be paired.
void InitializeConnectionList() { GlobalConfiguration().RegisterData<TgarConnectionListConfigurationData>(); }

void FinalizeConnectionList() { GlobalConfiguration().UnregisterData<TgarConnectionListConfigurationData>(); }

// ---- broker ---------------------------------------------------------------------------------------------------

void ApplyConnectionConfiguration(const TrotConnectionConfiguration& Configuration, TpulConnectionBroker& Broker) {
  int kind = Configuration.ConnectionType();
  // The class comes first, because FillBroker casts the broker's properties to the type that
  // belongs to this kind.
  Broker.SetPropertiesClassName(PropertiesClassFor(kind));
  Broker.ClearBrokerProperties();
  if (auto* single = Configuration.SingleProperties()) {
    FillBroker(*single, kind, *Broker.Properties());
    return;
  }
  // Alternatives are added in configuration order, so the broker's index i means alternative i;
  // TakeBrokerProperties relies on that when it uses ConnectedIndex.
  for (int i = 0; i < Configuration.Count(); ++i) FillBroker(Configuration.Properties(i), kind, Broker.AddBrokerProperties());
}

// Ends in one of three ways: without a text from the server, alternatives collapse to the
// connection made and a single set stays untouched; a text without child elements always collapses
// to a single set; child elements become the new alternatives.
void TakeBrokerProperties(TrotConnectionConfiguration& Configuration, const TpulConnectionBroker& Broker) {
  int kind = Configuration.ConnectionType();
  auto connectedProperties = [&]() -> const TpulConnectionProperties* {
    int i = Broker.ConnectedIndex();
    if (i >= 0 && static_cast<size_t>(i) < Broker.BrokerPropertiesCount()) return &Broker.BrokerProperties(static_cast<size_t>(i));
    // With no broker alternatives the single properties were used. If there are alternatives but
    // no valid connected index, the result is null and toSingle keeps the first alternative as it
    // was.
    return Broker.BrokerPropertiesCount() == 0 ? Broker.Properties() : nullptr;
  };
  auto toSingle = [&] {
    Configuration.MoveFirstToSingle();
    if (auto* p = connectedProperties()) FillFromBroker(*p, kind, *Configuration.SingleProperties());
  };
  const Variant& info = Broker.ConnectInfo();
  if (!VarIsStr(info) || info.AsString().empty()) {
    if (Configuration.HasAlternatives()) toSingle();
    return;
  }
  auto doc = LoadXMLDocumentFromText(info.AsString(), false);
  auto root = doc.DocumentElement();
  auto elements = root ? root.ChildElements() : std::vector<TpulXMLNode>();
  if (elements.empty()) {
    toSingle();
    return;
  }
  // The server proposes alternatives; the user's own settings (certificate checks, credentials,
  // proxy, time-outs) stay as configured: new alternatives take those of the connection made.
  TrotConnectionConfiguration own;
  // A separate copy of the user's settings, taken before the alternatives below are moved, added
  // or overwritten.
  own.SetConnectionType(kind);
  if (Configuration.SingleProperties()) {
    own.SingleProperties()->Assign(*Configuration.SingleProperties());
  } else if (Configuration.Count() > 0) {
    int i = Broker.ConnectedIndex();
    // Falls back to the first alternative when the index is out of range: of three alternatives,
    // index 1 gives the second and -1 gives the first.
    own.SingleProperties()->Assign(Configuration.Properties(i >= 0 && i < Configuration.Count() ? i : 0));
  }
  if (!Configuration.HasAlternatives()) Configuration.MoveToAlternatives();
  for (size_t j = 0; j < elements.size(); ++j) {
    // Existing alternatives are updated in place and only new ones start from the copy. With two
    // configured and three proposed, j = 2 is not below the count of 2, so a third is added.
    // Assign must precede ReadServerProposal, or it would overwrite the proposal.
    bool added = static_cast<int>(j) >= Configuration.Count();
    auto& alt = added ? Configuration.AddAlternative() : Configuration.Properties(static_cast<int>(j));
    if (added) alt.Assign(*own.SingleProperties());
    alt.ReadServerProposal(elements[j]);
  }
  Configuration.TrimAlternatives(elements.size()); // surplus alternatives go
}
