/*
 * Finds the caption in a fixed table that is built once, at the first call. Numbers in its gaps,
 * such as 9 to 11, 14 and 15, give an empty string.
 */
#include "tourism/common/vkoOrderBookStatusCaptions.h"

#include <map>

std::string GetOrderBookStatusCaption(int32_t Status) {
  static const std::map<int32_t, const char*> Items = {
      {1, "Бронь"},          {2, "Выписан счёт"},          {3, "Предоплачено"},
      {4, "Оплачено"},       {5, "Аннулировано без штрафа"}, {6, "Счет (достаточно средств в кошельке)"},
      {7, "Предоплачено и закрыто"}, {8, "Оплачено и закрыто"}, {12, "Выписан счёт"},
      {13, "Предоплачено"},  {16, "Счет (достаточно средств в кошельке)"}, {17, "Предоплачено и закрыто"}};
  const auto It = Items.find(Status);
  return It == Items.end() ? std::string() : std::string(It->second);
}
