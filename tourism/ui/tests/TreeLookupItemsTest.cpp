// The tree items of the tourism repository against the stand-in: a town stored by its id and picked
// in the geography tree (other levels refused), organisations of the active list with the name of a
// closed one still shown, the customer organisation's rules of the main organisation (grey, hidden
// without the right to the full list, asked before it is taken), and the check trees' packed id
// lists with the employees who left in grey, each beside his organisation.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTest>

#include <set>

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/select/garTreeDBDataController.h"
#include "runtime/pulVariants.h"
#include "testkit/vkcQuestionAnswers.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcTreeLookupItems.h"
#include "tourism/ui/tests/ReferenceViewForm.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// Types text into an editor key by key, as a user does (any alphabet).
inline void TypeInto(QWidget* Edit, const char* Utf8) {
  for (const QChar Letter : QString::fromUtf8(Utf8)) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Letter));
    QApplication::sendEvent(Edit, &Press);
  }
}

// The keys of the records the open drop-down shows.
std::set<int64_t> ShownKeys(TgarCustomTreeLookupEdit* E) {
  TgarLookupTreeList* T = E->TreeList();
  TgarTreeDBDataController* C = T->DataController();
  std::set<int64_t> Keys;
  std::function<void(int)> Walk = [&](int Parent) {
    const QModelIndex PI = Parent < 0 ? QModelIndex() : C->IndexOfRecord(Parent);
    const std::vector<int>& Children = C->ChildRecords(Parent);
    for (size_t Row = 0; Row < Children.size(); ++Row) {
      if (T->isRowHidden(int(Row), PI)) continue;
      Keys.insert(VarToInt64Def(C->GetRecordKey(Children[Row]), -1));
      Walk(Children[Row]);
    }
  };
  Walk(-1);
  return Keys;
}

int RecordOfKey(TgarCustomTreeLookupEdit* E, const Variant& Key) {
  return E->TreeList()->DataController()->FindRecordIndexByKey(Key);
}

template <class E>
E* MakeEditor(TvkcCommonRepository& R, const char* Item, QWidget* Parent) {
  auto* Editor = dynamic_cast<E*>(R.Item(Item)->Properties()->CreateEditor(Parent));
  if (Editor) {
    Editor->SetRepositoryItem(R.Item(Item));
    Editor->setGeometry(8, 8, 300, 24);
    Editor->show();
  }
  return Editor;
}

// The user's right to the full organisation list for a test's while.
struct TFullOrgList {
  std::function<bool()> Saved = CanAccessFullOrgListHook();
  explicit TFullOrgList(bool Allowed) { CanAccessFullOrgListHook() = [Allowed] { return Allowed; }; }
  ~TFullOrgList() { CanAccessFullOrgListHook() = Saved; }
};

}  // namespace

TEST_F(TTourismUI, ATownIsStoredByItsIdAndPickedOnlyAmongTheTownsOfTheTree) {
  TvkcCommonRepository R(*vkcCommonData());
  ASSERT_NE(R.Trees(), nullptr);
  EXPECT_EQ(R.Trees()->objectName().toStdString(), "trCommon");
  auto* P = dynamic_cast<TgarTreeLookupEditProperties*>(R.Item("erTownTreeLookup")->Properties());
  ASSERT_NE(P, nullptr);
  // The stored value is the town's id; the tree's key is 4 * 10^10 + 8.
  EXPECT_EQ(P->GetDisplayText(Variant(8)), "Сочи");
  EXPECT_EQ(VarToInt64Def(P->TreeKeyOf(Variant(8)), 0), 40000000008LL);
  EXPECT_EQ(P->GetDisplayText(Variant::Null()), "");
  TpulForm Form;
  Form.resize(320, 60);
  auto* E = MakeEditor<TgarCustomTreeLookupEdit>(R, "erTownTreeLookup", &Form);
  ASSERT_NE(E, nullptr);
  Form.show();
  E->SetEditValue(Variant(8));
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  // The open tree marks the stored town.
  EXPECT_EQ(VarToInt64Def(E->RecordKey(E->TreeList()->FocusedRecordIndex()), 0), 40000000008LL);
  // A country and a region are refused; a town is taken by its id.
  E->NodeClicked(RecordOfKey(E, Variant(int64_t(10000000001LL))));
  E->NodeClicked(RecordOfKey(E, Variant(int64_t(20000000001LL))));
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 8);
  E->NodeClicked(RecordOfKey(E, Variant(int64_t(40000000012LL))));
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 12);
  EXPECT_EQ(E->EditingText(), "Кемер");
  // Escape after moving on keeps the town.
  E->DropDown();
  QTest::keyClick(E->TreeList(), Qt::Key_Up);
  QTest::keyClick(E->TreeList(), Qt::Key_Escape);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 12);
}

TEST_F(TTourismUI, TheOrganisationTreeOffersTheActiveOnesAndStillNamesAClosedOne) {
  TvkcCommonRepository R(*vkcCommonData());
  auto* P = dynamic_cast<TgarTreeLookupEditProperties*>(R.Item("erOrgTreeLookup")->Properties());
  ASSERT_NE(P, nullptr);
  // Org 6 (a closed sales desk) keeps its name where a record names it.
  EXPECT_EQ(P->GetDisplayText(Variant(6)), "Сочи-ОП");
  TpulForm Form;
  Form.resize(320, 60);
  auto* E = MakeEditor<TgarCustomTreeLookupEdit>(R, "erOrgTreeLookup", &Form);
  ASSERT_NE(E, nullptr);
  Form.show();
  E->DropDown();
  const std::set<int64_t> Shown = ShownKeys(E);
  EXPECT_TRUE(Shown.count(1) && Shown.count(3) && Shown.count(5)) << Shown.size();
  EXPECT_FALSE(Shown.count(6));
  E->CloseUp(false);
  // The allow-org trees drop down their own clones of the active organisations.
  for (const char* Item : {"erAllowServiceOrgTreeLookup", "erAllowSupplierContractsOrgTreeLookup",
                           "erAllowCustomerContractsOrgTreeLookup"}) {
    auto* A = dynamic_cast<TgarTreeLookupEditProperties*>(R.Item(Item)->Properties());
    ASSERT_NE(A, nullptr) << Item;
    ASSERT_NE(A->DropDownListSource(), nullptr) << Item;
    EXPECT_EQ(A->GetDisplayText(Variant(3)), "Вояж-Сочи") << Item;
  }
}

TEST_F(TTourismUI, ACustomerOrganisationOfAnotherMainOrganisationIsGreyHiddenWithoutTheRightAndAskedFor) {
  TvkcCommonRepository R(*vkcCommonData());
  ASSERT_EQ(VarToIntDef(VkcEnvironment()->GetRootOrgId(), 0), 1);
  TQueuedAnswers Answers;
  TpulForm Form;
  Form.resize(320, 260);
  {
    TFullOrgList Full(true);
    auto* E = MakeEditor<TvkcTreeLookupEdit>(R, "erCustomerOrgTreeLookup", &Form);
    ASSERT_NE(E, nullptr);
    Form.show();
    E->SetEditValue(Variant(3));
    E->DropDown();
    const std::set<int64_t> Shown = ShownKeys(E);
    EXPECT_TRUE(Shown.count(5)) << "the full list shows Baltika";
    // Baltika is another main organisation's: grey, unless it is the focused node.
    TgarGridDBDataController* C = E->TreeList()->DataController()->Records();
    const int Baltika = RecordOfKey(E, Variant(5)), Sochi = RecordOfKey(E, Variant(3));
    ASSERT_GE(Baltika, 0);
    ASSERT_TRUE(C->Column(0)->OnGetContentStyle);
    EXPECT_EQ(C->Column(0)->OnGetContentStyle(C, Baltika, C->Column(0)), &GarForeignStyle());
    EXPECT_EQ(C->Column(0)->OnGetContentStyle(C, RecordOfKey(E, Variant(2)), C->Column(0)), nullptr);
    EXPECT_EQ(Sochi, E->TreeList()->FocusedRecordIndex());
    EXPECT_FALSE(RenderWidgetToPng(E->TreeList(), "TourismCustomerOrgTree").empty());
    // Choosing it asks; Cancel puts the Sochi branch back, OK takes Baltika.
    Answers.Replies = {false};
    E->NodeClicked(Baltika);
    ASSERT_EQ(Answers.Questions.size(), 1u);
    EXPECT_EQ(Answers.Questions[0], vkcOtherRootOrgQuestion);
    EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 3);
    EXPECT_EQ(E->EditingText(), "Вояж-Сочи");
    E->DropDown();
    E->NodeClicked(Baltika);
    EXPECT_EQ(Answers.Questions.size(), 2u);
    EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 5);
    // An organisation of the user's own main organisation is taken without a question.
    E->DropDown();
    E->NodeClicked(RecordOfKey(E, Variant(2)));
    EXPECT_EQ(Answers.Questions.size(), 2u);
    EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 2);
  }
  {
    TFullOrgList Own(false);
    auto* E = MakeEditor<TvkcTreeLookupEdit>(R, "erCustomerOrgTreeLookup", &Form);
    ASSERT_NE(E, nullptr);
    E->DropDown();
    const std::set<int64_t> Shown = ShownKeys(E);
    EXPECT_FALSE(Shown.count(5)) << "without the right only the own main organisation's";
    EXPECT_TRUE(Shown.count(1) && Shown.count(2) && Shown.count(3));
    E->CloseUp(false);
    // Typed, another main organisation's is not found either, and the value stays.
    E->SetEditValue(Variant(3));
    E->InnerEdit()->setFocus();
    E->InnerEdit()->selectAll();
    TypeInto(E->InnerEdit(), "Балтика");
    EXPECT_THROW(E->ValidateEdit(true), std::exception);
    EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 3);
  }
}

TEST_F(TTourismUI, TheCheckTreesKeepPackedIdListsAndGreyTheEmployeesWhoLeft) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  Form.resize(320, 260);
  auto* E = MakeEditor<TgarCheckTreeLookupEdit>(R, "erEmployeeCheckTreeLookup", &Form);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetProperties()->ReqursiveCheckCaption(), "Все отмеченные");
  Form.show();
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  const int Fired = RecordOfKey(E, Variant(4)), Smirnova = RecordOfKey(E, Variant(2));
  ASSERT_GE(Fired, 0);
  TgarGridDBDataController* C = E->TreeList()->DataController()->Records();
  ASSERT_TRUE(C->Column(0)->OnGetContentStyle);
  EXPECT_EQ(C->Column(0)->OnGetContentStyle(C, Fired, C->Column(0)), &GarForeignStyle());
  EXPECT_EQ(C->Column(0)->OnGetContentStyle(C, Smirnova, C->Column(0)), nullptr);
  // Each employee beside his organisation's code, a text left aligned.
  TgarGridColumn* Org = C->ColumnByFieldName("OrgShortName");
  ASSERT_NE(Org, nullptr);
  EXPECT_EQ(Org->Caption, "Организация");
  EXPECT_EQ(C->GetDisplayText(Smirnova, Org), "Вояж-Сочи");
  EXPECT_EQ(C->GetDisplayText(Fired, Org), "Вояж-Сочи");
  EXPECT_EQ(C->GetDisplayText(RecordOfKey(E, Variant(1)), Org), "Вояж-ГО");
  EXPECT_EQ(Org->Alignment & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
  E->NodeClicked(Smirnova);
  E->NodeClicked(Fired);
  // The tree shows the organisation's code and every name whole.
  TgarTreeDBDataController* Tree = E->TreeList()->DataController();
  EXPECT_EQ(Tree->data(Tree->IndexOfRecord(Smirnova, 1), Qt::DisplayRole).toString().toStdString(), "Вояж-Сочи");
  const QFontMetrics Metrics(E->TreeList()->font());
  for (int Record = 0; Record < C->RecordCount(); ++Record)
    for (int L = 0; L < 2; ++L) {
      const QString Text = Tree->data(Tree->IndexOfRecord(Record, L), Qt::DisplayRole).toString();
      EXPECT_GE(E->TreeList()->columnWidth(L), Metrics.horizontalAdvance(Text)) << Text.toStdString();
    }
  EXPECT_FALSE(RenderWidgetToPng(E->TreeList(), "TourismEmployeeCheckTree").empty());
  E->CloseUp(true);
  EXPECT_EQ(UnpackIds(E->EditValue()), (TIntegerArray{2, 4}));
  EXPECT_EQ(E->GetProperties()->GetDisplayText(E->EditValue()), "Смирнова О., Кузнецов П.");
  // A packed value ticks its ids; a value shorter than an id ticks nothing.
  E->SetEditValue(PackedIdsToText(TIntegerArray{1, 6}));
  const TpulVariantList& Checked = E->GetCheckedValues();
  ASSERT_EQ(Checked.Count(), 2);
  EXPECT_EQ(VarToIntDef(Checked[0], 0), 1);
  EXPECT_EQ(VarToIntDef(Checked[1], 0), 6);
  E->SetEditValue(Variant(std::string("\x01\x02", 2)));
  EXPECT_EQ(E->GetCheckedValues().Count(), 0);
  // The group check trees tick subgroups on request and drop down the active groups only.
  auto* G = MakeEditor<TgarCheckTreeLookupEdit>(R, "erGroupHotelCheckTreeLookup", &Form);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->GetProperties()->ReqursiveCheckCaption(), "Включая подгруппы");
  G->DropDown();
  const std::set<int64_t> Groups = ShownKeys(G);
  EXPECT_TRUE(Groups.count(1) && Groups.count(2) && Groups.count(4));
  EXPECT_FALSE(Groups.count(5)) << "the hotel archive is not in use";
  G->CloseUp(false);
}

TEST_F(TTourismUI, TheHotelViewFiltersByTheTickedGroupsWithTheirSubgroups) {
  TOpenedView Screen("TvkcHotelViewFrame", 1240, 420);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Groups = dynamic_cast<TgarCheckTreeLookupEdit*>(View->FilterEdit("GroupId"));
  ASSERT_NE(Groups, nullptr);
  ASSERT_NE(dynamic_cast<TgarCheckTreeLookupEdit*>(View->FilterEdit("HotelStatusId")), nullptr);
  TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
  const int All = C->FilteredRecordCount();
  EXPECT_EQ(Groups->InnerEdit()->placeholderText().toStdString(), "(Все)");
  View->show();
  QApplication::processEvents();
  // "Черноморье" with its subgroups: the Sochi hotel (group "Сочи") stays, the mountain one goes.
  Groups->DropDown();
  ASSERT_TRUE(Groups->DroppedDown());
  ASSERT_NE(Groups->RecursiveCheckBox(), nullptr);
  Groups->RecursiveCheckBox()->click();
  Groups->NodeClicked(Groups->TreeList()->DataController()->FindRecordIndexByKey(Variant(1)));
  EXPECT_FALSE(RenderWidgetToPng(Groups->TreeList(), "TourismHotelGroupFilterTree").empty());
  Groups->CloseUp(true);
  EXPECT_EQ(UnpackIds(Groups->EditValue()), (TIntegerArray{1, 2}));
  EXPECT_EQ(Groups->EditingText(), "Черноморье, Сочи");
  ASSERT_TRUE(C->RecordFilter);
  auto Shown = [&](int Hotel) {
    TField* Id = C->DataSet()->FindField("Id");
    for (int R = 0; R < C->RecordCount(); ++R)
      if (VarToIntDef(C->GetFieldValue(R, Id), 0) == Hotel) return C->RecordFilter(C, R);
    return false;
  };
  EXPECT_TRUE(Shown(1));
  EXPECT_FALSE(Shown(2));
  EXPECT_LT(C->FilteredRecordCount(), All);
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismHotelGroupFilter").empty());
  // Nothing ticked: every hotel again.
  Groups->SetEditValueAsTyped(Variant::Null(), false);
  EXPECT_EQ(C->FilteredRecordCount(), All);
}

TEST_F(TTourismUI, TheOrganisationListNamesTheParentThroughTheOrganisationTreeAndGreysAClosedOne) {
  TOpenedView Screen("TvkcOrgViewFrame", 1000, 320);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  TgarGridDBTableView* V = View->Grid->Levels()[0]->View();
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Parent = C->ColumnByFieldName("ParentId");
  ASSERT_NE(Parent, nullptr);
  ASSERT_NE(dynamic_cast<TgarTreeLookupEditProperties*>(Parent->Properties), nullptr);
  const int Desk = C->FindRecordIndexByKey(Variant(7)), Sochi = C->FindRecordIndexByKey(Variant(3));
  ASSERT_GE(Desk, 0);
  ASSERT_GE(Sochi, 0);
  EXPECT_EQ(C->GetDisplayText(Desk, Parent), "Сочи-ОП");
  EXPECT_EQ(C->GetDisplayText(Sochi, Parent), "Вояж");
  // The desk's parent is closed: its name is grey; the branch's parent is not.
  ASSERT_TRUE(Parent->OnGetContentStyle);
  EXPECT_EQ(Parent->OnGetContentStyle(C, Desk, Parent), &VkcStyles().srInactive);
  EXPECT_EQ(Parent->OnGetContentStyle(C, Sochi, Parent), nullptr);
  View->show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismOrganisations").empty());
}

TEST_F(TTourismUI, APortTownDropDownReadiesTheRegionsAndAreasItFiltersByAndOffersTheTownsWithAPort) {
  TvkcCommonRepository R(*vkcCommonData());
  auto* P = dynamic_cast<TgarTreeLookupEditProperties*>(R.Item("erPortTownTreeLookup")->Properties());
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->DropDownSizeable());
  TgarClientDataSource* PortTowns = vkcCommonData()->FindLookup("cdsGeographyPortTownActiveLookup");
  if (!PortTowns->Active()) PortTowns->Open();
  // The lists the port towns are filtered by were let go meanwhile.
  for (const char* Name : {"cdsRegionLookup", "cdsAreaLookup"}) vkcCommonData()->FindLookup(Name)->Close();
  TpulForm Form;
  Form.resize(320, 60);
  auto* E = MakeEditor<TgarCustomTreeLookupEdit>(R, "erPortTownTreeLookup", &Form);
  ASSERT_NE(E, nullptr);
  Form.show();
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  for (const char* Name : {"cdsRegionLookup", "cdsAreaLookup"}) EXPECT_TRUE(vkcCommonData()->FindLookup(Name)->Active()) << Name;
  std::set<int64_t> Towns;
  for (const int64_t Key : ShownKeys(E))
    if (Key / 10000000000LL == 4) Towns.insert(Key % 10000000000LL);
  // Адлер, Сочи, Калининград, Москва, Анталья: the towns with a port.
  EXPECT_EQ(Towns, (std::set<int64_t>{7, 8, 9, 11, 13}));
  E->CloseUp(false);
}
