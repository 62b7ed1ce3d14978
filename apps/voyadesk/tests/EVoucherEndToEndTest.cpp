// The electronic voucher of demo book 1520 against the real stand-in over its socket: the strip
// under the customer opens the voucher's editor, the end customer's phone is changed there, the
// book is saved, and the book opened again shows the new phone.
#include <QApplication>
#include <QComboBox>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkoEVoucherEditFrm.h"
#include "orders/editor/vkoEVoucherBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/OrderBookListTestKit.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

// Opens the book's voucher from its strip; Work runs in the voucher's editor.
void OpenVoucherOfBook(const std::function<void(TpulForm&, TvkoEVoucherEditFrame&)>& Work, std::vector<std::string>& Messages,
                       bool Save) {
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* Frame = F.findChild<TvkoEVoucherEditFrame*>("TvkoEVoucherEditFrame")) {
      ++Shown;
      F.resize(820, 620);
      F.show();
      QApplication::processEvents();
      Work(F, *Frame);
      return;
    }
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    AnswerModalFormYes(F, Messages);
  });
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  auto* Strip = Editor->findChild<TvkoEVoucherBox*>("vkoEVoucherBox");
  ASSERT_NE(Strip, nullptr);
  EXPECT_TRUE(Strip->isVisibleTo(Editor.get()));
  EXPECT_EQ(Strip->eEVoucher->EditingText(), "ЭП-000127");
  Strip->eEVoucher->ClickButton(0);
  EXPECT_EQ(Shown, 1);
  if (Save) {
    EXPECT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  }
}

TgarCustomEdit* PersonEditor(TvkoEVoucherEditFrame& Frame, const char* Name) {
  return Frame.tsPerson->findChild<TgarCustomEdit*>(Name);
}

}  // namespace

TEST(EVoucherEndToEnd, TheEndCustomersPhoneIsChangedInTheVoucherSavedWithTheBookAndReadBack) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  OpenVoucherOfBook(
      [&](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
        Frame.pcEVoucher->setCurrentWidget(Frame.tsCustomer);
        QApplication::processEvents();
        // The person's citizenship by its country, the trip type by its name.
        ASSERT_NE(PersonEditor(Frame, "eCitizenshipId"), nullptr);
        EXPECT_EQ(PersonEditor(Frame, "eCitizenshipId")->EditingText(), "RU");
        EXPECT_EQ(Frame.eType->EditingText(), "Отдых");
        // Book 1520 is not marked by hand as a voucher book: the register's mark shows, not "Отправить".
        EXPECT_TRUE(Frame.bPublish->isHidden());
        EXPECT_FALSE(Frame.eIsPublished->isHidden());
        PersonEditor(Frame, "ePhone")->SetEditValueAsTyped(Variant(std::string("+7 900 555-66-77")), true);
        EXPECT_FALSE(RenderWidgetToPng(&F, "EVoucherEndToEnd").empty());
        F.findChild<TpulButton*>("bOK")->click();
      },
      Messages, true);
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    EXPECT_EQ(Db.Query("SELECT Phone FROM vko_evoucherperson WHERE EVoucherId = 1").Rows.at(0).at(0).AsString(), "+7 900 555-66-77");
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_evoucher WHERE Id = 1 AND UpdateDateTime IS NOT NULL").Rows.at(0).at(0).AsInt64(), 1);
  }
  // Read back: the book opened again shows the new phone; the editor is left with Cancel.
  std::string Phone;
  OpenVoucherOfBook(
      [&](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
        Phone = PersonEditor(Frame, "ePhone")->EditingText();
        F.findChild<TpulButton*>("bCancel")->click();
      },
      Messages, false);
  EXPECT_EQ(Phone, "+7 900 555-66-77");
}

// Demo book 1532 is a private person's (personal card ПК-000101) and has no voucher yet: its new
// voucher's person customer starts as the card's default customer, as the stand-in serves him.
TEST(EVoucherEndToEnd, APrivatePersonsNewVoucherStartsItsPersonCustomerFromThePersonalCard) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Shown = 0;
  std::map<std::string, std::string> Typed;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoEVoucherEditFrame*>("TvkoEVoucherEditFrame");
    if (!Frame) {
      AnswerModalFormYes(F, Messages);
      return;
    }
    ++Shown;
    F.resize(820, 620);
    F.show();
    Frame->pcEVoucher->setCurrentWidget(Frame->tsCustomer);
    QApplication::processEvents();
    // The card's customers, as the stand-in serves them.
    EXPECT_TRUE(Frame->dsPersonalCardCustomer->Active());
    if (Frame->dsPersonalCardCustomer->Active()) {
      EXPECT_EQ(Frame->dsPersonalCardCustomer->RecordCount(), 2) << "Иванов and his wife";
    }
    // A new voucher: its customer's type is chosen here, none to begin with.
    EXPECT_TRUE(Frame->eTypeCustomer->isEnabled());
    EXPECT_EQ(Frame->eTypeCustomer->currentIndex(), int(ectNone));
    Frame->eTypeCustomer->setCurrentIndex(int(ectPerson));
    QApplication::processEvents();
    for (const char* Name : {"eLastName", "eFirstName", "eMiddleName", "ePhone", "eEMail", "eRegistrationAddress", "eDocumentNumber"})
      if (TgarCustomEdit* E = PersonEditor(*Frame, Name)) Typed[Name] = E->EditingText();
    EXPECT_FALSE(RenderWidgetToPng(&F, "EVoucherPersonalCardCustomer").empty());
    F.findChild<TpulButton*>("bCancel")->click();
  });
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(23), false));
  Editor->show();
  QApplication::processEvents();
  Editor->OpenEVoucher();
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  const std::map<std::string, std::string> Card = {{"eLastName", "Иванов"},
                                                   {"eFirstName", "Иван"},
                                                   {"eMiddleName", "Петрович"},
                                                   {"ePhone", "+7 916 555-10-01"},
                                                   {"eEMail", "ivanov@mail.example"},
                                                   {"eRegistrationAddress", "г. Москва, ул. Ленина, д. 1, кв. 5"},
                                                   {"eDocumentNumber", "4510 123456"}};
  EXPECT_EQ(Typed, Card);
  Editor.reset();
  SetModalFormTestHook(nullptr);
}

// Demo book 1534 (a private person's, personal card ПК-000102) is marked by hand as a book that
// issues an electronic voucher and has none yet. Opened from the list, it shows the voucher strip;
// a click there opens a new voucher that is sent by hand with "Отправить", and the book's save
// stores it as sent through the gateway of the book's hotel.
TEST(EVoucherEndToEnd, ABookMarkedForAVoucherOpensANewOneFromItsStripThatIsSentByHand) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoEVoucherEditFrame*>("TvkoEVoucherEditFrame");
    if (!Frame) {
      AnswerModalFormsOfSave(F, Messages);
      return;
    }
    ++Shown;
    F.resize(820, 620);
    F.show();
    QApplication::processEvents();
    EXPECT_TRUE(Frame->bPublish->isVisibleTo(Frame));
    EXPECT_FALSE(Frame->eIsPublished->isVisibleTo(Frame));
    EXPECT_EQ(Frame->bPublish->text().toStdString(), "Отправить");
    EXPECT_EQ(Frame->eDocNumber->EditingText(), "1534");
    Frame->eType->SetEditValueAsTyped(Variant(1), true);
    // The end customer: the card's default customer, with his citizenship and document type.
    Frame->pcEVoucher->setCurrentWidget(Frame->tsCustomer);
    Frame->eTypeCustomer->setCurrentIndex(int(ectPerson));
    QApplication::processEvents();
    ASSERT_NE(PersonEditor(*Frame, "eLastName"), nullptr);
    EXPECT_EQ(PersonEditor(*Frame, "eLastName")->EditingText(), "Петров");
    PersonEditor(*Frame, "eCitizenshipId")->SetEditValueAsTyped(Variant(1), true);
    PersonEditor(*Frame, "eDocumentType")->SetEditValueAsTyped(Variant(1), true);
    Frame->pcEVoucher->setCurrentWidget(Frame->tsContract);
    QApplication::processEvents();
    Frame->bPublish->click();
    EXPECT_EQ(Frame->bPublish->text().toStdString(), "Отправлено");
    EXPECT_GE(Frame->bPublish->width(), static_cast<QWidget*>(Frame->bPublish)->sizeHint().width()) << "the caption whole";
    EXPECT_EQ(Frame->eStatus->EditingText(), "") << "no status yet";
    EXPECT_FALSE(RenderWidgetToPng(&F, "EVoucherSentByHand").empty());
    F.findChild<TpulButton*>("bOK")->click();
  });
  // The list, from the desktop's "Заказы", filtered to the book.
  TvkoOrderBookView* View = OpenOrderBookList(Client.Desktop());
  ASSERT_NE(View, nullptr);
  SetParam(View, "DocNumbers", Variant("1534"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  View->GridLevel->OpenCurrentDocument(true);
  ASSERT_TRUE(WaitUntil([&] { return View->LastEditor() != nullptr; }));
  auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(View->LastEditor());
  ASSERT_NE(Editor, nullptr);
  QApplication::processEvents();
  auto* Strip = Editor->findChild<TvkoEVoucherBox*>("vkoEVoucherBox");
  ASSERT_NE(Strip, nullptr);
  EXPECT_TRUE(Strip->isVisibleTo(Editor));
  EXPECT_EQ(Strip->eEVoucher->EditingText(), "");
  Strip->eEVoucher->ClickButton(0);
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_evoucher v JOIN vko_evoucherperson p ON p.EVoucherId = v.Id "
                       "WHERE v.OrderBookId = 25 AND v.IsPublished = 1 AND v.PublishedDateTime IS NOT NULL "
                       "AND v.EVoucherRemotingId IS NOT NULL AND v.DocNumber = '1534' AND p.LastName = 'Петров'")
                  .Rows.at(0).at(0).AsInt64(),
              1);
  }
  SetModalFormTestHook(nullptr);
}
