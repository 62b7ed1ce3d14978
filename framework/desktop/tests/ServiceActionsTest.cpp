// The framework's service module and the desktop data: the administration module's items and
// security objects, the service actions and the rights that show them, the change log of views,
// the theme-following styles.
#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "framework/garAppFramework.h"
#include "framework/desktop/garChangeLogForm.h"
#include "framework/desktop/garClientAddonData.h"
#include "framework/edit/garClientEdFrame.h"
#include "controls/grid/garCtrls.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/desktop/garDesktopData.h"
#include "framework/desktop/garDesktopForm.h"
#include "framework/desktop/garFolderFrame.h"
#include "runtime/pulClassRegistry.h"
#include "framework/ui/garWinAppFramework.h"
#include "connection/pulConnectionBroker.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"

namespace {

// The framework is a member, so it exists before SetUp hands it out and still exists when TearDown
// clears the accessor. Without that last step later tests would get a pointer to a destroyed
// framework.
struct TServiceModule : ::testing::Test {
  TgarWinApplicationFramework Fw;
  void SetUp() override { SetApplicationFrameworkAccessor([this] { return &Fw; }); }
  void TearDown() override { SetApplicationFrameworkAccessor(nullptr); }
};

// A view whose merge-rows answer the test sets.
class TMergeView : public TgarExecutiveFrame {
public:
  using TgarExecutiveFrame::TgarExecutiveFrame;
  bool CanMergeRows() override { return Can; }
  // Public, so that the test can change the answer on a frame that is already open and see the
  // action follow it.
  bool Can = false;
};

// Gives null both for an unknown name and for a component of another type, so a caller has to
// check the result before using it.
TgarApplicationSecurityObject* Security(TgarClientAddonData& D, const std::string& Name) {
  return dynamic_cast<TgarApplicationSecurityObject*>(D.FindComponent(Name));
}

}  // namespace

TEST_F(TServiceModule, DeclaresTheAdministrationModuleWithItsSecurityObjects) {
  {
    // The inner block ends the module's life before the last check of the test, which expects its
    // destructor to have taken the module out of ClientAddonData().
    TgarClientAddonData D(nullptr);
    EXPECT_EQ(ClientAddonData(), &D);
    // Default holds the rights an object has before the framework grants or withdraws any. With
    // spView the user can see the thing from the start, with 0 a grant is needed first.
    struct Case {
      const char* Name;
      const char* ObjectID;
      TgarSecurityPrivileges Default;
      const char* Parent;
    };
    const Case Cases[] = {
        {"asChangePassword", "{D8436888-2734-4584-B783-AD1B8FB6F1BB}", spView, "amClient"},
        {"asAutoLogin", "{30EA860A-A619-4BD5-BFAA-886CE95F8DB4}", spView, "amClient"},
        {"aViewInaccessable", "{2DDE3A52-ADB6-43B9-A504-918EA42488C1}", spView, "amClient"},
        {"asRestrictAccess", "{80B976FF-7BD8-4A09-BE3F-65BF6DE46314}", 0, "amClient"},
        {"asPrintPreviewCanEdit", "{534EF940-0C0B-4C38-95DA-4562C99D8F2D}", 0, "amClient"},
        {"asChangeReportTemplate", "{0FC161B4-8281-4EE1-BC18-197E2AEBEC39}", 0, "amClient"},
        {"asMergeRows", "{EB3CFE77-5826-42B0-AF9E-753E167847F7}", 0, "amClient"},
        {"asUnlimintedRowCount", "{66ED1CA7-BC1C-4ED8-93E6-C3083C7426DF}", 0, "amClient"},
        {"asLogObject", "{843DF32B-58EC-4149-AA77-FBF21A67284D}", 0, "aeLogObject"},
        {"asLogView", "{3116E562-350F-48E9-B3A1-5F4D390327C0}", 0, "aeTransactionLog"},
        {"asLogClear", "{0B82D617-3A04-4A32-B17E-109B71FC763E}", 0, "aeTransactionLog"},
    };
    for (const Case& C : Cases) {
      TgarApplicationSecurityObject* S = Security(D, C.Name);
      // An assertion and not an expectation, because the next lines dereference the object. The
      // streamed name tells which row of the table failed.
      ASSERT_NE(S, nullptr) << C.Name;
      EXPECT_EQ(S->ObjectID(), C.ObjectID) << C.Name;
      EXPECT_EQ(S->DefaultPrivileges(), C.Default) << C.Name;
      EXPECT_EQ(S->ParentItem()->Name(), C.Parent) << C.Name;
    }
    // Views: the change-log folder holds the monitoring and log views; some are never listed.
    TgarApplicationExecutive* Log = D.Executive("aeTransactionLog");
    ASSERT_NE(Log, nullptr);
    EXPECT_EQ(Log->ExecutiveFrame(), "TgarTransactionLogViewFrame");
    EXPECT_EQ(Log->ParentItem(), D.afTransactionLog);
    EXPECT_EQ(D.afTransactionLog->Caption(), "Журнал изменений");
    EXPECT_EQ(D.afTransactionLog->ObjectID(), "{2903AB17-ADEF-41D1-9F6B-F7BA907C9520}");
    // The administration views in their folder (listed by the navigation bar too).
    EXPECT_EQ(D.Executive("aeUser")->ParentItem(), D.afAdministration);
    EXPECT_EQ(D.afAdministration->ParentItem(), D.amClient);
    EXPECT_EQ(D.afAdministration->Caption(), "Администрирование");
    EXPECT_EQ(D.Executive("aeAuxCache")->ParentItem(), D.amClient);
    EXPECT_EQ(D.Executive("aeUser")->Description(), "Управление учетными записями пользователей");
    EXPECT_TRUE(D.Executive("aeAuxCache")->Hidden());
    EXPECT_FALSE(D.Executive("aeSessionsMonitoring")->Hidden());
    auto* User = dynamic_cast<TgarApplicationDocument*>(D.FindComponent("adUser"));
    ASSERT_NE(User, nullptr);
    EXPECT_EQ(User->EditFrame(), "TgarUserEditFrame");
    EXPECT_EQ(User->ParentItem(), D.Executive("aeUser"));
    auto* Remoting = dynamic_cast<TgarApplicationDocument*>(D.FindComponent("adRemoting"));
    EXPECT_EQ(Remoting->DefaultPrivileges(), 13u);
    EXPECT_EQ(dynamic_cast<TgarApplicationDocument*>(D.FindComponent("adLockMonitoring"))->DisplayMode(), dmInplace);
    // The service actions as the module gives them.
    EXPECT_EQ(D.aConnectConfig->Caption(), "Параметры соединения...");
    // The hint comes back whole, with both parts and the bar between them.
    EXPECT_EQ(D.aConnectConfig->Hint(), "Параметры соединения|Настройка параметров соединения с сервером приложений");
    EXPECT_EQ(D.aChangePassword->ImageIndex(), 9);
    EXPECT_EQ(D.aLog->Event(), 1027);
    EXPECT_EQ(D.aSaveDataToFile->Event(), 1022);
    for (TpulAction* A : {D.aLogEnable, D.aLogView, D.aLogDeleted, D.aLogDisable}) EXPECT_EQ(A->Category(), "aLog");
    EXPECT_EQ(D.aLogDisable->Event(), 1024);
    // Exact counts, so an action added to or dropped from either list shows up here.
    EXPECT_EQ(D.alClientCommonService->ActionCount(), 6);
    EXPECT_EQ(D.alClientDocumentService->ActionCount(), 0);
  }
  EXPECT_EQ(ClientAddonData(), nullptr);
}

TEST_F(TServiceModule, RightsShowThePasswordAndMergeActionsAndEnableTheChangeLogActions) {
  {
    // This module is built before any right is granted and so shows the defaults. The rights are
    // changed after its block, and a second module is built to read them.
    TgarClientAddonData D(nullptr);
    EXPECT_TRUE(D.aChangePassword->isVisible());  // read right by default
    EXPECT_FALSE(D.aMergeRows->isVisible());
    // Without the log's rights the list itself disables the actions; with them the focused
    // frame decides.
    EXPECT_TRUE(D.aLogEnable->Update());
    EXPECT_FALSE(D.aLogEnable->isEnabled());
    EXPECT_TRUE(D.aLogView->Update());
    EXPECT_FALSE(D.aLogView->isEnabled());
  }
  // These are the object IDs of asMergeRows, asLogObject and asChangePassword. The first two rise
  // from 0 to spView; the third is given 0, which takes the place of its spView default and hides
  // the password action.
  Fw.AddPrivileges(TextToGUID("{EB3CFE77-5826-42B0-AF9E-753E167847F7}"), spView);
  Fw.AddPrivileges(TextToGUID("{843DF32B-58EC-4149-AA77-FBF21A67284D}"), spView);
  Fw.AddPrivileges(TextToGUID("{D8436888-2734-4584-B783-AD1B8FB6F1BB}"), 0);
  TgarClientAddonData D(nullptr);
  // Visibility is right as soon as the module is constructed, with no Update call in between.
  EXPECT_FALSE(D.aChangePassword->isVisible());
  EXPECT_TRUE(D.aMergeRows->isVisible());
  EXPECT_FALSE(D.aLogEnable->Update());  // passed on to the focused control
  // The right of asLogView was not granted, so the list still answers for this action, while
  // aLogEnable beside it is already passed on.
  EXPECT_TRUE(D.aLogView->Update());
  // Merging works only on a classic desktop whose current view can merge.
  D.aMergeRows->Update();
  // The right makes the action visible but does not enable it: no desktop is open yet.
  EXPECT_FALSE(D.aMergeRows->isEnabled());
  // The executive below names its frame only by the string "TMergeView", so the class has to be
  // registered before the desktop opens that view.
  RegisterClass<TMergeView, QWidget, QWidget>("TMergeView");
  TComponent Module;
  auto* M = new TgarWinApplicationModule(&Module);
  M->SetName("amMerge");
  auto* Folder = new TgarApplicationFolder(&Module);
  Folder->SetName("afMerge");
  Folder->SetCaption("Справочники");
  // The parents form the chain E, Folder, M. It is complete before M is attached to the
  // framework's tree and the desktop is opened on it.
  Folder->SetParentItem(M);
  auto* E = new TgarApplicationExecutive(&Module);
  E->SetName("aeMerge");
  E->SetCaption("Города");
  E->SetExecutiveFrame("TMergeView");
  E->SetParentItem(Folder);
  M->AttachToTree(&Fw, nullptr);
  TgarDesktopForm* Classic = OpenClassicDesktop(nullptr, nullptr);
  // Selecting the node is what makes the executive's frame the current one. All that follows needs
  // that frame, hence the assertion.
  ASSERT_TRUE(Classic->SelectNode(Classic->FindNode(E)));
  auto* View = dynamic_cast<TMergeView*>(Classic->CurrentFrame());
  ASSERT_NE(View, nullptr);
  // Activated by hand, since a test run cannot count on the window system to make the new form
  // active.
  QApplication::setActiveWindow(Classic);
  D.aMergeRows->Update();
  // The right and a classic desktop are both there now, but the view still answers false.
  EXPECT_FALSE(D.aMergeRows->isEnabled());
  View->Can = true;
  D.aMergeRows->Update();
  EXPECT_TRUE(D.aMergeRows->isEnabled());
  // With the desktop its view is gone too. The next Update has to notice this and disable the
  // action again, not ask the old frame.
  delete Classic;
  D.aMergeRows->Update();
  EXPECT_FALSE(D.aMergeRows->isEnabled());
  // The registry outlives the test, so the class is taken out again.
  UnregisterClassFactory("TMergeView");
}

// Puts recording hooks into the shared service, drives a view through its change log calls and
// compares the recorded lines with the expected ones. The hooks hold references to locals of this
// test and must be gone before it returns.
TEST(ChangeLogOfViews, ThePartsOfAViewsChangeLogGoToTheSessionsServices) {
  TgarTransactionLogService& S = TransactionLogService();
  std::vector<std::string> Calls;
  S.IsEnabled = [&](const std::string& P, bool Flag) {
    Calls.push_back("is " + P + (Flag ? " 1" : " 0"));
    return true;
  };
  // Only the kind of the caption is recorded, as it must arrive as a string value. Switching on
  // for AS_Role_View gives "set AS_Role_View text on"; a caption of another type would give "?" in
  // place of "text".
  S.SetEnabled = [&](const std::string& P, bool, const Variant& Caption, bool Enable) {
    Calls.push_back("set " + P + " " + (VarIsStr(Caption) ? "text" : "?") + (Enable ? " on" : " off"));
  };
  S.ShowRecordChangeLog = [&](const std::string& P, const Variant& Key) { Calls.push_back("record " + P + " " + Key.AsString()); };
  S.ShowObjectChangeLog = [&](const std::string& P) { Calls.push_back("object " + P); };
  std::vector<std::string> Messages;
  // Answers each modal form at once, as nobody is there to press a button, and keeps the message
  // text for the comparison below.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    F.SetModalResult(mrOk);
  });
  {
    TgarProviderViewFrame View;
    EXPECT_FALSE(TgarClientExecutiveFrame::IsEditing(&View));  // no dataset yet
    EXPECT_FALSE(View.IsChangeLogEnabled());  // no provider
    TgarConnectionBroker Broker;
    // The name is set before the broker so that the state between the two can be checked: a
    // provider that is named but not yet connected.
    View.DataSet()->SetProviderName("AS_Role_View");
    EXPECT_EQ(View.GetProviderName(), "");  // not bound to a connection: no change log
    EXPECT_TRUE(View.IsChangeLogEnabled());   // the switch is asked by the name all the same
    View.DataSet()->SetConnectionBroker(&Broker);
    EXPECT_EQ(View.GetProviderName(), "AS_Role_View");
    TgarApplicationDocument Doc;
    Doc.SetCaption("Роль доступа");
    View.DataFrame->SetApplicationDocument(&Doc);
    // Each switch also shows a message with the document's caption, which is why Doc is set on the
    // data frame first.
    View.SetChangeLogEnabled(true);
    EXPECT_EQ(View.ChangeLogState(), 2);
    View.SetChangeLogEnabled(false);
    EXPECT_EQ(View.ChangeLogState(), 1);
    View.ShowChangeLog("AS_Role_View", Variant(7));
    View.ShowDeletedRecords("AS_Role_View");
    // Doc and Broker are declared after View and so are destroyed before it. The view lets go of
    // both while they are still alive.
    View.DataFrame->SetApplicationDocument(nullptr);
    View.DataSet()->SetConnectionBroker(nullptr);
  }
  // IsChangeLogEnabled was called twice but there is one "is" line: without a provider name the
  // hook is not reached. The order of the lines counts as well.
  const std::vector<std::string> Expected = {"is AS_Role_View 0", "set AS_Role_View text on", "set AS_Role_View text off",
                                             "record AS_Role_View 7", "object AS_Role_View"};
  EXPECT_EQ(Calls, Expected);
  const std::vector<std::string> ExpectedMessages = {"Запись изменений документа 'Роль доступа' в журнал включена.",
                                                     "Запись изменений документа 'Роль доступа' в журнал отключена."};
  EXPECT_EQ(Messages, ExpectedMessages);
  // A fresh service has empty hooks. This drops the lambdas that refer to locals of this test and
  // sets the stage for the check without a viewer.
  S = TgarTransactionLogService();
  // From here on any modal form is a failure, since the missing viewer must be reported by an
  // exception and not by a message. The hook captures nothing and so can stay installed after the
  // test.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  // Without a viewer the log cannot be shown.
  TgarProviderViewFrame View;
  EXPECT_THROW(View.ShowChangeLog("AS_Role_View", Variant(7)), Exception);
}

// Null gives an empty text, a single value its plain text, and an array its values joined by
// semicolons: 1 and Рим become "1;Рим".
TEST(ChangeLogOfViews, RecordKeysAreTheLogsTextOfTheKeyValues) {
  EXPECT_EQ(ChangeLogKeyText(Variant::Null()), "");
  EXPECT_EQ(ChangeLogKeyText(Variant(42)), "42");
  EXPECT_EQ(ChangeLogKeyText(VarArrayOf({Variant(1), Variant(u"Рим")})), "1;Рим");
}

TEST_F(TServiceModule, DesktopDataFollowsTheThemeForTheDisabledEditorsBackground) {
  // The palette, the native style and the theme switch belong to the whole process, so they are
  // saved here and put back at the end.
  const QPalette Saved = QApplication::palette();
  QPalette P = Saved;
  // The two colours differ on purpose: the checks below can then tell whether the style took the
  // button face or the disabled base.
  P.setColor(QPalette::Active, QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
  P.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEE, 0xEE, 0xF4));
  QApplication::setPalette(P);
  const bool Native = RootLookAndFeel()->NativeStyle();
  const bool Themes = ThemeServicesEnabled();
  // Set before the module is constructed, because its styles are checked for these settings before
  // any theme notice is sent.
  RootLookAndFeel()->SetNativeStyle(true);
  SetThemeServicesEnabled(false);
  {
    TgarDesktopData D(nullptr);
    EXPECT_EQ(DesktopData(), &D);
    EXPECT_EQ(D.asSetup->Caption(), "Настройка");
    // The suite's folder view names it in single apostrophes, as written, never doubled.
    EXPECT_EQ(TgarFolderFrame::TitleFor(D.asSetup), "Приложение 'Настройка'");
    EXPECT_EQ(D.slDisabledEditBackground->Color, QColor(0xD4, 0xD0, 0xC8));  // themes off: the button face
    EXPECT_EQ(D.slBtnFaceBackground->Color, QColor(0xD4, 0xD0, 0xC8));
    EXPECT_EQ(D.slWarningText->TextColor, QColor(0x80, 0, 0));
    EXPECT_EQ(D.slApprovedText->TextColor, QColor(0, 0x80, 0));
    // The switch is changed first and the notice sent after it, so the handler sees the new value.
    // Native style and themes are now both on, the one case here that gives the disabled base
    // colour.
    SetThemeServicesEnabled(true);
    NotifyThemeChanged();
    EXPECT_EQ(D.slDisabledEditBackground->Color, QColor(0xEE, 0xEE, 0xF4));
    // Themes stay on; losing the native style is enough to bring the button face back.
    RootLookAndFeel()->SetNativeStyle(false);
    NotifyThemeChanged();
    EXPECT_EQ(D.slDisabledEditBackground->Color, QColor(0xD4, 0xD0, 0xC8));
  }
  EXPECT_EQ(DesktopData(), nullptr);
  NotifyThemeChanged();  // the handler went with the module
  RootLookAndFeel()->SetNativeStyle(Native);
  SetThemeServicesEnabled(Themes);
  QApplication::setPalette(Saved);
}
