// The order book list over the stand-in's provider in process: the parameter tabs and their "*"
// markers, the refusals of the parameter page ("Выберите даты"), the numbers that make the other
// parameters read-only, the list of demo books with its columns, and opening a book in the editor.
#include <QApplication>
#include <algorithm>
#include <map>
#include <tuple>
#include <QColor>
#include <QPixmap>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "framework/ui/garEdFrame.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "documents/vkoOrderBookView.h"
#include "documents/vkoOrderBookListFields.h"
#include "tourism/boxes/vkoOrderBookStatusImages.h"
#include "controls/pulImageList.h"
#include "controls/pulActions.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "testkit/vkcTestLookup.h"

namespace {

// Answers modal forms while it is in scope: the hook notes the text of the form's "Message" label,
// renders the form and clicks the named button. The hook captures this object, so it must be
// replaced before the object dies, which the destructor does.
struct TAnswer {
  std::vector<std::string> Messages;
  explicit TAnswer(const char* Button = "OK") {
    SetModalFormTestHook([this, Button](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      RenderWidgetToPng(&F, "OrderBookListMessage");
      if (auto* B = F.findChild<TpulButton*>(Button)) B->click();
    });
  }
  ~TAnswer() {
    // From here on a modal form counts as a test failure, so a message that appears outside an
    // answer's scope is reported and not quietly accepted.
    SetModalFormTestHook([](TpulForm& Form) { ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString(); });
  }
};

struct TViewTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"booklist_view"};
  std::unique_ptr<TComponent> Module;
  std::unique_ptr<TvkoOrderBookView> View;
  // The program's own lock service, given back when the test ends (the next tests lock books).
  TvkoOrderBookEditFrame::TLockService SavedLocks;
  void SetUp() override {
    // The order book document the list opens books with (a session makes it at log-in).
    Module = CreateOrderBookModule();
    // No server session here: the book's lock has nobody to ask.
    SavedLocks = TvkoOrderBookEditFrame::LockService();
    // Taking a lock succeeds at once and releasing it does nothing, so an editor can open a book
    // for editing without a session. The previous pair was saved just before, as this assignment
    // overwrites it for the whole program.
    TvkoOrderBookEditFrame::LockService() = {[](const std::string&, const std::string&, TGUID&) { return true; },
                                             [](const TGUID&) {}};
    // A book tree gets its providers through this hook when it connects, which lets an editor
    // opened from the list find the list's own demo books. The providers are captured by value, so
    // the hook does not refer to the fixture.
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    View = std::make_unique<TvkoOrderBookView>();
    // The data set must know its provider before Open, and the events are processed after show so
    // that the tests start with a laid-out page.
    View->DataSet()->SetAppServer(Server.Providers);
    View->Open();
    View->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // Editors opened from the list live in top-level windows of their own, so deleting the view is
    // not relied on to remove them. They are closed first, while the view, the module and the stub
    // locks they may use are still there; the real lock service comes back last.
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* E = W->findChild<TvkoOrderBookEditFrame*>()) {
        E->Close();
        W->close();
      }
    View.reset();
    Module.reset();
    OrderBookConnectHook() = nullptr;
    TvkoOrderBookEditFrame::LockService() = SavedLocks;
  }
  TField* Param(const char* Name) { return View->DataFrameParams()->FieldByName(Name); }
  // A field can be written only while its data set is in edit or insert state, so editing starts
  // when needed. Nothing is posted here: the set stays in edit state, which is why a test may call
  // Clear on a parameter right after using this method.
  void SetParam(const char* Name, const Variant& V) {
    TDataSet* P = View->DataFrameParams();
    if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
    P->FieldByName(Name)->SetValue(V);
  }
  // The tab is found by its page widget and not by its caption, because the caption is the very
  // thing that changes when the tab is marked.
  QString TabText(QTabWidget* Tabs, const char* Name) { return Tabs->tabText(Tabs->indexOf(View->Tab(Name))); }
};

}  // namespace

TEST_F(TViewTest, TabMarkersFollowTheParameters) {
  struct Case {
    const char* Param;
    Variant Value;
    const char* Tab;
    bool InOrders;
    const char* Marked;
  };
  // InOrders tells which tab control holds the tab: the inner one for orders or the outer one for
  // the page. The hotel row shows that marking also drops trailing blanks, since the star follows
  // the last letter directly.
  const Case Cases[] = {
      {"FullName", Variant("Иванов"), "tsCommon", false, "Общее*"},
      {"TouragencyId", Variant(3), "tsCustomer", false, "Покупатель*"},
      {"HotelId", Variant(2), "tsHotel", true, "Объект размещения*"},
      {"IsTripOrder", Variant(true), "tsTrip", true, "Рейс*"},
      {"AvoidDateTimeFrom", Variant(46400.0), "tsAddition", false, "Дополнительно*"},
  };
  for (const Case& C : Cases) {
    QTabWidget* Tabs = C.InOrders ? View->pcOrders : View->pcParams;
    // The unmarked caption is kept from the running page, so the check after Clear compares with
    // the exact original, trailing blanks included.
    const QString Plain = TabText(Tabs, C.Tab);
    EXPECT_FALSE(Plain.endsWith('*')) << C.Param;
    SetParam(C.Param, C.Value);
    EXPECT_EQ(TabText(Tabs, C.Tab).toStdString(), C.Marked) << C.Param;
    // A mark on an inner tab has to show on the outer "Заказы" tab as well, otherwise a set hotel
    // parameter would be invisible from the other outer pages.
    if (C.InOrders) {
      EXPECT_EQ(View->pcParams->tabText(View->pcParams->indexOf(View->pcOrders)).toStdString(), "Заказы*");
    }
    // Clearing does two jobs: it proves that the mark goes away, and it keeps this parameter from
    // affecting the next case or the check after the loop that "Заказы" is plain again.
    Param(C.Param)->Clear();
    EXPECT_EQ(TabText(Tabs, C.Tab), Plain) << C.Param;
  }
  // The hotel tab keeps its two trailing blanks while it is not marked.
  EXPECT_EQ(TabText(View->pcOrders, "tsHotel").toStdString(), "Объект размещения  ");
  EXPECT_EQ(View->pcParams->tabText(View->pcParams->indexOf(View->pcOrders)).toStdString(), "Заказы");
  // "(Все)" is the default of a text.
  SetParam("PersonName", Variant("(Все)"));
  EXPECT_EQ(TabText(View->pcParams, "tsCustomer").toStdString(), "Покупатель");
}

TEST_F(TViewTest, MarkerRulesAndTheStatusMask) {
  // Both null and 0 count as the default of a number, so a field that was emptied and one that was
  // set to zero leave the tab unmarked alike. Only a real value such as 5 marks it.
  EXPECT_TRUE(IsOrderBookParamAtDefault(Variant::Null(), OrderBookParamDefault(ftInteger, Variant()), ftInteger));
  EXPECT_TRUE(IsOrderBookParamAtDefault(Variant(0), OrderBookParamDefault(ftInteger, Variant()), ftInteger));
  EXPECT_FALSE(IsOrderBookParamAtDefault(Variant(5), OrderBookParamDefault(ftInteger, Variant()), ftInteger));
  EXPECT_TRUE(IsOrderBookParamAtDefault(Variant(false), OrderBookParamDefault(ftBoolean, Variant()), ftBoolean));
  EXPECT_TRUE(IsOrderBookParamAtDefault(Variant("(Все)"), OrderBookParamDefault(ftString, Variant()), ftString));
  EXPECT_EQ(MarkedTabCaption("Объект размещения  ", true), "Объект размещения*");
  EXPECT_EQ(MarkedTabCaption("Объект размещения  ", false), "Объект размещения  ");
  // Worked in bits: 0x23 is 0x20, 0x02 and 0x01, and only 0x02 is left. 0x13 has 0x10 in place of
  // 0x20 and comes back unchanged, so the bit 0x01 is not simply cleared each time.
  EXPECT_EQ(StatusMaskAfterUncheck(0x23), 0x02);
  EXPECT_EQ(StatusMaskAfterUncheck(0x13), 0x13);
  // Unchecking an "exists" box on the page does the same to the parameter.
  SetParam("Status", Variant(0x23));
  // The box is first checked so that the next write is a real change from true to false. The mask
  // then goes from 0x23 to 0x02, the same result as the direct call above.
  SetParam("IsExistsAvoided", Variant(true));
  SetParam("IsExistsAvoided", Variant(false));
  EXPECT_EQ(Param("Status")->AsInteger(), 0x02);
}

TEST_F(TViewTest, ParametersWithoutDatesOrNumbersAreRefused) {
  {
    // The block limits the answer to the refused attempt. After it closes, the second attempt must
    // succeed without a message, as the hook left behind reports any modal form as a failure.
    TAnswer Answer;
    EXPECT_FALSE(View->SetActivePage(View->tsView));
    ASSERT_EQ(Answer.Messages.size(), 1u);
    EXPECT_EQ(Answer.Messages[0], "Выберите даты: «Дата оформления», «Даты заявки», «Дата изменений» или «Дата аннуляции».");
  }
  EXPECT_FALSE(View->ViewPageActive());
  // A person name "(все)" in any case goes as Null.
  SetParam("PersonName", Variant("(ВСЕ)"));
  // Filling one period is enough to pass the check that refused the page before. The person's name
  // is no substitute for it and is here only to see how it reaches the query.
  SetParam("CreationTimeFrom", Variant(46300.0));
  SetParam("CreationTimeTill", Variant(46340.0));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  // The value is read from the query's parameters and not from the parameter page, because the
  // text is turned into null on its way to the provider. The capitals show that the comparison
  // ignores case for Cyrillic letters too.
  EXPECT_TRUE(View->DataSet()->Params().ParamByName("PersonName").Value().IsNull());
  EXPECT_GT(View->DataSet()->RecordCount(), 20);
}

// Each period of the page reads as one row: "с" with its editor, then "по" with its own, beside it.
TEST_F(TViewTest, EachPeriodOfThePageStandsOnOneRow) {
  // The first pair is spelled out so that the compiler can deduce the element type; the two plain
  // braces after it are then converted to the same pair.
  for (auto [From, Till] : {std::pair{"CreationTimeFrom", "CreationTimeTill"}, {"DateBegininperiod", "DateEndinperiod"},
                            {"LastChangeDateBegininperiod", "LastChangeDateEndinperiod"}}) {
    QWidget* F = View->ParamEditor(From);
    QWidget* T = View->ParamEditor(Till);
    ASSERT_TRUE(F && T) << From;
    // Both editors are looked up in the grid of the first one's parent, so the two must share one
    // parent widget. Columns 1 and 3 leave 0 and 2 for the words in front of them. The spans do
    // not matter here and share one variable.
    auto* Grid = qobject_cast<QGridLayout*>(F->parentWidget()->layout());
    ASSERT_TRUE(Grid) << From;
    int FRow, FColumn, TRow, TColumn, Span;
    Grid->getItemPosition(Grid->indexOf(F), &FRow, &FColumn, &Span, &Span);
    Grid->getItemPosition(Grid->indexOf(T), &TRow, &TColumn, &Span, &Span);
    EXPECT_EQ(FRow, TRow) << From;
    EXPECT_EQ(FColumn, 1) << From;
    EXPECT_EQ(TColumn, 3) << Till;
  }
}

TEST_F(TViewTest, NumbersMakeTheOtherParametersReadOnlyAndListTheBooks) {
  // A range includes both ends, so 2001-2060 gives 60 books. Numbers alone are enough to open the
  // list: no period is set in this test, yet the page is not refused.
  SetParam("DocNumbers", Variant("2001-2060"));
  EXPECT_TRUE(View->ParamEditor("FullName")->Properties()->ReadOnly());
  // The numbers field itself has to stay editable, or the user could not empty it to get the other
  // parameters back.
  EXPECT_FALSE(View->ParamEditor("DocNumbers")->Properties()->ReadOnly());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(View->DataSet()->RecordCount(), 60);
  EXPECT_EQ(View->DataSet()->FieldByName("DocNumber")->DisplayLabel(), "№ заявки");
  EXPECT_TRUE(View->DataSet()->FieldByName("LastName")->Visible());
  EXPECT_FALSE(View->DataSet()->FieldByName("Id")->Visible());
  View->resize(1200, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookList").empty());
  // Going back to the parameters and emptying the numbers must lift the read-only state again,
  // which shows that it follows the current value and is not set once.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam("DocNumbers", Variant::Null());
  EXPECT_FALSE(View->ParamEditor("FullName")->Properties()->ReadOnly());
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListParams").empty());
}

// The "Тур" column reads as the tour's name, not its number.
TEST_F(TViewTest, TheTourColumnNamesTheTour) {
  // The lookup is registered under the name given here and filled before the list page opens, so
  // the tour column finds it when it builds its texts. It has to live until the texts have been
  // read.
  TTestLookup Tours("cdsTourLookup", {{"Id", ftInteger}, {"ShortName", ftWideString}});
  Tours.Add({Variant(10), Variant("Сочи-море")});
  Tours.Add({Variant(11), Variant("Поляна")});
  SetParam("DocNumbers", Variant("2001-2003"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  TgarGridDBDataController* Data = View->GridView->DataController();
  TgarGridColumn* Tour = Data->ColumnByFieldName("TourId");
  ASSERT_NE(Tour, nullptr);
  TField* Number = View->DataSet()->FieldByName("DocNumber");
  std::map<int, std::string> Shown;
  // The texts are keyed by book number, so the comparison does not depend on the order of the
  // grid's records. Tour 12 was not added above, hence the plain "12" for book 2003.
  for (int R = 0; R < Data->RecordCount(); ++R) Shown[VarToIntOrZero(Data->GetFieldValue(R, Number))] = Data->GetDisplayText(R, Tour);
  // Books 2001, 2002 and 2003 are of the tours 10, 11 and 12; a tour the list does not hold keeps its number.
  EXPECT_EQ(Shown, (std::map<int, std::string>{{2001, "Сочи-море"}, {2002, "Поляна"}, {2003, "12"}}));
}

TEST_F(TViewTest, EnterOpensTheFocusedBookInTheEditor) {
  SetParam("DocNumbers", Variant("2003"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  // The grid level opens the document of the focused row, and the filter to one number makes that
  // row certain. The editor is left open at the end; TearDown closes it.
  View->GridLevel->OpenCurrentDocument(true);
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->GetCaption(), "Заявка №2003");
  EXPECT_EQ(Editor->Book().BookFrame().State(), TpulDataFrameState::dsEdit);
}

TEST_F(TViewTest, StatusesHintsAndAnnulmentColoursOfTheRows) {
  SetParam("DocNumbers", Variant("2001-2010"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 10);
  TgarGridDBDataController* Data = View->GridView->DataController();
  TField* Number = View->DataSet()->FieldByName("DocNumber");
  // The handlers below take a record index, not a book number, and the order of the records is not
  // assumed. The result is -1 when the book is missing, which each case checks before using it.
  auto Row = [&](int DocNumber) {
    for (int R = 0; R < Data->RecordCount(); ++R)
      if (VarToIntOrZero(Data->GetFieldValue(R, Number)) == DocNumber) return R;
    return -1;
  };
  struct Case {
    int DocNumber;
    const char* Status;
    const char* CustomerHint;
  };
  // Books 2001 (agency, "Бронь"), 2004 (a private person, "Оплачено"), 2007 ("Предоплачено и закрыто").
  const Case Cases[] = {{2001, "Бронь", ""}, {2004, "Оплачено", "Частный клиент: "}, {2007, "Предоплачено и закрыто", ""}};
  TgarGridColumn* Status = Data->ColumnByFieldName("Status");
  TgarGridColumn* Customer = Data->ColumnByFieldName("LastName");
  // The handlers are called directly below, so they must be set first; this also reports a column
  // that has lost its handler as a clear failure.
  ASSERT_TRUE(Status && Status->OnGetDisplayText && Status->OnGetHint && Customer && Customer->OnGetHint);
  for (const Case& C : Cases) {
    const int R = Row(C.DocNumber);
    ASSERT_GE(R, 0) << C.DocNumber;
    EXPECT_EQ(Status->OnGetDisplayText(Data, R), C.Status) << C.DocNumber;
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test that allows more text after the status name.
    EXPECT_EQ(Status->OnGetHint(Data, R).rfind(C.Status, 0), 0u) << C.DocNumber;
    EXPECT_EQ(Customer->OnGetHint(Data, R).rfind(C.CustomerHint, 0), 0u) << C.DocNumber;
    // An empty expected hint makes the line above pass for any text, so emptiness is checked on
    // its own. For book 2001 the expected text is "" and the hint must be empty; for 2004 it
    // begins with the private client's words and must not be.
    EXPECT_EQ(Customer->OnGetHint(Data, R).empty(), !*C.CustomerHint) << C.DocNumber;
  }
  TgarGridColumn* Confirmed = Data->ColumnByFieldName("IsConfirmedCalc");
  ASSERT_TRUE(Confirmed && Confirmed->OnGetHint);
  EXPECT_EQ(Confirmed->OnGetHint(Data, Row(2001)), "");
  // A booked book whose annulment day has passed shows it in its row colour; a paid one does not.
  const TgarContentStyle* Due = Status->OnGetContentStyle(Data, Row(2001), Status);
  ASSERT_NE(Due, nullptr);
  EXPECT_NE(Due->Color, 0u);
  EXPECT_EQ(Status->OnGetContentStyle(Data, Row(2004), Status), nullptr);
  View->resize(1200, 400);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListStatuses").empty());
}

namespace {

// The model's cell of a record under the column with that caption (groups may hold the rows).
QVariant ModelCell(TgarGridDBDataController* Data, int Record, const char* Caption, int Role) {
  // The column is found by the caption the user sees. When no header matches, an invalid QVariant
  // is returned, and callers can tell that from a real cell with isValid.
  int Column = -1;
  for (int C = 0; C < Data->columnCount(); ++C)
    if (Data->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(Caption)) Column = C;
  if (Column < 0) return {};
  // The search calls itself for nested rows, which is why it is a named std::function and not a
  // plain lambda. It goes depth first and stops at the first valid answer.
  std::function<QVariant(const QModelIndex&)> Find = [&](const QModelIndex& Parent) -> QVariant {
    for (int Row = 0; Row < Data->rowCount(Parent); ++Row) {
      const QModelIndex I = Data->index(Row, Column, Parent);
      // The row kind is checked along with the record index, so that a group row cannot be
      // mistaken for the record that is wanted.
      if (Data->data(I, TgarGridDBDataController::RowKindRole).toInt() == int(rkData) &&
          Data->data(I, TgarGridDBDataController::RecordIndexRole).toInt() == Record)
        return Data->data(I, Role);
      // Child rows hang under the first column of their parent, as is usual in Qt models, so the
      // descent uses column 0 and not the column being read.
      const QModelIndex First = Data->index(Row, 0, Parent);
      if (Data->rowCount(First) > 0)
        if (QVariant V = Find(First); V.isValid()) return V;
    }
    return {};
  };
  return Find(QModelIndex());
}

}  // namespace

TEST_F(TViewTest, TheStatusReadsAsATextAfterItsMark) {
  SetParam("DocNumbers", Variant("2001-2010"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  TgarGridDBDataController* Data = View->GridView->DataController();
  TField* Number = View->DataSet()->FieldByName("DocNumber");
  int Row = -1;
  for (int R = 0; R < Data->RecordCount(); ++R)
    if (VarToIntOrZero(Data->GetFieldValue(R, Number)) == 2001) Row = R;
  ASSERT_GE(Row, 0);
  // The status is a number field that shows its name: aligned left, as texts are; the number of
  // the book stays right.
  const QVariant Status = ModelCell(Data, Row, "Статус", Qt::TextAlignmentRole);
  ASSERT_TRUE(Status.isValid());
  // The role holds horizontal and vertical flags in one number. The mask leaves the horizontal
  // part, so the vertical alignment may change without breaking this check.
  EXPECT_EQ(Status.toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
  EXPECT_EQ(ModelCell(Data, Row, "№ заявки", Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
  EXPECT_EQ(ModelCell(Data, Row, "Статус", Qt::DecorationRole).value<QColor>().rgba(), OrderBookStatusMarkColor(Variant(1)));
  // Book 2001 is booked: its cell shows the booked status's picture, a badge in the mark's colour;
  // a book of status 12 shows a picture of its own, not that of status 2.
  const QPixmap Picture = View->StatusPicture(Row);
  // The size is checked first because the pixel read below, at 3 across and 8 down, needs a
  // picture that reaches that far.
  ASSERT_EQ(Picture.size(), QSize(16, 16));
  EXPECT_EQ(Picture.toImage(), OrderBookStatusImages()->GetPixmap(OrderBookStatusImageIndex(Variant(1))).toImage());
  EXPECT_EQ(Picture.toImage().pixel(3, 8), OrderBookStatusMarkColor(Variant(1)));
  EXPECT_NE(OrderBookStatusImageIndex(Variant(12)), OrderBookStatusImageIndex(Variant(2)));
  EXPECT_NE(OrderBookStatusImages()->GetPixmap(OrderBookStatusImageIndex(Variant(12))).toImage(),
            OrderBookStatusImages()->GetPixmap(OrderBookStatusImageIndex(Variant(2))).toImage());
  // An index of -1 stands for "no picture". Status 9 and a missing status both give it, so callers
  // must test the index before asking for a pixmap.
  EXPECT_EQ(OrderBookStatusImageIndex(Variant(9)), -1);
  EXPECT_EQ(OrderBookStatusImageIndex(Variant::Null()), -1);
  struct Case {
    int Status;
    bool Marked;
  };
  // A mark colour of 0 means that there is no mark, so the test compares with 0 and does not fix
  // the colours themselves. Status 0 and the unlisted 42 have none.
  for (const Case& C : {Case{1, true}, Case{4, true}, Case{5, true}, Case{17, true}, Case{0, false}, Case{42, false}})
    EXPECT_EQ(OrderBookStatusMarkColor(Variant(C.Status)) != 0, C.Marked) << C.Status;
  View->resize(1200, 400);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListStatusMarks").empty());
}

// The statuses of an availability request have no picture; their rows are as high as the others
// and their names start where the others' do.
TEST_F(TViewTest, RowsWithoutAStatusPictureKeepItsPlace) {
  SetParam("DocNumbers", Variant("1901, 1903, 2001"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 3);
  // The heights are read from the view below, so the widget gets a size and the events are
  // processed first; the rows are then laid out.
  View->resize(1000, 300);
  QApplication::processEvents();
  TgarGridDBDataController* Data = View->GridView->DataController();
  TField* Number = View->DataSet()->FieldByName("DocNumber");
  int Column = -1;
  for (int C = 0; C < Data->columnCount(); ++C)
    if (Data->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8("Статус")) Column = C;
  ASSERT_GE(Column, 0);
  // By book number: the status cell's height as shown and as its delegate asks, and its picture.
  std::map<int, std::tuple<int, int, bool>> Cells;
  // Only top-level rows are visited, and those that are not data rows are skipped. If grouping
  // moved the books a level down, the count check after the loop would fail.
  for (int Row = 0; Row < Data->rowCount(QModelIndex()); ++Row) {
    const QModelIndex I = Data->index(Row, Column, QModelIndex());
    if (Data->data(I, TgarGridDBDataController::RowKindRole).toInt() != int(rkData)) continue;
    const int Record = Data->data(I, TgarGridDBDataController::RecordIndexRole).toInt();
    QStyleOptionViewItem O;
    // The options are taken from the viewport so that the delegate measures with the same font and
    // style settings as the shown grid.
    O.initFrom(View->GridView->viewport());
    Cells[VarToIntOrZero(Data->GetFieldValue(Record, Number))] = {
        View->GridView->visualRect(I).height(), View->GridView->itemDelegate()->sizeHint(O, I).height(),
        !View->StatusPicture(Record).isNull()};
  }
  // This check has to come before the lookups: indexing a map with a missing key adds an empty
  // entry, and two missing books would then agree on a height of 0.
  ASSERT_EQ(Cells.size(), 3u);
  EXPECT_TRUE(std::get<2>(Cells[2001]));
  for (int Doc : {1901, 1903}) {
    EXPECT_FALSE(std::get<2>(Cells[Doc])) << Doc;
    EXPECT_EQ(std::get<0>(Cells[Doc]), std::get<0>(Cells[2001])) << Doc;
    EXPECT_EQ(std::get<1>(Cells[Doc]), std::get<1>(Cells[2001])) << Doc;
  }
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListRequestRows").empty());
}

TEST(OrderBookListCommands, WhenTheyMayRun) {
  using K = TvkoOrderBookListCommand;
  // Builds a state in which the page, the list and the focus permit commands, so a case varies
  // only the status, the selection, the invoices and the person. PersonId stays unset unless a
  // person is asked for.
  auto State = [](int Status, int Selected, bool Invoices, bool Person) {
    TvkoOrderBookListState S;
    S.ViewPage = S.ListActive = S.Focused = true;
    S.ListEmpty = false;
    S.Selected = Selected;
    S.HasInvoices = Invoices;
    S.Status = Variant(Status);
    if (Person) S.PersonId = Variant(3);
    return S;
  };
  struct Case {
    const char* Name;
    K Command;
    TvkoOrderBookListState State;
    bool Enabled;
  };
  TvkoOrderBookListState Params = State(2, 1, true, false);
  Params.ViewPage = false;
  // Annulling accepts three selected books, while vouchers want exactly one: the same invoiced
  // status 2 passes with one selected and fails with two. Statuses 9 and 10 are refused vouchers
  // even with an invoice. For the agent's report, two rows differ only in the person, and that
  // alone turns it off.
  const Case Cases[] = {
      {"check", K::CheckUp, State(1, 1, false, false), true},
      {"check on the parameters", K::CheckUp, Params, false},
      {"annul", K::Avoid, State(4, 3, false, false), true},
      {"vouchers of an invoiced book", K::PrintVoucher, State(2, 1, true, false), true},
      {"vouchers of two selected books", K::PrintVoucher, State(2, 2, true, false), false},
      {"vouchers of a booked book", K::PrintVoucher, State(1, 1, false, false), false},
      {"vouchers without a status", K::PrintVoucher, State(0, 1, false, false), false},
      {"vouchers of an availability request", K::PrintVoucher, State(9, 1, true, false), false},
      {"vouchers of its cancel", K::PrintVoucher, State(10, 1, true, false), false},
      {"an invoice", K::PrintBaseDoc, State(3, 1, true, false), true},
      {"an invoice of an annulled book", K::PrintBaseDoc, State(5, 1, true, false), false},
      {"an invoice of a book without one", K::PrintBaseDoc, State(3, 1, false, false), false},
      {"the agent's report", K::PrintSubagency, State(3, 1, true, false), true},
      {"the agent's report of a private person", K::PrintSubagency, State(3, 1, true, true), false},
      {"the agent's report of a booked book", K::PrintSubagency, State(1, 1, true, false), false},
      {"comments", K::EditComment, State(1, 1, false, false), true},
  };
  for (const Case& C : Cases) EXPECT_EQ(OrderBookListCommandEnabled(C.Command, C.State), C.Enabled) << C.Name;
}

TEST_F(TViewTest, CheckAndAnnulOpenTheBookAndRunOnceItIsEntered) {
  std::vector<std::string> Ran;
  // The hooks are static and capture the local list by reference, so they must be emptied before
  // the test ends; the last lines do that. Each entry carries the editor's caption, which proves
  // that the command ran on the right book.
  TvkoOrderBookEditFrame::CheckOrderBookHook() = [&](TvkoOrderBookEditFrame& E) { Ran.push_back("check " + E.GetCaption()); };
  TvkoOrderBookEditFrame::AvoidOrderBookHook() = [&](TvkoOrderBookEditFrame& E) { Ran.push_back("annul " + E.GetCaption()); };
  SetParam("DocNumbers", Variant("2003"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  // Without a print module its commands are not offered (the program's module is put back below).
  const auto ProgramPrint = TvkoOrderBookView::PrintHook();
  TvkoOrderBookView::PrintHook() = nullptr;
  // The action's visibility is worked out in Update, so it has to be called again after each
  // change of the print hook before the state is read.
  View->aPrintOrderBook->Update();
  EXPECT_FALSE(View->aPrintOrderBook->isVisible());
  View->aCheckUp->Update();
  ASSERT_TRUE(View->aCheckUp->isEnabled());
  View->aCheckUp->Execute();
  // The command opens the book's editor first and runs the check after that, so the events are
  // processed before the result is read.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Ran, (std::vector<std::string>{"check Заявка №2003"}));
  // The editor opened by the check is closed here, so the printing part starts from the list
  // alone.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<TvkoOrderBookEditFrame*>()) {
      E->Close();
      W->close();
    }
  Ran.clear();
  // A print module offers its forms: the book's vouchers wait for an invoice.
  std::vector<int32_t> Printed;
  // The recorder stands in for a print module and notes only the kind it is asked for. It refers
  // to a local vector, so the saved hook is put back once the calls are checked.
  TvkoOrderBookView::PrintHook() = [&](TvkoOrderBookView&, int32_t Kind, const Variant&) { Printed.push_back(Kind); };
  View->aPrintOrderBook->Update();
  EXPECT_TRUE(View->aPrintOrderBook->isVisible());
  View->aPrintOrderBook->Execute();
  EXPECT_EQ(Printed, (std::vector<int32_t>{1}));
  TvkoOrderBookView::PrintHook() = ProgramPrint;
  TvkoOrderBookEditFrame::CheckOrderBookHook() = nullptr;
  TvkoOrderBookEditFrame::AvoidOrderBookHook() = nullptr;
}

TEST_F(TViewTest, ABookShowsItsTouristsOrdersInvoicesAndCommentsBelowIt) {
  // Book 2005: a hotel order and more for its tourists, a customer and a subagency invoice, and two
  // comments (a note and an important internal one).
  SetParam("DocNumbers", Variant("2005"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  // The detail views are looked up by master record below, so the record is expanded first. Index
  // 0 is the wanted book because the list was just checked to hold one record.
  View->GridView->ExpandMasterRecord(0, true);
  View->resize(1300, 760);
  QApplication::processEvents();
  // Gives one column of a detail level as the user reads it. A missing level or view yields an
  // empty list and a missing column yields "?", so both show up in the checks. Rows rejected by
  // the level's record filter are left out, since the controller can hold more rows than it shows.
  auto Texts = [&](const char* Field, const char* Column) {
    std::vector<std::string> Out;
    TgarDataGridLevel* Level = View->DetailLevel(Field);
    TgarGridDBTableView* Detail = Level ? View->GridView->DetailViewOfRecord(0, Level) : nullptr;
    if (!Detail) return Out;
    TgarGridDBDataController* C = Detail->DataController();
    const TgarGridColumn* Col = C->ColumnByFieldName(Column);
    for (int R = 0; R < C->RecordCount(); ++R)
      if (!C->RecordFilter || C->RecordFilter(C, R)) Out.push_back(Col ? C->GetDisplayText(R, Col) : "?");
    return Out;
  };
  const auto Db = Server.Server->Database().Query("SELECT count(*) FROM vko_tourist WHERE OrderBookId = 1005").Rows;
  EXPECT_EQ(int64_t(Texts("vko_Tourist", "FullName_multilanguage").size()), Db[0][0].AsInt64());
  EXPECT_FALSE(Texts("vko_Tourist", "FullName_multilanguage").at(0).empty());
  // The orders: each with its kind's name, its full number and its text.
  const std::vector<std::string> Kinds = Texts("vko_AllOrders", "OrderTypeid");
  ASSERT_FALSE(Kinds.empty());
  for (const std::string& K : Kinds) EXPECT_FALSE(K.empty());
  for (const std::string& N : Texts("vko_AllOrders", "OrderNumber")) EXPECT_EQ(N.rfind("2005/", 0), 0u) << N;
  // One order with a text is enough: the loop remembers whether any was found, so kinds without a
  // description do not fail the test.
  bool Described = false;
  for (const std::string& T : Texts("vko_AllOrders", "OrderId")) Described = Described || !T.empty();
  EXPECT_TRUE(Described);
  // Only the customer's invoice, its status by name and its sum in its currency.
  const std::vector<std::string> Invoices = Texts("vko_OrderBookInvoice", "DocNumber");
  EXPECT_EQ(Invoices, std::vector<std::string>{"2005"});
  EXPECT_EQ(Texts("vko_OrderBookInvoice", "DocumentStatus"), std::vector<std::string>{GetBaseDocumentStatusText(Variant(2))});
  ASSERT_EQ(Texts("vko_OrderBookInvoice", "Total").size(), 1u);
  EXPECT_NE(Texts("vko_OrderBookInvoice", "Total")[0].find("4"), std::string::npos);
  // The comments with their authors and importance.
  const std::vector<std::string> Comments = Texts("vko_OrderBookComment", "Comment");
  ASSERT_EQ(Comments.size(), 2u);
  // The comments are searched for and not compared by position, so their order in the list is
  // free.
  EXPECT_NE(std::find(Comments.begin(), Comments.end(), "Проверить оплату до выдачи документов"), Comments.end());
  const std::vector<std::string> Severity = Texts("vko_OrderBookComment", "CommentSeverity");
  EXPECT_NE(std::find(Severity.begin(), Severity.end(), "Важное"), Severity.end());
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListDetails").empty());
}

TEST_F(TViewTest, EachOrderKindHasItsLevelAndAServiceOrderReadsAsItsServices) {
  // Book 2005 has orders of several kinds; its service order an excursion and a yacht trip of its own.
  SetParam("DocNumbers", Variant("2005"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  View->GridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  // The rows a level shows under the book: (kind, order number, text).
  auto Rows = [&](const char* Level) {
    std::vector<std::tuple<int, std::string, std::string>> Out;
    TgarDataGridLevel* L = View->DetailLevel(Level);
    TgarGridDBTableView* Detail = L ? View->GridView->DetailViewOfRecord(0, L) : nullptr;
    if (!Detail) return Out;
    TgarGridDBDataController* C = Detail->DataController();
    TField* Kind = C->DataSet()->FindField("OrderTypeid");
    for (int R = 0; R < C->RecordCount(); ++R)
      if (!C->RecordFilter || C->RecordFilter(C, R))
        Out.emplace_back(VarToIntOrZero(C->GetFieldValue(R, Kind)), C->GetDisplayText(R, C->ColumnByFieldName("OrderNumber")),
                         C->GetDisplayText(R, C->ColumnByFieldName("OrderId")));
    return Out;
  };
  const auto All = Rows("vko_AllOrders");
  ASSERT_FALSE(All.empty());
  struct Case {
    const char* Level;
    int Kind;
  };
  size_t Listed = 0;
  for (const Case& C : {Case{"glVko_abodeorder", 1}, Case{"glVko_transpquota", 2}, Case{"glVko_transferorder", 3},
                        Case{"glVko_serviceorder", 100}}) {
    ASSERT_NE(View->DetailLevel(C.Level), nullptr) << C.Level;
    // The full list is cut down to one kind and serves as the expectation for that kind's level.
    // Both sides are sorted because the levels need not list the orders in the same sequence.
    auto Expected = All;
    Expected.erase(std::remove_if(Expected.begin(), Expected.end(), [&](const auto& R) { return std::get<0>(R) != C.Kind; }),
                   Expected.end());
    auto Shown = Rows(C.Level);
    std::sort(Shown.begin(), Shown.end());
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Shown, Expected) << C.Level;
    Listed += Shown.size();
  }
  // Every order of the book is under the level of its kind.
  EXPECT_EQ(Listed, All.size());
  const auto Services = Rows("glVko_serviceorder");
  ASSERT_EQ(Services.size(), 1u);
  const std::string Text = std::get<2>(Services[0]);
  EXPECT_NE(Text.find("Прогулка на яхте"), std::string::npos) << Text;
  EXPECT_NE(Text.find(", "), std::string::npos) << Text;  // the excursion, then the yacht trip
  View->resize(1300, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "OrderBookListOrderKinds").empty());
}

TEST(OrderBookListDetails, AnOrderRowOfTheListReadsAsItsKindsText) {
  // A custom order's row without its tourists names its kind and period only; a transport order's
  // row brings its seat count.
  TpulClientDataSet Rows;
  // The row carries just a kind, a service type and two dates, and the service type stays null.
  // The text must manage with that: no word about tourists, but still the bracket that the period
  // brings.
  for (const char* Name : {"OrderTypeid", "ServiceTypeId"}) Rows.FieldDefs().Add(Name, ftInteger);
  Rows.FieldDefs().Add("BeginDate", ftDateTime);
  Rows.FieldDefs().Add("EndDate", ftDateTime);
  Rows.CreateDataSet();
  Rows.Append();
  Rows.FieldByName("OrderTypeid")->SetAsInteger(104);
  Rows.FieldByName("BeginDate")->SetValue(Variant(46600.0));
  Rows.FieldByName("EndDate")->SetValue(Variant(46602.0));
  Rows.Post();
  const std::string Text = GetCustomOrderDetailText(true, Rows, VkcCurrentLanguage());
  EXPECT_EQ(Text.find("турист"), std::string::npos) << Text;
  EXPECT_NE(Text.find("("), std::string::npos) << Text;
}
