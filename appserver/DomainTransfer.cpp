// Transfers on the stand-in: the offers of a transfer order (the reference-book module's
// vko_Transfer_OrderLoadEx). A transfer is offered for a start date when one of its contracts
// covers the date and its zones hold both endpoints (the hotel or the port of each side); each
// such contract is one row, with the transfer's vehicles, zones (their hotels and ports), its
// contracts and the tourist types it carries nested under it.
#include <strings.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "AppServerSql.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainTransfer.h"
#include "protocol/protTransport.h"
#include "appserver/DomainValues.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Has;
using domain_values::Param;

// A result set whose columns are a dataset's fields, rows filled from queries of the same order.
TAppServerResultSet Rows(const TprotDataSet& Set, const std::vector<std::vector<Variant>>& Data) {
  TAppServerResultSet R;
  // Nested sets get no column here: WriteProviderPacket asks its callback for them by field name.
  // The values of a query row therefore line up with the plain fields alone, and a SELECT list
  // must follow their order.
  for (const TprotField& F : Set.Fields)
    if (F.Type != TprotFieldType::DataSet) R.Columns.push_back({F.Name, ""});
  for (const auto& Row : Data) {
    // A row starts as Nulls in the full width, so a query with fewer values leaves the last
    // columns Null and surplus values are dropped: three values for five columns give two Nulls at
    // the end.
    std::vector<Variant> Out(R.Columns.size(), Variant::Null());
    for (size_t I = 0; I < Out.size() && I < Row.size(); ++I) Out[I] = Row[I];
    R.Rows.push_back(std::move(Out));
  }
  return R;
}

const TprotDataSet& NestedOf(const TprotDataSet& Set, const char* Name) {
  // Looks at the direct fields of Set alone, without descending, which is why the zone hotels and
  // ports are looked up in the zone list's own set. A missing name throws, so a mistyped one shows
  // at once.
  for (const TprotField& F : Set.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("Нет вложенного набора ") + Name);
}

// The transfers whose zones hold an endpoint: a port of a zone, or a hotel of a zone.
const char* const ZoneHolds =
    "EXISTS (SELECT 1 FROM vkc_transferzonelist l WHERE l.TransferId = t.Id AND ("
    "(:%1port IS NOT NULL AND EXISTS (SELECT 1 FROM vkc_transferzoneport p WHERE p.TransferZoneId = l.TransferZoneId "
    "AND p.PortId = :%1port)) OR (:%1hotel IS NOT NULL AND EXISTS (SELECT 1 FROM vkc_transferzonehotel h "
    "WHERE h.TransferZoneId = l.TransferZoneId AND h.HotelId = :%1hotel))))";

std::string ZoneCondition(const std::string& Side) {
  std::string S = ZoneHolds;
  // Replaces each %1 by the side, so ":%1port" becomes ":depport" for "dep". The loop ends because
  // the side's text contains no %1 itself; the resulting names must match the parameters bound in
  // ReadOffers.
  for (size_t At; (At = S.find("%1")) != std::string::npos;) S.replace(At, 2, Side);
  return S;
}

Variant ReadOffers(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  // Held until the packet is written, since the callback below runs further queries for the nested
  // sets on the same database.
  std::lock_guard Guard(Db.Lock());
  const TprotProvider& P = protTransport::vko_Transfer_OrderLoadEx;
  const Variant Date = Param(Params, "DepartureDate");
  const Variant DepPort = Param(Params, "DeparturePortId"), DepHotel = Param(Params, "DepartureHotelId");
  const Variant ArrPort = Param(Params, "ArrivalPortId"), ArrHotel = Param(Params, "ArrivalHotelId");
  // An endpoint that was not given goes in as Null, which switches off its branch of the zone
  // condition through the IS NOT NULL test.
  auto Bound = [](const Variant& V) { return Has(V) ? Variant(VarToIntOrZero(V)) : Variant::Null(); };
  std::vector<std::vector<Variant>> Offers;
  // Without a date, or with a side that names neither port nor hotel, nothing is queried and the
  // answer is a packet with no rows rather than an error.
  if (Has(Date) && (Has(DepPort) || Has(DepHotel)) && (Has(ArrPort) || Has(ArrHotel))) {
    // The time of day is cut off because the contract dates are compared as whole days: 45000.75
    // becomes 45000 and still matches a contract whose last day is 45000.
    const double Day = std::floor(VarToFloatOrZero(Date));
    // c.Id comes first and tells apart the rows of one transfer, which has two rows when two
    // contracts cover the day; t.Id is second, where the callback reads it. The LEFT JOIN keeps a
    // transfer without an info row, with zeros or Nulls in its place.
    const auto Q = Db.Query(
        "SELECT c.Id, t.Id, c.Id, c.SaleTariffId, c.StopSalePeriod, c.ByRequestAfterStopSale, t.ShortName, "
        "t.Name_MultiLanguage, t.TransferClassId, t.Individual, COALESCE(i.MaxSeatQuantity, 0), "
        "COALESCE(i.AbodeTranspNecessary, 0), i.TaxSchemeId, i.MeetingConditions_multilanguage, "
        "COALESCE(i.TouristAgeMethod, 0), i.InitialAge, i.NoSeatAge FROM vkc_transfer t "
        "JOIN vko_transfercontract c ON c.TransferId = t.Id LEFT JOIN vko_transferinfo i ON i.TransferId = t.Id "
        "WHERE t.Inactive = 0 AND :day BETWEEN CAST(c.BeginDate AS INTEGER) AND CAST(c.EndDate AS INTEGER) AND " +
            ZoneCondition("dep") + " AND " + ZoneCondition("arr") + " ORDER BY t.Id, c.Id",
        {{"day", Variant(Day)},
         {"depport", Bound(DepPort)},
         {"dephotel", Bound(DepHotel)},
         {"arrport", Bound(ArrPort)},
         {"arrhotel", Bound(ArrHotel)}});
    Offers = Q.Rows;
  }
  const TAppServerResultSet Root = Rows(P.Rows, Offers);
  auto Transfer = [](const TAppServerResultSet& Master, size_t Row) { return Master.Rows[Row][1]; };
  return WriteProviderPacket(
      FieldsOf(P.Rows), "", Root, [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
        const char* Name = Field.Name.c_str();
        if (strcasecmp(Name, "vkc_TransferTransport") == 0)
          return Rows(NestedOf(P.Rows, Name),
                      Db.Query("SELECT Id, TransferId, TransportId, IsNeedConfirm, MaxSeatQuantity FROM vko_transfertransport "
                               "WHERE TransferId = :t ORDER BY Id",
                               {{"t", Transfer(Master, Row)}})
                          .Rows);
        if (strcasecmp(Name, "vkc_TransferZoneList") == 0)
          return Rows(NestedOf(P.Rows, Name), Db.Query("SELECT Id, TransferId, TransferZoneId, IsNeedConfirm FROM vkc_transferzonelist "
                                                       "WHERE TransferId = :t ORDER BY Id",
                                                       {{"t", Transfer(Master, Row)}})
                                                  .Rows);
        const TprotDataSet& Zones = NestedOf(P.Rows, "vkc_TransferZoneList");
        // At this level Master is the zone list and no longer the offers, so column 2 of its row
        // is TransferZoneId.
        if (strcasecmp(Name, "vkc_TransferZoneHotel") == 0)
          return Rows(NestedOf(Zones, Name), Db.Query("SELECT Id, TransferZoneId, HotelId FROM vkc_transferzonehotel "
                                                      "WHERE TransferZoneId = :z ORDER BY Id",
                                                      {{"z", Master.Rows[Row][2]}})
                                                 .Rows);
        if (strcasecmp(Name, "vkc_TransferZonePort") == 0)
          return Rows(NestedOf(Zones, Name), Db.Query("SELECT Id, TransferZoneId, PortId FROM vkc_transferzoneport "
                                                      "WHERE TransferZoneId = :z ORDER BY Id",
                                                      {{"z", Master.Rows[Row][2]}})
                                                 .Rows);
        if (strcasecmp(Name, "vkc_TransferTransferContract") == 0)
          return Rows(NestedOf(P.Rows, Name),
                      Db.Query("SELECT Id, TransferId, SupplierId, OrgId, NominalTariffId, InitialTariffId, DocNumber, DocDate, "
                               "BeginDate, EndDate, StopSalePeriod, ByRequestAfterStopSale FROM vko_transfercontract "
                               "WHERE TransferId = :t ORDER BY Id",
                               {{"t", Transfer(Master, Row)}})
                          .Rows);
        // Whatever name was not matched above gets the tourist types, so a new nested set in the
        // descriptor needs its own branch before this line.
        return Rows(NestedOf(P.Rows, "vkc_TransferTouristTypeAvail"),
                    Db.Query("SELECT Id, TransferId, TouristTypeId FROM vkc_touristtypeavaillist WHERE TransferId = :t ORDER BY Id",
                             {{"t", Transfer(Master, Row)}})
                        .Rows);
      });
}

}  // namespace

void StoreTransferConfirmNeeds(TAppServerDatabase& Db, const Variant& OrderId) {
  // MAX folds duplicate rule rows into one value, so one row that asks for confirmation is enough;
  // COALESCE stores 0 when no rule row matches. The order row must already be written, as its own
  // TransferId, vehicle and zones select the rules.
  Db.Execute(
      "UPDATE vko_transferorder SET "
      "TransportIsNeedConfirm = COALESCE((SELECT MAX(t.IsNeedConfirm) FROM vko_transfertransport t "
      "WHERE t.TransferId = vko_transferorder.TransferId AND t.TransportId = vko_transferorder.DesiredTransportId), 0), "
      "DepTransferZoneIsNeedConfirm = COALESCE((SELECT MAX(z.IsNeedConfirm) FROM vkc_transferzonelist z "
      "WHERE z.TransferId = vko_transferorder.TransferId AND z.TransferZoneId = vko_transferorder.DepartureTransferZoneId), 0), "
      "ArrTransferZoneIsNeedConfirm = COALESCE((SELECT MAX(z.IsNeedConfirm) FROM vkc_transferzonelist z "
      "WHERE z.TransferId = vko_transferorder.TransferId AND z.TransferZoneId = vko_transferorder.ArrivalTransferZoneId), 0) "
      "WHERE Id = :id",
      {{"id", OrderId}});
}

void ExtendTransfer(TAppServerCatalog& Catalog) {
  TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData");
  // Without the reference-book domain there is nothing to extend, and the transfer data stay out.
  if (!Reference) return;
  Reference->Schema += SqlTransfer;
  Reference->DemoData += SqlTransferDemo;
  // The two empty strings leave the provider without table and SQL; its rows come from Read
  // instead.
  TAppServerProvider Provider{protTransport::vko_Transfer_OrderLoadEx.Name, "", "", {"RowId"}, true};
  Provider.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return ReadOffers(Server.Database(), Params); };
  Reference->Providers.push_back(std::move(Provider));
  // The books' transfers get their endpoints once the books are there.
  if (TAppServerDomain* Books = Catalog.DomainToExtend("OrderBookList")) Books->DemoData += SqlTransferBooksDemo;
}
