// The documents a save of an order book makes and annuls, as its invoice operations list them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "appserver/AppServerDatabase.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "protocol/protOrderBookStatus.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

[[noreturn]] void Malformed() { throw Exception("Неверный список операций со счетами"); }

// The order tables and the key column a document item names each order kind by.
struct TOrderKind {
  int32_t OrderType;
  const char* Table;
  const char* ItemColumn;
};
const TOrderKind OrderKinds[] = {
    {101, "vko_abodeorder", "AbodeOrderId"},   {102, "vko_transporder", "TranspOrderId"},
    {103, "vko_transferorder", "TransferOrderId"}, {104, "vko_serviceorder", "ServiceOrderId"},
    {105, "vko_customorder", "CustomOrderId"},
};

Variant InvoiceInt(int64_t V) { return Variant(static_cast<long long>(V)); }

int64_t NextId(TAppServerDatabase& Db, const std::string& Table) {
  return Db.Query("SELECT COALESCE(MAX(Id), 0) + 1 FROM " + Table).Rows[0][0].AsInt64();
}

int32_t Day(const Variant& V) { return V.IsNull() || V.IsEmpty() ? 0 : static_cast<int32_t>(std::floor(V.AsDouble())); }

// A row's cost of its own (typed by hand, or the fare a seat was sold at), in its currency (none
// named: the book's).
TOrderCalcLine OwnCostLine(const Variant& Cost, const Variant& CurrencyId, const Variant& BookCurrency, int32_t Group = 0) {
  TOrderCalcLine L;
  L.OwnCost = VarToCurrOrZero(Cost);
  L.OwnCostCurrencyId = static_cast<int32_t>(VarToIntOrZero(VarIsEmptyValue(CurrencyId) ? BookCurrency : CurrencyId));
  L.GroupLineId = Group;
  return L;
}

// The lines of a stored order as the book's calculation reads them: a hotel order's places for each
// night of the stay, or a room's own cost where the room is priced by hand (no quota or no
// placing); a trip's seats at their fares or cost, else the trip's price, and their services; a
// service order's services by their days and quantity, at their cost where a once-only supplier
// sells them; a transfer by its seated tourists (an individual transfer once, for its car), at its
// cost without a transfer of the list; a custom order at its cost.
std::vector<TOrderCalcLine> StoredOrderLines(TAppServerDatabase& Db, int32_t OrderType, const Variant& OrderId,
                                             const Variant& BookCurrency) {
  std::vector<TOrderCalcLine> Lines;
  if (OrderType == 101) {
    auto Order = Db.Query("SELECT HotelId, BeginDate, EndDate, HotelQuotaId FROM vko_abodeorder WHERE Id = :id", {{"id", OrderId}});
    if (Order.Rows.empty()) return Lines;
    const bool NoQuota = VarIsEmptyValue(Order.Rows[0][3]);
    TOrderCalcLine Place;
    Place.HotelId = static_cast<int32_t>(VarToIntOrZero(Order.Rows[0][0]));
    Place.BeginDate = Day(Order.Rows[0][1]);
    // The nights of the stay: the check-out day is not one.
    Place.EndDate = std::max(Place.BeginDate, Day(Order.Rows[0][2]) - 1);
    for (const auto& Room : Db.Query("SELECT r.Id, r.RoomPlacingId, r.Cost, r.CostCurrencyId, (SELECT COUNT(*) FROM "
                                     "vko_abodeorderplace p WHERE p.AbodeOrderRoomId = r.Id) FROM vko_abodeorderroom r "
                                     "WHERE r.AbodeOrderId = :id AND COALESCE(r.IsAvoided, 0) = 0 ORDER BY r.Id",
                                     {{"id", OrderId}})
                            .Rows) {
      if ((NoQuota || VarIsEmptyValue(Room[1])) && !VarIsEmptyValue(Room[2])) {
        Lines.push_back(OwnCostLine(Room[2], Room[3], BookCurrency, static_cast<int32_t>(VarToIntOrZero(Room[0]))));
        continue;
      }
      for (int64_t I = 0; I < Room[4].AsInt64(); ++I) Lines.push_back(Place);
    }
  } else if (OrderType == 104) {
    const auto Order = Db.Query("SELECT OnceOnlySupplierId FROM vko_serviceorder WHERE Id = :id", {{"id", OrderId}});
    const bool OnceOnly = !Order.Rows.empty() && !VarIsEmptyValue(Order.Rows[0][0]);
    const auto Services = Db.Query(
        "SELECT ServiceId, BeginDate, EndDate, OrderAmount, Cost, CostCurrencyId FROM vko_serviceorderservice "
        "WHERE ServiceOrderId = :id AND COALESCE(IsAvoided, 0) = 0",
        {{"id", OrderId}});
    for (const auto& Row : Services.Rows) {
      if (OnceOnly && !VarIsEmptyValue(Row[4])) {
        Lines.push_back(OwnCostLine(Row[4], Row[5], BookCurrency));
        continue;
      }
      TOrderCalcLine Service;
      Service.ServiceId = static_cast<int32_t>(VarToIntOrZero(Row[0]));
      Service.BeginDate = Day(Row[1]);
      Service.EndDate = std::max(Service.BeginDate, Day(Row[2]));
      Service.Amount = static_cast<int32_t>(VarToIntOrZero(Row[3]));
      Lines.push_back(Service);
    }
  } else if (OrderType == 102) {
    // Each leg is its own order: a seat or service with a cost of its own bills that cost, the
    // others the tariff (a seat its trip's price, a service by its quantity). A return leg whose
    // round trip is sold at the departure price has no tariff of its own.
    auto Order = Db.Query("SELECT o.TripId, o.DepartureDate, o.DepartureDateTime, "
                          "(SELECT COUNT(*) FROM vko_transporder d WHERE d.BackTranspOrderId = o.Id "
                          "AND COALESCE(d.TQCalcRoundTripByDeparturePrice, 0) <> 0) "
                          "FROM vko_transporder o WHERE o.Id = :id",
                          {{"id", OrderId}});
    if (Order.Rows.empty()) return Lines;
    const bool ByTariff = !Order.Rows[0][0].IsNull() && Order.Rows[0][3].AsInt64() == 0;
    const int32_t Departure = Day(Order.Rows[0][1].IsNull() ? Order.Rows[0][2] : Order.Rows[0][1]);
    const auto Seats = Db.Query("SELECT Id, Cost, CostCurrencyId FROM vko_transporderseat WHERE TranspOrderId = :id "
                                "AND COALESCE(IsAvoided, 0) = 0",
                                {{"id", OrderId}});
    for (const auto& Seat : Seats.Rows) {
      if (!Seat[1].IsNull()) {
        Lines.push_back(OwnCostLine(Seat[1], Seat[2], BookCurrency));
      } else if (ByTariff) {
        TOrderCalcLine Ride;
        Ride.TripId = static_cast<int32_t>(VarToIntOrZero(Order.Rows[0][0]));
        Ride.BeginDate = Ride.EndDate = Departure;
        Ride.Amount = 1;
        Lines.push_back(Ride);
      }
      const auto Services = Db.Query("SELECT ServiceId, OrderAmount, Cost, CostCurrencyId FROM vko_transporderservice "
                                     "WHERE TranspOrderSeatId = :seat AND COALESCE(IsAvoided, 0) = 0",
                                     {{"seat", Seat[0]}});
      for (const auto& Row : Services.Rows) {
        if (!Row[2].IsNull()) {
          Lines.push_back(OwnCostLine(Row[2], Row[3], BookCurrency));
          continue;
        }
        TOrderCalcLine Service;
        Service.ServiceId = static_cast<int32_t>(VarToIntOrZero(Row[0]));
        Service.BeginDate = Service.EndDate = Departure;
        Service.Amount = static_cast<int32_t>(VarToIntOrZero(Row[1]));
        Lines.push_back(Service);
      }
    }
  } else if (OrderType == 103) {
    auto Order = Db.Query("SELECT o.TransferId, o.DepartureDateTime, COALESCE(t.Individual, 0), o.Cost, o.CostCurrencyId "
                          "FROM vko_transferorder o LEFT JOIN vkc_transfer t ON t.Id = o.TransferId WHERE o.Id = :id",
                          {{"id", OrderId}});
    if (Order.Rows.empty()) return Lines;
    if (Order.Rows[0][0].IsNull()) {
      if (!VarIsEmptyValue(Order.Rows[0][3])) Lines.push_back(OwnCostLine(Order.Rows[0][3], Order.Rows[0][4], BookCurrency));
      return Lines;
    }
    const int64_t Seated = Db.Query("SELECT COUNT(*) FROM vko_transferordertourist WHERE TransferOrderId = :id "
                                    "AND COALESCE(IsAvoided, 0) = 0",
                                    {{"id", OrderId}})
                               .Rows[0][0]
                               .AsInt64();
    TOrderCalcLine Ride;
    Ride.TransferId = static_cast<int32_t>(VarToIntOrZero(Order.Rows[0][0]));
    Ride.BeginDate = Ride.EndDate = Day(Order.Rows[0][1]);
    Ride.Amount = Order.Rows[0][2].AsInt64() != 0 ? 1 : static_cast<int32_t>(Seated);
    if (Ride.Amount > 0) Lines.push_back(Ride);
  } else if (OrderType == 105) {
    auto Order = Db.Query("SELECT Cost, CostCurrencyId FROM vko_customorder WHERE Id = :id", {{"id", OrderId}});
    if (!Order.Rows.empty() && !VarIsEmptyValue(Order.Rows[0][0]))
      Lines.push_back(OwnCostLine(Order.Rows[0][0], Order.Rows[0][1], BookCurrency));
  }
  return Lines;
}

// What an invoice bills for one order (the order's Id and kind): its sum, the discount off it and
// what is to pay, in the book's currency; and whether that is a penalty.
struct TOrderBill {
  double Worth = 0, Discount = 0;
  bool Penalty = false;
  double Total() const { return Worth - Discount; }
};
using TOrderBilling = std::function<TOrderBill(const TOrderKind& Kind, const Variant& OrderId, const Variant& BookCurrency)>;

// An order's price as the book's calculation gives it (call 318 over the same lines): the order's
// special discount tariff, else the book's (the price list's discount, as the client asks it), in
// the book's currency by the book's exchange rule.
TOrderBill PriceBill(const TOrderKind& K, const Variant& OrderId, TAppServerDatabase& Db, const Variant& BookCurrency) {
  TOrderCalcRequest Request;
  Request.OrderId = OrderId;
  Request.OrderType = K.OrderType;
  Request.CurrencyId = BookCurrency;
  Request.Lines = StoredOrderLines(Db, K.OrderType, OrderId, BookCurrency);
  const auto Tariffs = Db.Query(std::string("SELECT o.SpecDiscountTariffId, b.DiscountTariffId, b.ExchangeRuleId FROM ") + K.Table +
                                    " o JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE o.Id = :id",
                                {{"id", OrderId}});
  if (!Tariffs.Rows.empty()) {
    Request.DiscountTariffId = VarIsEmptyValue(Tariffs.Rows[0][0]) ? Tariffs.Rows[0][1] : Tariffs.Rows[0][0];
    Request.ExchangeRuleId = Tariffs.Rows[0][2];
  }
  const int32_t Today = static_cast<int32_t>(std::floor(NowUTC().Value));
  const TOrderPrice P = PriceOrder(Db, Request, DemoPriceLookup(Db), {}, Today);
  return {P.Sale.ToDouble(), P.Discount.ToDouble(), false};
}

// Makes a customer (type 1) or subagency (type 2) invoice of the orders, issued and unpaid (a
// draft, status 1, is the client's own document that no save has stored yet), each order billed
// as Bill says.
void MakeDocument(TAppServerDatabase& Db, const Variant& BookId, int32_t BookNumber, int32_t Type,
                  const std::vector<int32_t>& Orders, const TOrderBilling& Bill) {
  const int64_t DocId = NextId(Db, "vko_basedocument");
  // Dated the day it is issued, in the book's currency.
  const double Now = NowUTC().Value;
  Db.Execute("INSERT INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, CreationTime, "
             "DocDate, CurrencyId) VALUES (:id, :book, :number, :type, 2, 0, :now, :today, "
             "(SELECT CurrencyId FROM vko_orderbook WHERE Id = :book))",
             {{"id", InvoiceInt(DocId)}, {"book", BookId}, {"number", Variant(BookNumber)}, {"type", Variant(Type)},
              {"now", Variant(Now)}, {"today", Variant(std::floor(Now))}});
  // The seller and the buyer as the book and its contract name them: the book's organisation and
  // the contract's juridical persons and accounts, the book's customer, and the usual schemes.
  Db.Execute("UPDATE vko_basedocument SET "
             "OrgId = (SELECT OrgId FROM vko_orderbook WHERE Id = :book), "
             "PartnerId = (SELECT COALESCE(TouragencyId, CorporativeClientId) FROM vko_orderbook WHERE Id = :book), "
             "PersonId = (SELECT PersonId FROM vko_orderbook WHERE Id = :book), "
             "ResponsibleId = (SELECT ResponsibleId FROM vko_orderbook WHERE Id = :book), "
             "JuridicalPersonId = (SELECT c.OrgJuridicalPersonId FROM vko_orderbook b JOIN vko_touragencycontract c "
             "ON c.Id = b.TouragencyContractId WHERE b.Id = :book), "
             "PartnerJuridicalPersonId = (SELECT c.JuridicalPersonId FROM vko_orderbook b JOIN vko_touragencycontract c "
             "ON c.Id = b.TouragencyContractId WHERE b.Id = :book), "
             "BankAccountId = (SELECT c.OrgBankAccountId FROM vko_orderbook b JOIN vko_touragencycontract c "
             "ON c.Id = b.TouragencyContractId WHERE b.Id = :book), "
             "PartnerBankAccountId = (SELECT c.BankAccountId FROM vko_orderbook b JOIN vko_touragencycontract c "
             "ON c.Id = b.TouragencyContractId WHERE b.Id = :book), "
             "TransactionScheme = 1, PaymentScheme = 1, PaymentsControlScheme = 1 WHERE Id = :id",
             {{"book", BookId}, {"id", InvoiceInt(DocId)}});
  // A private person buys under the organisation's rule with private persons (his card's rule, else
  // the book's): the seller is the rule's juridical person, paid to its account in the invoice's
  // currency: the organisation's own account of it (the one the editor offers), else the juridical
  // person's default one.
  Db.Execute("UPDATE vko_basedocument SET JuridicalPersonId = (SELECT r.OrgJuridicalPersonId FROM vko_orderbook b "
             "LEFT JOIN vkc_personalcard c ON c.Id = b.PersonalCardId "
             "JOIN vkc_personworkrule r ON r.Id = COALESCE(c.PersonWorkRuleId, b.PersonWorkRuleId) WHERE b.Id = :book) "
             "WHERE Id = :id AND PersonId IS NOT NULL AND JuridicalPersonId IS NULL",
             {{"book", BookId}, {"id", InvoiceInt(DocId)}});
  Db.Execute("UPDATE vko_basedocument SET BankAccountId = COALESCE("
             "(SELECT a.Id FROM vko_demobankaccount a WHERE a.OrgId = vko_basedocument.OrgId "
             "AND a.JuridicalPersonId = vko_basedocument.JuridicalPersonId AND a.CurrencyId = vko_basedocument.CurrencyId "
             "ORDER BY a.Id LIMIT 1), "
             "(SELECT a.Id FROM vkc_bankaccount a "
             "WHERE a.JuridicalPersonId = vko_basedocument.JuridicalPersonId AND a.CurrencyId = vko_basedocument.CurrencyId "
             "ORDER BY COALESCE(a.IsDefault, 0) DESC, a.Id LIMIT 1)) "
             "WHERE Id = :id AND PersonId IS NOT NULL AND JuridicalPersonId IS NOT NULL AND BankAccountId IS NULL",
             {{"id", InvoiceInt(DocId)}});
  const auto Currencies = Db.Query("SELECT CurrencyId FROM vko_orderbook WHERE Id = :book", {{"book", BookId}});
  const Variant BookCurrency = Currencies.Rows.empty() ? Variant::Null() : Currencies.Rows[0][0];
  int32_t Position = 0;
  for (int32_t Number : Orders)
    for (const TOrderKind& K : OrderKinds) {
      auto Rows = Db.Query(std::string("SELECT Id FROM ") + K.Table + " WHERE OrderBookId = :book AND OrderNumber = :n",
                           {{"book", BookId}, {"n", Variant(Number)}});
      if (Rows.Rows.empty()) continue;
      const Variant OrderId = Rows.Rows[0][0];
      const TOrderBill Billed = Bill(K, OrderId, BookCurrency);
      // The order's line (no base item: what the invoice bills for the order, read by the payment
      // scheme and the margin check) and its service line, which is its own base item: documents the
      // client counts as issued are those whose items carry one.
      for (const bool OrderLine : {true, false}) {
        const int64_t ItemId = NextId(Db, "vko_basedocumentitem");
        Db.Execute(std::string("INSERT INTO vko_basedocumentitem (Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, ") +
                       K.ItemColumn +
                       ", NumberPosition, OrderType, Quantity, Worth, Cost, Discount, Total, IsPenalty) "
                       "VALUES (:id, :doc, :base, :n, :order, :pos, :type, 1, :worth, :worth, :discount, :total, :penalty)",
                   {{"id", InvoiceInt(ItemId)}, {"doc", InvoiceInt(DocId)}, {"base", OrderLine ? Variant::Null() : InvoiceInt(ItemId)},
                    {"n", Variant(Number)}, {"order", OrderId}, {"pos", Variant(++Position)},
                    {"type", Variant(K.OrderType)}, {"worth", Variant(Billed.Worth)},
                    {"discount", Billed.Discount != 0 ? Variant(Billed.Discount) : Variant::Null()},
                    {"total", Variant(Billed.Total())}, {"penalty", Variant(Billed.Penalty ? 1 : 0)}});
      }
    }
  // The total is the exact sum of what the order lines leave to pay (no rounding on the way).
  Db.Execute("UPDATE vko_basedocument SET Total = (SELECT COALESCE(SUM(Total), 0) FROM vko_basedocumentitem "
             "WHERE BaseDocumentId = :id AND BaseDocumentItemId IS NULL) WHERE Id = :id",
             {{"id", InvoiceInt(DocId)}});
}

// Annuls (status 6) the book's documents of the types that list one of the orders.
void AnnulDocuments(TAppServerDatabase& Db, const Variant& BookId, const char* Types, const std::vector<int32_t>& Orders) {
  for (int32_t Number : Orders)
    Db.Execute(std::string("UPDATE vko_basedocument SET DocumentStatus = 6 WHERE OrderBookId = :book AND DocumentType IN (") +
                   Types + ") AND Id IN (SELECT BaseDocumentId FROM vko_basedocumentitem WHERE OrderNumber = :n)",
               {{"book", BookId}, {"n", Variant(Number)}});
}

// The rows an annulment charges its penalties to, per order kind (as the annulment writes them).
const struct {
  int32_t OrderType;
  const char* Sql;  // the customer's and the supplier's penalty of the order :id
} PenaltyRows[] = {
    {101, "SELECT COALESCE(SUM(CustomerPenaltySum), 0), COALESCE(SUM(SupplierPenaltySum), 0) FROM vko_abodeorderroom "
          "WHERE AbodeOrderId = :id AND COALESCE(IsAvoided, 0) <> 0"},
    {102, "SELECT COALESCE(SUM(CustomerPenaltySum), 0), COALESCE(SUM(SupplierPenaltySum), 0) FROM vko_transporderseat "
          "WHERE TranspOrderId = :id AND COALESCE(IsAvoided, 0) <> 0"},
    {103, "SELECT COALESCE(SUM(CustomerPenaltySum), 0), COALESCE(SUM(SupplierPenaltySum), 0) FROM vko_transferordertourist "
          "WHERE TransferOrderId = :id AND COALESCE(IsAvoided, 0) <> 0"},
    {104, "SELECT COALESCE(SUM(CustomerPenaltySum), 0), COALESCE(SUM(SupplierPenaltySum), 0) FROM vko_serviceorderservice "
          "WHERE ServiceOrderId = :id AND COALESCE(IsAvoided, 0) <> 0"},
    {105, "SELECT COALESCE(CustomerPenaltySum, 0), COALESCE(SupplierPenaltySum, 0) FROM vko_customorder "
          "WHERE Id = :id AND COALESCE(IsAvoided, 0) <> 0"},
};

// The customer's (first) and the supplier's (second) penalty of an annulled order.
std::pair<double, double> OrderPenalties(TAppServerDatabase& Db, int32_t OrderType, const Variant& OrderId) {
  for (const auto& P : PenaltyRows)
    if (P.OrderType == OrderType) {
      const auto R = Db.Query(P.Sql, {{"id", OrderId}});
      if (!R.Rows.empty()) return {VarToFloatOrZero(R.Rows[0][0]), VarToFloatOrZero(R.Rows[0][1])};
    }
  return {0, 0};
}

// Per order table: its orders of the book :book (a return transport leg is judged with its outbound
// order), whether the order :id is annulled (every row of it), and whether an annulled order still
// carries a penalty sum on one of its rows (the supplier's counts only for a book with a customer,
// :cust), so that it is billed.
const struct {
  const char* Table;
  const char* OrdersSql;
  const char* AvoidedSql;
  const char* RowsSql;
} StatusKinds[] = {
    {"vko_abodeorder", "SELECT Id, OrderNumber FROM vko_abodeorder WHERE OrderBookId = :book",
     "SELECT 1 WHERE EXISTS (SELECT 1 FROM vko_abodeorderroom WHERE AbodeOrderId = :id) AND NOT EXISTS (SELECT 1 FROM "
     "vko_abodeorderroom WHERE AbodeOrderId = :id AND COALESCE(IsAvoided, 0) = 0)",
     "SELECT 1 FROM vko_abodeorderroom WHERE AbodeOrderId = :id AND (CustomerPenaltySum IS NOT NULL OR :cust AND "
     "SupplierPenaltySum IS NOT NULL) UNION ALL SELECT 1 FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId IN "
     "(SELECT Id FROM vko_abodeorderroom WHERE AbodeOrderId = :id) AND (CustomerPenaltySum IS NOT NULL OR :cust AND "
     "SupplierPenaltySum IS NOT NULL) UNION ALL SELECT 1 FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON "
     "r.Id = p.AbodeOrderRoomId JOIN vko_abodeordertouristservice s ON s.AbodeOrderPlaceId = p.Id WHERE r.AbodeOrderId = "
     ":id AND (s.CustomerPenaltySum IS NOT NULL OR :cust AND s.SupplierPenaltySum IS NOT NULL) UNION ALL SELECT 1 FROM "
     "vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId JOIN vko_abodeorderpacket k ON "
     "k.AbodeOrderPlaceId = p.Id WHERE r.AbodeOrderId = :id AND (k.CustomerPenaltySum IS NOT NULL OR :cust AND "
     "k.SupplierPenaltySum IS NOT NULL) LIMIT 1"},
    {"vko_transporder",
     "SELECT Id, OrderNumber FROM vko_transporder WHERE OrderBookId = :book AND COALESCE(IsBackTranspOrder, 0) = 0",
     "SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM vko_transporderseat WHERE TranspOrderId = :id AND COALESCE(IsAvoided, 0) = 0)",
     "SELECT 1 FROM vko_transporderseat WHERE TranspOrderId = :id AND (CustomerPenaltySum IS NOT NULL OR :cust AND "
     "SupplierPenaltySum IS NOT NULL) UNION ALL SELECT 1 FROM vko_transporderservice s JOIN vko_transporderseat t ON "
     "t.Id = s.TranspOrderSeatId WHERE t.TranspOrderId = :id AND (s.CustomerPenaltySum IS NOT NULL OR :cust AND "
     "s.SupplierPenaltySum IS NOT NULL) LIMIT 1"},
    {"vko_transferorder", "SELECT Id, OrderNumber FROM vko_transferorder WHERE OrderBookId = :book",
     "SELECT 1 WHERE EXISTS (SELECT 1 FROM vko_transferordertourist WHERE TransferOrderId = :id) AND NOT EXISTS (SELECT 1 "
     "FROM vko_transferordertourist WHERE TransferOrderId = :id AND COALESCE(IsAvoided, 0) = 0)",
     "SELECT 1 FROM vko_transferordertourist WHERE TransferOrderId = :id AND (CustomerPenaltySum IS NOT NULL OR :cust "
     "AND SupplierPenaltySum IS NOT NULL) LIMIT 1"},
    {"vko_serviceorder", "SELECT Id, OrderNumber FROM vko_serviceorder WHERE OrderBookId = :book",
     "SELECT 1 WHERE EXISTS (SELECT 1 FROM vko_serviceorderservice WHERE ServiceOrderId = :id) AND NOT EXISTS (SELECT 1 "
     "FROM vko_serviceorderservice WHERE ServiceOrderId = :id AND COALESCE(IsAvoided, 0) = 0)",
     "SELECT 1 FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = v.ServiceOrderTouristId "
     "WHERE t.ServiceOrderId = :id AND (v.CustomerPenaltySum IS NOT NULL OR :cust AND v.SupplierPenaltySum IS NOT NULL) "
     "LIMIT 1"},
    {"vko_customorder", "SELECT Id, OrderNumber FROM vko_customorder WHERE OrderBookId = :book",
     "SELECT 1 FROM vko_customorder WHERE Id = :id AND COALESCE(IsAvoided, 0) <> 0",
     "SELECT 1 FROM vko_customorder WHERE Id = :id AND (CustomerPenaltySum IS NOT NULL OR :cust AND SupplierPenaltySum "
     "IS NOT NULL)"},
};

bool IsTrueValue(const Variant& V) { return !VarIsEmptyValue(V) && VarToIntOrZero(V) != 0; }

// The customer invoice state of one order: 1 when it needs no invoice (an annulled order without
// a penalty, or one whose supplier is the book's own agency), else the state of the first counted
// customer document (type 1 or 3) that lists it, 2 when none does. Book: TouragencyId,
// SubagencyId, CorporativeClientId, PersonId.
protOrderBookStatus::TOrderInvoiceState OrderInvoiceState(TAppServerDatabase& Db, const Variant& BookId,
                                                          const std::vector<Variant>& Book, const char* Table,
                                                          const char* RowsSql, const Variant& OrderId,
                                                          const Variant& OrderNumber, bool Avoided) {
  auto Order = Db.Query(std::string("SELECT SupplierId, CustomerPenaltyScheduleExists, SupplierPenaltyScheduleExists FROM ") +
                            Table + " WHERE Id = :id",
                        {{"id", OrderId}});
  if (Order.Rows.empty()) return {};
  const Variant &Agency = Book[0], &Subagency = Book[1];
  const bool WithCustomer = !VarIsEmptyValue(Book[0]) || !VarIsEmptyValue(Book[2]) || !VarIsEmptyValue(Book[3]);
  if (Avoided && !IsTrueValue(Order.Rows[0][1]) && !(WithCustomer && IsTrueValue(Order.Rows[0][2])) &&
      Db.Query(RowsSql, {{"id", OrderId}, {"cust", Variant(WithCustomer ? 1 : 0)}}).Rows.empty())
    return {1, false};
  const Variant& Supplier = Order.Rows[0][0];
  if (!VarIsEmptyValue(Supplier) && !VarIsEmptyValue(Agency) &&
      (VarToIntOrZero(Supplier) == VarToIntOrZero(Agency) ||
       (!VarIsEmptyValue(Subagency) && VarToIntOrZero(Supplier) == VarToIntOrZero(Subagency))))
    return {1, false};
  auto Document = Db.Query(
      "SELECT d.DocumentStatus, d.Total FROM vko_basedocument d WHERE d.OrderBookId = :book AND d.DocumentType IN (1, 3) "
      "AND COALESCE(d.DocumentStatus, 0) <> 6 AND EXISTS (SELECT 1 FROM vko_basedocumentitem i WHERE i.BaseDocumentId = d.Id "
      "AND i.OrderNumber = :n) ORDER BY d.Id LIMIT 1",
      {{"book", BookId}, {"n", OrderNumber}});
  if (Document.Rows.empty()) return {2, false};
  return {protOrderBookStatus::InvoiceStatusOfDocument(static_cast<int32_t>(VarToIntOrZero(Document.Rows[0][0]))),
          VarToCurrOrZero(Document.Rows[0][1]) == Currency()};
}

}  // namespace

void RecomputeOrderBookStatus(TAppServerDatabase& Db, const Variant& BookId) {
  auto Book = Db.Query("SELECT TouragencyId, SubagencyId, CorporativeClientId, PersonId, Status FROM vko_orderbook WHERE Id = :id",
                       {{"id", BookId}});
  if (Book.Rows.empty()) return;
  const int32_t Current = static_cast<int32_t>(VarToIntOrZero(Book.Rows[0][4]));
  // An availability request keeps the status its own commands gave it.
  if (Current == 9 || Current == 10) return;
  std::vector<protOrderBookStatus::TOrderInvoiceState> States;
  bool AllAvoided = true;
  for (const auto& K : StatusKinds)
    for (const auto& O : Db.Query(K.OrdersSql, {{"book", BookId}}).Rows) {
      const bool Avoided = !Db.Query(K.AvoidedSql, {{"id", O[0]}}).Rows.empty();
      AllAvoided = AllAvoided && Avoided;
      States.push_back(OrderInvoiceState(Db, BookId, Book.Rows[0], K.Table, K.RowsSql, O[0], O[1], Avoided));
    }
  // A book without orders has nothing to decide from; one marked annulled by hand while some of
  // its orders still stand keeps that mark.
  if (States.empty() || (Current == 5 && !AllAvoided)) return;
  protOrderBookStatus::TBookInvoiceFacts Facts;
  Facts.CurrentStatus = Current;
  Facts.Orders = States;
  // A book whose every order is annulled is annulled: its status is that of its penalties' documents.
  Facts.Avoided = AllAvoided;
  if (AllAvoided) {
    Facts.DocumentsTotalZero =
        Db.Query("SELECT 1 FROM vko_basedocument WHERE OrderBookId = :book AND DocumentType IN (1, 3) AND "
                 "COALESCE(DocumentStatus, 0) <> 6 GROUP BY OrderBookId HAVING SUM(COALESCE(Total, 0)) <> 0",
                 {{"book", BookId}})
            .Rows.empty();
    Facts.PenaltySupplierInvoice =
        !Db.Query("SELECT 1 FROM vko_supplierinvoice WHERE OrderBookId = :book AND COALESCE(IsPenalty, 0) <> 0 AND "
                  "COALESCE(Total, 0) <> 0 LIMIT 1",
                  {{"book", BookId}})
             .Rows.empty();
  }
  const int32_t Status = protOrderBookStatus::BookStatus(Facts);
  Db.Execute("UPDATE vko_orderbook SET Status = :s, StatusWithCISAbsent = :shown WHERE Id = :id",
             {{"s", Variant(Status)}, {"shown", Variant(protOrderBookStatus::ShownBookStatus(Status, States))}, {"id", BookId}});
}

std::vector<TInvoiceOperationList> ReadInvoiceOperations(const Variant& Value, std::string& RateDate) {
  if (!VarIsArray(Value) || VarArrayDimCount(Value) != 1 || VarArrayElementCount(Value) != 8) Malformed();
  const int32_t Low = VarArrayLowBound(Value, 1);
  std::vector<TInvoiceOperationList> Lists;
  for (int32_t I = 1; I <= 6; ++I) {
    const Variant L = VarArrayGet(Value, {Low + I});
    TInvoiceOperationList List;
    if (!L.IsNull() && !L.IsEmpty()) {
      if (!VarIsByteArray(L) || VarByteArrayBytes(L).size() % 4 != 0) Malformed();
      std::vector<int32_t> Ints;
      VarByteArrayToIntegerArray(L, Ints);
      if (!Ints.empty()) {
        // The book's number, the count, the numbers.
        if (Ints.size() < 2 || Ints[1] < 0 || size_t(Ints[1]) != Ints.size() - 2) Malformed();
        List.BookNumber = Ints[0];
        List.OrderNumbers.assign(Ints.begin() + 2, Ints.end());
      }
    }
    Lists.push_back(std::move(List));
  }
  const Variant Date = VarArrayGet(Value, {Low + 7});
  RateDate = Date.IsNull() || Date.IsEmpty() ? std::string() : Date.AsString();
  return Lists;
}

void ApplyInvoiceOperations(TAppServerDatabase& Db, const Variant& BookId, const Variant& Value) {
  std::string RateDate;
  const auto Lists = ReadInvoiceOperations(Value, RateDate);
  auto Book = Db.Query("SELECT DocNumber FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  if (Book.Rows.empty()) Malformed();
  const int32_t BookNumber = static_cast<int32_t>(Book.Rows[0][0].AsInt64());
  static const int32_t Flags[6] = {0x01, 0x04, 0x10, 0x02, 0x08, 0x20};
  for (size_t I = 0; I < Lists.size(); ++I) {
    // A list of another book is refused rather than applied to this one.
    if (!Lists[I].OrderNumbers.empty() && Lists[I].BookNumber != BookNumber) Malformed();
    for (int32_t Number : Lists[I].OrderNumbers)
      Db.Execute("INSERT INTO vko_invoiceoperation (OrderBookId, SaveTime, Flag, OrderNumber, RateDate) "
                 "VALUES (:book, :now, :flag, :n, :date)",
                 {{"book", BookId}, {"now", Variant(NowUTC().Value)}, {"flag", Variant(Flags[I])}, {"n", Variant(Number)},
                  {"date", Variant(RateDate)}});
  }
  // Annulments first, so that a re-issue (annul and make) leaves the new document standing.
  AnnulDocuments(Db, BookId, "1, 3", Lists[3].OrderNumbers);
  AnnulDocuments(Db, BookId, "2", Lists[4].OrderNumbers);
  for (int32_t Number : Lists[5].OrderNumbers)
    Db.Execute("UPDATE vko_supplierinvoice SET DocumentStatus = 6 WHERE OrderBookId = :book AND OrderNumber = :n",
               {{"book", BookId}, {"n", Variant(Number)}});
  const TOrderBilling Price = [&](const TOrderKind& K, const Variant& OrderId, const Variant& Currency0) {
    return PriceBill(K, OrderId, Db, Currency0);
  };
  if (!Lists[0].OrderNumbers.empty()) MakeDocument(Db, BookId, BookNumber, 1, Lists[0].OrderNumbers, Price);
  if (!Lists[1].OrderNumbers.empty()) MakeDocument(Db, BookId, BookNumber, 2, Lists[1].OrderNumbers, Price);
  for (int32_t Number : Lists[2].OrderNumbers)
    // Issued (status 2) and dated like a customer invoice: status 1 is the client's draft, which
    // the editor takes out of a book before its next save.
    Db.Execute("INSERT INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total, "
               "DocDate, CurrencyId) VALUES (:id, :book, :doc, :n, 2, 0, 0, :today, "
               "(SELECT CurrencyId FROM vko_orderbook WHERE Id = :book))",
               {{"id", InvoiceInt(NextId(Db, "vko_supplierinvoice"))}, {"book", BookId}, {"doc", InvoiceInt(NextId(Db, "vko_supplierinvoice"))},
                {"n", Variant(Number)}, {"today", Variant(std::floor(NowUTC().Value))}});
}

void BillOrderBookAnnulment(TAppServerDatabase& Db, const Variant& BookId, const std::vector<int32_t>& Orders) {
  if (Orders.empty()) return;
  auto Book = Db.Query("SELECT DocNumber FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  if (Book.Rows.empty()) return;
  const int32_t BookNumber = static_cast<int32_t>(VarToIntOrZero(Book.Rows[0][0]));
  // What was billed for the annulled orders is void; what they cost now is their penalties.
  AnnulDocuments(Db, BookId, "1, 2, 3", Orders);
  std::vector<int32_t> Penalised;
  for (int32_t Number : Orders)
    for (const TOrderKind& K : OrderKinds) {
      const auto Rows = Db.Query(std::string("SELECT Id FROM ") + K.Table + " WHERE OrderBookId = :book AND OrderNumber = :n",
                                 {{"book", BookId}, {"n", Variant(Number)}});
      if (Rows.Rows.empty()) continue;
      const auto [Customer, Supplier] = OrderPenalties(Db, K.OrderType, Rows.Rows[0][0]);
      if (Customer != 0) Penalised.push_back(Number);
      Db.Execute("UPDATE vko_supplierinvoice SET DocumentStatus = 6 WHERE OrderBookId = :book AND OrderNumber = :n "
                 "AND COALESCE(IsPenalty, 0) = 0",
                 {{"book", BookId}, {"n", Variant(Number)}});
      if (Supplier != 0)
        Db.Execute("INSERT INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total, "
                   "DocDate, CurrencyId) VALUES (:id, :book, :doc, :n, 2, 1, :total, :today, "
                   "(SELECT CurrencyId FROM vko_orderbook WHERE Id = :book))",
                   {{"id", InvoiceInt(NextId(Db, "vko_supplierinvoice"))}, {"book", BookId},
                    {"doc", InvoiceInt(NextId(Db, "vko_supplierinvoice"))}, {"n", Variant(Number)}, {"total", Variant(Supplier)},
                    {"today", Variant(std::floor(NowUTC().Value))}});
      break;
    }
  if (Penalised.empty()) return;
  MakeDocument(Db, BookId, BookNumber, 1, Penalised, [&](const TOrderKind& K, const Variant& OrderId, const Variant&) {
    return TOrderBill{OrderPenalties(Db, K.OrderType, OrderId).first, 0, true};
  });
}
