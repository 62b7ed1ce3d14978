// A display without OpenGL (Xvfb without GLX, as on remote desktops): the program starts, its desktop and
// start page show, and it goes on running (the browser engine ended it with a segmentation fault there).
#include <cstdlib>

#include "testkit/DisplayRoadKit.h"

class NoOpenGLRoad : public TDisplayRoad {
protected:
  void SetUp() override {
    // The client inherits it: Qt's X platform then offers no OpenGL at all.
    setenv("QT_XCB_GL_INTEGRATION", "none", 1);
    TDisplayRoad::SetUp();
  }
  void TearDown() override {
    TDisplayRoad::TearDown();
    unsetenv("QT_XCB_GL_INTEGRATION");
  }
};

TEST_F(NoOpenGLRoad, TheProgramStartsAndShowsItsStartPageWithoutOpenGL) {
  ASSERT_NO_FATAL_FAILURE(StartAs("manager"));
  ASSERT_TRUE(Activate(Desktop()));
  // The start page is made once the desktop shows; the engine's crash came then.
  EXPECT_TRUE(WaitUntil([&] { return ClientLog().find("Cannot create platform OpenGL context") != std::string::npos; }))
      << ClientLog();
  // The page's text is painted in the start page's area (right of the navigation bar).
  EXPECT_TRUE(WaitRegionPainted(Desktop(), 240, 60, 600, 120)) << ClientLog();
  const std::string Screen = Shot("desktop-without-opengl");
  EXPECT_FALSE(LooksBlank(Screen));
  EXPECT_TRUE(ClientRunning()) << ClientLog();
  EXPECT_EQ(ClientLog().find("Segmentation fault"), std::string::npos) << ClientLog();
}
