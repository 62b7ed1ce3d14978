#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"

#include <cstring>

#include "engine/DSEngineRegistry.h"
#include "engine/oxDBError.h"
#include "runtime/pulRestore.h"

using namespace pul_dbclient;

// ---- calculated fields from the details ----------------------------------------------------------

bool TpulCustomClientDataSet::IsCalcFieldsUpdating() const {
  // Asked on every scroll: the masters only when there are any.
  if (FCalcUpdateCount > 0) return true;
  for (const TDataSet* ds = ParentDataSet(); ds; ds = ds->ParentDataSet())
    if (auto* c = dynamic_cast<const TpulCustomClientDataSet*>(ds); c && c->FCalcUpdateCount > 0) return true;
  return false;
}

void TpulCustomClientDataSet::BeginCalcFieldsUpdate() {
  // The store stops computing while any dataset on it is suspended (counted on the root source).
  if (FCalcUpdateCount == 0 && !FInternalCalcFields.empty())
    if (GetRootSource()->FCalcSuspendCount++ == 0) UnregisterStoreCalculation();
  ++FCalcUpdateCount;
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n)) c->BeginCalcFieldsUpdate();
}

void TpulCustomClientDataSet::EndCalcFieldsUpdate() {
  // An end without its begin would leave the count below zero and the next begin without
  // effect: it is ignored.
  if (FCalcUpdateCount <= 0) return;
  --FCalcUpdateCount;
  std::exception_ptr failure;
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n)) {
      try {
        c->EndCalcFieldsUpdate();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  if (FCalcUpdateCount == 0 && !FInternalCalcFields.empty()) {
    TpulCustomClientDataSet* root = GetRootSource();
    if (root->FCalcSuspendCount > 0 && --root->FCalcSuspendCount == 0 && Active()) {
      // Registered again, the store computes every record.
      RegisterStoreCalculation();
      NotifyClones();
      RecalcByDetails(false);
      if (State() == dsBrowse) Resync();
    }
  }
  if (!IsCalcFieldsUpdating()) {
    RecalcActiveByDetails();
    if (Active()) DataEvent(deRecordChange, 0);
  }
  if (failure) std::rethrow_exception(failure);
}

void TpulCustomClientDataSet::RecalcFields(bool Force) {
  if (!Force && IsCalcFieldsUpdating()) return;
  {
    const TpulRestoreValue ForceCalc(FForceCalc, Force);
    RecalcActiveByDetails();
  }
  if (!FInternalCalcFields.empty() && FDSBase && Active()) {
    TpulCustomClientDataSet* root = GetRootSource();
    if (Force || root->FCalcSuspendCount == 0) {
      // Registering makes the store compute every record; a forced run while suspended takes
      // the callback off again.
      if (root->FCalcSuspendCount == 0) UnregisterStoreCalculation();
      RegisterStoreCalculation();
      if (root->FCalcSuspendCount > 0) UnregisterStoreCalculation();
      NotifyClones();
      RecalcByDetails(false);
      if (State() == dsBrowse) Resync();
    }
  }
  if (Active()) DataEvent(deRecordChange, 0);
}

void TpulCustomClientDataSet::RecalcActiveByDetails() {
  if (!Active() || State() == dsInternalCalc || (State() == dsBrowse && IsEmpty())) return;
  FCalculatingByDetails = FCalcFieldsByDetails;
  CalculateFields();  // clears the flag, also when it raises
}

void TpulCustomClientDataSet::CalculateFields() {
  // Nothing to compute (every move of a plain dataset asks): only the flag ends as below.
  if (!HasCalcFields()) {
    FCalculatingByDetails = false;
    return;
  }
  if (IsCalcFieldsUpdating() && !FForceCalc) {
    FCalculatingByDetails = false;
    return;
  }
  const TDataSetState s = State();
  if (s == dsEdit || s == dsInsert || s == dsSetKey) FCalculatingByDetails = true;
  try {
    TDataSet::CalculateFields();
  } catch (...) {
    FCalculatingByDetails = false;
    throw;
  }
  FCalculatingByDetails = false;
}

void TpulCustomClientDataSet::BuildLookupGroups() {
  FLookupGroups.clear();
  std::vector<TField*> cached;
  for (const auto& f : Fields()) {
    if (f->FieldKind() != fkLookup) continue;
    if (f->LookupCache()) {
      cached.push_back(f.get());
      continue;
    }
    auto same = std::find_if(FLookupGroups.begin(), FLookupGroups.end(), [&](const std::vector<TField*>& g) {
      return g[0]->LookupDataSet() == f->LookupDataSet() && SameName(g[0]->KeyFields(), f->KeyFields()) &&
             SameName(g[0]->LookupKeyFields(), f->LookupKeyFields());
    });
    if (same != FLookupGroups.end()) same->push_back(f.get());
    else FLookupGroups.push_back({f.get()});
  }
  for (TField* f : cached) FLookupGroups.push_back({f});
  FLookupGroupsBuilt = true;
  FLookupGroupsFieldCount = size_t(Fields().Count());
}

void TpulCustomClientDataSet::CalculateLookupFields() {
  if (!FLookupGroupsBuilt || FLookupGroupsFieldCount != size_t(Fields().Count())) BuildLookupGroups();
  std::vector<Variant>& buffer = ActiveBuffer();
  auto put = [&](TField* f, const Variant& v) {
    const int slot = f->BufferSlot();
    if (slot >= 0 && size_t(slot) < buffer.size()) buffer[size_t(slot)] = v;
  };
  for (const auto& group : FLookupGroups) {
    TField* first = group[0];
    TDataSet* lookup = first->LookupDataSet();
    if (!lookup || !lookup->Active() || first->KeyFields().empty()) continue;
    const Variant keys = FieldValues(first->KeyFields());
    if (first->LookupCache()) {
      put(first, first->LookupListValueOfKey(keys));
      continue;
    }
    std::string results;
    for (TField* f : group) results += (results.empty() ? "" : ";") + f->LookupResultField();
    // A client dataset ordered by the lookup keys finds the record by its index without moving.
    const Variant found = lookup->Lookup(first->LookupKeyFields(), keys, results);
    if (group.size() == 1) {
      put(first, found);
    } else if (found.IsNull() || !found.IsArray()) {
      for (TField* f : group) put(f, Variant::Null());
    } else {
      const int32_t low = VarArrayLowBound(found, 1);
      for (size_t i = 0; i < group.size(); ++i) put(group[i], found.GetElement(low + int32_t(i)));
    }
  }
}

void TpulCustomClientDataSet::RecalcParentsByDetails(TpulCustomClientDataSet* Sender) {
  if (!Sender) Sender = this;
  RecalcStoredParentsByDetails(Sender);
  // The masters in view recompute their active record (a master being edited its edit buffer).
  for (TDataSet* p = Sender->ParentDataSet(); p; p = p->ParentDataSet()) {
    if (!p->Active() || p->State() == dsInternalCalc) break;
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(p);
    if (!c || !c->FCalcFieldsByDetails || !c->AutoCalcFields() || c->IsCalcFieldsUpdating()) continue;
    c->RecalcActiveByDetails();
    c->DataEvent(deRecordChange, 0);
  }
}

void TpulCustomClientDataSet::RecalcStoredParentsByDetails(TpulCustomClientDataSet* Sender) {
  TDataSet* top = this;
  while (top->ParentDataSet()) top = top->ParentDataSet();
  std::function<void(TDataSet*, bool)> controls = [&](TDataSet* Ds, bool Enable) {
    if (Enable) Ds->EnableControls();
    else Ds->DisableControls();
    for (TDataSet* n : std::vector<TDataSet*>(Ds->NestedDataSets())) controls(n, Enable);
  };
  bool started = false;
  std::unique_ptr<TpulSaveBookmarksObject> marks;
  std::unique_ptr<TpulSaveDSCursorsObject> cursors;
  auto finish = [&] {
    if (!started) return;
    // Put back what the recalculation moved, whatever happened to it.
    if (cursors) {
      try {
        cursors->Restore();
      } catch (...) {
      }
    }
    if (marks) {
      try {
        marks->Restore();
      } catch (...) {
      }
    }
    controls(top, true);
  };
  try {
    for (TDataSet* p = ParentDataSet(); p; p = p->ParentDataSet()) {
      auto* c = dynamic_cast<TpulCustomClientDataSet*>(p);
      if (!c || c->FInternalCalcFields.empty() || !c->FCalcFieldsByDetails || !c->AutoCalcFields() ||
          c->IsCalcFieldsUpdating() || c->FCalcSuspendCount != 0)
        continue;
      if (!started) {
        started = true;
        controls(top, false);
        marks = std::make_unique<TpulSaveBookmarksObject>(top, false, true);
        if (Sender != this) {
          auto* topClient = dynamic_cast<TpulCustomClientDataSet*>(top);
          if (topClient && topClient->FDSCursor) cursors = std::make_unique<TpulSaveDSCursorsObject>(topClient, nullptr, false);
          SyncParentsTo(Sender);
        }
      }
      c->RecalcByDetails(true);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TpulCustomClientDataSet::SyncParentsTo(TpulCustomClientDataSet* Sender) {
  // Level by level, the masters first: each of this dataset's masters stands on the record
  // the sender's master of the same level stands on (one store, so one kind of bookmark).
  std::vector<std::pair<TpulCustomClientDataSet*, TpulCustomClientDataSet*>> levels;
  for (TDataSet *p = ParentDataSet(), *q = Sender->ParentDataSet(); p && q; p = p->ParentDataSet(), q = q->ParentDataSet()) {
    auto* mine = dynamic_cast<TpulCustomClientDataSet*>(p);
    auto* theirs = dynamic_cast<TpulCustomClientDataSet*>(q);
    if (!mine || !theirs) return;
    levels.emplace_back(mine, theirs);
  }
  for (size_t i = levels.size(); i-- > 0;) {
    auto [mine, theirs] = levels[i];
    if (mine == theirs || !mine->FDSCursor || !theirs->FDSCursor || mine->FDSBase != theirs->FDSBase) continue;
    char bm[dsBookMarkSize];
    if (theirs->FDSCursor->GetCurrentBookMark(bm) != 0) continue;
    mine->FDSCursor->ResyncLinked();
    mine->CheckEngineResult(mine->FDSCursor->MoveToBookMark(bm));
    mine->CursorPositionChanged();
  }
}

// ---- internal calculated fields in the store -----------------------------------------------------

void TpulCustomClientDataSet::SetupInternalCalcFields() {
  FInternalCalcFields.clear();
  for (const auto& f : Fields())
    if (f->FieldKind() == fkInternalCalc) FInternalCalcFields.push_back(f.get());
  if (FInternalCalcFields.empty()) return;
  if (FCloneSource || FCloneDataSet)
    DatabaseError("Вычисляемые поля типа InternalCalc не могут быть объявлены в источнике данных (DataSet) являющимся клоном",
                  this);
  // The store gets a calculated column for every internal calculated field it lacks (a nested
  // store keeps its columns from an earlier open).
  bool added = false;
  for (TField* f : FInternalCalcFields) {
    const bool present = std::any_of(FDescs.begin(), FDescs.end(), [&](const DSFLDDesc& d) {
      return d.iFieldIDParent == 0 && SameName(std::string(d.szName, strnlen(d.szName, sizeof d.szName)), f->FieldName());
    });
    if (present) continue;
    if (f->DataType() == ftDataSet)
      DatabaseError("Поле '" + f->FieldName() + "' не может быть внутренним вычисляемым полем", this);
    DSFLDDesc d{};
    CopyName(d.szName, f->FieldName());
    FieldTypeToDesc(f->DataType(), f->Size(), f->DataType() == ftBCD || f->DataType() == ftFMTBcd ? 32 : 0, d);
    d.bCalculated = 1;
    CheckEngineResult(FDSBase->AddField(d));
    added = true;
  }
  if (added) {
    DSProps props{};
    CheckEngineResult(FDSBase->GetProps(props));
    const int32_t size = props.iRecBufSize;
    FRecBuf.assign(size_t(std::max<int32_t>(size, 1)), 0);
    CheckEngineResult(FDSBase->GetFieldDescs(FDescs));
    BuildDirectLayouts();
  }
  FCompiledExpressions.clear();
  for (TField* f : FInternalCalcFields)
    for (const DSFLDDesc& d : FDescs)
      if (d.iFieldIDParent == 0 && SameName(std::string(d.szName, strnlen(d.szName, sizeof d.szName)), f->FieldName()))
        f->SetFieldNo(d.iFieldID);
  // The columns and slots the open gives the fields, known now: the store computes every
  // record at once.
  for (const auto& f : Fields())
    if (f->FieldKind() == fkData)
      if (const TFieldDef* def = FieldDefs().Find(f->FieldName())) f->SetFieldNo(def->FieldNo());
  for (int i = 0; i < Fields().Count(); ++i) Fields()[i]->SetBufferSlot(i);
  TpulCustomClientDataSet* root = GetRootSource();
  if (!IsCalcFieldsUpdating() && root->FCalcSuspendCount == 0) RegisterStoreCalculation();
}

void TpulCustomClientDataSet::RegisterStoreCalculation() {
  if (FInternalCalcFields.empty() || !FDSBase) return;
  FCalcRegistered = true;
  CheckEngineResult(FDSBase->SetFieldCalculation(this, &TpulCustomClientDataSet::StoreCalcCallback));
}

void TpulCustomClientDataSet::UnregisterStoreCalculation() {
  if (!FCalcRegistered || !FDSBase) return;
  FCalcRegistered = false;
  FDSBase->SetFieldCalculation(nullptr, nullptr);
}

namespace {

// The store the by-detail walk is writing a record into: that record was computed completely
// just before (its detail values included); the store's own calculation of the written record
// would compute it again without the details and lose what they gave.
thread_local const IDSBase* WalkWritingStore = nullptr;

}  // namespace

DBResult TpulCustomClientDataSet::StoreCalcCallback(void* ClientData, TRecBuf RecBuf) {
  // The engine must not be interrupted: whatever the calculation raises stays here.
  try {
    auto* dataSet = static_cast<TpulCustomClientDataSet*>(ClientData);
    if (WalkWritingStore && WalkWritingStore == dataSet->FDSBase.get()) return 0;
    dataSet->CalculateStoreRecord(RecBuf);
  } catch (...) {
  }
  return 0;
}

void TpulCustomClientDataSet::CalculateStoreRecord(TRecBuf RecBuf, bool ByDetails) {
  if (!RecBuf || FEngineCalculating || FInternalCalcFields.empty() || !FDSCursor) return;
  // The store's record stands in for the active one: data fields are read from it on demand,
  // the internal calculated ones start from what it holds; all is put back afterwards.
  std::vector<uint8_t> rec(RecBuf, RecBuf + FRecBuf.size());
  std::vector<Variant> buffer(size_t(Fields().Count()));
  for (const auto& f : Fields())
    if (f->FieldKind() != fkData && f->BufferSlot() >= 0 && size_t(f->BufferSlot()) < buffer.size())
      buffer[size_t(f->BufferSlot())] = Variant::Null();
  for (TField* f : FInternalCalcFields)
    if (const DSFLDDesc* d = DescOf(f->FieldNo())) ReadFieldValue(*d, rec.data(), buffer[size_t(f->BufferSlot())]);
  std::swap(ActiveBuffer(), buffer);
  std::swap(FRecBuf, rec);
  const TDataSetState state = SetTempState(dsInternalCalc);
  const bool byDetails = FCalculatingByDetails;
  (ByDetails ? FCalculatingByDetails : FEngineCalculating) = true;
  auto restore = [&] {
    FEngineCalculating = false;
    FCalculatingByDetails = byDetails;
    RestoreState(state);
    std::swap(FRecBuf, rec);
    std::swap(ActiveBuffer(), buffer);
  };
  FCalcBlobWrites.clear();
  try {
    if (OnCalcFields) OnCalcFields(this);
    for (TField* f : FInternalCalcFields)
      if (const DSFLDDesc* d = DescOf(f->FieldNo())) WriteFieldValue(*d, RecBuf, ActiveBuffer()[size_t(f->BufferSlot())]);
    for (TField* f : FCalcBlobWrites)
      if (const DSFLDDesc* d = DescOf(f->FieldNo())) WriteFieldValue(*d, RecBuf, ActiveBuffer()[size_t(f->BufferSlot())]);
    FCalcBlobWrites.clear();
  } catch (...) {
    FCalcBlobWrites.clear();
    restore();
    throw;
  }
  restore();
  ShareInternalCalcValues(RecBuf);
}

void TpulCustomClientDataSet::StoreCalcBlob(TField* Field, const std::string& Bytes) {
  const int slot = Field->BufferSlot();
  std::vector<Variant>& buffer = ActiveBuffer();
  if (slot < 0 || size_t(slot) >= buffer.size()) return;
  buffer[size_t(slot)] = Bytes.empty() ? Variant::Null() : Variant::FromAnsi(Bytes);
  if (Field->FieldKind() == fkData && std::find(FCalcBlobWrites.begin(), FCalcBlobWrites.end(), Field) == FCalcBlobWrites.end())
    FCalcBlobWrites.push_back(Field);
}

void TpulCustomClientDataSet::ShareInternalCalcValues(TRecBuf RecBuf) {
  // Other datasets on this store editing the same record show its new values in their edit
  // buffers, for the fields they name in AutoInternalCalcByDetailFields.
  std::vector<TpulCustomClientDataSet*> sharing;
  GetSharingDataSets(sharing);
  uint32_t id = 0;
  std::memcpy(&id, RecBuf + 1, 4);
  for (TpulCustomClientDataSet* s : sharing) {
    if (s == this || s->FAutoInternalCalcByDetailFields.empty() || !s->AutoCalcFields()) continue;
    const TDataSetState st = s->State();
    if (st != dsEdit && st != dsInsert && st != dsSetKey) continue;
    uint32_t theirs = 0;
    if (s->FRecBuf.size() < 5) continue;
    std::memcpy(&theirs, s->FRecBuf.data() + 1, 4);
    if (theirs != id) continue;
    for (const std::string& name : SplitFieldNames(s->FAutoInternalCalcByDetailFields)) {
      TField* target = s->FindField(name);
      TField* source = FindField(name);
      if (!target || !source || target->BufferSlot() < 0) continue;
      const DSFLDDesc* d = DescOf(source->FieldNo());
      if (!d) continue;
      Variant v;
      ReadFieldValue(*d, RecBuf, v);
      std::vector<Variant>& b = s->ActiveBuffer();
      if (size_t(target->BufferSlot()) < b.size()) b[size_t(target->BufferSlot())] = v;
    }
    s->DataEvent(deRecordChange, 0);
  }
}

void TpulCustomClientDataSet::RecalcByDetails(bool CurrentOnly) {
  if (FInternalCalcFields.empty() || !FCalcFieldsByDetails || !FDSBase || !FDSCursor || !Active()) return;
  // A second cursor walks the store; the nested datasets follow it instead of the own cursor.
  std::shared_ptr<IDSCursor> walk = CreateEngineCursor();
  CheckEngineResult(walk->InitCursor(FDSBase));
  int32_t count = 0;
  if (walk->GetRecordCount(count) != 0 || count == 0) return;
  const bool editing = State() == dsEdit;
  char editBm[dsBookMarkSize] = {};
  const bool haveEditBm = editing && FDSCursor->GetCurrentBookMark(editBm) == 0;
  DBResult r;
  if (CurrentOnly) {
    if (!haveEditBm && FDSCursor->GetCurrentBookMark(editBm) != 0) return;
    r = walk->MoveToBookMark(editBm);
  } else {
    walk->MoveToBOF();
    r = walk->MoveRelative(1);
  }
  if (r == DBERR_BOF || r == DBERR_EOF) return;
  CheckEngineResult(r);
  if (editing && !AutoCalcFields() && (count == 1 || CurrentOnly)) return;
  int32_t readOnly = 0;
  FDSBase->GetProp(dspropREADONLY, &readOnly);
  if (readOnly) CheckEngineResult(FDSBase->SetProp(dspropREADONLY, 0));
  std::vector<TpulCustomClientDataSet*> nested;
  for (TDataSet* n : NestedDataSets())
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n); c && c->Active() && c->FDSCursor) nested.push_back(c);
  DisableControls();
  for (auto* n : nested) n->DisableControls();
  std::unique_ptr<TpulSaveDSCursorsObject> saved;
  if (!nested.empty()) saved = std::make_unique<TpulSaveDSCursorsObject>(this, nullptr, true);
  // The whole walk is one calculation: the details it moves do not make this dataset or its
  // masters recompute their active records on the way.
  const TDataSetState previous = SetTempState(dsInternalCalc);
  auto finish = [&] {
    RestoreState(previous);
    for (auto* n : nested) FDSCursor->LinkCursors(0, nullptr, nullptr, n->FDSCursor.get());
    if (saved) {
      try {
        saved->Restore();
      } catch (...) {
      }
    }
    // The details show their records again as one change, so that their masters recompute once
    // for all of them (unless a change going on already collects them).
    bool cycle = true;
    for (TDataSet* d = this; d && cycle; d = d->ParentDataSet())
      if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(d); c && c->FOwnsChangeCycle) cycle = false;
    if (cycle) {
      FOwnsChangeCycle = true;
      FParentCalcList = std::make_unique<std::vector<TpulCustomClientDataSet*>>();
    }
    auto endCycle = [&] {
      if (!cycle) return;
      FOwnsChangeCycle = false;
      FParentCalcList.reset();
    };
    try {
      for (auto* n : nested) {
        n->CursorPositionChanged();
        if (n->State() == dsBrowse) n->Resync();
        n->EnableControls();
      }
      if (cycle) EndChangeCycle();
    } catch (...) {
      endCycle();
      throw;
    }
    endCycle();
    if (readOnly) FDSBase->SetProp(dspropREADONLY, 1);
    FOnRecord = -1;
    EnableControls();
  };
  try {
    for (auto* n : nested) CheckEngineResult(walk->LinkCursors(0, nullptr, nullptr, n->FDSCursor.get()));
    std::vector<uint8_t> rec(FRecBuf.size());
    for (;;) {
      for (auto* n : nested)
        if (n->State() == dsBrowse) {
          n->CursorPositionChanged();
          n->First();
        }
      char bm[dsBookMarkSize];
      CheckEngineResult(walk->GetCurrentBookMark(bm));
      int32_t order = 1;
      if (haveEditBm && walk->CompareBookMarks(bm, editBm, order) == 0 && order == 2) {
        // The record being edited is computed in its edit buffer; the store keeps its own.
        if (AutoCalcFields()) {
          RestoreState(previous);
          try {
            RecalcActiveByDetails();
          } catch (...) {
            SetTempState(dsInternalCalc);
            throw;
          }
          SetTempState(dsInternalCalc);
        }
      } else {
        CheckEngineResult(walk->GetCurrentRecord(rec.data()));
        CalculateStoreRecord(rec.data(), true);
        const IDSBase* writing = WalkWritingStore;
        WalkWritingStore = FDSBase.get();
        const DBResult written = walk->ModifyRecord(rec.data());
        WalkWritingStore = writing;
        CheckEngineResult(written);
      }
      if (CurrentOnly || walk->MoveRelative(1) != 0) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (State() == dsBrowse) Resync();
}

void TpulCustomClientDataSet::RecalcByDetailsRecursive() {
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n); c && c->FCalcUpdateCount == 0 && c->FCalcSuspendCount == 0)
      c->RecalcByDetailsRecursive();
  RecalcByDetails(false);
}

void TpulCustomClientDataSet::RecalcMastersAfterOpen() {
  for (TDataSet* p = ParentDataSet(); p; p = p->ParentDataSet())
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(p); c && c->FCalcFieldsByDetails && !c->FInternalCalcFields.empty() &&
                                                              !c->IsCalcFieldsUpdating() && c->FCalcSuspendCount == 0)
      c->RecalcByDetails(false);
}
