// An answer of the service offers' provider as the tests build it: per kind, the lines with their
// nested tourist or room rows.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace service_offers_answer {

using TRow = std::map<std::string, Variant>;
// Line holds the line's own fields by name, Rows its nested tourist or room rows in the order they
// are to be appended.
struct TLine {
  TRow Line;
  std::vector<TRow> Rows;
};

// An answer record as the server gives it: per kind, the lines with their nested rows.
class TAnswer {
public:
  // Builds the nested structure before CreateDataSet, since the child data sets take their columns
  // from these definitions. For the first kind, Root gets the field AbodeService, whose lines in
  // turn hold AbodeServicePlace. All three kinds get the same columns, whether or not a kind's
  // lines fill them.
  TAnswer() {
    for (auto [Kind, Rows] : Kinds) {
      TFieldDef& L = Root.FieldDefs().Add(Kind, ftDataSet);
      for (const char* F : {"Id", "OrderId", "ServiceId", "ServiceSetId", "OrderAmount", "TransferId", "TransportId",
                            "TransferRoute", "DeparturePointId", "DeparturePortId", "ArrivalPointId", "ArrivalPortId",
                            "GroupMaxTouristQuantity", "AmountAtRiskCurrencyId"})
        L.ChildDefs().Add(F, ftInteger);
      for (const char* F : {"BeginDate", "EndDate", "DepartureDateTime"}) L.ChildDefs().Add(F, ftDateTime);
      L.ChildDefs().Add("Line", ftVarBytes, 8000);
      L.ChildDefs().Add("TouristProfileClsid", ftGuid, 38);
      L.ChildDefs().Add("IsAbodeLinked", ftBoolean);
      L.ChildDefs().Add("AmountAtRisk", ftCurrency);
      TFieldDef& R = L.ChildDefs().Add(Rows, ftDataSet);
      for (const char* F : {"Id", "OrderId", "OrdinalNumber", "RoomPlacingId", "TouristId", "TouristTypeId", "IsErrorNoPrice"})
        R.ChildDefs().Add(F, ftInteger);
      R.ChildDefs().Add("TouristIdList", ftVarBytes, 300);
      R.ChildDefs().Add("Cost", ftCurrency);
    }
    Root.CreateDataSet();
    // The single root record must exist before Add, which opens its nested data sets on the
    // current record.
    Root.Append();
    Root.Post();
  }
  // Kind is an index into Kinds, so it must be 0 to 2. Fields the line or row does not name stay
  // unset.
  void Add(int Kind, const TLine& Line) {
    TpulClientDataSet Lines;
    Lines.SetDataSetDataSet(&Root);
    Lines.SetDataSetFieldName(Kinds[Kind].first);
    Lines.Open();
    Lines.Append();
    for (const auto& [F, V] : Line.Line) Lines.FieldByName(F)->SetValue(V);
    Lines.Post();
    // The rows open on the current record of Lines, the line just posted, so they land under that
    // line and no other.
    TpulClientDataSet Rows;
    Rows.SetDataSetDataSet(&Lines);
    Rows.SetDataSetFieldName(Kinds[Kind].second);
    Rows.Open();
    for (const TRow& Row : Line.Rows) {
      Rows.Append();
      for (const auto& [F, V] : Row) Rows.FieldByName(F)->SetValue(V);
      Rows.Post();
    }
  }
  TpulClientDataSet Root;
  // First is the field of the lines in Root, second the field of the rows within a line.
  static constexpr std::pair<const char*, const char*> Kinds[] = {{"AbodeService", "AbodeServicePlace"},
                                                                  {"AdditionalService", "AdditionalServicePlace"},
                                                                  {"TransferService", "TransferServicePlace"}};
};
// The values index Kinds, so both must keep the same order.
enum { kAbode, kAdditional, kTransfer };

inline TRow Priced(int Id, int Order, int Tourist, double Cost) {
  return {{"Id", Variant(Id)}, {"OrderId", Variant(Order)}, {"TouristId", Variant(Tourist)},
          {"TouristTypeId", Variant(1)}, {"IsErrorNoPrice", Variant(0)}, {"Cost", Variant(Cost)}};
}
// Differs from Priced in the error flag, 2 instead of 0, and still carries a cost of 999, so a
// reader that ignores the flag shows up by that sum.
inline TRow Unpriced(int Id, int Order, int Tourist) {
  return {{"Id", Variant(Id)}, {"OrderId", Variant(Order)}, {"TouristId", Variant(Tourist)},
          {"TouristTypeId", Variant(1)}, {"IsErrorNoPrice", Variant(2)}, {"Cost", Variant(999.0)}};
}
// Id repeats the order's number, so two lines of one order share it. Key is stored as bytes in
// Line; Begin and End are day numbers, with 46388 for 1 January 2027.
inline TRow ServiceLine(int Order, int Service, const char* Key, double Begin, double End, int Amount) {
  return {{"Id", Variant(Order)},           {"OrderId", Variant(Order)},       {"ServiceId", Variant(Service)},
          {"BeginDate", Variant(TDateTime(Begin))}, {"EndDate", Variant(TDateTime(End))}, {"OrderAmount", Variant(Amount)},
          {"Line", StringToVarByteArray(Key)}};
}
// A transfer has one departure moment instead of a period, and its route and points are fixed.
inline TRow TransferLine(int Order, int Transfer, const char* Key, double When) {
  return {{"Id", Variant(Order)}, {"OrderId", Variant(Order)}, {"TransferId", Variant(Transfer)},
          {"TransferRoute", Variant(3)}, {"DepartureDateTime", Variant(TDateTime(When))},
          {"DeparturePointId", Variant(7)}, {"ArrivalPointId", Variant(8)},
          {"Line", StringToVarByteArray(Key)}};
}

}  // namespace service_offers_answer
