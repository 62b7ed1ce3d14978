#include "engine/DSViewSeq.h"

#include <cstring>

namespace {
// A tree that shrinks below this goes back to one array.
constexpr size_t FlatBelow = TDSViewSeq::BlockSize / 2;
}  // namespace

void TDSViewSeq::clear() {
  TDSViewVector().swap(FData);
  TDSViewKeys().swap(FKeys);
  FKeyed = false;
  FEntryPages.clear();
  ClearKeyPages();
  FLeaves = 0;
  FFreeLeaves.clear();
  decltype(FInner)().swap(FInner);
  FFreeInner.clear();
  FRoot = 0;
  FDepth = 0;
  FSize = 0;
  FBuiltFill = 0;
  FStraightTries = FStraightMisses = 0;
  ForgetLeaf();
}

TDSViewSeq::TSlot TDSViewSeq::Locate(size_t I) const {
  uint32_t node = FRoot, count = 0;
  size_t start = 0, off = I;
  if (I + 1 == FSize) {
    // The last entry (asked for at every insert in order) lies under each node's last child.
    for (uint32_t level = FDepth; level > 0; --level) {
      const TInner& n = FInner[node];
      node = n.Child[n.N - 1];
      count = n.Count[n.N - 1];
    }
    off = count - 1;
    start = I - off;
  } else {
    for (uint32_t level = FDepth; level > 0; --level) {
      const TInner& n = FInner[node];
      uint32_t c = 0;
      while (c + 1 < n.N && off >= n.Count[c]) {
        off -= n.Count[c];
        start += n.Count[c];
        ++c;
      }
      node = n.Child[c];
      count = n.Count[c];
    }
  }
  FCacheLeaf = node;
  FCacheStart = start;
  FCacheCount = count;
  return {node, uint32_t(off)};
}

uint32_t TDSViewSeq::NewLeaf() {
  if (!FFreeLeaves.empty()) {
    const uint32_t id = FFreeLeaves.back();
    FFreeLeaves.pop_back();
    return id;
  }
  const uint32_t id = FLeaves;
  uint32_t index;
  if (PageOf(id, index) == FEntryPages.size()) FEntryPages.Add();
  if (FKeyed) AddKeyPages();
  ++FLeaves;
  return id;
}

void TDSViewSeq::AddKeyPages() {
  for (auto& pages : FKeyPages)
    while (pages.size() < FEntryPages.size()) pages.Add();
}

uint32_t TDSViewSeq::NewInner() {
  uint32_t id;
  if (!FFreeInner.empty()) {
    id = FFreeInner.back();
    FFreeInner.pop_back();
  } else {
    id = uint32_t(FInner.size());
    FInner.emplace_back();
  }
  FInner[id].N = 0;
  return id;
}

void TDSViewSeq::ToTree(size_t Fill) {
  // The array's entries go into leaves filled so far, and inner levels are built over them until
  // one node holds them all.
  TDSViewVector flat;
  flat.swap(FData);
  TDSViewKeys flatKeys;
  flatKeys.swap(FKeys);
  try {
    BuildTree(flat, flatKeys, Fill);
  } catch (...) {
    // Out of memory: the view stays the array it was.
    FEntryPages.clear();
    ClearKeyPages();
    FLeaves = 0;
    FFreeLeaves.clear();
    FInner.clear();
    FFreeInner.clear();
    FDepth = 0;
    FBuiltFill = 0;
    FData.swap(flat);
    FKeys.swap(flatKeys);
    throw;
  }
}

void TDSViewSeq::BuildTree(const TDSViewVector& Flat, const TDSViewKeys& FlatKeys, size_t Fill) {
  const size_t fill = std::clamp<size_t>(Fill, 1, LeafSize);
  const size_t leaves = (FSize + fill - 1) / fill;
  FEntryPages.clear();
  ClearKeyPages();
  FLeaves = 0;
  FFreeLeaves.clear();
  for (size_t k = 0; k < leaves; ++k) NewLeaf();
  FInner.clear();
  FFreeInner.clear();
  std::vector<uint32_t> ids(leaves);
  std::vector<size_t> counts(leaves);
  std::vector<int32_t> firsts(leaves);
  TDSViewKeys firstKeys(FKeyed ? leaves : 0);
  for (size_t k = 0; k < leaves; ++k) {
    const size_t first = k * fill, n = std::min(fill, FSize - first);
    std::memcpy(LeafEntries(uint32_t(k)), &Flat[first], n * sizeof(int32_t));
    if (FKeyed) {
      const TLeafKeys keys = LeafKeys(uint32_t(k));
      for (size_t i = 0; i < n; ++i) keys.SetKey(uint32_t(i), FlatKeys[first + i]);
      firstKeys[k] = FlatKeys[first];
    }
    ids[k] = uint32_t(k);
    counts[k] = n;
    firsts[k] = Flat[first];
  }
  const size_t innerFill = Fanout * 3 / 4;
  FDepth = 0;
  do {
    const size_t groups = (ids.size() + innerFill - 1) / innerFill;
    std::vector<uint32_t> upIds(groups);
    std::vector<size_t> upCounts(groups);
    std::vector<int32_t> upFirsts(groups);
    TDSViewKeys upKeys(FKeyed ? groups : 0);
    for (size_t g = 0; g < groups; ++g) {
      const uint32_t node = NewInner();
      TInner& n = FInner[node];
      const size_t from = g * innerFill, m = std::min(innerFill, ids.size() - from);
      size_t total = 0;
      for (size_t j = 0; j < m; ++j) {
        n.Child[j] = ids[from + j];
        n.Count[j] = uint32_t(counts[from + j]);
        n.First[j] = firsts[from + j];
        if (FKeyed) n.SetKey(uint32_t(j), firstKeys[from + j]);
        total += counts[from + j];
      }
      n.N = uint32_t(m);
      upIds[g] = node;
      upCounts[g] = total;
      upFirsts[g] = n.First[0];
      if (FKeyed) upKeys[g] = firstKeys[from];
    }
    ids = std::move(upIds);
    counts = std::move(upCounts);
    firsts = std::move(upFirsts);
    firstKeys = std::move(upKeys);
    ++FDepth;
  } while (ids.size() > 1);
  FRoot = ids[0];
  ForgetLeaf();
  FBuiltFill = FKeyed && FSize > 0 ? uint32_t(fill) : 0;
  if (FBuiltFill) {
    FBuiltSize = FSize;
    FBuiltPlaces = true;
    FBuiltFrom = FlatKeys[0].Hi;
    FBuiltTo = FlatKeys[FSize - 1].Hi;
    FStraightTries = FStraightMisses = 0;
  }
}

void TDSViewSeq::ToFlat() {
  TDSViewVector v = ToVector();
  TDSViewKeys k;
  if (FKeyed) {
    k.resize(FSize);
    size_t at = 0;
    ForEachLeaf(FRoot, FDepth, [&](uint32_t Leaf, uint32_t Count) {
      const TLeafKeys keys = LeafKeys(Leaf);
      for (uint32_t i = 0; i < Count; ++i) k[at + i] = keys.Key(i);
      at += Count;
    });
  }
  // The tree's pages and nodes go the way they go in clear(); the entries come back as the flat array.
  const bool Keyed = FKeyed;
  clear();
  FKeyed = Keyed;
  if (Keyed) FKeys = std::move(k);
  FData = std::move(v);
  FSize = FData.size();
}

TDSViewVector TDSViewSeq::ToVector() const {
  if (!Tree()) return TDSViewVector(FData.begin(), FData.begin() + std::ptrdiff_t(FSize));
  TDSViewVector v(FSize);
  size_t at = 0;
  ForEachLeaf(FRoot, FDepth, [&](uint32_t Leaf, uint32_t Count) {
    std::memcpy(&v[at], LeafEntries(Leaf), Count * sizeof(int32_t));
    at += Count;
  });
  return v;
}

void TDSViewSeq::Assign(TDSViewVector Entries) {
  clear();
  FSize = Entries.size();
  FData = std::move(Entries);
}

void TDSViewSeq::Assign(TDSViewVector Entries, TDSViewKeys Keys, bool Flat) {
  if (Keys.size() != Entries.size()) {
    Assign(std::move(Entries));
    return;
  }
  Assign(std::move(Entries));
  FKeys = std::move(Keys);
  FKeyed = true;
  if (FSize > BlockSize && !Flat) ToTree();
}

void TDSViewSeq::DropKeys() {
  if (!FKeyed) return;
  FKeyed = false;
  FBuiltFill = 0;
  TDSViewKeys().swap(FKeys);
  ClearKeyPages();
}

void TDSViewSeq::LowerAbove(int32_t Position) {
  if (!Tree()) {
    for (size_t i = 0; i < FSize; ++i)
      if (FData[i] > Position) --FData[i];
    return;
  }
  ForEachLeaf(FRoot, FDepth, [&](uint32_t Leaf, uint32_t Count) {
    int32_t* e = LeafEntries(Leaf);
    for (uint32_t i = 0; i < Count; ++i)
      if (e[i] > Position) --e[i];
  });
  // (The first entries of free nodes are lowered too, and never read.)
  for (TInner& n : FInner)
    for (uint32_t c = 0; c < n.N && c < Fanout; ++c)
      if (n.First[c] > Position) --n.First[c];
}

void TDSViewSeq::push_back(int32_t Value) {
  DropKeys();
  if (!Tree()) {
    if (FData.size() > FSize) FData.resize(FSize);
    FData.push_back(Value);
    ++FSize;
    return;
  }
  InsertInTree(FSize, Value, nullptr);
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
  if (!Tree()) {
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
    ToTree();
  }
  InsertInTree(Index, Value, Key);
}

void TDSViewSeq::SplitChild(uint32_t Node, uint32_t C, uint32_t Level, uint32_t Keep) {
  uint32_t right, moved;
  size_t total = 0;
  int32_t first;
  TDSViewKey firstKey{};
  const uint32_t left = FInner[Node].Child[C];
  if (Level == 0) {
    right = NewLeaf();
    moved = FInner[Node].Count[C] - Keep;
    std::memcpy(LeafEntries(right), LeafEntries(left) + Keep, moved * sizeof(int32_t));
    if (FKeyed) {
      LeafKeys(right).MoveKeys(0, LeafKeys(left), Keep, moved);
      firstKey = LeafKeys(right).Key(0);
    }
    total = moved;
    first = LeafEntries(right)[0];
  } else {
    right = NewInner();  // (before the references: it may move the nodes)
    TInner& l = FInner[left];
    TInner& r = FInner[right];
    moved = l.N - Keep;
    std::memcpy(r.Child, l.Child + Keep, moved * sizeof(uint32_t));
    std::memcpy(r.Count, l.Count + Keep, moved * sizeof(uint32_t));
    std::memcpy(r.First, l.First + Keep, moved * sizeof(int32_t));
    if (FKeyed) {
      r.MoveKeys(0, l, Keep, moved);
      firstKey = r.Key(0);
    }
    l.N = Keep;
    r.N = moved;
    for (uint32_t j = 0; j < moved; ++j) total += r.Count[j];
    first = r.First[0];
  }
  // The new node goes in after the one split (the parent has room: full nodes are split on the
  // way down, before their child is).
  TInner& p = FInner[Node];
  const uint32_t after = p.N - (C + 1);
  std::memmove(p.Child + C + 2, p.Child + C + 1, after * sizeof(uint32_t));
  std::memmove(p.Count + C + 2, p.Count + C + 1, after * sizeof(uint32_t));
  std::memmove(p.First + C + 2, p.First + C + 1, after * sizeof(int32_t));
  p.Child[C + 1] = right;
  p.Count[C + 1] = uint32_t(total);
  p.First[C + 1] = first;
  p.Count[C] -= uint32_t(total);
  if (FKeyed) {
    p.MoveKeys(C + 2, p, C + 1, after);
    p.SetKey(C + 1, firstKey);
  }
  ++p.N;
}

void TDSViewSeq::ReserveNodes() {
  // Whatever a change may need is taken before it changes anything, so that running out of memory
  // leaves the tree as it was: a leaf, an inner node per level and one for a new root, and room
  // in the free lists for what a removal gives back.
  if (FFreeLeaves.empty()) {
    FFreeLeaves.reserve(1);
    const uint32_t id = NewLeaf();
    FFreeLeaves.push_back(id);
  }
  while (FFreeInner.size() < FDepth + 1) {
    FFreeInner.reserve(FFreeInner.size() + 1);
    FInner.emplace_back();
    FFreeInner.push_back(uint32_t(FInner.size() - 1));
  }
  FFreeLeaves.reserve(FFreeLeaves.size() + 1);
  FFreeInner.reserve(FFreeInner.size() + 2 * size_t(FDepth));
}

void TDSViewSeq::InsertInTree(size_t Index, int32_t Value, const TDSViewKey* Key) {
  ReserveNodes();
  ForgetLeaf();
  FBuiltPlaces = false;
  if (FInner[FRoot].N == Fanout) {
    // A full root gets a parent, and is split below as any full child.
    const uint32_t old = FRoot;
    const uint32_t root = NewInner();
    TInner& r = FInner[root];
    r.N = 1;
    r.Child[0] = old;
    r.Count[0] = uint32_t(FSize);
    r.First[0] = FInner[old].First[0];
    if (FKeyed) r.SetKey(0, FInner[old].Key(0));
    FRoot = root;
    ++FDepth;
  }
  uint32_t node = FRoot, count = 0;
  size_t off = Index;
  for (uint32_t level = FDepth; level > 0; --level) {
    // An index at the boundary of two children goes to the end of the first.
    uint32_t c = 0;
    {
      const TInner& n = FInner[node];
      while (c + 1 < n.N && off > n.Count[c]) off -= n.Count[c++];
    }
    const uint32_t child = FInner[node].Child[c];
    const uint32_t filled = level == 1 ? FInner[node].Count[c] : FInner[child].N;
    const uint32_t room = level == 1 ? LeafSize : Fanout;
    if (filled == room) {
      // Split in halves; an insert at the child's very end (appending) keeps it full and starts
      // the next, so that a view grown at its end is left with full leaves.
      const bool atEnd = off == FInner[node].Count[c];
      SplitChild(node, c, level - 1, atEnd ? room - 1 : room / 2);
      const TInner& n = FInner[node];
      if (off > n.Count[c]) off -= n.Count[c++];
    }
    TInner& n = FInner[node];
    count = n.Count[c]++;
    if (off == 0) {
      n.First[c] = Value;
      if (Key) n.SetKey(c, *Key);
    }
    node = n.Child[c];
  }
  int32_t* entries = LeafEntries(node);
  std::memmove(entries + off + 1, entries + off, (count - off) * sizeof(int32_t));
  entries[off] = Value;
  if (Key) {
    const TLeafKeys keys = LeafKeys(node);
    keys.MoveKeys(uint32_t(off + 1), keys, uint32_t(off), uint32_t(count - off));
    keys.SetKey(uint32_t(off), *Key);
  }
  ++FSize;
}

bool TDSViewSeq::EraseInTree(uint32_t Node, uint32_t Level, size_t Index) {
  TInner& n = FInner[Node];  // (removals add no node: the reference stays good)
  uint32_t c = 0;
  while (c + 1 < n.N && Index >= n.Count[c]) Index -= n.Count[c++];
  const uint32_t child = n.Child[c];
  bool kept;
  if (Level == 1) {
    const uint32_t count = n.Count[c];
    int32_t* entries = LeafEntries(child);
    std::memmove(entries + Index, entries + Index + 1, (count - Index - 1) * sizeof(int32_t));
    if (FKeyed) {
      const TLeafKeys keys = LeafKeys(child);
      keys.MoveKeys(uint32_t(Index), keys, uint32_t(Index + 1), uint32_t(count - Index - 1));
    }
    kept = count > 1;
    if (!kept) FFreeLeaves.push_back(child);
  } else {
    kept = EraseInTree(child, Level - 1, Index);
  }
  if (kept) {
    --n.Count[c];
    if (Index == 0) {
      // The child's first entry went: its new first is the parent's to know.
      if (Level == 1) {
        n.First[c] = LeafEntries(child)[0];
        if (FKeyed) n.SetKey(c, LeafKeys(child).Key(0));
      } else {
        n.First[c] = FInner[child].First[0];
        if (FKeyed) n.SetKey(c, FInner[child].Key(0));
      }
    }
    return true;
  }
  // An emptied child goes; nodes are not merged otherwise (a tree that shrinks far becomes flat).
  const uint32_t after = n.N - (c + 1);
  std::memmove(n.Child + c, n.Child + c + 1, after * sizeof(uint32_t));
  std::memmove(n.Count + c, n.Count + c + 1, after * sizeof(uint32_t));
  std::memmove(n.First + c, n.First + c + 1, after * sizeof(int32_t));
  if (FKeyed) n.MoveKeys(c, n, c + 1, after);
  if (--n.N > 0) return true;
  FFreeInner.push_back(Node);
  return false;
}

void TDSViewSeq::Erase(size_t Index) {
  if (Index >= FSize) return;
  if (!Tree()) {
    FData.erase(FData.begin() + std::ptrdiff_t(Index));
    if (FKeyed) FKeys.erase(FKeys.begin() + std::ptrdiff_t(Index));
    --FSize;
    return;
  }
  ReserveNodes();
  ForgetLeaf();
  FBuiltPlaces = false;
  EraseInTree(FRoot, FDepth, Index);
  --FSize;
  // A root left with one child hands the root over to it.
  while (FDepth > 1 && FInner[FRoot].N == 1) {
    FFreeInner.push_back(FRoot);
    FRoot = FInner[FRoot].Child[0];
    --FDepth;
  }
  if (FSize < FlatBelow) ToFlat();
}

namespace {

// The child of an inner node under which Key lies: the last whose first key is not above it.
template <class TNode>
uint32_t ChildForKey(const TNode& N, const TDSViewKey& Key) {
  uint32_t lo = 1, hi = N.N;
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (N.KeyHi[mid] < Key.Hi || (N.KeyHi[mid] == Key.Hi && !(Key < N.Key(mid)))) lo = mid + 1;
    else hi = mid;
  }
  return lo - 1;
}

}  // namespace

uint32_t TDSViewSeq::FetchPathOf(const TDSViewKey& Key) const {
  if (!Tree() || !FKeyed) return ~0u;
  uint32_t node = FRoot;
  for (uint32_t level = FDepth; level > 1; --level) {
    const TInner& n = FInner[node];
    if (n.N == 0) return ~0u;
    node = n.Child[ChildForKey(n, Key)];
  }
  FetchLines(&FInner[node], sizeof(TInner));
  return node;
}

void TDSViewSeq::FetchLeafOf(uint32_t Node, const TDSViewKey& Key) const {
  if (!Tree() || !FKeyed || Node >= FInner.size()) return;
  const TInner& n = FInner[Node];
  if (n.N == 0 || n.N > Fanout) return;
  const uint32_t c = ChildForKey(n, Key);
  const TDSLeafKeyWords keys = LeafKeyWords(n.Child[c]);
  keys.FetchHi(0, n.Count[c]);
  keys.FetchRest(0, n.Count[c]);
  FetchLines(LeafEntries(n.Child[c]), n.Count[c] * sizeof(int32_t));
}
