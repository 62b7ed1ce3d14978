// The hotel board box's step after a booking run: the base's refresh, then the host's event; the
// board dialog's event reloads the board it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"

namespace {

class TRecordingBox : public TvkoReservationBoardLoadBox {
public:
  std::vector<std::string>* Steps = nullptr;
  void RefreshBoard() override { Steps->push_back("refresh"); }
};

}  // namespace

TEST(AfterReservationEvent, TheBasesRefreshComesFirstThenTheHostsEventWithTheBox) {
  struct Case {
    bool Booked, Refresh;
    std::vector<std::string> Steps;
  };
  const Case Cases[] = {
      {true, true, {"refresh", "event"}},
      {true, false, {"event"}},
      {false, true, {"event"}},
  };
  for (const Case& C : Cases) {
    std::vector<std::string> Steps;
    TRecordingBox Box;
    Box.Steps = &Steps;
    Box.RefreshAfterReservation = C.Refresh;
    TvkoReservationBoardLoadBox* Given = nullptr;
    Box.AfterReservationEvent = [&](TvkoReservationBoardLoadBox& B) {
      Given = &B;
      Steps.push_back("event");
    };
    Box.AfterReservation(C.Booked);
    EXPECT_EQ(Steps, C.Steps) << C.Booked << C.Refresh;
    EXPECT_EQ(Given, &Box);
  }
  // Without a host's event only the base runs.
  std::vector<std::string> Steps;
  TRecordingBox Box;
  Box.Steps = &Steps;
  Box.RefreshAfterReservation = true;
  Box.AfterReservation(true);
  EXPECT_EQ(Steps, std::vector<std::string>{"refresh"});
}

TEST(AfterReservationEvent, TheBoardDialogIsTheHostWhileItLives) {
  TvkoReservationBoardLoadBox Box;
  {
    TvkoHotelReservationBoardDialog Dialog(Box);
    EXPECT_TRUE(static_cast<bool>(Box.AfterReservationEvent));
  }
  EXPECT_FALSE(static_cast<bool>(Box.AfterReservationEvent));
}
