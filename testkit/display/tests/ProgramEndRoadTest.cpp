// Every way out of the program at a real display ends the process within 10 s and closes its
// server session: the display server ending under it, SIGTERM, SIGHUP, SIGINT, the main window
// closed; a refused log-in ends it once its dialog is cancelled; the stand-in ends on SIGTERM while
// a client is connected.
#include "testkit/DisplayRoadKit.h"

#include <signal.h>

#include <functional>
#include <string>

namespace {

int Count(const std::string& Text, const std::string& What) {
  int N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
  return N;
}

class ProgramEnd;

struct TWayOut {
  const char* Name;
  std::function<void(ProgramEnd&)> End;
};

class ProgramEnd : public TDisplayRoad, public ::testing::WithParamInterface<TWayOut> {
public:
  using TDisplayRoad::Activate;
  using TDisplayRoad::ClientPid;
  using TDisplayRoad::Desktop;
  using TDisplayRoad::EndDisplay;
  using TDisplayRoad::Key;
  using TDisplayRoad::Windows;
  // The window manager's close (Alt+F4 in openbox) on the desktop, then OK on "Завершить работу
  // программы?", pressed again while the question is still there (it may map before it takes keys).
  void CloseMainWindow() {
    ASSERT_TRUE(Activate(Desktop()));
    Key({"alt+F4"});
    ASSERT_NE(WaitWindow("^Подтверждение"), "");
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::vector<TDisplayWindow> Q = Windows("^Подтверждение");
          if (Q.empty()) return true;
          if (Activate(Q.front().Id)) Key({"Return"});
          return false;
        },
        10000));
  }
};

class StandInEnd : public TDisplayRoad {};
class LogInEnd : public TDisplayRoad {};

void PrintTo(const TWayOut& W, std::ostream* Os) { *Os << W.Name; }

}  // namespace

TEST_P(ProgramEnd, TheProcessEndsAndTheSessionIsClosed) {
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  EXPECT_EQ(Count(ServerLog(), "call 306"), 0);
  GetParam().End(*this);
  EXPECT_TRUE(WaitUntil([&] { return !ClientRunning(); }, 10000)) << "voyadesk still runs 10 s after the end:\n" << ClientLog();
  // The server session was closed by the client (call 306), not left to expire.
  EXPECT_TRUE(WaitUntil([&] { return Count(ServerLog(), "call 306 closes a session") == 1; }, 5000)) << ServerLog() << ClientLog();
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ProgramEnd,
    ::testing::Values(TWayOut{"DisplayLost", [](ProgramEnd& T) { T.EndDisplay(); }},
                      TWayOut{"Sigterm", [](ProgramEnd& T) { kill(T.ClientPid(), SIGTERM); }},
                      TWayOut{"Sighup", [](ProgramEnd& T) { kill(T.ClientPid(), SIGHUP); }},
                      TWayOut{"Sigint", [](ProgramEnd& T) { kill(T.ClientPid(), SIGINT); }},
                      TWayOut{"MainWindowClosed", [](ProgramEnd& T) { T.CloseMainWindow(); }}),
    [](const ::testing::TestParamInfo<TWayOut>& I) { return std::string(I.param.Name); });

TEST_F(StandInEnd, TheStandInEndsOnSigtermWhileTheClientIsConnected) {
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  kill(ServerPid(), SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !ServerRunning(); }, 10000)) << ServerLog();
  // The client without its server still ends on the end of the user's session, asking nothing.
  kill(ClientPid(), SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !ClientRunning(); }, 10000)) << ClientLog();
}

TEST_F(LogInEnd, ARefusedLogInEndsTheProgramOnceItsDialogIsCancelled) {
  ASSERT_NO_FATAL_FAILURE(StartAs("nosuchuser", false));
  // The refusal's box, then the log-in dialog again: cancelled, the program ends.
  ASSERT_NE(WaitWindow("^Предупреждение", 60000), "") << ClientLog();
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!Windows("^Вход в программу").empty()) return true;
        const std::vector<TDisplayWindow> Box = Windows("^Предупреждение");
        if (!Box.empty() && Activate(Box.front().Id)) Key({"Return"});
        return false;
      },
      20000));
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<TDisplayWindow> Dialog = Windows("^Вход в программу");
        if (Dialog.empty()) return true;
        if (Activate(Dialog.front().Id)) Key({"Escape"});
        return false;
      },
      10000));
  EXPECT_TRUE(WaitUntil([&] { return !ClientRunning(); }, 10000)) << ClientLog();
  EXPECT_EQ(ServerLog().find("session opened"), std::string::npos);
}
