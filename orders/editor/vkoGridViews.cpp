/*
 * Builds single-level grids and their display columns, so that callers share the same settings.
 * AddLevelGrid comes first, and the view it returns is what AddShownColumn extends.
 */
#include "orders/editor/vkoGridViews.h"

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"

// The grid is handed back through Grid and belongs to Owner as its Qt parent. Without ReadOnly the
// view keeps its default editing options.
TgarGridDBTableView* AddLevelGrid(QWidget* Owner, const char* GridName, const char* ViewName, TgarDataGrid*& Grid, bool ReadOnly,
                                  TgarDataGridLevel** LevelOut) {
  Grid = new TgarDataGrid(Owner);
  Grid->setObjectName(GridName);
  TgarDataGridLevel* Level = Grid->AddLevel();
  auto* View = new TgarGridDBTableView;
  View->setObjectName(ViewName);
  View->OptionsData.DeletingConfirmation = false;
  if (ReadOnly) {
    View->OptionsData.Editing = false;
    View->OptionsData.Inserting = false;
    View->OptionsData.Deleting = false;
  }
  Level->SetView(View);
  if (LevelOut) *LevelOut = Level;
  return View;
}

TgarGridColumn* AddShownColumn(TgarGridDBTableView* View, const char* Name, const char* Field, const char* Caption, int Width,
                               bool Visible) {
  TgarGridColumn* C = View->AddColumn(Field);
  C->Name = Name;
  C->Caption = Caption;
  C->Width = Width;
  C->Visible = Visible;
  // Set for each column, so it stays uneditable even in a view that allows edits.
  C->Editing = false;
  return C;
}
