// End to end against the stand-in server: the client logs in, the session look-up answers the
// caller's own user, a user column over the user view shows the users' names and hints, and a
// user control finds a user by a name pattern in the user search frame and shows it.
//
// The session kit names its server class like the in-memory provider of the picker tests; it is
// renamed here so that the two classes stay apart in one test program.
#define TTestServer TUserBoxTestAppServer
#include "controls/select/tests/TestUsers.h"
#include "testkit/SessionTestKit.h"
#undef TTestServer

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "controls/grid/garCustomEdit.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/select/garUserBx.h"
#include "framework/select/garUserEditExFrame.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"

namespace {

const char* const Admin = "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}";
const char* const Sidorova = "{2D8B7E5C-3F40-4172-ACBD-E2F3A4B5C6D7}";

struct TUsersEndToEnd : ::testing::Test {
  TUserBoxTestAppServer Server{"userbox"};
  std::unique_ptr<TClient> Client;
  // Staff to pick: accounts without a password, each with a card.
  void AddStaff(int Id, const char* Guid, const char* Alias, const char* Name, const char* Description, bool Active) {
    auto& Db = Server.Server->Database();
    Db.Execute("INSERT INTO as_user (id, guid, alias, name, active) VALUES (:id, :guid, :alias, :name, :active)",
               {{"id", Variant(Id)}, {"guid", Variant(Guid)}, {"alias", Variant(Alias)}, {"name", Variant(Name)},
                {"active", Variant(Active ? 1 : 0)}});
    Db.Execute("INSERT INTO as_user_card (userid, description_multilanguage) VALUES (:id, :description)",
               {{"id", Variant(Id)}, {"description", Variant(Description)}});
  }
  void SetUp() override {
    AddStaff(102, Petrov, "petrov", "Петров Пётр", "Менеджер по туризму", true);
    AddStaff(103, Sidorova, "sidorova", "Сидорова Анна", "Кассир", true);
    AddStaff(104, "{3E9C8F6D-4051-4283-BDCE-F3A4B5C6D7E8}", "archive", "Архив", "Служебная учетная запись", false);
    Client = std::make_unique<TClient>(Server.Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    ASSERT_TRUE(Client->Session().IsOpen());
    RegisterUserEditExFrame();
  }
  void TearDown() override {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
    UnregisterUserEditExFrame();
    Client->App.Session->Close();
    Client.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::unique_ptr<TgarClientDataFrame> Frame(const char* Provider) {
    auto F = std::make_unique<TgarClientDataFrame>();
    F->SetName("dfTest");
    F->FrameDataSet()->SetProviderName(Provider);
    F->FrameDataSet()->SetConnectionBroker(&Client->Session().GetConnection());
    return F;
  }
};

TgarUserEditExFrame* SearchFrameOf(TpulForm& Form) { return Form.findChild<TgarUserEditExFrame*>("TgarUserEditExFrame"); }

}  // namespace

TEST_F(TUsersEndToEnd, TheSessionLookupAnswersTheCallersOwnUser) {
  auto F = Frame("AS_Session_Lookup");
  ASSERT_TRUE(F->Open());
  TDataSet* D = F->GetDataSet();
  ASSERT_TRUE(D->Locate("keyname", Variant("UserGUID"), 0));
  EXPECT_EQ(D->FieldByName("value")->AsString(), Admin);
  ASSERT_TRUE(D->Locate("keyname", Variant("UserName"), 0));
  EXPECT_EQ(D->FieldByName("value")->AsString(), "Администратор");
  ASSERT_TRUE(D->Locate("keyname", Variant("Language"), 0));
  EXPECT_EQ(D->FieldByName("value")->AsString().size(), 3u);  // the session's language code
}

TEST_F(TUsersEndToEnd, AUserColumnShowsTheUsersOfTheUserView) {
  auto Users = Frame("AS_User_View");
  ASSERT_TRUE(Users->Open());
  EXPECT_GE(Users->GetDataSet()->RecordCount(), 4);  // the demo database's users and the staff
  QWidget Window;
  auto* View = new TgarGridDBTableView(&Window);
  TgarGridColumn* Col = View->AddColumn("guid");
  View->DataController()->SetDataSource(Users->GetDataSource());
  auto* Box = new TgarUserBox(&Window);
  Box->AddDataFrameUserColumn(Users.get(), View->DataController(), Col, MakeUserColumnOptions(0, true, false, nullptr, nullptr, nullptr, true),
                              "guid", "name_multilanguage", "description_multilanguage");
  TgarGridDBDataController* C = View->DataController();
  int PetrovRow = -1;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToStr(C->GetValue(R, Col)) == Petrov) PetrovRow = R;
  ASSERT_GE(PetrovRow, 0);
  EXPECT_EQ(C->GetDisplayText(PetrovRow, Col), "Петров Пётр");
  EXPECT_EQ(C->IndexOfRecord(PetrovRow, C->IndexOfColumn(Col)).data(Qt::ToolTipRole).toString().toStdString(),
            "Петров Пётр\r\nМенеджер по туризму");
  View->DataController()->SetDataSource(nullptr);
}

TEST_F(TUsersEndToEnd, AUserControlFindsAUserByAPattern) {
  QWidget Window;
  auto* Edit = new TgarButtonEdit(&Window);
  auto* Control = new TgarUserControl(Edit, MakeUserColumnOptions(0, false, false, nullptr, nullptr, nullptr, false));
  int Pages[2] = {0, 0};
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& Form) {
    TgarUserEditExFrame* F = SearchFrameOf(Form);
    ASSERT_NE(F, nullptr);
    Pages[Shown++] = F->StartPage();
    if (Shown == 2) {
      // The chosen user's page, opened on the user.
      EXPECT_EQ(F->pcPages->currentWidget(), F->tsUser);
      EXPECT_EQ(F->lUserName->text().toStdString(), "Сидорова Анна");
      Form.findChild<TpulButton*>("bCancel")->click();
      return;
    }
    EXPECT_EQ(F->pcPages->currentWidget(), F->tsFind);
    F->eFindName->setText("Сид%");
    F->bFind->click();
    ASSERT_EQ(F->gvFind->DataController()->RecordCount(), 1);
    EXPECT_FALSE(RenderWidgetToPng(&Form, "UserSearchFrame").empty());
    Form.findChild<TpulButton*>("bOK")->click();
  });
  Control->SelectUser();
  ASSERT_EQ(Shown, 1);
  EXPECT_EQ(VarToStr(Control->UserInfo().UserGUID), Sidorova);
  EXPECT_EQ(VarToStr(Edit->EditValue()), Sidorova);
  EXPECT_EQ(Edit->EditingText(), "Сидорова Анна");
  Control->SelectUser();
  EXPECT_EQ(Shown, 2);
  EXPECT_EQ(Pages[0], 3);  // no user: the find page
  EXPECT_EQ(Pages[1], 2);  // a user: the user's page
  EXPECT_EQ(VarToStr(Control->UserInfo().UserGUID), Sidorova);  // cancelled: unchanged
}

TEST_F(TUsersEndToEnd, AnOrdinaryUserPicksAUserFromTheNamesOnly) {
  Client->App.Session->Close();
  Client->Session().Logins = {{"manager", "s3cret"}};
  Client->App.Session->Open();
  ASSERT_TRUE(Client->Session().IsOpen());
  // The user view answers with who the users are, nothing of their rights.
  auto Users = Frame("AS_User_View");
  ASSERT_TRUE(Users->Open());
  TDataSet* D = Users->GetDataSet();
  EXPECT_GE(D->RecordCount(), 4);
  for (const char* Field : {"guid", "alias", "name_multilanguage", "description_multilanguage", "disabled"})
    EXPECT_NE(D->FindField(Field), nullptr) << Field;
  // The view's fields are the administrator's, those of the rights empty in every row.
  EXPECT_EQ(D->FindField("passwordhash"), nullptr);
  for (D->First(); !D->Eof(); D->Next())
    for (const char* Field : {"internetaccess", "issystem", "active"}) {
      ASSERT_NE(D->FindField(Field), nullptr) << Field;
      EXPECT_TRUE(D->FieldByName(Field)->IsNull()) << Field;
    }
  D->First();
  // The user box's search finds a colleague.
  QWidget Window;
  auto* Edit = new TgarButtonEdit(&Window);
  auto* Control = new TgarUserControl(Edit, MakeUserColumnOptions(0, false, false, nullptr, nullptr, nullptr, false));
  SetModalFormTestHook([&](TpulForm& Form) {
    TgarUserEditExFrame* F = SearchFrameOf(Form);
    ASSERT_NE(F, nullptr);
    F->eFindAlias->setText("petr%");
    F->bFind->click();
    ASSERT_EQ(F->gvFind->DataController()->RecordCount(), 1);
    Form.findChild<TpulButton*>("bOK")->click();
  });
  Control->SelectUser();
  EXPECT_EQ(VarToStr(Control->UserInfo().UserGUID), Petrov);
  EXPECT_EQ(Edit->EditingText(), "Петров Пётр");
}
