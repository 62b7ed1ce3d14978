// The client program in the test's process logged in to a stand-in: what the end-to-end tests of
// the desktop's screens start from.
#pragma once

#include <QTemporaryDir>
#include <string>

#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifClientApplication.h"
#include "framework/desktop/bifDesktopForm.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "testkit/TestServer.h"

// Logs the program in to Server as User (every demo user has the stand-in's test password); the
// program's application, started or not.
inline TbifClientApplication* StartClientOn(TStandIn& Server, const std::u16string& User = u"admin") {
  SetConnectionContextText(StandInContext(Server.Port()), true);
  TbifClientApplication* App = ClientApplication();
  App->Start(User, Utf8ToWide(TStandIn::Password), TextToGUID(StandInConnection()), "", GUID_NULL);
  return App;
}

// A stand-in of its own (a fresh database in a private folder) and the program logged in to it; the
// program stops with it unless the test stopped it.
struct TClientOnStandIn {
  QTemporaryDir Dir;
  TStandIn Server{Dir.path().toStdString()};
  TbifClientApplication* App = nullptr;

  explicit TClientOnStandIn(const std::u16string& User = u"admin") {
    if (Server.Port() > 0) App = StartClientOn(Server, User);
  }
  ~TClientOnStandIn() {
    if (Started()) App->Stop();
  }
  TClientOnStandIn(const TClientOnStandIn&) = delete;
  TClientOnStandIn& operator=(const TClientOnStandIn&) = delete;

  bool Started() const { return App && App->Started(); }
  TbifDesktopForm* Desktop() const { return GetDesktopForms().empty() ? nullptr : GetDesktopForms().front(); }
};
