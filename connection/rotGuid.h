// GUID text and versions as the connection layer needs them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

// Braced text; upper-case digits unless Lower is set.
std::string rotGuidToText(const TGUID& G, bool Lower = false);
// Accepts "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" in either case.
bool rotTryTextToGuid(const std::string& Text, TGUID& G);
// A GUID as a 16-byte variant byte array (memory order), and back (false for other values).
Variant rotGuidToVariant(const TGUID& G);
bool rotVariantToGuid(const Variant& V, TGUID& G);
TGUID rotNewGuid();

// A four-part version; the packed value has the major part in the high word.
struct TrotVersion {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
  static TrotVersion FromPacked(uint64_t P) {
    return {uint16_t(P >> 48), uint16_t(P >> 32), uint16_t(P >> 16), uint16_t(P)};
  }
  uint64_t Packed() const { return uint64_t(Major) << 48 | uint64_t(Minor) << 32 | uint64_t(Release) << 16 | Build; }
  bool IsZero() const { return Packed() == 0; }
  std::string Text() const;
  // As an 8-byte variant byte array of the packed value (little-endian).
  Variant ToVariant() const;
  static bool FromVariant(const Variant& V, TrotVersion& Out);
  friend bool operator==(const TrotVersion& A, const TrotVersion& B) { return A.Packed() == B.Packed(); }
};
