// The non-standard service of a service order: its period lies within the order book's, a daily
// service counts the days (one less for services by twenty-four hours beside an accommodation
// order that counts nights), and each apply with the order part adds one service row.
#pragma once

#include "orders/nonstandard/vkoCustomNonstandardServiceFrm.h"

class TgarDBCheckBox;

class TvkoServiceNonstandardServiceFrame : public TvkoCustomNonstandardServiceFrame {
  Q_OBJECT
public:
  explicit TvkoServiceNonstandardServiceFrame(QWidget* Owner = nullptr);
  void Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame, TDataSet* ServiceDataSet,
            bool WithOrder, TCostCheck OnValidateCosts, IvkcHotelSetLoad* HotelSetLoad) override;
  void UpdateOrderControls() override;
  int32_t GetDefaultOrderAmount() override;
  bool LinkedAbodeCountsNights() const { return FLinkedAbodeCountsNights; }

  TgarDBCheckBox* eIsIndividual;

protected:
  TDataSet* PeriodDataSet() const override;
  void AddOrderRows() override;
  void DatesChanged(bool Begin) override;
  void MethodChanged() override;

private:
  // The accommodation order the service order is linked to: its begin and end, false when none.
  bool LinkedAbode(Variant& BeginDate, Variant& EndDate, Variant& Amount) const;
  bool FLinkedAbodeCountsNights = false;
};
