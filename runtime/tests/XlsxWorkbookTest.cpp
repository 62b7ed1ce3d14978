// The workbook every XLSX export writes through: cells and formats reach the file, and a file that
// cannot be written is an error with its name, never a silent success.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/pulExceptions.h"
#include "runtime/pulXlsxWorkbook.h"
#include "testkit/pulToolOutput.h"

namespace {

std::string TempFolder() {
  char Pattern[] = "/tmp/voyaxlsxXXXXXX";
  const char* D = mkdtemp(Pattern);
  return D ? D : "/tmp";
}

}  // namespace

TEST(XlsxWorkbook, WritesCellsWithTheirFormats) {
  const std::string Folder = TempFolder();
  const std::string File = Folder + "/книга.xlsx";
  {
    TpulXlsxWorkbook Book(File);
    const int Bold = Book.Format(true);
    const int Money = Book.Format(false, "#,##0.00");
    EXPECT_EQ(Book.Format(true), Bold);  // one format for one combination
    EXPECT_NE(Money, Bold);
    EXPECT_EQ(Book.Format(false), 0);
    Book.WriteString(0, 0, "Отель", Bold);
    Book.WriteNumber(1, 0, 1234.5, Money);
    Book.SetColumnWidth(0, 20);
    Book.FreezePanes(1, 0);
    Book.Close();
    Book.Close();  // once closed, nothing more happens
  }
  EXPECT_NE(ZipPart(File, "xl/sharedStrings.xml").find("Отель"), std::string::npos);
  const std::string Sheet = ZipPart(File, "xl/worksheets/sheet1.xml");
  EXPECT_NE(Sheet.find("<v>1234.5</v>"), std::string::npos);
  EXPECT_NE(ZipPart(File, "xl/styles.xml").find("#,##0.00"), std::string::npos);
  std::remove(File.c_str());
  std::remove(Folder.c_str());
}

TEST(XlsxWorkbook, AFileThatCannotBeWrittenIsAnErrorWithItsName) {
  const std::string File = "/nonexistent-folder-of-voyadesk/книга.xlsx";
  try {
    TpulXlsxWorkbook Book(File);
    Book.WriteString(0, 0, "x");
    Book.Close();
    ADD_FAILURE();
  } catch (const EStreamError& E) {
    EXPECT_EQ(std::string(E.what()).find("/nonexistent-folder-of-voyadesk/книга.xlsx") != std::string::npos, true)
        << E.what();
  }
}
