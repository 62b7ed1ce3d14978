// The gather and write-back steps of hotel accommodation details: a room with its places, packets
// and services, one room service, one packet of a place, one tourist service of a place.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoFrameSteps_p.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::Empty;
using vko_fields::IsTrue;
using vko_fields::Set;
// Drops the time of day, so dates compare as whole day numbers. An empty value gives 0, which
// callers cannot tell from day 0 itself.
int32_t Day(const Variant& V) { return Empty(V) ? 0 : static_cast<int32_t>(std::floor(V.AsDouble())); }
Variant DayValue(int32_t D) { return Variant(TDateTime(D)); }

// Expects the line to be in insert or edit state and leaves the posting to the caller. The
// order-level values come from the parameter object; Source is only handed on to
// FillAvoidLineCommon.
void FillAbodeLineHeader(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& P) {
  Set(Lines, "OrderType", Variant(101));
  Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(101), P.DocNumber, P.OrderNumber)));
  Set(Lines, "OrderBeginDate", P.OrderBegin);
  Set(Lines, "OrderEndDate", P.OrderEnd);
  Set(Lines, "OrderOrderAmount", P.OrderAmount);
  Set(Lines, "OrderDateTime", P.OrderDateTime);
  Set(Lines, "OrderId", Variant(P.Id));
  // The pairs hold pointers into the parameter object, so no Variant is copied just to build the
  // list. A new order-level column is added here and then reaches room, packet, place and service
  // lines alike.
  for (auto [Name, Value] : {std::pair{BookField::HotelId, &P.HotelId}, {BookField::CalcByFirstDayPrice, &P.CalcByFirstDayPrice},
                             {"EventSetId", &P.EventSetId}, {"CalendarId", &P.CalendarId}, {"TimeZone", &P.TimeZone},
                             {BookField::HotelSetId, &P.HotelSetId}, {BookField::HotelRoomCategoryId, &P.RoomCategoryId},
                             {BookField::HotelQuotaId, &P.HotelQuotaId}, {BookField::SaleTariffId, &P.SaleTariffId},
                             {BookField::NominalTariffId, &P.NominalTariffId}, {BookField::InitialTariffId, &P.InitialTariffId}})
    Set(Lines, Name, *Value);
  FillAvoidLineCommon(Source, Lines, P);
}

// The room part of a line that lies under a room. GatherRoomLines does not use it for the room's
// own line, because that line carries -1 instead of the room's id.
void RoomMembers(TDataSet& Lines, TvkoOrderAvoidParam& P) {
  Set(Lines, "RoomName", Variant(P.RoomName));
  Set(Lines, "RoomId", P.RoomId);
  Set(Lines, "RoomPlacingId", P.RoomPlacingId);
  Set(Lines, "RoomPlacingNameId", P.RoomPlacingNameId);
  Set(Lines, "RoomPlacingName_multilanguage", P.RoomPlacingName);
  Set(Lines, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
  Set(Lines, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
}

struct TPeriod {
  int32_t Begin, End;
  Variant Packet;
};

}  // namespace

// Walks the stay day by day and joins neighbouring days that have the same packet. For a stay from
// day 100 with 7 nights and a packet from 102 with 3 nights, the result is 100-101 without a
// packet, 102-104 with it and 105-106 without. The walk moves the cursor of Packets.
std::vector<std::pair<std::pair<int32_t, int32_t>, Variant>> GetAbodePacketPeriods(TDataSet& Packets, int32_t StayBegin,
                                                                                   int32_t StayAmount) {
  // Covers and Ids run in parallel: the same index gives a packet's days and its id, so both must
  // be filled together.
  std::vector<std::pair<int32_t, int32_t>> Covers;
  std::vector<Variant> Ids;
  // A closed packet set is not an error: no day finds a cover and the periods carry Null.
  if (Packets.Active())
    for (Packets.First(); !Packets.Eof(); Packets.Next()) {
      // An annulled packet no longer covers its days, so they count as a gap unless another packet
      // takes them.
      if (IsTrue(F(Packets, BookField::IsAvoided))) continue;
      const int32_t B = Day(F(Packets, BookField::BeginDate));
      // The last covered day is the last night, not the check-out day: begin 102 with 3 nights
      // gives 102 to 104. An amount of zero or less counts as one night.
      Covers.push_back({B, B + std::max(1, VarToIntOrZero(F(Packets, BookField::OrderAmount))) - 1});
      Ids.push_back(F(Packets, BookField::AbodePacketId));
    }
  std::vector<std::pair<std::pair<int32_t, int32_t>, Variant>> Out;
  // At least one day is walked, so a stay with an amount of 0 still yields one period and the
  // caller gets a line to price.
  for (int32_t D = StayBegin; D < StayBegin + std::max(1, StayAmount); ++D) {
    Variant Packet = Variant::Null();
    // Where packets overlap, the first one in row order wins the day.
    for (size_t I = 0; I < Covers.size(); ++I)
      if (D >= Covers[I].first && D <= Covers[I].second) {
        Packet = Ids[I];
        break;
      }
    // Both tests are needed: two packets that follow each other without a gap are adjacent in days
    // but must remain separate periods.
    if (!Out.empty() && Out.back().first.second == D - 1 && VarSameValues(Out.back().second, Packet))
      Out.back().first.second = D;
    else
      Out.push_back({{D, D}, Packet});
  }
  return Out;
}

// Both ends are cut to whole days first, so times of day do not change the count: day 10 to day 12
// gives 3, and equal days give 1.
int32_t InclusiveDayCount(const Variant& EndDate, const Variant& BeginDate) { return Day(EndDate) - Day(BeginDate) + 1; }

// Works on the current row and writes to its fields, so the row must already be in insert or edit
// state; the caller posts it.
void ZeroLineCostAmounts(TDataSet& Lines) {
  for (const char* Name : {"InitialCostValue", "NominalCostValue", "CostValue", "CommissionValue"}) {
    TField* Field = Lines.FindField(Name);
    // A field that is missing or holds no value is left alone, so a line without a price does not
    // turn into a line priced at zero.
    if (!Field || Field->IsNull() || Field->AsString().empty()) continue;
    Variant Absolute, Add, CurrencyId, Percent;
    ReadMoneyValueBlob(Field, Absolute, Add, CurrencyId, Percent);
    // The commission is rewritten only when it has an amount of its own.
    if (std::string(Name) == "CommissionValue" && Empty(Absolute)) continue;
    StoreMoneyValueBlob(Field, Variant(Currency()), Add, Percent, CurrencyId, true);
  }
}

void SplitLinesByPackets(const Variant& PlaceId, const Variant& RoomId, const Variant& PricePerRoom, TDateTime StayEnd,
                         TpulCustomClientDataSet& Lines, TDataSet* Packets) {
  // Works in three passes: read the packets, cut the lines at each packet's borders, then give
  // each line of the place its packet. The cuts come first because a line receives a packet only
  // when it lies wholly inside that packet's days.
  if (!Lines.Active()) return;
  // The walks below move the cursor of Lines, so a row still being edited is posted before they
  // start.
  if (Lines.State() == dsEdit || Lines.State() == dsInsert) Lines.Post();
  const bool ByRoom = IsTrue(PricePerRoom);
  // A date counts days, and one day has 86400000 milliseconds, hence the fraction.
  const double LastMoment = 1.0 - 1.0 / 86400000.0;  // the last millisecond of a day
  auto OfPlace = [&](TDataSet& L) {
    // A line with a place id belongs to that place alone, even when the room is priced as a whole.
    // Only a line without a place id can match through the room, and only under room pricing.
    const Variant Place = F(L, "PlaceId");
    if (!Empty(Place)) return VarSameValues(Place, PlaceId);
    return ByRoom && VarSameValues(F(L, "RoomId"), RoomId);
  };
  // The line that began before day D and still runs on it (False: none).
  auto FindRunning = [&](int32_t D) {
    // On success the cursor stays on the line that was found, and Cut relies on this because it
    // changes the current row. Nothing may move the cursor between the two calls.
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
      const Variant B = F(Lines, BookField::BeginDate), E = F(Lines, BookField::EndDate);
      if (Empty(B) || Empty(E) || !OfPlace(Lines)) continue;
      // The end must reach the last millisecond of day D. A line from 100 to 107 runs on 102,
      // whereas a line ending at midnight of 102 does not and is left whole. Lines that begin on D
      // or later are not found either.
      if (B.AsDouble() < D && E.AsDouble() >= D + LastMoment) return true;
    }
    return false;
  };
  // The columns a new piece copies from the cut line. Id is left out because each piece needs its
  // own, and fields of other kinds, such as calculated or lookup ones, are not stored values to be
  // assigned.
  std::vector<std::string> Names;
  for (const auto& Field : Lines.Fields())
    if (Field->FieldName() != BookField::Id && (Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc))
      Names.push_back(Field->FieldName());
  auto Daily = [&](TDataSet& L) {
    // Only the daily methods tie the amount to the dates. For other methods the amount is not a
    // day count, so a cut leaves it as it was.
    const int32_t Method = VarToIntOrZero(F(L, BookField::ServiceMethod));
    return Method == 2 || Method == 3;
  };
  auto Recount = [&](TDataSet& L) {
    if (Daily(L)) Set(L, "OrderAmount", Variant(InclusiveDayCount(F(L, BookField::EndDate), F(L, BookField::BeginDate))));
  };
  // New pieces are numbered on from the highest Id in the set, so they cannot collide with lines
  // already there.
  int32_t Counter = 0;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) Counter = std::max(Counter, VarToIntOrZero(F(Lines, BookField::Id)));
  // Cuts the running line: it keeps [From, ..] of itself, a new piece takes the rest.
  auto Cut = [&](bool& Split, const char* Kept, const Variant& KeptValue, const char* Piece, const Variant& PieceValue) {
    // The values are read before the row changes, since the piece needs the original of the bound
    // that is about to move. When 100-107 is cut at 102, the line becomes 102-107 and the piece
    // starts as a copy of 100-107 before its end is set to 101. Read afterwards, the copy would
    // begin at 102 and end at 101.
    std::vector<Variant> Values;
    for (const std::string& N : Names) Values.push_back(Lines.FieldByName(N)->Value());
    Lines.Edit();
    Set(Lines, Kept, KeptValue);
    Recount(Lines);
    if (Split) ZeroLineCostAmounts(Lines);
    Lines.Post();
    Split = true;
    Lines.Append();
    Set(Lines, "Id", Variant(++Counter));
    // Names and Values have the same order, so one index serves both. The moved bound is set only
    // after this copy, which would otherwise overwrite it.
    for (size_t I = 0; I < Names.size(); ++I) Lines.FieldByName(Names[I])->SetValue(Values[I]);
    Set(Lines, Piece, PieceValue);
    Recount(Lines);
    ZeroLineCostAmounts(Lines);
    Lines.Post();
  };
  struct TCover {
    int32_t Begin, End;  // the packet's first day and its last day (check-out) as the rows give it
    Variant PacketId;
  };
  std::vector<TCover> Covers;
  // The packets are read on a cursor of their own: the editor's row stays.
  std::unique_ptr<TvkoClone> PacketClone;
  // Only a client data set can be cloned here; another kind of set is walked directly and its
  // cursor moves. PacketClone is declared outside this block because Packets points into it for
  // the rest of the method.
  if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(Packets); C && C->Active()) {
    PacketClone = std::make_unique<TvkoClone>(*C);
    Packets = PacketClone->get();
  }
  if (Packets && Packets->Active())
    for (Packets->First(); !Packets->Eof(); Packets->Next()) {
      // A packet that is annulled or has no first day causes no cuts and covers no line.
      if (IsTrue(F(*Packets, BookField::IsAvoided)) || Empty(F(*Packets, BookField::BeginDate))) continue;
      const int32_t B = Day(F(*Packets, BookField::BeginDate));
      const int32_t Nights = VarToIntOrZero(F(*Packets, BookField::OrderAmount));
      const Variant EndValue = F(*Packets, BookField::EndDate);
      // The cover reaches to the check-out day, one day further than in GetAbodePacketPeriods:
      // begin 102 with 3 nights and no EndDate gives 102 to 105.
      Covers.push_back({B, Empty(EndValue) ? B + Nights : Day(EndValue), F(*Packets, BookField::AbodePacketId)});
      bool Split = false;
      // After a cut neither part runs across D any more: one begins on D and the other ends on D -
      // 1. So each pass removes one crossing line and the loop comes to an end.
      for (int32_t D = B; FindRunning(D);) Cut(Split, BookField::BeginDate, DayValue(D), BookField::EndDate, DayValue(D - 1));
      int32_t E = B + Nights - 1;
      // A packet from 102 with 3 nights ends its last night on 104 and its cover on 105. If the
      // stay ends on 105 as well, the border moves to 105, and a line from 102 to 105 stays whole
      // instead of losing its check-out day to a separate piece.
      if (Day(Variant(StayEnd)) == Covers.back().End) ++E;
      // Here the found line keeps the days up to E and the new piece takes those from E + 1, the
      // mirror of the cut at the packet's first day.
      for (; FindRunning(E);) Cut(Split, BookField::EndDate, DayValue(E), BookField::BeginDate, DayValue(E + 1));
    }
  // Every line of the place takes the packet that covers it.
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    // Lines of other places, and lines lacking either date, keep the AbodePacketId they already
    // have.
    if (!OfPlace(Lines) || Empty(F(Lines, BookField::BeginDate)) || Empty(F(Lines, BookField::EndDate))) continue;
    // Adding the last moment of the day lets a packet that begins at any time on the line's first
    // day still count as beginning in time.
    const double From = Day(F(Lines, BookField::BeginDate)) + LastMoment;
    const int32_t To = Day(F(Lines, BookField::EndDate));
    Variant Packet = Variant::Null();
    for (const TCover& C : Covers)
      if (C.Begin <= From && C.End >= To) {
        Packet = C.PacketId;
        break;
      }
    Lines.Edit();
    // Null is written as well, so a line that no packet covers loses an id it had before.
    Set(Lines, "AbodePacketId", Packet);
    Lines.Post();
  }
}

bool GatherRoomServiceLine(TDataSet& Service, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  // True means there is nothing to add, not that a line was made. False is kept for failure and
  // stops the whole gathering.
  if (IsTrue(F(Service, BookField::IsAvoided))) return true;
  Lines.Append();
  for (const char* N : {"ServiceId", "ServiceTypeId", "ServiceMethod", "BeginDate", "EndDate", "InitialCostValue",
                        "NominalCostValue", "CostValue", "CommissionValue", "OrderAmount", "IsNecessary", "IsConfirmed",
                        BookField::IncludeToVoucher, BookField::ConfirmationDateTime})
    Set(Lines, N, F(Service, N));
  Set(Lines, "NonStandardServiceId", F(Service, BookField::NonStandardServiceId));
  RoomMembers(Lines, P);
  FillAbodeLineHeader(Service, Lines, P);
  // The description hook is given the line itself, so it runs once the other columns are filled
  // and before the row is posted.
  FillLineDescription(Service, Lines, P);
  Lines.Post();
  return true;
}

// The packet is priced as one line over its own days. Room, place and cost values come from the
// parameter object, so the caller must have filled it from the packet's place and room beforehand.
bool GatherPacketLine(TDataSet& Packet, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (IsTrue(F(Packet, BookField::IsAvoided))) return true;
  Lines.Append();
  const int32_t Begin = Day(F(Packet, BookField::BeginDate));
  Set(Lines, "AbodePacketId", F(Packet, BookField::AbodePacketId));
  Set(Lines, "BeginDate", DayValue(Begin));
  // Without an EndDate the line ends on the last night: begin 102 with 3 nights gives 104. A given
  // EndDate is taken as it stands, without its time of day.
  Set(Lines, "EndDate", Empty(F(Packet, BookField::EndDate)) ? DayValue(Begin + std::max(1, VarToIntOrZero(F(Packet, BookField::OrderAmount))) - 1)
                                                    : DayValue(Day(F(Packet, BookField::EndDate))));
  for (const char* N : {"OrderAmount", "IsNecessary", "IsConfirmed", "ConfirmationDateTime"}) Set(Lines, N, F(Packet, N));
  Set(Lines, "IsAvoidPacket", Variant(true));
  RoomMembers(Lines, P);
  Set(Lines, "IsAdditional", Variant(P.IsAdditional));
  Set(Lines, "PlaceId", P.PlaceId);
  Set(Lines, "TouristId", P.TouristId);
  Set(Lines, "TouristTypeId", P.TouristTypeId);
  for (auto [Name, Value] : {std::pair{"InitialCostValue", &P.InitialCostValue}, {"NominalCostValue", &P.NominalCostValue},
                             {"CostValue", &P.CostValue}, {"CommissionValue", &P.CommissionValue}})
    Set(Lines, Name, *Value);
  FillAbodeLineHeader(Packet, Lines, P);
  FillLineDescription(Packet, Lines, P);
  Lines.Post();
  return true;
}

bool GatherTouristServiceLine(TDataSet& Service, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  // A service of a packet goes with its packet.
  if (IsTrue(F(Service, BookField::IsAvoided)) || !Empty(F(Service, BookField::AbodeOrderPacketId))) return true;
  Lines.Append();
  for (const char* N : {BookField::ServiceId, BookField::ServiceTypeId, BookField::ServiceMethod, BookField::BeginDate, BookField::EndDate, BookField::OrderAmount, BookField::IsNecessary,
                        "IsConfirmed", "IncludeToVoucher", "ConfirmationDateTime", "InitialCostValue", "NominalCostValue",
                        "CostValue", "CommissionValue"})
    Set(Lines, N, F(Service, N));
  Set(Lines, "NonStandardServiceId", F(Service, BookField::NonStandardServiceId));
  RoomMembers(Lines, P);
  Set(Lines, "IsAdditional", Variant(P.IsAdditional));
  Set(Lines, "PlaceId", P.PlaceId);
  Set(Lines, "TouristId", P.TouristId);
  Set(Lines, "TouristTypeId", P.TouristTypeId);
  FillAbodeLineHeader(Service, Lines, P);
  // A service walked on a place's own cursor names its frame by the tree's name.
  if (VarIsEmptyValue(F(Lines, "DataFrameName"))) Set(Lines, "DataFrameName", Variant("dfVko_abodeordertouristservice"));
  FillLineDescription(Service, Lines, P);
  Lines.Post();
  // Splitting comes after the post because it walks and edits the whole line set. It covers all
  // lines of the place gathered so far, not only this one. An empty stay end becomes day 0, which
  // no packet with a real date ends on, so no border is moved for the check-out day.
  SplitLinesByPackets(P.PlaceId, P.RoomId, P.PricePerRoom, Empty(P.PeriodEnd) ? TDateTime(0) : P.PeriodEnd.AsDateTime(), Lines,
                      P.PacketDataSet);
  return true;
}

// Adds the accommodation lines of a place, one for each packet period, and then the lines of its
// services. Under room pricing only the first place gives accommodation lines, otherwise the
// room's price would be counted once per place; the services are gathered for every place.
bool GatherPlaceLines(TDataSet& Place, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P, bool FirstPlace) {
  TpulCustomClientDataSet* Packets = GetNestedDataSet(Place, dfnAbodeOrderPacket);
  const bool PerRoom = IsTrue(P.PricePerRoom);
  if (!PerRoom || FirstPlace) {
    for (const auto& [Period, Packet] : GetAbodePacketPeriods(*Packets, Day(P.OrderBegin), VarToIntOrZero(P.OrderAmount))) {
      Lines.Append();
      Set(Lines, "BeginDate", DayValue(Period.first));
      Set(Lines, "EndDate", DayValue(Period.second));
      Set(Lines, "OrderAmount", Variant(Period.second - Period.first + 1));
      Set(Lines, "PlaceId", F(Place, BookField::Id));
      // Under room pricing the line stands for the whole room, so it names no single tourist
      // although it carries the first place's id.
      if (!PerRoom) {
        Set(Lines, "IsAdditional", F(Place, BookField::IsAdditional));
        Set(Lines, "TouristId", F(Place, BookField::TouristId));
        Set(Lines, "TouristTypeId", F(Place, BookField::TouristTypeId));
      }
      Set(Lines, "IsConfirmed", P.RoomIsConfirmed);
      RoomMembers(Lines, P);
      for (auto [Name, Value] : {std::pair{"InitialCostValue", &P.InitialCostValue}, {"NominalCostValue", &P.NominalCostValue},
                                 {"CostValue", &P.CostValue}, {"CommissionValue", &P.CommissionValue}})
        Set(Lines, Name, *Value);
      // The room's own line has the same GroupLineId, the room's id, and this ties the place lines
      // to it.
      Set(Lines, "GroupLineId", F(Place, BookField::AbodeOrderRoomId));
      if (!Empty(Packet)) Set(Lines, "AbodePacketId", Packet);
      FillAbodeLineHeader(Place, Lines, P);
      Lines.Post();
    }
  }
  TvkoAbodeOrderPlaceServiceAvoidParam ServiceParam;
  // A copy is filled for each place, so one place's tourist and packets do not leak into the next
  // place's lines.
  ServiceParam.Assign(P);
  ServiceParam.ReadDetail(Place);
  ServiceParam.PacketDataSet = Packets;
  if (TpulCustomClientDataSet* Services = GetNestedDataSet(Place, dfnAbodeOrderTouristService)) {
    // The services are walked on a clone, which leaves the cursor of the nested set where the
    // editor has it.
    TvkoClone S(*Services);
    for (S->First(); !S->Eof(); S->Next())
      if (!GatherTouristServiceLine(*S, Lines, ServiceParam)) return false;
  }
  return true;
}

// Adds the room's group line first, then its services and its places, and finally returns to the
// group line to describe it. Lines already added stay in the set when a later step answers false.
bool GatherRoomLines(TDataSet& Room, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (IsTrue(F(Room, BookField::IsAvoided))) return true;
  const int32_t Environment = GetApplicationEnvironmentKind();
  // In environments 1 and 2 a room with such a service is refused before any line is added.
  if (IsTrue(F(Room, "IsNonStandardServiceActivExists")) && (Environment == 1 || Environment == 2)) return false;
  TvkoAbodeOrderRoomAvoidParam RoomParam;
  // The room's values go into a copy, so the caller's object keeps the order's values. Everything
  // gathered below the room gets this copy.
  RoomParam.Assign(P);
  RoomParam.ReadRoom(Room);
  RoomParam.PricePerRoom = F(Room, BookField::PricePerRoom);
  RoomParam.RoomIsConfirmed = F(Room, BookField::IsConfirmed);
  for (auto [Member, Name] : {std::pair{&RoomParam.InitialCostValue, "InitialCostValue"},
                              {&RoomParam.NominalCostValue, "NominalCostValue"}, {&RoomParam.CostValue, "CostValue"},
                              {&RoomParam.CommissionValue, "CommissionValue"}})
    *Member = F(Room, Name);
  // The room's own line groups the lines of its places.
  Lines.Append();
  // The real id is not used here: under room pricing SplitLinesByPackets also takes lines that
  // have a room id but no place id, and would cut the group line at packet borders.
  // PostRoomAvoidance finds this line by DocumentId instead.
  Set(Lines, "RoomId", Variant(-1));
  Set(Lines, "RoomPlacingId", F(Room, BookField::RoomPlacingId));
  Set(Lines, "RoomPlacingNameId", F(Room, BookField::RoomPlacingNameId));
  Set(Lines, "RoomPlacingName_multilanguage", GetFieldMLValue(Room.FindField(BookField::RoomPlacingName_multilanguage), VkcCurrentLanguage()));
  Set(Lines, "RoomName", Variant(RoomParam.RoomName));
  Set(Lines, "RoomIsConfirmed", F(Room, BookField::IsConfirmed));
  Set(Lines, "IsConfirmed", F(Room, BookField::IsConfirmed));
  Set(Lines, "ConfirmationDateTime", F(Room, BookField::ConfirmationDateTime));
  for (const char* N : {"InitialCostValue", "NominalCostValue", "CostValue", "CommissionValue"}) Set(Lines, N, F(Room, N));
  Set(Lines, "GroupLineId", F(Room, BookField::Id));
  Set(Lines, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
  Set(Lines, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
  const int32_t Begin = Day(P.OrderBegin);
  Set(Lines, "BeginDate", DayValue(Begin));
  // The last night of the stay: begin 100 with 7 nights gives 106. An amount of 0 counts as one
  // night.
  Set(Lines, "EndDate", DayValue(Begin + std::max(1, VarToIntOrZero(P.OrderAmount)) - 1));
  Set(Lines, "OrderAmount", Variant(1));
  FillAbodeLineHeader(Room, Lines, RoomParam);
  // The Id is remembered because every line added below moves the cursor away from the group line.
  const Variant GroupId = F(Lines, BookField::Id);
  Lines.Post();
  RoomParam.RoomId = F(Room, BookField::Id);
  // The room's rows are walked on cursors of their own: the frames keep theirs.
  if (TpulCustomClientDataSet* Services = GetNestedDataSet(Room, dfnAbodeOrderRoomService)) {
    TvkoClone S(*Services);
    for (S->First(); !S->Eof(); S->Next())
      if (!GatherRoomServiceLine(*S, Lines, RoomParam)) return false;
  }
  if (TpulCustomClientDataSet* Places = GetNestedDataSet(Room, dfnAbodeOrderPlace)) {
    // Within this block P is the cursor over the places and hides the parameter object of the same
    // name, so the calls here pass RoomParam.
    TvkoClone P(*Places);
    bool First = true;
    for (P->First(); !P->Eof(); P->Next()) {
      // The flag is true for one place only, which is how room pricing yields one set of
      // accommodation lines per room.
      if (!GatherPlaceLines(*P, Lines, RoomParam, First)) return false;
      First = false;
    }
  }
  // Back to the group line, so that its description is made when the set already holds all lines
  // of the room.
  if (!Lines.Locate(BookField::Id, GroupId, 0)) return false;
  if (P.OnDescribeLine) {
    Lines.Edit();
    FillLineDescription(Room, Lines, RoomParam);
    Lines.Post();
  }
  return true;
}

namespace {

using vko_frame_steps::ApplyIfEditing;
using vko_frame_steps::EditFrame;
// Deletes every row of the frame (the frame stays where it is).
bool DeleteAll(TpulCustomDataFrame* Frame) {
  TDataSet& D = *Frame->GetDataSet();
  D.First();
  // There is no step to the next row, because deleting brings another row under the cursor. A
  // refused deletion ends the loop with the earlier rows already gone.
  while (D.Active() && !D.IsEmpty())
    if (!Frame->Delete()) return false;
  return true;
}
// A line for a service that was annulled before: it comes back annulled with its old penalties.
void AddAnnulledServiceLine(TDataSet& Service, TpulClientDataSet& Lines, const std::string& FrameName, const Variant& OrderId,
                            const Variant& RoomId, const Variant& PlaceId) {
  Lines.Append();
  Set(Lines, "Id", Variant(Lines.RecordCount() + 1));
  Set(Lines, "DataFrameName", Variant(FrameName));
  Set(Lines, "OrderId", OrderId);
  Set(Lines, "RoomId", RoomId);
  Set(Lines, "PlaceId", PlaceId);
  // Each pair is the service's column and the line's column. The old penalties move into the Real
  // columns, where the penalties of newly annulled lines also stand, so both sorts of line can be
  // written back by the same routine.
  static const std::pair<const char*, const char*> Copy[] = {
      {BookField::ServiceId, BookField::ServiceId}, {BookField::BeginDate, BookField::BeginDate}, {BookField::EndDate, BookField::EndDate}, {BookField::OrderAmount, BookField::OrderAmount},
      {BookField::IncludeToVoucher, BookField::IncludeToVoucher}, {BookField::IsNecessary, BookField::IsNecessary}, {BookField::IsConfirmed, BookField::IsConfirmed},
      {"AvoidanceDateTime", "AvoidanceDateTime"}, {"SupplierPenaltyValue", "RealSupplierValue"},
      {"CustomerPenaltyValue", "RealCustomerValue"}, {"NonStandardServiceId", "NonStandardServiceId"},
      {"InitialCostValue", "InitialCostValue"}, {"NominalCostValue", "NominalCostValue"}, {"CostValue", "CostValue"},
      {"CommissionValue", "CommissionValue"}};
  for (auto [From, To] : Copy) Set(Lines, To, F(Service, From));
  Lines.Post();
}

}  // namespace

// Replaces the current service row with annulled copies, one for each line, since a service cut at
// packet borders has several. Lines must hold the lines of this service only: they are not
// filtered here.
bool PostServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  if (!ApplyIfEditing(Frame)) return false;
  // The service is a detail row of the master, so the master is put into edit state before the row
  // is deleted and the copies are inserted.
  if (!EditFrame(Frame->GetMasterFrame())) return false;
  if (!Frame->Delete()) return false;
  for (Lines.First(); !Lines.Eof(); Lines.Next())
    if (!InsertAvoidedServiceCopy(Lines, Frame, Moment)) return false;
  Frame->SendDataEvent(deDataSetChange, nullptr);
  return true;
}

// Replaces the packet's row with an annulled one built from its line. The old row is deleted
// first, so Lines must hold the packet's line for anything to take its place.
bool PostPacketAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  if (!EditFrame(Frame->GetMasterFrame())) return false;
  TDataSet& Packet = *Frame->GetDataSet();
  // Taken before the deletion, because the row is gone afterwards. The line's own dates will not
  // do: its end may have been worked out from the nights while the packet had none.
  const Variant Begin = F(Packet, BookField::BeginDate), End = F(Packet, BookField::EndDate);
  if (!Frame->Delete()) return false;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    if (!Frame->New()) return false;
    for (auto [From, To] : {std::pair{BookField::AbodePacketId, BookField::AbodePacketId}, {BookField::OrderAmount, BookField::OrderAmount},
                            {BookField::IsNecessary, BookField::IsNecessary}, {BookField::IsConfirmed, BookField::IsConfirmed},
                            {"RealSupplierValue", "SupplierPenaltyValue"}, {"RealCustomerValue", "CustomerPenaltyValue"}})
      Set(Packet, To, F(Lines, From));
    Set(Packet, "BeginDate", Begin);
    Set(Packet, "EndDate", End);
    Set(Packet, "AvoidanceDateTime", Variant(Moment));
    // Overrides the value copied from the line just above, so this must stay after the copy.
    Set(Packet, "IsNecessary", Variant(false));
    Set(Packet, "IsAvoided", Variant(true));
    // The penalty is also stored as a plain sum and currency beside the blob. This reads the blobs
    // just written to the packet, so it has to follow the copy; an empty penalty leaves both
    // columns unset.
    for (auto [Blob, Sum, Cur] : {std::tuple{"SupplierPenaltyValue", "SupplierPenaltySum", "SupplierPenaltyCurrencyId"},
                                  {"CustomerPenaltyValue", "CustomerPenaltySum", "CustomerPenaltyCurrencyId"}}) {
      const Variant V = F(Packet, Blob);
      if (Empty(V)) continue;
      Variant Amount, CurrencyId;
      GetMoneyValueAbsolute(V, Amount, CurrencyId);
      Set(Packet, Sum, Amount);
      Set(Packet, Cur, CurrencyId);
    }
    if (!Frame->Apply()) return false;
  }
  Frame->SendDataEvent(deDataSetChange, nullptr);
  return true;
}

// Writes back from the inside out: for each place its services and then its packets, after that
// the room's services, and last the room row itself. Any refused step returns false at once and
// undoes nothing that was done before it.
bool PostRoomAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  if (!ApplyIfEditing(Frame)) return false;
  TDataSet& Room = *Frame->GetDataSet();
  TDataSet& Order = *Frame->GetMasterFrame()->GetDataSet();
  const Variant OrderId = F(Order, "id"), RoomId = F(Room, BookField::Id);
  TpulCustomDataFrame* RS = GetNestedFrame(Frame, dfnAbodeOrderRoomService);
  TpulCustomDataFrame* PL = GetNestedFrame(Frame, dfnAbodeOrderPlace);
  TpulCustomDataFrame* TS = GetNestedFrame(PL, dfnAbodeOrderTouristService);
  TpulCustomDataFrame* PK = GetNestedFrame(PL, dfnAbodeOrderPacket);
  TDataSet& Places = *PL->GetDataSet();
  const bool HasRoomLine = Lines.Locate("DataFrameName;DocumentId;OrderId", VarArrayOf({Variant(Frame->Name()), RoomId, OrderId}), 0);
  // Copied out now because the loops below move the cursor of Lines. Without a room line the
  // packets are marked with Null.
  const Variant AvoidNow = HasRoomLine ? F(Lines, "AvoidNow") : Variant::Null();
  // By the places' ids: a place's apply may move its frame's cursor.
  std::vector<Variant> PlaceIds;
  if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(&Places)) {
    TvkoClone Clone(*C);
    for (Clone->First(); !Clone->Eof(); Clone->Next()) PlaceIds.push_back(F(*Clone, BookField::Id));
  }
  for (const Variant& PlaceId : PlaceIds) {
    // A pending edit is applied before the move, and the place is looked up again by id on each
    // round.
    if (!ApplyIfEditing(PL) || !Places.Locate(BookField::Id, PlaceId, 0)) return false;
    TDataSet& Services = *TS->GetDataSet();
    // The deletion below removes all service rows, including those annulled earlier. These are
    // first saved as lines, so that the insert loop brings them back with the others.
    for (Services.First(); !Services.Eof(); Services.Next())
      if (IsTrue(F(Services, BookField::IsAvoided))) AddAnnulledServiceLine(Services, Lines, TS->Name(), OrderId, RoomId, PlaceId);
    if (!EditFrame(PL)) return false;
    if (!DeleteAll(TS)) return false;
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
      // The set may hold lines of other frames, places, rooms and orders; all four keys must match
      // before a line is written under this place.
      if (VarToStr(F(Lines, "DataFrameName")) != TS->Name() || !VarSameValues(F(Lines, BookField::OrderId), OrderId) ||
          !VarSameValues(F(Lines, "RoomId"), RoomId) || !VarSameValues(F(Lines, "PlaceId"), PlaceId))
        continue;
      if (!InsertAvoidedServiceCopy(Lines, TS, Moment)) return false;
    }
    if (!ApplyIfEditing(PL)) return false;
    // The place's packets go with their room (their penalties are in the room's place lines); a
    // packet annulled before keeps its own annulment.
    if (PK && PK->GetDataSet()->Active()) {
      // Applying the place may have moved the cursor, so the place is found again before its
      // packets are edited.
      if (!Places.Locate(BookField::Id, PlaceId, 0) || !EditFrame(PL)) return false;
      TDataSet& Packets = *PK->GetDataSet();
      // The ids are collected first because marking a row changes the set being walked.
      std::vector<Variant> PacketIds;
      for (Packets.First(); !Packets.Eof(); Packets.Next())
        if (!IsTrue(F(Packets, BookField::IsAvoided))) PacketIds.push_back(F(Packets, BookField::Id));
      for (const Variant& PacketId : PacketIds)
        if (!Packets.Locate(BookField::Id, PacketId, 0) ||
            !MarkRowAvoided(PK, Variant::Null(), Variant::Null(), false, false, Moment, AvoidNow))
          return false;
      if (!ApplyIfEditing(PL)) return false;
    }
  }
  // The same exchange as for the places' services: save the annulled ones as lines, delete all
  // rows, then insert from the lines. No place key is needed at room level.
  TDataSet& RoomServices = *RS->GetDataSet();
  for (RoomServices.First(); !RoomServices.Eof(); RoomServices.Next())
    if (IsTrue(F(RoomServices, BookField::IsAvoided))) AddAnnulledServiceLine(RoomServices, Lines, RS->Name(), OrderId, RoomId, Variant::Null());
  if (!EditFrame(Frame)) return false;
  if (!DeleteAll(RS)) return false;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    if (VarToStr(F(Lines, "DataFrameName")) != RS->Name() || !VarSameValues(F(Lines, BookField::OrderId), OrderId) ||
        !VarSameValues(F(Lines, "RoomId"), RoomId))
      continue;
    if (!InsertAvoidedServiceCopy(Lines, RS, Moment)) return false;
  }
  // The line is located again because the loops have moved the cursor. If the room has no line its
  // row is not marked, yet the services and packets written above are still applied.
  if (Lines.Locate("DataFrameName;DocumentId;OrderId", VarArrayOf({Variant(Frame->Name()), RoomId, OrderId}), 0) &&
      !MarkRowAvoided(Frame, F(Lines, "RealCustomerValue"), F(Lines, "RealSupplierValue"), false, false, Moment,
                      F(Lines, "AvoidNow")))
    return false;
  return ApplyIfEditing(Frame);
}
