// The service module against the real stand-in: the change log of a record written by a save and
// shown from the view, and the change of the user's password.
#include <QTemporaryDir>

#include "connection/ui/tests/DialogAnswers.h"
#include "testkit/DesktopTestKit.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "connection/ui/bifDsnapSessionData.h"
#include "connection/ui/garConnectDlg.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/garChangeLogForm.h"
#include "framework/desktop/garClientAddonData.h"
#include "connection/ui/garClientDm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "framework/desktop/garDesktopData.h"
#include "controls/grid/garEditProperties.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"

namespace {

TgarChangeLogForm* OpenChangeLog() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TgarChangeLogForm*>(W); F && F->isVisible()) return F;
  return nullptr;
}

TpulCustomAction* ServiceAction(TgarProviderViewFrame* View, const char* Name) {
  return View->alService->findChild<TpulCustomAction*>(Name);
}

}  // namespace

TEST(ServiceEndToEnd, ARecordsChangeLogAfterASaveAndThePasswordChange) {
  QTemporaryDir Dir;  // a database of its own: the password changes here
  TStandIn Server(Dir.path().toStdString());
  ASSERT_GT(Server.Port(), 0);
  SetConnectionContextText(StandInContext(Server.Port()), true);
  TbifClientApplication* App = ClientApplication();
  App->Start(u"admin", Utf8ToWide(TStandIn::Password), TextToGUID(StandInConnection()), "", GUID_NULL);
  ASSERT_TRUE(App->Started());
  TgarClientAddonData* Service = ClientAddonData();
  ASSERT_NE(Service, nullptr);
  EXPECT_NE(DesktopData(), nullptr);
  // The server grants its administrator every privilege: unlimited selections, merging records,
  // the change log's rights.
  ASSERT_NE(GetClientData(), nullptr);
  EXPECT_EQ(GetClientData()->RowCountMax, 2147483647);
  EXPECT_EQ(GetClientData()->erRowCount->GetProperties()->MaxValue(), 2147483647);
  EXPECT_TRUE(Service->aChangePassword->isVisible());
  EXPECT_TRUE(Service->aMergeRows->isVisible());
  TbifDesktopForm* D = GetDesktopForms().at(0);
  EXPECT_NE(NavItem(D, "Просмотр журнала изменений"), nullptr);
  EXPECT_NE(NavItem(D, "Объекты журнала изменений"), nullptr);

  TbifNavBarItem* Roles = NavItem(D, "Роли доступа");
  ASSERT_NE(Roles, nullptr);
  Roles->click();
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() == 6 && D->isEnabled(); }));
  EXPECT_FALSE(View->IsChangeLogEnabled());
  // The view's service menu ("Сервис") joins the document bar.
  EXPECT_TRUE(D->bsiService->Visible());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopServiceMenu").empty());

  TDialogScript Script;
  // The view's service menu holds the log's actions; with the log's rights the menu enables
  // them, and the view itself executes them.
  TpulCustomAction* Enable = ServiceAction(View, "aLogEnable");
  ASSERT_NE(Enable, nullptr);
  Enable->Update();
  View->UpdateAction(Enable);
  EXPECT_TRUE(Enable->isEnabled());
  Script.Answers = {{"MessageForm", {}, {}, "OK", nullptr}};
  View->ExecuteAction(Enable);
  EXPECT_TRUE(Script.Answers.empty());
  EXPECT_TRUE(View->IsChangeLogEnabled());
  TpulCustomAction* Disable = ServiceAction(View, "aLogDisable");
  View->UpdateAction(Disable);
  EXPECT_TRUE(Disable->isVisible());

  // A save of the second role is logged.
  TgarFrameClientDataset* Data = View->DataSet();
  Data->First();
  Data->Next();
  EXPECT_EQ(Data->FieldByName("name_multilanguage")->AsString(), "Менеджер");
  ASSERT_TRUE(View->DataFrame->Edit());
  Data->FieldByName("name_multilanguage")->SetAsString("Старший менеджер");
  ASSERT_TRUE(View->DataFrame->Apply());

  TpulCustomAction* History = ServiceAction(View, "aLogView");
  View->UpdateAction(History);
  ASSERT_TRUE(History->isVisible());
  View->ExecuteAction(History);
  TgarChangeLogForm* Log = OpenChangeLog();
  ASSERT_NE(Log, nullptr);
  TgarFrameClientDataset* Rows = Log->DataFrame()->FrameDataSet();
  ASSERT_TRUE(WaitUntil([&] { return Rows->Active() && !Log->gLog->Levels().empty(); }));
  ASSERT_EQ(Rows->RecordCount(), 1);
  // The name is a multi-language value: the text typed is the session language's, Russian here (the
  // test's locale names no language), so it takes the Russian text's place.
  EXPECT_EQ(Rows->FieldByName("changes")->AsString(), "name_multilanguage: Менеджер -> Старший менеджер");
  EXPECT_EQ(Rows->FieldByName("username")->AsString(), "Администратор");
  EXPECT_EQ(Rows->FieldByName("operationname")->AsString(), "Изменение");
  EXPECT_EQ(Rows->FieldByName("recordkey")->AsString(), "2");
  EXPECT_NE(Log->lObject->text().toStdString().find("запись: 2"), std::string::npos);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Log, "ChangeLogOfRecord").empty());
  Log->close();
  QApplication::processEvents();

  // The whole object's log, deleted records among them.
  Data->Last();
  ASSERT_TRUE(View->DataFrame->Delete());
  EXPECT_EQ(Data->RecordCount(), 5);
  EXPECT_EQ(Data->ApplyUpdates(0), 0);
  View->ExecuteAction(ServiceAction(View, "aLogDeleted"));
  Log = OpenChangeLog();
  ASSERT_NE(Log, nullptr);
  Rows = Log->DataFrame()->FrameDataSet();
  ASSERT_TRUE(WaitUntil([&] { return Rows->Active(); }));
  EXPECT_EQ(Rows->RecordCount(), 2);
  Rows->Last();
  EXPECT_EQ(Rows->FieldByName("operationname")->AsString(), "Удаление");
  Log->close();
  QApplication::processEvents();

  // The administrator's view of the whole log.
  TbifNavBarItem* LogItem = NavItem(D, "Просмотр журнала изменений");
  ASSERT_NE(LogItem, nullptr);
  LogItem->click();
  auto* LogView = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(LogView, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return LogView->DataSet()->Active() && !LogView->Grid->Levels().empty() && D->isEnabled(); }));
  EXPECT_EQ(LogView->DataSet()->RecordCount(), 2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopTransactionLog").empty());

  // The connection settings: a confirmed dialog takes effect at the next start.
  Script.Answers = {{"TgarConnectDialog", {}, {}, "bOk", nullptr}, {"MessageForm", {}, {}, "OK", nullptr}};
  EXPECT_TRUE(Service->aConnectConfig->Execute());
  EXPECT_TRUE(Script.Answers.empty());
  ASSERT_EQ(Script.Seen.size(), 3u);
  EXPECT_EQ(Script.Seen[2], "MessageForm: Изменения вступят в силу при следующем старте программы.");

  // The password: the dialog, the server's change, the message.
  Script.Answers = {
      {"TgarChangePasswordDialog", {{"ePassword", "Новый-пароль1"}, {"eConfirmation", "Новый-пароль1"}}, {}, "bOK", nullptr},
      {"MessageForm", {}, {}, "OK", nullptr}};
  EXPECT_TRUE(Service->aChangePassword->isVisible());
  EXPECT_TRUE(Service->aChangePassword->Execute());
  EXPECT_TRUE(Script.Answers.empty());
  ASSERT_EQ(Script.Seen.size(), 5u);
  EXPECT_EQ(Script.Seen[4], "MessageForm: Пароль был изменен.");
  App->Stop();

  // The next log-in takes the new password.
  SetConnectionContextText(StandInContext(Server.Port()), true);
  App->Start(u"admin", u"Новый-пароль1", TextToGUID(StandInConnection()), "", GUID_NULL);
  EXPECT_TRUE(App->Started());
  App->Stop();
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("call 306"); }, 30000)) << Server.Trace();
}

// The administration views are on the navigation bar too, in their folder, and each opens over
// the stand-in's rows; the connection settings from the desktop, cancelled after deleting the
// session's own connection, leave the session working with it.
TEST(ServiceEndToEnd, TheAdministrationViewsOpenFromTheNavigationBar) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  TbifDesktopForm* D = Client.Desktop();
  TDialogScript Script;  // any message box would be unanswered
  struct Case {
    const char* Caption;
    int Rows;
  };
  const Case Cases[] = {{"Пользователи", 1}, {"Роли", 3},    {"Часовые пояса", 4},
                        {"Задания", 3},      {"Языки", 2},   {"Удаленное взаимодействие", 3},
                        {"Целевые подсистемы REST", 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TbifNavBarItem* Item = NavItem(D, C.Caption);
    ASSERT_NE(Item, nullptr);
    Item->click();
    auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() >= C.Rows && D->isEnabled(); }));
  }
  EXPECT_TRUE(Script.Seen.empty());
  // One item is highlighted: the one clicked last, though the items lie in other groups.
  std::vector<std::string> Highlighted;
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
    if (I->Selected()) Highlighted.push_back(I->Caption());
  EXPECT_EQ(Highlighted, std::vector<std::string>{"Целевые подсистемы REST"});
  NavItem(D, "Отели")->click();
  Highlighted.clear();
  for (TbifNavBarItem* I : D->bifNavBarFrame->nbMenu->Items())
    if (I->Selected()) Highlighted.push_back(I->Caption());
  EXPECT_EQ(Highlighted, std::vector<std::string>{"Отели"});
  NavItem(D, "Пользователи")->click();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopAdministration").empty());

  // Delete the session's connection, then Cancel: the list is read again; the session goes on.
  TbifDsnapSessionData* Session = GetClientApplication()->GetSession()->Find<TbifDsnapSessionData>();
  ASSERT_NE(Session, nullptr);
  const TGUID Connection = Session->ConnectionConfiguration()->ID();
  Script.Answers = {{"TgarConnectDialog", {}, {}, "bCancel", [](TpulForm& F) {
                       auto* C = dynamic_cast<TgarConnectDialog*>(&F);
                       ASSERT_NE(C, nullptr);
                       C->bDeleteClick();
                     }}};
  ClientAddonData()->aConnectConfig->Execute();
  EXPECT_TRUE(Script.Answers.empty());
  ASSERT_NE(Session->ConnectionConfiguration(), nullptr);
  EXPECT_EQ(Session->ConnectionConfiguration(), GetConnectionList().FindByID(Connection));
  TgarLanguageList Languages;
  Session->GetServerLanguages(Languages);
  EXPECT_EQ(Languages.size(), 2u);
  App->Stop();
}
