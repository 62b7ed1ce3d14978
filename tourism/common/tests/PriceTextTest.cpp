// Prices typed as text: amounts, changes and percentages with their currencies and checks.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcPriceText.h"

namespace {

// The base part is built before the members, so Make can already be used to initialise Currencies.
// The rouble keeps two digits and the yen none, which gives the rounding cases two different
// results.
struct TPriceCurrencies : TTourismTables {
  TTestLookup& Currencies = Make("Currencies", {{"Id", ftInteger}, {"DigitsAfterDecimal", ftInteger}, {"ShortName", ftString, 10}});
  TPriceCurrencies() {
    Currencies.Add({Variant(1), Variant(2), Variant("руб")});
    Currencies.Add({Variant(2), Variant(0), Variant("йена")});
  }
};

Variant M(double Amount) { return Variant(Currency::FromDouble(Amount)); }

enum TEditor { Ex, PriceOnly, Penalty, Commission, NoPercent };

// Sets up an editor by what it may hold: Ex takes prices, changes and percentages, PriceOnly just
// a price, NoPercent a price or a change. Penalty and Commission take a price or a percentage and
// differ in the percentage rule.
TvkcPriceTextOptions Options(TEditor Editor, Variant Current, Variant DefaultCurrency = Variant::Null()) {
  TvkcPriceTextOptions O;
  O.CurrentValue = Current;
  O.AddValueVisible = Editor == Ex || Editor == NoPercent;
  O.PercentValueVisible = Editor != PriceOnly && Editor != NoPercent;
  O.PercentRule = Editor == Penalty ? vprShare : Editor == Commission ? vprShareUpTo100 : vprPriceChange;
  // The popup's default without a kind provider: the first choice it shows.
  O.GetDefaultKind = [DefaultCurrency](int32_t& Kind, Variant& CurrencyId) {
    Kind = 1;
    CurrencyId = DefaultCurrency;
  };
  return O;
}

}  // namespace

TEST(PriceText, TypedValues) {
  TPriceCurrencies C;
  // Current values for the cases: the price supplies currency 1 to a text without one, and the
  // percentage makes the share rules apply.
  const Variant Absolute = BuildAbsoluteMoneyValuePacket(M(3), Variant(1));
  const Variant Percent = BuildMoneyValuePacket(N, N, Variant(7.0), N);
  struct Case {
    const char* Text;
    TEditor Editor;
    Variant Current, DefaultCurrency;
    Variant Abs, Add, Pct, Cur;
    const char* Message;  // empty: no failure
  };
  // Currency names match in either case. At two digits 12,555 becomes 12,56, and at none 10,5
  // becomes 11. The sign in "+10" makes a change where the editor has changes and is plain
  // notation where it has only prices. Where percentages are not offered, "%" is looked up as a
  // currency. A failure may still leave the part that was understood, as with the 12 of "12abc".
  const Case Cases[] = {
      {"12,5 РУБ", Ex, N, N, M(12.5), N, N, Variant(1), ""},
      {"  12,555 руб  ", Ex, N, N, M(12.56), N, N, Variant(1), ""},  // rounded to the currency's digits
      {"10,5 йена", Ex, N, N, M(11), N, N, Variant(2), ""},
      {"1 000,50 руб", Ex, N, N, M(1000.5), N, N, Variant(1), ""},
      {"15", Ex, N, Variant(1), M(15), N, N, Variant(1), ""},  // the editor's default currency
      {"+10", Ex, Absolute, N, N, M(10), N, Variant(1), ""},   // a sign makes it a change
      {"+10", PriceOnly, Absolute, N, M(10), N, N, Variant(1), ""},
      {"-5 %", Ex, N, N, N, N, Variant(-5.0), N, ""},
      {"12,5%", Ex, Absolute, N, N, N, Variant(12.5), N, ""},
      {"-5 руб", PriceOnly, N, N, N, N, N, N, "Числовое значение не может быть отрицательным"},
      {"10", Ex, N, N, M(10), N, N, N, "Должна быть указана валюта"},
      {"12abc", Ex, N, Variant(1), M(12), N, N, N, "Валюта 'abc' не найдена"},  // the number stays, without currency
      {"5 %", NoPercent, N, Variant(1), M(5), N, N, N, "Валюта '%' не найдена"},
      {"руб", Ex, N, N, N, N, N, N, "Числовое значение введено неверно - ''"},
      {"1,2,3 руб", Ex, N, N, N, N, N, N, "Числовое значение введено неверно - '1,2,3'"},
      {"99999999999999999999 руб", Ex, N, N, N, N, N, N, "Числовое значение введено неверно - '99999999999999999999'"},
      // Shares: checked as typed when the editor holds a percentage or nothing.
      {"-5 %", Penalty, N, N, N, N, Variant(-5.0), N, "Процент не может быть отрицательным!"},
      {"-5 %", Penalty, Absolute, N, N, N, Variant(-5.0), N, ""},
      {"-0,4 %", Penalty, Percent, N, N, N, Variant(-0.4), N, "Процент не может быть отрицательным!"},
      {"100 %", Commission, N, N, N, N, Variant(100.0), N, ""},
      {"100,01 %", Commission, N, N, N, N, Variant(100.01), N, "Значение поля не должно превышать 100%"},
      {"100,4 %", Commission, Percent, N, N, N, Variant(100.4), N, "Значение поля не должно превышать 100%"},
      {"150 %", Penalty, N, N, N, N, Variant(150.0), N, ""},
      {"120 руб", Commission, N, N, M(120), N, N, Variant(1), ""},
  };
  for (const Case& K : Cases) {
    // Value and Message start with contents no case expects, which shows that the value is
    // replaced every time and the message only on failure.
    Variant Value = Variant(99);
    bool Failed = false;
    std::string Message = "unchanged";
    ParsePriceText(C.Currencies.Lookup, Options(K.Editor, K.Current, K.DefaultCurrency), K.Text, Value, Failed, Message);
    EXPECT_EQ(Failed, *K.Message != 0) << K.Text;
    EXPECT_EQ(Message, *K.Message ? K.Message : "unchanged") << K.Text;
    Variant Abs, Add, Cur, Pct;
    // The currency comes before the percentage here, while BuildMoneyValuePacket takes the
    // percentage first; both are variants, so a swap would compile.
    ParseMoneyValuePacket(Value, Abs, Add, Cur, Pct);
    EXPECT_TRUE(VarSameValues(Abs, K.Abs)) << K.Text << " " << VarToStr(Abs);
    EXPECT_TRUE(VarSameValues(Add, K.Add)) << K.Text << " " << VarToStr(Add);
    EXPECT_TRUE(VarSameValues(Pct, K.Pct)) << K.Text << " " << VarToStr(Pct);
    EXPECT_TRUE(VarSameValues(Cur, K.Cur)) << K.Text << " " << VarToStr(Cur);
  }
}

TEST(PriceText, EmptyAndBasePrice) {
  TPriceCurrencies C;
  int Asked = 0;
  TvkcPriceTextOptions O = Options(Ex, N);
  // Replaces the default by one that counts its calls.
  O.GetDefaultKind = [&](int32_t& Kind, Variant&) {
    ++Asked;
    Kind = 0;
  };
  Variant Value = Variant(1);
  bool Failed = false;
  std::string Message;
  ParsePriceText(C.Currencies.Lookup, O, "   ", Value, Failed, Message);
  // Blank text clears the value, without an error and without asking for a default kind.
  EXPECT_TRUE(Value.IsNull());
  EXPECT_FALSE(Failed);
  EXPECT_EQ(Asked, 0);
  // The base-price text gives the current value back; the default kind is asked only for the
  // popup's choices (the value has its own kind).
  O.CurrentValue = BuildMoneyValuePacket(N, N, Variant(5.0), N);
  ParsePriceText(C.Currencies.Lookup, O, BasePriceText, Value, Failed, Message);
  // The current value is a percentage of 5 and must come back as it was, not as the kind 0 offered
  // by the default.
  EXPECT_TRUE(VarSameValues(Value, O.CurrentValue));
  EXPECT_EQ(Asked, 1);
  EXPECT_FALSE(Failed);
}

TEST(PriceText, PercentEntries) {
  // The limits themselves are allowed: -100 for a change, 0 and 100 for shares. Values just past
  // them fail without being rounded first, as -0.4 and 100.01 show. A change and a plain share
  // have no upper limit here: 250 and 100.4 pass.
  const std::tuple<double, TvkcPercentRule, const char*> Cases[] = {
      {-100, vprPriceChange, ""},
      {-100.5, vprPriceChange, "Значение не может быть меньше -100%."},
      {250, vprPriceChange, ""},
      {0, vprShare, ""},
      {-0.4, vprShare, "Процент не может быть отрицательным!"},
      {100.4, vprShare, ""},
      {100, vprShareUpTo100, ""},
      {100.01, vprShareUpTo100, "Значение поля не должно превышать 100%"},
      {-0.01, vprShareUpTo100, "Процент не может быть отрицательным!"},
  };
  for (const auto& [Percent, Rule, Message] : Cases) EXPECT_EQ(CheckPercentEntry(Percent, Rule), Message) << Percent;
}
