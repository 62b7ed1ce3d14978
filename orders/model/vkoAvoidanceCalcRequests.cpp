/*
 * Turns the annulment lines of one order into packed parameters for a price calculation, with one
 * entry point for each of four order kinds. They all run Build, which takes the order-wide values
 * from a header row, walks a clone of the dataset to turn each matching row into a line record,
 * and packs the line, cost and key streams together with the header values. The kind decides where
 * a line's dates, amount and flags come from. Build also deletes rows from the caller's dataset,
 * but only for transport and only after packing, so code that needs those rows must run first.
 */
#include "orders/model/vkoAvoidanceCalcRequests.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::Empty;

// The line fields an annulment line carries under the same names.
void ReadSameNames(TvkoOrderLineRecord& L, const TDataSet& Row) {
  struct TName {
    const char* Name;
    Variant TvkoOrderLineRecord::*Member;
  };
  // Pairs a dataset field with the record member that receives it, so a value copied unchanged for
  // all kinds needs just one entry here. Values that depend on the kind are set later in Build,
  // which may overwrite what this table copied, as it does with IsRoundTrip.
  static const TName Names[] = {
      {BookField::TourId, &TvkoOrderLineRecord::TourId}, {BookField::TaxSchemeId, &TvkoOrderLineRecord::TaxSchemeId},
      {BookField::CalcByFirstDayPrice, &TvkoOrderLineRecord::CalcByFirstDayPrice}, {BookField::HotelId, &TvkoOrderLineRecord::HotelId},
      {BookField::HotelSetId, &TvkoOrderLineRecord::HotelSetId}, {BookField::HotelRoomCategoryId, &TvkoOrderLineRecord::RoomCategoryId},
      {BookField::RoomPlacingId, &TvkoOrderLineRecord::RoomPlacingId}, {BookField::RoomPlacingNameId, &TvkoOrderLineRecord::RoomPlacingNameId},
      {BookField::IsAdditional, &TvkoOrderLineRecord::IsAdditional}, {BookField::AbodePacketId, &TvkoOrderLineRecord::AbodePacketId},
      {BookField::CarrierId, &TvkoOrderLineRecord::CarrierId}, {BookField::TripId, &TvkoOrderLineRecord::TripId},
      {"DirectTripLinkId", &TvkoOrderLineRecord::DirectTripLinkId}, {"DeparturePointId", &TvkoOrderLineRecord::DeparturePointId},
      {BookField::ArrivalPointId, &TvkoOrderLineRecord::ArrivalPointId}, {BookField::TransportClassId, &TvkoOrderLineRecord::TransportClassId},
      {BookField::IsRoundTrip, &TvkoOrderLineRecord::IsRoundTrip}, {BookField::TranspQuotaId, &TvkoOrderLineRecord::TranspQuotaId},
      {BookField::TripTimetableId, &TvkoOrderLineRecord::TripTimetableId}, {BookField::Refundable, &TvkoOrderLineRecord::Refundable},
      {BookField::Timelimit, &TvkoOrderLineRecord::Timelimit}, {BookField::TransferId, &TvkoOrderLineRecord::TransferId},
      {BookField::DepartureTransferZoneId, &TvkoOrderLineRecord::DepartureTransferZoneId},
      {BookField::ArrivalTransferZoneId, &TvkoOrderLineRecord::ArrivalTransferZoneId},
      {"ServiceSetId", &TvkoOrderLineRecord::ServiceSetId}, {"Serviceid", &TvkoOrderLineRecord::ServiceId},
      {"NonstandardServiceId", &TvkoOrderLineRecord::NonStandardServiceId},
      {BookField::ServiceTypeId, &TvkoOrderLineRecord::ServiceTypeId}, {BookField::TouristTypeId, &TvkoOrderLineRecord::TouristTypeId},
  };
  for (const TName& N : Names) L.*(N.Member) = F(Row, N.Name);
}

// Unpacks a money packet into an amount and its currency, and into a percent when the caller asks
// for one. An empty packet returns early and leaves the targets as they were, so the record's
// defaults survive. The additive part of the packet is parsed but not passed on.
void ParsePair(const TDataSet& Row, const char* Field, Variant& Amount, Variant& Currency, Variant* Percent = nullptr) {
  const Variant Packet = F(Row, Field);
  if (Empty(Packet)) return;
  Variant Absolute, Add, CurrencyId, PercentValue;
  ParseMoneyValuePacket(Packet, Absolute, Add, CurrencyId, PercentValue);
  Amount = Absolute;
  Currency = CurrencyId;
  if (Percent) *Percent = PercentValue;
}

enum TKind { kAbode, kTransp, kTransfer, kService };

// Result is assigned only at the end, so the early return on a missing header leaves the caller's
// value untouched. When a header exists but the loop skips all rows, a request is still packed,
// with streams built from an empty array.
void Build(TKind Kind, TpulCustomClientDataSet* Services, TpulCustomClientDataSet* Nonstandard,
           TpulCustomClientDataSet& Lines, const Variant& OrderId, Variant& Result) {
  const int32_t OrderType = Kind == kAbode ? otAbode : Kind == kTransp ? otTransp : Kind == kTransfer ? otTransfer : otService;
  Variant Header;
  // The order of these names fixes the indexes used with H below: OrderBeginDate is H(0),
  // CurrencyId is H(11), ReservationDateTime is H(13). Insert a name in the middle and the later
  // indexes must move with it.
  const char* HeaderFields =
      "OrderBeginDate;OrderEndDate;InitialTariffId;NominalTariffId;SaleTariffId;DiscountTariffId;CommissionTariffId;"
      "CorrectiveCommissionTariffId;EventSetId;CalendarId;OrderDateTime;CurrencyId;ExchangeRuleId;ReservationDateTime";
  if (!Lines.LookupValues("OrderType;OrderId", VarArrayOf({Variant(OrderType), OrderId}), HeaderFields, 0, Header)) return;
  TvkoOrderLineArray Array;
  TvkoClone Clone(Lines);
  ForEachCloneRow(*Clone, [&] {
    TpulCustomClientDataSet& Row = *Clone;
    if (VarToIntOrZero(F(Row, BookField::OrderType)) != OrderType) return;
    const Variant RowOrder = F(Row, BookField::OrderId);
    // A row without an order id counts as part of the requested order. For order 15, rows holding
    // 15 or Null are taken and a row holding 16 is skipped.
    if (!RowOrder.IsNull() && !VarSameValues(RowOrder, OrderId)) return;
    // Only an explicit RoomId of -1 drops an accommodation row; an empty one reads as 0 and stays.
    if (Kind == kAbode && VarToIntDef(F(Row, "RoomId"), 0) == -1) return;
    TvkoOrderLineRecord L;
    ReadSameNames(L, Row);
    L.NumberLine = F(Row, BookField::Id);
    L.IsConfirmed = F(Row, BookField::IsConfirmed);
    L.TimeZone = F(Row, "Timezone");
    L.IsAvoided = Variant(true);
    L.IsPacketLine = F(Row, BookField::IsAvoidPacket);
    // Transfers take their group from a different field than the other three kinds.
    L.GroupLineId = Kind == kTransfer ? F(Row, "NonStandardPriceLine") : F(Row, "GroupLineId");
    ParsePair(Row, "NominalCostValue", L.NominalCost, L.NominalCurrencyId);
    ParsePair(Row, "CostValue", L.Cost, L.CostCurrencyId);
    ParsePair(Row, "CommissionValue", L.CommissionSum, L.CommissionCurrencyId, &L.CommissionPercent);
    switch (Kind) {
    case kAbode: {
      // The order of these tests matters: a row with both a packet and a service is treated as a
      // packet line. Only rows with neither take their two dates directly from the dataset, and
      // they leave Amount at the record's default.
      if (!Empty(F(Row, BookField::AbodePacketId))) {
        const int32_t Begin = Empty(F(Row, BookField::BeginDate)) ? 0 : int32_t(std::trunc(F(Row, BookField::BeginDate).AsDateTime().Value));
        L.BeginDate = Variant(TDateTime(Begin));
        // OrderAmount is the packet's length in days and the end date is inclusive, hence the -1.
        // A packet beginning on 10 June with an amount of 7 ends on 16 June. The length is already
        // expressed by the dates, so Amount is 1. The time of day was cut off above, and an empty
        // begin date counts from day 0.
        L.EndDate = Variant(TDateTime(Begin + VarToIntOrZero(F(Row, BookField::OrderAmount)) - 1));
        L.Amount = Variant(1);
      } else if (!Empty(F(Row, "Serviceid")) || !Empty(F(Row, "NonstandardServiceId"))) {
        ApplyServiceRule(Row, Services, Nonstandard, L.BeginDate, L.EndDate, L.Amount);
      } else {
        L.BeginDate = F(Row, BookField::BeginDate);
        L.EndDate = F(Row, BookField::EndDate);
      }
      // False only when the row has both a room placing and a hotel quota; lacking either one sets
      // the flag.
      L.LineCalcFlag = Variant(Empty(F(Row, BookField::RoomPlacingId)) ? true : Empty(F(Row, BookField::HotelQuotaId)));
      break;
    }
    case kTransp:
      L.BeginDateTime = F(Row, BookField::DepartureDateTime);
      L.BeginDate = F(Row, BookField::BeginDate);
      L.EndDate = F(Row, BookField::EndDate);
      L.Amount = Variant(1);
      // Overrides the value ReadSameNames copied, so it has to come after that call. A row that
      // names a tourist keeps its own flag.
      if (F(Row, BookField::TouristId).IsNull() && VarToBoolOrFalse(F(Row, BookField::IsBackTranspOrder))) L.IsRoundTrip = Variant(true);
      break;
    case kTransfer:
      L.BeginDate = F(Row, BookField::BeginDate);
      L.EndDate = F(Row, BookField::EndDate);
      L.Amount = Variant(1);
      L.LineCalcFlag = Variant(Empty(F(Row, BookField::TransferId)));
      break;
    case kService:
      L.BeginDateTime = F(Row, BookField::ArrivalDateTime);
      // The rule supplies the dates and the amount together, from the row and the two service
      // datasets. Customer and supplier penalties are read for this kind alone.
      ApplyServiceRule(Row, Services, Nonstandard, L.BeginDate, L.EndDate, L.Amount);
      ParsePair(Row, "CustomerValue", L.CustomerPenaltySum, L.CustomerPenaltyCurrencyId);
      ParsePair(Row, "SupplierValue", L.SupplierPenaltySum, L.SupplierPenaltyCurrencyId);
      break;
    }
    AddOrderLine(Array, L);
  });
  TvkoOrderCalcParams P{};
  auto H = [&](int I) { return Header.GetElement(I); };
  P[cpId] = Variant::Null();
  P[cpBeginDate] = H(0);
  P[cpEndDate] = H(1);
  P[cpOrderType] = Variant(uint8_t(OrderType));
  P[cpInitialTariffId] = H(2);
  P[cpNominalTariffId] = H(3);
  P[cpSaleTariffId] = H(4);
  P[cpDiscountTariffId] = H(5);
  P[cpCommissionTariffId] = H(6);
  P[cpAgencyCommissionTariffId] = H(7);
  P[cpLineData] = BuildLineStream(Array, nullptr, FindVkcLookup("cdsCurrencyLookup"));
  P[cpLineCostData] = BuildLineCostStream(Array, nullptr, FindVkcLookup("cdsCurrencyLookup"));
  P[cpCustomTariffData] = Variant::Null();
  P[cpLineKeyData] = BuildLineKeyStream(Array);
  P[cpEventSetId] = H(8);
  P[cpCalendarId] = H(9);
  P[cpOrderDateTime] = H(10);
  P[cpCurrencyId] = H(11);
  P[cpExchangeRuleId] = H(12);
  P[cpSlot20] = Variant::Null();
  P[cpReservationDateTime] = H(13);
  // Only accommodation requests carry this mark; for the other kinds the slot keeps its initial
  // value.
  if (Kind == kAbode) P[cpAvoidance] = Variant(true);
  P[cpHasSubagency] = Variant::Null();
  P[cpTouragencyId] = Variant::Null();
  Result = PackOrderCalcParams(P);
  // Must stay after the streams are built, because the deleted rows are still lines of this
  // request.
  if (Kind == kTransp) {
    // The rows of return legs go: the write-back finds only the remaining rows.
    Lines.First();
    // Delete already brings the following row under the cursor, so Next runs only when nothing was
    // deleted; calling both would skip the second of two adjacent linked rows. The test looks at
    // the link alone, not at the order or its type.
    while (!Lines.Eof())
      if (!Empty(F(Lines, "DirectTripLinkId"))) Lines.Delete();
      else Lines.Next();
  }
}

}  // namespace

void BuildAbodeOrderCalcRequest(TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                                TpulCustomClientDataSet& Lines, const Variant& OrderId, Variant& Result) {
  Build(kAbode, Services, NonstandardServices, Lines, OrderId, Result);
}
void BuildTranspOrderCalcRequest(TpulCustomClientDataSet* NonstandardServices, TpulCustomClientDataSet& Lines,
                                 const Variant& OrderId, Variant& Result) {
  // Services may be null here because the transport branch never applies the service rule.
  Build(kTransp, nullptr, NonstandardServices, Lines, OrderId, Result);
}
void BuildTransferOrderCalcRequest(TpulCustomClientDataSet* NonstandardServices, TpulCustomClientDataSet& Lines,
                                   const Variant& OrderId, Variant& Result) {
  Build(kTransfer, nullptr, NonstandardServices, Lines, OrderId, Result);
}
void BuildServiceOrderCalcRequest(TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                                  TpulCustomClientDataSet& Lines, const Variant& OrderId, Variant& Result) {
  Build(kService, Services, NonstandardServices, Lines, OrderId, Result);
}
