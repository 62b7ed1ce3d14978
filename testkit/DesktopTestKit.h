// The client program in the test's process logged in to a stand-in: what the end-to-end tests of
// the desktop's screens start from.
#pragma once

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifClientApplication.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/views/garClientVwFrame.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulSysUtils.h"
#include "testkit/TestServer.h"

// The menus as the session's loads leave them: the loads tell who logged in (an agent's desktop is
// its own), and the menus are built again after them.
inline void SettleDesktop(TbifDesktopForm* D) {
  RunDeferredSessionLoads();
  auto Settled = std::make_shared<bool>(false);
  AfterDeferredSessionLoads([Settled] { *Settled = true; });
  WaitUntil([&] { return *Settled && D->isEnabled(); });
}

// Presses a button as a user's Space does once it takes keys: a load still running, or the session's
// data sync wait form closing late, keeps its window disabled, and a disabled button takes no key.
// A key, not a mouse click: a click lands where the button was last laid out, and a page switch just
// before may not have laid it out yet. False when the button stayed disabled.
inline bool PressBySpace(QAbstractButton* Button) {
  if (!WaitUntil([&] { return Button->isEnabled(); })) return false;
  QTest::keyClick(Button, Qt::Key_Space);
  return true;
}

// The desktop's navigation bar item of a caption (none when the user's menu lacks it, once the
// session's loads ran). The wait window of the view opened last keeps the desktop disabled until it
// closes (shortly after the view's data came): a click before that would go nowhere, as a user's would.
inline TbifNavBarItem* NavItem(TbifDesktopForm* D, const std::string& Caption) {
  WaitUntil([&] { return D->isEnabled(); });
  auto Find = [&]() -> TbifNavBarItem* {
    for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
      if (I->Caption() == Caption) return I;
    return nullptr;
  };
  if (TbifNavBarItem* I = Find()) return I;
  SettleDesktop(D);
  return Find();
}

// Sets a view's parameter as the user does: the parameter record put into editing first.
inline void SetParam(TgarClientParamViewFrame* View, const char* Name, const Variant& Value) {
  TDataSet* P = View->DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName(Name)->SetValue(Value);
}

// The view a navigation item opens as the user clicks it (null when the menu lacks the caption or
// the item opens another kind of view).
template <class TView>
TView* OpenNavView(TbifDesktopForm* D, const std::string& Caption) {
  TbifNavBarItem* Item = NavItem(D, Caption);
  if (!Item) return nullptr;
  Item->click();
  return dynamic_cast<TView*>(D->GetCurrentFrame());
}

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
