// What the availability request screens compute without a screen: the marks of a request's orders
// as the editor keeps them between loading and saving (which orders stand, are confirmed, are
// annulled) and the order lists its save sends; the list view's summary of a request's orders (a
// mark shown only when all orders agree, the hotels joined) and the text of one order.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;

// One order of a request as loaded: its number and the server's states.
struct TvkoRequestOrderState {
  int32_t OrderNumber = 0;
  bool IsConfirmedOrder = false;  // the server's confirmation
  bool IsAvoided = false;         // annulled (as loaded, or since)
  bool IsAvoidedOrder = false;    // the server's annulment
};

class TvkoRequestOrderStates {
public:
  std::vector<int32_t> AllOrders;
  std::set<int32_t> AvoidedOrders, ConfirmedOrders;
  bool AllOrdersAvoided = true;  // every loaded order annulled (a request without orders too)
  bool OrderStatesLoaded = false;

  void Clear();
  // Fills the lists from the orders as loaded and sets OrderStatesLoaded.
  void Load(const std::vector<TvkoRequestOrderState>& Orders);
  bool IsAvoided(int32_t OrderNumber) const { return AvoidedOrders.count(OrderNumber) != 0; }
  bool IsConfirmed(int32_t OrderNumber) const { return ConfirmedOrders.count(OrderNumber) != 0; }
  void SetConfirmed(int32_t OrderNumber, bool Confirmed);
  // False when the order was annulled already.
  bool Annul(int32_t OrderNumber);

  // The save's lists (Orders: the server's states of the orders as loaded): annulled since loading,
  // confirmed since loading, confirmation withdrawn.
  std::vector<int32_t> OrdersToAnnul(const std::vector<TvkoRequestOrderState>& Orders) const;
  std::vector<int32_t> OrdersToConfirm(const std::vector<TvkoRequestOrderState>& Orders) const;
  std::vector<int32_t> OrdersToWithdraw(const std::vector<TvkoRequestOrderState>& Orders) const;
};

// A request's mark from its orders' marks: the common value, Null when they differ (or there are none).
Variant RequestOrdersFlag(const std::vector<bool>& Flags);
// The hotels of a request's orders joined with "; " (empty names skipped); past the tenth order
// ", ..." is appended once and nothing more is listed.
std::string JoinRequestHotels(const std::vector<std::string>& Names);
// "hotel, town, begin - end, room type category, N номер(а/ов) " as the request screens show an order.
std::string RequestOrderText(const std::string& Hotel, const std::string& Town, const std::string& BeginDate,
                             const std::string& EndDate, const std::string& Room, int32_t RoomCount);

// An offer picked for a request: "hotel, town, begin-end, room type category, N номер(а/ов)".
std::string RequestOfferText(const std::string& Hotel, const std::string& Town, const std::string& BeginDate,
                             const std::string& EndDate, const std::string& RoomType, const std::string& Category,
                             int32_t Quantity);
// An internal calculated field of the dataset (computed while the dataset fills such fields).
void AddInternalCalcField(TDataSet& DataSet, const char* Name, int Type, int32_t Size);
// A date as the request screens show it ("dd.mm.yyyy", or with Format); empty for no date.
std::string RequestDateText(const Variant& Value, const char* Format = "dd.mm.yyyy");
// A moment kept in UTC as the request screens show it ("dd.mm.yyyy hh:nn UTC"); empty for none.
std::string RequestMomentText(const Variant& Value);
// Walks the rows of a nested dataset field of the master's current record (none without the field).
void ForEachNestedRow(TDataSet* Master, const char* Field, const std::function<void(TDataSet&)>& Do);
