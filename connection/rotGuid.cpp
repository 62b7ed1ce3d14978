/*
 * Converts GUIDs between text, their fields and 16-byte variants, creates random ones, and passes
 * versions through 8-byte variants. The binary conversions share one layout: Data1, Data2 and
 * Data3 at offsets 0, 4 and 6, then Data4 at 8. Parsers report bad input by returning false and
 * leave the output argument untouched.
 */
#include "connection/rotGuid.h"

#include <cstdio>
#include <cstring>

#include "runtime/pulVerInfo.h"
#include "connection/rotSecurity.h"

std::string rotGuidToText(const TGUID& G, bool Lower) {
  // The text takes 38 characters and the terminating zero, so 40 bytes are enough.
  char buf[40];
  std::snprintf(buf, sizeof buf,
                Lower ? "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}" : "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                G.Data1, G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5],
                G.Data4[6], G.Data4[7]);
  return buf;
}

bool rotTryTextToGuid(const std::string& Text, TGUID& G) {
  if (Text.size() != 38 || Text[0] != '{' || Text[37] != '}') return false;
  // Reads n hexadecimal digits of either case; the longest group has 12 digits, or 48 bits, and
  // fits into out.
  auto hex = [&](size_t pos, size_t n, uint64_t& out) {
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      char c = Text[i];
      int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (v < 0) return false;
      out = out * 16 + static_cast<uint64_t>(v);
    }
    return true;
  };
  if (Text[9] != '-' || Text[14] != '-' || Text[19] != '-' || Text[24] != '-') return false;
  uint64_t a, b, c, d, e;
  if (!hex(1, 8, a) || !hex(10, 4, b) || !hex(15, 4, c) || !hex(20, 4, d) || !hex(25, 12, e)) return false;
  // G is written after all groups have been read, so a failed parse cannot leave it half filled.
  G.Data1 = static_cast<uint32_t>(a);
  G.Data2 = static_cast<uint16_t>(b);
  G.Data3 = static_cast<uint16_t>(c);
  G.Data4[0] = static_cast<uint8_t>(d >> 8);
  G.Data4[1] = static_cast<uint8_t>(d);
  // The highest byte goes first: i = 0 shifts by 40 and i = 5 by 0, which keeps the order of the
  // digits in the text.
  for (int i = 0; i < 6; ++i) G.Data4[2 + i] = static_cast<uint8_t>(e >> (8 * (5 - i)));
  return true;
}

Variant rotGuidToVariant(const TGUID& G) {
  Variant a = VarArrayCreate({0, 15}, varByte);
  TVarArrayLockGuard guard(a);
  uint8_t* p = guard.Bytes();
  // The first three fields are copied in the machine's byte order, so on a little-endian machine
  // Data1 0x01020304 gives 04 03 02 01, unlike the text form.
  std::memcpy(p, &G.Data1, 4);
  std::memcpy(p + 4, &G.Data2, 2);
  std::memcpy(p + 6, &G.Data3, 2);
  std::memcpy(p + 8, G.Data4, 8);
  return a;
}

bool rotVariantToGuid(const Variant& V, TGUID& G) {
  // Type, dimension and size are checked before the data is touched, since the copies below read
  // exactly 16 bytes.
  if (V.VarType() != (varArray | varByte) || VarArrayDimCount(V) != 1 || VarArrayElementCount(V) != 16) return false;
  const auto* p = static_cast<const uint8_t*>(VarArrayData(V));
  std::memcpy(&G.Data1, p, 4);
  std::memcpy(&G.Data2, p + 4, 2);
  std::memcpy(&G.Data3, p + 6, 2);
  std::memcpy(G.Data4, p + 8, 8);
  return true;
}

TGUID rotNewGuid() {
  auto b = RandomGuidBytes();
  TGUID g;
  std::memcpy(&g.Data1, b.data(), 4);
  std::memcpy(&g.Data2, b.data() + 4, 2);
  std::memcpy(&g.Data3, b.data() + 6, 2);
  std::memcpy(g.Data4, b.data() + 8, 8);
  return g;
}

std::string TrotVersion::Text() const { return VersionToText(Packed()); }

Variant TrotVersion::ToVariant() const { return VersionToVarByteArray(Packed()); }

bool TrotVersion::FromVariant(const Variant& V, TrotVersion& Out) {
  // Accepts just a one-dimensional array of 8 bytes, the size of a packed version; otherwise Out
  // keeps its value.
  if (V.VarType() != (varArray | varByte) || VarArrayDimCount(V) != 1 || VarArrayElementCount(V) != 8) return false;
  Out = FromPacked(VarByteArrayToVersion(V));
  return true;
}
