// The session of this program: the log-in (automatic or through the log-in dialog), the messages
// of failed log-ins, password change and restore, the clock and restricted-access windows, the
// network-lock question and the confirmation of large selections.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "session/garDsnapSessionData.h"

class TgarSystemClockWatch;

// The wait form the session shows while it connects and synchronises; the start-up installs the
// framework's (none by default).
struct TbifSessionWaitHooks {
  std::function<void(const std::string& Text)> Show;
  std::function<void()> Close;
  std::function<void()> CloseDelayed;
};
TbifSessionWaitHooks& SessionWaitHooks();
// What the desktop refreshes after the session's language data changed (the language lists of
// multi-language controls, the language bars of the forms); installed at start-up.
std::function<void()>& SessionUserInterfaceHook();

class TbifDsnapSessionData : public TgarDsnapSessionData {
public:
  explicit TbifDsnapSessionData(TgarCustomClientSession& Session);
  ~TbifDsnapSessionData() override;
  static const TgarSessionDataClass& StaticClass();
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }

  // The values of a start by automation; the log-in dialog is skipped unless a log-in failed.
  void SetAutomationLogin(const std::string& UserAlias, const std::string& Password, const TGUID& ConnectionGUID,
                          int32_t Language, const TGUID& ProfileGUID);

  void Open() override;
  void Close() override;
  std::unique_ptr<TgarCommonClientData> CreateClientData() override;
  bool Login() override;
  void ShowOpenError(int32_t Code) override;
  bool RequirePasswordChange() override;
  void ConfirmServerRequest(int32_t Count) override;
  bool SynchronizeClock(int64_t Allowed, int64_t Difference) override;
  bool ShowRestrictedAccess(bool Modal) override;
  void CheckClockDifference(double ServerTime) override;
  void ApplyPrivileges(const TrotSecurityPrivileges& Privileges) override;
  void UpdatePrivileges(const Variant& Privileges) override;
  void DoBeforeConnect() override;
  void DoAfterConnect() override;
  void DoBeforeSynchronize() override;
  void DoAfterSynchronize() override;
  bool ConfirmBlockedRetry(const TrotBlockedInfo& Info, const std::string& ObjectName, TgarBlockedMessageKind Kind) override;
  bool EditConnectionSettings() override;
  bool MayReturnToLogin() const override { return true; }
  void UpdateUserInterface() override;
  // The application environment's title (the connection context's when it names one) goes into
  // the client info.
  void TakeApplicationTitle();
  bool ChangePassword() override;
  bool RestorePassword(std::string& UserAlias) override;
  [[noreturn]] void AbortSession() override;
  // After connecting with a configuration that follows the server: its connection context for
  // this program (call 304) joins the contexts.
  void MergeServerConnectionContext();

  // Called after a connection context from the server was merged (the start-up applies it again).
  static std::function<void()>& ConnectionContextMergedHook();

  // Asked after the server reported the session lost: True logs in again (the edits the windows
  // keep are applied after that); the start-up's desktop may install its own question.
  static std::function<bool()>& ReloginQuestion();

  // Someone set the system clock while the session is open: the clock is checked against the
  // server's again, and a refused one ends the program through the windows' close queries.
  void SystemClockChanged();

private:
  std::unique_ptr<TgarSystemClockWatch> FClockWatch;
  std::string FAutomationAlias, FAutomationPassword;
  int32_t FAutomationLanguage = 0;
  TGUID FAutomationProfile{};
};

// The text that ShowOpenError shows for a code; empty for codes without one.
std::string SessionOpenErrorText(int32_t Code);

// The unit's start-up: registers the session class and the common session data, installs the
// connection's wait filter and the error-text handler of server errors; Finalize undoes it.
void InitializeBifDsnapSession();
void FinalizeBifDsnapSession();
