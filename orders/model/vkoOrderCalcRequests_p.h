// Shared steps of the calculation request builders of the order kinds.
#pragma once

#include <string>
#include "orders/model/vkoFieldShortcuts.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"

namespace vko_calc {

struct TContext {
  const TvkoCalcLookups& Lookups;
  TDataSet& Book;
  TpulCustomClientDataSet& Order;  // the clone of the kind's dataset, on the order
  TvkoOrderCalcParams& Params;
  TvkoOrderLineArray& Lines;
  int32_t& NumberLine;
  Variant& LineInfo;
  bool CustomerFlag = false;  // LineFlags value 8: a corporate client or private person
};

using vko_fields::F;
using vko_fields::Empty;

// A new line with the next running number, the book's tour and the customer's flag.
TvkoOrderLineRecord NewLine(TContext& C, const std::string& DataSetFieldName);
void SetLineFlags(TvkoOrderLineRecord& L, bool CustomerFlag, bool Flag2);
void CopyCosts(TvkoOrderLineRecord& L, const TDataSet& Row);
void CopyPenalties(TvkoOrderLineRecord& L, const TDataSet& Row);
// Values of the record with the key in the lookup (a variant array for several fields); Null
// when the lookup, the key or the record is missing.
Variant LookupRow(TpulCustomClientDataSet* Lookup, const Variant& Key, const char* Fields);
Variant TownTimeZone(const TvkoCalcLookups& Lookups, const Variant& TownId);
// Whether the once-only supplier card names a supplier or a hotel.
bool CardNamesSupplier(const TvkoCalcLookups& Lookups, const Variant& CardId);
int32_t Days(const Variant& Date);

void BuildAbodeOrderLines(TContext& C);

}  // namespace vko_calc
