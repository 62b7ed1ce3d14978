// The order book editor's drop-downs at a real display: the screen shows them painted, as the user
// sees them, and so does the screenshot of the whole screen that the road tests keep.
#include <cstdio>
#include <sstream>
#include <string>

#include "testkit/DisplayRoadKit.h"

class EditorPopupRoad : public TDisplayRoad {
protected:
  // Whether the workspace's caption has been painted with the view's name (the band is plain before).
  bool WorkspaceCaptionShows() {
    const TShotLook L = Look(Shot("workspace"), 240, 22, 160, 24);
    return L.Read() && L.CommonestShare < 0.97;
  }

  // A mapped window of the program, no higher than a drop-down, straight under the screen's root
  // (a drop-down is not managed, so the window search by title does not list it).
  bool FindDropDown(TDisplayWindow& Found) {
    std::string Tree;
    if (Tool({"xwininfo", "-root", "-children"}, &Tree) != 0) return false;
    std::istringstream Lines(Tree);
    for (std::string Line; std::getline(Lines, Line);) {
      if (Line.find("(\"voyadesk\"") == std::string::npos) continue;
      std::istringstream Words(Line);
      std::string Id;
      Words >> Id;
      int W = 0, H = 0, X = 0, Y = 0;
      const size_t Geometry = Line.rfind(")");
      if (Geometry == std::string::npos || std::sscanf(Line.c_str() + Geometry + 1, " %dx%d+%d+%d", &W, &H, &X, &Y) != 4) continue;
      if (H <= 0 || H >= 300) continue;
      std::string State;
      if (Tool({"xwininfo", "-id", Id}, &State) != 0 || State.find("IsViewable") == std::string::npos) continue;
      Found.Id = Id;
      Found.X = X;
      Found.Y = Y;
      Found.Width = W;
      Found.Height = H;
      return true;
    }
    return false;
  }
};

TEST_F(EditorPopupRoad, TheTourDropDownOfABookShowsPainted) {
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  ASSERT_TRUE(Activate(Desktop()));
  // "Заказы" on the navigation bar, then book 1520 looked up by its number and opened for editing.
  Click(45, 754);
  ASSERT_TRUE(WaitUntil([&] { return WorkspaceCaptionShows(); }, 15000)) << ClientLog();
  Click(640, 115);
  Type("1520");
  Click(401, 964);
  const auto EditorShows = [&] { return !Windows("^Заявка №1520").empty(); };
  ASSERT_TRUE(WaitUntil([&] {
    if (EditorShows()) return true;
    Click(395, 66);  // "Изменить..." once the list holds the book
    return WaitUntil(EditorShows, 1000);
  }, 20000)) << ClientLog();
  const std::string Editor = WaitWindow("^Заявка №1520");
  ASSERT_FALSE(Editor.empty());
  ASSERT_TRUE(Activate(Editor));
  // The drop-down button of "Тур", at the header's right.
  ClickIn(Editor, 1243, 97);
  TDisplayWindow DropDown;
  ASSERT_TRUE(WaitUntil([&] { return FindDropDown(DropDown); }, 8000)) << "no drop-down; " << Shot("editor") << "\n" << ClientLog();
  // Its rows are painted (the tours on a white ground), in the screen's picture and in the
  // drop-down's own.
  ASSERT_TRUE(WaitUntil([&] {
    const TShotLook L = Look(Shot("tour-drop-down"), DropDown.X, DropDown.Y, DropDown.Width, DropDown.Height);
    return L.Read() && L.BlackShare < 0.5;
  }, 5000)) << "the drop-down at " << DropDown.X << "," << DropDown.Y << " " << DropDown.Width << "x" << DropDown.Height
            << " is black in the screen's picture";
  const TShotLook Own = Look(ShotWindow(DropDown.Id, "tour-drop-down-window"));
  EXPECT_LT(Own.BlackShare, 0.5);
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}
