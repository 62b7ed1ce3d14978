// The wallets' own money on the stand-in: payments put into a wallet by hand and their
// cancellation (the customer payments view in wallet mode), and the wallet payments report (per
// wallet of a period: the opening balance, every movement with the balance after it, the current
// balance). A wallet is a demo customer's balance (vko_democustomer); its movements are listed in
// vkc_customerpayment, where a movement of an invoice names the invoice and its payment.
#include <algorithm>
#include <cmath>
#include <map>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainDocuments.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "protocol/protDocuments.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

// int64_t is a plain long on some platforms; the cast names one integer type for the Variant
// constructor whatever the platform.
Variant IntValue(int64_t V) { return Variant(static_cast<long long>(V)); }

// The change flags of the delta's current row (new, modified, deleted). They belong to the
// cursor's position, so read them again after every move.
uint8_t RowAttribute(TpulCustomClientDataSet& Delta) {
  uint8_t Attr = 0;
  Delta.CheckEngineResult(Delta.DSCursor()->GetRecordAttribute(Attr));
  return Attr;
}

// A call without a session is not restricted, as in the other checks here.
bool WalletGranted(const TAppServerSession* Session, const char* Object) { return !Session || AppServerGranted(*Session, Object, 1); }

// The wallet's money left and credit limit; refused when the session may not reach the wallet.
std::pair<Currency, Currency> WalletOf(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& WalletId) {
  // A wallet with no balance or limit stored counts as zero, so the callers can do sums without
  // looking for Null.
  auto W = Db.Query("SELECT COALESCE(WalletBalance, 0), COALESCE(CreditLimit, 0) FROM vko_democustomer WHERE Id = :id",
                    {{"id", WalletId}});
  if (W.Rows.empty()) throw Exception("Кошелек не найден");
  CheckWalletAccess(Db, Session, WalletId);
  return {VarToCurrOrZero(W.Rows[0][0]), VarToCurrOrZero(W.Rows[0][1])};
}

// Writes the new balance, not a difference. The caller must have read the old one under the same
// lock, or a change made in between would be lost.
void SetWalletBalance(TAppServerDatabase& Db, const Variant& WalletId, Currency Left) {
  Db.Execute("UPDATE vko_democustomer SET WalletBalance = :left WHERE Id = :id", {{"left", Variant(Left)}, {"id", WalletId}});
}

// Null when there is no session or its user has no employee record; a payment is stored either
// way.
Variant EmployeeOf(TAppServerDatabase& Db, const TAppServerSession* Session) {
  if (!Session) return Variant::Null();
  auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid", {{"guid", Variant(rotGuidToText(Session->UserGUID))}});
  return R.Rows.empty() ? Variant::Null() : R.Rows[0][0];
}

// The packet may lack the column altogether; that reads the same as a column without a value.
Variant DeltaValue(TpulCustomClientDataSet& Delta, const char* Name) {
  TField* F = Delta.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// A new payment put into the wallet by hand: the manual payment system, an amount other than
// zero (a negative one takes money out, never more than the wallet and its credit hold).
void InsertTopUp(TAppServerDatabase& Db, const TAppServerSession* Session, TpulCustomClientDataSet& Delta) {
  if (!WalletGranted(Session, "asoBaseDocumentManuallyChangePayment")) throw Exception("as_AccessDenied");
  const Variant Wallet = DeltaValue(Delta, "WalletId");
  if (VarIsEmptyValue(Wallet)) throw Exception("Поле \"Кошелек\" должно быть заполнено");
  const Variant System = DeltaValue(Delta, "PaymentSystemGuid");
  // The client must name the manual payment system itself; letter case and outer blanks do not
  // matter. The row is then stored with the constant's own spelling.
  if (VarIsEmptyValue(System) || !AnsiSameText(Trim(VarToStr(System)), protDocuments::ManualPaymentSystemGuid))
    throw Exception("В кошелек вносятся только платежи, введенные вручную");
  const Currency Amount = VarToCurrOrZero(DeltaValue(Delta, "PayAmount"));
  if (Amount == Currency()) throw Exception("Поле \"Сумма платежа\" должно быть заполнено");
  const Variant PayDate = DeltaValue(Delta, "PayDate");
  if (VarIsEmptyValue(PayDate)) throw Exception("Поле \"Дата платежа\" должно быть заполнено");
  // Also refuses a wallet the session may not reach, so nothing is written before this line.
  const auto [Left, Credit] = WalletOf(Db, Session, Wallet);
  // With 100 in the wallet and a credit of 50, taking out 150 leaves exactly 0 and passes, 151 is
  // refused. Money coming in is not tested, so a wallet already beyond its credit can still be
  // topped up.
  if (Amount < Currency() && Left + Amount + Credit < Currency()) throw Exception("В кошельке нет достаточной суммы.");
  // The balance and the movement below must change together: the report works the opening balance
  // out from the current one and the list of movements.
  SetWalletBalance(Db, Wallet, Left + Amount);
  // The next free id; two payments cannot get the same one because the caller holds the database
  // lock from here to the insert.
  const Variant Id = IntValue(Db.Query("SELECT COALESCE(MAX(Id), 0) + 1 FROM vkc_customerpayment").Rows[0][0].AsInt64());
  const Variant Document = DeltaValue(Delta, "PayDocument");
  const Variant Comment = DeltaValue(Delta, "Comment_multilanguage");
  // The invoice and the cancellation time are not set. Their being Null is what later lets
  // UpdatePayment cancel the payment and the report count it.
  Db.Execute("INSERT INTO vkc_customerpayment (Id, WalletId, PaymentSystemGuid, PayDocument, PayDate, PayAmount, CreationTime, "
             "CreatorEmployeeId, CreatorGuid, Comment_multilanguage) VALUES (:id, :wallet, :system, :doc, :date, :amount, :created, "
             ":employee, :guid, :comment)",
             {{"id", Id},
              {"wallet", Wallet},
              {"system", Variant(std::string(protDocuments::ManualPaymentSystemGuid))},
              {"doc", VarIsEmptyValue(Document) ? Variant::Null() : Variant(VarToStr(Document).substr(0, 40))},
              {"date", PayDate},
              {"amount", Variant(Amount)},
              {"created", Variant(NowUTC().Value)},
              {"employee", EmployeeOf(Db, Session)},
              {"guid", Session ? Variant(rotGuidToText(Session->UserGUID)) : Variant::Null()},
              {"comment", VarIsEmptyValue(Comment) ? Variant::Null() : Variant(MLTextToReadable(Comment).substr(0, 255))}});
}

// A changed payment: a cancellation (its money leaves the wallet again: never below what the
// credit holds) or a changed remark. Movements of invoices change through their invoice.
void UpdatePayment(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Id, TpulCustomClientDataSet& Delta) {
  auto Old = Db.Query("SELECT WalletId, PayAmount, AvoidanceDateTime, BaseDocumentId FROM vkc_customerpayment WHERE Id = :id",
                      {{"id", Id}});
  if (Old.Rows.empty()) throw Exception("Запись изменена или удалена другим пользователем");
  const Variant Wallet = Old.Rows[0][0];
  // Done for a change of the remark too, since it is here that access to the payment's wallet is
  // checked.
  const auto [Left, Credit] = WalletOf(Db, Session, Wallet);
  // What a stored payment says about money, time and origin is fixed; a value in any of these
  // fields of the change refuses the whole save. A wrong payment is cancelled and entered anew.
  for (const char* Kept : {"WalletId", "PayAmount", "PayDate", "PaymentSystemGuid", "PayDocument", "CreationTime"})
    if (!DeltaFieldIsBlank(Delta, Kept)) throw Exception("Сохраненный платеж не изменяется");
  // A value in this field is the request to cancel; the time stored is the server's own in UTC,
  // not the one sent.
  if (!DeltaFieldIsBlank(Delta, "AvoidanceDateTime")) {
    if (!WalletGranted(Session, "asoBaseDocumentManuallyChangePayment")) throw Exception("as_AccessDenied");
    // A second cancellation would take the same money out of the wallet twice.
    if (!Old.Rows[0][2].IsNull()) throw Exception("Платеж уже отменен");
    // A movement with an invoice is tied to that invoice's payment, so cancelling it here alone
    // would leave the two apart.
    if (!Old.Rows[0][3].IsNull()) throw Exception("Платеж по счету отменяется в счете");
    const Currency Amount = VarToCurrOrZero(Old.Rows[0][1]);
    // Undoing a top-up takes money out, so the credit rule applies: with 30 left and a credit of
    // 20, a payment of 50 can be cancelled and one of 60 cannot. Undoing a withdrawal returns
    // money and needs no test.
    if (Amount > Currency() && Left - Amount + Credit < Currency()) throw Exception("В кошельке нет достаточной суммы.");
    SetWalletBalance(Db, Wallet, Left - Amount);
    Db.Execute("UPDATE vkc_customerpayment SET AvoidanceDateTime = :t, AvoiderEmployeeId = :e, AvoiderGuid = :g WHERE Id = :id",
               {{"t", Variant(NowUTC().Value)},
                {"e", EmployeeOf(Db, Session)},
                {"g", Session ? Variant(rotGuidToText(Session->UserGUID)) : Variant::Null()},
                {"id", Id}});
  }
  // Independent of the cancellation: one save may do both, and the remark has a right of its own.
  if (!DeltaFieldIsBlank(Delta, "Comment_multilanguage")) {
    if (!WalletGranted(Session, "asoClientPayment")) throw Exception("as_AccessDenied");
    const std::string Text = MLTextToReadable(DeltaValue(Delta, "Comment_multilanguage"));
    Db.Execute("UPDATE vkc_customerpayment SET Comment_multilanguage = :v WHERE Id = :id",
               {{"v", Text.empty() ? Variant::Null() : Variant(Text.substr(0, 255))}, {"id", Id}});
  }
}

Variant ApplyCustomerPayments(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  // Stays 0: a failure is raised as an exception, and no rows are counted as failed one by one.
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  // The right is looked up once from the catalog; its insert and modify levels are checked below
  // for each row of that kind.
  const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(protDocuments::vko_CustomerPayment_View.Name));
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  // All rows of the packet share one transaction, so a refusal of the last one also takes back the
  // balances changed by the earlier ones.
  Db.Begin();
  try {
    for (Delta.First(); !Delta.Eof(); Delta.Next()) {
      const uint8_t Attr = RowAttribute(Delta);
      // The flags are bits and are tested one at a time; deleting is refused first, so a deleted
      // row never reaches the steps below.
      if (Attr & dsRecDeleted) throw Exception("Платежи не удаляются, а отменяются");
      if (Attr & dsRecNew) {
        CheckAppServerRight(Session.get(), Right, Right.Insert);
        InsertTopUp(Db, Session.get(), Delta);
        continue;
      }
      // A changed row comes as its original and then its change.
      const Variant Id = Delta.FieldByName("Id")->Value();
      // The id is taken from the original row before the cursor moves. From here on Delta stands
      // on the change, which is what UpdatePayment reads, and the loop's own Next then goes past
      // the pair.
      Delta.Next();
      if (Delta.Eof() || !(RowAttribute(Delta) & dsRecModified)) throw Exception("Неверный пакет изменений");
      CheckAppServerRight(Session.get(), Right, Right.Modify);
      UpdatePayment(Db, Session.get(), Id, Delta);
    }
    // Raised once per save and inside the transaction, so the counter moves only together with the
    // data.
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
    Db.Commit();
  } catch (...) {
    // The exception goes on to the caller after the rollback; swallowing it would look like a
    // successful save.
    Db.Rollback();
    throw;
  }
  return Variant::Null();
}

// ---- the wallet payments report --------------------------------------------------------------------------

const char* const ReportColumns[] = {"RowId", "WalletId", "NetworkId", "TouragencyId", "TouragencyContractId", "TouragencyContractDocNumber",
                                     "CurrencyId", "RowType", "OperationType", "PayDate", "CreationTime", "PaymentId", "OrderBookId",
                                     "OrderBookNumber", "OrderBookTouragencyId", "InvoiceId", "InvoiceNumber", "DocumentStatus", "PaySum",
                                     "CreditLine", "Balance", "CreditLimit", "BalanceTotal", "PartnerId", "CreatorGuid",
                                     "CreatorEmployeeId", "ResponsibleId", "PhoneAndEMail", "cgName_multilanguage",
                                     "cgDescription_multilanguage"};

// Position of a column in a report row. An unknown name throws, so a misspelt column shows up at
// once and does not fill a wrong one.
size_t ReportColumn(const char* Name) {
  for (size_t I = 0; I < std::size(ReportColumns); ++I)
    if (AnsiSameText(ReportColumns[I], Name)) return I;
  throw Exception(std::string("unknown report column ") + Name);
}

// What may still be spent on credit: the whole line while the wallet holds money, else what the
// negative balance leaves of it.
Currency CreditRemainder(Currency Balance, Currency Line) { return Balance < Currency() ? Line + Balance : Line; }

Variant ReadWalletPaymentReport(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  const auto* From = DocumentsParam(Params, "DateFrom");
  const auto* Till = DocumentsParam(Params, "DateTill");
  // Without a period there is nothing to report (the client asks for both dates).
  const double Begin = From ? std::floor(From->Value.AsDouble()) : 0, End = Till ? std::floor(Till->Value.AsDouble()) + 1 : 0;
  // End is the start of the day after DateTill and is not part of the period itself, so 1 to 31
  // January makes 31 days. A full leap year of 366 days still passes.
  if (End - Begin > 366) throw Exception("Период не может превышать один год");
  std::vector<TAppServerParam> Bound;
  // Always true, so each condition that follows can simply be added with AND.
  std::string Where = "1 = 1";
  if (const auto* P = DocumentsParam(Params, "WalletId")) {
    Where += " AND c.Id = :wallet";
    Bound.push_back({"wallet", P->Value});
  }
  if (const auto* P = DocumentsParam(Params, "TouragencyId")) {
    Where += " AND c.PartnerId = :agency";
    Bound.push_back({"agency", P->Value});
  }
  // The networks' shared wallets, or the agencies' own.
  const auto* Networks = DocumentsParam(Params, "TouragencyOrNetwork");
  // A missing flag means the agencies' own wallets. NOT IN works here because the list leaves out
  // Null ids: a single Null in it would make the condition true for no wallet.
  Where += std::string(" AND c.Id ") + (Networks && Networks->Value.AsBoolean() ? "IN (" : "NOT IN (") + NetworkWalletIds + ")";
  if (const auto* P = DocumentsParam(Params, "TouragencyNetworkId")) {
    Where += " AND (c.Id IN (SELECT WalletId FROM vko_touragencynetwork WHERE Id = :network) OR c.PartnerId IN (SELECT "
             "TouragencyId FROM vko_touragencycontract WHERE TouragencyNetworkId = :network))";
    Bound.push_back({"network", P->Value});
  }
  // Adds its own parameter to Bound, so it must run before the query; an empty text means the
  // session is not restricted.
  if (const std::string Own = WalletAccessCondition(Session.get(), "c.Id", Bound); !Own.empty()) Where += " AND " + Own;
  const bool NegativeOnly = [&] {
    const auto* P = DocumentsParam(Params, "NegativeBalanceOnly");
    return P && P->Value.AsBoolean();
  }();
  // With a date missing no wallet is selected, and the answer is an empty packet that still has
  // all its columns.
  if (!From || !Till) Where += " AND 1 = 0";
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const TAppServerResultSet Wallets = Db.Query(
      "SELECT c.Id, c.PartnerId, c.CurrencyId, COALESCE(c.WalletBalance, 0), COALESCE(c.CreditLimit, 0), c.DocNumder, "
      "(SELECT n.Id FROM vko_touragencynetwork n WHERE n.WalletId = c.Id) FROM vko_democustomer c WHERE " + Where + " ORDER BY c.Id",
      Bound);
  // Built by hand, because a row mixes wallet data, movements and running sums that no single
  // query returns.
  TAppServerResultSet Out;
  for (const char* C : ReportColumns) Out.Columns.push_back({C, ""});
  for (const char* C : {"PaySum", "CreditLine", "Balance", "CreditLimit", "BalanceTotal"}) Out.Columns[ReportColumn(C)].DeclType = "CURRENCY";
  for (const char* C : {"PayDate", "CreationTime"}) Out.Columns[ReportColumn(C)].DeclType = "DATETIME";
  for (const char* C : {"TouragencyContractDocNumber", "CreatorGuid", "PhoneAndEMail", "cgName_multilanguage", "cgDescription_multilanguage"})
    Out.Columns[ReportColumn(C)].DeclType = "VARCHAR(255)";
  // Whatever has no type yet becomes an integer, so a new column of another type must be named in
  // one of the loops above.
  for (auto& C : Out.Columns)
    if (C.DeclType.empty()) C.DeclType = "INTEGER";
  // Runs through all wallets. Numbers used for a wallet that is dropped later are not given back,
  // so they are unique but may have gaps.
  int64_t RowId = 0;
  for (const auto& W : Wallets.Rows) {
    const Variant WalletId = W[0];
    const Currency Now = VarToCurrOrZero(W[3]), Line = VarToCurrOrZero(W[4]);
    // The movements from the period's start on: what came after it is taken off the current balance.
    const TAppServerResultSet Moves = Db.Query(
        "SELECT p.Id, p.PayDate, p.CreationTime, p.PayAmount, p.BaseDocumentId, d.DocNumber, d.OrderBookId, b.DocNumber, "
        "b.TouragencyId, d.DocumentStatus, p.CreatorGuid, p.CreatorEmployeeId, cu.name, cuc.description_multilanguage "
        "FROM vkc_customerpayment p LEFT JOIN as_user cu ON cu.guid = p.CreatorGuid LEFT JOIN as_user_card cuc ON cuc.userid = cu.id "
        "LEFT JOIN vko_basedocument d ON d.Id = p.BaseDocumentId LEFT JOIN vko_orderbook b ON b.Id = d.OrderBookId "
        "WHERE p.WalletId = :wallet AND p.AvoidanceDateTime IS NULL AND p.PayDate >= :from ORDER BY p.PayDate, p.CreationTime, p.Id",
        {{"wallet", WalletId}, {"from", Variant(Begin)}});
    // The sum includes movements after the period's end, since the stored balance has them too.
    // With 500 now and movements of +300, -100 and, after the period, +50, the opening balance is
    // 500 - 250 = 250 and the closing one 450.
    Currency Later;
    for (const auto& M : Moves.Rows) Later = Later + VarToCurrOrZero(M[3]);
    const Currency Opening = Now - Later;
    Currency Balance = Opening;
    // The wallet's rows are held back: its closing balance, needed in every one of them and for
    // the filter, is known only after the last movement.
    std::vector<std::vector<Variant>> Rows;
    // A row with what is common to the wallet; the rest starts as Null. PaymentId is -1 until a
    // movement sets its own, so the opening and closing rows keep it.
    auto Row = [&](int32_t RowType, int32_t Operation, const Variant& PayDate) {
      std::vector<Variant> R(std::size(ReportColumns), Variant::Null());
      R[ReportColumn("RowId")] = IntValue(++RowId);
      R[ReportColumn("WalletId")] = WalletId;
      R[ReportColumn("NetworkId")] = W[6];
      R[ReportColumn("TouragencyId")] = W[1];
      R[ReportColumn("PartnerId")] = W[1];
      R[ReportColumn("TouragencyContractDocNumber")] = W[5];
      R[ReportColumn("CurrencyId")] = W[2];
      R[ReportColumn("RowType")] = Variant(RowType);
      R[ReportColumn("OperationType")] = Variant(Operation);
      R[ReportColumn("PayDate")] = PayDate;
      R[ReportColumn("PaymentId")] = Variant(-1);
      R[ReportColumn("CreditLine")] = Variant(Line);
      return R;
    };
    auto Opened = Row(0, 0, Variant(Begin));
    Opened[ReportColumn("Balance")] = Variant(Opening);
    Opened[ReportColumn("CreditLimit")] = Variant(CreditRemainder(Opening, Line));
    Rows.push_back(std::move(Opened));
    for (const auto& M : Moves.Rows) {
      // Movements come sorted by PayDate, so the first one beyond the period ends the list. The
      // later ones were needed for the opening balance only.
      if (M[1].AsDouble() >= End) break;
      const Currency Amount = VarToCurrOrZero(M[3]);
      Balance = Balance + Amount;
      // The operation follows the sign of the amount: 1 for money out, 2 for money in.
      auto R = Row(1, Amount < Currency() ? 1 : 2, M[1]);
      R[ReportColumn("CreationTime")] = M[2];
      R[ReportColumn("PaymentId")] = M[0];
      // The invoice, and the book found through it, come from outer joins and stay Null for a
      // payment put in by hand.
      R[ReportColumn("InvoiceId")] = M[4];
      R[ReportColumn("InvoiceNumber")] = M[5];
      R[ReportColumn("OrderBookId")] = M[6];
      R[ReportColumn("OrderBookNumber")] = M[7];
      R[ReportColumn("OrderBookTouragencyId")] = M[8];
      R[ReportColumn("DocumentStatus")] = M[9];
      R[ReportColumn("PaySum")] = Variant(Amount);
      R[ReportColumn("Balance")] = Variant(Balance);
      R[ReportColumn("CreditLimit")] = Variant(CreditRemainder(Balance, Line));
      R[ReportColumn("CreatorGuid")] = M[10];
      R[ReportColumn("CreatorEmployeeId")] = M[11];
      R[ReportColumn("cgName_multilanguage")] = M[12];
      R[ReportColumn("cgDescription_multilanguage")] = M[13];
      Rows.push_back(std::move(R));
    }
    // Judged by the balance at the period's end, not the current one; a balance of exactly zero is
    // not negative.
    if (NegativeOnly && !(Balance < Currency())) continue;
    // End is the day after the period, so one day back is DateTill itself.
    auto Closed = Row(2, 3, Variant(End - 1));
    Closed[ReportColumn("Balance")] = Variant(Balance);
    Closed[ReportColumn("CreditLimit")] = Variant(CreditRemainder(Balance, Line));
    Rows.push_back(std::move(Closed));
    for (auto& R : Rows) {
      // The closing balance is repeated in each row of the wallet, the opening row included.
      R[ReportColumn("BalanceTotal")] = Variant(Balance);
      Out.Rows.push_back(std::move(R));
    }
  }
  return WriteProviderPacket(FieldsOf(protDocuments::vko_Report_WalletPayment_View.Rows), "vkc_customerpayment", Out);
}

// The wallets of the customers the parameters name: the touragencies' own (customer type 1) or the
// wallets agency networks share (type 3); no corporate client or private person has one in the
// demo. Contract numbers come as a text of numbers separated by commas or semicolons.
Variant ReadWalletList(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  std::vector<TAppServerParam> Bound;
  const auto* Type = DocumentsParam(Params, "CustomerType");
  // No customer type given means the touragencies' own wallets; a type other than 1 or 3 selects
  // none.
  const int32_t CustomerType = Type ? VarToIntOrZero(Type->Value) : 1;
  std::string Where = CustomerType == 1   ? "w.PartnerId IS NOT NULL"
                      : CustomerType == 3 ? std::string("w.Id IN (") + NetworkWalletIds + ")"
                                          : std::string("1 = 0");
  // A network's wallet by its network, or by an agency working in it.
  if (const auto* P = DocumentsParam(Params, "TouragencyNetworkId"); P && CustomerType == 3) {
    Where += " AND w.Id IN (SELECT WalletId FROM vko_touragencynetwork WHERE Id = :network)";
    Bound.push_back({"network", P->Value});
  }
  // For network wallets the agency is looked up through its contracts, and only those with status
  // 2 count; otherwise it is the wallet's own partner.
  if (const auto* P = DocumentsParam(Params, "TouragencyId")) {
    Where += CustomerType == 3 ? " AND w.Id IN (SELECT n.WalletId FROM vko_touragencynetwork n JOIN vko_touragencycontract k ON "
                                 "k.TouragencyNetworkId = n.Id WHERE k.TouragencyId = :agency AND k.DocumentStatus = 2)"
                               : " AND w.PartnerId = :agency";
    Bound.push_back({"agency", P->Value});
  }
  if (const auto* P = DocumentsParam(Params, "DocNumbers")) {
    std::string Numbers;
    int N = 0;
    const std::string Text = VarToStr(P->Value);
    size_t From = 0;
    // Runs once more when From equals the length, which handles the part after a final separator;
    // From then passes the length and the loop ends.
    while (From <= Text.size()) {
      size_t To = Text.find_first_of(",;", From);
      if (To == std::string::npos) To = Text.size();
      const std::string Part = Trim(std::string_view(Text).substr(From, To - From));
      From = To + 1;
      // Empty parts are skipped, and numbers after the first hundred are ignored, which keeps the
      // count of bound parameters within limits.
      if (Part.empty() || N >= 100) continue;
      // The numbers are bound, never put into the SQL text: "12; 15,,A7" becomes ":doc0, :doc1,
      // :doc2" with the values 12, 15 and A7.
      const std::string Name = "doc" + std::to_string(N++);
      Numbers += (Numbers.empty() ? ":" : ", :") + Name;
      Bound.push_back({Name, Variant(Part)});
    }
    // A text of separators alone gives no numbers and sets no condition; an empty IN list would
    // match nothing.
    if (!Numbers.empty()) Where += " AND w.DocNumder IN (" + Numbers + ")";
  }
  // An agency user lists the wallets it reaches only.
  if (const std::string Own = WalletAccessCondition(Session.get(), "w.Id", Bound); !Own.empty()) Where += " AND " + Own;
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const TAppServerResultSet Rows =
      Db.Query("SELECT w.Id, w.PartnerId, w.DocNumder AS DocNumber, NULL AS ContractId, NULL AS ResponsibleId, w.Name, w.CurrencyId "
               "FROM vko_democustomer w WHERE " +
                   Where + " ORDER BY w.Name, w.Id",
               Bound);
  return WriteProviderPacket(FieldsOf(protDocuments::vkc_Wallet_Load.Rows), "vko_democustomer", Rows);
}

}  // namespace

std::string WalletAccessCondition(const TAppServerSession* Session, const std::string& WalletColumn, std::vector<TAppServerParam>& Bound) {
  // The two answers must not be confused: an empty text means every wallet, "0 = 1" means none. A
  // caller therefore skips the condition only when the text is empty.
  if (!Session || Session->AllPrivileges) return {};
  // Without an agency: the operator's employees reach every customer's wallet; a private person's
  // personal card keeps no wallet of the operator's customers, so a card holder (or an account
  // that is neither) reaches none.
  if (!Session->PartnerId) return Session->Employee ? std::string() : std::string("0 = 1");
  // One parameter serves both places in the condition that name it. WalletColumn goes into the SQL
  // as it stands, so it must come from code, as "c.Id" or ":wallet" do, and not from a request.
  Bound.push_back({"walletagency", IntValue(Session->PartnerId)});
  return "(" + WalletColumn + " IN (SELECT Id FROM vko_democustomer WHERE PartnerId = :walletagency) OR " + WalletColumn +
         " IN (SELECT n.WalletId FROM vko_touragencynetwork n JOIN vko_touragencycontract k ON k.TouragencyNetworkId = n.Id "
         "WHERE n.UseNetworkWallet = 1 AND k.TouragencyId = :walletagency AND k.DocumentStatus = 2 AND k.WalletId = n.WalletId))";
}

void CheckWalletAccess(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& WalletId) {
  std::vector<TAppServerParam> Bound = {{"wallet", WalletId}};
  // The wallet's parameter takes the place of the column, so a single wallet is checked by the
  // very rule that filters the lists, and the two cannot drift apart.
  const std::string Own = WalletAccessCondition(Session, ":wallet", Bound);
  if (Own.empty() || !Db.Query("SELECT 1 WHERE " + Own, Bound).Rows.empty()) return;
  // Access is already refused here; this query only chooses the message.
  const bool Network = !Db.Query("SELECT 1 FROM vko_touragencynetwork WHERE WalletId = :wallet", {{"wallet", WalletId}}).Rows.empty();
  throw Exception(Network ? "vkc_Wallet_ForbiddenNetwork_Error" : "as_AccessDenied");
}

void AddDocumentsWalletProviders(TAppServerDomain& Documents) {
  // The customer payments provider must already be in the domain: if it is not, the loop finds
  // nothing and the save is not attached. The new providers are added after the loop, because
  // push_back may move the elements it refers to.
  for (TAppServerProvider& P : Documents.Providers)
    if (AnsiSameText(P.Name, protDocuments::vko_CustomerPayment_View.Name))
      P.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
        return ApplyCustomerPayments(Server, Delta, ErrorCount);
      };
  TAppServerProvider Report = DeclaredProvider(protDocuments::vko_Report_WalletPayment_View, "");
  Report.Read = ReadWalletPaymentReport;
  Documents.Providers.push_back(Report);
  TAppServerProvider Wallets = DeclaredProvider(protDocuments::vkc_Wallet_Load, "");
  Wallets.Read = ReadWalletList;
  Documents.Providers.push_back(Wallets);
}
