// The partner contract loader: its merge of partners and contract rows, the questions the customer
// boxes and filters ask, and its reaction to saved contracts.
#include <gtest/gtest.h>

#include <algorithm>

#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"

namespace {

// Each nested row repeats the partner's id before its own value, so a detail added as {20, 7}
// reads as group 7 of partner 20.
const std::vector<TCol> PartnerCols = {
    {"Id", ftInteger},
    {"Name", ftString, 40},
    {"vkc_PartnerGroup", ftDataSet, 0, {{"PartnerId", ftInteger}, {"GroupId", ftInteger}}},
    {"vkc_PartnerJuridicalPerson", ftDataSet, 0, {{"PartnerId", ftInteger}, {"JuridicalPersonId", ftInteger}}}};

// Rows are written by position, so this order must stay the one in which TContracts::Add lists its
// values, with RowId first.
const std::vector<TCol> ContractCols = {
    {"RowId", ftInteger},         {"PartnerId", ftInteger},     {"ContractType", ftInteger},
    {"ContractId", ftInteger},    {"OwnerTouragencyId", ftInteger}, {"TouragencyNetworkId", ftInteger},
    {"DocumentStatus", ftInteger}, {"RootOrgId", ftInteger},     {"OrgId", ftInteger},
    {"IsSubagencyNetworkOwner", ftBoolean}, {"AllowReserveInOwnerBlocks", ftBoolean}, {"Suspended", ftBoolean},
    {"ResponsibleId", ftInteger}};

// A fresh set of tables and a loader for each test, so a test may change rows without touching the
// others.
struct TContracts {
  TTourismTables T;
  // Members are initialised in the order of declaration: T must stand before the references that
  // its Make call returns, and the loader after the tables so that it is destroyed first.
  TTestLookup& Partners = T.Make("vkc_Partner_LookupEx", PartnerCols);
  TTestLookup& Rows = T.Make("vkc_PartnerContract_Load", ContractCols);
  TvkcPartnerContractLoadData Loader;
  int32_t Row = 0;

  TContracts() {
    // Partners 10 (agency), 20 (agency, network owner), 30 (subagency of 20), 40 (corporate),
    // 50 (no contracts), 60 (agency whose contract is the very last row).
    for (int32_t Id : {10, 20, 30, 40, 50, 60}) Partners.Add({Id, "P" + std::to_string(Id)});
    // AddDetail writes into the nested table of the current partner, so the cursor is moved to 20
    // before its groups are added and to the last partner, 60, before group 9.
    Partners.Table.Locate("Id", Variant(20), 0);
    Partners.AddDetail("vkc_PartnerGroup", {20, 7});
    Partners.AddDetail("vkc_PartnerGroup", {20, 8});
    Partners.AddDetail("vkc_PartnerJuridicalPerson", {20, 300});
    Partners.Table.Last();
    Partners.AddDetail("vkc_PartnerGroup", {60, 9});
    // Type, contract, owner, network, status, root org, org, owner of network, reserve, suspended, responsible.
    Add(10, 3, 1, N, 11, 1, 100, 101, false, false, false, 5);  // draft
    // Type 3 rows answer the touragency questions, type 2 rows are subagency cards and type 4 is
    // the corporate contract. The rows go in grouped by ascending partner, which makes the first
    // rows 1, 3, 4, 6 and 7; a row inserted in between shifts the numbers expected by the index
    // test.
    Add(10, 3, 2, N, 12, 2, 100, 102, false, false, false, 6);  // in work
    Add(20, 3, 3, N, 21, 2, 200, 201, true, false, false, N);
    // Partner 30 has two cards that differ in owner and in the reserve flag: the one of 20 allows
    // reserving, the one of 10 does not. The contract checks tell the owners apart by this.
    Add(30, 2, 4, 20, N, 2, 200, 202, false, true, false, N);
    Add(30, 2, 5, 10, N, 2, 100, 102, false, false, false, N);
    Add(40, 4, 6, N, N, 2, 100, 103, false, false, false, 9);
    Add(60, 2, 7, 20, N, 2, 300, 301, false, false, false, N);
    Add(60, 3, 8, N, N, 3, 400, 401, false, false, true, N);  // closed, the last row
    // The loader gets a pointer to the lookup of this fixture, which therefore has to outlive it.
    Loader.SetPartnerSource(&Partners.Lookup);
  }
  // Root and Org are neighbouring integers, as are Type and Id, so swapped arguments compile and
  // only show up as wrong answers. RowId is counted here and starts at 1.
  void Add(int32_t Partner, int32_t Type, int32_t Id, Variant Owner, Variant Network, int32_t Status, int32_t Root,
           int32_t Org, bool NetOwner, bool Reserve, bool Suspended, Variant Responsible) {
    Rows.Add({++Row, Partner, Type, Id, Owner, Network, Status, Root, Org, NetOwner, Reserve, Suspended, Responsible});
  }
};

// Accepts a fixed list of organisations; a null organisation matches nothing, even when the list
// is long.
class TOrgs : public IvkcOrgFilter {
public:
  explicit TOrgs(std::vector<int32_t> Ids) : FIds(std::move(Ids)) {}
  bool ContainsOrg(const Variant& OrgId) override {
    for (int32_t Id : FIds)
      if (!OrgId.IsNull() && OrgId.AsInteger() == Id) return true;
    return false;
  }

private:
  std::vector<int32_t> FIds;
};

}  // namespace

TEST(PartnerContractLoad, TheIndexPairsEveryPartnerWithItsFirstRow) {
  TContracts C;
  const std::pair<int32_t, int32_t> First[] = {{10, 1}, {20, 3}, {30, 4}, {40, 6}, {60, 7}};
  for (auto [Partner, RecNo] : First) {
    int32_t Found = 0;
    // The index is loaded before it is asked; repeating the call for each partner must leave the
    // record numbers as they were.
    C.Loader.EnsureLoaded();
    ASSERT_TRUE(C.Loader.FindPartnerFirstContract(Partner, Found)) << Partner;
    EXPECT_EQ(Found, RecNo) << Partner;
  }
  int32_t Unused = 0;
  // Partner 50 stands between 40 and 60 without rows of its own: the merge has to pass over it and
  // still give 60 its row 7.
  EXPECT_FALSE(C.Loader.FindPartnerFirstContract(50, Unused));
}

TEST(PartnerContractLoad, StatusSetsNetworksAndOrganisations) {
  TContracts C;
  auto& L = C.Loader;
  EXPECT_TRUE(L.HasTouragencyContract(10, 0));
  EXPECT_TRUE(L.HasTouragencyContract(10, VkcStatusSet({2})));
  // An empty status set restricts nothing, while {2} asks for a contract in work. The only type 3
  // contract of partner 60 has status 3, so it passes the first and fails the second.
  EXPECT_FALSE(L.HasTouragencyContract(60, VkcStatusSet({2})));
  EXPECT_TRUE(L.HasTouragencyContract(60, 0));
  // Zero for both the type and the statuses accepts whatever row the partner has, here a single
  // type 4 one.
  EXPECT_TRUE(L.HasContractOfType(40, 0, 0));
  EXPECT_FALSE(L.HasContractOfType(50, 0, 0));
  // A draft passes an empty set but not {2}.
  EXPECT_TRUE(L.FindTouragencyContract(10, 0, Variant(11), false, false, nullptr, N));
  EXPECT_FALSE(L.FindTouragencyContract(10, VkcStatusSet({2}), Variant(11), false, false, nullptr, N));
  // The fourth argument asks for a network owner: contract 3 of partner 20 carries the flag,
  // neither contract of partner 10 does.
  EXPECT_TRUE(L.FindTouragencyContract(20, 0, N, true, false, nullptr, N));
  EXPECT_FALSE(L.FindTouragencyContract(10, 0, N, true, false, nullptr, N));
  TOrgs Root100({100}), Org102({102});
  // The fifth argument picks the column given to the filter. With true it is the root organisation
  // (100 for partner 10), with false the organisation itself (102 for contract 2).
  EXPECT_TRUE(L.FindTouragencyContract(10, 0, N, false, true, &Root100, N));
  EXPECT_FALSE(L.FindTouragencyContract(20, 0, N, false, true, &Root100, N));
  EXPECT_TRUE(L.FindTouragencyContract(10, VkcStatusSet({2}), N, false, false, &Org102, Variant(6)));
  // All conditions must meet in one row. Responsible 5 belongs to the draft and organisation 102
  // to the contract in work, so together they find nothing.
  EXPECT_FALSE(L.FindTouragencyContract(10, VkcStatusSet({2}), N, false, false, &Org102, Variant(5)));
  // The value is compared with the root organisation, 200, and not with organisation 201 of the
  // same row.
  EXPECT_TRUE(L.FindTouragencyContractValues(20, VkcStatusSet({2}), N, false, Variant(200)));
  EXPECT_FALSE(L.FindTouragencyContractValues(20, VkcStatusSet({2}), N, false, Variant(100)));
  EXPECT_TRUE(L.FindSubagencyCard(30, 0, Variant(20), false, nullptr));
  EXPECT_FALSE(L.FindSubagencyCard(30, 0, Variant(40), false, nullptr));
  EXPECT_TRUE(L.FindCorporativeClientContract(40, VkcStatusSet({2}), false, nullptr, Variant(9)));
  EXPECT_TRUE(L.IsSubagencyNetworkOwnerPartner(Variant(20), VkcStatusSet({2})));
  EXPECT_FALSE(L.IsSubagencyNetworkOwnerPartner(Variant(10), 0));
  // The network of the agency's contract in work, not of its draft; none for a closed contract only.
  Variant Network;
  L.GetTouragencyNetworkId(10, Network);
  EXPECT_EQ(Network.AsInteger(), 12);
  // Network still holds 12 from the call before, so a null here shows that the answer is cleared
  // when no contract fits.
  L.GetTouragencyNetworkId(60, Network);
  EXPECT_TRUE(Network.IsNull());
  Variant Root;
  L.GetTouragencyContractRootOrgId(20, VkcStatusSet({2}), Root);
  EXPECT_EQ(Root.AsInteger(), 200);
  // Partner 10 has no type 4 row; the 200 left in Root must be replaced by null.
  L.GetCorporativeClientContractRootOrgId(10, 0, Root);
  EXPECT_TRUE(Root.IsNull());
}

TEST(PartnerContractLoad, SelectAnswersTheFoundContractsRootOrganisationOnly) {
  TContracts C;
  bool Found = false;
  Variant Root;
  // The search goes by organisation 102, yet the answer is that row's root organisation, 100.
  C.Loader.SelectTouragencyContract(10, 0, Variant(102), Found, Root);
  EXPECT_TRUE(Found);
  EXPECT_EQ(Root.AsInteger(), 100);
  // The touragency contract of partner 60 is the contracts' last row: it is seen.
  C.Loader.SelectTouragencyContract(60, 0, N, Found, Root);
  EXPECT_TRUE(Found);
  EXPECT_EQ(Root.AsInteger(), 400);
  // Nothing found: no root organisation, not that of the last row scanned (a subagency card
  // of root 200 for partner 30, an agency contract of root 400 for partner 60).
  C.Loader.SelectTouragencyContract(30, 0, N, Found, Root);
  EXPECT_FALSE(Found);
  EXPECT_TRUE(Root.IsNull());
  C.Loader.SelectTouragencyContract(60, VkcStatusSet({2}), N, Found, Root);
  EXPECT_FALSE(Found);
  EXPECT_TRUE(Root.IsNull());
  // Partner 40 does have a corporate contract, but in organisation 103, so 999 leaves it unfound
  // and its root 100 must not leak out.
  C.Loader.SelectCorporativeClientContract(40, 0, Variant(999), Found, Root);
  EXPECT_FALSE(Found);
  EXPECT_TRUE(Root.IsNull());
}

TEST(PartnerContractLoad, PartnerContractChecks) {
  TContracts C;
  auto& L = C.Loader;
  EXPECT_FALSE(L.CheckPartnerContract(N, 0, false, true));
  EXPECT_TRUE(L.CheckPartnerContract(Variant(20), 0, false, true));   // network owner, not suspended
  EXPECT_FALSE(L.CheckPartnerContract(Variant(10), 0, false, true));  // no network
  // With a partner as second argument the card between the two decides, and true as third argument
  // also demands the right to reserve.
  EXPECT_TRUE(L.CheckPartnerContract(Variant(20), 30, true, true));
  EXPECT_FALSE(L.CheckPartnerContract(Variant(10), 30, true, true));  // its card does not allow reserving
  EXPECT_TRUE(L.CheckPartnerContract(Variant(10), 30, false, true));
  EXPECT_FALSE(L.CheckPartnerContract(Variant(40), 30, false, true));  // a card of another owner
  EXPECT_FALSE(L.IsTouragencyContractSuspended(Variant(60)));          // suspended but closed: not in work
}

TEST(PartnerContractLoad, SuspendedNetworkOwnerHasNoSubagencyBox) {
  TContracts C;
  // The row is changed before the loader is first asked, so its load already sees the suspension.
  // Contract 3 has status 2, which is why its flag counts where that of partner 60 does not.
  C.Rows.Table.Locate("ContractId", Variant(3), 0);
  C.Rows.Table.Edit();
  C.Rows.Table.FieldByName("Suspended")->SetValue(Variant(true));
  C.Rows.Table.Post();
  // Folds the edit into the table's base data, leaving no pending change behind.
  C.Rows.Table.MergeChangeLog();
  EXPECT_TRUE(C.Loader.IsTouragencyContractSuspended(Variant(20)));
  EXPECT_FALSE(C.Loader.CheckPartnerContract(Variant(20), 0, false, true));
}

TEST(PartnerContractLoad, GroupsAndJuridicalPersonsOfEveryPartner) {
  TContracts C;
  TpulVariantList Groups;
  Groups.Add(Variant(8));
  // One common group is enough: partner 20 is in 7 and 8, and the list holds only 8.
  EXPECT_TRUE(C.Loader.GetPartnerGroups(20, Groups));
  EXPECT_FALSE(C.Loader.GetPartnerGroups(60, Groups));
  TpulVariantList Nine;
  Nine.Add(Variant(9));
  EXPECT_TRUE(C.Loader.GetPartnerGroups(60, Nine));
  EXPECT_TRUE(C.Loader.PartnerHasJuridicalPerson(20, 300));
  EXPECT_FALSE(C.Loader.PartnerHasJuridicalPerson(10, 300));
}

TEST(PartnerContractLoad, AnInsertedContractReloadsAndIsBroadcast) {
  TContracts C;
  // This question loads the data while partner 70 does not exist yet, so the later positive answer
  // can only come from a reload.
  EXPECT_FALSE(C.Loader.HasTouragencyContract(70, 0));
  C.Partners.Add({70, "P70"});
  C.Add(70, 3, 9, N, N, 2, 100, 101, false, false, false, N);
  C.Partners.Reopen();
  std::vector<std::string> Heard;
  int Owner = 0;
  RegisterAutoRefreshHandler(&Owner, [&](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind) {
    Heard.push_back(Tag);
  });
  int Saver = 0;
  // Only one tag is sent from here; the second one heard is the loader's own message about its
  // contracts.
  BroadcastAutoRefresh(&Saver, "vko_TouragencyContract", Variant(9), arkInserted, false);
  // The handler writes to a local vector by reference and must be gone before that vector is.
  UnregisterAutoRefreshHandler(&Owner);
  EXPECT_TRUE(C.Loader.HasTouragencyContract(70, VkcStatusSet({2})));
  // Sorting keeps the check independent of the order in which the two messages arrive.
  std::sort(Heard.begin(), Heard.end());
  EXPECT_EQ(Heard, (std::vector<std::string>{"vkc_PartnerContract", "vko_TouragencyContract"}));
}
