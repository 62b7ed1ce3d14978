// Transport seats on the stand-in: the seat quotas of trips with their prices by tourist type and
// fare, agency blocks, stop sales and the seats booked from them (held until released). The
// reference-book module lists a route's quotas with prices (the seat reservation dialog), the seat
// availability board of a route and period, and a trip's stops; the tour-operator module makes the
// reservation line of a choice (328), books the seats of a ReservationData document and answers the
// booked orders (326), releases booked seats (313), and tells the annulment conditions (342, 343).
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "AppServerSql.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protTransport.h"
#include "runtime/pulBase64.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

Variant Param(const std::vector<TAppServerParam>& Params, const char* Name) {
  for (const auto& P : Params)
    if (strcasecmp(P.Name.c_str(), Name) == 0) return P.Value;
  return Variant::Null();
}

bool Has(const Variant& V) { return !VarIsEmptyValue(V); }
double Num(const Variant& V) { return V.IsNull() || V.IsEmpty() ? 0.0 : V.AsDouble(); }
int32_t Int(const Variant& V) { return VarToIntOrZero(V); }
Variant Null() { return Variant::Null(); }
Variant Day(double Date) { return Variant(TDateTime(std::floor(Date))); }
// Day numbers count from 1 January 1900 (day 0); date-times from 30 December 1899.
int32_t DayInt(double Date) { return static_cast<int32_t>(std::floor(Date)) - 2; }

// The rows of a result set whose columns are the descriptor's fields, filled by name.
class TRows {
public:
  explicit TRows(const TprotDataSet& Set) {
    for (const TprotField& F : Set.Fields) FResult.Columns.push_back({F.Name, ""});
  }
  std::vector<Variant>& Add() {
    FResult.Rows.emplace_back(FResult.Columns.size(), Variant::Null());
    return FResult.Rows.back();
  }
  void Set(std::vector<Variant>& Row, const char* Name, const Variant& Value) {
    for (size_t I = 0; I < FResult.Columns.size(); ++I)
      if (strcasecmp(FResult.Columns[I].Name.c_str(), Name) == 0) {
        Row[I] = Value;
        return;
      }
    throw Exception(std::string("Нет поля ") + Name);
  }
  const TAppServerResultSet& Result() const { return FResult; }

private:
  TAppServerResultSet FResult;
};

const TprotDataSet& NestedOf(const TprotProvider& P, const char* Name) {
  for (const TprotField& F : P.Rows.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("Нет вложенного набора ") + Name);
}

// ---- seats of a quota on a day ---------------------------------------------------------------------

struct TQuotaDay {
  int32_t Seats = 0;      // the quota's (or block's) seats
  int32_t Reserved = 0;   // held, not released
  bool StopSale = false;
  bool ByRequestAfterStopSale = false;
};

TQuotaDay QuotaDay(TAppServerDatabase& Db, int32_t QuotaId, const Variant& BlockId, double Date) {
  TQuotaDay D;
  const auto Q = Db.Query("SELECT SeatQuantity FROM vko_transpquota WHERE Id = :q", {{"q", Variant(QuotaId)}});
  if (Q.Rows.empty()) return D;
  D.Seats = Int(Q.Rows[0][0]);
  if (Has(BlockId)) {
    const auto B = Db.Query("SELECT SeatQuantity FROM vko_touragencytranspblock WHERE Id = :b AND TranspQuotaId = :q",
                            {{"b", BlockId}, {"q", Variant(QuotaId)}});
    D.Seats = B.Rows.empty() ? 0 : Int(B.Rows[0][0]);
  } else {
    // The agencies' blocks are not sold from the quota itself.
    const auto B = Db.Query("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_touragencytranspblock WHERE TranspQuotaId = :q",
                            {{"q", Variant(QuotaId)}});
    D.Seats = std::max(0, D.Seats - Int(B.Rows[0][0]));
  }
  const auto R = Db.Query(
      "SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE TranspQuotaId = :q AND Released = 0 "
      "AND CAST(DepartureDate AS INTEGER) = :d AND ((:b IS NULL AND TouragencyTranspBlockId IS NULL) OR "
      "TouragencyTranspBlockId = :b)",
      {{"q", Variant(QuotaId)}, {"d", Variant(static_cast<int32_t>(std::floor(Date)))}, {"b", Has(BlockId) ? BlockId : Null()}});
  D.Reserved = Int(R.Rows[0][0]);
  const auto S = Db.Query("SELECT ByRequest FROM vko_transpstopsale WHERE TranspQuotaId = :q AND :d BETWEEN BeginDate AND EndDate",
                          {{"q", Variant(QuotaId)}, {"d", Variant(std::floor(Date))}});
  if (!S.Rows.empty()) {
    D.StopSale = true;
    D.ByRequestAfterStopSale = Int(S.Rows[0][0]) != 0;
  }
  return D;
}

// ---- the quota list with prices ------------------------------------------------------------------

Variant ReadQuotaPriceList(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TranspRsrvSeatQuota_QuotaPriceList_Around;
  TRows Rows(P.Rows);
  const Variant Agency = Param(Params, "TouragencyId");
  const bool RoundTrip = Has(Param(Params, "TripIdBack"));
  int32_t Id = 0;
  struct TLeg {
    Variant Trip, Date, Class, Quota;
    bool Back;
  } Legs[] = {{Param(Params, "TripId"), Param(Params, "Date"), Param(Params, "TransportClassId"), Param(Params, "TranspQuotaId"), false},
              {Param(Params, "TripIdBack"), Param(Params, "DateBack"), Param(Params, "TransportClassIdBack"),
               Param(Params, "TranspQuotaIdBack"), true}};
  for (const TLeg& L : Legs) {
    if (!Has(L.Trip) || !Has(L.Date)) continue;
    const double Date = std::floor(Num(L.Date));
    const auto Quotas = Db.Query(
        "SELECT q.Id, q.ShortName, q.Name_multilanguage, q.Description_multilanguage, q.TranspContractId, q.DocNumber, "
        "q.DocDate, q.SupplierId, q.SeatQuantity, q.CanByRequest, q.TripSetId, q.TripTimetableId, t.Name_MultiLanguage "
        "FROM vko_transpquota q JOIN vkc_trip t ON t.Id = q.TripId WHERE q.TripId = :trip AND :d BETWEEN q.BeginDate AND q.EndDate "
        "AND (:cls IS NULL OR q.TransportClassId = :cls) AND (:quota IS NULL OR q.Id = :quota) ORDER BY q.Id",
        {{"trip", L.Trip}, {"d", Variant(Date)}, {"cls", Has(L.Class) ? L.Class : Null()}, {"quota", Has(L.Quota) ? L.Quota : Null()}});
    for (const auto& Q : Quotas.Rows) {
      const int32_t QuotaId = Int(Q[0]);
      // The quota's own seats, then each of the customer agency's blocks in it.
      std::vector<std::pair<Variant, std::vector<Variant>>> Sources = {{Null(), {}}};
      if (Has(Agency))
        for (const auto& B : Db.Query("SELECT Id, ShortName, Name_multilanguage FROM vko_touragencytranspblock "
                                      "WHERE TranspQuotaId = :q AND TouragencyId = :a ORDER BY Id",
                                      {{"q", Variant(QuotaId)}, {"a", Agency}})
                                 .Rows)
          Sources.push_back({B[0], B});
      const auto Prices = Db.Query(
          "SELECT TouristTypeId, IsRoundTrip, Refundable, WithBaggage, BaggageInfo, SaleCost, CurrencyId "
          "FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND (:rt = 1 OR IsRoundTrip = 0) ORDER BY Id",
          {{"q", Variant(QuotaId)}, {"rt", Variant(RoundTrip ? 1 : 0)}});
      for (const auto& [Block, BlockRow] : Sources) {
        const TQuotaDay D = QuotaDay(Db, QuotaId, Block, Date);
        for (const auto& Price : Prices.Rows) {
          auto& R = Rows.Add();
          Rows.Set(R, "Id", Variant(++Id));
          Rows.Set(R, "HeadLine", Variant(Id));
          Rows.Set(R, "IsBack", Variant(L.Back));
          Rows.Set(R, "IsRoundTrip", Variant(Int(Price[1]) != 0));
          Rows.Set(R, "TripId", L.Trip);
          Rows.Set(R, "TranspQuotaId", Variant(QuotaId));
          Rows.Set(R, "TouragencyTranspBlockId", Block);
          Rows.Set(R, "TouristTypeId", Price[0]);
          Rows.Set(R, "TranspContractId", Q[4]);
          Rows.Set(R, "TranspContractDocNumber", Q[5]);
          Rows.Set(R, "TranspContractDocDate", Q[6]);
          Rows.Set(R, "TranspQuotaShortName", Q[1]);
          Rows.Set(R, "TQName_multilanguage", Q[2]);
          Rows.Set(R, "TQDescription_multilanguage", Q[3]);
          if (!BlockRow.empty()) {
            Rows.Set(R, "GroupBlockShortName", BlockRow[1]);
            Rows.Set(R, "GBName_multilanguage", BlockRow[2]);
          }
          Rows.Set(R, "SupplierId", Q[7]);
          Rows.Set(R, "SeatQuantity", Variant(D.Seats));
          Rows.Set(R, "ReservedSumSeatQuantity", Variant(D.Reserved));
          Rows.Set(R, "ReservedSeatQuantity", Variant(D.Reserved));
          Rows.Set(R, "CanByRequest", Variant(Int(Q[9]) != 0));
          Rows.Set(R, "QuotaState", Variant(D.StopSale ? 1 : 0));
          Rows.Set(R, "ByRequestAfterStopSale", Variant(D.ByRequestAfterStopSale));
          Rows.Set(R, "SaleTariffValue", Price[5]);
          Rows.Set(R, "CurrencyId", Price[6]);
          Rows.Set(R, "Refundable", Price[2].IsNull() ? Null() : Variant(Int(Price[2]) != 0));
          Rows.Set(R, "WithBaggage", Price[3].IsNull() ? Null() : Variant(Int(Price[3]) != 0));
          Rows.Set(R, "BaggageInfo", Price[4]);
          Rows.Set(R, "OnArrivalPayment", Variant(false));
          Rows.Set(R, "TripDescription_multilanguage", Q[12]);
          Rows.Set(R, "TripSetId", Q[10]);
          Rows.Set(R, "TripTimetableId", Q[11]);
          Rows.Set(R, "DateInt", Variant(DayInt(Num(Legs[0].Date))));
          Rows.Set(R, "DateIntBack", Has(Legs[1].Date) ? Variant(DayInt(Num(Legs[1].Date))) : Null());
          Rows.Set(R, "IsErrorNoPrice", Variant(false));
        }
      }
    }
  }
  return WriteProviderPacket(FieldsOf(P.Rows), "", Rows.Result());
}

// ---- the seat availability board ---------------------------------------------------------------------

Variant ReadBoard(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TranspReservationBoardLoad;
  TRows Lines(NestedOf(P, "RBlines")), Cells(NestedOf(P, "RBcells")), Details(NestedOf(P, "RBtripdetail"));
  const Variant From = Param(Params, "DeparturePointId"), To = Param(Params, "ArrivalPointId"),
                Type = Param(Params, "TransportTypeId"), Class = Param(Params, "TransportClassId");
  const double Begin = std::floor(Num(Param(Params, "BoardBeginDate"))), End = std::floor(Num(Param(Params, "BoardEndDate")));
  const bool IncludeStopSaled = VarToBoolOrFalse(Param(Params, "IncludeStopSaled"));
  int32_t LineId = 0, CellId = 0;
  std::map<int32_t, bool> DetailDone;
  if (Has(From) && Has(To) && Has(Type) && End >= Begin && End - Begin <= 400) {
    for (const bool Back : {false, true}) {
      const auto Quotas = Db.Query(
          "SELECT q.TripId, q.TransportClassId, t.CarrierId, t.Number, q.Id, q.BeginDate, q.EndDate, q.CanByRequest, "
          "q.TripTimetableId, q.DepartureTime, q.ArrivalTime, t.DeparturePortId, t.ArrivalPortId FROM vko_transpquota q "
          "JOIN vkc_trip t ON t.Id = q.TripId WHERE t.DepartureTownId = :dep AND t.ArrivalTownId = :arr "
          "AND t.TransportTypeId = :type AND (:cls IS NULL OR q.TransportClassId = :cls) ORDER BY q.TripId, q.TransportClassId, q.Id",
          {{"dep", Back ? To : From}, {"arr", Back ? From : To}, {"type", Type}, {"cls", Has(Class) ? Class : Null()}});
      std::map<std::pair<int32_t, int32_t>, int32_t> LineOf;
      for (const auto& Q : Quotas.Rows) {
        const auto Key = std::make_pair(Int(Q[0]), Int(Q[1]));
        if (!LineOf.count(Key)) {
          LineOf[Key] = ++LineId;
          auto& L = Lines.Add();
          Lines.Set(L, "Id", Variant(LineId));
          Lines.Set(L, "TripId", Q[0]);
          Lines.Set(L, "TransportClassId", Q[1]);
          Lines.Set(L, "CarrierId", Q[2]);
          Lines.Set(L, "IsBack", Variant(Back));
          Lines.Set(L, "NowDatetime", Variant(TDateTime(AppServerUtcNow())));
          Lines.Set(L, "TripName", Q[3]);
        }
        const int32_t Timetable = Int(Q[8]);
        if (!DetailDone[Timetable]) {
          DetailDone[Timetable] = true;
          auto& D = Details.Add();
          Details.Set(D, "TripTimetableId", Q[8]);
          Details.Set(D, "DeparturePortId", Q[11]);
          Details.Set(D, "ArrivalPortId", Q[12]);
        }
        for (double Date = std::max(Begin, Num(Q[5])); Date <= std::min(End, Num(Q[6])); Date += 1) {
          const TQuotaDay Day0 = QuotaDay(Db, Int(Q[4]), Null(), Date);
          if (Day0.StopSale && !Day0.ByRequestAfterStopSale && !IncludeStopSaled) continue;
          const int32_t Free = std::max(0, Day0.Seats - Day0.Reserved);
          auto& C = Cells.Add();
          Cells.Set(C, "Id", Variant(++CellId));
          Cells.Set(C, "FirstLevelId", Variant(LineOf[Key]));
          Cells.Set(C, "TripId", Q[0]);
          Cells.Set(C, "DepartureDate", Day(Date));
          Cells.Set(C, "IsBack", Variant(Back));
          Cells.Set(C, "SeatQuantity", Variant(Day0.StopSale ? 0 : Free));
          Cells.Set(C, "CanByRequest", Variant(Int(Q[7]) != 0 || Day0.ByRequestAfterStopSale ? 1 : 0));
          Cells.Set(C, "StopSaledSeatQuantity", Variant(Day0.StopSale ? Free : 0));
          Cells.Set(C, "ZeroQuantityQuota", Variant(Day0.Seats == 0));
          Cells.Set(C, "EnabledQuotaQuantity", Variant(Day0.StopSale ? 0 : 1));
          Cells.Set(C, "HasStopSaled", Variant(Day0.StopSale ? 1 : 0));
          Cells.Set(C, "HasByRequestAfterStopSale", Variant(Day0.ByRequestAfterStopSale ? 1 : 0));
          Cells.Set(C, "TouristTypeAvailId", Variant(1));
          Cells.Set(C, "TripTimetableId", Q[8]);
          Cells.Set(C, "HasRemoting", Variant(0));
          Cells.Set(C, "DepartureTime", Q[9].IsNull() ? Null() : Variant(TDateTime(Num(Q[9]))));
          Cells.Set(C, "ArrivalTime", Q[10].IsNull() ? Null() : Variant(TDateTime(Num(Q[10]))));
        }
      }
    }
  }
  TRows Root(P.Rows);
  auto& R = Root.Add();
  Root.Set(R, "Id", Variant(1));
  return WriteProviderPacket(FieldsOf(P.Rows), "", Root.Result(),
                             [&](const TAppServerField& Field, const TAppServerResultSet&, size_t) {
                               if (strcasecmp(Field.Name.c_str(), "RBlines") == 0) return Lines.Result();
                               if (strcasecmp(Field.Name.c_str(), "RBcells") == 0) return Cells.Result();
                               return Details.Result();
                             });
}

// ---- a trip's stops -------------------------------------------------------------------------------------

Variant ReadTripPath(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_TripPath_TripDetailLoad;
  TRows Rows(P.Rows);
  const auto T = Db.Query(
      "SELECT t.DepartureTownId, t.DeparturePortId, t.ArrivalTownId, t.ArrivalPortId, q.DepartureTime, q.ArrivalTime, "
      "q.ArrivalDeltaDay, q.TripTimetableId, q.TripSetId FROM vkc_trip t LEFT JOIN vko_transpquota q ON q.TripId = t.Id "
      "WHERE t.Id = :trip ORDER BY q.Id LIMIT 1",
      {{"trip", Param(Params, "TripId")}});
  if (!T.Rows.empty()) {
    const auto& S = T.Rows[0];
    for (int Stop = 0; Stop < 2; ++Stop) {
      auto& R = Rows.Add();
      Rows.Set(R, "Id", Variant(Stop + 1));
      Rows.Set(R, "NumberPosition", Variant(Stop + 1));
      Rows.Set(R, "TownId", S[Stop == 0 ? 0 : 2]);
      Rows.Set(R, "PortId", S[Stop == 0 ? 1 : 3]);
      if (Stop == 0) {
        Rows.Set(R, "DepartureTime", S[4].IsNull() ? Null() : Variant(TDateTime(Num(S[4]))));
        Rows.Set(R, "DepartureDeltaDay", Variant(0));
      } else {
        Rows.Set(R, "ArrivalTime", S[5].IsNull() ? Null() : Variant(TDateTime(Num(S[5]))));
        Rows.Set(R, "ArrivalDeltaDay", Variant(Int(S[6])));
      }
      Rows.Set(R, "TripTimetableId", S[7]);
      Rows.Set(R, "TripSetId", S[8]);
      Rows.Set(R, "TZOffset", Variant(0.0));
    }
  }
  return WriteProviderPacket(FieldsOf(P.Rows), "", Rows.Result());
}

// ---- the reservation line --------------------------------------------------------------------------------
// The server's own bytes: "VTL1", the round-trip mark, the outbound class, quota, block and day,
// the return class, quota, block and day (0: none), then the seat stream as the client wrote it.

constexpr char LineMagic[] = "VTL1";
constexpr size_t MaxSeatStream = 16 * 1024;

void Put32(std::string& Out, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int S = 0; S < 32; S += 8) Out.push_back(static_cast<char>((U >> S) & 0xFF));
}

class TReader {
public:
  explicit TReader(std::string_view Bytes) : FBytes(Bytes) {}
  int32_t I32() { return static_cast<int32_t>(Take(4)); }
  int16_t I16() { return static_cast<int16_t>(Take(2)); }
  bool AtEnd() const { return FPos == FBytes.size(); }

private:
  uint32_t Take(size_t N) {
    if (FBytes.size() - FPos < N) throw Exception("Неверная строка бронирования");
    uint32_t V = 0;
    for (size_t I = 0; I < N; ++I) V |= uint32_t(static_cast<uint8_t>(FBytes[FPos + I])) << (8 * I);
    FPos += N;
    return V;
  }
  std::string_view FBytes;
  size_t FPos = 0;
};

struct TLinePair {
  int32_t TouristTypeId = 0;
  int32_t Quantity = 0;
  bool Back = false;
};
struct TLineLeg {
  int32_t ClassId = 0, QuotaId = 0, BlockId = 0, Day = 0;
};
struct TLine {
  bool RoundTrip = false;
  TLineLeg Legs[2];
  std::vector<TLinePair> Pairs;
};

TLine ReadLine(std::string_view Bytes) {
  if (Bytes.size() < 4 || Bytes.substr(0, 4) != std::string_view(LineMagic, 4)) throw Exception("Неверная строка бронирования");
  TReader R(Bytes.substr(4));
  TLine L;
  L.RoundTrip = R.I32() != 0;
  for (auto& Leg : L.Legs) {
    Leg.ClassId = R.I32();
    Leg.QuotaId = R.I32();
    Leg.BlockId = R.I32();
    Leg.Day = R.I32();
  }
  const int16_t Tourists = R.I16();
  if (Tourists < 0) throw Exception("Неверная строка бронирования");
  for (int I = 0; I < Tourists; ++I) R.I16();
  while (!R.AtEnd()) {
    TLinePair P;
    P.TouristTypeId = R.I32();
    const int16_t Q = R.I16();
    P.Back = Q < 0;
    P.Quantity = Q < 0 ? -Q : Q;
    R.I16();  // baggage
    R.I16();  // refundable
    const int16_t Services = R.I16();
    if (Services < 0) throw Exception("Неверная строка бронирования");
    for (int I = 0; I < Services; ++I) R.I32();
    if (P.Quantity > 0) L.Pairs.push_back(P);
    if (L.Pairs.size() > 64) throw Exception("Неверная строка бронирования");
  }
  return L;
}

Variant MakeLine(TAppServerCall& C) {
  const Variant& Seats = C.Args[17];
  const std::string_view Stream = VarIsByteArray(Seats) ? VarByteArrayBytes(Seats) : std::string_view();
  if (Stream.size() > MaxSeatStream) throw Exception("Слишком много мест в одном бронировании");
  std::string Line(LineMagic, 4);
  Put32(Line, VarToBoolOrFalse(C.Args[2]) ? 1 : 0);
  Put32(Line, Int(C.Args[3]));
  Put32(Line, Int(C.Args[4]));
  Put32(Line, Int(C.Args[6]));
  Put32(Line, Int(C.Args[7]));
  Put32(Line, Int(C.Args[10]));
  Put32(Line, Int(C.Args[11]));
  Put32(Line, Int(C.Args[13]));
  Put32(Line, Int(C.Args[14]));
  Line.append(Stream.data(), Stream.size());
  ReadLine(Line);  // a stream that does not read back is refused now, not at the booking
  C.Args[19] = BufferToVarByteArray(Line.data(), Line.size());
  return Variant();
}

// The line of a ReservationData document (Base64 in ReservationList/Transportation/@Line).
TLine LineOfDocument(const std::string& Text) {
  if (Text.size() > 1024 * 1024) throw Exception("Слишком большой документ бронирования");
  TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
  TpulXMLNode Root = Doc.DocumentElement();
  if (Root.IsNull() || Root.LocalName() != "ReservationData") throw Exception("Неверный документ бронирования");
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", "");
  TpulXMLNode Transportation = List.IsNull() ? TpulXMLNode() : FindXMLChild(List, "Transportation", "");
  if (Transportation.IsNull()) throw Exception("Неверный документ бронирования");
  const std::string Base64 = Transportation.GetAttribute("Line");
  std::string Bytes(static_cast<size_t>(Base64DecodedLength(static_cast<int32_t>(Base64.size()))), '\0');
  const int32_t N = Base64Decode(Base64.data(), static_cast<int32_t>(Base64.size()), reinterpret_cast<uint8_t*>(Bytes.data()), false);
  if (N < 0) throw Exception("Неверная строка бронирования");
  Bytes.resize(static_cast<size_t>(N));
  return ReadLine(Bytes);
}

// ---- booking ---------------------------------------------------------------------------------------------

struct TBookedLeg {
  int32_t QuotaId = 0;
  int32_t BlockId = 0;
  double Date = 0;
  std::vector<std::pair<TLinePair, std::pair<int32_t, int32_t>>> Seats;  // pair, reserved and by request
  std::vector<int64_t> ReservationIds;
  Currency Cost;
  int32_t CurrencyId = 1;
};

std::vector<TAppServerColumn> Columns(std::initializer_list<const char*> Names) {
  std::vector<TAppServerColumn> C;
  for (const char* N : Names) C.push_back({N, ""});
  return C;
}

Variant Reserve(TAppServerCall& C) {
  TAppServerDatabase& Db = C.Server.Database();
  const std::string Text = VarToTextDef(C.Args[8], "");
  const TLine Line = LineOfDocument(Text);
  const int32_t OrderNumber = std::max(1, Int(C.Args[10]));
  const bool MayAfterStopSale = VarToBoolOrFalse(C.Args[11]), MayExpired = VarToBoolOrFalse(C.Args[12]);
  std::lock_guard Guard(Db.Lock());
  std::vector<TBookedLeg> Legs;
  auto Refuse = [&](int32_t Code) {
    C.Args[14] = Variant(Code);
    C.Args[15] = Null();
    C.Args[16] = Null();
    return Variant();
  };
  for (int Back = 0; Back < 2; ++Back) {
    const TLineLeg& L = Line.Legs[Back];
    if (L.QuotaId == 0) continue;
    TBookedLeg Leg;
    Leg.QuotaId = L.QuotaId;
    Leg.BlockId = L.BlockId;
    Leg.Date = static_cast<double>(L.Day) + 2.0;
    const auto Q = Db.Query("SELECT BeginDate, EndDate, CanByRequest FROM vko_transpquota WHERE Id = :q", {{"q", Variant(L.QuotaId)}});
    if (Q.Rows.empty() || Leg.Date < Num(Q.Rows[0][0]) || Leg.Date > Num(Q.Rows[0][1])) return Refuse(-3);
    if (!MayExpired && Leg.Date < std::floor(AppServerUtcNow())) return Refuse(-7);
    const TQuotaDay D = QuotaDay(Db, L.QuotaId, L.BlockId ? Variant(L.BlockId) : Null(), Leg.Date);
    const bool CanByRequest = Int(Q.Rows[0][2]) != 0 || D.ByRequestAfterStopSale;
    if (D.StopSale && !D.ByRequestAfterStopSale && !MayAfterStopSale) return Refuse(-8);
    // Seats in a stop sale go by request, unless the caller may book after the stop sale.
    int32_t Free = D.StopSale && !MayAfterStopSale ? 0 : std::max(0, D.Seats - D.Reserved);
    for (const TLinePair& P : Line.Pairs) {
      if (P.Back != (Back == 1)) continue;
      const auto Price = Db.Query(
          "SELECT SaleCost, CurrencyId FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND TouristTypeId = :t "
          "AND IsRoundTrip = :rt ORDER BY Id LIMIT 1",
          {{"q", Variant(L.QuotaId)}, {"t", Variant(P.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}});
      if (Price.Rows.empty()) return Refuse(-3);
      const int32_t Reserved = std::min(Free, P.Quantity), ByRequest = P.Quantity - Reserved;
      if (ByRequest > 0 && !CanByRequest) return Refuse(-6);
      Free -= Reserved;
      Leg.Seats.push_back({P, {Reserved, ByRequest}});
      Leg.Cost = Leg.Cost + Currency::FromRaw(VarToCurrOrZero(Price.Rows[0][0]).Value * P.Quantity);
      Leg.CurrencyId = Int(Price.Rows[0][1]);
    }
    if (Leg.Seats.empty()) return Refuse(-6);
    Legs.push_back(Leg);
  }
  if (Legs.empty()) return Refuse(-6);
  // Hold the seats.
  Db.Begin();
  try {
    for (auto& Leg : Legs)
      for (const auto& [Pair, Counts] : Leg.Seats) {
        Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, TouragencyTranspBlockId, DepartureDate, TouristTypeId, "
                   "IsRoundTrip, SeatQuantity, SeatQuantityByRequest, UserName, CreationTime) VALUES "
                   "(:q, :b, :d, :t, :rt, :n, :r, :u, :now)",
                   {{"q", Variant(Leg.QuotaId)}, {"b", Leg.BlockId ? Variant(Leg.BlockId) : Null()}, {"d", Variant(Leg.Date)},
                    {"t", Variant(Pair.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}, {"n", Variant(Counts.first)},
                    {"r", Variant(Counts.second)}, {"u", Variant(C.Session ? C.Session->UserName : std::string())},
                    {"now", Variant(AppServerUtcNow())}});
        Leg.ReservationIds.push_back(Db.LastInsertRowId());
      }
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  // The booked orders: one row per leg in the layout of the book's transport orders.
  TAppServerResultSet Orders, Prices;
  Orders.Columns = Columns({"Id", "OrderNumber", "BackTranspOrderId", "IsBackTranspOrder", "TransportTypeId", "DeparturePointId",
                            "ArrivalPointId", "DeparturePortId", "ArrivalPortId", "CarrierId", "TripId", "TripTimeTableId",
                            "TripSetId", "TransportClassId", "DepartureDate", "DepartureDateTime", "ArrivalDateTime",
                            "SeatQuantity", "TranspQuotaId", "TranspQuotaShortName", "SupplierId", "DocNumber", "DocDate",
                            "TouragencyTranspBlockId", "GroupBlockShortName", "TQCalcRoundTripByDeparturePrice", "IsAllowNoSeat"});
  Prices.Columns = Columns({"OrderNumber", "SaleCostValue", "CurrencyId"});
  std::vector<TAppServerResultSet> Seats(Legs.size()), Reservations(Legs.size());
  int32_t SeatId = 0;
  for (size_t I = 0; I < Legs.size(); ++I) {
    const TBookedLeg& Leg = Legs[I];
    const auto Q = Db.Query(
        "SELECT t.TransportTypeId, t.DepartureTownId, t.ArrivalTownId, t.DeparturePortId, t.ArrivalPortId, t.CarrierId, t.Id, "
        "q.TripTimetableId, q.TripSetId, q.TransportClassId, q.DepartureTime, q.ArrivalTime, q.ArrivalDeltaDay, q.ShortName, "
        "q.SupplierId, q.DocNumber, q.DocDate, b.ShortName FROM vko_transpquota q JOIN vkc_trip t ON t.Id = q.TripId "
        "LEFT JOIN vko_touragencytranspblock b ON b.Id = :b WHERE q.Id = :q",
        {{"q", Variant(Leg.QuotaId)}, {"b", Variant(Leg.BlockId)}});
    const auto& R = Q.Rows.at(0);
    const bool IsBack = I == 1 && Line.RoundTrip;
    const int32_t Id = -static_cast<int32_t>(I + 1);
    int32_t Count = 0;
    for (const auto& S : Leg.Seats) Count += S.second.first + S.second.second;
    Orders.Rows.push_back({Variant(Id), Variant(OrderNumber + static_cast<int32_t>(I)),
                           I == 0 && Legs.size() == 2 && Line.RoundTrip ? Variant(-2) : Null(), Variant(IsBack), R[0], R[1], R[2],
                           R[3], R[4], R[5], R[6], R[7], R[8], R[9], Day(Leg.Date),
                           Variant(TDateTime(Leg.Date + Num(R[10]))),
                           Variant(TDateTime(Leg.Date + Int(R[12]) + Num(R[11]))), Variant(Count), Variant(Leg.QuotaId), R[13],
                           R[14], R[15], R[16], Leg.BlockId ? Variant(Leg.BlockId) : Null(), R[17], Variant(false), Variant(0)});
    Prices.Rows.push_back({Variant(OrderNumber + static_cast<int32_t>(I)), Variant(Leg.Cost), Variant(Leg.CurrencyId)});
    Seats[I].Columns = Columns({"Id", "TranspOrderId", "TouristTypeId", "IsReserved", "IsRoundTripTicket", "IsAvoided",
                                "IsConfirmed", "Cost", "CostCurrencyId"});
    for (const auto& [Pair, Counts] : Leg.Seats) {
      const auto Price = Db.Query("SELECT SaleCost FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND TouristTypeId = :t "
                                  "AND IsRoundTrip = :rt ORDER BY Id LIMIT 1",
                                  {{"q", Variant(Leg.QuotaId)}, {"t", Variant(Pair.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}});
      for (int32_t K = 0; K < Counts.first + Counts.second; ++K)
        Seats[I].Rows.push_back({Variant(-(++SeatId)), Variant(Id), Variant(Pair.TouristTypeId), Variant(K < Counts.first ? 1 : 0),
                                 Variant(Line.RoundTrip), Variant(false), K < Counts.first ? Null() : Variant(false),
                                 Price.Rows.empty() ? Null() : Price.Rows[0][0], Variant(Leg.CurrencyId)});
    }
    Reservations[I].Columns = Columns({"Id", "TranspOrderId", "TranspReservationId", "SeatQuantityByRequest"});
    for (size_t K = 0; K < Leg.ReservationIds.size(); ++K)
      Reservations[I].Rows.push_back({Variant(-static_cast<int32_t>(100 * (I + 1) + K)), Variant(Id),
                                      Variant(static_cast<int32_t>(Leg.ReservationIds[K])), Variant(Leg.Seats[K].second.second)});
  }
  using F = TprotFieldType;
  auto Fld = [](const std::string& Name, F Type, bool Key = false, std::vector<TAppServerField> Nested = {}) {
    TAppServerField Out;
    Out.Name = Name;
    Out.Type = Type;
    Out.Size = Type == F::String ? 30 : 0;
    Out.Key = Key;
    Out.Nested = std::move(Nested);
    return Out;
  };
  const std::vector<TAppServerField> SeatFields = {
      Fld("Id", F::Integer, true),          Fld("TranspOrderId", F::Integer), Fld("TouristTypeId", F::Integer),
      Fld("IsReserved", F::Integer),        Fld("IsRoundTripTicket", F::Boolean), Fld("IsAvoided", F::Boolean),
      Fld("IsConfirmed", F::Boolean),       Fld("Cost", F::Currency),         Fld("CostCurrencyId", F::Integer)};
  const std::vector<TAppServerField> ReservationFields = {Fld("Id", F::Integer, true), Fld("TranspOrderId", F::Integer),
                                                          Fld("TranspReservationId", F::Integer),
                                                          Fld("SeatQuantityByRequest", F::Integer)};
  std::vector<TAppServerField> OrderFields;
  for (const auto& Col : Orders.Columns) {
    static const std::map<std::string, F> Types = {
        {"IsBackTranspOrder", F::Boolean}, {"DepartureDate", F::DateTime}, {"DepartureDateTime", F::DateTime},
        {"ArrivalDateTime", F::DateTime},  {"DocDate", F::DateTime},       {"TranspQuotaShortName", F::String},
        {"DocNumber", F::String},          {"GroupBlockShortName", F::String}, {"TQCalcRoundTripByDeparturePrice", F::Boolean}};
    auto T = Types.find(Col.Name);
    OrderFields.push_back(Fld(Col.Name, T == Types.end() ? F::Integer : T->second, Col.Name == "Id"));
  }
  OrderFields.push_back(Fld("vko_TranspOrderSeat", F::DataSet, false, SeatFields));
  OrderFields.push_back(Fld("vko_TranspOrderReservation", F::DataSet, false, ReservationFields));
  const std::vector<TAppServerField> RootFields = {Fld("Id", F::Integer, true), Fld("vko_TranspOrder", F::DataSet, false, OrderFields)};
  TAppServerResultSet Root;
  Root.Columns = Columns({"Id"});
  Root.Rows.push_back({Variant(0)});
  C.Args[15] = WriteProviderPacket(RootFields, "", Root, [&](const TAppServerField& Field, const TAppServerResultSet&, size_t Row) {
    if (Field.Name == "vko_TranspOrder") return Orders;
    return Field.Name == "vko_TranspOrderSeat" ? Seats.at(Row) : Reservations.at(Row);
  });
  C.Args[16] = WriteProviderPacket({Fld("OrderNumber", F::Integer, true), Fld("SaleCostValue", F::Currency), Fld("CurrencyId", F::Integer)},
                                   "", Prices);
  C.Args[14] = Variant(0);
  return Variant();
}

// Releases the seats of reservation ids (an array, one id, or ids joined by commas). An agency's
// user releases only what it booked itself.
Variant Cancel(TAppServerCall& C) {
  std::vector<int32_t> Ids;
  const Variant& Key = C.Args[1];
  if (VarIsArray(Key)) {
    if (VarArrayDimCount(Key) != 1 || VarArrayElementCount(Key) > 1000) throw Exception("Слишком много броней в одном запросе");
    for (int32_t I = VarArrayLowBound(Key, 1); I <= VarArrayHighBound(Key, 1); ++I) Ids.push_back(Int(VarArrayGet(Key, {I})));
  } else if (VarIsStr(Key)) {
    std::string Text = Key.AsString(), Part;
    for (char Ch : Text + ",")
      if (Ch == ',') {
        if (!Part.empty()) Ids.push_back(std::stoi(Part));
        Part.clear();
      } else if (Ch >= '0' && Ch <= '9' && Part.size() < 9) {
        Part += Ch;
      }
  } else if (Has(Key)) {
    Ids.push_back(Int(Key));
  }
  if (Ids.size() > 1000) throw Exception("Слишком много броней в одном запросе");
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  const bool Any = C.Session && (C.Session->AllPrivileges || C.Session->Employee);
  for (int32_t Id : Ids)
    Db.Execute("UPDATE vko_transpreservation SET Released = 1 WHERE Id = :id AND (:any = 1 OR UserName = :u)",
               {{"id", Variant(Id)}, {"any", Variant(Any ? 1 : 0)}, {"u", Variant(C.Session ? C.Session->UserName : std::string())}});
  return Variant();
}

// The annulment conditions of a document's seats: nothing 30 days before departure, then a share of
// the price that grows as departure comes.
std::string ConditionsOf(TAppServerDatabase& Db, const std::string& Text) {
  const TLine Line = LineOfDocument(Text);
  std::lock_guard Guard(Db.Lock());
  double Departure = 0;
  Currency Cost;
  for (int Back = 0; Back < 2; ++Back) {
    const TLineLeg& L = Line.Legs[Back];
    if (L.QuotaId == 0) continue;
    if (Departure == 0) Departure = static_cast<double>(L.Day) + 2.0;
    for (const TLinePair& P : Line.Pairs) {
      if (P.Back != (Back == 1)) continue;
      const auto Price = Db.Query("SELECT SaleCost FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND TouristTypeId = :t "
                                  "AND IsRoundTrip = :rt ORDER BY Id LIMIT 1",
                                  {{"q", Variant(L.QuotaId)}, {"t", Variant(P.TouristTypeId)}, {"rt", Variant(Line.RoundTrip ? 1 : 0)}});
      if (!Price.Rows.empty()) Cost = Cost + Currency::FromRaw(VarToCurrOrZero(Price.Rows[0][0]).Value * P.Quantity);
    }
  }
  if (Departure == 0) return std::string();
  std::string Xml = "<AvoidConditions>";
  const struct {
    int Days;
    int Percent;
  } Steps[] = {{30, 0}, {14, 25}, {3, 50}, {0, 100}};
  for (const auto& S : Steps) {
    const Currency Sum = Currency::FromRaw(Cost.Value * S.Percent / 100);
    char Amount[40];
    std::snprintf(Amount, sizeof Amount, "%lld.%04lld", static_cast<long long>(Sum.Value / Currency::Scale),
                  static_cast<long long>(Sum.Value % Currency::Scale));
    Xml += "<Penalty><AvoidanceDate>" + XMLDateTimeToText(TDateTime(Departure - S.Days)) + "</AvoidanceDate><PenaltySum>" +
           Amount + "</PenaltySum></Penalty>";
  }
  return Xml + "</AvoidConditions>";
}

}  // namespace

void ExtendTransport(TAppServerCatalog& Catalog) {
  if (TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData")) {
    Reference->Schema += SqlTransport;
    Reference->DemoData += SqlTransportDemo;
    auto Add = [&](const TprotProvider& P, std::function<Variant(TAppServerDatabase&, const std::vector<TAppServerParam>&)> Read) {
      TAppServerProvider Provider{P.Name, "", "", {"Id"}, true};
      Provider.Read = [Read](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return Read(Server.Database(), Params); };
      Reference->Providers.push_back(std::move(Provider));
    };
    Add(protTransport::vko_TranspRsrvSeatQuota_QuotaPriceList_Around, ReadQuotaPriceList);
    Add(protTransport::vko_TranspReservationBoardLoad, ReadBoard);
    Add(protTransport::vko_TripPath_TripDetailLoad, ReadTripPath);
  }
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(protTransport::PriceContext, [](TAppServerCall&) { return Variant(); });
      Calls.Register(protTransport::SpecifiedPrice, [](TAppServerCall& C) {
        C.Args[17] = Variant::Null();
        C.Args[18] = Variant(0);
        return Variant();
      });
      Calls.Register(protTransport::ReservationLine, MakeLine);
      Calls.Register(protTransport::ReserveTrip, Reserve);
      Calls.Register(protTransport::CancelReservation, Cancel);
      Calls.Register(protTransport::AvoidConditions, [](TAppServerCall& C) {
        C.Args[13] = Variant(ConditionsOf(C.Server.Database(), VarToTextDef(C.Args[12], "")));
        return Variant();
      });
      Calls.Register(protTransport::AvoidConditionsOfEmployee, [](TAppServerCall& C) {
        C.Args[9] = Variant(ConditionsOf(C.Server.Database(), VarToTextDef(C.Args[8], "")));
        return Variant();
      });
    };
  }
}
