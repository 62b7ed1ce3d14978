// Linked order checkers over the book's datasets.
#include "orders/model/vkoLinkedOrderCheckers.h"

#include <algorithm>
#include <functional>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

// The empty test comes first, so AsBoolean is not asked of an empty value.
bool IsTrueValue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

// Runs Work on a clone of the frame's dataset standing on the order with the Id; false when there
// is no such order (or no frame).
bool WithOrder(TpulCustomDataFrame* Frame, const Variant& OrderId, const std::function<void(TpulCustomClientDataSet&)>& Work) {
  if (!Frame || VarIsEmptyValue(OrderId)) return false;
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet());
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  // Locate moves the clone's cursor, so the frame's own dataset stays on its current record.
  TvkoClone Clone(*Orders);
  if (!Clone->Locate(BookField::Id, OrderId, 0)) return false;
  Work(*Clone);
  return true;
}

// Adds to List without clearing it, which lets callers gather several details into one set. A
// tourist who appears twice is held once.
void AddTourists(TpulCustomClientDataSet& Detail, TvkoTouristIdSet& List) {
  if (!Detail.Active()) return;
  const bool HasAvoided = Detail.FindField(BookField::IsAvoided) != nullptr;
  for (int32_t I = 1; I <= Detail.RecordCount(); ++I) {
    // The flag is asked for only where the detail has that field. Two names give an array of
    // values and one name gives the bare value, hence the two ways of reading Id below.
    const Variant Row = Detail.GetRecordValues(I, HasAvoided ? "TouristId;IsAvoided" : "TouristId");
    const Variant Id = HasAvoided ? Row.GetElement(0) : Row;
    if (HasAvoided && IsTrueValue(Row.GetElement(1))) continue;
    if (!VarIsEmptyValue(Id)) List.insert(Id.AsInteger());
  }
}

bool IsAnnulledOrder(TDataSet& Order) { return IsTrueValue(FieldValueOrNull(Order, BookField::IsAvoided)); }

}  // namespace

// The departure link wins and the arrival link is read only when it is empty: departure 5 with
// arrival 9 gives 5.
Variant GetLinkedAbodeOrderId(const TvkoLinkedOrder& Order) {
  return VarIsEmptyValue(Order.LinkedDepartureAbodeOrderId) ? Order.LinkedArrivalAbodeOrderId
                                                            : Order.LinkedDepartureAbodeOrderId;
}

Variant GetLinkedTranspOrderId(const TvkoLinkedOrder& Order) {
  return VarIsEmptyValue(Order.LinkedDepartureTranspOrderId) ? Order.LinkedArrivalTranspOrderId
                                                             : Order.LinkedDepartureTranspOrderId;
}

// A match on either the stay or the transport order is enough. An empty main id never matches, so
// an order without links is not taken for a linked one.
bool IsLinkedToMainOrder(const TvkoMainOrderId& MainId, const TvkoLinkedOrder& Order) {
  if (!VarIsEmptyValue(MainId.AbodeOrderId) && VarSameValues(MainId.AbodeOrderId, GetLinkedAbodeOrderId(Order)))
    return true;
  return !VarIsEmptyValue(MainId.TranspOrderId) && VarSameValues(MainId.TranspOrderId, GetLinkedTranspOrderId(Order));
}

bool HasLinkedOrders(const TDataSet& Order) {
  // The first filled link settles the answer, because the annulled flag belongs to the order and
  // is the same for each link. An annulled order counts as having no links.
  for (const char* Name : {BookField::LinkedDepartureTranspOrderId, BookField::LinkedArrivalTranspOrderId, BookField::LinkedDepartureAbodeOrderId,
                           BookField::LinkedArrivalAbodeOrderId})
    if (!VarIsEmptyValue(FieldValueOrNull(Order, Name))) return !IsTrueValue(FieldValueOrNull(Order, BookField::IsAvoided));
  return false;
}

Variant GetServiceOrderStayId(const TDataSet& Order) {
  const Variant Stay = FieldValueOrNull(Order, BookField::LinkedAbodeOrderId);
  return VarIsEmptyValue(Stay) ? FieldValueOrNull(Order, BookField::LinkedDepartureAbodeOrderId) : Stay;
}

bool HasLinkedAbodeOrder(const TDataSet& Order) {
  return !VarIsEmptyValue(GetServiceOrderStayId(Order)) && !IsTrueValue(FieldValueOrNull(Order, BookField::IsAvoided));
}

// An order that is missing, annulled or without the named detail leaves List as it was;
// WithOrder's result is ignored on purpose of that rule, so callers cannot tell these cases from
// an order without tourists.
void CollectOrderTouristIds(const Variant& OrderId, TpulCustomDataFrame* OrderFrame, const std::string& DetailName,
                            TvkoTouristIdSet& List) {
  WithOrder(OrderFrame, OrderId, [&](TpulCustomClientDataSet& Order) {
    if (IsAnnulledOrder(Order)) return;
    if (TpulCustomClientDataSet* Detail = GetNestedDataSet(Order, DetailName)) AddTourists(*Detail, List);
  });
}

void CollectLinkedOrdersTouristIds(const Variant& AbodeOrderId, TpulCustomDataFrame* AbodeOrderFrame, TvkoTouristIdSet& List) {
  WithOrder(AbodeOrderFrame, AbodeOrderId, [&](TpulCustomClientDataSet& Order) {
    if (IsAnnulledOrder(Order)) return;
    TpulCustomClientDataSet* Rooms = GetNestedDataSet(Order, dfnAbodeOrderRoom);
    if (!Rooms) return;
    // Places is nested in the rooms and shows the places of the current room, so it is fetched
    // once and read again for each room. Rooms with tourists {1, 2} and {2, 3} give {1, 2, 3}.
    TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
    ForEachCloneRow(*Rooms, [&] {
      if (Places) AddTourists(*Places, List);
    });
  });
}

// Service ids are kept as text, so sets from different orders are compared by their string form.
void CollectOrderServiceIds(const Variant& OrderId, TpulCustomDataFrame* OrderFrame, const std::string& ServiceName,
                            std::set<std::string>& List) {
  WithOrder(OrderFrame, OrderId, [&](TpulCustomClientDataSet& Order) {
    if (IsAnnulledOrder(Order)) return;
    TpulCustomClientDataSet* Services = GetNestedDataSet(Order, ServiceName);
    if (!Services || !Services->Active()) return;
    for (int32_t I = 1; I <= Services->RecordCount(); ++I) {
      const Variant Id = Services->GetRecordValues(I, BookField::ServiceId);
      if (!VarIsEmptyValue(Id)) List.insert(Id.AsString());
    }
  });
}

namespace {

// The stay takes precedence: the transport order is read only when the side has no stay id, not
// when the stay turns out to have no tourists.
void SideTourists(const Variant& AbodeId, const Variant& TranspId, IvkoOrderBookDataFrameAccess& Access, TvkoTouristIdSet& List) {
  if (!VarIsEmptyValue(AbodeId))
    CollectLinkedOrdersTouristIds(AbodeId, Access.GetAbodeOrderDataFrame(), List);
  else if (!VarIsEmptyValue(TranspId))
    CollectOrderTouristIds(TranspId, Access.GetTranspOrderDataFrame(), dfnTranspOrderSeat, List);
}

}  // namespace

void GetLinkedOrderTourists(const TvkoLinkedOrder& Order, IvkoOrderBookDataFrameAccess& Access, TvkoTouristIdSet& List) {
  List.clear();
  TvkoTouristIdSet Departure, Arrival;
  SideTourists(Order.LinkedDepartureAbodeOrderId, Order.LinkedDepartureTranspOrderId, Access, Departure);
  SideTourists(Order.LinkedArrivalAbodeOrderId, Order.LinkedArrivalTranspOrderId, Access, Arrival);
  // With tourists on both sides only those common to both remain: {1, 2, 3} and {2, 3, 4} give {2,
  // 3}. If one side is empty, because it has no link or its order is annulled, the other side is
  // taken whole. The intersection relies on both sets being sorted.
  if (!Departure.empty() && !Arrival.empty())
    std::set_intersection(Departure.begin(), Departure.end(), Arrival.begin(), Arrival.end(),
                          std::inserter(List, List.end()));
  else
    List = Departure.empty() ? Arrival : Departure;
}

// Uses the departure stay alone; arrival and transport links are not consulted, and without a
// departure stay List ends up empty.
void GetLinkedAbodeOrderTourists(const TvkoLinkedOrder& Order, IvkoOrderBookDataFrameAccess& Access, TvkoTouristIdSet& List) {
  List.clear();
  if (!VarIsEmptyValue(Order.LinkedDepartureAbodeOrderId))
    CollectLinkedOrdersTouristIds(Order.LinkedDepartureAbodeOrderId, Access.GetAbodeOrderDataFrame(), List);
}

// ---- the checkers ---------------------------------------------------------------------------------

TvkoCustomLinkedOrderDataChecker::TvkoCustomLinkedOrderDataChecker(const std::shared_ptr<IvkoOrderBookDataFrameAccess>& Access,
                                                                   const std::shared_ptr<IvkoCDSLookup>& Lookups)
    : FAccess(Access), FLookups(Lookups) {}

TvkoCustomLinkedOrderDataChecker::~TvkoCustomLinkedOrderDataChecker() = default;

// By default no other orders are added to the count; the transfer and service checkers override
// this.
void TvkoCustomLinkedOrderDataChecker::AddRelatedOrdersTouristCount(const TvkoLinkedOrderList&, const Variant&, int32_t&,
                                                                    const TvkoMainOrderId&) {}

bool TvkoCustomLinkedOrderDataChecker::HasForeignTourists(const TvkoLinkedOrder&) { return false; }

int32_t TvkoCustomLinkedOrderDataChecker::TouristCount(const TvkoLinkedOrder& Order) {
  TvkoTouristIdSet Tourists;
  CollectTouristIds(Order, Tourists);
  return static_cast<int32_t>(Tourists.size());
}

// The stay decides when its id is set, otherwise the transport order's seats do. With both ids
// empty nothing is found and List is unchanged.
void TvkoCustomLinkedOrderDataChecker::CollectMainOrderTouristIds(const TvkoMainOrderId& MainId, TvkoTouristIdSet& List) {
  if (VarIsEmptyValue(MainId.AbodeOrderId))
    CollectOrderTouristIds(MainId.TranspOrderId, FAccess->GetTranspOrderDataFrame(), dfnTranspOrderSeat, List);
  else
    CollectLinkedOrdersTouristIds(MainId.AbodeOrderId, FAccess->GetAbodeOrderDataFrame(), List);
}

// Returns true when a mismatch is found, not when the orders agree. Code is then 0 for too many
// tourists or 1 for a tourist outside the main order, and -1 when the result is false. The count
// check runs first, so its code is the one reported when both would fail.
bool TvkoCustomLinkedOrderDataChecker::Check(const TvkoLinkedOrderList& Orders, const TvkoMainOrderId& MainId, int32_t& Code) {
  Code = -1;
  TvkoTouristIdSet Main;
  CollectMainOrderTouristIds(MainId, Main);
  if (IsCountCheckEnabled())
    for (const TvkoLinkedOrder& Order : Orders) {
      if (!IsLinkedToMainOrder(MainId, Order)) continue;
      // An order that is not counted starts from 0 but still receives the tourists of its related
      // orders.
      int32_t Count = IsOrderCounted(Order) ? TouristCount(Order) : 0;
      AddRelatedOrdersTouristCount(Orders, Order.OrderNumber, Count, MainId);
      // Count is a sum of per-order totals, so a tourist in two related orders counts twice. With
      // 2 tourists in the main order, an order of 2 and a related one of 1 make 3, and Code
      // becomes 0.
      if (static_cast<int32_t>(Main.size()) < Count) {
        Code = 0;
        return true;
      }
    }
  if (IsSetCheckEnabled()) {
    // Tourists of the linked orders are pooled, including orders left out of the count. This finds
    // what numbers alone miss: main {1, 2} against linked {2, 3} passes by count, but 3 is not in
    // the main order and gives Code 1.
    TvkoTouristIdSet Linked;
    for (const TvkoLinkedOrder& Order : Orders)
      if (IsLinkedToMainOrder(MainId, Order)) CollectTouristIds(Order, Linked);
    for (int32_t Id : Linked)
      if (!Main.count(Id)) {
        Code = 1;
        return true;
      }
  }
  return false;
}

// Transfer orders.

TpulCustomDataFrame* TvkoLinkedTransferOrderDataChecker::GetOrderDataFrame() { return FAccess->GetTransferOrderDataFrame(); }

void TvkoLinkedTransferOrderDataChecker::CollectTouristIds(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) {
  CollectOrderTouristIds(Order.Id, GetOrderDataFrame(), dfnTransferOrderTourist, List);
}

// When the lookup is absent, closed or lacks the field, the transfer is treated as not individual,
// and its tourists are therefore counted.
bool TvkoLinkedTransferOrderDataChecker::IsIndividual(const Variant& TransferId) {
  if (VarIsEmptyValue(TransferId) || !FLookups) return false;
  TpulCustomClientDataSet* Transfers = FLookups->GetTransferLookup();
  if (!Transfers || !Transfers->Active() || !Transfers->FindField(LookupField::Individual)) return false;
  return IsTrueValue(Transfers->Lookup(LookupField::Id, TransferId, LookupField::Individual));
}

bool TvkoLinkedTransferOrderDataChecker::IsOrderCounted(const TvkoLinkedOrder& Order) { return !IsIndividual(Order.TransferId); }

// Transfers are related when they share a place in the same role: two with departure port 4 are,
// but departure port 4 and arrival port 4 are not. Each related transfer adds its tourists to
// Count unless it is individual.
void TvkoLinkedTransferOrderDataChecker::AddRelatedOrdersTouristCount(const TvkoLinkedOrderList& Orders,
                                                                      const Variant& OrderNumber, int32_t& Count,
                                                                      const TvkoMainOrderId& MainId) {
  static const char* const Places[] = {BookField::DepartureHotelId, BookField::DeparturePortId, BookField::ArrivalHotelId, BookField::ArrivalPortId};
  auto* Transfers = GetOrderDataFrame() ? dynamic_cast<TpulCustomClientDataSet*>(GetOrderDataFrame()->GetDataSet()) : nullptr;
  if (!Transfers || !Transfers->Active() || Transfers->IsEmpty()) return;
  TvkoClone Clone(*Transfers);
  if (!Clone->Locate(BookField::OrderNumber, OrderNumber, 0)) return;
  Variant Own[4];
  // The order's own places are copied before the loop, because the same clone is then moved to the
  // other orders.
  for (int I = 0; I < 4; ++I) Own[I] = FieldValueOrNull(*Clone, Places[I]);
  for (const TvkoLinkedOrder& Other : Orders) {
    if (!IsLinkedToMainOrder(MainId, Other) || VarSameValues(Other.OrderNumber, OrderNumber)) continue;
    if (!Clone->Locate(BookField::Id, Other.Id, 0)) continue;
    bool Shares = false;
    // Empty places are skipped, so two transfers that both lack a hotel do not count as sharing
    // one.
    for (int I = 0; I < 4 && !Shares; ++I)
      Shares = !VarIsEmptyValue(Own[I]) && VarSameValues(Own[I], FieldValueOrNull(*Clone, Places[I]));
    if (Shares && !IsIndividual(Other.TransferId)) Count += TouristCount(Other);
  }
}

bool TvkoLinkedTransferOrderDataChecker::HasForeignTourists(const TvkoLinkedOrder& Order) {
  TvkoTouristIdSet Side, Own;
  GetLinkedOrderTourists(Order, *FAccess, Side);
  CollectTouristIds(Order, Own);
  // One tourist outside the linked side is enough. A transfer without tourists gives false, while
  // an empty side makes any tourist of the transfer foreign.
  return std::any_of(Own.begin(), Own.end(), [&](int32_t Id) { return !Side.count(Id); });
}

// Service orders.

TpulCustomDataFrame* TvkoLinkedServiceOrderDataChecker::GetOrderDataFrame() { return FAccess->GetServiceOrderDataFrame(); }

void TvkoLinkedServiceOrderDataChecker::CollectTouristIds(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) {
  CollectOrderTouristIds(Order.Id, GetOrderDataFrame(), dfnServiceOrderTourist, List);
}

// Service orders are related when they have at least one service id in common; a related order
// then adds all its tourists, not just those using that service.
void TvkoLinkedServiceOrderDataChecker::AddRelatedOrdersTouristCount(const TvkoLinkedOrderList& Orders,
                                                                     const Variant& OrderNumber, int32_t& Count,
                                                                     const TvkoMainOrderId& MainId) {
  // The caller passes only the order's number, while its services are found by id, so the number
  // is turned back into an id through the list. An unknown number gives Null, which leaves Own
  // empty and Count unchanged.
  auto IdOf = [&](const Variant& Number) {
    for (const TvkoLinkedOrder& O : Orders)
      if (VarSameValues(O.OrderNumber, Number)) return O.Id;
    return Variant::Null();
  };
  std::set<std::string> Own;
  CollectOrderServiceIds(IdOf(OrderNumber), GetOrderDataFrame(), dfnServiceOrderService, Own);
  if (Own.empty()) return;
  for (const TvkoLinkedOrder& Other : Orders) {
    if (!IsLinkedToMainOrder(MainId, Other) || VarSameValues(Other.OrderNumber, OrderNumber)) continue;
    std::set<std::string> Services;
    CollectOrderServiceIds(Other.Id, GetOrderDataFrame(), dfnServiceOrderService, Services);
    // With own services {A, B} and another order's {B, C}, the shared B is enough. Several shared
    // services still add the other order's tourists only once.
    if (std::any_of(Services.begin(), Services.end(), [&](const std::string& S) { return Own.count(S) > 0; }))
      Count += TouristCount(Other);
  }
}

bool TvkoLinkedServiceOrderDataChecker::HasForeignTourists(const TvkoLinkedOrder& Order) {
  TvkoTouristIdSet Side, Own;
  // Unlike transfers, the comparison is with the tourists of the departure stay alone.
  GetLinkedAbodeOrderTourists(Order, *FAccess, Side);
  CollectTouristIds(Order, Own);
  return std::any_of(Own.begin(), Own.end(), [&](int32_t Id) { return !Side.count(Id); });
}
