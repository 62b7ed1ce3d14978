// A real X display for the road tests: Xvfb on a display number it finds free, openbox on it, and
// the program started logged in by scripts/run.sh (the stand-in on a free loopback port with a fresh
// database, the client through its automation interface) in a temporary home. Every process is
// started here and ended here by its id; waits poll a condition with a deadline.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testkit/VoyaTestPaths.h"

namespace display_kit {

using TClock = std::chrono::steady_clock;

// Polls Done every 20 ms until it holds or Ms have passed.
inline bool WaitUntil(const std::function<bool()>& Done, int Ms) {
  const auto End = TClock::now() + std::chrono::milliseconds(Ms);
  for (;;) {
    if (Done()) return true;
    if (TClock::now() >= End) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

inline std::string ReadText(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Starts Argv with Environment added, output to Log; a process group of its own with NewGroup.
inline pid_t Spawn(const std::vector<std::string>& Argv, const std::vector<std::pair<std::string, std::string>>& Environment,
                   const std::string& Log, bool NewGroup, int KeepFd = -1) {
  const pid_t Pid = fork();
  if (Pid != 0) return Pid;
  if (NewGroup) setsid();
  const int Out = open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (Out >= 0) {
    dup2(Out, 1);
    dup2(Out, 2);
  }
  const int Null = open("/dev/null", O_RDONLY);
  if (Null >= 0) dup2(Null, 0);
  for (int Fd = 3; Fd < 1024; ++Fd)
    if (Fd != KeepFd) close(Fd);
  for (const auto& [Name, Value] : Environment)
    if (Value.empty())
      unsetenv(Name.c_str());
    else
      setenv(Name.c_str(), Value.c_str(), 1);
  std::vector<char*> Args;
  for (const std::string& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  Args.push_back(nullptr);
  execvp(Args[0], Args.data());
  _exit(127);
}

inline bool Alive(pid_t Pid) {
  if (Pid <= 0) return false;
  int Status = 0;
  const pid_t R = waitpid(Pid, &Status, WNOHANG);
  if (R == Pid) return false;           // our child, reaped now
  if (R < 0) return kill(Pid, 0) == 0;  // not our child
  return true;
}

// The state letter of /proc/PID/stat ('R' running, 'S' sleeping, 'Z' zombie); 0 when gone.
inline char ProcessState(pid_t Pid) {
  const std::string Stat = ReadText("/proc/" + std::to_string(Pid) + "/stat");
  const size_t Close = Stat.rfind(')');
  return Close == std::string::npos || Close + 2 >= Stat.size() ? 0 : Stat[Close + 2];
}

// Processes named Name (their command's name) in process group Group.
inline std::vector<pid_t> FindInGroup(pid_t Group, const std::string& Name) {
  std::vector<pid_t> Found;
  DIR* Proc = opendir("/proc");
  if (!Proc) return Found;
  while (dirent* E = readdir(Proc)) {
    const pid_t Pid = std::atoi(E->d_name);
    if (Pid <= 0) continue;
    const std::string Stat = ReadText("/proc/" + std::to_string(Pid) + "/stat");
    const size_t Open = Stat.find('('), Close = Stat.rfind(')');
    if (Open == std::string::npos || Close == std::string::npos) continue;
    if (Stat.substr(Open + 1, Close - Open - 1) != Name) continue;
    std::istringstream Rest(Stat.substr(Close + 2));
    char State = 0;
    pid_t Parent = 0, Pgrp = 0;
    Rest >> State >> Parent >> Pgrp;
    if (Pgrp == Group && State != 'Z') Found.push_back(Pid);
  }
  closedir(Proc);
  return Found;
}

inline int FreeLoopbackPort() {
  const int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t L = sizeof A;
  int Port = 0;
  if (bind(S, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0 && getsockname(S, reinterpret_cast<sockaddr*>(&A), &L) == 0)
    Port = ntohs(A.sin_port);
  close(S);
  return Port;
}

// Ends Pid (its whole group with Group): SIGTERM, then SIGKILL after Ms.
inline void EndProcess(pid_t Pid, bool Group, int Ms = 10000) {
  if (Pid <= 0) return;
  kill(Group ? -Pid : Pid, SIGTERM);
  if (!WaitUntil([&] { return !Alive(Pid); }, Ms)) {
    kill(Group ? -Pid : Pid, SIGKILL);
    WaitUntil([&] { return !Alive(Pid); }, 5000);
  }
  if (Group) kill(-Pid, SIGKILL);  // whatever of the group is left
}

}  // namespace display_kit

class TDisplaySession {
public:
  TDisplaySession() {
    char Template[] = "/tmp/voya-display-XXXXXX";
    if (mkdtemp(Template)) FRoot = Template;
  }
  ~TDisplaySession() {
    Stop();
    std::error_code Ignored;
    if (!FRoot.empty() && std::getenv("VOYA_KEEP_DISPLAY_RUN") == nullptr) std::filesystem::remove_all(FRoot, Ignored);
  }
  TDisplaySession(const TDisplaySession&) = delete;
  TDisplaySession& operator=(const TDisplaySession&) = delete;

  // The display, the window manager, the stand-in and the client logged in as User with its desktop
  // window on the screen. False with Error saying what did not come.
  bool Start(std::string& Error, const std::string& User = "admin") {
    using namespace display_kit;
    if (!Launch(Error, User)) return false;
    // Logged in, and the program's desktop window shown.
    if (!WaitUntil([&] { return ServerLog().find("session opened") != std::string::npos || !Alive(FRun); }, 60000) ||
        !Alive(FRun))
      return Fail(Error, "no session opened:\n" + ReadText(FRoot + "/client.log") + ServerLog());
    if (!WaitUntil([&] { return !ClientWindows().empty() || !Alive(FRun); }, 60000) || ClientPid() <= 0)
      return Fail(Error, "no desktop window:\n" + ReadText(FRoot + "/client.log"));
    return true;
  }

  // The display, the window manager, and scripts/run.sh started for User; waits for nothing after.
  bool Launch(std::string& Error, const std::string& User) {
    using namespace display_kit;
    if (FRoot.empty()) return Fail(Error, "no temporary folder");
    for (const char* Tool : {"Xvfb", "openbox", "xdotool", "dbus-run-session"})
      if (std::system((std::string("command -v ") + Tool + " >/dev/null 2>&1").c_str()) != 0)
        return Fail(Error, std::string("missing ") + Tool + " (scripts/setup.sh installs it)");
    // Xvfb picks the first free display number and writes it on the pipe.
    int Pipe[2];
    if (pipe(Pipe) != 0) return Fail(Error, "no pipe");
    FXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, {},
                  FRoot + "/xvfb.log", false, Pipe[1]);
    close(Pipe[1]);
    std::string Number;
    fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
    WaitUntil(
        [&] {
          char C;
          while (read(Pipe[0], &C, 1) == 1)
            if (C != '\n') Number += C; else return true;
          return !Alive(FXvfb);
        },
        20000);
    close(Pipe[0]);
    if (Number.empty()) return Fail(Error, "Xvfb gave no display: " + ReadText(FRoot + "/xvfb.log"));
    FDisplay = ":" + Number;
    FOpenbox = Spawn({"openbox"}, {{"DISPLAY", FDisplay}}, FRoot + "/openbox.log", false);
    FPort = FreeLoopbackPort();
    const std::string Home = FRoot + "/home";
    std::filesystem::create_directories(Home);
    FRun = Spawn({"bash", std::string(VoyaSourceDir()) + "/scripts/run.sh", VoyaBinaryDir()},
                 {{"DISPLAY", FDisplay},
                  {"HOME", Home},
                  {"XDG_DATA_HOME", Home + "/.local/share"},
                  {"XDG_CONFIG_HOME", Home + "/.config"},
                  {"XDG_RUNTIME_DIR", ""},
                  {"DBUS_SESSION_BUS_ADDRESS", ""},
                  {"WAYLAND_DISPLAY", ""},
                  {"QT_QPA_PLATFORM", ""},
                  {"VOYA_PORT", std::to_string(FPort)},
                  {"VOYA_USER", User}},
                 FRoot + "/client.log", true);
    return FRun > 0;
  }

  // The first visible window of the client whose title matches the regular expression Name ("" when
  // none).
  std::string ClientWindow(const std::string& Name) const {
    const pid_t Pid = ClientPid();
    if (Pid <= 0) return "";
    const std::string Ids = X("xdotool search --all --onlyvisible --pid " + std::to_string(Pid) + " --name '" + Name + "'");
    return Ids.substr(0, Ids.find('\n'));
  }

  // Ends what is left, the client's group first and the display last.
  void Stop() {
    using namespace display_kit;
    EndProcess(FRun, true);
    EndProcess(FOpenbox, false);
    EndProcess(FXvfb, false);
    FRun = FOpenbox = FXvfb = -1;
  }

  const std::string& DisplayName() const { return FDisplay; }
  const std::string& Root() const { return FRoot; }
  int Port() const { return FPort; }
  pid_t XvfbPid() const { return FXvfb; }
  pid_t RunPid() const { return FRun; }
  // The processes that run.sh started, by their command's name ("voyadesk", "appserver").
  pid_t Find(const std::string& Name) const {
    const std::vector<pid_t> Found = display_kit::FindInGroup(FRun, Name);
    return Found.empty() ? -1 : Found.front();
  }
  pid_t ClientPid() const { return Find("voyadesk"); }
  pid_t ServerPid() const { return Find("appserver"); }
  // What the stand-in wrote (run.sh starts it with its session trace).
  std::string ServerLog() const { return display_kit::ReadText(FRoot + "/home/.local/share/voyadesk-appserver/appserver.out"); }
  std::string ClientLog() const { return display_kit::ReadText(FRoot + "/client.log"); }

  // Output of an X tool run at this display (xdotool ...).
  std::string X(const std::string& Command) const {
    std::string Out;
    if (FILE* P = popen(("DISPLAY=" + FDisplay + " " + Command + " 2>/dev/null").c_str(), "r")) {
      char Buffer[512];
      size_t N;
      while ((N = fread(Buffer, 1, sizeof Buffer, P)) > 0) Out.append(Buffer, N);
      pclose(P);
    }
    return Out;
  }
  // The client's visible windows (ids as xdotool prints them).
  std::vector<std::string> ClientWindows() const {
    std::vector<std::string> Ids;
    const pid_t Pid = ClientPid();
    if (Pid <= 0) return Ids;
    std::istringstream S(X("xdotool search --onlyvisible --pid " + std::to_string(Pid)));
    for (std::string Id; S >> Id;) Ids.push_back(Id);
    return Ids;
  }

  // Ends the X server under the client (as when a remote desktop drops).
  void EndDisplay() {
    display_kit::EndProcess(FXvfb, false);
    FXvfb = -1;
  }

private:
  bool Fail(std::string& Error, const std::string& Why) {
    Error = Why;
    return false;
  }
  std::string FRoot, FDisplay;
  int FPort = 0;
  pid_t FXvfb = -1, FOpenbox = -1, FRun = -1;
};
