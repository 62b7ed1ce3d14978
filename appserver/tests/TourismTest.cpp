// The tourism reference database of the stand-in: the modules and subsystems a session finds, the
// lookups with their nested datasets and parameters, the loaders and views, and the calls of the
// tourism common and tour-operator modules, with malformed arguments refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/DomainTourism.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulXmlUtils.h"

namespace {

// The stand-in on a loopback socket, a client broker logged in through it, and one child
// connection per module as the tourism data modules make them.
struct TTourismServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  std::unique_ptr<TgarConnectionBroker> Broker;
  std::map<std::string, std::unique_ptr<TpulChildConnection>> Children;
  std::shared_ptr<IrotDispatch> Root;
  TrotLinkData Link;
  explicit TTourismServer(const std::string& User = "admin") {
    File = (std::filesystem::temp_directory_path() / ("voya_tourism_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    Server = std::make_unique<TAppServer>(O);
    Front = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Socket, [this](const TpulDataBlock& B, TAppServerLink& L) { return Server->HandleBlock(B, L); },
        TAppServer::NewLink);
    Front->Start("127.0.0.1", 0);
    RegisterConnectionPropertiesClasses();
    Broker = std::make_unique<TgarConnectionBroker>();
    Broker->SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& P = dynamic_cast<TgarSocketConnectionProperties&>(*Broker->Properties());
    P.SetAddress("127.0.0.1");
    P.Port = Front->Port();
    Broker->Open();
    Root = Broker->AppServerDispatch();
    Link = LogIn(*Root, User, "admin");
  }
  ~TTourismServer() {
    Children.clear();
    Root.reset();
    Broker.reset();
    Front.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
  std::shared_ptr<IrotDispatch> Module(const std::string& Name, TrotVersion* Version = nullptr) {
    std::vector<Variant> A = {Variant(Utf8ToWide(Name)), Variant()};
    const Variant M = Root->Invoke(DISPID_GetModule, A, {false, true});
    if (Version && !A[1].IsNull()) TrotVersion::FromVariant(A[1], *Version);
    return M.VarType() == varDispatch ? std::dynamic_pointer_cast<IrotDispatch>(M.AsInterface()) : nullptr;
  }
  // The server of a module through a child connection that accepts the tourism modules' versions.
  std::shared_ptr<IAppServer> ModuleServer(const std::string& Name) {
    auto& Child = Children[Name];
    if (!Child) {
      Child = std::make_unique<TpulChildConnection>();
      Child->ChildName = Name;
      Child->MinVersion = {3, 0, 60, 0};
      Child->MaxVersion = {3, 0, 60, 99};
      Child->SetParentConnection(Broker.get());
    }
    return Child->GetServer();
  }
  // A call of a module with the session's link data first.
  Variant Call(const std::string& ModuleName, int32_t DispID, std::vector<Variant> Args, std::vector<bool> ByRef) {
    Args.insert(Args.begin(), WriteLinkData(Link));
    ByRef.insert(ByRef.begin(), true);
    auto M = Module(ModuleName);
    Variant R = M->Invoke(DispID, Args, ByRef);
    LastArgs = Args;
    return R;
  }
  std::vector<Variant> LastArgs;
  // A client dataset of a module's provider, carrying the session.
  std::unique_ptr<TLinkedClientDataSet> Open(const std::string& ModuleName, const std::string& Provider,
                                             const std::vector<std::pair<std::string, Variant>>& Params = {}) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = Link;
    D->SetAppServer(ModuleServer(ModuleName));
    D->SetProviderName(Provider);
    for (const auto& [Name, Value] : Params) {
      TParam& P = D->Params().CreateParam(Value.IsNull() ? ftInteger : FieldTypeOfVariant(Value), Name, ptInput);
      P.SetValue(Value);
    }
    D->Open();
    return D;
  }
  static TFieldType FieldTypeOfVariant(const Variant& V) {
    switch (V.VarType()) {
    case varOleStr: case varString: return ftString;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    default: return ftInteger;
    }
  }
};

std::string Text(TDataSet& D, const std::string& Field) { return D.FieldByName(Field)->AsString(); }

std::u16string ML(TDataSet& D, const std::string& Field, const char* Lang) {
  return GetMLText(D.FieldByName(Field)->Value(), LanguageCodeToId(Lang), true);
}

}  // namespace

TEST(Tourism, TheSessionFindsTheTourismSubsystemsAndModulesOfItsVersion) {
  TTourismServer S;
  std::vector<Variant> A = SessionOpenArgs(BuildLoginSecurity("admin", "admin"));
  ASSERT_EQ(S.Root->Invoke(DISPID_SessionOpen, A, SessionOpenByRef).AsInteger(), SessionOpenOk);
  TrotSessionInfo Info;
  ReadSessionInfo(A[10], Info);
  std::vector<std::string> Found;
  for (const auto& Sub : Info.Database.Subsystems) Found.push_back(GUIDToBracedString(Sub.SubsystemGUID));
  EXPECT_EQ(Found, (std::vector<std::string>{"{5734BEEE-7495-4ACB-A170-1B3C0869DEFA}", "{745AC2B8-AACC-4558-ADBC-34F7CBFF31E4}"}));
  for (const char* Name : {"vkcCommonRemoteData", "vkcReferenceBookRemoteData", "vkoCommonRemoteData", "vkoReferenceBookRemoteData"}) {
    TrotVersion V;
    ASSERT_TRUE(S.Module(Name, &V)) << Name;
    EXPECT_EQ(V.Text(), TourismModuleVersion.Text()) << Name;
  }
  // The tour-operator module is the order book's: its calls answer under both names.
  EXPECT_TRUE(S.Module("OrderBook"));
}

TEST(Tourism, EveryLookupOfTheCommonModuleOpensWithItsKeyAndNames) {
  TTourismServer S;
  int Lookups = 0;
  for (const auto& Name : S.Server->Catalog().ProviderNames(S.Server->Catalog().FindDomain("vkcCommonRemoteData"))) {
    if (Name.find("_Lookup") == std::string::npos) continue;
    ++Lookups;
    auto D = S.Open("vkcCommonRemoteData", Name);
    EXPECT_TRUE(D->Active()) << Name;
    if (Name != "vkc_Icon_Lookup") {
      EXPECT_GT(D->RecordCount(), 0) << Name;
    }
    // Records are ordered by their key and carry a code and a multi-language name.
    if (Name == "vkc_Geography_LookupEx" || Name == "vkc_Icon_Lookup" || Name == "vkc_CommonTariff_Lookup") continue;
    EXPECT_TRUE(D->FindField("Id")) << Name;
    EXPECT_TRUE(D->FindField("ShortName")) << Name;
  }
  // 68 lookups and the two the agency edition reads instead.
  EXPECT_EQ(Lookups, 70);
}

TEST(Tourism, LookupsCarryTypedFieldsMultiLanguageNamesAndNestedDatasets) {
  TTourismServer S;
  auto Currencies = S.Open("vkcCommonRemoteData", "vkc_Currency_Lookup");
  ASSERT_TRUE(Currencies->LocateByKey(Variant(1), 0));
  EXPECT_EQ(ML(*Currencies, "Name_multilanguage", "RUS"), u"Российский рубль");
  EXPECT_EQ(ML(*Currencies, "Name_multilanguage", "EN"), u"Russian rouble");
  EXPECT_EQ(Text(*Currencies, "ISOCode"), "RUB");
  EXPECT_EQ(Currencies->FieldByName("Inactive")->DataType(), ftBoolean);
  TpulClientDataSet Words;
  Words.SetDataSetDataSet(Currencies.get());
  Words.SetDataSetFieldName("vkc_CurrInWords");
  Words.Open();
  ASSERT_EQ(Words.RecordCount(), 2);
  ASSERT_TRUE(Words.Locate("Lang", Variant("RUS"), 0));
  EXPECT_EQ(Text(Words, "Coin_5_9"), "рублей");
  EXPECT_EQ(Words.FieldByName("SmallcoinGender")->AsInteger(), 2);

  // The active clones filter on these values as the client writes them.
  auto Employees = S.Open("vkcCommonRemoteData", "vkc_Employee_LookupEx");
  Employees->SetFilter("Fired=0");
  Employees->SetFiltered(true);
  EXPECT_EQ(Employees->RecordCount(), 5);
  EXPECT_TRUE(Employees->Locate("UserGUID", Variant("{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}"), 0));
  EXPECT_EQ(Employees->FieldByName("OrgId")->AsInteger(), 3);
  auto Partners = S.Open("vkcCommonRemoteData", "vkc_Partner_LookupEx");
  // The two carriers (Аэрофлот and ЮТэйр).
  Partners->SetFilter("Inactive = 0 and TypeId = 101");
  Partners->SetFiltered(true);
  EXPECT_EQ(Partners->RecordCount(), 2);
  Partners->SetFilter("Inactive = 0 and IsServiceConsumer <> 0");
  // Nine touragencies and subagencies (one of them suspended, two of the network «Приморье») and
  // two corporate clients.
  EXPECT_EQ(Partners->RecordCount(), 11);

  // Geography: the tree key of each level, the parent's key (a town under a region skips the area).
  auto Geography = S.Open("vkcCommonRemoteData", "vkc_Geography_LookupEx");
  EXPECT_EQ(Geography->FieldByName("calcid")->DataType(), ftLargeint);
  ASSERT_TRUE(Geography->Locate("calcid", Variant(static_cast<long long>(40000000009LL)), 0));
  EXPECT_EQ(Geography->FieldByName("calcparentid")->AsLargeInt(), 20000000002LL);
  EXPECT_EQ(ML(*Geography, "Name_MultiLanguage", "EN"), u"Kaliningrad");
  // A town takes the time zone of its nearest ancestor that has one.
  EXPECT_EQ(Text(*Geography, "ParentTimeZone"), "{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A01}");
  ASSERT_TRUE(Geography->Locate("calcid", Variant(static_cast<long long>(40000000008LL)), 0));
  EXPECT_EQ(Text(*Geography, "ParentTimeZone"), "{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}");

  // The bonus scheme's periods hold their levels.
  auto Schemes = S.Open("vkcCommonRemoteData", "vkc_BonusScheme_LookupEx");
  ASSERT_TRUE(Schemes->LocateByKey(Variant(2), 0));
  TpulClientDataSet Periods, Levels;
  Periods.SetDataSetDataSet(Schemes.get());
  Periods.SetDataSetFieldName("vkc_BonusSchemePeriod");
  Periods.Open();
  EXPECT_EQ(Periods.RecordCount(), 2);
  Levels.SetDataSetDataSet(&Periods);
  Levels.SetDataSetFieldName("vkc_BonusSchemeLevel");
  Levels.Open();
  EXPECT_EQ(Levels.RecordCount(), 2);
  EXPECT_EQ(Levels.FieldByName("SalesSum")->DataType(), ftCurrency);
}

TEST(Tourism, LookupParametersReadOneRecordOrNothingNewForTheCurrentVersion) {
  TTourismServer S;
  auto One = S.Open("vkcCommonRemoteData", "vkc_Org_LookupEx", {{"Id", Variant(3)}, {"Version", Variant::Null()}});
  ASSERT_EQ(One->RecordCount(), 1);
  EXPECT_EQ(ML(*One, "Name_MultiLanguage", "RUS"), u"Филиал в Сочи");
  const int64_t Current = S.Server->DataVersion();
  auto Unchanged = S.Open("vkcCommonRemoteData", "vkc_Org_LookupEx", {{"Id", Variant::Null()}, {"Version", Variant(static_cast<int32_t>(Current))}});
  EXPECT_EQ(Unchanged->RecordCount(), 0);
  auto Older = S.Open("vkcCommonRemoteData", "vkc_Org_LookupEx", {{"Id", Variant::Null()}, {"Version", Variant(static_cast<int32_t>(Current - 1))}});
  EXPECT_EQ(Older->RecordCount(), 7);
  // A parameter is a value, never SQL.
  auto Quoted = S.Open("vkcCommonRemoteData", "vkc_Org_LookupEx", {{"Id", Variant("3 OR 1=1")}});
  EXPECT_EQ(Quoted->RecordCount(), 0);
  // Lookups are read-only, and a module serves only its own providers.
  int32_t Errors = 0;
  Variant Owner = OwnerDataWithLink(S.Link);
  auto M = S.ModuleServer("vkcCommonRemoteData");
  EXPECT_ANY_THROW(M->AS_ApplyUpdates("vkc_Org_LookupEx", Variant::Null(), 0, Errors, Owner));
  int32_t Recs = 0;
  Variant Params;
  EXPECT_ANY_THROW(M->AS_GetRecords("vko_OrderBook_Edit", -1, Recs, 0, "", Params, Owner));
  // Without a session nothing is read.
  Variant NoSession = Variant::Null();
  EXPECT_ANY_THROW(M->AS_GetRecords("vkc_Org_LookupEx", -1, Recs, 0, "", Params, NoSession));
}

TEST(Tourism, PartnerContractsComeGroupedByPartnerAndOneContractByItsKey) {
  TTourismServer S;
  auto All = S.Open("vkcCommonRemoteData", "vkc_PartnerContract_Load");
  ASSERT_GT(All->RecordCount(), 8);
  int32_t Previous = 0;
  for (All->First(); !All->Eof(); All->Next()) {
    EXPECT_GE(All->FieldByName("PartnerId")->AsInteger(), Previous);
    Previous = All->FieldByName("PartnerId")->AsInteger();
  }
  // The subagency card of partner 7 belongs to agency 3's contract and its organisation.
  ASSERT_TRUE(All->Locate("ContractType;ContractId", VarArrayOf({Variant(2), Variant(1)}), 0));
  EXPECT_EQ(All->FieldByName("PartnerId")->AsInteger(), 7);
  EXPECT_EQ(All->FieldByName("OwnerTouragencyId")->AsInteger(), 3);
  EXPECT_TRUE(All->FieldByName("AllowReserveInOwnerBlocks")->AsBoolean());
  EXPECT_EQ(All->FieldByName("RootOrgId")->AsInteger(), 1);
  // Agency 5 works with the other root organisation.
  ASSERT_TRUE(All->Locate("ContractType;ContractId", VarArrayOf({Variant(3), Variant(9)}), 0));
  EXPECT_EQ(All->FieldByName("RootOrgId")->AsInteger(), 5);

  auto One = S.Open("vkcCommonRemoteData", "vkc_PartnerContract_Load", {{"ContractType", Variant(3)}, {"ContractId", Variant(7)}});
  ASSERT_EQ(One->RecordCount(), 1);
  EXPECT_TRUE(One->FieldByName("IsSubagencyNetworkOwner")->AsBoolean());
  EXPECT_EQ(One->FieldByName("TouragencyNetworkId")->AsInteger(), 5);

  auto Corporate = S.Open("vkcCommonRemoteData", "vkc_Partner_CorporativeClientLoad");
  EXPECT_EQ(Corporate->RecordCount(), 1);  // the other client's contract is closed
  EXPECT_TRUE(Corporate->LocateByKey(Variant(9), 0));
  auto Spo = S.Open("vkcCommonRemoteData", "vkc_SPO_SPOIdentity_Load", {{"SPOId", Variant(1)}});
  ASSERT_EQ(Spo->RecordCount(), 1);
  EXPECT_EQ(Text(*Spo, "SPOIdentity"), "СПО-2026/01 (Морск.звезда)");
}

TEST(Tourism, AccessRulesAreTheEmployeesOwnAndOnlyForHim) {
  TTourismServer S("manager");
  S.Call("vkcCommonRemoteData", 303, {Variant(2), Variant()}, {false, true});
  const Variant Rows = S.LastArgs[2];
  ASSERT_TRUE(VarIsArray(Rows));
  ASSERT_EQ(VarArrayHighBound(Rows, 1) - VarArrayLowBound(Rows, 1) + 1, 4);
  const Variant First = VarArrayGet(Rows, {0});
  EXPECT_EQ(VarArrayGet(First, {0}).AsInteger(), 3);  // the Sochi branch and below
  EXPECT_TRUE(VarArrayGet(First, {1}).IsNull());
  EXPECT_TRUE(VarArrayGet(First, {2}).IsNull());
  EXPECT_FALSE(VarArrayGet(First, {4}).AsBoolean());
  const Variant Hotel = VarArrayGet(Rows, {1});
  EXPECT_EQ(VarArrayGet(Hotel, {1}).AsInteger(), 5);
  EXPECT_EQ(VarArrayGet(Hotel, {2}).AsInteger(), 101);
  EXPECT_TRUE(VarArrayGet(Hotel, {4}).AsBoolean());
  // Another employee's rules are refused; no employee gives no rows.
  EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 303, {Variant(1), Variant()}, {false, true}));
  EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 303, {Variant("два"), Variant()}, {false, true}));
  S.Call("vkcCommonRemoteData", 303, {Variant::Null(), Variant()}, {false, true});
  EXPECT_TRUE(S.LastArgs[2].IsEmpty());
  // Without a session the call is refused.
  std::vector<Variant> Args = {Variant::Null(), Variant(2), Variant()};
  EXPECT_ANY_THROW(S.Module("vkcCommonRemoteData")->Invoke(303, Args, {true, false, true}));
}

TEST(Tourism, CurrencyRatesConvertIntoTheRequestedCurrencyByTheRule) {
  TTourismServer S;
  const Variant Ids = VarArrayOf({Variant(), Variant(1), Variant(2), Variant(3), Variant(99)});
  // 1 July 2026 under the central bank rule: the June rates.
  S.Call("vkcCommonRemoteData", 306, {Ids, Variant(1), Variant(1), Variant(TDateTime(46204.0)), Variant()},
         {false, false, false, false, true});
  Variant Rows = S.LastArgs[5];
  ASSERT_EQ(VarArrayLowBound(Rows, 1), 0);
  EXPECT_TRUE(VarArrayGet(Rows, {0}).IsEmpty());
  ASSERT_EQ(VarArrayHighBound(Rows, 1), 3);  // the unknown currency 99 has no row
  auto RateOf = [&](int Index) { return VarArrayGet(VarArrayGet(Rows, {Index}), {2}).AsDouble(); };
  EXPECT_DOUBLE_EQ(RateOf(1), 1.0);
  EXPECT_DOUBLE_EQ(RateOf(2), 98.5);
  EXPECT_DOUBLE_EQ(RateOf(3), 88.25);
  // In January with a 2% margin; euros into dollars directly, roubles into dollars inversely.
  S.Call("vkcCommonRemoteData", 306, {Ids, Variant(3), Variant(2), Variant(TDateTime(46030.0)), Variant()},
         {false, false, false, false, true});
  Rows = S.LastArgs[5];
  EXPECT_NEAR(RateOf(1), 1.0 / 90.0 * 1.02, 1e-12);
  EXPECT_NEAR(RateOf(2), 1.1 * 1.02, 1e-12);
  EXPECT_DOUBLE_EQ(RateOf(3), 1.0);
  // Before any rate was stored only the currency itself converts.
  S.Call("vkcCommonRemoteData", 306, {Ids, Variant(1), Variant(1), Variant(TDateTime(45000.0)), Variant()},
         {false, false, false, false, true});
  EXPECT_EQ(VarArrayHighBound(S.LastArgs[5], 1), 1);

  struct TBad {
    Variant Ids, Currency, Rule, Date;
  };
  const TBad Bad[] = {{Ids, Variant(1), Variant(42), Variant(TDateTime(46204.0))},
                      {Ids, Variant("руб"), Variant(1), Variant(TDateTime(46204.0))},
                      {Ids, Variant(1), Variant(1), Variant::Null()},
                      {Variant("1,2"), Variant(1), Variant(1), Variant(TDateTime(46204.0))}};
  for (const auto& B : Bad)
    EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 306, {B.Ids, B.Currency, B.Rule, B.Date, Variant()},
                            {false, false, false, false, true}));
}

TEST(Tourism, WelcomeDataPromoActionsAndPersonIdsTakeTheirArgumentShapes) {
  TTourismServer S;
  // Agency 3's invoices in the first half of 2026 reach no level of the sales scheme.
  S.Call("vkcCommonRemoteData", 308,
         {Variant(1), Variant(2), Variant(3), Variant(TDateTime(46100.0)), Variant::Null(), Variant(), Variant()},
         {false, false, false, false, false, true, true});
  EXPECT_TRUE(S.LastArgs[6].IsNull());
  EXPECT_EQ(S.LastArgs[7].AsCurrency(), Currency::FromInt(0));
  EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 308,
                          {Variant(9), Variant(2), Variant(3), Variant::Null(), Variant::Null(), Variant(), Variant()},
                          {false, false, false, false, false, true, true}));

  std::vector<Variant> Promo(15, Variant::Null());
  std::vector<bool> ByRef(15, false);
  ByRef[5] = ByRef[13] = ByRef[14] = true;
  // By its code (any case) at the order's date (the ninth value: today), and by its id.
  Promo[1] = Variant(u"early26");
  Promo[8] = Variant(TDateTime(46100.0));
  S.Call("vkcCommonRemoteData", 315, Promo, ByRef);
  EXPECT_EQ(S.LastArgs[15].AsInteger(), 1);
  Promo[1] = Variant::Null();
  Promo[0] = Variant(1);
  S.Call("vkcCommonRemoteData", 315, Promo, ByRef);
  EXPECT_EQ(S.LastArgs[15].AsInteger(), 1);
  Promo[8] = Variant(TDateTime(46400.0));  // after its sale period
  S.Call("vkcCommonRemoteData", 315, Promo, ByRef);
  EXPECT_TRUE(S.LastArgs[15].IsEmpty());
  Promo[0] = Variant::Null();
  Promo[8] = Variant(TDateTime(46300.0));
  Promo[1] = Variant(u"AUTUMN");  // a draft action is not offered
  S.Call("vkcCommonRemoteData", 315, Promo, ByRef);
  EXPECT_TRUE(S.LastArgs[15].IsEmpty());
  Promo[1] = Variant(5);
  EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 315, Promo, ByRef));

  S.Call("vkcCommonRemoteData", 302, {VarArrayOf({Variant(1), Variant(3)}), Variant()}, {true, true});
  EXPECT_EQ(S.LastArgs[2].AsInteger(), 2);
  const char Odd[] = {1, 0, 0};
  EXPECT_ANY_THROW(S.Call("vkcCommonRemoteData", 302, {VarArrayOfBytes(Odd, 3), Variant()}, {true, true}));
}

TEST(Tourism, CustomerEnvironmentDocumentsDescribeTheCustomersContract) {
  TTourismServer S;
  auto Document = [&](Variant Agency, Variant Subagency, Variant Client, Variant Card) {
    S.Call("vkoCommonRemoteData", 310, {Agency, Subagency, Client, Card, Variant()}, {false, false, false, false, true});
    return S.LastArgs[5].AsString();
  };
  const std::string Agency = Document(Variant(3), Variant::Null(), Variant::Null(), Variant::Null());
  auto Doc = LoadXMLDocumentFromText(Agency, false);
  ASSERT_TRUE(Doc);
  EXPECT_NE(Agency.find("<Variables "), std::string::npos);
  EXPECT_NE(Agency.find("TouragencyContractId=\"7\""), std::string::npos);
  EXPECT_NE(Agency.find("TouragencyContractDocumentNumber=\"ТА-2026/07\""), std::string::npos);
  EXPECT_NE(Agency.find("TouragencyContractDocumentDate=\"2026-01-01T00:00:00\""), std::string::npos);
  EXPECT_NE(Agency.find("TouragencyWalletId=\"3\""), std::string::npos);
  EXPECT_EQ(Agency.find("SubagencyId="), std::string::npos);
  // Agency 50's network shares a block with it, agency 3's none; a subagency books no network's blocks.
  EXPECT_NE(Agency.find("CanAccessNetworkBlocks=\"0\""), std::string::npos);
  EXPECT_NE(Document(Variant(50), Variant::Null(), Variant::Null(), Variant::Null()).find("CanAccessNetworkBlocks=\"1\""),
            std::string::npos);
  const std::string Sub = Document(Variant(3), Variant(7), Variant::Null(), Variant::Null());
  EXPECT_EQ(Sub.find("CanAccessNetworkBlocks="), std::string::npos);
  EXPECT_NE(Sub.find("SubagencyCardNumber=\"СА-07/1\""), std::string::npos);
  EXPECT_NE(Sub.find("SubagencyCardContractSuspended=\"0\""), std::string::npos);
  EXPECT_NE(Sub.find("JuridicalPersonId=\"10\""), std::string::npos);  // the owner's
  const std::string Client = Document(Variant::Null(), Variant::Null(), Variant(9), Variant::Null());
  EXPECT_NE(Client.find("ContractDocumentNumber=\"КК-2026/01\""), std::string::npos);
  const std::string Card = Document(Variant::Null(), Variant::Null(), Variant::Null(), Variant(1));
  EXPECT_NE(Card.find("PersonWorkRuleId=\"1\""), std::string::npos);
  // No contract in work, a draft contract, a card closed: empty; a subagency of another owner too.
  EXPECT_EQ(Document(Variant(6), Variant::Null(), Variant::Null(), Variant::Null()), "");
  EXPECT_EQ(Document(Variant(3), Variant(5), Variant::Null(), Variant::Null()), "");
  EXPECT_EQ(Document(Variant::Null(), Variant::Null(), Variant(10), Variant::Null()), "");
  EXPECT_EQ(Document(Variant::Null(), Variant::Null(), Variant::Null(), Variant(3)), "");
  EXPECT_ANY_THROW(Document(Variant("три"), Variant::Null(), Variant::Null(), Variant::Null()));
  EXPECT_ANY_THROW(Document(Variant::Null(), Variant(7), Variant::Null(), Variant::Null()));
}

TEST(Tourism, TheHotelsOfADirectionAndATourAreTheirAccommodationPointsHotels) {
  TTourismServer S;
  const struct {
    Variant Direction, Tour;
    std::string Hotels;
  } Cases[] = {
      {Variant(1), Variant::Null(), "1 2"},  // Sochi: the point's hotel and another its services name
      {Variant::Null(), Variant(11), "2"},
      {Variant(2), Variant::Null(), "3"},    // Kaliningrad's two tours share one hotel
      {Variant(1), Variant(11), ""},         // the tour is of another direction
      {Variant::Null(), Variant::Null(), "1 2 3"},
  };
  for (const auto& C : Cases) {
    auto D = S.Open("vkcReferenceBookRemoteData", "vkc_DirectionTourHotel_Load", {{"DirectionId", C.Direction}, {"TourId", C.Tour}});
    std::string Hotels;
    for (D->First(); !D->Eof(); D->Next()) {
      if (!Hotels.empty()) Hotels += ' ';
      Hotels += Text(*D, "HotelId");
    }
    EXPECT_EQ(Hotels, C.Hotels) << VarToStr(C.Direction) << "/" << VarToStr(C.Tour);
  }
}

TEST(Tourism, ReferenceBookLoadersAndContractExistenceViews) {
  TTourismServer S;
  auto Points = S.Open("vkcReferenceBookRemoteData", "vkc_TourPoint_Load", {{"Id", Variant(10)}});
  EXPECT_EQ(Points->RecordCount(), 4);
  ASSERT_TRUE(Points->LocateByKey(Variant(4), 0));
  TpulClientDataSet Services;
  Services.SetDataSetDataSet(Points.get());
  Services.SetDataSetFieldName("vkc_TourService");
  Services.Open();
  EXPECT_EQ(Services.RecordCount(), 2);
  auto Offered = S.Open("vkcReferenceBookRemoteData", "vkc_TourService_Load",
                        {{"Id", Variant(10)}, {"BeginDate", Variant(TDateTime(46300.0))}, {"EndDate", Variant(TDateTime(46310.0))},
                         {"NeedSaleTariff", Variant(false)}, {"CustomerOrgId", Variant::Null()}});
  EXPECT_EQ(Offered->RecordCount(), 4);  // the summer-only services are over
  auto Data = S.Open("vkcReferenceBookRemoteData", "vkc_TourPoint_DataLoad", {{"HotelId", Variant(3)}});
  EXPECT_EQ(Data->RecordCount(), 1);  // the draft tour's point is left out
  auto WithDrafts = S.Open("vkcReferenceBookRemoteData", "vkc_TourPoint_DataLoad", {{"HotelId", Variant(3)}, {"WithClosedTours", Variant(1)}});
  EXPECT_EQ(WithDrafts->RecordCount(), 2);

  auto Persons = S.Open("vkcReferenceBookRemoteData", "vkc_PersonSearch_View",
                        {{"FIO", Variant("ИВАНОВ")}, {"PassportNumber", Variant::Null()}, {"PersonCard", Variant::Null()}});
  EXPECT_EQ(Persons->RecordCount(), 2);
  auto ByCard = S.Open("vkcReferenceBookRemoteData", "vkc_PersonSearch_View",
                       {{"FIO", Variant::Null()}, {"PassportNumber", Variant::Null()}, {"PersonCard", Variant("пк-000102")}});
  ASSERT_EQ(ByCard->RecordCount(), 1);
  EXPECT_EQ(Text(*ByCard, "LastName"), "Петров");
  auto Wildcard = S.Open("vkcReferenceBookRemoteData", "vkc_PersonSearch_View", {{"FIO", Variant("%")}});
  EXPECT_EQ(Wildcard->RecordCount(), 0);

  auto Users = S.Open("vkcReferenceBookRemoteData", "vkc_User_View", {{"HotelId", Variant::Null()}, {"SupplierId", Variant::Null()}, {"OrgId", Variant(3)}});
  EXPECT_EQ(Users->RecordCount(), 2);
  EXPECT_FALSE(Users->FindField("passwordhash"));
  // A hotel's users are its own staff, a supplier's its partner's accounts (contract 1's hotel and
  // supplier); the operator's users are neither.
  const struct {
    Variant Hotel, Supplier;
    std::vector<std::string> Aliases;
  } Parties[] = {{Variant(1), Variant(40), {"seastar", "seastarnight", "seastarco"}},
                 {Variant(1), Variant::Null(), {"seastar", "seastarnight"}},
                 {Variant::Null(), Variant(40), {"seastarco"}},
                 {Variant(2), Variant::Null(), {}}};
  for (const auto& P : Parties) {
    auto Found = S.Open("vkcReferenceBookRemoteData", "vkc_User_View",
                        {{"HotelId", P.Hotel}, {"SupplierId", P.Supplier}, {"OrgId", Variant::Null()}});
    std::vector<std::string> Aliases;
    for (Found->First(); !Found->Eof(); Found->Next()) Aliases.push_back(Found->FieldByName("alias")->AsString());
    EXPECT_EQ(Aliases, P.Aliases) << VarToStr(P.Hotel) << " " << VarToStr(P.Supplier);
  }
  // The user search's filters: a closed account and one without internet access of the same
  // organisation are left out by them, and the alias is a pattern.
  S.Server->Database().Execute("UPDATE as_user SET active = 0 WHERE alias = 'fired'");
  S.Server->Database().Execute("UPDATE as_user SET internetforbidden = 1 WHERE alias = 'manager'");
  const struct {
    Variant Disabled, Internet, Alias;
    std::vector<std::string> Aliases;
  } Filters[] = {{Variant::Null(), Variant::Null(), Variant::Null(), {"manager", "fired"}},
                 {Variant(false), Variant::Null(), Variant::Null(), {"manager"}},
                 {Variant(true), Variant::Null(), Variant::Null(), {"fired"}},
                 {Variant::Null(), Variant(true), Variant::Null(), {"fired"}},
                 {Variant(false), Variant(true), Variant::Null(), {}},
                 {Variant::Null(), Variant::Null(), Variant("man%"), {"manager"}}};
  for (const auto& C : Filters) {
    auto Found = S.Open("vkcReferenceBookRemoteData", "vkc_User_View",
                        {{"HotelId", Variant::Null()}, {"SupplierId", Variant::Null()}, {"OrgId", Variant(3)},
                         {"UserDisabled", C.Disabled}, {"InternetAccess", C.Internet}, {"UserAlias", C.Alias}});
    std::vector<std::string> Aliases;
    for (Found->First(); !Found->Eof(); Found->Next()) {
      Aliases.push_back(Found->FieldByName("alias")->AsString());
      EXPECT_EQ(Found->FieldByName("disabled")->AsInteger(), Aliases.back() == "fired" ? 1 : 0);
    }
    EXPECT_EQ(Aliases, C.Aliases) << VarToStr(C.Disabled) << " " << VarToStr(C.Internet) << " " << VarToStr(C.Alias);
  }

  // Trips of a carrier with their trip sets' classes; one trip by Id.
  auto Trips44 = S.Open("vkcReferenceBookRemoteData", "vkc_Trip_TariffLoad", {{"Id", Variant::Null()}, {"CarrierId", Variant(44)}});
  EXPECT_EQ(Trips44->RecordCount(), 5);
  auto Trip = S.Open("vkcReferenceBookRemoteData", "vkc_Trip_TariffLoad", {{"Id", Variant(501)}, {"CarrierId", Variant::Null()}});
  ASSERT_EQ(Trip->RecordCount(), 1);
  TpulClientDataSet Classes;
  Classes.SetDataSetDataSet(Trip.get());
  Classes.SetDataSetFieldName("vkc_TPSClassList");
  Classes.Open();
  // Its set's classes: economy for adults, infants and children, business for adults.
  EXPECT_EQ(Classes.RecordCount(), 4);

  auto Hotels = S.Open("vkoReferenceBookRemoteData", "vko_HotelContractExists_View");
  ASSERT_TRUE(Hotels->LocateByKey(Variant(3), 0));
  EXPECT_TRUE(Hotels->FieldByName("ContractExists")->AsBoolean());
  EXPECT_FALSE(Hotels->FieldByName("SaleExists")->AsBoolean());
  EXPECT_FALSE(Hotels->LocateByKey(Variant(77), 0));
  auto Trips = S.Open("vkoReferenceBookRemoteData", "vko_TripContractExists_View",
                      {{"TripID", Variant(501)}, {"DeparturePointID", Variant(11)}, {"ArrivalPointID", Variant(7)}});
  ASSERT_EQ(Trips->RecordCount(), 1);
  EXPECT_TRUE(Trips->FieldByName("SaleExists")->AsBoolean());
  auto Sets = S.Open("vkoReferenceBookRemoteData", "vko_ServiceContract_ServiceSetLoad", {{"SupplierId", Variant(41)}});
  EXPECT_EQ(Sets->RecordCount(), 2);
  auto Networks = S.Open("vkoCommonRemoteData", "vko_TouragencyNetwork_Lookup");
  EXPECT_EQ(Networks->RecordCount(), 4);
  auto Statuses = S.Open("vkoCommonRemoteData", "vko_OrderExtStatus_Lookup");
  EXPECT_EQ(Statuses->RecordCount(), 4);
}

// The person search finds a typed part of the full name or of the Latin name in any letter case,
// and finds a person by the name he was given after a change.
TEST(Tourism, ThePersonSearchFindsAPartOfTheNameInAnyCaseAndFollowsRenames) {
  TTourismServer S;
  auto Found = [&](const char* Text) {
    auto D = S.Open("vkcReferenceBookRemoteData", "vkc_PersonSearch_View",
                    {{"FIO", Variant(Text)}, {"PassportNumber", Variant::Null()}, {"PersonCard", Variant::Null()}});
    std::set<int> Ids;
    // The persons of the cards' demo (1000 and up) are many; the first few are enough here.
    for (D->First(); !D->Eof(); D->Next())
      if (D->FieldByName("Id")->AsInteger() < 1000) Ids.insert(D->FieldByName("Id")->AsInteger());
    return Ids;
  };
  const struct {
    const char* Text;
    std::set<int> Ids;
  } Cases[] = {
      {"иванов", {1, 2}},
      {"ИВАНОВА", {2}},
      {"ван петр", {1}},
      {"ivanova", {2}},
      {"Пётр", {4}},
      {"ОЛЕГ ИГОРЕВИЧ", {3}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Found(C.Text), C.Ids) << C.Text;
  S.Server->Database().Execute("UPDATE vkc_physicalperson SET LastName = :n, LatinName = NULL WHERE Id = 3", {{"n", Variant("Петровский")}});
  EXPECT_EQ(Found("петровск"), (std::set<int>{3}));
  EXPECT_TRUE(Found("PETROV").empty());
}
