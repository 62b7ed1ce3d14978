// Hotel orders booked in a hotel's own system: a save that annuls or changes one sends that on to
// the system, and what the system refused goes back to the client with the save's answer. The
// stand-in's hotel systems answer from vko_remotesystemrefusal (what a system refuses of which
// booking); the refusal texts are the hotel adapter's registered error identifiers.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"

// The save answer's value holding the remote systems' refusals.
inline const char* const RemoteErrorsKey = "{6204F295-BE8B-4083-9384-EA5D8E55F21C}";

// Inside the save's transaction, for the hotel orders it annulled and those it changed (an order in
// both counts as annulled). Only an order whose exchange is active (ActiveRemoting) is sent. Rows
// [kind (0 annulment, 1 change), "book/order", the remote number, the booking's GUID, Null, the
// refusal]; Empty when no system refused.
Variant SendRemoteOrderChanges(TAppServerDatabase& Db, const std::vector<int64_t>& Annulled,
                               const std::set<int64_t>& Changed);
