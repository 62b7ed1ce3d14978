// What the order book model reads beside the book: the full document items (schema and demo data in
// sql/orderbookmodel*.sql), the juridical person of the editor's bank accounts, demo books of the
// customer kinds the first books lack, and the print requisites of juridical persons
// (vkc_PrintRequisites_Load of the tourism reference-book module).
#include <string>
#include <vector>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "AppServerSql.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

[[noreturn]] void BadIds() { throw Exception("Неверный список реквизитов"); }

// The requisites asked for: PrintRequisitesId, and the ids already loaded (a byte array of 32-bit
// integers, or a variant array), so that one reading brings them all.
std::vector<int64_t> RequestedIds(const std::vector<TAppServerParam>& Params) {
  std::vector<int64_t> Ids;
  for (const auto& P : Params) {
    if (P.Value.IsNull() || P.Value.IsEmpty()) continue;
    if (AnsiSameText(P.Name, protVkcReference::Field::PrintRequisitesId)) {
      Ids.push_back(P.Value.AsInt64());
    } else if (AnsiSameText(P.Name, protVkcReference::Field::PrintRequisitesIds)) {
      if (VarIsByteArray(P.Value)) {
        if (VarByteArrayBytes(P.Value).size() % 4 != 0) BadIds();
        std::vector<int32_t> Ints;
        VarByteArrayToIntegerArray(P.Value, Ints);
        Ids.insert(Ids.end(), Ints.begin(), Ints.end());
      } else if (VarIsArray(P.Value)) {
        std::vector<Variant> Values;
        VarToVariantArray(P.Value, Values);
        for (const Variant& V : Values)
          if (!V.IsNull() && !V.IsEmpty()) Ids.push_back(V.AsInt64());
      } else {
        BadIds();
      }
    }
  }
  return Ids;
}

Variant ReadPrintRequisites(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const std::vector<int64_t> Ids = RequestedIds(Params);
  // A reading names a handful of requisites; more than this is no request of the client's.
  constexpr size_t MaxIds = 1000;
  if (Ids.size() > MaxIds) BadIds();
  std::string In;
  std::vector<TAppServerParam> Bound;
  for (int64_t Id : Ids) {
    In += (In.empty() ? ":r" : ", :r") + std::to_string(Bound.size());
    Bound.push_back({"r" + std::to_string(Bound.size()), Variant(static_cast<long long>(Id))});
  }
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  auto Rows = Db.Query("SELECT Id, JuridicalPersonId, DirectorId, DirectorPositionId, DirectorSignature, ChiefAccountantId, "
                       "ChiefAccountantPositionId, ChiefAccountantSignature, InvoicePrintFormId, Stamp, "
                       "PrintInvoiceAddComment, InvoiceAddComment_multilanguage FROM vkc_printrequisites WHERE " +
                           (In.empty() ? std::string("0") : "Id IN (" + In + ")") + " ORDER BY Id",
                       Bound);
  return MakeDataPacket(Rows, *Server.Catalog().FindProvider(protVkcReference::vkc_PrintRequisites_Load.Name));
}

}  // namespace

void AddOrderBookModelDomain(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = "OrderBookModel";
  d.Schema = SqlOrderbookmodel;
  d.DemoData = SqlOrderbookmodelDemo;
  Catalog.AddDomain(std::move(d));
  if (TAppServerDomain* Reference = Catalog.DomainToExtend(protVkcReference::Module)) {
    TAppServerProvider Requisites = DeclaredProvider(protVkcReference::vkc_PrintRequisites_Load, "");
    Requisites.Read = ReadPrintRequisites;
    Reference->Providers.push_back(std::move(Requisites));
  }
  // The editor's bank accounts name their juridical person (the invoice boxes offer the accounts of
  // the invoice's juridical person and currency): the accounts of the book's organisation, and those
  // of the buyer's juridical person under the book's contract (an invoice names the buyer's account
  // too), each named by its bank.
  if (TAppServerDomain* OrderBook = Catalog.DomainToExtend("OrderBook"))
    for (TAppServerProvider& P : OrderBook->Providers)
      if (AnsiSameText(P.Name, "vko_OrderBook_BankAccount_Load"))
        P.SelectSQL = "SELECT a.Id, a.OrgId, a.Name, a.AccountNumber, a.Bik, a.CurrencyId, a.JuridicalPersonId "
                      "FROM vko_demobankaccount a JOIN vko_orderbook b ON b.OrgId = a.OrgId WHERE b.Id = :OrderBookId "
                      "UNION ALL "
                      "SELECT a.Id, NULL, k.Name, a.AccountNumber, k.BIC, a.CurrencyId, a.JuridicalPersonId "
                      "FROM vkc_bankaccount a JOIN vkc_bank k ON k.Id = a.BankId "
                      "JOIN vko_touragencycontract c ON c.JuridicalPersonId = a.JuridicalPersonId "
                      "JOIN vko_orderbook b ON b.TouragencyContractId = c.Id "
                      "WHERE b.Id = :OrderBookId AND a.Id NOT IN (SELECT Id FROM vko_demobankaccount) "
                      "ORDER BY 1";
}
