// The order boxes' calls on the stand-in: the detailed price answer, the demo price list and
// tariffs.
#include "appserver/OrderBoxCalls.h"

#include <cmath>
#include <map>
#include <mutex>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

std::vector<TDemoPenaltyRule> DemoPenaltyRules(TAppServerDatabase& Db) {
  std::vector<TDemoPenaltyRule> Rules;
  const auto Rows = Db.Query("SELECT DaysBefore, CustomerPercent, SupplierPercent, OrderType, CustomerAmount, "
                             "SupplierAmount FROM vko_demopenaltyrule").Rows;
  for (const auto& R : Rows) {
    TDemoPenaltyRule Rule{static_cast<int32_t>(R[0].AsInt64()), R[1].AsDouble(), R[2].AsDouble()};
    if (!R[3].IsNull()) Rule.OrderType = static_cast<int32_t>(R[3].AsInt64());
    if (!R[4].IsNull()) Rule.CustomerAmount = Currency::FromDouble(R[4].AsDouble());
    if (!R[5].IsNull()) Rule.SupplierAmount = Currency::FromDouble(R[5].AsDouble());
    Rules.push_back(Rule);
  }
  return Rules;
}

TDemoPriceLookup DemoPriceLookup(TAppServerDatabase& Db) {
  return [&Db](int32_t OrderType, int32_t ObjectId) -> std::optional<TDemoPrice> {
    auto R = Db.Query("SELECT CurrencyId, NominalPrice, SalePrice, PerDay FROM vko_demoprice "
                      "WHERE OrderType = :type AND ObjectId = :id",
                      {{"type", Variant(OrderType)}, {"id", Variant(ObjectId)}});
    if (R.Rows.empty()) return std::nullopt;
    const auto& Row = R.Rows[0];
    return TDemoPrice{static_cast<int32_t>(Row[0].AsInt64()), Currency::FromDouble(Row[1].AsDouble()),
                      Currency::FromDouble(Row[2].AsDouble()), Row[3].AsInt64() != 0};
  };
}

TDemoPriceLookup CustomerPriceLookup(TAppServerDatabase& Db, const TDemoCustomer& Customer) {
  auto PriceListOf = [&Db](const char* Sql, const Variant& Key) {
    if (VarIsEmptyValue(Key) || !VarIsOrdinal(Key)) return Variant::Null();
    const auto R = Db.Query(Sql, {{"k", Variant(VarToIntOrZero(Key))}});
    return R.Rows.empty() ? Variant::Null() : R.Rows[0][0];
  };
  Variant List = Variant::Null();
  switch (Customer.Kind) {
    case 1:
      List = PriceListOf("SELECT PriceListId FROM vko_touragencycontract WHERE Id = :k", Customer.TouragencyContractId);
      break;
    case 2:
      List = PriceListOf("SELECT c.PriceListId FROM vko_subagencycard s JOIN vko_touragencycontract c ON "
                         "c.Id = s.TouragencyContractId WHERE s.Id = :k",
                         Customer.SubagencyCardId);
      if (VarIsEmptyValue(List))
        List = PriceListOf("SELECT PriceListId FROM vko_touragencycontract WHERE Id = :k", Customer.TouragencyContractId);
      break;
    case 3:
      List = PriceListOf("SELECT PriceListId FROM vkc_corporativeclientcontract WHERE Id = :k",
                         Customer.CorporativeClientContractId);
      break;
    case 4:
      List = PriceListOf("SELECT PriceListId FROM vkc_personalcard WHERE Id = :k", Customer.PersonalCardId);
      break;
    default:
      break;
  }
  const std::optional<double> Discount =
      DemoTariffPercent(Db, PriceListOf("SELECT DiscountTariffId FROM vkc_pricelist WHERE Id = :k", List), 1003);
  TDemoPriceLookup Prices = DemoPriceLookup(Db);
  if (!Discount) return Prices;
  return [Prices, Percent = *Discount](int32_t OrderType, int32_t ObjectId) -> std::optional<TDemoPrice> {
    std::optional<TDemoPrice> P = Prices(OrderType, ObjectId);
    if (P) P->Sale = P->Sale - DemoPercent(P->Sale, Percent);
    return P;
  };
}

std::optional<double> DemoTariffPercent(TAppServerDatabase& Db, const Variant& TariffId, int32_t TariffType) {
  if (VarIsEmptyValue(TariffId)) return std::nullopt;
  int64_t Id = 0;
  try {
    Id = TariffId.AsInt64();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  auto R = Db.Query("SELECT Percent FROM vko_demotariff WHERE Id = :id AND TariffType = :type AND Inactive = 0",
                    {{"id", Variant(Id)}, {"type", Variant(TariffType)}});
  if (R.Rows.empty() || R.Rows[0][0].IsNull()) return std::nullopt;
  return R.Rows[0][0].AsDouble();
}

Currency DemoPercent(Currency Amount, double Percent) {
  // Percents of the demo tariffs have at most two decimals: work in hundredths of a percent.
  const __int128 P = static_cast<__int128>(Amount.Value) * static_cast<int64_t>(std::llround(Percent * 100));
  const __int128 Step = 10000;
  const __int128 T = P >= 0 ? (P + Step / 2) / Step : -((-P + Step / 2) / Step);
  return Currency::FromRaw(static_cast<int64_t>(T));
}

namespace {

const char* const MoneyFields[] = {"InitialTariffValue", "NominalTariffValue", "SaleTariffValue", "DiscountTariffValue",
                                   "CommissionTariffValue", "SupplierPenaltyValue", "CustomerPenaltyValue",
                                   "DiscountValue", "CommissionValue"};

int32_t FirstDayOfMonth(int32_t Day) {
  int Y = 0, M = 0, D = 0;
  DecodeDate(TDateTime(Day), Y, M, D);
  return Day - (D - 1);
}

}  // namespace

Variant CalculateOrderPriceDetails(TAppServerDatabase& Db, const std::vector<TOrderCalcRequest>& Orders) {
  std::lock_guard Guard(Db.Lock());
  const std::vector<TDemoPenaltyRule> Rules = DemoPenaltyRules(Db);
  const TDemoPriceLookup Prices = DemoPriceLookup(Db);
  const int32_t Today = static_cast<int32_t>(std::floor(NowUTC().Value));

  TpulClientDataSet Rows, Months;
  for (const char* N : {"RowId", "NumberLine", "OrderType", "TariffKind", "TariffKindSort", "TariffNumberLine", "CurrencyId",
                        "IsErrorNoPrice", "ResultMode", "Quantity", "SPOId", "OrderAmount"})
    Rows.FieldDefs().Add(N, ftInteger);
  Rows.FieldDefs().Add("TariffId", ftInteger);
  Rows.FieldDefs().Add("DateDay", ftDateTime);
  Rows.FieldDefs().Add("CalcOnDate", ftDateTime);
  Rows.FieldDefs().Add("SPONumber", ftString, 20);
  for (const char* N : {"SubagencyCommissionAsAgreed", "NonStandardOrder", "IsTariffPrice", "IsAddValue"})
    Rows.FieldDefs().Add(N, ftBoolean);
  for (const char* N : {"BaseTariffKind", "IsCalculateByInitialTariff"}) Rows.FieldDefs().Add(N, ftInteger);
  for (const char* N : {"StartValue", "Value", "Value2", "ResultValue"}) Rows.FieldDefs().Add(N, ftCurrency);
  for (const char* N : {"PercentValue", "PercentValue2", "CommonPercentValue", "PrepayPercentValue"}) Rows.FieldDefs().Add(N, ftFloat);
  // The line's own values name it; OrderAmount counts a day's units, so the line's amount has a name of its own.
  DefineOrderCalcLineFields(Rows.FieldDefs(), "LineAmount");
  Rows.CreateDataSet();
  for (const char* N : {"NumberLine", "CurrencyId", "Quantity", "TariffNumberLine", "ResultMode", "IsErrorNoPrice"})
    Months.FieldDefs().Add(N, ftInteger);
  Months.FieldDefs().Add("FirstDayOfMonth", ftDateTime);
  Months.FieldDefs().Add("SubagencyCommissionAsAgreed", ftBoolean);
  for (const char* N : MoneyFields) Months.FieldDefs().Add(N, ftCurrency);
  Months.CreateDataSet();

  int32_t RowId = 0;
  for (const TOrderCalcRequest& Order : Orders) {
    const std::optional<double> DiscountPercent = DemoTariffPercent(Db, Order.DiscountTariffId, 1003);
    const std::optional<double> CommissionPercent = DemoTariffPercent(Db, Order.CommissionTariffId, 1001);
    for (const TOrderCalcLine& Line : Order.Lines) {
      TOrderCalcLineResult R = PriceOrderCalcLine(Order.OrderType, Line, Prices, Rules, Today);
      if (!R.Priced && Line.IsPacketLine) continue;
      // How a kind's day is computed: from the amount of a base kind (0: none), by a percent or
      // by an amount added to the base.
      struct TBase {
        int32_t Kind = 0;
        Currency Amount;
        std::optional<double> Percent;
      };
      auto Add = [&](int32_t Kind, const Variant& Tariff, Currency Amount, const Variant& Day, int32_t Quantity,
                     const TBase& Base) {
        Rows.Append();
        Rows.FieldByName("RowId")->SetValue(Variant(++RowId));
        Rows.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
        Rows.FieldByName("OrderType")->SetValue(Variant(Order.OrderType));
        Rows.FieldByName("TariffKind")->SetValue(Variant(Kind));
        Rows.FieldByName("TariffKindSort")->SetValue(Variant(Kind));
        Rows.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
        Rows.FieldByName("TariffId")->SetValue(VarIsEmptyValue(Tariff) ? Variant::Null() : Tariff);
        Rows.FieldByName("ResultMode")->SetValue(Variant(int32_t(0)));
        // The amounts are the line's whole price: one of it; a day counts the units it sells.
        Rows.FieldByName("Quantity")->SetValue(Variant(int32_t(1)));
        Rows.FieldByName("OrderAmount")->SetValue(Variant(Quantity));
        Rows.FieldByName("SubagencyCommissionAsAgreed")->SetValue(Variant(false));
        Rows.FieldByName("IsTariffPrice")->SetValue(Variant(true));
        Rows.FieldByName("DateDay")->SetValue(Day);
        SetOrderCalcLineFields(Rows, Order.OrderType, Line, "LineAmount");
        if (R.Priced) {
          Rows.FieldByName("CurrencyId")->SetValue(Variant(R.CurrencyId));
          Rows.FieldByName("ResultValue")->SetValue(Variant(Amount));
          if (Base.Kind == 0) {
            Rows.FieldByName("Value")->SetValue(Variant(Amount));
          } else {
            Rows.FieldByName("BaseTariffKind")->SetValue(Variant(Base.Kind));
            Rows.FieldByName("StartValue")->SetValue(Variant(Base.Amount));
            if (Base.Percent) {
              Rows.FieldByName("PercentValue")->SetValue(Variant(*Base.Percent));
            } else {
              Rows.FieldByName("IsAddValue")->SetValue(Variant(true));
              Rows.FieldByName("Value")->SetValue(Variant(Amount - Base.Amount));
            }
          }
        } else {
          Rows.FieldByName("IsErrorNoPrice")->SetValue(Variant(int32_t(2)));
        }
        Rows.Post();
      };
      const int32_t Days = std::max<int32_t>(1, Line.EndDate - Line.BeginDate + 1);
      // Services and transfers sell their amount each day; a stay or a seat is one.
      const int32_t Quantity = Line.ServiceId != 0 || Order.OrderType == 103 ? std::max<int32_t>(1, Line.Amount) : 1;
      if (!R.Priced) {
        Add(3, Variant::Null(), Currency(), Variant::Null(), Quantity, {});
        continue;
      }
      if (CommissionPercent) R.Commission = DemoPercent(R.Sale, *CommissionPercent);
      const Currency Discount = DiscountPercent ? DemoPercent(R.Sale, *DiscountPercent) : Currency();
      struct TKind {
        int32_t Kind;
        Variant Tariff;
        Currency Amount;
        bool Shown;
        TBase Base;
      };
      // The sale adds the operator's margin to the nominal price; discount and commission are
      // percents of the sale.
      const TKind Kinds[] = {{1, Variant::Null(), R.Initial, true, {}},
                             {2, Variant::Null(), R.Nominal, true, {}},
                             {3, Variant::Null(), R.Sale, true, {2, R.Nominal, std::nullopt}},
                             {5, Order.DiscountTariffId, Discount, DiscountPercent.has_value(), {3, R.Sale, DiscountPercent}},
                             {4, Order.CommissionTariffId, R.Commission, true,
                              CommissionPercent ? TBase{3, R.Sale, CommissionPercent} : TBase{}},
                             {8, Variant::Null(), R.SupplierPenalty, R.Penalty, {}},
                             {9, Variant::Null(), R.CustomerPenalty, R.Penalty, {}}};
      // Day rows only for lines of up to two months; longer ones keep their summary.
      const bool ByDay = Line.BeginDate > 0 && Days <= 62;
      // A day's share of an amount: the last day takes what the division left.
      auto DayShare = [Days](Currency A, int32_t D) {
        const int64_t Each = A.Value / Days;
        return Currency::FromRaw(D + 1 == Days ? A.Value - Each * (Days - 1) : Each);
      };
      for (const TKind& K : Kinds) {
        if (!K.Shown) continue;
        Add(K.Kind, K.Tariff, K.Amount, Variant::Null(), Quantity, K.Base);
        if (!ByDay) continue;
        for (int32_t D = 0; D < Days; ++D) {
          TBase Base = K.Base;
          Base.Amount = DayShare(K.Base.Amount, D);
          Add(K.Kind, K.Tariff, DayShare(K.Amount, D), Variant(TDateTime(Line.BeginDate + D)), Quantity, Base);
        }
      }
      // Months: the sale and its derived amounts split by the days of each month.
      std::map<int32_t, int32_t> DaysOfMonth;
      for (int32_t D = 0; D < Days; ++D) ++DaysOfMonth[FirstDayOfMonth(std::max(Line.BeginDate, 1) + D)];
      for (const auto& [Month, N] : DaysOfMonth) {
        auto Part = [&](Currency A) { return Currency::FromRaw(static_cast<int64_t>(static_cast<__int128>(A.Value) * N / Days)); };
        Months.Append();
        Months.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
        Months.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
        Months.FieldByName("CurrencyId")->SetValue(Variant(R.CurrencyId));
        Months.FieldByName("Quantity")->SetValue(Variant(int32_t(1)));
        Months.FieldByName("ResultMode")->SetValue(Variant(int32_t(0)));
        Months.FieldByName("FirstDayOfMonth")->SetValue(Variant(TDateTime(Month)));
        Months.FieldByName("SubagencyCommissionAsAgreed")->SetValue(Variant(false));
        Months.FieldByName("InitialTariffValue")->SetValue(Variant(Part(R.Initial)));
        Months.FieldByName("NominalTariffValue")->SetValue(Variant(Part(R.Nominal)));
        Months.FieldByName("SaleTariffValue")->SetValue(Variant(Part(R.Sale)));
        if (DiscountPercent) Months.FieldByName("DiscountTariffValue")->SetValue(Variant(Part(Discount)));
        Months.FieldByName("CommissionTariffValue")->SetValue(Variant(Part(R.Commission)));
        Months.FieldByName("DiscountValue")->SetValue(Variant(Part(R.Sale - Discount)));
        Months.FieldByName("CommissionValue")->SetValue(Variant(Part(R.Sale - Discount - R.Commission)));
        if (R.Penalty) {
          Months.FieldByName("SupplierPenaltyValue")->SetValue(Variant(Part(R.SupplierPenalty)));
          Months.FieldByName("CustomerPenaltyValue")->SetValue(Variant(Part(R.CustomerPenalty)));
        }
        Months.Post();
      }
    }
  }
  Rows.MergeChangeLog();
  Months.MergeChangeLog();
  return VarArrayOf({Rows.Data(), Months.Data()});
}
