// The merge-rows grid dialog over the orders view: keys from the selection and the focused
// record, the refusal when only the focused record is marked, and the two read-only copies that
// show the kept record and the duplicates without moving the view; with a render.
#include <QLabel>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garMergeRowsGridDlg.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"

namespace {
struct TMergeFixture : TGridFixture {
  void Select(std::initializer_list<int> Ids, int FocusId) {
    View()->SetMultiSelect(true);
    View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(FocusId)));
    View()->selectionModel()->clearSelection();
    for (int Id : Ids)
      View()->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(Id)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  std::vector<int> Shown(TgarGridDBTableView* V) {
    std::vector<int> Ids;
    auto* C = V->DataController();
    for (int Row = 0; Row < C->rowCount(); ++Row)
      Ids.push_back(VarToIntDef(C->GetRecordKey(C->RecordIndexOf(C->index(Row, 0))), -1));
    return Ids;
  }
};
}  // namespace

TEST_F(TMergeFixture, ThreeMarkedRecordsMergeIntoTheFocusedOne) {
  OpenGrid();
  Ctl()->SetKeyFieldNames("Id");
  Select({1, 3, 5}, 2);
  TgarMergeRowsGridDialog Dialog;
  Variant Dest;
  std::vector<Variant> Keys;
  ASSERT_TRUE(Dialog.PrepareMerge(View(), Dest, Keys));
  EXPECT_EQ(VarToIntDef(Dest, 0), 2);
  ASSERT_EQ(Keys.size(), 3u);
  EXPECT_EQ(VarToIntDef(Keys[0], 0), 1);
  EXPECT_EQ(VarToIntDef(Keys[2], 0), 5);
  std::string Names;
  Dialog.GetKeyFieldNames(View(), Names);
  EXPECT_EQ(Names, "Id");

  ASSERT_TRUE(Orders()->Locate("Id", Variant(2), 0));
  Dialog.Setup(View(), Dest, Keys);
  Dialog.show();
  QApplication::processEvents();
  TgarGridDBTableView* DestView = qobject_cast<TgarGridDBTableView*>(Dialog.GetSource());
  ASSERT_NE(DestView, nullptr);
  EXPECT_EQ(Shown(DestView), std::vector<int>{2});
  EXPECT_EQ(Shown(Dialog.MergeView()), (std::vector<int>{1, 3, 5}));
  // Read-only copies: no cell is editable, nothing is inserted or deleted.
  auto* M = Dialog.MergeView()->DataController();
  EXPECT_FALSE(M->flags(M->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(Dialog.MergeView()->OptionsData.Inserting || Dialog.MergeView()->OptionsData.Deleting);
  // Moving in a copy leaves the view's record where it was.
  Dialog.MergeView()->setCurrentIndex(M->index(2, 1));
  QApplication::processEvents();
  EXPECT_EQ(VarToIntDef(Orders()->FieldByName("Id")->Value(), 0), 2);
  // The kept record stands above the duplicates, each grid under its caption.
  QWidget* DestGrid = Dialog.findChild<QWidget*>("dgDest");
  QWidget* MergeGrid = Dialog.findChild<QWidget*>("dgMerge");
  ASSERT_TRUE(DestGrid && MergeGrid);
  EXPECT_LT(DestGrid->geometry().bottom(), MergeGrid->geometry().top());
  for (const char* Name : {"lText", "lDest", "lMerge"}) {
    auto* L = Dialog.findChild<QLabel*>(Name);
    ASSERT_NE(L, nullptr) << Name;
    EXPECT_FALSE(L->text().isEmpty()) << Name;
  }
  EXPECT_LT(Dialog.findChild<QLabel*>("lDest")->geometry().bottom(), DestGrid->geometry().top());
  EXPECT_LT(Dialog.findChild<QLabel*>("lMerge")->geometry().bottom(), MergeGrid->geometry().top());
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "MergeRowsGridDialog").empty());
}

TEST_F(TMergeFixture, OnlyTheFocusedRecordMarkedIsRefused) {
  OpenGrid();
  Ctl()->SetKeyFieldNames("Id");
  Select({4}, 4);
  TgarMergeRowsGridDialog Dialog;
  std::string Told;
  TModalAnswer Warn([&](TpulForm& F) {
    Told = F.findChild<QLabel*>("Message")->text().toStdString();
    F.findChild<TpulButton*>("OK")->click();
  });
  Variant Dest;
  std::vector<Variant> Keys;
  EXPECT_FALSE(Dialog.PrepareMerge(View(), Dest, Keys));
  EXPECT_TRUE(Keys.empty());
  EXPECT_EQ(Told.rfind("Для выполнения операции слияния записей справочника необходимо отметить", 0), 0u);
}
