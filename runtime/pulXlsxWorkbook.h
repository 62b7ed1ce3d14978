// A workbook written with libxlsxwriter, for every export of the program to XLSX (grids, reports).
// The library is opened by the first workbook rather than by every start of the program. Errors
// of single writes are kept; Close raises the first of them (or the closing's own).
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TpulXlsxWorkbook {
public:
  // Creates the file with one sheet named SheetName (made fit for a sheet's name; the library's default
  // when empty); raises EFCreateError when it cannot be created.
  explicit TpulXlsxWorkbook(const std::string& FileName, const std::string& SheetName = std::string());
  // A workbook not closed is closed without a word (an export that failed before its end).
  ~TpulXlsxWorkbook();
  TpulXlsxWorkbook(const TpulXlsxWorkbook&) = delete;
  TpulXlsxWorkbook& operator=(const TpulXlsxWorkbook&) = delete;

  // A cell format (0: none), made once for each combination.
  int Format(bool Bold, const std::string& NumberFormat = std::string());
  void WriteString(uint32_t Row, uint16_t Column, const std::string& Text, int Format = 0);
  void WriteNumber(uint32_t Row, uint16_t Column, double Value, int Format = 0);
  void WriteBoolean(uint32_t Row, uint16_t Column, bool Value, int Format = 0);
  // Width in characters.
  void SetColumnWidth(uint16_t Column, double Width);
  void FreezePanes(uint32_t Row, uint16_t Column);
  // Writes the file; raises EWriteError "Ошибка записи в файл <name>: <reason>".
  void Close();

  // A text fit for a sheet's name: no []:*?/\ (each becomes a space), no apostrophe at its ends,
  // 31 characters at most; empty when nothing is left.
  static std::string SheetNameOf(const std::string& Text);

private:
  void Keep(int Error);
  std::string FFileName;
  void* FBook = nullptr;
  void* FSheet = nullptr;
  std::map<std::pair<bool, std::string>, int> FFormatIndex;
  std::map<int, void*> FFormats;
  int FError = 0;
};
