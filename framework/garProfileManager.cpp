/*
 * Keeps a list of XML profiles plus one shared profile held apart, and writes them back through
 * the installed operation callbacks. A profile's text is fetched and parsed on first use; from
 * then on the document holds the edits and the stored text is the yardstick for whether anything
 * changed. The manager works by index: none sits at 0, and switching saves the profile being left
 * before the handlers are told. Reads of a section go to the shared profile first, then to the
 * current one, while writes go to the current one.
 */
#include "framework/garProfileManager.h"

#include <algorithm>

#include "runtime/pulMainThread.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulXmlValues.h"

const TGUID NoneProfileID = TextToGUID("{E4C402E8-0460-40A7-BAE4-5F48A3D64770}");
const TGUID SharedProfileID = TextToGUID("{0E4FCF5D-AFBB-4785-A48B-20CDBB90AA74}");

namespace {
constexpr const char* ProfileRoot = "Profile";

TgarProfileManagerLookup& Lookup() {
  // Built on first call, so a lookup can be installed even during static initialisation of another
  // source file.
  static TgarProfileManagerLookup L;
  return L;
}
}  // namespace

// ---- TgarProfile ----------------------------------------------------------------------------------

TgarProfile::TgarProfile(TgarProfileManager* Manager, const TGUID& ID, const std::string& Name,
                         const std::string& XML, bool HasXML)
    : FManager(Manager), FID(ID), FName(Name), FXML(XML) {
  // The two fixed profiles count as loaded even without text, so Load never asks the server for
  // them.
  FLoaded = HasXML || SameGUID(ID, NoneProfileID) || SameGUID(ID, SharedProfileID);
}

bool TgarProfile::IsNone() const { return SameGUID(FID, NoneProfileID); }
bool TgarProfile::IsShared() const { return SameGUID(FID, SharedProfileID); }

std::string TgarProfile::GetXML() const { return FDocument ? FDocument.XML() : FXML; }

// A document built while no Load operation was set leaves FLoaded false. It is then never reported
// as modified, so an empty substitute cannot overwrite the text kept on the server.
bool TgarProfile::IsModified() const { return FLoaded && FDocument && FDocument.XML() != FXML; }

void TgarProfile::Load() {
  if (FLoaded || !FManager->FOperations.Load) return;
  FXML = FManager->FOperations.Load(FID);
  // Set only after the call returns: if the operation throws, the next use tries again.
  FLoaded = true;
}

void TgarProfile::EnsureDocument() {
  if (FDocument) return;
  Load();
  if (!FXML.empty()) {
    try {
      TpulXMLDocument Doc = LoadXMLDocumentFromText(FXML, false);
      if (!Doc.DocumentElement()) throw EpulError("Профиль пользователя не содержит корневого элемента");
      FDocument = Doc;
    } catch (...) {
      // The error stops here with FDocument still empty, so the code below supplies a fresh root.
      ApplicationHandleException(this, std::current_exception());
    }
  }
  if (!FDocument) FDocument = CreateXMLDocument(ProfileRoot, "UTF-8");
  // What was read counts as unchanged, whatever its spelling; a damaged text is replaced on the
  // next save.
  if (FLoaded) FXML = FDocument.XML();
}

TpulXMLNode TgarProfile::FindSection(const std::string& Key, bool Create) {
  if (Key.empty()) return {};
  EnsureDocument();
  TpulXMLNode Root = FDocument.DocumentElement();
  TpulXMLNode Node = FindXMLChildElement(Root, Key, "");
  // Adding a section changes the document's text, so even an empty new section makes the profile
  // modified and the next Save sends it.
  if (!Node && Create) Node = AddXMLChild(Root, Key, "");
  return Node;
}

void TgarProfile::Save() {
  if (IsNone() || !IsModified()) return;
  const std::string XML = FDocument.XML();
  if (IsShared()) {
    if (!FManager->FOperations.SaveShared) return;
    FManager->FOperations.SaveShared(XML);
  } else {
    if (!FManager->FOperations.Save) return;
    FManager->FOperations.Save(FID, FName, XML);
  }
  // Moved forward only once the operation has returned; after an exception the profile still
  // counts as modified and can be saved again.
  FXML = XML;
}

std::unique_ptr<TgarProfile> TgarProfile::SaveAs(const std::string& Name) {
  // Without a load there is no real content to copy, so an unloaded profile is refused.
  if (Name.empty() || !FLoaded || !FManager->FOperations.Create) return nullptr;
  const std::string XML = GetXML();
  const TGUID ID = FManager->FOperations.Create(Name, XML);
  return std::make_unique<TgarProfile>(FManager, ID, Name, XML, true);
}

void TgarProfile::Delete() {
  if (IsNone() || IsShared() || !FManager->FOperations.Delete) return;
  FManager->FOperations.Delete(FID);
}

void TgarProfile::MakeDefault() {
  if (IsNone() || !FManager->FOperations.SetDefault) return;
  FManager->FOperations.SetDefault(FID);
}

// ---- TgarProfileManager ---------------------------------------------------------------------------

TgarProfileManager::TgarProfileManager() { Clear(); }

TgarProfileManager::~TgarProfileManager() = default;

// Neither saves the current profile nor tells the handlers, and destroys the profile objects, so
// pointers obtained earlier are no longer valid. Handlers and operations stay.
void TgarProfileManager::Clear() {
  FProfiles.clear();
  FShared.reset();
  FCurrent = 0;
  FDefault = 0;
  FProfiles.push_back(std::make_unique<TgarProfile>(this, NoneProfileID, "<Нет>", std::string(), true));
}

void TgarProfileManager::AddProfile(const TGUID& ID, const std::string& Name, const std::string& XML,
                                    bool MakeDefault) {
  // The shared profile replaces any earlier one and has no index, so MakeDefault does not apply to
  // it.
  if (SameGUID(ID, SharedProfileID)) {
    FShared = std::make_unique<TgarProfile>(this, ID, Name, XML, true);
    return;
  }
  // Empty text counts as not supplied: the profile is then loaded on first use.
  FProfiles.push_back(std::make_unique<TgarProfile>(this, ID, Name, XML, !XML.empty()));
  if (MakeDefault) {
    // The new profile is last: added to a list holding only none, it gets index 2 - 1 = 1.
    FDefault = GetCount() - 1;
    SetCurrent(FDefault);
  }
}

void TgarProfileManager::AddProfile(const TGUID& ID, const std::string& Name, bool MakeDefault) {
  if (SameGUID(ID, SharedProfileID)) {
    FShared = std::make_unique<TgarProfile>(this, ID, Name, std::string(), false);
    return;
  }
  FProfiles.push_back(std::make_unique<TgarProfile>(this, ID, Name, std::string(), false));
  if (MakeDefault) {
    FDefault = GetCount() - 1;
    SetCurrent(FDefault);
  }
}

std::string TgarProfileManager::GetName(int Index) const { return Profile(Index)->Name(); }

TgarProfile* TgarProfileManager::Profile(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EpulError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
  return FProfiles[static_cast<size_t>(Index)].get();
}

TgarProfile* TgarProfileManager::Current() const {
  return FCurrent >= 0 && FCurrent < GetCount() ? FProfiles[static_cast<size_t>(FCurrent)].get() : nullptr;
}

void TgarProfileManager::NotifyChange() {
  // Iterates over a copy, so a handler may add or remove handlers while it runs; one removed this
  // way is still called in this round.
  const std::vector<THandler> Handlers = FHandlers;
  for (const THandler& H : Handlers)
    if (H.Call) H.Call();
}

void TgarProfileManager::SetCurrent(int Index) {
  // An index out of range selects the none profile instead of throwing, unlike Profile.
  if (Index < 0 || Index >= GetCount()) Index = 0;
  if (Index == FCurrent) return;
  // Saving comes before the index moves, so if it throws, the old profile stays current.
  if (TgarProfile* Old = Current()) Old->Save();
  FCurrent = Index;
  NotifyChange();
}

void TgarProfileManager::AddChangeHandler(const void* Tag, std::function<void()> Handler) {
  FHandlers.push_back({Tag, std::move(Handler)});
}

void TgarProfileManager::RemoveChangeHandler(const void* Tag) {
  FHandlers.erase(std::remove_if(FHandlers.begin(), FHandlers.end(), [&](const THandler& H) { return H.Tag == Tag; }),
                  FHandlers.end());
}

std::string TgarProfileManager::NewProfileName() const {
  for (int N = 1;; ++N) {
    const std::string Name = "Профиль " + std::to_string(N);
    bool Used = false;
    // Starts at 1 to skip the none profile. With "Профиль 1" and "Профиль 3" in the list, N = 2 is
    // the first free number.
    for (int I = 1; I < GetCount() && !Used; ++I) Used = AnsiSameText(FProfiles[static_cast<size_t>(I)]->Name(), Name);
    if (!Used) return Name;
  }
}

TpulXMLNode TgarProfileManager::FindSection(const std::string& Key, bool Create) {
  // A section found in the shared profile hides the current one's. With Create the shared profile
  // is passed over, so writing never changes it.
  if (!Create && FShared)
    if (TpulXMLNode Node = FShared->FindSection(Key, false)) return Node;
  TgarProfile* P = Current();
  return P ? P->FindSection(Key, Create) : TpulXMLNode();
}

bool TgarProfileManager::IsCurrentNone() const {
  const TgarProfile* P = Current();
  return !P || P->IsNone();
}

void TgarProfileManager::SaveCurrent() {
  if (TgarProfile* P = Current()) P->Save();
}

void TgarProfileManager::DeleteCurrent() {
  TgarProfile* P = Current();
  if (!P || P->IsNone()) return;
  // Called before the list is touched, so a throwing operation leaves the profile in place.
  P->Delete();
  const int Removed = FCurrent;
  FProfiles.erase(FProfiles.begin() + Removed);
  // Indexes after the removed one shift down: removing 1 while the default is 3 makes the default
  // 2.
  if (Removed == FDefault) FDefault = 0;
  else if (Removed < FDefault) --FDefault;
  FCurrent = -1;  // nothing left to save
  // Takes the profile that moved into the gap, else index 1, else none. With none, A, B: removing
  // A selects B at 1; removing B leaves two entries, so A at 1 is taken; removing the last real
  // profile gives 0.
  int Next = Removed < GetCount() ? Removed : 1;
  if (Next >= GetCount()) Next = 0;
  SetCurrent(Next);
}

void TgarProfileManager::SaveCurrentAs(const std::string& Name) {
  TgarProfile* P = Current();
  if (!P) return;
  std::unique_ptr<TgarProfile> New = P->SaveAs(Name);
  if (!New) return;
  FProfiles.push_back(std::move(New));
  // The switch also saves the profile being left, so unsaved edits end up both in the copy and in
  // the original.
  SetCurrent(GetCount() - 1);
}

void TgarProfileManager::SaveUserProfile() {
  TgarProfile* P = Current();
  if (!P) return;
  if (!P->IsNone()) {
    P->Save();
  } else if (P->IsModified()) {
    if (std::unique_ptr<TgarProfile> New = P->SaveAs(NewProfileName())) {
      FProfiles.push_back(std::move(New));
      FCurrent = GetCount() - 1;  // no change to announce: the content is the same
    }
  }
  // Current is asked again because the branch above may have moved it to a new profile. An
  // unchanged none profile stops here and the default stays as it was.
  if (FCurrent != FDefault && Current() && !Current()->IsNone()) {
    Current()->MakeDefault();
    FDefault = FCurrent;
  }
}

void SetProfileManagerLookup(TgarProfileManagerLookup L) { Lookup() = std::move(L); }

// Gives null until a lookup is installed.
TgarProfileManager* GetProfileManager() { return Lookup() ? Lookup()() : nullptr; }
