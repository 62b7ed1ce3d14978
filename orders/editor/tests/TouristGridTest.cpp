// The tourists of a stored book named and dated in the editor's tourist grid as a user types them:
// the cell's editor takes the typed text, Tab goes on, and the row keeps what was typed.
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/TestServer.h"
#include "testkit/pulGridTyping.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "runtime/pulVariants.h"

namespace {

struct TouristGrid : ::testing::Test {
  TAdministratorEmployee Employee;
  TStandInServer Server{"tourist_grid"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
  }
  void TearDown() override {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TDataSet* Tourists() { return Editor->Book().GetTouristDataFrame()->GetDataSet(); }
  TgarGridDBTableView& Grid() { return *Editor->gTourists->Levels().front()->View(); }
  // The grid's record of the book's first tourist who is not the customer and may change.
  int FreeTouristRecord(Variant& Id) {
    TgarGridDBDataController* Ctl = Grid().DataController();
    TField* IdField = Tourists()->FieldByName("Id");
    for (int R = 0; R < Ctl->RecordCount(); ++R) {
      const Variant V = Ctl->GetFieldValue(R, IdField);
      if (!Tourists()->Locate("Id", V, 0)) continue;
      if (VarToBoolDef(Tourists()->FieldByName("IsCustomer")->Value(), false)) continue;
      if (!CanEditBookTourist(&Editor->Book().BookFrame(), V, false)) continue;
      Id = V;
      return R;
    }
    return -1;
  }
  // Opens the cell, types Text key by key into its editor and leaves it with Tab, as at the display.
  void TypeAndTab(int Record, const char* Field, const char* Text) {
    TgarGridColumn* Column = Grid().DataController()->ColumnByFieldName(Field);
    ASSERT_NE(Column, nullptr) << Field;
    const QModelIndex Cell = GridCell(Grid(), Record, Column);
    Grid().setFocus();
    Grid().setCurrentIndex(Cell);
    static_cast<QAbstractItemView&>(Grid()).edit(Cell);
    QWidget* Editor = Grid().CellEditor();
    ASSERT_NE(Editor, nullptr) << "no editor for " << Field;
    QWidget* Inner = Editor;
    if (auto* E = qobject_cast<TgarCustomEdit*>(Editor)) Inner = E->InnerControl();
    Inner->setFocus();
    if (*Text) QTest::keyClick(Inner, Qt::Key_A, Qt::ControlModifier);
    for (QChar C : QString::fromUtf8(Text)) {
      QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
      QApplication::sendEvent(Inner, &Press);
    }
    QTest::keyClick(Inner, Qt::Key_Tab);
    QApplication::processEvents();
  }
};

}  // namespace

// A name typed over a stored tourist's name starts the edit of his row through the grid: the
// tourist is his book's sub-document, so the edit finds its document (it answered "Документ не
// определен" and the name went back).
TEST_F(TouristGrid, ANameTypedOverAStoredTouristsNameIsKept) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  Editor->NavigateTo(Editor->aNavCommon);
  Variant Id;
  const int Record = FreeTouristRecord(Id);
  ASSERT_GE(Record, 0);
  TypeAndTab(Record, "FullName_multilanguage", "Петрова Анна");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // Tab went on to the next cell of the row, which is still being edited.
  EXPECT_EQ(Tourists()->State(), dsEdit);
  EXPECT_TRUE(VarSameValues(Tourists()->FieldByName("Id")->Value(), Id));
  EXPECT_EQ(Tourists()->FieldByName("FullName_multilanguage")->AsString(), "Петрова Анна");
  RenderWidgetToPng(Editor.get(), "TouristGridNameTyped");
  ASSERT_TRUE(Editor->Book().GetTouristDataFrame()->Apply());
  ASSERT_TRUE(Tourists()->Locate("Id", Id, 0));
  EXPECT_EQ(Tourists()->FieldByName("FullName_multilanguage")->AsString(), "Петрова Анна");
}

// A birth date typed into its cell is the date typed; a text that is no date is refused with a
// message naming the column and stays in the cell to be mended; a cell passed with Tab stays empty
// (a spin box of date sections stored 12.01.2000 for "12.03.1980", 01.01.2000 for "15031980" and for
// an empty cell).
TEST_F(TouristGrid, ABirthDateIsWhatWasTypedOrRefusedNamingTheColumn) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  Editor->NavigateTo(Editor->aNavCommon);
  Variant Id;
  const int Record = FreeTouristRecord(Id);
  ASSERT_GE(Record, 0);
  TpulCustomDataFrame* Frame = Editor->Book().GetTouristDataFrame();
  // The tourist's birth date empty to begin with.
  ASSERT_TRUE(Tourists()->Locate("Id", Id, 0));
  ASSERT_TRUE(Frame->Edit());
  Tourists()->FieldByName("BirthDate")->Clear();
  ASSERT_TRUE(Frame->Apply());

  // Tab through the empty cell: nothing is stored.
  TypeAndTab(Record, "BirthDate", "");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_TRUE(Tourists()->FieldByName("BirthDate")->IsNull()) << Tourists()->FieldByName("BirthDate")->AsString();

  // A date in the form the dates are shown in.
  TypeAndTab(Record, "BirthDate", "12.03.1980");
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Tourists()->FieldByName("BirthDate")->AsString(), "12.03.1980");

  // Eight digits are no date here: refused, the column named, the text kept in its cell.
  TypeAndTab(Record, "BirthDate", "15031980");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Дата рождения"), std::string::npos) << Messages[0];
  EXPECT_NE(Messages[0].find("15031980"), std::string::npos) << Messages[0];
  EXPECT_EQ(Tourists()->FieldByName("BirthDate")->AsString(), "12.03.1980");
  auto* Cell = qobject_cast<TgarCustomTextEdit*>(Grid().CellEditor());
  ASSERT_NE(Cell, nullptr) << "the cell's editor stays";
  EXPECT_EQ(Cell->InnerEdit()->text().toStdString(), "15031980");
  RenderWidgetToPng(Editor.get(), "TouristGridBirthDateRefused");
  QTest::keyClick(Cell->InnerControl(), Qt::Key_Escape);
  QApplication::processEvents();
  if (Frame->IsEditing()) Frame->Cancel();
}

// Insert in the grid with the focus on a tourist's passport starts the new tourist at his name, the
// first column, as the grid promises of a new record: typing then named him (the second of two
// tourists typed at the display got his name in the passport column).
TEST_F(TouristGrid, InsertStartsTheNewTouristAtHisNameWhereverTheFocusWas) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  Editor->NavigateTo(Editor->aNavCommon);
  TgarGridColumn* Passport = Grid().DataController()->ColumnByFieldName("PassportData");
  ASSERT_NE(Passport, nullptr);
  const int Before = Grid().DataController()->RecordCount();
  ASSERT_GT(Before, 0);
  Grid().setFocus();
  Grid().setCurrentIndex(GridCell(Grid(), 0, Passport));
  ASSERT_NE(Grid().currentIndex().column(), Grid().header()->logicalIndex(0));
  QTest::keyClick(&Grid(), Qt::Key_Insert);
  ASSERT_TRUE(WaitUntil([&] { return Grid().DataController()->RecordCount() == Before + 1; })) << Messages.size();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  const QModelIndex Now = Grid().currentIndex();
  ASSERT_TRUE(Now.isValid());
  EXPECT_EQ(Now.column(), Grid().header()->logicalIndex(0));
  EXPECT_EQ(Grid().DataController()->GetDisplayText(Grid().FocusedRecordIndex(), Grid().DataController()->ColumnByFieldName("FullName_multilanguage")), "");
  RenderWidgetToPng(Editor.get(), "TouristGridInsertAtTheName");
  if (Editor->Book().GetTouristDataFrame()->IsEditing()) Editor->Book().GetTouristDataFrame()->Cancel();
}
