// The tour services of an order book (vko_TourService_Load, tour-operator reference-book module):
// every service of the tour's service points (the services of the point's set and those the
// point's rules name) with how it is sold, its availability records with
// their tourist types and hotels, its group and sale rows, and the orders proposed for the
// necessary services of the book the request describes (OrderData): a service tied to hotel stays
// gets one order per stay of a hotel it serves, with that stay's tourists; another one order for
// the trip with every tourist.
#include "appserver/DomainValues.h"
#include "appserver/DomainServices.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "AppServerSql.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protTourServices.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

using domain_values::Param;
using domain_values::Has;
using domain_values::Num;
using domain_values::Int;

namespace TS = protTourServices;

// A missing value stays Null; a present one is wrapped as TDateTime so that the packet carries a
// date and not a bare number.
Variant Date(const Variant& V) { return Has(V) ? Variant(TDateTime(Num(V))) : Variant::Null(); }
// Null survives here too, so a flag that was never set stays distinct from false; a non-zero
// number becomes true.
Variant Bool(const Variant& V) { return Has(V) ? Variant(Int(V) != 0) : Variant::Null(); }

template <size_t N>
TAppServerResultSet Table(const TprotField (&Fields)[N]) {
  // Columns keep the order of Fields and Append fills them by position, so reordering a field list
  // means reordering the values of its Append calls.
  TAppServerResultSet T;
  for (const TprotField& F : Fields) T.Columns.push_back({F.Name, ""});
  return T;
}
void Append(TAppServerResultSet& T, std::vector<Variant> Values) {
  // A short list is padded with Null and a long one loses its tail, so a row has exactly as many
  // cells as the table has columns.
  Values.resize(T.Columns.size(), Variant::Null());
  for (Variant& V : Values)
    if (V.IsEmpty()) V = Variant::Null();
  T.Rows.push_back(std::move(Values));
}

// The tourist type of an age on a day: the order types (Id up to 1000) by their age ranges.
int32_t TouristTypeOf(TAppServerDatabase& Db, int32_t BirthDay, int32_t OnDay) {
  // A negative day marks a tourist without a birth date, who gets type 1, the same type that is
  // used when no age range fits.
  if (BirthDay < 0) return 1;
  int Y1 = 0, M1 = 0, D1 = 0, Y2 = 0, M2 = 0, D2 = 0;
  DecodeDate(TDateTime(BirthDay), Y1, M1, D1);
  DecodeDate(TDateTime(OnDay), Y2, M2, D2);
  // Full years: one is taken off while that year's birthday is still ahead. Born 15 June 2010, a
  // tourist is 11 on 14 June 2022 (12 - 1) and 12 the day after.
  const int32_t Age = Y2 - Y1 - ((M2 < M1 || (M2 == M1 && D2 < D1)) ? 1 : 0);
  // The lower bound is inclusive and the upper exclusive, so a range up to 12 ends with age 11.
  // Where several ranges fit, the lowest Id wins.
  const auto Types = Db.Query(
      "SELECT Id FROM vkc_touristtype WHERE Id <= 1000 AND Inactive = 0 AND (AgeFrom IS NULL OR AgeFrom <= :A) "
      "AND (AgeTo IS NULL OR AgeTo > :A) ORDER BY Id",
      {{"A", Variant(Age)}});
  return Types.Rows.empty() ? 1 : Int(Types.Rows[0][0]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The request's description of the book

TTourServiceOrderData ParseTourServiceOrderData(std::string_view Bytes) {
  // The caps keep a damaged count from driving long loops; MaxTourists also bounds the tourist
  // list of a single hotel order.
  constexpr size_t MaxTourists = 2000, MaxHotelOrders = 500;
  size_t Pos = 0;
  // Has to run before bytes are read: Pos then never passes the end, and the unsigned subtraction
  // cannot wrap.
  auto Need = [&](size_t N) {
    if (Bytes.size() - Pos < N) throw Exception(SInvalidTourServiceOrderData);
  };
  auto GetInt = [&]() {
    Need(4);
    uint32_t U = 0;
    // Little-endian, highest byte first into the shift: bytes 01 02 00 00 give 513. Building the
    // value unsigned lets FF FF FF FF come back as -1 through the cast.
    for (int K = 3; K >= 0; --K) U = U << 8 | static_cast<uint8_t>(Bytes[Pos + static_cast<size_t>(K)]);
    Pos += 4;
    return static_cast<int32_t>(U);
  };
  auto GetStamp = [&]() {
    // A stamp takes 14 bytes: seven 16-bit little-endian words for year, month, day, hour, minute,
    // second and millisecond.
    int W[7];
    for (int& V : W) {
      Need(2);
      V = static_cast<uint8_t>(Bytes[Pos]) | static_cast<uint8_t>(Bytes[Pos + 1]) << 8;
      Pos += 2;
    }
    TDateTime D;
    if (!TryEncodeDate(W[0], W[1], W[2], D) || W[3] > 23 || W[4] > 59 || W[5] > 59 || W[6] > 999)
      throw Exception(SInvalidTourServiceOrderData);
    // The time becomes a fraction of the day, so 18:00 adds 64800000 / 86400000 = 0.75.
    return double(D) + (W[3] * 3600000.0 + W[4] * 60000.0 + W[5] * 1000.0 + W[6]) / 86400000.0;
  };
  TTourServiceOrderData R;
  // Has to come before the first GetInt, which would refuse empty input as too short.
  if (Bytes.empty()) return R;
  R.BeginDay = GetInt();
  R.EndDay = GetInt();
  const int32_t Count = GetInt();
  // The sign is tested first because a negative count cast to size_t would turn into a huge
  // number.
  if (Count < 0 || static_cast<size_t>(Count) > MaxTourists) throw Exception(SInvalidTourServiceOrderData);
  for (int32_t I = 0; I < Count; ++I) {
    const int32_t Id = GetInt(), Birth = GetInt();
    R.Tourists.push_back({Id, Birth});
  }
  // The hotel orders have no count of their own, so they run to the last byte; a tail too short
  // for a whole order makes Need throw.
  while (Pos < Bytes.size()) {
    if (R.HotelOrders.size() >= MaxHotelOrders) throw Exception(SInvalidTourServiceOrderData);
    TTourServiceOrderData::THotelOrder H;
    H.OrderNumber = GetInt();
    H.HotelId = GetInt();
    H.BeginDate = GetStamp();
    H.EndDate = GetStamp();
    H.OrderAmount = GetInt();
    const int32_t N = GetInt();
    if (N < 0 || static_cast<size_t>(N) > MaxTourists) throw Exception(SInvalidTourServiceOrderData);
    for (int32_t I = 0; I < N; ++I) H.TouristIds.push_back(GetInt());
    R.HotelOrders.push_back(std::move(H));
  }
  return R;
}

namespace {

Variant ReadTourServices(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  auto& Db = Server.Database();
  TAppServerResultSet Root = Table(TS::ServiceFields);
  // Every row of the packet has an id of its own: nested tables hang under their master row's id.
  std::map<int32_t, std::map<std::string, TAppServerResultSet>> Nested;
  // Captures the tables by reference: called early it writes an empty packet with the full
  // structure, called at the end it writes what was collected.
  auto Write = [&] {
    return WriteProviderPacket(
        FieldsOf(TS::vko_TourService_Load.Rows), TS::vko_TourService_Load.Table, Root,
        [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) -> TAppServerResultSet {
          // Column 0 of a master row is the key into Nested, then the field name picks the table.
          // A row without an entry gets an empty table that still has its columns.
          if (Row < Master.Rows.size() && !Master.Rows[Row].empty())
            if (auto M = Nested.find(Int(Master.Rows[Row][0])); M != Nested.end())
              if (auto It = M->second.find(Field.Name); It != M->second.end()) return It->second;
          TAppServerResultSet Empty;
          for (const auto& F : Field.Nested) Empty.Columns.push_back({F.Name, ""});
          return Empty;
        });
  };
  const Variant TourParam = Param(Params, TS::Field::TourId);
  if (!Has(TourParam)) return Write();
  std::string Bytes;
  const Variant Data = Param(Params, TS::Field::OrderData);
  if (VarIsArray(Data))
    Bytes = std::string(VarByteArrayBytes(Data));
  else if (Has(Data))
    Bytes = Data.RawAnsi();
  // Parsed before the lock is taken, so a malformed description is refused without touching the
  // database.
  const TTourServiceOrderData Book = ParseTourServiceOrderData(Bytes);

  // Held to the end of the function, which covers the queries made inside Limits and
  // TouristTypeOf; neither takes the lock itself.
  std::lock_guard Guard(Db.Lock());
  // The code below reads these columns by position, S[0] to S[20], so a new column belongs at the
  // end. A service of the set without a rule still yields a row through the LEFT JOIN: its rule
  // columns are Null, and the COALESCE defaults make it available, not necessary and not tied to
  // stays.
  const auto Services = Db.Query(
      "SELECT p.Id AS TourPointId, s.ServiceSetId, s.Id AS ServiceId, r.Id AS RuleId, r.ServiceSetGroupId, "
      "r.VoucherNumberPrefix, s.Inactive, COALESCE(r.DefaultAvailable, 1), COALESCE(r.IncludeToVoucher, "
      "s.IncludeToVoucher), COALESCE(r.IsAbodeLinked, 0), COALESCE(r.IsAnyAbodeNecessary, 0), "
      "COALESCE(r.IsNeedConfirm, 0), r.OrderStep, r.MinOrderPeriod, r.MaxOrderPeriod, r.MinOrderAmount, "
      "COALESCE(r.IsNecessary, 0), COALESCE(r.FirstLast, 0), r.MaxGroup, s.ServiceMethod, s.IsIndividual "
      "FROM vkc_tourpoint p JOIN vkc_service s ON s.ServiceSetId = p.ServiceSetId "
      "OR s.Id IN (SELECT ServiceId FROM vkc_tourservicerule WHERE TourPointId = p.Id) "
      "LEFT JOIN vkc_tourservicerule r ON r.TourPointId = p.Id AND r.ServiceId = s.Id "
      "WHERE p.TourId = :T AND p.ServiceTypeId = 100 AND p.Inactive = 0 ORDER BY p.Id, s.ServiceSetId, s.Id",
      {{"T", Variant(Int(TourParam))}});
  int32_t Ids = 0;
  // One limit record may name a tourist type, a hotel or both, and each present value goes to its
  // own list. A Null owner, as for a service without a rule, leaves both lists empty.
  auto Limits = [&](char Kind, const Variant& Owner, TAppServerResultSet& Types, TAppServerResultSet& Hotels) {
    if (!Has(Owner)) return;
    for (const auto& L : Db.Query("SELECT TouristTypeId, HotelId FROM vkc_tourservicelimit WHERE OwnerKind = :K "
                                  "AND OwnerId = :O ORDER BY Id",
                                  {{"K", Variant(std::string(1, Kind))}, {"O", Owner}})
                             .Rows) {
      if (Has(L[0])) Append(Types, {Variant(++Ids), L[0]});
      if (Has(L[1])) Append(Hotels, {Variant(++Ids), L[1]});
    }
  };
  for (const auto& S : Services.Rows) {
    const Variant RuleId = S[3];
    const int32_t RowId = ++Ids;
    // The values follow the order of the packet's fields, not of the query: set, group, service,
    // then point. S[19] and S[20] stay out and serve just the proposals below.
    Append(Root, {Variant(RowId), S[1], S[4], S[2], S[0], S[5], Bool(S[6]), Bool(S[7]), Bool(S[8]), Bool(S[9]),
                  Bool(S[10]), Bool(S[11]), S[12], S[13], S[14], S[15], Bool(S[16]), S[17], S[18]});
    auto Avail = Table(TS::AvailFields);
    auto Types = Table(TS::TouristTypeFields), Hotels = Table(TS::HotelFields);
    Limits('R', RuleId, Types, Hotels);
    if (Has(RuleId)) {
      const auto Records = Db.Query(
          "SELECT Id, DateGridId, Voided, EventId, OrderFixedDate, BeginDate, EndDate, SeasonId, Type, Mask, "
          "IsAnyAbodeNecessary, IsNeedConfirm, OrderStep, MinOrderPeriod, MaxOrderPeriod, MinOrderAmount, IsNecessary, "
          "FirstLast, MaxGroup FROM vkc_tourserviceavail WHERE RuleId = :R ORDER BY Id",
          {{"R", RuleId}});
      for (const auto& A : Records.Rows) {
        // Nested tables are keyed by this new id and not by the record's own A[0], which could
        // equal the id of another row in the packet.
        const int32_t AvailId = ++Ids;
        Append(Avail, {Variant(AvailId), A[1], Bool(A[2]), A[3], Bool(A[4]), Date(A[5]), Date(A[6]), A[7], A[8], A[9],
                       Bool(A[10]), Bool(A[11]), A[12], A[13], A[14], A[15], Bool(A[16]), A[17], A[18]});
        auto RecordTypes = Table(TS::TouristTypeFields), RecordHotels = Table(TS::HotelFields);
        Limits('A', A[0], RecordTypes, RecordHotels);
        Nested[AvailId][TS::Field::vkc_TouristTypeAvailList] = std::move(RecordTypes);
        Nested[AvailId][TS::Field::vkc_HotelAvailList] = std::move(RecordHotels);
      }
    }
    // Read before the proposals because they take their contract from the first of these rows.
    const auto Sales = Db.Query(
        "SELECT TourPointId, ServiceSetId, ServiceId, ContractId, ContractBeginDate, ContractEndDate, "
        "SaleBeginDate, SaleEndDate, ServiceStopSalePeriod, ByRequestAfterStopSale, InitialTariffId, NominalTariffId, "
        "SaleTariffId, ContractDocNumber, ContractDocDate, SupplierId, OrgId FROM vkc_servicesale "
        "WHERE TourPointId = :P AND ServiceSetId = :S AND ServiceId = :V ORDER BY Id",
        {{"P", S[0]}, {"S", S[1]}, {"V", S[2]}});
    // Orders proposed for a necessary service.
    auto Prelim = Table(TS::PreliminaryFields);
    // An empty description leaves BeginDay at 0, so nothing is proposed without a trip.
    if (Int(S[16]) != 0 && Int(S[6]) == 0 && Book.BeginDay > 0) {
      // With service methods 2 and 3 the amount is a number of days; with other methods it is 1.
      const bool Individual = Int(S[20]) != 0, ByDays = Int(S[19]) == 2 || Int(S[19]) == 3;
      const Variant Contract = Sales.Rows.empty() ? Variant::Null() : Sales.Rows[0][3];
      std::vector<int32_t> HotelIds;
      for (const auto& H : Hotels.Rows) HotelIds.push_back(Int(H[1]));
      auto Propose = [&](const Variant& OrderNumber, double Begin, double End, int32_t Amount,
                         const std::vector<int32_t>& Tourists) {
        // Without tourists there is no order, neither for a stay nor for the trip.
        if (Tourists.empty()) return;
        const int32_t PrelimId = ++Ids;
        Append(Prelim, {Variant(PrelimId), S[0], S[1], S[2], OrderNumber, Variant(TDateTime(Begin)),
                        Variant(TDateTime(End)), Variant(Amount), S[18], S[14], Contract, Bool(S[11]), S[5]});
        auto T = Table(TS::PreliminaryTouristFields);
        for (int32_t Id : Tourists) {
          int32_t Birth = -1;
          for (const auto& X : Book.Tourists)
            if (X.Id == Id) Birth = X.BirthDay;
          // Age is taken on the order's first day, and just for individual services. A tourist id
          // missing from the book keeps Birth at -1 and so gets type 1.
          const int32_t Type = Individual ? TouristTypeOf(Db, Birth, static_cast<int32_t>(Begin)) : 1;
          Append(T, {Variant(++Ids), Variant(Id), Variant(Type)});
        }
        Nested[PrelimId][TS::Field::vko_SOTPreliminary] = std::move(T);
      };
      if (Int(S[9]) != 0) {
        for (const auto& H : Book.HotelOrders) {
          // An empty hotel list means no restriction. With hotels 7 and 9 listed, a stay in hotel
          // 8 is passed over.
          if (!HotelIds.empty() && std::find(HotelIds.begin(), HotelIds.end(), H.HotelId) == HotelIds.end()) continue;
          // Dropping the time of day makes the difference whole nights: from the 10th at 14:00 to
          // the 17th at 12:00 gives 7, where the raw stamps would give 6.9 and be cut to 6. A stay
          // within one day still counts as 1.
          const double Begin = std::floor(H.BeginDate), End = std::floor(H.EndDate);
          Propose(Variant(H.OrderNumber), Begin, End, ByDays ? std::max<int32_t>(1, int32_t(End - Begin)) : 1,
                  H.TouristIds);
        }
      } else {
        std::vector<int32_t> All;
        for (const auto& T : Book.Tourists) All.push_back(T.Id);
        // The trip counts both its first and last day, unlike a stay: days 100 to 107 make 8.
        const int32_t Days = Book.EndDay - Book.BeginDay + 1;
        Propose(Variant::Null(), Book.BeginDay, Book.EndDay, ByDays ? std::max(1, Days) : 1, All);
      }
    }
    auto Groups = Table(TS::GroupFields);
    // The group row keeps its database Id, which is the value the service row carries in its group
    // column.
    if (Has(S[4]))
      for (const auto& G : Db.Query("SELECT Id, ShortName, Name_MultiLanguage, ExternalOwned FROM vkc_servicesetgroup "
                                    "WHERE Id = :G",
                                    {{"G", S[4]}})
                               .Rows)
        Append(Groups, {G[0], G[1], MLTextFromReadable(VarToTextDef(G[2], "")), Bool(G[3])});
    auto SaleRows = Table(TS::SaleFields);
    for (const auto& X : Sales.Rows)
      Append(SaleRows, {Variant(++Ids), X[0], X[1], X[2], X[3], Date(X[4]), Date(X[5]), Date(X[6]), Date(X[7]), X[8],
                        Bool(X[9]), X[10], X[11], X[12], X[13], Date(X[14]), X[15], X[16]});
    // The tables are moved in last because Hotels is still read by the proposals above.
    auto& Tables = Nested[RowId];
    Tables[TS::Field::vkc_SSServiceAvail] = std::move(Avail);
    Tables[TS::Field::vkc_TouristTypeAvailList] = std::move(Types);
    Tables[TS::Field::vkc_HotelAvailList] = std::move(Hotels);
    Tables[TS::Field::vko_SOPreliminary] = std::move(Prelim);
    Tables[TS::Field::vkc_ServiceSetGroup] = std::move(Groups);
    Tables[TS::Field::vko_ServiceSale] = std::move(SaleRows);
  }
  return Write();
}

std::vector<int32_t> BookNumbersOf(const Variant& V) {
  std::vector<int32_t> R;
  if (VarIsArray(V)) {
    // The loop uses the array's own bounds, so it need not start at zero, and an empty array gives
    // no numbers.
    for (int32_t I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I) R.push_back(Int(VarArrayGet(V, {I})));
  } else if (Has(V)) {
    R.push_back(Int(V));
  }
  return R;
}

}  // namespace

Variant SynchronizeRemotingAbodeOrdersProtocol(TAppServerDatabase& Db, const Variant& BookNumbers, const Variant& OrderNumber) {
  TAppServerResultSet Rows = Table(TS::SyncProtocolFields);
  std::lock_guard Guard(Db.Lock());
  int32_t Id = 0;
  const bool OneOrder = Has(OrderNumber);
  // A protocol row names its order as book/order, so order 2 of book 120 becomes "120/2"; an empty
  // error text is written as Null.
  auto Row = [&](int32_t Book, const Variant& Order, int32_t Operation, int32_t Result, const std::string& Error,
                 const Variant& Interaction) {
    Append(Rows, {Variant(++Id), Variant(std::to_string(Book) + "/" + VarToStr(Order)), Variant(Operation), Variant(Result),
                  Error.empty() ? Variant::Null() : Variant(Error), Interaction});
  };
  for (int32_t Number : BookNumbersOf(BookNumbers)) {
    // A Null O switches the order filter off in both queries below, which is how one call covers a
    // whole book.
    const std::vector<TAppServerParam> Named = {{"B", Variant(Number)}, {"O", OneOrder ? Variant(Int(OrderNumber)) : Variant::Null()}};
    // Hotel orders booked through a remote hotel system: what the remote booking lacks is done there
    // now, by the state of the order (not booked yet, changed since it was sent, annulled).
    const auto Hotel = Db.Query(
        "SELECT o.Id, o.OrderNumber, o.SupplierOrderNumber, COALESCE(o.SentToSupplierChanged, 0), "
        "COALESCE(o.HotelQuotaShortName, 'Взаимодействие ' || o.RemotingInteractId), "
        "NOT EXISTS (SELECT 1 FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0) "
        "FROM vko_abodeorder o JOIN vko_orderbook b ON b.Id = o.OrderBookId "
        "WHERE b.DocNumber = :B AND (:O IS NULL OR o.OrderNumber = :O) AND o.RemotingGuid IS NOT NULL "
        "AND COALESCE(o.ActiveRemoting, 0) = 1 ORDER BY o.OrderNumber",
        Named);
    for (const auto& H : Hotel.Rows) {
      const Variant OrderId = H[0];
      // An order counts as annulled when it has no room left that is not avoided, which includes
      // an order without rooms. A supplier number marks it as booked.
      const bool Booked = Has(H[2]) && !VarToStr(H[2]).empty(), Changed = Int(H[3]) != 0, Annulled = Int(H[5]) != 0;
      // Annulment is tested before change, so an order that was changed and then annulled is
      // cancelled and not sent again.
      if (Annulled && Booked) {
        // Clearing ActiveRemoting takes the order out of the query above, so a repeated call does
        // not cancel it twice. The supplier's number stays.
        Db.Execute("UPDATE vko_abodeorder SET ActiveRemoting = 0, SentToSupplierChanged = 0 WHERE Id = :Id", {{"Id", OrderId}});
        Row(Number, H[1], 30, 31, {}, H[4]);
      } else if (Annulled) {
        Row(Number, H[1], 10, 15, "Заказ аннулирован: бронировать нечего", H[4]);
      } else if (!Booked) {
        // The number comes from the order's Id, 45 giving RH-45, and makes the order count as
        // booked on the next call. The changed mark is cleared because the booking already
        // reflects the present state.
        Db.Execute(
            "UPDATE vko_abodeorder SET SupplierOrderNumber = 'RH-' || Id, SentToSupplier = 1, SentToSupplierChanged = 0 "
            "WHERE Id = :Id",
            {{"Id", OrderId}});
        Row(Number, H[1], 10, 11, {}, H[4]);
      } else if (Changed) {
        // With the mark cleared, a second call finds nothing to send and reports operation 0.
        Db.Execute("UPDATE vko_abodeorder SET SentToSupplier = 1, SentToSupplierChanged = 0 WHERE Id = :Id", {{"Id", OrderId}});
        Row(Number, H[1], 20, 21, {}, H[4]);
      } else {
        Row(Number, H[1], 0, 11, {}, H[4]);
      }
    }
    // Custom orders booked in a remote supplier system: nothing of theirs is kept here to change.
    const auto Custom = Db.Query(
        "SELECT o.OrderNumber, 'Взаимодействие ' || o.RemotingInteractId FROM vko_customorder o "
        "JOIN vko_orderbook b ON b.Id = o.OrderBookId WHERE b.DocNumber = :B AND (:O IS NULL OR o.OrderNumber = :O) "
        "AND o.RemotingInteractId IS NOT NULL ORDER BY o.OrderNumber",
        Named);
    for (const auto& C : Custom.Rows) Row(Number, C[0], 0, 11, {}, C[1]);
  }
  return WriteProviderPacket(FieldsOf(TS::SyncProtocol), "", Rows);
}

void ExtendTourServices(TAppServerCatalog& Catalog) {
  TAppServerDomain* Reference = Catalog.DomainToExtend(TS::Module);
  // Extends a module already in the catalogue, so that module has to be added first; without it
  // the order-book call below is not registered either.
  if (!Reference) return;
  Reference->Schema += SqlServices;
  Reference->DemoData += SqlServicesDemo;
  TAppServerProvider Load{TS::vko_TourService_Load.Name, "", "", {"Id"}, true};
  Load.Read = ReadTourServices;
  Reference->Providers.push_back(std::move(Load));
  if (TAppServerDomain* Book = Catalog.DomainToExtend(TS::OrderBookModule)) {
    // The assignment below replaces the module's registration, so the earlier one is kept by value
    // and run first; without it the module would lose its own calls.
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(TS::SynchronizeRemotingAbodeOrders, [](TAppServerCall& C) {
        auto& Db = C.Server.Database();
        // Args[0] is the link; the caller must be allowed to change every book it names.
        for (int32_t Number : BookNumbersOf(C.Args[1])) {
          Variant BookId;
          {
            // The lock covers just this lookup and is released before the access check and the
            // synchronisation, which takes the lock itself.
            std::lock_guard Guard(Db.Lock());
            const auto B = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :N", {{"N", Variant(Number)}});
            if (!B.Rows.empty()) BookId = B.Rows[0][0];
          }
          if (C.Session && Has(BookId)) CheckOrderBookAccess(Db, *C.Session, BookId, false);
        }
        // Runs after the loop has gone through the named books, so a refusal raised there comes
        // before an order is changed. The protocol goes back through Args[3], not as the call's
        // result.
        C.Args[3] = SynchronizeRemotingAbodeOrdersProtocol(Db, C.Args[1], C.Args[2]);
        return Variant();
      });
    };
  }
}

void AssignServiceVoucherNumber(TAppServerDatabase& Db, const Variant& OrderId) {
  // Maximum and assignment are one statement. Numbers run per prefix across books: a prefix with
  // 1, 2 and 5 in use gives 6, a new prefix gives 1. The VoucherNumber IS NULL test keeps a number
  // already assigned when the order is saved again.
  Db.Execute(
      "UPDATE vko_serviceorder SET VoucherNumber = (SELECT COALESCE(MAX(o.VoucherNumber), 0) + 1 FROM vko_serviceorder o "
      "WHERE o.VoucherNumberPrefix = vko_serviceorder.VoucherNumberPrefix) WHERE Id = :id AND VoucherNumberPrefix IS NOT NULL "
      "AND VoucherNumber IS NULL",
      {{"id", OrderId}});
}
