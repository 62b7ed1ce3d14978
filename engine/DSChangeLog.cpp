// The change log: entries that point at record versions, the change list derived from them, and
// undo, revert, roll-back and accept.
#include "engine/DSBase.h"

#include "engine/DSCursor.h"
#include "engine/oxDBError.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include "runtime/pulRestore.h"

namespace {

// Brackets one bulk change of a store: cursors hear the start of the batch, client positions are
// saved, and further position saving is suspended until the end. The closing half lives in the
// destructor, so it also runs on an early return or an exception. Code inside the scope must not
// expect cursor positions to be current before the scope ends.
struct TBatchScope {
  TDSBase& S;
  bool Nested;
  bool RollBack;
  std::unique_ptr<TDSBase::TSavedPositions> Saved;
  TBatchScope(TDSBase& Store, bool Recurse, bool IsRollBack) : S(Store), Nested(Recurse), RollBack(IsRollBack) {
    S.NotifyCursors(evBatch, 1, 0, Nested);
    if (RollBack) S.NotifyCursors(evRollBack, 1, 0, true);
    Saved = S.SaveCursorPositions(Nested);
    S.SuspendPositionSaving(true);
  }
  // Undoes the constructor in reverse: position saving resumes, positions are restored while the
  // batch is still open, and evEndOfChange goes out last, after the roll-back and batch states are
  // off.
  ~TBatchScope() {
    S.SuspendPositionSaving(false);
    S.RestoreCursorPositions(std::move(Saved));
    if (RollBack) S.NotifyCursors(evRollBack, 0, 0, true);
    S.NotifyCursors(evBatch, 0, 0, Nested);
    S.NotifyCursors(evEndOfChange, 0, 0, Nested);
  }
};

}  // namespace

// Logs a change here and in the save log of this store and all its ancestors. For a nested store
// the master record gets a detail entry first, so in each ancestor's save log that entry stands
// directly before the entry it belongs to. A change in store C under P under G leaves G with (G,
// detail), (P, detail), (C, change). RemoveLogEntry and UndoEntry find the partner by this
// adjacency. Without a master record no detail entry is made.
void TDSBase::AddChange(uint8_t Kind, int32_t OldPos, int32_t NewPos) {
  if (FParent && FLinkField) {
    uint32_t link;
    std::memcpy(&link, FieldValue(RecordAt(NewPos), FLinkField), 4);
    const int32_t ppos = FParent->NewestPositionOf(int32_t(link));
    if (ppos >= 0) FParent->AddChange(dsChangeDetail, ppos, ppos);
  }
  auto* e = reinterpret_cast<TDSChangeEntry*>(FLogEntries.Alloc());
  std::memset(e, 0, sizeof *e);
  e->Kind = Kind;
  e->OldPos = OldPos;
  e->NewPos = NewPos;
  // The slot is not owned by the log until the push succeeds, so a failed push has to give it
  // back.
  try {
    FLog.push_back(e);
  } catch (...) {
    FLogEntries.Free(reinterpret_cast<uint8_t*>(e));
    throw;
  }
  for (TDSBase* s = this; s; s = s->FParent) s->FSaveLog.emplace_back(this, e);
}

// Removes an entry from the log and from every save log up the parent chain, then does the same
// for the detail entry its change caused in the parent. Entry is freed here, so callers must read
// what they need from it beforehand.
void TDSBase::RemoveLogEntry(TDSChangeEntry* Entry, bool) {
  TDSChangeEntry* parentEntry = nullptr;
  // The partner has to be looked up before the erase below, since it is known only as the left
  // neighbour of Entry in the parent's save log.
  if (FParent) {
    auto& pl = FParent->FSaveLog;
    for (size_t i = 0; i < pl.size(); ++i)
      if (pl[i].first == this && pl[i].second == Entry) {
        if (i > 0 && pl[i - 1].first == FParent && pl[i - 1].second->Kind == dsChangeDetail)
          parentEntry = pl[i - 1].second;
        break;
      }
  }
  for (TDSBase* s = this; s; s = s->FParent)
    std::erase_if(s->FSaveLog, [&](const auto& p) { return p.first == this && p.second == Entry; });
  // (Searched from the end: the entry removed is most often one of the last.)
  auto it = std::find(FLog.rbegin(), FLog.rend(), Entry);
  if (it != FLog.rend()) {
    // A reverse iterator's base() points one past its element, so base() of the next one is the
    // element itself.
    FLog.erase(std::next(it).base());
    FLogEntries.Free(reinterpret_cast<uint8_t*>(Entry));
  }
  if (parentEntry) FParent->RemoveLogEntry(parentEntry, true);
}

void TDSBase::ClearLog() {
  FLog.clear();
  FLogEntries.Reset(sizeof(TDSChangeEntry));
}

// Renumbers the log after the buffer at Position has left the record list. With Position 5, an
// entry at 7 becomes 6, while one at exactly 5 stays.
void TDSBase::LowerPositionsAbove(int32_t Position) {
  for (auto& e : FLog) {
    if (e->OldPos > Position) --e->OldPos;
    if (e->NewPos > Position) --e->NewPos;
  }
}

bool TDSBase::HasOwnDetailEntries(int32_t Id) const {
  for (const auto& e : FLog)
    if (e->Kind == dsChangeDetail && e->OldPos < int32_t(FRecords.size()) && RecId(FRecords[e->OldPos]) == Id)
      return true;
  return false;
}

// Folds the log into the net change of each record, in the order the records were first touched.
// The first entry of a record id tells how it began, the last entry that is not a detail entry how
// it ended. Complete also keeps records inserted and then deleted, and modifications that left no
// difference. A ParentRecId of 0 or more limits the list to rows linked to that master; -1 takes
// all.
std::vector<TDSChangeItem> TDSBase::BuildChangeList(bool Complete, int32_t ParentRecId) const {
  std::vector<TDSChangeItem> list;
  // Entries of each record id, in log order.
  std::unordered_map<int32_t, std::vector<const TDSChangeEntry*>> byId;
  std::vector<int32_t> order;
  for (const auto& e : FLog) {
    int32_t id = RecId(FRecords[e->OldPos]);
    auto& v = byId[id];
    if (v.empty()) order.push_back(id);
    v.push_back(e);
  }
  for (int32_t id : order) {
    const auto& entries = byId[id];
    const TDSChangeEntry* first = entries.front();
    uint8_t* firstRec = FRecords[first->OldPos];
    if (ParentRecId >= 0) {
      if (!FLinkField) continue;
      uint32_t link;
      std::memcpy(&link, FieldValue(firstRec, FLinkField), 4);
      if (int32_t(link) != ParentRecId) continue;
    }
    const TDSChangeEntry* last = nullptr;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if ((*it)->Kind != dsChangeDetail) {
        last = *it;
        break;
      }
    if (first->Kind == dsChangeDelete) {
      list.push_back({dsChangeDelete, first->OldPos, firstRec, false, firstRec});
      continue;
    }
    // Only detail entries: the record itself is unchanged and is listed as droppable, so it
    // matters only if its nested rows really changed.
    if (!last) {
      list.push_back({0, first->OldPos, firstRec, true, firstRec});
      continue;
    }
    uint8_t* newest = FRecords[last->NewPos];
    // An insert absorbs later modifications. An insert at 3 followed by a modification to 7 gives
    // one insert item with Position 3, Record the buffer at 7 and First the buffer at 3.
    if (first->Kind == dsChangeInsert) {
      if (last->Kind == dsChangeDelete) {
        if (Complete) list.push_back({dsChangeDelete, first->OldPos, firstRec, false, firstRec});
      } else {
        list.push_back({dsChangeInsert, first->OldPos, newest, false, firstRec});
      }
      continue;
    }
    if (last->Kind == dsChangeDelete) {
      list.push_back({dsChangeDelete, first->OldPos, firstRec, false, firstRec});
    } else if (last->Kind == dsChangeModify) {
      // A real modification yields two items, the original as kind 0 and then the newest version.
      // If the values ended up equal, only a droppable original remains.
      bool differs = Complete || RecordsDiffer(firstRec, newest, false);
      list.push_back({0, first->OldPos, firstRec, !differs, firstRec});
      if (differs) list.push_back({dsChangeModify, last->NewPos, newest, false, firstRec});
    } else {
      list.push_back({0, first->OldPos, firstRec, true, firstRec});
    }
  }
  return list;
}

// Counts changed records, not log entries. The kind 0 item that precedes a modification is not
// droppable and so is not counted; a droppable one counts only when HasDetailChanges finds changes
// in nested rows, which recurses through deeper levels.
int32_t TDSBase::CountChanges(int32_t ParentRecId) const {
  if (FLog.empty()) return 0;  // asked often of data that was never changed
  int32_t n = 0;
  for (const TDSChangeItem& it : BuildChangeList(false, ParentRecId)) {
    if (it.Kind != 0) ++n;
    else if (it.Droppable && HasDetailChanges(RecId(it.Record))) ++n;
  }
  return n;
}

bool TDSBase::HasDetailChanges(int32_t Id) const {
  for (const auto& n : FNested)
    if (n->CountChanges(Id) > 0) return true;
  return false;
}

// ---------------------------------------------------------------- undo

void TDSBase::UndoEntry(TDSChangeEntry* Entry, std::vector<std::pair<TDSBase*, int32_t>>& Noted, int32_t& Position) {
  switch (Entry->Kind) {
    case dsChangeDelete: {
      int32_t p = Entry->OldPos;
      RecordAt(p)[0] &= uint8_t(~dsRecDeleted);
      Noted.emplace_back(this, p);
      RemoveLogEntry(Entry, false);
      Position = p;
      break;
    }
    case dsChangeInsert: {
      int32_t p = Entry->OldPos;
      int32_t id = RecId(RecordAt(p));
      // Detail changes logged after the insert go first.
      for (;;) {
        // Searched anew on each pass, because undoing a detail entry removes entries from this
        // save log and shifts the indexes. The newest detail goes first, so nested changes are
        // unwound in reverse order.
        size_t self = 0;
        while (self < FSaveLog.size() && !(FSaveLog[self].first == this && FSaveLog[self].second == Entry)) ++self;
        TDSChangeEntry* detail = nullptr;
        for (size_t i = FSaveLog.size(); i-- > self + 1;) {
          const auto& x = FSaveLog[i];
          if (x.first == this && x.second->Kind == dsChangeDetail && RecId(RecordAt(x.second->OldPos)) == id) {
            detail = x.second;
            break;
          }
        }
        if (!detail) break;
        int32_t dummy;
        UndoEntry(detail, Noted, dummy);
      }
      {
        // Logging is off for the deletion, otherwise taking back the insert would itself be logged
        // as a change.
        const TpulRestoreValue LogChanges(FLogChanges, false);
        DeleteStoreRecord(p);
      }
      // The record left the list; noted positions above it move down.
      for (auto& n : Noted)
        if (n.first == this && n.second > p) --n.second;
      Position = -1;
      break;
    }
    // The older version becomes current again and the newer buffer leaves the list. Removing that
    // buffer shifts everything above it: with oldPos 8 and newPos 5 the surviving record ends at
    // 7, both in Noted and in Position.
    case dsChangeModify: {
      int32_t oldPos = Entry->OldPos, newPos = Entry->NewPos;
      RecordAt(oldPos)[0] &= uint8_t(~dsRecOrg);
      Noted.emplace_back(this, oldPos);
      RemoveLogEntry(Entry, false);
      RemoveRecordAt(newPos);
      for (auto& n : Noted)
        if (n.first == this && n.second > newPos) --n.second;
      Position = oldPos > newPos ? oldPos - 1 : oldPos;
      break;
    }
    // A detail entry stands for the nested change that follows it in the save log, so that change
    // is undone instead, and its removal takes this entry along. With nothing behind it, the entry
    // is just dropped.
    case dsChangeDetail: {
      auto it = std::find_if(FSaveLog.begin(), FSaveLog.end(),
                             [&](const auto& x) { return x.first == this && x.second == Entry; });
      if (it == FSaveLog.end() || it + 1 == FSaveLog.end()) {
        RemoveLogEntry(Entry, false);
        break;
      }
      // Copied, not referenced, because the undo erases elements of FSaveLog.
      auto next = *(it + 1);
      int32_t dummy;
      next.first->UndoEntry(next.second, Noted, dummy);
      Position = -1;
      break;
    }
    default: RemoveLogEntry(Entry, false); break;
  }
}

// Runs once all entries are undone, when the noted positions have settled. Calculated fields are
// refreshed before cursors are notified; positions no longer in the list are skipped.
void TDSBase::ReEvaluate(std::vector<std::pair<TDSBase*, int32_t>>& Noted) {
  for (auto& [s, p] : Noted) {
    if (p < 0 || p >= int32_t(s->FRecords.size())) continue;
    uint8_t* r = s->FRecords[p];
    s->CallFieldCalculation(r);
    s->CommitBlobs(r);
    s->NotifyCursors(evRecAdded, p, 1);
  }
  Noted.clear();
}

// Undoes this store's own latest change, passing over detail entries, which stand for changes in
// nested stores. Position receives the restored record, or -1 when an insert was undone. A
// duplicate key found along the way is reported by the return code, but the undo stands.
DBResult TDSBase::UndoLastStoreChange(int32_t& Position) {
  Position = -1;
  TDSChangeEntry* e = nullptr;
  for (auto it = FLog.rbegin(); it != FLog.rend(); ++it)
    if ((*it)->Kind != dsChangeDetail) {
      e = *it;
      break;
    }
  if (!e) return DBERR_NOTHINGTOUNDO;
  // Only undoing an insert reaches into nested stores, so only then are their cursors included.
  // The kind is read now because UndoEntry frees the entry.
  TBatchScope scope(*this, e->Kind == dsChangeInsert, false);
  ClearDuplicateKeys();
  std::vector<std::pair<TDSBase*, int32_t>> noted;
  UndoEntry(e, noted, Position);
  ReEvaluate(noted);
  return AnyDuplicateKey() ? DBResult(DBERR_INDEXCORRUPT) : DBERR_NONE;
}

// Walks one record back through its versions: each undo returns the position of the version
// before, which is then looked up as some entry's NewPos. With an insert at 3 and a modification
// from 3 to 7, reverting 7 undoes the modification, continues at 3, undoes the insert and stops at
// -1.
DBResult TDSBase::RevertStoreRecord(int32_t Position) {
  if (FLog.empty()) return DBERR_NOTHINGTOUNDO;
  bool nested = (RecordAt(Position)[0] & dsRecNew) != 0;
  TBatchScope scope(*this, nested, false);
  ClearDuplicateKeys();
  std::vector<std::pair<TDSBase*, int32_t>> noted;
  int32_t p = Position;
  while (p >= 0) {
    TDSChangeEntry* e = nullptr;
    for (auto it = FLog.rbegin(); it != FLog.rend(); ++it)
      if ((*it)->Kind != dsChangeDetail && (*it)->NewPos == p) {
        e = *it;
        break;
      }
    if (!e) break;
    int32_t next = -1;
    UndoEntry(e, noted, next);
    p = next;
  }
  ReEvaluate(noted);
  return AnyDuplicateKey() ? DBResult(DBERR_INDEXCORRUPT) : DBERR_NONE;
}

// A save point is a former length of the save log, so undoing from the end until that length
// returns restores the state, nested stores included. Save point 0 undoes everything logged; one
// at or beyond the current length does nothing and returns 0. The loop relies on every UndoEntry
// shortening the log.
DBResult TDSBase::RollBack(int32_t SavePoint) {
  return EngineGuard([&]() -> DBResult {
    if (SavePoint < 0 || SavePoint >= int32_t(FSaveLog.size())) return 0;
    TBatchScope scope(*this, true, true);
    ClearDuplicateKeys();
    std::vector<std::pair<TDSBase*, int32_t>> noted;
    while (int32_t(FSaveLog.size()) > SavePoint) {
      auto [store, e] = FSaveLog.back();
      int32_t dummy;
      store->UndoEntry(e, noted, dummy);
    }
    ReEvaluate(noted);
    return AnyDuplicateKey() ? DBResult(DBERR_INDEXCORRUPT) : DBERR_NONE;
  });
}

// ---------------------------------------------------------------- accept

namespace {
// Finds a buffer by address, not by content; -1 when it is no longer in the list.
int32_t IndexOf(const TDSRecordList& v, const uint8_t* p) {
  for (size_t i = v.size(); i-- > 0;)
    if (v[i] == p) return int32_t(i);
  return -1;
}
}  // namespace

// Settles one record: its own log entries go, along with the versions they point to other than the
// accepted buffer. Position is used only when Record is null. Detail entries are left for the
// caller.
void TDSBase::AcceptOneRecord(uint8_t Kind, int32_t Position, uint8_t* Record) {
  uint8_t* r = Record ? Record : RecordAt(Position);
  int32_t id = RecId(r);
  for (size_t i = FLog.size(); i-- > 0;) {
    // Removals inside the loop shorten the log, so the index is tested again before use.
    if (i >= FLog.size()) continue;
    TDSChangeEntry* e = FLog[i];
    if (e->Kind == dsChangeDetail || e->NewPos >= int32_t(FRecords.size())) continue;
    uint8_t* nr = FRecords[e->NewPos];
    if (RecId(nr) != id) continue;
    uint8_t kind = e->Kind;
    int32_t np = e->NewPos;
    RemoveLogEntry(e, false);
    if (kind != dsChangeDelete && nr != r) RemoveRecordAt(np);
  }
  // A delta keeps its other status bits, since they describe the change it carries; an ordinary
  // store's record becomes plain.
  if (FIsDelta) r[0] &= uint8_t(~dsRecDeltaModified);
  else r[0] = 0;
  if (Kind == dsChangeDelete) {
    // The record and every other version of it leave for good.
    for (int32_t i = int32_t(FRecords.size()) - 1; i >= 0; --i)
      if (i < int32_t(FRecords.size()) && RecId(FRecords[i]) == id) RemoveRecordAt(i);
  } else {
    int32_t p = IndexOf(FRecords, r);
    if (p >= 0) NotifyCursors(evRecAdded, p, 1);
  }
}

DBResult TDSBase::AcceptChanges() {
  return EngineGuard([&]() -> DBResult {
    for (auto& n : FNested) CheckEngineCode(n->AcceptChanges());
    TBatchScope scope(*this, false, false);
    DropLinkGroups();  // records change places
    std::vector<TDSChangeItem> list = BuildChangeList(true);
    if (!FIsDelta) {
      // All at once: the newest version of each changed record takes the place of its first
      // version, every other version and every deleted record leaves, the log is emptied and the
      // orders are rebuilt once.
      std::unordered_map<const uint8_t*, size_t> at;
      // Maps each buffer to its place, which avoids a list search per change; it must be updated
      // with every swap to stay true.
      at.reserve(FRecords.size());
      for (size_t i = 0; i < FRecords.size(); ++i) at[FRecords[i]] = i;
      for (const TDSChangeItem& it : list) {
        if (it.Kind != dsChangeModify && it.Kind != dsChangeInsert) continue;
        auto a = at.find(it.First), b = at.find(it.Record);
        if (a == at.end() || b == at.end() || a->second == b->second) continue;
        std::swap(FRecords[a->second], FRecords[b->second]);
        std::swap(a->second, b->second);
      }
      NotifyCursors(evReset, 0, 0);
      size_t kept = 0;
      // Compacts in place, keeping the order. For A, B, B' with B modified to B', the swap gives
      // A, B', B; B carries dsRecOrg and is freed, leaving A, B'.
      for (size_t i = 0; i < FRecords.size(); ++i) {
        uint8_t* r = FRecords[i];
        if (r[0] & (dsRecOrg | dsRecDeleted | dsUnused)) {
          FreeRecord(r);
          continue;
        }
        r[0] = 0;
        FRecords[kept++] = r;
      }
      FRecords.resize(kept);
      ClearLog();
      // The entries are already gone from the heap, so save log items are matched by store alone
      // and their entry pointers are not followed.
      for (TDSBase* s = this; s; s = s->FParent)
        std::erase_if(s->FSaveLog, [this](const auto& e) { return e.first == this; });
      RebuildIndexCursors();
      NotifyCursors(evRebuild, 0, 0);
      return 0;
    }
    for (const TDSChangeItem& it : list) {
      switch (it.Kind) {
        case dsChangeModify:
        case dsChangeInsert: {
          int32_t a = IndexOf(FRecords, it.First), b = IndexOf(FRecords, it.Record);
          // After the swap, the modification's NewPos points at the old version, which
          // AcceptOneRecord therefore removes, while the accepted buffer sits in the first
          // version's place.
          if (a >= 0 && b >= 0 && a != b) std::swap(FRecords[a], FRecords[b]);
          if (a >= 0) AcceptOneRecord(it.Kind, a, it.Record);
          break;
        }
        case dsChangeDelete: {
          int32_t p = IndexOf(FRecords, it.Record);
          if (p >= 0) AcceptOneRecord(dsChangeDelete, p, it.Record);
          break;
        }
        default: {
          int32_t p = IndexOf(FRecords, it.Record);
          if (p >= 0) FRecords[p][0] &= uint8_t(~(dsDetUpd | dsRecDeltaModified));
          break;
        }
      }
    }
    while (!FLog.empty()) RemoveLogEntry(FLog.back(), false);
    // Buffers swapped above: cursors rebuild their order.
    NotifyCursors(evRebuild, 1, 0);
    return 0;
  });
}
