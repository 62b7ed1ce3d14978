#include "pulDBClient.h"
#include "pulDBClientImpl.h"

#include "oxDBError.h"

using namespace pul_dbclient;

// ---- records by sequence number ------------------------------------------------------------------

Variant TpulCustomClientDataSet::GetRecordValues(int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  std::vector<uint8_t> rec(FRecBuf.size());
  CheckEngineResult(FDSCursor->GetRecordBySeqNo(uint32_t(SeqNo), rec.data()));
  return ReadResultFields(FieldNames, rec);
}

Variant TpulCustomClientDataSet::GetRecordOldValues(int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  std::vector<uint8_t> rec(FRecBuf.size());
  TpulSaveDSCursorsObject saved(this);
  try {
    CheckEngineResult(FDSCursor->MoveToSeqNo(uint32_t(SeqNo)));
    if (FDSCursor->GetProp(curpropGETORG_RECBUF, rec.data()) != 0) CheckEngineResult(FDSCursor->GetCurrentRecord(rec.data()));
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return ReadResultFields(FieldNames, rec);
}

void TpulCustomClientDataSet::SetRecordValue(int32_t SeqNo, const std::string& FieldName, const Variant& Value) {
  CheckActive();
  if (SeqNo == RecNo() && (State() == dsEdit || State() == dsInsert))
    DatabaseError("Источник данных (DataSet) не должен быть в режиме редактирования или вставки", this);
  TField* field = FieldByName(FieldName);
  const DSFLDDesc* d = DescOf(field->FieldNo());
  if (!d || field->FieldKind() != fkData || d->iFldType == int32_t(fldTABLE))
    DatabaseError("Поле '" + FieldName + "' не может быть изменено", this);
  if (field->ReadOnly()) DatabaseError("Поле '" + field->DisplayLabel() + "' не может быть изменено", this);
  int32_t before = 0;
  CheckEngineResult(FDSCursor->GetRecordCount(before));
  if (before == 0) DatabaseError("Не могу выполнить эту операцию для пустого набора данных (dataset)", this);
  TpulSaveDSCursorsObject saved(this);
  try {
    CheckEngineResult(FDSCursor->MoveToSeqNo(uint32_t(SeqNo)));
    std::vector<uint8_t> rec(FRecBuf.size());
    CheckEngineResult(FDSCursor->GetCurrentRecord(rec.data()));
    WriteFieldValue(*d, rec.data(), Value);
    CheckEngineResult(FDSCursor->ModifyRecord(rec.data()));
    int32_t after = 0;
    CheckEngineResult(FDSCursor->GetRecordCount(after));
    if (after != before)
      DatabaseError("Данная операция не должна приводить к изменению количества записей в источнике данных (DataSet)", this);
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  if (State() == dsBrowse) Resync();
}

int32_t TpulCustomClientDataSet::GetStoreRecordCount() {
  CheckActive();
  int32_t n = 0;
  CheckEngineResult(FDSBase->GetProp(dspropRECORDSINDS, &n));
  return n;
}

Variant TpulCustomClientDataSet::GetStoreRecordValues(int32_t StoreRecNo, const std::string& FieldNames) {
  if (!FDSBase) return Variant::Null();
  union {
    int32_t No;
    TRecBuf Rec;
  } req;
  req.Rec = nullptr;
  req.No = StoreRecNo;
  if (StoreRecNo < 1 || StoreRecNo > GetStoreRecordCount()) CheckEngineResult(DBERR_RECNOTFOUND);
  CheckEngineResult(FDSBase->GetProp(dspropGETRECORDBYNUMBER, &req));
  std::vector<uint8_t> rec(req.Rec, req.Rec + FRecBuf.size());
  return ReadResultFields(FieldNames, rec);
}

void TpulCustomClientDataSet::DeleteCurrentRecord() {
  CheckActive();
  FOnRecord = -1;
  CheckEngineResult(FDSCursor->DeleteRecord());
}

void TpulCustomClientDataSet::DeleteRecordUnlogged() {
  CheckActive();
  const bool logging = LogChanges();
  SetLogChanges(false);
  try {
    DeleteCurrentRecord();
  } catch (...) {
    SetLogChanges(logging);
    throw;
  }
  SetLogChanges(logging);
  Resync();
}

void TpulCustomClientDataSet::AppendPacket(const Variant& Packet) {
  const bool wasEmpty = IsEmpty();
  AddDataPacket(Packet, true);
  if (wasEmpty && State() == dsBrowse) First();
}

void TpulCustomClientDataSet::ReplaceCurrentRecord(const Variant& Packet) {
  CheckBrowseMode();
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
  if (FDSCursor->MoveToSeqNo(uint32_t(seqNo)) != 0) FDSCursor->MoveToEOF();
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  Resync();
}

int32_t TpulCustomClientDataSet::RecNoToStoreRecNo(int32_t SeqNo) {
  if (SeqNo < 0 || !FDSCursor) return -1;
  int32_t pos = SeqNo;
  CheckEngineResult(FDSCursor->GetProp(curpropSEQNO_TO_RECPOS, &pos));
  return pos;
}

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
    req.pClientData = const_cast<TCompareStoreValues*>(&CompareMethod);
    req.pCompare = [](void* Data, const void* V1, const void* V2, uint32_t L1, uint32_t L2, int32_t Ci) -> int32_t {
      return (*static_cast<TCompareStoreValues*>(Data))(V1, V2, L1, L2, Ci != 0);
    };
  }
  CheckEngineResult(FDSBase->GetProp(dspropCOMPAREFIELDS, &req));
  return req.iResult;
}

bool TpulCustomClientDataSet::DetailsNotFetched() const {
  if (!FDSCursor || !DataSetField()) return false;
  int32_t n = 0;
  return FDSCursor->GetRecordCount(n) == DBERR_DETAILSNOTFETCHED;
}

namespace {
const char* const kClosedDataSet = "Не могу выполнить эту операцию для закрытого набора данных (dataset)";
}

bool TpulCustomClientDataSet::GetDetailsWanted() const {
  if (!FDSBase) DatabaseError(kClosedDataSet, this);
  int32_t v = 0;
  CheckEngineResult(FDSBase->GetProp(dspropDETAILSWANTED, &v));
  return v != 0;
}

void TpulCustomClientDataSet::SetDetailsWanted(bool V) {
  if (!FDSBase) DatabaseError(kClosedDataSet, this);
  CheckEngineResult(FDSBase->SetProp(dspropDETAILSWANTED, V ? 1 : 0));
}

int32_t TpulCustomClientDataSet::GetStoreRecNo() {
  const int32_t seqNo = RecNo();
  return seqNo <= 0 ? -1 : RecNoToStoreRecNo(seqNo);
}
