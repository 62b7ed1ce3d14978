// The gather and write-back steps of transport seats, transfer tourists and service orders.
#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/verify/vkoFrameSteps_p.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::Empty;
using vko_fields::IsTrue;
using vko_fields::Set;
// A closed or empty Lines is reported as no match, not an error, so callers treat it like a
// missing line. Values must follow the order of the semicolon-separated names in Fields. On
// success Lines stands on the match, and callers then read the penalties straight from the cursor.
bool Locate(TDataSet& Lines, const char* Fields, std::initializer_list<Variant> Values) {
  return Lines.Active() && !Lines.IsEmpty() && Lines.Locate(Fields, VarArrayOf(std::vector<Variant>(Values)), 0);
}
using vko_frame_steps::ApplyIfEditing;
using vko_frame_steps::EditFrame;
// A frame's cursor moves only with its row posted (a frame refuses to drop an edit by a move).
bool Settle(std::initializer_list<TpulCustomDataFrame*> Frames) {
  // Frames are posted in the order given and the first refusal stops the walk, leaving the frames
  // after it untouched. Callers therefore list them in the order in which they need them posted.
  for (TpulCustomDataFrame* F : Frames)
    if (!ApplyIfEditing(F)) return false;
  return true;
}

// ---- transport and transfer ----

void FillTripLineHeader(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& P) {
  // The runtime type of P decides which groups of fields are written, so one routine serves both
  // seat lines and service lines. OrderType is copied from P, and the write-back finds these lines
  // by OrderType 102, so P must carry that value for a penalty to be picked up.
  Set(Lines, "OrderType", P.OrderType);
  Set(Lines, "EventSetId", P.EventSetId);
  Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(102), P.DocNumber, P.OrderNumber)));
  if (dynamic_cast<TvkoTripOrderSeatAvoidParam*>(&P)) {
    Set(Lines, "OrderDateTime", P.OrderDateTime);
    Set(Lines, "OrderBeginDate", P.PeriodBegin);
    Set(Lines, "DepartureDateTime", P.PeriodBegin);
    Set(Lines, "BeginDate", P.PeriodBegin);
    Set(Lines, "TimeZone", P.TimeZone);
    Set(Lines, "EndDate", P.PeriodEnd);
    Set(Lines, "OrderId", Variant(P.Id));
    // The table pairs each field name with the address of a member of P, so a new field needs one
    // entry here and no further assignment. The values are read through the pointer inside the
    // loop.
    for (auto [Name, Value] : {std::pair{BookField::TranspQuotaId, &P.TranspQuotaId}, {BookField::TripTimetableId, &P.TripTimetableId},
                               {BookField::CarrierId, &P.CarrierId}, {BookField::TripId, &P.TripId}, {BookField::BackTripId, &P.BackTripId},
                               {"TransportClassId", &P.TransportClassId}, {"BackDepartureDate", &P.BackDepartureDate},
                               {BookField::DeparturePointId, &P.DeparturePointId}, {BookField::DeparturePortId, &P.DeparturePortId},
                               {BookField::ArrivalPointId, &P.ArrivalPointId}, {BookField::ArrivalPortId, &P.ArrivalPortId},
                               {BookField::InitialTariffId, &P.InitialTariffId}, {BookField::NominalTariffId, &P.NominalTariffId},
                               {BookField::SaleTariffId, &P.SaleTariffId}})
      Set(Lines, Name, *Value);
    Set(Lines, "IsBackTranspOrder", Variant(P.IsBackTranspOrder));
    Set(Lines, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
    Set(Lines, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
  }
  // Tested separately from the block above, so the tourist and seat fields depend only on this
  // type. TranspOrderSeatId ties a service line to its seat.
  if (dynamic_cast<TvkoTripOrderSeatServiceAvoidParam*>(&P)) {
    Set(Lines, "TouristId", P.TouristId);
    Set(Lines, "TouristTypeId", P.TouristTypeId);
    Set(Lines, "IsRoundTrip", P.IsRoundTripTicket);
    Set(Lines, "TranspOrderSeatId", P.SeatId);
  }
  // Costs come from the gathered row itself, not from P, so a seat and each of its services carry
  // their own amounts.
  for (const char* Cost : {"InitialCostValue", "NominalCostValue", "CostValue", "CommissionValue"}) Set(Lines, Cost, F(Source, Cost));
  FillAvoidLineCommon(Source, Lines, P);
}

}  // namespace

// Skipped rows also return true: nothing to gather is not a failure. That covers a closed or empty
// set, a service already annulled, and one stored as unconfirmed.
bool GatherSeatServiceLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (!Source.Active() || Source.IsEmpty() || IsTrue(F(Source, BookField::IsAvoided))) return true;
  // A service stored unconfirmed costs nothing to annul.
  TField* Confirmed = Source.FindField(BookField::IsConfirmed);
  // The test uses the value from before the pending edit. Stored false and now ticked gives no
  // line; stored true and now unticked still gives one, although the line then shows the current,
  // unticked value. With no old value or no such field, the line is gathered.
  const Variant Stored = Confirmed ? Confirmed->OldValue() : Variant::Null();
  if (!Empty(Stored) && !VarToBoolOrFalse(Stored)) return true;
  Lines.Append();
  Set(Lines, "IsConfirmed", F(Source, BookField::IsConfirmed));
  FillTripLineHeader(Source, Lines, P);
  Set(Lines, "OrderAmount", F(Source, BookField::OrderAmount));
  Set(Lines, "ServiceId", F(Source, BookField::ServiceId));
  Set(Lines, "IsNecessary", F(Source, BookField::IsNecessary));
  // Filling the service Id is what tells this line from the seat's own line, which carries the
  // same TranspOrderSeatId but leaves this field unset. PostSeatAvoidance relies on that
  // difference.
  Set(Lines, "TranspOrderServiceId", F(Source, BookField::Id));
  FillLineDescription(Source, Lines, P);
  Lines.Post();
  return true;
}

// Produces one line for the seat, one for each service that qualifies, and then lines for the same
// tourist's services on the return order. A seat already annulled ends the gather at once, so
// neither its services nor the return seat are looked at.
bool GatherSeatLines(TDataSet& Seat, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (IsTrue(F(Seat, BookField::IsAvoided))) return true;
  // The seat's details go into a local copy, so the caller's P keeps its order-level values for
  // the next seat.
  TvkoTripOrderSeatServiceAvoidParam SeatParam;
  SeatParam.Assign(P);
  SeatParam.ReadDetail(Seat);
  if (Seat.Active() && !Seat.IsEmpty()) {
    Lines.Append();
    Set(Lines, "IsConfirmed", F(Seat, BookField::IsConfirmed));
    FillTripLineHeader(Seat, Lines, SeatParam);
    Set(Lines, "TouristId", F(Seat, BookField::TouristId));
    Set(Lines, "TouristTypeId", F(Seat, BookField::TouristTypeId));
    Set(Lines, "IsRoundTrip", F(Seat, BookField::IsRoundTripTicket));
    // TranspOrderServiceId is left unset here on purpose of the lookup: the write-back searches
    // for a null there to find the seat's own line.
    Set(Lines, "TranspOrderSeatId", F(Seat, BookField::Id));
    FillLineDescription(Seat, Lines, SeatParam);
    Lines.Post();
  }
  if (TpulCustomClientDataSet* Services = GetNestedDataSet(Seat, dfnTranspOrderService))
    for (Services->First(); !Services->Eof(); Services->Next()) GatherSeatServiceLine(*Services, Lines, SeatParam);
  // The same tourist's seat of the return order: its services only.
  if (P.BackSeatDataSet && P.BackOrderDataSet) {
    // Starts from the outbound seat's parameters and then overwrites the order part from the
    // return order. The link to a return order is cleared because this copy already describes the
    // return leg.
    TvkoTripOrderSeatServiceAvoidParam BackParam;
    BackParam.Assign(SeatParam);
    BackParam.ReadOrder(*P.BackOrderDataSet);
    BackParam.SetBackOrderDataSet(nullptr);
    // The walk runs on a clone, so the cursor of the caller's return seat set does not move.
    TvkoClone Back(*P.BackSeatDataSet);
    for (Back->First(); !Back->Eof(); Back->Next()) {
      // Seats of the two orders are paired by TouristId, as their row Ids differ between orders.
      // Seats already annulled are passed over, so a later live seat of the same tourist can still
      // match.
      if (!VarSameValues(F(*Back, BookField::TouristId), F(Seat, BookField::TouristId)) || IsTrue(F(*Back, BookField::IsAvoided))) continue;
      BackParam.ReadDetail(*Back);
      if (TpulCustomClientDataSet* Services = GetNestedDataSet(*Back, dfnTranspOrderService))
        for (Services->First(); !Services->Eof(); Services->Next()) GatherSeatServiceLine(*Services, Lines, BackParam);
      // Only the first live seat of the tourist counts. PostSeatAvoidance stops at the first match
      // too, so both steps treat the same single return seat.
      break;
    }
  }
  return true;
}

// Marks the service under the frame's cursor as annulled. Without a matching line both penalties
// stay null, yet the row is still marked, because the seat is being annulled as a whole.
bool PostSeatServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  if (!ApplyIfEditing(Frame)) return false;
  TDataSet& Service = *Frame->GetDataSet();
  // Read before the lookup below, which moves the Lines cursor to another row.
  const Variant AvoidNow = F(Lines, "AvoidNow");
  Variant Customer, Supplier;
  if (Locate(Lines, "OrderType;DocumentId", {Variant(102), F(Service, BookField::Id)})) {
    Customer = F(Lines, "RealCustomerValue");
    Supplier = F(Lines, "RealSupplierValue");
  }
  // A service that cannot be marked stops the annulment: a seat is never annulled with a
  // service still alive.
  return MarkRowAvoided(Frame, Customer, Supplier, false, false, Moment, AvoidNow);
}

// Works from the inside out: the seat's services, then the seat, then the same tourist's services
// and seat on the return order. Any refusal gives false, and the steps after it are not taken.
bool PostSeatAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  if (!ApplyIfEditing(Frame)) return false;
  TDataSet& Seat = *Frame->GetDataSet();
  TpulCustomDataFrame* Services = GetNestedFrame(Frame, dfnTranspOrderService);
  const Variant AvoidNow = F(Lines, "AvoidNow");
  for (Services->GetDataSet()->First(); !Services->GetDataSet()->Eof(); Services->GetDataSet()->Next())
    if (!PostSeatServiceAvoidance(Services, Lines, Moment)) return false;
  TpulCustomDataFrame* OrderFrame = Frame->GetMasterFrame();
  TDataSet& Order = *OrderFrame->GetDataSet();
  Variant Customer, Supplier;
  // The null service Id picks the seat's own line. For seat 5 with service 9 there are lines (5,
  // null) and (5, 9), and only the first holds the seat's penalties.
  if (Locate(Lines, "OrderType;OrderId;TranspOrderSeatId;TranspOrderServiceId",
             {Variant(102), F(Order, BookField::Id), F(Seat, BookField::Id), Variant::Null()})) {
    Customer = F(Lines, "RealCustomerValue");
    Supplier = F(Lines, "RealSupplierValue");
  }
  // Copied before the order cursor moves: after that the same seat set shows the return order's
  // rows, and this tourist could no longer be read from it.
  const Variant TouristId = F(Seat, BookField::TouristId);
  if (!MarkRowAvoided(Frame, Customer, Supplier, false, false, Moment, AvoidNow)) return false;
  const Variant BackId = F(Order, BookField::BackTranspOrderId);
  if (Empty(BackId)) return true;
  // Kept so that the cursor can be put back on the outbound order at the end.
  const Variant OrderId = F(Order, BookField::Id);
  // The order row has to be posted before the move to the return order, since a frame refuses to
  // drop an edit by a move.
  if (!ApplyIfEditing(OrderFrame)) return false;
  // From here on a failure is kept in Result instead of returned at once, so control still reaches
  // the last Locate and the outbound order becomes current again. A return order that cannot be
  // found leaves the result true.
  bool Result = true;
  if (Order.Locate(BookField::Id, BackId, 0)) {
    TDataSet& Seats = *Frame->GetDataSet();
    for (Seats.First(); !Seats.Eof(); Seats.Next()) {
      if (!VarSameValues(F(Seats, BookField::TouristId), TouristId) || IsTrue(F(Seats, BookField::IsAvoided))) continue;
      for (Services->GetDataSet()->First(); Result && !Services->GetDataSet()->Eof(); Services->GetDataSet()->Next())
        Result = PostSeatServiceAvoidance(Services, Lines, Moment);
      // The return seat is marked with null penalties because the gather step makes no line for
      // it, only for its services. Those services take their penalties from their own lines.
      Result = Result && MarkRowAvoided(Frame, Variant::Null(), Variant::Null(), false, false, Moment, AvoidNow);
      break;
    }
    // Posts the return order while it is still current, before the cursor goes back.
    Result = Result && ApplyIfEditing(OrderFrame);
  }
  // The outbound order is current again.
  Order.Locate(BookField::Id, OrderId, 0);
  return Result;
}

// Order-level values, costs included, come from P, and only the tourist's identity comes from the
// row; seat lines, by contrast, take costs from the row. An annulled tourist is skipped with true,
// so false can only be passed on from FillAvoidLineCommon.
bool GatherTransferTouristLine(TDataSet& Tourist, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (IsTrue(F(Tourist, BookField::IsAvoided))) return true;
  Lines.Append();
  Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(103), P.DocNumber, P.OrderNumber)));
  Set(Lines, "OrderId", Variant(P.Id));
  Set(Lines, "TransferId", P.TransferId);
  Set(Lines, "TransferIndividual", Variant(P.Individual));
  Set(Lines, "OrderType", P.OrderType);
  Set(Lines, "BeginDate", P.OrderBegin);
  Set(Lines, "EndDate", P.OrderEnd);
  Set(Lines, "OrderBeginDate", P.PeriodBegin);
  Set(Lines, "OrderEndDate", P.PeriodEnd);
  for (auto [Name, Value] :
       {std::pair{BookField::DepartureTransferZoneId, &P.DepartureTransferZoneId}, {BookField::ArrivalTransferZoneId, &P.ArrivalTransferZoneId},
        {BookField::DepartureDateTime, &P.DepartureDateTime}, {BookField::DeparturePointId, &P.DeparturePointId},
        {BookField::ArrivalPointId, &P.ArrivalPointId}, {BookField::OrderDateTime, &P.OrderDateTime}, {BookField::TaxSchemeId, &P.TaxSchemeId},
        {BookField::SaleTariffId, &P.SaleTariffId}, {BookField::NominalTariffId, &P.NominalTariffId}, {BookField::InitialTariffId, &P.InitialTariffId},
        {"EventSetId", &P.EventSetId}, {"CalendarId", &P.CalendarId}, {"TimeZone", &P.TimeZone},
        {BookField::DeparturePortId, &P.DeparturePortId}, {BookField::ArrivalPortId, &P.ArrivalPortId}, {BookField::DepartureHotelId, &P.DepartureHotelId},
        {BookField::DepartHotelName_multilanguage, &P.DepartHotelName_multilanguage}, {BookField::ArrivalHotelId, &P.ArrivalHotelId},
        {"ArrivalHotelName_multilanguage", &P.ArrivalHotelName_multilanguage}, {"CostValue", &P.CostValue},
        {"InitialCostValue", &P.InitialCostValue}, {"NominalCostValue", &P.NominalCostValue},
        {"CommissionValue", &P.CommissionValue}})
    Set(Lines, Name, *Value);
  Set(Lines, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
  Set(Lines, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
  Set(Lines, "NonStandardPriceLine", F(Tourist, BookField::TransferOrderId));
  Set(Lines, "TouristId", F(Tourist, BookField::TouristId));
  Set(Lines, "TouristTypeId", F(Tourist, BookField::TouristTypeId));
  if (!FillAvoidLineCommon(Tourist, Lines, P)) return false;
  FillLineDescription(Tourist, Lines, P);
  Lines.Post();
  return true;
}

// Annuls one tourist of a transfer and then lowers the order's seat count. The tourist is handled
// with the sort index off and the controls disabled, and both are put back on every way out,
// before the order itself is edited.
bool PostTransferTouristAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TDataSet& Tourists = *Frame->GetDataSet();
  TpulCustomDataFrame* OrderFrame = Frame->GetMasterFrame();
  TDataSet& Order = *OrderFrame->GetDataSet();
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&Tourists);
  const std::string Index = Client ? Client->IndexFieldNames() : std::string();
  // Remembered because the row is looked up again once the index has been cleared.
  const Variant TouristRowId = F(Tourists, BookField::Id);
  // A tourist without a seat takes none: the seat count stays.
  const bool TakesSeat = VarToIntOrZero(F(Tourists, BookField::TouristTypeId)) != 2;
  // The target is worked out before anything is written. With SeatQuantity 3, a tourist of type 2
  // leaves 3 and a tourist of another type gives 2.
  const int32_t Count = VarToIntOrZero(F(Order, BookField::SeatQuantity)) - (TakesSeat ? 1 : 0);
  Tourists.DisableControls();
  // Shared by the normal, the refused and the exception path, so that each DisableControls is
  // matched by one EnableControls. The index is set again only if it differs from the saved one.
  auto Restore = [&] {
    if (Client && Client->IndexFieldNames() != Index) Client->SetIndexFieldNames(Index);
    Tourists.EnableControls();
  };
  try {
    if (Client) Client->SetIndexFieldNames("");
    // The exception passes through the handler below, which restores the index and controls before
    // rethrowing it.
    if (!Tourists.Locate(BookField::Id, TouristRowId, 0)) throw Exception(SvkoAvoidPositionError);
    if (!ApplyIfEditing(Frame)) {
      Restore();
      return false;
    }
    // The lookup must stay first in the condition: it moves Lines to the tourist's line, and the
    // penalties in the second half are read from that row. The frame name is part of the key, next
    // to the row and order Ids.
    if (Locate(Lines, "DataFrameName;DocumentId;OrderId", {Variant(Frame->Name()), TouristRowId, F(Order, "id")}) &&
        !MarkRowAvoided(Frame, F(Lines, "RealCustomerValue"), F(Lines, "RealSupplierValue"), false, false, Moment,
                        F(Lines, "AvoidNow"))) {
      Restore();
      return false;
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  Frame->SendDataEvent(deDataSetChange, nullptr);
  if (!EditFrame(OrderFrame)) return false;
  // Count is a final value, not a step, so a quantity that already equals it is not lowered twice.
  // A stored 0 gives a Count of -1, which is written as 0.
  if (VarToIntOrZero(F(Order, BookField::SeatQuantity)) != Count) Set(Order, "SeatQuantity", Variant(std::max(0, Count)));
  return OrderFrame->Apply();
}

// ---- service orders ----

bool GatherServiceOrderServiceLine(TDataSet& Service, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  // Makes one line for a common service and one for each live tourist for an individual service.
  // Both kinds carry the service Id as DocumentId, the key by which the write-back steps find
  // them.
  if (IsTrue(F(Service, BookField::IsAvoided))) return true;
  Lines.Append();
  Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(104), P.DocNumber, P.OrderNumber)));
  Set(Lines, "OrderId", Variant(P.Id));
  Set(Lines, "OrderType", P.OrderType);
  Set(Lines, "OrderBeginDate", P.PeriodBegin);
  Set(Lines, "OrderEndDate", P.PeriodEnd);
  for (auto [Name, Value] : {std::pair{BookField::OrderDateTime, &P.OrderDateTime}, {BookField::ServiceSetId, &P.ServiceSetId},
                             {BookField::TaxSchemeId, &P.TaxSchemeId}, {BookField::SaleTariffId, &P.SaleTariffId},
                             {BookField::NominalTariffId, &P.NominalTariffId}, {BookField::InitialTariffId, &P.InitialTariffId},
                             {"EventSetId", &P.EventSetId}, {"CalendarId", &P.CalendarId}, {"TimeZone", &P.TimeZone}})
    Set(Lines, Name, *Value);
  Set(Lines, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
  Set(Lines, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
  Set(Lines, "SupplierNoPenalty", Variant(!P.SupplierExists));
  // All lines copied from this one for further tourists keep the same group Id, which holds them
  // together as one service.
  Set(Lines, "GroupLineId", F(Service, BookField::Id));
  for (const char* N : {"ServiceMethod", "BeginDate", "EndDate", "InitialCostValue", "NominalCostValue", "CostValue",
                        "CommissionValue", "ServiceId", "ServiceTypeId", "OrderAmount", "IsNecessary"})
    Set(Lines, N, F(Service, N));
  Set(Lines, "DocumentId", F(Service, BookField::Id));
  Set(Lines, "NonStandardServiceId", F(Service, "NonstandardServiceId"));
  FillAvoidLineCommon(Service, Lines, P);
  FillLineDescription(Service, Lines, P);
  Lines.Post();
  // The line already posted goes to the first live tourist and the others get duplicates: three
  // live tourists make one original and two copies. If no tourist is live, or none can be reached,
  // the single line stays without a TouristPlaceId.
  if (IsTrue(F(Service, BookField::IsIndividual))) {
    TpulCustomClientDataSet* Tourists = nullptr;
    // The tourists are a sibling set of the services, so they are reached by going up to the
    // order's frame and down again. A service set without a frame leaves Tourists null.
    if (TpulCustomDataFrame* ServiceFrame = GetDataSetFrame(Service))
      if (TpulCustomDataFrame* Order = ServiceFrame->GetMasterFrame()) Tourists = GetNestedDataSetOfFrame(Order, dfnServiceOrderTourist);
    if (Tourists) {
      bool First = true;
      TvkoClone T(*Tourists);
      for (T->First(); !T->Eof(); T->Next()) {
        if (IsTrue(F(*T, BookField::IsAvoided))) continue;
        // The edit that follows writes to the current row, so the duplicate has to be current
        // after this call; otherwise the previous tourist's line would be overwritten.
        if (!First) DuplicateAvoidLine(Lines);
        First = false;
        Lines.Edit();
        Set(Lines, "TouristPlaceId", F(*T, BookField::Id));
        Set(Lines, "TouristTypeId", F(*T, BookField::TouristTypeId));
        Set(Lines, "GroupLineId", F(Service, BookField::Id));
        Lines.Post();
      }
    }
  }
  return true;
}

// Reads the order into a local parameter object and gathers each service through it. The nested
// set is taken from the order's frame if there is one, else from the data set directly; an order
// without a service set counts as done.
bool GatherServiceOrderLines(TDataSet& Order, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  TvkoServiceOrderAvoidParam ServiceParam;
  ServiceParam.Assign(P);
  ServiceParam.ReadOrder(Order);
  TpulCustomDataFrame* OrderFrame = GetDataSetFrame(Order);
  TpulCustomClientDataSet* Services = OrderFrame ? GetNestedDataSetOfFrame(OrderFrame, dfnServiceOrderService)
                                                 : GetNestedDataSet(Order, dfnServiceOrderService);
  if (!Services) return true;
  for (Services->First(); !Services->Eof(); Services->Next())
    if (!GatherServiceOrderServiceLine(*Services, Lines, ServiceParam)) return false;
  return true;
}

namespace {

// Groups the frames of one service order and the steps shared by the write-back functions. Voided
// hangs below Tourists, so its rows belong to the current tourist. The pointers are borrowed, and
// the accessors use them unchecked, so the order frame must have all three nested frames.
struct TServiceFrames {
  TpulCustomDataFrame *Order = nullptr, *Services = nullptr, *Tourists = nullptr, *Voided = nullptr;
  explicit TServiceFrames(TpulCustomDataFrame* OrderFrame) : Order(OrderFrame) {
    Services = GetNestedFrame(Order, dfnServiceOrderService);
    Tourists = GetNestedFrame(Order, dfnServiceOrderTourist);
    Voided = GetNestedFrame(Tourists, dfnServiceOrderVoidedService);
  }
  TDataSet& OrderRow() { return *Order->GetDataSet(); }
  TDataSet& ServiceRow() { return *Services->GetDataSet(); }
  TDataSet& TouristRow() { return *Tourists->GetDataSet(); }
  // Looks through a clone, so callers can ask in the middle of their work without losing the
  // current service.
  bool AnyIndividual() {
    auto* S = dynamic_cast<TpulCustomClientDataSet*>(&ServiceRow());
    if (!S) return false;
    TvkoClone C(*S);
    for (C->First(); !C->Eof(); C->Next())
      if (IsTrue(F(*C, BookField::IsIndividual))) return true;
    return false;
  }
  // Answers for the current tourist only, because the voided rows are nested under the tourist
  // row.
  bool HasVoided() { return Voided->GetDataSet()->Active() && !Voided->GetDataSet()->IsEmpty(); }
  // The current service annulled for the current tourist, with the current line's penalties.
  bool AnnulForTourist(TpulClientDataSet& Lines, TDateTime Moment) {
    // Copies the current service into a new voided row under the current tourist and marks that
    // row annulled. The caller must have the service, the tourist and Lines each on the right row,
    // since all three are read from their cursors.
    if (!EditFrame(Tourists)) return false;
    if (!Voided->New()) return false;
    TDataSet& V = *Voided->GetDataSet();
    // These values are copied because the callers delete the service row afterwards; the voided
    // row is what remains of it.
    for (const char* N : {"ServiceId", "NonstandardServiceId", "IncludeToVoucher", "BeginDate", "EndDate", "OrderAmount",
                          BookField::ServiceTypeId})
      Set(V, N, F(ServiceRow(), N));
    Set(V, "ServiceOrderTouristId", F(TouristRow(), BookField::Id));
    if (!Voided->Apply()) return false;
    // Only a non-standard service falls back to the calculated penalty. With RealSupplierValue
    // empty and SupplierValue 30, it gets 30, while a standard service passes the empty value on.
    // Supplier and customer are decided separately.
    const bool NonStandard = !Empty(F(V, "NonstandardServiceId"));
    Variant Supplier = F(Lines, "RealSupplierValue"), Customer = F(Lines, "RealCustomerValue");
    if (Empty(Supplier) && NonStandard) Supplier = F(Lines, "SupplierValue");
    if (Empty(Customer) && NonStandard) Customer = F(Lines, "CustomerValue");
    return MarkRowAvoided(Voided, Customer, Supplier, false, false, Moment, F(Lines, "AvoidNow"));
  }
  // Deletes every service of the order (the frames keep their place).
  bool DeleteServices() {
    // Pending edits are posted first, as deleting moves the service cursor. The loop has no Next:
    // each deletion removes the current row, and a refused one ends the loop with false.
    if (!Settle({Tourists, Voided, Services})) return false;
    TDataSet& S = ServiceRow();
    S.First();
    while (!S.IsEmpty())
      if (!Services->Delete()) return false;
    return true;
  }
};

}  // namespace

// Marks each remaining live tourist as annulled, but only when the order has no services left. A
// missing or closed service set counts as having none. Nothing is returned, so a frame that
// refuses its edit simply leaves the tourists unmarked.
void AvoidTouristsWhenNoServices(TpulCustomDataFrame* TouristsFrame, TpulCustomDataFrame* ServicesFrame) {
  TDataSet* Services = ServicesFrame ? ServicesFrame->GetDataSet() : nullptr;
  if (Services && Services->Active() && !Services->IsEmpty()) return;
  if (!EditFrame(TouristsFrame) || !Settle({TouristsFrame})) return;
  auto* Tourists = dynamic_cast<TpulCustomClientDataSet*>(TouristsFrame->GetDataSet());
  if (!Tourists) return;
  // On a cursor of its own: the frame's stays where it is.
  {
    TvkoClone C(*Tourists);
    for (C->First(); !C->Eof(); C->Next()) {
      if (IsTrue(F(*C, BookField::IsAvoided))) continue;
      C->Edit();
      Set(*C, BookField::IsAvoided, Variant(true));
      C->Post();
    }
  }
  // The rows were changed through the clone, so the frame's own data set has to refresh its view
  // before its listeners are told.
  Tourists->Resync();
  TouristsFrame->SendDataEvent(deDataSetChange, nullptr);
}

// Annuls the whole order. An individual service is voided under each tourist who has a line for
// it, a common one only under the first tourist. Once something has been annulled, all services
// are deleted, the tourists are marked and the quantity drops to 0.
bool PostServiceOrderAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TServiceFrames S(Frame);
  if (!EditFrame(S.Order)) return false;
  const bool AnyIndividual = S.AnyIndividual();
  const Variant OrderId = F(S.OrderRow(), BookField::Id);
  bool Annulled = false, FirstTourist = true;
  TDataSet& T = S.TouristRow();
  T.First();
  while (!T.Eof()) {
    if (!IsTrue(F(T, BookField::IsAvoided))) {
      // With common services only, the annulments all sit under the first tourist, so later
      // tourists with no voided rows are deleted. Three live tourists and one common service leave
      // one tourist holding the voided row.
      if (!FirstTourist && !AnyIndividual && !S.HasVoided()) {
        if (!S.Tourists->Delete()) return false;
        // The deletion already brings the next row under the cursor; a Next here would skip a
        // tourist.
        continue;
      }
      TDataSet& Svc = S.ServiceRow();
      if (!Settle({S.Services})) return false;
      for (Svc.First(); !Svc.Eof(); Svc.Next()) {
        bool Found = false;
        if (!IsTrue(F(Svc, BookField::IsIndividual))) {
          // FirstTourist does not change during the service loop, so all common services land
          // under the same tourist and none is voided twice.
          if (FirstTourist) Found = Locate(Lines, "DocumentId;OrderId", {F(Svc, BookField::Id), OrderId});
        } else {
          Found = Locate(Lines, "DocumentId;OrderId;TouristPlaceId", {F(Svc, BookField::Id), OrderId, F(T, BookField::Id)});
        }
        if (!Found) continue;
        Annulled = true;
        if (!S.AnnulForTourist(Lines, Moment)) return false;
      }
      // Both frames are posted before the tourist cursor moves on.
      if (!Settle({S.Voided, S.Tourists})) return false;
    }
    // Tied to an annulment and not to the first row, so tourists passed before any line matched do
    // not use up the turn.
    if (Annulled) FirstTourist = false;
    T.Next();
  }
  if (Annulled) {
    if (!EditFrame(S.Order)) return false;
    if (!S.DeleteServices()) return false;
    AvoidTouristsWhenNoServices(S.Tourists, S.Services);
    // Opened again because the steps in between may have posted the order's row.
    if (!EditFrame(S.Order)) return false;
    Set(S.OrderRow(), BookField::TouristQuantity, Variant(0));
  }
  // Reached whether or not any line matched.
  ResetSentToSupplierFlag(S.OrderRow());
  return ApplyIfEditing(S.Order);
}

// Annuls the services of the one tourist under the frame's cursor and then the tourist. If no line
// matches, the tourist is left as is and only a pending edit of the order is posted.
bool PostServiceOrderTouristAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TpulCustomDataFrame* OrderFrame = Frame->GetMasterFrame();
  TServiceFrames S(OrderFrame);
  TDataSet& T = S.TouristRow();
  // Both Ids are saved because writing an annulment moves the cursors; the tourist is found again
  // by Id further down.
  const Variant TouristRowId = F(T, BookField::Id);
  const Variant OrderId = F(S.OrderRow(), BookField::Id);
  if (!EditFrame(S.Tourists) || !Settle({S.Services})) return false;
  bool Found = false;
  TDataSet& Svc = S.ServiceRow();
  for (Svc.First(); !Svc.Eof(); Svc.Next()) {
    if (!Locate(Lines, "DocumentId;OrderId", {F(Svc, BookField::Id), OrderId})) continue;
    Found = true;
    if (!S.AnnulForTourist(Lines, Moment)) return false;
  }
  if (Found) {
    bool OtherAlive = false;
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(&T)) {
      TvkoClone Clone(*C);
      // This tourist is not marked yet, so the row has to be left out by Id. Without that it would
      // count as another live one and the services would never be deleted.
      for (Clone->First(); !Clone->Eof() && !OtherAlive; Clone->Next())
        OtherAlive = !IsTrue(F(*Clone, BookField::IsAvoided)) && !VarSameValues(F(*Clone, BookField::Id), TouristRowId);
    }
    if (!OtherAlive) {
      if (!EditFrame(S.Order) || !S.DeleteServices()) return false;
    }
    if (!Settle({S.Voided, S.Tourists, S.Services})) return false;
    T.Locate(BookField::Id, TouristRowId, 0);
    if (!EditFrame(S.Tourists)) return false;
    if (!S.Tourists->Edit()) return false;
    Set(T, "IsAvoided", Variant(true));
    if (!S.Tourists->Apply()) return false;
    // Counted after the mark has been applied, so this tourist is no longer included. Three rows,
    // one annulled earlier and one just now, give 1.
    int32_t Count = 0;
    if (auto* C = dynamic_cast<TpulCustomClientDataSet*>(&T)) {
      TvkoClone Clone(*C);
      for (Clone->First(); !Clone->Eof(); Clone->Next())
        if (!IsTrue(F(*Clone, BookField::IsAvoided))) ++Count;
    }
    if (EditFrame(S.Order)) Set(S.OrderRow(), BookField::TouristQuantity, Variant(Count));
  }
  return ApplyIfEditing(S.Order);
}

bool PostNecessaryServicePlacesAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TpulCustomDataFrame* OrderFrame = Frame->GetMasterFrame();
  TServiceFrames S(OrderFrame);
  TDataSet& Orders = S.OrderRow();
  // The tourists to annul are listed first: writing an annulment applies its order, which moves
  // the cursors, so a walk over the live rows visited the same order again without end.
  std::vector<std::pair<Variant, Variant>> Targets;  // order Id, tourist row Id
  // The first pass only reads and collects Ids over all orders of the frame; nothing is written
  // until the list is complete.
  for (Orders.First(); !Orders.Eof(); Orders.Next()) {
    TDataSet& T = S.TouristRow();
    for (T.First(); !T.Eof(); T.Next()) {
      if (IsTrue(F(T, BookField::IsAvoided))) continue;
      if (Locate(Lines, "DocumentId;OrderId;TouristId", {F(S.ServiceRow(), BookField::Id), F(Orders, BookField::Id), F(T, BookField::TouristId)}))
        Targets.emplace_back(F(Orders, BookField::Id), F(T, BookField::Id));
    }
  }
  for (const auto& [OrderId, TouristRowId] : Targets) {
    // The order must be located before the tourist, because the tourist rows shown are those of
    // the current order.
    if (!Orders.Locate(BookField::Id, OrderId, 0) || !S.TouristRow().Locate(BookField::Id, TouristRowId, 0)) return false;
    // Checked again, since an earlier target may have annulled this tourist in the meantime.
    if (IsTrue(F(S.TouristRow(), BookField::IsAvoided))) continue;
    if (!PostServiceOrderTouristAvoidance(S.Tourists, Lines, Moment)) return false;
  }
  return true;
}

// Annuls the current service of an order, writes the voided rows under the tourists and only then
// deletes the service, because the voided rows are copied from it.
bool PostServiceOrderServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TServiceFrames S(Frame->GetMasterFrame());
  TDataSet& Svc = S.ServiceRow();
  const Variant ServiceId = F(Svc, BookField::Id);
  const Variant OrderId = F(S.OrderRow(), BookField::Id);
  const bool Individual = IsTrue(F(Svc, BookField::IsIndividual));
  const bool AnyIndividual = S.AnyIndividual();
  // Taken before any deletion, so the test in the loop below refers to the order as it was at the
  // start.
  const int32_t ServiceCount = Svc.RecordCount();
  if (!EditFrame(S.Services)) return false;
  bool Annulled = false, FirstTourist = true;
  TDataSet& T = S.TouristRow();
  T.First();
  while (!T.Eof()) {
    // Surplus tourists are deleted only if this is the order's sole service. With others left, the
    // tourists are still needed for them.
    if (!FirstTourist && !AnyIndividual && !S.HasVoided() && ServiceCount == 1) {
      if (!S.Tourists->Delete()) return false;
      continue;
    }
    // A common service stops being looked up after its first annulment, while an individual one is
    // tried for each live tourist.
    if ((Individual || !Annulled) && !IsTrue(F(T, BookField::IsAvoided))) {
      // An individual service has a line per tourist; a common one a single line, written under
      // the first tourist (as the whole order's annulment does) instead of being lost.
      const bool Found = Individual ? Locate(Lines, "DocumentId;OrderId;TouristPlaceId", {ServiceId, OrderId, F(T, BookField::Id)})
                                    : Locate(Lines, "DocumentId;OrderId", {ServiceId, OrderId});
      if (Found) {
        // The previous tourist's annulment may have moved the service cursor, and AnnulForTourist
        // copies whatever service is current.
        if (!Settle({S.Services}) || !Svc.Locate(BookField::Id, ServiceId, 0)) return false;
        Annulled = true;
        if (!S.AnnulForTourist(Lines, Moment)) return false;
      }
    }
    if (!Settle({S.Voided, S.Tourists})) return false;
    if (Annulled) FirstTourist = false;
    T.Next();
  }
  if (Annulled) {
    if (!EditFrame(S.Order) || !Settle({S.Services})) return false;
    if (Svc.Locate(BookField::Id, ServiceId, 0) && !S.Services->Delete()) return false;
    // Other services keep the tourists live; only the loss of the last one marks them.
    if (Svc.IsEmpty()) AvoidTouristsWhenNoServices(S.Tourists, S.Services);
  }
  return ApplyIfEditing(S.Order);
}

// Goes through all services of the order, annuls those that have lines and keeps the rest. Common
// services are also looked up by TouristPlaceId here, so their line must name a tourist.
bool PostServiceOrderLinesAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment) {
  TServiceFrames S(Frame->GetMasterFrame());
  TDataSet& Svc = S.ServiceRow();
  const Variant OrderId = F(S.OrderRow(), BookField::Id);
  Svc.First();
  while (!Svc.Eof()) {
    bool Annulled = false, FirstMatch = true;
    if (!EditFrame(S.Services)) return false;
    const bool Individual = IsTrue(F(Svc, BookField::IsIndividual));
    const Variant ServiceId = F(Svc, BookField::Id);
    TDataSet& T = S.TouristRow();
    for (T.First(); !T.Eof(); T.Next()) {
      // For a common service FirstMatch ends the search after one hit; an individual service goes
      // on to the remaining tourists.
      if (IsTrue(F(T, BookField::IsAvoided)) || !(Individual || FirstMatch)) continue;
      if (!Locate(Lines, "DocumentId;OrderId;TouristPlaceId", {ServiceId, OrderId, F(T, BookField::Id)})) continue;
      Annulled = true;
      FirstMatch = false;
      if (!Settle({S.Services}) || !Svc.Locate(BookField::Id, ServiceId, 0)) return false;
      if (!S.AnnulForTourist(Lines, Moment)) return false;
      if (!Settle({S.Voided, S.Tourists})) return false;
    }
    if (!Settle({S.Services})) return false;
    // Back to the service in hand, so that the deletion or the step forward starts from the right
    // row.
    Svc.Locate(BookField::Id, ServiceId, 0);
    if (Annulled) {
      // No Next after a deletion, as the following service is then current. Of services A, B and C
      // with A annulled, the next turn sees B.
      if (!S.Services->Delete()) return false;
    } else {
      Svc.Next();
    }
  }
  if (!EditFrame(S.Order)) return false;
  // Tourists are marked only if no service is left and the current line also asks for it;
  // otherwise they stay live in an order without services.
  if (Svc.IsEmpty() && IsTrue(F(Lines, "IsAvoidTourists"))) AvoidTouristsWhenNoServices(S.Tourists, S.Services);
  return ApplyIfEditing(S.Order);
}
