#include "DSViewSeq.h"

#include <cstring>

namespace {
// A chunked view that shrinks below this goes back to one array.
constexpr size_t FlatBelow = TDSViewSeq::BlockSize / 2;
}  // namespace

void TDSViewSeq::clear() {
  TDSViewVector().swap(FData);
  TDSViewKeys().swap(FKeys);
  TDSViewKeys().swap(FSummary);
  FFirstKeys.clear();
  FOrder.clear();
  FCount.clear();
  FStart.clear();
  FFreeChunks.clear();
  FSize = 0;
  FLast = 0;
}

uint32_t TDSViewSeq::NewChunk() {
  if (!FFreeChunks.empty()) {
    const uint32_t id = FFreeChunks.back();
    FFreeChunks.pop_back();
    return id;
  }
  const uint32_t id = uint32_t(FData.size() / BlockSize);
  FData.resize(FData.size() + BlockSize);
  if (FKeyed) {
    FKeys.resize(FData.size());
    FSummary.resize(FData.size() / SummaryStep);
  }
  return id;
}

void TDSViewSeq::ToChunks(size_t Fill) {
  // The array becomes its own chunks, filled so far.
  TDSViewVector flat;
  flat.swap(FData);
  TDSViewKeys flatKeys;
  flatKeys.swap(FKeys);
  const size_t fill = std::clamp<size_t>(Fill, 1, BlockSize);
  const size_t chunks = (FSize + fill - 1) / fill;
  FData.resize(chunks * BlockSize);
  if (FKeyed) {
    FKeys.resize(chunks * BlockSize);
    FSummary.assign(chunks * SummaryPerChunk, TDSViewKey{});
    FFirstKeys.assign(chunks, TDSViewKey{});
  }
  FOrder.clear();
  FCount.clear();
  FStart.clear();
  for (size_t k = 0; k < chunks; ++k) {
    const size_t first = k * fill, n = std::min(fill, FSize - first);
    std::memcpy(&FData[k * BlockSize], &flat[first], n * sizeof(int32_t));
    if (FKeyed) std::memcpy(&FKeys[k * BlockSize], &flatKeys[first], n * sizeof(TDSViewKey));
    FOrder.push_back(uint32_t(k));
    FCount.push_back(uint32_t(n));
    FStart.push_back(first);
    if (FKeyed) RefreshSummary(k, 0);
  }
  FLast = 0;
}

void TDSViewSeq::RefreshSummary(size_t C, size_t From) {
  const size_t slot = FOrder[C];
  const TDSViewKey* keys = &FKeys[slot * BlockSize];
  TDSViewKey* summary = &FSummary[slot * SummaryPerChunk];
  for (size_t j = (From + SummaryStep - 1) / SummaryStep; j * SummaryStep < FCount[C]; ++j)
    summary[j] = keys[j * SummaryStep];
  if (FCount[C] > 0) FFirstKeys[C] = keys[0];
}

void TDSViewSeq::ToFlat() {
  TDSViewVector v = ToVector();
  if (FKeyed) {
    TDSViewKeys k(FSize);
    for (size_t c = 0; c < FOrder.size(); ++c)
      std::memcpy(&k[FStart[c]], &FKeys[FOrder[c] * BlockSize], FCount[c] * sizeof(TDSViewKey));
    FKeys = std::move(k);
  }
  FOrder.clear();
  FCount.clear();
  FStart.clear();
  FFreeChunks.clear();
  TDSViewKeys().swap(FSummary);
  FFirstKeys.clear();
  FData = std::move(v);
  FLast = 0;
}

TDSViewVector TDSViewSeq::ToVector() const {
  if (FOrder.empty()) return TDSViewVector(FData.begin(), FData.begin() + std::ptrdiff_t(FSize));
  TDSViewVector v(FSize);
  for (size_t c = 0; c < FOrder.size(); ++c)
    std::memcpy(&v[FStart[c]], &FData[FOrder[c] * BlockSize], FCount[c] * sizeof(int32_t));
  return v;
}

void TDSViewSeq::Assign(TDSViewVector Entries) {
  DropKeys();
  FOrder.clear();
  FCount.clear();
  FStart.clear();
  FFreeChunks.clear();
  FSize = Entries.size();
  FData = std::move(Entries);
  FLast = 0;
}

void TDSViewSeq::Assign(TDSViewVector Entries, TDSViewKeys Keys) {
  if (Keys.size() != Entries.size()) {
    Assign(std::move(Entries));
    return;
  }
  Assign(std::move(Entries));
  FKeys = std::move(Keys);
  FKeyed = true;
  // A large keyed view searches by its chunks' summaries.
  if (FSize > BlockSize) ToChunks();
}

void TDSViewSeq::DropKeys() {
  if (!FKeyed) return;
  FKeyed = false;
  TDSViewKeys().swap(FKeys);
  TDSViewKeys().swap(FSummary);
  FFirstKeys.clear();
}

void TDSViewSeq::LowerAbove(int32_t Position) {
  if (FOrder.empty()) {
    for (size_t i = 0; i < FSize; ++i)
      if (FData[i] > Position) --FData[i];
    return;
  }
  for (size_t c = 0; c < FOrder.size(); ++c) {
    int32_t* chunk = &FData[FOrder[c] * BlockSize];
    for (uint32_t k = 0; k < FCount[c]; ++k)
      if (chunk[k] > Position) --chunk[k];
  }
}

void TDSViewSeq::push_back(int32_t Value) {
  DropKeys();
  if (FOrder.empty()) {
    if (FData.size() > FSize) FData.resize(FSize);
    FData.push_back(Value);
    ++FSize;
    return;
  }
  Insert(FSize, Value);
}

size_t TDSViewSeq::ChunkForInsert(size_t& Index) {
  // An index at a chunk boundary goes to the end of the chunk before it (appends fill the last).
  size_t c = Index == FSize ? FOrder.size() - 1 : ChunkOf(Index);
  if (Index == FStart[c] && c > 0 && FCount[c - 1] < BlockSize) --c;
  if (FCount[c] == BlockSize) {
    // Split: the upper half moves to a new chunk placed after this one.
    const uint32_t id = NewChunk();
    const uint32_t half = uint32_t(BlockSize / 2);
    std::memcpy(&FData[size_t(id) * BlockSize], &FData[FOrder[c] * BlockSize + half], half * sizeof(int32_t));
    if (FKeyed)
      std::memcpy(&FKeys[size_t(id) * BlockSize], &FKeys[FOrder[c] * BlockSize + half], half * sizeof(TDSViewKey));
    FOrder.insert(FOrder.begin() + std::ptrdiff_t(c + 1), id);
    FCount.insert(FCount.begin() + std::ptrdiff_t(c + 1), half);
    FStart.insert(FStart.begin() + std::ptrdiff_t(c + 1), FStart[c] + half);
    FCount[c] = half;
    if (FKeyed) {
      FFirstKeys.insert(FFirstKeys.begin() + std::ptrdiff_t(c + 1), TDSViewKey{});
      RefreshSummary(c + 1, 0);
    }
    if (Index - FStart[c] > half) ++c;
  }
  Index -= FStart[c];
  return c;
}

void TDSViewSeq::Insert(size_t Index, int32_t Value) {
  DropKeys();
  InsertEntry(Index, Value, nullptr);
}

void TDSViewSeq::Insert(size_t Index, int32_t Value, const TDSViewKey& Key) {
  if (FSize == 0 && !FKeyed) {
    clear();
    FKeyed = true;
  }
  InsertEntry(Index, Value, FKeyed ? &Key : nullptr);
}

void TDSViewSeq::InsertEntry(size_t Index, int32_t Value, const TDSViewKey* Key) {
  if (Index > FSize) Index = FSize;
  if (FOrder.empty()) {
    if (Index == FSize || FSize < BlockSize) {
      if (FData.size() > FSize) FData.resize(FSize);
      FData.insert(FData.begin() + std::ptrdiff_t(Index), Value);
      if (Key) {
        if (FKeys.size() > FSize) FKeys.resize(FSize);
        FKeys.insert(FKeys.begin() + std::ptrdiff_t(Index), *Key);
      }
      ++FSize;
      return;
    }
    ToChunks();
  }
  size_t at = Index;
  const size_t c = ChunkForInsert(at);
  int32_t* chunk = &FData[FOrder[c] * BlockSize];
  std::memmove(chunk + at + 1, chunk + at, (FCount[c] - at) * sizeof(int32_t));
  chunk[at] = Value;
  if (Key) {
    TDSViewKey* keys = &FKeys[FOrder[c] * BlockSize];
    std::memmove(keys + at + 1, keys + at, (FCount[c] - at) * sizeof(TDSViewKey));
    keys[at] = *Key;
  }
  ++FCount[c];
  if (Key) RefreshSummary(c, at);
  for (size_t k = c + 1; k < FStart.size(); ++k) ++FStart[k];
  ++FSize;
  FLast = c;
}

void TDSViewSeq::Erase(size_t Index) {
  if (Index >= FSize) return;
  if (FOrder.empty()) {
    FData.erase(FData.begin() + std::ptrdiff_t(Index));
    if (FKeyed) FKeys.erase(FKeys.begin() + std::ptrdiff_t(Index));
    --FSize;
    return;
  }
  const size_t c = ChunkOf(Index);
  const size_t at = Index - FStart[c];
  int32_t* chunk = &FData[FOrder[c] * BlockSize];
  std::memmove(chunk + at, chunk + at + 1, (FCount[c] - at - 1) * sizeof(int32_t));
  if (FKeyed) {
    TDSViewKey* keys = &FKeys[FOrder[c] * BlockSize];
    std::memmove(keys + at, keys + at + 1, (FCount[c] - at - 1) * sizeof(TDSViewKey));
  }
  --FCount[c];
  if (FKeyed) RefreshSummary(c, at);
  for (size_t k = c + 1; k < FStart.size(); ++k) --FStart[k];
  --FSize;
  if (FCount[c] == 0) {
    FFreeChunks.push_back(FOrder[c]);
    if (FKeyed) FFirstKeys.erase(FFirstKeys.begin() + std::ptrdiff_t(c));
    FOrder.erase(FOrder.begin() + std::ptrdiff_t(c));
    FCount.erase(FCount.begin() + std::ptrdiff_t(c));
    FStart.erase(FStart.begin() + std::ptrdiff_t(c));
  }
  FLast = 0;
  if (FSize < FlatBelow) ToFlat();
}
