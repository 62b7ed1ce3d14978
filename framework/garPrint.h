// Print forms kept by the server's print store, sorted into print categories and folders: the
// client's model of that store (a print tree per application item), the storage hooks through
// which the tree reads and changes the store, the print technologies that print and design
// forms of their kind, and the print manager: the registry of technologies, of the datasets and
// lookups that views offer to print forms, of format functions and provider groups. Templates
// are cached on disk by template GUID and version.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"

class TpulImageList;
class TDataSet;
class TComponent;
class TgarApplicationItem;
class TgarApplicationPrintCategory;
class TgarPrintRoot;
class TgarPrintCategory;
class TgarPrintFolder;
class TgarPrintForm;
class TgarPrintTech;
class TgarPrintManager;

class EgarPrintError : public Exception {
public:
  using Exception::Exception;
};

// ---- the print tree -------------------------------------------------------------------------------

class TgarPrintItem {
public:
  TgarPrintItem() = default;
  virtual ~TgarPrintItem();
  TgarPrintItem(const TgarPrintItem&) = delete;
  TgarPrintItem& operator=(const TgarPrintItem&) = delete;

  TgarPrintItem* Parent() const { return FParent; }
  virtual std::string GetName() const = 0;
  virtual std::string GetHint() const = 0;
  virtual int GetImageIndex() const = 0;
  int GetCount() const { return static_cast<int>(FChildren.size()); }
  TgarPrintItem* GetItem(int Index) const;
  TgarPrintCategory* GetCategory();
  TgarPrintRoot* GetRoot();
  bool HasForms() const;
  void AddChild(std::unique_ptr<TgarPrintItem> Item);
  // Removes and frees the child.
  void RemoveChild(TgarPrintItem* Item);

protected:
  TgarPrintItem* FParent = nullptr;
  std::vector<std::unique_ptr<TgarPrintItem>> FChildren;
};

// The nearest category above the item, starting at its parent.
TgarPrintCategory* FindFirstPrintCategory(TgarPrintItem* Item);

// Folders and categories (the items that hold other items).
class IgarPrintContainer {
public:
  virtual int GetContainerCount() = 0;
  virtual TgarPrintItem* GetContainerItem(int Index) = 0;
  virtual IgarPrintContainer* GetParentContainer() = 0;
  virtual TgarPrintFolder* CreateFolder(const Variant& Name) = 0;
  virtual TgarPrintForm* CreateForm(TgarPrintTech* Tech, const Variant& Name, const Variant& Template) = 0;
  virtual bool ContainerHasForms() = 0;

protected:
  ~IgarPrintContainer() = default;
};

// An item kept in the store: its key and multi-language name.
class TgarPrintStoredItem : public TgarPrintItem {
public:
  int32_t Id = 0;
  Variant Name;  // multi-language
  std::string GetName() const override;
  std::string GetHint() const override;
  virtual std::string GetKindName() const = 0;
  virtual void Assign(const TgarPrintStoredItem& Source);
  // 0 saved, 1 the store refused the lock, 2 the store refused the change, 3 no update hook.
  virtual int Save(const Variant& NewName) = 0;
  // Removes the item from the store and, on success, from the tree (the item is freed).
  virtual bool Delete() = 0;
};

class TgarPrintFolder : public TgarPrintStoredItem, public IgarPrintContainer {
public:
  int GetImageIndex() const override { return 2; }
  std::string GetKindName() const override { return "Папка"; }
  int Save(const Variant& NewName) override;
  bool Delete() override;
  int GetContainerCount() override { return GetCount(); }
  TgarPrintItem* GetContainerItem(int Index) override { return GetItem(Index); }
  IgarPrintContainer* GetParentContainer() override;
  TgarPrintFolder* CreateFolder(const Variant& Name) override;
  TgarPrintForm* CreateForm(TgarPrintTech* Tech, const Variant& Name, const Variant& Template) override;
  bool ContainerHasForms() override { return HasForms(); }
};

using TgarPrintFormListener = std::function<void(TgarPrintForm* Form)>;

class TgarPrintForm : public TgarPrintStoredItem {
public:
  bool Visible = false;
  TgarPrintTech* Tech = nullptr;
  TGUID TemplateGUID{};
  int32_t TemplateVersion = 0;
  TDateTime ModifiedAt = 0;
  std::u16string ModifiedBy;
  bool Flag = false;
  bool IsDefault = false;
  int GetImageIndex() const override;
  std::string GetKindName() const override { return "Печатная форма"; }
  void Assign(const TgarPrintStoredItem& Source) override;
  int Save(const Variant& NewName) override;
  bool Delete() override;
  // From the file cache, else from the store (then cached); Unassigned without the hook.
  Variant GetTemplate();
  // Listeners (by tag) are told in reverse order when the form is deleted.
  void AddDeleteListener(const void* Tag, TgarPrintFormListener Listener);
  void RemoveDeleteListener(const void* Tag);
  void NotifyDeleted();

private:
  struct TListener {
    const void* Tag;
    TgarPrintFormListener Call;
  };
  std::vector<TListener> FDeleteListeners;
};

class TgarPrintCategory : public TgarPrintItem, public IgarPrintContainer {
public:
  explicit TgarPrintCategory(TgarApplicationPrintCategory* Item) : FApplicationItem(Item) {}
  TgarApplicationPrintCategory* ApplicationItem() const { return FApplicationItem; }
  std::string GetName() const override;
  std::string GetHint() const override;
  int GetImageIndex() const override { return 1; }
  TGUID CategoryGUID() const;
  int GetContainerCount() override { return GetCount(); }
  TgarPrintItem* GetContainerItem(int Index) override { return GetItem(Index); }
  IgarPrintContainer* GetParentContainer() override { return nullptr; }
  TgarPrintFolder* CreateFolder(const Variant& Name) override;
  TgarPrintForm* CreateForm(TgarPrintTech* Tech, const Variant& Name, const Variant& Template) override;
  bool ContainerHasForms() override { return HasForms(); }

private:
  TgarApplicationPrintCategory* FApplicationItem;
};

class TgarPrintRoot : public TgarPrintItem {
public:
  TgarPrintRoot();
  // The data language when the root was made; stored items show their names in it.
  TpulLanguageId Language = 0;
  std::string GetName() const override { return "Печать"; }
  std::string GetHint() const override { return "Печать"; }
  int GetImageIndex() const override { return 0; }
  TgarPrintCategory* GetCategoryByIndex(int Index) const;
  TgarPrintCategory* FindCategory(const TGUID& GUID) const;
  TgarPrintCategory* CategoryByGUID(const TGUID& GUID) const;
  TgarPrintFolder* FindFolderById(int32_t Id) const;
  TgarPrintFolder* FolderById(int32_t Id) const;
  TgarPrintForm* FindFormById(int32_t Id) const;
};

// ---- technologies ---------------------------------------------------------------------------------

class TgarPrintTech {
public:
  // Registers with the manager.
  TgarPrintTech();
  virtual ~TgarPrintTech();
  TgarPrintTech(const TgarPrintTech&) = delete;
  TgarPrintTech& operator=(const TgarPrintTech&) = delete;

  // Index in the manager's image list (assigned when the manager has one).
  mutable int ImageIndex = -1;
  mutable TpulImageList* ImageList = nullptr;
  int EffectiveImageIndex() const;

  virtual TGUID GetTechGUID() const = 0;
  virtual std::string GetTechName() const = 0;
  virtual int GetImageIndex() const = 0;
  virtual TpulImageList* GetImageList() const;
  virtual void DataSetAdded(TDataSet* DataSet, bool Flag) {
    (void)DataSet;
    (void)Flag;
  }
  virtual void DataSetRemoved(TDataSet* DataSet) { (void)DataSet; }
  virtual void LookupAdded(const std::string& Name, const std::string& Category, const std::string& Description) {
    (void)Name, (void)Category, (void)Description;
  }
  virtual void LookupRemoved(const std::string& Name) { (void)Name; }
  // Whether the technology offers design entries in print menus.
  virtual bool CanDesign() const = 0;
  virtual void Design(TgarPrintRoot* Root, TgarPrintItem* Item) = 0;
  // Edits one form (edit before printing).
  virtual void EditForm(TgarPrintForm* Form) { (void)Form; }
  virtual void Print(const std::vector<TgarPrintForm*>& Forms, bool Preview);
  virtual bool Export(const std::vector<TgarPrintForm*>& Forms, const std::string& Filter, std::ostream& Stream);

protected:
  // An empty list, or a form of another technology, raises.
  void CheckForms(const std::vector<TgarPrintForm*>& Forms) const;
};

// The placeholder for forms of a kind no registered technology handles.
class TgarPrintUnknownTech : public TgarPrintTech {
public:
  explicit TgarPrintUnknownTech(const TGUID& GUID) : FGUID(GUID) {}
  TGUID GetTechGUID() const override { return FGUID; }
  std::string GetTechName() const override { return GUIDToBracedString(FGUID); }
  int GetImageIndex() const override { return 5; }
  bool CanDesign() const override { return true; }
  void Design(TgarPrintRoot* Root, TgarPrintItem* Item) override;
  void Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) override;

private:
  [[noreturn]] void RaiseUnregistered() const;
  TGUID FGUID;
};

// ---- storage hooks --------------------------------------------------------------------------------

struct TgarPrintStorageHooks {
  std::function<void(TgarPrintRoot* Root, bool Flag)> LoadPrintTree;
  // Lock is empty when refused.
  std::function<void(int32_t FolderId, const std::string& Name, bool WithContents, Variant& Lock)> LockPrintFolder;
  std::function<void(int32_t FormId, const std::string& Name, Variant& Lock)> LockPrintForm;
  std::function<void(const Variant& Lock)> ReleasePrintLock;
  std::function<void(int32_t FormId, bool Locked, Variant& Template)> LoadPrintFormTemplate;
  std::function<int32_t(const TGUID& CategoryGUID, int32_t ParentFolderId, const Variant& Name)> CreatePrintFolder;
  std::function<bool(int32_t FolderId, const Variant& NewName)> UpdatePrintFolder;
  std::function<bool(int32_t FormId, const Variant& NewName)> UpdatePrintForm;
  std::function<void(int32_t FolderId)> DeletePrintFolder;
  std::function<void(int32_t FormId)> DeletePrintForm;
  std::function<int32_t(const TGUID& CategoryGUID, const TGUID& TechGUID, int32_t ParentFolderId, const Variant& Name,
                        const Variant& Template, TGUID& TemplateGUID, int32_t& TemplateVersion, TDateTime& ModifiedAt,
                        std::u16string& ModifiedBy)>
      CreatePrintForm;
};
TgarPrintStorageHooks& PrintStorageHooks();

// A lookup served to print forms: (key values, result fields, language) -> result.
using TgarPrintLookupHandler =
    std::function<void(const std::string& Name, const Variant& KeyValues, const std::string& ResultFields,
                       TpulLanguageId LanguageId, Variant& Result)>;
// The handlers of lookups served by a dataset (plain and multi-language).
using TgarDataSetLookupProc = std::function<void(TDataSet* DataSet, const std::string& Name, const Variant& KeyValues,
                                                 const std::string& ResultFields, TpulLanguageId LanguageId,
                                                 Variant& Result)>;
TgarDataSetLookupProc& DataSetLookupProc();
TgarDataSetLookupProc& MLDataSetLookupProc();

struct TgarPrintLookupDesc {
  std::string Name, Category, Description;
};

using TgarPrintFormatProc = std::function<void(const Variant& Value, const Variant& Format,
                                               TpulLanguageId FormatLanguageId, TpulLanguageId LanguageId,
                                               Variant& Result)>;
struct TgarPrintFormat {
  std::string Name, Category, Description;
  TgarPrintFormatProc Proc;
};

struct TgarPrintProviderGroup {
  std::string Name;
  void* Connection = nullptr;  // the child connection whose server module serves the providers
  std::string ProviderPrefix;
};

// Adds the extra datasets a dataset brings along (nested details); appends DataSet itself too.
using TgarDataSetExpander = std::function<void(TComponent* Container, TDataSet* DataSet, std::vector<TDataSet*>& List)>;

// ---- the print manager ----------------------------------------------------------------------------

class TgarPrintManager {
public:
  TgarPrintManager();
  ~TgarPrintManager();
  TgarPrintManager(const TgarPrintManager&) = delete;
  TgarPrintManager& operator=(const TgarPrintManager&) = delete;

  // A new root with one category per print category under Item, filled by the store's loader.
  std::unique_ptr<TgarPrintRoot> BuildPrintTree(TgarApplicationItem* Item);
  std::unique_ptr<TgarPrintRoot> CreateRoot();
  void AddStoredFolder(TgarPrintRoot* Root, int32_t Id, int32_t ParentFolderId, const TGUID& CategoryGUID,
                       const Variant& Name);
  void AddStoredForm(TgarPrintRoot* Root, int32_t Id, int32_t ParentFolderId, const TGUID& CategoryGUID,
                     const Variant& Name, bool Visible, const TGUID& TechGUID, const TGUID& TemplateGUID,
                     int32_t TemplateVersion, TDateTime ModifiedAt, const std::u16string& ModifiedBy, bool Flag,
                     bool IsDefault);
  // The shared category of report templates (loaded once per process).
  TgarPrintCategory* GetReportTemplatesCategory();

  void AddTech(TgarPrintTech* Tech);
  void RemoveTech(TgarPrintTech* Tech);
  int GetTechCount() const { return static_cast<int>(FTechs.size()); }
  TgarPrintTech* GetTech(int Index) const { return FTechs[static_cast<size_t>(Index)]; }
  TgarPrintTech* FindTech(const TGUID& GUID) const;
  // Some registered technology is not a placeholder.
  bool HasRealTech() const;
  // The print images (set by the visual side); none by default.
  TpulImageList* GetPrintImageList() const { return FPrintImages; }
  void SetPrintImageList(TpulImageList* List) { FPrintImages = List; }
  // How the visual side copies a technology's own image into the print images (returns its index).
  std::function<int(TpulImageList* Target, TpulImageList* Source, int Index)> CopyImage;
  // Gives the technology its index in the print images.
  void AssignTechImages(const TgarPrintTech* Tech);

  void AddPrintDataSet(TDataSet* DataSet, bool Flag);
  void RemovePrintDataSet(TDataSet* DataSet);
  int GetPrintDataSetCount() const { return static_cast<int>(FDataSets.size()); }
  TDataSet* GetPrintDataSet(int Index) const { return FDataSets[static_cast<size_t>(Index)].DataSet; }
  // Expanders by dataset class test (a class before the classes it inherits from).
  void RegisterDataSetExpander(const std::string& ClassName, std::function<bool(TDataSet*)> IsOfClass,
                               std::function<bool(const std::string& Other)> InheritsFrom, TgarDataSetExpander Routine,
                               const void* Tag);
  void UnregisterDataSetExpander(const void* Tag);

  void AddPrintLookupProc(const std::string& Name, const std::string& Category, TgarPrintLookupHandler Handler,
                          const void* Tag, const std::string& Description);
  void AddPrintLookupDataSet(const std::string& Name, const std::string& Category, TDataSet* DataSet,
                             bool MultiLanguage, const std::string& Description);
  void RemovePrintLookupProc(const void* Tag);
  void RemovePrintLookupDataSet(TDataSet* DataSet);
  int GetPrintLookupCount() const { return static_cast<int>(FLookups.size()); }
  void GetPrintLookup(int Index, TgarPrintLookupDesc& Desc) const;
  bool CallPrintLookup(const std::string& Name, const Variant& KeyValues, Variant& Result, TpulLanguageId LanguageId,
                       const std::string& ResultFields);

  int RegisterPrintFormatFunction(const std::string& Name, const std::string& Category, TgarPrintFormatProc Proc,
                                  const std::string& Description);
  void UnregisterPrintFormatFunction(const std::string& Name);
  int GetPrintFormatFunctionCount() const { return static_cast<int>(FFormats.size()); }
  void GetPrintFormatFunction(int Index, TgarPrintFormat& Format) const { Format = FFormats[static_cast<size_t>(Index)]; }
  int IndexOfPrintFormatFunction(const std::string& Name) const;
  bool CallPrintFormatFunction(const std::string& Name, const Variant& Value, const Variant& Format,
                               TpulLanguageId FormatLanguageId, TpulLanguageId LanguageId, Variant& Result);

  int RegisterPrintProviderGroup(const std::string& Name, void* Connection, const std::string& ProviderPrefix);
  void UnregisterPrintProviderGroup(const std::string& Name);
  int GetPrintProviderGroupCount() const { return static_cast<int>(FGroups.size()); }
  void GetPrintProviderGroup(int Index, TgarPrintProviderGroup& Group) const { Group = FGroups[static_cast<size_t>(Index)]; }
  int IndexOfPrintProviderGroup(const std::string& Name) const;
  void PrintProviderGroupByName(const std::string& Name, TgarPrintProviderGroup& Group) const;

  // Told when a dataset is freed (the client datasets call it from their destructor hook).
  void DataSetFreed(TDataSet* DataSet);

private:
  struct TOffered {
    TDataSet* DataSet;
    TDataSet* Tag;  // the dataset an extra dataset was made for (nullptr for offered ones)
    std::unique_ptr<TDataSet> Owned;
  };
  struct TLookup {
    std::string Name, Category, Description;
    TgarPrintLookupHandler Handler;
    const void* Tag;
    TDataSet* DataSet;
  };
  struct TExpander {
    std::string ClassName;
    std::function<bool(TDataSet*)> IsOfClass;
    std::function<bool(const std::string&)> InheritsFrom;
    TgarDataSetExpander Routine;
    const void* Tag;
  };
  void RemoveLookupAt(size_t Index);
  std::vector<TgarPrintTech*> FTechs;
  std::vector<std::unique_ptr<TgarPrintUnknownTech>> FUnknownTechs;
  std::vector<TOffered> FDataSets;
  std::vector<TLookup> FLookups;  // sorted by name, case-insensitive
  std::vector<TExpander> FExpanders;
  std::vector<TgarPrintFormat> FFormats;
  std::vector<TgarPrintProviderGroup> FGroups;
  std::unique_ptr<TgarApplicationPrintCategory> FTemplatesCategoryItem;
  std::unique_ptr<TgarPrintRoot> FTemplatesRoot;
  TpulImageList* FPrintImages = nullptr;
  std::unique_ptr<TComponent> FContainer;
};

// The process's print manager (made on first use; FinalizePrintManager frees it).
TgarPrintManager& PrintManager();
bool PrintManagerExists();
void FinalizePrintManager();
