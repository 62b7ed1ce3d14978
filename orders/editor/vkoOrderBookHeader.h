// The order book header's rules that need no window: the values a change of customer copies from
// the customer's environment into the book, the responsible employees a user may choose, and the
// header's messages.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

class IvkoEnvironment;

inline constexpr const char* vkoTourNotForCustomerMessage = "Тур недоступен для выбранного покупателя ";
inline constexpr const char* vkoAvoidDateAfterSaveMessage = "Дата аннуляции будет скорректирована после сохранения заявки";
inline constexpr const char* vkoOrgCannotWorkMessage =
    "Дальнейшая работа с заявкой не возможна. Для Организации, оформляющей заявку не задана Валюта, Правило конвертации "
    "и Прайс-лист";
inline constexpr const char* vkoNoTouristsMessage = "Не заданы туристы";

struct TvkoHeaderValue {
  const char* Field;
  Variant Value;
};

// The book fields a customer's environment fills, in their order. The price list and the three
// tariffs only for a book that had no customer when it was opened (the tariffs emptied while no
// customer is chosen); the person work rule only from a private person's environment.
std::vector<TvkoHeaderValue> CustomerEnvironmentValues(IvkoEnvironment& Environment, bool CustomerEmptyAtSetup,
                                                        bool CustomerEmptyNow, bool PersonWorkRule);

