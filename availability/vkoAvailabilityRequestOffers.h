// The offers an operator collects for an availability request (an order book the server keeps in
// the status "Запрос наличия"): all of one tour and one tour point, their stays covered by the
// list's period, each with the server's reservation line and a room count. The list writes the two
// documents of the request: the offer list (asked for the reservation lines) and the reservation
// data (a "Reservation" per room with its line in Base64), both without namespace or declaration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orders/model/vkoOrderKinds.h"
#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

class TDataSet;

class EvkoAvailabilityRequestError : public Exception {
public:
  using Exception::Exception;
};

struct TvkoAvailabilityRequestOfferData {
  int64_t Id = 0;             // the offer search's offer key
  std::string Description;    // the line the dialog shows
  std::string ReservationLine;  // the server's bytes; empty until loaded
  int32_t Quantity = 0;       // rooms: the offer is written this many times
  bool OnArrivalPayment = false;
};

class TvkoAvailabilityRequestOfferDataList {
public:
  Variant TourId = Variant::Null(), TourPointId = Variant::Null();
  Variant BeginDate = Variant::Null(), EndDate = Variant::Null();
  std::vector<std::unique_ptr<TvkoAvailabilityRequestOfferData>> Offers;
  // The dialog's offer rows (by "Id"): a deleted offer's row goes too. Not owned.
  TDataSet* OffersDataSet = nullptr;
  Variant TouristAgeArray = Variant::Null();
  // The customer the calling view had chosen (kind none: the dialog's default).
  TvkoCustomerInfo Customer;

  // Refuses an offer of another tour or tour point (EvkoAvailabilityRequestError), the list unchanged.
  void AddOffer(int32_t TourId, int32_t TourPointId, int64_t Id, double BeginDate, double EndDate,
                const std::string& Description, const std::string& ReservationLine, int32_t Quantity,
                bool OnArrivalPayment);
  void Clear() { Offers.clear(); }
  void DeleteOffer(int64_t Id);
  int32_t IndexOfOffer(int64_t Id) const;
  int32_t Count() const { return int32_t(Offers.size()); }
  bool HasOnArrivalPayment() const;
  // The documents' texts.
  std::string WriteOfferList() const;
  std::string WriteReservationData() const;
  // Takes each offer's line from the rows "OfferId" and "Line" (empty when no row names the offer).
  void SetReservationLines(TDataSet& Lines);
};

// The customer kinds of a request: touragency 1 (TouragencyId), subagency 2 (and SubagencyId),
// corporate client 3 (CorporativeClientId), private person 4 (PhysicalPersonId).
struct TvkoRequestCustomer {
  int32_t Kind = 0;
  Variant TouragencyId, SubagencyId, CorporativeClientId, PhysicalPersonId;
};
bool IsRequestCustomerChosen(const TvkoRequestCustomer& Customer);
