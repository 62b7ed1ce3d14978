/*
 * Reads and writes blob fields as byte strings, and remembers where a dataset's cursors stand so
 * that they can be put back. A blob stream works on a copy in memory: the constructor loads the
 * field, writes change only the copy, and the destructor hands the bytes back if the modified flag
 * is set. The cursor saver walks from a dataset down through its nested ones, and restoring
 * replays the saved positions in the same order.
 */
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"

#include "engine/oxDBError.h"
#include "clientdata/pulDB.h"
#include "runtime/pulMainThread.h"

using namespace pul_dbclient;

// ---- blob access ------------------------------------------------------------------------------------

int64_t TpulCustomClientDataSet::GetBlobSize(const TField* Field) {
  std::string bytes;
  return ReadBlob(Field, bytes) ? int64_t(bytes.size()) : 0;
}

// A blob without data still counts as read when the dataset stands on a record: Bytes is empty and
// the result true. False means that there is no record to read from.
bool TpulCustomClientDataSet::ReadBlob(const TField* Field, std::string& Bytes) {
  Variant v;
  if (!Field->GetData(v)) {
    Bytes.clear();
    return Active() && RecordPresent();
  }
  Bytes = v.VarType() == varString ? v.RawAnsi() : v.AsAnsiString();
  return true;
}

// ---- blob streams -----------------------------------------------------------------------------------

TpulClientBlobStream::TpulClientBlobStream(TField* Field, TBlobStreamMode Mode) : FField(Field) {
  TDataSet* ds = Field->DataSet();
  if (!ds || !Field->IsBlob()) DatabaseError("Поле '" + Field->FieldName() + "' не является полем BLOB", Field);
  if (Mode != bmRead) {
    if (Field->ReadOnly()) DatabaseError("Поле '" + Field->DisplayLabel() + "' не может быть изменено", Field);
    const TDataSetState s = ds->State();
    if (!(s == dsEdit || s == dsInsert || s == dsSetKey || s == dsCalcFields || s == dsFilter || s == dsNewValue ||
          s == dsInternalCalc))
      DatabaseError("Набор данных (Dataset) не в режиме редактирования или вставки", ds);
  }
  // Truncating sets the modified flag, so a stream opened with bmWrite and closed without a write
  // stores an empty blob.
  if (Mode == bmWrite) {
    Truncate();
    return;
  }
  const std::string bytes = GetBlobFieldAsString(Field);
  if (!bytes.empty()) {
    // The base class's Write is named on purpose: the own one would set FModified, and a stream
    // opened only for reading would write the field back when destroyed.
    TpulMemoryStream::Write(bytes.data(), int64_t(bytes.size()));
    SetPosition(0);
  }
}

TpulClientBlobStream::~TpulClientBlobStream() {
  if (!FModified) return;
  try {
    const std::string bytes(static_cast<const char*>(Memory()), size_t(Size()));
    // While the store computes a record the blob belongs to that record: the edit is not
    // touched, nothing is marked modified and no control hears of it.
    auto* client = dynamic_cast<TpulCustomClientDataSet*>(FField->DataSet());
    if (client && client->State() == dsInternalCalc) client->StoreCalcBlob(FField, bytes);
    else SetBlobFieldAsString(FField, bytes);
  } catch (...) {
    // An exception leaving a destructor would end the program, so a failed store goes to the
    // handler and the code destroying the stream does not learn of it.
    HandleExceptionProc(std::current_exception());
  }
}

int64_t TpulClientBlobStream::Write(const void* Buffer, int64_t Count) {
  const int64_t n = TpulMemoryStream::Write(Buffer, Count);
  FModified = true;
  return n;
}

void TpulClientBlobStream::Truncate() {
  SetSize(0);
  FModified = true;
}

// ---- saved cursor positions ------------------------------------------------------------------------

TpulSaveDSCursorsObject::TpulSaveDSCursorsObject(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor, bool NestedOnly) {
  if (NestedOnly) SaveNestedCursors(DataSet);
  else SaveCursor(DataSet, Cursor ? Cursor : DataSet->DSCursor());
}

void TpulSaveDSCursorsObject::SaveCursor(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor) {
  if (!Cursor) return;
  TpulSaveDSCursorRec saved{DataSet, Cursor};
  int32_t crack = 0;
  DataSet->CheckEngineResult(Cursor->GetProp(curpropNOCURRENTRECORD, &crack));
  if (crack) {
    // The flag stays off until RestoreCursor sets it again.
    DataSet->CheckEngineResult(Cursor->SetProp(curpropNOCURRENTRECORD, 0));
    saved.CrackSet = true;
  }
  const DBResult r = Cursor->GetCurrentBookMark(saved.BookMark);
  if (r == DBERR_BOF) saved.AtBOF = true;
  else if (r == DBERR_EOF) saved.AtEOF = true;
  else DataSet->CheckEngineResult(r);
  // A master is stored ahead of its details, so Restore positions it first and the details are
  // then placed under the right record.
  FSaved.push_back(saved);
  // A cursor on a crack has no record whose details the nested cursors could show.
  if (!saved.CrackSet) SaveNestedCursors(DataSet);
}

void TpulSaveDSCursorsObject::SaveNestedCursors(TpulCustomClientDataSet* DataSet) {
  for (TDataSet* n : DataSet->NestedDataSets())
    if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n); nested && nested->DSCursor())
      SaveCursor(nested, nested->DSCursor());
}

void TpulSaveDSCursorsObject::RestoreCursor(const TpulSaveDSCursorRec& Rec) {
  DBResult r;
  if (Rec.AtBOF) r = Rec.Cursor->MoveToBOF();
  else if (Rec.AtEOF) r = Rec.Cursor->MoveToEOF();
  else r = Rec.Cursor->MoveToBookMark(Rec.BookMark);
  Rec.DataSet->CheckEngineResult(r);
  Rec.DataSet->CursorPositionChanged();
  // Set last, after the move, so the cursor ends on its crack again.
  if (Rec.CrackSet) Rec.DataSet->CheckEngineResult(Rec.Cursor->SetProp(curpropNOCURRENTRECORD, 1));
}

void TpulSaveDSCursorsObject::Restore() {
  for (const TpulSaveDSCursorRec& s : FSaved) RestoreCursor(s);
}

void TpulSaveDSCursorsObject::RestoreAndFree(std::unique_ptr<TpulSaveDSCursorsObject>& Saver) {
  // The caller's pointer is empty from here on, even if restoring raises, so a second call does
  // nothing.
  std::unique_ptr<TpulSaveDSCursorsObject> own = std::move(Saver);
  if (own) own->Restore();
}
