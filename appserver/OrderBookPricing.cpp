/*
 * Turns a client's packed order lines into prices, penalties and order totals, and writes the same
 * lines into dataset fields. ReadOrderCalcRequests unpacks the variant array of orders and hands
 * each byte stream to ReadOrderCalcLines. PriceOrderLines then prices every line through
 * PriceOrderCalcLine, applies the order's own discount and commission percents, and adds the
 * results up in one currency. Prices, rates, penalty rules and the current day come in as
 * arguments, so the pricing keeps no state between calls. Malformed input raises
 * EOrderCalcRequestError, while a line without a price is only marked as such.
 */
#include "appserver/OrderBookPricing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "clientdata/DB.h"
#include "runtime/pulVariants.h"

namespace {

// Copies the bytes because record offsets such as 26 or 34 are not aligned for a direct int32_t
// read. The value is taken in host byte order and At is not checked, so the caller must guarantee
// four bytes from At on.
int32_t Int32At(std::string_view B, size_t At) {
  int32_t V = 0;
  std::memcpy(&V, B.data() + At, 4);
  return V;
}

int64_t Int64At(std::string_view B, size_t At) {
  int64_t V = 0;
  std::memcpy(&V, B.data() + At, 8);
  return V;
}

int16_t Int16At(std::string_view B, size_t At) {
  int16_t V = 0;
  std::memcpy(&V, B.data() + At, 2);
  return V;
}

// Works in double and rounds halves away from zero: 5 percent of raw 1010 is 50.5, which gives 51.
Currency Percent(Currency Amount, double Percent) {
  return Currency::FromRaw(static_cast<int64_t>(std::llround(static_cast<double>(Amount.Value) * Percent / 100.0)));
}

Currency Times(Currency Amount, int64_t Count) { return Currency::FromRaw(Amount.Value * Count); }

}  // namespace

// The stream is a run of fixed-size records with no header or count, so its length must be an
// exact multiple of the record size. An empty stream gives no lines; one bad record rejects the
// whole stream.
std::vector<TOrderCalcLine> ReadOrderCalcLines(std::string_view B) {
  if (B.size() % OrderCalcLineSize != 0)
    throw EOrderCalcRequestError("Неверная длина потока строк расчета: " + std::to_string(B.size()));
  std::vector<TOrderCalcLine> Lines;
  Lines.reserve(B.size() / OrderCalcLineSize);
  for (size_t At = 0; At < B.size(); At += OrderCalcLineSize) {
    const std::string_view L = B.substr(At, OrderCalcLineSize);
    TOrderCalcLine R;
    R.NumberLine = Int32At(L, 0);
    R.BeginDate = Int32At(L, 26);
    R.EndDate = Int32At(L, 30);
    R.Amount = Int32At(L, 34);
    R.HotelId = Int32At(L, 52);
    R.AbodePacketId = Int32At(L, 76);
    R.TripId = Int32At(L, 84);
    R.TransferId = Int32At(L, 132);
    R.ServiceId = Int32At(L, 148);
    R.NonStandardServiceId = Int32At(L, 152);
    R.IsAvoided = Int16At(L, 216);
    // Flags compared with 1 treat any other stored value as false.
    R.IsPacketLine = Int32At(L, 234) == 1;
    R.RoomCategoryId = Int32At(L, 60);
    R.RoomPlacingId = Int32At(L, 64);
    R.IsAdditional = Int32At(L, 72);
    R.CarrierId = Int32At(L, 80);
    R.DeparturePointId = Int32At(L, 92);
    R.ArrivalPointId = Int32At(L, 96);
    R.TransportClassId = Int32At(L, 100);
    R.IsRoundTrip = Int32At(L, 104) == 1;
    R.DepartureTransferZoneId = Int32At(L, 136);
    R.ArrivalTransferZoneId = Int32At(L, 140);
    R.ServiceSetId = Int32At(L, 144);
    R.TouristTypeId = Int32At(L, 160);
    R.GroupLineId = Int32At(L, 4);
    // A line whose calculation flag is set carries its cost as the user typed it.
    if (Int32At(L, 44) == 1 && Int32At(L, 176) != 0) {
      const int64_t Cost = Int64At(L, 168);
      // A thousand billion at most (and no debt): the sums stay in range.
      if (Cost < 0 || Cost > int64_t(1e12) * 10000)
        throw EOrderCalcRequestError("Строка расчета " + std::to_string(R.NumberLine) + ": неверная стоимость");
      // The currency id set with the cost is non-zero here, and that is what later tells
      // PriceOrderCalcLine to use this cost instead of a looked-up price.
      R.OwnCost = Currency::FromRaw(Cost);
      R.OwnCostCurrencyId = Int32At(L, 176);
    }
    Lines.push_back(R);
  }
  return Lines;
}

// Null or empty input means no orders. Otherwise one bad header or line stream throws and no order
// is returned.
std::vector<TOrderCalcRequest> ReadOrderCalcRequests(const Variant& Requests) {
  std::vector<TOrderCalcRequest> Out;
  if (Requests.IsNull() || Requests.IsEmpty()) return Out;
  if (!VarIsArray(Requests) || VarArrayDimCount(Requests) != 1)
    throw EOrderCalcRequestError("Запрос расчета стоимости должен быть массивом заказов");
  const int32_t Low = VarArrayLowBound(Requests, 1), High = VarArrayHighBound(Requests, 1);
  for (int32_t I = Low; I <= High; ++I) {
    const Variant Header = VarArrayGet(Requests, {I});
    if (!VarIsArray(Header) || VarArrayDimCount(Header) != 1 || VarArrayElementCount(Header) < 27)
      throw EOrderCalcRequestError("Неверный заголовок запроса расчета стоимости");
    // Slots are counted from the array's own lower bound, so headers based at 0 or 1 read alike.
    // The highest slot used is 26, hence the minimum of 27 elements checked above.
    const int32_t H = VarArrayLowBound(Header, 1);
    auto Slot = [&](int32_t N) { return VarArrayGet(Header, {H + N}); };
    TOrderCalcRequest R;
    R.OrderId = Slot(0);
    const Variant Type = Slot(3);
    // A missing type becomes 0, which matches none of the order types priced below; such an order
    // can still price its service lines and lines with their own cost.
    R.OrderType = Type.IsNull() || Type.IsEmpty() ? 0 : Type.AsInteger();
    R.CurrencyId = Slot(18);
    R.DiscountTariffId = Slot(7);
    R.CommissionTariffId = Slot(8);
    R.AgencyCommissionTariffId = Slot(10);
    R.ExchangeRuleId = Slot(19);
    R.TouragencyId = Slot(26);
    const Variant Lines = Slot(11);
    if (!Lines.IsNull() && !Lines.IsEmpty()) {
      if (!VarIsByteArray(Lines)) throw EOrderCalcRequestError("Поток строк расчета должен быть массивом байтов");
      R.Lines = ReadOrderCalcLines(VarByteArrayBytes(Lines));
    }
    Out.push_back(std::move(R));
  }
  return Out;
}

// Picks one price source and a unit count, then multiplies. The order of the branches matters: a
// typed cost beats a service, and a service beats the order type. When no price is found the
// result comes back without Priced set.
TOrderCalcLineResult PriceOrderCalcLine(int32_t OrderType, const TOrderCalcLine& Line, const TDemoPriceLookup& Prices,
                                        const std::vector<TDemoPenaltyRule>& Rules, int32_t Today) {
  TOrderCalcLineResult R;
  R.NumberLine = Line.NumberLine;
  // Both end dates count: days 100 to 102 make 3. A reversed period counts as 1 day, and the
  // subtraction is widened first so that extreme dates cannot overflow.
  const int64_t Days = std::max<int64_t>(1, int64_t(Line.EndDate) - Line.BeginDate + 1);
  const int64_t Amount = std::max<int32_t>(1, Line.Amount);
  // Ten years and a hundred thousand units bound what a line may ask (and keep the sums in range).
  if (Days > 3660 || Amount > 100000)
    throw EOrderCalcRequestError("Строка расчета " + std::to_string(Line.NumberLine) + ": слишком длинный период или количество");
  std::optional<TDemoPrice> Price;
  int64_t Units = 0;
  // The typed cost already covers the whole line, so it is taken once whatever the days or amount.
  if (Line.OwnCostCurrencyId != 0 && !Line.IsPacketLine) {
    Price = TDemoPrice{Line.OwnCostCurrencyId, Line.OwnCost, Line.OwnCost, false};
    Units = 1;
  } else if (Line.ServiceId != 0) {
    Price = Prices(104, Line.ServiceId);
    // For 3 days and an amount of 2, a per-day service has 6 units and any other has 2.
    if (Price) Units = Price->PerDay ? Days * Amount : Amount;
  } else if (OrderType == 101) {
    // The place pays every day (night) of its period; its packets are inside that price, so a packet
    // annulled on its own costs no penalty (zero, in the place's currency).
    if (Line.IsPacketLine) {
      // A packet line still in force returns unpriced, which PriceOrderLines reads as a line to
      // skip.
      if (Line.IsAvoided != 1) return R;
      Price = Prices(101, Line.HotelId);
      if (!Price) return R;
      R.Priced = R.Penalty = true;
      R.CurrencyId = Price->CurrencyId;
      return R;
    }
    Price = Prices(101, Line.HotelId);
    Units = Days;
  } else if (OrderType == 102) {
    Price = Prices(102, Line.TripId);
    Units = 1;
  } else if (OrderType == 103) {
    Price = Prices(103, Line.TransferId);
    Units = Amount;
  }
  if (!Price) return R;
  R.Priced = true;
  R.CurrencyId = Price->CurrencyId;
  R.Nominal = Times(Price->Nominal, Units);
  R.Initial = R.Nominal;
  R.Sale = Times(Price->Sale, Units);
  // Default commission; PriceOrderLines replaces it when the order has a commission percent.
  R.Commission = Percent(R.Sale, 10);
  if (Line.IsAvoided == 1) {
    // Days left until the line begins; negative once it has begun.
    const int32_t Left = Line.BeginDate - Today;
    std::vector<TDemoPenaltyRule> Sorted;
    for (const auto& Rule : Rules)
      if (Rule.OrderType == 0 || Rule.OrderType == OrderType) Sorted.push_back(Rule);
    // Ascending thresholds make the first match the tightest one: with rules at 3, 14 and 30 days
    // and 10 left, the 14-day rule applies. On equal thresholds a rule for this order type comes
    // before the general one with type 0.
    std::sort(Sorted.begin(), Sorted.end(), [](const auto& A, const auto& B) {
      if (A.DaysBefore != B.DaysBefore) return A.DaysBefore < B.DaysBefore;
      return A.OrderType > B.OrderType;
    });
    // Set even when no rule matches, so an avoided line is flagged although no penalty amount was
    // computed.
    R.Penalty = true;
    for (const auto& Rule : Sorted)
      if (Left <= Rule.DaysBefore) {
        // The customer's percent is taken from the sale sum and the supplier's from the nominal.
        // The fixed amounts are added once per line, not per unit, and unconverted, so they count
        // in the price's currency.
        R.CustomerPenalty = Percent(R.Sale, Rule.CustomerPercent) + Rule.CustomerAmount;
        R.SupplierPenalty = Percent(R.Nominal, Rule.SupplierPercent) + Rule.SupplierAmount;
        break;
      }
  }
  return R;
}

Currency DemoPercent(Currency Amount, double Percent) {
  // Percents of the demo tariffs have at most two decimals: work in hundredths of a percent.
  const __int128 P = static_cast<__int128>(Amount.Value) * static_cast<int64_t>(std::llround(Percent * 100));
  const __int128 Step = 10000;
  // Integer division truncates toward zero, so half a step is added first and negatives are
  // mirrored. Raw 1000 at 0.25 percent gives P = 25000, then 30000 / 10000 = 3; raw -1000 gives
  // -3.
  const __int128 T = P >= 0 ? (P + Step / 2) / Step : -((-P + Step / 2) / Step);
  return Currency::FromRaw(static_cast<int64_t>(T));
}

// Prices all lines first, each in its own currency, and only then sums them, because the currency
// of the totals may depend on what was priced.
TOrderPrice PriceOrderLines(const TOrderCalcRequest& Order, const TDemoPriceLookup& Prices,
                            const std::vector<TDemoPenaltyRule>& Rules, int32_t Today,
                            const std::optional<double>& DiscountPercent, const std::optional<double>& CommissionPercent,
                            const TOrderRateLookup& Rates) {
  TOrderPrice P;
  // Zero stands for no usable requested currency and leads to the fallback at the end.
  const int32_t Wanted = VarIsEmptyValue(Order.CurrencyId) || !VarIsOrdinal(Order.CurrencyId)
                             ? 0
                             : static_cast<int32_t>(VarToIntOrZero(Order.CurrencyId));
  std::vector<int32_t> CostedGroups;  // the groups whose cost a line has taken
  for (const TOrderCalcLine& Source : Order.Lines) {
    TOrderCalcLine Line = Source;
    if (Line.OwnCostCurrencyId != 0 && Line.GroupLineId != 0) {
      // The room's cost is once the room's, however many of its places' lines carry it.
      if (std::find(CostedGroups.begin(), CostedGroups.end(), Line.GroupLineId) != CostedGroups.end())
        Line.OwnCost = Currency();
      else
        CostedGroups.push_back(Line.GroupLineId);
    }
    TOrderPriceLine Out;
    Out.Result = PriceOrderCalcLine(Order.OrderType, Line, Prices, Rules, Today);
    TOrderCalcLineResult& R = Out.Result;
    if (!R.Priced && Line.IsPacketLine) {
      // Skipped lines stay in P.Lines, keeping it one to one with Order.Lines, but they touch
      // neither the sums nor AllPriced.
      Out.Skipped = true;
      P.Lines.push_back(Out);
      continue;
    }
    if (R.Priced && CommissionPercent) R.Commission = DemoPercent(R.Sale, *CommissionPercent);
    if (R.Priced && DiscountPercent) Out.Discount = DemoPercent(R.Sale, *DiscountPercent);
    P.Lines.push_back(Out);
    if (!R.Priced) P.AllPriced = false;
  }
  // The sums in a currency; false when a priced line has no rate to it (and so stays out).
  auto Sum = [&](int32_t Target) {
    bool Whole = true;
    P.CurrencyId = Target;
    // Totals are reset because Sum can run twice, and a failed first attempt leaves partial sums
    // behind.
    P.Initial = P.Nominal = P.Sale = P.Commission = P.Discount = P.CustomerPenalty = P.SupplierPenalty = Currency();
    P.Penalty = false;
    for (const TOrderPriceLine& L : P.Lines) {
      const TOrderCalcLineResult& R = L.Result;
      if (L.Skipped || !R.Priced) continue;
      const std::optional<double> Rate =
          R.CurrencyId == Target ? std::optional<double>(1.0) : Rates ? Rates(R.CurrencyId, Target) : std::nullopt;
      if (!Rate) {
        Whole = false;
        continue;
      }
      auto In = [&](Currency C) {
        // Each amount is rounded on its own before being added. A rate of exactly 1 bypasses
        // double, so large amounts keep every digit.
        return *Rate == 1.0 ? C : Currency::FromRaw(static_cast<int64_t>(std::llround(static_cast<double>(C.Value) * *Rate)));
      };
      P.Initial = P.Initial + In(R.Initial);
      P.Nominal = P.Nominal + In(R.Nominal);
      P.Sale = P.Sale + In(R.Sale);
      P.Commission = P.Commission + In(R.Commission);
      P.Discount = P.Discount + In(L.Discount);
      P.CustomerPenalty = P.CustomerPenalty + In(R.CustomerPenalty);
      P.SupplierPenalty = P.SupplierPenalty + In(R.SupplierPenalty);
      P.Penalty = P.Penalty || R.Penalty;
    }
    return Whole;
  };
  int32_t First = 0;
  for (const TOrderPriceLine& L : P.Lines)
    if (!L.Skipped && L.Result.Priced) {
      First = L.Result.CurrencyId;
      break;
    }
  // With no priced line there is no currency to sum in, and the totals stay as constructed.
  if (First == 0) return P;
  // If any priced line lacks a rate to the requested currency, everything is summed again in the
  // first priced line's currency. Lines without a rate to that one are left out of the totals.
  if (!Wanted || !Sum(Wanted)) Sum(First);
  return P;
}

namespace {

// The order must match the Ids array in SetOrderCalcLineFields. The static_assert there compares
// only the lengths, so swapping two names would compile and fill the wrong columns.
const char* const LineIdFields[] = {"HotelId", "RoomCategoryId", "RoomPlacingId", "AbodePacketId", "CarrierId", "TripId",
                                    "DeparturePointId", "ArrivalPointId", "TransportClassId", "TransferId",
                                    "DepartureTransferZoneId", "ArrivalTransferZoneId", "ServiceSetId", "ServiceId",
                                    "NonstandardServiceId", "TouristTypeId"};

}  // namespace

// AmountField lets the caller name the amount column; SetOrderCalcLineFields must be given the
// same name for these rows.
void DefineOrderCalcLineFields(TFieldDefs& Defs, const char* AmountField) {
  Defs.Add("BeginDate", ftDateTime);
  Defs.Add("EndDate", ftDateTime);
  Defs.Add(AmountField, ftInteger);
  for (const char* N : LineIdFields) Defs.Add(N, ftInteger);
  for (const char* N : {"IsAdditional", "IsAvoidPacket", "IsRoundTrip"}) Defs.Add(N, ftBoolean);
}

// Fills the current row only; adding and posting it is left to the caller. Zero ids, dates and
// amounts are written as null.
void SetOrderCalcLineFields(TDataSet& Rows, int32_t OrderType, const TOrderCalcLine& L, const char* AmountField) {
  auto Id = [](int32_t V) { return V == 0 ? Variant::Null() : Variant(V); };
  auto Day = [](int32_t V) { return V == 0 ? Variant::Null() : Variant(TDateTime(double(V))); };
  Rows.FieldByName("BeginDate")->SetValue(Day(L.BeginDate));
  Rows.FieldByName("EndDate")->SetValue(Day(L.EndDate));
  Rows.FieldByName(AmountField)->SetValue(Id(L.Amount));
  const int32_t Ids[] = {L.HotelId, L.RoomCategoryId, L.RoomPlacingId, L.AbodePacketId, L.CarrierId, L.TripId,
                         L.DeparturePointId, L.ArrivalPointId, L.TransportClassId, L.TransferId,
                         L.DepartureTransferZoneId, L.ArrivalTransferZoneId, L.ServiceSetId, L.ServiceId,
                         L.NonStandardServiceId, L.TouristTypeId};
  static_assert(std::size(Ids) == std::size(LineIdFields));
  for (size_t I = 0; I < std::size(Ids); ++I) Rows.FieldByName(LineIdFields[I])->SetValue(Id(Ids[I]));
  // Three states: negative is null, 1 is true, and 0 or any other positive value is false.
  Rows.FieldByName("IsAdditional")->SetValue(L.IsAdditional < 0 ? Variant::Null() : Variant(L.IsAdditional == 1));
  Rows.FieldByName("IsAvoidPacket")->SetValue(Variant(L.IsPacketLine));
  // Only a trip's line says whether it goes there and back.
  Rows.FieldByName("IsRoundTrip")->SetValue(OrderType == 102 ? Variant(L.IsRoundTrip) : Variant::Null());
}
