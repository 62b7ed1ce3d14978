// Whether the objects booked in an order book stay on sale to another customer: the order book
// editor asks it before a book with orders changes its customer. A customer is known here by the
// operator's organisation that sells to it; the sale tariffs of each object by organisation are in
// vko_demosaleavail.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainSaleCheck.h"
#include "appserver/DomainValues.h"
#include "AppServerSql.h"
#include "protocol/protTransport.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Has;
using domain_values::Int;
using domain_values::Param;

// Answers, for lists of booked objects and one organisation, which sale tariff each object has and
// whether it is available. ExtendSaleCheck adds the tariff table to the order book domain and
// registers a provider whose Read calls ReadCheckOrg. That unpacks the four lists, asks SaleOf
// about each distinct object under the database lock and packs one row per object.
// HotelQuotaSaleTariffId applies the same decision to a single hotel quota and takes no lock
// itself.
const char* const SListRefused = "Неверный список объектов для проверки покупателя";
// Limit for each list; PairsOf passes twice as much because a pair takes two integers.
constexpr size_t MaxObjects = 10000;

// The price-list sale tariff of an object nobody restricts, by the object's kind.
int32_t DefaultTariff(int32_t Kind) {
  // Service sets, kind 5, have no case of their own and get 24 by default.
  switch (Kind) {
  case 2: return 21;
  case 4: return 22;
  case 3: return 23;
  default: return 24;
  }
}

// Three outcomes: a tariff with OrgAvail 1, no tariff with OrgAvail 1, and both null when the sale
// is stopped for the organisation.
struct TSale {
  Variant SaleTariffId, OrgAvail;
};

// The organisation's own row decides first, then whether others are listed. If hotel quota 7 has a
// row only for organisation 5, organisation 6 gets no tariff; quota 8 without rows gives both 21.
TSale SaleOf(TAppServerDatabase& Db, int32_t Kind, int32_t Id, const Variant& Org) {
  if (!Has(Org)) return {Variant::Null(), Variant(1)};
  // If an organisation has several rows for the object, the one with the lowest Id counts.
  const auto Own = Db.Query("SELECT SaleTariffId, Stopped FROM vko_demosaleavail WHERE ObjectKind = :k AND ObjectId = :id "
                            "AND OrgId = :org ORDER BY Id LIMIT 1",
                            {{"k", Variant(Kind)}, {"id", Variant(Id)}, {"org", Org}});
  if (!Own.Rows.empty()) {
    const bool Stopped = Int(Own.Rows[0][1]) != 0;
    return {Stopped ? Variant::Null() : Own.Rows[0][0], Stopped ? Variant::Null() : Variant(1)};
  }
  // Reached only when the organisation has no row. Any row of another one, even a stopped one,
  // restricts the object to those listed.
  const auto Listed = Db.Query("SELECT COUNT(*) FROM vko_demosaleavail WHERE ObjectKind = :k AND ObjectId = :id",
                               {{"k", Variant(Kind)}, {"id", Variant(Id)}});
  if (Listed.Rows[0][0].AsInt64() > 0) return {Variant::Null(), Variant(1)};
  return {Variant(DefaultTariff(Kind)), Variant(1)};
}

// Ids, 4 bytes each; the same id twice is checked once.
std::vector<int32_t> IdsOf(const Variant& V) {
  std::vector<int32_t> Ids = domain_values::PackedIds(V, SListRefused, MaxObjects);
  // unique drops only equal neighbours, hence the sort: 7, 3, 7 becomes 3, 7.
  std::sort(Ids.begin(), Ids.end());
  Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
  return Ids;
}

// (id, day) pairs, 8 bytes each.
std::vector<std::pair<int32_t, int32_t>> PairsOf(const Variant& V) {
  const std::vector<int32_t> Ints = domain_values::PackedIds(V, SListRefused, 2 * MaxObjects);
  // An odd count means an id without its day.
  if (Ints.size() % 2 != 0) throw Exception(SListRefused);
  std::vector<std::pair<int32_t, int32_t>> Pairs;
  // Pairs keep the order sent, and the same id on another day stays a separate entry.
  for (size_t I = 0; I < Ints.size(); I += 2)
    if (std::find(Pairs.begin(), Pairs.end(), std::pair{Ints[I], Ints[I + 1]}) == Pairs.end()) Pairs.emplace_back(Ints[I], Ints[I + 1]);
  return Pairs;
}

Variant ReadCheckOrg(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  // A customer of no organisation is sold nothing.
  const Variant Org = Param(Params, "CheckingOrgId");
  // Unpacked before the lock is taken, so a refused list throws without holding up the database.
  const std::vector<int32_t> Hotels = IdsOf(Param(Params, "HotelQuotaIds")), Quotas = IdsOf(Param(Params, "TranspQuotaIds"));
  const auto Transfers = PairsOf(Param(Params, "TransferIds")), Sets = PairsOf(Param(Params, "ServiceSetIds"));
  const TprotDataSet& Set = protTransport::vko_OrderBook_CheckOrg.Rows;
  TAppServerResultSet Rows;
  for (const TprotField& F : Set.Fields) Rows.Columns.push_back({F.Name, ""});
  // Fills columns by name; those that do not concern the object's kind stay null.
  auto Add = [&](const char* IdField, int32_t Id, const char* DateField, const Variant& Date, const TSale& Sale) {
    std::vector<Variant> Row(Rows.Columns.size(), Variant::Null());
    for (size_t I = 0; I < Rows.Columns.size(); ++I) {
      const std::string& Name = Rows.Columns[I].Name;
      // Numbered from 1 across all four kinds, as Id is the provider's key.
      if (Name == "Id") Row[I] = Variant(static_cast<int32_t>(Rows.Rows.size() + 1));
      else if (Name == IdField) Row[I] = Variant(Id);
      else if (DateField && Name == DateField) Row[I] = Date;
      else if (Name == "SaleTariffId") Row[I] = Sale.SaleTariffId;
      else if (Name == "OrgAvail") Row[I] = Sale.OrgAvail;
    }
    Rows.Rows.push_back(std::move(Row));
  };
  std::lock_guard Guard(Db.Lock());
  for (int32_t Id : Hotels) Add("HotelQuotaId", Id, nullptr, Variant(), SaleOf(Db, 2, Id, Org));
  for (int32_t Id : Quotas) Add("TranspQuotaId", Id, nullptr, Variant(), SaleOf(Db, 4, Id, Org));
  // Days count from 1 January 1900 (day 0).
  for (const auto& [Id, Day] : Transfers)
    Add("TransferId", Id, "DepartureDateTime", Variant(TDateTime(Day + 2.0)), SaleOf(Db, 3, Id, Org));
  // TDateTime counts from 30 December 1899, so day 0 becomes 2.0, which is 1 January 1900.
  for (const auto& [Id, Day] : Sets) Add("ServiceSetId", Id, "BeginDate", Variant(TDateTime(Day + 2.0)), SaleOf(Db, 5, Id, Org));
  return WriteProviderPacket(FieldsOf(Set), "", Rows);
}

}  // namespace

// Null covers no organisation, a stopped sale and an object listed only for others.
Variant HotelQuotaSaleTariffId(TAppServerDatabase& Db, int32_t HotelQuotaId, const Variant& OrgId) {
  return SaleOf(Db, 2, HotelQuotaId, OrgId).SaleTariffId;
}

// Both domains must already be in the catalog; one that is not found is skipped.
void ExtendSaleCheck(TAppServerCatalog& Catalog) {
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    Book->Schema += SqlSaleavail;
    Book->DemoData += SqlSaleavailDemo;
  }
  TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData");
  if (!Reference) return;
  TAppServerProvider Provider{protTransport::vko_OrderBook_CheckOrg.Name, "", "", {"Id"}, true};
  Provider.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return ReadCheckOrg(Server.Database(), Params); };
  Reference->Providers.push_back(std::move(Provider));
}
