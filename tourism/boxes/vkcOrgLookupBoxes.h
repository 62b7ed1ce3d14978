// Organisation lookup boxes: a parameter page chooses the organisation whose documents and partners
// it lists. The box keeps the lookup editors that depend on it (partner, customer) consistent: it
// narrows their drop-downs to records of the chosen organisation, asks before a record of another
// main organisation is chosen, clears them when the organisation changes, and offers the chosen
// organisation to contract searches as a filter (IvkcOrgFilter).
//
//   TvkcRootOrgLookupBox Org(Page);
//   Org.eRootOrgId->DataBinding()->SetDataSource(Params);  // field RootOrgId
//   Org.Init(eTouragencyNetworkId, &Networks, "", false);
//   Contracts.FindTouragencyContract(Id, 0, Null, false, Org.IsRootOrgFilter(), Org.GetOrgFilter(), Null);
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/common/vkcCommonClientIntf.h"

class QLabel;
class TDataSet;
class TDataSource;
class TgarCustomEdit;
class TgarCustomLookupComboBox;
class TgarDBEditDataBinding;
class TgarDBLookupComboBox;
class TgarGridDBDataController;
struct TgarContentStyle;
class TpulClientDataSet;
class TvkcOrgLookupBox;

// The organisation tree (Id, ParentId, RootOrgId) as an array indexed by Id - MinId.
class TvkcOrgTreeCache {
public:
  struct TNode {
    int32_t Id = 0, ParentId = 0, RootOrgId = 0;
  };
  // Needs the fields Id, ParentId and RootOrgId and a record; Ids spanning more than 65535 leave
  // the cache empty and not loaded.
  void Build(TDataSet& DataSet);
  // OrgId is AncestorId or lies below it. Ends at a root, at an Id outside the cache and at a
  // cycle (which a tree from the server does not have).
  bool IsDescendant(const Variant& OrgId, int32_t AncestorId) const;
  void Clear();
  bool Loaded() const { return FLoaded; }
  int32_t Count() const { return int32_t(FNodes.size()); }
  int32_t MinId() const { return FMinId; }
  const TNode* Node(int32_t Id) const;

private:
  bool FLoaded = false;
  std::vector<TNode> FNodes;
  int32_t FMinId = 0;
};

// The link between a box and one dependent lookup editor: its drop-down offers only the records of
// the chosen organisation (the editor's drop-down list becomes a filtered copy of its own), and a
// record of another main organisation is confirmed before it is taken.
class TvkcOrgDependedControl {
public:
  // The main organisation of a listed record Id (callback mode).
  using TRootOrgCallback =
      std::function<void(TgarCustomEdit* Edit, TvkcOrgLookupBox* Box, Variant& RootOrgId, bool& Flag, const Variant& Id)>;
  TvkcOrgDependedControl(TvkcOrgLookupBox* Box, TgarDBLookupComboBox* Edit, TDataSet* OrgSource,
                         const std::string& FieldName, bool NoFilter, TRootOrgCallback Callback);
  ~TvkcOrgDependedControl();
  TvkcOrgDependedControl(const TvkcOrgDependedControl&) = delete;
  TvkcOrgDependedControl& operator=(const TvkcOrgDependedControl&) = delete;

  TgarDBLookupComboBox* Edit() const { return FEdit; }
  // Whether the list record (the dataset positioned on it) passes the box's organisation.
  bool FilterRecord(TDataSet& List);
  // The main organisation of a record Id (Null when unknown).
  Variant RootOrgOf(const Variant& Id);
  // A drop-down row of another main organisation than the employee's is drawn in the foreign style
  // (when the records' main organisations are known: an org source with RootOrgId, or a callback).
  const TgarContentStyle* RowStyle(const TgarGridDBDataController* Controller, int Record);
  // The drop-down list is filtered again (after the organisation changed).
  void Refilter();
  // The offered records (the filtered copy).
  TpulClientDataSet* DropDownList() const { return FList.get(); }
  bool CallbackMode() const { return bool(FCallback); }
  // The editor is gone (nothing is given back to it).
  void Detach() { FEdit = nullptr; }

private:
  void Initialise();
  bool OrgOfRecord(TDataSet& List, Variant& OrgId, Variant& MinRange, Variant& MaxRange);
  void ValueChanged(TgarCustomEdit* Sender);
  TvkcOrgLookupBox* FBox;
  TgarDBLookupComboBox* FEdit;
  TDataSet* FOrgSource;
  std::string FFieldName;
  bool FNoFilter, FInitialised = false;
  bool FLookupThroughSource = false, FHasRange = false, FHasRootOrgId = false, FHasOrgField = false;
  TRootOrgCallback FCallback;
  std::function<void(TgarCustomEdit*)> FPrevChanged;
  std::function<const TgarContentStyle*(const TgarGridDBDataController*, int)> FPrevStyle;
  TDataSource* FPrevDropDown = nullptr;
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FListSource;
  Variant FPrevValue = Variant::Null();
};

inline constexpr const char* vkcForeignCustomerQuestion =
    "Выбранный покупатель заключил договор с другой главной организацией. Хотите продолжить работу с документами "
    "данного покупателя?";

class TvkcOrgLookupBox : public QWidget, public IvkcOrgFilter {
  Q_OBJECT
public:
  explicit TvkcOrgLookupBox(QWidget* Parent = nullptr);
  ~TvkcOrgLookupBox() override;

  // Adds a dependent editor whose records' organisations are read from OrgSource (or from the
  // listed records themselves) in FieldName (the default field name when empty). Nothing unless
  // the box and its organisation editor are shown (not hidden) and Edit is given.
  void Init(TgarDBLookupComboBox* Edit, TDataSet* OrgSource, const std::string& FieldName, bool NoFilter);
  void InitWithCallback(TgarDBLookupComboBox* Edit, bool NoFilter, const std::string& FieldName,
                        TvkcOrgDependedControl::TRootOrgCallback Callback);
  Variant GetOrgId() const;
  // The box as a filter (nullptr for no box).
  static IvkcOrgFilter* GetOrgFilter(TvkcOrgLookupBox* Box) { return Box; }
  IvkcOrgFilter* GetOrgFilter() { return this; }
  // True while no organisation is chosen; else IsOrgAllowed.
  bool IsOrgAccepted(const Variant& OrgId);
  bool ContainsOrg(const Variant& OrgId) override { return IsOrgAccepted(OrgId); }
  virtual bool IsOrgAllowed(const Variant& OrgId);
  // Every dependent editor is emptied as if the user had, and posted.
  void ClearDependents();
  virtual void Changed();
  virtual bool IsRootOrgFilter() { return false; }
  virtual std::string GetDefaultFieldName() { return "OrgId"; }
  virtual TgarCustomEdit* GetOrgEdit() = 0;
  const TvkcOrgTreeCache& TreeCache() const { return FTreeCache; }
  const std::vector<std::unique_ptr<TvkcOrgDependedControl>>& Dependents() const { return FDependents; }

  // Called (Sender: the box, or the editor that changed the rule) when the organisation changes.
  std::function<void(QObject* Sender)> OnChange;

protected:
  // Takes over the organisation editor's value-changed handler (call once the editor exists).
  virtual void HookOrgEdit();
  virtual void UnhookOrgEdit();
  // The parameter record behind the organisation editor is being edited.
  bool HostEditing();
  void OrgEditValueChanged(TgarCustomEdit* Sender);
  void DropDependent(TvkcOrgDependedControl* Control);
  TvkcOrgTreeCache FTreeCache;

private:
  friend class TvkcOrgDependedControl;
  std::vector<std::unique_ptr<TvkcOrgDependedControl>> FDependents;
  std::function<void(TgarCustomEdit*)> FPrevOrgChanged;
  Variant FPrevOrg = Variant::Null();
  bool FRestoring = false;
};

// Chooses a main organisation ("Главная организация:"); read-only for a user who may not work with
// documents of other main organisations.
class TvkcRootOrgLookupBox : public TvkcOrgLookupBox {
  Q_OBJECT
public:
  explicit TvkcRootOrgLookupBox(QWidget* Parent = nullptr);
  ~TvkcRootOrgLookupBox() override;
  QLabel* lRootOrg;
  // The user interface's editor of the main organisations (RootOrgEditorHook), else a plain lookup
  // of them; data-aware either way.
  TgarCustomLookupComboBox* eRootOrgId;
  TgarDBEditDataBinding* RootOrgBinding() const;
  TgarCustomEdit* GetOrgEdit() override;
  bool IsRootOrgFilter() override { return true; }
  std::string GetDefaultFieldName() override { return "RootOrgId"; }
  // Lays the rows out (label above its editor) and answers the box's height.
  virtual int ArrangeControls();

protected:
  void HookOrgEdit() override;
  void resizeEvent(QResizeEvent* Event) override;
};

// The main organisation box's editor as the user interface makes it (the tourism repository's
// main organisation item, whose drop-down greys other main organisations and which asks before one
// is taken); it must be data-aware. Unset, or answering nullptr: the box's plain lookup.
using TvkcRootOrgEditorHook = std::function<TgarCustomLookupComboBox*(QWidget* Parent)>;
TvkcRootOrgEditorHook& RootOrgEditorHook();

// The editor's new value comes from the user (typed, picked, or set as the user would), not from
// its record: its handlers run before a bound field takes the value.
bool IsUserChange(TgarCustomEdit* Editor);

// The employee's main organisation and whether the user may see every organisation.
Variant VkcUserRootOrgId();
bool VkcCanAccessFullOrgList();

// The question asked when an organisation of another main organisation is chosen.
inline constexpr const char* vkcOtherRootOrgQuestion =
    "Вы не являйтесь сотрудником выбранной организации. Хотите продолжить работу с документами другой главной "
    "организации?";

// Whether a main organisation is known and another than the employee's (whose is known too).
bool VkcIsOtherRootOrg(const Variant& RootOrgId);

// Whether an organisation with that main organisation may be taken: it is the employee's, or the
// user agrees to work with another main organisation's documents (vkcOtherRootOrgQuestion).
bool VkcConfirmRootOrg(const Variant& RootOrgId);
