// The order book's document issue against the real stand-in over its socket: demo book 1521 (a
// confirmed, invoiced and prepaid hotel stay and transfer) issues its vouchers through the demo
// voucher forms of the print store into one PDF file, whose text shows the print rows, and the
// server keeps the issue's history event with the voucher numbers.
#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "framework/garAppFramework.h"
#include "framework/garPrint.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "reports/garPrintReportTech.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulToolOutput.h"
#include "tourism/common/vkcStartup.h"

TEST(OrderBookPrintEndToEnd, TheVouchersOfABookPrintToOnePdfAndTheIssueIsInTheHistory) {
  // The print technology and the order book document with its print categories, as in the program.
  InitializeVkc();
  InitializeReports();
  InitializeOrderBookDocuments();
  TvkoOrderBookEditFrame::PrintDocumentHook() = [] { return static_cast<TgarApplicationItem*>(OrderBookDocument()); };
  struct TEnd {
    ~TEnd() {
      TvkoOrderBookEditFrame::PrintDocumentHook() = nullptr;
      FinalizeOrderBookDocuments();
    }
  } End;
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
    // The demo book's summary refuses the transfer's voucher (its supplier invoice is not made)
    // and the stay's (the prepayment rule): the test gives both orders the permission that paid
    // invoices would give them.
    TpulCustomDataFrame* Summary = Editor->Book().Frame("vko_AllOrder");
    TDataSet* S = Summary->GetDataSet();
    for (S->First(); !S->Eof(); S->Next())
      Summary->InternalChange([&] {
        S->Edit();
        S->FieldByName("AllowPrintVoucher")->SetValue(Variant(true));
        S->Post();
      });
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
  EXPECT_NE(Text.find("ВАУЧЕР № 1521/1"), std::string::npos) << Text;
  EXPECT_NE(Text.find("ВАУЧЕР № 1521/2"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Групповой"), std::string::npos) << Text;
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
