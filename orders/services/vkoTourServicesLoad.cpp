/*
 * Feeds a tour services engine from datasets: reference lookups, the server's service packet and
 * the open order book are copied into plain structures, and the engine works on those copies. The
 * reference is read while the loader is constructed. A load writes the request parameters, opens
 * the service dataset when they changed or it is closed, and hands the packet to the engine
 * together with the tour and the period. The service dataset stays open between calls and doubles
 * as the mark that services are loaded. Load before setting the tour period, and set the tour
 * period before reading the reservation rows, because each step works on what the previous one
 * left in the engine.
 */
#include "orders/services/vkoTourServicesLoad.h"

#include <cmath>
#include <memory>

#include "clientdata/pulDataFrame.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoBookConnect.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protTourServices.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTimetableRank.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

namespace TS = protTourServices;
namespace LookupField = protVkcCommon::Field;

Variant Value(TDataSet& D, const char* Name) { return FieldValueOrNull(D, Name); }
// Keeps a missing value apart from zero: Null gives an empty optional, while a stored 0 gives 0.
// Fields whose absence has its own meaning, such as a hotel or a contract, are read this way.
TvkoOptInt OptInt(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return VarToIntOrZero(V);
}
// A missing date must not become 0, since 0 is a real day, 30 December 1899, and would read as a
// bound instead of an open end.
TvkoOptDate OptDate(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return VarToFloatOrZero(V);
}
std::optional<bool> OptBool(const Variant& V) {
  if (VarIsEmptyValue(V)) return std::nullopt;
  return V.AsBoolean();
}
// Folds Null into false. Use OptBool directly where Null must stay visible or has to mean true, as
// with IncludeToVoucher.
bool Flag(const Variant& V) { return OptBool(V).value_or(false); }

// Walks the rows of a nested dataset of the clone's current row.
void ForNested(TpulCustomClientDataSet& Master, const char* Field, const std::function<void(TpulCustomClientDataSet&)>& Work) {
  // An absent field or nested dataset counts as no rows, so Work is simply not called and the
  // caller's list stays empty. Calls may be nested, as with rooms and their places, because the
  // outer row stays current while the inner rows are walked.
  if (!Master.FindField(Field)) return;
  TpulCustomClientDataSet* Rows = GetNestedDataSet(Master, Field);
  if (!Rows) return;
  if (!Rows->Active()) Rows->Open();
  for (Rows->First(); !Rows->Eof(); Rows->Next()) Work(*Rows);
}

// Serves both a service row and its availability records, which carry these attributes under the
// same field names. Periods, amounts and step stay empty when Null, while a Null FirstLast becomes
// 0, which bars neither the first nor the last day.
TvkoSvcAttrs AttrsOf(TDataSet& D) {
  TvkoSvcAttrs A;
  A.IsAnyAbodeNecessary = Flag(Value(D, TS::Field::IsAnyAbodeNecessary));
  A.IsNeedConfirm = Flag(Value(D, TS::Field::isNeedConfirm));
  A.OrderStep = OptInt(Value(D, TS::Field::OrderStep));
  A.MinOrderPeriod = OptInt(Value(D, TS::Field::MinOrderPeriod));
  A.MaxOrderPeriod = OptInt(Value(D, TS::Field::MaxOrderPeriod));
  A.MinOrderAmount = OptInt(Value(D, TS::Field::MinOrderAmount));
  A.IsNecessary = Flag(Value(D, TS::Field::IsNecessary));
  A.FirstLast = static_cast<int16_t>(VarToIntOrZero(Value(D, TS::Field::FirstLast)));
  A.MaxGroup = OptInt(Value(D, TS::Field::MaxGroup));
  return A;
}

// Appends to both lists, so pass empty ones. The two treat a missing id differently: a tourist
// type row without an id is dropped, but a hotel row without one is kept as an empty entry. One
// hotel row with a Null HotelId therefore gives a list of size 1, not an empty list.
void TypesAndHotels(TpulCustomClientDataSet& Master, std::vector<int32_t>& Types, std::vector<TvkoOptInt>& Hotels) {
  ForNested(Master, TS::Field::vkc_TouristTypeAvailList, [&](TpulCustomClientDataSet& T) {
    if (auto Id = OptInt(Value(T, TS::Field::TouristTypeId))) Types.push_back(*Id);
  });
  ForNested(Master, TS::Field::vkc_HotelAvailList,
            [&](TpulCustomClientDataSet& H) { Hotels.push_back(OptInt(Value(H, TS::Field::HotelId))); });
}

}  // namespace

// ReadReference is called from the initialiser list, when members declared after FEngine do not
// exist yet. It must go on working without touching members of this object.
TvkoTourServicesLoadData::TvkoTourServicesLoadData(TpulCustomDataFrame* BookFrame,
                                                   std::function<void(TgarClientDataSet&)> Connect)
    : FBook(BookFrame), FConnect(std::move(Connect)), FEngine(std::make_unique<TvkoTourServices>(ReadReference())),
      FServices(std::make_unique<TgarClientDataSet>()) {
  FServices->SetProviderName(TS::vko_TourService_Load.Name);
  // LoadTourServices looks these parameters up by name, so a parameter added to the request has to
  // be created here as well as assigned there.
  FServices->Params().CreateParam(ftInteger, TS::Field::TourId, ptInput);
  FServices->Params().CreateParam(ftInteger, TS::Field::CustomerOrgId, ptInput);
  FServices->Params().CreateParam(ftDateTime, TS::Field::BeginDate, ptInput);
  FServices->Params().CreateParam(ftDateTime, TS::Field::EndDate, ptInput);
  FServices->Params().CreateParam(ftBlob, TS::Field::OrderData, ptInput);
  FServices->Params().CreateParam(ftSmallint, TS::Field::CustomerKind, ptInput);
  // A changed service set or tour reloads the services (the next question sees the new ones).
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
    HandleAutoRefresh(Tag);
  });
}

// The registered handler captures this object. Without the removal here, a later refresh would
// call into a destroyed loader.
TvkoTourServicesLoadData::~TvkoTourServicesLoadData() { UnregisterAutoRefreshHandler(this); }

// Returns true when the services were reloaded. A tag of another table, services that were not
// loaded, and a failed reload all give false. The tag is compared in lower case, so its spelling
// in capitals does not matter.
bool TvkoTourServicesLoadData::HandleAutoRefresh(const std::string& Tag) {
  const std::string Lower = AnsiLowerCase(Tag);
  if (Lower != "vkc_serviceset" && Lower != "vkc_tour") return false;
  // With nothing loaded there is nothing stale to replace, so a refresh does not cause a first
  // request.
  if (!FServices->Active()) return false;
  // Closing is what makes the reload reach the server. Force alone leads LoadTourServices back to
  // the dataset, but with unchanged parameters it would find it still open and read the old rows
  // again.
  FServices->Close();
  try {
    // Reloads in the mode the engine was last set to, so a refresh does not switch between
    // necessary and ordinary services.
    return LoadForBook(FEngine->Mode(), true);
  } catch (const std::exception&) {
    return false;  // the next question asks again
  }
}

namespace {

// One timetable row in memory: each question writes the record into it and ranks it.
struct TTimetableRanker {
  // The ranking function takes a dataset row, not a structure, hence this one-row table. The field
  // pointers below belong to Row and save a lookup by name on each question. The No... tables take
  // the place of lookups that were not found.
  TpulClientDataSet Row, NoEvents, NoSeasons, NoCalendars;
  TpulCustomClientDataSet *Events = nullptr, *Seasons = nullptr, *Calendars = nullptr;
  TField *DateGridId = nullptr, *Type = nullptr, *Mask = nullptr, *BeginDate = nullptr, *EndDate = nullptr,
         *EventId = nullptr, *SeasonId = nullptr;
  TTimetableRanker() {
    for (const char* N : {"DateGridId", "Type", "Mask", "EventId", "SeasonId"}) Row.FieldDefs().Add(N, ftInteger);
    Row.FieldDefs().Add("BeginDate", ftDateTime);
    Row.FieldDefs().Add("EndDate", ftDateTime);
    Row.CreateDataSet();
    // The row is edited again for each ranked record and day. Without a change log these edits do
    // not pile up in memory.
    Row.SetLogChanges(false);
    // Rank edits the current row and adds none, so this single row has to exist before the first
    // question.
    Row.Append();
    Row.Post();
    DateGridId = Row.FieldByName(protTourServices::Field::DateGridId), Type = Row.FieldByName(protTourServices::Field::Type), Mask = Row.FieldByName(protTourServices::Field::Mask);
    BeginDate = Row.FieldByName(LookupField::BeginDate), EndDate = Row.FieldByName(LookupField::EndDate);
    EventId = Row.FieldByName(protTourServices::Field::EventId), SeasonId = Row.FieldByName(LookupField::SeasonId);
    // The empty tables still get their fields, so the ranking can search them by name and find no
    // rows, with no special case for a missing lookup.
    NoEvents.FieldDefs().Add("Id", ftInteger);
    NoEvents.FieldDefs().Add("BeginDate", ftDateTime);
    NoEvents.FieldDefs().Add("EndDate", ftDateTime);
    NoEvents.CreateDataSet();
    NoSeasons.FieldDefs().Add("Id", ftInteger);
    // Season periods are a nested table of the season row, so the empty version declares the
    // nested fields too.
    TFieldDef& Periods = NoSeasons.FieldDefs().Add("vkc_SeasonPeriod", ftDataSet);
    Periods.ChildDefs().Add("SeasonId", ftInteger);
    Periods.ChildDefs().Add("BeginDate", ftDateTime);
    Periods.ChildDefs().Add("EndDate", ftDateTime);
    NoSeasons.CreateDataSet();
    NoCalendars.FieldDefs().Add("Id", ftInteger);
    NoCalendars.FieldDefs().Add("WeekEnd", ftInteger);
    NoCalendars.CreateDataSet();
  }
  // Overwrites the shared row and then ranks it, so calls must not overlap, whether from two
  // threads or from inside the ranking itself. Each field has to be written on each call, because
  // the row still holds the previous record.
  int32_t Rank(const TvkoSvcAvail& R, TvkoOptInt CalendarId, double Day) {
    Row.Edit();
    DateGridId->SetAsInteger(R.DateGridId);
    Type->SetAsInteger(R.Type);
    Mask->SetAsInteger(R.Mask);
    // An empty value clears the field. If it were skipped, a record without an end date that
    // follows one ending on day 45000 would be ranked as if it ended on that day too.
    auto Date = [](TField* F, const TvkoOptDate& V) { V ? F->SetAsDateTime(*V) : F->Clear(); };
    auto Int = [](TField* F, const TvkoOptInt& V) { V ? F->SetAsInteger(*V) : F->Clear(); };
    Date(BeginDate, R.BeginDate);
    Date(EndDate, R.EndDate);
    Int(EventId, R.EventId);
    Int(SeasonId, R.SeasonId);
    Row.Post();
    // The time of day is cut off before ranking: a Day of 45000.75 is ranked as day 45000. Each
    // lookup that is absent is replaced by its empty table.
    return GetTimetableRecordRank(Row, CalendarId ? Variant(*CalendarId) : Variant::Null(), Events ? *Events : NoEvents,
                                  TDateTime(std::floor(Day)), Seasons ? *Seasons : NoSeasons,
                                  Calendars ? *Calendars : NoCalendars);
  }
};

}  // namespace

std::function<int32_t(const TvkoSvcAvail&, TvkoOptInt, double)> MakeTimetableRank(TpulCustomClientDataSet* Events,
                                                                                  TpulCustomClientDataSet* Seasons,
                                                                                  TpulCustomClientDataSet* Calendars) {
  // A std::function must be copyable, so the ranker sits behind a shared pointer and copies of the
  // function share its one row. The three lookups are held as plain pointers without ownership:
  // they may be null, but otherwise have to outlive each copy of the function.
  auto R = std::make_shared<TTimetableRanker>();
  R->Events = Events, R->Seasons = Seasons, R->Calendars = Calendars;
  return [R](const TvkoSvcAvail& Record, TvkoOptInt CalendarId, double Day) { return R->Rank(Record, CalendarId, Day); };
}

// Builds the reference from whichever lookups are found; a missing one leaves its map empty and
// raises no error. The rows are walked on clones, so the current row of a lookup that others share
// does not move.
TvkoSvcReference TvkoTourServicesLoadData::ReadReference() {
  TvkoSvcReference R;
  R.ExpandPrefix = [](const std::string& Template, double Date) {
    // An empty template has no macros to expand and is returned as it is. For other templates a
    // Null result of the expansion becomes an empty string.
    if (Template.empty()) return Template;
    return VarToTextDef(ExpandDocumentNumberMacros(Variant(Template), Variant(TDateTime(Date))), "");
  };
  if (TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup")) {
    if (!Services->Active()) Services->Open();
    TvkoClone C(*Services);
    for (C->First(); !C->Eof(); C->Next()) {
      TvkoSvcServiceInfo I;
      // Services without a method or type get 1 and 100, the same values the structure starts
      // with.
      I.ServiceMethod = VarToIntDef(Value(*C, LookupField::ServiceMethod), 1);
      I.IsIndividual = Flag(Value(*C, LookupField::IsIndividual));
      I.ServiceTypeId = VarToIntDef(Value(*C, LookupField::ServiceTypeId), 100);
      // The active services: neither inactive nor bound to a hotel.
      I.Active = !Flag(Value(*C, LookupField::Inactive)) && VarIsEmptyValue(Value(*C, LookupField::HotelId));
      // Keyed by Id: of two rows with the same Id the later one stays, and a row without an Id is
      // filed under 0.
      R.Services[VarToIntOrZero(Value(*C, LookupField::Id))] = I;
    }
  }
  if (TpulCustomClientDataSet* Sets = FindVkcLookup("cdsServiceSetLookup")) {
    if (!Sets->Active()) Sets->Open();
    TvkoClone C(*Sets);
    for (C->First(); !C->Eof(); C->Next()) {
      TvkoSvcServiceSetInfo I;
      // The calendar and both ages stay empty when not set, so that an age limit of 0 can be told
      // from no limit.
      I.CalendarId = OptInt(Value(*C, LookupField::CalendarId));
      I.NoSeatAge = OptInt(Value(*C, LookupField::NoSeatAge));
      I.InitialAge = OptInt(Value(*C, LookupField::InitialAge));
      R.ServiceSets[VarToIntOrZero(Value(*C, LookupField::Id))] = I;
    }
  }
  // Records are ranked by the timetable rules (week days, calendars, seasons and events included).
  R.Rank = MakeTimetableRank(FindVkcLookup("cdsEventLookup"), FindVkcLookup("cdsSeasonLookup"),
                             FindVkcLookup("cdsCalendarLookup"));
  // The engine gets its own copy of the event dates, while the ranker above reads the lookup
  // directly. A missing date becomes 0 here, because the map holds plain numbers.
  if (TpulCustomClientDataSet* Events = FindVkcLookup("cdsEventLookup")) {
    if (!Events->Active()) Events->Open();
    TvkoClone C(*Events);
    for (C->First(); !C->Eof(); C->Next())
      R.Events[VarToIntOrZero(Value(*C, LookupField::Id))] = {VarToFloatOrZero(Value(*C, LookupField::BeginDate)),
                                                   VarToFloatOrZero(Value(*C, LookupField::EndDate))};
  }
  return R;
}

// Turns the open service dataset into a packet; a closed dataset gives an empty one. Availability
// records and proposed orders stay inside their service, while sales and groups of the different
// services are gathered into lists of the whole packet. Sale rows can be gathered that way because
// each carries its own tour point, service set and service ids.
TvkoSvcPacket TvkoTourServicesLoadData::ReadPacket(TgarClientDataSet& Services) {
  TvkoSvcPacket P;
  if (!Services.Active()) return P;
  TvkoClone C(Services);
  for (C->First(); !C->Eof(); C->Next()) {
    TpulCustomClientDataSet& S = *C;
    TvkoSvcService X;
    X.ServiceSetId = VarToIntOrZero(Value(S, TS::Field::ServiceSetId));
    X.ServiceSetGroupId = OptInt(Value(S, TS::Field::ServiceSetGroupId));
    X.ServiceId = VarToIntOrZero(Value(S, TS::Field::ServiceId));
    X.TourPointId = VarToIntOrZero(Value(S, TS::Field::TourPointId));
    X.VoucherNumberPrefix = VarToTextDef(Value(S, TS::Field::VoucherNumberPrefix), "");
    X.Inactive = Flag(Value(S, TS::Field::Inactive));
    X.DefaultAvailable = Flag(Value(S, TS::Field::DefaultAvailable));
    // A Null here means the service does go on the voucher, unlike the other flags of the row,
    // where Null reads as false or is kept.
    X.IncludeToVoucher = OptBool(Value(S, TS::Field::IncludeToVoucher)).value_or(true);
    X.IsAbodeLinked = OptBool(Value(S, TS::Field::IsAbodeLinked));
    X.Attrs = AttrsOf(S);
    TypesAndHotels(S, X.TouristTypes, X.Hotels);
    // The record's attributes, tourist types and hotels are read by the same helpers as those of
    // the service row, so a field added to those helpers has to exist at both levels.
    ForNested(S, TS::Field::vkc_SSServiceAvail, [&](TpulCustomClientDataSet& A) {
      TvkoSvcAvail R;
      R.Id = VarToIntOrZero(Value(A, TS::Field::Id));
      R.DateGridId = VarToIntOrZero(Value(A, TS::Field::DateGridId));
      R.Voided = Flag(Value(A, TS::Field::Voided));
      R.EventId = OptInt(Value(A, TS::Field::EventId));
      R.OrderFixedDate = Flag(Value(A, TS::Field::OrderFixedDate));
      R.BeginDate = OptDate(Value(A, TS::Field::BeginDate));
      R.EndDate = OptDate(Value(A, TS::Field::EndDate));
      R.SeasonId = OptInt(Value(A, TS::Field::SeasonId));
      R.Type = VarToIntOrZero(Value(A, TS::Field::Type));
      R.Mask = VarToIntOrZero(Value(A, TS::Field::Mask));
      R.Attrs = AttrsOf(A);
      TypesAndHotels(A, R.TouristTypes, R.Hotels);
      X.Avail.push_back(std::move(R));
    });
    ForNested(S, TS::Field::vko_SOPreliminary, [&](TpulCustomClientDataSet& O) {
      TvkoSvcPreliminary R;
      R.TourPointId = VarToIntOrZero(Value(O, TS::Field::TourPointId));
      R.ServiceSetId = VarToIntOrZero(Value(O, TS::Field::ServiceSetId));
      R.ServiceId = VarToIntOrZero(Value(O, TS::Field::ServiceId));
      R.OrderNumber = OptInt(Value(O, TS::Field::OrderNumber));
      R.BeginDate = VarToFloatOrZero(Value(O, TS::Field::BeginDate));
      R.EndDate = VarToFloatOrZero(Value(O, TS::Field::EndDate));
      R.OrderAmount = VarToIntOrZero(Value(O, TS::Field::OrderAmount));
      R.MaxGroup = OptInt(Value(O, TS::Field::MaxGroup));
      R.MaxOrderPeriod = OptInt(Value(O, TS::Field::MaxOrderPeriod));
      R.ContractId = OptInt(Value(O, TS::Field::ContractId));
      R.IsConfirm = Flag(Value(O, TS::Field::IsConfirm));
      R.VoucherNumberPrefix = VarToTextDef(Value(O, TS::Field::VoucherNumberPrefix), "");
      // A proposed tourist without a type gets type 1, which is also the structure's default.
      ForNested(O, TS::Field::vko_SOTPreliminary, [&](TpulCustomClientDataSet& T) {
        R.Tourists.push_back({VarToIntOrZero(Value(T, TS::Field::TouristId)),
                              VarToIntDef(Value(T, TS::Field::TouristTypeId), 1)});
      });
      X.Preliminary.push_back(std::move(R));
    });
    ForNested(S, TS::Field::vkc_ServiceSetGroup, [&](TpulCustomClientDataSet& G) {
      TvkoSvcGroup R;
      R.Id = VarToIntOrZero(Value(G, TS::Field::Id));
      // Services of one group each bring a copy of the group row. The first copy is kept: two
      // services of group 7 give one entry. The return leaves just this callback, so the walk goes
      // on with the next nested row.
      for (const auto& Known : P.Groups)
        if (Known.Id == R.Id) return;
      R.ShortName = VarToTextDef(Value(G, TS::Field::ShortName), "");
      // The name field may be absent from the packet; the name then stays empty.
      if (TField* F = G.FindField(TS::Field::Name_MultiLanguage)) R.Name = F->AsString();
      R.ExternalOwned = Flag(Value(G, TS::Field::ExternalOwned));
      P.Groups.push_back(std::move(R));
    });
    ForNested(S, TS::Field::vko_ServiceSale, [&](TpulCustomClientDataSet& D) {
      TvkoSvcSale R;
      R.TourPointId = VarToIntOrZero(Value(D, TS::Field::TourPointId));
      R.ServiceSetId = VarToIntOrZero(Value(D, TS::Field::ServiceSetId));
      R.ServiceId = VarToIntOrZero(Value(D, TS::Field::ServiceId));
      R.ContractId = OptInt(Value(D, TS::Field::ContractId));
      R.ContractBeginDate = OptDate(Value(D, TS::Field::ContractBeginDate));
      R.ContractEndDate = OptDate(Value(D, TS::Field::ContractEndDate));
      R.SaleBeginDate = OptDate(Value(D, TS::Field::SaleBeginDate));
      R.SaleEndDate = OptDate(Value(D, TS::Field::SaleEndDate));
      // Kept empty when Null, so that no stop-sale period differs from a period of 0 hours.
      R.ServiceStopSalePeriod = OptInt(Value(D, TS::Field::ServiceStopSalePeriod));
      R.ByRequestAfterStopSale = Flag(Value(D, TS::Field::ByRequestAfterStopSale));
      R.InitialTariffId = OptInt(Value(D, TS::Field::InitialTariffId));
      R.NominalTariffId = OptInt(Value(D, TS::Field::NominalTariffId));
      R.SaleTariffId = OptInt(Value(D, TS::Field::SaleTariffId));
      R.ContractDocNumber = VarToTextDef(Value(D, TS::Field::ContractDocNumber), "");
      R.ContractDocDate = OptDate(Value(D, TS::Field::ContractDocDate));
      R.SupplierId = OptInt(Value(D, TS::Field::SupplierId));
      R.OrgId = OptInt(Value(D, TS::Field::OrgId));
      P.Sales.push_back(std::move(R));
    });
    P.Services.push_back(std::move(X));
  }
  return P;
}

// Takes a snapshot by value, so later edits of the book are not seen in it and changes to it do
// not reach the datasets. Without a frame or with a closed dataset it returns an empty book. An
// order's contract data, wishes and voucher prefix are not filled and keep the structure's
// defaults, so do not take them for the book's values.
TvkoSvcBook TvkoTourServicesLoadData::ReadBook() {
  TvkoSvcBook B;
  TDataSet* Root = FBook ? FBook->GetDataSet() : nullptr;
  if (!Root || !Root->Active()) return B;
  B.BeginDate = OptDate(Value(*Root, BookField::BeginDate));
  B.EndDate = OptDate(Value(*Root, BookField::EndDate));
  B.Status = VarToIntDef(Value(*Root, BookField::Status), 1);
  // When no old value is there, the present status is used, so the two compare equal and no status
  // change is seen.
  B.StatusBefore = VarToIntDef(FieldOldValue(*Root, BookField::Status), B.Status);
  B.NextOrderNumber = GetNextOrderNumber(*Root);
  B.IsNew = FBook->State() == TpulDataFrameState::dsNew;
  if (auto* Tourists = GetTouristDataSet(*Root)) {
    TvkoClone C(*Tourists);
    for (C->First(); !C->Eof(); C->Next())
      B.Tourists.push_back({VarToIntOrZero(Value(*C, BookField::Id)), OptDate(Value(*C, BookField::BirthDate))});
  }
  if (auto* Orders = GetAbodeOrderDataSet(*Root)) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) {
      TvkoSvcBookHotelOrder H;
      H.Id = OptInt(Value(*C, BookField::Id));
      H.OrderNumber = OptInt(Value(*C, BookField::OrderNumber));
      H.HotelId = OptInt(Value(*C, BookField::HotelId));
      H.BeginDate = VarToFloatOrZero(Value(*C, BookField::BeginDate));
      H.EndDate = VarToFloatOrZero(Value(*C, BookField::EndDate));
      H.OrderAmount = OptInt(Value(*C, BookField::OrderAmount));
      H.IsAvoided = OptBool(Value(*C, BookField::IsAvoided));
      // Annulment is recorded on the room, but the engine looks at places, so each place gets a
      // copy of its room's flag. An annulled room with two places gives two places marked as
      // avoided. A place with no tourist is kept with an empty id.
      ForNested(*C, dfnAbodeOrderRoom, [&](TpulCustomClientDataSet& R) {
        const std::optional<bool> RoomAvoided = OptBool(Value(R, BookField::IsAvoided));
        ForNested(R, dfnAbodeOrderPlace, [&](TpulCustomClientDataSet& P) {
          H.Places.push_back({OptInt(Value(P, BookField::TouristId)), RoomAvoided});
        });
      });
      B.HotelOrders.push_back(std::move(H));
    }
  }
  if (auto* Orders = GetTranspOrderDataSet(*Root)) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next())
      ForNested(*C, dfnTranspOrderSeat, [&](TpulCustomClientDataSet& S) {
        // Seats of the different transport orders go into one flat list; which order a seat came
        // from is not kept.
        B.Seats.push_back({OptInt(Value(S, BookField::TouristId)), OptBool(Value(S, BookField::IsAvoided))});
      });
  }
  if (auto* Orders = GetTransferOrderDataSet(*Root)) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next())
      ForNested(*C, dfnTransferOrderTourist, [&](TpulCustomClientDataSet& S) {
        B.TransferTourists.push_back({OptInt(Value(S, BookField::TouristId)), OptBool(Value(S, BookField::IsAvoided))});
      });
  }
  if (auto* Orders = GetServiceOrderDataSet(*Root)) {
    TvkoClone C(*Orders);
    for (C->First(); !C->Eof(); C->Next()) {
      TvkoSvcOrder O;
      O.Id = VarToIntOrZero(Value(*C, BookField::Id));
      O.OrderNumber = VarToIntOrZero(Value(*C, BookField::OrderNumber));
      O.TourPointId = VarToIntOrZero(Value(*C, BookField::TourPointId));
      O.ServiceSetId = VarToIntOrZero(Value(*C, BookField::ServiceSetId));
      O.LinkedAbodeOrderId = OptInt(Value(*C, BookField::LinkedAbodeOrderId));
      O.SentToSupplier = Flag(Value(*C, BookField::SentToSupplier));
      O.IsAvoided = OptBool(Value(*C, BookField::IsAvoided));
      // Inserted marks an order added since the book was loaded, which the id alone does not show
      // here.
      O.Inserted = IsRecordInserted(*C);
      O.TouristQuantity = VarToIntOrZero(Value(*C, BookField::TouristQuantity));
      ForNested(*C, dfnServiceOrderService, [&](TpulCustomClientDataSet& L) {
        TvkoSvcOrderLine X;
        X.Id = VarToIntOrZero(Value(L, BookField::Id));
        X.ServiceId = VarToIntOrZero(Value(L, BookField::ServiceId));
        X.BeginDate = OptDate(Value(L, BookField::BeginDate));
        X.EndDate = OptDate(Value(L, BookField::EndDate));
        X.OrderAmount = OptInt(Value(L, BookField::OrderAmount));
        X.IsNecessary = Flag(Value(L, BookField::IsNecessary));
        X.IncludeToVoucher = OptBool(Value(L, BookField::IncludeToVoucher)).value_or(true);
        X.ServiceTypeId = OptInt(Value(L, BookField::ServiceTypeId));
        O.Lines.push_back(X);
      });
      // IsAvoided and IsConfirmed keep three states, so a flag that was not set can be told from
      // one set to false.
      ForNested(*C, dfnServiceOrderTourist, [&](TpulCustomClientDataSet& T) {
        TvkoSvcOrderTourist X;
        X.Id = VarToIntOrZero(Value(T, BookField::Id));
        X.TouristId = OptInt(Value(T, BookField::TouristId));
        X.TouristTypeId = OptInt(Value(T, BookField::TouristTypeId));
        X.IsAvoided = OptBool(Value(T, BookField::IsAvoided));
        X.IsConfirmed = OptBool(Value(T, BookField::IsConfirmed));
        O.Tourists.push_back(X);
      });
      B.Orders.push_back(std::move(O));
    }
  }
  return B;
}

// Returns true when the service dataset is open at the end, not when something was reloaded. A new
// tour or Force goes through the request; the same tour without Force just adjusts the daily
// period. Server errors and a book that cannot be described leave as exceptions. The mode is set
// first and stays set even when an empty TourId ends the call.
bool TvkoTourServicesLoadData::LoadTourServices(uint8_t Mode, const Variant& TourId, const Variant& PartnerOrgId,
                                                const Variant& BeginDate, const Variant& EndDate, bool Force,
                                                const Variant& CustomerKind) {
  FEngine->SetMode(Mode);
  if (VarIsEmptyValue(TourId)) return false;
  const int32_t Tour = VarToIntOrZero(TourId);
  const double Begin = VarToFloatOrZero(BeginDate), End = VarToFloatOrZero(EndDate);
  // For a tour already loaded, an unforced call does not compare the other parameters. A caller
  // that changed tourists, hotel orders or the customer has to pass Force for the server to be
  // asked again.
  if (FEngine->NeedsLoad(Tour, Force)) {
    // The stream first: a book it cannot describe sends no request.
    const std::vector<uint8_t> Stream = BuildOrderDataStream(ReadBook());
    // The stream is wrapped as a byte array Variant so that it can be compared with the previous
    // request like the other parameters. A changed birth date in the book then counts as a changed
    // request.
    const Variant Bytes = BufferToVarByteArray(Stream.data(), Stream.size());
    bool Changed = false;
    // Changed gathers the result over the whole series of calls, so one differing parameter is
    // enough. The comparison must come before SetValue, which overwrites the previous request.
    auto Assign = [&](const char* Name, const Variant& V) {
      TParam& P = FServices->Params().ParamByName(Name);
      if (!VarSameValues(P.Value(), V)) Changed = true;
      P.SetValue(V);
    };
    Assign(TS::Field::TourId, Variant(Tour));
    Assign(TS::Field::CustomerOrgId, PartnerOrgId);
    Assign(TS::Field::BeginDate, BeginDate);
    Assign(TS::Field::EndDate, EndDate);
    Assign(TS::Field::CustomerKind, CustomerKind);
    Assign(TS::Field::OrderData, Bytes);
    // A forced call with an identical request keeps the dataset open and reads its rows again
    // without asking the server. An engine that has no packet yet gets a fresh request even if the
    // parameters match.
    if (Changed || !FEngine->HasPacket()) FServices->Close();
    // After a failed Open the parameters are already stored, so a repeated call finds nothing
    // changed. Testing for a closed dataset is what sends the request again.
    if (!FServices->Active()) {
      // The connection is set up just before opening, so a loader that sends no request needs
      // none.
      if (FConnect) FConnect(*FServices);
      FServices->Open();  // a server error propagates; the tour is not remembered then
    }
    if (!FServices->Active()) return false;
    // This also makes the engine remember the tour, so it has to come after the dataset is open
    // and read.
    FEngine->SetPacket(Tour, ReadPacket(*FServices), Begin, End);
    return true;
  }
  // Force is false whenever this line is reached, because NeedsLoad answers true for it. The daily
  // list is therefore rebuilt just when the period reaches outside the stored one.
  FEngine->SetDailyPeriod(Begin, End, Force);
  return FServices->Active();
}

void TvkoTourServicesLoadData::SetTourPeriod(const Variant& BeginDate, const Variant& EndDate, bool Force) {
  // Both engine calls below get the same snapshot, so the table and the marks on its rows describe
  // one state of the book.
  const TvkoSvcBook Book = ReadBook();
  FEngine->SetTourPeriod(Book, VarToFloatOrZero(BeginDate), VarToFloatOrZero(EndDate), false, Force);
  // An order added or annulled since the last build is seen without building the table again.
  FEngine->MarkExistingOrders(Book);
}

// Replaces the contents of Rows with copies in the engine's order. Changing them does not affect
// the engine's table.
void TvkoTourServicesLoadData::GetReservationTable(std::vector<TvkoTourReservationItem>& Rows) {
  Rows.clear();
  for (const TvkoSvcReservationRow& R : FEngine->Reservation()) {
    TvkoTourReservationItem Item;
    Item.Id = R.Id;
    Item.IsOrder = R.IsOrder;
    // This is the number of the proposed group, not of an order in the book; the row keeps the
    // latter separately in OrderBookOrderNumber.
    Item.GroupId = R.OrderNumber;
    Item.TourPointId = R.TourPointId;
    Item.ServiceSetId = R.ServiceSetId;
    Item.ServiceId = R.ServiceId;
    Item.TouristId = R.TouristId;
    Rows.push_back(Item);
  }
}

// Installs the function through which the order book gets its loader. The loader keeps a plain
// pointer to the book's frame, so the frame tree has to outlive it.
void RegisterTourServicesLoad() {
  TourServicesLoadFactory() = [](TvkoOrderBookFrameTree& Book) -> std::unique_ptr<IvkoTourServicesLoad> {
    return std::make_unique<TvkoTourServicesLoadData>(&Book.BookFrame(), ConnectLikeBook(&Book.BookFrame()));
  };
}

// Clears the factory just for later requests; loaders already handed out keep working.
void UnregisterTourServicesLoad() { TourServicesLoadFactory() = nullptr; }

// Takes the request from the book's own row, with the travel agency as the customer organisation
// and no customer kind. Returns false without a request when no book is open.
bool TvkoTourServicesLoadData::LoadForBook(uint8_t Mode, bool Force) {
  TDataSet* Root = FBook ? FBook->GetDataSet() : nullptr;
  if (!Root || !Root->Active()) return false;
  return LoadTourServices(Mode, Value(*Root, BookField::TourId), Value(*Root, BookField::TouragencyId), Value(*Root, BookField::BeginDate),
                          Value(*Root, BookField::EndDate), Force, Variant::Null());
}

// Narrows the services to the hotel and stay of a linked hotel order. Without such an order no
// hotel is set and the trip dates of the book are used, with a missing date read as 0.
void TvkoTourServicesLoadData::SetHotelContextFor(const Variant& LinkedAbodeOrderId) {
  const TvkoSvcBook Book = ReadBook();
  TvkoSvcStay Stay;
  const bool Linked = TvkoTourServices::GetLinkedHotelOrderInfo(Book, OptInt(LinkedAbodeOrderId), Stay);
  const double Begin = Linked ? Stay.BeginDay : Book.BeginDate.value_or(0);
  const double End = Linked ? Stay.EndDay : Book.EndDate.value_or(0);
  // Whole days are passed because a changed context rebuilds the daily list. A trip from 45000.5
  // to 45007.25 gives 45000 and 45007, so moving the departure hour within the day causes no
  // rebuild.
  FEngine->SetHotelContext(TvkoTourServices::HasActiveHotelOrders(Book), Linked ? Stay.HotelId : std::nullopt,
                           std::floor(Begin), std::floor(End));
}
