// Group footers: a row after each group row with the columns' sums over the group, in sight while
// the group is collapsed, hidden and shown again without losing expansion or focus.
#include "controls/grid/tests/GridFixture.h"
#include "controls/pulFormRender.h"

namespace {

struct TGroupFooters : TGridFixture {
  TgarGridDBTableView* V = nullptr;
  TgarGridDBDataController* C = nullptr;
  TgarDataGridLevel* Level = nullptr;

  void OpenGrouped() {
    Level = OpenGrid();
    V = View();
    C = Ctl();
    C->ColumnByFieldName("Amount")->GroupFooterKind = skSum;
    C->ColumnByFieldName("Client")->GroupFooterKind = skCount;
    C->SetGroupFooters(true);
    C->GroupBy(C->ColumnByFieldName("Country"), 0);
    V->SyncHeader();
  }

  std::string Text(const QModelIndex& Row, const char* Field) const {
    return C->index(Row.row(), C->IndexOfColumn(C->ColumnByFieldName(Field)), Row.parent()).data().toString().toStdString();
  }
};

}  // namespace

TEST_F(TGroupFooters, EachGroupRowIsFollowedByItsFooterWithTheGroupsSums) {
  OpenGrouped();
  ASSERT_EQ(C->rowCount(), 6);
  struct {
    const char* Group;
    const char* Amount;
    const char* Count;
  } const Rows[] = {{"Country: Греция (1)", "99,5", "1"}, {"Country: Египет (2)", "2420", "2"}, {"Country: Турция (2)", "2280,5", "2"}};
  for (int G = 0; G < 3; ++G) {
    const QModelIndex Group = C->index(2 * G, 0), Footer = C->index(2 * G + 1, 0);
    EXPECT_EQ(C->RowKind(Group), rkGroup);
    EXPECT_EQ(Group.data().toString().toStdString(), Rows[G].Group);
    EXPECT_EQ(C->RowKind(Footer), rkGroupFooter);
    EXPECT_EQ(Text(Footer, "Amount"), Rows[G].Amount) << Rows[G].Group;
    EXPECT_EQ(Text(Footer, "Client"), Rows[G].Count) << Rows[G].Group;
    EXPECT_EQ(Text(Footer, "Id"), "");  // no group summary asked
    // A footer row is no record's and takes no selection or edit.
    EXPECT_EQ(C->RecordIndexOf(Footer), -1);
    EXPECT_FALSE(C->flags(Footer) & (Qt::ItemIsSelectable | Qt::ItemIsEditable));
    EXPECT_EQ(C->rowCount(Footer), 0);
    // The group's own rows are its records only.
    EXPECT_EQ(C->rowCount(Group), std::stoi(Rows[G].Count));
  }
  // Records are found below their groups as before.
  const QModelIndex Sidorov = C->IndexOfRecord(RecordOf(3), 1);
  ASSERT_TRUE(Sidorov.isValid());
  EXPECT_EQ(Sidorov.parent().row(), 4);
  EXPECT_EQ(C->RecordIndexOf(Sidorov), RecordOf(3));
  V->setCurrentIndex(Sidorov);
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 3);
  // The footers follow the data: a record changed on the server sums anew.
  Server.Locate("Id", Variant(3), 0);
  Server.Edit();
  Server.FieldByName("Amount")->SetAsFloat(1000);
  Server.Post();
  Server.MergeChangeLog();
  Level->RefreshData();
  EXPECT_TRUE(SpinUntil([&] { return Text(C->index(5, 0), "Amount") == "2500,5"; })) << Text(C->index(5, 0), "Amount");
}

TEST_F(TGroupFooters, AFooterStaysInSightWhileItsGroupIsCollapsed) {
  OpenGrouped();
  Window->show();
  V->collapseAll();
  QApplication::processEvents();
  for (int R = 0; R < 6; ++R) EXPECT_TRUE(V->visualRect(C->index(R, 0)).isValid()) << R;
  // Nested groups: each level's groups have footers of their own.
  C->GroupBy(C->ColumnByFieldName("Client"), 1);
  const QModelIndex Egypt = C->index(2, 0);
  ASSERT_EQ(C->rowCount(Egypt), 4);
  EXPECT_EQ(C->RowKind(C->index(1, 0, Egypt)), rkGroupFooter);
  EXPECT_EQ(Text(C->index(1, 0, Egypt), "Amount"), "2100");
  EXPECT_EQ(Text(C->index(3, 0, Egypt), "Amount"), "320");
  EXPECT_EQ(Text(C->index(3, 0), "Amount"), "2420");
}

TEST_F(TGroupFooters, TheOwnersTextGetsTheGroupsRecordsAndHidingKeepsTheView) {
  OpenGrouped();
  std::vector<std::vector<int>> Asked;
  C->ColumnByFieldName("Amount")->OnGetGroupFooterText = [&](const TgarGridColumn*, const std::vector<int>& Records) {
    Asked.push_back(Records);
    return std::string("≈ ") + std::to_string(Records.size());
  };
  EXPECT_EQ(Text(C->index(3, 0), "Amount"), "≈ 2");
  ASSERT_EQ(Asked.size(), 1u);
  std::vector<int> Egypt{RecordOf(2), RecordOf(5)};
  std::sort(Egypt.begin(), Egypt.end());
  EXPECT_EQ(Asked[0], Egypt);

  V->collapse(C->index(0, 0));
  V->setCurrentIndex(C->IndexOfRecord(RecordOf(5), 1));
  V->SetGroupFootersHidden(true);
  for (int R : {1, 3, 5}) EXPECT_TRUE(V->isRowHidden(R, {})) << R;
  EXPECT_FALSE(V->isRowHidden(2, {}));
  // Hidden they stay over a rebuild of the rows; the expansion and the focus are kept.
  C->SortBy(C->ColumnByFieldName("Amount"), soDescending);
  for (int R : {1, 3, 5}) EXPECT_TRUE(V->isRowHidden(R, {})) << R;
  EXPECT_FALSE(V->isExpanded(C->index(0, 0)));
  EXPECT_TRUE(V->isExpanded(C->index(2, 0)));
  EXPECT_EQ(V->FocusedRecordIndex(), RecordOf(5));
  V->SetGroupFootersHidden(false);
  for (int R : {1, 3, 5}) EXPECT_FALSE(V->isRowHidden(R, {})) << R;
  // Without group footers the rows are as ever.
  C->SetGroupFooters(false);
  EXPECT_EQ(C->rowCount(), 3);
  EXPECT_EQ(C->RowKind(C->index(1, 0)), rkGroup);
}

TEST_F(TGroupFooters, Render) {
  OpenGrouped();
  C->ColumnByFieldName("Client")->Caption = "Клиент";
  C->ColumnByFieldName("Amount")->Caption = "Сумма";
  C->ColumnByFieldName("Country")->Caption = "Страна";
  C->ColumnByFieldName("Client")->Width = 200;
  C->ColumnByFieldName("Amount")->FooterKind = skSum;
  V->SyncHeader();
  V->collapse(C->index(2, 0));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridGroupFooters").empty());
}
