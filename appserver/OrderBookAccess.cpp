/*
 * Decides what a session reaches: books, employees' documents and persons. The checks query the
 * database and answer true or false or throw, while the condition builders run no query and return
 * SQL text with its named values appended to Params, so the text and Params must go into the same
 * statement. Sessions with AllPrivileges leave each entry point first. The book check hands
 * employee sessions on to the document check, which finds the session's employee and then expands
 * his access rules into maps by employee Id.
 */
#include "appserver/OrderBookAccess.h"

#include <map>
#include <mutex>
#include <set>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "connection/rotGuid.h"

namespace {

struct TRule {
  bool Found = false;
  bool AllowModify = false;
  // Rights only add up: rules with false, true and false for one employee leave AllowModify true,
  // whatever their order.
  void Add(bool Modify) {
    Found = true;
    AllowModify = AllowModify || Modify;
  }
};

// The employee's rules for the employees they open: one for DocumentType, one for every type.
struct TRules {
  // Keyed by the responsible employee's Id, and kept apart so that a rule for the type can be
  // looked up before a general one.
  std::map<int64_t, TRule> ForType, ForAll;
};

// Expands each rule into single employees, so the caller needs only a lookup by Id. The scope
// narrows with the columns filled in: no OrgId, an OrgId alone, or an EmployeeId as well.
TRules ReadRules(TAppServerDatabase& Db, const Variant& Grantee, int32_t DocumentType) {
  TRules Out;
  auto Rows = Db.Query("SELECT OrgId, EmployeeId, DocumentType, AllowModify FROM vkc_employeeaccessrule "
                       "WHERE GranteeId = :e AND (DocumentType IS NULL OR DocumentType = :t) ORDER BY Id",
                       {{"e", Grantee}, {"t", Variant(DocumentType)}});
  for (const auto& R : Rows.Rows) {
    auto& Target = R[2].IsNull() ? Out.ForAll : Out.ForType;
    // A NULL AllowModify counts as reading only.
    const bool Modify = !R[3].IsNull() && R[3].AsInt64() != 0;
    std::vector<int64_t> Employees;
    if (R[0].IsNull()) {
      // Every employee.
      for (auto& E : Db.Query("SELECT Id FROM vkc_employee").Rows) Employees.push_back(E[0].AsInt64());
    } else if (R[1].IsNull()) {
      // The employees of the organisation and of every organisation below it.
      auto Sub = Db.Query("WITH RECURSIVE o(Id) AS (SELECT :org UNION SELECT c.Id FROM vkc_org c JOIN o ON c.ParentId = o.Id) "
                          "SELECT e.Id FROM vkc_employee e JOIN o ON e.OrgId = o.Id",
                          {{"org", R[0]}});
      // The recursion joins with UNION, which drops organisations already found, so a loop in
      // ParentId still ends.
      for (auto& E : Sub.Rows) Employees.push_back(E[0].AsInt64());
    } else {
      Employees.push_back(R[1].AsInt64());
    }
    // A rule without modification still makes an entry, and the entry alone is what grants
    // reading.
    for (int64_t E : Employees) Target[E].Add(Modify);
  }
  return Out;
}

// Answers Null when no employee who is not fired carries the session's GUID; callers must test for
// that before AsInt64.
Variant EmployeeOf(TAppServerDatabase& Db, const TAppServerSession& Session) {
  auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid AND Fired = 0",
                    {{"guid", Variant(rotGuidToText(Session.UserGUID))}});
  return R.Rows.empty() ? Variant::Null() : R.Rows[0][0];
}

bool Given(const Variant& V) { return !V.IsNull() && !V.IsEmpty(); }

}  // namespace

bool CanAccessEmployeeDocument(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& ResponsibleId,
                               int32_t DocumentType, bool Read) {
  if (Session.AllPrivileges) return true;
  // Only the operator's employees reach documents by the employees' rules.
  if (!Session.Employee) return false;
  // No rule opens a document without a responsible employee, and it is no one's own.
  if (!Given(ResponsibleId)) return false;
  const TAppServerReadScope Guard(Db);
  const Variant Self = EmployeeOf(Db, Session);
  if (!Given(Self)) return false;
  const int64_t Responsible = ResponsibleId.AsInt64();
  // His own documents need no rule, for reading or for changing.
  if (Self.AsInt64() == Responsible) return true;
  const TRules Rules = ReadRules(Db, Self, DocumentType);
  // The first map that knows the employee decides. With a read-only rule for the type and a
  // modifying rule for all types, a change is refused, because ForAll is not reached.
  for (const auto* Map : {&Rules.ForType, &Rules.ForAll}) {
    auto It = Map->find(Responsible);
    if (It != Map->end()) return Read || It->second.AllowModify;
  }
  return false;
}

void CheckOrderBookAccess(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& BookId, bool Read) {
  if (Session.AllPrivileges || !Given(BookId)) return;
  TAppServerResultSet Book;
  {
    // The inner block ends this scope before CanAccessEmployeeDocument opens its own.
    const TAppServerReadScope Guard(Db);
    Book = Db.Query("SELECT TouragencyId, ResponsibleId, PersonalCardId FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  }
  if (Book.Rows.empty()) return;
  const Variant Agency = Book.Rows[0][0], Responsible = Book.Rows[0][1], Card = Book.Rows[0][2];
  // For card and agency sessions Read plays no part: a match opens the book for both, and a book
  // with no card or agency is refused.
  if (Session.PersonalCardId) {
    if (!Given(Card) || Card.AsInt64() != Session.PersonalCardId) throw Exception("as_AccessDenied");
    return;
  }
  if (Session.PartnerId) {
    if (!Given(Agency) || Agency.AsInt64() != Session.PartnerId) throw Exception("as_AccessDenied");
    return;
  }
  if (!CanAccessEmployeeDocument(Db, Session, Responsible, OrderBookDocumentType, Read)) throw Exception("as_AccessDenied");
}

std::string OrderBookListCondition(const TAppServerSession& Session, std::vector<TAppServerParam>& Params) {
  if (Session.AllPrivileges) return {};
  if (Session.PersonalCardId) {
    Params.push_back({"owncard", Variant(static_cast<long long>(Session.PersonalCardId))});
    return "b.PersonalCardId = :owncard";
  }
  if (!Session.PartnerId) return {};
  const std::string Name = "ownagency";
  Params.push_back({Name, Variant(static_cast<long long>(Session.PartnerId))});
  return "b.TouragencyId = :" + Name;
}

// PersonColumn is pasted into the SQL as it stands, so it must be a column name from the code. The
// value is pushed once, though the text names its parameter several times.
std::string PersonScopeCondition(const TAppServerSession& Session, const std::string& PersonColumn, std::vector<TAppServerParam>& Params) {
  if (Session.AllPrivileges) return {};
  const std::string& C = PersonColumn;
  if (Session.PartnerId) {
    Params.push_back({"personagency", Variant(static_cast<long long>(Session.PartnerId))});
    return "(" + C + " IN (SELECT PersonId FROM vko_orderbook WHERE TouragencyId = :personagency) OR " + C +
           " IN (SELECT d.PersonId FROM vko_basedocument d JOIN vko_orderbook b ON b.Id = d.OrderBookId "
           "WHERE b.TouragencyId = :personagency) OR " + C +
           " IN (SELECT Id FROM vkc_physicalperson WHERE OwnerPartnerId = :personagency))";
  }
  if (Session.PersonalCardId) {
    Params.push_back({"personcard", Variant(static_cast<long long>(Session.PersonalCardId))});
    return "(" + C + " IN (SELECT PersonId FROM vkc_personalcard WHERE Id = :personcard) OR " + C +
           " IN (SELECT PersonId FROM vkc_personalcardcustomer WHERE PersonalCardId = :personcard) OR " + C +
           " IN (SELECT PersonId FROM vko_orderbook WHERE PersonalCardId = :personcard) OR " + C +
           " IN (SELECT Id FROM vkc_physicalperson WHERE OwnerPersonalCardId = :personcard))";
  }
  // An empty text means no restriction, so a session of no known kind gets a condition that no row
  // meets.
  return Session.Employee ? std::string() : std::string("0 = 1");
}
