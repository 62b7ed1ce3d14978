// The tourists an availability search is for, as typed: adults, children and the children's ages
// ("5, 10, 12"), turned into the age list the searches send (each child's age, then -1 per adult).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The ages typed, split at commas; empty when the text is empty or an item is no integer.
std::vector<int32_t> ParseChildAges(const std::string& Text);
// 0 the ages fit the children; 1 they are not a comma list of integers; 2 their number is not the
// children's count.
int32_t CheckChildAges(const std::string& Text, int32_t Children);
// The message of a check result (empty for 0).
std::string ChildAgesError(int32_t Check);
// The children's ages, then -1 per adult; empty unless the ages fit.
std::vector<int32_t> TouristAges(const std::string& Text, int32_t Adults, int32_t Children);
// The ages as 32-bit little-endian integers, one after another.
std::string TouristAgeBytes(const std::vector<int32_t>& Ages);

// The tourists that travel without a seat under a trip set's age rules: those whose age on the
// trip (Begin, End, by the age method) is known, below NoSeatAge and above InitialAge; 0 without a
// NoSeatAge. A birth date after the trip counts as an age not known.
int32_t CountNoSeatTourists(const std::vector<Variant>& BirthDates, const Variant& Begin, const Variant& End,
                            const Variant& TouristAgeMethod, const Variant& InitialAge, const Variant& NoSeatAge);
