// The auto-refresh bus: whoever saved, deleted or merged server records broadcasts a tag naming
// the kind of data with the keys concerned, and every other open view of that data re-reads it.
//
//   RegisterAutoRefreshHandler(this, [this](const void* S, const std::string& Tag, Variant& K, uint8_t Kind) {...});
//   BroadcastAutoRefresh(this, "vkc_Bank", Keys, arkModified, true);
//   UnregisterAutoRefreshHandler(this);
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

// What happened to the records named by the keys.
using TgarAutoRefreshKind = uint8_t;
inline constexpr TgarAutoRefreshKind arkModified = 0;
inline constexpr TgarAutoRefreshKind arkInserted = 1;
inline constexpr TgarAutoRefreshKind arkDeleted = 2;

using TgarAutoRefreshEvent =
    std::function<void(const void* Sender, const std::string& Tag, Variant& KeyValues, TgarAutoRefreshKind Kind)>;

// An entry is identified by its owner and a code key (one owner may register several handlers,
// each under its own code key). No duplicate check.
void RegisterAutoRefreshHandler(const void* Owner, TgarAutoRefreshEvent Handler, const void* Code = nullptr);
// Removes the first entry with this owner and code key; nothing when there is none.
void UnregisterAutoRefreshHandler(const void* Owner, const void* Code = nullptr);
// Calls every handler whose owner is not Sender. A handler's error goes to the application's
// exception handler with IgnoreErrors, else it ends the walk and passes. Handlers may register
// and unregister (themselves or others) while the walk runs.
void BroadcastAutoRefresh(const void* Sender, const std::string& Tag, Variant& KeyValues, TgarAutoRefreshKind Kind,
                          bool IgnoreErrors);
void BroadcastAutoRefresh(const void* Sender, const std::string& Tag, const Variant& KeyValues,
                          TgarAutoRefreshKind Kind, bool IgnoreErrors);
// A broadcast is running (handlers use it not to start a second one from inside).
bool IsAutoRefreshBroadcasting();
inline bool IsAutoRefreshing() { return IsAutoRefreshBroadcasting(); }
// Number of registered entries (for checks after windows close).
int32_t AutoRefreshHandlerCount();
