// Lists of pairs of 32-bit integers (key, value) the service choice counts with: how many days of a
// line each tourist type is sold on, and the smallest stop-sale period of each contract.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class TvkoDualCustomList {
public:
  using TPair = std::pair<int32_t, int32_t>;
  virtual ~TvkoDualCustomList() = default;
  // Adds the pair (the lists below decide what a key already there does).
  virtual void Add(int32_t Key, int32_t Value);
  TPair Get(int32_t Index) const { return FItems.at(size_t(Index)); }
  int32_t Count() const { return int32_t(FItems.size()); }
  // The index of Key's pair, -1 when none.
  int32_t IndexOf(int32_t Key) const;
  void Clear() { FItems.clear(); }

protected:
  std::vector<TPair> FItems;
};

// Keys counted: a new key counts 1, a known key one more (the value given is not used).
class TvkoGroupList : public TvkoDualCustomList {
public:
  void Add(int32_t Key, int32_t Value) override;
  void Add(int32_t Key) { Add(Key, 1); }
};

// Keys with the smallest value given for each: a new key keeps its value, a known key the smaller.
class TvkoContractList : public TvkoDualCustomList {
public:
  void Add(int32_t Key, int32_t Value) override;
};
