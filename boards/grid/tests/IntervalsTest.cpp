// Interval arithmetic, interval lists and the direct object array.
#include <gtest/gtest.h>

#include "boards/grid/garDateIntervals.h"

namespace {
TgarDateInterval I(double B, double E) { return TgarDateInterval(DefaultDrawStyle, B, E, ""); }
struct TThing : TgarObject {};
}  // namespace

// Intervals are closed for intersecting but need a shared stretch to overlap: 1..3 and 3..6 meet
// at 3, so they intersect with an overlap length of 0.
TEST(BoardIntervals, Relations) {
  struct Case {
    double AB, AE, BB, BE;
    bool Intersect, Overlap;
    double Overlap_;
  } Cases[] = {
      {1, 3, 5, 6, false, false, -2},  {1, 3, 3, 6, true, false, 0}, {1, 5, 2, 3, true, true, 1},
      {2, 4, 1, 3, true, true, 1},     {1, 2, 1, 2, true, true, 1},  {5, 6, 1, 3, false, false, -2},
  };
  for (const Case& C : Cases) {
    const auto A = I(C.AB, C.AE), B = I(C.BB, C.BE);
    EXPECT_EQ(IntervalsIntersect(A, B), C.Intersect) << C.AB << " " << C.BB;
    EXPECT_EQ(IntervalsOverlap(A, B), C.Overlap) << C.AB << " " << C.BB;
    // The length is signed, the lesser end minus the greater begin: 1..3 against 5..6 gives 3 - 5
    // = -2, the gap between them, and swapping the order gives the same.
    EXPECT_DOUBLE_EQ(OverlapLength(A, B), C.Overlap_);
    // The forms taking bare dates must agree with the interval forms for the same bounds.
    EXPECT_EQ(IntersectsPeriod(A, C.BB, C.BE), C.Intersect);
    EXPECT_EQ(OverlapsPeriod(A, C.BB, C.BE), C.Overlap);
  }
}

TEST(BoardIntervals, FractionsAndSpans) {
  const auto A = I(10, 14);
  EXPECT_DOUBLE_EQ(IntervalLength(A), 4);
  EXPECT_DOUBLE_EQ(IntervalMiddle(A), 12);
  // One day into an interval of four: (11 - 10) / (14 - 10) = 0.25; likewise 13 gives 0.75 below.
  EXPECT_DOUBLE_EQ(DateFraction(A, 11), 0.25);
  EXPECT_DOUBLE_EQ(IntervalFractions(A, 11, 13).second, 0.75);
  const auto Zero = I(5, 5);
  // An interval without length has nothing to divide by, so dates before, at and after it all give
  // 0.
  for (double D : {0.0, 5.0, 9.0}) EXPECT_EQ(DateFraction(Zero, D), 0);
  EXPECT_EQ(IntervalFractions(Zero, 1, 2), std::make_pair(0.0, 0.0));
  const auto Column = I(10, 11);
  struct Case {
    double B, E, From, To;
  } Spans[] = {{9, 12, 0, 1}, {10.5, 12, 0.5, 1}, {9, 10.25, 0, 0.25}, {10.25, 10.75, 0.25, 0.75}};
  // The span is the part of the column covered, clipped to 0..1: 9..12 reaches past both sides of
  // 10..11 and fills it, while 10.5..12 starts halfway.
  for (const Case& C : Spans) {
    const TgarSpan S = SpanInColumn(Column, I(C.B, C.E));
    EXPECT_DOUBLE_EQ(S.From, C.From);
    EXPECT_DOUBLE_EQ(S.To, C.To);
  }
  // Both ends belong to the interval; the first date past 14 does not.
  EXPECT_TRUE(ContainsDate(A, 10));
  EXPECT_TRUE(ContainsDate(A, 14));
  EXPECT_FALSE(ContainsDate(A, 14.0001));
}

TEST(BoardIntervals, ListsOwnOrBorrow) {
  TgarADateIntervalList Owning(true), Borrowing(false);
  Owning.Add(new TgarDateInterval(I(1, 2)));
  Owning.Add(new TgarDateInterval(I(5, 6)));
  // 1..2 touches 2..3 at 2 and is collected, 5..6 is not; the borrowing list gets the same
  // pointer, not a copy.
  Owning.CollectIntersecting(I(2, 3), Borrowing);
  ASSERT_EQ(Borrowing.Count(), 1);
  EXPECT_EQ(Borrowing.GetItem(0), Owning.GetItem(0));
  TgarADateIntervalList Other(true);
  Owning.CollectIntersecting(I(0, 10), Other);
  EXPECT_EQ(Other.Count(), 0) << "an owning target would make a second owner";
  EXPECT_TRUE(Owning.AnyContains(5.5));
  EXPECT_FALSE(Owning.AnyContains(4));
  EXPECT_EQ(Owning.GetItem(7), nullptr);
  // An index past the end is ignored, so the count of 1 below comes from RemoveAll alone, which
  // takes out 1..2 and leaves 5..6.
  Owning.Delete(9);
  Owning.RemoveAll(&Borrowing);
  EXPECT_EQ(Owning.Count(), 1);
  EXPECT_EQ(Owning.IndexOf(Borrowing.GetItem(0)), -1);

  TgarMasterDateIntervalListStorage S;
  EXPECT_EQ(S.FindList(3), nullptr);
  // FindList only looks, while GetList makes the list for a missing key and hands out that same
  // list afterwards.
  TgarMasterDateIntervalList* L = S.GetList(3);
  EXPECT_EQ(S.GetList(3), L);
  EXPECT_EQ(L->MasterId, 3);
  EXPECT_TRUE(L->OwnsItems());
  EXPECT_EQ(S.ListAt(1), nullptr);
}

TEST(BoardIntervals, DirectArrayKeysAreFilledOnce) {
  TgarDirectObjectAccessArray A;
  EXPECT_EQ(A.Grow(3), 3);
  EXPECT_EQ(A.GetItem(2), nullptr);
  // Setting past the end grows the array: index 5 after three slots makes the count 6, with 3 and
  // 4 left empty.
  A.SetItem(5, std::make_unique<TThing>());
  EXPECT_EQ(A.Count(), 6);
  EXPECT_NE(A.GetItem(5), nullptr);
  struct Case {
    int Index;
    const char* Message;
  } Cases[] = {{5, "Элемент массива уже занят!"}, {-1, "Некорректный индекс элемента массива!"}};
  // Reaching the line after SetItem means nothing was thrown, which fails the test; a refused
  // index must also leave the count at 6.
  for (const Case& C : Cases) {
    try {
      A.SetItem(C.Index, std::make_unique<TThing>());
      ADD_FAILURE() << C.Index;
    } catch (const EgarBoardError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  EXPECT_EQ(A.Count(), 6);
  EXPECT_EQ(A.GetItem(-1), nullptr);
  A.Clear();
  EXPECT_EQ(A.Count(), 0);
}
