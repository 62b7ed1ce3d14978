// The appserver program stops on one SIGTERM or SIGINT, also while a client is connected.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "connection/pulConnectionBroker.h"

namespace {

std::string ProgramDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string(); }

// How long a stopping server may take.
constexpr int StopMilliseconds = 10000;

struct TSignalServer {
  pid_t Pid = -1;
  int Port = 0;
  std::string Database;

  TSignalServer() {
    Database = (std::filesystem::temp_directory_path() / ("voya_signal_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(Database);
    int out[2];
    if (pipe(out) != 0) return;
    std::string exe = ProgramDir() + "/appserver/appserver";
    Pid = fork();
    if (Pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execl(exe.c_str(), exe.c_str(), "--listen", "127.0.0.1", "--port", "0", "--database", Database.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512] = {};
    if (fgets(line, sizeof line, f)) std::sscanf(line, "appserver: socket 127.0.0.1:%d", &Port);
    fclose(f);
  }
  ~TSignalServer() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    std::filesystem::remove(Database);
  }
  // Waits for the process to end; its wait status, or -1 when it is still running at the deadline.
  int WaitForExit(int Milliseconds) {
    int fd = int(syscall(SYS_pidfd_open, Pid, 0));
    if (fd < 0) return -1;
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, Milliseconds);
    close(fd);
    int status = 0;
    if (ready != 1 || waitpid(Pid, &status, 0) != Pid) return -1;
    Pid = -1;
    return status;
  }
};

}  // namespace

TEST(AppServerProgram, OneSignalStopsItWhileAClientIsConnected) {
  RegisterConnectionPropertiesClasses();
  for (int sig : {SIGTERM, SIGINT}) {
    TSignalServer server;
    ASSERT_GT(server.Port, 0) << "appserver did not start";
    TgarConnectionBroker broker;
    broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& props = dynamic_cast<TgarSocketConnectionProperties&>(*broker.Properties());
    props.SetHost("localhost");
    props.Port = server.Port;
    broker.MinVersion = {3, 0, 60, 0};
    broker.MaxVersion = {3, 0, 60, 99};
    auto connection = broker.GetServer();  // the server now serves this client on a thread of its own
    ASSERT_TRUE(connection);
    ASSERT_EQ(kill(server.Pid, sig), 0);
    int status = server.WaitForExit(StopMilliseconds);
    ASSERT_NE(status, -1) << "one signal " << sig << " did not stop the server";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}
