// The order book module's calls made by the order boxes (prices, promo actions, member checks,
// payment schedules, price changes): through the session's call wrapper to the module "OrderBook",
// or through the hook a test or an in-process host installs.
#pragma once

#include <functional>
#include <vector>

#include "runtime/Variant.h"

struct TprotCall;

// Calls the module with the call's identifier and by-reference flags; Args[0] takes the link data.
// The arguments are checked against the call's declaration first.
void CallOrderBookModule(const TprotCall& Call, std::vector<Variant>& Args);

using TvkoOrderBookModuleHook = std::function<void(const TprotCall& Call, std::vector<Variant>& Args)>;
TvkoOrderBookModuleHook& OrderBookModuleHook();
