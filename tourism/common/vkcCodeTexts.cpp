/*
 * Maps fixed numeric codes to the Russian texts shown for them, by three independent lookups that
 * share no state. An unknown code gives an empty string and raises nothing, so callers can show
 * the result as it is.
 */
#include "tourism/common/vkcCodeTexts.h"

#include "runtime/pulVariants.h"

std::string GetServiceMethodText(const Variant& ServiceMethod) {
  if (VarIsEmptyValue(ServiceMethod)) return std::string();
  // The fallback 0 has no case, so a value that yields no number ends in the default branch: 5
  // gives "По минутам", while 0 and 9 give an empty text.
  switch (VarToIntDef(ServiceMethod, 0)) {
    case 1: return "По сеансам";
    case 2: return "Ежедневно";
    case 3: return "По суткам (за период)";
    case 4: return "По часам";
    case 5: return "По минутам";
    case 6: return "По часам (на каждый день)";
    case 7: return "По минутам (на каждый день)";
    case 8: return "По сеансам (на каждый день)";
    default: return std::string();
  }
}

std::string GetOrgTypeName(const Variant& OrgType) {
  if (VarIsEmptyValue(OrgType)) return std::string();
  // The codes are not continuous: after 4 comes 100, and 5 to 99 give an empty text.
  switch (VarToIntDef(OrgType, 0)) {
    case 1: return "Туроператор";
    case 2: return "Пункт продаж";
    case 3: return "Представительство";
    case 4: return "Информационный офис";
    case 100: return "Объект размещения";
    default: return std::string();
  }
}

std::string GetDocumentTypeName(int32_t DocumentType) {
  // Takes a plain number, so a caller holding an empty Variant must convert it first; 0 has no
  // text. The gaps between the groups are not read as ranges, so a new code needs its own case.
  switch (DocumentType) {
    case 2: return "Тур";
    case 101: return "Договор по объекту размещения";
    case 102: return "Договор по перевозке";
    case 103: return "Договор по трансферам";
    case 104: return "Договор по дополнительным услугам";
    case 105: return "Договор с турагенством";
    case 106: return "Договор с корпоративными клиентами";
    case 201: return "Разрешение продаж по объекту размещения";
    case 202: return "Разрешение продаж по перевозке";
    case 203: return "Разрешение продаж по трансферам";
    case 204: return "Разрешение продаж по дополнительным услугам";
    case 301: return "Заявка туроператора";
    case 302: return "Заявка по объекту размещения";
    case 401: return "Счета и платежи";
    case 501: return "Карточка разового поставщика";
    case 601: return "Персональная карта клиента";
    case 701: return "Сеть турагентств";
    case 801: return "Промоакции";
    case 901: return "Акции";
    default: return std::string();
  }
}
