// The cluster board: ordering runs of cells, lanes, editing, deleting, the refusals, the save point
// and its guard, loading and saving through a cluster dataset, mouse and keys, and the picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include "boards/clusters/tests/ClasterFixture.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"

namespace {
// Gives the message of the exception F throws, or an empty string when F returns normally, so a
// comparison with an expected message also fails if nothing was thrown. A thrown object not
// derived from std::exception passes through.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}
struct TPeriod {
  double B, E;
};
// Repeats the fixture's cell hours: RunOf(2, 5) starts with day 2's cell at D0 + 2, 14:00, and
// ends with day 5's cell at D0 + 6, 12:00.
TPeriod RunOf(int32_t FirstDay, int32_t LastDay) { return {D0 + FirstDay + 14.0 / 24, D0 + LastDay + 1 + 12.0 / 24}; }
}  // namespace

TEST(ClasterGrid, CellsJoinOnlyWithinOneRowAndZOrder) {
  TClasterBoard B;
  // Adjacency is seen from the first cell: 2 when the other cell is the next day's, 1 when it is
  // the previous day's, 0 for a skipped day, another row or the cell itself.
  struct Case {
    int32_t Row, Day, OtherRow, OtherDay, Adjacency;
  } Cases[] = {{1, 3, 1, 4, 2}, {1, 4, 1, 3, 1}, {1, 3, 1, 5, 0}, {1, 3, 2, 4, 0}, {1, 3, 1, 3, 0}};
  for (const Case& C : Cases)
    EXPECT_EQ(B.Cell(C.Row, C.Day)->GetAdjacency(B.Cell(C.OtherRow, C.OtherDay)), C.Adjacency)
        << C.Row << "/" << C.Day << " against " << C.OtherRow << "/" << C.OtherDay;
  EXPECT_EQ(B.Cell(1, 3)->GetAdjacency(nullptr), 0);
}

TEST(ClasterGrid, EnterOrdersTheSelectedRun) {
  TClasterBoard B;
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(CellId(1, 2), CellId(1, 5)));
  int Key = Qt::Key_Return;
  B.Grid.ViewKeyDown(&B.View, Key, Qt::NoModifier);
  const TvkcClasterList L = B.S().GetRowClasters(1);
  ASSERT_EQ(L.size(), 1u);
  EXPECT_NEAR(L[0]->Begin, RunOf(2, 5).B, 1e-6);
  EXPECT_NEAR(L[0]->End, RunOf(2, 5).E, 1e-6);
  // 2 marks a run added on the board; WriteToDataSet stores it as 1.
  EXPECT_EQ(L[0]->State, 2);
  EXPECT_EQ(L[0]->ZOrder, 1);
  EXPECT_EQ(L[0]->Id, B.Grid.GetItemStorage()->Count() - 1) << "a cluster takes the next free index";
  EXPECT_FALSE(B.Grid.HasSelectedItem());
  // One order gives exactly one notice, of kind 3. The other tests meet kind 2 for a deletion and
  // kind 1 for the whole board.
  EXPECT_EQ(B.S().Kinds, std::vector<int32_t>{3});
  // The cluster sits in the cells of its days (a second item there) and never in a cell's run.
  EXPECT_EQ(B.Grid.GetCellPainterAt(1, D0 + 3)->GetItemCount(), 3);
  EXPECT_FALSE(B.S().IsValidCellRange(B.Cell(1, 0), L[0]));
}

TEST(ClasterGrid, RunsAcrossRowsOrOverDisabledCellsAreNeverValid) {
  TClasterBoard B;
  // The ids 8 to 11 follow each other without a gap, so the ids alone would not show that the run
  // leaves its row.
  EXPECT_FALSE(B.S().IsValidCellRange(B.Cell(1, 8), B.Cell(2, 1)));
  EXPECT_FALSE(B.Grid.SelectItemsAndRepaint(CellId(1, 8), CellId(2, 1)));
  // The disabled stretch lasts from midnight to 19:12 of D0 + 4. It touches day 3's cell, which
  // ends there at 12:00, and day 4's, which begins at 14:00. A run of days 2 to 6 crosses it,
  // while days 5 and 6 lie clear of it.
  B.Grid.GetDisabledIntervals().AddRowInterval(
      2, new TgarDateInterval(StopSaleDrawStyle, D0 + 4, D0 + 4.8, {}));
  EXPECT_FALSE(B.S().IsValidCellRange(B.Cell(2, 2), B.Cell(2, 6)));
  EXPECT_TRUE(B.S().IsValidCellRange(B.Cell(2, 5), B.Cell(2, 6)));
  EXPECT_EQ(B.Order(2, 2, 6), nullptr);
  EXPECT_TRUE(B.S().GetRowClasters(2).empty());
}

TEST(ClasterGrid, OverlappingRunsTakeLanesAndTheRowGrows) {
  TClasterBoard B;
  // Taken before anything is ordered, as the height of a row with one lane; later heights are
  // checked as multiples of it.
  const int32_t Plain = B.View.RowHeight(0);
  // The runs cover days 0 to 3, 2 to 5 and 4 to 6. The middle one overlaps both others, but the
  // first ends at 12:00 of D0 + 4 and the last begins at 14:00 that day, so these two can share a
  // lane.
  TvkcClasterItem* A = B.Order(1, 0, 3);
  TvkcClasterItem* C = B.Order(1, 2, 5);
  TvkcClasterItem* D = B.Order(1, 4, 6);
  ASSERT_TRUE(A && C && D);
  EXPECT_EQ(A->Lane, 1);
  EXPECT_EQ(C->Lane, 2);
  EXPECT_EQ(D->Lane, 1) << "the first lane whose runs it does not overlap";
  EXPECT_EQ(B.Grid.GetRowInfo(1)->LaneCount, 2);
  EXPECT_EQ(B.View.RowHeight(0), 2 * Plain);
  EXPECT_EQ(B.Grid.GetRowWeight(0), 2 * Plain);
  // Heights are fractions of the row. Two lanes take 0.5 each, and a cluster keeps 5% of its lane
  // free above and below: 0.025 to 0.475 in lane 1, 0.525 to 0.975 in lane 2. With a single lane
  // the margin is 0.05.
  EXPECT_NEAR(A->GetHeights().From, 0.025, 1e-12);
  EXPECT_NEAR(A->GetHeights().To, 0.475, 1e-12);
  EXPECT_NEAR(C->GetHeights().From, 0.525, 1e-12);
  EXPECT_NEAR(C->GetHeights().To, 0.975, 1e-12);
  // Deleting the middle one lays the row out again.
  C->Flags = cefEditable;
  // Being editable is enough for a deletion; the resizable flag was just taken away.
  ASSERT_TRUE(B.S().DeleteClaster(C));
  EXPECT_EQ(B.Grid.GetRowInfo(1)->LaneCount, 1);
  EXPECT_EQ(B.View.RowHeight(0), Plain);
  EXPECT_NEAR(A->GetHeights().From, 0.05, 1e-12);
  EXPECT_EQ(B.S().FindOverlapping(A).size(), 0u);
  EXPECT_EQ(B.S().Kinds.back(), 2) << "a deletion tells of its row";
}

TEST(ClasterGrid, AnEditStretchesTheRunAndPosts) {
  TClasterBoard B;
  TvkcClasterItem* A = B.Order(1, 2, 4);
  ASSERT_TRUE(A);
  A->State = 1;  // as if loaded
  B.S().BeginEditClaster(A);
  ASSERT_EQ(B.S().GetEditedClaster(), A);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, CellId(1, 2)) << "the cells under the cluster are selected";
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, CellId(1, 4));
  EXPECT_TRUE(B.Grid.HasEditedClaster());
  // The end is dragged two days further: the working copy follows, the cluster waits for Enter.
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(CellId(1, 2), CellId(1, 6)));
  // Only the working copy has moved, to D0 + 7 at 12:00; the cluster itself still ends at D0 + 5,
  // 12:00.
  EXPECT_NEAR(B.S().GetEditCopy()->End, RunOf(2, 6).E, 1e-6);
  EXPECT_NEAR(A->End, RunOf(2, 4).E, 1e-6);
  // While an edit is open, applying the selection posts that edit instead of ordering a new run.
  ASSERT_TRUE(B.Grid.ApplySelection());
  EXPECT_NEAR(A->End, RunOf(2, 6).E, 1e-6);
  // A loaded run goes from 1 to 3 when changed. This is why the state was set to 1 above: a
  // freshly ordered run has 2 and would keep it.
  EXPECT_EQ(A->State, 3);
  EXPECT_FALSE(B.Grid.HasEditedClaster());
  // Day 5's cell reaches into D0 + 6 until 12:00 and day 6's begins there at 14:00, so the day
  // holds two cells, and the stretched cluster makes three items.
  EXPECT_EQ(B.Grid.GetCellPainterAt(1, D0 + 6)->GetItemCount(), 3) << "the cells of the new days hold it";
  EXPECT_EQ(B.S().Kinds.back(), 3);
  // An added run stays "added" through its edits.
  TvkcClasterItem* N = B.Order(2, 0, 1);
  B.S().BeginEditClaster(N);
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(CellId(2, 0), CellId(2, 2)));
  ASSERT_TRUE(B.S().PostEdit());
  EXPECT_EQ(N->State, 2);
}

TEST(ClasterGrid, RefusalsChangeNothingAndTellNothing) {
  // Every case gets its own board with one cluster on days 2 to 4 of row 1. Arrange runs after
  // that order, so the refusal cannot hit the setup, and Act must return false. EditStaysOpen says
  // whether a working copy is still there afterwards.
  struct Case {
    const char* Name;
    std::function<void(TClasterBoard&, TTestClaster*)> Arrange;
    std::function<bool(TClasterBoard&, TTestClaster*)> Act;
    bool EditStaysOpen;
  } Cases[] = {
      {"adding is not allowed", [](TClasterBoard& B, TTestClaster*) { B.S().Allowed[1] = false; },
       [](TClasterBoard& B, TTestClaster*) { return B.Order(3, 0, 2) != nullptr; }, false},
      {"a run too long for the rules", [](TClasterBoard& B, TTestClaster*) { B.S().MaxCells = 2; },
       [](TClasterBoard& B, TTestClaster*) { return B.Order(3, 0, 2) != nullptr; }, false},
      {"the cluster refuses the change",
       [](TClasterBoard& B, TTestClaster* A) {
         // Action 2 is still allowed here, so the edit opens; it is the cluster's own CanChange
         // that refuses the post. The edit then stays open with its working copy.
         A->Changeable = false;
         B.S().BeginEditClaster(A);
         B.Grid.SelectItemsAndRepaint(CellId(1, 2), CellId(1, 7));
       },
       [](TClasterBoard& B, TTestClaster*) { return B.S().PostEdit(); }, true},
      {"changing is not allowed",
       [](TClasterBoard& B, TTestClaster* A) {
         // Changing is refused before the edit is begun, so in contrast to the case above no
         // working copy is expected at the end.
         B.S().Allowed[2] = false;
         B.S().BeginEditClaster(A);
         B.Grid.SelectItemsAndRepaint(CellId(1, 2), CellId(1, 7));
       },
       [](TClasterBoard& B, TTestClaster*) { return B.S().PostEdit(); }, false},
      {"deleting is not allowed", [](TClasterBoard& B, TTestClaster*) { B.S().Allowed[3] = false; },
       [](TClasterBoard& B, TTestClaster* A) { return B.S().DeleteClaster(A); }, false},
      {"a read-only cluster", [](TClasterBoard&, TTestClaster* A) { A->Flags = 0; },
       [](TClasterBoard& B, TTestClaster* A) { return B.S().DeleteClaster(A); }, false},
  };
  for (const Case& C : Cases) {
    TClasterBoard B;
    // The cast holds because the grid's factory makes TTestClaster objects.
    auto* A = static_cast<TTestClaster*>(B.Order(1, 2, 4));
    ASSERT_TRUE(A) << C.Name;
    // The order in the setup has already told a notice of its own; without clearing it the check
    // for silence below would fail.
    B.S().Kinds.clear();
    C.Arrange(B, A);
    EXPECT_FALSE(C.Act(B, A)) << C.Name;
    ASSERT_EQ(B.S().GetRowClasters(1).size(), 1u) << C.Name;
    // Compares the cluster, not the working copy, which may still hold the longer period when the
    // edit stays open.
    EXPECT_DOUBLE_EQ(A->End, RunOf(2, 4).E) << C.Name;
    EXPECT_TRUE(B.S().GetRowClasters(3).empty()) << C.Name;
    EXPECT_TRUE(B.S().Kinds.empty()) << C.Name;
    EXPECT_EQ(B.S().GetEditCopy() != nullptr, C.EditStaysOpen) << C.Name;
  }
}

TEST(ClasterGrid, TheLargestRunThatTheRulesAllow) {
  TClasterBoard B;
  B.S().MaxCells = 7;
  // Starts as true, so the false expected below must have been written by the call.
  bool Whole = true;
  ASSERT_TRUE(B.S().AddLargestClaster(CellId(2, 0), CellId(2, 9), Whole));
  EXPECT_FALSE(Whole);
  const TvkcClasterList L = B.S().GetRowClasters(2);
  ASSERT_EQ(L.size(), 1u);
  // Ten cells were asked for and seven are allowed: the run keeps its beginning and loses days 7
  // to 9, ending at D0 + 7, 12:00.
  EXPECT_NEAR(L[0]->End, RunOf(0, 6).E, 1e-6);
  Whole = true;
  EXPECT_TRUE(B.S().AddLargestClaster(CellId(3, 0), CellId(3, 1), Whole));
  EXPECT_TRUE(Whole);
  B.S().Allowed[1] = false;
  // The same day as first and last is a run of one cell. Nothing shorter can be tried, so with
  // adding refused the call fails.
  EXPECT_FALSE(B.S().AddLargestClaster(CellId(3, 5), CellId(3, 5), Whole));
}

TEST(ClasterGrid, RollbackBringsBackTheRunsAsTheyWere) {
  TClasterBoard B;
  TvkcClasterItem* A = B.Order(1, 0, 3);
  TvkcClasterItem* C = B.Order(1, 2, 5);
  TvkcClasterItem* D = B.Order(2, 1, 2);
  ASSERT_TRUE(A && C && D);
  // C is deleted below and the rollback restores the runs, so from then on the clusters are looked
  // up by id and the old pointers are left alone.
  const int32_t IdC = C->Id, IdD = D->Id;
  // C gets 1 while D keeps the 2 of an added run, so the checks after the rollback show that each
  // state returns as it was saved.
  C->State = 1;
  B.S().SetSavePoint(Variant::Null());
  EXPECT_TRUE(B.S().IsSavePointSet());
  // A second save point is refused and the first stays in force: the rollback below still goes
  // back to it.
  EXPECT_EQ(ErrorOf([&] { B.S().SetSavePoint(Variant(1)); }), "Вложенность SavePoint не поддерживается");
  // A series of changes: one deleted, one stretched, one added that overlaps and adds a lane.
  ASSERT_TRUE(B.S().DeleteClaster(C));
  B.S().BeginEditClaster(D);
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(CellId(2, 1), CellId(2, 5)));
  ASSERT_TRUE(B.S().PostEdit());
  // D now covers days 1 to 5, so a run of days 3 and 4 overlaps it and needs a second lane.
  ASSERT_TRUE(B.Order(2, 3, 4));
  ASSERT_EQ(B.Grid.GetRowInfo(2)->LaneCount, 2);
  B.S().Kinds.clear();
  B.S().RollbackToSavePoint();
  EXPECT_FALSE(B.S().IsSavePointSet());
  EXPECT_FALSE(B.S().RollbackInProgress);
  // However many runs were restored, the rollback of the whole board is told once, as kind 1.
  EXPECT_EQ(B.S().Kinds, std::vector<int32_t>{1});
  const TvkcClasterList R1 = B.S().GetRowClasters(1), R2 = B.S().GetRowClasters(2);
  ASSERT_EQ(R1.size(), 2u);
  ASSERT_EQ(R2.size(), 1u);
  auto* BackC = dynamic_cast<TvkcClasterItem*>(B.Grid.GetItemStorage()->GetItem(IdC));
  ASSERT_TRUE(BackC);
  // C comes back on days 2 to 5, which again overlap A's days 0 to 3, so it needs lane 2 as
  // before.
  EXPECT_EQ(BackC->Lane, 2);
  EXPECT_EQ(BackC->State, 1);
  EXPECT_NEAR(BackC->End, RunOf(2, 5).E, 1e-6);
  auto* BackD = dynamic_cast<TvkcClasterItem*>(B.Grid.GetItemStorage()->GetItem(IdD));
  ASSERT_TRUE(BackD);
  EXPECT_NEAR(BackD->End, RunOf(1, 2).E, 1e-6);
  EXPECT_EQ(BackD->State, 2);
  EXPECT_EQ(B.Grid.GetRowInfo(2)->LaneCount, 1) << "the row is no taller than its runs";
  EXPECT_EQ(B.Grid.GetCellPainterAt(2, D0 + 4)->GetItemCount(), 2) << "the day's two cells, no run that was undone";
  // Nothing set: rollback and release do nothing.
  B.S().RollbackToSavePoint();
  B.S().ReleaseSavePoint();
  EXPECT_EQ(B.S().GetAllClasters().size(), 3u);
}

TEST(ClasterGrid, ARowSavePointTouchesOnlyItsRow) {
  TClasterBoard B;
  TvkcClasterItem* A = B.Order(1, 0, 1);
  ASSERT_TRUE(A && B.Order(2, 0, 1));
  // The variant names the row the save point covers; Null, as in the test above, covers the whole
  // board.
  B.S().SetSavePoint(Variant(1));
  ASSERT_TRUE(B.S().DeleteClaster(A));
  ASSERT_TRUE(B.Order(2, 4, 5));
  B.S().Kinds.clear();
  B.S().RollbackToSavePoint();
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u);
  EXPECT_EQ(B.S().GetRowClasters(2).size(), 2u) << "another row keeps its changes";
  // A rollback limited to one row is told as kind 2, not as kind 1.
  EXPECT_EQ(B.S().Kinds, std::vector<int32_t>{2});
  // Released: the changes stay.
  B.S().SetSavePoint(Variant(2));
  // The save point is on row 2 while the deletion is in row 1. The call is expected to return
  // false although the row is empty afterwards, so this result must not be read as "nothing was
  // deleted".
  ASSERT_TRUE(B.S().DeleteClasters(B.S().GetRowClasters(1)) == false);
  B.S().ReleaseSavePoint();
  EXPECT_TRUE(B.S().GetRowClasters(1).empty());
}

TEST(ClasterGrid, TheGuardRollsBackUnlessCommitted) {
  TClasterBoard B;
  ASSERT_TRUE(B.Order(1, 0, 1));
  TpulClientDataSet Carrier;
  ASSERT_TRUE(CreateDataSet<TvkcAbodePacketClasterInfo>(&Carrier));
  // Change logging is on before the guard takes the dataset's save point, so that the record
  // appended in the scope can be undone.
  Carrier.SetLogChanges(true);
  {
    TvkcClasterSavePoint Guard(B.S(), Variant::Null(), &Carrier);
    ASSERT_TRUE(B.Order(3, 0, 4));
    Carrier.Append();
    Carrier.FieldByName("AbodePacketId")->SetAsInteger(3);
    Carrier.Post();
    // The user answers "no": the guard leaves without Commit.
  }
  EXPECT_TRUE(B.S().GetRowClasters(3).empty());
  EXPECT_EQ(Carrier.RecordCount(), 0) << "the dataset carrying the clusters is back at its save point";
  EXPECT_FALSE(B.S().IsSavePointSet());
  try {
    TvkcClasterSavePoint Guard(B.S(), Variant(2));
    ASSERT_TRUE(B.Order(2, 0, 4));
    // Leaving the try block destroys the guard before the handler runs, so the order is already
    // undone when the exception is caught.
    throw Exception("отказ");
  } catch (const Exception&) {
  }
  EXPECT_TRUE(B.S().GetRowClasters(2).empty());
  {
    TvkcClasterSavePoint Guard(B.S(), Variant::Null());
    ASSERT_TRUE(B.Order(2, 0, 4));
    // After Commit the guard's destructor keeps the order; the save point is gone all the same.
    Guard.Commit();
  }
  EXPECT_EQ(B.S().GetRowClasters(2).size(), 1u);
  EXPECT_FALSE(B.S().IsSavePointSet());
}

TEST(ClasterGrid, ABulkOperationIsHeardOnce) {
  TClasterBoard B;
  B.S().Kinds.clear();
  {
    // Each order would tell a notice of kind 3, but none is heard while the lock lives. NotifyAll
    // runs after the inner scope has ended, and its single kind 1 stands for both orders.
    TvkcNoticeLock Lock(B.S().Notices);
    ASSERT_TRUE(B.Order(1, 0, 1));
    ASSERT_TRUE(B.Order(2, 0, 1));
  }
  B.S().NotifyAll();
  EXPECT_EQ(B.S().Kinds, std::vector<int32_t>{1});
}

TEST(ClasterGrid, LoadingAndSavingThroughAClusterDataSet) {
  TClasterBoard B;
  auto D = CreateAbodeClasterDataSet(0);
  // The stored states null, 2 and 1 are read as 1, 3 and 2. The two runs of row 1 share days 1 and
  // 2, which is why that row needs two lanes after loading.
  struct Rec {
    int32_t Row, First, Last;
    Variant State;
  } Recs[] = {{1, 0, 2, Variant::Null()}, {1, 1, 3, Variant(2)}, {3, 5, 9, Variant(1)}};
  for (const Rec& R : Recs) {
    D->Append();
    D->FieldByName("AbodePacketId")->SetAsInteger(R.Row);
    D->FieldByName("BeginDate")->SetAsDateTime(RunOf(R.First, R.Last).B);
    D->FieldByName("EndDate")->SetAsDateTime(RunOf(R.First, R.Last).E);
    D->FieldByName("ClasterState")->SetAsVariant(R.State);
    D->Post();
  }
  TTestLocator Locator;
  B.S().LoadClasters(D.get(), Locator);
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 2u);
  EXPECT_EQ(B.Grid.GetRowInfo(1)->LaneCount, 2);
  EXPECT_EQ(B.S().GetRowClasters(3).size(), 1u);
  EXPECT_EQ(B.S().Kinds.back(), 1);
  auto Out = CreateAbodeClasterDataSet(0);
  B.S().SaveClasters(Out.get(), Locator);
  ASSERT_EQ(Out->RecordCount(), 3);
  int32_t Added = 0;
  // The negated predicate adds 1 for an added record and 0 otherwise. Only the run stored as 1
  // counts; the null state is written back as 0 and does not.
  for (Out->First(); !Out->Eof(); Out->Next()) Added += !IsNotAddedClaster(Out.get());
  EXPECT_EQ(Added, 1);

  // The cases share one board and run in the order listed, so each of them starts from what the
  // one before has left in the storage.
  struct Case {
    const char* Name;
    std::function<void()> Act;
    const char* Message;
  } Cases[] = {
      {"nil", [&] { B.S().LoadClasters(nullptr, Locator); }, "Некорректный DataSet для списка кластеров"},
      {"closed",
       [&] {
         TpulClientDataSet Closed;
         B.S().LoadClasters(&Closed, Locator);
       },
       "Некорректный DataSet для списка кластеров"},
      {"no key field",
       [&] {
         TpulClientDataSet Plain;
         // This dataset is open, so it passes the first check, but it lacks the AbodePacketId
         // field that the cluster class names as its key.
         CreateDataSet<TvkcClasterInfo>(&Plain);
         B.S().LoadClasters(&Plain, Locator);
       },
       "Не найдено ключевое поле кластера"},
      {"no row",
       [&] {
         auto X = CreateAbodeClasterDataSet(0);
         X->Append();
         // The locator knows rows 1 to 3, so RowOfRecord answers -1 for key 9.
         X->FieldByName("AbodePacketId")->SetAsInteger(9);
         X->Post();
         B.S().LoadClasters(X.get(), Locator);
       },
       "Не найден мастер для кластера"},
      {"no key value on save",
       [&] {
         TTestLocator None;
         None.Rows.clear();
         auto X = CreateAbodeClasterDataSet(0);
         // Asks for the list of row 0, for which RowKeyValue yields Null, so the save finds no key
         // to write. Emptying Rows plays no part in that answer.
         B.S().GetList(0);
         B.S().SaveClasters(X.get(), None);
       },
       "Не найден мастер для кластера"},
  };
  for (const Case& C : Cases) EXPECT_EQ(ErrorOf(C.Act), C.Message) << C.Name;
}

TEST(ClasterGrid, MouseAndKeys) {
  TClasterBoard B;
  B.View.show();
  TvkcClasterItem* A = B.Order(1, 2, 4);
  ASSERT_TRUE(A);
  // A right click on a cluster takes it under edit.
  const TgarRect R = B.Grid.GetItemRect(*A);
  const int32_t X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
  B.Grid.ViewMouseDown(&B.View, Qt::RightButton, Qt::NoModifier, X, Y);
  B.Grid.ViewMouseUp(&B.View);
  ASSERT_EQ(B.S().GetEditedClaster(), A);
  // Near the selection's end the cursor sizes; a drag moves that end while the begin stays.
  const int32_t EndX = B.Grid.DateToX(B.Grid.GetSelectionRange().End);
  B.Grid.ViewMouseMove(&B.View, Qt::NoModifier, EndX + 2, Y);
  EXPECT_EQ(B.Grid.ResizeMode, 2);
  EXPECT_EQ(B.Grid.GetMouseCursor(), crSizeWE);
  B.Grid.ViewMouseDown(&B.View, Qt::LeftButton, Qt::NoModifier, EndX + 2, Y);
  // The timer's tick is called by hand, so the test need not wait for the timer before it moves
  // the mouse.
  B.Grid.DragTimerTick();
  // The middle of this day is noon of D0 + 7, where day 6's cell ends; day 7's begins only at
  // 14:00. The drag therefore stops at day 6.
  const TgarRect Day7 = B.Grid.GetCellBounds(1, D0 + 7);
  B.Grid.ViewMouseMove(&B.View, Qt::NoModifier, (Day7.Left + Day7.Right) / 2, Y);
  B.Grid.ViewMouseUp(&B.View);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelFirstIndex, CellId(1, 2));
  EXPECT_EQ(B.Grid.GetItemStorage()->SelLastIndex, CellId(1, 6)) << "the cell under the mouse at noon is day 6's";
  int Key = Qt::Key_Escape;
  B.Grid.ViewKeyDown(&B.View, Key, Qt::NoModifier);
  // Escape drops the working copy that the drag had lengthened, and the cluster keeps its end on
  // day 4's cell.
  EXPECT_FALSE(B.Grid.HasEditedClaster());
  EXPECT_NEAR(A->End, RunOf(2, 4).E, 1e-6);
  // Delete removes the cluster under edit; a read-only board ignores every key.
  B.S().BeginEditClaster(A);
  B.Grid.SetReadOnly(true);
  Key = Qt::Key_Delete;
  // The same key is sent twice, and only the read-only switch differs: the first press leaves the
  // cluster, the second deletes it.
  B.Grid.ViewKeyDown(&B.View, Key, Qt::NoModifier);
  EXPECT_EQ(B.S().GetRowClasters(1).size(), 1u);
  B.Grid.SetReadOnly(false);
  B.Grid.ViewKeyDown(&B.View, Key, Qt::NoModifier);
  EXPECT_TRUE(B.S().GetRowClasters(1).empty());
  // A left click on a cell starts a new selection.
  const TgarRect C = B.Grid.GetCellBounds(2, D0 + 3);
  B.Grid.ViewMouseDown(&B.View, Qt::LeftButton, Qt::NoModifier, (C.Left + C.Right) / 2, (C.Top + C.Bottom) / 2);
  B.Grid.ViewMouseUp(&B.View);
  EXPECT_EQ(B.Grid.GetItemStorage()->SelRowId, 2);
}

TEST(ClasterGrid, ThePictureOfABoard) {
  TClasterBoard B;
  ASSERT_TRUE(B.Order(1, 0, 3));
  ASSERT_TRUE(B.Order(1, 2, 5));
  ASSERT_TRUE(B.Order(2, 1, 6));
  TvkcClasterItem* E = B.Order(3, 3, 4);
  ASSERT_TRUE(E);
  // Leaves an edit open whose working copy covers days 3 to 7 while the cluster still covers 3 and
  // 4, so the picture includes both.
  B.S().BeginEditClaster(E);
  ASSERT_TRUE(B.Grid.SelectItemsAndRepaint(CellId(3, 3), CellId(3, 7)));
  QImage Picture(B.View.size(), QImage::Format_ARGB32);
  Picture.fill(Qt::white);
  B.View.render(&Picture);
  EXPECT_FALSE(RenderWidgetToPng(&B.View, "ClasterBoard").empty());
  // A join between two cells of row 2 outside its run is the light grey with its top and bottom lines.
  const TgarRect Cell = B.Grid.GetCellBounds(2, D0 + 9);
  const QPoint InGap(Cell.Left + 13, (Cell.Top + Cell.Bottom) / 2);
  // The cell bounds are viewport coordinates, while the picture was rendered from the whole view,
  // so the point has to be mapped first. The mask drops the alpha byte.
  EXPECT_EQ(Picture.pixel(B.View.viewport()->mapTo(&B.View, InGap)) & 0xFFFFFF, 0xF0F0F0u);
  // A read-only board is washed.
  B.S().CancelEdit();
  B.Grid.SetReadOnly(true);
  QImage Washed(B.View.size(), QImage::Format_ARGB32);
  B.View.render(&Washed);
  // Only a difference from the plain grey is required, so the strength of the wash may change
  // without breaking the test.
  EXPECT_NE(Washed.pixel(B.View.viewport()->mapTo(&B.View, InGap)) & 0xFFFFFF, 0xF0F0F0u);
  EXPECT_FALSE(RenderWidgetToPng(&B.View, "ClasterBoardReadOnly").empty());
}

TEST(ClasterGrid, TheLegend) {
  TvkcLegendManager M;
  TgarDrawStyle Ordered = SelectedDrawStyle;
  Ordered.BrushColor = 0x00FFF9F3;
  M.AddLegend(Ordered, "Заказано");
  M.AddLegend(DefaultDrawStyle, "Можно заказать");
  QImage I(200, 60, QImage::Format_ARGB32);
  I.fill(Qt::white);
  TgarCanvas Canvas(I);
  const TgarRect R = M.PaintLegends(Canvas, 4, 4);
  // Measured on the same canvas, so the expected sizes hold for whatever font is in use. With H =
  // 13 the bottom would be 4 + 2 * 17 + 4 = 42, and the right edge follows the longer of the two
  // captions.
  const int32_t H = Canvas.TextHeight("Заказано");
  EXPECT_EQ(R.Bottom, 4 + 2 * (H + 4) + 4);
  EXPECT_EQ(R.Right, 4 + std::max(Canvas.TextWidth("Заказано"), Canvas.TextWidth("Можно заказать")) + 16 + 8 + 8);
  M.SetVisible(false);
  EXPECT_FALSE(M.Visible());
}
