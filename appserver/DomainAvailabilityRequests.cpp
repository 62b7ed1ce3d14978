// Availability requests on the stand-in: order books in the status "Запрос наличия" (9) that call 344
// makes from the offers of a search, and "Запрос наличия - Отменен" (10) once every order is annulled.
// The request list (vko_AvailabilityRequest_View) with the hotel orders of each request, and one
// request with its orders, rooms, places and private customer (vko_AvailabilityRequest_Edit). A save
// takes the orders' "sent" marks and comments from the delta and the annulments, confirmations and
// withdrawn confirmations from its extra values; a request is deleted only once cancelled.
#include "appserver/DomainAvailabilityRequests.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AppServerSql.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainValues.h"
#include "appserver/OrderBookAccess.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protAvailability.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

namespace PA = protAvailability;
using domain_values::Has;
using domain_values::Int;
using domain_values::Param;

// The SQL texts in ReadRequestList, ReadRequest and ApplyOrderStates spell 9 and 10 as literals,
// so a change of these constants has to be carried into those queries by hand.
constexpr int32_t RequestStatus = 9, CancelledRequestStatus = 10;

// An order's state over its rooms: confirmed (annulled) when it has rooms and all of them are.
const char* const OrderStateColumns =
    "(EXISTS (SELECT 1 FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) AND NOT EXISTS (SELECT 1 FROM "
    "vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsConfirmed, 0) = 0)) AS Confirmed_, "
    "(EXISTS (SELECT 1 FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) AND NOT EXISTS (SELECT 1 FROM "
    "vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0)) AS Avoided_, "
    "(SELECT COUNT(*) FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) AS RoomCount_";

// A value that Has rejects counts as false and is not converted, so filter flags can simply be
// left out of the parameters.
bool True(const Variant& V) { return Has(V) && VarToBoolOrFalse(V); }

// The session may read (or change) the request's book: its agency's for an agency user, the access
// rules of its responsible employee for an employee.
bool Reaches(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& Responsible, const Variant& Agency,
             bool Read) {
  // This test has to come first: the lines below dereference Session, and AllPrivileges outranks
  // both the agency and the employee rule.
  if (!Session || Session->AllPrivileges) return true;
  // A nonzero PartnerId marks an agency user. With PartnerId 7, a book whose agency is 7 passes,
  // while one with agency 8 or with no agency is refused. Read plays no part here, so an agency
  // user reads and changes the same books.
  if (Session->PartnerId) return Has(Agency) && Agency.AsInt64() == Session->PartnerId;
  return CanAccessEmployeeDocument(Db, *Session, Responsible, OrderBookDocumentType, Read);
}

// Both states are worked out over the rooms: with three rooms of which two are confirmed, the NOT
// EXISTS half finds the third and the order is not confirmed. An order without rooms is neither
// confirmed nor annulled, because the first EXISTS already fails.
TAppServerResultSet ViewOrders(TAppServerDatabase& Db, const Variant& BookId) {
  auto R = Db.Query(std::string("SELECT o.Id, o.OrderBookId, o.HotelId, o.BeginDate, o.EndDate, o.RoomCategoryId, "
                                "COALESCE(o.SentToSupplier, 0) AS IsSentToSupplier, ") +
                        OrderStateColumns + " FROM vko_abodeorder o WHERE o.OrderBookId = :b ORDER BY o.OrderNumber, o.Id",
                    {{"b", BookId}});
  // OrderStateColumns is shared with RequestOrders, which publishes the same three values under
  // other names. The fragment therefore uses neutral names with a trailing underscore, and each
  // reader renames them after its query.
  for (auto& Column : R.Columns)
    if (Column.Name == "Confirmed_") Column.Name = "IsConfirmed";
    else if (Column.Name == "Avoided_") Column.Name = "IsAvoided";
    else if (Column.Name == "RoomCount_") Column.Name = "RoomCount";
  return R;
}

// Conditions are collected as text in Where and their values in Bound, in step with each other.
// The rows found are then filtered by the access rules, and the packet writer calls back for the
// orders of each remaining row.
Variant ReadRequestList(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  TAppServerDatabase& Db = Server.Database();
  std::vector<TAppServerParam> Bound;
  std::string Where = " WHERE b.Status IN (9, 10)";
  // Placeholders are numbered by position: with two values already bound, the next becomes p2 and
  // the text ":p2" is returned. The name has to be made before push_back changes the size. Values
  // reach the query only through Bound and not as SQL text.
  auto Bind = [&](const Variant& V) {
    const std::string Name = "p" + std::to_string(Bound.size());
    Bound.push_back({Name, V});
    return ":" + Name;
  };
  // The parameters are tried in order: a key, then document numbers, then the ordinary filters.
  // The first two skip the status, tour, hotel and date filters, so a cancelled request can be
  // found by key or number without IsExistsAvoided. The customer, "not confirmed", "not sent" and
  // session conditions further down apply in all three cases.
  const std::vector<int32_t> Numbers = DocNumbersOf(Param(Params, "DocNumbers"));
  // One request read again by its key (the list's refresh of a changed record).
  if (const Variant Key = Param(Params, "id"); Has(Key)) {
    Where += " AND b.Id = " + Bind(Variant(Int(Key)));
  } else if (!Numbers.empty()) {
    // Each number gets a placeholder of its own: the numbers 12 and 15, bound first, give
    // "b.DocNumber IN (:p0, :p1)".
    std::string In;
    for (int32_t N : Numbers) In += (In.empty() ? "" : ", ") + Bind(Variant(N));
    Where += " AND b.DocNumber IN (" + In + ")";
  } else {
    // The base condition admits both statuses; without the flag this narrows it to the open
    // requests.
    if (!True(Param(Params, "IsExistsAvoided"))) Where += " AND b.Status = 9";
    if (const Variant V = Param(Params, "TourId"); Has(V)) Where += " AND b.TourId = " + Bind(V);
    if (const Variant V = Param(Params, "DirectionId"); Has(V))
      Where += " AND EXISTS (SELECT 1 FROM vkc_tour t WHERE t.Id = b.TourId AND t.DirectionId = " + Bind(V) + ")";
    // EXISTS keeps one row per request. A join to the orders would repeat a request that has two
    // orders in the same hotel.
    if (const Variant V = Param(Params, "HotelId"); Has(V))
      Where += " AND EXISTS (SELECT 1 FROM vko_abodeorder o WHERE o.OrderBookId = b.Id AND o.HotelId = " + Bind(V) + ")";
    // The trip dates count only under this flag, and an end date without a begin date adds no
    // condition.
    if (True(Param(Params, "IsWholePeriod"))) {
      // floor drops the time of day, and the upper bound is the start of the following day,
      // exclusive. Begin 45000.6 alone gives >= 45000 and < 45001; together with End 45003.2 it
      // gives >= 45000 and < 45004, so the last day is included whole.
      const Variant Begin = Param(Params, "BeginDate"), End = Param(Params, "EndDate");
      // A begin date alone: the trips that begin on it; a period: the trips that begin within it.
      if (Has(Begin) && !Has(End))
        Where += " AND b.BeginDate >= " + Bind(Variant(std::floor(Begin.AsDouble()))) + " AND b.BeginDate < " +
                 Bind(Variant(std::floor(Begin.AsDouble()) + 1));
      else if (Has(Begin))
        Where += " AND b.BeginDate >= " + Bind(Variant(std::floor(Begin.AsDouble()))) + " AND b.BeginDate < " +
                 Bind(Variant(std::floor(End.AsDouble()) + 1));
    }
    if (const Variant V = Param(Params, "CreationTimeFrom"); Has(V))
      Where += " AND b.CreationTime >= " + Bind(Variant(std::floor(V.AsDouble())));
    // The creation time can carry a time of day, so the bound is the next midnight: a "till" of
    // 45003 becomes < 45004 and keeps requests made late on that day.
    if (const Variant V = Param(Params, "CreationTimeTill"); Has(V))
      Where += " AND b.CreationTime < " + Bind(Variant(std::floor(V.AsDouble()) + 1));
  }
  // Whose requests: a touragency (with or without its subagencies), a subagency, a corporate client,
  // a private person or a personal card's.
  for (const char* Customer : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId", "PersonalCardId"})
    if (const Variant V = Param(Params, Customer); Has(V)) Where += std::string(" AND b.") + Customer + " = " + Bind(Variant(Int(V)));
  // This looks at single rooms: one room that is neither confirmed nor annulled is enough to list
  // the request. An order without rooms does not match, since the join yields no row for it.
  if (True(Param(Params, "IsNotConfirmed")))
    Where += " AND EXISTS (SELECT 1 FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id WHERE "
             "o.OrderBookId = b.Id AND COALESCE(r.IsConfirmed, 0) = 0 AND COALESCE(r.IsAvoided, 0) = 0)";
  // The sent mark belongs to the order and not to its rooms; a null mark counts as not sent.
  if (True(Param(Params, "IsNotSentToSupplier")))
    Where += " AND EXISTS (SELECT 1 FROM vko_abodeorder o WHERE o.OrderBookId = b.Id AND COALESCE(o.SentToSupplier, 0) = 0)";
  // The session's condition goes into the WHERE text, so it takes effect before LIMIT. It is given
  // the same Bound list the query runs with, and it may come back empty, in which case no dangling
  // AND must be added.
  if (Session) {
    const std::string Own = OrderBookListCondition(*Session, Bound);
    if (!Own.empty()) Where += " AND " + Own;
  }
  // Zero, a negative count and anything above 10000 all become 10000. The result is a plain
  // integer, which is why it can be joined to the SQL text instead of being bound.
  int32_t Limit = Int(Param(Params, "RowCount"));
  if (Limit <= 0 || Limit > 10000) Limit = 10000;
  // The lock is held until the packet is written, not just for this query: the access checks and
  // the ViewOrders callback use the same database while the rows are being processed.
  std::lock_guard Guard(Db.Lock());
  // Columns are later read by position: 0 is the key for the nested orders, 5 the responsible
  // employee and 6 the agency for Reaches. New columns belong at the end.
  TAppServerResultSet Rows = Db.Query("SELECT b.Id AS id, b.DocNumber, b.CreationTime, b.Status, b.TourId, b.ResponsibleId, "
                                      "b.TouragencyId FROM vko_orderbook b" +
                                          Where + " ORDER BY b.DocNumber DESC LIMIT " + std::to_string(Limit),
                                      Bound);
  // An employee lists the requests his access rules let him read.
  std::vector<std::vector<Variant>> Kept;
  // Rows that cannot be reached are left out silently, unlike in ReadRequest, which raises an
  // error. This happens after LIMIT, so an employee may receive fewer rows than RowCount.
  for (auto& Row : Rows.Rows)
    if (Reaches(Db, Session.get(), Row[5], Row[6], true)) Kept.push_back(std::move(Row));
  Rows.Rows = std::move(Kept);
  // The callback ignores the field it is asked for and answers with the orders of the master row,
  // so a second nested table in the list would need a choice by name, as ReadRequest makes.
  return WriteProviderPacket(FieldsOf(PA::vko_AvailabilityRequest_View.Rows), PA::vko_AvailabilityRequest_View.Table, Rows,
                             [&](const TAppServerField&, const TAppServerResultSet& Master, size_t Row) {
                               return ViewOrders(Db, Master.Rows[Row][0]);
                             });
}

// ---- one request ----------------------------------------------------------------------------------------

TAppServerResultSet RequestOrders(TAppServerDatabase& Db, const Variant& BookId) {
  // Places are split by whether IsAdditional is set or null. The room delivered as
  // MaxNoPlaceCountRoomId is the one with the most places of either kind, and the lowest Id wins a
  // tie. Left joins keep orders that have no hotel set or no wish. OrderStateColumns must stay
  // last in the list, because the code below finds its columns by counting from the end.
  auto R = Db.Query(
      std::string("SELECT o.Id, o.TourPointId, o.OrderNumber, o.OrderBookId, o.HotelId, o.HotelSetId, o.RoomCategoryId, "
                  "o.BeginDate, o.EndDate, o.OrderAmount, o.HotelQuotaId, s.CalendarId, "
                  "(SELECT COUNT(*) FROM vko_abodeorderplace p WHERE p.AbodeOrderId = o.Id AND p.IsAdditional IS NOT NULL) "
                  "AS PlaceCount, "
                  "(SELECT COUNT(*) FROM vko_abodeorderplace p WHERE p.AbodeOrderId = o.Id AND p.IsAdditional IS NULL) "
                  "AS NoPlaceCount, "
                  "(SELECT r.Id FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id ORDER BY (SELECT COUNT(*) FROM "
                  "vko_abodeorderplace p WHERE p.AbodeOrderRoomId = r.Id) DESC, r.Id LIMIT 1) AS MaxNoPlaceCountRoomId, "
                  "COALESCE(o.SentToSupplier, 0) AS SentToSupplier, NULL AS OrderWishesId, "
                  "w.Wishes_multilanguage AS OrderWishes_multilanguage, '' AS HLA, ") +
          OrderStateColumns +
          " FROM vko_abodeorder o LEFT JOIN vkc_hotelset s ON s.Id = o.HotelSetId LEFT JOIN vko_requestorderwish w ON "
          "w.AbodeOrderId = o.Id WHERE o.OrderBookId = :b ORDER BY o.OrderNumber, o.Id",
      {{"b", BookId}});
  // The server's states and the editable copies the client starts from.
  const size_t Confirmed = R.Columns.size() - 3, Avoided = R.Columns.size() - 2;
  // The query yields 22 columns, so the states sit at 19 and 20 and the room count at 21. All
  // renames by position, including the one through back(), must happen before further columns are
  // appended.
  R.Columns[Confirmed].Name = "IsConfirmedOrder";
  R.Columns[Avoided].Name = "IsAvoidedOrder";
  R.Columns.back().Name = "RoomCount";
  // The two new columns and the two values added to each row below must keep the same order and
  // number, or cells would no longer line up with their columns.
  R.Columns.push_back({"Confirmed", "BOOLEAN"});
  R.Columns.push_back({"IsAvoided", "BOOLEAN"});
  // Each state is delivered twice: IsConfirmedOrder and IsAvoidedOrder hold what is stored, while
  // Confirmed and IsAvoided start with the same values.
  for (auto& Row : R.Rows) {
    const Variant C = Row[Confirmed], A = Row[Avoided];
    Row.push_back(C);
    Row.push_back(A);
  }
  return R;
}

// A place's age for the search: the tourist's whole years at the stay's begin for a child, -1 for
// an adult or a tourist without a birth date.
const char* const PlaceAge =
    "CASE WHEN t.BirthDate IS NULL THEN -1 WHEN (o.BeginDate - t.BirthDate) / 365.25 >= 18 THEN -1 "
    "ELSE CAST((o.BeginDate - t.BirthDate) / 365.25 AS INTEGER) END";

// One function serves three levels, and MasterId changes meaning with the name: it is an order's
// Id for rooms, a room's Id for places and a place's Id for packets. Any other name gets an empty
// result set without columns.
TAppServerResultSet RequestNested(TAppServerDatabase& Db, const std::string& Name, const Variant& MasterId) {
  if (Name == "vko_AbodeOrderRoom")
    return Db.Query("SELECT Id, AbodeOrderId, RoomPlacingId, 0 AS NoPlaceWithService FROM vko_abodeorderroom "
                    "WHERE AbodeOrderId = :m ORDER BY Id",
                    {{"m", MasterId}});
  // PlaceAge relies on the aliases o and t of this query. A tourist born 6574 days before the stay
  // gives 17.998 and so age 17; one more day gives 18.001 and so -1. The left join keeps places
  // without a tourist, which also read as -1. The main place comes first.
  if (Name == "vkc_ACTOfferPlace")
    return Db.Query(std::string("SELECT p.Id, p.AbodeOrderRoomId, ") + PlaceAge +
                        " AS TouristAge, p.TouristTypeId FROM vko_abodeorderplace p JOIN vko_abodeorder o ON o.Id = "
                        "p.AbodeOrderId LEFT JOIN vko_tourist t ON t.Id = p.TouristId WHERE p.AbodeOrderRoomId = :m "
                        "ORDER BY COALESCE(p.IsMain, 0) DESC, p.Id",
                    {{"m", MasterId}});
  // The place key is renamed to ACTOfferPlaceId because the client's tables know their places
  // under that name.
  if (Name == "vkc_ACTOfferPacket")
    return Db.Query("SELECT Id, AbodeOrderPlaceId AS ACTOfferPlaceId, AbodePacketId FROM vko_abodeorderpacket "
                    "WHERE AbodeOrderPlaceId = :m ORDER BY Id",
                    {{"m", MasterId}});
  return {};
}

Variant ReadRequest(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  TAppServerDatabase& Db = Server.Database();
  // Without an Id the query below is bound to null, and a comparison with null matches nothing, so
  // the caller gets an empty packet and no error.
  const Variant Id = Param(Params, "Id");
  std::lock_guard Guard(Db.Lock());
  // The join takes only the order with the lowest Id, so the tour point comes from that order and
  // the request stays one row however many orders it has. Contract number and date come from the
  // agency contract, or from the corporate client's when there is none. Positions 9, 11 and 17 of
  // this list are used below.
  TAppServerResultSet Book = Db.Query(
      "SELECT b.Id, b.DocNumber, b.Status, b.TourId, o.TourPointId, tp.Name_multilanguage AS TourPointName_multilanguage, "
      "b.BeginDate, b.EndDate, b.CreationTime, b.ResponsibleId, b.OrgId, b.TouragencyId, b.TouragencyContractId, "
      "b.SubagencyId, b.SubagencyCardId, b.CorporativeClientId, b.CorporativeClientContractId, b.PersonId, "
      "b.PersonalCardId, COALESCE(tc.DocNumber, cc.DocNumber) AS ContractDocNumber, COALESCE(tc.DocDate, cc.DocDate) "
      "AS ContractDocDate, NULL AS PersonWorkRuleId, b.CurrencyId, b.ExchangeRuleId, NULL AS CreatorGuid, "
      "NULL AS cpcPositionId, NULL AS cpcName_multilanguage, NULL AS CreatorPartnerContactId, b.CreatorEmployeeId, "
      "NULL AS cgDescription_multilanguage, NULL AS cgName_multilanguage FROM vko_orderbook b "
      "LEFT JOIN vko_abodeorder o ON o.Id = (SELECT MIN(x.Id) FROM vko_abodeorder x WHERE x.OrderBookId = b.Id) "
      "LEFT JOIN vkc_tourpoint tp ON tp.Id = o.TourPointId "
      "LEFT JOIN vko_touragencycontract tc ON tc.Id = b.TouragencyContractId "
      "LEFT JOIN vkc_corporativeclientcontract cc ON cc.Id = b.CorporativeClientContractId "
      "WHERE b.Id = :id AND b.Status IN (9, 10)",
      {{"id", Has(Id) ? Id : Variant::Null()}});
  // The key admits at most one row. An unreachable request raises an error here, while an unknown
  // key, or a book in another status, leaves the loop without work and yields an empty packet.
  for (const auto& Row : Book.Rows)
    if (!Reaches(Db, Session.get(), Row[9], Row[11], true)) throw Exception("as_AccessDenied");
  return WriteProviderPacket(FieldsOf(PA::vko_AvailabilityRequest_Edit.Rows), PA::vko_AvailabilityRequest_Edit.Table, Book,
                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               // The packet writer calls this for every nested table at every
                               // level, so Master may be the request, an order, a room or a place.
                               // Column 0 is the Id in each of those queries and must stay so.
                               const Variant MasterId = Master.Rows[Row][0];
                               if (Field.Name == "vko_AbodeOrder") return RequestOrders(Db, MasterId);
                               // This is the one nested table that is not looked up by the
                               // master's Id: it follows the request's PersonId, and a request
                               // without a private customer gets no row. If the person has several
                               // cards, the one with the lowest Id gives the number.
                               if (Field.Name == "vkc_Person") {
                                 const size_t Person = 17;  // b.PersonId in the request's query
                                 return Db.Query(
                                     "SELECT p.Id, trim(p.LastName || ' ' || COALESCE(p.FirstName, '') || ' ' || "
                                     "COALESCE(p.MiddleName, '')) AS FullName_multilanguage, (SELECT c.DocNumber FROM "
                                     "vkc_personalcard c WHERE c.PersonId = p.Id ORDER BY c.Id LIMIT 1) AS "
                                     "PersonalCardDocNumber FROM vkc_physicalperson p WHERE p.Id = :p",
                                     {{"p", Master.Rows[Row][Person]}});
                               }
                               return RequestNested(Db, Field.Name, MasterId);
                             });
}

// ---- saving ---------------------------------------------------------------------------------------------

uint8_t RowAttribute(TpulCustomClientDataSet& Delta) {
  // The attribute is a set of bits, so callers test it with & and not by equality.
  uint8_t Attr = 0;
  Delta.CheckEngineResult(Delta.DSCursor()->GetRecordAttribute(Attr));
  return Attr;
}

// A snapshot of the book taken before a delta row changes anything. Access checks and the status
// tests in DeleteRequest and ApplyOrderStates all use these values.
struct TRequestBook {
  Variant Id, Status, Responsible, Agency;
};

TRequestBook RequestBookOf(TAppServerDatabase& Db, const Variant& Id) {
  // Both apply paths load the book through here, so an order book in any other status is reported
  // as not found, just like a missing one, and cannot be changed or deleted as a request.
  const auto R = Db.Query("SELECT Id, Status, ResponsibleId, TouragencyId FROM vko_orderbook WHERE Id = :id", {{"id", Id}});
  if (R.Rows.empty() || (Int(R.Rows[0][1]) != RequestStatus && Int(R.Rows[0][1]) != CancelledRequestStatus))
    throw Exception("Запрос наличия не найден");
  return {R.Rows[0][0], R.Rows[0][1], R.Rows[0][2], R.Rows[0][3]};
}

// The session's privilege for the kind of change (the provider's declared right) and its reach of the book.
void CheckChange(TAppServer& Server, const TAppServerSession* Session, const TRequestBook& Book, bool Delete) {
  // The right is looked up under the edit provider's name even for deletions made from the list,
  // so both ways of deleting ask for the same privilege. The pointer is dereferenced directly,
  // which relies on ExtendAvailabilityRequests having registered that provider.
  const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(PA::vko_AvailabilityRequest_Edit.Name));
  CheckAppServerRight(Session, Right, Delete ? Right.Delete : Right.Modify);
  // The privilege alone is not enough: this particular book must also be within reach, this time
  // asked for a change and not for reading.
  if (!Reaches(Server.Database(), Session, Book.Responsible, Book.Agency, false)) throw Exception("as_AccessDenied");
}

// A cancelled request (or one whose orders are all annulled) goes with everything it holds.
void DeleteRequest(TAppServerDatabase& Db, const TRequestBook& Book) {
  // An order keeps the request open if it has a room that is not annulled, or no rooms at all. One
  // fully annulled order next to one without rooms is therefore still open, while a book without
  // any orders is not.
  const bool Open = !Db.Query("SELECT 1 FROM vko_abodeorder o WHERE o.OrderBookId = :b AND (NOT EXISTS (SELECT 1 FROM "
                              "vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) OR EXISTS (SELECT 1 FROM vko_abodeorderroom r "
                              "WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0))",
                              {{"b", Book.Id}})
                        .Rows.empty();
  if (Int(Book.Status) != CancelledRequestStatus && Open)
    throw Exception("Запрос наличия удаляется только после аннулирования всех его заказов");
  const std::vector<TAppServerParam> B = {{"b", Book.Id}};
  // Rows go from the innermost table outwards. The subqueries find packets through places and
  // orders, and places, rooms and wishes through orders, so deleting the orders first would leave
  // those rows behind with nothing to find them by.
  Db.Execute("DELETE FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (SELECT p.Id FROM vko_abodeorderplace p JOIN "
             "vko_abodeorder o ON o.Id = p.AbodeOrderId WHERE o.OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_abodeorderplace WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_abodeorderroom WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_requestorderwish WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b)", B);
  Db.Execute("DELETE FROM vko_abodeorder WHERE OrderBookId = :b", B);
  // Tourists and history carry the book's own key and need no subquery. Tourists go after the
  // places that refer to them, and the book itself goes last.
  Db.Execute("DELETE FROM vko_tourist WHERE OrderBookId = :b", B);
  Db.Execute("DELETE FROM vko_orderbookhistory WHERE OrderBookId = :b", B);
  Db.Execute("DELETE FROM vko_orderbook WHERE Id = :b", B);
}

// Applies a delta in one transaction: each row in turn, any error undoes all of it.
Variant ApplyDelta(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount,
                   const std::function<void(TpulClientDataSet& Delta, const TAppServerSession* Session)>& Row) {
  ErrorCount = 0;
  // The shared pointer stays alive in this function for the whole transaction, so the raw pointer
  // handed to Row remains valid throughout.
  const TAppServerSessionPtr Session = CurrentCallSession();
  ApplyDeltaInTransaction(Server.Database(), DeltaPacket, [&](TpulClientDataSet& Delta) { Row(Delta, Session.get()); });
  return Variant::Null();
}

// The list takes deletions of whole requests only.
Variant ApplyRequestList(TAppServer& Server, const Variant& DeltaPacket, const Variant&, int32_t& ErrorCount) {
  return ApplyDelta(Server, DeltaPacket, ErrorCount, [&Server](TpulClientDataSet& Delta, const TAppServerSession* Session) {
    // A new or modified row raises an error, which also undoes deletions made earlier in the same
    // delta.
    if (!(RowAttribute(Delta) & dsRecDeleted)) throw Exception("Список запросов наличия не изменяется");
    const TRequestBook Book = RequestBookOf(Server.Database(), Delta.FieldByName("id")->Value());
    CheckChange(Server, Session, Book, true);
    DeleteRequest(Server.Database(), Book);
  });
}

// The order numbers of an extra value (a byte array of 32-bit integers).
std::set<int32_t> OrderNumbersOf(const Variant& OwnerData, const char* Key) {
  // The set removes repeated numbers and sorts them: 5, 3, 3 becomes 3, 5. An order named twice is
  // thus updated once.
  const std::vector<int32_t> Ids = domain_values::PackedIds(ExtraValue(OwnerData, Key), "Неверный список заказов запроса наличия", 1000);
  return {Ids.begin(), Ids.end()};
}

// What a save of one request may change of its orders: the "sent" mark and the comment.
void SaveOrderChanges(TAppServerDatabase& Db, const TAppServerSession* Session, TpulCustomClientDataSet& Orders,
                      const Variant& BookId) {
  for (Orders.First(); !Orders.Eof(); Orders.Next()) {
    const uint8_t Attr = RowAttribute(Orders);
    if (Attr & (dsRecNew | dsRecDeleted)) throw Exception("Заказы запроса наличия не добавляются и не удаляются");
    // The Id is taken from the original record, before the cursor moves on to the changed version,
    // where an untouched field is blank.
    const Variant Id = Orders.FieldByName("Id")->Value();
    // Access was checked for the book, while the Id comes from the delta. The order must therefore
    // be shown to belong to that very book before anything is written to it.
    if (Db.Query("SELECT 1 FROM vko_abodeorder WHERE Id = :o AND OrderBookId = :b", {{"o", Id}, {"b", BookId}}).Rows.empty())
      throw Exception("Заказ не принадлежит запросу наличия");
    // A changed order takes two records, the original and then its modified version. If the next
    // record is not a modified one, it is another order's original, and the cursor steps back so
    // that the loop's own Next does not skip that order.
    Orders.Next();
    if (Orders.Eof() || !(RowAttribute(Orders) & dsRecModified)) {
      Orders.Prior();
      continue;
    }
    // A field the change left alone is blank in it (it reads as Null): only what was changed is written.
    if (const Variant Sent = Orders.FieldByName("SentToSupplier")->Value(); !Sent.IsEmpty() && !DeltaFieldIsBlank(Orders, "SentToSupplier")) {
      const int32_t Mark = True(Sent) ? 1 : 0;
      // The right is asked for only when the mark really changes, so a save that sends the stored
      // value again passes without it. The first row can be read directly because the ownership
      // query above has just found this order.
      const auto Stored = Db.Query("SELECT COALESCE(SentToSupplier, 0) FROM vko_abodeorder WHERE Id = :o", {{"o", Id}});
      if (VarToIntOrZero(Stored.Rows[0][0]) != Mark) {
        // The sent mark is the operator's, under its guarded action.
        if (Session && !Session->AllPrivileges &&
            (Session->PartnerId || !AppServerGranted(*Session, "asoOrderBookChangeTheSignIsSentSupplier", 1)))
          throw Exception("as_AccessDenied");
        Db.Execute("UPDATE vko_abodeorder SET SentToSupplier = :s WHERE Id = :o", {{"s", Variant(Mark)}, {"o", Id}});
      }
    }
    // Each order has at most one wish row: the first comment inserts it and later ones overwrite
    // it, which needs AbodeOrderId to be unique in that table. A null comment clears the text but
    // keeps the row.
    if (const Variant Wishes = Orders.FieldByName("OrderWishes_multilanguage")->Value();
        !Wishes.IsEmpty() && !DeltaFieldIsBlank(Orders, "OrderWishes_multilanguage"))
      Db.Execute("INSERT INTO vko_requestorderwish (AbodeOrderId, Wishes_multilanguage) VALUES (:o, :w) "
                 "ON CONFLICT(AbodeOrderId) DO UPDATE SET Wishes_multilanguage = :w",
                 {{"o", Id}, {"w", Wishes.IsNull() ? Variant::Null() : Variant(MLTextToReadable(Wishes))}});
  }
}

// The extra values: annulments, confirmations and withdrawn confirmations by order number. The
// marks need their guarded actions; an annulled order is neither confirmed nor withdrawn.
void ApplyOrderStates(TAppServerDatabase& Db, const TAppServerSession* Session, const TRequestBook& Book, const Variant& OwnerData) {
  const Variant& BookId = Book.Id;
  const std::set<int32_t> Annul = OrderNumbersOf(OwnerData, PA::RequestValue::AnnulOrders);
  const std::set<int32_t> Confirm = OrderNumbersOf(OwnerData, PA::RequestValue::ConfirmOrders);
  const std::set<int32_t> Withdraw = OrderNumbersOf(OwnerData, PA::RequestValue::WithdrawOrders);
  // A save without any of the three lists ends here, so the status test below does not block other
  // changes to a cancelled request.
  if (Annul.empty() && Confirm.empty() && Withdraw.empty()) return;
  if (Int(Book.Status) != RequestStatus) throw Exception("Запрос наличия отменен: его заказы не изменяются");
  // An empty list asks for no right. For a list with entries, an agency user is refused whatever
  // is granted, and an employee needs the named action.
  auto Guarded = [&](const std::set<int32_t>& Numbers, const char* Object) {
    if (!Numbers.empty() && Session && !Session->AllPrivileges && (Session->PartnerId || !AppServerGranted(*Session, Object, 1)))
      throw Exception("as_AccessDenied");
  };
  Guarded(Confirm, "asoOrderBookAllowConfirmedStatusChange");
  Guarded(Withdraw, "asoOrderBookCancelConfirmedStatusChange");
  // Read once, so that all rooms marked by this save carry the same time.
  const double Now = AppServerUtcNow();
  // Order numbers are looked up within this book only, and one unknown number fails the whole
  // save. Set is always one of the fixed fragments below, which is why it can be joined to the
  // SQL. The update reaches every room of the order.
  auto Rooms = [&](int32_t Number, const std::string& Set) {
    const auto R = Db.Query("SELECT Id FROM vko_abodeorder WHERE OrderBookId = :b AND OrderNumber = :n",
                            {{"b", BookId}, {"n", Variant(Number)}});
    if (R.Rows.empty()) throw Exception("Заказ №" + std::to_string(Number) + " не найден в запросе наличия");
    Db.Execute("UPDATE vko_abodeorderroom SET " + Set + " WHERE AbodeOrderId = :o", {{"o", R.Rows[0][0]}, {"now", Variant(Now)}});
  };
  // The lists are ranked: annulment beats confirmation, and confirmation beats withdrawal. With
  // annul {1, 2}, confirm {2, 3} and withdraw {3, 4}, orders 1 and 2 are annulled, 3 is confirmed
  // and only 4 loses its confirmation.
  for (int32_t N : Annul) Rooms(N, "IsAvoided = 1, AvoidanceDateTime = :now");
  for (int32_t N : Confirm)
    if (!Annul.count(N)) Rooms(N, "IsConfirmed = 1, ConfirmationDateTime = :now");
  for (int32_t N : Withdraw)
    if (!Annul.count(N) && !Confirm.count(N)) Rooms(N, "IsConfirmed = 0, ConfirmationDateTime = NULL");
  // A request whose every order is annulled is cancelled.
  if (!Annul.empty() &&
      Db.Query("SELECT 1 FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = :b "
               "AND COALESCE(r.IsAvoided, 0) = 0",
               {{"b", BookId}})
          .Rows.empty())
    Db.Execute("UPDATE vko_orderbook SET Status = 10 WHERE Id = :b", {{"b", BookId}});
}

// The customer of the request, as its box changed it: an agency user's stays its own agency's.
void SaveCustomer(TAppServerDatabase& Db, const TAppServerSession* Session, TpulCustomClientDataSet& Delta, const Variant& BookId) {
  // Each name serves both as the delta's field and as the table's column, and is joined into the
  // UPDATE text. It must come from this fixed list, while the value itself is bound.
  static const char* const Columns[] = {"TouragencyId", "TouragencyContractId", "SubagencyId", "SubagencyCardId",
                                        "CorporativeClientId", "CorporativeClientContractId", "PersonId", "PersonalCardId"};
  for (const char* Column : Columns) {
    TField* F = Delta.FindField(Column);
    if (!F || F->Value().IsEmpty()) continue;
    if (Session && Session->PartnerId && std::string(Column) == "TouragencyId" &&
        (!Has(F->Value()) || F->Value().AsInt64() != Session->PartnerId))
      throw Exception("as_AccessDenied");
    Db.Execute(std::string("UPDATE vko_orderbook SET ") + Column + " = :v WHERE Id = :b", {{"v", F->Value()}, {"b", BookId}});
  }
}

Variant ApplyRequest(TAppServer& Server, const Variant& DeltaPacket, const Variant& OwnerData, int32_t& ErrorCount) {
  return ApplyDelta(Server, DeltaPacket, ErrorCount, [&](TpulClientDataSet& Delta, const TAppServerSession* Session) {
    TAppServerDatabase& Db = Server.Database();
    const uint8_t Attr = RowAttribute(Delta);
    if (Attr & dsRecNew) throw Exception("Запрос наличия создается из предложений поиска");
    // The book is loaded and the rights are checked before the first write. The order numbers and
    // order Ids handled later are all tied to this book.
    const TRequestBook Book = RequestBookOf(Db, Delta.FieldByName("Id")->Value());
    CheckChange(Server, Session, Book, (Attr & dsRecDeleted) != 0);
    // A deletion ends the row here: nested order changes and the extra values are not looked at.
    if (Attr & dsRecDeleted) return DeleteRequest(Db, Book);
    // The lambda works on whichever record Delta currently stands on. That is why it is called
    // twice, once on the original and once on the changed version, as order changes may hang on
    // either.
    auto SaveOrders = [&] {
      // The cast gives null when the field is missing or is not a nested table, and the orders are
      // then left alone.
      if (auto* F = dynamic_cast<TDataSetField*>(Delta.FindField("vko_AbodeOrder"))) {
        TpulClientDataSet Orders;
        Orders.SetDataSetField(F);
        Orders.Open();
        SaveOrderChanges(Db, Session, Orders, Book.Id);
        // The nested set is detached from the field before it is destroyed and before Delta moves
        // to another record.
        Orders.SetDataSetField(nullptr);
      }
    };
    SaveOrders();
    // The changed version of the request follows its original unless only its orders changed.
    Delta.Next();
    if (!Delta.Eof() && (RowAttribute(Delta) & dsRecModified)) {
      SaveCustomer(Db, Session, Delta, Book.Id);
      SaveOrders();
    } else {
      Delta.Prior();
    }
    // Order states come last, after marks, comments and customer are saved, because this step may
    // turn the request into a cancelled one. It runs even if the delta brought no changed version
    // of the request.
    ApplyOrderStates(Db, Session, Book, OwnerData);
  });
}

}  // namespace

void ExtendAvailabilityRequests(TAppServerCatalog& Catalog) {
  // Tables and demo data join one module's domain, while the providers below join another's. Each
  // part is skipped if the catalog returns no domain for it.
  if (TAppServerDomain* Book = Catalog.DomainToExtend(PA::Module)) {
    Book->Schema += SqlAvailabilityrequest;
    Book->DemoData += SqlAvailabilityrequestDemo;
  }
  if (TAppServerDomain* Reference = Catalog.DomainToExtend(PA::BoardModule)) {
    // The declaration supplies the provider's name and fields; only the two handlers are set here.
    // They must be assigned before the provider is moved into the domain.
    TAppServerProvider List = DeclaredProvider(PA::vko_AvailabilityRequest_View, "");
    List.Read = ReadRequestList;
    List.Apply = ApplyRequestList;
    Reference->Providers.push_back(std::move(List));
    // CheckChange finds this provider by its name, so list deletions depend on it being registered
    // as well.
    TAppServerProvider Edit = DeclaredProvider(PA::vko_AvailabilityRequest_Edit, "");
    Edit.Read = ReadRequest;
    Edit.Apply = ApplyRequest;
    Reference->Providers.push_back(std::move(Edit));
  }
}
