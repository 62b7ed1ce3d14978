/*
 * Builds and edits the trees of print forms and keeps what printing needs. A tree runs from a root
 * through categories and folders down to forms; each item owns its children, while forms only
 * point to their technology. Create, rename and delete go through the functions in
 * PrintStorageHooks, under a lock where a folder or form is touched, and change the tree only
 * after the store has answered. Templates pass through the file cache, keyed by GUID and version.
 * The single manager, made on first use, holds technologies, datasets, lookups, format functions
 * and provider groups, and tells the technologies when datasets and lookups come or go.
 */
#include "framework/garPrint.h"

#include <algorithm>

#include "runtime/Classes.h"
#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "framework/pulFileCache.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulLists.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// A function-local static is built on its first call, so a technology constructed during static
// initialisation of another unit still finds a usable slot.
std::unique_ptr<TgarPrintManager>& ManagerSlot() {
  static std::unique_ptr<TgarPrintManager> M;
  return M;
}

// A lock held for one store operation, released when it goes.
struct TStoreLock {
  // Empty means that nothing is held. The destructor releases whatever stands here, so a copy of
  // the struct would release the same lock twice; pass it by reference.
  Variant Lock;
  ~TStoreLock() {
    if (!VarIsEmpty(Lock) && PrintStorageHooks().ReleasePrintLock) PrintStorageHooks().ReleasePrintLock(Lock);
  }
};

std::string NameText(const TgarPrintStoredItem& Item) { return Item.GetName(); }

// Visits the forms at every depth below Item, but not Item itself. A form is handed to Fn and not
// searched further. Children are read by index on each pass, so Fn must not add or remove items of
// the tree while the walk runs.
template <class T>
void ForEachForm(TgarPrintItem* Item, T Fn) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* C = Item->GetItem(I);
    if (auto* F = dynamic_cast<TgarPrintForm*>(C)) Fn(F);
    else ForEachForm(C, Fn);
  }
}

}  // namespace

// Each hook may be unset, and the callers test it first: an unset lock hook means that no lock is
// needed, while an unset create, update or delete hook makes the operation report failure.
TgarPrintStorageHooks& PrintStorageHooks() {
  static TgarPrintStorageHooks H;
  return H;
}

// ---- items ----------------------------------------------------------------------------------------

TgarPrintItem::~TgarPrintItem() = default;

TgarPrintItem* TgarPrintItem::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EListError(Format("Индекс списка вышел за границы (%d)", {Variant(Index)}));
  return FChildren[static_cast<size_t>(Index)].get();
}

// The search starts at the item itself, so a category returns itself and a form in nested folders
// returns the nearest category above. Null when the chain of parents ends without one.
TgarPrintCategory* TgarPrintItem::GetCategory() {
  for (TgarPrintItem* I = this; I; I = I->FParent)
    if (auto* C = dynamic_cast<TgarPrintCategory*>(I)) return C;
  return nullptr;
}

TgarPrintRoot* TgarPrintItem::GetRoot() {
  for (TgarPrintItem* I = this; I; I = I->FParent)
    if (auto* R = dynamic_cast<TgarPrintRoot*>(I)) return R;
  return nullptr;
}

// Looks at direct children only: a folder whose forms all lie in its subfolders answers false.
bool TgarPrintItem::HasForms() const {
  return std::any_of(FChildren.begin(), FChildren.end(),
                     [](const auto& C) { return dynamic_cast<const TgarPrintForm*>(C.get()) != nullptr; });
}

void TgarPrintItem::AddChild(std::unique_ptr<TgarPrintItem> Item) {
  // Item must not be null. The back pointer is set here and nowhere else in this unit, and
  // GetCategory, GetRoot and GetName depend on it, so children have to enter the tree through this
  // method.
  Item->FParent = this;
  FChildren.push_back(std::move(Item));
}

void TgarPrintItem::RemoveChild(TgarPrintItem* Item) {
  auto It = std::find_if(FChildren.begin(), FChildren.end(), [&](const auto& C) { return C.get() == Item; });
  // Erasing the owning pointer destroys the child with everything below it; every pointer into
  // that branch is dead afterwards. An item that is not a direct child is left alone.
  if (It != FChildren.end()) FChildren.erase(It);
}

// Starts above the item, unlike GetCategory: for a category it gives an enclosing category, not
// the category itself.
TgarPrintCategory* FindFirstPrintCategory(TgarPrintItem* Item) {
  return Item && Item->Parent() ? Item->Parent()->GetCategory() : nullptr;
}

namespace {

// Whether a name's bytes are a multi-language value through and through: entries of a language id
// (up to three letters) and a whole text each, ending where the bytes end. The store keeps what a
// client sent; a plain text read as such a value would almost never parse, and then it is shown
// as it stands.
bool IsMultiLanguageName(const Variant& Name) {
  std::string Bytes;
  try {
    // A value that cannot be turned into bytes raises here; it counts as a plain name, so showing
    // a tree does not fail on it.
    MLVariantBytes(Name, Bytes);
  } catch (const std::exception&) {
    return false;
  }
  if (Bytes.empty()) return false;
  size_t At = 0;
  while (At < Bytes.size()) {
    // An entry is 4 bytes of language id, 4 bytes of character count (low byte first) and 2 bytes
    // per character. The bytes 'R','U','S',0, then 2,0,0,0, then 4 bytes of text make 12 bytes,
    // and At goes from 0 to 12, which ends the loop with true.
    if (Bytes.size() - At < 8) return false;
    for (size_t K = 0; K < 4; ++K) {
      const unsigned char C = static_cast<unsigned char>(Bytes[At + K]);
      const bool Letter = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
      // The first byte must be a letter, the second and third a letter or zero, and the fourth
      // zero.
      if (K == 0 ? !Letter : K == 3 ? C != 0 : !(Letter || C == 0)) return false;
    }
    uint32_t Count = 0;
    for (size_t K = 0; K < 4; ++K) Count |= uint32_t(static_cast<unsigned char>(Bytes[At + 4 + K])) << (8 * K);
    // Dividing the bytes left, instead of doubling Count, keeps a huge count from overflowing.
    // With 12 bytes and At at 0, (12 - 0 - 8) / 2 allows 2 characters; a count of 3 rejects the
    // name.
    if (Count > (Bytes.size() - At - 8) / 2) return false;
    At += 8 + 2 * size_t(Count);
  }
  return true;
}

}  // namespace

// The language is found by climbing to the root on each call, so an item not yet added to a tree,
// or taken out of one, is shown in the user's current language. The entry test comes before the
// string test because a string value may hold such entries too.
std::string TgarPrintStoredItem::GetName() const {
  TpulLanguageId Lang = 0;
  for (const TgarPrintItem* I = this; I; I = I->Parent())
    if (auto* R = dynamic_cast<const TgarPrintRoot*>(I)) Lang = R->Language;
  // A name with an entry per language shows the text of the tree's language (the user's when the
  // tree has none); a plain text shows as it is.
  if (IsMultiLanguageName(Name)) return WideToUtf8(GetMLText(Name, Lang ? Lang : GetCurrentLanguage(), false));
  if (VarIsStr(Name)) return VarToStr(Name);
  return WideToUtf8(GetMLText(Name, Lang ? Lang : GetCurrentLanguage(), false));
}

std::string TgarPrintStoredItem::GetHint() const {
  return Format("%s '%s'", {Variant(GetKindName()), Variant(GetName())});
}

// Copies the stored identity only; the parent and the children of the target stay as they are.
void TgarPrintStoredItem::Assign(const TgarPrintStoredItem& Source) {
  Id = Source.Id;
  Name = Source.Name;
}

// ---- folders --------------------------------------------------------------------------------------

IgarPrintContainer* TgarPrintFolder::GetParentContainer() { return dynamic_cast<IgarPrintContainer*>(Parent()); }

namespace {

// True means that the caller may go on. Without a lock hook it does so with an empty Lock, and
// nothing is released later; with a hook, a Lock left empty means the lock was refused.
// WithContents is passed on as true only for deletion.
bool LockFolder(TgarPrintFolder* Folder, bool WithContents, TStoreLock& Lock) {
  if (!PrintStorageHooks().LockPrintFolder) return true;
  PrintStorageHooks().LockPrintFolder(Folder->Id, NameText(*Folder), WithContents, Lock.Lock);
  return !VarIsEmpty(Lock.Lock);
}

// The store gives the id first and the item is built afterwards, so an error raised by the store
// leaves the tree unchanged. ParentFolderId is 0 for a folder lying directly in a category.
TgarPrintFolder* CreateFolderIn(TgarPrintItem* Parent, int32_t ParentFolderId, const TGUID& Category,
                                const Variant& Name) {
  const int32_t Id = PrintStorageHooks().CreatePrintFolder(Category, ParentFolderId, Name);
  auto Folder = std::make_unique<TgarPrintFolder>();
  Folder->Id = Id;
  Folder->Name = Name;
  // Taken before the move, because the unique_ptr is empty once AddChild owns the item. The caller
  // gets a pointer it must not delete.
  TgarPrintFolder* Raw = Folder.get();
  Parent->AddChild(std::move(Folder));
  return Raw;
}

TgarPrintForm* CreateFormIn(TgarPrintItem* Parent, int32_t ParentFolderId, const TGUID& Category, TgarPrintTech* Tech,
                            const Variant& Name, const Variant& Template) {
  TGUID TemplateGUID{};
  int32_t Version = 0;
  TDateTime ModifiedAt = 0;
  std::u16string ModifiedBy;
  // The store fills in the template's GUID and version and who changed it and when; those values
  // go into both the cache and the form.
  const int32_t Id = PrintStorageHooks().CreatePrintForm(Category, Tech->GetTechGUID(), ParentFolderId, Name, Template,
                                                         TemplateGUID, Version, ModifiedAt, ModifiedBy);
  // Uses the same GUID and version that the form gets below, so its first GetTemplate can be
  // answered from the cache.
  CacheSave(TemplateGUID, Version, Template);
  auto Form = std::make_unique<TgarPrintForm>();
  Form->Id = Id;
  Form->Name = Name;
  Form->Tech = Tech;
  Form->TemplateGUID = TemplateGUID;
  Form->TemplateVersion = Version;
  Form->ModifiedAt = ModifiedAt;
  Form->ModifiedBy = ModifiedBy;
  TgarPrintForm* Raw = Form.get();
  Parent->AddChild(std::move(Form));
  return Raw;
}

TGUID CategoryOf(TgarPrintItem* Item) {
  TgarPrintCategory* C = Item->GetCategory();
  return C ? C->CategoryGUID() : TGUID{};
}

}  // namespace

// Null means that there is no hook or the folder could not be locked; errors of the store pass
// through. The lock covers this parent folder, is taken without its contents, and is released on
// every way out by TStoreLock.
TgarPrintFolder* TgarPrintFolder::CreateFolder(const Variant& Name) {
  if (!PrintStorageHooks().CreatePrintFolder) return nullptr;
  TStoreLock Lock;
  if (!LockFolder(this, false, Lock)) return nullptr;
  return CreateFolderIn(this, Id, CategoryOf(this), Name);
}

TgarPrintForm* TgarPrintFolder::CreateForm(TgarPrintTech* Tech, const Variant& Name, const Variant& Template) {
  if (!PrintStorageHooks().CreatePrintForm || !Tech) return nullptr;
  TStoreLock Lock;
  if (!LockFolder(this, false, Lock)) return nullptr;
  return CreateFormIn(this, Id, CategoryOf(this), Tech, Name, Template);
}

// Returns 0 when renamed, 1 when the lock was refused, 2 when the store refused the change and 3
// when there is no update hook. Name changes only in the first case, so the tree keeps showing
// what is stored.
int TgarPrintFolder::Save(const Variant& NewName) {
  if (!PrintStorageHooks().UpdatePrintFolder) return 3;
  TStoreLock Lock;
  if (!LockFolder(this, false, Lock)) return 1;
  if (!PrintStorageHooks().UpdatePrintFolder(Id, NewName)) return 2;
  Name = NewName;
  return 0;
}

// The lock includes the contents because every form below goes too. The store deletes first; only
// then are the cached templates dropped, the listeners told and the branch removed, so an error
// raised by the store leaves the tree whole.
bool TgarPrintFolder::Delete() {
  if (!PrintStorageHooks().DeletePrintFolder) return false;
  TStoreLock Lock;
  if (!LockFolder(this, true, Lock)) return false;
  PrintStorageHooks().DeletePrintFolder(Id);
  ForEachForm(this, [](TgarPrintForm* F) {
    CacheRemove(F->TemplateGUID);
    // Sent while the form still stands in the tree, so a listener can read its name and parent.
    // Listeners must not alter the tree here, as ForEachForm is walking it.
    F->NotifyDeleted();
  });
  TgarPrintItem* P = Parent();
  Variant Held = Lock.Lock;
  // Emptied so that the destructor of Lock does not release the same lock again after the explicit
  // release below.
  Lock.Lock = Variant();
  // From here on no member may be touched; the code below uses only locals and the global hooks.
  // An item without a parent is not freed, since nobody in a tree owns it.
  if (P) P->RemoveChild(this);  // frees this folder
  if (!VarIsEmpty(Held) && PrintStorageHooks().ReleasePrintLock) PrintStorageHooks().ReleasePrintLock(Held);
  return true;
}

// ---- forms ----------------------------------------------------------------------------------------

int TgarPrintForm::GetImageIndex() const { return Tech ? Tech->EffectiveImageIndex() : -1; }

// The base part is copied from any stored item, the rest only when the source is a form too.
// Delete listeners stay with the form they were added to, and Tech is shared, not copied.
void TgarPrintForm::Assign(const TgarPrintStoredItem& Source) {
  TgarPrintStoredItem::Assign(Source);
  if (auto* F = dynamic_cast<const TgarPrintForm*>(&Source)) {
    Visible = F->Visible;
    Tech = F->Tech;
    TemplateGUID = F->TemplateGUID;
    TemplateVersion = F->TemplateVersion;
    ModifiedAt = F->ModifiedAt;
    ModifiedBy = F->ModifiedBy;
    Flag = F->Flag;
    IsDefault = F->IsDefault;
  }
}

namespace {
bool LockForm(TgarPrintForm* Form, TStoreLock& Lock) {
  if (!PrintStorageHooks().LockPrintForm) return true;
  PrintStorageHooks().LockPrintForm(Form->Id, NameText(*Form), Lock.Lock);
  return !VarIsEmpty(Lock.Lock);
}
}  // namespace

// Uses the same result codes as the folder's Save: 0 done, 1 not locked, 2 refused by the store, 3
// no hook.
int TgarPrintForm::Save(const Variant& NewName) {
  if (!PrintStorageHooks().UpdatePrintForm) return 3;
  TStoreLock Lock;
  if (!LockForm(this, Lock)) return 1;
  if (!PrintStorageHooks().UpdatePrintForm(Id, NewName)) return 2;
  Name = NewName;
  return 0;
}

// Follows the order of the folder's Delete for a single form: store, cache, listeners, then the
// tree. On true, a form that had a parent no longer exists.
bool TgarPrintForm::Delete() {
  if (!PrintStorageHooks().DeletePrintForm) return false;
  TStoreLock Lock;
  if (!LockForm(this, Lock)) return false;
  PrintStorageHooks().DeletePrintForm(Id);
  CacheRemove(TemplateGUID);
  NotifyDeleted();
  TgarPrintItem* P = Parent();
  Variant Held = Lock.Lock;
  Lock.Lock = Variant();
  if (P) P->RemoveChild(this);
  if (!VarIsEmpty(Held) && PrintStorageHooks().ReleasePrintLock) PrintStorageHooks().ReleasePrintLock(Held);
  return true;
}

// Asks the cache first and the store only on a miss. As the version is part of the key, a form
// with a newer TemplateVersion does not pick up the text cached for the older one.
Variant TgarPrintForm::GetTemplate() {
  Variant Template;
  CacheLoad(TemplateGUID, TemplateVersion, Template);
  if (!VarIsEmptyValue(Template)) return Template;
  if (!PrintStorageHooks().LoadPrintFormTemplate) return Variant();
  Variant Loaded;
  PrintStorageHooks().LoadPrintFormTemplate(Id, false, Loaded);
  // An empty answer is not cached, so the next call asks the store again.
  if (!VarIsEmptyValue(Loaded)) CacheSave(TemplateGUID, TemplateVersion, Loaded);
  return Loaded;
}

// Tag is only the key for removal. It may be used for several listeners, and RemoveDeleteListener
// then drops them all.
void TgarPrintForm::AddDeleteListener(const void* Tag, TgarPrintFormListener Listener) {
  FDeleteListeners.push_back({Tag, std::move(Listener)});
}

void TgarPrintForm::RemoveDeleteListener(const void* Tag) {
  FDeleteListeners.erase(std::remove_if(FDeleteListeners.begin(), FDeleteListeners.end(),
                                        [&](const TListener& L) { return L.Tag == Tag; }),
                         FDeleteListeners.end());
}

void TgarPrintForm::NotifyDeleted() {
  // The walk runs over a copy, so a callback may add or remove listeners without breaking the
  // iteration. The last one added is called first.
  const std::vector<TListener> Listeners = FDeleteListeners;
  for (auto It = Listeners.rbegin(); It != Listeners.rend(); ++It)
    if (It->Call) It->Call(this);
}

// ---- categories and roots -------------------------------------------------------------------------

std::string TgarPrintCategory::GetName() const { return FApplicationItem ? FApplicationItem->Caption() : std::string(); }

std::string TgarPrintCategory::GetHint() const {
  return FApplicationItem ? FApplicationItem->Description() : std::string();
}

// The GUID, like the caption and the hint, is read from the application item on each call, so that
// item must outlive the category.
TGUID TgarPrintCategory::CategoryGUID() const { return FApplicationItem ? FApplicationItem->ObjectGUID() : TGUID{}; }

// There is no folder to lock at this level, so no lock is taken; parent id 0 tells the store that
// the folder lies directly in the category.
TgarPrintFolder* TgarPrintCategory::CreateFolder(const Variant& Name) {
  if (!PrintStorageHooks().CreatePrintFolder) return nullptr;
  return CreateFolderIn(this, 0, CategoryGUID(), Name);
}

TgarPrintForm* TgarPrintCategory::CreateForm(TgarPrintTech* Tech, const Variant& Name, const Variant& Template) {
  if (!PrintStorageHooks().CreatePrintForm || !Tech) return nullptr;
  return CreateFormIn(this, 0, CategoryGUID(), Tech, Name, Template);
}

// The language is taken when the tree is made; a later switch of the user's language does not
// change the names of an existing tree unless Language is assigned.
TgarPrintRoot::TgarPrintRoot() : Language(GetCurrentLanguage()) {}

// A bad index raises EListError from GetItem, and a child of another type raises EInvalidCast, so
// the result is never null.
TgarPrintCategory* TgarPrintRoot::GetCategoryByIndex(int Index) const {
  auto* C = dynamic_cast<TgarPrintCategory*>(GetItem(Index));
  if (!C) throw EInvalidCast("Неверное приведение типа");
  return C;
}

// Searches direct children of the root only. CategoryByGUID is the variant that raises instead of
// returning null.
TgarPrintCategory* TgarPrintRoot::FindCategory(const TGUID& GUID) const {
  for (const auto& C : FChildren)
    if (auto* Cat = dynamic_cast<TgarPrintCategory*>(C.get()); Cat && SameGUID(Cat->CategoryGUID(), GUID)) return Cat;
  return nullptr;
}

TgarPrintCategory* TgarPrintRoot::CategoryByGUID(const TGUID& GUID) const {
  TgarPrintCategory* C = FindCategory(GUID);
  if (!C) throw EgarPrintError(Format("Категория печатных форм '%s' не найдена", {Variant(GUIDToBracedString(GUID))}));
  return C;
}

namespace {
// Goes depth first, testing an item before its children. Only items of type T are compared, so a
// folder with id 5 and a form with id 5 do not get mixed up.
template <class T>
T* FindById(const TgarPrintItem* Item, int32_t Id) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* C = Item->GetItem(I);
    if (auto* X = dynamic_cast<T*>(C); X && X->Id == Id) return X;
    if (T* Found = FindById<T>(C, Id)) return Found;
  }
  return nullptr;
}
}  // namespace

TgarPrintFolder* TgarPrintRoot::FindFolderById(int32_t Id) const { return FindById<TgarPrintFolder>(this, Id); }

TgarPrintFolder* TgarPrintRoot::FolderById(int32_t Id) const {
  TgarPrintFolder* F = FindFolderById(Id);
  if (!F) throw EgarPrintError("Папка печатных форм не найдена");
  return F;
}

TgarPrintForm* TgarPrintRoot::FindFormById(int32_t Id) const { return FindById<TgarPrintForm>(this, Id); }

// ---- technologies ---------------------------------------------------------------------------------

TgarPrintTech::TgarPrintTech() {
  // Registration needs the virtual image operations: the manager assigns images lazily.
  PrintManager().AddTech(this);
}

TgarPrintTech::~TgarPrintTech() {
  // The question comes first because PrintManager() would otherwise build a new manager merely to
  // remove something from it. While FinalizePrintManager destroys the manager the slot is already
  // empty, and this line does nothing.
  if (PrintManagerExists()) PrintManager().RemoveTech(this);
}

// The first call tries to place the image in the manager's list. As long as the manager has no
// list, ImageList stays null, the technology's own index is returned, and the next call tries
// again.
int TgarPrintTech::EffectiveImageIndex() const {
  if (!ImageList && PrintManagerExists()) PrintManager().AssignTechImages(this);
  return ImageList ? ImageIndex : GetImageIndex();
}

TpulImageList* TgarPrintTech::GetImageList() const {
  return PrintManagerExists() ? PrintManager().GetPrintImageList() : nullptr;
}

// Refuses an empty list and any form that belongs to another technology. The pointers in the list
// must not be null; a form without a technology is refused with an empty type name.
void TgarPrintTech::CheckForms(const std::vector<TgarPrintForm*>& Forms) const {
  if (Forms.empty()) throw EgarPrintError("Список печатных форм не может быть пустым");
  for (TgarPrintForm* F : Forms)
    if (F->Tech != this)
      throw EgarPrintError(Format("Обработчик для печатных форм типа '%s' не совместим с печатной формой '%s' типа '%s'",
                                  {Variant(GetTechName()), Variant(F->GetName()),
                                   Variant(F->Tech ? F->Tech->GetTechName() : std::string())}));
}

void TgarPrintTech::Print(const std::vector<TgarPrintForm*>& Forms, bool) { CheckForms(Forms); }

// The base class checks the forms and reports false: nothing was exported.
bool TgarPrintTech::Export(const std::vector<TgarPrintForm*>& Forms, const std::string&, std::ostream&) {
  CheckForms(Forms);
  return false;
}

void TgarPrintUnknownTech::RaiseUnregistered() const {
  throw EgarPrintError(Format(
      "Невозможно выполнить требуемую операцию. Обработчик для печатных форм типа '%s' не зарегистрирован",
      {Variant(GUIDToBracedString(FGUID))}));
}

void TgarPrintUnknownTech::Design(TgarPrintRoot*, TgarPrintItem*) { RaiseUnregistered(); }

void TgarPrintUnknownTech::Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) {
  // The forms are checked first, so an empty or mixed list gets its own message before the one
  // about the missing handler.
  TgarPrintTech::Print(Forms, Preview);
  RaiseUnregistered();
}

// ---- the print manager ----------------------------------------------------------------------------

TgarPrintManager& PrintManager() {
  // The slot is filled only after the constructor has returned, so the manager's constructor must
  // not call PrintManager(), directly or by creating a technology.
  if (!ManagerSlot()) ManagerSlot() = std::make_unique<TgarPrintManager>();
  return *ManagerSlot();
}

bool PrintManagerExists() { return ManagerSlot() != nullptr; }

void FinalizePrintManager() { ManagerSlot().reset(); }

TgarPrintManager::TgarPrintManager() : FContainer(std::make_unique<TComponent>()) {}

// The order matters: datasets go while the technologies that must hear of it still exist, then the
// template tree, and the technologies last.
TgarPrintManager::~TgarPrintManager() {
  while (!FDataSets.empty()) RemovePrintDataSet(FDataSets.back().Tag ? FDataSets.back().Tag : FDataSets.back().DataSet);
  // The tree goes before the item because its category points to that item.
  FTemplatesRoot.reset();
  FTemplatesCategoryItem.reset();
  // Unknown technologies belong to FUnknownTechs but also stand in FTechs. They are taken out
  // here, or the loop below would delete them a second time.
  for (const auto& U : FUnknownTechs) FTechs.erase(std::remove(FTechs.begin(), FTechs.end(), U.get()), FTechs.end());
  FUnknownTechs.clear();
  // The technologies still registered are the manager's to free, the last first.
  while (!FTechs.empty()) {
    // Anything still registered has to come from new. One deleted earlier by its owner has already
    // left the list through its destructor.
    TgarPrintTech* T = FTechs.back();
    FTechs.pop_back();
    delete T;
  }
}

std::unique_ptr<TgarPrintRoot> TgarPrintManager::CreateRoot() { return std::make_unique<TgarPrintRoot>(); }

// Always returns a root, empty for a null Item. Only direct children that are print categories are
// taken, and the store is not asked when there are none.
std::unique_ptr<TgarPrintRoot> TgarPrintManager::BuildPrintTree(TgarApplicationItem* Item) {
  auto Root = CreateRoot();
  if (!Item) return Root;
  for (int I = 0; I < Item->GetTreeChildCount(); ++I)
    if (auto* C = dynamic_cast<TgarApplicationPrintCategory*>(Item->GetTreeChild(I)))
      Root->AddChild(std::make_unique<TgarPrintCategory>(C));
  if (Root->GetCount() > 0 && PrintStorageHooks().LoadPrintTree) PrintStorageHooks().LoadPrintTree(Root.get(), false);
  return Root;
}

namespace {
// Parent id 0 means directly in the category; any other id must already be in the tree. A folder
// with id 7 and parent 3 therefore has to be added after folder 3, or FolderById raises.
TgarPrintItem* StoredParent(TgarPrintRoot* Root, int32_t ParentFolderId, const TGUID& CategoryGUID) {
  if (ParentFolderId != 0) return Root->FolderById(ParentFolderId);
  return Root->CategoryByGUID(CategoryGUID);
}
}  // namespace

void TgarPrintManager::AddStoredFolder(TgarPrintRoot* Root, int32_t Id, int32_t ParentFolderId,
                                       const TGUID& CategoryGUID, const Variant& Name) {
  TgarPrintItem* Parent = StoredParent(Root, ParentFolderId, CategoryGUID);
  auto Folder = std::make_unique<TgarPrintFolder>();
  Folder->Id = Id;
  Folder->Name = Name;
  Parent->AddChild(std::move(Folder));
}

void TgarPrintManager::AddStoredForm(TgarPrintRoot* Root, int32_t Id, int32_t ParentFolderId,
                                     const TGUID& CategoryGUID, const Variant& Name, bool Visible,
                                     const TGUID& TechGUID, const TGUID& TemplateGUID, int32_t TemplateVersion,
                                     TDateTime ModifiedAt, const std::u16string& ModifiedBy, bool Flag,
                                     bool IsDefault) {
  TgarPrintTech* Tech = FindTech(TechGUID);
  if (!Tech) {
    FUnknownTechs.push_back(std::make_unique<TgarPrintUnknownTech>(TechGUID));
    Tech = FUnknownTechs.back().get();
  }
  TgarPrintItem* Parent = StoredParent(Root, ParentFolderId, CategoryGUID);
  auto Form = std::make_unique<TgarPrintForm>();
  Form->Id = Id;
  Form->Name = Name;
  Form->Visible = Visible;
  Form->Tech = Tech;
  Form->TemplateGUID = TemplateGUID;
  Form->TemplateVersion = TemplateVersion;
  Form->ModifiedAt = ModifiedAt;
  Form->ModifiedBy = ModifiedBy;
  Form->Flag = Flag;
  Form->IsDefault = IsDefault;
  Parent->AddChild(std::move(Form));
}

// Built on the first call and kept until the manager goes; later calls return the same category
// without loading again.
TgarPrintCategory* TgarPrintManager::GetReportTemplatesCategory() {
  if (!FTemplatesCategoryItem) {
    FTemplatesCategoryItem = std::make_unique<TgarApplicationPrintCategory>(nullptr);
    FTemplatesCategoryItem->SetObjectID("{6C9E2D44-BA96-4B41-82F0-479AEEF78EF8}");
    FTemplatesCategoryItem->SetCaption("Шаблоны отчетов");
    FTemplatesCategoryItem->SetIsSecurityObject(false);
  }
  if (!FTemplatesRoot) {
    auto Root = CreateRoot();
    Root->AddChild(std::make_unique<TgarPrintCategory>(FTemplatesCategoryItem.get()));
    if (PrintStorageHooks().LoadPrintTree) PrintStorageHooks().LoadPrintTree(Root.get(), false);
    // Stored only after loading has finished: if the loader raises, the half-filled tree is
    // dropped and the next call starts afresh.
    FTemplatesRoot = std::move(Root);
  }
  return FTemplatesRoot->GetCategoryByIndex(0);
}

void TgarPrintManager::AddTech(TgarPrintTech* Tech) {
  // Registration happens while the technology is constructed: its images are assigned on first use.
  if (!Tech || std::find(FTechs.begin(), FTechs.end(), Tech) != FTechs.end()) return;
  // Only the entry is made; datasets and lookups offered before this moment are not announced to
  // the new technology.
  FTechs.push_back(Tech);
}

void TgarPrintManager::AssignTechImages(const TgarPrintTech* Tech) {
  if (!Tech || !FPrintImages || Tech->ImageList) return;
  TpulImageList* Own = Tech->GetImageList();
  // A technology that already draws from the shared list, has no list, or meets a manager without
  // CopyImage keeps its index. Otherwise its image is copied and the index returned is used: for
  // own image 2, if CopyImage returns 17, ImageIndex becomes 17.
  if (Own == FPrintImages || !Own || !CopyImage) Tech->ImageIndex = Tech->GetImageIndex();
  else Tech->ImageIndex = CopyImage(FPrintImages, Own, Tech->GetImageIndex());
  // Set last, this also marks the technology as done, so its image is not copied twice.
  Tech->ImageList = FPrintImages;
}

void TgarPrintManager::RemoveTech(TgarPrintTech* Tech) {
  FTechs.erase(std::remove(FTechs.begin(), FTechs.end(), Tech), FTechs.end());
}

TgarPrintTech* TgarPrintManager::FindTech(const TGUID& GUID) const {
  for (TgarPrintTech* T : FTechs)
    if (SameGUID(T->GetTechGUID(), GUID)) return T;
  return nullptr;
}

bool TgarPrintManager::HasRealTech() const {
  return std::any_of(FTechs.begin(), FTechs.end(),
                     [](TgarPrintTech* T) { return dynamic_cast<TgarPrintUnknownTech*>(T) == nullptr; });
}

// ---- datasets -------------------------------------------------------------------------------------

void TgarPrintManager::RegisterDataSetExpander(const std::string& ClassName, std::function<bool(TDataSet*)> IsOfClass,
                                               std::function<bool(const std::string&)> InheritsFrom,
                                               TgarDataSetExpander Routine, const void* Tag) {
  for (const TExpander& E : FExpanders) {
    const bool Related = AnsiSameText(E.ClassName, ClassName) || InheritsFrom(E.ClassName) || E.InheritsFrom(ClassName);
    if (!Related) throw EListError("Список не допускает дубликатов");
    if (AnsiSameText(E.ClassName, ClassName)) throw EListError("Список не допускает дубликатов");
  }
  // A class stands before the classes it inherits from.
  auto Pos = std::find_if(FExpanders.begin(), FExpanders.end(),
                          [&](const TExpander& E) { return InheritsFrom(E.ClassName); });
  FExpanders.insert(Pos, TExpander{ClassName, std::move(IsOfClass), std::move(InheritsFrom), std::move(Routine), Tag});
}

void TgarPrintManager::UnregisterDataSetExpander(const void* Tag) {
  FExpanders.erase(std::remove_if(FExpanders.begin(), FExpanders.end(), [&](const TExpander& E) { return E.Tag == Tag; }),
                   FExpanders.end());
}

// Null and a dataset already listed are ignored. Without a matching expander the dataset is
// offered as it is; with one, the expander decides which datasets are offered in its place.
void TgarPrintManager::AddPrintDataSet(TDataSet* DataSet, bool Flag) {
  if (!DataSet) return;
  for (const TOffered& O : FDataSets)
    if (O.DataSet == DataSet) return;
  const TExpander* Expander = nullptr;
  // The first match wins. As a derived class stands before its bases in this list, the most
  // specific expander is chosen.
  for (const TExpander& E : FExpanders)
    if (E.IsOfClass(DataSet)) {
      Expander = &E;
      break;
    }
  if (!Expander) {
    FDataSets.push_back(TOffered{DataSet, nullptr, nullptr});
    for (TgarPrintTech* T : FTechs) T->DataSetAdded(DataSet, Flag);
    return;
  }
  const size_t Start = FDataSets.size();
  try {
    std::vector<TDataSet*> List;
    Expander->Routine(FContainer.get(), DataSet, List);
    for (TDataSet* D : List) {
      // For A expanded into A and B, A gets no tag, while B is tagged with A and owned by its
      // entry, so removing A later takes B along.
      TOffered O{D, D == DataSet ? nullptr : DataSet, nullptr};
      if (D != DataSet) O.Owned.reset(D);
      FDataSets.push_back(std::move(O));
    }
    // The technologies are told only when the whole group is in the list.
    for (size_t I = Start; I < FDataSets.size(); ++I)
      for (TgarPrintTech* T : FTechs) T->DataSetAdded(FDataSets[I].DataSet, Flag);
  } catch (...) {
    while (FDataSets.size() > Start) FDataSets.pop_back();
    throw;
  }
}

void TgarPrintManager::RemovePrintDataSet(TDataSet* DataSet) {
  std::vector<TDataSet*> Removed;
  // Extra datasets made for the removed one live until every technology has been told of them.
  std::vector<std::unique_ptr<TDataSet>> Owned;
  // Runs from the end, so erasing an entry does not shift those still to be visited: with 3
  // entries the indexes are 2, 1, 0.
  for (size_t I = FDataSets.size(); I-- > 0;)
    if (FDataSets[I].DataSet == DataSet || FDataSets[I].Tag == DataSet) {
      Removed.push_back(FDataSets[I].DataSet);
      if (FDataSets[I].Owned) Owned.push_back(std::move(FDataSets[I].Owned));
      FDataSets.erase(FDataSets.begin() + static_cast<std::ptrdiff_t>(I));
    }
  for (TDataSet* D : Removed)
    for (TgarPrintTech* T : FTechs) T->DataSetRemoved(D);
}

// Both lists hold plain pointers to the dataset, so the call has to come before the pointer goes
// bad.
void TgarPrintManager::DataSetFreed(TDataSet* DataSet) {
  RemovePrintDataSet(DataSet);
  RemovePrintLookupDataSet(DataSet);
}

// ---- lookups --------------------------------------------------------------------------------------

TgarDataSetLookupProc& DataSetLookupProc() {
  static TgarDataSetLookupProc P = [](TDataSet* DataSet, const std::string&, const Variant& KeyValues,
                                      const std::string& ResultFields, TpulLanguageId, Variant& Result) {
    if (!DataSet->Active()) DataSet->Open();
    Result = DataSet->Lookup(GetKeyFieldNames(DataSet), KeyValues, ResultFields);
    // One multi-language field: its bytes as wide text, as the report engine reads them.
    if (!VarIsNull(Result) && ResultFields.find(';') == std::string::npos &&
        dynamic_cast<TpulMultiLanguageField*>(DataSet->FindField(ResultFields))) {
      Variant Wide;
      MLTextToOleVariant(Result, Wide);
      Result = Wide;
    }
  };
  return P;
}

// Gives text in the asked language instead of raw multi-language bytes. Several result fields, as
// in "Name;Code", come back as an array whose elements are converted one by one; Null stays Null.
TgarDataSetLookupProc& MLDataSetLookupProc() {
  static TgarDataSetLookupProc P = [](TDataSet* DataSet, const std::string&, const Variant& KeyValues,
                                      const std::string& ResultFields, TpulLanguageId LanguageId, Variant& Result) {
    if (!DataSet->Active()) DataSet->Open();
    Result = DataSet->Lookup(GetKeyFieldNames(DataSet), KeyValues, ResultFields);
    auto Text = [&](const Variant& V) { return VarIsNull(V) ? V : Variant(GetMLText(V, LanguageId, false)); };
    if (VarIsArray(Result)) {
      for (int32_t I = VarArrayLowBound(Result, 1); I <= VarArrayHighBound(Result, 1); ++I)
        VarArrayPut(Result, Text(VarArrayGet(Result, {I})), {I});
    } else {
      Result = Text(Result);
    }
  };
  return P;
}

namespace {
bool LookupLess(const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; }
}  // namespace

void TgarPrintManager::AddPrintLookupProc(const std::string& Name, const std::string& Category,
                                          TgarPrintLookupHandler Handler, const void* Tag,
                                          const std::string& Description) {
  // The list is kept sorted by name without regard to case, so a duplicate can only stand at Pos.
  // With "Agent" and "Firm" present, adding "firm" stops at "Firm" and raises.
  auto Pos = std::lower_bound(FLookups.begin(), FLookups.end(), Name,
                              [](const TLookup& L, const std::string& N) { return LookupLess(L.Name, N); });
  if (Pos != FLookups.end() && AnsiSameText(Pos->Name, Name)) throw EListError("Список не допускает дубликатов");
  FLookups.insert(Pos, TLookup{Name, Category, Description, std::move(Handler), Tag, nullptr});
  for (TgarPrintTech* T : FTechs) T->LookupAdded(Name, Category, Description);
}

void TgarPrintManager::AddPrintLookupDataSet(const std::string& Name, const std::string& Category, TDataSet* DataSet,
                                             bool MultiLanguage, const std::string& Description) {
  // The default procedure is fetched at call time, so replacing it also affects lookups added
  // earlier. The dataset is captured as a plain pointer and must stay alive until the lookup is
  // removed.
  TgarPrintLookupHandler Handler = [DataSet, MultiLanguage](const std::string& N, const Variant& Keys,
                                                            const std::string& Fields, TpulLanguageId Lang,
                                                            Variant& Result) {
    (MultiLanguage ? MLDataSetLookupProc() : DataSetLookupProc())(DataSet, N, Keys, Fields, Lang, Result);
  };
  AddPrintLookupProc(Name, Category, std::move(Handler), nullptr, Description);
  // The entry is searched by name because its place in the sorted list is not known here. DataSet
  // marks it as a dataset lookup for the two removal methods.
  for (TLookup& L : FLookups)
    if (AnsiSameText(L.Name, Name)) L.DataSet = DataSet;
}

void TgarPrintManager::RemoveLookupAt(size_t Index) {
  // Copied before the erase, since the technologies need the name after the entry is gone.
  const std::string Name = FLookups[Index].Name;
  FLookups.erase(FLookups.begin() + static_cast<std::ptrdiff_t>(Index));
  for (TgarPrintTech* T : FTechs) T->LookupRemoved(Name);
}

void TgarPrintManager::RemovePrintLookupProc(const void* Tag) {
  // Dataset lookups are stored with a null tag; the DataSet test keeps them in place when this is
  // called with a null Tag.
  for (size_t I = FLookups.size(); I-- > 0;)
    if (FLookups[I].Tag == Tag && !FLookups[I].DataSet) RemoveLookupAt(I);
}

void TgarPrintManager::RemovePrintLookupDataSet(TDataSet* DataSet) {
  for (size_t I = FLookups.size(); I-- > 0;)
    if (FLookups[I].DataSet == DataSet) RemoveLookupAt(I);
}

void TgarPrintManager::GetPrintLookup(int Index, TgarPrintLookupDesc& Desc) const {
  // at() raises std::out_of_range for a bad index; -1 becomes a huge size_t and is caught too.
  // Indexes follow the order of names and shift when lookups are added or removed.
  const TLookup& L = FLookups.at(static_cast<size_t>(Index));
  Desc = TgarPrintLookupDesc{L.Name, L.Category, L.Description};
}

bool TgarPrintManager::CallPrintLookup(const std::string& Name, const Variant& KeyValues, Variant& Result,
                                       TpulLanguageId LanguageId, const std::string& ResultFields) {
  // Cleared first, so Result is empty when the name is unknown and false is returned.
  Result = Variant();
  for (const TLookup& L : FLookups)
    if (AnsiSameText(L.Name, Name)) {
      L.Handler(L.Name, KeyValues, ResultFields, LanguageId, Result);
      return true;
    }
  return false;
}

// ---- format functions and provider groups ---------------------------------------------------------

int TgarPrintManager::IndexOfPrintFormatFunction(const std::string& Name) const {
  for (size_t I = 0; I < FFormats.size(); ++I)
    if (AnsiSameText(FFormats[I].Name, Name)) return static_cast<int>(I);
  return -1;
}

// The index returned is a position, not a lasting handle: unregistering another function can
// change it.
int TgarPrintManager::RegisterPrintFormatFunction(const std::string& Name, const std::string& Category,
                                                  TgarPrintFormatProc Proc, const std::string& Description) {
  if (IndexOfPrintFormatFunction(Name) >= 0)
    throw EgarPrintError(Format("TgarPrintManager: Функция форматирования '%s' уже зарегистрирована", {Variant(Name)}));
  FFormats.push_back(TgarPrintFormat{Name, Category, Description, std::move(Proc)});
  return static_cast<int>(FFormats.size()) - 1;
}

void TgarPrintManager::UnregisterPrintFormatFunction(const std::string& Name) {
  const int I = IndexOfPrintFormatFunction(Name);
  if (I < 0) return;
  // The last entry fills the gap, so order is not kept. From A, B, C, removing A leaves C, B, and
  // C moves from index 2 to 0.
  FFormats[static_cast<size_t>(I)] = std::move(FFormats.back());
  FFormats.pop_back();
}

bool TgarPrintManager::CallPrintFormatFunction(const std::string& Name, const Variant& Value, const Variant& Format,
                                               TpulLanguageId FormatLanguageId, TpulLanguageId LanguageId,
                                               Variant& Result) {
  const int I = IndexOfPrintFormatFunction(Name);
  // Unlike CallPrintLookup, an unknown name leaves Result as the caller passed it.
  if (I < 0) return false;
  FFormats[static_cast<size_t>(I)].Proc(Value, Format, FormatLanguageId, LanguageId, Result);
  return true;
}

int TgarPrintManager::IndexOfPrintProviderGroup(const std::string& Name) const {
  for (size_t I = 0; I < FGroups.size(); ++I)
    if (AnsiSameText(FGroups[I].Name, Name)) return static_cast<int>(I);
  return -1;
}

// Names are unique without regard to case. Connection is kept as the pointer given and is not
// freed here.
int TgarPrintManager::RegisterPrintProviderGroup(const std::string& Name, void* Connection,
                                                 const std::string& ProviderPrefix) {
  if (IndexOfPrintProviderGroup(Name) >= 0)
    throw EgarPrintError(Format("TgarPrintManager: Группа провайдеров '%s' уже зарегистрирована", {Variant(Name)}));
  FGroups.push_back(TgarPrintProviderGroup{Name, Connection, ProviderPrefix});
  return static_cast<int>(FGroups.size()) - 1;
}

void TgarPrintManager::UnregisterPrintProviderGroup(const std::string& Name) {
  const int I = IndexOfPrintProviderGroup(Name);
  if (I < 0) return;
  // Fills the gap with the last group, as for format functions, so indexes obtained earlier may no
  // longer fit.
  FGroups[static_cast<size_t>(I)] = std::move(FGroups.back());
  FGroups.pop_back();
}

void TgarPrintManager::PrintProviderGroupByName(const std::string& Name, TgarPrintProviderGroup& Group) const {
  const int I = IndexOfPrintProviderGroup(Name);
  if (I < 0)
    throw EgarPrintError(Format("TgarPrintManager: Группа провайдеров '%s' не зарегистрирована", {Variant(Name)}));
  // The caller gets a copy, which later changes to the list do not affect; an unknown name raises
  // and leaves Group untouched.
  Group = FGroups[static_cast<size_t>(I)];
}
