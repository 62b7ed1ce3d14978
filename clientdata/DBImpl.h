// Internal helpers shared by the dataset layer's translation units.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/Variant.h"

namespace pul_db {

// Lower-cases ASCII and the Cyrillic letters of a UTF-8 name; other bytes stay.
std::string LowerName(const std::string& S);

// Fills the "%s" places of a message in order.
std::string FmtS(const char* Pattern, std::initializer_list<std::string> Args);
inline std::string Fmt1(const char* Pattern, const std::string& A) { return FmtS(Pattern, {A}); }
inline std::string Fmt2(const char* Pattern, const std::string& A, const std::string& B) { return FmtS(Pattern, {A, B}); }

// The refusal of every operation that needs an open dataset.
inline constexpr char kClosedDataSet[] = "Не могу выполнить эту операцию для закрытого набора данных (dataset)";

inline bool IsNullValue(const Variant& V) { return V.IsEmpty() || V.IsNull(); }

}  // namespace pul_db
