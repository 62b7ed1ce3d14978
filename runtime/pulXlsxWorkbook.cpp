/*
 * Writes one-sheet XLSX workbooks through libxlsxwriter functions that are bound at run time.
 * Construction opens a workbook and its sheet, Format gives out small numbers for cell formats,
 * and the write methods turn such a number back into the library's format. Result codes of the
 * writes go to Keep, which holds the first failure until Close raises it. Writing, formatting and
 * column settings therefore belong between construction and Close, after which the sheet and the
 * formats are gone.
 */
#include "runtime/pulXlsxWorkbook.h"

#include <xlsxwriter.h>

#include "runtime/pulExceptions.h"
#include "runtime/pulSharedLibrary.h"

#include <string_view>

namespace {

// Pointer types come from the library's header through decltype, which evaluates nothing, so the
// signatures stay exact without a link-time reference to the library.
struct TXlsxLibrary {
  decltype(&workbook_new) New = nullptr;
  decltype(&workbook_add_worksheet) AddSheet = nullptr;
  decltype(&workbook_add_format) AddFormat = nullptr;
  decltype(&workbook_close) Close = nullptr;
  decltype(&format_set_bold) SetBold = nullptr;
  decltype(&format_set_num_format) SetNumFormat = nullptr;
  decltype(&worksheet_write_string) WriteString = nullptr;
  decltype(&worksheet_write_number) WriteNumber = nullptr;
  decltype(&worksheet_write_boolean) WriteBoolean = nullptr;
  decltype(&worksheet_set_column) SetColumn = nullptr;
  decltype(&worksheet_freeze_panes) FreezePanes = nullptr;
  decltype(&lxw_strerror) StrError = nullptr;
};

TXlsxLibrary LoadXlsx() {
  TpulSharedLibrary L(VOYA_XLSXWRITER_LIBRARY);
  TXlsxLibrary X;
  L.Bind(X.New, "workbook_new");
  L.Bind(X.AddSheet, "workbook_add_worksheet");
  L.Bind(X.AddFormat, "workbook_add_format");
  L.Bind(X.Close, "workbook_close");
  L.Bind(X.SetBold, "format_set_bold");
  L.Bind(X.SetNumFormat, "format_set_num_format");
  L.Bind(X.WriteString, "worksheet_write_string");
  L.Bind(X.WriteNumber, "worksheet_write_number");
  L.Bind(X.WriteBoolean, "worksheet_write_boolean");
  L.Bind(X.SetColumn, "worksheet_set_column");
  L.Bind(X.FreezePanes, "worksheet_freeze_panes");
  L.Bind(X.StrError, "lxw_strerror");
  // The pointers in X outlive L, and they can be called only while the library stays loaded.
  L.Keep();
  return X;
}

const TXlsxLibrary& Xlsx() {
  // A failed load leaves the static unset, so the next workbook tries again.
  static const TXlsxLibrary Library = LoadXlsx();
  return Library;
}

lxw_workbook* Book(void* P) { return static_cast<lxw_workbook*>(P); }
lxw_worksheet* Sheet(void* P) { return static_cast<lxw_worksheet*>(P); }

}  // namespace

// Goes by UTF-8 characters, not bytes, so the limit does not split a letter. Replacement and
// counting come before trimming: "'Q1/Q2'" turns into "'Q1 Q2'" and then into "Q1 Q2". Control
// characters become spaces too.
std::string TpulXlsxWorkbook::SheetNameOf(const std::string& Text) {
  std::string S;
  size_t Chars = 0;
  for (size_t I = 0; I < Text.size() && Chars < 31;) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    const size_t Len = C < 0x80 ? 1 : (C >> 5) == 6 ? 2 : (C >> 4) == 14 ? 3 : (C >> 3) == 30 ? 4 : 1;
    if (Len == 1 && (std::string_view("[]:*?/\\").find(char(C)) != std::string_view::npos || C < 0x20))
      S += ' ';
    else
      S.append(Text, I, Len);
    I += Len;
    ++Chars;
  }
  const size_t B = S.find_first_not_of(" '"), E = S.find_last_not_of(" '");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

TpulXlsxWorkbook::TpulXlsxWorkbook(const std::string& FileName, const std::string& SheetName) : FFileName(FileName) {
  const TXlsxLibrary& X = Xlsx();
  FBook = X.New(FileName.c_str());
  if (!FBook) throw EFCreateError("Не удается создать файл " + FileName);
  const std::string Name = SheetNameOf(SheetName);
  FSheet = X.AddSheet(Book(FBook), Name.empty() ? nullptr : Name.c_str());
  // A destructor does not run for an object whose constructor throws, so the workbook is closed
  // here.
  if (!FSheet) {
    X.Close(Book(FBook));
    FBook = nullptr;
    throw EFCreateError("Не удается создать файл " + FileName);
  }
}

TpulXlsxWorkbook::~TpulXlsxWorkbook() {
  if (FBook) Xlsx().Close(Book(FBook));
}

void TpulXlsxWorkbook::Keep(int Error) {
  if (Error != LXW_NO_ERROR && FError == LXW_NO_ERROR) FError = Error;
}

int TpulXlsxWorkbook::Format(bool Bold, const std::string& NumberFormat) {
  if (!Bold && NumberFormat.empty()) return 0;
  const auto Key = std::make_pair(Bold, NumberFormat);
  if (auto It = FFormatIndex.find(Key); It != FFormatIndex.end()) return It->second;
  const TXlsxLibrary& X = Xlsx();
  lxw_format* F = X.AddFormat(Book(FBook));
  if (Bold) X.SetBold(F);
  if (!NumberFormat.empty()) X.SetNumFormat(F, NumberFormat.c_str());
  // Numbers start at 1, because 0 means no format to the write methods: the first combination gets
  // 1, the second 2.
  const int Index = static_cast<int>(FFormats.size()) + 1;
  FFormats.emplace(Index, F);
  FFormatIndex.emplace(Key, Index);
  return Index;
}

// FFormats.at throws std::out_of_range for a number that Format did not give out.
void TpulXlsxWorkbook::WriteString(uint32_t Row, uint16_t Column, const std::string& Text, int Format) {
  Keep(Xlsx().WriteString(Sheet(FSheet), Row, Column, Text.c_str(),
                          Format ? static_cast<lxw_format*>(FFormats.at(Format)) : nullptr));
}

void TpulXlsxWorkbook::WriteNumber(uint32_t Row, uint16_t Column, double Value, int Format) {
  Keep(Xlsx().WriteNumber(Sheet(FSheet), Row, Column, Value,
                          Format ? static_cast<lxw_format*>(FFormats.at(Format)) : nullptr));
}

void TpulXlsxWorkbook::WriteBoolean(uint32_t Row, uint16_t Column, bool Value, int Format) {
  Keep(Xlsx().WriteBoolean(Sheet(FSheet), Row, Column, Value ? 1 : 0,
                           Format ? static_cast<lxw_format*>(FFormats.at(Format)) : nullptr));
}

void TpulXlsxWorkbook::SetColumnWidth(uint16_t Column, double Width) {
  Keep(Xlsx().SetColumn(Sheet(FSheet), Column, Column, Width, nullptr));
}

void TpulXlsxWorkbook::FreezePanes(uint32_t Row, uint16_t Column) { Xlsx().FreezePanes(Sheet(FSheet), Row, Column); }

void TpulXlsxWorkbook::Close() {
  if (!FBook) return;
  const lxw_error Closed = Xlsx().Close(Book(FBook));
  // The library frees the workbook even when closing fails, so the pointer is cleared before
  // anything can throw; the destructor would otherwise close it again.
  FBook = nullptr;
  Keep(Closed);
  if (FError != LXW_NO_ERROR)
    throw EWriteError("Ошибка записи в файл " + FFileName + ": " + Xlsx().StrError(static_cast<lxw_error>(FError)));
}
