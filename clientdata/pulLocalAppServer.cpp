#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"

#include <climits>

#include "engine/oxDBError.h"
#include "runtime/pulLists.h"

using namespace pul_dbclient;

// ---- the local provider ---------------------------------------------------------------------------

void TpulLocalAppServer::AddProvider(const std::string& Name, TpulCustomClientDataSet* DataSet,
                                     TpulLocalProviderOptions Options) {
  FProviders.push_back({Name, DataSet, Options, 0});
}

TpulLocalAppServer::TProvider& TpulLocalAppServer::FindProvider(const std::string& Name) {
  for (TProvider& p : FProviders)
    if (SameName(p.Name, Name)) return p;
  throw EDatabaseError("Поставщик данных '" + Name + "' не найден");
}

namespace {

// Packets of the provider are cut and marked through datasets of their own that log nothing and
// never ask a provider themselves.
void OpenWorkCopy(TpulClientDataSet& Copy, const Variant& Packet) {
  Copy.SetFetchOnDemand(false);
  Copy.SetData(Packet);
  Copy.SetLogChanges(false);
}

std::vector<DSFLDDesc> OwnFieldDescs(TpulCustomClientDataSet& Ds) {
  std::vector<DSFLDDesc> descs, own;
  Ds.CheckEngineResult(Ds.DSBase()->GetFieldDescs(descs));
  for (const DSFLDDesc& d : descs)
    if (d.iFieldIDParent == 0 && !(d.iFldAttr & fldAttrLINK)) own.push_back(d);
  return own;
}

// The stored record itself (1-based store record number), for marks written in place.
TRecBuf StoredRecord(TpulCustomClientDataSet& Ds, int32_t StoreRecNo) {
  union {
    int32_t No;
    TRecBuf Rec;
  } req;
  req.Rec = nullptr;
  req.No = StoreRecNo;
  Ds.CheckEngineResult(Ds.DSBase()->GetProp(dspropGETRECORDBYNUMBER, &req));
  return req.Rec;
}

// The marker of a nested table field of the current record; False when the field is null.
bool ReadTableMarker(TpulCustomClientDataSet& Ds, uint32_t FieldNo, int32_t& Marker) {
  DSProps props{};
  Ds.CheckEngineResult(Ds.DSBase()->GetProps(props));
  std::vector<uint8_t> rec(size_t(props.iRecBufSize));
  Ds.CheckEngineResult(Ds.DSCursor()->GetCurrentRecord(rec.data()));
  uint32_t indicator = 0;
  Marker = 0;
  Ds.CheckEngineResult(Ds.DSCursor()->GetField(rec.data(), FieldNo, &Marker, indicator));
  return indicator == dsIndValue;
}

// The not-fetched marker of a master row's details.
constexpr int32_t kDetailsNotSent = INT32_MIN;

bool SameKey(const Variant& A, const Variant& B) {
  if (A.IsArray() != B.IsArray()) return false;
  if (!A.IsArray()) return CompareVariants(&A, &B, nullptr) == 0;
  const int32_t lowA = VarArrayLowBound(A, 1), lowB = VarArrayLowBound(B, 1);
  const int32_t n = VarArrayHighBound(A, 1) - lowA;
  if (n != VarArrayHighBound(B, 1) - lowB) return false;
  for (int32_t i = 0; i <= n; ++i) {
    const Variant a = A.GetElement(lowA + i), b = B.GetElement(lowB + i);
    if (CompareVariants(&a, &b, nullptr) != 0) return false;
  }
  return true;
}

void DeleteAllRows(TpulCustomClientDataSet& Master, const std::string& FieldName) {
  auto* field = dynamic_cast<TDataSetField*>(Master.FieldByName(FieldName));
  if (!field) return;
  TpulClientDataSet rows;
  rows.SetFetchOnDemand(false);
  rows.SetDataSetField(field);
  rows.Open();
  while (!rows.IsEmpty()) {
    rows.First();
    rows.DeleteRecordUnlogged();
  }
  rows.Close();
  rows.SetDataSetField(nullptr);
}

// Keeps the records whose fields equal the parameters that name a field.
void KeepParamRecords(TpulCustomClientDataSet& Part, const Variant& Params) {
  std::vector<std::pair<TField*, Variant>> conditions;
  for (int32_t i = VarArrayLowBound(Params, 1); i <= VarArrayHighBound(Params, 1); ++i) {
    const Variant item = Params.GetElement(i);
    if (!VarIsArray(item) || VarArrayHighBound(item, 1) - VarArrayLowBound(item, 1) < 1) continue;
    const Variant name = item.GetElement(VarArrayLowBound(item, 1));
    if (!VarIsStr(name)) continue;
    if (TField* f = Part.FindField(name.AsString())) conditions.emplace_back(f, item.GetElement(VarArrayLowBound(item, 1) + 1));
  }
  if (conditions.empty()) return;
  Part.First();
  while (!Part.Eof()) {
    bool keep = true;
    for (const auto& [field, value] : conditions) {
      const Variant v = field->AsVariant();
      if (CompareVariants(&v, &value, nullptr) != 0) keep = false;
    }
    if (keep) {
      Part.Next();
    } else {
      Part.DeleteRecordUnlogged();
    }
  }
}

// The fields that the delta's current row leaves blank: a modified row's unchanged values. A
// value set to Null reads as Null as well; only the engine's indicator tells the two apart.
std::vector<bool> BlankFields(TpulCustomClientDataSet& Delta) {
  std::vector<bool> Blank(size_t(Delta.Fields().Count()), false);
  IDSCursor* Cursor = Delta.DSCursor();
  DSProps Props{};
  std::vector<DSFLDDesc> Descs;
  if (!Cursor || Cursor->GetCursorProps(Props) != 0 || Props.iRecBufSize <= 0 || Cursor->GetFieldDescs(Descs) != 0)
    return Blank;
  std::vector<uint8_t> Rec(size_t(Props.iRecBufSize));
  if (Cursor->GetCurrentRecord(Rec.data()) != 0) return Blank;
  for (int I = 0; I < Delta.Fields().Count(); ++I)
    for (const DSFLDDesc& Desc : Descs)
      if (Desc.iFieldIDParent == 0 && Desc.iFieldID == Delta.Fields()[I]->FieldNo()) {
        Blank[size_t(I)] = Desc.iNullOffsInRec < Rec.size() && Rec[Desc.iNullOffsInRec] == dsIndBlank;
        break;
      }
  return Blank;
}

}  // namespace

Variant TpulLocalAppServer::AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut,
                                          int32_t Options, const std::string&, Variant& Params, Variant&) {
  TProvider& p = FindProvider(ProviderName);
  LastGetRecordsParams = Params;
  // A request for all records under parameters is a query of its own; so are metadata and reset
  // requests. Others go on where the last packet ended.
  const bool withParams = VarIsArray(Params);
  if ((Options & (grMetaData | grReset)) || (Count < 0 && withParams)) p.Position = 0;
  TpulClientDataSet part;
  OpenWorkCopy(part, p.DataSet->Data());
  if ((p.Options & lpoFilterByParams) && withParams) KeepParamRecords(part, Params);
  const int32_t total = part.RecordCount();
  const int32_t first = std::min(p.Position, total);
  const int32_t last = Count < 0 ? total : std::min(total, first + Count);
  // The packet holds the records first..last-1 of the provider's order.
  while (part.RecordCount() > last) {
    part.Last();
    part.DeleteRecordUnlogged();
  }
  for (int32_t i = 0; i < first; ++i) {
    part.First();
    part.DeleteRecordUnlogged();
  }
  RecsOut = last - first;
  p.Position = last;
  if (p.Options & (lpoDelayBlobs | lpoDelayDetails)) {
    const std::vector<DSFLDDesc> descs = OwnFieldDescs(part);
    IDSCursor* cursor = part.DSCursor();
    DSProps props{};
    part.CheckEngineResult(part.DSBase()->GetProps(props));
    std::vector<uint8_t> rec(size_t(props.iRecBufSize));
    if (p.Options & lpoDelayBlobs) {
      // Blobs with a value go as not fetched.
      part.CheckEngineResult(cursor->MoveToBOF());
      while (cursor->MoveRelative(1) == 0) {
        part.CheckEngineResult(cursor->GetCurrentRecord(rec.data()));
        bool marked = false;
        for (const DSFLDDesc& d : descs) {
          uint32_t length = 0;
          if (d.iFldType != int32_t(fldBLOB) || cursor->GetBlobLen(rec.data(), d.iFieldID, length) != 0 || !length)
            continue;
          part.CheckEngineResult(cursor->PutBlob(rec.data(), d.iFieldID, 0, nullptr, dsBlobNotFetched));
          marked = true;
        }
        if (marked) part.CheckEngineResult(cursor->ModifyRecord(rec.data()));
      }
    }
    if (p.Options & lpoDelayDetails) {
      // The rows' details stay behind their not-fetched markers.
      int32_t count = 0;
      part.CheckEngineResult(part.DSBase()->GetProp(dspropRECORDSINDS, &count));
      for (int32_t no = 1; no <= count; ++no) {
        TRecBuf stored = StoredRecord(part, no);
        for (const DSFLDDesc& d : descs)
          if (d.iFldType == int32_t(fldTABLE))
            part.CheckEngineResult(cursor->PutField(stored, d.iFieldID, &kDetailsNotSent));
      }
    }
  }
  return part.Data();
}

Variant TpulLocalAppServer::AS_RowRequest(const std::string& ProviderName, const Variant& Row, int32_t RequestType,
                                          Variant&) {
  TpulCustomClientDataSet* source = Provider(ProviderName);
  LastRowRequest = Row;
  LastRowRequestType = RequestType;
  ++RowRequestCount;
  TpulClientDataSet request, answer;
  OpenWorkCopy(request, Row);
  OpenWorkCopy(answer, source->Data());
  std::vector<std::unique_ptr<TpulClientDataSet>> levels;  // nested datasets down to the asking record
  TpulCustomClientDataSet* req = &request;
  TpulCustomClientDataSet* ans = &answer;
  for (;;) {
    req->First();
    if (req->IsEmpty()) DatabaseError("Запрос строки не содержит записи");
    const std::string keys = GetKeyFieldNames(ans);
    if (keys.empty()) DatabaseError("Поставщику данных '" + ProviderName + "' не известен ключ записей");
    const Variant key = req->FieldValues(keys);
    // Only the asked record stays, with its details.
    for (;;) {
      ans->First();
      while (!ans->Eof() && SameKey(ans->FieldValues(keys), key)) ans->Next();
      if (ans->Eof()) break;
      ans->DeleteRecordUnlogged();
    }
    if (ans->IsEmpty()) DatabaseError("Запись не найдена у поставщика данных '" + ProviderName + "'");
    ans->First();
    // The request carries rows only along the way to the asking record.
    TDataSetField* down = nullptr;
    for (const auto& f : req->Fields()) {
      auto* df = dynamic_cast<TDataSetField*>(f.get());
      if (!df) continue;
      auto rows = std::make_unique<TpulClientDataSet>();
      rows->SetDataSetField(df);
      rows->Open();
      if (!rows->IsEmpty()) {
        down = df;
        req = rows.get();
        levels.push_back(std::move(rows));
        break;
      }
    }
    if (!down) break;
    auto* ansField = dynamic_cast<TDataSetField*>(ans->FieldByName(down->FieldName()));
    if (!ansField) DatabaseError("Поле '" + down->FieldName() + "' не является полем вложенного набора данных");
    auto rows = std::make_unique<TpulClientDataSet>();
    rows->SetDataSetField(ansField);
    rows->Open();
    ans = rows.get();
    levels.push_back(std::move(rows));
  }
  // The answer refreshes what was asked for: every other field goes blank (not copied), and
  // details not asked for keep what the record has.
  const int32_t storeRecNo = ans->GetStoreRecNo();
  const uint32_t position = uint32_t(storeRecNo - 1);
  for (const DSFLDDesc& d : OwnFieldDescs(*ans)) {
    const std::string name(d.szName, strnlen(d.szName, sizeof d.szName));
    if (d.iFldType == int32_t(fldTABLE)) {
      int32_t marker = 0;
      const bool present = ReadTableMarker(*req, d.iFieldID, marker);
      if ((RequestType & foDetails) && !present) continue;
      if (!present) {
        ans->CheckEngineResult(ans->DSBase()->PutBlank(nullptr, position, d.iFieldID, dsIndNull));
      } else if (marker < 0 && marker != -1) {
        ans->CheckEngineResult(ans->DSCursor()->PutField(StoredRecord(*ans, storeRecNo), d.iFieldID, &marker));
      } else {
        DeleteAllRows(*ans, name);
      }
      continue;
    }
    if (d.iFldType == int32_t(fldBLOB) && (RequestType & foBlobs)) continue;
    ans->CheckEngineResult(ans->DSBase()->PutBlank(nullptr, position, d.iFieldID, dsIndBlank));
  }
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) (*it)->Close();
  return answer.Data();
}

Variant TpulLocalAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t,
                                            int32_t& ErrorCount, Variant&) {
  LastDelta = Delta;
  ErrorCount = 0;
  TpulCustomClientDataSet* target = Provider(ProviderName);
  // Read the delta through a dataset of its own and apply each change by key.
  TpulClientDataSet delta;
  delta.SetData(Delta);
  ApplyDeltaRows(delta, *target, ErrorCount);
  target->MergeChangeLog();
  return Variant::Null();
}

void TpulLocalAppServer::ApplyDeltaRows(TpulCustomClientDataSet& delta, TpulCustomClientDataSet& Target,
                                        int32_t& ErrorCount) {
  TpulCustomClientDataSet* target = &Target;
  IDSCursor* cursor = delta.DSCursor();
  const std::string keys = GetKeyFieldNames(target);
  // Detail rows of a master row go to the target's nested dataset of the same field.
  auto applyDetails = [&](TpulCustomClientDataSet& deltaRow) {
    for (const auto& f : deltaRow.Fields()) {
      auto* df = dynamic_cast<TDataSetField*>(f.get());
      auto* tf = df ? dynamic_cast<TDataSetField*>(target->FindField(f->FieldName())) : nullptr;
      if (!tf) continue;
      TpulClientDataSet deltaDetail, targetDetail;
      deltaDetail.SetDataSetField(df);
      targetDetail.SetDataSetField(tf);
      deltaDetail.Open();
      targetDetail.Open();
      ApplyDeltaRows(deltaDetail, targetDetail, ErrorCount);
      deltaDetail.SetDataSetField(nullptr);
      targetDetail.SetDataSetField(nullptr);
    }
  };
  for (delta.First(); !delta.Eof(); delta.Next()) {
    uint8_t attr = 0;
    cursor->GetRecordAttribute(attr);
    if (attr & dsRecNew) {
      target->Append();
      for (const auto& f : delta.Fields())
        if (TField* t = target->FindField(f->FieldName()); t && f->FieldKind() == fkData && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      target->Post();
      applyDetails(delta);
    } else {
      // A deleted row stands alone; a changed row comes as its original version followed by
      // the changed values (unchanged ones blank).
      if (!target->Locate(keys, delta.FieldValues(keys), 0)) {
        ++ErrorCount;
        continue;
      }
      if (attr & dsRecDeleted) {
        target->Delete();
        continue;
      }
      if (!(attr & dsRecModified)) {
        // An original: its changed version follows, unless only its details changed.
        applyDetails(delta);
        delta.Next();
        if (delta.Eof()) break;
        cursor->GetRecordAttribute(attr);
        if (!(attr & dsRecModified)) {
          delta.Prior();
          continue;
        }
      }
      target->Edit();
      const std::vector<bool> blank = BlankFields(delta);
      for (int i = 0; i < delta.Fields().Count(); ++i) {
        TField* f = delta.Fields()[i];
        if (TField* t = target->FindField(f->FieldName()); t && !blank[size_t(i)] && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      }
      target->Post();
      applyDetails(delta);
    }
  }
}

Variant TpulLocalAppServer::AS_DataRequest(const std::string&, const Variant& Data) { return Data; }

Variant TpulLocalAppServer::AS_GetProviderNames() {
  std::vector<Variant> names;
  for (const auto& p : FProviders) names.push_back(Variant(p.Name));
  return VarArrayOf(names);
}

Variant TpulLocalAppServer::AS_GetParams(const std::string& ProviderName, Variant&) {
  return PackParams(Provider(ProviderName)->Params());
}

void TpulLocalAppServer::AS_Execute(const std::string& ProviderName, const std::string&, Variant& Params, Variant&) {
  UnpackParams(Params, Provider(ProviderName)->Params(), true);
}
