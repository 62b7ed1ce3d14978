// Road tests at a real X display: a fixture that starts a display of its own (Xvfb on a free display
// number, 1600x1000x24, with openbox), a session bus, a fresh stand-in (the real appserver program on a
// free loopback port, its database new in the test's own HOME) and the real voyadesk logged in as a demo
// user, as scripts/run.sh starts them. The test then drives real input through the X server (xdotool),
// waits on windows by their titles and on rows of the stand-in's database (always with a deadline, never
// a fixed sleep), keeps screenshots in its artefact folder of the build tree and checks they are not
// blank. Everything ends in order at the end of the test, the client first.
//
//   class MyRoad : public TDisplayRoad {};
//   TEST_F(MyRoad, ...) {
//     ASSERT_NO_FATAL_FAILURE(StartAs("manager"));
//     const std::string Editor = WaitWindow("Заявка");
//     Type("Иванов"); Key({"Tab"});
//     EXPECT_TRUE(WaitUntil([&] { return Value("SELECT count(*) FROM vko_tourist") == "3"; }));
//     EXPECT_FALSE(LooksBlank(Shot("tourists")));
//   }
//
// Artefacts: <build>/display-artefacts/<Suite>.<Test>/ holds shots/*.png, the client's and the stand-in's
// output and the test's HOME (database included); it is emptied when the test starts and kept after it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A top-level window on the display as the X server knows it.
struct TDisplayWindow {
  std::string Id;  // as xdotool writes it (decimal)
  std::string Title;
  int X = 0, Y = 0, Width = 0, Height = 0;  // its inside on the screen, without the frame
};

// What a screenshot holds, for the blank check: the share of near-black pixels and of the commonest
// colour.
struct TShotLook {
  int Width = 0, Height = 0;
  double BlackShare = 1, CommonestShare = 1;
  bool Read() const { return Width > 0 && Height > 0; }
};

// What the program shows at a place of the screen, as its automation interface tells it (one line of
// framework/desktop/bifScreenItems.h): a widget, a tab, a menu's command, a header or a cell of a grid.
struct TScreenItem {
  std::string Kind, Class, Name, Text, Window, Flags;
  int X = 0, Y = 0, Width = 0, Height = 0;  // on the screen
  int CenterX() const { return X + Width / 2; }
  int CenterY() const { return Y + Height / 2; }
  bool Has(const std::string& Flag) const;
};

// Which item a test means: every field given must match (Text exactly, or TextRegex as an extended
// regular expression; Window is the top-level window's id); the Nth (from 0) of those that match, in
// the order the program lists them (a window's widgets from the top of its tree down).
struct TItemQuery {
  // Initialized, so that a query names only the fields it matches by ({.Kind = "cell", .Text = "2001"}).
  std::string Kind{}, Text{}, TextRegex{}, Class{}, Name{}, Window{};
  int Nth = 0;
  bool Enabled = false;  // only items that take input
  bool Matches(const TScreenItem& I) const;
  std::string Describe() const;
};

// A child process of the test, in a process group of its own (so that it ends with what it started);
// it ends with the test process when that dies.
struct TRoadChild {
  std::string Name;
  pid_t Pid = -1;
};

class TDisplayRoad : public ::testing::Test {
public:
  // How long a wait gives its condition: a deadline, not a delay, so it is generous: on two loaded cores
  // the client's start alone took longer than eight seconds.
  static constexpr int DefaultWaitMs = 30000;
  // The demo users' password, as scripts/run.sh gives it to the stand-in.
  static constexpr const char* DemoPassword = "admin";

protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the display, the stand-in and the client logged in as the demo User, and waits until the
  // desktop's window shows (Desktop()). Fatal failures when a part does not start. Without LoggedIn it
  // waits only until the client took the log-in values (a log-in the stand-in refuses).
  void StartAs(const std::string& User, bool LoggedIn = true);
  const std::string& Desktop() const { return FDesktop; }
  // Ends the client (its whole process group), then the stand-in, the bus and the display; kept
  // waiting for each within a deadline. Called by TearDown; a test may call it early.
  void StopAll();
  // Whether the client still runs (an exception that ended it shows here and in ClientLog()).
  bool ClientRunning();
  // How the programs end: their process ids, whether the stand-in still runs, and the display server
  // ended under the client (as when a remote desktop drops).
  pid_t ClientPid() const { return FClient.Pid; }
  pid_t ServerPid() const { return FServer.Pid; }
  bool ServerRunning();
  void EndDisplay();

  // Waits until Condition holds, polling, up to TimeoutMs; false on the deadline.
  static bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = DefaultWaitMs);

  // The desktop's window (its title is the connection's title), waited for up to TimeoutMs.
  std::string WaitDesktop(int TimeoutMs = DefaultWaitMs);
  static constexpr const char* DesktopTitle = "^Велмар - Клиент \\(стенд\\)";

  // The visible top-level windows whose title matches TitleRegex (an extended regular expression,
  // ".": all of them).
  std::vector<TDisplayWindow> Windows(const std::string& TitleRegex = ".");
  // The id of a visible window whose title matches TitleRegex, waited for up to TimeoutMs; "" with a
  // failure on the deadline (the windows then shown are named in it).
  std::string WaitWindow(const std::string& TitleRegex, int TimeoutMs = DefaultWaitMs);
  // Waits until no visible window's title matches TitleRegex.
  bool WaitNoWindow(const std::string& TitleRegex, int TimeoutMs = DefaultWaitMs);
  // The window that has the input focus ("" when none) and its title.
  std::string ActiveWindow();
  std::string WindowTitle(const std::string& Id);
  // Raises and focuses the window, waiting until the X server says it is active.
  bool Activate(const std::string& Id);

  // Real input through the X server: key chords as xdotool names them ("Tab", "ctrl+s", "Return"),
  // text typed key by key (Cyrillic too), a left click at screen coordinates or at coordinates
  // inside a window (from the top left corner of its inside, below the frame's title).
  void Key(const std::vector<std::string>& Keys);
  void Type(const std::string& Text);
  void Click(int X, int Y);
  void ClickIn(const std::string& Window, int X, int Y);
  void DoubleClick(int X, int Y);

  // What the client shows now (nothing while it does not answer within a few seconds), the item a query
  // names (waited for up to TimeoutMs; nothing, with a failure naming the query, on the deadline), and a
  // click on its middle (or at a place inside it) or a double click.
  std::vector<TScreenItem> ScreenItems();
  std::optional<TScreenItem> FindItem(const TItemQuery& Query);
  std::optional<TScreenItem> WaitItem(const TItemQuery& Query, int TimeoutMs = DefaultWaitMs);
  bool ClickItem(const TItemQuery& Query, int TimeoutMs = DefaultWaitMs);
  bool DoubleClickItem(const TItemQuery& Query, int TimeoutMs = DefaultWaitMs);
  // The items that match, all of them, now.
  std::vector<TScreenItem> Items(const TItemQuery& Query);
  // The editor beside a label of a window (the nearest widget right of the label's text on its line; a
  // read-only value may be a label itself; an editor that takes input), waited for; a click into it.
  std::optional<TScreenItem> Beside(const std::string& Window, const std::string& Label, int TimeoutMs = DefaultWaitMs,
                                    bool FailOnDeadline = true);
  bool ClickBeside(const std::string& Window, const std::string& Label, int TimeoutMs = DefaultWaitMs);
  // Opens the drop-down of the editor beside Label (Alt+Down) and clicks its row that reads Row.
  bool PickBeside(const std::string& Window, const std::string& Label, const std::string& Row, int TimeoutMs = DefaultWaitMs);
  // The same for an editor found otherwise.
  bool PickIn(const TScreenItem& Editor, const std::string& Row, int TimeoutMs = DefaultWaitMs, bool FailOnDeadline = true);
  // The window the client shows now that is none of Known, waited for ("" with a failure on the
  // deadline).
  std::string WaitOtherWindow(const std::vector<std::string>& Known, int TimeoutMs = DefaultWaitMs);
  // What shows now, kept for a failure: the screen's items appended to <artefacts>/screen-items.txt
  // under Name and a screenshot Name; the file's path.
  std::string KeepScreen(const std::string& Name);
  // Makes the window take the whole screen, as its frame's maximize button does.
  void Maximize(const std::string& Window);

  // A screenshot of the whole screen, or of one window, as <artefacts>/shots/<Name>.png; its path
  // (with a failure when none could be taken).
  std::string Shot(const std::string& Name);
  std::string ShotWindow(const std::string& Window, const std::string& Name);
  // A digest of what a rectangle of a window shows now (relative to the window; "" when it could not
  // be read), and a wait until it shows something else: the sign that a click or a key was taken
  // where no window comes or goes.
  std::string RegionDigest(const std::string& Window, int X, int Y, int Width, int Height);
  bool WaitRegionChange(const std::string& Window, int X, int Y, int Width, int Height, const std::string& Before,
                        int TimeoutMs = DefaultWaitMs);
  // Waits until a rectangle of a window shows more than one colour (a row of a list, once read).
  bool WaitRegionPainted(const std::string& Window, int X, int Y, int Width, int Height, int TimeoutMs = DefaultWaitMs);
  // What a picture holds (a PNG, or any file ImageMagick reads, "xwd:" + name for a window dump); a
  // rectangle of it when Width > 0.
  static TShotLook Look(const std::string& Png, int X = 0, int Y = 0, int Width = 0, int Height = 0);
  // True when the picture is unreadable, mostly black, or nearly one colour (nothing was painted).
  static bool LooksBlank(const std::string& Png);

  // The stand-in's database read-only: the rows of Sql with Params bound in order (NULL reads "");
  // the first column of the first row ("" when none).
  std::vector<std::vector<std::string>> Rows(const std::string& Sql, const std::vector<std::string>& Params = {});
  std::string Value(const std::string& Sql, const std::vector<std::string>& Params = {});

  // The client's output (its errors, "Qt has caught an exception ..." among them) and the stand-in's.
  std::string ClientLog() const;
  std::string ServerLog() const;

  std::string Artefacts() const { return FArtefacts; }
  std::string Database() const { return FDatabase; }
  std::string DisplayName() const { return FDisplay; }
  int Port() const { return FPort; }

  // Runs a tool at the display; its exit code, and its standard output into *Out when given.
  int Tool(const std::vector<std::string>& Argv, std::string* Out = nullptr);

private:
  void StartDisplay();
  // One try at the display and its window manager; false with the reason when it failed.
  bool TryStartDisplay(std::string& Why);
  void StartBus();
  void StartServer();
  int StartStandIn(TRoadChild& Child, const std::string& Database, const std::string& Log);
  std::string NewDatabase();
  void StartClient(const std::string& User, bool LoggedIn);
  std::vector<std::pair<std::string, std::string>> ClientEnvironment() const;
  void Stop(TRoadChild& Child, int TimeoutMs);

  std::string FDesktop, FArtefacts, FHome, FDatabase, FDisplay, FBus, FClientDir;
  int FPort = 0;
  TRoadChild FXvfb, FOpenbox, FDbus, FServer, FClient;
};
