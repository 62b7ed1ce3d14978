// The hotel order as an agency sees it: booked from the hotel board and afterwards only looked at.
// The box keeps the rooms but locks the booking data (stay, room category, room count; the hotel
// once rooms exist), hides the supplier's booking details, the quota booking and the hotel set,
// shows the block only when the order has one and the supplier only when the order does not hide
// it (the promo action box then takes his place), and keeps a hotel board load box in agency mode,
// reloaded while the order has a hotel and no rooms. The editor makes it by class name for hotel
// orders of the agency edition.
#pragma once

#include <functional>
#include <memory>

#include "orders/hotel/vkoAbodeOrderEditBx.h"

class QLabel;
class QLayout;
class QSpacerItem;
class TgarDBTextEdit;
class TvkoReservationBoardLoadBox;

class TzepOrderBookAbodeOrderEditBox : public TvkoOrderBookAbodeOrderEditBox {
  Q_OBJECT
public:
  explicit TzepOrderBookAbodeOrderEditBox(QWidget* Owner = nullptr);
  ~TzepOrderBookAbodeOrderEditBox() override;

  void RefreshOrderView() override;
  // Another order shown or a new one made: its own supplier is shown or hidden.
  bool AddOrder() override;
  bool LocateOrder(const Variant& OrderNumber) override;
  void UpdateReservedState() override;

  QLabel* lJuridicalPersonId = nullptr;  // "Поставщик:"
  TgarDBTextEdit* eJuridicalPersonId = nullptr;
  QLabel* lGroupBlockId = nullptr;  // "Блок:"
  TgarDBTextEdit* eGroupBlockId = nullptr;
  // The board's load box, in agency mode.
  std::unique_ptr<TvkoReservationBoardLoadBox> BoardLoadBox;
  // Reloads the board from the box's parameters (the board's own load when unset).
  std::function<void()> OnReloadBoard;
  int32_t BoardReloads = 0;

  // The price box as an agency sees it: the customer's penalty as "Штраф", no nominal price, no
  // supplier's penalty, no initial price of the services, no tariffs, currency, rate date,
  // conversion rule or recalculation, and no tabs of the price levels.
  void ApplyAgencyPriceView();

private:
  // The supplier and the promo box after him; the gap between them goes when he is hidden.
  void ApplySupplier();
  QSpacerItem* FPromoGap = nullptr;
  QLayout* FSupplierRow = nullptr;
  Variant OrderValue(const char* Name);
};

// Registers the class by name and makes it the editor's hotel order box in the agency edition
// (the application environment of kind 1); other kinds and editions keep the maker installed before.
void RegisterAgencyAbodeOrderEditBox();
void UnregisterAgencyAbodeOrderEditBox();
