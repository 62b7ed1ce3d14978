// What call 302 (protOrderBook::CustomerBalance) answers for a wallet, read by its one meaning: the
// six figures at the positions of protDocuments::TWalletFigure.
#pragma once

#include "runtime/Variant.h"

// Empty values count as 0, the currency is Null when the server names none.
struct TvkoWalletFigures {
  Currency Debt, OverdueDebt, AnnulledBalance, WalletBalance, CreditBalance;
  Variant CurrencyId;
};

// An answer that is no array of at least six values reads as no figures at all; an array of more
// dimensions raises the index error, a figure that is no amount the variant's conversion error.
TvkoWalletFigures ReadWalletFiguresAnswer(const Variant& Answer);
