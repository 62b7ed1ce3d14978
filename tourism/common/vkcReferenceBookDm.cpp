/*
 * Builds the tourism reference-book module from its text listing and hangs it into the session's
 * application framework, next to helpers that work on either module's listing or tree. The add-on
 * procedure drives it: it checks that the tourism layer is there, constructs the module, runs
 * DataModuleCreate and only then hands the component over. The constructor parses the listing into
 * FTree, from which the name lookups and right checks are answered later. DataModuleCreate then
 * narrows actions by rights, fills links, places items below other modules' items, attaches the
 * tree and hides what cannot be opened. The constructor also installs a global hook, which the
 * destructor clears.
 */
#include "tourism/common/vkcReferenceBookDm.h"

#include <functional>
#include "tourism/common/vkcReferenceBookTree.h"
#include "tourism/common/vkcSessionComponents.h"
#include "tourism/common/vkcStartup.h"

#include "session/garClientApplication.h"
#include "framework/garCommonClientDm.h"
#include "session/garDsnapSessionData.h"
#include "protocol/protSecurity.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"

namespace {

// Searches depth first and tests an item before its children, so with duplicate names the first
// one in tree order wins. Case is ignored. A null start gives nullptr, which lets
// ResolveForeignLinks pass the framework in without testing it first.
TgarApplicationItem* FindByName(TgarApplicationItem* Item, const std::string& Name) {
  if (!Item) return nullptr;
  if (AnsiSameText(Item->Name(), Name)) return Item;
  for (int I = 0; I < Item->GetTreeChildCount(); ++I)
    if (TgarApplicationItem* Found = FindByName(Item->GetTreeChild(I), Name)) return Found;
  return nullptr;
}

}  // namespace

// Works on the parsed listing, not on a built tree, and does nothing without a framework. Owner is
// the name of the module that declares the listing, and it is handed on with each placement.
void PlaceElsewhereItems(std::string_view Listing, const std::string& Owner) {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  if (!Framework) return;
  const std::vector<TvkcTreeNode> Roots = ParseApplicationTree(Listing);
  // A std::function is used because the lambda calls itself by name. It captures locals by
  // reference, so it must not outlive this call.
  std::function<void(const std::vector<TvkcTreeNode>&)> Walk = [&](const std::vector<TvkcTreeNode>& Nodes) {
    for (const TvkcTreeNode& N : Nodes) {
      // Only nodes without an elsewhere target are descended into. A node that has one ends the
      // walk on its branch, whether its host is attached or not, so a further elsewhere below it
      // is not visited here. For example, the walk passes through amOptions, afReferenceBooks,
      // afHotels and aeHotel, stops at adHotel with its bifDesktopModule target, and leaves the
      // asd lines below it alone.
      if (N.Elsewhere.empty()) {
        Walk(N.Children);
      } else if (TgarApplicationItem* Host = FindAttachedItem(Framework, ElsewhereHostName(N))) {
        // The node is identified by its name, and the whole parsed listing goes along with it, so
        // names used with elsewhere should stay distinct within one listing.
        PlaceListedItems(*Host, Roots, Owner, N.Name);
      }
    }
  };
  Walk(Roots);
}

// The counterpart of PlaceElsewhereItems for a host that is created later: the caller already has
// the host and names the listed item. Both listings are parsed again at each call, so neither
// reference-book module has to exist yet. The owner strings must stay equal to the component names
// of the two modules; the tourism one is set in the constructor below.
void PlaceReferenceBookItems(TgarApplicationItem& Host, const std::string& ListedName) {
  for (auto [Listing, Owner] : {std::pair{VkcReferenceBookTreeText(), "vkcReferenceBookData"},
                                std::pair{VkoReferenceBookTreeText(), "vkoReferenceBookData"}})
    PlaceListedItems(Host, ParseApplicationTree(Listing), Owner, ListedName);
}

void SetupReferenceBookConnection(TgarChildConnection& C, const char* Name) {
  C.ChildName = Name;
  C.MinVersion = {3, 0, 60, 0};
  C.MaxVersion = {3, 0, 60, 99};
  // Without session data the connection keeps its name and version range but gets no parent. The
  // pointer is only borrowed from the session's client data, which keeps owning the server
  // connection.
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) C.SetParentConnection(Session->ClientData().Server.get());
}

// Without a framework the answer is false, so a caller treats the subsystem as absent instead of
// failing.
bool ServerHasSubsystem(const char* Subsystem) {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  return Framework && Framework->ResolveName(Subsystem);
}

// Books may be null; links into the tourism reference books are then left unset, while links to
// other modules are still looked up.
void ResolveForeignLinks(const TvkcBuiltTree& Tree, TvkcReferenceBookData* Books) {
  // The trailing dot belongs to the prefix, so a module whose name merely begins with the same
  // letters does not match.
  const std::string Tourism = "vkcReferenceBookData.";
  for (const auto& [Link, Target] : Tree.ForeignLinks) {
    // Keeps what follows the first dot: "garClientAddonData.aeAuxCache" gives "aeAuxCache".
    // Without a dot find returns npos, npos + 1 wraps to 0, and the whole target is taken as the
    // name.
    const std::string Name = Target.substr(Target.find('.') + 1);
    TgarApplicationItem* Item = nullptr;
    // rfind with position 0 can match only at the start, which makes it a prefix test, and a
    // case-sensitive one. Tourism targets are looked up in the module itself, so they are found
    // even before its tree is attached. For other targets the module part is dropped and the first
    // item of that name in the whole framework tree is taken.
    if (Target.rfind(Tourism, 0) == 0)
      Item = Books ? Books->Item(Name) : nullptr;
    else
      Item = FindByName(GetApplicationFramework(), Name);
    // The cast also filters by type: an item that was found but is not a tree item leaves the link
    // unset, just like a name that was not found.
    if (auto* T = dynamic_cast<TgarApplicationTreeItem*>(Item)) Link->SetLink(T);
  }
}

// ---- tourism ------------------------------------------------------------------------------------------

TvkcReferenceBookData::TvkcReferenceBookData(TComponent* Owner) : TComponent(Owner) {
  // This name is relied on elsewhere: it is the prefix of link targets such as
  // "vkcReferenceBookData.aeOnceOnlySupplierCard", the owner given in PlaceReferenceBookItems, and
  // the owner DataModuleCreate passes as Name(). Change them together.
  SetName("vkcReferenceBookData");
  SetupReferenceBookConnection(ccReferenceBook, "vkcReferenceBookRemoteData");
  // The whole tree from its listing; the settings module carries the tourism layer's dependency.
  FTree = BuildApplicationTree(*this, ParseApplicationTree(VkcReferenceBookTreeText()));
  // static_cast checks nothing at run time and the next line dereferences the result, so the
  // listing must keep a module called amOptions that is built as a TvkcApplicationModule.
  amOptions = static_cast<TvkcApplicationModule*>(FTree.Module("amOptions"));
  amOptions->AddDependence(vkcTourismSubsystem);
  // Collects the sec items once, so that right checks do not have to search and cast through the
  // whole tree. The list holds plain pointers to items of FTree and does not own them.
  for (TgarApplicationItem* I : FTree.Items)
    if (auto* S = dynamic_cast<TgarApplicationSecurityObject*>(I)) FSecurityObjects.push_back(S);
  // The employee's right to documents of other root organisations is asked of this module.
  CanAccessFullOrgListHook() = [] { return GetVkcReferenceBookData().IsGranted("asoAllowFullOrgList", spView); };
}

// The hook looks the module up through the session, and that lookup raises when there is no
// module. Clearing the hook keeps later callers from running into it.
TvkcReferenceBookData::~TvkcReferenceBookData() { CanAccessFullOrgListHook() = nullptr; }

// Ignores case and returns the first match in the order of the built tree's items.
TgarApplicationSecurityObject* TvkcReferenceBookData::SecurityObject(const std::string& Name) const {
  for (TgarApplicationSecurityObject* S : FSecurityObjects)
    if (AnsiSameText(S->Name(), Name)) return S;
  return nullptr;
}

// A name that is not in the listing counts as not granted, so renaming a sec line without its
// callers silently denies the right.
bool TvkcReferenceBookData::IsGranted(const std::string& SecurityObjectName, TgarSecurityPrivileges Privileges) const {
  TgarApplicationSecurityObject* S = SecurityObject(SecurityObjectName);
  if (!S) return false;
  // The object's own framework comes first and the session's is the fallback. DataModuleCreate
  // asks for a right before it attaches the tree, when the object may not report a framework yet.
  TgarCustomApplicationFramework* Framework = S->Framework() ? S->Framework() : GetApplicationFramework();
  return HasPrivileges(Framework, S->ObjectGUID(), Privileges, S->DefaultPrivileges());
}

TgarApplicationItem* TvkcReferenceBookData::Item(const std::string& Name) const { return FTree.Find(Name); }

// Call this once the constructor has built the tree and before the component is handed out. Rights
// and links are settled first, then the tree is attached, so the framework receives a prepared
// tree. For the personal card the mask clears just the New and Copy bits and leaves the other
// allowed actions as they were.
void TvkcReferenceBookData::DataModuleCreate() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  // Without the right to create personal cards a card can be neither made nor copied.
  if (auto* Cards = dynamic_cast<TgarApplicationDocument*>(Item("adPersonalCard")))
    if (!IsGranted("asoPersonalCardCreate", spView))
      Cards->SetAllowedActions(Cards->AllowedActions() & ~(AdaBit(adaNew) | AdaBit(adaCopy)));
  // The debug folder shows the client's own cache and query log views.
  ResolveForeignLinks(FTree, this);
  // Handles the listed items that belong below items of other modules, such as adCurrency and
  // adHotel under bifDesktopModule. Hosts that are not attached at this moment are passed over
  // here.
  PlaceElsewhereItems(VkcReferenceBookTreeText(), Name());
  // The reference books hang in the tourism layer's settings folder.
  if (TvkcCommonData* Common = vkcCommonData()) amOptions->SetDependOn(Common->afOptions);
  // Without a framework the tree stays built but unattached, and name lookups through Item still
  // work.
  if (Framework) amOptions->AttachToTree(Framework, nullptr);
  // Comes last, after the links have received their targets and the allowed actions have been
  // narrowed, so it judges the tree in its final state.
  HideUnopenableItems(FTree);
}

TvkcReferenceBookData& GetVkcReferenceBookData() { return SessionPermanentComponent<TvkcReferenceBookData>(); }

// Component is emptied first, so each early return leaves it null, which means the session gets no
// such module.
void VkcReferenceBookAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  // Both conditions must hold: the tourism common data module has to exist already, which fixes
  // the order of the add-on procedures, and the server has to know the tourism subsystem.
  if (!vkcCommonData() || !ServerHasSubsystem(vkcTourismSubsystem)) return;
  auto Data = std::make_unique<TvkcReferenceBookData>();
  // Runs while the local pointer still owns the module. If it throws, the module is destroyed, its
  // destructor clears the hook, and Component stays empty. Since the session does not hold the
  // module through Component yet, the setup works on its own members instead of going through
  // GetVkcReferenceBookData.
  Data->DataModuleCreate();
  Component = std::move(Data);
}
