// The program's entry and start-up: the command line (setcontext=, -startup, connection=,
// -login), the choice between a standalone start and a start by automation, and the client
// application whose Start builds the session and the desktop in a fixed order and whose
// StopHook takes them down again, so that the next start in the same process works.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/desktop/bifAppEvents.h"
#include "framework/desktop/bifAutomation.h"
#include "session/garClientApplication.h"

class TbifClientSession : public TgarCustomClientSession {
public:
  explicit TbifClientSession(TgarCustomClientApplication* Application) : TgarCustomClientSession(Application, true) {}
};

// The common session data of this program: the desktop's framework and the messages of refused
// rights.
class TbifCommonSessionData : public TgarCommonSessionData {
public:
  using TgarCommonSessionData::TgarCommonSessionData;
  static const TgarSessionDataClass& StaticClass();
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  void ShowDocumentAccessDenied(int Operation, const std::string& DocumentName) override;
  void ShowAccessDenied(const std::string& Message) override;

protected:
  std::shared_ptr<TgarCustomApplicationFramework> CreateApplicationFramework() override;
};

class TbifClientApplication : public TgarCustomClientApplication {
public:
  TbifClientApplication();
  ~TbifClientApplication() override;
  // Builds everything and shows the desktop (the values of an automation start, else empty).
  void Start(const std::u16string& UserAlias, const std::u16string& Password, const TGUID& ConnectionGUID,
             const std::string& Language, const TGUID& ProfileGUID);
  void StopHook() override;
  // The server session is closed at once, nothing else is taken down (the process ends from below).
  void CloseSessionAtOnce();
  void HandlePackageError(const std::string&, std::exception_ptr, bool&) override {}
  TgarCustomClientSession* GetSession() override { return FSession.get(); }
  void HandleException(std::exception_ptr Error = nullptr) override;
  // Shortcut hooks: the first that reports a key handled ends the search (none in this program).
  std::vector<TbifApplicationEvents::TShortcutHook>& ShortcutHooks() { return FShortcutHooks; }

private:
  // Once the desktop is on the screen: the configuration saved, then the session's deferred loads.
  void DesktopShown();
  void SavePendingConfiguration();
  std::unique_ptr<TbifClientSession> FSession;
  std::vector<TbifApplicationEvents::TShortcutHook> FShortcutHooks;
  std::unique_ptr<TbifApplicationEvents> FEvents;
  int32_t FTerminateProc = 0;
  bool FSectionsRegistered = false;
  // The action templates this start registered: a start that failed half-way (log-in refused,
  // aborted) leaves them to its destructor, so that the next start in the process registers anew.
  bool FTemplatesRegistered = false;
  void UnregisterTemplates();
  bool FSavePending = false;
};

TbifClientApplication* ClientApplication();

// The command line.
bool HasCmdSwitch(const std::string& Name);
// The connection parameter's GUID; the null GUID without one; a malformed one raises.
TGUID GetConnectionSwitch();
// False when the user set the program to work offline (the setting "WorkOffline" = 1 under
// Software\Velmar\voyadesk of the settings layer, the user's before the machine's): then no
// connection may be attempted and the program ends at once, silently.
bool InternetConnectionAttemptable();
// Merges the setcontext document into the connection contexts; False without the parameter.
bool ApplyContextSwitch();
// One client run: start, then the main loop until the desktop closes; the exit code.
int StartClient(const TbifStartupParams& Params);
// The body of the program: context switch, then a standalone start or the automation loop.
int SetupProgram();
// The program's start-up units and their end (framework UI, language manager, environment,
// session, desktop).
void InitializeProgram();
void FinalizeProgram();
// The input form of the message boxes asks with the framework's text editor (Use), or with its
// default single-line editor again.
void UseTextEditInInputForm(bool Use);
// Whether the application may end now (no modal window refuses, every application form agrees).
bool CanTerminateApplication();
