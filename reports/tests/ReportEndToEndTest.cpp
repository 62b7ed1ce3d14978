// The print road against the real stand-in on loopback: the demo print forms of the hotels list are
// read from the print store with the hotels the view shows, two forms (one inheriting the base
// template by name) are prepared into one set of pages and written as PDF and as a workbook; the
// order books list prints its summary by status.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <map>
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

// The stand-in with its demo print store, a session of the administrator, and the print tree of a
// list view's category as the desktop declares it.
struct TReportOnStandIn : ::testing::Test {
  QTemporaryDir Dir;
  std::unique_ptr<TTestServer> Server;
  std::unique_ptr<TClient> Client;
  TComponent Module;
  TgarCustomApplicationFramework Fw;
  std::unique_ptr<TgarPrintRoot> Root;
  TgarCustomClientDataSet Data;  // the view's data

  void SetUp() override {
    SetProgramCache(Dir.filePath("cache").toStdString(), 1 << 20);
    Server = std::make_unique<TTestServer>("reports");
    Client = std::make_unique<TClient>(Server->Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    RegisterPrintManagerServerHooks();
    InitializeReports();
    Fw.SetFullAccess(true);
  }
  void TearDown() override {
    if (Data.Active()) PrintManager().RemovePrintDataSet(&Data);
    Root.reset();
    FinalizeReports();
    UnregisterPrintManagerServerHooks();
    FinalizePrintManager();
    Client->App.Session->Close();
    SetProgramCache(std::string(), 16777216);
  }
  // The print tree of the view of that caption and object, names in the data language as a
  // frame's root has them.
  TgarPrintRoot* ViewRoot(const char* Caption, const char* ObjectID) {
    auto* View = new TgarApplicationExecutive(&Module);
    View->SetCaption(Caption);
    View->SetObjectID(ObjectID);
    View->AttachToTree(&Fw, nullptr);
    Root = PrintManager().BuildPrintTree(View);
    Root->Language = LanguageCodeToId("RUS");
    return Root.get();
  }
  // The view's data over a provider, offered to print forms as a frame offers it.
  void OfferData(const char* Provider) {
    Data.SetName("DataSet");
    Data.SetConnectionBroker(&Client->Session().GetConnection());
    Data.SetProviderName(Provider);
    Data.Open();
    PrintManager().AddPrintDataSet(&Data, false);
  }
};

}  // namespace

TEST_F(TReportOnStandIn, TwoStoredFormsOverTheHotelsListIntoOnePdfAndAWorkbook) {
  ViewRoot("Отели", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}");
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
  OfferData("vkc_Hotel_View");
  TgarCustomClientDataSet& Hotels = Data;
  ASSERT_GT(Hotels.RecordCount(), 2);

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

}

TEST_F(TReportOnStandIn, TheOrderBooksListPrintsItsSummaryByStatus) {
  ViewRoot("Заказы", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E62}");
  TgarPrintForm* Summary = FormNamed(Root.get(), "Сводка по заявкам");
  ASSERT_NE(Summary, nullptr);
  OfferData("vko_OrderBook_View");
  ASSERT_GT(Data.RecordCount(), 10);
  // The books and tourists of each status, counted from the list's own data.
  std::map<int, std::pair<int, int>> ByStatus;
  int Tourists = 0;
  for (Data.First(); !Data.Eof(); Data.Next()) {
    auto& [Books, People] = ByStatus[Data.FieldByName("Status")->AsInteger()];
    ++Books;
    People += Data.FieldByName("TouristCount")->AsInteger();
    Tourists += Data.FieldByName("TouristCount")->AsInteger();
  }
  ASSERT_GE(ByStatus.size(), 2u);

  const std::string Pdf = Dir.filePath("summary.pdf").toStdString();
  {
    std::ofstream Out(Pdf, std::ios::binary);
    ASSERT_TRUE(ReportTech()->Export({Summary}, "PDF", Out));
  }
  const std::string Text = PdfText(Pdf);
  EXPECT_NE(Text.find("Велмар тур"), std::string::npos);
  EXPECT_NE(Text.find("Всего заявок: " + std::to_string(Data.RecordCount())), std::string::npos) << Text;
  EXPECT_NE(Text.find("Статус: Бронь"), std::string::npos) << Text;
  // The group footers in the table export: each status's count with its tourists on its line.
  std::ostringstream Table;
  ASSERT_TRUE(ReportTech()->Export({Summary}, "TXT", Table));
  std::vector<std::string> Lines;
  std::istringstream In(Table.str());
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line.substr(0, Line.find('\r')));
  auto HasLine = [&](const std::string& Label, int Number) {
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) {
      const std::string End = "\t" + std::to_string(Number);
      return L.find(Label) != std::string::npos && L.size() >= End.size() && L.compare(L.size() - End.size(), End.size(), End) == 0;
    });
  };
  for (const auto& [Status, Counts] : ByStatus)
    EXPECT_TRUE(HasLine("Заявок со статусом: " + std::to_string(Counts.first), Counts.second)) << Status << "\n" << Table.str();
  EXPECT_TRUE(HasLine("Туристов:", Tourists));
  std::unique_ptr<TgarFRXReport> Prepared = ReportTech()->Prepare({Summary}, false);
  QDir().mkpath(QString::fromStdString(RenderFolder()));
  EXPECT_TRUE(Prepared->PreparedPages().RenderPage(0, 110).save(QString::fromStdString(RenderFolder() + "/ReportOrderBookSummary.png")));
}
