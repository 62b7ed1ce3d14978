// What the user reads is Russian in Cyrillic letters: a Latin c, o, a, e, p, x or y inside a Russian
// word (or standing for the preposition "с") looks the same on screen but breaks search, sorting
// and the comparison of texts. The program's sources are read for string literals that do so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/VoyaTestPaths.h"

namespace {

bool IsCyrillic(char32_t C) { return C >= 0x400 && C <= 0x4FF; }
bool IsLatin(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

std::u32string Decode(const std::string& S) {
  std::u32string R;
  for (size_t I = 0; I < S.size();) {
    const unsigned char B = static_cast<unsigned char>(S[I]);
    int N = B < 0x80 ? 0 : (B >> 5) == 6 ? 1 : (B >> 4) == 14 ? 2 : (B >> 3) == 30 ? 3 : -1;
    if (N < 0 || I + size_t(N) >= S.size() + (N == 0 ? 1 : 0)) {
      R.push_back(U'?');
      ++I;
      continue;
    }
    char32_t C = N == 0 ? B : N == 1 ? (B & 0x1F) : N == 2 ? (B & 0x0F) : (B & 0x07);
    for (int K = 1; K <= N; ++K) C = (C << 6) | (static_cast<unsigned char>(S[I + size_t(K)]) & 0x3F);
    R.push_back(C);
    I += size_t(N) + 1;
  }
  return R;
}

struct TWord {
  std::u32string Text;
  bool TagName = false;  // right after "<" or "</" (markup, not text)
};

// The words (runs of letters) of one literal; escapes such as \n and format marks such as %s are
// no letters.
std::vector<TWord> WordsOf(const std::u32string& Literal) {
  std::vector<TWord> Words;
  TWord W;
  auto Flush = [&] {
    if (!W.Text.empty()) Words.push_back(W);
    W = {};
  };
  for (size_t I = 0; I < Literal.size(); ++I) {
    const char32_t C = Literal[I];
    if ((C == U'\\' || C == U'%') && I + 1 < Literal.size()) {
      Flush();
      ++I;
      continue;
    }
    if (IsLatin(C) || IsCyrillic(C)) {
      if (W.Text.empty()) W.TagName = I > 0 && (Literal[I - 1] == U'<' || Literal[I - 1] == U'/');
      W.Text.push_back(C);
    } else {
      Flush();
    }
  }
  Flush();
  return Words;
}

bool AllCyrillic(const std::u32string& W) {
  for (char32_t C : W)
    if (!IsCyrillic(C)) return false;
  return true;
}

bool Mixed(const std::u32string& W) {
  bool Cyr = false, Lat = false;
  for (char32_t C : W) Cyr |= IsCyrillic(C), Lat |= IsLatin(C);
  return Cyr && Lat;
}

// The string literals of a line (no raw strings in what the user reads).
std::vector<std::u32string> LiteralsOf(const std::u32string& Line) {
  std::vector<std::u32string> R;
  bool In = false;
  std::u32string Cur;
  for (size_t I = 0; I < Line.size(); ++I) {
    const char32_t C = Line[I];
    if (!In) {
      if (C == U'/' && I + 1 < Line.size() && Line[I + 1] == U'/') break;
      if (C == U'\'' && I + 2 < Line.size()) {
        // a character constant such as '"' is no string
        I += Line[I + 1] == U'\\' ? 3 : 2;
        continue;
      }
      if (C == U'"') In = true, Cur.clear();
    } else if (C == U'\\' && I + 1 < Line.size()) {
      Cur.push_back(C), Cur.push_back(Line[++I]);
    } else if (C == U'"') {
      In = false, R.push_back(Cur);
    } else {
      Cur.push_back(C);
    }
  }
  return R;
}

std::string Utf8(const std::u32string& S) {
  std::string R;
  for (char32_t C : S) {
    if (C < 0x80) R += char(C);
    else if (C < 0x800) R += char(0xC0 | (C >> 6)), R += char(0x80 | (C & 0x3F));
    else R += char(0xE0 | (C >> 12)), R += char(0x80 | ((C >> 6) & 0x3F)), R += char(0x80 | (C & 0x3F));
  }
  return R;
}

// The faults of one line: words mixing the two alphabets, and a lone Latin look-alike letter
// between Russian words (the preposition "с" typed as a Latin c).
std::vector<std::string> LineFaults(const std::string& Line) {
  static const std::u32string LookAlikes = U"coaepxy";
  // The Latin series of a birth certificate number, written before its two Cyrillic letters.
  static const std::set<std::u32string> Allowed = {U"IVЯЮ"};
  std::vector<std::string> Faults;
  const std::vector<std::u32string> Literals = LiteralsOf(Decode(Line));
  std::vector<std::vector<TWord>> Words;
  for (const auto& L : Literals) Words.push_back(WordsOf(L));
  for (size_t L = 0; L < Words.size(); ++L) {
    const auto& Ws = Words[L];
    for (size_t I = 0; I < Ws.size(); ++I) {
      const std::u32string& W = Ws[I].Text;
      if (Mixed(W) && !Allowed.count(W)) Faults.push_back(Utf8(W));
      if (W.size() != 1 || LookAlikes.find(W[0]) == std::u32string::npos || Ws[I].TagName) continue;
      // Its neighbours in the literal; a literal of the letter alone, the words of the literals
      // joined to it on the line.
      std::vector<const std::u32string*> Next;
      if (I > 0) Next.push_back(&Ws[I - 1].Text);
      if (I + 1 < Ws.size()) Next.push_back(&Ws[I + 1].Text);
      if (Next.empty()) {
        if (L > 0 && !Words[L - 1].empty()) Next.push_back(&Words[L - 1].back().Text);
        if (L + 1 < Words.size() && !Words[L + 1].empty()) Next.push_back(&Words[L + 1].front().Text);
      }
      bool Russian = !Next.empty();
      for (const auto* N : Next) Russian = Russian && AllCyrillic(*N);
      if (Russian) Faults.push_back(Utf8(W) + " (a lone Latin letter among Russian words)");
    }
  }
  return Faults;
}

}  // namespace

TEST(UserTexts, TheCheckFindsLatinLettersInRussianWords) {
  const struct {
    const char* Line;
    size_t Faults;
  } Cases[] = {
      {R"(return "поcтавщика";)", 1},          // Latin c inside the word
      {R"(Add("Cтоимость", "%s");)", 1},        // Latin C at its head
      {R"(T = "Проживание c " + A + " по ";)", 1},  // the preposition, Latin
      {R"(T = "c " + A + " по " + B;)", 1},
      {R"(AddRow(3, "Проживание c:", "teTimeFrom");)", 1},
      {R"(Log("x", "c", "Id");)", 0},  // a letter among names
      {R"(T = "Проживание с " + A;)", 0},
      {R"(T = "<a href=\"x\">Показать</a>";)", 0},
      {R"(T = "где X - цифра или буква от A-F или a-f";)", 0},
      {R"(T = "Специальный тариф %sзаказа";)", 0},
      {R"(T = "IVЯЮ123456";)", 0},
      {R"(// "поcтавщика" in a comment)", 0},
  };
  for (const auto& C : Cases) EXPECT_EQ(LineFaults(C.Line).size(), C.Faults) << C.Line;
}

TEST(UserTexts, NoRussianWordIsSpelledWithLatinLetters) {
  namespace fs = std::filesystem;
  const fs::path Root = VoyaSourceDir();
  std::ostringstream Found;
  int Files = 0;
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
    const fs::path& P = It->path();
    const std::string Name = P.filename().string();
    if (It->is_directory()) {
      // Build trees, tests (their inputs may mix alphabets on purpose) and fuzz seeds are not shown to a user.
      if (Name.rfind("build", 0) == 0 || Name == "tests" || Name == "fuzz" || Name[0] == '.') It.disable_recursion_pending();
      continue;
    }
    const std::string Ext = P.extension().string();
    if (Ext != ".cpp" && Ext != ".h") continue;
    ++Files;
    std::ifstream In(P);
    std::string Line;
    for (int N = 1; std::getline(In, Line); ++N)
      for (const std::string& F : LineFaults(Line)) Found << fs::relative(P, Root).string() << ":" << N << ": " << F << "\n";
  }
  EXPECT_GT(Files, 100);
  EXPECT_EQ(Found.str(), "");
}
