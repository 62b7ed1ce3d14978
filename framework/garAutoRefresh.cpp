/*
 * Keeps one list of handlers for the whole program and walks it for a broadcast, passing over the
 * entries of the sender. The walk goes by index and looks at the list again after a handler
 * returns, so handlers may add or remove entries meanwhile. A counter raised for the length of the
 * walk tells them that a broadcast is running.
 */
#include "framework/garAutoRefresh.h"

#include <exception>
#include <vector>

#include "runtime/pulMainThread.h"

namespace {

struct TAutoRefreshEntry {
  const void* Owner;
  const void* Code;
  TgarAutoRefreshEvent Handler;
};

// Main thread only, hence no lock. Never destroyed: owners unregister however late they go.
std::vector<TAutoRefreshEntry>& Registry() {
  static std::vector<TAutoRefreshEntry>& List = *new std::vector<TAutoRefreshEntry>;
  return List;
}

int32_t& NestingCounter() {
  static int32_t Counter = 0;
  return Counter;
}

}  // namespace

void RegisterAutoRefreshHandler(const void* Owner, TgarAutoRefreshEvent Handler, const void* Code) {
  Registry().push_back({Owner, Code, std::move(Handler)});
}

void UnregisterAutoRefreshHandler(const void* Owner, const void* Code) {
  auto& List = Registry();
  for (auto It = List.begin(); It != List.end(); ++It)
    if (It->Owner == Owner && It->Code == Code) {
      List.erase(It);
      return;
    }
}

void BroadcastAutoRefresh(const void* Sender, const std::string& Tag, Variant& KeyValues, TgarAutoRefreshKind Kind,
                          bool IgnoreErrors) {
  struct TNesting {
    TNesting() { ++NestingCounter(); }
    ~TNesting() { --NestingCounter(); }
  } Nesting;
  auto& List = Registry();
  size_t Index = 0;
  while (Index < List.size()) {
    const void* Owner = List[Index].Owner;
    const void* Code = List[Index].Code;
    if (Owner == Sender) {
      ++Index;
      continue;
    }
    // A copy: the handler may unregister itself, which destroys the entry's function.
    TgarAutoRefreshEvent Handler = List[Index].Handler;
    try {
      if (Handler) Handler(Sender, Tag, KeyValues, Kind);
    } catch (...) {
      if (!IgnoreErrors) throw;
      ApplicationHandleException(Sender, std::current_exception());
    }
    // Moves on only if the called entry is still in its place. With entries A, B, C and B removing
    // itself at index 1, C slides to index 1 and is called next instead of being skipped.
    if (Index < List.size() && List[Index].Owner == Owner && List[Index].Code == Code) ++Index;
  }
}

void BroadcastAutoRefresh(const void* Sender, const std::string& Tag, const Variant& KeyValues,
                          TgarAutoRefreshKind Kind, bool IgnoreErrors) {
  // Handlers take a Variant they may change, so a caller with const keys lends them a local one.
  Variant Keys = KeyValues;
  BroadcastAutoRefresh(Sender, Tag, Keys, Kind, IgnoreErrors);
}

bool IsAutoRefreshBroadcasting() { return NestingCounter() > 0; }

int32_t AutoRefreshHandlerCount() { return static_cast<int32_t>(Registry().size()); }
