// The orders of each kind whose price changed, as the reservation dialogs and boards hand them to
// the price-changed dialog: the values of the order that priced differently, put into a one-order
// dataset in the layout the kind's detail text reads, and described by that text (a service line
// by its own text).
#pragma once

#include <memory>
#include <string>

#include "orders/boxes/vkoPriceChangedDlg.h"
#include "runtime/pulMultiLanguage.h"

class TDataSet;

// An order described by its kind's detail text over a one-order dataset.
class TvkoOrderDataSetPriceChangedItem : public TvkoCustomOrderPriceChangedItem {
public:
  TvkoOrderDataSetPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                   const Variant& OldPrice, const Variant& NewPrice, TpulLanguageId Language);
  // Defines the dataset's fields and fills its row(s), positioned on the first.
  virtual void FillOrderDataSet(TpulClientDataSet& DataSet) const = 0;
  virtual std::string GetOrderDetailText(TpulClientDataSet& DataSet) const = 0;
  std::string GetDescription() const override;
  TpulLanguageId Language;
};

class TvkoAbodeOrderPriceChangedItem : public TvkoOrderDataSetPriceChangedItem {
public:
  TvkoAbodeOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                 const Variant& OldPrice, const Variant& NewPrice, TpulLanguageId Language,
                                 const Variant& RoomCategoryId, const Variant& BeginDate, const Variant& EndDate,
                                 const Variant& RoomCount);
  // From a hotel order row: its room category, its days (the time of day dropped) and room count.
  static std::unique_ptr<TvkoAbodeOrderPriceChangedItem> CreateFromDataSet(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                           const Variant& CurrencyId, const Variant& OldPrice,
                                                                           const Variant& NewPrice, TpulLanguageId Language,
                                                                           TDataSet& Order);
  int32_t GetServiceTypeId() const override { return 1; }
  void FillOrderDataSet(TpulClientDataSet& DataSet) const override;
  std::string GetOrderDetailText(TpulClientDataSet& DataSet) const override;
  Variant RoomCategoryId, BeginDate, EndDate, RoomCount;
};

// One leg of a transport order.
struct TvkoTranspLegValues {
  Variant TripId, CarrierId, DeparturePointId, DeparturePortId, ArrivalPointId, ArrivalPortId, DepartureDateTime,
      TransportClassId, SeatQuantity;
};

class TvkoTranspOrderPriceChangedItem : public TvkoOrderDataSetPriceChangedItem {
public:
  TvkoTranspOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                  const Variant& OldPrice, const Variant& NewPrice, TpulLanguageId Language,
                                  const TvkoTranspLegValues& Outbound, const TvkoTranspLegValues& Return);
  // The outbound leg from the current row; with more than one row, the return leg from the next
  // one (the cursor moves to it).
  static std::unique_ptr<TvkoTranspOrderPriceChangedItem> CreateFromDataSet(const Variant& OldPriceDate, const Variant& NewPriceDate,
                                                                            const Variant& CurrencyId, const Variant& OldPrice,
                                                                            const Variant& NewPrice, TpulLanguageId Language,
                                                                            TDataSet& Orders);
  // One leg from a transport order row.
  static TvkoTranspLegValues LegOf(TDataSet& Order);
  int32_t GetServiceTypeId() const override { return 2; }
  // Row 1 the outbound leg; row 2, named by row 1's BackTranspOrderId, only for a return trip.
  void FillOrderDataSet(TpulClientDataSet& DataSet) const override;
  std::string GetOrderDetailText(TpulClientDataSet& DataSet) const override;
  TvkoTranspLegValues Outbound, Return;
};

class TvkoTransferOrderPriceChangedItem : public TvkoOrderDataSetPriceChangedItem {
public:
  // From a transfer order row; the carriers are those of its trips.
  TvkoTransferOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                    const Variant& OldPrice, const Variant& NewPrice, TpulLanguageId Language, TDataSet& Order);
  int32_t GetServiceTypeId() const override { return 3; }
  void FillOrderDataSet(TpulClientDataSet& DataSet) const override;
  std::string GetOrderDetailText(TpulClientDataSet& DataSet) const override;
  Variant TransferId, DeparturePointId, DeparturePortId, DepartureHotelId, DepartureTripId, DepartureCarrierId,
      ArrivalPointId, ArrivalPortId, ArrivalHotelId, ArrivalTripId, ArrivalCarrierId, DepartureDateTime, SeatQuantity;
};

class TvkoServiceOrderPriceChangedItem : public TvkoCustomOrderPriceChangedItem {
public:
  // From a service order row and one of its service lines.
  TvkoServiceOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                   const Variant& OldPrice, const Variant& NewPrice, TpulLanguageId Language, TDataSet& Order,
                                   TDataSet& Line);
  int32_t GetServiceTypeId() const override { return 100; }
  void FillOrderDataSet(TpulClientDataSet& DataSet) const;
  std::string GetDescription() const override;
  TpulLanguageId Language;
  Variant ServiceTypeId, ServiceId, BeginDate, EndDate, OrderAmount, TouristQuantity;
};

// "type:service, begin - end, amount, N туристов": the begin and end with their time for a
// twenty-four-hour service (method 3), else as days.
std::string ServicePriceChangedText(const std::string& TypeName, const std::string& ServiceName, const Variant& BeginDate,
                                    const Variant& EndDate, const Variant& OrderAmount, int32_t ServiceMethod,
                                    const Variant& TouristQuantity);
