// Grid columns drawn as the tourism repository's items would draw them, below the tourism screens'
// layer so that the order book's own lists may use them.
#pragma once

#include <string>

class QObject;
class TgarGridColumn;

// The column draws nothing for a record whose value is empty (a confirmation mark that does not
// apply to the record): no check box, and the cell takes no click.
void UseInvisiblePropertiesForEmptyValue(TgarGridColumn* Column);

// The column shows its values as the session repository's image combo item of that name does (its
// pictures, its texts or pictures alone, its alignment) and hints each value by the description of
// its item; the copy of the item's settings is owned by Owner. Without a session repository
// offering the item the column is left as it was and false is returned.
bool UseSharedImageComboItem(TgarGridColumn* Column, const std::string& ItemName, QObject* Owner);
