// String comparison for engine keys: the string-sort order of the platform's locale collation
// for Russian and Latin text. Symbols (hyphen and apostrophe included) sort before digits,
// digits before letters, Latin before Cyrillic, Ё as its own letter after Е; accents and then
// case (lower before upper) decide only between texts equal in letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// UTF-8 texts of the given byte lengths; -1, 0 or 1.
int CompareStringSort(const char* A, size_t LenA, const char* B, size_t LenB, bool IgnoreCase);
// UTF-16 texts of the given code-unit counts; -1, 0 or 1.
int CompareStringSortW(const char16_t* A, size_t LenA, const char16_t* B, size_t LenB, bool IgnoreCase);

// Appends a binary sort key of the UTF-8 text: comparing two keys byte by byte (shorter first
// when one ends) gives the order of CompareStringSort with the same IgnoreCase. No key is a
// proper prefix of another.
void AppendStringSortKey(const char* Text, size_t Len, bool IgnoreCase, std::vector<uint8_t>& Key);
