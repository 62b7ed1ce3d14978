// The order boxes reach the order book module through the model's one call.
#pragma once

#include "orders/model/vkoOrderBookModuleCall.h"
