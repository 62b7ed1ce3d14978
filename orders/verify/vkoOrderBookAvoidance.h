// The annulment of an order book or of some of its orders: the server prices the annulment (the
// penalty rows of the chosen orders at the annulment moment), the user confirms the penalties,
// and the order book row then carries the annulment to the server with the next save
// (OrderBookOperation 4, the penalty info bytes and the moment). Pure logic: the confirmation is
// the caller's (orders/verify/ui shows the annulment dialog).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class IvkoOrderBookDataFrameAccess;

// What the confirmation is shown: the server's penalty rows and their texts, the book, the moment
// (UTC), the caption and the data language.
struct TvkoOrderBookAvoidanceData {
  Variant PenaltyData, TextData;
  IvkoOrderBookDataFrameAccess* Access = nullptr;
  TDateTime Moment;
  std::string Caption, Language;
};
// True when the user accepts the annulment; PenaltyInfo then holds the penalty info bytes.
using TvkoOrderBookAvoidanceConfirm = std::function<bool(const TvkoOrderBookAvoidanceData& Data, std::string& PenaltyInfo)>;

// "Аннуляция заказа №<book>/<order>" for one order number, else "Аннуляция заявки №<book>".
std::string OrderBookAvoidanceCaption(const Variant& DocNumber, const std::vector<int32_t>& OrderNumbers);
// The order numbers as the server takes them: 32-bit little-endian integers in the caller's
// order, Null for none (the whole book).
Variant PackAvoidanceOrderNumbers(const std::vector<int32_t>& OrderNumbers);

// Annuls the whole book (no order numbers) or the given orders: takes the moment, asks the server
// (call 315), lets Confirm decide and, when accepted, marks the order book row (which the caller
// keeps in editing; it is put into editing when it is not) and answers True. A refusal leaves the
// row as it was. Server errors pass to the caller before anything is written.
bool ExecuteOrderBookAvoidance(const std::vector<int32_t>& OrderNumbers, IvkoOrderBookDataFrameAccess& Access,
                               bool IsAgentClient, const std::string& Language, const TvkoOrderBookAvoidanceConfirm& Confirm);
