// The tourist upload of the order book editor: the template file the user fills in (one header
// line of five ";"-separated columns, Windows-1251, CR LF), the reader of a filled file and the
// check of a birth date typed in it. The reader keeps every tourist line; what cannot be taken is
// shown and left unmarked by the upload dialog, not refused with the whole file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

// The template's only line, in UTF-8 (the file holds it in Windows-1251 followed by CR LF).
extern const char* const TouristTemplateHeader;
// The bytes of the template file.
std::string TouristTemplateBytes();
// "orderbook_data_<number>.csv" (0 when no book is open).
std::string TouristTemplateFileName(int32_t DocNumber);

// One tourist line of the file, numbered from 1 over the lines read (UTF-8 texts, cut to their
// kept lengths: 120, 20, 10, 100 and 100 characters).
struct TvkoUploadedTourist {
  int32_t RowId = 0;
  std::string FullName, PassportData, BirthDate, Phone, EMail;
};

struct TvkoTouristFile {
  std::vector<TvkoUploadedTourist> Rows;
  bool TooLong = false;         // a value was cut to its kept length
  bool TooManyColumns = false;  // a line had more than five columns (the rest is ignored)
  bool LongName = false;        // a name had more than three words
  // The warning after reading: the text of each flag set, each after a line break ("" for none).
  std::string Warning() const;
};

// Reads a filled template (Windows-1251 bytes; lines end with CR LF, LF or CR). The first line is
// the header whatever it holds; lines whose fields are all blank are skipped and get no number;
// every run of blanks in a field becomes one blank.
TvkoTouristFile ReadTouristFile(std::string_view Bytes);

// The error of a birth date of the file ("" when it is empty or good): the format дд.мм.гггг, a
// date that exists, not later than Now. The text starts with a blank, as errors are added.
std::string TouristBirthDateError(const std::string& Text, TDateTime Now);
// The date of a checked birth date text (false when it is empty or wrong).
bool TouristBirthDate(const std::string& Text, TDateTime& Date);
