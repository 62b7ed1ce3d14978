/*
 * Checks prices at two moments: before a booking, when the remote system's answer is set against
 * the prices shown to the user, and after it, when the booked cost is set against the expected
 * one. Small builders make the priced seats, the remote price rows and the packets of a booked
 * book, and the table-driven tests feed these to the comparison functions. The order numbers in
 * the booked book and in its price rows have to agree, since the cost of an order is found through
 * them.
 */
#include "orders/transport/vkoTranspPriceCheck.h"

#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "runtime/pulVariants.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Sale is the price of one seat, and null means that no local price is known. Refundability and
// services keep their defaults, so a test that needs them sets them afterwards.
TvkoTranspPricedPair Pair(int32_t Type, int32_t Quantity, Variant Sale, bool Remote) {
  TvkoTranspPricedPair P;
  P.TouristTypeId = Type;
  P.Quantity = Quantity;
  P.SaleTariffValue = Sale;
  P.IsRemote = Remote;
  return P;
}

// The price is for one seat on one trip. Refundability and the service stay at their defaults, and
// the case "empty answer flags match" relies on such a row fitting a pair that does not state them
// either.
TvkoTranspRemotePrice Price(int32_t Type, int32_t Trip, int64_t Cost, int32_t Currency = 643) {
  TvkoTranspRemotePrice A;
  A.TouristTypeId = Type;
  A.TripId = Trip;
  A.Cost = Currency::FromInt(Cost);
  A.CostCurrencyId = Currency;
  return A;
}

Variant Money(int64_t V) { return Variant(Currency::FromInt(V)); }

TEST(TranspPriceCheck, Verdicts) {
  TvkoTranspRemotePrice Refundable = Price(1, 10, 120);
  Refundable.Refundable = true;
  // Paired with the refundable answer above, this must count as having no price: the type and trip
  // agree, but the refundability does not.
  TvkoTranspPricedPair NotRefundable = Pair(1, 1, Money(100), true);
  NotRefundable.Refundable = false;
  TvkoTranspPricedPair WithService = Pair(1, 1, Money(100), true);
  // A chosen service needs a price row of its own, so a seat price alone leaves this pair without
  // a full price.
  WithService.ServiceIds = {77};
  TvkoTranspRemotePrice Service = Price(9, 99, 0);
  Service.ServiceId = 77;
  struct Case {
    const char* Name;
    std::vector<TvkoTranspPricedPair> Out, Back;
    std::vector<TvkoTranspRemotePrice> Answer;
    TvkoTranspPriceVerdict Verdict;
    Variant OutCost, BackCost;
  } Cases[] = {
      {"no local price: passes", {Pair(1, 1, Variant::Null(), true)}, {}, {}, TvkoTranspPriceVerdict::Same,
       Variant::Null(), Variant::Null()},
      {"local only", {Pair(1, 2, Money(100), false)}, {}, {}, TvkoTranspPriceVerdict::Same, Money(200), Variant::Null()},
      {"remote same", {Pair(1, 2, Money(100), true)}, {}, {Price(1, 10, 100)}, TvkoTranspPriceVerdict::Same, Money(200),
       Variant::Null()},
      {"remote changed", {Pair(1, 2, Money(100), true)}, {}, {Price(1, 10, 110)}, TvkoTranspPriceVerdict::Changed,
       Money(220), Variant::Null()},
      {"type missing", {Pair(1, 1, Money(100), true), Pair(3, 1, Money(50), true)}, {}, {Price(1, 10, 100)},
       TvkoTranspPriceVerdict::MissingPrice, Variant::Null(), Variant::Null()},
      {"other trip only", {Pair(1, 1, Money(100), true)}, {}, {Price(1, 11, 100)}, TvkoTranspPriceVerdict::MissingPrice,
       Variant::Null(), Variant::Null()},
      {"refundable differs", {NotRefundable}, {}, {Refundable}, TvkoTranspPriceVerdict::MissingPrice, Variant::Null(),
       Variant::Null()},
      {"empty answer flags match", {Pair(1, 1, Money(100), true)}, {}, {Price(1, 10, 100)},
       TvkoTranspPriceVerdict::Same, Money(100), Variant::Null()},
      {"service without price", {WithService}, {}, {Price(1, 10, 100)}, TvkoTranspPriceVerdict::MissingPrice,
       Variant::Null(), Variant::Null()},
      {"both directions, return local", {Pair(1, 1, Money(100), true)}, {Pair(1, 1, Money(80), false)},
       {Price(1, 10, 100)}, TvkoTranspPriceVerdict::Same, Money(100), Money(80)},
      {"both directions, return remote changed", {Pair(1, 1, Money(100), true)}, {Pair(1, 1, Money(80), true)},
       {Price(1, 10, 100), Price(1, 20, 90)}, TvkoTranspPriceVerdict::Changed, Money(100), Money(90)},
  };
  for (const auto& C : Cases) {
    // Outbound pairs look for rows of trip 10 and return pairs for trip 20; a row for trip 11 is
    // ignored. A remote price is multiplied by the quantity, so two seats at 110 give 220 against
    // 200 and count as changed. Local pairs keep their own price and need no row, as the return at
    // 80 shows.
    const auto R = CompareTranspRemotePrices(C.Out, 10, C.Back, 20, C.Answer);
    EXPECT_EQ(R.Verdict, C.Verdict) << C.Name;
    // Without a complete set of prices the totals are not checked, so the nulls in those table
    // rows are only fillers.
    if (R.Verdict != TvkoTranspPriceVerdict::MissingPrice) {
      // A null total has to match a null expectation: a direction without pairs, or without a
      // local price, has no cost, which is not a cost of zero.
      EXPECT_TRUE(VarSameValues(R.OutboundCost, C.OutCost)) << C.Name;
      EXPECT_TRUE(VarSameValues(R.ReturnCost, C.BackCost)) << C.Name;
    }
  }
  (void)Service;
}

TEST(TranspPriceCheck, CurrencyOfTheAnswer) {
  std::vector<TvkoTranspRemotePrice> Answer = {Price(1, 10, 100, 978), Price(1, 20, 90, 840)};
  auto One = CompareTranspRemotePrices({Pair(1, 1, Money(100), true)}, 10, {}, 20, Answer);
  // Only the outbound direction is priced, so the currency comes from the row of trip 10; the row
  // of trip 20 in the same answer must not affect it.
  EXPECT_EQ(VarToIntOrZero(One.CurrencyId), 978);
  auto Both = CompareTranspRemotePrices({Pair(1, 1, Money(100), true)}, 10, {Pair(1, 1, Money(90), true)}, 20, Answer);
  // With both directions priced, the currency of the return's row is the one reported.
  EXPECT_EQ(VarToIntOrZero(Both.CurrencyId), 840);
}

TEST(TranspPriceCheck, LocalTotalIsExactMoney) {
  // Three seats at 3333 raw units must give exactly 9999, so no rounding or floating-point step
  // may come between the price and the total.
  EXPECT_TRUE(VarSameValues(TranspLocalTotal({Pair(1, 3, Variant(Currency::FromRaw(3333)), false)}),
                            Variant(Currency::FromRaw(9999))));
  // One unknown price makes the whole total unknown; the 3 already summed must not be returned as
  // if it were complete.
  EXPECT_TRUE(TranspLocalTotal({Pair(1, 3, Money(1), false), Pair(2, 1, Variant::Null(), false)}).IsNull());
}

TEST(TranspPriceCheck, QuestionTexts) {
  // For a single direction the trip number is passed in but left out of the text; only the
  // round-trip form below names the trips, each on its own line.
  EXPECT_EQ(TranspPriceChangedQuestion("220,00 RUB", "", false, "SU-100", ""),
            "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: 220,00 RUB. "
            "Продолжить бронирование?");
  EXPECT_EQ(TranspPriceChangedQuestion("100,00", "90,00", true, "SU-100", "SU-101"),
            "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: Рейс SU-100 - 100,00\n"
            "Рейс SU-101 - 90,00. Продолжить бронирование?");
  // A currency abbreviated with a full stop ends the sentence itself.
  EXPECT_EQ(TranspPriceChangedQuestion("32 400,00 руб.", "", false, "SU-100", ""),
            "В процессе бронирования произошло изменение стоимости.\nТекущая стоимость составляет: 32 400,00 руб. "
            "Продолжить бронирование?");
}

}  // namespace

namespace {

// A booked book as the seat booking answers it: its transport orders, the outbound leg first.
Variant BookedBook(bool RoundTrip) {
  // The transport orders are a data set nested in a field of the book's single row, so that row is
  // posted before the nested set is opened on it.
  TpulClientDataSet Book;
  Book.FieldDefs().Add("Id", ftInteger);
  TFieldDef& Orders = Book.FieldDefs().Add("vko_TranspOrder", ftDataSet);
  for (const char* F : {"Id", "OrderNumber", "BackTranspOrderId", "TripId", "SeatQuantity"}) Orders.ChildDefs().Add(F, ftInteger);
  Orders.ChildDefs().Add("DepartureDateTime", ftDateTime);
  Book.CreateDataSet();
  Book.Append();
  Book.FieldByName("Id")->SetAsInteger(0);
  Book.Post();
  TpulClientDataSet O;
  O.SetDataSetDataSet(&Book);
  O.SetDataSetFieldName("vko_TranspOrder");
  O.Open();
  auto Leg = [&O](int32_t Id, int32_t Number, const Variant& Back, int32_t Trip, double Departure) {
    O.Append();
    O.FieldByName("Id")->SetAsInteger(Id);
    O.FieldByName("OrderNumber")->SetAsInteger(Number);
    // This links an outbound order to its return order by id; the return order itself has null
    // here.
    O.FieldByName("BackTranspOrderId")->SetValue(Back);
    O.FieldByName("TripId")->SetAsInteger(Trip);
    O.FieldByName("SeatQuantity")->SetAsInteger(2);
    O.FieldByName("DepartureDateTime")->SetValue(Variant(TDateTime(Departure)));
    O.Post();
  };
  // The return leg's id is stored in the outbound order, and order numbers 3 and 4 are the keys
  // that the price rows use. A one-way book has neither the link nor the second row.
  Leg(-1, 3, RoundTrip ? Variant(int32_t(-2)) : Variant::Null(), 501, 46543.5);
  if (RoundTrip) Leg(-2, 4, Variant::Null(), 502, 46550.5);
  O.Close();
  return Book.Data();
}

// The booking's price rows: order number, cost and currency.
Variant BookedPrices(std::initializer_list<std::tuple<int32_t, int64_t, int32_t>> Rows) {
  // The rows are joined to the book by OrderNumber, not by the order's id, so a number that the
  // book lacks matches nothing.
  TpulClientDataSet D;
  D.FieldDefs().Add("OrderNumber", ftInteger);
  D.FieldDefs().Add("SaleCostValue", ftCurrency);
  D.FieldDefs().Add("CurrencyId", ftInteger);
  D.CreateDataSet();
  for (const auto& [Number, Cost, Cur] : Rows) {
    D.Append();
    D.FieldByName("OrderNumber")->SetAsInteger(Number);
    D.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromInt(Cost)));
    D.FieldByName("CurrencyId")->SetAsInteger(Cur);
    D.Post();
  }
  return D.Data();
}

}  // namespace

TEST(TranspPriceCheck, ABookingAtAnotherPriceListsTheBookedOrderWithBothLegs) {
  // Rub is the currency of the expected price and Moment the time it was read, which comes back as
  // the item's old price date.
  const Variant Rub(int32_t(643)), Moment(TDateTime(46500.25));
  struct Case {
    const char* Name;
    bool RoundTrip;
    Variant Prices, Expected;
    bool Changed;
    int64_t Booked;
  } Cases[] = {
      {"the same price", false, BookedPrices({{3, 1000, 643}}), Variant(Currency::FromInt(1000)), false, 0},
      {"a higher price", false, BookedPrices({{3, 1200, 643}}), Variant(Currency::FromInt(1000)), true, 1200},
      {"both legs are summed", true, BookedPrices({{3, 600, 643}, {4, 400, 643}}), Variant(Currency::FromInt(1000)), false, 0},
      {"both legs, the return dearer", true, BookedPrices({{3, 600, 643}, {4, 500, 643}}), Variant(Currency::FromInt(1000)), true,
       1100},
      {"no price row for the order: booked at nothing", false, BookedPrices({{9, 1000, 643}}), Variant(Currency::FromInt(1000)),
       true, 0},
      {"no expected price: no check", false, BookedPrices({{3, 1200, 643}}), Variant::Null(), false, 0},
      {"another currency is no comparison", false, BookedPrices({{3, 90, 978}}), Variant(Currency::FromInt(1000)), false, 0},
  };
  for (const Case& C : Cases) {
    // The costs of all the book's orders are added up before comparing: 600 and 500 make 1100
    // against 1000, a change, while 600 and 400 are none. A row for order 9 matches nothing, so
    // the booked cost is 0 and that also counts as a change. A null expected price or another
    // currency gives no list.
    auto List = BookedTranspPriceChanges(BookedBook(C.RoundTrip), C.Prices, C.Expected, Rub, Moment, 1, 46501.5);
    EXPECT_EQ(List != nullptr, C.Changed) << C.Name;
    // No list means there is nothing to show, so the Booked value of those cases is not looked at.
    if (!List) continue;
    // A round trip makes one item that carries both legs, not one item for each leg.
    ASSERT_EQ(List->Count(), 1) << C.Name;
    // The list holds items of a general type, and the trips are found only on the transport one.
    // The assertion that follows stops the test before a failed cast is used.
    const auto* I = dynamic_cast<const TvkoTranspOrderPriceChangedItem*>(List->Item(0));
    ASSERT_NE(I, nullptr) << C.Name << ": a transport item";
    EXPECT_EQ(I->GetServiceTypeId(), 2);
    EXPECT_EQ(I->OldPrice.AsCurrency(), Currency::FromInt(1000)) << C.Name;
    EXPECT_EQ(I->NewPrice.AsCurrency(), Currency::FromInt(C.Booked)) << C.Name;
    EXPECT_EQ(I->OldPriceDate.AsDouble(), 46500.25);
    EXPECT_EQ(I->NewPriceDate.AsDouble(), 46501.5);
    EXPECT_EQ(VarToIntOrZero(I->Outbound.TripId), 501) << C.Name;
    // A one-way order leaves the return trip empty, which reads as 0 here.
    EXPECT_EQ(VarToIntOrZero(I->Return.TripId), C.RoundTrip ? 502 : 0) << C.Name;
  }
}
