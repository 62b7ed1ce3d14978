/*
 * Makes a tree lookup hold several values: a set of checked keys mirrors the edit value, and the
 * tree shows it as ticks. EditValueToKeys turns the value into keys and KeysToEditValue turns them
 * back, both preferring a handler over the default conversion. A click changes the keys and
 * WriteKeys stores them as the edit value, while EditValueSet reads them again through ReadKeys.
 * The key set and the popup panel are both built on first use. The recursion flag belongs to the
 * properties, and PropertiesChanged carries it over to the check box and the keys.
 */
#include "controls/select/garLookupCheckTree.h"

#include <QBoxLayout>

#include <functional>

#include "clientdata/DB.h"
#include "controls/grid/garEditorRegistry.h"
#include "controls/pulApplication.h"
#include "runtime/pulVariants.h"

// ---- properties -----------------------------------------------------------------------------------------------

TgarCheckTreeLookupEditProperties::TgarCheckTreeLookupEditProperties(QObject* Owner)
    : TgarTreeLookupEditProperties(Owner) {
  SetEditingStyle(esFixedList);
}

// A source of another class leaves the recursion settings and both handlers as they are; only the
// inherited part is then taken from it.
void TgarCheckTreeLookupEditProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarCheckTreeLookupEditProperties*>(&Source)) {
    FReqursiveCheckCaption = S->FReqursiveCheckCaption;
    FReqursiveCheckValue = S->FReqursiveCheckValue;
    OnCheckedKeyValuesToEditValue = S->OnCheckedKeyValuesToEditValue;
    OnEditValueToCheckedKeyValues = S->OnEditValueToCheckedKeyValues;
  }
  TgarTreeLookupEditProperties::Assign(Source);
}

void TgarCheckTreeLookupEditProperties::SetReqursiveCheckCaption(const std::string& V) {
  FReqursiveCheckCaption = V;
  Changed();
}

void TgarCheckTreeLookupEditProperties::SetReqursiveCheckValue(bool V) {
  if (V == FReqursiveCheckValue) return;
  FReqursiveCheckValue = V;
  Changed();
}

// Null when the repository item's properties are this very object, so that callers don't consult
// the same handlers twice.
const TgarCheckTreeLookupEditProperties* TgarCheckTreeLookupEditProperties::ItemProperties() const {
  if (!RepositoryItem()) return nullptr;
  auto* P = dynamic_cast<const TgarCheckTreeLookupEditProperties*>(RepositoryItem()->Properties());
  return P == this ? nullptr : P;
}

// The first converter found wins: this object's handler, then the repository item's, then the
// default conversion. KeysToEditValue keeps the same order, so a custom value format needs both
// handlers to survive a round trip.
void TgarCheckTreeLookupEditProperties::EditValueToKeys(const Variant& Value, TgarCheckedKeyValues& Keys) const {
  if (OnEditValueToCheckedKeyValues) return OnEditValueToCheckedKeyValues(Value, Keys);
  if (const auto* P = ItemProperties(); P && P->OnEditValueToCheckedKeyValues)
    return P->OnEditValueToCheckedKeyValues(Value, Keys);
  EditValueToCheckedKeyValues(Value, Keys);
}

Variant TgarCheckTreeLookupEditProperties::KeysToEditValue(const TgarCheckedKeyValues& Keys) const {
  Variant V;
  if (OnCheckedKeyValuesToEditValue) {
    OnCheckedKeyValuesToEditValue(Keys, V);
    return V;
  }
  if (const auto* P = ItemProperties(); P && P->OnCheckedKeyValuesToEditValue) {
    P->OnCheckedKeyValuesToEditValue(Keys, V);
    return V;
  }
  return CheckedKeyValuesToEditValue(Keys);
}

// Each key is shown by the inherited single-value lookup and the texts are joined, so two keys
// shown as A and B give "A, B". A value that can't be converted gives an empty text instead of an
// exception, and so does one without keys.
std::string TgarCheckTreeLookupEditProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  TgarCheckedKeyValues Keys;
  try {
    EditValueToKeys(Value, Keys);
  } catch (...) {
    return {};
  }
  std::string Text;
  for (int32_t I = 0; I < Keys.GetCount(); ++I) {
    if (I) Text += ", ";
    Text += TgarTreeLookupEditProperties::GetDisplayText(Keys.GetValue(I), Focused);
  }
  return Text;
}

// ---- the editor ---------------------------------------------------------------------------------------------

TgarCheckTreeLookupEdit::TgarCheckTreeLookupEdit(QWidget* Parent)
    : TgarCustomTreeLookupEdit(new TgarCheckTreeLookupEditProperties, Parent) {}

TgarCheckedKeyValues* TgarCheckTreeLookupEdit::CheckedKeyValues() {
  if (!FKeys) {
    // FKeys must be assigned before ReadKeys, which does nothing while it is null.
    FKeys = std::make_unique<TgarCheckedKeyValues>(this);
    FKeys->SetRecursive(GetProperties()->ReqursiveCheckValue());
    ReadKeys();
  }
  return FKeys.get();
}

// The list is a copy built on demand and dropped by ReadKeys, so the returned reference must not
// be kept across a change of the edit value.
const TpulVariantList& TgarCheckTreeLookupEdit::GetCheckedValues() {
  const TgarCheckedKeyValues* K = CheckedKeyValues();  // first: reading the keys drops the copy
  if (!FCheckedValues) {
    FCheckedValues = std::make_unique<TpulVariantList>();
    for (int32_t I = 0; I < K->GetCount(); ++I) FCheckedValues->Add(K->GetValue(I));
  }
  return *FCheckedValues;
}

void TgarCheckTreeLookupEdit::ReadKeys() {
  if (!FKeys) return;
  try {
    GetProperties()->EditValueToKeys(EditValue(), *FKeys);
  } catch (...) {
    // A failed conversion is reported through the application and goes no further; the cached copy
    // is dropped all the same, as the keys may have been partly changed.
    ApplicationHandleCurrentException();
  }
  FCheckedValues.reset();
}

void TgarCheckTreeLookupEdit::WriteKeys() {
  SetEditValueAsTyped(GetProperties()->KeysToEditValue(*CheckedKeyValues()), false);
  if (FPanel) TreeList()->viewport()->update();
}

void TgarCheckTreeLookupEdit::EditValueSet(bool ByUser) {
  ReadKeys();
  if (FPanel) TreeList()->viewport()->update();
  TgarCustomTreeLookupEdit::EditValueSet(ByUser);
}

// The state is -1 for a record that can't be selected, otherwise 1 when its key is checked and 0
// when not.
int TgarCheckTreeLookupEdit::StateIndexOf(int RecordIndex) {
  if (!CanSelectRecord(RecordIndex)) return -1;
  return CheckedKeyValues()->Contains(RecordKey(RecordIndex)) ? 1 : 0;
}

void TgarCheckTreeLookupEdit::NodeClicked(int RecordIndex) {
  TgarCustomTreeLookupEdit::NodeClicked(RecordIndex);
  ToggleRecord(RecordIndex);
}

void TgarCheckTreeLookupEdit::ToggleRecord(int RecordIndex) {
  if (RecordIndex < 0 || !CanModify()) return;
  TgarCheckedKeyValues* K = CheckedKeyValues();
  TgarTreeDBDataController* C = TreeList()->DataController();
  // The new state is decided once, from the clicked record, and applied to the whole branch rather
  // than inverting each node. With the parent and child B unchecked and child A checked, a
  // recursive click adds the parent and B and leaves A alone.
  const bool Target = !K->Contains(RecordKey(RecordIndex));
  // An unselectable node keeps its state, but its children are still visited.
  std::function<void(int)> Walk = [&](int R) {
    const Variant Key = RecordKey(R);
    if (CanSelectKey(Key) && K->Contains(Key) != Target) {
      if (Target)
        K->Add(Key);
      else
        K->Delete(K->IndexOf(Key));
    }
    if (K->Recursive())
      for (int Child : C->ChildRecords(R)) Walk(Child);
  };
  Walk(RecordIndex);
  // Written once after the walk, so the edit value changes a single time however many nodes were
  // visited.
  WriteKeys();
}

// Extends the present checks to all selectable descendants: with 5 checked, its child 6 and that
// child's child 7 are added too. An unselectable node is passed over, but its children are still
// reached.
void TgarCheckTreeLookupEdit::ApplyRecursion() {
  TgarCheckedKeyValues* K = CheckedKeyValues();
  TgarTreeDBDataController* C = TreeList()->DataController();
  // The starting records are gathered first because the walk adds to the same key set. Keys
  // without a record in the tree start no walk but stay checked.
  std::vector<int> Checked;
  for (int32_t I = 0; I < K->GetCount(); ++I)
    if (const int R = C->FindRecordIndexByKey(K->GetValue(I)); R >= 0) Checked.push_back(R);
  std::function<void(int)> Walk = [&](int R) {
    for (int Child : C->ChildRecords(R)) {
      const Variant Key = RecordKey(Child);
      if (CanSelectKey(Key)) K->Add(Key);
      Walk(Child);
    }
  };
  for (int R : Checked) Walk(R);
  if (CanModify()) WriteKeys();
}

std::string TgarCheckTreeLookupEdit::CheckedHint(int VerboseHintFieldIndex) {
  TDataSet* D = GetProperties()->ListDataSet();
  const TgarCheckedKeyValues* K = CheckedKeyValues();
  if (!D || !D->Active() || VerboseHintFieldIndex < 0 || VerboseHintFieldIndex >= D->Fields().Count()) return {};
  const std::string Field = D->Fields()[VerboseHintFieldIndex]->FieldName();
  std::string Text;
  for (int32_t I = 0; I < K->GetCount(); ++I) {
    const Variant V = D->Lookup(GetProperties()->EffectiveKeyFields(), K->GetValue(I), Field);
    // A null result is ambiguous, so Locate tells a missing record, which is skipped, from a found
    // one whose field is null, which is kept.
    if (V.IsEmpty() || (V.IsNull() && !D->Locate(GetProperties()->EffectiveKeyFields(), K->GetValue(I), 0))) continue;
    if (!Text.empty()) Text += ", ";
    Text += VarToStr(V);
  }
  return Text;
}

QWidget* TgarCheckTreeLookupEdit::PopupControl() {
  if (!FPanel) {
    auto* Panel = new QWidget;
    Panel->setObjectName(QStringLiteral("CheckTreePanel"));
    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(0, 0, 0, 4);
    Layout->setSpacing(2);
    TgarLookupTreeList* T = TreeList();
    T->DataController()->OnGetStateIndex = [this](int R) { return StateIndexOf(R); };
    Layout->addWidget(T);
    auto* Row = new QHBoxLayout;
    Row->setContentsMargins(0, 0, 14, 0);
    Row->addStretch();
    auto* Box = new QCheckBox(Panel);
    Box->setObjectName(QStringLiteral("RecursiveCheck"));
    Box->setFixedSize(152, 20);
    // The properties' change sets the keys' flag (and applies the recursion when switched on).
    connect(Box, &QCheckBox::toggled, this, [this](bool V) { GetProperties()->SetReqursiveCheckValue(V); });
    Row->addWidget(Box);
    Layout->addLayout(Row);
    Panel->setFocusProxy(T);
    FPanel = Panel;
    FRecursiveBox = Box;
    // Called once FRecursiveBox is set, since that is what gives the new box its caption,
    // visibility and state.
    PropertiesChanged();
  }
  return FPanel;
}

void TgarCheckTreeLookupEdit::PopupOpening() {
  ReadKeys();
  TgarCustomTreeLookupEdit::PopupOpening();
  // Ticks are made by clicks: no node stands out as the chosen one.
  TreeList()->selectionModel()->clearSelection();
}

void TgarCheckTreeLookupEdit::PropertiesChanged() {
  TgarCustomTreeLookupEdit::PropertiesChanged();
  TgarCheckTreeLookupEditProperties* P = GetProperties();
  if (FRecursiveBox) {
    FRecursiveBox->setText(QString::fromStdString(P->ReqursiveCheckCaption()));
    FRecursiveBox->setVisible(!P->ReqursiveCheckCaption().empty());
    // Without the blocker, setChecked would emit toggled and write the value back into the
    // properties while their change is still being handled.
    const QSignalBlocker Block(FRecursiveBox);
    FRecursiveBox->setChecked(P->ReqursiveCheckValue());
  }
  // Only a real change of the flag gets here, so a new caption doesn't check descendants again.
  // Switching recursion off leaves the checked keys as they are.
  if (FKeys && FKeys->Recursive() != P->ReqursiveCheckValue()) {
    FKeys->SetRecursive(P->ReqursiveCheckValue());
    if (P->ReqursiveCheckValue()) ApplyRecursion();
  }
}

// The text is ignored and the current value returned, as the checked keys can't be recovered from
// the joined display text.
Variant TgarCheckTreeLookupEdit::ValueOfText(const std::string&) const { return EditValue(); }

GAR_EDITOR_OF(TgarCheckTreeLookupEditProperties, TgarCheckTreeLookupEdit)

void RegisterLookupCheckTreeClasses() {
  RegisterEditRepositoryItemClass<TgarEditRepositoryCheckTreeLookupItem>("TgarEditRepositoryCheckTreeLookupItem");
  RegisterEditPropertiesClass<TgarCheckTreeLookupEditProperties>("TgarCheckTreeLookupEditProperties");
}

void UnregisterLookupCheckTreeClasses() {
  UnregisterEditProperties("TgarCheckTreeLookupEditProperties");
  UnregisterClassFactory("TgarEditRepositoryCheckTreeLookupItem");
}
