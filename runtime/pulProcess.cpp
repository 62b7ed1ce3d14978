/*
 * Starts child processes, collects their exit codes and waits for processes to end, using the
 * Linux process calls and /proc. StartProcess hands back a pid that WaitForChildExit turns into an
 * exit code, while WaitForProcessEnd also works for processes that are not our children and can
 * give up after a time. Most failed system calls become an EOSError through RaiseOSError.
 */
#include "runtime/pulProcess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string SystemErrorText(int Code) { return std::strerror(Code); }

void RaiseOSError(int Code, const std::string& Context) {
  std::string text = SystemErrorText(Code);
  if (!Context.empty()) text += ": " + Context;
  throw EOSError(text, Code);
}

pid_t StartProcess(const std::string& Path, const std::vector<std::string>& Args, const std::string& WorkingFolder) {
  // An absolute path is required because posix_spawn does not search PATH, and a relative one
  // would depend on the folder change below.
  if (Path.empty() || Path.front() != '/') RaiseOSError(EINVAL, Path);
  std::vector<std::string> argv;
  argv.reserve(Args.size() + 1);
  argv.push_back(Path);
  argv.insert(argv.end(), Args.begin(), Args.end());
  std::vector<char*> pointers;
  // The pointers lead into the strings of argv, so they are taken only once that vector is
  // complete.
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!WorkingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, WorkingFolder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, Path.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error code directly, so errno is not consulted.
  if (rc != 0) RaiseOSError(rc, Path);
  return pid;
}

int32_t WaitForChildExit(pid_t Child) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(Child, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != Child) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by a signal gives 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string ReadProcText(const std::string& Path) {
  std::string text;
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  // Files in /proc report no useful size, so reading goes on until read returns 0.
  while (true) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) text.clear();  // a part is worth nothing: the fields are read by position
    break;
  }
  close(fd);
  return text;
}

namespace {

struct TProcessStat {
  bool Read = false;
  pid_t Parent = 0;
  unsigned long long StartTicks = 0; // clock ticks since boot
};

TProcessStat ReadProcessStat(pid_t Pid) {
  TProcessStat st;
  const std::string text = ReadProcText("/proc/" + std::to_string(Pid) + "/stat");
  // The command name may hold blanks and brackets: the fields start after the last ")".
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return st;
  const char* p = text.c_str() + close + 1;
  // Field 3 (state) is the first after the name; the parent is field 4, the start time field 22.
  for (int field = 3; field <= 22; ++field) {
    while (*p == ' ') ++p;
    if (field == 4) st.Parent = static_cast<pid_t>(std::strtol(p, nullptr, 10));
    if (field == 22) st.StartTicks = std::strtoull(p, nullptr, 10);
    while (*p && *p != ' ') ++p;
  }
  st.Read = true;
  return st;
}

} // namespace

bool WaitForProcessEnd(pid_t Pid, uint32_t Timeout) {
  if (Pid <= 0) RaiseOSError(EINVAL, std::to_string(Pid));
  // The descriptor stays tied to this one process, even if its number is given out again during
  // the wait.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
  if (fd < 0) {
    // No such process: it has already ended.
    if (errno == ESRCH) return true;
    RaiseOSError(errno, std::to_string(Pid));
  }
  // The process meant is our child or was running before we started; one that started later
  // only took its number.
  const TProcessStat theirs = ReadProcessStat(Pid), ours = ReadProcessStat(getpid());
  // Our own child naturally starts after us, so it is exempt from the comparison of start times.
  if (theirs.Read && ours.Read && theirs.Parent != getpid() && theirs.StartTicks > ours.StartTicks) {
    close(fd);
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Timeout);
  bool ended = false;
  while (true) {
    int wait = -1;
    if (Timeout != 0xFFFFFFFFu) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The rest is worked out anew in each round, so interrupting signals do not stretch the
      // wait. A Timeout of 0 polls once.
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, wait);
    // The descriptor turns readable when the process ends. This does not reap a child;
    // WaitForChildExit still has to do that.
    if (r > 0) {
      ended = true;
      break;
    }
    if (r == 0) break;
    if (errno != EINTR) {
      // Saved first, because close may change errno.
      const int e = errno;
      close(fd);
      RaiseOSError(e, std::to_string(Pid));
    }
  }
  close(fd);
  return ended;
}
