/*
 * Couples a two-way radio choice with a pair of date editors and keeps both in step with one
 * record. Bind loads the choice from the option field; after that each change of the radio group
 * runs rgDatesPropertiesEditValueChanged, which writes the option, locks or opens the end date and
 * clears it for the single date. FChanging is raised around changes made by the code itself so
 * that they do not come back as user changes. The dataset is found through the begin date editor,
 * so before Bind there is no record to write.
 */
#include "tourism/ui/vkoDatePeriodBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>

#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"

namespace {


bool Editing(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

// The chosen item by the editor's value (the buttons follow it a moment later).
int IndexOf(TgarRadioGroup* R) {
  const int I = R->GetProperties()->IndexOf(R->EditValue());
  // A value that matches no item counts as the first choice, the single date.
  return I < 0 ? 0 : I;
}

}  // namespace

TvkoDatePeriodBox::TvkoDatePeriodBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoDatePeriodBox");
  gfDate = new QGroupBox(this);
  gfDate->setObjectName("gfDate");
  gfDateGroup = new QGroupBox("Период поездки:", this);
  gfDateGroup->setObjectName("gfDateGroup");
  gfDateGroup->hide();
  rgDates = new TgarRadioGroup(gfDate);
  rgDates->setObjectName("rgDates");
  // The values are the position plus one, which the fallback in rgDatesPropertiesEditValueChanged
  // relies on.
  rgDates->GetProperties()->Items() = {{"Дата начала поездки", Variant(1)},
                                       {"Даты поездки попадают в выбранный период", Variant(2)}};
  rgDates->GetProperties()->SetColumns(1);  // the buttons are made anew for the items
  rgDates->SetEditValue(Variant(1));
  vkcDateFromTillBox = new TvkcDateFromTillBox(gfDate);
  vkcDateFromTillBox->setObjectName("vkcDateFromTillBox");
  vkcDateFromTillBox->lDateFrom->setText("Дата:");
  vkcDateFromTillBox->lDateTill->setText("Дата по:");
  // Connected only after the initial value is set and the date box exists, because the handler
  // reaches the dataset through that box.
  rgDates->OnEditValueChanged = [this](TgarCustomEdit*) { rgDatesPropertiesEditValueChanged(); };
  Arrange();
}

// The child widgets are destroyed after this class's own members, so a late change must not call
// back into them.
TvkoDatePeriodBox::~TvkoDatePeriodBox() { rgDates->OnEditValueChanged = nullptr; }

void TvkoDatePeriodBox::Bind(TDataSource* Source, const std::string& FromField, const std::string& TillField) {
  vkcDateFromTillBox->Bind(Source, FromField, TillField);
  // The radio group shows the record's option.
  if (TDataSet* D = DataSet())
    if (TField* F = DatesOptionField.empty() ? nullptr : D->FindField(DatesOptionField)) {
      FChanging = true;
      // Only 2 selects the period; an empty field or another number is shown as 1.
      rgDates->SetEditValue(Variant(VarToIntDef(F->Value(), 1) == 2 ? 2 : 1));
      FChanging = false;
    }
  if (rgDates->isEnabled())
    SetEditorReadOnly(vkcDateFromTillBox->deDateTill, IndexOf(rgDates) == 0);
}

TDataSet* TvkoDatePeriodBox::DataSet() const { return GetEditorDataSet(vkcDateFromTillBox->deDateFrom); }

// Puts a browsed record into edit and returns true only for dsEdit, so a record being inserted
// gives false.
bool TvkoDatePeriodBox::rgDatesEditing() {
  TDataSet* D = DataSet();
  if (!D) return false;
  // A new record is not changed through the radio group.
  if (D->State() != dsEdit && D->State() != dsInsert && D->Active()) D->Edit();
  return D->State() == dsEdit;
}

void TvkoDatePeriodBox::rgDatesPropertiesEditValueChanged() {
  if (FChanging) return;
  TDataSet* D = DataSet();
  if (DatesOptionField.empty() || !D) return;
  rgDatesEditing();
  const int Index = IndexOf(rgDates);
  if (TField* Option = D->FindField(DatesOptionField)) {
    if (FDatesOptionEnabled) {
      const auto& Items = rgDates->GetProperties()->Items();
      // The item's own value is preferred; an item without one gives its position plus one, so
      // index 1 is stored as 2.
      const Variant Chosen = Index >= 0 && Index < int(Items.size()) && !VarIsEmptyValue(Items[size_t(Index)].Value)
                                 ? Items[size_t(Index)].Value
                                 : Variant(int32_t(Index + 1));
      // An equal value is not written again, which leaves the field untouched when the choice
      // already matches.
      if (D->State() == dsEdit && (Option->IsNull() || !VarSameValues(Option->Value(), Chosen))) Option->SetValue(Chosen);
    } else if (!Option->IsNull() && D->State() == dsEdit) {
      Option->SetValue(Variant::Null());
    }
  }
  if (rgDates->isEnabled()) SetEditorReadOnly(vkcDateFromTillBox->deDateTill, Index == 0);
  if (Index != 0) {
    vkcDateFromTillBox->lDateFrom->setText("Дата с:");
  } else {
    vkcDateFromTillBox->lDateFrom->setText("Дата:");
    TField* Till = vkcDateFromTillBox->TillField();
    // A single date has no end, so a leftover one is cleared. Unlike the option, this is also done
    // in a record being inserted.
    if (Till && !Till->IsNull() && Editing(D)) Till->SetValue(Variant::Null());
  }
}

// The group is enabled or disabled first, since the handler called below looks at that state
// before it touches the end date's lock. When disabled, the choice goes back to 1 and both dates
// and the option are emptied, provided one of them was filled and the record is in edit or insert.
void TvkoDatePeriodBox::ApplyDatesOption(bool Enabled) {
  rgDates->setEnabled(Enabled);
  SetEditorReadOnly(vkcDateFromTillBox->deDateFrom, !Enabled);
  SetEditorReadOnly(vkcDateFromTillBox->deDateTill, !(Enabled && IndexOf(rgDates) != 0));
  TDataSet* D = DataSet();
  if (!D || !D->Active()) return;
  rgDatesEditing();
  rgDatesPropertiesEditValueChanged();
  if (rgDates->isEnabled()) return;
  TField* From = vkcDateFromTillBox->FromField();
  TField* Till = vkcDateFromTillBox->TillField();
  TField* Option = DatesOptionField.empty() ? nullptr : D->FindField(DatesOptionField);
  const bool Any = (From && !From->IsNull()) || (Till && !Till->IsNull()) || (Option && !Option->IsNull());
  if (!Any || !Editing(D)) return;
  FChanging = true;
  rgDates->SetEditValue(Variant(1));
  FChanging = false;
  if (From) From->SetValue(Variant::Null());
  if (Till) Till->SetValue(Variant::Null());
  if (Option) Option->SetValue(Variant::Null());
}

void TvkoDatePeriodBox::SetDatesOption(bool Enabled) {
  if (Enabled == FDatesOptionEnabled) return;
  // Set before the call because the handler reads it to choose between storing the option and
  // clearing it.
  FDatesOptionEnabled = Enabled;
  ApplyDatesOption(Enabled);
}

void TvkoDatePeriodBox::CheckDateFromRequired() {
  // A period with an end date may leave its beginning open.
  if (IndexOf(rgDates) != 0 && !VarIsEmptyValue(vkcDateFromTillBox->deDateTill->EditValue())) return;
  GetRequiredEditValue(vkcDateFromTillBox->deDateFrom);
}

void TvkoDatePeriodBox::SetReadOnly(bool ReadOnly) {
  SetEditorReadOnly(vkcDateFromTillBox->deDateFrom, ReadOnly);
  SetEditorReadOnly(vkcDateFromTillBox->deDateTill, ReadOnly || IndexOf(rgDates) == 0);
  rgDates->setEnabled(!ReadOnly);
}

void TvkoDatePeriodBox::SetBoxReadOnly(bool ReadOnly) {
  setEnabled(!ReadOnly);
  SetEditorReadOnly(vkcDateFromTillBox->deDateFrom, ReadOnly);
  SetEditorReadOnly(vkcDateFromTillBox->deDateTill, ReadOnly);
  // The line above opened the end date whatever the choice, so for the single date the handler is
  // run to lock it again.
  if (!ReadOnly && IndexOf(rgDates) == 0) rgDatesPropertiesEditValueChanged();
}

// Stacks the radio group over the dates. A width of 200 is laid out as 320, leaving 312 for each;
// at the least heights of 44 and 48 the dates start at 52 and the frame is 106 high.
void TvkoDatePeriodBox::Arrange() {
  const int W = std::max(width(), 320);
  const int RH = std::max(44, rgDates->sizeHint().height());
  rgDates->setGeometry(4, 4, W - 8, RH);
  const int DH = std::max(48, vkcDateFromTillBox->sizeHint().height());
  vkcDateFromTillBox->setGeometry(4, RH + 8, W - 8, DH);
  gfDate->setGeometry(0, 0, W, RH + DH + 14);
}

void TvkoDatePeriodBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Arrange();
}
