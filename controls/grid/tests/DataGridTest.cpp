// The grid over a document list: rows read in place, editing through the data frame, the
// document keys, multi-row delete, and the state a refresh keeps.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <tuple>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"

// The test sets no names, key field or caption itself; all of them are expected to be in place
// once OpenGrid returns. The two ASSERT checks guard the lines after them, which dereference
// View() and index ChildLevels()[0], so a failure there stops the test instead of crashing it.
TEST_F(TGridFixture, LevelTakesViewKeysAndChildLevelFromTheFrame) {
  TgarDataGridLevel* L = OpenGrid();
  ASSERT_NE(L->View(), nullptr);
  EXPECT_EQ(L->View()->objectName(), "gvOrders");
  EXPECT_EQ(L->objectName(), "glOrders");
  ASSERT_EQ(L->ChildLevels().size(), 1u);
  EXPECT_EQ(L->ChildLevels()[0]->DataFrame(), Detail);
  EXPECT_EQ(Ctl()->KeyFieldNames(), "Id");
  EXPECT_EQ(Ctl()->RecordCount(), 5);
  EXPECT_EQ(Ctl()->rowCount(), 5);
  EXPECT_NE(Ctl()->ColumnByFieldName("Client"), nullptr);
  EXPECT_EQ(Ctl()->ColumnByFieldName("Lines"), nullptr);  // nested tables are detail levels
  EXPECT_EQ(CellText(3, "Client"), "Сидоров");
  EXPECT_EQ(L->Caption(), "Заказы");
}

// Both directions are tried with different records, so one cannot pass on the other's leftover
// state. Record indexes count from 0 and the rows stand in Id order: record 2 is Id 3, and Locate
// on Id 5 must bring the focus to record 4.
TEST_F(TGridFixture, FocusMovesTheDatasetAndTheDatasetMovesTheFocus) {
  OpenGrid();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(2, 1));
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 3);
  ASSERT_TRUE(Orders()->Locate("Id", Variant(5), 0));
  EXPECT_EQ(View()->FocusedRecordIndex(), 4);
}

// setData only starts an edit: the frame goes to dsEdit and the cell shows the new text.
// PostEditing(true) then carries it to the server and returns the frame to dsBrowse, which is why
// the server is read only after the post.
TEST_F(TGridFixture, EditedCellPostsThroughTheFrame) {
  TgarDataGridLevel* L = OpenGrid();
  // RecordOf turns an Id into a record index and the column is looked up by its field, so the cell
  // is found without relying on the order of rows or columns.
  const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(2), Ctl()->IndexOfColumn(Ctl()->ColumnByFieldName("Client")));
  View()->setCurrentIndex(Cell);
  ASSERT_TRUE(Ctl()->setData(Cell, QStringLiteral("Петрова-Водкина")));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsEdit);  // the frame, not only the dataset
  EXPECT_TRUE(L->IsEditing());
  EXPECT_EQ(CellText(2, "Client"), "Петрова-Водкина");
  ASSERT_TRUE(L->PostEditing(true));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(ServerClient(2), "Петрова-Водкина");
  EXPECT_EQ(CellText(2, "Client"), "Петрова-Водкина");
}

// A list whose documents open in their own window: a click on the row that is already selected starts
// no edit in the cell and asks nothing; the documents are changed in their editor.
TEST_F(TGridFixture, AClickOnTheSelectedRowOfAListOfWindowedDocumentsStartsNoCellEdit) {
  // Set before OpenGrid, so the grid opens over documents that are already in the windowed mode.
  Doc.SetDisplayMode(dmShow);
  TgarDataGridLevel* L = OpenGrid();
  // Any modal form that appears is turned into a test failure carrying its title. The object has
  // to outlive both clicks, and Calls() is compared with 0 at the end.
  TModalAnswer None([](TpulForm& F) { ADD_FAILURE() << "asked: " << F.windowTitle().toStdString(); });
  const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(2), Ctl()->IndexOfColumn(Ctl()->ColumnByFieldName("Client")));
  View()->setFocus();
  // visualRect gives viewport coordinates, so the clicks below are sent to viewport() and not to
  // the view, whose own origin may be offset by the header and frame.
  const QPoint At = View()->visualRect(Cell).center();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At);
  // The first click only makes the cell current. The second is the one under test, and it means
  // something only if it lands on a cell that is already current, hence the ASSERT between them.
  ASSERT_EQ(View()->currentIndex(), Cell);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At);
  // Lets whatever the click has queued run first; without this, an editor or a question opened a
  // moment later would escape the checks below.
  QApplication::processEvents();
  EXPECT_EQ(None.Calls(), 0);
  // A missing editor and one that exists but is hidden both count as no edit.
  EXPECT_FALSE(View()->CellEditor() && View()->CellEditor()->isVisible());
  EXPECT_FALSE(L->IsEditing());
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsBrowse);
}

TEST_F(TGridFixture, RefusedSaveKeepsTheEdit) {
  TgarDataGridLevel* L = OpenGrid();
  // The handler refuses by setting Allow to false. It stays in place for both attempts below, the
  // direct post and the one caused by moving to another row.
  Root->OnApply = [](TpulCustomDataFrame*, TDataSet*, bool& Allow) { Allow = false; };
  const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(1), Ctl()->IndexOfColumn(Ctl()->ColumnByFieldName("Client")));
  View()->setCurrentIndex(Cell);
  ASSERT_TRUE(Ctl()->setData(Cell, QStringLiteral("Новиков")));
  // A refusal has to be reported and must lose nothing: the call returns false, level and frame
  // stay in editing, and the server still holds the old name.
  EXPECT_FALSE(L->PostEditing(true));
  EXPECT_TRUE(L->IsEditing());
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(ServerClient(1), "Иванов");
  // Moving to another row posts first; refused, the focus stays on the edited row.
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(4), 1));
  EXPECT_EQ(View()->FocusedRecordIndex(), RecordOf(1));
  EXPECT_EQ(CellText(1, "Client"), "Новиков");
  // With the handler gone the same pending edit goes through. Nothing is typed again, so the name
  // that reaches the server is the one that survived both refusals.
  Root->OnApply = nullptr;
  EXPECT_TRUE(L->PostEditing(true));
  EXPECT_EQ(ServerClient(1), "Новиков");
}

// The whole path of a new row is followed: the key starts the insert, the fields are filled
// through the dataset, and the post takes the row to the server.
TEST_F(TGridFixture, InsertKeyAddsARecordThroughTheFrame) {
  TgarDataGridLevel* L = OpenGrid();
  View()->setFocus();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(0, 1));
  QTest::keyClick(View(), Qt::Key_Insert);
  // Waits for the insert state, so the test does not depend on the new row being there the moment
  // keyClick returns.
  ASSERT_TRUE(SpinUntil([&] { return L->IsInserting(); }));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsNew);
  // The unposted row already counts as a row: 5 + 1 = 6. The focus must stand on it, wherever the
  // controller has placed it.
  EXPECT_EQ(Ctl()->rowCount(), 6);
  EXPECT_EQ(View()->FocusedRecordIndex(), Ctl()->CurrentRecordIndex());
  // The key is filled in by hand before the post; ServerClient(6) and CellText(6, ...) find the
  // record by this value afterwards.
  Orders()->FieldByName("Id")->SetAsInteger(6);
  Orders()->FieldByName("Client")->SetAsString("Григорьев");
  ASSERT_TRUE(L->PostEditing(true));
  EXPECT_EQ(ServerClient(6), "Григорьев");
  EXPECT_EQ(Ctl()->RecordCount(), 6);
  EXPECT_EQ(CellText(6, "Client"), "Григорьев");
}

// A frame without a document kind takes a new row in place, as its own actions allow.
TEST_F(TGridFixture, InsertKeyAddsARecordToAFrameWithoutADocumentKind) {
  // Removed before the grid opens, so the level works without a document from the start. The steps
  // that follow match the test above, and so must the result.
  Root->SetApplicationDocument(nullptr);
  TgarDataGridLevel* L = OpenGrid();
  View()->setFocus();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(0, 1));
  QTest::keyClick(View(), Qt::Key_Insert);
  ASSERT_TRUE(SpinUntil([&] { return L->IsInserting(); }));
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsNew);
  Orders()->FieldByName("Id")->SetAsInteger(6);
  Orders()->FieldByName("Client")->SetAsString("Григорьев");
  ASSERT_TRUE(L->PostEditing(true));
  EXPECT_EQ(ServerClient(6), "Григорьев");
  // Without the frame's leave, nothing is added.
  Root->SetAllowedActions(Root->AllowedActions() & ~ActionBit(TpulDataFrameAction::daNew));
  // Only the daNew bit was cleared, so the refusal comes from that one action. The count stays at
  // 6, the five first records and the one posted above.
  EXPECT_FALSE(L->NewDocument(nullptr));
  EXPECT_FALSE(L->IsInserting());
  EXPECT_EQ(Ctl()->RecordCount(), 6);
}

// Here DeleteDocument acts on a row that was never posted. It returns true, ends the editing and
// leaves both counts at 5, so neither the grid nor the server has lost a stored record.
TEST_F(TGridFixture, DeletingWhileInsertingCancelsTheNewRow) {
  TgarDataGridLevel* L = OpenGrid();
  ASSERT_TRUE(L->NewDocument(nullptr));
  ASSERT_TRUE(L->IsInserting());
  EXPECT_TRUE(L->DeleteDocument());
  EXPECT_FALSE(L->IsEditing());
  EXPECT_EQ(Ctl()->RecordCount(), 5);
  EXPECT_EQ(Server.RecordCount(), 5);
}

TEST_F(TGridFixture, SelectedRowsAreDeletedOneByOneThroughTheFrame) {
  TgarDataGridLevel* L = OpenGrid();
  View()->SetMultiSelect(true);
  // The current row is set before the others are selected, because setting it can replace the
  // selection. The loop then uses the Select flag, which adds rows; record 2 is selected again
  // there and still counts once, giving 3.
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(2)));
  // Ids 2 and 3 are neighbours and 5 stands apart, with 4 to be kept. Once a row is gone those
  // below it move up, so record indexes taken before the first delete no longer fit.
  for (int Id : {2, 3, 5})
    View()->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(Id)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_TRUE(L->CanDeleteSelection());
  EXPECT_EQ(L->GetSelectedRecordCount(), 3);
  // Must exist before DeleteSelection, which asks its question while it runs. One call for three
  // rows shows that the question is asked once for the whole selection.
  TModalAnswer Yes([](TpulForm& F) { F.findChild<TpulButton*>("OK")->click(); });
  L->DeleteSelection();
  EXPECT_EQ(Yes.Calls(), 1);
  // Five records less three leave Ids 1 and 4. The server is checked first and the grid after it,
  // so a row that merely vanished from the screen would be noticed.
  EXPECT_EQ(Server.RecordCount(), 2);
  for (int Id : {2, 3, 5}) EXPECT_FALSE(Server.Locate("Id", Variant(Id), 0)) << Id;
  EXPECT_EQ(Ctl()->RecordCount(), 2);
  // The focus went to the nearest remaining row above the deleted ones.
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 1);
}

// Record 3 is focused and expanded, record 1 is only expanded and record 2 is neither, so the
// checks after the refresh can tell these states apart.
TEST_F(TGridFixture, RefreshKeepsFocusedRecordAndExpandedDetails) {
  TgarDataGridLevel* L = OpenGrid();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(3), 1));
  View()->ExpandMasterRecord(RecordOf(3), true);
  View()->ExpandMasterRecord(RecordOf(1), true);
  QApplication::processEvents();
  TgarGridDBTableView* Lines = View()->DetailViewOfRecord(RecordOf(3));
  ASSERT_NE(Lines, nullptr);
  // The two masters have different numbers of lines, 3 and 2, so a detail view showing the wrong
  // master's lines would be caught by the count.
  EXPECT_EQ(Lines->DataController()->RecordCount(), 3);
  EXPECT_EQ(View()->DetailViewOfRecord(RecordOf(1))->DataController()->RecordCount(), 2);
  // Changed on the server meanwhile.
  Server.Locate("Id", Variant(3), 0);
  // The edit goes straight to the server's dataset and past the frame, so the grid can learn of it
  // only by reading the data again.
  Server.Edit();
  Server.FieldByName("Client")->SetAsString("Сидоренко");
  Server.Post();
  Server.MergeChangeLog();
  L->RefreshData();
  // Waits for the new name to appear, which proves the reload has reached the grid. Checked
  // earlier, the focus and the expanded rows could still be those from before the refresh.
  ASSERT_TRUE(SpinUntil([&] { return CellText(3, "Client") == "Сидоренко"; }));
  EXPECT_EQ(View()->FocusedRecordIndex(), RecordOf(3));
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 3);
  EXPECT_TRUE(View()->IsMasterRecordExpanded(RecordOf(3)));
  EXPECT_TRUE(View()->IsMasterRecordExpanded(RecordOf(1)));
  EXPECT_FALSE(View()->IsMasterRecordExpanded(RecordOf(2)));
  // The detail view is asked for again and the pointer in Lines is not reused, since a refresh may
  // replace the view behind it.
  ASSERT_NE(View()->DetailViewOfRecord(RecordOf(3)), nullptr);
  EXPECT_EQ(View()->DetailViewOfRecord(RecordOf(3))->DataController()->RecordCount(), 3);
}

// Two masters are open at once over one detail dataset. Each copy must keep its own rows while the
// other is shown, so both are read after both have been expanded.
TEST_F(TGridFixture, DetailCopiesShowTheirOwnMastersLines) {
  OpenGrid();
  View()->ExpandMasterRecord(RecordOf(1), true);
  View()->ExpandMasterRecord(RecordOf(5), true);
  TgarGridDBTableView* A = View()->DetailViewOfRecord(RecordOf(1));
  TgarGridDBTableView* B = View()->DetailViewOfRecord(RecordOf(5));
  ASSERT_TRUE(A && B);
  // Reads through the copy's own controller with a row number that counts within that copy: row 1
  // of the first gives "услуга 1.2", row 0 of the second "услуга 5.1".
  auto Service = [](TgarGridDBTableView* V, int R) {
    return V->DataController()->GetDisplayText(R, V->DataController()->ColumnByFieldName("Service"));
  };
  EXPECT_EQ(Service(A, 1), "услуга 1.2");
  EXPECT_EQ(Service(B, 0), "услуга 5.1");
  // A copy reports the child level it was made from and has no level of its own.
  EXPECT_EQ(A->Level(), Grid->Levels()[0]->ChildLevels()[0]);
  // Focusing a detail row puts the master on its record.
  B->setCurrentIndex(B->DataController()->IndexOfRecord(1, 0));
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 5);
  // Record index 1 in the copy is line number 2, so the detail dataset has moved along with the
  // master.
  EXPECT_EQ(Detail->FrameDataSet()->FieldByName("No")->AsInteger(), 2);
}

// A level of widgets: an opened record shows the owner's widget for it (no view, no tabs), its row as
// tall as the widget asks, taller when the widget grows; closing the record frees the widget.
TEST(DataGridDetails, AWidgetLevelShowsTheOwnersWidgetSizedToItsContent) {
  // The datasets and sources are declared before the window. Locals are destroyed in reverse
  // order, so the window and its grid go first, while the data they refer to still exists.
  TpulClientDataSet Lines;
  Lines.FieldDefs().Add("Id", ftInteger);
  Lines.CreateDataSet();
  for (int Id : {1, 2}) {
    Lines.Append();
    Lines.FieldByName("Id")->SetAsInteger(Id);
    Lines.Post();
  }
  TDataSource LineSource;
  LineSource.SetDataSet(&Lines);
  QWidget Window;
  Window.resize(500, 600);
  auto* Grid = new TgarDataGrid(&Window);
  Grid->resize(500, 600);
  TgarDataGridLevel* Top = Grid->AddLevel();
  auto* gvLines = new TgarGridDBTableView(Grid);
  Top->SetView(gvLines);
  gvLines->AddColumn("Id");
  TgarDataGridLevel* Boards = Top->AddChildLevel();
  Boards->SetCaption("Подробно");
  // A widget that asks for a height of its own (its record's id times 60).
  class TTall : public QLabel {
  public:
    using QLabel::QLabel;
    // Left public and changeable so that the test can make the widget ask for more room after it
    // has been laid out.
    int Height = 60;
    QSize sizeHint() const override { return {200, Height}; }
  };
  // Collects the Id on each call of the factory below. Compared with {1, 2} at the end, it shows
  // one call per opened record, in the order of opening.
  std::vector<int> Made;
  // The factory gets a record index and not a key, so it reads the Id through the master's
  // controller. The widget is created under Parent, which makes Qt its owner. Id 1 asks for a
  // height of 60, Id 2 for 120.
  SetDetailLevelWidget(Boards, [&](QWidget* Parent, TgarGridDBTableView* Master, int Record) -> QWidget* {
    const int Id = VarToIntOrZero(Master->DataController()->GetFieldValue(Record, Master->DataController()->DataSet()->FieldByName("Id")));
    Made.push_back(Id);
    auto* W = new TTall(QString("Доска %1").arg(Id), Parent);
    W->Height = 60 * Id;
    return W;
  });
  gvLines->DataController()->SetDataSource(&LineSource);
  Window.show();
  // Row rectangles are measured below, so the window has to be shown and laid out before that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  TgarGridDBDataController* C = gvLines->DataController();
  for (int Record : {0, 1}) {
    SCOPED_TRACE(Record);
    gvLines->ExpandMasterRecord(Record, true);
    QCoreApplication::processEvents();
    // TTall has no Q_OBJECT, so qobject_cast cannot serve here. The static_cast holds because the
    // factory of this level creates nothing else, and a null result stays null for the ASSERT.
    auto* W = static_cast<TTall*>(DetailWidgetOfRecord(gvLines, Record, Boards));
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->text().toStdString(), "Доска " + std::to_string(Record + 1));
    EXPECT_EQ(W->parentWidget()->findChild<QTabWidget*>(), nullptr) << "the one level, no tabs";
    EXPECT_EQ(gvLines->DetailViewOfRecord(Record), nullptr) << "no view of its own";
    // In the model the detail is child row 0 under its master's index, so its rectangle gives the
    // height of the detail row. For the second record it must be at least 120, and 220 after the
    // widget grows.
    const QModelIndex Detail = C->index(0, 0, C->IndexOfRecord(Record));
    EXPECT_GE(gvLines->visualRect(Detail).height(), W->Height);
    // The widget grows: so does its row.
    W->Height += 100;
    // Height is a plain field and changing it notifies nobody; the view has to be told to ask for
    // sizeHint again.
    UpdateDetailSize(gvLines, Record);
    QCoreApplication::processEvents();
    EXPECT_GE(gvLines->visualRect(Detail).height(), W->Height);
  }
  // Growing the widgets has not called the factory again: each record had its widget made exactly
  // once.
  EXPECT_EQ(Made, (std::vector<int>{1, 2}));
  // A QPointer turns null when its object is destroyed, so it can still be asked about after the
  // widget is gone; a raw pointer would dangle.
  QPointer<QWidget> First = DetailWidgetOfRecord(gvLines, 0, Boards);
  gvLines->ExpandMasterRecord(0, false);
  // Objects released with deleteLater go only when their DeferredDelete event is delivered.
  // Sending those events here makes the deletion happen before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(First.isNull()) << "closing the record frees its widget";
  EXPECT_EQ(DetailWidgetOfRecord(gvLines, 0, Boards), nullptr);
  C->SetDataSource(nullptr);
}

// A line's two child levels show as tabs; the tab the user picked stays picked when the line's
// rows are made anew (a line added), under the same line.
TEST(DataGridDetails, ThePickedTabOfALinesDetailsStaysPickedWhenItsRowsAreMadeAgain) {
  // Rows gets fields but no records. The tabs come from the child levels, so they must appear even
  // when there is nothing to list in them.
  TpulClientDataSet Lines, Rows;
  Lines.FieldDefs().Add("Id", ftInteger);
  Lines.CreateDataSet();
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("LineId", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 20);
  Rows.CreateDataSet();
  for (int Id : {1, 2}) {
    Lines.Append();
    Lines.FieldByName("Id")->SetAsInteger(Id);
    Lines.Post();
  }
  TDataSource LineSource, RowSource;
  LineSource.SetDataSet(&Lines);
  RowSource.SetDataSet(&Rows);
  QWidget Window;
  Window.resize(500, 400);
  auto* Grid = new TgarDataGrid(&Window);
  Grid->resize(500, 400);
  TgarDataGridLevel* Top = Grid->AddLevel();
  auto* gvLines = new TgarGridDBTableView(Grid);
  Top->SetView(gvLines);
  gvLines->AddColumn("Id");
  // The key is what identifies a line once its rows have been made anew; the lookup by key after
  // the append relies on it too.
  gvLines->DataController()->SetKeyFieldNames("Id");
  std::vector<TgarDataGridLevel*> Children;
  for (const char* Caption : {"Строки счета", "Платежи"}) {
    TgarDataGridLevel* L = Top->AddChildLevel();
    L->SetCaption(Caption);
    auto* V = new TgarGridDBTableView(Grid);
    V->AddColumn("Name");
    L->SetView(V);
    V->DataController()->SetDataSource(&RowSource);
    Children.push_back(L);
  }
  gvLines->DataController()->SetDataSource(&LineSource);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  // Starts at the second level's detail view and climbs through its parents to the nearest tab
  // widget. The result is null both when the record has no such view and when the view stands
  // without tabs.
  auto TabsOf = [&](int Record) -> QTabWidget* {
    TgarGridDBTableView* V = gvLines->DetailViewOfRecord(Record, Children[1]);
    for (QWidget* W = V ? V->parentWidget() : nullptr; W; W = W->parentWidget())
      if (auto* T = qobject_cast<QTabWidget*>(W)) return T;
    return nullptr;
  };
  gvLines->ExpandMasterRecord(0, true);
  QCoreApplication::processEvents();
  QPointer<QTabWidget> Before = TabsOf(0);
  ASSERT_TRUE(Before);
  ASSERT_EQ(Before->count(), 2);
  EXPECT_EQ(Before->currentIndex(), 0);
  // A real click on the second tab, so the pick arrives the way a user makes it and not through a
  // call to setCurrentIndex.
  QTest::mouseClick(Before->tabBar(), Qt::LeftButton, {}, Before->tabBar()->tabRect(1).center());
  ASSERT_EQ(Before->currentIndex(), 1);
  Lines.Append();
  Lines.FieldByName("Id")->SetAsInteger(3);
  Lines.Post();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The line is found again by its key, so the test does not assume that it kept its record index
  // after the append.
  const int Record = gvLines->DataController()->FindRecordIndexByKey(Variant(1));
  ASSERT_GE(Record, 0);
  QTabWidget* After = TabsOf(Record);
  ASSERT_NE(After, nullptr);
  // Either outcome proves a rebuild: the old widget is destroyed, or it still waits beside the new
  // one. Checking for null first also covers a new widget that happens to get the old one's
  // address.
  EXPECT_TRUE(Before.isNull() || Before != After) << "the line's details were made anew";
  EXPECT_EQ(After->tabText(After->currentIndex()).toStdString(), "Платежи");
  // The sources are detached, children first, before the locals go out of scope.
  for (TgarDataGridLevel* L : Children) L->View()->DataController()->SetDataSource(nullptr);
  gvLines->DataController()->SetDataSource(nullptr);
}

// Lines and their rows in two flat datasets: a line of one kind shows its rows in one child level's
// view alone, a line of the other kind in the other's (no tabs); a line's tick whose value is Null
// shows partly ticked where its column asks for that.
TEST(DataGridDetails, ALineShowsTheChildLevelItsOwnerChoosesAndANullTickIsPartlyTicked) {
  TpulClientDataSet Lines, Rows;
  Lines.FieldDefs().Add("Id", ftInteger);
  Lines.FieldDefs().Add("PerTourist", ftBoolean);
  Lines.FieldDefs().Add("Ordered", ftBoolean);
  Lines.CreateDataSet();
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("LineId", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 20);
  Rows.CreateDataSet();
  for (auto [Id, PerTourist, Ordered] : {std::tuple{1, true, Variant::Null()}, {2, false, Variant(true)}}) {
    Lines.Append();
    Lines.FieldByName("Id")->SetAsInteger(Id);
    Lines.FieldByName("PerTourist")->SetValue(Variant(PerTourist));
    Lines.FieldByName("Ordered")->SetValue(Ordered);
    Lines.Post();
  }
  for (auto [Id, Line, Name] : {std::tuple{11, 1, "Иванов"}, {12, 1, "Петров"}, {21, 2, "Номер 1"}}) {
    Rows.Append();
    Rows.FieldByName("Id")->SetAsInteger(Id);
    Rows.FieldByName("LineId")->SetAsInteger(Line);
    Rows.FieldByName("Name")->SetAsString(Name);
    Rows.Post();
  }
  TDataSource LineSource, RowSource;
  LineSource.SetDataSet(&Lines);
  RowSource.SetDataSet(&Rows);
  QWidget Window;
  Window.resize(500, 400);
  auto* Grid = new TgarDataGrid(&Window);
  Grid->resize(500, 400);
  TgarDataGridLevel* Top = Grid->AddLevel();
  auto* gvLines = new TgarGridDBTableView(Grid);
  Top->SetView(gvLines);
  TgarDataGridLevel* Tourists = Top->AddChildLevel();
  TgarDataGridLevel* Rooms = Top->AddChildLevel();
  for (TgarDataGridLevel* L : {Tourists, Rooms}) {
    auto* V = new TgarGridDBTableView(Grid);
    V->setObjectName(L == Tourists ? "gvTourists" : "gvRooms");
    V->AddColumn("Name");
    // The rows of the line the copy is for.
    V->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
      TDataSet* D = C->DataSet();
      const TgarGridDBDataController* M = C->MasterController();
      // A controller without a master belongs to the level's own view and not to a record's copy,
      // so there is no line to compare with and its rows all pass.
      if (!M) return true;
      return VarSameValues(C->GetFieldValue(R, D->FieldByName("LineId")),
                           M->GetFieldValue(C->MasterRecordIndex(), M->DataSet()->FieldByName("Id")));
    };
    L->SetView(V);
    V->DataController()->SetDataSource(&RowSource);
  }
  TgarGridColumn* Tick = gvLines->AddColumn("Ordered");
  Tick->EditKind = ekCheck;
  gvLines->AddColumn("Id");
  // Decided per record from the line's own field. A Null or missing value falls back to false and
  // therefore to Rooms.
  SetDetailLevelChoice(Top, [&](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(C->GetFieldValue(R, C->DataSet()->FieldByName("PerTourist")), false) ? Tourists : Rooms;
  });
  gvLines->DataController()->SetDataSource(&LineSource);
  Window.show();
  TgarGridDBDataController* C = gvLines->DataController();
  const QModelIndex First = C->IndexOfRecord(0, C->IndexOfColumn(Tick));
  EXPECT_EQ(C->data(First, Qt::CheckStateRole).toInt(), int(Qt::Unchecked)) << "the column asks for nothing yet";
  SetCheckColumnGrayed(Tick, true);
  EXPECT_EQ(C->data(First, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
  // Graying affects only the Null value: a true tick in the same column stays fully checked.
  EXPECT_EQ(C->data(C->IndexOfRecord(1, C->IndexOfColumn(Tick)), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  SetCheckColumnGrayed(Tick, false);
  for (auto [Record, Level, Names] : {std::tuple{0, Tourists, std::vector<std::string>{"Иванов", "Петров"}},
                                      {1, Rooms, std::vector<std::string>{"Номер 1"}}}) {
    SCOPED_TRACE(Record);
    gvLines->ExpandMasterRecord(Record, true);
    TgarGridDBTableView* Detail = gvLines->DetailViewOfRecord(Record);
    ASSERT_NE(Detail, nullptr);
    // The names are compared and not the pointers, because the detail is a copy made for the
    // record. The distinct names given to the two views above make this possible.
    EXPECT_EQ(Detail->objectName(), Level->View()->objectName());
    EXPECT_EQ(Detail->parentWidget()->findChild<QTabWidget*>(), nullptr) << "the one view, no tabs";
    std::vector<std::string> Shown;
    TgarGridDBDataController* D = Detail->DataController();
    // rowCount covers only the rows the filter lets through, so the list must match exactly: two
    // names under the first line, one under the second.
    for (int R = 0; R < D->rowCount(); ++R) Shown.push_back(D->index(R, 0).data().toString().toStdString());
    EXPECT_EQ(Shown, Names);
  }
  for (TgarDataGridLevel* L : {Tourists, Rooms}) L->View()->DataController()->SetDataSource(nullptr);
  C->SetDataSource(nullptr);
}

// A master level's detail tabs: an open line shows one tab per visible child level, with its
// caption and its level's hint; a picked tab shows its detail; lines open at the owner's tab unless
// a pick of their own comes back; a hidden level has no tab; without tabs the first level shows
// alone; the keys reach the detail.
TEST(DataGridDetails, AnOpenLineShowsATabPerVisibleChildLevelAndThePickedTabsDetail) {
  TpulClientDataSet Lines, Rows;
  Lines.FieldDefs().Add("Id", ftInteger);
  Lines.CreateDataSet();
  Rows.FieldDefs().Add("LineId", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 40);
  Rows.CreateDataSet();
  for (int Id : {1, 2}) {
    Lines.Append();
    Lines.FieldByName("Id")->SetAsInteger(Id);
    Lines.Post();
  }
  for (auto [Line, Name] : {std::pair{1, "Иванов"}, {1, "Петров"}, {2, "Сидоров"}}) {
    Rows.Append();
    Rows.FieldByName("LineId")->SetAsInteger(Line);
    Rows.FieldByName("Name")->SetAsString(Name);
    Rows.Post();
  }
  TDataSource LineSource, RowSource;
  LineSource.SetDataSet(&Lines);
  RowSource.SetDataSet(&Rows);
  auto Window = std::make_unique<QWidget>();
  Window->resize(520, 420);
  auto* Grid = new TgarDataGrid(Window.get());
  Grid->resize(520, 420);
  TgarDataGridLevel* Top = Grid->AddLevel();
  auto* gvLines = new TgarGridDBTableView(Grid);
  Top->SetView(gvLines);
  gvLines->AddColumn("Id")->Width = 480;
  gvLines->DataController()->SetKeyFieldNames("Id");
  TgarDataGridLevel* Board = Top->AddChildLevel();
  Board->SetCaption("Подробно");
  SetDetailLevelWidget(Board, [](QWidget* Parent, TgarGridDBTableView*, int Record) -> QWidget* {
    return new QLabel(QString("Доска строки %1").arg(Record + 1), Parent);
  });
  TgarDataGridLevel* Tourists = Top->AddChildLevel();
  Tourists->SetCaption("Заезды");
  auto* gvRows = new TgarGridDBTableView(Grid);
  gvRows->setObjectName("gvRows");
  gvRows->AddColumn("Name")->Width = 300;
  gvRows->DataController()->RecordFilter = [](TgarGridDBDataController* C, int R) {
    const TgarGridDBDataController* M = C->MasterController();
    return !M || VarSameValues(C->GetFieldValue(R, C->DataSet()->FieldByName("LineId")),
                               M->GetFieldValue(C->MasterRecordIndex(), M->DataSet()->FieldByName("Id")));
  };
  Tourists->SetView(gvRows);
  // The hint counts the rows of the tab it is asked for.
  Tourists->OnDataHint = [Tourists](QObject* Sender, std::string& Hint) {
    // For a level with a view the sender is the detail view being described. Any other sender
    // would put -1 into the hint, which cannot match the counts expected below.
    auto* V = qobject_cast<TgarGridDBTableView*>(Sender);
    Hint = Tourists->Caption() + " - " + std::to_string(V ? V->DataController()->FilteredRecordCount() : -1);
  };
  TgarDataGridLevel* Spare = Top->AddChildLevel();
  Spare->SetCaption("Запасной");
  auto* gvSpare = new TgarGridDBTableView(Grid);
  gvSpare->AddColumn("Name");
  Spare->SetView(gvSpare);
  // Hidden before any line opens, so the first set of tabs is already built without it.
  SetLevelVisible(Spare, false);
  gvRows->DataController()->SetDataSource(&RowSource);
  gvSpare->DataController()->SetDataSource(&RowSource);
  gvLines->DataController()->SetDataSource(&LineSource);
  Window->show();
  Window->activateWindow();
  // Keyboard focus is checked further down, and Qt reports a focus widget only while the
  // application has an active window; being merely visible would not do.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));

  auto TabsOf = [&](int Record) -> QTabWidget* {
    // The widget's page is the tabs' (a page within their stack).
    QWidget* W = DetailWidgetOfRecord(gvLines, Record, Board);
    // QTabWidget keeps its pages in an inner stack, so the way up is widget, page, stack, tabs.
    // Without tabs the cast fails and gives null, which the later checks use as the sign that no
    // tabs are shown.
    QWidget* Page = W ? W->parentWidget() : nullptr;
    return Page && Page->parentWidget() ? qobject_cast<QTabWidget*>(Page->parentWidget()->parentWidget()) : nullptr;
  };
  // The user stands on the first line and opens it.
  Lines.First();
  gvLines->ExpandMasterRecord(0, true);
  QCoreApplication::processEvents();
  QTabWidget* Tabs = TabsOf(0);
  ASSERT_NE(Tabs, nullptr) << "two visible levels: tabs";
  std::vector<std::string> Captions;
  for (int I = 0; I < Tabs->count(); ++I) Captions.push_back(Tabs->tabText(I).toStdString());
  EXPECT_EQ(Captions, (std::vector<std::string>{"Подробно", "Заезды"})) << "the hidden level has no tab";
  EXPECT_EQ(ShownDetailLevel(gvLines, 0), Board) << "the first tab shows first";
  EXPECT_EQ(gvLines->DetailViewOfRecord(0, Spare), nullptr);
  TgarGridDBTableView* Rows0 = gvLines->DetailViewOfRecord(0, Tourists);
  ASSERT_NE(Rows0, nullptr);
  EXPECT_FALSE(Rows0->isVisible()) << "a tab behind shows nothing";
  EXPECT_EQ(DetailTabHint(gvLines, 0, Tourists), "Заезды - 2");
  EXPECT_EQ(DetailTabHint(gvLines, 0, Board), "") << "a level without a hint gives none";

  // The keys: Right on the tabs shows "Заезды", Tab goes into its rows.
  Tabs->tabBar()->setFocus();
  QTest::keyClick(Tabs->tabBar(), Qt::Key_Right);
  EXPECT_EQ(ShownDetailLevel(gvLines, 0), Tourists);
  EXPECT_TRUE(Rows0->isVisible());
  EXPECT_FALSE(DetailWidgetOfRecord(gvLines, 0, Board)->isVisible());
  // The focus must go from the tab bar into the rows themselves, without stopping on a container
  // between them and without closing the line.
  QTest::keyClick(Tabs->tabBar(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Rows0) << "the detail's rows take the keys";
  EXPECT_TRUE(gvLines->IsMasterRecordExpanded(0));
  EXPECT_EQ(Rows0->DataController()->GetDisplayText(0, Rows0->DataController()->ColumnByFieldName("Name")), "Иванов");

  // The next line opens at the first tab: a pick is its own line's.
  gvLines->ExpandMasterRecord(1, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownDetailLevel(gvLines, 1), Board);
  // The owner's tab: a line opens at it, with its own rows.
  SetDefaultDetailLevel(Top, Tourists);
  // The line is already open at the first tab, so it is closed and opened again for the new
  // default to apply. It has no pick of its own yet that could win over the default.
  gvLines->ExpandMasterRecord(1, false);
  gvLines->ExpandMasterRecord(1, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownDetailLevel(gvLines, 1), Tourists);
  // The second line has a single row, so the same hint handler now gives 1: it counts the rows of
  // the copy it was called for.
  EXPECT_EQ(DetailTabHint(gvLines, 1, Tourists), "Заезды - 1");
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridDetailTabs").empty());
  // A line closed (its tabs freed page by page) and opened again shows the tab picked under it,
  // over the owner's.
  ASSERT_TRUE(ShowDetailLevel(gvLines, 1, Board));
  EXPECT_EQ(ShownDetailLevel(gvLines, 1), Board);
  gvLines->ExpandMasterRecord(1, false);
  // The old tab widgets are really destroyed before the line opens again, so the pick cannot come
  // from them and has to be remembered apart from the widgets.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gvLines->ExpandMasterRecord(1, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownDetailLevel(gvLines, 1), Board);
  EXPECT_FALSE(ShowDetailLevel(gvLines, 1, Spare)) << "no tab of a hidden level";

  // Levels shown and hidden change the open lines at once: "Заезды" hidden leaves "Подробно" alone,
  // no tabs; the spare level shown adds its tab.
  SetLevelVisible(Tourists, false);
  QCoreApplication::processEvents();
  // The dropped tab widgets are deleted here, so the search for tabs below meets only what the
  // rebuilt lines contain.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TabsOf(0), nullptr);
  EXPECT_EQ(ShownDetailLevel(gvLines, 0), Board);
  SetLevelVisible(Tourists, true);
  SetLevelVisible(Spare, true);
  QCoreApplication::processEvents();
  ASSERT_NE(TabsOf(0), nullptr);
  EXPECT_EQ(TabsOf(0)->count(), 3);
  // The pick was made before its level was hidden and had no tab to live in meanwhile. Showing the
  // level again must bring it back.
  EXPECT_EQ(ShownDetailLevel(gvLines, 0), Tourists) << "the line's pick, with the keys, comes back";
  // No tabs: the first level alone.
  SetDetailTabsPosition(Top, dtpNone);
  QCoreApplication::processEvents();
  EXPECT_EQ(TabsOf(1), nullptr);
  EXPECT_EQ(ShownDetailLevel(gvLines, 1), Board);
  SetDetailTabsPosition(Top, dtpTop);
  // Null clears the owner's choice of tab.
  SetDefaultDetailLevel(Top, nullptr);
  for (TgarGridDBTableView* V : {gvRows, gvSpare}) V->DataController()->SetDataSource(nullptr);
  gvLines->DataController()->SetDataSource(nullptr);
}

// Three nested levels (rooms > places > services): the services of a place of a room the rooms'
// dataset does not stand on are that place's, and the rooms' and places' positions stay.
TEST(DataGridNested, ADetailOfADetailReadsTheRowsOfItsOwnMasters) {
  // Places and Services are nested tables, so each reads only the rows of its parent's current
  // record. That makes the case hard: showing another room's rows must not leave the parents
  // standing elsewhere.
  TpulClientDataSet Rooms, Places, Services;
  Rooms.FieldDefs().Add("Id", ftInteger);
  // The references to the definitions are kept so that child fields can be added at each depth.
  // The whole structure has to be described before CreateDataSet builds the table.
  TFieldDef& P = Rooms.FieldDefs().Add("Places", ftDataSet);
  P.ChildDefs().Add("Id", ftInteger);
  TFieldDef& S = P.ChildDefs().Add("Services", ftDataSet);
  S.ChildDefs().Add("Name", ftString, 40);
  Rooms.CreateDataSet();
  // The datasets are bound and opened from the outside in: the "Services" field is taken from
  // Places, which therefore has to be open first.
  Places.SetDataSetField(dynamic_cast<TDataSetField*>(Rooms.FieldByName("Places")));
  Places.Open();
  Services.SetDataSetField(dynamic_cast<TDataSetField*>(Places.FieldByName("Services")));
  Services.Open();
  // Room r's place p has the services "r.p.1" and "r.p.2".
  for (int R = 1; R <= 2; ++R) {
    // A parent row is posted before its children are appended, and it stays current meanwhile, so
    // the new places and services land under the right one.
    Rooms.Append();
    Rooms.FieldByName("Id")->SetAsInteger(R);
    Rooms.Post();
    for (int K = 1; K <= 2; ++K) {
      Places.Append();
      // The Id shows both positions, for example 12 for place 2 of room 1, whose services are
      // "1.2.1" and "1.2.2".
      Places.FieldByName("Id")->SetAsInteger(R * 10 + K);
      Places.Post();
      for (int N = 1; N <= 2; ++N) {
        Services.Append();
        Services.FieldByName("Name")->SetAsString(std::to_string(R) + "." + std::to_string(K) + "." + std::to_string(N));
        Services.Post();
      }
    }
  }
  TDataSource RoomSource, PlaceSource, ServiceSource;
  RoomSource.SetDataSet(&Rooms);
  PlaceSource.SetDataSet(&Places);
  ServiceSource.SetDataSet(&Services);
  QWidget Window;
  Window.resize(500, 600);
  auto* Grid = new TgarDataGrid(&Window);
  Grid->resize(500, 600);
  TgarDataGridLevel* Top = Grid->AddLevel();
  auto* gvRooms = new TgarGridDBTableView(Grid);
  Top->SetView(gvRooms);
  gvRooms->AddColumn("Id");
  TgarDataGridLevel* PlaceLevel = Top->AddChildLevel();
  auto* gvPlaces = new TgarGridDBTableView(Grid);
  PlaceLevel->SetView(gvPlaces);
  gvPlaces->AddColumn("Id");
  auto* gvServices = new TgarGridDBTableView(Grid);
  PlaceLevel->AddChildLevel()->SetView(gvServices);
  gvServices->AddColumn("Name");
  gvServices->DataController()->SetDataSource(&ServiceSource);
  gvPlaces->DataController()->SetDataSource(&PlaceSource);
  gvRooms->DataController()->SetDataSource(&RoomSource);
  Window.show();
  // Sets the positions that must survive: the first room and its last place, Id 12. That place is
  // not the first one, so a dataset that is simply reset to its start would be noticed.
  Rooms.First();
  Places.Last();
  for (int R = 0; R < 2; ++R) {
    gvRooms->ExpandMasterRecord(R, true);
    TgarGridDBTableView* PlaceCopy = gvRooms->DetailViewOfRecord(R);
    ASSERT_NE(PlaceCopy, nullptr);
    for (int K = 0; K < 2; ++K) {
      SCOPED_TRACE(std::to_string(R) + "/" + std::to_string(K));
      PlaceCopy->ExpandMasterRecord(K, true);
      TgarGridDBTableView* Lines = PlaceCopy->DetailViewOfRecord(K);
      ASSERT_NE(Lines, nullptr);
      // Forces a new read now that other rows may have been read in between, so the names below
      // show what this copy finds for its own masters.
      Lines->DataController()->ReloadDetail();
      std::vector<std::string> Shown;
      for (int N = 0; N < Lines->DataController()->rowCount(); ++N)
        Shown.push_back(Lines->DataController()->index(N, 0).data().toString().toStdString());
      // The expected names follow from the indexes: R = 1 and K = 0 give "2.1.", so the copy must
      // show "2.1.1" and "2.1.2" while the rooms' dataset still stands on room 1.
      const std::string Of = std::to_string(R + 1) + "." + std::to_string(K + 1) + ".";
      EXPECT_EQ(Shown, (std::vector<std::string>{Of + "1", Of + "2"}));
      // Checked on every pass, so the step that moved a dataset is named by the trace and a later
      // step cannot hide it by moving it back.
      EXPECT_EQ(Rooms.FieldByName("Id")->AsInteger(), 1);
      EXPECT_EQ(Places.FieldByName("Id")->AsInteger(), 12);
    }
  }
  // Sources are detached from the inside out. The copies have controllers of their own, so the
  // loops below go through them, inner copies first, before the views they were made from.
  gvServices->DataController()->SetDataSource(nullptr);
  for (TgarGridDBTableView* V : {gvRooms, gvPlaces})
    for (TgarGridDBTableView* Copy : V->DetailViews()) {
      for (TgarGridDBTableView* Inner : Copy->DetailViews()) Inner->DataController()->SetDataSource(nullptr);
      Copy->DataController()->SetDataSource(nullptr);
    }
  gvPlaces->DataController()->SetDataSource(nullptr);
  gvRooms->DataController()->SetDataSource(nullptr);
}
