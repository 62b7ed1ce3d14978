// The hotel accommodation step of the calculation request: the live split of every place's stay
// into packet periods and free ranges, then the lines of the annulled rows, which carry penalties.
#include <algorithm>
#include "orders/model/vkoFieldShortcuts.h"

#include "clientdata/pulDB.h"
#include "clientdata/pulFieldText.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonClientClasses.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderCalcRequests_p.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace vko_calc {

namespace {

// One stretch of a place's stay in whole day numbers, both ends included. A packet row fills in
// the other fields; a free range leaves them unset and has a null PacketId.
struct TPeriod {
  int32_t Begin = 0, End = 0;
  Variant PacketId = Variant::Null();
  bool Annulled = false;
  Variant RowId, IsConfirmed, IsAvoided, CustomerPenaltySum, CustomerPenaltyCurrencyId, SupplierPenaltySum,
      SupplierPenaltyCurrencyId;
};

using vko_fields::IsTrue;

// Builds the lines from the rows the datasets stand on. Places is nested in Rooms, and Packets and
// TouristServices in Places, so the methods below read the data of the current room and place:
// position those two before calling them.
struct TAbode {
  TContext& C;
  // Nonstandard is null when the book has no such dataset; the others are set before the passes
  // run.
  TpulCustomClientDataSet *Rooms, *Places, *Packets, *TouristServices, *RoomServices, *Nonstandard;
  int32_t StayFirst = 0, StayLast = 0;
  // These hold for the whole order and are set by BuildAbodeOrderLines. Schedules keeps annulled
  // rows in the live pass even if they have no penalty sum of their own.
  bool NoQuota = false, Flag2 = false, Schedules = false;
  Variant TimeZone;
  std::string RoomCaption;
  int32_t RoomIndex = 0;

  explicit TAbode(TContext& Context) : C(Context) {}

  // An annulled row is left out of the live pass only if both penalty sums are null and the order
  // has no penalty schedule. A sum of 0 is not null and keeps the row in.
  bool LeftOut(const TDataSet& Row) const {
    return IsTrue(F(Row, BookField::IsAvoided)) && F(Row, BookField::CustomerPenaltySum).IsNull() && F(Row, BookField::SupplierPenaltySum).IsNull() &&
           !Schedules;
  }

  // Returns the packets of the current place in row order, then the ranges no live packet covers.
  // For a stay of days 1 to 10 with a live packet on 3 to 6 the result is 3-6, 1-2, 7-10.
  std::vector<TPeriod> Split() {
    std::vector<TPeriod> Periods;
    TvkcEmptyDateRecordList Free;
    Free.Initialize(Variant(TDateTime(StayFirst)), Variant(TDateTime(StayLast)));
    ForEachCloneRow(*Packets, [&] {
      TPeriod P;
      P.Begin = Days(F(*Packets, BookField::BeginDate));
      // The amount counts days and the first one is included: 4 days from day 3 end on day 6.
      P.End = P.Begin + VarToIntOrZero(F(*Packets, BookField::OrderAmount)) - 1;
      P.PacketId = F(*Packets, BookField::AbodePacketId);
      P.Annulled = IsTrue(F(*Packets, BookField::IsAvoided));
      P.RowId = F(*Packets, BookField::Id);
      P.IsConfirmed = F(*Packets, BookField::IsConfirmed);
      P.IsAvoided = F(*Packets, BookField::IsAvoided);
      P.CustomerPenaltySum = F(*Packets, BookField::CustomerPenaltySum);
      P.CustomerPenaltyCurrencyId = F(*Packets, BookField::CustomerPenaltyCurrencyId);
      P.SupplierPenaltySum = F(*Packets, BookField::SupplierPenaltySum);
      P.SupplierPenaltyCurrencyId = F(*Packets, BookField::SupplierPenaltyCurrencyId);
      // An annulled packet does not take its days out of the free list, so they appear twice: in
      // its own period and in a free range or a live packet.
      if (!P.Annulled) Free.ExcludePeriod(TDateTime(P.Begin), TDateTime(P.End));
      Periods.push_back(P);
    });
    // Takes the ranges from the front; both dates are read before the entry is deleted, and the
    // deletion is what ends the loop.
    while (Free.GetCount() > 0) {
      TPeriod P;
      P.Begin = int32_t(Free.Get(0).BeginDate.Value);
      P.End = int32_t(Free.Get(0).EndDate.Value);
      Free.Delete(0);
      Periods.push_back(P);
    }
    return Periods;
  }

  // The values common to the lines of this step, taken from the order and the current room. Dates,
  // ids, costs and flags of the row are added by the caller.
  TvkoOrderLineRecord Line(const char* DataSetFieldName, bool WithFlag2 = true) {
    TvkoOrderLineRecord R = NewLine(C, DataSetFieldName);
    SetLineFlags(R, C.CustomerFlag, WithFlag2 && Flag2);
    R.CalcByFirstDayPrice = F(C.Order, BookField::CalcByFirstDayPrice);
    R.HotelId = F(C.Order, BookField::HotelId);
    R.HotelSetId = F(C.Order, BookField::HotelSetId);
    R.RoomCategoryId = F(C.Order, BookField::RoomCategoryId);
    R.RoomPlacingId = F(*Rooms, BookField::RoomPlacingId);
    R.RoomPlacingNameId = F(*Rooms, BookField::RoomPlacingNameId);
    // A default that callers may replace: room lines of the live pass set it by the quota alone,
    // and packet lines without a place clear it.
    R.LineCalcFlag = Variant(Empty(F(*Rooms, BookField::RoomPlacingId)) || NoQuota);
    R.TimeZone = TimeZone;
    return R;
  }

  // The room's own placing name as the line keeps it: a multi-language value.
  static Variant PlacingName(TDataSet& Rooms) {
    return GetFieldMLValue(Rooms.FindField(BookField::RoomPlacingName_multilanguage), VkcCurrentLanguage());
  }

  // Stores the line together with its descriptive values, tied to it by NumberLine. The values are
  // positional. Without a place its id and tourist stay null, and a room service puts its own id
  // where the room's would stand.
  void Add(TvkoOrderLineRecord& R, const Variant& TouristServiceId, const Variant& RoomServiceId, bool WithPlace) {
    AddCalcLineInfo(C.LineInfo, R.NumberLine,
                    {TouristServiceId, RoomServiceId, WithPlace ? F(*Places, BookField::Id) : Variant::Null(),
                     WithPlace ? F(*Places, BookField::TouristId) : Variant::Null(),
                     RoomServiceId.IsNull() ? F(*Rooms, BookField::Id) : RoomServiceId, Variant(RoomCaption),
                     F(C.Order, BookField::SupplierInvoiceNumber), F(*Rooms, BookField::RoomPlacingNameId),
                     PlacingName(*Rooms)});
    AddOrderLine(C.Lines, R);
  }

  // Used for place lines as well, so a place carries the costs and the state flags of its room.
  void RoomValues(TvkoOrderLineRecord& R) {
    CopyCosts(R, *Rooms);
    R.IsConfirmed = F(*Rooms, BookField::IsConfirmed);
    R.IsAvoided = F(*Rooms, BookField::IsAvoided);
  }

  void PlaceKind(TvkoOrderLineRecord& R) {
    R.IsAdditional = F(*Places, BookField::IsAdditional);
    R.TouristTypeId = F(*Places, BookField::TouristTypeId);
  }

  // One line for a packet period. The live pass calls it without penalties and room group, the
  // annulled pass with both; EmptyCalcFlag goes with rooms priced per room, where no place is
  // named.
  void PacketLine(const TPeriod& P, bool WithPlace, bool Penalties, bool RoomGroup, bool EmptyCalcFlag) {
    TvkoOrderLineRecord R = Line(dfnAbodeOrderPacket);
    R.IsPacketLine = Variant(true);
    R.LineId = P.RowId;
    R.BeginDate = Variant(TDateTime(P.Begin));
    R.EndDate = Variant(TDateTime(P.End));
    R.AbodePacketId = P.PacketId;
    R.IsConfirmed = P.IsConfirmed;
    R.IsAvoided = P.IsAvoided;
    if (EmptyCalcFlag) R.LineCalcFlag = Variant();
    if (RoomGroup) R.GroupLineId = F(*Rooms, BookField::Id);
    if (WithPlace) PlaceKind(R);
    if (Penalties) {
      R.CustomerPenaltySum = P.CustomerPenaltySum;
      R.CustomerPenaltyCurrencyId = P.CustomerPenaltyCurrencyId;
      R.SupplierPenaltySum = P.SupplierPenaltySum;
      R.SupplierPenaltyCurrencyId = P.SupplierPenaltyCurrencyId;
    }
    Add(R, Variant::Null(), Variant::Null(), WithPlace);
  }

  // The same rule as LeftOut, but on the values copied into the period, because Packets no longer
  // stands on that row when the periods are walked. A free range is never annulled.
  bool PacketLeftOut(const TPeriod& P) const {
    return IsTrue(P.IsAvoided) && P.CustomerPenaltySum.IsNull() && P.SupplierPenaltySum.IsNull() && !Schedules;
  }

  // With Clip the line covers only the part of the service inside that period, and none is added
  // when nothing is left. Without it the dates of the service rule stand.
  void ServiceLine(TpulCustomClientDataSet& Row, bool Tourist, bool Penalties, const TPeriod* Clip) {
    // Flag2 is held back only for annulled tourist services.
    TvkoOrderLineRecord R = Line(Tourist ? dfnAbodeOrderTouristService : dfnAbodeOrderRoomService, !(Tourist && Penalties));
    Variant B, E, A;
    ApplyServiceRule(Row, C.Lookups.Services, Nonstandard, B, E, A);
    if (Clip) {
      int32_t PeriodEnd = Clip->End;
      // The last period is stretched by one day to take in the day of departure. With a stay of 1
      // to 10 and periods 1-4 and 5-10, a service on days 1 to 11 gives lines for 1-4 and 5-11.
      if (PeriodEnd == StayLast) ++PeriodEnd;
      const int32_t SB = Days(B), SE = Days(E);
      if (Empty(B) || Empty(E) || SE < Clip->Begin || SB > PeriodEnd) return;
      B = Variant(TDateTime(std::max(SB, Clip->Begin)));
      E = Variant(TDateTime(std::min(SE, PeriodEnd)));
    }
    R.BeginDate = B;
    R.EndDate = E;
    R.Amount = A;
    R.LineId = F(Row, BookField::Id);
    // Only live tourist services are grouped under their own id.
    if (Tourist && !Penalties) R.GroupLineId = F(Row, BookField::Id);
    R.ServiceId = F(Row, BookField::ServiceId);
    R.NonStandardServiceId = F(Row, BookField::NonStandardServiceId);
    R.ServiceTypeId = F(Row, BookField::ServiceTypeId);
    CopyCosts(R, Row);
    R.IsConfirmed = F(Row, BookField::IsConfirmed);
    R.IsAvoided = F(Row, BookField::IsAvoided);
    if (Tourist) PlaceKind(R);
    if (Penalties) CopyPenalties(R, Row);
    Add(R, Tourist ? F(Row, BookField::Id) : Variant::Null(), Tourist ? Variant::Null() : F(Row, BookField::Id), Tourist);
  }

  // The place whose packets price a room priced per room: the first that is not a no-seat place.
  void LocatePricingPlace() { Places->LocateExpression("TouristTypeId <> ?", {Variant(2)}, 0); }

  // A room priced per room gets its lines from the periods of one pricing place, other rooms get
  // them from every place. Tourist services are split by period in both cases, room services are
  // not.
  void LivePass() {
    RoomIndex = 0;
    ForEachCloneRow(*Rooms, [&] {
      // Counts annulled rooms too, as the other pass does, so a room has the same number in both.
      ++RoomIndex;
      RoomCaption = FormatDesiredRoomText(F(*Rooms, BookField::DesiredRoomNumber), Variant(RoomIndex));
      const bool PerRoom = IsTrue(F(*Rooms, BookField::PricePerRoom));
      const bool RoomOut = LeftOut(*Rooms);
      if (PerRoom) {
        // Must come before Split, which reads the packets of whichever place is current.
        LocatePricingPlace();
        for (const TPeriod& P : Split()) {
          if (!P.Annulled) {
            if (RoomOut) continue;
            TvkoOrderLineRecord R = Line(dfnAbodeOrderRoom);
            R.LineId = F(*Rooms, BookField::Id);
            R.GroupLineId = F(*Rooms, BookField::Id);
            R.LineCalcFlag = Variant(NoQuota);
            R.BeginDate = Variant(TDateTime(P.Begin));
            R.EndDate = Variant(TDateTime(P.End));
            R.AbodePacketId = P.PacketId;
            RoomValues(R);
            Add(R, Variant::Null(), Variant::Null(), false);
          } else if (!PacketLeftOut(P)) {
            PacketLine(P, false, false, false, true);
          }
        }
      }
      ForEachCloneRow(*Places, [&] {
        for (const TPeriod& P : Split()) {
          if (!PerRoom) {
            if (!P.Annulled && !RoomOut) {
              TvkoOrderLineRecord R = Line(dfnAbodeOrderPlace);
              R.LineId = F(*Places, BookField::Id);
              R.GroupLineId = F(*Rooms, BookField::Id);
              R.Amount = Variant(1);
              R.BeginDate = Variant(TDateTime(P.Begin));
              R.EndDate = Variant(TDateTime(P.End));
              R.AbodePacketId = P.PacketId;
              RoomValues(R);
              PlaceKind(R);
              Add(R, Variant::Null(), Variant::Null(), true);
            } else if (P.Annulled && !PacketLeftOut(P)) {
              PacketLine(P, true, false, false, false);
            }
          }
          // The days of an annulled packet are already covered by a free range or a live packet,
          // so clipping services to it as well would list them twice.
          if (P.Annulled) continue;
          ForEachCloneRow(*TouristServices, [&] {
            // A service that belongs to a packet gets no line of its own here. The return leaves
            // only this row, not the loop.
            if (!Empty(F(*TouristServices, BookField::AbodeOrderPacketId)) || LeftOut(*TouristServices)) return;
            ServiceLine(*TouristServices, true, false, &P);
          });
        }
      });
      ForEachCloneRow(*RoomServices, [&] {
        if (!LeftOut(*RoomServices)) ServiceLine(*RoomServices, false, false, nullptr);
      });
    });
  }

  // Lists the annulled rows with their penalties. LeftOut is not asked, so a row already listed by
  // the live pass, because it has a penalty sum or a schedule, appears here again.
  void AnnulledPass() {
    RoomIndex = 0;
    ForEachCloneRow(*Rooms, [&] {
      ++RoomIndex;
      RoomCaption = FormatDesiredRoomText(F(*Rooms, BookField::DesiredRoomNumber), Variant(RoomIndex));
      const bool PerRoom = IsTrue(F(*Rooms, BookField::PricePerRoom));
      if (IsTrue(F(*Rooms, BookField::IsAvoided))) {
        // One line for the whole stay, not split into periods and without a packet.
        TvkoOrderLineRecord R = Line(dfnAbodeOrderRoom);
        R.LineId = F(*Rooms, BookField::Id);
        R.GroupLineId = F(*Rooms, BookField::Id);
        R.BeginDate = Variant(TDateTime(StayFirst));
        R.EndDate = Variant(TDateTime(StayLast));
        RoomValues(R);
        CopyPenalties(R, *Rooms);
        Add(R, Variant::Null(), Variant::Null(), false);
      }
      ForEachCloneRow(*RoomServices, [&] {
        if (IsTrue(F(*RoomServices, BookField::IsAvoided))) ServiceLine(*RoomServices, false, true, nullptr);
      });
      if (PerRoom) {
        LocatePricingPlace();
        for (const TPeriod& P : Split())
          if (P.Annulled) PacketLine(P, false, true, true, true);
      }
      ForEachCloneRow(*Places, [&] {
        if (!PerRoom)
          for (const TPeriod& P : Split())
            if (P.Annulled) PacketLine(P, true, true, true, false);
        ForEachCloneRow(*TouristServices, [&] {
          // Unlike the live pass, this one also takes annulled services that belong to a packet.
          if (IsTrue(F(*TouristServices, BookField::IsAvoided))) ServiceLine(*TouristServices, true, true, nullptr);
        });
      });
    });
  }
};

}  // namespace

// Fills the parameters of the request and the order-wide values first, since both passes read
// them, then adds the live lines before the annulled ones.
void BuildAbodeOrderLines(TContext& C) {
  TpulCustomClientDataSet& O = C.Order;
  TAbode A(C);
  A.StayFirst = Days(F(O, BookField::BeginDate));
  // The last night, not the day of departure: 7 nights from day 100 end on day 106.
  A.StayLast = A.StayFirst + VarToIntOrZero(F(O, BookField::OrderAmount)) - 1;
  C.Params[cpBeginDate] = Variant(int64_t(A.StayFirst));
  C.Params[cpEndDate] = Variant(double(A.StayLast));
  const Variant Hotel = LookupRow(C.Lookups.Hotels, F(O, BookField::HotelId), "EventSetId;CalendarId;TownId");
  // The lookup gives an array only when the hotel is found; otherwise event set, calendar and time
  // zone are all Null.
  C.Params[cpEventSetId] = VarIsArray(Hotel) ? Hotel.GetElement(0) : Variant::Null();
  C.Params[cpCalendarId] = VarIsArray(Hotel) ? Hotel.GetElement(1) : Variant::Null();
  A.TimeZone = VarIsArray(Hotel) ? TownTimeZone(C.Lookups, Hotel.GetElement(2)) : Variant::Null();
  A.NoQuota = Empty(F(O, BookField::HotelQuotaId));
  const Variant OnceOnly = F(O, BookField::OnceOnlySupplierId);
  // Needs all three: no quota, a once-only supplier on the order, and no card naming that
  // supplier.
  A.Flag2 = A.NoQuota && !Empty(OnceOnly) && !CardNamesSupplier(C.Lookups, OnceOnly);
  A.Schedules = IsTrue(F(O, BookField::CustomerPenaltyScheduleExists)) || IsTrue(F(O, BookField::SupplierPenaltyScheduleExists));
  A.Rooms = GetAbodeOrderRoomDataSet(O);
  // Nested datasets are taken from the outside in: Places must be known before its packets and
  // tourist services can be reached.
  A.Places = GetNestedDataSet(*A.Rooms, dfnAbodeOrderPlace);
  A.RoomServices = GetNestedDataSet(*A.Rooms, dfnAbodeOrderRoomService);
  A.Packets = GetNestedDataSet(*A.Places, dfnAbodeOrderPacket);
  A.TouristServices = GetNestedDataSet(*A.Places, dfnAbodeOrderTouristService);
  A.Nonstandard = C.Book.FindField(dfnNonstandardService) ? GetNonstandardServiceDataSet(C.Book) : nullptr;
  A.LivePass();
  A.AnnulledPass();
}

}  // namespace vko_calc
