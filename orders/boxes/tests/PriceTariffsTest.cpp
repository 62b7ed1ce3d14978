// The price box's tariff controls by rule, case by case.
#include <gtest/gtest.h>

#include "runtime/pulVariants.h"
#include "orders/boxes/vkoOrderCalcPriceTariffs.h"

namespace {

// The flag and the tariff type have to agree: 1003 is expected with the discount flag set, 1001
// with it clear.
TEST(PriceTariffs, EditorsOfferTheirKindOfTariff) {
  struct Case {
    bool Discount;
    Variant Type;
    bool Offered;
  };
  // Swapping the pairs must fail: 1001 with the flag set and 1003 with it clear are both refused.
  // Null is tried only with the flag set, 1002 only with it clear.
  const Case Cases[] = {{true, Variant(1003), true},  {true, Variant(1001), false}, {false, Variant(1001), true},
                        {false, Variant(1003), false}, {true, Variant::Null(), false}, {false, Variant(1002), false}};
  for (const Case& C : Cases) EXPECT_EQ(IsTariffOffered(C.Discount, C.Type), C.Offered) << VarToStr(C.Type);
}

TEST(PriceTariffs, RightsDecideWhatStaysEditable) {
  struct Case {
    const char* Name;
    // Filled by position from six bools, so reordering the struct's fields would still compile
    // while giving the rows below another meaning.
    TvkoPriceBoxAccess A;
    bool HideNominal, SpecDiscountRO, SpecCommissionRO, SpecCommissionEditorRO;
  };
  // The first row is the baseline and the next five each flip one flag of it. The last row flips
  // two: with the sixth flag alone false both commission controls lock, but with the fifth false
  // as well nothing does.
  const Case Cases[] = {
      {"all rights, an agency's book", {false, true, true, true, true, true}, false, false, false, false},
      {"agent mode hides the nominal", {true, true, true, true, true, true}, true, false, false, false},
      {"no nominal right", {false, false, true, true, true, true}, true, false, false, false},
      {"no discount right", {false, true, false, true, true, true}, false, true, false, false},
      {"no commission right", {false, true, true, false, true, true}, false, false, true, false},
      {"a book without an agency", {false, true, true, true, true, false}, false, false, true, true},
      {"no book open", {false, true, true, true, false, false}, false, false, false, false},
  };
  for (const Case& C : Cases) {
    const TvkoPriceBoxAccessResult R = PriceBoxAccess(C.A);
    EXPECT_EQ(R.HideNominal, C.HideNominal) << C.Name;
    EXPECT_EQ(R.SpecDiscountCheckReadOnly, C.SpecDiscountRO) << C.Name;
    EXPECT_EQ(R.SpecCommissionCheckReadOnly, C.SpecCommissionRO) << C.Name;
    // The check and the editor lock separately: a missing commission right locks the check alone,
    // a book without an agency locks both.
    EXPECT_EQ(R.SpecCommissionEditorReadOnly, C.SpecCommissionEditorRO) << C.Name;
  }
}

TEST(PriceTariffs, CalculationForFollowsTheCustomer) {
  struct Case {
    const char* Name;
    TvkoCalcFromInput In;
    int CalcFrom;
    bool CalcFromVisible, CheckVisible, SpecialVisible, PlainVisible;
  };
  const Case Cases[] = {
      {"agency, plain commission", {false, false, false, false, true}, 1, false, true, false, true},
      {"agency, special commission", {false, false, false, true, true}, 1, false, true, true, false},
      {"agency in agent mode: no commission shown", {false, false, true, true, true}, 1, false, false, false, false},
      {"subagency: for the subagency, no special box", {true, false, false, false, true}, 2, true, false, false, true},
      {"non-contract order keeps its box", {true, true, false, false, true}, 2, true, true, false, true},
  };
  for (const Case& C : Cases) {
    const TvkoCalcFromLayout L = CalcFromLayout(C.In);
    EXPECT_EQ(L.CalcFrom, C.CalcFrom) << C.Name;
    EXPECT_EQ(L.CalcFromVisible, C.CalcFromVisible) << C.Name;
    EXPECT_EQ(L.SpecCommissionCheckVisible, C.CheckVisible) << C.Name;
    // For a non-contract order only the first three results are compared, so the last two columns
    // of its row pin nothing.
    if (C.In.NonContractOrder) continue;
    EXPECT_EQ(L.SpecCommissionEditorVisible, C.SpecialVisible) << C.Name;
    EXPECT_EQ(L.CommissionEditorVisible, C.PlainVisible) << C.Name;
  }
}

// The message is expected only when all three flags are true and the tariff is null. Each later
// call changes exactly one argument of the first, so a failure points at one condition.
TEST(PriceTariffs, ACheckedSpecialTariffNeedsItsTariffWhileEdited) {
  EXPECT_EQ(RequiredSpecTariffError(true, true, true, Variant::Null()), "Поле не может быть пустым");
  EXPECT_EQ(RequiredSpecTariffError(true, true, true, Variant(5)), "");
  EXPECT_EQ(RequiredSpecTariffError(false, true, true, Variant::Null()), "");
  EXPECT_EQ(RequiredSpecTariffError(true, false, true, Variant::Null()), "");
  EXPECT_EQ(RequiredSpecTariffError(true, true, false, Variant::Null()), "");
}

TEST(PriceTariffs, AnAgentSeesThePanelOverAnInvoicedUnchangedOrder) {
  struct Case {
    bool Agent;
    Variant Number;
    int State;
    bool Changed, Panel;
  };
  // States 3 and 8 show the panel while 2 and 9 do not, which pins both ends of the range. The
  // last three rows use 5, inside it, so only the change, the missing agent or the null number can
  // hide the panel.
  const Case Cases[] = {{true, Variant(1), 3, false, true},     {true, Variant(1), 8, false, true},
                        {true, Variant(1), 2, false, false},    {true, Variant(1), 9, false, false},
                        {true, Variant(1), 5, true, false},     {false, Variant(1), 5, false, false},
                        {true, Variant::Null(), 5, false, false}};
  for (const Case& C : Cases)
    EXPECT_EQ(ShowsUnchangedInvoicePanel(C.Agent, C.Number, C.State, C.Changed), C.Panel)
        << C.Agent << " " << VarToStr(C.Number) << " " << C.State << " " << C.Changed;
}

}  // namespace
