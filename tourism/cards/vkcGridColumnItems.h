// Grid columns drawn as the tourism repository's items would draw them, below the tourism screens'
// layer so that the order book's own lists may use them.
#pragma once

class TgarGridColumn;

// The column draws nothing for a record whose value is empty (a confirmation mark that does not
// apply to the record): no check box, and the cell takes no click.
void UseInvisiblePropertiesForEmptyValue(TgarGridColumn* Column);
