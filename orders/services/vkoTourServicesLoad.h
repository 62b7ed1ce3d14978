// The tour services data module of an order book: asks the server for the tour's services
// (vko_TourService_Load, with the book's description as OrderData), reads the packet and the
// book's datasets into the engine (vkoTourServicesEngine.h) and answers the service order box,
// its board and the necessary-service dialogs. One per open book.
//
//   TvkoTourServicesLoadData Services(Book, Connect);
//   Services.LoadTourServices(1, TourId, PartnerOrgId, Begin, End, true, CustomerKind);
//   Services.Engine().DateList() ...
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orders/model/vkoTourServicesLoadIntf.h"
#include "orders/services/vkoTourServicesEngine.h"
#include "runtime/Variant.h"

class TDataSet;
class TgarClientDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// The rank of an availability record on a day by the timetable rules of the tourism subsystem:
// single dates, events, periods with open ends, seasons, no dates; week days, odd or even days, a
// calendar's working or rest days (CalendarId is the service set's). The lookups are those of events
// (Id, BeginDate, EndDate), seasons (Id, nested "vkc_SeasonPeriod") and calendars (Id, WeekEnd,
// nested "vkc_RestDay"); a missing one is an empty one.
std::function<int32_t(const TvkoSvcAvail& Record, TvkoOptInt CalendarId, double Day)> MakeTimetableRank(
    TpulCustomClientDataSet* Events, TpulCustomClientDataSet* Seasons, TpulCustomClientDataSet* Calendars);

class TvkoTourServicesLoadData : public IvkoTourServicesLoad {
public:
  // The book's root frame; Connect gives the service dataset the book's connection.
  TvkoTourServicesLoadData(TpulCustomDataFrame* BookFrame, std::function<void(TgarClientDataSet&)> Connect);
  ~TvkoTourServicesLoadData() override;

  TvkoTourServices& Engine() { return *FEngine; }
  // The service packet as it came (cdsServices).
  TgarClientDataSet& Services() { return *FServices; }

  // Loads the tour's services when needed and rebuilds the daily list when needed; whether the
  // packet is open (False for a null tour). The tour is remembered only after its packet arrived.
  bool LoadTourServices(uint8_t Mode, const Variant& TourId, const Variant& PartnerOrgId, const Variant& BeginDate,
                        const Variant& EndDate, bool Force, const Variant& CustomerKind) override;
  // The reservation table over the period from the book as it is now (built again when the period
  // changed or Force; otherwise only the rows' order marks are taken again from the book).
  void SetTourPeriod(const Variant& BeginDate, const Variant& EndDate, bool Force) override;
  void GetReservationTable(std::vector<TvkoTourReservationItem>& Rows) override;
  // The book's tour, partner and period, in the given mode.
  bool LoadForBook(uint8_t Mode, bool Force);
  // The book as the engine sees it: tourists, hotel orders with their places, seats, transfer
  // tourists and service orders with their lines and tourists.
  TvkoSvcBook ReadBook();
  // The reference data of the engine from the program's lookups (services, service sets).
  static TvkoSvcReference ReadReference();
  // The packet's rows as the engine reads them.
  static TvkoSvcPacket ReadPacket(TgarClientDataSet& Services);

  // An auto-refresh notice: "vkc_ServiceSet" or "vkc_Tour" (in any case) reloads an open packet with
  // the book's values; True when it was reloaded.
  bool HandleAutoRefresh(const std::string& Tag);

  // The hotel context of a service order (its linked hotel order's hotel and stay, else the
  // book's period) for the service board.
  void SetHotelContextFor(const Variant& LinkedAbodeOrderId);

private:
  TpulCustomDataFrame* FBook;
  std::function<void(TgarClientDataSet&)> FConnect;
  std::unique_ptr<TvkoTourServices> FEngine;
  std::unique_ptr<TgarClientDataSet> FServices;
};

// Every open book's loader (through the model's TourServicesLoadFactory), connected as the book is.
void RegisterTourServicesLoad();
void UnregisterTourServicesLoad();
