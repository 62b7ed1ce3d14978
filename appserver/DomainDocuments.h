// What the stand-in's documents files share: the provider parameters and result columns by name,
// and the parts of the documents domain that live in files of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"

class TAppServerCalls;
class TAppServerCatalog;
struct TAppServerDomain;
struct TAppServerSession;

// The parameter of that name with a value (nullptr when absent, Null or Empty).
const TAppServerParam* DocumentsParam(const std::vector<TAppServerParam>& Params, const char* Name);
// A result row's value of a column (Null when the column is missing).
Variant DocumentsValue(const TAppServerResultSet& Rows, size_t Row, const char* Column);

// The invoices' cost calculation (calls 324 and 325), the penalty calculation details and the
// supplier invoices' pay schedule and annulled invoices: the providers go into the documents
// domain, the calls into the order book module.
void AddDocumentsCalcDetails(TAppServerDomain& Documents);
void RegisterDocumentsCalcDetailCalls(TAppServerCalls& Calls);
// The answer of call 324 or 325 (two data packets) for the session (nullptr: no access check).
Variant InvoiceCalcDetailAnswer(TAppServerDatabase& Db, const TAppServerSession* Session, int32_t DispID, const Variant& Names,
                                const Variant& Values);

// Payments put into a wallet by hand and their cancellation (the customer payments' save), and
// the wallet payments report; the documents domain's customer payments provider gets its save.
void AddDocumentsWalletProviders(TAppServerDomain& Documents);

// Who reaches a wallet: the operator's users (their rights decide what they do with it); an agency
// user its own agency's wallet, and the wallet of its agency network when the network shares one
// and the agency works in it under a contract in work. Anyone else is refused: from a network's
// wallet with "vkc_Wallet_ForbiddenNetwork_Error", from any other with "as_AccessDenied". The
// caller holds the database lock.
void CheckWalletAccess(TAppServerDatabase& Db, const TAppServerSession* Session, const Variant& WalletId);
// The same as a condition on a column of wallet ids (empty for the operator's users).
std::string WalletAccessCondition(const TAppServerSession* Session, const std::string& WalletColumn, std::vector<TAppServerParam>& Bound);
// The wallets that agency networks share (their Id as the column "Id"), for customer type 3.
inline constexpr char NetworkWalletIds[] =
    "SELECT WalletId AS Id FROM vko_touragencynetwork WHERE UseNetworkWallet = 1 AND WalletId IS NOT NULL";
