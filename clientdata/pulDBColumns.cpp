/*
 * Reads selected integer columns directly out of raw record buffers instead of going through
 * fields. State, field and offset checks all come first and answer false; after them one loop
 * fetches records by sequence number and passes the decoded values to the callback.
 */
#include "clientdata/pulDBColumns.h"

#include <cstring>

#include "clientdata/pulDBClient.h"

bool ReadIntegerColumns(TpulCustomClientDataSet& DataSet, const std::vector<TField*>& Fields,
                        const std::function<bool(int32_t, const int32_t*, uint32_t)>& Visit) {
  IDSCursor* Cursor = DataSet.DSCursor();
  // The limit of 32 fields comes from the null mask, a 32-bit word with one bit per field.
  if (!DataSet.Active() || !Cursor || DataSet.State() != dsBrowse || Fields.empty() || Fields.size() > 32) return false;
  // Records a walk would fetch first are not in the store yet.
  if (!DataSet.ProviderEOF() && DataSet.FetchOnDemand() && DataSet.PacketRecords() != 0 && !DataSet.ProviderName().empty())
    return false;
  std::vector<DSFLDDesc> Descs;
  DSProps Props{};
  if (Cursor->GetFieldDescs(Descs) != 0 || Cursor->GetCursorProps(Props) != 0 || Props.iRecBufSize <= 0) return false;
  std::vector<const DSFLDDesc*> Columns;
  for (TField* F : Fields) {
    const DSFLDDesc* D = nullptr;
    if (F && F->DataSet() == &DataSet && F->FieldKind() == fkData)
      for (const DSFLDDesc& E : Descs)
        if (E.iFieldID == F->FieldNo() && E.iFieldIDParent == 0) D = &E;
    // With these bounds the copy below stays inside the record: offset 8 in a 12-byte record
    // passes, offset 9 does not.
    if (!D || D->iFldType != int32_t(fldINT32) || D->iFldLen != 4 || D->iFldOffsInRec + 4 > uint32_t(Props.iRecBufSize) ||
        D->iNullOffsInRec >= uint32_t(Props.iRecBufSize))
      return false;
    Columns.push_back(D);
  }
  int32_t Count = 0;
  if (Cursor->GetRecordCount(Count) != 0) return false;
  std::vector<uint8_t> Rec(size_t(Props.iRecBufSize));
  std::vector<int32_t> Values(Fields.size());
  for (int32_t No = 1; No <= Count; ++No) {
    DataSet.CheckEngineResult(Cursor->GetRecordBySeqNo(uint32_t(No), Rec.data()));
    uint32_t Nulls = 0;
    for (size_t I = 0; I < Columns.size(); ++I) {
      if (Rec[Columns[I]->iNullOffsInRec] != dsIndValue) {
        // A null in the third field sets bit 2, adding 4 to the mask.
        Values[I] = 0, Nulls |= 1u << I;
        continue;
      }
      // Copied bytewise because the offset need not be aligned for an int32_t.
      std::memcpy(&Values[I], Rec.data() + Columns[I]->iFldOffsInRec, 4);
    }
    if (!Visit(No, Values.data(), Nulls)) break;
  }
  return true;
}
