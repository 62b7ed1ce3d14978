#include "testkit/DisplayRoadKit.h"

#include "testkit/VoyaTestPaths.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

// How a child starts: its arguments (the program looked up on PATH), environment changes (a value, or
// none to remove the name), where its output goes ("" for nowhere), its folder, what it reads on its
// standard input, and one descriptor of the parent it keeps (the write end of a pipe it reports on).
struct TSpawnRequest {
  using TEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;
  TSpawnRequest(std::vector<std::string> A, TEnvironment E = {}, std::string O = {}, std::string F = {},
                std::optional<std::string> I = std::nullopt, int K = -1, int* P = nullptr)
      : Argv(std::move(A)), Environment(std::move(E)), OutFile(std::move(O)), Folder(std::move(F)), Input(std::move(I)),
        KeptFd(K), OutPipe(P) {}
  std::vector<std::string> Argv;
  std::vector<std::pair<std::string, std::optional<std::string>>> Environment;
  std::string OutFile;  // its errors too when its output goes into OutPipe
  std::string Folder;
  std::optional<std::string> Input;
  // The child is told this number as text in its arguments, so the descriptor must keep the same
  // number across the exec.
  int KeptFd = -1;
  int* OutPipe = nullptr;  // standard output into a pipe read here (instead of OutFile)
};

// Drops every inherited entry whose name is changed, then adds those that have a value, so no name
// appears twice. A name given with no value, as QT_QPA_PLATFORM for the visible client, is thus
// removed.
std::vector<std::string> Environ(const TSpawnRequest& R) {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string Entry = *E;
    const std::string Name = Entry.substr(0, Entry.find('='));
    bool Changed = false;
    for (const auto& [N, V] : R.Environment) Changed = Changed || N == Name;
    if (!Changed) Env.push_back(Entry);
  }
  for (const auto& [N, V] : R.Environment)
    if (V) Env.push_back(N + "=" + *V);
  return Env;
}

// Starts the child in a process group of its own; -1 when it could not be started.
pid_t Spawn(const TSpawnRequest& R) {
  // The argument and environment arrays are made before the fork, so the child does not have to
  // build them between fork and exec, where a lock held by another thread of the test would stay
  // locked.
  std::vector<std::string> Env = Environ(R);
  std::vector<char*> Argv, Envp;
  for (const std::string& A : R.Argv) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  for (std::string& E : Env) Envp.push_back(E.data());
  Envp.push_back(nullptr);
  int In[2] = {-1, -1}, Out[2] = {-1, -1};
  if (R.Input && pipe(In) != 0) return -1;
  if (R.OutPipe && pipe(Out) != 0) return -1;
  const pid_t Parent = getpid();
  const pid_t Pid = fork();
  if (Pid == 0) {
    // The group's id equals the child's pid, so kill(-Pid) reaches the child and the helpers it
    // started.
    setpgid(0, 0);
    // The child gets SIGTERM when its parent dies. The getppid check covers a parent that ended
    // between the fork and the prctl, for which no signal would come any more. _exit leaves
    // without running the exit handlers copied from the test.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != Parent) _exit(127);
    // Without input of its own the child reads /dev/null, so it meets the end at once instead of
    // waiting on the test's terminal.
    if (R.Input) dup2(In[0], 0);
    else if (const int Null = open("/dev/null", O_RDONLY); Null >= 0) dup2(Null, 0);
    // Opened for appending, since several children share a log: each tool run adds to tools.log,
    // and setcontext, the client and its startup helper all write client.log.
    const int Log = R.OutFile.empty() ? open("/dev/null", O_WRONLY) : open(R.OutFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(R.OutPipe ? Out[1] : Log, 1);
    dup2(Log, 2);
    // Closes the descriptors inherited from the test. A child that kept the write end of another
    // child's pipe would keep that pipe open, and its reader would not see the end.
    for (int Fd = 3; Fd < 1024; ++Fd)
      if (Fd != R.KeptFd) close(Fd);
    if (!R.Folder.empty() && chdir(R.Folder.c_str()) != 0) _exit(127);
    execvpe(Argv[0], Argv.data(), Envp.data());
    _exit(127);
  }
  if (R.Input) {
    close(In[0]);
    if (Pid > 0) {
      const std::string& Text = *R.Input;
      // A pipe may take only part of the text, so writing goes on from Done. An interrupted call
      // is repeated; any other failure ends the loop.
      for (size_t Done = 0; Done < Text.size();) {
        const ssize_t N = write(In[1], Text.data() + Done, Text.size() - Done);
        if (N <= 0 && errno != EINTR) break;
        if (N > 0) Done += static_cast<size_t>(N);
      }
    }
    // Closing the write end is what tells the child that its input is complete.
    close(In[1]);
  }
  if (R.OutPipe) {
    // The parent's copy of the write end must go, or reading would not end when the child does.
    close(Out[1]);
    if (Pid > 0) *R.OutPipe = Out[0];
    else close(Out[0]);
  }
  return Pid;
}

// Reads a line from Fd until its end or the deadline ("" then).
std::string ReadLine(int Fd, int TimeoutMs) {
  std::string Line;
  const auto End = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  while (TClock::now() < End) {
    pollfd P{Fd, POLLIN, 0};
    const int Left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(End - TClock::now()).count());
    // The time left can reach zero or less between the loop's check and this call, and poll takes
    // a negative time as no limit. Hence at least 1 ms.
    if (poll(&P, 1, std::max(Left, 1)) <= 0) continue;
    // Read byte by byte, so nothing after the newline is taken from the pipe. If the writer closes
    // the pipe first, the part that came is returned; on the deadline that part is dropped.
    char C;
    const ssize_t N = read(Fd, &C, 1);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0 || C == '\n') return Line;
    Line += C;
  }
  return {};
}

// Waits for Pid to end up to TimeoutMs; its wait status, or nothing on the deadline.
std::optional<int> WaitEnd(pid_t Pid, int TimeoutMs) {
  const auto End = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  // Looks at least once even with a time of 0, which RunTool passes when its 20 s went on reading.
  do {
    int Status = 0;
    const pid_t R = waitpid(Pid, &Status, WNOHANG);
    if (R == Pid) return Status;
    // No such child to wait for, for instance one already reaped: counted as ended with status 0.
    if (R < 0 && errno != EINTR) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (TClock::now() < End);
  return std::nullopt;
}

// A file that does not exist or cannot be read gives an empty text, so the waits can poll a log
// before its writer has made it.
std::string FileText(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

std::string Trimmed(std::string S) {
  while (!S.empty() && (S.back() == '\n' || S.back() == '\r' || S.back() == ' ')) S.pop_back();
  return S;
}

// Runs a tool (at Display when one is given) for up to 20 s; its exit code, its output into *Out, its
// errors appended to ErrFile.
int RunTool(const std::vector<std::string>& Argv, const std::string& Display, std::string* Out,
            const std::string& ErrFile = {}, const std::string& Bus = {}) {
  // The output is read to its end before the child is waited for; a tool that fills the pipe would
  // otherwise block and not finish. Reading and waiting share one deadline of 20 s.
  int Fd = -1;
  TSpawnRequest R{Argv, {}, ErrFile, "", std::nullopt, -1, &Fd};
  if (!Display.empty()) R.Environment.emplace_back("DISPLAY", Display);
  if (!Bus.empty()) R.Environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", Bus);
  const pid_t Pid = Spawn(R);
  if (Pid <= 0) return -1;
  std::string Text;
  const auto End = TClock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd P{Fd, POLLIN, 0};
    if (TClock::now() >= End) break;
    // Polls in short steps, so that a silent tool does not hold the loop past the deadline.
    if (poll(&P, 1, 100) <= 0) continue;
    char Buf[65536];
    const ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Text.append(Buf, static_cast<size_t>(N));
  }
  close(Fd);
  std::optional<int> Status = WaitEnd(Pid, std::max<int>(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(End - TClock::now()).count())));
  if (!Status) {
    // Kills the whole group, then reaps the tool itself so that no zombie stays.
    kill(-Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
    ADD_FAILURE() << Argv[0] << " did not end within 20 s";
    return -1;
  }
  if (Out) *Out = std::move(Text);
  // The tool's own exit code, or 128 when a signal ended it. A program that could not be executed
  // shows as 127 from Spawn's child, and -1 stands for one that was not started or ran out of
  // time.
  return WIFEXITED(*Status) ? WEXITSTATUS(*Status) : 128;
}

}  // namespace

// The test's own folder under the build tree, emptied.
void TDisplayRoad::SetUp() {
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The folder is named after suite and test, so different tests keep apart, and what a run left
  // stays readable until the same test runs again.
  FArtefacts = std::string(VoyaBinaryDir()) + "/display-artefacts/" + Info->test_suite_name() + "." + Info->name();
  std::error_code Ec;
  fs::remove_all(FArtefacts, Ec);
  fs::create_directories(FArtefacts + "/shots");
  FHome = FArtefacts + "/home";
  fs::create_directories(FHome + "/.local/share/voyadesk-appserver");
  fs::permissions(FHome + "/.local/share/voyadesk-appserver", fs::perms::owner_all, fs::perm_options::replace);
  // The server is started on this file, and Rows later reads the same file directly.
  FDatabase = FHome + "/.local/share/voyadesk-appserver/appserver.db";
  FClientDir = std::string(VoyaBinaryDir()) + "/apps/voyadesk";
}

void TDisplayRoad::TearDown() { StopAll(); }

// A fatal assertion in a step leaves only that step. The wrapper also stops StartAs, so the client
// is not started against a display, bus or server that is not there.
void TDisplayRoad::StartAs(const std::string& User, bool LoggedIn) {
  ASSERT_NO_FATAL_FAILURE(StartDisplay());
  ASSERT_NO_FATAL_FAILURE(StartBus());
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ASSERT_NO_FATAL_FAILURE(StartClient(User, LoggedIn));
}

int TDisplayRoad::Tool(const std::vector<std::string>& Argv, std::string* Out) { return RunTool(Argv, FDisplay, Out, FArtefacts + "/tools.log"); }

// Gives its reason in Why instead of failing the test, so that StartDisplay can try a second time.
// Whatever it had started by then stays in FXvfb and FOpenbox for the caller to stop.
bool TDisplayRoad::TryStartDisplay(std::string& Why) {
  // Xvfb chooses a free display number itself and writes it on the pipe.
  int P[2];
  if (pipe(P) != 0) {
    Why = "no pipe for Xvfb";
    return false;
  }
  // The pipe's write end is both named in the arguments and kept open as KeptFd; one without the
  // other would leave Xvfb nothing to write on.
  FXvfb = {"Xvfb", Spawn({{"Xvfb", "-displayfd", std::to_string(P[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                          {},
                          FArtefacts + "/xvfb.log",
                          "",
                          std::nullopt,
                          P[1]})};
  // With the parent's copy closed, ReadLine returns as soon as a failing Xvfb ends instead of
  // after 20 s.
  close(P[1]);
  const std::string Number = ReadLine(P[0], 20000);
  close(P[0]);
  if (FXvfb.Pid <= 0 || Number.empty()) {
    Why = "Xvfb named no display: " + FileText(FArtefacts + "/xvfb.log");
    return false;
  }
  // Xvfb writes the bare number: 99 becomes the display name :99.
  FDisplay = ":" + Number;
  FOpenbox = {"openbox", Spawn({{"openbox"}, {{"DISPLAY", FDisplay}}, FArtefacts + "/openbox.log"})};
  if (FOpenbox.Pid <= 0) {
    Why = "openbox did not start";
    return false;
  }
  // The window manager is there once it names its check window on the root.
  if (!WaitUntil([&] {
        std::string Out;
        return Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &Out) == 0 && Out.find("window id") != std::string::npos;
      }, DefaultWaitMs)) {
    Why = "openbox did not take the display " + FDisplay + ": " + FileText(FArtefacts + "/openbox.log");
    return false;
  }
  return true;
}

void TDisplayRoad::StartDisplay() {
  // A display another test's server was leaving as this one took its number cannot be opened: a
  // second display is started then.
  std::string Why;
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    if (TryStartDisplay(Why)) return;
    // Both are stopped before the next try, the window manager first as it lives on the display.
    // After the last try Why holds the reason of that one.
    Stop(FOpenbox, 5000);
    Stop(FXvfb, 5000);
  }
  FAIL() << Why;
}

void TDisplayRoad::StartBus() {
  int P[2];
  ASSERT_EQ(pipe(P), 0);
  // The daemon prints its address on the pipe, which is how the client and dbus-send later find
  // this bus and not the user's. --nofork keeps it the process Spawn returned, so Stop signals the
  // right one.
  FDbus = {"dbus-daemon",
           Spawn({{"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(P[1])},
                  {},
                  FArtefacts + "/dbus.log",
                  "",
                  std::nullopt,
                  P[1]})};
  close(P[1]);
  FBus = ReadLine(P[0], 20000);
  close(P[0]);
  ASSERT_GT(FDbus.Pid, 0);
  ASSERT_FALSE(FBus.empty()) << "the session bus did not start";
}

// The stand-in on Database, its output into Log; its socket port once it listens (0 on the deadline).
int TDisplayRoad::StartStandIn(TRoadChild& Child, const std::string& Database, const std::string& Log) {
  Child = {"appserver", Spawn({{std::string(VoyaBinaryDir()) + "/appserver/appserver", "--listen", "127.0.0.1", "--port", "0",
                                "--http-port", "0", "--database", Database, "--trace-sessions"},
                               {{"VOYA_ADMIN_PASSWORD", std::string(DemoPassword)}, {"HOME", FHome},
                                {"XDG_DATA_HOME", FHome + "/.local/share"}},
                               Log})};
  int Port = 0;
  if (Child.Pid > 0)
    WaitUntil([&] {
      const std::string Text = FileText(Log);
      const size_t At = Text.find("appserver: socket 127.0.0.1:");
      return At != std::string::npos && std::sscanf(Text.c_str() + At, "appserver: socket 127.0.0.1:%d", &Port) == 1 && Port > 0;
    }, 60000);
  return Port;
}

// A new stand-in database takes seconds to make: one is made for each build of the stand-in (named after its
// program's time and size) and every test starts on a copy of it, as new as if its stand-in had made it.
std::string TDisplayRoad::NewDatabase() {
  // The file name joins time and size, so a rebuilt server program gets a new name and a new
  // database.
  const fs::path Program = std::string(VoyaBinaryDir()) + "/appserver/appserver";
  const fs::path Folder = std::string(VoyaBinaryDir()) + "/display-artefacts/.stand-in";
  std::error_code Ec;
  const auto Stamp = static_cast<uint64_t>(fs::last_write_time(Program, Ec).time_since_epoch().count());
  const fs::path Made = Folder / (std::to_string(Stamp) + "-" + std::to_string(fs::file_size(Program, Ec)) + ".db");
  if (!fs::exists(Made)) {
    // The working folder bears the process id, so test processes making the database at the same
    // time do not write into each other's files.
    const fs::path Work = Folder / ("making-" + std::to_string(getpid()));
    fs::remove_all(Work, Ec);
    fs::create_directories(Work);
    TRoadChild Maker;
    const int Port = StartStandIn(Maker, (Work / "appserver.db").string(), (Work / "appserver.out").string());
    // The server is stopped before its file is used, so that it can close the database. A
    // write-ahead log still there afterwards means the main file alone may lack changes, and a
    // copy of it would too.
    Stop(Maker, 15000);
    if (Port <= 0 || fs::exists(Work / "appserver.db-wal")) {
      ADD_FAILURE() << "the stand-in made no database: " << FileText((Work / "appserver.out").string());
      return {};
    }
    // Databases made for earlier builds are removed, so the folder does not grow with every build.
    for (const auto& Old : fs::directory_iterator(Folder, Ec))
      if (Old.path().extension() == ".db") fs::remove(Old.path(), Ec);
    // A rename within one folder is a single step: another test sees either no file or the
    // finished one.
    fs::rename(Work / "appserver.db", Made, Ec);  // another test may have made it at the same time: either will do
    fs::remove_all(Work, Ec);
  }
  return Made.string();
}

void TDisplayRoad::StartServer() {
  const std::string Made = NewDatabase();
  ASSERT_FALSE(Made.empty());
  std::error_code Ec;
  // The test works on its own copy, so what it changes does not reach the database shared by the
  // others.
  ASSERT_TRUE(fs::copy_file(Made, FDatabase, fs::copy_options::overwrite_existing, Ec)) << Ec.message();
  FPort = StartStandIn(FServer, FDatabase, FArtefacts + "/appserver.out");
  ASSERT_GT(FPort, 0) << "the stand-in did not start: " << ServerLog();
}

// With HOME and the XDG folders under the test's own folder, the client neither reads nor changes
// the settings of the user who runs the tests.
std::vector<std::pair<std::string, std::string>> TDisplayRoad::ClientEnvironment() const {
  return {{"DISPLAY", FDisplay},
          {"DBUS_SESSION_BUS_ADDRESS", FBus},
          {"HOME", FHome},
          {"XDG_DATA_HOME", FHome + "/.local/share"},
          {"XDG_CONFIG_HOME", FHome + "/.config"},
          {"XDG_CACHE_HOME", FHome + "/.cache"}};
}

// As scripts/run.sh: the connection context merged into the client's configuration (offscreen, no
// window), the client started for automation, and the log-in values handed to it on the session bus.
void TDisplayRoad::StartClient(const std::string& User, bool LoggedIn) {
  // The same id stands in the context file and in the log-in values below; the two must agree for
  // the log-in to name this connection.
  const std::string Connection = "{7E1D4C2B-5A60-4F3B-9C1E-0D5A8B6F2A11}";
  const std::string Context = FArtefacts + "/context.xml";
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before setcontext reads it.
  std::ofstream(Context) << "<ConnectionContext ID=\"" << Connection << "\">\n"
                         << "  <ApplicationTitle>Велмар - Клиент (стенд)</ApplicationTitle>\n"
                         << "  <Connection Name=\"Стенд на 127.0.0.1:" << FPort << "\" Type=\"SOCKET\"><Socket><Host>127.0.0.1</Host><Port>"
                         << FPort << "</Port></Socket></Connection>\n"
                         << "</ConnectionContext>\n";
  const std::string Program = FClientDir + "/voyadesk";
  const std::string Log = FArtefacts + "/client.log";
  std::vector<std::pair<std::string, std::optional<std::string>>> Env;
  for (const auto& [N, V] : ClientEnvironment()) Env.emplace_back(N, V);
  // Must stay the last entry of Env: further down the back element is taken to be this one and is
  // cleared for the visible client.
  Env.emplace_back("QT_QPA_PLATFORM", "offscreen");
  {
    TRoadChild Merge{"voyadesk setcontext", Spawn({{Program, "setcontext=" + Context}, Env, Log, FClientDir})};
    ASSERT_GT(Merge.Pid, 0);
    const std::optional<int> Status = WaitEnd(Merge.Pid, 60000);
    if (!Status) Stop(Merge, 1000);
    ASSERT_TRUE(Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) << "setcontext failed: " << ClientLog();
  }
  Env.back().second = std::nullopt;  // the program itself at the display
  FClient = {"voyadesk", Spawn({{Program, "-automation"}, Env, Log, FClientDir})};
  ASSERT_GT(FClient.Pid, 0);
  // The helper reads its values from standard input, one on each line: user, password, connection
  // id, then two empty lines. A non-zero exit or no exit within 70 s counts as a log-in that was
  // not taken.
  TRoadChild Startup{"voyadesk-startup",
                     Spawn({{FClientDir + "/voyadesk-startup"}, Env, Log, FClientDir,
                            User + "\n" + DemoPassword + "\n" + Connection + "\n\n\n"})};
  ASSERT_GT(Startup.Pid, 0);
  const std::optional<int> Status = WaitEnd(Startup.Pid, 70000);
  if (!Status) Stop(Startup, 1000);
  ASSERT_TRUE(Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) << "the log-in was not taken: " << ClientLog();
  // Without LoggedIn the step ends once the values are handed over, so a test can look at what the
  // client shows when no session opens.
  if (!LoggedIn) return;
  // Waits for the server's side of the log-in first, so a failure here is told apart from a
  // desktop that does not appear.
  ASSERT_TRUE(WaitUntil([&] { return ServerLog().find("session opened") != std::string::npos; }, 60000))
      << "no session opened: " << ServerLog() << ClientLog();
  FDesktop = WaitDesktop(60000);
  ASSERT_NE(FDesktop, "") << ClientLog();
}

// The log-in's progress and error boxes bear the desktop's title too; the desktop opens maximized, and its
// window is made anew once the start page's browser comes into it: the desktop is the one that stays a second.
std::string TDisplayRoad::WaitDesktop(int TimeoutMs) {
  std::string Id, Seen;
  auto Since = TClock::now();
  if (WaitUntil([&] {
        Id.clear();
        // Windows with the desktop's title count only from 1000 by 700 on, which leaves out the
        // smaller boxes with the same title.
        for (const TDisplayWindow& W : Windows(DesktopTitle))
          if (W.Width >= 1000 && W.Height >= 700) Id = W.Id;
        // Any change of the id, also to none, starts the second anew. If window A shows at 0 s and
        // B takes its place at 0.6 s, the answer is B, at 1.6 s at the earliest.
        if (Id != Seen) Seen = Id, Since = TClock::now();
        return !Id.empty() && TClock::now() - Since >= std::chrono::seconds(1);
      }, TimeoutMs))
    return Id;
  std::string Shown;
  for (const TDisplayWindow& W : Windows()) Shown += "\n  " + W.Id + " \"" + W.Title + "\"";
  ADD_FAILURE() << "no desktop within " << TimeoutMs << " ms; shown:" << Shown;
  return {};
}

// Asking also reaps: when the client has ended, its status is collected here and Pid becomes -1,
// so that a later Stop does not signal a number the system may have given to another process.
bool TDisplayRoad::ClientRunning() {
  if (FClient.Pid <= 0) return false;
  int Status = 0;
  if (waitpid(FClient.Pid, &Status, WNOHANG) != FClient.Pid) return true;
  kill(-FClient.Pid, SIGKILL);  // what it started, if anything is left
  FClient.Pid = -1;
  return false;
}

// Reaps the server in the same way, but leaves the rest of its group alone.
bool TDisplayRoad::ServerRunning() {
  if (FServer.Pid <= 0) return false;
  int Status = 0;
  if (waitpid(FServer.Pid, &Status, WNOHANG) != FServer.Pid) return true;
  FServer.Pid = -1;
  return false;
}

// Takes the display away while the client may still run. Stop sets the pid to -1, so StopAll
// passes over Xvfb later.
void TDisplayRoad::EndDisplay() { Stop(FXvfb, 5000); }

// Asks the whole group to end but waits for its leader only. A leader that does not end in time
// fails the test and is killed. A child already stopped is passed over, so calling this twice does
// no harm.
void TDisplayRoad::Stop(TRoadChild& Child, int TimeoutMs) {
  if (Child.Pid <= 0) return;
  kill(-Child.Pid, SIGTERM);
  if (!WaitEnd(Child.Pid, TimeoutMs)) {
    ADD_FAILURE() << Child.Name << " did not end within " << TimeoutMs << " ms of SIGTERM";
    kill(-Child.Pid, SIGKILL);
    waitpid(Child.Pid, nullptr, 0);
  }
  kill(-Child.Pid, SIGKILL);  // helpers of its group that outlived it
  Child.Pid = -1;
}

void TDisplayRoad::StopAll() {
  // The client before what it talks to, the display last.
  if (ClientRunning()) Stop(FClient, 15000);
  Stop(FServer, 15000);
  Stop(FDbus, 5000);
  Stop(FOpenbox, 5000);
  Stop(FXvfb, 5000);
}

// The condition is tested before the deadline, so it runs at least once even with a time of 0, and
// once more after the last pause. A slow condition, such as one that runs tools, can carry the
// wait past TimeoutMs.
bool TDisplayRoad::WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
  const auto End = TClock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    if (Condition()) return true;
    if (TClock::now() >= End) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<TDisplayWindow> TDisplayRoad::Windows(const std::string& TitleRegex) {
  std::string Ids;
  std::vector<TDisplayWindow> Found;
  // The titles are matched here: xdotool matches the legacy name, which Qt does not always write whole.
  if (Tool({"xdotool", "search", "--onlyvisible", "--name", "."}, &Ids) != 0) return Found;
  const std::regex Title(TitleRegex, std::regex::extended);
  std::istringstream In(Ids);
  for (std::string Id; In >> Id;) {
    TDisplayWindow W;
    W.Id = Id;
    W.Title = WindowTitle(Id);
    // The expression may match anywhere in the title; a caller that means the whole title needs ^
    // and $.
    if (!std::regex_search(W.Title, Title)) continue;
    // xwininfo tells where the window's inside lies on the screen (xdotool adds the frame's offset again).
    std::string Info;
    Tool({"xwininfo", "-id", Id}, &Info);
    std::istringstream Lines(Info);
    for (std::string Line; std::getline(Lines, Line);) {
      const size_t Colon = Line.find(':');
      if (Colon == std::string::npos) continue;
      // Blanks on both sides of the name are cut, so "  Width: 800" gives the name "Width" and the
      // value 800. Lines with other names are passed over.
      const std::string Name = Trimmed(Line.substr(0, Colon).erase(0, Line.find_first_not_of(' ')));
      const int V = std::atoi(Line.c_str() + Colon + 1);
      if (Name == "Absolute upper-left X") W.X = V;
      else if (Name == "Absolute upper-left Y") W.Y = V;
      else if (Name == "Width") W.Width = V;
      else if (Name == "Height") W.Height = V;
    }
    Found.push_back(W);
  }
  return Found;
}

// Takes the first match in xdotool's order. On the deadline the test fails and the message lists
// every window that was showing.
std::string TDisplayRoad::WaitWindow(const std::string& TitleRegex, int TimeoutMs) {
  std::string Id;
  if (WaitUntil([&] {
        const auto W = Windows(TitleRegex);
        if (!W.empty()) Id = W.front().Id;
        return !W.empty();
      }, TimeoutMs))
    return Id;
  std::string Shown;
  for (const TDisplayWindow& W : Windows()) Shown += "\n  " + W.Id + " \"" + W.Title + "\"";
  ADD_FAILURE() << "no window \"" << TitleRegex << "\" within " << TimeoutMs << " ms; shown:" << Shown;
  return {};
}

// Records no failure itself, unlike WaitWindow: the caller has to check the result.
bool TDisplayRoad::WaitNoWindow(const std::string& TitleRegex, int TimeoutMs) {
  return WaitUntil([&] { return Windows(TitleRegex).empty(); }, TimeoutMs);
}

std::string TDisplayRoad::ActiveWindow() {
  std::string Out;
  Tool({"xdotool", "getactivewindow"}, &Out);
  return Trimmed(Out);
}

std::string TDisplayRoad::WindowTitle(const std::string& Id) {
  std::string Out;
  Tool({"xdotool", "getwindowname", Id}, &Out);
  return Trimmed(Out);
}

// The window manager makes the change in its own time, so this waits until the window is really
// active. Keys sent earlier would go to the window that was active before.
bool TDisplayRoad::Activate(const std::string& Id) {
  Tool({"xdotool", "windowactivate", Id});
  return WaitUntil([&] { return ActiveWindow() == Id; }, 5000);
}

// All keys go out in one xdotool call, in order and 25 ms apart, to whatever has the focus. A
// combination is one entry, such as alt+Down.
void TDisplayRoad::Key(const std::vector<std::string>& Keys) {
  std::vector<std::string> Argv = {"xdotool", "key", "--clearmodifiers", "--delay", "25"};
  Argv.insert(Argv.end(), Keys.begin(), Keys.end());
  EXPECT_EQ(Tool(Argv), 0);
}

void TDisplayRoad::Type(const std::string& Text) {
  // The "--" ends the options, so a text that begins with a dash is typed and not read as an
  // option.
  EXPECT_EQ(Tool({"xdotool", "type", "--clearmodifiers", "--delay", "20", "--", Text}), 0);
}

void TDisplayRoad::Click(int X, int Y) {
  EXPECT_EQ(Tool({"xdotool", "mousemove", std::to_string(X), std::to_string(Y), "click", "1"}), 0);
}

void TDisplayRoad::DoubleClick(int X, int Y) {
  EXPECT_EQ(Tool({"xdotool", "mousemove", std::to_string(X), std::to_string(Y), "click", "--repeat", "2", "1"}), 0);
}

// X and Y count from the window's inside: with the window at 200, 120 the point 10, 5 is clicked
// at 210, 125 on the screen. The position is asked anew each time, so a moved window is still hit.
void TDisplayRoad::ClickIn(const std::string& Window, int X, int Y) {
  for (const TDisplayWindow& W : Windows())
    if (W.Id == Window) {
      Click(W.X + X, W.Y + Y);
      return;
    }
  ADD_FAILURE() << "no window " << Window << " to click in";
}

// Compares whole entries of the comma-separated list, so a flag that is only part of a longer one
// does not count.
bool TScreenItem::Has(const std::string& Flag) const {
  std::istringstream In(Flags);
  for (std::string F; std::getline(In, F, ',');)
    if (F == Flag) return true;
  return false;
}

// An empty criterion accepts everything. Text must be equal, while TextRegex may match a part.
// Enabled rules out disabled items, but when false it does not ask for them. Nth plays no part
// here; FindItem applies it to the matches.
bool TItemQuery::Matches(const TScreenItem& I) const {
  if (!Kind.empty() && I.Kind != Kind) return false;
  if (!Class.empty() && I.Class != Class) return false;
  if (!Name.empty() && I.Name != Name) return false;
  if (!Window.empty() && I.Window != Window) return false;
  if (!Text.empty() && I.Text != Text) return false;
  if (Enabled && I.Has("disabled")) return false;
  return TextRegex.empty() || std::regex_search(I.Text, std::regex(TextRegex, std::regex::extended));
}

// Names only the criteria that are set, for failure messages: kind="cell" text="A" nth=1.
std::string TItemQuery::Describe() const {
  std::string D;
  auto Add = [&D](const char* N, const std::string& V) {
    if (!V.empty()) D += std::string(D.empty() ? "" : " ") + N + "=\"" + V + "\"";
  };
  Add("kind", Kind);
  Add("class", Class);
  Add("name", Name);
  Add("text", Text);
  Add("text~", TextRegex);
  Add("window", Window);
  if (Nth > 0) D += " nth=" + std::to_string(Nth);
  return D;
}

std::vector<TScreenItem> TDisplayRoad::ScreenItems() {
  std::string Reply;
  // A client busy with a call of the stand-in answers once it is done: a short reply time, and the
  // waits ask again.
  if (RunTool({"dbus-send", "--session", "--print-reply", "--reply-timeout=5000", "--dest=org.voyadesk.bifApplication",
               "/bifApplication", "org.voyadesk.IbifApplication.ScreenItems"},
              FDisplay, &Reply, FArtefacts + "/tools.log", FBus) != 0)
    return {};
  // The reply prints the text in quotes after the word string. The start is the first such mark, 8
  // characters long, and the end is the last quote of the reply, so quotes inside the text do not
  // cut it short.
  const size_t Begin = Reply.find("string \"");
  const size_t End = Reply.rfind('"');
  if (Begin == std::string::npos || End == std::string::npos || End < Begin + 8) return {};
  std::vector<TScreenItem> Items;
  std::istringstream In(Reply.substr(Begin + 8, End - Begin - 8));
  for (std::string Line; std::getline(In, Line);) {
    std::vector<std::string> F;
    std::istringstream Fields(Line);
    for (std::string Field; std::getline(Fields, Field, '\t');) F.push_back(Field);
    // The flags come last and may be empty, and getline yields no field after a final tab. Nine
    // fields are therefore enough, and the tenth is filled in as empty; shorter lines are skipped.
    if (F.size() < 9) continue;
    F.resize(10);
    TScreenItem I;
    I.Kind = F[0];
    I.X = std::atoi(F[1].c_str());
    I.Y = std::atoi(F[2].c_str());
    I.Width = std::atoi(F[3].c_str());
    I.Height = std::atoi(F[4].c_str());
    I.Class = F[5];
    I.Name = F[6];
    I.Text = F[7];
    I.Window = F[8];
    I.Flags = F[9];
    Items.push_back(std::move(I));
  }
  return Items;
}

std::vector<TScreenItem> TDisplayRoad::Items(const TItemQuery& Query) {
  std::vector<TScreenItem> Found;
  for (TScreenItem& I : ScreenItems())
    if (Query.Matches(I)) Found.push_back(std::move(I));
  return Found;
}

// Nth counts from 0 among the matches, in the order the client lists them. Fewer matches than that
// give nothing.
std::optional<TScreenItem> TDisplayRoad::FindItem(const TItemQuery& Query) {
  const std::vector<TScreenItem> Found = Items(Query);
  if (Query.Nth >= 0 && static_cast<size_t>(Query.Nth) < Found.size()) return Found[static_cast<size_t>(Query.Nth)];
  return std::nullopt;
}

// Appends to one file under a heading, so several snapshots of a test stay side by side, and takes
// a screenshot of the same name. The path is returned for use in a failure message.
std::string TDisplayRoad::KeepScreen(const std::string& Name) {
  const std::string File = FArtefacts + "/screen-items.txt";
  std::ofstream Out(File, std::ios::app);
  Out << "--- " << Name << "\n";
  for (const TScreenItem& I : ScreenItems())
    Out << I.Kind << '\t' << I.X << ',' << I.Y << ' ' << I.Width << 'x' << I.Height << '\t' << I.Class << '\t' << I.Name << '\t'
        << I.Text << '\t' << I.Window << '\t' << I.Flags << '\n';
  Shot(Name);
  return File;
}

// On the deadline the failure message names the file with all that was showing, so a wrong query
// can be told from a screen that did not come.
std::optional<TScreenItem> TDisplayRoad::WaitItem(const TItemQuery& Query, int TimeoutMs) {
  std::optional<TScreenItem> Item;
  if (WaitUntil([&] { return (Item = FindItem(Query)).has_value(); }, TimeoutMs)) return Item;
  ADD_FAILURE() << "nothing shows " << Query.Describe() << " within " << TimeoutMs << " ms (what shows: "
                << KeepScreen("not-found") << ")";
  return std::nullopt;
}

namespace {
// Where a person clicks an item: a check box or a radio button on its mark (the rest of its width
// takes no click), anything else in its middle.
std::pair<int, int> ClickPoint(const TScreenItem& I) {
  // The point lies 8 pixels in from the left, or in the middle of a narrower item: at X 100 a
  // width of 200 gives 108 and a width of 10 gives 105.
  if (I.Class.find("CheckBox") != std::string::npos || I.Class.find("RadioButton") != std::string::npos)
    return {I.X + std::min(8, I.Width / 2), I.CenterY()};
  return {I.CenterX(), I.CenterY()};
}
}  // namespace

// True says that the item was found and a click sent, not that the program has acted on it; the
// caller waits for the effect.
bool TDisplayRoad::ClickItem(const TItemQuery& Query, int TimeoutMs) {
  const std::optional<TScreenItem> I = WaitItem(Query, TimeoutMs);
  if (I) {
    const auto [X, Y] = ClickPoint(*I);
    Click(X, Y);
  }
  return I.has_value();
}

std::optional<TScreenItem> TDisplayRoad::Beside(const std::string& Window, const std::string& Label, int TimeoutMs, bool FailOnDeadline) {
  std::optional<TScreenItem> Found;
  const bool Seen = WaitUntil([&] {
    const std::vector<TScreenItem> All = ScreenItems();
    const auto L = std::find_if(All.begin(), All.end(), [&](const TScreenItem& I) {
      return I.Kind == "widget" && I.Window == Window && I.Text == Label && I.Class.find("Label") != std::string::npos;
    });
    if (L == All.end()) return false;
    const int Right = L->X + L->Width, Middle = L->CenterY();
    // Looks for the nearest enabled widget to the right whose height covers the label's middle.
    // For a label at X 10 with width 90 candidates start at 98, as 2 pixels of overlap are
    // allowed; of two at 104 and 300 the first is taken. Widgets of 4 pixels or less do not count.
    const TScreenItem* Best = nullptr;
    for (const TScreenItem& I : All)
      if (I.Kind == "widget" && I.Window == Window && &I != &*L && !I.Has("disabled") && I.X >= Right - 2 &&
          I.Y <= Middle && I.Y + I.Height >= Middle && I.Width > 4 && (!Best || I.X < Best->X || (I.X == Best->X && I.Width <= Best->Width)))
        Best = &I;  // of an editor and its inner edit in the same place, the inner one (listed after), which shows the text
    // Best points into the list of this one try, so the item is copied out before the list goes.
    if (Best) Found = *Best;
    return Best != nullptr;
  }, TimeoutMs);
  if (!Seen && FailOnDeadline) ADD_FAILURE() << "no editor beside \"" << Label << "\" in window " << Window;
  return Found;
}

bool TDisplayRoad::ClickBeside(const std::string& Window, const std::string& Label, int TimeoutMs) {
  const std::optional<TScreenItem> E = Beside(Window, Label, TimeoutMs);
  // Left in the editor: its drop-down and ellipsis buttons stand at its right end.
  if (E) Click(E->X + std::min(20, E->Width / 2), E->CenterY());
  return E.has_value();
}

bool TDisplayRoad::PickBeside(const std::string& Window, const std::string& Label, const std::string& Row, int TimeoutMs) {
  // Found anew for every try: a page that has just changed may still move its editors.
  const bool Picked = WaitUntil([&] {
    const std::optional<TScreenItem> E = Beside(Window, Label, 5000, false);
    return E && PickIn(*E, Row, 5000, false);
  }, TimeoutMs);
  if (!Picked) ADD_FAILURE() << "the drop-down beside \"" << Label << "\" shows no \"" << Row << "\" to pick (what shows: "
                             << KeepScreen("not-picked") << ")";
  return Picked;
}

bool TDisplayRoad::PickIn(const TScreenItem& Editor, const std::string& Row, int TimeoutMs, bool FailOnDeadline) {
  // The list drops down in a window of its own, a popup: only its cells count (a list behind the
  // editor may show the same text). The editor is clicked and Alt+Down pressed again when the list
  // did not drop down, and the row clicked again when the list stayed.
  auto DroppedCell = [&](const std::vector<TScreenItem>& All) -> std::optional<TScreenItem> {
    // The popup is known by its class name and by not being the editor's window. If several
    // windows fit, the one listed last is taken.
    std::string Popup;
    for (const TScreenItem& I : All)
      if (I.Kind == "widget" && I.Window != Editor.Window && I.Window != Popup &&
          (I.Class.find("DropDown") != std::string::npos || I.Class.find("Popup") != std::string::npos ||
           I.Class.find("Container") != std::string::npos))
        Popup = I.Window;
    for (const TScreenItem& I : All)
      if (I.Kind == "cell" && !Popup.empty() && I.Window == Popup && I.Text == Row) return I;
    return std::nullopt;
  };
  std::optional<TScreenItem> Cell;
  const bool Picked = WaitUntil([&] {
    // A list that is already down is used as it is; another click on the editor could close it
    // again.
    if (!(Cell = DroppedCell(ScreenItems()))) {
      Click(Editor.X + std::min(20, Editor.Width / 2), Editor.CenterY());
      Key({"alt+Down"});
      if (!WaitUntil([&] { return (Cell = DroppedCell(ScreenItems())).has_value(); }, 3000)) return false;
    }
    Click(Cell->CenterX(), Cell->CenterY());
    // The pick counts once the row shows in no popup any more. If it still shows after 3 s, the
    // whole try is made again.
    return WaitUntil([&] { return !DroppedCell(ScreenItems()); }, 3000);
  }, TimeoutMs);
  if (!Picked && FailOnDeadline) ADD_FAILURE() << "the drop-down of " << Editor.Class << " " << Editor.Name << " shows no \"" << Row << "\" to pick";
  return Picked;
}

// Known holds the ids the caller noted before the action that opens the new window; taken later,
// the list would already contain it.
std::string TDisplayRoad::WaitOtherWindow(const std::vector<std::string>& Known, int TimeoutMs) {
  std::string Id;
  if (WaitUntil([&] {
        for (const TDisplayWindow& W : Windows())
          if (std::find(Known.begin(), Known.end(), W.Id) == Known.end()) return !(Id = W.Id).empty();
        return false;
      }, TimeoutMs))
    return Id;
  ADD_FAILURE() << "no other window within " << TimeoutMs << " ms";
  return {};
}

void TDisplayRoad::Maximize(const std::string& Window) {
  // The frame's title bar above the window's inside stays on the screen.
  Tool({"xdotool", "windowmove", Window, "0", "0"});
  Tool({"xdotool", "windowsize", Window, "1596", "970"});
  // The window manager resizes in its own time, so this waits up to 5 s. The result is not
  // reported: a window that stays narrow shows only in what the test does next.
  WaitUntil([&] {
    for (const TDisplayWindow& W : Windows())
      if (W.Id == Window) return W.Width >= 1500;
    return false;
  }, 5000);
}

bool TDisplayRoad::DoubleClickItem(const TItemQuery& Query, int TimeoutMs) {
  const std::optional<TScreenItem> I = WaitItem(Query, TimeoutMs);
  if (I) DoubleClick(I->CenterX(), I->CenterY());
  return I.has_value();
}

std::string TDisplayRoad::Shot(const std::string& Name) { return ShotWindow("root", Name); }

std::string TDisplayRoad::ShotWindow(const std::string& Window, const std::string& Name) {
  const std::string Png = FArtefacts + "/shots/" + Name + ".png";
  const std::string Xwd = FArtefacts + "/shots/" + Name + ".xwd";
  bool Taken = false;
  if (Window == "root") {
    // The screen as the X server holds it, in one read of the root window. xwd reads a screen whose
    // windows differ in visual or colour map (the desktop's web view gives it a GL visual) window by
    // window, and puts a window that lies over another of the program's own (a drop-down, a message
    // box over the book editor) in its picture as black, although the screen shows it painted.
    Taken = Tool({"import", "-window", "root", "png:" + Png}) == 0;
  } else {
    // A single window goes through an xwd dump that convert turns into a PNG. The dump is removed
    // below, whether or not that worked.
    Taken = Tool({"xwd", "-silent", "-out", Xwd, "-id", Window}) == 0 && Tool({"convert", "xwd:" + Xwd, "png:" + Png}) == 0;
  }
  std::error_code Ec;
  fs::remove(Xwd, Ec);
  EXPECT_TRUE(Taken && fs::exists(Png)) << "no screenshot " << Png;
  return Png;
}

// Hashes the bare pixels of the region, so equal pictures give equal digests within one test run.
// X and Y count from the window's picture. An empty string means that the region could not be
// read.
std::string TDisplayRoad::RegionDigest(const std::string& Window, int X, int Y, int Width, int Height) {
  const std::string Xwd = FArtefacts + "/region.xwd";
  std::string Rgb;
  const bool Read = Tool({"xwd", "-silent", "-out", Xwd, "-id", Window}) == 0 &&
                    Tool({"convert", "xwd:" + Xwd, "-crop",
                          std::to_string(Width) + "x" + std::to_string(Height) + "+" + std::to_string(X) + "+" + std::to_string(Y),
                          "+repage", "-depth", "8", "rgb:-"},
                         &Rgb) == 0;
  std::error_code Ec;
  fs::remove(Xwd, Ec);
  return Read && !Rgb.empty() ? std::to_string(std::hash<std::string>{}(Rgb)) : std::string();
}

bool TDisplayRoad::WaitRegionChange(const std::string& Window, int X, int Y, int Width, int Height,
                                    const std::string& Before, int TimeoutMs) {
  return WaitUntil([&] {
    const std::string Now = RegionDigest(Window, X, Y, Width, Height);
    // An unreadable region is not a change: without this check a failed dump would differ from
    // Before and end the wait.
    return !Now.empty() && Now != Before;
  }, TimeoutMs);
}

bool TDisplayRoad::WaitRegionPainted(const std::string& Window, int X, int Y, int Width, int Height, int TimeoutMs) {
  const std::string Xwd = FArtefacts + "/region.xwd";
  const bool Painted = WaitUntil([&] {
    if (Tool({"xwd", "-silent", "-out", Xwd, "-id", Window}) != 0) return false;
    const TShotLook L = Look("xwd:" + Xwd, X, Y, Width, Height);
    // A region still in one plain colour has a commonest share near 1. It counts as painted once
    // other colours take more than 5 percent.
    return L.Read() && L.CommonestShare < 0.95;
  }, TimeoutMs);
  std::error_code Ec;
  fs::remove(Xwd, Ec);
  return Painted;
}

// Returns a TShotLook with nothing filled in when a step fails, which callers notice through
// Read(). Without a width and height the whole picture is measured.
TShotLook TDisplayRoad::Look(const std::string& Png, int X, int Y, int Width, int Height) {
  TShotLook L;
  std::string Size;
  if (RunTool({"identify", "-format", "%w %h", Png}, "", &Size) != 0) return L;
  int W = 0, H = 0;
  if (std::sscanf(Size.c_str(), "%d %d", &W, &H) != 2) return L;
  std::vector<std::string> Argv = {"convert", Png};
  if (Width > 0 && Height > 0) {
    Argv.insert(Argv.end(), {"-crop", std::to_string(Width) + "x" + std::to_string(Height) + "+" + std::to_string(X) + "+" +
                                          std::to_string(Y),
                             "+repage"});
    // The crop is cut off at the picture's edge, so the expected size must be as well: 200 wide
    // from X 700 in a picture of 800 leaves 100.
    W = std::min(Width, W - X);
    H = std::min(Height, H - Y);
  }
  Argv.insert(Argv.end(), {"-depth", "8", "rgb:-"});
  std::string Rgb;
  // Raw output has three bytes for each pixel. Any other length means the picture is not of the
  // size worked out above, and the shares would be wrong.
  if (W <= 0 || H <= 0 || RunTool(Argv, "", &Rgb) != 0 || Rgb.size() != static_cast<size_t>(W) * H * 3) return L;
  // Colours are counted with 5 bits for each part, 32768 in all, so slightly different shades fall
  // together. Red 255, green 128, blue 0 becomes 31, 16, 0 and is counted at 32256.
  std::vector<uint32_t> Counts(1 << 15);
  size_t Black = 0;
  for (size_t I = 0; I + 2 < Rgb.size(); I += 3) {
    // char may be signed, so a byte of 200 could read as -56 and pass for black without the cast.
    const auto R = static_cast<uint8_t>(Rgb[I]), G = static_cast<uint8_t>(Rgb[I + 1]), B = static_cast<uint8_t>(Rgb[I + 2]);
    if (R < 16 && G < 16 && B < 16) ++Black;
    ++Counts[(R >> 3) << 10 | (G >> 3) << 5 | (B >> 3)];
  }
  const double All = static_cast<double>(W) * H;
  L.Width = W;
  L.Height = H;
  L.BlackShare = static_cast<double>(Black) / All;
  L.CommonestShare = *std::max_element(Counts.begin(), Counts.end()) / All;
  return L;
}

bool TDisplayRoad::LooksBlank(const std::string& Png) {
  const TShotLook L = Look(Png);
  // A picture that cannot be read counts as blank, so a failed screenshot does not pass for a good
  // one.
  return !L.Read() || L.BlackShare > 0.9 || L.CommonestShare > 0.98;
}

std::vector<std::vector<std::string>> TDisplayRoad::Rows(const std::string& Sql, const std::vector<std::string>& Params) {
  std::vector<std::vector<std::string>> Result;
  sqlite3* Db = nullptr;
  // Opened read-only beside the running server, so a test cannot change the data by mistake. The
  // busy timeout below waits up to 5 s for a lock the server holds.
  if (sqlite3_open_v2(FDatabase.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "the stand-in's database does not open: " << FDatabase;
    // SQLite usually hands out a handle even when opening fails, and it has to be closed as well.
    sqlite3_close(Db);
    return Result;
  }
  sqlite3_busy_timeout(Db, 5000);
  sqlite3_stmt* St = nullptr;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(Db) << " in " << Sql;
    sqlite3_close(Db);
    return Result;
  }
  // Params fill the placeholders from 1 on, so Params[0] goes to the first. All are bound as text:
  // compared with an expression that has no column type, a number needs a CAST in the SQL.
  for (size_t I = 0; I < Params.size(); ++I)
    sqlite3_bind_text(St, static_cast<int>(I + 1), Params[I].c_str(), -1, SQLITE_TRANSIENT);
  int Rc;
  while ((Rc = sqlite3_step(St)) == SQLITE_ROW) {
    std::vector<std::string> Row;
    for (int C = 0; C < sqlite3_column_count(St); ++C) {
      const auto* Text = sqlite3_column_text(St, C);
      // A null comes back as an empty string and cannot be told from an empty text; a query that
      // cares must ask for it in SQL.
      Row.emplace_back(Text ? reinterpret_cast<const char*>(Text) : "");
    }
    Result.push_back(std::move(Row));
  }
  // Stepping that ends in an error fails the test, but the rows read before it are still returned.
  if (Rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(Db) << " in " << Sql;
  sqlite3_finalize(St);
  sqlite3_close(Db);
  return Result;
}

// The first column of the first row. No row, a null and a failed query all give an empty string.
std::string TDisplayRoad::Value(const std::string& Sql, const std::vector<std::string>& Params) {
  const auto R = Rows(Sql, Params);
  return R.empty() || R.front().empty() ? std::string() : R.front().front();
}

// Both logs are read whole on each call, so a wait that searches them sees what was written since
// its last try.
std::string TDisplayRoad::ClientLog() const { return FileText(FArtefacts + "/client.log"); }
std::string TDisplayRoad::ServerLog() const { return FileText(FArtefacts + "/appserver.out"); }
