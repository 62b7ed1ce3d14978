// A tourist of the book who may no longer change (a begun order, a booked or ticketed seat) refuses
// the edit and the deletion of his row, whoever asks the tourist frame for them.
#pragma once

#include <functional>

class TpulCustomDataFrame;

// Book gives the book's frame at the moment of the check; a check the frame had before still runs first.
void BindTouristEditLocks(TpulCustomDataFrame& Tourists, std::function<TpulCustomDataFrame*()> Book);
