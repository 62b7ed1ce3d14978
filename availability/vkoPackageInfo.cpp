#include "availability/vkoPackageInfo.h"

#include <algorithm>

#include "availability/vkoReservationDocument.h"
#include "clientdata/DB.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

bool Given(TDataSet& D, const char* Name) { return !VarIsEmptyValue(ValueOf(D, Name)); }

bool IsMainOrder(TDataSet& D, int32_t Type) {
  if (Type == otPackageAbode || Type == otPackageTransport) return true;
  // A transfer between a transport and a hotel goes with them.
  return Type == otPackageTransfer &&
         ((Given(D, "LinkedArrivalAbodeOrderId") && Given(D, "LinkedDepartureTranspOrderId")) ||
          (Given(D, "LinkedDepartureAbodeOrderId") && Given(D, "LinkedArrivalTranspOrderId")));
}

}  // namespace

void TvkoPackageInfo::LoadOrders(TDataSet& Orders) {
  const bool Empty = FOrders.empty();
  bool Kept[4] = {true, true, true, true};
  if (!Empty)
    for (int32_t Kind = 1; Kind <= 3; ++Kind) Kept[Kind] = IsKindSelected(Kind);
  FOrders.clear();
  for (Orders.First(); !Orders.Eof(); Orders.Next()) {
    if (VarToBoolOrFalse(ValueOf(Orders, "IsBackTranspOrder"))) continue;
    auto O = std::make_unique<TvkoOrderInfo>();
    O->Id = VarToIntOrZero(ValueOf(Orders, "Id"));
    O->OrderNumber = VarToIntOrZero(ValueOf(Orders, "OrderNumber"));
    O->OrderTypeid = VarToIntOrZero(ValueOf(Orders, "OrderTypeid"));
    const Variant Departure = ValueOf(Orders, "DepartureDate");
    O->BeginDate = Given(Orders, "BeginDate") ? ValueOf(Orders, "BeginDate") : Departure;
    O->EndDate = Given(Orders, "EndDate") ? ValueOf(Orders, "EndDate") : Departure;
    O->SaleCostValue = ValueOf(Orders, "SaleCostValue");
    O->CurrencyId = VarToIntOrZero(ValueOf(Orders, "CurrencyId"));
    O->ServiceReservationNumber = VarToIntOrZero(ValueOf(Orders, protAvailability::Field::ServiceReservationNumber));
    O->IsNecessaryOrder = VarToBoolOrFalse(ValueOf(Orders, "IsNecessaryOrder"));
    O->HasLinkedAbode = Given(Orders, "LinkedAbodeOrderId");
    O->HasAbodeServices = Given(Orders, "HasAbodeServices");
    O->OnArrivalPayment = VarToBoolOrFalse(ValueOf(Orders, "OnArrivalPayment"));
    O->IsMain = IsMainOrder(Orders, O->OrderTypeid);
    O->Selected = true;
    FOrders.push_back(std::move(O));
  }
  for (int32_t Kind = 1; Kind <= 3; ++Kind) SetKindSelected(Kind, Kept[Kind]);
}

TvkoOrderInfo* TvkoPackageInfo::FindOrder(int32_t OrderNumber) const {
  for (const auto& O : FOrders)
    if (O->OrderNumber == OrderNumber) return O.get();
  return nullptr;
}

bool TvkoPackageInfo::IsOrderSelected(int32_t OrderNumber) const {
  const TvkoOrderInfo* O = FindOrder(OrderNumber);
  return O && O->Selected;
}

TvkoOrderInfo* TvkoPackageInfo::FindMainOrder(int32_t Kind) const {
  for (const auto& O : FOrders)
    if (O->OrderTypeid == Kind && O->IsMain) return O.get();
  return nullptr;
}

bool TvkoPackageInfo::IsKindSelected(int32_t Kind) const {
  const TvkoOrderInfo* O = FindMainOrder(Kind);
  return O && O->Selected;
}

void TvkoPackageInfo::SetKindSelected(int32_t Kind, bool Value) {
  for (const auto& O : FOrders)
    if (O->OrderTypeid == Kind && O->IsMain) O->Selected = Value;
}

std::vector<TvkoOrderInfo*> TvkoPackageInfo::GetLinkedOrders(const TvkoOrderInfo& Order) const {
  std::vector<TvkoOrderInfo*> Out;
  auto Add = [&](auto Pick) {
    for (const auto& O : FOrders)
      if (Pick(*O)) Out.push_back(O.get());
  };
  auto Main = [](int32_t Type) { return [Type](const TvkoOrderInfo& O) { return O.OrderTypeid == Type && O.IsMain; }; };
  if (Order.OrderTypeid == otPackageAbode) {
    Add([](const TvkoOrderInfo& O) { return O.OrderTypeid == otPackageTransfer && !O.IsMain; });
    Add(Main(otPackageTransfer));
    Add([](const TvkoOrderInfo& O) { return O.OrderTypeid == otPackageService && O.HasLinkedAbode; });
  } else if (Order.OrderTypeid == otPackageTransfer && Order.IsMain) {
    Add(Main(otPackageAbode));
    Add(Main(otPackageTransport));
    Add(Main(otPackageTransfer));
  } else if (Order.OrderTypeid == otPackageTransport) {
    Add(Main(otPackageTransfer));
  } else {
    Add(Main(otPackageAbode));
  }
  return Out;
}

bool TvkoPackageInfo::SetOrderSelected(int32_t OrderNumber, bool Value) {
  TvkoOrderInfo* Order = FindOrder(OrderNumber);
  if (!Order) return true;
  std::vector<TvkoOrderInfo*> Linked = GetLinkedOrders(*Order);
  const bool MainKind = Order->OrderTypeid == otPackageAbode || Order->OrderTypeid == otPackageTransport;
  bool Due = false;
  if (Order->OrderTypeid == otPackageTransfer && Order->IsMain && !Value) {
    // A transfer between a transport and a hotel is dropped with the other such transfers only.
    std::erase_if(Linked, [](const TvkoOrderInfo* O) { return !(O->OrderTypeid == otPackageTransfer && O->IsMain); });
    Due = true;
  } else {
    // Dropping a hotel or transport order, or keeping any other order, takes its linked orders along.
    Due = !Linked.empty() && MainKind != Value;
  }
  if (Due && std::any_of(Linked.begin(), Linked.end(), [Value](const TvkoOrderInfo* O) { return O->Selected != Value; })) {
    if (!Ask(Value ? LinkedOrdersAddedText : LinkedOrdersCancelledText)) return false;
    for (TvkoOrderInfo* O : Linked) O->Selected = Value;
  }
  const bool Was = Order->Selected;
  Order->Selected = Value;
  if (!HasSelectedMainKind()) {
    Order->Selected = Was;
    if (Error) Error(ReservationDataNoOrdersText);
    return false;
  }
  if (Order->OrderTypeid == otPackageAbode && Value)
    for (TvkoOrderInfo* O : Linked)
      if (O->OrderTypeid == otPackageService && O->HasLinkedAbode && O->IsNecessaryOrder) O->Selected = true;
  return true;
}

double TvkoPackageInfo::GetBeginDate() const {
  double Out = NoPackageDate;
  for (const auto& O : FOrders) {
    if (!O->Selected || VarIsEmptyValue(O->BeginDate)) continue;
    const double D = VarToDateDef(O->BeginDate, 0);
    if (Out == NoPackageDate || D < Out) Out = D;
  }
  return Out;
}

double TvkoPackageInfo::GetEndDate() const {
  double Out = NoPackageDate;
  for (const auto& O : FOrders) {
    if (!O->Selected || VarIsEmptyValue(O->EndDate)) continue;
    const double D = VarToDateDef(O->EndDate, 0);
    if (Out == NoPackageDate || D > Out) Out = D;
  }
  return Out;
}

Variant TvkoPackageInfo::GetTotalCost() const {
  Currency Total;
  for (const auto& O : FOrders) {
    if (!O->Selected) continue;
    if (VarIsEmptyValue(O->SaleCostValue)) return Variant::Null();
    Total = Total + O->SaleCostValue.AsCurrency();
  }
  return Variant(Total);
}

std::string TvkoPackageInfo::GetTotalCostText() const {
  const Variant Total = GetTotalCost();
  if (VarIsEmptyValue(Total)) return TotalCostNotFoundText;
  return FormatMoneyText(Total, FOrders.empty() ? Variant::Null() : Variant(FOrders.front()->CurrencyId), true, false);
}

bool TvkoPackageInfo::HasSelectedMainKind() const {
  return std::any_of(FOrders.begin(), FOrders.end(), [](const auto& O) {
    return O->Selected && (O->OrderTypeid == otPackageAbode || O->OrderTypeid == otPackageTransport);
  });
}

bool TvkoPackageInfo::HasSelectedAbode() const {
  return std::any_of(FOrders.begin(), FOrders.end(), [](const auto& O) { return O->Selected && O->OrderTypeid == otPackageAbode; });
}

bool TvkoPackageInfo::HasSelectedOnArrivalPayment() const {
  return std::any_of(FOrders.begin(), FOrders.end(), [](const auto& O) { return O->Selected && O->OnArrivalPayment; });
}

void TvkoPackageInfo::RemoveUnselectedOrders(const TpulXMLDocument& Document) const {
  ::RemoveUnselectedOrders(Document, IsKindSelected(otPackageAbode), IsKindSelected(otPackageTransport),
                           IsKindSelected(otPackageTransfer));
  // A service or transfer is an element of the document's own: dropped, it is not booked.
  std::vector<int32_t> Dropped;
  for (const auto& O : FOrders)
    if (!O->Selected && O->ServiceReservationNumber > 0) Dropped.push_back(O->ServiceReservationNumber);
  RemoveServiceReservations(Document, Dropped);
}
