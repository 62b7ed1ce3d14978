// The display name of a record in one of the tourism lookups, for texts and grid cells.
#pragma once

#include <string>

#include "runtime/Variant.h"

// The name of a reference record in a tourism lookup registered under that name (whichever of
// "Name" and "Name_multilanguage" it has); the number itself where the lookup is not loaded or fails.
std::string ReferenceNameOf(const char* Lookup, const Variant& Id);
