// The verbose hints of the tourism lookup items: the full text of the record a value names (a hotel
// with its address and category, a partner with its town, a port with its town and transport type,
// ...), as the item's cells and editors show it on hovering.
#pragma once

#include <functional>
#include <string>

#include "runtime/Variant.h"

class TgarGridColumn;

// The hint of a value of the named item in a language (empty: the current one); nullptr for an
// item that has no hint.
using TvkcVerboseHint = std::function<std::string(const Variant& Value, const std::string& Language)>;
TvkcVerboseHint LookupItemVerboseHint(const std::string& ItemName);
// Gives a grid column bound to a field the hint of the item as its cells' tooltip; false when the
// item has none.
bool SetColumnVerboseHint(TgarGridColumn* Column, const std::string& ItemName, const std::string& Language = std::string());

class TgarGridDBDataController;
// A record's two multi-language fields of a grid in a language (empty: the current one): the
// upper text, then the lower one on a line of its own when it is not empty. A field the grid has
// no column of is left out.
std::string GetGridRecordTwoLineText(const TgarGridDBDataController& Grid, int RecordIndex, const std::string& UpperField,
                                     const std::string& LowerField, const std::string& Language = std::string());
