// Small questions about a trip (its paths, transport classes and services of its trip sets) and
// about a transfer (zones, tourist types), answered from the reference data read trip by trip and
// transfer by transfer on demand. What was read stays until a "vkc_Trip", "vkc_TripSet" or
// "vkc_Transfer" change is announced. Both boxes are invisible frames placed on the frames that ask.
//
//   TvkcTripSetLoadBox Trips(Frame);
//   if (Trips.HasTransportClassForTouristType(Variant(1), Variant(2), Variant(501))) ...
//   Trips.FillTripServices(Trip, TripSet, Class, BackTripSet, BackTrip);  // Trips.ServiceList()
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TgarClientDataSet;
class TpulClientDataSet;
class TpulCustomClientDataSet;

// Tourist type 2 never has a transport class of a trip set and is never admitted to a transfer.
inline constexpr int32_t vkcNoSeatTouristType = 2;

// Tests and hosts without a session: connects the trip set box's trip dataset (made then without
// the reference book's connection).
std::function<void(TgarClientDataSet&)>& TripSetLoadBoxConnectHook();

class TvkcTripSetLoadBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTripSetLoadBox(QWidget* Parent = nullptr);
  ~TvkcTripSetLoadBox() override;

  // A path of the trip departs from exactly that town and arrives inside the arrival geography
  // (a calcid).
  bool HasPath(const Variant& ArrivalGeoId, const Variant& DepartureTownId, const Variant& TripId);
  bool HasPathBetweenGeography(const Variant& ArrivalTownId, const Variant& DepartureTownId, const Variant& TripId);
  // A path of the trip departs from inside the geography (a calcid).
  bool HasPathFromTown(const Variant& DepartureGeoId, const Variant& TripId);
  bool HasPathFromGeography(const Variant& DepartureTownId, const Variant& TripId);
  bool HasTransportClass(const Variant& TransportClassId, const Variant& TripId);
  bool HasTransportClassForTouristType(const Variant& TouristTypeId, const Variant& TransportClassId,
                                       const Variant& TripId);
  bool HasServiceInTripSet(const Variant& ServiceId, const Variant& TripId);
  bool HasServiceForTransportClass(const Variant& TransportClassId, const Variant& ServiceId, const Variant& TripId);
  bool HasServiceForTouristType(const Variant& TouristTypeId, const Variant& TransportClassId, const Variant& TripId,
                                const Variant& ServiceId);
  bool HasServiceInTripSetForClass(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId,
                                   const Variant& TransportClassId, const Variant& TouristTypeId);
  bool IsServiceNecessary(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId);
  bool IsServiceNeedConfirm(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId);
  bool IsServiceIncludedToVoucher(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId);
  bool IsClassNeedConfirm(const Variant& TripId, const Variant& TripSetId, const Variant& TransportClassId);
  // A service of any trip of the carrier (all its trips are read).
  bool HasService(const Variant& ServiceId, const Variant& CarrierId);
  // The necessary services the return leg adds (or, without a return trip, the trip's own), each
  // with its tourist type, into ServiceList().
  void FillTripServices(const Variant& TripId, const Variant& TripSetId, const Variant& TransportClassId,
                        const Variant& BackTripSetId, const Variant& BackTripId);
  // Appends the ServiceId of every service-list row of the tourist type or of none.
  void GetTouristTypeServices(const Variant& TouristTypeId, std::vector<int32_t>& Services);

  bool EnsureTripLoaded(const Variant& TripId, bool Refetch = false);
  bool EnsureCarrierLoaded(const Variant& CarrierId);
  // A nested dataset of the trips by its name ("vkc_TripSet", "vkc_TripPath", "vkc_TPSClassList",
  // "vkc_TPSServiceList"); nullptr before the first read.
  TDataSet* GetNestedList(const std::string& Name);
  void AutoRefresh(const std::string& Tag, uint8_t Kind, const Variant& Key);

  // TouristTypeId, ServiceId, OnceForRoundTrip, IsBackOrder.
  TpulClientDataSet& ServiceList() { return *FServiceList; }
  // How many requests the trips took (each read of a trip or of a carrier's trips is one).
  int Fetches() const { return FFetches; }

  std::unique_ptr<TgarClientDataSet> cdsLoadTrip;

private:
  bool FindTripPath(const Variant& ArrivalGeoId, const Variant& DepartureTownId, const Variant& DepartureGeoId);
  bool Exists(const char* Nested, const std::string& Fields, const std::vector<Variant>& Values);
  bool TripSetServiceFlag(const Variant& TripId, const Variant& TripSetId, const Variant& ServiceId, const char* Flag);
  void CollectNecessaryServices(const Variant& TripId, const Variant& TripSetId, bool IsBack,
                                const Variant& TransportClassId);
  std::unique_ptr<TpulClientDataSet> FServiceList;
  std::vector<std::unique_ptr<TgarClientDataSet>> FNested;
  int FFetches = 0;
};

class TvkcTransferLoadBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTransferLoadBox(QWidget* Parent = nullptr);
  ~TvkcTransferLoadBox() override;

  bool HasTransferZone(const Variant& ZoneId, const Variant& TransferId);
  bool HasTransferZones(const Variant& Zone1, const Variant& Zone2, const Variant& TransferId);
  bool IsTouristTypeAvailable(const Variant& TouristTypeId, const Variant& TransferId);

  bool EnsureTransferLoaded(const Variant& TransferId, bool Refetch = false);
  // "vkc_TransferZoneList" or "vkc_TouristTypeAvailList"; nullptr before the first read.
  TDataSet* GetNestedList(const std::string& Name);
  void AutoRefresh(const std::string& Tag, uint8_t Kind, const Variant& Key);
  int Fetches() const { return FFetches; }

  std::unique_ptr<TgarClientDataSet> dsLoadTransfer;

private:
  std::vector<std::unique_ptr<TgarClientDataSet>> FNested;
  int FFetches = 0;
};
