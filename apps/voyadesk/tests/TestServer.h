// The real stand-in server and the real client program as child processes of a test, and a
// private configuration folder per test.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <mutex>

inline std::string BuildDir() { return VOYA_BINARY_DIR; }

inline bool WaitUntil(const std::function<bool()>& Done, int Ms = 60000) {
  QElapsedTimer T;
  T.start();
  while (!Done() && T.elapsed() < Ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    usleep(5000);
  }
  return Done();
}

// appserver on a free loopback port with a fresh database; its trace lines are collected.
class TStandIn {
public:
  // ConnectionContext: what the server answers when a client asks for its connection context.
  // UpdateFolder: the update packages it offers (none when empty).
  explicit TStandIn(const std::string& Folder, const std::string& ConnectionContext = "",
                    const std::string& UpdateFolder = "") {
    const std::string Db = Folder + "/appserver.db";
    int Out[2], Err[2];
    if (pipe(Out) != 0 || pipe(Err) != 0) return;
    const pid_t Parent = getpid();
    FPid = fork();
    if (FPid == 0) {
      // A test that aborts takes its server with it.
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != Parent) _exit(127);
      dup2(Out[1], 1);
      dup2(Err[1], 2);
      close(Out[0]);
      close(Err[0]);
      const std::string Exe = BuildDir() + "/appserver/appserver";
      setenv("VOYA_ADMIN_PASSWORD", "Стенд-пароль", 1);
      std::vector<const char*> Args = {Exe.c_str(), "--listen", "127.0.0.1", "--port", "0", "--database", Db.c_str(),
                                       "--trace-sessions"};
      if (!ConnectionContext.empty()) {
        Args.push_back("--connection-context");
        Args.push_back(ConnectionContext.c_str());
      }
      if (!UpdateFolder.empty()) {
        Args.push_back("--update-folder");
        Args.push_back(UpdateFolder.c_str());
      }
      Args.push_back(nullptr);
      execv(Exe.c_str(), const_cast<char* const*>(Args.data()));
      _exit(127);
    }
    close(Out[1]);
    close(Err[1]);
    FILE* F = fdopen(Out[0], "r");
    char Line[512] = {};
    if (fgets(Line, sizeof Line, F)) std::sscanf(Line, "appserver: socket 127.0.0.1:%d", &FPort);
    fclose(F);
    FReader = std::thread([this, Fd = Err[0]] {
      FILE* E = fdopen(Fd, "r");
      char L[512];
      while (fgets(L, sizeof L, E)) {
        std::lock_guard<std::mutex> G(FLock);
        FTrace += L;
      }
      fclose(E);
    });
  }
  ~TStandIn() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      int S;
      waitpid(FPid, &S, 0);
    }
    if (FReader.joinable()) FReader.join();
  }
  int Port() const { return FPort; }
  std::string Trace() {
    std::lock_guard<std::mutex> G(FLock);
    return FTrace;
  }
  bool Traced(const std::string& Text) { return Trace().find(Text) != std::string::npos; }
  static constexpr const char* Password = "Стенд-пароль";

private:
  pid_t FPid = -1;
  int FPort = 0;
  std::thread FReader;
  std::mutex FLock;
  std::string FTrace;
};

inline const char* StandInConnection() { return "{6A0E2D11-4B8C-4F5A-9E21-3C7B5D9F0A42}"; }

// A context that makes the connection to the stand-in.
inline std::string StandInContext(int Port, const std::string& WelcomeURL = std::string()) {
  return std::string("<ConnectionContext ID=\"") + StandInConnection() +
         "\"><ApplicationTitle>Велмар - Клиент (тест)</ApplicationTitle><WelcomeURL>" + WelcomeURL +
         "</WelcomeURL><Connection Name=\"Стенд\" Type=\"SOCKET\"><Socket><Host>localhost</Host><Port>" +
         std::to_string(Port) + "</Port></Socket></Connection></ConnectionContext>";
}
