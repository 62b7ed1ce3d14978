#include "engine/DSCursor.h"

#include "engine/DSAggregates.h"
#include "engine/DSBase.h"
#include "engine/DSPacketServices.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "engine/oxVariantConv.h"
#include "runtime/Variant.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <span>
#include <utility>
#include <sys/mman.h>
#include <cstring>
#include <strings.h>

namespace {

bool SameName(const char* a, const char* b) { return strncasecmp(a, b, 32) == 0; }

struct TRecPos {
  const uint8_t* Rec;
  int32_t Pos;
};

// The first bytes of a binary key as a view key (zero-padded).
TDSViewKey PackViewKey(const uint8_t* Key, size_t Len) {
  TDSViewKey k;
  for (size_t i = 0; i < 8; ++i) k.Hi = (k.Hi << 8) | (i < Len ? Key[i] : 0);
  for (size_t i = 8; i < 16; ++i) k.Mid = (k.Mid << 8) | (i < Len ? Key[i] : 0);
  for (size_t i = 16; i < 24; ++i) k.Lo = (k.Lo << 8) | (i < Len ? Key[i] : 0);
  return k;
}

// The view key of a record under an index; false for a value that has no binary key.
bool ViewKeyOf(const TDSBase& Store, const DSIDXDesc& Desc, const uint8_t* Rec, TDSViewKey& Key) {
  thread_local std::vector<uint8_t> buf;
  buf.clear();
  if (!Store.AppendSortKey(Desc, Rec, buf)) return false;
  Key = PackViewKey(buf.data(), buf.size());
  return true;
}

// Whether every key field of the index has a binary key (the types AppendSortKey writes).
bool KeysCoverIndex(const TDSBase& Store, const DSIDXDesc& Desc) {
  for (int32_t i = 0; i < Desc.iFields && i < int32_t(dsMaxKeyFields); ++i) {
    const int32_t f = Desc.iKeyFields[i];
    if (f < 1 || f > int32_t(Store.FieldCount())) return false;
    switch (uint32_t(Store.Field(uint32_t(f)).iFldType)) {
      case fldZSTRING: case fldDATE: case fldINT32: case fldTIME: case fldINT16: case fldUINT16: case fldUINT32:
      case fldINT64: case fldUINT64: case fldBOOL: case fldFLOAT: case fldFLOATIEEE: case fldTIMESTAMP: break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

TDSCursor::TDSCursor(uint32_t Kind) : FKind(Kind) {
  FFilters.push_back({0, 0, nullptr, nullptr, nullptr, {}});
  FFilters.push_back({0, 1, nullptr, nullptr, nullptr, {}});
}

TDSCursor::~TDSCursor() {
  Unbind();
  FreeEvaluators();
}

TDSCursor* TDSCursor::FromIntf(IDSCursor* Intf) { return dynamic_cast<TDSCursor*>(Intf); }

void TDSCursor::FreeEvaluators() {
  auto freeEv = DSPacketServices().FreeExprEvaluator;
  for (auto& f : FFilters)
    if (f.Evaluator) {
      if (freeEv) freeEv(f.Evaluator);
      f.Evaluator = nullptr;
    }
  FreeSearchEvaluators();
}

void TDSCursor::FreeSearchEvaluators() {
  auto freeEv = DSPacketServices().FreeExprEvaluator;
  for (auto& e : FSearchEvaluators)
    if (freeEv) freeEv(e.Evaluator);
  FSearchEvaluators.clear();
}

void TDSCursor::FreeEvaluatorOfSearch(void* Evaluator) {
  for (auto it = FSearchEvaluators.begin(); it != FSearchEvaluators.end(); ++it)
    if (it->Evaluator == Evaluator) {
      DSPacketServices().FreeExprEvaluator(Evaluator);
      FSearchEvaluators.erase(it);
      return;
    }
}

void* TDSCursor::SearchEvaluator(const void* CanExpr, uint32_t Length) {
  const auto* bytes = static_cast<const uint8_t*>(CanExpr);
  const uint32_t serial = FBase->Serial();
  const size_t recordSize = FBase->RecordSize();
  for (size_t i = 0; i < FSearchEvaluators.size(); ++i) {
    TSearchEvaluator& e = FSearchEvaluators[i];
    if (e.StoreSerial == serial && e.RecordSize == recordSize && e.Expr.size() == Length && (Length == 0 || std::memcmp(e.Expr.data(), bytes, Length) == 0)) {
      std::rotate(FSearchEvaluators.begin(), FSearchEvaluators.begin() + std::ptrdiff_t(i), FSearchEvaluators.begin() + std::ptrdiff_t(i) + 1);
      return FSearchEvaluators.front().Evaluator;
    }
  }
  auto& sv = DSPacketServices();
  TSearchEvaluator made{serial, recordSize, std::vector<uint8_t>(bytes, bytes + (bytes ? Length : 0)), nullptr};
  made.Evaluator = sv.NewExprEvaluator(*FBase, CanExpr, Length);
  if (FSearchEvaluators.size() == KeptSearchEvaluators) {
    sv.FreeExprEvaluator(FSearchEvaluators.back().Evaluator);
    FSearchEvaluators.pop_back();
  }
  FSearchEvaluators.insert(FSearchEvaluators.begin(), std::move(made));
  return FSearchEvaluators.front().Evaluator;
}

// ---------------------------------------------------------------- binding

void TDSCursor::Bind(TDSBase* Store, std::shared_ptr<IDSBase> Intf) {
  FBase = Store;
  FBaseIntf = std::move(Intf);
  Store->AttachCursor(this);
  FFilters[0].Number = FFilters[1].Number = FId;
}

void TDSCursor::BindInternal(TDSBase* Store, const DSIDXDesc& Desc) {
  Bind(Store, nullptr);
  FIndex = Desc;
  FDefaultOrder = false;
  FChangeIndex = false;
  // An index's own view keeps its key prefixes, for the searches of inserts and key lookups.
  FKeyed = FKind == ckIndex && KeysCoverIndex(*Store, Desc);
  RebuildView(false, true);
}

void TDSCursor::Unbind() {
  if (!FBase) return;
  FreeSearchEvaluators();
  ReadViewOf(this);
  FOwnView.clear();
  FHeld.clear();
  FPos = -1;
  FHasRange = false;
  FLowKey.clear();
  FHighKey.clear();
  if (FMaster) std::erase(FMaster->FDetails, this);
  FMaster = nullptr;
  for (TDSCursor* d : FDetails) d->FMaster = nullptr;
  FDetails.clear();
  FPinnedMaster.clear();
  FBase->DetachCursor(this);
  FBase = nullptr;
  FIndexCursor = nullptr;
  FIndex = DSIDXDesc{};
  FKeyed = false;
  FBaseIntf.reset();
}

DBResult TDSCursor::InitCursor(std::shared_ptr<IDSBase> DataSet) {
  return EngineGuard([&]() -> DBResult {
    Unbind();
    if (!DataSet) return 0;
    TDSBase* store = TDSBase::FromIntf(DataSet.get());
    if (!store) return DBERR_INVALIDPARAM;
    Bind(store, std::move(DataSet));
    // Selecting the order builds the view (the cursor stands before the first record).
    CheckEngineCode(UseIndexOrder(nullptr));
    return 0;
  });
}

DBResult TDSCursor::CloneCursor(IDSCursor* Source) {
  return EngineGuard([&]() -> DBResult {
    TDSCursor* src = FromIntf(Source);
    if (!src || !src->FBase) return DBERR_INVALIDPARAM;
    int32_t count;
    if (src->FMaster && src->GetRecordCount(count) == DBERR_DETAILSNOTFETCHED) return DBERR_DETAILSNOTFETCHED;
    Unbind();
    Bind(src->FBase, src->FBaseIntf ? src->FBaseIntf : src->FBase->shared_from_this());
    FIndex = src->FIndex;
    FIndexCursor = src->FIndexCursor;
    FKeyed = FKind == ckClient && src->FKeyed;
    FDefaultOrder = src->FDefaultOrder;
    FChangeIndex = src->FChangeIndex;
    FChangeKinds = src->FChangeKinds;
    auto& sv = DSPacketServices();
    for (size_t i = 0; i < src->FFilters.size(); ++i) {
      const TFilterInfo& f = src->FFilters[i];
      if (f.Kind == 0 && !f.Evaluator) continue;
      if (f.Kind == 1 && !f.Callback) continue;
      TFilterInfo copy = f;
      // A copied expression filter gets an evaluator of its own; the source keeps its one.
      if (f.Kind == 0)
        copy.Evaluator = sv.NewExprEvaluator ? sv.NewExprEvaluator(*FBase, f.Expr.data(), uint32_t(f.Expr.size())) : nullptr;
      if (f.Kind == 0 && !copy.Evaluator) continue;
      FFilters.push_back(copy);
    }
    if (src->FMaster) {
      const uint8_t* pinned = nullptr;
      if (!src->FPinnedMaster.empty()) pinned = src->FPinnedMaster.data();
      else if (src->FMaster->FPos >= 0 && src->FMaster->FPos < int32_t(src->FMaster->Seq().size()))
        pinned = src->FMaster->FBase->Records()[src->FMaster->Seq()[src->FMaster->FPos]];
      if (pinned) FPinnedMaster.assign(pinned, pinned + src->FMaster->FBase->RecordSize());
      FMaster = src->FMaster;
      FMaster->FDetails.push_back(this);
    }
    RebuildView(false);
    return 0;
  });
}

// ---------------------------------------------------------------- state

bool TDSCursor::HasLinkValue(int32_t& Link) const {
  if (FLinkPins > 0 && FPinnedLink >= 0) {
    Link = FPinnedLink;
    return true;
  }
  if (!FPinnedMaster.empty()) {
    Link = TDSBase::RecId(FPinnedMaster.data());
    return true;
  }
  if (FMaster && FMaster->FBase && FMaster->FPos >= 0 && FMaster->FPos < int32_t(FMaster->Seq().size())) {
    Link = TDSBase::RecId(FMaster->FBase->Records()[FMaster->Seq()[FMaster->FPos]]);
    return true;
  }
  return false;
}

bool TDSCursor::PassesRange(const uint8_t* Rec) const {
  if (!FHasRange) return true;
  if (!FLowKey.empty()) {
    int c = FBase->CompareRecords(&FIndex, FRangeFields, Rec, FLowKey.data(), FBase->LinkField() != 0, false);
    if (c < 0 || (c == 0 && !FLowIncl)) return false;
  }
  if (!FHighKey.empty()) {
    int c = FBase->CompareRecords(&FIndex, FRangeFields, Rec, FHighKey.data(), FBase->LinkField() != 0, false);
    if (c > 0 || (c == 0 && !FHighIncl)) return false;
  }
  return true;
}

bool TDSCursor::HasFilters() const {
  for (const TFilterInfo& f : FFilters)
    if ((f.Kind == 0 && f.Evaluator) || (f.Kind == 1 && f.Callback)) return true;
  return false;
}

bool TDSCursor::PassesFilters(const uint8_t* Rec) const {
  auto& sv = DSPacketServices();
  for (const TFilterInfo& f : FFilters) {
    if (f.Kind == 1 && f.Callback && f.Callback(f.ClientData, const_cast<uint8_t*>(Rec)) == 0) return false;
  }
  for (const TFilterInfo& f : FFilters) {
    if (f.Kind == 0 && f.Evaluator && sv.EvalFilter && !sv.EvalFilter(f.Evaluator, Rec)) return false;
  }
  return true;
}

bool TDSCursor::PassesTests(const uint8_t* Rec) const {
  uint8_t st = Rec[0];
  if (st & (dsRecOrg | dsUnused)) return false;
  if (FChangeIndex) {
    if (st && !(st & (dsRecDeleted | dsRecNew | dsRecModified))) return false;
    if (FChangeKinds) {
      uint8_t kind = ((st & dsRecDeleted) && (st & dsRecNew)) ? 0
                     : (st & dsRecDeleted)                     ? dsRecDeleted
                     : (st & dsRecNew)                         ? dsRecNew
                     : (st & dsRecModified)                    ? dsRecModified
                                                               : 0;
      if (!(kind & FChangeKinds)) return false;
    }
  } else if ((st & dsRecDeleted) && !FBase->InDelta()) {
    return false;
  }
  if (FKind == ckIndex || FKind == ckAutoInc) return true;
  if (FMaster || !FPinnedMaster.empty()) {
    int32_t link;
    if (!HasLinkValue(link)) return false;
    uint32_t v;
    std::memcpy(&v, FBase->FieldValue(Rec, FBase->LinkField()), 4);
    if (int32_t(v) != link) return false;
  }
  if (!PassesRange(Rec)) return false;
  if (FKind == ckRange) return true;
  return PassesFilters(Rec);
}

int TDSCursor::CompareViewRecords(const uint8_t* A, const uint8_t* B) const {
  if (Indexed()) return FBase->CompareRecords(&FIndex, 0, A, B, false, true);
  return FBase->CompareRecords(nullptr, 0, A, B, false, true);
}

namespace {

// Scratch memory of large sorts: blocks of 4 MB and more are laid on huge pages where the system
// offers them, so that a first large sort does not pay a page fault per 4 KB.
template <class T>
struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    size_t bytes = n * sizeof(T);
    constexpr size_t Huge = size_t(2) << 20;
    void* p;
    if (bytes >= 2 * Huge) {
      size_t rounded = (bytes + Huge - 1) & ~(Huge - 1);
      p = std::aligned_alloc(Huge, rounded);
      if (p) madvise(p, rounded, MADV_HUGEPAGE);
    } else {
      p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  template <class U>
  bool operator==(const THugePageAllocator<U>&) const noexcept { return true; }
};

// A 64-bit word and where it came from.
struct TWordAt {
  uint64_t Word;
  uint32_t At;
};
using TWordsAt = std::vector<TWordAt, TLargeBlockAllocator<TWordAt>>;

// Sorts Items[0, N) by Word, equal words keeping their order (Scratch: room for N): a counting
// pass a byte, from the lowest; a byte that every word has alike costs no pass. (Linear, where a
// comparison sort of a list many times larger pays for each doubling of it.)
void RadixSortWords(TWordAt* Items, TWordAt* Scratch, size_t N) {
  if (N < 2) return;
  size_t counts[8][256] = {};
  for (const TWordAt& w : std::span(Items, N))
    for (int b = 0; b < 8; ++b) ++counts[b][(w.Word >> (8 * b)) & 0xFF];
  TWordAt* from = Items;
  TWordAt* to = Scratch;
  for (int b = 0; b < 8; ++b) {
    size_t* c = counts[b];
    if (c[(Items[0].Word >> (8 * b)) & 0xFF] == N) continue;
    size_t sum = 0;
    for (size_t& k : std::span(c, 256)) sum += std::exchange(k, sum);
    for (const TWordAt& w : std::span(from, N)) to[c[(w.Word >> (8 * b)) & 0xFF]++] = w;
    std::swap(from, to);
  }
  if (from != Items) std::copy(from, from + N, Items);
}

// Sorts Items[0, N), whose keys (KeyOf(At)) are equal in their words before Word (0 the first),
// by the rest of their keys in radix passes a word at a time, and runs too short for that, or of
// whole keys alike, by Less (the whole order); arrival order is kept where Less tells none.
template <class K, class L>
void SortByKeyWords(TWordAt* Items, TWordAt* Scratch, size_t N, int Word, const K& KeyOf, const L& Less) {
  if (N < 2) return;
  if (N < 64 || Word > 2) {
    std::stable_sort(Items, Items + N, [&](const TWordAt& A, const TWordAt& B) { return Less(A.At, B.At); });
    return;
  }
  for (TWordAt& w : std::span(Items, N)) {
    const TDSViewKey& k = KeyOf(w.At);
    w.Word = Word == 0 ? k.Hi : Word == 1 ? k.Mid : k.Lo;
  }
  RadixSortWords(Items, Scratch, N);
  for (size_t i = 0, j; i < N; i = j) {
    for (j = i + 1; j < N && Items[j].Word == Items[i].Word;) ++j;
    SortByKeyWords(Items + i, Scratch + i, j - i, Word + 1, KeyOf, Less);
  }
}

// A sort item of a view sorted by binary keys: the first eight key bytes inline, the rest in one
// arena, so that most comparisons touch no record memory at all.
struct TKeyItem {
  TDSViewKey Prefix;  // the first bytes, as a view keeps them
  uint32_t Offset;    // of the key's 16-bit length in the arena; the key follows it
  int32_t Pos;
};

// Keys, when asked for, receives the view keys in the sorted order.
bool SortByKeys(const TDSBase& Store, const DSIDXDesc& Desc, TDSViewVector& View, TDSViewKeys* Keys) {
  const auto& recs = Store.Records();
  // Scratch kept per thread: a sort of a large view then touches no fresh pages.
  thread_local std::vector<uint8_t, THugePageAllocator<uint8_t>> arena;
  thread_local std::vector<TKeyItem, THugePageAllocator<TKeyItem>> items;
  arena.clear();
  items.clear();
  arena.reserve(View.size() * 28);
  items.reserve(View.size());
  std::vector<uint8_t> key;
  key.reserve(256);
  for (int32_t p : View) {
    uint32_t off = uint32_t(arena.size());
    key.resize(2);
    if (!Store.AppendSortKey(Desc, recs[p], key)) return false;
    size_t len = key.size() - 2;
    if (len > 0xFFFF) return false;
    key[0] = uint8_t(len >> 8);
    key[1] = uint8_t(len);
    arena.insert(arena.end(), key.begin(), key.end());
    items.push_back({PackViewKey(key.data() + 2, len), off, p});
  }
  const uint8_t* base = arena.data();
  constexpr uint32_t inlined = TDSViewKey::Bytes;
  std::sort(items.begin(), items.end(), [base](const TKeyItem& a, const TKeyItem& b) {
    if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
    const uint8_t* ka = base + a.Offset;
    const uint8_t* kb = base + b.Offset;
    uint32_t la = (uint32_t(ka[0]) << 8) | ka[1], lb = (uint32_t(kb[0]) << 8) | kb[1];
    la = la > inlined ? la - inlined : 0;
    lb = lb > inlined ? lb - inlined : 0;
    int c = std::memcmp(ka + 2 + inlined, kb + 2 + inlined, std::min(la, lb));
    return c ? c < 0 : la < lb;
  });
  for (size_t i = 0; i < items.size(); ++i) View[i] = items[i].Pos;
  if (Keys) {
    Keys->resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) (*Keys)[i] = items[i].Prefix;
  }
  // Very large scratch is not kept.
  if (arena.capacity() > (size_t(256) << 20)) decltype(arena)().swap(arena);
  if (items.capacity() > (size_t(16) << 20)) decltype(items)().swap(items);
  return true;
}

}  // namespace

void TDSCursor::SortView(TDSViewVector& View, bool InIdOrder, TDSViewKeys* Keys) {
  const auto& recs = FBase->Records();
  if (Keys) Keys->clear();
  bool sorted = false;
  if (!Indexed() && InIdOrder) {
    sorted = true;
  } else if (!Indexed()) {
    // Records are appended in id order: a default-order view usually is sorted already.
    sorted = std::is_sorted(View.begin(), View.end(),
                            [&](int32_t a, int32_t b) { return TDSBase::RecId(recs[a]) < TDSBase::RecId(recs[b]); });
  } else if (View.size() > 64) {
    sorted = SortByKeys(*FBase, FIndex, View, Keys);
  }
  if (!sorted) {
    std::vector<TRecPos> items;
    items.reserve(View.size());
    for (int32_t p : View) items.push_back({recs[p], p});
    if (Indexed()) {
      const DSIDXDesc* d = &FIndex;
      TDSBase* s = FBase;
      std::sort(items.begin(), items.end(), [d, s](const TRecPos& a, const TRecPos& b) {
        return s->CompareRecords(d, 0, a.Rec, b.Rec, false, true) < 0;
      });
    } else {
      std::sort(items.begin(), items.end(), [](const TRecPos& a, const TRecPos& b) {
        return TDSBase::RecId(a.Rec) < TDSBase::RecId(b.Rec);
      });
    }
    for (size_t i = 0; i < items.size(); ++i) View[i] = items[i].Pos;
  }
  if (FKind == ckIndex && FIndex.bUnique) {
    for (size_t i = 1; i < View.size(); ++i)
      if (FBase->CompareRecords(&FIndex, 0, recs[View[i - 1]], recs[View[i]], false, false) == 0) {
        FInvalid = true;
        FBase->SetDuplicateKey(true);
        break;
      }
  }
  if (Keys && Keys->size() != View.size()) {
    Keys->resize(View.size());
    for (size_t i = 0; i < View.size(); ++i)
      if (!ViewKeyOf(*FBase, FIndex, recs[View[i]], (*Keys)[i])) {
        Keys->clear();
        break;
      }
  }
}

void TDSCursor::RebuildView(bool KeepPosition, bool Force) {
  if (!FBase) return;
  if ((FKind == ckIndex || FKind == ckRange || FKind == ckAutoInc) && !Force) return;
  int64_t saved = KeepPosition ? SavePosition() : -2;
  // (Cursors reading an index's view take a copy of it first, its held inserts placed; the view
  // built anew holds every record, those included.)
  if (FKind == ckIndex)
    for (TDSCursor* c : FBase->Cursors())
      if (c->FViewOwner == this && c != this) c->UnshareView();
  ReadViewOf(this);
  FOwnView.clear();
  FHeld.clear();
  FPosLost = false;
  int32_t link;
  if ((FMaster || !FPinnedMaster.empty()) && !HasLinkValue(link)) {
    FPos = -1;
    ResyncDetails();
    return;
  }
  const auto& recs = FBase->Records();
  if (CanShareIndexView()) {
    ReadViewOf(FIndexCursor);
  } else if (Indexed() && FIndexCursor && FIndexCursor != this && !FIndexCursor->Invalid() && FKind != ckIndex) {
    const auto& v = FIndexCursor->Seq();
    auto [lo, hi] = IndexRun();
    for (auto it = v.begin() + lo; it != v.begin() + hi; ++it)
      if (PassesTests(recs[*it])) Seq().push_back(*it);
  } else {
    TDSViewVector view;
    bool inIdOrder = false;
    const std::vector<int32_t>* group = nullptr;
    if ((FMaster || !FPinnedMaster.empty()) && FKind != ckIndex && FKind != ckAutoInc)
      group = FBase->LinkGroup(uint32_t(link));
    if (group) {
      // A detail: only its master's rows are candidates.
      view.assign(group->begin(), group->end());
      std::sort(view.begin(), view.end());
      view.erase(std::unique(view.begin(), view.end()), view.end());
      std::erase_if(view, [&](int32_t p) { return p < 0 || p >= int32_t(recs.size()) || !PassesTests(recs[p]); });
    } else if (!FChangeIndex && !FMaster && FPinnedMaster.empty() && !FHasRange && !HasFilters()) {
      // Only the status decides: one pass over the records, which also tells whether they stand
      // in record-id order already.
      const uint8_t hidden = uint8_t(dsRecOrg | dsUnused | (FBase->InDelta() ? 0 : dsRecDeleted));
      view.resize(recs.size());
      size_t kept = 0;
      int32_t lastId = INT32_MIN;
      bool ascending = true;
      for (size_t p = 0; p < recs.size(); ++p) {
        const uint8_t* r = recs[p];
        const bool visible = !(r[0] & hidden);
        const int32_t id = TDSBase::RecId(r);
        ascending &= !visible || id > lastId;
        lastId = visible ? id : lastId;
        view[kept] = int32_t(p);
        kept += visible;
      }
      view.resize(kept);
      inIdOrder = ascending;
    } else {
      view.reserve(recs.size());
      for (int32_t p = 0; p < int32_t(recs.size()); ++p)
        if (PassesTests(recs[p])) view.push_back(p);
    }
    if (FKeyed) {
      TDSViewKeys keys;
      SortView(view, inIdOrder, &keys);
      // (A client's view is mostly read by position: it stays one array until changed in its middle.)
      Seq().Assign(std::move(view), std::move(keys), FKind != ckIndex);
    } else {
      SortView(view, inIdOrder);
      Seq().Assign(std::move(view));
    }
  }
  if (KeepPosition) RestorePosition(saved);
  else FPos = -1;
  ResetAggregates();
  ResyncDetails();
}

bool TDSCursor::SameOrderAs(const DSIDXDesc& Other) const {
  if (Other.iFields != FIndex.iFields) return false;
  for (int32_t i = 0; i < FIndex.iFields && i < int32_t(dsMaxKeyFields); ++i)
    if (Other.iKeyFields[i] != FIndex.iKeyFields[i] || Other.bDescending[i] != FIndex.bDescending[i] ||
        Other.bCaseInsensitive[i] != FIndex.bCaseInsensitive[i])
      return false;
  return true;
}

std::pair<size_t, size_t> TDSCursor::IndexRun() const {
  const auto& v = FIndexCursor->Seq();
  const auto& recs = FBase->Records();
  size_t lo = 0, hi = v.size();
  const DSIDXDesc& idx = FIndexCursor->FIndex;
  // The index's view is ordered by its own descriptor: bounds found in it hold for this cursor only
  // when both order the same way.
  if (!SameOrderAs(idx)) return {lo, hi};
  auto bound = [&](size_t From, size_t To, auto&& Before) {
    return size_t(std::partition_point(v.begin() + From, v.begin() + To, [&](int32_t p) { return Before(recs[p]); }) -
                  v.begin());
  };
  uint32_t linkField = FBase->LinkField();
  bool constantLink = linkField == 0;
  int32_t link;
  if (linkField && (FMaster || !FPinnedMaster.empty()) && idx.iFields > 0 && idx.iKeyFields[0] == int32_t(linkField) &&
      HasLinkValue(link)) {
    // A detail view: the run of its master's link value.
    std::vector<uint8_t> key(FBase->RecordSize());
    FBase->BlankRecord(key.data());
    uint32_t value = uint32_t(link);
    FBase->PutFieldValue(key.data(), linkField, &value);
    auto cmp = [&](const uint8_t* r) { return FBase->CompareRecords(&idx, 1, r, key.data(), false, false); };
    lo = bound(lo, hi, [&](const uint8_t* r) { return cmp(r) < 0; });
    hi = bound(lo, hi, [&](const uint8_t* r) { return cmp(r) <= 0; });
    constantLink = true;
  }
  if (FHasRange && constantLink) {
    bool skipLink = linkField != 0;
    if (!FLowKey.empty()) {
      lo = bound(lo, hi, [&](const uint8_t* r) {
        int c = FBase->CompareRecords(&FIndex, FRangeFields, r, FLowKey.data(), skipLink, false);
        return c < 0 || (c == 0 && !FLowIncl);
      });
    }
    if (!FHighKey.empty()) {
      hi = bound(lo, hi, [&](const uint8_t* r) {
        int c = FBase->CompareRecords(&FIndex, FRangeFields, r, FHighKey.data(), skipLink, false);
        return c < 0 || (c == 0 && FHighIncl);
      });
    }
  }
  return {lo, hi};
}

int64_t TDSCursor::SavePosition() const {
  if (FPos < 0 || Seq().empty()) return -2;
  if (FPos >= int32_t(Seq().size())) return -3;
  return TDSBase::RecId(FBase->Records()[Seq()[FPos]]);
}

void TDSCursor::RestorePosition(int64_t Saved) {
  int32_t before = FPos;
  if (Saved == -2) {
    FPos = -1;
  } else if (Saved == -3) {
    FPos = int32_t(Seq().size());
  } else {
    const auto& recs = FBase->Records();
    const TDSViewSeq& view = Seq();
    // A change moves the saved record by one place at most: look there first.
    for (int32_t i : {before, before + 1, before - 1})
      if (i >= 0 && i < int32_t(view.size()) && TDSBase::RecId(recs[view[i]]) == Saved) {
        FPos = i;
        FPosLost = false;
        if (FPos != before) ResyncDetails();
        return;
      }
    FPos = -1;
    for (size_t i = 0; i < view.size(); ++i)
      if (TDSBase::RecId(recs[view[i]]) == Saved) {
        FPos = int32_t(i);
        FPosLost = false;
        break;
      }
  }
  if (FPos != before || FPos < 0) ResyncDetails();
}

int32_t TDSCursor::ViewIndexOfRecPos(int32_t RecPos) const {
  const auto& recs = FBase->Records();
  const TDSViewSeq& view = Seq();
  int32_t n = int32_t(view.size());
  if (n == 0) return -1;
  if (view[n - 1] == RecPos) return n - 1;
  if (FPos >= 0 && FPos < n && view[FPos] == RecPos) return FPos;
  // The view is ordered by its comparison; versions of one record compare equal, so the entry is
  // found within the equal run. A record replaced in place may sit out of order: then a full scan.
  if (RecPos >= 0 && RecPos < int32_t(recs.size())) {
    const uint8_t* rec = recs[size_t(RecPos)];
    // (Entries past the list's end, of a removal the view has not yet been told of, count as after.)
    const size_t n = recs.size();
    auto before = [&](int32_t p) { return size_t(p) < n && CompareViewRecords(recs[size_t(p)], rec) < 0; };
    auto notAfter = [&](int32_t p) { return size_t(p) < n && CompareViewRecords(rec, recs[size_t(p)]) >= 0; };
    size_t lo, hi;
    TDSViewKey key;
    if (view.HasKeys() && ViewKeyOf(*FBase, FIndex, rec, key)) {
      const TDSViewKeyProbe probe{key};
      lo = view.PartitionPointByKeys(probe, before);
      hi = view.PartitionPointByKeys(probe, notAfter);
    } else {
      lo = view.PartitionPoint(before, recs.data(), n);
      hi = view.PartitionPoint(notAfter, recs.data(), n);
    }
    for (size_t i = lo; i < hi; ++i)
      if (view[i] == RecPos) return int32_t(i);
  }
  for (size_t i = 0; i < view.size(); ++i)
    if (view[i] == RecPos) return int32_t(i);
  return -1;
}

bool TDSCursor::RemoveEntry(int32_t RecPos) {
  int32_t i = ViewIndexOfRecPos(RecPos);
  if (i < 0) return false;
  const int32_t before = int32_t(Seq().size());
  Seq().Erase(size_t(i));
  NoteViewOp(false, i, before);
  ResetAggregates();
  PositionAfterRemove(i, before);
  return true;
}

void TDSCursor::PositionAfterRemove(int32_t At, int32_t SizeBefore) {
  if (At < FPos) --FPos;
  else if (At == FPos) FPosLost = true;
  if (FPos > SizeBefore - 1) FPos = SizeBefore - 1;
}

void TDSCursor::PositionAfterInsert(int32_t At, int32_t SizeBefore) {
  if (FPos >= SizeBefore) FPos = SizeBefore + 1;
  else if (At < FPos) ++FPos;
  else if (At == FPos) FPosLost = true;
}

bool TDSCursor::CanShareIndexView() const {
  // The index's view holds every record that passes the status tests, in this cursor's order:
  // the same view as this cursor's own while nothing else narrows it.
  return FKind == ckClient && Indexed() && FIndexCursor && FIndexCursor != this && FIndexCursor->FKind == ckIndex &&
         !FIndexCursor->FInvalid && !FIndexCursor->SharesIndexView() && SameOrderAs(FIndexCursor->FIndex) &&
         !FMaster && FPinnedMaster.empty() && !FHasRange && !HasFilters();
}

void TDSCursor::UnshareView() {
  if (!SharesIndexView()) return;
  FOwnView.Assign(Seq().ToVector());
  ReadViewOf(this);
}

bool TDSCursor::FollowIndexView(uint32_t Event, intptr_t Arg1, intptr_t Arg2) {
  const TViewOps& ops = FIndexCursor->FViewOps;
  if (ops.Event != Event || ops.Arg1 != Arg1 || ops.Arg2 != Arg2) {
    // The index cursor did not hear of this change: its view cannot be followed, so this
    // cursor's own is rebuilt.
    UnshareView();
    RebuildView(true, true);
    return true;
  }
  for (uint32_t i = 0; i < ops.Count; ++i) {
    const TViewOp& op = ops.Ops[i];
    if (op.Insert) PositionAfterInsert(op.At, op.SizeBefore);
    else PositionAfterRemove(op.At, op.SizeBefore);
  }
  if (ops.Count == 0) return false;
  ResetAggregates();
  return true;
}

void TDSCursor::InsertSorted(int32_t RecPos) {
  const auto& recs = FBase->Records();
  const uint8_t* rec = recs[RecPos];
  int32_t oldSize = int32_t(Seq().size());
  // The place after the last entry not greater than the record. A record that sorts last (an
  // appended one in record order) is seen at once; a view equal to its index's view takes the
  // place the index cursor has just found for the same record (the index cursors hear of a
  // change first, and this view, a subset of the index's, is equal to it when it has one entry
  // less now).
  int32_t at;
  TDSViewKey key;
  const bool keyed = FKeyed && Seq().HasKeys() && ViewKeyOf(*FBase, FIndex, rec, key);
  // (The last entry's record of a large view in an index's order is seldom in cache: its key, or
  // the index's answer, is asked first.)
  auto sortsLast = [&] {
    if (oldSize == 0) return true;
    if (keyed) {
      const TDSViewKey last = Seq().KeyAt(size_t(oldSize - 1));
      if (key < last) return false;
      if (last < key) return true;
    }
    return CompareViewRecords(rec, recs[size_t(Seq()[size_t(oldSize - 1)])]) >= 0;
  };
  if (FIndexCursor && FIndexCursor != this && FKind != ckIndex && Indexed() && !FIndexCursor->FInvalid &&
      FIndexCursor->FLastInsertPos == RecPos && FIndexCursor->Seq().size() == size_t(oldSize) + 1 &&
      SameOrderAs(FIndexCursor->FIndex)) {
    at = FIndexCursor->FLastInsertAt;
  } else if (sortsLast()) {
    at = oldSize;
  } else if (keyed) {
    at = int32_t(Seq().PartitionPointByKeys(TDSViewKeyProbe{key},
                                             [&](int32_t p) { return CompareViewRecords(rec, recs[size_t(p)]) >= 0; }));
  } else {
    at = int32_t(Seq().PartitionPoint([&](int32_t p) { return CompareViewRecords(rec, recs[size_t(p)]) >= 0; }, recs.data(), recs.size()));
  }
  FLastInsertPos = RecPos;
  FLastInsertAt = at;
  if (keyed || (FKeyed && oldSize == 0 && ViewKeyOf(*FBase, FIndex, rec, key))) Seq().Insert(size_t(at), RecPos, key);
  else Seq().Insert(size_t(at), RecPos);
  NoteViewOp(true, at, oldSize);
  ResetAggregates();
  PositionAfterInsert(at, oldSize);
  if (FKind == ckIndex && FIndex.bUnique && FHoldUnique == 0) {
    bool dup = (at > 0 && FBase->CompareRecords(&FIndex, 0, recs[Seq()[at - 1]], rec, false, false) == 0) ||
               (at + 1 < int32_t(Seq().size()) &&
                FBase->CompareRecords(&FIndex, 0, recs[Seq()[at + 1]], rec, false, false) == 0);
    if (dup) {
      FInvalid = true;
      FBase->SetDuplicateKey(true);
    }
  }
}

bool TDSCursor::HoldInsert(int32_t RecPos) {
  if (FKind != ckIndex || !FKeyed || FIndex.bUnique || FInvalid || FPos >= 0 || !FBase->HoldsInserts()) return false;
  if (!FOwnView.HasKeys() && !FOwnView.empty()) return false;
  const auto& recs = FBase->Records();
  if (RecPos < 0 || size_t(RecPos) >= recs.size() || !PassesTests(recs[size_t(RecPos)])) return false;
  // Only cursors that read this view standing before its first record: their places do not
  // depend on where the record goes. A cursor in this order with a view of its own (filter,
  // range, master) would take the index's place for the record: the insert is made now.
  for (const TDSCursor* c : FBase->Cursors())
    if (c != this && ((c->FViewOwner == this && c->FPos >= 0) || (c->FIndexCursor == this && c->FViewOwner != this)))
      return false;
  TDSViewKey key;
  if (!ViewKeyOf(*FBase, FIndex, recs[size_t(RecPos)], key)) return false;
  const int32_t sizeBefore = int32_t(FOwnView.size() + FHeld.size());
  FHeld.push_back({RecPos, key});
  // Readers follow an insert at the end: no place they stand at moves for it (they stand before
  // the first record), and the view's size is right.
  FLastInsertPos = -1;
  NoteViewOp(true, sizeBefore, sizeBefore);
  ResetAggregates();
  if (FHeld.size() >= std::max(HeldInsertsCap, FOwnView.size() / HeldShare)) MergeHeld(true);
  return true;
}

void TDSCursor::MergeHeld(bool MoreToCome) {
  if (FHeld.empty()) return;
  // The list's room is kept while inserts go on being held, and let go when the view is read.
  auto placed = [&] {
    FHeld.clear();
    if (!MoreToCome && FHeld.capacity() > 4 * HeldInsertsCap) THeldList().swap(FHeld);
  };
  const auto& recs = FBase->Records();
  const size_t n = recs.size();
  // (A position the list no longer holds is never read: such an entry sorts after the others.)
  auto recAt = [&](int32_t p) -> const uint8_t* { return size_t(p) < n ? recs[size_t(p)] : nullptr; };
  auto before = [&](const uint8_t* A, const uint8_t* B) {
    return A && (!B || CompareViewRecords(A, B) < 0);
  };
  // In the view's order (keys first, records where the keys' bytes tie), then as they came: each
  // then goes where inserting them one by one as they came would have put it, since every insert
  // goes after the entries not above it.
  const auto inOrder = [&](const THeldInsert& A, const THeldInsert& B) {
    if (A.Key != B.Key) return A.Key < B.Key;
    return before(recAt(A.Pos), recAt(B.Pos));
  };
  const size_t m = FHeld.size();
  if (m < HeldRadixFrom) {
    std::stable_sort(FHeld.begin(), FHeld.end(), inOrder);
  } else {
    // A long list (a share of a large view): by its keys' words in radix passes, which keep
    // arrival order, then runs of whole keys alike by their records.
    TWordsAt order(m), scratch(m);
    for (size_t i = 0; i < m; ++i) order[i].At = uint32_t(i);
    SortByKeyWords(
        order.data(), scratch.data(), m, 0, [&](uint32_t At) -> const TDSViewKey& { return FHeld[At].Key; },
        [&](uint32_t A, uint32_t B) { return inOrder(FHeld[A], FHeld[B]); });
    THeldList sorted(m);
    for (size_t i = 0; i < m; ++i) sorted[i] = FHeld[order[i].At];
    FHeld.swap(sorted);
  }
  TDSViewSeq& view = FOwnView;
  if (view.empty() || (view.HasKeys() && (view.IsFlat() || m * HeldWholeShare >= view.size()))) {
    // (A held insert goes after the entries not above it.)
    view.MergeSorted(
        m, [&](size_t J) { return FHeld[J].Pos; }, [&](size_t J) { return FHeld[J].Key; },
        [&](size_t J, int32_t Entry, const TDSViewKey& Key) {
          const THeldInsert& h = FHeld[J];
          return h.Key != Key ? h.Key < Key : before(recAt(h.Pos), recAt(Entry));
        });
    placed();
    return;
  }
  // The memory waits of the inserts overlap: the lowest inner node on the path of the insert Ahead
  // * 2 places on is asked for, and the leaf of the one Ahead places on, while this one is made.
  constexpr size_t Ahead = 8;
  FHeldNodes.assign(m, ~0u);
  auto fetchNode = [&](size_t j) { FHeldNodes[j] = view.FetchPathOf(FHeld[j].Key); };
  auto fetchLeaf = [&](size_t j) { view.FetchLeafOf(FHeldNodes[j], FHeld[j].Key); };
  for (size_t j = 0; j < std::min(m, 2 * Ahead); ++j) fetchNode(j);
  for (size_t j = 0; j < std::min(m, Ahead); ++j) fetchLeaf(j);
  size_t done = 0;
  try {
    for (; done < m; ++done) {
      if (done + 2 * Ahead < m) fetchNode(done + 2 * Ahead);
      if (done + Ahead < m) fetchLeaf(done + Ahead);
      const THeldInsert& h = FHeld[done];
      const uint8_t* rec = recAt(h.Pos);
      const auto notAbove = [&](int32_t p) { return !before(rec, recAt(p)); };
      size_t at;
      if (view.empty()) at = 0;
      else if (view.HasKeys()) at = view.PartitionPointByKeys(TDSViewKeyProbe{h.Key}, notAbove);
      else at = view.PartitionPoint(notAbove, recs.data(), n);
      view.Insert(at, h.Pos, h.Key);
    }
  } catch (...) {
    // (The view is as it was before the insert that failed: the rest stay held.)
    FHeld.erase(FHeld.begin(), FHeld.begin() + std::ptrdiff_t(done));
    throw;
  }
  placed();
  if (FHeldNodes.capacity() > 4 * HeldInsertsCap) std::vector<uint32_t>().swap(FHeldNodes);
}

void TDSCursor::ViewChanged() {
  ResetAggregates();
  if (FHoldNotify > 0) {
    FPending = true;
    return;
  }
  FPending = false;
  if (FNotify) {
    try {
      FNotify(FNotifyData);
    } catch (...) {
    }
  }
}

void TDSCursor::ResyncDetails() {
  if (FHoldResync > 0) return;
  for (TDSCursor* d : std::vector<TDSCursor*>(FDetails))
    if (d->FPinnedMaster.empty()) d->RebuildView(false);
}

void TDSCursor::HandleEvent(uint32_t Event, intptr_t Arg1, intptr_t Arg2) {
  if (!FBase && Event != evReset) return;
  // Bound to the store's list itself: a conditional with a temporary on one side would copy the
  // whole list on every event.
  static const TDSRecordList NoRecords;
  const TDSRecordList& recs = FBase ? FBase->Records() : NoRecords;
  auto passes = [&](int32_t p) { return p >= 0 && p < int32_t(recs.size()) && PassesTests(recs[p]); };
  // Held inserts are placed before anything else is done to the view, while the store's records
  // still stand as they were when the inserts were held back: a change other than a plain insert
  // is announced by evBatch before the store changes anything (a plain insert's says so).
  if (!FHeld.empty()) {
    const bool plainInsert = (Event == evRecAdded && Arg2 == 0) || (Event == evBatch && (!Arg1 || Arg2 == 1)) ||
                             Event == evInsertModify || Event == evEndOfChange;
    if (Event == evReset) FHeld.clear();
    else if (!plainInsert) MergeHeld();
  }
  if (Event == evRecAdded || Event == evRecChanged || Event == evRecRemoved) {
    if (SharesIndexView()) {
      if (FollowIndexView(Event, Arg1, Arg2)) ViewChanged();
      return;
    }
    FViewOps.Event = Event;
    FViewOps.Arg1 = Arg1;
    FViewOps.Arg2 = Arg2;
    FViewOps.Count = 0;
  }
  switch (Event) {
    case evRecAdded: {
      int32_t p = int32_t(Arg1);
      if (!Arg2 && HoldInsert(p)) {
        ViewChanged();
        break;
      }
      bool changed = Arg2 ? RemoveEntry(p) : false;
      if (passes(p)) {
        InsertSorted(p);
        changed = true;
      } else if (!Arg2) {
        changed = RemoveEntry(p) || changed;
      }
      if (changed) ViewChanged();
      break;
    }
    case evRecChanged: {
      int32_t p = int32_t(Arg1), np = int32_t(Arg2);
      bool changed = RemoveEntry(p);
      int32_t target = np < 0 ? p : np;
      if (np >= 0) RemoveEntry(np);
      if (passes(target)) {
        InsertSorted(target);
        changed = true;
      }
      if (changed) ViewChanged();
      break;
    }
    case evRecRemoved: {
      int32_t p = int32_t(Arg1);
      bool changed = RemoveEntry(p);
      if (Arg2) {
        Seq().LowerAbove(p);
      } else if (passes(p)) {
        InsertSorted(p);
        changed = true;
      }
      if (changed) ViewChanged();
      break;
    }
    case evEndOfChange:
      if ((FPending && FHoldNotify == 0) || Arg1) {
        FPending = true;
        ViewChanged();
      }
      break;
    case evReset:
      FreeSearchEvaluators();  // (the store's fields may change)
      // (The store's records are gone: what was held back goes with the view.)
      ReadViewOf(this);
      FOwnView.clear();
      FHeld.clear();
      FPos = -1;
      FPosLost = Arg1 != 0;
      break;
    case evRebuild:
      if (FKind == ckClient || FKind == ckReconcile || Arg2) RebuildView(Arg1 != 0, true);
      break;
    case evAfterDelete:
      if (FHoldResync == 0 && FPosLost && FPos >= 0 && FPos < int32_t(Seq().size())) ResyncDetails();
      break;
    case evCascade:
      FHoldResync = std::max(0, FHoldResync + (Arg1 ? 1 : -1));
      break;
    case evBatch:
      FHoldNotify = std::max(0, FHoldNotify + (Arg1 ? 1 : -1));
      break;
    case evInsertModify:
      FHoldUnique = std::max(0, FHoldUnique + (Arg1 ? 1 : -1));
      break;
    case evRollBack:
      if (Arg1) {
        if (FLinkPins++ == 0) {
          int32_t link;
          FPinnedLink = HasLinkValue(link) ? link : -1;
        }
      } else if (FLinkPins > 0 && --FLinkPins == 0) {
        FPinnedLink = -1;
      }
      break;
    case evIndexRemoved:
      if (FIndexCursor == reinterpret_cast<TDSCursor*>(Arg1)) {
        UnshareView();
        FIndexCursor = nullptr;
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- checks

DBResult TDSCursor::CurrentResult() const noexcept {
  if (!FBase || FNoCurrent) return DBERR_NOCURRREC;
  if (FPos < 0) return DBERR_BOF;
  size_t size;
  try {
    size = Seq().size();
  } catch (...) {
    return DBERR_NOMEMORY;  // (placing held inserts found no memory)
  }
  if (FPos >= int32_t(size)) return DBERR_EOF;
  return 0;
}

void TDSCursor::CheckCurrent() const {
  if (const DBResult r = CurrentResult()) RaiseEngineCode(r);
}

void TDSCursor::NormalizePosition() {
  if (FPos < -1) FPos = -1;
  if (FPos > int32_t(Seq().size())) FPos = int32_t(Seq().size());
}

void TDSCursor::CheckIndex(bool ForWrite) const {
  if (ForWrite) {
    if (FChangeIndex || FKind == ckIndex || FKind == ckRange) RaiseEngineCode(DBERR_INDEXREADONLY);
  } else if (!Indexed()) {
    RaiseEngineCode(DBERR_NOTINDEXED);
  }
  if (FIndex.szName[0] && FIndexCursor && FIndexCursor != this) {
    if (!SameName(FIndexCursor->FIndex.szName, FIndex.szName)) RaiseEngineCode(DBERR_INVALIDINDEXSTRUCT);
    if (FIndexCursor->Invalid()) RaiseEngineCode(DBERR_INDEXCORRUPT);
  }
}

bool TDSCursor::SearchKeyOf(const uint8_t* Key, uint32_t FieldCount, bool RecIdFlag, TSearchKeyBytes& Out) const {
  const uint32_t all = uint32_t(FIndex.iFields);
  const uint32_t n = FieldCount == 0 || FieldCount > all ? all : FieldCount;
  // A search that ends with the record id after fewer than all fields has no key of its own.
  if (RecIdFlag && n < all) return false;
  DSIDXDesc d = FIndex;
  d.iFields = int32_t(n);
  thread_local std::vector<uint8_t> buf;
  buf.clear();
  if (!FBase->AppendSortKey(d, Key, buf)) return false;
  if (!RecIdFlag) buf.resize(buf.size() - 4);  // the key buffer's record id is not searched
  const size_t m = std::min<size_t>(buf.size(), TDSViewKey::Bytes);
  uint8_t ones[TDSViewKey::Bytes];
  std::memset(ones, 0xFF, m);
  Out.Bytes = PackViewKey(buf.data(), m);
  Out.Mask = PackViewKey(ones, m);
  Out.Whole = buf.size() <= TDSViewKey::Bytes;
  return true;
}

int32_t TDSCursor::KeySearch(uint32_t SearchKind, int32_t Start, const uint8_t* Key, uint32_t FieldCount,
                             bool RecIdFlag) const {
  const auto& recs = FBase->Records();
  const DSIDXDesc* d = Indexed() || FKind == ckIndex ? &FIndex : nullptr;
  bool skipLink = FKind != ckIndex && FBase->LinkField() != 0;
  // A view that holds the same records as its index's (no filter, range or master has left any
  // out) is searched in the index's view, which keeps key prefixes.
  if (Start <= 0 && FKind != ckIndex && Indexed() && !skipLink && FIndexCursor && FIndexCursor != this &&
      !FIndexCursor->FInvalid && FIndexCursor->Seq().HasKeys() && FIndexCursor->Seq().size() == Seq().size() &&
      SameOrderAs(FIndexCursor->FIndex))
    return FIndexCursor->KeySearch(SearchKind, 0, Key, FieldCount, RecIdFlag);
  auto cmp = [&](int32_t p) { return FBase->CompareRecords(d, FieldCount, recs[p], Key, skipLink, RecIdFlag); };
  int32_t lo = Start < 0 ? 0 : Start, hi = int32_t(Seq().size());
  bool strict = SearchKind == keySEARCHGT;
  // First view entry for which "below the key" (or "not above" for a strict search) fails.
  auto below = [&](int32_t p) {
    int c = cmp(p);
    return c < 0 || (strict && c == 0);
  };
  TSearchKeyBytes key;
  if (lo == 0 && (FKind == ckIndex || FKeyed) && !skipLink && Seq().HasKeys() &&
      SearchKeyOf(Key, FieldCount, RecIdFlag, key)) {
    // Bytes that settle the comparison settle the search without reading the record; so does an
    // equal key that has no bytes beyond them (each field's binary key ends itself).
    // (A key that fits reads no entry: the leaf's entries are asked for only with a longer one.)
    lo = int32_t(
        Seq().PartitionPointByKeys({key.Bytes, key.Mask, !key.Whole ? 0 : strict ? -1 : 1, !key.Whole}, below));
    if (lo >= int32_t(Seq().size())) return -1;
    if (SearchKind != keySEARCHEQ) return lo;
    const int c = key.Order(Seq().KeyAt(size_t(lo), key.Mask));
    if (c != 0) return -1;
    if (key.Whole) return lo;
    return cmp(Seq()[lo]) != 0 ? -1 : lo;
  } else if (lo == 0) {
    lo = int32_t(Seq().PartitionPoint(below, recs.data(), recs.size()));
  } else {
    while (lo < hi) {
      int32_t mid = lo + (hi - lo) / 2;
      if (below(Seq()[mid])) lo = mid + 1;
      else hi = mid;
    }
  }
  if (lo >= int32_t(Seq().size())) return -1;
  if (SearchKind == keySEARCHEQ && cmp(Seq()[lo]) != 0) return -1;
  return lo;
}

// ---------------------------------------------------------------- reading

DBResult TDSCursor::GetCursorProps(DSProps& Props) {
  if (!FBase) return DBERR_INVALIDPARAM;
  return FBase->GetProps(Props);
}

DBResult TDSCursor::GetIndexDescs(bool CurrentOnly, std::vector<DSIDXDesc>& IndexDescs) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    if (CurrentOnly) IndexDescs.assign(1, FIndex);
    else IndexDescs = FBase->IndexDescs();
    return 0;
  });
}

DBResult TDSCursor::GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) {
  if (!FBase) return DBERR_INVALIDPARAM;
  return FBase->GetFieldDescs(FieldDescs);
}

DBResult TDSCursor::GetCurrentRecord(TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    NormalizePosition();
    if (const DBResult r = CurrentResult()) return r;
    if (RecBuf) FBase->CopyStoredRecord(Seq()[FPos], RecBuf);
    else FBase->RecordAt(Seq()[FPos]);
    return 0;
  });
}

DBResult TDSCursor::GetRecordBySeqNo(uint32_t SeqNo, TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!RecBuf || !FBase) return DBERR_INVALIDPARAM;
    if (SeqNo < 1) return DBERR_BOF;
    if (SeqNo > Seq().size()) return DBERR_EOF;
    FBase->CopyStoredRecord(Seq()[SeqNo - 1], RecBuf);
    return 0;
  });
}

DBResult TDSCursor::GetCurrentBookMark(void* BookMark) {
  return EngineGuard([&]() -> DBResult {
    if (const DBResult r = CurrentResult()) return r;
    if (!BookMark) return DBERR_INVALIDPARAM;
    TDSBookMark bm{FId, FBase->Serial(), TDSBase::RecId(FBase->Records()[Seq()[FPos]]), FPos, 0};
    std::memcpy(BookMark, &bm, sizeof bm);
    return 0;
  });
}

DBResult TDSCursor::GetSequenceNumber(uint32_t& SeqNo) {
  return EngineGuard([&]() -> DBResult {
    if (const DBResult r = CurrentResult()) return r;
    SeqNo = uint32_t(FPos + 1);
    return 0;
  });
}

DBResult TDSCursor::GetRecordAttribute(uint8_t& Attr) {
  return EngineGuard([&]() -> DBResult {
    if (const DBResult r = CurrentResult()) return r;
    const uint8_t* r = FBase->Records()[Seq()[FPos]];
    Attr = r[0];
    if (Attr & (dsRecDeleted | dsRecNew)) Attr &= uint8_t(~dsRecModified);
    if (FBase->HasOwnDetailEntries(TDSBase::RecId(r))) Attr |= dsDetUpd;
    return 0;
  });
}

DBResult TDSCursor::GetRecordCount(int32_t& Count) {
  return EngineGuard([&]() -> DBResult {
    Count = int32_t(Seq().size());
    if (FMaster && FMaster->FBase && FPinnedMaster.empty() && FMaster->FPos >= 0 &&
        FMaster->FPos < int32_t(FMaster->Seq().size()) && FBase && FBase->Parent() == FMaster->FBase) {
      const uint8_t* m = FMaster->FBase->Records()[FMaster->Seq()[FMaster->FPos]];
      uint32_t f = FBase->ParentFieldNo();
      if (FMaster->FBase->FieldIndicator(m, f) == dsIndValue) {
        int32_t marker;
        std::memcpy(&marker, FMaster->FBase->FieldValue(m, f), 4);
        if (marker < -1) {
          Count = int32_t(0x80000000);
          return DBERR_DETAILSNOTFETCHED;
        }
      }
    }
    return 0;
  });
}

// ---------------------------------------------------------------- moving

DBResult TDSCursor::MoveToBOF() {
  FPos = -1;
  FPosLost = false;
  ResyncDetails();
  return 0;
}

DBResult TDSCursor::MoveToEOF() {
  FPos = int32_t(Seq().size());
  FPosLost = false;
  ResyncDetails();
  return 0;
}

DBResult TDSCursor::MoveRelative(int32_t Count) {
  return EngineGuard([&]() -> DBResult {
    NormalizePosition();
    int64_t target = int64_t(FPos) + Count;
    DBResult r = 0;
    if (target < 0) {
      FPos = -1;
      r = DBERR_BOF;
    } else if (target >= int64_t(Seq().size())) {
      FPos = int32_t(Seq().size());
      r = DBERR_EOF;
    } else {
      FPos = int32_t(target);
    }
    FPosLost = false;
    ResyncDetails();
    return r;
  });
}

DBResult TDSCursor::MoveToSeqNo(uint32_t SeqNo) {
  return EngineGuard([&]() -> DBResult {
    if (SeqNo == 0 || SeqNo > Seq().size()) return DBERR_RECNOTFOUND;
    FPos = int32_t(SeqNo - 1);
    FPosLost = false;
    ResyncDetails();
    return 0;
  });
}

DBResult TDSCursor::MoveToBookMark(const void* BookMark) {
  return EngineGuard([&]() -> DBResult {
    if (!BookMark || !FBase) return DBERR_INVALIDBOOKMARK;
    TDSBookMark bm;
    std::memcpy(&bm, BookMark, sizeof bm);
    if (bm.StoreSerial != FBase->Serial()) return DBERR_INVALIDBOOKMARK;
    const auto& recs = FBase->Records();
    const TDSViewSeq& view = Seq();
    for (size_t i = 0; i < view.size(); ++i)
      if (TDSBase::RecId(recs[view[i]]) == bm.RecId) {
        // Onto the row it stands on: its details are the same rows, and they keep their places
        // (sending them back to their start lost a detail's edit and its original values).
        const bool Same = FPos == int32_t(i) && !FPosLost;
        FPos = int32_t(i);
        FPosLost = false;
        if (!Same) ResyncDetails();
        return 0;
      }
    return DBERR_RECNOTFOUND;
  });
}

DBResult TDSCursor::MoveToKey(uint32_t SearchKind, uint32_t FieldCount, uint32_t, TRecBuf Key) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !Key) return DBERR_INVALIDPARAM;
    if (FBase->LinkField() && FieldCount > 0) ++FieldCount;
    if (FieldCount > dsMaxKeyFields) return DBERR_TOOMANYFIELDS;
    int32_t at = KeySearch(SearchKind, 0, Key, FieldCount, false);
    if (at < 0) return DBERR_RECNOTFOUND;
    FPos = at;
    FPosLost = false;
    ResyncDetails();
    return 0;
  });
}

DBResult TDSCursor::CompareBookMarks(const void* BookMark1, const void* BookMark2, int32_t& Result) {
  return EngineGuard([&]() -> DBResult {
    if (!BookMark1 || !BookMark2 || !FBase) return DBERR_INVALIDBOOKMARK;
    TDSBookMark a, b;
    std::memcpy(&a, BookMark1, sizeof a);
    std::memcpy(&b, BookMark2, sizeof b);
    if (a.StoreSerial != FBase->Serial() || b.StoreSerial != FBase->Serial()) return DBERR_INVALIDBOOKMARK;
    int32_t ia = -1, ib = -1;
    const auto& recs = FBase->Records();
    const TDSViewSeq& view = Seq();
    for (size_t i = 0; i < view.size(); ++i) {
      int32_t id = TDSBase::RecId(recs[view[i]]);
      if (id == a.RecId) ia = int32_t(i);
      if (id == b.RecId) ib = int32_t(i);
    }
    if (ia < 0 || ib < 0) return DBERR_INVALIDBOOKMARK;
    Result = ia == ib ? 2 : ia > ib ? 1 : -1;
    return 0;
  });
}

DBResult TDSCursor::GetRecordKey(TRecBuf RecBuf, TRecBuf KeyBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf || !KeyBuf) return DBERR_INVALIDPARAM;
    CheckIndex(false);
    FBase->BuildKeyRecord(RecBuf, KeyBuf, FIndex);
    return 0;
  });
}

DBResult TDSCursor::GetRecordForKey(uint32_t FieldCount, uint32_t, TRecBuf Key, TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !Key) return DBERR_INVALIDPARAM;
    if (FBase->LinkField() && FieldCount > 0) ++FieldCount;
    if (FieldCount > dsMaxKeyFields) return DBERR_TOOMANYFIELDS;
    int32_t at = KeySearch(keySEARCHEQ, 0, Key, FieldCount, false);
    if (at < 0) return DBERR_RECNOTFOUND;
    if (RecBuf) FBase->CopyStoredRecord(Seq()[at], RecBuf);
    return 0;
  });
}

// ---------------------------------------------------------------- fields

DBResult TDSCursor::GetField(TRecBuf RecBuf, uint32_t FieldNo, void* Value, uint32_t& Indicator) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    Indicator = FBase->ReadFieldValue(RecBuf, FieldNo, Value);
    return 0;
  });
}

DBResult TDSCursor::PutField(TRecBuf RecBuf, uint32_t FieldNo, const void* Value) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->PutFieldValue(RecBuf, FieldNo, Value);
    return 0;
  });
}

DBResult TDSCursor::GetBlobLen(TRecBuf RecBuf, uint32_t FieldNo, uint32_t& Length) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->GetBlobLength(RecBuf, FieldNo, Length);
    return 0;
  });
}

DBResult TDSCursor::GetBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t Offset, void* Buffer, uint32_t& Length) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->GetBlobValue(RecBuf, FieldNo, Offset, Length, Buffer);
    return 0;
  });
}

DBResult TDSCursor::PutBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t, const void* Buffer, uint32_t Length) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->PutBlobValue(RecBuf, FieldNo, Length, Buffer);
    return 0;
  });
}

// ---------------------------------------------------------------- changing

DBResult TDSCursor::InitRecord(TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->BlankRecord(RecBuf);
    FBase->ApplyDefaults(RecBuf, "BDEDEFAULT_X", true);
    FBase->ApplyDefaults(RecBuf, "BDEDEFAULT_CL", true);
    if (FMaster || !FPinnedMaster.empty()) {
      int32_t link;
      if (!HasLinkValue(link)) return DBERR_NOMASTERRECORD;
      uint32_t v = uint32_t(link);
      FBase->PutFieldValue(RecBuf, FBase->LinkField(), &v);
    }
    return 0;
  });
}

DBResult TDSCursor::DeleteRecord() {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    if (FBase->IsDelta()) return DBERR_NOTSUPPORTED;
    FBase->CheckStoreWritable();
    CheckIndex(true);
    CheckCurrent();
    FBase->DeleteStoreRecord(Seq()[FPos]);
    return 0;
  });
}

DBResult TDSCursor::ModifyRecord(TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    FBase->CheckStoreWritable();
    CheckIndex(true);
    CheckCurrent();
    FBase->ModifyStoreRecord(Seq()[FPos], RecBuf);
    return 0;
  });
}

DBResult TDSCursor::InsertRecord(TRecBuf RecBuf) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || !RecBuf) return DBERR_INVALIDPARAM;
    if (FBase->IsDelta()) return DBERR_NOTSUPPORTED;
    FBase->CheckStoreWritable();
    CheckIndex(true);
    if (FMaster || !FPinnedMaster.empty()) {
      int32_t link;
      if (!HasLinkValue(link)) return DBERR_NOMASTERRECORD;
      uint32_t v = uint32_t(link);
      FBase->PutFieldValue(RecBuf, FBase->LinkField(), &v);
      if (FPinnedMaster.empty() && FMaster && FBase->Parent() == FMaster->FBase) {
        uint8_t* m = FMaster->FBase->Records()[FMaster->Seq()[FMaster->FPos]];
        int32_t present = -1;
        std::memcpy(FMaster->FBase->FieldValue(m, FBase->ParentFieldNo()), &present, 4);
        FMaster->FBase->FieldIndicator(m, FBase->ParentFieldNo()) = dsIndValue;
      }
    }
    ++FHoldNotify;
    int32_t pos;
    try {
      pos = FBase->InsertStoreRecord(RecBuf);
    } catch (...) {
      --FHoldNotify;
      throw;
    }
    --FHoldNotify;
    // (A view shared with the index cursor has the record where the index cursor placed it.)
    int32_t at = -1;
    if (SharesIndexView() && FIndexCursor->FLastInsertPos == pos && size_t(FIndexCursor->FLastInsertAt) < Seq().size() &&
        Seq()[size_t(FIndexCursor->FLastInsertAt)] == pos)
      at = FIndexCursor->FLastInsertAt;
    else
      at = ViewIndexOfRecPos(pos);
    if (at >= 0) {
      FPos = at;
      FPosLost = false;
    }
    ResyncDetails();
    if (FPending) ViewChanged();
    return 0;
  });
}

DBResult TDSCursor::UndoLastChange(bool FollowChange) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    int32_t pos;
    DBResult r = FBase->UndoLastStoreChange(pos);
    if (r == DBERR_NOTHINGTOUNDO) return r;
    if (FollowChange && pos >= 0) {
      int32_t at = ViewIndexOfRecPos(pos);
      if (at >= 0) FPos = at;
      ResyncDetails();
    }
    return r;
  });
}

DBResult TDSCursor::RevertRecord() {
  return EngineGuard([&]() -> DBResult {
    CheckCurrent();
    return FBase->RevertStoreRecord(Seq()[FPos]);
  });
}

// ---------------------------------------------------------------- filters and ranges

void TDSCursor::ApplyNewFilter(bool KeepPosition, uint32_t Kind) {
  int64_t saved = KeepPosition ? SavePosition() : -2;
  UnshareView();
  const auto& recs = FBase->Records();
  // The records of the view passed every other test already: only the new filter is asked.
  const TFilterInfo& f = FFilters[Kind == 0 ? 0 : 1];
  if (Kind == 0) {
    auto& sv = DSPacketServices();
    void* ev = f.Evaluator;
    if (int32_t* entries = Seq().FlatEntries(); entries && sv.FilterPositions)
      Seq().Shrink(sv.FilterPositions(ev, recs.data(), entries, Seq().size()));
    else
      Seq().KeepIf([&](int32_t p) { return sv.EvalFilter(ev, recs[size_t(p)]); });
  } else {
    pfDSFilter callback = f.Callback;
    void* data = f.ClientData;
    Seq().KeepIf([&](int32_t p) { return callback(data, recs[size_t(p)]) != 0; });
  }
  RestorePosition(saved);
  ViewChanged();
}

DBResult TDSCursor::AddFilter(const void* CanExpr, uint32_t Length, uint32_t& Handle) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    auto& sv = DSPacketServices();
    if (!sv.NewExprEvaluator || !sv.FreeExprEvaluator || !sv.EvalFilter) return DBERR_NOTIMPLEMENTED;
    void* ev = sv.NewExprEvaluator(*FBase, CanExpr, Length);
    if (FFilters[0].Evaluator) sv.FreeExprEvaluator(FFilters[0].Evaluator);
    FFilters[0].Evaluator = ev;
    const auto* bytes = static_cast<const uint8_t*>(CanExpr);
    FFilters[0].Expr.assign(bytes, bytes + Length);
    Handle = FId * 2;
    ApplyNewFilter(true, 0);
    return 0;
  });
}

DBResult TDSCursor::AddFilterCallBack(void* ClientData, pfDSFilter Filter, uint32_t& Handle) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    FFilters[1].Callback = Filter;
    FFilters[1].ClientData = ClientData;
    Handle = FId * 2 + 1;
    ApplyNewFilter(true, 1);
    return 0;
  });
}

DBResult TDSCursor::DropFilter(uint32_t Handle) {
  return EngineGuard([&]() -> DBResult {
    uint32_t number = Handle / 2, kind = Handle % 2;
    size_t i = 0;
    while (i < FFilters.size() && !(FFilters[i].Number == number && FFilters[i].Kind == kind)) ++i;
    if (i == FFilters.size()) return DBERR_INVALIDFILTERHANDLE;
    auto freeEv = DSPacketServices().FreeExprEvaluator;
    if (i < 2) {
      if (FFilters[i].Evaluator && freeEv) freeEv(FFilters[i].Evaluator);
      FFilters[i].Evaluator = nullptr;
      FFilters[i].Callback = nullptr;
      FFilters[i].ClientData = nullptr;
      FFilters[i].Expr.clear();
    } else {
      for (size_t j = FFilters.size(); j-- > i;)
        if (FFilters[j].Kind == kind) {
          if (FFilters[j].Evaluator && freeEv) freeEv(FFilters[j].Evaluator);
          FFilters.erase(FFilters.begin() + j);
        }
    }
    RebuildView(true);
    return 0;
  });
}

DBResult TDSCursor::SetRange(uint32_t FieldCount, TRecBuf KeyLow, bool LowInclusive, TRecBuf KeyHigh,
                             bool HighInclusive) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    CheckIndex(false);
    if (FBase->LinkField() && FieldCount > 0) ++FieldCount;
    if (FieldCount > dsMaxKeyFields) return DBERR_TOOMANYFIELDS;
    uint32_t size = FBase->RecordSize();
    FLowKey.assign(KeyLow ? KeyLow : nullptr, KeyLow ? KeyLow + size : nullptr);
    FHighKey.assign(KeyHigh ? KeyHigh : nullptr, KeyHigh ? KeyHigh + size : nullptr);
    FLowIncl = LowInclusive;
    FHighIncl = HighInclusive;
    FRangeFields = FieldCount;
    FHasRange = true;
    RebuildView(true);
    return 0;
  });
}

DBResult TDSCursor::DropRange() {
  return EngineGuard([&]() -> DBResult {
    bool had = FHasRange;
    FHasRange = false;
    FLowKey.clear();
    FHighKey.clear();
    if (had) RebuildView(true);
    return 0;
  });
}

DBResult TDSCursor::LocateWithFilter(const void* CanExpr, uint32_t Length) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    auto& sv = DSPacketServices();
    if (!sv.NewExprEvaluator || !sv.FreeExprEvaluator || !sv.EvalFilter) return DBERR_NOTIMPLEMENTED;
    void* ev = SearchEvaluator(CanExpr, Length);
    int32_t found = -1;
    try {
      const auto& recs = FBase->Records();
      const TDSViewSeq& view = Seq();
      for (int32_t i = std::max(FPos + 1, 0); i < int32_t(view.size()); ++i)
        if (sv.EvalFilter(ev, recs[view[i]])) {
          found = i;
          break;
        }
    } catch (...) {
      // (An evaluation that failed leaves no evaluator behind.)
      FreeEvaluatorOfSearch(ev);
      throw;
    }
    if (found < 0) return DBERR_RECNOTFOUND;
    FPos = found;
    FPosLost = false;
    ResyncDetails();
    return 0;
  });
}

// ---------------------------------------------------------------- orders

void TDSCursor::SwitchIndex(int32_t IndexPos, TDSCursor* IndexCursor) {
  FIndex = FBase->IndexDescs()[IndexPos];
  FDefaultOrder = IndexPos == 0;
  FChangeIndex = IndexPos == 1;
  FIndexCursor = IndexCursor;
  if (FKind != ckIndex) FKeyed = false;
  if (FIndexCursor && FIndexCursor->Invalid()) {
    FIndexCursor->SetInvalid(false);
    FIndexCursor->RebuildView(false, true);
  }
  if (FChangeIndex) FBase->SetChangeIndexCursor(this);
  RebuildView(true);
}

DBResult TDSCursor::UseIndexOrder(const char* IndexName) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase) return DBERR_INVALIDPARAM;
    std::string name = IndexName ? IndexName : "";
    if (name.empty()) {
      int32_t pos;
      TDSCursor* c;
      name = (FBase->IsDelta() || FBase->FindIndex("PRIMARY_KEY", pos, c) != 0) ? szDEFAULT_ORDER : "PRIMARY_KEY";
    }
    if (FIndex.szName[0] && SameName(FIndex.szName, name.c_str())) return 0;
    int32_t pos;
    TDSCursor* ic;
    DBResult r = FBase->FindIndex(name.c_str(), pos, ic);
    if (r) return r;
    SwitchIndex(pos, ic);
    return 0;
  });
}

DBResult TDSCursor::SortOnFields(uint32_t FieldCount, const int32_t* FieldNos, const bool* Descending,
                                 const bool* CaseInsensitive) {
  return EngineGuard([&]() -> DBResult {
    if (!FBase || (FieldCount && !FieldNos)) return DBERR_INVALIDPARAM;
    uint32_t limit = FBase->LinkField() ? dsMaxKeyFields - 1 : dsMaxKeyFields;
    if (FieldCount > limit) return DBERR_TOOMANYFIELDS;
    DSIDXDesc d{};
    d.iFields = int32_t(FieldCount);
    for (uint32_t i = 0; i < FieldCount; ++i) {
      d.iKeyFields[i] = FieldNos[i];
      d.bDescending[i] = Descending && Descending[i] ? 1 : 0;
      d.bCaseInsensitive[i] = CaseInsensitive && CaseInsensitive[i] ? 1 : 0;
    }
    FBase->PrepareIndexDesc(d);
    if (std::memcmp(&d, &FIndex, sizeof d) == 0 && !FDefaultOrder && !FChangeIndex) return 0;
    FIndex = d;
    FDefaultOrder = d.iFields == 0;
    FChangeIndex = false;
    FIndexCursor = FBase->FindSharedIndexCursor(d);
    // An order no index of the store keeps is kept with key prefixes in this cursor's own view, as
    // an index keeps them, so that key searches and inserts compare those instead of reading
    // records (not under a master link, whose searches pass over the link field).
    FKeyed = FKind == ckClient && Indexed() && !FIndexCursor && FBase->LinkField() == 0 && KeysCoverIndex(*FBase, d);
    RebuildView(true);
    return 0;
  });
}

DBResult TDSCursor::SetNotifyCallBack(void* ClientData, pfCHANGECallBack CallBack) {
  FNotifyData = ClientData;
  FNotify = CallBack;
  return 0;
}

// ---------------------------------------------------------------- properties

DBResult TDSCursor::GetProp(uint32_t Prop, void* Value) {
  return EngineGuard([&]() -> DBResult {
    auto put = [&](int32_t v) {
      if (!Value) RaiseEngineCode(DBERR_INVALIDPARAM);
      std::memcpy(Value, &v, 4);
    };
    switch (Prop) {
      case curpropDSBASE:
        if (!Value) return DBERR_INVALIDPARAM;
        *static_cast<std::shared_ptr<IDSBase>*>(Value) =
            FBaseIntf ? FBaseIntf : (FBase ? FBase->shared_from_this() : nullptr);
        break;
      case curpropNOCURRENTRECORD: put(FNoCurrent ? -1 : 0); break;
      case curpropGETORG_RECBUF:
        CheckCurrent();
        FBase->FindFirstVersion(Seq()[FPos], static_cast<uint8_t*>(Value));
        break;
      case curpropLINKED: put(FMaster ? -1 : 0); break;
      case curpropSEQNO_TO_RECPOS: {
        if (!Value) return DBERR_INVALIDPARAM;
        int32_t seq;
        std::memcpy(&seq, Value, 4);
        if (seq < 1) return DBERR_BOF;
        if (seq > int32_t(Seq().size())) return DBERR_EOF;
        put(Seq()[seq - 1] + 1);
        break;
      }
      case curpropSELF: {
        if (!Value) return DBERR_INVALIDPARAM;
        TDSCursor* self = this;
        std::memcpy(Value, &self, sizeof self);
        break;
      }
      default: break;
    }
    return 0;
  });
}

DBResult TDSCursor::SetProp(uint32_t Prop, intptr_t Value) {
  return EngineGuard([&]() -> DBResult {
    if (Prop != curpropNOCURRENTRECORD) return DBERR_NOTSUFFTABLERIGHTS;
    FNoCurrent = Value != 0;
    ResyncDetails();
    return 0;
  });
}

DBResult TDSCursor::GetRecordNumber(uint32_t& RecNo) {
  return EngineGuard([&]() -> DBResult {
    CheckCurrent();
    RecNo = uint32_t(TDSBase::RecId(FBase->Records()[Seq()[FPos]]) + 1);
    return 0;
  });
}

DBResult TDSCursor::GetCursorPosition(uint32_t KeyFields, int32_t& Position) {
  return EngineGuard([&]() -> DBResult {
    if (FPos < 0 || Seq().empty()) {
      Position = 1;
      return DBERR_BOF;
    }
    if (FPos >= int32_t(Seq().size())) {
      Position = 2;
      return DBERR_EOF;
    }
    int32_t first = 0, last = int32_t(Seq().size()) - 1;
    if (KeyFields >= 1 && Indexed()) {
      const auto& recs = FBase->Records();
      const TDSViewSeq& view = Seq();
      const uint8_t* cur = recs[view[FPos]];
      first = last = FPos;
      while (first > 0 && FBase->CompareRecords(&FIndex, KeyFields, recs[view[first - 1]], cur, false, false) == 0)
        --first;
      while (last + 1 < int32_t(view.size()) &&
             FBase->CompareRecords(&FIndex, KeyFields, recs[view[last + 1]], cur, false, false) == 0)
        ++last;
    }
    Position = first == last ? 3 : FPos == first ? 1 : FPos == last ? 2 : 0;
    return 0;
  });
}

// ---------------------------------------------------------------- master and details

DBResult TDSCursor::LinkCursors(uint32_t FieldCount, const int32_t*, const int32_t*, IDSCursor* Detail) {
  return EngineGuard([&]() -> DBResult {
    TDSCursor* d = FromIntf(Detail);
    if (!d || !d->FBase) return DBERR_INVALIDPARAM;
    if (d->FMaster == this) return 0;
    if (FieldCount) return DBERR_NOTIMPLEMENTED;
    if (!d->FBase->LinkField()) return DBERR_INVALIDLINKEXPR;
    if (d->FMaster) std::erase(d->FMaster->FDetails, d);
    d->FMaster = this;
    FDetails.push_back(d);
    d->RebuildView(false);
    return 0;
  });
}

DBResult TDSCursor::ResyncLinked() {
  return EngineGuard([&]() -> DBResult {
    if (FMaster) RebuildView(false);
    return 0;
  });
}

// ---------------------------------------------------------------- aggregates and server requests

void TDSCursor::ResetAggregates() {
  for (auto& a : FAggregates) a->ResetAggregate();
}

namespace {

TDSAggExprEvaluator* FindAggregate(const std::vector<std::unique_ptr<TDSAggExprEvaluator>>& List, uintptr_t Handle) {
  for (const auto& a : List)
    if (reinterpret_cast<uintptr_t>(a.get()) == Handle) return a.get();
  return nullptr;
}

}  // namespace

DBResult TDSCursor::AddAggregate(uint32_t Level, uint32_t Length, const void* CanExpr, uintptr_t& Handle) {
  return EngineGuard([&]() -> DBResult {
    Handle = 0;
    if (!FBase || !CanExpr) return DBERR_INVALIDPARAM;
    auto agg = std::make_unique<TDSAggExprEvaluator>(*this, Level);
    // The expression buffer carries its own size; the length argument is not used.
    (void)Length;
    const auto* buf = static_cast<const uint8_t*>(CanExpr);
    uint16_t size = 0;
    std::memcpy(&size, buf + 2, 2);  // the buffer's total size, second word of its header
    agg->SetExpression(buf, size);
    Handle = reinterpret_cast<uintptr_t>(agg.get());
    FAggregates.push_back(std::move(agg));
    return 0;
  });
}

DBResult TDSCursor::DropAggregate(uintptr_t Handle) {
  return EngineGuard([&]() -> DBResult {
    std::erase_if(FAggregates, [&](const auto& a) { return reinterpret_cast<uintptr_t>(a.get()) == Handle; });
    return 0;
  });
}

DBResult TDSCursor::GetAggregateValue(uintptr_t Handle, void* Value, bool& Blank) {
  return EngineGuard([&]() -> DBResult {
    Blank = true;
    TDSAggExprEvaluator* a = FindAggregate(FAggregates, Handle);
    if (!a) return DBERR_INVALIDPARAM;
    int32_t pos = FPos < 0 ? 0 : FPos >= int32_t(Seq().size()) ? int32_t(Seq().size()) - 1 : FPos;
    const TExprValue& v = a->ComputeAggregate(pos);
    if (v.IsNull()) return 0;
    DSFLDDesc d{};
    d.iFldType = v.FieldType;
    d.iFldLen = v.Size;
    Variant var;
    ExprValueToVariant(v, var);
    if (Value && VariantToFieldValue(d, var, Value)) Blank = false;
    else Blank = Value == nullptr ? false : true;
    return 0;
  });
}

DBResult TDSCursor::GetAggregateDesc(uintptr_t Handle, DSFLDDesc& Desc) {
  return EngineGuard([&]() -> DBResult {
    std::memset(&Desc, 0, sizeof Desc);
    TDSAggExprEvaluator* a = FindAggregate(FAggregates, Handle);
    if (!a) return DBERR_INVALIDPARAM;
    const TExprValue& v = a->ComputeAggregate(-2);
    Desc.iFldType = v.FieldType;
    Desc.iFldLen = v.Size;
    return 0;
  });
}

DBResult TDSCursor::GetRowRequestPacket(bool KeysOnly, bool FetchedBlobs, bool FetchedDetails, bool InclMetaData,
                                        Variant& Packet) {
  return EngineGuard([&]() -> DBResult {
    std::vector<TDSCursor*> chain;
    for (TDSCursor* c = this; c; c = c->FMaster) {
      c->CheckCurrent();
      chain.push_back(c);
    }
    auto f = DSPacketServices().BuildRowRequest;
    if (!f) return DBERR_NOTIMPLEMENTED;
    return f(*FBase, chain, KeysOnly, FetchedBlobs, FetchedDetails, InclMetaData, Packet);
  });
}

DBResult TDSCursor::RefreshRecord(const Variant& Packet) {
  return EngineGuard([&]() -> DBResult {
    std::vector<TDSCursor*> chain;
    for (TDSCursor* c = this; c; c = c->FMaster) {
      c->CheckCurrent();
      chain.push_back(c);
    }
    for (TDSCursor* d : FDetails) {
      int32_t n;
      if (d->GetRecordCount(n) == DBERR_DETAILSNOTFETCHED) d->MoveToBOF();
    }
    auto f = DSPacketServices().RefreshStoreRecord;
    if (!f) return DBERR_NOTIMPLEMENTED;
    return f(*FBase, Packet, chain);
  });
}
