// A small tourism server in process for the session-side tests: the reference tables the tourism
// common data module reads, served by a local provider, and the tourism common server module's
// calls answered by a fake dispatch that records what it was asked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotWireVariant.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"

// Serves the tourism reference tables in process and answers the common server module's calls from
// handlers a test installs, so the real data module runs without a remote server. The constructor
// fills the tables first, then creates the module over them, because opening its cursor clones
// already reads the tables. A call reaches the fake by its dispatch id, is logged, and passes its
// argument list to the handler of that id, which writes results back into the same list. Handlers
// may be added after construction, since the module and the test share one fake. Teardown runs the
// other way: the module goes before the tables it reads.
class TFakeModule : public IrotDispatch {
public:
  using THandler = std::function<void(std::vector<Variant>& Args)>;
  // One handler per dispatch id; assigning to an id again replaces the earlier handler.
  std::map<int32_t, THandler> Handlers;
  // Ids in the order they were asked, with repeats, including calls that had no handler.
  std::vector<int32_t> Calls;
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>&) override {
    // Logged before the lookup, so a call that then throws for want of a handler is still counted.
    Calls.push_back(DispID);
    auto It = Handlers.find(DispID);
    // A call the test did not prepare for throws instead of returning an empty result, so the
    // handler must be in place before the code under test makes the call.
    if (It == Handlers.end()) throw EOleSysError("member not found", DISP_E_MEMBERNOTFOUND);
    It->second(Args);
    // The return value is always empty; callers get their results from the arguments the handler
    // changed.
    return Variant();
  }
  // Gives 0 for an id never asked, which lets a test prove that no call was made.
  int Count(int32_t DispID) const { return int(std::count(Calls.begin(), Calls.end(), DispID)); }
};

// The user of employee 11. With its braces the text is 38 characters, exactly the size of the
// UserGUID column.
inline const char* const kUserGUID = "{6F1D2C3B-4A59-4E6F-8071-92A3B4C5D6E7}";

// Member order matters: T comes first because the table members below call T.Make in their
// initializers. The references stay valid as more tables are made, since T holds each one through
// its own pointer and only the pointers move when its vector grows.
struct TTourismServer {
  TTourismTables T;
  std::shared_ptr<TFakeModule> Module = std::make_shared<TFakeModule>();
  // In this and the following tables the first column is marked as the key, and the column order
  // is the order of values that Add expects.
  TTestLookup& Currencies = T.Make("vkc_Currency_Lookup", {{"Id", ftInteger}, {"ShortName", ftString, 10},
                                                           {"DisplayDigitsAfterDecimal", ftInteger}, {"Inactive", ftInteger}});
  TTestLookup& Orgs = T.Make("vkc_Org_LookupEx", {{"Id", ftInteger},
                                                  {"ParentId", ftInteger},
                                                  {"RootOrgId", ftInteger},
                                                  {"Inactive", ftInteger},
                                                  {"ExchangeRuleId", ftInteger},
                                                  {"DefaultCurrencyId", ftInteger},
                                                  {"DefaultPricelistId", ftInteger},
                                                  {"SalesChannelId", ftInteger},
                                                  {"ReportDeliveryURL", ftString, 100}});
  TTestLookup& Employees = T.Make("vkc_Employee_LookupEx", {{"Id", ftInteger}, {"OrgId", ftInteger},
                                                            {"UserGUID", ftString, 38}, {"Fired", ftInteger},
                                                            {"Inactive", ftInteger}});
  TTestLookup& Geography = T.Make("vkc_Geography_LookupEx", {{"calcid", ftLargeint}, {"calcparentid", ftLargeint},
                                                             {"level", ftInteger}, {"Id", ftInteger},
                                                             {"Inactive", ftInteger}, {"Name", ftString, 40}});
  TTestLookup& PriceLists = T.Make("vkc_PriceList_Lookup", {{"Id", ftInteger}, {"DiscountTariffId", ftInteger},
                                                            {"Inactive", ftInteger}});
  TTestLookup& WorkRules = T.Make("vkc_PersonWorkRule_LookupEx", {{"Id", ftInteger}, {"Inactive", ftInteger},
                                                                  {"CurrencyId", ftInteger}, {"ExchangeRuleId", ftInteger},
                                                                  {"PriceListId", ftInteger}, {"OrgId", ftInteger},
                                                                  {"OrgJuridicalPersonId", ftInteger}});
  TTestLookup& Partners = T.Make("vkc_Partner_LookupEx", {{"Id", ftInteger}, {"Inactive", ftInteger}, {"Name", ftString, 40}});
  TTestLookup& Contracts = T.Make("vkc_PartnerContract_Load",
                                  {{"RowId", ftInteger}, {"PartnerId", ftInteger}, {"ContractType", ftInteger},
                                   {"ContractId", ftInteger}, {"DocumentStatus", ftInteger}, {"RootOrgId", ftInteger},
                                   {"OrgId", ftInteger}, {"TouragencyNetworkId", ftInteger}});
  // The module opens the cursor clones over these nested tables when it is created.
  TTestLookup& Ports = T.Make("vkc_Port_LookupEx", {{"Id", ftInteger}, {"TownId", ftInteger}, {"Inactive", ftInteger},
                                                    {"vkc_Terminal", ftDataSet, 0,
                                                     {{"Id", ftInteger}, {"PortId", ftInteger}, {"Inactive", ftInteger}}}});
  // Nested two deep: periods inside a scheme and levels inside a period. AppendRow skips dataset
  // columns, so a scheme's row lists only its three plain values and the nested rows are added
  // separately.
  TTestLookup& BonusSchemes =
      T.Make("vkc_BonusScheme_LookupEx",
             {{"Id", ftInteger}, {"CurrencyId", ftInteger}, {"Inactive", ftInteger},
              {"vkc_BonusSchemePeriod", ftDataSet, 0,
               {{"Id", ftInteger}, {"BonusSchemeId", ftInteger},
                {"vkc_BonusSchemeLevel", ftDataSet, 0,
                 {{"Id", ftInteger}, {"BonusSchemePeriodId", ftInteger}, {"SalesSum", ftCurrency}}}}}});
  TTestLookup& EVoucherRules = T.Make("vkc_EVoucherWorkRule_LookupEx",
                                      {{"Id", ftInteger}, {"Inactive", ftInteger},
                                       {"vkc_EVoucherRemoting", ftDataSet, 0,
                                        {{"Id", ftInteger}, {"EVoucherWorkRuleId", ftInteger}, {"InteractionName", ftString, 60}}}});
  TTestLookup& RoomPlacings = T.Make("vkc_RoomPlacing_LookupEx",
                                     {{"Id", ftInteger}, {"Inactive", ftInteger},
                                      {"vkc_RoomTouristPlacing", ftDataSet, 0,
                                       {{"Id", ftInteger}, {"RoomPlacingId", ftInteger}, {"IsAdditional", ftBoolean}}}});
  // Declared last and created only at the end of the constructor, when the tables already hold
  // their rows.
  std::unique_ptr<TvkcCommonData> Data;

  TTourismServer() {
    Currencies.Add({1, "RUB", 2, 0}).Add({2, "EUR", 2, 0}).Add({3, "USD", 2, 0});
    // Root 1 with 2 below it; 3 has no currency rule; 4 no price list.
    Orgs.Add({1, Variant::Null(), 1, 0, 10, 1, 100, 7, "https://reports.example.ru/"})
        .Add({2, 1, 1, 0, 10, 1, 100, Variant::Null(), Variant::Null()})
        .Add({3, 1, 1, 0, Variant::Null(), 1, 100, Variant::Null(), Variant::Null()})
        .Add({4, 1, 1, 1, 10, 1, Variant::Null(), Variant::Null(), Variant::Null()})
        .Add({5, Variant::Null(), 5, 0, 10, 2, 100, Variant::Null(), Variant::Null()});
    // Employee 11 belongs to organisation 2, which has exchange rule 10. Employee 12 belongs to
    // organisation 3, which has none, and so serves the currency warning test.
    Employees.Add({11, 2, kUserGUID, 0, 0}).Add({12, 3, "{00000000-0000-0000-0000-0000000000A1}", 0, 0});
    // Country 1 > region 2 > town 3 (no area); region 2 > area 4 > town 5 (inactive area).
    auto G = [](int64_t Id, int Level) { return Variant(Id + Level * 10000000000LL); };
    // The calculated key is the level times 10000000000 plus the Id: town 3 at level 4 gives
    // 40000000003. The parent column holds the same kind of key, so a town can hang directly under
    // a region with level 3 skipped.
    Geography.Add({G(1, 1), Variant::Null(), 1, 1, 0, "Россия"})
        .Add({G(2, 2), G(1, 1), 2, 2, 0, "Краснодарский край"})
        .Add({G(3, 4), G(2, 2), 4, 3, 0, "Сочи"})
        .Add({G(4, 3), G(2, 2), 3, 4, 1, "Туапсинский район"})
        .Add({G(5, 4), G(4, 3), 4, 5, 0, "Джубга"});
    PriceLists.Add({100, 300, 0});
    WorkRules.Add({50, 0, 2, 10, 100, 1, 900}).Add({51, 1, 3, 11, 101, 5, 901});
    for (int Id : {20, 30, 40}) Partners.Add({Id, 0, "P" + std::to_string(Id)});
    // Agency 20 in root 1 (in work), agency 30 in root 5 (in work), 40 only a draft in root 1.
    Contracts.Add({1, 20, 3, 1, 2, 1, 2, 77}).Add({2, 30, 3, 2, 2, 5, 5, Variant::Null()}).Add({3, 40, 3, 3, 1, 1, 2, Variant::Null()});
    // Two ports in Sochi (town 3), none in Dzhubga (town 5); terminal 2 is closed.
    Ports.Add({1, 3, 0}).AddDetail("vkc_Terminal", {1, 1, 0}).AddDetail("vkc_Terminal", {2, 1, 1});
    // AddDetail attaches to the last record of the table, so nested rows must follow their own Add
    // before another record is added.
    Ports.Add({2, 3, 0}).AddDetail("vkc_Terminal", {3, 2, 0});
    // Scheme 1 in euros with one level; scheme 2 in roubles, a level without a sum and one with.
    BonusSchemes.Add({1, 2, 0}).AddDetail("vkc_BonusSchemePeriod", {10, 1})
        .AddSubDetail("vkc_BonusSchemePeriod", "vkc_BonusSchemeLevel", {100, 10, Currency::FromInt(1000)});
    // Both levels land under period 20, because AddSubDetail moves to the last scheme and then to
    // its last period.
    BonusSchemes.Add({2, 1, 0}).AddDetail("vkc_BonusSchemePeriod", {20, 2})
        .AddSubDetail("vkc_BonusSchemePeriod", "vkc_BonusSchemeLevel", {200, 20, Variant::Null()})
        .AddSubDetail("vkc_BonusSchemePeriod", "vkc_BonusSchemeLevel", {201, 20, Currency::FromInt(500)});
    EVoucherRules.Add({1, 0}).AddDetail("vkc_EVoucherRemoting", {1, 1, "ГИС ЭП (тест)"});
    EVoucherRules.Add({2, 0}).AddDetail("vkc_EVoucherRemoting", {2, 2, "Реестр А"}).AddDetail("vkc_EVoucherRemoting", {3, 2, "Реестр Б"});
    // An extra bed listed before the main places.
    RoomPlacings.Add({23, 0}).AddDetail("vkc_RoomTouristPlacing", {4, 23, true}).AddDetail("vkc_RoomTouristPlacing", {3, 23, false});
    Data = std::make_unique<TvkcCommonData>();
    // The server and the fake have to be set before DataModuleCreate, which opens datasets through
    // them.
    Data->SetAppServer(T.Server, Module);
    Data->DataModuleCreate();
  }
  // The body runs before the members are destroyed, so the tables still exist while the module is
  // released and the environment is loaded again. The environment is not part of the fixture; this
  // load replaces the user a test left in it.
  ~TTourismServer() {
    Data.reset();
    VkcEnvironment()->Load(TGUID{}, "");
  }
};
