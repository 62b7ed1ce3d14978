// The board widget and its grid: header bands, cell store, geometry and hit tests, keyboard moves,
// mouse selection, dragging driven by the drag timer's ticks, and linked views.
#include <QApplication>
#include <QTest>

#include <functional>

#include "boards/grid/tests/BoardFixture.h"

namespace {

// Rows 1..3. Row 1: items 0..2 (days 1, 2, 3); row 2: items 3..4 (days 1..2, 3..4); row 3: item 5 (day 9).
struct TBoard : TTestBoard {
  double D = Day(2027, 3, 1);
  TBoard() {
    MakeRows(Rows, {1, 2, 3});
    MakeItems(Items, {{0, 1, D + 0.1, D + 0.9, "a"},
                      {1, 1, D + 1.1, D + 1.9, "b"},
                      {2, 1, D + 2.1, D + 2.9, "c"},
                      {3, 2, D + 0.1, D + 1.9, "d"},
                      {4, 2, D + 2.1, D + 3.9, "e"},
                      {5, 3, D + 8.1, D + 8.9, "f"}});
    Load(D, D + 20);
  }
  QPoint CenterOf(int Id) {
    const TgarRect R = Grid.GetItemRect(*Grid.GetItemStorage()->GetItem(Id));
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
};

}  // namespace

TEST(BoardGrid, HeaderBandsOfMonthsAndDays) {
  TTestBoard B;
  MakeRows(B.Rows, {1});
  MakeItems(B.Items, {});
  B.Load(Day(2027, 1, 30), Day(2027, 2, 2));
  ASSERT_EQ(B.View.MonthBands.size(), 2u);
  EXPECT_EQ(B.View.MonthBands[0].Caption, "Январь 2027");
  EXPECT_EQ(B.View.MonthBands[1].Caption, "Февраль 2027");
  std::vector<QString> Days, Weekdays;
  for (auto& Band : B.View.DayBands) Days.push_back(Band.Caption);
  for (auto& C : B.View.DateColumns()) Weekdays.push_back(C.Caption);
  EXPECT_EQ(Days, (std::vector<QString>{"30", "31", "1", "2"}));
  EXPECT_EQ(Weekdays, (std::vector<QString>{"Сб", "Вс", "Пн", "Вт"}));
  EXPECT_EQ(B.Grid.GetFirstDateColumnIndex(), 1);
  // The same period again keeps the date columns; another one makes them anew.
  const int Builds = B.Grid.HeaderBuilds;
  B.Load(Day(2027, 1, 30), Day(2027, 2, 2));
  EXPECT_EQ(B.Grid.HeaderBuilds, Builds);
  B.Load(Day(2027, 1, 30), Day(2027, 2, 3));
  EXPECT_EQ(B.Grid.HeaderBuilds, Builds + 5);
  EXPECT_EQ(B.View.DateColumns().size(), 5u);
}

// A header caption cut to its cell is hinted whole; a caption that fits, and a point off the
// header, have no hint.
TEST(BoardGrid, TheHeaderHintsTheCaptionsItCuts) {
  TTestBoard B;
  MakeRows(B.Rows, {1});
  MakeItems(B.Items, {});
  B.Load(Day(2027, 5, 30), Day(2027, 6, 10));
  B.View.resize(600, 200);
  const QString Long = "В новом варианте размещения всем туристам номера должны быть заказаны одинаковые пакеты.";
  B.View.FirstBandCaption = Long;
  const int32_t H = B.View.HeaderLineHeight, Fixed = B.View.FixedWidth();
  ASSERT_GT(Fixed, 0);
  EXPECT_EQ(B.View.HeaderHintAt(QPoint(Fixed / 2, H / 2)), Long);
  B.View.FirstBandCaption = "Услуги";
  EXPECT_TRUE(B.View.HeaderHintAt(QPoint(Fixed / 2, H / 2)).isEmpty());
  // May's two days are too narrow for "Май 2027"; June's band holds its caption.
  ASSERT_EQ(B.View.MonthBands.size(), 2u);
  const int32_t May = B.View.ColumnLeft(0) + 1, June = B.View.ColumnLeft(B.View.MonthBands[1].First) + 1;
  EXPECT_EQ(B.View.HeaderHintAt(QPoint(May, 1)), "Май 2027");
  EXPECT_TRUE(B.View.HeaderHintAt(QPoint(June, 1)).isEmpty());
  EXPECT_TRUE(B.View.HeaderHintAt(QPoint(May, 3 * H + 5)).isEmpty()) << "below the header";
}

TEST(BoardGrid, CellsHoldPainterIndexesAndHitTestsFindItems) {
  TBoard B;
  EXPECT_EQ(B.Grid.GetCellValue(1, B.D), 0) << "the first painter has index 0";
  EXPECT_EQ(B.Grid.GetCellValue(3, B.D), -1);
  EXPECT_GE(B.Grid.GetCellValue(3, B.D + 8.5), 0);
  // Item 3 covers two cells of row 2.
  EXPECT_NE(B.Grid.GetCellPainterAt(2, B.D), nullptr);
  EXPECT_NE(B.Grid.GetCellPainterAt(2, B.D + 1), nullptr);
  const QPoint P = B.CenterOf(1);
  int32_t Column;
  double FX, FY;
  EXPECT_GE(B.Grid.HitTestCell(P.x(), P.y(), Column, FX, FY), 0);
  EXPECT_EQ(B.Grid.GetColumnDate(Column), B.D + 1);
  EXPECT_NEAR(FX, 0.5, 0.1);
  EXPECT_NEAR(FY, 0.5, 0.15);
  const auto Items = B.Grid.ItemsAtPoint(P.x(), P.y());
  ASSERT_EQ(Items.size(), 1u);
  EXPECT_EQ(Items[0]->Id, 1);
  EXPECT_EQ(B.Grid.GetRowKeyAt(P.x(), P.y()), 1);
  // Dates outside the board are clamped to its ends.
  EXPECT_EQ(B.Grid.DateToX(B.D - 5), B.Grid.DateToX(B.D));
  EXPECT_EQ(B.Grid.DateToX(B.D + 100), B.Grid.DateToX(B.Grid.GetBoardEndDate()));
  EXPECT_EQ(B.Grid.GetCellBounds(99, B.D), NoRect);
}

TEST(BoardGrid, KeyboardMovesFollowTheMoveTable) {
  struct Case {
    int From;
    int Key;
    Qt::KeyboardModifiers Mods;
    int To;
  } Cases[] = {
      {3, Qt::Key_Left, {}, 2},                      // first of row 2 → last of row 1
      {2, Qt::Key_Right, {}, 3},                     // last of row 1 → first of row 2
      {1, Qt::Key_Up, {}, 1},                        // first row: stays
      {1, Qt::Key_Down, {}, 3},                      // best overlap on row 2
      {4, Qt::Key_Home, {}, 3},
      {3, Qt::Key_End, {}, 4},
      {4, Qt::Key_Home, Qt::ControlModifier, 0},
      {0, Qt::Key_End, Qt::ControlModifier, 5},
      {0, Qt::Key_Down, {}, 3},
      {4, Qt::Key_Down, {}, 4},                      // nothing overlaps below: stays
      {0, Qt::Key_PageDown, {}, 5},                  // nearest item of the page row
  };
  for (const Case& C : Cases) {
    TBoard B;
    B.View.resize(600, 120);  // one page is two rows
    B.Grid.SelectItem(C.From, false);
    QTest::keyClick(&B.View, Qt::Key(C.Key), C.Mods);
    EXPECT_EQ(B.Grid.Cursor, C.To) << "from " << C.From << " key " << C.Key;
    EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, C.To);
  }
}

TEST(BoardGrid, ShiftExtendsWithinOneRowOnly) {
  TBoard B;
  B.Grid.SelectItem(0, false);
  QTest::keyClick(&B.View, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&B.View, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, 0);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 2);
  QTest::keyClick(&B.View, Qt::Key_Right, Qt::ShiftModifier);  // item 3 lies on row 2: refused
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 2);
  EXPECT_DOUBLE_EQ(B.Grid.GetSelectionRange().Begin, B.D + 0.1);
  EXPECT_DOUBLE_EQ(B.Grid.GetSelectionRange().End, B.D + 2.9);
}

TEST(BoardGrid, ClicksSelectAndEmptyClicksClear) {
  TBoard B;
  B.View.show();
  QTest::mouseClick(B.View.viewport(), Qt::LeftButton, {}, B.CenterOf(4));
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, 4);
  const QPoint Empty(B.Grid.DateToX(B.D + 12) + 5, B.CenterOf(4).y());
  QTest::mouseClick(B.View.viewport(), Qt::LeftButton, {}, Empty);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, -1);
  // With the nearest-item option a click between two items of a cell takes the nearer one.
  B.Grid.NearestItemOnClick = true;
  const QPoint Gap(B.Grid.DateToX(B.D + 1.0) + 2, B.CenterOf(1).y());
  QTest::mouseClick(B.View.viewport(), Qt::LeftButton, {}, Gap);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, 1);
}

TEST(BoardGrid, DraggingExtendsAfterTheFirstTickAlongTheStartRow) {
  TBoard B;
  B.View.show();
  const QPoint Start = B.CenterOf(0);
  QTest::mousePress(B.View.viewport(), Qt::LeftButton, {}, Start);
  EXPECT_TRUE(B.Grid.DragTimer.isActive());
  B.Grid.DragTimer.stop();  // the test drives the ticks itself
  QMouseEvent Move1(QEvent::MouseMove, QPointF(B.CenterOf(1).x(), Start.y() + 30), QPointF(), Qt::NoButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(B.View.viewport(), &Move1);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 0) << "no tick yet";
  B.Grid.DragTimerTick();
  QApplication::sendEvent(B.View.viewport(), &Move1);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, 0);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 1) << "the row where the drag started, however far down";
  // Held right of the view, every tick extends by one item.
  QMouseEvent Out(QEvent::MouseMove, QPointF(B.View.viewport()->width() + 40, Start.y()), QPointF(), Qt::NoButton,
                  Qt::LeftButton, {});
  QApplication::sendEvent(B.View.viewport(), &Out);
  B.Grid.DragTimerTick();
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 2);
  QTest::mouseRelease(B.View.viewport(), Qt::LeftButton, {}, Start);
  EXPECT_EQ(B.Grid.DragY, -1);
}

TEST(BoardGrid, HoverShowsTheItemsHint) {
  TBoard B;
  B.View.show();
  QTest::mouseMove(B.View.viewport(), B.CenterOf(4));
  EXPECT_EQ(B.Grid.HintText(), "hint e");
  EXPECT_EQ(B.Grid.HoverItemId, 4);
}

TEST(BoardGrid, WidthAndHeightChanges) {
  TBoard B;
  B.Grid.SetColumnWidth(0);
  EXPECT_EQ(B.View.ColumnWidth, 25);
  B.Grid.SetColumnWidth(25);
  EXPECT_EQ(B.View.ColumnWidth, 25);
  B.Grid.SetColumnWidth(40);
  EXPECT_EQ(B.View.ColumnWidth, 40);
  EXPECT_EQ(B.Grid.GetCellBounds(1, B.D + 1).Left - B.Grid.GetCellBounds(1, B.D).Left, 40);
  B.Grid.SetRowHeight(30);
  EXPECT_EQ(B.View.RowHeight(0), 30);
  B.Grid.ScrollDateToLeft(B.D + 5);
  EXPECT_EQ(B.Grid.DateToX(B.D + 5), B.View.DateAreaLeft() + 20);
}

TEST(BoardGrid, LinkedViewsShowTheSameCells) {
  TBoard B;
  TgarBoardView Second;
  Second.resize(500, 150);
  Second.RowFilter = [](int32_t Key) { return Key >= 2; };
  B.Grid.AddLinkedView(&Second);
  EXPECT_EQ(Second.RowCount(), 2);
  EXPECT_EQ(Second.CellValue(Second.RowIndexOf(2), 0), B.Grid.GetCellValue(2, B.D));
  EXPECT_TRUE(B.Grid.IsLinkedView(&Second));
  QImage A(500, 150, QImage::Format_ARGB32_Premultiplied);
  Second.viewport()->render(&A);
  SUCCEED();
}

// A linked view that has leading columns before it is linked keeps them: its rows read their own
// fields and its date cells start after its own columns; one without any takes the home view's.
TEST(BoardGrid, ALinkedViewWithLeadingColumnsOfItsOwnKeepsThem) {
  TBoard B;
  TgarBoardView Own, Plain;
  for (TgarBoardView* V : {&Own, &Plain}) V->resize(500, 150);
  Own.FixedColumns = {{"", "", 40}, {"Id", "Код", 50}};
  B.Grid.AddLinkedView(&Own);
  B.Grid.AddLinkedView(&Plain);
  ASSERT_EQ(Own.FixedColumns.size(), 2u);
  EXPECT_EQ(Own.FixedColumns[1].Caption, QString("Код"));
  EXPECT_EQ(Own.FixedWidth(), 90);
  ASSERT_GT(Own.RowCount(), 0);
  EXPECT_EQ(Own.RowAt(0).Texts, (std::vector<QString>{QString(), QString::number(Own.RowAt(0).Key)}));
  EXPECT_EQ(Own.ColumnLeft(0), 90);
  ASSERT_EQ(Plain.FixedColumns.size(), B.View.FixedColumns.size());
  EXPECT_EQ(Plain.FixedColumns[0].Caption, B.View.FixedColumns[0].Caption);
  EXPECT_EQ(Plain.RowAt(0).Texts, B.View.RowAt(0).Texts);
}

TEST(BoardGrid, UnfocusedSelectionIsAGreyWash) {
  TBoard B;
  B.Grid.SelectItem(1, false);
  B.Grid.Focused = false;
  QImage I(600, 200, QImage::Format_ARGB32_Premultiplied);
  B.View.viewport()->render(&I);
  const TgarRect R = B.Grid.GetItemRect(*B.Grid.GetItemStorage()->GetItem(1));
  const QPoint P(R.Left + 3, R.Top + 3);
  const QColor Unfocused = I.pixelColor(P);
  B.Grid.Focused = true;
  B.View.viewport()->render(&I);
  const QColor FocusedColour = I.pixelColor(P);
  // Focused: the selected style's dark blue; unfocused: washed grey over it.
  EXPECT_EQ(FocusedColour, QColor(10, 36, 106));
  EXPECT_NE(Unfocused, FocusedColour);
}

TEST(BoardGrid, ALinkedViewKeepsItsSelectionWhileTheUserIsElsewhere) {
  TBoard B;
  TgarBoardView Second, Third;
  for (TgarBoardView* V : {&Second, &Third}) V->resize(500, 150);
  Second.RowFilter = [](int32_t Key) { return Key == 2; };
  Third.RowFilter = [](int32_t Key) { return Key == 3; };
  B.Grid.AddLinkedView(&Second);
  B.Grid.AddLinkedView(&Third);
  auto Selected = [&] { return B.Grid.HasSelectedItem() ? B.Grid.GetSelectedItem()->Id : -1; };
  struct Step {
    const char* What;
    TgarBoardView* V;  // nil: select SelectId in the home view
    bool In, ByKeyboard;
    int SelectId;
    int Want;
  } Steps[] = {
      {"item 4 of row 2", nullptr, false, false, 4, 4},
      {"entering the view of row 2 keeps it", &Second, true, false, -1, 4},
      {"leaving saves it", &Second, false, false, -1, 4},
      {"item 0 of row 1", nullptr, false, false, 0, 0},
      {"entering by mouse: row 1 is not here, the saved one comes back", &Second, true, false, -1, 4},
      {"leaving again", &Second, false, false, -1, 4},
      {"entering the view of row 3 by mouse: nothing saved, nothing selected", &Third, true, false, -1, -1},
      {"leaving with nothing", &Third, false, false, -1, -1},
      {"by keyboard: the focused row's first item", &Third, true, true, -1, 5},
  };
  Third.FocusedRow = 0;
  for (const Step& S : Steps) {
    if (!S.V) B.Grid.SelectItem(S.SelectId, false);
    else B.Grid.ViewFocus(S.V, S.In, S.ByKeyboard);
    EXPECT_EQ(Selected(), S.Want) << S.What;
  }
  EXPECT_EQ(B.Grid.ActiveView, &Third);
  B.Grid.View = &Second;
  EXPECT_FALSE(B.Grid.IsActiveView());
  B.Grid.View = B.Grid.HomeView;
}

// Cells drawn before are copied by their keys, and the frozen cells by their texts; whatever changes
// a cell's items (selection, focus, a caption, the scroll position inside a cell) must draw what a
// board without the copies draws, pixel for pixel.
TEST(BoardGrid, CellsDrawnBeforeAreCopiedAndEveryChangeDrawsWhatAFullDrawingDraws) {
  TBoard Cached, Full;
  Full.Grid.CellImages.reset();
  Full.Grid.FixedCellPictures.reset();
  QImage A(600, 200, QImage::Format_ARGB32_Premultiplied), B = A;
  const std::vector<std::pair<const char*, std::function<void(TBoard&)>>> Steps{
      {"first view", [](TBoard&) {}},
      {"a selection", [](TBoard& T) { T.Grid.SelectItem(1, false); }},
      {"a wider selection", [](TBoard& T) { T.Grid.MoveSelection(mkRight, true); }},
      {"unfocused", [](TBoard& T) { T.Grid.Focused = false; }},
      {"scrolled inside a cell", [](TBoard& T) { T.View.SetLeftPos(7); }},
      {"another row selected", [](TBoard& T) { T.Grid.Focused = true, T.Grid.SelectItem(4, false); }},
      {"a caption changed", [](TBoard& T) {
         TgarDateIntervalItem* I = T.Grid.GetItemStorage()->GetItem(3);
         static_cast<TTestItem*>(I)->Text = "dd";
         I->Invalidate();
       }},
      {"scrolled back", [](TBoard& T) { T.View.SetLeftPos(0); }},
  };
  for (const auto& [Name, Step] : Steps) {
    Step(Cached), Step(Full);
    A.fill(Qt::white), B.fill(Qt::white);
    Cached.View.viewport()->render(&A);
    Full.View.viewport()->render(&B);
    EXPECT_EQ(A, B) << Name;
  }
  // Most cells of a board look alike: far fewer kept than drawn.
  EXPECT_GT(Cached.Grid.CellImages->Hits(), 100u);
  EXPECT_LT(Cached.Grid.CellImages->Count(), 40u);
}

// Rows are found by key whether the keys are small and dense (read by key) or far apart (looked up).
TEST(BoardGrid, RowsAreFoundByKeyWhetherTheKeysAreDenseOrFarApart) {
  for (const std::vector<int32_t>& Keys : {std::vector<int32_t>{3, 1, 2}, std::vector<int32_t>{7, 900000, 12}}) {
    TTestBoard B;
    MakeRows(B.Rows, Keys);
    MakeItems(B.Items, {{0, Keys[1], Day(2027, 3, 1) + 0.1, Day(2027, 3, 1) + 0.9, "a"}});
    B.Load(Day(2027, 3, 1), Day(2027, 3, 10));
    for (size_t I = 0; I < Keys.size(); ++I) EXPECT_EQ(B.View.RowIndexOf(Keys[I]), int32_t(I)) << Keys[I];
    for (int32_t Absent : {0, 4, 899999, 900001, -1}) EXPECT_EQ(B.View.RowIndexOf(Absent), -1) << Absent;
    EXPECT_EQ(B.Grid.GetCellValue(Keys[1], Day(2027, 3, 1)), 0);
    EXPECT_EQ(B.Grid.FindCell(Keys[1], Day(2027, 3, 1))->FirstItem()->Id, 0);
    B.View.ClearRows();
    EXPECT_EQ(B.View.RowIndexOf(Keys[0]), -1);
  }
}

// A cell remembers what it showed: until a change, a scroll copies it without asking its painter.
// After every kind of change the board draws, where it stands and scrolled away and back, what a
// board without any copies draws (the date lines of the header included).
TEST(BoardGrid, EveryKindOfChangeIsShownAfterAScrollAwayAndBack) {
  TBoard Cached, Full;
  Full.Grid.CellImages.reset();
  Full.Grid.FixedCellPictures.reset();
  Full.View.KeepHeaderPicture = false;
  int32_t Made = 0;  // captions the cached board's painters listed
  Cached.Grid.CaptionClass = [&Made] {
    ++Made;
    return std::make_unique<TgarCaptionRect>();
  };
  QImage A(600, 200, QImage::Format_ARGB32_Premultiplied), B = A;
  auto Same = [&](const char* Name, const char* Where) {
    A.fill(Qt::white), B.fill(Qt::white);
    Cached.View.viewport()->render(&A);
    Full.View.viewport()->render(&B);
    EXPECT_EQ(A, B) << Name << ", " << Where;
  };
  auto Insert = [](TBoard& T) {
    TgarStorageEditor& E = *T.Grid.GetItemStorage()->Editor;
    E.BeginInsert(T.Grid.GetItemStorage()->Count(), 3);
    auto* New = static_cast<TTestItem*>(E.Copy.get());
    New->B = T.D + 3.2, New->E = T.D + 4.8, New->Text = "new";
    E.Post();
  };
  const std::vector<std::pair<const char*, std::function<void(TBoard&)>>> Steps{
      {"first view", [](TBoard&) {}},
      {"a selection", [](TBoard& T) { T.Grid.SelectItem(1, false); }},
      {"the selection widened by the keyboard", [](TBoard& T) { T.Grid.MoveSelection(mkRight, true); }},
      {"the pointer over an item", [](TBoard& T) { T.Grid.ViewMouseMove(&T.View, {}, T.CenterOf(4).x(), T.CenterOf(4).y()); }},
      {"unfocused", [](TBoard& T) { T.Grid.Focused = false; }},
      {"focused again", [](TBoard& T) { T.Grid.Focused = true; }},
      {"a caption changed and shown", [](TBoard& T) {
         TgarDateIntervalItem* I = T.Grid.GetItemStorage()->GetItem(0);
         static_cast<TTestItem*>(I)->Text = "aa";
         I->Invalidate();
       }},
      {"an item inserted by the editor", Insert},
      {"an item taken out of its cells", [](TBoard& T) { T.Grid.ApplyChange(nullptr, T.Grid.GetItemStorage()->GetItem(2)); }},
      {"another caption style", [](TBoard& T) { T.Grid.SetCaptionStyle(2); }},
      {"the pattern pictures loaded", [](TBoard&) { LoadBoardPatternBitmaps(); }},
      {"wider columns", [](TBoard& T) { T.Grid.SetColumnWidth(31); }},
      {"taller rows", [](TBoard& T) { T.Grid.SetRowHeight(21); }},
      {"a day's caption", [](TBoard& T) { T.View.DateColumns()[1].Caption = "x"; }},
      {"the board loaded over other days", [](TBoard& T) { T.Load(T.D + 1, T.D + 25); }},
      {"the kept cells started again", [](TBoard& T) {
         if (T.Grid.CellImages) T.Grid.CellImages->Clear();
       }},
  };
  for (const auto& [Name, Step] : Steps) {
    Step(Cached), Step(Full);
    Same(Name, "where it stands");
    const int32_t Back = Cached.View.LeftPos();
    Cached.View.SetLeftPos(Back + 100), Full.View.SetLeftPos(Back + 100);
    Same(Name, "scrolled away");
    Cached.View.SetLeftPos(Back), Full.View.SetLeftPos(Back);
    Same(Name, "scrolled back");
  }
  ClearBoardPatternBitmaps();
  // Scrolling alone lists nothing again: every cell shown was shown before.
  Cached.View.SetLeftPos(0), Full.View.SetLeftPos(0);
  Same("scrolled to the start", "");
  const int32_t Listed = Made;
  for (int32_t Left : {100, 0, 100, 0}) {
    Cached.View.SetLeftPos(Left), Full.View.SetLeftPos(Left);
    Same("scrolling to and fro", "");
  }
  EXPECT_EQ(Made, Listed);
}

// An item class answers for its own fields only: one derived from it with fields of its own is drawn
// every time until it keys them.
TEST(BoardDrawing, AnItemClassKeysItsOwnFieldsOnly) {
  struct TMarked : TgarCaptionRect {
    int Mark = 0;
  };
  auto Key = [](std::unique_ptr<TgarDrawItem> Item, int32_t Origin, bool& Keyed) {
    TgarDrawCellInfo Info;
    Info.Add(std::move(Item));
    TgarCellKey K;
    Keyed = Info.AddKey(K, Origin);
    return K.Words();
  };
  auto Caption = [](const char* Text, int32_t Left) {
    auto C = std::make_unique<TgarCaptionRect>();
    C->Caption = Text;
    C->Bounds = {Left, 0, Left + 30, 18};
    return C;
  };
  bool Keyed = false;
  Key(std::make_unique<TMarked>(), 0, Keyed);
  EXPECT_FALSE(Keyed);
  const auto Here = Key(Caption("3", 100), 100, Keyed);
  EXPECT_TRUE(Keyed);
  // The same caption in a cell further on keys alike; another text or place does not.
  EXPECT_EQ(Key(Caption("3", 140), 140, Keyed), Here);
  EXPECT_NE(Key(Caption("4", 100), 100, Keyed), Here);
  EXPECT_NE(Key(Caption("3", 101), 100, Keyed), Here);
  // A fill placed by fractions of its cell does not read its bounds.
  auto Fill = [](int32_t Left) {
    auto F = std::make_unique<TgarFillCell>();
    F->Bounds = {Left, 0, Left, 0};
    F->Span = {0, 0.5};
    return F;
  };
  EXPECT_EQ(Key(Fill(3), 0, Keyed), Key(Fill(90), 0, Keyed));
}
