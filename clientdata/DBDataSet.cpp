/*
 * Drives a dataset's cursor, edit states and field access over a record source that is reached
 * through the Internal* calls. The current row sits in FBuffer, one Variant per field slot, beside
 * FOldBuffer for values before an edit and FKeyBuffer for key entry; FState decides which of them
 * a field reads and whether it can be written. Opening builds or binds the fields, numbers their
 * slots and sizes the buffers before a record is read. A move positions the source with MoveRecord
 * or a bookmark, then sets the cursor flags, fills FBuffer through LoadCurrent and tells data
 * sources and nested datasets through DataEvent. Edits change FBuffer until Post hands it to the
 * source or Cancel reloads the record.
 */
#include "clientdata/DB.h"

#include <algorithm>

#include "clientdata/DBImpl.h"
#include "runtime/pulLists.h"
#include "runtime/pulSysUtils.h"

using namespace pul_db;

// ---- the dataset -------------------------------------------------------------------------------

namespace {

const char* const kNotEditing = "Набор данных не находится в режиме редактирования или вставки";

// States in which SetFieldData accepts a value. dsBrowse is not among them, so a caller has to go
// through Edit or Insert first.
bool IsWriteState(TDataSetState S) {
  return S == dsEdit || S == dsInsert || S == dsSetKey || S == dsCalcFields || S == dsFilter ||
         S == dsNewValue || S == dsInternalCalc;
}

// Runs an operation; an error handler may ask to retry it or to abort silently.
template <typename F>
void CheckOperation(TDataSet* DataSet, const TDataSet::TDataSetErrorEvent& Handler, F&& Operation) {
  // Each pass ends in one of three ways: success returns, daFail or daAbort leaves by exception,
  // and another action runs the operation again. Errors that are not EDatabaseError pass straight
  // through without asking the handler.
  for (;;) {
    try {
      Operation();
      return;
    } catch (const EDatabaseError& e) {
      // Reset on each pass, so a missing handler, or one that leaves the action alone, lets the
      // error through even after earlier retries.
      TDataAction action = daFail;
      if (Handler) Handler(DataSet, e, action);
      // A bare throw keeps the exception's real type, which a throw of the base reference would
      // cut down.
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

// Compares a record value with a searched one the way Locate does.
bool LocateMatch(const TField* Field, const Variant& Value, const Variant& Key, TLocateOptions Options) {
  // Null equals only null here: a null key finds a null value, but not 0 or an empty text.
  const bool valueNull = IsNullValue(Value), keyNull = IsNullValue(Key.Deref());
  if (valueNull || keyNull) return valueNull && keyNull;
  const TFieldType t = Field->DataType();
  // Text fields are compared as strings whatever type the key has, so a numeric key 12 can match
  // the text "12".
  if (t == ftString || t == ftWideString || t == ftFixedChar || t == ftGuid || t == ftMemo) {
    std::string a = VarToStr(Value), b = VarToStr(Key);
    if (Options & loCaseInsensitive) a = LowerName(a), b = LowerName(b);
    // With loPartialKey the key has to be the start of the value: key "Iv" matches "Ivanov", while
    // key "Ivanov" does not match "Iv". An empty key matches every text that is not null.
    if (Options & loPartialKey) return a.compare(0, b.size(), b) == 0;
    return a == b;
  }
  try {
    // Values that cannot be compared count as a mismatch, so one bad key type ends in "not found"
    // instead of breaking off the scan.
    return VarCompareValue(Value, Key.Deref()) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}

}  // namespace

TDataSet::TDataSet() { FFields.FDataSet = this; }

TDataSet::~TDataSet() {
  // Listeners may remove themselves (or others) while being told.
  while (!FDestroyListeners.empty()) {
    // The entry is moved out and popped before the call, so the loop holds no reference into the
    // list while the listener changes it.
    auto listener = std::move(FDestroyListeners.back());
    FDestroyListeners.pop_back();
    if (listener.second) listener.second(this);
  }
  // Walks a copy, because detaching a source can change the list being walked. The nested datasets
  // below are handled the same way.
  for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->SetDataSet(nullptr);
  for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
    if (n->FDataSetField && n->FDataSetField->DataSet() == this) n->SetDataSetField(nullptr);
  // Leaves the parent's list of nested datasets too; otherwise the parent would keep a pointer to
  // a destroyed object.
  if (FDataSetField) SetDataSetField(nullptr);
}

// Ordinary fields are searched before aggregate ones. AddField checks new names with this method,
// so a name is unique across both lists.
TField* TDataSet::FindField(const std::string& Name) const {
  if (TField* f = FFields.FindField(Name)) return f;
  return FAggFields.FindField(Name);
}

TField* TDataSet::FieldByName(const std::string& Name) const {
  if (TField* f = FindField(Name)) return f;
  return FFields.FieldByName(Name);  // raises the not-found error
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(pul_db::kClosedDataSet, this);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Не могу выполнить эту операцию для открытого набора данных (dataset)", this);
}

// A real change of state clears FModified and notifies the linked objects; setting the current
// state again does neither.
void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  DataEvent(deUpdateState, 0);
}

// Switches the state silently: no event is sent and FModified survives. The caller keeps the
// returned state and hands it to RestoreState, also when an exception passes through.
TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  const TDataSetState old = FState;
  FState = Value;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) { FState = Value; }

// Takes ownership of the field; the returned pointer stays valid only as long as the field remains
// in the list. A null field is ignored, while an empty or duplicate name raises an error.
TField* TDataSet::AddField(std::unique_ptr<TField> Field) {
  if (!Field) return nullptr;
  if (Field->FieldName().empty()) DatabaseError("Отсутствует имя поля", this);
  if (FindField(Field->FieldName()))
    DatabaseError(Fmt1("Поле с именем '%s' уже существует", Field->FieldName()), this);
  TField* f = Field.get();
  f->FDataSet = this;
  // Aggregate fields live in a list of their own and get no buffer slot, since GetFieldData asks
  // GetAggregateValue for them.
  if (f->FieldKind() == fkAggregate) {
    FAggFields.FItems.push_back(std::move(Field));
    AggregateFieldChanged(f);
    return f;
  }
  FFields.FItems.push_back(std::move(Field));
  UpdateCalcFieldsFlag();
  // On an open dataset the new field takes the last slot and existing slots keep their numbers:
  // with 4 fields present it gets slot 4 and the buffers grow to 5. The slots are filled with Null
  // because an empty Variant would mean "not loaded yet" to GetFieldData.
  if (Active()) {
    f->SetBufferSlot(int(FFields.FItems.size()) - 1);
    FBuffer.resize(FFields.FItems.size(), Variant::Null());
    FOldBuffer.resize(FFields.FItems.size(), Variant::Null());
    FKeyBuffer.resize(FFields.FItems.size(), Variant::Null());
  }
  return f;
}

std::unique_ptr<TField> TDataSet::CreateFieldForDef(const TFieldDef& Def) {
  return CreateFieldOfType(Def.DataType(), Def.Size());
}

TField* TDataSet::CreateField(const TFieldDef& Def) {
  std::unique_ptr<TField> f = CreateFieldForDef(Def);
  if (!f) DatabaseError(Fmt2("Поле '%s' имеет неподдерживаемый тип %s", Def.Name(), FieldTypeName(Def.DataType())), this);
  // The name has to be set before AddField, which rejects fields without one.
  f->SetFieldName(Def.Name());
  f->SetFieldNo(Def.FieldNo());
  f->SetRequired(Def.Required());
  f->SetReadOnly((Def.Attributes() & faReadonly) != 0);
  f->SetVisible((Def.Attributes() & faHiddenCol) == 0);
  // Zero flags in the definition stand for the default: the field takes part in both updates and
  // where clauses.
  f->SetProviderFlags(Def.ProviderFlags() ? Def.ProviderFlags() : TProviderFlags(pfInUpdate | pfInWhere));
  if (Def.InternalCalcField()) f->SetFieldKind(fkInternalCalc);
  if (auto* bcd = dynamic_cast<TBCDField*>(f.get()); bcd && Def.Precision()) bcd->SetPrecision(Def.Precision());
  return AddField(std::move(f));
}

void TDataSet::CreateFields() {
  for (int i = 0; i < FFieldDefs.Count(); ++i) CreateField(FFieldDefs[i]);
}

// Covers a dataset whose own fields are all of other kinds, such as a single calculated one: the
// data columns are then added from the definitions. One existing data field is enough to turn this
// off. The additions are remembered in FAddedDataFields so that CloseCursor can take out exactly
// these.
void TDataSet::AddDefaultDataFields() {
  if (FFields.Count() == 0 || !FAddedDataFields.empty()) return;
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkData) return;
  for (int i = 0; i < FFieldDefs.Count(); ++i) {
    const TFieldDef& def = FFieldDefs[i];
    // A name already taken by an existing field is skipped, as AddField would raise on the
    // duplicate.
    if (def.InternalCalcField() || FFields.FindField(def.Name())) continue;
    FAddedDataFields.push_back(CreateField(def));
  }
}

void TDataSet::OpenCursor() {
  // Runs first because the field definitions are read right after it, both to create fields and to
  // bind existing ones.
  InternalOpen();
  AddDefaultDataFields();
  if (FFields.Count() == 0) {
    // Remembers that the fields were made by this open, so CloseCursor drops them all.
    FDefaultFields = true;
    CreateFields();
  } else {
    FDefaultFields = false;
    // Persistent fields find their columns by name.
    for (const auto& f : FFields.FItems) {
      if (f->FieldKind() != fkData) continue;
      const TFieldDef* def = FFieldDefs.Find(f->FieldName());
      if (!def) DatabaseError(Fmt1("Поле '%s' не найдено", f->FieldName()), this);
      f->SetFieldNo(def->FieldNo());
    }
  }
  // A slot is the field's position in FFields. Every field needs its slot before the first record
  // is loaded, because CalculateFields indexes FBuffer with it unchecked.
  for (size_t i = 0; i < FFields.FItems.size(); ++i) FFields.FItems[i]->SetBufferSlot(int(i));
  UpdateCalcFieldsFlag();
  FBuffer.assign(FFields.FItems.size(), Variant::Null());
  FOldBuffer = FBuffer;
  AllocKeyBuffers();
}

// Finds details through the data sources: each link that is a master link with a detail dataset
// contributes one entry. The list passed in is emptied first.
void TDataSet::GetDetailDataSets(std::vector<TDataSet*>& List) const {
  List.clear();
  for (const TDataSource* source : FDataSources)
    for (TDataLink* link : source->DataLinks())
      if (auto* master = dynamic_cast<TMasterDataLink*>(link); master && master->DetailDataSet())
        List.push_back(master->DetailDataSet());
}

void TDataSet::AllocKeyBuffers() { FKeyBuffer.assign(FFields.FItems.size(), Variant::Null()); }

// Undoes OpenCursor: fields created by opening are destroyed, while persistent ones stay for the
// next open. Pointers to the destroyed fields are dangling afterwards.
void TDataSet::CloseCursor() {
  InternalClose();
  if (FDefaultFields) {
    // Nested datasets keep pointers to their dataset fields: unbind them first.
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets)) n->SetDataSetField(nullptr);
    FFields.FItems.clear();
    FDefaultFields = false;
  } else if (!FAddedDataFields.empty()) {
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
      if (n->FDataSetField && std::find(FAddedDataFields.begin(), FAddedDataFields.end(), n->FDataSetField) != FAddedDataFields.end())
        n->SetDataSetField(nullptr);
    std::erase_if(FFields.FItems, [&](const std::unique_ptr<TField>& f) {
      return std::find(FAddedDataFields.begin(), FAddedDataFields.end(), f.get()) != FAddedDataFields.end();
    });
  }
  // Emptied only after the erase above, whose predicate still searches this list.
  FAddedDataFields.clear();
  FFieldDefs.SetUpdated(false);
  ClearBuffers();
  // A closed dataset reports both ends at once, as an empty one does.
  FBof = FEof = true;
  FRecordPresent = false;
}

// Opens or closes the dataset; asking for the state it already has does nothing and fires no
// events.
void TDataSet::SetActive(bool V) {
  if (V == Active()) return;
  if (V) {
    if (FState == dsOpening)
      DatabaseError("Обнаружена повторная попытка открыть источник данных (DataSet), открытие которого еще не было завершено", this);
    DoBeforeOpen();
    // Marks an open in progress, which the check above refuses to start a second time.
    FState = dsOpening;
    try {
      OpenCursor();
    } catch (...) {
      // A failed open ends inactive, with whatever OpenCursor had already created removed. Errors
      // from that cleanup are swallowed so that the caller gets the one that made the open fail.
      FState = dsInactive;
      try {
        CloseCursor();
      } catch (...) {
      }
      throw;
    }
    FState = dsInactive;
    // Announced once fields and buffers exist, so listeners can already look at the fields.
    SetState(dsBrowse);
    // InternalFirst stands before the first record, so it takes the gmNext step to reach it. An
    // empty source makes MoveRecord fail, and the dataset opens with both end flags set.
    InternalFirst();
    ShowPositionedRecord(MoveRecord(gmNext), true);
    DoAfterOpen();
    DoAfterScroll();
  } else {
    DoBeforeClose();
    // Listeners hear of the closing while the fields still exist; CloseCursor may destroy them
    // right after.
    SetState(dsInactive);
    CloseCursor();
    DataEvent(deDataSetChange, 0);
    DoAfterClose();
  }
}

// Reloads the source and tries to return to the same record. If that record is gone, or there was
// none, the cursor goes to the first one.
void TDataSet::Refresh() {
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  // Taken after CheckBrowseMode, since a dataset in insert state has no bookmark to give.
  const TBookmark bm = GetBookmark();
  InternalRefresh();
  if (!bm.empty() && InternalGotoBookmark(bm) && InternalGetRecord(gmCurrent) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    InternalFirst();
    if (MoveRecord(gmNext)) SetCursorFlags(true, false, true), LoadCurrent();
    else SetCursorFlags(true, true, false), ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterRefresh();
}

// Ends a pending edit before the cursor is used for something else: changed records are posted,
// untouched ones cancelled. Post can raise, and then the caller's move does not take place.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (FState == dsEdit || FState == dsInsert) {
    // Linked controls may still hold typed text. They must deliver it before FModified is tested,
    // or a last change would be cancelled instead of posted.
    DataEvent(deUpdateRecord, 0);
    if (FModified) Post();
    else Cancel();
  } else if (FState == dsSetKey) {
    SetState(dsBrowse);
  }
}

void TDataSet::ClearBuffers() { std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null()); }

void TDataSet::LoadCurrent() {
  // Data slots are written by the source; calculated ones are reset by CalculateFields.
  InternalReadRecord(FBuffer);
  CalculateFields();
}

// Asks OnFilterRecord about the record in FBuffer; without a handler every record passes. The
// dsFilter state lets fields read FBuffer even when FRecordPresent is false, as during opening,
// where dsBrowse would give nulls.
bool TDataSet::FilterRecord() {
  bool accept = true;
  const TDataSetState save = SetTempState(dsFilter);
  try {
    if (OnFilterRecord) OnFilterRecord(this, accept);
  } catch (...) {
    RestoreState(save);
    throw;
  }
  RestoreState(save);
  return accept;
}

// Steps the source until a record passes the filter and returns false when there is none. It does
// not set the cursor flags.
bool TDataSet::MoveRecord(TGetMode Mode) {
  // A failing move leaves the source where it was; only skipping filtered records needs
  // the way back.
  const bool filtering = IsFiltering();
  const TBookmark start = filtering && FRecordPresent ? InternalGetBookmark() : TBookmark();
  for (;;) {
    if (InternalGetRecord(Mode) != grOK) {
      // Say only record 2 of 5 passes and the cursor stands on it: gmNext tries 3, 4 and 5, runs
      // out, and the source is put back on 2.
      if (!start.empty()) InternalGotoBookmark(start);
      return false;
    }
    if (!IsFiltering()) return true;
    // FBuffer serves as the working space for the candidate, because the filter handler reads its
    // fields from there.
    std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
    InternalReadRecord(FBuffer);
    CalculateFields();
    if (FilterRecord()) return true;
    // gmCurrent does not advance, so trying again would test the same rejected record forever.
    if (Mode == gmCurrent) return false;
  }
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalFirst();
  // FBof is set because the cursor arrived from the start, although a record is present. Only an
  // empty result sets both flags and clears the buffer.
  if (MoveRecord(gmNext)) SetCursorFlags(true, false, true), LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  InternalLast();
  if (MoveRecord(gmPrior)) SetCursorFlags(false, true, true), LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Moves by up to Distance records and returns the signed number really moved. On record 3 of 5,
// MoveBy(4) reaches 5, fails on the next step, sets FEof and returns 2.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  if (Distance == 0 || !FRecordPresent) {
    // With no record there is nothing to move over, but the flag for the wanted direction is still
    // set, so loops that wait for it end.
    if (Distance > 0) FEof = true;
    if (Distance < 0) FBof = true;
    return 0;
  }
  if ((Distance > 0 && FEof) || (Distance < 0 && FBof)) return 0;
  DoBeforeScroll();
  int moved = 0;
  if (Distance > 0) {
    // Heading forward gives up the claim to be at the start, even if the step then fails; the
    // backward branch does the same with FEof.
    FBof = false;
    while (moved < Distance) {
      if (!MoveRecord(gmNext)) {
        FEof = true;
        break;
      }
      ++moved;
    }
  } else {
    FEof = false;
    while (moved > Distance) {
      if (!MoveRecord(gmPrior)) {
        FBof = true;
        break;
      }
      --moved;
    }
  }
  if (moved != 0) {
    // Loaded once, at the final position, rather than for each record stepped over.
    LoadCurrent();
    DataEvent(deDataSetScroll, moved);
  } else {
    DataEvent(deDataSetChange, 0);
  }
  DoAfterScroll();
  return moved;
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  if (!IsFiltering()) return InternalRecordCount();
  // Filtered by an event: count the records that pass.
  auto* self = const_cast<TDataSet*>(this);
  // Counting walks the real cursor, so position and buffer are saved here and put back below. With
  // a filter each call costs a full pass over the records.
  const TBookmark bm = self->FRecordPresent ? self->InternalGetBookmark() : TBookmark();
  // Slots not loaded yet have to be filled while the source still stands on this record; later
  // they would be read from another one.
  MaterializeBuffer();
  const std::vector<Variant> buffer = FBuffer;
  int n = 0;
  self->InternalFirst();
  while (self->MoveRecord(gmNext)) ++n;
  if (!bm.empty()) self->InternalGotoBookmark(bm);
  self->FBuffer = buffer;
  return n;
}

// Gives a position counted from 1, and 0 when closed, without a record or while inserting.
int TDataSet::RecNo() const {
  if (!Active() || !FRecordPresent || FState == dsInsert) return 0;
  if (!IsFiltering()) return InternalRecNo();
  auto* self = const_cast<TDataSet*>(this);
  const TBookmark bm = self->InternalGetBookmark();
  MaterializeBuffer();
  const std::vector<Variant> buffer = FBuffer;
  // Starts at 1 for the current record and adds those before it that pass: two such records give
  // 3.
  int n = 1;
  while (self->MoveRecord(gmPrior)) ++n;
  self->InternalGotoBookmark(bm);
  self->FBuffer = buffer;
  return n;
}

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  // Numbers below 1 are ignored, though a pending edit has already been posted or cancelled by
  // then.
  if (Value < 1) return;
  if (!IsFiltering()) {
    DoBeforeScroll();
    InternalSetRecNo(Value);
    if (InternalGetRecord(gmCurrent) == grOK) SetCursorFlags(false, false, true), LoadCurrent();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
    return;
  }
  // Under a filter the number counts passing records, so the source's own numbering is no use. For
  // 4 this goes to the first and three further; a number beyond the end stops on the last passing
  // record.
  First();
  MoveBy(Value - 1);
}

// Shows the current record again after the source may have changed. If it is gone or no longer
// passes the filter, the next one is taken, then the previous one, and failing both the dataset
// shows as empty.
void TDataSet::Resync() {
  if (!Active()) return;
  if (FRecordPresent && MoveRecord(gmCurrent)) {
    LoadCurrent();
    DataEvent(deDataSetChange, 0);
  } else {
    ShowPositionedRecord(MoveRecord(gmNext) || MoveRecord(gmPrior));
  }
}

void TDataSet::ShowPositionedRecord(bool Found, bool Bof) {
  if (Found) {
    SetCursorFlags(Bof, false, true);
    LoadCurrent();
  } else {
    SetCursorFlags(true, true, false);
    ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
}

// An empty bookmark means there is no place to return to. That includes insert state, where the
// new record is not in the source yet.
TBookmark TDataSet::GetBookmark() const {
  if (!Active() || !FRecordPresent || FState == dsInsert) return {};
  return InternalGetBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  if (!InternalGotoBookmark(Bookmark) || InternalGetRecord(gmCurrent) != grOK) {
    // Stay where we were.
    if (FRecordPresent) MoveRecord(gmCurrent);
    DatabaseError("Запись не найдена", this);
  }
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Tests the bookmark by really going there and then returning. No events are sent and the cursor
// flags stay as they are.
bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const {
  if (!Active() || Bookmark.empty()) return false;
  auto* self = const_cast<TDataSet*>(this);
  const TBookmark here = self->FRecordPresent ? self->InternalGetBookmark() : TBookmark();
  const bool ok = self->InternalGotoBookmark(Bookmark) && self->InternalGetRecord(gmCurrent) == grOK;
  if (!here.empty()) self->InternalGotoBookmark(here);
  return ok;
}

// An empty bookmark sorts before any other, and two empty ones are equal.
int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  if (A.empty() || B.empty()) return A.empty() ? (B.empty() ? 0 : -1) : 1;
  return A < B ? -1 : (A > B ? 1 : 0);
}

void TDataSet::InternalInitRecord(std::vector<Variant>& Buffer) {
  // Null rather than an empty Variant, so that reading a field of the new record does not load a
  // value from the source.
  std::fill(Buffer.begin(), Buffer.end(), Variant::Null());
}

// Reads the snapshot that Edit or DoInsert took. A field without a slot in it gives Null.
Variant TDataSet::InternalOldValue(const TField* Field) const {
  const int slot = Field->BufferSlot();
  if (slot < 0 || size_t(slot) >= FOldBuffer.size()) return Variant::Null();
  return FOldBuffer[size_t(slot)];
}

void TDataSet::InternalHandleException() {}

void TDataSet::Edit() {
  if (FState == dsEdit || FState == dsInsert) return;
  CheckActive();
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  // Editing with no record present turns into an insert.
  if (!FRecordPresent) {
    Insert();
    return;
  }
  CheckBrowseMode();
  DoBeforeEdit();
  // If the source refuses and the handler does not ask for a retry, the exception leaves here with
  // the state still unchanged.
  CheckOperation(this, OnEditError, [&] { InternalEdit(); });
  // Every data slot is loaded before the copy; otherwise the old values would have gaps that could
  // not be told from values never read.
  MaterializeBuffer();
  FOldBuffer = FBuffer;
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  if (AfterEdit) AfterEdit(this);
}

// Shared path of Insert and Append. They differ only in FAppending, which is kept until Post
// passes it to InternalPost.
void TDataSet::DoInsert(bool Append) {
  CheckActive();
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
  FAppending = Append;
  InternalInsert();
  InternalInitRecord(FBuffer);
  FOldBuffer = FBuffer;
  // Has to precede the new-record handler, which could not assign defaults to fields in browse
  // state.
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // A failing new-record handler leaves no half-made record behind.
    InternalCancel();
    SetState(dsBrowse);
    Resync();
    throw;
  }
  // Defaults filled in by OnNewRecord do not count as changes. A new record that is left untouched
  // is therefore cancelled by CheckBrowseMode, not posted.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Insert() { DoInsert(false); }
void TDataSet::Append() { DoInsert(true); }

void TDataSet::DoOnNewRecord() {
  if (OnNewRecord) OnNewRecord(this);
}

// Stops at the first required data field that is null, moving the focus there before the error is
// raised. Read-only fields are exempt, since SetFieldData would refuse a value for them.
void TDataSet::CheckRequiredFields() {
  for (const auto& f : FFields.FItems)
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseError(Fmt1("Поле '%s' должно иметь значение", f->DisplayLabel()), this);
    }
}

void TDataSet::Post() {
  CheckActive();
  // Sent before the state is looked at, so that linked controls can hand over their last input in
  // time for the checks below.
  DataEvent(deUpdateRecord, 0);
  if (FState != dsEdit && FState != dsInsert) {
    // Key entry ends here without writing anything to the source.
    if (FState == dsSetKey) SetState(dsBrowse);
    return;
  }
  DataEvent(deCheckBrowseMode, 0);
  DoBeforePost();
  CheckRequiredFields();
  // Noted down now, because the state goes back to dsBrowse after the write.
  const bool inserting = FState == dsInsert;
  // On failure the state and FBuffer are kept, so the input can be corrected and posted again.
  CheckOperation(this, OnPostError, [&] { InternalPost(FBuffer, inserting, FAppending); });
  FAppending = false;
  SetState(dsBrowse);
  // Reads the record back from the source, so values it set or changed while storing show up.
  // Resync takes over if it cannot be read.
  if (InternalGetRecord(gmCurrent) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    Resync();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterPost();
}

// Drops the edit and shows the stored record again. Outside edit, insert and key entry it does
// nothing.
void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert && FState != dsSetKey) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeCancel) BeforeCancel(this);
  const bool wasInsert = FState == dsInsert;
  InternalCancel();
  FAppending = false;
  SetState(dsBrowse);
  // DoInsert leaves FRecordPresent alone, so it still tells whether there was a record before the
  // insert. If so, that record is reloaded; if not, the buffer is cleared.
  if (FRecordPresent && InternalGetRecord(gmCurrent) == grOK) LoadCurrent();
  else if (!FRecordPresent) ClearBuffers();
  else Resync();
  DataEvent(deDataSetChange, 0);
  if (AfterCancel) AfterCancel(this);
  if (wasInsert) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // A record being inserted is not in the source yet, so deleting it means cancelling.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (!FRecordPresent) DatabaseError("Невозможно выполнить операцию над пустым набором данных", this);
  if (!CanModify()) DatabaseError("Невозможно изменить набор данных только для чтения", this);
  DataEvent(deCheckBrowseMode, 0);
  DoBeforeDelete();
  DoBeforeScroll();
  CheckOperation(this, OnDeleteError, [&] { InternalDelete(); });
  SetState(dsBrowse);
  // The source stands on the record after the deleted one, or the one before it.
  bool found = InternalGetRecord(gmCurrent) == grOK && (!IsFiltering() || MoveRecord(gmCurrent));
  // Tried when the source's position gives no usable record, for example because the filter
  // rejects it.
  if (!found) found = MoveRecord(gmNext);
  if (found) {
    SetCursorFlags(false, false, true);
  } else if (MoveRecord(gmPrior)) {
    // Stepping back became necessary because nothing follows, hence FEof is set along with the
    // record.
    SetCursorFlags(false, true, true);
    found = true;
  }
  if (found) LoadCurrent();
  else SetCursorFlags(true, true, false), ClearBuffers();
  DataEvent(deDataSetChange, 0);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::ClearFields() {
  if (FState != dsEdit && FState != dsInsert) DatabaseError(kNotEditing, this);
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkData && !f->ReadOnly()) f->Clear();
}

// Assigns by position, entering edit state if needed. An empty Variant leaves its field alone
// while Null clears it: values 5, empty, "x" set fields 0 and 2. Surplus values are ignored.
void TDataSet::SetFields(const std::vector<Variant>& Values) {
  if (FState != dsEdit && FState != dsInsert) Edit();
  for (size_t i = 0; i < Values.size() && i < FFields.FItems.size(); ++i)
    if (!Values[i].IsEmpty()) FFields.FItems[i]->SetAsVariant(Values[i]);
}

// Which buffer a field reads in the current state.
const std::vector<Variant>* TDataSet::BufferForRead() const {
  // A null result means there is no record to read, and GetFieldData then reports a null value.
  // States not listed, such as editing, filtering and calculating, read FBuffer even if no record
  // is present.
  switch (FState) {
    case dsInactive: case dsOpening: return nullptr;
    case dsSetKey: return &FKeyBuffer;
    case dsOldValue: return &FOldBuffer;
    case dsBrowse: case dsBlockRead: return FRecordPresent ? &FBuffer : nullptr;
    default: return &FBuffer;
  }
}

// Returns false for a null value, with Value set to Null.
bool TDataSet::GetFieldData(const TField* Field, Variant& Value) const {
  if (Field->FieldKind() == fkAggregate) {
    Value = Active() ? GetAggregateValue(Field) : Variant::Null();
    return !IsNullValue(Value);
  }
  const std::vector<Variant>* buffer = BufferForRead();
  const int slot = Field->BufferSlot();
  if (FState == dsOldValue && Field->FieldKind() == fkData) {
    if (!FRecordPresent && !(FState == dsInsert)) {
      Value = Variant::Null();
      return false;
    }
    Value = InternalOldValue(Field);
    return !IsNullValue(Value);
  }
  if (!buffer || slot < 0 || size_t(slot) >= buffer->size()) {
    Value = Variant::Null();
    return false;
  }
  // An empty Variant marks a slot the source has not filled yet, so the value is fetched at its
  // first read. If the source has none, the slot becomes Null and is not asked for again.
  if (buffer == &FBuffer && FBuffer[size_t(slot)].IsEmpty() && Field->FieldKind() == fkData) {
    InternalLoadField(Field, FBuffer[size_t(slot)]);
    if (FBuffer[size_t(slot)].IsEmpty()) FBuffer[size_t(slot)] = Variant::Null();
  }
  Value = (*buffer)[size_t(slot)];
  return !IsNullValue(Value);
}

// Loads all data slots still pending. It has to run before the source moves or FBuffer is copied,
// because a late load takes the value from wherever the source then stands.
void TDataSet::MaterializeBuffer() const {
  for (const auto& f : FFields.FItems) {
    const int slot = f->BufferSlot();
    if (f->FieldKind() != fkData || slot < 0 || size_t(slot) >= FBuffer.size() || !FBuffer[size_t(slot)].IsEmpty()) continue;
    InternalLoadField(f.get(), FBuffer[size_t(slot)]);
    if (FBuffer[size_t(slot)].IsEmpty()) FBuffer[size_t(slot)] = Variant::Null();
  }
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value) {
  if (!IsWriteState(FState)) DatabaseError(kNotEditing, this);
  // While calculating, only calculated and lookup fields can be written, so a handler cannot alter
  // stored data.
  if (FState == dsCalcFields && !(Field->Calculated() || Field->Lookup()))
    DatabaseError(Fmt1("Поле '%s' не может быть изменено", Field->FieldName()), this);
  // Read-only data fields are blocked in edit and insert only; key entry can still give them a
  // value to search for.
  if ((FState == dsEdit || FState == dsInsert) && Field->FieldKind() == fkData && Field->ReadOnly())
    DatabaseError(Fmt1("Поле '%s' не может быть изменено", Field->DisplayLabel()), this);
  const int slot = Field->BufferSlot();
  std::vector<Variant>& buffer = FState == dsSetKey ? FKeyBuffer : FBuffer;
  if (slot < 0 || size_t(slot) >= buffer.size()) DatabaseError(pul_db::kClosedDataSet, this);
  if (FState == dsEdit || FState == dsInsert) {
    // Validation sees the new value in the buffer; a rejection puts the old one back.
    Variant old = buffer[size_t(slot)];
    buffer[size_t(slot)] = Value;
    try {
      Field->Validate(Value);
    } catch (...) {
      buffer[size_t(slot)] = old;
      throw;
    }
    FModified = true;
    // Calculated fields are refreshed before OnChange and the change event, so both see values
    // that match the new input. An error from OnChange does not undo the assignment.
    if (Field->FieldKind() == fkData && FAutoCalcFields) CalculateFields();
    if (Field->OnChange) Field->OnChange(Field);
    DataEvent(deFieldChange, reinterpret_cast<intptr_t>(Field));
    return;
  }
  // Key entry, calculation and the other writable states store the value without validation,
  // events or a change mark.
  buffer[size_t(slot)] = Value;
}

// Keeps the flag that lets CalculateFields return at once when there is nothing to calculate. It
// has to be renewed when the field list grows.
void TDataSet::UpdateCalcFieldsFlag() {
  FHasCalcFields = false;
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup || f->FieldKind() == fkInternalCalc)
      FHasCalcFields = true;
}

// Takes the key values from the current record and finds the result in the lookup dataset. It
// writes straight to FBuffer, so no validation or change event takes place.
void TDataSet::ComputeLookupField(TField* Field) {
  TDataSet* lookup = Field->LookupDataSet();
  if (!lookup || !lookup->Active() || Field->KeyFields().empty()) return;
  const Variant keys = FieldValues(Field->KeyFields());
  const Variant result = Field->LookupCache() ? Field->LookupListValueOfKey(keys)
                                             : lookup->Lookup(Field->LookupKeyFields(), keys, Field->LookupResultField());
  const int slot = Field->BufferSlot();
  if (slot >= 0 && size_t(slot) < FBuffer.size()) FBuffer[size_t(slot)] = result;
}

void TDataSet::CalculateLookupFields() {
  for (const auto& f : FFields.FItems)
    if (f->FieldKind() == fkLookup) ComputeLookupField(f.get());
}

Variant TField::LookupListValueOfKey(const Variant& Key) {
  // Known keys are answered by a linear search through the list, without touching the lookup
  // dataset.
  for (const auto& [k, v] : FLookupList)
    if (CompareVariants(&k, &Key, nullptr) == 0) return v;
  Variant value = Variant::Null();
  if (FLookupDataSet && FLookupDataSet->Active())
    value = FLookupDataSet->Lookup(FLookupKeyFields, Key, FLookupResultField);
  // A key that was not found is stored too, with Null, so asking for it again costs no second
  // search.
  FLookupList.emplace_back(Key, value);
  return value;
}

void TDataSet::CalculateFields() {
  // FCalculating stops recursion: a handler that causes another calculation would otherwise run
  // inside itself.
  if (FCalculating || !FHasCalcFields) return;
  FCalculating = true;
  const TDataSetState save = SetTempState(dsCalcFields);
  try {
    // Cleared first, so that a field the handler does not set shows Null instead of the previous
    // record's value.
    for (const auto& f : FFields.FItems)
      if (f->FieldKind() == fkCalculated) FBuffer[size_t(f->BufferSlot())] = Variant::Null();
    // Lookups come before the handler, which can then use their results.
    CalculateLookupFields();
    if (OnCalcFields) OnCalcFields(this);
  } catch (...) {
    RestoreState(save);
    FCalculating = false;
    throw;
  }
  RestoreState(save);
  FCalculating = false;
}

// One name gives the plain value, while several separated by semicolons give an array in the same
// order. Locate accepts that form as its key values.
Variant TDataSet::FieldValues(const std::string& Names) const {
  if (Names.find(';') == std::string::npos) return FieldByName(Names)->AsVariant();
  std::vector<TField*> fields;
  GetFieldList(fields, Names);
  std::vector<Variant> values;
  values.reserve(fields.size());
  for (TField* f : fields) values.push_back(f->ListValue());
  return VarArrayOf(values);
}

// Counterpart of FieldValues. Fields are assigned one after another, so an error at the third
// leaves the first two changed.
void TDataSet::SetFieldValues(const std::string& Names, const Variant& Values) {
  if (Names.find(';') == std::string::npos) {
    FieldByName(Names)->SetAsVariant(Values);
    return;
  }
  std::vector<TField*> fields;
  GetFieldList(fields, Names);
  const Variant& v = Values.Deref();
  if (!v.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
  // Counts from the array's own lower bound: in an array starting at 1, the first field gets
  // element 1.
  const int32_t low = VarArrayLowBound(v, 1);
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(v.GetElement(low + int32_t(i)));
}

// The order of names is kept, and an unknown name raises an error.
void TDataSet::GetFieldList(std::vector<TField*>& List, const std::string& FieldNames) const {
  List.clear();
  for (const auto& name : SplitFieldNames(FieldNames)) List.push_back(FieldByName(name));
}

// Scans from the first record to the first match and makes it current. Without a match it returns
// false, leaving the position and buffer as before and sending no scroll events.
bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  if (fields.empty()) DatabaseError("Отсутствует имя поля", this);
  std::vector<Variant> keys;
  if (fields.size() == 1) {
    // A single key may come bare or wrapped in an array, whose first element is then used.
    keys.push_back(KeyValues.Deref().IsArray() ? KeyValues.Deref().GetElement(VarArrayLowBound(KeyValues.Deref(), 1)) : KeyValues);
  } else {
    const Variant& v = KeyValues.Deref();
    if (!v.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
    for (size_t i = 0; i < fields.size(); ++i) keys.push_back(v.GetElement(VarArrayLowBound(v, 1) + int32_t(i)));
  }
  const TBookmark start = FRecordPresent ? InternalGetBookmark() : TBookmark();
  MaterializeBuffer();
  const std::vector<Variant> saved = FBuffer;
  InternalFirst();
  bool found = false;
  while (!found && MoveRecord(gmNext)) {
    std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
    InternalReadRecord(FBuffer);
    // LocateMatch is given the slots directly, not through GetFieldData, so pending ones have to
    // be loaded here.
    MaterializeBuffer();
    // Makes calculated and lookup fields usable as search keys.
    CalculateFields();
    found = true;
    for (size_t i = 0; i < fields.size() && found; ++i)
      found = LocateMatch(fields[i], FBuffer[size_t(fields[i]->BufferSlot())], keys[i], Options);
  }
  if (!found) {
    if (!start.empty()) InternalGotoBookmark(start);
    FBuffer = saved;
    return false;
  }
  // The match is remembered and the old record put back first, so that the before-scroll handler
  // still sees the record being left.
  const TBookmark target = InternalGetBookmark();
  FBuffer = saved;
  if (!start.empty()) InternalGotoBookmark(start);
  DoBeforeScroll();
  InternalGotoBookmark(target);
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

// Returns values from the first matching record without moving the cursor for the user: a pending
// edit stays open and no scroll events are sent. No match gives Null.
Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, KeyFields);
  std::vector<Variant> keys;
  const Variant& kv = KeyValues.Deref();
  if (fields.size() == 1) keys.push_back(kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv);
  else {
    if (!kv.IsArray()) DatabaseError("Для нескольких полей нужен массив значений", this);
    for (size_t i = 0; i < fields.size(); ++i) keys.push_back(kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i)));
  }
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  // Reads without moving: the position and the buffer come back afterwards.
  const TBookmark start = FRecordPresent ? InternalGetBookmark() : TBookmark();
  MaterializeBuffer();
  const std::vector<Variant> saved = FBuffer;
  // Fields have to read the scanned record from FBuffer even if the dataset was in another state,
  // such as key entry. BufferForRead allows that in browse state only with a record present, hence
  // the flag set below.
  const TDataSetState state = SetTempState(dsBrowse);
  const bool present = FRecordPresent;
  FRecordPresent = true;
  Variant result = Variant::Null();
  try {
    InternalFirst();
    while (MoveRecord(gmNext)) {
      std::fill(FBuffer.begin(), FBuffer.end(), Variant::Null());
      InternalReadRecord(FBuffer);
      MaterializeBuffer();
      CalculateFields();
      bool match = true;
      for (size_t i = 0; i < fields.size() && match; ++i)
        match = LocateMatch(fields[i], FBuffer[size_t(fields[i]->BufferSlot())], keys[i], 0);
      if (!match) continue;
      // One result field gives its plain value, several give an array.
      if (results.size() == 1) {
        result = results[0]->AsVariant();
      } else {
        std::vector<Variant> values;
        for (TField* r : results) values.push_back(r->AsVariant());
        result = VarArrayOf(values);
      }
      break;
    }
  } catch (...) {
    // Position, buffer, flag and state are put back on an error as well, or the dataset would be
    // left standing on the scanned record.
    FRecordPresent = present;
    if (!start.empty()) InternalGotoBookmark(start);
    FBuffer = saved;
    RestoreState(state);
    throw;
  }
  FRecordPresent = present;
  if (!start.empty()) InternalGotoBookmark(start);
  FBuffer = saved;
  RestoreState(state);
  return result;
}

// On an open dataset the change moves to the first record, because the current one may not pass
// any more.
void TDataSet::SetFiltered(bool V) {
  if (V == FFiltered) return;
  FFiltered = V;
  if (Active()) First();
}

void TDataSet::SetFilter(const std::string& V) {
  // The text is stored even while filtering is off; the cursor moves only if the filter is in
  // force.
  FFilterText = V;
  if (Active() && FFiltered) First();
}

void TDataSet::DisableControls() {
  // Calls can be nested. Only the outermost one records the state, which is compared when the
  // controls are enabled again.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  // A surplus call is ignored, so the count cannot drop below zero.
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) SendPendingNotifications();
}

// Adjusts the count alone, clamped at zero. Unlike EnableControls it sends no held-back
// notification.
void TDataSet::ChangeDisableCount(int Delta) {
  FDisableCount = std::max(0, FDisableCount + Delta);
}

void TDataSet::SendPendingNotifications() {
  if (FDisableCount != 0) return;
  // However many events were held back, listeners get at most two: one if the state differs from
  // before, and one for the data if the dataset was open before and still is.
  if (FDisableState != FState) DataEvent(deUpdateState, 0);
  if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
  FDisableState = FState;
}

// While controls are disabled, data sources hear nothing; only the kind of event to send later is
// kept. Nested datasets are still told about a new master record.
void TDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (FDataSources.empty() && FNestedDataSets.empty() && FDisableCount == 0) return;
  if (FDisableCount == 0) {
    // A copy is walked, since a listener can attach or detach sources while being told.
    for (TDataSource* s : std::vector<TDataSource*>(FDataSources)) s->DataEvent(Event, Info);
  } else if (Event == deUpdateState && FState == dsInactive) {
    // A close while disabled may have destroyed the fields, so a plain data change would be too
    // little for the listeners afterwards.
    FEnableEvent = deLayoutChange;
  } else if (Event == deLayoutChange) {
    FEnableEvent = deLayoutChange;
  }
  // Nested datasets follow their master's record.
  if (Event == deDataSetChange || Event == deDataSetScroll) {
    for (TDataSet* n : std::vector<TDataSet*>(FNestedDataSets))
      if (n->Active()) n->DataEvent(deParentScroll, 0);
  }
}

// Keeps both directions of the link in step: the field points to its nested dataset, and the
// parent lists that dataset. The old link is undone before the new one is made, and null just
// detaches.
void TDataSet::SetDataSetField(TDataSetField* V) {
  if (V == FDataSetField) return;
  if (V && V->DataSet() == this) DatabaseError("Циклические связи данных не разрешены", this);
  if (FDataSetField) {
    if (TDataSet* parent = FDataSetField->DataSet()) parent->UnregisterNestedDataSet(this);
    if (FDataSetField->NestedDataSet() == this) FDataSetField->SetNestedDataSet(nullptr);
  }
  FDataSetField = V;
  if (V) {
    V->SetNestedDataSet(this);
    if (TDataSet* parent = V->DataSet()) parent->RegisterNestedDataSet(this);
  }
}

TDataSet* TDataSet::ParentDataSet() const { return FDataSetField ? FDataSetField->DataSet() : nullptr; }

void TDataSet::RegisterNestedDataSet(TDataSet* Nested) {
  // Each dataset is listed once, so it gets a single scroll notice per event.
  if (std::find(FNestedDataSets.begin(), FNestedDataSets.end(), Nested) == FNestedDataSets.end())
    FNestedDataSets.push_back(Nested);
}

void TDataSet::UnregisterNestedDataSet(TDataSet* Nested) {
  FNestedDataSets.erase(std::remove(FNestedDataSets.begin(), FNestedDataSets.end(), Nested), FNestedDataSets.end());
}

// Key identifies the owner of the listener; registering again under the same key replaces the
// earlier one.
void TDataSet::AddDestroyListener(const void* Key, std::function<void(TDataSet*)> Listener) {
  RemoveDestroyListener(Key);
  FDestroyListeners.emplace_back(Key, std::move(Listener));
}

// An unknown key is no error, so an owner can call this without knowing whether it is still
// registered.
void TDataSet::RemoveDestroyListener(const void* Key) {
  FDestroyListeners.erase(std::remove_if(FDestroyListeners.begin(), FDestroyListeners.end(),
                                         [&](const auto& l) { return l.first == Key; }),
                          FDestroyListeners.end());
}
