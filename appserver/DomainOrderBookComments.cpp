// The comments of an order book: who wrote each, who read it and when. The author is always the
// saving session's user, never what the client sent.
#include "appserver/DomainOrderBookComments.h"

#include <string>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainTourism.h"
#include "appserver/OrderBookAccess.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Times written by older clients as text ("yyyy-mm-dd hh:mm:ss") are read as days.
std::string DaysOf(const char* Column) {
  // Builds one select column that yields a day number whichever way the time is stored. The
  // subtracted 2415018.5 is the Julian day of 1899-12-30 00:00, so the text "2000-01-01 00:00:00"
  // gives 2451544.5 - 2415018.5 = 36526. Values of other types, NULL included, pass through as
  // they are. Column goes into the SQL unescaped, so pass only fixed column names.
  return std::string("CASE WHEN typeof(c.") + Column + ") = 'text' THEN julianday(c." + Column + ") - 2415018.5 ELSE c." +
         Column + " END AS " + Column;
}

// The LEFT JOINs keep a comment in the result even when its author, contact or reader has no
// matching row; the names are then NULL. COALESCE prefers the employee's name and falls back to
// the user account's. Text is returned as Comment, the field name ApplyComments reads back from
// the delta. Id settles the order of comments with equal times.
const std::string CommentSelect =
    "SELECT c.Id, c.OrderBookId, c.CommentSeverity, c.Text AS Comment, " + DaysOf("CreationTime") +
    ", c.IsInternal, c.CreatorGuid, c.CreatorEmployeeId, c.CreatorPartnerContactId, "
    "COALESCE(ce.Name_multilanguage, cu.name) AS cgName_multilanguage, cuc.description_multilanguage AS "
    "cgDescription_multilanguage, cpc.Name_multilanguage AS cpcName_multilanguage, cpc.PositionId AS cpcPositionId, "
    "c.ReaderGuid, c.ReaderEmployeeId, COALESCE(re.Name_multilanguage, ru.name) AS rgName_multilanguage, "
    "ruc.description_multilanguage AS rgDescription_multilanguage, " +
    DaysOf("ReadTime") +
    " FROM vko_orderbookcomment c "
    "LEFT JOIN vkc_employee ce ON ce.Id = c.CreatorEmployeeId LEFT JOIN as_user cu ON cu.guid = c.CreatorGuid "
    "LEFT JOIN as_user_card cuc ON cuc.userid = cu.id LEFT JOIN vkc_partnercontact cpc ON cpc.Id = c.CreatorPartnerContactId "
    "LEFT JOIN vkc_employee re ON re.Id = c.ReaderEmployeeId LEFT JOIN as_user ru ON ru.guid = c.ReaderGuid "
    "LEFT JOIN as_user_card ruc ON ruc.userid = ru.id "
    "WHERE c.OrderBookId = :OrderBookId ORDER BY c.CreationTime DESC, c.Id DESC";

// The two stored values that the access and author checks need, read from the table and not from
// the client's row.
struct TStoredComment {
  Variant Book, Creator;
};

// Throws when the row is gone, so callers may rely on the comment existing once this returns.
TStoredComment StoredComment(TAppServerDatabase& Db, const Variant& Id) {
  auto R = Db.Query("SELECT OrderBookId, CreatorGuid FROM vko_orderbookcomment WHERE Id = :id", {{"id", Id}});
  if (R.Rows.empty()) throw Exception("Примечание не найдено: его удалили");
  return {R.Rows[0][0], R.Rows[0][1]};
}

// Another author's comment is changed only with the guarded action.
void CheckAuthor(const TAppServerSession* Session, const TStoredComment& Comment) {
  if (!Session || Session->AllPrivileges) return;
  // The comparison ignores letter case, since both sides are GUIDs in text form. A comment with no
  // stored creator counts as nobody's own and needs the granted action.
  const bool Own = !Comment.Creator.IsNull() && AnsiSameText(VarToStr(Comment.Creator), GUIDToBracedString(Session->UserGUID));
  if (!Own && !AppServerGranted(*Session, "asoOrderBookComment", 1)) throw Exception("as_AccessDenied");
}

// Text made only of spaces, tabs and line breaks counts as empty: " \r\n" is refused, " a "
// passes.
void CheckText(const Variant& Severity, const Variant& Text) {
  if (Severity.IsNull() || VarToStr(Text).find_first_not_of(" \t\r\n") == std::string::npos)
    throw Exception("Поле не может быть пустым");
}

// Handles inserts, deletions and modifications row by row. A refused row is reported by an
// exception; ErrorCount is only set to zero here.
Variant ApplyComments(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerSession* S = Session.get();
  TAppServerProvider Self;
  Self.Name = protOrderBook::vko_OrderBookComment_Edit.Name;
  Self.Declared = &protOrderBook::vko_OrderBookComment_Edit;
  const TAppServerRight Right = AppServerProviderRight(Self);
  TAppServerDatabase& Db = Server.Database();
  // Declared outside the row handler because it must survive from one call to the next.
  Variant Original;  // the Id of the row a modification changes
  ApplyDeltaInTransaction(Db, DeltaPacket, [&](TpulClientDataSet& Delta) {
    const uint8_t Attr = DeltaRowAttribute(Delta);
    auto Value = [&](const char* Name) { return Delta.FieldByName(Name)->Value(); };
    if (Attr & dsRecNew) {
      CheckAppServerRight(S, Right, Right.Insert);
      const Variant Book = Value("OrderBookId");
      if (S) CheckOrderBookAccess(Db, *S, Book, false);
      // A new comment without an importance is information.
      const Variant Severity = VarIsEmptyValue(Value("CommentSeverity")) ? Variant(1) : Value("CommentSeverity");
      CheckText(Severity, Value("Comment"));
      // A creation time sent by the client is kept as a day number; the server's UTC time is used
      // only when none came.
      const Variant Created = Value("CreationTime");
      Db.Execute("INSERT INTO vko_orderbookcomment (OrderBookId, Text, CreationTime, CommentSeverity, IsInternal, CreatorGuid, "
                 "CreatorEmployeeId) VALUES (:book, :text, :created, :severity, :internal, :creator, :employee)",
                 {{"book", Book},
                  {"text", Value("Comment")},
                  {"created", Created.IsNull() || Created.IsEmpty() ? Variant(AppServerUtcNow()) : Variant(Created.AsDouble())},
                  {"severity", Severity},
                  {"internal", Variant(VarToBoolOrFalse(Value("IsInternal")) ? 1 : 0)},
                  {"creator", S ? Variant(GUIDToBracedString(S->UserGUID)) : Variant::Null()},
                  {"employee", S ? SessionEmployeeId(Db, S->UserGUID) : Variant::Null()}});
      return;
    }
    if (Attr & dsRecDeleted) {
      CheckAppServerRight(S, Right, Right.Delete);
      // The order book is taken from the stored comment, so a different OrderBookId in the delta
      // cannot steer the access check.
      const TStoredComment Stored = StoredComment(Db, Value("Id"));
      if (S) CheckOrderBookAccess(Db, *S, Stored.Book, false);
      CheckAuthor(S, Stored);
      Db.Execute("DELETE FROM vko_orderbookcomment WHERE Id = :id", {{"id", Value("Id")}});
      return;
    }
    // A row with none of the three flags carries the values before a change. Its Id is remembered
    // for the modified row that follows, where an unchanged Id may be blank.
    if (!(Attr & dsRecModified)) {
      Original = Value("Id");
      return;
    }
    CheckAppServerRight(S, Right, Right.Modify);
    // What the client left unchanged comes blank: the stored value stays.
    auto Given = [&](const char* Name) { return !DeltaFieldIsBlank(Delta, Name); };
    const Variant Id = Given("Id") && !VarIsEmptyValue(Value("Id")) ? Value("Id") : Original;
    const TStoredComment Stored = StoredComment(Db, Id);
    if (S) CheckOrderBookAccess(Db, *S, Stored.Book, false);
    CheckAuthor(S, Stored);
    // Sending the same book again is accepted; only a different one is refused.
    if (Given("OrderBookId") && VarToStr(Value("OrderBookId")) != VarToStr(Stored.Book))
      throw Exception("Примечание не переносится в другую заявку");
    // Fills the gaps so that CheckText judges the row as it will be stored. If only Comment was
    // changed, the severity comes from the table and both columns are written back. Rows[0] exists
    // because StoredComment has already found this Id.
    auto Current = Db.Query("SELECT CommentSeverity, Text FROM vko_orderbookcomment WHERE Id = :id", {{"id", Id}});
    const Variant Severity = Given("CommentSeverity") ? Value("CommentSeverity") : Current.Rows[0][0];
    const Variant Text = Given("Comment") ? Value("Comment") : Current.Rows[0][1];
    CheckText(Severity, Text);
    Db.Execute("UPDATE vko_orderbookcomment SET CommentSeverity = :severity, Text = :text WHERE Id = :id",
               {{"severity", Severity}, {"text", Text}, {"id", Id}});
    // Written separately so that a blank flag leaves the stored one alone, whereas on insert a
    // missing flag becomes 0.
    if (Given("IsInternal"))
      Db.Execute("UPDATE vko_orderbookcomment SET IsInternal = :internal WHERE Id = :id",
                 {{"internal", Variant(VarToBoolOrFalse(Value("IsInternal")) ? 1 : 0)}, {"id", Id}});
  });
  return Variant::Null();
}

}  // namespace

// Reading goes through CommentSelect and needs the OrderBookId parameter; writing goes through
// ApplyComments, which ignores the third argument of Apply.
TAppServerProvider OrderBookCommentProvider() {
  TAppServerProvider P;
  P.Name = protOrderBook::vko_OrderBookComment_Edit.Name;
  P.TableName = protOrderBook::vko_OrderBookComment_Edit.Table;
  P.SelectSQL = CommentSelect;
  P.KeyFields = {"Id"};
  P.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplyComments(Server, Delta, ErrorCount);
  };
  return P;
}
