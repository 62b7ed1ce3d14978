// Hotel rooms booked from contract quotas on the stand-in: what a hotel's quotas offer a room
// category over a stay (381: per quota, visit timetable and room placing, the rooms left every night
// and a reservation line for the booking), the booking of a ReservationData document's rooms (320:
// the rooms held on the quota, rooms beyond what is left by request where the quota allows it, the
// hotel order answered with its rooms, places and reservations) and the release of held bookings
// (367; both calls are served with the board's offer bookings, which hand quota lines here).
// Holds are rows of vko_abodereservation; the rooms left are the quota's rooms less the
// placed rooms of the contract boards and the holds not released.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "appserver/DomainValues.h"
#include "appserver/AbodeQuotaReservation.h"
#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "appserver/OrderBoxCalls.h"
#include "AppServerSql.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protTourServices.h"
#include "runtime/pulBase64.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"

namespace {

using domain_values::Num;
using domain_values::Int;
using domain_values::Has;

using F = TprotFieldType;

using domain_values::Null;

TAppServerField Fld(const std::string& Name, F Type, bool Key = false, std::vector<TAppServerField> Nested = {}) {
  TAppServerField Out;
  Out.Name = Name;
  Out.Type = Type;
  Out.Size = Type == F::String ? 60 : 0;
  Out.Key = Key;
  Out.Nested = std::move(Nested);
  return Out;
}

std::vector<TAppServerColumn> ColumnsOf(const std::vector<TAppServerField>& Fields) {
  std::vector<TAppServerColumn> C;
  for (const auto& F : Fields)
    if (F.Type != TprotFieldType::DataSet) C.push_back({F.Name, ""});
  return C;
}

// ---- the reservation line: what one booked room stands for ------------------------------------------

struct TAbodeLine {
  int32_t QuotaId = 0, TimetableId = 0, CategoryId = 0, PlacingId = 0;
  int32_t FirstDay = 0, LastNight = 0;  // whole days: the check-in day and the last night
  int32_t BlockId = 0;                  // the agency block the rooms are held in (0: the quota's own)
};

std::string WriteLine(const TAbodeLine& L) {
  std::string Text = "Q=" + std::to_string(L.QuotaId) + ";V=" + std::to_string(L.TimetableId) +
                     ";C=" + std::to_string(L.CategoryId) + ";P=" + std::to_string(L.PlacingId) +
                     ";B=" + std::to_string(L.FirstDay) + ";E=" + std::to_string(L.LastNight);
  if (L.BlockId) Text += ";K=" + std::to_string(L.BlockId);
  return Base64EncodeToString(Text.data(), Text.size());
}

// The decoded text of a line; empty when it is no base64 of a sane size.
std::string LineText(const std::string& Base64) {
  if (Base64.size() > 400) return {};
  std::string Text(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(Base64.size()))), '\0');
  const int32_t N = Base64Decode(Base64.data(), static_cast<int32_t>(Base64.size()), reinterpret_cast<uint8_t*>(Text.data()), false);
  if (N < 0) return {};
  Text.resize(static_cast<size_t>(N));
  return Text;
}

TAbodeLine ReadLine(const std::string& Base64) {
  if (Base64.size() > 400) throw Exception("Неверная строка бронирования");
  std::string Text(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(Base64.size()))), '\0');
  const int32_t N = Base64Decode(Base64.data(), static_cast<int32_t>(Base64.size()), reinterpret_cast<uint8_t*>(Text.data()), false);
  if (N < 0) throw Exception("Неверная строка бронирования");
  Text.resize(static_cast<size_t>(N));
  TAbodeLine L;
  std::map<char, int32_t*> Slots = {{'Q', &L.QuotaId}, {'V', &L.TimetableId}, {'C', &L.CategoryId},
                                    {'P', &L.PlacingId}, {'B', &L.FirstDay},   {'E', &L.LastNight},
                                    {'K', &L.BlockId}};
  size_t Pos = 0;
  while (Pos < Text.size()) {
    const size_t End = std::min(Text.find(';', Pos), Text.size());
    const std::string Part = Text.substr(Pos, End - Pos);
    if (Part.size() < 3 || Part[1] != '=' || Part.size() > 12 || !Slots.count(Part[0]))
      throw Exception("Неверная строка бронирования");
    for (size_t I = 2; I < Part.size(); ++I)
      if (Part[I] < '0' || Part[I] > '9') throw Exception("Неверная строка бронирования");
    *Slots[Part[0]] = std::stoi(Part.substr(2));
    Pos = End + 1;
  }
  if (!L.QuotaId || !L.CategoryId || !L.PlacingId || L.LastNight < L.FirstDay) throw Exception("Неверная строка бронирования");
  return L;
}

// ---- rooms left ---------------------------------------------------------------------------------------

struct TQuotaNights {
  int32_t Free = 0;           // rooms left every night of the stay
  bool ByRequest = false;     // beyond them the quota books by request
  bool StopSale = false;      // a night of the stay is closed
};

TQuotaNights QuotaNights(TAppServerDatabase& Db, int32_t Quota, int32_t Category, int32_t Timetable, int32_t First,
                         int32_t Last) {
  TQuotaNights N;
  const auto Q = Db.Query("SELECT q.ByRequestAfterStopSale, t.ByRequestAfterStopSale, r.RoomQuantity FROM vkc_hotelquota q "
                          "JOIN vkc_hotelquotaroom r ON r.HotelQuotaId = q.Id "
                          "JOIN vkc_hotelvisittimetable t ON t.Id = r.HotelVisitTimetableId "
                          "WHERE q.Id = :q AND r.RoomCategoryId = :c AND r.HotelVisitTimetableId = :v "
                          "AND q.BeginDate <= :b AND q.EndDate >= :e",
                          {{"q", Variant(Quota)}, {"c", Variant(Category)}, {"v", Variant(Timetable)},
                           {"b", Variant(First)}, {"e", Variant(Last)}});
  if (Q.Rows.empty()) return N;
  N.ByRequest = Int(Q.Rows[0][0]) != 0 || Int(Q.Rows[0][1]) != 0;
  N.Free = 1 << 20;
  const std::string Taken = "SELECT COALESCE(SUM(Rooms), 0) FROM (" + QuotaRoomsTakenSql() +
                            ") WHERE HotelQuotaId = :q AND RoomCategoryId = :c AND BeginDay <= :d AND EndDay > :d";
  for (int32_t Night = First; Night <= Last; ++Night) {
    const auto Placed = Db.Query(Taken, {{"q", Variant(Quota)}, {"c", Variant(Category)}, {"d", Variant(Night)}});
    int32_t Free = Int(Q.Rows[0][2]) - Int(Placed.Rows[0][0]);
    const auto Stop = Db.Query("SELECT ByRequest FROM vkc_hotelquotastopsale WHERE HotelQuotaId = :q AND "
                               "(RoomCategoryId IS NULL OR RoomCategoryId = :c) AND BeginDate <= :d AND EndDate >= :d",
                               {{"q", Variant(Quota)}, {"c", Variant(Category)}, {"d", Variant(Night)}});
    for (const auto& S : Stop.Rows) {
      Free = 0;
      if (Int(S[0]) != 0) N.ByRequest = true;
      else N.StopSale = true;
    }
    N.Free = std::min(N.Free, std::max(0, Free));
  }
  return N;
}

int32_t DayOf(const Variant& V) { return static_cast<int32_t>(std::floor(Num(V))); }

// An agency block of the quota's room category: its rooms left every night of the stay (-1 when
// the block is no block of that quota and category).
int32_t BlockNightsFree(TAppServerDatabase& Db, int32_t Block, int32_t Quota, int32_t Category, int32_t First, int32_t Last) {
  const auto B = Db.Query("SELECT RoomQuantity FROM vko_touragencyabodeblock WHERE Id = :b AND HotelQuotaId = :q AND "
                          "RoomCategoryId = :c",
                          {{"b", Variant(Block)}, {"q", Variant(Quota)}, {"c", Variant(Category)}});
  if (B.Rows.empty() || Last < First) return -1;
  const std::vector<int32_t> Left = BlockRoomsLeft(Db, Block, Int(B.Rows[0][0]), First, size_t(Last - First + 1));
  return Left.empty() ? 0 : std::max(0, *std::min_element(Left.begin(), Left.end()));
}

// The places of a placing as its composition gives them (main places first), when the document
// names none.
std::vector<std::pair<int32_t, Variant>> PlacesOfPlacing(TAppServerDatabase& Db, int32_t Placing) {
  std::vector<std::pair<int32_t, Variant>> Out;
  for (const auto& R : Db.Query("SELECT TouristTypeId, IsAdditional, Quantity FROM vkc_roomtouristplacing "
                                "WHERE RoomPlacingId = :p ORDER BY IsAdditional, Id",
                                {{"p", Variant(Placing)}})
                           .Rows)
    for (int32_t I = 0; I < std::min(Int(R[2]), 10); ++I) Out.emplace_back(Int(R[0]), Variant(Int(R[1]) != 0));
  return Out;
}

// What one room of a quota line costs for the stay, as the book's price calculation prices it:
// each place of the placing over the nights of the stay (Null when a place has no price), and its
// currency.
Variant RoomStayCost(TAppServerDatabase& Db, int32_t Hotel, int32_t Category, int32_t Placing, int32_t First, int32_t Last,
                     Variant& CurrencyId) {
  CurrencyId = Null();
  const TDemoPriceLookup Prices = DemoPriceLookup(Db);
  const int32_t Today = static_cast<int32_t>(std::floor(AppServerUtcNow()));
  Currency Sum;
  int32_t Line = 0, Money = 0;
  for (const auto& Place : PlacesOfPlacing(Db, Placing)) {
    TOrderCalcLine L;
    L.NumberLine = ++Line, L.BeginDate = First, L.EndDate = Last, L.Amount = 1;
    L.HotelId = Hotel, L.RoomCategoryId = Category, L.RoomPlacingId = Placing, L.IsAdditional = VarToBoolOrFalse(Place.second);
    const TOrderCalcLineResult R = PriceOrderCalcLine(101, L, Prices, {}, Today);
    if (!R.Priced || (Money && R.CurrencyId != Money)) return Null();
    Money = R.CurrencyId;
    Sum = Sum + R.Sale;
  }
  if (!Money) return Null();
  CurrencyId = Variant(Money);
  return Variant(Sum);
}

// A stay from the day First to the last night Last fits a timetable of fixed stays (Fixed nights,
// 0: any stay) only when it is that long.
bool FitsTimetable(int32_t Fixed, int32_t First, int32_t Last) { return Fixed <= 0 || Last - First + 1 == Fixed; }

// ---- 381: what the quotas offer ------------------------------------------------------------------------

// The buyer a block is booked for: an agency user's own agency; an employee's call names the
// customer's touragency contract and subagency card (0: none).
void BlockBuyerOf(TAppServerCall& C, TAppServerDatabase& Db, const Variant& ContractId, const Variant& CardId, Variant& TouragencyId,
                  Variant& SubagencyCardId) {
  TouragencyId = SubagencyCardId = Null();
  if (C.Session && C.Session->PartnerId > 0) {
    TouragencyId = Variant(static_cast<long long>(C.Session->PartnerId));
    return;
  }
  if (Has(ContractId) && Int(ContractId) > 0) {
    const auto R = Db.Query("SELECT TouragencyId FROM vko_touragencycontract WHERE Id = :c", {{"c", Variant(Int(ContractId))}});
    if (!R.Rows.empty()) TouragencyId = R.Rows[0][0];
  }
  if (Has(CardId) && Int(CardId) > 0) SubagencyCardId = Variant(Int(CardId));
}

const std::vector<TAppServerField>& ChoiceFields() {
  static const std::vector<TAppServerField> Fields = {
      Fld("Id", F::Integer, true),        Fld("HotelQuotaId", F::Integer),     Fld("HotelQuotaShortName", F::String),
      Fld("DocNumber", F::String),        Fld("HotelContractId", F::Integer),  Fld("HotelSetId", F::Integer),
      Fld("HotelVisitTimetableId", F::Integer), Fld("VisitTimetableShortName", F::String),
      Fld("RoomPlacingId", F::Integer),   Fld("FreeRooms", F::Integer),        Fld("ByRequest", F::Boolean),
      Fld("StopSale", F::Boolean),        Fld("ReservationLine", F::String),   Fld("Cost", F::Currency),
      Fld("CurrencyId", F::Integer)};
  return Fields;
}

Variant QuotaChoices(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  const int32_t Hotel = Int(C.Args[1]), Category = Int(C.Args[2]);
  const int32_t First = DayOf(C.Args[3]), Last = DayOf(C.Args[4]) - 1;
  // A block's choices are its quota's lines, no more rooms than the block has left.
  const int32_t Block = Has(C.Args[5]) ? Int(C.Args[5]) : 0;
  TAppServerResultSet Rows;
  Rows.Columns = ColumnsOf(ChoiceFields());
  if (Last >= First && Last - First < 366) {
    std::lock_guard Guard(Db.Lock());
    if (Block) {
      Variant Agency, Card;
      BlockBuyerOf(C, Db, C.Args.size() > 7 ? C.Args[7] : Null(), C.Args.size() > 8 ? C.Args[8] : Null(), Agency, Card);
      if (!MayBookInBlock(Db, Block, Agency, Card)) throw Exception(protAbodeReservation::BlockNotForBuyerText);
    }
    const auto Quotas = Db.Query(
        "SELECT q.Id, q.ShortName, c.DocNumber, c.Id, c.HotelSetId, t.Id, t.ShortName, COALESCE(t.FixedDuration, 0) "
        "FROM vkc_hotelquota q "
        "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId JOIN vkc_hotelquotaroom r ON r.HotelQuotaId = q.Id "
        "JOIN vkc_hotelvisittimetable t ON t.Id = r.HotelVisitTimetableId "
        "WHERE c.HotelId = :h AND r.RoomCategoryId = :c AND q.BeginDate <= :b AND q.EndDate >= :e ORDER BY q.Id, t.Id",
        {{"h", Variant(Hotel)}, {"c", Variant(Category)}, {"b", Variant(First)}, {"e", Variant(Last)}});
    int32_t Id = 0;
    for (const auto& Q : Quotas.Rows) {
      // A timetable of fixed stays offers only stays of its length.
      if (!FitsTimetable(Int(Q[7]), First, Last)) continue;
      TQuotaNights N = QuotaNights(Db, Int(Q[0]), Category, Int(Q[5]), First, Last);
      if (Block) {
        const int32_t Left = BlockNightsFree(Db, Block, Int(Q[0]), Category, First, Last);
        if (Left < 0) continue;
        N.Free = std::min(N.Free, Left);
      }
      const auto Placings = Db.Query("SELECT RoomPlacingId FROM vkc_hsroomplacinglist WHERE HotelSetId = :s AND "
                                     "HotelRoomCategoryId = :c AND COALESCE(DefaultAvailable, 1) <> 0 ORDER BY Id",
                                     {{"s", Q[4]}, {"c", Variant(Category)}});
      for (const auto& P : Placings.Rows) {
        TAbodeLine L{Int(Q[0]), Int(Q[5]), Category, Int(P[0]), First, Last, Block};
        Variant CurrencyId;
        const Variant Cost = RoomStayCost(Db, Hotel, Category, Int(P[0]), First, Last, CurrencyId);
        Rows.Rows.push_back({Variant(++Id), Q[0], Q[1], Q[2], Q[3], Q[4], Q[5], Q[6], P[0], Variant(N.Free),
                             Variant(N.ByRequest), Variant(N.StopSale), Variant(WriteLine(L)), Cost, CurrencyId});
      }
    }
  }
  C.Args[6] = WriteProviderPacket(ChoiceFields(), "", Rows);
  return Variant();
}

// ---- 320: the booking ---------------------------------------------------------------------------------

struct TBookedRoom {
  TAbodeLine Line;
  std::vector<std::pair<int32_t, Variant>> Places;  // tourist type, IsAdditional (Null: without a place)
};

std::vector<TBookedRoom> RoomsOfDocument(const std::string& Text) {
  if (Text.size() > 1024 * 1024) throw Exception("Слишком большой документ бронирования");
  TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
  TpulXMLNode Root = Doc.DocumentElement();
  if (Root.IsNull() || Root.LocalName() != "ReservationData") throw Exception("Неверный документ бронирования");
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", "");
  if (List.IsNull()) throw Exception("Неверный документ бронирования");
  std::vector<TBookedRoom> Rooms;
  for (TpulXMLNode R = List.FirstChild(); !R.IsNull(); R = R.NextSibling()) {
    if (R.LocalName() != "Reservation") continue;
    if (Rooms.size() >= 50) throw Exception("Слишком много номеров в одном бронировании");
    TBookedRoom Room;
    Room.Line = ReadLine(R.GetAttribute("Line"));
    for (TpulXMLNode P = R.FirstChild(); !P.IsNull(); P = P.NextSibling()) {
      if (P.LocalName() != "Place") continue;
      if (Room.Places.size() >= 20) throw Exception("Слишком много мест в номере");
      const std::string Kind = P.GetAttribute("PlaceKind");
      const std::string Type = P.GetAttribute("TouristType");
      if (Type.empty() || Type.size() > 9 || Type.find_first_not_of("0123456789") != std::string::npos)
        throw Exception("Неверный документ бронирования");
      Room.Places.emplace_back(std::stoi(Type), Kind == "NO_PLACE" ? Null() : Variant(Kind == "EXT"));
    }
    Rooms.push_back(std::move(Room));
  }
  if (Rooms.empty()) throw Exception("Неверный документ бронирования");
  return Rooms;
}

// A remote booking's identifier in the hotel's system, from the hold's id (the same every run).
std::string RemoteBookingGuid(int64_t ReservationId) {
  std::string Digits = std::to_string(ReservationId);
  Digits.insert(0, 12 - std::min<size_t>(12, Digits.size()), '0');
  std::string Guid = "{5E0A1B2C-0000-4000-8000-";
  Guid += Digits.substr(Digits.size() - 12);
  Guid += "}";
  return Guid;
}

Variant ReserveRooms(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  auto Refuse = [&](int32_t Code) {
    C.Args[15] = Variant(Code);
    C.Args[16] = Null();
    C.Args[17] = Null();
    return Variant();
  };
  std::vector<TBookedRoom> Rooms = RoomsOfDocument(VarToTextDef(C.Args[8], ""));
  const int32_t OrderNumber = std::max(1, Int(C.Args[9]));
  const bool MayAfterStopSale = VarToBoolOrFalse(C.Args[11]), MayExpired = VarToBoolOrFalse(C.Args[12]);
  // One order: every room of the same quota line's stay and category.
  const TAbodeLine& First = Rooms.front().Line;
  for (const TBookedRoom& R : Rooms)
    if (R.Line.QuotaId != First.QuotaId || R.Line.CategoryId != First.CategoryId || R.Line.FirstDay != First.FirstDay ||
        R.Line.LastNight != First.LastNight || R.Line.TimetableId != First.TimetableId || R.Line.BlockId != First.BlockId)
      return Refuse(-3);
  std::lock_guard Guard(Db.Lock());
  if (!MayExpired && First.FirstDay < std::floor(AppServerUtcNow())) return Refuse(-7);
  const auto Q = Db.Query(
      "SELECT c.HotelId, c.HotelSetId, c.DocNumber, c.SupplierId, q.ShortName, q.StopSalePeriod, q.ByRequestAfterStopSale, "
      "t.ShortName, COALESCE(q.ActiveRemoting, 0), q.RemotingGuid, q.Name_multilanguage, q.Description_multilanguage, "
      "COALESCE(t.FixedDuration, 0) FROM vkc_hotelquota q "
      "JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
      "JOIN vkc_hotelvisittimetable t ON t.Id = :v AND t.HotelContractId = c.Id WHERE q.Id = :q",
      {{"q", Variant(First.QuotaId)}, {"v", Variant(First.TimetableId)}});
  if (Q.Rows.empty() || !FitsTimetable(Int(Q.Rows[0][12]), First.FirstDay, First.LastNight)) return Refuse(-3);
  const auto& H = Q.Rows[0];
  for (const TBookedRoom& R : Rooms)
    if (Db.Query("SELECT 1 FROM vkc_hsroomplacinglist WHERE HotelSetId = :s AND HotelRoomCategoryId = :c AND RoomPlacingId = :p",
                 {{"s", H[1]}, {"c", Variant(R.Line.CategoryId)}, {"p", Variant(R.Line.PlacingId)}})
            .Rows.empty())
      return Refuse(-3);
  TQuotaNights N = QuotaNights(Db, First.QuotaId, First.CategoryId, First.TimetableId, First.FirstDay, First.LastNight);
  if (First.BlockId) {
    // Only for a buyer the block is for (the customer's contracts of the call).
    Variant Agency, Card;
    BlockBuyerOf(C, Db, C.Args[5], C.Args[6], Agency, Card);
    if (!MayBookInBlock(Db, First.BlockId, Agency, Card)) return Refuse(protAbodeReservation::BlockNotForBuyerCode);
    // Held in the block: no more rooms than the block has left, beyond them as the quota books.
    const int32_t Left = BlockNightsFree(Db, First.BlockId, First.QuotaId, First.CategoryId, First.FirstDay, First.LastNight);
    if (Left < 0) return Refuse(-3);
    N.Free = std::min(N.Free, Left);
  }
  if (N.StopSale && !MayAfterStopSale) return Refuse(-8);
  const int32_t Count = static_cast<int32_t>(Rooms.size());
  const int32_t Reserved = std::min(N.Free, Count), ByRequest = Count - Reserved;
  if (ByRequest > 0 && !N.ByRequest) return Refuse(-6);
  // Hold the rooms.
  int64_t ReservationId = 0;
  Db.Begin();
  try {
    Db.Execute("INSERT INTO vko_abodereservation (HotelQuotaId, RoomCategoryId, HotelVisitTimetableId, BeginDate, EndDate, "
               "RoomQuantity, RoomQuantityByRequest, UserName, CreationTime, Released, TouragencyAbodeBlockId) VALUES "
               "(:q, :c, :v, :b, :e, :n, :r, :u, :now, 0, :k)",
               {{"q", Variant(First.QuotaId)}, {"c", Variant(First.CategoryId)}, {"v", Variant(First.TimetableId)},
                {"b", Variant(First.FirstDay)}, {"e", Variant(First.LastNight + 1)}, {"n", Variant(Reserved)},
                {"r", Variant(ByRequest)}, {"u", Variant(C.Session ? C.Session->UserName : std::string())},
                {"now", Variant(AppServerUtcNow())}, {"k", First.BlockId ? Variant(First.BlockId) : Null()}});
    ReservationId = Db.LastInsertRowId();
    // A quota exchanged with the hotel's own system is booked there as well: the booking gets its
    // identifier there, its interaction (one per booking) and the hotel's number.
    if (Int(H[8]) != 0 && Has(H[9]))
      Db.Execute("UPDATE vko_abodereservation SET RemotingGuid = :g, RemotingInteractId = Id, SupplierOrderNumber = :n "
                 "WHERE Id = :id",
                 {{"g", Variant(RemoteBookingGuid(ReservationId))},
                  {"n", Variant(std::string("RH-B") + std::to_string(ReservationId))},
                  {"id", Variant(ReservationId)}});
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  // The hotel's hours ride on the stay's days (the set's default option).
  const auto Hours = Db.Query("SELECT CheckInTime, CheckOutTime FROM vkc_hotelsetoption WHERE HotelSetId = :s AND "
                              "DateGridId IS NULL ORDER BY Id LIMIT 1",
                              {{"s", H[1]}});
  const double In = Hours.Rows.empty() ? 0.5 : Num(Hours.Rows[0][0]), Out = Hours.Rows.empty() ? 0.5 : Num(Hours.Rows[0][1]);
  const std::vector<TAppServerField> PlaceFields = {Fld("Id", F::Integer, true), Fld("AbodeOrderId", F::Integer),
                                                    Fld("AbodeOrderRoomId", F::Integer), Fld("TouristTypeId", F::Integer),
                                                    Fld("IsAdditional", F::Boolean), Fld("IsMain", F::Boolean)};
  const std::vector<TAppServerField> RoomFields = {
      Fld("Id", F::Integer, true),        Fld("AbodeOrderId", F::Integer),  Fld("RoomPlacingId", F::Integer),
      Fld("PricePerRoom", F::Boolean),    Fld("IsReserved", F::Boolean),    Fld("IsConfirmed", F::Boolean),
      Fld("IsAvoided", F::Boolean),       Fld("DesiredRoomNumber", F::String),
      Fld("vko_AbodeOrderPlace", F::DataSet, false, PlaceFields)};
  const std::vector<TAppServerField> ReservationFields = {
      Fld("Id", F::Integer, true),           Fld("AbodeOrderId", F::Integer), Fld("HotelVisitTimetableId", F::Integer),
      Fld("HotelVisitTimetableShortName", F::String), Fld("BeginDate", F::DateTime), Fld("EndDate", F::DateTime),
      Fld("RoomQuantity", F::Integer),       Fld("RoomQuantityByRequest", F::Integer),
      Fld("HotelReservationId", F::Integer)};
  const std::vector<TAppServerField> OrderFields = {
      Fld("Id", F::Integer, true),        Fld("OrderNumber", F::Integer),     Fld("HotelId", F::Integer),
      Fld("HotelSetId", F::Integer),      Fld("RoomCategoryId", F::Integer),  Fld("BeginDate", F::DateTime),
      Fld("EndDate", F::DateTime),        Fld("OrderAmount", F::Integer),     Fld("RoomCount", F::Integer),
      Fld("HotelQuotaId", F::Integer),    Fld("HotelQuotaShortName", F::String), Fld("DocNumber", F::String),
      Fld("SupplierId", F::Integer),      Fld("StopSalePeriod", F::Integer),  Fld("ByRequestAfterStopSale", F::Boolean),
      Fld("HQName_multilanguage", F::MLText), Fld("HQDescription_multilanguage", F::MLText),
      Fld("RemotingGuid", F::String),     Fld("ActiveRemoting", F::Boolean),  Fld("RemotingInteractId", F::Integer),
      Fld("SupplierOrderNumber", F::String), Fld("AbodeBlockGroupId", F::Integer), Fld("TouragencyAbodeBlockId", F::Integer),
      Fld("vko_AbodeOrderRoom", F::DataSet, false, RoomFields),
      Fld("vko_AbodeOrderReservation", F::DataSet, false, ReservationFields)};
  const std::vector<TAppServerField> ServiceOrderFields = {Fld("Id", F::Integer, true), Fld("OrderNumber", F::Integer)};
  TAppServerResultSet Orders, RoomRows, Reservations, ServiceOrders;
  Orders.Columns = ColumnsOf(OrderFields);
  RoomRows.Columns = ColumnsOf(RoomFields);
  Reservations.Columns = ColumnsOf(ReservationFields);
  ServiceOrders.Columns = ColumnsOf(ServiceOrderFields);
  std::vector<TAppServerResultSet> PlaceRows(Rooms.size());
  const int32_t OrderId = -1;
  Orders.Rows.push_back({Variant(OrderId), Variant(OrderNumber), H[0], H[1], Variant(First.CategoryId),
                         Variant(TDateTime(First.FirstDay + In)), Variant(TDateTime(First.LastNight + 1 + Out)),
                         Variant(First.LastNight - First.FirstDay + 1), Variant(Count), Variant(First.QuotaId), H[4], H[2], H[3],
                         H[5], Variant(Int(H[6]) != 0), H[10], H[11], Null(), Null(), Null(), Null(),
                         First.BlockId ? Variant(First.BlockId) : Null(), First.BlockId ? Variant(First.BlockId) : Null()});
  if (const auto Remote = Db.Query("SELECT RemotingGuid, RemotingInteractId, SupplierOrderNumber FROM vko_abodereservation "
                                   "WHERE Id = :id AND RemotingGuid IS NOT NULL",
                                   {{"id", Variant(ReservationId)}});
      !Remote.Rows.empty()) {
    auto& O = Orders.Rows.back();
    const size_t Guid = O.size() - 6;
    O[Guid] = Remote.Rows[0][0];
    O[Guid + 1] = Variant(true);
    O[Guid + 2] = Remote.Rows[0][1];
    O[Guid + 3] = Remote.Rows[0][2];
  }
  int32_t PlaceId = 0;
  for (size_t I = 0; I < Rooms.size(); ++I) {
    const int32_t RoomId = -static_cast<int32_t>(I + 1);
    const bool FromQuota = static_cast<int32_t>(I) < Reserved;
    RoomRows.Rows.push_back({Variant(RoomId), Variant(OrderId), Variant(Rooms[I].Line.PlacingId), Variant(false),
                             Variant(FromQuota), FromQuota ? Null() : Variant(false), Variant(false),
                             Variant(std::to_string(I + 1))});
    PlaceRows[I].Columns = ColumnsOf(PlaceFields);
    const auto Places = Rooms[I].Places.empty() ? PlacesOfPlacing(Db, Rooms[I].Line.PlacingId) : Rooms[I].Places;
    for (const auto& [Type, Additional] : Places)
      PlaceRows[I].Rows.push_back({Variant(-(++PlaceId)), Variant(OrderId), Variant(RoomId), Variant(Type), Additional,
                                   Variant(true)});
  }
  Reservations.Rows.push_back({Variant(-1), Variant(OrderId), Variant(First.TimetableId), H[7],
                               Variant(TDateTime(First.FirstDay)), Variant(TDateTime(First.LastNight + 1)), Variant(Reserved),
                               Variant(ByRequest), Variant(static_cast<int32_t>(ReservationId))});
  const std::vector<TAppServerField> RootFields = {Fld("Id", F::Integer, true),
                                                   Fld("vko_AbodeOrder", F::DataSet, false, OrderFields),
                                                   Fld("vko_ServiceOrder", F::DataSet, false, ServiceOrderFields)};
  TAppServerResultSet Root;
  Root.Columns = {{"Id", ""}};
  Root.Rows.push_back({Variant(0)});
  C.Args[16] = WriteProviderPacket(RootFields, "", Root, [&](const TAppServerField& Field, const TAppServerResultSet&, size_t Row) {
    if (Field.Name == "vko_AbodeOrder") return Orders;
    if (Field.Name == "vko_ServiceOrder") return ServiceOrders;
    if (Field.Name == "vko_AbodeOrderRoom") return RoomRows;
    if (Field.Name == "vko_AbodeOrderReservation") return Reservations;
    return PlaceRows.at(Row);
  });
  C.Args[17] = Null();
  C.Args[15] = Variant(0);
  return Variant();
}

// ---- 306: cancellation of a remote booking ------------------------------------------------------------

// The cancellation of a booking held in the hotel's own system, by its identifier there, its
// interaction and the hotel's number (all three must match): an agency's user cancels only what it
// booked itself. The hold goes with it. Answers 1 when a booking was cancelled, else 0.
Variant CancelRemoteBooking(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  const std::string Guid = VarToTextDef(C.Args[1], ""), Number = VarToTextDef(C.Args[3], "");
  if (Guid.empty() || Guid.size() > 38 || Number.size() > 40 || !VarIsOrdinal(C.Args[2])) return Variant(0);
  const TAppServerSession* Session = C.Session.get();
  const bool Any = Session && (Session->AllPrivileges || Session->Employee);
  std::lock_guard Guard(Db.Lock());
  return Variant(static_cast<int32_t>(
      Db.Execute("UPDATE vko_abodereservation SET RemoteCancelled = 1, Released = 1 WHERE RemotingGuid = :g AND "
                 "RemotingInteractId = :i AND SupplierOrderNumber = :n AND RemoteCancelled = 0 AND (:any = 1 OR UserName = :u)",
                 {{"g", Variant(Guid)}, {"i", Variant(Int(C.Args[2]))}, {"n", Variant(Number)}, {"any", Variant(Any ? 1 : 0)},
                  {"u", Variant(Session ? Session->UserName : std::string())}}) > 0
          ? 1
          : 0));
}

// ---- 367: release -------------------------------------------------------------------------------------

// The ids of held bookings in a key: an array, one id, or ids joined by commas. What is no number
// names no hold.
std::vector<int32_t> HoldIds(const Variant& Key) {
  std::vector<int32_t> Ids;
  if (VarIsArray(Key)) {
    if (VarArrayDimCount(Key) != 1 || VarArrayElementCount(Key) > 1000) throw Exception("Слишком много броней в одном запросе");
    for (int32_t I = VarArrayLowBound(Key, 1); I <= VarArrayHighBound(Key, 1); ++I) {
      const Variant Id = VarArrayGet(Key, {I});
      if (VarIsOrdinal(Id)) Ids.push_back(Int(Id));
    }
  } else if (VarIsStr(Key)) {
    std::string Part;
    for (char Ch : Key.AsString() + ",")
      if (Ch == ',') {
        if (!Part.empty()) Ids.push_back(std::stoi(Part));
        Part.clear();
      } else if (Ch >= '0' && Ch <= '9' && Part.size() < 9) {
        Part += Ch;
      }
  } else if (VarIsOrdinal(Key)) {
    Ids.push_back(Int(Key));
  }
  if (Ids.size() > 1000) throw Exception("Слишком много броней в одном запросе");
  return Ids;
}

// Releases held bookings by their ids; an agency's user releases only what it booked itself, and a
// hold its saved order stands on stays.
int32_t ReleaseHoldIds(TAppServerDatabase& Db, const std::vector<int32_t>& Ids, const TAppServerSession* Session) {
  std::lock_guard Guard(Db.Lock());
  const bool Any = Session && (Session->AllPrivileges || Session->Employee);
  int32_t Released = 0;
  for (int32_t Id : Ids)
    Released += Db.Execute("UPDATE vko_abodereservation SET Released = 1 WHERE Id = :id AND Released = 0 AND "
                           "(:any = 1 OR UserName = :u) AND NOT EXISTS (SELECT 1 FROM vko_abodeorderreservation "
                           "WHERE HotelReservationId = :id)",
                           {{"id", Variant(Id)}, {"any", Variant(Any ? 1 : 0)},
                            {"u", Variant(Session ? Session->UserName : std::string())}});
  return Released;
}

Variant ReleaseHolds(TAppServerCall& C) {
  C.Args[2] = Variant(ReleaseHoldIds(C.Server.Database(), HoldIds(C.Args[1]), C.Session.get()));
  return Variant();
}

// The cancel of a book's edit names the hotel holds it gave up among its extra values.
const char* const CancelHotelReservationsKey = "{C4FA26A4-9B45-496E-B052-26149E64AEAE}";

}  // namespace

bool IsQuotaRoomPrice(TAppServerDatabase& Db, const TQuotaRoom& Room, Currency Cost, int32_t CurrencyId) {
  if (!Has(Room.QuotaId) || !Has(Room.HotelId) || !Has(Room.CategoryId)) return false;
  // Days of the calendar only (a crafted date is no stay).
  for (const Variant* D : {&Room.BeginDate, &Room.EndDate})
    if (!Has(*D) || !std::isfinite(Num(*D)) || std::fabs(Num(*D)) > 3e6) return false;
  const int32_t First = DayOf(Room.BeginDate), End = DayOf(Room.EndDate);
  if (End <= First) return false;
  // The quota sells its own hotel's room categories, within its period.
  if (Db.Query("SELECT 1 FROM vkc_hotelquota q JOIN vkc_hotelcontract c ON c.Id = q.HotelContractId "
               "JOIN vkc_hotelquotaroom r ON r.HotelQuotaId = q.Id WHERE q.Id = :q AND c.HotelId = :h "
               "AND r.RoomCategoryId = :c AND q.BeginDate <= :b AND q.EndDate >= :l LIMIT 1",
               {{"q", Variant(Int(Room.QuotaId))}, {"h", Variant(Int(Room.HotelId))}, {"c", Variant(Int(Room.CategoryId))},
                {"b", Variant(First)}, {"l", Variant(End - 1)}})
          .Rows.empty())
    return false;
  // A quota line's price: its placing's places over the nights.
  if (Has(Room.PlacingId)) {
    Variant Money;
    const Variant Line = RoomStayCost(Db, Int(Room.HotelId), Int(Room.CategoryId), Int(Room.PlacingId), First, End - 1, Money);
    if (Has(Line) && Line.AsCurrency() == Cost && (CurrencyId == 0 || Int(Money) == CurrencyId)) return true;
  }
  // A board's offer: the room for its guests over the nights, less the order's promo action.
  std::optional<double> Promo;
  if (Has(Room.PromoActionId))
    if (const auto Action = ActivePromoAction(Db, Room.PromoActionId, std::string(), std::floor(AppServerUtcNow())))
      Promo = Action->DiscountPercent;
  return IsBoardRoomPrice(Db, Int(Room.HotelId), Int(Room.CategoryId), End - First, Promo, Cost, CurrencyId);
}

bool IsQuotaReservationDocument(const std::string& Text) {
  if (Text.size() > 1024 * 1024) return false;
  try {
    TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
    TpulXMLNode Root = Doc.DocumentElement();
    TpulXMLNode List = Root.IsNull() ? TpulXMLNode() : FindXMLChild(Root, "ReservationList", "");
    if (List.IsNull()) return false;
    for (TpulXMLNode R = List.FirstChild(); !R.IsNull(); R = R.NextSibling())
      if (R.LocalName() == "Reservation") return LineText(R.GetAttribute("Line")).rfind("Q=", 0) == 0;
  } catch (const std::exception&) {
    // Not a document of quota lines: the offer booking reports what is wrong with it.
  }
  return false;
}

std::vector<int32_t> BlockRoomsLeft(TAppServerDatabase& Db, int32_t BlockId, int32_t Rooms, double Begin, size_t Days) {
  std::vector<int32_t> Left(Days, Rooms);
  // A saved order is in the block by its block or its block group (one id on this server).
  for (const auto& O : Db.Query("SELECT CAST(o.BeginDate AS INTEGER), CAST(o.EndDate AS INTEGER), "
                                "(SELECT COUNT(*) FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND "
                                "COALESCE(r.IsAvoided, 0) = 0) FROM vko_abodeorder o "
                                "WHERE COALESCE(o.TouragencyAbodeBlockId, o.AbodeBlockGroupId) = :b "
                                "UNION ALL SELECT h.BeginDate, h.EndDate, h.RoomQuantity FROM vko_abodereservation h "
                                "WHERE h.TouragencyAbodeBlockId = :b AND h.Released = 0 AND NOT EXISTS (SELECT 1 FROM "
                                "vko_abodeorderreservation x WHERE x.HotelReservationId = h.Id)",
                                {{"b", Variant(BlockId)}})
                           .Rows)
    for (double Day = std::max(Num(O[0]), Begin); Day < Num(O[1]) && Day - Begin < double(Left.size()); Day += 1)
      Left[size_t(Day - Begin)] -= Int(O[2]);
  return Left;
}

const char* NetworksOfTouragencySql() {
  return "SELECT TouragencyNetworkId FROM vko_touragencycontract WHERE TouragencyId = :a AND DocumentStatus = 2 "
         "AND TouragencyNetworkId IS NOT NULL";
}

bool MayBookInBlock(TAppServerDatabase& Db, int32_t BlockId, const Variant& TouragencyId, const Variant& SubagencyCardId) {
  const auto B = Db.Query("SELECT TouragencyId, TouragencyNetworkId FROM vko_touragencyabodeblock WHERE Id = :b",
                          {{"b", Variant(BlockId)}});
  if (B.Rows.empty() || !Has(TouragencyId)) return false;
  const bool Subagency = Has(SubagencyCardId) && Int(SubagencyCardId) > 0;
  if (Int(B.Rows[0][0]) != Int(TouragencyId)) {
    // Another agency's block shared with its network: for the network's agencies themselves.
    return !Subagency && Has(B.Rows[0][1]) &&
           !Db.Query(std::string("SELECT 1 FROM (") + NetworksOfTouragencySql() + ") WHERE TouragencyNetworkId = :n",
                     {{"a", TouragencyId}, {"n", B.Rows[0][1]}})
                .Rows.empty();
  }
  if (!Subagency) return true;
  const auto Card = Db.Query("SELECT COALESCE(s.AllowReserveInOwnerBlocks, 0) FROM vko_subagencycard s JOIN vko_touragencycontract c "
                             "ON c.Id = s.TouragencyContractId WHERE s.Id = :s AND c.TouragencyId = :a",
                             {{"s", Variant(Int(SubagencyCardId))}, {"a", B.Rows[0][0]}});
  return !Card.Rows.empty() && Int(Card.Rows[0][0]) != 0;
}

std::string QuotaRoomsTakenSql() {
  // Days are whole: a stay takes the nights from its first day up to the day it ends. A saved
  // order takes its rooms not annulled, less those ordered by request; a hold counts until it is
  // released or its order is saved with it.
  return "SELECT HotelQuotaId, RoomCategoryId, CAST(BeginDate AS INTEGER) AS BeginDay, CAST(EndDate AS INTEGER) AS EndDay, "
         "OrderAmount AS Rooms FROM vkc_hotelquotabooking "
         "UNION ALL SELECT o.HotelQuotaId, o.RoomCategoryId, CAST(o.BeginDate AS INTEGER), CAST(o.EndDate AS INTEGER), "
         "MAX(0, (SELECT COUNT(*) FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0) - "
         "COALESCE((SELECT SUM(x.RoomQuantityByRequest) FROM vko_abodeorderreservation x WHERE x.AbodeOrderId = o.Id), 0)) "
         "FROM vko_abodeorder o WHERE o.HotelQuotaId IS NOT NULL AND o.BeginDate IS NOT NULL AND o.EndDate IS NOT NULL "
         "UNION ALL SELECT HotelQuotaId, RoomCategoryId, CAST(BeginDate AS INTEGER), CAST(EndDate AS INTEGER), OrderAmount "
         "FROM vko_abodeboardreservation "
         "UNION ALL SELECT h.HotelQuotaId, h.RoomCategoryId, h.BeginDate, h.EndDate, h.RoomQuantity FROM vko_abodereservation h "
         "WHERE h.Released = 0 AND NOT EXISTS (SELECT 1 FROM vko_abodeorderreservation x WHERE x.HotelReservationId = h.Id)";
}

bool IsQuotaReservationKey(const Variant& Key) { return VarIsArray(Key) || VarIsStr(Key); }

void ReserveQuotaRooms(TAppServerCall& C) { ReserveRooms(C); }

void ReleaseQuotaRooms(TAppServerCall& C) { ReleaseHolds(C); }

void ExtendAbodeReservation(TAppServerCatalog& Catalog) {
  // After the domains whose demo books hold hotel orders, and the quotas they stand on.
  TAppServerDomain Fill;
  Fill.Name = "AbodeOrderBooking";
  Fill.DemoData = SqlAbodereservationDemo;
  Catalog.AddDomain(std::move(Fill));
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    Book->Schema += SqlAbodereservation;
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(protAbodeReservation::QuotaChoices, QuotaChoices);
      Calls.Register(protTourServices::CancelRemotingAbodeBooking, CancelRemoteBooking);
    };
    // Cancelling a book's edit gives up the holds of its new hotel orders.
    for (TAppServerProvider& P : Book->Providers) {
      if (!AnsiSameText(P.Name, "vko_OrderBook_Edit")) continue;
      P.BeforeDataRequest = [Before = P.BeforeDataRequest](TAppServer& Server, const Variant& Data,
                                                            const TAppServerSession* Session) {
        if (Before) Before(Server, Data, Session);
        const Variant Held = ExtraValue(Data, CancelHotelReservationsKey);
        if (!VarIsEmptyValue(Held)) ReleaseHoldIds(Server.Database(), HoldIds(Held), Session);
      };
    }
  }
}
