// The real appserver program on loopback ports, as the end-to-end tests start it: free ports at
// first, the same ones after a restart; Arguments follow the listening ones.
//
//   TAppServerProcess server(database, {"--weight", "5"});
//   ... server.SocketPort(), server.HttpPort() ...
#pragma once

#include "testkit/VoyaTestPaths.h"
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "testkit/AppServerChild.h"

class TAppServerProcess {
public:
  // A fatal assertion inside Start leaves only Start: the object is still built, with both ports 0
  // if no ports were read.
  explicit TAppServerProcess(std::string Database, std::vector<std::string> Arguments = {})
      : FDatabase(std::move(Database)), FArguments(std::move(Arguments)) {
    Start();
  }
  ~TAppServerProcess() { Stop(); }
  TAppServerProcess(const TAppServerProcess&) = delete;
  TAppServerProcess& operator=(const TAppServerProcess&) = delete;

  void Start() {
    int out = -1;
    FPid = SpawnAppServer(VoyaBinaryDir(), Arguments(), &out);
    ASSERT_GT(FPid, 0) << "appserver did not start";
    FILE* f = fdopen(out, "r");
    char line[512] = {};
    // Waits for the server's first line, which names its ports. A server that ends before writing
    // it closes the pipe, and fgets then gives null.
    ASSERT_NE(fgets(line, sizeof line, f), nullptr) << "appserver did not start";
    fclose(f);
    // The ports read here replace the 0 of the first start, so a later Start asks for the same
    // ones: --port 0 may become 40001, and the restart passes --port 40001.
    ASSERT_EQ(std::sscanf(line, "appserver: socket 127.0.0.1:%d, http 127.0.0.1:%d", &FSocketPort, &FHttpPort), 2) << line;
  }
  void Stop() {
    if (FPid <= 0) return;
    const bool ended = EndAppServer(FPid);
    // Cleared before the result is judged, so the destructor's Stop after an explicit one does
    // nothing.
    FPid = -1;
    EXPECT_TRUE(ended) << "the stand-in did not end within 20 s of SIGTERM";
  }
  int SocketPort() const { return FSocketPort; }
  int HttpPort() const { return FHttpPort; }

private:
  std::vector<std::string> Arguments() const {
    std::vector<std::string> args = {"--listen", "127.0.0.1", "--port", std::to_string(FSocketPort),
                                     "--http-port", std::to_string(FHttpPort), "--database", FDatabase};
    args.insert(args.end(), FArguments.begin(), FArguments.end());
    return args;
  }
  std::string FDatabase;
  std::vector<std::string> FArguments;
  pid_t FPid = -1;
  int FSocketPort = 0, FHttpPort = 0;
};
