/*
 * Walks the rows of a change packet, collects them as numbered records and feeds them to a view.
 * ShowDelta first lets the registered handlers add header records, then WalkDelta reads each row's
 * state with DeltaRowStatus and recurses into nested datasets. An Id is reserved on entry to a
 * row, so a parent stands before its details in the list even when its own values are read after
 * theirs. Records keep raw field pointers, so the datasets have to outlive them.
 */
#include "framework/garLogDeltaViewer.h"

#include <algorithm>

#include "engine/DSIntf.h"
#include "framework/garLogFuncs.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

std::vector<TgarPacketViewerHandler>& Handlers() {
  static std::vector<TgarPacketViewerHandler> List;
  return List;
}

bool IsNestedField(const TField* F) { return F->DataType() == ftDataSet; }

}  // namespace

// ---- a record ---------------------------------------------------------------------------------------

TgarPacketDataSetRecord::TgarPacketDataSetRecord(TDataSet* DataSet, uint8_t Kind, const std::vector<Variant>* OldRow)
    : Kind(Kind), FDataSet(DataSet) {
  if (!DataSet || !DataSet->Active() || DataSet->IsEmpty()) throw EgarPacketDataSetError("Invalid DataSet");
  // A nested dataset is named after the field that holds it.
  Name = DataSet->DataSetField() ? DataSet->DataSetField()->FieldName() : DataSet->Name();
  // Blank fields count only in a change packet's modified row.
  const std::vector<Variant> Row = Kind == pkModified ? DeltaRowValues(DataSet) : std::vector<Variant>();
  for (int I = 0; I < DataSet->Fields().Count(); ++I) {
    TField* F = DataSet->Fields()[I];
    // Nested fields are left out, so a position in Values can be lower than the field's index in
    // the dataset; OldRow and Row are still indexed by the field's own I.
    if (IsNestedField(F)) continue;
    TgarPacketDataSetFieldValue V;
    V.Field = F;
    switch (Kind) {
      case pkModified: {
        V.OldValue = OldRow && size_t(I) < OldRow->size() ? (*OldRow)[size_t(I)] : F->OldValue();
        const Variant New = size_t(I) < Row.size() ? Row[size_t(I)] : F->Value();
        // An Empty new value means the field was not changed: old 5 and Empty give 5 and 5, and
        // IsFieldValueChanged answers false. A field that was set to Null is not Empty, so Null
        // stays and shows as the new value.
        V.NewValue = New.IsEmpty() ? V.OldValue : New;
        break;
      }
      case pkInserted:
        V.OldValue = Variant::Null();
        V.NewValue = F->Value();
        break;
      case pkDeleted:
        V.OldValue = F->Value();
        V.NewValue = Variant::Null();
        break;
      default:
        V.OldValue = V.NewValue = F->Value();
        break;
    }
    Values.push_back(std::move(V));
  }
}

TgarPacketDataSetRecord::~TgarPacketDataSetRecord() = default;

void TgarPacketDataSetRecord::SetOwnedDataSet(std::unique_ptr<TDataSet> DataSet) {
  FOwned = std::move(DataSet);
  FDataSet = FOwned.get();
}

TField* GetFieldValueField(const TgarPacketDataSetRecord* Record, int Index) {
  if (!Record || Index < 0 || Index >= Record->FieldCount()) return nullptr;
  return Record->Values[size_t(Index)].Field;
}

bool IsFieldValueChanged(const TgarPacketDataSetRecord* Record, int Index) {
  if (!Record || Index < 0 || Index >= Record->FieldCount()) return false;
  const TgarPacketDataSetFieldValue& V = Record->Values[size_t(Index)];
  return !VarSameValues(V.OldValue, V.NewValue);
}

// ---- the list ---------------------------------------------------------------------------------------

TgarPacketDataSetRecords::TgarPacketDataSetRecords() = default;

TgarPacketDataSetRecords::~TgarPacketDataSetRecords() { Clear(); }

// The Id is the entry's index plus one, which leaves 0 free to mean no parent.
int32_t TgarPacketDataSetRecords::Reserve() {
  FItems.push_back(nullptr);
  return Count();
}

void TgarPacketDataSetRecords::Check(int32_t Id) const {
  if (!IsValidId(Id) || !FItems[size_t(Id - 1)]) throw EgarPacketDataSetError("EmulateNotConfirmed");
}

void TgarPacketDataSetRecords::Clear() {
  // Records first: they point at the fields of the datasets kept for them.
  FItems.clear();
  FDataSets.clear();
}

// An entry is filled once. The record is built before it is stored, so a constructor that throws
// leaves the entry empty. ParentId may name an entry that is still empty: WalkDelta puts details
// before their modified, deleted or unchanged parent.
int32_t TgarPacketDataSetRecords::Put(int32_t Id, int32_t ParentId, TDataSet* DataSet, uint8_t Kind,
                                      const std::vector<Variant>* OldRow) {
  if (!IsValidId(Id) || (ParentId != 0 && !IsValidId(ParentId))) throw EgarPacketDataSetError("InvalidId");
  if (FItems[size_t(Id - 1)]) throw EgarPacketDataSetError("KeyViolation");
  auto R = std::make_unique<TgarPacketDataSetRecord>(DataSet, Kind, OldRow);
  R->Id = Id;
  R->ParentId = ParentId;
  FItems[size_t(Id - 1)] = std::move(R);
  return Id;
}

TgarPacketDataSetRecord* TgarPacketDataSetRecords::GetRecord(int32_t Id) const {
  return IsValidId(Id) ? FItems[size_t(Id - 1)].get() : nullptr;
}

int32_t TgarPacketDataSetRecords::Add(int32_t ParentId, TDataSet* DataSet, uint8_t Kind, bool OwnsDataSet) {
  if (ParentId != 0 && !IsValidId(ParentId)) throw EgarPacketDataSetError("InvalidId");
  auto R = std::make_unique<TgarPacketDataSetRecord>(DataSet, Kind);
  // Ownership passes only after the record was built; if its constructor throws, the dataset still
  // belongs to the caller.
  if (OwnsDataSet) R->SetOwnedDataSet(std::unique_ptr<TDataSet>(DataSet));
  R->Id = Count() + 1;
  R->ParentId = ParentId;
  FItems.push_back(std::move(R));
  return Count();
}

void TgarPacketDataSetRecords::KeepDataSet(std::unique_ptr<TDataSet> DataSet) { FDataSets.push_back(std::move(DataSet)); }

int32_t AddPacketRecord(TgarPacketDataSetRecords& Records, int32_t ParentId, TDataSet* DataSet, uint8_t Kind,
                        bool OwnsDataSet) {
  return Records.Add(ParentId, DataSet, Kind, OwnsDataSet);
}

void RegisterPacketViewerHandler(TgarPacketViewerHandler Handler) {
  if (Handler && std::find(Handlers().begin(), Handlers().end(), Handler) == Handlers().end())
    Handlers().push_back(Handler);
}

void UnregisterPacketViewerHandler(TgarPacketViewerHandler Handler) {
  Handlers().erase(std::remove(Handlers().begin(), Handlers().end(), Handler), Handlers().end());
}

// ---- the viewer -------------------------------------------------------------------------------------

TgarPacketDataSetViewer::TgarPacketDataSetViewer(IgarPacketDataSetViewerControlsPtr Controls)
    : FControls(std::move(Controls)) {}

TgarPacketDataSetViewer::~TgarPacketDataSetViewer() = default;

uint8_t TgarPacketDataSetViewer::GetRecordKind(int32_t Id) const {
  const TgarPacketDataSetRecord* R = FRecords.GetRecord(Id);
  return R ? R->Kind : uint8_t(pkUnchanged);
}

bool TgarPacketDataSetViewer::ShowDelta(TDataSet* DataSet) {
  FRecords.Clear();
  if (!DataSet) {
    FControls->ClearFieldValues();
    FControls->ClearRecords();
    return false;
  }
  bool Handled = false;
  const std::string ObjectName = FControls->GetObjectName();
  // The loop runs over a copy, so a handler may register or unregister handlers while it runs.
  for (TgarPacketViewerHandler H : std::vector<TgarPacketViewerHandler>(Handlers())) {
    H(ObjectName, DataSet, FRecords, Handled);
    if (Handled) break;
  }
  // The last header record becomes the parent of the top-level rows: with two headers they get
  // parent 2, with none they get 0.
  WalkDelta(FRecords.Count(), DataSet);
  FControls->BeginRecordsUpdate();
  try {
    FControls->ClearRecords();
    for (int32_t Id = 1; Id <= FRecords.Count(); ++Id) FControls->AddRecord(FRecords.GetRecord(Id));
  } catch (...) {
    // The view gets its End call on the error path too, or it would stay in the middle of an
    // update.
    FControls->EndRecordsUpdate();
    throw;
  }
  FControls->EndRecordsUpdate();
  return FControls->FocusRecord(1);
}

void TgarPacketDataSetViewer::WalkDelta(int32_t ParentId, TDataSet* DataSet) {
  if (!DataSet->Active()) DataSet->Open();
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
    // Reserved before the details are walked, so a parent has a lower Id than they have: a row
    // with two plain details takes 1, and they take 2 and 3.
    const int32_t Id = FRecords.Reserve();
    uint8_t Status = DeltaRowStatus(DataSet);
    if (Status & dsRecNew) FRecords.Put(Id, ParentId, DataSet, pkInserted);
    for (int I = 0; I < DataSet->Fields().Count(); ++I) {
      auto* Nested = dynamic_cast<TDataSetField*>(DataSet->Fields()[I]);
      if (!Nested) continue;
      TDataSet* Detail = Nested->NestedDataSet();
      if (!Detail) {
        // A detail dataset of our own for this field; it follows the row and stays while the
        // records that show its fields do.
        auto Own = std::make_unique<TpulClientDataSet>();
        Own->SetDataSetField(Nested);
        Detail = Own.get();
        FRecords.KeepDataSet(std::move(Own));
      }
      WalkDelta(Id, Detail);
    }
    if (Status & dsRecNew) {
      FRecords.Check(Id);
      continue;
    }
    // Deleted is tested before modified, so a row with both bits set is shown as deleted.
    if (Status & dsRecDeleted) {
      FRecords.Put(Id, ParentId, DataSet, pkDeleted);
    } else if (Status & dsRecModified) {
      // A modification without its original before it: the fields' own old values.
      FRecords.Put(Id, ParentId, DataSet, pkModified);
    } else {
      // An original row: its modification follows, unless only its details changed.
      const std::vector<Variant> Original = DeltaRowValues(DataSet);
      // The copy above has to come first, because after this step the fields give the next row's
      // values. Original 10 followed by modification 12 makes one record with old 10 and new 12,
      // and the cursor stays on the modification, so the loop's own Next passes both rows.
      DataSet->Next();
      if (!DataSet->Eof() && (DeltaRowStatus(DataSet) & dsRecModified)) {
        FRecords.Put(Id, ParentId, DataSet, pkModified, &Original);
      } else {
        // The next row was no modification, so the cursor goes back to the original; past the end,
        // that is the last row. Without this the record would take the wrong row's values and the
        // loop would skip a row.
        if (DataSet->Eof())
          DataSet->Last();
        else
          DataSet->Prior();
        FRecords.Put(Id, ParentId, DataSet, pkUnchanged);
      }
    }
    FRecords.Check(Id);
  }
}

// An Id that is out of range, or whose entry is still empty, just clears the field view.
void TgarPacketDataSetViewer::ShowRecordFields(int32_t Id) {
  TgarPacketDataSetRecord* R = FRecords.GetRecord(Id);
  if (!R) {
    FControls->ClearFieldValues();
    return;
  }
  FControls->BeginFieldsUpdate();
  try {
    FControls->ClearFieldValues();
    for (const TgarPacketDataSetFieldValue& V : R->Values) FControls->AddFieldValue(V);
  } catch (...) {
    FControls->EndFieldsUpdate();
    throw;
  }
  FControls->EndFieldsUpdate();
}
