// The tourists an offer search is for, as the client sends them: the transport box's age list
// text ("35,33,7") or the availability view's packed 32-bit ages (children's ages, then -1 for
// each adult). Adults are 12 and older; two adults when none is given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Adults and children; a list that is too long, malformed or above 100 passengers is refused
// (Exception with the reason).
std::pair<int32_t, int32_t> ReadTranspTouristAges(const std::string& Bytes);
