// The listings of the reference-book data modules' application trees (vkcApplicationTree.h reads them).
#pragma once

#include <string_view>

// TvkcReferenceBookData: the settings module amOptions.
std::string_view VkcReferenceBookTreeText();
// TvkoReferenceBookData: amReferenceBook, amOptions and amPriceLists.
std::string_view VkoReferenceBookTreeText();
