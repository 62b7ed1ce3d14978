// The server's languages as the log-in answer and the languages call give them: per language its
// code, names, interface and format languages and its number words. Reading them makes them the
// available languages and the current number words.
#pragma once

#include "runtime/Variant.h"

// Items that are too short are passed over; values of a wrong type or a gender beyond the three
// raise, and then the number words stay as they were.
void ReadServerLanguages(const Variant& LanguageList);
