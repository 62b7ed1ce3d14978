/*
 * Reads and writes records other than the shown one, by sequence number on a cursor or by record
 * number in the store. Reads copy the record into a buffer of FRecBuf's size and take field values
 * or display texts from it, while the batch read can work on the store's memory directly. Writes
 * go through a cursor whose place is saved and restored around them, and a refused record has its
 * blobs released before the error is raised. After its rows change, FOnRecord is set to -1 and the
 * dataset resynchronised where its state allows. Store settings, master and detail checks and save
 * points complete the set.
 */
#include "clientdata/pulDBClient.h"
#include "clientdata/DBImpl.h"
#include "clientdata/pulDBClientImpl.h"

#include "engine/oxDBError.h"
#include "clientdata/pulDB.h"
#include "runtime/pulMultiLanguage.h"

using namespace pul_dbclient;

// ---- records by sequence number ------------------------------------------------------------------

namespace {
const char* const kEmpty = "Не могу выполнить эту операцию для пустого набора данных (dataset)";
const char* const kCountChanged =
    "Данная операция не должна приводить к изменению количества записей в источнике данных (DataSet)";

// The fields of a list up to its first null entry.
std::vector<TField*> UpToNull(const std::vector<TField*>& Fields) {
  std::vector<TField*> out;
  for (TField* f : Fields) {
    if (!f) break;
    out.push_back(f);
  }
  return out;
}
}  // namespace

// Also serves as the check for an open dataset, which is why some callers ignore the result. The
// pointer is borrowed; null stands for the dataset's own cursor.
IDSCursor* TpulCustomClientDataSet::CursorOrOwn(IDSCursor* Cursor) {
  if (!FDSCursor || !FDSBase) DatabaseError(pul_db::kClosedDataSet, this);
  return Cursor ? Cursor : FDSCursor.get();
}

// Rec must have the size of FRecBuf, since it takes its place while the texts are built. It is
// swapped back at the end, so the caller's buffer is its own again.
Variant TpulCustomClientDataSet::ReadRecordTexts(const std::vector<TField*>& Fields, std::vector<uint8_t>& Rec) {
  // The record stands in for the active one for a moment: its data fields are read from it on
  // demand, the calculated ones computed, and everything is put back afterwards.
  std::vector<Variant> buffer(ActiveBuffer().size());
  for (TField* f : FInternalCalcFields)
    if (const DSFLDDesc* d = DescOf(f->FieldNo()); d && size_t(f->BufferSlot()) < buffer.size())
      ReadFieldValue(*d, Rec.data(), buffer[size_t(f->BufferSlot())]);
  // From here until restore, buffer and Rec hold the shown record's data.
  std::swap(ActiveBuffer(), buffer);
  std::swap(FRecBuf, Rec);
  const TDataSetState state = SetTempState(dsCalcFields);
  std::vector<Variant> texts;
  auto restore = [&] {
    RestoreState(state);
    std::swap(ActiveBuffer(), buffer);
    std::swap(FRecBuf, Rec);
  };
  try {
    // Inside the try, so that an error in a calculation or in a field's text also puts the shown
    // record back.
    CalculateFields();
    for (TField* f : Fields) texts.push_back(Variant(f->DisplayText()));
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // One field gives its bare text, any other number of fields an array.
  return texts.size() == 1 ? texts[0] : VarArrayOf(texts);
}

Variant TpulCustomClientDataSet::GetRecNoValues(IDSCursor* Cursor, int32_t SeqNo, const std::vector<TField*>& Fields) {
  if (!FDSCursor) return Variant::Null();
  IDSCursor* cursor = Cursor ? Cursor : FDSCursor.get();
  std::vector<uint8_t> rec(FRecBuf.size());
  // The record is fetched by its number into a local buffer, so there is no cursor position to
  // save here, unlike in GetRecNoOldValues.
  CheckEngineResult(cursor->GetRecordBySeqNo(uint32_t(SeqNo), rec.data()));
  return ReadRecordFields(UpToNull(Fields), rec, true);
}

Variant TpulCustomClientDataSet::GetRecordFieldValues(int32_t SeqNo, const std::vector<TField*>& Fields) {
  return GetRecNoValues(nullptr, SeqNo, Fields);
}

Variant TpulCustomClientDataSet::GetRecordValues(int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  return GetRecNoValues(nullptr, SeqNo, fields);
}

// Reads the values a record had before its changes. The engine gives them for the cursor's current
// record, so the cursor is moved to SeqNo if needed and brought back before the values are built.
Variant TpulCustomClientDataSet::GetRecNoOldValues(IDSCursor* Cursor, int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  IDSCursor* cursor = Cursor ? Cursor : FDSCursor.get();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  std::vector<uint8_t> rec(FRecBuf.size());
  uint32_t here = 0;
  // If the present number cannot be read, the cursor counts as being elsewhere and is moved.
  const bool moving = cursor->GetSequenceNumber(here) != 0 || here != uint32_t(SeqNo);
  std::unique_ptr<TpulSaveDSCursorsObject> saved;
  if (moving) saved = std::make_unique<TpulSaveDSCursorsObject>(this, cursor);
  try {
    if (moving) CheckEngineResult(cursor->MoveToSeqNo(uint32_t(SeqNo)));
    // When the engine returns no original buffer, the current record is used in its place.
    if (cursor->GetProp(curpropGETORG_RECBUF, rec.data()) != 0) CheckEngineResult(cursor->GetCurrentRecord(rec.data()));
  } catch (...) {
    if (saved) saved->Restore();
    throw;
  }
  // The values below come from the copy in rec, so the cursor can go back first.
  if (saved) saved->Restore();
  // Original values are the stored ones: nothing is computed for them.
  std::vector<Variant> values;
  for (TField* f : fields) {
    // Fields that are not data fields, and nested tables, give Null but keep their place, so the
    // result lines up with FieldNames.
    const DSFLDDesc* d = f->FieldKind() == fkData ? DescOf(f->FieldNo()) : nullptr;
    Variant v = Variant::Null();
    if (d && d->iFldType != int32_t(fldTABLE)) ReadFieldValue(*d, rec.data(), v);
    values.push_back(v);
  }
  return values.size() == 1 ? values[0] : VarArrayOf(values);
}

Variant TpulCustomClientDataSet::GetRecordOldValues(int32_t SeqNo, const std::string& FieldNames) {
  return GetRecNoOldValues(nullptr, SeqNo, FieldNames);
}

void TpulCustomClientDataSet::SetRecordValue(int32_t SeqNo, const std::string& FieldName, const Variant& Value) {
  CursorOrOwn(nullptr);
  // The current record may be in the edit buffer, and a direct write would bypass it. Other
  // records can be written during an edit.
  if (SeqNo == RecNo() && (State() == dsEdit || State() == dsInsert))
    DatabaseError("Источник данных (DataSet) не должен быть в режиме редактирования или вставки", this);
  SetRecNoValue(FDSCursor.get(), SeqNo, FieldName, Value);
  // Done in browse state only, so an edit under way on another record is not disturbed.
  if (State() == dsBrowse) Resync();
}

// Changes one stored field by reading the record, writing the value into the copy and handing the
// whole record back. The cursor returns to its place on success and on failure. The dataset is not
// refreshed here; SetRecordValue does that.
void TpulCustomClientDataSet::SetRecNoValue(IDSCursor* Cursor, int32_t SeqNo, const std::string& FieldName,
                                            const Variant& Value) {
  IDSCursor* cursor = CursorOrOwn(Cursor);
  TField* field = FieldByName(FieldName);
  const DSFLDDesc* d = DescOf(field->FieldNo());
  if (!d || field->FieldKind() != fkData || d->iFldType == int32_t(fldTABLE))
    DatabaseError("Поле '" + FieldName + "' не может быть изменено", this);
  if (field->ReadOnly()) DatabaseError("Поле '" + field->DisplayLabel() + "' не может быть изменено", this);
  // Taken before the write for the comparison below: a change of one value must leave the cursor
  // with the same number of records.
  int32_t before = 0;
  CheckEngineResult(cursor->GetRecordCount(before));
  if (before == 0) DatabaseError(kEmpty, this);
  TpulSaveDSCursorsObject saved(this, cursor);
  std::vector<uint8_t> rec(FRecBuf.size());
  try {
    CheckEngineResult(cursor->MoveToSeqNo(uint32_t(SeqNo)));
    CheckEngineResult(cursor->GetCurrentRecord(rec.data()));
    WriteFieldValue(*d, rec.data(), Value);
    const DBResult r = cursor->ModifyRecord(rec.data());
    // Has to come before CheckEngineResult, which raises and would leave the blobs written for
    // this record behind.
    if (r != 0) FDSBase->ReleaseBlobs(rec.data());  // the store keeps nothing of a refused write
    CheckEngineResult(r);
    int32_t after = 0;
    CheckEngineResult(cursor->GetRecordCount(after));
    if (after != before) DatabaseError(kCountChanged, this);
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
}

// Adds a record with one field set. The cursor returns to where it stood, so it does not stay on
// the new record.
void TpulCustomClientDataSet::InsertRecordValue(const std::string& FieldName, const Variant& Value, IDSCursor* Cursor) {
  IDSCursor* cursor = CursorOrOwn(Cursor);
  TField* field = FieldByName(FieldName);
  const DSFLDDesc* d = DescOf(field->FieldNo());
  if (!d || field->FieldKind() != fkData || d->iFldType == int32_t(fldTABLE))
    DatabaseError("Поле '" + FieldName + "' не может быть изменено", this);
  TpulSaveDSCursorsObject saved(this, cursor);
  // A blank record of its own: the other fields never carry what an earlier record left.
  std::vector<uint8_t> rec(FRecBuf.size());
  try {
    CheckEngineResult(cursor->InitRecord(rec.data()));
    WriteFieldValue(*d, rec.data(), Value);
    const DBResult r = cursor->InsertRecord(rec.data());
    if (r != 0) FDSBase->ReleaseBlobs(rec.data());
    CheckEngineResult(r);
  } catch (...) {
    saved.Restore();
    // Reset on failure as well, since the cursor was handed to the engine and restored in between.
    FOnRecord = -1;
    throw;
  }
  saved.Restore();
  FOnRecord = -1;
  if (State() == dsBrowse) Resync();
}

// Copies the edited values over Rec, which must already hold a valid record: an initialised one
// for an insert, the stored one for an edit. Fields skipped here keep what Rec had.
void TpulCustomClientDataSet::WriteBufferToRecord(uint8_t* Rec) {
  const std::vector<Variant>& buffer = ActiveBuffer();
  for (const auto& f : Fields()) {
    if (f->FieldKind() != fkData) continue;
    const DSFLDDesc* d = DescOf(f->FieldNo());
    const int slot = f->BufferSlot();
    // Nested tables are not written as values, and a field without a slot in the buffer has
    // nothing to write.
    if (!d || d->iFldType == int32_t(fldTABLE) || slot < 0 || size_t(slot) >= buffer.size()) continue;
    // A slot never loaded holds the record's own value.
    if (buffer[size_t(slot)].IsEmpty()) continue;
    WriteFieldValue(*d, Rec, buffer[size_t(slot)]);
  }
}

// Writes the edit buffer through the given cursor and leaves the dataset's state as it is. An
// insert leaves the cursor where the engine puts it; an edit restores its place.
void TpulCustomClientDataSet::PostToCursor(IDSCursor* Cursor) {
  IDSCursor* cursor = CursorOrOwn(Cursor);
  if (State() != dsEdit && State() != dsInsert)
    DatabaseError("Набор данных (Dataset) не в режиме редактирования или вставки", this);
  // Lets linked controls hand over what the user has typed; it must run before the buffer is
  // copied.
  DataEvent(deUpdateRecord, 0);
  std::vector<uint8_t> rec(FRecBuf.size());
  if (State() == dsInsert) {
    CheckEngineResult(cursor->InitRecord(rec.data()));
    WriteBufferToRecord(rec.data());
    const DBResult r = cursor->InsertRecord(rec.data());
    if (r != 0) FDSBase->ReleaseBlobs(rec.data());
    CheckEngineResult(r);
    FOnRecord = -1;
    return;
  }
  TpulSaveDSCursorsObject saved(this, cursor);
  try {
    int32_t before = 0;
    CheckEngineResult(cursor->GetRecordCount(before));
    if (before == 0) DatabaseError(kEmpty, this);
    // Editing starts from the record as stored on this cursor, so fields that were never loaded
    // keep their stored values.
    CheckEngineResult(cursor->GetCurrentRecord(rec.data()));
    WriteBufferToRecord(rec.data());
    const DBResult r = cursor->ModifyRecord(rec.data());
    if (r != 0) FDSBase->ReleaseBlobs(rec.data());
    CheckEngineResult(r);
    // The own cursor's record is read back so that FRecBuf shows what the engine stored. Another
    // cursor's record must not replace it.
    if (cursor == FDSCursor.get()) CheckEngineResult(cursor->GetCurrentRecord(FRecBuf.data()));
    int32_t after = 0;
    CheckEngineResult(cursor->GetRecordCount(after));
    if (after != before) DatabaseError(kCountChanged, this);
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
}

// Stores the pending record without ending the edit. After an insert the state becomes dsEdit, so
// a second post changes the same record and does not add another.
void TpulCustomClientDataSet::PostToStore() {
  CursorOrOwn(nullptr);
  const bool inserting = State() == dsInsert;
  PostToCursor(FDSCursor.get());
  if (!inserting) return;
  // The cursor stands on the stored record: the insert goes on as its edit.
  FOnRecord = -1;
  // FRecBuf is loaded from the new stored record, which the edit that follows is based on.
  CheckEngineResult(FDSCursor->GetCurrentRecord(FRecBuf.data()));
  // Neither at the start nor at the end, and a record is present.
  SetCursorFlags(false, false, true);
  SetState(dsEdit);
}

int32_t TpulCustomClientDataSet::GetStoreRecordCount() {
  CheckActive();
  int32_t n = 0;
  CheckEngineResult(FDSBase->GetProp(dspropRECORDSINDS, &n));
  return n;
}

namespace {
// A copy of a store record (1-based number; out of range raises the engine's error).
std::vector<uint8_t> CopyStoreRecord(TpulCustomClientDataSet& Ds, IDSBase* Store, int32_t StoreRecNo, size_t Size) {
  int32_t count = 0;
  Ds.CheckEngineResult(Store->GetProp(dspropRECORDSINDS, &count));
  // Checked here so that a bad number ends in the engine's own error and no record is asked for.
  if (StoreRecNo < 1 || StoreRecNo > count) Ds.CheckEngineResult(DBERR_RECNOTFOUND);
  // One memory place serves both ways: the record's number goes in and a pointer to the record
  // comes out.
  union {
    int32_t No;
    TRecBuf Rec;
  } req;
  // The pointer is wider than the number on 64-bit platforms, so it is cleared first and no stray
  // bytes remain beside the number.
  req.Rec = nullptr;
  req.No = StoreRecNo;
  Ds.CheckEngineResult(Store->GetProp(dspropGETRECORDBYNUMBER, &req));
  // Copied at once, because the pointer leads into the store's memory and the callers go on to run
  // calculations.
  return std::vector<uint8_t>(req.Rec, req.Rec + Size);
}
}  // namespace

Variant TpulCustomClientDataSet::GetStoreRecordValues(int32_t StoreRecNo, const std::string& FieldNames) {
  if (!FDSBase) return Variant::Null();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  return GetStoreRecordValues(StoreRecNo, fields);
}

Variant TpulCustomClientDataSet::GetStoreRecordValues(int32_t StoreRecNo, const std::vector<TField*>& Fields) {
  if (!FDSBase) return Variant::Null();
  std::vector<uint8_t> rec = CopyStoreRecord(*this, FDSBase.get(), StoreRecNo, FRecBuf.size());
  return ReadRecordFields(UpToNull(Fields), rec, true);
}

// Reads many records in one call, with one result per number in the same order: records {3, 7}
// with two fields give two arrays of two values. Plain stored fields take the fast way; otherwise
// each record goes through GetStoreRecordValues.
std::vector<Variant> TpulCustomClientDataSet::GetStoreRecordsValues(const std::vector<int32_t>& StoreRecNos,
                                                                   const std::vector<TField*>& Fields) {
  std::vector<Variant> out(StoreRecNos.size(), Variant::Null());
  if (!FDSBase) return out;
  const std::vector<TField*> fields = UpToNull(Fields);
  // Stored values only (no calculation, no multi-language conversion): read where the store keeps them.
  std::vector<const DSFLDDesc*> descs;
  for (TField* f : fields) {
    const DSFLDDesc* d = f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc ? DescOf(f->FieldNo()) : nullptr;
    // One such field sends the whole batch the long way. A multi-language field is accepted here
    // when it is the only one.
    if (!d || d->iFldType == int32_t(fldTABLE) || (fields.size() > 1 && dynamic_cast<TpulMultiLanguageField*>(f))) {
      descs.clear();
      break;
    }
    descs.push_back(d);
  }
  // Also true for an empty field list. The uncut Fields can be passed on, since the called method
  // stops at the first null itself.
  if (descs.empty()) {
    for (size_t i = 0; i < StoreRecNos.size(); ++i) out[i] = GetStoreRecordValues(StoreRecNos[i], Fields);
    return out;
  }
  int32_t count = 0;
  CheckEngineResult(FDSBase->GetProp(dspropRECORDSINDS, &count));
  std::vector<Variant> values(descs.size());
  for (size_t i = 0; i < StoreRecNos.size(); ++i) {
    // A single number out of range raises, and no results are returned for the others.
    if (StoreRecNos[i] < 1 || StoreRecNos[i] > count) CheckEngineResult(DBERR_RECNOTFOUND);
    union {
      int32_t No;
      TRecBuf Rec;
    } req;
    req.Rec = nullptr;
    req.No = StoreRecNos[i];
    CheckEngineResult(FDSBase->GetProp(dspropGETRECORDBYNUMBER, &req));
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(req.Rec);
    if (descs.size() == 1) {
      // out[i] already holds Null from the start, so no reset is needed as there is below.
      ReadFieldValue(*descs[0], rec, out[i]);
      continue;
    }
    for (size_t k = 0; k < descs.size(); ++k) {
      // The array is reused for all records, so each entry is cleared to keep a value of the
      // previous record from showing through.
      values[k] = Variant::Null();
      ReadFieldValue(*descs[k], rec, values[k]);
    }
    out[i] = VarArrayOf(values);
  }
  return out;
}

Variant TpulCustomClientDataSet::GetStoreRecordDisplayTexts(int32_t StoreRecNo, const std::vector<TField*>& Fields) {
  if (!FDSBase) return Variant::Null();
  std::vector<uint8_t> rec = CopyStoreRecord(*this, FDSBase.get(), StoreRecNo, FRecBuf.size());
  return ReadRecordTexts(UpToNull(Fields), rec);
}

void TpulCustomClientDataSet::DeleteRecordOnCursor(IDSCursor* Cursor) {
  IDSCursor* cursor = CursorOrOwn(Cursor);
  // The dataset's place is affected only if its own cursor deletes.
  if (cursor == FDSCursor.get()) FOnRecord = -1;
  // Not checked at once: details not yet fetched are an expected answer, dealt with below. Any
  // other error reaches the check at the end.
  DBResult r = cursor->DeleteRecord();
  if (r == DBERR_DETAILSNOTFETCHED) {
    // The record's own row request, merged without a provider, makes its details count as
    // fetched; then it can go.
    Variant row;
    CheckEngineResult(cursor->GetRowRequestPacket(false, false, false, true, row));
    CheckEngineResult(cursor->RefreshRecord(row));
    // Tried once more only; a second refusal is raised.
    r = cursor->DeleteRecord();
  }
  CheckEngineResult(r);
}

void TpulCustomClientDataSet::DeleteCurrentRecord() { DeleteRecordOnCursor(nullptr); }

// Deletes the current record without an entry in the change log, also from a read-only store. Both
// settings are put back whether or not the deletion succeeds.
void TpulCustomClientDataSet::DeleteRecordUnlogged() {
  CursorOrOwn(nullptr);
  int32_t logging = 0, readOnly = 0;
  CheckEngineResult(FDSBase->GetProp(dspropLOGCHANGES, &logging));
  CheckEngineResult(FDSBase->GetProp(dspropREADONLY, &readOnly));
  // Turns on again only what was on before. The results are not checked, so that an error raised
  // by the deletion is not replaced by another one from here.
  auto restore = [&] {
    if (logging) FDSBase->SetProp(dspropLOGCHANGES, 1);
    if (readOnly) FDSBase->SetProp(dspropREADONLY, 1);
  };
  try {
    // Both changes are made inside the try: if the second fails, the first is still undone.
    if (logging) CheckEngineResult(FDSBase->SetProp(dspropLOGCHANGES, 0));
    if (readOnly) CheckEngineResult(FDSBase->SetProp(dspropREADONLY, 0));
    DeleteCurrentRecord();
  } catch (...) {
    restore();
    Resync();
    throw;
  }
  restore();
  Resync();
}

void TpulCustomClientDataSet::AppendPacket(const Variant& Packet) {
  // Asked before the packet arrives, since afterwards the dataset may have records. A dataset that
  // already had some stays where it is.
  const bool wasEmpty = IsEmpty();
  AddDataPacket(Packet, true);
  if (wasEmpty && State() == dsBrowse) First();
}

// Deletes the current record, unlogged, and adds the records of Packet, then returns to the same
// sequence number. An edit under way is dealt with first by CheckBrowseMode.
void TpulCustomClientDataSet::ReplaceCurrentRecord(const Variant& Packet) {
  CheckBrowseMode();
  // Kept from before the deletion, as the number is needed to find the place again.
  const int32_t seqNo = RecNo();
  if (seqNo <= 0) DatabaseError("Нет текущей записи", this);
  {
    // Read once on the side, so that a damaged packet costs no record.
    TpulClientDataSet check;
    check.SetData(Packet);
  }
  DeleteRecordUnlogged();
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(Packet, true));
  FAutoKeyCounter = Variant();
  // The place is restored by number, not by content: after replacing record 5 the cursor goes to
  // whichever record is now the fifth, or to the end if there is none.
  if (FDSCursor->MoveToSeqNo(uint32_t(seqNo)) != 0) FDSCursor->MoveToEOF();
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  Resync();
}

int32_t TpulCustomClientDataSet::RecNoToStoreRecNo(int32_t SeqNo) {
  if (SeqNo < 0 || !FDSCursor) return -1;
  // The variable carries the sequence number in and the store's record number out. A negative
  // number or a closed dataset gives -1.
  int32_t pos = SeqNo;
  CheckEngineResult(FDSCursor->GetProp(curpropSEQNO_TO_RECPOS, &pos));
  return pos;
}

// Compares one field of two store records and returns the engine's result. Without CompareMethod
// the engine compares the values itself.
int32_t TpulCustomClientDataSet::CompareStoreRecords(int32_t StoreRecNo1, int32_t StoreRecNo2, TField* Field,
                                                     bool CaseInsensitive, const TCompareStoreValues& CompareMethod) {
  CheckActive();
  if (!Field || Field->DataSet() != this || Field->FieldKind() != fkData)
    DatabaseError("Поле для сравнения записей должно быть полем данных этого набора", this);
  DSCompareRequest req{};
  req.iRecNo1 = StoreRecNo1;
  req.iRecNo2 = StoreRecNo2;
  req.iFieldNo = Field->FieldNo();
  req.bCaseInsensitive = CaseInsensitive ? -1 : 0;
  if (CompareMethod) {
    // The request keeps only a pointer to the caller's comparison, which is enough because the
    // result is read before this method returns.
    req.pClientData = const_cast<TCompareStoreValues*>(&CompareMethod);
    // The engine takes a plain function pointer, so the lambda captures nothing and gets the
    // comparison back through Data.
    req.pCompare = [](void* Data, const void* V1, const void* V2, uint32_t L1, uint32_t L2, int32_t Ci) -> int32_t {
      return (*static_cast<TCompareStoreValues*>(Data))(V1, V2, L1, L2, Ci != 0);
    };
  }
  CheckEngineResult(FDSBase->GetProp(dspropCOMPAREFIELDS, &req));
  return req.iResult;
}

bool TpulCustomClientDataSet::DetailsNotFetched() const {
  if (!FDSCursor) return false;
  // A nested dataset learns it from the engine's answer to a record count. One without a parent
  // field has to work it out from its master link.
  if (!DataSetField()) return MasterDetailsMissing();
  int32_t n = 0;
  return FDSCursor->GetRecordCount(n) == DBERR_DETAILSNOTFETCHED;
}

// Tells whether an empty detail set is empty because its rows were never requested. It needs an
// active master link with fields, a provider to ask, and a master standing on a record that is not
// just being inserted.
bool TpulCustomClientDataSet::MasterDetailsMissing() const {
  if (!FDSCursor || DataSetField() || !FMasterLink.Active() || FMasterLink.Fields().empty()) return false;
  if (!FAppServer || FProviderEOF || FPacketRecords != 0 || FProviderName.empty()) return false;
  TDataSet* master = FMasterLink.DataSet();
  if (!master || master->IsEmpty() || master->State() == dsInsert) return false;
  int32_t n = 0;
  // A master listed in FMastersWithoutDetails is not reported as missing its details, although its
  // count is zero too.
  return FDSCursor->GetRecordCount(n) == 0 && n == 0 && !FMastersWithoutDetails.count(MasterLinkKey());
}

// The values of all link fields together form the key, so two master records with equal link
// values share one entry.
std::string TpulCustomClientDataSet::MasterLinkKey() const {
  std::vector<Variant> values;
  for (TField* f : FMasterLink.Fields()) values.push_back(f->AsVariant());
  return KeyToText(VarArrayOf(values));
}

bool TpulCustomClientDataSet::GetDetailsWanted() const {
  if (!FDSBase) DatabaseError(pul_db::kClosedDataSet, this);
  int32_t v = 0;
  CheckEngineResult(FDSBase->GetProp(dspropDETAILSWANTED, &v));
  return v != 0;
}

void TpulCustomClientDataSet::SetDetailsWanted(bool V) {
  if (!FDSBase) DatabaseError(pul_db::kClosedDataSet, this);
  CheckEngineResult(FDSBase->SetProp(dspropDETAILSWANTED, V ? 1 : 0));
}

int32_t TpulCustomClientDataSet::GetStoreRecNo() {
  const int32_t seqNo = RecNo();
  // -1 means that there is no current record.
  return seqNo <= 0 ? -1 : RecNoToStoreRecNo(seqNo);
}

int32_t TpulCustomClientDataSet::CursorRecNoToStoreRecNo(IDSCursor* Cursor, int32_t SeqNo) {
  if (SeqNo < 0 || !FDSCursor) return -1;
  IDSCursor* cursor = Cursor ? Cursor : FDSCursor.get();
  int32_t pos = SeqNo;
  const DBResult r = cursor->GetProp(curpropSEQNO_TO_RECPOS, &pos);
  // A number before the first or past the last record gives -1 here, where RecNoToStoreRecNo
  // raises the engine's error.
  if (r == DBERR_BOF || r == DBERR_EOF) return -1;
  CheckEngineResult(r);
  return pos;
}

bool TpulCustomClientDataSet::IsChangeLogging() {
  CheckActive();
  return LogChanges();
}

// Takes the data back to a saved state and brings what depends on it up to date. Nothing happens
// if the save point is already the current one.
void TpulCustomClientDataSet::RestoreSavePoint(int32_t Value) {
  CheckBrowseMode();
  if (SavePoint() == Value) return;
  SetSavePoint(Value);
  // Keys are counted again from what is left, and the values from details follow the data.
  TpulCustomClientDataSet* root = GetRootSource();
  ClearKeyCounters();
  // Skipped while the root is already updating calculated fields, so that the recalculation does
  // not start again inside itself.
  if (!root->IsCalcFieldsUpdating()) {
    root->RecalcByDetailsRecursive();
    // The values drawn from details come first, then the root's own fields are calculated.
    root->RecalcFields(false);
  }
  if (root->FParentCalcFields || FParentCalcFields) root->RecalcParentsByDetails(this);
}
