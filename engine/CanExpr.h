// The canExpr expression buffer: node classes, operators, function codes, the value an
// expression node yields, and a builder that lays nodes and literals out in the buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pulExceptions.h"

// Buffer header: five 16-bit words (version, total size, node count, node start, literal start).
constexpr uint32_t CANEXPR_HEADER_SIZE = 10;
constexpr uint16_t CANEXPR_VERSION = 2;

enum TCanNodeClass : uint32_t {
  nodeNULL = 0,
  nodeUNARY = 1,
  nodeBINARY = 2,
  nodeCOMPARE = 3,
  nodeFIELD = 4,
  nodeCONST = 5,
  nodeTUPLE = 6,
  nodeCONTINUE = 7,
  nodeUDF = 8,
  nodeLIST = 9,
  nodeFUNC = 10,
  nodeLISTELEM = 11,
};

enum TCanOperator : uint32_t {
  canISBLANK = 1,
  canNOTBLANK = 2,
  canEQ = 3,
  canNE = 4,
  canGT = 5,
  canLT = 6,
  canGE = 7,
  canLE = 8,
  canNOT = 9,
  canAND = 10,
  canOR = 11,
  canMINUS = 15,
  canADD = 16,
  canSUB = 17,
  canMUL = 18,
  canDIV = 19,
  canMOD = 20,
  canREM = 21,
  canMIN = 24,
  canMAX = 25,
  canAVG = 26,
  canLIKE = 30,
  canIN = 31,
  canUPPER = 33,
  canLOWER = 34,
  canASSIGN = 37,
};

// Codes of the functions a function node may name.
enum TExprFunction : int32_t {
  efnNone = 0,
  efnSum = 1,
  efnMin = 2,
  efnMax = 3,
  efnAvg = 4,
  efnCount = 5,
  efnUpper = 6,
  efnLower = 7,
  efnSubstring = 8,
  efnTrim = 9,
  efnTrimLeft = 10,
  efnTrimRight = 11,
  efnYear = 12,
  efnMonth = 13,
  efnDay = 14,
  efnHour = 15,
  efnMinute = 16,
  efnSecond = 17,
  efnGetDate = 18,
  efnDate = 19,
  efnTime = 20,
  efnIif = 21,
};

// The function code of a name, compared without regard to case; 0 for an unknown name.
int32_t LookupExprFunction(std::string_view Name);

// Record-buffer field types the expression code deals with.
enum TExprFieldType : uint16_t {
  eftUnknown = 0,
  eftZString = 1,
  eftDate = 2,
  eftBlob = 3,
  eftBool = 4,
  eftInt16 = 5,
  eftInt32 = 6,
  eftFloat = 7,
  eftBcd = 8,
  eftBytes = 9,
  eftTime = 10,
  eftTimeStamp = 11,
  eftUInt16 = 12,
  eftUInt32 = 13,
  eftFloatIEEE = 14,
  eftVarBytes = 15,
  eftInt64 = 18,
  eftUInt64 = 19,
  eftFmtBcd = 25,
  eftWideString = 4103,
};

// The 34-byte BCD record: precision, sign (bit 7) and scale (bits 0-5), 32 bytes of packed digits.
constexpr uint32_t BCD_RECORD_SIZE = 34;

// The value of an expression node. Kind says how the payload is held; FieldType and Size are the
// record-buffer type and size the evaluator reports with it. String payloads reuse their buffer,
// so evaluating record after record does not allocate once the buffers have grown.
enum class TExprKind : uint8_t { Null, Bool, Int, Float, DateTime, Currency, String, Bcd, List };

struct TExprValue {
  TExprKind Kind = TExprKind::Null;
  uint16_t FieldType = 0;
  uint32_t Size = 0;
  bool B = false;
  int64_t I = 0;    // Int; Currency as ten-thousandths
  double D = 0;     // Float; DateTime as days since 30 December 1899
  std::string S;    // String (UTF-8); Bcd: the 34 raw bytes
  const std::vector<TExprValue>* List = nullptr;

  bool IsNull() const { return Kind == TExprKind::Null; }
  void SetNull(uint16_t Type = 0, uint32_t ASize = 0) { Kind = TExprKind::Null; FieldType = Type; Size = ASize; }
  void SetBool(bool Value) { Kind = TExprKind::Bool; B = Value; FieldType = eftBool; Size = 2; }
  void SetInt(int64_t Value, uint16_t Type, uint32_t ASize) { Kind = TExprKind::Int; I = Value; FieldType = Type; Size = ASize; }
  void SetFloat(double Value, uint16_t Type = eftFloat, uint32_t ASize = 8) { Kind = TExprKind::Float; D = Value; FieldType = Type; Size = ASize; }
  void SetDateTime(double Value, uint16_t Type, uint32_t ASize) { Kind = TExprKind::DateTime; D = Value; FieldType = Type; Size = ASize; }
  void SetString(std::string_view Value, uint16_t Type, uint32_t ASize) { Kind = TExprKind::String; S.assign(Value.data(), Value.size()); FieldType = Type; Size = ASize; }
  void SetBcd(const uint8_t* Record, uint16_t Type = eftBcd) { Kind = TExprKind::Bcd; S.assign(reinterpret_cast<const char*>(Record), BCD_RECORD_SIZE); FieldType = Type; Size = BCD_RECORD_SIZE; }
};

// A malformed expression text or buffer. Position is 1-based in the text (0 for buffers).
class EExprError : public Exception {
public:
  EExprError(std::string Message, int32_t Position = 0) : Exception(std::move(Message)), FPosition(Position) {}
  int32_t Position() const { return FPosition; }

private:
  int32_t FPosition;
};

// Lays out a canExpr buffer. Nodes are written in the order they are added, so the caller adds the
// root first and patches operand offsets once the operands exist (`SetWord`).
class TCanExprBuilder {
public:
  // Adds a node of the class with room for WordCount 16-bit words; returns its offset.
  uint16_t AddNode(uint32_t NodeClass, uint32_t Operator, uint32_t WordCount);
  void SetWord(uint16_t NodeOffset, uint32_t WordIndex, uint16_t Value);
  // Literals: returns the literal offset.
  uint16_t AddLiteral(const void* Data, uint32_t Size);
  uint16_t AddStringLiteral(std::string_view Text);  // zero-terminated
  std::vector<uint8_t> GetBuffer() const;

private:
  std::vector<uint8_t> FNodes;
  std::vector<uint8_t> FLiterals;
  uint32_t FNodeCount = 0;
};

// Date helpers shared by the expression and packet code.
constexpr int32_t DATE_DELTA = 693594;  // day number of 30 December 1899
constexpr double MSECS_PER_DAY = 86400000.0;
bool ExprDecodeDate(double DateTime, int32_t& Year, int32_t& Month, int32_t& Day);
bool ExprEncodeDate(int32_t Year, int32_t Month, int32_t Day, double& DateTime);
void ExprDecodeTime(double DateTime, int32_t& Hour, int32_t& Minute, int32_t& Second, int32_t& MSec);
