// The tourism common module ("vkcCommonRemoteData"): the tourism reference database (schema and
// demo data in sql/tourism_*.sql), its lookups with their nested datasets, the loaders of the
// tourism common data module, and the subsystems the session reports for the tourism layer.
#include "appserver/AppServerCore.h"
#include "AppServerSql.h"
#include "appserver/DomainTourism.h"

// A lookup reads all records, or one record by its Id, or (with Version) nothing when the client's
// cache already holds the current data version of the database.
std::string LookupSql(const std::string& Select, const std::string& Order) {
  // The select is wrapped so that the filters work on its result whatever its joins; it therefore
  // has to yield a column Id, and Order can name just its output columns. A Null parameter
  // switches its filter off. With data version 42, a client holding 41 gets the rows and one
  // holding 42 gets none. The test needs the dataversion row: without it the comparison is Null
  // and a request with a version returns nothing.
  return "SELECT * FROM (" + Select +
         ") WHERE (:Id IS NULL OR Id = :Id) AND (:Version IS NULL OR :Version < "
         "(SELECT value FROM as_server_state WHERE name = 'dataversion')) ORDER BY " +
         Order;
}

TAppServerProvider TreeProvider(const std::string& Name, const std::string& Table, TAppServerTreeQuery Query) {
  TAppServerProvider P;
  P.Name = Name;
  P.TableName = Table;
  // Copied out before Query is moved away two lines below; in the reverse order the key list would
  // come out empty.
  P.KeyFields = Query.KeyFields;
  P.ReadOnly = true;
  // The query is held as shared and const, so copies of a provider use one query object. A variant
  // with a different query has to build its own copy, as SimpleLookup does.
  P.Tree = std::make_shared<const TAppServerTreeQuery>(std::move(Query));
  return P;
}

TAppServerProvider Lookup(const std::string& Name, const std::string& Table, const std::string& Select,
                          std::vector<TAppServerNestedQuery> Nested, std::vector<std::pair<std::string, std::string>> Types) {
  // Id becomes both the key of the dataset and the column that LookupSql filters by. The select
  // text goes through LookupSql here, so callers pass a plain select without those filters or an
  // ORDER BY.
  return TreeProvider(Name, Table, {LookupSql(Select), {"Id"}, std::move(Nested), std::move(Types)});
}

namespace {

// A plain reference book of vkc_simplereference.
TAppServerProvider SimpleLookup(const std::string& Name, const std::string& Kind) {
  // The Kind condition sits inside the wrapped select, so the Id and Version filters apply within
  // one kind. Kind itself is not among the output columns.
  auto P = Lookup(Name, "vkc_simplereference",
                  "SELECT Id, ShortName, Name_multilanguage, IconId, Inactive, ExternalOwned FROM vkc_simplereference "
                  "WHERE Kind = :SimpleReferenceKind");
  // The tree made by Lookup is const, so it is copied, amended and put back in place of the first.
  auto Query = std::make_shared<TAppServerTreeQuery>(*P.Tree);
  // The name has to match the :SimpleReferenceKind parameter in the select above. The provider
  // brings this value with it, which lets many reference books share one table and one SQL text.
  Query->Fixed = {{"SimpleReferenceKind", Variant(Kind)}};
  P.Tree = std::move(Query);
  return P;
}

}  // namespace

TAppServerProvider TableLookup(const std::string& Name, const std::string& Table, std::vector<TAppServerNestedQuery> Nested) {
  // The select takes the table's columns as they are, so a column added to the schema shows up in
  // the lookup with no change here. A table that needs renamed, computed or left-out columns goes
  // through Lookup with its own list, as hotels and tariffs do below.
  return Lookup(Name, Table, "SELECT * FROM " + Table, std::move(Nested));
}

TAppServerNestedQuery Nested(const std::string& Field, const std::string& Table, const std::string& Link,
                             std::vector<TAppServerNestedQuery> Children) {
  // :MasterId stands for the row one level up, and Link is the detail column that refers to it.
  // The detail table needs an Id column of its own for the ordering. Field is the name of the
  // nested dataset and may differ from the table's name.
  return {Field, "SELECT * FROM " + Table + " WHERE " + Link + " = :MasterId ORDER BY Id", std::move(Children)};
}

namespace {

std::vector<TAppServerProvider> CommonLookups() {
  std::vector<TAppServerProvider> L;
  // The pattern of the list: provider name, source table, then its detail tables with the column
  // that links them back to the master.
  L.push_back(TableLookup("vkc_Currency_Lookup", "vkc_currency", {Nested("vkc_CurrInWords", "vkc_currinwords", "CurrencyId")}));
  L.push_back(TableLookup("vkc_CurrRateType_Lookup", "vkc_currratetype"));
  L.push_back(TableLookup("vkc_Org_LookupEx", "vkc_org", {Nested("vkc_OrgJuridicalPerson", "vkc_orgjuridicalperson", "OrgId")}));
  L.push_back(TableLookup("vkc_Employee_LookupEx", "vkc_employee"));
  L.push_back(TableLookup("vkc_Icon_Lookup", "vkc_icon"));
  L.push_back(TableLookup("vkc_GroupPartner_LookupEx", "vkc_grouppartner"));
  L.push_back(TableLookup("vkc_PartnerType_LookupEx", "vkc_partnertype"));
  L.push_back(TableLookup("vkc_HotelCategory_LookupEx", "vkc_hotelcategory"));
  L.push_back(TableLookup("vkc_HotelType_LookupEx", "vkc_hoteltype"));
  // The tree key calcid identifies a geography record; Id is unique only within its level.
  {
    // ParentTimeZone: the zone of the nearest ancestor that has one (the tree is at most four deep).
    TAppServerTreeQuery Q{LookupSql("SELECT g.calcid, g.calcparentid, g.Id, g.level, g.ShortName, g.Name_MultiLanguage, "
                                    "g.ISOCode, g.TimeZone, COALESCE(p1.TimeZone, p2.TimeZone, p3.TimeZone) AS ParentTimeZone, "
                                    "g.Inactive, g.ExternalOwned FROM vkc_geography g "
                                    "LEFT JOIN vkc_geography p1 ON p1.calcid = g.calcparentid "
                                    "LEFT JOIN vkc_geography p2 ON p2.calcid = p1.calcparentid "
                                    "LEFT JOIN vkc_geography p3 ON p3.calcid = p2.calcparentid",
                                    "level, Id"),
                          {"calcid"},
                          {},
                          {{"ParentTimeZone", "VARCHAR(38)"}}};
    // Built without Lookup because the key here is calcid. The Id filter still applies, so asking
    // for Id 5 can return one record from each level that has a 5; ordering by level first keeps
    // those in a fixed order. For the zone, COALESCE takes the first ancestor upwards that has
    // one: a parent without a zone and a grandparent with one give the grandparent's. A record's
    // own zone is not considered.
    L.push_back(TreeProvider("vkc_Geography_LookupEx", "vkc_geography", std::move(Q)));
  }
  {
    auto Partners = TableLookup("vkc_Partner_LookupEx", "vkc_partner",
                                {Nested("vkc_PartnerGroup", "vkc_partnergroup", "PartnerId"),
                                 Nested("vkc_PartnerJuridicalPerson", "vkc_partnerjuridicalperson", "PartnerId")});
    // Pushed as a copy because the object is renamed and pushed again below. Both entries share
    // one query, so a change to the partner tables' nesting reaches both.
    L.push_back(Partners);
    // The agency edition's partner lookup reads the same partners.
    Partners.Name = "vkc_Partner_LookupExAlt";
    L.push_back(Partners);
  }
  L.push_back(TableLookup("vkc_GroupHotel_LookupEx", "vkc_grouphotel"));
  L.push_back(TableLookup("vkc_RoomType_LookupEx", "vkc_roomtype"));
  // The columns are listed by hand, so a new column of vkc_hotel stays out of the lookup until it
  // is added here. The alias gives the key the spelling Id that the key list uses.
  L.push_back(Lookup("vkc_Hotel_LookupEx", "vkc_hotel",
                     "SELECT id AS Id, ShortName, Name_multilanguage, TownId, TypeId, CategoryId, HotelStatusId, GroupId, "
                     "SupplierId, OrgId, WebLink, CID, Inactive, ExternalOwned, EventSetId, CalendarId FROM vkc_hotel",
                     {Nested("vkc_HotelJuridicalPerson", "vkc_hoteljuridicalperson", "HotelId"),
                      Nested("vkc_HotelGroup", "vkc_hotelgroup", "HotelId")}));
  L.push_back(TableLookup("vkc_AccessRule_LookupEx", "vkc_accessrule"));
  L.push_back(TableLookup("vkc_TransportType_LookupEx", "vkc_transporttype"));
  L.push_back(TableLookup("vkc_Transport_LookupEx", "vkc_transport"));
  L.push_back(TableLookup("vkc_TransportClass_LookupEx", "vkc_transportclass"));
  L.push_back(TableLookup("vkc_Port_LookupEx", "vkc_port", {Nested("vkc_Terminal", "vkc_terminal", "PortId")}));
  L.push_back(TableLookup("vkc_Trip_LookupEx", "vkc_trip"));
  L.push_back(TableLookup("vkc_Transfer_LookupEx", "vkc_transfer"));
  L.push_back(TableLookup("vkc_ServiceType_LookupEx", "vkc_servicetype"));
  L.push_back(TableLookup("vkc_Direction_LookupEx", "vkc_direction"));
  L.push_back(TableLookup("vkc_Season_LookupEx", "vkc_season", {Nested("vkc_SeasonPeriod", "vkc_seasonperiod", "SeasonId")}));
  L.push_back(TableLookup("vkc_Calendar_Lookup", "vkc_calendar", {Nested("vkc_RestDay", "vkc_restday", "CalendarId")}));
  // The lookup gives the whole table, while TouristTypeOf in the tour services picks from the same
  // table just the active types with Id up to 1000.
  L.push_back(TableLookup("vkc_TouristType_LookupEx", "vkc_touristtype"));
  L.push_back(TableLookup("vkc_RoomPlacing_LookupEx", "vkc_roomplacing",
                          {Nested("vkc_RoomTouristPlacing", "vkc_roomtouristplacing", "RoomPlacingId")}));
  L.push_back(TableLookup("vkc_TripSet_LookupEx", "vkc_tripset"));
  L.push_back(TableLookup("vkc_AbodePacket_LookupEx", "vkc_abodepacket"));
  L.push_back(TableLookup("vkc_Event_LookupEx", "vkc_event"));
  L.push_back(TableLookup("vkc_EventSet_LookupEx", "vkc_eventset"));
  L.push_back(TableLookup("vkc_HotelRoomCategory_LookupEx", "vkc_hotelroomcategory"));
  L.push_back(TableLookup("vkc_TransferClass_LookupEx", "vkc_transferclass"));
  // Two independent details hang under one zone, its ports and its hotels; they are siblings, so
  // neither depends on the other's rows.
  L.push_back(TableLookup("vkc_TransferZone_LookupEx", "vkc_transferzone",
                          {Nested("vkc_TransferZonePort", "vkc_transferzoneport", "TransferZoneId"),
                           Nested("vkc_TransferZoneHotel", "vkc_transferzonehotel", "TransferZoneId")}));
  L.push_back(TableLookup("vkc_ServiceSet_LookupEx", "vkc_serviceset", {Nested("vkc_SSServiceList", "vkc_ssservicelist", "ServiceSetId")}));
  // These are the same points from which the tour services are read. The lookup gives them
  // unfiltered, whereas ReadTourServices takes the active ones of service type 100.
  L.push_back(TableLookup("vkc_Tour_LookupEx", "vkc_tour", {Nested("vkc_TourPoint", "vkc_tourpoint", "TourId")}));
  // The second argument has to equal the Kind stored in vkc_simplereference; a misspelt kind gives
  // an empty lookup and no error.
  L.push_back(SimpleLookup("vkc_TaxScheme_LookupEx", "TaxScheme"));
  L.push_back(TableLookup("vkc_LegalForm_LookupEx", "vkc_legalform"));
  L.push_back(TableLookup("vkc_Bank_LookupEx", "vkc_bank"));
  {
    auto Persons = TableLookup("vkc_JuridicalPerson_LookupEx", "vkc_juridicalperson");
    // The same arrangement as for partners: one query under two provider names, the first pushed
    // as a copy before the name is changed.
    L.push_back(Persons);
    Persons.Name = "vkc_JuridicalPerson_LookupExAlt";
    L.push_back(Persons);
  }
  L.push_back(TableLookup("vkc_Tax_Lookup", "vkc_tax"));
  L.push_back(TableLookup("vkc_ExchangeRule_Lookup", "vkc_exchangerule"));
  L.push_back(TableLookup("vkc_PersonWorkRule_LookupEx", "vkc_personworkrule"));
  L.push_back(TableLookup("vkc_Position_LookupEx", "vkc_position"));
  L.push_back(TableLookup("vkc_OnceOnlySupplierCard_Lookup", "vkc_onceonlysuppliercard"));
  // Three levels deep. For the inner detail :MasterId is the Id of the period, not of the scheme,
  // so levels belong to a scheme just through its periods.
  L.push_back(TableLookup("vkc_BonusScheme_LookupEx", "vkc_bonusscheme",
                          {Nested("vkc_BonusSchemePeriod", "vkc_bonusschemeperiod", "BonusSchemeId",
                                  {Nested("vkc_BonusSchemeLevel", "vkc_bonusschemelevel", "BonusSchemePeriodId")})}));
  L.push_back(TableLookup("vkc_InternetWorkRule_LookupEx", "vkc_internetworkrule"));
  L.push_back(TableLookup("vkc_PriceList_Lookup", "vkc_pricelist"));
  L.push_back(TableLookup("vkc_Service_LookupEx", "vkc_service"));
  L.push_back(TableLookup("vkc_PaymentSystem_LookupEx", "vkc_paymentsystem"));
  // The dataset is called vkc_OrgAvailList while its table is vkc_saleruleorgavail; changing one
  // name does not call for changing the other.
  L.push_back(TableLookup("vkc_SaleRule_Lookup", "vkc_salerule", {Nested("vkc_OrgAvailList", "vkc_saleruleorgavail", "SaleRuleId")}));
  L.push_back(SimpleLookup("vkc_CommissionFeeScheme_LookupEx", "CommissionFeeScheme"));
  L.push_back(SimpleLookup("vkc_TouragencyWorkRule_LookupEx", "TouragencyWorkRule"));
  L.push_back(SimpleLookup("vkc_CorporativeClientWorkRule_LookupEx", "CorporativeClientWorkRule"));
  L.push_back(SimpleLookup("vkc_OriginalDocumentType_Lookup", "OriginalDocumentType"));
  // Four sibling lists that all link back through PromoActionId. Three of them have a dataset name
  // that differs from their table's name.
  L.push_back(TableLookup("vkc_PromoAction_Lookup", "vkc_promoaction",
                          {Nested("vkc_HotelPromoAction", "vkc_hotelpromoaction", "PromoActionId"),
                           Nested("vkc_TourAvailList", "vkc_promoactiontouravail", "PromoActionId"),
                           Nested("vkc_ServiceTypeAvailList", "vkc_promoactionservicetypeavail", "PromoActionId"),
                           Nested("vkc_ClientTypeAvailList", "vkc_promoactionclienttypeavail", "PromoActionId")}));
  L.push_back(TableLookup("vkc_SalesChannel_Lookup", "vkc_saleschannel"));
  L.push_back(SimpleLookup("vkc_ActionType_LookupEx", "ActionType"));
  // The order book domain's tariffs, with the columns of the tariff lookup.
  L.push_back(Lookup("vkc_CommonTariff_Lookup", "vko_demotariff",
                     "SELECT Id, NULL AS BaseTariffId, 'Т-' || Id AS ShortName, Name_multilanguage, NULL AS SupplierId, "
                     "TariffType, CurrencyId, Percent, Inactive, 0 AS ExternalOwned FROM vko_demotariff",
                     {}, {{"BaseTariffId", "INTEGER"}, {"ShortName", "VARCHAR(20)"}, {"SupplierId", "INTEGER"},
                          {"ExternalOwned", "BOOLEAN"}}));
  L.push_back(SimpleLookup("vkc_PrepayAvoidRule_LookupEx", "PrepayAvoidRule"));
  L.push_back(SimpleLookup("vkc_PrepayTimelimitRule_LookupEx", "PrepayTimelimitRule"));
  // This lists the templates as reference records; their bodies are kept in vkc_eticketbody and
  // fetched one at a time by vkc_ETicketTemplate_Load.
  L.push_back(SimpleLookup("vkc_ETicketTemplate_Lookup", "ETicketTemplate"));
  L.push_back(SimpleLookup("vkc_OriginalDocumentStatus_Lookup", "OriginalDocumentStatus"));
  L.push_back(SimpleLookup("vkc_PenaltyScheme_LookupEx", "PenaltyScheme"));
  L.push_back(SimpleLookup("vkc_SupplierPayRule_Lookup", "SupplierPayRule"));
  L.push_back(TableLookup("vkc_HotelStatus_Lookup", "vkc_hotelstatus"));
  // Has a table of its own, unlike the simple references around it, because its rules carry nested
  // remoting rows.
  L.push_back(TableLookup("vkc_EVoucherWorkRule_LookupEx", "vkc_evoucherworkrule",
                          {Nested("vkc_EVoucherRemoting", "vkc_evoucherremoting", "EVoucherWorkRuleId")}));
  L.push_back(SimpleLookup("vkc_ContractKind_LookupEx", "ContractKind"));
  return L;
}

std::vector<TAppServerProvider> CommonLoaders() {
  // Unlike the lookups, these queries go to TreeProvider as written: they have no Version test, so
  // they read the data on each request, and each states its own parameters, key and column types.
  std::vector<TAppServerProvider> L;
  // The outside owners of one reference record (ObjectKind: 1 partner .. 6 hotel set).
  L.push_back(TreeProvider("vkc_GetExternalOwnerPartner", "vkc_externalowner",
                           {"SELECT OwnerId AS Id, ExternalOwnerKind FROM vkc_externalowner "
                            "WHERE ObjectKind = :ObjectKind AND ObjectId = :Id ORDER BY OwnerId",
                            {"Id"},
                            {},
                            {{"Id", "INTEGER"}, {"ExternalOwnerKind", "INTEGER"}}}));
  // Every contract, grouped by partner in ascending order; one contract by ContractType and
  // ContractId. The other parameters narrow the rows when given.
  L.push_back(TreeProvider(
      "vkc_PartnerContract_Load", "vkc_partnercontract",
      {"SELECT * FROM vkc_partnercontract WHERE (:PartnerId IS NULL OR PartnerId = :PartnerId) "
       "AND (:ContractType IS NULL OR ContractType = :ContractType) AND (:ContractId IS NULL OR ContractId = :ContractId) "
       "AND (:TouragencyId IS NULL OR (ContractType = 3 AND PartnerId = :TouragencyId) OR OwnerTouragencyId = :TouragencyId) "
       "AND (:TouragencyNetworkId IS NULL OR TouragencyNetworkId = :TouragencyNetworkId) "
       "AND (:SubagencyId IS NULL OR (ContractType = 2 AND PartnerId = :SubagencyId)) "
       "AND (:CorporativeClientId IS NULL OR (ContractType = 4 AND PartnerId = :CorporativeClientId)) "
       "ORDER BY PartnerId, ContractType, ContractId",
       {"ContractType", "ContractId"},
       {},
       {{"PartnerId", "INTEGER"}, {"ContractType", "INTEGER"}, {"ContractId", "INTEGER"}, {"OwnerTouragencyId", "INTEGER"},
        {"TouragencyNetworkId", "INTEGER"}, {"DocumentStatus", "INTEGER"}, {"RootOrgId", "INTEGER"}, {"OrgId", "INTEGER"},
        {"IsSubagencyNetworkOwner", "BOOLEAN"}, {"AllowReserveInOwnerBlocks", "BOOLEAN"}, {"Suspended", "BOOLEAN"},
        {"ResponsibleId", "INTEGER"}, {"OTARemoting", "BOOLEAN"}}}));
  // The root organisation of each corporate client's contract in work, by partner.
  L.push_back(TreeProvider("vkc_Partner_CorporativeClientLoad", "vkc_corporativeclientcontract",
                           {"SELECT k.CorporativeClientId AS Id, MIN(o.RootOrgId) AS RootOrgId "
                            "FROM vkc_corporativeclientcontract k JOIN vkc_org o ON o.Id = k.OrgId "
                            "WHERE k.DocumentStatus = 2 GROUP BY k.CorporativeClientId ORDER BY k.CorporativeClientId",
                            {"Id"},
                            {},
                            {{"Id", "INTEGER"}, {"RootOrgId", "INTEGER"}}}));
  // SPO number 15 with hotel Alfa reads "15 (Alfa)". Without a hotel the bracketed part is Null as
  // a whole, because joining text with Null gives Null, and COALESCE turns it into nothing,
  // leaving "15". The LEFT JOIN is what keeps such a row in the result.
  L.push_back(TreeProvider("vkc_SPO_SPOIdentity_Load", "vkc_spo",
                           {"SELECT s.Id, s.Number || COALESCE(' (' || h.ShortName || ')', '') AS SPOIdentity FROM vkc_spo s "
                            "LEFT JOIN vkc_hotel h ON h.id = s.HotelId WHERE s.Id = :SPOId",
                            {"Id"},
                            {},
                            {{"SPOIdentity", "VARCHAR(100)"}}}));
  // Here a Null Id matches no row, whereas in a lookup it means every record, so the caller has to
  // name the template it wants.
  L.push_back(TreeProvider("vkc_ETicketTemplate_Load", "vkc_eticketbody",
                           {"SELECT Id, Template FROM vkc_eticketbody WHERE Id = :Id", {"Id"}, {}}));
  // Takes no parameters and returns the receivers of every hotel together, with HotelId to tell
  // them apart. The inner join drops a receiver whose employee record is absent, since there would
  // be no mail address to give.
  L.push_back(TreeProvider("vkc_HotelCurationMessagesReciever_Load", "vkc_hotelcurationreceiver",
                           {"SELECT r.Id, r.HotelId, r.EmployeeId, e.EMail FROM vkc_hotelcurationreceiver r "
                            "JOIN vkc_employee e ON e.Id = r.EmployeeId ORDER BY r.Id",
                            {"Id"}, {}}));
  return L;
}

}  // namespace

TAppServerDomain TourismCommonDomain() {
  TAppServerDomain d;
  d.Name = "vkcCommonRemoteData";
  d.Version = TourismModuleVersion;
  // The first operand is made a std::string so that the chain joins text. The scripts run together
  // in this order, so a new one has to follow those whose tables it refers to.
  d.Schema = std::string(SqlTourismCurrency) + SqlTourismGeography + SqlTourismOrg + SqlTourismPartner + SqlTourismHotel +
             SqlTourismTransport + SqlTourismTour + SqlTourismRules + SqlTourismPerson + SqlTourismContract + SqlTourismTrip + SqlTourismEditors;
  // The demo list is not a mirror of the schema list: Tripset, Customer and Cards appear here
  // without a schema script of the same name.
  d.DemoData = std::string(SqlTourismCurrencyDemo) + SqlTourismGeographyDemo + SqlTourismOrgDemo + SqlTourismPartnerDemo +
               SqlTourismHotelDemo + SqlTourismTransportDemo + SqlTourismTourDemo + SqlTourismRulesDemo +
               SqlTourismPersonDemo + SqlTourismContractDemo + SqlTourismTripDemo + SqlTourismTripsetDemo + SqlTourismEditorsDemo +
               SqlTourismCustomerDemo + SqlTourismCardsDemo;
  d.Providers = CommonLookups();
  // The loaders follow the lookups in one provider list. The temporary vector lives until the loop
  // ends, so its elements can be moved out.
  for (auto& P : CommonLoaders()) d.Providers.push_back(std::move(P));
  // Extensions that add calls to a domain have to wrap this function and not replace it, in the
  // way ExtendTourServices does for the order-book module.
  d.RegisterCalls = RegisterTourismCommonCalls;
  return d;
}

void RegisterTourismSubsystems(TAppServerCatalog& Catalog) {
  // The version is copied part by part into the catalogue's own version type, in the order major,
  // minor, release, build. Both subsystems take it from the constant that also gives the domain
  // its version, so the three change together.
  const TrotFileVersion V{TourismModuleVersion.Major, TourismModuleVersion.Minor, TourismModuleVersion.Release,
                          TourismModuleVersion.Build};
  Catalog.AddSubsystem({TourismSubsystemGUID, "Туризм", V});
  Catalog.AddSubsystem({TourOperatorSubsystemGUID, "Туроператор", V});
}
