/*
 * Tests the filter expression engine from text to result. In most tests CompileFilterExpression
 * turns text into a byte buffer, asking a resolver about field names; SetExpression loads that
 * buffer into an evaluator and Evaluate computes it for the current row. Two evaluator subclasses
 * supply the field values, one from a table of ready values and one from plain memory. Other tests
 * build node buffers by hand to reach broken layouts, or call the LIKE and date helpers directly.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <map>

#include "engine/CanExprEvaluator.h"
#include "engine/ExprParser.h"

namespace {

// Rows of named fields; the evaluator reads the current row and walks all rows as one group.
struct TTable {
  // Names, Types and each row run in parallel: column i has its name, type and value at the same
  // index.
  std::vector<std::string> Names;
  std::vector<uint16_t> Types;
  std::vector<std::vector<TExprValue>> Rows;

  // The resolver keeps a pointer to this table, so the table must outlive it. Names must match
  // exactly, case included. A false return makes the parser reject the name, as the "Nope = 1"
  // case expects.
  TExprFieldResolver Resolver() const {
    return [this](std::string_view Name, TExprFieldInfo& Info) {
      for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == Name) {
          // Field numbers count from 1; GetFieldValue subtracts 1 again to index the row.
          Info.FieldNo = int32_t(i + 1);
          Info.FieldType = Types[i];
          // The 21 agrees with the size Str gives its values, and the size expected for Name + '!'
          // is built on it.
          Info.Size = Types[i] == eftZString ? 21 : 8;
          return true;
        }
      return false;
    };
  }
};

// Keeps two positions: Row, set by the test for plain expressions, and Iter, moved by the base
// class while it walks the group for an aggregate. The table is held by reference and must outlive
// the evaluator.
class TTableEvaluator : public TCanExprEvaluator {
public:
  explicit TTableEvaluator(const TTable& T) : FTable(T) {}
  int32_t Row = 0;
  int32_t Iter = -1;
  bool InGroup = false;

protected:
  void GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) override {
    // Inside an aggregate the field comes from the walk. Without this switch sum(V) would read the
    // same Row at each step and never see the other values.
    int32_t R = InGroup ? Iter : Row;
    // A position outside the table reads as null, so an evaluator over an empty table can still be
    // asked for a field.
    if (R < 0 || R >= int32_t(FTable.Rows.size())) { Value.SetNull(FTable.Types[FieldNo - 1], 8); return; }
    Value = FTable.Rows[R][FieldNo - 1];
  }
  // For an empty table Iter becomes -1, which Eof reports as the end at once and Next leaves
  // unchanged.
  void First() override { Iter = FTable.Rows.empty() ? -1 : 0; }
  void Next() override { if (Iter >= 0) ++Iter; }
  bool Eof() override { return Iter < 0 || Iter >= int32_t(FTable.Rows.size()); }
  void BeginAggregate() override { InGroup = true; }
  void EndAggregate() override { InGroup = false; }

private:
  const TTable& FTable;
};

TExprValue Int(int64_t V) { TExprValue R; R.SetInt(V, eftInt32, 4); return R; }
TExprValue Str(const char* S) { TExprValue R; R.SetString(S, eftZString, 21); return R; }
TExprValue Flt(double D) { TExprValue R; R.SetFloat(D); return R; }
TExprValue Nul(uint16_t T) { TExprValue R; R.SetNull(T, 8); return R; }
TExprValue Day(int Y, int M, int D) { TExprValue R; double X; ExprEncodeDate(Y, M, D, X); R.SetDateTime(X, eftDate, 4); return R; }

// The rows hold one null Price (row 2) and one null Born (row 3), and O'Hara has a quote to
// escape. Changing a value here shifts the expected strings of the filter tests.
TTable Sample() {
  TTable T;
  T.Names = {"ID", "Name", "Price", "Born"};
  T.Types = {eftInt32, eftZString, eftFloat, eftDate};
  T.Rows = {
      {Int(1), Str("Anna"), Flt(10.5), Day(1980, 5, 17)},
      {Int(2), Str("boris"), Nul(eftFloat), Day(1975, 1, 2)},
      {Int(3), Str("O'Hara"), Flt(2), Nul(eftDate)},
  };
  return T;
}

// Evaluates Text on every row: 1 true, 0 false or null.
std::string Filter(const TTable& T, const char* Text, uint32_t Options = 0) {
  TTableEvaluator E(T);
  std::vector<uint8_t> B = CompileFilterExpression(Text, T.Resolver(), Options);
  E.SetExpression(B.data(), uint32_t(B.size()));
  std::string Out;
  // The evaluator's own Row is the loop counter, so one compiled buffer serves the whole table and
  // moving to the next row needs no further call.
  for (E.Row = 0; E.Row < int32_t(T.Rows.size()); ++E.Row) {
    const TExprValue& V = E.Evaluate();
    // A result that is not Boolean, such as a bare number, also counts as 0.
    Out += (!V.IsNull() && V.Kind == TExprKind::Bool && V.B) ? '1' : '0';
  }
  return Out;
}

// The caller owns Keep, so the compiled bytes outlive this call together with the returned
// reference. The next call with the same Keep replaces them, so read a result before evaluating
// again.
const TExprValue& EvalText(TTableEvaluator& E, const TTable& T, const char* Text, std::vector<uint8_t>& Keep) {
  Keep = CompileFilterExpression(Text, T.Resolver());
  E.SetExpression(Keep.data(), uint32_t(Keep.size()));
  return E.Evaluate();
}

}  // namespace

TEST(CanExpr, FiltersFollowPrecedenceAndNullRules) {
  TTable T = Sample();
  // Expected has one digit per row: Anna, boris, O'Hara. As "and" binds tighter than "or", "ID = 1
  // or ID = 3 and Price > 100" keeps Anna by the first half and drops O'Hara, whose price is 2. A
  // star at the end of a compared text matches any rest, so 'bo*' finds boris until
  // epoNoPartialCompare makes it an ordinary character. Division keeps fractions even for
  // integers: 3 / 2 is 1.5.
  struct Case { const char* Text; uint32_t Options; const char* Expected; } Cases[] = {
      {"ID > 1 and Price < 5", 0, "001"},
      {"ID = 1 or ID = 3 and Price > 100", 0, "100"},
      {"(ID = 1 or ID = 3) and Price > 1", 0, "101"},
      {"not ID = 2", 0, "101"},
      {"Price > 0", 0, "101"},             // a null field never passes a comparison
      {"Price > 0 or ID = 2", 0, "111"},   // null or true is true
      {"Price > 0 and ID = 2", 0, "000"},  // null and anything is false
      {"Price is null", 0, "010"},
      {"Price is not null", 0, "101"},
      {"Name = 'anna'", 0, "000"},
      {"Name = 'anna'", epoCaseInsensitive, "100"},
      {"Name = 'bo*'", 0, "010"},
      {"Name = 'bo*'", epoNoPartialCompare, "000"},
      {"Name like 'A%'", 0, "100"},
      {"Name like '%A'", epoCaseInsensitive, "101"},
      {"Name not like '%a%'", 0, "010"},
      {"Name = 'O''Hara'", 0, "001"},
      {"ID in (1, 3)", 0, "101"},
      {"not ID in (1, 3)", 0, "010"},
      {"ID * 2 + 1 = 5", 0, "010"},
      {"ID - -1 = 2", 0, "100"},
      {"ID / 2 = 1.5", 0, "001"},
      {"ID mod 2 = 1", 0, "101"},
      {"Born < '1979-01-01'", 0, "010"},
      {"Born = '17.05.1980'", 0, "100"},
      {"year(Born) = 1975", 0, "010"},
      {"upper(Name) = 'BORIS'", 0, "010"},
      {"substring(Name, 2, 3) = 'nna'", 0, "100"},
      {"trim('  x ') = 'x'", 0, "111"},
      {"[Name] <> 'Anna'", 0, "011"},
      {"Price >= 2 and Price <= 10.5", 0, "101"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Filter(T, C.Text, C.Options), C.Expected) << C.Text;
}

// A filter written "Flag = 1" keeps the flagged records: the number takes the Boolean field's type.
TEST(CanExpr, ANumberComparedWithABooleanFieldReadsAsABoolean) {
  TTable T;
  T.Names = {"ID", "Flag"};
  T.Types = {eftInt32, eftBool};
  auto B = [](bool V) { TExprValue R; R.SetBool(V); return R; };
  T.Rows = {{Int(1), B(true)}, {Int(2), B(false)}, {Int(3), Nul(eftBool)}};
  // The numbers 1, -1 and 1.0 all match the true row, so it is being nonzero that counts. The
  // third row has a null Flag and passes neither "Flag = 1" nor "not Flag = 1", because the
  // negation of null stays null.
  struct Case { const char* Text; const char* Expected; } Cases[] = {
      {"Flag = 1", "100"},  {"1 = Flag", "100"},     {"Flag = 0", "010"},    {"Flag <> 1", "010"},
      {"Flag = -1", "100"}, {"Flag = True", "100"},  {"Flag = 1.0", "100"},  {"Flag = 1 and ID < 3", "100"},
      {"not Flag = 1", "010"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Filter(T, C.Text), C.Expected) << C.Text;
}

TEST(CanExpr, ParserRejectsBadTextWithPosition) {
  TTable T = Sample();
  // Positions count from 1. Where something is missing the error points just past the text: "ID >"
  // has 4 characters and fails at 5. An unclosed quote or square bracket is reported where it
  // opens, and a call with too few arguments at the function's name.
  struct Case { const char* Text; int32_t Pos; } Cases[] = {
      {"", 1}, {"ID >", 5}, {"ID = 'abc", 6}, {"Nope = 1", 1}, {"(ID = 1", 8}, {"ID = 1)", 7},
      {"foo(ID)", 1}, {"ID = 1 2", 8}, {"ID in 1", 7}, {"ID # 2", 4}, {"12abc = 1", 1},
      {"substring(Name)", 1}, {"[Name = 1", 1},
  };
  for (const auto& C : Cases) {
    try {
      CompileFilterExpression(C.Text, T.Resolver());
      // Reached when nothing was thrown; the failure is recorded and the loop goes on to the other
      // texts.
      ADD_FAILURE() << "accepted: " << C.Text;
    } catch (const EExprError& E) {
      EXPECT_EQ(E.Position(), C.Pos) << C.Text << ": " << E.what();
    }
  }
  // Deep nesting must end in the ordinary parse error. A parser that recursed for each bracket
  // without a limit could exhaust the stack first.
  std::string Deep(5000, '(');
  EXPECT_THROW(CompileFilterExpression(Deep + "1", T.Resolver()), EExprError);
}

TEST(CanExpr, LikePatterns) {
  // An underscore stands for one character, not one byte: "Ж_к" matches "Жук", whose middle letter
  // takes two bytes in UTF-8. "abcabd" against "%ab_" needs a second try, as the first "ab" leaves
  // text over. Doubled percent signs are not the same as one: "a%%" wants something after the a,
  // so "a" fails and "ab" passes.
  struct Case { const char* Value; const char* Pattern; bool Match; } Cases[] = {
      {"a", "a%", true}, {"abc", "a%", true}, {"ab", "_b", true}, {"b", "_b", false}, {"b", "%b", true},
      {"a", "a%%", false}, {"ab", "a%%", true}, {"abcabd", "%ab_", true}, {"xyz", "x%z%", true},
      {"", "%", true}, {"", "", true}, {"a", "", false}, {"Жук", "Ж_к", true}, {"ab", "a", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(ExprLikeMatch(C.Value, C.Pattern), C.Match) << C.Value << " " << C.Pattern;
}

TEST(CanExpr, FunctionTypesAndIif) {
  TTable T = Sample();
  // Row stays 0, so the expressions below read Anna's record.
  TTableEvaluator E(T);
  std::vector<uint8_t> Keep;
  const TExprValue& U = EvalText(E, T, "upper(ID)", Keep);
  EXPECT_EQ(U.FieldType, eftZString);
  EXPECT_EQ(U.Size, 10u);
  EXPECT_EQ(U.S, "1");
  // The declared type and the value can disagree: iif reports eftBool while Kind says the value is
  // a string. Code that reads the result has to go by Kind.
  const TExprValue& I = EvalText(E, T, "iif(ID = 1, 'yes', 'no')", Keep);
  EXPECT_EQ(I.FieldType, eftBool);
  EXPECT_EQ(I.Kind, TExprKind::String);
  EXPECT_EQ(I.S, "yes");
  const TExprValue& D = EvalText(E, T, "month(Born)", Keep);
  EXPECT_EQ(D.FieldType, eftUInt16);
  EXPECT_EQ(D.I, 5);
  const TExprValue& C = EvalText(E, T, "Name + '!'", Keep);
  EXPECT_EQ(C.S, "Anna!");
  EXPECT_EQ(C.FieldType, eftZString);
  // Sizes add up: 21 for the field and 2 for the one-character literal.
  EXPECT_EQ(C.Size, 21u + 2u);
}

TEST(CanExpr, AggregatesOverGroup) {
  TTable T;
  T.Names = {"V"};
  T.Types = {eftInt32};
  // The null comes first, so min and max cannot simply start from the first row. It is skipped by
  // all but count(*): the sum is 2 + 3 = 5, the average 5 / 2 = 2.5 rather than 5 / 3, and
  // count(V) is 2 against 3 for count(*).
  T.Rows = {{Nul(eftInt32)}, {Int(2)}, {Int(3)}};
  TTableEvaluator E(T);
  std::vector<uint8_t> Keep;
  const TExprValue& S = EvalText(E, T, "sum(V)", Keep);
  EXPECT_EQ(S.I, 5);
  EXPECT_EQ(S.FieldType, eftInt32);
  const TExprValue& A = EvalText(E, T, "avg(V)", Keep);
  EXPECT_DOUBLE_EQ(A.D, 2.5);
  EXPECT_EQ(A.FieldType, eftFloat);
  EXPECT_EQ(EvalText(E, T, "count(*)", Keep).I, 3);
  EXPECT_EQ(EvalText(E, T, "count(V)", Keep).I, 2);
  EXPECT_EQ(EvalText(E, T, "min(V)", Keep).I, 2);
  EXPECT_EQ(EvalText(E, T, "max(V)", Keep).I, 3);
  // The copy keeps names and types, so the text still compiles. With no rows a sum is null, while
  // count(*) is a real 0 that keeps its integer type.
  TTable Empty = T;
  Empty.Rows.clear();
  TTableEvaluator EE(Empty);
  EXPECT_TRUE(EvalText(EE, Empty, "sum(V)", Keep).IsNull());
  const TExprValue& Cnt = EvalText(EE, Empty, "count(*)", Keep);
  EXPECT_EQ(Cnt.I, 0);
  EXPECT_EQ(Cnt.FieldType, eftInt32);
}

TEST(CanExpr, UnsupportedNodesRaiseAndBadBuffersAreRefused) {
  TCanExprBuilder B;
  B.AddNode(nodeUDF, 0, 2);
  std::vector<uint8_t> Buf = B.GetBuffer();
  TCanExprEvaluator E;
  // The node is well formed, so loading accepts it; the error comes from Evaluate.
  E.SetExpression(Buf.data(), uint32_t(Buf.size()));
  try {
    E.Evaluate();
    FAIL();
  } catch (const Exception& X) {
    EXPECT_STREQ(X.what(), "Capability not supported");
  }
  // Operand offsets beyond the buffer, a list chain looping on itself, a truncated header.
  TCanExprBuilder B2;
  uint16_t N = B2.AddNode(nodeUNARY, canNOT, 1);
  // Operand words are offsets, and 0x7000 lies far outside a buffer holding a single node. Loading
  // must refuse it, before Evaluate could follow it.
  B2.SetWord(N, 0, 0x7000);
  std::vector<uint8_t> Bad = B2.GetBuffer();
  EXPECT_THROW(E.SetExpression(Bad.data(), uint32_t(Bad.size())), EExprError);
  TCanExprBuilder B3;
  uint16_t R = B3.AddNode(nodeBINARY, canIN, 2);
  uint16_t F = B3.AddNode(nodeNULL, 0, 0);
  uint16_t L = B3.AddNode(nodeLISTELEM, 0, 2);
  B3.SetWord(R, 0, F);
  B3.SetWord(R, 1, L);
  B3.SetWord(L, 0, F);
  // The second word of a list element leads to the next one. Pointing it at the element itself
  // makes a chain without an end, which a walk that kept no check would follow forever.
  B3.SetWord(L, 1, L);
  std::vector<uint8_t> Loop = B3.GetBuffer();
  EXPECT_THROW(E.SetExpression(Loop.data(), uint32_t(Loop.size())), EExprError);
  // Nine bytes are one short of the header's five 16-bit words.
  EXPECT_THROW(E.SetExpression(Loop.data(), 9), EExprError);
  // A refused buffer also drops the expression loaded earlier, so the evaluator is left empty and
  // Evaluate gives null instead of the old result.
  EXPECT_FALSE(E.HasExpression());
  EXPECT_TRUE(E.Evaluate().IsNull());
}

TEST(CanExpr, FindSimpleKeyAndBufferLayout) {
  TTable T = Sample();
  std::vector<uint8_t> B = CompileFilterExpression("Name = 'Anna'", T.Resolver(), epoCaseInsensitive);
  // Header: version, total size, node count, node start, literal start.
  uint16_t H[5];
  std::memcpy(H, B.data(), 10);
  EXPECT_EQ(H[1], B.size());
  // Three nodes: the comparison, the field and the constant. They start at offset 10, right after
  // the header.
  EXPECT_EQ(H[2], 3);
  EXPECT_EQ(H[3], 10);
  TTableEvaluator E(T);
  E.SetExpression(B.data(), uint32_t(B.size()));
  int32_t FieldNo = 0;
  TExprValue C;
  bool CaseIns = false;
  // An equality between a field and a constant can be answered by a key lookup, so its parts are
  // handed out: field 2 is Name counted from 1, and the case flag is the option given at compile
  // time. "ID > 1" below is no equality and is turned down.
  ASSERT_TRUE(E.FindSimpleKey(FieldNo, C, CaseIns));
  EXPECT_EQ(FieldNo, 2);
  EXPECT_EQ(C.S, "Anna");
  EXPECT_TRUE(CaseIns);
  std::vector<uint8_t> B2 = CompileFilterExpression("ID > 1", T.Resolver());
  E.SetExpression(B2.data(), uint32_t(B2.size()));
  EXPECT_FALSE(E.FindSimpleKey(FieldNo, C, CaseIns));
}

TEST(CanExpr, DayNumbers) {
  double D;
  // Day 0 is 30 December 1899; adding DATE_DELTA gives the count in which 1 January of year 1 is
  // day 1.
  ASSERT_TRUE(ExprEncodeDate(1899, 12, 30, D));
  EXPECT_EQ(D, 0);
  ASSERT_TRUE(ExprEncodeDate(1, 1, 1, D));
  EXPECT_EQ(D + DATE_DELTA, 1);
  int32_t Y, M, Dd;
  ASSERT_TRUE(ExprDecodeDate(45351, Y, M, Dd));  // 29 February 2024
  EXPECT_EQ(Y * 10000 + M * 100 + Dd, 20240229);
  // In that count this date is day 730485, exactly five cycles of 146097 days. Being the last day
  // of a 400-year cycle, it is where splitting days into centuries and years easily slips by one.
  ASSERT_TRUE(ExprEncodeDate(2000, 12, 31, D));
  ASSERT_TRUE(ExprDecodeDate(D, Y, M, Dd));
  EXPECT_EQ(Y * 10000 + M * 100 + Dd, 20001231);
}

TEST(CanExpr, BcdArithmeticAndAggregatesKeepTheBcdType) {
  // A BCD value travels as its raw record in the string member S, which is why the checks below
  // pass S.data() to BcdToText.
  auto Bcd = [](const char* Text) {
    uint8_t Rec[BCD_RECORD_SIZE];
    EXPECT_TRUE(BcdFromText(Text, Rec));
    TExprValue V;
    V.SetBcd(Rec);
    return V;
  };
  TTable T;
  T.Names = {"A"};
  T.Types = {eftBcd};
  // The null row is left out: the sum is 10.25 + 0.75 = 11 and the average 11 / 2 = 5.5. On the
  // first row A * 2 - 0.5 gives 20 and is still BCD, so the literals do not turn the result into a
  // float.
  T.Rows = {{Bcd("10.25")}, {Bcd("0.75")}, {Nul(eftBcd)}};
  TTableEvaluator E(T);
  std::vector<uint8_t> Keep;
  const TExprValue& S = EvalText(E, T, "sum(A)", Keep);
  EXPECT_EQ(S.FieldType, eftBcd);
  EXPECT_EQ(BcdToText(reinterpret_cast<const uint8_t*>(S.S.data())), "11");
  const TExprValue& Avg = EvalText(E, T, "avg(A)", Keep);
  EXPECT_EQ(Avg.FieldType, eftBcd);
  EXPECT_EQ(BcdToText(reinterpret_cast<const uint8_t*>(Avg.S.data())), "5.5");
  E.Row = 0;
  const TExprValue& M = EvalText(E, T, "A * 2 - 0.5", Keep);
  EXPECT_EQ(M.FieldType, eftBcd);
  EXPECT_EQ(BcdToText(reinterpret_cast<const uint8_t*>(M.S.data())), "20");
  EXPECT_EQ(Filter(T, "A > 1"), "100");
  EXPECT_EQ(Filter(T, "-A < 0"), "110");
}

namespace {

// Rows of an integer and a float column held in memory, as a store's records hold their fields.
class TMemoryEvaluator : public TCanExprEvaluator {
public:
  struct TRow {
    uint8_t IdNull;
    int32_t Id;
    uint8_t PriceNull;
    double Price;
  };
  explicit TMemoryEvaluator(bool InPlace) : FInPlace(InPlace) {}
  // Must point at a TRow before Evaluate is called; both ways of reading a field go through it.
  const uint8_t* Current = nullptr;

protected:
  void GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) override {
    TRow R;
    std::memcpy(&R, Current, sizeof R);
    if (FieldNo == 1) {
      if (R.IdNull) Value.SetNull(eftInt32, 4);
      else Value.SetInt(R.Id, eftInt32, 4);
    } else {
      if (R.PriceNull) Value.SetNull(eftFloat, 8);
      else Value.SetFloat(R.Price);
    }
  }
  // Offers the field's address as an alternative to GetFieldValue. Returning false declines the
  // offer, which gives the test its plain evaluator for comparison.
  bool FieldMemory(int32_t FieldNo, TFieldMemory& M) const override {
    if (!FInPlace) return false;
    // Base is the address of the Current pointer, not of the row. A reader that follows it at
    // evaluation time sees the row chosen last, though the description stays the same.
    M.Base = M.NullBase = &Current;
    M.Type = FieldNo == 1 ? eftInt32 : eftFloat;
    // Taken with offsetof because the compiler pads TRow between the one-byte null flags and the
    // wider values.
    M.Offset = int32_t(FieldNo == 1 ? offsetof(TRow, Id) : offsetof(TRow, Price));
    M.NullOffset = int32_t(FieldNo == 1 ? offsetof(TRow, IdNull) : offsetof(TRow, PriceNull));
    return true;
  }

private:
  bool FInPlace;
};

}  // namespace

TEST(CanExpr, FieldsReadInPlaceCompareAsTheirValuesDo) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // The rows hold what a direct read could get wrong: a null in each column, NaN, negative zero,
  // the largest int32_t and a double far beyond the integer range.
  const std::vector<TMemoryEvaluator::TRow> Rows = {
      {0, 5, 0, 2.5}, {0, -3, 1, 0}, {1, 0, 0, NaN}, {0, 2147483647, 0, -0.0}, {0, 7, 0, 7}, {0, 0, 0, 1e300}};
  // Has no rows; it merely tells the compiler the names and types of the two fields.
  TTable T;
  T.Names = {"ID", "Price"};
  T.Types = {eftInt32, eftFloat};
  const char* Texts[] = {"ID > 4",        "5 > ID",          "ID = 7",         "ID <> 5",        "ID >= -3",
                         "-3 <= ID",      "Price < 2.5",     "2.5 <= Price",   "Price = 7",      "ID = Price",
                         "Price > 0",     "0 < Price",       "ID < 7.5",       "7 >= Price",     "Price <> 1e300",
                         "ID > 1 and Price < 10", "not (Price >= 0) or ID = 5",
                         "(ID > 4 or Price < 3) and not (ID = 7)", "ID = 7 or Price <> 2.5 or ID < 0",
                         "not (ID > 0 and Price > 0)"};
  for (const char* Text : Texts) {
    std::vector<uint8_t> B = CompileFilterExpression(Text, T.Resolver());
    std::string Plain, InPlace;
    // Both runs use the same compiled bytes, and the plain run provides the expected string. The
    // test therefore shows that the two ways agree, not that either result is right in itself.
    for (bool Memory : {false, true}) {
      TMemoryEvaluator E(Memory);
      E.SetExpression(B.data(), uint32_t(B.size()));
      std::string& Out = Memory ? InPlace : Plain;
      for (const auto& R : Rows) {
        E.Current = reinterpret_cast<const uint8_t*>(&R);
        const TExprValue& V = E.Evaluate();
        // Null gets its own letter here, unlike in Filter, so a null that turned into false would
        // be noticed.
        Out += V.IsNull() ? 'n' : (V.Kind == TExprKind::Bool && V.B) ? '1' : '0';
      }
    }
    EXPECT_EQ(InPlace, Plain) << Text;
  }
}
