// The program logged in at a real display: its desktop shows and is painted.
#include "testkit/DisplayRoadKit.h"

class DesktopRoad : public TDisplayRoad {};

TEST_F(DesktopRoad, TheManagerLogsInAndTheDesktopShowsPainted) {
  ASSERT_NO_FATAL_FAILURE(StartAs("manager"));
  ASSERT_TRUE(Activate(Desktop()));
  // The manager's session is the stand-in's.
  EXPECT_EQ(Value("SELECT count(*) FROM as_user WHERE alias = ?", {"manager"}), "1");
  const std::string Screen = Shot("desktop");
  const TShotLook L = Look(Screen);
  EXPECT_FALSE(LooksBlank(Screen)) << "black " << L.BlackShare << ", one colour " << L.CommonestShare;
  EXPECT_FALSE(LooksBlank(ShotWindow(Desktop(), "desktop-window")));
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}
