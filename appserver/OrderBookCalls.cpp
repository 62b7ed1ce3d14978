// The order book calls of the tour-operator module: prices and penalties (318), a customer's
// balance (302), comment read times (309) and the e-voucher gateway (355, 356).
#include <cmath>
#include <cstring>

#include "appserver/DomainDocuments.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "appserver/OrderBookAccess.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainTourism.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// Keeps "no amount" apart from an amount of zero: without Has the field gets Null, whatever C
// holds.
Variant MoneyOrNull(bool Has, Currency C) { return Has ? Variant(C) : Variant::Null(); }

void DefineMoney(TFieldDefs& Defs, std::initializer_list<const char*> Names) {
  for (const char* N : Names) Defs.Add(N, ftCurrency);
}

// The e-voucher gateway of the demo: one for the tour operator's own hotels.
const char* const DemoGateway = "{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E410}";

}  // namespace

// Joins the pure line calculation to the database: the two tariff percents are read up front, the
// exchange rates on demand. It takes no lock itself; CalculateOrderPrices calls it with the lock
// held.
TOrderPrice PriceOrder(TAppServerDatabase& Db, const TOrderCalcRequest& Order, const TDemoPriceLookup& Prices,
                       const std::vector<TDemoPenaltyRule>& Rules, int32_t Today) {
  return PriceOrderLines(Order, Prices, Rules, Today, DemoTariffPercent(Db, Order.DiscountTariffId, 1003),
                         DemoTariffPercent(Db, Order.CommissionTariffId, 1001), [&](int32_t From, int32_t To) {
                           // The callback captures by reference, so it is valid only while this
                           // call runs. Each rate follows the order's own exchange rule as of
                           // Today.
                           return ExchangeRate(Db, Order.ExchangeRuleId, From, To, Today);
                         });
}

// Answers an array of two packets: one totals row per order, then one row per line that was not
// skipped. Mode 1 goes to the detail calculation instead, before this method takes the lock.
Variant CalculateOrderPrices(TAppServerDatabase& Db, const Variant& Requests, int32_t Mode) {
  const std::vector<TOrderCalcRequest> Orders = ReadOrderCalcRequests(Requests);
  if (Mode == 1) return CalculateOrderPriceDetails(Db, Orders);
  std::lock_guard Guard(Db.Lock());
  // Rules, prices and the day are read once for the whole batch, so all its orders are priced from
  // the same data.
  const std::vector<TDemoPenaltyRule> Rules = DemoPenaltyRules(Db);
  const TDemoPriceLookup Prices = DemoPriceLookup(Db);
  // The whole part of the UTC date value is the day: 45000.75 gives 45000.
  const int32_t Today = static_cast<int32_t>(std::floor(NowUTC().Value));

  // Both packets carry the price box's names (SaleTariffValue ...) beside the first ones (Cost ...);
  // a no-price code is an integer: 2 "price not found".
  TpulClientDataSet Totals, Lines;
  Totals.FieldDefs().Add("OrderId", ftInteger);
  Totals.FieldDefs().Add("OrderType", ftInteger);
  Totals.FieldDefs().Add("CurrencyId", ftInteger);
  DefineMoney(Totals.FieldDefs(), {"InitialCost", "NominalCost", "Cost", "CommissionSum", "CustomerPenaltyValue",
                                   "SupplierPenaltyValue"});
  DefineMoney(Totals.FieldDefs(), {"InitialTariffValue", "NominalTariffValue", "SaleTariffValue", "DiscountTariffValue",
                                   "CommissionTariffValue"});
  Totals.FieldDefs().Add("SubagencyCommissionAsAgreed", ftBoolean);
  Totals.FieldDefs().Add("IsSaleNoPrice", ftInteger);
  Totals.CreateDataSet();
  Lines.FieldDefs().Add("NumberLine", ftInteger);
  Lines.FieldDefs().Add("OrderId", ftInteger);
  Lines.FieldDefs().Add("OrderType", ftInteger);
  Lines.FieldDefs().Add("CurrencyId", ftInteger);
  DefineMoney(Lines.FieldDefs(), {"InitialCost", "NominalCost", "Cost", "CommissionSum", "CustomerPenaltyValue",
                                  "SupplierPenaltyValue"});
  DefineMoney(Lines.FieldDefs(), {"InitialTariffValue", "NominalTariffValue", "SaleTariffValue", "DiscountTariffValue",
                                  "CommissionTariffValue"});
  Lines.FieldDefs().Add("SubagencyCommissionAsAgreed", ftBoolean);
  Lines.FieldDefs().Add("NonStandardOrder", ftBoolean);
  // Adds the fields that describe the line itself. SetOrderCalcLineFields fills them below and
  // must be given the same "OrderAmount" name.
  DefineOrderCalcLineFields(Lines.FieldDefs(), "OrderAmount");
  for (const char* N : {"IsInitialNoPrice", "IsNominalNoPrice", "IsSaleNoPrice", "IsSupplierNoPrice", "IsCustomerNoPrice",
                        "IsDiscountNoPrice", "IsCommissionNoPrice", "IsErrorNoPrice"})
    Lines.FieldDefs().Add(N, ftInteger);
  Lines.CreateDataSet();

  for (const TOrderCalcRequest& Order : Orders) {
    const TOrderPrice P = PriceOrder(Db, Order, Prices, Rules, Today);
    // Read again only to learn whether a discount percent exists; the amounts already come from
    // PriceOrder. Without one the discount fields stay Null rather than showing zero.
    const std::optional<double> DiscountPercent = DemoTariffPercent(Db, Order.DiscountTariffId, 1003);
    for (size_t I = 0; I < P.Lines.size(); ++I) {
      const TOrderPriceLine& L = P.Lines[I];
      if (L.Skipped) continue;
      const TOrderCalcLineResult& R = L.Result;
      const TOrderCalcLine& Line = Order.Lines[I];
      Lines.Append();
      Lines.FieldByName("NumberLine")->SetValue(Variant(R.NumberLine));
      // An order without an Id yet may come as Empty; the field gets Null in that case.
      Lines.FieldByName("OrderId")->SetValue(Order.OrderId.IsEmpty() ? Variant::Null() : Order.OrderId);
      Lines.FieldByName("OrderType")->SetValue(Variant(Order.OrderType));
      Lines.FieldByName("SubagencyCommissionAsAgreed")->SetValue(Variant(false));
      Lines.FieldByName("NonStandardOrder")->SetValue(Variant(false));
      SetOrderCalcLineFields(Lines, Order.OrderType, Line, "OrderAmount");
      if (R.Priced) {
        Lines.FieldByName("CurrencyId")->SetValue(Variant(R.CurrencyId));
        // Each amount is written twice, once under each set of names, so a reader of either set
        // finds the same value.
        for (auto [Name, Value] : {std::pair{"InitialCost", R.Initial}, {"NominalCost", R.Nominal}, {"Cost", R.Sale},
                                   {"CommissionSum", R.Commission}, {"InitialTariffValue", R.Initial},
                                   {"NominalTariffValue", R.Nominal}, {"SaleTariffValue", R.Sale},
                                   {"CommissionTariffValue", R.Commission}})
          Lines.FieldByName(Name)->SetValue(Variant(Value));
        Lines.FieldByName("DiscountTariffValue")->SetValue(MoneyOrNull(DiscountPercent.has_value(), L.Discount));
        // Both penalties depend on the one Penalty flag; a line without it shows Null for the
        // customer and the supplier alike.
        Lines.FieldByName("CustomerPenaltyValue")->SetValue(MoneyOrNull(R.Penalty, R.CustomerPenalty));
        Lines.FieldByName("SupplierPenaltyValue")->SetValue(MoneyOrNull(R.Penalty, R.SupplierPenalty));
      } else {
        // An unpriced line carries code 2 in all eight fields, and its currency and amounts are
        // left unset. A priced line leaves these codes unset instead.
        for (const char* N : {"IsInitialNoPrice", "IsNominalNoPrice", "IsSaleNoPrice", "IsSupplierNoPrice", "IsCustomerNoPrice",
                              "IsDiscountNoPrice", "IsCommissionNoPrice", "IsErrorNoPrice"})
          Lines.FieldByName(N)->SetValue(Variant(int32_t(2)));
      }
      Lines.Post();
    }
    // Each order gets a totals row, even when none of its lines could be priced, so the caller can
    // match every request to an answer.
    Totals.Append();
    Totals.FieldByName("OrderId")->SetValue(Order.OrderId.IsEmpty() ? Variant::Null() : Order.OrderId);
    Totals.FieldByName("OrderType")->SetValue(Variant(Order.OrderType));
    // A zero currency means there is no total, and the amounts then become Null instead of a
    // misleading 0.
    const bool Any = P.CurrencyId != 0;
    Totals.FieldByName("CurrencyId")->SetValue(Any ? Variant(P.CurrencyId) : Variant::Null());
    for (auto [Name, Value] : {std::pair{"InitialCost", P.Initial}, {"NominalCost", P.Nominal}, {"Cost", P.Sale},
                               {"CommissionSum", P.Commission}, {"InitialTariffValue", P.Initial}, {"NominalTariffValue", P.Nominal},
                               {"SaleTariffValue", P.Sale}, {"CommissionTariffValue", P.Commission}})
      Totals.FieldByName(Name)->SetValue(MoneyOrNull(Any, Value));
    Totals.FieldByName("DiscountTariffValue")->SetValue(MoneyOrNull(Any && DiscountPercent.has_value(), P.Discount));
    // Unlike the prices, the penalties do not depend on Any, only on the order's own Penalty flag.
    Totals.FieldByName("CustomerPenaltyValue")->SetValue(MoneyOrNull(P.Penalty, P.CustomerPenalty));
    Totals.FieldByName("SupplierPenaltyValue")->SetValue(MoneyOrNull(P.Penalty, P.SupplierPenalty));
    Totals.FieldByName("SubagencyCommissionAsAgreed")->SetValue(Variant(false));
    // One unpriced line is enough for the code. With two lines of three priced, the row can still
    // show its amounts, and the 2 beside them tells that they are not the whole price.
    Totals.FieldByName("IsSaleNoPrice")->SetValue(!P.AllPriced || !Any ? Variant(int32_t(2)) : Variant::Null());
    Totals.Post();
  }
  // Merging the change log turns the appended rows into plain data, so the receiver does not see
  // them as pending inserts.
  Totals.MergeChangeLog();
  Lines.MergeChangeLog();
  return VarArrayOf({Totals.Data(), Lines.Data()});
}

// Answers six values by position: the five balances in the order of the SELECT, then the currency
// Id. The second argument is not used. An unknown wallet gives six Nulls, and access is checked
// only for a wallet that exists.
Variant CustomerBalance(TAppServerDatabase& Db, const Variant&, const Variant& WalletId, const TAppServerSession* Session) {
  std::lock_guard Guard(Db.Lock());
  auto R = Db.Query("SELECT Debt, OverdueDebt, AnnulledBalance, WalletBalance, CreditBalance, CurrencyId "
                    "FROM vko_democustomer WHERE Id = :id",
                    {{"id", WalletId.IsEmpty() ? Variant::Null() : WalletId}});
  // An agency user sees the wallets it reaches, as the wallet list shows them.
  if (!R.Rows.empty()) CheckWalletAccess(Db, Session, WalletId);
  if (R.Rows.empty()) return VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                         Variant::Null()});
  std::vector<Variant> Values;
  // Columns 0 to 4 are money and column 5 is the currency Id, so a change in the SELECT's column
  // order must be followed here.
  for (size_t I = 0; I < 5; ++I)
    Values.push_back(R.Rows[0][I].IsNull() ? Variant::Null() : Variant(Currency::FromDouble(R.Rows[0][I].AsDouble())));
  Values.push_back(R.Rows[0][5].IsNull() ? Variant::Null() : Variant(static_cast<int32_t>(R.Rows[0][5].AsInt64())));
  return VarArrayOf(Values);
}

// Sets or, with a Null ReadTime, clears the read mark of the listed comments. The reply is a
// 4-byte count, then 18 bytes per updated comment: its Id and seven 16-bit words for the stored
// time. Two comments give 4 + 2 * 18 = 40 bytes.
Variant SetCommentsReadTime(TAppServerDatabase& Db, const Variant& Ids, const Variant& ReadTime, const TAppServerSession* Session) {
  std::vector<int32_t> List;
  if (!Ids.IsNull() && !Ids.IsEmpty()) {
    // Ids are 4 bytes each: 8 bytes are two Ids, 6 bytes are refused. A Null or Empty list passes
    // and gives a reply with a count of 0.
    if (!VarIsByteArray(Ids) || VarByteArrayBytes(Ids).size() % 4 != 0)
      throw Exception("Неверный список комментариев");
    VarByteArrayToIntegerArray(Ids, List);
  }
  const Variant Time = ReadTime.IsNull() || ReadTime.IsEmpty() ? Variant::Null() : Variant(ReadTime.AsDouble());
  // Holds the place of the count, which is known only after the loop.
  std::string Out(4, '\0');
  int32_t Count = 0;
  std::lock_guard Guard(Db.Lock());
  if (Session) {
    // Marking unread again is the guarded action's; marking read is for whoever may change the book.
    if (Time.IsNull() && !Session->AllPrivileges && !AppServerGranted(*Session, "asoSetOrderBookCommentRead", 1))
      throw Exception("as_AccessDenied");
    // Every comment is checked before the first is written, so a refusal leaves the whole list
    // unchanged. An Id that is not stored passes here and drops out at its update.
    for (int32_t Id : List) {
      auto Book = Db.Query("SELECT OrderBookId FROM vko_orderbookcomment WHERE Id = :id", {{"id", Variant(Id)}});
      if (!Book.Rows.empty()) CheckOrderBookAccess(Db, *Session, Book.Rows[0][0], false);
    }
  }
  // The reader is the session's user (none once unread).
  const Variant Reader = Session && !Time.IsNull() ? Variant(GUIDToBracedString(Session->UserGUID)) : Variant::Null();
  const Variant ReaderEmployee = Session && !Time.IsNull() ? SessionEmployeeId(Db, Session->UserGUID) : Variant::Null();
  for (int32_t Id : List) {
    // An Id that matches no row is left out of both the reply and the count, so the caller must
    // match by Id, not by position. An Id listed twice is reported twice.
    if (Db.Execute("UPDATE vko_orderbookcomment SET ReadTime = :time, ReaderGuid = :reader, ReaderEmployeeId = :employee "
                   "WHERE Id = :id",
                   {{"time", Time}, {"reader", Reader}, {"employee", ReaderEmployee}, {"id", Variant(Id)}}) != 1)
      continue;
    // The time is read back, so the reply tells what the database holds and not what was asked.
    auto R = Db.Query("SELECT ReadTime FROM vko_orderbookcomment WHERE Id = :id", {{"id", Variant(Id)}});
    // The words stay all zero for a comment that is now unread; a real date has a month and day of
    // at least 1.
    uint16_t Words[7] = {};
    if (!R.Rows[0][0].IsNull()) {
      const TDateTime T(R.Rows[0][0].AsDouble());
      int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
      DecodeDate(T, Y, M, D);
      DecodeTime(T, H, N, S, Ms);
      // Year, month, day, hour, minute, second and millisecond, in this order, and each fits in 16
      // bits.
      const int W[7] = {Y, M, D, H, N, S, Ms};
      for (int I = 0; I < 7; ++I) Words[I] = static_cast<uint16_t>(W[I]);
    }
    Out.append(reinterpret_cast<const char*>(&Id), 4);
    Out.append(reinterpret_cast<const char*>(Words), sizeof Words);
    ++Count;
  }
  std::memcpy(Out.data(), &Count, 4);
  return BufferToVarByteArray(Out.data(), Out.size());
}

// Collects the hotels of the book's hotel orders and lets EVoucherGatewayOfHotels decide. A book
// without such orders passes an empty list and gets Code 1.
Variant EVoucherGatewayOfBook(TAppServerDatabase& Db, const Variant& BookId, int32_t& Code) {
  std::lock_guard Guard(Db.Lock());
  auto R = Db.Query("SELECT HotelId FROM vko_abodeorder WHERE OrderBookId = :id", {{"id", BookId}});
  std::vector<Variant> Hotels;
  for (const auto& Row : R.Rows) Hotels.push_back(Row[0]);
  return EVoucherGatewayOfHotels(Db, Hotels, Code);
}

// One matching hotel is enough: Ids 7 and 2 give the gateway with Code 0, while 7 and 9 give Null
// with Code 1. Null and Empty Ids are passed over. Code is set on both ways out, so the caller
// need not prepare it.
Variant EVoucherGatewayOfHotels(TAppServerDatabase&, const std::vector<Variant>& HotelIds, int32_t& Code) {
  // Books with a hotel of the demo go through the demo gateway; others have none.
  for (const Variant& H : HotelIds)
    if (!H.IsNull() && !H.IsEmpty() && H.AsInt64() >= 1 && H.AsInt64() <= 3) {
      Code = 0;
      return Variant(std::string(DemoGateway));
    }
  Code = 1;
  return Variant::Null();
}
