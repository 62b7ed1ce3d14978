// The filter text compiler and the expression evaluator on arbitrary input: the first byte picks
// text or raw expression buffer; failures must be exceptions, never crashes or stray reads.
// links: engine runtime
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CanExprEvaluator.h"
#include "engine/ExprParser.h"

namespace {

class TRowEvaluator : public TCanExprEvaluator {
public:
  // The row loop is driven by this counter: at -1 Eof() is already true and Next() does nothing,
  // and after First() it passes rows 0, 1 and 2 before Eof() turns true at 3.
  int32_t Iter = -1;

protected:
  void GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) override {
    switch (FieldNo) {
      case 1: Value.SetInt(42, eftInt32, 4); break;
      case 2: Value.SetString("Ann%_", eftZString, 21); break;
      case 3: Value.SetFloat(2.5); break;
      case 4: Value.SetDateTime(45351.5, eftTimeStamp, 8); break;
      // Takes field 5, "Empty", and also any number outside 1 to 4 that a raw buffer may name.
      default: Value.SetNull(); break;
    }
  }
  void First() override { Iter = 0; }
  void Next() override { if (Iter >= 0) ++Iter; }
  bool Eof() override { return Iter < 0 || Iter >= 3; }
};

bool Resolve(std::string_view Name, TExprFieldInfo& Info) {
  static const char* Names[] = {"ID", "Name", "Price", "At", "Empty"};
  static const uint16_t Types[] = {eftInt32, eftZString, eftFloat, eftTimeStamp, eftInt32};
  for (int i = 0; i < 5; ++i)
    if (Name == Names[i]) {
      // Field numbers start at 1 and must match the cases of GetFieldValue: "Price" is at index 2,
      // so it becomes field 3 and reads 2.5.
      Info.FieldNo = i + 1;
      Info.FieldType = Types[i];
      Info.Size = 8;
      return true;
    }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  TRowEvaluator E;
  try {
    if (Data[0] & 1) {
      std::string Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
      // Bits 1 and 2 of the first byte give an option from 0 to 3; a first byte of 5 means text
      // with option 2.
      std::vector<uint8_t> Buffer = CompileFilterExpression(Text, Resolve, Data[0] >> 1 & 3);
      E.SetExpression(Buffer.data(), uint32_t(Buffer.size()));
    } else {
      // A one-byte input gives an empty buffer here.
      std::vector<uint8_t> Buffer(Data + 1, Data + Size);
      E.SetExpression(Buffer.data(), uint32_t(Buffer.size()));
    }
    E.Evaluate();
  } catch (const Exception&) {
  }
  return 0;
}
