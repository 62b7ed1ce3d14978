// Who booked the seats of one cell of the transport board (a trip, class and departure day), or the
// rooms of one cell of the hotel board (a visit timetable's room category over a period): the seats
// or rooms of the order books on the cell's quotas, one row per owner (for seats also per quota and
// block) and book status, with the books of each row, and what users hold that no saved book
// carries yet ("На оформлении"). An agency user sees the owners and books of its own agency only:
// the seats and rooms of others count under an anonymous owner, without their books.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainValues.h"
#include "protocol/protTransport.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Has;
using domain_values::Int;
using domain_values::Num;
using domain_values::Param;

// Fields that are data sets themselves get no column here, because they are filled later, when the
// packet writer asks for them by name. The declared order of the plain fields is kept.
std::vector<TAppServerColumn> ColumnsOf(const TprotDataSet& Set) {
  std::vector<TAppServerColumn> Out;
  for (const TprotField& F : Set.Fields)
    if (F.Type != TprotFieldType::DataSet) Out.push_back({F.Name, ""});
  return Out;
}

// The name is matched without regard to case. An unknown name throws, so a column missing from the
// protocol declaration stops the whole read instead of leaving a value out unnoticed.
size_t ColumnIndex(const TAppServerResultSet& R, const char* Name) {
  for (size_t I = 0; I < R.Columns.size(); ++I)
    if (strcasecmp(R.Columns[I].Name.c_str(), Name) == 0) return I;
  throw Exception(std::string("Нет поля ") + Name);
}

// The row must already have one slot per column of R, since the index found in R's columns is
// applied to it unchecked. The callers create rows at that size, filled with Null, so a column
// that is not set goes out as Null.
void SetValue(TAppServerResultSet& R, std::vector<Variant>& Row, const char* Name, const Variant& V) {
  Row[ColumnIndex(R, Name)] = V;
}

// The result refers into the declaration passed in, so it is valid as long as that declaration is.
const TprotDataSet& NestedSet(const TprotDataSet& Set, const char* Name) {
  for (const TprotField& F : Set.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("Нет вложенного набора ") + Name);
}

struct TQuota {
  Variant Id, ShortName, Name, DocNumber, DocDate;
};

// The owner of a book (or of held seats), as the author lookup lists it.
struct TAuthor {
  // The order matters: the book loops fill this struct by position, from columns 4 to 11 of their
  // queries, and leave the user name empty. A field added or moved here must be matched in both
  // SELECT lists.
  Variant TouragencyId, SubagencyId, SubagencyCardId, PersonalCardId, PersonId, OrgId, TouragencyContractId, CreatorEmployeeId;
  std::string UserName;  // the holder of seats not in a book yet
  // Two authors with equal keys share one lookup row. The contract is not part of the key, so
  // books of one owner under different contracts fall together, and the row shows the contract met
  // first.
  auto Key() const {
    return std::make_tuple(Int(TouragencyId), Int(SubagencyId), Int(SubagencyCardId), Int(PersonalCardId), Int(PersonId),
                           Int(OrgId), Int(CreatorEmployeeId), UserName);
  }
};

// One line of the answer. The comparison also sets the order of the lines: by owner, with the
// anonymous owner 0 first, then by quota and block, and within those the lines without a status
// (-1) before the others.
struct TLineKey {
  int32_t AuthorId, QuotaId, BlockId, Status;  // Status -1: none (being drawn up)
  bool operator<(const TLineKey& O) const {
    return std::tie(AuthorId, QuotaId, BlockId, Status) < std::tie(O.AuthorId, O.QuotaId, O.BlockId, O.Status);
  }
};

struct TLineBook {
  Variant OrderBookId, DocNumber, StatusWithCISAbsent;
};

// The books of one information line, numbered on from RowId across the lines; a transport line
// names its quota too.
TAppServerResultSet LineBookRows(const TprotDataSet& BookSet, const std::vector<TLineBook>& Books, int32_t AuthorId,
                                 const Variant& QuotaId, int32_t& RowId) {
  // The lines have to be passed in their output order with the same counter: lines with 2 and 3
  // books get the ids 1 to 2 and 3 to 5.
  TAppServerResultSet Rows;
  Rows.Columns = ColumnsOf(BookSet);
  for (const TLineBook& B : Books) {
    auto& R = Rows.Rows.emplace_back(Rows.Columns.size(), Variant::Null());
    SetValue(Rows, R, "Id", Variant(++RowId));
    SetValue(Rows, R, "AuthorId", Variant(AuthorId));
    // Hotel lines pass Null. The column is then not looked up at all, so a book set that does not
    // declare it causes no exception.
    if (!QuotaId.IsNull()) SetValue(Rows, R, "TranspQuotaId", QuotaId);
    SetValue(Rows, R, "OrderBookId", B.OrderBookId);
    SetValue(Rows, R, "DocNumber", B.DocNumber);
    SetValue(Rows, R, "StatusWithCISAbsent", B.StatusWithCISAbsent);
  }
  return Rows;
}

// The owners' and creators' lookup rows, numbered from 1 in the order met.
void WriteAuthors(TAppServerResultSet& Author, const std::vector<TAuthor>& Authors) {
  for (size_t I = 0; I < Authors.size(); ++I) {
    const TAuthor& A = Authors[I];
    auto& R = Author.Rows.emplace_back(Author.Columns.size(), Variant::Null());
    // This must equal the number AuthorOf gave out, which is the position in the list plus one.
    // The list may therefore be appended to but not sorted or thinned out. Number 0, the anonymous
    // owner, gets no row.
    SetValue(Author, R, "AuthorId", Variant(static_cast<int32_t>(I + 1)));
    // A holder of seats or rooms is known by user name alone, so the id columns of its row stay
    // Null.
    if (!A.UserName.empty()) {
      SetValue(Author, R, "cgName_multilanguage", Variant(A.UserName));
      continue;
    }
    SetValue(Author, R, "TouragencyId", A.TouragencyId);
    SetValue(Author, R, "SubagencyId", A.SubagencyId);
    SetValue(Author, R, "SubagencyCardId", A.SubagencyCardId);
    SetValue(Author, R, "PersonalCardId", A.PersonalCardId);
    SetValue(Author, R, "PersonId", A.PersonId);
    SetValue(Author, R, "OrgId", A.OrgId);
    SetValue(Author, R, "TouragencyContractId", A.TouragencyContractId);
    SetValue(Author, R, "CreatorEmployeeId", A.CreatorEmployeeId);
  }
}

// An agency user reaches its own agency's owners and books only.
bool IsRestricted(const TAppServerSession* Session) { return Session && !Session->AllPrivileges && !Session->Employee; }

// Works in three steps over shared maps: find the quotas of the cell, add up the seats of saved
// books per line, then add the held seats that exceed them. The maps are turned into rows at the
// end, so the order of the first two sums matters and the output order comes from the map.
Variant ReadReservationInfo(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
  // Kept until the return, because quotas, books, holds and block names come from separate queries
  // and the booked seats are subtracted from the held ones.
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TranspReservation_GetReservationInfo;
  const Variant Trip = Param(Params, "TripId"), Class = Param(Params, "TransportClassId"), Date = Param(Params, "DeparureDate");
  const Variant OnlyQuota = Param(Params, "TranspQuotaId"), OnlyBlock = Param(Params, "TouragencyTranspBlockId");
  // Drops the time of day, so 45000.75 becomes 45000 and can be compared with the dates cast to
  // INTEGER below. The 0 for a missing date is not used in a query, as no quota is read then.
  const int32_t DayNo = Has(Date) ? static_cast<int32_t>(std::floor(Num(Date))) : 0;
  const bool Restricted = IsRestricted(Session);
  // Restricted implies a session, so the pointer needs no further check here.
  const int64_t OwnAgency = Restricted ? Session->PartnerId : 0;

  // Stays empty if the trip, class or date is missing or no quota fits. Both loops below then do
  // nothing, and the answer is a root row without lines or owners.
  std::vector<TQuota> Quotas;
  if (Has(Trip) && Has(Class) && Has(Date))
    for (const auto& Q : Db.Query("SELECT Id, ShortName, Name_multilanguage, DocNumber, DocDate FROM vko_transpquota "
                                  "WHERE TripId = :t AND TransportClassId = :c AND :d BETWEEN BeginDate AND EndDate "
                                  "AND (:q IS NULL OR Id = :q) ORDER BY Id",
                                  {{"t", Trip}, {"c", Class}, {"d", Variant(double(DayNo))}, {"q", Has(OnlyQuota) ? OnlyQuota : Variant::Null()}})
                      .Rows)
      Quotas.push_back({Q[0], Q[1], Q[2], Q[3], Q[4]});

  std::vector<TAuthor> Authors;
  // Returns the 1-based number of the owner and adds it if it is new. Numbers start at 1 because 0
  // stands for the anonymous owner.
  auto AuthorOf = [&](const TAuthor& A) {
    for (size_t I = 0; I < Authors.size(); ++I)
      if (Authors[I].Key() == A.Key()) return static_cast<int32_t>(I + 1);
    Authors.push_back(A);
    return static_cast<int32_t>(Authors.size());
  };
  std::map<TLineKey, int32_t> Quantities;
  std::map<TLineKey, std::vector<TLineBook>> Books;

  for (const TQuota& Q : Quotas) {
    // Leaving the loop here also keeps the booked count below at zero, so the holds of the block
    // are shown in full.
    if (Has(OnlyBlock)) break;  // books are not told by block: a block's cell shows its holds only
    // The seats of saved books on the quota's trip, class and day (orders without a quota are the
    // first quota's).
    const auto Rows = Db.Query(
        "SELECT b.Id, b.DocNumber, b.Status, b.StatusWithCISAbsent, b.TouragencyId, b.SubagencyId, b.SubagencyCardId, "
        "b.PersonalCardId, b.PersonId, b.OrgId, b.TouragencyContractId, b.CreatorEmployeeId, COUNT(s.Id) "
        "FROM vko_transporder o JOIN vko_orderbook b ON b.Id = o.OrderBookId "
        "JOIN vko_transporderseat s ON s.TranspOrderId = o.Id AND COALESCE(s.IsAvoided, 0) = 0 "
        "WHERE o.TripId = :t AND o.TransportClassId = :c AND CAST(o.DepartureDate AS INTEGER) = :d "
        "AND (o.TranspQuotaId = :q OR (o.TranspQuotaId IS NULL AND :first = 1)) "
        "GROUP BY b.Id ORDER BY b.DocNumber",
        {{"t", Trip}, {"c", Class}, {"d", Variant(DayNo)}, {"q", Q.Id}, {"first", Variant(&Q == &Quotas.front() ? 1 : 0)}});
    // Each row is one book with the number of its seats that are not avoided. A book whose seats
    // are all avoided drops out through the inner join.
    for (const auto& R : Rows.Rows) {
      // A restricted user whose session has partner 0 owns no book, not even one whose agency
      // reads as 0.
      const bool Own = !Restricted || (OwnAgency != 0 && Int(R[4]) == OwnAgency);
      // AuthorOf is not called for a foreign book, so its owner does not enter the lookup that is
      // sent to the client.
      const int32_t AuthorId = Own ? AuthorOf({R[4], R[5], R[6], R[7], R[8], R[9], R[10], R[11], {}}) : 0;
      // A missing status and status 0 both become -1, the mark that holds use too. For the
      // anonymous owner such books and holds without a block therefore add up in one line.
      const int32_t Status = Has(R[2]) && Int(R[2]) != 0 ? Int(R[2]) : -1;
      const TLineKey Key{AuthorId, Int(Q.Id), 0, Status};
      // Books of the same owner, quota and status share a line: two books with 2 and 3 seats give
      // one line with quantity 5 and both books under it.
      Quantities[Key] += Int(R[12]);
      if (Own) Books[Key].push_back({R[0], R[1], Has(R[3]) ? R[3] : R[2]});
    }
  }
  // Held seats that the saved books do not account for: being drawn up by their holders.
  for (const TQuota& Q : Quotas) {
    const auto Held = Db.Query(
        "SELECT TouragencyTranspBlockId, UserName, SUM(SeatQuantity + SeatQuantityByRequest), MAX(Id) FROM vko_transpreservation "
        "WHERE TranspQuotaId = :q AND Released = 0 AND CAST(DepartureDate AS INTEGER) = :d "
        "AND (:b IS NULL OR TouragencyTranspBlockId = :b) GROUP BY TouragencyTranspBlockId, UserName ORDER BY 4",
        {{"q", Q.Id}, {"d", Variant(DayNo)}, {"b", Has(OnlyBlock) ? OnlyBlock : Variant::Null()}});
    // Counts the seats of every owner on this quota, the anonymous one included. It has to be
    // summed before the loop below, which adds held seats to the same map under the same quota.
    int32_t Booked = 0;
    for (const auto& [Key, N] : Quantities)
      if (Key.QuotaId == Int(Q.Id)) Booked += N;
    // The books' seats are taken from the oldest holds first.
    for (const auto& H : Held.Rows) {
      // With 5 seats booked and holds of 3 and then 4, the first hold is used up and gives no
      // line. The second loses the remaining 2 and shows 2 seats being drawn up.
      int32_t N = Int(H[2]);
      const int32_t Taken = std::min(N, Booked);
      Booked -= Taken;
      N -= Taken;
      if (N <= 0) continue;
      const std::string User = VarToStr(H[1]);
      // The holds are read with a user name but no agency. A restricted user thus sees its own
      // holds by name, and those of its colleagues count as anonymous.
      const bool Own = !Restricted || (Session && strcasecmp(User.c_str(), Session->UserName.c_str()) == 0);
      TAuthor A;
      A.UserName = User;
      const int32_t AuthorId = Own ? AuthorOf(A) : 0;
      // Adds instead of assigning, since several foreign holders of one block share the key of
      // owner 0.
      Quantities[{AuthorId, Int(Q.Id), Int(H[0]), -1}] += N;
    }
  }

  // The rows.
  const TprotDataSet& InfoSet = NestedSet(P.Rows, "vko_TranspReservationInfo");
  const TprotDataSet& BookSet = NestedSet(InfoSet, "vko_OrderBook");
  const TprotDataSet& AuthorSet = NestedSet(P.Rows, "vko_AuthorLookup");
  TAppServerResultSet Info, Author, Root;
  Info.Columns = ColumnsOf(InfoSet);
  Author.Columns = ColumnsOf(AuthorSet);
  Root.Columns = ColumnsOf(P.Rows);
  // The root row is a carrier: the lines and the owners hang under it as nested sets.
  Root.Rows.push_back({Variant(1)});
  std::vector<TAppServerResultSet> InfoBooks;
  int32_t InfoId = 0, BookRowId = 0;
  for (const auto& [Key, N] : Quantities) {
    const TQuota* Q = nullptr;
    for (const TQuota& X : Quotas)
      if (Int(X.Id) == Key.QuotaId) Q = &X;
    // The reference is valid until the next row is added to Info, so nothing may be appended there
    // before this line is complete.
    auto& R = Info.Rows.emplace_back(Info.Columns.size(), Variant::Null());
    SetValue(Info, R, "Id", Variant(++InfoId));
    SetValue(Info, R, "AuthorId", Variant(Key.AuthorId));
    SetValue(Info, R, "TranspQuotaId", Variant(Key.QuotaId));
    if (Q) {
      SetValue(Info, R, "TranspQuotaShortName", Q->ShortName);
      SetValue(Info, R, "TQname_multilanguage", Q->Name);
      SetValue(Info, R, "DocNumber", Q->DocNumber);
      SetValue(Info, R, "DocDate", Has(Q->DocDate) ? Variant(TDateTime(Num(Q->DocDate))) : Variant::Null());
    }
    // Block 0 means the seats belong to no block, and the block columns stay Null. If the block is
    // not found, its id is still sent, without names.
    if (Key.BlockId) {
      SetValue(Info, R, "TranspBlockGroupId", Variant(Key.BlockId));
      const auto B = Db.Query("SELECT ShortName, Name_multilanguage FROM vko_touragencytranspblock WHERE Id = :b",
                              {{"b", Variant(Key.BlockId)}});
      if (!B.Rows.empty()) {
        SetValue(Info, R, "GroupBlockShortName", B.Rows[0][0]);
        SetValue(Info, R, "Name_multilanguage", B.Rows[0][1]);
        SetValue(Info, R, "Description_multilanguage", Variant("Блок агентства"));
      }
    }
    // The internal mark -1 must not reach the client, so it goes out as Null.
    SetValue(Info, R, "Status", Key.Status < 0 ? Variant::Null() : Variant(Key.Status));
    SetValue(Info, R, "Quantity", Variant(N));
    // For a line without listed books the lookup creates an empty list, which gives a nested set
    // with columns but no rows.
    InfoBooks.push_back(LineBookRows(BookSet, Books[Key], Key.AuthorId, Variant(Key.QuotaId), BookRowId));
  }
  WriteAuthors(Author, Authors);
  // The writer asks for each nested set by field name. Owners and lines are handed over whole,
  // while the books depend on the row of the line they belong to. Any other name gets the lines,
  // so a further nested set needs its own branch.
  return WriteProviderPacket(FieldsOf(P.Rows), "", Root,
                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               if (strcasecmp(Field.Name.c_str(), "vko_AuthorLookup") == 0) return Author;
                               if (strcasecmp(Field.Name.c_str(), "vko_OrderBook") == 0) {
                                 (void)Master;
                                 return InfoBooks.at(Row);
                               }
                               return Info;
                             });
}


// The rooms of a hotel board cell: the hotel orders of the quotas that sell the timetable's room
// category, whose stay shares a night with the cell's period, counted per book (rooms not
// annulled), and the rooms users hold on those quotas that no saved order carries.
Variant ReadHotelReservationInfo(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params,
                                 const TAppServerSession* Session) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_HotelReservation_GetReservationInfo;
  const Variant Timetable = Param(Params, "HotelVisitTimetableId"), Category = Param(Params, "RoomCategoryId");
  const Variant Begin = Param(Params, "BeginDate"), End = Param(Params, "EndDate");
  const bool Restricted = IsRestricted(Session);
  const int64_t OwnAgency = Restricted ? Session->PartnerId : 0;
  std::vector<TAuthor> Authors;
  auto AuthorOf = [&](const TAuthor& A) {
    for (size_t I = 0; I < Authors.size(); ++I)
      if (Authors[I].Key() == A.Key()) return static_cast<int32_t>(I + 1);
    Authors.push_back(A);
    return static_cast<int32_t>(Authors.size());
  };
  // Key: owner and status (-1: being drawn up).
  std::map<std::pair<int32_t, int32_t>, int32_t> Quantities;
  // Neither map has the quota in its key, so the rooms of all quotas selling the category are
  // added up per owner and status.
  std::map<std::pair<int32_t, int32_t>, std::vector<TLineBook>> Books;
  if (Has(Timetable) && Has(Category) && Has(Begin) && Has(End)) {
    // Whole days: the nights from the begin's day up to the day before the end's (one night at least).
    const double FirstNight = std::floor(Num(Begin));
    // A period from 100.5 to 103.5 covers the nights 100 to 102 and gives 103 here. A stay from 98
    // to 101 shares night 100 and counts, one from 103 to 105 does not. A period that begins and
    // ends on day 100 gives 101, which is one night.
    const double AfterLast = std::max(FirstNight + 1, std::floor(Num(End)));
    // Both queries below bind this one list by name, so their limits cannot drift apart: b is the
    // first night, e the first day after the last one.
    const std::vector<TAppServerParam> Cell = {{"t", Timetable}, {"c", Category}, {"b", Variant(FirstNight)}, {"e", Variant(AfterLast)}};
    // Put into both queries as a subselect. It holds parameter names and no values, so the queries
    // that include it must bind t and c.
    const std::string Quotas = "SELECT HotelQuotaId FROM vkc_hotelquotaroom WHERE HotelVisitTimetableId = :t AND RoomCategoryId = :c";
    const auto Rows = Db.Query(
        "SELECT b.Id, b.DocNumber, b.Status, b.StatusWithCISAbsent, b.TouragencyId, b.SubagencyId, b.SubagencyCardId, "
        "b.PersonalCardId, b.PersonId, b.OrgId, b.TouragencyContractId, b.CreatorEmployeeId, COUNT(r.Id) "
        "FROM vko_abodeorder o JOIN vko_orderbook b ON b.Id = o.OrderBookId "
        "JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0 "
        "WHERE o.RoomCategoryId = :c AND o.HotelQuotaId IN (" + Quotas + ") "
        "AND CAST(o.BeginDate AS INTEGER) < :e AND CAST(o.EndDate AS INTEGER) > :b "
        "GROUP BY b.Id ORDER BY b.DocNumber",
        Cell);
    for (const auto& R : Rows.Rows) {
      const bool Own = !Restricted || (OwnAgency != 0 && Int(R[4]) == OwnAgency);
      const int32_t AuthorId = Own ? AuthorOf({R[4], R[5], R[6], R[7], R[8], R[9], R[10], R[11], {}}) : 0;
      // A book without a status, or with status 0, is filed under -1 as in the transport board.
      const std::pair<int32_t, int32_t> Key{AuthorId, Has(R[2]) && Int(R[2]) != 0 ? Int(R[2]) : -1};
      Quantities[Key] += Int(R[12]);
      if (Own) Books[Key].push_back({R[0], R[1], Has(R[3]) ? R[3] : R[2]});
    }
    // Unlike the seats, nothing is subtracted here: a hold linked to an order is left out by NOT
    // EXISTS. Board reservations are added in full. The offset on their ids places them after the
    // other holds when holders are sorted, and that order decides the owner numbers.
    const auto Held = Db.Query(
        "SELECT UserName, SUM(Rooms), MIN(Id) FROM ("
        "SELECT h.Id, h.UserName, h.RoomQuantity AS Rooms FROM vko_abodereservation h WHERE h.Released = 0 "
        "AND NOT EXISTS (SELECT 1 FROM vko_abodeorderreservation x WHERE x.HotelReservationId = h.Id) "
        "AND h.RoomCategoryId = :c AND h.HotelQuotaId IN (" + Quotas + ") AND h.BeginDate < :e AND h.EndDate > :b "
        "UNION ALL SELECT 1000000000 + g.Id, g.UserName, g.OrderAmount FROM vko_abodeboardreservation g "
        "WHERE g.RoomCategoryId = :c AND g.HotelQuotaId IN (" + Quotas + ") "
        "AND CAST(g.BeginDate AS INTEGER) < :e AND CAST(g.EndDate AS INTEGER) > :b) "
        "GROUP BY UserName ORDER BY 3",
        Cell);
    for (const auto& H : Held.Rows) {
      const std::string User = VarToStr(H[0]);
      const bool Own = !Restricted || (Session && strcasecmp(User.c_str(), Session->UserName.c_str()) == 0);
      TAuthor A;
      A.UserName = User;
      // Rooms of all foreign holders meet under owner 0, together with foreign books that have no
      // status.
      Quantities[{Own ? AuthorOf(A) : 0, -1}] += Int(H[1]);
    }
  }
  const TprotDataSet& InfoSet = NestedSet(P.Rows, "vko_HotelReservationInfo");
  const TprotDataSet& BookSet = NestedSet(InfoSet, "vko_OrderBook");
  TAppServerResultSet Info, Author, Root;
  Info.Columns = ColumnsOf(InfoSet);
  Author.Columns = ColumnsOf(NestedSet(P.Rows, "vko_AuthorLookup"));
  Root.Columns = ColumnsOf(P.Rows);
  Root.Rows.push_back({Variant(1)});
  std::vector<TAppServerResultSet> InfoBooks;
  int32_t InfoId = 0, BookRowId = 0;
  for (const auto& [Key, N] : Quantities) {
    auto& R = Info.Rows.emplace_back(Info.Columns.size(), Variant::Null());
    SetValue(Info, R, "Id", Variant(++InfoId));
    SetValue(Info, R, "AuthorId", Variant(Key.first));
    SetValue(Info, R, "Status", Key.second < 0 ? Variant::Null() : Variant(Key.second));
    SetValue(Info, R, "Quantity", Variant(N));
    SetValue(Info, R, "RoomQuantity", Variant(N));
    // Null tells the helper that the line has no quota to name.
    InfoBooks.push_back(LineBookRows(BookSet, Books[Key], Key.first, Variant::Null(), BookRowId));
  }
  WriteAuthors(Author, Authors);
  return WriteProviderPacket(FieldsOf(P.Rows), "", Root,
                             [&](const TAppServerField& Field, const TAppServerResultSet&, size_t Row) {
                               if (strcasecmp(Field.Name.c_str(), "vko_AuthorLookup") == 0) return Author;
                               if (strcasecmp(Field.Name.c_str(), "vko_OrderBook") == 0) return InfoBooks.at(Row);
                               return Info;
                             });
}
}  // namespace

// Adds both providers to a domain that must already be in the catalog. If it is not found, nothing
// is registered and no error is raised, so this has to run after that domain is set up.
void ExtendTransportInfo(TAppServerCatalog& Catalog) {
  TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData");
  if (!Reference) return;
  TAppServerProvider Provider{protTransport::vko_TranspReservation_GetReservationInfo.Name, "", "", {"Id"}, true};
  // The session is passed on because the restriction to the user's own agency is decided inside
  // the read function.
  Provider.ReadForSession = [](TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
    return ReadReservationInfo(Server.Database(), Params, Session);
  };
  // The provider is moved from here, so its read function has to be set before this line.
  Reference->Providers.push_back(std::move(Provider));
  TAppServerProvider Hotel{protTransport::vko_HotelReservation_GetReservationInfo.Name, "", "", {"Id"}, true};
  Hotel.ReadForSession = [](TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
    return ReadHotelReservationInfo(Server.Database(), Params, Session);
  };
  Reference->Providers.push_back(std::move(Hotel));
}
