/*
 * Brings records, details and blobs from the provider into an already existing store, piece by
 * piece. Records fetched by parameter are tracked in a sorted list of values, which tells what to
 * skip, remove or load again. Other methods pack a field's values into a byte list for use as a
 * parameter. Details and blobs left out of the first packet come later: nested ones through a row
 * request made by the outermost dataset, linked ones through a request with the master's values.
 * After the store changes, FOnRecord is set to -1 so that the old position is not relied on.
 */
#include "clientdata/pulDBClient.h"
#include "clientdata/DBImpl.h"
#include "clientdata/pulDBClientImpl.h"

#include "engine/DSEngineRegistry.h"
#include "engine/oxDBError.h"
#include "runtime/pulVariants.h"
#include "runtime/pulSysUtils.h"

using namespace pul_dbclient;

// ---- fetches by parameter ------------------------------------------------------------------------

void TpulCustomClientDataSet::FetchByParam(const std::string& ParamName, const Variant& Value) {
  // The request comes before any change, so one that fails leaves the present data alone.
  const Variant packet = RequestByParam(ParamName, Value);
  // A closed dataset is opened from the packet; an open one gets the rows added.
  if (!Active()) {
    SetData(packet);
    return;
  }
  // Taken before the rows arrive: only a dataset that was empty moves to the first record, others
  // keep their place.
  const bool wasEmpty = IsEmpty();
  AddDataPacket(packet, true);
  if (wasEmpty && State() == dsBrowse) First();
}

Variant TpulCustomClientDataSet::RequestByParam(const std::string& ParamName, const Variant& Value) {
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  // Works on a copy, so the value set for this request does not stay in FParams.
  TParams params(FParams);
  params.ParamByName(ParamName).SetValue(Value);
  Variant packed;
  PackProviderParams(params, packed);
  Variant owner;
  if (BeforeGetRecords) BeforeGetRecords(this, owner);
  WrapOwnerData(owner);
  int32_t recs = 0;
  Variant packet;
  try {
    packet = FAppServer->AS_GetRecords(FProviderName, -1, recs, Active() ? 0 : 1, "", packed, owner);
  } catch (...) {
    // The owner data was wrapped for the call and is unwrapped on failure too, before the error
    // goes on.
    UnwrapAfterFailedCall(owner);
    throw;
  }
  UnwrapOwnerData(owner);
  if (AfterGetRecords) AfterGetRecords(this, owner);
  // Callers use the packet without testing it, so a missing one is an error here.
  if (packet.IsNull() || packet.IsEmpty()) DatabaseError("Потерян провайдер данных или пакет данных", this);
  return packet;
}

namespace {
// Binary search in a list kept sorted by CompareVariants. Index receives the position found or,
// failing that, the place to insert so that the order holds: in 10, 20, 40 the value 30 gives
// false and 2, the value 20 gives true and 1.
bool FindValue(const std::vector<Variant>& List, const Variant& V, size_t& Index) {
  auto it = std::lower_bound(List.begin(), List.end(), V, [](const Variant& a, const Variant& b) {
    return CompareVariants(&a, &b, nullptr) < 0;
  });
  Index = size_t(it - List.begin());
  return it != List.end() && CompareVariants(&*it, &V, nullptr) == 0;
}
}  // namespace

// Each pass removes the record just located, so the search starts afresh until nothing matches.
void TpulCustomClientDataSet::DeleteRecordsOfValue(const std::string& FieldName, const Variant& Value) {
  while (Locate(FieldName, Value, 0)) DeleteRecordUnlogged();
}

// Adds the records of one value and remembers it. False means the value was already loaded and
// Refetch was not asked for. The name serves both as the request's parameter and as the field
// searched when records are removed.
bool TpulCustomClientDataSet::AppendRecordsByParam(const std::string& ParamName, const Variant& Value, bool Refetch) {
  // The value list belongs to one parameter; a different one starts over with an empty store.
  if (!SameName(ParamName, FAppendedParamName)) {
    ClearAppendedRecords();
    FAppendedParamName = ParamName;
  }
  size_t index;
  if (FindValue(FAppendedValues, Value, index)) {
    if (!Refetch) return false;
    if (Active()) DeleteRecordsOfValue(ParamName, Value);
    // Forgotten before the new request: if that fails, the list agrees with the records, which are
    // already gone.
    FAppendedValues.erase(FAppendedValues.begin() + std::ptrdiff_t(index));
  }
  FetchByParam(ParamName, Value);
  // Searched again, because the event handlers run by the fetch may have changed the list. The
  // value is entered only after a successful fetch.
  FindValue(FAppendedValues, Value, index);
  FAppendedValues.insert(FAppendedValues.begin() + std::ptrdiff_t(index), Value);
  return true;
}

void TpulCustomClientDataSet::RemoveRecordsByParam(const std::string& ParamName, const Variant& Value) {
  if (!SameName(ParamName, FAppendedParamName)) {
    ClearAppendedRecords();
    FAppendedParamName = ParamName;
  }
  size_t index;
  // Values that were not loaded through AppendRecordsByParam are left alone.
  if (!FindValue(FAppendedValues, Value, index)) return;
  if (Active()) DeleteRecordsOfValue(ParamName, Value);
  FAppendedValues.erase(FAppendedValues.begin() + std::ptrdiff_t(index));
}

void TpulCustomClientDataSet::ClearAppendedRecords() {
  // The list is cleared even when the dataset is closed, so the next append starts clean.
  FAppendedValues.clear();
  FAppendedParamName.clear();
  if (!Active()) return;
  // Empties the store as a whole, not value by value.
  CheckEngineResult(FDSBase->Reset());
  FOnRecord = -1;
  FAutoKeyCounter = Variant();
  Resync();
}

void TpulCustomClientDataSet::ReloadAppendedRecords() {
  std::vector<Variant> packets;
  // All packets are collected before the store is reset, so a failed request costs no records.
  // Showing the new rows is left to the caller's Resync.
  for (const Variant& v : FAppendedValues) packets.push_back(RequestByParam(FAppendedParamName, v));
  FOnRecord = -1;
  FAutoKeyCounter = Variant();
  CheckEngineResult(FDSBase->Reset());
  for (const Variant& p : packets) CheckEngineResult(FDSBase->AppendData(p, true));
}

void TpulCustomClientDataSet::RefetchAppendedRecords() {
  CheckBrowseMode();
  // The reset would throw away changes not yet sent, so the refetch is refused while there are
  // some.
  if (ChangeCount() > 0) DatabaseError("Необходимо сохранить изменения перед обновлением данных", this);
  try {
    ReloadAppendedRecords();
  } catch (...) {
    // The failure may have come after the reset, with only part of the packets added, so the view
    // is renewed here as well.
    Resync();
    throw;
  }
  Resync();
}

// Cuts a packet down to the records whose value is in the list and returns false when none remain.
// With 1 and 3 listed, records 1, 2, 3 become 1, 3. Without a parameter name the packet passes
// unchanged.
bool TpulCustomClientDataSet::FilterPacketByAppendedValues(Variant& Packet) {
  if (FAppendedParamName.empty()) return true;
  TpulClientDataSet temp;
  temp.SetData(Packet);
  // Without this the deletions below would be logged and travel in the resulting packet as
  // changes.
  temp.SetLogChanges(false);
  TField* field = temp.FieldByName(FAppendedParamName);
  temp.First();
  size_t index;
  while (!temp.Eof()) {
    // Next is called only for a record that stays: after a deletion the following record is
    // already current.
    if (FindValue(FAppendedValues, field->AsVariant(), index)) temp.Next();
    else temp.Delete();
  }
  Packet = temp.Data();
  return !temp.IsEmpty();
}

void TpulCustomClientDataSet::CollectFieldValues(const std::string& FieldNames, bool AllRecords, Variant& Values) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  std::shared_ptr<IDSCursor> cursor = ValueCursor(AllRecords);
  int32_t count = 0;
  // A count that cannot be read is treated as no records, not as an error.
  if (cursor->GetRecordCount(count) != 0) count = 0;
  std::vector<Variant> list;
  // A buffer of its own, the size of the current record's, so that reading through the records
  // does not overwrite FRecBuf.
  std::vector<uint8_t> rec(FRecBuf.size());
  size_t index;
  // The engine numbers records from 1, so the last one is count itself.
  for (int32_t no = 1; no <= count; ++no) {
    CheckEngineResult(cursor->GetRecordBySeqNo(uint32_t(no), rec.data()));
    const Variant v = ReadResultFields(FieldNames, rec);
    // Inserting at the place the search returned keeps the list sorted and free of repeats.
    if (!FindValue(list, v, index)) list.insert(list.begin() + std::ptrdiff_t(index), v);
  }
  // No values give an empty Variant, not an array of length zero.
  Values = list.empty() ? Variant() : VarArrayOf(list);
}

std::shared_ptr<IDSCursor> TpulCustomClientDataSet::ValueCursor(bool AllRecords) {
  // A nested dataset's records of every master: a cursor of its own, not linked.
  if (!AllRecords || !DataSetField()) return FDSCursor;
  std::shared_ptr<IDSCursor> cursor = CreateEngineCursor();
  CheckEngineResult(cursor->InitCursor(FDSBase));
  return cursor;
}

// Writes a field's values one after another as fixed-size items, low byte first. False means there
// were no records, and Bytes is then untouched; if all values are null the result is true with
// empty Bytes.
bool TpulCustomClientDataSet::BuildFieldValueList(const std::string& FieldName, bool AllRecords, std::string& Bytes) {
  CheckActive();
  std::string name = FieldName;
  // An empty name stands for the key field, which works only when the key has exactly one.
  if (name.empty()) {
    const auto keys = SplitFieldNames(ExpandFieldNames(KeyFieldsMarker));
    if (keys.size() != 1) DatabaseError("Для списка значений нужно одно ключевое поле", this);
    name = keys[0];
  }
  TField* field = FieldByName(name);
  size_t itemSize = 0;
  switch (field->DataType()) {
    // The smaller integer types are widened to 4 bytes, so the size of an item depends on this
    // group and not on the field's own width.
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: itemSize = 4; break;
    case ftLargeint: itemSize = 8; break;
    case ftGuid: itemSize = 16; break;
    default: throw Exception("Возможность не поддерживается");
  }
  std::shared_ptr<IDSCursor> cursor = ValueCursor(AllRecords);
  int32_t count = 0;
  if (cursor->GetRecordCount(count) != 0 || count == 0) return false;
  std::vector<std::string> items;
  std::vector<uint8_t> rec(FRecBuf.size());
  for (int32_t no = 1; no <= count; ++no) {
    CheckEngineResult(cursor->GetRecordBySeqNo(uint32_t(no), rec.data()));
    const Variant v = ReadResultFields(name, rec);
    // Nulls have no place in the list, so it can hold fewer items than there are records.
    if (v.IsNull() || v.IsEmpty()) continue;
    std::string item(itemSize, '\0');
    // Writes the low n bytes of x from position at: 258 in 4 bytes becomes 02 01 00 00.
    auto le = [&](uint64_t x, size_t at, size_t n) {
      for (size_t i = 0; i < n; ++i) item[at + i] = char((x >> (8 * i)) & 0xFF);
    };
    if (itemSize == 16) {
      const TGUID g = StringToGUID(v.AsString());
      // The three numeric parts are written low byte first and Data4 as it stands, which the
      // comparison below reverses.
      le(g.Data1, 0, 4);
      le(g.Data2, 4, 2);
      le(g.Data3, 6, 2);
      for (size_t i = 0; i < 8; ++i) item[8 + i] = char(g.Data4[i]);
    } else {
      le(uint64_t(v.AsInt64()), 0, itemSize);
    }
    items.push_back(std::move(item));
  }
  // A field marked as key skips this block: its values stay in record order and are not checked
  // for repeats.
  if (!(field->ProviderFlags() & pfInKey)) {
    // Sorted by value: integers as numbers, GUIDs by their parts in order.
    auto value = [&](const std::string& b) {
      uint64_t x = 0;
      // Reads from the highest byte down, undoing the low-first order; a 4-byte item stops at 4.
      for (size_t i = std::min<size_t>(itemSize, 8); i-- > 0;) x = (x << 8) | uint8_t(b[i]);
      return x;
    };
    auto less = [&](const std::string& a, const std::string& b) {
      // The cast back to a signed type puts negatives first: FF FF FF FF is -1 and sorts before 1,
      // which comparing the raw bytes would not do.
      if (itemSize == 4) return int32_t(uint32_t(value(a))) < int32_t(uint32_t(value(b)));
      if (itemSize == 8) return int64_t(value(a)) < int64_t(value(b));
      auto guid = [](const std::string& b) {
        TGUID g;
        g.Data1 = uint32_t(uint8_t(b[0]) | uint8_t(b[1]) << 8 | uint8_t(b[2]) << 16 | uint32_t(uint8_t(b[3])) << 24);
        g.Data2 = uint16_t(uint8_t(b[4]) | uint8_t(b[5]) << 8);
        g.Data3 = uint16_t(uint8_t(b[6]) | uint8_t(b[7]) << 8);
        std::memcpy(g.Data4, b.data() + 8, 8);
        return g;
      };
      return guid(a) < guid(b);
    };
    std::sort(items.begin(), items.end(), less);
    // unique removes only neighbours that are equal, so it needs the sort above.
    items.erase(std::unique(items.begin(), items.end()), items.end());
  }
  Bytes.clear();
  for (const auto& i : items) Bytes += i;
  return true;
}

void TpulCustomClientDataSet::GetFieldValueList(const std::string& FieldName, bool AllRecords, Variant& Value) {
  std::string bytes;
  // Null means no records; an empty byte array means records without values.
  Value = BuildFieldValueList(FieldName, AllRecords, bytes) ? BufferToVarByteArray(bytes.data(), bytes.size())
                                                            : Variant::Null();
}

void TpulCustomClientDataSet::SetParamFromFieldValues(TParam& Param, const std::string& FieldName, bool AllRecords) {
  std::string bytes;
  if (!BuildFieldValueList(FieldName, AllRecords, bytes)) {
    // With no records the parameter loses its earlier value instead of keeping a stale list.
    Param.Clear();
    return;
  }
  Param.SetDataType(ftBlob);
  Param.SetValue(BufferToVarByteArray(bytes.data(), bytes.size()));
}

// ---- details and blobs not sent yet --------------------------------------------------------------

namespace {

bool HasPrimaryKey(IDSBase* Store) {
  std::vector<DSIDXDesc> indexes;
  // A missing store or unreadable indexes count as no key, and the caller then sends the whole
  // record.
  if (!Store || Store->GetIndexDescs(indexes) != 0) return false;
  // The name sits in a fixed array that may be full and lack a terminator, hence the bounded
  // length.
  for (const DSIDXDesc& d : indexes)
    if (SameName(std::string(d.szName, strnlen(d.szName, sizeof d.szName)), "PRIMARY_KEY")) return true;
  return false;
}
}  // namespace

void GetNestedDetailsWanted(TpulCustomClientDataSet* DataSet, std::vector<bool>& Flags) {
  Flags.clear();
  // One flag for each nested dataset, by position, false for those without a store.
  // SetNestedDetailsWanted matches by position too, so the list must not be reordered in between.
  for (TDataSet* n : DataSet->NestedDataSets()) {
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(n);
    Flags.push_back(c && c->DSBase() && c->GetDetailsWanted());
  }
}

void SetNestedDetailsWanted(TpulCustomClientDataSet* DataSet, const std::vector<bool>& Flags) {
  const std::vector<TDataSet*>& nested = DataSet->NestedDataSets();
  // Stops at the shorter of the two lists, so nested datasets added since keep their own setting.
  for (size_t i = 0; i < nested.size() && i < Flags.size(); ++i)
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(nested[i]); c && c->DSBase()) c->SetDetailsWanted(Flags[i]);
}

void NewNestedDetailsWanted(TpulCustomClientDataSet* DataSet, std::vector<bool>& Flags) {
  Flags.assign(DataSet->NestedDataSets().size(), false);
}

Variant TpulCustomClientDataSet::DoRowRequest(const Variant& Row, int32_t RequestType, Variant& OwnerData) {
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  // OwnerData goes both ways: the handler may fill it, the provider may change it, and the second
  // handler sees the result. After a failed call that second handler does not run.
  if (BeforeRowRequest) BeforeRowRequest(this, OwnerData);
  WrapOwnerData(OwnerData);
  Variant answer;
  try {
    answer = FAppServer->AS_RowRequest(FProviderName, Row, RequestType, OwnerData);
  } catch (...) {
    UnwrapAfterFailedCall(OwnerData);
    throw;
  }
  UnwrapOwnerData(OwnerData);
  if (AfterRowRequest) AfterRowRequest(this, OwnerData);
  return answer;
}

void TpulCustomClientDataSet::FetchData(bool Blobs, bool Details, bool Resynchronise) {
  if (!FDSCursor) DatabaseError(pul_db::kClosedDataSet, this);
  // A record being inserted is not in the store yet: it has nothing to fetch.
  if (State() == dsInsert || !RecordPresent()) return;
  // The request goes out through the outermost dataset, whose provider serves the nested ones,
  // while the row packet still comes from this dataset's cursor.
  TpulCustomClientDataSet* root = this;
  while (auto* parent = dynamic_cast<TpulCustomClientDataSet*>(root->ParentDataSet())) root = parent;
  // The primary key names the record when the store has one; otherwise the whole record goes.
  const bool keysOnly = HasPrimaryKey(FDSBase.get());
  // Asking for blobs alone gives foBlobs when there is a primary key, and foBlobs with foRecord
  // when there is none.
  const int32_t type = (Blobs ? foBlobs : 0) | (Details ? foDetails : 0) | (keysOnly ? 0 : foRecord);
  Variant row;
  CheckEngineResult(FDSCursor->GetRowRequestPacket(keysOnly, Blobs, Details, true, row));
  Variant owner;
  const Variant answer = root->DoRowRequest(row, type, owner);
  if (answer.IsEmpty() || answer.IsNull()) DatabaseError("Потерян провайдер данных или пакет данных", this);
  FOnRecord = -1;
  CheckEngineResult(FDSCursor->RefreshRecord(answer));
  FOnRecord = -1;
  if (!Resynchronise) {
    // Read in the middle of a field access: only the record's copy is taken again.
    CheckEngineResult(FDSCursor->GetCurrentRecord(FRecBuf.data()));
    return;
  }
  // In an edit the buffer holds values not yet posted, so it is not read again.
  if (State() == dsBrowse) Resync();
  if (!Details) return;
  // Values computed from the details follow the rows that came.
  if (FCalcFieldsByDetails && !IsCalcFieldsUpdating() && FCalcSuspendCount == 0) RecalcByDetails(true);
  // The nested datasets now show the rows that came.
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n); c && c->Active() && c->State() == dsBrowse) {
      c->CursorPositionChanged();
      c->First();
    }
}

void TpulCustomClientDataSet::FetchBlobs() { FetchData(true, false); }

void TpulCustomClientDataSet::FetchDetails() { FetchData(false, true); }

// Fetches only this dataset's rows for the master's current record. The master's request covers
// each nested store marked as wanted, so the marks are changed for its duration and then put back.
void TpulCustomClientDataSet::FetchOwnDetails() {
  auto* parent = dynamic_cast<TpulCustomClientDataSet*>(ParentDataSet());
  if (!parent || !parent->FDSBase || !FDSBase) return;
  // Every nested store of the master, also those no dataset shows, asks for nothing but ours.
  std::vector<std::pair<std::shared_ptr<IDSBase>, int32_t>> saved;
  for (const DSFLDDesc& d : parent->FDescs) {
    // Skips fields that lie inside another field and those that are not tables.
    if (d.iFieldIDParent != 0 || d.iFldType != int32_t(fldTABLE)) continue;
    std::shared_ptr<IDSBase> nested;
    if (parent->FDSBase->GetEmbeddedDS(d.iFieldID, nested) != 0 || !nested) continue;
    int32_t wanted = 0;
    CheckEngineResult(nested->GetProp(dspropDETAILSWANTED, &wanted));
    // All marks are read before the first is changed, so a failure while reading leaves nothing to
    // undo.
    saved.emplace_back(nested, wanted);
  }
  auto restore = [&] {
    // Results are not checked: one failure must not stop the other stores from being restored or
    // replace the error under way.
    for (const auto& [store, wanted] : saved) store->SetProp(dspropDETAILSWANTED, wanted != 0 ? 1 : 0);
  };
  try {
    // With marks 1, 1, 0 and the second store ours, the request runs with 0, 1, 0, and 1, 1, 0
    // returns afterwards.
    for (const auto& s : saved) CheckEngineResult(s.first->SetProp(dspropDETAILSWANTED, s.first == FDSBase ? 1 : 0));
    parent->FetchDetails();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool TpulCustomClientDataSet::FetchDetailRecords() {
  if (!FDSCursor) CheckActive();
  // False tells the caller that there was nothing left to fetch.
  if (!DetailsNotFetched()) return false;
  // A nested dataset gets its rows inside the master's record; a linked one has a provider request
  // of its own.
  if (DataSetField()) {
    FetchOwnDetails();
    return true;
  }
  FetchMasterDetails();
  if (Active()) First();
  return true;
}

void TpulCustomClientDataSet::FetchMasterDetails() {
  // The provider is asked for the records of the master's current one: one parameter per
  // link field, [order field name, master value, order field type].
  const std::vector<TField*>& master = FMasterLink.Fields();
  const auto index = SplitFieldNames(CurrentIndexFields());
  // Link fields and order fields pair up by position. The order may be longer: with order fields
  // A, B and one link field, only A is used.
  if (index.size() < master.size())
    DatabaseError("Полей порядка записей меньше, чем полей связи с главным набором данных", this);
  std::vector<Variant> items;
  for (size_t i = 0; i < master.size(); ++i) {
    TField* f = FieldByName(index[i]);
    items.push_back(VarArrayOf({Variant(f->FieldName()), master[i]->AsVariant(), Variant(int32_t(f->DataType()))}));
  }
  Variant params = VarArrayOf(items);
  int32_t recs = 0;
  const Variant packet = DoGetRecordsWithParams(-1, recs, 0, params);
  FOnRecord = -1;
  // More masters may follow: the provider's end is not reached by one master's details.
  CheckEngineResult(FDSBase->AppendData(packet, false));
  // A master whose details came back empty has none: it is not asked for them again.
  int32_t count = 0;
  // An empty answer looks just like details not yet fetched, so the master's key is remembered to
  // tell them apart.
  if (FDSCursor->GetRecordCount(count) == 0 && count == 0) FMastersWithoutDetails.insert(MasterLinkKey());
  // Skipped while calculated fields are being updated or calculation is suspended, since the fetch
  // may itself come from there.
  if (!IsCalcFieldsUpdating() && FCalcSuspendCount == 0) RecalcByDetailsRecursive();
}

bool TpulCustomClientDataSet::FetchMissingDetails() {
  if (!FDSCursor) CheckActive();
  bool fetched = false;
  for (TDataSet* n : NestedDataSets()) {
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(n);
    if (c && c->DetailsNotFetched() && c->GetDetailsWanted()) {
      // One request brings the rows of all nested datasets marked as wanted, so the loop ends
      // after the first that lacks them.
      FetchDetails();
      fetched = true;
      break;
    }
  }
  std::vector<TDataSet*> details;
  GetDetailDataSets(details);
  // Linked details do not come with the master's record, so each one makes its own request.
  for (TDataSet* d : details) {
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(d);
    if (c && c->Active() && c->DetailsNotFetched()) {
      c->FetchDetailRecords();
      fetched = true;
    }
  }
  return fetched;
}

void TpulCustomClientDataSet::CheckDetailRecords() {
  // The condition chooses between two tests, one for nested and one for linked datasets.
  // FetchDetailRecords checks again whether rows are really missing.
  if (DataSetField() ? FDSBase && GetDetailsWanted() : MasterDetailsMissing()) FetchDetailRecords();
}

bool TpulCustomClientDataSet::FetchDelayedBlobs() {
  if (!FDSCursor) CheckActive();
  if (!RecordPresent()) return false;
  for (const auto& f : Fields()) {
    // Only blobs stored in the data matter; calculated and lookup fields have nothing to fetch.
    if (!f->IsBlob() || f->FieldKind() != fkData) continue;
    const DSFLDDesc* d = DescOf(f->FieldNo());
    if (!d) return false;
    std::vector<uint8_t> rec(FRecBuf.size());
    if (FDSCursor->GetCurrentRecord(rec.data()) != 0) return false;
    uint32_t length = 0;
    // The first stored blob answers for the record, because FetchBlobs asks for the record's blobs
    // together. Other results, errors included, mean no fetch.
    if (FDSCursor->GetBlobLen(rec.data(), d->iFieldID, length) != DBERR_BLOBNOTFETCHED) return false;
    FetchBlobs();
    return true;
  }
  return false;
}
