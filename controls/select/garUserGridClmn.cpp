/*
 * Supplies a grid column's display text, hint and button action from cell data objects. A cover
 * hooks the column's callbacks; each call fills the cover's one FCellData with locator, value and
 * language, passes it through GetCellData, which may fill, replace or null it, and then asks the
 * result for its text. As the object is reused, a result holds only until the next call.
 * Subclasses differ in how a value leads to a record and where the data comes from, and
 * TgarColumnsManager owns the covers.
 */
#include "garUserGridClmn.h"

#include <algorithm>

#include "garGridDBDataController.h"
#include "pulExceptions.h"

TgarCellLocator MakeCellLocator(const TgarGridDBDataController* DataController, int RecordIndex, int ItemIndex) {
  return {DataController, RecordIndex, ItemIndex};
}

void ClearCellLocator(TgarCellLocator& Locator) { Locator = TgarCellLocator{}; }

// ---- cover ----------------------------------------------------------------------------------------------------

TgarGridColumnCover::TgarGridColumnCover(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                         TgarCellDataClass CellDataClass)
    : FController(Controller), FColumn(Column), FCellData(CellDataClass ? CellDataClass() : std::make_unique<TgarEmptyCellData>()),
      FEmptyCellData(std::make_unique<TgarEmptyCellData>()) {
  FCellData->Cover = FEmptyCellData->Cover = this;
  // The cell is used through its button only: nobody types a GUID.
  FColumn->ShowEditButtons = true;
  // The callbacks capture this, so they must not outlive the cover; the destructor clears them.
  // The column's position is looked up on each call rather than stored, so a changed column order
  // does no harm.
  FColumn->OnGetDisplayText = [this](const TgarGridDBDataController* C, int Record) {
    std::string Text;
    GetDisplayText(MakeCellLocator(C, Record, C->IndexOfColumn(FColumn)), Text);
    return Text;
  };
  FColumn->OnGetHint = [this](const TgarGridDBDataController* C, int Record) {
    std::string Text;
    GetHint(MakeCellLocator(C, Record, C->IndexOfColumn(FColumn)), Text);
    return Text;
  };
}

TgarGridColumnCover::~TgarGridColumnCover() {
  FColumn->OnGetDisplayText = nullptr;
  FColumn->OnGetHint = nullptr;
}

int TgarGridColumnCover::ColumnIndex() const { return FController->IndexOfColumn(FColumn); }

TgarCellLocator TgarGridColumnCover::LocateRecord(const Variant&) { return {}; }

// A handler gets the pointer by reference and may set another object. Null, also the result
// without a handler, makes the callers use FEmptyCellData.
void TgarGridColumnCover::GetCellData(TgarCustomCellData*& CellData) {
  if (OnGetCellData)
    OnGetCellData(CellData->Value, CellData);
  else
    CellData = nullptr;
}

Variant TgarGridColumnCover::GetCellValueOf(const TgarCellLocator& Locator, int ItemIndex) const {
  if (!Locator.NamesRecord() || ItemIndex < 0 || ItemIndex >= Locator.DataController->ColumnCount())
    return Variant::Null();
  const TgarGridDBDataController* C = Locator.DataController;
  return C->GetValue(Locator.RecordIndex, C->Column(ItemIndex));
}

TgarCustomCellData* TgarGridColumnCover::CellDataOfLocator(const TgarCellLocator& Locator) {
  TgarCustomCellData* D = FCellData.get();
  // All fields are set before GetCellData, because its handlers are given Value and
  // TgarDCUserColumn reads Locator. D is a local copy of the pointer, so replacing it leaves
  // FCellData in place.
  D->Locator = Locator;
  D->Value = GetCellValue(Locator);
  D->Language = Language;
  GetCellData(D);
  return D ? D : FEmptyCellData.get();
}

TgarCustomCellData* TgarGridColumnCover::CellDataOfValue(const Variant& Value) {
  TgarCustomCellData* D = FCellData.get();
  D->Value = Value;
  D->Locator = LocateRecord(Value);
  // LocateRecord finds the record at best; the column is this cover's own and replaces the -1 that
  // TgarRecordKeyGridColumn puts there.
  D->Locator.ItemIndex = ColumnIndex();
  D->Language = Language;
  GetCellData(D);
  return D ? D : FEmptyCellData.get();
}

void TgarGridColumnCover::GetDisplayText(const TgarCellLocator& Locator, std::string& Text) {
  CellDataOfLocator(Locator)->GetDisplayText(Text);
}

void TgarGridColumnCover::GetHint(const TgarCellLocator& Locator, std::string& Text) {
  CellDataOfLocator(Locator)->GetHint(Text);
}

void TgarGridColumnCover::GetValueText(const Variant& Value, std::string& Text) {
  CellDataOfValue(Value)->GetEditText(Text);
}

void TgarGridColumnCover::ButtonClick(QObject* Edit, int ButtonIndex, const Variant& EditValue, int RecordIndex) {
  // With UsesEditValue the value in the edit counts and RecordIndex is ignored; otherwise the cell
  // at RecordIndex supplies the value.
  TgarCustomCellData* D =
      UsesEditValue() ? CellDataOfValue(EditValue) : CellDataOfLocator(MakeCellLocator(FController, RecordIndex, ColumnIndex()));
  D->ButtonClick(Edit, ButtonIndex);
  if (OnButtonClick) OnButtonClick(D, Edit, ButtonIndex);
}

// ---- key-bound and user columns --------------------------------------------------------------------------------

TgarRecordKeyGridColumn::TgarRecordKeyGridColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                                 bool ByRecordKey, TgarCellDataClass CellDataClass)
    : TgarGridColumnCover(Controller, Column, std::move(CellDataClass)), FByRecordKey(ByRecordKey) {
  if (!ByRecordKey) return;
  // Throwing here still runs the base destructor, so the callbacks already set on the column are
  // cleared.
  if (Controller->KeyFieldNames().empty()) throw EpulError("Invalid KeyField");
  Column->FieldName = Controller->KeyFieldNames();
}

TgarCellLocator TgarRecordKeyGridColumn::LocateRecord(const Variant& Value) {
  if (!FByRecordKey) return {};
  return MakeCellLocator(DataController(), DataController()->FindRecordIndexByKey(Value), -1);
}

// The factory makes TgarGuidUserData, on which the cast in TgarDCUserColumn::GetCellData relies.
TgarUserColumn::TgarUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey)
    : TgarRecordKeyGridColumn(Controller, Column, ByRecordKey, [] { return std::make_unique<TgarGuidUserData>(); }) {}

namespace {
TgarGridColumn* AddHiddenColumn(TgarGridDBDataController* C, const std::string& FieldName) {
  TgarGridColumn* Col = C->AddColumn(FieldName);
  Col->Visible = false;
  Col->Moving = false;
  return Col;
}
}  // namespace

TgarDCUserColumn::TgarDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, bool ByRecordKey,
                                   const std::string& GuidField, const std::string& NameField,
                                   const std::string& DescriptionField)
    : TgarUserColumn(Controller, Column, ByRecordKey) {
  // By record key the given column holds the key, so the GUID needs a hidden column; otherwise the
  // given column itself is bound to GuidField.
  if (ByRecordKey) {
    FGuidColumn = AddHiddenColumn(Controller, GuidField);
  } else {
    FGuidColumn = Column;
    if (Column->FieldName != GuidField) Column->FieldName = GuidField;
  }
  FNameColumn = AddHiddenColumn(Controller, NameField);
  FDescriptionColumn = AddHiddenColumn(Controller, DescriptionField);
}

void TgarDCUserColumn::GetCellData(TgarCustomCellData*& CellData) {
  // Without a cell there is no record to read the three columns from, so only the inherited
  // handler can supply data.
  if (!CellData->Locator.NamesCell()) return TgarUserColumn::GetCellData(CellData);
  auto* U = static_cast<TgarGuidUserData*>(CellData);
  const TgarGridDBDataController* C = CellData->Locator.DataController;
  const int R = CellData->Locator.RecordIndex;
  SetUserInfoValues(C->GetValue(R, FGuidColumn), C->GetValue(R, FNameColumn), C->GetValue(R, FDescriptionColumn),
                    U->UserInfo);
}

TgarEditValueLookupGridColumn::TgarEditValueLookupGridColumn(
    TgarGridDBDataController* Controller, TgarGridColumn* Column, TgarCellDataClass CellDataClass,
    std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> Handler)
    : TgarGridColumnCover(Controller, Column, std::move(CellDataClass)), FHandler(std::move(Handler)) {}

void TgarEditValueLookupGridColumn::GetCellData(TgarCustomCellData*& CellData) {
  // OnGetCellData is consulted only when no handler was given to the constructor.
  if (FHandler)
    FHandler(CellData->Value, CellData);
  else
    TgarGridColumnCover::GetCellData(CellData);
}

// ---- manager ------------------------------------------------------------------------------------------------------

TgarGridColumnCover* TgarColumnsManager::AddCover(std::unique_ptr<TgarGridColumnCover> Cover) {
  // The vector holds pointers, so the returned one stays valid while further covers are added,
  // until ColumnFreed removes its cover.
  FCovers.push_back(std::move(Cover));
  return FCovers.back().get();
}

// Erasing a cover runs its destructor, which clears callbacks on the column: the call must come
// while the column still exists.
void TgarColumnsManager::ColumnFreed(const TgarGridColumn* Column) {
  FCovers.erase(std::remove_if(FCovers.begin(), FCovers.end(), [Column](const auto& C) { return C->Column() == Column; }),
                FCovers.end());
}
