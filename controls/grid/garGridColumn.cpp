#include "controls/grid/garGridColumn.h"

#include "clientdata/DB.h"

std::string TgarGridColumn::EffectiveCaption() const {
  if (!Caption.empty()) return Caption;
  if (Field) return Field->DisplayLabel();
  return FieldName;
}

void TgarGridColumn::AssignSettings(const TgarGridColumn& Source) {
  const int KeepId = ID;
  TField* KeepField = Field;
  *this = Source;
  ID = KeepId;
  Field = KeepField;
}
