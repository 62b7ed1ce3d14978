/*
 * Carries out window operations through a replaceable table of callbacks; where a callback is not
 * set, the operation does nothing or gives a neutral answer. Disabling windows is counted: a
 * shared sorted list records each window's earlier state, and the list of windows returned by a
 * disabling call has to be handed back to undo it. The rest answers questions about the system and
 * the memory in use, the latter through a function that can be replaced under a lock.
 */
#include "runtime/pulWindows.h"

#include <algorithm>
#include <malloc.h>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The window system and the disabled-window records are used from the user-interface thread only,
// like the windows themselves.
TpulWindowSystem& WS() {
  static TpulWindowSystem system;
  return system;
}

struct TDisabledWindow {
  TpulWindow Wnd;
  bool WasEnabled;
  uint32_t Count;
};

std::vector<TDisabledWindow>& DisabledWindows() {
  static std::vector<TDisabledWindow> list; // sorted by window
  return list;
}

TpulDisableTaskWindowsPreHook& PreHook() {
  static TpulDisableTaskWindowsPreHook hook;
  return hook;
}

// Gives the place where the window is or would be inserted, so callers must still compare Wnd.
// std::less gives pointers a total order, which the plain operator does not promise.
auto FindDisabled(TpulWindow Wnd) {
  auto& list = DisabledWindows();
  return std::lower_bound(list.begin(), list.end(), Wnd,
                          [](const TDisabledWindow& r, TpulWindow w) { return std::less<>()(r.Wnd, w); });
}

// Only the first registration stores the earlier state and disables the window; later ones just
// count. After two registrations, one undo leaves Count 1 and the window disabled, and the second
// restores it.
void RegisterDisabledWindow(TpulWindow Wnd, bool WasEnabled) {
  auto it = FindDisabled(Wnd);
  if (it != DisabledWindows().end() && it->Wnd == Wnd) {
    ++it->Count;
    return;
  }
  DisabledWindows().insert(it, {Wnd, WasEnabled, 1});
  if (WS().Enable) WS().Enable(Wnd, false);
}

void UnregisterDisabledWindow(TpulWindow Wnd) {
  auto it = FindDisabled(Wnd);
  if (it == DisabledWindows().end() || it->Wnd != Wnd) return;
  if (--it->Count > 0) return;
  // Copied out because erase invalidates the iterator. The record is gone before the callbacks
  // run, so they see a consistent list.
  const bool wasEnabled = it->WasEnabled;
  DisabledWindows().erase(it);
  // Without an Exists callback the window counts as gone and is not enabled again.
  const bool exists = WS().Exists ? WS().Exists(Wnd) : false;
  if (wasEnabled && exists && WS().Enable) WS().Enable(Wnd, true);
}

bool Visible(TpulWindow W) { return WS().IsVisible && WS().IsVisible(W); }
bool Enabled(TpulWindow W) { return WS().IsEnabled && WS().IsEnabled(W); }

std::vector<TpulWindow> DisableWindows(TpulWindow ExceptWnd, bool OnlyEnabled) {
  std::vector<TpulWindow> chain;
  if (!WS().ThreadWindows) return chain;
  try {
    for (TpulWindow w : WS().ThreadWindows()) {
      if (!w || w == ExceptWnd || !Visible(w)) continue;
      const bool enabled = Enabled(w);
      // With OnlyEnabled, a window that is already disabled is skipped, so it gains no count and
      // does not appear in the returned list.
      if (OnlyEnabled && !enabled) continue;
      // Added to the chain before registering, so that if the Enable callback throws, the undo
      // below covers this window too.
      chain.insert(chain.begin(), w);
      RegisterDisabledWindow(w, enabled);
    }
  } catch (...) {
    EnableThreadWindows(std::move(chain)); // undo what was done before letting it through
    throw;
  }
  return chain;
}

} // namespace

void SetWindowSystem(TpulWindowSystem System) { WS() = std::move(System); }

// Prefers the active window wherever it stands in the enumeration; otherwise gives the first
// window that is visible and enabled.
TpulWindow FindThreadWindow() {
  if (!WS().ThreadWindows) return nullptr;
  const TpulWindow active = WS().ActiveWindow ? WS().ActiveWindow() : nullptr;
  TpulWindow first = nullptr;
  for (TpulWindow w : WS().ThreadWindows()) {
    if (!w || !Visible(w) || !Enabled(w)) continue;
    if (w == active) return w;
    if (!first) first = w;
  }
  return first;
}

std::vector<TpulWindow> DisableThreadWindows(TpulWindow ExceptWnd) { return DisableWindows(ExceptWnd, false); }

// Takes one count from each listed window and ignores those without a record. A list must be
// handed back once only, since a second pass would take counts that belong to other callers.
void EnableThreadWindows(std::vector<TpulWindow> Chain) {
  for (TpulWindow w : Chain) UnregisterDisabledWindow(w);
}

void SetDisableTaskWindowsPreHook(TpulDisableTaskWindowsPreHook Hook) { PreHook() = std::move(Hook); }

std::vector<TpulWindow> DisableTaskWindowsCounted(TpulWindow ExceptWindow) {
  // Runs before the windows are enumerated, so whatever the hook changes is already seen by the
  // selection.
  if (PreHook()) PreHook()();
  return DisableWindows(ExceptWindow, true);
}

void EnableTaskWindowsCounted(std::vector<TpulWindow> List) { EnableThreadWindows(std::move(List)); }

uint32_t DisabledWindowCount(TpulWindow Wnd) {
  auto it = FindDisabled(Wnd);
  return it != DisabledWindows().end() && it->Wnd == Wnd ? it->Count : 0;
}

void SendMessageToThreadWindows(uint32_t Msg, uintptr_t WParam, const std::string& Text) {
  if (!WS().ThreadWindows || !WS().Send) return;
  for (TpulWindow w : WS().ThreadWindows()) WS().Send(w, Msg, WParam, Text);
}

void UpdateAllWindows() {
  if (!WS().ThreadWindows || !WS().Update) return;
  for (TpulWindow w : WS().ThreadWindows()) WS().Update(w);
}

bool ActivateAppWindow(TpulWindow Wnd) {
  if (!Wnd) return false;
  // A minimized window is restored even if it already is the foreground window, hence before that
  // test.
  if (WS().IsMinimized && WS().Restore && WS().IsMinimized(Wnd)) WS().Restore(Wnd);
  if (WS().ForegroundWindow && WS().ForegroundWindow() == Wnd) return true;
  return WS().BringToFront ? WS().BringToFront(Wnd) : false;
}

void SetWindowTaskbarButton(TpulWindow Window, bool Show, bool ToolWindow) {
  if (Window && WS().SetTaskbarStyle) WS().SetTaskbarStyle(Window, Show, ToolWindow);
}

bool ShowWindowNoAnimation(TpulWindow Wnd, int ShowCommand) {
  // No system animation to switch off around the call.
  return Wnd && WS().Show ? WS().Show(Wnd, ShowCommand) : false;
}

bool GetWindowAnimation() { return false; }

void SetWindowAnimation(bool) {}

TpulWindow GetTopParentWindow(TpulWindow Wnd) {
  if (!WS().Parent) return Wnd;
  // The limit ends the walk if the parent links form a loop.
  for (int guard = 0; Wnd && guard < 10000; ++guard) {
    TpulWindow p = WS().Parent(Wnd);
    if (!p) break;
    Wnd = p;
  }
  return Wnd;
}

bool IsChildWindowOf(TpulWindow Wnd, TpulWindow Parent) {
  if (!Wnd || !Parent || !WS().Parent) return false;
  for (int guard = 0; guard < 10000; ++guard) {
    // Moves up before comparing, so being the same window as Parent is not enough for a match.
    Wnd = WS().Parent(Wnd);
    if (!Wnd) return false;
    if (Wnd == Parent) return true;
  }
  return false;
}

void ProcessPaintMessages(bool IncludeNonClient) {
  if (WS().ProcessPaintMessages) WS().ProcessPaintMessages(IncludeNonClient);
}

uint32_t GetNearestScreenColor(uint32_t Color) { return Color; }

bool IsShiftDown() { return WS().IsShiftDown ? WS().IsShiftDown() : false; }

bool IsAltDown() { return WS().IsAltDown ? WS().IsAltDown() : false; }

bool EnablePrivilege(const std::string&, bool) { return false; }

// Only the administrators group is known here, and it is matched by an effective user id of 0.
bool IsUserInBuiltinGroup(uint32_t Rid) { return Rid == DOMAIN_ALIAS_RID_ADMINS && geteuid() == 0; }

bool GetSystemInfoNative(TpulSystemInfo& Info) {
  Info = {};
  struct utsname u {};
  if (uname(&u) == 0) {
    const std::string m = u.machine;
    if (m == "x86_64" || m == "amd64")
      Info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    else if (m == "aarch64" || m == "arm64")
      Info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
    else if (m == "ia64")
      Info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
    else if (m.rfind("arm", 0) == 0)
      Info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    else if (m.size() == 4 && m[0] == 'i' && m.compare(2, 2, "86") == 0)
      Info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  }
  long page = sysconf(_SC_PAGESIZE), cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 on failure, which would turn into a huge unsigned number; 0 stands for
  // unknown.
  Info.PageSize = page > 0 ? static_cast<uint32_t>(page) : 0;
  Info.NumberOfProcessors = cpus > 0 ? static_cast<uint32_t>(cpus) : 0;
  return true;
}

uint32_t GetWindowsProductType() { return 0; }

namespace {
struct TMemoryUsage {
  std::mutex Lock;
  TpulMemoryUsageFunc Func;
};
TMemoryUsage& MemoryUsage() {
  static TMemoryUsage usage;
  return usage;
}
} // namespace

uint64_t GetHeapAllocatedSize() {
  struct mallinfo2 mi = mallinfo2();
  // Large blocks that malloc maps separately are not part of uordblks, so hblkhd is added.
  return static_cast<uint64_t>(mi.uordblks) + static_cast<uint64_t>(mi.hblkhd);
}

void SetMemoryUsageFunc(TpulMemoryUsageFunc Func) {
  auto& m = MemoryUsage();
  std::lock_guard guard(m.Lock);
  m.Func = std::move(Func);
}

uint64_t MemoryUsageFunc() {
  TpulMemoryUsageFunc f;
  {
    auto& m = MemoryUsage();
    std::lock_guard guard(m.Lock);
    // Copied under the lock but called after its release, so the function may itself call
    // SetMemoryUsageFunc without a deadlock.
    f = m.Func;
  }
  return f ? f() : GetHeapAllocatedSize();
}
