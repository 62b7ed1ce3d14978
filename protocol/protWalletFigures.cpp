/*
 * Turns the positional answer array into named amounts, or hands back a freshly made record when
 * the answer is no array or too short.
 */
#include "protocol/protWalletFigures.h"

#include "protocol/protDocuments.h"
#include "runtime/pulVariants.h"

TvkoWalletFigures ReadWalletFiguresAnswer(const Variant& A) {
  TvkoWalletFigures F;
  if (!VarIsArray(A) || VarArrayElementCount(A) < protDocuments::wfCount) return F;
  // Positions count from the array's own low bound: one starting at 1 has its first figure at 1,
  // not 0.
  const int32_t Low = VarArrayLowBound(A, 1);
  auto At = [&](int32_t I) { return VarArrayGet(A, {Low + I}); };
  F.Debt = VarToCurrOrZero(At(protDocuments::wfDebt));
  F.OverdueDebt = VarToCurrOrZero(At(protDocuments::wfOverdueDebt));
  F.AnnulledBalance = VarToCurrOrZero(At(protDocuments::wfAnnulledBalance));
  F.WalletBalance = VarToCurrOrZero(At(protDocuments::wfWalletBalance));
  F.CreditBalance = VarToCurrOrZero(At(protDocuments::wfCreditBalance));
  F.CurrencyId = At(protDocuments::wfCurrencyId);
  return F;
}
