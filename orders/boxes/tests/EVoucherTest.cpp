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
#include "orders/boxes/vkoEVoucherEditFrm.h"
#include "orders/editor/vkoEVoucherBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/pulGridTyping.h"
#include "testkit/vkcSaveCheckAnswers.h"

TEST(EVoucherEditor, TheBooksVoucherIsCheckedInItsEditorAndItsNewCustomerIsSavedWithTheBook) {
  TStandInServer Server{"boxes_evoucher"};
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

