/*
 * Converts text between Windows-1251, UTF-8 and UTF-16, and UTF-16 to and from raw bytes. Most
 * conversions go one code point at a time: NextUtf8 or NextUtf16 decodes and advances the index,
 * then an Append function or WideCharToAnsi encodes the result. Malformed input becomes U+FFFD
 * instead of stopping the conversion, and it ends as AnsiReplacementChar when the target is
 * Windows-1251.
 */
#include "runtime/pulCodePage.h"

#include <array>

namespace {

// Windows-1251, bytes 0x80..0xFF.
constexpr char16_t High1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};


// Decodes one code point at I (advanced); U+FFFD for a malformed sequence.
char32_t NextUtf8(std::string_view S, size_t& I) {
  const unsigned char B = static_cast<unsigned char>(S[I++]);
  if (B < 0x80) return B;
  int Extra;
  char32_t C;
  if ((B & 0xE0) == 0xC0) { Extra = 1; C = B & 0x1F; }
  else if ((B & 0xF0) == 0xE0) { Extra = 2; C = B & 0x0F; }
  else if ((B & 0xF8) == 0xF0) { Extra = 3; C = B & 0x07; }
  else return 0xFFFD;
  for (int K = 0; K < Extra; ++K) {
    // The byte that breaks a sequence is not consumed; the next call decodes it as a start of its
    // own.
    if (I >= S.size() || (static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) return 0xFFFD;
    C = (C << 6) | (static_cast<unsigned char>(S[I++]) & 0x3F);
  }
  // Smallest code point allowed for each count of extra bytes, which refuses overlong forms: C0 80
  // decodes to 0, below 0x80. The surrogate test refuses ED A0 80, which would give D800.
  static constexpr char32_t Min[4] = {0, 0x80, 0x800, 0x10000};
  if (C < Min[Extra] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return 0xFFFD;
  return C;
}

// Decodes one code point of UTF-16 at I (advanced); U+FFFD for a lone surrogate.
char32_t NextUtf16(std::u16string_view S, size_t& I) {
  const char16_t W = S[I++];
  if (W >= 0xD800 && W <= 0xDBFF) {
    if (I < S.size() && S[I] >= 0xDC00 && S[I] <= 0xDFFF) {
      const char16_t L = S[I++];
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000 + ((char32_t(W) - 0xD800) << 10) + (char32_t(L) - 0xDC00);
    }
    // Only the high surrogate is consumed, so the unit after it is still decoded by itself.
    return 0xFFFD;
  }
  if (W >= 0xDC00 && W <= 0xDFFF) return 0xFFFD;
  return W;
}

void AppendUtf16(std::u16string& Out, char32_t C) {
  if (C < 0x10000) {
    Out += static_cast<char16_t>(C);
  } else {
    // Reverses NextUtf16: 0x1F600 leaves 0xF600, which splits into 0x3D and 0x200, giving D83D
    // DE00.
    C -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (C >> 10));
    Out += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
  }
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC. C is not checked, so a surrogate value passed
    // in would be encoded as it stands.
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

char16_t AnsiCharToWide(unsigned char C) { return C < 0x80 ? C : High1251[C - 0x80]; }

int WideCharToAnsi(char32_t C) {
  if (C < 0x80) return static_cast<int>(C);
  // The letters at C0..FF are consecutive in both sets, so U+0416 becomes C6 by subtraction, and
  // the search below needs only the first 64 table entries.
  if (C >= 0x0410 && C <= 0x044F) return static_cast<int>(C - 0x0410 + 0xC0);
  for (int I = 0; I < 64; ++I)
    if (High1251[I] == C) return 0x80 + I;
  // The result is an int so that -1 stays distinct from byte FF, which is 255.
  return -1;
}

std::string AnsiToUtf8(std::string_view Ansi) {
  std::string Out;
  Out.reserve(Ansi.size() * 2);
  for (char Ch : Ansi) AppendUtf8(Out, AnsiCharToWide(static_cast<unsigned char>(Ch)));
  return Out;
}

std::u16string AnsiToWide(std::string_view Ansi) {
  std::u16string Out;
  Out.reserve(Ansi.size());
  for (char Ch : Ansi) Out += AnsiCharToWide(static_cast<unsigned char>(Ch));
  return Out;
}

std::string Utf8ToAnsi(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (size_t I = 0; I < Utf8.size();) {
    const int B = WideCharToAnsi(NextUtf8(Utf8, I));
    // Each decoded character yields exactly one byte, so the result is never longer than the
    // input.
    Out += B < 0 ? AnsiReplacementChar : static_cast<char>(B);
  }
  return Out;
}

std::string FirstNonAnsiChar(std::string_view Utf8) {
  for (size_t I = 0; I < Utf8.size();) {
    const size_t At = I;
    if (WideCharToAnsi(NextUtf8(Utf8, I)) < 0) return std::string(Utf8.substr(At, I - At));
  }
  return {};
}

std::string WideToAnsi(std::u16string_view Wide) {
  std::string Out;
  Out.reserve(Wide.size());
  for (size_t I = 0; I < Wide.size();) {
    const int B = WideCharToAnsi(NextUtf16(Wide, I));
    Out += B < 0 ? AnsiReplacementChar : static_cast<char>(B);
  }
  return Out;
}

std::u16string Utf8ToWide(std::string_view Utf8) {
  std::u16string Out;
  // Enough for any input: no UTF-8 sequence gives more UTF-16 units than it has bytes.
  Out.reserve(Utf8.size());
  for (size_t I = 0; I < Utf8.size();) AppendUtf16(Out, NextUtf8(Utf8, I));
  return Out;
}

std::string WideToUtf8(std::u16string_view Wide) {
  std::string Out;
  Out.reserve(Wide.size() * 2);
  for (size_t I = 0; I < Wide.size();) AppendUtf8(Out, NextUtf16(Wide, I));
  return Out;
}

std::string WideToBytes(std::u16string_view W) {
  std::string b(W.size() * 2, '\0');
  for (size_t i = 0; i < W.size(); ++i) {
    // The low byte goes first whatever the machine's byte order: U+0416 becomes 16 04. Surrogates
    // are not examined, so BytesToWide restores the same units.
    b[2 * i] = char(W[i] & 0xFF);
    b[2 * i + 1] = char(W[i] >> 8);
  }
  return b;
}

std::u16string BytesToWide(std::string_view B) {
  // An odd last byte is dropped: 5 bytes give 2 units. The unsigned casts below keep a low byte of
  // 0x80 or more from sign-extending over the high byte.
  std::u16string w(B.size() / 2, u'\0');
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = char16_t(static_cast<unsigned char>(B[2 * i]) | static_cast<unsigned char>(B[2 * i + 1]) << 8);
  return w;
}
