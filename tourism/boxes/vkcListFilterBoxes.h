// Filter boxes of list parameter pages: frames that fill fields of a list's one-row parameter record
// (geography, partner groups, a partner) and narrow their own partner drop-downs to the partners
// that match what the user chose. The touragency boxes keep to agencies with a touragency contract
// (of one agency network when chosen), the corporate client box to partners with a corporate client
// contract, and all of them to the organisation of a linked organisation box.
//
// They change the parameter record only while it is being edited, set dependent editors as the
// user would, clear the choices that depend on a changed one, and show "(Все)" when empty.
//
//   TvkoTouragencyOwnerGeoGroupBox Box(Page);
//   Box.Bind(ParamsSource);   // TouragencyId, SubagencyId, TouragencyNetworkId, TouragencyGroupIds
//   Box.SetFilterValues("CountryId", "RegionId", "AreaId", "TownId", "");
//   Box.SetRootOrgLink(Org.IsRootOrgFilter(), [&] { return Org.GetOrgFilter(); });
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "controls/grid/garDBCtrls.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/select/garLookupTree.h"
#include "runtime/Variant.h"

class QLabel;
class TDataSet;
class TDataSource;
class TpulClientDataSet;
class IvkcOrgFilter;

GAR_DB_EDITOR(TvkcDBCheckTreeLookupEdit, TgarCheckTreeLookupEdit)

inline constexpr const char* vkcAllText = "(Все)";

// Drops the change handlers of every editor below Root: a box going away must not hear the values
// its editors lose when they are unbound.
void DetachEditorHandlers(QWidget* Root);
// The geography tree (by calcid) for a place editor, and a group tree over the named group lookup
// for a group editor, whose value is the packed list of the checked groups; the trees' items
// belong to Trees.
void SetGeographyTree(TgarTreeLookupEdit* Editor, TgarTreeRepository& Trees);
void SetGroupCheckTree(TvkcDBCheckTreeLookupEdit* Editor, TgarTreeRepository& Trees, const char* Lookup);
// The value of a check tree whose keys are ids: the checked ids packed four bytes each, as every id
// set of a list's parameters travels (Null when none), and back.
void PackedIdsOfKeys(const TgarCheckedKeyValues& Keys, Variant& Value);
void KeysOfPackedIds(const Variant& Value, TgarCheckedKeyValues& Keys);
// A document number list editor: numbers typed by comma, kept as a packed id list, shown by comma
// again; other text is refused with "Ввод нескольких номеров документов возможен через запятую".
void SetDocumentNumbersProperties(TgarButtonEditProperties* Properties);
// An editor takes a value as if the user had typed it, and posts it.
void SetEditValueAsUser(TgarCustomEdit* Editor, const Variant& Value);

// One partner choice with a private, filtered copy of the partner list.
class TvkcPartnerContractBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcPartnerContractBox(QWidget* Parent = nullptr);
  ~TvkcPartnerContractBox() override;
  QLabel* lPartnerId;
  TgarDBLookupComboBox* ePartnerId;
  // The partners the drop-down offers: a copy of the common partner lookup under the record
  // filter that the embedding box installs.
  TpulClientDataSet& dsPartner();
  void SetPartnerFilter(std::function<void(TDataSet* DataSet, bool& Accept)> Filter);
  Variant GetPartnerId() const;
  // The list is filtered afresh (the filter inputs changed, or a partner contract did).
  void ClosePartnerList();
  void AutoRefresh(const std::string& Tag);
  // How many times the list was filtered (each close counts once).
  int Refilters() const { return FRefilters; }

private:
  std::unique_ptr<TpulClientDataSet> FPartners;
  std::unique_ptr<TDataSource> FPartnerSource;
  std::function<void(TDataSet*, bool&)> FFilter;
  int FRefilters = 0;
};

class TvkcPartnerGeoGroupBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcPartnerGeoGroupBox(QWidget* Parent = nullptr);
  ~TvkcPartnerGeoGroupBox() override;

  QLabel *lLocation, *lGroup;
  TgarTreeLookupEdit* eLocation;
  TvkcDBCheckTreeLookupEdit* eGroupIds;
  TvkcPartnerContractBox* vkcPartnerBox;

  // Binds the editors to the parameter record (the partner to PartnerField, the groups to
  // GroupField).
  virtual void Bind(TDataSource* Source, const std::string& PartnerField = "TouragencyId",
                    const std::string& GroupField = "GroupIdList");
  // Where the geography goes: one calcid field (Location) or the four id fields.
  void SetFilterValues(const Variant& CountryField, const Variant& RegionField, const Variant& AreaField,
                       const Variant& TownField, const std::string& LocationField);
  void SetRootOrgLink(bool UseRootOrg, std::function<IvkcOrgFilter*()> Callback);
  IvkcOrgFilter* GetRootOrgFilter() const { return OrgFilterCallback ? OrgFilterCallback() : nullptr; }
  bool IsFilterEditing() const;
  // Empties an editor as if typed (False for a check box), only while the record is edited.
  void ClearEdit(TgarCustomEdit* Editor);
  // The chosen geography (a calcid, Null when none): the partner select dialog starts there.
  void GetSelectGeography(TgarCustomEdit* Editor, Variant& Value) const;

  virtual void FilterByLocation(TDataSet* DataSet, bool& Accept);
  virtual void FilterByGroups(TDataSet* DataSet, bool& Accept);
  virtual void FilterHook(TDataSet* DataSet, bool& Accept);
  virtual void ClearEdits();
  virtual void Reset();
  virtual void RefreshPartners();
  // Lays the rows out (labels above their editors) and answers the height.
  virtual int ArrangeControls();

  void eLocationEditing();
  void eLocationPropertiesEditValueChanged();
  void eGroupIdsPropertiesEditValueChanged();

  const std::string& LocationField() const { return FLocationField; }
  bool UseRootOrg() const { return FUseRootOrg; }

protected:
  void FilterPartner(TDataSet* DataSet, bool& Accept);
  void StoreLocation();
  // Rows laid out below Top; answers the next top.
  int PlaceRow(QLabel* Label, QWidget* Editor, int Top);
  void resizeEvent(QResizeEvent* Event) override;
  std::function<IvkcOrgFilter*()> OrgFilterCallback;
  Variant FTownField, FRegionField, FCountryField, FAreaField;
  std::string FLocationField;
  bool FUseRootOrg = false;
  TDataSource* FSource = nullptr;

private:
  std::unique_ptr<TgarTreeRepository> FTrees;
};

class TvkcCorporativeClientGeoGroupBox : public TvkcPartnerGeoGroupBox {
  Q_OBJECT
public:
  explicit TvkcCorporativeClientGeoGroupBox(QWidget* Parent = nullptr);
  void FilterHook(TDataSet* DataSet, bool& Accept) override;
};

class TvkoTouragencyGeoGroupBox : public TvkcPartnerGeoGroupBox {
  Q_OBJECT
public:
  explicit TvkoTouragencyGeoGroupBox(QWidget* Parent = nullptr);
  ~TvkoTouragencyGeoGroupBox() override;
  QLabel* lTouragencyNetworkId;
  TgarDBLookupComboBox* eTouragencyNetworkId;
  void Bind(TDataSource* Source, const std::string& PartnerField = "TouragencyId",
            const std::string& GroupField = "TouragencyGroupIds") override;
  void FilterHook(TDataSet* DataSet, bool& Accept) override;
  void ClearEdits() override;
  int ArrangeControls() override;
  Variant GetTouragencyValue() const;
  virtual void eTouragencyNetworkIdPropertiesEditValueChanged();
};

class TvkoTouragencyRatingGeoGroupBox : public TvkoTouragencyGeoGroupBox {
  Q_OBJECT
public:
  explicit TvkoTouragencyRatingGeoGroupBox(QWidget* Parent = nullptr);
  QLabel* lTIN;
  TgarDBTextEdit* eTIN;
  TgarDBCheckBox* cbOnlyCurrentTouragencyNetwork;
  void Bind(TDataSource* Source, const std::string& PartnerField = "TouragencyId",
            const std::string& GroupField = "TouragencyGroupIds") override;
  void ClearEdits() override;
  int ArrangeControls() override;
  void eTouragencyNetworkIdPropertiesEditValueChanged() override;
};

class TvkoTouragencyOwnerGeoGroupBox : public TvkoTouragencyGeoGroupBox {
  Q_OBJECT
public:
  explicit TvkoTouragencyOwnerGeoGroupBox(QWidget* Parent = nullptr);
  TvkcPartnerContractBox* vkcSubagencyBox;
  // The geography is emptied when the agency changes (set by hosting views).
  bool ClearLocationOnOwnerChange = false;
  void Bind(TDataSource* Source, const std::string& PartnerField = "TouragencyId",
            const std::string& GroupField = "TouragencyGroupIds") override;
  Variant GetSubagencyValue() const;
  virtual void FilterSubagency(TDataSet* DataSet, bool& Accept);
  void Reset() override;
  void RefreshPartners() override;
  int ArrangeControls() override;
  void eTouragencyNetworkIdPropertiesEditValueChanged() override;
  void vkcPartnerBoxePartnerIdPropertiesEditValueChanged();
  // The subagency changed (the customer filter box listens).
  std::function<void()> OnSubagencyChanged;
  std::function<void()> OnNetworkChanged;
};
