// The order book module ("OrderBook"): prices and penalties, a customer's balance, comment read
// times and the e-voucher gateways; the print categories of the order book document.
#pragma once

#include <span>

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

// The order book document's print categories, by whose ids the server keeps the print forms: the
// vouchers of each order kind, the invoice, the agent's report, the book itself and its two
// certificates.
inline constexpr TprotSecurityObject apOrderBookAbodeOrder{"apOrderBookAbodeOrder", "{01117AFF-1033-405D-99D8-0B147DD3E365}",
                                                          "Ваучер заказа проживания"};
inline constexpr TprotSecurityObject apOrderBookTranspOrder{"apOrderBookTranspOrder", "{7B68F4F5-E21E-40E2-9DFD-2827F65CA7B2}",
                                                           "Ваучер заказа перевозки"};
inline constexpr TprotSecurityObject apOrderBookTransferOrder{"apOrderBookTransferOrder",
                                                             "{6C9444D4-ECF5-43D5-AC84-8EC8E1317A62}", "Ваучер заказа трансфера"};
inline constexpr TprotSecurityObject apOrderBookService{"apOrderBookService", "{1B24FE2D-9790-4B09-82E9-968D67D6E91C}",
                                                       "Ваучер заказа дополнительной услуги"};
inline constexpr TprotSecurityObject apOrderBookCustomOrder{"apOrderBookCustomOrder", "{5D9F3FEA-F05D-4C62-A024-44430BFB597D}",
                                                           "Ваучер произвольного заказа"};
inline constexpr TprotSecurityObject apOrderBookInvoice{"apOrderBookInvoice", "{A437AEB3-BCBA-463E-859B-3906FB81791C}",
                                                       "Счет за заявку"};
inline constexpr TprotSecurityObject apSubAgentReport{"apSubAgentReport", "{884C711C-7EC3-4E2D-B63C-F0939C99FFAA}", "Отчет агента"};
inline constexpr TprotSecurityObject apOrderBookPrint{"apOrderBookPrint", "{BA1D8912-0B4C-4F37-9458-E94879F97D9C}", "Печать заявки"};
inline constexpr TprotSecurityObject apReferenceAboutTripCost{"apReferenceAboutTripCost",
                                                             "{EA5C0666-660D-4FD3-AF28-7D464462B310}",
                                                             "Справка о стоимости перелета"};
inline constexpr TprotSecurityObject apAgreementImplementingTouristProduct{
    "apAgreementImplementingTouristProduct", "{AAE44E23-5A67-4395-93EE-AFA7B38C22D7}", "Договор реализации туристского продукта "};
// The documents register's summary agent report (a category of the invoices' list).
inline constexpr TprotSecurityObject apReportExecutionAgent{"apReportExecutionAgent", "{7E28F15D-1CC3-430F-9F9F-674BC3193A85}",
                                                           "Отчет агента (сводная) форма"};

inline constexpr TprotSecurityObject PrintCategories[] = {
    apOrderBookAbodeOrder, apOrderBookTranspOrder, apOrderBookTransferOrder, apOrderBookService, apOrderBookCustomOrder,
    apOrderBookInvoice,    apSubAgentReport,       apOrderBookPrint,         apReferenceAboutTripCost,
    apAgreementImplementingTouristProduct};

}  // namespace protOrderBook
