#include "controls/grid/garGridColumn.h"

#include "clientdata/DB.h"
#include "controls/grid/garGridColumnCaption.h"

namespace {
// Kept in Caption, so that copies and layouts carry it like any caption; no text a person types
// holds this control character.
constexpr char NoCaptionMark[] = "\x1F";
}  // namespace

void SetNoColumnCaption(TgarGridColumn& Column) { Column.Caption = NoCaptionMark; }

bool HasNoColumnCaption(const TgarGridColumn& Column) { return Column.Caption == NoCaptionMark; }

std::string TgarGridColumn::EffectiveCaption() const {
  if (HasNoColumnCaption(*this)) return std::string();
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

TgarEditProperties* TgarGridColumn::PropertiesOf(const TgarGridDBDataController* Controller, int RecordIndex) const {
  if (OnGetProperties)
    if (TgarEditProperties* P = OnGetProperties(Controller, RecordIndex)) return P;
  return Properties;
}
