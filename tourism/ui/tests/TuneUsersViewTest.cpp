// "Настройка пользователей" of an agency user on a test stand-in: the accounts of the agency's
// contract with their contact persons and rights; a new account gets the agency's role and may
// pay; a password must be confirmed; the contact column's button adds the account's contact
// person in the agency's card and the cell takes him.
#include <QApplication>
#include <gtest/gtest.h>

#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "protocol/protZepReference.h"
#include "runtime/pulVariants.h"
#include "testkit/SessionTestKit.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/cards/vkcContactEditFrm.h"
#include "tourism/ui/zepTuneUsersViewFrm.h"
#include "tourism/common/zepEnvironment.h"

namespace {

namespace ZF = protZepReference::Field;

// Everything is static, so one server, one client and one login serve the whole suite. Accounts
// saved by one test stay on that server for the next, which matters to tests that count records.
class TTuneUsersView : public testing::Test {
protected:
  // The order matters: the client needs the port of a running server, and the logins must be in
  // place before the session opens.
  static void SetUpTestSuite() {
    Server = std::make_unique<TTestServer>("tune_users_view");
    Tourism = std::make_unique<TTourismClient>("tune_users_view");
    InitializeZepEnvironment();
    Client = std::make_unique<TClient>(Server->Port);
    // Set before Open, so the loads put off while opening run at the explicit
    // RunDeferredSessionLoads call below.
    Client->App.Session->SetDeferLoads(true);
    Client->Session().Logins = {{"agency", "s3cret"}};
    Client->App.Session->Open();
    RunDeferredSessionLoads();
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
    // The lambda captures nothing and reads the static Client at each call, so the hook must be
    // cleared before Client is reset.
    DesktopConnectionBrokerHook() = [] { return &Client->Session().GetConnection(); };
    RegisterVkcCardFrames();
  }
  // Takes things down roughly in reverse: the hooks go first because they reach into Client, and
  // the server goes last because the client was connected to it.
  static void TearDownTestSuite() {
    UnregisterVkcCardFrames();
    DesktopConnectionBrokerHook() = nullptr;
    SetDataLanguageHook(nullptr);
    Client.reset();
    FinalizeZepEnvironment();
    Tourism.reset();
    Server.reset();
  }
  // A fatal failure here makes gtest skip the test body, so a failed login is reported once, not
  // as a string of later errors.
  void SetUp() override { ASSERT_TRUE(Client->Session().IsOpen()); }
  static inline std::unique_ptr<TTestServer> Server;
  static inline std::unique_ptr<TTourismClient> Tourism;
  static inline std::unique_ptr<TClient> Client;
};

// Moves the data set to the account when it is found; the field checks after each call read that
// current record.
bool Locate(TzepTuneUsersViewFrame& V, const char* Alias) { return V.DataSet()->Locate(ZF::alias, Variant(Alias), 0); }

// Folds three outcomes into one string: empty when Apply succeeds, "not applied" when it returns
// false, and the message when it throws.
std::string ApplyError(TzepTuneUsersViewFrame& V) {
  try {
    return V.DataFrame->Apply() ? std::string() : std::string("not applied");
  } catch (const std::exception& E) {
    return E.what();
  }
}

}  // namespace

TEST_F(TTuneUsersView, TheAgencysAccountsShowTheirContactsAndANewOneIsAddedWithItsContactPerson) {
  TDialogScript Script;
  TzepTuneUsersViewFrame V;
  EXPECT_EQ(V.OwnerKeyField(), ZF::TouragencyContractId);
  EXPECT_EQ(VarToIntOrZero(V.OwnerValue()), 7);
  for (TgarGridColumn* C : {V.gcName, V.gcAlias, V.gcPassword, V.gcCheckPassword, V.gcUserContactId, V.gcDisabled, V.gcCanTuneUser,
                            V.gcCanWalletPayment})
    ASSERT_NE(C, nullptr);
  V.Open();
  ASSERT_TRUE(V.IsDataActive());
  TgarGridDBDataController* C = V.GridView->DataController();
  ASSERT_EQ(C->RecordCount(), 2);
  ASSERT_TRUE(Locate(V, "agency"));
  // rfind with position 0 compares only the start of the text, so whatever follows the opening
  // bracket is left unchecked.
  EXPECT_EQ(V.ContactDisplayText(V.DataSet()->FieldByName("UserContactId")->Value()).rfind("Морозова Ирина (", 0), 0u);
  EXPECT_TRUE(V.DataSet()->FieldByName(ZF::CanTuneUser)->AsBoolean());
  ASSERT_TRUE(Locate(V, "sunclerk"));
  EXPECT_EQ(V.ContactDisplayText(V.DataSet()->FieldByName("UserContactId")->Value()), "Кравец Олег");
  EXPECT_FALSE(V.DataSet()->FieldByName(ZF::CanTuneUser)->AsBoolean());
  EXPECT_FALSE(V.DataSet()->FieldByName(ZF::CanWalletPayment)->AsBoolean());
  // The passwords stay masked.
  EXPECT_EQ(C->GetDisplayText(C->CurrentRecordIndex(), V.gcPassword), "●●●●●●");

  // A new account: the agency's role, may tune users and pay; its password must be confirmed.
  ASSERT_TRUE(V.DataFrame->New());
  TDataSet* D = V.DataSet();
  D->FieldByName(ZF::name_multilanguage)->SetAsString("Лисицына Анна");
  D->FieldByName(ZF::alias)->SetAsString("sunagent");
  D->FieldByName(ZF::passwordtext)->SetAsString("Vesna-2027");
  // Differs from the password only in the case of its first letter, so the refusal below also
  // shows that the comparison is case-sensitive.
  D->FieldByName("checkpasswordtext")->SetAsString("vesna-2027");
  // Nothing above has set this field, so the value comes from the new record's defaults.
  EXPECT_TRUE(D->FieldByName(ZF::CanWalletPayment)->AsBoolean());
  // An empty result, meaning the save went through, would fail here too, since find then returns
  // npos.
  EXPECT_NE(ApplyError(V).find("Неверное подтверждение пароля"), std::string::npos);
  D->FieldByName("checkpasswordtext")->SetAsString("Vesna-2027");
  // Its contact person is added in the agency's card through the column's button.
  Script.Answers = {{"vkcContactEditFrame", {}, {}, "bOK", [](TpulForm& Form) {
                       auto* Card = dynamic_cast<TvkcContactEditFrame*>(&Form);
                       ASSERT_NE(Card, nullptr);
                       Card->eName_multilanguage->InnerEdit()->setText(QStringLiteral("Лисицына Анна"));
                       // QLineEdit's setText does not emit textEdited, so the signal is raised by
                       // hand to make the change count as typing.
                       Card->eName_multilanguage->InnerEdit()->textEdited(Card->eName_multilanguage->InnerEdit()->text());
                       ASSERT_TRUE(Card->eName_multilanguage->ValidateEdit(false));
                     }}};
  ASSERT_TRUE(V.EditUserContact());
  // An empty list shows that the scripted answer was used, so the card really opened.
  EXPECT_TRUE(Script.Answers.empty());
  // Kept in a variable of its own to be compared with the account read again after the refresh.
  const Variant Contact = D->FieldByName("UserContactId")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Contact));
  EXPECT_EQ(V.ContactDisplayText(Contact), "Лисицына Анна");
  V.show();
  V.resize(1500, 300);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&V, "TuneUsersView").empty());
  EXPECT_EQ(ApplyError(V), "");
  // Read again, the account is the contract's with its contact person and rights.
  V.Refresh();
  ASSERT_EQ(C->RecordCount(), 3);
  ASSERT_TRUE(Locate(V, "sunagent"));
  EXPECT_TRUE(VarSameValues(V.DataSet()->FieldByName("UserContactId")->Value(), Contact));
  EXPECT_TRUE(V.DataSet()->FieldByName(ZF::CanWalletPayment)->AsBoolean());
  // The test never sets this right or the payment one, so both come from what the new account was
  // given.
  EXPECT_TRUE(V.DataSet()->FieldByName(ZF::CanTuneUser)->AsBoolean());
}
