/*
 * Collects what the hotels' systems refuse for the orders a save annulled or changed, by looking
 * each order up in the table of refusals. Annulled orders are asked first with kind 0, then the
 * changed ones with kind 1, and every refusal found becomes one row of the answer. It only reads,
 * and takes no lock or transaction itself.
 */
#include "appserver/RemoteOrderExchange.h"

#include <string>

#include "runtime/Variant.h"

namespace {

// The refusal of one order's operation, if its system refuses it.
bool Refusal(TAppServerDatabase& Db, int64_t OrderId, int32_t Kind, Variant& Row) {
  // An order with a Null or zero ActiveRemoting, or without a refusal of this kind, yields no row;
  // of several refusals the one with the lowest Id counts.
  const auto R = Db.Query(
      "SELECT b.DocNumber, o.OrderNumber, o.SupplierOrderNumber, o.RemotingGuid, x.ErrorText FROM vko_abodeorder o "
      "JOIN vko_orderbook b ON b.Id = o.OrderBookId "
      "JOIN vko_remotesystemrefusal x ON x.RemotingGuid = o.RemotingGuid AND x.OperationKind = :kind "
      "WHERE o.Id = :id AND COALESCE(o.ActiveRemoting, 0) <> 0 ORDER BY x.Id LIMIT 1",
      {{"id", Variant(static_cast<long long>(OrderId))}, {"kind", Variant(Kind)}});
  if (R.Rows.empty()) return false;
  const auto& F = R.Rows[0];
  std::string Number = VarToStr(F[0]);
  Number += "/";
  Number += VarToStr(F[1]);
  Row = VarArrayOf({Variant(Kind), Variant(Number), Variant(VarToStr(F[2])), Variant(VarToStr(F[3])), Variant::Null(),
                    Variant(VarToStr(F[4]))});
  return true;
}

}  // namespace

Variant SendRemoteOrderChanges(TAppServerDatabase& Db, const std::vector<int64_t>& Annulled,
                               const std::set<int64_t>& Changed) {
  std::vector<Variant> Rows;
  Variant Row;
  for (int64_t Id : Annulled)
    if (Refusal(Db, Id, 0, Row)) Rows.push_back(Row);
  // An order in both lists is asked only as annulled: with 7 and 9 changed and 7 annulled, the
  // second loop asks for 9 alone.
  const std::set<int64_t> Gone(Annulled.begin(), Annulled.end());
  for (int64_t Id : Changed)
    if (!Gone.count(Id) && Refusal(Db, Id, 1, Row)) Rows.push_back(Row);
  if (Rows.empty()) return Variant();
  return VarArrayOf(Rows);
}
