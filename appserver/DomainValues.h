// The short readers the stand-in's domains share: a call parameter by name, a given value, a
// number or whole number of a value (0 when not given), and the server's local "now".
#pragma once

#include <cstdint>
#include <ctime>
#include <strings.h>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "runtime/Variant.h"
#include "runtime/pulVariants.h"

namespace domain_values {

inline Variant Param(const std::vector<TAppServerParam>& Params, const char* Name) {
  for (const auto& P : Params)
    if (strcasecmp(P.Name.c_str(), Name) == 0) return P.Value;
  return Variant::Null();
}
inline bool Has(const Variant& V) { return !VarIsEmptyValue(V); }
inline double Num(const Variant& V) { return V.IsNull() || V.IsEmpty() ? 0.0 : V.AsDouble(); }
inline int32_t Int(const Variant& V) { return VarToIntOrZero(V); }

// The server's clock as a local date and time.
inline double LocalNow() {
  const std::time_t T = std::time(nullptr);
  std::tm L{};
  localtime_r(&T, &L);
  return AppServerUtcNow() + double(L.tm_gmtoff) / 86400.0;
}

}  // namespace domain_values
