/*
 * Ties editors to dataset fields. Field changes reach the editor through DataChanged, and user
 * input goes back through StartEdit and then WriteField; two flags keep one direction from echoing
 * into the other. When the data source belongs to a data frame, the frame's state decides whether
 * an edit may begin. The lookup routines apply or pick list keys by the same route. The default
 * editor of a field comes from a priority-ordered list of registered tests, asked before the fixed
 * choice by type.
 */
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"

#include <QApplication>

#include <algorithm>

#include "controls/grid/garDataCommon.h"
#include "controls/grid/garEditorRegistry.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulRestore.h"

// ---- link and binding ----------------------------------------------------------------------------------

bool TgarEditFieldDataLink::CanModifyField() const {
  if (!TFieldDataLink::CanModify()) return false;
  if (dynamic_cast<TpulFrameDataSource*>(DataSource())) return IsFrameDataSourceEditable(DataSource());
  return true;
}

bool TgarEditFieldDataLink::EditField() {
  if (!CanModifyField()) return Editing();
  if (auto* S = dynamic_cast<TpulFrameDataSource*>(DataSource())) {
    // The data frame edits, not only its dataset; only from browse state and with AutoEdit.
    if (S->AutoEdit() && S->State() == dsBrowse && S->ParentFrame()) S->ParentFrame()->Edit();
  } else {
    Edit();
  }
  // The flag is read back instead of assuming success: the source may lack AutoEdit or be out of
  // browse state, and the caller must then refuse the input.
  return Editing();
}

void TgarEditFieldDataLink::FocusControl(TField* Field) {
  if (!Field || Field != this->Field()) return;
  // Another editor of the same field that has the focus already served the request.
  if (TgarCustomEdit* Focused = GetControlEditor(QApplication::focusWidget()))
    if (auto* DB = dynamic_cast<IgarDBEditor*>(Focused); DB && DB->GetDataBinding()->Field() == Field) return;
  ShowAndFocusControl(FEditor->InnerControl());
}

TgarDBEditDataBinding::TgarDBEditDataBinding(TgarCustomEdit* Editor) : FEditor(Editor), FLink(Editor) {
  FLink.OnDataChange = [this](TFieldDataLink*) { DataChanged(); };
  FLink.OnActiveChange = [this](TFieldDataLink*) { FEditor->RefreshDisplay(); };
  FLink.OnEditingChange = [this](TFieldDataLink*) {
    // While StartEdit runs, a display refresh could replace the text the user has just begun to
    // type, so the change of state is ignored.
    if (!FStarting) FEditor->RefreshDisplay();
  };
  // Before the dataset posts: typed input becomes the value and goes into the field (a value
  // that is refused stops the post).
  FLink.OnUpdateData = [this](TFieldDataLink*) {
    if (FEditor->EditModified()) FEditor->ValidateEdit(true);
  };
}

TgarDBEditDataBinding::~TgarDBEditDataBinding() {
  // The handlers go before the source, so that no notification caused by detaching can reach an
  // editor that is already being destroyed.
  FLink.OnDataChange = nullptr;
  FLink.OnActiveChange = nullptr;
  FLink.OnEditingChange = nullptr;
  FLink.OnUpdateData = nullptr;
  FLink.SetDataSource(nullptr);
}

void TgarDBEditDataBinding::SetDataSource(TDataSource* V) {
  FLink.SetDataSource(V);
  DataChanged();
}

void TgarDBEditDataBinding::SetDataField(const std::string& V) {
  FLink.SetFieldName(V);
  DataChanged();
}

void TgarDBEditDataBinding::Assign(const TgarDBEditDataBinding& Source) {
  SetDataSource(Source.DataSource());
  SetDataField(Source.DataField());
}

bool TgarDBEditDataBinding::CanModify() const { return FLink.Field() && FLink.CanModifyField(); }

Variant TgarDBEditDataBinding::FieldValue() const {
  TField* F = FLink.Field();
  if (!F || !FLink.Active()) return Variant::Null();
  if (dynamic_cast<TpulMultiLanguageField*>(F)) return GetMultiLanguageFieldValue(F);
  return F->Value();
}

void TgarDBEditDataBinding::WriteField() {
  TField* F = FLink.Field();
  if (!F || !FLink.Editing() || FWriting) return;
  // Storing the value can make the field report a change. With the flag set, DataChanged does not
  // load it back into the editor and a nested WriteField returns at once.
  const TpulRestoreValue Writing(FWriting, true);
  const Variant& V = FEditor->EditValue();
  // An array is stored as it is, even if it tests as empty; other empty values clear the field.
  if (VarIsEmptyValue(V) && !V.IsArray())
    F->Clear();
  else
    F->SetAsVariant(V);
}

// Holds FStarting for the time of the edit call. Example: the user types 5 over 12; the switch to
// edit state reports the record again, and without the flag DataChanged would put 12 back over the
// 5.
bool TgarDBEditDataBinding::StartEdit() {
  if (FLink.Editing()) return true;
  FStarting = true;
  bool Done = false;
  try {
    Done = FLink.EditField();
  } catch (...) {
    // Left set, the flag would keep later field changes from reaching the editor.
    FStarting = false;
    throw;
  }
  FStarting = false;
  return Done;
}

// Limit, caption and the ANSI rule follow the field even while a write or start is running; the
// value alone is held back then. Without a field the caption and ANSI rule keep their last
// settings, while the value becomes Null.
void TgarDBEditDataBinding::DataChanged() {
  FEditor->SetFieldMaxLength(GetFieldMaxLength(Field()));
  if (TField* F = Field()) {
    FEditor->SetValueCaption(F->DisplayLabel());
    FEditor->SetRefuseNonAnsi(F->DataType() != ftWideString && !dynamic_cast<TpulMultiLanguageField*>(F));
  }
  if (FWriting || FStarting) return;
  FEditor->SetEditValue(FieldValue());
}

// ---- routines ---------------------------------------------------------------------------------------------

Variant GetRequiredEditValue(TgarCustomEdit* Editor) {
  const Variant V = Editor->EditValue();
  if (!VarIsEmptyValue(V) || V.IsArray()) return V;
  // Shown and focused where it can be; the error comes all the same.
  try {
    ShowAndFocusControl(Editor->InnerControl());
  } catch (...) {
  }
  DatabaseError("Поле не может быть пустым");
}

TField* GetPropertiesField(TgarEditProperties* Properties) { return Properties ? Properties->DefaultValuesField() : nullptr; }

TField* GetEditorField(TgarCustomEdit* Editor) {
  if (!Editor) return nullptr;
  // An in-place editor works for a cell and not for its own binding, so its field comes from the
  // properties.
  if (auto* DB = dynamic_cast<IgarDBEditor*>(Editor); DB && !Editor->IsInplace()) return DB->GetDataBinding()->Field();
  return GetPropertiesField(Editor->Properties());
}

TDataSet* GetPropertiesDataSet(TgarEditProperties* Properties) {
  TField* F = GetPropertiesField(Properties);
  return F ? F->DataSet() : nullptr;
}

TDataSource* GetEditorDataSource(TgarCustomEdit* Editor) {
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  return DB ? DB->GetDataBinding()->DataSource() : nullptr;
}

TDataSet* GetEditorDataSet(TgarCustomEdit* Editor) {
  // The source is asked second, for an editor whose field is not resolved: its dataset can be
  // known all the same.
  if (TField* F = GetEditorField(Editor)) return F->DataSet();
  if (TDataSource* S = GetEditorDataSource(Editor)) return S->DataSet();
  return nullptr;
}

void SendDataSetLayoutChange(TDataSet* DataSet, bool IncludeNested) {
  if (!DataSet) return;
  SendDataSetEvent(DataSet, deLayoutChange, 0, IncludeNested);
}

void ApplyLookupEditValue(TgarCustomLookupComboBox* Editor, bool ApplyViewField) {
  TField* F = GetEditorField(Editor);
  if (!F) return;
  // A copy, since starting the edit below may make the binding load the old field value into the
  // editor.
  const Variant Value = Editor->EditValue();
  // An equal value returns before the record is put into edit, and the view field is then left
  // alone too.
  if (VarSameValues(F->Value(), Value)) return;
  // Only when the record may be edited (the dataset goes into edit state).
  if (auto* DB = dynamic_cast<IgarDBEditor*>(Editor)) {
    // Permission is checked first, then whether the edit really started. An editor without a
    // binding has the dataset switched directly, unless it already edits or inserts.
    if (!DB->GetDataBinding()->CanModify() || !DB->GetDataBinding()->Edit()) return;
  } else if (TDataSet* D = F->DataSet(); D && D->State() != dsEdit && D->State() != dsInsert) {
    D->Edit();
  }
  if (VarIsEmptyValue(Value) && !Value.IsArray())
    F->Clear();
  else
    F->SetAsVariant(Value);
  if (!ApplyViewField) return;
  auto* P = dynamic_cast<TgarCustomLookupProperties*>(Editor->Properties());
  const std::string ViewName = P ? P->ViewFieldName() : std::string();
  TField* View = ViewName.empty() || !F->DataSet() ? nullptr : F->DataSet()->FindField(ViewName);
  if (!View) return;
  // Null stays for an empty value and for a list that cannot be asked, so no old text remains
  // beside a new key. Example: key 7 whose list row reads North puts North into the view field;
  // clearing the key puts Null there.
  Variant ViewValue = Variant::Null();
  if (!VarIsEmptyValue(Value) || Value.IsArray()) {
    TDataSet* List = P->ListDataSet();
    std::string ListField;
    if (auto* L = dynamic_cast<TgarLookupComboBoxProperties*>(P)) ListField = L->ListFieldName();
    else if (auto* X = dynamic_cast<TgarExtLookupComboBoxProperties*>(P); X && X->ListFieldItem())
      ListField = X->ListFieldItem()->FieldName;
    if (List && !ListField.empty()) {
      if (!List->Active()) List->Open();
      ViewValue = List->Lookup(P->KeyFieldNames(), Value, ListField);
    }
  }
  if (!VarSameValues(View->Value(), ViewValue)) View->SetAsVariant(ViewValue);
}

namespace {
// The key of the list's only record (Single) or first record; Null otherwise. The list is made
// ready as for opening and given up again, also on failure.
Variant LookupListKey(TgarCustomLookupComboBox* Editor, bool Single) {
  Editor->PrepareList();
  Variant Key = Variant::Null();
  try {
    TgarGridDBDataController* C = Editor->ListView()->DataController();
    const int Count = C->FilteredRecordCount();
    // Example: with two filtered records Single gives Null and the other mode gives the first key;
    // with no records both give Null.
    if (Single ? Count == 1 : Count > 0) {
      // The first row of the view need not be record 0, so it is turned into a record index before
      // ListKey is asked.
      const QModelIndex First = Editor->ListView()->model()->index(0, 0);
      int R = C->RecordIndexOf(First);
      if (R < 0) R = 0;
      Key = Editor->ListKey(R);
    }
  } catch (...) {
    Editor->ReleaseList();
    throw;
  }
  Editor->ReleaseList();
  return Key;
}

// A Null key is passed on like any other, so a pick that found nothing still reaches the editor.
void SelectLookupKey(TgarCustomLookupComboBox* Editor, Variant& Value) {
  // As typed input, checked; a bound editor without the focus writes its field at once.
  Editor->SetEditValueAsTyped(Value, true);
  if (!Editor->Focused())
    if (auto* DB = dynamic_cast<IgarDBEditor*>(Editor)) DB->GetDataBinding()->WriteField();
}
}  // namespace

void GetSingleLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value) { Value = LookupListKey(Editor, true); }

void SelectSingleLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value) {
  GetSingleLookupValue(Editor, Value);
  SelectLookupKey(Editor, Value);
}

void GetFirstLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value) { Value = LookupListKey(Editor, false); }

void SelectFirstLookupValue(TgarCustomLookupComboBox* Editor, Variant& Value) {
  GetFirstLookupValue(Editor, Value);
  SelectLookupKey(Editor, Value);
}

// A source that is no frame source gives false here, so code that also meets plain sources must
// test the type first, as CanModifyField does.
bool IsFrameDataSourceEditable(TDataSource* DataSource) {
  auto* S = dynamic_cast<TpulFrameDataSource*>(DataSource);
  if (!S || !S->ParentFrame()) return false;
  TpulCustomDataFrame* F = S->ParentFrame();
  using St = TpulDataFrameState;
  const St State = F->State();
  if (State == St::dsEdit || State == St::dsNew || State == St::dsCopy) return true;
  // A frame that is not editing yet still counts when its allowed actions include edit; this lets
  // the first keystroke start the edit.
  if (F->GetEffectiveAllowedActions() & ActionBit(TpulDataFrameAction::daEdit)) return true;
  TDataSet* D = S->DataSet();
  return State == St::dsModifyPrepared && D && (D->State() == dsEdit || D->State() == dsInsert);
}

bool CanRefreshListDataSet(TDataSet* DataSet) {
  if (auto* C = dynamic_cast<IpulDataSetRefreshCheck*>(DataSet)) return C->CanRefresh();
  return true;
}

// ---- default editors of fields ----------------------------------------------------------------------------

namespace {
// One registered choice. Tag is compared as an address and not followed; Item turns null when the
// repository item is destroyed, and the entry is then passed over.
struct TFieldEditor {
  const void* Tag;
  int Priority;
  TgarFieldEditorTest Test;
  QPointer<TgarEditRepositoryItem> Item;
};
std::vector<TFieldEditor>& FieldEditors() {
  static std::vector<TFieldEditor> L;
  return L;
}

template <class I>
TgarEditRepositoryItem* DefaultItem() {
  // One item of each class in the default repository, made on first use.
  static QPointer<TgarEditRepositoryItem> Item;
  // The static is separate for each item class I, and an item that has been destroyed is made
  // again.
  if (!Item) Item = DefaultEditRepository()->CreateItem<I>();
  return Item;
}
}  // namespace

void RegisterDefaultFieldEditor(const void* Tag, int Priority, TgarFieldEditorTest Test, TgarEditRepositoryItem* Item) {
  UnregisterDefaultFieldEditor(Tag);
  auto& L = FieldEditors();
  L.push_back({Tag, Priority, std::move(Test), Item});
  // The stable sort keeps registration order among equals: priorities 5, 9, 5 end as 9 and then
  // the two fives, oldest first.
  std::stable_sort(L.begin(), L.end(), [](const TFieldEditor& A, const TFieldEditor& B) { return A.Priority > B.Priority; });
}

void UnregisterDefaultFieldEditor(const void* Tag) {
  auto& L = FieldEditors();
  L.erase(std::remove_if(L.begin(), L.end(), [Tag](const TFieldEditor& E) { return E.Tag == Tag; }), L.end());
}

TgarEditRepositoryItem* DefaultRepositoryItemForField(const TField* Field) {
  if (!Field) return DefaultItem<TgarEditRepositoryMaskItem>();
  // Registered tests come first, so a field class can override even the lookup and currency
  // choices below.
  for (const TFieldEditor& E : FieldEditors())
    if (E.Item && E.Test && E.Test(Field)) return E.Item;
  // Asked before the data type: an integer lookup field gets the lookup combo box and not the spin
  // item.
  if (Field->Lookup()) return DefaultItem<TgarEditRepositoryLookupComboBoxItem>();
  // Currency-valued fields (the currency field class) before the table of types.
  if (dynamic_cast<const TCurrencyField*>(Field)) return DefaultItem<TgarEditRepositoryCurrencyItem>();
  switch (Field->DataType()) {
    case ftMemo: case ftFmtMemo: return DefaultItem<TgarEditRepositoryMemoItem>();
    case ftDate: case ftDateTime: case ftTimeStamp: return DefaultItem<TgarEditRepositoryDateItem>();
    case ftTime: return DefaultItem<TgarEditRepositoryTimeItem>();
    case ftBoolean: return DefaultItem<TgarEditRepositoryCheckBoxItem>();
    case ftGraphic: return DefaultItem<TgarEditRepositoryImageItem>();
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: return DefaultItem<TgarEditRepositorySpinItem>();
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return DefaultItem<TgarEditRepositoryCalcItem>();
    default: return DefaultItem<TgarEditRepositoryMaskItem>();
  }
}

namespace {
// With 2 the default format built below is ",0.00"; with 0 it would end in a bare decimal point.
constexpr int CurrencyDecimals = 2;
}

void InitializeDBControls() {
  RegisterEditRepositoryItemClass<TgarEditRepositoryLookupComboBoxItem>("TgarEditRepositoryLookupComboBoxItem");
  RegisterEditRepositoryItemClass<TgarEditRepositoryExtLookupComboBoxItem>("TgarEditRepositoryExtLookupComboBoxItem");
  RegisterEditPropertiesClass<TgarLookupComboBoxProperties>("TgarLookupComboBoxProperties");
  RegisterEditPropertiesClass<TgarExtLookupComboBoxProperties>("TgarExtLookupComboBoxProperties");
  // The library's currency format: one zero per currency decimal of the format settings (two in
  // the system's settings, which carry no other number).
  DefaultCurrencyDisplayFormat() = ",0." + std::string(size_t(CurrencyDecimals), '0');
  InstallDataControlDocumentOpener();
}

// Takes the registrations back by the names used at start-up. The clear also drops entries of
// other units, whose later UnregisterDefaultFieldEditor then simply finds nothing to erase.
void FinalizeDBControls() {
  RemoveDataControlDocumentOpener();
  UnregisterEditProperties("TgarExtLookupComboBoxProperties");
  UnregisterEditProperties("TgarLookupComboBoxProperties");
  UnregisterClassFactory("TgarEditRepositoryExtLookupComboBoxItem");
  UnregisterClassFactory("TgarEditRepositoryLookupComboBoxItem");
  FieldEditors().clear();
}
