/*
 * Builds the application tree and answers questions about it. Items are declared under parents
 * (FParent, FChildren) and placed separately in a live tree (FTreeParent, FTreeChildren) that
 * normally has the framework at its top. AttachToTree chooses the place, and SetTreeParent then
 * carries the declared children along. IsGranted combines the privileges held by the framework
 * with an item's defaults and, for several kinds, the tree parent's answer. Stored privileges and
 * common image indexes therefore need an item to be attached first. New-document lists match
 * stored ids with the documents an owner item declares.
 */
#include "framework/garAppFramework.h"

#include <algorithm>

#include "framework/garAppEnvironment.h"
#include "runtime/pulFormat.h"
#include "runtime/pulLists.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulStrUtils.h"

namespace {

std::string Fmt(std::string_view Pattern, std::initializer_list<Variant> Args) { return Format(Pattern, Args); }

// A null item gives false, so callers need no test of their own.
template <class T>
bool Is(const TgarApplicationItem* Item) {
  return dynamic_cast<const T*>(Item) != nullptr;
}

void RemoveFrom(std::vector<TgarApplicationItem*>& List, TgarApplicationItem* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

[[noreturn]] void RaiseListIndex(int Index) {
  throw EListError(Fmt("Индекс списка вышел за границы (%d)", {Variant(Index)}));
}

}  // namespace

void RaiseImageListIndexError() {
  throw EgarApplicationTreeError("Неверный индекс свойства ImageList. Значение индекса должно быть 0 или 1");
}

// ---- image adapters -------------------------------------------------------------------------------

TpulImageList* TgarCustomImageAdapter::OwnImages(int Index) const {
  if (Index != 0 && Index != 1) RaiseImageListIndexError();
  return FImages[Index];
}

void TgarCustomImageAdapter::SetImages(int Index, TpulImageList* List) {
  if (Index != 0 && Index != 1) RaiseImageListIndexError();
  FImages[Index] = List;
}

// Climbs the declared parents, not the live tree, so the result does not depend on where an item
// is attached. The nearest ancestor with a list of its own wins.
TpulImageList* TgarCustomImageAdapter::InheritedImages(int Index) const {
  for (TgarApplicationItem* P = FOwner ? FOwner->ParentItem() : nullptr; P; P = P->ParentItem()) {
    TgarCustomImageAdapter* A = nullptr;
    // HasImageAdapter is asked first because ImageAdapter would create an adapter merely by being
    // called.
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(P)) A = V->HasImageAdapter() ? V->ImageAdapter() : nullptr;
    else if (auto* T = dynamic_cast<TgarApplicationViewTree*>(P)) A = T->HasImageAdapter() ? T->ImageAdapter() : nullptr;
    else continue;
    if (A && A->OwnImages(Index)) return A->OwnImages(Index);
  }
  return nullptr;
}

TpulImageList* TgarCustomImageAdapter::GetImages(int Index) const {
  TpulImageList* Own = OwnImages(Index);
  return Own ? Own : InheritedImages(Index);
}

bool TgarCustomImageAdapter::IsImagesStored(int Index) const {
  // A list equal to the inherited one counts as not stored, since GetImages would find it again
  // through the parents.
  return OwnImages(Index) && OwnImages(Index) != InheritedImages(Index);
}

// ---- TgarApplicationItem --------------------------------------------------------------------------

TgarApplicationItem::TgarApplicationItem(TComponent* Owner) : TComponent(Owner) {}

// Leaves the live tree first, then deletes the declared children, and last takes itself out of its
// parent's list. Declaring an item under a parent therefore hands over its lifetime.
TgarApplicationItem::~TgarApplicationItem() {
  NotifyFree();
  SetTreeParent(nullptr);
  // Needed even after the previous call: SetTreeParent returns at once for an item without a tree
  // parent, such as the root, and its tree children would keep pointing here.
  DetachTreeChildren();
  // Declared children go with their parent.
  while (!FChildren.empty()) {
    TgarApplicationItem* C = FChildren.back();
    // The child is unlinked on both sides before it is deleted, so its destructor does not search
    // this list again.
    FChildren.pop_back();
    C->FParent = nullptr;
    delete C;
  }
  if (FParent) RemoveFrom(FParent->FChildren, this);
}

std::string TgarApplicationItem::ObjectID() const { return IsNullGUID(FObjectID) ? std::string() : GUIDToBracedString(FObjectID); }

// Empty text clears the id, a single "G" or "g" generates a new one, and other text is parsed as a
// GUID.
void TgarApplicationItem::SetObjectID(const std::string& Text) {
  if (Text.empty()) FObjectID = TGUID{};
  else if (Text == "G" || Text == "g") FObjectID = CreateGUIDValue();
  else FObjectID = TextToGUID(Text);
}

// Drops the first letter of the owner's class name: an item Item1 owned by a TMainModule reads
// "MainModule.Item1". An item without a name shows its class in square brackets instead.
std::string TgarApplicationItem::ErrorLocation() const {
  std::string Location;
  if (Owner()) {
    std::string OwnerClass = Owner()->ClassName();
    Location = OwnerClass.empty() ? OwnerClass : OwnerClass.substr(1);
    Location += ".";
  }
  Location += Name().empty() ? "[" + ClassName() + "]" : Name();
  return Location;
}

void TgarApplicationItem::RaiseItemError(const std::string& Message) const {
  throw EgarApplicationTreeError(ErrorLocation() + ": " + Message);
}

// Changes the declared parent only; the place in the live tree stays until the item is attached
// again. The check comes before any change, so a refused parent leaves the old one in force. The
// item joins at the end of the new parent's children.
void TgarApplicationItem::SetParentItem(TgarApplicationItem* Parent) {
  if (Parent == FParent) return;
  if (Parent && !AllowsParent(Parent))
    RaiseItemError(Fmt("%s не может являться родительским элементом для элемента дерева приложения %s",
                       {Variant(Parent->GetDisplayName()), Variant(GetDisplayName())}));
  if (FParent) RemoveFrom(FParent->FChildren, this);
  FParent = Parent;
  if (Parent) Parent->FChildren.push_back(this);
}

TgarApplicationItem* TgarApplicationItem::Child(int Index) const {
  if (Index < 0 || Index >= ChildCount()) RaiseListIndex(Index);
  return FChildren[static_cast<size_t>(Index)];
}

void TgarApplicationItem::SetChildOrder(TgarApplicationItem* Child, int Order) {
  auto It = std::find(FChildren.begin(), FChildren.end(), Child);
  if (It == FChildren.end()) return;
  FChildren.erase(It);
  // The limit is taken after the erase, so the largest valid order is the last place. Moving A to
  // order 5 in A, B, C clamps to 2 and gives B, C, A.
  Order = std::clamp(Order, 0, static_cast<int>(FChildren.size()));
  FChildren.insert(FChildren.begin() + Order, Child);
}

TgarApplicationItem* TgarApplicationItem::GetTreeChild(int Index) const {
  if (Index < 0 || Index >= GetTreeChildCount()) RaiseListIndex(Index);
  return FTreeChildren[static_cast<size_t>(Index)];
}

// Looks at the item itself, then at its direct tree children, and only then deeper, so a direct
// child wins over a deeper item with the same id. Both passes run backwards, so among direct
// children with equal ids the last one is returned.
TgarApplicationItem* TgarApplicationItem::FindByObjectID(const TGUID& ID) {
  if (SameGUID(FObjectID, ID)) return this;
  for (auto It = FTreeChildren.rbegin(); It != FTreeChildren.rend(); ++It)
    if (SameGUID((*It)->FObjectID, ID)) return *It;
  for (auto It = FTreeChildren.rbegin(); It != FTreeChildren.rend(); ++It)
    if (TgarApplicationItem* Found = (*It)->FindByObjectID(ID)) return Found;
  return nullptr;
}

std::string TgarApplicationItem::GetDisplayName() const {
  if (!FCaption.empty()) return "'" + FCaption + "'";
  if (!Name().empty()) return Name();
  return "<" + ClassName() + ">";
}

// Looks at the live tree, so a category that is declared but not attached does not count. Either
// the print or the design right is enough.
bool TgarApplicationItem::HasPrintRights() const {
  for (TgarApplicationItem* C : FTreeChildren)
    if (auto* P = dynamic_cast<TgarApplicationPrintCategory*>(C); P && (P->IsGranted(spPrint) || P->IsGranted(spDesign)))
      return true;
  return false;
}

void TgarApplicationItem::EnsurePrintCategory() {
  // TreeChanged may call this at every move in the tree; the test keeps a second category from
  // being added.
  for (TgarApplicationItem* C : FChildren)
    if (Is<TgarApplicationPrintCategory>(C)) return;
  auto* Category = new TgarApplicationPrintCategory(this);
  Category->SetCaption(FCaption);
  Category->SetDescription(FDescription);
  // With the parent's id, the category reads its rights from the same privilege entry as the
  // parent. Caption, description and id are copied once and do not follow later changes.
  Category->SetObjectGUID(FObjectID);
  Category->SetParentItem(this);
  // Placed at once; when SetTreeParent afterwards attaches the declared children, it finds the
  // category already here and leaves it.
  Category->SetTreeParent(this);
}

// Ends because each SetTreeParent(nullptr) takes the child out of this very list.
void TgarApplicationItem::DetachTreeChildren() {
  while (!FTreeChildren.empty()) FTreeChildren.back()->SetTreeParent(nullptr);
}

void TgarApplicationItem::RemoveTreeChild(TgarApplicationItem* Child) { RemoveFrom(FTreeChildren, Child); }

void TgarApplicationItem::InsertTreeChild(TgarApplicationItem* Child) {
  // After the last sibling that does not sort after the new one; equal ones keep arrival order.
  size_t Pos = 0;
  // Scans from the end. With siblings of order 1, 2, 2, 5 and a new item of order 2, it stops at
  // the second 2 and inserts at index 3, before the 5.
  for (size_t I = FTreeChildren.size(); I-- > 0;)
    if (CompareSiblings(FTreeChildren[I], Child) <= 0) {
      Pos = I + 1;
      break;
    }
  FTreeChildren.insert(FTreeChildren.begin() + static_cast<std::ptrdiff_t>(Pos), Child);
}

namespace {

const TgarApplicationDependedItem* AsDepended(const TgarApplicationItem* Item) {
  return dynamic_cast<const TgarApplicationDependedItem*>(Item);
}

// An item's dependency: its own DependOn, else its declared parent's.
const TgarApplicationItem* SortDependency(const TgarApplicationItem* Item) {
  if (auto* D = AsDepended(Item)) return D->DependOn();
  if (auto* P = AsDepended(Item->ParentItem())) return P->DependOn();
  return nullptr;
}

// An item that has no order of its own takes that of its declared parent, so the children of a
// module sort by the module's order.
int32_t SortOrder(const TgarApplicationItem* Item) {
  if (auto* D = AsDepended(Item)) return D->Order();
  if (auto* P = AsDepended(Item->ParentItem())) return P->Order();
  return 0;
}

bool IsTopPrintCategory(const TgarApplicationItem* Item) {
  return Is<TgarApplicationPrintCategory>(Item) && !Item->ParentItem();
}

}  // namespace

// Negative means that A comes first. The rules apply in turn: declared order under a common
// parent, top print categories first, dependents after what they depend on, the order number, and
// finally the caption.
int TgarApplicationItem::CompareSiblings(const TgarApplicationItem* A, const TgarApplicationItem* B) {
  if (A->FParent == B->FParent) {
    if (!A->FParent) return 0;  // both declared at the top of their modules: arrival order
    const auto& C = A->FParent->FChildren;
    const auto IA = std::find(C.begin(), C.end(), A) - C.begin();
    const auto IB = std::find(C.begin(), C.end(), B) - C.begin();
    return IA < IB ? -1 : (IA > IB ? 1 : 0);
  }
  // Two top print categories never meet here: neither has a declared parent, so they already
  // compared as equal above.
  if (IsTopPrintCategory(A) && (B->FParent || !Is<TgarApplicationPrintCategory>(B))) return -1;
  if (IsTopPrintCategory(B) && (A->FParent || !Is<TgarApplicationPrintCategory>(A))) return 1;
  const TgarApplicationItem* DA = SortDependency(A);
  const TgarApplicationItem* DB = SortDependency(B);
  // A goes after B when only A has a dependency, or when B is that dependency or is declared
  // directly under it. The next test is the mirror image for B.
  if (DA && (!DB || B == DA || DA == B->FParent)) return 1;
  if (DB && (!DA || A == DB || DB == A->FParent)) return -1;
  const int32_t OA = SortOrder(A), OB = SortOrder(B);
  if (OA != OB) return OA < OB ? -1 : 1;
  return AnsiCompareText(A->FCaption, B->FCaption);
}

// Moves an item in the live tree: leave the old parent, drop the tree children, join the new
// parent, find the framework, report the change, then attach the declared children again. Tree
// children that are not declared here, such as items adopted by a link, are not brought back by
// this method.
void TgarApplicationItem::SetTreeParent(TgarApplicationItem* NewParent) {
  if (NewParent == FTreeParent) return;
  if (FTreeParent) FTreeParent->RemoveTreeChild(this);
  // Detaching works down the subtree and clears the framework pointer of each item in it, so none
  // keeps the framework of the old tree.
  DetachTreeChildren();
  FTreeParent = NewParent;
  if (NewParent) {
    NewParent->InsertTreeChild(this);
    TgarApplicationItem* Top = NewParent;
    while (Top->FTreeParent) Top = Top->FTreeParent;
    // The framework is whatever stands at the top; under any other kind of top the pointer is
    // null, and privileges fall back to the defaults.
    FFramework = dynamic_cast<TgarCustomApplicationFramework*>(Top);
  } else {
    FFramework = nullptr;
  }
  TreeChanged();
  if (NewParent) {
    // Walks a copy, so an attach that adds or removes declared children cannot invalidate the
    // loop.
    const std::vector<TgarApplicationItem*> Children = FChildren;
    // The call is virtual: links adopt their targets here, and depended items may decline to be
    // placed.
    for (TgarApplicationItem* C : Children) C->AttachToTree(FFramework, this);
  }
}

void TgarApplicationItem::AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) {
  // The given parent comes first, then the declared one, then the root.
  TgarApplicationItem* P = Parent ? Parent : (FParent ? FParent : Root);
  SetTreeParent(P);
}

void TgarApplicationItem::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
}

// The base accepts any parent; subclasses narrow this, and SetParentItem enforces it.
bool TgarApplicationItem::AllowsParent(const TgarApplicationItem*) const { return true; }

bool TgarApplicationItem::SupportsPrivilege(TgarSecurityPrivileges) const { return false; }

std::string TgarApplicationItem::BasePrivilegeName(TgarSecurityPrivileges Privilege) const {
  if (Privilege == 0) return "Нет доступа";
  if (Privilege == spView) return "Доступно";
  return std::to_string(Privilege);
}

std::string TgarApplicationItem::GetPrivilegeName(TgarSecurityPrivileges Privilege) const {
  return BasePrivilegeName(Privilege);
}

// A stored entry replaces the defaults unless it carries spAddDefaults, in which case it adds to
// them. With defaults of view and edit, an entry of spPrint grants printing alone, while spPrint |
// spAddDefaults grants all three. Without a framework or an entry the defaults apply. All
// requested bits must be present, so a request for 0 succeeds.
bool TgarApplicationItem::OwnGranted(TgarSecurityPrivileges Privileges) const {
  TgarSecurityPrivileges P = FDefaultPrivileges;
  if (FFramework) {
    TgarSecurityPrivileges Entry = 0;
    if (FFramework->GetObjectPrivileges(FObjectID, Entry))
      P = (Entry & spAddDefaults) ? ((Entry & ~spAddDefaults) | FDefaultPrivileges) : Entry;
  }
  return (P & Privileges) == Privileges;
}

bool TgarApplicationItem::IsGranted(TgarSecurityPrivileges Privileges) const {
  // An item that is not a security object is open to everyone, whatever the framework has stored
  // for its id.
  if (!FIsSecurityObject) return true;
  return OwnGranted(Privileges);
}

void TgarApplicationItem::CheckGranted(TgarSecurityPrivileges Privileges) const {
  if (!IsGranted(Privileges)) throw EgarAccessDenied();
}

// ---- tree items -----------------------------------------------------------------------------------

TgarApplicationTreeItem::TgarApplicationTreeItem(TComponent* Owner) : TgarApplicationItem(Owner) {
  SetIsSecurityObject(true);
}

bool TgarApplicationTreeItem::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationTreeItem>(Item) || Is<TgarApplicationTree>(Item);
}

bool TgarApplicationTreeItem::SupportsPrivilege(TgarSecurityPrivileges Privilege) const {
  return IsSecurityObject() && (Privilege == 0 || Privilege == spView);
}

TgarApplicationSecurityObject::TgarApplicationSecurityObject(TComponent* Owner) : TgarApplicationTreeItem(Owner) {
  SetDefaultPrivileges(spView);
}

bool TgarApplicationSecurityObject::IsGranted(TgarSecurityPrivileges Privileges) const {
  if (!TgarApplicationItem::IsGranted(Privileges)) return false;
  // The climb stops at the first tree parent of another kind; view items, in contrast, ask
  // whatever parent they have.
  if (auto* P = dynamic_cast<TgarApplicationSecurityObject*>(TreeParent())) return P->IsGranted(Privileges);
  return true;
}

TgarApplicationViewTreeItem::TgarApplicationViewTreeItem(TComponent* Owner) : TgarApplicationTreeItem(Owner) {
  SetDefaultPrivileges(spView);
}

TgarApplicationViewTreeItem::~TgarApplicationViewTreeItem() = default;

// Made on first use by the nearest declared suite or module, so the item must already be declared
// under one. Otherwise an error is raised.
TgarCustomImageAdapter* TgarApplicationViewTreeItem::ImageAdapter() {
  if (!FImageAdapter) {
    for (TgarApplicationItem* P = ParentItem(); P; P = P->ParentItem())
      if (auto* Tree = dynamic_cast<TgarApplicationViewTree*>(P)) {
        FImageAdapter = Tree->CreateImageAdapter(this);
        break;
      }
    if (!FImageAdapter)
      RaiseItemError("Невозможно создать ImageAdapter. ApplicationSuite или ApplicationModule не найдены");
  }
  return FImageAdapter.get();
}

int TgarApplicationViewTreeItem::GetDefaultImageIndex() const { return FImageIndex >= 0 ? FImageIndex : KindImageIndex(); }

// Works only once the item is attached, because the common index comes from the framework. An item
// without an adapter or a valid index keeps its old image index, but its tree children are still
// visited.
void TgarApplicationViewTreeItem::RegisterImages() {
  if (FImageAdapter && FImageAdapter->ImageIndex() >= 0 && Framework())
    FImageIndex = Framework()->RegisterImageAdapter(FImageAdapter.get());
  for (int I = 0; I < GetTreeChildCount(); ++I) GetTreeChild(I)->RegisterImages();
}

bool TgarApplicationViewTreeItem::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationViewTreeItem>(Item) || Is<TgarApplicationViewTree>(Item);
}

bool TgarApplicationViewTreeItem::IsGranted(TgarSecurityPrivileges Privileges) const {
  if (!TgarApplicationItem::IsGranted(Privileges)) return false;
  // Access needs the right at each step upwards, so refusing a folder also refuses the items below
  // it.
  return !TreeParent() || TreeParent()->IsGranted(Privileges);
}

TgarApplicationFolder::TgarApplicationFolder(TComponent* Owner) : TgarApplicationViewTreeItem(Owner) {}

bool TgarApplicationFolder::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationFolder>(Item) || Is<TgarApplicationTree>(Item);
}

TgarApplicationExecutive::TgarApplicationExecutive(TComponent* Owner) : TgarApplicationViewTreeItem(Owner) {}

bool TgarApplicationExecutive::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationFolder>(Item) || Is<TgarApplicationTree>(Item);
}

void TgarApplicationExecutive::TreeChanged() {
  // TreeChanged also runs on detaching, when no category should be made.
  if (TreeParent()) EnsurePrintCategory();
}

TgarApplicationDocument::TgarApplicationDocument(TComponent* Owner) : TgarApplicationTreeItem(Owner) {
  SetDefaultPrivileges(spView | spEdit | spAdd | spDelete);
}

std::string TgarApplicationDocument::GetPrivilegeName(TgarSecurityPrivileges Privilege) const {
  // Expects one privilege at a time; a combination matches no case and comes out as a number.
  switch (Privilege) {
    case spView: return "Просмотр";
    case spEdit: return "Изменение";
    case spAdd: return "Добавление";
    case spDelete: return "Удаление";
    default: return BasePrivilegeName(Privilege);
  }
}

bool TgarApplicationDocument::SupportsPrivilege(TgarSecurityPrivileges Privilege) const {
  if (!IsSecurityObject()) return false;
  switch (Privilege) {
    case 0: return true;
    case spView: return IsActionAllowed(adaView);
    case spEdit: return IsActionAllowed(adaEdit);
    // Adding is offered if a record can be created in either way, as new or as a copy.
    case spAdd: return IsActionAllowed(adaNew) || IsActionAllowed(adaCopy);
    case spDelete: return IsActionAllowed(adaDelete);
    default: return false;
  }
}

bool TgarApplicationDocument::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationExecutive>(Item);
}

void TgarApplicationDocument::TreeChanged() {
  // Demands the exact class: the print category accepts only a plain document, so for a derived
  // one SetParentItem would raise an error.
  if (TreeParent() && typeid(*this) == typeid(TgarApplicationDocument)) EnsurePrintCategory();
}

bool TgarApplicationSubDocument::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationDocument>(Item);
}

TgarApplicationPrintCategory::TgarApplicationPrintCategory(TComponent* Owner) : TgarApplicationTreeItem(Owner) {
  SetDefaultPrivileges(spPrint | spPrintManagement);
}

std::string TgarApplicationPrintCategory::GetPrivilegeName(TgarSecurityPrivileges Privilege) const {
  switch (Privilege) {
    case spPrint: return "Печать";
    case spDesign: return "Разработка";
    case spEditBeforePrint: return "Правка перед печатью";
    case spPrintManagement: return "Управление автопечатью";
    default: return BasePrivilegeName(Privilege);
  }
}

bool TgarApplicationPrintCategory::SupportsPrivilege(TgarSecurityPrivileges Privilege) const {
  if (!IsSecurityObject()) return false;
  return Privilege == 0 || Privilege == spPrint || Privilege == spDesign || Privilege == spEditBeforePrint ||
         Privilege == spPrintManagement;
}

bool TgarApplicationPrintCategory::AllowsParent(const TgarApplicationItem* Item) const {
  // The null test must come first, because typeid on a dereferenced null pointer throws.
  return Is<TgarApplicationExecutive>(Item) || (Item && typeid(*Item) == typeid(TgarApplicationDocument));
}

// ---- links ----------------------------------------------------------------------------------------

bool TgarApplicationLink::AllowsParent(const TgarApplicationItem* Item) const {
  return Is<TgarApplicationTreeItem>(Item) || Is<TgarApplicationTree>(Item);
}

// The linked item will stand in the link's place, so it is tested against the link's declared
// parent. With Children set, the target's children are tested instead of the target. Without a
// target or a parent there is nothing to test.
void TgarApplicationLink::CheckLinkParents(TgarApplicationTreeItem* Target, bool Children) const {
  if (!Target) return;
  TgarApplicationItem* Parent = ParentItem();
  if (!Parent) return;
  auto Check = [&](TgarApplicationItem* Item) {
    if (!Item->AllowsParent(Parent))
      Item->RaiseItemError(Fmt("%s не может являться родительским элементом для элемента дерева приложения %s",
                               {Variant(Parent->GetDisplayName()), Variant(Item->GetDisplayName())}));
  };
  if (Children) {
    for (TgarApplicationItem* C : Target->GetChildren()) Check(C);
  } else {
    Check(Target);
  }
}

void TgarApplicationLink::SetLink(TgarApplicationTreeItem* Value) {
  if (Value == FLink) return;
  // Checked before anything changes, so a refused target leaves the old link and its notification
  // in place.
  CheckLinkParents(Value, FLinkChildren);
  if (FLink) RemoveFreeNotification(FLink);
  FLink = Value;
  // Asks to be told when the target is destroyed; Notification then clears FLink, which would
  // otherwise dangle.
  if (FLink) FreeNotification(FLink);
}

void TgarApplicationLink::SetLinkChildren(bool Value) {
  if (Value == FLinkChildren) return;
  CheckLinkParents(FLink, Value);
  FLinkChildren = Value;
}

void TgarApplicationLink::AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) {
  TgarApplicationItem::AttachToTree(Root, Parent);
  if (!FLink) return;
  auto Adopt = [&](TgarApplicationItem* Item) {
    // Only items without a place are adopted. If two links lead to the same document, the one
    // attached first shows it and the other stays without it.
    if (!Item->TreeParent()) Item->SetTreeParent(this);
  };
  if (FLinkChildren) {
    const std::vector<TgarApplicationItem*> Children = FLink->GetChildren();
    for (TgarApplicationItem* C : Children) Adopt(C);
  } else {
    Adopt(FLink);
  }
}

bool TgarApplicationLink::IsGranted(TgarSecurityPrivileges Privileges) const {
  // A link has no rights of its own and passes the question to its tree parent; unattached, it
  // grants everything.
  return !TreeParent() || TreeParent()->IsGranted(Privileges);
}

void TgarApplicationLink::Notification(TComponent* Component, TOperation Operation) {
  TgarApplicationItem::Notification(Component, Operation);
  if (Operation == opRemove && Component == FLink) FLink = nullptr;
}

// ---- dependences and depended items ---------------------------------------------------------------

void TgarApplicationDependence::SetSubsystem(const std::string& Value) {
  TGUID G;
  // Empty text is accepted. Invalid text throws before FSubsystem changes.
  if (!Value.empty() && !TryTextToGUID(Value, G)) throw EConvertError("'" + Value + "' is not a valid GUID value");
  FSubsystem = Value;
}

namespace {
// Both ends are included and 0 leaves an end open: Min 0 with Max 5 accepts 3 and 5 but not 6.
bool VersionInRange(uint64_t Version, uint64_t Min, uint64_t Max) {
  return (Min == 0 || Version >= Min) && (Max == 0 || Version <= Max);
}
}  // namespace

// Gives a plain answer for attaching; Check applies the same conditions but throws a message that
// says which one failed.
bool TgarApplicationDependence::IsSupported(TgarCustomApplicationFramework* Framework) const {
  if (!Framework) return false;
  std::string Name;
  uint64_t Version = 0;
  if (!Framework->GetSubsystemInfo(FSubsystem, Name, Version)) return false;
  return VersionInRange(Version, FMinVersion.GetVersion(), FMaxVersion.GetVersion());
}

void TgarApplicationDependence::Check(TgarCustomApplicationFramework* Framework) const {
  std::string Name;
  uint64_t Version = 0;
  const std::string Item = FOwner ? FOwner->GetDisplayName() : std::string();
  if (!Framework || !Framework->GetSubsystemInfo(FSubsystem, Name, Version))
    throw EgarApplicationTreeError(
        Fmt("Подсистема '%s' не поддерживается элементом прикладного приложения %s", {Variant(FSubsystem), Variant(Item)}));
  const uint64_t Min = FMinVersion.GetVersion(), Max = FMaxVersion.GetVersion();
  if ((Min || Max) && !VersionInRange(Version, Min, Max))
    throw EgarApplicationTreeError(Fmt(
        "Версия %s подсистемы '%s' не поддерживается элементом прикладного приложения %s. Текущая версия поддерживает "
        "версии с %s по %s.",
        {Variant(VersionToText(Version)), Variant(FSubsystem), Variant(Item), Variant(VersionToText(Min)),
         Variant(VersionToText(Max))}));
}

// Called here, while this class's members still exist; the base destructor calls it again later.
TgarApplicationDependedItem::~TgarApplicationDependedItem() { NotifyFree(); }

// Keeps the dependencies free of cycles, which also lets the walk below end.
void TgarApplicationDependedItem::SetDependOn(TgarApplicationItem* Item) {
  if (Item == FDependOn) return;
  if (Item) {
    // Walking from the new dependency must not come back to this item.
    for (const TgarApplicationItem* P = Item; P;) {
      if (P == this)
        RaiseItemError(Fmt("Невозможно установить зависимость %s от %s. Обнаружена циклическая зависимость элементов "
                           "дерева приложения",
                           {Variant(GetDisplayName()), Variant(Item->GetDisplayName())}));
      const auto* D = AsDepended(P);
      // From a depended item the walk follows its dependency, from another item its declared
      // parent. If A depends on B, making B depend on A goes from A to B, meets this item and is
      // refused.
      P = D ? D->DependOn() : P->ParentItem();
    }
  }
  if (FDependOn) RemoveFreeNotification(FDependOn);
  FDependOn = Item;
  if (Item) {
    FreeNotification(Item);
    std::string Module = Item->Owner() ? Item->Owner()->Name() : std::string();
    // Stores the reference as text too: the bare name within the same owner, or
    // "MainModule.Folder1" for an item that belongs to another named module.
    FDesignDependency = Item->Owner() == Owner() || Module.empty() ? Item->Name() : Module + "." + Item->Name();
  } else {
    FDesignDependency.clear();
  }
}

// Turns the stored text into an item. Text with a dot is looked up in the named global component,
// text without one in this item's own owner. A component that is missing or is not an application
// item raises an error.
void TgarApplicationDependedItem::ResolveDesignDependency() {
  if (FDesignDependency.empty()) return;
  std::string Module, Component;
  TComponent* Found = nullptr;
  if (SplitAtFirstDot(FDesignDependency, Module, Component)) {
    if (TComponent* Root = FindGlobalComponentByName(Module)) Found = Root->FindComponent(Component);
  } else if (Owner()) {
    Found = Owner()->FindComponent(FDesignDependency);
  }
  auto* Item = dynamic_cast<TgarApplicationItem*>(Found);
  if (!Item)
    RaiseItemError(Fmt("Невозможно разрешить зависимость элемента дерева приложения %s от %s",
                       {Variant(GetDisplayName()), Variant(FDesignDependency)}));
  const std::string Text = FDesignDependency;
  SetDependOn(Item);
  // SetDependOn rewrites the text from the item it was given, so the text as it was written is put
  // back afterwards.
  FDesignDependency = Text;
}

TgarApplicationDependence& TgarApplicationDependedItem::AddDependence(const std::string& Subsystem) {
  auto D = std::make_unique<TgarApplicationDependence>(this);
  // Set before the entry joins the list, so an invalid id throws without leaving a half-made
  // dependence behind.
  D->SetSubsystem(Subsystem);
  FDependOnSubsystems.push_back(std::move(D));
  // The list holds pointers, so this reference stays valid when more dependences are added.
  return *FDependOnSubsystems.back();
}

bool TgarApplicationDependedItem::SubsystemsSupported(TgarCustomApplicationFramework* Framework) const {
  // Without a given framework the item's own is used. An item with no dependences is supported
  // either way.
  if (!Framework) Framework = this->Framework();
  for (const auto& D : FDependOnSubsystems)
    if (!D->IsSupported(Framework)) return false;
  return true;
}

void TgarApplicationDependedItem::AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) {
  // An unsupported item is skipped without an error, and its declared children stay out with it
  // because they are attached through it.
  if (!SubsystemsSupported(Root)) return;
  // Unlike the base version, this falls back to the dependency and not to the declared parent.
  SetTreeParent(Parent ? Parent : (FDependOn ? FDependOn : Root));
}

void TgarApplicationDependedItem::Notification(TComponent* Component, TOperation Operation) {
  TgarApplicationItem::Notification(Component, Operation);
  if (Operation == opRemove && Component == FDependOn) {
    FDependOn = nullptr;
    // The text goes together with the pointer, so ResolveDesignDependency does not search for an
    // item that was destroyed.
    FDesignDependency.clear();
  }
}

TgarApplicationViewTree::~TgarApplicationViewTree() = default;

TgarCustomImageAdapter* TgarApplicationViewTree::ImageAdapter() {
  if (!FImageAdapter) FImageAdapter = CreateImageAdapter(this);
  return FImageAdapter.get();
}

void TgarApplicationViewTree::SetDependOn(TgarApplicationItem* Item) {
  // Narrower than the base rule: the children appear below the dependency, so it has to be a view
  // tree or a view item.
  if (Item && !Is<TgarApplicationViewTree>(Item) && !Is<TgarApplicationViewTreeItem>(Item))
    RaiseItemError(Fmt("Элемент дерева приложения %s не может зависеть от %s",
                       {Variant(GetDisplayName()), Variant(Item->GetDisplayName())}));
  TgarApplicationDependedItem::SetDependOn(Item);
}

bool TgarApplicationViewTree::IsGranted(TgarSecurityPrivileges Privileges) const {
  if (!TgarApplicationItem::IsGranted(Privileges)) return false;
  return !TreeParent() || TreeParent()->IsGranted(Privileges);
}

bool TgarApplicationViewTree::SupportsPrivilege(TgarSecurityPrivileges Privilege) const {
  return IsSecurityObject() && (Privilege == 0 || Privilege == spView);
}

void TgarApplicationViewTree::RegisterOwnImages() {
  if (FImageAdapter && FImageAdapter->ImageIndex() >= 0 && Framework())
    FImageIndex = Framework()->RegisterImageAdapter(FImageAdapter.get());
}

// The module does not become a tree node itself: its children go straight under its dependency or,
// without one, under the root. The Parent argument is not used.
void TgarCustomApplicationModule::AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem*) {
  if (!SubsystemsSupported(Root)) return;
  if (FModuleFramework) RemoveFreeNotification(FModuleFramework);
  FModuleFramework = Root;
  if (Root) FreeNotification(Root);
  TgarApplicationItem* Target = DependOn() ? DependOn() : Root;
  const std::vector<TgarApplicationItem*> Children = GetChildren();
  for (TgarApplicationItem* C : Children) C->AttachToTree(Root, Target);
  // A second pass, because an image index can be assigned only after the item knows its framework.
  // It starts at the children since the module has no place in the tree.
  for (TgarApplicationItem* C : Children) C->RegisterImages();
}

void TgarCustomApplicationModule::Notification(TComponent* Component, TOperation Operation) {
  TgarApplicationViewTree::Notification(Component, Operation);
  if (Operation == opRemove && Component == FModuleFramework) FModuleFramework = nullptr;
}

TgarCustomApplicationSuite::TgarCustomApplicationSuite(TComponent* Owner) : TgarApplicationViewTree(Owner) {
  SetIsSecurityObject(true);
}

int TgarCustomApplicationSuite::GetDefaultImageIndex() const {
  return ResolvedImageIndex() >= 0 ? ResolvedImageIndex() : 3;
}

void TgarCustomApplicationSuite::AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) {
  // The base call makes the same test, but returns nothing; testing here keeps a refused suite
  // from registering images.
  if (!SubsystemsSupported(Root)) return;
  TgarApplicationDependedItem::AttachToTree(Root, Parent);
  RegisterImages();
}

void TgarCustomApplicationSuite::RegisterImages() {
  RegisterOwnImages();
  for (int I = 0; I < GetTreeChildCount(); ++I) GetTreeChild(I)->RegisterImages();
}

std::string TgarCustomApplicationSuite::GetModuleFileName() const { return GetProgramFileName(); }

// ---- framework ------------------------------------------------------------------------------------

TgarCustomApplicationFramework::TgarCustomApplicationFramework(TComponent* Owner) : TgarApplicationItem(Owner) {}

TgarCustomApplicationFramework::~TgarCustomApplicationFramework() { NotifyFree(); }

void TgarCustomApplicationFramework::ClearPrivileges() {
  FPrivileges.clear();
  FPrivilegesSorted = true;
}

void TgarCustomApplicationFramework::AddPrivileges(const TGUID& ObjectID, TgarSecurityPrivileges Privileges) {
  FPrivileges.push_back({ObjectID, Privileges});
  // Sorting waits until the next lookup, so loading many entries costs a single sort.
  FPrivilegesSorted = false;
}

// With full access each id has an entry, listed or not. Otherwise the result is false when the id
// has none, and Privileges stays as it was.
bool TgarCustomApplicationFramework::GetObjectPrivileges(const TGUID& ObjectID, TgarSecurityPrivileges& Privileges) {
  if (FFullAccess) {
    Privileges = spFullAccess;
    return true;
  }
  auto Less = [](const TPrivilege& A, const TPrivilege& B) { return CompareGUID(A.ObjectID, B.ObjectID) < 0; };
  if (!FPrivilegesSorted) {
    // The sort is stable and lower_bound finds the first match, so with duplicates the entry added
    // first wins: X with view followed by X with edit yields view.
    std::stable_sort(FPrivileges.begin(), FPrivileges.end(), Less);
    FPrivilegesSorted = true;
  }
  auto It = std::lower_bound(FPrivileges.begin(), FPrivileges.end(), TPrivilege{ObjectID, 0}, Less);
  if (It == FPrivileges.end() || !SameGUID(It->ObjectID, ObjectID)) return false;
  Privileges = It->Privileges;
  return true;
}

// Applies the rule of OwnGranted to a bare id for which there is no item; without a framework
// Default alone decides.
bool HasPrivileges(TgarCustomApplicationFramework* Framework, const TGUID& ObjectID, TgarSecurityPrivileges Required,
                   TgarSecurityPrivileges Default) {
  TgarSecurityPrivileges P = Default, Entry = 0;
  if (Framework && Framework->GetObjectPrivileges(ObjectID, Entry))
    P = (Entry & spAddDefaults) ? ((Entry & ~spAddDefaults) | Default) : Entry;
  return (P & Required) == Required;
}

void TgarCustomApplicationFramework::AddSubsystemResolver(const void* Tag, TgarSubsystemResolver Handler) {
  FResolvers.push_back({Tag, std::move(Handler)});
}

void TgarCustomApplicationFramework::RemoveSubsystemResolver(const void* Tag) {
  // Removes each handler registered with this tag, so one tag can cover several.
  FResolvers.erase(std::remove_if(FResolvers.begin(), FResolvers.end(), [&](const TResolver& R) { return R.Tag == Tag; }),
                   FResolvers.end());
}

bool TgarCustomApplicationFramework::GetSubsystemInfo(const std::string& SubsystemID, std::string& Name,
                                                      uint64_t& Version) {
  // Handlers are asked in the order they were added, and the first to return true decides. A
  // handler must not add or remove resolvers while it runs, as that would invalidate this loop.
  for (const TResolver& R : FResolvers)
    if (R.Handler && R.Handler(SubsystemID, Name, Version)) return true;
  return false;
}

bool TgarCustomApplicationFramework::ResolveName(const std::string& SubsystemID) {
  std::string Name;
  uint64_t Version = 0;
  return GetSubsystemInfo(SubsystemID, Name, Version);
}

TpulApplicationVersionInfo TgarCustomApplicationFramework::ReadVersionInfo(const std::string& FileName) {
  TpulApplicationVersionInfo Info;
  TpulVersionInfo V(FileName);
  if (V.HasVersionInfo()) {
    Info.Title = V.GetFileDescription();
    Info.Version = V.GetFileVersion();
    Info.Rights = V.GetLegalCopyright();
  }
  // A file without version information yields an entry with its default contents, not an error.
  return Info;
}

// Goes down the live tree, parents before children, so suites that are not attached are not
// listed.
void TgarCustomApplicationFramework::GetPublishedVersions(TgarApplicationItem* Item, TpulApplicationVersionInfos& List) {
  if (!Item) return;
  if (auto* Suite = dynamic_cast<TgarCustomApplicationSuite*>(Item); Suite && Suite->PublishVersion())
    List.push_back(ReadVersionInfo(Suite->GetModuleFileName()));
  for (int I = 0; I < Item->GetTreeChildCount(); ++I) GetPublishedVersions(Item->GetTreeChild(I), List);
}

void TgarCustomApplicationFramework::GetApplicationVersion(TpulApplicationVersionInfo& Info) {
  std::string File;
  if (TgarCustomApplicationEnvironment* Env = ApplicationEnvironment()) Env->GetModuleFileName(File);
  // The program's own file is used when there is no environment or it gives an empty path.
  Info = ReadVersionInfo(File.empty() ? GetProgramFileName() : File);
}

TgarCustomApplicationFrameworkImageAdapter* TgarCustomApplicationFramework::ImageAdapter() {
  if (!FImageAdapterMade) {
    // Set before the creation, so a null result is remembered and not tried again on each call.
    FImageAdapterMade = true;
    FImageAdapter = CreateFrameworkImageAdapter();
  }
  return FImageAdapter.get();
}

// Copies an adapter's lists into the common ones once and turns its image index into a common
// index. If the common list holds 40 images and a new list is appended, index 3 becomes 43. A
// second adapter with the same list and index 5 gets 45, and nothing is copied again.
int TgarCustomApplicationFramework::RegisterImageAdapter(TgarCustomImageAdapter* Adapter) {
  TgarCustomApplicationFrameworkImageAdapter* Common = ImageAdapter();
  if (!Adapter || !Common || Adapter->ImageIndex() < 0) return -1;
  int First[2] = {-1, -1};
  for (int Index = 0; Index < 2; ++Index) {
    TpulImageList* List = Adapter->GetImages(Index);
    if (!List) continue;
    auto& Map = FImageListMap[Index];
    auto It = std::lower_bound(Map.begin(), Map.end(), List,
                               [](const TImageListMapEntry& E, TpulImageList* L) { return E.List < L; });
    if (It != Map.end() && It->List == List) {
      First[Index] = It->FirstIndex;
    } else {
      // The count must be read before AddImages, as it is the position where the first new image
      // will land.
      First[Index] = Common->GetImageCount(Index);
      Common->AddImages(Index, List);
      // Inserting at the position found keeps the map sorted by list pointer, which lower_bound
      // relies on.
      Map.insert(It, TImageListMapEntry{List, First[Index]});
    }
  }
  // Only list 0 decides the result; an adapter without that list gets -1 even if list 1 was added.
  return First[0] < 0 ? -1 : Adapter->ImageIndex() + First[0];
}

namespace {
TgarApplicationFrameworkAccessor& FrameworkAccessor() {
  static TgarApplicationFrameworkAccessor Accessor;
  return Accessor;
}
}  // namespace

void SetApplicationFrameworkAccessor(TgarApplicationFrameworkAccessor Accessor) {
  FrameworkAccessor() = std::move(Accessor);
}

TgarCustomApplicationFramework* GetApplicationFramework() {
  // Null until an accessor has been set, so callers must be ready for that.
  return FrameworkAccessor() ? FrameworkAccessor()() : nullptr;
}

// ---- new-document lists ---------------------------------------------------------------------------

namespace {
bool IsOfferable(TgarApplicationItem* Item) {
  auto* D = dynamic_cast<TgarApplicationDocument*>(Item);
  // The id is required because the lists store documents by id and could not find one without it
  // again.
  return D && !IsNullGUID(D->ObjectGUID()) && D->IsActionAllowed(adaNew);
}
}  // namespace

// Goes one level deep through the declared children, so it works before anything is attached. A
// link contributes its target or, with LinkChildren, the target's children; links found there are
// not followed further.
std::vector<TgarApplicationDocument*> TgarNewDocumentList::OfferedDocuments(TgarApplicationItem* Owner) {
  std::vector<TgarApplicationDocument*> Result;
  if (!Owner) return Result;
  for (TgarApplicationItem* C : Owner->GetChildren()) {
    if (IsOfferable(C)) {
      Result.push_back(static_cast<TgarApplicationDocument*>(C));
    } else if (auto* L = dynamic_cast<TgarApplicationLink*>(C); L && L->Link()) {
      if (L->LinkChildren()) {
        for (TgarApplicationItem* LC : L->Link()->GetChildren())
          if (IsOfferable(LC)) Result.push_back(static_cast<TgarApplicationDocument*>(LC));
      } else if (IsOfferable(L->Link())) {
        Result.push_back(static_cast<TgarApplicationDocument*>(L->Link()));
      }
    }
  }
  return Result;
}

void TgarNewDocumentList::SetOwnerItem(TgarApplicationItem* Item) {
  if (Item == FOwner.get()) return;
  FOwner = Item;
  // Entries are matched again at the next access, this time with the documents of the new owner.
  FResolved = false;
}

// Runs at the first access after the texts or the owner change. Entries that the owner does not
// offer are removed for good, so they disappear from Texts as well.
void TgarNewDocumentList::Resolve() {
  if (FResolved) return;
  FResolved = true;
  if (!FOwner) {
    // A list without an owner item (a grid level's) holds the documents it was given.
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [](const TEntry& E) { return !E.Document; }),
                 FItems.end());
    return;
  }
  const std::vector<TgarApplicationDocument*> Offered = OfferedDocuments(FOwner.get());
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t I = FItems.size(); I-- > 0;) {
    TgarApplicationDocument* Found = nullptr;
    for (TgarApplicationDocument* D : Offered)
      if (AnsiSameText(D->ObjectID(), FItems[I].ID)) {
        Found = D;
        break;
      }
    if (Found) FItems[I].Document = Found;
    else FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(I));
  }
}

void TgarNewDocumentList::DoChange() {
  // Set before the callback, so a handler already sees the list as changed.
  FChanged = true;
  if (OnChange) OnChange(this);
}

void TgarNewDocumentList::Add(TgarApplicationDocument* Document) {
  if (!Document) return;
  TEntry E{Document->ObjectID(), {}};
  // The document is known here, so the entry needs no matching and FResolved is left alone.
  E.Document = Document;
  FItems.push_back(E);
  DoChange();
}

namespace {
bool SameEntry(const std::string& ID, const TgarApplicationDocument* Entry, const TgarApplicationDocument* Document) {
  if (Entry && Entry == Document) return true;
  // Empty ids never match, so two different documents without an id are not taken for the same
  // one.
  return !ID.empty() && AnsiSameText(ID, Document->ObjectID());
}
}  // namespace

void TgarNewDocumentList::Remove(TgarApplicationDocument* Document) {
  if (!Document) return;
  const size_t Before = FItems.size();
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [&](const TEntry& E) { return SameEntry(E.ID, E.Document.get(), Document); }),
               FItems.end());
  // The change is reported only if an entry was really removed.
  if (FItems.size() != Before) DoChange();
}

void TgarNewDocumentList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  DoChange();
}

void TgarNewDocumentList::Delete(int Index) {
  // Comes before the range check because it can drop entries; Index refers to the list as GetCount
  // reports it.
  Resolve();
  if (Index < 0 || Index >= static_cast<int>(FItems.size())) RaiseListIndex(Index);
  FItems.erase(FItems.begin() + Index);
  DoChange();
}

// Does not resolve, so it can find an entry that the next Resolve would drop.
bool TgarNewDocumentList::Contains(const TgarApplicationDocument* Document) const {
  if (!Document) return false;
  return std::any_of(FItems.begin(), FItems.end(),
                     [&](const TEntry& E) { return SameEntry(E.ID, E.Document.get(), Document); });
}

int TgarNewDocumentList::GetCount() {
  Resolve();
  return static_cast<int>(FItems.size());
}

TgarApplicationDocument* TgarNewDocumentList::GetDocument(int Index) {
  Resolve();
  if (Index < 0 || Index >= static_cast<int>(FItems.size())) RaiseListIndex(Index);
  return FItems[static_cast<size_t>(Index)].Document.get();
}

std::vector<std::string> TgarNewDocumentList::Texts() const {
  std::vector<std::string> Result;
  for (const TEntry& E : FItems) Result.push_back(E.ID);
  return Result;
}

void TgarNewDocumentList::SetTexts(const std::vector<std::string>& Texts) {
  FItems.clear();
  // Entries start with an id and no document; the next Resolve looks for the document among those
  // the owner offers.
  for (const std::string& T : Texts) FItems.push_back(TEntry{T, {}});
  FResolved = false;
  DoChange();
}

// Takes over the ids only, so the documents are found through this list's own owner and not the
// source's.
void TgarNewDocumentList::Assign(const TgarNewDocumentList& Source) { SetTexts(Source.Texts()); }
