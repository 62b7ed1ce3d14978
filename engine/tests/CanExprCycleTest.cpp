// An expression buffer whose operand offsets lead back to a node still being read (a cycle) must
// be refused when it is set; evaluating it would recurse without end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/CanExprEvaluator.h"

namespace {

// Ten header bytes (total length at 2, literal start at 8) followed by the nodes.
std::vector<uint8_t> Buffer(std::vector<uint8_t> Nodes) {
  const auto Total = uint8_t(10 + Nodes.size());
  std::vector<uint8_t> B = {0, 0, Total, 0, 0, 0, 0, 0, Total, 0};
  B.insert(B.end(), Nodes.begin(), Nodes.end());
  return B;
}

}  // namespace

TEST(CanExprCycle, OperandLeadingBackIsRefused) {
  const std::vector<std::vector<uint8_t>> cases = {
      // NOT whose operand is itself.
      Buffer({1, 0, 0, 0, 9, 0, 0, 0, 0, 0}),
      // NOT -> NOT -> back to the first.
      Buffer({1, 0, 0, 0, 9, 0, 0, 0, 10, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0}),
      // The bytes the expression fuzzer found (a unary node reached again through its operand).
      {0x00, 0x00, 0x24, 0x00, 0xfc, 0xff, 0xff, 0xff, 0xff, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x1e, 0x00, 0x00, 0x00, 0x2f, 0x6a, 0x6a, 0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x6a, 0x49, 0x27, 0x27, 0x7d, 0x2e, 0x19, 0x19, 0x19, 0x00},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TCanExprEvaluator E;
    EXPECT_THROW(E.SetExpression(cases[i].data(), uint32_t(cases[i].size())), Exception) << i;
  }
}
