// The calls of the tourism layer's server modules: the tourism common module
// ("vkcCommonRemoteData"), the agency edition's agent module and what the tour-operator module (the order book's, also answering as
// "vkoCommonRemoteData") serves the tourism layer. Each handler checks its values' meaning
// itself; the descriptors give the shapes.
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protTourism {

using T = TprotArgType;
inline constexpr uint8_t Ref = afByRef;
inline constexpr char CommonModule[] = "vkcCommonRemoteData";

// The persons' ids (an array or a byte array of 32-bit integers, by reference) and how many the
// server took.
inline constexpr TprotArg SubmitPersonIdsArgs[] = {protLinkArg, {"Ids", T::Any, Ref}, {"Count", T::Integer, Ref}};
inline constexpr TprotCall SubmitPersonIds{CommonModule, 302, "SubmitPersonIds", TprotSession::Link, SubmitPersonIdsArgs, T::Any,
    protAnySession};
// The access-rule rows of an employee (Null: the session's own).
inline constexpr TprotArg EmployeeAccessRulesArgs[] = {protLinkArg, {"EmployeeId", T::Integer}, {"Rules", T::Any, Ref}};
inline constexpr TprotCall EmployeeAccessRules{CommonModule, 303, "EmployeeAccessRules", TprotSession::Link,
                                               EmployeeAccessRulesArgs, T::Any, protAnySession};
// Rates converting the currencies (from index 1) into one currency by a rule at a date.
inline constexpr TprotArg CurrencyRatesArgs[] = {protLinkArg,           {"CurrencyIds", T::Array}, {"CurrencyId", T::Integer},
                                                 {"RuleId", T::Integer}, {"Date", T::DateTime},     {"Rates", T::Any, Ref}};
inline constexpr TprotCall CurrencyRates{CommonModule, 306, "CurrencyRates", TprotSession::Link, CurrencyRatesArgs, T::Any,
    protAnySession};
// The welcome page's data of a kind: the sales scheme, the agency, the date, a further value, and
// two answers.
inline constexpr TprotArg CommonServerDataArgs[] = {
    protLinkArg, {"Kind", T::Integer}, {"SchemeId", T::Integer}, {"AgencyId", T::Integer}, {"Date", T::DateTime},
    {"Value", T::Any}, {"Second", T::Any, Ref}, {"First", T::Any, Ref}};
inline constexpr TprotCall CommonServerData{CommonModule, 308, "CommonServerData", TprotSession::Link, CommonServerDataArgs, T::Any,
    protAnySession};
// The promo action of an id or a code for an order: tour, organisation, client type, service
// types (by reference), the order's period, today, hotel, contract, supplier, quota and quotas (by
// reference); the action's id (by reference, Empty when none).
inline constexpr TprotArg PromoActionsArgs[] = {
    protLinkArg,          {"PromoActionId", T::Any}, {"PromoCode", T::Text},        {"TourId", T::Any},
    {"OrgId", T::Any},    {"ClientType", T::Any},    {"ServiceTypeIds", T::Any, Ref}, {"BeginDate", T::Any},
    {"EndDate", T::Any},  {"Today", T::Any},         {"HotelId", T::Any},           {"HotelContractId", T::Any},
    {"SupplierId", T::Any}, {"HotelQuotaId", T::Any}, {"HotelQuotaIds", T::Any, Ref}, {"Result", T::Any, Ref}};
inline constexpr TprotCall PromoActions{CommonModule, 315, "PromoActions", TprotSession::Link, PromoActionsArgs, T::Any,
    protAnySession};

// The environment document of a customer (empty text when it cannot buy).
inline constexpr TprotArg CustomerEnvironmentArgs[] = {protLinkArg,
                                                       {"TouragencyId", T::Any},
                                                       {"SubagencyId", T::Any},
                                                       {"CorporativeClientId", T::Any},
                                                       {"PersonalCardId", T::Any},
                                                       {"Document", T::Any, Ref}};
inline constexpr TprotCall CustomerEnvironment{"OrderBook", 310, "CustomerEnvironment", TprotSession::Link,
                                               CustomerEnvironmentArgs, T::Any, protAnySession};

// The agent module of the agency edition ("zepCommonRemoteData"): the environment document of the
// logged-in user, asked by the user's GUID in braces (the server answers the session's own user
// only); empty text for a user who works for no agency.
inline constexpr char AgentModule[] = "zepCommonRemoteData";
inline constexpr TprotArg AgentEnvironmentArgs[] = {protLinkArg, {"UserGUID", T::Text, Ref}, {"Document", T::Any, Ref}};
inline constexpr TprotCall AgentEnvironment{AgentModule, 301, "AgentEnvironment", TprotSession::Link, AgentEnvironmentArgs,
                                            T::Any, protAnySession};

}  // namespace protTourism
