// Head-line prices of the reservation dialogs (sums per currency, missing prices, duplicates,
// missing exchange rates, quantities, the table loaded from a dataset) and the dated item lists
// (names, periods, the stream form).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "availability/vkoReservationPrices.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStreams.h"
#include "tourism/common/tests/TourismTables.h"

using namespace vko_reservation_prices;

namespace {

// The tests only declare this object and never pass it on, yet the expected texts hold names found
// just in these rows. It must therefore exist before the code under test runs and outlive it.
struct TPriceData : TTourismTables {
  // Rows are added by position, so the values in the constructor must follow this column order.
  TTestLookup& Currencies = Make("cdsCurrencyLookup", {{"Id", ftInteger}, {"DisplayDigitsAfterDecimal", ftInteger},
                                                       {"ShortName", ftString, 10}, {"ISOCode", ftString, 3}});
  TTestLookup& Rules = Make("cdsExchangeRuleLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}});
  TTestLookup& Services = Make("cdsServiceLookup", {{"Id", ftInteger},
                                                    {"shortname", ftString, 20},
                                                    {"name_multilanguage", ftBlob},
                                                    {"ServiceMethod", ftInteger}});
  TPriceData() {
    Currencies.Add({Variant(1), Variant(2), Variant("руб"), Variant("RUB")});
    Currencies.Add({Variant(2), Variant(2), Variant("EUR"), Variant("EUR")});
    Rules.Add({Variant(5), Variant("ЦБ")});
    Services.Add({Variant(40), Variant("SPA"), ML({{"RUS", "Спа"}}), Variant(3)});  // twenty-four hours
    Services.Add({Variant(41), Variant("TRF"), ML({{"RUS", "Трансфер"}}), Variant(1)});
  }
};

Variant Money(double V) { return Variant(Currency::FromDouble(V)); }


// Currency 1 and rule 5 are the target of the conversion; they supply the second half of the
// missing-rate message.
TvkoCalcPriceCurrencyIdInfo Info() {
  TvkoCalcPriceCurrencyIdInfo I;
  I.CurrencyId = Variant(1);
  I.ExchangeRuleId = Variant(5);
  return I;
}

}  // namespace

TEST(ReservationPrices, PriceTexts) {
  TPriceData T;
  struct TLine {
    Variant Currency, Value, Error;
  };
  // The cases also fix which message wins. A missing rate hides all prices, and a missing price
  // outranks a duplicate, which is reported only when nothing else is wrong. The quantity
  // multiplies each currency's sum, so 100 and 20 taken twice give 200 and 40, and quantity 0
  // gives no text even though the error remains.
  struct Case {
    const char* Name;
    std::vector<TLine> Lines;
    int32_t Quantity;
    std::string Text;
    bool HasError, HasErrorIgnoringRates;
  } Cases[] = {
      {"one currency summed", {{Variant(1), Money(1000), N}, {Variant(1), Money(250.5), N}}, 1, "1 250,50 руб", false, false},
      {"two currencies", {{Variant(1), Money(100), N}, {Variant(2), Money(20), N}}, 2, "200,00 руб, 40,00 EUR", false, false},
      {"quantity 0 says nothing", {{Variant(1), N, Variant(1)}}, 0, "", true, true},
      {"no price", {{Variant(1), N, Variant(1)}, {Variant(2), Money(5), N}}, 1, "Цена не найдена", true, true},
      {"a duplicate and a missing price", {{Variant(1), N, Variant(3)}, {Variant(2), N, Variant(1)}}, 1, "Цена не найдена", true, true},
      {"duplicates only", {{Variant(1), N, Variant(3)}, {Variant(2), N, Variant(3)}}, 1, "Дублирование цены", true, true},
      {"a missing rate among prices, no stray separators",
       {{Variant(1), Money(100), N}, {N, N, N}, {Variant(2), Money(5), N}}, 1,
       "Не найден курс валюты  / руб правила конвертации ЦБ", true, false},
      {"a currency 0 is a missing rate", {{Variant(0), N, N}}, 1, "Не найден курс валюты (Удалено) / руб правила конвертации ЦБ",
       true, false},
  };
  for (const Case& C : Cases) {
    TvkoHeadLinePricesHelper H;
    H.CurrencyInfo = Info();
    // The error comes before the value in this call, the reverse of their order in TLine.
    for (const TLine& L : C.Lines) H.AddLinePrice(3, L.Currency, L.Error, L.Value);
    std::string Text;
    H.GetHeadLine(3, Text, C.Quantity);
    EXPECT_EQ(Text, C.Text) << C.Name;
    EXPECT_EQ(H.HasError(3, false), C.HasError) << C.Name;
    // With true, a missing rate no longer counts as an error, while a missing or duplicate price
    // still does.
    EXPECT_EQ(H.HasError(3, true), C.HasErrorIgnoringRates) << C.Name;
  }
  // Two prices added together keep their currencies.
  TvkoPrice A(Info()), B(Info());
  A.AddPrice(Variant(1), Money(10), N);
  B.AddPrice(Variant(1), Money(5), N);
  B.AddPrice(Variant(2), Money(7), N);
  // The 5 joins the 10 already held in currency 1, giving 15, and the 7 becomes a second entry for
  // currency 2.
  A.AddPrices(B);
  ASSERT_EQ(A.Count(), 2);
  EXPECT_EQ(A.Entries[0].Value.AsCurrency(), Currency::FromInt(15));
}

TEST(ReservationPrices, TableFromRows) {
  TPriceData T;
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("HeadLine", ftInteger);
  Rows.FieldDefs().Add("CurrencyId", ftInteger);
  Rows.FieldDefs().Add("IsErrorNoPrice", ftInteger);
  Rows.FieldDefs().Add("SaleTariffValue", ftCurrency);
  Rows.CreateDataSet();
  // IsErrorNoPrice is left null, so these rows carry no error mark.
  auto Add = [&](int32_t Key, int32_t Cur, const Variant& Value) {
    Rows.Append();
    Rows.FieldByName("HeadLine")->SetAsInteger(Key);
    Rows.FieldByName("CurrencyId")->SetAsInteger(Cur);
    Rows.FieldByName("SaleTariffValue")->SetValue(Value);
    Rows.Post();
  };
  TvkoHeadLinePricesHelper H;
  H.CurrencyInfo = Info();
  Add(-2, 1, Money(1));
  H.LoadFromDataSet(Rows, "HeadLine");
  EXPECT_EQ(H.Count(), 0) << "the greatest key is negative";
  Add(2, 1, Money(100));
  Add(2, 1, Money(50));
  Add(4, 2, Money(9));
  H.LoadFromDataSet(Rows, "HeadLine");
  // The table runs from 0 to the greatest key, 4, which makes five entries. The row with key -2 is
  // still in the dataset but gets none.
  EXPECT_EQ(H.Count(), 5);
  std::string Text;
  H.GetHeadLine(2, Text, 1);
  EXPECT_EQ(Text, "150,00 руб");
  H.GetHeadLine(4, Text, 3);
  EXPECT_EQ(Text, "27,00 EUR");
  // Key 3 lies within the table but has no rows, so asking for its text throws, while HasError
  // below simply answers false. The inner catch checks the message and rethrows, because
  // EXPECT_THROW itself checks only the type.
  EXPECT_THROW(
      try { H.GetHeadLine(3, Text, 1); } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "HeadLine not found");
        throw;
      },
      Exception);
  EXPECT_FALSE(H.HasError(3, false));
  EXPECT_THROW(
      try { H.LoadFromDataSet(Rows, "Missing"); } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "HeadLine field not found");
        throw;
      },
      Exception);
  TvkoMasterDetailPricesHelper Tables;
  Tables.SetCurrencyInfo(Info());
  // Setting the information once on the group reaches the tables it holds.
  EXPECT_TRUE(VarSameValues(Tables.Services.CurrencyInfo.ExchangeRuleId, Variant(5)));
}

TEST(ReservationPrices, PeriodItems) {
  TPriceData T;
  const double Day = EncodeDate(2027, 7, 1);
  TvkoPeriodItemList Services(TvkoPeriodItemList::ItemClass<TvkoServiceItem>(), 7);
  EXPECT_EQ(Services.Last(), nullptr);
  // Adding 0.5 to a day means noon, which is where 12:00 in the text comes from.
  Services.Add(Variant(40), Day + 0.5, Day + 2.5);
  Services.Add(Variant(41), Day + 0.5, Day + 2.5).Marked = true;
  // Zero dates mean no period, so only the name is printed.
  Services.Add(Variant(40), 0, 0);
  // An item without an Id adds nothing to the texts but still takes its place in the stream.
  Services.Add(N, 0, 0);
  EXPECT_TRUE(Services.HasMarked());
  std::string Text;
  Services.GetIdsText(LanguageCodeToId("RUS"), Text);
  // Service 40 is in the list twice but named once here, whereas GetText below gives each item its
  // own line.
  EXPECT_EQ(Text, "SPA, TRF") << "display texts without the full-name switch";
  Services.GetText(LanguageCodeToId("RUS"), Text);
  // Both dated services have the same period, but only the one with ServiceMethod 3 shows the
  // hours.
  EXPECT_EQ(Text, "Спа 01.07.2027 12:00 - 03.07.2027 12:00\r\nТрансфер 01.07.2027 - 03.07.2027\r\nСпа\r\n");
  TpulMemoryStream S;
  Services.WriteToStream(S);
  // Two bytes for the count and four for each of the four Ids make 18; the periods are not
  // written.
  EXPECT_EQ(S.Size(), 2 + 4 * 4);
  const uint8_t* B = static_cast<const uint8_t*>(S.Memory());
  EXPECT_EQ(B[0], 4);
  // The first Id starts right after the count, at offset 2, and the next one four bytes later. The
  // low byte comes first.
  EXPECT_EQ(B[2], 40);
  EXPECT_EQ(B[6], 41);
  Services.Clear();
  EXPECT_EQ(Services.Count(), 0);
}
