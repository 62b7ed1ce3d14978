// The reference-book modules of the tourism layer ("vkcReferenceBookRemoteData": tour points and
// their services, person search, users; "vkoReferenceBookRemoteData": whether a contract or a
// sale exists for a reference record) and what the tour-operator module ("vkoCommonRemoteData",
// the order book's module) serves the tourism layer: its two lookups and the customer
// environment documents (call 310).
#include "AppServerSql.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerTreePackets.h"
#include "appserver/DomainTourism.h"
#include "appserver/OrderBookAccess.h"
#include "protocol/protTourism.h"
#include "protocol/protVkcReference.h"
#include "protocol/protVkoReference.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

using TTypes = std::vector<std::pair<std::string, std::string>>;

std::vector<TAppServerProvider> ReferenceBookProviders() {
  std::vector<TAppServerProvider> L;
  // The points of one tour (parameter Id), each with the services it offers.
  L.push_back(TreeProvider("vkc_TourPoint_Load", "vkc_tourpoint",
                           {"SELECT * FROM vkc_tourpoint WHERE TourId = :Id ORDER BY Id",
                            {"Id"},
                            {Nested("vkc_TourService", "vkc_tourservice", "TourPointId")}}));
  // The services of a tour's points that overlap the period, with a sale tariff when asked, for
  // the customer's organisation (services of no organisation are everyone's).
  L.push_back(TreeProvider(
      "vkc_TourService_Load", "vkc_tourservice",
      {"SELECT s.* FROM vkc_tourservice s JOIN vkc_tourpoint p ON p.Id = s.TourPointId WHERE p.TourId = :Id "
       "AND (:BeginDate IS NULL OR s.EndDate IS NULL OR s.EndDate >= :BeginDate) "
       "AND (:EndDate IS NULL OR s.BeginDate IS NULL OR s.BeginDate <= :EndDate) "
       "AND (:NeedSaleTariff IS NULL OR :NeedSaleTariff = 0 OR s.SaleTariffId IS NOT NULL) "
       "AND (:CustomerOrgId IS NULL OR s.OrgId IS NULL OR s.OrgId = :CustomerOrgId) "
       "ORDER BY s.TourPointId, s.HotelId, s.Id",
       {"Id"},
       {}}));
  // Tour points with what each service of theirs carries, narrowed by every parameter given; tours
  // in work only unless WithClosedTours. Mode is the load box's and changes nothing here.
  L.push_back(TreeProvider(
      "vkc_TourPoint_DataLoad", "vkc_tourservice",
      {"SELECT s.Id, p.TourId, p.Id AS TourPointId, p.ServiceTypeId, p.DirectionId, "
       "COALESCE(s.HotelId, p.HotelId) AS HotelId, COALESCE(s.TransportTypeId, p.TransportTypeId) AS TransportTypeId, "
       "COALESCE(s.DeparturePointId, p.DeparturePointId) AS DeparturePointId, "
       "COALESCE(s.ArrivalPointId, p.ArrivalPointId) AS ArrivalPointId, COALESCE(s.TripId, p.TripId) AS TripId, "
       "p.BackTripId, p.Inactive FROM vkc_tourservice s JOIN vkc_tourpoint p ON p.Id = s.TourPointId "
       "JOIN vkc_tour t ON t.Id = p.TourId WHERE (:TourId IS NULL OR p.TourId = :TourId) "
       "AND (:ServiceTypeId IS NULL OR p.ServiceTypeId = :ServiceTypeId) "
       "AND (:HotelId IS NULL OR COALESCE(s.HotelId, p.HotelId) = :HotelId) "
       "AND (:TransportTypeId IS NULL OR COALESCE(s.TransportTypeId, p.TransportTypeId) = :TransportTypeId) "
       "AND (:DeparturePointId IS NULL OR COALESCE(s.DeparturePointId, p.DeparturePointId) = :DeparturePointId) "
       "AND (:ArrivalPointId IS NULL OR COALESCE(s.ArrivalPointId, p.ArrivalPointId) = :ArrivalPointId) "
       "AND (:CustomerOrgId IS NULL OR s.OrgId IS NULL OR s.OrgId = :CustomerOrgId) "
       "AND (t.DocumentStatus = 2 OR COALESCE(:WithClosedTours, 0) <> 0) ORDER BY p.TourId, s.Id",
       {"Id"},
       {},
       TTypes{{"HotelId", "INTEGER"}, {"TransportTypeId", "INTEGER"}, {"DeparturePointId", "INTEGER"},
              {"ArrivalPointId", "INTEGER"}, {"TripId", "INTEGER"}}}));
  // The hotels of the tours' accommodation points (a point's own services may name other hotels
  // than the point), of one tour and of one direction when given; the direction is the point's,
  // else its tour's.
  L.push_back(DeclaredProvider(
      protVkcReference::vkc_DirectionTourHotel_Load,
      "SELECT DISTINCT COALESCE(s.HotelId, p.HotelId) AS HotelId FROM vkc_tourpoint p "
      "LEFT JOIN vkc_tourservice s ON s.TourPointId = p.Id JOIN vkc_tour t ON t.Id = p.TourId "
      "WHERE p.ServiceTypeId = 1 AND COALESCE(s.HotelId, p.HotelId) IS NOT NULL "
      "AND (:TourId IS NULL OR p.TourId = :TourId) "
      "AND (:DirectionId IS NULL OR COALESCE(p.DirectionId, t.DirectionId) = :DirectionId) ORDER BY 1"));
  // Persons whose name contains FIO, whose passport number is PassportNumber, or who hold the
  // personal card PersonCard, any letter case; at most 500. RootOrgId: the main organisation of the
  // active card's work rule (the client shows a user only his own, unless he may see all).
  // Only the persons the session reaches are answered (an agency's and a card holder's own).
  {
    TAppServerProvider Search = TreeProvider(
        "vkc_PersonSearch_View", "vkc_physicalperson",
        {"SELECT p.Id, p.LastName, p.FirstName, p.MiddleName, p.LatinName, p.BirthDate, p.PassportNumber, p.Phone, p.EMail, "
         "p.CitizenshipId, p.TownId, c.Id AS PersonalCardId, c.DocNumber AS PersonalCardNumber, o.RootOrgId "
         "FROM vkc_physicalperson p LEFT JOIN vkc_personalcard c ON c.PersonId = p.Id AND c.DocumentStatus = 2 "
         "LEFT JOIN vkc_personworkrule r ON r.Id = c.PersonWorkRuleId LEFT JOIN vkc_org o ON o.Id = r.OrgId "
         "WHERE (:FIO IS NULL OR INSTR(p.SearchName, TEXT_UPPER(:FIO)) > 0) "
         "AND (:PassportNumber IS NULL OR REPLACE(p.PassportNumber, ' ', '') = REPLACE(:PassportNumber, ' ', '')) "
         "AND (:PersonCard IS NULL OR EXISTS (SELECT 1 FROM vkc_personalcard k WHERE k.PersonId = p.Id "
         "AND TEXT_UPPER(k.DocNumber) = TEXT_UPPER(:PersonCard)))",
         {"Id"},
         {},
         TTypes{{"PersonalCardId", "INTEGER"}, {"PersonalCardNumber", "VARCHAR(20)"}, {"RootOrgId", "INTEGER"}}});
    const std::shared_ptr<const TAppServerTreeQuery> Query = Search.Tree;
    Search.Tree = nullptr;
    Search.ReadForSession = [Query](TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
      TAppServerTreeQuery Q = *Query;
      std::vector<TAppServerParam> Bound = Params;
      if (Session)
        if (const std::string Own = PersonScopeCondition(*Session, "p.Id", Bound); !Own.empty()) Q.Sql += " AND " + Own;
      Q.Sql += " ORDER BY p.LastName, p.FirstName, p.Id LIMIT 500";
      int32_t Recs = 0;
      return ReadTreePacket(Server.Database(), Q, Bound, -1, Recs, &protVkcReference::vkc_PersonSearch_View.Rows,
                            protVkcReference::vkc_PersonSearch_View.Table);
    };
    L.push_back(std::move(Search));
  }
  // The customers of personal card Id, the card's default customer first (those the session reaches).
  {
    TAppServerProvider Customers = DeclaredProvider(protVkcReference::vkc_PersonalCardCustomer_Load, "");
    Customers.ReadForSession = [](TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
      std::vector<TAppServerParam> Bound = Params;
      std::string Sql =
          "SELECT k.PersonId, k.PersonalCardId, k.IsDefault, p.LastName, p.FirstName, p.MiddleName, p.PassportNumber, p.Phone, "
          "p.EMail AS Email, k.Registration_multilanguage FROM vkc_personalcardcustomer k "
          "JOIN vkc_physicalperson p ON p.Id = k.PersonId WHERE k.PersonalCardId = :Id";
      if (Session)
        if (const std::string Own = PersonScopeCondition(*Session, "p.Id", Bound); !Own.empty()) Sql += " AND " + Own;
      const TAppServerProvider* Self = Server.Catalog().FindProvider(protVkcReference::vkc_PersonalCardCustomer_Load.Name);
      return MakeDataPacket(Server.Database().Query(Sql + " ORDER BY k.IsDefault DESC, k.PersonId", Bound), *Self);
    };
    L.push_back(std::move(Customers));
  }
  // Users as the user search lists them, with their employee, never their password hashes. Alias
  // and name are patterns ("_" one character, "%" any sequence); an absent value matches all.
  // With a hotel (HotelId) or a supplier (SupplierId) given: the hotel's own staff and the supplier's
  // users (its partner's accounts) only.
  L.push_back(DeclaredProvider(
      protVkcReference::vkc_User_View,
      "SELECT u.id, u.guid, u.alias, u.name AS name_multilanguage, c.description_multilanguage, "
      "CASE WHEN u.internetforbidden = 0 THEN 1 ELSE 0 END AS internetaccess, "
      "CASE WHEN u.active = 0 THEN 1 ELSE 0 END AS disabled, COALESCE(c.issystem, 0) AS issystem, "
      "e.Id AS EmployeeId, e.OrgId FROM as_user u LEFT JOIN as_user_card c ON c.userid = u.id "
      "LEFT JOIN vkc_employee e ON e.UserGUID = u.guid WHERE ((:HotelId IS NULL AND :SupplierId IS NULL) "
      "OR u.guid IN (SELECT h.UserGuid FROM vkc_hoteluser h WHERE h.HotelId = :HotelId) "
      "OR (:SupplierId IS NOT NULL AND u.partnerid = :SupplierId)) "
      "AND (:OrgId IS NULL OR e.OrgId = :OrgId) AND (:UserAlias IS NULL OR u.alias LIKE :UserAlias) "
      "AND (:UserName IS NULL OR u.name LIKE :UserName) "
      "AND (:UserDisabled IS NULL OR (u.active = 0) = (:UserDisabled <> 0)) "
      "AND (:InternetAccess IS NULL OR (u.internetforbidden = 0) = (:InternetAccess <> 0)) ORDER BY u.id"));
  // Trips by Id, or every trip of CarrierId: the trip sets of each, its path, and the transport
  // classes and services its trip sets offer each tourist type (the trip set load box).
  auto OfTripSets = [](const std::string& Field, const std::string& Table) {
    return TAppServerNestedQuery{Field, "SELECT c.* FROM " + Table + " c JOIN vkc_triptripset t ON t.TripSetId = c.TripSetId "
                                        "WHERE t.TripId = :MasterId ORDER BY c.Id", {}};
  };
  L.push_back(TreeProvider(
      "vkc_Trip_TariffLoad", "vkc_trip",
      {"SELECT Id, CarrierId, Number, TransportTypeId FROM vkc_trip WHERE (:Id IS NOT NULL AND Id = :Id) "
       "OR (:Id IS NULL AND CarrierId = :CarrierId) ORDER BY Id",
       {"Id"},
       {Nested("vkc_TripSet", "vkc_triptripset", "TripId"), Nested("vkc_TripPath", "vkc_trippath", "TripId"),
        OfTripSets("vkc_TPSClassList", "vkc_tpsclasslist"), OfTripSets("vkc_TPSServiceList", "vkc_tpsservicelist")}}));
  // Transfers with the zones each serves and the tourist types it carries (the transfer load box).
  L.push_back(TreeProvider("vkc_Transfer_TransferTariffLoad", "vkc_transfer",
                           {"SELECT Id, ShortName, SupplierId FROM vkc_transfer WHERE (:Id IS NULL OR Id = :Id) ORDER BY Id",
                            {"Id"},
                            {Nested("vkc_TransferZoneList", "vkc_transferzonelist", "TransferId"),
                             Nested("vkc_TouristTypeAvailList", "vkc_touristtypeavaillist", "TransferId")}}));
  return L;
}

// Whether a contract and a sale permission exist, per record of a kind.
TAppServerProvider ExistsView(const std::string& Name, const std::string& Select, TTypes Keys) {
  Keys.push_back({"ContractExists", "BOOLEAN"});
  Keys.push_back({"SaleExists", "BOOLEAN"});
  std::vector<std::string> KeyFields;
  for (size_t I = 0; I + 2 < Keys.size(); ++I) KeyFields.push_back(Keys[I].first);
  return TreeProvider(Name, "vko_suppliercontract", {Select, KeyFields, {}, std::move(Keys)});
}

std::vector<TAppServerProvider> TourOperatorReferenceProviders() {
  std::vector<TAppServerProvider> L;
  L.push_back(ExistsView(
      "vko_HotelContractExists_View",
      "SELECT h.id AS HotelID, EXISTS (SELECT 1 FROM vko_suppliercontract c WHERE c.ContractType = 1 AND c.HotelId = h.id) "
      "AS ContractExists, EXISTS (SELECT 1 FROM vko_salepermission s WHERE s.ContractType = 1 AND s.HotelId = h.id) "
      "AS SaleExists FROM vkc_hotel h WHERE :HotelID IS NULL OR h.id = :HotelID ORDER BY h.id",
      {{"HotelID", "INTEGER"}}));
  L.push_back(ExistsView(
      "vko_TripContractExists_View",
      "SELECT TripId AS TripID, DeparturePointId AS DeparturePointID, ArrivalPointId AS ArrivalPointID, "
      "MAX(Contract) AS ContractExists, MAX(Sale) AS SaleExists FROM ("
      "SELECT TripId, DeparturePointId, ArrivalPointId, 1 AS Contract, 0 AS Sale FROM vko_suppliercontract "
      "WHERE ContractType = 2 UNION ALL SELECT TripId, DeparturePointId, ArrivalPointId, 0, 1 FROM vko_salepermission "
      "WHERE ContractType = 2) WHERE (:TripID IS NULL OR TripId = :TripID) "
      "AND (:DeparturePointID IS NULL OR DeparturePointId = :DeparturePointID) "
      "AND (:ArrivalPointID IS NULL OR ArrivalPointId = :ArrivalPointID) "
      "GROUP BY TripId, DeparturePointId, ArrivalPointId ORDER BY TripId, DeparturePointId, ArrivalPointId",
      {{"TripID", "INTEGER"}, {"DeparturePointID", "INTEGER"}, {"ArrivalPointID", "INTEGER"}}));
  L.push_back(ExistsView(
      "vko_TransferContractExists_View",
      "SELECT t.Id AS TransferID, EXISTS (SELECT 1 FROM vko_suppliercontract c WHERE c.ContractType = 3 "
      "AND c.TransferId = t.Id) AS ContractExists, EXISTS (SELECT 1 FROM vko_salepermission s WHERE s.ContractType = 3 "
      "AND s.TransferId = t.Id) AS SaleExists FROM vkc_transfer t WHERE :TransferID IS NULL OR t.Id = :TransferID "
      "ORDER BY t.Id",
      {{"TransferID", "INTEGER"}}));
  L.push_back(ExistsView(
      "vko_ServiceContractExists_View",
      "SELECT s.Id AS ServiceID, s.ServiceSetId AS ServiceSetID, EXISTS (SELECT 1 FROM vko_suppliercontract c "
      "WHERE c.ContractType = 100 AND c.ServiceId = s.Id AND c.ServiceSetId IS s.ServiceSetId) AS ContractExists, "
      "EXISTS (SELECT 1 FROM vko_salepermission p WHERE p.ContractType = 100 AND p.ServiceId = s.Id "
      "AND p.ServiceSetId IS s.ServiceSetId) AS SaleExists FROM vkc_service s WHERE (:ServiceID IS NULL OR s.Id = :ServiceID) "
      "AND (:ServiceSetID IS NULL OR s.ServiceSetId = :ServiceSetID) ORDER BY s.Id",
      {{"ServiceID", "INTEGER"}, {"ServiceSetID", "INTEGER"}}));
  L.push_back(ExistsView(
      "vko_CustomContractExists_View",
      "SELECT SupplierId AS SupplierID, OrderClsid, MAX(Contract) AS ContractExists, MAX(Sale) AS SaleExists FROM ("
      "SELECT SupplierId, OrderClsid, 1 AS Contract, 0 AS Sale FROM vko_suppliercontract WHERE ContractType = 104 "
      "UNION ALL SELECT SupplierId, OrderClsid, 0, 1 FROM vko_salepermission WHERE ContractType = 104) "
      "WHERE (:SupplierID IS NULL OR SupplierId = :SupplierID) AND (:OrderClsid IS NULL OR UPPER(OrderClsid) = UPPER(:OrderClsid)) "
      "GROUP BY SupplierId, OrderClsid ORDER BY SupplierId, OrderClsid",
      {{"SupplierID", "INTEGER"}, {"OrderClsid", "VARCHAR(38)"}}));
  // A private person for the light order book editor: the person with his contact, whose name
  // parts are the person's names (the stand-in keeps one record a person, so the contact shares
  // his key).
  L.push_back(TreeProvider(
      protVkoReference::vko_Person_EditDetail.Name, protVkoReference::vko_Person_EditDetail.Table,
      {"SELECT Id FROM vkc_physicalperson WHERE Id = :Id",
       {"Id"},
       {{protVkoReference::Field::vkc_Person,
         "SELECT p.Id, p.Id AS ContactId, p.TownId, p.PassportNumber, NULL AS PassportDate, NULL AS PassportIssueId, "
         "NULL AS RegistrationId, NULL AS TIN, NULL AS CommentId, NULL AS Registration_multilanguage, "
         "NULL AS PassportIssue_multilanguage FROM vkc_physicalperson p WHERE p.Id = :MasterId",
         {{protVkoReference::Field::vkc_Contact,
           "SELECT p.Id, p.Id AS PersonId, NULL AS NameId, NULL AS TitleNameId, NULL AS FirstNameId, NULL AS MiddleNameId, "
           "NULL AS LastNameId, NULL AS SuffixNameId, 'RUS' AS Lang, p.BirthDate AS Birthday, NULL AS PositionId, p.Phone, "
           "NULL AS Fax, p.EMail, NULL AS WebSite, NULL AS HomeAddressId, NULL AS PostAddressId, NULL AS CommentId, "
           "NULL AS TitleName_multilanguage, p.FirstName AS FirstName_multilanguage, p.MiddleName AS MiddleName_multilanguage, "
           "p.LastName AS LastName_multilanguage, NULL AS SuffixName_multilanguage, NULL AS HomeAddress_multilanguage, "
           "NULL AS PostAddress_multilanguage, NULL AS Comment_multilanguage, "
           "TRIM(p.LastName || ' ' || COALESCE(p.FirstName, '') || ' ' || COALESCE(p.MiddleName, '')) AS Name_multilanguage "
           "FROM vkc_physicalperson p WHERE p.Id = :MasterId",
           {}}}}}}));
  // The service sets a supplier's service contracts cover.
  L.push_back(TreeProvider("vko_ServiceContract_ServiceSetLoad", "vkc_serviceset",
                           {"SELECT ss.Id, ss.ShortName, ss.Name_MultiLanguage, ss.ServiceTypeId FROM vkc_serviceset ss "
                            "WHERE ss.Id IN (SELECT c.ServiceSetId FROM vko_suppliercontract c WHERE c.ContractType = 100 "
                            "AND c.SupplierId = :SupplierId) ORDER BY ss.Id",
                            {"Id"},
                            {}}));
  return L;
}

}  // namespace

TAppServerDomain TourismReferenceBookDomain() {
  TAppServerDomain d;
  d.Name = "vkcReferenceBookRemoteData";
  d.Version = TourismModuleVersion;
  // The hotel tariffs' lines and rates (the tariffs themselves are the order book domain's).
  d.Schema = SqlTariffs;
  d.DemoData = SqlTariffsDemo;
  d.Providers = ReferenceBookProviders();
  AddReferenceCardProviders(d.Providers);
  return d;
}

TAppServerDomain TourOperatorReferenceBookDomain() {
  TAppServerDomain d;
  d.Name = "vkoReferenceBookRemoteData";
  d.Version = TourismModuleVersion;
  d.Providers = TourOperatorReferenceProviders();
  AddTourOperatorCardProviders(d.Providers);
  return d;
}

TAppServerDomain AgentCommonDomain() {
  TAppServerDomain d;
  d.Name = protTourism::AgentModule;
  d.Version = TourismModuleVersion;
  d.RegisterCalls = [](TAppServerCalls& Calls) {
    // Link data, the user's GUID in braces, the document (by reference). A session asks for its
    // own user only: another user's values are no business of it.
    Calls.Register(protTourism::AgentEnvironment, [](TAppServerCall& C) {
      TGUID Asked{};
      if (!C.Session || !rotTryTextToGuid(VarToStr(C.Args[1]), Asked) || Asked != C.Session->UserGUID)
        throw Exception("as_AccessDenied");
      C.Args[2] = Variant(Utf8ToWide(AgentEnvironmentDocument(C.Server.Database(), C.Session->PartnerId, C.Session->PersonalCardId,
                                                              GUIDToBracedString(C.Session->UserGUID))));
      return Variant();
    });
  };
  return d;
}

void ExtendTourOperatorDomain(TAppServerDomain& OrderBook) {
  OrderBook.Aliases.emplace_back("vkoCommonRemoteData");
  OrderBook.Version = TourismModuleVersion;
  OrderBook.Providers.push_back(TableLookup("vko_TouragencyNetwork_Lookup", "vko_touragencynetwork"));
  OrderBook.Providers.push_back(TableLookup("vko_OrderExtStatus_Lookup", "vko_orderextstatus"));
  auto Previous = OrderBook.RegisterCalls;
  OrderBook.RegisterCalls = [Previous](TAppServerCalls& Calls) {
    if (Previous) Previous(Calls);
    // Link data, touragency, subagency, corporate client, personal card, the document (by
    // reference): empty text when the customer cannot buy.
    Calls.Register(protTourism::CustomerEnvironment, [](TAppServerCall& C) {
      C.Args[5] = Variant(Utf8ToWide(CustomerEnvironmentDocument(C.Server.Database(), C.Args[1], C.Args[2], C.Args[3], C.Args[4])));
      return Variant();
    });
  };
}
