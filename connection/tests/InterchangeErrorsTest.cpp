/*
 * Exercises the registry that maps identifiers of interchange errors to readable texts: adding
 * tables, looking a text up, putting texts in place of identifiers inside a message, and removing
 * tables. The registry is shared by the whole process, so each test takes out the tables it has
 * put in, or the next one would start with rows already there. The last two tests also measure the
 * four built-in tables, by row count and by uniqueness of their texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "connection/rotInterchangeErrors.h"

namespace {
// The destructor clears the registry on every way out of a test, including the early return inside
// FAIL() and an exception nobody catches.
struct Registered {
  Registered() { RegisterServerInterchangeErrors(); }
  ~Registered() { UnregisterServerInterchangeErrors(); }
};
} // namespace

// Only a line that consists of an identifier is replaced. Case does not matter, a trailing dot,
// colon or blanks are swallowed, and the new text ends with one dot: "as_accessdenied.  " becomes
// "Доступ запрещен.". Line breaks and empty lines keep their places, and an unregistered
// identifier stays as written.
TEST(InterchangeErrors, ReplacesIdentifierLines) {
  Registered r;
  struct Case {
    std::string In, Out;
    bool Replaced;
  } cases[] = {
      {"Ошибка\r\nas_SessionNotFound",
       "Ошибка\r\nНе был выполнен вход на сервер приложений или сеанс клиента был завершен аварийно.", true},
      {"as_accessdenied.  ", "Доступ запрещен.", true},
      {"AS_RESOURCEISBLOCKED:\nдальше", "Ресурс блокирован.\nдальше", true},
      {"Просто текст\nas_Unknown_Thing", "Просто текст\nas_Unknown_Thing", false},
      {"", "", false},
      {"\n\nas_Forbidden\n\nas_Deprecated", "\n\nОперация запрещена.\n\nОперация больше не поддерживается.", true},
  };
  for (auto& c : cases) {
    // The replacement edits its argument in place, so it works on a copy and c.In stays intact for
    // the failure text.
    std::string t = c.In;
    EXPECT_EQ(ReplaceInterchangeErrorIds(t), c.Replaced) << c.In;
    EXPECT_EQ(t, c.Out);
  }
}

TEST(InterchangeErrors, RegistryRules) {
  Registered r;
  EXPECT_TRUE(IsInterchangeErrorRegistered("AS_ServerStopping"));
  EXPECT_EQ(GetInterchangeErrorText("as_AccessDenied"), "Доступ запрещен");
  try {
    // An unknown identifier is an error and not an empty text, so reaching FAIL() means that the
    // lookup accepted it.
    GetInterchangeErrorText("as_Nope");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Идентификатор as_Nope кросс-серверной ошибки не зарегистрирован");
  }
  // Row 0 is new; row 1 differs from the server's as_AccessDenied only in case, which still counts
  // as a duplicate.
  static const TrotInterchangeError dup[] = {{"x_New", "Новое"}, {"AS_ACCESSDENIED", "Дубль"}};
  try {
    // The 1 is the highest index, not a count, so both rows are tried. The last argument is the
    // key under which the rows can be removed later.
    RegisterInterchangeErrors(dup, 1, dup);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Дублируется идентификатор AS_ACCESSDENIED кросс-серверной ошибки");
  }
  EXPECT_TRUE(IsInterchangeErrorRegistered("x_New")); // rows before the duplicate stay
  // Removal goes by the key and not by identifier: x_New leaves, while as_AccessDenied stays
  // because it belongs to the server's table, although dup names it too.
  UnregisterInterchangeErrors(dup);
  EXPECT_FALSE(IsInterchangeErrorRegistered("x_New"));
  EXPECT_TRUE(IsInterchangeErrorRegistered("as_AccessDenied"));
  try {
    // The exception travels with the bare identifier as its message. The text is put in by whoever
    // catches it, which needs a non-const reference because the message is changed in place.
    RaiseInterchangeError("as_Forbidden");
  } catch (Exception& e) {
    EXPECT_STREQ(e.what(), "as_Forbidden");
    EXPECT_TRUE(ReplaceExceptionInterchangeErrorIds(e));
    EXPECT_STREQ(e.what(), "Операция запрещена.");
  }
}

TEST(InterchangeErrors, AllTablesRegisterTogether) {
  RegisterServerInterchangeErrors();
  RegisterCommonDataInterchangeErrors();
  RegisterTourOperatorInterchangeErrors();
  RegisterHotelAdapterInterchangeErrors();
  // High is the last valid index, hence the + 1. The four counts, 70 + 195 + 180 + 56, give the
  // 501 rows expected by the next test.
  EXPECT_EQ(rotServerInterchangeErrorsHigh + 1, 70);
  EXPECT_EQ(rotCommonDataInterchangeErrorsHigh + 1, 195);
  EXPECT_EQ(rotTourOperatorInterchangeErrorsHigh + 1, 180);
  EXPECT_EQ(rotHotelAdapterInterchangeErrorsHigh + 1, 56);
  EXPECT_EQ(GetInterchangeErrorText("vko_UnableStopSale_Error"), "Невозможно остановить продажу.");
  EXPECT_EQ(GetInterchangeErrorText("VKA_CMInventoryService_PriceList_Empty"), "Прайслист для синхронизации цен пуст.");
  EXPECT_TRUE(IsInterchangeErrorRegistered("TariffLineRate_DefaultDateGridExists_Error"));
  // Tables can leave one at a time: the vko_ identifier goes with this one, while the vkc_
  // identifier is still found.
  UnregisterTourOperatorInterchangeErrors();
  EXPECT_FALSE(IsInterchangeErrorRegistered("vko_UnableStopSale_Error"));
  EXPECT_TRUE(IsInterchangeErrorRegistered("vkc_Employee_ErrorUser"));
  UnregisterHotelAdapterInterchangeErrors();
  UnregisterCommonDataInterchangeErrors();
  UnregisterServerInterchangeErrors();
}

// Every identifier tells its own story: no two rows of the four tables share a message, and the
// rows the operator's staff wrote first read as they wrote them.
TEST(InterchangeErrors, EveryIdentifierHasItsOwnMessage) {
  std::set<std::string> messages;
  size_t rows = 0;
  // The set outlives the four calls, so a text repeated in another table is caught as well;
  // insert() reports false in second for a text already present. The loop includes High itself.
  auto collect = [&](const TrotInterchangeError* Table, int High) {
    for (int i = 0; i <= High; ++i) {
      std::string m = Table[i].Message;
      EXPECT_FALSE(m.empty()) << Table[i].Id;
      EXPECT_TRUE(messages.insert(m).second) << Table[i].Id << ": " << m;
      ++rows;
    }
  };
  collect(rotServerInterchangeErrors, rotServerInterchangeErrorsHigh);
  collect(rotCommonDataInterchangeErrors, rotCommonDataInterchangeErrorsHigh);
  collect(rotTourOperatorInterchangeErrors, rotTourOperatorInterchangeErrorsHigh);
  collect(rotHotelAdapterInterchangeErrors, rotHotelAdapterInterchangeErrorsHigh);
  EXPECT_EQ(rows, 501u);
  // The rows above were read straight from the tables; only the lookups below need the registry.
  // The server table is left out because no case asks for one of its identifiers.
  RegisterCommonDataInterchangeErrors();
  RegisterTourOperatorInterchangeErrors();
  RegisterHotelAdapterInterchangeErrors();
  struct Case {
    const char *Id, *Message;
  } cases[] = {
      {"vkc_Employee_ErrorUser", "Сохранение невозможно. Выбранный пользователь уже является сотрудником"},
      {"vkc_UserInHotelContract_ErrorUser",
       "Сохранение невозможно. Выбранный пользователь уже является пользователем объекта размещения"},
      {"vko_TouragencyContract_ErrorUnicTouragency", "Договор с таким турагенством уже существует"},
      {"vka_HotelAdapter_InvalidInteractPeriod",
       "Неверный период взаимодействия с программой автоматизации объекта размещения (должен соответствовать периоду "
       "действия квоты договора с объектом размещения)"},
  };
  for (auto& c : cases) EXPECT_EQ(GetInterchangeErrorText(c.Id), c.Message);
  UnregisterHotelAdapterInterchangeErrors();
  UnregisterTourOperatorInterchangeErrors();
  UnregisterCommonDataInterchangeErrors();
}
