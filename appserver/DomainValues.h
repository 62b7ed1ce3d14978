// The short readers the stand-in's domains share: a call parameter by name, a given value, a
// number or whole number of a value (0 when not given), and the server's local "now".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "runtime/Variant.h"
#include "runtime/pulClock.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace domain_values {

inline Variant Param(const std::vector<TAppServerParam>& Params, const char* Name) {
  for (const auto& P : Params)
    if (strcasecmp(P.Name.c_str(), Name) == 0) return P.Value;
  return Variant::Null();
}
inline Variant Null() { return Variant::Null(); }

// The named value an annulled book's owner data keeps its annulment moment and details under.
inline const char* const AvoidanceKey = "{E4F5D453-B203-489C-B09C-E47559EE154E}";
inline bool Has(const Variant& V) { return !VarIsEmptyValue(V); }
inline double Num(const Variant& V) { return V.IsNull() || V.IsEmpty() ? 0.0 : V.AsDouble(); }
inline int32_t Int(const Variant& V) { return VarToIntOrZero(V); }

// Ids packed as 32-bit little-endian integers back to back, in a byte array or in the raw bytes of
// a string (none for Null or Empty). A length that is no multiple of 4, or more than Max ids, is
// refused with Refusal.
inline std::vector<int32_t> PackedIds(const Variant& V, const char* Refusal, size_t Max = 100000) {
  std::vector<int32_t> Ids;
  if (!Has(V)) return Ids;
  std::string Bytes;
  if (VarIsArray(V)) Bytes = std::string(VarByteArrayBytes(V));
  else if (V.VarType() == varString) Bytes = V.RawAnsi();
  else Bytes = V.AsAnsiString();
  if (Bytes.size() % 4 != 0 || Bytes.size() / 4 > Max) throw Exception(Refusal);
  Ids.reserve(Bytes.size() / 4);
  for (size_t I = 0; I < Bytes.size(); I += 4) {
    uint32_t U = 0;
    for (int K = 3; K >= 0; --K) U = U << 8 | static_cast<uint8_t>(Bytes[I + static_cast<size_t>(K)]);
    Ids.push_back(static_cast<int32_t>(U));
  }
  return Ids;
}

// The server's clock as a local date and time.
inline double LocalNow() {
  const std::time_t T = static_cast<std::time_t>(ClockUnixMs() / 1000);
  std::tm L{};
  localtime_r(&T, &L);
  return AppServerUtcNow() + double(L.tm_gmtoff) / 86400.0;
}

}  // namespace domain_values
