// The order book's document issue against the real stand-in over its socket: demo book 1521 (a
// confirmed, invoiced and prepaid hotel stay and transfer) issues its vouchers through the demo
// voucher forms of the print store into one PDF file, whose text shows the print rows, and the
// server keeps the issue's history event with the voucher numbers.
#include <QApplication>
#include <QDir>
#include <QLabel>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "framework/garAppFramework.h"
#include "framework/garPrint.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookAllOrder.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "reports/garPrintReportTech.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulToolOutput.h"
#include "tourism/common/vkcStartup.h"

namespace {
size_t Occurrences(const std::string& Text, const std::string& What) {
  size_t N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + What.size())) ++N;
  return N;
}
}  // namespace

TEST(OrderBookPrintEndToEnd, TheVouchersOfABookPrintToOnePdfAndTheIssueIsInTheHistory) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"OK", "Yes"})
      if (auto* Button = F.findChild<TpulButton*>(B)) {
        Button->click();
        return;
      }
  });
  {
    TgarApplicationItem* Document = OrderBookDocument();
    ASSERT_TRUE(Document);
    ASSERT_GE(Document->GetTreeChildCount(), 8) << "the book's print categories";
  }
  const std::string Pdf = Client.Dir.filePath("vouchers.pdf").toStdString();
  std::vector<std::string> Printed;
  TvkoOrderBookEditFrame::PrintRunHook() = [&](TvkoOrderBookEditFrame& Editor, const std::vector<TgarPrintForm*>& Forms) {
    for (TgarPrintForm* F : Forms) Printed.push_back(F->GetName());
    std::ofstream Out(Pdf, std::ios::binary);
    ASSERT_TRUE(Editor.PrintToStream(Forms, "PDF", Out));
  };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Open(Variant(2), true, false));
    Editor->show();
    QApplication::processEvents();
    // Both orders of the demo book are invoiced by their suppliers and the stay's invoice is paid
    // past the book's 30 % prepayment: both vouchers may be issued as the book stands.
    TpulCustomDataFrame* Summary = Editor->Book().Frame("vko_AllOrder");
    TDataSet* S = Summary->GetDataSet();
    EXPECT_TRUE(GetOrderPrepayState(*Editor->Book().BookFrame().GetDataSet(), Variant(1),
                                    FieldValueOrNull(*Editor->Book().BookFrame().GetDataSet(), "IssuePrepayPercent"), false,
                                    Variant::Null()));
    for (S->First(); !S->Eof(); S->Next()) {
      const int32_t Number = VarToIntDef(S->FieldByName("OrderNumber")->Value(), 0);
      EXPECT_EQ(VarToIntDef(S->FieldByName("SupplierInvoiceStatus")->Value(), 0), 3) << Number;
      EXPECT_TRUE(VarToBoolOrFalse(S->FieldByName("AllowPrintVoucher")->Value())) << Number;
    }
    Editor->PrintOrderBookVouchers(0);
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    // One run of the default forms: the hotel voucher and the transfer voucher.
    EXPECT_EQ(Printed, (std::vector<std::string>{"Ваучер на проживание", "Ваучер на трансфер"}));
    std::vector<std::string> Numbers;
    for (const std::u16string& N : Editor->PrintedTexts()) Numbers.push_back(WideToUtf8(N));
    EXPECT_EQ(Numbers, (std::vector<std::string>{"1521/1", "1521/2"}));
  }
  TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
  const std::string Text = PdfText(Pdf);
  // The first page as a picture beside the screens' renders.
  const std::string Png = RenderFolder() + "/OrderBookVouchersPdf";
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  EXPECT_EQ(std::system(("pdftoppm -png -r 70 -f 1 -l 1 -singlefile '" + Pdf + "' '" + Png + "'").c_str()), 0);
  EXPECT_NE(Text.find("ВАУЧЕР № 1521/1"), std::string::npos) << Text;
  EXPECT_NE(Text.find("ВАУЧЕР № 1521/2"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Групповой"), std::string::npos) << Text;
  // The stay's nights are its own seven, not one.
  EXPECT_TRUE(std::regex_search(Text, std::regex("Ночей:\\s+7\\b"))) << Text;
  // The stay's voucher names its hotel, its dates and its room's tourist; the transfer's its tourist.
  EXPECT_NE(Text.find("Горный воздух"), std::string::npos) << Text;
  EXPECT_TRUE(std::regex_search(Text, std::regex("Заезд:\\s+10\\.07\\.2027 — 17\\.07\\.2027"))) << Text;
  EXPECT_TRUE(std::regex_search(Text, std::regex("Туристы:\\s+Петров Олег Игоревич"))) << Text;
  EXPECT_GE(Occurrences(Text, "Петров Олег Игоревич"), 2) << Text;
  // The book's invoice form prints over the same book.
  {
    const std::string InvoicePdf = Client.Dir.filePath("invoice.pdf").toStdString();
    TvkoOrderBookEditFrame::PrintRunHook() = [&](TvkoOrderBookEditFrame& Editor, const std::vector<TgarPrintForm*>& Forms) {
      std::ofstream Out(InvoicePdf, std::ios::binary);
      ASSERT_TRUE(Editor.PrintToStream(Forms, "PDF", Out));
    };
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Open(Variant(2), true, false));
    Editor->PrintDefaultForm("apOrderBookInvoice");
    Editor.reset();
    TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
    const std::string Invoice = PdfText(InvoicePdf);
    EXPECT_NE(Invoice.find("Счет за заявку № 1521"), std::string::npos) << Invoice;
    // The letterhead is the seller's, the book's organisation (this demo book names none), not
    // the template's.
    EXPECT_EQ(Invoice.find("Велмар тур"), std::string::npos) << Invoice;
    // One row per order billed: the stay and the transfer, paid in full in roubles, named as the
    // currency lookup names them (not by the currency's id).
    EXPECT_TRUE(std::regex_search(Invoice, std::regex("1\\s+Полная оплата\\s+68\\D{0,3}600[.,]00\\s+руб\\."))) << Invoice;
    EXPECT_TRUE(std::regex_search(Invoice, std::regex("2\\s+Полная оплата\\s+1\\D{0,3}000[.,]00\\s+руб\\."))) << Invoice;
    // The invoice itself: its number, its lines by order and its total.
    EXPECT_NE(Invoice.find("Счет № 1521 от"), std::string::npos) << Invoice;
    EXPECT_TRUE(std::regex_search(Invoice, std::regex("Заказ 1: проживание\\s+1\\s+68\\D{0,3}600[.,]00"))) << Invoice;
    EXPECT_TRUE(std::regex_search(Invoice, std::regex("Заказ 2: трансфер\\s+1\\s+1\\D{0,3}000[.,]00"))) << Invoice;
    EXPECT_EQ(Occurrences(Invoice, "Заказ 1: проживание"), 1u) << Invoice;
    EXPECT_TRUE(std::regex_search(Invoice, std::regex("Итого:\\s+69\\D{0,3}600[.,]00"))) << Invoice;
  }
  // The book's own print lists its orders and its tourists.
  {
    const std::string BookPdf = Client.Dir.filePath("book.pdf").toStdString();
    TvkoOrderBookEditFrame::PrintRunHook() = [&](TvkoOrderBookEditFrame& Editor, const std::vector<TgarPrintForm*>& Forms) {
      std::ofstream Out(BookPdf, std::ios::binary);
      ASSERT_TRUE(Editor.PrintToStream(Forms, "PDF", Out));
    };
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    ASSERT_TRUE(Editor->Open(Variant(2), true, false));
    Editor->PrintDefaultForm("apOrderBookPrint");
    Editor.reset();
    TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
    const std::string Book = PdfText(BookPdf);
    EXPECT_NE(Book.find("Заявка № 1521"), std::string::npos) << Book;
    EXPECT_NE(Book.find("Петров Олег Игоревич"), std::string::npos) << Book;
    EXPECT_NE(Book.find("Горн.воздух, Кр.Поляна, 10.07.2027 - 17.07.2027"), std::string::npos) << Book;
    EXPECT_EQ(Book.find("Схема оплаты"), std::string::npos) << Book;
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    const auto Rows = Db.Query(
        "SELECT p.ParamValue FROM vko_orderbookhistory h JOIN vko_orderbookhistoryparam p ON p.OrderBookHistoryId = h.Id "
        "WHERE h.OrderBookId = 2 AND h.Event = 3382 ORDER BY h.Id DESC");
    ASSERT_FALSE(Rows.Rows.empty());
    EXPECT_EQ(VarToStr(Rows.Rows.front().front()), "1521/1,1521/2");
  }
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
