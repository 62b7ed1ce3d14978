/*
 * Merges connection contexts that arrive as XML into the stored configuration and serves the
 * context of the session's current connection. The merge functions parse the text, take the write
 * lock of the connection list, and let a transient list section apply the elements to the
 * connection configurations in memory. SaveMerged then stores the connection list and the
 * contexts, and reloads the current section if it was loaded. Reading goes the other way:
 * GetCurrentConnectionContext asks the session hook for a GUID, and the section loads the element
 * with that GUID.
 */
#include "connection/bifConnectionContext.h"
#include "runtime/pulStrUtils.h"

#include <algorithm>

#include "connection/garConnectionList.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotGuid.h"

namespace {

const char* const ListSection = "ConnectionContextList";
const char* const ContextElement = "ConnectionContext";
// The index is the TbifLogoFormat value, for reading and for writing, so the order here must match
// the enum.
const char* const FormatNames[] = {"jpg", "gif", "bmp"};

TGUID ElementID(const TpulXMLNode& Element) { return ReadXMLGUID(Element, "ID", "", true, GUID_NULL); }

// Write lock of the connection list for the scope.
struct TListWriteLock {
  // Tied to the scope so that EndWrite also runs when a merge throws.
  TListWriteLock() { TgarConnectionListConfigurationData::BeginWrite(); }
  ~TListWriteLock() { TgarConnectionListConfigurationData::EndWrite(); }
};

// A section registered for the scope only when it was not.
template <class T>
struct TTransientSection {
  T* Section;
  bool Own = false;
  TTransientSection() {
    Section = GlobalConfiguration().FindData<T>();
    if (!Section) {
      Section = &GlobalConfiguration().RegisterData<T>();
      // Remembers who registered the section: one that was there before must survive this scope.
      Own = true;
    }
  }
  ~TTransientSection() {
    if (Own) GlobalConfiguration().UnregisterData<T>();
  }
};

}  // namespace

// ---- context data ---------------------------------------------------------------------------------

bool TbifConnectionContextData::HasLogo() const { return VarIsArray(LogoData) && VarArrayHighBound(LogoData, 1) >= 0; }

// Current values serve as the fallback for what the element lacks, so a second call lays one
// element over another. Deleted is the exception: it falls back to false and is not inherited from
// an earlier read.
void TbifConnectionContextData::ReadFromXML(const TpulXMLNode& Element) {
  ID = ReadXMLGUID(Element, "ID", "", true, ID);
  Deleted = ReadXMLBoolean(Element, "Deleted", "", true, false);
  ApplicationTitle = ReadXMLString(Element, "ApplicationTitle", "", false, ApplicationTitle);
  if (TpulXMLNode Logo = FindXMLChild(Element, "LogoPicture", "")) {
    const std::string Format = AsciiLowerCase(ReadXMLString(Logo, "Format", "", true));
    // "GIF" is lowered to "gif", matches index 1 and gives lfGif; an unknown name leaves the
    // format as it was.
    for (int i = 0; i < 3; ++i)
      if (Format == FormatNames[i]) LogoFormat = static_cast<TbifLogoFormat>(i);
    if (!Logo.HasAttribute("Data")) throw EpulXMLReadError("Ошибка чтения данных узла 'LogoPicture/@Data' XML документа");
    LogoData = ReadXMLBytes(Logo, "Data", "", true);
  }
  WelcomeURL = ReadXMLString(Element, "WelcomeURL", "", false, WelcomeURL);
  SiteURL = ReadXMLString(Element, "SiteURL", "", false, SiteURL);
  NewsURL = ReadXMLString(Element, "NewsURL", "", false, NewsURL);
  InstructionsURL = ReadXMLString(Element, "InstructionsURL", "", false, InstructionsURL);
  PaymentServiceURL = ReadXMLString(Element, "PaymentServiceURL", "", false, PaymentServiceURL);
}

void TbifConnectionContextData::WriteToXML(const TpulXMLNode& Element) const {
  WriteXMLString(Element, "ID", "", rotGuidToText(ID, true), true);
  // Left out when false, which is what reading assumes for a missing attribute.
  if (Deleted) WriteXMLBoolean(Element, "Deleted", "", true, true);
  WriteXMLString(Element, "ApplicationTitle", "", ApplicationTitle);
  if (HasLogo()) {
    TpulXMLNode Logo = GetOrAddXMLChildElement(Element, "LogoPicture", "");
    WriteXMLString(Logo, "Format", "", FormatNames[LogoFormat], true);
    WriteXMLBytes(Logo, "Data", "", LogoData, true);
  }
  WriteXMLString(Element, "WelcomeURL", "", WelcomeURL);
  WriteXMLString(Element, "SiteURL", "", SiteURL);
  WriteXMLString(Element, "NewsURL", "", NewsURL);
  WriteXMLString(Element, "InstructionsURL", "", InstructionsURL);
  WriteXMLString(Element, "PaymentServiceURL", "", PaymentServiceURL);
}

// ---- the current context's section ----------------------------------------------------------------

TbifConnectionContext::TbifConnectionContext(TgarConfiguration* Configuration)
    : TgarCustomConfigurationData(Configuration), FData(std::make_unique<TbifConnectionContextData>()) {}

// Subclasses override this to add fields of their own; Clear and MergeItem both create data
// through it. The constructor makes the base type itself, because a virtual call there would not
// reach a subclass.
std::unique_ptr<TbifConnectionContextData> TbifConnectionContext::CreateData() const {
  return std::make_unique<TbifConnectionContextData>();
}

void TbifConnectionContext::Clear() {
  FData = CreateData();
  // The fresh data carries the wanted GUID even if the document has no element for it, so
  // SelectConnection can recognise the selection. The old data object is gone after this, and so
  // are pointers to it.
  FData->ID = FWanted;
}

void TbifConnectionContext::SelectConnection(const TGUID& ID) {
  if (ID == FData->ID && Loaded()) return;
  // Must be set before Reset or Reload, since both Clear and ReadFromXML work from FWanted.
  FWanted = ID;
  if (ID == GUID_NULL)
    Reset();
  else
    Reload();
}

void TbifConnectionContext::ReadFromXML(const TpulXMLDocument& Document) {
  TpulXMLNode List = FindSection(Document, ListSection);
  if (!List || FWanted == GUID_NULL) return;
  for (const TpulXMLNode& E : List.ChildElements())
    if (E.LocalName() == ContextElement && ElementID(E) == FWanted) {
      FData->ReadFromXML(E);
      return;
    }
}

// ---- merging --------------------------------------------------------------------------------------

namespace {

void DeleteConfiguration(TgarConnectionConfiguration* C) {
  if (!C) return;
  auto& Hooks = ConnectionContextSessionHooks();
  // The session is told while the configuration still exists, so that it can let go of it before
  // the list removes it.
  if (Hooks.CurrentConnectionID && Hooks.CurrentConnectionID() == C->ID() && Hooks.ConfigurationDeleting)
    Hooks.ConfigurationDeleting(C);
  GetConnectionList().Remove(C);
}

}  // namespace

void TbifConnectionContextList::MergeItem(const TpulXMLNode& Element, const TpulXMLNode* Defaults, bool MakeDefault) {
  TbifConnectionContext* Section = FindConnectionContextSection();
  // Data comes from the registered section when there is one, so fields of a subclass are read and
  // written too.
  FItems.push_back(Section ? Section->CreateData() : std::make_unique<TbifConnectionContextData>());
  TbifConnectionContextData& Data = *FItems.back();
  // Defaults go first and the element overrides them: a SiteURL given only in the defaults stays
  // in the result.
  if (Defaults && *Defaults) Data.ReadFromXML(*Defaults);
  Data.ReadFromXML(Element);
  SetModified(true);

  TgarConnectionListConfigurationData& List = GetConnectionList();
  TgarConnectionConfiguration* ByID = List.FindByID(Data.ID);
  const TpulXMLNode Connection = FindXMLChild(Element, "Connection", "");
  TgarConnectionConfiguration* ByName =
      Connection ? List.FindByName(ReadXMLString(Connection, "Name", "", true)) : nullptr;
  // The GUID and the name point at two different configurations. The one with the GUID is kept and
  // updated, and the other gives up the name.
  if (ByID && ByName && ByID != ByName) {
    DeleteConfiguration(ByName);
    ByName = nullptr;
  }
  TgarConnectionConfiguration* C = ByID ? ByID : ByName;
  // Deletion needs a matching GUID; a configuration found by name alone is left in place by a
  // deleted context.
  if (C && C->ID() == Data.ID && Data.Deleted) {
    DeleteConfiguration(C);
    return;
  }
  // Without a Connection element just the context is stored, and the connection list stays as it
  // is.
  if (!Connection || Data.Deleted) return;
  bool Default = MakeDefault;
  if (!C)
    C = &List.NewConfiguration();
  else
    Default = C->Default() || MakeDefault;
  C->Reset();
  C->ReadEntry(Connection, false);
  // Set after ReadEntry so that the context's GUID is the final one, also for a configuration that
  // was matched by name.
  C->SetID(Data.ID);
  if (Default) List.MakeDefault(C);
  List.SetModified(true);
}

// Works on the section already in the document: contexts that are not among the merged items stay
// untouched.
void TbifConnectionContextList::WriteToXML(TpulXMLDocument& Document) {
  TpulXMLNode List = SectionElement(Document, ListSection);
  for (const auto& Item : FItems) {
    TpulXMLNode Existing;
    for (const TpulXMLNode& E : List.ChildElements())
      if (E.LocalName() == ContextElement && ElementID(E) == Item->ID) {
        Existing = E;
        break;
      }
    if (Item->Deleted) {
      if (Existing) List.RemoveChild(Existing);
      continue;
    }
    if (Existing) {
      // The old content is emptied first, so a logo or attribute that the new data lacks does not
      // linger.
      ClearXMLChildNodes(Existing);
      for (const TpulXMLNode& A : Existing.Attributes()) Existing.RemoveAttributeNode(A);
    } else {
      Existing = AddXMLChild(List, ContextElement, "");
    }
    Item->WriteToXML(Existing);
  }
}

TbifConnectionContextRegistrar& ConnectionContextSectionClass() {
  // A replacement has to be assigned before RegisterConnectionContextSection runs, as the function
  // is called there.
  static TbifConnectionContextRegistrar Registrar = [](TgarConfiguration& C) -> TbifConnectionContext& {
    return C.RegisterData<TbifConnectionContext>();
  };
  return Registrar;
}

namespace {
TbifConnectionContext*& RegisteredSection() {
  static TbifConnectionContext* Section = nullptr;
  return Section;
}
}  // namespace

void RegisterConnectionContextSection() {
  if (!RegisteredSection()) RegisteredSection() = &ConnectionContextSectionClass()(GlobalConfiguration());
}

void UnregisterConnectionContextSection() {
  if (!RegisteredSection()) return;
  // The registered object may be a subclass: remove exactly that object.
  GlobalConfiguration().UnregisterObject(RegisteredSection());
  RegisteredSection() = nullptr;
}

TbifConnectionContext* FindConnectionContextSection() { return GlobalConfiguration().FindData<TbifConnectionContext>(); }

TbifConnectionContextSessionHooks& ConnectionContextSessionHooks() {
  static TbifConnectionContextSessionHooks Hooks;
  return Hooks;
}

// Returns nullptr when no section is registered. The pointer belongs to the section and stops
// being valid once the section is reset or reloaded, for example by selecting another connection.
TbifConnectionContextData* GetCurrentConnectionContext() {
  TbifConnectionContext* S = FindConnectionContextSection();
  if (!S) return nullptr;
  if (ConnectionContextSessionHooks().CurrentConnectionID)
    S->SelectConnection(ConnectionContextSessionHooks().CurrentConnectionID());
  return &S->Data();
}

namespace {

TpulXMLDocument ParseContexts(const std::string& Text) { return LoadXMLDocumentFromText(Text, true); }

// Each Store opens the file anew, so the contexts are added to a document that already has the
// stored connection list. The reload comes last to pick up both.
void SaveMerged(TbifConnectionContextList& List) {
  GetConnectionList().SetModified(true);
  GetConnectionList().Store();
  List.SetModified(true);
  List.Store();
  if (TbifConnectionContext* S = FindConnectionContextSection())
    if (S->Loaded()) S->Reload();
}

// The caller must hold the write lock.
void MergeOneLocked(const TpulXMLDocument& Doc, bool MakeDefault) {
  TTransientSection<TbifConnectionContextList> List;
  List.Section->Reset();
  List.Section->MergeItem(Doc.DocumentElement(), nullptr, MakeDefault);
  SaveMerged(*List.Section);
}

}  // namespace

void MergeConnectionContext(const std::string& Text, bool MakeDefault) {
  // Parsed before locking, so malformed text fails with nothing changed.
  const TpulXMLDocument Doc = ParseContexts(Text);
  TListWriteLock Lock;
  MergeOneLocked(Doc, MakeDefault);
}

void MergeConnectionContexts(const TGUID& ApplicationID, const std::string& Text) {
  const TpulXMLDocument Doc = ParseContexts(Text);
  TListWriteLock Lock;
  TTransientSection<TbifConnectionContextList> List;
  List.Section->Reset();
  TpulXMLNode Defaults;
  for (const TpulXMLNode& E : Doc.DocumentElement().ChildElements()) {
    const TGUID App = ReadXMLGUID(E, "AppID", "", true, GUID_NULL);
    if (App == GUID_NULL || App == ApplicationID) {
      // An element without an ID becomes the defaults for the contexts after it, until another
      // such element replaces it. Document order therefore matters: contexts ahead of it do not
      // get its values.
      if (E.HasAttribute("ID"))
        List.Section->MergeItem(E, &Defaults, false);
      else
        Defaults = E;
    } else if (const TGUID ID = ElementID(E); ID != GUID_NULL) {
      // A context meant for another application is not merged, and the configuration with its GUID
      // is taken off the list.
      DeleteConfiguration(GetConnectionList().FindByID(ID));
    }
  }
  SaveMerged(*List.Section);
}

void SetConnectionContextText(const std::string& Text, bool MakeDefault) {
  const TpulXMLDocument Doc = ParseContexts(Text);
  TListWriteLock Lock;
  const bool Registered = FindConnectionContextSection() != nullptr;
  // Registered for the call so that MergeItem can create the section's own data type; both exits
  // below undo it.
  if (!Registered) RegisterConnectionContextSection();
  try {
    // The list is read from the file once; reading it again under a running session would free the
    // configuration the session is connected with.
    if (!GetConnectionList().Loaded()) GetConnectionList().Reload();
    MergeOneLocked(Doc, MakeDefault);
  } catch (...) {
    if (!Registered) UnregisterConnectionContextSection();
    throw;
  }
  if (!Registered) UnregisterConnectionContextSection();
}
