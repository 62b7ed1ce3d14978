// Availability requests on the stand-in: the request list and editor providers that hotel
// availability adds to the reference-book module, and the reader of a list's typed document numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulVariants.h"

class TAppServerCatalog;

void ExtendAvailabilityRequests(TAppServerCatalog& Catalog);

// The document numbers of a typed list ("1901, 1903 1904"): the runs of digits, each of at most nine
// digits (a longer run is no number), at most Max of them in their order; anything else separates.
inline std::vector<int32_t> DocNumbersOf(const Variant& V, size_t Max = 100) {
  std::vector<int32_t> Out;
  if (VarIsEmptyValue(V)) return Out;
  const std::string Text = VarToStr(V);
  int32_t N = 0, Digits = 0;
  auto Flush = [&] {
    if (Digits > 0 && Digits <= 9 && Out.size() < Max) Out.push_back(N);
    N = 0, Digits = 0;
  };
  for (char C : Text) {
    if (C < '0' || C > '9') {
      Flush();
      continue;
    }
    if (++Digits <= 9) N = N * 10 + (C - '0');
  }
  Flush();
  return Out;
}
