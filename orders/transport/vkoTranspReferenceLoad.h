// The reference-book providers the transport dialogs read (the seat board, the quota price list,
// the reservation information, the offers of the cache table): one packet each, read with its
// parameters over the reference book's connection, or from the tests' hook when one is set.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/DB.h"
#include "runtime/Variant.h"

using TvkoTranspProviderParams = std::vector<std::pair<std::string, Variant>>;
using TvkoTranspProviderHook = std::function<Variant(const TvkoTranspProviderParams& Params)>;

// The packet of Provider read with Params (each typed by TypeOf; an empty value goes as Null), or
// Hook's answer when Hook is set. A provider that does not open raises "ActivateDataSetError".
Variant LoadTranspReferenceData(const char* Provider, const TvkoTranspProviderParams& Params,
                                const std::function<TFieldType(const std::string& Name)>& TypeOf,
                                const TvkoTranspProviderHook& Hook);
