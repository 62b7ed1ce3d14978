/*
 * Holds one finder function, replaced through the returned reference; lookups test it first, as
 * calling an empty std::function throws.
 */
#include "controls/grid/garSharedRepository.h"

TgarSharedRepositoryFinder& SharedRepositoryItemHook() {
  static TgarSharedRepositoryFinder Hook;
  return Hook;
}

TgarEditRepositoryItem* FindSharedRepositoryItem(const std::string& Name) {
  return SharedRepositoryItemHook() ? SharedRepositoryItemHook()(Name) : nullptr;
}
