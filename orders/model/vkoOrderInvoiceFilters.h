// The filter texts that narrow the book's documents to the ones that count (an annulled document,
// DocumentStatus 6, counts nowhere).
#pragma once

#include <string>

std::string FormatNotAnnulledFilter();
std::string FormatDocType1Filter();
std::string FormatDocType1Or3Filter();
std::string FormatDocType2Filter();
