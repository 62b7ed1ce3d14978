// The allowed end days of a stay: runs of a line from the cell where the stay begins, cut by the
// limit, a begin day without a cell of the category, and the table kept while the question's key
// stays the same.
#include <gtest/gtest.h>

#include <vector>

#include "availability/vkoAllowedStays.h"

TEST(AllowedStays, TheBooleanArray) {
  TvkoBooleanArrayManager A;
  A.SetRange(10, 12);
  A.Mark(11);
  A.Mark(11);
  A.Mark(13);  // outside: nothing
  EXPECT_FALSE(A.IsMarked(10));
  EXPECT_TRUE(A.IsMarked(11));
  EXPECT_FALSE(A.IsMarked(13));
  A.SetRange(5, 4);  // ignored
  EXPECT_EQ(A.Low(), 10);
  EXPECT_TRUE(A.IsMarked(11));
  A.Clear();
  EXPECT_FALSE(A.IsMarked(11));
}

TEST(AllowedStays, EndDaysFollowTheLineWhereTheStayBegins) {
  // Line 1 (category 11): nights from day 100 to 104 (a cell a night, check-out the next day);
  // line 2 (category 12) begins on day 100 too; line 3 (category 11) begins on day 102.
  const std::vector<TvkoStayCell> Cells = {{1, 11, 100, 101}, {1, 11, 101, 102}, {1, 11, 102, 103}, {1, 11, 103, 104},
                                           {1, 11, 104, 105}, {2, 12, 100, 101}, {2, 12, 101, 102}, {3, 11, 102.5, 103}};
  struct Case {
    const char* Name;
    int32_t Category;
    double Begin, End, Limit;
    bool Allowed;
  } Cases[] = {
      {"the first night's end", 11, 100, 101, 110, true},
      {"a later cell of the same line", 11, 100.58, 104.5, 110, true},
      {"the begin day itself is no end", 11, 100, 100, 110, false},
      {"after the limit", 11, 100, 105, 104, false},
      {"another category's line", 12, 100, 102, 110, true},
      {"another category ends where its line ends", 12, 100, 103, 110, false},
      {"no cell of the category begins that day", 12, 103, 104, 110, false},
      {"a line beginning later runs from its own cell", 11, 102, 103, 110, true},
  };
  for (const Case& C : Cases) {
    TvkoIsAllowedEndDateOptimizer O;
    EXPECT_EQ(O.IsAllowedEndDate(C.Category, Cells, C.End, C.Limit, C.Begin), C.Allowed) << C.Name;
  }
  // Many end dates of one begin day: one table.
  TvkoIsAllowedEndDateOptimizer O;
  for (double End = 100; End <= 106; ++End) O.IsAllowedEndDate(11, Cells, End, 110, 100);
  EXPECT_EQ(O.Rebuilds, 1);
  O.IsAllowedEndDate(11, Cells, 103, 110, 102);
  EXPECT_EQ(O.Rebuilds, 2);
}
