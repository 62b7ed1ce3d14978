// The platform's 34-byte BCD record and the decimal operations the engine needs on it.
#pragma once

#include "runtime/pulExceptions.h"

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TBcd {
  uint8_t Precision;          // number of digits
  uint8_t SignSpecialPlaces;  // bit 7 sign, bit 6 special, bits 0-5 digits after the point
  uint8_t Fraction[32];       // packed digits, first digit in the high nibble of byte 0
};
#pragma pack(pop)
static_assert(sizeof(TBcd) == 34);

class EBcdOverflowException : public Exception {
public:
  EBcdOverflowException() : Exception("Переполнение BCD") {}
};

TBcd NullBcd();  // zero of precision 1
// Decimal text with '.' as separator; false when the text is not a number or has over 64 digits.
bool TryStrToBcd(const std::string& Text, TBcd& Bcd);
TBcd StrToBcd(const std::string& Text);  // EBcdOverflowException when it does not convert
std::string BcdToStr(const TBcd& Bcd);
int BcdScale(const TBcd& Bcd);
bool BcdIsNegative(const TBcd& Bcd);
int BcdCompare(const TBcd& A, const TBcd& B);  // -1, 0, 1 by decimal value
// To exactly Precision digits with Scale places; false when the value does not fit.
bool NormalizeBcdTo(const TBcd& In, TBcd& Out, int Precision, int Scale);
// The engine's normalisation to Precision digits with the value's own scale kept.
void NormalizeBcdValue(const TBcd& In, TBcd& Out, int Precision);
TBcd BcdAdd(const TBcd& A, const TBcd& B);
TBcd BcdDivideByInt(const TBcd& A, int64_t Divisor, int Places = 4);
// Ten-thousandths (the currency representation) to and from BCD.
TBcd CurrencyToBcd(int64_t Value);
bool BcdToCurrency(const TBcd& Bcd, int64_t& Value);
double BcdToDouble(const TBcd& Bcd);
