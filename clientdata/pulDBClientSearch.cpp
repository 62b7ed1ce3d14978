#include "pulDBClient.h"
#include "pulDBClientImpl.h"

#include "oxDBError.h"
#include "pulDB.h"

using namespace pul_dbclient;

// ---- index order and keyed searches ------------------------------------------------------------

void TpulCustomClientDataSet::SetIndexFieldNames(const std::string& V) {
  if (V == FIndexFieldNames) return;
  const std::string old = FIndexFieldNames;
  FIndexFieldNames = V;
  if (!Active()) return;
  CheckBrowseMode();
  try {
    ApplyIndex();
  } catch (...) {
    FIndexFieldNames = old;
    ApplyIndex();
    throw;
  }
  First();
}

void TpulCustomClientDataSet::ApplyIndex() {
  FOnRecord = -1;
  std::vector<int32_t> nos;
  if (!FIndexFieldNames.empty()) {
    std::vector<TField*> fields;
    GetFieldList(fields, FIndexFieldNames);
    for (TField* f : fields) {
      if (f->FieldKind() != fkData || !DescOf(f->FieldNo()))
        DatabaseError("Поле '" + f->FieldName() + "' не может входить в индекс", this);
      nos.push_back(f->FieldNo());
    }
  }
  CheckEngineResult(FDSCursor->SortOnFields(uint32_t(nos.size()), nos.data(), nullptr, nullptr));
}

bool TpulCustomClientDataSet::BuildIndexKey(const std::string& KeyFields, const Variant& KeyValues,
                                            std::vector<uint8_t>& Key, uint32_t& FieldCount) {
  if (FIndexFieldNames.empty() || TDataSet::IsFiltering() || !FDSCursor) return false;
  const auto keys = SplitFieldNames(ExpandFieldNames(KeyFields));
  const auto index = SplitFieldNames(FIndexFieldNames);
  if (keys.empty() || keys.size() > index.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (!SameName(keys[i], index[i])) return false;
  const Variant& kv = KeyValues.Deref();
  if (keys.size() > 1 && (!kv.IsArray() || VarArrayHighBound(kv, 1) - VarArrayLowBound(kv, 1) + 1 < int32_t(keys.size())))
    return false;
  Key.assign(FRecBuf.size(), 0);
  CheckEngineResult(FDSCursor->InitRecord(Key.data()));
  for (size_t i = 0; i < keys.size(); ++i) {
    TField* f = FieldByName(keys[i]);
    const DSFLDDesc* d = DescOf(f->FieldNo());
    Variant v = keys.size() == 1 ? (kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv)
                                 : kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i));
    // Nulls and values of another kind go the slow way with the usual comparison rules.
    if (!d || d->iFldType == int32_t(fldBLOB) || v.IsNull() || v.IsEmpty()) return false;
    try {
      WriteFieldValue(*d, Key.data(), v);
    } catch (const EDatabaseError&) {
      return false;
    }
  }
  FieldCount = uint32_t(keys.size());
  return true;
}

bool TpulCustomClientDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  FetchAllPackets();
  std::vector<uint8_t> key;
  uint32_t count = 0;
  if (Options != 0 || !BuildIndexKey(KeyFields, KeyValues, key, count))
    return TDataSet::Locate(ExpandFieldNames(KeyFields), KeyValues, Options);
  return SeekExactKey(key, count);
}

bool TpulCustomClientDataSet::SeekExactKey(std::vector<uint8_t>& Key, uint32_t FieldCount) {
  const TBookmark start = RecordPresent() ? InternalGetBookmark() : TBookmark();
  DoBeforeScroll();
  FOnRecord = -1;
  if (FDSCursor->MoveToKey(keySEARCHEQ, FieldCount, 0, Key.data()) != 0 || InternalGetRecord(gmCurrent) != grOK) {
    if (!start.empty()) InternalGotoBookmark(start);
    FOnRecord = -1;
    return false;
  }
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

// ---- key searches --------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetKey() {
  CheckBrowseMode();
  std::fill(KeyBuffer().begin(), KeyBuffer().end(), Variant::Null());
  SetState(dsSetKey);
}

void TpulCustomClientDataSet::TakeSearchKey(std::vector<uint8_t>& Key, uint32_t& FieldCount) {
  if (State() == dsSetKey) {
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
  }
  CheckBrowseMode();
  FetchAllPackets();
  auto index = SplitFieldNames(FIndexFieldNames);
  if (index.empty()) DatabaseError("Нет активного индекса для поиска по ключу", this);
  if (FKeyFieldCount > 0 && size_t(FKeyFieldCount) < index.size()) index.resize(size_t(FKeyFieldCount));
  std::string names;
  std::vector<Variant> values;
  for (const auto& name : index) {
    TField* f = FieldByName(name);
    names += (names.empty() ? "" : ";") + name;
    const int slot = f->BufferSlot();
    values.push_back(slot >= 0 && size_t(slot) < KeyBuffer().size() ? KeyBuffer()[size_t(slot)] : Variant::Null());
  }
  const Variant packed = values.size() == 1 ? values[0] : VarArrayOf(values);
  if (!BuildIndexKey(names, packed, Key, FieldCount))
    DatabaseError("Поиск по ключу невозможен: значения ключа не подходят к индексу или записи фильтруются событием", this);
}

bool TpulCustomClientDataSet::GotoKey() {
  std::vector<uint8_t> key;
  uint32_t count = 0;
  TakeSearchKey(key, count);
  return SeekExactKey(key, count);
}

void TpulCustomClientDataSet::GotoNearest() {
  std::vector<uint8_t> key;
  uint32_t count = 0;
  TakeSearchKey(key, count);
  DoBeforeScroll();
  FOnRecord = -1;
  const bool found = FDSCursor->MoveToKey(FKeyExclusive ? keySEARCHGT : keySEARCHGEQ, count, 0, key.data()) == 0 &&
                     InternalGetRecord(gmCurrent) == grOK;
  // A key above every record lands on the last record.
  if (!found) {
    InternalLast();
    FOnRecord = -1;
  }
  if (found || InternalGetRecord(gmPrior) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    SetCursorFlags(true, true, false);
    ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Puts the values into the search key of the index's leading fields; the search that follows
// uses only as many key fields as values were given.
template <typename TSearch>
auto TpulCustomClientDataSet::SearchWithKeyValues(const std::vector<Variant>& KeyValues, TSearch Search) {
  SetKey();
  try {
    std::vector<std::string> index = SplitFieldNames(FIndexFieldNames);
    for (size_t i = 0; i < KeyValues.size() && i < index.size(); ++i) FieldByName(index[i])->SetAsVariant(KeyValues[i]);
  } catch (...) {
    Cancel();
    throw;
  }
  const int32_t saved = FKeyFieldCount;
  FKeyFieldCount = int32_t(KeyValues.size());
  struct TRestore {
    int32_t& Count;
    int32_t Saved;
    ~TRestore() { Count = Saved; }
  } restore{FKeyFieldCount, saved};
  return Search();
}

bool TpulCustomClientDataSet::FindKey(const std::vector<Variant>& KeyValues) {
  return SearchWithKeyValues(KeyValues, [this] { return GotoKey(); });
}

void TpulCustomClientDataSet::FindNearest(const std::vector<Variant>& KeyValues) {
  SearchWithKeyValues(KeyValues, [this] { GotoNearest(); });
}

Variant TpulCustomClientDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues,
                                        const std::string& ResultFields) {
  CheckActive();
  FetchAllPackets();
  std::vector<uint8_t> key;
  uint32_t count = 0;
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  bool plain = true;
  for (TField* f : results)
    if (f->FieldKind() != fkData || !DescOf(f->FieldNo())) plain = false;
  if (!plain || !BuildIndexKey(KeyFields, KeyValues, key, count))
    return TDataSet::Lookup(ExpandFieldNames(KeyFields), KeyValues, ResultFields);
  // The record is read into a buffer of its own: the cursor does not move.
  std::vector<uint8_t> rec(FRecBuf.size());
  if (FDSCursor->GetRecordForKey(count, 0, key.data(), rec.data()) != 0) return Variant::Null();
  std::vector<Variant> values;
  for (TField* f : results) {
    Variant v;
    ReadFieldValue(*DescOf(f->FieldNo()), rec.data(), v);
    values.push_back(v);
  }
  return values.size() == 1 ? values[0] : VarArrayOf(values);
}

// ---- searches that never move ------------------------------------------------------------------

namespace {
bool ValuesMatch(const Variant& Value, const Variant& Key, bool Text, TLocateOptions Options) {
  const bool vn = Value.IsNull() || Value.IsEmpty(), kn = Key.Deref().IsNull() || Key.Deref().IsEmpty();
  if (vn || kn) return vn && kn;
  if (Text) {
    std::string a = VarToStr(Value), b = VarToStr(Key);
    if (Options & loCaseInsensitive) return Options & loPartialKey ? pulCompareTextIgnoreCase(a.substr(0, b.size()), b) == 0
                                                                   : pulCompareTextIgnoreCase(a, b) == 0;
    return Options & loPartialKey ? a.compare(0, b.size(), b) == 0 : a == b;
  }
  try {
    return VarCompareValue(Value, Key.Deref()) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}
}  // namespace

bool TpulCustomClientDataSet::FindWithoutMoving(const std::string& KeyFields, const Variant& KeyValues,
                                                TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  Rec.assign(FRecBuf.size(), 0);
  std::vector<uint8_t> key;
  uint32_t count = 0;
  if (Options == 0 && BuildIndexKey(KeyFields, KeyValues, key, count))
    return FDSCursor->GetRecordForKey(count, 0, key.data(), Rec.data()) == 0;
  std::vector<TField*> fields;
  const std::string names = ExpandFieldNames(KeyFields);
  GetFieldList(fields, names);
  if (fields.empty()) DatabaseError("Поле '" + KeyFields + "' не найдено", this);
  const Variant& kv = KeyValues.Deref();
  std::vector<Variant> keys;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields.size() == 1) keys.push_back(kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv);
    else if (kv.IsArray()) keys.push_back(kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i)));
    else DatabaseError("Для нескольких полей нужен массив значений", this);
    if (fields[i]->FieldKind() != fkData || !DescOf(fields[i]->FieldNo()))
      DatabaseError("Поле '" + fields[i]->FieldName() + "' не хранится в наборе данных и не может быть ключом поиска", this);
  }
  // Walk the own view on the own cursor, then put the cursor back.
  TpulSaveDSCursorsObject saved(this);
  bool found = false;
  try {
    FDSCursor->MoveToBOF();
    while (!found && FDSCursor->MoveRelative(1) == 0) {
      CheckEngineResult(FDSCursor->GetCurrentRecord(Rec.data()));
      found = true;
      for (size_t i = 0; i < fields.size() && found; ++i) {
        Variant v;
        ReadFieldValue(*DescOf(fields[i]->FieldNo()), Rec.data(), v);
        const TFieldType t = fields[i]->DataType();
        found = ValuesMatch(v, keys[i], t == ftString || t == ftWideString || t == ftFixedChar || t == ftGuid, Options);
      }
    }
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return found;
}

bool TpulCustomClientDataSet::FindExpressionWithoutMoving(const std::string& Expression, const std::vector<Variant>& Values,
                                                          TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  std::string text;
  ExpandParameters(Expression, Values, nullptr, text);
  const std::vector<uint8_t> expr = CompileExpression(
      text, TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  Rec.assign(FRecBuf.size(), 0);
  TpulSaveDSCursorsObject saved(this);
  bool found = false;
  try {
    FDSCursor->MoveToBOF();
    const DBResult r = FDSCursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
    if (r != DBERR_RECNOTFOUND) CheckEngineResult(r);
    found = r == 0;
    if (found) CheckEngineResult(FDSCursor->GetCurrentRecord(Rec.data()));
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return found;
}

Variant TpulCustomClientDataSet::ReadResultFields(const std::string& ResultFields, const std::vector<uint8_t>& Rec) {
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  std::vector<Variant> values;
  for (TField* f : results) {
    const DSFLDDesc* d = DescOf(f->FieldNo());
    Variant v = Variant::Null();
    if (d && f->FieldKind() == fkData && d->iFldType != int32_t(fldTABLE)) ReadFieldValue(*d, Rec.data(), v);
    // A multi-language value travels whole and wide among several fields.
    if (results.size() > 1 && dynamic_cast<TpulMultiLanguageField*>(f) && v.VarType() == varString) {
      Variant w;
      MLTextToOleVariant(v, w);
      v = w;
    }
    values.push_back(v);
  }
  if (values.size() == 1) return values[0];
  return VarArrayOf(values);
}

Variant TpulCustomClientDataSet::LookupByKey(const Variant& KeyValues, const std::string& ResultFields) {
  return Lookup(KeyFieldsMarker, KeyValues, ResultFields);
}

bool TpulCustomClientDataSet::LookupValues(const std::string& KeyFields, const Variant& KeyValues,
                                           const std::string& ResultFields, TLocateOptions Options, Variant& Values) {
  Values = Variant::Null();
  std::vector<uint8_t> rec;
  if (!FindWithoutMoving(KeyFields, KeyValues, Options, rec)) return false;
  Values = ReadResultFields(ResultFields, rec);
  return true;
}

bool TpulCustomClientDataSet::RecordExists(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindWithoutMoving(KeyFields, KeyValues, Options, rec);
}

bool TpulCustomClientDataSet::LookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                               const std::string& ResultFields, TLocateOptions Options,
                                               Variant& ResultValues) {
  ResultValues = Variant::Null();
  std::vector<uint8_t> rec;
  if (!FindExpressionWithoutMoving(Expression, Values, Options, rec)) return false;
  ResultValues = ReadResultFields(ResultFields, rec);
  return true;
}

bool TpulCustomClientDataSet::ExpressionExists(const std::string& Expression, const std::vector<Variant>& Values,
                                               TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindExpressionWithoutMoving(Expression, Values, Options, rec);
}

bool TpulCustomClientDataSet::LocateExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                               TLocateOptions Options) {
  CheckBrowseMode();
  FetchAllPackets();
  std::string text;
  ExpandParameters(Expression, Values, nullptr, text);
  const std::vector<uint8_t> expr = CompileExpression(
      text, TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  auto saved = std::make_unique<TpulSaveDSCursorsObject>(this);
  DoBeforeScroll();
  FDSCursor->MoveToBOF();
  const DBResult r = FDSCursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
  if (r != 0) {
    TpulSaveDSCursorsObject::RestoreAndFree(saved);
    if (r != DBERR_RECNOTFOUND) CheckEngineResult(r);
    return false;
  }
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}
