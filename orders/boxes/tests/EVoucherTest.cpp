// The electronic voucher of demo book 1520 through the order book editor: the strip under the
// customer names it, its editor shows the contract, the end customer and the tourists, refuses what
// the register would not take, and a changed end customer is saved with the book.
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include <cmath>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garGridColumn.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkoEVoucherEditFrm.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/boxes/vkoOrderMoneyEdit.h"
#include "orders/editor/vkoEVoucherBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/pulGridTyping.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

// The program's common lookups the voucher names things from: currencies, countries.
struct TCommonLookups {
  TpulClientDataSet List;
  TgarClientDataSource Countries;
  explicit TCommonLookups(TStandInServer& Server) {
    List.SetAppServer(Server.Providers);
    List.SetProviderName("vkc_Currency_Lookup");
    List.Open();
    RegisterVkcLookup("cdsCurrencyLookup", &List);
    Countries.SetAppServer(Server.Providers);
    Countries.SetProviderName("vkc_Geography_LookupEx");
    Countries.SetFilter("Level = 1");
    Countries.SetFiltered(true);
    Countries.Open();
    RegisterVkcLookup("cdsCountryLookup", &Countries);
  }
  ~TCommonLookups() {
    UnregisterVkcLookup("cdsCurrencyLookup");
    UnregisterVkcLookup("cdsCountryLookup");
  }
};

}  // namespace

TEST(EVoucherEditor, TheBooksVoucherIsCheckedInItsEditorAndItsNewCustomerIsSavedWithTheBook) {
  TStandInServer Server{"boxes_evoucher"};
  TAdministratorEmployee Employee;  // the editors' employee
  TCommonLookups Currencies{Server};
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  std::vector<std::string> Messages;
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(1), false));
    Editor->show();
    QApplication::processEvents();
    auto* Strip = Editor->findChild<TvkoEVoucherBox*>("vkoEVoucherBox");
    ASSERT_NE(Strip, nullptr);
    EXPECT_TRUE(Strip->isVisibleTo(Editor.get()));
    EXPECT_EQ(Strip->eEVoucher->EditingText(), "ЭП-000127");
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorEVoucherStrip").empty());

    int Shown = 0;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Frame = F.findChild<TvkoEVoucherEditFrame*>("TvkoEVoucherEditFrame");
      if (!Frame) {
        AnswerModalFormYes(F, Messages);
        return;
      }
      ++Shown;
      F.resize(820, 620);
      F.show();
      QApplication::processEvents();
      TDataSet* V = Frame->GetDataFrame()->GetDataSet();
      ASSERT_NE(V, nullptr);
      // The person who is the end customer, on its own page; the type is the voucher's own.
      EXPECT_EQ(Frame->eTypeCustomer->currentIndex(), int(ectPerson));
      EXPECT_FALSE(Frame->eTypeCustomer->isEnabled());
      ASSERT_EQ(Frame->pcEndCustomerType->count(), 1);
      EXPECT_EQ(Frame->pcEndCustomerType->tabText(0).toStdString(), "Физическое лицо");
      EXPECT_EQ(Frame->eEVoucherRemotingId->EditingText(), "{3E0C2D61-7F0B-4C55-9C1A-5A8D21B6E410}");
      for (auto [Page, Name] : {std::pair{Frame->tsContract, "EVoucherEditorContract"}, {Frame->tsCustomer, "EVoucherEditorCustomer"},
                                {Frame->tsTourist, "EVoucherEditorTourists"}}) {
        Frame->pcEVoucher->setCurrentWidget(Page);
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(&F, Name).empty());
      }
      auto* OK = F.findChild<TpulButton*>("bOK");
      ASSERT_NE(OK, nullptr);
      const double Today = std::floor(UTCTimeToLocalTime(NowUTC()));
      // A contract of tomorrow is refused by its editor.
      Frame->pcEVoucher->setCurrentWidget(Frame->tsContract);
      // The contract's date is given once; a day to come is refused.
      EXPECT_TRUE(Frame->eDocDate->Properties()->ReadOnly());
      TpulCustomDataFrame* Voucher = Frame->GetDataFrame();
      ASSERT_TRUE(Voucher->Edit());
      const Variant Date = V->FieldByName("DocDate")->Value();
      V->FieldByName("DocDate")->SetValue(Variant(Today + 1));
      OK->click();
      V->FieldByName("DocDate")->SetValue(Date);
      // A voucher without gateway: refused, the editor stays open.
      const Variant Gateway = V->FieldByName("EVoucherRemotingId")->Value();
      ASSERT_TRUE(Voucher->Edit());
      V->FieldByName("EVoucherRemotingId")->SetValue(Variant::Null());
      OK->click();
      // An agency's user is sent to the operator instead of reading the reasons.
      EXPECT_EQ(EVoucherValidationError(*V, nullptr, ectPerson, true, false, Today),
                "Невозможно автоматически определить шлюз обмена с ГИС ЭП.\r\nСохранение данных по электронной путёвке "
                "невозможно.\r\nДля получения более подробной информации обратитесь в компанию туроператор.");
      ASSERT_TRUE(Voucher->Edit());
      V->FieldByName("EVoucherRemotingId")->SetValue(Gateway);
      // A juridical person takes the person's place; without its TIN it is refused.
      Frame->pcEVoucher->setCurrentWidget(Frame->tsCustomer);
      Frame->eTypeCustomer->setCurrentIndex(int(ectJuridicalPerson));
      ASSERT_EQ(Frame->pcEndCustomerType->count(), 1);
      EXPECT_EQ(Frame->pcEndCustomerType->tabText(0).toStdString(), "Юридическое лицо");
      auto Type = [&](const char* Name, const Variant& Value) {
        auto* E = Frame->tsJuridicalPerson->findChild<TgarCustomEdit*>(Name);
        ASSERT_NE(E, nullptr) << Name;
        E->SetEditValueAsTyped(Value, true);
      };
      Type("eName", Variant(std::string("ООО \"Иванов и партнёры\"")));
      Type("eCitizenshipId", Variant(1));
      Type("eRegistrationAddress", Variant(std::string("г. Москва, ул. Тверская, д. 7")));
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&F, "EVoucherEditorJuridicalCustomer").empty());
      OK->click();
      Type("eTIN", Variant(std::string("7701234567")));
      OK->click();
    });
    Strip->eEVoucher->ClickButton(0);
    SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
    EXPECT_EQ(Shown, 1);
    ASSERT_EQ(Messages.size(), 3u);
    EXPECT_EQ(Messages[0], "Дата заключения договора не может быть в будущем.");
    EXPECT_EQ(Messages[1].rfind("Невозможно автоматически определить шлюз обмена с ГИС ЭП.\r\nВозможные причины:", 0), 0u) << Messages[1];
    EXPECT_EQ(Messages[2], "Поле не может быть пустым.");
    ASSERT_TRUE(Editor->Apply());
    auto Count = [&](const std::string& Sql) {
      auto& Db = Server.Server->Database();
      std::lock_guard G(Db.Lock());
      return Db.Query(Sql).Rows[0][0].AsInt64();
    };
    EXPECT_EQ(Count("SELECT count(*) FROM vko_evoucherjuridicalperson WHERE EVoucherId = 1 AND TIN = '7701234567'"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM vko_evoucherperson WHERE EVoucherId = 1"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM vko_evoucher WHERE Id = 1 AND UpdateDateTime IS NOT NULL"), 1);
  }
  OrderBookConnectHook() = nullptr;
  FailUnansweredModalForms();
}


namespace {

// Demo book 1520 in its editor; Work runs in the voucher's editor, opened from the strip with the
// register's right as given.
struct TVoucherOfBook1520 {
  TStandInServer Server;
  TAdministratorEmployee Employee;  // the editors' employee
  TCommonLookups Currencies{Server};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  // The answer to the next question ("OK" or "Cancel").
  const char* Answer = "OK";
  // The voucher is sent by hand (its button instead of the mark).
  bool ManualPublish = false;
  explicit TVoucherOfBook1520(const char* Name) : Server(Name) {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
  }
  ~TVoucherOfBook1520() {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    RegisterEVoucherEditor();
    FailUnansweredModalForms();
  }
  void Open(bool Right, const std::function<void(TpulForm&, TvkoEVoucherEditFrame&)>& Work) {
    EVoucherEditorOpener() = [Right, Manual = ManualPublish](const TvkoEVoucherSetUp& Given) {
      TvkoEVoucherSetUp SetUp = Given;
      SetUp.RegistrationDataChange = Right;
      SetUp.ManualPublish = Manual;
      return ShowEVoucherEditor(SetUp);
    };
    int Shown = 0;
    SetModalFormTestHook([&](TpulForm& F) {
      auto* Frame = F.findChild<TvkoEVoucherEditFrame*>("TvkoEVoucherEditFrame");
      if (!Frame) {
        if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
        if (auto* B = F.findChild<TpulButton*>(Answer)) B->click();
        return;
      }
      ++Shown;
      F.resize(820, 620);
      F.show();
      QApplication::processEvents();
      Work(F, *Frame);
    });
    auto* Strip = Editor->findChild<TvkoEVoucherBox*>("vkoEVoucherBox");
    ASSERT_NE(Strip, nullptr);
    Strip->eEVoucher->ClickButton(0);
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
    EXPECT_EQ(Shown, 1);
  }
  int64_t Count(const std::string& Sql) {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    return Db.Query(Sql).Rows[0][0].AsInt64();
  }
};


}  // namespace

// The register's number and date change by hand only with the right; an emptied number asks
// first: refused, the number and every code stay; confirmed, the register's date, QR code and
// codes of the customer and the tourists go with it, and the book saves them so.
TEST(EVoucherEditor, TheRegistersNumberChangesOnlyWithTheRightAndItsClearingTakesTheCodesAlong) {
  TVoucherOfBook1520 Book("boxes_evoucher_number");
  ASSERT_TRUE(Book.Editor->Edit(Variant(1), false));
  Book.Editor->show();
  QApplication::processEvents();
  Book.Open(false, [](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
    EXPECT_TRUE(Frame.eEVoucherNumber->Properties()->ReadOnly());
    EXPECT_TRUE(Frame.eEVoucherDate->Properties()->ReadOnly());
    F.findChild<TpulButton*>("bCancel")->click();
  });
  Book.Open(true, [&Book](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
    EXPECT_FALSE(Frame.eEVoucherNumber->Properties()->ReadOnly());
    EXPECT_FALSE(Frame.eEVoucherDate->Properties()->ReadOnly());
    TDataSet* V = Frame.GetDataFrame()->GetDataSet();
    TDataSet* T = Frame.vkoOrderBookTouristsListBox->DataFrame()->GetDataSet();
    auto TouristCodes = [T] {
      std::string Codes;
      for (T->First(); !T->Eof(); T->Next()) Codes += T->FieldByName("EVoucherCode")->AsString() + ";";
      return Codes;
    };
    const std::string Before = TouristCodes();
    EXPECT_EQ(Before, "Т-1001;Т-1002;");
    // Refused: nothing changes.
    Book.Answer = "Cancel";
    EXPECT_EQ(TypedTextRefusal(Frame.eEVoucherNumber, ""), "");
    ASSERT_EQ(Book.Messages.size(), 1u);
    EXPECT_EQ(Book.Messages[0],
              "При удалении номера Электронной путевки будут также удалены коды доступа заказчика и туристов.\r\n"
              "При повторной автоматической регистрации в ГИС ЭП будут присвоены новые коды доступа и номер электронной путевки.");
    EXPECT_EQ(V->FieldByName("EVoucherNumber")->AsString(), "ЭП-000127");
    EXPECT_EQ(Frame.eEVoucherNumber->EditingText(), "ЭП-000127");
    EXPECT_EQ(V->FieldByName("EVoucherCode")->AsString(), "К-4821");
    EXPECT_FALSE(V->FieldByName("EVoucherDate")->IsNull());
    EXPECT_EQ(TouristCodes(), Before);
    // Confirmed: the codes go.
    Book.Answer = "OK";
    EXPECT_EQ(TypedTextRefusal(Frame.eEVoucherNumber, "  "), "");
    ASSERT_EQ(Book.Messages.size(), 2u);
    EXPECT_TRUE(V->FieldByName("EVoucherCode")->IsNull());
    EXPECT_TRUE(V->FieldByName("EVoucherDate")->IsNull());
    EXPECT_TRUE(V->FieldByName("EVoucherQR")->IsNull());
    EXPECT_EQ(TouristCodes(), ";;");
    F.findChild<TpulButton*>("bOK")->click();
  });
  EXPECT_EQ(Book.Messages.size(), 2u);
  ASSERT_TRUE(Book.Editor->Apply());
  EXPECT_EQ(Book.Count("SELECT count(*) FROM vko_evoucher WHERE Id = 1 AND EVoucherNumber IS NULL AND EVoucherCode IS NULL "
                       "AND EVoucherDate IS NULL"),
            1);
  EXPECT_EQ(Book.Count("SELECT count(*) FROM vko_tourist WHERE OrderBookId = 1 AND EVoucherCode IS NOT NULL"), 0);
}

// The contract's price is a money value: its amount and currency become the voucher's Price and
// CurrencyId together; a typed amount takes the voucher's currency. The tourists' page shows the
// register's columns, and the customer's page is as high as the shown customer needs.
TEST(EVoucherEditor, ThePriceSetsAmountAndCurrencyTogetherAndThePagesFitTheirContents) {
  TVoucherOfBook1520 Book("boxes_evoucher_price");
  ASSERT_TRUE(Book.Editor->Edit(Variant(1), false));
  Book.Editor->show();
  QApplication::processEvents();
  Book.Open(true, [](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
    TDataSet* V = Frame.GetDataFrame()->GetDataSet();
    // A price kept without its money value shows its amount.
    EXPECT_NE(Frame.ePriceValue->EditingText().find("68"), std::string::npos) << Frame.ePriceValue->EditingText();
    EXPECT_EQ(TypedTextRefusal(Frame.ePriceValue, "70000"), "");
    EXPECT_EQ(V->FieldByName("Price")->AsFloat(), 70000.0);
    EXPECT_EQ(V->FieldByName("CurrencyId")->AsInteger(), 1);
    Frame.ePriceValue->SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(Currency::FromDouble(1250)), Variant(2)), true);
    EXPECT_EQ(V->FieldByName("Price")->AsFloat(), 1250.0);
    EXPECT_EQ(V->FieldByName("CurrencyId")->AsInteger(), 2);

    Frame.pcEVoucher->setCurrentWidget(Frame.tsTourist);
    QApplication::processEvents();
    for (const char* Name : {"dgvTouristCitizenshipId", "dgvTouristEVoucherCode", "dgvTouristDocumentType"}) {
      TgarGridColumn* C = Frame.vkoOrderBookTouristsListBox->Column(Name);
      ASSERT_NE(C, nullptr) << Name;
      EXPECT_TRUE(C->Visible) << Name;
    }
    EXPECT_FALSE(RenderWidgetToPng(&F, "EVoucherEditorTouristsColumns").empty());

    Frame.pcEVoucher->setCurrentWidget(Frame.tsCustomer);
    QApplication::processEvents();
    // The customer's code follows the page control 4 pixels below; the control is no higher than
    // its page needs.
    EXPECT_EQ(Frame.pcEndCustomerType->height(), Frame.pcEndCustomerType->sizeHint().height());
    EXPECT_EQ(Frame.eEVoucherCode->geometry().top() - Frame.pcEndCustomerType->geometry().bottom() - 1, 4);
    F.findChild<TpulButton*>("bOK")->click();
  });
  ASSERT_TRUE(Book.Editor->Apply());
  EXPECT_EQ(Book.Count("SELECT count(*) FROM vko_evoucher WHERE Id = 1 AND Price = 1250 AND CurrencyId = 2"), 1);
}

// A voucher sent by hand: the button, not the mark; pressed, it marks the voucher sent now and
// stays down as "Отправлено".
TEST(EVoucherEditor, TheSendButtonMarksTheVoucherSent) {
  TVoucherOfBook1520 Book("boxes_evoucher_send");
  Book.ManualPublish = true;
  ASSERT_TRUE(Book.Editor->Edit(Variant(1), false));
  Book.Editor->show();
  QApplication::processEvents();
  Book.Open(true, [](TpulForm& F, TvkoEVoucherEditFrame& Frame) {
    TDataSet* V = Frame.GetDataFrame()->GetDataSet();
    EXPECT_TRUE(Frame.bPublish->isVisibleTo(&Frame));
    EXPECT_FALSE(Frame.eIsPublished->isVisibleTo(&Frame));
    EXPECT_TRUE(Frame.bPublish->isChecked());
    EXPECT_EQ(Frame.bPublish->text().toStdString(), "Отправлено");
    // Taken back, then sent again by the button.
    ASSERT_TRUE(Frame.GetDataFrame()->Edit());
    V->FieldByName("IsPublished")->SetValue(Variant(false));
    Frame.UpdatePublishControls();
    EXPECT_EQ(Frame.bPublish->text().toStdString(), "Отправить");
    const double Before = UTCTimeToLocalTime(NowUTC());
    Frame.bPublish->click();
    EXPECT_TRUE(V->FieldByName("IsPublished")->AsBoolean());
    EXPECT_GE(V->FieldByName("PublishedDateTime")->AsFloat(), Before - 1.0 / 86400);
    EXPECT_TRUE(Frame.bPublish->isChecked());
    EXPECT_EQ(Frame.bPublish->text().toStdString(), "Отправлено");
    F.findChild<TpulButton*>("bCancel")->click();
  });
}
