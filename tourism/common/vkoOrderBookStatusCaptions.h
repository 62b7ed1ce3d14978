// The captions of the order book statuses, as the status image combo shows them.
#pragma once

#include <cstdint>
#include <string>

// 12, 13, 16 and 17 read as 2, 3, 6 and 7 (some orders still lack their invoice); empty for a
// status the combo does not hold.
std::string GetOrderBookStatusCaption(int32_t Status);
