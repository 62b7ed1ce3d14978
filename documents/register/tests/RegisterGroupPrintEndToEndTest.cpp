// The documents register's group print through the real client against the real stand-in on
// loopback, while a second client's session holds one of the books: the invoices of the free books
// print with their invoice form, their agent reports with the agent report form, and the summary
// agent report lists them in one document; the held book's invoice is named and left out, an
// annulled invoice gives way to its book's current one when asked, and no lock stays behind.
#include <QApplication>
#include <QPlainTextEdit>

#include <fstream>
#include <string>
#include <vector>

#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "testkit/OtherClient.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "documents/register/tests/MoneyTestKit.h"
#include "documents/register/vkoBaseDocumentGroupPrint.h"
#include "documents/register/vkoBaseDocumentView.h"
#include "framework/garPrint.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulToolOutput.h"

using namespace money_test;

namespace {

// What the group print dialog showed, and the choice given to it.
struct TDialogSeen {
  std::string Title, Listed, Excluded;
  std::vector<std::string> Blocked;
  int32_t Choice = 0;
};

struct TGroupPrintRun {
  TDialogSeen Seen;
  std::vector<std::string> Forms;  // "book number: form"
  std::vector<std::string> Printed;
};

TGroupPrintRun RunGroupPrint(TvkoBaseDocumentViewFrame* View, int32_t Mode, int32_t Choice, TAnswers& Answers) {
  TGroupPrintRun Out;
  Out.Seen.Choice = Choice;
  Answers.Other = [&Out](TpulForm& F) {
    auto* D = dynamic_cast<TvkoGroupPrintInvoicesDialog*>(&F);
    if (!D) return false;
    Out.Seen.Title = D->windowTitle().toStdString();
    D->SetMode(Out.Seen.Choice);
    Out.Seen.Listed = D->mInvoiceList->toPlainText().toStdString();
    Out.Seen.Excluded = D->mExclidedInvoiceList->toPlainText().toStdString();
    for (int R = 0; R < D->DataGrid->RowCount(); ++R) Out.Seen.Blocked.push_back(VarToStr(D->DataGrid->Value(R, "GridViewDocumentIdentity")));
    D->bOK->click();
    return true;
  };
  TvkoOrderBookEditFrame::PrintRunHook() = [&Out](TvkoOrderBookEditFrame& Editor, const std::vector<TgarPrintForm*>& Forms) {
    const Variant Number = Editor.Book().BookFrame().GetDataSet()->FieldByName("DocNumber")->Value();
    for (TgarPrintForm* F : Forms) Out.Forms.push_back(VarToStr(Number) + ": " + F->GetName());
  };
  TvkoBaseDocumentGroupPrint Run(*View, Mode);
  Run.Run();
  Out.Printed = Run.Printed;
  TvkoOrderBookEditFrame::PrintRunHook() = nullptr;
  Answers.Other = nullptr;
  return Out;
}

}  // namespace

TEST(RegisterGroupPrintEndToEnd, TheFreeBooksInvoicesPrintTheirFormsInEachMode) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TOtherClient Other(Client.Server.Port());
  TAnswers Answers;
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1601-1603");
  ASSERT_NE(View, nullptr);
  ASSERT_EQ(View->DataSet()->RecordCount(), 3);
  View->Grid->SetFocusedView(View->GridView);
  View->GridView->SelectAllRows();
  for (int32_t Mode : {0, 1, 2}) EXPECT_TRUE(View->GroupPrintEnabled(Mode)) << Mode;
  ASSERT_TRUE(Other.LockBook(3002));

  // Mode 0: the invoices of the free books with the form their seller's requisites name (the
  // default one here), in number order; the held book's 1602 is named and left out.
  TGroupPrintRun Invoices = RunGroupPrint(View, 0, 0, Answers);
  EXPECT_EQ(Invoices.Seen.Title, "Групповая печать счетов");
  EXPECT_EQ(Invoices.Seen.Listed, "1601, 1603");
  EXPECT_EQ(Invoices.Seen.Blocked, std::vector<std::string>{"Заявка № 1602"});
  EXPECT_EQ(Invoices.Forms, (std::vector<std::string>{"1601: Счет за заявку", "1603: Счет за заявку"}));

  // Mode 1: the agent report of each.
  TGroupPrintRun Reports = RunGroupPrint(View, 1, 0, Answers);
  EXPECT_EQ(Reports.Seen.Title, "Групповая печать отчетов агента");
  EXPECT_EQ(Reports.Forms, (std::vector<std::string>{"1601: Отчет агента", "1603: Отчет агента"}));

  // Mode 2: one summary report over both, through the register's own print category.
  const std::string Pdf = Client.Dir.filePath("summary.pdf").toStdString();
  TvkoBaseDocumentGroupPrint::SummaryPrintHook() = [&](TvkoBaseDocumentViewFrame& Frame, const std::vector<TgarPrintForm*>& Forms) {
    std::ofstream Out(Pdf, std::ios::binary);
    ASSERT_TRUE(Frame.PrintToStream(Forms, "PDF", Out));
  };
  TGroupPrintRun Summary = RunGroupPrint(View, 2, 0, Answers);
  TvkoBaseDocumentGroupPrint::SummaryPrintHook() = nullptr;
  EXPECT_EQ(Summary.Printed, std::vector<std::string>{"Отчет агента (сводная) форма"});
  EXPECT_TRUE(Summary.Forms.empty());
  const std::string Text = PdfText(Pdf);
  EXPECT_NE(Text.find("Сводный отчет агента"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Счет № 1601"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Счет № 1603"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Счет № 1602"), std::string::npos) << Text;

  // No lock of the runs is left: the second client takes every book once it let go of its own.
  Other.ReleaseAll();
  EXPECT_EQ(Other.LockableBooks({3001, 3002, 3003}), 3);
}

TEST(RegisterGroupPrintEndToEnd, AnAnnulledInvoiceGivesWayToItsBooksCurrentOneWhenAsked) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TAnswers Answers;
  TvkoBaseDocumentViewFrame* View = OpenRegister(Client, "1529, 1607");
  ASSERT_NE(View, nullptr);
  // Annulled invoices are listed only when asked for.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "IncludeAvoided", Variant(true));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() == 2; }));
  View->Grid->SetFocusedView(View->GridView);
  View->GridView->SelectAllRows();
  // 1529 of book 1530 was replaced by 1530: asked for the current invoices, 1530 prints in its
  // place; 1607's book has no other, so it prints itself.
  TGroupPrintRun Current = RunGroupPrint(View, 0, 1, Answers);
  EXPECT_EQ(Current.Seen.Listed, "1530, 1607");
  EXPECT_EQ(Current.Forms, (std::vector<std::string>{"1530: Счет за заявку", "1607: Счет за заявку"}));
  // Asked for the selected ones, both annulled invoices print as they are.
  TGroupPrintRun Selected = RunGroupPrint(View, 0, 0, Answers);
  EXPECT_EQ(Selected.Seen.Listed, "1529, 1607");
  EXPECT_EQ(Selected.Forms.size(), 2u);
}
