#include "runtime/pulStrUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"

namespace {

// One code point starting at byte I (advanced); malformed bytes count as one character each.
char32_t NextChar(std::string_view S, size_t& I) {
  const unsigned char B = static_cast<unsigned char>(S[I]);
  if (B < 0x80) {
    ++I;
    return B;
  }
  const int Extra = (B & 0xE0) == 0xC0 ? 1 : (B & 0xF0) == 0xE0 ? 2 : (B & 0xF8) == 0xF0 ? 3 : -1;
  if (Extra < 0 || I + static_cast<size_t>(Extra) >= S.size()) {
    ++I;
    return 0xDC00 + B;  // a malformed byte, kept as it is
  }
  char32_t C = B & (0x3F >> Extra);
  for (int K = 1; K <= Extra; ++K) {
    const unsigned char N = static_cast<unsigned char>(S[I + static_cast<size_t>(K)]);
    if ((N & 0xC0) != 0x80) {
      ++I;
      return 0xDC00 + B;
    }
    C = (C << 6) | (N & 0x3F);
  }
  I += static_cast<size_t>(Extra) + 1;
  return C;
}

std::u32string ToChars(std::string_view S) {
  std::u32string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) Out += NextChar(S, I);
  return Out;
}

void AppendChar(std::string& Out, char32_t C) {
  if (C >= 0xDC80 && C <= 0xDCFF)  // a malformed byte kept as it was
    Out += static_cast<char>(C - 0xDC00);
  else
    AppendUtf8(Out, C);
}

std::string FromChars(std::u32string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (char32_t C : S) AppendChar(Out, C);
  return Out;
}

bool InSet(char32_t C, std::u32string_view Set) { return Set.find(C) != std::u32string_view::npos; }

constexpr std::u32string_view Punctuation =
    U"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A"
    U"\x1B\x1C\x1D\x1E\x1F !-.:;?";

std::u32string PunctuationSet() {
  std::u32string S(Punctuation);
  S += U'\0';
  return S;
}

// A word scan over the text: byte positions of word starts and ends.
struct TWord {
  size_t Start, End;
};

std::vector<TWord> ScanWords(std::string_view S, TCharSet Delimiters) {
  const std::u32string Set = ToChars(Delimiters);
  std::vector<TWord> Words;
  size_t I = 0;
  bool InWord = false;
  size_t Start = 0;
  while (I < S.size()) {
    const size_t At = I;
    const bool Delim = InSet(NextChar(S, I), Set);
    if (!Delim && !InWord) { InWord = true; Start = At; }
    else if (Delim && InWord) { InWord = false; Words.push_back({Start, At}); }
  }
  if (InWord) Words.push_back({Start, S.size()});
  return Words;
}

char32_t LowerChar(char32_t C) {
  if (C >= U'A' && C <= U'Z') return C + 32;
  if (C >= 0x0410 && C <= 0x042F) return C + 32;
  if (C >= 0x0400 && C <= 0x040F) return C + 80;
  if (C == 0x0490) return 0x0491;
  return C;
}

char32_t UpperChar(char32_t C) {
  if (C >= U'a' && C <= U'z') return C - 32;
  if (C >= 0x0430 && C <= 0x044F) return C - 32;
  if (C >= 0x0450 && C <= 0x045F) return C - 80;
  if (C == 0x0491) return 0x0490;
  return C;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
std::string SelectPluralForm(int32_t N, std::string_view Forms, bool AddNumber) {
  const int32_t R = N % 100;
  const int32_t D = (R >= 11 && R <= 19) ? 10 : R % 10;
  const int32_t Part = D == 1 ? 0 : (D >= 2 && D <= 4) ? 1 : 2;
  std::string Form = GetDelimitedItem(Forms, '|', Part);
  return AddNumber ? std::to_string(N) + " " + Form : Form;
}

std::string SelectPluralFormFloat(long double X, std::string_view Forms, bool AddNumber) {
  const long double R = (X / 100 - std::trunc(X / 100)) * 100;
  const long double D = (R > 10 && R < 20) ? 10 : (R / 10 - std::trunc(R / 10)) * 10;
  const int32_t Part = std::fabs(D - 1) < 0.000001L ? 0 : (D > 1 && D < 5) ? 1 : 2;
  std::string Form = GetDelimitedItem(Forms, '|', Part);
  return AddNumber ? FloatToStr(static_cast<double>(X)) + " " + Form : Form;
}

std::string GetDelimitedItem(std::string_view S, char Delimiter, int32_t Index) {
  if (Index < 0) return std::string();
  size_t Start = 0;
  for (int32_t I = 0; I < Index; ++I) {
    const size_t P = S.find(Delimiter, Start);
    if (P == std::string_view::npos || P + 1 >= S.size()) return std::string();
    Start = P + 1;
  }
  if (Start >= S.size()) return std::string();
  const size_t End = S.find(Delimiter, Start);
  return std::string(S.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
}

int32_t CountDelimitedItems(std::string_view S, char Delimiter) {
  if (S.empty()) return 0;
  int32_t N = 1;
  for (size_t I = 0; I < S.size(); ++I)
    if (S[I] == Delimiter && I + 1 < S.size()) ++N;
  return N;
}

bool ForEachDelimitedItem(std::string_view S, char Delimiter, const std::function<bool(const std::string&)>& Routine) {
  bool Result = false;
  size_t Start = 0;
  while (Start < S.size()) {
    const size_t End = S.find(Delimiter, Start);
    const size_t Stop = End == std::string_view::npos ? S.size() : End;
    Result = Routine(std::string(S.substr(Start, Stop - Start)));
    if (Result || End == std::string_view::npos) break;
    Start = End + 1;
  }
  return Result;
}

std::string TrimRight(std::string_view S) {
  size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  return std::string(S.substr(0, N));
}

std::string Trim(std::string_view S) {
  size_t B = 0;
  while (B < S.size() && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  return TrimRight(S.substr(B));
}

std::string AppendFullStop(std::string_view S) {
  std::string T = TrimRight(S);
  if (T.empty()) return T;
  const char Last = T.back();
  if (Last == '!' || Last == '-' || Last == '.' || Last == ':' || Last == ';' || Last == '?') return T;
  return T + ".";
}

std::string TrimRightChars(std::string_view S, TCharSet Chars) {
  std::u32string C = ToChars(S);
  const std::u32string Set = ToChars(Chars);
  while (!C.empty() && InSet(C.back(), Set)) C.pop_back();
  return FromChars(C);
}

std::string TrimTrailingPunctuation(std::string_view S) {
  std::u32string C = ToChars(S);
  const std::u32string Set = PunctuationSet();
  while (!C.empty() && InSet(C.back(), Set)) C.pop_back();
  return FromChars(C);
}

std::string TruncateTextWithSuffix(std::string_view S, int32_t MaxLength, std::string_view Suffix) {
  const std::u32string C = ToChars(S);
  if (static_cast<int64_t>(C.size()) <= MaxLength) return std::string(S);
  int64_t L = static_cast<int64_t>(MaxLength) - Utf8Length(Suffix);
  const std::u32string Set = PunctuationSet();
  while (L > 0 && InSet(C[static_cast<size_t>(L - 1)], Set)) --L;
  if (L <= 0) return std::string(Suffix);
  return FromChars(std::u32string_view(C).substr(0, static_cast<size_t>(L))) + std::string(Suffix);
}

std::string PadRight(std::string_view S, char32_t PadChar, int32_t Length) {
  if (Length <= 0) return std::string();
  std::u32string C = ToChars(S);
  C.resize(static_cast<size_t>(Length), PadChar);
  return FromChars(C);
}

std::string PadLeft(std::string_view S, char32_t PadChar, int32_t Length) {
  if (Length <= 0) return std::string();
  std::u32string C = ToChars(S);
  if (C.size() >= static_cast<size_t>(Length)) return FromChars(std::u32string_view(C).substr(0, static_cast<size_t>(Length)));
  return FromChars(std::u32string(static_cast<size_t>(Length) - C.size(), PadChar) + C);
}

std::string QuoteText(std::string_view S, char Quote) {
  std::string Out(1, Quote);
  for (char C : S) {
    Out += C;
    if (C == Quote) Out += C;
  }
  Out += Quote;
  return Out;
}

std::string ReplaceTextPrefix(std::string_view S, std::string_view OldPrefix, std::string_view NewPrefix) {
  if (S.substr(0, OldPrefix.size()) == OldPrefix) return std::string(NewPrefix) + std::string(S.substr(OldPrefix.size()));
  return std::string(NewPrefix) + std::string(S);
}

std::string MakeSingleLine(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\r' && I + 1 < S.size() && S[I + 1] == '\n') {
      Out += ' ';
      ++I;
    } else if (S[I] == '\r' || S[I] == '\n') {
      Out += ' ';
    } else {
      Out += S[I];
    }
  }
  return Out;
}

std::string ReplaceCharsInSet(std::string_view S, TCharSet Chars, char32_t NewChar) {
  std::u32string C = ToChars(S);
  const std::u32string Set = ToChars(Chars);
  for (char32_t& Ch : C)
    if (InSet(Ch, Set)) Ch = NewChar;
  return FromChars(C);
}

bool HasCharInSet(std::string_view S, TCharSet Chars) {
  const std::u32string Set = ToChars(Chars);
  for (size_t I = 0; I < S.size();)
    if (InSet(NextChar(S, I), Set)) return true;
  return false;
}

int32_t CountChar(std::string_view S, char Ch) {
  int32_t N = 0;
  for (char C : S) {
    if (C == '\0') break;
    if (C == Ch) ++N;
  }
  return N;
}

int32_t CountCharInBuffer(const char* P, char Ch, int32_t MaxLength) {
  int32_t N = 0;
  for (int32_t I = 0; P && I < MaxLength && P[I] != '\0'; ++I)
    if (P[I] == Ch) ++N;
  return N;
}

int32_t LastPos(std::string_view SubStr, std::string_view S, int32_t Before) {
  if (SubStr.empty() || S.empty() || Before <= 1) return 0;
  // The occurrence must end before position Before (1-based).
  const int64_t LastStart = static_cast<int64_t>(Before) - 1 - static_cast<int64_t>(SubStr.size());
  if (LastStart < 0) return 0;
  const size_t From = static_cast<size_t>(std::min<int64_t>(LastStart, static_cast<int64_t>(S.size())));
  const size_t P = S.rfind(SubStr, From);
  return P == std::string_view::npos ? 0 : static_cast<int32_t>(P + 1);
}

int32_t CountWords(std::string_view S, TCharSet Delimiters) {
  return static_cast<int32_t>(ScanWords(S, Delimiters).size());
}

int32_t WordPosition(int32_t N, std::string_view S, TCharSet Delimiters) {
  if (N <= 0) return 0;
  const auto Words = ScanWords(S, Delimiters);
  if (static_cast<size_t>(N) > Words.size()) return 0;
  return static_cast<int32_t>(Words[static_cast<size_t>(N - 1)].Start + 1);
}

std::string ExtractWordN(int32_t N, std::string_view S, TCharSet Delimiters) {
  if (N <= 0) return std::string();
  const auto Words = ScanWords(S, Delimiters);
  if (static_cast<size_t>(N) > Words.size()) return std::string();
  const TWord& W = Words[static_cast<size_t>(N - 1)];
  return std::string(S.substr(W.Start, W.End - W.Start));
}

std::string ExtractWords(int32_t N, int32_t Count, std::string_view S, TCharSet Delimiters) {
  const int32_t Pos = WordPosition(N, S, Delimiters);
  if (Pos == 0) return std::string();
  const size_t Start = static_cast<size_t>(Pos - 1);
  if (Count <= 0) return std::string(S.substr(Start));
  const std::u32string Set = ToChars(Delimiters);
  int32_t Met = 0;
  for (size_t I = Start; I < S.size();) {
    const size_t At = I;
    if (InSet(NextChar(S, I), Set) && ++Met == Count) return std::string(S.substr(Start, At - Start));
  }
  return std::string(S.substr(Start));
}

bool ForEachWord(std::string_view S, TCharSet Delimiters, const std::function<bool(const std::string&)>& Routine,
                 bool Forward) {
  const auto Words = ScanWords(S, Delimiters);
  bool Result = false;
  for (size_t K = 0; K < Words.size(); ++K) {
    const TWord& W = Words[Forward ? K : Words.size() - 1 - K];
    Result = Routine(std::string(S.substr(W.Start, W.End - W.Start)));
    if (Result) break;
  }
  return Result;
}

int32_t Utf8Length(std::string_view S) {
  int32_t N = 0;
  for (size_t I = 0; I < S.size();) {
    NextChar(S, I);
    ++N;
  }
  return N;
}

std::string Format1(std::string Pattern, const std::string& Arg) {
  auto p = Pattern.find("%s");
  if (p != std::string::npos) Pattern.replace(p, 2, Arg);
  return Pattern;
}

std::string AsciiLowerCase(std::string S) {
  for (auto& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return S;
}

std::string AnsiLowerCase(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) AppendChar(Out, LowerChar(NextChar(S, I)));
  return Out;
}

std::string AnsiUpperCase(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) AppendChar(Out, UpperChar(NextChar(S, I)));
  return Out;
}

int AnsiCompareText(std::string_view A, std::string_view B) {
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    const char32_t Ca = LowerChar(NextChar(A, I));
    const char32_t Cb = LowerChar(NextChar(B, J));
    if (Ca != Cb) {
      // Ё sorts with Е, as the Russian collation has it.
      const char32_t Ka = Ca == 0x0451 ? 0x0435 : Ca, Kb = Cb == 0x0451 ? 0x0435 : Cb;
      if (Ka != Kb) return Ka < Kb ? -1 : 1;
      return Ca < Cb ? -1 : 1;
    }
  }
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

int AnsiCompareStr(std::string_view A, std::string_view B) {
  if (const int C = AnsiCompareText(A, B)) return C;
  // The same letters: the first that differs in case decides, lower case first.
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    const char32_t Ca = NextChar(A, I), Cb = NextChar(B, J);
    if (Ca != Cb) return LowerChar(Ca) == Ca ? -1 : 1;
  }
  return 0;
}

bool AnsiSameText(std::string_view A, std::string_view B) {
  size_t I = 0, J = 0;
  while (I < A.size() && J < B.size())
    if (LowerChar(NextChar(A, I)) != LowerChar(NextChar(B, J))) return false;
  return I == A.size() && J == B.size();
}
