// The trip detail dialog's texts: a stop's time with its day offset, and the time in transit.
#include "orders/transport/vkoTranspTripDetailDlg.h"

#include <gtest/gtest.h>

TEST(TranspTripDetail, TheTimeInTransit) {
  // The time is the day and clock difference less the zone difference. From 22:00 to 03:05 on the
  // next day is 5 hours 5 minutes; from 12:00 to 16:00 with zones 0 and 3 it is 1 hour. Null
  // deltas and zones count as 0.
  struct Case {
    Variant DepDelta, DepTime, FirstTZ, ArrDelta, ArrTime, LastTZ;
    // The day and hour parts keep their trailing space when nothing follows, and parts equal to
    // zero are left out, so equal times give an empty text.
    const char* Text;
  } Cases[] = {
      {Variant(), Variant(0.375), Variant(), Variant(0), Variant(0.5), Variant(), "3 часа "},
      {Variant(0), Variant(0.25), Variant(3), Variant(0), Variant(0.4166666666666667), Variant(3), "4 часа "},
      // Across a time zone: three hours later on the clock, one hour in the air.
      {Variant(0), Variant(0.5), Variant(0), Variant(0), Variant(0.6666666666666666), Variant(3), "1 час "},
      {Variant(0), Variant(0.9166666666666666), Variant(), Variant(1), Variant(0.1284722222222222), Variant(), "5 часов 5 минут"},
      {Variant(0), Variant(0.5), Variant(), Variant(2), Variant(0.5208333333333334), Variant(), "2 дня 30 минут"},
      {Variant(0), Variant(0.5), Variant(), Variant(1), Variant(0.5), Variant(), "1 день "},
      {Variant(0), Variant(0.5), Variant(), Variant(0), Variant(0.5), Variant(), ""},
      {Variant(0), Variant(0.5), Variant(), Variant(5), Variant(0.5006944444444444), Variant(), "5 дней 1 минута"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TranspTimeInTransitText(TranspTimeInTransit(C.DepDelta, C.DepTime, C.FirstTZ, C.ArrDelta, C.ArrTime, C.LastTZ)), C.Text)
        << C.Text;
}

TEST(TranspTripDetail, AStopsTimeWithItsDayOffset) {
  // Only the fraction of the time is shown: 46575.25 gives 06:00. The offset is added when it is
  // not zero or null, and a null time gives an empty text even with an offset of 1.
  struct Case {
    Variant Time, Delta;
    const char* Text;
  } Cases[] = {{Variant(0.375), Variant(0), "09:00"},
               {Variant(0.9791666666666666), Variant(1), "23:30 +1"},
               {Variant(46575.25), Variant(), "06:00"},
               {Variant(), Variant(1), ""}};
  for (const Case& C : Cases) EXPECT_EQ(TranspStopTimeText(C.Time, C.Delta), C.Text) << C.Text;
}
