// Calculation requests built from the annulment dialog's dataset of annulment lines (one row per
// line to cancel, with its order and the line's values), one request per order, for the penalty
// of the annulment. Each line's NumberLine is the annulment line's Id, so the server's result rows
// name the annulment line itself.
#pragma once

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

// Result keeps its value when the dataset has no header row for the kind and the order.
void BuildAbodeOrderCalcRequest(TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                                TpulCustomClientDataSet& Lines, const Variant& OrderId, Variant& Result);
void BuildTranspOrderCalcRequest(TpulCustomClientDataSet* NonstandardServices, TpulCustomClientDataSet& Lines,
                                 const Variant& OrderId, Variant& Result);
void BuildTransferOrderCalcRequest(TpulCustomClientDataSet* NonstandardServices, TpulCustomClientDataSet& Lines,
                                   const Variant& OrderId, Variant& Result);
void BuildServiceOrderCalcRequest(TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                                  TpulCustomClientDataSet& Lines, const Variant& OrderId, Variant& Result);
