// The data tree over a geography list on the in-memory stand-in provider: the hierarchy from the
// frame's key and parent fields, editing, inserting, moving and deleting through the data frame as
// the grid does, counts and hint, export and profile names.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/tests/TestHelpers.h"
#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "controls/select/garDataTree.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"

namespace {

struct TPlace {
  int Id;
  int Parent;  // 0: none
  const char* Name;
};

struct DataTree : ::testing::Test {
  TpulClientDataSet Server;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  TgarApplicationDocument Doc;
  std::unique_ptr<TgarClientDataFrame> Frame;
  std::unique_ptr<QWidget> Window;
  TgarDataTree* Tree = nullptr;

  void Fill(std::initializer_list<TPlace> Places) {
    Server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Server.FieldDefs().Add("ParentId", ftInteger);
    Server.FieldDefs().Add("Name", ftString, 40);
    Server.CreateDataSet();
    Server.SetAutoAssignKeyValue(false);
    for (const TPlace& P : Places) {
      Server.Append();
      Server.FieldByName("Id")->SetAsInteger(P.Id);
      if (P.Parent) Server.FieldByName("ParentId")->SetAsInteger(P.Parent);
      Server.FieldByName("Name")->SetAsString(P.Name);
      Server.Post();
    }
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Geo_View", &Server);
    Doc.SetName("docPlace");
    Doc.SetCaption("Географические объекты");
    Doc.SetDisplayMode(dmInplace);
    Doc.SetAllowedActions(DefaultAllowedActions | ActionBit(TpulDataFrameAction::daCopy));
    Frame = std::make_unique<TgarClientDataFrame>();
    Frame->SetName("dfGeo");
    Frame->SetCaption("География");
    Frame->SetAutoProcessing(dapDocumentList);
    Frame->SetApplicationDocument(&Doc);
    Frame->FrameDataSet()->SetAppServer(Provider);
    Frame->FrameDataSet()->SetProviderName("AS_Geo_View");
    Frame->FrameDataSet()->SetAutoAssignKeyValue(false);
    Frame->FrameDataSet()->Params().CreateParam(ftInteger, "Id", ptInput);
    Window = std::make_unique<QWidget>();
    Window->resize(420, 320);
    Tree = new TgarDataTree(Window.get());
    Tree->setObjectName("tvGeo");
    Tree->setGeometry(0, 0, 420, 320);
    ASSERT_TRUE(Frame->Open());
    Tree->SetDataFrame(Frame.get());
    Window->show();
    QApplication::processEvents();
  }
  void Geography() {
    Fill({{1, 0, "Россия"}, {2, 1, "Московская область"}, {3, 2, "Москва"}, {4, 2, "Подольск"},
          {5, 1, "Краснодарский край"}, {6, 5, "Сочи"}, {7, 0, "Турция"}, {8, 7, "Анталья"}, {9, 7, "Кемер"},
          {10, 7, "Аланья"}});
  }
  void TearDown() override {
    Window.reset();
    Frame.reset();
  }
  TgarTreeDBDataController* Ctl() { return Tree->DataController(); }
  int RecordOf(int Id) { return Ctl()->FindRecordIndexByKey(Variant(Id)); }
  std::string ServerName(int Id) { return VarToStr(Server.Lookup("Id", Variant(Id), "Name")); }
  int ServerParent(int Id) { return VarToIntDef(Server.Lookup("Id", Variant(Id), "ParentId"), 0); }
  QModelIndex Cell(int Id, const char* Field) {
    return Ctl()->IndexOfRecord(RecordOf(Id), Ctl()->Records()->IndexOfColumn(Ctl()->Records()->ColumnByFieldName(Field)));
  }
};

}  // namespace

TEST_F(DataTree, TheFrameGivesKeyParentAndTheHierarchy) {
  Geography();
  EXPECT_EQ(Tree->KeyField(), "Id");
  EXPECT_EQ(Tree->ParentField(), "ParentId");
  EXPECT_THROW(Tree->SetKeyField("Name"), Exception);
  try {
    Tree->SetEditing(false);
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Свойство только для чтения");
  }
  ASSERT_EQ(Ctl()->rowCount(), 2);
  EXPECT_EQ(Ctl()->ChildRecords(RecordOf(1)).size(), 2u);
  EXPECT_EQ(Ctl()->ParentRecord(RecordOf(3)), RecordOf(2));
  // Two top nodes: all collapsed, the first focused.
  EXPECT_FALSE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(1))));
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(1));
  EXPECT_EQ(Tree->GetRecordCount(), 6);  // leaves
  EXPECT_EQ(Cell(6, "Name").data().toString().toStdString(), "Сочи");
}

TEST_F(DataTree, SiblingsSortAsTheDataOptionsSay) {
  Fill({{1, 0, "b"}, {2, 0, "B"}, {3, 0, "a"}, {4, 0, "я"}, {5, 0, "10"}, {6, 0, "9"}});
  TgarGridColumn* Name = Ctl()->Records()->ColumnByFieldName("Name");
  TgarGridColumn* Id = Ctl()->Records()->ColumnByFieldName("Id");
  auto Order = [&] {
    std::string L;
    for (int R : Ctl()->ChildRecords(-1)) L += VarToStr(Ctl()->Records()->GetFieldValue(R, Name->Field)) + " ";
    return L;
  };
  struct Case {
    bool Ansi, NoCase, ByText;
    TgarGridColumn* Column;
    const char* Order;
  };
  const Case Cases[] = {
      // Code points, with case: digits, capitals, small letters, then letters beyond ASCII.
      {false, false, true, Name, "10 9 B a b я "},
      // Code points without case: the two b's stand together.
      {false, true, true, Name, "10 9 a b B я "},
      // Values instead of texts: the numbers of the key column.
      {true, true, false, Id, "b B a я 10 9 "},
  };
  for (const Case& C : Cases) {
    Tree->SetSortOptions(C.Ansi, C.NoCase, C.ByText);
    Ctl()->SortBy(C.Column, soAscending);
    EXPECT_EQ(Order(), C.Order) << C.Ansi << C.NoCase << C.ByText;
  }
  EXPECT_TRUE(Tree->OptionsData().CaseInsensitive);
}

TEST_F(DataTree, ALoopIsCutWhereItIsMet) {
  Fill({{1, 0, "Мир"}, {2, 1, "Европа"}, {4, 5, "Петля А"}, {5, 4, "Петля Б"}});
  // Each of 4 and 5 is the other's parent: one of them becomes a top node, so both are shown.
  EXPECT_EQ(Ctl()->rowCount(), 2);
  EXPECT_EQ(Ctl()->ParentRecord(RecordOf(4)), RecordOf(5));
  EXPECT_EQ(Ctl()->ParentRecord(RecordOf(5)), -1);
}

TEST_F(DataTree, OneTopNodeIsExpanded) {
  Fill({{1, 0, "Мир"}, {2, 1, "Европа"}, {3, 2, "Италия"}, {4, 1, "Азия"}});
  ASSERT_EQ(Ctl()->rowCount(), 1);
  EXPECT_TRUE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(1))));
  EXPECT_FALSE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(2))));
}

TEST_F(DataTree, AnEditedCellPostsThroughTheFrame) {
  Geography();
  Tree->expandAll();
  const QModelIndex C = Cell(9, "Name");
  Tree->setCurrentIndex(C);
  ASSERT_TRUE(Ctl()->setData(C, QStringLiteral("Кемер-Бельдиби")));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsEdit);  // the frame, not only the dataset
  EXPECT_TRUE(Tree->IsEditing());
  ASSERT_TRUE(Tree->PostEditing(true));
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(ServerName(9), "Кемер-Бельдиби");
  EXPECT_EQ(Cell(9, "Name").data().toString().toStdString(), "Кемер-Бельдиби");
  // A refused save keeps the edit.
  Frame->OnApply = [](TpulCustomDataFrame*, TDataSet*, bool& Allow) { Allow = false; };
  ASSERT_TRUE(Ctl()->setData(Cell(8, "Name"), QStringLiteral("Анталия")));
  EXPECT_FALSE(Tree->PostEditing(true));
  EXPECT_TRUE(Tree->IsEditing());
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(ServerName(8), "Анталья");
  Frame->OnApply = nullptr;
  EXPECT_TRUE(Tree->PostEditing(true));
  EXPECT_EQ(ServerName(8), "Анталия");
}

TEST_F(DataTree, InsertAddsARecordThroughTheFrame) {
  Geography();
  Tree->setFocus();
  QTest::keyClick(Tree, Qt::Key_Insert);
  ASSERT_TRUE(Tree->IsInserting());
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsNew);
  TDataSet* D = Frame->GetDataSet();
  D->FieldByName("Id")->SetAsInteger(11);
  D->FieldByName("ParentId")->SetAsInteger(7);
  D->FieldByName("Name")->SetAsString("Бодрум");
  ASSERT_TRUE(Tree->PostEditing(true));
  EXPECT_EQ(ServerName(11), "Бодрум");
  EXPECT_EQ(ServerParent(11), 7);
  EXPECT_EQ(Ctl()->ParentRecord(RecordOf(11)), RecordOf(7));
}

TEST_F(DataTree, MovingANodeIsAnEditOfItsParent) {
  Geography();
  EXPECT_TRUE(Tree->MoveRecord(RecordOf(6), RecordOf(2)));  // Сочи under Московская область
  EXPECT_EQ(ServerParent(6), 2);
  EXPECT_EQ(Ctl()->ParentRecord(RecordOf(6)), RecordOf(2));
  EXPECT_FALSE(Tree->MoveRecord(RecordOf(1), RecordOf(3)));  // not below itself
  EXPECT_TRUE(Tree->MoveRecord(RecordOf(5), -1));
  EXPECT_EQ(ServerParent(5), 0);
  EXPECT_EQ(Ctl()->rowCount(), 3);
}

TEST_F(DataTree, DeletingTheLastChildFocusesItsParent) {
  Geography();
  Tree->expandAll();
  Tree->FocusRecord(RecordOf(6));
  Frame->GetDataSet()->Locate("Id", Variant(6), 0);
  ASSERT_TRUE(Tree->DeleteDocument());
  EXPECT_FALSE(Server.Locate("Id", Variant(6), 0));
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(5));
  // A middle child: the next sibling.
  Tree->expandAll();
  Tree->FocusRecord(RecordOf(8));
  Frame->GetDataSet()->Locate("Id", Variant(8), 0);
  ASSERT_TRUE(Tree->DeleteDocument());
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(9));
}

TEST_F(DataTree, ASelectedParentCountsItsLeaves) {
  Geography();
  Tree->expandAll();
  Tree->selectionModel()->clearSelection();
  Tree->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(7)),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(Tree->GetSelectedRecordCount(), 3);
  EXPECT_EQ(Tree->Hint(), "Географические объекты - 6 документов, 3 отмечено");
  EXPECT_TRUE(Tree->CanDeleteSelection());
  EXPECT_EQ(Tree->SelectedRecords(false), (std::vector<int>{RecordOf(8), RecordOf(9), RecordOf(10)}));
}

TEST_F(DataTree, ExportFollowsTheTree) {
  Geography();
  Tree->SetMultiSelect(false);
  const std::string Text = Tree->ExportToString(efText);
  EXPECT_NE(Text.find("Россия\r\n\tМосковская область\r\n\t\tМосква\r\n"), std::string::npos) << Text;
  EXPECT_NE(Tree->ExportToString(efXML).find("<Node Level=\"1\">"), std::string::npos);
  EXPECT_NE(Tree->ExportToString(efHTML).find("<td>Турция</td>"), std::string::npos);
}

TEST_F(DataTree, ProfileNamesAndLayout) {
  Geography();
  const std::string Layout = Tree->SaveLayout();
  Tree->header()->resizeSection(Ctl()->Records()->IndexOfColumn(Ctl()->Records()->ColumnByFieldName("Name")), 250);
  Tree->RestoreLayout(Layout);
  EXPECT_EQ(Tree->SaveLayout(), Layout);
  // Without a profile parent nothing is stored and names change nothing.
  EXPECT_FALSE(Tree->CanSaveToProfile());
  Tree->SetProfileName("A");
  EXPECT_EQ(Tree->ProfileName(), "");
}

TEST_F(DataTree, Render) {
  Geography();
  Tree->expandAll();
  Tree->FocusRecord(RecordOf(8));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "DataTree").empty());
}

TEST_F(DataTree, CtrlDeleteDeletesTheFocusedRecordAfterTheQuestion) {
  Geography();
  Tree->expandAll();
  Tree->setFocus();
  Tree->FocusRecord(RecordOf(4));
  struct TCase {
    bool Confirm;
    bool Gone;
  };
  for (const TCase& C : {TCase{false, false}, TCase{true, true}}) {
    std::string Asked;
    TModalAnswer A([&](TpulForm& F) {
      Asked = F.findChild<QLabel*>("Message")->text().toStdString();
      F.findChild<TpulButton*>(C.Confirm ? "OK" : "Cancel")->click();
    });
    QTest::keyClick(Tree, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(A.Calls(), 1);
    EXPECT_EQ(Asked, "Удалить запись?");
    EXPECT_EQ(Server.Locate("Id", Variant(4), 0), !C.Gone);
  }
  // The focus moved to the deleted record's sibling.
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(3));
}

TEST_F(DataTree, TheFormsCommandsReachTheFocusedTree) {
  Geography();
  // The tree on a form of the framework: the form offers its commands to the focused control.
  TpulForm Form;
  Form.resize(420, 320);
  Tree->setParent(&Form);
  Form.show();
  Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  Tree->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), Tree);
  Tree->expandAll();
  Tree->FocusRecord(RecordOf(3));
  // The form's own commands (an action with an event and no handler goes to the focused control).
  auto* List = new TpulActionList(&Form);
  auto Make = [&](int Event) {
    auto* A = new TpulAction(List);
    A->SetEvent(Event);
    A->setEnabled(false);
    return A;
  };
  struct TCase {
    int Event;
    bool Enabled;
  } Cases[] = {{6, true}, {31, true}, {32, true}, {35, true}, {1003, true}, {1005, true}, {5, true},
               {1002, false},  // a document edited in place has no viewer
               {1004, false}};  // nothing edited: nothing to save
  for (const TCase& C : Cases) {
    TpulAction* A = Make(C.Event);
    EXPECT_EQ(A->Update(), true) << C.Event;
    EXPECT_EQ(A->isEnabled(), C.Enabled) << C.Event;
  }
  // Export asks for a file, writes it and says where.
  QTemporaryDir Dir;
  const std::string Name = Dir.path().toStdString() + "/geo.txt";
  SaveFileDialogHook() = [&](const TgarSaveFileRequest& R, std::string& FileName) {
    EXPECT_EQ(R.DefaultExt, "txt");
    EXPECT_EQ(R.Filter, "Текстовые Файлы (*.txt)|*.txt|Все файлы|*.*");
    FileName = Name;
    return true;
  };
  std::string Told;
  {
    TModalAnswer A([&](TpulForm& F) {
      Told = F.findChild<QLabel*>("Message")->text().toStdString();
      F.findChild<TpulButton*>("OK")->click();
    });
    EXPECT_TRUE(Make(35)->Execute());
  }
  EXPECT_EQ(Told, "Данные записаны в файл " + Name + ".");
  EXPECT_EQ(LastExportFileName(efText), Name);
  QFile File(QString::fromStdString(Name));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  // A tree with multi-selection writes its selection: the focused record.
  EXPECT_TRUE(File.readAll().contains("Москва"));
  // A cancelled dialog writes nothing and keeps the name remembered.
  SaveFileDialogHook() = [](const TgarSaveFileRequest&, std::string&) { return false; };
  EXPECT_TRUE(Make(36)->Execute());
  EXPECT_EQ(LastExportFileName(efXML), "");
  SaveFileDialogHook() = nullptr;
  ClearDataControlFileNames();
  // Collapse all runs on the tree.
  EXPECT_TRUE(Make(32)->Execute());
  EXPECT_FALSE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(1))));
  Tree->setParent(Window.get());
}

// Tab walks the cells of the focused row and, at its end, on to the next row (or leaves the tree
// without FocusCellOnCycle); Shift+Tab walks back.
TEST_F(DataTree, TabWalksTheCellsOfTheRows) {
  Geography();
  Tree->expandAll();
  QHeaderView* H = Tree->header();
  for (int L = 0; L < H->count(); ++L) H->showSection(L);  // the key columns too: three cells a row
  std::vector<int> Shown;
  for (int V = 0; V < H->count(); ++V)
    if (!H->isSectionHidden(H->logicalIndex(V))) Shown.push_back(H->logicalIndex(V));
  ASSERT_GE(Shown.size(), 2u);
  const QModelIndex First = Ctl()->IndexOfRecord(RecordOf(2), Shown.front());
  const QModelIndex Last = First.siblingAtColumn(Shown.back());
  const QModelIndex Below = Tree->indexBelow(First.siblingAtColumn(0));
  struct Case {
    QModelIndex From;
    bool Next, Cycle;
    QModelIndex To;
  } Cases[] = {
      {First, true, true, First.siblingAtColumn(Shown[1])},
      {Last, true, true, Below.siblingAtColumn(Shown.front())},
      {Last, true, false, QModelIndex()},
      {First, false, true, Tree->indexAbove(First.siblingAtColumn(0)).siblingAtColumn(Shown.back())},
      {First, false, false, QModelIndex()},
  };
  for (const Case& C : Cases) {
    Tree->OptionsBehavior.FocusCellOnCycle = C.Cycle;
    Tree->setCurrentIndex(C.From);
    EXPECT_EQ(Tree->TabCell(C.Next), C.To) << C.Next << C.Cycle << " from " << C.From.row() << ":" << C.From.column();
  }
}

// Typed text finds a node inside a collapsed one only with ExpandOnIncSearch (its parents open);
// without it only the shown nodes are looked at, and without IncSearch typing finds nothing.
TEST_F(DataTree, IncrementalSearchOpensTheNodeItFinds) {
  Geography();
  Tree->FocusRecord(RecordOf(1), true);
  Tree->keyboardSearch(QString::fromUtf8("Соч"));
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(6));
  EXPECT_TRUE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(5))));
  EXPECT_TRUE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(1))));
}

TEST_F(DataTree, IncrementalSearchWithoutExpandingLooksAtTheShownNodes) {
  Geography();
  Tree->FocusRecord(RecordOf(1), true);
  Tree->OptionsBehavior.ExpandOnIncSearch = false;
  Tree->keyboardSearch(QString::fromUtf8("Соч"));
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(1));
  EXPECT_FALSE(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(1))));
  Tree->OptionsBehavior.IncSearch = false;
  Tree->keyboardSearch(QString::fromUtf8("Тур"));
  EXPECT_EQ(Tree->FocusedRecordIndex(), RecordOf(1));
}

// A drag carries the dragged nodes' texts with DragDropText.
TEST_F(DataTree, ADragCarriesTheNodesTextsWhenAsked) {
  Geography();
  Tree->expandAll();
  Tree->FocusRecord(RecordOf(6), true);
  for (bool Text : {false, true}) {
    Tree->OptionsBehavior.DragDropText = Text;
    std::unique_ptr<QMimeData> Data(Tree->DragMimeData());
    ASSERT_TRUE(Data);
    EXPECT_EQ(Data->hasText(), Text);
    if (Text) {
      EXPECT_TRUE(Data->text().contains(QString::fromUtf8("Сочи")));
    }
  }
}

// Smart refresh keeps what the user opened while the data is saved and read again under the tree
// (a node moved elsewhere); without it the nodes show as after a full reload. A renamed node keeps
// them either way.
struct TSmartRefreshCase {
  bool Smart;
  bool MoveANode;  // a change of the hierarchy, else of a name only
};
struct DataTreeSmartRefresh : DataTree, testing::WithParamInterface<TSmartRefreshCase> {};

TEST_P(DataTreeSmartRefresh, KeepsTheUsersNodesOpenOnlyWhenOn) {
  const TSmartRefreshCase c = GetParam();
  Geography();
  Tree->SetSmartRefresh(c.Smart);
  EXPECT_EQ(Tree->OptionsData().SmartRefresh, c.Smart);
  Tree->collapseAll();
  Tree->expand(Ctl()->IndexOfRecord(RecordOf(7)));  // Турция
  Tree->setCurrentIndex(Cell(9, "Name"));           // Кемер
  QApplication::processEvents();
  if (c.MoveANode) {
    // Сочи straight under Россия: saved, and the list read again.
    TDataSet* D = Frame->GetDataSet();
    ASSERT_TRUE(D->Locate("Id", Variant(6), 0));
    ASSERT_TRUE(Frame->Edit());
    D->FieldByName("ParentId")->SetAsInteger(1);
    ASSERT_TRUE(Frame->Apply());
    EXPECT_EQ(Ctl()->ParentRecord(RecordOf(6)), RecordOf(1));
  } else {
    ASSERT_TRUE(Ctl()->setData(Cell(10, "Name"), QStringLiteral("Аланья-Махмутлар")));
    ASSERT_TRUE(Tree->PostEditing(true));
  }
  QApplication::processEvents();
  EXPECT_EQ(Tree->isExpanded(Ctl()->IndexOfRecord(RecordOf(7))), c.Smart || !c.MoveANode);
  if (!c.MoveANode) {
    EXPECT_EQ(ServerName(10), "Аланья-Махмутлар");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataTreeSmartRefresh,
                         testing::Values(TSmartRefreshCase{true, false}, TSmartRefreshCase{true, true},
                                         TSmartRefreshCase{false, false}, TSmartRefreshCase{false, true}));
