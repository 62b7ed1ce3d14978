// What the order book asks of a hotel's service set evaluator (the contracts subsystem implements
// it): the set in force for a stay, its age settings, the places without a bed of a placing, the
// necessary packets and the periods of the necessary services of a stay.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

class IvkcHotelSetLoad {
public:
  virtual ~IvkcHotelSetLoad() = default;
  // False when the set is not found (a null Id gives false).
  virtual bool LoadHotelSet(const Variant& HotelSetId, const Variant& BeginDate, const Variant& EndDate) = 0;
  virtual Variant GetNoSeatAge() = 0;
  virtual Variant GetTouristAgeMethod() = 0;
  virtual Variant GetInitialAge() = 0;
  // The number of places without a bed of the placing (0 when the set has no NoSeatAge).
  virtual int32_t GetRoomPlacingData(const Variant& RoomCategoryId, const Variant& RoomPlacingId) = 0;
  // Rows of AbodePacketId, BeginDate, EndDate into the necessary list, one per packet period.
  virtual void AddNecessaryAbodePackets(const Variant& HotelSetId, const Variant& BeginDate, const Variant& EndDate,
                                        const Variant& TouristTypeId, const Variant& RoomCategoryId,
                                        const Variant& OrderAmount, const Variant& RoomPlacingId,
                                        TpulCustomClientDataSet& NecessaryList) = 0;
  struct TServicePeriod {
    Variant ServiceId, BeginDate, EndDate, OrderAmount;
  };
  // The necessary services of the stay last loaded for a room (Clusters Null, no tourist type) or
  // for a tourist of the type with the packet clusters of the tourist's place.
  virtual void CollectServicePeriods(const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                     const Variant& TouristTypeId, const Variant& Clusters,
                                     std::vector<TServicePeriod>& Periods) = 0;

  // What the necessary-period check of a stay asks of the set last loaded. An evaluator that
  // does not answer them finds nothing necessary.
  struct TNecessaryPeriod {
    double DayBegin = 0, DayEnd = 0;  // the first day and the last night, whole dates
    double BeginDate = 0, EndDate = 0;  // with the check-in and check-out hours
  };
  struct TNecessaryData {
    std::vector<TNecessaryPeriod> Packet, Food, Treatment;
  };
  // The periods of the stay in which the options require a packet, meals or treatment.
  virtual void GetNecessaryData(double /*BeginDate*/, double /*EndDate*/, TNecessaryData& Data) { Data = {}; }
  // The service type of a service of the set (its timetable item), else of the service among the
  // services of the packet's timetable item; Null when neither knows it.
  virtual Variant GetServiceTypeId(const Variant& ServiceId, const Variant& AbodePacketId) {
    (void)ServiceId;
    (void)AbodePacketId;
    return Variant::Null();
  }
  // The option in force on the date serves the service on the day of arrival (departure).
  virtual bool IsServedOnArrivalDay(const Variant& ServiceId, double Date) {
    (void)ServiceId;
    (void)Date;
    return false;
  }
  virtual bool IsServedOnDepartureDay(const Variant& ServiceId, double Date) {
    (void)ServiceId;
    (void)Date;
    return false;
  }
  // Check-in and check-out hours of the option in force on the date (the check-out's whole part
  // counts extra days), and 1 when check-out falls on the next day.
  virtual double GetCheckInTime(double Date) {
    (void)Date;
    return 0;
  }
  virtual double GetCheckOutTime(double Date) {
    (void)Date;
    return 0;
  }
  virtual int32_t GetOverDayCount(double Date) {
    (void)Date;
    return 0;
  }
};

class TvkoOrderBookFrameTree;

// Makes the evaluator an open book uses (installed by the hotel orders' start-up; empty until then,
// and the book then has none).
std::function<std::unique_ptr<IvkcHotelSetLoad>(TvkoOrderBookFrameTree& Book)>& HotelSetLoadFactory();
