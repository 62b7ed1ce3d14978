// The tour services of an order book on the stand-in (vko_TourService_Load) and the reading of the
// book's description its request carries.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

class TAppServerCatalog;
class TAppServerDatabase;

inline constexpr const char* SInvalidTourServiceOrderData = "Неверное описание заявки в запросе услуг тура";

// The OrderData bytes: trip days, tourists with their birth days (-1 without one), and to the end
// the hotel orders with their stays and tourists. Anything short, negative or out of range is
// refused with SInvalidTourServiceOrderData; an empty text describes an empty book.
struct TTourServiceOrderData {
  struct TTourist {
    int32_t Id = 0, BirthDay = -1;
  };
  struct THotelOrder {
    int32_t OrderNumber = 0, HotelId = 0;
    double BeginDate = 0, EndDate = 0;
    int32_t OrderAmount = 0;
    std::vector<int32_t> TouristIds;
  };
  int32_t BeginDay = 0, EndDay = 0;
  std::vector<TTourist> Tourists;
  std::vector<THotelOrder> HotelOrders;
};
TTourServiceOrderData ParseTourServiceOrderData(std::string_view Bytes);

// The synchronisation of the remote orders of the books numbered in BookNumbers (an array or a
// number): the order OrderNumber, or every one when Null. A remote hotel order whose exchange is
// active is booked, changed or cancelled in its remote system as its state asks (its supplier's
// number and sent marks written); a remote custom order is reported as it is. A data packet of the
// protocol rows.
Variant SynchronizeRemotingAbodeOrdersProtocol(TAppServerDatabase& Db, const Variant& BookNumbers, const Variant& OrderNumber);

// A service order saved with a voucher prefix and no voucher number takes the next number of
// its prefix.
void AssignServiceVoucherNumber(TAppServerDatabase& Db, const Variant& OrderId);

// Adds the provider, its tables and demo services to the tour-operator reference-book module.
void ExtendTourServices(TAppServerCatalog& Catalog);
