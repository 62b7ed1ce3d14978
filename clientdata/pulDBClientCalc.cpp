#include "pulDBClient.h"
#include "pulDBClientImpl.h"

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
  if (!IsCalcFieldsUpdating()) {
    RecalcActiveByDetails();
    if (Active()) DataEvent(deRecordChange, 0);
  }
  if (failure) std::rethrow_exception(failure);
}

void TpulCustomClientDataSet::RecalcFields(bool Force) {
  if (!Force && IsCalcFieldsUpdating()) return;
  FForceCalc = Force;
  try {
    RecalcActiveByDetails();
  } catch (...) {
    FForceCalc = false;
    throw;
  }
  FForceCalc = false;
  if (Active()) DataEvent(deRecordChange, 0);
}

void TpulCustomClientDataSet::RecalcActiveByDetails() {
  if (!Active() || State() == dsInternalCalc || (State() == dsBrowse && IsEmpty())) return;
  FCalculatingByDetails = FCalcFieldsByDetails;
  CalculateFields();  // clears the flag, also when it raises
}

void TpulCustomClientDataSet::CalculateFields() {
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

void TpulCustomClientDataSet::RecalcParentsByDetails() {
  // Upwards until a master that is closed or inside its own calculation; a master being
  // edited computes its edit buffer (its stored record is not written).
  for (TDataSet* p = ParentDataSet(); p; p = p->ParentDataSet()) {
    if (!p->Active() || p->State() == dsInternalCalc) break;
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(p);
    if (!c || !c->FCalcFieldsByDetails || !c->AutoCalcFields() || c->IsCalcFieldsUpdating()) continue;
    c->RecalcActiveByDetails();
    c->DataEvent(deRecordChange, 0);
  }
}
