// The tourism session data against an in-process server: the common data module's lookups and
// clones, the employee's context and its warnings, the access rules and currency rates from the
// common server module, geography paths, the report delivery link and the print-side functions.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismSessionFixture.h"
#include "framework/garPrint.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcStartup.h"

namespace {

// Opens the dataset only if it is closed, so a set that is already open is counted as it stands,
// without a fresh read.
int32_t Count(TpulCustomClientDataSet& D) {
  if (!D.Active()) D.Open();
  return D.RecordCount();
}

}  // namespace

TEST(TourismCommonData, LookupsClonesAndTheDocumentStatuses) {
  TTourismServer S;
  EXPECT_EQ(vkcCommonData(), S.Data.get());
  // Addresses are compared: the global lookup function must return the module's own object, not
  // another dataset with the same data.
  EXPECT_EQ(&VkcLookup("cdsOrgLookup"), &S.Data->Lookup("cdsOrgLookup"));
  EXPECT_EQ(S.Data->Lookup("cdsCurrencyLookup").ProviderName(), "vkc_Currency_Lookup");
  EXPECT_EQ(S.Data->Lookup("cdsPartnerLookup").ProviderName(), "vkc_Partner_LookupEx");
  EXPECT_EQ(S.Data->Lookup("cdsPrepayAvoidTimelimitLookup").ProviderName(), "vkc_PrepayTimelimitRule_LookupEx");
  // The tag is the table's base name without the lookup suffix, as vkc_Currency_Lookup gives
  // vkc_Currency. Change broadcasts use the same form.
  EXPECT_EQ(S.Data->Lookup("cdsBonusSchemeLookup").AutoRefreshTag(), "vkc_BonusScheme");
  EXPECT_EQ(S.Data->Lookup("cdsCurrencyLookup").AutoRefreshTag(), "vkc_Currency");
  EXPECT_EQ(S.Data->Lookup("cdsCurrencyLookup").DataSource()->Name(), "cdsCurrencyLookupDataSource");
  // The eight lookups whose data sources are named otherwise.
  for (auto [Lookup, Source] : {std::pair{"cdsHotelCategoryActiveLookup", "cdsHotelCategoryActineLookupDataSource"},
                                std::pair{"cdsHotelTypeActiveLookup", "cdsHotelTypeActiveLookupDataSours"},
                                std::pair{"cdsActionTypeLookup", "cdsActionTypeLookupSource"},
                                std::pair{"cdsActionTypeActiveLookup", "cdsActionTypeActiveLookupSource"},
                                std::pair{"cdsPrepayAvoidTimelimitLookup", "cdsPrepayTimelimitRuleLookupDataSource"},
                                std::pair{"cdsPenaltySchemeLookup", "cdsPenaltySchemeLookupSource"},
                                std::pair{"cdsPenaltySchemeActiveLookup", "cdsPenaltySchemeActiveLookupSource"},
                                std::pair{"cdsContractKindActiveLookup", "cdsContractKindActiveLookuptDataSource"}})
    EXPECT_EQ(S.Data->Lookup(Lookup).DataSource()->Name(), Source) << Lookup;
  // Organisation 4 is inactive: gone from the active clone, and so are the fired.
  EXPECT_EQ(Count(S.Data->Lookup("cdsOrgLookup")), 5);
  // Organisations 1, 2, 3 and 5 remain.
  EXPECT_EQ(Count(S.Data->Lookup("cdsOrgActiveLookup")), 4);
  // Only 1 and 5 have no parent, and both are active.
  EXPECT_EQ(Count(S.Data->Lookup("cdsRootOrgActiveLookup")), 2);
  EXPECT_EQ(Count(S.Data->Lookup("cdsEmployeeActiveLookup")), 2);
  // Read without opening it first: the statuses must already be loaded once the module has been
  // created.
  TpulCustomClientDataSet& Statuses = VkcLookup("cdsDocumentStatus");
  ASSERT_EQ(Statuses.RecordCount(), 3);
  // Locate also moves to the record it finds, and the name check below reads that current record.
  // ASSERT stops the test if there is none.
  ASSERT_TRUE(Statuses.Locate("ID", Variant(2), 0));
  EXPECT_EQ(Statuses.FieldByName("ShortName")->AsString(), "В работе");
}

TEST(TourismCommonData, GeographyIsCompletedWithItsAncestors) {
  TTourismServer S;
  TgarClientDataSource& Geo = S.Data->Lookup("cdsGeographyLookup");
  Geo.Open();
  auto Ids = [&](int64_t CalcId) {
    Variant V;
    // The result is an array in the order of the field list: 0 country, 1 region, 2 area, 3 town,
    // 4 the inactive flag that takes the ancestors into account.
    EXPECT_TRUE(Geo.LookupValues("calcid", Variant(CalcId), "CountryId;RegionId;AreaId;TownId;RealInactive", 0, V));
    return V;
  };
  // A town directly under a region has no area.
  const Variant Sochi = Ids(40000000003LL);
  // Followed through the parent keys, town 3 leads to region 2 and then to country 1.
  EXPECT_EQ(VarArrayGet(Sochi, {0}).AsInteger(), 1);
  EXPECT_EQ(VarArrayGet(Sochi, {1}).AsInteger(), 2);
  EXPECT_TRUE(VarArrayGet(Sochi, {2}).IsNull());
  EXPECT_EQ(VarArrayGet(Sochi, {3}).AsInteger(), 3);
  const Variant Dzhubga = Ids(40000000005LL);
  EXPECT_EQ(VarArrayGet(Dzhubga, {2}).AsInteger(), 4);
  // The town's own Inactive is 0; the flag comes from area 4 above it.
  EXPECT_TRUE(VarArrayGet(Dzhubga, {4}).AsBoolean());  // under an inactive area
  EXPECT_EQ(Count(S.Data->Lookup("cdsTownLookup")), 2);
  // Only Sochi is left: the active clone goes by the inherited flag, not by the town's own column.
  EXPECT_EQ(Count(S.Data->Lookup("cdsTownActiveLookup")), 1);
  // Paths: the town is within its country and region, not within another region.
  EXPECT_TRUE(IsGeographyWithin(Variant(10000000001LL), Variant(3), 4));
  // The first argument is a calculated key, while the place is given by plain Id and level, here
  // Id 3 at level 4. The key 20000000002 is region 2, the direct parent of that town.
  EXPECT_TRUE(IsGeographyWithin(Variant(20000000002LL), Variant(3), 4));
  // This key is area 4, which lies under the same region as the town but is not one of its
  // ancestors.
  EXPECT_FALSE(IsGeographyWithin(Variant(30000000004LL), Variant(3), 4));
  Variant Path;
  // The area's Id comes back at element 2, while element 0 is null although the area has a country
  // above it.
  GetGeographyEditPath(Variant(30000000004LL), Path);
  EXPECT_TRUE(VarArrayGet(Path, {0}).IsNull());
  EXPECT_EQ(VarArrayGet(Path, {2}).AsInteger(), 4);
  // Path still holds the previous answer, so this also shows that a null key overwrites it, with
  // an array that can still be indexed.
  GetGeographyEditPath(Variant::Null(), Path);
  EXPECT_TRUE(VarArrayGet(Path, {3}).IsNull());
}

TEST(TourismCommonData, ReportLookupsKeepOneDataSetPerBaseName) {
  TTourismServer S;
  auto Has = [&](const std::string& Name) {
    for (int I = 0; I < S.Data->GetReportLookupDataSetCount(); ++I)
      if (S.Data->GetReportLookupDataSet(I)->Name() == Name) return true;
    return false;
  };
  EXPECT_TRUE(Has("cdsCountryLookup"));
  // The active clone shares its base name with the full lookup, which is the one kept.
  EXPECT_FALSE(Has("cdsCountryActiveLookup"));
  EXPECT_TRUE(Has("cdsDocumentStatus"));
  const int Before = S.Data->GetReportLookupDataSetCount();
  // Adding the same datasets again must change nothing, as their base names are already taken.
  S.Data->AddReportLookupDataSets(S.Data->OwnDataSets());
  EXPECT_EQ(S.Data->GetReportLookupDataSetCount(), Before);
  // A full lookup takes the place of its clone that came first.
  TgarClientDataSource Clone, Full;
  Clone.SetName("cdsThingActiveLookup");
  Full.SetName("cdsThingLookup");
  // The clone is passed first on purpose: the full lookup has to replace an entry already in the
  // list, not merely arrive before it.
  S.Data->AddReportLookupDataSets({&Clone, &Full});
  EXPECT_TRUE(Has("cdsThingLookup"));
  EXPECT_FALSE(Has("cdsThingActiveLookup"));
  // Both are locals that are destroyed before S, so they are taken out while the module is still
  // alive and before its list would point at dead objects.
  S.Data->RemoveReportLookupDataSets({&Clone, &Full});
  // The base name is also lower-cased, so names that differ only in case count as the same.
  EXPECT_EQ(StripActiveWord("cdsCountryActiveLookup"), "cdscountrylookup");
}

TEST(TourismCommonData, EmployeeContextAndItsWarnings) {
  TTourismServer S;
  struct Case {
    const char* User;
    bool Warn;
    const char* Expected;
  };
  // The user ending in A1 is employee 12, whose organisation has no exchange rule. The one ending
  // in FF matches no employee, and that warning depends on the switch: the last two cases differ
  // only in it.
  const Case Cases[] = {
      {kUserGUID, true, ""},
      {"{00000000-0000-0000-0000-0000000000A1}", true, vkcWarnNoCurrency},
      {"{00000000-0000-0000-0000-0000000000FF}", true, vkcWarnNoEmployee},
      {"{00000000-0000-0000-0000-0000000000FF}", false, ""},
  };
  for (const Case& C : Cases) {
    VkcSwitches().WarnUserWithoutEmployee = C.Warn;
    VkcEnvironment()->Load(StringToGUID(C.User), "");
    EXPECT_EQ(EmployeeContextWarning(), C.Expected) << C.User;
  }
  // The last case left the switch off, and it is shared outside this test, so it is turned on
  // again.
  VkcSwitches().WarnUserWithoutEmployee = true;
  VkcEnvironment()->Load(StringToGUID(kUserGUID), "");
  EXPECT_EQ(VkcEnvironment()->GetEmployeeId().AsInteger(), 11);
  // Employee 11 works in organisation 2, whose root is 1; the root is reported, not the employee's
  // own organisation.
  EXPECT_EQ(VkcEnvironment()->GetRootOrgId().AsInteger(), 1);
}

TEST(TourismCommonData, AccessRulesComeFromCall303) {
  TTourismServer S;
  Variant Asked;
  S.Module->Handlers[303] = [&](std::vector<Variant>& Args) {
    // Argument 1 carries the employee asked about, and argument 2 takes the answer, an array with
    // one inner array per rule.
    Asked = Args[1];
    // Every employee of organisation 1 and below may read documents of type 101.
    Args[2] = VarArrayOf({VarArrayOf({Variant(1), Variant::Null(), Variant(101), Variant::Null(), Variant(false)})});
  };
  VkcEnvironment()->Load(StringToGUID(kUserGUID), "");
  Variant Rows;
  CallGetEmployeeAccessRules(VkcEnvironment()->GetEmployeeId(), Rows);
  EXPECT_EQ(Asked.AsInteger(), 11);
  LoadEmployeeAccessRules(Rows);
  // Employee 12 is in organisation 3, which lies below organisation 1, so the rule reaches that
  // employee's documents.
  EXPECT_TRUE(CanAccessEmployeeDocuments(Variant(12), 101, true));
  // Same employee and document type, but asking for more than reading, which the rule does not
  // grant.
  EXPECT_FALSE(CanAccessEmployeeDocuments(Variant(12), 101, false));
  EXPECT_FALSE(CanAccessEmployeeDocuments(Variant(12), 102, true));
  // The loaded rules are not held by the fixture, so they are replaced here to keep them out of
  // the tests that follow.
  LoadEmployeeAccessRules(Variant::Null());
}

TEST(TourismCommonData, CurrencyRatesAndCommonServerRequests) {
  TTourismServer S;
  Variant SentIds;
  S.Module->Handlers[306] = [&](std::vector<Variant>& Args) {
    // Kept for the checks after the call. The ids arrive in argument 1, and the rates are handed
    // back in argument 5.
    SentIds = Args[1];
    EXPECT_EQ(Args[2].AsInteger(), 1);
    EXPECT_EQ(Args[3].AsInteger(), 10);
    // Data from index 1: element 0 is skipped.
    Variant Rates = VarArrayCreate({0, 2}, varVariant);
    // A row is source currency, target currency, rate: one unit of currency 2 is 98.5 of currency
    // 1.
    VarArrayPut(Rates, VarArrayOf({Variant(2), Variant(1), Variant(98.5)}), {1});
    VarArrayPut(Rates, VarArrayOf({Variant(3), Variant(1), Variant(91.25)}), {2});
    Args[5] = Rates;
  };
  TpulClientDataSet Rates;
  // Without a currency the function returns false before it reaches the server, as the zero count
  // on the next line proves.
  EXPECT_FALSE(LoadCurrencyRates(Variant::Null(), Variant(10), Rates, 45000.0));
  EXPECT_EQ(S.Module->Count(306), 0);
  ASSERT_TRUE(LoadCurrencyRates(Variant(1), Variant(10), Rates, 45000.0));
  EXPECT_EQ(VarArrayLowBound(SentIds, 1), 0);
  // Three currencies travel in an array bounded 0 to 3: the ids start at index 1 and element 0
  // stays empty, the same layout as the rates in the answer.
  EXPECT_EQ(VarArrayHighBound(SentIds, 1), 3);
  EXPECT_TRUE(VarArrayGet(SentIds, {0}).IsEmpty());
  EXPECT_EQ(VarArrayGet(SentIds, {2}).AsInteger(), 2);
  // Two records from a three-element array, so the unused element 0 did not become a record.
  ASSERT_EQ(Rates.RecordCount(), 2);
  ASSERT_TRUE(Rates.Locate("SrcCurrencyId", Variant(2), 0));
  // 100 EUR in roubles by the rate the server gave.
  EXPECT_DOUBLE_EQ(100 * Rates.FieldByName("Rate")->AsFloat(), 9850.0);

  S.Module->Handlers[308] = [](std::vector<Variant>& Args) {
    Args[6] = Variant("bonus");
    Args[7] = Variant::Null();
  };
  Variant Second, First;
  // The two outputs are passed in the order second, first: argument 6 of the call ends in Second
  // and argument 7 in First. The null sent for First reads as 0.
  RequestCommonServerData308(1, Variant(2), Variant(), Variant(), Variant(), Second, First);
  EXPECT_EQ(Second.AsString(), "bonus");
  EXPECT_EQ(First.AsInteger(), 0);
  S.Module->Handlers[315] = [](std::vector<Variant>& Args) {
    EXPECT_EQ(Args.size(), 16u);
    // Echoing argument 2 into the last argument shows in one check where the promo code is sent
    // and where the result is read.
    Args[15] = Args[2];
  };
  Variant Result;
  // The vector of twelve values accounts for most of the sixteen arguments the handler counts.
  EXPECT_TRUE(RequestPromoActions(Variant(1), u"SUMMER", std::vector<Variant>(12), Result));
  EXPECT_EQ(Result.AsString(), "SUMMER");
}

TEST(TourismCommonData, ReportDeliveryLink) {
  TTourismServer S;
  std::string URL;
  // Organisation 2 has no address of its own, and the one of its parent, organisation 1, is not
  // used in its place.
  S.Data->BuildReportDeliveryURL(Variant(2), Variant(), Variant(), URL);
  EXPECT_EQ(URL, "");  // no delivery address
  S.Data->BuildReportDeliveryURL(Variant(1), Variant("H-77"), Variant(), URL);
  // A search from the end limited to position 0 is a starts-with test. The authentication value
  // that follows varies, so only the part before it is compared.
  EXPECT_EQ(URL.rfind("https://reports.example.ru/receivers-tl?auth=", 0), 0u) << URL;
  EXPECT_NE(URL.find("&hotel=H-77"), std::string::npos) << URL;
  // The supplier was passed empty, so its parameter is left out altogether instead of being added
  // without a value.
  EXPECT_EQ(URL.find("&supplier="), std::string::npos) << URL;
  // Each byte becomes two lower-case hex digits: 1 keeps its leading zero, and bytes above 127
  // must not come out negative or longer.
  EXPECT_EQ(GetLoginDigestText(std::string("\x01\xab\xff", 3)), "01abff");
}

TEST(TourismCommonData, ReportTextFunctionsRegisterOnce) {
  RegisterReportTextFunctions();
  Variant Result;
  // The call returns true because the function is registered; with empty values its result is
  // null.
  EXPECT_TRUE(PrintManager().CallPrintFormatFunction("GetDateGridText", Variant(), Variant(), 0, 0, Result));
  EXPECT_TRUE(Result.IsNull());
  try {
    RegisterReportTextFunctions();
    // Reached only if the second registration did not throw. It records a failure without
    // throwing, so the handler below is not entered by mistake.
    ADD_FAILURE();
  } catch (const Exception& E) {
    // The message has to name the function that was already registered.
    EXPECT_NE(std::string(E.what()).find("GetValuesDateGridText"), std::string::npos) << E.what();
  }
  // The print manager is shared by the whole process, so the functions are removed again; a
  // negative index then means not found.
  UnregisterReportTextFunctions();
  EXPECT_LT(PrintManager().IndexOfPrintFormatFunction("GetPriceText"), 0);
}

TEST(TourismCommonData, PrintNamesOfTheModulesDataSets) {
  TgarClientDataSet D;
  struct Case {
    const char* Provider;
    bool OfModule;
    const char* Expected;
  };
  // The name is cut after Lookup, so the ending ExAlt is dropped. The prefix vko becomes vkc only
  // for datasets of the module, as the second and third cases show with the same provider. The
  // last case yields the component's name without cds.
  const Case Cases[] = {{"vkc_Partner_LookupExAlt", true, "vkc_Partner_Lookup"},
                        {"vko_TouragencyNetwork_Lookup", true, "vkc_TouragencyNetwork_Lookup"},
                        {"vko_TouragencyNetwork_Lookup", false, "vko_TouragencyNetwork_Lookup"},
                        {"", false, "ThingLookup"}};
  D.SetName("cdsThingLookup");
  for (const Case& C : Cases) {
    D.SetProviderName(C.Provider);
    EXPECT_EQ(CommonPrintDataSetName(&D, C.OfModule), C.Expected) << C.Provider;
  }
}

TEST(TourismCommonData, OrganisationChangeReadsPastTheCache) {
  TTourismServer S;
  TgarClientDataSource& Orgs = S.Data->Lookup("cdsOrgLookup");
  // The version of the cached data.
  Orgs.Params().ParamByName("Version").SetValue(Variant(3));
  Orgs.Open();
  // Added to the server's table after the lookup was opened, so the client's copy does not have it
  // yet.
  S.Orgs.Add({6, 1, 1, 0, 10, 1, 100, Variant::Null(), Variant::Null()});
  int Sender = 0;
  // The key names organisation 6 under the tag of the organisation lookup; the address of Sender
  // only identifies who sent the change.
  BroadcastAutoRefresh(&Sender, "vkc_Org", Variant(6), arkModified, false);
  EXPECT_TRUE(Orgs.Active());
  // The version must be cleared by the refresh: with it still set, the read could be answered from
  // the cached data, which lacks organisation 6.
  EXPECT_TRUE(Orgs.Params().ParamByName("Version").IsNull());
  EXPECT_TRUE(Orgs.Locate("Id", Variant(6), 0));
}

TEST(TourismCommonData, AChangedUserIsRebroadcastAsItsEmployee) {
  TTourismServer S;
  std::vector<Variant> Heard;
  int Owner = 0, Sender = 0;
  RegisterAutoRefreshHandler(&Owner, [&](const void*, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind) {
    // The handler hears the original user broadcast as well, so it keeps only those tagged as
    // employee changes.
    if (Tag == "vkc_Employee") Heard.push_back(Keys);
  });
  BroadcastAutoRefresh(&Sender, "as_user", Variant(kUserGUID), arkModified, false);
  // No employee has this user, so nothing is sent on, and one entry is expected in total.
  BroadcastAutoRefresh(&Sender, "as_user", Variant("{00000000-0000-0000-0000-0000000000FF}"), arkModified, false);
  // The handler holds a reference to Heard, which is destroyed before S, so it is removed while
  // both still exist.
  UnregisterAutoRefreshHandler(&Owner);
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].AsInteger(), 11);
}

TEST(TourismCommonData, DestroyingTheModuleLeavesNoHandlers) {
  // The later count is compared with this one and not with zero, as handlers from outside the
  // fixture may be registered already.
  const int32_t Before = AutoRefreshHandlerCount();
  {
    TTourismServer S;
    EXPECT_GT(AutoRefreshHandlerCount(), Before);
  }
  // By now the inner block has destroyed the fixture; a handler left behind would be called on a
  // module that no longer exists.
  EXPECT_EQ(AutoRefreshHandlerCount(), Before);
  EXPECT_EQ(vkcCommonData(), nullptr);
  // The lookup names must be gone from the registry too. The Find form returns null for an unknown
  // name, so absence can be checked directly.
  EXPECT_EQ(FindVkcLookup("cdsOrgLookup"), nullptr);
}
