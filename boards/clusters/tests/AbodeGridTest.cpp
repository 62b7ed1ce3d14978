// The accommodation rules on the packet board: minimum and maximum periods and order steps with
// their messages, the states and colours of runs, obligatory, confirmed and read-only runs with
// their questions, the invoiced order's question, warning marks, the whole-row operations of the
// check column (rolled back on "no"), one packet a day, and the picture with its legend.
#include <gtest/gtest.h>

#include <QImage>

#include "boards/clusters/tests/AbodeFixture.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {
// Checks the board from the outside: a test drives it by selections, loaded runs or clicks in the
// check column, then compares the runs in the storage, the draw styles, and the questions and
// messages that were recorded. The tests build their own boards, so none depends on another.
// Replies must be queued before the action that asks, because a question that finds the queue
// empty is answered "yes". Where a test has several steps, Answers is cleared between them if the
// next comparison should see only its own questions.
const std::string MinText = "Заказ не соответствует минимальному сроку заказа.";
const std::string StepText = "Заказ не соответствует шагу заказа.";
const std::string MaxText = "Заказ не соответствует максимальному сроку заказа.";
// Questions are recorded with this ending, while plain error messages are recorded without it.
std::string Q(const std::string& Text) { return Text + " Продолжить?"; }
}  // namespace

// The step counts from the minimum, not from zero: 4 days is one past 3 and fails, 5 is two past
// and passes. Two days break both rules, yet only the minimum's message is expected, so the
// minimum is judged first and one refusal gives one message.
TEST(AbodeGrid, MinimumPeriodAndStep) {
  // Daily cells with a minimum of 3 days and a step of 2 accept 3, 5 and 7 days.
  struct Case {
    int32_t Days;
    std::string Error;
  } Cases[] = {{1, MinText}, {2, MinText}, {3, ""}, {4, StepText}, {5, ""}, {6, StepText}, {7, ""}};
  for (const Case& C : Cases) {
    // A new board for each case, so that neither the run ordered nor the message recorded by the
    // case before can affect this one.
    TAbodeBoard B({{Variant(3), Variant(), Variant(2)}});
    TvkcAbodeClasterItem* Run = B.Order(1, 0, C.Days - 1);
    EXPECT_EQ(Run != nullptr, C.Error.empty()) << C.Days;
    EXPECT_EQ(B.Answers.Messages, C.Error.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Error})
        << C.Days;
    if (!C.Error.empty()) {
      EXPECT_TRUE(B.Grid.HasSelectedItem()) << "the selection stays for correction";
    }
  }
}

// Unlike the minimum and the step, which are judged when the selection is applied, the maximum
// already refuses the selection itself: with a limit of 3, days 0..3 (four days) cannot be
// selected and days 0..2 can. No message is expected for it.
TEST(AbodeGrid, TheMaximumPeriodStopsTheSelection) {
  TAbodeBoard B({{Variant(), Variant(3), Variant()}, {Variant(), Variant(50001), Variant()},
                 {Variant(), Variant(50000), Variant()}});
  EXPECT_FALSE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 3)));
  EXPECT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 2)));
  EXPECT_TRUE(VarIsEmptyValue(B.Cell(2, 0)->MaxOrderPeriod)) << "above 50000: no maximum";
  EXPECT_EQ(VarToIntOrZero(B.Cell(3, 0)->MaxOrderPeriod), 50000);
  EXPECT_TRUE(B.Order(2, 0, 9));
  EXPECT_TRUE(B.Answers.Messages.empty());
}

// IsConfirmed has three readings: empty when the cells ask for no confirmation, false when
// confirmation is needed and still awaited, true when it was given. The two runs lie on different
// days (0..1 and 3..4) because two packets may not share a day.
TEST(AbodeGrid, ARunTakesItsConfirmationFromItsCells) {
  TAbodeBoard B({{}, {Variant(), Variant(), Variant(), true}});
  TvkcAbodeClasterItem* Free = B.Order(1, 0, 1);
  TvkcAbodeClasterItem* Asked = B.Order(2, 3, 4);
  ASSERT_TRUE(Free && Asked);
  EXPECT_TRUE(VarIsEmptyValue(Free->IsConfirmed));
  EXPECT_FALSE(Asked->IsConfirmed.AsBoolean());
  EXPECT_EQ(B.Cell(2, 0)->GetCaption(), "?");
  EXPECT_NEAR(Free->GetBeginDate(), A0 + 14.0 / 24, 1e-9) << "the host's check-in time";
  // The last day is 1, and check-out is at noon of the day after it, hence A0 + 2.
  EXPECT_NEAR(Free->GetEndDate(), A0 + 2 + 12.0 / 24, 1e-9);
  EXPECT_EQ(Free->GetPeriodText(), "с 05.07.2027 14:00 по 07.07.2027 12:00 (2 суток)");
  TgarDrawStyle S;
  Free->GetDrawStyle(S);
  EXPECT_EQ(S.BrushColor, 0x00AEF8A8u);
  Asked->GetDrawStyle(S);
  EXPECT_EQ(S.BrushColor, 0x00FFAAAAu);
}

TEST(AbodeGrid, StatesAndColoursOfLoadedRuns) {
  struct Case {
    Variant Field;
    uint8_t State;
    // The stored value is the state less one. Null and the unknown 7 both read as state 1, so they
    // are written back as 0 and not as they came.
    int32_t Written;
  } States[] = {{Variant::Null(), 1, 0}, {Variant(0), 1, 0}, {Variant(1), 2, 1}, {Variant(2), 3, 2}, {Variant(7), 1, 0}};
  for (const Case& C : States) {
    EXPECT_EQ(TvkcAbodeClasterItem::ReadClasterState(C.Field), C.State);
    EXPECT_EQ(TvkcAbodeClasterItem::WriteClasterState(C.State), C.Written);
  }
  TAbodeBoard B;
  // Row 2 takes days 1..3 and row 3 days 2..3, so they overlap; loading keeps both, as the count
  // of three below shows. One packet a day is enforced on selections, not on loaded data.
  B.Load({{1, 0, Variant(0), Variant::Null(), Variant(true), Variant(false)},
          {2, 1, Variant(3), Variant(1), Variant(true), Variant(false)},
          {3, 2, Variant(2), Variant(2), Variant::Null(), Variant(true)}});
  const auto Runs = B.S().GetAllClasters();
  ASSERT_EQ(Runs.size(), 3u);
  auto* Faulty = dynamic_cast<TvkcAbodeClasterItem*>(B.S().GetRowClasters(1)[0]);
  EXPECT_EQ(Faulty->ErrorState, -1);
  EXPECT_EQ(Faulty->DayEnd, Faulty->DayBegin) << "no valid amount: a one-day run on its begin date";
  struct Colour {
    int32_t Row;
    TColor Brush, Pen;
    uint8_t Width;
  } Colours[] = {{1, 0x000000FF, 0, 1}, {2, 0x00B0792F, 0x00FFFFFF, 2}, {3, 0x002599FF, 0x0000FFFF, 3}};
  for (const Colour& C : Colours) {
    TgarDrawStyle S;
    B.S().GetRowClasters(C.Row)[0]->GetDrawStyle(S);
    EXPECT_EQ(S.BrushColor, C.Brush) << C.Row;
    EXPECT_EQ(S.PenColor, C.Pen) << C.Row;
    EXPECT_EQ(S.PenWidth, C.Width) << C.Row;
  }
  EXPECT_EQ(B.S().GetRowClasters(2)[0]->State, 2);
  // Written back: whole days from the shown moments, the amount from the days.
  auto Out = CreateAbodeClasterDataSet(0);
  // Saving needs only the way from a row to its key, so RowKeyValue gives the row number and the
  // lookups in the other direction answer -1, no row.
  struct TKeys : IvkcClasterMasterLocator {
    int32_t RowOfFieldMap(TDataSet*, const std::vector<std::string>&) override { return -1; }
    int32_t RowOfKeyField(TField*) override { return -1; }
    int32_t RowOfRecord(const std::string&, TDataSet*) override { return -1; }
    void RowKeyValue(const std::string&, int32_t Row, Variant& V) override { V = Row; }
  } Keys;
  B.S().SaveClasters(Out.get(), Keys);
  ASSERT_TRUE(Out->Locate("AbodePacketId", Variant(2), {}));
  EXPECT_EQ(Out->FieldByName("OrderAmount")->AsInteger(), 3);
  EXPECT_EQ(Out->FieldByName("ClasterState")->AsInteger(), 1);
  // The tolerance is about a tenth of a second, wider than the 1e-9 used for moments that did not
  // pass through a data set.
  EXPECT_NEAR(Out->FieldByName("BeginDate")->AsDateTime(), A0 + 1 + 14.0 / 24, 1e-6);
}

TEST(AbodeGrid, ObligatoryConfirmedAndReadOnlyRuns) {
  TAbodeBoard B;
  // The runs take days 0..2, 3..5 and 6..8, so no row is in another's way and each question below
  // comes from the run's own flags.
  B.Load({{1, 0, Variant(3), Variant::Null(), Variant::Null(), Variant(true)},
          {2, 3, Variant(3), Variant::Null(), Variant(true), Variant(false)},
          {3, 6, Variant(3), Variant::Null(), Variant::Null(), Variant(false), true}});
  // Looks the run up again at each call instead of keeping a pointer across the edits and
  // deletions; the row must have at least one run.
  auto Run = [&](int32_t Row) { return dynamic_cast<TvkcAbodeClasterItem*>(B.S().GetRowClasters(Row)[0]); };
  // The row of the obligatory run is drawn as a row that may not be removed; the others are not.
  struct Look {
    int32_t Row;
    TColor Brush;
    bool Bold;
  } Looks[] = {{1, NotDeletedRowColor, true}, {2, DefaultDrawStyle.BrushColor, false}, {3, DefaultDrawStyle.BrushColor, false}};
  for (const Look& L : Looks)
    for (int32_t Column : {0, 1}) {
      TgarDrawStyle S;
      B.Grid.GetDrawColors(B.View.RowIndexOf(L.Row), Column, S);
      EXPECT_EQ(S.BrushColor, L.Brush) << L.Row;
      EXPECT_EQ((S.FontStyle & fsBold) != 0, L.Bold) << L.Row;
    }
  // An obligatory run keeps its span: the selection cannot change it.
  B.S().BeginEditClaster(Run(1));
  ASSERT_EQ(B.S().GetEditedClaster(), Run(1));
  EXPECT_FALSE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 4)));
  // Deleting it asks; "no" keeps it, "yes" deletes it.
  B.Answers.Replies = {false};
  EXPECT_FALSE(B.S().DeleteEditedClaster());
  EXPECT_EQ(B.Answers.Questions, std::vector<std::string>{Q("Вы действительно хотите удалить обязательный пакет.")});
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u);
  // A confirmed run: changing it asks the annulment question first; "no" leaves it as it was.
  B.Answers.Clear();
  B.Answers.Replies = {false};
  B.S().BeginEditClaster(Run(2));
  // The selection is accepted here, unlike that of the obligatory run; the question comes only
  // when it is applied. It would cut the run from 3 days to 2, so the 3 days found afterwards show
  // that "no" changed nothing.
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(2, 3), AbodeCell(2, 4)));
  EXPECT_FALSE(B.Grid.ApplySelection());
  EXPECT_EQ(B.Answers.Questions, std::vector<std::string>{Q("Пакет будет аннулирован.")});
  EXPECT_EQ(Run(2)->DayCount(), 3);
  // A read-only run cannot be taken under edit and is not deleted, without a word.
  B.S().CancelEdit();
  B.Answers.Clear();
  B.S().BeginEditClaster(Run(3));
  EXPECT_EQ(B.S().GetEditedClaster(), nullptr);
  EXPECT_FALSE(B.S().DeleteClaster(Run(3)));
  EXPECT_TRUE(B.Answers.Questions.empty());
}

TEST(AbodeGrid, AnInvoicedOrderAsksOnceBeforeAStoredRunShrinks) {
  TAbodeBoard B;
  B.Host->Invoiced = true;
  // The confirmation is Null, so the annulment question for confirmed runs stays out and only the
  // invoice question can appear.
  B.Load({{1, 0, Variant(5), Variant::Null(), Variant::Null(), Variant(false)}});
  auto* Run = dynamic_cast<TvkcAbodeClasterItem*>(B.S().GetRowClasters(1)[0]);
  B.S().BeginEditClaster(Run);
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 3)));
  // No reply is queued, so the question is answered "yes" and the run shrinks from 5 days to 4.
  ASSERT_TRUE(B.Grid.ApplySelection());
  EXPECT_EQ(B.Answers.Questions,
            std::vector<std::string>{Q("Заявка в статусе выписан счет. Уменьшение величины заказа приведет к аннуляции.")});
  B.S().BeginEditClaster(Run);
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 2)));
  ASSERT_TRUE(B.Grid.ApplySelection());
  // Answers is deliberately not cleared after the first change: a second question for the cut from
  // 4 days to 3 would make the size 2.
  EXPECT_EQ(B.Answers.Questions.size(), 1u) << "asked once a board";
  EXPECT_EQ(Run->DayCount(), 3);
  // The run was loaded with a Null state, which reads as 1; changing it moved it to 3, which would
  // be saved as 2.
  EXPECT_EQ(Run->State, 3);
}

// Marked cells are those still needed to reach the nearest allowed length. With a minimum of 3,
// one selected day marks two more; with a step of 2 as well, four days mark a fifth, and five days
// mark nothing.
TEST(AbodeGrid, WarningMarksShowTheMissingDays) {
  TAbodeBoard B({{Variant(3), Variant(), Variant()}, {Variant(3), Variant(), Variant(2)}});
  struct Case {
    int32_t Row, First, Last;
    std::vector<int32_t> Marked;
  } Cases[] = {{1, 0, 0, {1, 2}}, {1, 0, 1, {2}}, {1, 0, 2, {}}, {1, 0, 4, {}}, {2, 0, 3, {4}}, {2, 0, 4, {}}};
  for (const Case& C : Cases) {
    // Nothing is applied, so the rows stay free, and each selection must replace the marks of the
    // one before it; otherwise the cases that expect no marks would fail.
    ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(C.Row, C.First), AbodeCell(C.Row, C.Last)));
    std::vector<int32_t> Marked;
    for (int32_t D = 0; D < AbodeDays; ++D)
      if (B.Grid.IsMarkedCell(B.Cell(C.Row, D))) Marked.push_back(D);
    EXPECT_EQ(Marked, C.Marked) << C.Row << ": " << C.First << ".." << C.Last;
  }
  TgarDrawStyle S;
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 0), AbodeCell(1, 0)));
  B.Cell(1, 1)->GetDrawStyle(S);
  EXPECT_EQ(S.BrushColor, 0x00E0E0FFu);
  // Selecting -1 clears the selection, and the marks must go with it.
  B.Grid.SelectItem(-1, false);
  EXPECT_FALSE(B.Grid.IsMarkedCell(B.Cell(1, 1)));
}

TEST(AbodeGrid, TheCheckColumnOrdersAndRemovesWholeRows) {
  // Row 1: at most 4 days a run, so the stay is ordered in runs of 4, 4 and 2 after the question.
  TAbodeBoard B({{Variant(), Variant(4), Variant()}, {}, {}});
  B.Answers.Replies = {false};
  B.ClickCheck(1);
  EXPECT_EQ(B.Answers.Questions, std::vector<std::string>{Q("Невозможно заказать пакет на весь период проживания.")});
  EXPECT_TRUE(B.S().GetRowClasters(1).empty()) << "\"no\" restores the row";
  // The save point must be released after a "no" too, not only after a completed fill.
  EXPECT_FALSE(B.S().IsSavePointSet());
  B.Answers.Clear();
  // The same click with an empty queue, so the question gets "yes" and the partial order stays.
  B.ClickCheck(1);
  ASSERT_EQ(B.Answers.Questions.size(), 1u);
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u) << "the largest run the rules allow, the rest is taken by nothing";
  // Row 2 orders the whole stay at once; its state goes to the host.
  B.Answers.Clear();
  B.ClickCheck(2);
  // Row 1's run is in the way of a whole stay on row 2, but it is neither obligatory nor
  // confirmed, so it gives way without a question.
  EXPECT_TRUE(B.Answers.Questions.empty());
  // The low byte holds how far the row is ordered: 2 for the whole stay, 0 for nothing. The mask
  // drops whatever the higher bits hold.
  EXPECT_EQ(B.Grid.GetRowOrderStateOf(2) & 0xFF, 2);
  EXPECT_EQ(B.Host->States.back(), std::make_pair(2, 2));
  // A fully ordered row is emptied by the next click.
  B.ClickCheck(2);
  EXPECT_TRUE(B.S().GetRowClasters(2).empty());
  EXPECT_EQ(B.Grid.GetRowOrderStateOf(2) & 0xFF, 0);
  EXPECT_EQ(B.Host->States.back(), std::make_pair(2, 0));
}

TEST(AbodeGrid, ARowOfReadOnlyRunsKeepsThemQuietly) {
  TAbodeBoard B;
  B.Load({{3, 0, Variant(10), Variant::Null(), Variant::Null(), Variant(false), true}});
  // A precondition: only on a fully ordered row does the click mean removal, so without it the
  // test would not reach the read-only rule.
  ASSERT_EQ(B.Grid.GetRowOrderStateOf(3) & 0xFF, 2);
  B.ClickCheck(3);
  EXPECT_EQ(B.S().GetRowClasters(3).size(), 1u);
  EXPECT_TRUE(B.Answers.Questions.empty());
  EXPECT_TRUE(B.Answers.Messages.empty());
}

TEST(AbodeGrid, OnePacketADay) {
  TAbodeBoard B;
  ASSERT_TRUE(B.Order(1, 3, 5));
  // Another packet cannot take those days: the selection stops before them, the days are greyed.
  EXPECT_FALSE(B.Grid.SelectItemsAndRepaint(AbodeCell(2, 2), AbodeCell(2, 4)));
  EXPECT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(2, 0), AbodeCell(2, 1)));
  TgarDrawStyle S;
  B.Cell(2, 4)->GetDrawStyle(S);
  EXPECT_EQ(S.BrushColor, 0x00F5F5F5u);
  EXPECT_EQ(S.PenColor, 0x00909090u);
  B.Grid.SelectItem(-1, false);
  // The whole stay for row 2 deletes row 1's packet first; a "no" to the partial fill restores both.
  B.Load({{3, 8, Variant(2), Variant::Null(), Variant::Null(), Variant(true)}});
  B.Answers.Replies = {false};
  B.ClickCheck(2);
  EXPECT_EQ(B.Answers.Questions, std::vector<std::string>{Q("Вы действительно хотите удалить обязательный пакет.")});
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u);
  EXPECT_EQ(B.S().GetRowClasters(3).size(), 1u);
  EXPECT_TRUE(B.S().GetRowClasters(2).empty());
  B.Answers.Clear();
  B.ClickCheck(2);
  EXPECT_TRUE(B.S().GetRowClasters(1).empty());
  EXPECT_TRUE(B.S().GetRowClasters(3).empty());
  ASSERT_EQ(B.S().GetRowClasters(2).size(), 1u);
  EXPECT_EQ(dynamic_cast<TvkcAbodeClasterItem*>(B.S().GetRowClasters(2)[0])->DayCount(), AbodeDays);
}

TEST(AbodeGrid, WithoutTheHostTheBoardSaysSo) {
  // Set up without TAbodeBoard, because its constructor always assigns the host.
  TgarBoardView View;
  TvkcAbodePacketGrid Grid(&View);
  Grid.Init();
  try {
    Grid.GetDatetimeTools();
    // Records the failure and returns from the test; it throws nothing, so the catch below sees
    // only the grid's own exception.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Не присвоен интерфейс IvkcAbodeDatetimeTools");
  }
}

TEST(AbodeGrid, ThePictureWithItsLegend) {
  TAbodeBoard B({{Variant(3), Variant(), Variant(2), true}, {}, {}});
  // Together with the order and the selection below, the ten days are shared out without overlap:
  // row 2 has 0..2 and 9, row 3 has 3..4, row 1 has 5..7, and day 8 is selected. One picture thus
  // shows confirmed, obligatory, plain and newly ordered runs.
  B.Load({{2, 0, Variant(3), Variant(0), Variant(true), Variant(false)},
          {2, 9, Variant(1), Variant(0), Variant::Null(), Variant(true)},
          {3, 3, Variant(2), Variant(0), Variant::Null(), Variant(false)}});
  ASSERT_TRUE(B.Order(1, 5, 7));
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(AbodeCell(1, 8), AbodeCell(1, 8)));
  EXPECT_FALSE(RenderWidgetToPng(&B.View, "PacketBoard").empty());
  TvkcLegendManager M;
  FillPacketLegend(M);
  ASSERT_EQ(M.Legends.size(), 4u);
  QImage I(300, 90, QImage::Format_ARGB32);
  I.fill(Qt::white);
  TgarRect R;
  {
    // The canvas lives in its own block so that painting has ended before the image is read and
    // saved.
    TgarCanvas C(I);
    R = M.PaintLegends(C, 4, 4);
  }
  // Checked before the crop below: a legend taller than the 90 pixels of the image would be cut
  // off in the saved picture.
  EXPECT_LE(R.Bottom, I.height());
  // The legend starts at (4, 4), so this point falls in its first swatch; the mask drops the alpha
  // byte before the comparison with white.
  EXPECT_NE(I.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu) << "the swatch is filled";
  EXPECT_TRUE(I.copy(0, 0, R.Right, R.Bottom).save(QString::fromStdString(RenderFolder() + "/PacketBoardLegend.png")));
}
