// The listings of the reference-book data modules' application trees (vkcApplicationTree.h reads them).
#pragma once

#include <string>
#include <string_view>

// TvkcReferenceBookData: the settings module amOptions.
std::string_view VkcReferenceBookTreeText();
// TvkoReferenceBookData: amReferenceBook, amOptions and amPriceLists.
std::string_view VkoReferenceBookTreeText();

class TgarApplicationItem;

// The items the two listings declare below ListedName, an item another module of the program
// makes (Host: the order books' view, the documents' views), made below Host by its module.
void PlaceReferenceBookItems(TgarApplicationItem& Host, const std::string& ListedName);
