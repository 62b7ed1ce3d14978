/*
 * Turns the typed ages into the list and bytes a search sends, and counts tourists without a seat.
 * TouristAges lets CheckChildAges accept the text before it parses it, and TouristAgeBytes packs
 * the resulting list. CountNoSeatTourists stands apart and works from birth dates.
 */
#include "availability/vkcTouristTypes.h"

#include "runtime/pulStrUtils.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonUtils.h"
#include "runtime/pulFormat.h"

std::vector<int32_t> ParseChildAges(const std::string& Text) {
  std::vector<int32_t> Ages;
  if (Trim(Text).empty()) return Ages;
  size_t From = 0;
  for (;;) {
    const size_t Comma = Text.find(',', From);
    const std::string Item = Trim(Text.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From));
    int32_t Age = 0;
    // One bad item drops the ages already read, so a caller never gets part of the list.
    if (!TryStrToInt(Item, Age)) return {};
    Ages.push_back(Age);
    if (Comma == std::string::npos) return Ages;
    From = Comma + 1;
  }
}

int32_t CheckChildAges(const std::string& Text, int32_t Children) {
  // Blank text must be handled first, because the parser returns an empty list both for it and for
  // bad input.
  if (Trim(Text).empty()) return Children <= 0 ? 0 : 2;
  const std::vector<int32_t> Ages = ParseChildAges(Text);
  if (Ages.empty()) return 1;
  return static_cast<int32_t>(Ages.size()) == Children ? 0 : 2;
}

std::string ChildAgesError(int32_t Check) {
  switch (Check) {
  case 1: return "Ввод нескольких возрастов возможен только через запятую.";
  case 2: return "Введенное количество возрастов не соответствует указанному количеству детей";
  default: return std::string();
  }
}

std::vector<int32_t> TouristAges(const std::string& Text, int32_t Adults, int32_t Children) {
  if (CheckChildAges(Text, Children) != 0) return {};
  std::vector<int32_t> Ages = ParseChildAges(Text);
  for (int32_t I = 0; I < Adults; ++I) Ages.push_back(-1);
  return Ages;
}

std::string TouristAgeBytes(const std::vector<int32_t>& Ages) {
  std::string Bytes;
  for (int32_t Age : Ages) {
    const auto U = static_cast<uint32_t>(Age);
    // Going through uint32_t keeps the shifts well defined for -1, which becomes four FF bytes; 10
    // becomes 0A 00 00 00.
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<char>((U >> Shift) & 0xFF));
  }
  return Bytes;
}

int32_t CountNoSeatTourists(const std::vector<Variant>& BirthDates, const Variant& Begin, const Variant& End,
                            const Variant& TouristAgeMethod, const Variant& InitialAge, const Variant& NoSeatAge) {
  if (VarIsEmptyValue(NoSeatAge)) return 0;
  const int32_t NoSeat = VarToIntOrZero(NoSeatAge), Initial = VarIsEmptyValue(InitialAge) ? -1 : VarToIntOrZero(InitialAge);
  int32_t Count = 0;
  for (const Variant& BirthDate : BirthDates) {
    if (VarIsEmptyValue(BirthDate)) continue;
    int32_t Age = -1;
    try {
      Age = CalcTouristAge(Begin, End, VarToIntOrZero(TouristAgeMethod), BirthDate);
    } catch (const Exception&) {
      Age = -1;
    }
    // Both bounds are exclusive: with NoSeat 2 and no InitialAge, ages 0 and 1 count; an
    // InitialAge of 0 leaves only 1.
    if (Age >= 0 && Age < NoSeat && Age > Initial) ++Count;
  }
  return Count;
}
