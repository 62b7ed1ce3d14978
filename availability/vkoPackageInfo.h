// The orders a pasted reservation document would make (the server's preview), each kept or dropped
// by the user: hotel stays, transport, transfers and services, with the rules that bind them (a
// transfer between a transport and a hotel goes with them, a hotel's necessary services with the
// hotel) and what the kept ones cost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

class TDataSet;

inline constexpr char LinkedOrdersAddedText[] = "Вместе с выбранным заказом будут добавлены необходимые связанные заказы.";
inline constexpr char LinkedOrdersCancelledText[] = "Связанные заказы будут отменены.";
inline constexpr char TotalCostNotFoundText[] = "Цена не найдена";
// The no-date value of the package's dates.
inline constexpr double NoPackageDate = -700000;

// The order types of the preview.
enum : int32_t { otPackageAbode = 1, otPackageTransport = 2, otPackageTransfer = 3, otPackageService = 100 };

// One selectable order of the preview.
struct TvkoOrderInfo {
  int32_t Id = 0, OrderNumber = 0, OrderTypeid = 0;
  Variant BeginDate, EndDate, SaleCostValue;
  int32_t CurrencyId = 0;
  // A service or transfer of the pasted document: the position of its "ServiceReservation"
  // element (0: none).
  int32_t ServiceReservationNumber = 0;
  bool IsNecessaryOrder = false, HasLinkedAbode = false, Selected = true, IsMain = false, HasAbodeServices = false,
       IsBackTranspOrder = false, OnArrivalPayment = false;
};

class TvkoPackageInfo {
public:
  // Asked before linked orders change with the one chosen (true goes on), and told why a choice is
  // refused; none: the questions are answered yes and the refusals not told.
  std::function<bool(const std::string& Question)> Confirm;
  std::function<void(const std::string& Error)> Error;

  // The orders of the preview, one per row that is not a return transport; the main orders of each
  // kind keep the choice they had, the others come back selected.
  void LoadOrders(TDataSet& Orders);
  const std::vector<std::unique_ptr<TvkoOrderInfo>>& Orders() const { return FOrders; }
  TvkoOrderInfo* FindOrder(int32_t OrderNumber) const;
  bool IsOrderSelected(int32_t OrderNumber) const;
  TvkoOrderInfo* FindMainOrder(int32_t Kind) const;
  bool IsKindSelected(int32_t Kind) const;
  void SetKindSelected(int32_t Kind, bool Value);
  // The orders that go or stay with an order.
  std::vector<TvkoOrderInfo*> GetLinkedOrders(const TvkoOrderInfo& Order) const;
  // Keeps or drops an order with the orders bound to it (asked); false when refused, the order as
  // it was. Without a hotel or transport order kept nothing can be booked.
  bool SetOrderSelected(int32_t OrderNumber, bool Value);
  // The first and last day of the kept orders (NoPackageDate when none has one).
  double GetBeginDate() const;
  double GetEndDate() const;
  // What the kept orders cost (Null as soon as one has no price), and its text in the first
  // order's currency.
  Variant GetTotalCost() const;
  std::string GetTotalCostText() const;
  bool HasSelectedMainKind() const;
  bool HasSelectedAbode() const;
  bool HasSelectedOnArrivalPayment() const;
  // The document loses the first order of each kind whose main order is dropped, and the
  // "ServiceReservation" element of each service or transfer dropped.
  void RemoveUnselectedOrders(const TpulXMLDocument& Document) const;

private:
  bool Ask(const std::string& Question) const { return !Confirm || Confirm(Question); }
  std::vector<std::unique_ptr<TvkoOrderInfo>> FOrders;
};
