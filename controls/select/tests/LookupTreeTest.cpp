// Tree lookups over a geography list: refused keys passed by keyboard navigation, search and
// filtering, the empty key, separate trees per editor, filtering that keeps the path of a match;
// the check tree's ticks, their byte value and its reading back, recursion and the DB form.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "controls/tests/TestHelpers.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

namespace {

struct TGeo {
  TpulClientDataSet Data;
  TDataSource Source;
  TGeo() {
    Data.FieldDefs().Add("Id", ftInteger);
    Data.FieldDefs().Add("ParentId", ftInteger);
    Data.FieldDefs().Add("Name", ftString, 40);
    Data.CreateDataSet();
    const struct {
      int Id, Parent;
      const char* Name;
    } Rows[] = {{1, 0, "Россия"},  {2, 1, "Московская область"}, {3, 2, "Москва"},  {4, 2, "Подольск"},
                {5, 1, "Краснодарский край"}, {6, 5, "Сочи"},   {7, 0, "Турция"},   {8, 7, "Анталья"},
                {9, 7, "Кемер"},   {10, 7, "Аланья"}};
    for (const auto& R : Rows) {
      Data.Append();
      Data.FieldByName("Id")->SetAsInteger(R.Id);
      if (R.Parent) Data.FieldByName("ParentId")->SetAsInteger(R.Parent);
      Data.FieldByName("Name")->SetAsString(R.Name);
      Data.Post();
    }
    Data.MergeChangeLog();
    Source.SetDataSet(&Data);
  }
  ~TGeo() { Source.SetDataSet(nullptr); }
};

struct LookupTree : ::testing::Test {
  TGeo Geo;
  TgarTreeRepository Repository;
  TgarTreeRepositoryItem* Item = new TgarTreeRepositoryItem(&Repository);
  QWidget Window;
  std::set<int> Refused;

  void SetUp() override {
    Item->SetDataSource(&Geo.Source);
    Item->SetListFieldNames("Name");
    Window.resize(320, 80);
  }
  template <class E>
  E* Editor(const char* Name, int Y = 8) {
    auto* Ed = new E(&Window);
    Ed->setObjectName(Name);
    Ed->setGeometry(8, Y, 260, 24);
    Ed->GetProperties()->SetTreeRepositoryItem(Item);
    Ed->GetProperties()->OnCanSelectKey = [this](QObject*, const Variant& Key, bool& Accept) {
      Accept = !Refused.count(VarToIntDef(Key, 0));
    };
    return Ed;
  }
  static int Focused(TgarCustomTreeLookupEdit* E) {
    const int R = E->TreeList()->FocusedRecordIndex();
    return R < 0 || !E->TreeList()->selectionModel()->hasSelection() ? 0 : VarToIntDef(E->RecordKey(R), 0);
  }
  static void Key(TgarCustomTreeLookupEdit* E, int K) { QTest::keyClick(E->TreeList(), Qt::Key(K)); }
};

}  // namespace

TEST_F(LookupTree, RefusedKeysArePassedByTheKeys) {
  auto* E = Editor<TgarTreeLookupEdit>("tlGeo");
  E->GetProperties()->SetAutoFullExpand(true);
  Refused = {1, 2, 4};
  Window.show();
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(Focused(E), 0);  // a Null value marks no node
  // Home on a refused first record searches backward: without cycling nothing is chosen.
  Key(E, Qt::Key_Home);
  EXPECT_EQ(Focused(E), 0);
  Key(E, Qt::Key_Down);
  EXPECT_EQ(Focused(E), 3);  // Россия, Московская область refused
  Key(E, Qt::Key_Down);
  EXPECT_EQ(Focused(E), 5);  // Подольск refused
  Key(E, Qt::Key_Up);
  EXPECT_EQ(Focused(E), 3);
  Key(E, Qt::Key_PageDown);
  EXPECT_EQ(Focused(E), 10);
  // A page up lands on a refused record and searches backward: nothing there, the focus stays.
  Key(E, Qt::Key_PageUp);
  EXPECT_EQ(Focused(E), 10);
  // With cycling, Down from the last record goes round, Up from the first choosable one too.
  E->GetProperties()->SetCycling(true);
  Key(E, Qt::Key_Down);
  EXPECT_EQ(Focused(E), 3);
  Key(E, Qt::Key_Up);
  EXPECT_EQ(Focused(E), 10);
  Key(E, Qt::Key_Return);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 10);
  EXPECT_EQ(E->EditingText(), "Аланья");
  // A click on a refused node chooses nothing.
  E->DropDown();
  E->NodeClicked(E->TreeList()->DataController()->FindRecordIndexByKey(Variant(1)));
  EXPECT_TRUE(E->DroppedDown());
  E->CloseUp(false);
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 10);
}

TEST_F(LookupTree, EveryKeyRefusedChoosesNothingAndTheEmptyKeyNever) {
  auto* E = Editor<TgarTreeLookupEdit>("tlGeo");
  Refused = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Window.show();
  E->DropDown();
  for (int K : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp}) {
    Key(E, K);
    EXPECT_EQ(Focused(E), 0) << K;
  }
  E->CloseUp(true);
  EXPECT_TRUE(E->EditValue().IsNull());
  EXPECT_FALSE(E->CanSelectKey(Variant::Null()));
  EXPECT_FALSE(E->CanSelectKey(VarArrayOf({Variant::Null(), Variant::Null()})));
  // Typed text finds no refused record either.
  EXPECT_EQ(E->FindByText("Ку"), -1);
}

TEST_F(LookupTree, SearchSkipsRefusedRecordsAndCompletesTheText) {
  auto* E = Editor<TgarTreeLookupEdit>("tlGeo");
  Refused = {8};
  E->GetProperties()->SetImmediateDropDown(false);
  Window.show();
  E->setFocus();
  const int R = E->FindByText("ал");
  ASSERT_GE(R, 0);
  EXPECT_EQ(VarToIntDef(E->RecordKey(R), 0), 10);  // Анталья is refused; Аланья follows
  // Typing completes with the record's own spelling; the value follows the text.
  for (const QString& Letter : {QStringLiteral("к"), QStringLiteral("е"), QStringLiteral("м")}) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Letter);
    QApplication::sendEvent(E->InnerEdit(), &Press);
  }
  EXPECT_EQ(E->InnerEdit()->text().toStdString(), "Кемер");
  EXPECT_EQ(E->InnerEdit()->selectedText().toStdString(), "ер");
}

TEST_F(LookupTree, FilteringKeepsThePathOfAMatch) {
  auto* E = Editor<TgarTreeLookupEdit>("tlGeo");
  Window.show();
  E->DropDown();
  ASSERT_TRUE(E->FilterByText("Соч"));
  TgarLookupTreeList* T = E->TreeList();
  TgarTreeDBDataController* C = T->DataController();
  auto Shown = [&](int Id) {
    const QModelIndex I = C->IndexOfRecord(C->FindRecordIndexByKey(Variant(Id)));
    return !T->isRowHidden(I.row(), I.parent());
  };
  EXPECT_TRUE(Shown(1));  // the country
  EXPECT_TRUE(Shown(5));  // the region
  EXPECT_TRUE(Shown(6));  // the city
  EXPECT_FALSE(Shown(2));
  EXPECT_FALSE(Shown(7));
  EXPECT_EQ(Focused(E), 6);
  // Nothing matches: a list that takes only its records keeps the former filter.
  E->GetProperties()->SetEditingStyle(esFixedList);
  EXPECT_FALSE(E->FilterByText("Нью"));
  EXPECT_TRUE(Shown(6));
  E->GetProperties()->SetEditingStyle(esEditList);
  EXPECT_FALSE(E->FilterByText("Нью"));
  EXPECT_FALSE(Shown(6));
  EXPECT_TRUE(E->FilterByText(""));
  EXPECT_TRUE(Shown(7));
  EXPECT_FALSE(RenderWidgetToPng(E->PopupWindow(), "LookupTreeDropDown").empty());
  E->CloseUp(true);
}

TEST_F(LookupTree, TwoEditorsKeepTheirOwnTreesAndAGoneKeyReadsDeleted) {
  auto* A = Editor<TgarTreeLookupEdit>("tlA");
  auto* B = Editor<TgarTreeLookupEdit>("tlB", 40);
  Window.show();
  A->SetEditValue(Variant(9));
  EXPECT_EQ(A->EditingText(), "Кемер");
  A->DropDown();
  A->CloseUp(false);
  B->DropDown();
  B->CloseUp(false);
  EXPECT_NE(A->TreeList(), B->TreeList());
  EXPECT_TRUE(A->TreeList()->isExpanded(A->TreeList()->DataController()->IndexOfRecord(6)));  // Турция
  EXPECT_FALSE(B->TreeList()->isExpanded(B->TreeList()->DataController()->IndexOfRecord(6)));
  A->SetEditValue(Variant(42));
  EXPECT_EQ(A->EditingText(), "(Удалено)");
}

// ---- the check tree -----------------------------------------------------------------------------------

TEST_F(LookupTree, TicksMakeTheByteValueAndReadBack) {
  auto* E = Editor<TgarCheckTreeLookupEdit>("ctGeo");
  E->GetProperties()->SetAutoFullExpand(true);
  Refused = {7};
  Window.show();
  EXPECT_TRUE(E->EditValue().IsNull());
  EXPECT_EQ(E->EditingText(), "");
  E->DropDown();
  TgarTreeDBDataController* C = E->TreeList()->DataController();
  auto Click = [&](int Id) { E->NodeClicked(C->FindRecordIndexByKey(Variant(Id))); };
  for (int Id : {9, 3, 9, 8, 3}) Click(Id);  // 9 and 3 twice: off again
  EXPECT_TRUE(E->DroppedDown());  // a click toggles, the drop-down stays
  EXPECT_EQ(E->EditValue().IsNull(), false);
  // The count, then the keys ascending, each as the variant buffer form writes it.
  TgarCheckedKeyValues Expected;
  Expected.Add(Variant(int32_t(8)));
  EXPECT_EQ(VarByteArrayBytes(E->EditValue()), VarByteArrayBytes(CheckedKeyValuesToEditValue(Expected)));
  Click(6);
  Click(2);
  const std::string_view Bytes = VarByteArrayBytes(E->EditValue());
  TpulReadCursor Read(Bytes);
  ASSERT_EQ(ReadInt32FromBuffer(Read), 3);
  for (int Id : {2, 6, 8}) EXPECT_EQ(VarToIntDef(ReadVariantFromBuffer(Read), 0), Id);
  EXPECT_EQ(E->EditingText(), "Московская область, Сочи, Анталья");
  // A refused node shows no check box; the others show their state.
  EXPECT_FALSE(C->index(1, 0).data(Qt::CheckStateRole).isValid());  // Турция
  EXPECT_EQ(C->IndexOfRecord(C->FindRecordIndexByKey(Variant(6))).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(RenderWidgetToPng(E->PopupWindow(), "CheckTreeDropDown").empty());
  E->CloseUp(true);
  // Read back into another editor.
  auto* Other = Editor<TgarCheckTreeLookupEdit>("ctOther", 40);
  Other->SetEditValue(E->EditValue());
  EXPECT_EQ(Other->GetCheckedValues().Count(), 3);
  EXPECT_EQ(Other->EditingText(), "Московская область, Сочи, Анталья");
  Other->SetEditValue(Variant::Null());
  EXPECT_EQ(Other->CheckedKeyValues()->GetCount(), 0);
}

TEST_F(LookupTree, RecursiveTicksReachTheSubtreeButNotRefusedNodes) {
  auto* E = Editor<TgarCheckTreeLookupEdit>("ctGeo");
  Refused = {4};
  Window.show();
  E->DropDown();
  EXPECT_FALSE(E->RecursiveCheckBox()->isVisible());  // no caption, no box
  E->CloseUp(false);
  E->GetProperties()->SetReqursiveCheckCaption("С подчиненными");
  E->DropDown();
  EXPECT_TRUE(E->RecursiveCheckBox()->isVisible());
  TgarTreeDBDataController* C = E->TreeList()->DataController();
  auto Record = [&](int Id) { return C->FindRecordIndexByKey(Variant(Id)); };
  E->NodeClicked(Record(2));
  EXPECT_EQ(E->CheckedKeyValues()->GetCount(), 1);
  // Switching recursion on ticks the descendants of the ticked nodes at once.
  E->RecursiveCheckBox()->click();
  EXPECT_TRUE(E->GetProperties()->ReqursiveCheckValue());
  EXPECT_TRUE(E->CheckedKeyValues()->Contains(Variant(int32_t(3))));
  EXPECT_FALSE(E->CheckedKeyValues()->Contains(Variant(int32_t(4))));
  // Unticking the parent unticks the subtree; the refused node keeps its state.
  E->NodeClicked(Record(1));
  EXPECT_EQ(E->CheckedKeyValues()->GetCount(), 5);  // 1, 2, 3, 5, 6
  E->NodeClicked(Record(1));
  EXPECT_EQ(E->CheckedKeyValues()->GetCount(), 0);
  E->CloseUp(false);
}

TEST_F(LookupTree, TheDBFormWritesItsField) {
  TpulClientDataSet Filter;
  Filter.FieldDefs().Add("Places", ftVarBytes, 200);
  Filter.CreateDataSet();
  Filter.Append();
  Filter.Post();
  TDataSource Source;
  Source.SetDataSet(&Filter);
  auto* E = Editor<TgarDBCheckTreeLookupEdit>("ctPlaces");
  E->DataBinding()->SetDataSource(&Source);
  E->DataBinding()->SetDataField("Places");
  Window.show();
  E->DropDown();
  E->NodeClicked(E->TreeList()->DataController()->FindRecordIndexByKey(Variant(9)));
  E->CloseUp(true);
  ASSERT_EQ(Filter.State(), dsEdit);
  TgarCheckedKeyValues Read;
  EditValueToCheckedKeyValues(Filter.FieldByName("Places")->AsVariant(), Read);
  EXPECT_EQ(Read.GetCount(), 1);
  EXPECT_EQ(VarToIntDef(Read.GetValue(0), 0), 9);
  Filter.Post();
  Source.SetDataSet(nullptr);
}

TEST_F(LookupTree, ExpandCollapseAndRefreshCommandsWorkOnTheOpenTree) {
  auto* E = Editor<TgarTreeLookupEdit>("tlGeo");
  int Refreshes = 0;
  Window.show();
  E->InnerControl()->setFocus();
  QApplication::processEvents();
  TpulCustomAction Expand, Collapse, Refresh;
  Expand.SetEvent(31);
  Collapse.SetEvent(32);
  Refresh.SetEvent(39);
  // Closed: nothing to expand; the list refreshes from its dataset.
  ASSERT_TRUE(E->UpdateAction(&Expand));
  EXPECT_FALSE(Expand.isEnabled());
  ASSERT_TRUE(E->UpdateAction(&Refresh));
  EXPECT_TRUE(Refresh.isEnabled());
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  TgarLookupTreeList* T = E->TreeList();
  struct Case {
    TpulCustomAction* Action;
    bool MoscowShown;
  };
  for (const Case& C : {Case{&Expand, true}, Case{&Collapse, false}, Case{&Expand, true}}) {
    ASSERT_TRUE(E->UpdateAction(C.Action));
    EXPECT_TRUE(C.Action->isEnabled());
    ASSERT_TRUE(E->ExecuteAction(C.Action));
    const QModelIndex Moscow = T->DataController()->IndexOfRecord(T->DataController()->FindRecordIndexByKey(Variant(3)));
    EXPECT_EQ(T->isExpanded(Moscow.parent()), C.MoscowShown);
    EXPECT_EQ(T->isExpanded(Moscow.parent().parent()), C.MoscowShown);
  }
  // A refresh runs the list's refresh handler and keeps the focused node.
  Geo.Data.Append();
  Geo.Data.FieldByName("Id")->SetAsInteger(11);
  Geo.Data.FieldByName("ParentId")->SetAsInteger(7);
  Geo.Data.FieldByName("Name")->SetAsString("Бодрум");
  Geo.Data.Post();
  T->FocusRecord(T->DataController()->FindRecordIndexByKey(Variant(9)));
  ASSERT_EQ(Focused(E), 9);
  E->GetProperties()->OnRefresh = [&](QObject*) { ++Refreshes; };
  ASSERT_TRUE(E->UpdateAction(&Refresh));
  EXPECT_TRUE(Refresh.isEnabled());
  ASSERT_TRUE(E->ExecuteAction(&Refresh));
  EXPECT_EQ(Refreshes, 1);
  EXPECT_GE(T->DataController()->FindRecordIndexByKey(Variant(11)), 0);
  EXPECT_EQ(Focused(E), 9);
  // A flat list has nothing to expand.
  E->CloseUp(false);
  Item->SetParentField("Id");
  E->DropDown();
  ASSERT_TRUE(E->UpdateAction(&Expand));
  EXPECT_FALSE(Expand.isEnabled());
  EXPECT_FALSE(RenderWidgetToPng(T, "LookupTreeExpanded").empty());
  E->CloseUp(false);
}

TEST_F(LookupTree, ADropDownListOffersItsNodesWhileTheWholeListNamesTheValue) {
  // The drop-down offers Турция with Анталья and Кемер; the value is stored as the key plus 100.
  TpulClientDataSet Offered;
  Offered.FieldDefs().Add("Id", ftInteger);
  Offered.FieldDefs().Add("ParentId", ftInteger);
  Offered.FieldDefs().Add("Name", ftString, 40);
  Offered.CreateDataSet();
  for (const auto& [Id, Parent, Name] : {std::tuple{7, 0, "Турция"}, std::tuple{8, 7, "Анталья"}, std::tuple{9, 7, "Кемер"}}) {
    Offered.Append();
    Offered.FieldByName("Id")->SetAsInteger(Id);
    if (Parent) Offered.FieldByName("ParentId")->SetAsInteger(Parent);
    Offered.FieldByName("Name")->SetAsString(Name);
    Offered.Post();
  }
  TDataSource OfferedSource;
  OfferedSource.SetDataSet(&Offered);
  // The tree's own rows style: Кемер grey.
  RegisterLookupItemStyle(Item, [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
    return VarToIntDef(C->GetRecordKey(Record), 0) == 9 ? &GarForeignStyle() : nullptr;
  });
  auto* E = Editor<TgarTreeLookupEdit>("tlOffered");
  TgarTreeLookupEditProperties* P = E->GetProperties();
  P->SetDropDownListSource(&OfferedSource);
  P->OnLookupKeyConvert = [](QObject*, Variant& Key) { Key = Variant(VarToIntDef(Key, 0) - 100); };
  P->OnKeyToEditValue = [](QObject*, Variant& Key) { Key = Variant(VarToIntDef(Key, 0) + 100); };
  P->OnFilterKey = [](QObject*, const Variant& Key, bool& Accept) { Accept = VarToIntDef(Key, 0) != 8; };
  Window.show();
  E->SetEditValue(Variant(103));
  EXPECT_EQ(E->EditingText(), "Москва");  // not offered, still named
  E->DropDown();
  TgarLookupTreeList* T = E->TreeList();
  TgarTreeDBDataController* C = T->DataController();
  EXPECT_EQ(C->RecordCount(), 3);
  EXPECT_EQ(C->FindRecordIndexByKey(Variant(3)), -1);
  const int Antalya = C->FindRecordIndexByKey(Variant(8)), Kemer = C->FindRecordIndexByKey(Variant(9));
  const QModelIndex AI = C->IndexOfRecord(Antalya);
  EXPECT_TRUE(T->isRowHidden(AI.row(), AI.parent()));  // filtered out: hidden and refused
  EXPECT_FALSE(E->CanSelectKey(Variant(8)));
  EXPECT_EQ(C->Records()->Column(0)->OnGetContentStyle(C->Records(), Kemer, C->Records()->Column(0)), &GarForeignStyle());
  E->NodeClicked(Antalya);
  EXPECT_TRUE(E->DroppedDown());
  E->NodeClicked(Kemer);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(VarToIntDef(E->EditValue(), 0), 109);
  EXPECT_EQ(E->EditingText(), "Кемер");
  // Reopened, the stored value marks its node (and the focused node keeps its selection colours).
  E->DropDown();
  EXPECT_EQ(T->FocusedRecordIndex(), Kemer);
  EXPECT_EQ(C->Records()->Column(0)->OnGetContentStyle(C->Records(), Kemer, C->Records()->Column(0)), nullptr);
  E->CloseUp(false);
  delete E;  // before the list it shows
}
