// The clones of the tourism common data module that differ from the "Inactive = 0" pattern: the
// cursor clones over whole nested tables (bonus periods and levels, e-voucher interactions,
// terminals), the geography trees that show only branches holding a usable record, the level
// clones keyed and ordered by Id, the bonus level's sales sum key and the agency edition's loaded hooks.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismSessionFixture.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"

namespace {

int32_t Count(TpulCustomClientDataSet& D) {
  if (!D.Active()) D.Open();
  return D.RecordCount();
}

std::vector<int32_t> Ids(TpulCustomClientDataSet& D, const char* Field = "Id") {
  if (!D.Active()) D.Open();
  std::vector<int32_t> List;
  for (D.First(); !D.Eof(); D.Next()) List.push_back(D.FieldByName(Field)->AsInteger());
  return List;
}

}  // namespace

TEST(TourismLookupClones, CursorClonesListTheRecordsOfEveryMaster) {
  TTourismServer S;
  // Opened at creation, with their masters.
  const struct {
    const char* Clone;
    const char* Nested;
    std::vector<int32_t> Expected;
  } Cases[] = {{"cdsBonusSchemePeriodClone", "cdsBonusSchemePeriodLookup", {10, 20}},
               {"cdsBonusSchemeLevelClone", "cdsBonusSchemeLevelLookup", {100, 200, 201}},
               {"cdsEVoucherRemotingClone", "cdsEVoucherRemotingLookup", {1, 2, 3}},
               {"cdsTerminalLookup", "cdsPortTerminalLookup", {1, 2, 3}}};
  for (const auto& C : Cases) {
    TgarClientDataSource& Clone = S.Data->Lookup(C.Clone);
    EXPECT_TRUE(Clone.Active()) << C.Clone;
    EXPECT_EQ(Ids(Clone), C.Expected) << C.Clone;
    // The nested lookup itself shows only its master's current record's rows.
    EXPECT_LT(Count(S.Data->Lookup(C.Nested)), int32_t(C.Expected.size())) << C.Nested;
  }
  EXPECT_EQ(Ids(S.Data->Lookup("cdsTerminalActiveLookup")), (std::vector<int32_t>{1, 3}));
  // Moving a master changes nothing in its clone.
  TgarClientDataSource& Ports = S.Data->Lookup("cdsPortLookup");
  Ports.Last();
  EXPECT_EQ(Ids(S.Data->Lookup("cdsPortTerminalLookup")), std::vector<int32_t>{3});
  EXPECT_EQ(Ids(S.Data->Lookup("cdsTerminalLookup")), (std::vector<int32_t>{1, 2, 3}));
  Variant Name;
  EXPECT_TRUE(S.Data->Lookup("cdsEVoucherRemotingClone").LookupValues("Id", Variant(1), "InteractionName", 0, Name));
  EXPECT_EQ(VarToStr(Name), "ГИС ЭП (тест)");
}

TEST(TourismLookupClones, AMasterReadAgainKeepsTheCursorClonesWhole) {
  TTourismServer S;
  S.Ports.Add({3, 3, 0}).AddDetail("vkc_Terminal", {4, 3, 0});
  S.Data->Lookup("cdsPortLookup").Refresh();
  TgarClientDataSource& Terminals = S.Data->Lookup("cdsTerminalLookup");
  EXPECT_EQ(Ids(Terminals), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Ids(S.Data->Lookup("cdsTerminalActiveLookup")), (std::vector<int32_t>{1, 3, 4}));
}

TEST(TourismLookupClones, ABonusLevelsSalesSumCarriesItsSchemesCurrency) {
  TTourismServer S;
  TgarClientDataSource& Levels = S.Data->Lookup("cdsBonusSchemeLevelClone");
  const struct {
    int Id;
    std::string Expected;
  } Cases[] = {{100, EncodeMoneyKey(2, Currency::FromInt(1000))},
               {200, ""},
               {201, EncodeMoneyKey(1, Currency::FromInt(500))}};
  for (const auto& C : Cases) {
    ASSERT_TRUE(Levels.Locate("Id", Variant(C.Id), 0));
    EXPECT_EQ(Levels.FieldByName("SalesSumValue")->AsString(), C.Expected) << C.Id;
  }
  // The nested lookup computes it too, for its master's current period.
  TgarClientDataSource& Schemes = S.Data->Lookup("cdsBonusSchemeLookup");
  ASSERT_TRUE(Schemes.Locate("Id", Variant(1), 0));
  TgarClientDataSource& Nested = S.Data->Lookup("cdsBonusSchemeLevelLookup");
  Nested.First();
  EXPECT_EQ(Nested.FieldByName("SalesSumValue")->AsString(), EncodeMoneyKey(2, Currency::FromInt(1000)));
}

TEST(TourismLookupClones, GeographyTreesShowTheBranchesThatHoldAUsableRecord) {
  TTourismServer S;
  // Country 1 > region 2 > town 3 (Sochi, with ports); region 2 > area 4 (inactive) > town 5.
  const struct {
    const char* Tree;
    std::vector<int32_t> Levels;  // the records' levels in order
  } Cases[] = {
      // Only Sochi is an active town: the inactive area and the town under it are not shown.
      {"cdsGeographyTownActiveLookup", {1, 2, 4}},
      // Areas (of any state) lie in country 1 and region 2; the inactive area itself is not shown.
      {"cdsGeographyAreaActiveLookup", {1, 2}},
      {"cdsGeographyRegionActiveLookup", {1, 2}},
      // A town with a port: Sochi; Dzhubga has none.
      {"cdsGeographyPortTownActiveLookup", {4}},
  };
  for (const auto& C : Cases) {
    TgarClientDataSource& Tree = S.Data->Lookup(C.Tree);
    EXPECT_EQ(Ids(Tree, "level"), C.Levels) << C.Tree;
  }
  EXPECT_EQ(Ids(S.Data->Lookup("cdsGeographyPortTownActiveLookup")), std::vector<int32_t>{3});
  // A port in Dzhubga brings it in once the tree filters again after a read.
  S.Ports.Add({3, 5, 0});
  S.Data->Lookup("cdsPortLookup").Refresh();
  TgarClientDataSource& PortTowns = S.Data->Lookup("cdsGeographyPortTownActiveLookup");
  PortTowns.Refilter();
  EXPECT_EQ(Ids(PortTowns), (std::vector<int32_t>{3, 5}));
}

TEST(TourismLookupClones, LevelClonesLocateAndApplyById) {
  TTourismServer S;
  for (const char* Name : {"cdsTownLookup", "cdsRegionActiveLookup"}) {
    TgarClientDataSource& Clone = S.Data->Lookup(Name);
    Clone.Open();
    EXPECT_TRUE(Clone.FieldByName("Id")->ProviderFlags() & pfInKey) << Name;
    EXPECT_FALSE(Clone.FieldByName("calcid")->ProviderFlags() & pfInKey) << Name;
  }
  // The tree's own lookup keeps its key.
  EXPECT_FALSE(S.Data->Lookup("cdsGeographyLookup").FieldByName("Id")->ProviderFlags() & pfInKey);
}

TEST(TourismLookupClones, LevelClonesAreOrderedAndSearchedById) {
  TTourismServer S;
  // A town with the Id of the country arrives last.
  S.Geography.Add({Variant(1 + 4 * 10000000000LL), Variant(2 + 2 * 10000000000LL), 4, 1, 0, "Анапа"});
  TgarClientDataSource& Towns = S.Data->Lookup("cdsTownLookup");
  EXPECT_EQ(Ids(Towns), (std::vector<int32_t>{1, 3, 5}));
  ASSERT_TRUE(Towns.FindKey({Variant(1)}));
  EXPECT_EQ(Towns.FieldByName("Name")->AsString(), "Анапа");
}

TEST(TourismLookupClones, ARoomPlacingListsItsAdditionalPlacesLast) {
  TTourismServer S;
  TgarClientDataSource& Placings = S.Data->Lookup("cdsRoomPlacingLookup");
  Placings.Open();
  auto* Places = dynamic_cast<TDataSetField*>(Placings.FieldByName("vkc_RoomTouristPlacing"));
  ASSERT_NE(Places, nullptr);
  auto* Nested = dynamic_cast<TpulCustomClientDataSet*>(Places->NestedDataSet());
  ASSERT_NE(Nested, nullptr);
  EXPECT_EQ(Ids(*Nested), (std::vector<int32_t>{3, 4}));
}

TEST(TourismLookupClones, LoadedHooksFollowThePartnerLookup) {
  int Calls = 0;
  VkcLookupLoadedHooks().Partner = [&](TpulCustomClientDataSet& Lookup) {
    EXPECT_EQ(Lookup.Name(), "cdsPartnerLookup");
    ++Calls;
  };
  {
    TTourismServer S;
    TgarClientDataSource& Partners = S.Data->Lookup("cdsPartnerLookup");
    if (!Partners.Active()) Partners.Open();
    EXPECT_EQ(Calls, 1);
    Partners.Refresh();
    EXPECT_EQ(Calls, 2);
  }
  VkcLookupLoadedHooks() = TvkcLookupLoadedHooks();
}
