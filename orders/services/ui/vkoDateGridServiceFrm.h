// The service board of a service order: the cluster board of services, one row per service the
// order's service sets offer, grouped and filterable by service set group, over the trip period
// widened by "+/- дней". What it adds to the shared service board: the rows' service set, group,
// voucher prefix, contract mask, check times and sale calendar (a stop-sale boundary and its
// hint); the twenty-four-hour services' moments from the check times; the rule that services of
// different sets or groups, or a service with a voucher prefix, are not ordered together (the
// user may drop the others); the extra values each run writes into its service line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "boards/clusters/vkcAbodeServiceGrid.h"
#include "boards/dialogs/vkcDateGridResourceFrm.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What one service row carries besides the shared service row.
class TvkoServiceRecordInfo : public TvkcAbodeServiceRecordInfo {
public:
  using TvkcAbodeServiceRecordInfo::TvkcAbodeServiceRecordInfo;
  Variant ServiceSetId = Variant::Null(), ServiceSetGroupId = Variant::Null();
  std::string VoucherNumberPrefix;
  int32_t ContractMask = 0;
  double TimeCheckIn = 0, TimeCheckOut = 0;  // times of day (0: none)
  bool IsAdditionalDay = false, Filtered = false;
  // The sale calendar: the present moment of the service set, the stop-sale period in days.
  double NowDateTime = 0, StopSalePeriod = 0;
  bool ByRequestAfterStopSale = false;
  void Load(TDataSet* Rows) override;
};

// The run of board days [Begin, End] as moments: the end day's last minute, cut to the board's end
// for row cells (BoardEnd > 0); a twenty-four-hour service (method 3) from its check-in time to its
// check-out time (on the end day, or the next one for a service with an additional day).
void AdjustServicePeriod(int32_t ServiceMethod, double TimeCheckIn, double TimeCheckOut, bool IsAdditionalDay,
                         double BoardEnd, double& Begin, double& End);

// Two runs are not ordered together: their sets differ, or both have groups that differ, or either
// row has a voucher number prefix.
bool ServiceClastersConflict(const TvkoServiceRecordInfo& Existing, const TvkoServiceRecordInfo& New);

// The board's stop-sale rights: none in the agency edition; else 1 with "Бронирование после
// остановки продаж" plus 2 with "Бронирование задним числом".
int32_t GetServiceStopSaleRights(bool AgencyEdition, bool StopSaleRight, bool ExpiredRight);

class TvkoServiceGridItem : public TvkcAbodeServiceGridItem {
public:
  using TvkcAbodeServiceGridItem::TvkcAbodeServiceGridItem;
  void AdjustPeriod(TgarDate& Begin, TgarDate& End) const override;
  std::string GetHintText() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkoServiceGridItem>(Id, RowId);
  }
};

class TvkoServiceClasterItem : public TvkcAbodeServiceClasterItem {
public:
  using TvkcAbodeServiceClasterItem::TvkcAbodeServiceClasterItem;
  void AdjustPeriod(TgarDate& Begin, TgarDate& End) const override;
  void WriteToDataSet(TDataSet* DataSet) const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkoServiceClasterItem>(Id, RowId);
  }
};

class TvkoServiceGrid;

class TvkoServiceClasterItemStorage : public TvkcAbodeServiceClasterItemStorage {
public:
  explicit TvkoServiceClasterItemStorage(TvkoServiceGrid* Grid);
  // A new run that conflicts with runs on the board: asked whether they go; they are deleted under a
  // save point (restored when a deletion fails), or the new run is refused.
  bool CanAddClaster(int32_t RowKey, TgarDate Begin, TgarDate End) override;
  // The question (ConfirmWarning with Cancel the default unless a test answers).
  std::function<bool(const std::string& Text)> OnConfirmConflict;
};

class TvkoServiceGrid : public TvkcAbodeServiceGrid {
public:
  explicit TvkoServiceGrid(TgarBoardView* View);
  int32_t StopSaleRights = 0;
  TvkoServiceRecordInfo* GetRowInfo(int32_t RowKey) const;
  std::unique_ptr<TvkcClasterDateGridItem> CreateGridItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkoServiceGridItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkoServiceClasterItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage() override {
    return std::make_unique<TvkoServiceClasterItemStorage>(this);
  }
  TgarRecordInfoFactory GetRecordInfoClass() const override;
};

class TvkoDateGridServiceFrame : public TvkcDateGridAbodeServiceFrame {
  Q_OBJECT
public:
  explicit TvkoDateGridServiceFrame(QWidget* Parent = nullptr);
  ~TvkoDateGridServiceFrame() override;

  QWidget* pTopTools = nullptr;
  QComboBox* eGroup = nullptr;
  QGroupBox* pnlReservationDatePeriod = nullptr;
  QLineEdit *eBeginDate = nullptr, *eEndDate = nullptr;
  QSpinBox* seAdditionalDays = nullptr;
  QPushButton* btRefresh = nullptr;

  // The groups listed in "Группа:" (Id, name), each once; set by the host before the board loads.
  static std::function<void(std::vector<std::pair<int32_t, std::string>>& Groups)>& GroupSource();
  // The user's rights for the board's stop-sale rights (the session's unless a test answers).
  static std::function<bool(const std::string& Right)>& RightHook();

  std::unique_ptr<TvkcClasterDateGrid> CreateGrid(TgarBoardView* View) override;
  void SetupView() override;
  void PrepareBoard() override;
  void BoardReloaded() override;
  int32_t GetMinimumWidth() const override { return 600; }
  TvkoServiceGrid* ServiceGrid() const { return static_cast<TvkoServiceGrid*>(Grid.get()); }
  // "Группа:": the rows of one group (Null: all).
  void SetGroupFilter(const Variant& GroupId);
  // "Обновить": reloads with the days of "+/- дней" (empty: 0), keeping the runs chosen.
  void RefreshPeriod();

private:
  Variant FGroup = Variant::Null();
  void ShowPeriod();
};
