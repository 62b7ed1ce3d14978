#pragma once
// The time zone an order's own times (its begin, its annulment) are given in.
#include <cstdint>

#include "runtime/pulVariants.h"

class TDataSet;

// The zone (GUID text) of the order on Order's current row, by its kind: a hotel order (101) its
// hotel's town; a transport order (102) its departure town; a transfer (103) its once-only
// supplier's card, else its departure town; a service order (104) its once-only supplier's card,
// else its service set. Null for a custom order (105), or when the row or the lookups name none.
Variant GetOrderRowTimeZone(int32_t OrderType, TDataSet& Order);
