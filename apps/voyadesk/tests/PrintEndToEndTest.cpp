// Printing from the desktop against the real stand-in: the hotels list offers the stored print forms
// of its category, a form previews over the list's data, and the preview prints to a PDF file and
// exports a workbook.
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

#include "testkit/DesktopTestKit.h"
#include "testkit/pulToolOutput.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garPrint.h"
#include "reports/garPrintReportTech.h"
#include "reports/garReportPreview.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"

namespace {

// Searches depth first and returns the first match: each child is tested before its own children,
// and a branch without a match lets the loop go on to the next sibling. Item itself is never
// tested and must not be null; null comes back when no form below it has the name.
TgarPrintForm* FormNamed(TgarPrintItem* Item, const std::string& Name) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* C = Item->GetItem(I);
    if (auto* F = dynamic_cast<TgarPrintForm*>(C); F && F->GetName() == Name) return F;
    if (TgarPrintForm* F = FormNamed(C, Name)) return F;
  }
  return nullptr;
}

// Finds the preview among the application's top-level windows. The visibility test passes over
// preview forms that exist but are hidden or already closed.
TgarReportPreviewForm* OpenPreview() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TgarReportPreviewForm*>(W); F && F->isVisible()) return F;
  return nullptr;
}

}  // namespace

TEST(PrintEndToEnd, TheHotelsListPreviewsAStoredFormPrintsItToPdfAndExportsAWorkbook) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Hotels = NavItem(D, "Отели");
  ASSERT_NE(Hotels, nullptr);
  Hotels->click();
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  // The rows arrive after the click, so the test waits for an open data set with at least three
  // records and for the desktop to be enabled again before it prints.
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && View->DataSet()->RecordCount() > 2 && D->isEnabled(); }));
  EXPECT_TRUE(PrintManager().HasRealTech());
  EXPECT_TRUE(View->CanPrint());

  // The list's print forms, as its print menu lists them.
  TgarPrintRoot* Root = View->GetPrintRoot();
  TgarPrintForm* List = FormNamed(Root, "Отели по городам");
  ASSERT_NE(List, nullptr);
  EXPECT_NE(FormNamed(Root, "Ваучер на проживание"), nullptr);
  EXPECT_NE(FormNamed(Root, "Счёт на оплату"), nullptr);
  EXPECT_EQ(List->Tech, ReportTech());
  View->Print({List}, true);
  // Looked up once, without waiting, so the preview has to be on screen by the time Print returns.
  TgarReportPreviewForm* Preview = OpenPreview();
  ASSERT_NE(Preview, nullptr);
  EXPECT_GE(Preview->Pages().Count(), 1);

  // Export to a workbook and print to a PDF file, through the preview's own commands.
  const QString Book = Client.Dir.filePath("hotels.xlsx"), Pdf = Client.Dir.filePath("hotels.pdf");
  // The hooks are static and hold lambdas that refer to the local paths. They are cleared right
  // after the two commands, ahead of the next ASSERT, which could leave the test early with them
  // still set.
  TgarReportPreviewForm::SaveFileNameHook() = [&](TgarReportExportKind, const QString&) { return Book; };
  // Takes the place of the print dialog: it points the printer at a PDF file, and true stands for
  // an accepted dialog.
  TgarReportPreviewForm::PrintDialogHook() = [&](QPrinter& P) {
    P.setOutputFormat(QPrinter::PdfFormat);
    P.setOutputFileName(Pdf);
    return true;
  };
  Preview->findChild<QAction*>("aExportXLSX")->trigger();
  Preview->findChild<QAction*>("aPrint")->trigger();
  TgarReportPreviewForm::SaveFileNameHook() = nullptr;
  TgarReportPreviewForm::PrintDialogHook() = nullptr;
  ASSERT_TRUE(QFile::exists(Book));
  ASSERT_TRUE(QFile::exists(Pdf));
  const std::string Text = PdfText(Pdf.toStdString());
  EXPECT_NE(Text.find("Отели по городам"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Морская звезда"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Всего отелей:"), std::string::npos) << Text;
  // A workbook keeps shared texts in sharedStrings.xml, and a numeric cell holds its value in the
  // sheet itself, so the hotel's name and the number 5400 are sought in different parts.
  EXPECT_NE(ZipPart(Book.toStdString(), "xl/sharedStrings.xml").find("Морская звезда"), std::string::npos);
  EXPECT_NE(ZipPart(Book.toStdString(), "xl/worksheets/sheet1.xml").find("<v>5400</v>"), std::string::npos);
  EXPECT_FALSE(RenderWidgetToPng(Preview, "DesktopReportPreview").empty());
  Preview->close();
  App->Stop();
}
