// The rights of the demo users on the desktop against the real stand-in: the navigation bar shows
// what the server's privilege list grants, and that is what the server serves; every security
// object of the contract is an item of the client's application tree under its GUID.
#include <QTemporaryDir>

#include <vector>

#include "connection/ui/tests/DialogAnswers.h"
#include "testkit/TestServer.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/garAppFramework.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"
#include "protocol/protSecurity.h"
#include "connection/rotGuid.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/common/vkcStartup.h"
#include "documents/vkoOrderBookView.h"
#include "testkit/DesktopTestKit.h"

namespace {


}  // namespace

TEST(RightsEndToEnd, TheDesktopShowsWhatTheServerServes) {
  QTemporaryDir Dir;
  TStandIn Server(Dir.path().toStdString());
  ASSERT_GT(Server.Port(), 0);
  TbifClientApplication* App = ClientApplication();
  // The desktop's roles list is the administrator's alone, as the server serves it; so is the
  // framework's administration ("Роли", "Пользователи"), which the server's privilege list grants
  // no other demo user: neither the operator's employees nor an agency are offered it. The order
  // books and the reference lists are every employee's. An agency's user gets the agent's desktop:
  // its own books, no reference lists.
  const std::vector<const char*> Operator = {"Заказы", "Отели", "Валюты", "Роли", "Пользователи"};
  const std::vector<const char*> Employee = {"Заказы", "Отели", "Валюты"};
  const std::vector<const char*> Agent = {"Работа с заявками"};
  const std::vector<const char*> Administration = {"Роли", "Пользователи"};
  const std::vector<const char*> NotTheAgents = {"Заказы", "Отели", "Валюты", "Роли", "Пользователи"};
  struct Case {
    const char* Alias;
    bool Administrator;
    const std::vector<const char*>& Shown;
    const std::vector<const char*>& Absent;
  };
  const Case Cases[] = {{"admin", true, Operator, {}},
                        {"manager", false, Employee, Administration},
                        {"agency", false, Agent, NotTheAgents},
                        {"reader", false, Employee, Administration}};
  const char* const AdminOnly[] = {"Роли доступа"};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Alias);
    SetConnectionContextText(StandInContext(Server.Port()), true);
    App->Start(Utf8ToWide(C.Alias), Utf8ToWide(TStandIn::Password), TextToGUID(StandInConnection()), "", GUID_NULL);
    ASSERT_TRUE(App->Started());
    TbifDesktopForm* D = GetDesktopForms().at(0);
    // An item the user may not open is shown disabled (or not at all, as the desktop's setting says).
    auto Opens = [&](const char* Caption) {
      TbifNavBarItem* I = NavItem(D, Caption);
      return I && I->isEnabled();
    };
    for (const char* Caption : AdminOnly) EXPECT_EQ(Opens(Caption), C.Administrator) << Caption;
    for (const char* Caption : C.Shown) EXPECT_TRUE(Opens(Caption)) << Caption;
    for (const char* Caption : C.Absent) EXPECT_EQ(NavItem(D, Caption), nullptr) << Caption;
    // Every object the server grants privileges on is the client's item of that name.
    TgarCustomApplicationFramework* Fw = GetApplicationFramework();
    ASSERT_NE(Fw, nullptr);
    for (const TprotSecurityObject* O : protSecurity::SecurityObjects()) {
      TgarApplicationItem* Item = Fw->FindByObjectID(TextToGUID(O->GUID));
      ASSERT_NE(Item, nullptr) << O->Name << " " << O->GUID << " is no item of the client";
      EXPECT_EQ(Item->Name(), O->Name);
      EXPECT_TRUE(Item->IsSecurityObject()) << O->Name;
    }
    // What the desktop shows opens: the administrator's roles list reads its rows.
    if (C.Administrator) {
      TDialogScript Script;  // any message box would be unanswered
      NavItem(D, "Роли доступа")->click();
      auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
      ASSERT_NE(View, nullptr);
      EXPECT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() == 6 && D->isEnabled(); }));
      EXPECT_TRUE(Script.Seen.empty());
    } else if (std::string(C.Alias) == "manager") {
      D->resize(1000, 1300);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "DesktopOfTheManager").empty());
    }
    App->Stop();
  }
}
