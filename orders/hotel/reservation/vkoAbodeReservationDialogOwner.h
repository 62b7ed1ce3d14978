// What a form or frame that hosts a reservation variants grid answers to the grid: the accommodation
// availability view, the hotel reservation dialog and the accommodation order edit box. The grid's
// handlers find it on the grid's parent chain (GetParentInterface).
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

class TDataSet;
class TDataSource;
class TvkoAbodeReserveManager;
class TvkoReservationVariantsData;

struct TvkoReservationVariantsGridInfo {
  // The offer view shows every offer, or only those the reserve manager holds a line for.
  bool ShowAllOffers = true;
  // Lines may come from one grid only: a line set in another grid drops the first grid's lines and
  // clears its quantities on the next turn of the main loop.
  bool SingleGridLines = false;
  TDataSet* QuotaLookup = nullptr;
  TDataSet* BlockGroupLookup = nullptr;
  // The currency the grid shows prices in; kept by InitReservationVariantsGridInfo.
  Variant CurrencyId;
};

// Every field but CurrencyId to its start value.
inline void InitReservationVariantsGridInfo(TvkoReservationVariantsGridInfo& Info) {
  Info.ShowAllOffers = true;
  Info.SingleGridLines = false;
  Info.QuotaLookup = nullptr;
  Info.BlockGroupLookup = nullptr;
}

// The booking a grid row asks for, handed unchanged to the host's reservation board or maker.
// (Not the order box's quota booking request, which says what the box books for.)
struct TvkoAbodeVariantReservation {
  Variant BeginDate, BeginDateTime, StayEndDate, EndDateTime;
  Variant HotelQuotaId, HotelVisitTimetableId, HotelRsrvPartnerBlockId, RoomCategoryId;
  Variant PromoMemberInfo;
};

class IvkoAbodeReservationDialogOwner {
public:
  virtual ~IvkoAbodeReservationDialogOwner() = default;
  // The model the grid's unbound index columns point into; nullptr when the host has none.
  virtual TvkoReservationVariantsData* GetReservationVariants() = 0;
  // The source of the offer (master) view.
  virtual TDataSource* GetOffersDataSource() = 0;
  // The places of the current offer; nullptr when no offers are open.
  virtual TDataSource* GetOfferPlacesDataSource() = 0;
  // The source holding the offers (the grid looks offer fields up in it by Id).
  virtual TDataSource* GetOffersData() = 0;
  // nullptr when the host keeps no reservation lines (the order edit box).
  virtual TvkoAbodeReserveManager* GetReserveManager() = 0;
  virtual void MakeReservation(const TvkoAbodeVariantReservation& Request) = 0;
  virtual void GetGridInfo(TvkoReservationVariantsGridInfo& Info) = 0;
  // Tourists one room is to take; 0 when the host cannot tell.
  virtual int32_t GetTouristsPerRoom() = 0;
  // Told after the grid set a reservation line, with that offer's tour.
  virtual void TourChanged(const Variant& TourId) = 0;
  // True while the host collects an availability request.
  virtual bool GetRequestMode() = 0;
  // Asked with False when, in request mode, rooms are entered for an offer of guaranteed
  // availability: True lets the entry go on as a booking. Hosts without a request mode answer
  // the negation of the argument.
  virtual bool ConfirmLeaveRequestMode(bool Value) = 0;
};
