// The tour operator's items of the session repository: what order-book lists and editors share
// (order book statuses as a check combo, events, comment severities, reservation kinds, the kinds
// of orders a book holds, contract kinds, e-voucher states, the date choices of the order lists),
// the touragency networks, the stop-sale period, the order-number list and the lookups whose
// records their user gives (tourists, supplier contracts, wallets, transport contracts and their
// quotas). The repository (vkcLookupItems.h) makes them with its own items; the touragency lookup
// (erTouragencyLookup) and the extended status check combo are made there too, since they derive
// from its customer lookup and its lookup check combos.
//
//   Column->Properties = VkcRepository().Item("erOrderBookCommentSeverityImageComboBox")->Properties();
#pragma once

#include <map>
#include <string>

class QObject;
class TgarEditRepositoryItem;
class TvkoCommonData;
class Variant;

// Makes the items into Items (by lower-case name), owned by Owner; the touragency networks' item
// only when the tour operator's module (Data) is there.
void CreateVkoCommonItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items, TvkoCommonData* Data);

// The hint of a value of one of the tour operator's image combos; Found tells whether the item is
// one of them.
std::string GetVkoImageComboHint(const std::string& ItemName, const Variant& Value, bool& Found);
// The names of the tour operator's items that hint their values (for the hint table).
const char* const* VkoHintedItemNames();
