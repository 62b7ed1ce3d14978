/*
 * Turns a filter text into a canExpr buffer in two passes. TParser keeps one token ahead in FTok
 * and descends through one Parse method per precedence level, from OR down to primary, building a
 * tree of TAst nodes that own their operands. Fields are resolved and constants converted to a
 * field's type while the tree grows, so an error can still name a text position. Emit then walks
 * the finished tree and writes it into a TCanExprBuilder, linking nodes by 16-bit offsets. Errors
 * leave as EExprError.
 */
#include "engine/ExprParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Bounds the parser's recursion. Each Parse method adds one level and a parenthesis passes through
// eight of them, so 11 nested parentheses reach level 95 and still parse, while a twelfth goes
// past 100.
constexpr uint32_t MAX_NESTING = 100;
constexpr size_t MAX_TEXT = 60000;

// Keywords have no kind of their own; they arrive as Name. A bracketed or quoted name is
// QuotedName, which IsKeyword does not match, so [Like] can be a field.
enum class TTok { End, Name, QuotedName, String, Number, Op, LParen, RParen, Comma, Star };

struct TToken {
  TTok Kind = TTok::End;
  std::string Text;
  int32_t Pos = 0;  // 1-based
};

// One node of the syntax tree. Class decides which members mean something; the others keep their
// defaults. Kids holds the operands in order, except that a function has at most one entry, the
// list node with its arguments.
struct TAst {
  uint32_t Class = nodeNULL;
  uint32_t Op = 0;
  std::vector<std::unique_ptr<TAst>> Kids;
  // field
  TExprFieldInfo Field;
  std::string Name;
  // constant
  uint16_t ConstType = 0;
  uint16_t ConstSize = 0;
  // The constant's bytes as they go into the buffer, a string with its closing zero. StringValue
  // keeps the text without that zero.
  std::string Literal;
  bool IsStringConst = false;
  std::string StringValue;
  // comparison
  bool CaseInsensitive = false;
  uint16_t Partial = 0;
  bool NoArgs = false;  // COUNT(*)
};

using PAst = std::unique_ptr<TAst>;

// Folds only A, and only ASCII letters, so B must be given in upper case; a lower-case letter in B
// would match nothing.
bool SameText(std::string_view A, const char* B) {
  size_t n = std::strlen(B);
  if (A.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = A[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (a != B[i]) return false;
  }
  return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Mü" has three bytes and
// gives 2.
size_t Utf8Length(std::string_view S) {
  size_t n = 0;
  for (unsigned char c : S) if ((c & 0xC0) != 0x80) ++n;
  return n;
}

class TParser {
public:
  TParser(std::string_view Text, const TExprFieldResolver& Fields, uint32_t Options)
      : FText(Text), FFields(Fields), FOptions(Options) {}

  // Requires that the whole text was used: in "A = 1 B" ParseOr stops before B, and the leftover
  // token is reported.
  PAst Parse() {
    Advance();
    if (FTok.Kind == TTok::End) Fail("Expression is empty");
    PAst R = ParseOr(0);
    if (FTok.Kind != TTok::End) Fail("Unexpected '" + FTok.Text + "'");
    return R;
  }

private:
  [[noreturn]] void Fail(const std::string& Message) { Fail(Message, FTok.Pos); }
  [[noreturn]] void Fail(const std::string& Message, int32_t Pos) {
    throw EExprError("Filter expression error at position " + std::to_string(Pos) + ": " + Message, Pos);
  }

  // Replaces FTok with the next token and leaves FPos behind it. A caller that still needs the old
  // token must copy it first. At the end of the text the kind stays End.
  void Advance() {
    size_t& i = FPos;
    while (i < FText.size() && (FText[i] == ' ' || FText[i] == '\t' || FText[i] == '\r' || FText[i] == '\n')) ++i;
    FTok = TToken();
    FTok.Pos = int32_t(i + 1);
    if (i >= FText.size()) return;
    char c = FText[i];
    auto IsNameChar = [](char ch) {
      unsigned char u = static_cast<unsigned char>(ch);
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || u >= 0x80;
    };
    if (c == '\'') {
      ++i;
      FTok.Kind = TTok::String;
      while (true) {
        if (i >= FText.size()) Fail("Unterminated string", FTok.Pos);
        if (FText[i] == '\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
          if (i + 1 < FText.size() && FText[i + 1] == '\'') { FTok.Text += '\''; i += 2; continue; }
          ++i;
          break;
        }
        FTok.Text += FText[i++];
      }
      return;
    }
    if (c == '[' || c == '"') {
      char Close = c == '[' ? ']' : '"';
      size_t e = FText.find(Close, i + 1);
      if (e == std::string_view::npos) Fail("Unterminated field name", FTok.Pos);
      FTok.Kind = TTok::QuotedName;
      FTok.Text.assign(FText.substr(i + 1, e - i - 1));
      i = e + 1;
      return;
    }
    // A leading dot starts a number only before a digit. An e belongs to the number only when
    // digits follow, so 1e5 is one token, while 1e stops at the e and is rejected below, as 12abc
    // is.
    if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < FText.size() && FText[i + 1] >= '0' && FText[i + 1] <= '9')) {
      size_t s = i;
      while (i < FText.size() && FText[i] >= '0' && FText[i] <= '9') ++i;
      if (i < FText.size() && FText[i] == '.') { ++i; while (i < FText.size() && FText[i] >= '0' && FText[i] <= '9') ++i; }
      if (i < FText.size() && (FText[i] == 'e' || FText[i] == 'E')) {
        size_t k = i + 1;
        if (k < FText.size() && (FText[k] == '+' || FText[k] == '-')) ++k;
        if (k < FText.size() && FText[k] >= '0' && FText[k] <= '9') {
          i = k;
          while (i < FText.size() && FText[i] >= '0' && FText[i] <= '9') ++i;
        }
      }
      if (i < FText.size() && IsNameChar(FText[i])) Fail("Malformed number", FTok.Pos);
      FTok.Kind = TTok::Number;
      FTok.Text.assign(FText.substr(s, i - s));
      return;
    }
    if (IsNameChar(c)) {
      size_t s = i;
      while (i < FText.size() && IsNameChar(FText[i])) ++i;
      FTok.Kind = TTok::Name;
      FTok.Text.assign(FText.substr(s, i - s));
      return;
    }
    ++i;
    FTok.Text = c;
    switch (c) {
      case '(': FTok.Kind = TTok::LParen; return;
      case ')': FTok.Kind = TTok::RParen; return;
      case ',': FTok.Kind = TTok::Comma; return;
      case '*': FTok.Kind = TTok::Star; return;
      case '+': case '-': case '/': case '=': FTok.Kind = TTok::Op; return;
      case '<':
        FTok.Kind = TTok::Op;
        if (i < FText.size() && (FText[i] == '>' || FText[i] == '=')) FTok.Text += FText[i++];
        return;
      case '>':
        FTok.Kind = TTok::Op;
        if (i < FText.size() && FText[i] == '=') FTok.Text += FText[i++];
        return;
      case '!':
        if (i < FText.size() && FText[i] == '=') { FTok.Kind = TTok::Op; FTok.Text = "<>"; ++i; return; }
        break;
    }
    Fail("Unexpected character '" + FTok.Text + "'", FTok.Pos);
  }

  bool IsKeyword(const char* Word) const { return FTok.Kind == TTok::Name && SameText(FTok.Text, Word); }
  bool IsOp(const char* Text) const { return FTok.Kind == TTok::Op && FTok.Text == Text; }

  void Enter(uint32_t Depth) {
    if (Depth > MAX_NESTING) Fail("Expression is nested too deeply");
  }

  static PAst Make(uint32_t Class, uint32_t Op) {
    auto N = std::make_unique<TAst>();
    N->Class = Class;
    N->Op = Op;
    return N;
  }
  static PAst Binary(uint32_t Op, PAst A, PAst B) {
    PAst N = Make(nodeBINARY, Op);
    N->Kids.push_back(std::move(A));
    N->Kids.push_back(std::move(B));
    return N;
  }
  static PAst Unary(uint32_t Op, PAst A) {
    PAst N = Make(nodeUNARY, Op);
    N->Kids.push_back(std::move(A));
    return N;
  }

  // The loop folds to the left, so A OR B OR C becomes ((A OR B) OR C), and a long chain adds no
  // parser depth.
  PAst ParseOr(uint32_t D) {
    Enter(D);
    PAst L = ParseAnd(D + 1);
    while (IsKeyword("OR")) {
      Advance();
      L = Binary(canOR, std::move(L), ParseAnd(D + 1));
    }
    return L;
  }

  PAst ParseAnd(uint32_t D) {
    Enter(D);
    PAst L = ParseNot(D + 1);
    while (IsKeyword("AND")) {
      Advance();
      L = Binary(canAND, std::move(L), ParseNot(D + 1));
    }
    return L;
  }

  // NOT binds looser than a comparison: NOT A = 1 negates the whole A = 1. Repeated NOTs recurse
  // here.
  PAst ParseNot(uint32_t D) {
    Enter(D);
    if (IsKeyword("NOT")) {
      Advance();
      return Unary(canNOT, ParseNot(D + 1));
    }
    return ParseCompare(D + 1);
  }

  // Takes one comparison sign per call, so the second one in A = B = C is left over and reported
  // by Parse. Tokens match as whole texts, hence "<" in the table does not catch "<=".
  PAst ParseCompare(uint32_t D) {
    Enter(D);
    PAst L = ParseSum(D + 1);
    static const struct { const char* Text; uint32_t Op; } Ops[] = {
        {"=", canEQ}, {"<>", canNE}, {"<", canLT}, {">", canGT}, {"<=", canLE}, {">=", canGE}};
    for (const auto& O : Ops) {
      if (IsOp(O.Text)) {
        int32_t Pos = FTok.Pos;
        Advance();
        PAst R = ParseSum(D + 1);
        return MakeComparison(O.Op, std::move(L), std::move(R), Pos);
      }
    }
    bool Negate = false;
    if (IsKeyword("NOT")) {
      Advance();
      Negate = true;
      if (!IsKeyword("LIKE") && !IsKeyword("IN")) Fail("LIKE or IN expected after NOT");
    }
    if (IsKeyword("LIKE")) {
      int32_t Pos = FTok.Pos;
      Advance();
      PAst R = ParseSum(D + 1);
      PAst N = MakeComparison(canLIKE, std::move(L), std::move(R), Pos);
      return Negate ? Unary(canNOT, std::move(N)) : std::move(N);
    }
    if (IsKeyword("IN")) {
      Advance();
      if (FTok.Kind != TTok::LParen) Fail("'(' expected after IN");
      Advance();
      PAst List = Make(nodeLISTELEM, 0);
      while (true) {
        // At least one element is required, since ParseOr rejects a closing parenthesis. Each
        // constant element is converted to the left field's type separately, so date texts work in
        // a list as they do with =.
        PAst E = ParseOr(D + 1);
        CoerceToField(*L, *E);
        List->Kids.push_back(std::move(E));
        if (FTok.Kind == TTok::Comma) { Advance(); continue; }
        if (FTok.Kind != TTok::RParen) Fail("',' or ')' expected");
        Advance();
        break;
      }
      PAst N = Binary(canIN, std::move(L), std::move(List));
      return Negate ? Unary(canNOT, std::move(N)) : std::move(N);
    }
    if (IsKeyword("IS")) {
      Advance();
      bool Not = false;
      if (IsKeyword("NOT")) { Not = true; Advance(); }
      if (!IsKeyword("NULL")) Fail("NULL expected after IS");
      Advance();
      return Unary(Not ? canNOTBLANK : canISBLANK, std::move(L));
    }
    return L;
  }

  // Left-associative: 10 - 3 - 2 is (10 - 3) - 2 = 5. Op must be read before Advance replaces the
  // token.
  PAst ParseSum(uint32_t D) {
    Enter(D);
    PAst L = ParseProduct(D + 1);
    while (IsOp("+") || IsOp("-")) {
      uint32_t Op = FTok.Text == "+" ? canADD : canSUB;
      Advance();
      L = Binary(Op, std::move(L), ParseProduct(D + 1));
    }
    return L;
  }

  PAst ParseProduct(uint32_t D) {
    Enter(D);
    PAst L = ParseUnary(D + 1);
    while (FTok.Kind == TTok::Star || IsOp("/") || IsKeyword("MOD")) {
      uint32_t Op = FTok.Kind == TTok::Star ? canMUL : FTok.Text == "/" ? canDIV : canMOD;
      Advance();
      L = Binary(Op, std::move(L), ParseUnary(D + 1));
    }
    return L;
  }

  PAst ParseUnary(uint32_t D) {
    Enter(D);
    if (IsOp("-")) {
      Advance();
      // The sign becomes part of the literal, so -2147483648 stays a 32-bit constant; read alone,
      // 2147483648 would need 64 bits. In A - 5 the minus was already taken by ParseSum and
      // remains a subtraction.
      if (FTok.Kind == TTok::Number) {
        FTok.Text.insert(FTok.Text.begin(), '-');
        return ParsePrimary(D + 1);
      }
      return Unary(canMINUS, ParseUnary(D + 1));
    }
    if (IsOp("+")) {
      Advance();
      return ParseUnary(D + 1);
    }
    return ParsePrimary(D + 1);
  }

  PAst ParsePrimary(uint32_t D) {
    Enter(D);
    TToken T = FTok;
    switch (T.Kind) {
      case TTok::Number: {
        Advance();
        return NumberConst(T);
      }
      case TTok::String:
        Advance();
        return StringConst(T.Text);
      case TTok::LParen: {
        Advance();
        PAst E = ParseOr(D + 1);
        if (FTok.Kind != TTok::RParen) Fail("')' expected");
        Advance();
        return E;
      }
      case TTok::QuotedName:
        Advance();
        return FieldNode(T);
      case TTok::Name: {
        Advance();
        // An opening parenthesis makes any name a function, before NULL, TRUE and FALSE are
        // tested. Those three win over fields of the same name, which can still be reached in
        // brackets.
        if (FTok.Kind == TTok::LParen) return FunctionNode(T, D);
        if (SameText(T.Text, "NULL")) return Make(nodeNULL, 0);
        if (SameText(T.Text, "TRUE") || SameText(T.Text, "FALSE")) {
          int16_t V = SameText(T.Text, "TRUE") ? -1 : 0;
          return Const(eftBool, 2, &V, 2);
        }
        return FieldNode(T);
      }
      case TTok::End: Fail("Unexpected end of expression");
      default: Fail("Unexpected '" + T.Text + "'");
    }
  }

  PAst FieldNode(const TToken& T) {
    TExprFieldInfo Info;
    if (!FFields || !FFields(T.Text, Info)) Fail("Field '" + T.Text + "' not found", T.Pos);
    // Emit stores the field number in 16 bits, so a number above 65535 would be cut off there.
    if (Info.FieldNo < 1 || Info.FieldNo > 0xFFFF) Fail("Field '" + T.Text + "' has an invalid number", T.Pos);
    PAst N = Make(nodeFIELD, 0);
    N->Field = Info;
    N->Name = T.Text;
    return N;
  }

  // Entered with the parenthesis as the current token. The buffer carries the function by its
  // upper-cased name; Code serves only to check the arguments.
  PAst FunctionNode(const TToken& T, uint32_t D) {
    int32_t Code = LookupExprFunction(T.Text);
    if (Code == efnNone) Fail("Unknown function '" + T.Text + "'", T.Pos);
    Advance();  // "("
    PAst N = Make(nodeFUNC, 0);
    N->Name = T.Text;
    for (char& c : N->Name) if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (FTok.Kind == TTok::Star) {
      if (Code != efnCount) Fail("'*' is only allowed in COUNT(*)");
      Advance();
      if (FTok.Kind != TTok::RParen) Fail("')' expected");
      Advance();
      N->NoArgs = true;
      return N;
    }
    PAst List = Make(nodeLISTELEM, 0);
    if (FTok.Kind != TTok::RParen) {
      while (true) {
        List->Kids.push_back(ParseOr(D + 1));
        if (FTok.Kind == TTok::Comma) { Advance(); continue; }
        break;
      }
    }
    if (FTok.Kind != TTok::RParen) Fail("')' expected");
    Advance();
    // One argument unless listed: efnSubstring takes 2 or 3, efnIif 3, efnGetDate none, efnCount
    // none or one. COUNT() ends up like COUNT(*), with NoArgs set.
    size_t Min = 1, Max = 1;
    if (Code == efnGetDate) Min = Max = 0;
    else if (Code == efnSubstring) { Min = 2; Max = 3; }
    else if (Code == efnIif) Min = Max = 3;
    else if (Code == efnCount) Min = 0;
    if (List->Kids.size() < Min || List->Kids.size() > Max)
      Fail("Wrong number of arguments for " + N->Name, T.Pos);
    if (List->Kids.empty()) N->NoArgs = true;
    else N->Kids.push_back(std::move(List));
    return N;
  }

  PAst Const(uint16_t Type, uint16_t Size, const void* Data, size_t Bytes) {
    PAst N = Make(nodeCONST, 0);
    N->ConstType = Type;
    N->ConstSize = Size;
    N->Literal.assign(static_cast<const char*>(Data), Bytes);
    return N;
  }

  PAst StringConst(const std::string& S) {
    if (S.size() + 1 > 0xFFFF) Fail("String constant is too long");
    std::string Bytes = S;
    Bytes.push_back(0);
    PAst N = Const(eftZString, uint16_t(S.size() + 1), Bytes.data(), Bytes.size());
    N->IsStringConst = true;
    N->StringValue = S;
    return N;
  }

  // Picks the type by form and range: 5 is 32-bit, 3000000000 is 64-bit, 1.5 and 1e3 are doubles.
  // An integer beyond 64 bits sets errno and falls through to strtod, becoming a double. errno is
  // cleared first because strtoll leaves an old value in place on success.
  PAst NumberConst(const TToken& T) {
    bool Integral = T.Text.find_first_of(".eE") == std::string::npos;
    if (Integral) {
      errno = 0;
      char* End = nullptr;
      long long V = std::strtoll(T.Text.c_str(), &End, 10);
      if (errno == 0 && End && *End == 0) {
        if (V >= INT32_MIN && V <= INT32_MAX) {
          int32_t I = int32_t(V);
          return Const(eftInt32, 4, &I, 4);
        }
        int64_t I = V;
        return Const(eftInt64, 8, &I, 8);
      }
    }
    char* End = nullptr;
    double V = std::strtod(T.Text.c_str(), &End);
    if (!End || *End != 0 || !std::isfinite(V)) Fail("Malformed number '" + T.Text + "'", T.Pos);
    return Const(eftFloat, 8, &V, 8);
  }

  // A constant compared with a field takes the field's type: a string constant compared with a date or time field is
  // read as a date, a number compared with a Boolean field as a Boolean (non-zero is true), so "IsDefault = 1" keeps
  // the records whose flag is set though a true Boolean's number is -1.
  void CoerceToField(const TAst& Field, TAst& C) {
    if (Field.Class != nodeFIELD || C.Class != nodeCONST) return;
    uint16_t FT = Field.Field.FieldType;
    if (FT == eftBool && !C.IsStringConst) {
      bool True = false;
      if (C.ConstType == eftInt32) { int32_t I; std::memcpy(&I, C.Literal.data(), 4); True = I != 0; }
      else if (C.ConstType == eftInt64) { int64_t I; std::memcpy(&I, C.Literal.data(), 8); True = I != 0; }
      else if (C.ConstType == eftFloat) { double D; std::memcpy(&D, C.Literal.data(), 8); True = D != 0; }
      else return;
      int16_t V = True ? -1 : 0;
      C.ConstType = eftBool; C.ConstSize = 2; C.Literal.assign(reinterpret_cast<const char*>(&V), 2);
      return;
    }
    if (!C.IsStringConst) return;
    if (FT != eftDate && FT != eftTime && FT != eftTimeStamp) return;
    double DT;
    if (!ParseDateText(C.StringValue, DT)) Fail("Invalid date '" + C.StringValue + "'");
    // Rounding removes the error of the day fraction: 06:00 was stored as 21600000 divided by
    // MSECS_PER_DAY and comes back as 21600000 ms on top of the day's part.
    double Ms = std::round((DT + DATE_DELTA) * MSECS_PER_DAY);
    if (FT == eftTimeStamp) {
      C.ConstType = eftTimeStamp; C.ConstSize = 8; C.Literal.assign(reinterpret_cast<const char*>(&Ms), 8);
    } else if (FT == eftDate) {
      int32_t Day = int32_t(std::floor(DT)) + DATE_DELTA;
      // A date text with a time of day becomes a date-and-time constant; cutting the time off
      // would make '2024-03-05 12:00' equal to the plain date.
      if (DT != std::floor(DT)) {
        C.ConstType = eftTimeStamp; C.ConstSize = 8; C.Literal.assign(reinterpret_cast<const char*>(&Ms), 8);
      } else {
        C.ConstType = eftDate; C.ConstSize = 4; C.Literal.assign(reinterpret_cast<const char*>(&Day), 4);
      }
    } else {
      // Only the time of day is kept; a date in the text is dropped. Subtracting the floor keeps
      // the fraction from going negative for day numbers below zero.
      int32_t TimeMs = int32_t(std::llround((DT - std::floor(DT)) * MSECS_PER_DAY));
      C.ConstType = eftTime; C.ConstSize = 4; C.Literal.assign(reinterpret_cast<const char*>(&TimeMs), 4);
    }
    // MakeComparison must no longer see a string here, or it could choose a string comparison for
    // a date.
    C.IsStringConst = false;
  }

  // Reads a date, a time or both into a day number with a fraction. Text left over makes it fail.
  // A time alone gives a value from 0 to just below 1. DT is set only on success.
  static bool ParseDateText(const std::string& S, double& DT) {
    int Y = 0, M = 0, D = 0, H = 0, N = 0, Sec = 0, Ms = 0, Pos = 0;
    bool HasDate = false;
    double Date = 0;
    const char* P = S.c_str();
    while (*P == ' ') ++P;
    // %n is not counted in the result, hence 3 for three numbers. In 05.03.2024 the first pattern
    // stops at the dot and the second overwrites what it had read. A bare 12:30 fits neither and
    // reaches the time part with P unmoved.
    if (std::sscanf(P, "%4d-%2d-%2d%n", &Y, &M, &D, &Pos) == 3 || std::sscanf(P, "%2d.%2d.%4d%n", &D, &M, &Y, &Pos) == 3) {
      if (!ExprEncodeDate(Y, M, D, Date)) return false;
      HasDate = true;
      P += Pos;
    }
    while (*P == ' ' || (HasDate && *P == 'T')) ++P;
    double Time = 0;
    if (*P) {
      Pos = 0;
      if (std::sscanf(P, "%2d:%2d%n", &H, &N, &Pos) != 2) return false;
      P += Pos;
      if (*P == ':') {
        Pos = 0;
        if (std::sscanf(P, ":%2d%n", &Sec, &Pos) != 1) return false;
        P += Pos;
        if (*P == '.') {
          Pos = 0;
          if (std::sscanf(P, ".%3d%n", &Ms, &Pos) != 1) return false;
          P += Pos;
        }
      }
      while (*P == ' ') ++P;
      // %2d also accepts a sign, so negative parts have to be ruled out here as well.
      if (*P || H < 0 || H > 23 || N < 0 || N > 59 || Sec < 0 || Sec > 59 || Ms < 0) return false;
      Time = (H * 3600000.0 + N * 60000.0 + Sec * 1000.0 + Ms) / MSECS_PER_DAY;
    } else if (!HasDate) {
      return false;
    }
    DT = Date + Time;
    return true;
  }

  // Converts constants first, because the string tests must see their final type. Equality,
  // inequality and LIKE on strings become a nodeCOMPARE when case is ignored or a partial length
  // is set; the rest, including < and > on strings, become a plain nodeBINARY.
  PAst MakeComparison(uint32_t Op, PAst L, PAst R, int32_t Pos) {
    (void)Pos;
    CoerceToField(*L, *R);
    CoerceToField(*R, *L);
    bool StringCompare = (L->Class == nodeCONST && L->IsStringConst) || (R->Class == nodeCONST && R->IsStringConst) ||
                         (L->Class == nodeFIELD && (L->Field.FieldType == eftZString || L->Field.FieldType == eftWideString)) ||
                         (R->Class == nodeFIELD && (R->Field.FieldType == eftZString || R->Field.FieldType == eftWideString));
    bool CaseIns = (FOptions & epoCaseInsensitive) != 0;
    uint16_t Partial = 0;
    if ((Op == canEQ || Op == canNE) && !(FOptions & epoNoPartialCompare) && R->Class == nodeCONST && R->IsStringConst &&
        !R->StringValue.empty() && R->StringValue.back() == '*') {
      // Name = 'Sm*' drops the star and compares with 'Sm' over 2 characters. Only a constant on
      // the right side is looked at. A lone '*' leaves no characters and stays ordinary text.
      std::string S = R->StringValue.substr(0, R->StringValue.size() - 1);
      size_t Chars = Utf8Length(S);
      if (Chars > 0 && Chars <= 0xFFFF) {
        R = StringConst(S);
        Partial = uint16_t(Chars);
      }
    }
    if (StringCompare && (Op == canEQ || Op == canNE || Op == canLIKE) && (CaseIns || Partial > 0)) {
      PAst N = Make(nodeCOMPARE, Op);
      N->CaseInsensitive = CaseIns;
      N->Partial = Partial;
      N->Kids.push_back(std::move(L));
      N->Kids.push_back(std::move(R));
      return N;
    }
    return Binary(Op, std::move(L), std::move(R));
  }

  std::string_view FText;
  // A reference, not a copy: the resolver must outlive the parser, as must the characters behind
  // FText.
  const TExprFieldResolver& FFields;
  uint32_t FOptions;
  size_t FPos = 0;
  TToken FTok;
};

uint16_t Emit(TCanExprBuilder& B, const TAst& N);

// Writes the list as a chain: each node holds the offset of its element and that of the next node,
// and 0 ends the chain. There must be an element at From; the parser drops empty argument lists.
uint16_t EmitList(TCanExprBuilder& B, const TAst& List, size_t From) {
  uint16_t Off = B.AddNode(nodeLISTELEM, 0, 2);
  B.SetWord(Off, 0, Emit(B, *List.Kids[From]));
  B.SetWord(Off, 1, From + 1 < List.Kids.size() ? EmitList(B, List, From + 1) : 0);
  return Off;
}

// Adds a node before its operands and returns its offset, which the caller stores in its own
// operand slot. Slots are filled as the operands' offsets become known.
uint16_t Emit(TCanExprBuilder& B, const TAst& N) {
  switch (N.Class) {
    case nodeNULL: return B.AddNode(nodeNULL, 0, 0);
    case nodeUNARY: {
      uint16_t Off = B.AddNode(nodeUNARY, N.Op, 1);
      B.SetWord(Off, 0, Emit(B, *N.Kids[0]));
      return Off;
    }
    case nodeBINARY: {
      uint16_t Off = B.AddNode(nodeBINARY, N.Op, 2);
      B.SetWord(Off, 0, Emit(B, *N.Kids[0]));
      const TAst& R = *N.Kids[1];
      B.SetWord(Off, 1, R.Class == nodeLISTELEM ? EmitList(B, R, 0) : Emit(B, R));
      return Off;
    }
    case nodeCOMPARE: {
      uint16_t Off = B.AddNode(nodeCOMPARE, N.Op, 4);
      B.SetWord(Off, 0, N.CaseInsensitive ? 1 : 0);
      B.SetWord(Off, 1, N.Partial);
      B.SetWord(Off, 2, Emit(B, *N.Kids[0]));
      B.SetWord(Off, 3, Emit(B, *N.Kids[1]));
      return Off;
    }
    case nodeFIELD: {
      uint16_t Off = B.AddNode(nodeFIELD, 0, 2);
      B.SetWord(Off, 0, uint16_t(N.Field.FieldNo));
      B.SetWord(Off, 1, B.AddStringLiteral(N.Name));
      return Off;
    }
    case nodeCONST: {
      uint16_t Off = B.AddNode(nodeCONST, 0, 3);
      B.SetWord(Off, 0, N.ConstType);
      B.SetWord(Off, 1, N.ConstSize);
      B.SetWord(Off, 2, B.AddLiteral(N.Literal.data(), uint32_t(N.Literal.size())));
      return Off;
    }
    case nodeFUNC: {
      uint16_t Off = B.AddNode(nodeFUNC, 0, 2);
      B.SetWord(Off, 0, B.AddStringLiteral(N.Name));
      B.SetWord(Off, 1, N.NoArgs || N.Kids.empty() ? 0 : EmitList(B, *N.Kids[0], 0));
      return Off;
    }
  }
  throw EExprError("Internal error: unknown node");
}

}  // namespace

std::vector<uint8_t> CompileFilterExpression(std::string_view Text, const TExprFieldResolver& Fields, uint32_t Options) {
  if (Text.size() > MAX_TEXT) throw EExprError("Filter expression is too long");
  TParser Parser(Text, Fields, Options);
  PAst Root = Parser.Parse();
  TCanExprBuilder Builder;
  // The returned offset is not needed: the root is the first node added.
  Emit(Builder, *Root);
  return Builder.GetBuffer();
}
