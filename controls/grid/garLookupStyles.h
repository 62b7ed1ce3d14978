// Row styles that a repository item gives the drop-down lists of all its lookup editors (fired
// employees in grey, say). An editor asks its own OnGetLookupStyle first, then its item's.
#pragma once

#include <functional>

class QObject;
class TgarGridDBDataController;
struct TgarContentStyle;

using TgarLookupStyleHandler =
    std::function<const TgarContentStyle*(const TgarGridDBDataController* Controller, int RecordIndex)>;
// The item's handler; it goes with the item.
void RegisterLookupItemStyle(const QObject* Item, TgarLookupStyleHandler Handler);
// nullptr when the item has none.
const TgarLookupStyleHandler* FindLookupItemStyle(const QObject* Item);
