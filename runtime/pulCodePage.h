// Text between the program's UTF-8, UTF-16 (wide) and the ANSI code page (Windows-1251)
// that single-byte strings of the wire formats and variants carry.
#pragma once

#include <string>
#include <string_view>

// The replacement for characters that the ANSI code page cannot hold.
inline constexpr char AnsiReplacementChar = '?';

// ANSI (Windows-1251 bytes) -> UTF-8 / UTF-16. Every byte maps to one character; the byte
// that 1251 leaves undefined (0x98) maps to U+0098, so any byte string survives a round trip.
std::string AnsiToUtf8(std::string_view Ansi);
std::u16string AnsiToWide(std::string_view Ansi);

// UTF-8 / UTF-16 -> ANSI. Characters outside the code page become '?'.
std::string Utf8ToAnsi(std::string_view Utf8);
// The first character of UTF-8 text that the code page cannot hold, as UTF-8 ("" when every one fits):
// what a field of the code page would turn into '?'.
std::string FirstNonAnsiChar(std::string_view Utf8);
std::string WideToAnsi(std::u16string_view Wide);

// UTF-8 <-> UTF-16. Malformed UTF-8 sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToWide(std::string_view Utf8);
std::string WideToUtf8(std::u16string_view Wide);
// UTF-16 text as its little-endian bytes and back (an odd last byte is dropped): the form in which
// wide texts sit in byte fields and multi-language values.
std::string WideToBytes(std::u16string_view W);
std::u16string BytesToWide(std::string_view B);
// Appends one code point to UTF-8 text.
void AppendUtf8(std::string& Out, char32_t C);

// One character of the code page.
char16_t AnsiCharToWide(unsigned char C);
// The code-page byte of a character, or -1 when the page has none.
int WideCharToAnsi(char32_t C);
