// The history page's lines: templates of the detail events, the texts of stored parameters and
// the descriptions built from both, with the platform's format semantics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orders/model/vkoOrderBookHistoryTexts.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"

namespace {

// Turns each string into a parameter with a plain value, no separate text, the multi-language flag
// off and a last field of 0. Since that field is 0 for all of them, the order of the list alone
// decides which placeholder gets which value.
std::vector<TvkoHistoryParamText> Plain(std::initializer_list<const char*> Values) {
  std::vector<TvkoHistoryParamText> R;
  for (const char* V : Values) R.push_back({Variant(std::string(V)), {}, false, 0});
  return R;
}

}  // namespace

// Compares whole templates by exact text, because the spacing is irregular from code to code: 201
// has a space before its colon, 321 has none. The codes are detail numbers, the part of an event
// number below 1000.
TEST(HistoryTexts, Templates) {
  struct Case {
    int32_t Code;
    bool Nested;
    const char* Expected;
  };
  // The nested form exists so that one template can sit inside another's parentheses. Code 7 alone
  // closes with "(Заказ проживания №%s)", but nested it joins the same part with a comma, and code
  // 8 ends with exactly that nested text inside its single pair of parentheses. Codes without a
  // template, such as 0, 12 and 150, give an empty string.
  const Case Cases[] = {
      {1, false, "Заявка №%s"},
      {2, true, "Заказ проживания №%s"},
      {7, false, "Номер заказа проживания : %s (Заказ проживания №%s)"},
      {7, true, "Номер заказа проживания : %s, Заказ проживания №%s"},
      {8, false, "Пакеты туриста : %s (Размещение туристов : %s, Номер заказа проживания : %s, Заказ проживания №%s)"},
      // Nested, a packet carries no parentheses of its own.
      {8, true, "Пакеты туриста : %s, Размещение туристов : %s, Номер заказа проживания : %s, Заказ проживания №%s"},
      {26, false, "Услуга заказа услуги : %s (Турист заказа услуги : %s, Заказ дополнительных услуг №%s)"},
      {201, false, "Стоимость : %s (Номер заказа проживания : %s, Заказ проживания №%s)"},
      {396, false, "Данные электронного билета : №%s (Место заказа перевозки : %s, Заказ перевозки №%s)"},
      {395, false, "Номера билета : %s --> %s (Место заказа перевозки : %s, Заказ перевозки №%s)"},
      {398, false, "Срок бронирования : %s --> %s (Заказ перевозки : %s)"},
      {323, false, "Признак \"Подтверждено\" : %s (Заказ проживания : %s)"},
      {314, false,
       "Признак \"Подтверждено\" : %s (Услуга туриста : %s, Размещение туристов : %s, Номер заказа проживания : %s, "
       "Заказ проживания №%s)"},
      {311, false,
       "Признак \"Подтверждено\" : %s (Размещение туристов : %s, Номер заказа проживания : %s, Заказ проживания №%s)"},
      {234, false, "Признак \"Отправлено поставщику\" : %s (Заказ проживания №%s)"},
      {345, false, "Признак \"Сверено с поставщиком\": %s (Заказ дополнительных услуг №%s)"},
      {361, false, "Номер заказа поставщика: %s --> %s (Заказ проживания №%s)"},
      {387, false, "Смена туриста в заказе: %s --> %s (%.0sЗаказ проживания №%s)"},
      {388, false, "Смена туриста в заказе: %s --> %s (Заказ перевозки №%s)"},
      {206, false, "Стоимость : %s (Заказ трансфера №%s)"},
      {411, false, "Комиссия : %s (Заказ произвольных услуг №%s)"},
      {252, false, "Продавец: %s --> %s (Счет субагенства №%s)"},
      {286, false, "Оплачено: %s (Счет поставщика №%s)"},
      {30, false, "Дата автоаннуляции заявки изменена вручную на: %s (по UTC)"},
      {33, false, "Дата автоаннуляции заявки удалена"},
      {430, false, "Дата автоаннуляции заказа изменена на: %s (по UTC) (Заказ трансфера№%s)"},
      {436, false, "Дата автоаннуляции заказа удалена (Заказ дополнительных услуг №%s)"},
      {320, false, "Вариант размещения: %s --> %s (Номер заказа проживания: %s, Заказ проживания №%s)"},
      {321, false, "Нестандартный вариант размещения: %s (Номер заказа проживания: %s, Заказ проживания №%s)"},
      {331, false, "Паспортные данные туриста: %s --> %s (ФИО: %s)"},
      {399, false, "Комиссионный тариф: %s --> %s"},
      {442, false, "Документ для туриста %s по заказу № %s"},
      {0, false, ""},
      {12, false, ""},
      {150, false, ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatHistoryEventText(C.Code, C.Nested), C.Expected) << C.Code;
}

// The formatter looks at the code and at the parameter's position together, so one code may
// translate one of its parameters and leave another as stored.
TEST(HistoryTexts, ParameterValues) {
  // Expected is a std::string because one row takes its text from GetOrderBookStatusText at run
  // time instead of a literal.
  struct Case {
    int32_t Code;
    const char* Value;
    int32_t ParamNo;
    std::string Expected;
  };
  // Under code 27 the first parameter "17" stays a number while the second, "6", becomes a status
  // text. An empty value turns into "(Нет)" for 19 and 433 but stays empty for 350 and 999. In
  // flag codes "-1" and "0" are translated, and anything else, such as "x" for 415, passes through
  // unchanged.
  const Case Cases[] = {
      {18, "abc", 1, "Не определен"},
      {18, "2", 2, GetOrderBookStatusText(Variant(2))},
      {19, "", 1, "(Нет)"},
      {433, "", 1, "(Нет)"},
      {21, "6", 1, "Аннулировано"},
      {27, "17", 1, "17"},
      {27, "6", 2, "Аннулировано"},
      {234, "-1", 1, "Установлен"},
      {415, "0", 1, "Снят"},
      {415, "x", 1, "x"},
      // 311 is no flag code for the value formatter.
      {311, "-1", 1, "-1"},
      {247, "1", 1, "Проводная"},
      {247, "1", 3, "1"},
      {350, "-1", 1, "Установлен"},
      {350, "0", 1, "Снят"},
      {350, "", 1, ""},
      {350, "-1", 2, "-1"},
      {999, "", 1, ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatHistoryParamValue(C.Code, Variant(std::string(C.Value)), C.ParamNo), C.Expected) << C.Code;
}

// Joins the two halves tested above: the detail number picks the template, each plain parameter
// goes through the value formatter, and the results fill the placeholders in order.
TEST(HistoryTexts, Descriptions) {
  struct Case {
    int32_t Event;
    std::vector<TvkoHistoryParamText> Params;
    const char* Expected;
  };
  // The number of parameters must equal the number of placeholders exactly. Detail 382 has one
  // placeholder, so none or two parameters both give the mismatch text. Detail 999 has no
  // template: with one parameter it is a mismatch, with none the description is simply empty. The
  // "%.0s" of detail 387 still counts, so that event needs four parameters although three are
  // shown.
  const Case Cases[] = {
      {3382, Plain({"В-101,В-102"}), "Выданы ваучеры: В-101,В-102"},
      // An old event shows its parameter as it stands.
      {2, Plain({"Удален заказ"}), "Удален заказ"},
      {3350, Plain({"-1", "17", "п/п 5", "15.12.2026", "1 000,00"}),
       "Признак \"Заблокированный платеж\": Установлен (Счет № 17; Платежный документ: п/п 5; Дата платежа: "
       "15.12.2026; Сумма платежа: 1 000,00)"},
      // The third of four is swallowed by its "%.0s".
      {3387, Plain({"Иванов Иван", "Петров Петр", "101", "1521-1"}),
       "Смена туриста в заказе: Иванов Иван --> Петров Петр (Заказ проживания №1521-1)"},
      {3311, Plain({"-1", "Иванов Иван", "101", "1521-1"}),
       "Признак \"Подтверждено\" : -1 (Размещение туристов : Иванов Иван, Номер заказа проживания : 101, Заказ "
       "проживания №1521-1)"},
      {3234, Plain({"0", "1521-1"}), "Признак \"Отправлено поставщику\" : Снят (Заказ проживания №1521-1)"},
      {1333, {}, "Оформлено через веб-сервис"},
      // Placeholders without parameters, parameters without placeholders, a count that differs.
      {1001, {}, HistoryParamMismatchText},
      {3382, {}, HistoryParamMismatchText},
      {3999, Plain({"x"}), HistoryParamMismatchText},
      {3382, Plain({"a", "b"}), HistoryParamMismatchText},
      {3999, {}, ""},
      // A multi-language parameter is shown as it is read, not through the value formatter.
      {3234, {{Variant(), "-1", true, 1}, {Variant(std::string("1521-1")), {}, false, 2}},
       "Признак \"Отправлено поставщику\" : -1 (Заказ проживания №1521-1)"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatHistoryDescription(C.Event, C.Params), C.Expected) << C.Event;
}

// An event number is split into its thousands and the rest, and the shown category is derived
// separately.
TEST(HistoryTexts, CategoriesOfEventNumbers) {
  struct Case {
    int32_t Event, Category, Detail, Shown;
  };
  // 3382 splits into category 3000 and detail 382. Below 1000 nothing is split: 999 gives detail
  // 0, not 999. The old events 1 to 4 are the exception in the third column, where they are shown
  // under 3000, 2000, 4000 and 1000, though their own category stays 0.
  const Case Cases[] = {{3382, 3000, 382, 3000}, {2, 0, 0, 2000},  {1, 0, 0, 3000},     {3, 0, 0, 4000},
                        {4, 0, 0, 1000},         {9, 0, 0, 0},     {999, 0, 0, 0},      {1381, 1000, 381, 1000},
                        {4022, 4000, 22, 4000},  {5001, 5000, 1, 5000}};
  for (const Case& C : Cases) {
    EXPECT_EQ(HistoryEventCategory(C.Event), C.Category) << C.Event;
    EXPECT_EQ(HistoryDetailEvent(C.Event), C.Detail) << C.Event;
    EXPECT_EQ(HistoryShownCategory(C.Event), C.Shown) << C.Event;
  }
}

TEST(HistoryTexts, LongDescriptionsAreCutToTheFieldSize) {
  const std::string Long(600, 'z');
  // The prefix has 16 characters, so the uncut text would have 616, and 484 of the 600 letters
  // remain after the cut.
  const std::string Text = FormatHistoryDescription(3382, {{Variant(Long), {}, false, 1}});
  // Measured with Utf8Length and not with size(), since a Cyrillic letter takes two bytes in UTF-8
  // and the byte count is therefore higher than 500.
  EXPECT_EQ(Utf8Length(Text), 500);
  // rfind with position 0 can match only at the very beginning, so this is a "starts with" check:
  // the cut falls on the end of the value and leaves the heading whole.
  EXPECT_EQ(Text.rfind("Выданы ваучеры: ", 0), 0u);
}

TEST(HistoryTexts, FormatSemantics) {
  // "%%" prints one percent sign and takes no argument, so "b" still goes to the second "%s".
  EXPECT_EQ(FormatWithTexts("%s%%%s", {"a", "b"}), "a%b");
  // A precision of 0 uses up its argument but prints nothing. The tourist change template relies
  // on this to skip its third parameter.
  EXPECT_EQ(FormatWithTexts("%.0s[%s]", {"hidden", "shown"}), "[shown]");
  // Numbers are formatted from numbers only: a text for %d or %g is refused, as the platform does.
  EXPECT_THROW(FormatWithTexts("%d", {"12"}), EConvertError);
  EXPECT_THROW(FormatWithTexts("%g", {"1.5"}), EConvertError);
  // Too few arguments raise an error here, whereas a description with a wrong count returns the
  // mismatch text.
  EXPECT_THROW(FormatWithTexts("%s %s", {"one"}), EConvertError);
  EXPECT_EQ(FormatWithTexts("none", {}), "none");
}
