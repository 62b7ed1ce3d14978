// The order book module's calls ("OrderBook": prices and penalties, annulment data, promo actions,
// member checks, payment schedules, price changes): through the session's call wrapper, or
// through the hook a test or an in-process host installs.
#pragma once

#include <functional>
#include <vector>

#include "runtime/Variant.h"

struct TprotCall;

// Calls the module with the call's identifier and by-reference flags; Args[0] takes the link data.
// The call's own answer (a hook answers through the by-reference arguments: then Empty).
Variant CallOrderBookModule(const TprotCall& Call, std::vector<Variant>& Args);

using TvkoOrderBookModuleHook = std::function<void(const TprotCall& Call, std::vector<Variant>& Args)>;
TvkoOrderBookModuleHook& OrderBookModuleHook();
