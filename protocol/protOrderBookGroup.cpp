/*
 * Defines the provider that edits a book's responsible employee, and lists the group's calls and
 * providers in constant tables. Calls and Providers return spans over those tables, which stay
 * valid for the whole run of the program.
 */
#include "protocol/protOrderBookGroup.h"

namespace protOrderBookGroup {

namespace {
constexpr TprotField ResponsibleFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::DocNumber, F::Integer}, {Field::ResponsibleId, F::Integer}};
constexpr TprotDataSet ResponsibleSet{ResponsibleFields};
constexpr TprotParam ResponsibleParams[] = {{Field::Id, F::Integer}};
}  // namespace

// Reading needs the view right on order books, while adding, editing and deleting are each tied to
// their own right.
constinit const TprotProvider vko_OrderBookResponsible_Edit{
    "vko_OrderBookResponsible_Edit", Module, "vko_orderbook", ResponsibleParams, ResponsibleSet, 0,
    protChangeRight(protSecurity::adOrderBook.Name, protRightView, protRightAdd, protRightEdit, protRightDelete, rfDocument)};

namespace {
// A call declared in the header is not returned by Calls until its address stands here; the same
// holds for providers and the next table.
constinit const TprotCall* const AllCalls[] = {&SetExtStatuses, &ChangeAutoAvoidDate, &PrepareTickets, &AvoidOrderBook};
constinit const TprotProvider* const AllProviders[] = {&vko_OrderBookResponsible_Edit};
}  // namespace

std::span<const TprotCall* const> Calls() { return AllCalls; }
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protOrderBookGroup
