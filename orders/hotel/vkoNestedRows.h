// Walking the nested rows of an order's tree (rooms of an order, places of a room) on a cursor of
// their own, so that the frames bound to those rows keep their positions; what a frame's current
// row is.
#pragma once

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"

#include <vector>

// The frame's dataset is open and stands on a row.
inline bool HasCurrentRow(TpulCustomDataFrame* F) {
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  return D && D->Active() && !D->IsEmpty();
}
// The frame's current row is annulled.
inline bool IsAnnulled(TpulCustomDataFrame* F) {
  TField* Flag = F->GetDataSet()->FindField("IsAvoided");
  return Flag && VarToBoolDef(Flag->Value(), false);
}

// The ids of a frame's rows, read on a cursor of their own: the frame's stays.
inline std::vector<Variant> RowIds(TpulCustomDataFrame* F) {
  std::vector<Variant> Ids;
  auto* D = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  if (!D || !D->Active()) return Ids;
  TpulClientDataSet Clone;
  Clone.CloneCursor(D, true);
  for (Clone.First(); !Clone.Eof(); Clone.Next()) Ids.push_back(Clone.FieldByName("Id")->Value());
  return Ids;
}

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
