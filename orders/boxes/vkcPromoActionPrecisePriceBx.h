// The promo action box under a list of priced offers: besides the action or its code, the link
// "Уточнить цены" has the owner price its offers again with the chosen action.
#pragma once

#include <functional>

#include "orders/boxes/vkcPromoActionBx.h"

class TvkcPromoActionPrecisePriceBox : public TvkcPromoActionBox {
public:
  explicit TvkcPromoActionPrecisePriceBox(QWidget* Parent = nullptr);

  QLabel* lPresizePrice = nullptr;  // "Уточнить цены"
  // A hidden label at the right end that the host may caption and show.
  QLabel* lTempWarning = nullptr;
  // The link was clicked (tests call PrecisePrice).
  std::function<void(TvkcPromoActionPrecisePriceBox* Sender)> OnPrecisePrice;
  void PrecisePrice();
  // The editors go; the link stays.
  void HidePromoAction();
  void SetPrecisePriceVisible(bool Visible);
  // The host's test of a list row the box's rules accepted (it may refuse it).
  std::function<void(const TvkcPromoActionListRow& Row, bool& Accept)> OnFilterRecord;
  bool IsListRowOffered(const TvkcPromoActionListRow& Row) override;
  // Without the order's dates every action's period passes.
  bool IsPeriodAllowed(const TvkcPromoActionListRow& Row) override;
};
