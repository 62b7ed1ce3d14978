// "Выбор объекта размещения": the block of the hotel searches' parameter pages that narrows a search
// by one hotel, hotel groups, hotel types and a geography, and keeps them consistent (a chosen hotel
// that no longer fits the others is dropped). The host binds the editors to its parameter record and
// may limit the hotels and places offered through IvkcGetHotelListIsAllowed.
//
// The same unit holds the small layout helpers with which the filter boxes stack their rows:
//
//   TvkcFrameControlPlacer Placer(Frame, Group);
//   Placer.Add(CreateLabeledControl(Label, Editor, true));
//   Placer.Add(CreateLinedControls({A, B, C}, true));
//   Placer.Arrange();   // places the rows and sets the frame's height
#pragma once

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBExtCtrls.h"
#include "runtime/Variant.h"

class QGroupBox;
class QLabel;
class TDataSource;
class TgarTreeLookupEdit;
class TgarTreeRepository;
class TpulClientDataSet;
class TvkcDBCheckTreeLookupEdit;

// ---- layout ------------------------------------------------------------------------------------

// One control placed by a placer.
class TvkcPlacedControl {
public:
  TvkcPlacedControl(QWidget* Control, bool Visible) : FVisible(Visible), FControl(Control) {}
  virtual ~TvkcPlacedControl() = default;
  bool Visible() const { return FVisible; }
  QWidget* Control() const { return FControl; }
  virtual int GetHeight() const;
  virtual void Place(int Top);
  virtual void Hide();

protected:
  bool FVisible;
  QWidget* FControl;
};

// A control with its label above it.
class TvkcLabeledControl : public TvkcPlacedControl {
public:
  TvkcLabeledControl(QWidget* Label, QWidget* Control, bool Visible) : TvkcPlacedControl(Control, Visible), FLabel(Label) {}
  int GetHeight() const override;
  void Place(int Top) override;
  void Hide() override;

private:
  QWidget* FLabel;
};

// Controls side by side, centred on the tallest.
class TvkcLinedControls : public TvkcPlacedControl {
public:
  TvkcLinedControls(std::initializer_list<QWidget*> Controls, bool Visible);
  int GetHeight() const override { return FHeight; }
  void Place(int Top) override;
  void Hide() override;

private:
  std::vector<QWidget*> FControls;
  int FHeight = 0;
};

std::unique_ptr<TvkcPlacedControl> CreateLabeledControl(QWidget* Label, QWidget* Control, bool Visible);
std::unique_ptr<TvkcPlacedControl> CreateLinedControls(std::initializer_list<QWidget*> Controls, bool Visible);

// Stacks rows in a frame (inside its group frame when there is one) and sizes the frame to them.
class TvkcFrameControlPlacer {
public:
  TvkcFrameControlPlacer(QWidget* OwnerFrame, QWidget* GroupFrame) : FOwner(OwnerFrame), FGroup(GroupFrame) {}
  int TopMargin = 10, Gap = 4, Spacing = 0;
  void Add(std::unique_ptr<TvkcPlacedControl> Item) { FItems.push_back(std::move(Item)); }
  int GetStartTop() const;
  void Arrange();

private:
  bool GroupShown() const;
  QWidget* FOwner;
  QWidget* FGroup;
  std::vector<std::unique_ptr<TvkcPlacedControl>> FItems;
};

// ---- the hotel list frame ----------------------------------------------------------------------

// Country, region, area and town of the chosen geography (Null where it fixes none).
struct TvkcGeographyInfo {
  Variant Country = Variant::Null(), Region = Variant::Null(), Area = Variant::Null(), Town = Variant::Null();
};

// What a host lets the frame offer.
class IvkcGetHotelListIsAllowed {
public:
  virtual ~IvkcGetHotelListIsAllowed() = default;
  virtual bool IsHotelAllowed(const Variant& HotelId) = 0;
  // Level 1 country, 2 region, 3 area, 4 town.
  virtual bool IsGeographyAllowed(const Variant& Id, int32_t Level) = 0;
};

// The geography the select dialogs start from.
class IvkcGeographySource {
public:
  virtual ~IvkcGeographySource() = default;
  virtual Variant GetGeography() = 0;
};

class TvkcGetHotelListFrame : public QWidget, public IvkcGeographySource {
  Q_OBJECT
public:
  explicit TvkcGetHotelListFrame(QWidget* Parent = nullptr);
  ~TvkcGetHotelListFrame() override;

  QGroupBox* gfMain;
  QLabel *lHotelId, *lHotelGroupId, *lHotelTypeIds, *lGeography;
  TgarDBLookupComboBox* cbHotelId;
  TvkcDBCheckTreeLookupEdit* ctHotelGroupId;
  TgarDBCheckComboBox* ccbHotelTypeIds;
  TgarTreeLookupEdit* cbGeography;

  // Binds the editors to the host's parameter record (the groups to GroupField).
  void Bind(TDataSource* Params, const std::string& HotelField = "HotelId", const std::string& GroupField = "GroupIdList",
            const std::string& TypeField = "HotelTypeIds");
  void SetInternalGroupsShown(bool Shown);
  bool InternalGroupsShown() const { return FInternalGroupsShown; }
  void GetGeographyInfo(TvkcGeographyInfo& Info) const;
  Variant GetGeography() override;
  bool IsTownInGeography(const Variant& TownId) const;
  bool IsHotelTypeSelected(const Variant& TypeId) const;
  // Whether the drop-down offers the hotel (the host's rule, geography, type and groups in turn).
  bool IsHotelOffered(const Variant& HotelId);
  // The hotel is in one of the checked groups (or none is checked). While the hotel list is dropped
  // down its hotels' groups are read through one cursor of their own, kept until it closes.
  bool IsHotelInCheckedGroups(const Variant& HotelId) const;
  // The hotels' groups the open drop-down reads (nullptr while the list is closed).
  TDataSet* DropDownHotelGroups() const;
  void RebuildHotelTypeList();
  const std::set<int32_t>& SelectedHotelTypes() const { return FHotelTypes; }
  // The host's interface, looked up once.
  IvkcGetHotelListIsAllowed* HostRules();
  // The hotels the drop-down shows (the filter applied), for hosts and tests.
  std::vector<int32_t> OfferedHotels();
  // Lays the rows out and sizes the frame.
  void ArrangeControls();
  // The groups or the types changed (after the frame kept the hotel consistent).
  std::function<void(TvkcGetHotelListFrame* Sender)> OnListFilterChanged;

private:
  void GeographyChanged();
  void HotelTypesChanged();
  void GroupsChanged();
  // Clears the hotel (posting Null) when Keep says it no longer fits.
  void DropHotelUnless(bool Keep);
  Variant HotelValue(const char* Field) const;
  // The hotel list opens: the town lookup for a chosen geography, the hotels' groups for the walk.
  void HotelListOpening();
  void HotelListClosed();
  bool HotelInGroups(TpulClientDataSet& Hotels, TpulClientDataSet& Groups, const Variant& HotelId) const;
  std::unique_ptr<TpulClientDataSet> FGroupHotels, FHotelGroups;
  std::unique_ptr<TgarTreeRepository> FTrees;
  std::unique_ptr<TpulClientDataSet> FHotels;
  std::unique_ptr<TDataSource> FHotelSource;
  std::set<int32_t> FHotelTypes;
  IvkcGetHotelListIsAllowed* FHost = nullptr;
  bool FHostLookup = true;
  bool FInternalGroupsShown = true;
};
