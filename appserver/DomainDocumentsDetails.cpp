// How an invoice's money was calculated, on the stand-in: the cost calculation of a customer,
// sub-agency or supplier invoice (calls 324 and 325 of the order book module: the tariff rows of
// the invoice's priced lines, by day over the order's dates, and their totals per month), the
// calculation of its annulment penalties at an annulment moment (vko_PenaltyCondition_GetDetail),
// and of supplier invoices the supplier's pay schedule and the book's annulled ones. Each answers
// only invoices of books the session may read.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainDocuments.h"
#include "appserver/OrderBookAccess.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protDocuments.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

// One priced line of an invoice: its position, kind, amounts and days.
struct TPricedLine {
  // Position of the line in the invoice; it goes out as both NumberLine and TariffNumberLine,
  // which ties the rows of the two packets together.
  int32_t NumberLine = 0;
  int32_t OrderType = 0;
  // Plain amounts, so a missing one counts as zero and still gets its rows.
  Currency Initial, Nominal, Sale;
  // Kept as variants so that "none" (Null) differs from zero: a Null commission or discount gets
  // no tariff rows and a Null month total, a zero gets both.
  Variant Commission, Discount;
  // Whole day numbers of the first and last day, both included; 0 means the date is not known.
  int32_t BeginDate = 0, EndDate = 0;
};

// The call's parameters by name ("@InvoiceId;@OrderId;@OrderType" with a value or an array of
// values): a name given twice or a count that does not match is refused.
std::map<std::string, Variant> CallParams(const Variant& Names, const Variant& Values) {
  // The names in the order given; a value is matched to its name by position alone.
  std::vector<std::string> List;
  std::string Part;
  // The added semicolon closes the last name, so the loop needs no extra step after it.
  for (char Ch : VarToStr(Names) + ";") {
    if (Ch != ';') {
      Part += Ch;
      continue;
    }
    std::string N = Trim(Part);
    Part.clear();
    // The leading "@" is optional and case is ignored: "@InvoiceId; OrderId;" gives "invoiceid"
    // and "orderid". Empty parts are skipped, so a trailing semicolon does not count as a name.
    if (!N.empty() && N[0] == '@') N.erase(0, 1);
    if (!N.empty()) List.push_back(AnsiLowerCase(N));
  }
  std::vector<Variant> Given;
  // The array's own bounds are used, so it need not start at 0.
  if (VarIsArray(Values)) {
    for (int32_t I = VarArrayLowBound(Values, 1); I <= VarArrayHighBound(Values, 1); ++I) Given.push_back(VarArrayGet(Values, {I}));
  } else {
    // A single value that is not an array stands for a list of one, which fits a call with the
    // invoice id alone.
    Given.push_back(Values);
  }
  if (List.empty() || List.size() != Given.size()) throw Exception("Неверные параметры расчета стоимости счета");
  std::map<std::string, Variant> Out;
  // emplace does not overwrite: it reports false for a name already there, and that turns a
  // repeated name into a refusal instead of letting one of the values win silently.
  for (size_t I = 0; I < List.size(); ++I)
    if (!Out.emplace(List[I], Given[I]).second) throw Exception("Неверные параметры расчета стоимости счета");
  return Out;
}

// Name must be in lower case and without "@", as CallParams stores the keys. A parameter that is
// absent and one given without a value are refused alike.
Variant Required(const std::map<std::string, Variant>& Params, const char* Name) {
  auto It = Params.find(Name);
  if (It == Params.end() || VarIsEmptyValue(It->second)) throw Exception("Неверные параметры расчета стоимости счета");
  return It->second;
}

int32_t FirstDayOfMonth(int32_t Day) {
  int Y = 0, M = 0, D = 0;
  DecodeDate(TDateTime(Day), Y, M, D);
  // The day of the month counts from 1, so the 17th goes back 16 days and the 1st stays where it
  // is.
  return Day - (D - 1);
}

// The two packets of a calculation: tariff rows (a line's row per tariff kind, and the same by
// day for lines of up to two months) and the month totals, all in the invoice's currency.
Variant CalcDetailPackets(const std::vector<TPricedLine>& Lines, const Variant& CurrencyId, bool Supplier) {
  // Both packets are built as client data sets in memory: the fields are declared first,
  // CreateDataSet then opens the set for rows.
  TpulClientDataSet Rows, Months;
  for (const char* N : {"RowId", "NumberLine", "OrderType", "TariffKind", "TariffKindSort", "TariffNumberLine", "TariffId", "CurrencyId",
                        "IsErrorNoPrice", "ResultMode", "Quantity", "OrderAmount"})
    Rows.FieldDefs().Add(N, ftInteger);
  // Null in the row of a line's whole amount, a date in the rows by day; this is what tells the
  // two apart.
  Rows.FieldDefs().Add("DateDay", ftDateTime);
  Rows.FieldDefs().Add("SPONumber", ftString, 20);
  Rows.FieldDefs().Add("IsTariffPrice", ftBoolean);
  for (const char* N : {"StartValue", "Value", "ResultValue", "SaleTariffValue", "DiscountTariffValue", "CommissionTariffValue"})
    Rows.FieldDefs().Add(N, ftCurrency);
  for (const char* N : {"CommonPercentValue", "PrepayPercentValue"}) Rows.FieldDefs().Add(N, ftFloat);
  Rows.CreateDataSet();
  for (const char* N : {"NumberLine", "TariffNumberLine", "CurrencyId", "Quantity", "ResultMode", "IsErrorNoPrice"})
    Months.FieldDefs().Add(N, ftInteger);
  Months.FieldDefs().Add("FirstDayOfMonth", ftDateTime);
  for (const char* N : {"InitialTariffValue", "NominalTariffValue", "SaleTariffValue", "DiscountTariffValue", "CommissionTariffValue",
                        "CustomerPenaltyValue", "SupplierPenaltyValue", "DiscountValue", "CommissionValue"})
    Months.FieldDefs().Add(N, ftCurrency);
  Months.CreateDataSet();

  int32_t RowId = 0;
  for (const TPricedLine& Line : Lines) {
    // Both ends count: from the 10th to the 12th is 3 days. A line without a begin date, or with
    // an end before its begin, counts as one day, so Days is at least 1 and the divisions below
    // never divide by zero.
    const int32_t Days = Line.BeginDate > 0 && Line.EndDate >= Line.BeginDate ? Line.EndDate - Line.BeginDate + 1 : 1;
    // Appends one tariff row of the current line. RowId is declared outside the loop over lines,
    // so the numbers run on from line to line and stay unique in the packet.
    auto Add = [&](int32_t Kind, Currency Amount, const Variant& Day) {
      Rows.Append();
      Rows.FieldByName("RowId")->SetValue(Variant(++RowId));
      Rows.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
      Rows.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
      Rows.FieldByName("OrderType")->SetValue(Variant(Line.OrderType));
      Rows.FieldByName("TariffKind")->SetValue(Variant(Kind));
      Rows.FieldByName("TariffKindSort")->SetValue(Variant(Kind));
      Rows.FieldByName("CurrencyId")->SetValue(CurrencyId);
      Rows.FieldByName("ResultMode")->SetValue(Variant(int32_t(0)));
      Rows.FieldByName("Quantity")->SetValue(Variant(int32_t(1)));
      Rows.FieldByName("OrderAmount")->SetValue(Variant(int32_t(1)));
      Rows.FieldByName("IsTariffPrice")->SetValue(Variant(true));
      Rows.FieldByName("DateDay")->SetValue(Day);
      // Nothing is converted between the three stages of the value here, so they carry the same
      // amount.
      for (const char* F : {"StartValue", "Value", "ResultValue"}) Rows.FieldByName(F)->SetValue(Variant(Amount));
      Rows.Post();
    };
    struct TKind {
      int32_t Kind;
      Variant Amount;
    };
    std::vector<TKind> Kinds;
    // A supplier invoice shows its initial and nominal amounts (kinds 1 and 2), a customer one its
    // sale, discount and commission (kinds 3, 5 and 4). The kind number is also written as the
    // sort key, so the order of this list does not decide the order by key.
    if (Supplier) {
      Kinds = {{1, Variant(Line.Initial)}, {2, Variant(Line.Nominal)}};
    } else {
      Kinds = {{3, Variant(Line.Sale)}, {5, Line.Discount}, {4, Line.Commission}};
    }
    // A line without a begin date has no days to name, and one longer than 62 days would swell the
    // packet; both get the whole-amount row only.
    const bool ByDay = Line.BeginDate > 0 && Days <= 62;
    for (const TKind& K : Kinds) {
      if (VarIsEmptyValue(K.Amount)) continue;
      const Currency Amount = VarToCurrOrZero(K.Amount);
      // The row of the whole amount comes before its days. Adding up the rows of a kind without
      // looking at DateDay would count the amount twice.
      Add(K.Kind, Amount, Variant::Null());
      if (!ByDay) continue;
      // Works on the raw integer of the currency, so nothing is lost to floating point. The last
      // day takes what the division leaves: raw 1000 over 3 days gives 333, 333 and 334, which add
      // up to 1000 again.
      const int64_t Each = Amount.Value / Days;
      for (int32_t D = 0; D < Days; ++D)
        Add(K.Kind, Currency::FromRaw(D + 1 == Days ? Amount.Value - Each * (Days - 1) : Each), Variant(TDateTime(Line.BeginDate + D)));
    }
    // Number of the line's days in each month, keyed by the month's first day; the map's order
    // puts the months out from the earliest on.
    std::map<int32_t, int32_t> DaysOfMonth;
    // From 30 January to 2 February this counts 2 days for January and 2 for February. An undated
    // line has one day and is put on day number 1, so it still gets one month row.
    for (int32_t D = 0; D < Days; ++D) ++DaysOfMonth[FirstDayOfMonth(std::max(Line.BeginDate, 1) + D)];
    for (const auto& [Month, N] : DaysOfMonth) {
      // The share of an amount that falls on this month, by days: raw 900 over 3 days with 2 of
      // them in the month gives 600. Multiplying comes before dividing to keep precision, and the
      // 128-bit product cannot overflow. N is copied by name because a structured binding cannot
      // be captured directly in C++17.
      auto Part = [&, N = N](const Variant& A) {
        return VarIsEmptyValue(A) ? Variant::Null()
                                  : Variant(Currency::FromRaw(static_cast<int64_t>(static_cast<__int128>(VarToCurrOrZero(A).Value) * N / Days)));
      };
      Months.Append();
      Months.FieldByName("NumberLine")->SetValue(Variant(Line.NumberLine));
      Months.FieldByName("TariffNumberLine")->SetValue(Variant(Line.NumberLine));
      Months.FieldByName("CurrencyId")->SetValue(CurrencyId);
      Months.FieldByName("Quantity")->SetValue(Variant(int32_t(1)));
      Months.FieldByName("ResultMode")->SetValue(Variant(int32_t(0)));
      Months.FieldByName("FirstDayOfMonth")->SetValue(Variant(TDateTime(Month)));
      Months.FieldByName("InitialTariffValue")->SetValue(Part(Variant(Line.Initial)));
      Months.FieldByName("NominalTariffValue")->SetValue(Part(Variant(Line.Nominal)));
      Months.FieldByName("SaleTariffValue")->SetValue(Part(Variant(Line.Sale)));
      Months.FieldByName("DiscountTariffValue")->SetValue(Part(Line.Discount));
      Months.FieldByName("CommissionTariffValue")->SetValue(Part(Line.Commission));
      Months.Post();
    }
  }
  // The rows were appended one by one and stand in the change log as inserts; merging it makes
  // them plain data, so the receiver does not see them as unsaved changes.
  Rows.MergeChangeLog();
  Months.MergeChangeLog();
  // The order is part of the answer: the tariff rows first, the month totals second.
  return VarArrayOf({Rows.Data(), Months.Data()});
}

// The day number of a date, its time of day dropped; 0 for a missing date, which CalcDetailPackets
// reads as "no date".
int32_t Day(const Variant& V) { return VarIsEmptyValue(V) ? 0 : static_cast<int32_t>(std::floor(V.AsDouble())); }

// 324: the priced lines of a customer or sub-agency invoice: its service lines, and the order
// lines that have none (penalty lines are not priced).
Variant CustomerInvoiceCalcDetail(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Names, const Variant& Values) {
  // Only the invoice id is needed here; other named parameters are accepted and ignored. The
  // parameters are checked before the lock is taken, so a malformed call does not hold up the
  // database.
  const Variant InvoiceId = Required(CallParams(Names, Values), "invoiceid");
  std::lock_guard Guard(Db.Lock());
  auto Doc = Db.Query("SELECT OrderBookId, CurrencyId FROM vko_basedocument WHERE Id = :id AND DocumentType IN (1, 2, 3)",
                      {{"id", InvoiceId}});
  if (Doc.Rows.empty()) throw Exception("Счет не найден");
  // The book is known only from the document, so the access check has to follow the first query.
  // It must stay ahead of reading the lines.
  if (Session) CheckOrderBookAccess(Db, *Session, Doc.Rows[0][0], true);
  auto Items = Db.Query("SELECT NumberPosition, OrderType, Worth, Commission, Discount, OrderBeginDate, OrderEndDate, BaseDocumentItemId, "
                        "OrderNumber FROM vko_basedocumentitem WHERE BaseDocumentId = :id AND COALESCE(IsPenalty, 0) = 0 "
                        "ORDER BY NumberPosition, Id",
                        {{"id", InvoiceId}});
  // Found in a pass of its own, because an order's line may come before its services in the order
  // of positions.
  std::set<std::string> OrdersWithServices;
  for (const auto& R : Items.Rows)
    if (!VarIsEmptyValue(R[7])) OrdersWithServices.insert(VarToStr(R[8]));
  std::vector<TPricedLine> Lines;
  for (const auto& R : Items.Rows) {
    // An order line whose order has service lines is left out, or its cost would count twice: an
    // order of 100 with services of 60 and 40 must give 100, not 200.
    if (VarIsEmptyValue(R[7]) && OrdersWithServices.count(VarToStr(R[8]))) continue;
    TPricedLine L;
    L.NumberLine = VarToIntOrZero(R[0]);
    L.OrderType = VarToIntOrZero(R[1]);
    L.Sale = VarToCurrOrZero(R[2]);
    // The invoice line holds one worth, so the initial and nominal month totals of a customer
    // invoice repeat the sale amount.
    L.Initial = L.Nominal = L.Sale;
    // Any empty value becomes Null, the one form of "no amount" in a priced line.
    L.Commission = VarIsEmptyValue(R[3]) ? Variant::Null() : R[3];
    L.Discount = VarIsEmptyValue(R[4]) ? Variant::Null() : R[4];
    L.BeginDate = Day(R[5]);
    L.EndDate = Day(R[6]);
    Lines.push_back(L);
  }
  return CalcDetailPackets(Lines, Doc.Rows[0][1], false);
}

// 325: a supplier invoice's cost of its order (which must be the invoice's own), over the days
// the book's customer invoices give that order.
Variant SupplierInvoiceCalcDetail(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Names, const Variant& Values) {
  const auto Params = CallParams(Names, Values);
  const Variant InvoiceId = Required(Params, "invoiceid");
  const Variant OrderId = Required(Params, "orderid");
  const int32_t OrderType = VarToIntOrZero(Required(Params, "ordertype"));
  // The order's id stands in a different column for each order type. The column name goes into the
  // SQL text, so it is taken from this fixed table and never from the call; the id itself is bound
  // as a parameter.
  static const std::map<int32_t, const char*> OrderColumns = {
      {101, "AbodeOrderId"}, {102, "TranspOrderId"}, {103, "TransferOrderId"}, {104, "ServiceOrderId"}, {105, "CustomOrderId"}};
  auto Column = OrderColumns.find(OrderType);
  if (Column == OrderColumns.end()) throw Exception("Неверные параметры расчета стоимости счета");
  std::lock_guard Guard(Db.Lock());
  // The order is part of the condition: an invoice that exists but belongs to another order is
  // answered as not found, the same as an unknown id.
  auto Doc = Db.Query(std::string("SELECT OrderBookId, Total, OrderNumber, CurrencyId FROM vko_supplierinvoice WHERE Id = :id AND ") +
                          Column->second + " = :order",
                      {{"id", InvoiceId}, {"order", OrderId}});
  if (Doc.Rows.empty()) throw Exception("Счет поставщика не найден");
  if (Session) CheckOrderBookAccess(Db, *Session, Doc.Rows[0][0], true);
  // The supplier invoice has no dates of its own here, so the widest span of the order's lines is
  // taken from the book's documents. MIN and MAX over no lines give Null, which becomes 0 and
  // makes the line an undated one.
  auto Days = Db.Query("SELECT MIN(i.OrderBeginDate), MAX(i.OrderEndDate) FROM vko_basedocumentitem i "
                       "JOIN vko_basedocument d ON d.Id = i.BaseDocumentId WHERE d.OrderBookId = :book AND i.OrderNumber = :number",
                       {{"book", Doc.Rows[0][0]}, {"number", Doc.Rows[0][2]}});
  TPricedLine L;
  L.NumberLine = 1;
  L.OrderType = OrderType;
  // The invoice's total is the one amount known, so it stands for all three, and the initial and
  // nominal rows come out equal.
  L.Initial = L.Nominal = L.Sale = VarToCurrOrZero(Doc.Rows[0][1]);
  L.BeginDate = Days.Rows.empty() ? 0 : Day(Days.Rows[0][0]);
  L.EndDate = Days.Rows.empty() ? 0 : Day(Days.Rows[0][1]);
  // An invoice without a currency is answered in the currency with id 1. The variable hides the
  // type Currency from here to the end of the function.
  const Variant Currency = VarIsEmptyValue(Doc.Rows[0][3]) ? Variant(int32_t(1)) : Doc.Rows[0][3];
  return CalcDetailPackets({L}, Currency, true);
}

// The penalty calculation of one invoice (exactly one of the two keys) at a moment (the
// conditions of that moment, to the second; Null: all of them).
Variant ReadPenaltyDetail(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerParam* Customer = DocumentsParam(Params, "CustomerInvoice");
  const TAppServerParam* Supplier = DocumentsParam(Params, "SupplierInvoice");
  if (Customer && Supplier) throw Exception("Укажите счет покупателя или счет поставщика");
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // The detail rows by day of one condition, found by the Id of the master row in hand. It runs
  // its own query for each row, while the lock taken above is still held.
  auto Nested = [&Db](const TAppServerField&, const TAppServerResultSet& Master, size_t Row) {
    return Db.Query("SELECT Id, PenaltyScheduleId, DateDay, Value, InvoiceValue, Rate, NumberPosition "
                    "FROM vko_penaltycalcdetail WHERE PenaltyScheduleId = :id ORDER BY DateDay, NumberPosition, Id",
                    {{"id", DocumentsValue(Master, Row, "Id")}});
  };
  // Shared by the empty answer and the real one, so both have the same columns.
  const std::string Columns =
      "SELECT Id, AvoidanceDateTime, PenaltySum, CurrencyId, InvoiceValue, InvoiceCurrencyId, Rate, BeforeVisitPeriod, AfterOrderPeriod, "
      "OrderAmount, ServiceTypeId, Refundable, PercentValue, AbsoluteValue, OrderNumber, CustomOrderId, OrderClsid, "
      "CustomOrderServiceTypeId FROM vko_penaltyconditiondetail WHERE ";
  // No invoice asked for: no conditions.
  if (!Customer && !Supplier)
    return WriteProviderPacket(FieldsOf(protDocuments::vko_PenaltyCondition_GetDetail.Rows), "vko_penaltyconditiondetail",
                               Db.Query(Columns + "0 = 1"), Nested);
  // The two kinds of invoice live in separate tables, but either leads to an order book, and the
  // right to read is decided by that book.
  auto Book = Customer ? Db.Query("SELECT OrderBookId FROM vko_basedocument WHERE Id = :id", {{"id", Customer->Value}})
                       : Db.Query("SELECT OrderBookId FROM vko_supplierinvoice WHERE Id = :id", {{"id", Supplier->Value}});
  if (Book.Rows.empty()) throw Exception("Счет не найден");
  if (Session) CheckOrderBookAccess(Db, *Session, Book.Rows[0][0], true);
  std::vector<TAppServerParam> Bound = {{"invoice", (Customer ? Customer : Supplier)->Value}};
  std::string Where = Customer ? "CustomerInvoiceId = :invoice" : "SupplierInvoiceId = :invoice";
  if (const TAppServerParam* Moment = DocumentsParam(Params, "AvoidanceDateTime")) {
    // Moments are fractions of a day, so an exact comparison could miss on rounding. Half a second
    // either way is allowed: 12:00:00.3 matches 12:00:00, while 12:00:01 does not.
    Where += " AND ABS(AvoidanceDateTime - :moment) < 0.5 / 86400";
    Bound.push_back({"moment", Variant(Moment->Value.AsDouble())});
  }
  const TAppServerResultSet Rows = Db.Query(Columns + Where + " ORDER BY AvoidanceDateTime, OrderNumber, Id", Bound);
  return WriteProviderPacket(FieldsOf(protDocuments::vko_PenaltyCondition_GetDetail.Rows), "vko_penaltyconditiondetail", Rows, Nested);
}

// The supplier's pay schedule of a supplier invoice of a book the session may read.
Variant ReadSupplierPaySchedule(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerParam* Invoice = DocumentsParam(Params, "SupplierInvoice");
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // No invoice asked for: no schedule.
  if (Invoice) {
    auto Book = Db.Query("SELECT OrderBookId FROM vko_supplierinvoice WHERE Id = :id", {{"id", Invoice->Value}});
    if (Book.Rows.empty()) throw Exception("Счет поставщика не найден");
    if (Session) CheckOrderBookAccess(Db, *Session, Book.Rows[0][0], true);
  }
  // Without an invoice the id is Null, which equals nothing in SQL, so the query gives the right
  // columns and no rows.
  const TAppServerResultSet Rows = Db.Query(
      "SELECT PaymentDate, PaymentPercent, Amount FROM vko_supplierpayschedule WHERE SupplierInvoiceId = :id ORDER BY PaymentDate, Id",
      {{"id", Invoice ? Invoice->Value : Variant::Null()}});
  return WriteProviderPacket(FieldsOf(protDocuments::vko_SupplierPaySchedule_GetDetail.Rows), "vko_supplierpayschedule", Rows);
}

// A book's annulled supplier invoices with their items (mode 1; other modes answer none).
Variant ReadAvoidedSupplierInvoices(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerParam* Book = DocumentsParam(Params, "OrderBookId");
  const TAppServerParam* Mode = DocumentsParam(Params, "DocumentStatusLoadMode");
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Without a book there is nothing to check, and the query below then compares with Null and
  // finds no rows.
  if (Session && Book) CheckOrderBookAccess(Db, *Session, Book->Value, true);
  // The mode is tested inside the query, so another mode, or none given, yields an empty packet
  // with the usual columns instead of an error.
  const TAppServerResultSet Rows = Db.Query(
      "SELECT Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, Total, PayAmount, CurrencyId, DocDate, AbodeOrderId, TranspOrderId, "
      "TransferOrderId, ServiceOrderId, CustomOrderId FROM vko_supplierinvoice WHERE OrderBookId = :book AND DocumentStatus = 6 AND "
      ":mode = 1 ORDER BY DocNumber, Id",
      {{"book", Book ? Book->Value : Variant::Null()}, {"mode", Mode ? Mode->Value : Variant::Null()}});
  return WriteProviderPacket(FieldsOf(protDocuments::vko_SupplierInvoce_OrderBook_Load.Rows), "vko_supplierinvoice", Rows,
                             [&Db](const TAppServerField&, const TAppServerResultSet& Master, size_t Row) {
                               // The items of one invoice, read when the writer comes to that
                               // invoice's row.
                               return Db.Query("SELECT Id, SupplierInvoiceId, NumberPosition, Quantity, Initial, Accrued, CurrencyId, "
                                               "OrderTouristRef, RoomPlacingName_multilanguage FROM vko_supplierinvoiceitem "
                                               "WHERE SupplierInvoiceId = :id ORDER BY NumberPosition, Id",
                                               {{"id", DocumentsValue(Master, Row, "Id")}});
                             });
}

}  // namespace

// These providers get a Read function and no Apply here. They are complete before the insert,
// which stores copies; a later change to the local variables would not reach the domain.
void AddDocumentsCalcDetails(TAppServerDomain& Documents) {
  TAppServerProvider Penalty = DeclaredProvider(protDocuments::vko_PenaltyCondition_GetDetail, "");
  Penalty.Read = ReadPenaltyDetail;
  TAppServerProvider Schedule = DeclaredProvider(protDocuments::vko_SupplierPaySchedule_GetDetail, "");
  Schedule.Read = ReadSupplierPaySchedule;
  TAppServerProvider Avoided = DeclaredProvider(protDocuments::vko_SupplierInvoce_OrderBook_Load, "");
  Avoided.Read = ReadAvoidedSupplierInvoices;
  Documents.Providers.insert(Documents.Providers.end(), {Penalty, Schedule, Avoided});
}

Variant InvoiceCalcDetailAnswer(TAppServerDatabase& Db, const TAppServerSession* Session, int32_t DispID, const Variant& Names,
                                const Variant& Values) {
  // Any number other than the supplier call's is treated as the customer calculation, so a caller
  // must pass one of the two.
  if (DispID == protDocuments::SupplierInvoiceCalcDetail.DispID) return SupplierInvoiceCalcDetail(Db, Session, Names, Values);
  return CustomerInvoiceCalcDetail(Db, Session, Names, Values);
}

void RegisterDocumentsCalcDetailCalls(TAppServerCalls& Calls) {
  for (const TprotCall* Call : {&protDocuments::InvoiceCalcDetail, &protDocuments::SupplierInvoiceCalcDetail})
    Calls.Register(*Call, [](TAppServerCall& C) {
      // One handler serves both calls and tells them apart by the DispID. Arguments 1 and 2 are
      // the names and values, the packets go back through argument 3, and the call's own result
      // stays empty.
      C.Args[3] = InvoiceCalcDetailAnswer(C.Server.Database(), C.Session.get(), C.DispID, C.Args[1], C.Args[2]);
      return Variant();
    });
}
