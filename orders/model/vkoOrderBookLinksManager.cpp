/*
 * Finds the service and transfer orders that point at a given abode or transport order and words
 * them for messages. Every question ends in one scan, JoinLinkedOrderNumbers, which filters rows
 * and returns their numbers as a comma list; the yes/no checks test that list for emptiness, and
 * the text builders prefix it with the book's number and wrap it in a singular or plural phrase.
 * Nothing is cached, so each call reads the frames' current rows. The text builders rely on a Has
 * check having passed first.
 */
#include "orders/model/vkoOrderBookLinksManager.h"

#include <algorithm>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A missing or Null link field means not linked, while a missing or Null IsAvoided means the row
// still counts.
bool Linked(TpulCustomClientDataSet& Row, const std::string& LinkField, const Variant& OrderId) {
  TField* Link = Row.FindField(LinkField);
  if (!Link || Link->IsNull() || !VarSameValues(Link->Value(), OrderId)) return false;
  TField* Avoided = Row.FindField(BookField::IsAvoided);
  return !Avoided || Avoided->IsNull() || !VarToBoolOrFalse(Avoided->Value());
}

// Uses the same scan as the texts, so a check and its message agree on which rows count; a null
// data set gives false.
bool AnyLinked(TpulCustomClientDataSet* DataSet, const std::string& LinkField, const Variant& OrderId) {
  return DataSet && !TvkoOrderBookLinksManager::JoinLinkedOrderNumbers(*DataSet, LinkField, OrderId).empty();
}

std::vector<std::string> SplitList(const std::string& Text) {
  std::vector<std::string> Out;
  size_t Start = 0;
  // With "4, 5" (size 4) the passes start at 0 and 2, then Start becomes 5 and the loop ends.
  // Trimming lets both "," and ", " serve as separators, and blank items are dropped.
  while (Start <= Text.size()) {
    size_t End = Text.find(',', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Item = Trim(Text.substr(Start, End - Start));
    if (!Item.empty()) Out.push_back(Item);
    Start = End + 1;
  }
  return Out;
}

std::string Phrase(const std::string& Numbers, const char* Plural, const char* Single) {
  // A comma is the only sign of several numbers, so "123/4" takes the single form and
  // "123/4,123/5" the plural.
  if (Numbers.find(',') != std::string::npos) return Format("%s (№№ %s)", {Variant(std::string(Plural)), Variant(Numbers)});
  return Format("%s (№ %s)", {Variant(std::string(Single)), Variant(Numbers)});
}

}  // namespace

std::string TvkoOrderBookLinksManager::JoinLinkedOrderNumbers(TpulCustomClientDataSet& DataSet,
                                                              const std::string& LinkField, const Variant& OrderId) {
  std::string Result;
  if (!DataSet.Active() || DataSet.IsEmpty() || VarIsEmptyValue(OrderId)) return Result;
  // The walk moves the clone's cursor, not the one of the data set passed in.
  TvkoClone Clone(DataSet);
  for (Clone->First(); !Clone->Eof(); Clone->Next()) {
    if (!Linked(*Clone, LinkField, OrderId)) continue;
    const std::string Number = VarToStr(Clone->FieldByName(BookField::OrderNumber)->Value());
    Result += Result.empty() ? Number : ", " + Number;
  }
  return Result;
}

// Gives nullptr while the frame is not created. The cast is unchecked, so the frame's data set
// must be a TpulCustomClientDataSet.
TpulCustomClientDataSet* TvkoOrderBookLinksManager::ServiceOrders() {
  TpulCustomDataFrame* F = FBook.GetServiceOrderDataFrame();
  return F ? static_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
}

TpulCustomClientDataSet* TvkoOrderBookLinksManager::TransferOrders() {
  TpulCustomDataFrame* F = FBook.GetTransferOrderDataFrame();
  return F ? static_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
}

bool TvkoOrderBookLinksManager::HasLinkedServiceOrders(const Variant& OrderId) {
  return AnyLinked(ServiceOrders(), BookField::LinkedAbodeOrderId, OrderId);
}

bool TvkoOrderBookLinksManager::HasAbodeLinkedTransfers(const Variant& OrderId) {
  // The arrival end is scanned only when the departure end finds nothing.
  return AnyLinked(TransferOrders(), BookField::LinkedDepartureAbodeOrderId, OrderId) ||
         AnyLinked(TransferOrders(), BookField::LinkedArrivalAbodeOrderId, OrderId);
}

bool TvkoOrderBookLinksManager::HasTranspLinkedTransfers(const Variant& OrderId) {
  return AnyLinked(TransferOrders(), BookField::LinkedDepartureTranspOrderId, OrderId) ||
         AnyLinked(TransferOrders(), BookField::LinkedArrivalTranspOrderId, OrderId);
}

// Each number of the list with the book's number before it: "4, 5" of book 123 is "123/4,123/5".
std::string TvkoOrderBookLinksManager::Numbered(const std::string& Numbers) {
  // The book's own frame is used without a null test, so it must exist before any text is asked
  // for.
  TDataSet* Book = FBook.GetOrderBookDataFrame()->GetDataSet();
  const std::string Prefix = VarToStr(Book->FieldByName(BookField::DocNumber)->Value()) + "/";
  std::string Out;
  for (const std::string& N : SplitList(Numbers)) Out += (Out.empty() ? "" : ",") + Prefix + N;
  return Out;
}

std::string TvkoOrderBookLinksManager::GetLinkedServiceOrdersText(const Variant& OrderId) {
  // Besides giving an empty text, this guard ensures that ServiceOrders() is not null when
  // dereferenced below.
  if (!HasLinkedServiceOrders(OrderId)) return {};
  const std::string Numbers = Numbered(JoinLinkedOrderNumbers(*ServiceOrders(), BookField::LinkedAbodeOrderId, OrderId));
  return Phrase(Numbers, "заказами доп. услуг", "заказом доп. услуг");
}

std::string TvkoOrderBookLinksManager::GetLinkedTransfersText(const char* DepartureField, const char* ArrivalField,
                                                              const Variant& OrderId) {
  TpulCustomClientDataSet* Transfers = TransferOrders();
  if (!Transfers) return {};
  const std::string Departure = JoinLinkedOrderNumbers(*Transfers, DepartureField, OrderId);
  const std::string Arrival = JoinLinkedOrderNumbers(*Transfers, ArrivalField, OrderId);
  // With links at one end only, that end's list is used. Both lists empty would yield a phrase
  // without numbers, so callers test for linked transfers first.
  if (Departure.empty() || Arrival.empty()) {
    const std::string Numbers = Numbered(Departure.empty() ? Arrival : Departure);
    return Phrase(Numbers, "заказами трансфера", "заказом трансфера");
  }
  // Both ends: the plural form, the numbers once each.
  std::vector<std::string> Unique;
  // A transfer tied to the order at both ends appears in both lists. Departure "4, 5" and arrival
  // "5, 6" become "4,5,6", in order of first appearance, then "123/4,123/5,123/6" for book 123.
  // Phrase is bypassed, so even a single remaining number gets the plural wording.
  for (const std::string& N : SplitList(Departure + ", " + Arrival))
    if (std::find(Unique.begin(), Unique.end(), N) == Unique.end()) Unique.push_back(N);
  std::string Joined;
  for (const std::string& N : Unique) Joined += (Joined.empty() ? "" : ",") + N;
  return Format("%s (№№ %s)", {Variant(std::string("заказами трансфера")), Variant(Numbered(Joined))});
}

std::string TvkoOrderBookLinksManager::GetAbodeLinksText(const Variant& OrderId) {
  const std::string Services = GetLinkedServiceOrdersText(OrderId);
  const std::string Transfers = HasAbodeLinkedTransfers(OrderId)
                                    ? GetLinkedTransfersText("LinkedDepartureAbodeOrderId", BookField::LinkedArrivalAbodeOrderId, OrderId)
                                    : std::string();
  // The separator is added only between two non-empty parts; with no links at all the result is
  // empty.
  if (!Services.empty() && !Transfers.empty()) return Services + ", " + Transfers;
  return Services.empty() ? Transfers : Services;
}

std::string TvkoOrderBookLinksManager::GetTranspLinkedTransfersText(const Variant& OrderId) {
  // Keeps GetLinkedTransfersText from being called with both ends empty.
  if (!HasTranspLinkedTransfers(OrderId)) return {};
  return GetLinkedTransfersText("LinkedDepartureTranspOrderId", BookField::LinkedArrivalTranspOrderId, OrderId);
}
