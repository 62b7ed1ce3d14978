/*
 * Sets the price a user chose by against the price of the remote system, once before booking and
 * once after it. Before booking, each direction gets a local total and, when one of its rows is
 * remote, a total built from the answer rows; the two sums then give the verdict. After booking,
 * the booked price is summed from the price packet and a difference becomes a one-item list. Null
 * stands for "no price" throughout and is kept apart from a zero amount, so a missing price does
 * not pass for a free one.
 */
#include "orders/transport/vkoTranspPriceCheck.h"

#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "runtime/pulVariants.h"

const char* const STranspRemotePriceMissing = "Отсутствует цена в удаленной системе";

namespace {

// Multiplies the raw stored value and hands it back through FromRaw, so Quantity scales the amount
// without a change of its unit.
Currency Times(Currency C, int32_t Quantity) { return Currency::FromRaw(C.Value * Quantity); }

// An answer value that is empty matches anything; otherwise the values must be equal.
bool Matches(const Variant& AnswerValue, const Variant& RowValue) {
  if (VarIsEmptyValue(AnswerValue)) return true;
  return VarSameValues(AnswerValue, RowValue);
}

struct TRemoteCost {
  Variant Cost;  // Null when a pair found no price
  bool ServiceMissing = false;
};

// Prices one direction from the answer. A row belongs to a pair when tourist type and trip agree
// and each of refund, baggage mark and baggage text is either empty in the answer or equal.
// Matching rows are all added, not just the first: rows of 100 and 20 for a pair with Quantity 2
// give 240.
TRemoteCost RemoteCost(const std::vector<TvkoTranspPricedPair>& Pairs, int32_t TripId,
                       const std::vector<TvkoTranspRemotePrice>& Answer) {
  TRemoteCost Out;
  Currency Sum;
  bool AllFound = true;
  for (const auto& P : Pairs) {
    bool Found = false;
    for (const auto& A : Answer) {
      if (A.TouristTypeId != P.TouristTypeId || A.TripId != TripId) continue;
      if (!Matches(A.Refundable, P.Refundable) || !Matches(A.WithBaggage, P.WithBaggage) ||
          !Matches(A.BaggageInfo, P.BaggageInfo))
        continue;
      Sum = Sum + Times(A.Cost, P.Quantity);
      Found = true;
    }
    if (!Found) AllFound = false;
    // This pass checks only that an answer row names the service; it adds nothing to the sum,
    // which the loop above has already built.
    for (int32_t ServiceId : P.ServiceIds) {
      bool Priced = false;
      for (const auto& A : Answer)
        if (!VarIsEmptyValue(A.ServiceId) && VarToIntDef(A.ServiceId, 0) == ServiceId) Priced = true;
      if (!Priced) Out.ServiceMissing = true;
    }
  }
  // One pair without a price voids the whole sum, so a partial total is never handed on as the
  // direction's cost.
  Out.Cost = AllFound ? Variant(Sum) : Variant::Null();
  return Out;
}

bool AnyRemote(const std::vector<TvkoTranspPricedPair>& Pairs) {
  for (const auto& P : Pairs)
    if (P.IsRemote) return true;
  return false;
}

}  // namespace

// Stops at the first row without a tariff. An empty list gives zero rather than Null, since no row
// lacks a price.
Variant TranspLocalTotal(const std::vector<TvkoTranspPricedPair>& Pairs) {
  Currency Sum;
  for (const auto& P : Pairs) {
    if (VarIsEmptyValue(P.SaleTariffValue)) return Variant::Null();
    Sum = Sum + Times(VarToCurrOrZero(P.SaleTariffValue), P.Quantity);
  }
  return Variant(Sum);
}

// Works outbound first, then return, and leaves at the first missing remote price. In that case
// the costs not reached yet stay Null, so callers should look at Verdict before they use the
// costs.
TvkoTranspPriceComparison CompareTranspRemotePrices(const std::vector<TvkoTranspPricedPair>& Outbound,
                                                    int32_t OutboundTripId,
                                                    const std::vector<TvkoTranspPricedPair>& Return,
                                                    int32_t ReturnTripId,
                                                    const std::vector<TvkoTranspRemotePrice>& Answer) {
  TvkoTranspPriceComparison R;
  R.OutboundCost = Variant::Null();
  R.ReturnCost = Variant::Null();
  R.CurrencyId = Variant::Null();
  const Variant LocalOut = TranspLocalTotal(Outbound);
  // Without a local outbound total there is nothing to compare with, so the verdict stays Same and
  // all costs stay Null.
  if (VarIsEmptyValue(LocalOut)) return R;
  // No return seats count as a zero amount, not as a missing price, which lets the comparison
  // below run for a one-way choice.
  const Variant LocalBack = Return.empty() ? Variant(Currency()) : TranspLocalTotal(Return);

  const bool OutRemote = AnyRemote(Outbound);
  const bool BackRemote = !Return.empty() && AnyRemote(Return);
  if (OutRemote || BackRemote) {
    // The order of the answer rows matters here: the last row gives the currency when the return
    // is remote, the first one otherwise. It is set before the price checks, so it can be filled
    // with a MissingPrice verdict too.
    if (!Answer.empty())
      R.CurrencyId = BackRemote ? Answer.back().CostCurrencyId : Answer.front().CostCurrencyId;
  }
  if (OutRemote) {
    TRemoteCost C = RemoteCost(Outbound, OutboundTripId, Answer);
    if (VarIsEmptyValue(C.Cost) || C.ServiceMissing) {
      R.Verdict = TvkoTranspPriceVerdict::MissingPrice;
      return R;
    }
    R.OutboundCost = C.Cost;
  } else {
    // A direction without remote rows takes its local total as its cost, so it adds the same
    // amount to both sides and cannot cause a difference by itself.
    R.OutboundCost = LocalOut;
  }
  if (!Return.empty()) {
    if (BackRemote) {
      TRemoteCost C = RemoteCost(Return, ReturnTripId, Answer);
      if (VarIsEmptyValue(C.Cost) || C.ServiceMissing) {
        R.Verdict = TvkoTranspPriceVerdict::MissingPrice;
        return R;
      }
      R.ReturnCost = C.Cost;
    } else {
      R.ReturnCost = LocalBack;
    }
  }
  // A direction without a price on either side is not a change the user can judge: no question.
  if (VarIsEmptyValue(LocalBack) || (!Return.empty() && VarIsEmptyValue(R.ReturnCost))) return R;
  // The sums of both directions are compared, not each direction. With 200 outbound and 50 return
  // locally, and a remote outbound of 220 with a local return, 250 stands against 270 and the
  // verdict is Changed. Without return seats ReturnCost is Null and reads as zero.
  const Currency Local = VarToCurrOrZero(LocalOut) + VarToCurrOrZero(LocalBack);
  const Currency Remote = VarToCurrOrZero(R.OutboundCost) + VarToCurrOrZero(R.ReturnCost);
  if (Local != Remote) R.Verdict = TvkoTranspPriceVerdict::Changed;
  return R;
}

std::string TranspPriceChangedQuestion(const std::string& OutboundAmount, const std::string& ReturnAmount,
                                       bool HasReturnSeats, const std::string& OutboundTripNumber,
                                       const std::string& ReturnTripNumber) {
  std::string Amount = OutboundAmount;
  if (HasReturnSeats)
    Amount = "Рейс " + OutboundTripNumber + " - " + OutboundAmount + "\n" + "Рейс " + ReturnTripNumber + " - " +
             ReturnAmount;
  std::string Text = "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: ";
  Text += Amount;
  // An amount that ends with its currency's abbreviation ("руб.") takes no second full stop.
  Text += !Amount.empty() && Amount.back() == '.' ? " " : ". ";
  Text += "Продолжить бронирование?";
  return Text;
}

std::unique_ptr<TvkoPriceChangedOrderList> BookedTranspPriceChanges(const Variant& BookPacket, const Variant& PricePacket,
                                                                    const Variant& ExpectedPrice, const Variant& CurrencyId,
                                                                    const Variant& PriceMoment, TpulLanguageId Language,
                                                                    double Now) {
  if (VarIsEmptyValue(ExpectedPrice) || VarIsEmptyValue(BookPacket)) return nullptr;
  TpulClientDataSet Book, Orders, Prices;
  Book.SetData(BookPacket);
  // The transport orders are a dataset nested in the book packet, so Orders reads through the
  // field of Book and both must stay open together.
  auto* Nested = dynamic_cast<TDataSetField*>(Book.FindField("vko_TranspOrder"));
  if (!Nested) return nullptr;
  Orders.SetDataSetField(Nested);
  Orders.Open();
  if (Orders.IsEmpty()) return nullptr;
  Orders.First();
  // Not found among the prices, the order was booked at no price at all.
  Currency Booked;
  if (!VarIsEmptyValue(PricePacket)) {
    Prices.SetData(PricePacket);
    TField* Number = Orders.FindField("OrderNumber");
    // Locate only tells whether the order is among the prices; the loop then restarts from the
    // first row and sums the packet.
    if (Number && Prices.Locate("OrderNumber", Number->Value(), 0))
      for (Prices.First(); !Prices.Eof(); Prices.Next()) {
        // A price in another currency cannot be compared with the expected one.
        if (TField* Cur = Prices.FindField("CurrencyId"); Cur && !Cur->IsNull() && !VarSameValues(Cur->Value(), CurrencyId))
          return nullptr;
        if (TField* Cost = Prices.FindField("SaleCostValue"); Cost && !Cost->IsNull()) Booked = Booked + Cost->Value().AsCurrency();
      }
  }
  if (Booked == ExpectedPrice.AsCurrency()) return nullptr;
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  // Without a price moment the change is dated from Now to Now. The item takes the order's own
  // details from the current row of Orders, which First has set above.
  List->Add(TvkoTranspOrderPriceChangedItem::CreateFromDataSet(VarIsEmptyValue(PriceMoment) ? Variant(TDateTime(Now)) : PriceMoment,
                                                               Variant(TDateTime(Now)), CurrencyId, ExpectedPrice, Variant(Booked),
                                                               Language, Orders));
  return List;
}
