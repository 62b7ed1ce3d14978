// Text conversions at the wire and file formats that demand UTF-16 or single-byte text.
#pragma once

#include <string>

// UTF-8 <-> UTF-16. Invalid UTF-8 bytes become U+FFFD; unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& Text);
std::string Utf16ToUtf8(const std::u16string& Text);

// Windows-1251 single-byte text <-> UTF-8 (the single-byte texts of the wire and old formats).
std::string Ansi1251ToUtf8(const std::string& Text);
std::string Utf8ToAnsi1251(const std::string& Text);

// Upper-casing of the whole string as the server does it for user aliases: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters.
std::u16string UpperCaseUtf16(const std::u16string& Text);
