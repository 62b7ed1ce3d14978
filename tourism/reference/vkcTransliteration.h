// Latin names for air-ticket profiles, derived from Russian ones by the Russian-to-Latin scheme
// of ICAO Doc 9303 (machine-readable travel documents).
#pragma once

#include <string>

// The 33 capitals in the scheme's order (Ь, Ы, Ъ near the end) and their Latin strings.
extern const char16_t* const TransliterationAlphabet;
extern const char* const TransliterationTable[33];

// Cyrillic letters of either case become Latin capitals; every other character stays as it is.
std::string TransliterateToLatin(const std::string& Text);

// The remote interaction kind "Взаимодействие с ОР" {8A373035-3DE1-4D9E-88F9-C28B084DFEF5} of the
// connection layer, declared at start-up and removed at exit.
void RegisterTransliterationRemoting();
void UnregisterTransliterationRemoting();
