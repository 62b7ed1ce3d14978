#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/pulRestore.h"

namespace {

struct TBase {
  virtual ~TBase() = default;
};
struct TDerived : TBase {};

// The guard a re-entry flag or a lent pointer uses: the old value is back however the scope ends,
// and a nested run leaves the outer run's value as it found it.
TEST(RestoreValue, TheOldValueComesBackOnReturnExceptionAndNesting) {
  bool Running = false;
  auto Run = [&](bool Fail) {
    const TpulRestoreValue Guard(Running, true);
    EXPECT_TRUE(Running);
    if (Fail) throw std::runtime_error("x");
  };
  Run(false);
  EXPECT_FALSE(Running);
  EXPECT_THROW(Run(true), std::runtime_error);
  EXPECT_FALSE(Running);
  {
    const TpulRestoreValue Outer(Running, true);
    Run(false);
    EXPECT_TRUE(Running);  // the inner run does not end the outer one
  }
  EXPECT_FALSE(Running);

  // The kept value's type decides: a base pointer is lent a derived object.
  TDerived D;
  TBase* Current = nullptr;
  {
    const TpulRestoreValue Lent(Current, &D);
    EXPECT_EQ(Current, &D);
  }
  EXPECT_EQ(Current, nullptr);
}

}  // namespace
