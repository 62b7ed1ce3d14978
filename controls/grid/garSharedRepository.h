// The edit repository items that a layer above offers to the screens below it by name (the tourism
// repository, once a session has made it): a screen takes an item's settings and handlers this way
// without knowing the layer that makes them.
//
//   if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erPersonEditLookup")) Edit->SetRepositoryItem(Item);
#pragma once

#include <functional>
#include <string>

class TgarEditRepositoryItem;

using TgarSharedRepositoryFinder = std::function<TgarEditRepositoryItem*(const std::string& Name)>;
// Set by the layer that makes the items while it has them; empty otherwise.
TgarSharedRepositoryFinder& SharedRepositoryItemHook();
// nullptr: no layer offers items, or none of that name.
TgarEditRepositoryItem* FindSharedRepositoryItem(const std::string& Name);
