// Group operations of the order book list: the calls that change many books at once (extended
// statuses, the automatic-annulment date, ticket preparation, the annulment of one book with its
// penalties) and the provider through which a book's responsible employee is changed.
#pragma once

#include <span>

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protOrderBookGroup {

using T = TprotArgType;
using F = TprotFieldType;
inline constexpr uint8_t Ref = afByRef;
// The calls belong to the order book module; the responsible provider to a module of its own.
inline constexpr char CallModule[] = "OrderBook";
inline constexpr char Module[] = "OrderBookGroup";

// The books (a byte array of 32-bit ids), the statuses to assign and to remove (byte arrays; Null
// for none). The caller holds the books' locks.
inline constexpr TprotArg SetExtStatusesArgs[] = {
    protLinkArg, {"OrderBookIds", T::Bytes}, {"AssignIds", T::Bytes}, {"RemoveIds", T::Bytes}};
inline constexpr TprotCall SetExtStatuses{CallModule, 322, "SetExtStatuses", TprotSession::Link, SetExtStatusesArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// The books (byte array), the new automatic-annulment date (UTC, Null: none); the answer rows
// (OrderBookNumber, ErrorText, Result) as a data packet by reference.
inline constexpr TprotArg ChangeAutoAvoidDateArgs[] = {
    protLinkArg, {"OrderBookIds", T::Bytes}, {"AvoidDate", T::Any}, {"Answer", T::Any, Ref}};
inline constexpr TprotCall ChangeAutoAvoidDate{CallModule, 351, "ChangeAutoAvoidDate", TprotSession::Link,
                                               ChangeAutoAvoidDateArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// The books (byte array); the answer rows (OrderBookNumber, OrderNumber, TicketNumber, FullName,
// ReservationNumber, Result, ErrorText) by reference. The caller holds the books' locks.
inline constexpr TprotArg PrepareTicketsArgs[] = {protLinkArg, {"OrderBookIds", T::Bytes}, {"Answer", T::Any, Ref}};
inline constexpr TprotCall PrepareTickets{CallModule, 352, "PrepareTickets", TprotSession::Link, PrepareTicketsArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};
// One book annulled with the penalties of the moment: its Id, its number, the moment (UTC), Null;
// blocked (another session holds the book), result (1 annulled) and the refusal's reason code.
inline constexpr TprotArg AvoidOrderBookArgs[] = {
    protLinkArg,         {"OrderBookId", T::Integer, afRequired}, {"DocNumber", T::Integer}, {"Moment", T::DateTime},
    {"Reserved", T::Any}, {"Blocked", T::Any, Ref},               {"Result", T::Any, Ref},  {"Reason", T::Any, Ref}};
inline constexpr TprotCall AvoidOrderBook{CallModule, 353, "AvoidOrderBook", TprotSession::Link, AvoidOrderBookArgs, T::Any,
    protReadRight(protSecurity::adOrderBook.Name, protRightEdit, rfDocument)};

namespace Field {
inline constexpr char Id[] = "Id";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char ResponsibleId[] = "ResponsibleId";
}  // namespace Field

// One book's responsible employee: read by the book's readers, changed by those who may change
// the book while no other session holds it; the change writes the book's history (event 3029).
extern const TprotProvider vko_OrderBookResponsible_Edit;

std::span<const TprotCall* const> Calls();
std::span<const TprotProvider* const> Providers();

// The lock-key providers of call 338 (a book's key; an invoice's book's key).
inline constexpr char OrderBookLockKeys[] = "vko_OrderBook_GetLockKeys";
inline constexpr char BaseDocumentLockKeys[] = "vko_BaseDocument_GetLockKeys";

}  // namespace protOrderBookGroup
