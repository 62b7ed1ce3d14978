// The rule of a juridical person's bank accounts: at most one account per currency is the default,
// and a currency with accounts but no default one is worth a question before the save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

struct TvkcAccountRow {
  Variant Id;
  int32_t CurrencyId = 0;
  bool IsDefault = false;
};

// The accounts' rows (posted values), the position kept.
std::vector<TvkcAccountRow> ReadAccountRows(TDataSet& Accounts);
// Whether an account other than Id is the default of the currency.
bool HasOtherDefaultAccount(const std::vector<TvkcAccountRow>& Rows, const Variant& Id, int32_t CurrencyId);
// The currencies that have accounts but no default one, in the order of their first account,
// each once (inactive accounts count too).
std::vector<int32_t> CurrenciesWithoutDefault(const std::vector<TvkcAccountRow>& Rows);

// Visits every record with the controls quiet and comes back to the record it started on (also
// when Each fails).
void WalkRecords(TDataSet& Records, const std::function<void()>& Each);
