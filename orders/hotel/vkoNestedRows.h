// Walking the nested rows of an order's tree (rooms of an order, places of a room) on a cursor of
// their own, so that the frames bound to those rows keep their positions.
#pragma once

#include "clientdata/pulDBClient.h"

// Runs Visit over the nested rows of the master's current row (nothing when it has no such field).
template <class F>
void EachNested(TDataSet& Master, const char* Field, F&& Visit) {
  auto* Nested = dynamic_cast<TDataSetField*>(Master.FindField(Field));
  if (!Nested) return;
  TpulClientDataSet D;
  D.SetDataSetField(Nested);
  D.Open();
  for (D.First(); !D.Eof(); D.Next()) Visit(D);
  D.Close();
  D.SetDataSetField(nullptr);
}
