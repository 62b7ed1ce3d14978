// The session tests' kit: the loopback server and client, with a session whose dialogs answer
// from a script.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "testkit/SessionLauncher.h"
#include "runtime/pulMainThread.h"

// The session whose questions are answered from lists the test fills.
class TTestSession : public TgarDsnapSessionData {
public:
  using TgarDsnapSessionData::TgarDsnapSessionData;
  static const TgarSessionDataClass& StaticClass() {
    static const TgarSessionDataClass c{
        "TTestSession", &TgarDsnapSessionData::StaticClass(),
        [](TgarCustomClientSession& S) { return std::make_unique<TTestSession>(S); },
        [](const TgarSessionDataClass& O) { return O.InheritsFrom(TgarCommonSessionData::StaticClass()); }};
    return c;
  }
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }

  std::deque<std::pair<std::string, std::string>> Logins; // alias, password; empty: cancel
  int LoginCalls = 0;
  std::vector<int32_t> OpenErrors;
  std::string NewPassword; // empty: the change is cancelled
  int RestrictedCalls = 0;
  bool RestrictedAnswer = true;
  std::vector<int64_t> ClockDialogs; // differences that went beyond the allowed one
  bool ClockAnswer = true;
  std::vector<std::string> BlockedTexts;
  int BlockedRetries = 0; // how many conflicts are answered with retry

  std::unique_ptr<TgarCommonClientData> CreateClientData() override { return std::make_unique<TgarCommonClientData>(); }
  void ConfirmServerRequest(int32_t) override {}
  bool Login() override {
    ++LoginCalls;
    if (Logins.empty()) return false;
    auto [alias, password] = Logins.front();
    Logins.pop_front();
    SetLoginParams(alias, password, false, 0, TGUID{});
    return true;
  }
  void ShowOpenError(int32_t Code) override { OpenErrors.push_back(Code); }
  bool RequirePasswordChange() override {
    if (NewPassword.empty()) return false;
    return ChangeUserPassword(NewPassword);
  }
  bool SynchronizeClock(int64_t Allowed, int64_t Difference) override {
    if (std::llabs(Difference) <= std::llabs(Allowed)) return true;
    ClockDialogs.push_back(Difference);
    if (ClockAnswer) SetServerClockOffset(ServerClockOffset() + Difference);
    return ClockAnswer;
  }
  bool ShowRestrictedAccess(bool Modal) override {
    ++RestrictedCalls;
    return Modal ? RestrictedAnswer : true;
  }
  bool ConfirmBlockedRetry(const TrotBlockedInfo& Info, const std::string& Name, TgarBlockedMessageKind Kind) override {
    BlockedTexts.push_back(FormatBlockedInfo(Info, Name, Kind));
    return BlockedRetries-- > 0;
  }
};

using TTestServer = TLoopbackServer;
using TClient = TLoopbackClient<TTestSession>;

// Turns the main thread's queue until Done or the time is up.
template <class Pred> bool ServeUntil(Pred Done, int TimeoutMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done() && std::chrono::steady_clock::now() < end) CheckSynchronize(20);
  return Done();
}
