// The invoice boxes inside the order book editor over the stand-in's demo books in process: the
// header, the lines grid with its detail and footers, the pages each invoice shows, the payment
// commands with the statuses they bring, the commission-contract marks and the annulment question.
#include <cctype>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "documents/invoices/vkoBaseDocumentEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulDialogAnswers.h"
#include "documents/invoices/tests/InvoiceBoxFixture.h"


TEST_F(TInvoiceBoxTest, TheCustomerInvoiceShowsItsHeaderLinesScheduleAndConditions) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3001, vkoCustomerInvoiceBoxClass, 3001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Text(Box, "eDocNumber"), "1601");
  EXPECT_NE(Text(Box, "eTotal").find("12"), std::string::npos) << Text(Box, "eTotal");
  EXPECT_EQ(Text(Box, "ePayPercentMargin"), "0,5 %");
  // A currency shows by its short name, not by its number.
  EXPECT_EQ(Text(Box, "eCurrencyId"), "руб.");
  // The people, the seller, the buyer and the schemes show by their names, not by their numbers.
  struct Named {
    const char* Editor;
    const char* Text;
  };
  for (const Named& N : {Named{"eResponsibleId", "Админ"}, Named{"eOrgId", "Вояж"}, Named{"eJuridicalPersonId", "Вояж"},
                         Named{"ePartnerId", "Солн.берег"}, Named{"ePaymentScheme", "Оплата туроператору"},
                         Named{"ePaymentsControlScheme", "Юридическое лицо"}})
    EXPECT_EQ(Text(Box, N.Editor), N.Text) << N.Editor;
  for (const char* Field : {"TransactionScheme", "TaxSchemeId"}) {
    TgarGridColumn* C = Box->gvBaseDocumentItem->DataController()->ColumnByFieldName(Field);
    ASSERT_TRUE(C && C->OnGetDisplayText) << Field;
    const std::string Shown = C->OnGetDisplayText(Box->gvBaseDocumentItem->DataController(), 0);
    EXPECT_FALSE(Shown.empty() || std::isdigit(static_cast<unsigned char>(Shown[0]))) << Field << ": " << Shown;
  }
  // The lines: two order-level lines; the first has two service lines under it.
  EXPECT_EQ(Rows(Box->gvBaseDocumentItem), 2);
  Box->gvBaseDocumentItem->FocusRecord(0);
  QApplication::processEvents();
  EXPECT_EQ(Box->gvServiceDetail->DataController()->RecordCount(), 2);
  EXPECT_EQ(Footer(Box->gvBaseDocumentItem, "OrderData"), "Итого:");
  // Paid on the spot in two supplier currencies: two totals joined by "; ".
  EXPECT_NE(Footer(Box->gvBaseDocumentItem, "OnArrivalTotal").find("; "), std::string::npos);
  // Issued with a schedule: the schedule page shows; of three conditions two have a sum.
  EXPECT_TRUE(Box->PageVisible(Box->tsPayments));
  EXPECT_TRUE(Box->PageVisible(Box->tsPaymentShedule));
  EXPECT_TRUE(Box->PageVisible(Box->tsCustomerPenaltySchedule));
  EXPECT_EQ(Rows(Box->gvCustomerPenaltyCondition), 2);
  EXPECT_EQ(Box->lPenaltyWarning->text().toStdString(),
            "Аннуляция, начиная с указанных дат, повлечет за собой возмещение фактических затрат туроператора.");
  EXPECT_EQ(Box->lPaymentScheduleWarning->text().toStdString(),
            "Минимальный процент предоплаты должен быть внесен до даты платежа во избежание аннуляции заявки.");
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "InvoiceEditBoxLines").empty());
  Box->pcServices->setCurrentWidget(Box->tsPaymentShedule);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "InvoiceEditBoxSchedule").empty());
}

TEST_F(TInvoiceBoxTest, PaymentsBringTheStatusesOfTheirSums) {
  // 20 000 with 8 000 paid (and 5 000 cancelled, which counts nowhere).
  TvkoBaseDocumentEditBox* Box = OpenBox(3002, vkoCustomerInvoiceBoxClass, 3002);
  ASSERT_NE(Box, nullptr);
  Box->pcServices->setCurrentWidget(Box->tsPayments);
  QApplication::processEvents();
  EXPECT_EQ(Box->gvVkc_payment->DataController()->RecordCount(), 3);
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "InvoiceEditBoxPayments").empty());
  struct Step {
    int64_t Amount;
    bool Fixed;
    int32_t Status;
  };
  // 8 000 + 2 000 = 10 000: part paid; + 10 000 fixed = 20 000: paid with a fixed payment.
  const Step Steps[] = {{2000, false, 3}, {10000, true, 9}};
  for (const Step& S : Steps) {
    Box->NewPayment();
    TDataSet* P = Box->Payments();
    ASSERT_TRUE(Box->PaymentIsNew()) << S.Amount;
    if (P->State() == dsBrowse) P->Edit();
    P->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(S.Amount)));
    P->FieldByName("PayDocument")->SetValue(Variant(std::string("п/п ") + std::to_string(S.Amount)));
    P->FieldByName("Fixed")->SetValue(Variant(S.Fixed));
    ASSERT_TRUE(Editor->Book().GetPaymentDataFrame()->Apply());
    EXPECT_EQ(VarToIntOrZero(InvoiceField(Box, "DocumentStatus")), S.Status) << S.Amount;
  }
  EXPECT_EQ(VarToCurrOrZero(InvoiceField(Box, "PrepayValue")), Currency::FromInt(20000));
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Дата аннуляции будет скорректирована после сохранения заявки.");
  // Cancelling the fixed 10 000 leaves 10 000: part paid, still with a fixed payment? No: the
  // fixed one is gone, so plain part paid.
  ASSERT_TRUE(Box->Payments()->Locate("PayDocument", Variant(std::string("п/п 10000")), 0));
  Box->CancelPayment();
  EXPECT_EQ(VarToIntOrZero(InvoiceField(Box, "DocumentStatus")), 3);
  EXPECT_EQ(VarToCurrOrZero(InvoiceField(Box, "PrepayValue")), Currency::FromInt(10000));
}

TEST_F(TInvoiceBoxTest, AHeldInvoiceStaysHeldWhenNothingIsPaid) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3004, vkoCustomerInvoiceBoxClass, 3004);
  ASSERT_NE(Box, nullptr);
  Box->NewPayment();
  ASSERT_TRUE(Box->PaymentIsNew());
  if (Box->Payments()->State() == dsBrowse) Box->Payments()->Edit();
  Box->Payments()->FieldByName("PayAmount")->SetValue(Variant(Currency::FromInt(0)));
  ASSERT_TRUE(Editor->Book().GetPaymentDataFrame()->Apply());
  EXPECT_EQ(VarToIntOrZero(InvoiceField(Box, "DocumentStatus")), 7);
}

TEST_F(TInvoiceBoxTest, TheCancellationQuestionNamesBothSidesOfTheOrder) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3006, vkoCustomerInvoiceBoxClass, 3006);
  ASSERT_NE(Box, nullptr);
  const std::vector<int32_t> Ids = Box->CollectCancelIds();
  EXPECT_EQ(Ids, (std::vector<int32_t>{3006, 3016}));
  EXPECT_EQ(Box->BuildCancelQuestion(Ids),
            "Вы действительно хотите аннулировать счет покупателя №1606 и счет субагентства №1606?\n"
            "После аннуляции счёта заявка будет автоматически сохранена.");
}

TEST_F(TInvoiceBoxTest, ACommissionContractSubagencyInvoiceMarksUnconfirmedAmounts) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3006, vkoSubCustomerInvoiceBoxClass, 3016);
  ASSERT_NE(Box, nullptr);
  EXPECT_FALSE(Box->PageVisible(Box->tsPayments));
  TgarGridDBTableView* V = Box->gvBaseDocumentItem;
  ASSERT_EQ(Rows(V), 1);
  TgarGridColumn* Commission = V->DataController()->ColumnByFieldName("Commission");
  int Row = -1;
  for (int R = 0; R < V->DataController()->RecordCount(); ++R)
    if (V->DataController()->RecordFilter(V->DataController(), R)) Row = R;
  const std::string Cell = Commission->OnGetDisplayText(V->DataController(), Row);
  ASSERT_FALSE(Cell.empty());
  EXPECT_EQ(Cell.back(), '*');
  EXPECT_EQ(Commission->OnGetHint(V->DataController(), Row), "Окончательно величина должна быть согласованна с поставщиком");
  EXPECT_EQ(Footer(V, "Commission").back(), '*');
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "SubagencyInvoiceEditBox").empty());
}

TEST_F(TInvoiceBoxTest, AnAnnulledInvoiceShowsNoScheduleAndGivesBackTheWalletMoney) {
  TvkoBaseDocumentEditBox* Box = OpenBox(3007, vkoCustomerInvoiceBoxClass, 3007);
  ASSERT_NE(Box, nullptr);
  EXPECT_FALSE(Box->PageVisible(Box->tsPaymentShedule));
  // The book's annulled invoices are read from the server on demand.
  Box->SetShowAvoided(Variant(3007), true, false);
  ASSERT_NE(Box->AvoidedInvoices(), nullptr);
  EXPECT_EQ(Box->AvoidedInvoices()->RecordCount(), 1);
  Box->ReturnWalletRemainder();
  TDataSet* P = Box->Payments();
  ASSERT_TRUE(P->Locate("PayAmount", Variant(Currency::FromInt(-700)), 0));
  EXPECT_TRUE(VarToBoolOrFalse(P->FieldByName("IsTransferred")->Value()));
  EXPECT_FALSE(VarToBoolOrFalse(P->FieldByName("IsTransfer")->Value()));
}

// Closing the book's editor: its invoice boxes, the editor's own and one placed on its page, go
// while the book and its invoice frames are whole (they went after the book and read and unhooked
// frames already freed, which corrupted the heap).
TEST_F(TInvoiceBoxTest, TheInvoiceBoxesGoBeforeTheBookWhenTheEditorCloses) {
  TvkoBaseDocumentEditBox* Placed = OpenBox(3006, vkoCustomerInvoiceBoxClass, 3006);
  ASSERT_NE(Placed, nullptr);
  QWidget* Own = Editor->GetSubCustomerInvoiceBox();
  ASSERT_NE(Own, nullptr);
  const std::weak_ptr<IInterface> Book = Editor->BookInterface();
  int Gone = 0, BookWhole = 0;
  for (QWidget* Box : {static_cast<QWidget*>(Placed), Own})
    QObject::connect(Box, &QObject::destroyed, [&] {
      ++Gone;
      if (!Book.expired()) ++BookWhole;
    });
  Editor.reset();
  EXPECT_EQ(Gone, 2);
  EXPECT_EQ(BookWhole, 2);
}
