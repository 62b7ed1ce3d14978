/*
 * Lets the user mark which linked orders go along with an annulment. The rows live twice: FRows is
 * the list that Orders gives back, and FData is the copy the grid shows, tied to it by the Index
 * field. SetOrders fills both and ToggleRow changes both, so a new way of changing a mark must do
 * the same. OrderFilter has to be set before SetOrders, because the starting marks are worked out
 * there.
 */
#include "orders/boxes/vkoOrderSelectDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

std::string AvoidanceOrderNumberText(const Variant& BookNumber, const Variant& OrderNumber) {
  return VarToStr(BookNumber) + "/" + VarToStr(OrderNumber);
}

TvkoOrderSelectDialog::TvkoOrderSelectDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderSelectDialog");
  setWindowTitle("Выбор связанных заказов");
  resize(560, 300);
  // Neither the dataset nor the source below gets an owner here, so the destructor deletes both.
  FData = new TpulClientDataSet;
  FData->FieldDefs().Add("Index", ftInteger);
  FData->FieldDefs().Add("OrderNumber", ftInteger);
  FData->FieldDefs().Add("OBNumber", ftInteger);
  FData->FieldDefs().Add("OrderDescription", ftString, 1000);
  FData->FieldDefs().Add("ServiceTypeId", ftInteger);
  FData->FieldDefs().Add("Selected", ftBoolean);
  FData->CreateDataSet();
  FSource = new TDataSource;
  FSource->SetDataSet(FData);
  auto* L = new QVBoxLayout(this);
  auto* Caption = new QLabel("Выберите связанные заказы, которые будут аннулированы вместе с заказом:", this);
  Caption->setObjectName("lCaption");
  L->addWidget(Caption);
  SelectGridView = new TgarGridDBTableView(this);
  SelectGridView->setObjectName("SelectGridView");
  // With editing off the grid cannot change a mark past ToggleRow and its filter.
  SelectGridView->OptionsData.Editing = false;
  SelectGridView->OptionsData.Inserting = false;
  SelectGridView->OptionsData.Deleting = false;
  auto Value = [](const TgarGridDBDataController* C, int R, const char* Name) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(Name) : nullptr;
    return F ? C->GetFieldValue(R, F) : Variant::Null();
  };
  TgarGridColumn* Mark = SelectGridView->AddColumn("Selected", "SelectGridViewSelected");
  Mark->Caption = "Аннулировать";
  Mark->Width = 100;
  Mark->OnGetDisplayText = [Value](const TgarGridDBDataController* C, int R) {
    return std::string(VarToBoolOrFalse(Value(C, R, "Selected")) ? "Да" : "Нет");
  };
  TgarGridColumn* Number = SelectGridView->AddColumn("OrderNumber", "SelectGridViewOrderNumber");
  Number->Caption = "Номер";
  Number->Width = 90;
  // The column is bound to OrderNumber, but its text joins two fields of the row: book 12 and
  // order 345 show as 12/345.
  Number->OnGetDisplayText = [Value](const TgarGridDBDataController* C, int R) {
    return AvoidanceOrderNumberText(Value(C, R, "OBNumber"), Value(C, R, BookField::OrderNumber));
  };
  TgarGridColumn* Description = SelectGridView->AddColumn("OrderDescription", "SelectGridViewOrderDescription");
  Description->Caption = "Описание заказа";
  Description->Width = 340;
  // Orders the filter refuses show inactive.
  for (TgarGridColumn* C : {Mark, Number, Description})
    C->OnGetContentStyle = [this, Value](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) -> const TgarContentStyle* {
      // Static, because the grid receives a pointer that must outlive the call; nullptr leaves the
      // usual look.
      static const TgarContentStyle Inactive{0xFF808080, 0};
      return Accepts(Value(Ctl, R, BookField::OrderNumber), false) ? nullptr : &Inactive;
    };
  SelectGridView->DataController()->SetDataSource(FSource);
  L->addWidget(SelectGridView, 1);
  auto* B = new QHBoxLayout;
  bToggle = new QPushButton("Выбрать / снять выбор", this);
  bToggle->setObjectName("bToggle");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addWidget(bToggle);
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(bToggle, &QPushButton::clicked, this, [this] { ToggleFocusedRow(); });
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TvkoOrderSelectDialog::~TvkoOrderSelectDialog() {
  // The grid is a child widget and is destroyed only after this body, so it must let go of the
  // source before the source and its dataset are deleted.
  SelectGridView->DataController()->SetDataSource(nullptr);
  delete FSource;
  delete FData;
}

bool TvkoOrderSelectDialog::Accepts(const Variant& OrderNumber, bool ShowMessage) const {
  // Without a filter every order is accepted. The message is asked for only when the caller wants
  // it and the filter is not suspended.
  return !OrderFilter || OrderFilter(OrderNumber, ShowMessage && !FilterSuspended);
}

void TvkoOrderSelectDialog::SetOrders(const std::vector<TvkoAvoidanceOrderRow>& Rows) {
  FRows = Rows;
  FData->EmptyDataSet();
  FilterSuspended = true;
  for (size_t I = 0; I < FRows.size(); ++I) {
    TvkoAvoidanceOrderRow& R = FRows[I];
    // The caller's Selected is overwritten: a row that comes in as false starts as true when the
    // filter accepts it.
    R.Selected = Accepts(R.OrderNumber, false);
    FData->Append();
    FData->FieldByName("Index")->SetAsInteger(int32_t(I));
    FData->FieldByName(BookField::OrderNumber)->SetValue(R.OrderNumber);
    FData->FieldByName("OBNumber")->SetValue(R.OBNumber);
    FData->FieldByName("OrderDescription")->SetAsString(R.OrderDescription);
    FData->FieldByName(BookField::ServiceTypeId)->SetValue(R.ServiceTypeId);
    FData->FieldByName("Selected")->SetAsBoolean(R.Selected);
    FData->Post();
  }
  FilterSuspended = false;
  FData->First();
}

std::vector<TvkoAvoidanceOrderRow> TvkoOrderSelectDialog::Orders() const { return FRows; }

// False means that nothing changed: the index is outside FRows or the filter refused the
// selection.
bool TvkoOrderSelectDialog::ToggleRow(int Index) {
  if (Index < 0 || size_t(Index) >= FRows.size()) return false;
  TvkoAvoidanceOrderRow& R = FRows[size_t(Index)];
  // Selecting asks the filter, which tells why it refuses; clearing always goes.
  if (!R.Selected && !Accepts(R.OrderNumber, true)) return false;
  R.Selected = !R.Selected;
  // The record is found by its Index value, which also makes it the dataset's current one.
  if (FData->Locate("Index", Variant(int32_t(Index)), 0)) {
    FData->Edit();
    FData->FieldByName("Selected")->SetAsBoolean(R.Selected);
    FData->Post();
  }
  SelectGridView->viewport()->update();
  return true;
}

void TvkoOrderSelectDialog::ToggleFocusedRow() {
  const int R = SelectGridView->FocusedRecordIndex();
  if (R < 0) return;
  // The grid's record number need not be the position in FRows, so the dataset is moved to that
  // record and its Index is read: record 0 with Index 2 toggles FRows[2].
  SelectGridView->DataController()->LocateRecord(R);
  ToggleRow(FData->FieldByName("Index")->AsInteger());
}
