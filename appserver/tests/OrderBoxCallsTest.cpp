// The stand-in's answers behind the order boxes: the price answer with the price box's amounts by
// the completed discount and commission tariffs, and the detailed answer by tariff kind, day and
// month.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/tests/TestCalcLines.h"

namespace {

Variant Request(int32_t Id, const std::string& Lines, const Variant& Discount, const Variant& Commission) {
  std::vector<Variant> Slots(27);
  Slots[0] = Variant(Id);
  Slots[3] = Variant(int32_t(101));
  Slots[7] = Discount;
  Slots[8] = Commission;
  Slots[11] = BufferToVarByteArray(Lines.data(), Lines.size());
  return VarArrayOf(Slots);
}

Currency Money(TDataSet& D, const char* Field) { return D.FieldByName(Field)->Value().AsCurrency(); }

}  // namespace

TEST(OrderBoxCalls, TheCompletedTariffsPriceDiscountAndCommission) {
  TStandInServer S("obox");
  // Hotel 1 (5400 a day) for two days: 10800. Tariffs: 2 discount 5 %, 3 commission 8 %, 4 closed.
  struct Case {
    Variant Discount, Commission;
    bool HasDiscount;
    double DiscountValue, CommissionValue;
  };
  const Case Cases[] = {
      {Variant(2), Variant(3), true, 540, 864},
      {Variant::Null(), Variant::Null(), false, 0, 1080},  // no tariff: the demo's 10 %
      {Variant(3), Variant(4), false, 0, 1080},            // a commission tariff as discount, a closed one
  };
  for (const Case& C : Cases) {
    const Variant Answer = CalculateOrderPrices(S.Server->Database(),
                                                VarArrayOf({Request(7, CalcLine(0, 100, 101, 1, 1, 0), C.Discount, C.Commission)}), 0);
    TpulClientDataSet Totals, Lines;
    Totals.SetData(VarArrayGet(Answer, {0}));
    Lines.SetData(VarArrayGet(Answer, {1}));
    for (TpulClientDataSet* D : {&Totals, &Lines}) {
      ASSERT_EQ(D->RecordCount(), 1);
      EXPECT_EQ(Money(*D, "SaleTariffValue"), Currency::FromInt(10800));
      EXPECT_EQ(Money(*D, "NominalTariffValue"), Currency::FromInt(8600));
      EXPECT_EQ(D->FieldByName("DiscountTariffValue")->IsNull(), !C.HasDiscount);
      if (C.HasDiscount) {
        EXPECT_EQ(Money(*D, "DiscountTariffValue"), Currency::FromDouble(C.DiscountValue));
      }
      EXPECT_EQ(Money(*D, "CommissionTariffValue"), Currency::FromDouble(C.CommissionValue));
      EXPECT_FALSE(D->FieldByName("SubagencyCommissionAsAgreed")->AsBoolean());
    }
    EXPECT_TRUE(Lines.FieldByName("IsSaleNoPrice")->IsNull());
  }
  // A hotel without a price: its codes say "price not found" (2).
  const Variant Answer = CalculateOrderPrices(S.Server->Database(),
                                              VarArrayOf({Request(8, CalcLine(0, 100, 101, 1, 99, 0), Variant(), Variant())}), 0);
  TpulClientDataSet Lines;
  Lines.SetData(VarArrayGet(Answer, {1}));
  ASSERT_EQ(Lines.RecordCount(), 1);
  for (const char* Code : {"IsSaleNoPrice", "IsErrorNoPrice", "IsDiscountNoPrice", "IsCommissionNoPrice"})
    EXPECT_EQ(Lines.FieldByName(Code)->AsInteger(), 2) << Code;
  EXPECT_TRUE(Lines.FieldByName("CurrencyId")->IsNull());
}

TEST(OrderBoxCalls, DetailsByKindDayAndMonth) {
  TStandInServer S("obox");
  // Two days at the end of a month and one at the start of the next: 31 Jan and 1 Feb 2027 (46418, 46419).
  const Variant Answer = CalculateOrderPrices(
      S.Server->Database(), VarArrayOf({Request(7, CalcLine(0, 46418, 46419, 1, 1, 0), Variant(2), Variant(3))}), 1);
  TpulClientDataSet Rows, Months;
  Rows.SetData(VarArrayGet(Answer, {0}));
  Months.SetData(VarArrayGet(Answer, {1}));
  // Kinds 1, 2, 3, 5, 4: a summary row and a row per day each.
  EXPECT_EQ(Rows.RecordCount(), 5 * 3);
  Currency Days;
  int Summary = 0;
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    if (Rows.FieldByName("TariffKind")->AsInteger() != 3) continue;
    if (Rows.FieldByName("DateDay")->IsNull()) {
      ++Summary;
      EXPECT_EQ(Money(Rows, "ResultValue"), Currency::FromInt(10800));
    } else {
      Days = Days + Money(Rows, "ResultValue");
    }
  }
  EXPECT_EQ(Summary, 1);
  EXPECT_EQ(Days, Currency::FromInt(10800));
  ASSERT_EQ(Months.RecordCount(), 2);
  Currency Sale;
  for (Months.First(); !Months.Eof(); Months.Next()) {
    Sale = Sale + Money(Months, "SaleTariffValue");
    EXPECT_EQ(Money(Months, "CommissionValue"), Money(Months, "SaleTariffValue") - Money(Months, "DiscountTariffValue") -
                                                   Money(Months, "CommissionTariffValue"));
  }
  EXPECT_EQ(Sale, Currency::FromInt(10800));
}

TEST(OrderBoxCalls, DetailRowsNameTheirLineAndSayHowADayWasComputed) {
  TStandInServer S("obox");
  // Hotel 1 for two days, 5 % discount (tariff 2) and 8 % commission (tariff 3); the line asks two places.
  const Variant Answer = CalculateOrderPrices(
      S.Server->Database(), VarArrayOf({Request(7, CalcLine(0, 46418, 46419, 2, 1, 0), Variant(2), Variant(3))}), 1);
  TpulClientDataSet Rows;
  Rows.SetData(VarArrayGet(Answer, {0}));
  struct Case {
    int32_t Kind;
    Variant BaseKind;
    bool IsAdd;
    double Percent;  // 0: none
  };
  const Case Cases[] = {{2, Variant::Null(), false, 0}, {3, Variant(2), true, 0}, {5, Variant(3), false, 5}, {4, Variant(3), false, 8}};
  for (const Case& C : Cases) {
    Rows.First();
    while (!Rows.Eof() && (Rows.FieldByName("TariffKind")->AsInteger() != C.Kind || Rows.FieldByName("DateDay")->IsNull())) Rows.Next();
    ASSERT_FALSE(Rows.Eof()) << C.Kind;
    // The line's own values, its amount under a name of its own: OrderAmount counts the day's units.
    EXPECT_EQ(Rows.FieldByName("HotelId")->AsInteger(), 1);
    EXPECT_EQ(Rows.FieldByName("LineAmount")->AsInteger(), 2);
    EXPECT_EQ(Rows.FieldByName("OrderAmount")->AsInteger(), 1);
    EXPECT_EQ(Rows.FieldByName("BeginDate")->AsFloat(), 46418);
    EXPECT_TRUE(VarSameValues(Rows.FieldByName("BaseTariffKind")->Value(), C.BaseKind)) << C.Kind;
    EXPECT_EQ(!Rows.FieldByName("IsAddValue")->IsNull() && Rows.FieldByName("IsAddValue")->AsBoolean(), C.IsAdd) << C.Kind;
    EXPECT_EQ(VarToFloatDef(Rows.FieldByName("PercentValue")->Value(), 0), C.Percent) << C.Kind;
    const Currency Result = Money(Rows, "ResultValue");
    if (C.IsAdd) {
      // The sale is the nominal price plus the margin the day adds.
      EXPECT_EQ(Money(Rows, "StartValue") + Money(Rows, "Value"), Result);
      EXPECT_EQ(Money(Rows, "StartValue"), Currency::FromInt(4300));
    }
  }
}

TEST(OrderBoxCalls, SpecialOffersPriceTheCalculationBesideTheTariffsAlone) {
  TStandInServer S("obox");
  // Hotel 1 for two nights in October 2026 (46320, 46321), inside offers 3 (rooms 10 % below the
  // tariff) and 4 (a 7 % commission the order's own outranks); 5 % discount, 8 % commission.
  const Variant Answer = CalculateOrderPrices(
      S.Server->Database(), VarArrayOf({Request(7, CalcLine(0, 46320, 46321, 1, 1, 0), Variant(2), Variant(3))}), 1);
  TpulClientDataSet Rows, Months;
  Rows.SetData(VarArrayGet(Answer, {0}));
  Months.SetData(VarArrayGet(Answer, {1}));
  struct Case {
    int32_t Kind, Mode;
    double Summary;   // the line's amount
    Variant Tariff;   // the row's tariff
    Variant SPOId;    // the days' offer
    int Days;
  };
  const Variant N = Variant::Null();
  const Case Cases[] = {
      {1, 0, 8600, N, N, 2},         {2, 0, 8600, N, N, 2},
      {3, 2, 10800, N, Variant(3), 2}, {3, -1, 11880, N, N, 2},  // the offer's sale and the tariff's
      {5, 2, 540, Variant(2), N, 2},   {5, -1, 594, Variant(2), N, 2},
      {4, 2, 864, Variant(3), N, 2},   {4, -1, 950.4, Variant(3), N, 2},
      {10, 0, 756, Variant(3), Variant(4), 2},  // the outranked offer's commission, under the line's tariff
  };
  for (const Case& C : Cases) {
    int Summaries = 0, Days = 0;
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
      if (Rows.FieldByName("TariffKind")->AsInteger() != C.Kind || Rows.FieldByName("ResultMode")->AsInteger() != C.Mode) continue;
      EXPECT_TRUE(VarSameValues(Rows.FieldByName("TariffId")->Value(), C.Tariff)) << C.Kind << "/" << C.Mode;
      if (Rows.FieldByName("DateDay")->IsNull()) {
        ++Summaries;
        EXPECT_EQ(Money(Rows, "ResultValue"), Currency::FromDouble(C.Summary)) << C.Kind << "/" << C.Mode;
        EXPECT_TRUE(Rows.FieldByName("SPOId")->IsNull());
      } else {
        ++Days;
        EXPECT_TRUE(VarSameValues(Rows.FieldByName("SPOId")->Value(), C.SPOId)) << C.Kind << "/" << C.Mode;
        EXPECT_EQ(Rows.FieldByName("SPONumber")->AsString(), VarIsEmptyValue(C.SPOId) ? "" : "СПО-2026/0" + VarToStr(C.SPOId));
      }
    }
    EXPECT_EQ(Summaries, 1) << C.Kind << "/" << C.Mode;
    EXPECT_EQ(Days, C.Days) << C.Kind << "/" << C.Mode;
  }
  // The months: the offer's prices for the calculation, the tariff's for the tariffs alone.
  ASSERT_EQ(Months.RecordCount(), 2);
  for (Months.First(); !Months.Eof(); Months.Next()) {
    const bool Calc = Months.FieldByName("ResultMode")->AsInteger() == 2;
    EXPECT_EQ(Money(Months, "SaleTariffValue"), Currency::FromInt(Calc ? 10800 : 11880));
    EXPECT_EQ(Money(Months, "NominalTariffValue"), Currency::FromInt(8600));
  }
  // A draft offer prices nothing.
  {
    std::lock_guard G(S.Server->Database().Lock());
    S.Server->Database().Execute("UPDATE vkc_spo SET IsDraft = 1");
  }
  Rows.SetData(VarArrayGet(CalculateOrderPrices(S.Server->Database(),
                                                VarArrayOf({Request(7, CalcLine(0, 46320, 46321, 1, 1, 0), Variant(2), Variant(3))}), 1),
                           {0}));
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    EXPECT_EQ(Rows.FieldByName("ResultMode")->AsInteger(), 0);
    EXPECT_NE(Rows.FieldByName("TariffKind")->AsInteger(), 10);
  }
}
