// Evaluates canExpr buffers. The buffer is checked and turned into a node table once, when it is
// set; evaluating then walks the table with one reusable value per node, so that filtering record
// after record allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CanExpr.h"

class TCanExprEvaluator {
public:
  TCanExprEvaluator();
  virtual ~TCanExprEvaluator();
  TCanExprEvaluator(const TCanExprEvaluator&) = delete;
  TCanExprEvaluator& operator=(const TCanExprEvaluator&) = delete;

  // Takes a copy of the buffer (its total size bytes); nullptr/0 drops the expression. A buffer
  // whose header or offsets point outside it raises EExprError.
  virtual void SetExpression(const uint8_t* Buffer, uint32_t Length);
  bool HasExpression() const;

  // The value of the root node; without an expression: null, type 0, size 0. Failures of the
  // expression (unsupported nodes, operators, functions; division by zero) go to the caller.
  const TExprValue& Evaluate();
  // A filter's answer: true only for a value that is not null and true (or a non-zero number);
  // false also when the evaluation fails.
  bool Accepts();

  // The root node is "field = constant": the field number, the constant and whether the
  // comparison ignores case.
  bool FindSimpleKey(int32_t& FieldNo, TExprValue& Constant, bool& CaseInsensitive) const;

protected:
  // A field's value (base: null, type 0, size 0). Value keeps its buffers between calls.
  virtual void GetFieldValue(int32_t FieldNo, const std::string& FieldName, TExprValue& Value);
  // Where a field's value lies when the evaluator may read it in place: at *Base + Offset (no
  // value while *Base is null), null when NullBase is given and the byte at *NullBase + NullOffset
  // is not 0. Type is the record-buffer type (16-, 32-, 64-bit integers, unsigned 16 and 32 bits,
  // float). A comparison of such a field with a number reads it there instead of asking
  // GetFieldValue, with the same result. Base: no field lies in memory.
  struct TFieldMemory {
    const uint8_t* const* Base = nullptr;
    int32_t Offset = 0;
    const uint8_t* const* NullBase = nullptr;
    int32_t NullOffset = 0;
    uint16_t Type = 0;
  };
  virtual bool FieldMemory(int32_t FieldNo, TFieldMemory& Memory) const;
  // The record walk of aggregate functions (base: an empty walk).
  virtual void First() {}
  virtual void Next() {}
  virtual bool Eof() { return true; }
  virtual void BeginAggregate() {}
  virtual void EndAggregate() {}
  virtual void BeginEvaluate() {}
  virtual void EndEvaluate() {}

private:
  struct TNode;
  void Compile();
  int32_t CompileNode(uint32_t Offset, uint32_t Depth);
  const TExprValue& Eval(int32_t Index);
  const TExprValue& Operand(int32_t Index);
  void EvalUnary(TNode& N);
  void EvalBinary(TNode& N);
  void FindFieldComparisons();
  void EvalFieldComparison(TNode& N);
  uint8_t FieldComparisonState(const TNode& N) const;
  bool BuildPredicate(int32_t Index);
  const TExprValue& RunPredicate();
  void EvalCompare(TNode& N);
  void EvalFunction(TNode& N);
  void EvalAggregate(TNode& N);
  void EvalList(TNode& N);

  std::vector<uint8_t> FBuffer;
  std::vector<TNode> FNodes;
  std::vector<int32_t> FOffsetToNode;
  int32_t FRoot = -1;
  // An expression made only of in-place field comparisons joined by AND and OR (and NOT) runs as
  // a small program over their three states (false, true, null), in postfix order.
  struct TPredicateStep {
    uint8_t Op;  // 0 comparison, 1 not, 2 and, 3 or
    int32_t Node;
  };
  std::vector<TPredicateStep> FPredicate;
  std::vector<uint8_t> FPredicateStack;
};

// Generic comparison of two non-null values: 0 equal, -1 less, 1 greater or not comparable.
int32_t ExprCompareValues(const TExprValue& A, const TExprValue& B);
// The pattern match of LIKE: "%" any run, "_" one character, no escape.
bool ExprLikeMatch(std::string_view Value, std::string_view Pattern);
// The string form of a value as the expression functions see it.
void ExprValueToString(const TExprValue& Value, std::string& Out);
// Upper and lower case of UTF-8 text (Latin and Cyrillic letters).
void ExprUpperCase(std::string_view Text, std::string& Out);
void ExprLowerCase(std::string_view Text, std::string& Out);

// 34-byte BCD records and their decimal text.
bool BcdFromText(std::string_view Text, uint8_t* Record);
std::string BcdToText(const uint8_t* Record);
