// What the order book asks of its tour services loader (the service orders implement it): the
// tour's services loaded for the book's customer and period, and the reservation table of the
// necessary services the server proposes for the book's tourists, each row marked when an order of
// the book already holds it. The checks read it; the loader itself lives with the service orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "runtime/Variant.h"

// One row of the reservation table: a necessary service of one tourist.
struct TvkoTourReservationItem {
  int32_t Id = 0;
  bool IsOrder = false;  // an order of the book holds the tourist's service
  int32_t GroupId = 0;   // the preliminary order the row comes from
  int32_t TourPointId = 0, ServiceSetId = 0, ServiceId = 0, TouristId = 0;
};

// The book cannot be described to the server (an order or a place without its numbers or its
// tourist): no request for the tour's services was sent. The text says so.
struct EvkoTourServicesBookNotDescribed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class IvkoTourServicesLoad {
public:
  virtual ~IvkoTourServicesLoad() = default;
  // Loads the tour's services when the tour changed (or Force); whether its packet is open.
  // EvkoTourServicesBookNotDescribed when the book cannot be described to the server.
  virtual bool LoadTourServices(uint8_t Mode, const Variant& TourId, const Variant& PartnerOrgId,
                                const Variant& BeginDate, const Variant& EndDate, bool Force,
                                const Variant& CustomerKind) = 0;
  // The reservation table for the period (rebuilt when the period changed or Force); the rows'
  // order marks follow the book as it is now.
  virtual void SetTourPeriod(const Variant& BeginDate, const Variant& EndDate, bool Force) = 0;
  // The reservation table's rows in the order they were added.
  virtual void GetReservationTable(std::vector<TvkoTourReservationItem>& Rows) = 0;
};

class TvkoOrderBookFrameTree;

// Makes the loader an open book uses (installed by the service orders' start-up; empty until then,
// and the book then has none).
std::function<std::unique_ptr<IvkoTourServicesLoad>(TvkoOrderBookFrameTree& Book)>& TourServicesLoadFactory();
