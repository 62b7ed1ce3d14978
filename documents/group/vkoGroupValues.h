// A value the group operations treat as not given: Null or Empty (a date of 0 is a date).
#pragma once

#include "runtime/Variant.h"

namespace vko_group {

inline bool NoValue(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

}  // namespace vko_group
