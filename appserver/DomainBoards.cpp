// Hotel contracts and their boards ("vkcHotelContractRemoteData"): the contract list of a hotel, its
// hotel sets, the contract of a quota, and the resource data of a contract's board: one row per
// room category of a quota in a visit timetable, one cell per possible stay (a night, or a fixed
// stay of the timetable) with the rooms left, and the side tables the board asks (visit timetables,
// stay lengths, check-in and check-out times, room categories).
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

#include "appserver/DomainValues.h"
#include "appserver/AbodeQuotaReservation.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "AppServerSql.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerTreePackets.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protHotelContract.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Param;
using domain_values::Has;
using domain_values::Num;
using domain_values::Int;
using domain_values::LocalNow;
using domain_values::PackedIds;

namespace RD = protHotelContract::Resource;

// The rows of one of the packet's tables, named by its declared fields (the one writer takes the
// values by name and types them as declared).
template <size_t N>
TAppServerResultSet FieldsTable(const TprotField (&Fields)[N]) {
  TAppServerResultSet T;
  for (const TprotField& F : Fields) T.Columns.push_back({F.Name, ""});
  return T;
}

// Pads a short row with Null up to the declared column count, so a caller may leave out trailing
// columns, and turns Empty values into Null. Values go in by position, so each caller must list
// them in the order of the table's declared fields.
void Append(TAppServerResultSet& T, std::vector<Variant> Values) {
  Values.resize(T.Columns.size(), Variant::Null());
  for (Variant& V : Values)
    if (V.IsEmpty()) V = Variant::Null();
  T.Rows.push_back(std::move(Values));
}

// Settles on one contract first, then fills the root and six nested tables in memory and writes
// them as one packet at the end. The quota, timetable and category parameters narrow the board's
// rows and cells, while the side tables further down are read for the whole contract.
Variant ReadContractResources(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  // Held until the packet is written, so that nobody else who takes this lock can change bookings
  // or stop sales between the queries and leave rows and cells that disagree.
  std::lock_guard Guard(Db.Lock());
  const Variant ContractParam = Param(Params, "HotelContractId"), QuotaParam = Param(Params, "HotelQuotaId"),
                TimetableParam = Param(Params, "HotelVisitTimetableId"), CategoryParam = Param(Params, "RoomCategoryId"),
                BeginParam = Param(Params, "BeginDate");
  // The contract: given, or the one of the quota or of the timetable.
  const auto Contract = Db.Query(
      "SELECT c.Id, c.BeginDate, c.EndDate, c.HotelSetId, c.DocNumber || ' ' || COALESCE(c.Name, ''), s.CalendarId "
      "FROM vkc_hotelcontract c LEFT JOIN vkc_hotelset s ON s.Id = c.HotelSetId WHERE c.Id = COALESCE(:C, "
      "(SELECT HotelContractId FROM vkc_hotelquota WHERE Id = :Q), "
      "(SELECT HotelContractId FROM vkc_hotelvisittimetable WHERE Id = :T))",
      {{"C", ContractParam}, {"Q", QuotaParam}, {"T", TimetableParam}});

  TAppServerResultSet Root = FieldsTable(RD::Root);
  // The nested tables in the root's declared order (after its Id).
  TAppServerResultSet N[6] = {FieldsTable(RD::Lines),     FieldsTable(RD::Cells),   FieldsTable(RD::Timetables),
                              FieldsTable(RD::Durations), FieldsTable(RD::Options), FieldsTable(RD::Categories)};
  // Captures the tables by reference and reads them only when called, so the same closure serves
  // the early return with empty tables and the final return with filled ones.
  auto Write = [&] {
    return WriteProviderPacket(FieldsOf(protHotelContract::vkc_HotelContractResourceDataLoad.Rows),
                               protHotelContract::vkc_HotelContractResourceDataLoad.Table, Root,
                               [&](const TAppServerField& Field, const TAppServerResultSet&, size_t) {
                                 for (size_t I = 0; I < 6; ++I)
                                   if (Field.Name == RD::Root[I + 1].Name) return N[I];
                                 return TAppServerResultSet{};
                               });
  };
  // With no contract found the client still gets a packet of the declared structure, only without
  // a root row.
  if (Contract.Rows.empty()) return Write();
  const auto& C = Contract.Rows[0];
  const int32_t ContractId = Int(C[0]);
  Append(Root, {Variant(ContractId)});

  const double Now = LocalNow();
  // The later of the contract's first day and the day asked for; floor drops the time of day. With
  // a contract from 45000, a BeginDate of 45010.75 gives 45010, and one of 44990 gives 45000.
  const double BoardBegin = Has(BeginParam) ? std::max(Num(C[1]), std::floor(Num(BeginParam))) : Num(C[1]);
  const double BoardEnd = Num(C[2]);
  // Rows: the quota rooms of the contract, as the parameters narrow them.
  const auto Rooms = Db.Query(
      "SELECT r.RoomCategoryId, rc.Name, r.HotelVisitTimetableId, t.ShortName, q.Id, q.ShortName, q.BeginDate, "
      "q.EndDate, q.ActiveRemoting, q.RemotingGuid, t.SupplierRecallPeriod, t.StopSale, t.ByRequestAfterStopSale, "
      "r.RoomQuantity, t.FixedDuration, t.CleanupDay, q.StopSalePeriod, q.ByRequestAfterStopSale "
      "FROM vkc_hotelquotaroom r JOIN vkc_hotelquota q ON q.Id = r.HotelQuotaId "
      "JOIN vkc_hotelvisittimetable t ON t.Id = r.HotelVisitTimetableId "
      "LEFT JOIN vkc_hotelroomcategory rc ON rc.Id = r.RoomCategoryId "
      "WHERE q.HotelContractId = :C AND (:Q IS NULL OR q.Id = :Q) AND (:T IS NULL OR t.Id = :T) "
      "AND (:R IS NULL OR r.RoomCategoryId = :R) ORDER BY q.Id, t.Id, r.RoomCategoryId",
      {{"C", Variant(ContractId)}, {"Q", QuotaParam}, {"T", TimetableParam}, {"R", CategoryParam}});
  // Stop sales and bookings are read once for all quotas and matched in the loops below, which
  // avoids a query for each cell.
  const auto Stops = Db.Query("SELECT HotelQuotaId, RoomCategoryId, BeginDate, EndDate, ByRequest FROM vkc_hotelquotastopsale");
  // Rooms, not nights: what the quota bookings, saved orders and holds take, over whole days.
  const auto Booked = Db.Query("SELECT HotelQuotaId, RoomCategoryId, BeginDay, EndDay, Rooms FROM (" + QuotaRoomsTakenSql() + ")");
  // Both counters run through the whole packet and are not database keys. A cell names its row by
  // RowId, so the numbers mean something only within this one packet.
  int32_t RowId = 0, CellId = 0;
  for (const auto& R : Rooms.Rows) {
    ++RowId;
    const int32_t Category = Int(R[0]), Quota = Int(R[4]);
    // The values stand in the order of RD::Lines and mix the contract (C) with the quota room (R).
    // The indexes follow the column order of the two SELECTs, so a column inserted there shifts
    // them here.
    Append(N[0],
           {Variant(RowId), C[3], R[0], R[1], R[2], R[3], R[4], R[5], Variant(TDateTime(Num(R[6]))), Variant(TDateTime(Num(R[7]))), Variant(Int(R[8]) != 0), R[9],
            Variant(TDateTime(Now)), R[10], R[11], Variant(Int(R[12]) != 0), C[5], Variant(TDateTime(BoardBegin)),
            Variant(TDateTime(BoardEnd)), C[4]});
    // Nights of the quota: one cell a night, or a fixed stay with a cleanup day after it.
    const int32_t Fixed = Int(R[14]);
    const bool Cleanup = Int(R[15]) != 0;
    // Step is the distance between two arrivals. A fixed stay of 7 from day 100 ends on day 107;
    // without cleanup the next one starts on 107, with cleanup on 109, which leaves day 108
    // between them. Without a fixed duration both values are 1, so the step is never zero and the
    // loop ends.
    const int32_t Length = Fixed > 0 ? Fixed : 1, Step = Fixed > 0 ? Fixed + (Cleanup ? 2 : 0) : 1;
    // The quota's last day still counts as a night, hence the + 1: a quota of days 100 to 102
    // gives the nights 100, 101 and 102, the last ending on 103. A fixed stay that doesn't fit
    // whole is left out: 7 nights in days 100 to 110 give one cell, since 107 + 7 exceeds 111.
    for (double B = Num(R[6]); B + Length <= Num(R[7]) + 1; B += Step) {
      const double E = B + Length;
      // Inside this block the name Rooms means the count left in the cell and hides the result set
      // that the outer loop walks.
      int32_t Rooms = Int(R[13]), CanByRequest = 0;
      // A booking's EndDay is the day of departure and takes no room: for the night 100 to 101, a
      // booking of 98 to 100 doesn't count and one of 100 to 102 does. For a fixed stay, a booking
      // that touches any of its nights lowers the whole cell.
      for (const auto& S : Booked.Rows)
        if (Int(S[0]) == Quota && Int(S[1]) == Category && Num(S[2]) < E && Num(S[3]) > B) Rooms -= Int(S[4]);
      // More rooms taken than the quota holds show as none left: 5 rooms with 6 taken give 0, not
      // -1.
      Rooms = std::max(0, Rooms);
      // Unlike a booking, a stop sale includes its last day, hence >= here: a stop of 98 to 100
      // closes the night of 100. A stop without a category closes all categories of its quota.
      // This comes after the subtraction because it overrides whatever was left.
      for (const auto& S : Stops.Rows)
        if (Int(S[0]) == Quota && (S[1].IsNull() || Int(S[1]) == Category) && Num(S[2]) < E && Num(S[3]) >= B) {
          Rooms = 0;
          CanByRequest = Int(S[4]) != 0 ? 1 : 0;
        }
      // Besides the rooms left, the cell carries the quota's full room count (R[13]) and the
      // quota's own stop sale period and by-request flag.
      Append(N[1],
             {Variant(++CellId), Variant(RowId), Variant(TDateTime(B)), Variant(TDateTime(E)), Variant(Fixed > 0 && Cleanup),
              Variant(Rooms), Variant(CanByRequest), R[13], R[16], Variant(Int(R[17]) != 0)});
    }
  }
  for (const auto& T : Db.Query("SELECT Id, ShortName, Name_multilanguage, Description_multilanguage "
                                "FROM vkc_hotelvisittimetable WHERE HotelContractId = :C ORDER BY Id",
                                {{"C", Variant(ContractId)}})
                           .Rows)
    Append(N[2], {T[0], T[1], T[2], T[3]});
  for (const auto& D : Db.Query("SELECT d.Id, d.HotelVisitTimetableId, d.BeginDate, d.EndDate, d.MaxDuration, "
                                "d.ExtDuration, d.VisitDurations, d.CreationTime FROM vkc_hotelvisitduration d "
                                "JOIN vkc_hotelvisittimetable t ON t.Id = d.HotelVisitTimetableId "
                                "WHERE t.HotelContractId = :C ORDER BY d.Id",
                                {{"C", Variant(ContractId)}})
                           .Rows) {
    // An unset list of stay lengths remains Null; a set one is rebuilt as a byte array, so the
    // client gets that type however the database returned the bytes.
    Variant Durations = Variant::Null();
    if (!D[6].IsNull()) {
      const std::string_view Bytes = VarByteArrayBytes(D[6]);
      Durations = BufferToVarByteArray(Bytes.data(), Bytes.size());
    }
    // Null is checked before each conversion, so an unset ExtDuration stays distinct from false
    // and an unset CreationTime doesn't turn into a date.
    Append(N[3],
           {D[0], D[1], Variant(TDateTime(Num(D[2]))), Variant(TDateTime(Num(D[3]))), D[4],
            D[5].IsNull() ? Variant::Null() : Variant(Int(D[5]) != 0), Durations,
            D[7].IsNull() ? Variant::Null() : Variant(TDateTime(Num(D[7])))});
  }
  // A contract without a hotel set binds Null here, and a comparison with Null matches no row in
  // SQL, so the options table then stays empty.
  for (const auto& O : Db.Query("SELECT Id, HotelSetId, CalendarId, DateGridId, BeginDate, EndDate, CheckInTime, "
                                "CheckOutTime FROM vkc_hotelsetoption WHERE HotelSetId = :S ORDER BY Id",
                                {{"S", C[3]}})
                           .Rows) {
    auto Date = [](const Variant& V) { return V.IsNull() ? Variant::Null() : Variant(TDateTime(Num(V))); };
    Append(N[4], {O[0], O[1], O[2], O[3], Date(O[4]), Date(O[5]), Date(O[6]), Date(O[7])});
  }
  // Lists each category of the contract's quota rooms once, even when RoomCategoryId has narrowed
  // the board to a single one.
  for (const auto& R : Db.Query("SELECT DISTINCT r.RoomCategoryId FROM vkc_hotelquotaroom r JOIN vkc_hotelquota q "
                                "ON q.Id = r.HotelQuotaId WHERE q.HotelContractId = :C ORDER BY 1",
                                {{"C", Variant(ContractId)}})
                           .Rows)
    Append(N[5], {R[0]});
  return Write();
}

// The bytes of a packed id list parameter (4 bytes an id, least significant first), as a byte
// array or as the raw bytes of a string; a length that is no multiple of 4 is refused.
std::vector<int32_t> PackedIdParam(const Variant& V) { return PackedIds(V, "Неверный список наборов услуг отеля"); }

// The hotel sets the order book's editor names: one set (Id), a hotel's sets (HotelId), the sets of
// a list (HotelSetIdList), a list's and a hotel's sets (both); none given lists every set.
Variant ReadHotelSetView(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  auto& Db = Server.Database();
  // Both parameters are bound even when not given, because the SQL below names them; Null then
  // switches the condition off.
  std::vector<TAppServerParam> Bound{{"Id", Has(Param(Params, "Id")) ? Variant(Int(Param(Params, "Id"))) : Variant::Null()},
                                     {"HotelId", Has(Param(Params, "HotelId")) ? Variant(Int(Param(Params, "HotelId")))
                                                                               : Variant::Null()}};
  std::string Sets;
  const std::vector<int32_t> Ids = PackedIdParam(Param(Params, "HotelSetIdList"));
  const bool ByList = Has(Param(Params, "HotelSetIdList"));
  for (int32_t Id : Ids) {
    // Two parameters are bound already, so at most 1000 ids of the list are taken and the rest are
    // left out.
    if (Bound.size() >= 1002) break;
    // The number comes from the parameters bound so far, which makes names unique: the first id
    // becomes :s2, the next :s3. Only these names enter the SQL text; the ids themselves are bound
    // as values.
    const std::string Name = "s" + std::to_string(Bound.size());
    Sets += (Sets.empty() ? ":" : ", :") + Name;
    Bound.push_back({Name, Variant(Id)});
  }
  std::string Sql =
      "SELECT s.Id, s.HotelId, s.ShortName, s.CalendarId, o.CheckInTime, o.CheckOutTime, s.IsDefault, s.Name_multilanguage, "
      "0 AS ExternalOwned FROM vkc_hotelset s "
      "LEFT JOIN vkc_hotelsetoption o ON o.HotelSetId = s.Id AND o.DateGridId IS NULL "
      "WHERE (:Id IS NULL OR s.Id = :Id)";
  // A book's sets and those of the hotel a transfer goes to.
  const std::string InList = Sets.empty() ? "0" : "s.Id IN (" + Sets + ")";
  // Whether the list was given matters, not whether it holds ids: an empty list turns into the
  // condition 0, which matches nothing, so only the hotel's sets remain. Ids 7 and 9 with hotel 3
  // select sets 7 and 9 plus the sets of hotel 3. The brackets keep the OR from bypassing the Id
  // condition before it.
  if (ByList)
    Sql += " AND (" + InList + " OR (:HotelId IS NOT NULL AND s.HotelId = :HotelId))";
  else
    Sql += " AND (:HotelId IS NULL OR s.HotelId = :HotelId)";
  Sql += " ORDER BY s.Id";
  // Taken only once the parameters are decoded, so a malformed id list is refused before the
  // database is locked.
  std::lock_guard Guard(Db.Lock());
  const auto Rows = Db.Query(Sql, Bound);
  // The field layout comes from the provider of this name, which must be in the catalog:
  // HotelContractDomain adds it, and the two names must stay equal.
  return MakeDataPacket(Rows, *Server.Catalog().FindProvider("vkc_HotelSet_LoadView"));
}

// ---- a contract's users ----------------------------------------------------------------------------

constexpr char UserTable[] = "vkc_HotelContractUser";
// Nested tables are looked up in the delta by name, so this must match the name the edit provider
// gives its contact rows.
constexpr char ContactTable[] = "vkc_Contact";
// Order matters: Insert takes the GUID and the contact from the first two places for its checks.
// Names that begin with Can are stored as flags, and each name serves both as a column and as an
// SQL parameter.
constexpr const char* UserValueFields[] = {"UserGuid", "ContactId", "CanModifyContract", "CanTuneNotice", "CanTuneUser"};

// The contact persons of a hotel and of a supplier, the one ContactId names or all.
constexpr char PartnerContactsSql[] =
    "SELECT Id, Name_multilanguage, PositionId FROM (SELECT Id, Name_multilanguage, PositionId FROM vkc_hotelcontact "
    "WHERE HotelId = :Id UNION ALL SELECT Id, Name_multilanguage, PositionId FROM vkc_partnercontact "
    "WHERE :SupplierId IS NOT NULL AND PartnerId = :SupplierId) WHERE :ContactId IS NULL OR Id = :ContactId ORDER BY Id";

// A user row's value as the table keeps it (flags 0 and 1, a GUID in upper case).
Variant UserColumnValue(const char* Field, const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return Variant::Null();
  if (std::string(Field).rfind("Can", 0) == 0) return Variant(VarToBoolOrFalse(V) ? 1 : 0);
  if (std::string(Field) == "UserGuid") {
    // The saver compares UserGuid with the stored value by plain equality, so every GUID must pass
    // through here before it is written or looked up. The unsigned char matters because toupper is
    // undefined for negative values.
    std::string Text = VarToStr(V);
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return char(std::toupper(C)); });
    return Variant(Text);
  }
  return V;
}

// Saves the user rows of contracts: the contract's own fields, quotas and contacts are not changed
// here, nor are contracts added or deleted. Each kind of change needs its privilege of
// asoHotelContract.
class TContractUserSaver {
public:
  // Session is borrowed and may be null; SaveRow refuses to save then. The catalog must already
  // hold the edit provider, since its right is read here.
  TContractUserSaver(TAppServer& Server, const TAppServerSession* Session)
      : FDb(Server.Database()), FSession(Session),
        FRight(AppServerProviderRight(*Server.Catalog().FindProvider(protHotelContract::vkc_HotelContract_Edit.Name))) {}

  // Handles one contract, which takes up one or two delta rows: the row as it was and, if present,
  // the modified row after it. It leaves the cursor on the last row that belongs to this contract.
  // All refusals are thrown as exceptions.
  void SaveRow(TpulClientDataSet& Delta) {
    const uint8_t Attr = DeltaRowAttribute(Delta);
    if (Attr & (dsRecNew | dsRecDeleted)) throw Exception("Договоры не добавляются и не удаляются в этой программе");
    const Variant Contract = Delta.FieldByName(protHotelContract::Field::Id)->Value();
    const auto Found =
        FDb.Query("SELECT HotelId, SupplierId, ResponsibleId FROM vkc_hotelcontract WHERE Id = :id", {{"id", Contract}});
    if (Found.Rows.empty()) throw Exception("Запись была изменена или удалена другим пользователем");
    // CheckValues tests contacts against this hotel and supplier, so they must be set before any
    // user row is saved.
    FHotel = Found.Rows[0][0], FSupplier = Found.Rows[0][1];
    // The employee's access rules decide over the contracts of another responsible employee.
    if (!FSession) throw Exception("as_SessionNotFound");
    if (!CanAccessEmployeeDocument(FDb, *FSession, Found.Rows[0][2], HotelContractDocumentType, false))
      throw Exception("as_AccessDenied");
    SaveUsers(Delta, Contract);
    // Looks ahead for the modified half of the pair. If the next row isn't one, it belongs to
    // another contract, and the cursor goes back so that row isn't skipped.
    Delta.Next();
    const bool Modified = !Delta.Eof() && (DeltaRowAttribute(Delta) & dsRecModified);
    if (!Modified) {
      if (!Delta.Eof()) Delta.Prior();
      return;
    }
    // In a modified row only changed fields carry a value, so a non-blank one here means that the
    // contract itself was edited. Nested tables are exempt, since user changes arrive through
    // them.
    for (const TprotField& F : protHotelContract::ContractEditFields)
      if (F.Type != TprotFieldType::DataSet && !DeltaFieldIsBlank(Delta, F.Name))
        throw Exception("Реквизиты договора не изменяются в этой программе");
    // User changes may hang on either row of the pair, so the modified row is searched as well as
    // the first.
    SaveUsers(Delta, Contract);
  }

private:
  void Need(uint32_t Privileges) { CheckAppServerRight(FSession, FRight, Privileges); }

  // Opens the nested rows of one field and hands them to Each. A field that is absent or isn't a
  // nested table counts as having no changes.
  template <class Body>
  void ForNested(TpulClientDataSet& Delta, const char* Field, Body&& Each) {
    auto* Nested = dynamic_cast<TDataSetField*>(Delta.FindField(Field));
    if (!Nested) return;
    TpulClientDataSet Rows;
    Rows.SetDataSetField(Nested);
    try {
      Rows.Open();
      Each(Rows);
    } catch (...) {
      // The link to the field is removed on failure too, before Rows is destroyed, and the
      // exception then goes on to the caller.
      Rows.SetDataSetField(nullptr);
      throw;
    }
    Rows.SetDataSetField(nullptr);
  }

  // Contacts and quotas are checked first, so a forbidden change there stops the save before any
  // user row of this delta row is written.
  void SaveUsers(TpulClientDataSet& Delta, const Variant& Contract) {
    // The contract's contacts mirror its hotel's and supplier's: they are never sent as changes.
    ForNested(Delta, ContactTable, [](TpulClientDataSet& Rows) {
      Rows.First();
      if (!Rows.Eof()) throw Exception("Контакты договора не изменяются в договоре");
    });
    ForNested(Delta, "vkc_HotelQuota", [](TpulClientDataSet& Rows) {
      Rows.First();
      if (!Rows.Eof()) throw Exception("Квоты договора не изменяются в этой программе");
    });
    ForNested(Delta, UserTable, [&](TpulClientDataSet& Rows) {
      for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        const uint8_t Attr = DeltaRowAttribute(Rows);
        if (Attr & dsRecNew) {
          Need(FRight.Insert);
          Insert(Rows, Contract);
          continue;
        }
        // The GUID of the row as it was; it is the key for the deletion and the update, even when
        // the modified row brings a new GUID.
        const Variant Guid = UserColumnValue("UserGuid", Rows.FieldByName("UserGuid")->Value());
        if (Attr & dsRecDeleted) {
          Need(FRight.Delete);
          // No row deleted means that the user is no longer in the contract, which is reported as
          // a conflict and not passed over.
          if (FDb.Execute("DELETE FROM vkc_hotelcontractuser WHERE HotelContractId = :c AND UserGuid = :g",
                          {{"c", Contract}, {"g", Guid}}) == 0)
            throw Exception("Запись была изменена или удалена другим пользователем");
          continue;
        }
        // A change is again a pair of rows. For the rows A, B, modified B, the step from A lands
        // on B, which isn't a modified row, so the cursor returns to A and the loop's own Next
        // reaches B with its pair intact.
        Rows.Next();
        if (Rows.Eof()) break;
        if (!(DeltaRowAttribute(Rows) & dsRecModified)) {
          Rows.Prior();
          continue;
        }
        Need(FRight.Modify);
        Update(Rows, Contract, Guid);
      }
    });
  }

  // A user, once per contract, with an account; a contact of the contract's hotel or supplier.
  void CheckValues(const Variant& Contract, const Variant& Guid, const Variant& Contact, const Variant& Before) {
    if (Guid.IsNull()) throw Exception("Поле не может быть пустым");
    // The GUID arrives in upper case while accounts may keep theirs in another case, hence upper()
    // on the column.
    if (FDb.Query("SELECT 1 FROM as_user WHERE upper(guid) = :g", {{"g", Guid}}).Rows.empty())
      throw Exception("Пользователь не найден");
    // Checked only when the GUID changes: an update that keeps it would otherwise find its own row
    // and be refused as a duplicate.
    if (VarToStr(Guid) != VarToStr(Before) &&
        !FDb.Query("SELECT 1 FROM vkc_hotelcontractuser WHERE HotelContractId = :c AND UserGuid = :g", {{"c", Contract}, {"g", Guid}})
             .Rows.empty())
      throw Exception("Пользователь уже указан в договоре");
    // A user may have no contact. One that is given must be among the contacts of the hotel and
    // supplier that SaveRow stored for this contract.
    if (!Contact.IsNull() &&
        FDb.Query(PartnerContactsSql, {{"Id", FHotel}, {"SupplierId", FSupplier}, {"ContactId", Contact}}).Rows.empty())
      throw Exception("Контактное лицо не относится к объекту размещения или поставщику договора");
  }

  void Insert(TpulClientDataSet& Row, const Variant& Contract) {
    std::vector<TAppServerParam> Params = {{"c", Contract}};
    for (const char* F : UserValueFields) Params.push_back({F, UserColumnValue(F, Row.FieldByName(F)->Value())});
    // Places 1 and 2 are UserGuid and ContactId, after the contract at 0. There is no earlier
    // GUID, so Null is passed and the duplicate check applies.
    CheckValues(Contract, Params[1].Value, Params[2].Value, Variant::Null());
    // Rights not given are granted, as a new row in the program starts with them.
    FDb.Execute("INSERT INTO vkc_hotelcontractuser (HotelContractId, UserGuid, ContactId, CanModifyContract, CanTuneNotice, "
                "CanTuneUser) VALUES (:c, :UserGuid, :ContactId, COALESCE(:CanModifyContract, 1), COALESCE(:CanTuneNotice, 1), "
                "COALESCE(:CanTuneUser, 1))",
                Params);
  }

  // Builds the UPDATE from the fields that the delta row carries, leaving the other columns
  // untouched. Before is the GUID under which the row is stored now.
  void Update(TpulClientDataSet& Row, const Variant& Contract, const Variant& Before) {
    const auto Old = FDb.Query("SELECT UserGuid, ContactId FROM vkc_hotelcontractuser WHERE HotelContractId = :c AND UserGuid = :g",
                               {{"c", Contract}, {"g", Before}});
    if (Old.Rows.empty()) throw Exception("Запись была изменена или удалена другим пользователем");
    std::string Sets;
    std::vector<TAppServerParam> Params = {{"c", Contract}, {"before", Before}};
    // Start from the stored values, so that the checks see the row as it will be after the update
    // even when only one of the two changes.
    Variant Guid = Before, Contact = Old.Rows[0][1];
    for (const char* F : UserValueFields) {
      if (DeltaFieldIsBlank(Row, F)) continue;
      const Variant V = UserColumnValue(F, Row.FieldByName(F)->Value());
      if (std::string(F) == "UserGuid") Guid = V;
      if (std::string(F) == "ContactId") Contact = V;
      // Changes to ContactId and CanTuneUser give "ContactId = :ContactId, CanTuneUser =
      // :CanTuneUser". The names come from the constant list; the client's values go in as
      // parameters.
      Sets += (Sets.empty() ? "" : ", ") + std::string(F) + " = :" + F;
      Params.push_back({F, V});
    }
    // Without a changed field the SET list would be empty and the statement invalid.
    if (Sets.empty()) return;
    CheckValues(Contract, Guid, Contact, Before);
    // The row is found by :before because :UserGuid may be the new value being written.
    FDb.Execute("UPDATE vkc_hotelcontractuser SET " + Sets + " WHERE HotelContractId = :c AND UserGuid = :before", Params);
  }

  TAppServerDatabase& FDb;
  const TAppServerSession* FSession;
  TAppServerRight FRight;
  // Belong to the contract being saved and are replaced by each SaveRow call.
  Variant FHotel, FSupplier;
};

Variant ApplyContract(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  // The saver holds only a plain pointer, so this local must live as long as the saver does.
  const TAppServerSessionPtr Session = CurrentCallSession();
  TAppServerDatabase& Db = Server.Database();
  TContractUserSaver Saver(Server, Session.get());
  ApplyDeltaInTransaction(Db, DeltaPacket, [&](TpulClientDataSet& Delta) { Saver.SaveRow(Delta); },
                          [&] { Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'"); });
  return Variant::Null();
}

// 318: the contact person a user account stands for (the GUID as text), Empty when none.
Variant UserContact(TAppServerCall& C) {
  // A missing argument is treated like a Null GUID, and both end in the Empty result without a
  // query.
  const Variant Guid = UserColumnValue("UserGuid", C.Args.size() > 1 ? C.Args[1] : Variant::Null());
  if (Guid.IsNull()) return Variant();
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  // Only a contact person still kept.
  const auto Found = Db.Query(
      "SELECT u.ContactId FROM vkc_usercontact u WHERE upper(u.UserGuid) = :g AND (EXISTS (SELECT 1 FROM vkc_hotelcontact h "
      "WHERE h.Id = u.ContactId) OR EXISTS (SELECT 1 FROM vkc_partnercontact p WHERE p.Id = u.ContactId))",
      {{"g", Guid}});
  return Found.Rows.empty() ? Variant() : Found.Rows[0][0];
}

}  // namespace

TAppServerDomain HotelContractDomain() {
  TAppServerDomain d;
  d.Name = "vkcHotelContractRemoteData";
  d.Schema = SqlBoards;
  d.DemoData = SqlBoardsDemo;
  TAppServerProvider Resources = DeclaredProvider(protHotelContract::vkc_HotelContractResourceDataLoad, "");
  Resources.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
    return ReadContractResources(Server.Database(), Params);
  };
  // A contract's quotas, each with the set in force (its own, else the contract's).
  const std::vector<TAppServerNestedQuery> Quotas = {
      {"vkc_HotelQuota",
       "SELECT q.Id, q.HotelContractId, q.ShortName, q.BeginDate, q.EndDate, q.HotelSetId, s.ShortName AS HotelSetName, "
       "q.StopSalePeriod, q.ByRequestAfterStopSale FROM vkc_hotelquota q JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
       "LEFT JOIN vkc_hotelset s ON s.Id = COALESCE(q.HotelSetId, c.HotelSetId) WHERE q.HotelContractId = :MasterId ORDER BY q.Id",
       {}}};
  TAppServerProvider Contracts = DeclaredProvider(protHotelContract::vkc_Hotel_HotelContract_Load, "");
  // The nested quota query runs against each contract's Id as :MasterId. A Null HotelId lists the
  // contracts of all hotels.
  Contracts.Tree = std::make_shared<const TAppServerTreeQuery>(TAppServerTreeQuery{
      "SELECT c.Id, c.HotelId, h.name AS HotelName, c.DocNumber, c.DocDate, c.BeginDate, c.EndDate, c.HotelSetId, "
      "c.SupplierId, c.Name, c.OrgJuridicalPersonId, c.JuridicalPersonId, c.CommissionContract, c.InitialTariffId "
      "FROM vkc_hotelcontract c LEFT JOIN vkc_hotel h ON h.id = c.HotelId "
      "WHERE (:HotelId IS NULL OR c.HotelId = :HotelId) ORDER BY c.Id",
      {"Id"}, Quotas});
  TAppServerProvider ContractEdit = DeclaredProvider(protHotelContract::vkc_HotelContract_Edit, "");
  // The edit frame's contract: its quotas and its users, named as the user list names them.
  std::vector<TAppServerNestedQuery> QuotasAndUsers = Quotas;
  // Added to a copy, so the contract list above keeps only its quotas and doesn't carry users and
  // contacts.
  QuotasAndUsers.push_back(
      {"vkc_HotelContractUser",
       "SELECT cu.HotelContractId, cu.UserGuid, cu.ContactId, cu.CanModifyContract, cu.CanTuneNotice, cu.CanTuneUser, "
       "u.name AS ugName_multilanguage, uc.description_multilanguage AS ugDescription_multilanguage "
       "FROM vkc_hotelcontractuser cu LEFT JOIN as_user u ON u.guid = cu.UserGuid "
       "LEFT JOIN as_user_card uc ON uc.userid = u.id WHERE cu.HotelContractId = :MasterId ORDER BY cu.UserGuid",
       {}});
  // Its copy of the contact persons of its hotel and supplier.
  QuotasAndUsers.push_back(
      {"vkc_Contact",
       "SELECT k.Id, k.Name_multilanguage, k.PositionId FROM vkc_hotelcontract c JOIN (SELECT Id, HotelId, NULL AS PartnerId, "
       "Name_multilanguage, PositionId FROM vkc_hotelcontact UNION ALL SELECT Id, NULL, PartnerId, Name_multilanguage, PositionId "
       "FROM vkc_partnercontact) k ON k.HotelId = c.HotelId OR k.PartnerId = c.SupplierId WHERE c.Id = :MasterId ORDER BY k.Id",
       {}});
  // Read as a tree of nested rows, saved by its users (a tree provider itself takes no changes).
  auto ContractTree = std::make_shared<const TAppServerTreeQuery>(TAppServerTreeQuery{
      "SELECT c.Id, c.HotelId, c.DocNumber, c.DocDate, c.BeginDate, c.EndDate, c.HotelSetId, s.ShortName AS HotelSetName, "
      "c.SupplierId, c.Name, c.ResponsibleId FROM vkc_hotelcontract c LEFT JOIN vkc_hotelset s ON s.Id = c.HotelSetId "
      "WHERE c.Id = :Id",
      {"Id"}, QuotasAndUsers});
  // The lambda holds a share of the tree query, which therefore outlives this function for as long
  // as the provider exists.
  ContractEdit.Read = [ContractTree](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
    int32_t Rows = 0;
    return ReadTreePacket(Server.Database(), *ContractTree, Params, -1, Rows, &protHotelContract::vkc_HotelContract_Edit.Rows,
                          protHotelContract::vkc_HotelContract_Edit.Table);
  };
  ContractEdit.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplyContract(Server, Delta, ErrorCount);
  };
  // The SQL is left empty because ReadHotelSetView composes it from the parameters of each call.
  TAppServerProvider HotelSets{"vkc_HotelSet_LoadView", "vkc_hotelset", "", {"Id"}, true};
  HotelSets.Read = ReadHotelSetView;
  d.Providers = {
      Resources,
      Contracts,
      HotelSets,
      ContractEdit,
      DeclaredProvider(protHotelContract::vkc_HotelContractChange_Load,
                       "SELECT c.Id, c.HotelContractId, c.HotelQuotaId, c.ChangeKind, c.CreationTime, c.CreatorGuid, "
                       "c.Comment_multilanguage, c.AvoidanceDateTime, c.AvoiderGuid, s.ShortName AS SourceVisitTimetableShortName, "
                       "s.Name_multilanguage AS SourceVTTName_multilanguage, d.ShortName AS DestVisitTimetableShortName, "
                       "d.Name_multilanguage AS DestVTTName_multilanguage, c.BeginDate, c.EndDate, c.RoomQuantity, c.ByRequest, "
                       "c.RoomCategoryId, r.RoomTypeId, cu.name AS CreatorName, au.name AS AvoiderName FROM vkc_hotelcontractchange c "
                       "LEFT JOIN as_user cu ON upper(cu.guid) = upper(c.CreatorGuid) "
                       "LEFT JOIN as_user au ON upper(au.guid) = upper(c.AvoiderGuid) "
                       "LEFT JOIN vkc_hotelvisittimetable s ON s.Id = c.SourceVisitTimetableId "
                       "LEFT JOIN vkc_hotelvisittimetable d ON d.Id = c.DestVisitTimetableId "
                       "LEFT JOIN vkc_hotelroomcategory r ON r.Id = c.RoomCategoryId "
                       "WHERE c.HotelQuotaId = :HotelQuotaId ORDER BY c.CreationTime DESC, c.Id DESC"),
      {"vko_HotelContract_GetByHotelQuota", "vkc_hotelcontract",
       "SELECT c.Id AS HotelContractId, c.DocNumber, c.DocDate, c.SupplierId, q.Id AS HotelQuotaId FROM vkc_hotelquota q "
       "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId WHERE q.Id = :HotelQuotaId",
       {"HotelContractId"}, true},
  };
  return d;
}

// Adds the contact list and the user contact call to a domain defined elsewhere; if the catalog
// has no such domain, nothing is added. The list uses the same query as CheckValues, so the
// contacts it offers for a hotel and supplier are those that a save accepts.
void ExtendCommonWithContractContacts(TAppServerCatalog& Catalog) {
  TAppServerDomain* Common = Catalog.DomainToExtend("vkcCommonRemoteData");
  if (!Common) return;
  Common->Providers.push_back(DeclaredProvider(protHotelContract::vkc_HotelContractContact_View, PartnerContactsSql));
  // The earlier function is copied before it is replaced and is called first, so the domain's own
  // calls stay registered. Calling Common->RegisterCalls from inside the new one would call itself
  // without end.
  auto Previous = Common->RegisterCalls;
  Common->RegisterCalls = [Previous](TAppServerCalls& Calls) {
    if (Previous) Previous(Calls);
    // Link data, the user's GUID as text.
    Calls.Register(protHotelContract::UserContact, UserContact);
  };
}
