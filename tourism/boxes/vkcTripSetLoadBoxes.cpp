/*
 * Answers yes/no questions about trips and transfers from two cached master datasets whose nested
 * datasets hold paths, classes, services, zones and tourist types. A question about one trip or
 * transfer first runs its Ensure method, which reads the record if needed and makes it current;
 * only then do the nested rows belong to the record asked about. FillTripServices also leaves its
 * result in an in-memory list, which GetTouristTypeServices reads afterwards, so the fill has to
 * come first. Change announcements drop cached records, and the next question reads them again.
 */
#include "tourism/boxes/vkcTripSetLoadBoxes.h"

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/boxes/vkcBoxParts_p.h"
#include "protocol/protVkcReference.h"

namespace {


using vkc_box_parts::ReferenceDataSet;
// The nested datasets of a loader, made on first use and opened with their master.
TpulCustomClientDataSet* NestedOf(TgarClientDataSet& Master, std::vector<std::unique_ptr<TgarClientDataSet>>& Made,
                                  const std::string& Name) {
  // An inactive master or a name that is no dataset field gives nullptr, so callers test the
  // result before using it.
  if (!Master.Active() || !dynamic_cast<TDataSetField*>(Master.FindField(Name))) return nullptr;
  TgarClientDataSet* D = nullptr;
  // The name is compared without regard to case, so asking again in another spelling finds the
  // dataset made earlier instead of adding a second one.
  for (auto& M : Made)
    if (AnsiSameText(M->DataSetFieldName(), Name)) D = M.get();
  if (!D) {
    // The vector holds pointers, so datasets handed out earlier stay at their address when it
    // grows.
    Made.push_back(std::make_unique<TgarClientDataSet>());
    D = Made.back().get();
    D->SetName(Name);
    // The nested dataset keeps a link to its master. In both boxes FNested is declared after the
    // master, so the nested datasets are destroyed first.
    D->SetDataSetDataSet(&Master);
    D->SetDataSetFieldName(Name);
  }
  if (!D->Active()) D->Open();
  return D;
}

using vkc_box_parts::Values;
// Null and empty count as false, and so does a value that can't be read as a boolean.
bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolDef(V, false); }

// Fetches one value of a parameter through the fetch memory: a value read before is not read
// again unless asked. The other parameters of the provider are Null.
bool Append(TgarClientDataSet& D, const char* Param, const Variant& Value, bool Refetch) {
  // Without this reset a value left by the previous question would go along with the new one:
  // asking for a carrier after trip 501 would still send Id 501.
  for (int I = 0; I < D.Params().Count(); ++I) D.Params()[I].SetValue(Variant::Null());
  return D.AppendRecordsByParam(Param, Value, Refetch);
}

}  // namespace

// ---- the trip-set box ------------------------------------------------------------------------------------

std::function<void(TgarClientDataSet&)>& TripSetLoadBoxConnectHook() {
  // One hook for the whole process, made on the first call. It has to be set before a box is
  // constructed, because the constructor picks its trip dataset right then.
  static std::function<void(TgarClientDataSet&)> Hook;
  return Hook;
}

namespace {

// Chooses the source of the trips once per box: with a hook set, a bare dataset gets the provider
// name first and is then handed to the hook to be connected; otherwise the reference book supplies
// it.
std::unique_ptr<TgarClientDataSet> TripDataSet() {
  if (!TripSetLoadBoxConnectHook()) return ReferenceDataSet("vkc_Trip_TariffLoad");
  auto D = std::make_unique<TgarClientDataSet>();
  D->SetProviderName(protVkcReference::vkc_Trip_TariffLoad.Name);
  TripSetLoadBoxConnectHook()(*D);
  return D;
}

}  // namespace

// Builds the box ready for questions but reads no trip yet; the first Ensure call does that. The
// parameters are created here because Append sets them by name and expects both to exist.
TvkcTripSetLoadBox::TvkcTripSetLoadBox(QWidget* Parent)
    : QWidget(Parent), cdsLoadTrip(TripDataSet()), FServiceList(std::make_unique<TpulClientDataSet>()) {
  setObjectName("vkcTripSetLoadBox");
  hide();
  cdsLoadTrip->Params().CreateParam(ftInteger, "Id", ptInput);
  cdsLoadTrip->Params().CreateParam(ftInteger, "CarrierId", ptInput);
  FServiceList->FieldDefs().Add("TouristTypeId", ftInteger);
  FServiceList->FieldDefs().Add("ServiceId", ftInteger);
  FServiceList->FieldDefs().Add("OnceForRoundTrip", ftBoolean);
  FServiceList->FieldDefs().Add("IsBackOrder", ftBoolean);
  // Creates the list empty and open, so GetTouristTypeServices can walk it even before the first
  // FillTripServices and simply finds no rows.
  FServiceList->CreateDataSet();
  // The handler captures this and is registered under the same pointer, which the destructor uses
  // to take it out again.
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant& Key, uint8_t Kind) {
    AutoRefresh(Tag, Kind, Key);
  });
}

// Has to happen before the members go: a change announced later would otherwise call into a
// destroyed box.
TvkcTripSetLoadBox::~TvkcTripSetLoadBox() { UnregisterAutoRefreshHandler(this); }

void TvkcTripSetLoadBox::AutoRefresh(const std::string& Tag, uint8_t Kind, const Variant& Key) {
  // With nothing read there is nothing to drop, and kinds other than modified and deleted leave
  // the cache as it is.
  if (!cdsLoadTrip->Active() || (Kind != arkModified && Kind != arkDeleted)) return;
  if (AnsiSameText(Tag, "vkc_Trip")) {
    cdsLoadTrip->RemoveRecordsByParam("TripId", Key);
  } else if (AnsiSameText(Tag, "vkc_TripSet")) {
    // The trips whose sets list the changed one; trips are read under "Id", so the removal under
    // another name empties the whole cache and the next question reads again.
    std::vector<Variant> Trips;
    std::shared_ptr<IDSCursor> Cursor;
    if (TpulCustomClientDataSet* Sets = NestedOf(*cdsLoadTrip, FNested, "vkc_TripSet")) {
      Variant Found;
      // A cursor of its own looks beyond the current trip, since the changed set may belong to
      // another trip in the cache. It also leaves the current record where it is.
      Sets->CreateCursor(false, Cursor);
      if (Sets->LookupValuesOnCursor(Cursor.get(), "TripSetId", Key, "TripId", Found)) Trips.push_back(Found);
    }
    for (const Variant& Trip : Trips) cdsLoadTrip->RemoveRecordsByParam("TripId", Trip);
  }
}

// Returns true only when the trip is found, and then it is the current record, which the nested
// datasets follow. Callers rely on that move, so the call is needed even for a trip already in
// memory. Refetch reads it again regardless. An empty id is refused without a request.
bool TvkcTripSetLoadBox::EnsureTripLoaded(const Variant& TripId, bool Refetch) {
  if (VarIsEmptyValue(TripId)) return false;
  if (Append(*cdsLoadTrip, "Id", TripId, Refetch)) ++FFetches;
  return cdsLoadTrip->Active() && cdsLoadTrip->Locate("Id", TripId, 0);
}

// Reads the carrier's trips and tells whether there is one. Unlike EnsureTripLoaded it does not
// locate a trip, so afterwards the nested datasets must not be taken to show a particular one.
bool TvkcTripSetLoadBox::EnsureCarrierLoaded(const Variant& CarrierId) {
  if (VarIsEmptyValue(CarrierId)) return false;
  if (Append(*cdsLoadTrip, "CarrierId", CarrierId, false)) ++FFetches;
  return cdsLoadTrip->Active() && cdsLoadTrip->RecordExists("CarrierId", CarrierId, 0);
}

// The rows are those of the trip that is current now; a later question about another trip changes
// what the returned dataset shows.
TDataSet* TvkcTripSetLoadBox::GetNestedList(const std::string& Name) { return NestedOf(*cdsLoadTrip, FNested, Name); }

// Looks for a row of the current trip whose Fields, separated by semicolons, equal V in the same
// order. An empty value gives false rather than matching rows with an empty field, so a missing
// class or tourist type does not mean "whichever". The trip has to be made current before.
bool TvkcTripSetLoadBox::Exists(const char* List, const std::string& Fields, const std::vector<Variant>& V) {
  for (const Variant& Value : V)
    if (VarIsEmptyValue(Value)) return false;
  TpulCustomClientDataSet* D = NestedOf(*cdsLoadTrip, FNested, List);
  return D && D->RecordExists(Fields, Values(V), 0);
}

// Scans the current trip's paths in one of two ways. A given DepartureGeoId asks only whether a
// path starts inside it, and the other two arguments are ignored. Otherwise the path must start at
// exactly DepartureTownId and end inside ArrivalGeoId. A path without the town it is tested on
// doesn't count.
bool TvkcTripSetLoadBox::FindTripPath(const Variant& ArrivalGeoId, const Variant& DepartureTownId,
                                      const Variant& DepartureGeoId) {
  TpulCustomClientDataSet* Paths = NestedOf(*cdsLoadTrip, FNested, "vkc_TripPath");
  if (!Paths) return false;
  bool Found = false;
  // The scan moves the current record, so attached controls are held still meanwhile. The calls
  // must balance, which is why the exception path enables them as well.
  Paths->DisableControls();
  try {
    // Next still runs after the matching row, so the dataset ends up one row past the match; only
    // the returned flag is meaningful.
    for (Paths->First(); !Paths->Eof() && !Found; Paths->Next()) {
      const Variant From = Paths->FieldByName(protVkcReference::Field::DepartureTownId)->Value();
      const Variant To = Paths->FieldByName(protVkcReference::Field::ArrivalTownId)->Value();
      if (!VarIsEmptyValue(DepartureGeoId))
        Found = !VarIsEmptyValue(From) && IsGeographyWithin(DepartureGeoId, From, 4);
      else
        Found = !VarIsEmptyValue(From) && !VarIsEmptyValue(To) && VarSameValues(From, DepartureTownId) &&
                IsGeographyWithin(ArrivalGeoId, To, 4);
    }
  } catch (...) {
    Paths->EnableControls();
    throw;
  }
  Paths->EnableControls();
  return Found;
}

bool TvkcTripSetLoadBox::HasPath(const Variant& ArrivalGeoId, const Variant& DepartureTownId, const Variant& TripId) {
  // The empty arguments are tested first, so an incomplete question costs no request.
  if (VarIsEmptyValue(ArrivalGeoId) || VarIsEmptyValue(DepartureTownId) || !EnsureTripLoaded(TripId)) return false;
  return FindTripPath(ArrivalGeoId, DepartureTownId, Variant::Null());
}

bool TvkcTripSetLoadBox::HasPathBetweenGeography(const Variant& ArrivalTownId, const Variant& DepartureTownId,
                                                 const Variant& TripId) {
  // HasPath wants a calcid for the arrival side, so the town is turned into one with the same
  // level, 4, that FindTripPath compares at. The departure stays a plain town id.
  return HasPath(MakeGeographyCalcId(ArrivalTownId, 4), DepartureTownId, TripId);
}

bool TvkcTripSetLoadBox::HasPathFromTown(const Variant& DepartureGeoId, const Variant& TripId) {
  // The empty test matters here beyond saving a request: FindTripPath would take an empty
  // geography as the sign to compare towns instead.
  if (VarIsEmptyValue(DepartureGeoId) || !EnsureTripLoaded(TripId)) return false;
  return FindTripPath(Variant::Null(), Variant::Null(), DepartureGeoId);
}

bool TvkcTripSetLoadBox::HasPathFromGeography(const Variant& DepartureTownId, const Variant& TripId) {
  return HasPathFromTown(MakeGeographyCalcId(DepartureTownId, 4), TripId);
}

bool TvkcTripSetLoadBox::HasTransportClass(const Variant& TransportClassId, const Variant& TripId) {
  // The order of the two operands counts: the trip must be current before Exists looks at the
  // nested rows. The trip set is not part of the key, so a class in one of the trip's sets is
  // enough.
  return EnsureTripLoaded(TripId) && Exists("vkc_TPSClassList", "TransportClassId", {TransportClassId});
}

bool TvkcTripSetLoadBox::HasTransportClassForTouristType(const Variant& TouristTypeId,
                                                         const Variant& TransportClassId, const Variant& TripId) {
  // Type 2 is answered before a trip is read. An empty type becomes 0 here, passes, and is refused
  // later by Exists.
  if (VarToIntDef(TouristTypeId, 0) == vkcNoSeatTouristType) return false;
  return EnsureTripLoaded(TripId) &&
         Exists("vkc_TPSClassList", "TransportClassId;TouristTypeId", {TransportClassId, TouristTypeId});
}

bool TvkcTripSetLoadBox::HasServiceInTripSet(const Variant& ServiceId, const Variant& TripId) {
  return EnsureTripLoaded(TripId) && Exists("vkc_TPSServiceList", "ServiceId", {ServiceId});
}

bool TvkcTripSetLoadBox::HasServiceForTransportClass(const Variant& TransportClassId, const Variant& ServiceId,
                                                     const Variant& TripId) {
  // An empty class gives false here, whereas HasServiceForTouristType takes it as "class not
  // asked".
  return EnsureTripLoaded(TripId) &&
         Exists("vkc_TPSServiceList", "ServiceId;TransportClassId", {ServiceId, TransportClassId});
}

bool TvkcTripSetLoadBox::HasServiceForTouristType(const Variant& TouristTypeId, const Variant& TransportClassId,
                                                  const Variant& TripId, const Variant& ServiceId) {
  if (!EnsureTripLoaded(TripId)) return false;
  // Exists would refuse an empty class, so the class is left out of the key instead. For service 7
  // and type 1 without a class, a row of service 7, class 2, type 1 answers true.
  if (VarIsEmptyValue(TransportClassId))
    return Exists("vkc_TPSServiceList", "ServiceId;TouristTypeId", {ServiceId, TouristTypeId});
  return Exists("vkc_TPSServiceList", "ServiceId;TransportClassId;TouristTypeId",
                {ServiceId, TransportClassId, TouristTypeId});
}

bool TvkcTripSetLoadBox::HasServiceInTripSetForClass(const Variant& TripId, const Variant& TripSetId,
                                                     const Variant& ServiceId, const Variant& TransportClassId,
                                                     const Variant& TouristTypeId) {
  if (!EnsureTripLoaded(TripId)) return false;
  TpulCustomClientDataSet* D = NestedOf(*cdsLoadTrip, FNested, "vkc_TPSServiceList");
  // The values fill the question marks from left to right, so their order must follow the
  // expression. A row without a tourist type holds for whichever type is asked: set 10, service 7,
  // class 2 and no type answers true for type 1 as well as type 3.
  return D && D->ExpressionExists(
                  "TripSetId = ? and ServiceId = ? and TransportClassId = ?  and (TouristTypeId is null or "
                  "TouristTypeId = ?)",
                  {TripSetId, ServiceId, TransportClassId, TouristTypeId}, 0);
}

// Makes the flag the third key field and compares it with true, as in
// "TripSetId;ServiceId;IsNecessary". Class and tourist type are not in the key, so one flagged row
// of the service in that set is enough, even if others are unflagged.
bool TvkcTripSetLoadBox::TripSetServiceFlag(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId,
                                            const char* Flag) {
  return EnsureTripLoaded(TripId) &&
         Exists("vkc_TPSServiceList", std::string("TripSetId;ServiceId;") + Flag, {TripSetId, ServiceId, Variant(true)});
}

bool TvkcTripSetLoadBox::IsServiceNecessary(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId) {
  return TripSetServiceFlag(TripId, TripSetId, ServiceId, "IsNecessary");
}

bool TvkcTripSetLoadBox::IsServiceNeedConfirm(const Variant& TripId, const Variant& TripSetId,
                                              const Variant& ServiceId) {
  return TripSetServiceFlag(TripId, TripSetId, ServiceId, "IsNeedConfirm");
}

bool TvkcTripSetLoadBox::IsServiceIncludedToVoucher(const Variant& TripId, const Variant& TripSetId,
                                                    const Variant& ServiceId) {
  return TripSetServiceFlag(TripId, TripSetId, ServiceId, "IncludeToVoucher");
}

// Reads the flag from the row found for the set and class instead of searching for a flagged one.
// No such row, or an empty flag, gives false.
bool TvkcTripSetLoadBox::IsClassNeedConfirm(const Variant& TripId, const Variant& TripSetId,
                                            const Variant& TransportClassId) {
  if (VarIsEmptyValue(TripSetId) || VarIsEmptyValue(TransportClassId) || !EnsureTripLoaded(TripId)) return false;
  TpulCustomClientDataSet* D = NestedOf(*cdsLoadTrip, FNested, "vkc_TPSClassList");
  Variant Value;
  return D && D->LookupValues("TripSetId;TransportClassId", VarArrayOf({TripSetId, TransportClassId}), "IsNeedConfirm",
                              0, Value) &&
         IsTrue(Value);
}

bool TvkcTripSetLoadBox::HasService(const Variant& ServiceId, const Variant& CarrierId) {
  // An empty service is refused before the carrier's trips are read, which can be a large request.
  if (VarIsEmptyValue(ServiceId) || !EnsureCarrierLoaded(CarrierId)) return false;
  TpulCustomClientDataSet* D = NestedOf(*cdsLoadTrip, FNested, "vkc_TPSServiceList");
  if (!D) return false;
  // Every trip's services, on a cursor of ours (the current records do not move).
  std::shared_ptr<IDSCursor> Cursor;
  D->CreateCursor(false, Cursor);
  Variant Found;
  // The looked-up value is the service id itself and is thrown away; what counts is whether a row
  // was found.
  return D->LookupValuesOnCursor(Cursor.get(), "ServiceId", ServiceId, "ServiceId", Found);
}

// Appends the necessary services of one trip set and class to FServiceList without clearing it, so
// that FillTripServices can gather two legs in one list. IsBack marks which leg a row came from. A
// trip that can't be loaded adds nothing.
void TvkcTripSetLoadBox::CollectNecessaryServices(const Variant& TripId, const Variant& TripSetId, bool IsBack,
                                                  const Variant& TransportClassId) {
  if (!EnsureTripLoaded(TripId)) return;
  TpulCustomClientDataSet* D = NestedOf(*cdsLoadTrip, FNested, "vkc_TPSServiceList");
  if (!D) return;
  D->DisableControls();
  try {
    for (D->First(); !D->Eof(); D->Next()) {
      const Variant Class = D->FieldByName(protVkcReference::Field::TransportClassId)->Value();
      // A row without a class matches only when no class is asked for: with class 2 asked, a row
      // of class 2 is taken and a row without one is passed over.
      const bool SameClass = VarIsEmptyValue(Class) ? VarIsEmptyValue(TransportClassId) : VarSameValues(Class, TransportClassId);
      if (!VarSameValues(D->FieldByName(protVkcReference::Field::TripSetId)->Value(), TripSetId) || !SameClass ||
          !IsTrue(D->FieldByName(protVkcReference::Field::IsNecessary)->Value()))
        continue;
      FServiceList->Append();
      FServiceList->FieldByName(protVkcReference::Field::ServiceId)->SetValue(D->FieldByName(protVkcReference::Field::ServiceId)->Value());
      // An empty tourist type is copied as it is, because GetTouristTypeServices reads it as "for
      // whichever type".
      FServiceList->FieldByName(protVkcReference::Field::TouristTypeId)->SetValue(D->FieldByName(protVkcReference::Field::TouristTypeId)->Value());
      FServiceList->FieldByName(protVkcReference::Field::OnceForRoundTrip)->SetValue(Variant(IsTrue(D->FieldByName(protVkcReference::Field::OnceForRoundTrip)->Value())));
      FServiceList->FieldByName("IsBackOrder")->SetValue(Variant(IsBack));
      FServiceList->Post();
    }
  } catch (...) {
    D->EnableControls();
    throw;
  }
  D->EnableControls();
}

// Example with one carrier both ways: outward has service 7, once per round trip, for type 1; the
// return has 7 for types 1 and 3 and 9 for type 1, none marked once. The list ends with 7 for type
// 3 and 9 for type 1. With different carriers the return rows stay untouched.
void TvkcTripSetLoadBox::FillTripServices(const Variant& TripId, const Variant& TripSetId,
                                          const Variant& TransportClassId, const Variant& BackTripSetId,
                                          const Variant& BackTripId) {
  TpulClientDataSet& L = *FServiceList;
  L.EmptyDataSet();
  // Without a complete return leg the list is the outward trip's own services, with IsBackOrder
  // false and nothing filtered.
  if (VarIsEmptyValue(BackTripId) || VarIsEmptyValue(BackTripSetId)) {
    CollectNecessaryServices(TripId, TripSetId, false, TransportClassId);
    return;
  }
  // The return leg is gathered first so that the early exit for different carriers leaves just its
  // rows in the list.
  CollectNecessaryServices(BackTripId, BackTripSetId, true, TransportClassId);
  Variant Carrier, BackCarrier;
  if (TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup")) {
    if (!Trips->Active()) Trips->Open();
    // A trip missing from the lookup leaves its carrier empty, and the loop below then tries to
    // fill it.
    Trips->LookupValues("Id", TripId, "CarrierId", 0, Carrier);
    Trips->LookupValues("Id", BackTripId, "CarrierId", 0, BackCarrier);
  }
  // Without the common lookup (or a trip it does not list) the trips read here tell their carriers:
  // an unknown carrier would charge the once-only services on the return leg again.
  for (auto [Trip, Found] : {std::pair<const Variant*, Variant*>{&TripId, &Carrier}, {&BackTripId, &BackCarrier}})
    if (VarIsEmptyValue(*Found) && EnsureTripLoaded(*Trip)) *Found = cdsLoadTrip->FieldByName(protVkcReference::Field::CarrierId)->Value();
  // Another carrier charges its own services: the return leg's stay as they are.
  if (VarIsEmptyValue(Carrier) || !VarSameValues(Carrier, BackCarrier)) return;
  // These outward rows are added only to be compared with the return rows; the deleting loop takes
  // them out again.
  CollectNecessaryServices(TripId, TripSetId, false, TransportClassId);
  // One carrier both ways: what is charged once for the round trip is charged on the outward leg.
  std::vector<std::pair<Variant, Variant>> OnceOutward;
  // The pairs are copied out before deleting starts, because the outward rows they come from
  // disappear during that loop.
  for (L.First(); !L.Eof(); L.Next())
    if (!IsTrue(L.FieldByName("IsBackOrder")->Value()) && IsTrue(L.FieldByName(protVkcReference::Field::OnceForRoundTrip)->Value()))
      OnceOutward.emplace_back(L.FieldByName(protVkcReference::Field::TouristTypeId)->Value(), L.FieldByName(protVkcReference::Field::ServiceId)->Value());
  L.First();
  while (!L.Eof()) {
    bool Drop = !IsTrue(L.FieldByName("IsBackOrder")->Value());
    // A return row itself marked once is dropped whether or not the outward leg lists the service.
    if (!Drop && IsTrue(L.FieldByName(protVkcReference::Field::OnceForRoundTrip)->Value())) Drop = true;
    if (!Drop) {
      // What is left are return rows not marked once. They go too when the outward leg has the
      // same service marked once for the same tourist type; both values must match.
      const Variant Type = L.FieldByName(protVkcReference::Field::TouristTypeId)->Value(), Service = L.FieldByName(protVkcReference::Field::ServiceId)->Value();
      for (const auto& [T, S] : OnceOutward)
        if (VarSameValues(T, Type) && VarSameValues(S, Service)) Drop = true;
    }
    if (Drop)
      L.Delete();
    else
      L.Next();
  }
}

// Adds to Services without clearing it or removing duplicates, so a service listed for the type
// and also without a type appears twice. A ServiceId that can't be read as a number is added as 0.
// The walk leaves the list at its end.
void TvkcTripSetLoadBox::GetTouristTypeServices(const Variant& TouristTypeId, std::vector<int32_t>& Services) {
  TpulClientDataSet& L = *FServiceList;
  for (L.First(); !L.Eof(); L.Next()) {
    const Variant Type = L.FieldByName(protVkcReference::Field::TouristTypeId)->Value();
    if (VarIsEmptyValue(Type) || VarSameValues(Type, TouristTypeId))
      Services.push_back(VarToIntDef(L.FieldByName(protVkcReference::Field::ServiceId)->Value(), 0));
  }
}

// ---- the transfer box ------------------------------------------------------------------------------------

TvkcTransferLoadBox::TvkcTransferLoadBox(QWidget* Parent)
    : QWidget(Parent), dsLoadTransfer(ReferenceDataSet("vkc_Transfer_TransferTariffLoad")) {
  setObjectName("vkcTransferLoadBox");
  hide();
  // Transfers are read by Id alone, so Append has a single parameter to reset here.
  dsLoadTransfer->Params().CreateParam(ftInteger, "Id", ptInput);
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant& Key, uint8_t Kind) {
    AutoRefresh(Tag, Kind, Key);
  });
}

// Takes out the handler that captured this, before the datasets it touches are destroyed.
TvkcTransferLoadBox::~TvkcTransferLoadBox() { UnregisterAutoRefreshHandler(this); }

void TvkcTransferLoadBox::AutoRefresh(const std::string& Tag, uint8_t Kind, const Variant& Key) {
  if (!dsLoadTransfer->Active() || (Kind != arkModified && Kind != arkDeleted)) return;
  // The key name is the one the transfers are read under, so the removal concerns the changed
  // transfer and the others stay in memory.
  if (AnsiSameText(Tag, "vkc_Transfer")) dsLoadTransfer->RemoveRecordsByParam("Id", Key);
}

// Works like EnsureTripLoaded: true means the transfer is now the current record and the zone and
// tourist type rows are its own. FFetches grows only when Append reports a read.
bool TvkcTransferLoadBox::EnsureTransferLoaded(const Variant& TransferId, bool Refetch) {
  if (VarIsEmptyValue(TransferId)) return false;
  if (Append(*dsLoadTransfer, "Id", TransferId, Refetch)) ++FFetches;
  return dsLoadTransfer->Active() && dsLoadTransfer->Locate("Id", TransferId, 0);
}

TDataSet* TvkcTransferLoadBox::GetNestedList(const std::string& Name) { return NestedOf(*dsLoadTransfer, FNested, Name); }

bool TvkcTransferLoadBox::HasTransferZone(const Variant& ZoneId, const Variant& TransferId) {
  if (VarIsEmptyValue(ZoneId) || !EnsureTransferLoaded(TransferId)) return false;
  TpulCustomClientDataSet* D = NestedOf(*dsLoadTransfer, FNested, "vkc_TransferZoneList");
  return D && D->RecordExists("TransferZoneId", ZoneId, 0);
}

bool TvkcTransferLoadBox::HasTransferZones(const Variant& Zone1, const Variant& Zone2, const Variant& TransferId) {
  // Both zones must be listed for the transfer, in either order; the same zone given twice passes
  // if it is listed. The second zone is not looked up when the first fails.
  return HasTransferZone(Zone1, TransferId) && HasTransferZone(Zone2, TransferId);
}

bool TvkcTransferLoadBox::IsTouristTypeAvailable(const Variant& TouristTypeId, const Variant& TransferId) {
  // The empty test is needed beside the comparison, since an empty type converts to 0 and would
  // not equal 2. Both come before the load, so neither case causes a request.
  if (VarToIntDef(TouristTypeId, 0) == vkcNoSeatTouristType || VarIsEmptyValue(TouristTypeId) ||
      !EnsureTransferLoaded(TransferId))
    return false;
  TpulCustomClientDataSet* D = NestedOf(*dsLoadTransfer, FNested, "vkc_TouristTypeAvailList");
  return D && D->RecordExists("TouristTypeId", TouristTypeId, 0);
}
