/*
 * Turns whole texts into lists of token kind and text and compares them with expected lists. A new
 * scanner already stands on its first token, so the loops read the current token, then advance,
 * until sstEOF. Bad input raises EpulSimpleScannerError, whose message is compared in full,
 * including the line number and the quoted source line.
 */
#include "runtime/pulSimpleScanner.h"

#include "runtime/pulFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Kind is a plain int so that expected lists can hold numbers: a punctuation mark has its
// character code, such as 61 for '='.
struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

std::vector<Tok> Scan(const std::string& text, bool minus = false, bool skip = false) {
  TpulSimpleScanner s(text, minus, skip);
  std::vector<Tok> v;
  while (s.Token() != sstEOF) {
    v.push_back({s.Token(), s.GetTokenText()});
    s.NextToken();
  }
  return v;
}

std::string ScanError(const std::string& text, bool minus = false) {
  try {
    Scan(text, minus);
  } catch (const EpulSimpleScannerError& e) {
    return e.Message();
  }
  return "(none)";
}

}  // namespace

TEST(SimpleScanner, TokensOfAFilterText) {
  TpulSimpleScanner s("Name = :Value and Code in (?, ?)");
  std::vector<Tok> got;
  std::vector<std::string> blanks;
  while (s.Token() != sstEOF) {
    got.push_back({s.Token(), s.GetTokenText()});
    blanks.push_back(s.GetBlankText());
    s.NextToken();
  }
  std::vector<Tok> want = {{1, "Name"}, {61, "="}, {58, ":"}, {1, "Value"}, {1, "and"}, {1, "Code"}, {1, "in"},
                           {40, "("},   {63, "?"}, {44, ","}, {63, "?"},    {41, ")"}};
  EXPECT_EQ(got, want);
  // Index 3 is Value, which follows the colon directly; index 4 is the word after it, with one
  // space before it.
  EXPECT_EQ(blanks[3], "");
  EXPECT_EQ(blanks[4], " ");
  EXPECT_EQ(Scan("Orders.Amount Field[1] Имя_1"),
            (std::vector<Tok>{{1, "Orders.Amount"}, {1, "Field[1]"}, {1, "Имя_1"}}));
}

TEST(SimpleScanner, LiteralsAndNumbers) {
  EXPECT_EQ(Scan("'It''s' \"a'b\""), (std::vector<Tok>{{2, "'It''s'"}, {2, "\"a'b\""}}));
  EXPECT_EQ(Scan("#2024-03-05# #2024-03-05 10:20:30#"),
            (std::vector<Tok>{{5, "#2024-03-05#"}, {5, "#2024-03-05 10:20:30#"}}));
  // A fraction or an exponent makes kind 3, bare digits make kind 4. The number ends at the first
  // character that cannot continue it, so 1E5x gives 1E5 and then x.
  EXPECT_EQ(Scan("1.5e-3 12 1E5x"), (std::vector<Tok>{{3, "1.5e-3"}, {4, "12"}, {3, "1E5"}, {1, "x"}}));
  EXPECT_EQ(Scan("-5", true), (std::vector<Tok>{{4, "-5"}}));
  EXPECT_EQ(Scan("-5"), (std::vector<Tok>{{45, "-"}, {4, "5"}}));
  TpulSimpleScanner f("1.25");
  EXPECT_EQ(f.GetTokenFloat(), 1.25);
  TpulSimpleScanner d("#2024-03-05#");
  EXPECT_EQ(d.GetTokenDate().Value, EncodeDate(2024, 3, 5).Value);
}

TEST(SimpleScanner, ErrorsNameTheLine) {
  EXPECT_EQ(ScanError(""), "Отсутствует строка для разбора.\r\nСтрока 1: ''");
  EXPECT_EQ(ScanError("#2024-13-05#"), "Неверная дата 2024-13-05.\r\nСтрока 1: '#2024-13-05#'");
  EXPECT_EQ(ScanError("#2024-03-05"), "Неверная дата #2024-03-05.\r\nСтрока 1: '#2024-03-05'");
  EXPECT_EQ(ScanError("1e"), "Неверное число 1e.\r\nСтрока 1: '1e'");
  EXPECT_EQ(ScanError("1..2"), "Неверное число 1..2.\r\nСтрока 1: '1..2'");
  // With the minus flag on, '-' starts a number, so a blank after it is an error and not a
  // separate sign token.
  EXPECT_EQ(ScanError("- x", true), "Неверное целое число -.\r\nСтрока 1: '- x'");
  EXPECT_EQ(ScanError("99999999999999999999"), "Неверное целое число 99999999999999999999.\r\nСтрока 1: '99999999999999999999'");
  // An open literal ends at its line end, so neither the text nor the quoted line reaches c.
  EXPECT_EQ(ScanError("a\nb\n  'open\nc"), "Неверная строковая константа 'open.\r\nСтрока 3: '  'open'");
  EXPECT_EQ(ScanError("x {never closed"), "Неверный комментарий {never closed.\r\nСтрока 1: 'x {never closed'");
  EXPECT_EQ(ScanError("'end"), "Неверная строковая константа 'end.\r\nСтрока 1: ''end'");
}

TEST(SimpleScanner, CommentsAndLookAhead) {
  EXPECT_EQ(Scan("a {note} b"), (std::vector<Tok>{{1, "a"}, {6, "{note}"}, {1, "b"}}));
  TpulSimpleScanner s("a {note}  b", false, true);
  EXPECT_EQ(s.NextToken(), sstIdentifier);
  EXPECT_EQ(s.GetTokenText(), "b");
  // The blank is the two spaces after the skipped comment, not the one before it.
  EXPECT_EQ(s.GetBlankText(), "  ");

  TpulSimpleScanner t("x + y * z");
  TpulSimpleScannerState st;
  EXPECT_EQ(t.SaveState(st), sstIdentifier);
  t.NextToken();
  std::string first = t.GetTokenText();
  t.NextToken();
  // Two steps were taken since the save, so only a true return to x makes the next token '+'
  // again.
  t.RestoreState(st);
  t.NextToken();
  EXPECT_EQ(t.GetTokenText(), first);
  EXPECT_EQ(first, "+");
}
