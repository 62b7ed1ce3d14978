// Aggregates of the client dataset: texts compiled for the engine and kept by the dataset's
// cursor, which computes them over the records in view.
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"

#include <strings.h>

#include <algorithm>

#include "clientdata/pulDB.h"

// ---- TAggregate -----------------------------------------------------------------------------

TpulCustomClientDataSet* TAggregate::DataSet() const { return FOwner ? FOwner->DataSet() : nullptr; }

void TAggregate::SetExpression(const std::string& V) {
  if (V == FExpression) return;
  FExpression = V;
  TpulCustomClientDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  // A new text replaces the old one in the cursor at once.
  ds->DropAggregateFromCursor(*this);
  ds->UpdateAggregates();
}

void TAggregate::SetActive(bool V) {
  if (V == FActive) return;
  FActive = V;
  TpulCustomClientDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  try {
    ds->UpdateAggregates();
  } catch (...) {
    // The aggregate could not be switched on: it stays off.
    FActive = false;
    throw;
  }
}

void TAggregate::SetGroupingLevel(int32_t V) {
  if (V < 0) DatabaseError("Недопустимый уровень группировки агрегата " + std::to_string(V));
  if (V == FGroupingLevel) return;
  FGroupingLevel = V;
  TpulCustomClientDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  ds->DropAggregateFromCursor(*this);
  ds->UpdateAggregates();
}

Variant TAggregate::Value() const {
  TpulCustomClientDataSet* ds = DataSet();
  if (!ds || !InUse()) return Variant::Null();
  return ds->AggregateValue(*this);
}

// ---- TAggregates ----------------------------------------------------------------------------

TAggregate& TAggregates::Add() {
  FItems.push_back(std::unique_ptr<TAggregate>(new TAggregate(this)));
  return *FItems.back();
}

TAggregate* TAggregates::Find(const std::string& Name) const {
  for (const auto& a : FItems)
    if (strcasecmp(a->AggregateName().c_str(), Name.c_str()) == 0) return a.get();
  return nullptr;
}

void TAggregates::Delete(int Index) {
  TAggregate* a = FItems.at(size_t(Index)).get();
  if (FDataSet) FDataSet->DropAggregateFromCursor(*a);
  FItems.erase(FItems.begin() + Index);
}

void TAggregates::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

// ---- the dataset's part ---------------------------------------------------------------------

void TpulCustomClientDataSet::SetAggregatesActive(bool V) {
  if (V == FAggregatesActive) return;
  FAggregatesActive = V;
  if (Active()) UpdateAggregates(!V);
}

void TpulCustomClientDataSet::DropAggregateFromCursor(TAggregate& A) {
  if (!A.FHandle) return;
  // A cursor the dataset no longer works on may be gone: only the own one is told.
  if (A.FCursor && A.FCursor == FDSCursor.get()) FDSCursor->DropAggregate(A.FHandle);
  A.FHandle = 0;
  A.FCursor = nullptr;
}

void TpulCustomClientDataSet::AddAggregateToCursor(TAggregate& A) {
  std::vector<uint8_t> expr;
  try {
    expr = CompileExpression(A.Expression(), 0, true);
  } catch (const EDatabaseError& e) {
    // The compiler's text without the dataset's name (the new message carries it once) and
    // without the filter wording.
    std::string text = e.what();
    for (const std::string& prefix : {Name() + ": ", std::string("Ошибка в условии фильтра: ")})
      if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    DatabaseError("Ошибка в выражении агрегата '" + A.AggregateName() + "': " + text, this);
  }
  uintptr_t handle = 0;
  CheckEngineResult(FDSCursor->AddAggregate(uint32_t(A.GroupingLevel()), uint32_t(expr.size()), expr.data(), handle));
  A.FHandle = handle;
  A.FCursor = FDSCursor.get();
}

std::vector<TAggregate*> TpulCustomClientDataSet::AllAggregates() const {
  std::vector<TAggregate*> all;
  for (int i = 0; i < FAggregates.Count(); ++i) all.push_back(FAggregates[i]);
  for (int i = 0; i < FFieldAggregates.Count(); ++i) all.push_back(FFieldAggregates[i]);
  return all;
}

TAggregate* TpulCustomClientDataSet::FieldAggregate(const TField* Field) const {
  for (size_t i = 0; i < FFieldAggregateOwners.size(); ++i)
    if (FFieldAggregateOwners[i] == Field) return FFieldAggregates[int(i)];
  return nullptr;
}

void TpulCustomClientDataSet::SyncFieldAggregates() {
  // One aggregate per aggregate field, in the order of the fields; those of fields gone go.
  std::vector<TAggregateField*> fields;
  for (const auto& f : AggFields())
    if (auto* a = dynamic_cast<TAggregateField*>(f.get())) fields.push_back(a);
  for (size_t i = FFieldAggregateOwners.size(); i-- > 0;)
    if (std::find(fields.begin(), fields.end(), FFieldAggregateOwners[i]) == fields.end()) {
      FFieldAggregates.Delete(int(i));
      FFieldAggregateOwners.erase(FFieldAggregateOwners.begin() + std::ptrdiff_t(i));
    }
  for (TAggregateField* f : fields) {
    TAggregate* a = FieldAggregate(f);
    if (!a) {
      a = &FFieldAggregates.Add();
      FFieldAggregateOwners.push_back(f);
    }
    // A changed text or level is taken in anew.
    if (a->FExpression != f->Expression() || a->FGroupingLevel != f->GroupingLevel()) DropAggregateFromCursor(*a);
    a->FExpression = f->Expression();
    a->FGroupingLevel = f->GroupingLevel();
    a->FAggregateName = f->FieldName();
    a->FActive = f->Active();
  }
}

void TpulCustomClientDataSet::AggregateFieldChanged(TField*) {
  SyncFieldAggregates();
  if (Active()) UpdateAggregates();
}

Variant TpulCustomClientDataSet::GetAggregateValue(const TField* Field) const {
  const TAggregate* a = FieldAggregate(Field);
  return a ? a->Value() : Variant::Null();
}

void TpulCustomClientDataSet::DoAggregateUpdates() {
  if (!FAggregatesActive) return;
  for (TAggregate* a : AllAggregates())
    if (a->Active() && a->InUse() && a->OnUpdate) a->OnUpdate(a);
}

void TpulCustomClientDataSet::UpdateAggregates(bool Drop) {
  // Every aggregate that can go in goes in; the first failure is reported afterwards.
  SyncFieldAggregates();
  std::string firstError;
  for (TAggregate* agg : AllAggregates()) {
    TAggregate& a = *agg;
    const bool wanted = !Drop && FAggregatesActive && a.Active() && FDSCursor;
    if (a.FHandle && (!wanted || a.FCursor != FDSCursor.get())) DropAggregateFromCursor(a);
    if (!wanted || a.FHandle) continue;
    if (a.Expression().empty()) continue;
    try {
      AddAggregateToCursor(a);
    } catch (const EDatabaseError& e) {
      if (firstError.empty()) firstError = e.what();
    }
  }
  if (!firstError.empty()) throw EDatabaseError(firstError);
}

Variant TpulCustomClientDataSet::AggregateValue(const TAggregate& A) {
  if (!A.FHandle || A.FCursor != FDSCursor.get()) return Variant::Null();
  DSFLDDesc desc{};
  CheckEngineResult(FDSCursor->GetAggregateDesc(A.FHandle, desc));
  if (desc.iFldType == 0) return Variant::Null();
  // The value's own length may exceed the one the descriptor tells (texts): room to spare.
  std::vector<uint8_t> room(std::max<size_t>(pul_dbclient::ValueRoom(desc), 8192), 0);
  bool blank = true;
  CheckEngineResult(FDSCursor->GetAggregateValue(A.FHandle, room.data(), blank));
  if (blank) return Variant::Null();
  Variant v;
  pul_dbclient::BufferToVariant(desc, room.data(), v);
  return v;
}
