// Tours on screen: the load boxes that find a tour's points and services for the order book editor
// and its order boxes (TvkcTourLoadBox), the tour points that match the parameters of an
// availability view (TvkcTourPointLoadBox), and the chooser of direction, tour product type and
// tour on a parameter page (TvkcTourSelectBox). The load boxes keep what the server sent until
// their parameters change or a "vkc_Tour" change is announced.
//
//   TvkcTourLoadBox Box;
//   if (TDataSet* Services = Box.GetTourServices(Variant(10), Variant(4))) ...
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "tourism/common/vkcReferenceUtils.h"

class QLabel;
class TDataSet;
class TDataSource;
class TgarClientDataSet;
class TgarDBLookupComboBox;
class TpulClientDataSet;

class TvkcTourLoadBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTourLoadBox(QWidget* Parent = nullptr);
  ~TvkcTourLoadBox() override;

  // The tour's points (nested "vkc_TourService"), loaded again only for another tour.
  TDataSet* GetTourPointData(const Variant& TourId);
  TDataSet* GetTourServiceList(const Variant& TourId, const Variant& BeginDate, const Variant& EndDate,
                               const Variant& NeedSaleTariff, const Variant& CustomerOrgId);
  // The services of one point of the tour; nullptr when the point is not the tour's.
  TDataSet* GetTourServices(const Variant& TourId, const Variant& TourPointId);
  bool LocateTourPointHotel(const Variant& TourId, const Variant& TourPointId, const Variant& HotelId,
                            const Variant& BeginDate, const Variant& EndDate, const Variant& NeedSaleTariff,
                            const Variant& CustomerOrgId);
  // A service of the transport type from the departure point whose arrival lies within the
  // geography item (a town, area, region or country: its calcid); the services stay on it.
  bool FindTransportTourPoint(const Variant& TourId, const Variant& TourPointId, TDataSet* Services,
                              const Variant& GeoId, const Variant& DeparturePointId, const Variant& TransportTypeId);
  // ... of the transport type whose departure lies within the geography item.
  bool FindDepartureTourPoint(const Variant& TourId, const Variant& TourPointId, TDataSet* Services,
                              const Variant& GeoId, const Variant& TransportTypeId);
  bool HasTransportType(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId);
  bool FindTourTrip(const Variant& TourId, const Variant& TripId, const Variant& DeparturePointId,
                    const Variant& ArrivalPointId, const Variant& CustomerOrgId, const Variant& BeginDate,
                    const Variant& EndDate);
  void SetFilterValue(const Variant& Value) { FFilterValue = Value; }
  const Variant& FilterValue() const { return FFilterValue; }
  // How many geography tests the last walks made (the one-entry cache saves repeats).
  int GeographyTests() const { return FGeographyTests; }

  std::unique_ptr<TgarClientDataSet> cdsTourPointLoad, cdsTourService;

private:
  bool Within(const Variant& GeoId, const Variant& Point);
  bool Walk(const Variant& TourId, const Variant& TourPointId, TDataSet* Services, const Variant& GeoId,
            const char* PointField, const Variant& DeparturePointId, const Variant& TransportTypeId, bool ByDeparture);
  std::unique_ptr<TpulClientDataSet> FTourServices;
  Variant FFilterValue;
  Variant FCacheGeoId = Variant::Null(), FCachePoint = Variant::Null(), FCacheResult = Variant::Null();
  int FGeographyTests = 0;
};

class IvkcTourPointLoadBoxTools {
public:
  virtual ~IvkcTourPointLoadBoxTools() = default;
  virtual bool LocateTour(const Variant& TourId) = 0;
  virtual bool LocateTrip(const Variant& TourId, const Variant& TripId, const Variant& BackTripId) = 0;
  virtual bool LocateTourHotel(const Variant& TourId, const Variant& TourPointId, const Variant& HotelId) = 0;
  virtual bool LocateTourPoint(const Variant& TourId, const Variant& TourPointId) = 0;
  virtual bool LocateTripTourPoint(const Variant& TourId, const Variant& TripId, const Variant& BackTripId,
                                   const Variant& TourPointId) = 0;
  virtual bool LocateTransportTourPoint(const Variant& TourId, const Variant& TourPointId,
                                        const Variant& TransportTypeId) = 0;
  virtual bool LocateDepartureTourPoint(const Variant& TourId, const Variant& TourPointId,
                                        const Variant& TransportTypeId, const Variant& DeparturePointId) = 0;
  virtual bool LocateRouteTourPoint(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId,
                                    const Variant& DeparturePointId, const Variant& ArrivalPointId) = 0;
  virtual void SetParams(const Variant& TourId, const Variant& ServiceTypeId, bool Reload, const Variant& Mode,
                         const Variant& CustomerOrgId, const Variant& ArrivalPointId, const Variant& DeparturePointId,
                         const Variant& TransportTypeId, const Variant& HotelId) = 0;
  virtual TDataSet* GetTourLookup() = 0;
  virtual TDataSet* GetTourPointLookup() = 0;
};

struct TvkcTourPointLoadBoxParams {
  Variant TransportTypeId, ArrivalPointId, ServiceTypeId, DeparturePointId, HotelId, TourId, CustomerOrgId, Mode;
};

class TvkcTourPointLoadBox : public QWidget, public IvkcTourPointLoadBoxTools {
  Q_OBJECT
public:
  explicit TvkcTourPointLoadBox(QWidget* Parent = nullptr);
  ~TvkcTourPointLoadBox() override;

  bool IsLoaded() const;
  bool LocateTour(const Variant& TourId) override;
  bool LocateDirection(const Variant& DirectionId);
  bool LocateTrip(const Variant& TourId, const Variant& TripId, const Variant& BackTripId) override;
  bool LocateTourHotel(const Variant& TourId, const Variant& TourPointId, const Variant& HotelId) override;
  bool LocateTourPoint(const Variant& TourId, const Variant& TourPointId) override;
  bool LocateTripTourPoint(const Variant& TourId, const Variant& TripId, const Variant& BackTripId,
                           const Variant& TourPointId) override;
  bool LocateTransportTourPoint(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId) override;
  bool LocateDepartureTourPoint(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId,
                                const Variant& DeparturePointId) override;
  bool LocateRouteTourPoint(const Variant& TourId, const Variant& TourPointId, const Variant& TransportTypeId,
                            const Variant& DeparturePointId, const Variant& ArrivalPointId) override;
  void SetParams(const Variant& TourId, const Variant& ServiceTypeId, bool Reload, const Variant& Mode,
                 const Variant& CustomerOrgId, const Variant& ArrivalPointId, const Variant& DeparturePointId,
                 const Variant& TransportTypeId, const Variant& HotelId) override;
  void ClearHotel();
  TDataSet* GetTourLookup() override;
  TDataSet* GetTourPointLookup() override;
  const TvkcTourPointLoadBoxParams& Params() const { return FParams; }
  int Loads() const { return FLoads; }

  std::unique_ptr<TgarClientDataSet> cdsTourPointLoad;
  std::unique_ptr<TpulClientDataSet> cdsTourDeparturePoint;
  bool WithClosedTours = false;

private:
  void Reload();
  bool Find(TDataSet* D, const std::string& Fields, const std::vector<Variant>& Values);
  TvkcTourPointLoadBoxParams FParams;
  int FLoads = 0;
};

class TvkcTourSelectBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTourSelectBox(QWidget* Parent = nullptr);
  ~TvkcTourSelectBox() override;

  QLabel *lDirectionid, *lTourProductType, *lTour;
  TgarDBLookupComboBox *eDirectionid, *eTourProductType, *eTourId;

  // The record whose DirectionID, TourProductType and TourId the editors edit.
  void SetDataSource(TDataSource* Source);
  void SetOptions(TvkcTourProductTypes ProductTypes, TvkcDocumentStatuses Statuses);
  bool ExcludeEmptyProductType = false;
  // Internal tours are refused (the agency edition sets it).
  bool ExcludeInternal = false;

  void eDirectionidPropertiesEditValueChanged();
  void eTourProductTypePropertiesEditValueChanged();
  void eTourIdPropertiesEditValueChanged();
  // The tours the drop-down offers for the chosen direction and product type.
  bool TourAccepted(TDataSet& Tour);
  bool ProductTypeAccepted(const Variant& Value);

private:
  bool Editing() const;
  void ClearTourIfNot(const char* Field, const Variant& Value);
  void RebuildTours();
  void RebuildProductTypes();
  TDataSource* FSource = nullptr;
  TvkcTourProductTypes FProductTypes = 0;
  TvkcDocumentStatuses FStatuses = 0;
  std::unique_ptr<TpulClientDataSet> FTours, FProductTypeList;
  std::unique_ptr<TDataSource> FTourSource, FProductTypeSource;
};
