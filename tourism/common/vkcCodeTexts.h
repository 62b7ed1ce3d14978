// The texts of the fixed codes of the tourism layer, as their image-combo items show them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

// 1 "По сеансам" .. 8 "По сеансам (на каждый день)"; empty for another value.
std::string GetServiceMethodText(const Variant& ServiceMethod);
// 1 "Туроператор", 2 "Пункт продаж", 3 "Представительство", 4 "Информационный офис",
// 100 "Объект размещения"; empty for another value.
std::string GetOrgTypeName(const Variant& OrgType);
// 2 "Тур", 101 "Договор по объекту размещения", ...; empty for another value.
std::string GetDocumentTypeName(int32_t DocumentType);
