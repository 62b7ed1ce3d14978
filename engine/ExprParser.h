// Compiles filter, constraint and aggregate texts into canExpr buffers for the engine.
//
// Grammar (keywords without regard to case):
//   expr     := and { OR and }
//   and      := not { AND not }
//   not      := NOT not | compare
//   compare  := sum [ (= | <> | != | < | > | <= | >=) sum | [NOT] LIKE sum
//                   | [NOT] IN "(" expr { "," expr } ")" | IS [NOT] NULL ]
//   sum      := product { (+ | -) product }
//   product  := unary { (* | / | MOD) unary }
//   unary    := - unary | + unary | primary
//   primary  := number | 'text' | TRUE | FALSE | NULL | field | function "(" [args | *] ")" | "(" expr ")"
//   field    := name | [any name] | "any name"
// A string compared with a date, time or date-and-time field is read as a date ("yyyy-mm-dd" or
// "dd.mm.yyyy", optionally followed by "hh:nn[:ss[.zzz]]").
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/CanExpr.h"

struct TExprFieldInfo {
  int32_t FieldNo = 0;     // 1-based
  uint16_t FieldType = 0;  // record-buffer type
  uint32_t Size = 0;
};

// Answers whether Name is a field and, if so, its number, type and size.
using TExprFieldResolver = std::function<bool(std::string_view Name, TExprFieldInfo& Info)>;

enum TExprParseOption : uint32_t {
  epoCaseInsensitive = 1,   // string comparisons and LIKE ignore case
  epoNoPartialCompare = 2,  // a trailing "*" in a compared string is an ordinary character
};

// The canExpr buffer of Text. Raises EExprError (with the 1-based position) for a text that does
// not parse, an unknown field or function, or an expression too large for the buffer's offsets.
std::vector<uint8_t> CompileFilterExpression(std::string_view Text, const TExprFieldResolver& Fields,
                                             uint32_t Options = 0);
