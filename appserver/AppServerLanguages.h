// The languages the stand-in offers, with the number words of each, as the language list of the
// session-open answer and of call 302 carries them.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

// [[code, name, user-interface language, format language, number words], ...]
Variant AppServerLanguageList();
bool IsAppServerLanguage(int32_t Code);
