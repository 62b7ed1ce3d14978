// Single values between record buffers, optional parameters and variants.
#pragma once

#include "engine/DSIntf.h"

#include <cstdint>
#include <vector>

class Variant;

// Record-buffer value (at Value, laid out as in the record) to a variant; 12290 for blobs and
// bytes, 12289 for types without a variant form.
void FieldValueToVariant(const DSFLDDesc& Field, const void* Value, Variant& Result);
// A variant into a record-buffer value at Dest (the field's value length of room). A null or
// empty variant, or one that does not convert, writes nothing and answers false.
bool VariantToFieldValue(const DSFLDDesc& Field, const Variant& Value, void* Dest);

// Optional parameter value to a variant (empty for kinds without one); 11522 when the value is
// shorter than its type says.
void ParamValueToVariant(uint32_t TypeWord, uint32_t Length, const void* Value, Variant& Result);
// A variant to a parameter value and its type word; 11522 for kinds without one.
void VariantToParamValue(const Variant& Value, bool IncludeInDelta, uint32_t& TypeWord, std::vector<uint8_t>& Bytes);

// Engine day numbers and milliseconds against date-times.
constexpr int32_t DateDelta = 693594;  // day number of 30 December 1899
constexpr double MSecsPerDay = 86400000.0;
void DateTimeToDayAndTime(double DateTime, int32_t& Day, int32_t& MSecs);

// A block of bytes as a new one-dimensional array of unsigned bytes.
Variant CopyToByteArray(const void* Data, size_t Size);
