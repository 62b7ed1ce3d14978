/*
 * Annuls an order, or a part of it, by running a chain of steps over a working set of lines. The
 * parameter classes first collect what a penalty depends on from the order book and the order,
 * each order kind with its own fields, time zone and periods. RunAvoidSteps then prepares the line
 * set, checks whether the annulment is allowed, gathers the lines, has them priced, confirms them
 * and writes them back; a gather, confirm or write step that declines ends the run. The Id of a
 * line ties the steps together: priced results carry that number and are summed onto the matching
 * line.
 */
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/verify/vkoOrderAvoidance.h"

#include <cmath>
#include <map>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "framework/garDBClient.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoAvoidanceCalcRequests.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::F;
using vko_fields::Empty;
using vko_fields::IsTrue;
using vko_fields::Set;
// The whole day of a date-time value, with the time of day dropped: 45000.75 becomes 45000. Empty
// stays Null instead of turning into day 0.
Variant DayOf(const Variant& V) { return Empty(V) ? Variant::Null() : Variant(TDateTime(std::floor(V.AsDouble()))); }

}  // namespace

// ---- parameters -------------------------------------------------------------------------------------

Variant TvkoOrderAvoidParam::LookupField(const char* LookupName, const Variant& Key, const char* Field) {
  // Answers Null for every kind of miss: no lookup source, an empty key, a name outside the list,
  // a field the dataset lacks, or a key not found. Callers can therefore store the result directly
  // without telling the cases apart.
  if (!Lookup || Empty(Key)) return Variant::Null();
  TpulCustomClientDataSet* D = nullptr;
  const std::string N = LookupName;
  if (N == "Hotel") D = Lookup->GetHotelLookup();
  else if (N == "Transfer") D = Lookup->GetTransferLookup();
  else if (N == "ServiceSet") D = Lookup->GetServiceSetLookup();
  else if (N == "Service") D = Lookup->GetServiceLookup();
  else if (N == BookField::OnceOnlySupplierCard) D = Lookup->GetOnceOnlySupplierCardLookup();
  else if (N == "Town") D = Lookup->GetTownLookup();
  else if (N == "Currency") D = Lookup->GetCurrencyLookup();
  else if (N == "Trip") D = Lookup->GetTripLookup();
  if (!D || !D->FindField(Field)) return Variant::Null();
  if (!D->Active()) D->Open();
  Variant Value;
  if (!D->LookupValues(BookField::Id, Key, Field, 0, Value)) return Variant::Null();
  return Value;
}

// Without an order kind there is nothing to look these up by, so the base answers Null; each kind
// below has its own lookup.
void TvkoOrderAvoidParam::GetEventSetId(Variant& Value) { Value = Variant::Null(); }
void TvkoOrderAvoidParam::GetCalendarId(Variant& Value) { Value = Variant::Null(); }
void TvkoOrderAvoidParam::GetTimeZone(Variant& Value) { Value = Variant::Null(); }

void TvkoOrderAvoidParam::ReadOrderBook(TDataSet& Book) {
  DocNumber = F(Book, BookField::DocNumber);
  TourId = F(Book, BookField::TourId);
  ExchangeRuleId = F(Book, BookField::ExchangeRuleId);
  CurrencyId = F(Book, BookField::CurrencyId);
  DiscountTariffId = F(Book, BookField::DiscountTariffId);
  CommissionTariffId = F(Book, BookField::CommissionTariffId);
  bool Customer = false;
  for (const char* N : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId"}) Customer = Customer || !Empty(F(Book, N));
  CustomerExists = Variant(Customer);
}

void TvkoOrderAvoidParam::ReadOrder(TDataSet& Order) {
  // Has to come first: the getters below look up by members read here, such as HotelId, TripId or
  // OnceOnlySupplierId, and would otherwise work on old or empty keys.
  ReadKindMembers(Order);
  OrderNumber = F(Order, BookField::OrderNumber);
  GetEventSetId(EventSetId);
  GetCalendarId(CalendarId);
  // Must be set before GetStartMomentUTC further down, which converts the local start with this
  // zone.
  GetTimeZone(TimeZone);
  ReservationDateTime = F(Order, "ReservationDateTime");
  SaleTariffId = F(Order, BookField::SaleTariffId);
  NominalTariffId = F(Order, BookField::NominalTariffId);
  InitialTariffId = F(Order, BookField::InitialTariffId);
  Id = VarToIntOrZero(F(Order, BookField::Id));
  OrderDateTime = F(Order, BookField::OrderDateTime);
  GetPeriodBegin(Order, PeriodBegin);
  GetPeriodEnd(Order, PeriodEnd);
  GetOrderBegin(Order, OrderBegin);
  GetOrderEnd(Order, OrderEnd);
  CostValue = F(Order, "CostValue");
  InitialCostValue = F(Order, "InitialCostValue");
  NominalCostValue = F(Order, "NominalCostValue");
  CommissionValue = F(Order, "CommissionValue");
  // Whole days before the start (0 at or after it), whole minutes since the reservation.
  Variant Start;
  GetStartMomentUTC(Order, Start);
  BeforeVisitPeriod = 0;
  // A start at 45010.25 and an annulment at 45007.75 are 2.5 days apart and give 2. AvoidMoment
  // has to be set before the order is read. An order without a start leaves 0.
  if (!Empty(Start) && AvoidMoment.Value < Start.AsDouble())
    BeforeVisitPeriod = static_cast<int32_t>(std::floor(std::fabs(Start.AsDouble() - AvoidMoment.Value)));
  AfterOrderPeriod = 0;
  // A day has 1440 minutes, so a quarter of a day gives 360. An AvoidMoment of 0 counts as not set
  // and leaves 0.
  if (!Empty(ReservationDateTime) && AvoidMoment.Value != 0)
    AfterOrderPeriod = static_cast<int32_t>(std::floor(std::fabs(AvoidMoment.Value - ReservationDateTime.AsDouble()) * 1440.0));
}

void TvkoOrderAvoidParam::ReadDetail(TDataSet&) {}

void TvkoOrderAvoidParam::Init(TDataSet& OrderBook, TDataSet& Order) {
  ReadOrderBook(OrderBook);
  ReadOrder(Order);
  // The order's special tariffs win over the order book's. This has to follow ReadOrderBook, which
  // sets the general ones and would overwrite them. An empty special tariff leaves the general one
  // in force.
  if (!Empty(F(Order, BookField::SpecDiscountTariffId))) DiscountTariffId = F(Order, BookField::SpecDiscountTariffId);
  if (!Empty(F(Order, BookField::SpecCommissionTariffId))) CommissionTariffId = F(Order, BookField::SpecCommissionTariffId);
}

void TvkoOrderAvoidParam::ReadRoom(TDataSet& Room) {
  RoomName = FormatDesiredRoomText(F(Room, BookField::DesiredRoomNumber), Variant(Room.RecNo()));
  RoomId = F(Room, BookField::Id);
  RoomPlacingId = F(Room, BookField::RoomPlacingId);
  RoomPlacingNameId = F(Room, BookField::RoomPlacingNameId);
  RoomPlacingName = GetFieldMLValue(Room.FindField(BookField::RoomPlacingName_multilanguage), VkcCurrentLanguage());
}

// Trip and departure are copied from the row that is current at the call, so moving the cursor of
// DataSet afterwards does not change them. A null DataSet clears both.
void TvkoOrderAvoidParam::SetBackOrderDataSet(TDataSet* DataSet) {
  BackOrderDataSet = DataSet;
  BackTripId = DataSet ? F(*DataSet, BookField::TripId) : Variant::Null();
  BackDepartureDate = DataSet ? F(*DataSet, BookField::DepartureDateTime) : Variant::Null();
}

// Uses the order's zone when there is one. An empty zone, or one that cannot be read or converted,
// falls back to the workstation's own time zone, so an unreadable zone does not stop the reading
// of the order. An empty time stays Null.
Variant TvkoOrderAvoidParam::StartToUTC(const Variant& Local) const {
  if (Empty(Local)) return Variant::Null();
  if (Empty(TimeZone)) return Variant(LocalTimeToUTCTime(false, Local.AsDateTime()));
  try {
    return Variant(ZoneTimeToUTC(TextToGUID(VarToStr(TimeZone)), false, Local.AsDateTime()));
  } catch (const std::exception&) {
    return Variant(LocalTimeToUTCTime(false, Local.AsDateTime()));
  }
}
void TvkoOrderAvoidParam::GetStartMomentUTC(TDataSet& Order, Variant& Value) { Value = StartToUTC(F(Order, BookField::BeginDate)); }
void TvkoOrderAvoidParam::GetPeriodBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::BeginDate); }
void TvkoOrderAvoidParam::GetPeriodEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::EndDate); }
void TvkoOrderAvoidParam::GetOrderBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::BeginDate); }
void TvkoOrderAvoidParam::GetOrderEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::EndDate); }

// Hotel.
void TvkoAbodeOrderAvoidParam::ReadKindMembers(TDataSet& Order) {
  // The type code steers later steps: CalcAvoidPenalties picks the request builder by it, 101 for
  // hotel, 102 for transport, 103 for transfer and 104 for service orders, and CheckAllowed takes
  // the departure instead of the begin date for 102 and 103.
  OrderType = Variant(101);
  OrderAmount = F(Order, BookField::OrderAmount);
  HotelId = F(Order, BookField::HotelId);
  HotelSetId = F(Order, BookField::HotelSetId);
  RoomCategoryId = F(Order, BookField::RoomCategoryId);
  HotelQuotaId = F(Order, BookField::HotelQuotaId);
  CalcByFirstDayPrice = F(Order, BookField::CalcByFirstDayPrice);
}
void TvkoAbodeOrderAvoidParam::GetEventSetId(Variant& Value) { Value = LookupField("Hotel", HotelId, "EventSetId"); }
void TvkoAbodeOrderAvoidParam::GetCalendarId(Variant& Value) { Value = LookupField("Hotel", HotelId, "CalendarId"); }
// The zone is reached in two hops: the hotel gives the town, the town gives the zone. With the
// hotel's town or the town lookup missing the result is Null, and StartToUTC then works in local
// time.
void TvkoAbodeOrderAvoidParam::GetTimeZone(Variant& Value) {
  const Variant Town = LookupField("Hotel", HotelId, "TownId");
  TpulCustomClientDataSet* Towns = Lookup ? Lookup->GetTownLookup() : nullptr;
  Value = Towns && !Empty(Town) ? GetTownTimeZoneFrom(*Towns, Town) : Variant::Null();
}
// The period of a hotel order is cut to whole days, unlike in the base version, which hands on the
// time of day.
void TvkoAbodeOrderAvoidParam::GetPeriodBegin(TDataSet& Order, Variant& Value) { Value = DayOf(F(Order, BookField::BeginDate)); }
void TvkoAbodeOrderAvoidParam::GetPeriodEnd(TDataSet& Order, Variant& Value) { Value = DayOf(F(Order, BookField::EndDate)); }
void TvkoAbodeOrderPlaceServiceAvoidParam::ReadDetail(TDataSet& Detail) {
  IsAdditional = IsTrue(F(Detail, BookField::IsAdditional));
  PlaceId = F(Detail, BookField::Id);
  TouristId = F(Detail, BookField::TouristId);
  TouristTypeId = F(Detail, BookField::TouristTypeId);
}

// Transport.
void TvkoTripOrderAvoidParam::ReadKindMembers(TDataSet& Order) {
  OrderType = Variant(102);
  // Each pair holds a member and the name of the field that fills it. The first pair fixes the
  // type for the others, so only members of that same type can join the table; the flag below
  // needs IsTrue and is read apart.
  for (auto [Member, Name] : {std::pair{&TranspQuotaId, "TranspQuotaId"}, {&TripTimetableId, "TripTimetableId"},
                              {&CarrierId, "CarrierId"}, {&TripId, "TripId"}, {&TransportClassId, "TransportClassId"},
                              {&DeparturePointId, "DeparturePointId"}, {&DeparturePortId, "DeparturePortId"},
                              {&ArrivalPointId, "ArrivalPointId"}, {&ArrivalPortId, "ArrivalPortId"}})
    *Member = F(Order, Name);
  IsBackTranspOrder = IsTrue(F(Order, BookField::IsBackTranspOrder));
}
void TvkoTripOrderAvoidParam::GetEventSetId(Variant& Value) { Value = LookupField("Trip", TripId, "EventSetId"); }
void TvkoTripOrderAvoidParam::GetCalendarId(Variant& Value) { Value = LookupField("Trip", TripId, "CalendarId"); }
void TvkoTripOrderAvoidParam::GetTimeZone(Variant& Value) {
  TpulCustomClientDataSet* Towns = Lookup ? Lookup->GetTownLookup() : nullptr;
  Value = Towns && !Empty(DeparturePointId) ? GetTownTimeZoneFrom(*Towns, DeparturePointId) : Variant::Null();
}
void TvkoTripOrderAvoidParam::GetPeriodBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTripOrderAvoidParam::GetPeriodEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::ArrivalDateTime); }
void TvkoTripOrderAvoidParam::GetOrderBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTripOrderAvoidParam::GetOrderEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::ArrivalDateTime); }
void TvkoTripOrderAvoidParam::GetStartMomentUTC(TDataSet& Order, Variant& Value) {
  Value = StartToUTC(F(Order, BookField::DepartureDateTime));
}
void TvkoTripOrderSeatServiceAvoidParam::ReadDetail(TDataSet& Detail) {
  TouristId = F(Detail, BookField::TouristId);
  TouristTypeId = F(Detail, BookField::TouristTypeId);
  IsRoundTripTicket = F(Detail, BookField::IsRoundTripTicket);
  SeatId = F(Detail, BookField::Id);
}

// Transfer.
void TvkoTransferOrderAvoidParam::ReadKindMembers(TDataSet& Order) {
  OrderType = Variant(103);
  // Read ahead of the table because the next line looks up by it. OnceOnlySupplierId comes with
  // the table and decides afterwards where the event set, the calendar and the time zone are taken
  // from.
  TransferId = F(Order, BookField::TransferId);
  Individual = IsTrue(LookupField("Transfer", TransferId, "Individual"));
  for (auto [Member, Name] :
       {std::pair{&DepartureTransferZoneId, "DepartureTransferZoneId"}, {&ArrivalTransferZoneId, "ArrivalTransferZoneId"},
        {&DepartureDateTime, "DepartureDateTime"}, {&DeparturePointId, "DeparturePointId"}, {&ArrivalPointId, "ArrivalPointId"},
        {&DeparturePortId, "DeparturePortId"}, {&ArrivalPortId, "ArrivalPortId"}, {&DepartureHotelId, "DepartureHotelId"},
        {&ArrivalHotelId, "ArrivalHotelId"}, {&OnceOnlySupplierId, "OnceOnlySupplierId"}, {&TaxSchemeId, "TaxSchemeId"}})
    *Member = F(Order, Name);
  // The hotel names are multi-language values, carried whole into the lines.
  DepartHotelName_multilanguage = GetFieldMLValue(Order.FindField(BookField::DepartHotelName_multilanguage), VkcCurrentLanguage());
  ArrivalHotelName_multilanguage = GetFieldMLValue(Order.FindField(BookField::ArrivalHotelName_multilanguage), VkcCurrentLanguage());
}
// A once-only supplier on the order takes precedence over the transfer. Its card is then the sole
// source: a card without an event set does not fall back to the transfer's value.
void TvkoTransferOrderAvoidParam::GetEventSetId(Variant& Value) {
  Value = Empty(OnceOnlySupplierId) ? LookupField("Transfer", TransferId, "EventSetId")
                                    : LookupField("OnceOnlySupplierCard", OnceOnlySupplierId, "EventSetId");
}
void TvkoTransferOrderAvoidParam::GetCalendarId(Variant& Value) {
  Value = Empty(OnceOnlySupplierId) ? LookupField("Transfer", TransferId, "CalendarId")
                                    : LookupField("OnceOnlySupplierCard", OnceOnlySupplierId, "CalendarId");
}
// With a once-only supplier the answer is its zone or, when that lookup throws, Null; the
// departure point is not tried then. Null makes StartToUTC fall back to local time.
void TvkoTransferOrderAvoidParam::GetTimeZone(Variant& Value) {
  if (!Empty(OnceOnlySupplierId)) {
    try {
      Value = GetOnceOnlySupplierTimeZone(OnceOnlySupplierId);
    } catch (const std::exception&) {
      Value = Variant::Null();
    }
    return;
  }
  TpulCustomClientDataSet* Towns = Lookup ? Lookup->GetTownLookup() : nullptr;
  Value = Towns && !Empty(DeparturePointId) ? GetTownTimeZoneFrom(*Towns, DeparturePointId) : Variant::Null();
}
// A transfer counts as a single moment: begin and end, of the period as of the order, are the
// departure.
void TvkoTransferOrderAvoidParam::GetPeriodBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTransferOrderAvoidParam::GetPeriodEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTransferOrderAvoidParam::GetOrderBegin(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTransferOrderAvoidParam::GetOrderEnd(TDataSet& Order, Variant& Value) { Value = F(Order, BookField::DepartureDateTime); }
void TvkoTransferOrderAvoidParam::GetStartMomentUTC(TDataSet& Order, Variant& Value) {
  Value = StartToUTC(F(Order, BookField::DepartureDateTime));
}

// Service order.
void TvkoServiceOrderAvoidParam::ReadKindMembers(TDataSet& Order) {
  OrderType = Variant(104);
  ServiceSetId = F(Order, BookField::ServiceSetId);
  OnceOnlySupplierId = F(Order, BookField::OnceOnlySupplierId);
  LinkedAbodeOrderId = F(Order, BookField::LinkedAbodeOrderId);
  // Comes from the service set, whereas a transfer order carries TaxSchemeId in its own row.
  // ServiceSetId must already be read.
  TaxSchemeId = LookupField("ServiceSet", ServiceSetId, "TaxSchemeId");
  SupplierExists = !Empty(F(Order, BookField::SupplierId));
}
void TvkoServiceOrderAvoidParam::GetEventSetId(Variant& Value) {
  Value = Empty(OnceOnlySupplierId) ? LookupField("ServiceSet", ServiceSetId, "EventSetId")
                                    : LookupField("OnceOnlySupplierCard", OnceOnlySupplierId, "EventSetId");
}
void TvkoServiceOrderAvoidParam::GetCalendarId(Variant& Value) {
  Value = Empty(OnceOnlySupplierId) ? LookupField("ServiceSet", ServiceSetId, "CalendarId")
                                    : LookupField("OnceOnlySupplierCard", OnceOnlySupplierId, "CalendarId");
}
// Same precedence as in the transfer kind, but the fallback is a zone stored with the service set
// itself, without a detour through a town.
void TvkoServiceOrderAvoidParam::GetTimeZone(Variant& Value) {
  if (!Empty(OnceOnlySupplierId)) {
    try {
      Value = GetOnceOnlySupplierTimeZone(OnceOnlySupplierId);
    } catch (const std::exception&) {
      Value = Variant::Null();
    }
    return;
  }
  Value = LookupField("ServiceSet", ServiceSetId, "TimeZone");
}

// ---- the line set -----------------------------------------------------------------------------------

namespace {

// Field kinds of the line set. Money and multi-language text both become blobs, money because a
// value is a packet that holds amount and currency together. A guid is text of 38 characters: 32
// digits, four hyphens and two braces.
enum TLineType { lInt, lBool, lMoney, lText, lString, lDate, lGuid };
struct TLineField {
  const char* Name;
  TLineType Type;
};
// The line set's layout, in its order (prepared lines are copied field by field in it).
const TLineField LineFields[] = {
    {"NonStandardPriceLine", lInt}, {"CalcByFirstDayPrice", lBool}, {"HotelId", lInt}, {"HotelSetId", lInt},
    {"AbodePacketId", lInt}, {"HotelRoomCategoryId", lInt}, {"RoomPlacingName_multilanguage", lText},
    {"HotelQuotaId", lInt}, {"IsAvoidPacket", lBool}, {"RoomId", lInt}, {"PlaceId", lInt}, {"RoomPlacingId", lInt},
    {"RoomPlacingNameId", lInt}, {"RoomName", lString}, {"RoomIsConfirmed", lBool}, {"SupplierValue", lMoney},
    {"RealSupplierValue", lMoney}, {"SupplierPenaltySumTxt", lString}, {"TranspOrderServiceId", lInt},
    {"TranspOrderSeatId", lInt}, {"IsRoundTrip", lBool}, {"TranspQuotaId", lInt}, {"TripTimetableId", lInt},
    {"CarrierId", lInt}, {"TripId", lInt}, {"BackTripId", lInt}, {"TransportClassId", lInt}, {"BackDepartureDate", lDate},
    {"IsBackTranspOrder", lBool}, {"DirectTripLinkId", lInt}, {"TransferId", lInt}, {"TransferIndividual", lBool},
    {"DepartureTransferZoneId", lInt}, {"ArrivalTransferZoneId", lInt}, {"DepartureHotelId", lInt},
    {"DepartHotelName_multilanguage", lText}, {"ArrivalHotelId", lInt}, {"ArrivalHotelName_multilanguage", lText},
    {"ServiceSetId", lInt}, {"WithAgreement", lBool}, {"GroupLineId", lInt}, {"AvoidNow", lBool}, {"EventSetId", lInt},
    {"CalendarId", lInt}, {"DepartureDateTime", lDate}, {"DeparturePointId", lInt}, {"DeparturePortId", lInt},
    {"ArrivalPointId", lInt}, {"ArrivalPortId", lInt}, {"DescriptionText", lString}, {"DescriptionTextHint", lString},
    {"OrderDescription", lString}, {"Id", lInt}, {"OrderId", lInt}, {"OrderDateTime", lDate}, {"TimeZone", lGuid},
    {"OrderType", lInt}, {"OrderBeginDate", lDate}, {"OrderEndDate", lDate}, {"OrderOrderAmount", lInt},
    {"ServiceLineId", lInt}, {"TouristPlaceId", lInt}, {"TourId", lInt}, {"DataFrameName", lString}, {"DocumentId", lInt},
    {"BeginDate", lDate}, {"EndDate", lDate}, {"OrderAmount", lInt}, {"ServiceId", lInt}, {"ServiceTypeId", lInt},
    {"ServiceMethod", lInt}, {"IsNecessary", lBool}, {"IncludeToVoucher", lBool}, {"IsConfirmed", lBool},
    {"ConfirmationDateTime", lDate}, {"AvoidanceDateTime", lDate}, {"CustomerValue", lMoney},
    {"RealCustomerValue", lMoney}, {"CustomerPenaltySumTxt", lString}, {"SaleTariffId", lInt},
    {"NominalTariffId", lInt}, {"InitialTariffId", lInt}, {"CommissionTariffId", lInt},
    {"CorrectiveCommissionTariffId", lInt}, {"DiscountTariffId", lInt}, {"ExchangeRuleId", lInt}, {"CurrencyId", lInt},
    {"CustomerExists", lBool}, {"TouristId", lInt}, {"TouristTypeId", lInt}, {"IsAdditional", lBool},
    {"NonStandardServiceId", lInt}, {"InitialCostValue", lMoney}, {"NominalCostValue", lMoney}, {"CostValue", lMoney},
    {"CommissionValue", lMoney}, {"TaxSchemeId", lInt}, {"IsAvoidTourists", lBool}, {"OrderNumber", lInt},
    {"LinkedAbodeOrderId", lInt}, {"ArrivalDateTime", lDate}, {"Refundable", lBool}, {"Timelimit", lDate},
    {"ReservationDateTime", lDate}, {"SupplierNoPenalty", lBool}, {"CustomerNoPenalty", lBool},
    {"BeforeVisitPeriod", lInt}, {"AfterOrderPeriod", lInt}, {"CustomerCurrencyId", lInt}};

}  // namespace

// Adds definitions only; the dataset still has to be created with CreateDataSet afterwards. Other
// routines address the fields by these names, so a new field belongs in the table above and not in
// here.
void DefineAvoidLineFields(TpulCustomClientDataSet& D) {
  for (const TLineField& L : LineFields) {
    switch (L.Type) {
    case lInt: D.FieldDefs().Add(L.Name, ftInteger, 0); break;
    case lBool: D.FieldDefs().Add(L.Name, ftBoolean, 0); break;
    case lMoney: D.FieldDefs().Add(L.Name, ftBlob, 0); break;
    case lText: D.FieldDefs().Add(L.Name, ftBlob, 0); break;
    case lString: D.FieldDefs().Add(L.Name, ftString, 255); break;
    case lDate: D.FieldDefs().Add(L.Name, ftDateTime, 0); break;
    case lGuid: D.FieldDefs().Add(L.Name, ftString, 38); break;
    }
  }
}

// The caller owns the set, which comes back active and empty.
std::unique_ptr<TpulClientDataSet> CreateAvoidLines() {
  auto Lines = std::make_unique<TpulClientDataSet>();
  DefineAvoidLineFields(*Lines);
  Lines->CreateDataSet();
  Lines->SetLogChanges(false);
  return Lines;
}

// ---- shared routines ---------------------------------------------------------------------------------

TpulCustomDataFrame* GetDataSetFrame(TDataSet& DataSet) {
  if (auto* Frame = dynamic_cast<TgarCustomFrameClientDataset*>(&DataSet)) return Frame->DataFrame();
  // A clone stands for the frame dataset it was made of.
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(&DataSet)) {
    // CloneSource is preferred and CloneDataSet is the second choice. Just one step back is taken:
    // a source that is not a frame dataset itself gives null.
    TpulCustomClientDataSet* Source = Client->CloneSource() ? Client->CloneSource() : Client->CloneDataSet();
    if (auto* Frame = dynamic_cast<TgarCustomFrameClientDataset*>(Source)) return Frame->DataFrame();
  }
  return nullptr;
}

std::string AvoidOrderDescription(const Variant& OrderType, const Variant& DocNumber, const Variant& OrderNumber) {
  return Format("%s №%s", {Variant(GetServiceTypeName(OrderTypeToServiceType(VarToIntOrZero(OrderType)))),
                           Variant(FormatOrderNumber(DocNumber, OrderNumber, Variant("")))});
}

// Expects Lines to be in insert or edit state already and leaves the record unposted, so the
// caller can add the fields of its order kind. The order book's currency goes in twice, as
// CurrencyId and as CustomerCurrencyId.
bool FillAvoidLineCommon(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& P) {
  Set(Lines, "AvoidNow", Variant(true));
  Set(Lines, "TourId", P.TourId);
  Set(Lines, "CustomerExists", P.CustomerExists);
  Set(Lines, "ExchangeRuleId", P.ExchangeRuleId);
  Set(Lines, "CommissionTariffId", P.CommissionTariffId);
  Set(Lines, "DiscountTariffId", P.DiscountTariffId);
  Set(Lines, "CurrencyId", P.CurrencyId);
  Set(Lines, "CustomerCurrencyId", P.CurrencyId);
  Set(Lines, "DocumentId", F(Source, "id"));
  TpulCustomDataFrame* Frame = GetDataSetFrame(Source);
  Set(Lines, "DataFrameName", Frame ? Variant(Frame->Name()) : Variant::Null());
  // Lines are numbered from 1: a record count of 3 gives 4. The pricing results refer to this
  // number in NumberLine, so it must not change between gathering and DistributeAvoidPenalties.
  Set(Lines, "Id", Variant(Lines.RecordCount() + 1));
  // The hooks run last because they receive the line itself and can build on the fields set above.
  // Frame can be null here.
  if (P.OnCheckCostValue) P.OnCheckCostValue(Frame, Lines);
  if (P.OnCheckNominalCostValue) P.OnCheckNominalCostValue(Frame, Lines);
  return true;
}

// To be called once the other fields of the line are filled, since the callback is handed the line
// to describe. The last argument chooses the text, 0 for the description and 1 for its hint.
// Without a callback both fields stay as they are.
void FillLineDescription(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& P) {
  if (!P.OnDescribeLine) return;
  TpulCustomDataFrame* Frame = GetDataSetFrame(Source);
  Set(Lines, "DescriptionText", Variant(P.OnDescribeLine(Frame, Lines, 0)));
  Set(Lines, "DescriptionTextHint", Variant(P.OnDescribeLine(Frame, Lines, 1)));
}

// Appends a copy of the current line under a new Id. All values are read before Append, because
// afterwards the fields belong to the new, empty record.
void DuplicateAvoidLine(TDataSet& Lines) {
  std::vector<std::pair<TField*, Variant>> Values;
  for (int I = 0; I < Lines.Fields().Count(); ++I) {
    TField* Field = Lines.Fields()[I];
    // Id is left out: two lines with one number would both receive the same penalty.
    if (Field->FieldName() != BookField::Id) Values.emplace_back(Field, Field->Value());
  }
  const int32_t Next = Lines.RecordCount() + 1;
  Lines.Append();
  for (auto& [Field, Value] : Values) Field->SetValue(Value);
  Lines.FieldByName(BookField::Id)->SetValue(Variant(Next));
  Lines.Post();
}

bool GatherLinesFromList(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& P) {
  TpulCustomClientDataSet* List = P.LinesDataSet;
  // No list is no failure: the line set stays empty, and RunAvoidLineSteps then ends as done
  // without confirming or writing.
  if (!List) return true;
  TpulCustomDataFrame* Frame = GetDataSetFrame(Source);
  for (List->First(); !List->Eof(); List->Next()) {
    // The run's values go into the list itself before the copy, so the line set and the list,
    // which the confirm step also receives, agree.
    List->Edit();
    if (P.OnCheckCostValue) P.OnCheckCostValue(Frame, *List);
    if (P.OnCheckNominalCostValue) P.OnCheckNominalCostValue(Frame, *List);
    Set(*List, "BeforeVisitPeriod", Variant(P.BeforeVisitPeriod));
    Set(*List, "AfterOrderPeriod", Variant(P.AfterOrderPeriod));
    Set(*List, "SupplierNoPenalty", Variant(!P.SupplierExists));
    Set(*List, "CustomerCurrencyId", P.CurrencyId);
    Set(*List, "CustomerExists", P.CustomerExists);
    List->Post();
    Lines.Append();
    // The list has the line set's layout: field by field, by name.
    for (int I = 0; I < List->Fields().Count(); ++I) {
      TField* From = List->Fields()[I];
      // Fields the line set lacks are skipped. Id is copied like the rest and not renumbered, so
      // the list must already carry distinct numbers for the results to find their lines.
      if (TField* To = Lines.FindField(From->FieldName())) To->SetValue(From->Value());
    }
    const int32_t Type = VarToIntOrZero(F(Lines, BookField::OrderType));
    if (Type != 104) {
      Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(Type), P.DocNumber, P.OrderNumber)));
    } else {
      Set(Lines, "IsAvoidTourists", Variant(P.IsAvoidTourists));
      // With UseLineOrderNumber the text shows the number stored in the line, otherwise the one
      // number of the order.
      const Variant Number = P.UseLineOrderNumber ? F(Lines, BookField::OrderNumber) : P.OrderNumber;
      Set(Lines, "OrderDescription", Variant(AvoidOrderDescription(Variant(Type), P.DocNumber, Number)));
    }
    if (P.OnDescribeLine) {
      Set(Lines, "DescriptionText", Variant(P.OnDescribeLine(Frame, Lines, 0)));
      Set(Lines, "DescriptionTextHint", Variant(P.OnDescribeLine(Frame, Lines, 1)));
    }
    Lines.Post();
  }
  return true;
}

// A write-back step that changes no rows and reports success, so the run still sends its data
// event at the end.
bool PostNothing(TpulCustomDataFrame*, TpulClientDataSet&, TDateTime) { return true; }

namespace {

void WritePenalty(TDataSet& Row, const Variant& Penalty, bool Zero, const char* Sum, const char* Currency, const char* Blob) {
  // No penalty leaves all three fields as they were, even with Zero set.
  if (Empty(Penalty)) return;
  Variant Amount, CurrencyId;
  GetMoneyValueAbsolute(Penalty, Amount, CurrencyId);
  // Zero waives the amount but keeps the currency, and the blob is built from the changed amount:
  // 150 in currency 2 is stored as 0 in currency 2.
  if (Zero) Amount = Variant(::Currency());
  Set(Row, Sum, Amount);
  Set(Row, Currency, CurrencyId);
  Set(Row, Blob, BuildAbsoluteMoneyValuePacket(Amount, CurrencyId));
}

}  // namespace

bool MarkRowAvoided(TpulCustomDataFrame* Frame, const Variant& CustomerPenalty, const Variant& SupplierPenalty, bool ZeroCustomer,
                    bool ZeroSupplier, TDateTime Moment, const Variant& AvoidNow) {
  TDataSet* Row = Frame ? Frame->GetDataSet() : nullptr;
  if (!Row) return false;
  // A row annulled earlier counts as success and keeps its first moment and penalties, so a second
  // pass over the same rows changes nothing.
  if (IsTrue(F(*Row, BookField::IsAvoided))) return true;
  if (!Frame->Edit()) return false;
  Set(*Row, "AvoidNow", AvoidNow);
  Set(*Row, "AvoidanceDateTime", Variant(Moment));
  if (Row->FindField(BookField::IsAvoided)) Set(*Row, "IsAvoided", Variant(true));
  WritePenalty(*Row, CustomerPenalty, ZeroCustomer, "CustomerPenaltySum", "CustomerPenaltyCurrencyId", "CustomerPenaltyValue");
  WritePenalty(*Row, SupplierPenalty, ZeroSupplier, "SupplierPenaltySum", "SupplierPenaltyCurrencyId", "SupplierPenaltyValue");
  return Frame->Apply();
}

bool InsertAvoidedServiceCopy(TDataSet& Lines, TpulCustomDataFrame* Frame, TDateTime Moment) {
  if (!Frame || !Frame->New()) return false;
  TDataSet& Row = *Frame->GetDataSet();
  // Pairs of line field and row field. The real penalties are taken, not the calculated ones, so
  // what the user left in the line is what the row stores.
  static const std::pair<const char*, const char*> Copy[] = {
      {"ServiceId", "ServiceId"}, {"BeginDate", "BeginDate"}, {"EndDate", "EndDate"}, {"OrderAmount", "OrderAmount"},
      {"IncludeToVoucher", "IncludeToVoucher"}, {"IsNecessary", "IsNecessary"}, {"IsConfirmed", "IsConfirmed"},
      {"RealSupplierValue", "SupplierPenaltyValue"}, {"RealCustomerValue", "CustomerPenaltyValue"},
      {"NonStandardServiceId", "NonstandardServiceId"}, {"InitialCostValue", "InitialCostValue"},
      {"NominalCostValue", "NominalCostValue"}, {"CostValue", "CostValue"}, {"CommissionValue", "CommissionValue"}};
  for (auto [From, To] : Copy) Set(Row, To, F(Lines, From));
  // A row with AbodeOrderRoomId hangs on a room, other rows on the packet; the presence of the
  // field tells which of the two this dataset needs.
  if (Row.FindField(BookField::AbodeOrderRoomId)) Set(Row, "AbodeOrderRoomId", F(Lines, "RoomId"));
  else Set(Row, "AvoidancePacketId", F(Lines, BookField::AbodePacketId));
  Set(Row, "AvoidanceDateTime", Variant(Moment));
  // Has to follow the copy above, which brings in IsNecessary from the line and would otherwise
  // win.
  Set(Row, "IsNecessary", Variant(false));
  Set(Row, "IsAvoided", Variant(true));
  // The row holds money twice, as a packet and as plain amount and currency, so the packets are
  // unpacked here. An empty packet is skipped and its plain fields stay as New left them.
  for (auto [Blob, Fields] : {std::pair{"InitialCostValue", std::pair{"InitialCost", "InitialCurrencyId"}},
                              {"NominalCostValue", {"NominalCost", "NominalCurrencyId"}},
                              {"CostValue", {"Cost", "CostCurrencyId"}}}) {
    const Variant V = F(Lines, Blob);
    if (Empty(V)) continue;
    Variant Amount, CurrencyId;
    GetMoneyValueAbsolute(V, Amount, CurrencyId);
    Set(Row, Fields.first, Amount);
    Set(Row, Fields.second, CurrencyId);
  }
  // A commission can carry a percentage beside its sum, which GetMoneyValueAbsolute has no output
  // for, so the packet is parsed in full.
  if (const Variant V = F(Lines, "CommissionValue"); !Empty(V)) {
    Variant Amount, Add, CurrencyId, Percent;
    ParseMoneyValuePacket(V, Amount, Add, CurrencyId, Percent);
    Set(Row, "CommissionSum", Amount);
    Set(Row, "CommissionPercent", Percent);
    Set(Row, "CommissionCurrencyId", CurrencyId);
  }
  // Read from Row and not from Lines, because the penalty packets have these names only after the
  // copy above.
  for (auto [Blob, Fields] : {std::pair{"SupplierPenaltyValue", std::pair{"SupplierPenaltySum", "SupplierPenaltyCurrencyId"}},
                              {"CustomerPenaltyValue", {"CustomerPenaltySum", "CustomerPenaltyCurrencyId"}}}) {
    const Variant V = F(Row, Blob);
    if (Empty(V)) continue;
    Variant Amount, CurrencyId;
    GetMoneyValueAbsolute(V, Amount, CurrencyId);
    Set(Row, Fields.first, Amount);
    Set(Row, Fields.second, CurrencyId);
  }
  return Frame->Apply();
}

// ---- the run --------------------------------------------------------------------------------------

bool PrepareAvoidLines(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines) {
  if (!Frame) return false;
  TpulCustomDataFrame* Root = Frame->GetRootFrame();
  if (!Root->IsEditing() && !Root->Edit()) return false;
  // Pending input in a detail frame is applied before the lines are gathered, so they are read
  // from posted rows. If Frame is the root itself, its open edit is left alone.
  if (Frame != Root && Frame->IsEditing() && Frame->GetDataSet() &&
      (Frame->GetDataSet()->State() == dsEdit || Frame->GetDataSet()->State() == dsInsert) && !Frame->Apply())
    return false;
  if (!Lines.Active()) {
    DefineAvoidLineFields(Lines);
    Lines.CreateDataSet();
  }
  return true;
}

namespace {

// The first refusal wins: environment, then date, then right. If no frame on the way up has
// SentToSupplier, neither date nor right is tested and the answer is arcDone.
uint8_t CheckAllowed(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& P) {
  const int32_t Environment = GetApplicationEnvironmentKind();
  if (Environment == 1 || Environment == 2) return arcOperatorOnly;
  const TDateTime Today = TDateTime(std::floor(OrderBookNowUTC().Value));
  // The walk goes from Frame through its masters and leaves out the root. The first dataset with
  // SentToSupplier is taken for the order, and the break at the end keeps the frames above it out
  // of the decision.
  for (TpulCustomDataFrame* M = Frame; M && !M->IsRootFrame(); M = M->GetMasterFrame()) {
    TDataSet* D = M->GetDataSet();
    if (!D || !D->FindField(BookField::SentToSupplier)) continue;
    // The order: started (its begin before today) without the right of changing started orders.
    const int32_t Type = VarToIntOrZero(P.OrderType);
    const Variant Begin = (Type == 102 || Type == 103) ? F(*D, BookField::DepartureDateTime) : F(*D, BookField::BeginDate);
    // Compares whole days, so an order that begins today at any hour is not in the past. The
    // backdating right lifts this refusal only; the check below still follows.
    if (!Empty(Begin) && std::floor(Begin.AsDouble()) < Today.Value && !HasOrderBookRight("asoOrderBookBackdating"))
      return arcPastDates;
    if (!P.SupplierRuleAllows && !HasOrderBookRight("{76169F3B-6B1B-4019-9364-FB578A385994}")) return arcNoRight;
    break;
  }
  return arcDone;
}

}  // namespace

uint8_t CheckAvoidAllowed(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& P) { return CheckAllowed(Frame, P); }
uint8_t CheckRoomAvoidAllowed(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& P) { return CheckAllowed(Frame, P); }

namespace {

// The run's steps over its lines: gather, price, confirm and write back. False when one of them
// declines.
bool RunAvoidLineSteps(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param, TpulClientDataSet& Lines,
                       const TvkoAvoidGatherStep& Gather, const TvkoAvoidCalcStep& Calc, const TvkoAvoidConfirmStep& Confirm,
                       const TvkoAvoidPostStep& Post) {
  TDataSet* Source = Frame ? Frame->GetDataSet() : nullptr;
  // Gather is the one step that has to be there; Calc, Confirm and Post may be empty and are then
  // passed over.
  if (!Source || !Gather || !Gather(*Source, Lines, Param)) return false;
  // Taken once, so Confirm and Post receive the same moment even if the confirmation takes a
  // while.
  const TDateTime Moment = OrderBookNowUTC();
  if (Calc) {
    TpulCustomClientDataSet* Services = Param.Lookup ? Param.Lookup->GetServiceLookup() : nullptr;
    TpulCustomClientDataSet* Currencies = Param.Lookup ? Param.Lookup->GetCurrencyLookup() : nullptr;
    try {
      if (!Calc(Services, Currencies, Lines, Param.OnRequestCalc)) return false;
    } catch (const EvkoCalcAvoidSumNoAvailException&) {
      // The agency editions stop on a penalty the server cannot give (it was shown); elsewhere the
      // annulment goes on and the lines keep the penalties they had.
      const int32_t Environment = GetApplicationEnvironmentKind();
      if (Environment == 1 || Environment == 2) throw;
    }
  }
  // Nothing gathered is a success, not a refusal: no confirmation, no writing and no event.
  if (Lines.IsEmpty()) return true;
  // Pricing walks the lines to the end, so the cursor goes back to the first one before the
  // confirm step sees them.
  Lines.First();
  if (Confirm && !Confirm(Lines, Param, Moment, Param.LinesDataSet)) return false;
  if (Post && !Post(Frame, Lines, Moment)) return false;
  // Comes last, so that whoever reacts to the event finds the rows already written; a declined
  // step sends none.
  Frame->SendDataEvent(deDataSetChange, nullptr);
  return true;
}

}  // namespace

uint8_t RunAvoidSteps(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param, const TvkoAvoidPrepareStep& Prepare,
                      const TvkoAvoidCheckStep& Check, const TvkoAvoidGatherStep& Gather, const TvkoAvoidCalcStep& Calc,
                      const TvkoAvoidConfirmStep& Confirm, const TvkoAvoidPostStep& Post) {
  TpulClientDataSet Lines;
  if (Prepare && !Prepare(Frame, Lines)) return arcNotMade;
  // The prepare step may be missing or may leave the set closed, so the layout is ensured here. A
  // set that is already open is kept as it is.
  if (!Lines.Active()) {
    DefineAvoidLineFields(Lines);
    Lines.CreateDataSet();
  }
  const uint8_t Code = Check ? Check(Frame, Param) : uint8_t(arcDone);
  if (Code != arcDone) {
    // The second environment annuls all the same; its answer stays the refusal.
    if (GetApplicationEnvironmentKind() == 2) RunAvoidLineSteps(Frame, Param, Lines, Gather, Calc, Confirm, Post);
    return Code;
  }
  return RunAvoidLineSteps(Frame, Param, Lines, Gather, Calc, Confirm, Post) ? uint8_t(arcDone) : uint8_t(arcNotMade);
}

// ---- penalties -------------------------------------------------------------------------------------

void DistributeAvoidPenalties(TDataSet& Lines, TDataSet& Results, const char* ResultField, const char* RealValueField,
                              const char* ValueField, const char* TextField) {
  if (!Results.Active()) Abort();
  // The sums of each line by currency.
  std::map<int32_t, std::map<int32_t, Currency>> Sums;
  for (Results.First(); !Results.Eof(); Results.Next()) {
    const Variant V = F(Results, ResultField);
    if (Empty(V)) continue;
    Sums[VarToIntOrZero(F(Results, "NumberLine"))][VarToIntOrZero(F(Results, BookField::CurrencyId))] =
        Sums[VarToIntOrZero(F(Results, "NumberLine"))][VarToIntOrZero(F(Results, BookField::CurrencyId))] + V.AsCurrency();
  }
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    auto It = Sums.find(VarToIntOrZero(F(Lines, BookField::Id)));
    if (It == Sums.end()) continue;
    Lines.Edit();
    // One currency fits into a money packet. The same packet goes into the calculated and the real
    // field, so the two start out equal and a later difference shows that the user changed the
    // penalty. The sign is dropped on the raw amount.
    if (It->second.size() == 1) {
      const auto& [CurrencyId, Amount] = *It->second.begin();
      const Variant Packet = BuildAbsoluteMoneyValuePacket(Variant(Currency::FromRaw(std::llabs(Amount.Value))), Variant(CurrencyId));
      Set(Lines, ValueField, Packet);
      Set(Lines, RealValueField, Packet);
    } else {
      // Sums in several currencies end up in the text only, ordered by currency id and joined by
      // semicolons; the two value fields keep what they had. An amount that cannot be formatted
      // goes in as a bare number.
      std::string Text;
      for (const auto& [CurrencyId, Amount] : It->second) {
        if (!Text.empty()) Text += "; ";
        try {
          Text += FormatMoneyText(Variant(Amount), Variant(CurrencyId), true, false);
        } catch (const std::exception&) {
          Text += VarToStr(Variant(Amount));
        }
      }
      Set(Lines, TextField, Variant(Text));
    }
    Lines.Post();
  }
}

void SumPlacePenaltiesToRoom(TDataSet& Lines) {
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(&Lines);
  if (!C) return;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    if (VarToStr(F(Lines, "DataFrameName")) != "dfVko_abodeorderroom") continue;
    const Variant Room = F(Lines, "DocumentId");
    std::map<std::string, std::pair<Currency, Variant>> Sum;
    // A second cursor over the same lines: walking Lines itself would lose the room's position and
    // end the outer loop.
    TvkoClone Places(*C);
    for (Places->First(); !Places->Eof(); Places->Next()) {
      // A place belongs to the room when its RoomId equals the room line's DocumentId, which
      // FillAvoidLineCommon takes from the source row's id.
      if (VarToStr(F(*Places, "DataFrameName")) != "dfVko_abodeorderplace" || !VarSameValues(F(*Places, "RoomId"), Room))
        continue;
      for (const char* Field : {"CustomerValue", "SupplierValue"}) {
        const Variant V = F(*Places, Field);
        if (Empty(V)) continue;
        Variant Amount, CurrencyId;
        GetMoneyValueAbsolute(V, Amount, CurrencyId);
        // Places of 40 and 60 give the room 100. A place without a value is passed over, and if
        // none has one the room gets no entry and keeps its field.
        auto& S = Sum[Field];
        S.first = S.first + Amount.AsCurrency();
        S.second = CurrencyId;
      }
    }
    Lines.Edit();
    for (const char* Field : {"CustomerValue", "SupplierValue"})
      if (auto It = Sum.find(Field); It != Sum.end()) {
        const Variant Packet = BuildAbsoluteMoneyValuePacket(Variant(It->second.first), It->second.second);
        Set(Lines, Field, Packet);
        // The server prices the places, never the room itself: their sum is the room's penalty to
        // apply too (else the room would be annulled without one).
        const std::string Real = std::string("Real") + Field;
        // A real value that is already there is kept; only an empty one takes the sum.
        if (Empty(F(Lines, Real.c_str()))) Set(Lines, Real.c_str(), Packet);
      }
    Lines.Post();
  }
}

bool CalcAvoidPenalties(TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet*, TpulClientDataSet& Lines,
                        const TvkoAvoidRequestCalc& RequestCalc) {
  if (Lines.IsEmpty()) return true;
  // Each order once, in order of first appearance, since one request is built per order. A line
  // without an OrderId does not lead to a request.
  std::vector<Variant> Orders;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    const Variant Id = F(Lines, BookField::OrderId);
    if (Empty(Id)) continue;
    bool Seen = false;
    for (const Variant& O : Orders) Seen = Seen || VarSameValues(O, Id);
    if (!Seen) Orders.push_back(Id);
  }
  std::vector<Variant> Requests(Orders.size());
  TpulCustomClientDataSet* NonStandard = nullptr;
  for (size_t I = 0; I < Orders.size(); ++I) {
    Variant Type;
    // The type is looked up by OrderId in the lines themselves, so the lines of one order must
    // agree in it.
    Lines.LookupValues(BookField::OrderId, Orders[I], "OrderType", 0, Type);
    switch (VarToIntOrZero(Type)) {
    case 101: BuildAbodeOrderCalcRequest(ServiceLookup, NonStandard, Lines, Orders[I], Requests[I]); break;
    case 102: BuildTranspOrderCalcRequest(NonStandard, Lines, Orders[I], Requests[I]); break;
    case 103: BuildTransferOrderCalcRequest(NonStandard, Lines, Orders[I], Requests[I]); break;
    case 104: BuildServiceOrderCalcRequest(ServiceLookup, NonStandard, Lines, Orders[I], Requests[I]); break;
    default: break;
    }
  }
  if (Orders.empty()) return true;
  TpulClientDataSet Results;
  // Without a requester the lines keep their penalties and the run goes on. A requester that
  // leaves Results closed counts as a failure.
  if (!RequestCalc) return true;
  RequestCalc(VarArrayOf(Requests), Results);
  if (!Results.Active()) return false;
  // Each side is summed on its own from the same results, so one may get a packet while the other,
  // with mixed currencies, gets text.
  DistributeAvoidPenalties(Lines, Results, "SupplierPenaltyValue", "RealSupplierValue", "SupplierValue", "SupplierPenaltySumTxt");
  DistributeAvoidPenalties(Lines, Results, "CustomerPenaltyValue", "RealCustomerValue", "CustomerValue", "CustomerPenaltySumTxt");
  return true;
}

bool CalcAbodeAvoidPenalties(TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* CurrencyLookup,
                             TpulClientDataSet& Lines, const TvkoAvoidRequestCalc& RequestCalc) {
  if (!CalcAvoidPenalties(ServiceLookup, CurrencyLookup, Lines, RequestCalc)) return false;
  // Must follow the pricing, because the places have their sums only then.
  SumPlacePenaltiesToRoom(Lines);
  return true;
}
