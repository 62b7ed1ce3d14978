/*
 * Presents a dataset as a Qt tree model of groups, group footers, data rows and a detail row under
 * a record. ResetRows picks one of two ways to read: in place, by store record number without
 * moving the cursor, or from a copy that LoadCopy makes by walking the dataset. The data link
 * passes the dataset's notifications to handlers that drop the one-record cache and, where needed,
 * rebuild the rows; in the other direction LocateRecord moves the dataset to the focused record.
 * FRebuilding and FMoving mark the controller's own work, so that the notifications it causes do
 * not start it again.
 */
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDetailChoice.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTreeView>

#include <algorithm>
#include <typeinfo>

#include "framework/garDBClient.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridRows.h"
#include "controls/pulVclUtils.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/pulApplication.h"
#include "controls/pulImageList.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulRestore.h"

// ---- the data link ---------------------------------------------------------------------------

class TgarGridDBDataController::TLink : public TDataLink {
public:
  explicit TLink(TgarGridDBDataController* Owner) : FOwner(Owner) {}

protected:
  void ActiveChanged() override { FOwner->DataSetActiveChanged(); }
  void DataSetChanged() override { FOwner->DataSetChanged(); }
  // A changed layout is handled as changed data: the fields are resolved again and the rows
  // rebuilt.
  void LayoutChanged() override { FOwner->DataSetChanged(); }
  void DataSetScrolled(int) override { FOwner->DataSetScrolled(); }
  void RecordChanged(TField* Field) override { FOwner->DataSetRecordChanged(Field); }
  void EditingChanged() override { FOwner->DataSetEditingChanged(); }

private:
  TgarGridDBDataController* FOwner;
};

namespace {
// While a detail copy moves its master to read the master's details, the other copies of the
// same detail dataset do not reload.
int DetailReadDepth = 0;
}  // namespace

// One counter for all controllers in the program; data and multiData raise it while CountDataCalls
// is on.
long long& TgarGridDBDataController::DataCallCount() {
  static long long N = 0;
  return N;
}

bool& TgarGridDBDataController::CountDataCalls() {
  static bool On = false;
  return On;
}

TgarGridDBDataController::TgarGridDBDataController(QObject* Parent)
    : QAbstractItemModel(Parent),
      FLink(std::make_unique<TLink>(this)),
      FProvider([this] { return GetProviderHelper(); }),
      FRoot(std::make_unique<TgarGridRowNode>()) {}

TgarGridDBDataController::~TgarGridDBDataController() {
  // Gone quietly: the view that listens may be half destroyed already.
  blockSignals(true);
  // Unlinking below raises notifications; with this flag set ResetRows returns at once instead of
  // rebuilding rows in the destructor.
  FRebuilding = true;
  OnPostActivate = nullptr;
  FLink->SetDataSource(nullptr);
}

IgarDataControlProviderHelper* TgarGridDBDataController::GetProviderHelper() {
  // One stub serves all controllers without a helper, so callers need no null test. The real
  // helper is asked for on each call, which lets it change during the controller's life.
  static TgarDataControlProviderHelperStub Stub;
  IgarDataControlProviderHelper* H = ProviderHelperOf ? ProviderHelperOf() : nullptr;
  return H ? H : &Stub;
}

void TgarGridDBDataController::SetDataSource(TDataSource* V) {
  if (V == FDataSource) return;
  // Set before the link is, because the notifications the link raises read the dataset through
  // FDataSource.
  FDataSource = V;
  const bool WasActive = FLink->Active();
  FLink->SetDataSource(V);
  // The link tells of a change of its active state itself; otherwise the records are read here
  // (once: each reading lays out every row of the view again).
  if (FLink->Active() == WasActive) DataSetActiveChanged();
}

TDataSet* TgarGridDBDataController::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TgarGridDBDataController::Active() const {
  TDataSet* D = DataSet();
  return D && D->Active() && FLink->Active();
}

// ---- columns ---------------------------------------------------------------------------------------

TgarGridColumn* TgarGridDBDataController::ColumnByName(const std::string& Name) const {
  for (const auto& C : FColumns)
    if (AnsiSameText(C->Name, Name)) return C.get();
  return nullptr;
}

TgarGridColumn* TgarGridDBDataController::ColumnByID(int ID) const {
  for (const auto& C : FColumns)
    if (C->ID == ID) return C.get();
  return nullptr;
}

TgarGridColumn* TgarGridDBDataController::ColumnByFieldName(const std::string& FieldName) const {
  for (const auto& C : FColumns)
    if (SameName(C->FieldName, FieldName)) return C.get();
  return nullptr;
}

int TgarGridDBDataController::IndexOfColumn(const TgarGridColumn* C) const {
  for (size_t I = 0; I < FColumns.size(); ++I)
    if (FColumns[I].get() == C) return int(I);
  return -1;
}

TgarGridColumn* TgarGridDBDataController::AddColumn(const std::string& FieldName, const std::string& Name, int ID) {
  auto C = std::make_unique<TgarGridColumn>();
  // FNextID stays one past the highest number seen: a given ID of 7 makes it 8, so a column added
  // later without an ID does not repeat an earlier one.
  C->ID = ID >= 0 ? ID : FNextID;
  FNextID = std::max(FNextID, C->ID + 1);
  C->FieldName = FieldName;
  C->Name = Name;
  // A column added while the dataset is open gets its field here; one added earlier waits for
  // ResolveFields.
  if (TDataSet* D = DataSet(); D && D->Active()) C->Field = D->FindField(FieldName);
  // The read slots and the cached row are indexed by column position, so any change to the column
  // list must drop both.
  FReadFieldsValid = false;
  DropRowCache();
  const int At = int(FColumns.size());
  beginInsertColumns({}, At, At);
  FColumns.push_back(std::move(C));
  endInsertColumns();
  return FColumns.back().get();
}

void TgarGridDBDataController::RemoveColumn(TgarGridColumn* C) {
  // A null pointer or a column of another controller gives -1 and changes nothing.
  const int At = IndexOfColumn(C);
  if (At < 0) return;
  beginRemoveColumns({}, At, At);
  // The controller owns its columns: this destroys the column, and C must not be used afterwards.
  FColumns.erase(FColumns.begin() + At);
  FReadFieldsValid = false;
  DropRowCache();
  endRemoveColumns();
  // The removed column may have sorted, grouped or filtered the rows, so they are built again.
  ColumnsChanged();
}

void TgarGridDBDataController::ClearColumns() {
  if (FColumns.empty()) return;
  beginResetModel();
  FColumns.clear();
  FReadFieldsValid = false;
  DropRowCache();
  // Group nodes hold column numbers, so the rows are rebuilt before the reset ends and the view
  // looks at them.
  BuildRows();
  endResetModel();
}

void TgarGridDBDataController::CreateAllColumns() {
  TDataSet* D = DataSet();
  if (!D || !D->Active()) return;
  for (TField* F : [&] {
         std::vector<TField*> L;
         for (int I = 0; I < D->Fields().Count(); ++I) L.push_back(D->Fields()[I]);
         return L;
       }()) {
    // Fields that already have a column are passed over, so a second call adds only what is
    // missing.
    if (!F->Visible() || F->DataType() == ftDataSet || ColumnByFieldName(F->FieldName())) continue;
    TgarGridColumn* C = AddColumn(F->FieldName());
    // Seven pixels a character plus 8, kept within 40 to 300: a display width of 10 gives 78, of 1
    // gives 40 and of 50 gives 300.
    C->Width = std::clamp(F->DisplayWidth() * 7 + 8, 40, 300);
  }
}

void TgarGridDBDataController::ColumnsChanged() {
  InvalidateSummaries();
  ResetRows();
}

void TgarGridDBDataController::ResolveFields() {
  TDataSet* D = DataSet();
  const bool Open = D && D->Active();
  // On a closed dataset the pointers are cleared, so no column is left holding a field that may be
  // gone.
  for (auto& C : FColumns) C->Field = Open ? D->FindField(C->FieldName) : nullptr;
  FReadFieldsValid = false;
  DropRowCache();
}

const std::vector<TField*>& TgarGridDBDataController::ReadFields() const {
  // Built on first use. FReadSlots gives each column its place in FReadFields, or -1 where there
  // is nothing to read: columns over field A, no field and field B give the slots 0, -1, 1 and the
  // fields A, B.
  if (!FReadFieldsValid) {
    FReadFields.clear();
    FReadSlots.assign(FColumns.size(), -1);
    for (size_t I = 0; I < FColumns.size(); ++I)
      if (TField* F = FColumns[I]->Field; F && F->DataType() != ftDataSet) {
        FReadSlots[I] = int(FReadFields.size());
        FReadFields.push_back(F);
      }
    FReadFieldsValid = true;
  }
  return FReadFields;
}

namespace {
// One element of what the dataset gives back for a list of fields: the value itself for one.
Variant ElementOf(const Variant& V, size_t Count, size_t Index) {
  // For a single field the dataset gives the bare value, for several an array in the order of the
  // fields.
  if (Count == 1) return V;
  return V.IsArray() ? V.GetElement(int32_t(Index)) : Variant::Null();
}

std::string LookupText(const TgarGridColumn* C, const Variant& Key) {
  // An empty key shows nothing, while a key with no match in the list shows the text for a deleted
  // entry.
  if (VarIsEmptyValue(Key)) return {};
  const Variant V = C->LookupDataSet->Lookup(C->LookupKeyFieldNames, Key, C->LookupListFieldName);
  return VarIsEmptyValue(V) ? std::string("(Удалено)") : VarToStr(V);
}

bool IsLookupColumn(const TgarGridColumn* C) {
  return C->LookupDataSet && !C->LookupKeyFieldNames.empty() && !C->LookupListFieldName.empty();
}
}  // namespace

uint32_t TgarGridDBDataController::DisplayLanguage() const {
  // The language is asked for once and kept, as every cell text needs it;
  // InvalidateDisplayLanguage makes the next read ask again.
  if (!FDisplayLanguageValid) {
    FDisplayLanguage = DisplayLanguageSource ? DisplayLanguageSource() : 0;
    FDisplayLanguageValid = true;
  }
  return FDisplayLanguage;
}

void TgarGridDBDataController::InvalidateDisplayLanguage() {
  FDisplayLanguageValid = false;
  // The cached row holds texts in the former language.
  FRow.Record = -1;
}

void TgarGridDBDataController::LanguageChanged() {
  InvalidateDisplayLanguage();
  if (!Active()) return;
  // A copy holds ready texts and must be loaded again. Records read in place need that only where
  // order, groups, filters or lookup texts may depend on the language; otherwise dropping the
  // cached row is enough.
  bool DependsOnTexts = !InPlace();
  for (const auto& C : FColumns)
    DependsOnTexts = DependsOnTexts || C->SortOrder != soNone || C->GroupIndex >= 0 || C->Filtered() || IsLookupColumn(C.get());
  if (DependsOnTexts) ResetRows();
}

const TgarGridDBDataController::TRowCache& TgarGridDBDataController::ReadRow(int RecordIndex, bool Values) const {
  // The cache holds one record, which suits a view that paints cell after cell of the same row. A
  // row read for its texts alone is read again when its values are wanted.
  if (FRow.Record == RecordIndex && (FRow.HasValues || !Values)) return FRow;
  const TgarControlLanguageScope Language(DisplayLanguage());
  const std::vector<TField*>& Fields = ReadFields();
  const size_t N = FColumns.size();
  const int32_t StoreNo = StoreRecNo(RecordIndex);
  // The cache counts as empty while it is filled and gets its number back at the very end, so an
  // exception halfway leaves no mixed row that passes for a valid one.
  FRow.Record = -1;
  bool Lookups = false;
  for (const auto& C : FColumns) Lookups = Lookups || IsLookupColumn(C.get());
  // A lookup column finds its text by the key, so its values are needed even when only texts were
  // asked for.
  if (Values || Lookups) {
    FRow.Values.assign(N, Variant::Null());
    if (!Fields.empty()) {
      // All the fields of a record are read in one call rather than cell by cell.
      const Variant All = FInPlace->GetStoreRecordValues(StoreNo, Fields);
      for (size_t I = 0; I < N; ++I)
        if (FReadSlots[I] >= 0) FRow.Values[I] = ElementOf(All, Fields.size(), size_t(FReadSlots[I]));
    }
    FRow.HasValues = true;
  } else {
    FRow.HasValues = false;
  }
  FRow.Texts.assign(N, std::string());
  if (!Fields.empty()) {
    const Variant All = FInPlace->GetStoreRecordDisplayTexts(StoreNo, Fields);
    for (size_t I = 0; I < N; ++I) {
      if (FReadSlots[I] < 0) continue;
      const TgarGridColumn* C = FColumns[I].get();
      FRow.Texts[I] = IsLookupColumn(C) ? LookupText(C, FRow.Values[I])
                                        : VarToStr(ElementOf(All, Fields.size(), size_t(FReadSlots[I])));
    }
  }
  FRow.Record = RecordIndex;
  return FRow;
}

// ---- records ---------------------------------------------------------------------------------------

int32_t TgarGridDBDataController::StoreRecNo(int RecordIndex) const {
  if (RecordIndex < 0 || RecordIndex >= int(FStoreRecNos.size())) return -1;
  // Zero means not asked yet. Store numbers are fetched one by one on first use, so a large
  // dataset is not walked in advance; the engine counts records from 1, the grid from 0.
  int32_t& N = FStoreRecNos[size_t(RecordIndex)];
  if (N == 0) N = FInPlace->GridStoreRecNo(RecordIndex + 1);
  return N;
}

int TgarGridDBDataController::CurrentRecordIndex() const {
  TDataSet* D = DataSet();
  if (!D || !D->Active() || !FSync) return -1;
  // A detail copy has a current record only while its master stands on the record the copy belongs
  // to; at other times the shared dataset shows another master's rows.
  if (FMaster && FMaster->CurrentRecordIndex() != FMasterRecordIndex) return -1;
  // The record being inserted has the index one past the stored ones: with 5 stored records it is
  // 5.
  if (D->State() == dsInsert) return FInsertRow ? FRecordCount : -1;
  if (D->IsEmpty()) return -1;
  // RecNo counts from 1, so the first record gives 0.
  return D->RecNo() - 1;
}

bool TgarGridDBDataController::IsEditing() const {
  TDataSet* D = DataSet();
  if (!D || !D->Active() || (D->State() != dsEdit && D->State() != dsInsert)) return false;
  // The dataset may be editing a row of another master record, which is no edit of this copy.
  return !FMaster || FMaster->CurrentRecordIndex() == FMasterRecordIndex;
}

bool TgarGridDBDataController::IsInserting() const { return IsEditing() && DataSet()->State() == dsInsert; }

int TgarGridDBDataController::EditingRecordIndex() const { return IsEditing() ? CurrentRecordIndex() : -1; }

Variant TgarGridDBDataController::GetFieldValue(int RecordIndex, TField* Field) const {
  if (!Field || RecordIndex < 0 || RecordIndex >= RecordCount()) return Variant::Null();
  TDataSet* D = DataSet();
  const bool Current = D && D->Active() && RecordIndex == CurrentRecordIndex();
  // The new record exists only in the dataset's fields, so it has values only while it is the
  // current one.
  if (RecordIndex == NewRecordIndex()) return Current ? Field->Value() : Variant::Null();
  // An edited record is read from its fields, which hold the changes not yet posted; so is the
  // current record of a copy. A current record that is merely browsed in place comes from the
  // store like the others.
  if (Current && (D->State() == dsEdit || !InPlace())) return Field->Value();
  if (InPlace()) {
    // Another record than the one the dataset edits or stands on: straight from the store.
    const std::vector<TField*>& Fields = ReadFields();
    // A field that some column shows comes through the row cache; a field without a column, such
    // as a key, falls out of the loop and is read alone.
    for (size_t I = 0; I < Fields.size(); ++I)
      if (Fields[I] == Field) {
        const TRowCache& Row = ReadRow(RecordIndex, true);
        for (size_t C = 0; C < FReadSlots.size(); ++C)
          if (FReadSlots[C] == int(I)) return Row.Values[C];
      }
    return FInPlace->GetStoreRecordValues(StoreRecNo(RecordIndex), std::vector<TField*>{Field});
  }
  // Copies are stored by the field's position in the dataset, not by column, so fields without a
  // column can be read too.
  const int FieldIndex = Field->Index();
  if (size_t(RecordIndex) >= FCopyValues.size() || FieldIndex < 0) return Variant::Null();
  const auto& Row = FCopyValues[size_t(RecordIndex)];
  return size_t(FieldIndex) < Row.size() ? Row[size_t(FieldIndex)] : Variant::Null();
}

Variant TgarGridDBDataController::GetValue(int RecordIndex, const TgarGridColumn* Column) const {
  // The owner's handler is asked only for records that exist, so it needs no range test of its
  // own.
  if (Column && Column->IsUnbound())
    return RecordIndex >= 0 && RecordIndex < RecordCount()
               ? Column->OnGetUnboundValue(const_cast<TgarGridDBDataController*>(this), RecordIndex)
               : Variant::Null();
  return Column ? GetFieldValue(RecordIndex, Column->Field) : Variant::Null();
}

std::string TgarGridDBDataController::GetDisplayText(int RecordIndex, const TgarGridColumn* Column) const {
  // The sources go in order: the column's own text handler, the editor properties, an unbound
  // value, then the field. The first that applies gives the text.
  if (Column && Column->OnGetDisplayText && RecordIndex >= 0 && RecordIndex < RecordCount())
    return Column->OnGetDisplayText(this, RecordIndex);
  if (TgarEditProperties* P = Column && RecordIndex >= 0 && RecordIndex < RecordCount() ? Column->PropertiesOf(this, RecordIndex) : nullptr) {
    const TgarControlLanguageScope Language(DisplayLanguage());
    // The properties format the value itself, not the field's display text.
    return P->GetDisplayText(GetValue(RecordIndex, Column));
  }
  if (Column && Column->IsUnbound()) {
    if (Column->EditKind == ekCheck) return {};
    const Variant V = GetValue(RecordIndex, Column);
    return V.IsNull() || V.IsEmpty() ? std::string() : VarToStr(V);
  }
  TField* F = Column ? Column->Field : nullptr;
  if (!F || RecordIndex < 0 || RecordIndex >= RecordCount()) return {};
  const TgarControlLanguageScope Language(DisplayLanguage());
  TDataSet* D = DataSet();
  const bool Current = D && D->Active() && RecordIndex == CurrentRecordIndex();
  // Any other stored record comes from the row cache, which reads the texts of the whole row
  // together. The current one is left out because its text may include an edit in progress.
  if (!Current && InPlace() && RecordIndex != NewRecordIndex()) {
    const int C = IndexOfColumn(Column);
    // A column that is not in this controller's list has no slot in the cache; its text is read on
    // its own further down.
    if (C >= 0) return ReadRow(RecordIndex, false).Texts[size_t(C)];
  }
  if (IsLookupColumn(Column)) return LookupText(Column, GetFieldValue(RecordIndex, F));
  if (Current) return F->DisplayText();
  if (RecordIndex == NewRecordIndex()) return {};
  if (InPlace()) return VarToStr(FInPlace->GetStoreRecordDisplayTexts(StoreRecNo(RecordIndex), {F}));
  // Only a copy gets this far; its texts are kept by field position, like its values.
  const int FieldIndex = F->Index();
  if (size_t(RecordIndex) >= FCopyTexts.size() || FieldIndex < 0) return {};
  const auto& Row = FCopyTexts[size_t(RecordIndex)];
  return size_t(FieldIndex) < Row.size() ? Row[size_t(FieldIndex)] : std::string();
}

namespace {
// A column whose display text is its value as text: plain stored strings without a text event.
bool ShowsValueText(const TgarGridColumn* C) {
  const TField* F = C->Field;
  if (!F || F->FieldKind() != fkData || F->OnGetText || IsLookupColumn(C) || IsDisplayTextField(F)) return false;
  // The exact class is compared, because a descendant of a string field may show something other
  // than its value.
  const std::type_info& T = typeid(*F);
  return T == typeid(TStringField) || T == typeid(TWideStringField);
}
}  // namespace

void TgarGridDBDataController::ReadColumn(const TgarGridColumn* Column, const std::vector<int>& Records,
                                          std::vector<std::string>* Texts, std::vector<Variant>* Values) const {
  // Each result stands at the place of its record in Records, and both lists are full length
  // before the first return, so callers may index them even without a field.
  if (Texts) Texts->assign(Records.size(), std::string());
  if (Values) Values->assign(Records.size(), Variant::Null());
  TField* F = Column ? Column->Field : nullptr;
  if (!F || Records.empty()) return;
  // A column that makes its own texts (a text event, edit properties) is read as its cells show it:
  // the stored display text is another text (a date-time's, a code's), too short to fit or filter by.
  if (Texts && (Column->OnGetDisplayText || Column->Properties || Column->OnGetProperties)) {
    for (size_t I = 0; I < Records.size(); ++I) (*Texts)[I] = GetDisplayText(Records[I], Column);
    if (!Values) return;
    // The texts are done; with the pointer cleared, the loop below fills the values only.
    Texts = nullptr;
  }
  const TgarControlLanguageScope Language(DisplayLanguage());
  // Taken once before the loop, which may run over every record of the dataset.
  const int Current = CurrentRecordIndex();
  const bool Stored = InPlace() && F->DataType() != ftDataSet;
  // Plain strings are read as values: no record takes the place of the current one for a text.
  const bool ValueText = Stored && ShowsValueText(Column);
  const std::vector<TField*> One{F};
  for (size_t I = 0; I < Records.size(); ++I) {
    const int R = Records[I];
    // The current, the new and out-of-range records take the slower single reads, which know about
    // edits in progress and give empty results where there is no record.
    if (!Stored || R == Current || R == NewRecordIndex() || R < 0 || R >= FRecordCount) {
      if (Texts) (*Texts)[I] = GetDisplayText(R, Column);
      if (Values) (*Values)[I] = GetFieldValue(R, F);
      continue;
    }
    const int32_t StoreNo = StoreRecNo(R);
    // One read of the value serves both the value list and a text made from it.
    if (Values || ValueText || IsLookupColumn(Column)) {
      Variant V = FInPlace->GetStoreRecordValues(StoreNo, One);
      if (Texts) {
        if (IsLookupColumn(Column))
          (*Texts)[I] = LookupText(Column, V);
        else if (ValueText)
          (*Texts)[I] = VarToStr(V);
      }
      if (Values) (*Values)[I] = std::move(V);
    }
    if (Texts && !ValueText && !IsLookupColumn(Column))
      (*Texts)[I] = VarToStr(FInPlace->GetStoreRecordDisplayTexts(StoreNo, One));
  }
}

Variant TgarGridDBDataController::GetRecordKey(int RecordIndex) const {
  TDataSet* D = DataSet();
  if (!D || !D->Active() || FKeyFieldNames.empty()) return Variant::Null();
  std::vector<TField*> Fields;
  D->GetFieldList(Fields, FKeyFieldNames);
  // A single key field gives the bare value, several give an array in the order of FKeyFieldNames.
  // FindRecordIndexByKey hands either form to Locate with the same field names.
  if (Fields.size() == 1) return GetFieldValue(RecordIndex, Fields[0]);
  std::vector<Variant> Values;
  for (TField* F : Fields) Values.push_back(GetFieldValue(RecordIndex, F));
  return VarArrayOf(Values);
}

std::vector<Variant> TgarGridDBDataController::RecordKeys() const {
  // One entry per record, the new one included; without key fields they all stay Null.
  std::vector<Variant> Keys(size_t(std::max(0, RecordCount())), Variant::Null());
  TDataSet* D = DataSet();
  if (!D || !D->Active() || FKeyFieldNames.empty()) return Keys;
  std::vector<TField*> Fields;
  D->GetFieldList(Fields, FKeyFieldNames);
  // Only plain stored fields can be read in one batch. With a calculated or nested field among the
  // keys, each record is read by GetRecordKey.
  bool Stored = InPlace() && !Fields.empty();
  for (const TField* F : Fields) Stored = Stored && F->FieldKind() == fkData && F->DataType() != ftDataSet;
  const int Current = CurrentRecordIndex();
  std::vector<int> Records;
  std::vector<int32_t> StoreNos;
  for (int R = 0; R < int(Keys.size()); ++R)
    if (!Stored || R == Current || R >= FRecordCount) {
      Keys[size_t(R)] = GetRecordKey(R);
    } else {
      // Records remembers where each batch result belongs: of five records with number 2 current,
      // it holds 0, 1, 3, 4, and the third result goes to Keys[3].
      Records.push_back(R);
      StoreNos.push_back(StoreRecNo(R));
    }
  std::vector<Variant> Read = Stored ? FInPlace->GetStoreRecordsValues(StoreNos, Fields) : std::vector<Variant>();
  for (size_t I = 0; I < Read.size(); ++I) Keys[size_t(Records[I])] = std::move(Read[I]);
  return Keys;
}

int TgarGridDBDataController::FindRecordIndexByKey(const Variant& Key) const {
  // A key of several fields is an array and is let through here whatever VarIsEmptyValue says of
  // it.
  if (VarIsEmptyValue(Key) && !Key.IsArray()) return -1;
  const int Current = CurrentRecordIndex();
  // The current record is tried first: it spares the search, and its key is taken with any change
  // not yet posted.
  if (Current >= 0 && VarSameValues(GetRecordKey(Current), Key)) return Current;
  TDataSet* D = DataSet();
  // Locate moves the cursor, so the engine is asked only in browse state; during an edit, in a
  // copy or without key fields the loop at the end compares the records one by one.
  if (InPlace() && !FKeyFieldNames.empty() && D->State() == dsBrowse) {
    // The engine finds the key; the cursor comes back where it was.
    const TBookmark Saved = D->GetBookmark();
    int Found = -1;
    {
      auto* Self = const_cast<TgarGridDBDataController*>(this);
      // With FMoving set, DataSetScrolled does not report this round trip to the view.
      Self->FMoving = true;
      D->DisableControls();
      try {
        if (D->Locate(FKeyFieldNames, Key, 0)) Found = D->RecNo() - 1;
        if (!Saved.empty()) D->GotoBookmark(Saved);
      } catch (...) {
        // After an exception the cursor may stand elsewhere, so here the controls are enabled with
        // their notification, unlike on the normal way out.
        D->EnableControls();
        Self->FMoving = false;
        throw;
      }
      D->ChangeDisableCount(-1);  // nothing moved for the controls: no notification
      Self->FMoving = false;
    }
    return Found;
  }
  // Only stored records are compared; a new record can be found only as the current one, above.
  for (int R = 0; R < FRecordCount; ++R)
    if (VarSameValues(GetRecordKey(R), Key)) return R;
  return -1;
}

void TgarGridDBDataController::LocateRecord(int RecordIndex) {
  if (!FSync || RecordIndex < 0 || RecordIndex == CurrentRecordIndex()) return;
  TDataSet* D = DataSet();
  if (!D || !D->Active()) return;
  // The master goes first, since the detail dataset holds only the rows of its master's current
  // record. That step alone may make the wanted record current, hence the second test below.
  if (FMaster) FMaster->LocateRecord(FMasterRecordIndex);
  if (RecordIndex == CurrentRecordIndex()) return;
  if (IsEditing() || D->State() == dsEdit || D->State() == dsInsert) FProvider.CheckBrowseMode();
  // Tested after the edit is settled, because that may rebuild the rows and change their number.
  if (RecordIndex >= FRecordCount) return;
  // Keeps DataSetScrolled from reporting the move back to the view that asked for it.
  const TpulRestoreValue Moving(FMoving, true);
  D->SetRecNo(RecordIndex + 1);
}

void TgarGridDBDataController::FocusedRecordChanged(int RecordIndex) { LocateRecord(RecordIndex); }

// ---- standard mode ----------------------------------------------------------------------------------

void TgarGridDBDataController::SetDetailOf(TgarGridDBDataController* Master, int MasterRecordIndex) {
  FMaster = Master;
  FMasterRecordIndex = MasterRecordIndex;
  ReloadDetail();
}

void TgarGridDBDataController::ReloadDetail() { ResetRows(); }

void TgarGridDBDataController::LoadCopy() {
  FCopyValues.clear();
  FCopyTexts.clear();
  FRecordCount = 0;
  // The copied texts are those of the grid's language, as the records read in place show theirs.
  const TgarControlLanguageScope Language(DisplayLanguage());
  TDataSet* D = DataSet();
  if (!D || !D->Active()) return;
  // The masters from the outermost down to this copy's own, each with the record the level below
  // reads: a detail of a detail (a room's place's services) reads its rows with every master above
  // it on its record.
  std::vector<std::pair<TgarGridDBDataController*, int>> Chain;
  // Each master is put in front of the levels found before it, so the outermost comes first. For
  // services of a place of a room the chain is the rooms' controller with its record, then the
  // places' with its own.
  for (const TgarGridDBDataController* C = this; C->FMaster; C = C->FMaster)
    Chain.insert(Chain.begin(), {C->FMaster, C->FMasterRecordIndex});
  struct TMoved {
    TgarGridDBDataController* Controller;
    TDataSet* Set;
    TBookmark Saved;
  };
  std::vector<TMoved> Moved;
  TBookmark OwnSaved;  // this copy's dataset's row under the masters as they were
  if (FMaster) {
    TDataSet* MasterSet = FMaster->DataSet();
    if (!MasterSet || !MasterSet->Active() || FMasterRecordIndex < 0) return;
    // First is the outermost level that does not stand on its wanted record. Levels above it need
    // no move; those below must all be placed, as moving a master changes their rows. Chain.size()
    // means that nothing has to move.
    size_t First = Chain.size();
    for (size_t I = 0; I < Chain.size() && First == Chain.size(); ++I)
      if (Chain[I].first->CurrentRecordIndex() != Chain[I].second) First = I;
    if (First < Chain.size()) {
      // Reading another master record's details moves the masters for a moment, unless one edits.
      for (size_t I = First; I < Chain.size(); ++I) {
        TDataSet* S = Chain[I].first->DataSet();
        // One master that is closed, editing or without a record stops the read, and the copy
        // stays empty rather than disturb an edit.
        if (!S || !S->Active() || S->State() != dsBrowse || Chain[I].second < 0) return;
        // Only the first level can be checked against its count now; the deeper ones hold the rows
        // of another master until it has moved.
        if (I == First && Chain[I].second >= Chain[I].first->FRecordCount) return;
      }
      // Every position is taken before any moves: a nested level's own is lost once its master moves.
      for (size_t I = First; I < Chain.size(); ++I) Moved.push_back({Chain[I].first, Chain[I].first->DataSet(), {}});
      for (TMoved& M : Moved) M.Saved = M.Set->IsEmpty() ? TBookmark() : M.Set->GetBookmark();
      OwnSaved = D->IsEmpty() ? TBookmark() : D->GetBookmark();
      // While this is above zero, ResetRows in other copies whose master was moved away keeps
      // their rows instead of loading the wrong ones.
      ++DetailReadDepth;
      // All levels are silenced before the first one moves, since moving a master also stirs the
      // datasets nested in it.
      for (TMoved& M : Moved) {
        M.Controller->FMoving = true;
        M.Set->DisableControls();
      }
    }
  }
  // Runs on each way out once masters were moved, exceptions included. It does nothing when none
  // moved, and clearing Moved makes a second call harmless.
  auto Finish = [&] {
    if (Moved.empty()) return;
    // Back where they were, outermost first: the masters' controls hear nothing of the round trip.
    for (TMoved& M : Moved)
      if (!M.Saved.empty() && M.Set->BookmarkValid(M.Saved)) M.Set->GotoBookmark(M.Saved);
    // A nested dataset stands where it stood, not on its master's first row.
    if (!OwnSaved.empty() && D->BookmarkValid(OwnSaved)) {
      // This comes after the masters are back, because their return places the nested dataset on a
      // row of its own choice.
      D->DisableControls();
      D->GotoBookmark(OwnSaved);
      D->ChangeDisableCount(-1);
    }
    for (auto It = Moved.rbegin(); It != Moved.rend(); ++It) {
      // Lowers the disable count without the notification that EnableControls would send.
      It->Set->ChangeDisableCount(-1);
      It->Controller->FMoving = false;
    }
    --DetailReadDepth;
    Moved.clear();
  };
  try {
    for (TMoved& M : Moved) {
      const int Record = [&] {
        for (const auto& [C, R] : Chain)
          if (C == M.Controller) return R;
        return -1;
      }();
      // A level below the first moved one holds as many records as its copy did for that master.
      if (M.Set->RecordCount() <= Record) {
        Finish();
        return;
      }
      // RecNo counts from 1. Moving from the outermost level down makes each inner dataset show
      // the right master's rows before its own record is set.
      M.Set->SetRecNo(Record + 1);
    }
  } catch (...) {
    Finish();
    throw;
  }
  try {
    if (D->State() == dsBrowse) {
      // The walk below leaves the cursor at the end, so the dataset's own row is kept and restored
      // after it.
      const TBookmark Saved = D->GetBookmark();
      D->DisableControls();
      D->First();
      while (!D->Eof()) {
        std::vector<Variant> Values;
        std::vector<std::string> Texts;
        // Every field is stored, a nested dataset as an empty entry, so that a field's position
        // finds its value in the copied row.
        for (int I = 0; I < D->Fields().Count(); ++I) {
          TField* F = D->Fields()[I];
          Values.push_back(F->DataType() == ftDataSet ? Variant::Null() : F->Value());
          Texts.push_back(F->DataType() == ftDataSet ? std::string() : F->DisplayText());
        }
        FCopyValues.push_back(std::move(Values));
        FCopyTexts.push_back(std::move(Texts));
        D->Next();
      }
      if (!Saved.empty() && D->BookmarkValid(Saved)) D->GotoBookmark(Saved);
      D->ChangeDisableCount(-1);
      FRecordCount = int(FCopyValues.size());
    } else {
      // Editing: the copy keeps what it had; the record being edited shows its fields.
      FRecordCount = int(FCopyValues.size());
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

// ---- rows --------------------------------------------------------------------------------------------

void TgarGridDBDataController::SetHasDetails(bool V) {
  if (V == FHasDetails) return;
  FHasDetails = V;
  ResetRows();
}

void TgarGridDBDataController::Rebuild() { ResetRows(); }

void TgarGridDBDataController::ResetRows() {
  // Reading the rows can move datasets and raise notifications that lead back here; the flag stops
  // that. The destructor sets it too.
  if (FRebuilding) return;
  FRebuilding = true;
  DropRowCache();
  // Opened before any row state changes, as views must not use their indexes while the nodes are
  // replaced.
  beginResetModel();
  try {
    TDataSet* D = DataSet();
    const bool Open = D && D->Active() && FLink->Active();
    FInPlace = nullptr;
    FInsertRow = false;
    // Only a grid that follows its dataset, is no detail and stands on this dataset class reads in
    // place; any other works from a copy.
    if (Open && !FMaster && FSync) FInPlace = dynamic_cast<TgarCustomClientDataSet*>(D);
    if (!Open) {
      FRecordCount = 0;
      FCopyValues.clear();
      FCopyTexts.clear();
    } else if (InPlace()) {
      FInsertRow = D->State() == dsInsert;
      if (!FInsertRow || FStoreRecNos.empty()) {
        // During an insert the engine's count is that of the stored records already.
        FRecordCount = FInsertRow ? D->RecordCount() : D->RecordCount();
      }
      // Filled with zeros, so each store number is asked for again when it is first needed.
      FStoreRecNos.assign(size_t(FRecordCount), 0);
    } else {
      if (FMaster && DetailReadDepth > 0 && FMaster->CurrentRecordIndex() != FMasterRecordIndex) {
        // moved for another copy's read: keep
      } else if (D->State() == dsBrowse || FCopyValues.empty()) {
        // During an edit or insert the rows copied before it are kept, since walking the dataset
        // would end the edit; only an empty copy is loaded then.
        LoadCopy();
      }
      FInsertRow = D->State() == dsInsert && (!FMaster || FMaster->CurrentRecordIndex() == FMasterRecordIndex) && FSync;
      FRecordCount = int(FCopyValues.size());
    }
    InvalidateSummaries();
    BuildRows();
  } catch (...) {
    // After a failed read the grid is left with no records, yet the reset is still closed: an open
    // one would leave the views waiting. The exception then goes on to the caller.
    FRecordCount = 0;
    FInPlace = nullptr;
    FInsertRow = false;
    BuildRows();
    endResetModel();
    FRebuilding = false;
    throw;
  }
  endResetModel();
  // Cleared before the listeners are told, so that one of them may start another rebuild.
  FRebuilding = false;
  emit RowsRebuilt();
  if (OnRowsRebuilt) OnRowsRebuilt(this);
}

void TgarGridDBDataController::BuildRows() { garBuildGridRows(*this, *FRoot, FIdentity, FRowOfRecord, FParentOfRecord, FGroupCount); }

TgarGridRowNode* TgarGridDBDataController::DataRowNode(TNode* Parent, int Row) const {
  // Nodes for data rows are made only when something asks for what lies under them. The parent
  // node owns them, and their address serves as the internal pointer of the detail row's index.
  auto& Slot = Parent->DataRows[Row];
  if (!Slot) {
    Slot = std::make_unique<TgarGridRowNode>();
    Slot->Parent = Parent;
    Slot->Row = Row;
    Slot->DataRow = true;
    Slot->RecordIndex = RecordAt(Parent, Row);
  }
  return Slot.get();
}

int TgarGridDBDataController::RecordAt(const TNode* Parent, int Row) const {
  // Without grouping, sorting or filtering by the grid, row and record numbers are the same, and
  // no list of records is consulted.
  if (Parent == FRoot.get() && FIdentity) return Row;
  // A node's group rows come before its records: with three groups and their footers these are
  // rows 0 to 5, and row 7 is Records[1].
  const int R = Row - GroupRows(Parent);
  if (R < 0 || R >= int(Parent->Records.size())) return -1;
  return Parent->Records[size_t(R)];
}

int TgarGridDBDataController::RootRecordRows() const {
  if (FIdentity) return RecordCount();
  return GroupRows(FRoot.get()) + int(FRoot->Records.size());
}

int TgarGridDBDataController::GroupRows(const TNode* Node) const {
  // With group footers on, each group takes two rows, its heading and its footer.
  return int(Node->Groups.size()) * (FGroupFooters ? 2 : 1);
}

const TgarGridRowNode* TgarGridDBDataController::GroupOf(const QModelIndex& Index) const {
  const TgarGridRowKind Kind = RowKind(Index);
  if (Kind != rkGroup && Kind != rkGroupFooter) return nullptr;
  auto* P = static_cast<TNode*>(Index.internalPointer());
  // With footers on, rows 4 and 5 are the heading and the footer of group 2.
  return P->Groups[size_t(FGroupFooters ? Index.row() / 2 : Index.row())].get();
}

TgarGridRowKind TgarGridDBDataController::RowKind(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.model() != this) return rkNone;
  // An index carries its parent's node, not its own, so the kind follows from that node and the
  // row number. With two groups and footers, rows 0 and 2 are groups, 1 and 3 footers, and data
  // starts at 4.
  auto* P = static_cast<TNode*>(Index.internalPointer());
  if (!P) return rkNone;
  if (P->DataRow) return rkDetail;
  if (Index.row() >= GroupRows(P)) return rkData;
  return FGroupFooters && Index.row() % 2 ? rkGroupFooter : rkGroup;
}

TgarGridRowNode* TgarGridDBDataController::NodeOf(const QModelIndex& Index) const {
  if (!Index.isValid()) return FRoot.get();
  auto* P = static_cast<TNode*>(Index.internalPointer());
  switch (RowKind(Index)) {
    case rkGroup: return const_cast<TNode*>(GroupOf(Index));
    case rkData: return DataRowNode(P, Index.row());
    // Detail rows and group footers have nothing beneath them and no node.
    default: return nullptr;
  }
}

int TgarGridDBDataController::RecordIndexOf(const QModelIndex& Index) const {
  switch (RowKind(Index)) {
    case rkData: return RecordAt(static_cast<TNode*>(Index.internalPointer()), Index.row());
    default: return -1;
  }
}

QModelIndex TgarGridDBDataController::IndexOfRecord(int RecordIndex, int Column) const {
  if (RecordIndex < 0 || RecordIndex >= RecordCount() || Column < 0 || Column >= columnCount()) return {};
  if (FIdentity) return createIndex(RecordIndex, Column, FRoot.get());
  if (RecordIndex == NewRecordIndex())
    return createIndex(GroupRows(FRoot.get()) + int(FRoot->Records.size()) - 1, Column, FRoot.get());
  // A record that the filters leave out has no row and gives an invalid index.
  if (size_t(RecordIndex) >= FRowOfRecord.size() || FRowOfRecord[size_t(RecordIndex)] < 0) return {};
  return createIndex(FRowOfRecord[size_t(RecordIndex)], Column, FParentOfRecord[size_t(RecordIndex)]);
}

void TgarGridDBDataController::CollectRowRecords(const QModelIndex& Index, std::vector<int>& Records) const {
  switch (RowKind(Index)) {
    case rkData: Records.push_back(RecordIndexOf(Index)); break;
    case rkGroup: {
      const TNode* N = NodeOf(Index);
      // A stack in place of recursion covers any depth of groups. Subgroups are taken from its
      // end, so for subgroups A and B the records of B come first: do not rely on the shown order
      // here.
      std::vector<const TNode*> Stack{N};
      while (!Stack.empty()) {
        const TNode* G = Stack.back();
        Stack.pop_back();
        Records.insert(Records.end(), G->Records.begin(), G->Records.end());
        for (const auto& S : G->Groups) Stack.push_back(S.get());
      }
      break;
    }
    default: break;
  }
}

int TgarGridDBDataController::FilteredRecordCount() const {
  if (FIdentity) return RecordCount();
  int N = 0;
  // The records are counted through the groups, not by rows, since rowCount also counts group
  // headings and footers.
  std::vector<const TNode*> Stack{FRoot.get()};
  while (!Stack.empty()) {
    const TNode* G = Stack.back();
    Stack.pop_back();
    N += int(G->Records.size());
    for (const auto& S : G->Groups) Stack.push_back(S.get());
  }
  return N;
}

// ---- QAbstractItemModel --------------------------------------------------------------------------------

QModelIndex TgarGridDBDataController::index(int Row, int Column, const QModelIndex& Parent) const {
  if (Row < 0 || Column < 0 || Column >= int(FColumns.size())) return {};
  // The internal pointer is the parent's node; RowKind, parent and RecordAt all rely on that.
  if (!Parent.isValid()) return createIndex(Row, Column, FRoot.get());
  TNode* P = NodeOf(Parent);
  if (!P) return {};
  // A record has a single child row, the one that holds its details.
  if (P->DataRow) return Row == 0 ? createIndex(0, Column, P) : QModelIndex();
  return createIndex(Row, Column, P);
}

QModelIndex TgarGridDBDataController::parent(const QModelIndex& Child) const {
  if (!Child.isValid()) return {};
  auto* P = static_cast<TNode*>(Child.internalPointer());
  // Top rows carry the root node, which stands for the invalid index.
  if (!P || P == FRoot.get()) return {};
  // The node knows its own row and parent, so no search is needed; by Qt's custom a parent index
  // is in column 0.
  return createIndex(P->Row, 0, P->Parent);
}

int TgarGridDBDataController::rowCount(const QModelIndex& Parent) const {
  if (!Parent.isValid()) return RootRecordRows();
  // Children hang on column 0 only, otherwise a view would find the same rows under each column.
  if (Parent.column() != 0) return 0;
  switch (RowKind(Parent)) {
    case rkGroup: {
      const TNode* N = NodeOf(Parent);
      return GroupRows(N) + int(N->Records.size());
    }
    // A record still being inserted has no detail row.
    case rkData: return FHasDetails && RecordIndexOf(Parent) != NewRecordIndex() ? 1 : 0;
    default: return 0;
  }
}

int TgarGridDBDataController::columnCount(const QModelIndex&) const { return int(FColumns.size()); }

bool TgarGridDBDataController::hasChildren(const QModelIndex& Parent) const {
  if (!Parent.isValid()) return RootRecordRows() > 0;
  return rowCount(Parent) > 0;
}

QVariant TgarGridDBDataController::ToQVariant(const Variant& V, const TField* F) const {
  if (V.IsNull() || V.IsEmpty()) return {};
  switch (F ? F->DataType() : ftUnknown) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return qlonglong(V.AsInt64());
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return V.AsDouble();
    case ftBoolean: return V.AsBoolean();
    case ftDate: case ftDateTime: case ftTimeStamp: case ftTime: {
      // Days since 30 Dec 1899.
      const double Days = V.AsDateTime().Value;
      const QDateTime Base(QDate(1899, 12, 30), QTime(0, 0));
      // Rounded to the nearest millisecond; the half follows the sign because the cast cuts
      // towards zero. A value of 1.5 is 129600000 ms, which gives 31 Dec 1899 12:00.
      return Base.addMSecs(qint64(Days * 86400000.0 + (Days >= 0 ? 0.5 : -0.5)));
    }
    default: return QString::fromStdString(VarToStr(V));
  }
}

Variant TgarGridDBDataController::FromQVariant(const QVariant& V, const TField* F) const {
  if (!V.isValid() || V.isNull()) return Variant::Null();
  switch (F ? F->DataType() : ftUnknown) {
    case ftBoolean: return Variant(V.toBool());
    case ftDate: case ftDateTime: case ftTimeStamp: case ftTime: {
      // A date that arrives as something else, typed text for example, leaves the switch and is
      // passed on as text.
      if (V.metaType().id() != QMetaType::QDateTime && V.metaType().id() != QMetaType::QDate) break;
      const QDateTime Base(QDate(1899, 12, 30), QTime(0, 0));
      const QDateTime T = V.metaType().id() == QMetaType::QDate ? QDateTime(V.toDate(), QTime(0, 0)) : V.toDateTime();
      // The reverse of ToQVariant: 31 Dec 1899 12:00 gives 129600000 / 86400000 = 1.5.
      return Variant(TDateTime(double(Base.msecsTo(T)) / 86400000.0));
    }
    default: break;
  }
  // Numbers go as text too, and the field they are set to converts them.
  return Variant(V.toString().toStdString());
}

namespace {
// Whether a check column that shows no box for a value that does not apply (NoCheckForNull) has
// none in a record: a column with its own texts says so per record by an empty text (an annulled
// order's marks, whatever the field holds), any other by a Null. Such a cell is empty and takes no
// click.
bool CheckCellHasNoValue(const TgarGridDBDataController* Controller, const TgarGridColumn* C, int Rec) {
  if (!C->NoCheckForNull) return false;
  if (C->OnGetDisplayText) return Rec >= 0 && Rec < Controller->RecordCount() && C->OnGetDisplayText(Controller, Rec).empty();
  return VarIsEmptyValue(Controller->GetValue(Rec, C));
}
}  // namespace

bool TgarGridDBDataController::IsCheckColumn(const TgarGridColumn* C) const {
  // A flag shown through an image combo shows its item (picture or text), not a box.
  return C->EditKind == ekCheck || (C->EditKind == ekAuto && C->Field && C->Field->DataType() == ftBoolean &&
                                    !dynamic_cast<const TgarImageComboBoxProperties*>(C->Properties));
}

// May throw while a record is read; data and multiData catch that. Current comes from the caller,
// so that several roles of one cell need a single look at the cursor.
QVariant TgarGridDBDataController::CellData(int Rec, int Column, int Role, bool Current) const {
  const TgarGridColumn* C = FColumns[size_t(Column)].get();
  TField* F = C->Field;
  if (!F) {
    if (Role == RecordIndexRole) return Rec;
    if (Role == RowKindRole) return int(rkData);
    if (C->IsUnbound()) return UnboundData(Rec, C, Role);
    // A column of computed texts over no field of its own shows them (an employee's organisation).
    if (Role == Qt::DisplayRole && C->OnGetDisplayText) return QString::fromStdString(GetDisplayText(Rec, C));
    return QVariant();
  }
  switch (Role) {
    case RecordIndexRole: return Rec;
    case RowKindRole: return int(rkData);
    // The raw value, without the conversion to Qt types that EditRole makes.
    case ValueRole: return QVariant::fromValue(GetFieldValue(Rec, F));
    case Qt::DisplayRole:
      // A check column shows only its box, no text beside it.
      if (IsCheckColumn(C)) return {};
      return QString::fromStdString(GetDisplayText(Rec, C));
    case Qt::EditRole:
      // The current record offers the field's edit text, which can differ from its display text;
      // other records give the converted value.
      if (Current && !IsCheckColumn(C)) return QString::fromStdString(F->Text());
      return ToQVariant(GetFieldValue(Rec, F), F);
    case Qt::CheckStateRole: {
      if (!IsCheckColumn(C)) return {};
      // A field's Null that does not apply to the record shows no box either (NoCheckForNull).
      if (CheckCellHasNoValue(this, C, Rec)) return {};
      const Variant V = GetFieldValue(Rec, F);
      // An empty value shows as half checked only where the column allows a grey state; elsewhere
      // it falls through and counts as unchecked.
      if (VarIsEmptyValue(V) && CheckColumnGrayed(C)) return Qt::PartiallyChecked;
      return VarToBoolDef(V, false) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::ToolTipRole:
      if (!C->OnGetHint) return {};
      return QString::fromStdString(C->OnGetHint(this, Rec));
    case Qt::ForegroundRole: case Qt::BackgroundRole: case Qt::FontRole: {
      const TgarContentStyle* S = C->OnGetContentStyle ? C->OnGetContentStyle(this, Rec, C) : nullptr;
      if (!S) return {};
      if (Role == Qt::FontRole) {
        if (!S->HasFont()) return {};
        // The style holds only flags, so they are put on the application's font.
        QFont Font = QApplication::font();
        Font.setBold(S->Bold);
        Font.setItalic(S->Italic);
        Font.setUnderline(S->Underline);
        Font.setStrikeOut(S->StrikeOut);
        return Font;
      }
      const uint32_t Color = Role == Qt::ForegroundRole ? S->TextColor : S->Color;
      if (!Color) return {};
      // The top byte is the opacity: 0xFFFF0000 is solid red, while 0x00FF0000 passes the zero
      // test above but paints nothing.
      return QBrush(QColor::fromRgba(Color));
    }
    case Qt::DecorationRole: {
      // A column edited as an image combo shows the image of its value's item.
      if (auto* Images = dynamic_cast<const TgarImageComboBoxProperties*>(C->Properties); Images && Images->Images()) {
        // An empty value shows the picture of the empty item where there is one.
        const Variant Value = GetFieldValue(Rec, F);
        const bool Empty = VarIsEmptyValue(Value);
        for (const TgarImageComboBoxItem& Item : Images->Items())
          if (Empty ? VarIsEmptyValue(Item.Value) : VarSameValues(Item.Value, Value))
            return Item.ImageIndex >= 0 ? QVariant(Images->Images()->GetPixmap(Item.ImageIndex)) : QVariant();
        // An image combo whose value matches no item shows no picture, and the column's mark
        // colour is not asked for.
        return {};
      }
      const uint32_t Mark = C->OnGetMarkColor ? C->OnGetMarkColor(this, Rec) : 0;
      if (!Mark) return {};
      return QColor::fromRgba(Mark);
    }
    case Qt::TextAlignmentRole:
      // The column's own setting wins, then the alignment of an editor that shows names, then the
      // field's type.
      if (C->Alignment) return C->Alignment;
      // A column whose editor shows names (a lookup, an image combo) aligns as its editor does.
      if (C->Properties && (C->Properties->IsLookup() || dynamic_cast<const TgarImageComboBoxProperties*>(C->Properties)))
        return int(C->Properties->Alignment());
      switch (F->DataType()) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat:
        case ftCurrency: case ftBCD: case ftFMTBcd:
          return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    default: return {};
  }
}

QVariant TgarGridDBDataController::UnboundData(int RecordIndex, const TgarGridColumn* C, int Role) const {
  // Read before the role is known, so the owner's value handler runs for every role, hints and
  // colours included, and should be quick.
  const Variant V = GetValue(RecordIndex, C);
  switch (Role) {
    case ValueRole: return QVariant::fromValue(V);
    case Qt::CheckStateRole:
      if (C->EditKind != ekCheck || CheckCellHasNoValue(this, C, RecordIndex)) return {};
      // Same rule as for a field: grey only where the column allows it, otherwise an empty value
      // is unchecked.
      if (VarIsEmptyValue(V) && CheckColumnGrayed(C)) return Qt::PartiallyChecked;
      return VarToBoolDef(V, false) ? Qt::Checked : Qt::Unchecked;
    case Qt::DisplayRole: case Qt::EditRole:
      if (C->EditKind == ekCheck) return {};
      // A computed column may give its own text (amounts in their currency), and so may a record's own editor.
      if (Role == Qt::DisplayRole && (C->OnGetDisplayText || (C->OnGetProperties && C->OnGetProperties(this, RecordIndex))))
        return QString::fromStdString(GetDisplayText(RecordIndex, C));
      return V.IsNull() || V.IsEmpty() ? QVariant() : QVariant(QString::fromStdString(VarToStr(V)));
    case Qt::ToolTipRole:
      if (!C->OnGetHint) return {};
      return QString::fromStdString(C->OnGetHint(this, RecordIndex));
    case Qt::ForegroundRole: case Qt::BackgroundRole: {
      const TgarContentStyle* S = C->OnGetContentStyle ? C->OnGetContentStyle(this, RecordIndex, C) : nullptr;
      const uint32_t Color = !S ? 0 : Role == Qt::ForegroundRole ? S->TextColor : S->Color;
      if (!Color) return {};
      return QBrush(QColor::fromRgba(Color));
    }
    case Qt::TextAlignmentRole:
      if (C->EditKind == ekCheck) return int(Qt::AlignHCenter | Qt::AlignVCenter);
      // The owner's alignment first (a name shown for a kept id).
      if (C->Alignment) return C->Alignment;
      // A kept id that its record's editor shows as a name (a lookup, an image combo) aligns as
      // that editor does: aligned as a number, a name in a wide cell went out of sight.
      if (const TgarEditProperties* P = C->PropertiesOf(this, RecordIndex);
          P && (P->IsLookup() || dynamic_cast<const TgarImageComboBoxProperties*>(P)))
        return int(P->Alignment());
      // Computed amounts align as amounts do.
      if (V.VarType() == varCurrency || V.VarType() == varDouble || V.VarType() == varInteger || V.VarType() == varInt64)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TgarGridDBDataController::data(const QModelIndex& Index, int Role) const {
  if (CountDataCalls()) ++DataCallCount();
  const TgarGridRowKind Kind = RowKind(Index);
  if (Kind == rkNone) return {};
  if (Role == RowKindRole) return int(Kind);
  if (Kind == rkGroup) {
    const TNode* N = NodeOf(Index);
    if (Role == GroupLevelRole) return N->Level;
    // The group's text stands in the first column only; its other cells are empty.
    if (Role != Qt::DisplayRole || Index.column() != 0) return {};
    const TgarGridColumn* C = N->GroupColumn >= 0 ? Column(N->GroupColumn) : nullptr;
    // A column that shows no caption groups under its values alone ("Услуга на номер").
    if (C && HasNoColumnCaption(*C)) return QString::fromStdString(N->Text);
    // "Звёзды: 3 (12)": the column, its value, the number of records.
    return QString::fromStdString((C ? C->EffectiveCaption() : std::string()) + ": " + N->Text + " (" +
                                  std::to_string(N->RecordTotal) + ")");
  }
  if (Kind == rkDetail) return {};
  if (Kind == rkGroupFooter) {
    const TgarGridColumn* C = Column(Index.column());
    if (Role == Qt::DisplayRole) return QString::fromStdString(GroupFooterText(Index, C));
    if (Role == Qt::TextAlignmentRole) return C->Alignment ? C->Alignment : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  const int Rec = RecordIndexOf(Index);
  try {
    return CellData(Rec, Index.column(), Role, Rec == CurrentRecordIndex());
  } catch (...) {
    // A record that cannot be read shows nothing; the view is no place for an error.
    return {};
  }
}

void TgarGridDBDataController::multiData(const QModelIndex& Index, QModelRoleDataSpan RoleDataSpan) const {
  // Groups, details and footers are rare next to data rows, so they simply go through data role by
  // role.
  if (RowKind(Index) != rkData) {
    for (QModelRoleData& R : RoleDataSpan) R.setData(data(Index, R.role()));
    return;
  }
  // Counted as one call however many roles are asked.
  if (CountDataCalls()) ++DataCallCount();
  const int Rec = RecordIndexOf(Index);
  try {
    // The cursor's position is looked up once for all the roles of the cell.
    const bool Current = Rec == CurrentRecordIndex();
    for (QModelRoleData& R : RoleDataSpan) R.setData(CellData(Rec, Index.column(), R.role(), Current));
  } catch (...) {
    // Clears the roles already filled as well, so a cell that fails halfway shows nothing instead
    // of a part.
    for (QModelRoleData& R : RoleDataSpan) R.clearData();
  }
}

bool TgarGridDBDataController::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (RowKind(Index) != rkData || (Role != Qt::EditRole && Role != Qt::CheckStateRole && Role != ValueRole))
    return false;
  const int Rec = RecordIndexOf(Index);
  TgarGridColumn* C = Column(Index.column());
  // An unbound value belongs to no dataset, so neither the cursor nor the edit state is touched.
  if (!C->Field && C->IsUnbound() && C->OnSetUnboundValue) {
    // The owner keeps the value: no dataset editing.
    try {
      Variant V;
      if (Role == Qt::CheckStateRole)
        V = Variant(Value.toInt() == Qt::Checked);
      else if (Role == ValueRole)
        V = Value.value<Variant>();
      else
        V = Variant(Value.toString().toStdString());
      C->OnSetUnboundValue(this, Rec, V);
    } catch (const EAbort&) {
      // EAbort is the silent exception: the change is refused without a message. Any other one is
      // shown to the user.
      return false;
    } catch (...) {
      ApplicationHandleCurrentException();
      return false;
    }
    return true;
  }
  if (!C->Field) return false;
  try {
    LocateRecord(Rec);
    // LocateRecord gives up without an error when it cannot move, so the position is checked;
    // without this test the value would be written into another record.
    if (CurrentRecordIndex() != Rec) return false;
    if (!IsEditing() && !StartEditing()) return false;
    TField* F = C->Field;
    if (Role == ValueRole)
      F->SetAsVariant(Value.value<Variant>());
    else if (Role == Qt::CheckStateRole)
      F->SetAsBoolean(Value.toInt() == Qt::Checked);
    else if (Value.metaType().id() == QMetaType::QString)
      F->SetText(Value.toString().toStdString());
    else
      F->SetAsVariant(FromQVariant(Value, F));
  } catch (const EAbort&) {
    return false;
  } catch (...) {
    ApplicationHandleCurrentException();
    return false;
  }
  // No dataChanged is sent here: DataSetRecordChanged does that when the link reports the changed
  // field.
  return true;
}

namespace {
// The marks of a header: the sort direction (an arrow) and an active filter (a funnel).
QPixmap HeaderMark(TgarSortOrder Order, bool Filtered) {
  // The arrow takes 10 pixels and the funnel 11, so both together are 21 wide with the funnel
  // starting at 10. Callers ask only when there is at least one mark, as a pixmap of width 0
  // cannot be painted on.
  const int W = (Order != soNone ? 10 : 0) + (Filtered ? 11 : 0);
  QPixmap M(W, 10);
  M.fill(Qt::transparent);
  QPainter P(&M);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(70, 70, 70));
  int X = 0;
  if (Order != soNone) {
    const QPolygonF Up({QPointF(0, 8), QPointF(8, 8), QPointF(4, 2)});
    const QPolygonF Down({QPointF(0, 2), QPointF(8, 2), QPointF(4, 8)});
    P.drawPolygon(Order == soAscending ? Up : Down);
    X = 10;
  }
  if (Filtered) {
    P.setBrush(QColor(40, 90, 170));
    P.drawPolygon(QPolygonF({QPointF(X, 1), QPointF(X + 10, 1), QPointF(X + 6, 5), QPointF(X + 6, 9),
                             QPointF(X + 4, 9), QPointF(X + 4, 5)}));
  }
  P.end();
  return M;
}
}  // namespace

QVariant TgarGridDBDataController::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount()) return {};
  const TgarGridColumn* C = Column(Section);
  if (Role == Qt::DisplayRole) return QString::fromStdString(C->EffectiveCaption());
  // A sorted or filtered column says so in its header.
  if (Role == Qt::DecorationRole && (C->SortOrder != soNone || C->Filtered()))
    return HeaderMark(C->SortOrder, C->Filtered());
  if (Role == Qt::ToolTipRole && C->Filtered()) {
    QStringList Values;
    // An empty filter text stands for blank cells and is listed under a name of its own.
    for (const std::string& V : C->FilterValues) Values << QString::fromStdString(V.empty() ? "(Пустые)" : V);
    return QStringLiteral("Фильтр: ") + Values.join(QStringLiteral(", "));
  }
  return {};
}

Qt::ItemFlags TgarGridDBDataController::ColumnEditFlag(const TgarGridColumn* C) const {
  // An unbound column asks neither FSync nor the dataset: it takes input when it is editable and
  // its owner supplied a setter.
  if (!C->Field && C->IsUnbound())
    return C->Editing && C->OnSetUnboundValue ? (C->EditKind == ekCheck ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable)
                                              : Qt::NoItemFlags;
  // The field's answer includes its dataset's.
  if (!FSync || !C->Editing || !C->Field || !C->Field->CanModify()) return Qt::NoItemFlags;
  // Check cells are marked checkable rather than editable, so a click toggles them and no editor
  // opens.
  return IsCheckColumn(C) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
}

Qt::ItemFlags TgarGridDBDataController::flags(const QModelIndex& Index) const {
  // A layout asks each row's flags twice: a row of a grid without groups, on a column whose flags
  // do not depend on the record, answers from the pass's table at once.
  if (FLayoutPass && FEditableValid && Index.internalPointer() == FRoot.get() && FRoot->Groups.empty() &&
      Index.model() == this) {
    // A zero in the table means that the column's flags depend on the record, so the full way
    // below is taken.
    if (const size_t Col = size_t(Index.column()); Col < FLayoutFlags.size() && FLayoutFlags[Col]) return FLayoutFlags[Col];
  }
  const TgarGridRowKind Kind = RowKind(Index);
  if (Kind == rkNone) return Qt::NoItemFlags;
  // Telling the view that nothing lies beneath spares it a question about children.
  if (Kind == rkDetail || Kind == rkGroupFooter) return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (Kind != rkData) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Tree views ask every row's flags when they lay out: a row without details says so at once.
  if (!FHasDetails) Flags |= Qt::ItemNeverHasChildren;
  const size_t Col = size_t(Index.column());
  // A check cell without a box takes no click.
  if (const TgarGridColumn* C = FColumns[Col].get();
      C->NoCheckForNull && (C->Field || C->IsUnbound()) && CheckCellHasNoValue(this, C, RecordIndexOf(Index)))
    return Flags;
  if (!FLayoutPass) {
    const TgarGridColumn* C = FColumns[Col].get();
    const Qt::ItemFlags Edit = ColumnEditFlag(C);
    // The record's own answer is asked outside a layout pass only: while laying out, flags come
    // from the column table and do not include OnCanEditRecord.
    if (Edit && C->OnCanEditRecord && !C->OnCanEditRecord(this, RecordIndexOf(Index))) return Flags;
    return Flags | Edit;
  }
  // Filled by the first data row of a pass and used for the others. Flags is the same for every
  // data row here, since it depends only on whether the grid has details.
  if (!FEditableValid) {
    FEditFlags.clear();
    FLayoutFlags.clear();
    for (const auto& C : FColumns) {
      FEditFlags.push_back(ColumnEditFlag(C.get()));
      // Zero: the column's check cells ask their record.
      const bool PerRecord = C->NoCheckForNull && (C->Field || C->IsUnbound());
      FLayoutFlags.push_back(PerRecord ? Qt::ItemFlags() : Flags | FEditFlags.back());
    }
    FEditableValid = true;
  }
  return Flags | FEditFlags[Col];
}

// ---- the dataset's notifications ---------------------------------------------------------------------

void TgarGridDBDataController::DataSetActiveChanged() {
  // The order matters: the provider and the fields are set before the rows are read through them,
  // and OnPostActivate comes last, when the grid is complete.
  FProvider.SetDataSet(DataSet());
  ResolveFields();
  // An empty list also makes ResetRows take a fresh record count when the dataset is inserting.
  FStoreRecNos.clear();
  ResetRows();
  if (Active() && OnPostActivate) OnPostActivate(this);
}

void TgarGridDBDataController::DataSetChanged() {
  // Dropped before the returns below, because the cached record may be out of date even when the
  // rows are left alone.
  DropRowCache();
  if (FRebuilding) return;
  // With the master on another record the dataset holds other rows, so the change does not concern
  // this copy.
  if (FMaster && FMaster->CurrentRecordIndex() != FMasterRecordIndex) return;
  ResolveFields();
  FStoreRecNos.clear();
  ResetRows();
}

void TgarGridDBDataController::DataSetScrolled() {
  DropRowCache();
  // Moves the controller makes itself are not reported; the view hears only of those that come
  // from elsewhere.
  if (FMoving || FRebuilding) return;
  emit CurrentRecordMoved(CurrentRecordIndex());
}

void TgarGridDBDataController::DataSetRecordChanged(TField*) {
  DropRowCache();
  if (FRebuilding) return;
  const int Rec = CurrentRecordIndex();
  // A summary may include the changed value even when the record has no row to repaint.
  InvalidateSummaries();
  if (Rec < 0) return;
  const QModelIndex First = IndexOfRecord(Rec, 0);
  // The whole row is announced, as other cells, calculated ones for instance, may depend on the
  // changed field.
  if (First.isValid()) emit dataChanged(First, IndexOfRecord(Rec, std::max(0, columnCount() - 1)));
}

void TgarGridDBDataController::DataSetEditingChanged() {
  DropRowCache();
  TDataSet* D = DataSet();
  // A detail copy shows the new row only when the insert belongs to its own master record.
  const bool Inserting = D && D->State() == dsInsert && (!FMaster || FMaster->CurrentRecordIndex() == FMasterRecordIndex);
  if (Inserting != FInsertRow) {
    if (InPlace() || !FMaster) {
      if (Inserting) {
        beginResetModel();
        // The stored records are still the same when an insert begins, so only the rows are built
        // again, with one more at the end; nothing is read from the dataset.
        FInsertRow = true;
        BuildRows();
        endResetModel();
        emit RowsRebuilt();
        if (OnRowsRebuilt) OnRowsRebuilt(this);
      } else {
        // A posted record may have taken any place and a cancelled one is gone, so the records are
        // counted and numbered afresh.
        FStoreRecNos.clear();
        ResetRows();
      }
    } else {
      ResetRows();
    }
  }
  emit EditingStateChanged();
}

// ---- editing -------------------------------------------------------------------------------------------

bool TgarGridDBDataController::StartEditing() {
  if (IsEditing()) return true;
  if (!FDataSource) return false;
  DropRowCache();
  // The result decides whether setData goes on: on false it writes nothing.
  return FProvider.EditByLink(FDataSource->AutoEdit());
}

void TgarGridDBDataController::Edit() {
  if (IsEditing()) return;
  FProvider.SetDataSet(DataSet());
  FProvider.Edit();
}

void TgarGridDBDataController::Post() {
  if (!IsEditing()) return;
  FProvider.SetDataSet(DataSet());
  // The view answers the dataset's requests to focus a field while it posts.
  QPointer<QTreeView> Site = qobject_cast<QTreeView*>(QObject::parent());
  // Push and pop must pair on both ways out. Site is a QPointer because code that runs while
  // posting may close the view, and it is tested again before use.
  PushFocusRequestControl(Site, DataSet());
  try {
    FProvider.Post();
  } catch (...) {
    // Taken off before the view is focused, so the request control is not active during that.
    PopFocusRequestControl();
    // A failed post brings the person back to the grid, on the first column of the record.
    if (Site && !IsControlFocusedIn(Site, true)) {
      ShowAndFocusControl(Site);
      // The first section as shown, which differs from column 0 once columns were moved; -1 when
      // there are none.
      const int First = Site->header()->logicalIndex(0);
      const QModelIndex Current = Site->currentIndex();
      if (First >= 0 && Current.isValid())
        Site->selectionModel()->setCurrentIndex(Current.siblingAtColumn(First), QItemSelectionModel::NoUpdate);
    }
    throw;
  }
  PopFocusRequestControl();
}

void TgarGridDBDataController::Cancel() {
  if (!IsEditing()) return;
  FProvider.Cancel();
}

void TgarGridDBDataController::Append() {
  // A new detail row belongs to the record its master stands on, so the master is placed first.
  if (FMaster) FMaster->LocateRecord(FMasterRecordIndex);
  if (IsEditing()) FProvider.CheckBrowseMode();
  FProvider.Append();
}

void TgarGridDBDataController::DeleteFocused() {
  TDataSet* D = DataSet();
  if (!D || !D->Active()) return;
  FProvider.Delete();
}

void TgarGridDBDataController::DeleteRecords(const std::vector<int>& Records, int FocusAfter) {
  TDataSet* D = DataSet();
  if (!D || !D->Active() || Records.empty()) return;
  if (FMaster) FMaster->LocateRecord(FMasterRecordIndex);
  std::vector<Variant> Keys;
  // All keys are taken before the first deletion, because record numbers shift with each one; the
  // record to focus afterwards is remembered by its key too.
  for (int R : Records) Keys.push_back(GetRecordKey(R));
  const Variant FocusKey = FocusAfter >= 0 ? GetRecordKey(FocusAfter) : Variant::Null();
  IgarDataControlProviderHelper* H = GetProviderHelper();
  // Goes from the last to the first. Without key fields only the record numbers are left to go by,
  // and with ascending Records deleting number 7 does not shift number 3.
  for (size_t I = Keys.size(); I-- > 0;) {
    if (FKeyFieldNames.empty()) {
      LocateRecord(Records[I]);
    } else if (!VarSameValues(D->FieldValues(FKeyFieldNames), Keys[I])) {
      // The search is the controller's own move and is not reported to the view as a change of
      // focus.
      FMoving = true;
      const bool Found = D->Locate(FKeyFieldNames, Keys[I], 0);
      FMoving = false;
      // A record that is no longer there, perhaps removed together with an earlier one, is passed
      // over.
      if (!Found) continue;
    }
    if (H->GetDataFrame()) {
      TgarMultiDeleteHelper(H).DeleteCurrentRecord();
    } else {
      FProvider.SetDataSet(D);
      FProvider.Delete();
    }
  }
  if (!VarIsEmptyValue(FocusKey) || FocusKey.IsArray()) {
    // The record has a new number after the deletions, so it is looked up by key; if it is gone,
    // the cursor stays where the last deletion left it.
    const int R = FindRecordIndexByKey(FocusKey);
    if (R >= 0) LocateRecord(R);
  }
}

void TgarGridDBDataController::Refresh() {
  // A handler that returns true has done the refresh itself; on false the dataset is refreshed as
  // usual.
  if (OnRefresh && OnRefresh(this)) return;
  if (TDataSet* D = DataSet(); D && D->Active()) D->Refresh();
}
