// Each kind of user on its own desktop against the stand-in: the administrator gets the
// administration, the operator's manager, an agency and a personal card holder do not (the server
// refuses them its lists); the agency opens on its "Главная".
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "agent/zepWelcomeView.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "testkit/DesktopTestKit.h"

namespace {

std::vector<std::string> GroupCaptions(TbifDesktopForm* D) {
  std::vector<std::string> Out;
  TbifNavBar* Menu = D->bifNavBarFrame->nbMenu;
  for (int I = 0; I < Menu->GroupCount(); ++I) Out.push_back(Menu->Group(I)->Caption());
  return Out;
}

bool HasGroup(TbifDesktopForm* D, const std::string& Caption) {
  const std::vector<std::string> Groups = GroupCaptions(D);
  return std::find(Groups.begin(), Groups.end(), Caption) != Groups.end();
}

// The administration's views, each in the menu of an administrator only.
const char* const AdministrationViews[] = {"Пользователи", "Роли", "Языки", "Часовые пояса", "Задания",
                                           "Удаленное взаимодействие", "Целевые подсистемы REST",
                                           "Объекты журнала изменений", "Просмотр журнала изменений"};

struct TKindCase {
  const char16_t* User;
  const char* Render;
};

}  // namespace

// The manager, the agency and the card holder get no administration: neither its folders nor a view
// of it (the manager saw the accounts' list with every account unticked as inactive, an agency
// the operator's 14 log-ins and full names).
TEST(UserKindDesktop, OnlyTheAdministratorIsOfferedTheAdministration) {
  for (const TKindCase& K : {TKindCase{u"manager", "ManagerDesktop"}, TKindCase{u"agency", "AgencyDesktop"},
                             TKindCase{u"card", "CardHolderDesktop"}}) {
    SCOPED_TRACE(K.Render);
    TClientOnStandIn Client(K.User);
    ASSERT_TRUE(Client.Started());
    TbifDesktopForm* D = Client.Desktop();
    ASSERT_NE(D, nullptr);
    SettleDesktop(D);
    EXPECT_FALSE(HasGroup(D, "Администрирование"));
    EXPECT_FALSE(HasGroup(D, "Журнал изменений"));
    for (const char* View : AdministrationViews) EXPECT_EQ(NavItem(D, View), nullptr) << View;
    EXPECT_FALSE(GroupCaptions(D).empty()) << "the user's own views stay";
    D->resize(1100, 760);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, K.Render).empty());
  }
}

// The administrator has it all; the accounts are listed with their state, and since this program
// has no account card, a record offers no command that would open one ("Изменить…" answered that
// the card's frame class was not registered).
TEST(UserKindDesktop, TheAdministratorListsTheAccountsWithoutACardToOpen) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  EXPECT_TRUE(HasGroup(D, "Администрирование"));
  EXPECT_TRUE(HasGroup(D, "Журнал изменений"));
  for (const char* View : AdministrationViews) EXPECT_NE(NavItem(D, View), nullptr) << View;
  auto* Users = OpenNavView<TgarProviderViewFrame>(D, "Пользователи");
  ASSERT_NE(Users, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Users->GetDataFrame()->GetActive(); }));
  TpulCustomDataFrame* Frame = Users->GetDataFrame();
  for (TpulDataFrameAction A : {TpulDataFrameAction::daView, TpulDataFrameAction::daEdit, TpulDataFrameAction::daNew})
    EXPECT_FALSE(Frame->IsActionAllowed(A)) << static_cast<int>(A);
  TDataSet* Accounts = Frame->GetDataSet();
  bool AdminSeen = false;
  for (Accounts->First(); !Accounts->Eof(); Accounts->Next())
    if (Accounts->FieldByName("alias")->AsString() == "admin") {
      AdminSeen = true;
      EXPECT_TRUE(Accounts->FieldByName("active")->AsBoolean()) << "an active account is ticked";
    }
  EXPECT_TRUE(AdminSeen);
  D->resize(1100, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "AdministratorUsers").empty());
}

// The agency's "Главная" is offered and opens its welcome page.
TEST(UserKindDesktop, TheAgencysMainPageOpens) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  auto* Main = OpenNavView<TzepWelcomeExctvFrame>(D, "Главная");
  ASSERT_NE(Main, nullptr);
  EXPECT_NE(Main->WelcomeView(), nullptr);
}
