/*
 * Shows rows that a dialog writes itself, keeping them in a client dataset bound to a table view.
 * Columns are declared first, Open then creates the dataset from them and binds the view, and only
 * after that can rows be appended or changed. Writes go to the dataset with its controls disabled,
 * and Refresh brings the view up to date: SetValue calls it itself, while AppendRow leaves it to
 * the caller.
 */
#include "documents/group/vkcGroupRowsGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulExceptions.h"

TvkcRowsGrid::TvkcRowsGrid(QWidget* Parent) : QWidget(Parent), FSource(std::make_unique<TDataSource>()) {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  View = new TgarGridDBTableView(this);
  View->setObjectName("GridView");
  View->OptionsData.Inserting = false;
  View->OptionsData.Deleting = false;
  View->OptionsData.Appending = false;
  View->header()->setStretchLastSection(true);
  L->addWidget(View);
}

// The members, FSource and Data among them, are destroyed before the QWidget base deletes its
// child View. Unbinding here keeps the view from holding a source that is already gone.
TvkcRowsGrid::~TvkcRowsGrid() { View->DataController()->SetDataSource(nullptr); }

TgarGridColumn* TvkcRowsGrid::AddColumn(const std::string& Name, const std::string& Caption, TFieldType Type, int Width) {
  Data.FieldDefs().Add(Name, Type, Type == ftString ? 1000 : 0);
  TgarGridColumn* C = View->AddColumn(Name, Name);
  C->Caption = Caption;
  C->Width = Width;
  C->Visible = !Caption.empty();
  C->Editing = false;
  // The two lists grow together, so one index names the same column in both. AppendRow and Column
  // depend on that.
  FColumns.push_back(C);
  FNames.push_back(Name);
  return C;
}

void TvkcRowsGrid::Open() {
  Data.CreateDataSet();
  FSource->SetDataSet(&Data);
  View->DataController()->SetDataSource(FSource.get());
  Refresh();
}

void TvkcRowsGrid::AppendRow(const std::vector<Variant>& Values) {
  Data.DisableControls();
  // The guard enables the controls again on leaving the function, also when setting a value or
  // posting throws.
  struct TEnable {
    TpulClientDataSet& D;
    ~TEnable() { D.EnableControls(); }
  } Enable{Data};
  Data.Append();
  // Stops at the shorter list: two values for three columns leave the third unset, and values
  // beyond the last column are ignored. An empty Variant is written as Null.
  for (size_t I = 0; I < Values.size() && I < FNames.size(); ++I)
    Data.FieldByName(FNames[I])->SetValue(Values[I].IsEmpty() ? Variant::Null() : Values[I]);
  Data.Post();
}

int TvkcRowsGrid::RowCount() const { return Data.RecordCount(); }

Variant TvkcRowsGrid::Value(int Row, const std::string& Name) const {
  auto* C = View->DataController();
  TField* F = const_cast<TpulClientDataSet&>(Data).FindField(Name);
  // An unknown name raises an error with the name in it instead of passing a null field to the
  // controller.
  if (!F) throw Exception("Нет поля " + Name);
  return C->GetFieldValue(Row, F);
}

void TvkcRowsGrid::SetValue(int Row, const std::string& Name, const Variant& Value) {
  // The grid follows once, after the row is written (a refused post leaves the row as it was).
  Data.DisableControls();
  try {
    // Row is counted from the dataset's first record, so row 2 is reached by moving two records
    // on.
    Data.First();
    Data.MoveBy(Row);
    Data.Edit();
    Data.FieldByName(Name)->SetValue(Value);
    Data.Post();
  } catch (...) {
    // Only an edit that is still open is cancelled; a failure before Edit leaves nothing to undo.
    // The controls are then enabled before the error goes on to the caller.
    if (Data.State() == dsEdit) Data.Cancel();
    Data.EnableControls();
    Refresh();
    throw;
  }
  Data.EnableControls();
  Refresh();
}

void TvkcRowsGrid::Refresh() {
  View->DataController()->Rebuild();
  View->SyncHeader();
  // Columns as wide as their texts, so that a report reads without widening them by hand.
  View->FitColumnsToTexts(200, 560);
  View->viewport()->update();
}

TgarGridColumn* TvkcRowsGrid::Column(const std::string& Name) const {
  for (size_t I = 0; I < FNames.size(); ++I)
    if (FNames[I] == Name) return FColumns[I];
  // Null means the name was not declared with AddColumn, so a caller has to check for it.
  return nullptr;
}
