// Linked orders: transfer and service orders that serve a hotel stay (an abode order) or meet an
// arrival or departure (a transport order). Before they are saved the checkers tell whether the
// linked orders still agree with the order they are linked to: not more tourists than it has
// (counting the related orders that travel together) and none it does not have. They answer from
// the book's datasets on their own cursors; the book's rows do not move.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class IvkoOrderBookDataFrameAccess;
class IvkoCDSLookup;
class TDataSet;
class TpulCustomDataFrame;

struct TvkoLinkedOrder {
  Variant Id, OrderNumber, LinkedDepartureAbodeOrderId, LinkedDepartureTranspOrderId, LinkedArrivalAbodeOrderId,
      LinkedArrivalTranspOrderId, TransferId;
};
using TvkoLinkedOrderList = std::vector<TvkoLinkedOrder>;

// The main order: its abode order id or its transport order id (one of them given).
struct TvkoMainOrderId {
  Variant AbodeOrderId, TranspOrderId;
};

using TvkoTouristIdSet = std::set<int32_t>;

class TvkoCustomLinkedOrderDataChecker {
public:
  TvkoCustomLinkedOrderDataChecker(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access,
                                   const std::shared_ptr<IvkoCDSLookup>& Lookups);
  virtual ~TvkoCustomLinkedOrderDataChecker();

  // True when the linked orders disagree with the main order; Code 0 for too many tourists, 1 for
  // tourists the main order lacks, -1 (and false) when they agree.
  bool Check(const TvkoLinkedOrderList& Orders, const TvkoMainOrderId& MainId, int32_t& Code);

  virtual void AddRelatedOrdersTouristCount(const TvkoLinkedOrderList& Orders, const Variant& OrderNumber, int32_t& Count,
                                            const TvkoMainOrderId& MainId);
  virtual bool IsCountCheckEnabled() { return true; }
  virtual bool IsSetCheckEnabled() { return true; }
  virtual bool IsOrderCounted(const TvkoLinkedOrder& Order) = 0;
  virtual TpulCustomDataFrame* GetOrderDataFrame() = 0;
  virtual void CollectTouristIds(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) = 0;
  // The order's own tourists include one that its linked order does not have.
  virtual bool HasForeignTourists(const TvkoLinkedOrder& Order);

  // The tourists of the main order.
  void CollectMainOrderTouristIds(const TvkoMainOrderId& MainId, TvkoTouristIdSet& List);

protected:
  int32_t TouristCount(const TvkoLinkedOrder& Order);
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoCDSLookup> FLookups;
};

class TvkoLinkedTransferOrderDataChecker : public TvkoCustomLinkedOrderDataChecker {
public:
  using TvkoCustomLinkedOrderDataChecker::TvkoCustomLinkedOrderDataChecker;
  void AddRelatedOrdersTouristCount(const TvkoLinkedOrderList& Orders, const Variant& OrderNumber, int32_t& Count,
                                    const TvkoMainOrderId& MainId) override;
  bool IsOrderCounted(const TvkoLinkedOrder& Order) override;
  TpulCustomDataFrame* GetOrderDataFrame() override;
  void CollectTouristIds(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) override;
  bool HasForeignTourists(const TvkoLinkedOrder& Order) override;
  // The transfer of the order is individual (by the transfer lookup).
  bool IsIndividual(const Variant& TransferId);
};

class TvkoLinkedServiceOrderDataChecker : public TvkoCustomLinkedOrderDataChecker {
public:
  using TvkoCustomLinkedOrderDataChecker::TvkoCustomLinkedOrderDataChecker;
  void AddRelatedOrdersTouristCount(const TvkoLinkedOrderList& Orders, const Variant& OrderNumber, int32_t& Count,
                                    const TvkoMainOrderId& MainId) override;
  bool IsOrderCounted(const TvkoLinkedOrder&) override { return true; }
  TpulCustomDataFrame* GetOrderDataFrame() override;
  void CollectTouristIds(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) override;
  bool HasForeignTourists(const TvkoLinkedOrder& Order) override;
};

Variant GetLinkedAbodeOrderId(const TvkoLinkedOrder& Order);
Variant GetLinkedTranspOrderId(const TvkoLinkedOrder& Order);
bool IsLinkedToMainOrder(const TvkoMainOrderId& MainId, const TvkoLinkedOrder& Order);
// The current row of an order dataset names a linked order (and is not annulled).
bool HasLinkedOrders(const TDataSet& Order);
// The hotel order a service order row belongs to: its LinkedAbodeOrderId; a row stored before the
// stand-in kept that column names its stay in LinkedDepartureAbodeOrderId.
Variant GetServiceOrderStayId(const TDataSet& Order);
// A service order row names its hotel order (and is not annulled).
bool HasLinkedAbodeOrder(const TDataSet& Order);

// The TouristId of every live row of the order's detail dataset (named by its dataset field),
// unless the order itself is annulled. No cursor of the book moves.
void CollectOrderTouristIds(const Variant& OrderId, TpulCustomDataFrame* OrderFrame, const std::string& DetailName,
                            TvkoTouristIdSet& List);
// The tourists of all places of all rooms of the abode order.
void CollectLinkedOrdersTouristIds(const Variant& AbodeOrderId, TpulCustomDataFrame* AbodeOrderFrame, TvkoTouristIdSet& List);
// The ServiceId of every service row of the order (as text), unless the order is annulled.
void CollectOrderServiceIds(const Variant& OrderId, TpulCustomDataFrame* OrderFrame, const std::string& ServiceName,
                            std::set<std::string>& List);
// The tourists of the linked order's departure and arrival sides (those common to both when both
// give tourists).
void GetLinkedOrderTourists(const TvkoLinkedOrder& Order, IvkoOrderBookDataFrameAccess& Access, TvkoTouristIdSet& List);
void GetLinkedAbodeOrderTourists(const TvkoLinkedOrder& Order, IvkoOrderBookDataFrameAccess& Access, TvkoTouristIdSet& List);
