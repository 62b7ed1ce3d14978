// A record's value of a dataset field named in a grid's data controller: Null where the dataset
// has no such field (grid cell texts and hints read fields the grid shows no column of).
#pragma once

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"

inline Variant GridFieldValue(const TgarGridDBDataController* C, int Record, const char* Field) {
  TField* F = C->DataSet() ? C->DataSet()->FindField(Field) : nullptr;
  return F ? C->GetFieldValue(Record, F) : Variant::Null();
}
