// Customer filters of order book lists, customer ratings and payment lists: the customer type with
// one page per type (a touragency with its network and subagency, a corporate client, a private
// person), the organisation that took the order (a main organisation, or any organisation of the
// tree with or without its subsidiaries), and how and by whom the order was placed. Every editor
// writes a field of the host's one-row parameter record while the user changes the filter;
// changing the customer type clears the other pages' choices.
//
//   TvkoOrderBookCustomerParamExtEditBox Box(Page);
//   Box.Bind(ParamsSource);
//   Box.SetFieldNames({"TouragencyCountryId", ..., "PersonTownId", ""});
#pragma once

#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "controls/grid/garDBCtrls.h"
#include "controls/select/garLookupTree.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"

class QLabel;
class QStackedWidget;
class TDataSource;

// {AC20FD8F-D632-4809-BE61-889CEFEDA36B}: whether organisations below the chosen one count too.
class IvkcIncludeChildOrgs {
public:
  virtual ~IvkcIncludeChildOrgs() = default;
  virtual bool GetIncludeChildOrgs() = 0;
};

// A frame that holds only a data source (hosts put their parameter editors on it).
class TvkcCustomParamsEditBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcCustomParamsEditBox(QWidget* Parent = nullptr);
  ~TvkcCustomParamsEditBox() override;
  TDataSource* DataSource;
};

// Chooses a main organisation (root mode) or, with SetOrgMode(true), any organisation of the tree
// ("Организация,оформившая заявку:"); whether subsidiaries count comes from the host
// (IvkcIncludeChildOrgs).
class TvkcRootOrgExtLookupBox : public TvkcRootOrgLookupBox {
  Q_OBJECT
public:
  explicit TvkcRootOrgExtLookupBox(QWidget* Parent = nullptr);
  ~TvkcRootOrgExtLookupBox() override;
  QLabel* lOrganisationId;
  TgarDBTreeLookupEdit* eOrgId;
  // Organisation mode shows eOrgId in place of eRootOrgId (hosts set it once, before Init).
  void SetOrgMode(bool OrgMode);
  bool OrgMode() const { return FOrgMode; }
  TgarCustomEdit* GetOrgEdit() override;
  bool IsRootOrgFilter() override { return !FOrgMode; }
  bool IsOrgAllowed(const Variant& OrgId) override;
  bool IncludesChildOrgs();
  int ArrangeControls() override;
  void eOrgIdPropertiesEditValueChanged();
  // The organisations the drop-down offers.
  bool eOrgIdPropertiesDropDownFilterRecord(const Variant& OrgId);

private:
  std::unique_ptr<TgarTreeRepository> FTrees;
  bool FOrgMode = false;
  Variant FPrevOrgId = Variant::Null();
};

class TvkoCustomerParamExtEditBox : public QWidget, public IvkcIncludeChildOrgs {
  Q_OBJECT
public:
  explicit TvkoCustomerParamExtEditBox(QWidget* Parent = nullptr);
  ~TvkoCustomerParamExtEditBox() override;

  TgarDBRadioGroup* eTypePartner;
  QStackedWidget* pcCustomer;
  QWidget *tsAll, *tsTouragency, *tsCorporativeClient, *tsPerson;
  TvkoTouragencyOwnerGeoGroupBox* vkoTouragencyGeoGroupBox;
  TgarDBCheckBox *eIsOnlySubagency, *eOnlySelectNetwork;
  TvkcCorporativeClientGeoGroupBox* vkcCorporativeClientGeoGroupBox;
  QLabel *lPersonName, *lPersonLocation, *lPersonalCards;
  TgarDBTextEdit* ePersonName;
  TgarTreeLookupEdit* ePersonLocation;
  TgarDBButtonEdit* ePersonalCards;
  TgarDBCheckBox* eIsNotPenaltyAvoided;
  TvkcRootOrgExtLookupBox* vkcRootOrgExtLookupBox;

  // Binds every editor to the parameter record under the form's field names (hosts may rebind
  // single editors afterwards).
  virtual void Bind(TDataSource* Source);
  // The touragency box's country, region, area, town and location fields, the same five of the
  // corporate client box, then of the person's geography.
  void SetFieldNames(const std::array<std::string, 15>& Names);
  void LinkRootOrg(TvkcOrgLookupBox* Box);
  virtual void ClearCustomerEdits();
  void ClearLocationFields();
  void RefreshLists();
  bool IsTypeChoiceVisible() const;
  void SetEditValueIfChanged(TgarCustomEdit* Editor, const Variant& Value);
  bool GetIncludeChildOrgs() override;
  // Lays the box out and answers its height.
  virtual int ArrangeControls();

  virtual void eTypePartnerPropertiesEditValueChanged();
  void ePersonLocationEditing();
  void ePersonLocationPropertiesEditValueChanged();
  void vkoTouragencyGeoGroupBoxeSubagencyIdPropertiesEditValueChanged();
  void vkoTouragencyGeoGroupBoxeTouragencyNetworkIdPropertiesEditValueChanged();
  void eIsNotPenaltyAvoidedPropertiesEditValueChanged();

protected:
  TDataSet* ParamRecord() const;
  bool RecordEditing() const;
  void resizeEvent(QResizeEvent* Event) override;
  std::string FPersonLocationField, FPersonCountryField, FPersonRegionField, FPersonAreaField, FPersonTownField;

private:
  std::unique_ptr<TgarTreeRepository> FTrees;
};

class TvkoOrderBookCustomerParamExtEditBox : public TvkoCustomerParamExtEditBox {
  Q_OBJECT
public:
  explicit TvkoOrderBookCustomerParamExtEditBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookCustomerParamExtEditBox() override;
  QLabel *lTouragencyResponsibleContractId, *lCorporativeClientResponsibleContractId, *lPersonalCardResponsibleId;
  TgarDBLookupComboBox *eTouragencyResponsibleContractId, *eCorporativeClientResponsibleContractId,
      *ePersonalCardResponsibleId;
  void Bind(TDataSource* Source) override;
  void ClearCustomerEdits() override;
  void ClearResponsibles();
  int ArrangeControls() override;
  void eTypePartnerPropertiesEditValueChanged() override;
};

// How the order was placed, and by which employee when the operator placed it.
class TvkoOrderBookCreaterBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookCreaterBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookCreaterBox() override;
  QLabel *lOrderedByInternet, *lDesignEmploeeId;
  TgarDBImageComboBox* eOrderedByInternet;
  TgarDBLookupComboBox* eDesignEmploeeId;
  void Bind(TDataSource* Source);
  void eOrderedByInternetPropertiesEditValueChanged();
  int ArrangeControls();

protected:
  void resizeEvent(QResizeEvent* Event) override;
};
