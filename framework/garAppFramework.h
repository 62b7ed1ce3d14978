// The application item tree: what the program offers (suites and folders of views, executives
// that name the frame class of a view, documents that name the edit frame of a record, print
// categories, links and security objects), each item with the GUID under which the server
// grants privileges. Data modules declare their items in code (the declared structure: an
// item's declared parent and children); attaching them to the session's framework builds the
// resolved tree (tree parent and sorted tree children) that the desktop and the privilege
// checks walk.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "runtime/Variant.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVerInfo.h"

class TpulImageList;  // the visual side's image list; the tree only keeps pointers to lists

// Privilege bits of an item's ObjectID.
using TgarSecurityPrivileges = uint32_t;
constexpr TgarSecurityPrivileges spNone = 0, spView = 1, spEdit = 2, spAdd = 4, spDelete = 8, spPrint = 16,
                                 spDesign = 32, spEditBeforePrint = 64, spPrintManagement = 128;
// In a privilege table entry: add the item's default privileges to the entry's bits.
constexpr TgarSecurityPrivileges spAddDefaults = 0x80000000u;
constexpr TgarSecurityPrivileges spFullAccess = 0x7FFFFFFFu;

enum TgarApplicationDocumentAction : uint8_t { adaView, adaEdit, adaNew, adaCopy, adaDelete };
using TgarApplicationDocumentActions = uint8_t;  // bit = 1 << action, as the data frames' actions
constexpr TgarApplicationDocumentActions AdaBit(TgarApplicationDocumentAction A) {
  return TgarApplicationDocumentActions(1u << uint8_t(A));
}
constexpr TgarApplicationDocumentActions DefaultDocumentActions = 23;  // view, edit, new, delete

enum TgarApplicationDocumentDisplayMode : uint8_t { dmShow, dmShowModal, dmInplace };

class EgarAccessDenied : public Exception {
public:
  EgarAccessDenied() : Exception("Недостаточно привилегий для выполнения требуемой операции") {}
};

class EgarApplicationTreeError : public Exception {
public:
  using Exception::Exception;
};

class TgarApplicationItem;
class TgarApplicationTreeItem;
class TgarCustomApplicationFramework;
class TgarApplicationViewTree;

// ---- image adapters -------------------------------------------------------------------------------

// An item's own images: an index into its small (0) and large (1) image lists; a list that is not
// set is the declared parent's.
class TgarCustomImageAdapter {
public:
  explicit TgarCustomImageAdapter(TgarApplicationItem* Owner) : FOwner(Owner) {}
  virtual ~TgarCustomImageAdapter() = default;
  TgarApplicationItem* OwnerItem() const { return FOwner; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  // The list of Index (0 small, 1 large): the own one, else the one the declared parent's adapter
  // gives. Other indexes raise the image-list index error.
  TpulImageList* GetImages(int Index) const;
  virtual TpulImageList* OwnImages(int Index) const;
  virtual void SetImages(int Index, TpulImageList* List);
  // Stored only when it differs from what the adapter would inherit.
  bool IsImagesStored(int Index) const;
  // The list the declared ancestors' adapters give.
  TpulImageList* InheritedImages(int Index) const;

private:
  TgarApplicationItem* FOwner;
  int FImageIndex = -1;
  TpulImageList* FImages[2] = {nullptr, nullptr};
};

// The framework's common image lists, into which the items' lists are merged.
class TgarCustomApplicationFrameworkImageAdapter {
public:
  virtual ~TgarCustomApplicationFrameworkImageAdapter() = default;
  virtual TpulImageList* GetImageList(int Index) = 0;
  virtual int GetImageCount(int Index) = 0;
  virtual void AddImages(int Index, TpulImageList* ImageList) = 0;
};

[[noreturn]] void RaiseImageListIndexError();

// ---- items ------------------------------------------------------------------------------------------

class TgarApplicationItem : public TComponent {
public:
  explicit TgarApplicationItem(TComponent* Owner = nullptr);
  ~TgarApplicationItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  // The ObjectID as braced text (empty for the null GUID). Writing: empty text sets the null GUID,
  // "G" or "g" a new GUID, any other text is parsed.
  std::string ObjectID() const;
  void SetObjectID(const std::string& Text);
  const TGUID& ObjectGUID() const { return FObjectID; }
  void SetObjectGUID(const TGUID& Value) { FObjectID = Value; }
  bool IsSecurityObject() const { return FIsSecurityObject; }
  void SetIsSecurityObject(bool Value) { FIsSecurityObject = Value; }
  TgarSecurityPrivileges DefaultPrivileges() const { return FDefaultPrivileges; }
  void SetDefaultPrivileges(TgarSecurityPrivileges Value) { FDefaultPrivileges = Value; }

  // Declared structure (the nesting the data module gives).
  TgarApplicationItem* ParentItem() const { return FParent; }
  // Runs the parent rule, leaves the old parent and appends the item to the new one's children.
  void SetParentItem(TgarApplicationItem* Parent);
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TgarApplicationItem* Child(int Index) const;
  const std::vector<TgarApplicationItem*>& GetChildren() const { return FChildren; }
  // Moves a declared child to Order (clamped to the children's range).
  void SetChildOrder(TgarApplicationItem* Child, int Order);

  // Resolved tree.
  TgarCustomApplicationFramework* Framework() const { return FFramework; }
  TgarApplicationItem* TreeParent() const { return FTreeParent; }
  int GetTreeChildCount() const { return static_cast<int>(FTreeChildren.size()); }
  TgarApplicationItem* GetTreeChild(int Index) const;
  // This item, else a tree child (last to first), else the same search in each tree child.
  TgarApplicationItem* FindByObjectID(const TGUID& ID);
  void SetTreeParent(TgarApplicationItem* NewParent);

  // "'Caption'", else the name, else "<ClassName>".
  std::string GetDisplayName() const;
  // A tree child is a print category that grants printing or design.
  bool HasPrintRights() const;
  // Gives the item a print category of its own (same caption, description and ObjectID).
  void EnsurePrintCategory();

  virtual int GetDefaultImageIndex() const { return -1; }
  virtual std::string GetPrivilegeName(TgarSecurityPrivileges Privilege) const;
  virtual void TreeChanged() {}
  virtual void RegisterImages() {}
  // The class-level parent rule: may an item of this kind stand under Item.
  virtual bool AllowsParent(const TgarApplicationItem* Item) const;
  virtual bool SupportsPrivilege(TgarSecurityPrivileges Privilege) const;
  virtual void AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent);
  virtual void CheckGranted(TgarSecurityPrivileges Privileges) const;
  virtual bool IsGranted(TgarSecurityPrivileges Privileges) const;

  // Raised errors name the item: "Owner.Name: message" (the owner's class name without its first
  // letter; "[ClassName]" for an item without a name).
  std::string ErrorLocation() const;
  [[noreturn]] void RaiseItemError(const std::string& Message) const;

protected:
  void Notification(TComponent* Component, TOperation Operation) override;
  // The item's own privileges: the framework's table entry or the defaults.
  bool OwnGranted(TgarSecurityPrivileges Privileges) const;
  std::string BasePrivilegeName(TgarSecurityPrivileges Privilege) const;
  void InsertTreeChild(TgarApplicationItem* Child);
  void RemoveTreeChild(TgarApplicationItem* Child);
  // Sort order of two siblings in the resolved tree (negative: A first).
  static int CompareSiblings(const TgarApplicationItem* A, const TgarApplicationItem* B);

private:
  void DetachTreeChildren();
  std::string FCaption, FDescription;
  TGUID FObjectID{};
  bool FIsSecurityObject = false;
  TgarSecurityPrivileges FDefaultPrivileges = 0;
  TgarApplicationItem* FParent = nullptr;
  std::vector<TgarApplicationItem*> FChildren;
  TgarCustomApplicationFramework* FFramework = nullptr;
  TgarApplicationItem* FTreeParent = nullptr;
  std::vector<TgarApplicationItem*> FTreeChildren;
};

class TgarApplicationTreeItem : public TgarApplicationItem {
public:
  explicit TgarApplicationTreeItem(TComponent* Owner = nullptr);
  bool AllowsParent(const TgarApplicationItem* Item) const override;
  bool SupportsPrivilege(TgarSecurityPrivileges Privilege) const override;
};

class TgarApplicationSecurityObject : public TgarApplicationTreeItem {
public:
  explicit TgarApplicationSecurityObject(TComponent* Owner = nullptr);
  int GetDefaultImageIndex() const override { return 7; }
  bool IsGranted(TgarSecurityPrivileges Privileges) const override;
};

class TgarApplicationViewTreeItem : public TgarApplicationTreeItem {
public:
  explicit TgarApplicationViewTreeItem(TComponent* Owner = nullptr);
  ~TgarApplicationViewTreeItem() override;
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value) { FHidden = Value; }
  // The component's tag: a negative tag on an executive opens its menu group expanded.
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  // Created on first use by the nearest declared ancestor that is a view tree.
  TgarCustomImageAdapter* ImageAdapter();
  bool HasImageAdapter() const { return FImageAdapter != nullptr; }
  int ResolvedImageIndex() const { return FImageIndex; }
  int GetDefaultImageIndex() const override;
  // The kind's image when the item registered none.
  virtual int KindImageIndex() const { return -1; }
  void RegisterImages() override;
  bool AllowsParent(const TgarApplicationItem* Item) const override;
  bool IsGranted(TgarSecurityPrivileges Privileges) const override;

private:
  std::unique_ptr<TgarCustomImageAdapter> FImageAdapter;
  int FImageIndex = -1;
  bool FHidden = false;
  intptr_t FTag = 0;
};

class TgarApplicationFolder : public TgarApplicationViewTreeItem {
public:
  explicit TgarApplicationFolder(TComponent* Owner = nullptr);
  int KindImageIndex() const override { return 0; }
  bool AllowsParent(const TgarApplicationItem* Item) const override;
};

class TgarApplicationExecutive : public TgarApplicationViewTreeItem {
public:
  explicit TgarApplicationExecutive(TComponent* Owner = nullptr);
  // The registered class name of the view's frame.
  const std::string& ExecutiveFrame() const { return FExecutiveFrame; }
  void SetExecutiveFrame(const std::string& Value) { FExecutiveFrame = Value; }
  int KindImageIndex() const override { return 1; }
  bool AllowsParent(const TgarApplicationItem* Item) const override;
  void TreeChanged() override;

private:
  std::string FExecutiveFrame;
};

class TgarApplicationDocument : public TgarApplicationTreeItem {
public:
  explicit TgarApplicationDocument(TComponent* Owner = nullptr);
  // The registered class name of the document's edit frame.
  const std::string& EditFrame() const { return FEditFrame; }
  void SetEditFrame(const std::string& Value) { FEditFrame = Value; }
  TgarApplicationDocumentActions AllowedActions() const { return FAllowedActions; }
  void SetAllowedActions(TgarApplicationDocumentActions Value) { FAllowedActions = Value; }
  bool IsActionAllowed(TgarApplicationDocumentAction A) const { return (FAllowedActions & AdaBit(A)) != 0; }
  TgarApplicationDocumentDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TgarApplicationDocumentDisplayMode Value) { FDisplayMode = Value; }
  int GetDefaultImageIndex() const override { return 5; }
  std::string GetPrivilegeName(TgarSecurityPrivileges Privilege) const override;
  bool SupportsPrivilege(TgarSecurityPrivileges Privilege) const override;
  bool AllowsParent(const TgarApplicationItem* Item) const override;
  void TreeChanged() override;

private:
  std::string FEditFrame;
  TgarApplicationDocumentActions FAllowedActions = DefaultDocumentActions;
  TgarApplicationDocumentDisplayMode FDisplayMode = dmShowModal;
};

// A row kind inside a document (document lines).
class TgarApplicationSubDocument : public TgarApplicationDocument {
public:
  explicit TgarApplicationSubDocument(TComponent* Owner = nullptr) : TgarApplicationDocument(Owner) {}
  int GetDefaultImageIndex() const override { return 6; }
  bool AllowsParent(const TgarApplicationItem* Item) const override;
};

class TgarApplicationPrintCategory : public TgarApplicationTreeItem {
public:
  explicit TgarApplicationPrintCategory(TComponent* Owner = nullptr);
  int GetDefaultImageIndex() const override { return 8; }
  std::string GetPrivilegeName(TgarSecurityPrivileges Privilege) const override;
  bool SupportsPrivilege(TgarSecurityPrivileges Privilege) const override;
  bool AllowsParent(const TgarApplicationItem* Item) const override;
};

// Places another tree item (or its declared children) at the link's own position.
class TgarApplicationLink : public TgarApplicationItem {
public:
  explicit TgarApplicationLink(TComponent* Owner = nullptr) : TgarApplicationItem(Owner) {}
  TgarApplicationTreeItem* Link() const { return FLink; }
  void SetLink(TgarApplicationTreeItem* Value);
  bool LinkChildren() const { return FLinkChildren; }
  void SetLinkChildren(bool Value);
  bool Hidden() const { return FHidden; }
  void SetHidden(bool Value) { FHidden = Value; }
  bool AllowsParent(const TgarApplicationItem* Item) const override;
  void AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) override;
  bool IsGranted(TgarSecurityPrivileges Privileges) const override;

protected:
  void Notification(TComponent* Component, TOperation Operation) override;

private:
  void CheckLinkParents(TgarApplicationTreeItem* Target, bool Children) const;
  TgarApplicationTreeItem* FLink = nullptr;
  bool FLinkChildren = false;
  bool FHidden = false;
};

// One server subsystem a depended item needs, with an optional version range.
class TgarApplicationDependence {
public:
  explicit TgarApplicationDependence(class TgarApplicationDependedItem* Owner) : FOwner(Owner) {}
  const std::string& Subsystem() const { return FSubsystem; }
  // Rejects text that is not a GUID.
  void SetSubsystem(const std::string& Value);
  TpulPersistentVersion& MinVersion() { return FMinVersion; }
  TpulPersistentVersion& MaxVersion() { return FMaxVersion; }
  const TpulPersistentVersion& MinVersion() const { return FMinVersion; }
  const TpulPersistentVersion& MaxVersion() const { return FMaxVersion; }
  // The framework knows the subsystem and its version lies in the range.
  bool IsSupported(TgarCustomApplicationFramework* Framework) const;
  // The same, raising what is wrong.
  void Check(TgarCustomApplicationFramework* Framework) const;

private:
  TgarApplicationDependedItem* FOwner;
  std::string FSubsystem;
  TpulPersistentVersion FMinVersion, FMaxVersion;
};

// An item that may hang under an item of another data module and may need server subsystems.
class TgarApplicationDependedItem : public TgarApplicationItem {
public:
  explicit TgarApplicationDependedItem(TComponent* Owner = nullptr) : TgarApplicationItem(Owner) {}
  ~TgarApplicationDependedItem() override;
  int32_t Order() const { return FOrder; }
  void SetOrder(int32_t Value) { FOrder = Value; }
  TgarApplicationItem* DependOn() const { return FDependOn; }
  virtual void SetDependOn(TgarApplicationItem* Item);
  // The stored dependency text: a component of the same owner, or "Module.Component".
  const std::string& DesignDependency() const { return FDesignDependency; }
  void SetDesignDependency(const std::string& Text) { FDesignDependency = Text; }
  // Resolves the stored text (after loading); raises when it names no application item.
  void ResolveDesignDependency();
  std::vector<std::unique_ptr<TgarApplicationDependence>>& DependOnSubsystems() { return FDependOnSubsystems; }
  TgarApplicationDependence& AddDependence(const std::string& Subsystem);
  // Every subsystem entry is supported by Framework (or this item's framework).
  bool SubsystemsSupported(TgarCustomApplicationFramework* Framework) const;
  void AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) override;

protected:
  void Notification(TComponent* Component, TOperation Operation) override;

private:
  int32_t FOrder = 0;
  TgarApplicationItem* FDependOn = nullptr;
  std::string FDesignDependency;
  std::vector<std::unique_ptr<TgarApplicationDependence>> FDependOnSubsystems;
};

class TgarApplicationTree : public TgarApplicationDependedItem {
public:
  explicit TgarApplicationTree(TComponent* Owner = nullptr) : TgarApplicationDependedItem(Owner) {}
};

class TgarApplicationViewTree : public TgarApplicationTree {
public:
  explicit TgarApplicationViewTree(TComponent* Owner = nullptr) : TgarApplicationTree(Owner) {}
  ~TgarApplicationViewTree() override;
  TgarCustomImageAdapter* ImageAdapter();
  bool HasImageAdapter() const { return FImageAdapter != nullptr; }
  int ResolvedImageIndex() const { return FImageIndex; }
  void SetDependOn(TgarApplicationItem* Item) override;
  // Creates the image adapter of Item (this tree's, or a declared descendant's).
  virtual std::unique_ptr<TgarCustomImageAdapter> CreateImageAdapter(TgarApplicationItem* Item) = 0;
  bool IsGranted(TgarSecurityPrivileges Privileges) const override;
  bool SupportsPrivilege(TgarSecurityPrivileges Privilege) const override;

protected:
  // Hands the own adapter's images to the framework.
  void RegisterOwnImages();

private:
  std::unique_ptr<TgarCustomImageAdapter> FImageAdapter;
  int FImageIndex = -1;
};

// A module contributes its declared children under the item it depends on; it is no tree node.
class TgarCustomApplicationModule : public TgarApplicationViewTree {
public:
  explicit TgarCustomApplicationModule(TComponent* Owner = nullptr) : TgarApplicationViewTree(Owner) {}
  void AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) override;
  TgarCustomApplicationFramework* ModuleFramework() const { return FModuleFramework; }

protected:
  void Notification(TComponent* Component, TOperation Operation) override;

private:
  TgarCustomApplicationFramework* FModuleFramework = nullptr;
};

class TgarCustomApplicationSuite : public TgarApplicationViewTree {
public:
  explicit TgarCustomApplicationSuite(TComponent* Owner = nullptr);
  bool PublishVersion() const { return FPublishVersion; }
  void SetPublishVersion(bool Value) { FPublishVersion = Value; }
  int GetDefaultImageIndex() const override;
  void AttachToTree(TgarCustomApplicationFramework* Root, TgarApplicationItem* Parent) override;
  void RegisterImages() override;
  // The file whose version block the suite publishes (the program's by default).
  virtual std::string GetModuleFileName() const;

private:
  bool FPublishVersion = true;
};

// ---- the framework (root) -------------------------------------------------------------------------


// Resolves a server subsystem by its GUID text: its name and version (four 16-bit parts packed).
using TgarSubsystemResolver =
    std::function<bool(const std::string& SubsystemID, std::string& Name, uint64_t& Version)>;

class TgarCustomApplicationFramework : public TgarApplicationItem {
public:
  explicit TgarCustomApplicationFramework(TComponent* Owner = nullptr);
  ~TgarCustomApplicationFramework() override;

  bool FullAccess() const { return FFullAccess; }
  void SetFullAccess(bool Value) { FFullAccess = Value; }
  // The logged-in user's data (the session fills it after log-in).
  TGUID UserGUID{};
  Variant UserName;  // multi-language
  Variant UserData;  // multi-language description
  std::u16string ServerName, DatabaseName;

  void ClearPrivileges();
  void AddPrivileges(const TGUID& ObjectID, TgarSecurityPrivileges Privileges);
  // With full access all 31 low bits; else the table's entry (False when there is none).
  bool GetObjectPrivileges(const TGUID& ObjectID, TgarSecurityPrivileges& Privileges);

  // Resolvers are asked in registration order; Remove takes the one registered under Tag.
  void AddSubsystemResolver(const void* Tag, TgarSubsystemResolver Handler);
  void RemoveSubsystemResolver(const void* Tag);
  bool GetSubsystemInfo(const std::string& SubsystemID, std::string& Name, uint64_t& Version);
  bool ResolveName(const std::string& SubsystemID);

  // One record per suite with PublishVersion in Item's subtree.
  void GetPublishedVersions(TgarApplicationItem* Item, TpulApplicationVersionInfos& List);
  // The program's own version block (file description, file version, rights).
  void GetApplicationVersion(TpulApplicationVersionInfo& Info);
  static TpulApplicationVersionInfo ReadVersionInfo(const std::string& FileName);

  // The common image lists; created on first use by CreateFrameworkImageAdapter (may give none).
  TgarCustomApplicationFrameworkImageAdapter* ImageAdapter();
  virtual std::unique_ptr<TgarCustomApplicationFrameworkImageAdapter> CreateFrameworkImageAdapter() {
    return nullptr;
  }
  // Merges the adapter's lists into the common ones; the adapter's image index in the common
  // small list, -1 without images.
  int RegisterImageAdapter(TgarCustomImageAdapter* Adapter);

private:
  struct TPrivilege {
    TGUID ObjectID;
    TgarSecurityPrivileges Privileges;
  };
  struct TResolver {
    const void* Tag;
    TgarSubsystemResolver Handler;
  };
  struct TImageListMapEntry {
    TpulImageList* List;
    int FirstIndex;
  };
  bool FFullAccess = false;
  std::vector<TPrivilege> FPrivileges;
  bool FPrivilegesSorted = true;
  std::vector<TResolver> FResolvers;
  std::unique_ptr<TgarCustomApplicationFrameworkImageAdapter> FImageAdapter;
  bool FImageAdapterMade = false;
  std::vector<TImageListMapEntry> FImageListMap[2];
};

// HasPrivileges(Framework, ObjectID, Required, Default): the rule of IsGranted for an ObjectID
// that no item carries.
bool HasPrivileges(TgarCustomApplicationFramework* Framework, const TGUID& ObjectID, TgarSecurityPrivileges Required,
                   TgarSecurityPrivileges Default);

// The session's framework, through the accessor the client application installs.
using TgarApplicationFrameworkAccessor = std::function<TgarCustomApplicationFramework*()>;
void SetApplicationFrameworkAccessor(TgarApplicationFrameworkAccessor Accessor);
TgarCustomApplicationFramework* GetApplicationFramework();

// ---- documents a view may create ----------------------------------------------------------------

class TgarNewDocumentList {
public:
  TgarNewDocumentList() = default;
  TgarNewDocumentList(const TgarNewDocumentList&) = delete;
  TgarNewDocumentList& operator=(const TgarNewDocumentList&) = delete;

  TgarApplicationItem* OwnerItem() const { return FOwner; }
  // A new owner marks the list unresolved.
  void SetOwnerItem(TgarApplicationItem* Item);
  void Add(TgarApplicationDocument* Document);
  void Remove(TgarApplicationDocument* Document);
  void Clear();
  void Delete(int Index);
  bool Contains(const TgarApplicationDocument* Document) const;
  int GetCount();
  TgarApplicationDocument* GetDocument(int Index);
  // The stored ObjectID texts (what a form resource keeps under "Documents").
  std::vector<std::string> Texts() const;
  void SetTexts(const std::vector<std::string>& Texts);
  void Assign(const TgarNewDocumentList& Source);

  // The documents the owner offers: its declared documents that may be created, and those that
  // its links place.
  static std::vector<TgarApplicationDocument*> OfferedDocuments(TgarApplicationItem* Owner);

  // Fires after every change; frames clear Changed after they rebuilt their menus.
  std::function<void(TgarNewDocumentList* Sender)> OnChange;
  bool Changed() const { return FChanged; }
  void SetChanged(bool Value) { FChanged = Value; }

private:
  struct TEntry {
    std::string ID;
    TComponentPtr<TgarApplicationDocument> Document;
  };
  void Resolve();
  void DoChange();
  TComponentPtr<TgarApplicationItem> FOwner;
  std::vector<TEntry> FItems;
  bool FResolved = false;
  bool FChanged = false;
};
