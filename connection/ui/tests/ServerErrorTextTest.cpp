// A server's refusal reaches the user in words: the registered error identifiers in the text of a
// failed call, and of the exception the server raised in a call, are replaced by their messages,
// also when the error is shown wrapped in the message of the operation it stopped.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "connection/rotInterchangeErrors.h"
#include "connection/rotWireVariant.h"
#include "connection/ui/bifDsnapSessionData.h"
#include "runtime/pulExcepts.h"

namespace {

struct TServerErrorUnits {
  TServerErrorUnits() {
    RegisterServerInterchangeErrors();
    InitializeBifDsnapSession();
  }
  ~TServerErrorUnits() {
    FinalizeBifDsnapSession();
    UnregisterServerInterchangeErrors();
  }
};

struct TCase {
  const char* Kind;
  std::exception_ptr Error;
};

std::vector<TCase> ServerErrors() {
  return {{"the server's exception", std::make_exception_ptr(EOleException("as_AccessDenied", -2147467259))},
          {"a failed call", std::make_exception_ptr(EOleSysError("as_AccessDenied", -2147467259))}};
}

std::string ShownText(const std::exception_ptr& E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& X) {
    return X.what();
  }
  return {};
}

}  // namespace

TEST(ServerErrorText, RegisteredIdentifierIsReplacedForEveryServerError) {
  TServerErrorUnits Units;
  for (const TCase& C : ServerErrors()) {
    SCOPED_TRACE(C.Kind);
    // Offered to the handlers as the application's error box does; it stays unhandled, to be shown.
    EXPECT_FALSE(HandleRegisteredException(C.Error));
    EXPECT_EQ(ShownText(C.Error), "Доступ запрещен.");
  }
}

// As the manager saw it on deleting a book: the refusal wrapped in the message of the document that
// could not be opened.
TEST(ServerErrorText, WrappedRefusalNamesTheRefusalInWords) {
  TServerErrorUnits Units;
  for (const TCase& C : ServerErrors()) {
    SCOPED_TRACE(C.Kind);
    std::string Shown;
    try {
      ReraiseWithMessage(C.Error, "Невозможно открыть документ 'Заявка'.\n%s.");
    } catch (const std::exception& X) {
      Shown = X.what();
    }
    EXPECT_EQ(Shown, "Невозможно открыть документ 'Заявка'.\nДоступ запрещен.");
    EXPECT_EQ(Shown.find("as_AccessDenied"), std::string::npos);
  }
}
