#pragma once

#include <string>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"

// A shown-only column of a view over Field, named after the view and the field.
inline TgarGridColumn* AddReadOnlyColumn(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width) {
  TgarGridColumn* C = V->AddColumn(Field, V->objectName().toStdString() + Field);
  C->Caption = Caption;
  C->Width = Width;
  C->Editing = false;
  return C;
}
