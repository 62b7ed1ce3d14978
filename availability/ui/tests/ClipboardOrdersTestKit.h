// The orders of the clipboard registry dialog as a user reads and ticks them, by their row as the
// grid shows them (grouped by their type).
#pragma once

#include <string>

#include <QAbstractItemModel>
#include <QModelIndex>

#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"

struct TClipboardOrders {
  explicit TClipboardOrders(TvkoAbodeReservationRegistryClipboardDialog& Dialog) : D(Dialog) {}
  int Count() const { return D.ShownOrderCount(); }
  // "Заказ" of the order.
  std::string Text(int Row) const { return D.ShownOrderCell(Row, "gvAllOrdersOrder").data().toString().toStdString(); }
  bool Ticked(int Row) const {
    return D.ShownOrderCell(Row, "gvAllOrdersSelected").data(Qt::CheckStateRole).toInt() == Qt::Checked;
  }
  bool Editable(int Row) const {
    const QModelIndex Cell = D.ShownOrderCell(Row, "gvAllOrdersSelected");
    return Cell.isValid() && (Cell.model()->flags(Cell) & Qt::ItemIsUserCheckable);
  }
  // A click on its "Заказать" box: the box turns over through the grid's model, as the grid takes
  // the click; a box that cannot be edited takes none.
  void Click(int Row) {
    const QModelIndex Cell = D.ShownOrderCell(Row, "gvAllOrdersSelected");
    if (!Editable(Row)) return;
    const_cast<QAbstractItemModel*>(Cell.model())->setData(Cell, Ticked(Row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  }
  TvkoAbodeReservationRegistryClipboardDialog& D;
};
