// The order book module ("OrderBook"): prices and penalties, a customer's balance, comment read
// times and the e-voucher gateways.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protOrderBook {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char Module[] = "OrderBook";

// The packed requests and a 32-bit mode; the answer (two data packets: order totals and results
// per line by NumberLine) by reference.
inline constexpr TprotArg CalculatePricesArgs[] = {protLinkArg, {"Requests", T::Any}, {"Mode", T::Integer}, {"Answer", T::Any, Ref}};
inline constexpr TprotCall CalculatePrices{Module, 318, "CalculatePrices", TprotSession::Link, CalculatePricesArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
// The annulment of orders of a book: whether the caller is not the agency client, the book's Id,
// the chosen order numbers (a byte array of 32-bit integers; Null: the whole book), the annulment
// moment (UTC) and False; the penalty rows and their texts (two data packets) by reference.
inline constexpr TprotArg OrderBookAvoidanceDataArgs[] = {
    protLinkArg, {"NotAgentClient", T::Boolean}, {"OrderBookId", T::Integer}, {"OrderNumbers", T::Any},
    {"Moment", T::DateTime}, {"Reserved", T::Boolean}, {"PenaltyData", T::Any, Ref}, {"TextData", T::Any, Ref}};
inline constexpr TprotCall OrderBookAvoidanceData{Module, 315, "OrderBookAvoidanceData", TprotSession::Link,
                                                  OrderBookAvoidanceDataArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// The payment reference date and the wallet; six values.
inline constexpr TprotArg CustomerBalanceArgs[] = {protLinkArg, {"ReferenceDate", T::Any}, {"WalletId", T::Any}};
inline constexpr TprotCall CustomerBalance{Module, 302, "CustomerBalance", TprotSession::Link, CustomerBalanceArgs, T::Array,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
// The comments' Ids as a byte array of 32-bit integers, the read time (Null: unread).
inline constexpr TprotArg SetCommentsReadTimeArgs[] = {protLinkArg, {"CommentIds", T::Bytes}, {"ReadTime", T::DateTime}};
inline constexpr TprotCall SetCommentsReadTime{Module, 309, "SetCommentsReadTime", TprotSession::Link, SetCommentsReadTimeArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// The gateway of a stored book, and a code (0 when a gateway is given).
inline constexpr TprotArg EVoucherGatewayOfBookArgs[] = {protLinkArg, {"OrderBookId", T::Any}, {"Gateway", T::Any, Ref},
                                                         {"Code", T::Integer, Ref}};
inline constexpr TprotCall EVoucherGatewayOfBook{Module, 355, "EVoucherGatewayOfBook", TprotSession::Link,
                                                 EVoucherGatewayOfBookArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};
// The gateway of a new book: the customer's and the person's work rules, the array of its hotels.
inline constexpr TprotArg EVoucherGatewayOfNewBookArgs[] = {
    protLinkArg, {"CustomerWorkRuleId", T::Any}, {"PersonWorkRuleId", T::Any}, {"HotelIds", T::Any},
    {"Gateway", T::Any, Ref}, {"Code", T::Integer, Ref}};
inline constexpr TprotCall EVoucherGatewayOfNewBook{Module, 356, "EVoucherGatewayOfNewBook", TprotSession::Link,
                                                    EVoucherGatewayOfNewBookArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

// A promo action's member: the context (the order's remoting id), the action's promo code, the
// member's identifier, the confirmation code the user typed (empty: only the member is looked up)
// and the answer, both by reference: 0 no such member, 1 found (and the typed code matches), 2 the
// code does not match, 3 the member's check is locked. The expected code never leaves the server:
// the code goes back empty.
inline constexpr TprotArg PromoMemberCodeArgs[] = {protLinkArg,          {"Context", T::Any},    {"PromoCode", T::Text},
                                                   {"MemberId", T::Text},  {"Code", T::Any, Ref}, {"Result", T::Any, Ref}};
inline constexpr TprotCall PromoMemberCode{Module, 329, "PromoMemberCode", TprotSession::Link, PromoMemberCodeArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

// A history event the client writes outside a save: the book's Id, the event (only the document
// issue, 3382, is taken) and its one parameter's text; the event's Id.
inline constexpr TprotArg WriteHistoryEventArgs[] = {protLinkArg, {"OrderBookId", T::Integer}, {"Event", T::Integer},
                                                     {"ParamValue", T::Text}};
inline constexpr TprotCall WriteHistoryEvent{Module, 391, "WriteHistoryEvent", TprotSession::Link, WriteHistoryEventArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightView, rfDocument)};

}  // namespace protOrderBook
