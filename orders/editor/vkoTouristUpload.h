// The tourist upload of the order book editor: the template file the user fills in (one header
// line of five ";"-separated columns, Windows-1251, CR LF) and the reader of a filled file, which
// checks every line before any tourist is added.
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

struct TvkoUploadedTourist {
  std::string FullName, Passport, Phone, EMail;
  Variant BirthDate;  // Null when the column is empty
};
// Reads a filled template (Windows-1251 bytes; the header line and empty lines are skipped).
// Every line is checked: the name of one to three words, passport data of at most 20 characters,
// the birth date as дд.мм.гггг, phone and e-mail of at most 100 characters. Errors name the line.
std::vector<TvkoUploadedTourist> ReadTouristUpload(std::string_view Bytes, std::vector<std::string>& Errors);
