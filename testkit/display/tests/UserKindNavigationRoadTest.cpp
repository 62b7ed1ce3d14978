// Each kind of user's navigation bar at a real display, read from what is painted: the bar's groups stand
// as headers in its column, apart from the column's background. An agency and a personal card holder get
// their own groups and no administration after them; the operator's manager, the control, gets the
// operator's many groups.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/DisplayRoadKit.h"

class UserKindNavigationRoad : public TDisplayRoad {
protected:
  // One pixel column of a screen shot from (X, Y) down, as RGB bytes.
  std::string Column(const std::string& Png, int X, int Y, int Height) {
    std::string Rgb;
    Tool({"convert", Png, "-crop", "1x" + std::to_string(Height) + "+" + std::to_string(X) + "+" + std::to_string(Y), "+repage",
          "-depth", "8", "rgb:-"},
         &Rgb);
    return Rgb;
  }

  // The rows [first, last] of what stands on the navigation column of the desktop window W in a screen
  // shot: where the column inside the headers differs from the column's left margin, which is the
  // background on every row. The bar's own "Новое окно" at its foot is left out.
  std::vector<std::pair<int, int>> NavigationRuns(const std::string& Png, const TDisplayWindow& W) {
    const int Rows = W.Height - 120;
    std::vector<std::pair<int, int>> Runs;
    if (Rows <= 0) return Runs;
    const std::string Margin = Column(Png, W.X + 4, W.Y, Rows), Inside = Column(Png, W.X + 40, W.Y, Rows);
    if (Margin.size() != static_cast<size_t>(Rows) * 3 || Inside.size() != Margin.size()) return Runs;
    int Start = -1;
    for (int Y = 0; Y <= Rows; ++Y) {
      int Difference = 0;
      if (Y < Rows)
        for (int C = 0; C < 3; ++C)
          Difference += std::abs(static_cast<uint8_t>(Margin[Y * 3 + C]) - static_cast<uint8_t>(Inside[Y * 3 + C]));
      const bool Painted = Difference > 40;
      if (Painted && Start < 0) Start = Y;
      if (!Painted && Start >= 0) {
        if (Y - Start >= 10) Runs.emplace_back(Start, Y - 1);
        Start = -1;
      }
    }
    return Runs;
  }

  // The desktop's groups once its menus show what Wanted asks (the session's loads build them again for
  // an agent, so an earlier look may hold the menus before them), or as they are at the deadline. The
  // screen is read whole and the desktop window found again at each look (an agent's desktop may be
  // made again once the loads told who logged in).
  std::vector<std::pair<int, int>> RunsOnceThey(const std::string& Name, const std::function<bool(size_t)>& Wanted) {
    std::vector<std::pair<int, int>> Now;
    int Shots = 0;
    WaitUntil([&] {
      const std::vector<TDisplayWindow> Desktops = Windows(DesktopTitle);
      if (Desktops.empty()) return false;
      Now = NavigationRuns(Shot(Name + "-" + std::to_string(Shots++)), Desktops.front());
      return Wanted(Now.size());
    });
    Shot(Name);
    return Now;
  }
};

// «Солнечный берег»: "Информация", "Выбор тура", "Заявки и счета", "Отчеты", "Субагентства", "Личный
// кабинет", collapsed, and nothing below them (the administration's two groups followed there).
TEST_F(UserKindNavigationRoad, TheAgencysBarHoldsItsOwnSixGroups) {
  ASSERT_NO_FATAL_FAILURE(StartAs("agency"));
  ASSERT_TRUE(Activate(Desktop()));
  const auto Runs = RunsOnceThey("agency-navigation", [](size_t N) { return N == 6; });
  EXPECT_EQ(Runs.size(), 6u) << ClientLog();
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}

// Иванов under his personal card: "Информация", "Выбор тура", "Заявки и счета", "Личный кабинет"; no
// reports, no subagencies, no administration.
TEST_F(UserKindNavigationRoad, TheCardHoldersBarHoldsHisOwnFourGroups) {
  ASSERT_NO_FATAL_FAILURE(StartAs("card"));
  ASSERT_TRUE(Activate(Desktop()));
  const auto Runs = RunsOnceThey("card-navigation", [](size_t N) { return N == 4; });
  EXPECT_EQ(Runs.size(), 4u) << ClientLog();
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}

// The control: the measure sees the operator's manager's many groups.
TEST_F(UserKindNavigationRoad, TheManagersBarHoldsTheOperatorsGroups) {
  ASSERT_NO_FATAL_FAILURE(StartAs("manager"));
  ASSERT_TRUE(Activate(Desktop()));
  const auto Runs = RunsOnceThey("manager-navigation", [](size_t N) { return N >= 10; });
  EXPECT_GE(Runs.size(), 10u) << ClientLog();
}
