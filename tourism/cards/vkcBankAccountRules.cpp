/*
 * Copies the accounts into plain rows and checks the default marks on that copy, so the checks
 * neither move nor touch the data set.
 */
#include "tourism/cards/vkcBankAccountRules.h"

#include <algorithm>

#include "clientdata/DB.h"
#include "runtime/pulVariants.h"

namespace {

TvkcAccountRow RowOf(TDataSet& A) {
  // A null currency becomes 0, which CurrenciesWithoutDefault skips, and a null mark counts as not
  // default.
  return {A.FieldByName("Id")->Value(), VarToIntDef(A.FieldByName("CurrencyId")->Value(), 0),
          VarToBoolOrFalse(A.FieldByName("IsDefault")->Value())};
}

}  // namespace

std::vector<TvkcAccountRow> ReadAccountRows(TDataSet& Accounts) {
  std::vector<TvkcAccountRow> Rows;
  WalkRecords(Accounts, [&] { Rows.push_back(RowOf(Accounts)); });
  return Rows;
}

// Id is left out so that an account does not conflict with itself. If account 5 is the default of
// currency 1, the answer is false for Id 5 and true for Id 6.
bool HasOtherDefaultAccount(const std::vector<TvkcAccountRow>& Rows, const Variant& Id, int32_t CurrencyId) {
  return std::any_of(Rows.begin(), Rows.end(), [&](const TvkcAccountRow& R) {
    return R.IsDefault && R.CurrencyId == CurrencyId && !VarSameValues(R.Id, Id);
  });
}

std::vector<int32_t> CurrenciesWithoutDefault(const std::vector<TvkcAccountRow>& Rows) {
  std::vector<int32_t> List;
  // The Null id excludes no real account, so any default counts. Currencies 1 (default), 2, 2 give
  // {2}.
  for (const TvkcAccountRow& R : Rows)
    if (R.CurrencyId != 0 && std::find(List.begin(), List.end(), R.CurrencyId) == List.end() &&
        !HasOtherDefaultAccount(Rows, Variant::Null(), R.CurrencyId))
      List.push_back(R.CurrencyId);
  return List;
}

void WalkRecords(TDataSet& Records, const std::function<void()>& Each) {
  if (!Records.Active()) return;
  const TBookmark Start = Records.GetBookmark();
  Records.DisableControls();
  try {
    for (Records.First(); !Records.Eof(); Records.Next()) Each();
  } catch (...) {
    // Each may have deleted the starting record, so the bookmark is tested first. Controls are
    // enabled again before the exception goes on.
    if (Records.BookmarkValid(Start)) Records.GotoBookmark(Start);
    Records.EnableControls();
    throw;
  }
  if (Records.BookmarkValid(Start)) Records.GotoBookmark(Start);
  Records.EnableControls();
}
