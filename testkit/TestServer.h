// The real stand-in server and the real client program as child processes of a test, and a
// private configuration folder per test.
#pragma once

#include "testkit/VoyaTestPaths.h"
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/AppServerChild.h"

#include <QApplication>
#include <QElapsedTimer>
#include <mutex>

inline std::string BuildDir() { return VoyaBinaryDir(); }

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
    std::vector<std::string> Args = {"--listen", "127.0.0.1", "--port", "0", "--database", Db, "--trace-sessions"};
    if (!ConnectionContext.empty()) Args.insert(Args.end(), {"--connection-context", ConnectionContext});
    if (!UpdateFolder.empty()) Args.insert(Args.end(), {"--update-folder", UpdateFolder});
    int Out = -1, Err = -1;
    FPid = SpawnAppServer(BuildDir(), Args, &Out, &Err, {{"VOYA_ADMIN_PASSWORD", Password}});
    if (FPid <= 0) return;
    FILE* F = fdopen(Out, "r");
    char Line[512] = {};
    if (fgets(Line, sizeof Line, F)) std::sscanf(Line, "appserver: socket 127.0.0.1:%d", &FPort);
    fclose(F);
    FReader = std::thread([this, Fd = Err] {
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
    const bool Ended = FPid <= 0 || EndAppServer(FPid);
    if (FReader.joinable()) FReader.join();
    if (!Ended) ADD_FAILURE() << "the stand-in did not end within 20 s of SIGTERM; its trace:\n" << Trace();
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
  // Appended to a named string: GCC 12 warns falsely on a temporary string joined with literals.
  std::string Context = "<ConnectionContext ID=\"";
  Context += StandInConnection();
  Context += "\"><ApplicationTitle>Велмар - Клиент (тест)</ApplicationTitle><WelcomeURL>";
  Context += WelcomeURL;
  Context += "</WelcomeURL><Connection Name=\"Стенд\" Type=\"SOCKET\"><Socket><Host>localhost</Host><Port>";
  Context += std::to_string(Port);
  Context += "</Port></Socket></Connection></ConnectionContext>";
  return Context;
}
