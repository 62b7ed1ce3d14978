// Field types of packets and record buffers, and the conversions between column descriptors of
// packets and field descriptors of stores.
#pragma once

#include "engine/AttrInfos.h"
#include "engine/DSIntf.h"

#include <cstddef>
#include <cstdint>

inline uint32_t TypeCodeOf(uint32_t TypeWord) { return (TypeWord & dsTypeBitsMask) >> dsTypeBitsShift; }
inline uint32_t ValueSizeOf(uint32_t TypeWord) { return TypeWord & dsSizeBitsMask; }
inline uint32_t MakeTypeWord(uint32_t Code, uint32_t Size) { return (Code << dsTypeBitsShift) | (Size & dsSizeBitsMask); }

bool IsStringKind(uint32_t FieldType);   // 1, 4103
bool IsNumericKind(uint32_t FieldType);  // 5, 6, 7, 8, 12, 13, 18, 19, 25
bool IsIntegerKind(uint32_t FieldType);  // 5, 6, 12, 13, 18, 19
bool IsBcdKind(uint32_t FieldType);      // 8, 25

// 1 when A is below B, -1 when above, 0 when equal.
int CompareInt64(int64_t A, int64_t B);
int CompareUInt64(uint64_t A, uint64_t B);

// The packet type code a record-buffer type is written as.
uint32_t PacketCodeOfFieldType(uint32_t FieldType);

// Names of field subtypes in packets ("FixedChar", "Binary", ...): 0 for an unknown name;
// nullptr when a subtype has no name for that type.
uint32_t SubTypeFromName(uint32_t FieldType, const char* Name);
const char* SubTypeName(uint32_t FieldType, uint32_t SubType);

// Attribute parameter names of columns.
inline constexpr const char* szWIDTH = "WIDTH";
inline constexpr const char* szDECIMALS = "DECIMALS";
inline constexpr const char* szSUBTYPE = "SUBTYPE";
inline constexpr const char* szLINK_FIELD = "LINK_FIELD";
inline constexpr const char* szDEFAULT_ORDER = "DEFAULT_ORDER";
inline constexpr const char* szCHANGEINDEX = "CHANGEINDEX";

// Builds the packet's column descriptor and adds the column's WIDTH, DECIMALS and SUBTYPE
// parameters (include-in-delta, replacing entries of the same key and name). Raises 12289/12290
// for types packets cannot carry.
void FieldDescToPacketDesc(const DSFLDDesc& Field, uint32_t ColumnNo, DSDataPacketFldDesc& Column,
                           TAttrInfos& Params);
// The reverse, reading the column's attribute parameters from the list.
void PacketDescToFieldDesc(const DSDataPacketFldDesc& Column, uint32_t ColumnNo, const TAttrInfos& Params,
                           DSFLDDesc& Field);

// Texts cut to a field's width end on a character boundary: the length of the longest prefix of
// at most Max bytes that does not split a UTF-8 character, or (UTF-16, lengths in bytes) that
// holds whole code units and does not end inside a surrogate pair.
size_t Utf8CutLength(const char* Text, size_t Length, size_t Max);
size_t Utf16CutLength(const uint8_t* Text, size_t Length, size_t Max);

// Copies Name into a fixed 32-byte name (no terminator when exactly 32 characters).
void SetDescName(char (&Dest)[32], const char* Name);
std::string DescName(const char (&Src)[32]);
