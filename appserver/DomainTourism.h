// The tourism layer on the stand-in server: the modules the tourism client's data modules connect
// to (by child connection name), the subsystems the session reports for it, and its server calls.
#pragma once

#include <optional>
#include <string>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"
#include "connection/rotGuid.h"

// The version answered for the tourism modules and reported for both subsystems (the client
// modules accept 3.0.60.0 to 3.0.60.99, like the server's own version).
// A call argument left out: Empty or Null.
inline bool Missing(const Variant& V) { return V.IsEmpty() || V.IsNull(); }

inline constexpr TrotVersion TourismModuleVersion{3, 0, 60, 1};
inline constexpr TGUID TourismSubsystemGUID = {0x5734BEEE, 0x7495, 0x4ACB, {0xA1, 0x70, 0x1B, 0x3C, 0x08, 0x69, 0xDE, 0xFA}};
inline constexpr TGUID TourOperatorSubsystemGUID = {0x745AC2B8, 0xAACC, 0x4558, {0xAD, 0xBC, 0x34, 0xF7, 0xCB, 0xFF, 0x31, 0xE4}};

void RegisterTourismSubsystems(TAppServerCatalog& Catalog);

// ---- provider builders ----------------------------------------------------------------------------

// The query of a lookup over Select: all rows, or the row of the parameter Id; with the parameter
// Version, no rows when the client already holds that data version of the database.
std::string LookupSql(const std::string& Select, const std::string& Order = "Id");
// The reference cards (partners, juridical persons, banks) the reference-book module reads and saves.
void AddReferenceCardProviders(std::vector<TAppServerProvider>& Providers);
// The tour operator's reference cards (transport contracts) and their lists.
void AddTourOperatorCardProviders(std::vector<TAppServerProvider>& Providers);
// A read-only provider of typed rows with nested datasets.
TAppServerProvider TreeProvider(const std::string& Name, const std::string& Table, TAppServerTreeQuery Query);
// A lookup (key Id) over Select, with its nested datasets and the types of its expression columns.
TAppServerProvider Lookup(const std::string& Name, const std::string& Table, const std::string& Select,
                          std::vector<TAppServerNestedQuery> Nested = {},
                          std::vector<std::pair<std::string, std::string>> Types = {});
// A lookup of a table's whole rows.
TAppServerProvider TableLookup(const std::string& Name, const std::string& Table,
                               std::vector<TAppServerNestedQuery> Nested = {});
// The rows of Table whose Link is the master's Id, as the master's dataset field Field.
TAppServerNestedQuery Nested(const std::string& Field, const std::string& Table, const std::string& Link,
                             std::vector<TAppServerNestedQuery> Children = {});

// Calls of the tourism common module: 302 person ids, 303 access rules, 306 currency rates,
// 308 welcome-page data, 315 promo actions.
void RegisterTourismCommonCalls(TAppServerCalls& Calls);

// Call 303: the access-rule rows of an employee, [org, employee, document type, rule, allow
// modify] each; Empty when the employee has none.
Variant EmployeeAccessRuleRows(TAppServerDatabase& Db, int32_t EmployeeId);
// The employee whose user is the session's; Null when the user is no employee.
Variant SessionEmployeeId(TAppServerDatabase& Db, const TGUID& UserGUID);
// The rate of one unit of From in To by an exchange rule at Date (its rate type's rate, either way
// round or through the rouble, plus its margin); none without a rule or a rate. The caller holds the
// database's lock.
std::optional<double> ExchangeRate(TAppServerDatabase& Db, const Variant& RuleId, int32_t From, int32_t To, double Date);
// Call 306: rows [source currency, destination currency, rate] from index 1 (index 0 Empty), one
// per known currency of CurrencyIds, for converting into CurrencyId by the rule at Date.
Variant CurrencyRateRows(TAppServerDatabase& Db, const Variant& CurrencyIds, int32_t CurrencyId, int32_t RuleId,
                         double Date);
// Call 310: the environment document of a customer (XML with a Variables element); empty text
// when the customer has no contract or card to buy with.
std::string CustomerEnvironmentDocument(TAppServerDatabase& Db, const Variant& TouragencyId, const Variant& SubagencyId,
                                        const Variant& CorporativeClientId, const Variant& PersonalCardId);
// Call 301 of the agent module: the environment document of an agency user (its agency's, or its
// subagency's under the owner's contract, with what the agency edition reads besides), or of a
// private person working under a personal card in work (the card's, its default customer and the
// operator's rule of work through the Internet); empty text for a user of neither, or of an agency
// without a contract in work. CanTuneUser is the user's own (UserGuid braced; true when the agency
// keeps nothing of him).
std::string AgentEnvironmentDocument(TAppServerDatabase& Db, int64_t PartnerId, int64_t PersonalCardId = 0,
                                     const std::string& UserGuid = {});
// The agent module ("zepCommonRemoteData").
TAppServerDomain AgentCommonDomain();
// The agency edition's reference-book module ("zepReferenceBookRemoteData"): the users an agency
// tunes itself and the contact persons of its partner.
TAppServerDomain AgentReferenceBookDomain();
