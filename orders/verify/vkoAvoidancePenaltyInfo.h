// The penalty info of an order book annulment: what the annulment dialog's penalty rows give the
// server with the save (the order book row's "_PenaltyInfoData"). Little-endian:
//   int32 length of the header and the records
//   per row with a supplier or a customer penalty: int32 OrderNumber, byte flags (1 supplier,
//     2 customer), [int64 amount × 10⁴, int32 currency] per flag, int32 ReferenceId1..3
//   int32 per distinct order number > 0 of all rows, in order of first appearance.
#pragma once

#include <string>

class TDataSet;

// From the rows of the dataset (first to last): a penalty the user left as calculated is written
// only when its sum is above 0; one the user changed (or nulled) is written as it now stands.
std::string BuildAvoidancePenaltyInfo(TDataSet& Rows);
