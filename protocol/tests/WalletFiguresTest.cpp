// A wallet's figures as call 302 answers them.
#include <gtest/gtest.h>

#include "protocol/protWalletFigures.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

// Each amount sits at a fixed place and the values all differ, so two swapped places would show.
// The plain 3.5 and -1250 check that doubles and integers read as Currency too.
TEST(WalletFigures, ReadByTheirPlaces) {
  const Variant Answer = VarArrayOf({Variant(Currency::FromInt(1500)), Variant(Currency::FromInt(20)), Variant(3.5),
                                     Variant(Currency::FromInt(48600)), Variant(-1250), Variant(7)});
  const TvkoWalletFigures F = ReadWalletFiguresAnswer(Answer);
  EXPECT_EQ(F.Debt, Currency::FromInt(1500));
  EXPECT_EQ(F.OverdueDebt, Currency::FromInt(20));
  EXPECT_EQ(F.AnnulledBalance, Currency::FromDouble(3.5));
  EXPECT_EQ(F.WalletBalance, Currency::FromInt(48600));
  EXPECT_EQ(F.CreditBalance, Currency::FromInt(-1250));
  EXPECT_EQ(F.CurrencyId.AsInteger(), 7);
  // An array that starts elsewhere than 0 is read from its start.
  Variant Shifted = VarArrayCreate({1, 6}, varVariant);
  // Each element equals its own index, so the wallet balance, fourth in order, must be 4; reading
  // index 3 outright would give 3.
  for (int32_t I = 1; I <= 6; ++I) VarArrayPut(Shifted, Variant(I), {I});
  EXPECT_EQ(ReadWalletFiguresAnswer(Shifted).WalletBalance, Currency::FromInt(4));
}

TEST(WalletFigures, NoFiguresReadAsZeroAndAFigureOfAnotherKindIsRefused) {
  const Variant Nulls = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                    Variant::Null()});
  // Unset, Null, a lone number, a too short array and six Nulls all count as no figures and give
  // zeros instead of an exception.
  for (const Variant& None : {Variant(), Variant::Null(), Variant(5), VarArrayOf({Variant(1), Variant(2)}), Nulls}) {
    const TvkoWalletFigures F = ReadWalletFiguresAnswer(None);
    EXPECT_EQ(F.Debt, Currency());
    EXPECT_EQ(F.WalletBalance, Currency());
    EXPECT_EQ(F.CreditBalance, Currency());
  }
  // The currency stays Null and does not become 0 like the amounts.
  EXPECT_TRUE(ReadWalletFiguresAnswer(Nulls).CurrencyId.IsNull());
  // Bad stands in the wallet balance's place: text, a number beyond Currency's range, then an
  // array.
  for (const Variant& Bad : {Variant(u"много"), Variant(1e300), VarArrayOf({Variant(1)})}) {
    const Variant Answer = VarArrayOf({Variant(1), Variant(2), Variant(3), Bad, Variant(5), Variant(6)});
    EXPECT_THROW(ReadWalletFiguresAnswer(Answer), Exception);
  }
  // Two by three elements make six, yet a two-dimensional array is refused.
  EXPECT_THROW(ReadWalletFiguresAnswer(VarArrayCreate({0, 1, 0, 2}, varVariant)), Exception);
}
