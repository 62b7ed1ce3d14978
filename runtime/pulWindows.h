// The process's windows and the system, as the rest of the program deals with them.
//
// Windows belong to the user interface, which the non-visual libraries do not include: the
// window routines here act through TpulWindowSystem, which the user interface installs at start-up
// (Qt top-level widgets there). Without it they give their neutral results (no window, False).
// The counting rules of the modal disabling are kept here, so that nested modal phases leave a
// window disabled until the outermost ends and a window disabled before stays disabled.
//
// What has no meaning on this system is kept as documented no-ops: the system's window animation
// (there is none to switch: GetWindowAnimation is False, SetWindowAnimation does nothing), token
// privileges (EnablePrivilege is False: setting the clock needs the CAP_SYS_TIME capability, which
// the program does not ask for), the Windows product type (0), the nearest screen colour (the
// colour itself), drawing image-list images (the visual components draw with Qt), and the
// memory manager's shut-down guard (the C library's allocator has none to install).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A top-level window of the user interface (a QWidget* there); null is "none".
using TpulWindow = void*;

struct TpulWindowSystem {
  // The top-level windows of the calling thread, in the system's order.
  std::function<std::vector<TpulWindow>()> ThreadWindows;
  std::function<TpulWindow()> ActiveWindow;
  std::function<TpulWindow()> ForegroundWindow;
  std::function<bool(TpulWindow)> Exists;
  std::function<bool(TpulWindow)> IsVisible;
  std::function<bool(TpulWindow)> IsEnabled;
  std::function<void(TpulWindow, bool Enable)> Enable;
  std::function<TpulWindow(TpulWindow)> Parent;
  std::function<bool(TpulWindow)> IsMinimized;
  std::function<void(TpulWindow)> Restore;
  // Brings the window to the front and gives it the input; true when it is in front afterwards.
  std::function<bool(TpulWindow)> BringToFront;
  std::function<void(TpulWindow, bool ShowOnTaskbar, bool ToolWindow)> SetTaskbarStyle;
  // The result of the platform's show call (the previous visibility).
  std::function<bool(TpulWindow, int ShowCommand)> Show;
  std::function<void(TpulWindow)> Update;
  // Delivers a message (794 theme changed, 26 setting changed with the text "intl") to a window.
  std::function<void(TpulWindow, uint32_t Msg, uintptr_t WParam, const std::string& Text)> Send;
  std::function<void(bool IncludeNonClient)> ProcessPaintMessages;
  std::function<bool()> IsShiftDown;
  std::function<bool()> IsAltDown;
};
// Installs (or, with an empty one, removes) the user interface's window services.
void SetWindowSystem(TpulWindowSystem System);

TpulWindow FindThreadWindow();
// Disables every visible top-level window of the thread except ExceptWnd, counting nested calls;
// the list (newest first) belongs to the caller until EnableThreadWindows takes it.
std::vector<TpulWindow> DisableThreadWindows(TpulWindow ExceptWnd);
void EnableThreadWindows(std::vector<TpulWindow> Chain);
// The same for the modal loops of the visual components: the pre-hook first, then every visible
// and enabled window except ExceptWindow.
using TpulDisableTaskWindowsPreHook = std::function<void()>;
void SetDisableTaskWindowsPreHook(TpulDisableTaskWindowsPreHook Hook);
std::vector<TpulWindow> DisableTaskWindowsCounted(TpulWindow ExceptWindow);
void EnableTaskWindowsCounted(std::vector<TpulWindow> List);
// How many disabling calls hold the window (0: not held).
uint32_t DisabledWindowCount(TpulWindow Wnd);

void SendMessageToThreadWindows(uint32_t Msg, uintptr_t WParam, const std::string& Text);
inline void EnumThreadWindowsOf(uint32_t Msg, uintptr_t WParam, const std::string& Text) {
  SendMessageToThreadWindows(Msg, WParam, Text);
}
void UpdateAllWindows();
bool ActivateAppWindow(TpulWindow Wnd);
// Gives a top-level window its own taskbar button (Show) or takes it away (then, with ToolWindow,
// marks it a tool window).
void SetWindowTaskbarButton(TpulWindow Window, bool Show, bool ToolWindow);
bool ShowWindowNoAnimation(TpulWindow Wnd, int ShowCommand);
bool GetWindowAnimation();
void SetWindowAnimation(bool Enable);
TpulWindow GetTopParentWindow(TpulWindow Wnd);
bool IsChildWindowOf(TpulWindow Wnd, TpulWindow Parent);
inline TpulWindow GetTopLevelWindow(TpulWindow Wnd) { return GetTopParentWindow(Wnd); }
inline bool IsWindowDescendantOf(TpulWindow Wnd, TpulWindow Ancestor) { return IsChildWindowOf(Wnd, Ancestor); }
void ProcessPaintMessages(bool IncludeNonClient);
uint32_t GetNearestScreenColor(uint32_t Color);
bool IsShiftDown();
bool IsAltDown();

// ---- process and system ----

bool EnablePrivilege(const std::string& Name, bool Enable);
// The built-in groups by their relative identifiers: Administrators (544) are the users that run
// the program as root; Power Users (547) and any other group: False.
constexpr uint32_t DOMAIN_ALIAS_RID_ADMINS = 544;
constexpr uint32_t DOMAIN_ALIAS_RID_POWER_USERS = 547;
bool IsUserInBuiltinGroup(uint32_t Rid);
inline bool IsCurrentUserInGroup(uint32_t Rid) { return IsUserInBuiltinGroup(Rid); }

// The processor and memory page of the system (uname, sysconf).
constexpr uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr uint16_t PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr uint16_t PROCESSOR_ARCHITECTURE_IA64 = 6;
constexpr uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr uint16_t PROCESSOR_ARCHITECTURE_IA32_ON_WIN64 = 10;
constexpr uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;
struct TpulSystemInfo {
  uint16_t ProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
  uint32_t PageSize = 0;
  uint32_t NumberOfProcessors = 0;
};
// The native information is always available here: True.
bool GetSystemInfoNative(TpulSystemInfo& Info);
uint32_t GetWindowsProductType();

// Bytes the program has allocated now. The first routine asks the C library's allocator
// (mallinfo2); SetMemoryUsageFunc replaces it.
using TpulMemoryUsageFunc = std::function<uint64_t()>;
uint64_t GetHeapAllocatedSize();
void SetMemoryUsageFunc(TpulMemoryUsageFunc Func);
uint64_t MemoryUsageFunc();
