// What the hotel reservation dialog asks of its owner for the offers it shows: the owner fills the
// dialog's order structure with the offers of a stay (its hotel set, room placing and dates) and
// tells whether the set asks for a packet over the stay. The accommodation order box answers it.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

class TDataSet;
class TvkoAbodeReserveManager;

// The dialog's reservation record as the offers are built for it.
struct TvkoAbodeReservationDataRecord {
  Variant HotelSetId, RoomCategoryId;
  // Null: every placing of the set for the category.
  Variant RoomPlacingId = Variant::Null();
  double BeginDate = 0, EndDate = 0;  // the stay's first day and its check-out day
  // With an offers dataset and no reservation lines: every offer, not none.
  bool AllOffers = false;
};

class IvkoAbodeReservationDataProvider {
public:
  virtual ~IvkoAbodeReservationDataProvider() = default;
  // Fills Target (an order structure's dataset, made with the structure's layout when it has no
  // fields) with the offers of Record: the chosen offers of Offers (those the reserve manager holds
  // lines for, or all of them with the record's flag) or, without Offers, the set's own offers
  // of the stay with their packets. Answers the set's packet-necessary flag for the stay.
  virtual bool BuildReservationDialogData(const TvkoAbodeReservationDataRecord& Record, TDataSet& Target, TDataSet* Offers,
                                          TvkoAbodeReserveManager* ReserveManager) = 0;
};
