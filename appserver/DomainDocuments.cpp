// Invoices and their money on the stand-in: the invoice columns the order book's documents carry
// (seller, buyer, currency, schemes, payment summary), payments with their systems, locks and
// transfers, pay schedules, annulment conditions and the wallets (schema and demo data in
// sql/documents*.sql); the documents register (a changed status, pay date, posting scheme or
// remark is written into the book's history in the same transaction), the indebtedness report,
// the wallet's invoices paid in one save under the books' locks, the customer payments, and the
// actual-payment date of an agency (call 330).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "AppServerSql.h"
#include "appserver/DomainDocuments.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookAccess.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// Serves invoices, payments and wallets to the client as data packets and writes the client's
// deltas back. Readers turn request parameters into bound SQL conditions, add the session's own
// limits, and hand the rows with a callback for nested rows to the packet writer while the
// database lock is held. Savers walk the delta, check rights and book access, and write in one
// transaction. When payments changed, the invoice's paid sum, pay date and status are computed
// again from them, and the book's status follows. AddDocumentsDomain ties the handlers to the
// catalog.
Variant DocumentInt(int64_t V) { return Variant(static_cast<long long>(V)); }

// A multi-language value from a delta in the readable form the tables keep ("RUS=...|EN=..."),
// null for none.
Variant ReadableText(const Variant& V) {
  // No value and a value whose readable text is empty both become null, so the column has one form
  // for "no text".
  if (VarIsEmptyValue(V)) return Variant::Null();
  const std::string Text = MLTextToReadable(V);
  return Text.empty() ? Variant::Null() : Variant(Text);
}


// A list of document numbers: 32-bit integers packed in bytes, or a text of numbers and ranges
// ("1601-1605, 1609"). At most a thousand numbers: no request of the client's lists more.
std::vector<int32_t> NumberList(const Variant& V) {
  std::vector<int32_t> Out;
  if (VarIsByteArray(V)) {
    // Each number takes four bytes, so a length such as 10 is refused instead of losing its last
    // two bytes.
    if (VarByteArrayBytes(V).size() % 4 != 0) throw Exception("Неверный список номеров");
    VarByteArrayToIntegerArray(V, Out);
  } else {
    // The list starts with one empty part so that back() is valid from the first character. Empty
    // parts are skipped further down: "5,,7;" gives 5 and 7.
    std::vector<std::string> Parts(1);
    for (char Ch : VarToStr(V)) {
      if (Ch == ',' || Ch == ';')
        Parts.emplace_back();
      else
        Parts.back() += Ch;
    }
    for (const std::string& Part : Parts) {
      const std::string T = Trim(Part);
      if (T.empty()) continue;
      // The search starts at the second character, so a leading minus belongs to the number.
      // "1601-1605" splits at index 4 into 1601 and 1605; "-5-3" splits at index 2 into -5 and 3.
      // Without a dash the result is npos, and substr(0, npos) below takes the whole part.
      const size_t Dash = T.find('-', 1);
      int32_t A = 0, B = 0;
      if (!TryStrToInt(Trim(T.substr(0, Dash)), A) ||
          (Dash != std::string::npos && !TryStrToInt(Trim(T.substr(Dash + 1)), B)))
        throw Exception("Неверный список номеров");
      if (Dash == std::string::npos) B = A;
      // Refuses a reversed range such as 9-3, and one such as 1-50000 before the loop fills the
      // list with it. A span of exactly 1000 passes here: 1-1001 yields 1001 numbers and is
      // refused by the total check after the loop.
      if (B < A || B - A > 1000) throw Exception("Неверный список номеров");
      for (int32_t N = A; N <= B; ++N) Out.push_back(N);
    }
  }
  // Counts the parts together and covers the packed form too: "1-600, 601-1200" passes range by
  // range but gives 1200 numbers and is refused.
  if (Out.size() > 1000) throw Exception("Неверный список номеров");
  return Out;
}

// Builds the inside of an IN (...) and binds each value under a name made of the prefix and the
// current size of Bound, so two lists in one statement do not collide. With two parameters already
// bound, prefix "dn" and the values 7 and 9 give ":dn2, :dn3". An empty list gives NULL, which IN
// matches with no row. The text is valid only together with the Bound it was given.
std::string InList(const std::string& Prefix, const std::vector<int32_t>& Values, std::vector<TAppServerParam>& Bound) {
  std::string In;
  for (int32_t V : Values) {
    const std::string Name = Prefix + std::to_string(Bound.size());
    In += (In.empty() ? ":" : ", :") + Name;
    Bound.push_back({Name, Variant(V)});
  }
  return In.empty() ? "NULL" : In;
}

const TprotDataSet& Rows(const TprotProvider& P) { return P.Rows; }

// Invoices with their book: every statement of the register, the wallet and the report reads them so.
const std::string InvoicesOfBooks = " FROM vko_basedocument d JOIN vko_orderbook b ON b.Id = d.OrderBookId ";

// A save's statements in one transaction that raises the data version; all or nothing.
template <class TWork>
void InSaveTransaction(TAppServerDatabase& Db, TWork&& Work) {
  // The caller must already hold the database lock, as the three saves here do, because Begin, the
  // work and Commit have to run without another thread's statements in between.
  Db.Begin();
  try {
    Work();
    // Raised inside the transaction, so a save that is rolled back leaves the version as it was.
    // It is raised even when the work found nothing to write.
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
    Db.Commit();
  } catch (...) {
    // The rollback comes first and the same exception then goes on to the caller, so a refused row
    // undoes the rows written before it in the same save.
    Db.Rollback();
    throw;
  }
}

// A changed row of a delta comes as its original and its change: steps onto the change and
// answers true; false (staying on the original) when the next row is no change of it.
bool StepToChange(TpulCustomClientDataSet& Delta);

// The nested rows of the register and the wallet packets: lines with their parts and what they
// sold, payments, the book's own services.
// Invoice lines chosen by a condition on the line table.
// Sold adds what each line sold (its description's inputs).
TAppServerResultSet LineRows(TAppServerDatabase& Db, const std::string& Where, const std::vector<TAppServerParam>& Params,
                             bool Sold = false) {
  // Where goes into the statement as text, so it must be a fixed condition that names its values
  // as parameters; the values themselves travel in Params. The sort ends with Id, which keeps
  // lines of equal type and position in a stable order.
  std::string Columns =
      "SELECT Id, BaseDocumentId, BaseDocumentItemId, OrderNumber, OrderType, NumberPosition, CustomOrderId, OrderClsid, "
      "OrderTouristRef, OrderData, IsPenalty, TransactionScheme, TaxSchemeId, Quantity, Cost, Worth, Discount, Commission, "
      "TaxRate, TaxSum, Total, BackPaySum, OnArrivalTotal AS OnArrivalPayment, OnArrivalCurrencyId";
  if (Sold)
    Columns += ", BeginDate, EndDate, OrderEndDate, OrderAmount, HotelId, HotelRoomCategoryId, RoomPlacingId, "
               "RoomPlacingName_multilanguage, IsAdditional, AbodePacketId, IsAvoidPacket, TouristTypeId, ServiceId, "
               "NonStandardServiceId, ServiceTypeId, ServiceSetId, CarrierId, TripId, BackTripId, DeparturePointId, ArrivalPointId, "
               "TransportClassId, IsRoundTrip, TransferId, DepartureTransferZoneId, ArrivalTransferZoneId, DeparturePortId, "
               "ArrivalPortId, DepartureHotelId, ArrivalHotelId, DepartHotelName_multilanguage, ArrivalHotelName_multilanguage";
  Columns += " FROM vko_basedocumentitem WHERE ";
  Columns += Where;
  Columns += " ORDER BY OrderType, NumberPosition, Id";
  return Db.Query(Columns, Params);
}
// Gives the lines of an invoice as one flat list, whether or not they hang under another line. The
// sub-agency packets split the same table by BaseDocumentItemId instead.
TAppServerResultSet ItemRows(TAppServerDatabase& Db, const Variant& DocumentId) {
  return LineRows(Db, "BaseDocumentId = :id", {{"id", DocumentId}}, true);
}
// The services of a book that are not in the reference book (invoice lines name them by key).
TAppServerResultSet OwnServiceRows(TAppServerDatabase& Db, const Variant& BookId) {
  return Db.Query("SELECT Id, ServiceTypeId, ServiceMethod, IsIndividual, Name_multilanguage FROM vko_nonstandardservice "
                  "WHERE OrderBookId = :book ORDER BY Id",
                  {{"book", BookId}});
}
TAppServerResultSet ItemExtRows(TAppServerDatabase& Db, const Variant& ItemId) {
  return Db.Query("SELECT Id, BaseDocumentItemId, ExtType, TaxId, PercentValue, Value, Worth, CurrencyId "
                  "FROM vkc_basedocumentitemext WHERE BaseDocumentItemId = :id ORDER BY Id",
                  {{"id", ItemId}});
}
// A user's name or description by the GUID in that column of p, unless the payment keeps it.
std::string UserNameOf(const char* Kept, const char* GuidColumn, bool Description) {
  // Builds one column of the PaymentRows statement and relies on its alias p. For
  // "agName_multilanguage" and "AvoiderGuid" the result is COALESCE(p.agName_multilanguage,
  // (SELECT u.name ... WHERE u.guid = p.AvoiderGuid)) AS agName_multilanguage, so the name stored
  // with the payment wins over the account's present one. An unknown GUID gives null. Both names
  // are joined in as text and must be literals.
  const std::string Guid = std::string("p.") + GuidColumn;
  return std::string("COALESCE(p.") + Kept + ", " +
         (Description ? "(SELECT c.description_multilanguage FROM as_user u JOIN as_user_card c ON c.userid = u.id WHERE u.guid = " + Guid + ")"
                      : "(SELECT u.name FROM as_user u WHERE u.guid = " + Guid + ")") +
         ") AS " + Kept;
}
// Cancelled payments are listed too, with who cancelled them and when. RecomputeInvoice leaves
// them out, so the sum of these rows can differ from the invoice's paid amount.
TAppServerResultSet PaymentRows(TAppServerDatabase& Db, const Variant& DocumentId) {
  return Db.Query(
      "SELECT p.Id, p.BaseDocumentId, p.PaymentSystemGuid, p.PayDocument, p.PayDate, p.PayAmount, p.CommissionSum, "
      "p.CreationTime, p.CreatorGuid, p.CreatorEmployeeId, " +
          UserNameOf("cgName_multilanguage", "CreatorGuid", false) + ", " +
          UserNameOf("cgDescription_multilanguage", "CreatorGuid", true) +
          ", p.AvoidanceDateTime, p.AvoiderGuid, p.AvoiderEmployeeId, " + UserNameOf("agName_multilanguage", "AvoiderGuid", false) +
          ", " + UserNameOf("agDescription_multilanguage", "AvoiderGuid", true) +
          ", p.Fixed, p.Locked, p.IsTransferred, p.IsTransfer, p.TransferBaseDocumentId, p.TransferPaymentId, "
          "p.TransferDocumentStatus, p.TransferOrderbookId, p.WalletId, p.Comment_multilanguage "
          "FROM vkc_payment p WHERE p.BaseDocumentId = :id ORDER BY p.PayDate, p.Id",
      {{"id", DocumentId}});
}

Variant ValueOf(const TAppServerResultSet& Rows, size_t Row, const char* Column) { return DocumentsValue(Rows, Row, Column); }

// OwnAgency: an agency session's agency, which sees only its own books' invoices of a wallet that
// its network shares (0: every invoice).
TAppServerNestedRows InvoiceNested(TAppServerDatabase& Db, int64_t OwnAgency = 0) {
  // The nested field's name picks the query and the master row gives its key. Master is whichever
  // level holds the field, so "Id" is a wallet for vkc_BaseDocument, an invoice for its lines and
  // payments, and a line for the line's parts. The callback keeps a reference to Db and runs
  // statements, so it may be used only while the caller's lock is held.
  return [&Db, OwnAgency](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
    if (AnsiSameText(Field.Name, "vko_BaseDocumentItem")) return ItemRows(Db, ValueOf(Master, Row, "Id"));
    if (AnsiSameText(Field.Name, "vkc_BaseDocumentItemExt")) return ItemExtRows(Db, ValueOf(Master, Row, "Id"));
    if (AnsiSameText(Field.Name, "vkc_Payment")) return PaymentRows(Db, ValueOf(Master, Row, "Id"));
    if (AnsiSameText(Field.Name, "vko_NonstandardService")) return OwnServiceRows(Db, ValueOf(Master, Row, "OrderBookId"));
    // One statement serves both kinds of session: with own = 0 the first half of the OR accepts
    // each invoice of the wallet, with own = 12 only invoices from books of agency 12 remain. The
    // invoice's book, id and status are repeated under the Transfer names.
    if (AnsiSameText(Field.Name, "vkc_BaseDocument")) {
      // The wallet's invoices: customer invoices of the books paid from it, not annulled.
      return Db.Query(
          "SELECT d.Id, b.WalletId, d.DocNumber, d.DocDate, b.DocNumber AS OrderBookNumber, d.OrderBookId, d.DocumentStatus, d.Total, "
          "d.PrepayValue, d.PayDate, d.PayDocument, d.OrderBookId AS TransferOrderbookId, d.Id AS TransferBaseDocumentId, "
          "d.DocumentStatus AS TransferDocumentStatus" + InvoicesOfBooks +
          "WHERE b.WalletId = :wallet AND d.DocumentType = 1 AND d.DocumentStatus NOT IN (1, 6) AND (:own = 0 OR "
          "b.TouragencyId = :own) ORDER BY d.DocNumber, d.Id",
          {{"wallet", ValueOf(Master, Row, "Id")}, {"own", Variant(static_cast<long long>(OwnAgency))}});
    }
    return TAppServerResultSet{};
  };
}

// ---- the register ------------------------------------------------------------------------------------------

// The conditions both invoice lists share, bound by name; Where starts with the list's own.
struct TInvoiceFilter {
  // Must hold a condition before And is first called, because And puts " AND " in front of what it
  // adds.
  std::string Where;
  std::vector<TAppServerParam> Bound;
  int32_t Limit = 100;
  void And(const std::string& C) { Where += " AND " + C; }
  // Stores the value and returns its placeholder, so text and value are added in one step. A name
  // should be bound once per statement; lists get their distinct names from InList.
  std::string Bind(const char* Name, const Variant& V) {
    Bound.push_back({Name, V});
    return std::string(":") + Name;
  }
};

// Turns the request into conditions, skipping a parameter that is absent, null or empty. The
// caller's own condition on the document type comes first, so later ones can only narrow it. The
// status mask is tested by shifting: 36 is 4 + 32, so (36 >> 2) & 1 and (36 >> 5) & 1 are 1 and
// invoices of status 2 and 5 pass, while (36 >> 3) & 1 is 0 and status 3 does not.
TInvoiceFilter InvoiceFilter(const std::string& Own, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  TInvoiceFilter F;
  F.Where = Own;
  if (const auto* P = DocumentsParam(Params, "Id")) F.And("d.Id = " + F.Bind("id", P->Value));
  // Annulled invoices are hidden unless IncludeAvoided is given and true. A status mask with bit 6
  // set does not bring them back by itself, as the conditions are joined by AND.
  if (const auto* P = DocumentsParam(Params, "IncludeAvoided"); !P || !P->Value.AsBoolean()) F.And("d.DocumentStatus <> 6");
  if (const auto* P = DocumentsParam(Params, "DocNumbers")) F.And("d.DocNumber IN (" + InList("dn", NumberList(P->Value), F.Bound) + ")");
  if (const auto* P = DocumentsParam(Params, "OrderBookDocNumbers"))
    F.And("b.DocNumber IN (" + InList("bn", NumberList(P->Value), F.Bound) + ")");
  // A date is a day number with the time as its fraction. The lower bound is cut to the start of
  // the day, and the upper one becomes "before the next day": an end of 45000.75 gives DocDate <
  // 45001, so an invoice made late on the last day is still found.
  if (const auto* P = DocumentsParam(Params, "DocDateBegin")) F.And("d.DocDate >= " + F.Bind("DocDateBegin", Variant(std::floor(P->Value.AsDouble()))));
  if (const auto* P = DocumentsParam(Params, "DocDateEnd")) F.And("d.DocDate < " + F.Bind("DocDateEnd", Variant(std::floor(P->Value.AsDouble()) + 1)));
  if (const auto* P = DocumentsParam(Params, "TouragencyId")) F.And("b.TouragencyId = " + F.Bind("agency", P->Value));
  if (const auto* P = DocumentsParam(Params, "DirectionId")) F.And("b.DirectionId = " + F.Bind("direction", P->Value));
  // The statuses chosen: a mask with the bit of each status.
  if (const auto* P = DocumentsParam(Params, "DocumentStatus"); P && P->Value.AsInteger() != 0)
    F.And("((" + F.Bind("statuses", P->Value) + " >> d.DocumentStatus) & 1) = 1");
  if (const auto* P = DocumentsParam(Params, "Comment"))
    F.And("d.comment_multilanguage LIKE " + F.Bind("comment", Variant("%" + VarToStr(P->Value) + "%")));
  // OrderBookListCondition may add parameters of its own to the same Bound, so its text belongs to
  // this filter only. An empty answer means no further limit, and a call without a session gets
  // none.
  if (Session)
    if (const std::string Mine = OrderBookListCondition(*Session, F.Bound); !Mine.empty()) F.And(Mine);
  // The limit is written into the statement as a number, so it is forced into 1 to 10000 here: 0
  // becomes 1 and 50000 becomes 10000. Without the parameter it stays 100.
  if (const auto* P = DocumentsParam(Params, "RowCount")) F.Limit = std::clamp<int32_t>(P->Value.AsInteger(), 1, 10000);
  return F;
}

Variant ReadRegister(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  TInvoiceFilter F = InvoiceFilter("d.DocumentType IN (1, 3)", Params);
  // From and Till serve twice, as the names of the request's parameters and as the names the
  // values are bound under. Column is joined into the SQL and comes from the literals in the loop.
  struct TRange {
    const char* From;
    const char* Till;
    const char* Column;
  };
  for (const TRange& R : {TRange{"PayDateBegin", "PayDateEnd", "d.PayDate"}, TRange{"OrderBookBeginDateBegin", "OrderBookBeginDateEnd", "b.BeginDate"}}) {
    if (const auto* P = DocumentsParam(Params, R.From)) F.And(std::string(R.Column) + " >= " + F.Bind(R.From, Variant(std::floor(P->Value.AsDouble()))));
    if (const auto* P = DocumentsParam(Params, R.Till)) F.And(std::string(R.Column) + " < " + F.Bind(R.Till, Variant(std::floor(P->Value.AsDouble()) + 1)));
  }
  // The names are at once the request's parameters and columns of the invoice table, so a name
  // added here must exist as a column of vko_basedocument.
  for (const char* Column : {"OrgId", "JuridicalPersonId", "PartnerId", "PartnerJuridicalPersonId", "PaymentsControlScheme"})
    if (const auto* P = DocumentsParam(Params, Column)) F.And(std::string("d.") + Column + " = " + F.Bind(Column, P->Value));
  // The paid share in percent: a total of 1000 with 250 paid gives 25. The 100.0 keeps the
  // division in real numbers, and the test for a zero total keeps such invoices out of any search
  // by share.
  if (const auto* P = DocumentsParam(Params, "PayRateFor"))
    F.And("d.Total <> 0 AND d.PrepayValue * 100.0 / d.Total >= " + F.Bind("ratefor", P->Value));
  if (const auto* P = DocumentsParam(Params, "PayRateTo")) F.And("d.Total <> 0 AND d.PrepayValue * 100.0 / d.Total <= " + F.Bind("rateto", P->Value));
  if (const auto* P = DocumentsParam(Params, "PayDocument")) F.And("d.PayDocument LIKE " + F.Bind("paydoc", Variant("%" + VarToStr(P->Value) + "%")));
  auto& Db = Server.Database();
  // Held until the packet is complete, since the nested callback sends further queries for the
  // lines and payments of the invoices read below.
  std::lock_guard Guard(Db.Lock());
  const TAppServerResultSet Invoices = Db.Query(
      "SELECT d.Id AS ID, d.DocNumber, d.DocDate, d.OrderBookId, b.DocNumber AS OrderBookDocNumber, d.CurrencyId, d.OrgId, "
      "d.OrgRequisitesId, d.JuridicalPersonId, d.PartnerId, d.PartnerJuridicalPersonId, d.PersonId, b.CorporativeClientId, "
      "b.WalletId, d.DocumentStatus, d.DocumentType, d.TransactionScheme, d.PaymentsControlScheme, d.Total, d.PrepayValue, "
      "d.PayDate, d.PayDocument, d.comment_multilanguage AS Comment_multilanguage" + InvoicesOfBooks + "WHERE " +
          F.Where + " ORDER BY d.DocNumber, d.Id LIMIT " + std::to_string(F.Limit),
      F.Bound);
  return WriteProviderPacket(FieldsOf(Rows(protDocuments::vko_BaseDocument_View)), "vko_basedocument", Invoices, InvoiceNested(Db));
}

// ---- the sub-agency invoices ------------------------------------------------------------------------------

// An invoice's order lines (no BaseDocumentItemId), each with its parts and its service lines:
// those of the same invoice, order number and penalty mark; and its book's own services.
TAppServerNestedRows SubInvoiceNested(TAppServerDatabase& Db) {
  return [&Db](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
    // Columns are looked up without regard to case, so "Id" also finds the "ID" of the invoice
    // query. Depending on the level this is an invoice or a line; it serves the branches for the
    // line parts.
    const Variant Id = ValueOf(Master, Row, "Id");
    if (AnsiSameText(Field.Name, "vko_BaseDocumentItemGroup"))
      return LineRows(Db, "BaseDocumentId = :id AND BaseDocumentItemId IS NULL", {{"id", ValueOf(Master, Row, "ID")}});
    if (AnsiSameText(Field.Name, "vko_BaseDocumentItemExtGroup") || AnsiSameText(Field.Name, "vko_BaseDocumentItemExt"))
      return ItemExtRows(Db, Id);
    // Finds the service lines belonging to one order line. IS matches null with null, so an order
    // line without a number finds the service lines without one, where = would find none. The
    // penalty mark is brought to 0 or 1 on both sides: order number 3 with a null mark takes the
    // lines of number 3 whose mark is 0 or null.
    if (AnsiSameText(Field.Name, "vko_BaseDocumentItem"))
      return LineRows(Db,
                      "BaseDocumentId = :doc AND BaseDocumentItemId IS NOT NULL AND OrderNumber IS :number AND "
                      "COALESCE(IsPenalty, 0) = COALESCE(:penalty, 0)",
                      {{"doc", ValueOf(Master, Row, "BaseDocumentId")},
                       {"number", ValueOf(Master, Row, "OrderNumber")},
                       {"penalty", Variant(VarToBoolOrFalse(ValueOf(Master, Row, "IsPenalty")) ? 1 : 0)}},
                      true);
    // The book's own services, which the lines' descriptions name.
    if (AnsiSameText(Field.Name, "vko_NonstandardService")) return OwnServiceRows(Db, ValueOf(Master, Row, "OrderBookId"));
    return TAppServerResultSet{};
  };
}

Variant ReadSubCustomerInvoices(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  TInvoiceFilter F = InvoiceFilter("d.DocumentType = 2", Params);
  // In an invoice of type 2 the partner is the sub-agency, so this filter tests PartnerId, while
  // TouragencyId in the shared filter tests the agency of the book.
  if (const auto* P = DocumentsParam(Params, "SubagencyId")) F.And("d.PartnerId = " + F.Bind("subagency", P->Value));
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // The rows are sorted by sub-agency before the limit cuts them, so a full answer lacks the
  // sub-agencies with the highest ids, not the highest invoice numbers overall.
  const TAppServerResultSet Invoices = Db.Query(
      "SELECT d.Id AS ID, d.PartnerId, d.DocNumber, d.DocDate, d.OrderBookId, b.DocNumber AS OrderBookNumber, d.CurrencyId, "
      "d.PartnerJuridicalPersonId, d.DocumentStatus, d.DocumentType, d.Total, d.OrgRequisitesId, "
      "d.comment_multilanguage AS Comment_multilanguage" + InvoicesOfBooks + "WHERE " + F.Where +
          " ORDER BY d.PartnerId, d.DocNumber, d.Id LIMIT " + std::to_string(F.Limit),
      F.Bound);
  return WriteProviderPacket(FieldsOf(Rows(protDocuments::vko_SubCustomerInvoice_View)), "vko_basedocument", Invoices,
                             SubInvoiceNested(Db));
}

bool StepToChange(TpulCustomClientDataSet& Delta) {
  // After true the fields read are those of the change, so keys must be taken from the original
  // row beforehand. The caller's own Next then leaves the pair. After false the cursor is back on
  // the original, also at the end of the data, so the same Next reaches the following row without
  // skipping one.
  Delta.Next();
  if (!Delta.Eof() && (DeltaRowAttribute(Delta) & dsRecModified)) return true;
  Delta.Prior();
  return false;
}

// Gives the next free key of a table: 1 when it is empty, 42 when the highest Id is 41. Nothing is
// reserved, so the row must be inserted before the same table is asked again, and both steps must
// happen under the database lock. The table name becomes part of the SQL and has to be a literal.
Variant HistoryId(TAppServerDatabase& Db, const char* Table) {
  return DocumentInt(Db.Query(std::string("SELECT COALESCE(MAX(Id), 0) + 1 FROM ") + Table).Rows[0][0].AsInt64());
}

// One history record of a book with its numbered parameters.
void WriteHistory(TAppServerDatabase& Db, const Variant& BookId, int32_t Event, const TAppServerSession* Session,
                  const std::vector<std::string>& Params) {
  const Variant Id = HistoryId(Db, "vko_orderbookhistory");
  // Stays null for a call without a session and for an account that has no employee row; the event
  // is recorded in both cases.
  Variant Employee = Variant::Null();
  if (Session) {
    auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid", {{"guid", Variant(rotGuidToText(Session->UserGUID))}});
    if (!R.Rows.empty()) Employee = R.Rows[0][0];
  }
  Db.Execute("INSERT INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, CreatorEmployeeId, IsRead) "
             "VALUES (:id, :book, :event, :time, :employee, 0)",
             {{"id", Id}, {"book", BookId}, {"event", Variant(Event)}, {"time", Variant(NowUTC().Value)}, {"employee", Employee}});
  // The place in Params is the parameter's number, counted from 1, so the order at the call is
  // part of each event's meaning. For 3027 number 1 is the invoice, 2 the old status and 3 the new
  // one. The key is asked for inside the loop because each insert raises the highest Id.
  for (size_t I = 0; I < Params.size(); ++I)
    Db.Execute("INSERT INTO vko_orderbookhistoryparam (Id, OrderBookHistoryId, ParamNo, ParamValue) VALUES (:id, :h, :no, :value)",
               {{"id", HistoryId(Db, "vko_orderbookhistoryparam")}, {"h", Id}, {"no", Variant(int32_t(I + 1))},
                {"value", Variant(Params[I])}});
}

std::string DateParam(const Variant& V) {
  return VarIsEmptyValue(V) ? std::string("(Нет)") : FormatDateTime("dd.mm.yyyy", TDateTime(V.AsDouble()));
}

// The GUID arrives as text, so blanks around it and the case of its letters are ignored. A missing
// GUID is neither the wallet system nor the manual one.
bool IsWallet(const Variant& Guid) {
  return !VarIsEmptyValue(Guid) && AnsiSameText(Trim(VarToStr(Guid)), protDocuments::WalletPaymentSystemGuid);
}
bool IsManual(const Variant& Guid) {
  return !VarIsEmptyValue(Guid) && AnsiSameText(Trim(VarToStr(Guid)), protDocuments::ManualPaymentSystemGuid);
}
void RecomputeInvoice(TAppServerDatabase& Db, const Variant& InvoiceId);

// Rights bind sessions only: a call without a session is granted each object.
bool Granted(const TAppServerSession* Session, const char* Object) { return !Session || AppServerGranted(*Session, Object, 1); }

// Money between a wallet and an invoice: Spent leaves the wallet (a negative amount comes back);
// more than the wallet and its credit limit hold is refused. The movement is listed among the
// customer payments.
void MoveWalletMoney(TAppServerDatabase& Db, const Variant& WalletId, Currency Spent, const Variant& InvoiceId, const Variant& PaymentId,
                     const Variant& PayDate, const Variant& Employee) {
  // A null balance or limit counts as zero, so a wallet without a credit limit cannot be spent
  // below zero.
  auto W = Db.Query("SELECT COALESCE(WalletBalance, 0), COALESCE(CreditLimit, 0) FROM vko_democustomer WHERE Id = :id",
                    {{"id", WalletId}});
  if (W.Rows.empty()) throw Exception("Кошелек не найден");
  // With 100 in the wallet, a limit of 50 and 120 to spend, Left is -20 and -20 + 50 = 30 is
  // enough. With 160 to spend, Left is -60, the sum is -10 and the payment is refused. Only
  // spending is tested; money coming back is accepted even when the wallet is beyond its limit.
  const Currency Left = VarToCurrOrZero(W.Rows[0][0]) - Spent;
  if (Spent > Currency() && Left + VarToCurrOrZero(W.Rows[0][1]) < Currency())
    throw Exception("В кошельке нет достаточной суммы.");
  Db.Execute("UPDATE vko_democustomer SET WalletBalance = :left WHERE Id = :id", {{"left", Variant(Left)}, {"id", WalletId}});
  auto Number = Db.Query("SELECT DocNumber FROM vko_basedocument WHERE Id = :id", {{"id", InvoiceId}});
  // The key is fixed before either write, so the payment and the movement can name each other.
  const Variant Movement = HistoryId(Db, "vkc_customerpayment");
  // The invoice's payment names the wallet's movement it came from.
  Db.Execute("UPDATE vkc_payment SET TransferPaymentId = :movement WHERE Id = :payment", {{"movement", Movement}, {"payment", PaymentId}});
  // The movement is written from the wallet's side, with the sign turned: paying 120 is listed as
  // -120, a cancelled payment of 120 as +120. Without a date given, as on a cancellation, it is
  // dated with the present time.
  Db.Execute("INSERT INTO vkc_customerpayment (Id, WalletId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime, "
             "CreatorEmployeeId, BaseDocumentId, PaymentId) VALUES (:id, :wallet, :system, :paydoc, :date, :amount, :created, "
             ":employee, :doc, :payment)",
             {{"id", Movement},
              {"wallet", WalletId},
              {"system", Variant(std::string(protDocuments::WalletPaymentSystemGuid))},
              {"paydoc", Variant("Счет " + (Number.Rows.empty() ? std::string() : VarToStr(Number.Rows[0][0])))},
              {"date", VarIsEmptyValue(PayDate) ? Variant(NowUTC().Value) : PayDate},
              {"amount", Variant(-Spent)},
              {"created", Variant(NowUTC().Value)},
              {"employee", Employee},
              {"doc", InvoiceId},
              {"payment", PaymentId}});
}

// The payments of one invoice that a register save carries (its nested vkc_Payment): new manual
// payments for who may change payments by hand, new wallet payments for who may pay from the
// wallet (the money leaves the book's wallet), cancellations, fixed and locked marks for who holds
// those rights (a changed lock goes into the book's history, event 3350), remarks. A saved
// payment is never deleted nor its amount changed. A changed invoice comes as its old and its new
// row: Seen takes each payment once. True when a payment changed.
bool ApplyInvoicePayments(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& InvoiceId, const Variant& Book,
                          const std::string& Number, TpulCustomClientDataSet& Delta, std::set<std::string>& Seen) {
  // A delta without the nested payments gives a null pointer here and counts as "nothing changed".
  auto* Field = dynamic_cast<TDataSetField*>(Delta.FindField("vkc_Payment"));
  if (!Field) return false;
  TpulClientDataSet Payments;
  Payments.SetDataSetField(Field);
  Payments.Open();
  bool Changed = false;
  // A new payment is told apart by its position in the nested rows. The old and the new row of an
  // invoice list it at the same place, so "new#0" is met twice and the second one is skipped.
  int Index = 0;
  Variant Employee = Variant::Null();
  if (Session) {
    auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid", {{"guid", Variant(rotGuidToText(Session->UserGUID))}});
    if (!R.Rows.empty()) Employee = R.Rows[0][0];
  }
  for (Payments.First(); !Payments.Eof(); Payments.Next(), ++Index) {
    const uint8_t Attr = DeltaRowAttribute(Payments);
    // Throwing here undoes the whole save through the caller's transaction, including payments and
    // invoices already handled.
    if (Attr & dsRecDeleted) throw Exception("Сохраненный платеж не удаляется");
    // A column missing from the delta and a null value look the same to the code below.
    auto Get = [&Payments](const char* F) {
      TField* Fld = Payments.FindField(F);
      return Fld && !Fld->IsNull() ? Fld->Value() : Variant::Null();
    };
    if (Attr & dsRecNew) {
      if (!Seen.insert("new#" + std::to_string(Index)).second) continue;
      const Variant System = Get("PaymentSystemGuid");
      if (VarIsEmptyValue(System) || VarIsEmptyValue(Get("PayDate")) || VarIsEmptyValue(Get("PayAmount")))
        throw Exception("Платеж без платежной системы, даты или суммы");
      const bool Wallet = IsWallet(System);
      if (!Wallet && !IsManual(System)) throw Exception("Неизвестная платежная система");
      // The right asked for depends on the payment system: one for paying from the wallet, another
      // for payments made by hand. The Fixed and Locked marks need rights of their own, except
      // that a wallet payment may arrive locked without the lock right.
      if (!Granted(Session, Wallet ? "asoClientPayment" : "asoBaseDocumentManuallyChangePayment")) throw Exception("as_AccessDenied");
      if (VarToBoolOrFalse(Get("Fixed")) && !Granted(Session, "asoPaymentFixed")) throw Exception("as_AccessDenied");
      if (VarToBoolOrFalse(Get("Locked")) && !Granted(Session, "asoPaymentLock") && !Wallet) throw Exception("as_AccessDenied");
      const Currency Amount = VarToCurrOrZero(Get("PayAmount"));
      // A commission is optional for a manual payment, but one that is given must be above zero.
      // It is not tested for a wallet payment.
      if (!Wallet && !VarIsEmptyValue(Get("CommissionSum")) && VarToCurrOrZero(Get("CommissionSum")) <= Currency())
        throw Exception("Значение должно быть больше нуля");
      // The wallet is the one of the invoice's book, not one named by the delta. A book without a
      // wallet cannot be paid this way.
      Variant WalletId = Variant::Null();
      if (Wallet) {
        auto W = Db.Query("SELECT WalletId FROM vko_orderbook WHERE Id = :book", {{"book", Book}});
        if (W.Rows.empty() || VarIsEmptyValue(W.Rows[0][0])) throw Exception("У заявки нет кошелька");
        WalletId = W.Rows[0][0];
      }
      const Variant Id = HistoryId(Db, "vkc_payment");
      // The creation time is the server's, and the creator is the session's user; the delta's
      // creator counts only without a session. A wallet payment is marked transferred in any case,
      // but IsTransfer only for an amount above zero.
      Db.Execute(
          "INSERT INTO vkc_payment (Id, BaseDocumentId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CommissionSum, CreationTime, "
          "CreatorGuid, CreatorEmployeeId, Fixed, Locked, IsTransferred, IsTransfer, WalletId, Comment_multilanguage) VALUES "
          "(:id, :doc, :system, :paydoc, :date, :amount, :commission, :created, :creator, :employee, :fixed, :locked, :transferred, "
          ":transfer, :wallet, :comment)",
          {{"id", Id},
           {"doc", InvoiceId},
           {"system", Variant(std::string(Wallet ? protDocuments::WalletPaymentSystemGuid : protDocuments::ManualPaymentSystemGuid))},
           {"paydoc", Wallet && VarIsEmptyValue(Get("PayDocument")) ? Variant(std::string("Кошелек")) : Get("PayDocument")},
           {"date", Get("PayDate")},
           {"amount", Variant(Amount)},
           {"commission", Get("CommissionSum")},
           {"created", Variant(NowUTC().Value)},
           {"creator", Session ? Variant(rotGuidToText(Session->UserGUID)) : Get("CreatorGuid")},
           {"employee", Employee},
           {"fixed", Variant(VarToBoolOrFalse(Get("Fixed")) ? 1 : 0)},
           {"locked", Variant(VarToBoolOrFalse(Get("Locked")) ? 1 : 0)},
           {"transferred", Variant(Wallet ? 1 : 0)},
           {"transfer", Variant(Wallet && Amount > Currency() ? 1 : 0)},
           {"wallet", WalletId},
           {"comment", ReadableText(Get("Comment_multilanguage"))}});
      // Follows the insert because MoveWalletMoney writes the movement's key into this payment's
      // row. If the wallet lacks the money, the exception takes the inserted payment back with it.
      if (Wallet) MoveWalletMoney(Db, WalletId, Amount, InvoiceId, Id, Get("PayDate"), Employee);
      Changed = true;
      continue;
    }
    // Read while the cursor is on the original row, before StepToChange moves it.
    const Variant PaymentId = Get("Id");
    if (!StepToChange(Payments)) continue;
    // The change is a row of its own, so it is counted too and Index remains the row's position.
    ++Index;
    if (!Seen.insert("changed:" + VarToStr(PaymentId)).second) continue;
    // The invoice is part of the condition, so the id of another invoice's payment is not found
    // and the save is refused.
    auto Stored = Db.Query("SELECT PaymentSystemGuid, PayAmount, AvoidanceDateTime, Fixed, Locked, PayDocument, PayDate, WalletId "
                           "FROM vkc_payment WHERE Id = :id AND BaseDocumentId = :doc",
                           {{"id", PaymentId}, {"doc", InvoiceId}});
    if (Stored.Rows.empty()) throw Exception("Платеж изменен или удален другим пользователем");
    const auto& S = Stored.Rows[0];
    // A field filled in the change row counts as an attempt to change it. These four make up what
    // was paid, so a correction is made by cancelling the payment and adding another.
    for (const char* Fixed : {"PayAmount", "PaymentSystemGuid", "PayDate", "PayDocument"})
      if (!DeltaFieldIsBlank(Payments, Fixed)) throw Exception("Сохраненный платеж не изменяется");
    const bool WasCancelled = !VarIsEmptyValue(S[2]);
    // Follows a change of the lock made below, so one row can unlock a payment and cancel it.
    // Fixed keeps the stored value for the cancellation test.
    bool Locked = VarToBoolOrFalse(S[4]);
    const bool Fixed = VarToBoolOrFalse(S[3]);
    if (!DeltaFieldIsBlank(Payments, "Fixed")) {
      const bool V = VarToBoolOrFalse(Get("Fixed"));
      // Sending the stored value again needs no right and writes nothing. Marks of a cancelled
      // payment cannot be changed, whatever rights the session holds.
      if (V != Fixed) {
        if (WasCancelled || !Granted(Session, "asoPaymentFixed")) throw Exception("as_AccessDenied");
        Db.Execute("UPDATE vkc_payment SET Fixed = :v WHERE Id = :id", {{"v", Variant(V ? 1 : 0)}, {"id", PaymentId}});
        Changed = true;
      }
    }
    if (!DeltaFieldIsBlank(Payments, "Locked")) {
      const bool V = VarToBoolOrFalse(Get("Locked"));
      if (V != Locked) {
        if (WasCancelled || !Granted(Session, "asoPaymentLock")) throw Exception("as_AccessDenied");
        Db.Execute("UPDATE vkc_payment SET Locked = :v WHERE Id = :id", {{"v", Variant(V ? 1 : 0)}, {"id", PaymentId}});
        // The parameters are, in order, the new lock state, the invoice number, the payment
        // document, its date and its amount. They come from the stored row, as the change row need
        // not carry them.
        WriteHistory(Db, Book, 3000 + 350, Session,
                     {V ? "True" : "False", Number, VarToStr(S[5]), DateParam(S[6]), CurrToStr(VarToCurrOrZero(S[1]))});
        Locked = V;
        Changed = true;
      }
    }
    // Any value in this field asks for a cancellation; the time stored is the server's, not the
    // one sent. A null is passed over, so a cancellation cannot be taken back this way.
    if (!DeltaFieldIsBlank(Payments, "AvoidanceDateTime") && !VarIsEmptyValue(Get("AvoidanceDateTime"))) {
      if (WasCancelled) throw Exception("Платеж уже отменен");
      if (Fixed || Locked) throw Exception("Фиксированный или заблокированный платеж не отменяется");
      // The right to change payments by hand allows cancelling both kinds; the right to pay from
      // the wallet allows cancelling wallet payments only. A cancelled wallet payment of 500 then
      // goes to MoveWalletMoney as -500, which raises the balance by 500.
      const bool Wallet = IsWallet(S[0]);
      if (!Granted(Session, "asoBaseDocumentManuallyChangePayment") && !(Wallet && Granted(Session, "asoClientPayment")))
        throw Exception("as_AccessDenied");
      Db.Execute("UPDATE vkc_payment SET AvoidanceDateTime = :t, AvoiderGuid = :g, AvoiderEmployeeId = :e WHERE Id = :id",
                 {{"t", Variant(NowUTC().Value)},
                  {"g", Session ? Variant(rotGuidToText(Session->UserGUID)) : Variant::Null()},
                  {"e", Employee},
                  {"id", PaymentId}});
      // A cancelled wallet payment gives its money back to the wallet.
      if (Wallet && !VarIsEmptyValue(S[7])) MoveWalletMoney(Db, S[7], -VarToCurrOrZero(S[1]), InvoiceId, PaymentId, Variant::Null(), Employee);
      Changed = true;
    }
    if (!DeltaFieldIsBlank(Payments, "Comment_multilanguage")) {
      Db.Execute("UPDATE vkc_payment SET Comment_multilanguage = :v WHERE Id = :id",
                 {{"v", ReadableText(Get("Comment_multilanguage"))}, {"id", PaymentId}});
      Changed = true;
    }
  }
  // The nested set is closed and detached before the caller moves the delta to another row, as the
  // field it reads through belongs to that delta.
  Payments.Close();
  Payments.SetDataSetField(nullptr);
  return Changed;
}

// An invoice as stored before a change of its row in a delta, read after the caller's rights and
// access to its book are checked.
struct TStoredInvoice {
  Variant Id;
  Variant Book;
  // Kept as text because it goes into history parameters, which are texts.
  std::string Number;
  int32_t Status = 0;
  Variant Comment;
};

// TypeCondition is one of this file's fixed conditions on DocumentType, never outside text.
TStoredInvoice ReadInvoiceForChange(TAppServerDatabase& Db, const TAppServerSession* Session, const TAppServerRight& Right,
                                    TpulCustomClientDataSet& Delta, const char* TypeCondition) {
  TStoredInvoice Invoice;
  // Must be read before the delta is stepped onto the change, so the call belongs at the start of
  // a row's handling.
  Invoice.Id = Delta.FieldByName("ID")->Value();
  // The type condition keeps the two lists apart: an invoice of type 2 sent to the register's save
  // is answered as not found, and the reverse holds as well.
  auto Old = Db.Query(std::string("SELECT OrderBookId, DocNumber, DocumentStatus, comment_multilanguage FROM vko_basedocument "
                                  "WHERE Id = :id AND ") + TypeCondition,
                      {{"id", Invoice.Id}});
  if (Old.Rows.empty()) throw Exception("Запись изменена или удалена другим пользователем");
  Invoice.Book = Old.Rows[0][0];
  Invoice.Number = VarToStr(Old.Rows[0][1]);
  Invoice.Status = VarToIntOrZero(Old.Rows[0][2]);
  Invoice.Comment = Old.Rows[0][3];
  CheckAppServerRight(Session, Right, Right.Modify);
  // The flag is false where the book is about to be changed; ReadAvoidedInvoices, which only
  // reads, passes true.
  if (Session) CheckOrderBookAccess(Db, *Session, Invoice.Book, false);
  return Invoice;
}

// A changed status of an invoice, written into its book's history (4022 for an annulment, else
// 3027 with the old and new status); an annulled invoice keeps its status. Allowed: the statuses
// the list may give (nullptr: any).
void ChangeInvoiceStatus(TAppServerDatabase& Db, const TAppServerSession* Session, TpulCustomClientDataSet& Delta,
                         const TStoredInvoice& Invoice, const std::set<int32_t>* Allowed) {
  const Variant& Id = Invoice.Id;
  const Variant& Book = Invoice.Book;
  const std::string& Number = Invoice.Number;
  const int32_t OldStatus = Invoice.Status;
  if (DeltaFieldIsBlank(Delta, "DocumentStatus")) return;
  const int32_t NewStatus = VarToIntOrZero(Delta.FieldByName("DocumentStatus")->Value());
  // Stands before the comparison, so for an annulled invoice even a repeated status 6 is refused.
  if (OldStatus == 6) throw Exception("Статус аннулированного счета не изменяется");
  // Stands before the test of the allowed statuses, so an invoice already at 9 may send 9 again
  // although the sub-agency list offers only 2, 3 and 5.
  if (NewStatus == OldStatus) return;
  if (Allowed && !Allowed->count(NewStatus)) throw Exception("Недопустимый статус счета");
  Db.Execute("UPDATE vko_basedocument SET DocumentStatus = :s WHERE Id = :id", {{"s", Variant(NewStatus)}, {"id", Id}});
  // Runs after the update because the book's status is to reflect the invoice's new one, and
  // inside the same transaction, so the two cannot part.
  RecomputeOrderBookStatus(Db, Book);
  if (NewStatus == 6)
    WriteHistory(Db, Book, 4022, Session, {Number});
  else
    WriteHistory(Db, Book, 3027, Session, {Number, std::to_string(OldStatus), std::to_string(NewStatus)});
}

// A changed remark of an invoice, with its history (3241: old, new, number).
void ChangeInvoiceComment(TAppServerDatabase& Db, const TAppServerSession* Session, TpulCustomClientDataSet& Delta,
                          const TStoredInvoice& Invoice) {
  if (DeltaFieldIsBlank(Delta, "Comment_multilanguage")) return;
  const std::string New = MLTextToReadable(Delta.FieldByName("Comment_multilanguage")->Value());
  // An emptied remark is stored as null, while the history receives an empty text as the new
  // value. The old text comes from the row read before the change.
  Db.Execute("UPDATE vko_basedocument SET comment_multilanguage = :v WHERE Id = :id",
             {{"v", New.empty() ? Variant::Null() : Variant(New)}, {"id", Invoice.Id}});
  WriteHistory(Db, Invoice.Book, 3000 + 241, Session, {VarToStr(Invoice.Comment), New, Invoice.Number});
}

Variant ApplyRegister(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  // Stays zero: a refused row ends the save with an exception instead of being counted.
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  // The provider must be registered under this name, since the pointer found is used at once.
  const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(protDocuments::vko_BaseDocument_View.Name));
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  InSaveTransaction(Db, [&] {
    for (Delta.First(); !Delta.Eof(); Delta.Next()) {
      const uint8_t Attr = DeltaRowAttribute(Delta);
      if (Attr & (dsRecNew | dsRecDeleted))
        throw Exception("Счета создаются и удаляются только в заявке");
      // Comes before any write for this invoice, so rights and book access are settled first and
      // the history gets the values from before the save.
      const TStoredInvoice Old = ReadInvoiceForChange(Db, Session.get(), Right, Delta, "DocumentType IN (1, 3)");
      const Variant& Id = Old.Id;
      const Variant& Book = Old.Book;
      const std::string& Number = Old.Number;
      std::set<std::string> SeenPayments;
      // Payments may sit in the nested rows of the original and of the change, so both are
      // applied. SeenPayments lives for one invoice and keeps a payment found in both from being
      // written twice.
      bool PaymentsChanged = ApplyInvoicePayments(Db, Session.get(), Id, Book, Number, Delta, SeenPayments);
      // No change row follows, so only payments can have changed for this invoice.
      if (!StepToChange(Delta)) {
        if (PaymentsChanged) RecomputeInvoice(Db, Id);
        continue;
      }
      // The call stands on the left of || so that it runs each time; the other way round, a change
      // found in the original row would skip the payments of the change row.
      PaymentsChanged = ApplyInvoicePayments(Db, Session.get(), Id, Book, Number, Delta, SeenPayments) || PaymentsChanged;
      // Status and pay date set by hand are written first. If payments changed as well,
      // RecomputeInvoice at the end overwrites both from the payments, except that an invoice
      // annulled here keeps status 6.
      ChangeInvoiceStatus(Db, Session.get(), Delta, Old, nullptr);
      if (!DeltaFieldIsBlank(Delta, "PayDate")) {
        const Variant V = Delta.FieldByName("PayDate")->Value();
        Db.Execute("UPDATE vko_basedocument SET PayDate = :v WHERE Id = :id", {{"v", VarIsEmptyValue(V) ? Variant::Null() : V}, {"id", Id}});
        WriteHistory(Db, Book, 3000 + 239, Session.get(), {DateParam(V), Number});
      }
      if (!DeltaFieldIsBlank(Delta, "TransactionScheme"))
        Db.Execute("UPDATE vko_basedocument SET TransactionScheme = :v WHERE Id = :id",
                   {{"v", Delta.FieldByName("TransactionScheme")->Value()}, {"id", Id}});
      ChangeInvoiceComment(Db, Session.get(), Delta, Old);
      // The payments decide what was paid: the invoice follows them.
      if (PaymentsChanged) RecomputeInvoice(Db, Id);
    }
  });
  return Variant::Null();
}


// The sub-agency invoices' save: status (2, 3 or 5) and remarks of invoices of type 2; nothing is
// added or deleted.
Variant ApplySubCustomerInvoices(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(protDocuments::vko_SubCustomerInvoice_View.Name));
  // The statuses a user may give; the test applies only when the status really changes.
  static const std::set<int32_t> Offered = {2, 3, 5};
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  InSaveTransaction(Db, [&] {
    for (Delta.First(); !Delta.Eof(); Delta.Next()) {
      if (DeltaRowAttribute(Delta) & (dsRecNew | dsRecDeleted)) throw Exception("Счета создаются и удаляются только в заявке");
      const TStoredInvoice Old = ReadInvoiceForChange(Db, Session.get(), Right, Delta, "DocumentType = 2");
      // Payments are not saved through this list, so a row without a change has nothing to write.
      if (!StepToChange(Delta)) continue;
      ChangeInvoiceStatus(Db, Session.get(), Delta, Old, &Offered);
      ChangeInvoiceComment(Db, Session.get(), Delta, Old);
    }
  });
  return Variant::Null();
}

// The invoice's paid amount, pay date, documents and status from its payments that are not
// cancelled, as the client's payment summary computes them.
void RecomputeInvoice(TAppServerDatabase& Db, const Variant& InvoiceId) {
  auto Doc = Db.Query("SELECT Total, DocumentStatus, OrderBookId FROM vko_basedocument WHERE Id = :id", {{"id", InvoiceId}});
  // An invoice that is gone is passed over without an error.
  if (Doc.Rows.empty()) return;
  const Currency Total = VarToCurrOrZero(Doc.Rows[0][0]);
  const int32_t Status = VarToIntOrZero(Doc.Rows[0][1]);
  auto Pays = Db.Query("SELECT PayAmount, PayDate, PayDocument, Fixed FROM vkc_payment WHERE BaseDocumentId = :id AND AvoidanceDateTime IS NULL "
                       "ORDER BY PayDate, Id",
                       {{"id", InvoiceId}});
  // The payments are added in date order, because the pay date depends on when the total was
  // reached.
  Currency Paid;
  std::string Documents;
  Variant Date = Variant::Null();
  bool Fixed = false, Reached = false;
  for (const auto& R : Pays.Rows) {
    Paid = Paid + VarToCurrOrZero(R[0]);
    const std::string D = VarIsEmptyValue(R[2]) ? std::string() : VarToStr(R[2]);
    // Documents are joined in payment order: "12" and "15" give "12, 15", and a payment without
    // one adds nothing.
    if (!D.empty()) Documents += (Documents.empty() ? "" : ", ") + D;
    Fixed = Fixed || VarToBoolOrFalse(R[3]);
    // The pay date is the date on which the total was reached. For a total of 1000 with 400 on day
    // 1, 600 on day 5 and 50 on day 9, the date goes to day 1, then to day 5, and stays there,
    // since 1050 is above a total already reached. A negative payment that brings the sum below
    // the total clears Reached, and the date moves on again.
    if (Paid < Total) {
      Date = R[1];
      Reached = false;
    } else if (Paid == Total || !Reached) {
      Date = R[1];
      Reached = true;
    }
  }
  // Chosen from the sums: for a total of 1000, nothing paid gives 2, 400 gives 3 and 1000 or more
  // gives 5. One fixed payment among them turns 3 into 8 and 5 into 9. An invoice without payments
  // gets 5 when its total is zero. Status 6 is kept whatever was paid, and 7 is kept as long as
  // the result would be 2.
  int32_t New = Status;
  if (Status != 6) {
    if (Pays.Rows.empty())
      New = Total == Currency() ? 5 : 2;
    else
      New = Paid >= Total ? 5 : (Paid == Currency() ? 2 : 3);
    if (Fixed && New == 3) New = 8;
    if (Fixed && New == 5) New = 9;
    if (Status == 7 && New == 2) New = 7;
  }
  // Without payments the amount, date and documents are all set to null, which clears what earlier
  // payments left there.
  Db.Execute("UPDATE vko_basedocument SET PrepayValue = :paid, PayDate = :date, PayDocument = :docs, DocumentStatus = :status "
             "WHERE Id = :id",
             {{"paid", Pays.Rows.empty() ? Variant::Null() : Variant(Paid)},
              {"date", Date},
              {"docs", Pays.Rows.empty() ? Variant::Null() : Variant(Documents)},
              {"status", Variant(New)},
              {"id", InvoiceId}});
  // A paid invoice moves its book's status on.
  RecomputeOrderBookStatus(Db, Doc.Rows[0][2]);
}

Variant ReadWallet(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const auto* P = DocumentsParam(Params, "Id");
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Without an Id the condition compares with null, so the answer is a packet without rows, not an
  // error.
  const Variant Wallet = P ? P->Value : Variant::Null();
  // An agency user reaches its own agency's wallet and its network's shared one, where it pays its
  // own books' invoices only.
  std::vector<TAppServerParam> Bound = {{"id", Wallet}};
  // The condition may bring parameters of its own, so Bound is passed to be extended. An empty
  // text means the wallet is not limited further.
  const std::string Own = WalletAccessCondition(Session.get(), "Id", Bound);
  const TAppServerResultSet Rows = Db.Query(
      "SELECT Id, PartnerId, DocNumder, WalletBalance AS Total, CreditBalance, WalletBalance + COALESCE(CreditBalance, 0) AS "
      "WalletCreditBalance, CreditLimit, CurrencyId FROM vko_democustomer WHERE Id = :id" + (Own.empty() ? "" : " AND " + Own),
      Bound);
  // Zero switches off the agency test in InvoiceNested. It results for a call without a session,
  // for a session with all privileges and for one whose PartnerId is zero; otherwise the session's
  // own agency is used.
  const int64_t OwnAgency = Session && !Session->AllPrivileges ? Session->PartnerId : 0;
  return WriteProviderPacket(FieldsOf(protDocuments::vko_BaseDocumentPayment_Edit.Rows), "vko_democustomer", Rows,
                             InvoiceNested(Db, OwnAgency));
}

struct TNewPayment {
  Variant InvoiceId;
  // The values by column name, copied out because the nested set they come from is closed before
  // anything is written.
  std::map<std::string, Variant> Values;
};

Variant ApplyWallet(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerRight Right =
      AppServerProviderRight(*Server.Catalog().FindProvider(protDocuments::vko_BaseDocumentPayment_Edit.Name));
  // Checked once, before the delta is read. Access to the wallet and to each book follows when the
  // delta has shown which ones are touched.
  CheckAppServerRight(Session.get(), Right, Right.Modify);
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // What the save does: the payments added, the changed marks of saved ones, per invoice.
  Variant WalletId = Variant::Null();
  // The delta is first read completely into these collections and written later, so the checks of
  // wallet, books and locks cover the whole save before the first statement changes anything.
  std::vector<TNewPayment> Added;
  std::vector<std::pair<Variant, std::map<std::string, Variant>>> Changed;
  std::set<int64_t> Invoices;
  std::set<std::string> SeenPayments;
  for (Delta.First(); !Delta.Eof(); Delta.Next()) {
    if (DeltaRowAttribute(Delta) & (dsRecNew | dsRecDeleted)) throw Exception("Кошелек не создается и не удаляется");
    // The wallet of the first row stands for the whole save; the invoices are checked against it
    // below.
    if (VarIsEmptyValue(WalletId)) WalletId = Delta.FieldByName("Id")->Value();
    auto* DocumentsField = dynamic_cast<TDataSetField*>(Delta.FindField("vkc_BaseDocument"));
    if (!DocumentsField) continue;
    TpulClientDataSet Documents;
    Documents.SetDataSetField(DocumentsField);
    Documents.Open();
    for (Documents.First(); !Documents.Eof(); Documents.Next()) {
      if (DeltaRowAttribute(Documents) & (dsRecNew | dsRecDeleted)) throw Exception("Счета создаются и удаляются только в заявке");
      const Variant InvoiceId = Documents.FieldByName("Id")->Value();
      if (VarIsEmptyValue(InvoiceId)) continue;
      auto* PaymentsField = dynamic_cast<TDataSetField*>(Documents.FindField("vkc_Payment"));
      if (!PaymentsField) continue;
      TpulClientDataSet Payments;
      Payments.SetDataSetField(PaymentsField);
      Payments.Open();
      for (Payments.First(); !Payments.Eof(); Payments.Next()) {
        const uint8_t Attr = DeltaRowAttribute(Payments);
        if (Attr & dsRecDeleted) throw Exception("Сохраненный платеж не удаляется");
        if (Attr & dsRecNew) {
          // A changed invoice comes as its old and its new row: a payment is taken once.
          const std::string Seen = VarToStr(InvoiceId) + ":" + VarToStr(Payments.FieldByName("Id")->Value());
          if (!SeenPayments.insert(Seen).second) continue;
          // Only the listed columns are taken over; whatever else the new row carries is dropped.
          TNewPayment N{InvoiceId, {}};
          for (const char* F : {"PaymentSystemGuid", "PayDocument", "PayDate", "PayAmount", "CreationTime", "CreatorGuid",
                                "CreatorEmployeeId", "Fixed", "Locked", "IsTransferred", "IsTransfer", "Comment_multilanguage"})
            if (TField* Fld = Payments.FindField(F)) N.Values[F] = Fld->Value();
          Added.push_back(std::move(N));
          Invoices.insert(InvoiceId.AsInt64());
          continue;
        }
        // As in ApplyInvoicePayments, the key is read before the step onto the change.
        const Variant PaymentId = Payments.FieldByName("Id")->Value();
        if (!StepToChange(Payments)) continue;
        std::map<std::string, Variant> Marks;
        for (const char* F : {"Fixed", "Locked", "Comment_multilanguage"})
          if (!DeltaFieldIsBlank(Payments, F)) Marks[F] = Payments.FieldByName(F)->Value();
        // A change that touches none of the three marks is ignored. The prefix keeps the keys of
        // changed payments apart from those of new ones, which start with the invoice's id.
        if (!Marks.empty() && SeenPayments.insert("changed:" + VarToStr(PaymentId)).second) {
          Changed.push_back({PaymentId, Marks});
          Invoices.insert(InvoiceId.AsInt64());
        }
      }
      Payments.Close();
      Payments.SetDataSetField(nullptr);
    }
    Documents.Close();
    Documents.SetDataSetField(nullptr);
  }
  // Nothing to save: no transaction is opened and the data version stays as it is.
  if (Invoices.empty()) return Variant::Null();
  CheckWalletAccess(Db, Session.get(), WalletId);
  // Every invoice is a customer invoice of a book paid from this wallet, which the session may
  // change and no other session holds.
  std::map<int64_t, Variant> Books;
  for (int64_t Invoice : Invoices) {
    auto R = Db.Query("SELECT d.OrderBookId, b.DocNumber" + InvoicesOfBooks +
                      "WHERE d.Id = :id AND d.DocumentType = 1 AND b.WalletId = :wallet",
                      {{"id", DocumentInt(Invoice)}, {"wallet", WalletId}});
    if (R.Rows.empty()) throw Exception("Счет не оплачивается из этого кошелька");
    if (Session) CheckOrderBookAccess(Db, *Session, R.Rows[0][0], false);
    // Keyed by book, so several invoices of one book lead to one lock request.
    Books[R.Rows[0][0].AsInt64()] = R.Rows[0][1];
  }
  // The locks are a test, not a hold: they are requested under a fresh GUID and released at once,
  // whether or not they were granted. A refusal means that another session holds one of the books,
  // and the save stops before it writes.
  const TGUID Probe = rotNewGuid();
  if (Session) {
    std::vector<TAppServerLocks::TRequest> Keys;
    for (const auto& [Book, Number] : Books) Keys.push_back({FormatNamedValueKey("vko_OrderBook", DocumentInt(Book)), true});
    TrotBlockedInfo Blocked;
    const bool Taken = Server.Locks().Lock(*Session, Keys, Probe, Blocked);
    Server.Locks().Release(Session->Id, Probe);
    if (!Taken) throw Exception("Заявка заблокирована другим пользователем");
  }
  InSaveTransaction(Db, [&] {
    // Adds up all new payments, so the wallet is tested and charged once at the end of the save.
    // MoveWalletMoney, by contrast, tests each payment on its own.
    Currency Spent;
    for (const TNewPayment& N : Added) {
      auto Get = [&N](const char* F) {
        auto It = N.Values.find(F);
        return It == N.Values.end() || It->second.IsEmpty() ? Variant::Null() : It->second;
      };
      // Manual payments are refused here; the register's save takes them.
      if (!IsWallet(Get("PaymentSystemGuid"))) throw Exception("Из кошелька добавляются только платежи кошелька");
      if (VarIsEmptyValue(Get("PayAmount")) || VarIsEmptyValue(Get("PayDate"))) throw Exception("Платеж без даты или суммы");
      const Currency Amount = VarToCurrOrZero(Get("PayAmount"));
      Spent = Spent + Amount;
      // Asked for inside the loop, after the preceding payment was inserted, or two payments would
      // get one key.
      const Variant Id = HistoryId(Db, "vkc_payment");
      Db.Execute(
          "INSERT INTO vkc_payment (Id, BaseDocumentId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime, "
          "CreatorGuid, CreatorEmployeeId, Fixed, Locked, IsTransferred, IsTransfer, WalletId, Comment_multilanguage) VALUES "
          "(:id, :doc, :system, :paydoc, :date, :amount, :created, :creator, :employee, :fixed, :locked, :transferred, :transfer, "
          ":wallet, :comment)",
          {{"id", Id},
           {"doc", N.InvoiceId},
           {"system", Variant(std::string(protDocuments::WalletPaymentSystemGuid))},
           {"paydoc", VarIsEmptyValue(Get("PayDocument")) ? Variant(std::string("Кошелек")) : Get("PayDocument")},
           {"date", Get("PayDate")},
           {"amount", Variant(Amount)},
           {"created", VarIsEmptyValue(Get("CreationTime")) ? Variant(NowUTC().Value) : Get("CreationTime")},
           {"creator", Get("CreatorGuid")},
           {"employee", Get("CreatorEmployeeId")},
           {"fixed", Variant(VarToBoolOrFalse(Get("Fixed")) ? 1 : 0)},
           {"locked", Variant(VarToBoolOrFalse(Get("Locked")) ? 1 : 0)},
           {"transferred", Variant(VarToBoolOrFalse(Get("IsTransferred")) ? 1 : 0)},
           {"transfer", Variant(VarToBoolOrFalse(Get("IsTransfer")) ? 1 : 0)},
           {"wallet", WalletId},
           {"comment", ReadableText(Get("Comment_multilanguage"))}});
      // The wallet's own movement, as the customer payments view lists it.
      auto Number = Db.Query("SELECT DocNumber FROM vko_basedocument WHERE Id = :id", {{"id", N.InvoiceId}});
      // The same pair of links as in MoveWalletMoney: the payment names the movement, and the
      // movement names the payment.
      const Variant Movement = HistoryId(Db, "vkc_customerpayment");
      Db.Execute("UPDATE vkc_payment SET TransferPaymentId = :movement WHERE Id = :payment", {{"movement", Movement}, {"payment", Id}});
      Db.Execute("INSERT INTO vkc_customerpayment (Id, WalletId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime, "
                 "CreatorEmployeeId, BaseDocumentId, PaymentId) VALUES (:id, :wallet, :system, :paydoc, :date, :amount, :created, "
                 ":employee, :doc, :payment)",
                 {{"id", Movement},
                  {"wallet", WalletId},
                  {"system", Variant(std::string(protDocuments::WalletPaymentSystemGuid))},
                  {"paydoc", Variant("Счет " + (Number.Rows.empty() ? std::string() : VarToStr(Number.Rows[0][0])))},
                  {"date", Get("PayDate")},
                  {"amount", Variant(-Amount)},
                  {"created", Variant(NowUTC().Value)},
                  {"employee", Get("CreatorEmployeeId")},
                  {"doc", N.InvoiceId},
                  {"payment", Id}});
    }
    for (const auto& [PaymentId, Marks] : Changed)
      for (const auto& [Field, Value] : Marks) {
        // Field is one of the three names collected from the delta above, so it can stand in the
        // statement as a column. The remark is stored as readable text, the two marks as 0 or 1.
        const Variant V = Field == "Comment_multilanguage" ? ReadableText(Value) : Variant(VarToBoolOrFalse(Value) ? 1 : 0);
        Db.Execute("UPDATE vkc_payment SET " + Field + " = :v WHERE Id = :id", {{"v", V}, {"id", PaymentId}});
      }
    // Runs after the marks are written, because a changed Fixed mark also changes the status, for
    // instance from 3 to 8.
    for (int64_t Invoice : Invoices) RecomputeInvoice(Db, DocumentInt(Invoice));
    // The money leaves the wallet; more than the wallet and its credit limit hold is refused.
    auto W = Db.Query("SELECT COALESCE(WalletBalance, 0), COALESCE(CreditLimit, 0) FROM vko_democustomer WHERE Id = :id",
                      {{"id", WalletId}});
    if (W.Rows.empty()) throw Exception("Кошелек не найден");
    // With 300 in the wallet, no credit limit and new payments of 200 and 150, Spent is 350 and
    // Left is -50. The save is refused, and the rollback removes both payments, their movements
    // and the recomputed invoices.
    const Currency Left = VarToCurrOrZero(W.Rows[0][0]) - Spent;
    if (Left + VarToCurrOrZero(W.Rows[0][1]) < Currency())
      throw Exception("Недостаточно средств для распределения по выделенным счетам.");
    Db.Execute("UPDATE vko_democustomer SET WalletBalance = :left WHERE Id = :id", {{"left", Variant(Left)}, {"id", WalletId}});
  });
  return Variant::Null();
}

// ---- the indebtedness report and the customer payments -----------------------------------------------------------

Variant ReadIndebtedness(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  // No agency, no rows (the view asks for one before it reads).
  const auto* Agency = DocumentsParam(Params, "TouragencyId");
  std::vector<TAppServerParam> Bound = {{"agency", Agency ? Agency->Value : Variant::Null()}};
  std::string Where = "b.TouragencyId = :agency AND d.DocumentType = 1 AND d.DocumentStatus <> 1";
  // The end date below is taken as a whole day: the bound is the start of the day after it.
  if (const auto* P = DocumentsParam(Params, "BeginDate")) {
    Where += " AND d.DocDate >= :from";
    Bound.push_back({"from", Variant(std::floor(P->Value.AsDouble()))});
  }
  if (const auto* P = DocumentsParam(Params, "EndDate")) {
    Where += " AND d.DocDate < :till";
    Bound.push_back({"till", Variant(std::floor(P->Value.AsDouble()) + 1)});
  }
  // Without IncludePaid the report keeps what is still open in either direction. A total of 1000
  // with 1000 paid is left out; 400 paid and 1200 paid are both listed. An annulled invoice
  // appears when money is still recorded on it. The brackets around the OR keep the agency and
  // date conditions in force for both halves.
  if (const auto* P = DocumentsParam(Params, "IncludePaid"); !P || !P->Value.AsBoolean())
    Where += " AND (d.DocumentStatus = 6 AND COALESCE(d.PrepayValue, 0) <> 0 OR d.DocumentStatus <> 6 AND "
             "COALESCE(d.Total, 0) <> COALESCE(d.PrepayValue, 0))";
  if (Session)
    if (const std::string Own = OrderBookListCondition(*Session, Bound); !Own.empty()) Where += " AND " + Own;
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const TAppServerResultSet Rows = Db.Query(
      "SELECT d.Id AS ID, d.OrderBookId, b.DocNumber AS OrderBookNumber, d.DocNumber, d.DocDate, d.DocumentStatus, d.Total, "
      "d.PrepayValue, d.CurrencyId, b.WalletId, d.PayDocument, d.comment_multilanguage AS Comment_multilanguage" + InvoicesOfBooks +
          "WHERE " +
          Where + " ORDER BY b.DocNumber, d.DocNumber, d.Id",
      Bound);
  return WriteProviderPacket(FieldsOf(protDocuments::vko_Report_BaseDocument_IndebtednessListView.Rows), "vko_basedocument", Rows);
}

Variant ReadCustomerPayments(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  std::vector<TAppServerParam> Bound;
  // A condition that is true for each row, so all later ones can begin with AND.
  std::string Where = "1 = 1";
  if (const auto* P = DocumentsParam(Params, "WalletId")) {
    Where += " AND p.WalletId = :wallet";
    Bound.push_back({"wallet", P->Value});
  }
  if (const auto* P = DocumentsParam(Params, "PartnerId")) {
    Where += " AND c.PartnerId = :partner";
    Bound.push_back({"partner", P->Value});
  }
  if (const auto* P = DocumentsParam(Params, "DateBegin")) {
    Where += " AND p.PayDate >= :from";
    Bound.push_back({"from", Variant(std::floor(P->Value.AsDouble()))});
  }
  if (const auto* P = DocumentsParam(Params, "DateEnd")) {
    Where += " AND p.PayDate < :till";
    Bound.push_back({"till", Variant(std::floor(P->Value.AsDouble()) + 1)});
  }
  if (const auto* P = DocumentsParam(Params, "IncludeAvoided"); !P || !P->Value.AsBoolean()) Where += " AND p.AvoidanceDateTime IS NULL";
  // The demo's wallets are the touragencies' (customer type 1) and the networks' (3); corporate
  // clients and private persons pay into none.
  const auto* Type = DocumentsParam(Params, "CustomerType");
  // A request without a type is answered as type 1. NetworkWalletIds is SQL text, joined in and
  // not bound.
  switch (Type ? VarToIntOrZero(Type->Value) : 1) {
    case 1: Where += std::string(" AND p.WalletId NOT IN (") + NetworkWalletIds + ")"; break;
    case 3: Where += std::string(" AND p.WalletId IN (") + NetworkWalletIds + ")"; break;
    default: Where += " AND 1 = 0"; break;
  }
  // The condition is written for the column named here, p.WalletId; ReadWallet asks for the same
  // one on Id.
  if (const std::string Own = WalletAccessCondition(Session.get(), "p.WalletId", Bound); !Own.empty()) Where += " AND " + Own;
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // The invoice and its book are joined with LEFT JOIN, so a wallet payment that belongs to no
  // invoice is listed with these columns null. The wallet itself is required. The partner is the
  // wallet's own or, if it has none, the agency of the invoice's book.
  const TAppServerResultSet Rows =
      Db.Query("SELECT p.Id, p.WalletId, p.PaymentSystemGuid, p.PayDocument, p.PayDate, p.PayAmount, p.CreationTime, "
               "p.CreatorEmployeeId, p.AvoidanceDateTime, p.BaseDocumentId, p.PaymentId, p.Comment_multilanguage, "
               "COALESCE(c.PartnerId, b.TouragencyId) AS PartnerId, c.CurrencyId, p.CreatorGuid, p.AvoiderGuid, p.AvoiderEmployeeId, "
               "d.DocNumber AS InvoiceNumber, d.OrderBookId, b.DocNumber AS OrderBookNumber, b.TouragencyContractId AS ContractId, "
               // Who made and who cancelled the payment: the account, and the agency's contact person it stood for.
               "cu.name AS cgName_multilanguage, cuc.description_multilanguage AS cgDescription_multilanguage, "
               "p.CreatorPartnerContactId, cpc.Name_multilanguage AS cpcName_multilanguage, cpc.PositionId AS cpcPositionId, "
               "au.name AS agName_multilanguage, auc.description_multilanguage AS agDescription_multilanguage "
               "FROM vkc_customerpayment p JOIN vko_democustomer c ON c.Id = p.WalletId "
               "LEFT JOIN vko_basedocument d ON d.Id = p.BaseDocumentId LEFT JOIN vko_orderbook b ON b.Id = d.OrderBookId "
               "LEFT JOIN as_user cu ON cu.guid = p.CreatorGuid LEFT JOIN as_user_card cuc ON cuc.userid = cu.id "
               "LEFT JOIN vkc_partnercontact cpc ON cpc.Id = p.CreatorPartnerContactId "
               "LEFT JOIN as_user au ON au.guid = p.AvoiderGuid LEFT JOIN as_user_card auc ON auc.userid = au.id WHERE " +
                   Where + " ORDER BY p.PayDate, p.Id LIMIT 10000",
               Bound);
  return WriteProviderPacket(FieldsOf(protDocuments::vko_CustomerPayment_View.Rows), "vkc_customerpayment", Rows);
}

// The users who created documents of a type the session may read: order books (301) or the
// payments into and out of wallets (401); any other type has no creators here. An agency session
// sees the creators of its own agency's documents only; a touragency contract given narrows them
// to the books made under it or to the payments of its wallet.
Variant ReadCreators(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const auto* Type = DocumentsParam(Params, "DocType");
  const auto* Contract = DocumentsParam(Params, "TouragencyContractId");
  std::vector<TAppServerParam> Bound;
  if (Contract) Bound.push_back({"contract", Contract->Value});
  // Text of a subquery that gives creator GUIDs; the final statement puts it inside IN (...), so a
  // user who created many documents is still listed once.
  std::string Created;
  switch (Type ? VarToIntOrZero(Type->Value) : 0) {
    case 301: {
      Created = "SELECT b.CreatorGuid FROM vko_orderbook b WHERE b.CreatorGuid IS NOT NULL";
      if (Contract) Created += " AND b.TouragencyContractId = :contract";
      if (Session)
        if (const std::string Mine = OrderBookListCondition(*Session, Bound); !Mine.empty()) Created += " AND " + Mine;
      break;
    }
    case 401:
      Created = "SELECT p.CreatorGuid FROM vkc_customerpayment p JOIN vko_democustomer c ON c.Id = p.WalletId "
                "WHERE p.CreatorGuid IS NOT NULL";
      if (Contract) Created += " AND p.WalletId IN (SELECT WalletId FROM vko_touragencycontract WHERE Id = :contract)";
      // Added to the subquery, so the session's limit applies to the documents and through them to
      // the users found.
      if (const std::string Own = WalletAccessCondition(Session.get(), "p.WalletId", Bound); !Own.empty()) Created += " AND " + Own;
      break;
    // A valid subquery without rows, which keeps the final statement the same for unknown types.
    default: Created = "SELECT NULL WHERE 1 = 0"; break;
  }
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // The name in the language asked for, else the account's own.
  const auto* Language = DocumentsParam(Params, "Language");
  // The language is trimmed and put in upper case before it is compared, so " ru " looks for "RU".
  // A null matches no row in as_user_name, and COALESCE then falls back to the account's name.
  Bound.push_back({"language", Language ? Variant(AnsiUpperCase(Trim(VarToStr(Language->Value)))) : Variant::Null()});
  const TAppServerResultSet Rows = Db.Query(
      "SELECT u.guid AS Guid, COALESCE((SELECT n.name FROM as_user_name n WHERE n.userid = u.id AND n.language = :language), "
      "u.name) AS Name_multilanguage, uc.description_multilanguage AS Description_multilanguage, "
      "e.Id AS EmployeeId, NULL AS PartnerContactId, u.partnerid AS PartnerId FROM as_user u "
      "LEFT JOIN as_user_card uc ON uc.userid = u.id LEFT JOIN vkc_employee e ON e.UserGUID = u.guid "
      "WHERE u.guid IN (" + Created + ") ORDER BY u.name, u.guid",
      Bound);
  return WriteProviderPacket(FieldsOf(protDocuments::vko_OrderBook_CreatorLoad.Rows), "as_user", Rows);
}

// The annulled invoices of a book the session may read (mode 1; other modes answer none).
Variant ReadAvoidedInvoices(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const auto* Book = DocumentsParam(Params, "OrderBookId");
  const auto* Mode = DocumentsParam(Params, "DocumentStatusLoadMode");
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Asked before the query, so a session without access gets an exception and not an empty list.
  if (Session && Book) CheckOrderBookAccess(Db, *Session, Book->Value, true);
  // The mode is tested in the SQL itself. A missing mode or book is bound as null, which fails the
  // comparison and gives a packet without rows.
  const TAppServerResultSet Rows =
      Db.Query("SELECT Id, Id AS BaseDocumentId, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue, CurrencyId, "
               "DocDate FROM vko_basedocument WHERE OrderBookId = :book AND DocumentStatus = 6 AND :mode = 1 ORDER BY DocNumber, Id",
               {{"book", Book ? Book->Value : Variant::Null()}, {"mode", Mode ? Mode->Value : Variant::Null()}});
  return WriteProviderPacket(FieldsOf(protDocuments::vko_BaseDocument_OrderBook_Load.Rows), "vko_basedocument", Rows);
}

}  // namespace

// Finds a parameter by name without regard to case. One that is null or empty counts as absent, so
// callers need only test the pointer and an empty filter is not applied. The pointer leads into
// Params and is valid as long as that vector is unchanged.
const TAppServerParam* DocumentsParam(const std::vector<TAppServerParam>& Params, const char* Name) {
  for (const auto& P : Params)
    if (AnsiSameText(P.Name, Name) && !P.Value.IsNull() && !P.Value.IsEmpty()) return &P;
  return nullptr;
}

// Finds a column by name without regard to case. A column the query did not select gives null, not
// an error, so a misspelled name shows up as missing data. Row must be within the result.
Variant DocumentsValue(const TAppServerResultSet& Rows, size_t Row, const char* Column) {
  for (size_t I = 0; I < Rows.Columns.size(); ++I)
    if (AnsiSameText(Rows.Columns[I].Name, Column)) return Rows.Rows[Row][I];
  return Variant::Null();
}

// Registers the providers with their read and save handlers, then extends the order book module
// with calls that need these tables. That second part is skipped when the catalog has no such
// module.
void AddDocumentsDomain(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = protDocuments::Module;
  d.Schema = SqlDocuments;
  d.DemoData = SqlDocumentsDemo;
  TAppServerProvider Register = DeclaredProvider(protDocuments::vko_BaseDocument_View, "");
  Register.Read = ReadRegister;
  // The handler's type has one more parameter than the save functions take; the lambda drops it.
  Register.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplyRegister(Server, Delta, ErrorCount);
  };
  TAppServerProvider Subagency = DeclaredProvider(protDocuments::vko_SubCustomerInvoice_View, "");
  Subagency.Read = ReadSubCustomerInvoices;
  Subagency.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplySubCustomerInvoices(Server, Delta, ErrorCount);
  };
  TAppServerProvider Wallet = DeclaredProvider(protDocuments::vko_BaseDocumentPayment_Edit, "");
  Wallet.Read = ReadWallet;
  Wallet.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplyWallet(Server, Delta, ErrorCount);
  };
  TAppServerProvider Indebtedness = DeclaredProvider(protDocuments::vko_Report_BaseDocument_IndebtednessListView, "");
  Indebtedness.Read = ReadIndebtedness;
  TAppServerProvider Payments = DeclaredProvider(protDocuments::vko_CustomerPayment_View, "");
  Payments.Read = ReadCustomerPayments;
  TAppServerProvider Avoided = DeclaredProvider(protDocuments::vko_BaseDocument_OrderBook_Load, "");
  Avoided.Read = ReadAvoidedInvoices;
  TAppServerProvider Creators = DeclaredProvider(protDocuments::vko_OrderBook_CreatorLoad, "");
  Creators.Read = ReadCreators;
  // Set before the two calls below, which receive the domain to add to it; assigning the list
  // after them would discard any providers they had put there.
  d.Providers = {Register, Subagency, Wallet, Indebtedness, Payments, Avoided, Creators};
  AddDocumentsCalcDetails(d);
  AddDocumentsWalletProviders(d);
  Catalog.AddDomain(std::move(d));
  // The actual-payment date of an agency (call 330 of the order book module): the day of its
  // first invoice; Null for an agency without invoices.
  if (TAppServerDomain* OrderBook = Catalog.DomainToExtend(protOrderBook::Module)) {
    // The module may already have a function that registers its calls. It is kept by value and run
    // first; without that, replacing RegisterCalls would lose the earlier calls.
    auto Previous = OrderBook->RegisterCalls;
    OrderBook->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      RegisterDocumentsCalcDetailCalls(Calls);
      Calls.Register(protDocuments::ActualPaymentDate, [](TAppServerCall& C) {
        auto& Db = C.Server.Database();
        std::lock_guard Guard(Db.Lock());
        if (C.Session) {
          // A session that belongs to an agency and lacks all privileges may ask only about that
          // agency. Args[1] is the agency asked for, Args[2] receives the answer.
          if (!C.Session->AllPrivileges && C.Session->PartnerId && VarToIntOrZero(C.Args[1]) != C.Session->PartnerId)
            throw Exception("as_AccessDenied");
        }
        // The cast cuts off the time of day, so 45000.6 counts as day 45000. MIN over no invoices
        // still returns one row, holding null, which is why the value is tested as well as the
        // number of rows.
        auto R = Db.Query("SELECT MIN(CAST(d.DocDate AS INTEGER))" + InvoicesOfBooks +
                          "WHERE b.TouragencyId = :agency AND d.DocumentType = 1",
                          {{"agency", C.Args[1]}});
        C.Args[2] = R.Rows.empty() || R.Rows[0][0].IsNull() ? Variant::Null() : Variant(R.Rows[0][0].AsDouble());
        return Variant();
      });
    };
  }
}
