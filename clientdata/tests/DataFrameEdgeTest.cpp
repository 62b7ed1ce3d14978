// Data frames: the edge cases of editing, applying, positions and registries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "clientdata/tests/TestDataSet.h"
#include "clientdata/pulDataFrame.h"

namespace {

using S = TpulDataFrameState;

// Ids count up from FirstId and each name is "r" plus the id: RowTable(10, 3) holds 10 "r10", 11
// "r11", 12 "r12". A Count of 0 keeps both columns but gives no rows.
struct RowTable : TTestDataSet {
  RowTable(int FirstId, int Count) {
    AddColumn("Id", ftInteger, 0, false, pfInKey);
    AddColumn("Name", ftString, 20);
    for (int i = 0; i < Count; ++i) AddRow({Variant(FirstId + i), Variant("r" + std::to_string(FirstId + i))});
  }
};

// FirstId and Count are only stored by the constructor; CreateDataSet reads them later to build
// the table. Distinct id ranges such as 1, 10, 20 and 30 keep the frames of one tree apart in the
// expectations.
struct EdgeFrame : TpulCustomDataFrame {
  int FirstId, Count;
  std::vector<std::string> States;
  EdgeFrame(const std::string& Name, int First = 1, int N = 3) : FirstId(First), Count(N) {
    SetName(Name);
    OnChangeState = [this](TpulCustomDataFrame*, S s, TDataSet*) { States.push_back(std::to_string(int(s))); };
  }
  // The cast is unchecked and rests on CreateDataSet returning a RowTable.
  RowTable& Data() { return *static_cast<RowTable*>(GetDataSet()); }

  // Another user changed the data: the root's reopen brings only these ids to each frame
  // (details follow their master's reopen, as nested datasets do).
  std::vector<int> AfterReopen;
  // Filled on the root alone, since the refresh starts there. The pointers do not own: the frames
  // belong to the tree that AddDetailFrame built.
  std::vector<EdgeFrame*> Tree;

  // The base call comes first, so the state it returns is taken while the datasets still hold the
  // old rows and positions. The rows are swapped only after that, and each reopened dataset starts
  // again from its new rows.
  std::unique_ptr<TpulFrameTreeState> BeginRefresh() override {
    auto state = TpulCustomDataFrame::BeginRefresh();
    for (EdgeFrame* f : Tree) {
      // An empty list means "leave this frame as it is", so a reopen that brings no rows at all
      // cannot be expressed this way.
      if (f->AfterReopen.empty()) continue;
      f->Data().Close();
      f->Data().Rows.clear();
      for (int id : f->AfterReopen) f->Data().AddRow({Variant(id), Variant("x")});
      f->Data().Open();
    }
    return state;
  }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override { return std::make_unique<RowTable>(FirstId, Count); }
  bool OpenDataSet(S State, bool Reopen) override {
    // An active detail reports success without reopening and so keeps the rows BeginRefresh gave
    // it. The root has no master and takes the normal path.
    if (Reopen && GetMasterFrame() && GetDataSet()->Active()) return true;
    return TpulCustomDataFrame::OpenDataSet(State, Reopen);
  }
};

}  // namespace

TEST(DataFrameEdges, EditOfAnEmptyDatasetIsNew) {
  EdgeFrame f("F", 1, 0);
  ASSERT_TRUE(f.Open());
  // There is no record to edit, so the frame turns the request into a new one: dsNew on the frame,
  // dsInsert on the dataset. Cancel must then bring it back to browse.
  ASSERT_TRUE(f.Edit());
  EXPECT_EQ(f.State(), S::dsNew);
  EXPECT_EQ(f.Data().State(), dsInsert);
  f.Cancel();
  EXPECT_EQ(f.State(), S::dsBrowse);
}

TEST(DataFrameEdges, ApplyPostsTheDetailsBeforeTheFramesOwnApply) {
  EdgeFrame root("Root");
  auto* detail = static_cast<EdgeFrame*>(root.AddDetailFrame(std::make_unique<EdgeFrame>("Detail", 10)));
  root.Open();
  ASSERT_TRUE(detail->Edit());
  detail->Data().FieldByName("Name")->SetAsString("новое");
  // dsInactive serves as a marker: if OnApply never ran, the comparison with dsBrowse below would
  // fail too.
  TDataSetState seen = dsInactive;
  root.OnApply = [&](TpulCustomDataFrame*, TDataSet*, bool&) { seen = detail->Data().State(); };
  EXPECT_TRUE(root.Apply());
  EXPECT_EQ(seen, dsBrowse);
  EXPECT_EQ(detail->Data().Rows[0].Values[1].AsString(), "новое");
  EXPECT_EQ(root.State(), S::dsBrowse);
  EXPECT_EQ(detail->State(), S::dsBrowse);
}

TEST(DataFrameEdges, StateAndRegistries) {
  EdgeFrame f("F");
  f.Open();
  // Open has already logged its own state changes, which would hide whether SetState fired.
  f.States.clear();
  f.SetState(S::dsBrowse, true);  // the current state: nothing fires
  EXPECT_TRUE(f.States.empty());

  // Change and validate handlers registered twice run twice.
  int changes = 0, validations = 0;
  // Both passes use the same key, the address of the counter, and the second registration does not
  // replace the first.
  for (int i = 0; i < 2; ++i) {
    f.AddChangeHandler(&changes, [&](TpulCustomDataFrame*) { ++changes; });
    f.AddValidateHandler(&validations, [&](TpulCustomDataFrame*, TDataSet*, bool&) { ++validations; });
  }
  f.NotifyFrameChanged();
  bool valid = true;
  f.RunValidateHandlers(valid);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(validations, 2);

  std::ostringstream out;
  EXPECT_THROW(f.SaveDataToStream(out), Exception);
  const std::string file = ::testing::TempDir() + "frame-data-edges.xml";
  EXPECT_THROW(f.SaveDataToFile(file), Exception);
  EXPECT_THROW(f.SaveDataToFile(::testing::TempDir() + "no-such-folder/data.xml"), EFCreateError);
  // A failed save may still have created the file, so it is removed; the result is ignored because
  // the file may not exist.
  std::remove(file.c_str());
}

TEST(DataFrameEdges, RecordNumbersAndTreeStates) {
  EdgeFrame f("F");
  f.Open();
  // Starting on the middle record makes a wrong move visible in either direction. With three rows
  // the valid numbers are 1 to 3, so 0 and 4 are refused and Id stays 2.
  f.Data().Next();
  EXPECT_FALSE(TpulCustomDataFrame::GoToRecordNumber(&f, 0));
  EXPECT_EQ(f.Data().FieldByName("Id")->AsInteger(), 2);  // 0 leaves the position
  EXPECT_FALSE(TpulCustomDataFrame::GoToRecordNumber(&f, 4));
  EXPECT_EQ(f.Data().FieldByName("Id")->AsInteger(), 2);
  EXPECT_TRUE(TpulCustomDataFrame::GoToRecordNumber(&f, -1));
  EXPECT_EQ(f.Data().FieldByName("Id")->AsInteger(), 3);  // -1: the last record

  EdgeFrame closed("Closed");
  closed.AddDetailFrame(std::make_unique<EdgeFrame>("Detail", 10));
  // The tree was never opened, so there is a state object but it has no pairs to restore.
  auto state = TpulCustomDataFrame::SaveFrameTreeState(&closed, true);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->Pairs.empty());
}

TEST(DataFrameEdges, ALinkGivesItsTemplateAndAnotherTemplateIsRefusedAfterwards) {
  EdgeFrame t1("T1"), t2("T2"), other("Other"), f("F");
  other.SetTemplate(&t1);
  // Linking takes over the template of the linked frame, t1. From then on the two must agree, so
  // setting t2 throws and leaves t1 in place.
  f.SetLinkedFrame(&other);
  EXPECT_EQ(f.Template(), &t1);
  try {
    f.SetTemplate(&t2);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "F: Шаблон фрейма данных должен совпадать с шаблоном ссылочного фрейма данных");
  }
  EXPECT_EQ(f.Template(), &t1);
}

TEST(DataFrameEdges, ARefreshPositionsWhatItCanAndLeavesTheBranchOfALostRecord) {
  EdgeFrame root("Root");
  auto* a = static_cast<EdgeFrame*>(root.AddDetailFrame(std::make_unique<EdgeFrame>("A", 10)));
  auto* aa = static_cast<EdgeFrame*>(a->AddDetailFrame(std::make_unique<EdgeFrame>("AA", 20)));
  auto* b = static_cast<EdgeFrame*>(root.AddDetailFrame(std::make_unique<EdgeFrame>("B", 30)));
  root.Open();
  // Each detail moves to its second record: A to 11, AA to 21, B to 31. A refresh that restored
  // nothing would leave the first ids, 10, 20 and 30.
  a->Data().Next();
  aa->Data().Next();
  b->Data().Next();
  a->AfterReopen = {10, 12};  // the current record of A is gone
  // Record 21 is still there, so ending on 20 shows that AA was skipped because its master's
  // record 11 was lost, not because its own was missing.
  aa->AfterReopen = {20, 21, 22};
  b->AfterReopen = {30, 31, 32};
  root.Tree = {a, aa, b};
  ASSERT_TRUE(root.Refresh());
  EXPECT_EQ(a->Data().FieldByName("Id")->AsInteger(), 10);   // where the reopen left it
  EXPECT_EQ(aa->Data().FieldByName("Id")->AsInteger(), 20);  // not positioned under a lost record
  EXPECT_EQ(b->Data().FieldByName("Id")->AsInteger(), 31);   // the sibling branch is
}

TEST(DataFrameEdges, ClosingADetailOrLinkedFrameCancelsItsRecordsARootOnlyItsHandlers) {
  // What the dataset holds when the frame starts closing, and the cancel handlers that ran.
  auto closeWhileEditing = [](EdgeFrame& Frame, EdgeFrame& Root) {
    Root.Open();
    if (&Frame != &Root) Frame.Open();
    EXPECT_TRUE(Frame.Edit());
    Frame.Data().FieldByName("Name")->SetAsString("не сохранять");
    TDataSetState atClosing = dsInactive;
    int cancels = 0;
    Frame.OnCancel = [&](TpulCustomDataFrame*, TDataSet*) { ++cancels; };
    Frame.OnChangeState = [&](TpulCustomDataFrame*, S s, TDataSet* Ds) {
      if (s == S::dsClosing) atClosing = Ds->State();
    };
    EXPECT_TRUE(Frame.Close());
    EXPECT_EQ(Frame.State(), S::dsInactive);
    EXPECT_EQ(cancels, 1);
    // Rows is the table's own storage, so it can be read after the dataset has closed.
    EXPECT_NE(Frame.Data().Rows[0].Values[1].AsString(), "не сохранять");
    return atClosing;
  };
  {
    EdgeFrame root("Root");
    auto* detail = static_cast<EdgeFrame*>(root.AddDetailFrame(std::make_unique<EdgeFrame>("Detail", 10)));
    EXPECT_EQ(closeWhileEditing(*detail, root), dsBrowse);
  }
  {
    EdgeFrame other("Other"), f("F");
    // A linked frame has no master here, yet it cancels its record first, just as a detail does.
    f.SetLinkedFrame(&other);
    EXPECT_EQ(closeWhileEditing(f, f), dsBrowse);
  }
  {
    EdgeFrame root("Root");
    EXPECT_EQ(closeWhileEditing(root, root), dsEdit);  // the root's records are its handlers' to keep
  }
}
