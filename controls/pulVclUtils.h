// User-interface services the widget library lacks or gets wrong for this program: parent-chain
// queries, nestable redraw locks, postponed calls run at the next loop step, the cursor stack,
// transient hint messages, show-control handlers and tab-order search. Main thread only; worker
// threads reach these through Synchronize/Queue.
#pragma once

#include <QCursor>

#include "controls/pulMethod.h"

#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMetaObject;

// ---- Parent chain (the control, its parent, that one's parent, ...) ----

// The first element of the chain that implements interface I.
template <class I>
bool GetParentInterface(QWidget* Control, I*& Intf) {
  for (QWidget* w = Control; w; w = w->parentWidget())
    if (auto* i = dynamic_cast<I*>(w)) {
      Intf = i;
      return true;
    }
  Intf = nullptr;
  return false;
}
template <class I>
bool HasParentInterface(QWidget* Control) {
  I* i = nullptr;
  return GetParentInterface<I>(Control, i);
}

bool IsControlVisibleInParents(const QWidget* Control);
bool IsControlShowing(const QWidget* Control);
bool IsControlEnabledInParents(const QWidget* Control);
bool IsControlWindowEnabled(const QWidget* Control);
bool IsControlFocusedIn(const QWidget* Control, bool OrContainsActive);
void SetControlEnabledDeep(QWidget* Control, bool Enabled);
// The first window (form) in the owner chain; nullptr when none.
QWidget* GetOwnerForm(const QObject* Component);

// ---- Redraw locks ----

// One more redraw lock on Control. Delay -1: released only by EndControlUpdate; Delay >= 0: all
// locks of the control are released by a timer after Delay ms at the latest.
void BeginControlUpdate(QWidget* Control, int Delay = -1);
// One lock fewer, or all with Force; nothing when the control holds no lock.
void EndControlUpdate(QWidget* Control, bool Force = false);
int ControlUpdateLockCount(const QWidget* Control);
// Whether the lock switched the control's drawing off (it was showing when first locked).
bool ControlUpdateRedrawOff(const QWidget* Control);

// A lock over all top-level windows. PostponeEnd queues the matching EndDesktopUpdate(false).
void BeginDesktopUpdate(bool PostponeEnd = false);
void EndDesktopUpdate(bool Force = false);
int DesktopUpdateLockCount();

// ---- Postponed calls ----

// Queues Method(Sender) for the start of the next step of the main loop; first in, first out.
// A call whose object (a QObject) is freed before it runs is dropped.
void PostponeMethodCall(QObject* Sender, TNotifyMethod Method);
// Shorthand for a call tied to Context (dropped when Context dies); cancel it by Context and Tag.
void PostponeCall(QObject* Context, std::function<void()> Call, const void* Tag = nullptr);
// Runs Call on the loop's next turn once the window of Widget is on the screen and painted (what a
// screen does not show at first waits for this); dropped when Widget goes first. False, and nothing
// planned, when the window has no native window yet (it is not shown).
bool CallWhenShown(QWidget* Widget, std::function<void()> Call);
// Removes every queued entry with the same method code and object.
void CancelPostponedMethodCall(const TNotifyMethod& Method);
void CancelPostponedCall(QObject* Context, const void* Tag = nullptr);
// The loop step: takes the current queue away and runs it; calls queued meanwhile wait for the
// next step. Errors go to the application's exception handler. Runs by itself from the Qt loop.
void RunPostponedCalls();
int PostponedCallCount();

// ---- Cursors ----

// The platform's cursor identifiers.
using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                  crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                  crSizeAll = -22;
Qt::CursorShape CursorShapeOf(TCursor Cursor);
// The screen's cursor table: the program's own cursors by number (pictures or shapes it chose);
// a number without an entry shows the platform's shape (CursorShapeOf).
void SetScreenCursorImage(TCursor Cursor, const QCursor& Image);
QCursor ScreenCursorImage(TCursor Cursor);

TCursor ScreenCursor();
void SetScreenCursor(TCursor Cursor);
void PushScreenCursor(TCursor Cursor);
// Pops the top cursor; popping an empty stack is ignored.
void PopScreenCursor();
int ScreenCursorStackDepth();
// Shows Cursor until the program is idle again (a 50 ms timer falls back to the default).
void SetTemporaryCursor(TCursor Cursor);
void RestoreTemporaryCursor();
bool IsTemporaryCursorActive();
void RestoreDefaultCursor(bool Force = false);

// ---- Hint messages ----

// Shows Text in a hint window at screen position X, Y (negative: centred on that axis in the
// active form's screen, else the primary screen); DisplayTime -1 keeps it until input.
void ShowHintMessage(int DisplayTime, const std::string& Text, int X, int Y, bool Postpone);
void ShowApplicationHint(const std::string& Text, int X, int Y, bool Postpone);
void HideHintMessage();
QWidget* CurrentHintMessageWindow();
// The hint rectangle for a hint of HintSize in Area at X, Y (negative = centred).
QRect CalcHintMessageRect(const QRect& Area, const QSize& HintSize, int X, int Y);

// ---- Show-control handlers ----

// Makes a container of ContainerClass (or a subclass) show its child that is to be focused
// (a tab page makes itself current). Allowed is True on entry; set False to refuse.
using TShowControlHandler = TpulMethod<void(QWidget* Container, bool& Allowed)>;
void RegisterShowControlHandler(const QMetaObject& ContainerClass, TShowControlHandler Handler);
void UnregisterShowControlHandler(const TShowControlHandler& Handler);
// Shows every container of Control up to its form and focuses it (or makes it the form's
// focus widget when the form is not yet visible).
bool ShowAndFocusControl(QWidget* Control);

// ---- Tab order, windows, message loop ----

QWidget* FindNextTabControl(QWidget* Container, QWidget* Current, bool GoForward, bool CheckTabStop,
                            bool CheckParent);
QWidget* FindFirstTabControl(QWidget* Container);
// The first visible, enabled top-level window except Excluded (normal before stay-on-top ones).
QWidget* FindWindowToActivate(QWidget* Excluded);
// Processes all pending events and postponed calls without blocking.
void ProcessMessagesAndIdle();
// For wait loops: keeps the user interface alive and asks to stop when the program is closing.
std::function<void(bool& Stop)> MakeProcessMessagesHandler();
// Hides and destroys every top-level window of the program.
void DestroyApplicationComponents();
// Runs Control's action-update step once for a temporary action (frames: OnActionUpdate).
void ForceActionUpdate(QWidget* Control);

// ---- Restart and update hand-over ----

// 0: restart through the restart program "pulrun"; 1: hand over to the updater "pulpatch".
enum TpulRestartMode : uint8_t { rmRestart = 0, rmUpdate = 1 };

// What the hand-over starts: the program (its full path) and its parameter text, which the
// parameter parser splits into the program's arguments.
struct TpulRestartCommand {
  std::string File;
  std::string Parameters;
};
// Mode 0: "<path>" <program> {GUID} HANDLE; mode 1: <program> HANDLE "<update folder>", where
// <program> is the command line that starts ProgramPath again, quoted with its quotes doubled,
// and HANDLE the process number Pid as eight upper-case hexadecimal digits. The programs are
// found in ProgramFolder. Another mode gives an empty File.
TpulRestartCommand MakeRestartCommand(uint8_t Mode, const std::string& ProgramFolder, const std::string& ProgramPath,
                                      const std::string& UpdateFolder, int64_t Pid);

// Hands the program over and makes it quit: nothing happens when a terminate procedure refuses;
// a program that cannot be started raises EOSError (the program goes on). An empty ProgramPath
// is the running program's file. The started program is found beside the running program (or in
// the folder SetRestartProgramFolder gave) and runs in that folder.
void RestartApplication(uint8_t Mode, const std::string& ProgramPath, const std::string& UpdateFolder);
// Mode 1; with Postpone the hand-over runs at the next step of the main loop, so that the caller
// can finish first (an error then goes to the application's exception handler).
void RestartApplicationWithUpdate(const std::string& UpdateFolder, const std::string& ProgramPath, bool Postpone);
bool IsApplicationRestarting();
// Asks the main loop to end with exit code 0 (at its next step, also when it has not started yet).
void QuitApplication();
// Where the started programs are looked for; empty: the running program's folder.
void SetRestartProgramFolder(const std::string& Folder);

// ---- Start-up ----

// Installs the Qt versions of the runtime's main-thread hooks (wake and process-messages) and
// the postponed-call runner; UninstallVclUtils undoes it and drops what is still queued.
void InstallVclUtils();
void UninstallVclUtils();
