// Upper-casing of user aliases as the server does it.
#pragma once

#include <string>

// The whole string in capitals: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
std::u16string UpperCaseUtf16(const std::u16string& Text);
