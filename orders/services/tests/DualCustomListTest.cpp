/*
 * Pins two lists that keep keys in the order first added: one pairs a key with how often it came,
 * the other with the smallest value given for it.
 */
#include <gtest/gtest.h>

#include "orders/services/vkoDualCustomList.h"

TEST(DualCustomList, GroupListCountsEachKey) {
  TvkoGroupList L;
  for (int32_t Key : {5, 1, 5, 0, 5}) L.Add(Key);
  // Key 0 is an ordinary key, found at index 2, while an absent key gives -1.
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Get(0), (TvkoDualCustomList::TPair{5, 3}));
  EXPECT_EQ(L.Get(1), (TvkoDualCustomList::TPair{1, 1}));
  EXPECT_EQ(L.Get(2), (TvkoDualCustomList::TPair{0, 1}));
  EXPECT_EQ(L.IndexOf(0), 2);
  EXPECT_EQ(L.IndexOf(7), -1);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.IndexOf(5), -1);
}

TEST(DualCustomList, ContractListKeepsTheSmallestValueInTheOrderFirstAdded) {
  struct Case {
    std::vector<TvkoDualCustomList::TPair> Added, Kept;
  };
  // For key 100 the values 48, 12 and 36 leave 12, still ahead of 200.
  const Case Cases[] = {
      {{{100, 48}, {200, 24}, {100, 12}, {100, 36}}, {{100, 12}, {200, 24}}},
      {{{7, 0}, {7, 5}}, {{7, 0}}},
      {{{-1, 3}, {-1, -4}}, {{-1, -4}}},
      {{}, {}},
  };
  for (const Case& C : Cases) {
    TvkoContractList L;
    for (const auto& [Key, Value] : C.Added) L.Add(Key, Value);
    std::vector<TvkoDualCustomList::TPair> Kept;
    for (int32_t I = 0; I < L.Count(); ++I) Kept.push_back(L.Get(I));
    EXPECT_EQ(Kept, C.Kept);
  }
}
