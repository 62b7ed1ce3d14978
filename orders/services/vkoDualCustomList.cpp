/*
 * Pair lists searched from the front: the base appends without looking at the key, while both
 * derived lists look it up first, append through the base when it is new and otherwise change the
 * pair found.
 */
#include "orders/services/vkoDualCustomList.h"

#include <algorithm>

void TvkoDualCustomList::Add(int32_t Key, int32_t Value) { FItems.emplace_back(Key, Value); }

int32_t TvkoDualCustomList::IndexOf(int32_t Key) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].first == Key) return int32_t(I);
  return -1;
}

void TvkoGroupList::Add(int32_t Key, int32_t) {
  const int32_t I = IndexOf(Key);
  if (I < 0)
    TvkoDualCustomList::Add(Key, 1);
  else
    ++FItems[size_t(I)].second;
}

void TvkoContractList::Add(int32_t Key, int32_t Value) {
  const int32_t I = IndexOf(Key);
  if (I < 0)
    TvkoDualCustomList::Add(Key, Value);
  else
    FItems[size_t(I)].second = std::min(FItems[size_t(I)].second, Value);
}
