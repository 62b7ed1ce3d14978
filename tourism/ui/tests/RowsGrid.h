// A grid over a few rows of a client dataset on a form, as the tests of the repository's items
// draw their columns: fields and rows given as tables, columns added with their caption, width and
// properties, the form shown at a size.
#pragma once

#include <QApplication>

#include <initializer_list>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"

struct TRowsGrid {
  struct TField {
    const char* Name;
    TFieldType Type;
    int Size = 0;
  };
  TpulClientDataSet Rows;
  TDataSource Source;
  TpulForm Form;
  TgarDataGrid* Grid = nullptr;
  TgarGridDBTableView* View = nullptr;

  // Key: the key field of the view's records (none when null).
  TRowsGrid(std::initializer_list<TField> Fields, const std::vector<std::vector<Variant>>& Data,
            const char* Key = nullptr) {
    for (const TField& F : Fields) Rows.FieldDefs().Add(F.Name, F.Type, F.Size);
    Rows.CreateDataSet();
    for (const auto& Row : Data) {
      Rows.Append();
      for (size_t I = 0; I < Row.size(); ++I) Rows.Fields()[I]->SetValue(Row[I]);
      Rows.Post();
    }
    Source.SetDataSet(&Rows);
    Grid = new TgarDataGrid(&Form);
    View = new TgarGridDBTableView;
    Grid->AddLevel()->SetView(View);
    if (Key) View->DataController()->SetKeyFieldNames(Key);
    View->DataController()->SetDataSource(&Source);
  }
  // Width 0 keeps the column's own width; no properties keep the field's default editor.
  TgarGridColumn* AddColumn(const char* Field, const char* Caption, int Width = 0,
                            TgarEditProperties* Properties = nullptr) {
    TgarGridColumn* Column = View->AddColumn(Field);
    Column->Caption = Caption;
    if (Width) Column->Width = Width;
    if (Properties) Column->Properties = Properties;
    return Column;
  }
  void Show(int Width, int Height) {
    View->SyncHeader();
    Form.resize(Width, Height);
    Grid->resize(Width, Height);
    Form.show();
    QApplication::processEvents();
  }
  TgarGridDBDataController* Controller() const { return View->DataController(); }
  // The model column of a view column (-1 when not shown).
  int ModelColumn(const TgarGridColumn* Column) const {
    for (int I = 0; I < Controller()->ColumnCount(); ++I)
      if (Controller()->Column(I) == Column) return I;
    return -1;
  }
};
