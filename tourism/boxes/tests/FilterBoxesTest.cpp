// The list filter boxes against the stand-in on loopback: the partner drop-downs narrowed by
// geography, partner groups, agency network and organisation, the parameter record written only
// while it is edited (the geography as one level's id of four), the subagency row of a network
// owner, the customer filter's pages and what a change of the customer type clears, the
// organisation box with and without subsidiaries, and the organisation tree cache.
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <filesystem>

#include "tourism/boxes/tests/TourismClient.h"
#include "testkit/SessionTestKit.h"
#include "testkit/pulGridTyping.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/boxes/vkoCustomerParamBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

// A list's one-row parameter record.
struct TParamRecord {
  TpulClientDataSet D;
  // Declared after D so that it is destroyed first and does not outlive the dataset it points to.
  TDataSource Source;
  TParamRecord() {
    for (const char* F : {"CustomerType", "TouragencyId", "SubagencyId", "TouragencyNetworkId", "CountryId", "RegionId",
                          "AreaId", "TownId", "CorporativeClientId", "PersonCountryId", "PersonRegionId", "PersonAreaId",
                          "PersonTownId", "RootOrgId", "OrgId", "ResponsibleCustomerContractId", "DesignEmploeeId"})
      D.FieldDefs().Add(F, ftInteger);
    // The id lists and card numbers are strings because they hold packed binary ids, zero bytes
    // included. The tests read them back with RawAnsi for that reason.
    for (const char* F : {"TouragencyGroupIds", "CorporativeClientGroupIds", "PersonName", "PersonalCards", "TIN"})
      D.FieldDefs().Add(F, ftString, 255);
    for (const char* F : {"IsOnlySubagency", "OnlySelectNetwork", "IncludeChildOrg", "OrderedByInternet",
                          "OnlyCurrentTouragencyNetwork"})
      D.FieldDefs().Add(F, ftBoolean);
    D.CreateDataSet();
    // Append and Post without setting a field leave one row of nulls in browse state. A test has
    // to call Edit before it expects a box to write into the row.
    D.Append();
    D.Post();
    Source.SetDataSet(&D);
  }
  Variant Get(const char* Field) { return D.FieldByName(Field)->Value(); }
  // Does nothing when the record is already being edited, so a test may call it at any point
  // without losing values set so far.
  void Edit() {
    if (D.State() == dsBrowse) D.Edit();
  }
};

// Walks the whole dataset and leaves its cursor at the end, so a caller that needs a current
// record must locate it again. The ids are sorted to keep the comparisons independent of the
// list's own order, and a null id would show up as 0.
std::vector<int> Ids(TDataSet& D) {
  std::vector<int> L;
  for (D.First(); !D.Eof(); D.Next()) L.push_back(VarToIntDef(D.FieldByName("Id")->Value(), 0));
  std::sort(L.begin(), L.end());
  return L;
}

// Keeps null apart from an empty string, which VarToStr alone would not show in a comparison or a
// failure message.
std::string Text(const Variant& V) { return V.IsNull() ? "Null" : VarToStr(V); }

class TFilterBoxes : public TTourismSessionSuite {
protected:
  // A failed ASSERT here is fatal, so the test body is not run without the common data the boxes
  // rely on.
  void SetUp() override {
    TTourismSessionSuite::SetUp();
    ASSERT_NE(vkoCommonData(), nullptr);
    // Modal forms would otherwise wait for a user. Each one has its message recorded first and is
    // then answered by a single click, with OK tried before Yes; a form with neither button is
    // left as it is.
    SetModalFormTestHook([this](TpulForm& F) {
      for (QLabel* L : F.findChildren<QLabel*>())
        if (L->objectName() == "Message") Messages.push_back(L->text().toStdString());
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<QWidget*>(B)) {
          // Invoked by name because the button is looked up as a plain QWidget, which has no click
          // of its own.
          QMetaObject::invokeMethod(Button, "click");
          return;
        }
    });
  }
  // The hook holds this fixture's pointer, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { SetModalFormTestHook(nullptr); }
  // Collects across a whole test in the order the forms appeared. It starts empty for each test
  // because the framework makes a new fixture object every time.
  std::vector<std::string> Messages;
};

}  // namespace

// Organisations: 1 (2, 3 (6), 4) and 5; a cycle and a wide span in their own small tables.
TEST(OrgTreeCache, AnswersDescendantsAndEndsEveryWalk) {
  struct TOrg {
    int Id, Parent, Root;
  };
  // The source dataset is local and gone when this returns, so the answers asked for afterwards
  // have to come from what the cache took over during Build.
  auto Build = [](const std::vector<TOrg>& Orgs, TvkcOrgTreeCache& Cache) {
    TpulClientDataSet D;
    for (const char* F : {"Id", "ParentId", "RootOrgId"}) D.FieldDefs().Add(F, ftInteger);
    D.CreateDataSet();
    for (const TOrg& O : Orgs) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(O.Id);
      // A Parent of 0 in the test rows means a top organisation, whose ParentId stays null.
      if (O.Parent) D.FieldByName("ParentId")->SetAsInteger(O.Parent);
      D.FieldByName("RootOrgId")->SetAsInteger(O.Root);
      D.Post();
    }
    Cache.Build(D);
  };
  TvkcOrgTreeCache Tree;
  Build({{1, 0, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 0, 5}, {6, 3, 1}}, Tree);
  ASSERT_TRUE(Tree.Loaded());
  EXPECT_EQ(Tree.Count(), 6);
  EXPECT_EQ(Tree.MinId(), 1);
  // The question runs upwards from Org to Ancestor. 6 has parent 3 and 3 has parent 1, so 6 lies
  // in both, while 3 does not lie in 6. An organisation counts as lying in itself (1 in 1). A
  // null, unknown (999) or negative id answers false instead of failing.
  struct Case {
    Variant Org;
    int Ancestor;
    bool Answer;
  } Cases[] = {
      {Variant(6), 1, true}, {Variant(6), 3, true}, {Variant(3), 6, false}, {Variant(1), 1, true},
      {Variant(5), 1, false}, {Variant(5), 5, true}, {Variant::Null(), 1, false}, {Variant(999), 1, false},
      {Variant(-3), 1, false},
  };
  for (auto& C : Cases) EXPECT_EQ(Tree.IsDescendant(C.Org, C.Ancestor), C.Answer) << Text(C.Org) << " in " << C.Ancestor;
  TvkcOrgTreeCache Cycle;
  // 10 and 11 are each other's parent, so a walk up from 10 meets neither a top organisation nor
  // 99. The call has to return false by itself; a walk that relied on reaching a top would hang
  // the test here.
  Build({{10, 11, 10}, {11, 10, 10}}, Cycle);
  EXPECT_FALSE(Cycle.IsDescendant(Variant(10), 99));
  TvkcOrgTreeCache Wide;
  // Two rows are enough, since it is the distance between the ids 1 and 70000 that keeps the cache
  // from loading, not the number of rows. Unloaded, it answers false even for 1 in 1, which the
  // loaded tree above answers with true.
  Build({{1, 0, 1}, {70000, 1, 1}}, Wide);
  EXPECT_FALSE(Wide.Loaded());
  EXPECT_FALSE(Wide.IsDescendant(Variant(1), 1));
}

// Touragency contracts: 3 (org 2, network 5, owns subagencies 7 and 8, and a closed one in
// network 6), 4 (org 3, network 5), 5 (org 5), 6 (org 2, draft), 11 (closed, network 7), 12
// (org 2, suspended), 50 and 51 (org 2, network 8 «Приморье»). Towns: 3, 12, 50 and 51 Sochi, 4
// Krasnodar (both Krasnodar Krai), 5 Kaliningrad, 6 and 11 Moscow. Group 2 "Агентства Юг": 3, 4, 7,
// 8, 12.
TEST_F(TFilterBoxes, TheTouragencyBoxNarrowsItsListAndWritesTheRecord) {
  QWidget Host;
  Host.resize(360, 400);
  TParamRecord P;
  // Host is the parent and deletes the box, so the test does not.
  auto* Box = new TvkoTouragencyOwnerGeoGroupBox(&Host);
  Box->setGeometry(4, 4, 340, 380);
  Box->Bind(&P.Source);
  // These are the names of the record's fields, not geography values, in the order country,
  // region, area, town. The same order is used when Path is put together below.
  Box->SetFilterValues(Variant("CountryId"), Variant("RegionId"), Variant("AreaId"), Variant("TownId"), "");
  Host.show();
  // Held by reference, so the later reads through List see the box's current partner list after
  // each filter change.
  TpulClientDataSet& List = Box->vkcPartnerBox->dsPartner();
  EXPECT_EQ(Ids(List), (std::vector<int>{3, 4, 5, 6, 11, 12, 50, 51})) << "any status, any network";

  // Nothing is written while the record is not edited.
  Box->eLocation->SetEditValueAsTyped(Geo(1, 2), true);
  P.D.Cancel();
  P.D.Edit();
  // Takes back the region chosen above, so that the table of cases starts without geography.
  Box->eLocation->SetEditValueAsTyped(Variant::Null(), true);
  P.Edit();
  // Gives the first case an agency to lose; otherwise its check for null would pass without
  // proving anything.
  P.D.FieldByName("TouragencyId")->SetValue(Variant(5));
  // The cases run in order on one box, so each filter is emptied again before another kind is
  // tried. Geography is given as id and level: Geo(1, 2) fills RegionId with 1, and Geo(8, 4)
  // fills TownId with 8 and empties RegionId. Network 6 lists agency 3 although its contract there
  // is closed. The southern group lists 3, 4 and 12 but not its members 7 and 8, which are
  // subagencies.
  struct Case {
    const char* What;
    std::function<void()> Do;
    std::vector<int> Listed;
    const char* Path;  // CountryId;RegionId;AreaId;TownId after it
  } Cases[] = {
      {"a region", [&] { Box->eLocation->SetEditValueAsTyped(Geo(1, 2), true); }, {3, 4, 12, 50, 51}, "Null;1;Null;Null"},
      {"a town", [&] { Box->eLocation->SetEditValueAsTyped(Geo(8, 4), true); }, {3, 12, 50, 51}, "Null;Null;Null;8"},
      {"no geography", [&] { Box->eLocation->SetEditValueAsTyped(Variant::Null(), true); }, {3, 4, 5, 6, 11, 12, 50, 51},
       "Null;Null;Null;Null"},
      {"the network", [&] { Box->eTouragencyNetworkId->SetEditValueAsTyped(Variant(5), true); }, {3, 4}, "Null;Null;Null;Null"},
      {"another network", [&] { Box->eTouragencyNetworkId->SetEditValueAsTyped(Variant(6), true); }, {3}, "Null;Null;Null;Null"},
      {"any network", [&] { Box->eTouragencyNetworkId->SetEditValueAsTyped(Variant::Null(), true); }, {3, 4, 5, 6, 11, 12, 50, 51},
       "Null;Null;Null;Null"},
      {"the southern group", [&] { Box->eGroupIds->SetEditValueAsTyped(Variant(std::string("\x02\0\0\0", 4)), true); }, {3, 4, 12}, "Null;Null;Null;Null"},
      {"no group", [&] { Box->eGroupIds->SetEditValueAsTyped(Variant::Null(), true); }, {3, 4, 5, 6, 11, 12, 50, 51}, "Null;Null;Null;Null"},
  };
  for (auto& C : Cases) {
    C.Do();
    EXPECT_EQ(Ids(List), C.Listed) << C.What;
    std::string Path;
    // Text gives "Null" for an empty field, so Path is no longer empty after the first field and
    // each later one gets its separator.
    for (const char* F : {"CountryId", "RegionId", "AreaId", "TownId"}) Path += (Path.empty() ? "" : ";") + Text(P.Get(F));
    EXPECT_EQ(Path, C.Path) << C.What;
    EXPECT_TRUE(P.Get("TouragencyId").IsNull()) << C.What << ": the agency goes with every filter change";
    // Puts an agency back for the next case to clear. The record is still in edit state, which
    // setting a field needs.
    P.D.FieldByName("TouragencyId")->SetValue(Variant(3));
  }
  EXPECT_EQ(VarToStr(P.Get("TouragencyGroupIds")), "");
  // The checked groups travel as the packed id list the server reads, four bytes an id.
  TgarCheckedKeyValues Checked;
  Checked.Add(Variant(2));
  Checked.Add(Variant(1));
  // The keys were added as 2, 1 but are packed as 1, 2. Each id takes four bytes with the lowest
  // first, and the explicit length 8 keeps the zero bytes that would end a plain C string.
  EXPECT_EQ(Box->eGroupIds->GetProperties()->KeysToEditValue(Checked).RawAnsi(), std::string("\x01\0\0\0\x02\0\0\0", 8));
  Box->eGroupIds->SetEditValueAsTyped(Variant(std::string("\x02\0\0\0\x01\0\0\0", 8)), true);
  EXPECT_EQ(Box->eGroupIds->GetCheckedValues().Count(), 2);
  // A value set from outside is stored byte for byte: 2 stays before 1 here, unlike the list
  // packed from checked keys.
  EXPECT_EQ(P.Get("TouragencyGroupIds").RawAnsi(), std::string("\x02\0\0\0\x01\0\0\0", 8));
  Box->eGroupIds->SetEditValueAsTyped(Variant::Null(), true);

  // The subagency row: only an agency that owns a subagency network, listing its subagencies.
  P.D.FieldByName("TouragencyId")->SetValue(Variant::Null());
  // With no agency chosen the row is disabled. Agency 4 below leaves it so, because it owns no
  // subagencies, and agency 3 enables it.
  EXPECT_FALSE(Box->vkcSubagencyBox->ePartnerId->isEnabled());
  Box->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(4), true);
  EXPECT_FALSE(Box->vkcSubagencyBox->ePartnerId->isEnabled());
  Box->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_EQ(VarToIntDef(P.Get("TouragencyId"), 0), 3);
  // Fatal on failure, since the steps below choose a subagency in this row.
  ASSERT_TRUE(Box->vkcSubagencyBox->ePartnerId->isEnabled());
  EXPECT_EQ(Ids(Box->vkcSubagencyBox->dsPartner()), (std::vector<int>{7, 8}));
  Box->vkcSubagencyBox->ePartnerId->SetEditValueAsTyped(Variant(8), true);
  EXPECT_EQ(VarToIntDef(P.Get("SubagencyId"), 0), 8);
  // Another agency drops the subagency.
  Box->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(4), true);
  EXPECT_TRUE(P.Get("SubagencyId").IsNull());
  EXPECT_FALSE(Box->vkcSubagencyBox->ePartnerId->isEnabled());
  // Checks that the box can be drawn at all; the picture's content is not compared.
  EXPECT_FALSE(RenderWidgetToPng(&Host, "FilterBoxTouragency").empty());
}

TEST_F(TFilterBoxes, TheCorporateClientBoxListsClientsWithAContract) {
  QWidget Host;
  Host.resize(360, 260);
  TParamRecord P;
  auto* Box = new TvkcCorporativeClientGeoGroupBox(&Host);
  Box->setGeometry(4, 4, 340, 240);
  // This box is told which fields hold the client and the groups, while the agency box above is
  // bound with the source alone.
  Box->Bind(&P.Source, "CorporativeClientId", "CorporativeClientGroupIds");
  Box->SetFilterValues(Variant("CountryId"), Variant("RegionId"), Variant("AreaId"), Variant("TownId"), "");
  Host.show();
  EXPECT_EQ(Box->vkcPartnerBox->lPartnerId->text().toStdString(), "Корпоративный клиент:");
  EXPECT_EQ(Ids(Box->vkcPartnerBox->dsPartner()), (std::vector<int>{9, 10}));
  // Needed before the first change of geography, whose RegionId is read back from the record
  // below.
  P.Edit();
  Box->eLocation->SetEditValueAsTyped(Geo(2, 2), true);
  // No client lies in region 2. The region is still written to the record, so an empty list does
  // not undo the filter.
  EXPECT_EQ(Ids(Box->vkcPartnerBox->dsPartner()), (std::vector<int>{}));
  EXPECT_EQ(VarToIntDef(P.Get("RegionId"), 0), 2);
  Box->eLocation->SetEditValueAsTyped(Geo(3, 2), true);
  EXPECT_EQ(Ids(Box->vkcPartnerBox->dsPartner()), (std::vector<int>{9, 10}));
  EXPECT_FALSE(RenderWidgetToPng(&Host, "FilterBoxCorporateClient").empty());
}

// Fills the agency page, switches to a person and then to a corporate client, and checks after
// each switch that what belonged to the page just left is gone from the record. The fields are
// filled first so that there is something to clear.
TEST_F(TFilterBoxes, TheCustomerTypeDecidesThePageAndClearsTheOthers) {
  QWidget Host;
  Host.resize(420, 560);
  TParamRecord P;
  auto* Box = new TvkoOrderBookCustomerParamExtEditBox(&Host);
  Box->setGeometry(4, 4, 400, 540);
  Box->Bind(&P.Source);
  Host.show();
  P.Edit();
  Box->eTypePartner->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Box->pcCustomer->currentWidget(), Box->tsTouragency);
  auto* Agencies = Box->vkoTouragencyGeoGroupBox;
  Agencies->eLocation->SetEditValueAsTyped(Geo(1, 2), true);
  EXPECT_EQ(VarToIntDef(P.Get("RegionId"), 0), 1);
  // Chosen before the network on purpose, so that the network change below has an agency to drop.
  Agencies->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(3), true);
  Agencies->eTouragencyNetworkId->SetEditValueAsTyped(Variant(5), true);
  EXPECT_TRUE(P.Get("TouragencyId").IsNull()) << "a network change drops the agency";
  // Chosen again because the subagency row takes its list from the current agency: 7 belongs to 3.
  Agencies->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(3), true);
  Agencies->vkcSubagencyBox->ePartnerId->SetEditValueAsTyped(Variant(7), true);
  // A subagency means "only subagencies", and the box can no longer be unticked.
  EXPECT_TRUE(VarToBoolDef(P.Get("IsOnlySubagency"), false));
  EXPECT_FALSE(Box->eIsOnlySubagency->isEnabled());
  // The contract and the name are filled while the agency page is current, so the switch to a
  // person has to clear these too.
  Box->eTouragencyResponsibleContractId->SetEditValueAsTyped(Variant(2), true);
  Box->ePersonName->SetEditValueAsTyped(Variant("Иванов"), true);
  EXPECT_FALSE(RenderWidgetToPng(&Host, "CustomerParamTouragency").empty());

  Box->eTypePartner->SetEditValueAsTyped(Variant(3), true);
  EXPECT_EQ(Box->pcCustomer->currentWidget(), Box->tsPerson);
  for (const char* F : {"TouragencyId", "SubagencyId", "TouragencyNetworkId", "RegionId", "ResponsibleCustomerContractId",
                        "PersonalCards"})
    EXPECT_TRUE(P.Get(F).IsNull()) << F;
  // Read through VarToStr, so the check accepts a null as well as an empty string.
  EXPECT_EQ(VarToStr(P.Get("PersonName")), "");
  // The default is true, so a null would fail here: the switch has to store false, not just empty
  // the field.
  EXPECT_FALSE(VarToBoolDef(P.Get("IsOnlySubagency"), true));
  EXPECT_EQ(VarToIntDef(P.Get("CustomerType"), 0), 3);
  Box->ePersonName->SetEditValueAsTyped(Variant("Петров"), true);
  // Card numbers by comma travel as the packed list the server reads; other text is refused.
  EXPECT_EQ(TypedTextRefusal(Box->ePersonalCards, "101, 103"), "");
  // 101 is 0x65 and 103 is 0x67, each in four bytes with the lowest first.
  EXPECT_EQ(P.Get("PersonalCards").RawAnsi(), std::string("\x65\0\0\0\x67\0\0\0", 8));
  // The shown text is rebuilt from the numbers, which is why the typed space is gone.
  EXPECT_EQ(Box->ePersonalCards->EditingText(), "101,103");
  EXPECT_EQ(TypedTextRefusal(Box->ePersonalCards, "ПК-101"), "Ввод нескольких номеров документов возможен через запятую");
  // A refused entry leaves the two cards accepted before it in the record.
  EXPECT_EQ(P.Get("PersonalCards").RawAnsi(), std::string("\x65\0\0\0\x67\0\0\0", 8));
  EXPECT_FALSE(RenderWidgetToPng(&Host, "CustomerParamPerson").empty());
  Box->eTypePartner->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(Box->pcCustomer->currentWidget(), Box->tsCorporativeClient);
  EXPECT_EQ(VarToStr(P.Get("PersonName")), "");
  EXPECT_FALSE(RenderWidgetToPng(&Host, "CustomerParamCorporateClient").empty());
}

// Organisation 2 (head office) holds the contracts of 3, 6, 11 and 12, organisation 3 (Sochi) the
// one of 4, organisation 5 the one of 5; 2 and 3 lie under the main organisation 1.
TEST_F(TFilterBoxes, TheOrganisationBoxCountsSubsidiariesWhenAsked) {
  QWidget Host;
  Host.resize(420, 560);
  TParamRecord P;
  auto* Box = new TvkoCustomerParamExtEditBox(&Host);
  Box->setGeometry(4, 4, 400, 540);
  // The lookup is put in organisation mode before the box is bound and linked to it, so the filter
  // works on single organisations and not on main ones.
  Box->vkcRootOrgExtLookupBox->SetOrgMode(true);
  Box->Bind(&P.Source);
  Box->LinkRootOrg(Box->vkcRootOrgExtLookupBox);
  Host.show();
  EXPECT_FALSE(Box->vkcRootOrgExtLookupBox->IsRootOrgFilter());
  TpulClientDataSet& List = Box->vkoTouragencyGeoGroupBox->vkcPartnerBox->dsPartner();
  P.Edit();
  // Organisation 1 holds no contract itself, so alone it lists nothing. With subsidiaries it lists
  // those of 2 (3, 6, 11, 12, 50, 51) together with that of 3 (4), while agency 5 stays out
  // because organisation 5 lies outside that tree.
  struct Case {
    Variant Org;
    bool Children;
    std::vector<int> Listed;
  } Cases[] = {
      {Variant::Null(), false, {3, 4, 5, 6, 11, 12, 50, 51}},
      {Variant(2), false, {3, 6, 11, 12, 50, 51}},
      {Variant(1), false, {}},
      {Variant(1), true, {3, 4, 6, 11, 12, 50, 51}},
      {Variant(3), true, {4}},
      {Variant(5), true, {5}},
  };
  for (auto& C : Cases) {
    // This is the switch for counting subsidiaries. It is set before the organisation, and the
    // list is read when both are in place.
    Box->eIsNotPenaltyAvoided->SetEditValueAsTyped(Variant(C.Children), true);
    Box->vkcRootOrgExtLookupBox->eOrgId->SetEditValueAsTyped(C.Org, true);
    EXPECT_EQ(Ids(List), C.Listed) << Text(C.Org) << (C.Children ? " with subsidiaries" : "");
  }
  // Organisation 5 belongs to another main organisation than the administrator's: asked first.
  ASSERT_EQ(Messages.size(), 1u);
  // The hook has answered the question with OK or Yes, so the choice went through, as the list {5}
  // of the last case shows.
  EXPECT_EQ(Messages[0], vkcOtherRootOrgQuestion);
  EXPECT_FALSE(RenderWidgetToPng(&Host, "CustomerParamOrganisation").empty());

  // In root mode the main organisation filters the contracts' main organisations.
  QWidget RootHost;
  TParamRecord R;
  auto* Root = new TvkcRootOrgLookupBox(&RootHost);
  Root->setGeometry(0, 0, 300, 50);
  Root->RootOrgBinding()->SetDataSource(&R.Source);
  Root->RootOrgBinding()->SetDataField("RootOrgId");
  // Without a chosen main organisation the filter lets any organisation pass; compare the last two
  // checks of this test, where 5 is chosen and 1 is turned away.
  EXPECT_TRUE(Root->IsOrgAccepted(Variant(4))) << "nothing chosen";
  // The administrator may choose any main organisation: the others are drawn in grey.
  {
    // A small hand-made list takes the place of the drop-down's own, so the style handler can be
    // asked about known records without opening the drop-down.
    TpulClientDataSet Roots;
    Roots.FieldDefs().Add("Id", ftInteger);
    Roots.CreateDataSet();
    for (int Id : {1, 5}) {
      Roots.Append();
      Roots.FieldByName("Id")->SetAsInteger(Id);
      Roots.Post();
    }
    TDataSource Source;
    Source.SetDataSet(&Roots);
    TgarGridDBDataController List;
    List.AddColumn("Id");
    List.SetKeyFieldNames("Id");
    List.SetDataSource(&Source);
    ASSERT_TRUE(Root->eRootOrgId->OnGetLookupStyle);
    // Styles are compared by address. The handler returns the shared foreign style object, or null
    // when the record keeps its normal look.
    EXPECT_EQ(Root->eRootOrgId->OnGetLookupStyle(&List, List.FindRecordIndexByKey(Variant(5))), &GarForeignStyle());
    EXPECT_EQ(Root->eRootOrgId->OnGetLookupStyle(&List, List.FindRecordIndexByKey(Variant(1))), nullptr);
  }
  R.Edit();
  Root->eRootOrgId->SetEditValueAsTyped(Variant(5), true);
  EXPECT_TRUE(Root->IsOrgAccepted(Variant(5)));
  EXPECT_FALSE(Root->IsOrgAccepted(Variant(1)));
}

// With no organisation chosen every agency is listed; those whose contract is of another main
// organisation than the administrator's (agency 5) are drawn in the foreign style.
TEST_F(TFilterBoxes, AgenciesOfAnotherMainOrganisationAreForeignInTheDependentDropDown) {
  QWidget Host;
  Host.resize(420, 560);
  TParamRecord P;
  auto* Box = new TvkoCustomerParamExtEditBox(&Host);
  Box->setGeometry(4, 4, 400, 540);
  Box->vkcRootOrgExtLookupBox->SetOrgMode(true);
  Box->Bind(&P.Source);
  Box->LinkRootOrg(Box->vkcRootOrgExtLookupBox);
  Host.show();
  TgarDBLookupComboBox* Agency = Box->vkoTouragencyGeoGroupBox->vkcPartnerBox->ePartnerId;
  ASSERT_TRUE(Agency->OnGetLookupStyle);
  // These records carry an Id alone, so the main organisation of each agency cannot be read from
  // the list and has to be found by the id.
  TpulClientDataSet Agencies;
  Agencies.FieldDefs().Add("Id", ftInteger);
  Agencies.CreateDataSet();
  for (int Id : {3, 4, 5, 12}) {
    Agencies.Append();
    Agencies.FieldByName("Id")->SetAsInteger(Id);
    Agencies.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Agencies);
  TgarGridDBDataController List;
  List.AddColumn("Id");
  List.SetKeyFieldNames("Id");
  List.SetDataSource(&Source);
  for (int Id : {3, 4, 5, 12}) {
    // 3 and 12 belong to organisation 2 and 4 to organisation 3, both under main organisation 1; 5
    // is the one that differs.
    const TgarContentStyle* Expected = Id == 5 ? &GarForeignStyle() : nullptr;
    EXPECT_EQ(Agency->OnGetLookupStyle(&List, List.FindRecordIndexByKey(Variant(Id))), Expected) << "agency " << Id;
  }
  // A list that carries its records' main organisations is read directly.
  TpulClientDataSet Networks;
  Networks.FieldDefs().Add("Id", ftInteger);
  Networks.FieldDefs().Add("RootOrgId", ftInteger);
  Networks.CreateDataSet();
  // Pairs of id and main organisation: record 2 belongs to 5 and is foreign, record 1 belongs to 1
  // and is not.
  for (auto [Id, Root] : {std::pair{1, 1}, std::pair{2, 5}}) {
    Networks.Append();
    Networks.FieldByName("Id")->SetAsInteger(Id);
    Networks.FieldByName("RootOrgId")->SetAsInteger(Root);
    Networks.Post();
  }
  TDataSource NetSource;
  NetSource.SetDataSet(&Networks);
  TgarGridDBDataController NetList;
  // Id is the one column added to the controller; RootOrgId is present in the dataset behind it.
  NetList.AddColumn("Id");
  NetList.SetKeyFieldNames("Id");
  NetList.SetDataSource(&NetSource);
  EXPECT_EQ(Agency->OnGetLookupStyle(&NetList, NetList.FindRecordIndexByKey(Variant(2))), &GarForeignStyle());
  EXPECT_EQ(Agency->OnGetLookupStyle(&NetList, NetList.FindRecordIndexByKey(Variant(1))), nullptr);
}

// The creator field follows a three-state question: hidden while it is unanswered, shown for
// false, hidden again for true.
TEST_F(TFilterBoxes, TheCreatorIsAskedOnlyForOrdersPlacedByTheOperator) {
  QWidget Host;
  Host.resize(360, 140);
  TParamRecord P;
  auto* Box = new TvkoOrderBookCreaterBox(&Host);
  Box->setGeometry(4, 4, 340, 130);
  Box->Bind(&P.Source);
  Host.show();
  P.Edit();
  // isHidden reports the widget's own hidden flag, so the answer does not depend on whether its
  // parents are on screen.
  EXPECT_TRUE(Box->eDesignEmploeeId->isHidden());
  Box->eOrderedByInternet->SetEditValueAsTyped(Variant(false), true);
  EXPECT_FALSE(Box->eDesignEmploeeId->isHidden());
  EXPECT_FALSE(Box->lDesignEmploeeId->isHidden());
  Box->eDesignEmploeeId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntDef(P.Get("DesignEmploeeId"), 0), 2);
  EXPECT_FALSE(RenderWidgetToPng(&Host, "OrderCreatorBox").empty());
  Box->eOrderedByInternet->SetEditValueAsTyped(Variant(true), true);
  EXPECT_TRUE(Box->eDesignEmploeeId->isHidden());
  // Hiding the field also empties it, so a creator that can no longer be seen does not go on
  // filtering the orders.
  EXPECT_TRUE(P.Get("DesignEmploeeId").IsNull());
}
