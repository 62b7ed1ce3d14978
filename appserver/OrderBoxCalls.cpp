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

// Turns the penalty table into rules for PriceOrderCalcLine. The column indexes follow the SELECT
// list, so a column added in the middle shifts them. The rows come in no fixed order, as the query
// has no ORDER BY.
std::vector<TDemoPenaltyRule> DemoPenaltyRules(TAppServerDatabase& Db) {
  std::vector<TDemoPenaltyRule> Rules;
  const auto Rows = Db.Query("SELECT DaysBefore, CustomerPercent, SupplierPercent, OrderType, CustomerAmount, "
                             "SupplierAmount FROM vko_demopenaltyrule").Rows;
  for (const auto& R : Rows) {
    TDemoPenaltyRule Rule{static_cast<int32_t>(R[0].AsInt64()), R[1].AsDouble(), R[2].AsDouble()};
    // A Null here leaves the member's default: order type 0, which means a rule for every kind, or
    // a fixed amount of zero, so that just the percents charge.
    if (!R[3].IsNull()) Rule.OrderType = static_cast<int32_t>(R[3].AsInt64());
    if (!R[4].IsNull()) Rule.CustomerAmount = Currency::FromDouble(R[4].AsDouble());
    if (!R[5].IsNull()) Rule.SupplierAmount = Currency::FromDouble(R[5].AsDouble());
    Rules.push_back(Rule);
  }
  return Rules;
}

// Returns a lookup that runs one query per call and caches nothing. It holds Db by reference, so
// the database object must outlive the returned function and any copy of it.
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

// Wraps the plain lookup with the customer's own discount: the customer's kind leads to a contract
// or card, that to a price list, and that to a discount tariff. If a step finds nothing, the
// prices come back undiscounted.
TDemoPriceLookup CustomerPriceLookup(TAppServerDatabase& Db, const TDemoCustomer& Customer) {
  // Null stands for an empty key, a key that is not ordinal and a missing row alike, so the result
  // of one call can be passed as the next call's key without a check in between.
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
      // The contract behind the subagency's card comes first; the customer's own touragency
      // contract is asked when the card gives no price list.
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
  // The inner lookup and the percent are captured by value because both are locals of this
  // function; the database reference inside the inner lookup still has to stay valid.
  return [Prices, Percent = *Discount](int32_t OrderType, int32_t ObjectId) -> std::optional<TDemoPrice> {
    std::optional<TDemoPrice> P = Prices(OrderType, ObjectId);
    // Lowers the sale price alone: with 10 percent, a sale of 200 becomes 180 while the nominal
    // price stays as listed. An object without a price stays without one.
    if (P) P->Sale = P->Sale - DemoPercent(P->Sale, Percent);
    return P;
  };
}

// Finds the percent of an active tariff of the given type; callers pass 1003 for discounts and
// 1001 for commissions. No value means that no tariff applies, which differs from a tariff of 0
// percent: the latter still yields a discount row in the detailed answer.
std::optional<double> DemoTariffPercent(TAppServerDatabase& Db, const Variant& TariffId, int32_t TariffType) {
  if (VarIsEmptyValue(TariffId)) return std::nullopt;
  int64_t Id = 0;
  // An id that does not convert to an integer counts as no tariff instead of failing the whole
  // calculation.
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


namespace {

const char* const MoneyFields[] = {"InitialTariffValue", "NominalTariffValue", "SaleTariffValue", "DiscountTariffValue",
                                   "CommissionTariffValue", "SupplierPenaltyValue", "CustomerPenaltyValue",
                                   "DiscountValue", "CommissionValue"};

// Steps back by the day of the month less one: for the 17th it subtracts 16. The result serves as
// the key that gathers a line's days by month.
int32_t FirstDayOfMonth(int32_t Day) {
  int Y = 0, M = 0, D = 0;
  DecodeDate(TDateTime(Day), Y, M, D);
  return Day - (D - 1);
}

// A special offer that prices its hotel's lines (see vkc_spo).
struct TDemoOffer {
  // The period is in whole day numbers, both ends included. TariffKind says what the offer
  // changes: 3 is looked up for the sale, 10 for the commission.
  int32_t Id = 0, HotelId = 0, BeginDate = 0, EndDate = 0, TariffKind = 0;
  std::string Number;
  double Percent = 0;
};

// The WHERE clause drops drafts and rows with a Null in the columns converted to numbers below.
// The order by Id matters, since OfferOfLine takes the first match: of two fitting offers the
// lower Id wins.
std::vector<TDemoOffer> DemoOffers(TAppServerDatabase& Db) {
  std::vector<TDemoOffer> Offers;
  const auto Rows = Db.Query("SELECT Id, Number, HotelId, BeginDate, EndDate, TariffKind, Percent FROM vkc_spo "
                             "WHERE HotelId IS NOT NULL AND BeginDate IS NOT NULL AND EndDate IS NOT NULL AND "
                             "TariffKind IS NOT NULL AND Percent IS NOT NULL AND IsDraft = 0 ORDER BY Id").Rows;
  // The struct declares its integers before Number, so column 1 is passed after column 5. Rounding
  // the dates down removes a time of day, which leaves plain day numbers to compare with the
  // line's.
  for (const auto& R : Rows)
    Offers.push_back({static_cast<int32_t>(R[0].AsInt64()), static_cast<int32_t>(R[2].AsInt64()),
                      static_cast<int32_t>(std::floor(R[3].AsDouble())), static_cast<int32_t>(std::floor(R[4].AsDouble())),
                      static_cast<int32_t>(R[5].AsInt64()), R[1].AsString(), R[6].AsDouble()});
  return Offers;
}

// The first offer of the kind whose period holds every day of a hotel line.
const TDemoOffer* OfferOfLine(const std::vector<TDemoOffer>& Offers, int32_t TariffKind, int32_t OrderType,
                              const TOrderCalcLine& Line) {
  // The result points into Offers, so that vector must stay alive and unchanged while the pointer
  // is used. An offer for days 100 to 110 fits a line of 105 to 110 but not one of 105 to 111. An
  // end before the beginning is read as a one-day line.
  if (OrderType != 101 || Line.HotelId == 0 || Line.BeginDate <= 0) return nullptr;
  for (const TDemoOffer& O : Offers)
    if (O.TariffKind == TariffKind && O.HotelId == Line.HotelId && O.BeginDate <= Line.BeginDate &&
        std::max(Line.BeginDate, Line.EndDate) <= O.EndDate)
      return &O;
  return nullptr;
}

}  // namespace

// Builds two row sets for the orders: one row per tariff kind of a line, with further rows per
// day, and one row per line and month. Each line is priced once by PriceOrderCalcLine; discount,
// commission and offers are then worked out from that result, and the rows are split from these
// amounts.
Variant CalculateOrderPriceDetails(TAppServerDatabase& Db, const std::vector<TOrderCalcRequest>& Orders) {
  // Held for the whole call, because the price lookup and the tariff queries go on reading the
  // database inside the loops.
  std::lock_guard Guard(Db.Lock());
  const std::vector<TDemoPenaltyRule> Rules = DemoPenaltyRules(Db);
  const TDemoPriceLookup Prices = DemoPriceLookup(Db);
  // The whole UTC day number, taken once, so that the penalties of all lines are counted from the
  // same day even if midnight passes during the call.
  const int32_t Today = static_cast<int32_t>(std::floor(NowUTC().Value));
  const std::vector<TDemoOffer> Offers = DemoOffers(Db);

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
  // The field definitions must be complete before this call, as the data set is created from them.
  Rows.CreateDataSet();
  for (const char* N : {"NumberLine", "CurrencyId", "Quantity", "TariffNumberLine", "ResultMode", "IsErrorNoPrice"})
    Months.FieldDefs().Add(N, ftInteger);
  Months.FieldDefs().Add("FirstDayOfMonth", ftDateTime);
  Months.FieldDefs().Add("SubagencyCommissionAsAgreed", ftBoolean);
  for (const char* N : MoneyFields) Months.FieldDefs().Add(N, ftCurrency);
  Months.CreateDataSet();

  // Counts on across lines and orders, so a RowId is unique within the whole answer.
  int32_t RowId = 0;
  for (const TOrderCalcRequest& Order : Orders) {
    const std::optional<double> DiscountPercent = DemoTariffPercent(Db, Order.DiscountTariffId, 1003);
    const std::optional<double> CommissionPercent = DemoTariffPercent(Db, Order.CommissionTariffId, 1001);
    for (const TOrderCalcLine& Line : Order.Lines) {
      TOrderCalcLineResult R = PriceOrderCalcLine(Order.OrderType, Line, Prices, Rules, Today);
      // A packet line without a price is covered by its place's price and gives no rows; another
      // line without a price goes on and gets an error row below.
      if (!R.Priced && Line.IsPacketLine) continue;
      // How a kind's day is computed: from the amount of a base kind (0: none), by a percent or
      // by an amount added to the base.
      struct TBase {
        int32_t Kind = 0;
        Currency Amount;
        std::optional<double> Percent;
      };
      // Mode: 0 the row serves the calculation and the tariffs alike, 2 only the calculation, -1
      // only the tariffs.
      auto Add = [&](int32_t Kind, const Variant& Tariff, Currency Amount, const Variant& Day, int32_t Quantity,
                     const TBase& Base, int32_t Mode = 0, const TDemoOffer* Offer = nullptr) {
        Rows.Append();
        Rows.FieldByName("RowId")->SetValue(Variant(++RowId));
        Rows.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
        Rows.FieldByName("OrderType")->SetValue(Variant(Order.OrderType));
        Rows.FieldByName("TariffKind")->SetValue(Variant(Kind));
        Rows.FieldByName("TariffKindSort")->SetValue(Variant(Kind));
        Rows.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
        Rows.FieldByName("TariffId")->SetValue(VarIsEmptyValue(Tariff) ? Variant::Null() : Tariff);
        Rows.FieldByName("ResultMode")->SetValue(Variant(Mode));
        // The offer is named on day rows only; a summary row leaves both fields unset.
        if (Offer && !VarIsEmptyValue(Day)) {
          Rows.FieldByName("SPOId")->SetValue(Variant(Offer->Id));
          Rows.FieldByName("SPONumber")->SetValue(Variant(Offer->Number));
        }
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
          // Without a base the amount stands for itself. With one, the row tells how it was
          // reached: a nominal price of 800 and a sale of 1000 give StartValue 800, IsAddValue
          // true and Value 200, while a percent base fills PercentValue instead.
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
      // Both ends count: days 10 to 12 make 3. The minimum of 1 also keeps the divisions by Days
      // below from dividing by zero.
      const int32_t Days = std::max<int32_t>(1, Line.EndDate - Line.BeginDate + 1);
      // Services and transfers sell their amount each day; a stay or a seat is one.
      const int32_t Quantity = Line.ServiceId != 0 || Order.OrderType == 103 ? std::max<int32_t>(1, Line.Amount) : 1;
      if (!R.Priced) {
        Add(3, Variant::Null(), Currency(), Variant::Null(), Quantity, {});
        continue;
      }
      // The order's commission tariff replaces the commission from pricing; without a tariff the
      // priced one stays, and PriceBySale falls back to it.
      if (CommissionPercent) R.Commission = DemoPercent(R.Sale, *CommissionPercent);
      const TDemoOffer* SaleOffer = OfferOfLine(Offers, 3, Order.OrderType, Line);
      const TDemoOffer* CommissionOffer = OfferOfLine(Offers, 10, Order.OrderType, Line);
      struct TKind {
        int32_t Kind;
        Variant Tariff;
        Currency Amount;
        bool Shown;
        TBase Base;
        const TDemoOffer* Offer;
      };
      struct TPrice {
        Currency Sale, Discount, Commission;
        std::vector<TKind> Kinds;
      };
      // The sale adds the operator's margin to the nominal price; discount and commission are
      // percents of the sale.
      auto PriceBySale = [&](Currency Sale, const TDemoOffer* Offer) {
        TPrice P{Sale, DiscountPercent ? DemoPercent(Sale, *DiscountPercent) : Currency(),
                 CommissionPercent ? DemoPercent(Sale, *CommissionPercent) : R.Commission, {}};
        P.Kinds = {{1, Variant::Null(), R.Initial, true, {}, nullptr},
                   {2, Variant::Null(), R.Nominal, true, {}, nullptr},
                   {3, Variant::Null(), Sale, true, {2, R.Nominal, std::nullopt}, Offer},
                   {5, Order.DiscountTariffId, P.Discount, DiscountPercent.has_value(), {3, Sale, DiscountPercent}, nullptr},
                   {4, Order.CommissionTariffId, P.Commission, true,
                    CommissionPercent ? TBase{3, Sale, CommissionPercent} : TBase{}, nullptr},
                   {8, Variant::Null(), R.SupplierPenalty, R.Penalty, {}, nullptr},
                   {9, Variant::Null(), R.CustomerPenalty, R.Penalty, {}, nullptr}};
        return P;
      };
      // A sale offer prices the calculation; the tariffs alone would sell for its percent more.
      const TPrice Calc = PriceBySale(R.Sale, SaleOffer);
      // With a sale of 1000 and an offer of 10 percent, Calc sells for 1000 and ByTariff for 1100.
      // Without an offer both are the same, so the comparison below finds no difference.
      const TPrice ByTariff = SaleOffer ? PriceBySale(R.Sale + DemoPercent(R.Sale, SaleOffer->Percent), nullptr) : Calc;
      // Day rows only for lines of up to two months; longer ones keep their summary.
      const bool ByDay = Line.BeginDate > 0 && Days <= 62;
      // A day's share of an amount: the last day takes what the division left.
      auto DayShare = [Days](Currency A, int32_t D) {
        // Works on raw units so that the shares add up exactly: 1000 over 3 days gives 333, 333
        // and 334.
        const int64_t Each = A.Value / Days;
        return Currency::FromRaw(D + 1 == Days ? A.Value - Each * (Days - 1) : Each);
      };
      auto AddKind = [&](const TKind& K, int32_t Mode) {
        Add(K.Kind, K.Tariff, K.Amount, Variant::Null(), Quantity, K.Base, Mode, K.Offer);
        if (!ByDay) return;
        for (int32_t D = 0; D < Days; ++D) {
          TBase Base = K.Base;
          // The base is split by the same rule as the amount, so the day rows' StartValue also
          // adds up to the summary's.
          Base.Amount = DayShare(K.Base.Amount, D);
          Add(K.Kind, K.Tariff, DayShare(K.Amount, D), Variant(TDateTime(Line.BeginDate + D)), Quantity, Base, Mode, K.Offer);
        }
      };
      for (size_t I = 0; I < Calc.Kinds.size(); ++I) {
        const TKind &C = Calc.Kinds[I], &T = ByTariff.Kinds[I];
        if (!C.Shown) continue;
        // Equal amounts are written once for both uses. A kind with an offer is written twice even
        // if the amounts agree, since just the calculation's row carries the offer. Shown is the
        // same in both lists, so checking C is enough.
        if (C.Amount == T.Amount && C.Base.Amount == T.Base.Amount && !C.Offer) {
          AddKind(C, 0);
        } else {
          AddKind(C, 2);
          AddKind(T, -1);
        }
      }
      // The outranked commission offer: its commission, and the line's commission row under its kind.
      if (CommissionOffer)
        AddKind({10, Order.CommissionTariffId, DemoPercent(R.Sale, CommissionOffer->Percent), true,
                 {3, R.Sale, CommissionOffer->Percent}, CommissionOffer},
                0);
      // Months: the sale and its derived amounts split by the days of each month.
      std::map<int32_t, int32_t> DaysOfMonth;
      // Counts the line's days per month: four days from 30 January give 2 for January and 2 for
      // February. A line without a begin date is counted from day 1. Lines of more than 62 days
      // get month rows too, though no day rows.
      for (int32_t D = 0; D < Days; ++D) ++DaysOfMonth[FirstDayOfMonth(std::max(Line.BeginDate, 1) + D)];
      auto AddMonths = [&](const TPrice& P, int32_t Mode) {
        for (const auto& [Month, N] : DaysOfMonth) {
          // The product is taken in 128 bits because amount times days could exceed 64, and is cut
          // toward zero: raw 100 with 2 of 3 days in the month gives 66. N is captured by an
          // initializer since it is a structured binding.
          auto Part = [&, N = N](Currency A) { return Currency::FromRaw(static_cast<int64_t>(static_cast<__int128>(A.Value) * N / Days)); };
          Months.Append();
          Months.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
          Months.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
          Months.FieldByName("CurrencyId")->SetValue(Variant(R.CurrencyId));
          Months.FieldByName("Quantity")->SetValue(Variant(int32_t(1)));
          Months.FieldByName("ResultMode")->SetValue(Variant(Mode));
          Months.FieldByName("FirstDayOfMonth")->SetValue(Variant(TDateTime(Month)));
          Months.FieldByName("SubagencyCommissionAsAgreed")->SetValue(Variant(false));
          Months.FieldByName("InitialTariffValue")->SetValue(Variant(Part(R.Initial)));
          Months.FieldByName("NominalTariffValue")->SetValue(Variant(Part(R.Nominal)));
          Months.FieldByName("SaleTariffValue")->SetValue(Variant(Part(P.Sale)));
          // Left unset without a discount tariff, so the client can tell no discount from a
          // discount of zero.
          if (DiscountPercent) Months.FieldByName("DiscountTariffValue")->SetValue(Variant(Part(P.Discount)));
          Months.FieldByName("CommissionTariffValue")->SetValue(Variant(Part(P.Commission)));
          // These two hold what remains, not what is taken off: a sale of 1000 with a discount of
          // 50 and a commission of 100 gives 950 here and 850 in CommissionValue.
          Months.FieldByName("DiscountValue")->SetValue(Variant(Part(P.Sale - P.Discount)));
          Months.FieldByName("CommissionValue")->SetValue(Variant(Part(P.Sale - P.Discount - P.Commission)));
          if (R.Penalty) {
            Months.FieldByName("SupplierPenaltyValue")->SetValue(Variant(Part(R.SupplierPenalty)));
            Months.FieldByName("CustomerPenaltyValue")->SetValue(Variant(Part(R.CustomerPenalty)));
          }
          Months.Post();
        }
      };
      // The modes match those of the kind rows. With a sale offer each month appears twice, once
      // for the calculation and once for the tariffs alone.
      if (SaleOffer) {
        AddMonths(Calc, 2);
        AddMonths(ByTariff, -1);
      } else {
        AddMonths(Calc, 0);
      }
    }
  }
  // Merging turns the appended rows into plain data, so the packets read next do not carry them as
  // pending inserts.
  Rows.MergeChangeLog();
  Months.MergeChangeLog();
  return VarArrayOf({Rows.Data(), Months.Data()});
}
