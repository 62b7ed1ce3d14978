/*
 * Loads tour points and services on request and offers tours for selection. The first box keeps
 * its datasets open and reads again only when the parameters differ or a tour was modified or
 * deleted; the second loads one flat table for a stored set of parameters and answers its Locate
 * methods from it. Many searches also leave the dataset on the row found, so a later search moves
 * it away. The third joins direction, product type and tour editors, and rebuilds an in-memory
 * list of acceptable tours whenever one of the first two, the options or the data source changes.
 */
#include "tourism/boxes/vkcTourLoadBoxes.h"

#include <QLabel>

#include <algorithm>

#include "clientdata/DB.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/boxes/vkcBoxParts_p.h"

namespace {


// A provider dataset of the tourism reference-book module.
using vkc_box_parts::ReferenceDataSet;
// Stores an empty value as Null, so a parameter once set can be told from one never set. The
// reference cast throws for a dataset that is not a client dataset.
void Param(TDataSet& D, const char* Name, TFieldType Type, const Variant& Value) {
  auto& C = dynamic_cast<TpulCustomClientDataSet&>(D);
  TParam* P = C.Params().FindParam(Name);
  if (!P) P = &C.Params().CreateParam(Type, Name, ptInput);
  P->SetValue(VarIsEmptyValue(Value) ? Variant::Null() : Value);
}

// A missing parameter gives an unassigned Variant, whose IsEmpty tells the callers that no request
// has been made yet.
Variant ParamValue(TDataSet& D, const char* Name) {
  TParam* P = dynamic_cast<TpulCustomClientDataSet&>(D).Params().FindParam(Name);
  return P ? P->Value() : Variant();
}

bool IsTourTag(const std::string& Tag) { return AnsiSameText(Tag, "vkc_Tour"); }

using vkc_box_parts::Values;
}  // namespace

// ---- the tour load box ---------------------------------------------------------------------------------

TvkcTourLoadBox::TvkcTourLoadBox(QWidget* Parent)
    : QWidget(Parent), cdsTourPointLoad(ReferenceDataSet("vkc_TourPoint_Load")),
      cdsTourService(ReferenceDataSet("vkc_TourService_Load")) {
  setObjectName("vkcTourLoadBox");
  hide();
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind Kind) {
    // A changed or deleted tour: the next request reads again.
    if (IsTourTag(Tag) && (Kind == arkModified || Kind == arkDeleted)) {
      // The nested services are closed before the point dataset they read from. The parameters
      // stay, so the next request for the same tour just opens the datasets again.
      if (FTourServices) FTourServices->Close();
      cdsTourPointLoad->Close();
      cdsTourService->Close();
    }
  });
}

TvkcTourLoadBox::~TvkcTourLoadBox() {
  // The handler captures this and must be gone before the datasets are; then the nested dataset
  // goes before the one it hangs on.
  UnregisterAutoRefreshHandler(this);
  FTourServices.reset();
}

// Asking for tour 5 twice reads once; asking for 8 then closes the dataset, sets the parameter and
// reads again. The box owns the result, and a request for another tour replaces its contents, so
// callers should not hold rows across requests.
TDataSet* TvkcTourLoadBox::GetTourPointData(const Variant& TourId) {
  TgarClientDataSet& D = *cdsTourPointLoad;
  // The IsEmpty test covers the first request, when an unset parameter might compare equal to an
  // empty TourId.
  if (!VarSameValues(ParamValue(D, "Id"), TourId) || ParamValue(D, "Id").IsEmpty()) {
    if (FTourServices) FTourServices->Close();
    D.Close();
    Param(D, "Id", ftInteger, TourId);
  }
  if (!D.Active()) D.Open();
  return &D;
}

TDataSet* TvkcTourLoadBox::GetTourServiceList(const Variant& TourId, const Variant& BeginDate, const Variant& EndDate,
                                              const Variant& NeedSaleTariff, const Variant& CustomerOrgId) {
  TgarClientDataSet& D = *cdsTourService;
  const std::pair<const char*, const Variant*> Params[] = {{"Id", &TourId},
                                                           {"BeginDate", &BeginDate},
                                                           {"EndDate", &EndDate},
                                                           {"NeedSaleTariff", &NeedSaleTariff},
                                                           {"CustomerOrgId", &CustomerOrgId}};
  bool Same = true;
  for (auto [Name, V] : Params) {
    const Variant Current = ParamValue(D, Name);
    // Each argument is compared in the form Param would store, empty as Null, so leaving out a
    // date twice does not cause a second read. One difference among the five is enough to reload.
    Same = Same && !Current.IsEmpty() && VarSameValues(Current, VarIsEmptyValue(*V) ? Variant::Null() : *V);
  }
  if (!Same) {
    D.Close();
    Param(D, "Id", ftInteger, TourId);
    Param(D, "BeginDate", ftDateTime, BeginDate);
    Param(D, "EndDate", ftDateTime, EndDate);
    Param(D, "NeedSaleTariff", ftBoolean, NeedSaleTariff);
    Param(D, "CustomerOrgId", ftInteger, CustomerOrgId);
    // Matches the key that LocateTourPointHotel searches by.
    D.SetIndexFieldNames("TourPointId;HotelId");
  }
  if (!D.Active()) D.Open();
  return &D;
}

// Works by position: Locate puts the tour's points on the wanted one, and the nested dataset then
// shows that point's services. Moving the point dataset changes what the returned dataset holds.
// An empty or unknown point gives nullptr, which callers must test.
TDataSet* TvkcTourLoadBox::GetTourServices(const Variant& TourId, const Variant& TourPointId) {
  TDataSet* Points = GetTourPointData(TourId);
  if (VarIsEmptyValue(TourPointId) || !Points->Locate("Id", TourPointId, 0)) return nullptr;
  // The nested services follow the point the tour's points stand on.
  if (!FTourServices) {
    // Created on first use and kept; later calls only move the point dataset, or open this one
    // again after a close.
    FTourServices = std::make_unique<TpulClientDataSet>();
    FTourServices->SetDataSetDataSet(cdsTourPointLoad.get());
    FTourServices->SetDataSetFieldName("vkc_TourService");
  }
  if (!FTourServices->Active()) FTourServices->Open();
  return FTourServices.get();
}

bool TvkcTourLoadBox::LocateTourPointHotel(const Variant& TourId, const Variant& TourPointId, const Variant& HotelId,
                                           const Variant& BeginDate, const Variant& EndDate,
                                           const Variant& NeedSaleTariff, const Variant& CustomerOrgId) {
  TDataSet* D = GetTourServiceList(TourId, BeginDate, EndDate, NeedSaleTariff, CustomerOrgId);
  // Without a tour point, the hotel may belong to any point of the tour.
  if (VarIsEmptyValue(TourPointId)) return D->Locate("HotelId", HotelId, 0);
  return D->Locate("TourPointId;HotelId", VarArrayOf({TourPointId, HotelId}), 0);
}

// Walk calls this for each row it visits, and neighbouring rows often can share a point, so
// remembering the last pair saves repeated geography tests. FGeographyTests counts the tests
// really made, not the calls.
bool TvkcTourLoadBox::Within(const Variant& GeoId, const Variant& Point) {
  // One entry: the same geography item and point are tested once.
  if (FCacheResult.IsNull() || !VarSameValues(GeoId, FCacheGeoId) || !VarSameValues(Point, FCachePoint)) {
    FCacheGeoId = GeoId;
    FCachePoint = Point;
    ++FGeographyTests;
    FCacheResult = Variant(IsGeographyWithin(GeoId, Point, 4));
  }
  return FCacheResult.AsBoolean();
}

// Shared by the two searches below; PointField says which end of the journey must lie within
// GeoId. When Services is given, it is walked as it is and the tour arguments are not used. On
// success the dataset stays on the matching row; a missing, closed or empty one answers false.
bool TvkcTourLoadBox::Walk(const Variant& TourId, const Variant& TourPointId, TDataSet* Services, const Variant& GeoId,
                           const char* PointField, const Variant& DeparturePointId, const Variant& TransportTypeId,
                           bool ByDeparture) {
  TDataSet* D = Services ? Services : GetTourServices(TourId, TourPointId);
  if (!D || !D->Active() || D->IsEmpty()) return false;
  for (D->First(); !D->Eof(); D->Next()) {
    const bool Inside = Within(GeoId, D->FieldByName(PointField)->Value());
    if (!VarSameValues(D->FieldByName("TransportTypeId")->Value(), TransportTypeId)) continue;
    // Suppose a row has departure 20 and arrival 31. The transport search needs DeparturePointId
    // 20 exactly and 31 within GeoId; the departure search skips this test and needs 20 within
    // GeoId.
    if (!ByDeparture && !VarSameValues(D->FieldByName("DeparturePointId")->Value(), DeparturePointId)) continue;
    if (Inside) return true;
  }
  return false;
}

bool TvkcTourLoadBox::FindTransportTourPoint(const Variant& TourId, const Variant& TourPointId, TDataSet* Services,
                                             const Variant& GeoId, const Variant& DeparturePointId,
                                             const Variant& TransportTypeId) {
  return Walk(TourId, TourPointId, Services, GeoId, "ArrivalPointId", DeparturePointId, TransportTypeId, false);
}

bool TvkcTourLoadBox::FindDepartureTourPoint(const Variant& TourId, const Variant& TourPointId, TDataSet* Services,
                                             const Variant& GeoId, const Variant& TransportTypeId) {
  return Walk(TourId, TourPointId, Services, GeoId, "DeparturePointId", Variant::Null(), TransportTypeId, true);
}

bool TvkcTourLoadBox::HasTransportType(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId) {
  TDataSet* D = GetTourServices(TourId, TourPointId);
  // Locate moves the nested services to the row found, so a walk in progress over the same dataset
  // would lose its place.
  return D && D->Active() && D->Locate("TransportTypeId", TransportTypeId, 0);
}

// Asks for the list with NeedSaleTariff true, so mixing this with requests for another value makes
// GetTourServiceList read again each time the value switches. The trip must match, together with
// at least one of the two end points.
bool TvkcTourLoadBox::FindTourTrip(const Variant& TourId, const Variant& TripId, const Variant& DeparturePointId,
                                   const Variant& ArrivalPointId, const Variant& CustomerOrgId, const Variant& BeginDate,
                                   const Variant& EndDate) {
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(
      GetTourServiceList(TourId, BeginDate, EndDate, Variant(true), CustomerOrgId));
  // The values fill the question marks from left to right, so their order must follow the
  // expression.
  return D->ExpressionExists("(TripId = ?) and ((DeparturePointId = ?) or (ArrivalPointId = ?))",
                             {TripId, DeparturePointId, ArrivalPointId}, 0);
}

// ---- the tour point load box ---------------------------------------------------------------------------

TvkcTourPointLoadBox::TvkcTourPointLoadBox(QWidget* Parent)
    : QWidget(Parent), cdsTourPointLoad(ReferenceDataSet("vkc_TourPoint_DataLoad")),
      cdsTourDeparturePoint(std::make_unique<TpulClientDataSet>()) {
  setObjectName("vkcTourPointLoadBox");
  cdsTourPointLoad->SetIndexFieldNames("TourId");
  // Starting from Null lets SetParams compare like with like: an argument left empty on the first
  // call is not taken for a change.
  for (auto& P : {&FParams.TransportTypeId, &FParams.ArrivalPointId, &FParams.ServiceTypeId, &FParams.DeparturePointId,
                  &FParams.HotelId, &FParams.TourId, &FParams.CustomerOrgId, &FParams.Mode})
    *P = Variant::Null();
  // Any kind of tour change, insertion included, reloads at once with the stored parameters. A box
  // that has nothing loaded stays closed.
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
    if (IsTourTag(Tag) && cdsTourPointLoad->Active()) Reload();
  });
}

TvkcTourPointLoadBox::~TvkcTourPointLoadBox() {
  UnregisterAutoRefreshHandler(this);
  // The clone is released before the dataset it was made from.
  cdsTourDeparturePoint.reset();
}

bool TvkcTourPointLoadBox::IsLoaded() const { return cdsTourPointLoad->Active(); }

bool TvkcTourPointLoadBox::Find(TDataSet* D, const std::string& Fields, const std::vector<Variant>& Values) {
  // Before a load, and after SetParams has cleared the box, a search answers false instead of
  // touching a closed dataset.
  if (!IsLoaded()) return false;
  // The parameter Values hides the helper of the same name, hence the leading colons.
  return D->Locate(Fields, ::Values(Values), 0);
}

bool TvkcTourPointLoadBox::LocateTour(const Variant& TourId) { return Find(cdsTourPointLoad.get(), "TourId", {TourId}); }

bool TvkcTourPointLoadBox::LocateDirection(const Variant& DirectionId) {
  return Find(cdsTourPointLoad.get(), "DirectionId", {DirectionId});
}

// Without a return trip the key leaves BackTripId out, so a row matches whatever its return trip
// is. Rows marked Inactive do not match in either case.
bool TvkcTourPointLoadBox::LocateTrip(const Variant& TourId, const Variant& TripId, const Variant& BackTripId) {
  if (VarIsEmptyValue(BackTripId)) return Find(cdsTourPointLoad.get(), "TourId;TripId;Inactive", {TourId, TripId, Variant(false)});
  return Find(cdsTourPointLoad.get(), "TourId;TripId;BackTripId;Inactive", {TourId, TripId, BackTripId, Variant(false)});
}

// The key has no Inactive condition, so an inactive row can be found here, unlike in LocateTrip
// and LocateTourPoint.
bool TvkcTourPointLoadBox::LocateTourHotel(const Variant& TourId, const Variant& TourPointId, const Variant& HotelId) {
  if (VarIsEmptyValue(TourPointId)) return Find(cdsTourPointLoad.get(), "TourId;HotelId", {TourId, HotelId});
  return Find(cdsTourPointLoad.get(), "TourId;TourPointId;HotelId", {TourId, TourPointId, HotelId});
}

bool TvkcTourPointLoadBox::LocateTourPoint(const Variant& TourId, const Variant& TourPointId) {
  return Find(cdsTourPointLoad.get(), "TourId;TourPointId;Inactive", {TourId, TourPointId, Variant(false)});
}

// Narrows LocateTrip to one tour point, with the same treatment of an empty return trip.
bool TvkcTourPointLoadBox::LocateTripTourPoint(const Variant& TourId, const Variant& TripId, const Variant& BackTripId,
                                               const Variant& TourPointId) {
  if (VarIsEmptyValue(BackTripId))
    return Find(cdsTourPointLoad.get(), "TourId;TripId;TourPointId;Inactive", {TourId, TripId, TourPointId, Variant(false)});
  return Find(cdsTourPointLoad.get(), "TourId;TripId;BackTripId;TourPointId;Inactive",
              {TourId, TripId, BackTripId, TourPointId, Variant(false)});
}

// An empty tour point widens the search to the whole tour; inactive rows count here as well.
bool TvkcTourPointLoadBox::LocateTransportTourPoint(const Variant& TourId, const Variant& TourPointId,
                                                    const Variant& TransportTypeId) {
  if (VarIsEmptyValue(TourPointId)) return Find(cdsTourPointLoad.get(), "TourId;TransportTypeId", {TourId, TransportTypeId});
  return Find(cdsTourPointLoad.get(), "TourId;TourPointId;TransportTypeId", {TourId, TourPointId, TransportTypeId});
}

// Which dataset holds the found row depends on TourPointId: when it is empty the search runs in
// the clone cdsTourDeparturePoint and cdsTourPointLoad keeps its row, otherwise cdsTourPointLoad
// itself moves.
bool TvkcTourPointLoadBox::LocateDepartureTourPoint(const Variant& TourId, const Variant& TourPointId,
                                                    const Variant& TransportTypeId, const Variant& DeparturePointId) {
  // Tested here as well as in Find, because cloning below needs an open dataset.
  if (!IsLoaded()) return false;
  if (VarIsEmptyValue(TourPointId)) {
    // Reload and the clearing branch of SetParams close the clone, so it is taken again from the
    // current data the first time it is needed afterwards.
    if (!cdsTourDeparturePoint->Active()) cdsTourDeparturePoint->CloneCursor(cdsTourPointLoad.get(), true);
    // The clone has its own index, leaving the TourId order of cdsTourPointLoad alone. The search
    // key is the first three of these fields; LocateRouteTourPoint uses all four, so both can
    // share the order.
    cdsTourDeparturePoint->SetIndexFieldNames("TourId;TransportTypeId;DeparturePointId;ArrivalPointId");
    return Find(cdsTourDeparturePoint.get(), "TourId;TransportTypeId;DeparturePointId",
                {TourId, TransportTypeId, DeparturePointId});
  }
  return Find(cdsTourPointLoad.get(), "TourId;TourPointId;TransportTypeId;DeparturePointId",
              {TourId, TourPointId, TransportTypeId, DeparturePointId});
}

// As LocateDepartureTourPoint, with the arrival point added to the key, and with the same split
// between the clone and the main dataset.
bool TvkcTourPointLoadBox::LocateRouteTourPoint(const Variant& TourId, const Variant& TourPointId,
                                                const Variant& TransportTypeId, const Variant& DeparturePointId,
                                                const Variant& ArrivalPointId) {
  if (!IsLoaded()) return false;
  if (VarIsEmptyValue(TourPointId)) {
    if (!cdsTourDeparturePoint->Active()) cdsTourDeparturePoint->CloneCursor(cdsTourPointLoad.get(), true);
    cdsTourDeparturePoint->SetIndexFieldNames("TourId;TransportTypeId;DeparturePointId;ArrivalPointId");
    return Find(cdsTourDeparturePoint.get(), "TourId;TransportTypeId;DeparturePointId;ArrivalPointId",
                {TourId, TransportTypeId, DeparturePointId, ArrivalPointId});
  }
  return Find(cdsTourPointLoad.get(), "TourId;TourPointId;TransportTypeId;DeparturePointId;ArrivalPointId",
              {TourId, TourPointId, TransportTypeId, DeparturePointId, ArrivalPointId});
}

// For example, service type 3 alone closes the box; tour 5 with type 3 then loads; the same call
// again does nothing unless Reload is true.
void TvkcTourPointLoadBox::SetParams(const Variant& TourId, const Variant& ServiceTypeId, bool Reload,
                                     const Variant& Mode, const Variant& CustomerOrgId, const Variant& ArrivalPointId,
                                     const Variant& DeparturePointId, const Variant& TransportTypeId,
                                     const Variant& HotelId) {
  bool Changed = false;
  // Stores even an equal value, in the form with empty as Null, and Changed remembers whether at
  // least one slot differed.
  auto Store = [&](Variant& Slot, const Variant& V) {
    const Variant N = VarIsEmptyValue(V) ? Variant::Null() : V;
    if (!VarSameValues(Slot, N)) Changed = true;
    Slot = N;
  };
  Store(FParams.TourId, TourId);
  Store(FParams.ServiceTypeId, ServiceTypeId);
  Store(FParams.Mode, Mode);
  Store(FParams.CustomerOrgId, CustomerOrgId);
  Store(FParams.ArrivalPointId, ArrivalPointId);
  Store(FParams.DeparturePointId, DeparturePointId);
  Store(FParams.TransportTypeId, TransportTypeId);
  Store(FParams.HotelId, HotelId);
  // Only a service type or a mode would load every tour point: the box is cleared instead.
  if (VarIsEmptyValue(FParams.TransportTypeId) && VarIsEmptyValue(FParams.ArrivalPointId) && VarIsEmptyValue(FParams.DeparturePointId) &&
      VarIsEmptyValue(FParams.HotelId) && VarIsEmptyValue(FParams.TourId) && VarIsEmptyValue(FParams.CustomerOrgId)) {
    // The clone is closed before its source. The parameters just stored are kept, including the
    // service type and mode.
    cdsTourDeparturePoint->Close();
    cdsTourPointLoad->Close();
    return;
  }
  // The parameter Reload hides the method, so the call needs this. The IsLoaded test brings the
  // data back after a clearing or a failed open, even when no parameter changed.
  if (Reload || Changed || !IsLoaded()) this->Reload();
}

// Closes the clone first, since its rows belong to the old load; the next departure or route
// search makes a new one.
void TvkcTourPointLoadBox::Reload() {
  cdsTourDeparturePoint->Close();
  TgarClientDataSet& D = *cdsTourPointLoad;
  D.Close();
  Param(D, "TourId", ftInteger, FParams.TourId);
  Param(D, "ServiceTypeId", ftInteger, FParams.ServiceTypeId);
  Param(D, "HotelId", ftInteger, FParams.HotelId);
  Param(D, "TransportTypeId", ftInteger, FParams.TransportTypeId);
  Param(D, "DeparturePointId", ftInteger, FParams.DeparturePointId);
  Param(D, "ArrivalPointId", ftInteger, FParams.ArrivalPointId);
  Param(D, "CustomerOrgId", ftInteger, FParams.CustomerOrgId);
  // WithClosedTours is read at this moment, so setting it has no effect on data already loaded
  // until the next reload.
  Param(D, "WithClosedTours", ftBoolean, Variant(WithClosedTours));
  Param(D, "Mode", ftInteger, FParams.Mode);
  D.Open();
  // Reached only when Open did not throw, so it counts completed loads.
  ++FLoads;
}

void TvkcTourPointLoadBox::ClearHotel() {
  // A box without a hotel is left as it is, which saves a read that would return the same request.
  if (VarIsEmptyValue(FParams.HotelId)) return;
  FParams.HotelId = Variant::Null();
  Reload();
}

TDataSet* TvkcTourPointLoadBox::GetTourLookup() { return FindVkcLookup("cdsTourActiveLookup"); }

// Prefers the points nested in the active tour lookup, which belong to the tour that lookup stands
// on. If the lookup or its nested field is absent, the separate tour point lookup is used.
TDataSet* TvkcTourPointLoadBox::GetTourPointLookup() {
  TDataSet* Tours = GetTourLookup();
  auto* Nested = Tours ? dynamic_cast<TDataSetField*>(Tours->FindField("vkc_TourPoint")) : nullptr;
  return Nested ? Nested->NestedDataSet() : FindVkcLookup("cdsTourPointLookup");
}

// ---- the tour select box -------------------------------------------------------------------------------

namespace {

// The codes are stored as Ids in the drop-down and turned into mask bits by ProductTypeAccepted,
// so they must agree with the codes used for TvkcTourProductTypes.
const std::pair<int, const char*> ProductTypeNames[] = {
    {1, "Проживание"}, {2, "Турпакет"}, {3, "Транспорт"}, {4, "Произвольный"}};

// The parent widget owns the new editor. List may be null here; the constructor then sets a source
// later if the matching lookup exists.
TgarDBLookupComboBox* Lookup(QWidget* Parent, const char* Name, TDataSource* List, const char* Key, const char* Text) {
  auto* E = new TgarDBLookupComboBox(Parent);
  E->setObjectName(Name);
  E->GetProperties()->SetListSource(List);
  E->GetProperties()->SetKeyFieldNames(Key);
  E->GetProperties()->SetListFieldNames(Text);
  return E;
}

}  // namespace

TvkcTourSelectBox::TvkcTourSelectBox(QWidget* Parent)
    : QWidget(Parent), FTours(std::make_unique<TpulClientDataSet>()),
      FProductTypeList(std::make_unique<TpulClientDataSet>()), FTourSource(std::make_unique<TDataSource>()),
      FProductTypeSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcTourSelectBox");
  // Until SetOptions is called, tours are limited to those in work, while the product types depend
  // on the initial FProductTypes.
  FStatuses = CodeBit(vdsInWork);
  FTours->FieldDefs().Add("Id", ftInteger);
  FTours->FieldDefs().Add("ShortName", ftString, 100);
  FTours->CreateDataSet();
  FTourSource->SetDataSet(FTours.get());
  FProductTypeList->FieldDefs().Add("Id", ftInteger);
  FProductTypeList->FieldDefs().Add("Name", ftString, 40);
  FProductTypeList->CreateDataSet();
  FProductTypeSource->SetDataSet(FProductTypeList.get());
  // Needs no editor, so it can run before they are made; RebuildTours reads the editors and
  // therefore waits until the end of the constructor.
  RebuildProductTypes();

  TpulCustomClientDataSet* Directions = FindVkcLookup("cdsDirectionLookup");
  TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
  lDirectionid = new QLabel("Направление:", this);
  lDirectionid->setObjectName("lDirectionid");
  eDirectionid = Lookup(this, "eDirectionid", nullptr, "Id", "ShortName");
  lTourProductType = new QLabel("Тип турпродукта:", this);
  lTourProductType->setObjectName("lTourProductType");
  eTourProductType = Lookup(this, "eTourProductType", FProductTypeSource.get(), "Id", "Name");
  lTour = new QLabel("Тур:", this);
  lTour->setObjectName("lTour");
  eTourId = Lookup(this, "eTourId", nullptr, "Id", "ShortName");
  if (Directions) {
    auto* S = new TDataSource;
    S->SetDataSet(Directions);
    // The source has no owner of its own, so it is deleted when the editor is destroyed. This
    // keeps it alive for as long as the editor can refer to it.
    connect(eDirectionid, &QObject::destroyed, [S] { delete S; });
    eDirectionid->GetProperties()->SetListSource(S);
  }
  if (Tours) {
    auto* S = new TDataSource;
    S->SetDataSet(Tours);
    connect(eTourId, &QObject::destroyed, [S] { delete S; });
    // Every tour's name shows; the drop-down offers those of the chosen direction and type.
    eTourId->GetProperties()->SetListSource(S);
    // FTours holds just the accepted tours. Reading the name from the full lookup lets a record
    // show its tour even when the present filters would not offer it.
    eTourId->GetProperties()->SetDropDownListSource(FTourSource.get());
  }
  auto Row = [](QLabel* L, QWidget* E, int Y) {
    L->setGeometry(0, Y + 3, 120, 20);
    E->setGeometry(124, Y, 260, 24);
  };
  Row(lDirectionid, eDirectionid, 0);
  Row(lTourProductType, eTourProductType, 30);
  Row(lTour, eTourId, 60);
  // The last row starts at 60 and is 24 high, ending at 84; editors end at 124 + 260 = 384, so all
  // three rows fit.
  setMinimumSize(390, 90);
  eDirectionid->OnEditValueChanged = [this](TgarCustomEdit*) { eDirectionidPropertiesEditValueChanged(); };
  eTourProductType->OnEditValueChanged = [this](TgarCustomEdit*) { eTourProductTypePropertiesEditValueChanged(); };
  eTourId->OnEditValueChanged = [this](TgarCustomEdit*) { eTourIdPropertiesEditValueChanged(); };
  // Runs after the editors exist, because TourAccepted reads the direction and product type from
  // them.
  RebuildTours();
}

// The editors are child widgets, deleted by the QWidget destructor after this class's members.
// They must leave the record, and eTourId must leave FTourSource, before that source is freed.
TvkcTourSelectBox::~TvkcTourSelectBox() {
  for (TgarDBLookupComboBox* E : {eDirectionid, eTourProductType, eTourId}) {
    E->DataBinding()->SetDataSource(nullptr);
    E->GetProperties()->SetDropDownListSource(nullptr);
  }
}

void TvkcTourSelectBox::SetDataSource(TDataSource* Source) {
  FSource = Source;
  const std::pair<TgarDBLookupComboBox*, const char*> Bindings[] = {
      {eDirectionid, "DirectionID"}, {eTourProductType, "TourProductType"}, {eTourId, "TourId"}};
  for (auto [E, Field] : Bindings) {
    E->DataBinding()->SetDataSource(Source);
    // A null source also clears the field name, so the editor ends up fully unbound.
    E->DataBinding()->SetDataField(Source ? Field : "");
  }
  // The editors now reflect another record, whose direction, type and main organisation decide
  // which tours are offered.
  RebuildTours();
}

// Both lists depend on the product type mask, the tours on the statuses too. A mask of 0 puts no
// limit on its property.
void TvkcTourSelectBox::SetOptions(TvkcTourProductTypes ProductTypes, TvkcDocumentStatuses Statuses) {
  FProductTypes = ProductTypes;
  FStatuses = Statuses;
  RebuildProductTypes();
  RebuildTours();
}

// The handlers below change the tour or the direction only when this is true, so browsing through
// records does not alter them.
bool TvkcTourSelectBox::Editing() const {
  TDataSet* D = FSource ? FSource->DataSet() : nullptr;
  return D && D->Active() && (D->State() == dsEdit || D->State() == dsInsert);
}

// With tour 8 of direction 3 chosen, picking direction 4 empties the tour, while picking 3 or
// emptying the direction keeps it. The tour is also kept when the lookup lacks the field, since
// nothing can then be compared.
void TvkcTourSelectBox::ClearTourIfNot(const char* Field, const Variant& Value) {
  const Variant Tour = eTourId->EditValue();
  TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
  if (VarIsEmptyValue(Value) || VarIsEmptyValue(Tour) || !Editing() || !Tours || !Tours->FindField(Field)) return;
  if (!VarSameValues(Tours->Lookup("Id", Tour, Field), Value)) eTourId->SetEditValueAsTyped(Variant::Null(), true);
}

void TvkcTourSelectBox::eDirectionidPropertiesEditValueChanged() {
  // The old tour is dropped before the list is rebuilt. Emptying it runs the tour's own handler,
  // which returns early on an empty value.
  ClearTourIfNot("DirectionId", eDirectionid->EditValue());
  RebuildTours();
}

void TvkcTourSelectBox::eTourProductTypePropertiesEditValueChanged() {
  ClearTourIfNot("TourProductType", eTourProductType->EditValue());
  RebuildTours();
}

// Writes the record's field rather than the direction editor. isVisibleTo(this) asks whether the
// editor was hidden inside the box, so it holds even while the box itself is not on screen.
void TvkcTourSelectBox::eTourIdPropertiesEditValueChanged() {
  const Variant Tour = eTourId->EditValue();
  TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
  if (VarIsEmptyValue(Tour) || !Editing() || !Tours) return;
  // A tour chosen first brings its direction when the direction is shown and empty.
  if (eDirectionid->isVisibleTo(this) && VarIsEmptyValue(eDirectionid->EditValue()))
    if (TField* F = FSource->DataSet()->FindField("DirectionId"))
      F->SetValue(Tours->Lookup("Id", Tour, "DirectionId"));
}

bool TvkcTourSelectBox::TourAccepted(TDataSet& Tour) {
  const Variant Id = Tour.FieldByName("Id")->Value();
  const Variant Direction = eDirectionid->EditValue(), Product = eTourProductType->EditValue();
  // IsTourMatching reads the product type; a tour lookup without one matches on the rest.
  if (Tour.FindField("TourProductType")) {
    if (!IsTourMatching(Id, Direction, Product, FProductTypes, FStatuses)) return false;
  } else {
    // An empty direction matches each tour. The product type cannot be tested on this path, as the
    // lookup has no such field.
    if (!VarIsEmptyValue(Direction) && !VarSameValues(Tour.FieldByName("DirectionId")->Value(), Direction)) return false;
    if (FStatuses != 0 && Tour.FindField("DocumentStatus") &&
        (FStatuses & CodeBit(uint8_t(VarToIntDef(Tour.FieldByName("DocumentStatus")->Value(), 0)))) == 0)
      return false;
  }
  // The sale rule is tested last, and only when the edited record names a main organisation and
  // the tour carries a rule; if either is lacking, the tour is accepted.
  TDataSet* D = FSource ? FSource->DataSet() : nullptr;
  if (D && D->FindField("RootOrgId") && !D->FieldByName("RootOrgId")->IsNull() && Tour.FindField("SaleRuleId"))
    return IsRecordSaleRuleAvailableForOrg(Tour, D->FieldByName("RootOrgId")->Value(), ExcludeInternal);
  return true;
}

bool TvkcTourSelectBox::ProductTypeAccepted(const Variant& Value) {
  // Emptiness is decided before the mask, so a mask that allows some types neither admits nor
  // refuses an empty one.
  if (VarIsEmptyValue(Value)) return !ExcludeEmptyProductType;
  if (FProductTypes == 0) return true;
  const int Code = RaiseTourProductTypeUnknown(VarToIntDef(Value, 0));
  // Codes above 7 are refused before CodeBit is asked. With a mask holding just the bit for 2, the
  // list offers "Турпакет" alone.
  return Code <= 7 && (FProductTypes & CodeBit(uint8_t(Code))) != 0;
}

void TvkcTourSelectBox::RebuildTours() {
  TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
  // Emptied before the lookup is tested, so a missing or closed lookup leaves no tours from an
  // earlier choice.
  FTours->EmptyDataSet();
  if (!Tours || !Tours->Active()) return;
  // A cursor of its own: the tour tests look the lookup up themselves.
  TpulClientDataSet Walk;
  Walk.CloneCursor(Tours, true);
  for (Walk.First(); !Walk.Eof(); Walk.Next()) {
    // The filter is applied by copying: a refused tour is simply not appended, and later changes
    // in the lookup show up only after another rebuild.
    if (!TourAccepted(Walk)) continue;
    FTours->Append();
    FTours->FieldByName("Id")->SetValue(Walk.FieldByName("Id")->Value());
    FTours->FieldByName("ShortName")->SetValue(Walk.FieldByName("ShortName")->Value());
    FTours->Post();
  }
  FTours->First();
}

// Must run again whenever FProductTypes changes, as SetOptions does. The table is refilled in
// place, so the source bound to it stays the same.
void TvkcTourSelectBox::RebuildProductTypes() {
  FProductTypeList->EmptyDataSet();
  for (auto [Code, Name] : ProductTypeNames) {
    if (!ProductTypeAccepted(Variant(Code))) continue;
    FProductTypeList->Append();
    FProductTypeList->FieldByName("Id")->SetAsInteger(Code);
    FProductTypeList->FieldByName("Name")->SetAsString(Name);
    FProductTypeList->Post();
  }
}
