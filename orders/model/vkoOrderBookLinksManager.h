// Which orders of a book depend on an abode or a transport order: service orders tied to an abode
// order (LinkedAbodeOrderId), transfer orders tied to the abode or transport orders at either end
// of the ride. Annulled orders do not count. The texts name them for the boxes' messages, e.g.
// "заказом трансфера (№ 123/4)".
#pragma once

#include <string>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;
class TvkoOrderBookFrameTree;

class TvkoOrderBookLinksManager {
public:
  explicit TvkoOrderBookLinksManager(TvkoOrderBookFrameTree& Book) : FBook(Book) {}

  bool HasLinkedServiceOrders(const Variant& OrderId);
  bool HasAbodeLinkedTransfers(const Variant& OrderId);
  bool HasTranspLinkedTransfers(const Variant& OrderId);
  bool HasAbodeLinks(const Variant& OrderId) { return HasLinkedServiceOrders(OrderId) || HasAbodeLinkedTransfers(OrderId); }
  bool HasTranspLinks(const Variant& OrderId) { return HasTranspLinkedTransfers(OrderId); }
  std::string GetAbodeLinksText(const Variant& OrderId);
  std::string GetTranspLinkedTransfersText(const Variant& OrderId);
  // The OrderNumbers of the not annulled rows whose link field holds the Id, joined by ", ".
  static std::string JoinLinkedOrderNumbers(TpulCustomClientDataSet& DataSet, const std::string& LinkField,
                                            const Variant& OrderId);

private:
  TvkoOrderBookFrameTree& FBook;
  TpulCustomClientDataSet* ServiceOrders();
  TpulCustomClientDataSet* TransferOrders();
  std::string Numbered(const std::string& Numbers);
  std::string GetLinkedServiceOrdersText(const Variant& OrderId);
  std::string GetLinkedTransfersText(const char* DepartureField, const char* ArrivalField, const Variant& OrderId);
};
