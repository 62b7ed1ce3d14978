/*
 * Builds the tourism layer's shared lookup datasets, fills their derived columns and offers them
 * to the rest of the program by name. The constructor creates the datasets from tables of names
 * and wires their events; DataModuleCreate then publishes the module, registers handlers and loads
 * data, and DataModuleDestroy withdraws what was registered. Lookups read from a server provider
 * feed filtered clones and nested tables, and handlers chained to AfterOpen and AfterRefresh
 * recompute what a read has replaced. An in-process server has to be given through SetAppServer
 * before DataModuleCreate, because cache synchronisation and the setup hooks look at it there.
 */
#include "tourism/common/vkcCommonDm.h"

#include <algorithm>
#include <cstdio>

#include "framework/garAutoRefresh.h"
#include "session/garClientApplication.h"
#include "session/garDsnapSessionData.h"
#include "framework/garCommonClientDm.h"
#include "runtime/pulInWords.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotSecurity.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcGeographyLevels.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcCustomOrder.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/common/vkcApplicationTree.h"
#include "tourism/common/vkcStartup.h"

namespace {

// Returns a reference, so DeclareModule and DataModuleDestroy assign the module pointer through
// the same function that readers call. It is null until DeclareModule runs, and null again after a
// failed start.
TvkcCommonData*& Instance() {
  static TvkcCommonData* Data = nullptr;
  return Data;
}

// The settings module: its folder names the product family.
constexpr std::string_view OptionsTree = R"TREE(
module amOptions
  folder afOptions "Вояжник" "Настройка приложений программной системы Вояжник" id={5E4AD60C-2475-40A7-84D5-C0E496443119}
)TREE";

const TGUID ldbCommonID = StringToGUID("{959D5BF5-4C50-4E59-8E76-C0B324F8E868}");
const TGUID ldbPartnerID = StringToGUID("{E061BF1A-CF66-4F39-9C0E-AC8D6F7723C3}");

// The cached server lookups: entity, provider kind (E "_LookupEx", L "_Lookup"), cache (P the
// partner cache, else the common one).
struct TEntity {
  const char* Name;
  char Kind;
  bool Partner = false;
};
// BuildLookups walks this table twice: first for the lookups themselves, then for their active
// clones. {"Org", 'E'} gives cdsOrgLookup with provider vkc_Org_LookupEx in the common cache,
// while a third value of true moves the lookup to the partner cache.
const TEntity Entities[] = {
    {"Currency", 'L'},         {"CurrRateType", 'L'},          {"Org", 'E'},
    {"Employee", 'E'},         {"Icon", 'L'},                  {"GroupPartner", 'E'},
    {"PartnerType", 'E'},      {"HotelCategory", 'E'},         {"HotelType", 'E'},
    {"Geography", 'E'},        {"Partner", 'E', true},         {"GroupHotel", 'E'},
    {"RoomType", 'E'},         {"Hotel", 'E'},                 {"AccessRule", 'E'},
    {"TransportType", 'E'},    {"Transport", 'E'},             {"TransportClass", 'E'},
    {"Port", 'E'},             {"Trip", 'E'},                  {"Transfer", 'E'},
    {"ServiceType", 'E'},      {"Direction", 'E'},             {"Season", 'E'},
    {"Calendar", 'L'},         {"TouristType", 'E'},           {"RoomPlacing", 'E'},
    {"TripSet", 'E'},          {"AbodePacket", 'E'},           {"Event", 'E'},
    {"EventSet", 'E'},         {"HotelRoomCategory", 'E'},     {"TransferClass", 'E'},
    {"TransferZone", 'E'},     {"ServiceSet", 'E'},            {"Tour", 'E'},
    {"TaxScheme", 'E'},        {"LegalForm", 'E'},             {"Bank", 'E', true},
    {"JuridicalPerson", 'E', true}, {"Tax", 'L'},              {"ExchangeRule", 'L'},
    {"PersonWorkRule", 'E'},   {"Position", 'E'},              {"OnceOnlySupplierCard", 'L'},
    {"BonusScheme", 'E'},      {"InternetWorkRule", 'E'},      {"PriceList", 'L'},
    {"Service", 'E'},          {"PaymentSystem", 'E'},         {"SaleRule", 'L'},
    {"CommissionFeeScheme", 'E'}, {"TouragencyWorkRule", 'E'}, {"CorporativeClientWorkRule", 'E'},
    {"OriginalDocumentType", 'L'}, {"PromoAction", 'L'},       {"SalesChannel", 'L'},
    {"ActionType", 'E'},       {"CommonTariff", 'L'},          {"PrepayAvoidRule", 'E'},
    {"PrepayTimelimitRule", 'E'}, {"ETicketTemplate", 'L'},    {"OriginalDocumentStatus", 'L'},
    {"PenaltyScheme", 'E'},    {"SupplierPayRule", 'L'},       {"HotelStatus", 'L'},
    {"EVoucherWorkRule", 'E'}, {"ContractKind", 'E'},
};

// The component names that differ from the pattern.
std::string LookupName(const std::string& Entity) {
  // Only the component name deviates: the provider is still built from the entity, so
  // cdsPrepayAvoidTimelimitLookup reads from vkc_PrepayTimelimitRule_LookupEx.
  return Entity == "PrepayTimelimitRule" ? "cdsPrepayAvoidTimelimitLookup" : "cds" + Entity + "Lookup";
}
std::string ActiveName(const std::string& Entity) { return "cds" + Entity + "ActiveLookup"; }

// Clones whose filter differs from "Inactive = 0" (an empty filter: by RealInactive alone) and
// clones of their own.
struct TClone {
  const char* Name;
  const char* Source;
  // An empty text means that no filter expression is set on the clone.
  const char* Filter;
  // Adds a callback that rejects records whose RealInactive is true. It can be combined with an
  // expression, as in cdsOrgAllowServices.
  bool ByRealInactive;
};
// The order matters: a source has to stand before the clones made from it, because Lookup throws
// for a name not yet added. cdsCountryLookup therefore precedes cdsCountryActiveLookup. The
// addresses of the first three entries also serve as tokens for the auto-refresh handlers, so the
// table needs at least three.
const TClone Clones[] = {
    {"cdsOrgActiveLookup", "cdsOrgLookup", "", true},
    {"cdsOrgAllowSupplierContracts", "cdsOrgActiveLookup", "AllowSupplierContract = 1", true},
    {"cdsOrgAllowCustomerContracts", "cdsOrgActiveLookup", "AllowCustomerContract = 1", true},
    {"cdsOrgAllowServices", "cdsOrgActiveLookup", "AllowService = 1", true},
    {"cdsRootOrgActiveLookup", "cdsOrgActiveLookup", "Id = RootOrgId", true},
    {"cdsEmployeeActiveLookup", "cdsEmployeeLookup", "Fired=0", false},
    {"cdsGroupPartnerActiveLookup", "cdsGroupPartnerLookup", "", true},
    {"cdsGroupHotelActiveLookup", "cdsGroupHotelLookup", "", true},
    {"cdsGroupPartnerNotInternalActiveLookup", "cdsGroupPartnerLookup", "Internal = 0", true},
    {"cdsGroupHotelNotInternalActiveLookup", "cdsGroupHotelLookup", "Internal = 0", true},
    {"cdsCountryLookup", "cdsGeographyLookup", "level = 1", false},
    {"cdsRegionLookup", "cdsGeographyLookup", "level = 2", false},
    {"cdsAreaLookup", "cdsGeographyLookup", "level = 3", false},
    {"cdsTownLookup", "cdsGeographyLookup", "level = 4", false},
    {"cdsCountryActiveLookup", "cdsCountryLookup", "", true},
    {"cdsRegionActiveLookup", "cdsRegionLookup", "", true},
    {"cdsAreaActiveLookup", "cdsAreaLookup", "", true},
    {"cdsTownActiveLookup", "cdsTownLookup", "", true},
    {"cdsGeographyActiveLookup", "cdsGeographyLookup", "", true},
    {"cdsGeographyRegionActiveLookup", "cdsGeographyLookup", "(Inactive = 0) and (Level < 3)", false},
    {"cdsGeographyAreaActiveLookup", "cdsGeographyLookup", "(Inactive = 0) and (Level < 4)", false},
    {"cdsGeographyTownActiveLookup", "cdsGeographyLookup", "Inactive = 0", false},
    {"cdsGeographyPortTownActiveLookup", "cdsGeographyLookup", "Inactive = 0", false},
    {"cdsPartnerActiveLookup", "cdsPartnerLookup", "Inactive = 0", false},
    {"cdsCarrierActiveLookup", "cdsPartnerLookup", "Inactive = 0 and TypeId = 101", false},
    {"cdsSupplierActiveLookup", "cdsPartnerLookup", "Inactive = 0 and IsServiceProvider <> 0", false},
    {"cdsCustomerActiveLookup", "cdsPartnerLookup", "Inactive = 0 and IsServiceConsumer <> 0", false},
    {"cdsCorporativeClientLookup", "cdsPartnerActiveLookup", "", false},
    {"cdsTourActiveLookup", "cdsTourLookup", "DocumentStatus = 2", false},
    {"cdsPromoActionActiveLookup", "cdsPromoActionLookup", "DocumentStatus=2", false},
    {"cdsOnceOnlySupplierCardActiveLookup", "cdsOnceOnlySupplierCardLookup", "DocumentStatus <= 2", false},
    {"cdsServiceActiveLookup", "cdsServiceLookup", "Inactive = 0 and  HotelId is null", false},
    {"cdsPrepayTimelimitRuleActiveLookup", "cdsPrepayAvoidTimelimitLookup", "Inactive = 0", false},
};
// Keeps the pattern pass of BuildLookups from adding a second clone under a name that the table
// above defines with a filter of its own.
bool HasOwnClone(const std::string& Name) {
  return std::any_of(std::begin(Clones), std::end(Clones), [&](const TClone& C) { return AnsiSameText(C.Name, Name); });
}

// The level clones of the geography and their active clones: they locate and apply by Id.
const char* const GeographyLevelClones[] = {"cdsCountryLookup",       "cdsRegionLookup",       "cdsAreaLookup",
                                            "cdsTownLookup",          "cdsCountryActiveLookup", "cdsRegionActiveLookup",
                                            "cdsAreaActiveLookup",    "cdsTownActiveLookup"};

// Cursor clones over the whole data of a nested lookup (every master's records, not only the
// current master's).
const char* const CursorClones[][2] = {{"cdsBonusSchemePeriodClone", "cdsBonusSchemePeriodLookup"},
                                       {"cdsBonusSchemeLevelClone", "cdsBonusSchemeLevelLookup"},
                                       {"cdsEVoucherRemotingClone", "cdsEVoucherRemotingLookup"},
                                       {"cdsTerminalLookup", "cdsPortTerminalLookup"}};

// Tree lookups with a RealInactive of their own.
const char* const TreeLookups[] = {"cdsOrgLookup", "cdsGroupPartnerLookup", "cdsGroupHotelLookup"};


// The name and kind are set while the field is still held here; AddField then takes ownership of
// it.
void AddCalcField(TDataSet& DataSet, const char* Name, TFieldType Type, int32_t Size, TFieldKind Kind) {
  std::unique_ptr<TField> Field = CreateFieldOfType(Type, Size);
  Field->SetFieldName(Name);
  Field->SetFieldKind(Kind);
  DataSet.AddField(std::move(Field));
}
// Internally calculated fields are stored with the records of a client dataset, so a pass such as
// CompleteGeography can write them once and later lookups can search by them. Fields of kind
// fkCalculated are worked out again per record instead.
void AddInternalCalc(TDataSet& DataSet, const char* Name, TFieldType Type, int32_t Size = 0) {
  AddCalcField(DataSet, Name, Type, Size, fkInternalCalc);
}

// Takes the clone off its master: a cursor of its own over the whole store of its source.
void UnlinkCloneCursor(TpulCustomClientDataSet& Clone) {
  TpulCustomClientDataSet* Source = Clone.CloneSource();
  if (!Source) return;
  std::shared_ptr<IDSCursor> Whole, Linked;
  // The new cursor comes from the source's store and not from its current detail range, which is
  // what frees the clone from the master's position. First then places the clone on a record of
  // the new cursor.
  Source->CreateCursor(false, Whole);
  Clone.ExchangeCursor(Whole, Linked);
  Clone.First();
}

// A missing field and a null both count as false, so a record whose RealInactive has not been
// computed passes the active filters.
bool FieldIsTrue(TDataSet* DataSet, const char* Name) {
  TField* F = DataSet->FindField(Name);
  return F && !F->IsNull() && VarToBoolOrFalse(F->Value());
}

// Appends a handler without losing the one already set. The earlier handler is copied into the new
// closure and runs first, so calls can be stacked on one event and run in the order they were
// added.
void CallChained(TDataSet::TDataSetNotifyEvent& Event, TDataSet::TDataSetNotifyEvent Added) {
  TDataSet::TDataSetNotifyEvent Previous = Event;
  Event = [Previous, Added](TDataSet* DataSet) {
    if (Previous) Previous(DataSet);
    Added(DataSet);
  };
}

}  // namespace

// ---- module-level -----------------------------------------------------------------------------

TvkcCommonData* vkcCommonData() { return Instance(); }

// An in-process server wins and needs no session. Otherwise the session has to exist and be
// connected before the child connection is asked for its server; each missing part raises its own
// error instead of returning null.
std::shared_ptr<IrotDispatch> GetVkcCommonServer() {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) throw Exception("vkcCommonData: модуль общих данных туризма не создан");
  if (Data->InprocCommonServer()) return Data->InprocCommonServer();
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session) throw EgarDsnapSessionDataError("Сессия с сервером приложений не открыта");
  Session->CheckConnected();
  auto Server = std::dynamic_pointer_cast<IrotDispatch>(Data->ccCommon.GetServer());
  if (!Server) throw Exception("vkcCommonData: сервер модуля 'vkcCommonRemoteData' недоступен");
  return Server;
}

// The first argument is reserved for the session's link data and is overwritten whatever the
// caller put there. With an open session the caller must already have made room for it, since the
// slot is assigned and not appended.
Variant CallModuleServer(const std::shared_ptr<IrotDispatch>& Module, int32_t DispID, std::vector<Variant>& Args,
                         const std::vector<bool>& ByRef) {
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session || !Session->IsOpen()) {
    // Without an open session there is no link data to pass, so the slot becomes null and the
    // module is called directly.
    if (!Args.empty()) Args[0] = Variant::Null();
    return Module->Invoke(DispID, Args, ByRef);
  }
  Variant Result;
  Session->CallServer([&](IrotDispatch&, Variant& LinkData) {
    // The link data goes in before the call and is read back after it, so a value the server
    // changed through a by-reference slot returns to the session. The result leaves the callback
    // through the captured variable.
    Args[0] = LinkData;
    Result = Module->Invoke(DispID, Args, ByRef);
    LinkData = Args[0];
  });
  return Result;
}

// Gives a lookup and its active clone one common key: cdsOrgActiveLookup and cdsOrgLookup both
// become cdsorglookup. Only the first occurrence of the word is cut, and the result is lower case
// even when the word is absent.
std::string StripActiveWord(const std::string& Name) {
  std::string Lower = AnsiLowerCase(Name);
  const size_t Pos = Lower.find("active");
  if (Pos != std::string::npos) Lower.erase(Pos, 6);
  return Lower;
}

std::string GetLoginDigestText(const std::string& Digest) {
  std::string Text;
  // Room for two hex digits and the terminating zero.
  char Hex[3];
  // The bytes are taken as unsigned, because a negative char would be widened to more than two
  // digits. Bytes 10 and 255 give "0aff", so a digest of 16 bytes gives 32 characters.
  for (unsigned char C : Digest) {
    std::snprintf(Hex, sizeof Hex, "%02x", C);
    Text += Hex;
  }
  return Text;
}

// Joins the alias and the hex digest with a slash. With both parts empty the result is "/", which
// is what BuildReportDeliveryURL passes on when there is no session.
std::string BuildReportDeliveryAuth(const std::string& UserName, const std::string& Digest) {
  return UserName + "/" + GetLoginDigestText(Digest);
}

// ---- the module ---------------------------------------------------------------------------------

TvkcCommonData::TvkcCommonData(TComponent* Owner) : TComponent(Owner) {
  SetName("vkcCommonData");
  ccCommon.ChildName = "vkcCommonRemoteData";
  ccCommon.MinVersion = {3, 0, 60, 0};
  ccCommon.MaxVersion = {3, 0, 60, 99};
  // The parent connection is taken from the session that exists at this moment; without one the
  // child connection is left without a parent here.
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) ccCommon.SetParentConnection(Session->ClientData().Server.get());
  ldbCommon.SetLocalDatabaseID(ldbCommonID);
  ldbPartner.SetLocalDatabaseID(ldbPartnerID);
  // Has to run before the renaming loop below, which searches FLookups for the datasets it is to
  // rename.
  BuildLookups();
  // Eight lookups name their data source otherwise; the repository items know them by these names.
  for (auto [Lookup, Source] : {std::pair{"cdsHotelCategoryActiveLookup", "cdsHotelCategoryActineLookupDataSource"},
                                std::pair{"cdsHotelTypeActiveLookup", "cdsHotelTypeActiveLookupDataSours"},
                                std::pair{"cdsActionTypeLookup", "cdsActionTypeLookupSource"},
                                std::pair{"cdsActionTypeActiveLookup", "cdsActionTypeActiveLookupSource"},
                                std::pair{"cdsPrepayAvoidTimelimitLookup", "cdsPrepayTimelimitRuleLookupDataSource"},
                                std::pair{"cdsPenaltySchemeLookup", "cdsPenaltySchemeLookupSource"},
                                std::pair{"cdsPenaltySchemeActiveLookup", "cdsPenaltySchemeActiveLookupSource"},
                                std::pair{"cdsContractKindActiveLookup", "cdsContractKindActiveLookuptDataSource"}})
    for (const auto& L : FLookups)
      if (L->Name() == Lookup) L->DataSource()->SetName(Source);
  struct TLoader {
    TgarCustomClientDataSet* DataSet;
    const char* Name;
    const char* Provider;
    // An empty name means that the loader takes no parameter; otherwise one integer input
    // parameter is created under this name.
    const char* Param;
  } Loaders[] = {{&dsPartnerCorporativeClientLoad, "dsPartnerCorporativeClientLoad", "vkc_Partner_CorporativeClientLoad", ""},
                 {&cdsSPOIdentityLoad, "cdsSPOIdentityLoad", "vkc_SPO_SPOIdentity_Load", "SPOId"},
                 {&cdsETicketTemplateLoad, "cdsETicketTemplateLoad", "vkc_ETicketTemplate_Load", "Id"},
                 {&cdsHotelCurationMessagesRecieverLoad, "cdsHotelCurationMessagesRecieverLoad",
                  "vkc_HotelCurationMessagesReciever_Load", ""}};
  for (const TLoader& L : Loaders) {
    L.DataSet->SetName(L.Name);
    L.DataSet->SetProviderName(L.Provider);
    L.DataSet->SetChildConnection(&ccCommon);
    if (*L.Param) L.DataSet->Params().CreateParam(ftInteger, L.Param, ptInput);
  }
  dsPartnerCorporativeClientLoad.SetReadOnly(true);
  dsPartnerCorporativeClientLoad.SetAutoRefreshTag("X");
  cdsSPOIdentityLoad.SetAutoRefreshTag("X");
  cdsHotelCurationMessagesRecieverLoad.DataSource()->SetName("cdsHotelCurationMessagesRecieverLoadDataSource");
  cdsDocumentStatus.SetName("cdsDocumentStatus");
  cdsTouristProfileCls.SetName("cdsTouristProfileCls");
  cdsCustomOrderCls.SetName("cdsCustomOrderCls");
  FPartnerContracts = std::make_unique<TvkcPartnerContractLoadData>();
  // The tree is built from the text above with this module as its context, and the two items are
  // then fetched from it by the names used in that text.
  const TvkcBuiltTree Tree = BuildApplicationTree(*this, ParseApplicationTree(OptionsTree));
  amOptions = Tree.Module("amOptions");
  amOptions->SetOrder(1000);
  amOptions->AddDependence(vkcTourismSubsystem);
  afOptions = static_cast<TgarApplicationFolder*>(Tree.Find("afOptions"));
}

// DataModuleDestroy comes first because it still looks at the lookups, and its exceptions stop
// here since a destructor must not let them out. Popping from the back works as the required order
// because AddLookup appends and a clone can be added only after its source exists.
TvkcCommonData::~TvkcCommonData() {
  try {
    DataModuleDestroy();
  } catch (...) {
  }
  // The clones go before the lookups they show.
  while (!FLookups.empty()) FLookups.pop_back();
}

// The list holds pointers to separately allocated datasets, so a returned reference stays valid
// while later calls make the list grow. The data source gets a name derived from the lookup's,
// which the constructor replaces for a few of them.
TgarClientDataSource& TvkcCommonData::AddLookup(const std::string& Name) {
  FLookups.push_back(std::make_unique<TgarClientDataSource>());
  TgarClientDataSource& L = *FLookups.back();
  L.SetName(Name);
  L.DataSource()->SetName(Name + "DataSource");
  return L;
}

// A linear search that ignores case and returns null for an unknown name. Since Lookup goes
// through here too, even a filter callback that asks for a lookup first lets pending session loads
// run.
TgarClientDataSource* TvkcCommonData::FindLookup(const std::string& Name) const {
  RunDeferredSessionLoads();  // the lookups' caches are read before a first use
  for (const auto& L : FLookups)
    if (AnsiSameText(L->Name(), Name)) return L.get();
  return nullptr;
}

// Throws where FindLookup returns null. BuildLookups relies on this: a wrong name or a wrong order
// in its tables stops construction instead of leaving a clone without a source.
TgarClientDataSource& TvkcCommonData::Lookup(const std::string& Name) const {
  if (TgarClientDataSource* L = FindLookup(Name)) return *L;
  throw EvkcException("vkcCommonData: справочник '" + Name + "' не найден");
}

// The pointers are borrowed; the module keeps ownership, so they must not be used after it is
// destroyed.
std::vector<TgarClientDataSource*> TvkcCommonData::Lookups() const {
  std::vector<TgarClientDataSource*> List;
  for (const auto& L : FLookups) List.push_back(L.get());
  return List;
}

// Works in stages that depend on each other by name: server lookups, their active clones, nested
// tables, cursor clones over nested tables, and then the events. A new lookup has to be added
// after the one it clones or hangs from and before the code that wires it.
void TvkcCommonData::BuildLookups() {
  for (const TEntity& E : Entities) {
    TgarClientDataSource& L = AddLookup(LookupName(E.Name));
    L.SetProviderName(std::string("vkc_") + E.Name + (E.Kind == 'E' ? "_LookupEx" : "_Lookup"));
    L.SetChildConnection(&ccCommon);
    L.SetLocalDatabase(E.Partner ? &ldbPartner : &ldbCommon);
    // One record by its key, or the rows newer than the cached version (both empty: all); a
    // lookup opened from its cache can still re-read one record.
    L.Params().CreateParam(ftInteger, "Id", ptInput);
    L.Params().CreateParam(ftInteger, "Version", ptInput);
  }
  Lookup("cdsBonusSchemeLookup").SetAutoRefreshTag("vkc_BonusScheme");
  Lookup("cdsCommonTariffLookup").SetAutoRefreshTag("vkc_Tariff");
  // The extra fields are declared while the datasets are still closed, because a dataset's field
  // list has to be complete before it opens.
  for (const char* Name : TreeLookups) AddInternalCalc(Lookup(Name), "RealInactive", ftBoolean);
  TgarClientDataSource& Geography = Lookup("cdsGeographyLookup");
  AddInternalCalc(Geography, "RealInactive", ftBoolean);
  for (const char* Name : {"CountryId", "RegionId", "AreaId", "TownId"}) AddInternalCalc(Geography, Name, ftInteger);
  AddInternalCalc(Lookup("cdsTouristTypeLookup"), "OrderTouristType", ftBoolean);
  AddInternalCalc(Lookup("cdsTouristTypeLookup"), "AgeText", ftString, 60);
  AddInternalCalc(Lookup("cdsEventLookup"), "DatePeriod", ftString, 30);
  AddInternalCalc(Lookup("cdsOnceOnlySupplierCardLookup"), "OrgSupplierId", ftInteger);

  // The clones of the pattern, then those that differ.
  for (const TEntity& E : Entities) {
    const std::string Name = E.Name;
    // Icon gets no active clone. Names defined in Clones are left to the next loop, which gives
    // them their special filter.
    if (Name == "Icon" || Name == "PrepayTimelimitRule" || HasOwnClone(ActiveName(Name))) continue;
    TgarClientDataSource& C = AddLookup(ActiveName(Name));
    C.SetCloneDataSet(&Lookup(LookupName(Name)));
    C.SetFilter("Inactive = 0");
    C.SetFiltered(true);
  }
  for (const TClone& Spec : Clones) {
    TgarClientDataSource& C = AddLookup(Spec.Name);
    C.SetCloneDataSet(&Lookup(Spec.Source));
    if (*Spec.Filter) C.SetFilter(Spec.Filter);
    if (Spec.ByRealInactive)
      C.OnFilterRecord = [](TDataSet* DataSet, bool& Accept) { Accept = !FieldIsTrue(DataSet, "RealInactive"); };
    // Filtering is switched on when either part exists. cdsCorporativeClientLookup has neither and
    // stays unfiltered here, until its own callback is set further down.
    C.SetFiltered(*Spec.Filter || Spec.ByRealInactive);
  }
  // Lookups over a nested table of their master's record.
  static const char* const Nested[][3] = {
      {"cdsTransferZonePortLookup", "cdsTransferZoneLookup", "vkc_TransferZonePort"},
      {"cdsTransferZoneHotelLookup", "cdsTransferZoneLookup", "vkc_TransferZoneHotel"},
      {"cdsTourPointLookup", "cdsTourLookup", "vkc_TourPoint"},
      {"cdsHotelJuridicalPersonLookup", "cdsHotelLookup", "vkc_HotelJuridicalPerson"},
      {"cdsBonusSchemePeriodLookup", "cdsBonusSchemeLookup", "vkc_BonusSchemePeriod"},
      {"cdsBonusSchemeLevelLookup", "cdsBonusSchemePeriodLookup", "vkc_BonusSchemeLevel"},
      {"cdsEVoucherRemotingLookup", "cdsEVoucherWorkRuleLookup", "vkc_EVoucherRemoting"},
      // The source of the terminal lookup.
      {"cdsPortTerminalLookup", "cdsPortLookup", "vkc_Terminal"}};
  // A nested lookup may be the master of a later one: cdsBonusSchemeLevelLookup hangs from
  // cdsBonusSchemePeriodLookup, which this same loop adds just before it.
  for (const auto& N : Nested) {
    TgarClientDataSource& L = AddLookup(N[0]);
    L.SetDataSetDataSet(&Lookup(N[1]));
    L.SetDataSetFieldName(N[2]);
  }
  Lookup("cdsTourPointLookup").SetIndexFieldNames("ServiceTypeId");
  for (const auto& C : CursorClones) {
    TgarClientDataSource& Clone = AddLookup(C[0]);
    Clone.SetCloneDataSet(&Lookup(C[1]));
    // The cursor is exchanged after every opening, since opening the clone ties it to its source
    // again. Without this step it would show the records of the current master alone.
    CallChained(Clone.AfterOpen, [](TDataSet* D) { UnlinkCloneCursor(*static_cast<TpulCustomClientDataSet*>(D)); });
  }
  // Comes after the cursor clones because it copies cdsTerminalLookup, which exists only once that
  // loop has run.
  TgarClientDataSource& ActiveTerminals = AddLookup("cdsTerminalActiveLookup");
  ActiveTerminals.SetCloneDataSet(&Lookup("cdsTerminalLookup"));
  ActiveTerminals.SetFilter("Inactive = 0");
  ActiveTerminals.SetFiltered(true);
  // The sales sum of a bonus level with its scheme's currency, as one key.
  for (const char* Name : {"cdsBonusSchemeLevelLookup", "cdsBonusSchemeLevelClone"}) {
    TgarClientDataSource& Levels = Lookup(Name);
    // Calculated on demand and not stored, because the value also depends on records of two other
    // lookups, which can change while the level itself does not.
    AddCalcField(Levels, "SalesSumValue", ftString, 24, fkCalculated);
    Levels.OnCalcFields = [this](TDataSet* D) { D->FieldByName("SalesSumValue")->SetValue(BonusLevelSalesSumValue(D)); };
  }
  // The tourist places of a room placing, additional ones last.
  FRoomTouristPlacing = std::make_unique<TgarClientDataSource>();
  FRoomTouristPlacing->SetName("cdsRoomTouristPlacing");
  FRoomTouristPlacing->SetDataSetDataSet(&Lookup("cdsRoomPlacingLookup"));
  FRoomTouristPlacing->SetDataSetFieldName("vkc_RoomTouristPlacing");
  FRoomTouristPlacing->SetIndexFieldNames("IsAdditional");
  // The nested dataset can open only when its master is open and carries the nested field, so the
  // master's opening triggers it. The test for an already active dataset keeps a repeated event
  // from opening it twice.
  CallChained(Lookup("cdsRoomPlacingLookup").AfterOpen, [this](TDataSet* D) {
    if (D->FindField("vkc_RoomTouristPlacing") && !FRoomTouristPlacing->Active()) FRoomTouristPlacing->Open();
  });
  Lookup("cdsTripLookup").SetIndexFieldNames("Id;CarrierId");
  // The level clones of the geography are ordered and searched by Id. The order is the dataset's
  // own: Id repeats across levels, so the lookup's packet cannot carry it as a unique key.
  for (const char* Name : {"cdsCountryLookup", "cdsRegionLookup", "cdsAreaLookup", "cdsTownLookup"}) {
    TgarClientDataSource& Level = Lookup(Name);
    Level.IndexDefs().push_back({"PSEUDO_PRIMARY_KEY", "Id", "", "", 0});
    Level.SetIndexName("PSEUDO_PRIMARY_KEY");
  }
  // They locate and apply by Id, not by the tree's key.
  for (const char* Name : GeographyLevelClones)
    CallChained(Lookup(Name).AfterOpen, [](TDataSet* D) { KeyGeographyLevelById(*D); });
  // The callbacks set here name cdsPortLookup and the level clones, but look them up when a record
  // is filtered and not while the callbacks are being assigned.
  BuildGeographyTreeFilters();
  // A partner is a corporate client when the loader gives a root organisation for it.
  TgarClientDataSource& Corporative = Lookup("cdsCorporativeClientLookup");
  // A partner passes only when the loader has a row for its Id and that row's RootOrgId is not
  // empty. The loader is opened here as well as in BeforeOpen, so the filter still works when the
  // loader has been closed in between.
  Corporative.OnFilterRecord = [this](TDataSet* DataSet, bool& Accept) {
    if (!dsPartnerCorporativeClientLoad.Active()) dsPartnerCorporativeClientLoad.Open();
    Variant Root;
    Accept = dsPartnerCorporativeClientLoad.LookupValues("Id", DataSet->FieldByName("Id")->Value(), "RootOrgId", 0, Root) &&
             !VarIsEmptyValue(Root);
  };
  Corporative.SetFiltered(true);
  // Opens the loader ahead of the lookup, so its data is there when the first record is filtered.
  Corporative.BeforeOpen = [this](TDataSet*) {
    if (!dsPartnerCorporativeClientLoad.Active()) dsPartnerCorporativeClientLoad.Open();
  };
  // The loader is refreshed first, so the refreshed partners are judged by current contracts and
  // not by those read at opening.
  Corporative.BeforeRefresh = [this](TDataSet*) {
    if (dsPartnerCorporativeClientLoad.Active()) dsPartnerCorporativeClientLoad.Refresh();
  };

  // Completion of the trees and the geography after every read.
  for (const char* Name : TreeLookups) {
    TgarClientDataSource& Tree = Lookup(Name);
    auto Complete = [](TDataSet* DataSet) {
      CalcRealInactive(*static_cast<TpulCustomClientDataSet*>(DataSet), "Id", "ParentId");
    };
    // Both events are needed: a refresh brings in records again, and their computed flag has to be
    // worked out anew just as after opening. The same holds for the geography below.
    CallChained(Tree.AfterOpen, Complete);
    CallChained(Tree.AfterRefresh, Complete);
  }
  CallChained(Geography.AfterOpen, [this](TDataSet* D) { CompleteGeography(D); });
  CallChained(Geography.AfterRefresh, [this](TDataSet* D) { CompleteGeography(D); });
  // The calculations of single records.
  TgarClientDataSource& TouristTypes = Lookup("cdsTouristTypeLookup");
  TouristTypes.OnCalcFields = [](TDataSet* D) {
    // An Id of 1000 gives true and 1001 gives false; a null Id counts as 0 and so gives true. The
    // fields are looked for first because the dataset may have been opened without them.
    if (TField* F = D->FindField("Id")) D->FieldByName("OrderTouristType")->SetValue(Variant(VarToIntOrZero(F->Value()) <= 1000));
    if (D->FindField("AgeFrom") && D->FindField("AgeTo"))
      D->FieldByName("AgeText")->SetValue(
          Variant(FormatAgeRangeText(D->FieldByName("AgeFrom")->Value(), D->FieldByName("AgeTo")->Value())));
  };
  Lookup("cdsEventLookup").OnCalcFields = [](TDataSet* D) {
    TField* Begin = D->FindField("BeginDate");
    TField* End = D->FindField("EndDate");
    if (Begin && End) D->FieldByName("DatePeriod")->SetValue(Variant(Begin->AsString() + "-" + End->AsString()));
  };
  Lookup("cdsOnceOnlySupplierCardLookup").OnCalcFields = [](TDataSet* D) {
    TField* Supplier = D->FindField("SupplierId");
    TField* Org = D->FindField("OrgId");
    // The organisation is taken over only when the supplier is null: supplier null with
    // organisation 7 gives 7, supplier 5 with organisation 7 gives null.
    D->FieldByName("OrgSupplierId")->SetValue(Supplier && Org && Supplier->IsNull() ? Org->Value() : Variant::Null());
  };
  // The partner lookup tells the contract loader after every read.
  TgarClientDataSource& Partners = Lookup("cdsPartnerLookup");
  // The hook runs before the contracts are refreshed, so they follow whatever it did to the
  // partners. The refresh is skipped while the contract loader has no partner source, which is the
  // case until DeclareModule sets it.
  auto PartnersRead = [this](TDataSet* D) {
    if (VkcLookupLoadedHooks().Partner) VkcLookupLoadedHooks().Partner(*static_cast<TpulCustomClientDataSet*>(D));
    if (FPartnerContracts && FPartnerContracts->PartnerSource()) FPartnerContracts->RefreshContracts();
  };
  // The pair holds a pointer to a hook member and not the hook itself, so the hook is read when
  // the refresh happens and one installed later is still called. An unset hook is skipped.
  for (auto [Name, Hook] : {std::pair{"cdsJuridicalPersonLookup", &TvkcLookupLoadedHooks::JuridicalPerson},
                            std::pair{"cdsBankLookup", &TvkcLookupLoadedHooks::Bank}})
    // Captured by an initializer: clang 14 cannot capture a structured binding itself.
    CallChained(Lookup(Name).AfterRefresh, [Hook = Hook](TDataSet* D) {
      if (const TvkcLookupLoadedHook& Loaded = VkcLookupLoadedHooks().*Hook) Loaded(*static_cast<TpulCustomClientDataSet*>(D));
    });
  CallChained(Partners.AfterOpen, PartnersRead);
  CallChained(Partners.AfterRefresh, PartnersRead);
  // The currency words follow the currencies.
  CallChained(Lookup("cdsCurrencyLookup").AfterRefresh, [](TDataSet* D) {
    LoadCurrencyWords(*static_cast<TpulCustomClientDataSet*>(D));
  });
}

// Walks from the level to its period, from there to the bonus scheme and on to the scheme's
// currency, then packs currency and sum into one key. If a link or the sum is missing, the result
// is null, so a level without a known currency shows no amount.
Variant TvkcCommonData::BonusLevelSalesSumValue(TDataSet* Level) {
  TField* Sum = Level->FindField("SalesSum");
  TField* Period = Level->FindField("BonusSchemePeriodId");
  if (!Sum || Sum->IsNull() || !Period) return Variant::Null();
  // The currency is the scheme's: the level's period, then its scheme.
  Variant Scheme, Currency;
  // The period clone is used because it holds the periods of all schemes; the nested period lookup
  // follows its master's current record. Neither dataset is opened from here, as this runs while
  // another dataset calculates its fields.
  TgarClientDataSource& Periods = Lookup("cdsBonusSchemePeriodClone");
  TgarClientDataSource& Schemes = Lookup("cdsBonusSchemeLookup");
  if (!Periods.Active() || !Schemes.Active() ||
      !Periods.LookupValues("Id", Period->Value(), "BonusSchemeId", 0, Scheme) || VarIsEmptyValue(Scheme) ||
      !Schemes.LookupValues("Id", Scheme, "CurrencyId", 0, Currency) || VarIsEmptyValue(Currency))
    return Variant::Null();
  return Variant(EncodeMoneyKey(Currency.AsInteger(), Sum->AsCurrency()));
}

void TvkcCommonData::BuildGeographyTreeFilters() {
  // Whether a clone (opened first when closed) has a record whose Field is Id.
  auto Has = [this](const char* CloneName, const char* Field, const Variant& Id) {
    // A pure existence test: the same field is used for searching and as the result, and the found
    // value is dropped. An empty Id is never found, though the clone is opened even then.
    TgarClientDataSource& Clone = Lookup(CloneName);
    if (!Clone.Active()) Clone.Open();
    Variant Found;
    return !VarIsEmptyValue(Id) && Clone.LookupValues(Field, Id, Field, 0, Found);
  };
  // A null level becomes 0, which the filters below reject.
  auto LevelOf = [](TDataSet* D) { return VarToIntOrZero(D->FieldByName("level")->Value()); };
  // Towns, areas, regions: a record passes when a record of that level lies within it (or is it).
  const struct {
    const char* Name;
    const char* Consulted;
    int MaxLevel;
  } Trees[] = {{"cdsGeographyTownActiveLookup", "cdsTownActiveLookup", 4},
               {"cdsGeographyAreaActiveLookup", "cdsAreaLookup", 3},
               {"cdsGeographyRegionActiveLookup", "cdsRegionLookup", 2}};
  // Names the column that holds an ancestor of the given level. In the town tree, a level 2 record
  // with Id 12 passes when an active town has RegionId 12; at the tree's deepest level the record
  // looks for its own Id instead.
  static const char* const ByLevel[] = {"", "CountryId", "RegionId", "AreaId", "Id"};
  for (const auto& T : Trees) {
    TgarClientDataSource& Tree = Lookup(T.Name);
    // The table entry is captured by value, since the callback outlives this loop.
    Tree.OnFilterRecord = [Has, LevelOf, T](TDataSet* D, bool& Accept) {
      const int Level = LevelOf(D);
      Accept = Level >= 1 && Level <= T.MaxLevel &&
               Has(T.Consulted, Level == T.MaxLevel ? "Id" : ByLevel[Level], D->FieldByName("Id")->Value());
    };
    Tree.SetFiltered(true);
    // Acceptance depends on records of another lookup, so the filter is evaluated again after a
    // refresh.
    CallChained(Tree.AfterRefresh, [](TDataSet* D) { static_cast<TpulCustomClientDataSet*>(D)->Refilter(); });
  }
  // Port towns: a town inside the known country, region and area, with a port.
  TgarClientDataSource& PortTowns = Lookup("cdsGeographyPortTownActiveLookup");
  PortTowns.OnFilterRecord = [Has, LevelOf](TDataSet* D, bool& Accept) {
    Accept = false;
    // The country is compulsory, because Has returns false for an empty Id. Region and area are
    // checked only when filled in, so a town lying directly under its country is not lost.
    if (LevelOf(D) != 4 || !Has("cdsCountryLookup", "Id", D->FieldByName("CountryId")->Value())) return;
    for (auto [Field, Clone] : {std::pair{"RegionId", "cdsRegionLookup"}, std::pair{"AreaId", "cdsAreaLookup"}}) {
      const Variant Id = D->FieldByName(Field)->Value();
      if (!VarIsEmptyValue(Id) && !Has(Clone, "Id", Id)) return;
    }
    // The last condition is a port whose TownId is this town; Accept was false up to here, so the
    // early returns above reject the record.
    Accept = Has("cdsPortLookup", "TownId", D->FieldByName("Id")->Value());
  };
  PortTowns.SetFiltered(true);
}

// Opening a clone also detaches it from its master through the AfterOpen handler.
// BonusLevelSalesSumValue depends on this call: it does not open the period clone itself and
// returns null while that clone is closed.
void TvkcCommonData::OpenCursorClones() {
  for (const auto& C : CursorClones) {
    TgarClientDataSource& Clone = Lookup(C[0]);
    if (!Clone.Active()) Clone.Open();
  }
}

// Writes into every geography record the Ids of its country, region, area and town, found by
// climbing the parent chain. The parent links are first copied into a sorted array, so each step
// up is a binary search and does not move the dataset that is being walked. Without both key
// columns nothing is done.
void TvkcCommonData::CompleteGeography(TDataSet* DataSet) {
  auto& Geo = *static_cast<TpulCustomClientDataSet*>(DataSet);
  if (!Geo.FindField("calcid") || !Geo.FindField("calcparentid")) return;
  CalcRealInactive(Geo, "calcid", "calcparentid");
  // calcid -> calcparentid of every record, read once.
  std::vector<std::pair<int64_t, int64_t>> Parents;
  const int32_t Count = Geo.RecordCount();
  for (int32_t I = 1; I <= Count; ++I) {
    const Variant V = Geo.GetRecordValues(I, "calcid;calcparentid");
    const Variant Parent = VarArrayGet(V, {1});
    // A record without a parent gets 0, which no valid key uses, and that ends the climb.
    Parents.emplace_back(VarArrayGet(V, {0}).AsInt64(), VarIsEmptyValue(Parent) ? 0 : Parent.AsInt64());
  }
  std::sort(Parents.begin(), Parents.end());
  auto ParentOf = [&](int64_t CalcId) -> int64_t {
    // Pairing the key with the smallest possible parent makes the search stop at the first entry
    // of that key, whatever its parent. An unknown key gives 0 and ends the climb too.
    auto It = std::lower_bound(Parents.begin(), Parents.end(), std::make_pair(CalcId, INT64_MIN));
    return It != Parents.end() && It->first == CalcId ? It->second : 0;
  };
  // The present settings are kept because the loop needs a writable dataset with change logging
  // off; otherwise the computed Ids would count as user edits waiting to be sent to the server.
  const bool WasLogging = Geo.LogChanges(), WasReadOnly = Geo.ReadOnly();
  Geo.DisableControls();
  Geo.SetReadOnly(false);
  Geo.SetLogChanges(false);
  // Restores the settings when the function is left, also by an exception from Edit or Post, so
  // the controls are not left disabled.
  struct TRestore {
    TpulCustomClientDataSet& G;
    bool Logging, ReadOnly;
    ~TRestore() {
      G.SetLogChanges(Logging);
      G.SetReadOnly(ReadOnly);
      G.EnableControls();
    }
  } Restore{Geo, WasLogging, WasReadOnly};
  static const char* const LevelFields[] = {"", "CountryId", "RegionId", "AreaId", "TownId"};
  for (Geo.First(); !Geo.Eof(); Geo.Next()) {
    // Indexed by level from 1 to 4; slot 0 stays unused.
    Variant Ids[5] = {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
    int64_t CalcId = Geo.FieldByName("calcid")->Value().AsInt64();
    // Up the chain of parents, which may skip a level; a chain that loops ends.
    for (int Steps = 0; CalcId > 0 && Steps < 8; ++Steps) {
      const int64_t Level = CalcId / GeographyLevelFactor;
      if (Level < 1 || Level > 4) break;
      Ids[Level] = Variant(int32_t(CalcId % GeographyLevelFactor));
      if (Level == 1) break;
      CalcId = ParentOf(CalcId);
    }
    Geo.Edit();
    // Nulls are written as well, so a level that the chain skips does not keep a value from an
    // earlier pass.
    for (int Level = 1; Level <= 4; ++Level) Geo.FieldByName(LevelFields[Level])->SetValue(Ids[Level]);
    Geo.Post();
  }
  // The pass leaves the dataset on its first record; a position held before the read is not
  // restored.
  Geo.First();
}

// Builds the status table in memory. Closing it and clearing the field definitions first lets the
// method run again without duplicating fields.
void TvkcCommonData::BuildDocumentStatus() {
  cdsDocumentStatus.Close();
  cdsDocumentStatus.FieldDefs().Clear();
  cdsDocumentStatus.FieldDefs().Add("ID", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  cdsDocumentStatus.FieldDefs().Add("ShortName", ftString, 24);
  cdsDocumentStatus.CreateDataSet();
  // Switched off before the rows go in, so they do not count as pending changes.
  cdsDocumentStatus.SetLogChanges(false);
  const char* const Names[] = {"Черновик", "В работе", "Закрыт"};
  for (int I = 0; I < 3; ++I) {
    cdsDocumentStatus.Append();
    // Numbering starts at 1, so the second name has ID 2, the value that the active clones of
    // tours and promo actions filter by.
    cdsDocumentStatus.FieldByName("ID")->SetValue(Variant(I + 1));
    cdsDocumentStatus.FieldByName("ShortName")->SetValue(Variant(Names[I]));
    cdsDocumentStatus.Post();
  }
  // The table never comes from a server: a refresh is refused without a message.
  cdsDocumentStatus.BeforeRefresh = [](TDataSet*) { throw EAbort(); };
  cdsDocumentStatus.NotifyLayoutChanged(false);
}

// Fills two in-memory tables from the registered custom order classes. Only the order class table
// gets rows here; the tourist profile table is created with its columns and left empty.
void TvkcCommonData::LoadClassTables() {
  cdsTouristProfileCls.Close();
  cdsTouristProfileCls.FieldDefs().Clear();
  // A GUID in braces takes 36 characters and the two braces, 38 together.
  cdsTouristProfileCls.FieldDefs().Add("ClsId", ftString, 38);
  cdsTouristProfileCls.FieldDefs().Add("Name", ftString, 255);
  cdsTouristProfileCls.CreateDataSet();
  cdsTouristProfileCls.SetLogChanges(false);
  cdsCustomOrderCls.Close();
  cdsCustomOrderCls.FieldDefs().Clear();
  cdsCustomOrderCls.FieldDefs().Add("ClsId", ftString, 38);
  cdsCustomOrderCls.FieldDefs().Add("TouristProfileClsId", ftString, 38);
  cdsCustomOrderCls.FieldDefs().Add("Name", ftString, 255);
  cdsCustomOrderCls.CreateDataSet();
  cdsCustomOrderCls.SetLogChanges(false);
  TvkcCustomOrderClassDataArray Classes;
  DescribeCustomOrderClasses(Classes);
  for (const auto& C : Classes) {
    cdsCustomOrderCls.Append();
    cdsCustomOrderCls.FieldByName("ClsId")->SetValue(Variant(GUIDToBracedString(C.Clsid)));
    // An order class without a tourist profile leaves the column null, so no string of zeros can
    // be taken for a real class.
    if (C.TouristProfileClsid != GUID_NULL)
      cdsCustomOrderCls.FieldByName("TouristProfileClsId")->SetValue(Variant(GUIDToBracedString(C.TouristProfileClsid)));
    cdsCustomOrderCls.FieldByName("Name")->SetValue(Variant(C.Name));
    cdsCustomOrderCls.Post();
  }
}

// Switches the module to an in-process server. Called before DataModuleCreate, it makes
// SynchronizeCaches do nothing and gives the setup hooks no cache.
void TvkcCommonData::SetAppServer(std::shared_ptr<IAppServer> Providers, std::shared_ptr<IrotDispatch> CommonServer) {
  FProviders = std::move(Providers);
  FCommonServer = std::move(CommonServer);
  for (const auto& L : FLookups) {
    // Clones and nested lookups take their records from another lookup, so they need no server of
    // their own.
    if (L->CloneDataSet() || L->DataSetDataSet()) continue;
    // The cache is detached before the provider is set, so the lookup reads straight from the
    // given server.
    L->SetLocalDatabase(nullptr);
    L->SetAppServer(FProviders);
  }
  for (TgarCustomClientDataSet* D : {static_cast<TgarCustomClientDataSet*>(&dsPartnerCorporativeClientLoad),
                                     static_cast<TgarCustomClientDataSet*>(&cdsSPOIdentityLoad),
                                     static_cast<TgarCustomClientDataSet*>(&cdsETicketTemplateLoad),
                                     static_cast<TgarCustomClientDataSet*>(&cdsHotelCurationMessagesRecieverLoad)})
    D->SetAppServer(FProviders);
  FPartnerContracts->cdsPartnerContractLoad.SetAppServer(FProviders);
}

void TvkcCommonData::SynchronizeCaches() {
  if (FProviders) return;  // an in-process server: no caches
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  // A cache to which no dataset is attached has nothing to bring up to date and is skipped.
  auto Sync = [](TgarLocalDatabase& Db) {
    if (!Db.DataSets().empty()) Db.Synchronize();
  };
  // The partner cache's datasets rest while it synchronises.
  for (TpulCustomClientDataSet* D : ldbPartner.DataSets()) D->DisableControls();
  // Balances the DisableControls calls when the function is left, even if a synchronisation
  // throws. The partner datasets stay quiet until the common cache has been synchronised as well.
  struct TEnable {
    TgarLocalDatabase& Db;
    ~TEnable() {
      for (TpulCustomClientDataSet* D : Db.DataSets()) D->EnableControls();
    }
  } Enable{ldbPartner};
  Sync(ldbPartner);
  (void)Session;
  Sync(ldbCommon);
}

// Opening does not load the words by itself, as the chained handler reacts to refreshes only. The
// field test covers a currency lookup that came without the nested word table.
void TvkcCommonData::OpenCurrencyWords() {
  TgarClientDataSource& Currencies = Lookup("cdsCurrencyLookup");
  if (!Currencies.Active()) Currencies.Open();
  if (Currencies.FindField("vkc_CurrInWords")) LoadCurrencyWords(Currencies);
}

// Declares the module first and loads afterwards, because loading may already need the hooks and
// registered names. If loading fails, the global pointer is cleared before the error goes on, so
// nobody obtains a half-loaded module.
void TvkcCommonData::DataModuleCreate() {
  DeclareModule();
  try {
    LoadData();
  } catch (...) {
    Instance() = nullptr;
    throw;
  }
}

// The caches are synchronised before anything is opened, so the clones and currencies start from
// current rows.
void TvkcCommonData::LoadData() {
  SynchronizeCaches();
  OpenCursorClones();
  OpenCurrencyWords();
}

// Makes the module visible and registers everything that points to it. The global pointer is set
// first because hooks and loaders called below may ask for the module; a failure clears it again.
void TvkcCommonData::DeclareModule() {
  Instance() = this;
  try {
    // Number words missing for a language: the session reads them again; currency words: the
    // currencies are read again, and still missing words are an error.
    SetOnNumberWordsMissing([](TpulLanguageId) {
      if (TgarDsnapSessionData* Session = GetDsnapSessionData()) Session->ReloadLanguages();
    });
    SetOnCurrencyWordsMissing([this](const Variant& CurrencyId, TpulLanguageId Language) {
      TgarClientDataSource& Currencies = Lookup("cdsCurrencyLookup");
      if (Currencies.Active())
        Currencies.Refresh();
      else
        Currencies.Open();
      // Tested after the currencies were read again: if the words have arrived the caller can go
      // on, otherwise an error naming currency and language is built.
      if (HasCurrencyWords(CurrencyId, Language)) return;
      std::u16string Text;
      GetReferenceDisplayText(&Currencies, CurrencyId, true, "shortname", "externalowned", "name_multilanguage", Text);
      std::string Currency = WideToUtf8(Text);
      // Falls back to the bare currency Id when no display name is found, and below to the
      // language code, so the message still identifies what is missing.
      if (Currency.empty()) Currency = VarToStr(CurrencyId);
      std::string LanguageName = VkcLanguageDisplayName(Language);
      if (LanguageName.empty()) LanguageName = LanguageIdToCode(Language);
      throw Exception("Наименования валютных единиц валюты '" + Currency + "' для языка '" + LanguageName + "' не найдены");
    });
    // The three handlers share one owner, so the address of a table entry tells them apart.
    // DataModuleDestroy has to pass the same addresses to remove them.
    RegisterAutoRefreshHandler(this, [this](const void* S, const std::string& T, Variant& K, TgarAutoRefreshKind Kind) {
      HandleCorporativeClientContract(S, T, K, Kind);
    }, &Clones[0]);
    RegisterAutoRefreshHandler(this, [this](const void* S, const std::string& T, Variant& K, TgarAutoRefreshKind Kind) {
      HandleUser(S, T, K, Kind);
    }, &Clones[1]);
    RegisterAutoRefreshHandler(this, [this](const void* S, const std::string& T, Variant& K, TgarAutoRefreshKind Kind) {
      HandleOrg(S, T, K, Kind);
    }, &Clones[2]);
    // Set before the remaining steps, so that when one of them throws, DataModuleDestroy still
    // removes the handlers registered above.
    FCreated = true;
    BuildDocumentStatus();
    // Hooks of the agency edition may change the partner family's providers and caches.
    for (auto& [Hook, Name] : {std::pair{&VkcLookupSetupHooks().Partner, "cdsPartnerLookup"},
                               std::pair{&VkcLookupSetupHooks().JuridicalPerson, "cdsJuridicalPersonLookup"},
                               std::pair{&VkcLookupSetupHooks().Bank, "cdsBankLookup"}})
      if (*Hook) (*Hook)(Lookup(Name), FProviders ? nullptr : &ldbPartner);
    LoadClassTables();
    // From here on other code can find the lookups by name; the registry holds plain pointers,
    // which DataModuleDestroy has to withdraw before the datasets go.
    for (const auto& L : FLookups) RegisterVkcLookup(L->Name(), L.get());
    RegisterVkcLookup("cdsDocumentStatus", &cdsDocumentStatus);
    // From now on each read of the partner lookup also refreshes the contracts.
    FPartnerContracts->SetPartnerSource(&Lookup("cdsPartnerLookup"));
    AddReportLookupDataSets(OwnDataSets());
    // The settings module hangs below the desktop's setup suite, when the program has one.
    if (TgarCustomApplicationFramework* Framework = GetApplicationFramework()) {
      // The dependence is set before the module is attached to the tree. Without a setup suite the
      // settings module is attached all the same.
      if (TgarApplicationItem* Setup = FindAttachedItem(Framework, "garDesktopData.asSetup")) amOptions->SetDependOn(Setup);
      amOptions->AttachToTree(Framework, nullptr);
    }
  } catch (...) {
    Instance() = nullptr;
    throw;
  }
}

// Undoes DeclareModule. The flag is cleared at once, so the call from the destructor does nothing
// when the module has already been taken down.
void TvkcCommonData::DataModuleDestroy() {
  if (!FCreated) return;
  FCreated = false;
  // A print that is still offered gives the module's datasets back while they exist.
  AfterTourismPrint();
  UnregisterAutoRefreshHandler(this, &Clones[0]);
  UnregisterAutoRefreshHandler(this, &Clones[1]);
  UnregisterAutoRefreshHandler(this, &Clones[2]);
  SetOnNumberWordsMissing(nullptr);
  SetOnCurrencyWordsMissing(nullptr);
  // A name is withdrawn only while it still leads to this module's dataset, so an entry that
  // someone else has since put under the same name stays.
  for (const auto& L : FLookups)
    if (FindVkcLookup(L->Name()) == L.get()) UnregisterVkcLookup(L->Name());
  if (FindVkcLookup("cdsDocumentStatus") == &cdsDocumentStatus) UnregisterVkcLookup("cdsDocumentStatus");
  FPartnerContracts->SetPartnerSource(nullptr);
  // The pointer is cleared only if it is still this module, so destroying one instance does not
  // hide another.
  if (Instance() == this) Instance() = nullptr;
  FReportLookups.clear();
}

// Returns the nested table field of the partner lookup, and raises an error naming that dataset if
// the column is of another kind. Callers therefore get a usable pointer or an exception, not null.
TDataSetField* TvkcCommonData::GetPartnerJuridicalPersonField() {
  TField* F = Lookup("cdsPartnerLookup").FieldByName("vkc_PartnerJuridicalPerson");
  auto* D = dynamic_cast<TDataSetField*>(F);
  if (!D) DatabaseError("Поле 'vkc_PartnerJuridicalPerson' не является полем набора данных", &Lookup("cdsPartnerLookup"));
  return D;
}

TDataSetField* TvkcCommonData::GetOrgJuridicalPersonField() {
  TField* F = Lookup("cdsOrgLookup").FieldByName("vkc_OrgJuridicalPerson");
  auto* D = dynamic_cast<TDataSetField*>(F);
  if (!D) DatabaseError("Поле 'vkc_OrgJuridicalPerson' не является полем набора данных", &Lookup("cdsOrgLookup"));
  return D;
}

// Lists the lookups in creation order, then the loaders and in-memory tables. The casts only drop
// the const of this method; the module still owns the datasets.
std::vector<TgarCustomClientDataSet*> TvkcCommonData::OwnDataSets() const {
  std::vector<TgarCustomClientDataSet*> List;
  for (const auto& L : FLookups) List.push_back(L.get());
  for (TgarCustomClientDataSet* D :
       {static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&dsPartnerCorporativeClientLoad)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&cdsSPOIdentityLoad)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&cdsETicketTemplateLoad)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSource*>(&cdsHotelCurationMessagesRecieverLoad)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&cdsDocumentStatus)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&cdsTouristProfileCls)),
        static_cast<TgarCustomClientDataSet*>(const_cast<TgarClientDataSet*>(&cdsCustomOrderCls))})
    List.push_back(D);
  return List;
}

// Keeps one dataset per base name for reports. With cdsOrgLookup present, cdsOrgActiveLookup is
// ignored; if the active clone came first, the full lookup replaces it at the same position, so
// reports can also name inactive records. A dataset that is already listed is skipped.
void TvkcCommonData::AddReportLookupDataSets(const std::vector<TgarCustomClientDataSet*>& DataSets) {
  for (TgarCustomClientDataSet* D : DataSets) {
    if (std::find(FReportLookups.begin(), FReportLookups.end(), D) != FReportLookups.end()) continue;
    const std::string Base = StripActiveWord(D->Name());
    if (Base.empty()) continue;
    // Stripping changes the name only when it contains the word, so a difference marks an active
    // clone.
    const bool NewIsClone = Base != AnsiLowerCase(D->Name());
    auto Same = std::find_if(FReportLookups.begin(), FReportLookups.end(),
                             [&](TgarCustomClientDataSet* E) { return StripActiveWord(E->Name()) == Base; });
    if (Same == FReportLookups.end()) {
      FReportLookups.push_back(D);
      continue;
    }
    const bool OldIsClone = StripActiveWord((*Same)->Name()) != AnsiLowerCase((*Same)->Name());
    // A full lookup takes the place of its "Active" clone; otherwise the first one stays.
    if (OldIsClone && !NewIsClone) *Same = D;
  }
}

// Matches by pointer. A counterpart that AddReportLookupDataSets had passed over or replaced does
// not come back; it has to be added again.
void TvkcCommonData::RemoveReportLookupDataSets(const std::vector<TgarCustomClientDataSet*>& DataSets) {
  for (TgarCustomClientDataSet* D : DataSets)
    FReportLookups.erase(std::remove(FReportLookups.begin(), FReportLookups.end(), D), FReportLookups.end());
}

// Leaves URL empty when the organisation is empty, unknown or has no delivery address, so callers
// can test for an empty text. The hotel and supplier are optional and go in as empty texts.
void TvkcCommonData::BuildReportDeliveryURL(const Variant& OrgId, const Variant& Hotel, const Variant& Supplier,
                                            std::string& URL) {
  URL.clear();
  Variant Address;
  TgarClientDataSource& Orgs = Lookup("cdsOrgLookup");
  if (!VarIsEmptyValue(OrgId)) {
    if (!Orgs.Active()) Orgs.Open();
    if (!Orgs.LookupKeyValues(OrgId, "ReportDeliveryURL", 0, Address)) Address = Variant::Null();
  }
  const std::string Delivery = VarIsEmptyValue(Address) ? std::string() : VarToStr(Address);
  if (Delivery.empty()) return;
  std::string User, Digest;
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) {
    User = Session->UserAlias();
    const TMD5Digest Hash = ComputePasswordHash(Session->UserAlias(), Session->Password());
    // The hash is binary and may contain zero bytes, so it is copied with its length and not as a
    // C string; it is turned into hex when the authorisation text is built.
    Digest.assign(reinterpret_cast<const char*>(Hash.data()), Hash.size());
  }
  // The link is put together (and its values encoded) in one place.
  URL = FormatReportDeliveryURL(Delivery, BuildReportDeliveryAuth(User, Digest),
                                VarIsEmptyValue(Hotel) ? std::string() : VarToStr(Hotel),
                                VarIsEmptyValue(Supplier) ? std::string() : VarToStr(Supplier));
}

// A closed lookup needs nothing, since its BeforeOpen handler sees to the loader. For an open one
// the loader is refreshed before the filter runs again, because the filter reads its rows; the
// partners themselves are not read again.
void TvkcCommonData::HandleCorporativeClientContract(const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
  if (!AnsiSameText(Tag, "vkc_CorporativeClientContract")) return;
  TgarClientDataSource& Corporative = Lookup("cdsCorporativeClientLookup");
  if (!Corporative.Active()) return;
  if (dsPartnerCorporativeClientLoad.Active()) dsPartnerCorporativeClientLoad.Refresh();
  Corporative.Refilter();
}

// Translates a changed user account into a change of the matching employee. The employee is
// searched by the account's GUID, ignoring case, and the change is broadcast again under the
// employee's own tag, so listeners to vkc_Employee need not know about accounts.
void TvkcCommonData::HandleUser(const void*, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind) {
  if (!AnsiSameText(Tag, "as_user") || Kind != arkModified) return;
  TgarClientDataSource& Employees = Lookup("cdsEmployeeLookup");
  if (!Employees.Active()) Employees.Open();
  // The keys may arrive as a reference to another variant and as a single value or an array. The
  // reference is resolved first, and of an array the element at its lower bound is used, whatever
  // that bound is.
  const Variant& K = Keys.Deref();
  const Variant Key = VarIsArray(K) ? VarArrayGet(K, {VarArrayLowBound(K, 1)}) : K;
  Variant Id;
  // An account without a key, or one that belongs to no known employee, ends here without a
  // broadcast.
  if (VarIsEmptyValue(Key) || !Employees.LookupValues("userguid", Key, "Id", loCaseInsensitive, Id) || VarIsEmptyValue(Id))
    return;
  BroadcastAutoRefresh(this, "vkc_Employee", Id, Kind, true);
}

void TvkcCommonData::HandleOrg(const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind Kind) {
  if (!AnsiSameText(Tag, "vkc_Org") || Kind != arkModified) return;
  // Past the cache: the organisations as the server has them now.
  TgarClientDataSource& Orgs = Lookup("cdsOrgLookup");
  // Remembered before detaching, so the lookup can get the same cache back; it is null when the
  // lookup had none.
  TpulCustomLocalDatabase* Cache = Orgs.LocalDatabase();
  Orgs.Close();
  Orgs.SetLocalDatabase(nullptr);
  // Reattaches the cache once the reading is over, even when Open throws. An error while
  // reattaching is dropped, because an exception from a destructor during unwinding would end the
  // program.
  struct TAttach {
    TgarClientDataSource& D;
    TpulCustomLocalDatabase* Db;
    ~TAttach() {
      try {
        if (Db) D.SetLocalDatabase(Db);
      } catch (...) {
      }
    }
  } Attach{Orgs, Cache};
  // With both parameters null the provider returns all organisations; a leftover Id or version
  // would limit the answer to one record or to newer rows.
  for (const char* Name : {"Id", "Version"})
    if (TParam* P = Orgs.Params().FindParam(Name)) P->SetValue(Variant::Null());
  Orgs.Open();
}
