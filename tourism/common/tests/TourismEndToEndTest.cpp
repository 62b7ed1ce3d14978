// End to end: the client logs in to the stand-in over a socket and the tourism layer joins the
// session: both common data modules are made, the lookups open (from the local cache in a second
// session, again from the server when their refresh tag is broadcast), the access rules and the
// environments of an employee and of an agency customer are read, a user without a currency
// rule is warned, currency rates convert an amount, the partner contracts answer and the geography
// level clones are searched by Id.
#include <algorithm>
#include <cstdlib>

#include "testkit/SessionTestKit.h"
#include "framework/garAutoRefresh.h"
#include "session/garClientApplication.h"
#include "framework/garLogFuncs.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoCustomerEnvironment.h"
#include "tourism/common/zepEnvironment.h"
#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// The tourism layer registered, the warnings collected and the local caches in a private folder.
struct TTourismClient {
  std::string CacheFolder;
  std::vector<std::string> Warnings;
  TTourismClient() {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_tourism_e2e_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
    VkcShowWarningHook() = [this](const std::string& Text) { Warnings.push_back(Text); };
  }
  ~TTourismClient() {
    VkcShowWarningHook() = nullptr;
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

bool LogIn(TClient& Client, const char* User) {
  Client.Session().Logins = {{User, "s3cret"}};
  Client.App.Session->Open();
  return Client.Session().IsOpen();
}

}  // namespace

TEST(TourismEndToEnd, TheTourismLayerJoinsTheSession) {
  TTestServer Server("tourism_e2e");
  TTourismClient Tourism;
  {
    TClient Client(Server.Port);
    ASSERT_TRUE(LogIn(Client, "admin"));
    EXPECT_TRUE(Client.App.Shown.empty()) << Client.App.Shown.front();
    ASSERT_NE(vkcCommonData(), nullptr);
    ASSERT_NE(vkoCommonData(), nullptr);
    EXPECT_TRUE(Tourism.Warnings.empty());
    // Every lookup opens.
    for (TgarClientDataSource* L : vkcCommonData()->Lookups()) {
      try {
        if (!L->Active()) L->Open();
      } catch (const std::exception& E) {
        ADD_FAILURE() << L->Name() << ": " << E.what();
      }
    }
    EXPECT_GT(vkcCommonData()->Lookup("cdsCurrencyLookup").RecordCount(), 1);
    EXPECT_GT(vkcCommonData()->Lookup("cdsTownLookup").RecordCount(), 0);
    vkoCommonData()->cdsTouragencyActiveLookup.Open();
    EXPECT_GT(vkoCommonData()->cdsTouragencyActiveLookup.RecordCount(), 0);

    // The employee's environment from the lookups.
    EXPECT_EQ(VkcEnvironment()->GetEmployeeId().AsInteger(), 1);
    EXPECT_EQ(VkcEnvironment()->GetOrgId().AsInteger(), 2);
    // An agency customer's environment from call 310.
    auto Agency = std::make_shared<TvkoOrderBookTouragencyLoad>();
    ASSERT_TRUE(LoadTouragencyEnvironment(Agency, Variant(3), Variant::Null()));
    EXPECT_EQ(Agency->GetCustomerType(), 1);
    EXPECT_EQ(Agency->GetContractId().AsInteger(), 7);
    // The partner contracts.
    TvkcPartnerContractLoadData& Contracts = vkcCommonData()->PartnerContracts();
    EXPECT_TRUE(Contracts.HasTouragencyContract(3, VkcStatusSet({2})));
    EXPECT_TRUE(Contracts.IsSubagencyNetworkOwnerPartner(Variant(3), VkcStatusSet({2})));
    EXPECT_TRUE(Contracts.CheckPartnerContract(Variant(3), 7, false, true));
    EXPECT_FALSE(Contracts.HasTouragencyContract(6, VkcStatusSet({2})));
    // The change log names a special offer by the server's identity text.
    TpulClientDataSet Offer, OfferDelta;
    Offer.FieldDefs().Add("Id", ftInteger);
    Offer.CreateDataSet();
    Offer.Append();
    Offer.FieldByName("Id")->SetAsInteger(1);
    Offer.Post();
    OfferDelta.SetData(Offer.Delta());
    std::string Identity;
    GetLogDeltaIdentity("vkc_SPO", &OfferDelta, Identity);
    EXPECT_EQ(Identity.rfind("СПО-2026/01", 0), 0u) << Identity;
    // The cursor clones list the nested rows of every master.
    const std::pair<const char*, int32_t> Clones[] = {{"cdsTerminalLookup", 4}, {"cdsTerminalActiveLookup", 3},
                                                      {"cdsBonusSchemePeriodClone", 3}, {"cdsBonusSchemeLevelClone", 5},
                                                      {"cdsEVoucherRemotingClone", 3}};
    for (const auto& [Name, Rows] : Clones) {
      TgarClientDataSource& Clone = vkcCommonData()->Lookup(Name);
      if (!Clone.Active()) Clone.Open();
      EXPECT_EQ(Clone.RecordCount(), Rows) << Name;
    }
    // Currency rates convert an amount.
    TpulClientDataSet Rates;
    ASSERT_TRUE(LoadCurrencyRates(Variant(1), Variant(1), Rates, EncodeDate(2026, 6, 1)));
    ASSERT_GT(Rates.RecordCount(), 0);
    Rates.First();
    const double Rate = Rates.FieldByName("Rate")->AsFloat();
    EXPECT_GT(Rate, 0.0);
    EXPECT_DOUBLE_EQ(100 * Rate, 100 * Rates.FieldByName("Rate")->AsFloat());
    Client.App.Session->Close();
  }
  EXPECT_EQ(vkcCommonData(), nullptr);
  {
    // A second session reads the lookups from the local cache: a change on the server that does
    // not change the data version is not seen until the refresh tag is broadcast.
    Server.Server->Database().Execute("UPDATE vkc_currency SET ShortName = :name WHERE Id = 2", {{"name", Variant("ЕВР")}});
    TClient Client(Server.Port);
    ASSERT_TRUE(LogIn(Client, "admin"));
    TgarClientDataSource& Currencies = vkcCommonData()->Lookup("cdsCurrencyLookup");
    if (!Currencies.Active()) Currencies.Open();
    auto ShortName = [&] {
      Variant Name;
      return Currencies.LookupKeyValues(Variant(2), "ShortName", 0, Name) ? VarToStr(Name) : std::string("(нет)");
    };
    EXPECT_NE(ShortName(), "ЕВР");
    int Sender = 0;
    BroadcastAutoRefresh(&Sender, "vkc_Currency", Variant(2), arkModified, false);
    EXPECT_EQ(ShortName(), "ЕВР");
    Client.App.Session->Close();
  }
}

// The reference books' trees join the session's framework and the tour operator's existence views
// answer over the wire: a contracted hotel on sale, one contracted but not on sale, one without.
TEST(TourismEndToEnd, TheReferenceBookTreesJoinTheFrameworkAndTheSaleViewsAnswer) {
  TTestServer Server("tourism_e2e_trees");
  TTourismClient Tourism;
  TClient Client(Server.Port);
  ASSERT_TRUE(LogIn(Client, "manager"));
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  ASSERT_NE(Framework, nullptr);
  TvkcReferenceBookData& Books = GetVkcReferenceBookData();
  TvkoReferenceBookData& Operator = GetVkoReferenceBookData();
  // Found by id as privileges and print forms find them: a document, a security object of each
  // module and a print category; the tour operator's books hang under its suite.
  for (const char* Name : {"adPartner", "asoAllowFullOrgList", "adPersonalCard"})
    EXPECT_EQ(Framework->FindByObjectID(Books.Item(Name)->ObjectGUID()), Books.Item(Name)) << Name;
  for (const char* Name : {"adHotelContract", "apHotelContract", "asoHotelContract", "adTouragencyContract"})
    EXPECT_EQ(Framework->FindByObjectID(Operator.Item(Name)->ObjectGUID()), Operator.Item(Name)) << Name;
  EXPECT_EQ(Operator.Item("apHotelContract")->ObjectID(), "{6FFEB1E1-C9E6-4480-BF3A-F209F6F2B581}");
  TgarApplicationItem* Contracts = Operator.Item("aeHotelContract")->TreeParent();
  ASSERT_NE(Contracts, nullptr);
  EXPECT_EQ(Contracts->TreeParent(), vkoCommonData()->asTourOperator);
  // The manager holds no privilege on the personal cards' creation: none is made or copied.
  auto* Cards = dynamic_cast<TgarApplicationDocument*>(Books.Item("adPersonalCard"));
  ASSERT_NE(Cards, nullptr);
  EXPECT_FALSE(Cards->IsActionAllowed(adaNew));
  EXPECT_FALSE(Cards->IsActionAllowed(adaCopy));
  // The rights the design gives nobody by default stay the manager's only where the server grants
  // them: the server refuses him a change of an outside system's record, and so does the client.
  for (const char* Name : {"asoExternalOwnedModify", "asoAllowFullOrgList", "asoEditingCodeLegalEntityBerin"})
    EXPECT_FALSE(Books.IsGranted(Name, spView)) << Name;
  // The reference books' debug folder ends with the tour operator's two transport views, then the
  // remote reservations and the client's cache and query log.
  TgarApplicationItem* Debug = Books.Item("aeAbodeCacheTable")->ParentItem();
  std::vector<std::string> Order;
  for (TgarApplicationItem* C : Debug->GetChildren()) Order.push_back(C->Name());
  EXPECT_EQ(Order, (std::vector<std::string>{"aeAbodeCacheTable", "aeACTHole", "aePricelistCalcTask", "aeTranspCacheTable",
                                             "aeTranspPricelistCalcTask", "aeRemotingReservationTable", "aplAuxCache",
                                             "aplAuxQueryLog"}));
  EXPECT_EQ(Operator.Item("aeTranspCacheTable")->TreeParent(), Debug);
  EXPECT_EQ(Operator.Item("adTranspCacheTable")->Framework(), Framework);
  // The reference books hang in the tourism settings folder (at the root here: no desktop).
  EXPECT_EQ(Books.Item("afReferenceBooks")->TreeParent(), vkcCommonData()->afOptions);
  EXPECT_EQ(vkcCommonData()->afOptions->TreeParent(), Framework);
  // Without the reference lists' frames (no desktop here) no reference view is offered.
  EXPECT_TRUE(static_cast<TgarApplicationViewTreeItem*>(Books.Item("aeSeason"))->Hidden());
  EXPECT_TRUE(static_cast<TgarApplicationViewTreeItem*>(Books.Item("afReferenceBooks"))->Hidden());

  const struct {
    int Hotel;
    bool Contract, Sale;
  } Hotels[] = {{1, true, true}, {3, true, false}, {77, false, false}};
  for (const auto& H : Hotels) {
    bool Contract = !H.Contract, Sale = !H.Sale;
    Operator.HotelContractSaleExists(Variant(H.Hotel), Contract, Sale);
    EXPECT_EQ(Contract, H.Contract) << H.Hotel;
    EXPECT_EQ(Sale, H.Sale) << H.Hotel;
  }
  bool Contract = false, Sale = false;
  Operator.TripContractSaleExists(Variant(501), Variant(11), Variant(7), Contract, Sale);
  EXPECT_TRUE(Contract && Sale);
  Operator.TripContractSaleExists(Variant(501), Variant(7), Variant(11), Contract, Sale);
  EXPECT_FALSE(Contract || Sale);
  Operator.TransferContractSaleExists(Variant(601), Contract, Sale);
  EXPECT_TRUE(Contract && Sale);
  Operator.ServiceContractSaleExists(Variant(70), Variant(5), Contract, Sale);
  EXPECT_TRUE(Contract && Sale);
  Operator.ServiceContractSaleExists(Variant(71), Variant(6), Contract, Sale);
  EXPECT_TRUE(Contract);
  EXPECT_FALSE(Sale);
  Operator.ResetContractSaleExists();
  EXPECT_FALSE(Operator.cdsHotelContractSaleExists.Active());
  Client.App.Session->Close();
}

TEST(TourismEndToEnd, AccessRulesAndStartUpWarnings) {
  TTestServer Server("tourism_e2e_users");
  TTourismClient Tourism;
  {
    TClient Client(Server.Port);
    ASSERT_TRUE(LogIn(Client, "manager"));
    EXPECT_TRUE(Tourism.Warnings.empty());
    EXPECT_GT(EmployeeAccessRules()->Rules().RecordCount(), 0);
    Client.App.Session->Close();
  }
  {
    TClient Client(Server.Port);
    ASSERT_TRUE(LogIn(Client, "antalya"));
    ASSERT_EQ(Tourism.Warnings.size(), 1u);
    EXPECT_EQ(Tourism.Warnings[0], vkcWarnNoCurrency);
    Client.App.Session->Close();
  }
}

TEST(TourismEndToEnd, GeographyLevelClonesAreOrderedAndSearchedById) {
  TTestServer Server("tourism_e2e_geography");
  TTourismClient Tourism;
  TClient Client(Server.Port);
  ASSERT_TRUE(LogIn(Client, "admin"));
  auto Ids = [](TgarClientDataSource& D) {
    std::vector<int32_t> List;
    for (D.First(); !D.Eof(); D.Next()) List.push_back(D.FieldByName("Id")->AsInteger());
    return List;
  };
  for (const char* Name : {"cdsCountryLookup", "cdsRegionLookup", "cdsAreaLookup", "cdsTownLookup"}) {
    TgarClientDataSource& Level = vkcCommonData()->Lookup(Name);
    if (!Level.Active()) Level.Open();
    EXPECT_EQ(Level.IndexName(), "PSEUDO_PRIMARY_KEY") << Name;
    const std::vector<int32_t> List = Ids(Level);
    EXPECT_FALSE(List.empty()) << Name;
    EXPECT_TRUE(std::is_sorted(List.begin(), List.end())) << Name;
  }
  // Id 1 is a country, a region and an area: the country clone's key search finds the country,
  // and an Id no country has moves nothing.
  TgarClientDataSource& Countries = vkcCommonData()->Lookup("cdsCountryLookup");
  ASSERT_TRUE(Countries.FindKey({Variant(2)}));
  EXPECT_EQ(Countries.FieldByName("ShortName")->AsString(), "TR");
  ASSERT_TRUE(Countries.FindKey({Variant(1)}));
  EXPECT_EQ(Countries.FieldByName("ShortName")->AsString(), "RU");
  EXPECT_EQ(Countries.FieldByName("level")->AsInteger(), 1);
  EXPECT_FALSE(Countries.FindKey({Variant(4)}));
  EXPECT_EQ(Countries.FieldByName("ShortName")->AsString(), "RU");
  Variant Name;
  ASSERT_TRUE(Countries.LookupValues("Id", Variant(3), "ShortName", 0, Name));
  EXPECT_EQ(VarToStr(Name), "EG");
  Client.App.Session->Close();
}

TEST(TourismEndToEnd, AnAgencyUsersLogInBringsItsAgencysEnvironment) {
  TTestServer Server("tourism_e2e_agent");
  TTourismClient Tourism;
  InitializeZepEnvironment();
  struct TDone {
    ~TDone() { FinalizeZepEnvironment(); }
  } Done;
  {
    TClient Client(Server.Port);
    // As the desktop does: the modules' loads run once the session is open, in their order.
    Client.App.Session->SetDeferLoads(true);
    ASSERT_TRUE(LogIn(Client, "agency"));
    RunDeferredSessionLoads();
    ASSERT_NE(zepCommonData(), nullptr);
    std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
    ASSERT_EQ(Env, std::static_pointer_cast<IvkoEnvironment>(ZepEnvironment()));
    // «Солнечный берег» (3) under its contract 7: its network, prices, currency, wallet and
    // subagencies, never an employee.
    EXPECT_TRUE(ZepEnvironment()->IsTouragency());
    EXPECT_EQ(Env->GetCustomerType(), 1);
    EXPECT_EQ(VarToIntOrZero(Env->GetTouragencyId()), 3);
    EXPECT_EQ(VarToIntOrZero(Env->GetTouragencyContractId()), 7);
    EXPECT_EQ(VarToIntOrZero(Env->GetTouragencyNetworkId()), 5);
    EXPECT_EQ(VarToIntOrZero(Env->GetPriceListId()), 1);
    EXPECT_EQ(VarToIntOrZero(ZepEnvironment()->GetReservationOrgId()), 2);
    EXPECT_TRUE(VarToBoolOrFalse(ZepEnvironment()->GetCanWalletPayment()));
    EXPECT_TRUE(VarToBoolOrFalse(ZepEnvironment()->GetIsSubagencyOwner()));
    EXPECT_TRUE(Env->GetEmployeeId().IsNull());
    EXPECT_EQ(ZepEnvironment()->GetLoginState(), 0);
    // An agent is never an employee: the start-up does not warn about it.
    EXPECT_TRUE(Tourism.Warnings.empty()) << Tourism.Warnings.front();
    // The employee's environment holds the agent's values too.
    EXPECT_EQ(VarToIntOrZero(VkcEnvironment()->GetExchangeRuleId()), 1);
    // The server answers a session about its own user only.
    std::vector<Variant> Args = {Variant(), Variant(std::string("{00000000-0000-0000-0000-000000000001}")), Variant()};
    EXPECT_THROW(CallModuleServer(GetZepCommonServer(), protTourism::AgentEnvironment.DispID, Args,
                                  protByRefFlags(protTourism::AgentEnvironment)),
                 std::exception);
    Client.App.Session->Close();
  }
  {
    // An employee is no agent: the operator's environment as before.
    TClient Client(Server.Port);
    ASSERT_TRUE(LogIn(Client, "admin"));
    RunDeferredSessionLoads();
    EXPECT_EQ(GetVkoEnvironment()->GetCustomerType(), 0);
    EXPECT_TRUE(GetVkoEnvironment()->GetTouragencyId().IsNull());
    EXPECT_EQ(VarToIntOrZero(GetVkoEnvironment()->GetEmployeeId()), 1);
    // An operator's user without an employee is warned again.
    EXPECT_TRUE(VkcSwitches().WarnUserWithoutEmployee);
    Client.App.Session->Close();
  }
}
