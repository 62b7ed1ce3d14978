// The select dialogs with a group tree against the stand-in on loopback: the hotel dialog narrowed
// by the hotel groups and the employee dialog by the organisation tree, with and without the
// groups below the focused one; the tree opens beside the grid and widens the dialog; the hotel
// dialog with a geography and the partner dialog opened for a lookup editor; renders.
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <set>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/select/garDBSelectDlg.h"
#include "framework/garDataFrame.h"
#include "tourism/cards/vkcCardEditors.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "controls/select/garLookupTree.h"
#include <QLineEdit>
#include "tourism/common/vkcCommonDm.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/cards/vkcSelectTreeDlg.h"
#include "controls/pulImageList.h"
#include "controls/select/garTreeDBDataController.h"
#include "controls/select/garDataTree.h"

namespace {

class TTreeGridSelectDialogs : public TTourismSessionSuite {};

// The keys of the records the grid shows.
std::set<int> ShownInTree(TgarSelectTreeGridDialog& D) {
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
    EXPECT_EQ(ShownInTree(D), C.Expected) << C.What;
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
  // Where a hotel lies: its country, region, area and town («Морская звезда», Sochi).
  {
    const int Row = C->FindRecordIndexByKey(Variant(1));
    std::vector<std::string> Place;
    for (const char* Column : {"clCountry", "clRegion", "clArea", "clTown"})
      Place.push_back(C->GetDisplayText(Row, C->ColumnByName(Column)));
    EXPECT_EQ(Place, (std::vector<std::string>{"Россия", "Краснодарский край", "Большой Сочи", "Сочи"}));
  }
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
  // The employees stand under the rows of their organisations, open.
  {
    TgarGridDBTableView* V = D.Grid->Levels()[0]->View();
    TgarGridDBDataController* C = V->DataController();
    ASSERT_GT(C->rowCount(), 0);
    const QModelIndex First = C->index(0, 0);
    EXPECT_LT(C->RecordIndexOf(First), 0) << "a group row comes first";
    EXPECT_TRUE(V->isExpanded(First));
    ASSERT_GT(C->rowCount(First), 0);
    EXPECT_GE(C->RecordIndexOf(C->index(0, 0, First)), 0);
  }

  // The caller's keys leave a fired employee out.
  TvkcEmployeeSelectDialog Only;
  Only.DoCreate();
  Only.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
                  VarArrayOf({Variant("FilterArray"), VarArrayOf({Variant(1), Variant(2)}), Variant::Null()}));
  EXPECT_EQ(ShownInTree(Only), (std::set<int>{1, 2}));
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

namespace {

// A container of lookup editors that tells the dialogs opened for them where to look.
class TGeoHost : public QWidget, public IvkcPartnerSelectGeography, public IvkcPartnerSelectTin {
public:
  Variant Geography = Variant::Null(), Tin = Variant::Null();
  void GetPartnerSelectGeography(TgarCustomLookupComboBox*, Variant& Value) override { Value = Geography; }
  void GetPartnerSelectTin(TgarCustomLookupComboBox*, Variant& Value) override { Value = Tin; }
};

TgarLookupComboBox* LookupEditIn(QWidget* Host, const char* Lookup) {
  auto* Box = new TgarLookupComboBox(Host);
  TgarLookupComboBoxProperties* P = Box->GetProperties();
  P->SetListSource(OpenVkcLookup(Lookup)->DataSource());
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("ShortName");
  return Box;
}

}  // namespace

// The hotel dialog with a geography: no hotel until one is chosen, then the hotels of its towns;
// opened for an editor whose container names the geography, it starts there and keeps it.
TEST_F(TTreeGridSelectDialogs, HotelsWithAGeographyAreThoseInItAndTheEditorsContainerChoosesIt) {
  const std::set<int> Sochi = Where("cdsHotelLookup", [](TDataSet& L) {
    return L.FieldByName("TownId")->AsInteger() == 8 && !L.FieldByName("Inactive")->AsBoolean();
  });
  ASSERT_FALSE(Sochi.empty());
  {
    TvkcHotelGeoSelectDialog D;
    D.DoCreate();
    D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
    D.show();
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор объекта размещения");
    EXPECT_TRUE(ShownInTree(D).empty()) << "no geography, no hotel";
    EXPECT_FALSE(D.eGeo->Properties()->ReadOnly());
    D.eGeo->SetEditValueAsTyped(Geo(8, 4), true);
    EXPECT_EQ(ShownInTree(D), Sochi);
    D.eGeo->SetEditValueAsTyped(Variant::Null(), true);
    EXPECT_TRUE(ShownInTree(D).empty());
  }
  TGeoHost Host;
  Host.Geography = Geo(8, 4);
  TgarLookupComboBox* Box = LookupEditIn(&Host, "cdsHotelLookup");
  TDialogScript Script;
  std::set<int> Offered;
  bool ReadOnly = false;
  auto Drive = [&](TpulForm& Form) {
    auto* D = dynamic_cast<TvkcHotelGeoSelectDialog*>(&Form);
    ASSERT_NE(D, nullptr);
    Offered = ShownInTree(*D);
    ReadOnly = D->eGeo->Properties()->ReadOnly();
    TgarGridDBDataController* C = D->Grid->Levels()[0]->View()->DataController();
    ASSERT_TRUE(D->FocusRecordOf(C, C->FindRecordIndexByKey(Variant(*Sochi.rbegin()))));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "HotelGeoSelectDialog").empty());
  };
  Script.Answers = {{"vkcHotelGeoSelectDialog", {}, {}, "bOK", Drive}};
  ASSERT_TRUE(ExecuteHotelGeoSelectDialog(Box));
  EXPECT_EQ(Offered, Sochi);
  EXPECT_TRUE(ReadOnly) << "the container's geography is kept";
  EXPECT_EQ(VarToIntDef(Box->EditValue(), 0), *Sochi.rbegin());
}

namespace {

// A stay whose nested "Hotels" rows are the hotels chosen for it, on an in-memory provider: the
// store a multi-select hotel dialog writes its marks into.
struct TStayStore {
  TpulClientDataSet Server, ServerHotels;
  std::shared_ptr<TpulLocalAppServer> Provider = std::make_shared<TpulLocalAppServer>();
  TgarApplicationDocument Doc, HotelDoc;
  std::unique_ptr<TgarClientDataFrame> Stay;
  TgarChildClientDataFrame* Hotels = nullptr;

  explicit TStayStore(const std::vector<int>& Stored) {
    Server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    TFieldDef& H = Server.FieldDefs().Add("Hotels", ftDataSet);
    H.ChildDefs().Add("HotelId", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Server.CreateDataSet();
    ServerHotels.SetDataSetDataSet(&Server);
    ServerHotels.SetDataSetFieldName("Hotels");
    ServerHotels.SetAutoAssignKeyValue(false);
    ServerHotels.Open();
    Server.Append();
    Server.FieldByName("Id")->SetAsInteger(1);
    for (int Id : Stored) {
      ServerHotels.Append();
      ServerHotels.FieldByName("HotelId")->SetAsInteger(Id);
      ServerHotels.Post();
    }
    Server.Post();
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Stay_Edit", &Server);
    for (TgarApplicationDocument* D : {&Doc, &HotelDoc}) D->SetDisplayMode(dmInplace);
    Stay = std::make_unique<TgarClientDataFrame>();
    Stay->SetApplicationDocument(&Doc);
    Stay->FrameDataSet()->SetAppServer(Provider);
    Stay->FrameDataSet()->SetProviderName("AS_Stay_Edit");
    Stay->FrameDataSet()->SetAutoAssignKeyValue(false);
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetDataSetFieldName("Hotels");
    Hotels = static_cast<TgarChildClientDataFrame*>(Stay->AddDetailFrame(std::move(Child)));
    Hotels->FrameDataSet()->SetAutoAssignKeyValue(false);
    Hotels->SetApplicationDocument(&HotelDoc);
  }
  std::set<int> Chosen() {
    std::set<int> Ids;
    TDataSet* D = Hotels->GetDataSet();
    for (D->First(); !D->Eof(); D->Next()) Ids.insert(D->FieldByName("HotelId")->AsInteger());
    return Ids;
  }
};

}  // namespace

// Picking several hotels: without a geography the dialog lists only the hotels already chosen;
// with one it lists the hotels there, and those chosen elsewhere stay chosen after OK.
TEST_F(TTreeGridSelectDialogs, SeveralHotelsAreChosenByGeographyAndThoseChosenBeforeStay) {
  const std::set<int> Sochi = Where("cdsHotelLookup", [](TDataSet& L) {
    return L.FieldByName("TownId")->AsInteger() == 8 && !L.FieldByName("Inactive")->AsBoolean();
  });
  const std::set<int> Elsewhere = Where("cdsHotelLookup", [](TDataSet& L) {
    return !L.FieldByName("TownId")->IsNull() && L.FieldByName("TownId")->AsInteger() != 8 &&
           !L.FieldByName("Inactive")->AsBoolean();
  });
  ASSERT_GE(Sochi.size(), 2u);
  ASSERT_FALSE(Elsewhere.empty());
  const int Before = *Elsewhere.begin(), InSochi = *Sochi.begin(), Added = *Sochi.rbegin();
  TStayStore Store({Before, InSochi});
  ASSERT_TRUE(Store.Stay->Open());
  ASSERT_TRUE(Store.Hotels->Open());

  TDialogScript Script;
  std::set<int> WithoutGeography, InGeography;
  auto Drive = [&](TpulForm& Form) {
    auto* D = dynamic_cast<TvkcHotelGeoSelectDialog*>(&Form);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->windowTitle().toStdString(), "Выбор объектов размещения");
    WithoutGeography = ShownInTree(*D);
    D->eGeo->SetEditValueAsTyped(Geo(8, 4), true);
    InGeography = ShownInTree(*D);
    TgarGridDBDataController* C = D->Grid->Levels()[0]->View()->DataController();
    const int Record = C->FindRecordIndexByKey(Variant(Added));
    ASSERT_GE(Record, 0);
    D->SetMarked(C, Record, true);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "HotelGeoSelectDialogSeveral").empty());
  };
  Script.Answers = {{"vkcHotelGeoSelectDialog", {}, {}, "bOK", Drive}};
  ASSERT_TRUE(ExecuteDBSelectDialog(DBSelectDialogClass<TvkcHotelGeoSelectDialog>(), Store.Hotels, "HotelId", "",
                                    nullptr, nullptr, nullptr));
  EXPECT_EQ(WithoutGeography, (std::set<int>{Before, InSochi}));
  EXPECT_EQ(InGeography, Sochi);
  EXPECT_EQ(Store.Chosen(), (std::set<int>{Before, InSochi, Added}));
}

// The group trees show each group's icon (a group without one: the folder); the organisations of
// the employee dialog show none.
TEST_F(TTreeGridSelectDialogs, TheGroupTreesShowTheGroupsIcons) {
  TpulImageList* Small = VkcCommonImages().ilSmallIcons;
  auto Picture = [&](const Variant& IconId) { return Small->GetPixmap(IconId.IsNull() ? 0 : GetIconImageIndex(IconId)).toImage(); };
  auto NodeImage = [](QTreeWidgetItem* Node) { return Node ? Node->icon(0).pixmap(16, 16).toImage() : QImage(); };
  const struct {
    int Group;
    Variant IconId;
  } Hotels[] = {{1, Variant(1)}, {2, Variant(1)}, {3, Variant(2)}, {4, Variant::Null()}};
  TvkcHotelSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  for (const auto& H : Hotels) {
    QTreeWidgetItem* Node = D.FindGroupNode(Variant(H.Group));
    ASSERT_NE(Node, nullptr) << H.Group;
    ASSERT_FALSE(Node->icon(0).isNull()) << H.Group;
    EXPECT_EQ(NodeImage(Node), Picture(H.IconId)) << H.Group;
  }
  TvkcEmployeeSelectDialog E;
  E.DoCreate();
  E.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  ASSERT_GT(E.FilterTree->topLevelItem(0)->childCount(), 0);
  EXPECT_TRUE(E.FilterTree->topLevelItem(0)->child(0)->icon(0).isNull());
  // The partner groups' own tree: agencies' groups under the sea icon, the suppliers' under the flag.
  TvkcPartnerGroupSelectDialog G;
  G.DoCreate();
  G.Initialize(Variant(), true, nullptr, nullptr, nullptr, {}, -1, Variant());
  TgarTreeDBDataController* T = G.SelectTree->DataController();
  for (const auto& [Group, IconId] : {std::pair{1, Variant(1)}, {3, Variant(3)}}) {
    const QVariant V = T->data(T->IndexOfRecord(T->Records()->FindRecordIndexByKey(Variant(Group))), Qt::DecorationRole);
    ASSERT_TRUE(V.canConvert<QPixmap>()) << Group;
    EXPECT_EQ(V.value<QPixmap>().toImage(), Picture(IconId)) << Group;
  }
  D.show();
  D.SetGroupTreeOpen(true);
  D.FilterTree->expandAll();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "HotelSelectDialogGroupIcons").empty());
}

// The partner dialog opened for a supplier editor whose container gives a geography and a TIN:
// both stand read-only in its filter bar, and the list holds the partners they let through.
TEST_F(TTreeGridSelectDialogs, APartnerIsPickedForAnEditorWhereItsContainerLooks) {
  TGeoHost Host;
  Host.Geography = Geo(8, 4);
  Host.Tin = Variant("2311583800");
  TgarLookupComboBox* Box = LookupEditIn(&Host, "cdsPartnerLookup");
  TDialogScript Script;
  std::set<int> Offered;
  bool Initialized = false;
  auto Drive = [&](TpulForm& Form) {
    auto* D = dynamic_cast<TvkcPartnerSelectDialog*>(&Form);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->windowTitle().toStdString(), "Выбор поставщика");
    EXPECT_TRUE(D->eGeo->Properties()->ReadOnly());
    EXPECT_TRUE(D->eTIN->isReadOnly());
    EXPECT_EQ(D->eTIN->text().toStdString(), "2311583800");
    Offered = ShownInTree(*D);
    TgarGridDBDataController* C = D->Grid->Levels()[0]->View()->DataController();
    ASSERT_TRUE(D->FocusRecordOf(C, C->FindRecordIndexByKey(Variant(200))));
  };
  Script.Answers = {{"vkcPartnerSelectDialog", {}, {}, "bOK", Drive}};
  ASSERT_TRUE(ExecutePartnerSelectDialog(DBSelectDialogClass<TvkcPartnerSelectDialog>(), 0, Box,
                                         [&](TgarSelectDialog* D) { Initialized = D->HasParam("PartnerDialogKind"); }));
  EXPECT_TRUE(Initialized);
  EXPECT_EQ(Offered, (std::set<int>{200}));
  EXPECT_EQ(VarToIntDef(Box->EditValue(), 0), 200);
}

// The group tree's edge follows a drag of the handle (a drag is no click); with the tree active,
// its menu's actions expand, collapse and read its groups again, and with the grid active they
// leave the tree alone.
TEST_F(TTreeGridSelectDialogs, TheGroupTreesEdgeIsDraggedAndItsMenuActsOnItsGroups) {
  TvkcHotelSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  D.SetGroupTreeOpen(true);
  QApplication::processEvents();
  const int Before = D.pTree->width();
  const int DialogWidth = D.width();
  auto Drag = [&](int Dx) {
    const QPoint From(4, 40);
    auto Send = [&](QEvent::Type Type, int X, Qt::MouseButtons Buttons) {
      const QPoint At = From + QPoint(X, 0);
      QMouseEvent E(Type, At, D.spTreeGrid->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
      QApplication::sendEvent(D.spTreeGrid, &E);
    };
    Send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    Send(QEvent::MouseMove, Dx / 2, Qt::LeftButton);
    Send(QEvent::MouseMove, Dx, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Dx, Qt::NoButton);
    QApplication::processEvents();
  };
  Drag(60);
  EXPECT_EQ(D.pTree->width(), Before + 60);
  EXPECT_TRUE(D.GroupTreeOpen()) << "a drag is no click";
  EXPECT_EQ(D.width(), DialogWidth);
  Drag(-1000);
  EXPECT_EQ(D.pTree->width(), 120) << "the tree keeps room for its names";
  Drag(Before - 120);
  EXPECT_EQ(D.pTree->width(), Before);

  QMenu* ShownInTree = nullptr;
  D.OnFilterTreeMenu = [&](QMenu* Menu, const QPoint&) { ShownInTree = Menu; };
  D.ShowFilterTreeMenu(QPoint(-1, -1));
  ASSERT_NE(ShownInTree, nullptr);
  std::vector<QAction*> Expected{D.aExpandAll, D.aCollapseAll, D.aRefresh};
  const QList<QAction*> Items = ShownInTree->actions();
  EXPECT_EQ(std::vector<QAction*>(Items.begin(), Items.end()), Expected);
  EXPECT_TRUE(D.GroupTreeActive());
  for (QAction* A : Expected) EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
  QTreeWidgetItem* Coast = D.FindGroupNode(Variant(1));
  ASSERT_NE(Coast, nullptr);
  D.aCollapseAll->Execute();
  EXPECT_FALSE(Coast->isExpanded());
  D.aExpandAll->Execute();
  EXPECT_TRUE(Coast->isExpanded());
  // Read again, the tree keeps its focused group.
  D.FocusGroup(Variant(2));
  D.aRefresh->Execute();
  ASSERT_NE(D.FindGroupNode(Variant(2)), nullptr);
  EXPECT_EQ(D.FilterTree->currentItem(), D.FindGroupNode(Variant(2)));
  // The grid active: the tree stays as it is.
  D.Grid->Levels()[0]->View()->setFocus();
  EXPECT_FALSE(D.GroupTreeActive());
  D.aCollapseAll->Execute();
  EXPECT_TRUE(D.FindGroupNode(Variant(1))->isExpanded());
}
