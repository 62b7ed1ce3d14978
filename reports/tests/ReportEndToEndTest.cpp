// The print road against the real stand-in on loopback: the demo print forms of the hotels list are
// read from the print store with the hotels the view shows, two forms (one inheriting the base
// template by name) are prepared into one set of pages and written as PDF and as a workbook.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "reports/tests/ReportTestKit.h"
#include "testkit/SessionTestKit.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "reports/garFRXReport.h"
#include "framework/garPrint.h"
#include "reports/garPrintReportTech.h"
#include "session/garPrintServerHooks.h"
#include "reports/garReportPreview.h"
#include "framework/pulFileCache.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"

namespace {

TgarPrintForm* FormNamed(TgarPrintItem* Item, const std::string& Name) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* C = Item->GetItem(I);
    if (auto* F = dynamic_cast<TgarPrintForm*>(C); F && F->GetName() == Name) return F;
    if (TgarPrintForm* F = FormNamed(C, Name)) return F;
  }
  return nullptr;
}

}  // namespace

TEST(ReportEndToEnd, TwoStoredFormsOverTheHotelsListIntoOnePdfAndAWorkbook) {
  QTemporaryDir Dir;
  SetProgramCache(Dir.filePath("cache").toStdString(), 1 << 20);
  TTestServer Server("reports");
  TClient Client(Server.Port);
  Client.Session().Logins = {{"admin", "s3cret"}};
  Client.App.Session->Open();
  RegisterPrintManagerServerHooks();
  InitializeReports();

  // The hotels view's print category, as the desktop declares it.
  TComponent Module;
  TgarCustomApplicationFramework Fw;
  Fw.SetFullAccess(true);
  auto* View = new TgarApplicationExecutive(&Module);
  View->SetCaption("Отели");
  View->SetObjectID("{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}");
  View->AttachToTree(&Fw, nullptr);
  std::unique_ptr<TgarPrintRoot> Root = PrintManager().BuildPrintTree(View);
  Root->Language = LanguageCodeToId("RUS");  // names in the data language, as a frame's root has them
  ASSERT_EQ(Root->GetCount(), 1);
  ASSERT_EQ(Root->GetItem(0)->GetCount(), 4);
  TgarPrintForm* List = FormNamed(Root.get(), "Отели по городам");
  TgarPrintForm* Invoice = FormNamed(Root.get(), "Счёт на оплату");
  ASSERT_TRUE(List && Invoice);
  // Names have an entry per language: the tree shows the one of its language.
  Root->Language = LanguageCodeToId("EN");
  EXPECT_EQ(List->GetName(), "Hotels by city");
  Root->Language = LanguageCodeToId("RUS");
  EXPECT_EQ(List->Tech, ReportTech());

  // The view's data, offered to print forms as a frame offers it.
  TgarCustomClientDataSet Hotels;
  Hotels.SetName("DataSet");
  Hotels.SetConnectionBroker(&Client.Session().GetConnection());
  Hotels.SetProviderName("vkc_Hotel_View");
  Hotels.Open();
  ASSERT_GT(Hotels.RecordCount(), 2);
  PrintManager().AddPrintDataSet(&Hotels, false);

  const std::string Pdf = Dir.filePath("forms.pdf").toStdString();
  {
    std::ofstream Out(Pdf, std::ios::binary);
    ASSERT_TRUE(ReportTech()->Export({List, Invoice}, "PDF", Out));
  }
  const std::string Text = PdfText(Pdf);
  const size_t ListAt = Text.find("Отели по городам"), InvoiceAt = Text.find("Счёт на оплату № 2025-001");
  ASSERT_NE(ListAt, std::string::npos) << Text;
  ASSERT_NE(InvoiceAt, std::string::npos) << Text;
  EXPECT_LT(ListAt, InvoiceAt);
  // The base template's head and foot (with the session's user), the rows, the sums.
  EXPECT_NE(Text.find("Велмар тур"), std::string::npos);
  EXPECT_NE(Text.find("Напечатал: "), std::string::npos);
  EXPECT_NE(Text.find("Морская звезда"), std::string::npos);
  EXPECT_NE(Text.find("Всего отелей: " + std::to_string(Hotels.RecordCount())), std::string::npos);
  EXPECT_NE(Text.find("Проживание: Морская звезда, Сочи"), std::string::npos);
  EXPECT_NE(Text.find("37 800,00"), std::string::npos);  // 5 400 × 7 nights

  const std::string Book = Dir.filePath("forms.xlsx").toStdString();
  {
    std::ofstream Out(Book, std::ios::binary);
    ASSERT_TRUE(ReportTech()->Export({List, Invoice}, "XLSX", Out));
  }
  const std::string Strings = ZipPart(Book, "xl/sharedStrings.xml");
  const std::string Sheet = ZipPart(Book, "xl/worksheets/sheet1.xml");
  EXPECT_NE(Strings.find("Морская звезда"), std::string::npos);
  EXPECT_NE(Strings.find("Проживание: Морская звезда, Сочи"), std::string::npos);
  EXPECT_NE(Sheet.find("<v>5400</v>"), std::string::npos);
  EXPECT_NE(Sheet.find("<v>37800</v>"), std::string::npos);

  // What a user sees: the preview of both forms and their pages as pictures.
  {
    std::unique_ptr<TgarFRXReport> Prepared = ReportTech()->Prepare({List, Invoice}, false);
    // The list of the 27 demo hotels takes three pages, the invoice one.
    ASSERT_EQ(Prepared->PreparedPages().Count(), 4);
    QDir().mkpath(QString::fromStdString(RenderFolder()));
    const int Shown[] = {0, 3};  // the list's first page and the invoice
    for (int I = 0; I < 2; ++I)
      EXPECT_TRUE(Prepared->PreparedPages().RenderPage(Shown[I], 110).save(
          QString::fromStdString(RenderFolder() + "/ReportDemoPage" + std::to_string(I + 1) + ".png")));
    TgarReportPreviewForm Preview(std::move(Prepared));
    Preview.show();
    EXPECT_FALSE(RenderWidgetToPng(&Preview, "ReportDemoPreview").empty());
  }

  PrintManager().RemovePrintDataSet(&Hotels);
  Root.reset();
  FinalizeReports();
  UnregisterPrintManagerServerHooks();
  FinalizePrintManager();
  Client.App.Session->Close();
  SetProgramCache(std::string(), 16777216);
}
