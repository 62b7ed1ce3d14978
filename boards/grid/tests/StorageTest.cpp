// Board items and their storage: loading, group ends, selection rules, disabled periods,
// multi-selection, and the reservation data's checks of its datasets.
#include "boards/grid/tests/BoardFixture.h"

namespace {

// Runs F and returns the text of what it throws; "(none)" makes a call that throws nothing differ
// from each message expected here.
std::string Message(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "(none)";
}

struct TLoaded : TTestBoard {
  // Row 1: items 0..2 on days 1..3; row 2: items 3..4 on days 1..2.
  TLoaded() {
    // Both datasets must be filled before Load, which builds the board's rows and items from them.
    MakeRows(Rows, {1, 2});
    const double D = Day(2027, 3, 1);
    MakeItems(Items, {{0, 1, D, D + 0.9, "a"}, {1, 1, D + 1, D + 1.9, "b"}, {2, 1, D + 2, D + 2.9, "c"},
                      {3, 2, D, D + 0.9, "d"}, {4, 2, D + 1, D + 1.9, "e"}});
    Load(D, D + 9);
  }
  TgarDateIntervalItemStorage& S() { return *Grid.GetItemStorage(); }
};

}  // namespace

TEST(BoardStorage, LoadsItemsAndMarksGroupEnds) {
  TLoaded B;
  ASSERT_EQ(B.S().Count(), 6) << "record count + 1 entries";
  // A group ends at the last item of its row, here items 2 and 4, so NextInGroup stops at 2
  // although item 3 follows in the storage.
  const bool Ends[] = {false, false, true, false, true};
  for (int I = 0; I < 5; ++I) EXPECT_EQ(B.S().GetItem(I)->IsGroupEnd, Ends[I]) << I;
  EXPECT_EQ(B.S().GetItem(1)->NextInGroup(), B.S().GetItem(2));
  EXPECT_EQ(B.S().GetItem(2)->NextInGroup(), nullptr);
  // Item 2 comes just before by Id but lies in row 1, so item 3 has no predecessor in its own row.
  EXPECT_EQ(B.S().GetItem(3)->PrevInRow(), nullptr);
  EXPECT_EQ(B.S().ItemsOfRow(1).size(), 3u);
  EXPECT_TRUE(B.S().ItemsOfRow(-1).empty());
}

TEST(BoardStorage, SelectionRules) {
  TLoaded B;
  auto& S = B.S();
  bool Changed = true;
  // A range must run forward and stay in one row: 2..1 is reversed, and 2..3 goes from row 1 into
  // row 2. Refused ranges leave nothing selected.
  EXPECT_FALSE(S.SelectItems(2, 1, Changed));
  EXPECT_FALSE(S.SelectItems(2, 3, Changed)) << "two rows";
  EXPECT_EQ(S.SelFirstIndex, -1);
  // With MultiSelect on, an accepted range is also kept in MultiSelection, in the list of its
  // row's key.
  B.Grid.MultiSelect = true;
  EXPECT_TRUE(S.SelectItems(0, 1, Changed));
  EXPECT_TRUE(Changed);
  // Selecting the same range again is accepted, but Changed comes back false and no second
  // interval is added.
  EXPECT_TRUE(S.SelectItems(0, 1, Changed));
  EXPECT_FALSE(Changed);
  ASSERT_NE(B.Grid.MultiSelection->FindList(1), nullptr);
  EXPECT_EQ(B.Grid.MultiSelection->FindList(1)->Count(), 1);
  EXPECT_EQ(S.SelRowId, 1);
  EXPECT_TRUE(S.GetItem(1)->IsSelected());
  EXPECT_FALSE(S.GetItem(2)->IsSelected());
  // Touching ranges of one row merge.
  EXPECT_TRUE(S.SelectItems(1, 2, Changed));
  // 0..1 and 1..2 share item 1, so the row still has one interval rather than two.
  EXPECT_EQ(B.Grid.MultiSelection->FindList(1)->Count(), 1);
  S.SetCurrent(1);
  // 77 is outside the storage's entries; the call is ignored and the current item stays 1.
  S.SetCurrent(77);
  EXPECT_EQ(S.CurrentIndex, 1);
}

TEST(BoardStorage, DisabledPeriodsBlockSelectionButMarkedOnesDoNot) {
  TLoaded B;
  auto& S = B.S();
  const double D = Day(2027, 3, 1);
  // The interval lies inside item 1, which runs from D + 1 to D + 1.9. With the text "E" it is
  // only a mark, so the item stays enabled and 0..2 can be selected across it.
  S.DisabledIntervals.AddRowInterval(1, new TgarDateInterval(DisabledDrawStyle, D + 1.2, D + 1.3, "E"));
  EXPECT_FALSE(S.GetItem(1)->IsDisabled());
  bool Changed;
  EXPECT_TRUE(S.SelectItems(0, 2, Changed));
  // The same period without that mark disables item 1, although it covers only a tenth of a day of
  // it.
  S.DisabledIntervals.AddRowInterval(1, new TgarDateInterval(DisabledDrawStyle, D + 1.2, D + 1.3, ""));
  EXPECT_TRUE(S.GetItem(1)->IsDisabled());
  // One disabled item refuses the whole range around it; item 2 by itself can still be selected.
  EXPECT_FALSE(S.SelectItems(0, 2, Changed));
  EXPECT_TRUE(S.SelectItems(2, 2, Changed));
  // Item 2 is enabled, but item 0 comes earlier in the row and is enabled too.
  EXPECT_FALSE(S.GetItem(2)->IsFirstEnabledInRow());
  // A row without list frees the interval given (nothing leaks, nothing is added).
  S.DisabledIntervals.AddRowInterval(99, new TgarDateInterval(DisabledDrawStyle, D, D, ""));
  // Collecting for a cell returns the marked and the disabling interval alike, hence 2.
  EXPECT_EQ(S.DisabledIntervals.CollectForCell(TgarDateInterval(DefaultDrawStyle, D + 1, D + 1.99, ""), 1)->Count(), 2);
}

TEST(BoardStorage, ClearSelectionTellsEveryone) {
  TLoaded B;
  int Told = 0;
  B.S().OnSelectionChange = [&](TgarDateIntervalItem*, TgarDateIntervalItem*) { ++Told; };
  bool Changed;
  B.S().SelectItems(0, 0, Changed);
  // From here each selection is vetoed: the refused call keeps item 0 selected and tells nobody.
  B.S().OnCanSelectItems = [](TgarDateIntervalItem*, TgarDateIntervalItem*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(B.S().SelectItems(1, 1, Changed));
  EXPECT_EQ(B.S().SelFirstIndex, 0);
  // Clearing succeeds despite the veto handler and is the second change told, after the selection
  // of item 0.
  EXPECT_TRUE(B.S().ClearSelection());
  EXPECT_EQ(Told, 2);
  EXPECT_EQ(B.S().SelRowId, -1);
}

TEST(BoardStorage, PutRefusesBadKeys) {
  TLoaded B;
  // A negative Id is refused as invalid, while Id 1 is a valid key already taken by a loaded item,
  // which gives the other message.
  EXPECT_EQ(Message([&] { B.S().Put(std::make_unique<TTestItem>(-1, 1)); }),
            "Некорректный идентификатор DateIntervalItem.Id");
  EXPECT_EQ(Message([&] { B.S().Put(std::make_unique<TTestItem>(1, 1)); }), "Ошибка ключа DateIntervalItem.Id");
}

TEST(BoardLoading, BadDatasetsLeaveAnEmptyBoard) {
  const double D = Day(2027, 3, 1);
  struct Case {
    const char* Name;
    std::vector<int32_t> RowIds;
    bool CloseItems;
    bool NoMaster;
    std::string Message;
  } Cases[] = {
      {"closed items", {1}, true, false, "Таблицы с данными для шахматки не существуют или не активны!"},
      {"duplicate rows", {1, 1}, false, false, "Ошибка загрузки данных в массив TDateIntervalItemList"},
      {"no master field", {1}, false, true, "Ошибка загрузки данных в массив TDateIntervalItemList"},
  };
  for (const Case& C : Cases) {
    TTestBoard B;
    MakeRows(B.Rows, C.RowIds);
    // This items dataset is open but has only Id, so no field ties an item to its row.
    if (C.NoMaster) {
      B.Items.FieldDefs().Add("Id", ftInteger);
      B.Items.CreateDataSet();
    } else
      MakeItems(B.Items, {{0, 1, D, D + 1, "a"}});
    if (C.CloseItems) B.Items.Close();
    // A failed load must throw and also leave no items, painters or rows behind, so that nothing
    // half loaded is drawn. Each case has its own board, so no state carries over.
    EXPECT_EQ(Message([&] { B.Load(D, D + 3); }), C.Message) << C.Name;
    EXPECT_FALSE(B.Grid.ReservationData->Loaded) << C.Name;
    EXPECT_EQ(B.Grid.GetItemStorage()->Count(), 0) << C.Name;
    EXPECT_EQ(B.Grid.CellPainters->Count(), 0) << C.Name;
    EXPECT_EQ(B.View.RowCount(), 0) << C.Name;
  }
  // The board's message replaces the cause of a failed load.
  TTestBoard B;
  MakeRows(B.Rows, {1, 1});
  // Without a single item the repeated row key 1 is enough to fail the load.
  MakeItems(B.Items, {});
  EXPECT_EQ(Message([&] { B.Load(D, D + 3); }), "Ошибка загрузки данных в массив TDateIntervalItemList");
}

TEST(BoardLoading, ParamsAndRecordInfos) {
  TgarReservationBoardParams A, B;
  // A period may begin and end on the same date; Assign throws only once the end falls before the
  // beginning, as with 10 and 9 below.
  B.BeginDate = 10, B.EndDate = 10;
  A.Assign(&B);
  EXPECT_EQ(A.EndDate, 10);
  B.EndDate = 9;
  EXPECT_EQ(Message([&] { A.Assign(&B); }), "Начальная дата больше конечной!");

  TTestBoard T;
  MakeRows(T.Rows, {1, 2});
  // This row is posted with no Id; it must not fail the load or keep the rows with keys from
  // getting their records.
  T.Rows.Append();
  T.Rows.FieldByName("Name")->SetAsString("без ключа");
  T.Rows.Post();
  MakeItems(T.Items, {});
  T.Load(Day(2027, 3, 1), Day(2027, 3, 2));
  EXPECT_NE(T.Grid.GetRecordInfo(1, false), nullptr);
  // Row 2 has a list of disabled periods right after loading, although no period was added for it.
  EXPECT_EQ(T.Grid.GetDisabledIntervals().ByRow.ListOf(2)->MasterId, 2);
  // A row added after the load gets its record on demand; the rows dataset moves to it.
  T.Rows.Append();
  T.Rows.FieldByName("Id")->SetAsInteger(7);
  T.Rows.Post();
  // Moves the dataset off the new row, so that the last check shows GetRecordInfo brought it back
  // to 7.
  T.Rows.First();
  // With false the call only looks up what is there; with true it makes the missing record.
  EXPECT_EQ(T.Grid.GetRecordInfo(7, false), nullptr);
  ASSERT_NE(T.Grid.GetRecordInfo(7, true), nullptr);
  EXPECT_EQ(T.Rows.FieldByName("Id")->AsInteger(), 7);
}
