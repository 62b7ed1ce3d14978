// "Детали бронирования" of a hotel order: the order's contract, quota, block, rooms and stay over
// the rows of its reservation (from the quota or by request, by visit timetable, dates and rooms).
// Nothing in it may be changed.
#pragma once

#include <memory>

#include "clientdata/pulDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

class TDataSource;
class TgarGridDBTableView;
class TgarGridColumn;

class TvkoOrderBookAbodeOrderReservationDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookAbodeOrderReservationDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookAbodeOrderReservationDialog() override;
  // The order where Orders stands and its reservation rows: the timetable column only when a row
  // names a timetable, the block column only for an order of an agency block.
  void Fill(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Reservations);
  // Fill, then shown modally.
  void ShowReservation(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Reservations);

  TgarGridDBTableView *gvAbodeOrder = nullptr, *gvAbodeOrderReservation = nullptr;
  TgarGridColumn *gvAbodeOrderDocNumber = nullptr, *gvAbodeOrderHotelQuotaShortName = nullptr,
                 *gvAbodeOrderGroupBlockShortName = nullptr, *gvAbodeOrderRoomCount = nullptr,
                 *gvAbodeOrderBeginDate = nullptr, *gvAbodeOrderEndDate = nullptr, *gvAbodeOrderOrderAmount = nullptr;
  TgarGridColumn *gvAbodeOrderReservationIsReserved = nullptr, *gvAbodeOrderReservationTimetable = nullptr,
                 *gvAbodeOrderReservationBeginDate = nullptr, *gvAbodeOrderReservationEndDate = nullptr,
                 *gvAbodeOrderReservationRoomCount = nullptr;

private:
  Variant FOrderId;
  TpulClientDataSet FOrders, FReservations;
  std::unique_ptr<TDataSource> FOrderSource, FReservationSource;
};

// A reservation row's rooms: those from the quota, else those by request (empty counts as 0).
int32_t ReservedRoomCount(const Variant& RoomQuantity, const Variant& RoomQuantityByRequest);
