// The appserver program started as a child of a test: it ends with the test process (a test that
// aborts takes its server with it), and its output comes back through pipes.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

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
  // The child's environment is made here: between fork and exec a child of a threaded test may
  // call nothing that takes a lock another thread held at the fork (setenv does), or it hangs
  // before it runs and its parent waits for its first line for ever.
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const auto& [name, value] : Environment)
      replaced = replaced || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
    if (!replaced) env.emplace_back(*e);
  }
  for (const auto& [name, value] : Environment) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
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
    execve(exe.c_str(), argv.data(), envp.data());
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

// Ends the child with Signal and waits for it up to TimeoutMs; a child still running then is
// killed. False when it had to be killed (a server that does not end on SIGTERM is a fault the
// caller reports) or was no child of ours.
inline bool EndAppServer(pid_t Pid, int Signal = SIGTERM, int TimeoutMs = 20000) {
  if (Pid <= 0) return false;
  kill(Pid, Signal);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(Pid, &status, WNOHANG);
    if (r == Pid) return true;
    if (r < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(Pid, SIGKILL);
  while (waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return false;
}
