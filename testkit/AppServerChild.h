// The appserver program started as a child of a test: it ends with the test process (a test that
// aborts takes its server with it), and its output comes back through pipes.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Starts BinaryDir/appserver/appserver with Arguments. Its standard output is read from *Out, its
// error output from *Err when Err is given (else it stays the test's); Environment is set in the
// child only. Returns the child's pid, or -1 (no pipe or no process).
inline pid_t SpawnAppServer(const std::string& BinaryDir, const std::vector<std::string>& Arguments, int* Out,
                            int* Err = nullptr,
                            const std::vector<std::pair<std::string, std::string>>& Environment = {}) {
  const std::string exe = BinaryDir + "/appserver/appserver";
  std::vector<std::string> args{exe};
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2] = {-1, -1};
  if (pipe(out) != 0) return -1;
  if (Err && pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return -1;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    dup2(out[1], 1);
    close(out[0]);
    if (Err) {
      dup2(err[1], 2);
      close(err[0]);
    }
    for (const auto& [name, value] : Environment) setenv(name.c_str(), value.c_str(), 1);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  if (Err) close(err[1]);
  if (pid < 0) {
    close(out[0]);
    if (Err) close(err[0]);
    return -1;
  }
  *Out = out[0];
  if (Err) *Err = err[0];
  return pid;
}
