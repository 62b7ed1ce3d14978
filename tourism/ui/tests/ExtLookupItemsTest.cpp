// The extended lookup items against the stand-in: an item drops down its grid view of "vrCommon"
// (the sort and group columns hidden), names a record no longer in use and offers only those in
// use; the main organisation item greys the other main organisations for a user who may see them
// all and asks before one of them is taken.
#include <QApplication>
#include <QHeaderView>

#include <functional>
#include <set>
#include <string>

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "testkit/vkcQuestionAnswers.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/DropDownRender.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

TvkcExtLookupComboBox* MakeExtEditor(TvkcCommonRepository& R, const char* Item, QWidget* Parent) {
  auto* E = dynamic_cast<TvkcExtLookupComboBox*>(R.Item(Item)->Properties()->CreateEditor(Parent));
  if (E) {
    E->SetRepositoryItem(R.Item(Item));
    E->setGeometry(8, 8, 300, 24);
    E->show();
  }
  return E;
}

// The keys of the rows the open drop-down offers.
std::set<int> Offered(TgarCustomLookupComboBox* E) {
  TgarGridDBDataController* C = E->ListView()->DataController();
  std::set<int> Keys;
  for (int Row = 0; Row < C->rowCount(); ++Row) Keys.insert(VarToIntDef(C->GetRecordKey(C->RecordIndexOf(C->index(Row, 0))), 0));
  return Keys;
}

// Picks the row of that key in the open drop-down, as a click on it does.
void PickRow(TgarCustomLookupComboBox* E, int Key) {
  TgarGridDBTableView* V = E->ListView();
  const int Record = V->DataController()->FindRecordIndexByKey(Variant(Key));
  ASSERT_GE(Record, 0) << Key;
  ASSERT_TRUE(V->FocusRecord(Record));
  E->CloseUp(true);
}

std::vector<std::string> ShownCaptions(TgarGridDBTableView* V) {
  std::vector<std::string> Captions;
  for (int I = 0; I < V->header()->count(); ++I) {
    const int Logical = V->header()->logicalIndex(I);
    if (!V->header()->isSectionHidden(Logical))
      Captions.push_back(V->model()->headerData(Logical, Qt::Horizontal).toString().toStdString());
  }
  return Captions;
}

struct TFullOrgList {
  std::function<bool()> Saved = CanAccessFullOrgListHook();
  explicit TFullOrgList(bool Allowed) { CanAccessFullOrgListHook() = [Allowed] { return Allowed; }; }
  ~TFullOrgList() { CanAccessFullOrgListHook() = Saved; }
};

}  // namespace

TEST_F(TTourismUI, AnExtendedItemNamesAClassNoLongerInUseAndOffersTheOthersInItsView) {
  TvkcCommonRepository R(*vkcCommonData());
  TgarGridDBTableView* Pattern = R.Views().View("vrTransportClass");
  ASSERT_NE(Pattern, nullptr);
  auto* P = dynamic_cast<TvkcExtLookupComboBoxProperties*>(R.Item("erTransportClassExtLookup")->Properties());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->View(), Pattern);
  // Class 4 «Комфорт» is no longer in use: its name still shows.
  EXPECT_EQ(P->GetDisplayText(Variant(4)), "Комфорт");
  TpulForm Form;
  Form.resize(420, 260);
  TvkcExtLookupComboBox* E = MakeExtEditor(R, "erTransportClassExtLookup", &Form);
  ASSERT_NE(E, nullptr);
  Form.show();
  E->SetEditValue(Variant(4));
  EXPECT_EQ(E->EditingText(), "Комфорт");
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(Offered(E), (std::set<int>{1, 2, 3}));
  EXPECT_EQ(ShownCaptions(E->ListView()), (std::vector<std::string>{"Код", "Название"})) << "the transport type sorts, hidden";
  EXPECT_FALSE(RenderWithDropDownToPng(&Form, E, "TourismTransportClassExtLookupList").empty());
  PickRow(E, 2);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 2);
  EXPECT_EQ(E->EditingText(), "Бизнес");

  // The views of the other items name their hidden grouping columns too.
  struct Case {
    const char* View;
    const char* Item;
  } Cases[] = {{"vrTransport", "erTransportExtLookup"}, {"vrTransfer", "erTransferExtLookup"},
               {"vrService", "erServiceExtLookup"},     {"vrServiceNoType", "erServiceNoTypeExtLookup"},
               {"vrPort", "erPortExtLookup"},           {"vrEvent", "erEventExtLookup"},
               {"vrTour", "erTourExtLookup"},           {"vrRootOrg", "erRootOrgLookup"}};
  for (const Case& C : Cases) {
    TgarGridDBTableView* V = R.Views().View(C.View);
    ASSERT_NE(V, nullptr) << C.View;
    auto* X = dynamic_cast<TvkcExtLookupComboBoxProperties*>(R.Item(C.Item)->Properties());
    ASSERT_NE(X, nullptr) << C.Item;
    EXPECT_EQ(X->View(), V) << C.Item;
    ASSERT_NE(X->ListFieldItem(), nullptr) << C.Item;
  }
  EXPECT_EQ(dynamic_cast<TvkcExtLookupComboBoxProperties*>(R.Item("erServiceExtLookup")->Properties())->DropDownWidth(), 480);
}

TEST_F(TTourismUI, AnotherMainOrganisationIsGreyForAUserWhoSeesThemAllAndAskedForBeforeItIsTaken) {
  TvkcCommonRepository R(*vkcCommonData());
  ASSERT_EQ(VarToIntDef(VkcEnvironment()->GetRootOrgId(), 0), 1);
  TQueuedAnswers Answers;
  TFullOrgList Full(true);
  TpulForm Form;
  Form.resize(420, 260);
  TvkcExtLookupComboBox* E = MakeExtEditor(R, "erRootOrgLookup", &Form);
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->Properties()->ImmediatePost());
  Form.show();
  E->SetEditValue(Variant(1));
  EXPECT_EQ(E->EditingText(), "Вояж");
  E->DropDown();
  const std::set<int> Roots = Offered(E);
  EXPECT_TRUE(Roots.count(1) && Roots.count(5)) << "the main organisations in use";
  EXPECT_FALSE(Roots.count(2)) << "a branch is no main organisation";
  TgarGridDBDataController* C = E->ListView()->DataController();
  const int Baltika = C->FindRecordIndexByKey(Variant(5));
  ASSERT_GE(Baltika, 0);
  ASSERT_TRUE(C->Column(0)->OnGetContentStyle);
  EXPECT_EQ(C->Column(0)->OnGetContentStyle(C, Baltika, C->Column(0)), &GarForeignStyle());
  EXPECT_FALSE(RenderWithDropDownToPng(&Form, E, "TourismRootOrgExtLookupList").empty());
  // Cancel puts the own main organisation back; OK takes Baltika.
  Answers.Replies = {false};
  PickRow(E, 5);
  ASSERT_EQ(Answers.Questions.size(), 1u);
  EXPECT_EQ(Answers.Questions[0], vkcOtherRootOrgQuestion);
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 1);
  EXPECT_EQ(E->EditingText(), "Вояж");
  E->DropDown();
  PickRow(E, 5);
  EXPECT_EQ(Answers.Questions.size(), 2u);
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 5);
  // The own main organisation is taken without a question.
  E->DropDown();
  PickRow(E, 1);
  EXPECT_EQ(Answers.Questions.size(), 2u);
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 1);
}

// The items whose texts are not a list field alone: a bonus period's dates, a level's sales sum in
// the scheme's currency, an e-voucher interaction's name; "(Нет)" and "(Выберите страну)" for none.
TEST_F(TTourismUI, TheBonusAndRemotingItemsNameTheirRecordsByTheirOwnTexts) {
  for (const char* Name : {"cdsBonusSchemeLookup", "cdsEVoucherWorkRuleLookup", "cdsBonusSchemePeriodLookup", "cdsBonusSchemeLevelLookup",
                           "cdsEVoucherRemotingLookup", "cdsBonusSchemePeriodClone", "cdsBonusSchemeLevelClone",
                           "cdsEVoucherRemotingClone"})
    if (TgarClientDataSource* L = vkcCommonData()->FindLookup(Name); L && !L->Active()) L->Open();
  TvkcCommonRepository R(*vkcCommonData());
  auto Text = [&](const char* Item, const Variant& Value) { return R.LookupProperties(Item)->GetDisplayText(Value); };
  TDataSet* Periods = vkcCommonData()->FindLookup("cdsBonusSchemePeriodClone");
  ASSERT_TRUE(Periods->Active());
  EXPECT_EQ(Text("erBonusSchemePeriodLookup", Variant(2)),
            FormatDateText(VarToDateOrNoDate(Periods->Lookup("Id", Variant(2), "BeginDate"))) + " - " +
                FormatDateText(VarToDateOrNoDate(Periods->Lookup("Id", Variant(2), "EndDate"))));
  EXPECT_EQ(Text("erBonusSchemePeriodLookup", Variant(2)).find(" - 0"), 10u) << Text("erBonusSchemePeriodLookup", Variant(2));
  EXPECT_EQ(Text("erBonusSchemePeriodLookup", Variant::Null()), "");
  // Level 3: 1 000 000 in the sales scheme's currency (1).
  EXPECT_EQ(Text("erBonusSchemeLevelSalesLookup", Variant(3)), FormatMoneyText(Variant(Currency::FromRaw(10000000000LL)), Variant(1), true, false));
  EXPECT_EQ(Text("erBonusSchemeLevelSalesLookup", Variant(1)), "") << "a level counted in nights";
  EXPECT_EQ(Text("erEVoucherRemotingLookup", Variant(2)), "ГИС ЭП");
  EXPECT_EQ(Text("erEVoucherRemotingLookup", Variant::Null()), "");
  EXPECT_EQ(Text("erSaleRuleLookup", Variant::Null()), "(Нет)");
  EXPECT_EQ(Text("erCitizenshipLookup", Variant::Null()), "(Выберите страну)");
}
