// The service board ("Выбор услуг"): the accommodation cluster board whose rows are hotel services.
// Daily services (by day or twenty-four hours) are ordered in days; the others carry an amount per
// run, changed in place with the amount editor. A click in the check column of a partly ordered
// service row does nothing.
#pragma once

#include <QPointer>
#include <QSpinBox>

#include <functional>
#include <memory>
#include <string>

#include "boards/clusters/vkcAbodeDateGrid.h"

class TvkcAbodeServiceGrid;

class TvkcAbodeServiceRecordInfo : public TvkcAbodeRecordInfo {
public:
  using TvkcAbodeRecordInfo::TvkcAbodeRecordInfo;
  int32_t ServiceId = 0, ServiceMethod = 0, ServiceTypeId = 0;
  void Load(TDataSet* Rows) override;
  bool IsDaily() const;
  bool IsTwentyFourHour() const;
};

class TvkcAbodeServiceGridItem : public TvkcAbodeDateGridItem {
public:
  using TvkcAbodeDateGridItem::TvkcAbodeDateGridItem;
  bool HasOrderStep() const override;
  void AdjustPeriod(TgarDate& Begin, TgarDate& End) const override;
  std::string GetEditHint() const override;
  std::string GetHintText() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkcAbodeServiceGridItem>(Id, RowId);
  }
  TvkcAbodeServiceRecordInfo* ServiceInfo() const;
};

class TvkcAbodeServiceClasterItem : public TvkcAbodeClasterItem {
public:
  TvkcAbodeServiceClasterItem(int32_t Id, int32_t RowId) : TvkcAbodeClasterItem(Id, RowId) {}
  Variant ServiceLineId = Variant::Null();
  Variant OrderAmount = Variant(1);
  int32_t MinAmount = 1, AmountStep = 1;
  bool IncludeToVoucher = false;
  Currency NominalCost, Cost, CommissionSum, CommissionPercent;
  int32_t NominalCurrencyId = 0, CostCurrencyId = 0, CommissionCurrencyId = 0;

  std::string GetCaption() const override;
  std::string GetHintText() const override;
  bool Assign(const TgarDateIntervalItem& Other) override;
  bool ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells) override;
  void ReadFromDataSet(TDataSet* DataSet) override;
  void WriteToDataSet(TDataSet* DataSet) const override;
  std::string GetKeyFieldName() const override { return "ServiceId"; }
  void AdjustPeriod(TgarDate& Begin, TgarDate& End) const override;
  void GetDayPeriod(TDataSet* DataSet, TgarDate& Begin, TgarDate& End) override;
  void WriteDayPeriod(TDataSet* DataSet) const override;
  std::string GetPeriodText() const override;
  std::unique_ptr<TgarDateIntervalItem> NewInstance(int32_t Id, int32_t RowId) const override {
    return std::make_unique<TvkcAbodeServiceClasterItem>(Id, RowId);
  }

  TvkcAbodeServiceRecordInfo& ServiceInfo() const;  // raises "Не найден AbodeServiceRecordInfo"
  Variant GetOrderAmount() const;
  int32_t GetMinOrderAmount() const;
  int32_t GetAmountStep() const;
  bool CheckAmount(const Variant& Value) const;
  // Whether the run's amount is edited in place (services not counted in days, over valid cells).
  virtual bool HasAmountEditor() const;

private:
  TvkcAbodeServiceGridItem* FirstCell() const;
};

// The in-place amount editor of a service run.
class TvkcAbodeServiceClasterPropertiesEditor {
public:
  explicit TvkcAbodeServiceClasterPropertiesEditor(TvkcAbodeServiceGrid* Grid) : Grid(Grid) {}
  ~TvkcAbodeServiceClasterPropertiesEditor();
  TvkcAbodeServiceGrid* Grid;
  TvkcAbodeServiceClasterItem* Claster = nullptr;
  QPointer<QSpinBox> Editor;
  void ShowEditor(TvkcAbodeServiceClasterItem* Claster);
  void HideEditor(bool Apply);

private:
  bool FBusy = false;  // a message or a re-focus while applying must not close the editor
};

class TvkcAbodeServiceClasterItemStorage : public TvkcAbodeClasterItemStorage {
public:
  explicit TvkcAbodeServiceClasterItemStorage(TvkcAbodeServiceGrid* Grid);
  std::unique_ptr<TvkcAbodeServiceClasterPropertiesEditor> PropertiesEditor;
  std::string GetDeleteQuestion(int32_t Kind) const override;
  std::string GetPartialFillText() const override { return "Невозможно заказать услугу на весь период проживания."; }
};

class TvkcAbodeServiceGrid : public TvkcAbodeDateGrid {
public:
  using TvkcAbodeDateGrid::TvkcAbodeDateGrid;
  // The host frame's answer whether a service goes on the voucher.
  std::function<bool(int32_t ServiceId)> IsServiceIncludedToVoucher;
  TvkcAbodeServiceClasterItemStorage* GetServiceStorage() {
    return static_cast<TvkcAbodeServiceClasterItemStorage*>(GetClasterStorage());
  }
  TvkcAbodeServiceRecordInfo* GetServiceRowInfo(int32_t RowKey) const;
  // "Редактировать": the amount editor over the run under edit.
  bool CanEditAmount();
  void EditAmount();

  std::unique_ptr<TvkcClasterDateGridItem> CreateGridItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkcAbodeServiceGridItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItem> CreateClasterItem(int32_t Id, int32_t RowId) override {
    return std::make_unique<TvkcAbodeServiceClasterItem>(Id, RowId);
  }
  std::unique_ptr<TvkcClasterItemStorage> CreateClasterStorage() override {
    return std::make_unique<TvkcAbodeServiceClasterItemStorage>(this);
  }
  TgarRecordInfoFactory GetRecordInfoClass() const override;
  void RowHeaderClick(TvkcAbodeRecordInfo* RecordInfo) override;
};

void FillServiceLegend(TvkcLegendManager& Manager);
