/*
 * Checks the registry that offers an exception to handlers by class, and the functions that use
 * it: reraising with a new message and the application-wide handler. An exception goes to matching
 * handlers, subclasses first, until one sets Handled; what is left over is raised again or passed
 * to the application handler. The registry and the call log are shared by the whole process, so
 * the fixture empties the registry around each of its tests.
 */
#include "runtime/pulExcepts.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EBase : public Exception {
public:
  using Exception::Exception;
};
class ESub : public EBase {
public:
  using EBase::EBase;
};
class EOther : public Exception {
public:
  using Exception::Exception;
};

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Logs its name on each call and answers with Take. Handlers are bound to the recorder's address,
// so nothing may be dispatched to them once it is gone.
struct TRecorder {
  std::string Name;
  bool Take = false;
  void Handle(const std::exception&, bool& Handled, const std::string&, bool) {
    Calls().push_back(Name);
    Handled = Take;
  }
};

struct TRegistryTest : ::testing::Test {
  void SetUp() override {
    FinalizeExceptionHandlers();
    Calls().clear();
  }
  void TearDown() override { FinalizeExceptionHandlers(); }
};

} // namespace

TEST(ExceptionClasses, OrderPutsSubclassesFirst) {
  auto base = TpulExceptionClass::Of<EBase>(), sub = TpulExceptionClass::Of<ESub>(),
       other = TpulExceptionClass::Of<EOther>();
  EXPECT_EQ(CompareExceptionHandlerClasses(sub, base), -1);
  EXPECT_EQ(CompareExceptionHandlerClasses(base, sub), 1);
  EXPECT_EQ(CompareExceptionHandlerClasses(base, base), 0);
  // Zero also stands for unrelated classes, so it does not mean that the classes are the same.
  EXPECT_EQ(CompareExceptionHandlerClasses(base, other), 0);
  EXPECT_TRUE(sub.InheritsFrom(TpulExceptionClass::Of<Exception>()));
}

TEST_F(TRegistryTest, SubclassHandlerIsOfferedFirstInEitherOrder) {
  for (bool baseFirst : {true, false}) {
    // Drops the handlers of the previous round, whose recorders have gone out of scope.
    FinalizeExceptionHandlers();
    Calls().clear();
    TRecorder b{"B"}, s{"S"};
    auto hb = TpulExceptionHandler::OfMethod<&TRecorder::Handle>(&b);
    auto hs = TpulExceptionHandler::OfMethod<&TRecorder::Handle>(&s);
    if (baseFirst) RegisterExceptionHandler(TpulExceptionClass::Of<EBase>(), hb);
    RegisterExceptionHandler(TpulExceptionClass::Of<ESub>(), hs);
    if (!baseFirst) RegisterExceptionHandler(TpulExceptionClass::Of<EBase>(), hb);

    // Neither recorder takes the exception, so both are asked and the result is false.
    EXPECT_FALSE(HandleRegisteredException(std::make_exception_ptr(ESub("x"))));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"S", "B"}));
    Calls().clear();
    EXPECT_FALSE(HandleRegisteredException(std::make_exception_ptr(EBase("x"))));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B"}));
    Calls().clear();
    // Takes effect without registering again, since the handler works on the recorder itself. The
    // base class handler is then no longer asked.
    s.Take = true;
    EXPECT_TRUE(HandleRegisteredException(std::make_exception_ptr(ESub("x"))));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"S"}));
  }
}

TEST_F(TRegistryTest, SameClassTwiceKeepsTheFirstAndUnregisterRemovesEveryClass) {
  TRecorder first{"1"}, second{"2"};
  auto h1 = TpulExceptionHandler::OfMethod<&TRecorder::Handle>(&first);
  auto h2 = TpulExceptionHandler::OfMethod<&TRecorder::Handle>(&second);
  RegisterExceptionHandler(TpulExceptionClass::Of<EBase>(), h1);
  // The class already has a handler, so this one is dropped, not queued behind it.
  RegisterExceptionHandler(TpulExceptionClass::Of<EBase>(), h2);
  RegisterExceptionHandler(TpulExceptionClass::Of<EOther>(), h1);
  RegisterExceptionHandler(TpulExceptionClass::Of<ESub>(), h1);
  HandleRegisteredException(std::make_exception_ptr(EBase("x")));
  HandleRegisteredException(std::make_exception_ptr(EOther("x")));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"1", "1"}));
  Calls().clear();
  // One call removes the handler from all three classes. The ESub below would still reach the
  // second recorder through EBase if its registration had been kept.
  UnregisterExceptionHandler(h1);
  HandleRegisteredException(std::make_exception_ptr(ESub("x")));
  HandleRegisteredException(std::make_exception_ptr(EOther("x")));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TRegistryTest, ReraiseWithMessageWrapsInTheSameClass) {
  try {
    // No class is passed, so the new exception keeps the class of the old one. The closing full
    // stop of the inner message is cut before it goes into the format; the "!" of "boom!" below is
    // cut as well.
    ReraiseWithMessage(std::make_exception_ptr(ESub("Нет связи с сервером.")), "Ошибка сохранения: %s");
    FAIL();
  } catch (const ESub& e) {
    EXPECT_EQ(e.Message(), "Ошибка сохранения: Нет связи с сервером");
  }
  try {
    ReraiseWithMessage(std::make_exception_ptr(std::runtime_error("boom!")), "A: %s");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "A: boom");
  }
  try {
    // The third argument replaces the class: an EBase goes in and an EOther comes out.
    ReraiseWithMessage(std::make_exception_ptr(EBase("b")), "A: %s", TpulExceptionClass::Of<EOther>());
    FAIL();
  } catch (const EOther& e) {
    EXPECT_EQ(e.Message(), "A: b");
  }
}

TEST_F(TRegistryTest, ReraiseOfAnAbortRaisesTheSameObject) {
  auto abort = std::make_exception_ptr(EAbort());
  // The address is compared after the catch block has ended; the exception_ptr keeps the object
  // alive until then. The comparison relies on a rethrow that does not copy the object.
  const Exception* original = nullptr;
  try {
    std::rethrow_exception(abort);
  } catch (const Exception& e) {
    original = &e;
  }
  try {
    // An abort ignores both the format and the requested class.
    ReraiseWithMessage(abort, "A: %s", TpulExceptionClass::Of<EOther>());
    FAIL();
  } catch (const EAbort& e) {
    EXPECT_EQ(&e, original);
  }
}

TEST_F(TRegistryTest, ReraiseReturnsWhenAHandlerTakesIt) {
  RegisterExceptionHandlerProc(TpulExceptionClass::Of<EBase>(),
                               [](const std::exception&, bool& Handled, const std::string& Fmt, bool FromReraise) {
                                 // The handler receives the format unfilled, together with a flag
                                 // telling that the call comes from a reraise.
                                 Handled = FromReraise && Fmt == "F %s";
                               });
  // When a handler takes the exception the function returns normally, so code after such a call
  // can still run.
  EXPECT_NO_THROW(ReraiseWithMessage(std::make_exception_ptr(EBase("x")), "F %s"));
  EXPECT_THROW(ReraiseWithMessage(std::make_exception_ptr(EOther("x")), "F %s"), EOther);
}

TEST_F(TRegistryTest, ApplicationHandlerGetsWhatTheRegistryLeaves) {
  RegisterExceptionHandlerProc(TpulExceptionClass::Of<EBase>(),
                               [](const std::exception&, bool& Handled, const std::string&, bool) { Handled = true; });
  int shown = 0;
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr) { ++shown; });
  // The handler registered for EBase takes the ESub, and the abort is dropped silently, so neither
  // is shown.
  ApplicationHandleException(nullptr, std::make_exception_ptr(ESub("x")));
  ApplicationHandleException(nullptr, std::make_exception_ptr(EAbort()));
  EXPECT_EQ(shown, 0);
  HandleExceptionProc(std::make_exception_ptr(EOther("x")));
  EXPECT_EQ(shown, 1);
  // The handler refers to the local counter and must be removed before the test returns.
  SetApplicationExceptionHandler(nullptr);
}
