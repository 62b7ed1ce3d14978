// The hotel service set evaluator: loads one hotel set by id (provider "vkc_HotelSet_LoadEx"),
// builds its model and answers what booking asks of it many times per order: check-in and
// check-out hours by date, necessary packets and services with their periods, whether a placing,
// packet or service can be ordered for a period, the cells of the packet and service boards, and
// the set's age rules. Lookups are the tourism layer's (cdsRoomPlacingLookup, cdsServiceLookup,
// cdsHotelLookup, cdsCalendarLookup, cdsEventLookup, cdsSeasonLookup), read through clones.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "tourism/hotelset/vkcHotelSetModel.h"
#include "runtime/Variant.h"

class TvkcServiceTimetableItem;

struct TvkcServiceItemPeriod {
  const TvkcServiceTimetableItem* ServiceItem = nullptr;  // valid while the same set stays loaded
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
  bool IsNecessary = false, IsNeedConfirm = false;
};
using TvkcServiceItemPeriodList = std::vector<TvkcServiceItemPeriod>;

// What an optional service period hands to EnumerateServices' callback.
struct TvkcEnumeratedService {
  int32_t ServiceId = 0, ServiceTypeId = 0, ServiceMethod = 0, TouristTypeId = 0;
  bool IsIndividual = false;
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
  bool PacketNecessary = false;
};

class TvkcCustomHotelSetLoad {
public:
  // Connect gives the set's dataset its way to the server (an application server or connection).
  explicit TvkcCustomHotelSetLoad(std::function<void(TgarClientDataSet&)> Connect);
  virtual ~TvkcCustomHotelSetLoad();
  TvkcCustomHotelSetLoad(const TvkcCustomHotelSetLoad&) = delete;
  TvkcCustomHotelSetLoad& operator=(const TvkcCustomHotelSetLoad&) = delete;

  virtual void Reload() {}
  virtual void Clear();

  TvkcHotelSetOptions& Options() { return *FOptions; }
  TvkcRoomPlacingTimetableItems& RoomPlacings() { return FRoomPlacings; }
  TvkcAbodePacketTimetableItems& AbodePackets() { return FAbodePackets; }
  TvkcServiceTimetableItems& Services() { return FServices; }
  Variant CalendarId;

  // A clone of the tourism lookup of that name (nullptr when none is registered), opened.
  TpulClientDataSet* LookupClone(const std::string& Name);
  void GetHelperInfo(TvkcTimetableHelperInfo& Info);

protected:
  TvkcTimetableHelperCallback HelperCallback();
  // The set's records from the provider for the id; the record located. False when absent.
  bool FetchSet(const Variant& Id);
  void LoadModel();

  std::function<void(TgarClientDataSet&)> FConnect;
  TgarClientDataSet FHotelSet;
  std::unique_ptr<TvkcHotelSetOptions> FOptions;
  TvkcRoomPlacingTimetableItems FRoomPlacings;
  TvkcAbodePacketTimetableItems FAbodePackets;
  TvkcServiceTimetableItems FServices;
  std::map<std::string, std::unique_ptr<TpulClientDataSet>> FClones;
};

class TvkcHotelSetLoad : public TvkcCustomHotelSetLoad {
public:
  using TvkcCustomHotelSetLoad::TvkcCustomHotelSetLoad;

  void Reload() override;
  void Clear() override;
  bool LoadHotelSet(const Variant& Id, double BeginDate, double EndDate);

  Variant LoadedId() const { return FLoadedId; }
  double BeginDate() const { return FBeginDate; }
  double EndDate() const { return FEndDate; }
  Variant SpecConditions() const { return FSpecConditions; }
  Variant GetHotelSetId() const { return FLoadedId; }

  // Check-in and check-out (the option in force on the date).
  double GetCheckInTime(double Date);
  double GetCheckOutTime(double Date);
  bool ApplyCheckTimes(double& BeginDate, double& EndDate);
  int32_t GetOverDayCount(double Date);

  // Sorted distinct ids.
  std::vector<int32_t> GetRoomCategoryIds() const;
  std::vector<int32_t> GetRoomPlacingIds(const Variant& RoomCategoryId) const;
  std::vector<int32_t> GetPlaceKinds(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;
  std::vector<int32_t> GetAbodePacketIds() const;

  // Checks of an order (each loads the set first; False when it cannot be loaded).
  bool CheckRoomPlacingPeriod(const Variant& Id, double StayBegin, double StayEnd, const Variant& RoomCategoryId,
                              const Variant& RoomPlacingId, double PeriodBegin, double PeriodEnd);
  bool CheckAbodePacketPeriod(const Variant& Id, double BeginDate, double EndDate, const Variant& RoomPlacingId,
                              const Variant& RoomCategoryId, const Variant& TouristTypeId, const Variant& AbodePacketId);
  // Packets: a data packet (as a byte text) of AbodePacketid, BeginDate, EndDate; empty: True.
  bool CheckAbodePackets(const Variant& Id, double BeginDate, double EndDate, const Variant& RoomPlacingId,
                         const Variant& RoomCategoryId, const Variant& TouristTypeId, const Variant& Packets);
  bool CheckAbodePacketForRoomPlacing(const Variant& Id, double BeginDate, double EndDate, const Variant& RoomPlacingId,
                                      const Variant& RoomCategoryId, const Variant& AbodePacketId);
  bool CheckServicePeriod(const Variant& Id, double BeginDate, double EndDate, const Variant& ServiceId,
                          const Variant& TouristTypeId, const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                          const Variant& Packets);
  bool CheckServiceOrder(const Variant& Id, double BeginDate, double EndDate, const Variant& ServiceId,
                         const Variant& RoomCategoryId, const Variant& RoomPlacingId);
  bool GetServiceItemFlag(const Variant& ServiceId) const;

  void EnumerateServices(const Variant& RoomCategoryId, double BeginDate, double EndDate,
                         const std::function<void(const TvkcEnumeratedService&)>& Callback);

  bool IsPacketNecessary(const Variant& Id, double BeginDate, double EndDate, double Date);
  // The loaded set's packet (Packet) or service of that id is necessary on the date for the room
  // and tourist type (the item's rule in force that day); False for an id the set does not hold.
  bool IsItemNecessary(bool Packet, const Variant& ItemId, double Date, const Variant& RoomCategoryId,
                       const Variant& RoomPlacingId, const Variant& TouristTypeId);
  Variant GetNoSeatAgeFor(const Variant& Id, double BeginDate, double EndDate);
  Variant GetNoSeatAge() const;
  Variant GetInitialAge() const;
  Variant GetTouristAgeMethod() const;

  // One row per necessary period of each packet over Days days from BeginDate; CheckOverlap
  // refuses two necessary packets on one day.
  bool AddNecessaryAbodePackets(double BeginDate, int32_t Days, const Variant& RoomPlacingId,
                                const Variant& RoomCategoryId, TDataSet& PacketDataSet, const Variant& TouristTypeId,
                                bool CheckOverlap);
  // Packets: Empty/Null none, an integer one packet for every day, else a data packet
  // (AbodePacketId, BeginDate, EndDate).
  void CollectServicePeriods(TvkcServiceItemPeriodList& List, double StayBegin, double StayEnd,
                             const Variant& RoomPlacingId, const Variant& RoomCategoryId, const Variant& TouristTypeId,
                             bool IsIndividual, const Variant& Packets, int32_t NecessaryFilter);

  Variant GetBoundaryService(const Variant& Id, double BeginDate, double EndDate, double Date, bool FromEnd,
                             const TvkcServiceList& ServiceList);
  bool IsServiceOnBeginDay(const Variant& ServiceId, double StayDate, double Date);
  bool IsServiceOnEndDay(const Variant& ServiceId, double StayDate, double Date);
  bool IsServiceOnEndDay(const Variant& ServiceId, double StayDate, double OptionDate, double Date);
  void AdjustServicePeriodEdges(const Variant& ServiceId, double StayBegin, double& PeriodBegin, double& PeriodEnd,
                                double StayEnd);
  void AdjustPacketServicePeriodEdges(const Variant& ServiceId, double StayBegin, int32_t Days, double& PeriodBegin,
                                      double& PeriodEnd, double StayEnd);
  int32_t GetPacketServiceAmount(const Variant& ServiceId, int32_t ServiceMethod, const Variant& AbodePacketId,
                                 double BeginDate, double EndDate);

  bool IsRoomPlacingConfirmNeeded(const Variant& RoomCategoryId, const Variant& RoomPlacingId, double BeginDate,
                                  double EndDate);
  bool IsRoomPlacingPricePerRoom(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;
  Variant GetRoomPlacingValue(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;
  int32_t GetMaxNoSeatCount(const Variant& RoomCategoryId, const Variant& RoomPlacingId) const;

  // Board cells (id, Masterid, BeginDate, EndDate, IsNeedConfirm, IsNecessary, MinOrderPeriod,
  // MaxOrderPeriod, OrderStep[, MinOrderAmount]) and lines (id, AbodePacketId | ServiceId,
  // ServiceMethod, ServiceTypeId); each written field only when the dataset has it.
  bool FillPacketAvailabilityBoard(const Variant& Id, double BeginDate, double EndDate, TDataSet& CellSet,
                                   TDataSet& LineSet, const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                   const Variant& TouristTypeId);
  bool FillServiceAvailabilityBoard(const Variant& Id, double BeginDate, double EndDate, TDataSet& CellSet,
                                    TDataSet& LineSet, const Variant& RoomCategoryId, const Variant& RoomPlacingId,
                                    const Variant& TouristTypeId, const Variant& Packets);
  // Offer generation is not part of this program: always False.
  bool FillOrderStructure() { return false; }

  // The text of the overlap refusal (environment kind 1: the agency edition).
  std::string OverlapMessage(int32_t EnvironmentKind, double BeginDay, double EndDay);

private:
  std::unique_ptr<TvkcAbodePacketPeriodList> MakePacketPeriods(const Variant& Packets) const;

  Variant FLoadedId;
  double FBeginDate = 0, FEndDate = 0;
  Variant FSpecConditions, FNoSeatAge, FInitialAge, FTouristAgeMethod, FHotelId, FSetName;
};
