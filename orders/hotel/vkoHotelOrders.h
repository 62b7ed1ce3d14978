// The hotel orders' start-up: the hotel set evaluator every open order book gets (through the
// model's HotelSetLoadFactory), and its view as the order book model asks for it.
#pragma once

#include <functional>
#include <memory>

#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoBookConnect.h"

class TgarClientDataFrame;

// The evaluator as the order book's necessary-services difference asks it.
class TvkoBookHotelSetLoad : public IvkcHotelSetLoad {
public:
  explicit TvkoBookHotelSetLoad(std::function<void(TgarClientDataSet&)> Connect);
  TvkcHotelSetLoad& Evaluator() { return FLoad; }

  bool LoadHotelSet(const Variant& HotelSetId, const Variant& BeginDate, const Variant& EndDate) override;
  Variant GetNoSeatAge() override { return FLoad.GetNoSeatAge(); }
  Variant GetTouristAgeMethod() override { return FLoad.GetTouristAgeMethod(); }
  Variant GetInitialAge() override { return FLoad.GetInitialAge(); }
  int32_t GetRoomPlacingData(const Variant& RoomCategoryId, const Variant& RoomPlacingId) override;
  void AddNecessaryAbodePackets(const Variant& HotelSetId, const Variant& BeginDate, const Variant& EndDate,
                                const Variant& TouristTypeId, const Variant& RoomCategoryId, const Variant& OrderAmount,
                                const Variant& RoomPlacingId, TpulCustomClientDataSet& NecessaryList) override;
  void CollectServicePeriods(const Variant& RoomCategoryId, const Variant& RoomPlacingId, const Variant& TouristTypeId,
                             const Variant& Clusters, std::vector<TServicePeriod>& Periods) override;
  void GetNecessaryData(double BeginDate, double EndDate, TNecessaryData& Data) override;
  Variant GetServiceTypeId(const Variant& ServiceId, const Variant& AbodePacketId) override;
  bool IsServedOnArrivalDay(const Variant& ServiceId, double Date) override {
    return FLoad.Options().IsServiceFromFirst(ServiceId, Date);
  }
  bool IsServedOnDepartureDay(const Variant& ServiceId, double Date) override {
    return FLoad.Options().IsServiceUpToLast(ServiceId, Date);
  }
  double GetCheckInTime(double Date) override { return FLoad.GetCheckInTime(Date); }
  double GetCheckOutTime(double Date) override { return FLoad.GetCheckOutTime(Date); }
  int32_t GetOverDayCount(double Date) override { return FLoad.GetOverDayCount(Date); }

private:
  TvkcHotelSetLoad FLoad;
};

// Every open book's evaluator, and the accommodation box as the editor's box of kind 101.
void RegisterHotelOrders();
void UnregisterHotelOrders();
