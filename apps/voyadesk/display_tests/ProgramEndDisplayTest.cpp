// Every way out of the program at a real display ends the process within 10 s and closes its
// server session: the display server ending under it, SIGTERM, SIGHUP, SIGINT, the main window
// closed; a refused log-in ends it once its dialog is cancelled; the stand-in ends on SIGTERM while
// a client is connected.
#include "testkit/DisplaySession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using display_kit::WaitUntil;

int Count(const std::string& Text, const std::string& What) {
  int N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
  return N;
}

struct TWayOut {
  const char* Name;
  std::function<void(TDisplaySession&)> End;
};

void PrintTo(const TWayOut& W, std::ostream* Os) { *Os << W.Name; }

class ProgramEnd : public ::testing::TestWithParam<TWayOut> {};

}  // namespace

TEST_P(ProgramEnd, TheProcessEndsAndTheSessionIsClosed) {
  TDisplaySession S;
  std::string Error;
  ASSERT_TRUE(S.Start(Error)) << Error;
  const pid_t Client = S.ClientPid();
  ASSERT_GT(Client, 0);
  EXPECT_EQ(Count(S.ServerLog(), "call 306"), 0);
  GetParam().End(S);
  const bool Ended = WaitUntil([&] { return display_kit::ProcessState(Client) == 0 || display_kit::ProcessState(Client) == 'Z'; }, 10000);
  EXPECT_TRUE(Ended) << "voyadesk still runs (state " << display_kit::ProcessState(Client) << ") 10 s after the end:\n"
                     << S.ClientLog();
  // The server session was closed by the client (call 306), not left to expire.
  EXPECT_TRUE(WaitUntil([&] { return Count(S.ServerLog(), "call 306 closes a session") == 1; }, 5000))
      << S.ServerLog() << S.ClientLog();
  // Nothing of the run is left spinning: run.sh ends the stand-in and the session bus after the client.
  EXPECT_TRUE(WaitUntil([&] { return S.Find("voyadesk") < 0 && S.Find("appserver") < 0; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, ProgramEnd,
    ::testing::Values(TWayOut{"DisplayLost", [](TDisplaySession& S) { S.EndDisplay(); }},
                      TWayOut{"Sigterm", [](TDisplaySession& S) { kill(S.ClientPid(), SIGTERM); }},
                      TWayOut{"Sighup", [](TDisplaySession& S) { kill(S.ClientPid(), SIGHUP); }},
                      TWayOut{"Sigint", [](TDisplaySession& S) { kill(S.ClientPid(), SIGINT); }},
                      TWayOut{"MainWindowClosed",
                              [](TDisplaySession& S) {
                                // The window manager's close (Alt+F4 in openbox) on the desktop window,
                                // then OK on "Завершить работу программы?". The desktop's window is made
                                // anew once while it starts (its start page brings a view of another
                                // surface): the close is asked again until the question comes.
                                const std::string Client = " --pid " + std::to_string(S.ClientPid());
                                const std::string Find = "xdotool search --all --onlyvisible" + Client + " --name Подтверждение";
                                const std::string Desktop = "xdotool search --all --onlyvisible" + Client + " --name '^Велмар - Клиент'";
                                auto First = [](const std::string& Ids) { return Ids.substr(0, Ids.find('\n')); };
                                ASSERT_TRUE(WaitUntil(
                                    [&] {
                                      if (!S.X(Find).empty()) return true;
                                      const std::string Window = First(S.X(Desktop));
                                      if (!Window.empty())
                                        S.X("xdotool windowactivate --sync " + Window + " key --clearmodifiers alt+F4 sleep 1");
                                      return !S.X(Find).empty();
                                    },
                                    20000));
                                // Return on the question once it has the keyboard: pressed again while it
                                // is still there.
                                EXPECT_TRUE(WaitUntil(
                                    [&] {
                                      const std::string Question = First(S.X(Find));
                                      if (Question.empty()) return true;
                                      S.X("xdotool windowactivate --sync " + Question + " key Return sleep 0.5");
                                      return false;
                                    },
                                    10000));
                              }}),
    [](const ::testing::TestParamInfo<TWayOut>& I) { return std::string(I.param.Name); });

TEST(ProgramEndServer, TheStandInEndsOnSigtermWhileTheClientIsConnected) {
  TDisplaySession S;
  std::string Error;
  ASSERT_TRUE(S.Start(Error)) << Error;
  const pid_t Server = S.ServerPid();
  ASSERT_GT(Server, 0);
  kill(Server, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return display_kit::ProcessState(Server) == 0 || display_kit::ProcessState(Server) == 'Z'; }, 10000))
      << S.ServerLog();
  // The client without its server still ends on the end of the user's session, asking nothing.
  const pid_t Client = S.ClientPid();
  ASSERT_GT(Client, 0);
  kill(Client, SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return display_kit::ProcessState(Client) == 0 || display_kit::ProcessState(Client) == 'Z'; }, 10000))
      << S.ClientLog();
}

TEST(ProgramEndLogin, ARefusedLogInEndsTheProgramOnceItsDialogIsCancelled) {
  TDisplaySession S;
  std::string Error;
  ASSERT_TRUE(S.Launch(Error, "nosuchuser")) << Error;
  // The refusal's box, then the log-in dialog again: cancelled, the program ends.
  std::string Box;
  ASSERT_TRUE(WaitUntil([&] { return !(Box = S.ClientWindow("^Предупреждение")).empty(); }, 60000)) << S.ClientLog();
  const pid_t Client = S.ClientPid();
  std::string Dialog;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!(Dialog = S.ClientWindow("^Вход в программу")).empty()) return true;
        if (!(Box = S.ClientWindow("^Предупреждение")).empty()) S.X("xdotool windowactivate --sync " + Box + " key Return sleep 0.5");
        return false;
      },
      20000));
  ASSERT_TRUE(WaitUntil(
      [&] {
        if ((Dialog = S.ClientWindow("^Вход в программу")).empty()) return true;
        S.X("xdotool windowactivate --sync " + Dialog + " key Escape sleep 0.5");
        return false;
      },
      10000));
  EXPECT_TRUE(WaitUntil([&] { return display_kit::ProcessState(Client) == 0 || display_kit::ProcessState(Client) == 'Z'; }, 10000))
      << S.ClientLog();
  EXPECT_EQ(S.ServerLog().find("session opened"), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return S.Find("voyadesk") < 0 && S.Find("appserver") < 0; }, 10000));
}
