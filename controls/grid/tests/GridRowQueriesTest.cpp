// What a view asks of every row, answered alike however it is asked: the flags a layout takes from
// the layout pass's table, and the keys of all records read at once.
#include "controls/grid/tests/GridFixture.h"

#include <functional>
#include <vector>

namespace {

// The flags of every cell, asked outside a layout pass or within one.
std::vector<int> AllFlags(TgarGridDBDataController* C, bool InLayout) {
  if (InLayout) C->BeginLayoutPass();
  std::vector<int> Flags;
  std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) {
    for (int Row = 0; Row < C->rowCount(Parent); ++Row) {
      for (int Col = 0; Col < C->columnCount(); ++Col) Flags.push_back(int(C->flags(C->index(Row, Col, Parent))));
      Walk(C->index(Row, 0, Parent));
    }
  };
  Walk({});
  if (InLayout) C->EndLayoutPass();
  return Flags;
}

}  // namespace

TEST_F(TGridFixture, ALayoutPassAsksTheSameFlagsAsAnyOtherCall) {
  OpenGrid();
  // A check column without a box for a Null takes no click in that record's cell alone.
  TgarGridColumn* Mark = View()->AddColumn("", "Mark");
  Mark->EditKind = ekCheck;
  Mark->NoCheckForNull = true;
  Mark->OnGetUnboundValue = [this](TgarGridDBDataController*, int Rec) {
    return Rec == RecordOf(3) ? Variant::Null() : Variant(Rec == RecordOf(1));
  };
  Mark->OnSetUnboundValue = [](TgarGridDBDataController*, int, const Variant&) {};
  View()->AddColumn("Client")->Editing = false;
  for (const bool Grouped : {false, true}) {
    if (Grouped) Ctl()->GroupBy(Ctl()->ColumnByFieldName("Country"), 0);
    const std::vector<int> Outside = AllFlags(Ctl(), false);
    ASSERT_FALSE(Outside.empty());
    EXPECT_EQ(AllFlags(Ctl(), true), Outside) << Grouped;
    // The boxless cell is the one told apart.
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(3), Ctl()->IndexOfColumn(Mark));
    Ctl()->BeginLayoutPass();
    EXPECT_FALSE(Ctl()->flags(Cell) & Qt::ItemIsUserCheckable) << Grouped;
    EXPECT_TRUE(Ctl()->flags(Ctl()->IndexOfRecord(RecordOf(2), Ctl()->IndexOfColumn(Mark))) & Qt::ItemIsUserCheckable);
    Ctl()->EndLayoutPass();
  }
}

TEST_F(TGridFixture, TheKeysOfAllRecordsAreEachRecordsKey) {
  OpenGrid();
  const int Fourth = RecordOf(4), Fifth = RecordOf(5);
  for (const char* Keys : {"Id", "Id;Country"}) {
    Ctl()->SetKeyFieldNames(Keys);
    std::vector<Variant> Expected;
    for (int R = 0; R < Ctl()->RecordCount(); ++R) Expected.push_back(Ctl()->GetRecordKey(R));
    const std::vector<Variant> All = Ctl()->RecordKeys();
    ASSERT_EQ(All.size(), Expected.size()) << Keys;
    for (size_t R = 0; R < All.size(); ++R) EXPECT_TRUE(VarSameValues(All[R], Expected[R])) << Keys << " " << R;
  }
  // The record being edited gives its key as typed, not as stored.
  Ctl()->SetKeyFieldNames("Client");
  ASSERT_TRUE(Root->Edit());
  const int Edited = Orders()->RecNo() - 1;
  const int Other = Edited == Fourth ? Fifth : Fourth;
  const std::string OtherClient = VarToStr(Ctl()->GetRecordKey(Other));
  Orders()->FieldByName("Client")->SetAsString("Новикова");
  const std::vector<Variant> Keys = Ctl()->RecordKeys();
  EXPECT_EQ(VarToStr(Keys.at(size_t(Edited))), "Новикова");
  EXPECT_EQ(VarToStr(Keys.at(size_t(Other))), OtherClient);
  EXPECT_NE(OtherClient, "Новикова");
  Root->Cancel();
}
