// The necessary services dialog of hotel accommodation orders: a row names the book's order, its
// room and the missing service or packet with its period ("Заказ 1520/1, номер 12, Питание:
// Завтрак, 01.06.2027 0:00 - 08.06.2027 0:00, 7 сут." or "Заказ 1520/1, номер 12, Пакет: BB, …").
#pragma once

#include "orders/hotel/vkoOrderBookNecessaryServiceDlg.h"
#include "runtime/Variant.h"

class TvkoOrderBookAbodeOrderNecessaryServiceDialog : public TvkoOrderBookNecessaryServiceDialog {
public:
  // BookNumber: the order book's DocNumber, which full order numbers begin with.
  explicit TvkoOrderBookAbodeOrderNecessaryServiceDialog(const Variant& BookNumber, QWidget* Parent = nullptr);
  std::string GetOrderText(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Record) const override;

private:
  Variant FBookNumber;
};
