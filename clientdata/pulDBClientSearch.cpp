#include "clientdata/pulDBClient.h"
#include "clientdata/pulExprTexts.h"

#include <cmath>
#include <memory>

#include "clientdata/DBImpl.h"
#include "clientdata/pulDBClientImpl.h"

#include "engine/DSEngineRegistry.h"
#include "engine/oxDBError.h"
#include "clientdata/pulDB.h"
#include "runtime/pulFormat.h"
#include "runtime/pulRestore.h"
#include "runtime/pulVariants.h"

using namespace pul_dbclient;

// ---- index order and keyed searches ------------------------------------------------------------

void TpulCustomClientDataSet::SetIndexFieldNames(const std::string& V) {
  // An empty list also ends a named order: back to the order of arrival.
  if (V == FIndexFieldNames && FIndexName.empty()) return;
  ChangeIndex(std::string(), V);
}

void TpulCustomClientDataSet::SetIndexName(const std::string& V) {
  if (V == FIndexName && (V.empty() || FIndexFieldNames.empty())) return;
  ChangeIndex(V, std::string());
}

void TpulCustomClientDataSet::ChangeIndex(const std::string& Name, const std::string& FieldNames) {
  const std::string oldName = FIndexName, oldFields = FIndexFieldNames;
  FIndexName = Name;
  FIndexFieldNames = FieldNames;
  if (!Active()) return;
  CheckBrowseMode();
  try {
    ApplyIndex();
  } catch (...) {
    FIndexName = oldName;
    FIndexFieldNames = oldFields;
    ApplyIndex();
    throw;
  }
  First();
}

const TpulCustomClientDataSet::TIndexDef* TpulCustomClientDataSet::CurrentIndexDef() const {
  if (FIndexName.empty()) return nullptr;
  for (const TIndexDef& d : FIndexDefs)
    if (SameName(d.Name, FIndexName)) return &d;
  return nullptr;
}

std::string TpulCustomClientDataSet::CurrentIndexFields() const {
  if (FIndexName.empty()) return FIndexFieldNames;
  const TIndexDef* def = CurrentIndexDef();
  return def ? def->Fields : std::string();
}

void TpulCustomClientDataSet::ApplyIndex() {
  FOnRecord = -1;
  const TIndexDef* def = CurrentIndexDef();
  if (!FIndexName.empty() && !def) DatabaseError("Индекс '" + FIndexName + "' не найден", this);
  const std::string names = CurrentIndexFields();
  std::vector<int32_t> nos;
  std::unique_ptr<bool[]> desc, noCase;
  if (!names.empty()) {
    std::vector<TField*> fields;
    GetFieldList(fields, names);
    for (TField* f : fields) {
      if (f->FieldKind() != fkData || !DescOf(f->FieldNo()))
        DatabaseError("Поле '" + f->FieldName() + "' не может входить в индекс", this);
      nos.push_back(f->FieldNo());
    }
    if (def) {
      // Flags by field, from the options (every field) or the named lists.
      auto listed = [](const std::string& List, const TField* F) {
        for (const auto& n : SplitFieldNames(List))
          if (SameName(n, F->FieldName())) return true;
        return false;
      };
      desc.reset(new bool[fields.size()]);
      noCase.reset(new bool[fields.size()]);
      for (size_t i = 0; i < fields.size(); ++i) {
        desc[i] = (def->Options & ixDescending) || listed(def->DescFields, fields[i]);
        noCase[i] = (def->Options & ixCaseInsensitive) || listed(def->CaseInsFields, fields[i]);
      }
    }
  }
  CheckEngineResult(FDSCursor->SortOnFields(uint32_t(nos.size()), nos.data(), desc.get(), noCase.get()));
  ApplyMasterRange();
}

// ---- the master link --------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetMasterSource(TDataSource* V) {
  if (V && V->DataSet() == this) DatabaseError("Циклическая ссылка на источник данных", this);
  FMasterLink.SetDataSource(V);
}

void TpulCustomClientDataSet::ApplyMasterRange() {
  if (!FDSCursor) return;
  const std::vector<TField*>& master = FMasterLink.Fields();
  if (!FMasterLink.Active() || master.empty()) {
    CheckEngineResult(FDSCursor->DropRange());
    return;
  }
  SetLinkRanges(master);
}

void TpulCustomClientDataSet::SetLinkRanges(const std::vector<TField*>& MasterFields) {
  // A nested store keeps its link as the first order field itself: the engine counts it in,
  // so the master's fields still go to the order fields as the dataset names them.
  const auto index = SplitFieldNames(CurrentIndexFields());
  if (index.size() < MasterFields.size())
    DatabaseError("Полей порядка записей меньше, чем полей связи с главным набором данных", this);
  std::vector<uint8_t> start(FRecBuf.size(), 0);
  CheckEngineResult(FDSCursor->InitRecord(start.data()));
  for (size_t i = 0; i < MasterFields.size(); ++i) {
    TField* f = FieldByName(index[i]);
    const DSFLDDesc* d = f->FieldKind() == fkData ? DescOf(f->FieldNo()) : nullptr;
    if (!d) DatabaseError("Поле '" + f->FieldName() + "' не может входить в индекс", this);
    WriteFieldValue(*d, start.data(), MasterFields[i]->AsVariant());
  }
  // The range ends where it starts: the records equal to the master's values.
  const std::vector<uint8_t> end = start;
  CheckEngineResult(FDSCursor->SetRange(uint32_t(MasterFields.size()), start.data(), true,
                                        const_cast<uint8_t*>(end.data()), true));
}

void TpulCustomClientDataSet::AllocKeyBuffers() {
  TDataSet::AllocKeyBuffers();
  // A clone searches from where its source's key stands.
  if (FCloneSource && FCloneSource->KeyBuffer().size() == KeyBuffer().size()) KeyBuffer() = FCloneSource->KeyBuffer();
}

void TpulCustomClientDataSet::MasterChanged() {
  if (!Active() || !FIndexApplied) return;  // the first positioning applies the range
  CheckBrowseMode();
  FOnRecord = -1;
  ApplyMasterRange();
  // The master's new record may have details the provider has not sent yet.
  if (MasterDetailsMissing()) FetchMasterDetails();
  First();
}

bool TpulCustomClientDataSet::BuildIndexKey(const std::string& KeyFields, const Variant& KeyValues,
                                            std::vector<uint8_t>& Key, uint32_t& FieldCount) {
  if (CurrentIndexFields().empty() || !FDSCursor) return false;
  // An order without case serves the key searches only when the search ignores case too.
  if (const TIndexDef* def = CurrentIndexDef(); def && ((def->Options & ixCaseInsensitive) || !def->CaseInsFields.empty()))
    return false;
  const auto keys = SplitFieldNames(ExpandFieldNames(KeyFields));
  const auto index = SplitFieldNames(CurrentIndexFields());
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
  // Key fields of the store are searched on the engine cursor (through its order when it
  // serves); calculated and lookup ones exist only in the dataset and need its own walk.
  if (!StoredKeyFields(KeyFields)) return TDataSet::Locate(ExpandFieldNames(KeyFields), KeyValues, Options);
  DoBeforeScroll();
  auto saved = std::make_unique<TpulSaveDSCursorsObject>(this);
  bool found = false;
  try {
    found = FindOnCursor(FDSCursor.get(), KeyFields, KeyValues, Options, nullptr, false);
  } catch (...) {
    TpulSaveDSCursorsObject::RestoreAndFree(saved);
    throw;
  }
  if (!found) {
    // Not found: the dataset stays exactly where it was, without an after-scroll event.
    TpulSaveDSCursorsObject::RestoreAndFree(saved);
    return false;
  }
  saved.reset();
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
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
  auto index = SplitFieldNames(CurrentIndexFields());
  if (index.empty()) DatabaseError("Нет активного индекса", this);
  if (FKeyFieldCount > 0 && size_t(FKeyFieldCount) < index.size()) index.resize(size_t(FKeyFieldCount));
  // The key buffer's values (already taken by the fields) go into a key record of the index's
  // leading fields; a field left unset searches for null.
  Key.assign(FRecBuf.size(), 0);
  CheckEngineResult(FDSCursor->InitRecord(Key.data()));
  for (const auto& name : index) {
    TField* f = FieldByName(name);
    const DSFLDDesc* d = f->FieldKind() == fkData ? DescOf(f->FieldNo()) : nullptr;
    if (!d) DatabaseError("Нет активного индекса", this);
    const int slot = f->BufferSlot();
    WriteFieldValue(*d, Key.data(), slot >= 0 && size_t(slot) < KeyBuffer().size() ? KeyBuffer()[size_t(slot)] : Variant::Null());
  }
  FieldCount = uint32_t(index.size());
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
  ShowPositionedRecord(found || InternalGetRecord(gmPrior) == grOK);
  DoAfterScroll();
}

// Puts the values into the search key of the index's leading fields; the search that follows
// uses only as many key fields as values were given.
template <typename TSearch>
auto TpulCustomClientDataSet::SearchWithKeyValues(const std::vector<Variant>& KeyValues, TSearch Search) {
  SetKey();
  try {
    std::vector<std::string> index = SplitFieldNames(CurrentIndexFields());
    for (size_t i = 0; i < KeyValues.size() && i < index.size(); ++i) FieldByName(index[i])->SetAsVariant(KeyValues[i]);
  } catch (...) {
    Cancel();
    throw;
  }
  TpulRestoreValue KeyFieldCount(FKeyFieldCount, int32_t(KeyValues.size()));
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
  if (!StoredKeyFields(KeyFields)) return TDataSet::Lookup(ExpandFieldNames(KeyFields), KeyValues, ResultFields);
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  // The record is read into a buffer of its own (through the order when it serves): the
  // cursor does not move; calculated results are computed for that record alone.
  std::vector<uint8_t> rec;
  if (!FindWithoutMoving(KeyFields, KeyValues, 0, rec)) return Variant::Null();
  return ReadRecordFields(results, rec, true);
}

bool TpulCustomClientDataSet::StoredKeyFields(const std::string& KeyFields) const {
  std::vector<TField*> fields;
  GetFieldList(fields, ExpandFieldNames(KeyFields));
  for (TField* f : fields)
    if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup) return false;
  return true;
}

// ---- searches that never move ------------------------------------------------------------------

namespace {
std::string DateText(const Variant& V, TFieldType Type) {
  switch (V.VarType()) {
    case varString: case varOleStr: return VarToStr(V);
    default: break;
  }
  const TDateTime d = V.AsDateTime();
  if (Type == ftTime) return FormatDateTime("hh:nn:ss.zzz", d);
  if (double(d) == std::floor(double(d))) return FormatDateTime("yyyy-mm-dd", d);
  return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", d);
}
}  // namespace

void TpulCustomClientDataSet::AppendFieldCondition(std::string& Condition, const TField* Field, const Variant& Value,
                                                   bool Partial) const {
  const Variant& v = Value.Deref();
  std::string text;
  const TFieldType type = Field->DataType();
  switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftSmallint: case ftInteger: case ftWord: case ftFloat:
    case ftCurrency: case ftBCD: case ftAutoInc: case ftLargeint: case ftFMTBcd: case ftDate: case ftTime:
    case ftDateTime: case ftGuid: case ftTimeStamp: case ftBoolean:
      break;
    default:
      DatabaseErrorFmt("Тип поля '%s' не поддерживается", {Variant(Field->FieldName())}, this);
  }
  if (!Condition.empty()) Condition += " and ";
  const std::string name = Field->FieldName();
  if (v.IsNull() || v.IsEmpty()) {
    Condition += "[" + name + "] IS NULL";
    return;
  }
  switch (type) {
    case ftBoolean:
      Condition += "[" + name + (VarToBoolOrFalse(v) ? "]<>0" : "]=0");
      return;
    case ftString: case ftFixedChar: case ftWideString:
      text = ExprQuotedText(VarToStr(v) + (Partial ? "*" : ""));
      break;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      text = ExprQuotedText(DateText(v, type));
      break;
    case ftGuid:
      text = ExprQuotedText(VarToStr(v));
      break;
    default:
      text = ExprNumberText(v);
  }
  Condition += "[" + name + "]=" + text;
}

void TpulCustomClientDataSet::GetKeyFieldList(const std::string& KeyFields, std::vector<TField*>& Fields) const {
  Fields.clear();
  if (KeyFields == KeyFieldsMarker) {
    for (const auto& f : this->Fields())
      if (f->ProviderFlags() & pfInKey) Fields.push_back(f.get());
  } else if (KeyFields.find(';') != std::string::npos) {
    GetFieldList(Fields, KeyFields);
  } else if (!KeyFields.empty()) {
    Fields.push_back(FieldByName(KeyFields));
  }
  if (Fields.empty()) DatabaseErrorFmt("Поле '%s' не найдено", {Variant(KeyFields)}, this);
}

bool TpulCustomClientDataSet::FindOnCursor(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues,
                                           TLocateOptions Options, std::vector<uint8_t>* Rec, bool Stay,
                                           const std::function<void()>& BeforeMove) {
  CheckActive();
  int32_t count = 0;
  const DBResult r = Cursor->GetRecordCount(count);
  if (r == DBERR_DETAILSNOTFETCHED) return false;
  CheckEngineResult(r);
  if (count <= 0) return false;
  std::vector<TField*> fields;
  GetKeyFieldList(KeyFields, fields);
  const Variant& kv = KeyValues.Deref();
  // The value of key field i: the array's element at the field's position, or the value whole.
  auto valueAt = [&](size_t i) { return kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i)) : kv; };
  std::vector<uint8_t> own;
  std::vector<uint8_t>& rec = Rec ? *Rec : own;
  rec.assign(FRecBuf.size(), 0);

  // The cursor's order serves a key whose fields lead it, when no options are asked (a nested
  // store's order starts with the link to the master, usable only on a cursor linked to one).
  bool fromHere = false;
  std::vector<DSIDXDesc> index;
  if (Options == 0 && Cursor->GetIndexDescs(true, index) == 0 && !index.empty() && index[0].iFields > 0) {
    const DSIDXDesc& idx = index[0];
    const bool nested = DataSetField() != nullptr;
    int32_t linked = 0;
    Cursor->GetProp(curpropLINKED, &linked);
    if (!nested || linked) {
      const int32_t s = nested ? 1 : 0;
      std::vector<size_t> order;  // key positions of the index fields from s on
      if (fields.size() == 1) {
        if (idx.iFields > s && idx.iKeyFields[s] == fields[0]->FieldNo()) order.push_back(0);
      } else {
        for (int32_t i = s; i < idx.iFields && order.size() < fields.size(); ++i) {
          size_t at = fields.size();
          for (size_t k = 0; k < fields.size(); ++k)
            if (fields[k]->FieldNo() == idx.iKeyFields[i]) at = k;
          if (at == fields.size()) break;
          order.push_back(at);
        }
      }
      if (!order.empty()) {
        std::vector<uint8_t> key(FRecBuf.size(), 0);
        CheckEngineResult(Cursor->InitRecord(key.data()));
        for (size_t j = 0; j < order.size(); ++j) {
          const DSFLDDesc* d = DescOf(idx.iKeyFields[s + int32_t(j)]);
          if (!d) DatabaseError("Нет активного индекса", this);
          WriteFieldValue(*d, key.data(), valueAt(order[j]));
        }
        const uint32_t n = uint32_t(order.size());
        if (order.size() == fields.size() && Stay) return Cursor->GetRecordForKey(n, 0, key.data(), rec.data()) == 0;
        if (BeforeMove) BeforeMove();
        if (Cursor->MoveToKey(keySEARCHEQ, n, 0, key.data()) != 0) return false;
        if (order.size() == fields.size()) {
          CheckEngineResult(Cursor->GetCurrentRecord(rec.data()));
          return true;
        }
        // The first record with the leading values; the rest is searched from there on.
        Cursor->MoveRelative(-1);
        fromHere = true;
      }
    }
  }
  std::string condition;
  for (size_t i = 0; i < fields.size(); ++i)
    AppendFieldCondition(condition, fields[i], valueAt(i), (Options & loPartialKey) != 0);
  const std::vector<uint8_t> expr = CompileExpression(
      condition,
      TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  if (!fromHere) {
    if (BeforeMove) BeforeMove();
    CheckEngineResult(Cursor->MoveToBOF());
  }
  const DBResult found = Cursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
  if (found == DBERR_RECNOTFOUND) return false;
  CheckEngineResult(found);
  CheckEngineResult(Cursor->GetCurrentRecord(rec.data()));
  return true;
}

bool TpulCustomClientDataSet::FindWithoutMoving(const std::string& KeyFields, const Variant& KeyValues,
                                                TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  // Searched on the own cursor, which comes back where it was when it had to move (a key
  // found in the order is read without moving).
  std::unique_ptr<TpulSaveDSCursorsObject> saved;
  bool found = false;
  try {
    found = FindOnCursor(FDSCursor.get(), KeyFields, KeyValues, Options, &Rec, true,
                         [&] { saved = std::make_unique<TpulSaveDSCursorsObject>(this); });
  } catch (...) {
    TpulSaveDSCursorsObject::RestoreAndFree(saved);
    throw;
  }
  TpulSaveDSCursorsObject::RestoreAndFree(saved);
  return found;
}

bool TpulCustomClientDataSet::SearchExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression,
                                                       const std::vector<Variant>& Values, TLocateOptions Options) {
  CheckActive();
  std::string text;
  ExpandParameters(Expression, Values, nullptr, text);
  const std::vector<uint8_t> expr = CompileExpression(
      text, TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  CheckEngineResult(Cursor->MoveToBOF());
  const DBResult r = Cursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
  if (r != DBERR_RECNOTFOUND) CheckEngineResult(r);
  return r == 0;
}

bool TpulCustomClientDataSet::FindExpressionWithoutMoving(const std::string& Expression, const std::vector<Variant>& Values,
                                                          TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  Rec.assign(FRecBuf.size(), 0);
  TpulSaveDSCursorsObject saved(this);
  bool found = false;
  try {
    found = SearchExpressionOnCursor(FDSCursor.get(), Expression, Values, Options);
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
  return ReadRecordFields(results, Rec, false);
}

Variant TpulCustomClientDataSet::ReadRecordFields(const std::vector<TField*>& Fields, const std::vector<uint8_t>& Rec,
                                                  bool Calculate) {
  bool calculate = false;
  if (Calculate)
    for (TField* f : Fields)
      if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup) calculate = true;
  std::vector<Variant> values;
  auto collect = [&](auto&& Read) {
    for (TField* f : Fields) {
      Variant v = Read(f);
      // A multi-language value travels whole and wide among several fields.
      if (Fields.size() > 1 && dynamic_cast<TpulMultiLanguageField*>(f) && v.VarType() == varString) {
        Variant w;
        MLTextToOleVariant(v, w);
        v = w;
      }
      values.push_back(v);
    }
  };
  if (!calculate) {
    collect([&](TField* f) {
      const DSFLDDesc* d = DescOf(f->FieldNo());
      Variant v = Variant::Null();
      // Internal calculated values are stored with the record.
      if (d && (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) && d->iFldType != int32_t(fldTABLE))
        ReadFieldValue(*d, Rec.data(), v);
      return v;
    });
  } else {
    WithStoreRecordActive(Rec.data(), Rec.size(), dsCalcFields, [&] {
      collect([&](TField* f) {
        if (f->FieldKind() == fkData && DescOf(f->FieldNo()) && DescOf(f->FieldNo())->iFldType == int32_t(fldTABLE))
          return Variant::Null();
        Variant v;
        if (!f->GetData(v)) v = Variant::Null();
        return v;
      });
    });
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
  return DoLookupValues(KeyFields, KeyValues, ResultFields, Values, Options);
}

bool TpulCustomClientDataSet::DoLookupValues(const std::string& KeyFields, const Variant& KeyValues,
                                             const std::string& ResultFields, Variant& Values, TLocateOptions Options) {
  Values = Variant::Null();
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  std::vector<uint8_t> rec;
  if (!FindWithoutMoving(KeyFields, KeyValues, Options, rec)) return false;
  Values = ReadRecordFields(results, rec, true);
  return true;
}

bool TpulCustomClientDataSet::LookupKeyValues(const Variant& KeyValues, const std::string& ResultFields,
                                              TLocateOptions Options, Variant& Values) {
  return LookupValues(KeyFieldsMarker, KeyValues, ResultFields, Options, Values);
}

bool TpulCustomClientDataSet::FindKeyValues(const Variant& KeyValues, const std::string& ResultFields, Variant& Values,
                                            TLocateOptions Options) {
  Values = Variant::Null();
  return LookupValues(KeyFieldsMarker, KeyValues, ResultFields, Options, Values);
}

bool TpulCustomClientDataSet::RecordExists(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindWithoutMoving(KeyFields, KeyValues, Options, rec);
}

bool TpulCustomClientDataSet::LookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                               const std::string& ResultFields, TLocateOptions Options,
                                               Variant& ResultValues) {
  ResultValues = Variant::Null();
  return DoLookupExpression(Expression, Values, ResultFields, ResultValues, Options);
}

bool TpulCustomClientDataSet::DoLookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                                 const std::string& ResultFields, Variant& ResultValues,
                                                 TLocateOptions Options) {
  ResultValues = Variant::Null();
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  std::vector<uint8_t> rec;
  if (!FindExpressionWithoutMoving(Expression, Values, Options, rec)) return false;
  ResultValues = ReadRecordFields(results, rec, true);
  return true;
}

bool TpulCustomClientDataSet::ExpressionExists(const std::string& Expression, const std::vector<Variant>& Values,
                                               TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindExpressionWithoutMoving(Expression, Values, Options, rec);
}

void TpulCustomClientDataSet::GetKeyRecordValues(const Variant& KeyValues, const std::string& ResultFields,
                                                 Variant& Values) {
  Values = Variant::Null();
  if (!Active() || !FDSCursor) return;
  std::vector<std::string> index = SplitFieldNames(CurrentIndexFields());
  const Variant& kv = KeyValues.Deref();
  const size_t n = kv.IsArray() ? size_t(VarArrayHighBound(kv, 1) - VarArrayLowBound(kv, 1) + 1) : 1;
  if (index.empty() || n == 0 || n > index.size()) return;
  index.resize(n);
  std::string names;
  for (const auto& name : index) names += (names.empty() ? "" : ";") + name;
  std::vector<uint8_t> key, rec(FRecBuf.size());
  uint32_t count = 0;
  if (!BuildIndexKey(names, KeyValues, key, count)) return;
  if (FDSCursor->GetRecordForKey(count, 0, key.data(), rec.data()) != 0) return;
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  Values = ReadRecordFields(results, rec, true);
}

void TpulCustomClientDataSet::GetBufferFieldValues(const std::string& FieldNames, bool Calculate,
                                                   std::vector<uint8_t>* Buffer, bool ReRead, Variant& Values) {
  Values = Variant::Null();
  if (!FDSCursor) return;
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  FindValuesOnCursor(FDSCursor.get(), fields, Calculate, Buffer, ReRead, Values);
}

// ---- a second cursor of the caller -----------------------------------------------------------------

void TpulCustomClientDataSet::CreateCursor(bool LinkToMaster, std::shared_ptr<IDSCursor>& Cursor) {
  Cursor.reset();
  if (!FDSBase) DatabaseError(pul_db::kClosedDataSet, this);
  std::shared_ptr<IDSCursor> cursor = CreateEngineCursor();
  if (!cursor) throw EDatabaseError("Ядро данных не установлено");
  CheckEngineResult(cursor->InitCursor(FDSBase));
  if (LinkToMaster)
    if (auto* parent = dynamic_cast<TpulCustomClientDataSet*>(ParentDataSet()); parent && parent->FDSCursor)
      CheckEngineResult(parent->FDSCursor->LinkCursors(0, nullptr, nullptr, cursor.get()));
  Cursor = std::move(cursor);
}

void TpulCustomClientDataSet::ExchangeCursor(const std::shared_ptr<IDSCursor>& Cursor,
                                             std::shared_ptr<IDSCursor>& Previous) {
  CheckBrowseMode();
  if (!Cursor) DatabaseError(pul_db::kClosedDataSet, this);
  UpdateAggregates(true);
  Previous = FDSCursor;
  // The change notice follows the cursor the dataset works on.
  if (FChangeNotifyCount > 0) {
    if (Previous) Previous->SetNotifyCallBack(nullptr, nullptr);
    Cursor->SetNotifyCallBack(this, &ChangeCallback);
  }
  FDSCursor = Cursor;
  FOnRecord = -1;
  UpdateAggregates();
  Resync();
}

bool TpulCustomClientDataSet::LookupValuesOnCursor(IDSCursor* Cursor, const std::string& KeyFields,
                                                   const Variant& KeyValues, const std::string& ResultFields,
                                                   Variant& Values, TLocateOptions Options) {
  Values = Variant::Null();
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  std::vector<uint8_t> rec;
  if (!FindOnCursor(Cursor, KeyFields, KeyValues, Options, &rec, true)) return false;
  Values = ReadRecordFields(results, rec, true);
  return true;
}

bool TpulCustomClientDataSet::LookupCursorValues(IDSCursor* Cursor, const std::string& KeyFields,
                                                 const Variant& KeyValues, const std::string& ResultFields,
                                                 TLocateOptions Options, Variant& Values) {
  Values = Variant::Null();
  return LookupValuesOnCursor(Cursor, KeyFields, KeyValues, ResultFields, Values, Options);
}

bool TpulCustomClientDataSet::LookupCursorKeyValues(IDSCursor* Cursor, const Variant& KeyValues,
                                                    const std::string& ResultFields, TLocateOptions Options,
                                                    Variant& Values) {
  return LookupCursorValues(Cursor, KeyFieldsMarker, KeyValues, ResultFields, Options, Values);
}

bool TpulCustomClientDataSet::FindKeyOnCursor(IDSCursor* Cursor, const std::string& KeyFields, const Variant& KeyValues,
                                              TLocateOptions Options) {
  return FindOnCursor(Cursor, KeyFields, KeyValues, Options, nullptr, true);
}

bool TpulCustomClientDataSet::DoLookupExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression,
                                                         const std::vector<Variant>& Values,
                                                         const std::string& ResultFields, Variant& ResultValues,
                                                         TLocateOptions Options) {
  ResultValues = Variant::Null();
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  if (!SearchExpressionOnCursor(Cursor, Expression, Values, Options)) return false;
  std::vector<uint8_t> rec(FRecBuf.size());
  CheckEngineResult(Cursor->GetCurrentRecord(rec.data()));
  ResultValues = ReadRecordFields(results, rec, true);
  return true;
}

bool TpulCustomClientDataSet::LookupExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression,
                                                       const std::vector<Variant>& Values,
                                                       const std::string& ResultFields, TLocateOptions Options,
                                                       Variant& ResultValues) {
  return DoLookupExpressionOnCursor(Cursor, Expression, Values, ResultFields, ResultValues, Options);
}

bool TpulCustomClientDataSet::FindExpressionOnCursor(IDSCursor* Cursor, const std::string& Expression,
                                                     const std::vector<Variant>& Values, TLocateOptions Options) {
  return SearchExpressionOnCursor(Cursor, Expression, Values, Options);
}

bool TpulCustomClientDataSet::ReadCursorRecord(IDSCursor* Cursor, std::vector<uint8_t>& Rec) {
  Rec.resize(FRecBuf.size());
  DBResult r = Cursor->GetCurrentRecord(Rec.data());
  if (r == DBERR_BOF || r == DBERR_EOF) {
    // On a crack the neighbouring record is read and the cursor put back on the crack.
    const bool bof = r == DBERR_BOF;
    r = Cursor->MoveRelative(bof ? 1 : -1);
    const bool moved = r == 0;
    if (moved) r = Cursor->GetCurrentRecord(Rec.data());
    CheckEngineResult(bof ? Cursor->MoveToBOF() : Cursor->MoveToEOF());
    if (!moved) return false;
  }
  CheckEngineResult(r);
  return true;
}

void TpulCustomClientDataSet::FindValuesOnCursor(IDSCursor* Cursor, const std::vector<TField*>& Fields, bool Calculate,
                                                 std::vector<uint8_t>* Buffer, bool ReRead, Variant& Values) {
  Values = Variant::Null();
  CheckActive();
  std::vector<uint8_t> own;
  std::vector<uint8_t>& rec = Buffer ? *Buffer : own;
  if (ReRead || !Buffer || rec.size() < FRecBuf.size()) {
    if (!ReadCursorRecord(Cursor, rec)) return;
  }
  Values = ReadRecordFields(Fields, rec, Calculate);
}

void TpulCustomClientDataSet::GetCursorFieldValues(IDSCursor* Cursor, const std::string& FieldNames, bool Calculate,
                                                   std::vector<uint8_t>* Buffer, bool ReRead, Variant& Values) {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  FindValuesOnCursor(Cursor, fields, Calculate, Buffer, ReRead, Values);
}

int32_t TpulCustomClientDataSet::GetCursorRecNo(IDSCursor* Cursor) {
  uint32_t n = 0;
  const DBResult r = Cursor->GetSequenceNumber(n);
  if (r == DBERR_BOF) return 0;
  if (r == DBERR_EOF) return -1;
  CheckEngineResult(r);
  return int32_t(n);
}

int32_t TpulCustomClientDataSet::GetCursorRecordCount(IDSCursor* Cursor) {
  int32_t n = 0;
  const DBResult r = Cursor->GetRecordCount(n);
  if (r == DBERR_DETAILSNOTFETCHED) return -1;
  CheckEngineResult(r);
  return n;
}

bool TpulCustomClientDataSet::ForEachCursorRecord(IDSCursor* Cursor,
                                                  const std::function<bool(IDSCursor* Cursor)>& Callback) {
  const int32_t count = GetCursorRecordCount(Cursor);
  bool answer = false;
  for (int32_t i = 1; i <= count; ++i) {
    CheckEngineResult(Cursor->MoveToSeqNo(uint32_t(i)));
    answer = Callback(Cursor);
    if (answer) break;
  }
  return answer;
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
