// The select dialogs with a group tree against the stand-in on loopback: the hotel dialog narrowed
// by the hotel groups and the employee dialog by the organisation tree, with and without the
// groups below the focused one; the tree opens beside the grid and widens the dialog; renders.
#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "controls/select/garLookupTree.h"
#include <QLineEdit>
#include "tourism/common/vkcCommonDm.h"

namespace {

class TTreeGridSelectDialogs : public TTourismSessionSuite {};

// The keys of the records the grid shows.
std::set<int> Shown(TgarSelectTreeGridDialog& D) {
  std::set<int> Ids;
  TgarGridDBDataController* C = D.Grid->Levels()[0]->View()->DataController();
  TDataSet* Data = C->DataSet();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (D.IsRecordVisible(C, R)) Ids.insert(VarToIntDef(C->GetFieldValue(R, Data->FindField("Id")), 0));
  return Ids;
}

std::set<int> Captions(const QTreeWidgetItem* Node, std::set<std::string>& Into) {
  for (int I = 0; I < Node->childCount(); ++I) {
    Into.insert(Node->child(I)->text(0).toStdString());
    Captions(Node->child(I), Into);
  }
  return {};
}

// The records of a common lookup that pass a test.
template <class F>
std::set<int> Where(const char* Lookup, F&& Pass) {
  TpulClientDataSet L;
  L.CloneCursor(vkcCommonData()->FindLookup(Lookup), true);
  std::set<int> Ids;
  for (L.First(); !L.Eof(); L.Next())
    if (Pass(L)) Ids.insert(L.FieldByName("Id")->AsInteger());
  return Ids;
}

struct TGroupCase {
  const char* What;
  Variant Group;  // Null: the top node "Все"
  bool IncludeChildren;
  std::set<int> Expected;
};

void CheckGroups(TgarSelectTreeGridDialog& D, const std::vector<TGroupCase>& Cases) {
  for (const TGroupCase& C : Cases) {
    D.cbIncludeChildren->setChecked(C.IncludeChildren);
    if (VarIsEmptyValue(C.Group))
      D.FilterTree->setCurrentItem(D.FilterTree->topLevelItem(0));
    else
      D.FocusGroup(C.Group);
    EXPECT_EQ(D.IsGroupFilterOff(), VarIsEmptyValue(C.Group)) << C.What;
    EXPECT_EQ(Shown(D), C.Expected) << C.What;
  }
}

}  // namespace

TEST_F(TTreeGridSelectDialogs, HotelsAreNarrowedByTheFocusedGroupAndTheGroupsBelowIt) {
  TvkcHotelSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  EXPECT_EQ(D.windowTitle().toStdString(), "Выбор объекта размещения");
  // The tree starts closed; opening it widens the dialog by its width around the same centre.
  EXPECT_FALSE(D.GroupTreeOpen());
  const QRect Closed = D.geometry();
  D.spTreeGrid->click();
  ASSERT_TRUE(D.GroupTreeOpen());
  EXPECT_EQ(D.geometry().width(), Closed.width() + D.pTree->width());
  EXPECT_LE(std::abs(D.geometry().center().x() - Closed.center().x()), 1);

  // The groups in use under "Все": the archive (no longer in use) is not offered.
  QTreeWidgetItem* Top = D.FilterTree->topLevelItem(0);
  ASSERT_NE(Top, nullptr);
  EXPECT_EQ(Top->text(0).toStdString(), "Все");
  std::set<std::string> Names;
  Captions(Top, Names);
  EXPECT_EQ(Names, (std::set<std::string>{"Черноморское побережье", "Отели Сочи", "Горнолыжные отели", "Служебная группа"}));
  ASSERT_NE(D.FindGroupNode(Variant(2)), nullptr);
  EXPECT_EQ(D.FindGroupNode(Variant(2))->parent(), D.FindGroupNode(Variant(1)));

  const std::set<int> Active = Where("cdsHotelLookup", [](TDataSet& L) { return !L.FieldByName("Inactive")->AsBoolean(); });
  ASSERT_GT(Active.size(), 10u);
  CheckGroups(D, {{"everything", Variant::Null(), true, Active},
                  {"the coast and Sochi below it", Variant(1), true, {1, 203, 206}},
                  {"the coast alone", Variant(1), false, {206}},
                  {"Sochi", Variant(2), true, {1, 203}},
                  {"the mountains", Variant(3), false, {2}},
                  {"the internal group", Variant(4), true, {209}}});
  D.cbIncludeChildren->setChecked(true);
  D.FocusGroup(Variant(1));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "HotelSelectDialog").empty());

  // Picked in the narrowed list.
  TgarGridDBDataController* C = D.Grid->Levels()[0]->View()->DataController();
  ASSERT_TRUE(D.FocusRecordOf(C, C->FindRecordIndexByKey(Variant(203))));
  EXPECT_EQ(VarToIntDef(D.GetFocusedKey(), 0), 203);

  // Closed again: the dialog is as narrow as before.
  D.spTreeGrid->click();
  EXPECT_FALSE(D.GroupTreeOpen());
  EXPECT_EQ(D.geometry().width(), Closed.width());
}

TEST_F(TTreeGridSelectDialogs, EmployeesAreNarrowedByTheirOrganisationAndTheFiredStayListed) {
  TvkcEmployeeSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), true, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  EXPECT_EQ(D.windowTitle().toStdString(), "Выбор сотрудников");
  EXPECT_EQ(D.FilterTree->headerItem()->text(0).toStdString(), "Организации");
  EXPECT_EQ(D.cbIncludeChildren->text().toStdString(), "Включая дочерние организации");
  D.SetGroupTreeOpen(true);
  // Кузнецов (4) is fired and listed all the same; the closed sales desk (6) and its airport desk
  // are not in the tree, so Орлов (6) shows only under "Все".
  EXPECT_EQ(D.FindGroupNode(Variant(6)), nullptr);
  CheckGroups(D, {{"everything", Variant::Null(), true, {1, 2, 3, 4, 5, 6}},
                  {"the operator and its offices", Variant(1), true, {1, 2, 3, 4}},
                  {"the operator itself", Variant(1), false, {}},
                  {"the Sochi branch", Variant(3), true, {2, 4}},
                  {"another operator", Variant(5), true, {5}}});
  D.FocusGroup(Variant(1));
  D.cbIncludeChildren->setChecked(true);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "EmployeeSelectDialog").empty());

  // The caller's keys leave a fired employee out.
  TvkcEmployeeSelectDialog Only;
  Only.DoCreate();
  Only.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
                  VarArrayOf({Variant("FilterArray"), VarArrayOf({Variant(1), Variant(2)}), Variant::Null()}));
  EXPECT_EQ(Shown(Only), (std::set<int>{1, 2}));
}

// The partner dialog's group tree narrows what its filter bar lets through: the buyers of Sochi in
// the travel agencies' groups, with the southern agencies below them or without.
TEST_F(TTreeGridSelectDialogs, PartnersAreNarrowedByTheirGroupsAfterTheFilterBar) {
  TvkcPartnerSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
               VarArrayOf({Variant("PartnerDialogKind"), Variant(1), Variant::Null()}));
  D.show();
  D.SetGroupTreeOpen(true);
  D.eGeo->SetEditValueAsTyped(Geo(8, 4), true);
  D.bRefresh->click();
  const std::set<int> SochiBuyers = Where("cdsPartnerLookup", [](TDataSet& L) {
    return L.FieldByName("TownId")->AsInteger() == 8 && L.FieldByName("IsServiceConsumer")->AsBoolean();
  });
  ASSERT_TRUE(SochiBuyers.count(3) && SochiBuyers.count(8) && SochiBuyers.count(12));
  // The archive of agencies is no longer in use: neither it nor the group below it is offered.
  EXPECT_EQ(D.FindGroupNode(Variant(5)), nullptr);
  EXPECT_EQ(D.FindGroupNode(Variant(6)), nullptr);
  CheckGroups(D, {{"every buyer of Sochi", Variant::Null(), true, SochiBuyers},
                  {"the agencies and the southern ones", Variant(1), true, {3, 8, 12}},
                  {"the agencies themselves", Variant(1), false, {3}},
                  {"the suppliers", Variant(3), true, {}}});
  D.FocusGroup(Variant(1));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "PartnerSelectDialogGroups").empty());
}
