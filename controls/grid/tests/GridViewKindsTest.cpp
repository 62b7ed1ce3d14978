// The banded table view and the card view over the orders list, and the table view's behaviour
// options: the immediate editor, cell hints, cycling and tabbing between cells, Enter to the next
// cell, the always-shown editor and the ellipsis options; with renders of both view kinds.
#include <QLineEdit>
#include <QTest>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBCardView.h"
#include "controls/pulFormRender.h"

namespace {

struct TGridKinds : TGridFixture {
  // Opens the frame tree on a grid whose top level shows the given view.
  TgarDataGridLevel* OpenWith(TgarGridDBTableView* View) {
    EXPECT_TRUE(Root->Open());
    EXPECT_TRUE(Detail->Open());
    TgarDataGridLevel* L = Grid->AddLevel();
    View->setObjectName("gvOrders");
    L->SetView(View);
    L->SetDataFrame(Root.get());
    Window->show();
    QApplication::processEvents();
    return L;
  }
  TgarGridColumn* Col(const char* Field) { return Ctl()->ColumnByFieldName(Field); }
  // A cell editor is shown (the view is editing a cell).
  static bool Editing(TgarGridDBTableView* V) { return V->CellEditor() && V->CellEditor()->isVisible(); }
  // Leaves a shown cell editor without its value (Escape), then the record's edit.
  void CancelEditing(TgarGridDBTableView* V) {
    if (Editing(V)) QTest::keyClick(V->CellEditor(), Qt::Key_Escape);
    Grid->Levels().at(0)->PostEditing(false);
    QApplication::processEvents();
    EXPECT_FALSE(Editing(V));
  }
  QModelIndex Cell(int Id, const char* Field) { return Ctl()->IndexOfRecord(RecordOf(Id), Ctl()->IndexOfColumn(Col(Field))); }
};

}  // namespace

TEST_F(TGridKinds, BandedViewKeepsItsColumnsInTheirBands) {
  auto* V = new TgarGridDBBandedTableView;
  OpenWith(V);
  EXPECT_FALSE(V->OptionsBehavior.FocusFirstDataRowOnActivate);
  Col("Client")->Caption = "Клиент";
  Col("Amount")->Caption = "Сумма";
  Col("Country")->Caption = "Страна";
  const int Order = V->AddBand("Заказ и клиент");
  const int Money = V->AddBand("Оплата");
  V->SetColumnBand(Col("Amount"), Money);
  V->SetColumnBand(Col("Country"), Order);
  V->SyncHeader();
  QApplication::processEvents();
  // The band's columns stand together, the bands in their order.
  EXPECT_EQ(V->ColumnAtVisibleIndex(2), Col("Country"));
  EXPECT_EQ(V->ColumnAtVisibleIndex(3), Col("Amount"));
  const QRect A = V->BandRect(Order), B = V->BandRect(Money);
  QHeaderView* H = V->header();
  EXPECT_EQ(A.width(), H->sectionSize(0) + H->sectionSize(1) + H->sectionSize(Ctl()->IndexOfColumn(Col("Country"))));
  EXPECT_EQ(B.left(), A.right() + 1);
  EXPECT_EQ(B.width(), Col("Amount")->Width);
  // The band row stands above the column header, the header above the rows.
  EXPECT_TRUE(V->BandHeader()->isVisible());
  EXPECT_EQ(V->BandHeader()->geometry().bottom() + 1, H->geometry().top());
  EXPECT_EQ(H->geometry().bottom() + 1, V->viewport()->geometry().top());
  // A column moves within its band only.
  struct Case {
    const char* Field;
    int To;
    bool Moved;
  };
  for (const Case& C : {Case{"Amount", 0, false}, Case{"Country", 3, false}, Case{"Country", 1, true}}) {
    EXPECT_EQ(V->MoveColumn(Col(C.Field), C.To), C.Moved) << C.Field << " to " << C.To;
    EXPECT_EQ(V->ColumnAtVisibleIndex(C.To) == Col(C.Field), C.Moved) << C.Field;
  }
  // A caption that does not fit is cut with an ellipsis and shown whole as the band's hint.
  V->SetBandCaption(Money, "Оплата заказа с учётом скидок и комиссий агентства");
  const std::string Hint = V->BandHintText(Money);
  EXPECT_EQ(Hint, "Оплата заказа с учётом скидок и комиссий агентства");
  EXPECT_TRUE(V->ShownBandCaption(Money).endsWith(QChar(0x2026)));
  V->OptionsBandedView.BandHeaderEndEllipsis = false;
  EXPECT_EQ(V->ShownBandCaption(Money).toStdString(), Hint);
  V->BandHeaderHints = false;
  EXPECT_EQ(V->BandHintText(Money), "");
  EXPECT_EQ(V->BandHintText(Order), "");  // fits
  V->BandHeaderHints = true;
  V->OptionsBandedView.BandHeaderEndEllipsis = true;
  V->SetBandCaption(Money, "Оплата");
  // The detail level and the detail copies are banded views too.
  TgarDataGridLevel* Lines = Grid->Levels().at(0)->ChildLevels().at(0);
  EXPECT_NE(dynamic_cast<TgarGridDBBandedTableView*>(Lines->View()), nullptr);
  V->ExpandMasterRecord(RecordOf(1), true);
  QApplication::processEvents();
  EXPECT_NE(dynamic_cast<TgarGridDBBandedTableView*>(V->DetailViewOfRecord(RecordOf(1))), nullptr);
  // Enter still opens the focused document.
  Doc.SetDisplayMode(dmShow);
  int Opened = 0;
  DataControlDocumentOpener().Open = [&](TgarApplicationDocument*, IgarDataFrameParentContext*, bool) {
    ++Opened;
    return true;
  };
  V->setFocus();
  V->setCurrentIndex(Cell(3, "Client"));
  QTest::keyClick(V, Qt::Key_Return);
  DataControlDocumentOpener().Open = nullptr;
  EXPECT_EQ(Opened, 1);
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridBandedView").empty());
}

TEST_F(TGridKinds, CardViewShowsARecordPerCardAndMovesBetweenCards) {
  auto* V = new TgarGridDBCardView;
  OpenWith(V);
  Col("Client")->Caption = "Клиент";
  Col("Amount")->Caption = "Сумма";
  Col("Country")->Caption = "Страна";
  V->SetCardWidth(230);
  QApplication::processEvents();
  const int PerLine = V->CardsPerLine();
  ASSERT_GE(PerLine, 2);
  ASSERT_LT(PerLine, 5);
  EXPECT_TRUE(V->header()->isHidden());
  // Each card lists the columns under each other; a point of a card finds its cell.
  const QModelIndex Client4 = Cell(4, "Client");
  const QRect R = V->visualRect(Client4);
  EXPECT_TRUE(V->CardRect(Client4.row()).contains(R));
  EXPECT_EQ(V->indexAt(R.center()), Client4);
  EXPECT_EQ(V->visualRect(Cell(4, "Amount")).top(), R.bottom() + 1);
  EXPECT_FALSE(V->indexAt(QPoint(2, 2)).isValid());  // the gap around the cards
  // A click focuses the card's record.
  QTest::mouseClick(V->viewport(), Qt::LeftButton, {}, R.center());
  EXPECT_EQ(V->FocusedRecordIndex(), RecordOf(4));
  CancelEditing(V);
  // Keys move between cards: Right and Left along the line, Down and Up by a line.
  V->setFocus();
  V->setCurrentIndex(Ctl()->index(0, Client4.column()));
  struct Case {
    Qt::Key Key;
    int Row;
  };
  for (const Case& C : {Case{Qt::Key_Right, 1}, Case{Qt::Key_Down, 1 + PerLine}, Case{Qt::Key_Left, PerLine},
                        Case{Qt::Key_Up, 0}, Case{Qt::Key_End, Ctl()->rowCount() - 1}, Case{Qt::Key_Home, 0}}) {
    QTest::keyClick(V, C.Key);
    EXPECT_EQ(V->currentIndex().row(), C.Row) << C.Key;
  }
  // Captions that do not fit are cut with an ellipsis unless the option is off.
  Col("Country")->Caption = "Страна назначения по договору с туроператором";
  EXPECT_TRUE(V->ShownCaption(Col("Country")).endsWith(QChar(0x2026)));
  V->OptionsCardView.RowCaptionEndEllipsis = false;
  EXPECT_FALSE(V->ShownCaption(Col("Country")).endsWith(QChar(0x2026)));
  V->OptionsCardView.RowCaptionEndEllipsis = true;
  Col("Country")->Caption = "Страна";
  // Enter opens the focused card's document.
  Doc.SetDisplayMode(dmShow);
  std::vector<std::string> Opened;
  DataControlDocumentOpener().Open = [&](TgarApplicationDocument*, IgarDataFrameParentContext* Context, bool) {
    Variant Key;
    Context->GetParentObject(Key);
    Opened.push_back(VarToStr(Key));
    return true;
  };
  V->setCurrentIndex(Cell(2, "Client"));
  QTest::keyClick(V, Qt::Key_Return);
  DataControlDocumentOpener().Open = nullptr;
  EXPECT_EQ(Opened, std::vector<std::string>{"2"});
  V->setCurrentIndex(Cell(5, "Amount"));
  V->viewport()->repaint();
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridCardView").empty());
}

TEST_F(TGridKinds, ImmediateEditorStartsEditingOnTheFirstClick) {
  OpenWith(new TgarGridDBTableView);
  TgarGridDBTableView* V = View();
  struct Case {
    bool Immediate;
    bool Editing;
  };
  for (const Case& C : {Case{false, false}, Case{true, true}}) {
    V->OptionsBehavior.ImmediateEditor = C.Immediate;
    V->setCurrentIndex(Cell(1, "Amount"));
    QApplication::processEvents();
    // A click on a cell of another record: only the immediate editor opens it at once.
    QTest::mouseClick(V->viewport(), Qt::LeftButton, {}, V->visualRect(Cell(3, "Client")).center());
    EXPECT_EQ(Editing(V), C.Editing) << C.Immediate;
    EXPECT_EQ(V->FocusedRecordIndex(), RecordOf(3));
    CancelEditing(V);
  }
  // A detail level edits at once only while its document is being edited.
  V->ExpandMasterRecord(RecordOf(1), true);
  QApplication::processEvents();
  TgarGridDBTableView* Lines = V->DetailViewOfRecord(RecordOf(1));
  ASSERT_NE(Lines, nullptr);
  EXPECT_TRUE(V->ImmediateEditorApplies());
  EXPECT_FALSE(Lines->ImmediateEditorApplies());
}

TEST_F(TGridKinds, CellsAreWalkedAsTheOptionsSay) {
  OpenWith(new TgarGridDBTableView);
  TgarGridDBTableView* V = View();
  V->setFocus();
  const int Last = V->header()->logicalIndex(V->header()->count() - 1);
  const int First = V->header()->logicalIndex(0);
  struct Case {
    bool Cycle;
    int Row, Column;  // where Right at the last cell of the first row goes
  };
  for (const Case& C : {Case{true, 1, First}, Case{false, 0, Last}}) {
    V->OptionsBehavior.FocusCellOnCycle = C.Cycle;
    V->setCurrentIndex(Ctl()->index(0, Last));
    QTest::keyClick(V, Qt::Key_Right);
    EXPECT_EQ(V->currentIndex().row(), C.Row) << C.Cycle;
    EXPECT_EQ(V->currentIndex().column(), C.Column) << C.Cycle;
  }
  // Tab goes from cell to cell with FocusCellOnTab, else on to the next control.
  auto* Next = new QLineEdit(Window.get());
  Next->setObjectName("Next");
  Next->show();
  for (bool OnTab : {true, false}) {
    V->OptionsBehavior.FocusCellOnTab = OnTab;
    V->setFocus();
    V->setCurrentIndex(Ctl()->index(0, First));
    QTest::keyClick(V, Qt::Key_Tab);
    EXPECT_EQ(V->currentIndex().column() != First, OnTab) << OnTab;
    EXPECT_EQ(QApplication::focusWidget() == V, OnTab) << OnTab;
  }
  // Enter in an edited cell keeps the value and edits the next cell with GoToNextCellOnEnter.
  V->setFocus();
  V->OptionsBehavior.GoToNextCellOnEnter = true;
  const QModelIndex Client = Cell(2, "Client");
  V->setCurrentIndex(Client);
  static_cast<QAbstractItemView*>(V)->edit(Client);
  ASSERT_TRUE(Editing(V));
  auto* E = qobject_cast<QLineEdit*>(V->CellEditor());
  ASSERT_NE(E, nullptr);
  E->setText("Петрова-Водкина");
  QTest::keyClick(E, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(CellText(2, "Client"), "Петрова-Водкина");
  EXPECT_EQ(V->currentIndex(), Cell(2, "Amount"));
  EXPECT_TRUE(Editing(V));
  CancelEditing(V);
}

TEST_F(TGridKinds, HintsEllipsesAndTheAlwaysShownEditor) {
  OpenWith(new TgarGridDBTableView);
  TgarGridDBTableView* V = View();
  const QModelIndex Client = Cell(4, "Client");
  struct Case {
    int Width;
    bool Hints;
    std::string Hint;
  };
  for (const Case& C : {Case{30, true, "Алексеева"}, Case{300, true, ""}, Case{30, false, ""}}) {
    Col("Client")->Width = C.Width;
    V->OptionsBehavior.CellHints = C.Hints;
    V->SyncHeader();
    EXPECT_EQ(V->CellHintText(Client), C.Hint) << C.Width << " " << C.Hints;
  }
  for (bool Ellipsis : {false, true}) {
    V->OptionsView.CellEndEllipsis = Ellipsis;
    V->OptionsView.HeaderEndEllipsis = Ellipsis;
    V->viewport()->repaint();
    EXPECT_EQ(V->textElideMode(), Ellipsis ? Qt::ElideRight : Qt::ElideNone);
    EXPECT_EQ(V->header()->textElideMode(), Ellipsis ? Qt::ElideRight : Qt::ElideNone);
  }
  // The focused cell of a record edited in place shows its editor at once.
  V->OptionsBehavior.AlwaysShowEditor = true;
  V->setFocus();
  V->setCurrentIndex(Cell(5, "Country"));
  QApplication::processEvents();
  EXPECT_TRUE(Editing(V));
  CancelEditing(V);
  V->OptionsBehavior.AlwaysShowEditor = false;
}

// Two cells of an order's lines typed one after the other. The first line's value is written, or
// written and posted at once by the owner's handler, as the user leaves the cell: the rows may be
// rebuilt while that cell's editor is still closing, and the second cell's editor must still open
// and keep its value.
enum TLeave { lvClick, lvDown };

struct TTwoCells : TGridKinds {
  void TypeTwoLines(const char* Column, TLeave Leave) {
  OpenWith(new TgarGridDBTableView);
  TgarGridDBTableView* V = View();
  TgarDataGridLevel* LinesLevel = Grid->Levels().at(0)->ChildLevels().at(0);
  // An owner's column that writes the line's service and posts the line at once.
  TgarGridColumn* Posted = LinesLevel->View()->AddColumn("", "Posted");
  Posted->Caption = "Услуга (сразу)";
  Posted->OnGetUnboundValue = [](TgarGridDBDataController* C, int Rec) {
    return Variant(C->GetDisplayText(Rec, C->ColumnByFieldName("Service")));
  };
  Posted->OnSetUnboundValue = [this](TgarGridDBDataController* C, int Rec, const Variant& Value) {
    C->LocateRecord(Rec);
    ASSERT_TRUE(Detail->Edit());
    Detail->FrameDataSet()->FieldByName("Service")->SetAsString(VarToStr(Value));
    ASSERT_TRUE(Detail->Apply());
  };
  {
    struct {
      const char* Column;
      TLeave Leave;
    } Case{Column, Leave};
    V->setFocus();
    ASSERT_TRUE(V->FocusRecord(RecordOf(3)));
    ASSERT_TRUE(Grid->Levels().at(0)->OpenCurrentDocument(true));
    V->ExpandMasterRecord(RecordOf(3), true);
    QApplication::processEvents();
    TgarGridDBTableView* Lines = V->DetailViewOfRecord(RecordOf(3));
    ASSERT_NE(Lines, nullptr);
    TgarGridDBDataController* L = Lines->DataController();
    TgarGridColumn* Col = std::string(Case.Column) == "Posted" ? L->ColumnByName("Posted") : L->ColumnByFieldName(Case.Column);
    ASSERT_NE(Col, nullptr);
    auto CellOf = [&](int Rec) { return L->IndexOfRecord(Rec, L->IndexOfColumn(Col)); };
    Lines->setFocus();
    ASSERT_TRUE(Lines->FocusRecord(0));
    for (int Rec : {0, 1}) {
      const QModelIndex Cell = CellOf(Rec);
      Lines->setCurrentIndex(Cell);
      if (!Editing(Lines)) static_cast<QAbstractItemView*>(Lines)->edit(Cell);
      ASSERT_TRUE(Editing(Lines)) << Rec;
      auto* E = qobject_cast<QLineEdit*>(Lines->CellEditor());
      ASSERT_NE(E, nullptr) << Rec;
      E->selectAll();
      QTest::keyClicks(E, QStringLiteral("typed %1").arg(Rec));
      // Leave the cell for the next line's.
      if (Case.Leave == lvDown)
        QTest::keyClick(E, Qt::Key_Down);
      else
        QTest::mouseClick(Lines->viewport(), Qt::LeftButton, {}, Lines->visualRect(CellOf(Rec == 0 ? 1 : 2)).center());
      QApplication::processEvents();
    }
    // The line the last move stands on may be open for editing still.
    if (Detail->IsEditing()) {
      ASSERT_TRUE(Detail->Apply());
    }
    QApplication::processEvents();
    std::vector<std::string> Services;
    TDataSet* D = Detail->FrameDataSet();
    D->DisableControls();
    for (D->First(); !D->Eof(); D->Next()) Services.push_back(D->FieldByName("Service")->AsString());
    D->EnableControls();
    EXPECT_EQ(Services, (std::vector<std::string>{"typed 0", "typed 1", "услуга 3.3"}));
    Root->Cancel();
    QApplication::processEvents();
  }
  }
};

TEST_F(TTwoCells, ABoundCellLeftByAClick) { TypeTwoLines("Service", lvClick); }
TEST_F(TTwoCells, ABoundCellLeftByTheDownKey) { TypeTwoLines("Service", lvDown); }
TEST_F(TTwoCells, ACellPostedByItsOwnerLeftByAClick) { TypeTwoLines("Posted", lvClick); }
TEST_F(TTwoCells, ACellPostedByItsOwnerLeftByTheDownKey) { TypeTwoLines("Posted", lvDown); }
