// Row styles and row filters that a repository item gives the drop-down lists of all its lookup
// editors (fired employees in grey, say, or only some service types offered). An editor asks its
// own OnGetLookupStyle first, then its item's.
#pragma once

#include <functional>

class QObject;
class TgarCustomEdit;
class TgarCustomLookupComboBox;
class TgarGridDBDataController;
class TgarGridDBTableView;
struct TgarContentStyle;

using TgarLookupStyleHandler =
    std::function<const TgarContentStyle*(const TgarGridDBDataController* Controller, int RecordIndex)>;
// The item's handler; it goes with the item.
void RegisterLookupItemStyle(const QObject* Item, TgarLookupStyleHandler Handler);
// nullptr when the item has none.
const TgarLookupStyleHandler* FindLookupItemStyle(const QObject* Item);

// Whether the drop-down of Editor offers a record of its list: a record refused is neither shown
// nor found by typing (a stored value still shows its name).
using TgarLookupFilterHandler =
    std::function<bool(const TgarCustomEdit* Editor, const TgarGridDBDataController* List, int RecordIndex)>;
void RegisterLookupItemFilter(const QObject* Item, TgarLookupFilterHandler Handler);
const TgarLookupFilterHandler* FindLookupItemFilter(const QObject* Item);

// How the drop-down list of an item shows its columns beyond their fields (captions, the names of
// the records an id refers to): run by every lookup editor of the item, a form's plain one too,
// once the list's columns are made.
using TgarLookupListSetupHandler = std::function<void(TgarCustomLookupComboBox* Editor, TgarGridDBTableView* View)>;
void RegisterLookupItemListSetup(const QObject* Item, TgarLookupListSetupHandler Handler);
const TgarLookupListSetupHandler* FindLookupItemListSetup(const QObject* Item);
