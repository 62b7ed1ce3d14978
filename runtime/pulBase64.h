// Base64 with the standard alphabet and "=" padding, no line breaks. The encoded text is
// UTF-16 as the XML layer carries it; byte-text (UTF-8/ASCII) forms are given for convenience.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 4 × ceiling(ByteCount / 3): the exact number of characters Base64Encode writes.
int32_t Base64EncodedLength(int32_t ByteCount);
// (CharCount div 4) × 3: the most bytes a text of that length can give.
int32_t Base64DecodedLength(int32_t CharCount);

// Writes Base64EncodedLength(ByteCount) characters into Out; returns their number.
int32_t Base64Encode(const void* Data, int32_t ByteCount, char16_t* Out);
// Writes the decoded bytes into Out (room for Base64DecodedLength(CharCount) bytes) and returns
// their number, or -1 when the text is not acceptable. Never writes more than that room.
int32_t Base64Decode(const char16_t* Text, int32_t CharCount, uint8_t* Out, bool SkipWhitespace);
int32_t Base64Decode(const char* Text, int32_t CharCount, uint8_t* Out, bool SkipWhitespace);

// One group: Count (1 to 3) bytes into four characters.
void Base64EncodeBlock(const uint8_t* Bytes, int32_t Count, char16_t* Out);
// One group of four characters into up to three bytes; false when a character is not of the alphabet.
bool Base64DecodeBlock(const char16_t* Four, uint8_t* Out, int32_t& Count);

// Convenience forms on byte texts.
std::string Base64EncodeToString(const void* Data, size_t ByteCount);
std::u16string Base64EncodeToWide(const void* Data, size_t ByteCount);
// False when the text is not acceptable (white space skipped).
bool Base64DecodeString(std::string_view Text, std::vector<uint8_t>& Bytes);
