// Timetable objects: period items, children ranked for a date, parameters.
#include <gtest/gtest.h>
#include "tourism/common/tests/TourismTables.h"

#include "tourism/common/tests/TimetableData.h"
#include "tourism/common/vkcTimetable.h"
#include "tourism/common/vkcTimetableRank.h"

namespace {

// Builds a timetable root over the test tables and adds children to it one at a time. The lambda
// captures D by reference and hands out addresses inside it, so the TTimetableData must outlive
// the tree; both tests declare it first for that reason.
struct TTree {
  TTimetableData& Data;
  TvkcCustomTimetableItem Root;
  explicit TTree(TTimetableData& D)
      : Data(D), Root([&D](TvkcTimetableHelperInfo& Info) {
          Info.CalendarId = Variant(1);
          Info.Calendars = &D.Calendars.Lookup;
          Info.Events = &D.Events.Lookup;
          Info.Seasons = &D.Seasons.Lookup;
        }) {}
  TvkcCustomExclusionTimetableItem* Add(int Type, Variant Begin, Variant End, Variant Event, Variant Season, int Mask) {
    TTimetable Row;
    // The one-row table is local and dies when the helper returns, so the item has to take what it
    // needs from the row during this call.
    Row.Add(1, Type, Begin, End, Event, Season, Mask);
    return Root.AddItemFromDataSet(Row.Rows);
  }
};

int32_t RankOf(TvkcCustomExclusionTimetableItem* Item, TDateTime Date) {
  int32_t Rank = 0;
  // PeriodItem is null when a row names an unknown season, so it is tested before the call. A
  // missing period and a date outside the period both come out as NoTimetableRank.
  return Item->PeriodItem && Item->PeriodItem->GetTimetableItemRank(Rank, Date) ? Rank : NoTimetableRank;
}

}  // namespace

TEST(TimetableObjects, RanksOfChildren) {
  TTimetableData T;
  TTree Tree(T);
  EXPECT_EQ(RankOf(Tree.Add(3, N, N, N, Variant(1), 0), D(2024, 6, 22)), 640);  // a season's second period
  auto* Single = Tree.Add(2, Dv(5), N, N, N, 0);
  // Adding 0.75 makes it 18:00: a time of day must not push the date out of a single-day item.
  EXPECT_EQ(RankOf(Single, D(2024, 6, 5) + 0.75), 100);
  EXPECT_EQ(RankOf(Single, D(2024, 6, 6)), NoTimetableRank);
  EXPECT_EQ(RankOf(Tree.Add(3, N, Dv(20), N, N, 0), D(2024, 6, 10)), 540);  // end only
  EXPECT_EQ(RankOf(Tree.Add(3, N, N, N, N, 0), D(2024, 6, 10)), 540);      // no dates
  EXPECT_EQ(RankOf(Tree.Add(3, Dv(10), N, N, N, 0), D(2024, 6, 10)), 440);
  EXPECT_EQ(RankOf(Tree.Add(3, N, N, Variant(1), N, 0), D(2024, 6, 15)), 640);
  auto* Working = Tree.Add(5, Dv(1), Dv(30), N, N, 0);
  EXPECT_EQ(RankOf(Working, D(2024, 6, 13)), 320);
  EXPECT_EQ(RankOf(Working, D(2024, 6, 15)), NoTimetableRank);  // a Saturday not declared working
  EXPECT_EQ(RankOf(Working, D(2024, 6, 8)), 320);                // declared working
  auto* Even = Tree.Add(3, Dv(1), Dv(30), N, N, 1);
  EXPECT_EQ(RankOf(Even, D(2024, 6, 4)), 330);
  EXPECT_EQ(RankOf(Even, D(2024, 6, 3)), NoTimetableRank);
  // The mask 96 is 64 + 32, two week-day bits, and Monday 3 June matches one of them.
  EXPECT_EQ(RankOf(Tree.Add(4, Dv(1), Dv(30), N, N, 96), D(2024, 6, 3)), 310);
  EXPECT_EQ(Tree.Add(3, N, N, N, Variant(9), 0)->PeriodItem, nullptr);  // an unknown season: no period
  // The child with the unknown season counts too: ten calls of Add give ten children, with indexes
  // 0 to 9.
  EXPECT_EQ(Tree.Root.Count(), 10);
  EXPECT_EQ(Tree.Root.GetItem(10), nullptr);
  EXPECT_EQ(Tree.Root.GetItem(-1), nullptr);

  TvkcPropValueList Props;
  Single->GetProperties(Props);
  // ASSERT stops the test here on a wrong count, before the items are read by index.
  ASSERT_EQ(Props.Count, 4);
  EXPECT_EQ(Props.Items[0].Name, "BeginDate");
  EXPECT_EQ(Props.Items[1].Value.AsDateTime(), D(2024, 6, 5));  // a single date ends where it begins
  EXPECT_EQ(Props.Items[2].Value.AsInteger(), 2);
  TvkcPropValueList RootProps;
  Tree.Root.GetProperties(RootProps);
  EXPECT_EQ(RootProps.Count, 0);
}

namespace {

// Accepts only children whose rank is below a limit and adds 1000 to the rank of week-day rows.
struct TLimitData : TvkcCustomCheckItemData {
  int32_t Limit;
  explicit TLimitData(int32_t L) : Limit(L) {}
};
// Shows that AcceptItem can both veto a child and change its rank: Rank is a reference, so the
// search compares the altered value.
struct TLimitedTimetable : TvkcCustomTimetableItem {
  using TvkcCustomTimetableItem::TvkcCustomTimetableItem;
  bool AcceptItem(TvkcCustomExclusionTimetableItem* Item, TvkcCustomCheckItemData* CheckData, int32_t& Rank,
                  TDateTime) override {
    // The root is offered as a candidate as well. Refusing it before PeriodItem is touched is what
    // lets FindBestItem end with no item.
    if (Item == this) return false;
    if (Item->PeriodItem->DaysType == 4) Rank += 1000;
    // The cast is unchecked, so this class may only be searched with a TLimitData, not with
    // nullptr as the plain root is.
    return Rank < static_cast<TLimitData*>(CheckData)->Limit;
  }
};

}  // namespace

TEST(TimetableObjects, FindBestItem) {
  TTimetableData T;
  TTree Tree(T);
  EXPECT_EQ(Tree.Root.FindBestItem(nullptr, D(2024, 6, 10)), &Tree.Root);  // nothing applies: the root
  auto* A = Tree.Add(3, Dv(1), Dv(30), N, N, 0);
  auto* B = Tree.Add(3, Dv(1), Dv(30), N, N, 0);
  EXPECT_EQ(Tree.Root.FindBestItem(nullptr, D(2024, 6, 10)), A);  // equal ranks: the first
  auto* C = Tree.Add(4, Dv(1), Dv(30), N, N, 127);
  // The lowest rank wins: the week-day row has 310 and beats A and B, which have 340, though it
  // was added last.
  EXPECT_EQ(Tree.Root.FindBestItem(nullptr, D(2024, 6, 10)), C);
  (void)B;

  TLimitedTimetable Limited(Tree.Root.HelperCallback);
  TTimetable Rows;
  Rows.Add(1, 4, Dv(1), Dv(30), N, N, 127).Add(2, 3, Dv(1), Dv(30), N, N, 0);
  // AddItemFromDataSet reads the row under the cursor, so the cursor is placed on the first row
  // here and moved on before the second child is added.
  Rows.Rows.First();
  auto* Week = Limited.AddItemFromDataSet(Rows.Rows);
  Rows.Rows.Next();
  auto* Every = Limited.AddItemFromDataSet(Rows.Rows);
  TLimitData Wide(5000), Narrow(341), None(100);
  EXPECT_EQ(Limited.FindBestItem(&Wide, D(2024, 6, 10)), Every);  // 1310 after the change loses to 340
  // A limit of 341 lets 340 through, as the comparison is strict, and turns away 1310.
  EXPECT_EQ(Limited.FindBestItem(&Narrow, D(2024, 6, 10)), Every);
  EXPECT_EQ(Limited.FindBestItem(&None, D(2024, 6, 10)), nullptr);  // nor is the root accepted
  (void)Week;
  Limited.ClearItems();
  EXPECT_EQ(Limited.Count(), 0);
}

TEST(TimetableParams, AssignCopiesEverything) {
  TvkcCustomAbodeAdditionalOrderTimeTableParam Source, Target;
  Source.Value1 = Variant(1);
  Source.Value2 = Variant("x");
  Source.BeginDate = D(2024, 6, 1);
  Source.EndDate = D(2024, 6, 7);
  Source.Flag = true;
  Source.TouristTypeIds = {3, 4};
  Source.RoomCategoryId = Variant(77);
  AppendRow(*Source.RoomPlacings, {Variant(5), Dv(1), Dv(7)});
  Target.Assign(Source);
  EXPECT_EQ(Target.Value1.AsInteger(), 1);
  EXPECT_EQ(VarToStr(Target.Value2), "x");
  EXPECT_EQ(Target.EndDate, D(2024, 6, 7));
  EXPECT_TRUE(Target.Flag);
  EXPECT_EQ(Target.TouristTypeIds, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(Target.RoomCategoryId.AsInteger(), 77);
  ASSERT_EQ(Target.RoomPlacings->RecordCount(), 1);
  EXPECT_EQ(Target.RoomPlacings->FieldByName("RoomPlacingId")->AsInteger(), 5);
  TvkcCustomTimeTableParam Plain;
  // The base parameter takes the part it shares with the richer source. The reverse fails: a room
  // parameter cannot be filled from a plain one and raises EInvalidCast.
  Plain.Assign(Source);
  EXPECT_EQ(Plain.TouristTypeIds.size(), 2u);
  EXPECT_THROW(Target.Assign(Plain), EInvalidCast);
}
