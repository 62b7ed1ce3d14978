// What tourism frames ask of the components on their forms: the dataset behind a component (a
// dataset, a data-aware editor, editor properties or a grid's data controller), the tariff
// questions of a lookup's current record, and the money texts of a grid's cells in the currency of
// another column of the same record.
//
//   SetMoneyCellText(gvCostValue, "CurrencyId", "");   // the amounts in the row's currency
#pragma once

#include <string>

#include "runtime/Variant.h"

class QObject;
class TDataSet;
class TgarGridColumn;
class TgarGridDBDataController;

// The dataset behind Component, nullptr when it has none.
TDataSet* GetComponentDataSet(QObject* Component);
// The current record of the component's dataset is a commission tariff (1001), active and not
// owned by an outside system / a discount tariff (1003) and active; false without a dataset.
bool IsTariffLookupRecordVisible(QObject* Component);
bool IsTariffLookupRecordActive(QObject* Component);

// The text of Column's amount in a record: EmptyText for an empty cell; nothing when the record's
// value in the column bound to CurrencyFieldName is empty or 0; else the amount with that
// currency's decimals, without its name.
std::string GetMoneyCellText(const TgarGridDBDataController& Controller, int RecordIndex, const TgarGridColumn& Column,
                             const std::string& EmptyText = std::string(), const std::string& CurrencyFieldName = "CurrencyId");
// Column's cells show their amounts so (a column without its own display text).
void SetMoneyCellText(TgarGridColumn* Column, const std::string& CurrencyFieldName = "CurrencyId",
                      const std::string& EmptyText = std::string());
