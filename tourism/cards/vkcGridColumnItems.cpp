/*
 * Sets up how grid columns draw and hint their values: one function for empty values, one after a
 * shared image combo item.
 */
#include "tourism/cards/vkcGridColumnItems.h"

#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garSharedRepository.h"
#include "runtime/pulVariants.h"

void UseInvisiblePropertiesForEmptyValue(TgarGridColumn* Column) {
  if (Column) Column->NoCheckForNull = true;
}

bool UseSharedImageComboItem(TgarGridColumn* Column, const std::string& ItemName, QObject* Owner) {
  TgarEditRepositoryItem* Item = Column ? FindSharedRepositoryItem(ItemName) : nullptr;
  if (!Item || !dynamic_cast<const TgarImageComboBoxProperties*>(Item->Properties())) return false;
  auto* Properties = static_cast<TgarImageComboBoxProperties*>(Item->Properties()->CreateCopy(Owner));
  Column->Properties = Properties;
  // The item tells the text (or none, for pictures alone): a text of the column's own goes.
  Column->OnGetDisplayText = nullptr;
  // The hint looks the column up by field name at each call, while the item settings are held by
  // pointer, so Owner must live as long as the column may ask for hints. A value without a
  // matching item gives an empty hint.
  Column->OnGetHint = [Properties, Field = Column->FieldName](const TgarGridDBDataController* C, int Record) {
    const TgarGridColumn* Own = C->ColumnByFieldName(Field);
    const Variant Value = Own ? C->GetValue(Record, Own) : Variant::Null();
    if (VarIsEmptyValue(Value)) return std::string();
    for (const TgarImageComboBoxItem& I : Properties->Items())
      if (!VarIsEmptyValue(I.Value) && VarSameValues(I.Value, Value)) return I.Description;
    return std::string();
  };
  return true;
}
