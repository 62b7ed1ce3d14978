/*
 * Builds the parameter sets that ask for the price calculation of one order or of a whole book.
 * BuildOrderBookCalcRequests walks the orders and calls BuildAvoidServiceCalcRequest for those it
 * takes; that function places a clone on the order, fills the common parameters and lets the
 * builder of the order's kind add its lines. Each line gets a running number, and AddCalcLineInfo
 * stores under it the ids that belong to the line. The finished lines are then packed into three
 * streams. Number counter and line info are passed from order to order, so the numbers continue
 * through the book.
 */
#include <cmath>

#include "runtime/pulStreams.h"
#include "runtime/pulSysUtils.h"
#include "clientdata/pulFieldText.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcStreamUtils.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderCalcRequests_p.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace vko_calc {

// Starts a line with the next running number. The number is used up as soon as this is called, so
// call it just for a line that will really be added.
TvkoOrderLineRecord NewLine(TContext& C, const std::string& DataSetFieldName) {
  TvkoOrderLineRecord L;
  L.DataSetFieldName = DataSetFieldName;
  L.NumberLine = Variant(C.NumberLine++);
  L.TourId = F(C.Book, BookField::TourId);
  SetLineFlags(L, C.CustomerFlag, false);
  return L;
}

void SetLineFlags(TvkoOrderLineRecord& L, bool CustomerFlag, bool Flag2) {
  // The flags are bits: both set give 10, the customer flag alone 8, the second alone 2. With
  // neither set the value stays an Empty Variant, not zero.
  const int32_t Flags = (CustomerFlag ? 8 : 0) | (Flag2 ? 2 : 0);
  L.LineFlags = Flags ? Variant(Flags) : Variant();
}

// Row is whatever carries the prices: the seat or service row for some kinds, the order itself for
// transfer and custom orders.
void CopyCosts(TvkoOrderLineRecord& L, const TDataSet& Row) {
  L.InitialCost = F(Row, BookField::InitialCost);
  L.InitialCurrencyId = F(Row, BookField::InitialCurrencyId);
  L.NominalCost = F(Row, BookField::NominalCost);
  L.NominalCurrencyId = F(Row, BookField::NominalCurrencyId);
  L.Cost = F(Row, BookField::Cost);
  L.CostCurrencyId = F(Row, BookField::CostCurrencyId);
  L.CommissionSum = F(Row, BookField::CommissionSum);
  L.CommissionCurrencyId = F(Row, BookField::CommissionCurrencyId);
  L.CommissionPercent = F(Row, BookField::CommissionPercent);
}

// Kept apart from CopyCosts because the two may come from different rows: a transfer line takes
// its costs from the order and its penalties from the tourist.
void CopyPenalties(TvkoOrderLineRecord& L, const TDataSet& Row) {
  L.CustomerPenaltySum = F(Row, BookField::CustomerPenaltySum);
  L.CustomerPenaltyCurrencyId = F(Row, BookField::CustomerPenaltyCurrencyId);
  L.SupplierPenaltySum = F(Row, BookField::SupplierPenaltySum);
  L.SupplierPenaltyCurrencyId = F(Row, BookField::SupplierPenaltyCurrencyId);
}

// Gives the requested fields of the record with this id, or Null when there is no lookup, no key
// or no such record. Element reads the result by position and gives Null for anything that is not
// an array, so callers that need one value still ask for two fields, as in "IsIndividual;Id".
Variant LookupRow(TpulCustomClientDataSet* Lookup, const Variant& Key, const char* Fields) {
  if (!Lookup || Empty(Key)) return Variant::Null();
  if (!Lookup->Active()) Lookup->Open();
  Variant Values;
  if (!Lookup->LookupValues(BookField::Id, Key, Fields, 0, Values)) return Variant::Null();
  return Values;
}

Variant TownTimeZone(const TvkoCalcLookups& Lookups, const Variant& TownId) {
  if (!Lookups.Towns || Empty(TownId)) return Variant::Null();
  if (!Lookups.Towns->Active()) Lookups.Towns->Open();
  // The town dataset has to be open before this call, hence the step above.
  return GetTownTimeZoneFrom(*Lookups.Towns, TownId);
}

bool CardNamesSupplier(const TvkoCalcLookups& Lookups, const Variant& CardId) {
  const Variant Row = LookupRow(Lookups.OnceOnlySupplierCards, CardId, "SupplierId;HotelId");
  // Either a supplier or a hotel on the card is enough; an unknown card counts as naming none.
  return VarIsArray(Row) && (!Empty(Row.GetElement(0)) || !Empty(Row.GetElement(1)));
}

// The whole-day part of a date: 45000.75 gives 45000, and an empty date gives 0.
int32_t Days(const Variant& Date) { return Empty(Date) ? 0 : int32_t(std::trunc(Date.AsDateTime().Value)); }

namespace {

Variant Element(const Variant& Row, int32_t Index) { return VarIsArray(Row) ? Row.GetElement(Index) : Variant::Null(); }

// Slots 15 and 16 and the time zone from a reference row (EventSetId, CalendarId, and a town or
// zone in the third value).
void ReferenceSlots(TContext& C, const Variant& Row) {
  // Positions 0 and 1 are fixed, so a field list passed through here must begin with
  // "EventSetId;CalendarId". When the lookup found nothing, both slots become Null.
  C.Params[cpEventSetId] = Element(Row, 0);
  C.Params[cpCalendarId] = Element(Row, 1);
}

// ---- transport ----------------------------------------------------------------------------------------

struct TLeg {
  // One direction of a transport order, copied out of its row so that the outward and the return
  // values can be used side by side while seat cursors move.
  Variant OrderId, DepartureDateTime, DepartureDate, CarrierId, TripId, DeparturePointId, ArrivalPointId,
      TransportClassId, TranspQuotaId, TripTimetableId, Timelimit, TimeZone, IsConfirmed, SupplierInvoiceNumber;
};

TLeg LegOf(TContext& C, const TDataSet& Order) {
  TLeg L;
  L.OrderId = F(Order, BookField::Id);
  L.DepartureDateTime = F(Order, BookField::DepartureDateTime);
  L.DepartureDate = F(Order, BookField::DepartureDate);
  L.CarrierId = F(Order, BookField::CarrierId);
  L.TripId = F(Order, BookField::TripId);
  L.DeparturePointId = F(Order, BookField::DeparturePointId);
  L.ArrivalPointId = F(Order, BookField::ArrivalPointId);
  L.TransportClassId = F(Order, BookField::TransportClassId);
  L.TranspQuotaId = F(Order, BookField::TranspQuotaId);
  L.TripTimetableId = F(Order, BookField::TripTimetableId);
  L.Timelimit = F(Order, BookField::Timelimit);
  L.IsConfirmed = F(Order, BookField::IsConfirmed);
  L.SupplierInvoiceNumber = F(Order, BookField::SupplierInvoiceNumber);
  // The time zone is that of the trip's departure town, the third field of the list; an unknown
  // trip leaves it Null.
  L.TimeZone = TownTimeZone(C.Lookups, Element(LookupRow(C.Lookups.Trips, L.TripId, "EventSetId;CalendarId;DepartureTownId"), 2));
  return L;
}

// Copies what the seat and service lines of a leg have in common. Confirmation is left out because
// a seat takes it from the order and a service has its own.
void PutLeg(TvkoOrderLineRecord& R, const TLeg& L) {
  R.BeginDateTime = L.DepartureDateTime;
  R.BeginDate = L.DepartureDate;
  // A leg covers a single day, so its end is the departure date too.
  R.EndDate = L.DepartureDate;
  R.CarrierId = L.CarrierId;
  R.TripId = L.TripId;
  R.DeparturePointId = L.DeparturePointId;
  R.ArrivalPointId = L.ArrivalPointId;
  R.TransportClassId = L.TransportClassId;
  R.TranspQuotaId = L.TranspQuotaId;
  R.TripTimetableId = L.TripTimetableId;
  R.Timelimit = L.Timelimit;
  R.TimeZone = L.TimeZone;
}

void BuildTranspLines(TContext& C) {
  TpulCustomClientDataSet& O = C.Order;
  C.Params[cpBeginDate] = F(O, BookField::DepartureDate);
  const Variant Trip = LookupRow(C.Lookups.Trips, F(O, BookField::TripId), "EventSetId;CalendarId;DepartureTownId");
  ReferenceSlots(C, Trip);
  const TLeg Out = LegOf(C, O);
  const Variant BackId = F(O, BookField::BackTranspOrderId);
  std::unique_ptr<TvkoClone> Back;
  TLeg Return;
  Variant ReturnTripId = Variant::Null(), ReturnDate = Variant::Null();
  // For a one-way order the period ends on the day it begins.
  if (BackId.IsNull() || BackId.IsEmpty()) {
    C.Params[cpEndDate] = C.Params[cpBeginDate];
  } else {
    // The return order through a second clone of the dataset, filtered on it.
    Back = std::make_unique<TvkoClone>(O);
    (*Back)->SetFilter("Id = " + std::to_string(VarToIntOrZero(BackId)));
    (*Back)->SetFiltered(true);
    (*Back)->First();
    // On success the period runs to the return departure, and the return trip and date are kept
    // for the info of the lines of both legs.
    if (!(*Back)->IsEmpty()) {
      Return = LegOf(C, **Back);
      C.Params[cpEndDate] = Return.DepartureDate;
      ReturnTripId = Return.TripId;
      ReturnDate = Return.DepartureDate;
    } else {
      // A return order that is not found turns this into a one-way calculation: with Back empty,
      // no return seats or services are looked for below.
      Back.reset();
      C.Params[cpEndDate] = C.Params[cpBeginDate];
    }
  }
  const bool ByDeparturePrice = VarToBoolOrFalse(F(O, BookField::TQCalcRoundTripByDeparturePrice));
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(O);
  // The services are nested in the seats, so this dataset shows those of the seat the cursor
  // stands on. The service loops must therefore run inside the seat loop.
  TpulCustomClientDataSet* Services = GetNestedDataSet(*Seats, dfnTranspOrderService);
  TpulCustomClientDataSet* ReturnSeats = Back ? GetTranspOrderSeatDataSet(**Back) : nullptr;
  TpulCustomClientDataSet* ReturnServices = ReturnSeats ? GetNestedDataSet(*ReturnSeats, dfnTranspOrderService) : nullptr;
  auto Info = [&](TvkoOrderLineRecord& R, const Variant& TouristId, const TLeg& Leg) {
    // The return trip and date are the same for lines of both legs, while invoice number and order
    // id come from the line's own leg.
    AddCalcLineInfo(C.LineInfo, R.NumberLine, {TouristId, ReturnTripId, ReturnDate, Leg.SupplierInvoiceNumber, Leg.OrderId});
    AddOrderLine(C.Lines, R);
  };
  auto ServiceLine = [&](TpulCustomClientDataSet& Svc, const TLeg& Leg, const Variant& RoundTrip, TDataSet& Seat) {
    TvkoOrderLineRecord R = NewLine(C, dfnTranspOrderService);
    PutLeg(R, Leg);
    R.LineId = F(Svc, BookField::Id);
    R.Amount = F(Svc, BookField::OrderAmount);
    R.IsConfirmed = F(Svc, BookField::IsConfirmed);
    R.ServiceId = F(Svc, BookField::ServiceId);
    R.ServiceTypeId = F(Svc, BookField::ServiceTypeId);
    CopyCosts(R, Svc);
    R.IsAvoided = F(Svc, BookField::IsAvoided);
    CopyPenalties(R, Svc);
    R.IsRoundTrip = RoundTrip;
    // Refundability and tourist type belong to the seat, so a service takes them from the seat it
    // hangs on.
    R.Refundable = F(Seat, BookField::Refundable);
    R.TouristTypeId = F(Seat, BookField::TouristTypeId);
    Info(R, F(Seat, BookField::TouristId), Leg);
  };
  ForEachCloneRow(*Seats, [&] {
    TvkoOrderLineRecord Seat = NewLine(C, dfnTranspOrderSeat);
    PutLeg(Seat, Out);
    Seat.LineId = F(*Seats, BookField::Id);
    Seat.IsConfirmed = Out.IsConfirmed;
    Seat.IsRoundTrip = F(*Seats, BookField::IsRoundTripTicket);
    Seat.Refundable = F(*Seats, BookField::Refundable);
    Seat.TouristTypeId = F(*Seats, BookField::TouristTypeId);
    CopyCosts(Seat, *Seats);
    Seat.IsAvoided = F(*Seats, BookField::IsAvoided);
    CopyPenalties(Seat, *Seats);
    // Kept for the return line, which refers to the outward seat by its line number.
    const Variant SeatNumber = Seat.NumberLine;
    Info(Seat, F(*Seats, BookField::TouristId), Out);
    // Locate also moves ReturnSeats to the same tourist's seat. The return line and the return
    // services below read from that position, so this must come before them. A seat without a
    // tourist is not matched at all.
    const bool HasReturnSeat = ReturnSeats && !Empty(F(*Seats, BookField::TouristId)) &&
                               ReturnSeats->Locate(BookField::TouristId, F(*Seats, BookField::TouristId), 0);
    // When the round trip is priced by departure, the return seat gets no line of its own, but its
    // services are still sent further down.
    if (HasReturnSeat && !ByDeparturePrice) {
      TvkoOrderLineRecord R = NewLine(C, dfnTranspOrderSeat);
      PutLeg(R, Return);
      R.LineId = F(*ReturnSeats, BookField::Id);
      R.IsConfirmed = Return.IsConfirmed;
      // Links the pair: if the outward seat has number 0, its return line has number 1 and refers
      // to 0, and the services follow from 2.
      R.DirectTripLinkId = SeatNumber;
      R.IsRoundTrip = F(*Seats, BookField::IsRoundTripTicket);
      R.Refundable = F(*ReturnSeats, BookField::Refundable);
      R.TouristTypeId = F(*ReturnSeats, BookField::TouristTypeId);
      CopyCosts(R, *ReturnSeats);
      R.IsAvoided = F(*ReturnSeats, BookField::IsAvoided);
      Info(R, F(*ReturnSeats, BookField::TouristId), Return);
    }
    ForEachCloneRow(*Services, [&] { ServiceLine(*Services, Out, F(*Seats, BookField::IsRoundTripTicket), *Seats); });
    // Return services are marked as round trip regardless of the seat's ticket flag. A found
    // return seat implies that ReturnServices is set.
    if (HasReturnSeat) ForEachCloneRow(*ReturnServices, [&] { ServiceLine(*ReturnServices, Return, Variant(true), *ReturnSeats); });
  });
}

// ---- transfer -----------------------------------------------------------------------------------------

void BuildTransferLines(TContext& C) {
  TpulCustomClientDataSet& O = C.Order;
  const Variant Departure = F(O, BookField::DepartureDateTime);
  C.Params[cpBeginDate] = Departure;
  C.Params[cpEndDate] = Departure;
  const Variant TransferId = F(O, BookField::TransferId), OnceOnly = F(O, BookField::OnceOnlySupplierId);
  Variant TimeZone;
  bool Individual = false;
  // Without a once-only supplier card the calendar comes from the transfer and the time zone from
  // the departure point; with a card both come from the card, the zone through its town.
  if (Empty(OnceOnly)) {
    const Variant Row = LookupRow(C.Lookups.Transfers, TransferId, "EventSetId;CalendarId;Individual");
    ReferenceSlots(C, Row);
    Individual = VarToBoolOrFalse(Element(Row, 2));
    TimeZone = TownTimeZone(C.Lookups, F(O, BookField::DeparturePointId));
  } else {
    const Variant Row = LookupRow(C.Lookups.OnceOnlySupplierCards, OnceOnly, "EventSetId;CalendarId;TownId");
    ReferenceSlots(C, Row);
    TimeZone = TownTimeZone(C.Lookups, Element(Row, 2));
    // The card has no Individual value, so it is read from the transfer when one is given.
    if (!Empty(TransferId)) Individual = VarToBoolOrFalse(Element(LookupRow(C.Lookups.Transfers, TransferId, "Individual;Id"), 0));
  }
  const bool NamesSupplier = Empty(OnceOnly) ? !Empty(F(O, BookField::SupplierId)) : CardNamesSupplier(C.Lookups, OnceOnly);
  // Set for an order with neither a transfer nor a supplier, whether the supplier would be named
  // by the order or by the card.
  const bool Flag2 = Empty(TransferId) && !NamesSupplier;
  // Tourists are listed separately for a known transfer that is not individual; otherwise the
  // order is calculated as one unit.
  const bool PerTourist = !Empty(TransferId) && !Individual;
  TpulCustomClientDataSet* Tourists = GetTransferOrderTouristDataSet(O);
  bool OrderLineDone = false;
  ForEachCloneRow(*Tourists, [&] {
    const bool Avoided = VarToBoolOrFalse(F(*Tourists, BookField::IsAvoided));
    // An annulled tourist matters to the calculation just for the penalty, so without a customer
    // penalty there is no line.
    if (Avoided && F(*Tourists, BookField::CustomerPenaltySum).IsNull()) return;
    if (!PerTourist && !Avoided) {
      // The first tourist not annulled stands for the whole order and later ones are passed over.
      // With three tourists, one of them annulled with a penalty, an individual transfer gives two
      // lines: one for the order and one for the penalty.
      if (OrderLineDone) return;
      OrderLineDone = true;
    }
    TvkoOrderLineRecord R = NewLine(C, dfnTransferOrderTourist);
    SetLineFlags(R, C.CustomerFlag, Flag2);
    // A line for the order as a unit carries no tourist id or type, since the tourist row it was
    // made from is merely the first one met.
    if (PerTourist) {
      R.LineId = F(*Tourists, BookField::Id);
      R.TouristTypeId = F(*Tourists, BookField::TouristTypeId);
    }
    CopyCosts(R, O);
    R.IsConfirmed = F(*Tourists, BookField::IsConfirmed);
    R.IsAvoided = F(*Tourists, BookField::IsAvoided);
    CopyPenalties(R, *Tourists);
    R.GroupLineId = F(O, BookField::Id);
    R.BeginDate = Departure;
    R.EndDate = Departure;
    R.Amount = Variant(1);
    R.TransferId = TransferId;
    R.DepartureTransferZoneId = F(O, BookField::DepartureTransferZoneId);
    R.ArrivalTransferZoneId = F(O, BookField::ArrivalTransferZoneId);
    R.DeparturePointId = F(O, BookField::DeparturePointId);
    R.ArrivalPointId = F(O, BookField::ArrivalPointId);
    R.LineCalcFlag = Variant(Empty(TransferId));
    R.TimeZone = TimeZone;
    // Positions in this list have fixed meanings, so a line without a tourist puts Null in the two
    // tourist places and does not shorten the list.
    AddCalcLineInfo(C.LineInfo, R.NumberLine,
                    {F(O, BookField::Id), PerTourist ? F(*Tourists, BookField::Id) : Variant::Null(),
                     PerTourist ? F(*Tourists, BookField::TouristId) : Variant::Null(), F(O, BookField::DeparturePortId), F(O, BookField::ArrivalPortId),
                     F(O, BookField::DepartureHotelId), F(O, BookField::ArrivalHotelId), F(O, "DepartHotelNameId"), F(O, "ArrivalHotelNameId"),
                     GetFieldMLValue(O.FindField(BookField::DepartHotelName_multilanguage), VkcCurrentLanguage()),
                     GetFieldMLValue(O.FindField(BookField::ArrivalHotelName_multilanguage), VkcCurrentLanguage()),
                     F(O, BookField::SupplierInvoiceNumber)});
    AddOrderLine(C.Lines, R);
  });
}

// ---- service --------------------------------------------------------------------------------------------

void BuildServiceLines(TContext& C) {
  TpulCustomClientDataSet& O = C.Order;
  TpulCustomClientDataSet* Services = GetServiceOrderServiceDataSet(O);
  TpulCustomClientDataSet* Tourists = GetServiceOrderTouristDataSet(O);
  TpulCustomClientDataSet* Voided = GetNestedDataSet(*Tourists, dfnServiceOrderVoidedService);
  // Checks that the book has the nested field before asking for its dataset; Nonstandard stays
  // null otherwise, and LookupRow then answers Null.
  TpulCustomClientDataSet* Nonstandard = C.Book.FindField(dfnNonstandardService) ? GetNonstandardServiceDataSet(C.Book) : nullptr;
  // An order without service rows takes its period from the book instead of from itself.
  const bool NoServices = !Services->Active() || Services->IsEmpty();
  const Variant Begin = NoServices ? F(C.Book, BookField::BeginDate) : F(O, BookField::BeginDate);
  C.Params[cpBeginDate] = Begin;
  C.Params[cpEndDate] = NoServices ? F(C.Book, BookField::EndDate) : F(O, BookField::EndDate);
  const Variant OnceOnly = F(O, BookField::OnceOnlySupplierId);
  Variant TimeZone;
  if (Empty(OnceOnly)) {
    const Variant Row = LookupRow(C.Lookups.ServiceSets, F(O, BookField::ServiceSetId), "EventSetId;CalendarId;TimeZone");
    ReferenceSlots(C, Row);
    // A service set holds the time zone directly, while a card names a town whose zone has to be
    // looked up.
    TimeZone = Element(Row, 2);
  } else {
    const Variant Row = LookupRow(C.Lookups.OnceOnlySupplierCards, OnceOnly, "EventSetId;CalendarId;TownId");
    ReferenceSlots(C, Row);
    TimeZone = TownTimeZone(C.Lookups, Element(Row, 2));
  }
  const bool HasOnceOnly = !Empty(OnceOnly);
  // For services in force the flag concerns orders on a once-only card that names neither supplier
  // nor hotel.
  const bool ServiceFlag2 = HasOnceOnly && !CardNamesSupplier(C.Lookups, OnceOnly);
  const bool NamesSupplier = HasOnceOnly ? CardNamesSupplier(C.Lookups, OnceOnly) : !Empty(F(O, BookField::SupplierId));
  // For voided services the flag needs a contract in GiveByContractId and no named supplier, so it
  // can differ from the one above within the same order.
  const bool VoidedFlag2 = !Empty(F(O, BookField::GiveByContractId)) && !NamesSupplier;
  auto Common = [&](TvkoOrderLineRecord& R, TDataSet& Row) {
    R.ServiceSetId = F(O, BookField::ServiceSetId);
    R.ServiceId = F(Row, BookField::ServiceId);
    R.NonStandardServiceId = F(Row, BookField::NonStandardServiceId);
    R.ServiceTypeId = F(Row, BookField::ServiceTypeId);
    R.TimeZone = TimeZone;
    Variant B, E, A;
    // Dates and amount come from the service rule, not straight from the row, since some methods
    // turn the quantity into a period.
    ApplyServiceRule(Row, C.Lookups.Services, Nonstandard, B, E, A);
    R.BeginDate = B;
    R.EndDate = E;
    R.Amount = A;
  };
  ForEachCloneRow(*Services, [&] {
    // A standard service is looked up in the shared lookup, a row without a ServiceId in the
    // book's own nonstandard services.
    bool Individual = false;
    if (!Empty(F(*Services, BookField::ServiceId)))
      Individual = VarToBoolOrFalse(Element(LookupRow(C.Lookups.Services, F(*Services, BookField::ServiceId), "IsIndividual;Id"), 0));
    else
      Individual = VarToBoolOrFalse(Element(LookupRow(Nonstandard, F(*Services, BookField::NonStandardServiceId), "IsIndividual;Id"), 0));
    auto Line = [&](bool PerTourist) {
      TvkoOrderLineRecord R = NewLine(C, dfnServiceOrderService);
      SetLineFlags(R, C.CustomerFlag, ServiceFlag2);
      Common(R, *Services);
      R.BeginDateTime = Begin;
      R.LineSubId = F(*Services, BookField::Id);
      // A tourist's line puts the tourist in LineId and the service in GroupLineId; LineSubId
      // holds the service either way. The line for the whole service takes its confirmation from
      // the order.
      if (PerTourist) {
        R.LineId = F(*Tourists, BookField::Id);
        R.GroupLineId = F(*Services, BookField::Id);
        R.IsConfirmed = F(*Tourists, BookField::IsConfirmed);
        R.TouristTypeId = F(*Tourists, BookField::TouristTypeId);
      } else {
        R.IsConfirmed = F(O, BookField::IsConfirmed);
      }
      CopyCosts(R, *Services);
      R.LineCalcFlag = Variant(HasOnceOnly);
      // A fixed false fits here because annulled tourists are filtered out before a line is made
      // for them.
      R.IsAvoided = Variant(false);
      AddCalcLineInfo(C.LineInfo, R.NumberLine,
                      {F(*Services, BookField::Id), PerTourist ? F(*Tourists, BookField::Id) : Variant::Null(),
                       PerTourist ? F(*Tourists, BookField::TouristId) : Variant::Null(), F(O, BookField::SupplierInvoiceNumber)});
      AddOrderLine(C.Lines, R);
    };
    // An individual service is counted per tourist. With three tourists, one annulled, an
    // individual service gives two lines and any other service gives one.
    if (Individual)
      ForEachCloneRow(*Tourists, [&] {
        if (!VarToBoolOrFalse(F(*Tourists, BookField::IsAvoided))) Line(true);
      });
    else
      Line(false);
  });
  // The voided services are nested in the tourists, so the outer loop moves the tourist and the
  // inner one sees just that tourist's rows.
  ForEachCloneRow(*Tourists, [&] {
    ForEachCloneRow(*Voided, [&] {
      TvkoOrderLineRecord R = NewLine(C, dfnServiceOrderVoidedService);
      SetLineFlags(R, C.CustomerFlag, VoidedFlag2);
      Common(R, *Voided);
      R.LineId = F(*Tourists, BookField::Id);
      R.LineSubId = F(*Voided, BookField::Id);
      R.TouristTypeId = F(*Tourists, BookField::TouristTypeId);
      R.IsAvoided = Variant(true);
      // A voided service brings its penalties but no costs, unlike the lines above.
      CopyPenalties(R, *Voided);
      AddCalcLineInfo(C.LineInfo, R.NumberLine, {F(*Voided, BookField::Id), F(*Tourists, BookField::Id), F(*Tourists, BookField::TouristId), Variant::Null()});
      AddOrderLine(C.Lines, R);
    });
  });
}

// ---- custom -----------------------------------------------------------------------------------------------

void BuildCustomLines(TContext& C) {
  TpulCustomClientDataSet& O = C.Order;
  const int32_t First = Days(F(O, BookField::BeginDate));
  C.Params[cpBeginDate] = Variant(First);
  // The last day is counted in: starting at 45000 with an amount of 3, the period ends at 45002.
  C.Params[cpEndDate] = Variant(First + VarToIntOrZero(F(O, BookField::OrderAmount)) - 1);
  TpulCustomClientDataSet* Tourists = GetCustomOrderTouristDataSet(O);
  TpulCustomClientDataSet* Tariffs = GetCustomOrderTariffDataSet(O);
  // Tariffs may belong to a tourist through OrderTouristRef or to the order as a whole when it is
  // null; these two answers decide below which lines are made.
  const bool HasRef = RowExists(*Tariffs, "OrderTouristRef is not null");
  const bool HasNull = RowExists(*Tariffs, "OrderTouristRef is null");
  auto Line = [&](bool Tourist) {
    // The order's own line has an empty dataset name, which tells it from a tourist's line.
    TvkoOrderLineRecord R = NewLine(C, Tourist ? dfnCustomOrderTourist : "");
    R.LineId = Tourist ? F(*Tourists, BookField::Id) : F(O, BookField::Id);
    R.LineSubId = R.LineId;
    R.KeyText = Tourist ? F(*Tourists, BookField::OrderTouristRef) : Variant();
    R.GroupLineId = F(O, BookField::Id);
    R.BeginDate = Variant(Days(F(O, BookField::BeginDate)));
    R.EndDate = Variant(Days(F(O, BookField::EndDate)));
    R.Amount = F(O, BookField::OrderAmount);
    R.UnitCount = Variant(1);
    R.IsConfirmed = F(O, BookField::IsConfirmed);
    R.IsAvoided = F(O, BookField::IsAvoided);
    R.LineCalcFlag = Variant(false);
    CopyCosts(R, O);
    CopyPenalties(R, O);
    // Both forms have eight places with the same meaning; the order's line repeats the order id in
    // the second and leaves the two tourist places Null.
    if (Tourist)
      AddCalcLineInfo(C.LineInfo, R.NumberLine,
                      {F(O, BookField::Id), F(*Tourists, BookField::Id), F(*Tourists, BookField::TouristId), F(*Tourists, BookField::OrderTouristRef),
                       F(O, BookField::OrderClsid), F(O, BookField::ServiceTypeId), F(O, BookField::OrderData), F(O, BookField::SupplierInvoiceNumber)});
    else
      AddCalcLineInfo(C.LineInfo, R.NumberLine,
                      {F(O, BookField::Id), F(O, BookField::Id), Variant::Null(), Variant::Null(), F(O, BookField::OrderClsid), F(O, BookField::ServiceTypeId),
                       F(O, BookField::OrderData), F(O, BookField::SupplierInvoiceNumber)});
    AddOrderLine(C.Lines, R);
  };
  // With tariffs of both sorts there are tourist lines and an order line; with tourist tariffs
  // alone, tourist lines; with common tariffs alone, the order line.
  if (HasRef || !HasNull)
    ForEachCloneRow(*Tourists, [&] {
      // A tourist without a matching tariff gets no line.
      if (RowExists(*Tariffs, "OrderTouristRef = ?", {F(*Tourists, BookField::OrderTouristRef)})) Line(true);
    });
  // This also holds for an order without tariffs: the loop above finds none for any tourist, and
  // the order line is still sent.
  if (!(HasRef && !HasNull)) Line(false);
  // The tariff stream.
  TpulMemoryStream S;
  // The tariffs have no currency of their own here: the order's supplier currency is written with
  // each.
  const int32_t Currency = VarToIntOrZero(F(O, BookField::SupplierCurrencyId));
  ForEachCloneRow(*Tariffs, [&] {
    const Variant Initial = F(*Tariffs, BookField::InitialCost), Nominal = F(*Tariffs, BookField::NominalCost);
    // The reader must take the fields in this same order: day number, null mask, two amounts,
    // currency, tourist reference. The stream has no row count in front.
    StreamWriteInteger(S, Days(F(*Tariffs, BookField::Date)));
    // Bit 1 marks a null initial cost and bit 2 a null nominal cost, so 3 means both are null.
    // Without the mask a missing amount could not be told from a zero one.
    StreamWriteByte(S, uint8_t((Initial.IsNull() ? 1 : 0) | (Nominal.IsNull() ? 2 : 0)));
    StreamWriteInt64(S, VarToCurrOrZero(Initial).Value);
    StreamWriteInt64(S, VarToCurrOrZero(Nominal).Value);
    StreamWriteInteger(S, Currency);
    StreamWriteWideString(S, VarToWideStr(F(*Tariffs, BookField::OrderTouristRef)));
  });
  // Replaces the Null that the caller put in this slot before choosing the builder.
  C.Params[cpCustomTariffData] = StreamToVarByteArray(S, 0);
}

}  // namespace
}  // namespace vko_calc

using namespace vko_calc;

// Works out the period and the amount that a service row is calculated with. The method number
// decides whether the quantity stays an amount or becomes a length in days.
void ApplyServiceRule(TDataSet& Row, TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                      Variant& BeginDate, Variant& EndDate, Variant& Amount) {
  int32_t Method = 0;
  // A method set on the row itself has priority; the lookups are asked when the row lacks the
  // field or has it null.
  if (TField* Own = Row.FindField(BookField::ServiceMethod); Own && !Own->IsNull()) {
    Method = Own->AsInteger();
  } else if (!Empty(F(Row, BookField::ServiceId))) {
    Method = VarToIntOrZero(Element(LookupRow(Services, F(Row, BookField::ServiceId), "ServiceMethod;Id"), 0));
  } else {
    Method = VarToIntOrZero(Element(LookupRow(NonstandardServices, F(Row, "NonstandardServiceId"), "ServiceMethod;Id"), 0));
  }
  const Variant Begin = F(Row, BookField::BeginDate);
  // The time of day is dropped, so that adding days below lands on whole dates.
  BeginDate = Empty(Begin) ? Variant::Null() : Variant(TDateTime(std::trunc(Begin.AsDateTime().Value)));
  const Variant Quantity = F(Row, BookField::OrderAmount);
  // A row without a quantity counts as one.
  int32_t Count = Empty(Quantity) ? 1 : Quantity.AsInteger();
  const Variant End = F(Row, BookField::EndDate);
  // For these methods the quantity is a number of days: starting at 45000 with a quantity of 3,
  // the end is 45002 and the amount becomes 1. The row's own end date is not used.
  if (Method == 2 || Method == 3) {
    EndDate = Empty(BeginDate) ? Variant::Null() : Variant(TDateTime(BeginDate.AsDateTime() + Count - 1));
    Count = 1;
  } else if (Method >= 4 && Method <= 6) {
    // The row's end date is kept without its time of day, and the quantity stays the amount.
    EndDate = Empty(End) ? Variant::Null() : Variant(TDateTime(std::trunc(End.AsDateTime().Value)));
  } else {
    // The end date passes through as it is, including a time of day or an empty value.
    EndDate = End;
  }
  Amount = Variant(Count);
}

bool LocateCalcOrder(TpulCustomClientDataSet& Orders, const Variant& OrderId) { return EnsureOnKey(Orders, OrderId); }

// Builds the request for one order. It adds to NumberLine and LineInfo and does not start them
// afresh, so the caller sets them up once for a series of orders.
Variant BuildAvoidServiceCalcRequest(const TvkoCalcLookups& Lookups, int32_t ServiceTypeId, const Variant& OrderId,
                                     TpulCustomClientDataSet& Orders, const Variant& CurrencyId,
                                     const Variant& ExchangeRuleId, const Variant& Slot20, const Variant& TouragencyId,
                                     TvkoAvoidServiceList* AvoidServices, int32_t& NumberLine, Variant& LineInfo) {
  // An order kind outside these five has no builder, so the answer is Null and neither the numbers
  // nor the line info are touched.
  if (ServiceTypeId != stAbode && ServiceTypeId != stTransp && ServiceTypeId != stTransfer && ServiceTypeId != stService &&
      ServiceTypeId != stCustom)
    return Variant::Null();
  const int32_t OrderType = ServiceTypeToOrderType(ServiceTypeId);
  // Working on a clone leaves the caller's cursor in Orders where it was.
  TvkoClone Clone(Orders);
  if (!Clone->Locate(BookField::Id, OrderId, 0))
    throw Exception("Внутренняя ошибка. Не найден заказ для расчета стоимости. Обратитесь к разработчику.");
  // The book is reached from the clone, so the builders read the book row that belongs to this
  // order.
  TDataSet& Book = *GetOrderBookDataSetOfClone(*Clone);
  TvkoOrderCalcParams P{};
  TvkoOrderLineArray Lines;
  TContext C{Lookups, Book, *Clone, P, Lines, NumberLine, LineInfo};
  const uint8_t Kind = GetOrderBookCustomerKind(Book);
  // Customer kinds 3 and 4 set the bit that NewLine puts into the flags of its lines.
  C.CustomerFlag = Kind == 3 || Kind == 4;
  P[cpOrderType] = Variant(uint8_t(OrderType));
  FillOrderCalcParams(Book, *Clone, P);
  // These slots are assigned after FillOrderCalcParams, so the caller's currency, rule and agency
  // stand over anything it may have put there.
  P[cpCurrencyId] = CurrencyId;
  P[cpExchangeRuleId] = ExchangeRuleId;
  P[cpSlot20] = Slot20;
  P[cpTouragencyId] = TouragencyId;
  // Cleared for all kinds; the custom builder alone fills it, which is why this stands before the
  // switch.
  P[cpCustomTariffData] = Variant::Null();
  switch (OrderType) {
  case otAbode: BuildAbodeOrderLines(C); break;
  case otTransp: BuildTranspLines(C); break;
  case otTransfer: BuildTransferLines(C); break;
  case otService: BuildServiceLines(C); break;
  default: BuildCustomLines(C); break;
  }
  // The streams are made from the same list of lines, so they must wait until the builder has
  // finished.
  P[cpLineData] = BuildLineStream(Lines, AvoidServices, Lookups.Currencies);
  P[cpLineCostData] = BuildLineCostStream(Lines, AvoidServices, Lookups.Currencies);
  P[cpLineKeyData] = BuildLineKeyStream(Lines);
  return PackOrderCalcParams(P);
}

// Builds the requests for the orders of a book and returns them as an array.
Variant BuildOrderBookCalcRequests(const TvkoCalcLookups& Lookups, TDataSet& Book, const Variant& CurrencyId,
                                   const Variant& ExchangeRuleId, const Variant& Slot20, const Variant& TouragencyId,
                                   TvkoAvoidServiceList* AvoidServices, Variant& LineInfo) {
  TpulCustomClientDataSet* AllOrders = GetAllOrderDataSet(Book);
  if (!AllOrders->Active()) return Variant::Null();
  TvkoClone Summary(*AllOrders);
  // Sorting the clone by order number fixes the sequence of the requests and so the running line
  // numbers.
  Summary->SetIndexFieldNames("OrderNumber");
  Variant Result;  // an element for every order taken, none for the others
  int32_t NumberLine = 0;
  for (Summary->First(); !Summary->Eof(); Summary->Next()) {
    const int32_t ServiceType = VarToIntOrZero(Summary->FieldByName(BookField::ServiceTypeId)->Value());
    // A transport order without a tour point gets no request and uses no line numbers.
    if (ServiceType == stTransp && Summary->FieldByName(BookField::TourPointId)->IsNull()) continue;
    // The same kinds as in BuildAvoidServiceCalcRequest, so its Null for a foreign kind does not
    // end up in the array.
    if (ServiceType != stAbode && ServiceType != stTransp && ServiceType != stTransfer && ServiceType != stService &&
        ServiceType != stCustom)
      continue;
    TpulCustomClientDataSet* Orders = GetOrderDataSetByType(Book, ServiceTypeToOrderType(ServiceType));
    const Variant OrderId = Summary->FieldByName(BookField::OrderId)->Value();
    // Without a list each remaining order is taken; with one, an order needs a matching entry in
    // it.
    if (AvoidServices) {
      // The name comes from the dataset field that owns the orders when there is one, otherwise
      // from the name stored on the dataset.
      const std::string Name = Orders->DataSetField() ? Orders->DataSetField()->FieldName() : Orders->DataSetFieldName();
      bool Taken = false;
      for (const auto& R : *AvoidServices)
        if ((R.DataSetFieldName == Name && VarSameValues(R.LineKey, OrderId)) || R.DataSetFieldName.rfind(Name, 0) == 0)
          Taken = true;
      if (!Taken) continue;
    }
    VarArrayAppend(Result, BuildAvoidServiceCalcRequest(Lookups, ServiceType, OrderId, *Orders, CurrencyId, ExchangeRuleId,
                                                        Slot20, TouragencyId, AvoidServices, NumberLine, LineInfo));
  }
  // When no order was taken the Variant is still Empty; callers get Null then, the same as for a
  // closed order list.
  return Result.IsEmpty() ? Variant::Null() : Result;
}
