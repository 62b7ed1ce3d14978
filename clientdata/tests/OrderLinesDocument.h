// An order document for the client dataset tests: orders with their lines in a nested dataset,
// order 1 with lines priced 100 and 200, order 2 with one line priced 50.
#pragma once

#include <vector>

#include "clientdata/pulDBClient.h"

struct TOrderLinesDocument {
  TpulClientDataSet Orders, Lines;
  explicit TOrderLinesDocument(bool Merged = true) {
    Orders.SetName("Orders");
    Orders.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    TFieldDef& lines = Orders.FieldDefs().Add("Lines", ftDataSet);
    lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    lines.ChildDefs().Add("Price", ftInteger);
    Orders.CreateDataSet();
    Lines.SetName("Lines");
    Lines.SetDataSetDataSet(&Orders);
    Lines.SetDataSetFieldName("Lines");
    Lines.Open();
    for (const auto& order : std::vector<std::vector<int>>{{100, 200}, {50}}) {
      Orders.Append();
      Orders.Post();
      for (int price : order) {
        Lines.Append();
        Lines.FieldByName("Price")->SetAsInteger(price);
        Lines.Post();
      }
    }
    if (Merged) Orders.MergeChangeLog();
    Orders.First();
  }
};

// The prices of a lines dataset in its order.
inline std::vector<int> Prices(TDataSet& ds) {
  std::vector<int> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("Price")->AsInteger());
  return out;
}
