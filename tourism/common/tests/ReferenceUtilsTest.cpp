// Reference lookups by id, sale availability for organisations, services, and dataset and frame
// operations of edit frames.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulLists.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcReferenceUtils.h"

namespace {

// CreateDataSet makes nothing, so a frame works only on the dataset handed to its constructor. In
// these tests that dataset belongs to the fixture and has to outlive the frame.
struct TFrame : TpulCustomDataFrame {
  TFrame(const std::string& Name, TDataSet* DataSet) {
    SetName(Name);
    SetDataSet(DataSet, false);
  }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override { return nullptr; }
};

// Organisations 1 > 2 > 3 and 4; sale rules 10 (org 1 with children) and 11 (org 1 with children,
// org 3 itself excluded) and 12 (org 3 excluded with children, then org 1 with children); tours of
// direction 7.
struct TSales : TTourismTables {
  TTestLookup& Orgs = Make("cdsOrgLookup", {{"Id", ftInteger}, {"ParentId", ftInteger}, {"PersonWorkRuleId", ftInteger}});
  TTestLookup& Rules = Make("cdsSaleRuleLookup",
                            {{"Id", ftInteger},
                             {"vkc_OrgAvailList", ftDataSet, 0, {{"OrgId", ftInteger}, {"IncludeChildrenOrg", ftBoolean}, {"Excluded", ftBoolean}}}});
  // Rows below follow this column order. Tour 1, for example, has direction 7, product type 2,
  // status 2, sale rule 12 and is not internal.
  TTestLookup& Tours = Make("cdsTourLookup", {{"Id", ftInteger}, {"DirectionId", ftInteger}, {"TourProductType", ftInteger},
                                              {"DocumentStatus", ftInteger}, {"SaleRuleId", ftInteger}, {"Internal", ftBoolean}});
  // Declared in the derived struct, so this clone is destroyed before the base part that made the
  // Tours table it reads.
  TpulClientDataSet ActiveTours;
  TSales() {
    // The third column plays no part in sale rules. It serves the work rule checks in
    // ReferenceLookups: organisation 1 has rule 5, organisation 2 has rule 6 and organisation 3
    // has none.
    Orgs.Add({Variant(1), N, Variant(5)}).Add({Variant(2), Variant(1), Variant(6)}).Add({Variant(3), Variant(2), N});
    Orgs.Add({Variant(4), N, N});
    Rules.Add({Variant(10)}).AddDetail("vkc_OrgAvailList", {Variant(1), Variant(true), Variant(false)});
    // The order of the AddDetail calls is the list order the rules are read in. Here the exclusion
    // of organisation 3 stands before the grant that would otherwise reach it through 1 > 2 > 3.
    Rules.Add({Variant(11)})
        .AddDetail("vkc_OrgAvailList", {Variant(3), Variant(false), Variant(true)})
        .AddDetail("vkc_OrgAvailList", {Variant(1), Variant(true), Variant(false)});
    // Unlike rule 11, this exclusion also covers children. Organisation 2 lies above 3, so the
    // first row passes it by and the second row grants it.
    Rules.Add({Variant(12)})
        .AddDetail("vkc_OrgAvailList", {Variant(3), Variant(true), Variant(true)})
        .AddDetail("vkc_OrgAvailList", {Variant(1), Variant(true), Variant(false)});
    Tours.Add({Variant(1), Variant(7), Variant(2), Variant(2), Variant(12), Variant(false)});
    Tours.Add({Variant(2), Variant(7), Variant(1), Variant(2), Variant(10), Variant(true)});
    Tours.Add({Variant(3), Variant(8), Variant(4), Variant(1), N, Variant(false)});
    Tours.Add({Variant(4), Variant(9), Variant(7), Variant(2), N, Variant(false)});  // an unknown product type
    // A filtered view over the same rows instead of a second table: tours 1, 2 and 4 have status 2
    // and show, tour 3 has status 1 and does not. The tests can therefore tell a search among
    // active tours from one among all tours.
    ActiveTours.SetCloneDataSet(&Tours.Lookup);
    ActiveTours.SetFilter("DocumentStatus = 2");
    ActiveTours.SetFiltered(true);
    RegisterVkcLookup("cdsTourActiveLookup", &ActiveTours);
  }
  // The registry was given the address of a member, so the name has to go before ActiveTours is
  // destroyed. The destructor body runs ahead of the members' destruction, which gives that order.
  ~TSales() { UnregisterVkcLookup("cdsTourActiveLookup"); }
};

}  // namespace

// Checks the sale rule decision in three layers: on plain values, through the tours of a
// direction, and on the current record of a tour dataset.
TEST(SaleAvailability, RulesAndDirections) {
  TSales S;
  struct Case {
    const char* Name;
    Variant Status, Internal, Rule, Org;
    bool ExcludeInternal, Expected;
  };
  // Each case is meant to be decided by one condition. Compare the two cases without an
  // organisation: with status 2 the sale is refused, but without a status it is allowed, because
  // rule 10 is then not consulted. An absent rule allows the sale, whereas rule 99, which is not
  // in the table, refuses it.
  const Case Cases[] = {
      {"status not in work", Variant(1), Variant(false), Variant(10), Variant(3), false, false},
      {"internal excluded", Variant(2), Variant(true), Variant(10), Variant(3), true, false},
      {"no sale rule", Variant(2), Variant(false), N, Variant(3), true, true},
      {"no status, internal allowed", N, Variant(false), Variant(10), N, false, true},
      {"no organisation", Variant(2), Variant(false), Variant(10), N, false, false},
      {"child of an including parent", Variant(2), Variant(false), Variant(10), Variant(3), false, true},
      {"another tree", Variant(2), Variant(false), Variant(10), Variant(4), false, false},
      {"excluded itself first", Variant(2), Variant(false), Variant(11), Variant(3), false, false},
      {"the first grant in list order", Variant(2), Variant(false), Variant(12), Variant(2), false, true},
      {"a nearer exclusion with children", Variant(2), Variant(false), Variant(12), Variant(3), false, false},
      {"unknown rule", Variant(2), Variant(false), Variant(99), Variant(3), false, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(IsSaleRuleAvailableForOrg(C.Status, C.Internal, C.Rule, C.Org, C.ExcludeInternal), C.Expected) << C.Name;

  // The direction is passed as a dataset, and its current row supplies the Id. One row is enough,
  // and it is edited further down to ask about another direction.
  TpulClientDataSet Direction;
  DefineCols(Direction.FieldDefs(), {{"Id", ftInteger}}, true);
  Direction.CreateDataSet();
  AppendRow(Direction, {Variant(7)});
  EXPECT_TRUE(IsDirectionAvailableForOrg(Direction, Variant(3), false));   // tour 2 (rule 10)
  EXPECT_FALSE(IsDirectionAvailableForOrg(Direction, Variant(3), true));   // tour 2 is internal; rule 12 refuses 3
  EXPECT_TRUE(IsDirectionAvailableForOrg(Direction, Variant(2), true));    // rule 12 grants 2
  // Both tours of direction 7 have a rule, 12 and 10, and both rules grant only the tree under
  // organisation 1. Organisation 4 stands outside it, so no tour is left to make the direction
  // available.
  EXPECT_FALSE(IsDirectionAvailableForOrg(Direction, Variant(4), false));
  Direction.Edit();
  Direction.FieldByName("Id")->SetAsInteger(9);
  Direction.Post();
  EXPECT_TRUE(IsDirectionAvailableForOrg(Direction, Variant(4), false));  // a tour without a rule

  // First puts the cursor on tour 1, and the record functions take status and rule from there. Its
  // rule 12 grants organisation 2 and refuses 3.
  S.Tours.Lookup.Open();
  S.Tours.Lookup.First();
  EXPECT_TRUE(IsRecordSaleAvailableForOrg(S.Tours.Lookup, Variant(2), false));
  EXPECT_FALSE(IsRecordSaleAvailableForOrg(S.Tours.Lookup, Variant(3), false));
  EXPECT_TRUE(IsRecordSaleRuleAvailableForOrg(S.Tours.Lookup, Variant(4), false));  // no status: not checked
}

// Zero masks and Any set no limit: the first call matches tour 1 by its direction 7 alone. The
// later calls add one restriction at a time.
TEST(TourMatching, DirectionsProductTypesStatuses) {
  TSales S;
  const Variant Any = N;
  EXPECT_TRUE(IsTourMatching(Variant(1), Variant(7), Any, 0, 0));
  EXPECT_FALSE(IsTourMatching(Variant(1), Variant(8), Any, 0, 0));
  EXPECT_FALSE(IsTourMatching(Variant(1), Any, Variant(1), 0, 0));
  // A mask holds one CodeBit for each accepted code. Tour 1 passes with both bits and fails with
  // tptCustom alone, so it is the tptPackage bit that lets it through.
  EXPECT_TRUE(IsTourMatching(Variant(1), Any, Any, CodeBit(tptPackage) | CodeBit(tptCustom), 0));
  EXPECT_FALSE(IsTourMatching(Variant(1), Any, Any, CodeBit(tptCustom), 0));
  // Tour 3 is hidden from the active tours by its status 1, yet the draft bit finds it, so a
  // status mask can reach beyond the active lookup.
  EXPECT_TRUE(IsTourMatching(Variant(3), Any, Any, 0, CodeBit(vdsDraft)));
  EXPECT_FALSE(IsTourMatching(Variant(3), Any, Any, 0, CodeBit(vdsInWork)));  // not among the active tours
  EXPECT_FALSE(IsTourMatching(Variant(99), Any, Any, 0, 0));
  // Tour 4 has product type 7, which has no known meaning to the function. Asking for product
  // types must then raise an error and not quietly answer false. The catch is written out to
  // compare the message as well.
  try {
    IsTourMatching(Variant(4), Any, Any, CodeBit(tptPackage), 0);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "vkc_TourProductType_Unknown_Error");
  }
}

TEST(ReferenceLookups, ByIdAndActivity) {
  TSales S;
  TTestLookup& Types = S.Make("cdsServiceTypeLookup", {{"Id", ftInteger}, {"Inactive", ftBoolean}});
  Types.Add({Variant(1), Variant(false)}).Add({Variant(2), Variant(true)}).Add({Variant(98), Variant(false)});
  TTestLookup& Services = S.Make("cdsServiceLookup", {{"Id", ftInteger}, {"ServiceTypeId", ftInteger}, {"Inactive", ftBoolean}});
  Services.Add({Variant(1), Variant(1), Variant(false)}).Add({Variant(2), Variant(2), Variant(false)});
  Services.Add({Variant(3), Variant(1), Variant(true)});
  // Type 98 counts as inactive although its own Inactive flag is false, so the function treats
  // this id specially. Type 9 is not in the table and counts as active.
  EXPECT_TRUE(IsServiceTypeInactive(Variant(98)));
  EXPECT_TRUE(IsServiceTypeInactive(Variant(2)));
  EXPECT_FALSE(IsServiceTypeInactive(Variant(9)));
  EXPECT_FALSE(IsServiceInactive(Variant(1)));
  // Service 2 is not flagged itself. It is inactive because its service type 2 is, while service 3
  // is inactive by its own flag.
  EXPECT_TRUE(IsServiceInactive(Variant(2)));
  EXPECT_TRUE(IsServiceInactive(Variant(3)));
  EXPECT_FALSE(IsServiceInactive(Variant(9)));

  TTestLookup& Docs = S.Make("Docs", {{"Id", ftInteger}, {"DocumentStatus", ftInteger}});
  Docs.Add({Variant(1), Variant(2)}).Add({Variant(2), Variant(3)});
  // IsRecordInactive goes by the fields the dataset has. With DocumentStatus, 2 is active, 3 is
  // inactive, and a missing record counts as inactive. With an Inactive flag, as in Types below, a
  // missing record counts as active.
  EXPECT_FALSE(IsRecordInactive(Docs.Lookup, "Id", Variant(1)));
  EXPECT_TRUE(IsRecordInactive(Docs.Lookup, "Id", Variant(2)));
  EXPECT_TRUE(IsRecordInactive(Docs.Lookup, "Id", Variant(9)));
  EXPECT_TRUE(IsRecordInactive(Types.Lookup, "Id", Variant(2)));
  EXPECT_FALSE(IsRecordInactive(Types.Lookup, "Id", Variant(9)));

  TTestLookup& WorkRules = S.Make("cdsPersonWorkRuleActiveLookup", {{"Id", ftInteger}});
  WorkRules.Add({Variant(5)});
  // The organisation's rule is returned only if it is among the active work rules. Organisation 2
  // gets nothing even though its parent has the active rule 5: the value is not inherited.
  EXPECT_EQ(VarToIntOrZero(GetPersonWorkRuleIdOf(Variant(1))), 5);
  EXPECT_TRUE(GetPersonWorkRuleIdOf(Variant(2)).IsNull());  // rule 6 is not active
  EXPECT_TRUE(GetPersonWorkRuleIdOf(Variant(3)).IsNull());

  TTestLookup& Tariffs = S.Make("Tariffs", {{"ID", ftInteger}, {"BaseTariffId", ftInteger}, {"TariffType", ftInteger}});
  Tariffs.Add({Variant(1), N, Variant(250)}).Add({Variant(2), Variant(1), Variant(0)}).Add({Variant(3), N, Variant(1003)});
  EXPECT_EQ(GetTariffDocument(Variant(1), Tariffs.Lookup), tdTransferTariff);
  EXPECT_EQ(TariffDocumentName(GetTariffDocument(Variant(1), Tariffs.Lookup)), "adTransferTariff");
  // Tariff 2 has type 0 and a base tariff of type 250. The answer is tdNone, so the base tariff's
  // type is not used in its place.
  EXPECT_EQ(GetTariffDocument(Variant(2), Tariffs.Lookup), tdNone);
  EXPECT_EQ(GetTariffDocument(Variant(3), Tariffs.Lookup), tdDiscountTariff);
  Tariffs.Add({Variant(4), N, Variant(450)});  // on the server only: read again once
  EXPECT_EQ(GetTariffDocument(Variant(4), Tariffs.Lookup), tdCustomTariff);
  EXPECT_EQ(GetTariffDocument(Variant(9), Tariffs.Lookup), tdNone);
  // Types 1 and 99 give the same document, while 150, 250, 350 and 450 each give another, and 500
  // gives none. 1001 and 1003 have documents of their own above that.
  const std::pair<int, TvkcTariffDocument> Types2[] = {{1001, tdCommissionTariff}, {1, tdHotelTariff},   {99, tdHotelTariff},
                                                       {150, tdTripTariff},        {350, tdServiceTariff}, {500, tdNone}};
  for (const auto& [Type, Doc] : Types2) EXPECT_EQ(TariffDocumentOfType(Type), Doc) << Type;
  // Tariff 2 leads to its base, 1. Tariff 1 has no base and is returned as its own, so a caller
  // gets null only when it has no id to ask about.
  EXPECT_EQ(VarToIntOrZero(GetBaseTariffId(Variant(2), Tariffs.Lookup)), 1);
  EXPECT_EQ(VarToIntOrZero(GetBaseTariffId(Variant(1), Tariffs.Lookup)), 1);
  EXPECT_TRUE(GetBaseTariffId(N, Tariffs.Lookup).IsNull());

  TpulClientDataSet Row;
  DefineCols(Row.FieldDefs(), {{"TariffType", ftInteger}, {"Inactive", ftBoolean}, {"ExternalOwned", ftBoolean}}, false);
  Row.CreateDataSet();
  // Visible and active are separate answers. This row is visible but not active, and the
  // externally owned row appended next is active but not visible.
  AppendRow(Row, {Variant(1001), Variant(false), Variant(false)});
  EXPECT_TRUE(IsTariffLookupRecordVisible(Row));
  EXPECT_FALSE(IsTariffLookupRecordActive(Row));
  AppendRow(Row, {Variant(1003), Variant(false), Variant(true)});
  EXPECT_FALSE(IsTariffLookupRecordVisible(Row));
  EXPECT_TRUE(IsTariffLookupRecordActive(Row));

  TTestLookup& Placings = S.Make("cdsRoomPlacingLookup", {{"Id", ftInteger},
                                                          {"vkc_RoomTouristPlacing", ftDataSet, 0,
                                                           {{"RoomPlacingId", ftInteger}, {"TouristTypeId", ftInteger}, {"Quantity", ftInteger}}}});
  Placings.Add({Variant(1)})
      .AddDetail("vkc_RoomTouristPlacing", {Variant(1), Variant(1), Variant(2)})
      .AddDetail("vkc_RoomTouristPlacing", {Variant(1), Variant(3), Variant(1)});
  Placings.Add({Variant(2)}).AddDetail("vkc_RoomTouristPlacing", {Variant(2), Variant(4), Variant(1)});
  // The quantity is summed over the placing's detail rows: 2 + 1 = 3. An unknown placing gives 0,
  // not an error.
  EXPECT_EQ(GetRoomTouristPlacingQuantity(Variant(1)), 3);
  EXPECT_EQ(GetRoomTouristPlacingQuantity(Variant(9)), 0);
  TpulClientDataSet Rooms;
  DefineCols(Rooms.FieldDefs(), {{"RoomPlacingId", ftInteger}}, false);
  Rooms.CreateDataSet();
  AppendRow(Rooms, {Variant(2)});
  TpulList TouristTypes;
  CollectRoomPlacings(Rooms, TouristTypes);
  ASSERT_EQ(TouristTypes.Count(), 1);
  EXPECT_EQ(ItemToInt(TouristTypes.GetItem(0)), 4);

  TTestLookup& Payments = S.Make("cdsPaymentSystemLookup", {{"Id", ftInteger}, {"Guid", ftString, 38}});
  Payments.Add({Variant(1), Variant("{00000001-0002-0003-0405-060708090A0B}")});
  TpulClientDataSet Order;
  DefineCols(Order.FieldDefs(), {{"PaymentSytemIds", ftBlob}, {"PaymentSytemGuids", ftBlob}}, false);
  Order.CreateDataSet();
  // The same id is packed twice on purpose: the result must hold two GUIDs, in step with the ids,
  // without removing duplicates.
  AppendRow(Order, {PackedIdsToText({1, 1})});
  Order.Edit();
  FillPaymentSystemGuids(Order);
  // The 16-byte binary form of the GUID above. The first three groups are stored with the low byte
  // first, so 00000001 becomes 01 00 00 00, and the last eight bytes keep their written order. The
  // explicit length is needed because the zero bytes would otherwise end the string.
  const std::string G("\x01\0\0\0\x02\0\x03\0\x04\x05\x06\x07\x08\x09\x0A\x0B", 16);
  EXPECT_EQ(GetBlobFieldAsString(Order.FieldByName("PaymentSytemGuids")), G + G);
  // With no ids left, the GUIDs filled in earlier must be cleared too, or the two fields would
  // disagree.
  Order.FieldByName("PaymentSytemIds")->Clear();
  FillPaymentSystemGuids(Order);
  EXPECT_TRUE(Order.FieldByName("PaymentSytemGuids")->IsNull());
  Order.Cancel();
}

TEST(Services, MethodsAndOrderConstraints) {
  for (int M : {1, 8, 5, 7}) EXPECT_FALSE(IsServiceMethodPeriodic(Variant(M))) << M;
  for (int M : {2, 3, 4, 6}) EXPECT_TRUE(IsServiceMethodPeriodic(Variant(M))) << M;
  Variant Days;
  // Amount, method, expected days. Methods 2 and 3 count days, 4 and 6 hours, 5 and 7 minutes, and
  // a started day counts in full: 25 hours make 2 days, 1441 minutes make 2, and 1440 make exactly
  // 1.
  const std::tuple<int, int, int> Cases[] = {{5, 2, 5}, {5, 3, 5}, {25, 4, 2}, {24, 6, 1}, {1441, 5, 2}, {1440, 7, 1}};
  for (const auto& [Amount, Method, Expected] : Cases) {
    CalcOrderPeriodDays(Variant(Amount), Variant(Method), Days);
    EXPECT_EQ(Days.AsInteger(), Expected) << Amount << " " << Method;
  }
  // Days still holds 1 from the last case, so this shows that a method without a period clears the
  // result and does not leave the old value.
  CalcOrderPeriodDays(Variant(5), Variant(1), Days);
  EXPECT_TRUE(Days.IsNull());

  TpulClientDataSet Lines;
  DefineCols(Lines.FieldDefs(), {{"ServiceMethod", ftInteger}, {"OrderAmount", ftInteger}, {"MinOrderAmount", ftInteger},
                                 {"MinOrderPeriod", ftInteger}, {"OrderStep", ftInteger}}, false);
  Lines.CreateDataSet();
  AppendRow(Lines, {Variant(2), Variant(3)});
  EXPECT_FALSE(HasHourlyServices(Lines));
  AppendRow(Lines, {Variant(4), Variant(49)});
  EXPECT_TRUE(HasHourlyServices(Lines));
  // Amounts are compared in days: 49 hours make 3 days, which is over 2 but not over 3. Compared
  // as a plain 49, the second check would be true.
  EXPECT_TRUE(HasServiceOverOrderAmount(Lines, Variant(2)));
  EXPECT_FALSE(HasServiceOverOrderAmount(Lines, Variant(3)));
  // The hourly row is current and was appended without minimums or a step, so the check fills each
  // of them with 1.
  Lines.Edit();
  CheckServiceOrderConstraints(Lines);
  EXPECT_EQ(Lines.FieldByName("MinOrderAmount")->AsInteger(), 1);
  EXPECT_EQ(Lines.FieldByName("MinOrderPeriod")->AsInteger(), 1);
  EXPECT_EQ(Lines.FieldByName("OrderStep")->AsInteger(), 1);
  Lines.FieldByName("MinOrderAmount")->SetAsInteger(30);
  Lines.FieldByName("MinOrderPeriod")->Clear();
  CheckServiceOrderConstraints(Lines);
  EXPECT_EQ(Lines.FieldByName("MinOrderPeriod")->AsInteger(), 2);  // 30 hours: 2 days
  Lines.Post();
}

TEST(DataSetOperations, CopiesJoinsAndCommonValues) {
  TpulClientDataSet Source, Target, Distinct;
  DefineCols(Source.FieldDefs(), {{"Id", ftInteger}, {"Name", ftString, 10}, {"Kind", ftInteger}}, true);
  Source.CreateDataSet();
  AppendRow(Source, {Variant(1), Variant("a"), Variant(5)});
  AppendRow(Source, {Variant(2), N, Variant(5)});
  AppendRow(Source, {Variant(3), Variant("c"), Variant(6)});
  DefineCols(Target.FieldDefs(), {{"Id", ftInteger}, {"Name", ftString, 10}, {"Other", ftInteger}}, true);
  Target.CreateDataSet();
  // Keeps Append from assigning a key. The null Id checked below then shows that the copy left the
  // field out, not that the key was overwritten.
  Target.SetAutoAssignKeyValue(false);
  Target.Append();
  // The list names the fields to leave out, not those to copy. Name comes from the source's
  // current row, the last one appended, hence "c".
  CopyFieldValues(Source, Target, "Id; Kind", ';');
  EXPECT_TRUE(Target.FieldByName("Id")->IsNull());
  EXPECT_EQ(Target.FieldByName("Name")->AsString(), "c");
  // A default goes only into an empty field: Name keeps its "c", while Other, which the source
  // does not have, takes 9.
  SetFieldDefaultValue(Target, "Name", Variant("z"));
  SetFieldDefaultValue(Target, "Other", Variant(9));
  EXPECT_EQ(Target.FieldByName("Name")->AsString(), "c");
  EXPECT_EQ(Target.FieldByName("Other")->AsInteger(), 9);
  Target.Cancel();

  CopyDistinctRecords(Source, Distinct, {"Kind"}, true);
  EXPECT_EQ(Distinct.RecordCount(), 2);
  // Without the distinct flag, all three rows are copied. The count is 3 and not 2 + 3, so the
  // earlier content of the target is replaced.
  CopyDistinctRecords(Source, Distinct, {"Kind"}, false);
  EXPECT_EQ(Distinct.RecordCount(), 3);

  EXPECT_EQ(JoinFieldValues(Source, "Name", ", ", true), "a, c");
  EXPECT_EQ(JoinFieldValues(Source, "Name", ", ", false), "a, , c");
  EXPECT_TRUE(Source.Eof());

  std::vector<Variant> Slots(4);
  // Start 1 and count 2 write 7 and 8 into slots 1 and 2. The 9 is beyond the count, and slots 0
  // and 3 stay untouched.
  CopyVarRecs(&Slots, 1, 2, {Variant(7), Variant(8), Variant(9)});
  EXPECT_TRUE(Slots[0].IsEmpty());
  EXPECT_EQ(Slots[2].AsInteger(), 8);
  EXPECT_TRUE(Slots[3].IsEmpty());
  CopyVarRecs(nullptr, 0, 3, {Variant(1)});

  TpulVariantList List;
  // A missing list sets no condition and so matches. Once the list has a real value, one hit is
  // enough: 7 is not among the kinds, 6 is.
  EXPECT_TRUE(AnyListValueInDataSet(nullptr, &Source, "Kind"));
  List.AddValues({N, Variant("")});
  EXPECT_TRUE(AnyListValueInDataSet(&List, &Source, "Kind"));  // only empty values
  List.Add(Variant(7));
  EXPECT_FALSE(AnyListValueInDataSet(&List, &Source, "Kind"));
  List.Add(Variant(6));
  EXPECT_TRUE(AnyListValueInDataSet(&List, &Source, "Kind"));

  Variant Common;
  // Accepts rows 1 and 2, which share Kind 5. Row 3 has Kind 6, so without this filter there is no
  // common value and the result is null.
  auto Below3 = [](TDataSet& D, bool& Accepted) { Accepted = D.FieldByName("Id")->AsInteger() < 3; };
  GetCommonValueOfRecords(Source, "Kind", "", Common, Below3);
  EXPECT_EQ(Common.AsInteger(), 5);
  GetCommonValueOfRecords(Source, "Kind", "", Common, nullptr);
  EXPECT_TRUE(Common.IsNull());
  // Kind decides whether the rows agree, and Name supplies the value returned. Row 2 has no name,
  // but that does not spoil the result "a" from row 1.
  GetCommonValueOfRecords(Source, "Kind", "Name", Common, Below3);
  EXPECT_EQ(VarToStr(Common), "a");
  GetCommonValueOfRecords(Source, "", "Name", Common, [](TDataSet& D, bool& A) { A = D.FieldByName("Id")->AsInteger() == 3; });
  EXPECT_EQ(VarToStr(Common), "c");
  EXPECT_EQ(&EnsureDataSetOpen(Source), &Source);
}

namespace {

// An order with its positioned lines: line Id, NumberPosition.
struct TPositioned {
  // The datasets are declared before Root so that the frames are destroyed first, while the data
  // they work on still exists. Root owns the detail frame, and Detail only points to it.
  TpulClientDataSet Orders, Lines;
  std::unique_ptr<TFrame> Root;
  TFrame* Detail;
  explicit TPositioned(const std::vector<int>& Positions) {
    DefineCols(Orders.FieldDefs(), {{"Id", ftInteger}, {"Types", ftBlob},
                                    {"Lines", ftDataSet, 0, {{"Id", ftInteger}, {"NumberPosition", ftInteger}, {"TouristTypeId", ftInteger}}}},
               true);
    Orders.CreateDataSet();
    // Lines is the nested dataset in the Lines field of the current order. The order row therefore
    // has to be appended before any line can be.
    Lines.SetDataSetDataSet(&Orders);
    Lines.SetDataSetFieldName("Lines");
    Lines.Open();
    AppendRow(Orders, {Variant(1)});
    int Id = 1;
    for (int P : Positions) AppendRow(Lines, {Variant(Id), Variant(P), Variant(Id * 10)}), ++Id;
    // Takes the rows built so far as the unchanged state, so that cancelling later drops only what
    // a test did.
    Orders.MergeChangeLog();
    Root = std::make_unique<TFrame>("Order", &Orders);
    Detail = static_cast<TFrame*>(Root->AddDetailFrame(std::make_unique<TFrame>("Lines", &Lines)));
    Root->Open();
    Detail->Open();
  }
  // Lists the lines in dataset order, not by position, and leaves the cursor on the last one.
  // Tests therefore call Goto again before the next move.
  std::vector<std::pair<int, int>> State() {
    std::vector<std::pair<int, int>> Out;
    for (Lines.First(); !Lines.Eof(); Lines.Next())
      Out.emplace_back(Lines.FieldByName("Id")->AsInteger(), Lines.FieldByName("NumberPosition")->AsInteger());
    return Out;
  }
  void Goto(int Id) { Lines.Locate("Id", Variant(Id), 0); }
};

}  // namespace

// Direction 0 moves a line up and 1 moves it down, by exchanging NumberPosition with its
// neighbour. The rows stay where they are, and the last two arguments limit the positions taking
// part.
TEST(PositionedRecords, MoveAndRenumber) {
  TPositioned Doc({1, 2, 4});
  Doc.Goto(1);
  PositionedRecordMove(0, Doc.Detail, nullptr, "", 1, 10);  // the top one cannot move up
  EXPECT_EQ(Doc.State(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 4}}));
  Doc.Goto(2);
  PositionedRecordMove(1, Doc.Detail, nullptr, "", 1, 10);
  EXPECT_EQ(Doc.State(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 4}, {3, 2}}));
  EXPECT_EQ(Doc.Lines.FieldByName("Id")->AsInteger(), 3) << "the state walk leaves the last; the move itself came back";
  Doc.Goto(2);
  PositionedRecordMove(1, Doc.Detail, nullptr, "", 1, 3);  // 4 is outside the range
  EXPECT_EQ(Doc.State(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 4}, {3, 2}}));
  Doc.Goto(2);
  PositionedRecordMove(0, Doc.Detail, nullptr, "", 1, 10);
  // Checked before State is called, since State moves the cursor. The move has to leave the cursor
  // on the line it moved.
  EXPECT_EQ(Doc.Lines.FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(Doc.State(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 4}}));
  EXPECT_THROW(PositionedRecordMove(0, Doc.Root.get(), nullptr, "", 1, 10), Exception);

  // Renumbering closes the gap, so positions 1, 2, 4 become 1, 2, 3 in the same order.
  PositionedRecordRenumber(Doc.Detail, nullptr, "", 1, 10);
  EXPECT_EQ(Doc.State(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
  Doc.Root->Cancel();
  EXPECT_THROW(PositionedRecordRenumber(Doc.Detail, nullptr, "", 1, 10), Exception);  // the root must be editing

  // Without a frame, on the dataset alone.
  TPositioned Plain({5, 9, 7});
  Plain.Goto(2);
  PositionedRecordMove(0, nullptr, &Plain.Lines, "NumberPosition", 0, 100);
  EXPECT_EQ(Plain.State(), (std::vector<std::pair<int, int>>{{1, 5}, {2, 7}, {3, 9}}));
}

TEST(PositionedRecords, TouristTypesOfFrames) {
  TPositioned Doc({1, 2, 3});
  EXPECT_EQ(GetFrameTouristTypeIds(Doc.Detail), PackIds({10, 20, 30}));
  // Makes the lines match the given set: 10 and 30 are removed, 20 stays and 40 is added. The root
  // frame is not left in editing afterwards.
  SyncTouristTypes(PackedIdsToText({20, 40}), Doc.Detail);
  EXPECT_EQ(GetFrameTouristTypeIds(Doc.Detail), PackIds({20, 40}));
  EXPECT_FALSE(Doc.Root->IsEditing());
  TpulVariantList Remove;
  Remove.Add(Variant(40));
  // Removes type 40 from the lines and also writes the remaining set, {20}, into the order's Types
  // field, so both places agree.
  EXPECT_TRUE(RemoveTouristTypes(Remove, Doc.Root.get(), Doc.Detail, true, "Types", "TouristTypeId"));
  EXPECT_EQ(GetFrameTouristTypeIds(Doc.Detail), PackIds({20}));
  EXPECT_EQ(GetBlobFieldAsString(Doc.Orders.FieldByName("Types")), PackIds({20}));
  EXPECT_TRUE(EnsureDataFrameActive(Doc.Detail));
}
