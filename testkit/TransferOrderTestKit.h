// A transfer ordered in its box as a user orders it, on the transfer page the editor shows: the
// start (which clears a chosen transfer), demo transfer 601, a seat for the book's tourist, and the
// contact for the driver. Not saved.
#pragma once

#include <string>

#include "clientdata/pulDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "runtime/pulVariants.h"

// Empty when the order is made, else what went wrong.
inline std::string OrderDemoTransfer(TvkoOrderBookEditFrame& Editor) {
  if (!Editor.AddNewOrder()) return "the transfer order was not added";
  auto* Box = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(Editor.GetCurrentOrderBox());
  if (!Box) return "the current box is not the transfer box";
  TDataSet* Transfer = Box->GetDataFrame()->GetDataSet();
  Transfer->FieldByName("DepartureDateTime")->SetValue(Variant(46600.5));
  Transfer->FieldByName("TransferId")->SetAsInteger(601);
  Transfer->FieldByName("SeatQuantity")->SetAsInteger(1);
  if (!Box->MakeOrder()) return "the transfer was not ordered";
  Transfer->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
  return {};
}
