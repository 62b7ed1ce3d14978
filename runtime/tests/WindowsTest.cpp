/*
 * Drives the window services with an in-memory set of windows in place of real ones. TFakeWindows
 * holds the windows and their flags, and Install hands the services callbacks that read and change
 * that same state, so a test can alter a flag directly and see the services react. The installed
 * system is shared by the whole process, so it has to be put in place before the first service
 * call and withdrawn when the model ends. The last two tests need no model: one runs with no
 * window system, the other asks the real machine.
 */
#include "runtime/pulWindows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A small model of a thread's windows for the window services.
struct TFakeWindows {
  struct W {
    // A window destroyed during a test keeps its map entry with Alive false, so its last Enabled
    // state can still be inspected.
    bool Visible = true, Enabled = true, Alive = true;
    TpulWindow Parent = nullptr;
  };
  std::map<TpulWindow, W> Windows;
  std::vector<TpulWindow> Order;
  TpulWindow Active = nullptr;
  int Ids = 0;

  TpulWindow Add(bool Visible = true, bool Enabled = true) {
    // The handles are made-up numbers, 16, 32, 48 and so on, so none equals nullptr and none may
    // be dereferenced.
    auto w = reinterpret_cast<TpulWindow>(static_cast<uintptr_t>(++Ids * 16));
    Windows[w] = {Visible, Enabled, true, nullptr};
    Order.push_back(w);
    return w;
  }

  void Install() {
    TpulWindowSystem s;
    // Windows are listed in order of creation, not in map order. FindingWindowsAndParents depends
    // on this when it expects the first visible window.
    s.ThreadWindows = [this] {
      std::vector<TpulWindow> r;
      for (auto w : Order)
        if (Windows[w].Alive) r.push_back(w);
      return r;
    };
    s.ActiveWindow = [this] { return Active; };
    // The count test must come first, because operator[] would insert an unknown handle as a new
    // window that is visible, enabled and alive.
    s.Exists = [this](TpulWindow w) { return Windows.count(w) && Windows[w].Alive; };
    s.IsVisible = [this](TpulWindow w) { return Windows[w].Visible; };
    s.IsEnabled = [this](TpulWindow w) { return Windows[w].Enabled; };
    s.Enable = [this](TpulWindow w, bool e) { Windows[w].Enabled = e; };
    s.Parent = [this](TpulWindow w) { return Windows.count(w) ? Windows[w].Parent : nullptr; };
    SetWindowSystem(s);
  }
  // The callbacks capture this, so they must be replaced before the model goes away, also when a
  // test leaves early.
  ~TFakeWindows() { SetWindowSystem({}); }
};

} // namespace

TEST(Windows, NestedModalPhasesCountPerWindow) {
  TFakeWindows f;
  auto main = f.Add(), dialog = f.Add(), wasDisabled = f.Add(true, false), hidden = f.Add(false);
  f.Install();
  // The outer phase spares dialog and passes over hidden and wasDisabled. The inner phase spares
  // nothing, so main goes from 1 to 2 and dialog from 0 to 1. Releasing the inner list brings them
  // to 1 and 0, and a window is enabled again only at 0.
  auto outer = DisableThreadWindows(dialog);
  EXPECT_FALSE(f.Windows[main].Enabled);
  EXPECT_TRUE(f.Windows[dialog].Enabled);
  EXPECT_TRUE(f.Windows[hidden].Enabled);
  auto inner = DisableThreadWindows(nullptr);
  EXPECT_EQ(DisabledWindowCount(main), 2u);
  EnableThreadWindows(std::move(inner));
  EXPECT_FALSE(f.Windows[main].Enabled); // still held by the outer phase
  EXPECT_TRUE(f.Windows[dialog].Enabled); // held by the inner phase only
  EnableThreadWindows(std::move(outer));
  EXPECT_TRUE(f.Windows[main].Enabled);
  EXPECT_FALSE(f.Windows[wasDisabled].Enabled); // disabled before: stays disabled
  EXPECT_EQ(DisabledWindowCount(main), 0u);
}

TEST(Windows, AWindowDestroyedWhileDisabledIsForgottenUntouched) {
  TFakeWindows f;
  auto w = f.Add();
  f.Install();
  auto chain = DisableThreadWindows(nullptr);
  // The window goes while its count is still 1. The release must drop the count without calling
  // Enable, hence Enabled is still false afterwards.
  f.Windows[w].Alive = false;
  EnableThreadWindows(std::move(chain));
  EXPECT_FALSE(f.Windows[w].Enabled);
  EXPECT_EQ(DisabledWindowCount(w), 0u);
}

TEST(Windows, TaskWindowsSkipDisabledOnesAndCallThePreHook) {
  TFakeWindows f;
  auto a = f.Add(), b = f.Add(true, false);
  f.Install();
  int pre = 0;
  SetDisableTaskWindowsPreHook([&] { ++pre; });
  auto list = DisableTaskWindowsCounted(nullptr);
  EXPECT_EQ(pre, 1);
  EXPECT_EQ(list, std::vector<TpulWindow>{a});
  EXPECT_EQ(DisabledWindowCount(b), 0u);
  EnableTaskWindowsCounted(std::move(list));
  EXPECT_TRUE(f.Windows[a].Enabled);
  // The hook refers to the local variable pre, so it must not stay installed after this test.
  SetDisableTaskWindowsPreHook(nullptr);
}

TEST(Windows, FindingWindowsAndParents) {
  TFakeWindows f;
  auto hidden = f.Add(false);
  f.Install();
  EXPECT_EQ(FindThreadWindow(), nullptr); // only hidden windows
  auto a = f.Add(), b = f.Add();
  EXPECT_EQ(FindThreadWindow(), a);
  // An active window takes precedence over the first visible one in the list.
  f.Active = b;
  EXPECT_EQ(FindThreadWindow(), b);
  // This builds the chain b, a, hidden. The search for the top parent does not stop at an
  // invisible window, and a window does not count as its own child.
  f.Windows[b].Parent = a;
  f.Windows[a].Parent = hidden;
  EXPECT_EQ(GetTopParentWindow(b), hidden);
  EXPECT_TRUE(IsChildWindowOf(b, hidden));
  EXPECT_FALSE(IsChildWindowOf(b, b));
  EXPECT_FALSE(IsChildWindowOf(hidden, b));
}

TEST(Windows, WithoutAWindowSystemEverythingIsNeutral) {
  SetWindowSystem({});
  EXPECT_EQ(FindThreadWindow(), nullptr);
  EXPECT_TRUE(DisableThreadWindows(nullptr).empty());
  EXPECT_FALSE(ActivateAppWindow(reinterpret_cast<TpulWindow>(16)));
  EXPECT_FALSE(IsShiftDown());
  EXPECT_FALSE(GetWindowAnimation());
  EXPECT_FALSE(EnablePrivilege("SeSystemtimePrivilege", true));
  EXPECT_FALSE(IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_POWER_USERS));
}

TEST(Windows, SystemInformationAndMemoryUsage) {
  TpulSystemInfo info;
  EXPECT_TRUE(GetSystemInfoNative(info));
  EXPECT_GT(info.PageSize, 0u);
  EXPECT_GT(info.NumberOfProcessors, 0u);
  // The block is 1048576 bytes and stays allocated during the check, so the reported usage must be
  // at least that much.
  auto block = std::make_unique<char[]>(1 << 20);
  block[0] = 1;
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's allocator keeps its own books
  EXPECT_GE(MemoryUsageFunc(), uint64_t(1 << 20));
#endif
  SetMemoryUsageFunc([] { return uint64_t(42); });
  EXPECT_EQ(MemoryUsageFunc(), 42u);
  SetMemoryUsageFunc(nullptr);
}
