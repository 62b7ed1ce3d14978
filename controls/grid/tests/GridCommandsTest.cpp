// The grid as the forms' commands and a person's eyes meet it: the framework's actions reach the
// level of the focused view (a detail level passes its document events to its top level), the
// header shows an active sort and filter, and columns fit their texts.
#include <QLineEdit>
#include <QTest>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"

namespace {

struct TGridCommands : TGridFixture {
  std::unique_ptr<TpulForm> Form;
  TpulActionList* List = nullptr;
  void OnForm() {
    Form = std::make_unique<TpulForm>();
    Form->resize(760, 460);
    Window->setParent(Form.get());
    Window->show();
    List = new TpulActionList(Form.get());
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  void TearDown() override {
    Window->setParent(nullptr);
    Form.reset();
    TGridFixture::TearDown();
  }
  TpulAction* Make(int Event) {
    auto* A = new TpulAction(List);
    A->SetEvent(Event);
    return A;
  }
  bool Enabled(int Event) {
    TpulAction* A = Make(Event);
    A->setEnabled(!A->isEnabled());
    A->Update();
    return A->isEnabled();
  }
};

}  // namespace

TEST_F(TGridCommands, TheFormsCommandsReachTheFocusedLevel) {
  OpenGrid();
  OnForm();
  View()->setFocus();
  ASSERT_TRUE(View()->FocusRecord(RecordOf(3)));
  struct TCase {
    int Event;
    bool Enabled;
  } Top[] = {{1003, true}, {1005, true}, {5, true}, {6, true}, {31, true}, {32, true}, {33, true}, {41, false},
             {1002, false},   // a document edited in place has no viewer
             {1004, false},   // nothing edited
             {1009, false}};  // a line's edit is not the orders'
  for (const TCase& C : Top) EXPECT_EQ(Enabled(C.Event), C.Enabled) << C.Event;
  // Without the focus the grid answers nothing: the commands stay disabled.
  auto* Other = new QLineEdit(Form.get());
  Other->show();
  Other->setFocus();
  EXPECT_FALSE(Enabled(1003));
  // In an order's lines: their own events, and the orders' edit through the top level.
  View()->ExpandMasterRecord(RecordOf(3), true);
  QApplication::processEvents();
  TgarGridDBTableView* Lines = View()->DetailViewOfRecord(RecordOf(3));
  ASSERT_NE(Lines, nullptr);
  Lines->setFocus();
  ASSERT_TRUE(Lines->FocusRecord(0));
  EXPECT_TRUE(Enabled(1009));
  EXPECT_TRUE(Enabled(1003));
  // Executing the orders' edit from the lines edits the order in place.
  EXPECT_TRUE(Make(1003)->Execute());
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsEdit);
}

TEST_F(TGridCommands, TheHeaderShowsSortAndFilter) {
  OpenGrid();
  TgarGridColumn* Client = Ctl()->ColumnByFieldName("Client");
  TgarGridColumn* Country = Ctl()->ColumnByFieldName("Country");
  auto Mark = [&](TgarGridColumn* C) { return Ctl()->headerData(Ctl()->IndexOfColumn(C), Qt::Horizontal, Qt::DecorationRole); };
  EXPECT_FALSE(Mark(Client).isValid());
  Ctl()->SortBy(Client, soDescending);
  EXPECT_TRUE(Mark(Client).isValid());
  EXPECT_FALSE(Mark(Country).isValid());
  Ctl()->SetColumnFilter(Country, {"Турция"});
  EXPECT_TRUE(Mark(Country).isValid());
  EXPECT_EQ(Ctl()->headerData(Ctl()->IndexOfColumn(Country), Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Фильтр: Турция"));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridSortAndFilter").empty());
  Ctl()->ClearFilters();
  EXPECT_FALSE(Mark(Country).isValid());
}

TEST_F(TGridCommands, ColumnsFitTheirTexts) {
  Server.Edit();
  Server.FieldByName("Client")->SetAsString("Сидорова Анастасия Викторовна");
  Server.Post();
  Server.MergeChangeLog();
  OpenGrid();
  // A column whose cells show texts of their own is fitted to those, not to the stored ones.
  Ctl()->ColumnByFieldName("Country")->OnGetDisplayText = [](const TgarGridDBDataController*, int R) {
    return "Страна назначения № " + std::to_string(R) + " (Турецкая Республика)";
  };
  View()->FitColumnsToTexts();
  const QFontMetrics M(View()->font());
  for (const char* Field : {"Client", "Country", "Amount"}) {
    TgarGridColumn* C = Ctl()->ColumnByFieldName(Field);
    int Widest = View()->header()->fontMetrics().horizontalAdvance(QString::fromStdString(C->EffectiveCaption()));
    for (int R = 0; R < Ctl()->RecordCount(); ++R)
      Widest = std::max(Widest, M.horizontalAdvance(QString::fromStdString(Ctl()->GetDisplayText(R, C))));
    EXPECT_GT(View()->header()->sectionSize(Ctl()->IndexOfColumn(C)), Widest) << Field;
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridColumnsFit").empty());
}

TEST_F(TGridCommands, SelectedRecordsAreWalkedAndLocated) {
  OpenGrid();
  View()->SetMultiSelect(true);
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(2)));
  ASSERT_TRUE(Orders()->Locate("Id", Variant(2), 0));
  auto Select = [&](std::initializer_list<int> Ids) {
    View()->selectionModel()->clearSelection();
    for (int Id : Ids)
      View()->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(Id)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  std::vector<int> Seen;
  auto Note = [&](TgarGridDBDataController* C, int R, int) {
    Seen.push_back(VarToIntDef(C->GetRecordKey(R), -1));
    return false;
  };
  // Nothing selected: the focused record only when asked for.
  View()->selectionModel()->clearSelection();
  EXPECT_FALSE(ForEachSelectedRecordIndex(View(), Note, false));
  EXPECT_TRUE(Seen.empty());
  ForEachSelectedRecordIndex(View(), Note, true);
  EXPECT_EQ(Seen, std::vector<int>{2});
  // Located: the function that stops at the second record runs twice, each time on its record, and
  // the dataset comes back to the focused one.
  Select({5, 1, 3});
  Seen.clear();
  int Calls = 0;
  EXPECT_TRUE(ForEachSelectedRecord(
      View(),
      [&](TgarGridDBDataController*, int, int Count) {
        EXPECT_EQ(Count, 3);
        Seen.push_back(Orders()->FieldByName("Id")->AsInteger());
        return ++Calls == 2;
      },
      true));
  EXPECT_EQ(Seen, (std::vector<int>{1, 3}));
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(View()->FocusedRecordIndex(), RecordOf(2));
}

TEST_F(TGridCommands, AnInPlaceEditorReadsAndWritesItsRecord) {
  Doc.SetDisplayMode(dmInplace);
  OpenGrid();
  View()->setFocus();
  TgarGridColumn* Client = Ctl()->ColumnByFieldName("Client");
  TgarGridColumn* Country = Ctl()->ColumnByFieldName("Country");
  // Not an editor of the grid: refused.
  QLineEdit Stranger;
  EXPECT_FALSE(IsGridInplaceEditor(&Stranger));
  Variant V;
  EXPECT_THROW(GetEditingRecordValue(&Stranger, Client, V), Exception);
  // Editing the client of order 3 in place, the editor reads and clears the country.
  ASSERT_TRUE(View()->FocusRecord(RecordOf(3)));
  ASSERT_TRUE(Grid->Levels().at(0)->OpenCurrentDocument(true));
  const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(3), Ctl()->IndexOfColumn(Client));
  View()->setCurrentIndex(Cell);
  static_cast<QAbstractItemView*>(View())->edit(Cell);
  QWidget* Editor = View()->CellEditor();
  ASSERT_NE(Editor, nullptr);
  EXPECT_TRUE(IsGridInplaceEditor(Editor));
  EXPECT_EQ(GetEditingGridRecord(Editor), RecordOf(3));
  GetEditingRecordValue(Editor, Country, V);
  EXPECT_EQ(VarToStr(V), "Турция");
  ClearEditingRecordValues(Editor, {Country});
  GetEditingRecordValue(Editor, Country, V);
  EXPECT_TRUE(V.IsNull());
  SetEditingRecordValue(Editor, Country, Variant("Кипр"));
  EXPECT_EQ(Orders()->FieldByName("Country")->AsString(), "Кипр");
}

TEST_F(TGridCommands, APopupEditorPutsItsRecordIntoEditing) {
  OpenGrid();
  ASSERT_TRUE(Orders()->Locate("Id", Variant(4), 0));
  struct TCase {
    const char* What;
    bool Bound;
    bool Edited;
  } Cases[] = {{"unbound", false, false}, {"bound to the frame", true, true}};
  for (const TCase& C : Cases) {
    TgarDBTextEdit Edit;
    if (C.Bound) {
      Edit.DataBinding()->SetDataSource(Root->GetDataSource());
      Edit.DataBinding()->SetDataField("Client");
    }
    EXPECT_EQ(EditPopupEditorRecord(&Edit), C.Edited) << C.What;
    EXPECT_EQ(Root->State() == TpulDataFrameState::dsEdit, C.Edited) << C.What;
    // Already editing: nothing more to do.
    if (C.Edited) {
      EXPECT_TRUE(EditPopupEditorRecord(&Edit));
    }
    Edit.DataBinding()->SetDataSource(nullptr);
  }
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 4);
}

TEST_F(TGridCommands, AFailedPostBringsTheFocusBackToTheGrid) {
  OpenGrid();
  OnForm();
  View()->setFocus();
  ASSERT_TRUE(View()->FocusRecord(RecordOf(3)));
  TgarGridColumn* Country = Ctl()->ColumnByFieldName("Country");
  View()->SetFocusedColumn(Country);
  ASSERT_TRUE(Grid->Levels().at(0)->OpenCurrentDocument(true));
  ASSERT_TRUE(Ctl()->IsEditing());
  Orders()->FieldByName("Country")->SetAsString("Кипр");
  Orders()->BeforePost = [](TDataSet*) { throw Exception("Не заполнено обязательное поле"); };
  // The person went elsewhere (the row stays edited); the post fails.
  View()->OptionsData.ContinueEditingOnExit = true;
  auto* Other = new QLineEdit(Form.get());
  Other->show();
  Other->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Other);
  {
    TModalAnswer Any([](TpulForm& F) { F.SetModalResult(mrOk); });
    try {
      Ctl()->Post();
    } catch (...) {
    }
  }
  EXPECT_EQ(QApplication::focusWidget(), View());
  EXPECT_EQ(View()->currentIndex().column(), View()->header()->logicalIndex(0));
  Orders()->BeforePost = nullptr;
  Grid->Levels().at(0)->PostEditing(false);
}

// A window closed (or a grid destroyed) while a cell of an in-place document list is being edited:
// the editor goes with its grid and the record's editing ends without touching freed widgets.
TEST_F(TGridCommands, ClosingTheWindowWithAnOpenCellEditorEndsTheEditing) {
  enum class TWay { CloseForm, DeleteForm, DeleteGrid };
  for (TWay Way : {TWay::CloseForm, TWay::DeleteForm, TWay::DeleteGrid}) {
    SCOPED_TRACE(static_cast<int>(Way));
    if (!Grid) {
      Grid = new TgarDataGrid(Window.get());
      Grid->setObjectName("Grid");
      Grid->setGeometry(0, 0, 760, 460);
    }
    if (Root->GetActive()) Root->Close();
    OpenGrid();
    OnForm();
    View()->setFocus();
    ASSERT_TRUE(View()->FocusRecord(RecordOf(2)));
    TgarGridColumn* Client = Ctl()->ColumnByFieldName("Client");
    ASSERT_TRUE(Grid->Levels().at(0)->OpenCurrentDocument(true));
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(2), Ctl()->IndexOfColumn(Client));
    View()->setCurrentIndex(Cell);
    static_cast<QAbstractItemView*>(View())->edit(Cell);
    QWidget* Editor = View()->CellEditor();
    ASSERT_NE(Editor, nullptr);
    QTest::keyClicks(Editor, "x");
    switch (Way) {
      case TWay::CloseForm:
        Form->close();
        QApplication::processEvents();
        Window->setParent(nullptr);
        Form.reset();
        break;
      case TWay::DeleteForm:
        // The grid's window goes with the form.
        (void)Window.release();
        Form.reset();
        Window = std::make_unique<QWidget>();
        Grid = nullptr;
        break;
      case TWay::DeleteGrid:
        delete Grid;
        Grid = nullptr;
        Window->setParent(nullptr);
        Form.reset();
        break;
    }
    QApplication::processEvents();
    // The data stays usable: the frame can be closed and opened again.
    Root->Cancel();
    EXPECT_NE(Root->State(), TpulDataFrameState::dsEdit);
  }
}

// The same with the cell editor open in a detail level (an order's lines edited in place).
TEST_F(TGridCommands, ClosingTheWindowWithAnOpenDetailCellEditorEndsTheEditing) {
  for (bool DeleteForm : {false, true}) {
    SCOPED_TRACE(DeleteForm);
    if (!Grid) {
      Grid = new TgarDataGrid(Window.get());
      Grid->setObjectName("Grid");
      Grid->setGeometry(0, 0, 760, 460);
    }
    if (Root->GetActive()) Root->Close();
    OpenGrid();
    OnForm();
    // The order edited in place, so that its lines edit without a question.
    View()->setFocus();
    ASSERT_TRUE(View()->FocusRecord(RecordOf(3)));
    ASSERT_TRUE(Grid->Levels().at(0)->OpenCurrentDocument(true));
    View()->ExpandMasterRecord(RecordOf(3), true);
    QApplication::processEvents();
    TgarGridDBTableView* Lines = View()->DetailViewOfRecord(RecordOf(3));
    ASSERT_NE(Lines, nullptr);
    Lines->setFocus();
    ASSERT_TRUE(Lines->FocusRecord(0));
    TgarGridDBDataController* L = Lines->DataController();
    TgarGridColumn* Service = L->ColumnByFieldName("Service");
    ASSERT_NE(Service, nullptr);
    const QModelIndex Cell = L->IndexOfRecord(0, L->IndexOfColumn(Service));
    Lines->setCurrentIndex(Cell);
    static_cast<QAbstractItemView*>(Lines)->edit(Cell);
    QWidget* Editor = Lines->CellEditor();
    ASSERT_NE(Editor, nullptr);
    QTest::keyClicks(Editor, "x");
    if (DeleteForm) {
      (void)Window.release();
      Form.reset();
      Window = std::make_unique<QWidget>();
      Grid = nullptr;
    } else {
      Form->close();
      QApplication::processEvents();
      Window->setParent(nullptr);
      Form.reset();
    }
    QApplication::processEvents();
    Root->Cancel();
    EXPECT_NE(Root->State(), TpulDataFrameState::dsEdit);
  }
}
