#include "tourism/cards/vkcGridColumnItems.h"

#include "controls/grid/garGridColumn.h"

void UseInvisiblePropertiesForEmptyValue(TgarGridColumn* Column) {
  if (Column) Column->NoCheckForNull = true;
}
