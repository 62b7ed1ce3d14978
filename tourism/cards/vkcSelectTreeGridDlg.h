// The tourism grid select dialogs with a group tree: a record whose "Inactive" is set is not
// offered, and the tree's groups are named in the data language. On it: the hotel dialog
// (hotels narrowed by their hotel groups) and the employee dialog (employees narrowed by their
// organisation in the organisation tree, fired employees still listed).
#pragma once

#include <memory>
#include <string>

#include "framework/select/garSelectTreeGridDlg.h"

class QWidget;
class TDataSource;
class TgarCustomLookupComboBox;
class TgarTreeLookupEdit;
class TgarTreeRepository;
class TpulClientDataSet;

// What a container of lookup editors tells the partner and hotel dialogs opened for one of them:
// the geography (a geography calcid) and the TIN to start with; Null: none.
class IvkcPartnerSelectGeography {
public:
  virtual ~IvkcPartnerSelectGeography() = default;
  virtual void GetPartnerSelectGeography(TgarCustomLookupComboBox* LookupEdit, Variant& Value) = 0;
};
class IvkcPartnerSelectTin {
public:
  virtual ~IvkcPartnerSelectTin() = default;
  virtual void GetPartnerSelectTin(TgarCustomLookupComboBox* LookupEdit, Variant& Value) = 0;
};

// The geography a dialog's "География:" holds, and whether a town lies in it.
class TvkcGeographyFilter {
public:
  // From a geography record's calcid; Null (or a calcid of no record) gives an empty filter.
  void Assign(const Variant& CalcId);
  bool Empty() const { return FEmpty; }
  // The town lies in the geography: it is the filter's town, or in its area, region or country.
  bool Contains(const Variant& TownId) const;

private:
  bool FEmpty = true;
  Variant FIds;
};

// A "География:" editor: the geography tree by calcid (a country, region, area or town).
TgarTreeLookupEdit* NewGeographyEdit(QWidget* Parent, TgarTreeRepository& Trees);
// The name of the country (Level 1), region (2) or area (3) a town lies in; empty without one.
std::string TownPartName(const Variant& TownId, int32_t Level);
// The geography that the editor's container gives for it (Null: none).
Variant EditorGeography(TgarCustomLookupComboBox* LookupEdit);
// The columns of the common hotel view (vrHotel) on a view over hotels: country, region, hotel,
// code, name, type, category, area, town, and the inactive mark (columns clInactive and clName
// are the ones a hotel list may do without). The country, region and area are those of the town.
void AddHotelViewColumns(class TgarGridDBTableView* View);
// The columns of the common partner view (vrPartner) on a view over partners: the partner, its
// type, its town, whether it supplies (clSupplier) and buys (clCustomer), and the inactive mark
// (clInactive).
void AddPartnerViewColumns(class TgarGridDBTableView* View);

class TvkcSelectTreeGridDialog : public TgarSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcSelectTreeGridDialog(QWidget* Owner = nullptr);
  ~TvkcSelectTreeGridDialog() override;
  void GetFlagFieldName(TDC* Controller, std::string& Name) override;
  // The field whose true value marks a record no longer in use.
  virtual std::string GetInactiveFieldName() const { return "Inactive"; }
  // A group node shows the picture of this field's icon (none for an empty name).
  virtual std::string GetGroupImageFieldName() const { return "IconId"; }
  void SetupGroupNode(QTreeWidgetItem* Node, TDataSet* Groups) override;
  TDataSet* GetGroupDataSet() override { return FGroups.get(); }

protected:
  // The groups: a cursor of the dialog's own over the common lookup of that name, with its filter.
  void SetGroupLookup(const char* Lookup);

private:
  std::unique_ptr<TpulClientDataSet> FGroups;
};

// "Выбор объекта размещения|Выбор объектов размещения": the hotels with their town, type and
// category; the tree holds the hotel groups (without the internal ones in the agency edition).
class TvkcHotelSelectDialog : public TvkcSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcHotelSelectDialog(QWidget* Owner = nullptr);
  ~TvkcHotelSelectDialog() override;
  std::string GetGroupListFieldName(TDC*) override { return "vkc_HotelGroup"; }
  std::string GetGroupListKeyFieldName(TDC*) override { return "GroupId"; }
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FSource;
};

// The hotel dialog with "География:" above the grid: a hotel is listed when its town lies in the
// geography; without one no hotel is (in multi-select mode those already chosen stay). Opened for a
// lookup editor whose container gives a geography, it starts there and keeps it.
class TvkcHotelGeoSelectDialog : public TvkcHotelSelectDialog {
  Q_OBJECT
public:
  explicit TvkcHotelGeoSelectDialog(QWidget* Owner = nullptr);
  ~TvkcHotelGeoSelectDialog() override;
  QWidget* pGeo;
  TgarTreeLookupEdit* eGeo;
  void ApplyParams() override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  const TvkcGeographyFilter& Geography() const { return FGeography; }

private:
  std::unique_ptr<TgarTreeRepository> FTrees;
  TvkcGeographyFilter FGeography;
};

// Picks a hotel for the editor in the hotel dialog with the geography (parameter "HotelLookupEdit").
bool ExecuteHotelGeoSelectDialog(TgarCustomLookupComboBox* LookupEdit);

// "Выбор сотрудника|Выбор сотрудников": the employees with their positions; the tree holds the
// organisations in use ("Включая дочерние организации": and those below). A fired employee is
// listed (greyed) unless the caller's keys leave him out.
class TvkcEmployeeSelectDialog : public TvkcSelectTreeGridDialog {
  Q_OBJECT
public:
  explicit TvkcEmployeeSelectDialog(QWidget* Owner = nullptr);
  ~TvkcEmployeeSelectDialog() override;
  std::string GetInactiveFieldName() const override { return "Fired"; }
  std::string GetGroupImageFieldName() const override { return {}; }
  void DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  TpulClientDataSet& List() { return *FList; }

private:
  std::unique_ptr<TpulClientDataSet> FList;
  std::unique_ptr<TDataSource> FSource;
};
